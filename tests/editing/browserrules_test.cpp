/*
 * Calls the browser rule classes directly on a BARRAYSERVER, with no grid, through commit,
 * ENDEDITFIELD, deleteEmptiedRow, COLUMNFOCUSCHANGE and referenceCellText. Each edit is a CellEdit
 * naming its record and column, so the rules may act on a record other than the server's current
 * one. Results are checked in the stored padded text, the global matrix G().AMATRIX and
 * LMATCHANGED, the default-name counters shared through a pointer, and counted server notices.
 * FakeOwner stands in for the owner window the feed and nutrient rules ask before a row is
 * removed. The globals are reset around every test.
 */
#include "editing/browserrules.h"

#include "core/activeproblem.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zeva;

namespace {

// A blank cell as blankCell() makes it, expected wherever the rules create a matrix cell.
const QString B11 = blankCell();

// Builds character field specs: the first field is firstWidth wide, the second secondWidth, the
// rest 11, so fields(kRatioFields, 15, 15) gives widths 15, 15, 11, 11, 11.
FieldSpecs fields(const QStringList& names, int firstWidth, int secondWidth = 11)
{
    FieldSpecs f;
    for (int i = 0; i < names.size(); ++i)
        f.append({names.at(i), "C", i == 0 ? firstWidth : (i == 1 ? secondWidth : 11), 0});
    return f;
}

const QStringList kFeedFields = {"YMNAME", "YMPRICE", "YMFIX", "YMLLIMIT", "YMULIMIT"};
const QStringList kNutrientFields = {"BMNAME", "BMUNIT", "BMFIX", "BMLLIMIT", "BMULIMIT"};
const QStringList kRatioFields = {"BMONAME1", "BMONAME2", "BMOFIX", "BMOLLIMIT", "BMOULIMIT"};

// The owner window as the rules see it: deletes and packs like the entry
// windows do, or refuses.
class FakeOwner : public BrowserOwner {
public:
    BARRAYSERVER* server = nullptr;
    bool answer = true;
    int calls = 0;
    int deletedRec = 0;
    bool DODELETE() override
    {
        ++calls;
        if (!answer)
            return false;
        // Records the server's record at the time of asking, so a test can check that the rules
        // moved the server onto the emptied row first.
        deletedRec = server->RecNo();
        server->Delete();
        if (!server->Deleted())
            return false;
        server->Pack();
        return true;
    }
};

// Fills each cell with r * 10 + c right-aligned in 11 places: matrix(2, 3) has "         23" as
// row 2's third cell, so a removed column can be recognised.
Table matrix(int rows, int cells)
{
    Table m;
    for (int r = 1; r <= rows; ++r) {
        Row row;
        for (int c = 1; c <= cells; ++c)
            row << QStringLiteral("%1").arg(r * 10 + c, 11);
        m << row;
    }
    return m;
}

// A modified edit with 13 as its key, the key value every committing edit in these tests uses.
CellEdit typed(int rec, int col, const QString& text)
{
    return CellEdit{rec, col, text, true, 13};
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        G().APARAMS = {"K", "1000.00", "TL", "Kg"};
    }
    void TearDown() override { G().reset(); }

    // Counts the notices of the server (field writes in particular).
    void record(BARRAYSERVER& s)
    {
        // The lambda captures the fixture, which outlives each server connected here.
        QObject::connect(&s, &BARRAYSERVER::notice, [this](int code, int, int) {
            if (code == kNoticeFieldWritten)
                ++writes;
            // changes counts every code isChangeNotice accepts, not only field writes.
            if (isChangeNotice(code))
                ++changes;
        });
    }

    NameCounters counters;
    FakeOwner owner;
    int writes = 0;
    int changes = 0;
};

