// The command line is the main frame's to read: no argument is taken as a file to open
// or print, and no platform switch is honoured.
#pragma once

#include "platform/DocView.h"

class CMyCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char16_t* /*pszParam*/, BOOL /*bFlag*/, BOOL /*bLast*/) override {}
};
