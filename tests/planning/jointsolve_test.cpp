// The joint solve of a plan against an independent reference on problems the
// test writes itself: the plan's cost and amounts, the stock rows' shadow
// prices, the one-at-a-time cost; a stock level at which only the joint plan
// exists; a binding least use; a plan of mixed units refused.

#include "planning/jointsolve.h"

#include "planfixture.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

Plan planOf(const std::vector<ProductFixture>& fixtures, const std::vector<double>& amounts,
            const std::vector<StockFixture>& stock, const QStringList& stockNames = {})
{
    Plan plan;
    for (size_t p = 0; p < fixtures.size(); ++p)
        plan.lines << PlanLine{fixtures[p].file, amounts[p], {}};
    for (size_t s = 0; s < stock.size(); ++s)
        plan.stock << StockLine{stockNames.isEmpty() ? stock[s].name : stockNames.at(static_cast<int>(s)),
                                stock[s].available, stock[s].least, {}};
    return plan;
}

class JointSolve : public ::testing::Test {
protected:
    void write(const std::vector<ProductFixture>& fixtures)
    {
        for (const ProductFixture& s : fixtures)
            ASSERT_TRUE(writeProduct(tmp_.path(), s)) << s.file.toStdString();
    }

    // The plan's numbers against the reference, stock line by stock line.
    void expectSameAsReference(const PlanSolution& got, const std::vector<ProductFixture>& fixtures,
                               const std::vector<double>& amounts, const std::vector<StockFixture>& stock)
    {
        const Reference ref = referenceSolve(fixtures, amounts, stock);
        ASSERT_TRUE(ref.optimal);
        ASSERT_TRUE(ref.unique);  // else the amounts could differ and both be right
        ASSERT_EQ(got.status, PlanSolution::Status::Solved) << got.message.toStdString();
        EXPECT_TRUE(near(got.cost, ref.cost)) << got.cost << " vs " << ref.cost;
        double sum = 0;
        for (size_t p = 0; p < fixtures.size(); ++p) {
            ASSERT_EQ(got.feedUse[p].size(), fixtures[p].feeds.size());
            for (size_t j = 0; j < fixtures[p].feeds.size(); ++j)
                EXPECT_TRUE(near(got.feedUse[p][j], ref.x[p][j])) << p << "/" << j << ": " << got.feedUse[p][j]
                                                                  << " vs " << ref.x[p][j];
            sum += got.productCost[p];
        }
        EXPECT_TRUE(near(sum, ref.cost));
        ASSERT_EQ(got.stock.size(), stock.size());
        for (size_t s = 0; s < stock.size(); ++s)
            EXPECT_TRUE(near(got.stock[s].shadow, -ref.stockDual[s]))
                << got.stock[s].name.toStdString() << ": " << got.stock[s].shadow << " vs " << -ref.stockDual[s];
    }

    TempDir tmp_;
};

TEST_F(JointSolve, TwoProductsMatchTheReferenceAndBeatOneAtATime)
{
    // The broiler feed first: alone, it takes some of the scarce wheat, which
    // the layer feed (fibre held low) needs more.
    const auto fixtures = twoFeeds();
    write(fixtures);
    const std::vector<double> amounts = {1000.0, 2000.0};
    const std::vector<StockFixture> stock = {{QStringLiteral("Buğday"), 700.0, {}},
                                          {QStringLiteral("Soya küspesi"), 1500.0, {}}};
    // Names in another letter case still match, by the Turkish rules.
    const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock, {QStringLiteral("BUĞDAY"),
                                                                      QStringLiteral("soya KÜSPESİ")}),
                                       tmp_.path());
    expectSameAsReference(got, fixtures, amounts, stock);
    EXPECT_TRUE(got.stock[0].matched);
    EXPECT_TRUE(got.stock[1].matched);
    EXPECT_EQ(got.feedUse[0][0], 0.0);  // the broiler feed leaves the wheat to the layer feed

    // The scarce wheat binds: more of it is worth something.
    EXPECT_TRUE(got.stock[0].binding);
    EXPECT_GT(got.stock[0].shadow, 0.0);
    EXPECT_NEAR(got.stock[0].used, 700.0, 1e-6);
    // Its range: the price holds a little above and below 700.
    ASSERT_TRUE(got.stock[0].rangeLow && got.stock[0].rangeHigh);
    EXPECT_LT(*got.stock[0].rangeLow, 700.0);
    EXPECT_GT(*got.stock[0].rangeHigh, 700.0);
    // Checked at both ends of the range: within it, the cost moves by the
    // shadow price per unit.
    for (double level : {*got.stock[0].rangeLow + 1e-3, *got.stock[0].rangeHigh - 1e-3}) {
        std::vector<StockFixture> moved = stock;
        moved[0].available = level;
        const Reference r = referenceSolve(fixtures, amounts, moved);
        ASSERT_TRUE(r.optimal);
        EXPECT_TRUE(near(r.cost, got.cost - got.stock[0].shadow * (level - 700.0), 1e-7)) << level;
    }

    const std::optional<double> seq = referenceSequential(fixtures, amounts, stock);
    ASSERT_TRUE(seq.has_value());
    ASSERT_TRUE(got.sequentialCost.has_value()) << got.sequentialNote.toStdString();
    EXPECT_TRUE(near(*got.sequentialCost, *seq)) << *got.sequentialCost << " vs " << *seq;
    EXPECT_GT(*got.sequentialCost, got.cost * (1 + 1e-6));
}

