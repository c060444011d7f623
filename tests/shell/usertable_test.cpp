// The user table: creation at start, its index, the server's seek, the login
// check and the rules of the user and password dialog.
#include "support/waits.h"
#include "shell/usertable.h"

#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "platform/ntx.h"
#include "support/fakeport.h"
#include "support/files.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"
#include "usertestutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zeva;
using namespace zeva::test;

namespace {

const QString kTable = QStringLiteral("KULLANICIID.DBF");
const QString kIndex = QStringLiteral("KULLIDX.NTX");

QString usertablePad20(const QString& s) { return s.leftJustified(20, QLatin1Char(' '), true); }

// The table as Debian's python3-dbfread reads it.
QJsonObject readWithDbfread(const QString& path, QString* error)
{
    const QString script = QStringLiteral(
        "import sys, json, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')\n"
        "print(json.dumps({'version': t.header.dbversion,\n"
        "  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],\n"
        "  'records': [[r['KULL_ID'], r['PASSWORD']] for r in t]}))\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!py.waitForFinished(zeva::test::scaledMs(60000)) || py.exitCode() != 0) {
        *error = QString::fromUtf8(py.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

}  // namespace

TEST(UserText, TurkishCapitalsAndFolding)
{
    const struct {
        const char* in;
        const char* upper;
    } cases[] = {
        {"qave", "QAVE"},     {"ali", "ALİ"},       {"ılık", "ILIK"},     {"şeker", "ŞEKER"},
        {"çğöü", "ÇĞÖÜ"},     {"ÇĞİÖŞÜ", "ÇĞİÖŞÜ"}, {"wn83", "WN83"},     {" a b ", " A B "},
        {"ß", "ß"},           {"µ", "µ"},            {"ÿ", "Ÿ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turkishUpper(QString::fromUtf8(c.in)), QString::fromUtf8(c.upper)) << c.in;

    // i, ı, I and İ are one letter when ids and passwords are compared.
    for (const char* same : {"ALI", "ALİ", "ali", "alı", "Alİ"})
        EXPECT_TRUE(sameUserText(QString::fromUtf8(same), QStringLiteral("ALI"))) << same;
    EXPECT_FALSE(sameUserText(QStringLiteral("ALI"), QStringLiteral("ALİ ")));
    EXPECT_FALSE(sameUserText(QString::fromUtf8("ŞU"), QStringLiteral("SU")));
}

TEST(UserTable, FreshFolderGetsTheTableWithTheDefaultUserAndAUniqueIndex)
{
    TempDir dir;
    FakePort port;
    ASSERT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_TRUE(port.log.isEmpty());
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{kUserTableLockFile, kTable, kIndex}));

    const QByteArray table = fileBytes(dir.file(kTable));
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(quint8(table.at(0)), 0x03);

    QString error;
    const QJsonObject read = readWithDbfread(dir.file(kTable), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("version")).toInt(), 3);
    const QJsonArray fields = read.value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).toArray(), (QJsonArray{QStringLiteral("KULL_ID"), QStringLiteral("C"), 20, 0}));
    EXPECT_EQ(fields.at(1).toArray(), (QJsonArray{QStringLiteral("PASSWORD"), QStringLiteral("C"), 20, 0}));
    EXPECT_EQ(read.value(QStringLiteral("records")).toArray(),
              (QJsonArray{QJsonValue(QJsonArray{QStringLiteral("QAVE"), QStringLiteral("WN83")})}));

    const WalkedIndex index = walkIndex(dir.file(kIndex));
    ASSERT_TRUE(index.ok);
    EXPECT_TRUE(index.unique);
    EXPECT_EQ(index.keyExpression, QByteArray("KULL_ID"));
    ASSERT_EQ(index.keys.size(), 1);
    EXPECT_EQ(index.keys.at(0), qMakePair(usertablePad20(QStringLiteral("QAVE")), 1u));

    // A second start changes nothing.
    const QByteArray indexBytes = fileBytes(dir.file(kIndex));
    ASSERT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_EQ(fileBytes(dir.file(kTable)), table);
    EXPECT_EQ(fileBytes(dir.file(kIndex)), indexBytes);
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{kUserTableLockFile, kTable, kIndex}));
}

