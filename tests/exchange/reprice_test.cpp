// The re-pricing worklist: the old and the new cost of every problem equal
// an independent solver's (GLPK) at the old and at the new prices, the
// feeds whose share changed are listed, only the ticked files are written
// (and only their prices), the problem open in the program is re-priced
// without losing what it holds, and another writer's change is never
// written over unasked.
#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/lpgen.h"
#include "core/numeric.h"
#include "core/problemfile.h"
#include "exchange/reprice.h"
#include "exchange/sheet.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "support/fakeport.h"
#include "support/files.h"
#include "support/glpkref.h"
#include "support/qstringprint.h"
#include "support/sampledata.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace zeva {
namespace {

using test::GenProblem;
using test::threeGrains;
using test::LimitRow;
using test::Sense;

// GLPK's verdict on one generated problem; status is whatever solveExactly returns, and cost is
// filled only when that status is GLP_OPT, so it stays 0 for an infeasible problem.
struct Reference {
    int status = 0;
    double cost = 0.0;
};

// Builds a GLPK problem from the cost vector and the limit rows with the test helpers, solves it,
// and reads the objective value only when the solve reports an optimum.
Reference glpkSolve(const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    // Turns GLPK's terminal output off so the many solves of a test print nothing.
    glp_term_out(GLP_OFF);
    Reference ref;
    const test::GlpkProblem lp = test::glpkProblem(cost, rows);
    ref.status = test::solveExactly(lp.get());
    if (ref.status == GLP_OPT)
        ref.cost = glp_get_obj_val(lp.get());
    return ref;
}

// Relative tolerance of 1e-6, scaled by the larger magnitude but never below 1: costs 2.0 and
// 2.0000015 differ by 1.5e-6, within 2e-6, so they match; near zero the test is an absolute 1e-6.
bool close(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// Writes the active problem into a new problem file at `path`.
void writeActiveProblem(const QString& path)
{
    // A PRM_TYPE parameter of "G" makes the table with 2 instead of 1, so the written file keeps
    // the active problem's kind.
    const bool daily = G().APARAMS.value(PRM_TYPE) == QLatin1String("G");
    DbfTable t = newProblemTable(daily ? 2 : 1);
    // The four calls each take the new table in turn before it is written; the active problem in
    // G() is their source.
    YMKAYDI(t);
    BMKAYDI(t);
    BMOKAYDI(t);
    MATRIXKAYDI(t);
    // An ASSERT inside a void helper returns only from this helper: a failed write is recorded,
    // but the calling test goes on.
    ASSERT_TRUE(writeDbfFile(path, t));
}

// The active problem as a file holds it: feeds, nutrients, ratios, matrix.
struct Loaded {
    // Copies of the active problem's four tables and its parameters, compared whole with
    // operator== by the tests.
    Table feeds, nutrients, ratios, matrix;
    QStringList params;
};

// Reads the file into the global active problem and copies out its tables, then puts G() back as
// it was, so a test can inspect a file without disturbing the problem it is checking.
Loaded load(const QString& path)
{
    DbfTable t;
    EXPECT_TRUE(readDbfFile(path, &t));
    // A full copy of the active problem; without it the reset and AKTPRODIZOLUSTUR below would
    // overwrite what the test holds in G().
    ActiveProblem saved = G();
    G().reset();
    AKTPRODIZOLUSTUR(t);
    Loaded l{G().AYMTABLE, G().ABMTABLE, G().ABMOTABLE, G().AMATRIX, G().APARAMS};
    G() = saved;
    return l;
}

QString priceOf(const Loaded& l, const QString& feed)
{
    for (const Row& r : l.feeds)
        if (AllTrim(r.value(YMNAME)) == feed)
            return AllTrim(r.value(YMPRICE));
    return QStringLiteral("<none>");
}

// Each test gets a fresh temporary directory with a Data folder and an empty active problem whose
// CDATAPATH points there; TearDown resets G() so no test sees another's state.
class Reprice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        QDir(tmp_.path()).mkpath(QStringLiteral("Data"));
        G().reset();
        G().CDATAPATH = tmp_.path();
    }
    void TearDown() override { G().reset(); }
    QString data(const QString& name) const { return tmp_.path() + QStringLiteral("/Data/") + name; }
    // Always writes the same fiyat.csv, overwriting it, so the bytes of the latest call are the
    // list.
    QString list(const QByteArray& bytes)
    {
        const QString path = tmp_.file(QStringLiteral("fiyat.csv"));
        test::writeAll(path, bytes);
        return path;
    }

