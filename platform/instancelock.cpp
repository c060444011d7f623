#include "platform/instancelock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeva {

namespace {

// TRUE when `folder` is a folder (no link) of this user's that no one else
// may enter; a folder of this user's with a wider mode is narrowed to 0700
// first. Made with mode 0700 when it is not there.
bool privateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

// TRUE when `folder` is a folder (no link) of this user's that no one else
// may write into: the runtime folder the session gives is used only then, so
// that a folder shared with others (or another user's) never holds the lock.
// It is not the program's to narrow.
bool ownUnsharedFolder(const QString& folder)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// The home folder's cache: $XDG_CACHE_HOME when it is absolute, else
// ~/.cache.
QString cacheHome()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}

}  // namespace

QString instanceLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && ownUnsharedFolder(runtime))
        return runtime;
    // A name in the shared temporary folder that another user may have made
    // first: it is taken only when it is this user's private folder.
    const QString shared = QDir::tempPath() + QStringLiteral("/zeva-runtime-%1").arg(::getuid());
    if (privateFolder(shared))
        return shared;
    const QString own = cacheHome() + QStringLiteral("/zeva-runtime");
    if (QDir().mkpath(cacheHome()) && privateFolder(own))
        return own;
    return {};
}

QString instanceLockPath(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString folder = instanceLockFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + safe + QStringLiteral(".lock");
}

bool takeInstanceLock(const QString& name)
{
    const QString lockPath = instanceLockPath(name);
    if (lockPath.isEmpty())
        return true;
    const QByteArray path = QFile::encodeName(lockPath);
    // A planted link is not followed, and the processes the program starts do
    // not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return true;
    }
    // The descriptor stays open on purpose: the lock lasts until the process ends.
    return false;
}

}  // namespace zeva