TEST(UserTable, MissingIndexIsRebuiltFromTheRecordsWithoutTheUniqueFlag)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("ZEKİ"), QStringLiteral("1")},
                            {QStringLiteral("QAVE"), QStringLiteral("WN83")},
                            {QStringLiteral("ALİ"), QStringLiteral("2")},
                            {QStringLiteral("QAVE"), QStringLiteral("X")},
                            {QStringLiteral("ÇAĞRI"), QStringLiteral("3")}});
    const QByteArray table = fileBytes(dir.file(kTable));
    ASSERT_TRUE(QFile::remove(dir.file(kIndex)));

    FakePort port;
    ASSERT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_EQ(fileBytes(dir.file(kTable)), table);
    const WalkedIndex index = walkIndex(dir.file(kIndex));
    ASSERT_TRUE(index.ok);
    EXPECT_FALSE(index.unique);
    // Byte order of Windows-1254: A < Q < Z < Ç; equal keys by record number.
    const QList<QPair<QString, quint32>> expected{
        {usertablePad20(QStringLiteral("ALİ")), 3}, {usertablePad20(QStringLiteral("QAVE")), 2}, {usertablePad20(QStringLiteral("QAVE")), 4},
        {usertablePad20(QStringLiteral("ZEKİ")), 1}, {usertablePad20(QStringLiteral("ÇAĞRI")), 5}};
    EXPECT_EQ(index.keys, expected);
}

TEST(UserTable, NamesAreFoundInAnyLetterCase)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
    ASSERT_TRUE(QFile::rename(dir.file(kTable), dir.file(QStringLiteral("KullaniciId.dbf"))));
    ASSERT_TRUE(QFile::rename(dir.file(kIndex), dir.file(QStringLiteral("kullidx.ntx"))));
    FakePort port;
    ASSERT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_EQ(folderFiles(dir.path()),
              (QStringList{kUserTableLockFile, QStringLiteral("KullaniciId.dbf"), QStringLiteral("kullidx.ntx")}));

    KSERVER server(dir.path());
    ASSERT_TRUE(server.isOpen());
    EXPECT_TRUE(server.SEEK(QStringLiteral("QAVE")));
}

TEST(UserTable, FailuresAtStartAreToldAndChangeNothing)
{
    TempDir dir;
    FakePort port;
    // A folder that does not exist: the reason is told.
    EXPECT_FALSE(KONTPWDBF(port, dir.file(QStringLiteral("missing"))));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes.at(0).text, kUserTableCreateError + QStringLiteral("\r\r") +
                                         dir.file(QStringLiteral("missing/.KULLANICIID.LCK: ")) +
                                         QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(port.boxes.at(0).owned);

    // A table that is no table, without an index: reported, left as it is.
    QFile junk(dir.file(kTable));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
    junk.close();
    port.boxes.clear();
    EXPECT_FALSE(KONTPWDBF(port, dir.path()));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes.at(0).text, kUserTableOpenError);
    EXPECT_EQ(fileBytes(dir.file(kTable)), QByteArray("not a table"));
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{kUserTableLockFile, kTable}));

    // A table without the two fields.
    DbfTable other({{QStringLiteral("ADI"), 'C', 10, 0}});
    ASSERT_TRUE(writeDbfFile(dir.file(kTable), other));
    port.boxes.clear();
    EXPECT_FALSE(KONTPWDBF(port, dir.path()));
    EXPECT_EQ(port.boxes.size(), 1);
    KSERVER server(dir.path());
    EXPECT_FALSE(server.isOpen());
}

TEST(UserTable, SeekMatchesTheWholeIdOnly)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")},
                            {QStringLiteral("QAVEX"), QStringLiteral("P2")},
                            {QStringLiteral("ALİ"), QStringLiteral("P3")},
                            {QStringLiteral("  LEAD"), QStringLiteral("P4")}});
    KSERVER server(dir.path());
    ASSERT_TRUE(server.isOpen());
    EXPECT_TRUE(server.SETORDER(1));
    EXPECT_FALSE(server.SETORDER(2));

    const struct {
        const char* sought;
        int record;  // 0: not found
    } cases[] = {
        {"QAVE", 1}, {"qave", 1}, {"  QAVE  ", 1}, {"QAVEX", 2}, {"Q", 0}, {"QAV", 0}, {"", 0}, {"   ", 0},
        {"ALİ", 3},  {"ALI", 3},  {"ali", 3},      {"alı", 3},   {"AL", 0}, {"LEAD", 0}, {"QAVEXY", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server.SEEK(QString::fromUtf8(c.sought)), c.record > 0) << c.sought;
        EXPECT_EQ(server.RECNO(), c.record) << c.sought;
        EXPECT_EQ(server.atEnd(), c.record == 0) << c.sought;
    }
    server.GOTOP();
    EXPECT_EQ(server.KULL_ID(), usertablePad20(QStringLiteral("  LEAD")));  // first in key order
}

