// Price lists and laboratory analyses into a reference table: the preview
// lists exactly what would change, names match by the Turkish case rules, a
// file that cannot be read whole changes nothing, and the accepted changes
// reach the file through the table's own write with its other-writer check.
#include "core/messages.h"
#include "editing/browserrules.h"
#include "exchange/gridsheet.h"
#include "exchange/refimport.h"
#include "exchange/suppliermap.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "refmatrix/nutrientcolumns.h"
#include "refmatrix/refmatrixedit.h"
#include "support/fakeport.h"
#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "sheettestutil.h"

#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>

namespace zeva {
namespace {

// Builds a five-field reference table (a unit row, three feeds and a deleted record) and drives
// the importer against it in two layers. The first layer calls previewImport directly on an
// in-memory ImportTable of the live rows and checks the listed changes, new feeds, new columns and
// refusals. The second layer writes the table into a temporary directory and runs
// importIntoReferenceTable. It uses a FakePort for questions and message boxes and a
// ScriptedImportPort standing in for the preview dialog, which edits ticks and choices before it
// accepts or cancels. Byte comparisons with the file as first written show when nothing was
// written, and writtenCells and listedCells compare what was offered with what reached the disk.
QList<DbfField> fixtureFields()
{
    return {{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0},
            {QStringLiteral("KMO"), 'C', 11, 0},    {QStringLiteral("HP"), 'C', 11, 0},
            {QStringLiteral("ME_BB"), 'C', 11, 0}};
}

// The unit row, three feeds and, between the second and the third, a record
// the file marks deleted.
DbfTable fixtureTable()
{
    DbfTable t(fixtureFields());
    // Appends one record, fills its cells in field order and sets the deleted mark as given; each
    // call adds exactly one record, so the records keep the order of the calls.
    auto add = [&t](const QStringList& cells, bool deleted = false) {
        const int r = t.appendRecord();
        for (int f = 0; f < cells.size(); ++f)
            t.setValue(r, f, cells.at(f));
        t.setDeleted(r, deleted);
    };
    add({"BIRIM", "TL/Kg", "%", "%", "KCal/Kg"});
    add({"MISIR", "     10.500", "    89.0000", "     8.5000", "  3087.0000"});
    add({"SOYA KÜSPESİ 48", "     21.000", "    89.0000", "    48.0000", "  2200.0000"});
    // This is record 3, between SOYA and ARPA. liveRecords skips it, so the preview sees four rows
    // while the file keeps five records.
    add({"SILINMIS", "      1.000", "", "", ""}, true);
    add({"ARPA", "      9.100", "    89.0000", "    11.5000", "  2640.0000"});
    return t;
}

// Mirrors what the importer reads from disk: the fields and the live rows only, as text. So the
// unit row is record 1, MISIR record 2 and ARPA record 4 when refusals count records.
ImportTable fixtureImportTable()
{
    const DbfTable t = fixtureTable();
    ImportTable it;
    it.name = QStringLiteral("MATNRC.DBF");
    it.fields = t.fields();
    for (int rec : t.liveRecords()) {
        QStringList row;
        for (int f = 0; f < t.fieldCount(); ++f)
            row << t.value(rec, f);
        it.rows << row;
    }
    return it;
}

ListFile listOf(const QString& text)
{
    return readListFile(text.toUtf8(), QStringLiteral("liste.csv"));
}

QStringList changeLines(const ImportPreview& p)
{
    QStringList out;
    for (const ImportChange& c : p.changes)
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(c.line).arg(c.feed, c.field, c.oldText, c.newText);
    return out;
}

QStringList newFeedNames(const ImportPreview& p)
{
    QStringList out;
    for (const ImportNewFeed& f : p.newFeeds)
        out << f.name;
    return out;
}

TEST(ImportPreview, PriceListMatchesNamesByTurkishCaseAndListsEveryChange)
{
    // Trace: mısır folds to MISIR and 11,25 becomes 11.250. Arpa 9,1 gives 9.100, equal to the
    // stored price, so it is unchanged. MİSİR and Yulaf reach no feed and come back upper-cased as
    // new feeds.
    const ImportPreview p = previewImport(ImportKind::Prices,
                                          listOf(QStringLiteral("Yem maddesi;Fiyat\n"
                                                                "mısır;11,25\n"
                                                                "soya küspesi 48;22.40\n"
                                                                "Arpa;9,1\n"
                                                                "MİSİR;5\n"
                                                                "Yulaf;7,5\n")),
                                          QStringLiteral("liste.csv"), fixtureImportTable());
    ASSERT_EQ(p.error, QString());
    // ı/I and i/İ fold; İ and I do not: "MİSİR" is no "MISIR".
    EXPECT_EQ(changeLines(p), (QStringList{"2|MISIR|FIATI|10.500|11.250", "3|SOYA KÜSPESİ 48|FIATI|21.000|22.400"}));
    EXPECT_EQ(p.unchanged, 1);
    EXPECT_EQ(newFeedNames(p), (QStringList{"MİSİR", "YULAF"}));
    EXPECT_TRUE(p.newColumns.isEmpty());
    // lines() is the text the dialog shows; a new feed carries its list line, YULAF being the
    // sixth.
    const QStringList lines = p.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("  MISIR / FIATI: 10.500 -> 11.250"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  YULAF (6. satır)"))) << lines.join('\n').toStdString();
}

// A list's name longer than the 15 characters a problem keeps reaches the
// feed stored under them; a price is rounded to its three decimals as on
// every other route (12.3456789 is 12.346, never cut to 12.345); a name that
// reaches no feed is listed.
TEST(ImportPreview, LongNamesReachTheirFeedAndPricesRoundAsEverywhere)
{
    // SOYA KÜSPESİ 48 (yerli) matches on its first 15 characters. ARPA 9,0996 rounds to 9.100, the
    // stored price, so it is unchanged. The first 15 characters of PİRİNÇ KEPEĞİ YAĞLI name no
    // feed, so it is offered under its full name.
    const ImportPreview p = previewImport(ImportKind::Prices,
                                          listOf(QStringLiteral("Yem;Fiyat\n"
                                                                "Soya Küspesi 48 (yerli);12,3456789\n"
                                                                "ARPA;9,0996\n"
                                                                "PİRİNÇ KEPEĞİ YAĞLI;4\n")),
                                          QStringLiteral("liste.csv"), fixtureImportTable());
    ASSERT_EQ(p.error, QString());
    EXPECT_EQ(changeLines(p), (QStringList{"2|SOYA KÜSPESİ 48|FIATI|21.000|12.346"}));
    EXPECT_EQ(p.unchanged, 1);
    EXPECT_EQ(newFeedNames(p), QStringList{QStringLiteral("PİRİNÇ KEPEĞİ YAĞLI")});
}

TEST(ImportPreview, AnalysisOffersNewFeedsAndNewColumnsByTheColumnDialogsRules)
{
    // hp and Kmo reach the existing HP and KMO whatever their case; yag_x and Ç_YAG name no field
    // and go to the column rules.
    const ImportPreview p = previewImport(ImportKind::Analysis,
                                          listOf(QStringLiteral("Yem;hp;Kmo;yag_x;Ç_YAG\n"
                                                                "Mısır;9,1;;3;\n"
                                                                "arpa;11,5;89;;\n"
                                                                "Yeni yem;12;88;;1\n")),
                                          QStringLiteral("analiz.csv"), fixtureImportTable());
    ASSERT_EQ(p.error, QString());
    ASSERT_EQ(p.newColumns.size(), 2);
    EXPECT_EQ(p.newColumns.at(0).field, QStringLiteral("YAG_X"));
    EXPECT_EQ(p.newColumns.at(0).refusal, QString());
    EXPECT_TRUE(p.newColumns.at(0).take);
    // A Turkish letter cannot stand in a field name: refused as the dialog refuses it.
    EXPECT_EQ(p.newColumns.at(1).refusal, kBadColumnName);
    EXPECT_FALSE(p.newColumns.at(1).take);
    // A blank cell gives no value: the table keeps its own.
    EXPECT_EQ(changeLines(p), (QStringList{"2|MISIR|HP|8.5000|9.1000", "2|MISIR|YAG_X||3.0000"}));
    // newColumn indexes p.newColumns, 0 being YAG_X; listedCells below treats a negative index as
    // a change to an existing field.
    EXPECT_EQ(p.changes.at(1).newColumn, 0);
    // The two unchanged cells are arpa's HP 11,5 and KMO 89, equal to the stored 11.5000 and
    // 89.0000. Mısır's blank KMO counts as neither changed nor unchanged.
    EXPECT_EQ(p.unchanged, 2);
    ASSERT_EQ(newFeedNames(p), QStringList{"YENİ YEM"});
    EXPECT_FALSE(p.newFeeds.at(0).take);  // a new feed comes unticked
    // The refused column's value is not listed: Uygula would not write it.
    QStringList cells;
    for (const ImportNewFeed::Cell& c : p.newFeeds.at(0).cells)
        cells << c.field + QLatin1Char('=') + c.text;
    // Analysis values take four decimals; Yeni yem's blank YAG_X gives no cell.
    EXPECT_EQ(cells, (QStringList{"HP=12.0000", "KMO=88.0000"}));
}

TEST(ImportPreview, FilesThatCannotBeReadWholeAreRefusedWithTheirLine)
{
    struct Case {
        ImportKind kind;
        const char* text;
        const char* expected;  // in the refusal
    };
    // Each case is one way a file is refused, with the file-and-line text the refusal must
    // contain. The Prices cases have no header row, so their first line is already data. The mısır
    // line folds onto MISIR, so that refusal names both of its lines.
    const Case cases[] = {
        {ImportKind::Analysis, "Yem;HP\nMISIR;1.234\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;HP\nMISIR;abc\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;HP\nMISIR;-3\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;HP\nMISIR;123456789012\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;HP;hp\nMISIR;1;2\n", "analiz.csv:1:"},
        {ImportKind::Analysis, "Yem;HP\nMISIR;1;5\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;HP\nMISIR;1\nARPA;2\nmısır;3\n", "2. ve 4. satır"},
        {ImportKind::Analysis, "Yem;HP\n;4\n", "analiz.csv:2:"},
        {ImportKind::Analysis, "Yem;YM_ADI\nMISIR;4\n", "analiz.csv:1:"},
        {ImportKind::Analysis, "Yem\nMISIR\n", "analiz.csv:1:"},
        {ImportKind::Prices, "MISIR;11\nARPA;x\n", "analiz.csv:2"},
        {ImportKind::Prices, "MISIR;123456789\n", "analiz.csv:1:"},
    };
    for (const Case& c : cases) {
        const ImportPreview p = previewImport(c.kind, listOf(QString::fromUtf8(c.text)), QStringLiteral("analiz.csv"),
                                              fixtureImportTable());
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.expected))) << c.text << " -> " << p.error.toStdString();
        // A refused preview offers nothing, so no accept could write any part of the file.
        EXPECT_TRUE(p.changes.isEmpty() && p.newFeeds.isEmpty() && p.newColumns.isEmpty()) << c.text;
    }
}

