// A solve started from a given formula (OptimizerOptions::startFormula)
// against the solve from the Big-M basis and against GLPK: the same least
// cost whatever the formula, and where the optimum is non-degenerate the
// same solution report.

#include "core/optimizer.h"
#include "core/solutionreport.h"

#include "lpgen.h"
#include "support/fakeport.h"
#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

using namespace zeva;
using namespace zeva::test;

namespace {

// Keeps the optimizer alive after the solve so the caller can still read optimumFound, feedAmounts
// and NFEEDCOLS. report stays empty unless a report step saw an optimum. cost is recomputed here
// from the result rather than taken from the optimizer.
struct StartSolved {
    std::unique_ptr<Optimizer> o;
    QStringList report;
    double cost = 0.0;
};

// An empty start gives the cold solve, and any other vector is passed as startFormula. daily picks
// GR_OPTIMIZER, otherwise KY_OPTIMIZER. feedAmounts is read straight after construction, so the
// optimizer's work must be finished by then.
StartSolved startSolveFrom(bool daily, const std::vector<double>& start)
{
    StartSolved s;
    FakePort port;
    OptimizerOptions options;
    options.startFormula = start;
    // A fixed clock keeps any time the report prints equal between the cold run and the warm runs,
    // so their report lines can be compared one for one.
    options.clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); };
    // The report lines are captured only at a step where optimumFound is set. A run that ends
    // without an optimum therefore leaves report empty.
    options.reportStep = [&s](Optimizer& o) {
        if (o.optimumFound)
            s.report = solutionReportText(o, QStringLiteral("X"), QStringLiteral("X.TXT")).lines();
        return true;
    };
    if (daily)
        s.o = std::make_unique<GR_OPTIMIZER>(port, G(), options);
    else
        s.o = std::make_unique<KY_OPTIMIZER>(port, G(), options);
    const std::vector<double> x = s.o->feedAmounts();
    // Cost is the sum of simplexCost[j] times amount j, bounded by the number of feed amounts. For
    // example, costs {2, 3} and amounts {1, 4} give 2 + 12 = 14.
    for (size_t j = 0; j < x.size(); ++j)
        s.cost += s.o->simplexCost()[j] * x[j];
    return s;
}

// GLPK's least cost, and whether its optimum is non-degenerate (no basic
// value at 0, no limit met exactly by a basic row): then the optimal basis
// is the only one.
struct StartReference {
    int status = 0;
    double cost = 0.0;
    bool nondegenerate = false;
};

StartReference startReference(const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    StartReference ref;
    const GlpkProblem problem = glpkProblem(cost, rows);
    glp_prob* lp = problem.get();
    // On any status other than GLP_OPT the reference keeps cost 0 and nondegenerate false, and the
    // test then fails on that status.
    ref.status = solveExactly(lp);
    if (ref.status != GLP_OPT)
        return ref;
    ref.cost = glp_get_obj_val(lp);
    ref.nondegenerate = true;
    for (int j = 1; j <= glp_get_num_cols(lp); ++j)
        if (glp_get_col_stat(lp, j) == GLP_BS && glp_get_col_prim(lp, j) < 1e-9)
            ref.nondegenerate = false;
    for (int i = 1; i <= glp_get_num_rows(lp); ++i)
        if (glp_get_row_stat(lp, i) == GLP_BS
            && std::fabs(glp_get_row_prim(lp, i) - rows[i - 1].rhs) <= 1e-9 * std::max(1.0, std::fabs(rows[i - 1].rhs)))
            ref.nondegenerate = false;
    return ref;
}

bool startClose(double a, double b)
{
    // A relative tolerance of 1e-7 on the larger magnitude, never under 1e-7 absolute. For
    // example, 1000 against 1000.00005 differ by 5e-5, which is within the 1e-4 allowed.
    return std::fabs(a - b) <= 1e-7 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

TEST(OptimizerStart, AnyStartingFormulaGivesTheOptimumOfTheColdSolve)
{
    // Silences GLPK's terminal output for the many solves below.
    glp_term_out(GLP_OFF);
    // Fixed seeds make the 200 problems and the random formulas the same on every run.
    ProblemGenerator gen(7001u);
    std::mt19937 rng(7002u);
    int solved = 0, sameReport = 0;
    for (int t = 0; t < 200; ++t) {
        // Every third problem (t = 2, 5, 8, …) is a daily one.
        const bool daily = t % 3 == 2;
        const GenProblem p = gen.next(2, 30, 2, 20, daily, false);
        p.apply();
        if (p.columns().empty() || p.rows().empty())
            continue;
        // Only problems the cold solve can finish are counted and compared.
        const StartSolved cold = startSolveFrom(daily, {});
        if (!cold.o->optimumFound)
            continue;
        SCOPED_TRACE("problem " + std::to_string(t));
        const StartReference ref = startReference(p.costs(), p.rows());
        ASSERT_EQ(ref.status, GLP_OPT);
        ASSERT_TRUE(startClose(cold.cost, ref.cost)) << cold.cost << " vs " << ref.cost;
        ++solved;

        const int n = cold.o->NFEEDCOLS;
        std::vector<double> ones(n, 1.0), random(n, 0.0);
        for (double& v : random)
            v = rng() % 3 == 0 ? 0.0 : (rng() % 1000) / 100.0;
        const struct {
            const char* name;
            std::vector<double> start;
        } starts[] = {
            {"the optimum", cold.o->feedAmounts()},
            {"every feed at 1", ones},
            {"a random formula", random},
        };
        for (const auto& s : starts) {
            SCOPED_TRACE(s.name);
            const StartSolved warm = startSolveFrom(daily, s.start);
            ASSERT_TRUE(warm.o->optimumFound);
            EXPECT_TRUE(startClose(warm.cost, ref.cost)) << warm.cost << " vs " << ref.cost;
            // Reports are compared only when the optimal basis is the only one. With a degenerate
            // optimum a warm solve may end in another basis with the same cost and a different
            // report.
            if (ref.nondegenerate) {
                EXPECT_EQ(warm.report, cold.report);
                sameReport += warm.report == cold.report;
            }
        }
    }
    // Lower bounds on the counts stop the test from passing when most problems are skipped.
    EXPECT_GE(solved, 60);
    EXPECT_GE(sameReport, 60);
    std::printf("solved %d same report %d\n", solved, sameReport);
}
