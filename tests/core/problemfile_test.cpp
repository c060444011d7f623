/*
 * Tests the problem file: how new tables are laid out, how PROBDBFUPDATE saves the global active
 * problem G(), how AKTPRODIZOLUSTUR reads a table back into it, and how matrixRecords splits the
 * matrix field. Each fixture test works on PROBLEM.ZVF in a temporary directory. It builds the
 * file with openEmpty or writeTable, fills or edits G(), and saves through a FakePort that logs
 * message boxes and supplies the replies. It then checks the file with readTable, or reloads it
 * with readBack. Between tests, G() and the atomic-write fault hook are reset so no state carries
 * over. Two tests also run a Python dbfread script as an independent reader.
 */
#include "core/problemfile.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "platform/atomicfile.h"
#include "platform/runtime.h"
#include "problemtestutil.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

// The header record as saved for a default compound problem: four values, each followed by a
// comma. Tests compare it padded to the 1020-character matrix field or trimmed.
const QString kHeaderK = QStringLiteral("K,1000.00,TL,Kg,");

// Rebuilds the matrix-field text of a row: each cell followed by a comma, so {"a","b"} gives
// "a,b,". This matches the file's rule that nothing after the last comma is a cell.
QString rowText(const Row& row)
{
    QString t;
    for (const QString& c : row)
        t += c + QLatin1Char(',');
    return t;
}

// The cells without their padding: the file pads to its own field widths.
Table trimmedCells(Table t)
{
    for (Row& r : t)
        for (QString& c : r)
            c = AllTrim(c);
    return t;
}

}  // namespace

// Shares one temp directory, one file path and one FakePort across the steps of a test. G() is
// global, so SetUp and TearDown both clear it.
class ProblemFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        // A write fault armed by one test would otherwise make the next test's saves fail.
        testhooks::clearAtomicWriteFault();
        path = tmp.file(QStringLiteral("PROBLEM.ZVF"));
    }
    void TearDown() override
    {
        // Also cleared on the way out so tests without this fixture, such as MatrixRecordsTest,
        // start from an untouched global.
        G().reset();
        testhooks::clearAtomicWriteFault();
    }

    // An empty problem file of `type`, open as the active problem.
    void openEmpty(int type = 1)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, not from the calling test.
        DbfTable t = newProblemTable(type);
        ASSERT_TRUE(writeDbfFile(path, t));
        // The server is given the same table that was just written, so the file and the open copy
        // start out equal.
        G().OPROBSERVER = std::make_shared<ProblemServer>(path, t);
    }

    // A table of `type` built from cells given per record: {field, text}.
    void writeTable(const QList<QList<QPair<QString, QString>>>& records, int type = 1,
                    const QList<int>& deleted = {})
    {
        // Records are appended in the order given, so record numbers are the 0-based positions in
        // `records`. Cells not named stay empty.
        DbfTable t = newProblemTable(type);
        for (const auto& rec : records) {
            const int r = t.appendRecord();
            for (const auto& cell : rec)
                t.setValue(r, cell.first, cell.second);
        }
        // Deletion is marked only after every record exists, so `deleted` may name any of them.
        for (int r : deleted)
            t.setDeleted(r, true);
        ASSERT_TRUE(writeDbfFile(path, t));
    }

    // Reads the file at `path` into the active problem as the open step does.
    void readBack()
    {
        // Reset first so nothing left in memory by the save can pass for what was read.
        G().reset();
        const DbfTable t = readTable(path);
        // Installed before AKTPRODIZOLUSTUR so a later save compares against this reading of the
        // file.
        G().OPROBSERVER = std::make_shared<ProblemServer>(path, t);
        AKTPRODIZOLUSTUR(t);
    }

    TempDir tmp;
    QString path;
    FakePort port;
};

TEST_F(ProblemFileTest, NewFilesHaveTheStandardHeaderBytes)
{
    // Both problem types share the header length and the YMBMAT descriptor. Only the record length
    // byte and the YMSABIT width depend on the type.
    for (int type : {1, 2}) {
        ASSERT_TRUE(writeDbfFile(path, newProblemTable(type)));
        const QByteArray b = fileBytes(path);
        EXPECT_EQ(byteAt(b, 0), 0x03);
        EXPECT_EQ(byteAt(b, 8), 0x21);  // header 545 bytes
        EXPECT_EQ(byteAt(b, 9), 0x02);
        EXPECT_EQ(byteAt(b, 10), type == 1 ? 0xB5 : 0xB2);  // record 1205 / 1202 bytes
        EXPECT_EQ(byteAt(b, 11), 0x04);
        EXPECT_EQ(byteAt(b, 29), 0xCA);
        // YMBMAT is the sixteenth descriptor: 1020 as FC 03.
        const int ymbmat = 32 * 16;
        // Seven bytes are compared so the terminating zero after the name is checked too.
        EXPECT_EQ(b.mid(ymbmat, 7), QByteArray("YMBMAT\0", 7));
        EXPECT_EQ(byteAt(b, ymbmat + 16), 0xFC);
        EXPECT_EQ(byteAt(b, ymbmat + 17), 0x03);
        // Third descriptor, at 32*3 = 96; its length byte is at offset 16 within the descriptor.
        EXPECT_EQ(byteAt(b, 32 * 3 + 16), type == 1 ? 12 : 11);  // YMSABIT
        EXPECT_EQ(b.size(), 545 + 1);                             // no record, end-of-file byte
    }
}

