#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>  // program_invocation_short_name
#include <climits>
#include <cstdlib>

#include "platform/System.h"

namespace {

constexpr char kLockName[] = "instance.lock";
constexpr char kSocketName[] = "instance.socket";
constexpr char kActivate[] = "activate\n";

// An open folder: its descriptor names it in this process whatever its bytes or length.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& bytes)
        : m_fd(::open(bytes.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    QString Child(const char* name) const {
        return QStringLiteral("/proc/self/fd/%1/%2").arg(m_fd).arg(QLatin1String(name));
    }

private:
    int m_fd;
};

bool IsPrivateFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// Where the holder listens: in the user's runtime folder when there is one (private to the
// user, and short enough for a socket's name), named after the folder's real path so that
// every spelling of one folder meets there; else inside the folder itself.
QString SocketPath(const std::string& folderBytes, const FolderHandle& folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) {
        char real[PATH_MAX];
        QByteArray canonical = ::realpath(folderBytes.c_str(), real)
                                   ? QByteArray(real)
                                   : QByteArray::fromStdString(folderBytes);
        QByteArray digest =
            QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex().left(32);
        QString path =
            QFile::decodeName(runtime) + QStringLiteral("/%1-%2.socket")
                                             .arg(QLatin1String(program_invocation_short_name))
                                             .arg(QLatin1String(digest));
        if (QFile::encodeName(path).size() < 100)
            return path;
    }
    return folder.Child(kSocketName);
}

// True when some process holds the lock file's native lock: QLockFile keeps one for as
// long as it holds the file, so this tells a live holder from a leftover, even when the
// recorded process id now belongs to another program.
bool SomeoneHoldsTheLock(const QString& lockPath) {
    int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

struct CFolderLock::State {
    explicit State(const std::string& bytes) : folder(bytes) {}
    ~State() {
        // The socket goes first, then the lock file, while the folder's descriptor still
        // names them.
        server.reset();
        lock.reset();
    }
    FolderHandle folder;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

CFolderLock::CFolderLock() = default;
CFolderLock::~CFolderLock() = default;

CFolderLock::Result CFolderLock::Acquire(const CString& folder, std::function<void()> onActivate) {
    m_state.reset();
    if (MakeFolderForToolkit(folder).empty())  // made where missing
        return Unavailable;
    std::string bytes = ToNativeBytes(folder);
    auto state = std::make_unique<State>(bytes);
    if (!state->folder.IsOpen())
        return Unavailable;

    QString lockPath = state->folder.Child(kLockName);
    if (!IsRegularFileOrMissing(QFile::encodeName(lockPath).toStdString()))
        return Unavailable;
    state->lock = std::make_unique<QLockFile>(lockPath);
    // A live holder keeps its lock however long it runs; only a dead one loses it.
    state->lock->setStaleLockTime(0);
    if (!state->lock->tryLock(0)) {
        if (state->lock->error() != QLockFile::LockFailedError)
            return Unavailable;
        if (SomeoneHoldsTheLock(lockPath))
            return HeldElsewhere;
        // Left by a process that ended while its id went to another program.
        if (!state->lock->removeStaleLockFile() || !state->lock->tryLock(0))
            return HeldElsewhere;
    }

    state->server = std::make_unique<QLocalServer>();
    QString socketPath = SocketPath(bytes, state->folder);
    QLocalServer::removeServer(socketPath);  // left by a holder that was killed
    if (state->server->listen(socketPath)) {
        QLocalServer* server = state->server.get();
        QObject::connect(server, &QLocalServer::newConnection, server, [server, onActivate] {
            while (QLocalSocket* socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
                auto readRequest = [socket, onActivate] {
                    if (!socket->canReadLine()) {
                        if (socket->bytesAvailable() > 64)
                            socket->abort();  // not a request of ours
                        return;
                    }
                    if (socket->readLine(64) == kActivate && onActivate)
                        onActivate();
                    socket->disconnectFromServer();
                };
                QObject::connect(socket, &QLocalSocket::readyRead, socket, readRequest);
                readRequest();
            }
        });
    }
    m_state = std::move(state);
    return Acquired;
}

bool CFolderLock::AskHolderToActivate(const CString& folder, int timeoutMs) {
    std::string bytes = ToNativeBytes(folder);
    FolderHandle handle(bytes);
    if (!handle.IsOpen())
        return false;
    QLocalSocket socket;
    socket.connectToServer(SocketPath(bytes, handle));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const qint64 size = static_cast<qint64>(sizeof kActivate - 1);
    if (socket.write(kActivate, size) != size)
        return false;
    bool sent = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}
