// The diagnosis' LP solver going on from an optimal basis: a program whose
// columns were rescaled, and the least of a second cost among the optima of
// the first, against GLPK solving the same programs from the start.

#include "core/diagnosislp.h"

#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace zeva;
using namespace zeva::diagnosis;
using namespace zeva::test;

namespace {

// A feasible program: rows of every sense met by a random point x0 >= 0;
// cost 1 on a few columns only (elastic-like), so that its optima are many.
struct WarmLpProgram {
    LpProblem lp;
    std::vector<double> second;  // the other cost, > 0 on every column

    explicit WarmLpProgram(unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const int n = 6 + static_cast<int>(rng() % 10);
        const int m = 3 + static_cast<int>(rng() % 8);
        std::vector<double> x0(n);
        for (double& v : x0)
            v = u(rng) < 0.4 ? 0.0 : u(rng) * 3.0;
        lp.cost.assign(n, 0.0);
        for (int j = 0; j < n; ++j)
            if (u(rng) < 0.3)
                lp.cost[j] = 0.5 + u(rng) * 2.0;
        for (int j = 0; j < n; ++j)
            second.push_back(0.1 + u(rng) * 5.0);
        for (int i = 0; i < m; ++i) {
            LpRow r;
            r.coef.assign(n, 0.0);
            for (double& a : r.coef)
                if (u(rng) < 0.6)
                    a = (u(rng) - 0.3) * 40.0;
            double v = 0.0;
            for (int j = 0; j < n; ++j)
                v += r.coef[j] * x0[j];
            const double kind = u(rng);
            r.sense = kind < 0.2 ? RowSense::Equal : kind < 0.6 ? RowSense::AtLeast : RowSense::AtMost;
            r.rhs = r.sense == RowSense::Equal ? v : r.sense == RowSense::AtLeast ? v - u(rng) : v + u(rng);
            lp.rows.push_back(std::move(r));
        }
        // The sum of the columns held: the program is bounded in any cost.
        LpRow total;
        total.coef.assign(n, 1.0);
        total.sense = RowSense::AtMost;
        double s = 0.0;
        for (double v : x0)
            s += v;
        total.rhs = s + 1.0;
        lp.rows.push_back(std::move(total));
    }
};

std::vector<LimitRow> warmLpLimitRows(const LpProblem& p)
{
    std::vector<LimitRow> rows;
    for (const LpRow& r : p.rows) {
        LimitRow l;
        l.coef = r.coef;
        l.coef.resize(p.cost.size(), 0.0);
        l.sense = r.sense == RowSense::Equal ? Sense::Fixed : r.sense == RowSense::AtLeast ? Sense::Lower : Sense::Upper;
        l.rhs = r.rhs;
        rows.push_back(std::move(l));
    }
    return rows;
}

double warmLpGlpkOptimum(const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    const GlpkProblem problem = glpkProblem(cost, rows);
    EXPECT_EQ(solveExactly(problem.get()), GLP_OPT);
    return glp_get_obj_val(problem.get());
}

bool warmLpMeets(const LpProblem& p, const std::vector<double>& x)
{
    for (const LpRow& r : p.rows) {
        double v = 0.0;
        for (size_t j = 0; j < r.coef.size(); ++j)
            v += r.coef[j] * x[j];
        const double tol = 1e-7 * (1.0 + std::fabs(r.rhs));
        if ((r.sense != RowSense::AtMost && v < r.rhs - tol) || (r.sense != RowSense::AtLeast && v > r.rhs + tol))
            return false;
    }
    for (double v : x)
        if (v < -1e-9)
            return false;
    return true;
}

bool warmLpNear(double a, double b)
{
    return std::fabs(a - b) <= 1e-7 * std::max(1.0, std::fabs(b));
}

}  // namespace

TEST(DiagnosisLp, RescaledColumnsAndLeastAmongOptimaAgreeWithGlpk)
{
    glp_term_out(GLP_OFF);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WarmLpProgram g(seed);
        LpSolver solver;
        const LpSolution first = solver.solve(g.lp);
        ASSERT_EQ(first.status, LpStatus::Optimal);
        EXPECT_TRUE(warmLpNear(first.objective, warmLpGlpkOptimum(g.lp.cost, warmLpLimitRows(g.lp))));

        // Some columns scaled: the program as GLPK gets it has them scaled
        // in every row, their costs kept.
        std::mt19937 rng(seed * 7919u);
        std::vector<double> factor(g.lp.cost.size(), 1.0);
        for (double& f : factor)
            if (rng() % 2)
                f = 0.2 + (rng() % 1000) / 200.0;
        LpProblem scaled = g.lp;
        for (LpRow& r : scaled.rows)
            for (size_t j = 0; j < r.coef.size(); ++j)
                r.coef[j] *= factor[j];
        const LpSolution again = solver.rescaleColumns(factor);
        ASSERT_EQ(again.status, LpStatus::Optimal);
        const double best = warmLpGlpkOptimum(scaled.cost, warmLpLimitRows(scaled));
        EXPECT_TRUE(warmLpNear(again.objective, best)) << again.objective << " vs " << best;
        EXPECT_TRUE(warmLpMeets(scaled, again.x));
        double cost = 0.0;
        for (size_t j = 0; j < again.x.size(); ++j)
            cost += scaled.cost[j] * again.x[j];
        EXPECT_TRUE(warmLpNear(cost, best)) << "the amounts are not those of the scaled program";

        // The least of the second cost among those optima: GLPK with the
        // first cost bounded by its optimum.
        const LpSolution least = solver.leastAmongOptima(g.second);
        ASSERT_EQ(least.status, LpStatus::Optimal);
        std::vector<LimitRow> bounded = warmLpLimitRows(scaled);
        LimitRow bound;
        bound.coef = scaled.cost;
        bound.sense = Sense::Upper;
        bound.rhs = best + 1e-9 * std::max(1.0, std::fabs(best));
        bounded.push_back(bound);
        const double cheapest = warmLpGlpkOptimum(g.second, bounded);
        EXPECT_TRUE(warmLpNear(least.objective, cheapest)) << least.objective << " vs " << cheapest;
        EXPECT_TRUE(warmLpMeets(scaled, least.x));
        double firstCost = 0.0, secondCost = 0.0;
        for (size_t j = 0; j < least.x.size(); ++j) {
            firstCost += scaled.cost[j] * least.x[j];
            secondCost += g.second[j] * least.x[j];
        }
        EXPECT_TRUE(warmLpNear(firstCost, best)) << "left the optima: " << firstCost << " vs " << best;
        EXPECT_TRUE(warmLpNear(secondCost, cheapest));
    }
}

TEST(DiagnosisLp, NoWarmSolveWithoutAnOptimum)
{
    LpSolver solver;
    EXPECT_EQ(solver.rescaleColumns({1.0}).status, LpStatus::Failed);
    LpProblem none;
    none.cost = {1.0};
    none.rows.push_back({{1.0}, RowSense::AtLeast, 2.0});
    none.rows.push_back({{1.0}, RowSense::AtMost, 1.0});
    EXPECT_EQ(solver.solve(none).status, LpStatus::Infeasible);
    EXPECT_EQ(solver.leastAmongOptima({1.0}).status, LpStatus::Failed);
}
