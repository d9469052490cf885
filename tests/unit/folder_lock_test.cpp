// The folder lock: one holder at a time, a request to come to the front reaches the
// holder, leftovers of ended processes are taken over, folders where no lock can be kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FolderLock.h"
#include "platform/System.h"
#include "tests/support/WaitFor.h"

namespace {

bool Exists(const std::string& bytes) {
    struct stat st;
    return ::lstat(bytes.c_str(), &st) == 0;
}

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
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
    CString Folder() const { return FromNativeBytes(folder); }

    QTemporaryDir dir, runtime;
    QByteArray saved;
    std::string folder;
};

}  // namespace

TEST_F(FolderLockTest, OneHolderAtATimeAndALaterStartReachesIt) {
    // With a runtime folder the holder listens there, else inside the folder itself.
    for (bool withRuntimeFolder : {true, false}) {
        if (!withRuntimeFolder)
            qunsetenv("XDG_RUNTIME_DIR");
        bool activated = false;
        {
            CFolderLock holder;
            ASSERT_EQ(holder.Acquire(Folder(), [&activated] { activated = true; }),
                      CFolderLock::Acquired);
            EXPECT_TRUE(Exists(folder + "/instance.lock"));
            EXPECT_EQ(Exists(folder + "/instance.socket"), !withRuntimeFolder);

            CFolderLock second;
            EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::HeldElsewhere);
            EXPECT_TRUE(CFolderLock::AskHolderToActivate(Folder(), 2000));
            EXPECT_TRUE(WaitFor([&] { return activated; }, 5000)) << withRuntimeFolder;
        }
        // Released with its holder: the next start gets it, and nobody is left to ask.
        EXPECT_FALSE(Exists(folder + "/instance.lock"));
        EXPECT_FALSE(CFolderLock::AskHolderToActivate(Folder(), 500));
        CFolderLock next;
        EXPECT_EQ(next.Acquire(Folder(), nullptr), CFolderLock::Acquired);
    }
}

TEST_F(FolderLockTest, ALeftoverOfAnEndedProcessIsTakenOver) {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // A lock left by a process that is gone, and one whose process id now belongs to a
    // running program of the same name (this one) that never took it.
    QString self = QCoreApplication::applicationFilePath().section('/', -1);
    const std::pair<pid_t, QString> leftovers[] = {{child, self}, {::getpid(), self}};
    for (const auto& [pid, name] : leftovers) {
        ::mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/instance.lock")
            << pid << "\n"
            << name.toStdString() << "\n"
            << QSysInfo::machineHostName().toStdString() << "\n";
        CFolderLock lock;
        EXPECT_EQ(lock.Acquire(Folder(), nullptr), CFolderLock::Acquired) << pid;
    }
}

TEST_F(FolderLockTest, NoLockWhereNoneCanBeKept) {
    std::ofstream(dir.path().toStdString() + "/file") << "x";
    CFolderLock underAFile;
    EXPECT_EQ(
        underAFile.Acquire(FromNativeBytes(dir.path().toStdString() + "/file/cache"), nullptr),
        CFolderLock::Unavailable);

    ::mkdir(folder.c_str(), 0700);
    ASSERT_EQ(::mkfifo((folder + "/instance.lock").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    CFolderLock fifo;
    EXPECT_EQ(fifo.Acquire(Folder(), nullptr), CFolderLock::Unavailable);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a regular file"),
              std::string::npos);
}

TEST_F(FolderLockTest, AFolderWhoseNameIsNotUtf8IsLockedByItsBytes) {
    const std::string parent = dir.path().toStdString() + "/caf\xe9";
    folder = parent + "/cache";
    {
        bool activated = false;
        CFolderLock holder;
        ASSERT_EQ(holder.Acquire(Folder(), [&activated] { activated = true; }),
                  CFolderLock::Acquired);
        EXPECT_TRUE(Exists(folder + "/instance.lock"));
        CFolderLock second;
        EXPECT_EQ(second.Acquire(Folder(), nullptr), CFolderLock::HeldElsewhere);
        EXPECT_TRUE(CFolderLock::AskHolderToActivate(Folder(), 2000));
        EXPECT_TRUE(WaitFor([&] { return activated; }, 5000));
    }
    std::filesystem::remove_all(parent);  // the toolkit cannot spell it to clean up
}