TEST(ImportPreview, ANameTwoFeedsOfTheTableAnswerIsRefusedNamingBoth)
{
    ImportTable t = fixtureImportTable();
    // The added row folds to MISIR. Counting live rows from 1 with the unit row first, the two
    // matches are records 2 and 5.
    t.rows << QStringList{"Mısır", "", "", "", ""};
    const ImportPreview p =
        previewImport(ImportKind::Prices, listOf(QStringLiteral("MISIR;11\n")), QStringLiteral("l.csv"), t);
    EXPECT_TRUE(p.error.contains(QStringLiteral("2. ve 5. kayıt"))) << p.error.toStdString();
}

// ------------------------------------------------------------------------
// The command over a table on disk.

class ScriptedImportPort : public ImportPort {
public:
    // Stands in for the dialog: the callback may edit the preview in place (ticks, or a rebuilt
    // preview) and its return value accepts or cancels. With no callback set, it cancels.
    std::function<bool(ImportPreview&)> answer;
    // Counts the previews offered, so a test can show that a refusal came before any dialog.
    int asked = 0;
    bool acceptImport(ImportPreview& preview) override
    {
        ++asked;
        return answer ? answer(preview) : false;
    }
};

class ImportCommand : public ::testing::Test {
protected:
    // Each test starts from the fixture written to a temporary MATNRC.DBF; before_ keeps its bytes
    // so a test can prove the file was never rewritten.
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        table_ = tmp_.file(QStringLiteral("MATNRC.DBF"));
        ASSERT_TRUE(writeDbfFile(table_, fixtureTable()));
        before_ = test::readAll(table_);
    }
    QString list(const QString& name, const QByteArray& bytes)
    {
        const QString path = tmp_.file(name);
        test::writeAll(path, bytes);
        return path;
    }
    DbfTable written() const
    {
        DbfTable t;
        EXPECT_TRUE(readDbfFile(table_, &t));
        return t;
    }
    // Live feed records by name: field -> trimmed value.
    QString cell(const DbfTable& t, const QString& feed, const QString& field) const
    {
        const int name = t.fieldIndex(QStringLiteral("YM_ADI"));
        for (int rec : t.liveRecords())
            if (t.value(rec, name).trimmed() == feed)
                return t.value(rec, t.fieldIndex(field)).trimmed();
        return QStringLiteral("<none>");
    }

    test::TempDir tmp_;
    QString table_;
    QByteArray before_;
    test::FakePort port_;
    ScriptedImportPort ask_;
};

