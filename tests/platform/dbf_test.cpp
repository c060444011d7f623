/*
 * Tests for the DBF table code and the file helpers around it. A DbfTable is built in memory,
 * turned into a file image with toBytes and parsed back with fromBytes; readDbfFile and
 * writeDbfFile carry it to disk. The tests check the header and record bytes, refused and
 * tolerated malformed images, case-insensitive name lookup with the Turkish rules, and the atomic
 * write under injected faults. withColumnChanged is checked on an image built by hand, and
 * independent Python DBF libraries are run through QProcess to confirm the files agree in both
 * directions.
 */
#include "support/waits.h"
#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "platform/dbf.h"
#include "platform/dbserver.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

using namespace zeva;

namespace {

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// The cast to unsigned char makes bytes 0x80–0xFF read as 128–255 rather than negative. The 0xFC
// and 0xCA checks and the little-endian sums of two bytes depend on this.
int byteAt(const QByteArray& b, int at) { return static_cast<unsigned char>(b.at(at)); }

// Several tests rely on this shape. The field widths 15, 1020, 8, 8 and 1 give a record of 1 + 15
// + 1020 + 8 + 8 + 1 = 1053 bytes. There are three records: the second is deleted and the third
// holds a number too wide for its field.
DbfTable sampleTable()
{
    // UZUN is wider than one byte can count, so its 1020 is split over the descriptor's length and
    // decimals bytes, giving FC 03 in the layout test.
    DbfTable t({{QStringLiteral("ADI"), 'C', 15, 0},
                {QStringLiteral("UZUN"), 'C', 1020, 0},
                {QStringLiteral("TUTAR"), 'N', 8, 2},
                {QStringLiteral("TARIH"), 'D', 8, 0},
                {QStringLiteral("VAR"), 'L', 1, 0}});
    const int a = t.appendRecord();
    t.setValue(a, QStringLiteral("ADI"), QStringLiteral("Şeker pancarı"));
    // The field is named in lower case here, yet the layout test finds the text in UZUN's bytes,
    // so lookup by name ignores letter case.
    t.setValue(a, QStringLiteral("uzun"), QStringLiteral("1.2,,3.4,"));
    // The number is right-aligned in 8 characters with 2 decimals, giving "   12.50", which the
    // round trip keeps with its leading blanks.
    t.setValue(a, QStringLiteral("TUTAR"), DbfTable::numberText(12.5, 8, 2));
    t.setValue(a, QStringLiteral("TARIH"), DbfTable::dateText(QDate(2024, 3, 1)));
    t.setValue(a, QStringLiteral("VAR"), DbfTable::logicalText(true));
    const int b = t.appendRecord();
    t.setValue(b, 0, QStringLiteral("Silinen"));
    t.setDeleted(b, true);
    const int c = t.appendRecord();
    t.setValue(c, 0, QStringLiteral("  ARPA"));
    // Nine digits cannot fit a width of 8, so the cell is stored as eight asterisks rather than
    // cut short.
    t.setValue(c, 2, QStringLiteral("123456789"));  // does not fit: asterisks
    return t;
}

}  // namespace