    test::TempDir tmp_;
    // Stands in for the user: it records the message boxes shown and answers questions from a
    // queue of replies set by a test.
    test::FakePort port_;
};

// Generates up to 24 problems over feeds YEM1 to YEM40 and checks each old and new cost against
// GLPK.
TEST_F(Reprice, CostsEqualIndependentSolvesAtTheOldAndTheNewPrices)
{
    test::ProblemGenerator gen(63063u);
    std::map<QString, double> newPrices;  // by feed name
    // Every third name (YEM3, YEM6, ...) is left out of the list so some feeds keep their old
    // price. For j = 1 the price is 0.05 + 0.731 = 0.781; for j = 7, fmod(5.117, 4) = 1.117 gives
    // 1.167; rounding to three decimals matches the precision of prices in a file.
    for (int j = 1; j <= 40; ++j)
        if (j % 3 != 0)
            newPrices[QStringLiteral("YEM%1").arg(j)] = std::round((0.05 + std::fmod(j * 0.731, 4.0)) * 1000.0) / 1000.0;
    QByteArray csv = "Yem maddesi;Fiyat\n";
    for (const auto& [name, price] : newPrices)
        csv += name.toUtf8() + ';' + QByteArray::number(price, 'f', 3).replace('.', ',') + '\n';
    const RepriceSource source = repriceSourceFromFile(list(csv), G().CDATAPATH);
    ASSERT_EQ(source.error, QString());

    std::vector<GenProblem> problems;
    QStringList files;
    for (int t = 0; t < 24; ++t) {
        // Every third problem (t = 2, 5, 8, ...) passes true as the fifth argument.
        GenProblem p = gen.next(2, 25, 2, 12, t % 3 == 2, true);
        p.apply();
        // A problem without columns or rows is neither written nor kept, so files[i] and
        // problems[i] stay the same problem.
        if (p.columns().empty() || p.rows().empty())
            continue;
        // Zero-padded names P00 to P23, one file per kept problem.
        const QString path = data(QStringLiteral("P%1.ZVF").arg(t, 2, 10, QLatin1Char('0')));
        writeActiveProblem(path);
        files << path;
        problems.push_back(p);
    }
    // The run must start from an empty active problem; CDATAPATH is set again after the reset, as
    // in SetUp.
    G().reset();
    G().CDATAPATH = tmp_.path();
    // At least 15 of the 24 generated problems must survive the skip above for the comparison to
    // mean much.
    ASSERT_GE(files.size(), 15);

    // One item per file, in the order given, so item i belongs to problems[i].
    const RepriceRun run = runReprice(files, source, G());
    ASSERT_EQ(run.items.size(), files.size());
    int compared = 0, noOptimum = 0;
    for (size_t i = 0; i < problems.size(); ++i) {
        const RepriceItem& item = run.items.at(static_cast<int>(i));
        SCOPED_TRACE(item.path.toStdString());
        ASSERT_EQ(item.error, QString());
        // The repriced copy takes the list's price for each feed the list names; every other feed
        // keeps its old price, as the run should.
        GenProblem repriced = problems[i];
        for (test::GenFeed& f : repriced.feeds)
            if (newPrices.count(f.name))
                f.price = newPrices.at(f.name);
        // Two passes over one problem: the old prices against the item's old results, then the
        // list's prices against its new results.
        for (const auto& [before, p, optimum, cost] :
             {std::tuple{true, &problems[i], item.oldOptimum, item.oldCost},
              std::tuple{false, &repriced, item.newOptimum, item.newCost}}) {
            if (p->columns().empty() || p->rows().empty())
                continue;
            const Reference ref = glpkSolve(p->costs(), p->rows());
            // GLPK must either find an optimum or prove infeasibility; any other status stops this
            // problem's checks.
            ASSERT_TRUE(ref.status == GLP_OPT || ref.status == GLP_NOFEAS);
            // Costs are compared only when both solvers found an optimum.
            if (ref.status == GLP_OPT && optimum) {
                EXPECT_TRUE(close(cost, ref.cost)) << (before ? "old " : "new ") << cost << " vs " << ref.cost;
                ++compared;
            } else if (ref.status == GLP_NOFEAS) {
                // A mix found for a problem GLPK calls infeasible is one within
                // the solve's tolerance; the other way round is a fault.
                noOptimum += !optimum;
            } else {
                // Reached when GLPK found an optimum and the worklist reported none.
                ADD_FAILURE() << (before ? "old" : "new") << ": GLPK finds an optimum, the worklist none";
            }
        }
        // Every price of the list that the problem's feeds take is listed.
        QStringList changed;
        for (const RepricePrice& pr : item.prices)
            changed << pr.feed;
        for (size_t j = 0; j < problems[i].feeds.size(); ++j) {
            const test::GenFeed& f = problems[i].feeds[j];
            // A feed must be listed when the list names it and it had no price, or the prices
            // differ by more than half a unit of the third decimal: old 1.2344 against new 1.234
            // differs by 4e-4 and is not listed.
            const bool differs = newPrices.count(f.name) && (!f.price || std::fabs(*f.price - newPrices.at(f.name)) > 5e-4);
            EXPECT_EQ(changed.contains(f.name), differs) << f.name.toStdString();
        }
    }
    // At least 20 cost comparisons across the old and the new solves.
    EXPECT_GE(compared, 20);
    EXPECT_GE(noOptimum, 1);  // the report's "no optimum" lines are exercised
    // Nothing was saved: every file is as written.
    for (const RepriceItem& item : run.items)
        EXPECT_EQ(item.fingerprint.changedOnDisk(), false);
}