TEST(UserTable, CloseWritesTheTableAndRebuildsTheIndexKeepingItsFlag)
{
    for (bool unique : {true, false}) {
        TempDir dir;
        writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}}, unique);
        KSERVER server(dir.path());
        ASSERT_TRUE(server.isOpen());
        server.APPEND();
        server.KULL_ID(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        server.PASSWORD(QStringLiteral("SIR"));
        bool indexError = true;
        ASSERT_TRUE(server.CLOSE(nullptr, &indexError));
        EXPECT_FALSE(indexError);
        EXPECT_FALSE(server.isOpen());

        const auto users = storedUsers(dir.path());
        ASSERT_EQ(users.size(), 2);
        EXPECT_EQ(users.at(1), qMakePair(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), usertablePad20(QStringLiteral("SIR"))));
        const WalkedIndex index = walkIndex(dir.file(kIndex));
        ASSERT_TRUE(index.ok);
        EXPECT_EQ(index.unique, unique);
        EXPECT_EQ(index.keys, (QList<QPair<QString, quint32>>{{QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 2},
                                                               {usertablePad20(QStringLiteral("QAVE")), 1}}));
    }
}

TEST(UserTable, AFailedWriteKeepsBothFiles)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
    const QByteArray table = fileBytes(dir.file(kTable));
    const QByteArray index = fileBytes(dir.file(kIndex));
    {
        KSERVER server(dir.path());
        server.SEEK(QStringLiteral("QAVE"));
        server.PASSWORD(QStringLiteral("NEW"));
        testhooks::failAtomicWrite(testhooks::WriteFault::Write);
        QString error;
        EXPECT_FALSE(server.CLOSE(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(fileBytes(dir.file(kTable)), table);
    EXPECT_EQ(fileBytes(dir.file(kIndex)), index);

    // Only the index fails: the table is written and the stale index goes, so
    // that the next start rebuilds it.
    {
        KSERVER server(dir.path());
        server.SEEK(QStringLiteral("QAVE"));
        server.PASSWORD(QStringLiteral("NEW"));
        testhooks::failAtomicWrite(testhooks::WriteFault::Rename, 1);
        bool indexError = false;
        EXPECT_TRUE(server.CLOSE(nullptr, &indexError));
        EXPECT_TRUE(indexError);
    }
    testhooks::clearAtomicWriteFault();
    EXPECT_EQ(storedUsers(dir.path()).at(0).second, usertablePad20(QStringLiteral("NEW")));
    EXPECT_EQ(folderFiles(dir.path()), QStringList{kTable});
    FakePort port;
    EXPECT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_TRUE(walkIndex(dir.file(kIndex)).ok);

    // Nothing changed: nothing written.
    const QByteArray now = fileBytes(dir.file(kTable));
    KSERVER reader(dir.path());
    reader.SEEK(QStringLiteral("QAVE"));
    EXPECT_TRUE(reader.CLOSE());
    EXPECT_EQ(fileBytes(dir.file(kTable)), now);
}

TEST(LogonCheck, AttemptsOverTheUserTable)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")},
                            {QStringLiteral("ALİ"), QStringLiteral("  GİZLİ")},
                            {QStringLiteral("BOŞ"), QString()}});
    using O = LogonAttempts::Outcome;
    const struct {
        const char* name;
        const char* password;
        bool ok;
        const char* id;  // LOGONID afterwards
        bool message;    // "Geçersiz giriş teşebbüsü!"
    } cases[] = {
        {"QAVE", "WN83", true, "QAVE", false},
        {"qave", "WN83", true, "QAVE", false},
        {"  QAVE ", " WN83  ", true, "QAVE", false},
        {"QAVE", "wn83", true, "QAVE", false},
        {"QAVE", "WN8", false, "QAVE", true},  // the found id stays, as the login keeps it
        {"Q", "WN83", false, "", true},
        {"QAV", "WN83", false, "", true},
        {"", "WN83", false, "", false},
        {"   ", "", false, "", false},
        {"ali", "GİZLİ", true, "ALİ", false},
        {"ALI", "GIZLI", true, "ALİ", false},
        {"BOŞ", "", true, "BOŞ", false},
        {"NOBODY", "WN83", false, "", true},
    };
    for (const auto& c : cases) {
        FakePort port;
        LogonAttempts a;
        const O outcome = a.attempt(port, dir.path(), QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(outcome, c.ok ? O::LoggedOn : O::TryAgain) << c.name << "/" << c.password;
        EXPECT_EQ(a.LOGONOK, c.ok) << c.name;
        EXPECT_EQ(a.LOGONID, *c.id ? usertablePad20(QString::fromUtf8(c.id)) : QString()) << c.name;
        EXPECT_EQ(port.boxTexts(BOX_ERROR),
                  c.message ? QStringList{QStringLiteral("Geçersiz giriş teşebbüsü!")} : QStringList())
            << c.name;
        EXPECT_EQ(a.NLOGONTRY, c.ok ? 1 : 2) << c.name;
    }
}