TEST(Dbf, LayoutOfTheFileImage)
{
    DbfTable t = sampleTable();
    t.setLastUpdate(QDate(2024, 5, 17));
    const QByteArray b = t.toBytes();
    // The header is 32 bytes of file header, 32 per field descriptor, and a 0x0D terminator: 32 +
    // 160 + 1 = 193.
    const int headerLen = 32 + 5 * 32 + 1;
    const int recordLen = 1 + 15 + 1020 + 8 + 8 + 1;
    EXPECT_EQ(byteAt(b, 0), 0x03);
    // The year byte counts years from 1900: 2024 − 1900 = 124.
    EXPECT_EQ(byteAt(b, 1), 124);  // 2024
    EXPECT_EQ(byteAt(b, 2), 5);
    EXPECT_EQ(byteAt(b, 3), 17);
    EXPECT_EQ(byteAt(b, 4), 3);  // records, deleted one included
    // Lengths are little-endian 16-bit values. 193 is stored as C1 00 at bytes 8 and 9.
    EXPECT_EQ(byteAt(b, 8) | (byteAt(b, 9) << 8), headerLen);
    EXPECT_EQ(byteAt(b, 10) | (byteAt(b, 11) << 8), recordLen);
    // Byte 29 holds the code-page mark that toBytes writes. The next test shows the reader does
    // not depend on it.
    EXPECT_EQ(byteAt(b, 29), 0xCA);
    // Second descriptor: the 1020-wide character field, FC 03.
    EXPECT_EQ(b.mid(64, 11), QByteArray("UZUN\0\0\0\0\0\0\0", 11));
    // Descriptor i starts at 32 × (i + 1), so UZUN's descriptor is at 64. Its name takes 11 bytes
    // padded with NULs, and the type byte follows at 11.
    EXPECT_EQ(b.at(64 + 11), 'C');
    // 1020 = 0x03FC: the low byte 0xFC goes at offset 16 and the high byte 0x03 at offset 17.
    EXPECT_EQ(byteAt(b, 64 + 16), 0xFC);
    EXPECT_EQ(byteAt(b, 64 + 17), 0x03);
    // Numeric field: width and decimals as they are.
    EXPECT_EQ(byteAt(b, 96 + 16), 8);
    EXPECT_EQ(byteAt(b, 96 + 17), 2);
    EXPECT_EQ(b.at(headerLen - 1), '\x0D');
    // The image is the header, three records (the deleted one included) and a single 0x1A
    // end-of-file byte.
    ASSERT_EQ(b.size(), headerLen + 3 * recordLen + 1);
    EXPECT_EQ(b.back(), '\x1A');

    const QByteArray first = b.mid(headerLen, recordLen);
    // Each record opens with its deletion flag: a blank when live, '*' when deleted.
    EXPECT_EQ(first.at(0), ' ');
    // Ş and ı become 0xDE and 0xFD in Windows-1254. The 13 letters are padded with two blanks to
    // fill 15.
    EXPECT_EQ(first.mid(1, 15), QByteArray("\xDE" "eker pancar\xFD" "  "));  // Windows-1254
    EXPECT_EQ(first.mid(1 + 15, 9), QByteArray("1.2,,3.4,"));
    // These 17 bytes span TUTAR (8), TARIH as YYYYMMDD (8) and VAR as 'T' (1).
    EXPECT_EQ(first.mid(1 + 15 + 1020, 17), QByteArray("   12.5020240301T"));
    EXPECT_EQ(b.at(headerLen + recordLen), '*');
    // This skips to the third record, then past its flag and the first two fields, to the
    // overflowing TUTAR cell.
    EXPECT_EQ(b.mid(headerLen + 2 * recordLen + 1 + 15 + 1020, 8), QByteArray("********"));
}

TEST(Dbf, RoundTripKeepsCellsExactly)
{
    const DbfTable t = sampleTable();
    DbfTable back;
    QString error;
    // fromBytes reports failure through its return value and fills the error text, which is shown
    // if the assertion fails.
    ASSERT_TRUE(DbfTable::fromBytes(t.toBytes(), &back, &error)) << error.toStdString();
    ASSERT_EQ(back.fieldCount(), 5);
    EXPECT_EQ(back.fields().at(1).length, 1020);
    EXPECT_EQ(back.fields().at(2).decimals, 2);
    EXPECT_EQ(back.recordCount(), 3);
    // Deleted records keep their index and are only left out of liveRecords.
    EXPECT_EQ(back.liveRecords(), (QList<int>{0, 2}));
    EXPECT_TRUE(back.isDeleted(1));
    // Cells come back padded to the field width, not trimmed.
    EXPECT_EQ(back.value(0, 0), QStringLiteral("Şeker pancarı  "));
    EXPECT_EQ(back.value(0, 1), QStringLiteral("1.2,,3.4,").leftJustified(1020));
    EXPECT_EQ(back.value(0, 2), QStringLiteral("   12.50"));  // leading blanks kept
    EXPECT_EQ(DbfTable::dateValue(back.value(0, 3)), QDate(2024, 3, 1));
    EXPECT_TRUE(DbfTable::logicalValue(back.value(0, 4)));
    EXPECT_EQ(back.value(2, 0), QStringLiteral("  ARPA         "));
    // A table read and written again is the same file.
    back.setLastUpdate(QDate(2024, 5, 17));
    DbfTable again = t;
    again.setLastUpdate(QDate(2024, 5, 17));
    EXPECT_EQ(back.toBytes(), again.toBytes());
}

TEST(Dbf, CodePageMarkDoesNotChangeTheText)
{
    QByteArray b = sampleTable().toBytes();
    // Both mark values decode the same text, so the reader takes the text as Windows-1254 whatever
    // byte 29 holds.
    for (char mark : {'\x00', '\x57'}) {
        b[29] = mark;
        DbfTable t;
        ASSERT_TRUE(DbfTable::fromBytes(b, &t));
        EXPECT_EQ(t.value(0, 0), QStringLiteral("Şeker pancarı  "));
    }
}

