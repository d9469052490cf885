// The folder lock: one holder at a time, a request (with what it carries) reaches the
// holder from any environment, leftovers of ended processes are taken over, whatever is
// not a regular file at the lock's name stops every start, and only this user is heard.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/FolderLock.h"
#include "platform/System.h"
#include "tests/support/WaitFor.h"

namespace {

// Uses lstat, so a symbolic link counts as existing even when its target is missing, and a link at
// the lock's name is seen as itself.
bool Exists(const std::string& bytes) {
    struct stat st;
    return ::lstat(bytes.c_str(), &st) == 0;
}

// The type and permission bits of the entry itself, never of a link's target. A missing path gives
// 0, for which S_ISREG, S_ISDIR and S_ISSOCK are all false.
mode_t ModeOf(const std::string& bytes) {
    struct stat st;
    return ::lstat(bytes.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Gives each test its own storage folder path and its own runtime folder, so no lock or socket
// from elsewhere can answer. The storage folder itself is not created here: a test either makes it
// or relies on Acquire to do so.
class FolderLockTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        folder = dir.path().toStdString() + "/cache";
    }
    // Tests may point the variable elsewhere or unset it, so the value from before SetUp is put
    // back for whatever runs next in this process.
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
    // Converted at each call, so a test can assign another path to folder and every later Acquire
    // or request follows it.
    CString Folder() const { return FromNativeBytes(folder); }

    QTemporaryDir dir, runtime;
    QByteArray saved;
    std::string folder;
};

}  // namespace

TEST_F(FolderLockTest, OneHolderAtATimeAndALaterStartReachesItFromAnyRuntimeFolder) {
    // Optional, because an empty payload is a valid request: it must be told apart from no request
    // at all.
    std::optional<std::string> heard;
    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    {
        // The inner scope ends the holder's life before the checks below, which rely on its
        // destructor to release the lock and remove the socket.
        CFolderLock holder;
        ASSERT_EQ(holder.Acquire(Folder(), [&heard](const std::string& p) { heard = p; }),
                  CFolderLock::Acquired);
        EXPECT_TRUE(S_ISREG(ModeOf(folder + "/instance.lock")));
        // The socket is the storage folder's, in a folder nobody else may enter.
        EXPECT_EQ(ModeOf(folder + "/instance") & 07777, 0700u);
        EXPECT_TRUE(S_ISSOCK(ModeOf(folder + "/instance/socket")));
        // The socket is not placed in the runtime folder, which is why the changes of
        // XDG_RUNTIME_DIR below cannot hide the holder.
        EXPECT_TRUE(QDir(runtime.path()).isEmpty());

        CFolderLock second;
        // A second object in the same process is refused too, so the tests need no second process
        // to play the later start.
        EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::HeldElsewhere);
        // The later start's environment (the runtime folder of a sudo or su shell, or
        // none) does not matter.
        const struct {
            const char* runtimeFolder;  // null: unset
            std::string payload;
        } starts[] = {
            {nullptr, ""},
            {"other", "login:YWxpY2U=.c2VjcmV0"},
            {"same", std::string(kMaxActivationPayload, 'x')},
        };
        for (const auto& start : starts) {
            if (!start.runtimeFolder)
                qunsetenv("XDG_RUNTIME_DIR");
            else if (std::string(start.runtimeFolder) == "other")
                qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
            else
                qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
            // Without the reset, the payload of the previous start would end the wait at once and
            // a lost request could go unnoticed.
            heard.reset();
            EXPECT_TRUE(CFolderLock::AskHolderToActivate(Folder(), 2000, start.payload));
            // A true answer to the asker does not by itself show that the holder's callback has
            // run, so the test waits for the payload to arrive.
            EXPECT_TRUE(WaitFor([&] { return heard.has_value(); }, 5000));
            // The fallback text differs from all the payloads, so a request that never came fails
            // even for the start whose payload is empty.
            EXPECT_EQ(heard.value_or("(nothing)"), start.payload);
        }
        // What does not fit a request is not sent at all.
        heard.reset();
        EXPECT_FALSE(CFolderLock::AskHolderToActivate(Folder(), 2000, "two words"));
        EXPECT_FALSE(CFolderLock::AskHolderToActivate(Folder(), 2000,
                                                      std::string(kMaxActivationPayload + 1, 'x')));
    }
    // Released with its holder: the next start gets it, and nobody is left to ask.
    EXPECT_FALSE(Exists(folder + "/instance.lock"));
    EXPECT_FALSE(Exists(folder + "/instance/socket"));
    EXPECT_FALSE(CFolderLock::AskHolderToActivate(Folder(), 500));
    CFolderLock next;
    EXPECT_EQ(next.Acquire(Folder(), nullptr), CFolderLock::Acquired);
}