TEST(LogonCheck, ThirdFailureEndsWithoutAMessageAndAnUnreadableTableCounts)
{
    TempDir dir;
    writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
    FakePort port;
    LogonAttempts a;
    using O = LogonAttempts::Outcome;
    EXPECT_EQ(a.attempt(port, dir.path(), QStringLiteral("X"), QStringLiteral("Y")), O::TryAgain);
    EXPECT_EQ(a.attempt(port, dir.path(), QString(), QString()), O::TryAgain);
    EXPECT_EQ(a.attempt(port, dir.path(), QStringLiteral("X"), QStringLiteral("Y")), O::Failed);
    EXPECT_EQ(port.boxTexts(BOX_ERROR), QStringList{QStringLiteral("Geçersiz giriş teşebbüsü!")});
    EXPECT_FALSE(a.LOGONOK);
    a.cancel();
    EXPECT_TRUE(a.LOGONID.isEmpty());

    FakePort port2;
    LogonAttempts b;
    EXPECT_EQ(b.attempt(port2, dir.file(QStringLiteral("none")), QStringLiteral("QAVE"), QStringLiteral("WN83")),
              O::TryAgain);
    EXPECT_EQ(port2.boxTexts(BOX_ERROR), QStringList{kUserTableOpenError});
    EXPECT_EQ(b.NLOGONTRY, 2);
    // Once the table is back the next attempt succeeds.
    EXPECT_EQ(b.attempt(port2, dir.path(), QStringLiteral("QAVE"), QStringLiteral("WN83")), O::LoggedOn);
}

namespace {

QString systemText(const QString& path, int code)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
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

int usertableIoErrorFlock(int, int)
{
    errno = EIO;
    return -1;
}

// Sets the lock call, the lock wait and the hook before OK's write for one
// test, and puts them back.
struct LockSetting {
    explicit LockSetting(testhooks::FileLockCall call, int waitMs = -1)
    {
        testhooks::setFileLockCall(call);
        testhooks::setUserTableLockWait(waitMs);
    }
    ~LockSetting()
    {
        testhooks::setFileLockCall(nullptr);
        testhooks::setUserTableLockWait(-1);
        testhooks::setBeforeUserTableWrite({});
    }
};

// What another copy of the program did when it added users.
struct OtherCopy {
    int written = 0;      // users it added
    QStringList told;     // the texts of its message boxes
    bool ended = false;   // it ended normally
};

// Runs `names.size()` additions of a user by QAVE in a second process, on the
// data folder `folder`, each waiting at most `waitMs` for the lock. With
// `wait` false the caller goes on at once and collects the outcome later.
class OtherProcess {
public:
    OtherProcess(const QString& folder, const QStringList& names, int waitMs)
    {
        if (::pipe(fds_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds_[0]);
            testhooks::setBeforeUserTableWrite({});
            testhooks::setUserTableLockWait(waitMs);
            QByteArray out;
            int written = 0;
            for (const QString& name : names) {
                FakePort port;
                PasswordChange change(folder, true);
                if (change.open(port, usertablePad20(QStringLiteral("QAVE"))) &&
                    change.confirm(port, QStringLiteral("WN83"), QStringLiteral("P"), QStringLiteral("P"), name) ==
                        PasswordChange::Result::Done)
                    ++written;
                for (const ShownBox& box : port.boxes)
                    out += box.text.toUtf8().toBase64() + '\n';
            }
            out.prepend(QByteArray::number(written) + '\n');
            for (qsizetype at = 0; at < out.size();) {
                const ssize_t n = ::write(fds_[1], out.constData() + at, size_t(out.size() - at));
                if (n <= 0)
                    break;
                at += n;
            }
            ::_exit(0);
        }
        ::close(fds_[1]);
    }

    OtherCopy collect()
    {
        OtherCopy result;
        if (pid_ <= 0)
            return result;
        QByteArray in;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            in.append(buffer, n);
        }
        ::close(fds_[0]);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        QList<QByteArray> lines = in.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !lines.isEmpty();
        if (!lines.isEmpty())
            result.written = lines.takeFirst().toInt();
        for (const QByteArray& line : lines)
            result.told << QString::fromUtf8(QByteArray::fromBase64(line));
        return result;
    }

    ~OtherProcess() { collect(); }

private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
};

QStringList storedIds(const QString& folder)
{
    QStringList ids;
    for (const auto& u : storedUsers(folder))
        ids << u.first.trimmed();
    ids.sort();
    return ids;
}