TEST(Dbf, FieldNamesAreWindows1254AndReadBackAsWritten)
{
    DbfTable t({{QStringLiteral("çığ"), 'C', 3, 0}, {QStringLiteral("ABCDEFGHI JK"), 'C', 1, 0}});
    t.setLastUpdate(QDate(2024, 5, 17));
    const QByteArray b = t.toBytes();
    EXPECT_EQ(b.mid(32, 11), QByteArray("\xC7I\xD0\0\0\0\0\0\0\0\0", 11));
    // Cut to ten characters, the blank left at the end is not part of the name.
    EXPECT_EQ(b.mid(64, 11), QByteArray("ABCDEFGHI\0\0", 11));
    DbfTable back;
    ASSERT_TRUE(DbfTable::fromBytes(b, &back));
    EXPECT_EQ(back.fields().at(0).name, QStringLiteral("ÇIĞ"));
    EXPECT_EQ(back.fields().at(1).name, QStringLiteral("ABCDEFGHI"));
    back.setLastUpdate(QDate(2024, 5, 17));
    // Reading and writing again reproduces the image byte for byte, names included.
    EXPECT_EQ(back.toBytes(), b);
}

// A header that does not describe the bytes after it is refused, whichever
// part of it lies; only the end-of-file byte may be missing.
TEST(Dbf, MalformedImagesAreRefused)
{
    const QByteArray good = sampleTable().toBytes();
    const int headerLen = 32 + 5 * 32 + 1;
    const int recordLen = 1 + 15 + 1020 + 8 + 8 + 1;
    // Each case copies the good image and overwrites only the listed bytes, so exactly one header
    // claim is false.
    auto patched = [&](std::initializer_list<std::pair<int, char>> bytes) {
        QByteArray b = good;
        for (auto [at, value] : bytes)
            b[at] = value;
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case refused[] = {
        {"zero-length file", QByteArray()},
        {"shorter than a header", QByteArray(20, '\x03')},
        {"cut inside the descriptors", good.left(100)},
        {"cut inside the second record", good.left(headerLen + recordLen + 10)},
        {"cut after the first record", good.left(headerLen + recordLen)},
        {"no terminator", patched({{headerLen - 1, 'X'}})},
        {"header length beyond the file", patched({{8, '\xFF'}, {9, '\xFF'}})},
        {"record length shorter than the fields", patched({{10, 5}, {11, 0}})},
        {"record length longer than the fields", patched({{10, static_cast<char>((recordLen + 1) & 0xFF)}})},
        {"field wider than stated", patched({{32 + 16, 16}})},
        {"field of width 0", patched({{32 + 16, 0}})},
        {"more records stated than there are", patched({{4, '\x7F'}})},
        {"plain text", QByteArray("plain text, not a table at all..")},
    };
    for (const Case& c : refused) {
        DbfTable t;
        QString error;
        EXPECT_FALSE(DbfTable::fromBytes(c.bytes, &t, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }

    DbfTable t;
    // Only the trailing 0x1A may be absent: the three counted records are still all there.
    ASSERT_TRUE(DbfTable::fromBytes(good.left(good.size() - 1), &t));  // no end-of-file byte
    EXPECT_EQ(t.recordCount(), 3);
}

// Bytes after the records the header counts are not part of the table: a
// count that lags behind the records, a partial record at the end or stray
// bytes after the end-of-file mark. The counted records are read, and the
// table writes back clean.
TEST(Dbf, BytesBeyondTheCountedRecordsAreIgnored)
{
    DbfTable sample = sampleTable();
    sample.setLastUpdate(QDate(2024, 3, 7));
    const QByteArray good = sample.toBytes();
    const int headerLen = 32 + 5 * 32 + 1;
    const int recordLen = 1 + 15 + 1020 + 8 + 8 + 1;
    QByteArray lagging = good;
    // The count says 2 while three records follow, so only the first two are read.
    lagging[4] = 2;
    const QByteArray body = good.left(good.size() - 1);  // without the end-of-file byte
    struct Case {
        const char* what;
        QByteArray bytes;
        int records;
    };
    const Case cases[] = {
        {"count lags one record behind", lagging, 2},
        {"partial record after the last one", body + good.mid(headerLen, recordLen / 2), 3},
        {"one whole record after the counted ones", body + good.mid(headerLen, recordLen) + '\x1A', 3},
        {"37 stray bytes after the end-of-file byte", good + QByteArray(37, 'x'), 3},
        {"stray bytes without an end-of-file byte", body + QByteArray("\r\n\0\0", 4), 3},
    };
    for (const Case& c : cases) {
        DbfTable t;
        QString error;
        ASSERT_TRUE(DbfTable::fromBytes(c.bytes, &t, &error)) << c.what << ": " << error.toStdString();
        ASSERT_EQ(t.recordCount(), c.records) << c.what;
        ASSERT_EQ(t.fieldCount(), 5) << c.what;
        for (int r = 0; r < c.records; ++r) {
            EXPECT_EQ(t.isDeleted(r), sample.isDeleted(r)) << c.what;
            for (int f = 0; f < 5; ++f)
                EXPECT_EQ(t.value(r, f), sample.value(r, f)) << c.what << " record " << r << " field " << f;
        }
        // Written back: the header counts what follows, one end-of-file byte.
        QByteArray want = good.left(headerLen + c.records * recordLen) + '\x1A';
        want[4] = static_cast<char>(c.records);
        EXPECT_TRUE(t.toBytes() == want) << c.what;
    }
}

TEST(Dbf, FileNamesAndLetterCase)
{
    test::TempDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Data")));
    const DbfTable t = sampleTable();
    // The name is kept as given.
    ASSERT_TRUE(writeDbfFile(tmp.file(QStringLiteral("Data/X.ZVF")), t));
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("Data/X.ZVF"))));

    // Another spelling finds the file and rewrites it in place, never beside it.
    const QString other = tmp.file(QStringLiteral("data/x.zvf"));
    EXPECT_EQ(findExistingPath(other), tmp.file(QStringLiteral("Data/X.ZVF")));
    DbfTable read;
    ASSERT_TRUE(readDbfFile(other, &read));
    EXPECT_EQ(read.recordCount(), 3);
    read.appendRecord();
    // The write through the other spelling must update X.ZVF itself. The listings that follow show
    // no second file, no temporary file and no "data" folder.
    ASSERT_TRUE(writeDbfFile(other, read));
    EXPECT_EQ(QDir(tmp.file(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("X.ZVF")});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Data")});
    ASSERT_TRUE(readDbfFile(tmp.file(QStringLiteral("Data/X.ZVF")), &read));
    EXPECT_EQ(read.recordCount(), 4);

    EXPECT_TRUE(findExistingPath(tmp.file(QStringLiteral("Data/Y.ZVF"))).isEmpty());
    // For a file not there yet, the existing folder's spelling is used and the file name keeps the
    // case it was given.
    EXPECT_EQ(pathForWriting(tmp.file(QStringLiteral("data/Y.ZVF"))), tmp.file(QStringLiteral("Data/Y.ZVF")));
    QString error;
    EXPECT_FALSE(readDbfFile(tmp.file(QStringLiteral("Data/Y.ZVF")), &read, &error));
}

// Letter case aside as Unicode folds it and by the Turkish rules: "i" finds
// "İ" and "ı" finds "I" as "i" finds "I"; a name that differs otherwise
// finds nothing.
TEST(Dbf, ExistingNamesFollowTheTurkishCaseRules)
{
    test::TempDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("İÇ")));
    for (const char* name : {"İÇ/PİLİÇ.ZVF", "İÇ/PILIC.ZVF", "İÇ/ıslak.zvf"})
        ASSERT_TRUE(writeDbfFile(tmp.file(QString::fromUtf8(name)), sampleTable()));
    const struct {
        const char* given;
        const char* found;  // "" for none
    } cases[] = {
        {"iç/piliç.zvf", "İÇ/PİLİÇ.ZVF"},  {"İÇ/PİLİÇ.ZVF", "İÇ/PİLİÇ.ZVF"}, {"iç/pilic.zvf", "İÇ/PILIC.ZVF"},
        {"İÇ/ISLAK.ZVF", "İÇ/ıslak.zvf"}, {"iç/pılıç.zvf", ""}, {"iç/pilis.zvf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const QString want = *c.found ? tmp.file(QString::fromUtf8(c.found)) : QString();
        EXPECT_EQ(findExistingPath(tmp.file(QString::fromUtf8(c.given))), want);
    }
}

