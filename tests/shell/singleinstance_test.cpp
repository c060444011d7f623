// The single-instance lock, within one process and across processes.
#include "support/waits.h"
#include "shell/singleinstance.h"

#include "platform/instancelock.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "support/envguard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zeva {
namespace {

using test::EnvGuard;


mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The lock lies in the session's runtime folder only when that is a folder of
// the user's own that no one else can write into; any other runtime folder
// (shared like /tmp, open to the group, a link, another user's, none at the
// name) is passed over for the private folder of the user's own, and a link
// another user planted there at the lock's name stops nothing.
TEST(InstanceLock, TheRuntimeFolderOnlyWhenItIsTheUsersOwnAndNoOneElseWrites)
{
    const struct {
        const char* what;
        const char* made;  // "folder", "link" (to a folder of 0700), "none"
        mode_t mode;
        bool othersOwn;  // chowned to another user (only as root)
        bool used;
    } cases[] = {
        {"the user's own, 0700", "folder", 0700, false, true},
        {"the user's own, 0755", "folder", 0755, false, true},
        {"open to the group's writes", "folder", 0770, false, false},
        {"shared as /tmp is (1777)", "folder", 01777, false, false},
        {"open to all (0777)", "folder", 0777, false, false},
        {"a link to the user's folder", "link", 0700, false, false},
        {"nothing at the name", "none", 0, false, false},
        {"another user's, 0700", "folder", 0700, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersOwn && ::geteuid() != 0)
            continue;  // another user's folder needs root to make
        test::TempDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("tmp"))));
        const QString runtime = dir.file(QStringLiteral("run"));
        const QByteArray runtimeName = QFile::encodeName(runtime);
        const QString made = QLatin1String(c.made);
        if (made == QLatin1String("folder")) {
            ASSERT_EQ(::mkdir(runtimeName.constData(), 0700), 0);
            // A link at the lock's name, as another user may plant in a folder
            // anyone may write into.
            if (!c.used) {
                ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("elsewhere.lock")), runtime + QStringLiteral("/ZEVA.lock")));
            }
            if (c.othersOwn) {
                ASSERT_EQ(::chown(runtimeName.constData(), test::kNobody, test::kNobody), 0);
            }
            ASSERT_EQ(::chmod(runtimeName.constData(), c.mode), 0);
        } else if (made == QLatin1String("link")) {
            ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("target"))));
            ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("target")), runtime));
        }
        const QByteArray tmp = QFile::encodeName(dir.file(QStringLiteral("tmp")));
        const QByteArray cache = QFile::encodeName(dir.file(QStringLiteral("cache")));
        EnvGuard e("XDG_RUNTIME_DIR", &runtimeName);
        EnvGuard tmpdir("TMPDIR", &tmp);
        EnvGuard cacheHome("XDG_CACHE_HOME", &cache);
        const QString folder = c.used ? runtime : dir.file(QStringLiteral("tmp/zeva-runtime-%1").arg(::getuid()));
        EXPECT_EQ(instanceLockFolder(), folder);
        EXPECT_FALSE(ISAPPRUNNING(QStringLiteral("ZEVA")));
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ZEVA.lock")).isFile());
        EXPECT_TRUE(ISAPPRUNNING(QStringLiteral("ZEVA")));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("elsewhere.lock"))));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("target/ZEVA.lock"))));
        if (made == QLatin1String("folder")) {
            EXPECT_EQ(modeOf(runtime) & 07777, c.mode) << "the runtime folder is not the program's to change";
        }
    }
}

// Without a runtime folder the lock lies in a private folder of the user's
// own (mode 0700): the one of the user's id in the temporary folder when it
// is the user's folder, else one in the user's cache, whatever stands at the
// name in the shared temporary folder.
TEST(InstanceLock, WithoutARuntimeFolderAPrivateFolderOfTheUsersOwn)
{
    const struct {
        const char* what;
        const char* planted;  // at the name in the temporary folder: "" nothing, "folder", "wide", "link", "file"
        bool shared;          // the lock folder is the one in the temporary folder
    } cases[] = {
        {"nothing there", "", true},
        {"the user's own folder", "folder", true},
        {"the user's own folder, open to all", "wide", true},
        {"a link to a folder", "link", false},
        {"a file", "file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("tmp"))));
        const QByteArray tmp = QFile::encodeName(dir.file(QStringLiteral("tmp")));
        const QByteArray cache = QFile::encodeName(dir.file(QStringLiteral("cache")));
        EnvGuard noRuntime("XDG_RUNTIME_DIR", nullptr);
        EnvGuard tmpdir("TMPDIR", &tmp);
        EnvGuard cacheHome("XDG_CACHE_HOME", &cache);
        const QString shared = dir.file(QStringLiteral("tmp/zeva-runtime-%1").arg(::getuid()));
        const QString own = dir.file(QStringLiteral("cache/zeva-runtime"));
        const QByteArray sharedName = QFile::encodeName(shared);
        const QString planted = QLatin1String(c.planted);
        if (planted == QLatin1String("folder") || planted == QLatin1String("wide")) {
            ASSERT_EQ(::mkdir(sharedName.constData(), 0700), 0);
            if (planted == QLatin1String("wide")) {
                ASSERT_EQ(::chmod(sharedName.constData(), 0777), 0);
            }
        } else if (planted == QLatin1String("link")) {
            ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("elsewhere")), shared));
        } else if (planted == QLatin1String("file")) {
            QFile f(shared);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }

        const QString folder = c.shared ? shared : own;
        EXPECT_EQ(instanceLockPath(QStringLiteral("ZEVA")), folder + QStringLiteral("/ZEVA.lock"));
        EXPECT_EQ(modeOf(folder) & 07777, 0700u);
        EXPECT_TRUE(S_ISDIR(modeOf(folder)));
        EXPECT_FALSE(ISAPPRUNNING(QStringLiteral("ZEVA")));
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ZEVA.lock")).isFile());
        EXPECT_TRUE(ISAPPRUNNING(QStringLiteral("ZEVA")));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("elsewhere/ZEVA.lock"))));
    }
}

