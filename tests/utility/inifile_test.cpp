/*
 * Exercises INIFILE, a reader and writer of sectioned key=value files, by writing files into
 * temporary folders and checking both the getters' answers and the exact bytes left on disk.
 * Several tests replace the lock call that updates use, through testhooks::setIniFlock wrapped in
 * FlockAnswers, to act like other file systems. The hook functions share the globals
 * nfsExclusiveLocks and lockedKinds with the tests, which reset them before each use. Other tests
 * fork writers to check concurrent updates, run checks as an ordinary user, or place pipes,
 * devices and links at the file's name.
 */
#include "support/waits.h"
#include "utility/inifile.h"

#include "platform/atomicfile.h"
#include "platform/codec.h"
#include "support/devicenode.h"
#include "support/envguard.h"
#include "support/tempdir.h"
#include "support/files.h"
#include "support/hangguard.h"
#include "support/qstringprint.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeva {
namespace {

using test::readAll;
using test::writeAll;

TEST(IniFile, ReadsTrimmedValuesAndTypedOnes)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    // Lines end in CRLF and open with a comment. The section header and several values carry
    // blanks, double or single quotes, mixed case and numbers in and out of int range.
    writeAll(path,
             "; comment\r\n[Genel]\r\nword=  word \r\nquoted = \"  in quotes \"\r\nq=\"  word \"\r\n"
             "single=' x '\r\nyes=yes\r\non=On\r\n"
             "true=TRUE\r\none=1\r\nfalse=FALSE\r\nneg=-5\r\nbig=99999999999\r\nhalf=12abc\r\nnone=abc\r\n"
             "[ Other ]\r\nWORD=other\r\n");
    INIFILE ini(path);
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("word")), QStringLiteral("word"));
    // Both the section and the key are given in another case, and the key also has blanks around
    // it, yet the lookup still finds "word".
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("genel"), QStringLiteral(" WORD ")), QStringLiteral("word"))
        << "names match without case and surrounding blanks";
    // The quotes go first, then the blanks inside them.
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("quoted")), QStringLiteral("in quotes"));
    // The value is  "  word " in quotes: the quotes are removed first and then the blanks inside
    // them, giving "word".
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("q")), QStringLiteral("word"));
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("single")), QStringLiteral("x"));
    // An absent key gives a null QString, not a default text.
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("missing")), QString());
    // The header "[ Other ]" is found as "other", and "WORD" as "word", so blanks inside the
    // brackets are trimmed too.
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("other"), QStringLiteral("word")), QStringLiteral("other"));
    // yes, On and TRUE all read as true, whatever their case.
    for (const char* e : {"yes", "on", "true"})
        EXPECT_TRUE(ini.GETLOGIC(QStringLiteral("Genel"), QString::fromLatin1(e))) << e;
    // Only the words count as true: "1" is false, as are FALSE and a missing key.
    for (const char* e : {"one", "false", "missing"})
        EXPECT_FALSE(ini.GETLOGIC(QStringLiteral("Genel"), QString::fromLatin1(e))) << e;
    EXPECT_EQ(ini.GETINT(QStringLiteral("Genel"), QStringLiteral("neg")), -5);
    // 99999999999 does not fit an int, so the value is clamped to the largest int.
    EXPECT_EQ(ini.GETINT(QStringLiteral("Genel"), QStringLiteral("big")), 2147483647);
    // Leading digits are read and the rest is ignored, so "12abc" gives 12 and "abc" gives 0.
    EXPECT_EQ(ini.GETINT(QStringLiteral("Genel"), QStringLiteral("half")), 12);
    EXPECT_EQ(ini.GETINT(QStringLiteral("Genel"), QStringLiteral("none")), 0);
    EXPECT_EQ(ini.GETINT(QStringLiteral("Genel"), QStringLiteral("missing")), 0);
    // Clamped to the smallest int. The expected value is written as -2147483647 - 1 because
    // 2147483648 alone does not fit an int.
    EXPECT_EQ(ini::toInt(QStringLiteral("-99999999999")), -2147483647 - 1);
}