TEST(Dbf, FailedWriteLeavesTheOldFileWhole)
{
    test::TempDir tmp;
    const QString path = tmp.file(QStringLiteral("T.DBF"));
    ASSERT_TRUE(writeDbfFile(path, sampleTable()));
    const QByteArray before = readBytes(path);
    DbfTable changed = sampleTable();
    changed.appendRecord();

    // A fault in writing the temporary file and one at the rename must each leave the old bytes
    // and no stray file in the folder.
    for (auto stage : {testhooks::WriteFault::Write, testhooks::WriteFault::Rename}) {
        testhooks::failAtomicWrite(stage);
        QString error;
        EXPECT_FALSE(writeDbfFile(path, changed, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("T.DBF")});
    }
    // The fault strikes once; `skip` lets earlier writes through.
    testhooks::failAtomicWrite(testhooks::WriteFault::Write, 1);
    EXPECT_TRUE(writeFileAtomically(tmp.file(QStringLiteral("a")), "1"));
    EXPECT_FALSE(writeFileAtomically(tmp.file(QStringLiteral("b")), "2"));
    EXPECT_FALSE(testhooks::atomicWriteFaultPending());
    EXPECT_TRUE(writeFileAtomically(tmp.file(QStringLiteral("b")), "2"));

    // A folder standing at the target's name is not replaced.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("D.DBF")));
    // writeDbfFile must fail rather than put a file in the folder's place.
    EXPECT_FALSE(writeDbfFile(tmp.file(QStringLiteral("D.DBF")), changed));
}