TEST_F(JointSolve, OnlyTheJointPlanExistsAtThisStockLevel)
{
    // The broiler feed must hold 4 % wheat; the layer feed, solved first,
    // takes the wheat it would need.
    auto fixtures = twoFeeds();
    std::swap(fixtures[0], fixtures[1]);
    fixtures[1].feeds[0].low = 0.04;
    write(fixtures);
    const std::vector<double> amounts = {2000.0, 1000.0};
    const std::vector<StockFixture> stock = {{QStringLiteral("Buğday"), 990.0, {}}};
    ASSERT_FALSE(referenceSequential(fixtures, amounts, stock).has_value());

    const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock), tmp_.path());
    expectSameAsReference(got, fixtures, amounts, stock);
    EXPECT_FALSE(got.sequentialCost.has_value());
    EXPECT_TRUE(got.sequentialNote.contains(QStringLiteral("BROYLER"))) << got.sequentialNote.toStdString();
}

TEST_F(JointSolve, BindingLeastUseHasANegativeShadowPrice)
{
    auto fixtures = twoFeeds();
    // Barley dear: the contract makes the mill use more of it than it would.
    for (ProductFixture& s : fixtures)
        s.feeds[3].price = 20.0;
    write(fixtures);
    const std::vector<double> amounts = {1000.0, 2000.0};
    const std::vector<StockFixture> stock = {{QStringLiteral("Arpa"), 2000.0, 600.0},
                                          {QStringLiteral("Buğday"), {}, {}}};
    const Reference free = referenceSolve(fixtures, amounts, {});
    ASSERT_LT(free.x[0][3] + free.x[1][3], 500.0);

    const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock), tmp_.path());
    expectSameAsReference(got, fixtures, amounts, stock);
    EXPECT_TRUE(got.stock[0].leastBinding);
    EXPECT_LT(got.stock[0].shadow, 0.0);
    EXPECT_NEAR(got.stock[0].used, 600.0, 1e-6);
    // A line without limits binds nothing.
    EXPECT_FALSE(got.stock[1].binding);
    EXPECT_EQ(got.stock[1].shadow, 0.0);
    // One at a time nobody is bound to use barley: no plan that way.
    EXPECT_FALSE(got.sequentialCost.has_value());
}

TEST_F(JointSolve, NoOptimumNamesTheStockLinesThatConflict)
{
    auto fixtures = twoFeeds();
    write(fixtures);
    const std::vector<double> amounts = {1000.0, 2000.0};
    // Too little of everything but wheat; no limit on corn: taking the soya
    // line away makes the plan solvable, taking the wheat line away does not.
    const std::vector<StockFixture> stock = {{QStringLiteral("Soya küspesi"), 10.0, {}},
                                          {QStringLiteral("Buğday"), 5000.0, {}},
                                          {QStringLiteral("Yulaf"), 100.0, {}}};
    ASSERT_FALSE(referenceSolve(fixtures, amounts, stock).optimal);
    const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock), tmp_.path());
    EXPECT_EQ(got.status, PlanSolution::Status::NoOptimum);
    EXPECT_EQ(got.conflictingStock, QStringList{QStringLiteral("Soya küspesi")});
    EXPECT_TRUE(got.message.contains(QStringLiteral("Soya küspesi"))) << got.message.toStdString();
    EXPECT_EQ(got.unmatchedStock, QStringList{QStringLiteral("Yulaf")});
}

TEST_F(JointSolve, PlanOfMixedUnitsIsRefusedNamingThem)
{
    struct Case {
        QString currency, weight;
    };
    for (const Case& c : {Case{QStringLiteral("TL"), QStringLiteral("Ton")},
                          Case{QStringLiteral("USD"), QStringLiteral("Kg")}}) {
        auto fixtures = twoFeeds();
        fixtures[1].currency = c.currency;
        fixtures[1].weight = c.weight;
        write(fixtures);
        const PlanSolution got = solvePlan(planOf(fixtures, {1000.0, 1000.0}, {}), tmp_.path());
        EXPECT_EQ(got.status, PlanSolution::Status::Refused);
        EXPECT_TRUE(got.message.contains(QStringLiteral("BROYLER: TL / Kg"))) << got.message.toStdString();
        EXPECT_TRUE(got.message.contains(QStringLiteral("YUMURTA: ") + c.currency + QStringLiteral(" / ") + c.weight))
            << got.message.toStdString();
    }
}

