// The optimiser against an independent LP solver on generated problems: the
// same verdict, the same least cost, a mix that meets every limit, and where
// the reference optimum is non-degenerate the same shadow prices and entry
// price changes.

#include "core/optimizer.h"

#include "lpgen.h"
#include "support/fakeport.h"
#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Reference {
    int status = 0;
    double cost = 0;
    bool nondegenerate = false;
    std::vector<double> rowDual;
    std::vector<double> colDj;
};

// The reference, solved exactly, with its duals and whether its optimum is
// non-degenerate. `relax` widens every limit by that share of (1 + |limit|).
Reference solveWithGlpk(const std::vector<double>& cost, const std::vector<LimitRow>& rows, double relax = 0.0)
{
    Reference ref;
    const GlpkProblem problem = glpkProblem(cost, rows, relax);
    glp_prob* lp = problem.get();
    const int n = static_cast<int>(cost.size());
    const int m = static_cast<int>(rows.size());
    ref.status = solveExactly(lp);
    if (ref.status == GLP_OPT) {
        ref.cost = glp_get_obj_val(lp);
        ref.nondegenerate = true;
        for (int j = 1; j <= n; ++j) {
            ref.colDj.push_back(glp_get_col_dual(lp, j));
            if (glp_get_col_stat(lp, j) == GLP_BS && glp_get_col_prim(lp, j) < 1e-9)
                ref.nondegenerate = false;
        }
        for (int i = 1; i <= m; ++i) {
            ref.rowDual.push_back(glp_get_row_dual(lp, i));
            if (glp_get_row_stat(lp, i) != GLP_BS)
                continue;
            const double v = glp_get_row_prim(lp, i);
            const double b = rows[i - 1].rhs;
            if (std::fabs(v - b) <= 1e-9 * std::max(1.0, std::fabs(b)))
                ref.nondegenerate = false;
        }
    }
    return ref;
}

bool close(double a, double b, double rel)
{
    return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

TEST(OptimizerAgainstGlpk, GeneratedProblems)
{
    glp_term_out(GLP_OFF);
    ProblemGenerator gen(20240611u);
    int feasible = 0, infeasible = 0, borderline = 0, dualsCompared = 0, rations = 0;
    const int kProblems = 600;
    for (int t = 0; t < kProblems; ++t) {
        const bool daily = t % 4 == 3;
        const GenProblem p = gen.next(2, 40, 2, 30, daily, true);
        p.apply();
        const std::vector<int> cols = p.columns();
        const std::vector<LimitRow> rows = p.rows();
        if (cols.empty() || rows.empty())
            continue;  // refused: covered elsewhere
        rations += daily;

        FakePort port;
        OptimizerOptions options;
        options.reportStep = [](Optimizer&) { return true; };
        std::unique_ptr<Optimizer> opt;
        if (daily)
            opt = std::make_unique<GR_OPTIMIZER>(port, G(), options);
        else
            opt = std::make_unique<KY_OPTIMIZER>(port, G(), options);
        const Optimizer& o = *opt;
        SCOPED_TRACE("problem " + std::to_string(t));
        ASSERT_EQ(o.NFEEDCOLS, static_cast<int>(cols.size()));
        ASSERT_EQ(o.ATABLEAU.size(), rows.size());

        const Reference ref = solveWithGlpk(p.costs(), rows);
        ASSERT_TRUE(ref.status == GLP_OPT || ref.status == GLP_NOFEAS) << ref.status;
        ASSERT_NE(o.stopReason, StopReason::IterationCap);
        if (ref.status == GLP_NOFEAS) {
            // Infeasible by a hair (within the solve's tolerance): either
            // verdict is sound; a found mix must still meet the limits.
            if (solveWithGlpk(p.costs(), rows, 1e-6).status == GLP_OPT) {
                ++borderline;
                if (!o.optimumFound)
                    continue;
            } else {
                ++infeasible;
                EXPECT_FALSE(o.optimumFound);
                EXPECT_EQ(o.stopReason, StopReason::Infeasible);
                continue;
            }
        }
        const bool reference = ref.status == GLP_OPT;
        feasible += reference;
        EXPECT_TRUE(o.optimumFound) << "reason " << static_cast<int>(o.stopReason);
        if (!o.optimumFound)
            continue;

        // The mix: cost and limits.
        std::vector<double> x(cols.size(), 0.0);
        double cost = 0;
        for (size_t j = 0; j < cols.size(); ++j) {
            const int r = o.basicRow(static_cast<int>(j));
            if (r >= 0) {
                x[j] = o.ARHS[r];
                cost += o.ACOSTB[r] * o.ARHS[r];
            }
            EXPECT_GE(x[j], -1e-9);
        }
        if (reference) {
            EXPECT_TRUE(close(cost, ref.cost, 1e-6)) << cost << " vs " << ref.cost;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            double v = 0;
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

        if (!reference || !ref.nondegenerate)
            continue;
        ++dualsCompared;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double shadow = o.AZROW[o.AINITBASIS[i]];
            EXPECT_TRUE(close(shadow, ref.rowDual[i], 1e-6)) << "row " << i << ": " << shadow << " vs "
                                                              << ref.rowDual[i];
        }
        for (size_t j = 0; j < cols.size(); ++j) {
            if (o.basicRow(static_cast<int>(j)) >= 0)
                continue;
            EXPECT_TRUE(close(o.AZC[j], -ref.colDj[j], 1e-6)) << "feed " << j << ": " << o.AZC[j] << " vs "
                                                               << -ref.colDj[j];
        }
    }
    std::printf("feasible %d, infeasible %d, infeasible by a hair %d, duals compared %d, daily rations %d\n",
                feasible, infeasible, borderline, dualsCompared, rations);
    EXPECT_GE(feasible + infeasible + borderline, 500);
    EXPECT_GE(infeasible, 50);
    EXPECT_GE(dualsCompared, 50);
    EXPECT_GE(rations, 100);
}