// The keys a rebuild from the table gives, walked independently.
QList<QPair<QString, quint32>> indexKeysOf(const QList<QPair<QString, QString>>& users, bool unique)
{
    QList<QPair<QString, quint32>> keys;
    for (int r = 0; r < users.size(); ++r)
        keys << qMakePair(usertablePad20(users.at(r).first), quint32(r + 1));
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        const QByteArray ka = cp1254::encode(a.first);
        const QByteArray kb = cp1254::encode(b.first);
        return ka != kb ? ka < kb : a.second < b.second;
    });
    if (unique) {
        QList<QPair<QString, quint32>> first;
        for (const auto& k : keys)
            if (first.isEmpty() || first.last().first != k.first)
                first << k;
        keys = first;
    }
    return keys;
}

// Two data folders: "A" holds the user table, "B" a symbolic link to it and an
// index of its own.
struct LinkedFolders {
    LinkedFolders()
    {
        QDir().mkpath(a());
        QDir().mkpath(b());
        writeUsers(a(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
        QFile::link(QStringLiteral("../A/") + kTable, b() + QLatin1Char('/') + kTable);
        FakePort port;
        KONTPWDBF(port, b());
    }
    QString a() const { return dir.file(QStringLiteral("A")); }
    QString b() const { return dir.file(QStringLiteral("B")); }
    bool bLinks() const { return QFileInfo(b() + QLatin1Char('/') + kTable).isSymLink(); }
    TempDir dir;
};

}  // namespace

// While one copy's OK has read the table and not yet written it, another copy
// (a second process) cannot write: it is told that the table is in use and
// writes nothing, and adds its user once the first is done. This holds where
// locks act as on NFS, and for two data folders that link one table, whose
// lock lies where the table is.
TEST(UserTableLock, NoOtherCopyWritesBetweenAnOksReadAndItsWrite)
{
    const struct {
        const char* what;
        testhooks::FileLockCall call;
        bool linked;  // the other copy works in the folder that links the table
    } cases[] = {
        {"one folder", nullptr, false},
        {"one folder, locks as on NFS", &nfsFlock, false},
        {"two folders linking one table", nullptr, true},
        {"two folders linking one table, locks as on NFS", &nfsFlock, true},
    };
    for (const auto& c : cases) {
        LinkedFolders folders;
        const LockSetting setting(c.call);
        const QString other = c.linked ? folders.b() : folders.a();
        OtherCopy during;
        testhooks::setBeforeUserTableWrite([&] {
            testhooks::setUserTableLockWait(0);
            during = OtherProcess(other, {QStringLiteral("İKİNCİ")}, 0).collect();
            testhooks::setUserTableLockWait(-1);
        });
        FakePort port;
        PasswordChange change(folders.a(), true);
        ASSERT_TRUE(change.open(port, usertablePad20(QStringLiteral("QAVE")))) << c.what;
        EXPECT_EQ(change.confirm(port, QStringLiteral("WN83"), QStringLiteral("P"), QStringLiteral("P"),
                                 QStringLiteral("birinci")),
                  PasswordChange::Result::Done)
            << c.what;
        testhooks::setBeforeUserTableWrite({});
        EXPECT_TRUE(port.boxes.isEmpty()) << c.what;
        EXPECT_TRUE(during.ended) << c.what;
        EXPECT_EQ(during.written, 0) << c.what;
        EXPECT_EQ(during.told, QStringList{kUserTableBusy}) << c.what;
        EXPECT_EQ(storedIds(folders.a()), (QStringList{QStringLiteral("BİRİNCİ"), QStringLiteral("QAVE")}))
            << c.what;

        const OtherCopy after = OtherProcess(other, {QStringLiteral("İKİNCİ")}, 0).collect();
        EXPECT_EQ(after.written, 1) << c.what;
        EXPECT_TRUE(after.told.isEmpty()) << c.what;
        EXPECT_EQ(storedIds(folders.a()),
                  (QStringList{QStringLiteral("BİRİNCİ"), QStringLiteral("QAVE"), QStringLiteral("İKİNCİ")}))
            << c.what;
        EXPECT_TRUE(folders.bLinks()) << c.what;
    }
}

// Two copies adding users at once, each in its own data folder, the one
// linking the other's table, and two copies on one folder whose locks act as
// on NFS: every user either added is kept. The next start of each folder
// leaves its index agreeing with the table.
TEST(UserTableLock, TwoCopiesAddingAtOnceKeepEveryUser)
{
    const struct {
        const char* what;
        testhooks::FileLockCall call;
        bool linked;
    } cases[] = {
        {"two folders linking one table", nullptr, true},
        {"one folder, locks as on NFS", &nfsFlock, false},
    };
    constexpr int kEach = 8;
    for (const auto& c : cases) {
        LinkedFolders folders;
        const LockSetting setting(c.call, 60000);
        QStringList first;
        QStringList second;
        for (int i = 0; i < kEach; ++i) {
            first << QStringLiteral("A%1").arg(i);
            second << QStringLiteral("B%1").arg(i);
        }
        OtherProcess one(folders.a(), first, 60000);
        OtherProcess two(c.linked ? folders.b() : folders.a(), second, 60000);
        const OtherCopy a = one.collect();
        const OtherCopy b = two.collect();
        EXPECT_EQ(a.written, kEach) << c.what << ": " << a.told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(b.written, kEach) << c.what << ": " << b.told.join(QLatin1Char('|')).toStdString();
        QStringList expected = first + second + QStringList{QStringLiteral("QAVE")};
        expected.sort();
        EXPECT_EQ(storedIds(folders.a()), expected) << c.what;
        EXPECT_TRUE(folders.bLinks()) << c.what;

        for (const QString& folder : {folders.a(), folders.b()}) {
            FakePort port;
            EXPECT_TRUE(KONTPWDBF(port, folder)) << c.what;
            const WalkedIndex index = walkIndex(userIndexPath(folder));
            ASSERT_TRUE(index.ok) << c.what;
            EXPECT_EQ(index.keys, indexKeysOf(storedUsers(folder), index.unique)) << c.what;
        }
    }
}

// A copy ended between writing the table and writing its index: the table
// holds the new user, the index is the old one. The next start rebuilds an
// index that does not hold exactly the table's keys (keeping its unique
// flag) and leaves one that does as it is.
TEST(UserTable, StartRebuildsAnIndexThatDoesNotMatchTheTable)
{
    const QList<QPair<QString, QString>> before{{QStringLiteral("QAVE"), QStringLiteral("WN83")},
                                                {QStringLiteral("ALİ"), QStringLiteral("P")}};
    const QList<QPair<QString, QString>> now = before + QList<QPair<QString, QString>>{
                                                            {QStringLiteral("YENİ"), QStringLiteral("Y")},
                                                            {QStringLiteral("ALİ"), QStringLiteral("Q")}};
    const struct {
        const char* what;
        std::function<void(const QString&)> index;  // leaves the index of the case
        bool rebuilt;
        bool unique;  // the flag afterwards
    } cases[] = {
        {"the old index", [&](const QString& f) { writeUsers(f, before); }, true, true},
        {"the old index, not unique", [&](const QString& f) { writeUsers(f, before, false); }, true, false},
        {"the same keys on other records",
         [&](const QString& f) {
             writeUsers(f, {now.at(2), now.at(1), now.at(0), now.at(3)}, false);
         },
         true, false},
        {"an index on another field",
         [&](const QString& f) {
             writeNtxFile(userIndexPath(f), "PASSWORD", 20, {NtxKey{"WN83", 1}, NtxKey{"P", 2}}, false, "KULLIDX");
         },
         true, false},
        {"no index at all", [&](const QString& f) { writeAll(userIndexPath(f), QByteArray(2048, 'x')); }, true, false},
        {"the index of the table", [&](const QString& f) { writeUsers(f, now); }, false, true},
        {"the index of the table, not unique", [&](const QString& f) { writeUsers(f, now, false); }, false, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("new"))));
        writeUsers(dir.file(QStringLiteral("new")), now);
        c.index(dir.path());
        QFile::remove(dir.file(kTable));
        ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("new/") + kTable), dir.file(kTable)));
        const QByteArray table = fileBytes(dir.file(kTable));
        const QByteArray index = fileBytes(dir.file(kIndex));

        FakePort port;
        EXPECT_TRUE(KONTPWDBF(port, dir.path())) << c.what;
        EXPECT_TRUE(port.log.isEmpty()) << c.what;
        EXPECT_EQ(fileBytes(dir.file(kTable)), table) << c.what;
        const WalkedIndex walked = walkIndex(dir.file(kIndex));
        ASSERT_TRUE(walked.ok) << c.what;
        EXPECT_EQ(walked.keyExpression, QByteArray("KULL_ID")) << c.what;
        EXPECT_EQ(walked.unique, c.unique) << c.what;
        EXPECT_EQ(walked.keys, indexKeysOf(now, c.unique)) << c.what;
        EXPECT_EQ(fileBytes(dir.file(kIndex)) != index, c.rebuilt) << c.what;

        // The new user logs on.
        LogonAttempts logon;
        EXPECT_EQ(logon.attempt(port, dir.path(), QStringLiteral("yeni"), QStringLiteral("Y")),
                  LogonAttempts::Outcome::LoggedOn)
            << c.what;
    }

    // A pipe at the index's name is never read (the start does not wait on
    // it) and is left as it is.
    TempDir dir;
    writeUsers(dir.path(), now);
    ASSERT_TRUE(QFile::remove(dir.file(kIndex)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(kIndex)).constData(), 0644), 0);
    FakePort port;
    EXPECT_TRUE(KONTPWDBF(port, dir.path()));
    EXPECT_TRUE(port.log.isEmpty());
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(dir.file(kIndex)).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The start removes the temporary files that the writes of the table and its
// index leave when a copy ends in the middle (beside the file written, which
// for a linked table is where the table really is), and nothing else: a name
// counts only when it is exactly the writer's pattern, letter case included,
// so a user's own copies beside the table stay.
TEST(UserTable, StartRemovesTheLeftoversOfAnEndedWriteAndNothingElse)
{
    LinkedFolders folders;
    // Made as the writer makes its temporary files.
    auto leftover = [](const QString& file) {
        QTemporaryFile temp(atomicTemporaryTemplate(QFileInfo(file).absolutePath(), QFileInfo(file).fileName()));
        temp.setAutoRemove(false);
        temp.open();
        temp.write("half");
        return temp.fileName();
    };
    const QStringList removed{leftover(folders.a() + QLatin1Char('/') + kTable),
                              leftover(folders.a() + QLatin1Char('/') + kIndex),
                              leftover(folders.b() + QLatin1Char('/') + kIndex),
                              folders.b() + QStringLiteral("/.KULLIDX.NTX.zeva-qWe7ty")};
    writeAll(removed.last(), "half");
    const QString outside = folders.dir.file(QStringLiteral("outside"));
    writeAll(outside, "keep");
    QStringList kept;
    for (const char* name : {"KULLIDX.NTX.zeva-aBcDeF", ".KULLIDX.NTX.zeva-aBcDe", ".KULLIDX.NTX.zeva-aBcDeFg",
                             ".MATNRC.DBF.zeva-aBcDeF", ".KULLIDX.NTX.zeva-aB-DeF", ".KULLIDX.NTXzeva-aBcDeF",
                             "x.KULLIDX.NTX.zeva-aBcDeF", ".kullidx.ntx.zeva-qWeRty", ".KULLIDX.NTX.ZEVA-qWeRty",
                             ".KULLIDX.NTX.yedek1", ".kullidx.ntx.BACKUP", ".KULLIDX.NTX.qWeRty",
                             ".KULLANICIID.DBF.zeva-aBcDeF"}) {  // the last: B's table is written in A
        kept << folders.b() + QLatin1Char('/') + QLatin1String(name);
        writeAll(kept.last(), "keep");
    }
    for (const char* name : {".KULLANICIID.DBF.yedek1", ".kullaniciid.dbf.BACKUP", ".kullaniciid.dbf.zeva-aBcDeF"}) {
        kept << folders.a() + QLatin1Char('/') + QLatin1String(name);
        writeAll(kept.last(), "keep");
    }
    kept << folders.b() + QStringLiteral("/.KULLIDX.NTX.zeva-folder");
    ASSERT_TRUE(QDir().mkdir(kept.last()));
    kept << folders.b() + QStringLiteral("/.KULLIDX.NTX.zeva-linkAB");
    ASSERT_TRUE(QFile::link(outside, kept.last()));
    const QByteArray table = fileBytes(folders.a() + QLatin1Char('/') + kTable);

    FakePort port;
    EXPECT_TRUE(KONTPWDBF(port, folders.a()));
    EXPECT_TRUE(KONTPWDBF(port, folders.b()));
    EXPECT_TRUE(port.log.isEmpty());
    for (const QString& path : removed)
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo(path).exists()) << path.toStdString();
    EXPECT_EQ(fileBytes(outside), QByteArray("keep"));
    EXPECT_EQ(fileBytes(folders.a() + QLatin1Char('/') + kTable), table);
    EXPECT_TRUE(folders.bLinks());
}