TEST_F(ProblemFileTest, SaveWritesGroupsSideBySideAndNeverShrinks)
{
    openEmpty();
    // Three feeds, two nutrients and one ratio row, as the later readBack of fillProblem(2, 2, 0)
    // shows through its table sizes.
    fillProblem(3, 2, 1);
    ASSERT_TRUE(PROBDBFUPDATE(port));
    // A clean save clears every change flag and asks nothing.
    EXPECT_FALSE(G().anyChanged());
    EXPECT_TRUE(port.log.isEmpty());

    DbfTable t = readTable(path);
    // Three records: the feed group needs 3, and the matrix needs 2 nutrient rows plus 1 header
    // record.
    ASSERT_EQ(t.recordCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.value(r, QStringLiteral("YMADI")), PadR(feedName(r + 1), 15));
    EXPECT_EQ(t.value(0, QStringLiteral("BMADI")), PadR(nutrientName(1), 15));
    EXPECT_EQ(t.value(1, QStringLiteral("BMALTLIM")), SDAYA(QStringLiteral("4"), 4));
    // The third record has no nutrient, so its nutrient cells are blank, not absent.
    EXPECT_TRUE(isBlankCell(t.value(2, QStringLiteral("BMADI"))));
    EXPECT_EQ(t.value(0, QStringLiteral("BMADIB")), PadR(nutrientName(2), 15));
    EXPECT_TRUE(isBlankCell(t.value(1, QStringLiteral("BMADIA"))));
    // Matrix rows sit in the first records, one per nutrient, compared without the trailing
    // padding.
    EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), rowText(G().AMATRIX.at(0)));
    EXPECT_EQ(RTrim(t.value(1, QStringLiteral("YMBMAT"))), rowText(G().AMATRIX.at(1)));
    // The header follows the last matrix row and is padded to the full field width.
    EXPECT_EQ(t.value(2, QStringLiteral("YMBMAT")), kHeaderK.leftJustified(1020));
    // Kept to prove that a feed-only save leaves the nutrient and ratio cells exactly as they
    // were.
    const QString nutrientsBefore = t.value(0, QStringLiteral("BMADI")) + t.value(1, QStringLiteral("BMUSTLIM"));
    const QString ratioBefore = t.value(0, QStringLiteral("OALTLIM"));

    // Two feeds go: only the feed and matrix groups are written again.
    ActiveProblem& p = G();
    p.AYMTABLE.removeLast();
    p.AYMTABLE.removeLast();
    // The higher column goes first, so removing it does not shift the lower column still to be
    // removed.
    DELMATCOL(3);
    DELMATCOL(2);
    p.rebuildFeedNames();
    // Only the feed flag is raised; the matrix columns were removed with it.
    p.LYMCHANGED = true;
    ASSERT_TRUE(PROBDBFUPDATE(port));
    t = readTable(path);
    // The file keeps three records: the freed feed records are blanked, not dropped.
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.value(0, QStringLiteral("YMADI")), PadR(feedName(1), 15));
    for (int r : {1, 2})
        for (const char* f : {"YMADI", "YMFIAT", "YMSABIT", "YMALTLIM", "YMUSTLIM"})
            EXPECT_TRUE(isBlankCell(t.value(r, QString::fromLatin1(f)))) << f << r;
    // One feed left, so each matrix row has one cell: the first feed's value.
    EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), SDAYA(QStringLiteral("11"), 4) + QLatin1Char(','));
    // With the nutrient count unchanged, the header stays in record 2.
    EXPECT_EQ(t.value(2, QStringLiteral("YMBMAT")), kHeaderK.leftJustified(1020));
    EXPECT_EQ(t.value(0, QStringLiteral("BMADI")) + t.value(1, QStringLiteral("BMUSTLIM")), nutrientsBefore);
    EXPECT_EQ(t.value(0, QStringLiteral("OALTLIM")), ratioBefore);

    // Fewer nutrients: the header moves up, later YMBMAT fields are emptied.
    p.ABMTABLE.removeLast();
    // The last nutrient and its matrix row go together, so the matrix stays one row per nutrient.
    DELMATROW(2);
    p.rebuildNutrientNames();
    p.LBMCHANGED = true;
    ASSERT_TRUE(PROBDBFUPDATE(port));
    t = readTable(path);
    EXPECT_EQ(t.recordCount(), 3);
    // With one nutrient, the header lands in record 1, right after the single matrix row.
    EXPECT_EQ(AllTrim(t.value(1, QStringLiteral("YMBMAT"))), kHeaderK);
    EXPECT_TRUE(isBlankCell(t.value(2, QStringLiteral("YMBMAT"))));
}

