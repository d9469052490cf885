#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <algorithm>

#include "platform/System.h"
#include "platform/Url.h"

namespace {

constexpr char kLockName[] = "instance.lock";
// The private folder of the socket, and the socket in it.
constexpr char kSocketFolderName[] = "instance";
constexpr char kSocketName[] = "socket";
constexpr char kActivate[] = "activate";

// An open folder: its descriptor names it in this process whatever its bytes or length.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& bytes)
        : m_fd(::open(bytes.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    FolderHandle(int parent, const char* name)
        : m_fd(parent < 0
                   ? -1
                   : ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    QString Child(const char* name) const {
        return QStringLiteral("/proc/self/fd/%1/%2").arg(m_fd).arg(QLatin1String(name));
    }

private:
    int m_fd;
};

// The folder of the socket inside the locked folder: this user's own, and nobody else's
// to enter (0700). Made where missing; a folder of this user with wider rights is
// narrowed; anything else (another user's folder, a link, a file) gives none. Found by the
// locked folder alone, so a start from any environment (another runtime folder, a shell
// of sudo or su) meets the holder there.
std::unique_ptr<FolderHandle> OpenSocketFolder(const FolderHandle& folder, bool make) {
    if (make)
        ::mkdirat(folder.Fd(), kSocketFolderName, 0700);
    auto handle = std::make_unique<FolderHandle>(folder.Fd(), kSocketFolderName);
    struct stat st;
    if (!handle->IsOpen() || ::fstat(handle->Fd(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid())
        return nullptr;
    if ((st.st_mode & 077) != 0 && ::fchmod(handle->Fd(), 0700) != 0)
        return nullptr;
    return handle;
}

// True when some process holds the lock file's native lock: QLockFile keeps one for as
// long as it holds the file, so this tells a live holder from a leftover, even when the
// recorded process id now belongs to another program.
bool SomeoneHoldsTheLock(const QString& lockPath) {
    int fd = ::open(QFile::encodeName(lockPath).constData(),
                    O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool IsPayloadByte(char c) {
    return c > ' ' && c < 0x7f;
}

}  // namespace

std::string ActivationRequestLine(const std::string& payload) {
    if (payload.empty())
        return std::string(kActivate) + "\n";
    if (payload.size() > kMaxActivationPayload ||
        !std::all_of(payload.begin(), payload.end(), IsPayloadByte))
        return std::string();
    return std::string(kActivate) + " " + payload + "\n";
}

std::optional<std::string> ParseActivationRequestLine(const std::string& line) {
    const std::string plain = std::string(kActivate) + "\n";
    if (line == plain)
        return std::string();
    const std::string prefix = std::string(kActivate) + " ";
    if (line.size() < prefix.size() + 2 || line.compare(0, prefix.size(), prefix) != 0 ||
        line.back() != '\n')
        return std::nullopt;
    std::string payload = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (payload.size() > kMaxActivationPayload ||
        !std::all_of(payload.begin(), payload.end(), IsPayloadByte))
        return std::nullopt;
    return payload;
}

bool PeerIsThisUser(intptr_t socketDescriptor) {
    struct ucred cred;
    socklen_t size = sizeof cred;
    return socketDescriptor >= 0 &&
           ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred,
                        &size) == 0 &&
           size == sizeof cred && cred.uid == ::getuid();
}

struct CFolderLock::State {
    explicit State(const std::string& bytes) : folder(bytes) {}
    ~State() {
        // The socket goes first, then the lock file, while the folders' descriptors still
        // name them.
        if (server) {
            server->close();
            server.reset();
            if (socketFolder)
                ::unlinkat(socketFolder->Fd(), kSocketName, 0);
        }
        lock.reset();
    }
    FolderHandle folder;
    std::unique_ptr<FolderHandle> socketFolder;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

CFolderLock::CFolderLock() = default;
CFolderLock::~CFolderLock() = default;

CString CFolderLock::LockFile(const CString& folder) {
    return JoinPath(folder, FromUtf8(kLockName));
}

CFolderLock::Result CFolderLock::Acquire(const CString& folder, RequestHandler onActivate) {
    m_state.reset();
    if (MakeFolderForToolkit(folder).empty())  // made where missing
        return Unavailable;
    std::string bytes = ToNativeBytes(folder);
    auto state = std::make_unique<State>(bytes);
    if (!state->folder.IsOpen())
        return Unavailable;

    // Whatever stands at the lock's name, other than a regular file, is nobody's lock: a
    // folder or a FIFO would let a second client run on the storage, a link would lock
    // (or create) some other file.
    struct stat st;
    if (::fstatat(state->folder.Fd(), kLockName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode))
        return NotAFile;
    QString lockPath = state->folder.Child(kLockName);
    state->lock = std::make_unique<QLockFile>(lockPath);
    // A live holder keeps its lock however long it runs; only a dead one loses it.
    state->lock->setStaleLockTime(0);
    if (!state->lock->tryLock(0)) {
        if (state->lock->error() != QLockFile::LockFailedError)
            return Unavailable;
        if (::fstatat(state->folder.Fd(), kLockName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(st.st_mode))
            return NotAFile;  // replaced meanwhile
        if (SomeoneHoldsTheLock(lockPath))
            return HeldElsewhere;
        // Left by a process that ended while its id went to another program.
        if (!state->lock->removeStaleLockFile() || !state->lock->tryLock(0))
            return HeldElsewhere;
    }

    state->socketFolder = OpenSocketFolder(state->folder, true);
    if (state->socketFolder) {
        QString socketPath = state->socketFolder->Child(kSocketName);
        ::unlinkat(state->socketFolder->Fd(), kSocketName, 0);  // left by a killed holder
        state->server = std::make_unique<QLocalServer>();
        if (state->server->listen(socketPath)) {
            QLocalServer* server = state->server.get();
            QObject::connect(server, &QLocalServer::newConnection, server, [server, onActivate] {
                while (QLocalSocket* socket = server->nextPendingConnection()) {
                    QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                     &QObject::deleteLater);
                    // Only this user's own processes are heard.
                    if (!PeerIsThisUser(socket->socketDescriptor())) {
                        socket->abort();
                        continue;
                    }
                    auto readRequest = [socket, onActivate] {
                        constexpr qint64 kMaxLine = kMaxActivationPayload + 16;
                        if (!socket->canReadLine()) {
                            if (socket->bytesAvailable() > kMaxLine)
                                socket->abort();  // not a request of ours
                            return;
                        }
                        const QByteArray line = socket->readLine(kMaxLine);
                        std::optional<std::string> payload =
                            ParseActivationRequestLine(line.toStdString());
                        socket->disconnectFromServer();
                        if (payload && onActivate)
                            onActivate(*payload);
                    };
                    QObject::connect(socket, &QLocalSocket::readyRead, socket, readRequest);
                    readRequest();
                }
            });
        } else {
            state->server.reset();
        }
    }
    m_state = std::move(state);
    return Acquired;
}

bool CFolderLock::AskHolderToActivate(const CString& folder, int timeoutMs,
                                      const std::string& payload) {
    const std::string line = ActivationRequestLine(payload);
    if (line.empty())
        return false;
    FolderHandle handle(ToNativeBytes(folder));
    if (!handle.IsOpen())
        return false;
    std::unique_ptr<FolderHandle> socketFolder = OpenSocketFolder(handle, false);
    if (!socketFolder)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketFolder->Child(kSocketName));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // What the request carries is for this user's own client alone.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    const qint64 size = static_cast<qint64>(line.size());
    if (socket.write(line.data(), size) != size)
        return false;
    bool sent = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}
