#include "app/Folders.h"

#include <cstdio>

#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Url.h"

namespace {

// directory (ending in "/") followed by a relative path whose ".." parts step up.
CString Resolve(CString directory, const CString& relative) {
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find(u'/', start);
        CString part =
            relative.substr(start, slash == CString::npos ? CString::npos : slash - start);
        if (part == u"..") {
            if (directory.size() > 1) {
                size_t parent = directory.rfind(u'/', directory.size() - 2);
                directory.resize(parent == CString::npos ? 0 : parent + 1);
            }
        } else if (!part.empty() && part != u".") {
            directory += part + u'/';
        }
        if (slash == CString::npos)
            break;
        start = slash + 1;
    }
    return directory;
}

std::string Listed(const std::vector<CString>& folders) {
    std::string out;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i > 0)
            out += i + 1 == folders.size() ? " and " : ", ";
        out += ToUtf8(folders[i]);
    }
    return out;
}

CString FirstExisting(const std::vector<CString>& folders) {
    for (const CString& folder : folders) {
        if (PathFileExists(folder))
            return folder;
    }
    return CString();
}

}  // namespace

std::vector<CString> ShippedFolderCandidates(const CString& moduleDirectory, const CString& name) {
    CString installed = Resolve(moduleDirectory, FromUtf8(TESSERA_DATA_FROM_BIN));
    return {moduleDirectory + name, installed + name};
}

FolderChoice ChooseSkinFolder(const CString& moduleDirectory) {
    std::vector<CString> candidates = ShippedFolderCandidates(moduleDirectory, u"Skins/Default/");
    CString found = FirstExisting(candidates);
    if (!found.empty())
        return {found, std::string()};
    return {candidates.front(), "tessera: no skin folder in " + Listed(candidates) +
                                    "; the window frame is drawn without its images"};
}

BOOL HoldsLocalPage(const CString& folder) {
    return PathFileExists(JoinPath(folder, u"request.html")) ||
           PathFileExists(JoinPath(folder, u"offline/main.debug.htm"));
}

FolderChoice EnterWorkingFolder(const CString& moduleDirectory) {
    const CString current = GetCurrentDirectory();
    // Looked up by relative names, so that a folder whose name the text conversion cannot
    // carry (bytes that are not UTF-8) is still recognised.
    if (HoldsLocalPage(u"."))
        return {current, std::string()};
    const std::string staying = "; working in " + ToUtf8(current);

    const CString userData = GetUserDataFolder();
    if (userData.empty())
        return {current, "tessera: neither XDG_DATA_HOME nor HOME names a data folder" + staying};
    const CString folder = JoinPath(userData, u"tessera");
    std::string error;
    if (!CreateDirectoryPath(folder, &error))
        return {current, "tessera: cannot make the data folder " + ToUtf8(folder) + " (" + error +
                             ")" + staying};

    std::string warning;
    if (!HoldsLocalPage(folder)) {
        std::vector<CString> candidates = ShippedFolderCandidates(moduleDirectory, u"pages/");
        CString pages = FirstExisting(candidates);
        if (pages.empty())
            warning = "tessera: no sample pages in " + Listed(candidates) + " to copy into " +
                      ToUtf8(folder);
        else if (!CopyMissingFiles(pages, folder, &error))
            warning =
                "tessera: cannot copy the sample pages into " + ToUtf8(folder) + " (" + error + ")";
    }
    if (!SetCurrentDirectory(folder, &error))
        return {current, "tessera: cannot enter the data folder (" + error + ")" + staying};
    return {folder, warning};
}

void ReportFolderWarning(const FolderChoice& choice) {
    if (!choice.warning.empty())
        std::fprintf(stderr, "%s\n", choice.warning.c_str());
}