TEST_F(RulesTest, NumbersByTableAndType)
{
    // Feed, nutrient, ratio and matrix tables, each with the rules class built for it in the
    // switch below.
    enum Kind { Feed, Nutrient, Ratio, Matrix };
    struct Case {
        Kind kind;
        const char* type;
        int col;
        const char* text;
        const char* stored;
    };
    // A comma is read as the decimal point and extra decimals are cut, not rounded: "1.23456"
    // becomes "1.234", "0,123456" becomes "0.12345".
    const Case cases[] = {
        {Feed, "G", 4, "12,5", "     12.500"},
        {Feed, "K", 4, "12,5", "   12.50000"},
        {Feed, "G", 3, "1", "      1.000"},
        {Feed, "K", 5, "0,123456", "    0.12345"},
        {Feed, "G", 2, "7", "      7.000"},
        {Feed, "K", 2, "7", "      7.000"},
        {Feed, "K", 2, "1.23456", "      1.234"},
        {Feed, "K", 2, "12 TL", "     12.000"},
        {Nutrient, "G", 3, "12,5", "    12.5000"},
        {Nutrient, "K", 4, ".5", "     0.5000"},
        {Nutrient, "K", 5, "0012", "    12.0000"},
        {Nutrient, "K", 2, "   %", "          %"},
        {Nutrient, "K", 2, "Kcal/Kg ", "    Kcal/Kg"},
        {Ratio, "K", 3, "2", "     2.0000"},
        {Ratio, "G", 4, "0,5", "     0.5000"},
        {Ratio, "K", 5, "", "           "},
        {Ratio, "K", 5, "   ", "           "},
        {Ratio, "K", 1, "KALSIYUM", "KALSIYUM"},
        {Matrix, "K", 2, "3", "     3.0000"},
        {Matrix, "G", 3, "88,12345", "    88.1234"},
        {Matrix, "K", 2, "", "           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 col %3 '%4'").arg(c.kind).arg(c.type).arg(c.col).arg(c.text).toStdString());
        // Each case starts from fresh globals; the first APARAMS entry is the type being tried.
        G().reset();
        G().APARAMS = {c.type, "1", "TL", "Kg"};
        G().ABMNAMES = {"KM", "HP"};
        G().AYMNAMES = {"Arpa", "Mısır"};
        G().AMATRIX = matrix(2, 2);
        std::unique_ptr<BARRAYSERVER> s;
        std::unique_ptr<BrowserRules> rules;
        switch (c.kind) {
        case Feed:
            s = std::make_unique<BARRAYSERVER>(fields(kFeedFields, 20),
                                               Table{{"Arpa", "", "", "", ""}, {"Mısır", "      1.000", "", "", ""}});
            rules = std::make_unique<OYM_BROWSER>(&owner, &counters);
            break;
        case Nutrient:
            s = std::make_unique<BARRAYSERVER>(fields(kNutrientFields, 15),
                                               Table{{"KM", "", "", "", ""}, {"HP", "          %", "", "", ""}});
            rules = std::make_unique<OBM_BROWSER>(&owner, &counters);
            break;
        case Ratio:
            s = std::make_unique<BARRAYSERVER>(fields(kRatioFields, 15, 15),
                                               Table{{"CA", "P", "", "", ""}, {"CA", "P", "     1.0000", "", "     3.0000"}});
            // The ratio and matrix rules are built without an owner or counters.
            rules = std::make_unique<OBMO_BROWSER>();
            break;
        case Matrix:
            s = std::make_unique<BARRAYSERVER>(FieldSpecs{{"MATFNAMEUNIT", "C", 20, 0}, {"MATYMNAME1", "C", 11, 0}, {"MATYMNAME2", "C", 11, 0}},
                                               Table{{"KM", "    10.0000", "    20.0000"}, {"HP", "     1.0000", "     2.0000"}});
            rules = std::make_unique<OAMAT_BROWSER>();
            break;
        }
        owner.server = s.get();
        // Every edit goes to record 2, which in each table already has its name.
        EXPECT_EQ(rules->commit(*s, typed(2, c.col, c.text)), CommitResult::kWritten);
        // Data() is indexed from 0, so record 2 is at(1) and column c at c - 1.
        EXPECT_EQ(s->Data().at(1).at(c.col - 1), QString::fromUtf8(c.stored));
        EXPECT_EQ(s->RecNo(), 2);
        EXPECT_EQ(counters.NYMNONAME + counters.NBMNONAME, 0);  // named rows stay as they are
        EXPECT_EQ(G().AMATRIX, matrix(2, 2));                   // room was there already
    }
}