// Two identical threeGrains files, A and B; only A stays ticked for saving.
TEST_F(Reprice, ListsTheFeedsWhoseShareChangedAndSavesOnlyTheTickedFilesPrices)
{
    threeGrains().apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    writeActiveProblem(data(QStringLiteral("B.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();
    // A's tables before the save, to show that only the price changed.
    const Loaded before = load(data(QStringLiteral("A.ZVF")));
    // B's raw bytes, so that leaving it unticked is checked byte for byte.
    const QByteArray bBytes = test::readAll(data(QStringLiteral("B.ZVF")));

    // A list with no header; the lower-case "buğday" reaches the feed BUĞDAY, and YULAF is not
    // among A's listed prices.
    const RepriceSource source = repriceSourceFromFile(list("buğday;4\nYULAF;3\n"), G().CDATAPATH);
    ASSERT_EQ(source.error, QString());
    EXPECT_EQ(problemFilesIn(tmp_.path() + QStringLiteral("/Data")),
              (QStringList{data(QStringLiteral("A.ZVF")), data(QStringLiteral("B.ZVF"))}));
    RepriceRun run = runReprice(problemFilesIn(tmp_.path() + QStringLiteral("/Data")), source, G());
    ASSERT_EQ(run.items.size(), 2);
    const RepriceItem& a = run.items.at(0);
    EXPECT_TRUE(a.oldOptimum && a.newOptimum);
    // Old cost 2.0 is a mix of BUĞDAY alone at 2.000; with BUĞDAY at 4.000 the new mix is half
    // ARPA at 1.000 and half the third feed, costing 3.0.
    EXPECT_NEAR(a.oldCost, 2.0, 1e-9);
    EXPECT_NEAR(a.newCost, 3.0, 1e-9);
    EXPECT_EQ(a.costUnit, QStringLiteral("TL/Kg"));
    ASSERT_EQ(a.prices.size(), 1);
    EXPECT_EQ(a.prices.at(0).feed, QStringLiteral("BUĞDAY"));
    EXPECT_EQ(a.prices.at(0).oldText, QStringLiteral("2.000"));
    EXPECT_EQ(a.prices.at(0).newText, QStringLiteral("4.000"));
    ASSERT_EQ(a.shares.size(), 3);
    // Shares in percent, one row per feed in the problem's order: BUĞDAY (index 1) goes from 100
    // to 0 while the other two go from 0 to 50 each.
    const double want[3][2] = {{0, 50}, {100, 0}, {0, 50}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.shares.at(k).oldShare, want[k][0], 1e-9) << k;
        EXPECT_NEAR(a.shares.at(k).newShare, want[k][1], 1e-9) << k;
    }
    EXPECT_TRUE(a.save);

    // Unticking B must leave it untouched; saveReprice returns how many files it wrote, here 1.
    run.items[1].save = false;  // B.ZVF unticked
    EXPECT_EQ(saveReprice(run, source, port_, G()), 1);
    EXPECT_EQ(test::readAll(data(QStringLiteral("B.ZVF"))), bBytes);
    const Loaded after = load(data(QStringLiteral("A.ZVF")));
    EXPECT_EQ(priceOf(after, QStringLiteral("BUĞDAY")), QStringLiteral("4.000"));
    // ARPA keeps its 1.000: only prices the list changed are written.
    EXPECT_EQ(priceOf(after, QStringLiteral("ARPA")), QStringLiteral("1.000"));
    EXPECT_EQ(after.nutrients, before.nutrients);
    EXPECT_EQ(after.matrix, before.matrix);
    EXPECT_EQ(after.params, before.params);
    EXPECT_EQ(run.items.at(0).outcome, QStringLiteral("kaydedildi"));
    // A was not touched since the run, so the save asks nothing and shows no box.
    EXPECT_TRUE(port_.boxes.isEmpty());

    // The report: both costs side by side, the share lines, what was saved.
    const QStringList lines = repriceReport(run, QStringLiteral("R.TXT"), QDateTime(QDate(2026, 1, 5), QTime(9, 0)))
                                  .lines();
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Eski maliyet: 2.000 TL/Kg   Yeni maliyet: 3.000 TL/Kg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sonuç: kaydedildi"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sonuç: kaydedilmedi"))) << text.toStdString();
}