TEST_F(FolderLockTest, ALeftoverOfAnEndedProcessIsTakenOver) {
    // Makes a process id that is certainly finished: the child leaves through _exit, without
    // running the test program's exit handlers, and waitpid then reaps it.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // A lock left by a process that is gone, and one whose process id now belongs to a
    // running program of the same name (this one) that never took it; a killed holder's
    // socket is left too.
    QString self = QCoreApplication::applicationFilePath().section('/', -1);
    // The first id has no process behind it; the second is this running test, with a matching
    // name, so neither a live id nor the name is enough to keep the lock.
    const std::pair<pid_t, QString> leftovers[] = {{child, self}, {::getpid(), self}};
    for (const auto& [pid, name] : leftovers) {
        ::mkdir(folder.c_str(), 0700);
        ::mkdir((folder + "/instance").c_str(), 0755);  // narrowed when taken
        // A plain file at the socket's name: bind refuses a path that exists, so the new holder
        // can listen only once this is out of the way.
        std::ofstream(folder + "/instance/socket") << "left";
        // The lock's content is three lines: process id, program name and host name. The host is
        // this machine's, so the leftover counts as local.
        std::ofstream(folder + "/instance.lock")
            << pid << "\n"
            << name.toStdString() << "\n"
            << QSysInfo::machineHostName().toStdString() << "\n";
        bool heard = false;
        CFolderLock lock;
        EXPECT_EQ(lock.Acquire(Folder(), [&heard](const std::string&) { heard = true; }),
                  CFolderLock::Acquired)
            << pid;
        EXPECT_EQ(ModeOf(folder + "/instance") & 07777, 0700u);
        // Holding the lock is not the whole takeover: the request must also get through the socket
        // that replaced the leftover.
        EXPECT_TRUE(CFolderLock::AskHolderToActivate(Folder(), 2000));
        EXPECT_TRUE(WaitFor([&] { return heard; }, 5000));
    }
}

TEST_F(FolderLockTest, LockStates) {
    const std::string outside = dir.path().toStdString() + "/outside";
    struct Case {
        const char* what;
        // Puts the entry under test at the given lock path; the storage folder already exists by
        // then, but is otherwise empty.
        std::function<void(const std::string& lock)> make;
        CFolderLock::Result expected;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, CFolderLock::Acquired},
        {"an empty regular file", [](const std::string& lock) { std::ofstream(lock).flush(); },
         CFolderLock::Acquired},
        {"a folder", [](const std::string& lock) { ::mkdir(lock.c_str(), 0700); },
         CFolderLock::NotAFile},
        {"a FIFO", [](const std::string& lock) { ::mkfifo(lock.c_str(), 0600); },
         CFolderLock::NotAFile},
        {"a dangling symbolic link",
         [&outside](const std::string& lock) { ::symlink(outside.c_str(), lock.c_str()); },
         CFolderLock::NotAFile},
        {"a symbolic link to a regular file",
         [&outside](const std::string& lock) {
             std::ofstream(outside) << "someone else's file";
             ::symlink(outside.c_str(), lock.c_str());
         },
         CFolderLock::NotAFile},
        {"a symbolic link to a folder",
         [&outside](const std::string& lock) {
             ::mkdir(outside.c_str(), 0700);
             ::symlink(outside.c_str(), lock.c_str());
         },
         CFolderLock::NotAFile},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        // Cleared separately, because remove_all on the storage folder deletes a link in it but
        // leaves the link's target.
        std::filesystem::remove_all(outside);
        ::mkdir(folder.c_str(), 0700);
        const std::string lock = folder + "/instance.lock";
        c.make(lock);
        // Taken after the entry is made and before any Acquire, so a change of type or permissions
        // by a refused start shows up.
        const mode_t before = ModeOf(lock);
        // Stays empty unless the link's target is a regular file, and so also selects which check
        // of the target is made below.
        const std::string outsideBefore =
            Exists(outside) && S_ISREG(ModeOf(outside))
                ? std::string(std::istreambuf_iterator<char>(std::ifstream(outside).rdbuf()), {})
                : std::string();
        {
            CFolderLock first;
            EXPECT_EQ(first.Acquire(Folder(), nullptr), c.expected) << c.what;
            if (c.expected == CFolderLock::NotAFile) {
                // Left as it was, nothing made through a link, nobody listening; and a
                // second start is refused the same way.
                EXPECT_EQ(ModeOf(lock), before) << c.what;
                EXPECT_FALSE(Exists(folder + "/instance/socket")) << c.what;
                if (!outsideBefore.empty()) {
                    EXPECT_EQ(
                        std::string(std::istreambuf_iterator<char>(std::ifstream(outside).rdbuf()),
                                    {}),
                        outsideBefore)
                        << c.what;
                } else {
                    // For the dangling link, the target must not have been created through it; for
                    // the link to a folder, the target must still be a folder.
                    EXPECT_TRUE(!Exists(outside) || S_ISDIR(ModeOf(outside))) << c.what;
                }
                CFolderLock second;
                EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::NotAFile) << c.what;
            } else {
                // Made while the first is still alive, so the lock that was just taken is what
                // refuses it.
                CFolderLock second;
                EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::HeldElsewhere) << c.what;
            }
        }
    }
    EXPECT_EQ(ToUtf8(CFolderLock::LockFile(Folder())), folder + "/instance.lock");
}