// The save reads the file afresh and writes only what changed here: what
// another program wrote into the rest after the open stays, records it
// appended included. The feed and nutrient tables and the matrix go together;
// the header and the ratio table each on their own flag. A file gone
// meanwhile is written whole again.
TEST_F(ProblemFileTest, SaveKeepsWhatAnotherProgramWroteIntoGroupsNotChanged)
{
    openEmpty();
    fillProblem(3, 2, 1);
    ASSERT_TRUE(PROBDBFUPDATE(port));
    // The first matrix row as saved, to show later that a save not touching the matrix leaves it
    // alone.
    const QString row1 = RTrim(readTable(path).value(0, QStringLiteral("YMBMAT")));

    // Another program renames a nutrient, changes a ratio limit and appends a
    // record of its own.
    DbfTable other = readTable(path);
    other.setValue(0, QStringLiteral("BMADI"), QStringLiteral("DISARIDAN"));
    other.setValue(0, QStringLiteral("OALTLIM"), SDAYA(QStringLiteral("0.75"), 4));
    const int added = other.appendRecord();
    other.setValue(added, QStringLiteral("BMADI"), QStringLiteral("EKLENEN"));
    // Written straight to disk behind the open copy's back, so the next save finds the file
    // changed.
    ASSERT_TRUE(writeDbfFile(path, other));

    // Here only the header changes: the user is told of the other
    // program's change, and on Evet the header alone is written, in its place.
    G().APARAMS[PRM_CURRENCY] = QStringLiteral("EUR");
    G().LPARAMCHANGED = true;
    // The single reply answers the overwrite warning.
    port.replies = {REPLY_YES};
    ASSERT_TRUE(PROBDBFUPDATE(port));
    // The log shows the warning names the file's path.
    EXPECT_EQ(port.log, QStringList{QStringLiteral("box 308 Uyarı...: ") + path
                                    + QStringLiteral(" Dosyası açıldıktan veya son kaydedildikten sonra diskte "
                                                     "değiştirilmiş.\n\nÜzerine yazarsanız dosyadaki bu "
                                                     "değişiklikler kaybolacak. Üzerine yazılmasını istiyor musunuz?")});
    DbfTable t = readTable(path);
    // The record appended elsewhere survives; the file never shrinks.
    ASSERT_EQ(t.recordCount(), 4);
    EXPECT_EQ(AllTrim(t.value(0, QStringLiteral("BMADI"))), QStringLiteral("DISARIDAN"));
    EXPECT_EQ(AllTrim(t.value(3, QStringLiteral("BMADI"))), QStringLiteral("EKLENEN"));
    EXPECT_EQ(t.value(0, QStringLiteral("OALTLIM")), SDAYA(QStringLiteral("0.75"), 4));
    EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), row1);
    // Only the header record is replaced, in its own place, carrying the new currency.
    EXPECT_EQ(RTrim(t.value(2, QStringLiteral("YMBMAT"))), QStringLiteral("K,1000.00,EUR,Kg,"));
    // The appended record gains no header cell.
    EXPECT_TRUE(isBlankCell(t.value(3, QStringLiteral("YMBMAT"))));

    // The other program changes the amount; here only a feed price changes.
    // The feeds, the nutrients and the matrix are written from this copy (the
    // rename and the appended nutrient go, the record stays, blank); the
    // ratio table and the header keep what the file holds.
    other = readTable(path);
    // Record 2 holds the header, so this changes the amount from the other side.
    other.setValue(2, QStringLiteral("YMBMAT"), QStringLiteral("K,2000.00,EUR,Kg,"));
    ASSERT_TRUE(writeDbfFile(path, other));
    G().AYMTABLE[1][YMPRICE] = SDAYA(QStringLiteral("7.5"), 3);
    G().LYMCHANGED = true;
    port.replies = {REPLY_YES};
    ASSERT_TRUE(PROBDBFUPDATE(port));
    // Exactly one question was asked: the overwrite warning.
    EXPECT_TRUE(port.allAnswersUsed());
    t = readTable(path);
    ASSERT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.value(1, QStringLiteral("YMFIAT")), SDAYA(QStringLiteral("7.5"), 3));
    // The nutrient table is written from this copy, so the outside rename is undone.
    EXPECT_EQ(t.value(0, QStringLiteral("BMADI")), PadR(nutrientName(1), 15));
    // The ratio flag is not set, so the ratio limit written elsewhere stays.
    EXPECT_EQ(t.value(0, QStringLiteral("OALTLIM")), SDAYA(QStringLiteral("0.75"), 4));
    // The appended record stays as a record, but every table and matrix cell in it is emptied.
    for (const char* f : {"YMADI", "YMFIAT", "BMADI", "BMBIRIM", "BMALTLIM", "YMBMAT"})
        EXPECT_TRUE(isBlankCell(t.value(3, QString::fromLatin1(f)))) << f;
    EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), row1);
    // The header keeps the amount the other program wrote.
    EXPECT_EQ(RTrim(t.value(2, QStringLiteral("YMBMAT"))), QStringLiteral("K,2000.00,EUR,Kg,"));

    // The file removed meanwhile: nothing of it to lose, no question; the
    // save writes it again from the open copy and what it last saved.
    ASSERT_TRUE(QFile::remove(path));
    G().AYMTABLE[0][YMPRICE] = SDAYA(QStringLiteral("2"), 3);
    G().LYMCHANGED = true;
    port.log.clear();
    ASSERT_TRUE(PROBDBFUPDATE(port));
    EXPECT_TRUE(port.log.isEmpty());
    readBack();
    EXPECT_EQ(G().AYMNAMES, (QStringList{feedName(1), feedName(2), feedName(3)}));
    EXPECT_EQ(G().AYMTABLE[0][YMPRICE], SDAYA(QStringLiteral("2"), 3));
    EXPECT_EQ(G().AYMTABLE[1][YMPRICE], SDAYA(QStringLiteral("7.5"), 3));
    EXPECT_EQ(G().ABMNAMES, (QStringList{nutrientName(1), nutrientName(2)}));
    // The amount comes back as the other program left it, though this save only raised the feed
    // flag.
    EXPECT_EQ(G().APARAMS, (QStringList{"K", "2000.00", "EUR", "Kg"}));
}