// The start writes the table and its index only under the lock: while
// another copy holds it, or when the lock fails, nothing is written, a
// missing file is told with the reason, and the mends wait for a start that
// holds the lock.
TEST(UserTable, StartWritesOnlyUnderTheLock)
{
    const struct {
        const char* what;
        bool heldElsewhere;  // else every lock call fails with EIO
    } cases[] = {{"held by another copy", true}, {"an input/output error", false}};
    for (const auto& c : cases) {
        TempDir dir;
        const QString lockPath = userTableLockPath(dir.path());
        auto refusal = [&](const QString& head) {
            return c.heldElsewhere ? kUserTableBusy : head + QStringLiteral("\r\r") + systemText(lockPath, EIO);
        };
        {
            const LockSetting setting(c.heldElsewhere ? nullptr : &usertableIoErrorFlock, 0);
            std::unique_ptr<FileLock> other;
            if (c.heldElsewhere) {
                other = std::make_unique<FileLock>(lockPath, 0, FileLock::Kind::LockFile);
                ASSERT_EQ(other->state(), FileLock::State::Held) << c.what;
            }
            FakePort port;
            EXPECT_FALSE(KONTPWDBF(port, dir.path())) << c.what;
            EXPECT_EQ(port.boxTexts(BOX_ERROR) + port.boxTexts(BOX_WARNING) + port.boxTexts(BOX_INFO),
                      QStringList{refusal(kUserTableCreateError)})
                << c.what << port.log.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(QFileInfo::exists(dir.file(kTable))) << c.what;

            writeUsers(dir.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
            ASSERT_TRUE(QFile::remove(dir.file(kIndex)));
            port.boxes.clear();
            EXPECT_FALSE(KONTPWDBF(port, dir.path())) << c.what;
            ASSERT_EQ(port.boxes.size(), 1) << c.what;
            EXPECT_EQ(port.boxes.at(0).text, refusal(kUserIndexWriteError)) << c.what;
            EXPECT_FALSE(QFileInfo::exists(dir.file(kIndex))) << c.what;

            // A stale index and a leftover stay; both files there: nothing told.
            ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("old"))));
            writeUsers(dir.file(QStringLiteral("old")), {{QStringLiteral("X"), QStringLiteral("Y")}});
            ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("old/") + kIndex), dir.file(kIndex)));
            writeAll(dir.file(QStringLiteral(".KULLIDX.NTX.zeva-aBcDeF")), "half");
            port.boxes.clear();
            EXPECT_TRUE(KONTPWDBF(port, dir.path())) << c.what;
            EXPECT_TRUE(port.boxes.isEmpty()) << c.what;
            EXPECT_EQ(walkIndex(dir.file(kIndex)).keys.size(), 1) << c.what;
            EXPECT_EQ(walkIndex(dir.file(kIndex)).keys.at(0).first, usertablePad20(QStringLiteral("X"))) << c.what;
            EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral(".KULLIDX.NTX.zeva-aBcDeF")))) << c.what;
        }
        // The lock is free again: the next start mends both.
        FakePort port;
        EXPECT_TRUE(KONTPWDBF(port, dir.path())) << c.what;
        EXPECT_TRUE(port.log.isEmpty()) << c.what;
        EXPECT_EQ(walkIndex(dir.file(kIndex)).keys, indexKeysOf(storedUsers(dir.path()), true)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral(".KULLIDX.NTX.zeva-aBcDeF")))) << c.what;
    }
}

