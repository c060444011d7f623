// The update lock shared by copies of the program on one data folder.
#include "platform/filelock.h"

#include "support/files.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zeva {
namespace {

using State = FileLock::State;

// Each FileLock opens the path anew, so two of them in one process contend
// as two processes would.
TEST(FileLock, OneHolderAtATimeOnAFileOrAFolder)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("T.DBF"));
    test::writeAll(file, QByteArray("x"));
    for (const QString& path : {file, dir.path()}) {
        {
            const FileLock first(path, 0);
            ASSERT_EQ(first.state(), State::Held) << path.toStdString();
            const FileLock second(path, 20);
            EXPECT_EQ(second.state(), State::Busy) << path.toStdString();
            EXPECT_TRUE(second.busy());
        }
        const FileLock again(path, 0);
        EXPECT_EQ(again.state(), State::Held) << path.toStdString();
    }
    // The file and its folder are locks of their own.
    const FileLock onFile(file, 0);
    const FileLock onFolder(dir.path(), 0);
    EXPECT_EQ(onFile.state(), State::Held);
    EXPECT_EQ(onFolder.state(), State::Held);
}

TEST(FileLock, ATakerWaitsForTheHolderToLetGo)
{
    test::TempDir dir;
    auto holder = std::make_unique<FileLock>(dir.path(), 0);
    ASSERT_EQ(holder->state(), State::Held);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.reset();
    });
    const FileLock taker(dir.path(), 600000);
    release.join();
    EXPECT_EQ(taker.state(), State::Held);
}