TEST_F(ImportCommand, CancelChangesNothing)
{
    // The preview is offered once, and cancelling leaves the file byte for byte as SetUp wrote it.
    const QString src = list(QStringLiteral("fiyat.csv"), "MISIR;11,25\nYULAF;7\n");
    ask_.answer = [](ImportPreview&) { return false; };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
              ImportResult::Cancelled);
    EXPECT_EQ(ask_.asked, 1);
    EXPECT_EQ(test::readAll(table_), before_);
}

TEST_F(ImportCommand, AWindows1254ListWithDecimalCommasUpdatesTheTableAsAccepted)
{
    // Saved by a spreadsheet on a Turkish Windows: Windows-1254, ';', decimal commas.
    const QString src =
        list(QStringLiteral("fiyat.csv"),
             cp1254::encode(QStringLiteral("Yem Maddesi;Fiyat\r\nmısır;11,25\r\nSOYA KÜSPESİ 48;22,4\r\n"
                                        "Yulaf;7,5\r\nÇavdar;8\r\n")));
    // Only ÇAVDAR is ticked, so YULAF gets no record and the table grows from five records to six.
    ask_.answer = [](ImportPreview& p) {
        EXPECT_EQ(newFeedNames(p), (QStringList{"YULAF", "ÇAVDAR"}));
        EXPECT_FALSE(p.newFeeds[0].take || p.newFeeds[1].take);  // new feeds come unticked
        p.newFeeds[1].take = true;  // ÇAVDAR ticked, YULAF left out
        return true;
    };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
              ImportResult::Written);
    const DbfTable t = written();
    // Prices are stored with three decimals: 11,25 reads as 11.250, and ARPA's 9.100 stays as it
    // was.
    EXPECT_EQ(cell(t, "MISIR", "FIATI"), QStringLiteral("11.250"));
    EXPECT_EQ(cell(t, "SOYA KÜSPESİ 48", "FIATI"), QStringLiteral("22.400"));
    EXPECT_EQ(cell(t, "ARPA", "FIATI"), QStringLiteral("9.100"));
    EXPECT_EQ(cell(t, "ÇAVDAR", "FIATI"), QStringLiteral("8.000"));
    EXPECT_EQ(cell(t, "YULAF", "FIATI"), QStringLiteral("<none>"));
    EXPECT_EQ(cell(t, "MISIR", "HP"), QStringLiteral("8.5000"));  // untouched
    // The record the file marked deleted is still there, still deleted.
    ASSERT_EQ(t.recordCount(), 6);
    EXPECT_TRUE(t.isDeleted(3));
    EXPECT_EQ(t.value(3, 0).trimmed(), QStringLiteral("SILINMIS"));
}

