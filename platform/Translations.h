// The desktop's language for the application's texts and the toolkit's own: the
// translations of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) installed before
// the first window. A text without a translation stays English.
#pragma once

#include <vector>

#include "platform/Types.h"

// Loads <name>_<locale>.qm from the first of folders that has one for the locale (or for
// its language alone: de for de_AT), and the toolkit's own translations (its dialogs, the
// print and save dialogs, the engine's texts) from the toolkit's translation folder.
// Answers the locale whose application translation was loaded; empty when none was (the
// texts stay English).
CString AfxLoadTranslations(const CString& name, const std::vector<CString>& folders);