// A price the list gives as the problem already holds it, in whatever
// spelling, is no change: only the others are listed and saved.
TEST_F(Reprice, AnUnchangedPriceIsNotListed)
{
    // Three lists that spell some prices as the file holds them in another form: "1", "1,000",
    // "1.0" and "5,0" all equal a stored price, so only BUĞDAY at 4 and ÇAVDAR at 6 count as
    // changes.
    struct Case {
        QByteArray list;
        QStringList changed;  // feeds listed
    } cases[] = {
        {"ARPA;1\nBUĞDAY;4\n", {QStringLiteral("BUĞDAY")}},
        {"ARPA;1,000\nBUĞDAY;2\nÇAVDAR;5,0\n", {}},
        {"arpa;1.0\nçavdar;6\n", {QStringLiteral("ÇAVDAR")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        // A.ZVF is written afresh for each case, so each case starts from the same prices.
        threeGrains().apply();
        writeActiveProblem(data(QStringLiteral("A.ZVF")));
        G().reset();
        G().CDATAPATH = tmp_.path();
        const QByteArray before = test::readAll(data(QStringLiteral("A.ZVF")));
        const RepriceSource source = repriceSourceFromFile(list(c.list), G().CDATAPATH);
        ASSERT_EQ(source.error, QString());
        RepriceRun run = runReprice({data(QStringLiteral("A.ZVF"))}, source, G());
        ASSERT_EQ(run.items.size(), 1);
        QStringList listed;
        for (const RepricePrice& pr : run.items.at(0).prices) {
            listed << pr.feed;
            // A listed entry always carries two different price texts.
            EXPECT_NE(pr.oldText, pr.newText) << pr.feed.toStdString();
        }
        EXPECT_EQ(listed, c.changed);
        if (c.changed.isEmpty()) {
            // Nothing to save: the file stays as it was.
            saveReprice(run, source, port_, G());
            EXPECT_EQ(test::readAll(data(QStringLiteral("A.ZVF"))), before);
        }
    }
}

// The run reads A.ZVF, then another writer changes BUĞDAY's neighbour price to 1.5 before the
// save.
TEST_F(Reprice, AnotherWritersChangeSinceTheRunIsNotWrittenOverUnasked)
{
    threeGrains().apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();
    const RepriceSource source = repriceSourceFromFile(list("BUĞDAY;4\n"), G().CDATAPATH);
    RepriceRun run = runReprice({data(QStringLiteral("A.ZVF"))}, source, G());
    // Another program changes the file after the run read it.
    GenProblem other = threeGrains();
    other.feeds[0].price = 1.5;
    other.apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();
    const QByteArray otherBytes = test::readAll(data(QStringLiteral("A.ZVF")));
    // The queued NO answers the save's question; with it the save writes nothing, returns 0 and
    // the other writer's bytes stay.
    port_.replies = {REPLY_NO};
    EXPECT_EQ(saveReprice(run, source, port_, G()), 0);
    EXPECT_EQ(test::readAll(data(QStringLiteral("A.ZVF"))), otherBytes);
    EXPECT_TRUE(run.items.at(0).outcome.startsWith(QStringLiteral("kaydedilmedi"))) << run.items.at(0).outcome.toStdString();
    // Checks that the queued reply was taken, so the question was asked.
    EXPECT_TRUE(port_.allAnswersUsed());
}

// A problem file deleted or renamed after the run is not made again by the
// save: a renamed one would exist twice, at two prices.
TEST_F(Reprice, AFileGoneSinceTheRunIsNotMadeAgain)
{
    threeGrains().apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    writeActiveProblem(data(QStringLiteral("B.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();
    const RepriceSource source = repriceSourceFromFile(list("BUĞDAY;4\n"), G().CDATAPATH);
    RepriceRun run = runReprice({data(QStringLiteral("A.ZVF")), data(QStringLiteral("B.ZVF"))}, source, G());
    ASSERT_EQ(run.items.size(), 2);
    ASSERT_TRUE(run.items.at(0).save && run.items.at(1).save);
    const QByteArray before = test::readAll(data(QStringLiteral("A.ZVF")));
    // A is renamed to C and B deleted after the run but before the save.
    ASSERT_TRUE(QFile::rename(data(QStringLiteral("A.ZVF")), data(QStringLiteral("C.ZVF"))));
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("B.ZVF"))));

    // Neither file is written: no A or B appears again, and C keeps A's old bytes.
    EXPECT_EQ(saveReprice(run, source, port_, G()), 0);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("A.ZVF"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("B.ZVF"))));
    EXPECT_EQ(test::readAll(data(QStringLiteral("C.ZVF"))), before);
    for (const RepriceItem& item : run.items)
        EXPECT_EQ(item.outcome, QStringLiteral("kaydedilmedi: dosya artık yok (silinmiş ya da adı değiştirilmiş)"));
    const QString report = repriceReport(run, QStringLiteral("R.TXT"), QDateTime(QDate(2026, 1, 5), QTime(9, 0)))
                               .lines()
                               .join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("Sonuç: kaydedilmedi: dosya artık yok"))) << report.toStdString();
    // No replies were queued, and none were needed: the save asks nothing for a file that is gone.
    EXPECT_TRUE(port_.allAnswersUsed());
}