// The header's lengths are 16 bits: 2046 fields fill it, and a record is at
// most 65535 bytes. A table beyond either is refused before anything is
// written (no reader could open it); one at the limits is written, and read
// back here and by an independent reader (python3-dbfread).
TEST(Dbf, NoTableItsHeaderCannotDescribe)
{
    test::TempDir tmp;
    // Fields of width 1 push the header to its limit: 32 + 32n + 1 ≤ 65535 allows n = 2046 (65505
    // bytes), while 2047 gives 65537.
    auto narrow = [](int count) {
        QList<DbfField> fields;
        for (int i = 0; i < count; ++i)
            fields << DbfField{QStringLiteral("F%1").arg(i), 'C', 1, 0};
        return fields;
    };
    auto withRecord = [](QList<DbfField> fields) {
        DbfTable t(std::move(fields));
        t.setValue(t.appendRecord(), 0, QStringLiteral("x"));
        return t;
    };
    const struct {
        const char* name;
        QList<DbfField> fields;
        bool written;
    } cases[] = {
        {"2046 fields", narrow(2046), true},
        {"2047 fields", narrow(2047), false},
        {"a record of 65535 bytes", {{QStringLiteral("A"), 'C', 65534, 0}}, true},
        {"a record of 65536 bytes", {{QStringLiteral("A"), 'C', 65534, 0}, {QStringLiteral("B"), 'C', 1, 0}}, false},
    };
    const QString path = tmp.file(QStringLiteral("T.DBF"));
    // An existing file checks that a refused table does not overwrite what is already there.
    const QString kept = tmp.file(QStringLiteral("ESKI.DBF"));
    ASSERT_TRUE(writeDbfFile(kept, sampleTable()));
    const QByteArray old = readBytes(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QString error;
        EXPECT_EQ(writeDbfFile(path, withRecord(c.fields), &error), c.written);
        DbStructure columns;
        for (const DbfField& f : c.fields)
            columns << DbColumn{f.name, QStringLiteral("C"), f.length, 0};
        // The database layer's canCreate must agree with writeDbfFile on the same columns, and
        // DBCREATE must leave no file when refusing.
        EXPECT_EQ(DBSERVER::canCreate(columns), c.written);
        if (!c.written) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_FALSE(writeDbfFile(kept, withRecord(c.fields)));
            EXPECT_EQ(readBytes(kept), old);
            EXPECT_FALSE(DBSERVER::DBCREATE(path, columns));
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        DbfTable back;
        ASSERT_TRUE(readDbfFile(path, &back, &error)) << error.toStdString();
        EXPECT_EQ(back.fieldCount(), c.fields.size());
        EXPECT_EQ(back.value(0, 0).trimmed(), QStringLiteral("x"));
        // dbfread prints the field count, the record count and the first cell, which must read "N
        // 1 x".
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "t = dbfread.DBF(sys.argv[1], encoding='cp1254')\n"
                                 "r = list(t)\n"
                                 "print(len(t.fields), len(r), list(r[0].values())[0])\n"),
                  path});
        ASSERT_TRUE(py.waitForFinished(zeva::test::scaledMs(60000)));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        EXPECT_EQ(py.readAllStandardOutput().trimmed(), QStringLiteral("%1 1 x").arg(c.fields.size()).toUtf8());
    }
}