// Another program removes a feed and its matrix column, or adds a nutrient
// and its matrix row, while this copy changes a matrix cell, a feed price or
// a nutrient limit. Whatever changed here, the save never pairs this copy's
// matrix with the other writer's tables: the file comes back as this copy,
// every feed with its own column.
TEST_F(ProblemFileTest, SaveWritesTheTablesAndTheMatrixAsOneUnit)
{
    // Non-ASCII names make the strict cp1254 decode in the Python reader below fail if the
    // encoding is wrong.
    const QStringList feeds = {QStringLiteral("MISIR"), QStringLiteral("BUĞDAY"), QStringLiteral("SOYA KÜSPESİ 48")};
    // Two nutrient rows by three feed columns. The third column is the soya meal checked at the
    // end.
    const Table matrix = {{SDAYA("3350", 4), SDAYA("3100", 4), SDAYA("2440", 4)},
                          {SDAYA("8.5", 4), SDAYA("13", 4), SDAYA("48.5", 4)}};
    // Rebuilding the name lists keeps AYMNAMES and ABMNAMES in step with the tables just edited.
    auto build = [&] {
        fillProblem(3, 2, 0);
        ActiveProblem& p = G();
        for (int i = 0; i < 3; ++i)
            p.AYMTABLE[i][YMNAME] = PadR(feeds.at(i), kYmNameWidth);
        p.ABMTABLE[0][BMNAME] = PadR(QStringLiteral("ME_KA"), kBmNameWidth);
        p.ABMTABLE[1][BMNAME] = PadR(QStringLiteral("HP"), kBmNameWidth);
        p.AMATRIX = matrix;
        p.rebuildFeedNames();
        p.rebuildNutrientNames();
    };
    // A matrix row such as "3350,3100,2440," splits into four parts, the last one empty. Dropping
    // index 1 and joining gives "3350,2440,".
    auto removeSecondFeed = [](DbfTable& t) {
        // The feed group moves up one record; every matrix row loses cell 2.
        const QStringList names = {"YMADI", "YMFIAT", "YMSABIT", "YMALTLIM", "YMUSTLIM"};
        for (const QString& f : names) {
            t.setValue(1, f, t.value(2, f));
            t.setValue(2, f, QString());
        }
        for (int r : {0, 1}) {
            QStringList cells = t.value(r, QStringLiteral("YMBMAT")).split(QLatin1Char(','));
            cells.removeAt(1);
            t.setValue(r, QStringLiteral("YMBMAT"), cells.join(QLatin1Char(',')));
        }
    };
    // Record 2 held the header. It becomes a third matrix row with three cells, and the header
    // moves to a new record 3.
    auto addNutrient = [](DbfTable& t) {
        // The header moves down a record to make room for the new row.
        t.setValue(2, QStringLiteral("BMADI"), QStringLiteral("KALSIYUM"));
        const QString header = t.value(2, QStringLiteral("YMBMAT"));
        t.setValue(2, QStringLiteral("YMBMAT"), QStringLiteral("0.02,0.05,0.27,"));
        t.setValue(t.appendRecord(), QStringLiteral("YMBMAT"), header);
    };
    // Each local edit raises exactly one flag. This shows that whichever flag is set, the three
    // groups are still written together.
    auto editCell = [] {
        G().AMATRIX[1][0] = SDAYA("9", 4);
        G().LMATCHANGED = true;
    };
    auto editPrice = [] {
        G().AYMTABLE[2][YMPRICE] = SDAYA("21.5", 3);
        G().LYMCHANGED = true;
    };
    auto editLimit = [] {
        G().ABMTABLE[1][BMLLIMIT] = SDAYA("20", 4);
        G().LBMCHANGED = true;
    };
    const struct {
        const char* what;
        std::function<void(DbfTable&)> elsewhere;
        std::function<void()> here;
    } cases[] = {
        {"feed removed there, matrix cell here", removeSecondFeed, editCell},
        {"feed removed there, feed price here", removeSecondFeed, editPrice},
        {"feed removed there, nutrient limit here", removeSecondFeed, editLimit},
        {"nutrient added there, matrix cell here", addNutrient, editCell},
        {"nutrient added there, feed price here", addNutrient, editPrice},
    };
    // Each case reopens a fresh file so the previous case's outside edits do not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        G().reset();
        openEmpty();
        build();
        ASSERT_TRUE(PROBDBFUPDATE(port));

        DbfTable other = readTable(path);
        c.elsewhere(other);
        ASSERT_TRUE(writeDbfFile(path, other));
        c.here();
        // A snapshot of this copy just before the save, to compare with what the file gives back.
        const ActiveProblem before = G();
        port.replies = {REPLY_YES};  // to the question on the other writer's change
        ASSERT_TRUE(PROBDBFUPDATE(port));
        EXPECT_TRUE(port.allAnswersUsed());

        // Checks the saved file directly before readBack replaces the in-memory copy.
        EXPECT_TRUE(matrixFit(readTable(path)).fits());
        readBack();
        // The feed the other writer removed is back, in its original order.
        EXPECT_EQ(G().AYMNAMES, feeds);
        EXPECT_EQ(G().ABMNAMES, before.ABMNAMES);
        EXPECT_EQ(trimmedCells(G().AYMTABLE), trimmedCells(before.AYMTABLE));
        EXPECT_EQ(trimmedCells(G().ABMTABLE), trimmedCells(before.ABMTABLE));
        EXPECT_EQ(G().AMATRIX, before.AMATRIX);
        // A file read back cleanly needs no completion, so no flag is raised.
        EXPECT_FALSE(G().anyChanged());
    }

    // The first case read by an independent reader: one cell per feed in
    // every matrix row, and the soya meal with its own energy.
    const QString script = QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')
recs = list(t)
feeds = [r['YMADI'] for r in recs if r['YMADI'].strip()]
nutrients = [r['BMADI'] for r in recs if r['BMADI'].strip()]
rows = [r['YMBMAT'].split(',')[:-1] for r in recs if r['YMBMAT'].strip()][:len(nutrients)]
print(json.dumps({'feeds': feeds, 'rows': rows}))
)PY");
    // The first case again, outside the loop, because the loop leaves the last case's file behind.
    G().reset();
    openEmpty();
    build();
    ASSERT_TRUE(PROBDBFUPDATE(port));
    DbfTable other = readTable(path);
    removeSecondFeed(other);
    ASSERT_TRUE(writeDbfFile(path, other));
    editCell();
    port.replies = {REPLY_YES};
    ASSERT_TRUE(PROBDBFUPDATE(port));
    QString error;
    const QJsonDocument doc = runPython(script, {path}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QJsonArray savedFeeds = doc.object().value(QStringLiteral("feeds")).toArray();
    const QJsonArray rows = doc.object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(savedFeeds.size(), 3);
    EXPECT_EQ(savedFeeds.at(2).toString(), QStringLiteral("SOYA KÜSPESİ 48"));
    ASSERT_EQ(rows.size(), 2);
    for (const QJsonValue& row : rows)
        EXPECT_EQ(row.toArray().size(), savedFeeds.size());
    // The soya meal's energy stays in its own column with four decimals. The outside column
    // removal did not shift it.
    EXPECT_EQ(AllTrim(rows.at(0).toArray().at(2).toString()), QStringLiteral("2440.0000"));
    // The local matrix edit reached the file.
    EXPECT_EQ(AllTrim(rows.at(1).toArray().at(0).toString()), QStringLiteral("9.0000"));
}