// The worklist's price list read from a workbook tells its progress; a FALSE
// stops it, and the source says it was stopped, with no prices.
TEST_F(Reprice, AStoppedReadOfAWorkbookGivesNoPrices)
{
    Sheet sheet;
    // One row with no header: the text BUĞDAY and the number 4.
    sheet.rows = {{SheetCell::ofText(QStringLiteral("BUĞDAY")), SheetCell::ofNumber(4)}};
    const QString path = tmp_.file(QStringLiteral("fiyat.xlsx"));
    ASSERT_TRUE(writeSheetFile(path, sheet));
    int calls = 0;
    const RepriceSource stopped =
        repriceSourceFromFile(path, G().CDATAPATH, QString(), SupplierMapping(), std::nullopt, [&](qint64, qint64) {
            ++calls;
            return false;
        });
    // Exactly one call: the read stops at the first false.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.error, QStringLiteral("fiyat.xlsx: okuma durduruldu"));
    EXPECT_TRUE(stopped.prices.prices.isEmpty());

    calls = 0;
    // The same workbook read with a callback that always goes on gives its one price.
    const RepriceSource read =
        repriceSourceFromFile(path, G().CDATAPATH, QString(), SupplierMapping(), std::nullopt, [&](qint64, qint64) {
            ++calls;
            return true;
        });
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(read.cancelled);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.prices.prices.size(), 1);
    EXPECT_EQ(read.prices.prices.at(0).price, 4.0);
}

