// System services the application asks its platform for: paths, the language, metrics.
#pragma once

#include <string>

#include "platform/Types.h"

// Directory of the running executable, ending in "/".
CString GetModuleDirectory();
// The process's current directory, without a trailing "/" (except for "/" itself).
CString GetCurrentDirectory();
// True when a file or folder exists at path.
BOOL PathFileExists(const CString& path);

// The system's default language as a Windows language identifier, from the POSIX
// locale (LC_ALL, then LC_MESSAGES, then LANG).
LANGID GetSystemDefaultLangID();
// "de_DE.UTF-8" -> 1031, "sr_RS.UTF-8@latin" -> 9242; "C", "POSIX", "" and unknown
// languages -> 1033.
LANGID LangIdFromPosixLocale(const std::string& locale);

int GetSystemMetrics(int index);

// SPI_GETWORKAREA: the primary screen's free area (screen pixels, panels and docks left
// out) into the RECT that pvParam points to. False for another action, or with no screen.
constexpr UINT SPI_GETWORKAREA = 0x0030;
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// UTF-8 <-> UTF-16 for the platform's wide strings.
std::string ToUtf8(const CString& s);
CString FromUtf8(const std::string& s);
