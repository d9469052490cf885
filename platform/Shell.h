// The desktop shell's services: the user's data folder, making and filling folders, the
// current directory, and the application's identity on the desktop.
#pragma once

#include <optional>
#include <string>

#include "platform/Types.h"

// The user's folder for application data: $XDG_DATA_HOME when it names an absolute path,
// else $HOME/.local/share; empty when neither is known.
CString GetUserDataFolder();

// Makes path and every missing folder above it; the folders made are open to their
// owner only. On failure error says why.
BOOL CreateDirectoryPath(const CString& path, std::string* error);

// Copies the files and folders under source into target, keeping every file target
// already has. On failure error names what could not be copied.
BOOL CopyMissingFiles(const CString& source, const CString& target, std::string* error);

// Makes path the process's current directory. On failure error says why.
BOOL SetCurrentDirectory(const CString& path, std::string* error);

// Names the application to the desktop (its desktop entry's id), so that docks and
// compositors match the windows made after this call to the entry.
void SetCurrentProcessExplicitAppUserModelID(const CString& appId);

// Opens folder in the desktop's file manager.
void ShellOpenFolder(const CString& folder);

// Opens url in the desktop's own program for it (the web browser for web addresses),
// through the desktop portal or xdg-open; FALSE when nothing could be asked to.
BOOL ShellOpenUrl(const std::string& url);

// The user's folder for settings: $XDG_CONFIG_HOME when it names an absolute path, else
// $HOME/.config; empty when neither is known.
CString GetUserConfigFolder();

// A small file's bytes (up to maxBytes); none for a missing file, anything that is not a
// regular file, or a larger one.
std::optional<std::string> ReadSmallFile(const CString& path, size_t maxBytes = 65536);
// Writes bytes to path in one step (a reader sees the old file or the new one), making
// the folders above it where missing. On failure error says why.
BOOL WriteFileReplacing(const CString& path, const std::string& bytes, std::string* error);
// Removes the file at path (never a folder); true when nothing is there afterwards.
BOOL RemoveFile(const CString& path, std::string* error);
