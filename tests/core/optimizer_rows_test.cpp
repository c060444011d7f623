// Rows added to an optimal tableau (Optimizer::resolveWithRow) against an
// independent LP solver: after one, two or three rows that cut the optimum
// off, the warm re-solve reaches the same verdict and least cost as GLPK on
// the whole programme, and its mix meets every row, old and new.

#include "core/optimizer.h"

#include "lpgen.h"
#include "support/fakeport.h"
#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Verdict {
    int status = 0;
    double cost = 0.0;
};

Verdict optimizerRowsGlpkSolve(const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    const test::GlpkProblem lp = test::glpkProblem(cost, rows);
    Verdict v;
    v.status = test::solveExactly(lp.get());
    if (v.status == GLP_OPT)
        v.cost = glp_get_obj_val(lp.get());
    return v;
}

}  // namespace

TEST(OptimizerAddedRows, WarmReSolveAgreesWithGlpk)
{
    glp_term_out(GLP_OFF);
    // Fixed seeds make the 300 generated problems and every added row repeat from run to run.
    ProblemGenerator gen(20261212u);
    std::mt19937 rng(7u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0, infeasible = 0, moved = 0, rations = 0;
    for (int t = 0; t < 300; ++t) {
        // Every third problem (t = 2, 5, 8, ...) is a daily ration built by GR_OPTIMIZER; the
        // others go to KY_OPTIMIZER.
        const bool daily = t % 3 == 2;
        const GenProblem p = gen.next(3, 30, 2, 20, daily, false);
        p.apply();
        const std::vector<int> cols = p.columns();
        std::vector<LimitRow> rows = p.rows();
        if (cols.empty() || rows.empty())
            continue;
        FakePort port;
        OptimizerOptions options;
        options.reportStep = [](Optimizer&) { return true; };
        std::unique_ptr<Optimizer> o;
        if (daily)
            o = std::make_unique<GR_OPTIMIZER>(port, G(), options);
        else
            o = std::make_unique<KY_OPTIMIZER>(port, G(), options);
        // Problems without a cold optimum are skipped, since resolveWithRow refuses to start from
        // a tableau that has none.
        if (!o->optimumFound)
            continue;
        SCOPED_TRACE("problem " + std::to_string(t));
        ASSERT_EQ(o->NFEEDCOLS, static_cast<int>(cols.size()));

        // Adds 1, 2 or 3 rows by t % 3, so the daily rations (t % 3 == 2) always get three.
        const int added = 1 + t % 3;
        bool warm = true;
        // Once a re-solve ends without an optimum, no further row is added, and GLPK sees only the
        // rows pushed so far.
        for (int k = 0; k < added && warm; ++k) {
            // A row the current mix misses: coefficients spread over the
            // feeds, the limit 2 to 30 % beyond what the mix reaches.
            const std::vector<double> x = o->feedAmounts();
            LimitRow row;
            double reached = 0.0;
            for (size_t j = 0; j < cols.size(); ++j) {
                // About 30 % of the coefficients are 0; the rest lie between 0 and 50 at two
                // decimals.
                row.coef.push_back(unit(rng) < 0.3 ? 0.0 : std::round(unit(rng) * 5000.0) / 100.0);
                reached += row.coef[j] * x[j];
            }
            const bool lower = unit(rng) < 0.6;
            row.sense = lower ? Sense::Lower : Sense::Upper;
            // With reached = 40 and a draw of 0.5, step = (0.02 + 0.14) * 40 = 6.4, giving a lower
            // limit of 46.4 or an upper limit of 33.6. The max with 1 keeps the step positive when
            // the mix reaches nearly 0, and an upper limit is clamped at 0.
            const double step = (0.02 + 0.28 * unit(rng)) * std::max(reached, 1.0);
            row.rhs = lower ? reached + step : std::max(reached - step, 0.0);
            rows.push_back(row);
            ASSERT_TRUE(o->resolveWithRow(row.coef, lower, row.rhs));
            warm = o->optimumFound;
        }
        rations += daily;
        // GLPK solves the whole programme from scratch: the generated rows plus every row added
        // here.
        const Verdict ref = optimizerRowsGlpkSolve(p.costs(), rows);
        ASSERT_TRUE(ref.status == GLP_OPT || ref.status == GLP_NOFEAS) << ref.status;
        if (ref.status == GLP_NOFEAS) {
            ++infeasible;
            // When GLPK finds no feasible point, the warm re-solve must end without an optimum and
            // give Infeasible as its reason.
            EXPECT_FALSE(o->optimumFound);
            EXPECT_EQ(o->stopReason, StopReason::Infeasible);
            continue;
        }
        ASSERT_TRUE(o->optimumFound) << "reason " << static_cast<int>(o->stopReason);
        ++compared;
        const std::vector<double> x = o->feedAmounts();
        double cost = 0.0;
        for (size_t j = 0; j < cols.size(); ++j) {
            EXPECT_GE(x[j], -1e-9);
            // The cost is summed with the optimizer's own simplexCost rather than the entered
            // prices.
            cost += o->simplexCost()[j] * x[j];
            EXPECT_DOUBLE_EQ(o->amountOf(static_cast<int>(j)), x[j]);
        }
        // The tolerance is relative: for a reference cost of 250 it is 2.5e-4, and it never falls
        // below 1e-6.
        EXPECT_NEAR(cost, ref.cost, 1e-6 * std::max(1.0, std::fabs(ref.cost)));
        // A re-solve whose new rows the mix already meets pivots 0 times, so only real dual
        // simplex work counts here.
        if (o->iterations > 0)
            ++moved;
        for (size_t i = 0; i < rows.size(); ++i) {
            double v = 0.0;
            for (size_t j = 0; j < cols.size(); ++j)
                v += rows[i].coef[j] * x[j];
            const double slack = 1e-6 * std::max(1.0, std::fabs(rows[i].rhs));
            if (rows[i].sense == Sense::Fixed)
                EXPECT_NEAR(v, rows[i].rhs, slack) << "row " << i;
            else if (rows[i].sense == Sense::Lower)
                EXPECT_GE(v, rows[i].rhs - slack) << "row " << i;
            else
                EXPECT_LE(v, rows[i].rhs + slack) << "row " << i;
        }
    }
    std::printf("compared %d, infeasible %d, moved by the dual simplex %d, daily rations %d\n", compared, infeasible,
                moved, rations);
    // These minimum counts make sure the random problems reach every path: agreement,
    // infeasibility, pivoting and daily rations.
    EXPECT_GE(compared, 100);
    EXPECT_GE(infeasible, 5);
    EXPECT_GE(moved, 50);
    EXPECT_GE(rations, 20);
}

TEST(OptimizerAddedRows, RefusedWithoutAnOptimumOrWithBadNumbers)
{
    // No optimum to start from: a lower limit above the upper one.
    GenProblem p;
    p.feeds = {{QStringLiteral("A"), 1.0, {}, {}, {}}, {QStringLiteral("B"), 2.0, {}, {}, {}}};
    p.nutrients = {{QStringLiteral("N"), {}, 50.0, 30.0, {10.0, 20.0}}};
    p.apply();
    FakePort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    KY_OPTIMIZER none(port, G(), options);
    ASSERT_FALSE(none.optimumFound);
    EXPECT_FALSE(none.resolveWithRow({1.0, 1.0}, true, 1.0));

    p.nutrients = {{QStringLiteral("N"), {}, 15.0, {}, {10.0, 20.0}}};
    p.apply();
    KY_OPTIMIZER o(port, G(), options);
    ASSERT_TRUE(o.optimumFound);
    // The row count is kept so the refusals below can be shown to leave the tableau unchanged.
    const size_t rows = o.ATABLEAU.size();
    EXPECT_FALSE(o.resolveWithRow({1.0}, true, 1.0));                       // one coefficient per feed
    EXPECT_FALSE(o.resolveWithRow({1.0, std::nan("")}, true, 1.0));         // not a number
    EXPECT_FALSE(o.resolveWithRow({1.0, 1.0}, false, HUGE_VAL));            // nor the limit
    EXPECT_EQ(o.ATABLEAU.size(), rows);
    // A row the optimum meets leaves it as it is.
    const std::vector<double> before = o.feedAmounts();
    // The current optimum already meets this row, so it is taken without a pivot and the amounts
    // stay exactly equal.
    EXPECT_TRUE(o.resolveWithRow({1.0, 1.0}, false, 100.0));
    EXPECT_TRUE(o.optimumFound);
    EXPECT_EQ(o.iterations, 0);
    EXPECT_EQ(o.feedAmounts(), before);
}