// A table written by an independent writer (Debian's python3-dbf) is read
// here with the same fields and cells.
TEST(Dbf, ReadsTableOfAnotherWriter)
{
    test::TempDir tmp;
    // The script writes three records in Windows-1254 and deletes the second. It then renames the
    // .dbf the library makes to .ZVF.
    const QString script = QStringLiteral(R"PY(
import sys, os, datetime, dbf
base = sys.argv[1]
t = dbf.Table(base, 'ADI C(15); UZUN C(1020); TUTAR N(8,2); TARIH D; VAR L', dbf_type='clp', codepage='cp1254')
t.open(dbf.READ_WRITE)
t.append(('Şeker pancarı', 'x' * 300 + 'ĞÜŞ', 12.5, datetime.date(2024, 3, 1), True))
t.append(('Silinen', '', 0, None, False))
t.append(('Mısır', 'a, b', -3.25, datetime.date(1999, 12, 31), False))
dbf.delete(t[1])
t.close()
os.rename(base + '.dbf', base + '.ZVF')
)PY");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, tmp.file(QStringLiteral("DIS"))});
    ASSERT_TRUE(py.waitForFinished(zeva::test::scaledMs(60000)));
    // If Python or the dbf module fails, its stderr is printed with the failed assertion.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

    DbfTable t;
    QString error;
    ASSERT_TRUE(readDbfFile(tmp.file(QStringLiteral("DIS.ZVF")), &t, &error)) << error.toStdString();
    ASSERT_EQ(t.fieldCount(), 5);
    EXPECT_EQ(t.fields().at(0).name, QStringLiteral("ADI"));
    EXPECT_EQ(t.fields().at(1).length, 1020);
    EXPECT_EQ(t.fields().at(2).type, 'N');
    EXPECT_EQ(t.fields().at(2).decimals, 2);
    EXPECT_EQ(t.liveRecords(), (QList<int>{0, 2}));
    EXPECT_EQ(t.value(0, QStringLiteral("ADI")), QStringLiteral("Şeker pancarı  "));
    EXPECT_EQ(t.value(0, QStringLiteral("UZUN")), (QString(300, QLatin1Char('x')) + QStringLiteral("ĞÜŞ")).leftJustified(1020));
    EXPECT_EQ(t.value(0, QStringLiteral("TUTAR")), QStringLiteral("   12.50"));
    // Negative numbers come back right-aligned with the sign in the cell: "   -3.25".
    EXPECT_EQ(t.value(2, QStringLiteral("TUTAR")), QStringLiteral("   -3.25"));
    EXPECT_EQ(t.value(2, QStringLiteral("UZUN")), QStringLiteral("a, b").leftJustified(1020));
    EXPECT_EQ(DbfTable::dateValue(t.value(2, QStringLiteral("TARIH"))), QDate(1999, 12, 31));
    EXPECT_TRUE(DbfTable::logicalValue(t.value(0, QStringLiteral("VAR"))));
    EXPECT_FALSE(DbfTable::logicalValue(t.value(2, QStringLiteral("VAR"))));
}

namespace {

// A table image as another writer makes it: version 0x30, lower-case names,
// a flag byte in a descriptor, each field's place in the record in bytes
// 12-15 (zero when `places` is false), and a 263-byte block between the
// field list and the records.
QByteArray foreignImage(bool places)
{
    struct F {
        const char* name;
        char type;
        int length;
        int decimals;
        char flag;
    };
    // Tutar carries the flag 0x04 at descriptor byte 18, which must survive a column change
    // unchanged.
    const F fields[] = {{"adi", 'C', 6, 0, 0}, {"Tutar", 'N', 7, 2, 0x04}, {"not", 'C', 300, 0, 0}};
    QByteArray head(32, '\0');
    head[0] = '\x30';
    head[1] = 124;
    head[2] = 5;
    head[3] = 17;
    head[4] = 2;
    head[29] = '\x57';
    // Places start at 1 because record byte 0 is the deletion flag. They run 1, 7 and 14, and the
    // record ends up 1 + 6 + 7 + 300 = 314 bytes.
    int place = 1;
    for (const F& f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(f.name)), f.name);
        d[11] = f.type;
        if (places)
            d[12] = char(place);
        d[16] = char(f.length & 0xFF);
        // For a character field, byte 17 holds the length's high byte (300 = 0x012C gives 2C 01).
        // For a number field it holds the decimals.
        d[17] = char(f.type == 'C' ? f.length >> 8 : f.decimals);
        d[18] = f.flag;
        head += d;
        place += f.length;
    }
    head += '\x0D';
    // The block of 263 bytes after the terminator is counted in the header length: 32 + 96 + 1 +
    // 263 = 392.
    head += QByteArray(263, '\x11');
    head[8] = char(head.size() & 0xFF);
    head[9] = char(head.size() >> 8);
    head[10] = char(place & 0xFF);
    head[11] = char(place >> 8);
    // The records are " " "Arpa  " "  10.50" plus 300 x's, and "*" "Sil   " "  -1.25" plus 300
    // y's, the second one deleted.
    return head + " Arpa    10.50" + QByteArray(300, 'x') + "*Sil     -1.25" + QByteArray(300, 'y') + "\x1A";
}

}  // namespace