TEST_F(RulesTest, PriceNamesAnUnnamedFeedAndMakesItsColumn)
{
    G().ABMNAMES = {"KM", "HP"};
    G().AMATRIX = matrix(2, 1);
    // Record 2 has no name, and the matrix has one cell per row for the one feed so far.
    BARRAYSERVER s(fields(kFeedFields, 20), {{"Arpa", "", "", "", ""}, {"", "", "", "", ""}});
    OYM_BROWSER rules(&owner, &counters);
    s.GoTo(1);  // the server stands elsewhere: the edit still goes into row 2
    EXPECT_EQ(rules.commit(s, typed(2, 2, "4,25")), CommitResult::kWritten);
    // The price gets three decimals and the row the first default feed name.
    EXPECT_EQ(s.Data().at(1), (Row{"Ymİsimsiz1", "      4.250", "", "", ""}));
    EXPECT_EQ(s.Data().at(0).at(1), "");
    EXPECT_EQ(G().AMATRIX.size(), 2);
    // Each matrix row got a second cell for the newly named feed, blank as B11 shows.
    EXPECT_EQ(G().AMATRIX.at(0).size(), 2);
    EXPECT_EQ(G().AMATRIX.at(1).at(1), B11);
    EXPECT_TRUE(G().LMATCHANGED);

    // A second feed window of the run goes on counting.
    s.Append();
    // Both rule objects share the same counters, so the second continues at 2.
    OYM_BROWSER other(&owner, &counters);
    other.commit(s, typed(3, 4, "1"));
    EXPECT_EQ(s.Data().at(2).at(0), "Ymİsimsiz2");
    EXPECT_EQ(counters.NYMNONAME, 2);
}

TEST_F(RulesTest, EmptiedFeedNameGetsTheNextDefaultName)
{
    // The counter is at 6, so the next default name ends in 7.
    counters.NYMNONAME = 6;
    BARRAYSERVER s(fields(kFeedFields, 20), {{"Arpa", "      1.000", "    2.00000", "", ""}});
    owner.server = &s;
    OYM_BROWSER rules(&owner, &counters);
    // Two blanks count as an empty name, which is replaced, not written.
    EXPECT_EQ(rules.commit(s, typed(1, 1, "  ")), CommitResult::kWritten);
    EXPECT_EQ(s.FieldGet(1), "Ymİsimsiz7");
    // An emptied value of a row that keeps other values is written empty.
    EXPECT_EQ(rules.commit(s, typed(1, 3, "")), CommitResult::kWritten);
    EXPECT_EQ(s.FieldGet(3), "");
    EXPECT_EQ(owner.calls, 0);
    // Past 999 the number does not fit in three places.
    counters.NYMNONAME = 999;
    rules.commit(s, typed(1, 1, ""));
    EXPECT_EQ(s.FieldGet(1), "Ymİsimsiz***");
}