TEST_F(Reprice, TheOpenProblemIsRepricedWithoutLosingWhatItHolds)
{
    threeGrains().apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    writeActiveProblem(data(QStringLiteral("B.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();
    const RepriceSource source = repriceSourceFromFile(list("BUĞDAY;4\n"), G().CDATAPATH);

    // Runs once with the open problem as saved and once with a limit typed but not saved.
    for (bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved ? "with an unsaved change" : "without unsaved changes");
        test::FakePort port;
        // Opens A.ZVF in the program, making it the problem the run finds open.
        ASSERT_TRUE(FileCommands(port).DOOPENFILE(data(QStringLiteral("A.ZVF"))));
        const QByteArray fileBefore = test::readAll(data(QStringLiteral("A.ZVF")));
        if (unsaved) {
            // A limit typed in the program and not saved yet.
            G().ABMTABLE[1][BMLLIMIT] = test::numText(25.0, 4);
            G().LBMCHANGED = true;
        }
        // The whole active problem before the run, to show the run leaves it as it was.
        const ActiveProblem held = G();
        RepriceRun run = runReprice({data(QStringLiteral("A.ZVF")), data(QStringLiteral("B.ZVF"))}, source, G());
        // The run solves the open problem as the program holds it and leaves it so.
        ASSERT_TRUE(run.items.at(0).isOpen);
        // With the typed limit the old mix is half BUĞDAY at 2.000 and half ÇAVDAR at 5.000: 0.5 ×
        // 2 + 0.5 × 5 = 3.5.
        EXPECT_NEAR(run.items.at(0).oldCost, unsaved ? 3.5 : 2.0, 1e-9);  // HP 25: half BUĞDAY, half ÇAVDAR
        EXPECT_EQ(G().AYMTABLE, held.AYMTABLE);
        EXPECT_EQ(G().ABMTABLE, held.ABMTABLE);
        EXPECT_EQ(G().AMATRIX, held.AMATRIX);
        EXPECT_EQ(G().OPROBSERVER, held.OPROBSERVER);
        EXPECT_EQ(G().LBMCHANGED, unsaved);

        saveReprice(run, source, port, G());
        const Loaded fileNow = load(data(QStringLiteral("A.ZVF")));
        // The program shows the new price either way.
        EXPECT_EQ(AllTrim(G().AYMTABLE.at(1).value(YMPRICE)), QStringLiteral("4.000"));
        EXPECT_EQ(G().OPROBSERVER, held.OPROBSERVER);
        // With an unsaved change the file is not written: the new price waits in the program, both
        // change flags raised, for the program's own save.
        if (unsaved) {
            EXPECT_EQ(test::readAll(data(QStringLiteral("A.ZVF"))), fileBefore);
            EXPECT_EQ(G().ABMTABLE, held.ABMTABLE);  // the typed limit is still there
            EXPECT_TRUE(G().LYMCHANGED && G().LBMCHANGED);
        } else {
            EXPECT_EQ(priceOf(fileNow, QStringLiteral("BUĞDAY")), QStringLiteral("4.000"));
            EXPECT_FALSE(G().anyChanged());
            // The program's next save finds the file as it wrote it: no question.
            G().LYMCHANGED = true;
            EXPECT_EQ(saveProblem(port), SaveResult::Saved);
            EXPECT_TRUE(port.boxes.isEmpty());
        }
        // B.ZVF is not open, so it takes the new price on disk in both rounds.
        EXPECT_EQ(priceOf(load(data(QStringLiteral("B.ZVF"))), QStringLiteral("BUĞDAY")), QStringLiteral("4.000"));
        // B.ZVF back to its old price for the next round.
        threeGrains().apply();
        G().OPROBSERVER.reset();
        writeActiveProblem(data(QStringLiteral("B.ZVF")));
        writeActiveProblem(data(QStringLiteral("A.ZVF")));
        G().reset();
        G().CDATAPATH = tmp_.path();
    }
}

TEST_F(Reprice, BothExamplesTakeTheAsFedTablesPricesByTheirKeptNames)
{
    // Installs the sample data: MATNRC.DBF in the temporary root and two problem files under Data.
    ASSERT_EQ(test::installSampleData(tmp_.path()), QString());
    const QString table = tmp_.file(QStringLiteral("MATNRC.DBF"));
    DbfTable t;
    ASSERT_TRUE(readDbfFile(table, &t));
    const int name = t.fieldIndex(QStringLiteral("YM_ADI"));
    const int price = t.fieldIndex(QStringLiteral("FIATI"));
    // MISIR and a name longer than the 15 characters a problem keeps.
    QStringList longNames;
    for (int rec : t.liveRecords()) {
        const QString n = t.value(rec, name).trimmed();
        // The new price fills the 11-character cell: "     12.345".
        if (n == QLatin1String("MISIR"))
            t.setValue(rec, price, QStringLiteral("     12.345"));
        if (n.size() > kYmNameFileWidth)
            longNames << n;
    }
    ASSERT_TRUE(writeDbfFile(table, t));
    // Reads the as-fed table itself as the price source.
    const RepriceSource source = repriceSourceFromTable(table);
    ASSERT_EQ(source.error, QString());
    // Every name the source gives is cut to the width a problem file keeps, so long table names
    // can match stored feed names.
    for (const PriceEntry& e : source.prices.prices)
        EXPECT_LE(e.name.size(), kYmNameFileWidth) << e.name.toStdString();

    const QStringList files = problemFilesIn(tmp_.path() + QStringLiteral("/Data"));
    ASSERT_EQ(files.size(), 2);
    const RepriceRun run = runReprice(files, source, G());
    ASSERT_EQ(run.items.size(), 2);
    const RepriceItem& broiler = run.items.at(0);
    // Items follow problemFilesIn's order, and the first is BROYLER.ZVF.
    EXPECT_TRUE(QFileInfo(broiler.path).fileName() == QLatin1String("BROYLER.ZVF"));
    EXPECT_TRUE(broiler.oldOptimum && broiler.newOptimum);
    bool maize = false;
    for (const RepricePrice& p : broiler.prices)
        maize = maize || (p.feed == QLatin1String("MISIR") && p.newText == QLatin1String("12.345"));
    EXPECT_TRUE(maize);
    EXPECT_GT(broiler.newCost, broiler.oldCost);
    // The second sample problem's cost is per a unit ending in "/HB", not per kilogram.
    EXPECT_EQ(run.items.at(1).costUnit.endsWith(QStringLiteral("/HB")), true);
    EXPECT_TRUE(run.items.at(1).oldOptimum);
}

// The run's summary counts the problems it solved: not a file it could not
// read, nor one whose solve was refused.
TEST_F(Reprice, SummaryCountsOnlyTheProblemsSolved)
{
    // IYI is solvable, FIYATSIZ has renamed feeds with no prices so the list reaches none of them
    // and its new solve is refused, and BOZUK is not a table at all.
    threeGrains().apply();
    writeActiveProblem(data(QStringLiteral("IYI.ZVF")));
    GenProblem unpriced = threeGrains();
    for (test::GenFeed& f : unpriced.feeds) {
        f.name += QStringLiteral("X");
        f.price.reset();
    }
    unpriced.apply();
    writeActiveProblem(data(QStringLiteral("FIYATSIZ.ZVF")));
    test::writeAll(data(QStringLiteral("BOZUK.ZVF")), "bu bir tablo degil");
    G().reset();
    G().CDATAPATH = tmp_.path();
    const RepriceSource source = repriceSourceFromFile(list("BUĞDAY;4\n"), G().CDATAPATH);
    ASSERT_EQ(source.error, QString());
    const RepriceRun run = runReprice(
        {data(QStringLiteral("IYI.ZVF")), data(QStringLiteral("FIYATSIZ.ZVF")), data(QStringLiteral("BOZUK.ZVF"))},
        source, G());
    ASSERT_EQ(run.items.size(), 3);
    EXPECT_TRUE(run.items.at(0).newOptimum);
    EXPECT_FALSE(run.items.at(1).newRefusal.isEmpty());
    EXPECT_FALSE(run.items.at(2).error.isEmpty());
    const report::ReportText report = repriceReport(run, QStringLiteral("FIYATGUNCEL.TXT"), QDateTime());
    QStringList lines;
    for (const QString& l : report.lines())
        lines << l.trimmed();
    // The summary counts only IYI as solved; FIYATSIZ and BOZUK go into the count of files read or
    // solved without success.
    EXPECT_TRUE(lines.contains(QStringLiteral("1 problem çözüldü; 0 problem yeni fiyatlarla optimum bulamadı.")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 problem okunamadı ya da çözülemedi.")));
}

}  // namespace
}  // namespace zeva

namespace zeva {
namespace {

// A list's name longer than a problem keeps reaches the feed the problem
// cut to 15 characters, its price rounded as every route rounds it; the
// report names every name of the list that reached no feed of any problem.
TEST_F(Reprice, LongNamesReachTheirFeedAndTheReportNamesWhatReachedNone)
{
    GenProblem p = threeGrains();
    // "SODYUM BİKARBON" is 15 characters, the width a problem keeps; the list gives the longer
    // "Sodyum Bikarbonat".
    p.feeds[2].name = QStringLiteral("SODYUM BİKARBON");
    p.apply();
    writeActiveProblem(data(QStringLiteral("A.ZVF")));
    G().reset();
    G().CDATAPATH = tmp_.path();

    // BUĞDAY at 2 equals the stored price, so it is reached but not listed; YULAF and PİRİNÇ
    // KEPEĞİ YAĞLI reach no feed of A.
    const RepriceSource source = repriceSourceFromFile(
        list("Yem;Fiyat\nSodyum Bikarbonat;0,5004\nYULAF;3\nBUĞDAY;2\nPİRİNÇ KEPEĞİ YAĞLI;4\n"), G().CDATAPATH);
    ASSERT_EQ(source.error, QString());
    const RepriceRun run = runReprice({data(QStringLiteral("A.ZVF"))}, source, G());
    ASSERT_EQ(run.items.size(), 1);
    const RepriceItem& a = run.items.at(0);
    ASSERT_EQ(a.prices.size(), 1);
    EXPECT_EQ(a.prices.at(0).feed, QStringLiteral("SODYUM BİKARBON"));
    // 0,5004 rounds to three decimals: 0.500.
    EXPECT_EQ(a.prices.at(0).newText, QStringLiteral("0.500"));
    // Unreached names keep the list's order.
    EXPECT_EQ(run.unreached, (QStringList{QStringLiteral("YULAF"), QStringLiteral("PİRİNÇ KEPEĞİ YAĞLI")}));
    QStringList lines = repriceReport(run, QStringLiteral("R.TXT"), QDateTime(QDate(2026, 1, 5), QTime(9, 0))).lines();
    for (QString& l : lines)
        l = l.trimmed();
    // The report heads the unreached names with their count and lists them on the next lines.
    const qsizetype at =
        lines.indexOf(QStringLiteral("Listede olup hiçbir problemin yem maddesine ulaşmayan adlar (2):"));
    ASSERT_GE(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.mid(at + 1, 2), (QStringList{QStringLiteral("YULAF"), QStringLiteral("PİRİNÇ KEPEĞİ YAĞLI")}));
}

}  // namespace
}  // namespace zeva

namespace zeva {
namespace {

// The as-fed table's price cells are read by the tables' one number rule and
// rounded as every price is: "12,5" or "1e1" refuses the source (never read
// as 12 or 1), " 12.3456" is 12.346.
TEST_F(Reprice, TablePricesFollowTheTablesNumberRule)
{
    const struct {
        const char* cell;
        bool read;
        double price;
    } cases[] = {
        {"    12.3456", true, 12.346},
        {"12,5", false, 0},
        {"1e1", false, 0},
        {"12 TL", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // A table with the as-fed table's two columns, a 25-character name and an 11-character
        // price cell.
        DbfTable t({{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0}});
        // A first record named BIRIM, ahead of the data, so MISIR is the second record and a bad
        // price in it is reported as record 2.
        t.setValue(t.appendRecord(), 0, QStringLiteral("BIRIM"));
        const int r = t.appendRecord();
        t.setValue(r, 0, QStringLiteral("MISIR"));
        t.setValue(r, 1, QString::fromLatin1(c.cell));
        // The same path is overwritten for each case.
        const QString path = tmp_.file(QStringLiteral("MATKUMAD.DBF"));
        ASSERT_TRUE(writeDbfFile(path, t));
        const RepriceSource s = repriceSourceFromTable(path);
        if (c.read) {
            ASSERT_EQ(s.error, QString());
            ASSERT_EQ(s.prices.prices.size(), 1);
            // "    12.3456" is rounded to three decimals: 12.346.
            EXPECT_DOUBLE_EQ(s.prices.prices[0].price, c.price);
        } else {
            // A refused cell gives no prices at all, not a partial list.
            EXPECT_TRUE(s.error.contains(QStringLiteral("2. kayıttaki fiyat bir sayı değil"))) << s.error.toStdString();
            EXPECT_TRUE(s.prices.prices.isEmpty());
        }
    }
}

}  // namespace
}  // namespace zeva