TEST_F(ImportCommand, AnAnalysisWithANewNutrientAddsItsColumnOnlyWhenTaken)
{
    const QString src = list(QStringLiteral("analiz.csv"), "Yem;HP;YAG_X\nMISIR;9,1;3,25\nYeni yem;12;1\n");
    // The table is rewritten before each run, so the second run does not see the first run's
    // column or feed.
    for (bool takeColumn : {false, true}) {
        ASSERT_TRUE(writeDbfFile(table_, fixtureTable()));
        // newColumns[0] is YAG_X, the only new column; the new feed YENİ YEM is taken in both
        // runs, so its HP is written either way.
        ask_.answer = [takeColumn](ImportPreview& p) {
            p.newColumns[0].take = takeColumn;
            p.newFeeds[0].take = true;
            return true;
        };
        EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Analysis,
                                           src),
                  ImportResult::Written);
        const DbfTable t = written();
        EXPECT_EQ(t.hasField(QStringLiteral("YAG_X")), takeColumn);
        EXPECT_EQ(cell(t, "MISIR", "HP"), QStringLiteral("9.1000"));
        EXPECT_EQ(cell(t, "YENİ YEM", "HP"), QStringLiteral("12.0000"));
        if (takeColumn) {
            EXPECT_EQ(cell(t, "MISIR", "YAG_X"), QStringLiteral("3.2500"));
            EXPECT_EQ(cell(t, "YENİ YEM", "YAG_X"), QStringLiteral("1.0000"));
            // A feed the list does not mention gets an empty cell in the new column.
            EXPECT_EQ(cell(t, "ARPA", "YAG_X"), QString());
            // The added column takes the width of 11 shared by the fixture's value fields.
            EXPECT_EQ(t.fields().last().length, 11);
        }
        EXPECT_TRUE(t.isDeleted(3));
    }
}