TEST(IniFile, WritesChangeOnlyTheirLines)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("b.ini"));
    // The head holds a comment with non-ASCII bytes, an indented comment and a blank line between
    // [S] and [T]. Every one of these must survive the writes byte for byte.
    const QByteArray head = "; yorum \xFD\xFE\r\n  ;indented comment\r\n[S]\r\na=1\r\n\r\n[T]\r\nx = y\r\n";
    writeAll(path, head);
    INIFILE ini(path);
    // A new key goes after the last entry of its section and before the blank line that ends it,
    // not at the end of the file.
    EXPECT_TRUE(ini.SETINT(QStringLiteral("S"), QStringLiteral("bb"), 42));
    // "s"/"A" matches the existing a=1 without case. That line is rewritten in place and takes the
    // new spelling, so it becomes "A=two".
    EXPECT_TRUE(ini.SETSTRING(QStringLiteral("s"), QStringLiteral("A"), QStringLiteral("two")));
    // A section not yet in the file is appended at its end. Its four-character key is stored as
    // four bytes, as the file's one-byte encoding holds it.
    EXPECT_TRUE(ini.SETLOGIC(QStringLiteral("Yeni"), QStringLiteral("açık"), true));
    EXPECT_EQ(readAll(path), QByteArray("; yorum \xFD\xFE\r\n  ;indented comment\r\n[S]\r\nA=two\r\nbb=42\r\n\r\n"
                                        "[T]\r\nx = y\r\n[Yeni]\r\na\xE7\xFDk=TRUE\r\n"));
    const QList<QPair<QString, QString>> expected{{QStringLiteral("A"), QStringLiteral("two")},
                                                  {QStringLiteral("bb"), QStringLiteral("42")}};
    // Pairs come back in file order, with keys spelled as the file spells them.
    EXPECT_EQ(ini.GETSECTION(QStringLiteral("S")), expected);
    EXPECT_TRUE(ini.GETSECTION(QStringLiteral("none")).isEmpty());

    // "a" removes the line now spelled "A=two", since names match without case.
    EXPECT_TRUE(ini.DELETEENTRY(QStringLiteral("S"), QStringLiteral("a")));
    EXPECT_EQ(ini.GETSTRING(QStringLiteral("S"), QStringLiteral("a")), QString());
    // The [T] header and its entry go away. The blank line in front of it stays behind the [S]
    // entries.
    EXPECT_TRUE(ini.DELETESECTION(QStringLiteral("t")));
    EXPECT_TRUE(ini.GETSECTION(QStringLiteral("T")).isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("; yorum \xFD\xFE\r\n  ;indented comment\r\n[S]\r\nbb=42\r\n\r\n"
                                        "[Yeni]\r\na\xE7\xFDk=TRUE\r\n"));
}

TEST(IniFile, RefusesWhatTheFileCannotHold)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("c.ini"));
    INIFILE ini(path);
    // Each of these values could not be read back as written: a line break in the value, '=' in
    // the key, ']' in the section name, or a character the file's encoding cannot hold. Every
    // setter refuses with FALSE.
    EXPECT_FALSE(ini.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("line\nbreak")));
    EXPECT_FALSE(ini.SETSTRING(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(ini.SETSTRING(QStringLiteral("S]"), QStringLiteral("a"), QStringLiteral("v")));
    EXPECT_FALSE(ini.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("€ ok, but ✓ not")));
    // A refused write does not even create the file.
    EXPECT_FALSE(QFile::exists(path)) << "nothing made";
}

TEST(IniFile, NoLimitOnEntriesOrValueLength)
{
    test::TempDir dir;
    INIFILE ini(dir.file(QStringLiteral("d.ini")));
    QByteArray text = "[Big]\r\n";
    // 200 entries, entry0 to entry199, each holding its index times 7.
    for (int i = 0; i < 200; ++i)
        text += "entry" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
    // One more value of 2000 characters.
    text += "long=" + QByteArray(2000, 'x') + "\r\n";
    writeAll(ini.filePath(), text);
    const auto pairs = ini.GETSECTION(QStringLiteral("Big"));
    ASSERT_EQ(pairs.size(), 201);
    // pairs[199] is entry199, and 199 * 7 = 1393.
    EXPECT_EQ(pairs[199].second, QStringLiteral("1393"));
    // The 2000-character value comes back whole.
    EXPECT_EQ(pairs[200].second.size(), 2000);
}