// A column added to or taken from a table another writer made: the other
// columns keep their descriptors byte for byte and their cells, the header
// its version, mark and the block after the field list; the places in the
// record are set anew where the writer keeps them.
TEST(Dbf, AColumnChangedKeepsTheOtherColumnsAsTheyWere)
{
    for (const bool places : {true, false}) {
        SCOPED_TRACE(places ? "places kept" : "no places");
        const QByteArray image = foreignImage(places);
        const int oldHeader = 32 + 3 * 32 + 1 + 263;
        DbfTable t;
        ASSERT_TRUE(DbfTable::fromBytes(image, &t));
        ASSERT_EQ(t.fieldCount(), 3);
        const auto descriptor = [](const QByteArray& b, int i) { return b.mid(32 * (i + 1), 32); };
        const auto place = [](const QByteArray& b, int i) {
            return byteAt(b, 32 * (i + 1) + 12) | byteAt(b, 32 * (i + 1) + 13) << 8;
        };

        // Inserted before "Tutar".
        const std::optional<DbfTable> wider = t.withColumnChanged(1, DbfField{QStringLiteral("yeni"), 'C', 11, 0});
        ASSERT_TRUE(wider.has_value());
        const QByteArray b = wider->toBytes();
        const int header = oldHeader + 32;
        // The record grows by 11: 1 + 6 + 11 + 7 + 300 = 325.
        const int record = 1 + 6 + 11 + 7 + 300;
        ASSERT_EQ(b.size(), header + 2 * record + 1);
        EXPECT_EQ(b.left(8), image.left(8));
        EXPECT_EQ(byteAt(b, 8) | byteAt(b, 9) << 8, header);
        EXPECT_EQ(byteAt(b, 10) | byteAt(b, 11) << 8, record);
        // Bytes 12–31 of the file header, the mark at 29 among them, are copied unchanged.
        EXPECT_EQ(b.mid(12, 20), image.mid(12, 20));
        EXPECT_EQ(descriptor(b, 0), descriptor(image, 0));
        EXPECT_EQ(b.mid(64, 12), QByteArray("YENI\0\0\0\0\0\0\0C", 12));
        EXPECT_EQ(byteAt(b, 64 + 16), 11);
        for (int i = 1; i < 3; ++i) {
            QByteArray expected = descriptor(image, i);
            QByteArray got = descriptor(b, i + 1);
            // The old descriptors must match except bytes 12–15, the place, which moves after an
            // insertion.
            EXPECT_EQ(got.remove(12, 4), expected.remove(12, 4)) << i;
        }
        const QList<int> placesWritten{place(b, 0), place(b, 1), place(b, 2), place(b, 3)};
        // With places kept they are recomputed as 1, 1 + 6 = 7, 7 + 11 = 18 and 18 + 7 = 25.
        // Without them they stay zero.
        EXPECT_EQ(placesWritten, places ? QList<int>({1, 7, 18, 25}) : QList<int>({0, 0, 0, 0}));
        EXPECT_EQ(b.mid(header - 264, 264), image.mid(oldHeader - 264, 264));  // terminator and block
        const QByteArray blank(11, ' ');
        // Existing records get the new column filled with blanks, and their other bytes are
        // unchanged.
        EXPECT_EQ(b.mid(header, record), " Arpa  " + blank + "  10.50" + QByteArray(300, 'x'));
        EXPECT_EQ(b.mid(header + record, record), "*Sil   " + blank + "  -1.25" + QByteArray(300, 'y'));
        DbfTable back;
        ASSERT_TRUE(DbfTable::fromBytes(b, &back));
        ASSERT_EQ(back.fieldCount(), 4);
        EXPECT_EQ(back.fields().at(1).name, QStringLiteral("YENI"));
        EXPECT_EQ(back.fields().at(2).name, QStringLiteral("Tutar"));
        EXPECT_EQ(back.fields().at(2).decimals, 2);
        EXPECT_EQ(back.value(0, 3), QString(300, QLatin1Char('x')));

        // "Tutar" taken out: the file the writer would have made without it.
        const std::optional<DbfTable> narrower = t.withColumnChanged(1, std::nullopt);
        ASSERT_TRUE(narrower.has_value());
        const QByteArray n = narrower->toBytes();
        // Removing Tutar drops a descriptor (392 − 32 = 360) and 7 bytes from each record (1 + 6 +
        // 300 = 307).
        ASSERT_EQ(n.size(), oldHeader - 32 + 2 * (1 + 6 + 300) + 1);
        EXPECT_EQ(descriptor(n, 0), descriptor(image, 0));
        EXPECT_EQ(descriptor(n, 1).remove(12, 4), descriptor(image, 2).remove(12, 4));
        // not moves from place 14 to 7 once Tutar's 7 bytes are gone.
        EXPECT_EQ(place(n, 1), places ? 7 : 0);
        EXPECT_EQ(n.mid(oldHeader - 32, 7), QByteArray(" Arpa  "));
        EXPECT_EQ(n.mid(oldHeader - 32 + 307, 7), QByteArray("*Sil   "));

        // Index 3 is valid for adding (at the end) but not for removing among three columns. Index
        // 4 is out of range for both.
        EXPECT_FALSE(t.withColumnChanged(3, std::nullopt).has_value());
        EXPECT_FALSE(t.withColumnChanged(4, DbfField{QStringLiteral("X"), 'C', 1, 0}).has_value());
        EXPECT_TRUE(t.withColumnChanged(3, DbfField{QStringLiteral("X"), 'C', 1, 0}).has_value());
    }
}