TEST_F(ImportCommand, AnotherWritersChangeIsNotWrittenOverUnasked)
{
    const QString src = list(QStringLiteral("fiyat.csv"), "MISIR;11,25\n");
    // Builds the bytes another program would leave: the fixture with ARPA's FIATI changed, that
    // being record 4 and field 1.
    DbfTable other = fixtureTable();
    other.setValue(4, 1, QStringLiteral("     99.000"));  // ARPA, by another program
    ASSERT_TRUE(writeDbfFile(tmp_.file("other.dbf"), other));
    const QByteArray otherBytes = test::readAll(tmp_.file("other.dbf"));
    // While the dialog is open the table file is replaced, so the write that follows finds the
    // file changed since it was read.
    ask_.answer = [&](ImportPreview&) {
        test::writeAll(table_, otherBytes);
        return true;
    };
    // The question about the other writer's change is answered no. The import reports NotWritten,
    // the other program's bytes stay, and allAnswersUsed shows the question was really asked.
    port_.replies = {REPLY_NO};
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
              ImportResult::NotWritten);
    EXPECT_EQ(test::readAll(table_), otherBytes);
    EXPECT_TRUE(port_.allAnswersUsed());

    // Answered yes, the accepted price is written over the changed file.
    port_.replies = {REPLY_YES};
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
              ImportResult::Written);
    EXPECT_EQ(cell(written(), "MISIR", "FIATI"), QStringLiteral("11.250"));
}

TEST_F(ImportCommand, RefusedWhileAWindowHoldsTheTableOrTheFileIsBad)
{
    const QString good = list(QStringLiteral("fiyat.csv"), "MISIR;11,25\n");
    {
        // The hold is released before the block ends, while window still exists.
        QObject window;
        ReferenceWindowRegistry::instance().hold(table_, &window);
        EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, good),
                  ImportResult::Refused);
        ReferenceWindowRegistry::instance().release(table_);
    }
    // The held-table refusal comes as a warning box carrying kReferenceWindowOpen.
    EXPECT_TRUE(port_.boxTexts(BOX_WARNING).contains(kReferenceWindowOpen));
    // A length of 17 keeps the NUL byte after ARPA;9 and the x, and leaves the final newline out,
    // so the list holds a NUL inside its text.
    const QString bad = list(QStringLiteral("kotu.csv"), QByteArray("MISIR;11\nARPA;9\0x\n", 17));
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, bad),
              ImportResult::Refused);
    // A path to a file that does not exist is refused as well.
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices,
                                       tmp_.file("yok.csv")),
              ImportResult::Refused);
    // None of the three refusals reached the dialog, and the table is untouched.
    EXPECT_EQ(ask_.asked, 0);
    EXPECT_EQ(test::readAll(table_), before_);
}