// An ordinary user on a data folder that user may not write: the start finds
// both files and says nothing; OK still refuses a wrong password as always,
// and with the right one writes nothing and tells why the table could not be
// locked.
TEST(UserTableLock, AFolderTheUserMayNotWrite)
{
    SharedTempDir shared;
    ASSERT_TRUE(shared.valid());
    const QString folder = shared.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkdir(folder));
    writeUsers(folder, {{QStringLiteral("QAVE"), QStringLiteral("WN83")}});
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QByteArray table = fileBytes(userTablePath(folder));
    const QByteArray index = fileBytes(userIndexPath(folder));
    runUnprivileged([&](ChildChecks& check) {
        FakePort port;
        CHILD_EXPECT(check, KONTPWDBF(port, folder));
        CHILD_EXPECT(check, port.log.isEmpty());

        PasswordChange change(folder, true);
        CHILD_EXPECT(check, change.open(port, usertablePad20(QStringLiteral("QAVE"))));
        CHILD_EXPECT(check, change.confirm(port, QStringLiteral("XX"), QStringLiteral("P"), QStringLiteral("P"),
                                           QStringLiteral("yeni")) == PasswordChange::Result::Refused);
        CHILD_EXPECT(check,
                     port.boxTexts(BOX_ERROR) == QStringList{QStringLiteral("Mevcut parola girişi geçersiz!")});
        port.boxes.clear();
        CHILD_EXPECT(check, change.confirm(port, QStringLiteral("WN83"), QStringLiteral("P"), QStringLiteral("P"),
                                           QStringLiteral("yeni")) == PasswordChange::Result::WriteFailed);
        CHILD_EXPECT(check, port.boxTexts(BOX_ERROR) ==
                                QStringList{kUserTableLockError + QStringLiteral("\r\r") +
                                            systemText(userTableLockPath(folder), EACCES)});
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(fileBytes(userTablePath(folder)), table);
    EXPECT_EQ(fileBytes(userIndexPath(folder)), index);
    EXPECT_EQ(folderFiles(folder), (QStringList{kTable, kIndex}));
}
