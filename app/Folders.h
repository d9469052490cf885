// Where the client finds what ships with it (the skin, the sample pages), and the folder
// it works in (the local pages, the debug marker and the engine's cache are looked up
// in the current directory).
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// Where a folder of shipped data (for instance "Skins/Default/") may be, in the order it
// is looked for: beside the executable (a build tree, a copy run from anywhere), then in
// the installed data folder (<prefix>/share/tessera/ for <prefix>/bin/). Each ends in "/".
std::vector<CString> ShippedFolderCandidates(const CString& moduleDirectory, const CString& name);

struct FolderChoice {
    CString folder;
    // One line for standard error when something is amiss; empty otherwise.
    std::string warning;
};

// The skin folder: the first candidate that exists. When none does, the first, with a
// warning that names every folder looked in.
FolderChoice ChooseSkinFolder(const CString& moduleDirectory);

// True when folder holds a local page: request.html or offline/main.debug.htm.
BOOL HoldsLocalPage(const CString& folder);

// Makes the folder the client works in its current directory and answers it. A current
// directory that holds a local page stays. Otherwise (a start from the menu runs in the
// home folder) the client works in the per-user data folder <user data>/tessera, made on
// first use, which gets a copy of the shipped sample pages while it holds no local page.
// Where that cannot be done the current directory stays, with a warning.
FolderChoice EnterWorkingFolder(const CString& moduleDirectory);

// Writes a choice's warning, if any, to standard error.
void ReportFolderWarning(const FolderChoice& choice);