TEST_F(ImportCommand, ASuppliersWorkbookWithTurkishNamesGoesThroughThePreview)
{
    // Written by openpyxl, an independent writer: numbers stored as numbers.
    const QString src = tmp_.file(QStringLiteral("tedarikci.xlsx"));
    // The assertion stops the test when the helper script fails to produce the workbook.
    ASSERT_EQ(test::python({QStringLiteral("prices-xlsx"), src}).exitCode, 0);
    QStringList changes, feeds;
    // Records what the preview offered, then ticks every new feed and accepts.
    ask_.answer = [&](ImportPreview& p) {
        changes = changeLines(p);
        feeds = newFeedNames(p);
        for (ImportNewFeed& f : p.newFeeds)
            f.take = true;
        return true;
    };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
              ImportResult::Written);
    EXPECT_EQ(changes, QStringList{"2|MISIR|FIATI|10.500|6.750"});
    EXPECT_EQ(feeds, (QStringList{"ARPA (İÇ ANADOLU)", "ISLAK KÜSPE"}));
    const DbfTable t = written();
    EXPECT_EQ(cell(t, "MISIR", "FIATI"), QStringLiteral("6.750"));
    // 1234.500 needs 8 characters, within FIATI's width of 11.
    EXPECT_EQ(cell(t, "ARPA (İÇ ANADOLU)", "FIATI"), QStringLiteral("1234.500"));
    EXPECT_EQ(cell(t, "ISLAK KÜSPE", "FIATI"), QStringLiteral("5.000"));
}

TEST_F(ImportCommand, AHostileWorkbookIsRefusedBeforeThePreview)
{
    const QString bomb = tmp_.file(QStringLiteral("bomba.xlsx"));
    ASSERT_EQ(test::python({QStringLiteral("bomb-xlsx"), bomb}).exitCode, 0);
    // Starts with a zip signature but is no archive.
    const QString broken = list(QStringLiteral("bozuk.ods"), "PK\x03\x04 not a zip at all");
    for (const QString& src : {bomb, broken}) {
        EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, src),
                  ImportResult::Refused);
        // Each refused workbook shows an error box naming its file; the last box belongs to the
        // current iteration.
        EXPECT_TRUE(port_.boxTexts(BOX_ERROR).last().contains(QFileInfo(src).fileName()))
            << port_.boxTexts(BOX_ERROR).join('\n').toStdString();
    }
    EXPECT_EQ(ask_.asked, 0);
    EXPECT_EQ(test::readAll(table_), before_);
}


// What Uygula wrote: every cell of a live feed that differs from the fixture
// (or of a feed the fixture lacks), as "FEED|FIELD|text".
QStringList writtenCells(const DbfTable& before, const DbfTable& after)
{
    // Keys the fixture's live records by their trimmed field-0 name, which is YM_ADI.
    QHash<QString, int> beforeRec;
    for (int rec : before.liveRecords())
        beforeRec.insert(before.value(rec, 0).trimmed(), rec);
    QStringList out;
    for (int rec : after.liveRecords()) {
        const QString feed = after.value(rec, 0).trimmed();
        for (int f = 1; f < after.fieldCount(); ++f) {
            const QString field = after.fields().at(f).name;
            const QString now = after.value(rec, f).trimmed();
            // A feed absent from the fixture, or a field the fixture lacks, compares against
            // empty. So only the non-empty cells of new feeds and new columns appear.
            const int old = beforeRec.value(feed, -1);
            const QString was = old >= 0 && before.hasField(field) ? before.value(old, field).trimmed() : QString();
            if (now != was)
                out << feed + QLatin1Char('|') + field + QLatin1Char('|') + now;
        }
    }
    out.sort();
    return out;
}

// What the preview lists for Uygula to write, in the same form.
QStringList listedCells(const ImportPreview& p)
{
    QStringList out;
    // A change to a new column counts only when that column is taken; changes to existing fields
    // always count.
    for (const ImportChange& c : p.changes)
        if (c.newColumn < 0 || p.newColumns.at(c.newColumn).take)
            out << c.feed + QLatin1Char('|') + c.field + QLatin1Char('|') + c.newText;
    for (const ImportNewFeed& f : p.newFeeds)
        if (f.take)
            for (const ImportNewFeed::Cell& cell : f.cells)
                out << f.name + QLatin1Char('|') + cell.field + QLatin1Char('|') + cell.text;
    // Both helpers sort their lists, so the comparison does not depend on order.
    out.sort();
    return out;
}

