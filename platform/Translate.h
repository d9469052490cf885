// Texts of the client's own in the user's language, through the toolkit's translations
// (the English source text is the key, and what shows where no translation is loaded).
#pragma once

#include <initializer_list>

#include "platform/Types.h"

CString translate(const char* context, const char* sourceText);
// pattern with %1, %2, ... replaced by the values in order.
CString FormatText(const CString& pattern, std::initializer_list<CString> values);