TEST(IniFile, CreateRefusesWinAndTheSettingsFile)
{
    test::TempDir dir;
    // The settings path is passed to the environment as bytes in the local 8-bit encoding.
    const QByteArray settings = dir.file(QStringLiteral("zeva.ini")).toLocal8Bit();
    test::EnvGuard env("ZEVA_SETTINGS", &settings);
    writeAll(dir.file(QStringLiteral("zeva.ini")), "[Keep]\r\nOpath=/data\r\n");
    // The name "Win" is refused by CREATE in every case and with blanks around it.
    for (const char* name : {" Win ", "WIN", "win"}) {
        INIFILE ini(QString::fromLatin1(name));
        EXPECT_FALSE(ini.CREATE()) << name;
    }
    // A bare name resolves into the settings folder, as the bare-name case below shows, so this
    // checks that nothing named WIN was made there.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("WIN"))));
    INIFILE own(QStringLiteral("zeva.ini"));
    // The bare "zeva.ini" is the settings file itself. CREATE refuses it, so it is not emptied and
    // keeps the bytes checked on the next line.
    EXPECT_FALSE(own.CREATE());
    EXPECT_EQ(readAll(dir.file(QStringLiteral("zeva.ini"))), QByteArray("[Keep]\r\nOpath=/data\r\n"));

    // A bare name: created, written and read in the settings folder.
    INIFILE bare(QStringLiteral("extra.ini"));
    // A name without a folder resolves into the folder of the settings file.
    EXPECT_EQ(bare.filePath(), dir.file(QStringLiteral("extra.ini")));
    EXPECT_TRUE(bare.CREATE());
    // CREATE leaves an empty file.
    EXPECT_EQ(readAll(dir.file(QStringLiteral("extra.ini"))), QByteArray());
    EXPECT_TRUE(bare.SETSTRING(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    // A fresh INIFILE on the same bare name reads what the first one wrote.
    EXPECT_EQ(INIFILE(QStringLiteral("extra.ini")).GETSTRING(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("v"));
    EXPECT_EQ(readAll(dir.file(QStringLiteral("extra.ini"))), QByteArray("[S]\r\nk=v\r\n"));
}

TEST(IniFile, AFailedWriteLeavesTheFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("e.ini"));
    writeAll(path, "[S]\r\na=1\r\n");
    INIFILE ini(path);
    // Makes the rename step of the next atomic write fail.
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    // The setter reports the failure, and the old bytes stay in place.
    EXPECT_FALSE(ini.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("2")));
    // Clears the fault so later writes in this process succeed.
    testhooks::clearAtomicWriteFault();
    EXPECT_EQ(readAll(path), QByteArray("[S]\r\na=1\r\n"));
}

// A subclass's GETSTRING is what the other getters read through.
TEST(IniFile, GettersGoThroughTheVirtualReaders)
{
    // Every read answers "yes", whatever the file holds. The file here does not even exist.
    struct Fixed : INIFILE {
        using INIFILE::INIFILE;
        QString GETSTRING(const QString&, const QString&) override { return QStringLiteral("yes"); }
    };
    test::TempDir dir;
    Fixed ini(dir.file(QStringLiteral("f.ini")));
    // GETLOGIC reads through the overridden GETSTRING, so "yes" gives true.
    EXPECT_TRUE(ini.GETLOGIC(QStringLiteral("S"), QStringLiteral("k")));
    // GETSTRINGUPPER upper-cases what the overridden GETSTRING returns.
    EXPECT_EQ(ini.GETSTRINGUPPER(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("YES"));
}

// The lock call as other file systems answer it. On an NFS mount an
// exclusive lock needs a descriptor open for writing; some file systems keep
// no locks at all.
int nfsExclusiveLocks = 0;
// Refuses an exclusive lock on a descriptor opened read-only, setting EBADF. Any other call goes
// to the real flock, and each exclusive lock it takes is counted.
int nfsFlock(int fd, int operation)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // flags >= 0 makes sure fcntl itself succeeded before the access mode is tested.
    if ((operation & LOCK_EX) && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    const int rc = ::flock(fd, operation);
    // The condition adds 1 only for a successful exclusive lock, otherwise 0.
    nfsExclusiveLocks += rc == 0 && (operation & LOCK_EX);
    return rc;
}
// Answers as a file system that keeps no locks.
int noLocks(int, int)
{
    errno = ENOLCK;
    return -1;
}
// Answers as a file system where flock is not supported.
int locksNotSupported(int, int)
{
    errno = EOPNOTSUPP;
    return -1;
}

// Puts a lock call in place for one scope.
class FlockAnswers {
public:
    // The hook stays in place until the destructor passes nullptr, which restores the default lock
    // call, the same one the "local" case below uses.
    explicit FlockAnswers(testhooks::FlockCall call) { testhooks::setIniFlock(call); }
    ~FlockAnswers() { testhooks::setIniFlock(nullptr); }
    // Copying is disabled so the hook is cleared only once per scope.
    FlockAnswers(const FlockAnswers&) = delete;
    FlockAnswers& operator=(const FlockAnswers&) = delete;
};

// Updates write on a file system whose locks answer differently, as on a
// local disk: a new file, an existing one, deletions and CREATE, with
// nothing left beside the files.
TEST(IniFile, UpdatesWhereTheFileSystemLocksDifferently)
{
    const struct {
        const char* what;
        testhooks::FlockCall call;
    } systems[] = {{"NFS", &nfsFlock}, {"ENOLCK", &noLocks}, {"EOPNOTSUPP", &locksNotSupported}};
    for (const auto& fs : systems) {
        SCOPED_TRACE(fs.what);
        FlockAnswers answers(fs.call);
        // Reset for each file system, since only the NFS answer counts locks.
        nfsExclusiveLocks = 0;
        test::TempDir dir;
        const QString fresh = dir.file(QStringLiteral("yeni.ini"));
        INIFILE a(fresh);
        EXPECT_TRUE(a.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("bir")));
        EXPECT_TRUE(a.SETINT(QStringLiteral("T"), QStringLiteral("b"), 2));
        EXPECT_TRUE(a.SETLOGIC(QStringLiteral("S"), QStringLiteral("c"), true));
        EXPECT_TRUE(a.DELETEENTRY(QStringLiteral("S"), QStringLiteral("a")));
        // DELETEENTRY of the only other key in [S] keeps the header and c.
        EXPECT_EQ(readAll(fresh), QByteArray("[S]\r\nc=TRUE\r\n[T]\r\nb=2\r\n"));

        const QString old = dir.file(QStringLiteral("eski.ini"));
        writeAll(old, "; yorum\r\n[S]\r\na=1\r\n");
        INIFILE b(old);
        EXPECT_TRUE(b.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("2")));
        // Deleting a section that is not there still reports success and leaves the bytes
        // unchanged.
        EXPECT_TRUE(b.DELETESECTION(QStringLiteral("yok")));
        EXPECT_EQ(readAll(old), QByteArray("; yorum\r\n[S]\r\na=2\r\n"));
        EXPECT_TRUE(b.CREATE());
        // CREATE empties an existing file.
        EXPECT_EQ(readAll(old), QByteArray());

        // The filter includes hidden and system entries, so any temporary or lock file left in the
        // folder would show up.
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        EXPECT_EQ(QDir(dir.path()).entryList(all, QDir::Name),
                  (QStringList{QStringLiteral("eski.ini"), QStringLiteral("yeni.ini")}));
        if (fs.call == &nfsFlock) {  // where the file allows it, the lock is still taken
            // Seven updates ran: four on a and three on b. The count shows that each update took
            // one exclusive lock on a descriptor open for writing.
            EXPECT_EQ(nfsExclusiveLocks, 7);
        }
    }
}