TEST(FileLock, NothingToLockIsToldAndNeverHangs)
{
    test::TempDir dir;
    const QString fifo = dir.file(QStringLiteral("PIPE"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& path : {dir.file(QStringLiteral("NONE")), fifo}) {
        const FileLock lock(path, 600000);
        EXPECT_EQ(lock.state(), State::NoFile) << path.toStdString();
        EXPECT_FALSE(lock.busy());
    }
}


// The lock call as an NFS mount answers it: an exclusive lock on a descriptor
// open only for reading is refused with EBADF.
int nfsFlock(int fd, int operation)
{
    if ((operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return ::flock(fd, operation);
}

int failWith = 0;
int failingFlock(int, int)
{
    errno = failWith;
    return -1;
}

// Puts flock back whatever the test does.
struct LockCall {
    explicit LockCall(testhooks::FileLockCall call) { testhooks::setFileLockCall(call); }
    ~LockCall() { testhooks::setFileLockCall(nullptr); }
};

QString systemText(const QString& path, int code)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
}

mode_t filelockModeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A lock file is opened for writing, so that it locks on NFS too, where the
// folder itself (open for reading only) is refused with EBADF: that refusal
// is a failure with its reason, never "no locks here".
TEST(FileLock, ALockFileLocksWhereNfsRefusesAFolder)
{
    test::TempDir dir;
    const LockCall nfs(&nfsFlock);
    const QString path = dir.file(QStringLiteral(".T.LCK"));
    {
        const FileLock first(path, 0, FileLock::Kind::LockFile);
        ASSERT_EQ(first.state(), State::Held) << first.reason().toStdString();
        EXPECT_TRUE(first.mayProceed());
        const FileLock second(path, 20, FileLock::Kind::LockFile);
        EXPECT_EQ(second.state(), State::Busy);
        EXPECT_FALSE(second.mayProceed());
    }
    const FileLock again(path, 0, FileLock::Kind::LockFile);
    EXPECT_EQ(again.state(), State::Held);
    EXPECT_TRUE(QFileInfo(path).isFile());  // made once, it stays

    const FileLock folder(dir.path(), 0);
    EXPECT_EQ(folder.state(), State::Failed);
    EXPECT_FALSE(folder.mayProceed());
    EXPECT_EQ(folder.reason(), systemText(dir.path(), EBADF));
}

// Only a file system that keeps no locks at all lets the work go on without
// one; any other refusal is told with its reason, and a lock file made for
// the try is taken away again.
TEST(FileLock, EveryRefusalIsToldForWhatItIs)
{
    const struct {
        int error;
        State state;
    } cases[] = {
        {ENOLCK, State::Unsupported}, {EOPNOTSUPP, State::Unsupported}, {ENOTSUP, State::Unsupported},
        {EIO, State::Failed},         {EINVAL, State::Failed},          {EBADF, State::Failed},
        {EWOULDBLOCK, State::Busy},
    };
    const LockCall failing(&failingFlock);
    for (const auto& c : cases) {
        test::TempDir dir;
        failWith = c.error;
        const QString path = dir.file(QStringLiteral(".T.LCK"));
        const FileLock lock(path, 0, FileLock::Kind::LockFile);
        EXPECT_EQ(lock.state(), c.state) << std::strerror(c.error);
        EXPECT_EQ(lock.mayProceed(), c.state == State::Unsupported) << std::strerror(c.error);
        EXPECT_EQ(lock.reason(), c.state == State::Failed ? systemText(path, c.error) : QString())
            << std::strerror(c.error);
        if (c.state != State::Busy) {
            EXPECT_FALSE(QFileInfo::exists(path)) << std::strerror(c.error);
        }
    }
}

// The lock file is made readable by all and writable by whoever may write
// its folder. Whatever else stands at its name is looked at, never opened or
// followed, and told.
TEST(FileLock, ALockFileIsMadeForTheFolderAndNothingElseIsTaken)
{
    test::TempDir dir;
    for (mode_t folderMode : {mode_t(0755), mode_t(0775), mode_t(0777), mode_t(0700)}) {
        const QString folder = dir.file(QString::number(folderMode, 8));
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), folderMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        const QString path = folder + QStringLiteral("/.T.LCK");
        const FileLock lock(path, 0, FileLock::Kind::LockFile);
        ASSERT_EQ(lock.state(), State::Held);
        EXPECT_EQ(filelockModeOf(path), (0644 | (folderMode & 0022))) << std::oct << folderMode;
    }

    const QString outside = dir.file(QStringLiteral("outside"));
    const QString fifo = dir.file(QStringLiteral("PIPE.LCK"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString link = dir.file(QStringLiteral("LINK.LCK"));
    ASSERT_TRUE(QFile::link(outside, link));
    const QString sub = dir.file(QStringLiteral("DIR.LCK"));
    ASSERT_TRUE(QDir().mkdir(sub));
    for (const QString& path : {fifo, link, sub}) {
        const FileLock lock(path, 600000, FileLock::Kind::LockFile);
        EXPECT_EQ(lock.state(), State::NoFile) << path.toStdString();
        EXPECT_EQ(lock.reason(), path + QStringLiteral(" normal bir dosya değil...")) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outside));  // the link was not followed

    const QString missing = dir.file(QStringLiteral("none/.T.LCK"));
    const FileLock nowhere(missing, 0, FileLock::Kind::LockFile);
    EXPECT_EQ(nowhere.state(), State::NoFile);
    EXPECT_EQ(nowhere.reason(), systemText(missing, ENOENT));
}

// As an ordinary user: a folder this user may not write gets no lock file,
// and the reason is told; a lock file another user made, that this user may
// not write, is opened for reading and locks where the file system allows
// it; on NFS the refusal to open it for writing is the reason told.
TEST(FileLock, AnOrdinaryUserWhoMayNotWriteTheLockFile)
{
    test::SharedTempDir shared;
    ASSERT_TRUE(shared.valid());
    const QString closed = shared.file(QStringLiteral("closed"));
    ASSERT_EQ(::mkdir(QFile::encodeName(closed).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
    const QString foreign = shared.file(QStringLiteral(".T.LCK"));
    test::writeAll(foreign, QByteArray());
    ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0444), 0);
    test::runUnprivileged([&](test::ChildChecks& check) {
        const QString path = closed + QStringLiteral("/.T.LCK");
        {
            const FileLock lock(path, 0, FileLock::Kind::LockFile);
            CHILD_EXPECT(check, lock.state() == State::NoFile);
            CHILD_EXPECT(check, lock.reason() == systemText(path, EACCES));
        }
        {
            const FileLock lock(foreign, 0, FileLock::Kind::LockFile);
            CHILD_EXPECT(check, lock.state() == State::Held);
        }
        testhooks::setFileLockCall(&nfsFlock);
        const FileLock lock(foreign, 0, FileLock::Kind::LockFile);
        CHILD_EXPECT(check, lock.state() == State::Failed);
        CHILD_EXPECT(check, lock.reason() == systemText(foreign, EACCES));
    });
    EXPECT_FALSE(QFileInfo::exists(closed + QStringLiteral("/.T.LCK")));
}

}  // namespace
}  // namespace zeva