TEST_F(ProblemFileTest, RoundTripGivesTheSameProblem)
{
    openEmpty(2);
    // Type 2 with a "G" header, so the round trip covers the second field layout.
    fillProblem(4, 3, 2, QStringLiteral("G"));
    ActiveProblem& p = G();
    // 17 characters, to show that the name field holds 15.
    p.AYMTABLE[1][YMNAME] = QStringLiteral("Şeker pancarı küs");  // 17: the file keeps 15
    p.ABMTABLE[2][BMNAME] = PadR(QStringLiteral("KALSİYUM"), 15);
    // A blank matrix cell has to survive as blank, not as zero.
    p.AMATRIX[1][2] = blankCell();
    p.rebuildFeedNames();
    p.rebuildNutrientNames();
    // A copy, not a reference, so it keeps the values before the save.
    const ActiveProblem before = p;
    ASSERT_TRUE(PROBDBFUPDATE(port));

    readBack();
    // p still refers to G(), which readBack resets in place, so from here on p shows the reloaded
    // problem.
    EXPECT_FALSE(p.anyChanged());
    EXPECT_EQ(p.APARAMS, before.APARAMS);
    EXPECT_EQ(p.ABMTABLE, before.ABMTABLE);
    EXPECT_EQ(p.ABMOTABLE, before.ABMOTABLE);
    EXPECT_EQ(p.AMATRIX, before.AMATRIX);
    EXPECT_EQ(p.ABMNAMES, before.ABMNAMES);
    EXPECT_EQ(p.ABMUNITS, before.ABMUNITS);
    QStringList names = before.AYMNAMES;
    // The first 15 characters: "Şeker pancarı k".
    names[1] = QStringLiteral("Şeker pancarı k");
    EXPECT_EQ(p.AYMNAMES, names);
    ASSERT_EQ(p.AYMTABLE.size(), 4);
    EXPECT_EQ(p.AYMTABLE[1][YMNAME], QStringLiteral("Şeker pancarı k"));
    EXPECT_EQ(p.AYMTABLE[0][YMPRICE], before.AYMTABLE[0][YMPRICE]);
}

TEST_F(ProblemFileTest, AnEighteenCharacterFeedNameComesBackAsItsFirstFifteen)
{
    openEmpty();
    fillProblem(1, 0, 0);
    // Padded to 20, beyond the 15 the file field holds.
    G().AYMTABLE[0][YMNAME] = PadR(QStringLiteral("ABCDEFGHIJKLMNOPQR"), 20);
    ASSERT_TRUE(PROBDBFUPDATE(port));
    readBack();
    EXPECT_EQ(G().AYMNAMES, QStringList{QStringLiteral("ABCDEFGHIJKLMNO")});
}

