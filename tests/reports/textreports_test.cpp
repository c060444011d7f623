// The text reports: their texts byte for byte against golden files, and the
// commands' frame (missing and unreadable tables, the please-wait box, the
// write, the current report) through a scripted port.
#include "reports/textreports.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "support/fakeport.h"
#include "support/tempdir.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace zeva {
namespace {

using test::readAll;

QByteArray golden(const QString& name)
{
    // ZEVA_TEST_DATA has to be a string literal, because it is joined at compile time with the
    // folder literal inside QStringLiteral.
    QFile f(QStringLiteral(ZEVA_TEST_DATA "/textreports/") + name);
    // A failed open is recorded as a non-fatal failure and the read still runs, so the caller's
    // comparison fails as well instead of the test stopping here.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Where two texts first differ, for a readable failure.
std::string firstDifference(const QByteArray& got, const QByteArray& want)
{
    // The index stops at the first byte where the texts differ, or at the end of the shorter one.
    qsizetype i = 0;
    while (i < got.size() && i < want.size() && got.at(i) == want.at(i))
        ++i;
    return "sizes " + std::to_string(got.size()) + "/" + std::to_string(want.size()) + ", first difference at byte "
           + std::to_string(i) + " (line " + std::to_string(got.left(i).count('\n') + 1) + ")";
}

// The do/while(0) makes the macro one statement after an if. The bytes expression is evaluated
// once. name must be a string literal, since it goes into QStringLiteral and is also streamed as
// text.
#define EXPECT_GOLDEN(bytes, name)                                                            \
    do {                                                                                      \
        const QByteArray got_ = (bytes);                                                      \
        const QByteArray want_ = golden(QStringLiteral(name));                                \
        EXPECT_TRUE(got_ == want_) << name << ": " << firstDifference(got_, want_);           \
    } while (0)

// ---- the fixtures of the golden files

// Eight fields: the name, the price and six nutrients.
QList<DbfField> eightFields()
{
    // All fields are character fields. The numbers stay text, and the cells below are padded to
    // the 11 given here.
    QList<DbfField> f{{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0}};
    // The six nutrients follow in this order, so field indices 2 to 7 are the ones eightFieldTable
    // fills with j - 1 for j 3 to 8.
    for (const char* n : {"KMO", "HP", "HY", "HS", "HK", "NEL"})
        f.append({QString::fromLatin1(n), 'C', 11, 0});
    return f;
}

// The unit row, then feeds 1 to n ("YEM MADDESİ 01", ...; price k.500, the
// cell of field j k.000j); the feeds in `deleted` are marked deleted.
DbfTable eightFieldTable(int feeds, const QList<int>& deleted = {})
{
    DbfTable t(eightFields());
    // Record 0 is the unit row, so feed k lands in record k.
    const int unit = t.appendRecord();
    const QStringList units = {QStringLiteral("BIRIM"), QStringLiteral("TL/Kg"), QStringLiteral("%"),
                               QStringLiteral("%"),     QStringLiteral("%"),     QStringLiteral("%"),
                               QStringLiteral("%"),     QStringLiteral("KCal/Kg")};
    // The eight unit texts fill the eight fields one to one.
    for (int f = 0; f < units.size(); ++f)
        t.setValue(unit, f, units.at(f));
    for (int k = 1; k <= feeds; ++k) {
        const int rec = t.appendRecord();
        t.setValue(rec, 0, QStringLiteral("YEM MADDESİ %1").arg(k, 2, 10, QLatin1Char('0')));
        // Feed 3, for example, gets the name "YEM MADDESİ 03", a price of "3.500" padded to 11,
        // and "3.0004" in field index 3 (j 4).
        t.setValue(rec, 1, PadL(QStringLiteral("%1.500").arg(k), 11));
        for (int j = 3; j <= 8; ++j)
            t.setValue(rec, j - 1, PadL(QStringLiteral("%1.%2").arg(k).arg(j, 4, 10, QLatin1Char('0')), 11));
        // Every record's flag is set, false for feeds not listed. The numbers in deleted are the
        // 1-based k, not record indices.
        t.setDeleted(rec, deleted.contains(k));
    }
    return t;
}

// Six feed names. The five-feed fixtures take the first five.
const QStringList kFeeds = {QStringLiteral("MISIR"),         QStringLiteral("ARPA"),
                            QStringLiteral("SOYA KÜSPESİ"),  QStringLiteral("MISIR GLUTENI"),
                            QStringLiteral("BUĞDAY KEPEĞİ"), QStringLiteral("DİKALSİYUM FOSFAT")};

QStringList nutrients(int n)
{
    QStringList names = {QStringLiteral("AGIRLIK"), QStringLiteral("HAM PROTEİN ORANI")};
    // Names from the third on are "BM 03", "BM 04" and so on, numbered by their own position.
    for (int i = 3; i <= n; ++i)
        names << QStringLiteral("BM %1").arg(i, 2, 10, QLatin1Char('0'));
    // mid trims the two fixed names when n is below 2. nutrients(1) is only "AGIRLIK", and
    // nutrients(3) adds "BM 03".
    return names.mid(0, n);
}

// Cell (r, c) holds r.000c; cell (2, 3) is empty.
Table matrix(int rows, int feeds)
{
    Table m;
    for (int r = 1; r <= rows; ++r) {
        Row row;
        for (int c = 1; c <= feeds; ++c)
            row << (r == 2 && c == 3 ? QString() : PadL(QStringLiteral("%1.%2").arg(r).arg(c, 4, 10, QLatin1Char('0')), 11));
        m << row;
    }
    return m;
}

// ---- the texts

TEST(ReferenceMatrixText, MatchesTheGoldenFiles)
{
    // Eight fields give two blocks, the second with one field and five
    // fillers; the deleted feed is not listed.
    EXPECT_GOLDEN(referenceMatrixText(eightFieldTable(3, {2}), kAsFedReportTitle).bytes(), "hk_8fields.txt");
    // 53 records fill one page per block; the 54th opens page 2.
    EXPECT_GOLDEN(referenceMatrixText(eightFieldTable(52), kAsFedReportTitle).bytes(), "hk_53records.txt");
    // 53 feeds plus the unit row make the 54 records the golden file is named for.
    EXPECT_GOLDEN(referenceMatrixText(eightFieldTable(53), kAsFedReportTitle).bytes(), "hk_54records.txt");
    // The standard dry-matter table without records: one form feed per block.
    EXPECT_GOLDEN(referenceMatrixText(DbfTable(KMM_STRCREATE()), kDryMatterReportTitle).bytes(), "km_empty.txt");
}

TEST(ReferenceMatrixText, BlocksFollowTheFieldCount)
{
    // Fields -> blocks: 54 (the as-fed table) 9, 45 (dry matter) 8, 7 or
    // fewer 1, a lone name field none.
    struct Case {
        int fields;
        int blocks;
    };
    // Every case fits one block per six fields after the name, rounded up. 54 gives 53/6 → 9, 13
    // gives 12/6 = 2, 14 gives 13/6 → 3, and 1 gives 0.
    for (const Case c : {Case{54, 9}, Case{45, 8}, Case{13, 2}, Case{14, 3}, Case{7, 1}, Case{2, 1}, Case{1, 0}}) {
        QList<DbfField> fields{{QStringLiteral("YM_ADI"), 'C', 25, 0}};
        for (int i = 2; i <= c.fields; ++i)
            fields.append({QStringLiteral("F%1").arg(i), 'C', 11, 0});
        DbfTable t(fields);
        // Each table holds only the unit row, so the block count depends on the fields alone.
        t.setValue(t.appendRecord(), 0, QStringLiteral("BIRIM"));
        const QByteArray bytes = referenceMatrixText(t, kAsFedReportTitle).bytes();
        // Each block ends in a form feed, so counting '\f' counts blocks.
        EXPECT_EQ(bytes.count('\f'), c.blocks) << c.fields;
        if (c.blocks > 0) {
            EXPECT_TRUE(bytes.endsWith('\f')) << c.fields;
        }
        // The last block's page line.
        if (c.blocks > 1) {
            // The block number is padded to two characters by PadL. With nine blocks the text
            // looked for is "Sayfa" followed by " 9.1".
            EXPECT_TRUE(bytes.contains("Sayfa " + PadL(QString::number(c.blocks), 2).toLatin1() + ".1")) << c.fields;
        }
    }
    // This ties the 54-field case to the as-fed table's real structure.
    EXPECT_EQ(HKM_STRCREATE().size(), 54);
}

TEST(ReferenceMatrixText, CellsAreTakenAsStored)
{
    // A cell stored with its text on the left and a name with blanks in front
    // stand as they are; block 1's heading names stand 11 columns left of
    // their cells.
    DbfTable t(eightFields());
    // Only the name and the KMO cell are set. The other fields of the one record stay empty.
    const int rec = t.appendRecord();
    t.setValue(rec, 0, QStringLiteral("  ÖNDE BOŞLUK"));
    t.setValue(rec, 2, QStringLiteral("12.5"));
    const QStringList lines = referenceMatrixText(t, kAsFedReportTitle).lines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.at(6).left(40), QStringLiteral("    ÖNDE BOŞLUK") + QString(13, QLatin1Char(' '))
                                         + QStringLiteral("12.5") + QString(8, QLatin1Char(' ')));
    // "KMO" ends 11 columns left of the end of its cell.
    EXPECT_EQ(lines.at(5).indexOf(QLatin1String("KMO")) + 3 + 11, lines.at(6).indexOf(QLatin1String("12.5")) + 11);
}

TEST(PriceListText, MatchesTheGoldenFileAndCutsNames)
{
    DbfTable asFed(eightFields());
    DbfTable dryMatter(eightFields());
    // Both tables get the same unit row, the name "BIRIM" and the price unit, which is all the
    // golden file shows.
    for (DbfTable* t : {&asFed, &dryMatter}) {
        const int unit = t->appendRecord();
        t->setValue(unit, 0, QStringLiteral("BIRIM"));
        t->setValue(unit, 1, QStringLiteral("TL/Kg"));
    }
    EXPECT_GOLDEN(priceListText(asFed, dryMatter).bytes(), "pricelist_units.txt");

    // Names longer than 15 keep 15 characters, an empty price is blanks, a
    // deleted feed is left out, and a long list has no form feed.
    int rec = asFed.appendRecord();
    asFed.setValue(rec, 0, QStringLiteral("ÇOK UZUN BİR YEM MADDESİ ADI"));
    asFed.setValue(rec, 1, PadL(QStringLiteral("4.250"), 11));
    rec = asFed.appendRecord();
    asFed.setValue(rec, 0, QStringLiteral("SİLİNMİŞ"));
    asFed.setDeleted(rec, true);
    for (int i = 0; i < 300; ++i) {
        rec = dryMatter.appendRecord();
        dryMatter.setValue(rec, 0, QStringLiteral("KM %1").arg(i));
    }
    const report::ReportText text = priceListText(asFed, dryMatter);
    // The count is four heading lines, the as-fed unit row and long name (the deleted feed is
    // absent), one blank separator, then the dry-matter unit row and its 300 rows.
    ASSERT_EQ(text.lines().size(), 4 + 2 + 1 + 301);
    // "ÇOK UZUN BİR YE" is the first 15 characters. Every line is padded to 100.
    EXPECT_EQ(text.lines().at(5), PadR(QStringLiteral("          ÇOK UZUN BİR YE       4.250"), 100));
    EXPECT_EQ(text.lines().at(7), text.lines().at(4));  // the second unit row
    EXPECT_EQ(text.lines().at(6), QString(100, QLatin1Char(' ')));
    // The dry-matter rows have no price set, so the price columns 26 to 36 are blanks.
    EXPECT_EQ(text.lines().at(8).mid(26, 11), QString(11, QLatin1Char(' ')));
    EXPECT_FALSE(text.bytes().contains('\f'));
    // Checks that the deleted feed's name is absent from the encoded bytes.
    EXPECT_FALSE(text.bytes().contains(QByteArray("S\xDDL")));
}

TEST(ActiveMatrixText, MatchesTheGoldenFiles)
{
    // Five feeds: one block. Six feeds and 54 nutrients: two blocks, the
    // second with feed 6 and five empty columns, each with a page 2.
    EXPECT_GOLDEN(activeMatrixText(QStringLiteral("KARMA1"), kFeeds.mid(0, 5), nutrients(3), matrix(3, 5)).bytes(),
                  "amat_5feeds.txt");
    // Six feeds exceed the five of the first block, which is what pushes feed 6 into a second
    // block.
    EXPECT_GOLDEN(activeMatrixText(QStringLiteral("BROYLER"), kFeeds, nutrients(54), matrix(54, 6)).bytes(),
                  "amat_6feeds_54.txt");
}

TEST(ActiveMatrixText, BlocksFollowTheFeedCount)
{
    struct Case {
        int feeds;
        int blocks;
    };
    // The cases fit five feeds in the first block and six in each later one: 1 + ceil((feeds - 5)
    // / 6). So 11 gives 1 + 1 = 2, 12 gives 1 + 2 = 3, and 18 gives 1 + 3 = 4.
    for (const Case c : {Case{2, 1}, Case{5, 1}, Case{6, 2}, Case{11, 2}, Case{12, 3}, Case{17, 3}, Case{18, 4}}) {
        QStringList feeds;
        for (int i = 1; i <= c.feeds; ++i)
            feeds << QStringLiteral("Y%1").arg(i);
        // Two nutrients and a two-row matrix keep each case small. From three feeds up, cell (2,
        // 3) is empty.
        const QByteArray bytes = activeMatrixText(QStringLiteral("P"), feeds, nutrients(2), matrix(2, c.feeds)).bytes();
        EXPECT_EQ(bytes.count('\f'), c.blocks) << c.feeds;
        // Even a single block ends in a form feed.
        EXPECT_TRUE(bytes.endsWith('\f')) << c.feeds;
        // The last feed shows in the last block.
        EXPECT_TRUE(bytes.contains(PadL(QStringLiteral("Y%1").arg(c.feeds), 11).toLatin1())) << c.feeds;
    }
}

// ---- the commands

class TextReportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        // G() is shared global state, so each test starts from a reset. CREPORTFILE is cleared so
        // a test can see whether a command set it.
        G().reset();
        G().CREPORTFILE.clear();
        // Reports are written under the Data folder of this data path, while the tables are
        // written directly at the path they are named by.
        G().CDATAPATH = tmp_.path();
        QDir(tmp_.path()).mkpath(QStringLiteral("Data"));
    }
    void TearDown() override
    {
        // An injected write fault is cleared so it cannot carry over into the next test.
        testhooks::clearAtomicWriteFault();
        G().reset();
        G().CDATAPATH.clear();
        G().CREPORTFILE.clear();
    }

    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }
    bool writeTable(const QString& name, const DbfTable& t) const { return writeDbfFile(tmp_.file(name), t); }
    // An ASSERT failing inside this void helper only returns from the helper, and the calling test
    // carries on.
    void writeBothTables(int feeds = 2) const
    {
        ASSERT_TRUE(writeTable(kAsFedTable, eightFieldTable(feeds)));
        ASSERT_TRUE(writeTable(kDryMatterTable, eightFieldTable(feeds)));
    }
    // The log without the please-wait lines.
    QStringList shown() const
    {
        QStringList out;
        for (const QString& l : port_.log)
            if (!l.startsWith(QLatin1String("wait")))
                out << l;
        return out;
    }
    // Every box shown after the please-wait box closed, and the box closed
    // as often as it opened.
    void expectWaitBalanced() const
    {
        EXPECT_EQ(port_.logLines(QStringLiteral("wait open")).size(), port_.logLines(QStringLiteral("wait close")).size());
        // With no please-wait box in the log, close is -1 and any box passes the check below.
        const qsizetype close = port_.log.lastIndexOf(QStringLiteral("wait close"));
        for (qsizetype i = 0; i < port_.log.size(); ++i)
            if (port_.log.at(i).startsWith(QLatin1String("box"))) {
                EXPECT_GT(i, close) << port_.log.at(i).toStdString();
            }
    }

    test::TempDir tmp_;
    test::FakePort port_;
};

