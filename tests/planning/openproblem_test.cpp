// The engines that solve problems other than the open one (a plan's products,
// the re-pricing worklist and its save, the safe formula's cuts) leave the
// program's open problem as it stands, unsaved edits and all: its tables,
// name lists, header, changed flags and open file are the same bytes after
// each. A slip into the active problem inside an engine also fails the test
// through the runner's guard (tests/support/testmain.cpp).

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "core/safety.h"
#include "exchange/reprice.h"
#include "planning/jointsolve.h"

#include "planfixture.h"
#include "support/fakeport.h"
#include "support/problemstate.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace zeva::test {
namespace {

class OpenProblemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        G().reset();
        specs_ = twoFeeds();
        for (const ProductFixture& s : specs_)
            ASSERT_TRUE(writeProduct(tmp_.path(), s));
        // A third problem is open, read from its file, and edited unsaved:
        // a price, a limit and a matrix cell.
        ProductFixture own = specs_[0];
        own.file = QStringLiteral("ACIK.ZVF");
        own.feeds[0].price = 7.25;
        ASSERT_TRUE(writeProduct(tmp_.path(), own));
        DbfTable table;
        ASSERT_TRUE(readDbfFile(file(QStringLiteral("ACIK.ZVF")), &table));
        AKTPRODIZOLUSTUR(table);
        ActiveProblem& p = G();
        p.OPROBSERVER = std::make_shared<ProblemServer>(file(QStringLiteral("ACIK.ZVF")), table);
        p.AYMTABLE[1][YMPRICE] = QStringLiteral("     13.125");
        p.ABMTABLE[1][BMLLIMIT] = QStringLiteral("    21.5000");
        p.AMATRIX[2][3] = QStringLiteral("  2700.0000");
        p.LYMCHANGED = p.LBMCHANGED = p.LMATCHANGED = true;
        p.CREPORTFILE = file(QStringLiteral("ACIK.TXT"));
    }
    void TearDown() override { G().reset(); }

    QString file(const QString& name) const { return tmp_.path() + QLatin1Char('/') + name; }

    TempDir tmp_;
    std::vector<ProductFixture> specs_;
};

TEST_F(OpenProblemTest, EnginesLeaveTheOpenProblemAsItStands)
{
    // Each engine on the two products beside the open problem; each says it
    // did its work, so a run that stopped early cannot pass.
    const QString broiler = file(QStringLiteral("BROYLER.ZVF"));
    const QString layer = file(QStringLiteral("YUMURTA.ZVF"));
    QFile csv(file(QStringLiteral("fiyat.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Arpa;8,75\nSoya küspesi;27,00\n");
    csv.close();
    const RepriceSource source = repriceSourceFromFile(csv.fileName(), G().CDATAPATH);
    ASSERT_TRUE(source.error.isEmpty()) << source.error.toStdString();

    struct Case {
        const char* engine;
        std::function<QString()> run;  // empty: the work was done
    };
    const Case cases[] = {
        {"plan",
         [&]() -> QString {
             planning::Plan plan;
             plan.lines = {{QStringLiteral("BROYLER.ZVF"), 1000.0, {}}, {QStringLiteral("YUMURTA.ZVF"), 2000.0, {}}};
             plan.stock = {{QStringLiteral("BUĞDAY"), 700.0, {}, {}}};
             const planning::PlanSolution s = planning::solvePlan(plan, tmp_.path());
             if (s.status != planning::PlanSolution::Status::Solved)
                 return s.message;
             return s.products.size() == 2 ? QString() : QStringLiteral("products");
         }},
        {"re-pricing run",
         [&]() -> QString {
             // The open problem's own file among them: solved as it is held.
             const RepriceRun run = runReprice({broiler, layer, file(QStringLiteral("ACIK.ZVF"))}, source, G());
             if (run.items.size() != 3 || !run.items[2].isOpen)
                 return QStringLiteral("items");
             for (const RepriceItem& item : run.items)
                 if (!item.error.isEmpty() || !item.oldOptimum || !item.newOptimum || item.prices.size() != 2)
                     return item.path + QStringLiteral(": ") + item.error;
             return {};
         }},
        {"re-pricing save",
         [&]() -> QString {
             RepriceRun run = runReprice({layer}, source, G());
             FakePort port;
             if (saveReprice(run, source, port, G()) != 1)
                 return run.items.value(0).outcome;
             DbfTable saved;
             if (!readDbfFile(layer, &saved))
                 return QStringLiteral("unread");
             ActiveProblem back;
             AKTPRODIZOLUSTUR(saved, back);
             return back.AYMTABLE.value(3).value(YMPRICE).trimmed() == QLatin1String("8.750")
                        ? QString()
                        : QStringLiteral("price not saved: ") + back.AYMTABLE.value(3).value(YMPRICE);
         }},
        {"safe formula",
         [&]() -> QString {
             DbfTable table;
             if (!readDbfFile(layer, &table))
                 return QStringLiteral("unread");
             ActiveProblem problem;
             AKTPRODIZOLUSTUR(table, problem);
             SafetyData data;
             data.setSd(QStringLiteral("Soya küspesi"), QStringLiteral("HP"), 3.0);
             data.setSd(QStringLiteral("Buğday"), QStringLiteral("HP"), 1.0);
             data.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.95);
             SafeOptions options;
             options.warmPasses = false;  // every pass writes its cuts into the tables
             const SafeResult r = solveSafe(problem, data, options);
             if (!r.optimum || !r.converged || r.cuts == 0)
                 return QStringLiteral("no safe formula: %1").arg(r.refusal);
             return {};
         }},
        {"safe formula of the open problem",
         [&]() -> QString {
             SafetyData data;
             data.setSd(QStringLiteral("Soya küspesi"), QStringLiteral("HP"), 3.0);
             data.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.9);
             SafeOptions options;
             options.warmPasses = false;
             const SafeResult r = solveSafe(G(), data, options);
             if (!r.optimum || !r.converged || r.cuts == 0)
                 return QStringLiteral("no safe formula: %1").arg(r.refusal);
             return {};
         }},
    };
    for (const Case& c : cases) {
        const QStringList before = problemState(G());
        const QString fault = c.run();
        EXPECT_TRUE(fault.isEmpty()) << c.engine << ": " << fault.toStdString();
        EXPECT_EQ(problemState(G()), before) << c.engine;
        EXPECT_EQ(openProblemPath(), file(QStringLiteral("ACIK.ZVF"))) << c.engine;
    }
}

}  // namespace
}  // namespace zeva::test