// EIO stands for a lock that fails outright, unlike ENOLCK and EOPNOTSUPP, under which updates go
// ahead. Every update must be refused under it.
int lockFails(int, int)
{
    errno = EIO;
    return -1;
}

// An update refused because the lock cannot be had leaves the folder as it
// was: no new file, no folder made for it, nothing beside an existing file,
// which keeps its bytes.
TEST(IniFile, ARefusedUpdateLeavesTheFolderAsItWas)
{
    FlockAnswers answers(&lockFails);
    test::TempDir dir;
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const struct {
        const char* what;
        std::function<bool(INIFILE&)> update;
    } updates[] = {
        {"SETSTRING",
         [](INIFILE& i) { return i.SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1")); }},
        {"SETINT", [](INIFILE& i) { return i.SETINT(QStringLiteral("S"), QStringLiteral("a"), 1); }},
        {"DELETEENTRY", [](INIFILE& i) { return i.DELETEENTRY(QStringLiteral("S"), QStringLiteral("a")); }},
        {"DELETESECTION", [](INIFILE& i) { return i.DELETESECTION(QStringLiteral("S")); }},
        {"CREATE", [](INIFILE& i) { return i.CREATE(); }},
    };
    for (const auto& u : updates) {
        SCOPED_TRACE(u.what);
        // The nested name also checks that a refused update does not create the folders
        // alt/klasor.
        for (const char* name : {"yeni.ini", "alt/klasor/yeni.ini"}) {
            SCOPED_TRACE(name);
            INIFILE ini(dir.file(QString::fromLatin1(name)));
            EXPECT_FALSE(u.update(ini));
            // The temporary folder stays empty: no file and no folder.
            EXPECT_EQ(QDir(dir.path()).entryList(all), QStringList());
        }
        const QString old = dir.file(QStringLiteral("eski.ini"));
        writeAll(old, "[S]\r\na=2\r\n");
        INIFILE ini(old);
        // An existing file is refused too, and keeps its bytes and stands alone in the folder.
        EXPECT_FALSE(u.update(ini));
        EXPECT_EQ(readAll(old), QByteArray("[S]\r\na=2\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(all), QStringList{QStringLiteral("eski.ini")});
        // Each update in the table then starts from an empty folder.
        QFile::remove(old);
    }
}

// Two processes updating one file lose no update, also when one of them
// reaches the file through a link in another folder, and also where the lock
// answers as on an NFS mount; nothing is left beside the file.
TEST(IniFile, TwoProcessesLoseNoUpdate)
{
    const struct {
        const char* what;
        testhooks::FlockCall call;
        int updates;  // by each process
    } systems[] = {{"local", nullptr, 500}, {"NFS", &nfsFlock, 100}};
    for (const auto& fs : systems) {
        SCOPED_TRACE(fs.what);
        FlockAnswers answers(fs.call);
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("shared.ini"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("links")));
        const QString link = dir.file(QStringLiteral("links/shared.ini"));
        // links/shared.ini is a symbolic link to the shared file in another folder.
        ASSERT_TRUE(QFile::link(path, link));
        // Both processes run the rest of the loop body. The child leaves at the _exit below.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Different key prefixes keep the two writers' keys apart, so every update adds a new key.
        const QString prefix = child == 0 ? QStringLiteral("child") : QStringLiteral("parent");
        // The child reaches the file through the link, the parent through its real path.
        INIFILE ini(child == 0 ? link : path);
        bool allOk = true;
        for (int i = 0; i < fs.updates; ++i)
            allOk = ini.SETINT(QStringLiteral("S"), prefix + QString::number(i), i) && allOk;
        if (child == 0)
            ::_exit(allOk ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(allOk);
        // Each process added its own keys, so for local 2 * 500 = 1000 keys must be in [S].
        EXPECT_EQ(ini.GETSECTION(QStringLiteral("S")).size(), 2 * fs.updates);
        // The link was written through and was not replaced by a plain file.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // CREATE and DELETESECTION also run, so the listing below checks that they too leave
        // nothing beside the file.
        EXPECT_TRUE(ini.CREATE());
        EXPECT_TRUE(ini.DELETESECTION(QStringLiteral("S")));
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        EXPECT_EQ(QDir(dir.path()).entryList(all, QDir::Name),
                  (QStringList{QStringLiteral("links"), QStringLiteral("shared.ini")}));
        EXPECT_EQ(QDir(dir.file(QStringLiteral("links"))).entryList(all), QStringList{QStringLiteral("shared.ini")});
    }
}

// Writers in a folder they may write but not read (no lock can be taken on
// the folder there) still lose no key: six processes of an ordinary user set
// 40 entries each in one file at the same time.
TEST(IniFile, WritersInAFolderTheyMayNotReadLoseNoKey)
{
    test::SharedTempDir dir;
    ASSERT_TRUE(dir.valid());
    const QString folder = dir.file(QStringLiteral("yazilir"));
    const QString path = folder + QStringLiteral("/ortak.ini");
    test::runUnprivileged([&](test::ChildChecks& check) {
        const QByteArray name = QFile::encodeName(folder);
        // Mode 0300 lets the owner write and enter the folder but not read it.
        if (!CHILD_EXPECT(check, ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0300) == 0))
            return;
        // The folder cannot be opened, so a lock on the folder is impossible there.
        const int probe = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
        CHILD_EXPECT(check, probe < 0);  // the folder cannot be opened
        if (probe >= 0)
            ::close(probe);

        constexpr int kWriters = 6;
        constexpr int kKeys = 40;
        // The pipe is a start gate: every writer blocks reading it until all of its write ends are
        // closed.
        int start[2];
        if (!CHILD_EXPECT(check, ::pipe(start) == 0)) {
            ::chmod(name.constData(), 0700);
            return;
        }
        QList<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(start[1]);
                char c;
                // Retries a read cut short by a signal. End of file returns 0 and ends the loop.
                while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
                }
                INIFILE ini(path);
                bool ok = true;
                for (int k = 0; k < kKeys; ++k)
                    ok = ini.SETINT(QStringLiteral("S"), QStringLiteral("y%1k%2").arg(w).arg(k), w * 100 + k) && ok;
                ::_exit(ok ? 0 : 1);
            }
            CHILD_EXPECT(check, pid > 0);
            if (pid > 0)
                writers << pid;
        }
        ::close(start[0]);
        ::close(start[1]);  // all writers go at once
        for (pid_t pid : writers) {
            int status = 0;
            // Retries a wait cut short by a signal.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            CHILD_EXPECT(check, WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        INIFILE ini(path);
        const auto entries = ini.GETSECTION(QStringLiteral("S"));
        // 6 * 40 = 240 distinct keys must all be there.
        CHILD_EXPECT(check, entries.size() == kWriters * kKeys);
        int kept = 0;
        for (int w = 0; w < kWriters; ++w)
            for (int k = 0; k < kKeys; ++k)
                kept += ini.GETINT(QStringLiteral("S"), QStringLiteral("y%1k%2").arg(w).arg(k)) == w * 100 + k;
        CHILD_EXPECT(check, kept == kWriters * kKeys);
        // Read access is needed again before the folder can be listed.
        CHILD_EXPECT(check, ::chmod(name.constData(), 0700) == 0);
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Only the shared file remains, with no temporary file beside it.
        CHILD_EXPECT(check, QDir(folder).entryList(all) == QStringList{QStringLiteral("ortak.ini")});
    });
}

// A file that may not be written or read keeps its bytes and the setter
// answers FALSE; a link is written through and stays a link. Read-only by its
// mode holds for everyone; the rest is checked as an ordinary user.
TEST(IniFile, ProtectedUnreadableAndLinkedFiles)
{
    const QByteArray old = "[S]\r\na=1\r\n";
    test::SharedTempDir dir;
    ASSERT_TRUE(dir.valid());
    const QString readOnly = dir.file(QStringLiteral("salt.ini"));
    writeAll(readOnly, old);
    // Mode 0444: nobody may write it, root included.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Even setting the value the file already holds is refused.
    for (const char* value : {"2", "1"}) {  // a change, and the value it holds
        EXPECT_FALSE(INIFILE(readOnly).SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QString::fromLatin1(value)))
            << value;
    }
    EXPECT_FALSE(INIFILE(readOnly).DELETESECTION(QStringLiteral("S")));
    EXPECT_FALSE(INIFILE(readOnly).CREATE());
    EXPECT_EQ(readAll(readOnly), old);

    const QString real = dir.file(QStringLiteral("gercek.ini"));
    const QString link = dir.file(QStringLiteral("bag.ini"));
    writeAll(real, old);
    // Mode 0666, so that the ordinary user in the child can also write through the link.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    ASSERT_TRUE(QFile::link(real, link));
    // The write goes through the link. The link stays a link and the target gets the new bytes.
    EXPECT_TRUE(INIFILE(link).SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("2")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), QByteArray("[S]\r\na=2\r\n"));
    // A link to a file not there yet makes that file.
    const QString later = dir.file(QStringLiteral("sonra.ini"));
    // bos.ini is a link to sonra.ini, which does not exist yet.
    ASSERT_TRUE(QFile::link(later, dir.file(QStringLiteral("bos.ini"))));
    // Writing through the dangling link creates the target file.
    EXPECT_TRUE(INIFILE(dir.file(QStringLiteral("bos.ini"))).SETSTRING(QStringLiteral("S"), QStringLiteral("a"),
                                                                      QStringLiteral("3")));
    EXPECT_EQ(readAll(later), QByteArray("[S]\r\na=3\r\n"));

    const QString others = dir.file(QStringLiteral("baskasi.ini"));
    writeAll(others, old);
    // Mode 0644: others may read it but not write it.
    ASSERT_TRUE(QFile::setPermissions(others, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
    const QString unreadable = dir.file(QStringLiteral("okunamaz.ini"));
    // Read before the checks run as an ordinary user.
    const bool root = ::geteuid() == 0;
    test::runUnprivileged([&](test::ChildChecks& check) {
        // Its own file that it may write but not read (0222).
        CHILD_EXPECT(check, test::childWrite(unreadable, old, 0222));
        // A file that cannot be read is not written either, since its other lines would be lost.
        CHILD_EXPECT(check, !INIFILE(unreadable).SETSTRING(QStringLiteral("S"), QStringLiteral("b"),
                                                          QStringLiteral("2")));
        CHILD_EXPECT(check, INIFILE(unreadable).GETSTRING(QStringLiteral("S"), QStringLiteral("a")).isEmpty());
        // Only when the test started as root is baskasi.ini owned by another user than the child.
        if (root) {  // a file of another user, readable, in a folder it may write
            CHILD_EXPECT(check, INIFILE(others).GETSTRING(QStringLiteral("S"), QStringLiteral("a")) == "1");
            // The file is readable and its folder writable, yet the update is refused and the file
            // is not replaced.
            CHILD_EXPECT(check, !INIFILE(others).SETSTRING(QStringLiteral("S"), QStringLiteral("a"),
                                                          QStringLiteral("2")));
        }
        CHILD_EXPECT(check, !INIFILE(readOnly).SETSTRING(QStringLiteral("S"), QStringLiteral("a"),
                                                        QStringLiteral("2")));
        // The child writes through the link to the file with mode 0666.
        CHILD_EXPECT(check, INIFILE(link).SETSTRING(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("4")));
        CHILD_EXPECT(check, QFileInfo(link).isSymLink());
    });
    // Gives the owner read access back so that readAll can check the bytes.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(readAll(unreadable), old);
    EXPECT_EQ(readAll(others), old);
    EXPECT_EQ(readAll(readOnly), old);
    // The child's value 4 came through the link.
    EXPECT_EQ(readAll(real), QByteArray("[S]\r\na=4\r\n"));
}

// A named pipe or a device (a link to a device node of the test's own) at
// the file's name: every call answers at once, as for a file it cannot read,
// and the name keeps what stood there.
TEST(IniFile, PipesAndDevicesAreNotReadAndNotReplaced)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "device");
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("ayar.ini"));
        // The device is a node of the test's own (see devicenode.h); the pipe
        // comes first, so that a machine where no node can be made skips only this.
        bool skip = false;
        // Places a pipe or a link to a device node at the name. When no node can be made, skip is
        // set and why holds the reason.
        const QString why = test::placePipeOrDevice(path, pipe, dir.file(QStringLiteral("aygit")), &skip);
        if (skip)
            GTEST_SKIP() << why.toStdString();
        // An empty reason means the pipe or device was placed.
        ASSERT_EQ(why, QString());
        INIFILE ini(path);
        // Values that are not the answers, so each check shows that its call ran and what it
        // returned.
        QString value = QStringLiteral("?");
        QList<QPair<QString, QString>> section{{QStringLiteral("?"), QString()}};
        bool written = true;
        test::PipeGuard guard({path});
        // Runs the three calls and fails if they do not come back promptly.
        ASSERT_TRUE(test::returnsPromptly(
            [&] {
                value = ini.GETSTRING(QStringLiteral("Genel"), QStringLiteral("a"));
                section = ini.GETSECTION(QStringLiteral("Genel"));
                written = ini.SETSTRING(QStringLiteral("Genel"), QStringLiteral("a"), QStringLiteral("1"));
            },
            "ini"));
        EXPECT_FALSE(guard.hung()) << "a call waited on the pipe";
        EXPECT_EQ(value, QString());
        EXPECT_TRUE(section.isEmpty());
        EXPECT_FALSE(written);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // The pipe is still a pipe, and the device case is still the link it was.
        EXPECT_EQ(st.st_mode & S_IFMT, pipe ? S_IFIFO : S_IFLNK);
    }
}