TEST_F(RulesTest, EmptyingTheLastFilledCellDeletesTheFeedAndItsColumn)
{
    G().ABMNAMES = {"KM", "HP"};
    G().AMATRIX = matrix(2, 3);
    const Table rows = {{"Arpa", "      1.000", "", "", ""},
                        {"", "", "", "    5.00000", ""},
                        {"Soya", "", "", "", ""}};
    for (bool answer : {true, false}) {
        // The same edit is run once with the owner agreeing and once with it refusing.
        SCOPED_TRACE(answer ? "DODELETE TRUE" : "DODELETE FALSE");
        G().AMATRIX = matrix(2, 3);
        G().LMATCHANGED = false;
        BARRAYSERVER s(fields(kFeedFields, 20), rows);
        writes = changes = 0;
        record(s);
        // A fresh owner per pass, so calls and deletedRec start from zero.
        owner = FakeOwner();
        owner.server = &s;
        owner.answer = answer;
        OYM_BROWSER rules(&owner, &counters);
        // The server stands on record 3 while record 2 is emptied.
        s.GoTo(3);
        // The first step only decides; the removal is the second one.
        EXPECT_EQ(rules.ENDEDITFIELD(s, typed(2, 4, "")), CommitResult::kRowEmptied);
        EXPECT_EQ(owner.calls, 0);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(rules.deleteEmptiedRow(s, 2), answer);
        EXPECT_EQ(owner.calls, 1);
        EXPECT_EQ(writes, 0);  // the emptied cell is never written
        EXPECT_EQ(counters.NYMNONAME, 0);
        if (answer) {
            EXPECT_EQ(owner.deletedRec, 2);
            EXPECT_EQ(s.Data(), (Table{rows.at(0), rows.at(2)}));
            // The middle matrix column, feed 2's, is gone from both rows: "11" and "13" stay, as
            // do "21" and "23".
            EXPECT_EQ(G().AMATRIX, (Table{{matrix(2, 3)[0][0], matrix(2, 3)[0][2]},
                                          {matrix(2, 3)[1][0], matrix(2, 3)[1][2]}}));
            EXPECT_TRUE(G().LMATCHANGED);
        } else {
            EXPECT_EQ(s.Data(), rows);
            EXPECT_EQ(G().AMATRIX, matrix(2, 3));
            EXPECT_FALSE(G().LMATCHANGED);
            EXPECT_EQ(changes, 0);
        }
    }
    // Without an owner to ask the row stays.
    BARRAYSERVER s(fields(kFeedFields, 20), rows);
    OYM_BROWSER lonely(nullptr, &counters);
    // commit runs both steps; with no owner to ask, the row is kept.
    EXPECT_EQ(lonely.commit(s, typed(2, 4, "")), CommitResult::kRowKept);
    EXPECT_EQ(s.Data(), rows);
}

TEST_F(RulesTest, NutrientRowsAreNamedGrownAndDeleted)
{
    G().AYMNAMES = {"Arpa", "Mısır"};
    // One nutrient row with one cell per feed; the unnamed record 2 gets a matrix row when named.
    G().AMATRIX = matrix(1, 2);
    BARRAYSERVER s(fields(kNutrientFields, 15),
                   {{"KM", "", "", "", ""}, {"", "", "", "", ""}, {"HP", "", "", "", ""}});
    owner.server = &s;
    OBM_BROWSER rules(&owner, &counters);
    EXPECT_EQ(rules.commit(s, typed(2, 2, "g/Kg")), CommitResult::kWritten);
    // The unit is right-aligned to 11 and the row gets the first default nutrient name.
    EXPECT_EQ(s.Data().at(1), (Row{"Bmİsimsiz1", "       g/Kg", "", "", ""}));
    EXPECT_EQ(G().AMATRIX.size(), 2);
    // The new matrix row has one blank cell for each of the two feeds.
    EXPECT_EQ(G().AMATRIX.at(1), (Row{B11, B11}));

    // Emptying a unit that is the row's only value besides the name is no
    // removal; emptying the name of a row with nothing else is.
    EXPECT_EQ(rules.commit(s, typed(2, 2, "")), CommitResult::kWritten);
    // commit runs both steps here, so the row goes at once and its matrix row with it.
    EXPECT_EQ(rules.commit(s, typed(2, 1, "")), CommitResult::kRowDeleted);
    EXPECT_EQ(s.LastRec(), 2);
    EXPECT_EQ(s.Data().at(1).at(0), "HP");
    EXPECT_EQ(G().AMATRIX, matrix(1, 2));
    // The counter keeps its value after the named row is deleted.
    EXPECT_EQ(counters.NBMNONAME, 1);
}

TEST_F(RulesTest, RatioNamesOnlyWhenBothAreEmpty)
{
    BARRAYSERVER s(fields(kRatioFields, 15, 15),
                   {{"", "", "", "", ""}, {"CA", "", "", "", ""}});
    OBMO_BROWSER rules;
    // Record 1 has neither name, so both are filled with default names.
    EXPECT_EQ(rules.commit(s, typed(1, 4, "1")), CommitResult::kWritten);
    EXPECT_EQ(s.Data().at(0), (Row{"Bmİsmi-I", "Bmİsmi-II", "", "     1.0000", ""}));
    // Record 2 already has one name, so nothing is filled in.
    rules.commit(s, typed(2, 5, "2"));
    EXPECT_EQ(s.Data().at(1), (Row{"CA", "", "", "", "     2.0000"}));
    // Names are written as typed and never name the row.
    rules.commit(s, typed(2, 1, ""));
    EXPECT_EQ(s.Data().at(1).at(0), "");
    EXPECT_EQ(s.Data().at(1).at(1), "");
    // The ratio rules never touch the matrix.
    EXPECT_TRUE(G().AMATRIX.isEmpty());
}