// How the reader recognises the header and shapes the matrix.
TEST_F(ProblemFileTest, ReaderHeaderMatrixAndCompletion)
{
    using Rec = QList<QPair<QString, QString>>;
    const QString Y = QStringLiteral("YMADI"), B = QStringLiteral("BMADI"), M = QStringLiteral("YMBMAT"),
                  U = QStringLiteral("BMBIRIM");
    // Each case is a file, the record numbers to mark deleted, and what the reader must produce:
    // header values, matrix, and whether it had to supply a default header.
    struct Case {
        const char* what;
        QList<Rec> records;
        QList<int> deleted;
        QStringList params;
        Table matrix;
        bool paramChanged;
    };
    const QString b11 = blankCell();
    // A header is found either in the record after the last matrix row or in a last record
    // starting with a type letter. Otherwise the default K header is used and LPARAMCHANGED is
    // set. The matrix is cut or padded with blank cells to nutrients x feeds, as in the 3-cell row
    // cut to 2 feeds with a second row of blanks added.
    const QList<Case> cases = {
        {"three cells, the middle one empty",
         {{{Y, "A"}, {B, "N"}, {M, "1.2,,3.4,"}}, {{Y, "B"}, {M, "G,1.000,TL,Kg,"}}, {{Y, "C"}}},
         {}, {"G", "1.000", "TL", "Kg"}, {{"1.2", "", "3.4"}}, false},
        {"as many matrix rows as nutrients: default header",
         {{{Y, "A"}, {B, "N1"}, {M, "1,"}}, {{B, "N2"}, {M, "2,"}}},
         {}, {"K", "1000.00", "TL", "Kg"}, {{"1"}, {"2"}}, true},
        {"one nutrient, no feed, daily ration: the header is kept",
         {{{B, "KMT"}, {M, "G,1.000,TL,Kg,"}}},
         {}, {"G", "1.000", "TL", "Kg"}, {{}}, false},
        {"matrix cut and padded to nutrients x feeds",
         {{{Y, "A"}, {B, "N1"}, {M, "1,2,3,"}}, {{Y, "B"}, {B, "N2"}, {M, "K,500.00,USD,Ton,"}}},
         {}, {"K", "500.00", "USD", "Ton"}, {{"1", "2"}, {b11, b11}}, false},
        {"feeds and nutrients without any matrix record",
         {{{Y, "A"}, {B, "N1"}}},
         {}, {"K", "1000.00", "TL", "Kg"}, {{b11}}, true},
        {"a last row that is no header is a matrix row: the default header",
         {{{Y, "A"}, {B, "N1"}, {M, "5,"}}, {{M, "6,"}}, {{M, "x,"}}},
         {}, {"K", "1000.00", "TL", "Kg"}, {{"5"}}, true},
        {"a last row that begins with a type is taken as the header, as four values",
         {{{Y, "A"}, {B, "N1"}, {M, "5,"}}, {{M, "6,"}}, {{M, "G,2.000,"}}},
         {}, {"G", "2.000", "", ""}, {{"5"}}, false},
        {"deleted records are not seen",
         {{{Y, "A"}, {B, "N1"}, {M, "7,"}}, {{Y, "GONE"}, {B, "GONE"}, {M, "9,9,"}}, {{M, "K,1000.00,TL,Kg,"}}},
         {1}, {"K", "1000.00", "TL", "Kg"}, {{"7"}}, false},
    };
    // Every case rewrites the whole file, and readBack resets G() before reading.
    for (const Case& c : cases) {
        writeTable(c.records, 1, c.deleted);
        readBack();
        const ActiveProblem& p = G();
        EXPECT_EQ(p.APARAMS, c.params) << c.what;
        EXPECT_EQ(p.AMATRIX, c.matrix) << c.what;
        EXPECT_EQ(p.LPARAMCHANGED, c.paramChanged) << c.what;
        EXPECT_FALSE(p.LMATCHANGED || p.LBMCHANGED || p.LYMCHANGED) << c.what;
        // GONE only appears in the deleted record, so it must never reach the names.
        EXPECT_FALSE(p.AYMNAMES.contains(QStringLiteral("GONE"))) << c.what;
    }

    // An empty file (just made by New): nothing read, the header left alone.
    writeTable({});
    G().reset();
    // Set after reset and without readBack, so a header the reader leaves alone is still "G".
    G().APARAMS = {QStringLiteral("G"), QStringLiteral("1.000"), QStringLiteral("TL"), QStringLiteral("Kg")};
    AKTPRODIZOLUSTUR(readTable(path));
    EXPECT_EQ(G().APARAMS.value(0), QStringLiteral("G"));
    EXPECT_TRUE(G().AMATRIX.isEmpty());
    EXPECT_FALSE(G().anyChanged());

    // Nutrients without feeds: one empty row per nutrient.
    writeTable({{{B, "N1"}, {U, "%"}}, {{B, "N2"}, {M, "K,1000.00,TL,Kg,"}}});
    readBack();
    EXPECT_EQ(G().AMATRIX, (Table{{}, {}}));
    EXPECT_EQ(G().ABMUNITS, (QStringList{QStringLiteral("%"), QString()}));
}

TEST_F(ProblemFileTest, FeedsWithoutNutrientsGetTheWeightRow)
{
    const QString M = QStringLiteral("YMBMAT"), Y = QStringLiteral("YMADI");
    // A weight cell of 1 with four decimals, right-aligned to the 11-character cell width.
    const QString one = PadL(QStringLiteral("1.0000"), 11);
    for (const char* type : {"K", "G"}) {
        // Two feeds, no nutrient, and a header in the first record.
        writeTable({{{Y, "A"}, {M, QStringLiteral("%1,1.000,TL,Kg,").arg(QLatin1String(type))}}, {{Y, "B"}}});
        readBack();
        const ActiveProblem& p = G();
        const bool compound = QLatin1String(type) == QLatin1String("K");
        // The added row's name depends on the header's type letter. Only the compound type gets a
        // lower limit of 1.
        const QString name = compound ? QStringLiteral("AGIRLIK") : QStringLiteral("KMT");
        EXPECT_EQ(p.ABMNAMES, QStringList{name});
        EXPECT_EQ(p.ABMUNITS, QStringList{QStringLiteral("Kg/Kg")});
        ASSERT_EQ(p.ABMTABLE.size(), 1);
        EXPECT_EQ(p.ABMTABLE[0],
                  (Row{PadR(name, 15), QStringLiteral("      Kg/Kg"), compound ? one : blankCell(), blankCell(),
                       blankCell()}));
        EXPECT_EQ(p.AMATRIX, (Table{{one, one}}));
        // The reader added a row and matrix cells, so their flags are raised. The header came from
        // the file, so the parameter flag is not.
        EXPECT_TRUE(p.LMATCHANGED && p.LBMCHANGED);
        EXPECT_FALSE(p.LPARAMCHANGED);
    }
}

TEST_F(ProblemFileTest, CommasNeverReachTheFile)
{
    openEmpty();
    fillProblem(2, 1, 0);
    ActiveProblem& p = G();
    // Commas inside the values would split the comma-separated header into extra cells.
    p.APARAMS = {QStringLiteral("K"), QStringLiteral("1250,5"), QStringLiteral("T,L"), QStringLiteral("K,g")};
    p.AMATRIX[0][1] = QStringLiteral("1,5");  // as another tool might have written it
    ASSERT_TRUE(PROBDBFUPDATE(port));
    const DbfTable t = readTable(path);
    // The comma in the amount is read as a decimal point, and the commas in the text values are
    // dropped.
    EXPECT_EQ(AllTrim(t.value(1, QStringLiteral("YMBMAT"))), QStringLiteral("K,1250.50,TL,Kg,"));
    readBack();
    EXPECT_EQ(p.APARAMS, (QStringList{QStringLiteral("K"), QStringLiteral("1250.50"), QStringLiteral("TL"),
                                      QStringLiteral("Kg")}));
    // "1,5" comes back as 1.5 with four decimals, padded to the 11-character cell width.
    EXPECT_EQ(p.AMATRIX[0], (Row{SDAYA(QStringLiteral("11"), 4), QStringLiteral("     1.5000")}));

    p.APARAMS = {QStringLiteral("G"), QStringLiteral("2,5"), QStringLiteral("TL"), QStringLiteral("Kg")};
    p.LPARAMCHANGED = true;
    ASSERT_TRUE(PROBDBFUPDATE(port));
    readBack();
    // A "G" amount is written with three decimals where "K" uses two, so 2,5 gives 2.500.
    EXPECT_EQ(p.APARAMS.value(1), QStringLiteral("2.500"));
}

