#include "platform/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/QtString.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace {

fs::path NativePath(const CString& path) {
    return fs::path(ToNativeBytes(path));
}

std::string Reason(const fs::path& path, const std::string& what) {
    return path.string() + ": " + what;
}

// mkdir with owner-only access for one folder; an existing folder is fine.
bool MakeFolder(const fs::path& folder, std::string* error) {
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    int code = errno;
    std::error_code ec;
    if (code == EEXIST && fs::is_directory(folder, ec))
        return true;
    if (error)
        *error = Reason(folder, code == EEXIST ? "not a folder" : std::strerror(code));
    return false;
}

}  // namespace

CString GetUserDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return FromNativeBytes(dataHome);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return FromNativeBytes((fs::path(home) / ".local/share").string());
    return CString();
}

BOOL CreateDirectoryPath(const CString& path, std::string* error) {
    fs::path target = NativePath(path).lexically_normal();
    if (target.empty()) {
        if (error)
            *error = "no folder named";
        return FALSE;
    }
    fs::path folder;
    for (const fs::path& part : target) {
        if (part.empty())
            continue;
        folder /= part;
        if (folder == folder.root_path())
            continue;
        if (!MakeFolder(folder, error))
            return FALSE;
    }
    return TRUE;
}

BOOL CopyMissingFiles(const CString& source, const CString& target, std::string* error) {
    const fs::path from = NativePath(source);
    const fs::path to = NativePath(target);
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec), end;
    if (ec) {
        if (error)
            *error = Reason(from, ec.message());
        return FALSE;
    }
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path destination = to / fs::relative(it->path(), from);
        if (it->is_directory(ec)) {
            if (!MakeFolder(destination, error))
                return FALSE;
        } else if (it->is_regular_file(ec)) {
            fs::copy_file(it->path(), destination, fs::copy_options::skip_existing, ec);
            if (ec) {
                if (error)
                    *error = Reason(destination, ec.message());
                return FALSE;
            }
        }
    }
    if (ec) {
        if (error)
            *error = Reason(from, ec.message());
        return FALSE;
    }
    return TRUE;
}

BOOL SetCurrentDirectory(const CString& path, std::string* error) {
    if (::chdir(ToNativeBytes(path).c_str()) == 0)
        return TRUE;
    if (error)
        *error = Reason(NativePath(path), std::strerror(errno));
    return FALSE;
}

void SetCurrentProcessExplicitAppUserModelID(const CString& appId) {
    // Kept by the toolkit before its application object exists; Wayland's app id and the
    // X11 desktop-file hint of each window come from it.
    QGuiApplication::setDesktopFileName(ToQString(appId));
}

CString GetUserConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return FromNativeBytes(configHome);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return FromNativeBytes((fs::path(home) / ".config").string());
    return CString();
}

std::optional<std::string> ReadSmallFile(const CString& path, size_t maxBytes) {
    const std::string bytes = ToNativeBytes(path);
    struct stat st;
    if (::stat(bytes.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<size_t>(st.st_size) > maxBytes)
        return std::nullopt;
    QFile file(QFile::decodeName(QByteArray::fromStdString(bytes)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
    if (static_cast<size_t>(data.size()) > maxBytes)
        return std::nullopt;
    return data.toStdString();
}

BOOL WriteFileReplacing(const CString& path, const std::string& bytes, std::string* error) {
    const fs::path target = NativePath(path);
    if (!CreateDirectoryPath(FromNativeBytes(target.parent_path().string()), error))
        return FALSE;
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(target.string())));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        if (error)
            *error = file.errorString().toStdString();
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveFile(const CString& path, std::string* error) {
    const std::string bytes = ToNativeBytes(path);
    struct stat st;
    if (::lstat(bytes.c_str(), &st) != 0)
        return TRUE;
    if (S_ISDIR(st.st_mode) || ::unlink(bytes.c_str()) != 0) {
        if (error)
            *error = S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(errno);
        return FALSE;
    }
    return TRUE;
}

void ShellOpenFolder(const CString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
}

BOOL ShellOpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))) ? TRUE : FALSE;
}