TEST_F(JointSolve, BadPlansAreRefusedBeforeAnySolve)
{
    const auto fixtures = twoFeeds();
    write(fixtures);
    struct Case {
        Plan plan;
        QString says;
    };
    Plan zero = planOf(fixtures, {1000.0, 0.0}, {});
    Plan twice = planOf(fixtures, {1.0, 1.0}, {{QStringLiteral("Buğday"), 1.0, {}}, {QStringLiteral("BUĞDAY"), 2.0, {}}});
    Plan least = planOf(fixtures, {1.0, 1.0}, {{QStringLiteral("Arpa"), 1.0, 2.0}});
    Plan missing = planOf(fixtures, {1.0, 1.0}, {});
    missing.lines[1].problemFile = QStringLiteral("YOK.ZVF");
    Plan negativeAvailable = planOf(fixtures, {1.0, 1.0}, {{QStringLiteral("Arpa"), -5.0, {}}});
    Plan negativeLeast = planOf(fixtures, {1.0, 1.0}, {{QStringLiteral("Arpa"), {}, -1.0}});
    const Case cases[] = {{zero, QStringLiteral("2. satır")},
                          {twice, QStringLiteral("ikinci kez")},
                          {least, QStringLiteral("en az kullanım")},
                          {missing, QStringLiteral("YOK.ZVF")},
                          {negativeAvailable, QStringLiteral("sıfırdan küçük olamaz")},
                          {negativeLeast, QStringLiteral("sıfırdan küçük olamaz")}};
    for (const Case& c : cases) {
        const PlanSolution got = solvePlan(c.plan, tmp_.path());
        EXPECT_EQ(got.status, PlanSolution::Status::Refused);
        EXPECT_TRUE(got.message.contains(c.says)) << got.message.toStdString();
    }
}

}  // namespace

namespace {

// A least use equal to the amount available fixes the line's use: the plan is
// solved, the whole amount used, as the reference solves it.
TEST_F(JointSolve, LeastUseEqualToTheAmountAvailableIsUsedExactly)
{
    auto fixtures = twoFeeds();
    write(fixtures);
    const std::vector<double> amounts = {1000.0, 2000.0};
    for (double amount : {150.0, 400.0}) {
        SCOPED_TRACE(amount);
        const std::vector<StockFixture> stock = {{QStringLiteral("Arpa"), amount, amount}};
        const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock), tmp_.path());
        ASSERT_EQ(got.status, PlanSolution::Status::Solved) << got.message.toStdString();
        expectSameAsReference(got, fixtures, amounts, stock);
        EXPECT_NEAR(got.stock[0].used, amount, 1e-6);
        EXPECT_TRUE(got.stock[0].binding);
    }
}

// A stock line's range ends at its other limit, and within it the shadow
// price holds (the reference's cost moves by it, unit by unit).
TEST_F(JointSolve, RangeStopsAtTheLinesOtherLimit)
{
    struct Case {
        const char* what;
        double barleyPrice;
        StockFixture line;
        bool leastBinds;
    } cases[] = {
        // Barley dear, the contract makes the mill use more of it; only a
        // little more is in store than must be used.
        {"least use", 20.0, {QStringLiteral("Arpa"), 620.0, 600.0}, true},
        // Wheat scarce, and most of what there is must be used.
        {"available", 9.5, {QStringLiteral("Buğday"), 700.0, 690.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fixtures = twoFeeds();
        for (ProductFixture& s : fixtures)
            s.feeds[3].price = c.barleyPrice;
        write(fixtures);
        const std::vector<double> amounts = {1000.0, 2000.0};
        const std::vector<StockFixture> stock = {c.line};
        const PlanSolution got = solvePlan(planOf(fixtures, amounts, stock), tmp_.path());
        ASSERT_EQ(got.status, PlanSolution::Status::Solved) << got.message.toStdString();
        expectSameAsReference(got, fixtures, amounts, stock);
        const StockResult& r = got.stock[0];
        ASSERT_TRUE(r.binding);
        ASSERT_EQ(r.leastBinding, c.leastBinds);
        const double bound = c.leastBinds ? *c.line.least : *c.line.available;
        EXPECT_NEAR(r.used, bound, 1e-6);
        ASSERT_TRUE(r.rangeLow && r.rangeHigh);
        // Never past the other limit: beyond it there is no plan at all.
        if (c.leastBinds)
            EXPECT_LE(*r.rangeHigh, *c.line.available + 1e-9);
        else
            EXPECT_GE(*r.rangeLow, *c.line.least - 1e-9);
        EXPECT_LT(*r.rangeLow, bound);
        EXPECT_GT(*r.rangeHigh, bound);
        for (double level : {*r.rangeLow + 1e-3, *r.rangeHigh - 1e-3}) {
            std::vector<StockFixture> moved = stock;
            (c.leastBinds ? moved[0].least : moved[0].available) = level;
            const Reference ref = referenceSolve(fixtures, amounts, moved);
            ASSERT_TRUE(ref.optimal) << level;
            EXPECT_TRUE(near(ref.cost, got.cost - r.shadow * (level - bound), 1e-7)) << level;
        }
    }
}

}  // namespace