TEST_F(ProblemFileTest, MoreThan85FeedsAreRefused)
{
    openEmpty();
    fillProblem(85, 1, 0);
    ASSERT_TRUE(PROBDBFUPDATE(port));
    // 85 cells of 11 characters plus a comma each: 85 * 12 = 1020, the full field.
    EXPECT_EQ(readTable(path).value(0, QStringLiteral("YMBMAT")).size(), 1020);
    readBack();
    EXPECT_EQ(G().AMATRIX.value(0).size(), 85);
    EXPECT_EQ(G().AMATRIX.value(0).value(84), SDAYA(QStringLiteral("95"), 4));

    const QByteArray before = fileBytes(path);
    fillProblem(86, 1, 0);
    // 86 feeds need 1032 characters. The save refuses before writing, so the file bytes and every
    // flag stay as they were.
    EXPECT_FALSE(PROBDBFUPDATE(port));
    EXPECT_EQ(port.boxTexts(BOX_ERROR),
              QStringList{QStringLiteral("Problem dosyasına en çok 85 yem maddesi kaydedilebilir!\nKayıt yapılmadı.")});
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(G().LYMCHANGED && G().LMATCHANGED && G().LBMCHANGED && G().LPARAMCHANGED && G().LBMOCHANGED);

    // A file with a narrower matrix field holds fewer, and the refusal says
    // how many.
    QList<DbfField> fields = problemFileFields(1);
    // 36 characters / 12 per cell = 3 feeds, the number the refusal must name.
    fields.last().length = 36;
    ASSERT_TRUE(writeDbfFile(path, DbfTable(fields)));
    G().OPROBSERVER = std::make_shared<ProblemServer>(path, DbfTable(fields));
    fillProblem(4, 1, 0);
    // A fresh port so the earlier error box does not show up in this count.
    FakePort narrow;
    EXPECT_FALSE(PROBDBFUPDATE(narrow));
    EXPECT_EQ(narrow.boxTexts(BOX_ERROR),
              QStringList{QStringLiteral("Problem dosyasına en çok 3 yem maddesi kaydedilebilir!\nKayıt yapılmadı.")});
}

TEST_F(ProblemFileTest, FailedSaveKeepsFlagsAndFile)
{
    openEmpty();
    fillProblem(3, 2, 1);
    ASSERT_TRUE(PROBDBFUPDATE(port));
    const QByteArray before = fileBytes(path);

    // Both stages must leave the earlier file and every flag as they were.
    for (auto stage : {testhooks::WriteFault::Write, testhooks::WriteFault::Rename}) {
        port.boxes.clear();
        // Two feeds and no ratio row differ from the saved problem, so any partial write would
        // show in the bytes.
        fillProblem(2, 2, 0);
        testhooks::failAtomicWrite(stage);
        EXPECT_FALSE(PROBDBFUPDATE(port));
        ASSERT_EQ(port.boxes.size(), 1);
        EXPECT_EQ(port.boxes[0].type, BOX_ERROR);
        EXPECT_EQ(port.boxes[0].title, QStringLiteral("Hata..."));
        EXPECT_EQ(port.boxes[0].text, path + QStringLiteral(" dosyasını kaydetmede hata!\n\nDeğişiklikler kaydedilmedi."));
        EXPECT_TRUE(G().LYMCHANGED && G().LBMCHANGED && G().LBMOCHANGED && G().LMATCHANGED && G().LPARAMCHANGED);
        EXPECT_EQ(fileBytes(path), before);
        // Hidden files are listed too, so no leftover temporary file, whatever its name, goes
        // unseen.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PROBLEM.ZVF")});
    }
    // The next save writes everything that is still pending.
    ASSERT_TRUE(PROBDBFUPDATE(port));
    readBack();
    EXPECT_EQ(G().AYMTABLE.size(), 2);
    EXPECT_EQ(G().ABMOTABLE.size(), 0);
}

TEST_F(ProblemFileTest, RecordsDeletedElsewhereStayInTheFile)
{
    const QString Y = QStringLiteral("YMADI"), M = QStringLiteral("YMBMAT");
    // Record 1 is deleted, so the reader sees only feeds A and B.
    writeTable({{{Y, "A"}, {M, "K,1000.00,TL,Kg,"}}, {{Y, "GONE"}, {M, "9,"}}, {{Y, "B"}}}, 1, {1});
    readBack();
    EXPECT_EQ(G().AYMNAMES, (QStringList{QStringLiteral("A"), QStringLiteral("B"), }));
    ActiveProblem& p = G();
    p.AYMTABLE << Row{PadR(QStringLiteral("C"), 20), blankCell(), blankCell(), blankCell(), blankCell()};
    // The new feed gets its matrix column so the matrix stays one column per feed.
    ADDMATCOL(3);
    p.rebuildFeedNames();
    p.LYMCHANGED = true;
    ASSERT_TRUE(PROBDBFUPDATE(port));
    const DbfTable t = readTable(path);
    // The feeds fill records 0, 2 and 3. The deleted record 1 is kept as it was, with its old text
    // and its deletion mark.
    ASSERT_EQ(t.recordCount(), 4);
    EXPECT_TRUE(t.isDeleted(1));
    EXPECT_EQ(AllTrim(t.value(1, Y)), QStringLiteral("GONE"));
    EXPECT_EQ(AllTrim(t.value(3, Y)), QStringLiteral("C"));
    readBack();
    EXPECT_EQ(G().AYMNAMES.size(), 3);
}