TEST_F(TextReportCommandsTest, ReferenceReportsWriteTheirFilesAndBecomeTheCurrentReport)
{
    writeBothTables();
    HKMREPORT(port_);
    // A successful run shows nothing but the please-wait box opening and closing.
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close"}));
    const QByteArray hk = readAll(data(kAsFedReportFile));
    // The file equals the text function's bytes exactly, so the command adds nothing around the
    // text.
    EXPECT_EQ(hk, referenceMatrixText(eightFieldTable(2), kAsFedReportTitle).bytes());
    EXPECT_EQ(G().CREPORTFILE, data(kAsFedReportFile));

    KMMREPORT(port_);
    // Only the title is checked here, since the dry-matter fixture is the eight-field table.
    EXPECT_TRUE(readAll(data(kDryMatterReportFile)).contains("ZEVA S 2.0 KURU MADDE TEMEL MATR\xDDS'i"));
    EXPECT_EQ(G().CREPORTFILE, data(kDryMatterReportFile));

    HMFIATLIST(port_);
    // The price list is built from both tables at once.
    EXPECT_EQ(readAll(data(kPriceListFile)), priceListText(eightFieldTable(2), eightFieldTable(2)).bytes());
    EXPECT_EQ(G().CREPORTFILE, data(kPriceListFile));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
    expectWaitBalanced();
}