TEST_F(FolderLockTest, NoLockWhereNoneCanBeKept) {
    // A regular file as the parent makes creating the folder impossible for every user, root
    // included, which removed permissions would not.
    std::ofstream(dir.path().toStdString() + "/file") << "x";
    CFolderLock underAFile;
    EXPECT_EQ(
        underAFile.Acquire(FromNativeBytes(dir.path().toStdString() + "/file/cache"), nullptr),
        CFolderLock::Unavailable);
}

TEST_F(FolderLockTest, ASocketFolderThatIsNotThisUsersOwnIsNeverUsed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    ::mkdir(folder.c_str(), 0700);
    ::mkdir((folder + "/instance").c_str(), 0700);
    ASSERT_EQ(::chown((folder + "/instance").c_str(), 65534, 65534), 0);
    CFolderLock holder;
    // The lock itself is still granted, since it lies beside the socket folder and not in it. Only
    // the listening is given up, so later requests fail.
    ASSERT_EQ(holder.Acquire(Folder(), nullptr), CFolderLock::Acquired);
    EXPECT_FALSE(Exists(folder + "/instance/socket"));
    EXPECT_FALSE(CFolderLock::AskHolderToActivate(Folder(), 500));
}

TEST(ActivationRequestTest, LinesAndTheirPayloads) {
    const struct {
        std::string payload;
        std::string line;  // empty: not sent
    } sent[] = {
        {"", "activate\n"},
        {"login:YWxpY2U=.c2VjcmV0", "activate login:YWxpY2U=.c2VjcmV0\n"},
        {"a b", ""},
        {"a\nactivate", ""},
        {"tab\there", ""},
        {"caf\xc3\xa9", ""},
        {std::string(kMaxActivationPayload, '~'),
         "activate " + std::string(kMaxActivationPayload, '~') + "\n"},
        {std::string(kMaxActivationPayload + 1, 'x'), ""},
    };
    for (const auto& s : sent) {
        EXPECT_EQ(ActivationRequestLine(s.payload), s.line) << s.payload;
        if (!s.line.empty()) {
            // Parsing must give back exactly what was sent, the empty payload included. Payloads
            // that are not sent have no line to parse.
            EXPECT_EQ(ParseActivationRequestLine(s.line), s.payload) << s.line;
        }
    }
    // A line needs the exact lower-case word, then either its newline or one space and a payload
    // without blanks, and a single newline at the very end. Thus "activate \n" fails for its empty
    // payload and "activate x" for its missing newline.
    const char* refused[] = {"",
                             "\n",
                             "activate",
                             "activate \n",
                             "activate x",
                             "activatex\n",
                             "ACTIVATE\n",
                             "activate x y\n",
                             "activate x\ny\n",
                             " activate\n"};
    for (const char* line : refused)
        EXPECT_EQ(ParseActivationRequestLine(line), std::nullopt) << line;
}

TEST(PeerCheckTest, OnlyThisUsersProcessesAreHeard) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socket pair belong to this process, so the peer is this user.
    EXPECT_TRUE(PeerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(PeerIsThisUser(-1));

    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // A connection made by a process of another user.
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ::chmod(open.path().toLocal8Bit().constData(), 0777);
    const std::string path = open.path().toStdString() + "/s";
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that a zero byte from the cleared structure still ends the copied path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(path.c_str(), 0777);
    // Bound and listening before the fork, so the child can connect at once, even if the parent
    // has not reached accept yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    pid_t child = ::fork();
    if (child == 0) {
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group is changed first: once the user id is given up, the process may no longer
        // change its group.
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                  ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        char byte;
        // The read blocks while the parent checks the connection, keeping the peer alive. The
        // parent's close then ends it with 0 bytes, which counts as success.
        if (ok)
            ok = ::read(s, &byte, 1) >= 0;  // until the parent has looked
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(PeerIsThisUser(accepted));
    ::close(accepted);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Shows that the child really changed its user and connected, so the refusal above was of
    // another user's process.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(listener);
}

TEST_F(FolderLockTest, AFolderWhoseNameIsNotUtf8IsLockedByItsBytes) {
    // The byte E9 alone is not valid UTF-8, so the path survives only if it is carried as bytes
    // from Folder() to the file system calls.
    const std::string parent = dir.path().toStdString() + "/caf\xe9";
    folder = parent + "/cache";
    {
        std::optional<std::string> heard;
        CFolderLock holder;
        ASSERT_EQ(holder.Acquire(Folder(), [&heard](const std::string& p) { heard = p; }),
                  CFolderLock::Acquired);
        // Looked up by the raw bytes, so a lock made under a converted or replaced spelling of the
        // name would not be found.
        EXPECT_TRUE(Exists(folder + "/instance.lock"));
        CFolderLock second;
        EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::HeldElsewhere);
        EXPECT_TRUE(CFolderLock::AskHolderToActivate(Folder(), 2000, "x"));
        EXPECT_TRUE(WaitFor([&] { return heard.has_value(); }, 5000));
        EXPECT_EQ(heard.value_or(""), "x");
    }
    std::filesystem::remove_all(parent);  // the toolkit cannot spell it to clean up
}