TEST_F(ImportCommand, ASuppliersSheetAsItArrivesImportsAndItsChosenNamesServeNextTime)
{
    // A title, a date, a running number, a pack column, prices with their
    // currency, names spelt the supplier's way, a footnote.
    const QString week1 = list(QStringLiteral("hafta1.csv"),
                               "ABC Yem Ticaret;;;\nTarih: 07.12.2026;;;\n\nSıra;Ürün;Ambalaj;Fiyat\n"
                               "1;Mısir;50 kg;11,25 ₺\n2;Soya Küspesi %48;50 kg;22,40 TL\n3;Yulaf;;7,50 TL\n"
                               "* KDV hariçtir.;;;\n");
    QStringList notes;
    ask_.answer = [&](ImportPreview& p) {
        EXPECT_EQ(p.error, QString());
        notes = p.skippedNotes;
        EXPECT_TRUE(p.changes.isEmpty());
        // Mısir upper-cases to MISİR by the Turkish rules, so it does not reach MISIR; the %48
        // keeps SOYA KÜSPESİ %48 off SOYA KÜSPESİ 48.
        EXPECT_EQ(newFeedNames(p), (QStringList{"MISİR", "SOYA KÜSPESİ %48", "YULAF"}));
        for (const ImportNewFeed& f : p.newFeeds)
            EXPECT_FALSE(f.take) << f.name.toStdString();  // new feeds come unticked
        // The user takes the nearest name offered for the first two.
        ImportChoices choices = p.choices;
        for (int i = 0; i < 2; ++i) {
            // Fails the test and cancels if the importer offered no nearest name to pick.
            if (p.newFeeds.at(i).nearest.isEmpty()) {
                ADD_FAILURE() << "no nearest name for " << p.newFeeds.at(i).name.toStdString();
                return false;
            }
            choices.feedOf.insert(p.newFeeds.at(i).name, p.newFeeds.at(i).nearest.first());
        }
        p = previewSheetImport(p.source, choices);
        EXPECT_EQ(changeLines(p), (QStringList{"5|MISIR|FIATI|10.500|11.250", "6|SOYA KÜSPESİ 48|FIATI|21.000|22.400"}));
        // YULAF stays new and unticked, so it is not written.
        EXPECT_EQ(newFeedNames(p), QStringList{"YULAF"});
        return true;
    };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, week1),
              ImportResult::Written);
    EXPECT_EQ(notes, (QStringList{"Başlığın üstündeki satırlar atlandı: 2 (1, 2. satır)",
                                  "Verinin altındaki dipnot satırları atlandı: 1 (8. satır)",
                                  "Seçilmeyen dolu kolonlar atlandı: 2 (1, 3. kolon)"}));
    DbfTable t = written();
    EXPECT_EQ(cell(t, "MISIR", "FIATI"), QStringLiteral("11.250"));
    EXPECT_EQ(cell(t, "SOYA KÜSPESİ 48", "FIATI"), QStringLiteral("22.400"));
    EXPECT_EQ(cell(t, "YULAF", "FIATI"), QStringLiteral("<none>"));
    // MİSİR was mapped onto MISIR, so no feed of that name was added.
    EXPECT_EQ(cell(t, "MİSİR", "FIATI"), QStringLiteral("<none>"));
    // The chosen names are kept in YMESLEME.DBF beside the table, one entry for each of the two
    // mappings.
    SupplierMapping kept;
    ASSERT_TRUE(readSupplierMapping(tmp_.file(QStringLiteral("YMESLEME.DBF")), &kept));
    EXPECT_EQ(kept.size(), 2);

    // Next week: the same names reach the same feeds unasked.
    const QString week2 =
        list(QStringLiteral("hafta2.csv"), "Ürün;Fiyat\nMısir;11,75 ₺\nSoya Küspesi %48;23 ₺\n");
    // With the kept mapping the week-two names reach their feeds without choices; the listed line
    // adds the file's own spelling in parentheses, and the old values are those written in week
    // one.
    ask_.answer = [&](ImportPreview& p) {
        EXPECT_EQ(changeLines(p), (QStringList{"2|MISIR|FIATI|11.250|11.750", "3|SOYA KÜSPESİ 48|FIATI|22.400|23.000"}));
        EXPECT_TRUE(p.newFeeds.isEmpty());
        EXPECT_TRUE(p.lines().contains(QStringLiteral("  MISIR / FIATI: 11.250 -> 11.750 (dosyada: Mısir)")))
            << p.lines().join('\n').toStdString();
        return true;
    };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Prices, week2),
              ImportResult::Written);
    EXPECT_EQ(cell(written(), "MISIR", "FIATI"), QStringLiteral("11.750"));
}