TEST_F(TextReportCommandsTest, NamesInAnotherLetterCaseAreFoundAndWrittenOver)
{
    // The table is written in lower case and the Data folder is renamed to upper case, while an
    // old report in lower case already exists.
    ASSERT_TRUE(writeTable(QStringLiteral("matnrc.dbf"), eightFieldTable(1)));
    ASSERT_TRUE(QDir(tmp_.path()).rename(QStringLiteral("Data"), QStringLiteral("DATA")));
    const QString old = tmp_.file(QStringLiteral("DATA/hk referans matris.txt"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("eski");
    f.close();

    HKMREPORT(port_);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(G().CREPORTFILE, old);
    EXPECT_EQ(readAll(old), referenceMatrixText(eightFieldTable(1), kAsFedReportTitle).bytes());
    // Exactly one file remains, so the old report was written over and no second copy was made
    // under the expected spelling.
    EXPECT_EQ(QDir(tmp_.file(QStringLiteral("DATA"))).entryList(QDir::Files), QStringList{"hk referans matris.txt"});
    EXPECT_FALSE(QDir(tmp_.path()).exists(QStringLiteral("Data")));
}

TEST_F(TextReportCommandsTest, AMissingTableIsReportedBeforeThePleaseWaitBox)
{
    G().CREPORTFILE = QStringLiteral("/önceki/rapor.TXT");
    // With neither table present, each command warns and none opens the please-wait box.
    HKMREPORT(port_);
    KMMREPORT(port_);
    HMFIATLIST(port_);
    EXPECT_EQ(port_.log, (QStringList{QStringLiteral("box 64 Uyarı...: MATNRC.DBF dosyası yok..!"),
                                      QStringLiteral("box 64 Uyarı...: MATKUMAD.DBF dosyası yok..!"),
                                      QStringLiteral("box 64 Uyarı: MATNRC.DBF dosyası yok..!")}));
    // The current report and the empty Data folder show that nothing was written.
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("/önceki/rapor.TXT"));
    EXPECT_TRUE(QDir(tmp_.file(QStringLiteral("Data"))).isEmpty());
}

TEST_F(TextReportCommandsTest, PriceListWithoutTheDryMatterTableDropsItsListAndKeepsTheOldFile)
{
    ASSERT_TRUE(writeTable(kAsFedTable, eightFieldTable(2)));
    QFile f(data(kPriceListFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("eski liste");
    f.close();
    HMFIATLIST(port_);
    // Unlike the as-fed table, the missing dry-matter table is found only after the please-wait
    // box has closed.
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close", QStringLiteral("box 64 Uyarı: MATKUMAD.DBF dosyası yok..!")}));
    EXPECT_EQ(readAll(data(kPriceListFile)), QByteArray("eski liste"));
    // The current report is not set, since no file was written.
    EXPECT_TRUE(G().CREPORTFILE.isEmpty());
}

TEST_F(TextReportCommandsTest, AnUnreadableTableGivesItsOpenFailureText)
{
    // Each command with the table it reads broken (a file that is no table,
    // or, for the price list, a table without its price field), the other
    // table sound.
    DbfTable noPrice(QList<DbfField>{{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("KMO"), 'C', 11, 0}});
    // noPrice lacks the FIATI field, which is what the price list needs.
    noPrice.setValue(noPrice.appendRecord(), 0, QStringLiteral("BIRIM"));
    struct Case {
        void (*command)(UserPort&);
        QString broken;
        bool notATable;
        QString text;
    };
    const QList<Case> cases = {
        {&HKMREPORT, kAsFedTable, true, QStringLiteral("Hk referans matris dosyası açma hatası...")},
        {&KMMREPORT, kDryMatterTable, true, QStringLiteral("KME referans matris dosyası açma hatası...")},
        {&HMFIATLIST, kAsFedTable, true, QStringLiteral("HK Referans matris dosyası açma hatası...")},
        {&HMFIATLIST, kDryMatterTable, true, QStringLiteral("KME Referans matris dosyası açma hatası...")},
        {&HMFIATLIST, kAsFedTable, false, QStringLiteral("HK Referans matris dosyası açma hatası...")},
        {&HMFIATLIST, kDryMatterTable, false, QStringLiteral("KME Referans matris dosyası açma hatası...")},
    };
    for (const Case& c : cases) {
        // The port is renewed so each case's log stands alone, and both tables are rewritten sound
        // before one is broken.
        port_ = test::FakePort();
        writeBothTables();
        if (c.notATable) {
            QFile f(tmp_.file(c.broken));
            // Truncate replaces the sound table with plain text.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("bu bir tablo değil");
        } else {
            ASSERT_TRUE(writeTable(c.broken, noPrice));
        }
        c.command(port_);
        // Only box 16 with the open-failure text is shown; a missing table would give the box 64
        // warning instead.
        EXPECT_EQ(shown(), QStringList{QStringLiteral("box 16 Hata...: ") + c.text}) << c.text.toStdString();
        expectWaitBalanced();
        EXPECT_TRUE(QDir(tmp_.file(QStringLiteral("Data"))).isEmpty());
        EXPECT_TRUE(G().CREPORTFILE.isEmpty());
    }
}

TEST_F(TextReportCommandsTest, AFailedWriteKeepsTheCurrentReportAndTheOldFile)
{
    writeBothTables();
    const QString failed = QStringLiteral("box 16 Hata...: Rapor dosyası oluşturmada hata!\r\rSonra tekrar deneyin..");

    // No "Data" folder.
    G().CREPORTFILE = QStringLiteral("/önceki.TXT");
    // With no Data folder, the write fails, and the folder is not created by the command.
    ASSERT_TRUE(QDir(tmp_.file(QStringLiteral("Data"))).removeRecursively());
    HKMREPORT(port_);
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close", failed}));
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("/önceki.TXT"));
    EXPECT_FALSE(QFileInfo::exists(tmp_.file(QStringLiteral("Data"))));

    // A read-only report file, and a write that fails on the disk.
    QDir(tmp_.path()).mkpath(QStringLiteral("Data"));
    for (const bool readOnly : {true, false}) {
        port_ = test::FakePort();
        QFile f(data(kPriceListFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("eski liste");
        f.close();
        if (readOnly)
            ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else
            testhooks::failAtomicWrite(testhooks::WriteFault::Write);
        HMFIATLIST(port_);
        EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close", failed})) << readOnly;
        EXPECT_EQ(readAll(data(kPriceListFile)), QByteArray("eski liste"));
        EXPECT_EQ(G().CREPORTFILE, QStringLiteral("/önceki.TXT"));
        // Exactly one file, hidden ones included, shows that no temporary file was left beside the
        // old list.
        EXPECT_EQ(QDir(tmp_.file(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Write permission is restored so the next iteration and the final run can open the file.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // The next run writes.
    port_ = test::FakePort();
    // This run succeeds, so the injected fault affected only the run it was set for.
    HMFIATLIST(port_);
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close"}));
    EXPECT_EQ(G().CREPORTFILE, data(kPriceListFile));
}

TEST_F(TextReportCommandsTest, ActiveMatrixReportReplacesTheSolutionReportOfTheProblem)
{
    // With no problem open nothing happens.
    AMATREPORT(port_);
    // With no problem open, the command neither asks nor writes anything.
    EXPECT_TRUE(port_.log.isEmpty());
    EXPECT_TRUE(QDir(tmp_.file(QStringLiteral("Data"))).isEmpty());

    const QString problem = data(QStringLiteral("KARMA1.ZVF"));
    // The report path is the problem's path with .TXT in place of .ZVF, here KARMA1.TXT.
    G().OPROBSERVER = std::make_shared<ProblemServer>(problem, DbfTable(problemFileFields(1)));
    G().AYMNAMES = kFeeds.mid(0, 5);
    G().ABMNAMES = nutrients(3);
    G().AMATRIX = matrix(3, 5);
    const QString report = data(QStringLiteral("KARMA1.TXT"));
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An existing solution report under that name is what this report replaces.
    f.write("çözüm raporu");
    f.close();

    AMATREPORT(port_);
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close"}));
    EXPECT_GOLDEN(readAll(report), "amat_5feeds.txt");
    EXPECT_EQ(G().CREPORTFILE, report);
    EXPECT_EQ(activeMatrixReportPath(G()), report);
    // Writing the report leaves the problem's changed state as it was.
    EXPECT_FALSE(G().anyChanged());

    // A failed write.
    G().CREPORTFILE.clear();
    // The fault is set at the rename step, after the new text would have been written.
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    port_ = test::FakePort();
    // A changed cell means a successful write would no longer match the golden file, so the match
    // below proves the old file stayed.
    G().AMATRIX[0][0] = PadL(QStringLiteral("9"), 11);
    AMATREPORT(port_);
    EXPECT_EQ(port_.log, (QStringList{"wait open", "wait close",
                                      "box 16 Hata...: Rapor dosyası oluşturmada hata!\r\rSonra tekrar deneyin.."}));
    EXPECT_TRUE(G().CREPORTFILE.isEmpty());
    EXPECT_GOLDEN(readAll(report), "amat_5feeds.txt");
}

}  // namespace
}  // namespace zeva
