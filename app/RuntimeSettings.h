// The runtime's settings record and the locale chosen from the system language.
#pragma once

#include <string>

#include "platform/Types.h"
#include "runtime/cef_types.h"

// The runtime's user-interface language for a Windows language id; "en-US" for any id
// outside the table.
std::string LocaleForLanguageId(LANGID id);

// Fills the record as the browser process starts the runtime: threading, sandbox, the
// cache folder under the working directory, the locale, a white background.
void FillRuntimeSettings(CefSettings& settings, LANGID languageId);
