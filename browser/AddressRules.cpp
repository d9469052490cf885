#include "browser/AddressRules.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path of a file address, percent-escapes decoded; query and fragment dropped.
// Empty for anything but a file address on this machine.
std::string FilePath(const std::string& url) {
    if (SchemeOf(url) != "file")
        return {};
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return {};
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        int high = -1, low = -1;
        if (rest[i] == '%' && i + 2 < rest.size() && (high = HexValue(rest[i + 1])) >= 0 &&
            (low = HexValue(rest[i + 2])) >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

// A path that names its file plainly: absolute, with no "." or ".." segment (which would
// lead out of the folder it seems to lie in) and no NUL.
bool IsPlainPath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// targetUrl is a file in the local pages' folder (or below it).
bool InLocalFolder(const std::string& targetUrl, const std::string& localFolderUrl) {
    std::string folder = FilePath(localFolderUrl);
    const std::string path = FilePath(targetUrl);
    if (folder.empty() || !IsPlainPath(folder) || !IsPlainPath(path))
        return false;
    if (folder.back() != '/')
        folder += '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    const bool valid =
        std::isalpha(static_cast<unsigned char>(scheme[0])) &&
        std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    if (!valid)
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return scheme;
}

bool PageMayReach(const std::string& pageUrl, const std::string& targetUrl, PageTarget target,
                  const std::string& localFolderUrl) {
    const std::string pageScheme = SchemeOf(pageUrl);
    // The engine's own pages (the developer tools) go where they go.
    if (pageScheme == "devtools" || pageScheme == "chrome")
        return true;
    const std::string scheme = SchemeOf(targetUrl);
    if (IsWeb(scheme))
        return true;
    // A local page reaches the files of its own folder; a web page no file at all.
    if (scheme == "file")
        return pageScheme == "file" && InLocalFolder(pageUrl, localFolderUrl) &&
               InLocalFolder(targetUrl, localFolderUrl);
    // Frames within a page are the web's own building blocks: an empty frame, one made of
    // text, of the page's own data or of its script stays within the page's origin.
    if (target == PageTarget::SubFrame)
        return scheme == "about" || scheme == "data" || scheme == "blob" || scheme == "javascript";
    return false;
}

bool PageMayLoad(const std::string& pageUrl, const std::string& targetUrl, PageLoad load,
                 const std::string& localFolderUrl) {
    if (SchemeOf(targetUrl) != "file")
        return true;
    switch (load) {
        case PageLoad::Read:
            return false;
        case PageLoad::Document:
            return InLocalFolder(targetUrl, localFolderUrl);
        case PageLoad::Other:
            return SchemeOf(pageUrl) == "file" && InLocalFolder(pageUrl, localFolderUrl) &&
                   InLocalFolder(targetUrl, localFolderUrl);
    }
    return false;
}