TEST_F(ImportCommand, ThePreviewListsExactlyWhatUygulaWrites)
{
    // A new nutrient unticked, one the column rules refuse, a new feed ticked.
    const QString src = list(QStringLiteral("analiz.csv"),
                             "Yem;HP;YAG_X;Ç_YAG;LIF\nMISIR;9,1;3;1;2,5\nYeni yem;12;1;2;\n");
    // Read right after SetUp, so it is the fixture as it is on disk.
    const DbfTable before = written();
    QStringList listed;
    ask_.answer = [&](ImportPreview& p) {
        // YAG_X is left out by the user, Ç_YAG is refused by the column rules, and YENİ YEM is
        // taken; the preview is rebuilt with these choices.
        ImportChoices choices = p.choices;
        choices.leftColumns.insert(QStringLiteral("YAG_X"));
        choices.takenFeeds.insert(QStringLiteral("YENİ YEM"));
        p = previewSheetImport(p.source, choices);
        EXPECT_EQ(p.error, QString());
        // Neither the left-out column nor the refused column may be offered as a change.
        for (const ImportChange& c : p.changes)
            EXPECT_TRUE(c.field != QLatin1String("YAG_X") && c.field != QStringLiteral("Ç_YAG")) << c.field.toStdString();
        listed = listedCells(p);
        return true;
    };
    EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), ImportKind::Analysis, src),
              ImportResult::Written);
    // LIF is also a new column, and new columns come taken, so MISIR's 2,5 is listed; YENİ YEM's
    // blank LIF gives nothing.
    EXPECT_EQ(listed, (QStringList{"MISIR|HP|9.1000", "MISIR|LIF|2.5000", "YENİ YEM|HP|12.0000"}));
    // The disk holds exactly the listed cells, no more and no fewer.
    EXPECT_EQ(writtenCells(before, written()), listed);
}

TEST_F(ImportCommand, TheReferenceMatrixExportImportsBackUnchanged)
{
    // The sheet the reference matrix window saves: its columns under their
    // field names, the unit row first, numbers as numbers.
    Sheet exported;
    {
        // Opens the table as the matrix window does and builds the sheet from every field,
        // numbered from 1, with the field names as captions. The block ends the edit before any
        // import runs.
        std::unique_ptr<ReferenceMatrixEdit> edit = ReferenceMatrixEdit::open(table_, port_);
        ASSERT_TRUE(edit);
        GridColumns columns;
        for (int f = 1; f <= edit->server().FCount(); ++f) {
            columns.fields << f;
            columns.captions << edit->server().fieldSpec(f).name;
        }
        ORMAT_BROWSER rules;
        exported = gridSheet(edit->server(), rules, columns, QStringLiteral("MATNRC"));
    }
    // Each format is written once and imported both as an analysis and as prices.
    for (const char* name : {"matris.xlsx", "matris.ods", "matris.csv"}) {
        const QString path = tmp_.file(QString::fromLatin1(name));
        QString error;
        ASSERT_TRUE(writeSheetFile(path, exported, &error)) << error.toStdString();
        for (ImportKind kind : {ImportKind::Analysis, ImportKind::Prices}) {
            // Boxes are cleared so that the info-box check sees only this import.
            port_.boxes.clear();
            // Every value read back equals the table, so there is nothing to offer: the import
            // reports Cancelled with the kImportNothing box and never opens the dialog.
            EXPECT_EQ(importIntoReferenceTable(port_, ask_, table_, QStringLiteral("MATNRC.DBF"), kind, path),
                      ImportResult::Cancelled)
                << name;
            EXPECT_EQ(port_.boxTexts(BOX_INFO), QStringList{kImportNothing})
                << name << ": " << port_.boxTexts(BOX_ERROR).join('\n').toStdString();
        }
    }
    EXPECT_EQ(ask_.asked, 0);
    EXPECT_EQ(test::readAll(table_), before_);
}

}  // namespace
}  // namespace zeva