TEST_F(RulesTest, NothingIsWrittenWithoutAChange)
{
    G().AMATRIX = matrix(1, 1);
    const Table rows = {{"", "", "", "", ""}};
    BARRAYSERVER s(fields(kFeedFields, 20), rows);
    record(s);
    OYM_BROWSER rules(&owner, &counters);
    s.GoTo(1);
    // Four edits with nothing to write: an Esc key, an unmodified edit, record 2 past the only
    // record, and column 6 past the five fields.
    const CellEdit esc{1, 2, "5", true, kKeyEsc};
    const CellEdit unmodified{1, 2, "5", false, 13};
    const CellEdit gone{2, 2, "5", true, 13};
    const CellEdit noColumn{1, 6, "5", true, 13};
    for (const CellEdit& e : {esc, unmodified, gone, noColumn})
        EXPECT_EQ(rules.commit(s, e), CommitResult::kNothing);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s.Data(), rows);
    EXPECT_EQ(counters.NYMNONAME, 0);
    EXPECT_EQ(G().AMATRIX, matrix(1, 1));
    EXPECT_FALSE(G().LMATCHANGED);
}

TEST_F(RulesTest, MatrixLabelColumnPassesTheFocusOn)
{
    OAMAT_BROWSER matrixRules;
    OYM_BROWSER feedRules(&owner, &counters);
    // The matrix rules move column 1 to 2 when the second argument allows a column 2; the feed
    // rules keep column 1.
    EXPECT_EQ(matrixRules.COLUMNFOCUSCHANGE(1, 3), 2);
    EXPECT_EQ(matrixRules.COLUMNFOCUSCHANGE(3, 3), 3);
    EXPECT_EQ(matrixRules.COLUMNFOCUSCHANGE(1, 1), 1);  // no feed column to go to
    EXPECT_EQ(feedRules.COLUMNFOCUSCHANGE(1, 5), 1);
}

TEST_F(RulesTest, ReferenceMatrixKeepsTheUnitRowAndFormatsFeeds)
{
    const QStringList names = {"YM_ADI", "FIATI", "KMO", "HP"};
    // Record 1 is the unit row; record 2 is a feed.
    const Table rows = {{"BIRIM", "TL/Kg", "%", "%"}, {"Arpa", "", "", ""}};
    BARRAYSERVER s(fields(names, 20), rows);
    ORMAT_BROWSER rules;
    struct Case {
        int rec;
        int col;
        QString typed;
        QString stored;
    };
    const QList<Case> cases = {
        {1, 1, "", "BIRIM"},
        {1, 1, "Arpa", "BIRIM"},
        {1, 2, "TL/Kg", "TL/Kg"},
        {1, 3, "%", "%"},
        {1, 4, "Kg/Kg", "Kg/Kg"},
        {2, 1, "Buğday", "Buğday"},
        {2, 2, "12,5", "     12.500"},
        {2, 3, "88", "    88.0000"},
        {2, 4, "0,25", "     0.2500"},
        {2, 4, "", ""},
        {2, 2, "   ", ""},
        {2, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 '%3'").arg(c.rec).arg(c.col).arg(c.typed).toStdString());
        EXPECT_EQ(rules.commit(s, typed(c.rec, c.col, c.typed)), CommitResult::kWritten);
        // Compared trimmed, since the server keeps the text padded to the field width.
        EXPECT_EQ(s.cellAt(c.rec, c.col).trimmed(), c.stored.trimmed());
        // referenceCellText must give the exact stored text for the same record, column and typed
        // text, without the server.
        EXPECT_EQ(referenceCellText(c.rec, c.col, c.typed), c.stored);
    }
    EXPECT_EQ(s.LastRec(), 2);
}

}  // namespace
