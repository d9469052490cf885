// System services the application asks its platform for: paths, the language, metrics.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

// Directory of the running executable, ending in "/".
CString GetModuleDirectory();
// The process's current directory, without a trailing "/" (except for "/" itself).
CString GetCurrentDirectory();
// path itself when it is absolute, else path under the current directory.
CString AbsolutePath(const CString& path);
// True when a file or folder exists at path.
BOOL PathFileExists(const CString& path);

// File names and arguments are bytes. In the platform's wide strings, bytes that are not
// part of valid UTF-8 travel as U+DC80..U+DCFF, one unit per byte, so that any name the
// system reads comes back out byte for byte.
CString FromNativeBytes(std::string_view bytes);
std::string ToNativeBytes(const CString& s);

// A path as bytes fit for a terminal: control characters become '?'.
std::string PrintablePath(const CString& path);

// Something other than a regular file where a file is read (a FIFO, a device, a socket,
// a folder): reading it could block for ever. Says so once per path on standard error;
// callers treat the file as missing.
void ReportNotRegularFile(const std::string& nativePath);
// True when nativePath names nothing, or a regular file (after symbolic links);
// otherwise reports it as above and returns false.
bool IsRegularFileOrMissing(const std::string& nativePath);

// A folder, made with its parents where missing, under a name that the toolkit and the
// engine's processes can open: its own when it is UTF-8, otherwise /proc/<pid>/fd/<n> of a
// descriptor kept open for the life of the process (unlike /proc/self, the same folder in
// every process of the user). Empty when the folder cannot be made or opened.
CString MakeFolderForToolkit(const CString& path);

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