// The file is read by an independent reader (Debian's python3-dbfread) with
// the same fields, widths and cells.
TEST_F(ProblemFileTest, IndependentReaderSeesTheSameTable)
{
    openEmpty();
    fillProblem(3, 2, 1);
    // Non-ASCII names, which the strict cp1254 decode in the script must accept.
    G().AYMTABLE[0][YMNAME] = PadR(QStringLiteral("Buğday kepeği"), 20);
    G().ABMTABLE[1][BMNAME] = PadR(QStringLiteral("Ham yağ Ş"), 15);
    ASSERT_TRUE(PROBDBFUPDATE(port));

    const QString script = QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')
print(json.dumps({'fields': [[f.name, f.type, f.length] for f in t.fields],
                  'records': [dict(r) for r in t]}))
)PY");
    QString error;
    const QJsonDocument doc = runPython(script, {path}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const DbfTable ours = readTable(path);
    const QJsonArray fields = doc.object().value(QStringLiteral("fields")).toArray();
    // All 16 fields are character fields, with the same names, order and widths as this code's own
    // reading.
    ASSERT_EQ(fields.size(), 16);
    for (int i = 0; i < 16; ++i) {
        const QJsonArray f = fields.at(i).toArray();
        EXPECT_EQ(f.at(0).toString(), ours.fields().at(i).name);
        EXPECT_EQ(f.at(1).toString(), QStringLiteral("C"));
        EXPECT_EQ(f.at(2).toInt(), ours.fields().at(i).length);
    }
    EXPECT_EQ(fields.at(15).toArray().at(2).toInt(), 1020);
    const QJsonArray records = doc.object().value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), ours.recordCount());
    // Every cell of every record must match once trailing blanks are removed.
    for (int r = 0; r < records.size(); ++r)
        for (const DbfField& f : ours.fields())  // the independent reader strips trailing blanks
            EXPECT_EQ(records.at(r).toObject().value(f.name).toString(), RTrim(ours.value(r, f.name)))
                << f.name.toStdString() << " record " << r;
    EXPECT_EQ(records.at(0).toObject().value(QStringLiteral("YMADI")).toString(), QStringLiteral("Buğday kepeği"));
    EXPECT_EQ(records.at(2).toObject().value(QStringLiteral("YMBMAT")).toString(), kHeaderK);
}

// The matrix field of each record: left out when it holds nothing but blanks,
// tabs and line ends, wherever they stand; otherwise its cells are the texts
// before each comma, in their order, whatever their width, and what follows
// the last comma is no cell.
TEST(MatrixRecordsTest, BlankFieldsAreLeftOutAndCellsEndAtTheirCommas)
{
    struct Case {
        QString text;
        bool kept;
        QStringList cells;
    };
    std::vector<Case> cases;
    // One stray character among blanks, at every place of fields of 1 to 13
    // characters: a letter keeps the record, white space does not.
    for (int length = 1; length <= 13; ++length)
        for (int at = 0; at < length; ++at)
            for (const QChar c : {QChar(u'x'), QChar(u'\t'), QChar(u'\r'), QChar(u'\n'), QChar(u',')}) {
                QString text(length, QLatin1Char(' '));
                text[at] = c;
                const bool kept = c == QLatin1Char('x') || c == QLatin1Char(',');
                QStringList cells;
                // A comma after `at` blanks makes one cell of those blanks; the blanks after the
                // comma are no cell.
                if (c == QLatin1Char(','))
                    cells << QString(at, QLatin1Char(' '));
                cases.push_back({text, kept, cells});
            }
    cases.push_back({QString(), false, {}});
    cases.push_back({QString(1020, QLatin1Char(' ')), false, {}});
    // The text after the last comma is dropped, and the leading blanks of the first cell are kept.
    cases.push_back({QStringLiteral("      1.000,,2.5,tail"), true, {QStringLiteral("      1.000"), QString(),
                                                                      QStringLiteral("2.5")}});
    cases.push_back({QStringLiteral(",,,"), true, {QString(), QString(), QString()}});
    cases.push_back({QStringLiteral("ab,c\td,"), true, {QStringLiteral("ab"), QStringLiteral("c\td")}});
    cases.push_back({QStringLiteral("Çığ,Şİ,"), true, {QStringLiteral("Çığ"), QStringLiteral("Şİ")}});

    // Two fields. BMADI stays empty, so only the matrix field decides which records are kept.
    DbfTable table({DbfField{QStringLiteral("BMADI"), 'C', 15, 0}, DbfField{QStringLiteral("YMBMAT"), 'C', 1020, 0}});
    const int matrixField = table.fieldIndex(QStringLiteral("YMBMAT"));
    // One record is appended per case, in order, so a case's index is also its record number.
    std::vector<int> keptCase;
    for (size_t n = 0; n < cases.size(); ++n) {
        const int record = table.appendRecord();
        table.setValue(record, matrixField, cases[n].text);
        if (cases[n].kept)
            keptCase.push_back(static_cast<int>(n));
    }
    const MatrixRecords m = matrixRecords(table);
    ASSERT_EQ(m.records.size(), static_cast<qsizetype>(keptCase.size()));
    ASSERT_EQ(m.rows.size(), m.records.size());
    for (size_t k = 0; k < keptCase.size(); ++k) {
        const Case& c = cases[static_cast<size_t>(keptCase[k])];
        SCOPED_TRACE(testing::Message() << "field \"" << c.text.toStdString() << "\"");
        // records holds the file record numbers of the kept fields, in order, and rows their
        // cells.
        EXPECT_EQ(m.records.at(static_cast<qsizetype>(k)), keptCase[k]);
        EXPECT_EQ(m.rows.at(static_cast<qsizetype>(k)), c.cells);
    }
}