// Another local user who made the name first in the shared temporary folder,
// lock files and all (the old fixed name too), stops no one: an ordinary user
// starts with a lock in a private folder of their own, and what the other
// user made stays as it was.
TEST(InstanceLock, AnotherUsersFilesInTheTemporaryFolderStopNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need root to make";
    for (const mode_t mode : {mode_t(0777), mode_t(0700)}) {
        SCOPED_TRACE(mode);
        test::SharedTempDir tmp;
        ASSERT_TRUE(tmp.valid());
        const QString planted = tmp.file(QStringLiteral("zeva-runtime-%1").arg(test::kNobody));
        ASSERT_TRUE(QDir().mkdir(planted));
        for (const QString& name :
             {planted + QStringLiteral("/ZEVA.lock"), tmp.file(QStringLiteral("ZEVA-%1.lock").arg(test::kNobody))}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), mode), 0);
        test::runUnprivileged([&](test::ChildChecks& checks) {
            const QByteArray tmpdir = QFile::encodeName(tmp.path());
            const QByteArray cache = QFile::encodeName(tmp.file(QStringLiteral("nobody-cache")));
            ::unsetenv("XDG_RUNTIME_DIR");
            ::setenv("TMPDIR", tmpdir.constData(), 1);
            ::setenv("XDG_CACHE_HOME", cache.constData(), 1);
            const QString own = tmp.file(QStringLiteral("nobody-cache/zeva-runtime"));
            CHILD_EXPECT(checks, instanceLockFolder() == own);
            CHILD_EXPECT(checks, !ISAPPRUNNING(QStringLiteral("ZEVA")));
            CHILD_EXPECT(checks, ISAPPRUNNING(QStringLiteral("ZEVA")));
            struct stat st {};
            CHILD_EXPECT(checks, ::lstat(QFile::encodeName(own).constData(), &st) == 0 && st.st_uid == ::getuid() &&
                                     (st.st_mode & 07777) == 0700);
        });
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(planted).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("ZEVA.lock")});
    }
}

TEST(InstanceLock, SecondAskInTheSameProcessFindsItRunning)
{
    test::TempDir dir;
    const QByteArray runtime = dir.path().toUtf8();
    EnvGuard e("XDG_RUNTIME_DIR", &runtime);
    EXPECT_FALSE(ISAPPRUNNING(QStringLiteral("ZEVA")));
    EXPECT_TRUE(ISAPPRUNNING(QStringLiteral("ZEVA")));
    EXPECT_FALSE(ISAPPRUNNING(QStringLiteral("OTHER")));  // another name is another lock
}

TEST(InstanceLock, UnopenableLockFileCountsAsRunning)
{
    // A folder at the lock file's name in the user's own runtime folder: the
    // lock file cannot be opened (a runtime folder that is not there is
    // passed over for the private one, see above).
    test::TempDir dir;
    const QByteArray runtime = dir.path().toUtf8();
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("ZEVA.lock"))));
    EnvGuard e("XDG_RUNTIME_DIR", &runtime);
    ASSERT_EQ(instanceLockFolder(), dir.path());
    EXPECT_TRUE(ISAPPRUNNING(QStringLiteral("ZEVA")));
}

// A helper process that takes the lock in `runtime` and reports what it got.
class Holder {
public:
    explicit Holder(const QString& runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(ZEVA_BIN_DIR "/zeva_lockholder"), {QStringLiteral("ZEVA")});
    }
    ~Holder()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            zeva::test::waitForEnd(process_, "the killed lock holder", 10000);
        }
    }
    // "HELD" or "RUNNING"; empty when the helper said nothing.
    QString answer()
    {
        if (!process_.waitForStarted(zeva::test::scaledMs(10000)))
            return QStringLiteral("<not started>");
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(zeva::test::scaledMs(10000)))
                break;
        return QString::fromLatin1(process_.readLine()).trimmed();
    }
    void killHard()
    {
        process_.kill();  // SIGKILL: no chance to clean up
        EXPECT_TRUE(zeva::test::waitForEnd(process_, "the killed lock holder", 10000));
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

TEST(InstanceLock, TwoProcessesAndAKilledHolder)
{
    test::TempDir dir;  // this run's own runtime folder
    Holder first(dir.path());
    ASSERT_EQ(first.answer(), QStringLiteral("HELD"));

    Holder second(dir.path());
    EXPECT_EQ(second.answer(), QStringLiteral("RUNNING"));
    ASSERT_TRUE(second.process().waitForFinished(zeva::test::scaledMs(10000)));
    EXPECT_EQ(second.process().exitCode(), 1);

    // This process too is refused while the first holds the lock.
    {
        const QByteArray runtime = dir.path().toUtf8();
        EnvGuard e("XDG_RUNTIME_DIR", &runtime);
        EXPECT_TRUE(ISAPPRUNNING(QStringLiteral("ZEVA")));
    }

    first.killHard();
    EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
    Holder third(dir.path());
    EXPECT_EQ(third.answer(), QStringLiteral("HELD"));
}

}  // namespace
}  // namespace zeva