// The one rule for a table's number cell: blanks around, a sign, digits with
// at most one point; an exponent, a comma, a blank inside or a second sign
// is no number (never read as 1e5, as 12 or as 0).
TEST(DbfNumberCell, OneRuleForEveryReader)
{
    const struct {
        const char* cell;
        DbfTable::Number kind;
        double value;
    } cases[] = {
        {"", DbfTable::Number::Blank, 0},
        {"        ", DbfTable::Number::Blank, 0},
        {"  1234.5000", DbfTable::Number::Value, 1234.5},
        {"-12.25", DbfTable::Number::Value, -12.25},
        {"+7", DbfTable::Number::Value, 7},
        {".5", DbfTable::Number::Value, 0.5},
        {"-0.0000", DbfTable::Number::Value, 0},
        {"1e5", DbfTable::Number::Bad, 0},
        {"1E5", DbfTable::Number::Bad, 0},
        {"12,5", DbfTable::Number::Bad, 0},
        {"12abc", DbfTable::Number::Bad, 0},
        {"1 000", DbfTable::Number::Bad, 0},
        {"--5", DbfTable::Number::Bad, 0},
        {"1.2.3", DbfTable::Number::Bad, 0},
        {"-", DbfTable::Number::Bad, 0},
        {".", DbfTable::Number::Bad, 0},
        {"inf", DbfTable::Number::Bad, 0},
        {"***********", DbfTable::Number::Bad, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // v starts at −99 so a write on a Blank or Bad result would show.
        double v = -99.0;
        EXPECT_EQ(DbfTable::numberValue(QString::fromLatin1(c.cell), &v), c.kind);
        if (c.kind == DbfTable::Number::Value) {
            EXPECT_DOUBLE_EQ(v, c.value);
            if (c.value == 0) {
                // "-0.0000" must give positive zero, not a negative zero that std::signbit would
                // detect.
                EXPECT_FALSE(std::signbit(v));  // no negative zero
            }
        }
    }
}

// Fields read back exactly whether they hold blanks only or a single other
// character at any place, of widths around eight bytes; a change to one
// record's blank field leaves the same field of every other record blank.
TEST(Dbf, BlankAndNearlyBlankFieldsReadBackExactly)
{
    // The widths sit around and across 8 bytes: below, at and above 8 and 16.
    const int widths[] = {1, 3, 7, 8, 9, 16, 17};
    QList<DbfField> fields;
    for (int w : widths)
        fields << DbfField{QStringLiteral("A%1").arg(w), 'C', w, 0};
    DbfTable t(fields);
    QList<QStringList> expected;
    auto add = [&](const QStringList& cells) {
        const int r = t.appendRecord();
        for (int k = 0; k < cells.size(); ++k)
            t.setValue(r, k, cells.at(k));
        expected << cells;
    };
    QStringList blank;
    for (int w : widths)
        blank << QString(w, QLatin1Char(' '));
    add(blank);
    add(blank);
    // The characters include ASCII, the non-ASCII ş (one byte in 1254) and a tab. Each is placed
    // only where at is within the field's width.
    for (const QChar c : {QChar(u'x'), QChar(u'ş'), QChar(u'\t')})
        for (int at = 0; at < 17; ++at) {
            QStringList cells;
            for (int w : widths) {
                QString text(w, QLatin1Char(' '));
                if (at < w)
                    text[at] = c;
                cells << text;
            }
            add(cells);
        }
    // A blank record after the mixed ones checks that blanks read back right after nonblank
    // records too.
    add(blank);

    DbfTable back;
    QString error;
    const QByteArray bytes = t.toBytes();
    ASSERT_TRUE(DbfTable::fromBytes(bytes, &back, &error)) << error.toStdString();
    ASSERT_EQ(back.recordCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int k = 0; k < fields.size(); ++k)
            ASSERT_EQ(back.value(r, k), expected.at(r).at(k)) << "record " << r << ", field " << k;
    // Writing the parsed table again gives the same bytes.
    EXPECT_EQ(back.toBytes(), bytes);

    // Field 3 is 8 wide, so "DOLU" is padded to 8. The loop then checks that no other record's
    // field 3 picked up the change.
    back.setValue(0, 3, QStringLiteral("DOLU"));
    EXPECT_EQ(back.value(0, 3), QStringLiteral("DOLU    "));
    for (int r = 1; r < back.recordCount(); ++r)
        EXPECT_EQ(back.value(r, 3), expected.at(r).at(3)) << "record " << r;
}