// The kinds of file the update lock was asked to lock, as the lock call saw
// its descriptor.
QList<mode_t> lockedKinds;
// Records the kind of file behind each locked descriptor, 0 if fstat fails, then takes the real
// lock.
int recordingFlock(int fd, int operation)
{
    struct stat st {};
    lockedKinds << (::fstat(fd, &st) == 0 ? (st.st_mode & S_IFMT) : mode_t(0));
    return ::flock(fd, operation);
}

// The update lock looks at the name before it opens it: a pipe, a device (a
// node of the test's own) or a folder at the name is never opened and
// locked, and every update says it failed; a plain file is locked as before.
TEST(IniFile, TheUpdateLockOpensOnlyAPlainFile)
{
    FlockAnswers answers(&recordingFlock);
    const struct {
        const char* what;
        mode_t kind;
    } kinds[] = {{"pipe", S_IFIFO}, {"folder", S_IFDIR}, {"device", S_IFCHR}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("ayar.ini"));
        const QByteArray name = QFile::encodeName(path);
        switch (k.kind) {
        case S_IFIFO:
            ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
            break;
        case S_IFDIR:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        // The device comes last, so that a skip there leaves the other kinds already tried.
        default:  // the last kind: the others have been tried
            if (const QString why = test::makeDeviceNode(path); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        lockedKinds.clear();
        INIFILE ini(path);
        test::PipeGuard guard({path});
        bool written = true;
        bool deleted = true;
        bool created = true;
        ASSERT_TRUE(test::returnsPromptly(
            [&] {
                written = ini.SETSTRING(QStringLiteral("Genel"), QStringLiteral("a"), QStringLiteral("1"));
                deleted = ini.DELETESECTION(QStringLiteral("Genel"));
                created = ini.CREATE();
            },
            "ini"));
        EXPECT_FALSE(guard.hung());
        EXPECT_FALSE(written);
        EXPECT_FALSE(deleted);
        EXPECT_FALSE(created);
        // No descriptor at all was locked, so the lock never opened the name.
        EXPECT_EQ(lockedKinds, QList<mode_t>()) << "something other than a plain file was locked";
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        // Whatever stood at the name is still there, of the same kind.
        EXPECT_EQ(st.st_mode & S_IFMT, k.kind);
    }
    // A plain file is locked, once per update.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("ayar.ini"));
    lockedKinds.clear();
    EXPECT_TRUE(INIFILE(path).SETSTRING(QStringLiteral("Genel"), QStringLiteral("a"), QStringLiteral("1")));
    // One update took exactly one lock, on a regular file.
    EXPECT_EQ(lockedKinds, QList<mode_t>{S_IFREG});
}

TEST(IniFile, PythonReadsOurValues)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("py.ini"));
    INIFILE ini(path);
    // A non-ASCII value must survive the file's encoding and be read back by Python's
    // configparser.
    ASSERT_TRUE(ini.SETSTRING(QStringLiteral("Genel"), QStringLiteral("ad"), QStringLiteral("Şeker pancarı")));
    ASSERT_TRUE(ini.SETINT(QStringLiteral("Genel"), QStringLiteral("sayi"), -12));
    ASSERT_TRUE(ini.SETLOGIC(QStringLiteral("Diger"), QStringLiteral("acik"), false));
    QProcess py;
    // configparser runs with interpolation off and '=' as the only delimiter. It reads the file as
    // cp1254 and prints the three values as UTF-8.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import configparser,sys\n"
                             "c=configparser.ConfigParser(interpolation=None, delimiters=('=',))\n"
                             "c.read(sys.argv[1], encoding='cp1254')\n"
                             "sys.stdout.buffer.write(('%s|%s|%s' % (c['Genel']['ad'], c['Genel']['sayi'],"
                             " c['Diger']['acik'])).encode('utf-8'))\n"),
              path});
    // Waits up to 30 seconds, scaled for the machine.
    ASSERT_TRUE(py.waitForFinished(zeva::test::scaledMs(30000)));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Booleans are written as FALSE and TRUE, and the integer is written in plain decimal.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()), QStringLiteral("Şeker pancarı|-12|FALSE"));
}

}  // namespace
}  // namespace zeva
