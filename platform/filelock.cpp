#include "platform/filelock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zeva {

namespace {

testhooks::FileLockCall lockCall = &::flock;

bool sameFile(int fd, const QByteArray& name)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

QString systemText(const QString& path, int code)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
}

// The mode of a new lock file: readable by all, and writable by whoever may
// write the folder it lies in, so that every user sharing the folder can open
// it for writing (the kind of descriptor an exclusive lock needs on NFS).
mode_t lockFileMode(const QByteArray& name)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
    struct stat st;
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (::stat(folder.constData(), &st) == 0)
        mode |= st.st_mode & (S_IWGRP | S_IWOTH);
    return mode;
}

// Opens the lock file at `name`, made when missing. A lock file this user
// may not write is opened for reading, which a local file system locks as
// well; `refusal` then keeps why it could not be opened for writing. A link
// at the name is not followed. -1 with `error` set when nothing could be
// opened.
int openLockFile(const QByteArray& name, bool* created, int* refusal, int* error)
{
    *created = false;
    *refusal = 0;
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        if (errno == ENOENT) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd >= 0) {
                *created = true;
                ::fchmod(fd, lockFileMode(name));
                return fd;
            }
            if (errno == EEXIST)
                continue;  // another copy made it just now
            *error = errno;
            return -1;
        }
        const int first = errno;
        if (first == EACCES || first == EPERM || first == EROFS) {
            fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                *refusal = first;
                return fd;
            }
        }
        *error = first;
        return -1;
    }
}

}  // namespace

bool noLocksKept(int error)
{
    if (error == ENOLCK || error == EOPNOTSUPP)
        return true;
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    if (error == ENOTSUP)
        return true;
#endif
    return false;
}

bool lockUnsupported(int error, int fd)
{
    if (noLocksKept(error))
        return true;
    if (error == EBADF) {
        const int flags = ::fcntl(fd, F_GETFL);
        return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
    }
    return false;
}

FileLock::FileLock(const QString& path, int waitMs, Kind kind)
{
    const QByteArray name = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int fd = -1;
        bool created = false;
        int refusal = 0;  // why a lock file was opened for reading only
        if (kind == Kind::LockFile) {
            // Looked at before it is opened: a pipe, a device, a folder or a
            // link planted at the name is never opened.
            struct stat seen;
            if (::lstat(name.constData(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
                state_ = State::NoFile;
                reason_ = path + QStringLiteral(" normal bir dosya değil...");
                return;
            }
            int error = 0;
            fd = openLockFile(name, &created, &refusal, &error);
            if (fd < 0) {
                state_ = State::NoFile;
                reason_ = systemText(path, error);
                return;
            }
        } else {
            // Non-blocking open, so that a pipe planted under the name does
            // not hang the program; the lock is taken only on a plain file or
            // a folder (a folder opens for reading only).
            fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno != ENOENT)
                fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                state_ = State::NoFile;
                reason_ = systemText(path, errno);
                return;
            }
        }
        struct stat st;
        const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (!(plain || (kind == Kind::Existing && S_ISDIR(st.st_mode)))) {
            ::close(fd);
            state_ = State::NoFile;
            reason_ = path + QStringLiteral(" normal bir dosya değil...");
            return;
        }
        int rc;
        do {
            rc = lockCall(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                ::close(fd);
                if (std::chrono::steady_clock::now() >= deadline) {
                    state_ = State::Busy;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (created && sameFile(fd, name))
                ::unlink(name.constData());  // nothing left where there was nothing
            ::close(fd);
            if (noLocksKept(error)) {
                state_ = State::Unsupported;
                return;
            }
            state_ = State::Failed;
            // A descriptor open for reading only is refused an exclusive lock
            // on NFS: the reason is then why it could not be opened for
            // writing.
            reason_ = systemText(path, error == EBADF && refusal != 0 ? refusal : error);
            return;
        }
        if (sameFile(fd, name)) {
            fd_ = fd;
            state_ = State::Held;
            return;
        }
        // The file was replaced while we waited: lock the one there now.
        ::close(fd);
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace testhooks {

void setFileLockCall(FileLockCall call) { lockCall = call ? call : &::flock; }

}  // namespace testhooks

}  // namespace zeva
