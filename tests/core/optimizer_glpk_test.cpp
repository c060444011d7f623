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

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>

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

namespace {

// The amounts of the feeds that every optimum of the reference shares: per
// feed, its least and most amount over the formulas that cost no more than
// the optimum (solved exactly); none where the two differ.
std::vector<std::optional<double>> uniqueAmounts(const std::vector<double>& cost, const std::vector<LimitRow>& rows,
                                                 double optimum)
{
    const int n = static_cast<int>(cost.size());
    std::vector<std::optional<double>> out(n);
    for (int j = 0; j < n; ++j) {
        double ends[2] = {0.0, 0.0};
        bool solved = true;
        for (int side = 0; side < 2; ++side) {
            const GlpkProblem problem = glpkProblem(cost, rows);
            glp_prob* lp = problem.get();
            const int r = glp_add_rows(lp, 1);
            std::vector<int> ind(n + 1);
            std::vector<double> val(n + 1);
            for (int k = 0; k < n; ++k) {
                ind[k + 1] = k + 1;
                val[k + 1] = cost[k];
                glp_set_obj_coef(lp, k + 1, k == j ? 1.0 : 0.0);
            }
            glp_set_mat_row(lp, r, n, ind.data(), val.data());
            glp_set_row_bnds(lp, r, GLP_UP, 0.0, optimum + 1e-12 * (1.0 + std::fabs(optimum)));
            glp_set_obj_dir(lp, side == 0 ? GLP_MIN : GLP_MAX);
            solved = solved && solveExactly(lp) == GLP_OPT;
            ends[side] = glp_get_obj_val(lp);
        }
        if (solved && ends[1] - ends[0] <= 1e-9)
            out[j] = 0.5 * (ends[0] + ends[1]);
    }
    return out;
}

GenFeed tieFeed(const char* name, double price)
{
    return {QString::fromLatin1(name), price, {}, {}, {}};
}

GenNutrient tieNutrient(const char* name, Num fix, Num low, Num upp, std::vector<double> cells)
{
    return {QString::fromLatin1(name), fix, low, upp, std::move(cells)};
}

// Compound feeds whose vertex at `share` (two feeds half and half) lies on
// many limit rows at once: every lower and upper nutrient row is met there
// exactly, so the steps towards it reach several rows at the same quotient.
GenProblem crowdedVertex(std::mt19937& rng)
{
    auto pick = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    GenProblem p;
    const int nf = pick(3, 6);
    for (int j = 0; j < nf; ++j)
        p.feeds.push_back(tieFeed("", pick(5, 60) / 10.0));
    for (int j = 0; j < nf; ++j)
        p.feeds[j].name = QStringLiteral("YEM%1").arg(j + 1);
    p.nutrients.push_back(tieNutrient("AGIRLIK", 1.0, {}, {}, std::vector<double>(nf, 1.0)));
    const int a = pick(0, nf - 1);
    int b = pick(0, nf - 2);
    b += b >= a;
    const int rows = pick(3, 6);
    for (int i = 0; i < rows; ++i) {
        std::vector<double> cells(nf);
        for (double& c : cells)
            c = pick(0, 20);
        const double at = 0.5 * (cells[a] + cells[b]);
        const bool upper = pick(0, 2) == 0;
        GenNutrient n = tieNutrient("", {}, upper ? Num{} : Num{at}, upper ? Num{at} : Num{}, cells);
        n.name = QStringLiteral("BM%1").arg(i + 1);
        p.nutrients.push_back(n);
    }
    return p;
}

}  // namespace

// Ties in the ratio test: two or more rows stop the entering column at the
// same quotient, one leaves and the others stay basic at 0. Hand-made cases
// in which the first step ties (checked from the quotients of a solve capped
// at one pivot), and generated ones whose vertices lie on many rows, solved
// with the tableau held by rows and by columns: the same least cost as the
// reference, every limit met, and the amounts the reference's optima all
// share.
TEST(OptimizerAgainstGlpk, RatioTestTiesGiveTheReferenceOptimum)
{
    glp_term_out(GLP_OFF);
    struct Case {
        const char* what;
        GenProblem p;
        bool firstStepTies;
    };
    std::vector<Case> cases;
    {
        // B enters first and reaches HP and EN at 0.5 (10/20 both).
        GenProblem p;
        p.feeds = {tieFeed("A", 1.0), tieFeed("B", 3.0), tieFeed("C", 2.0)};
        p.nutrients = {tieNutrient("AGIRLIK", 1.0, {}, {}, {1, 1, 1}),
                       tieNutrient("HP", {}, 10.0, {}, {5, 20, 10}),
                       tieNutrient("EN", {}, 10.0, {}, {8, 20, 12})};
        cases.push_back({"two lower rows, one quotient", p, true});
    }
    {
        // LIZ is HP over 10: whatever enters reaches both at once.
        GenProblem p;
        p.feeds = {tieFeed("A", 1.0), tieFeed("B", 3.0), tieFeed("C", 2.0)};
        p.nutrients = {tieNutrient("AGIRLIK", 1.0, {}, {}, {1, 1, 1}),
                       tieNutrient("HP", {}, 10.0, {}, {5, 20, 10}),
                       tieNutrient("LIZ", {}, 1.0, {}, {0.5, 2, 1})};
        cases.push_back({"proportional rows", p, true});
    }
    {
        // B reaches HP (lower) and LIF (upper) at 0.5.
        GenProblem p;
        p.feeds = {tieFeed("A", 2.0), tieFeed("B", 1.0), tieFeed("C", 1.5)};
        p.nutrients = {tieNutrient("AGIRLIK", 1.0, {}, {}, {1, 1, 1}),
                       tieNutrient("HP", {}, 10.0, {}, {5, 20, 12}),
                       tieNutrient("LIF", {}, {}, 0.5, {0.25, 1, 0.6})};
        cases.push_back({"a lower and an upper row, one quotient", p, true});
    }
    {
        // C reaches the weight, HP and the weight's copy as a lower row all
        // at 1 (1/1, 40/40, 1/1).
        GenProblem p;
        p.feeds = {tieFeed("A", 1.0), tieFeed("B", 2.5), tieFeed("C", 4.0)};
        p.nutrients = {tieNutrient("AGIRLIK", 1.0, {}, {}, {1, 1, 1}),
                       tieNutrient("HP", {}, 40.0, {}, {10, 20, 40}),
                       tieNutrient("TOPLAM", {}, 1.0, {}, {1, 1, 1})};
        cases.push_back({"a fixed row and its lower copy", p, true});
    }
    std::mt19937 rng(7013u);
    for (int t = 0; t < 40; ++t)
        cases.push_back({"crowded vertex", crowdedVertex(rng), false});

    int compared = 0, amounts = 0, tiesSeen = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.what) + ", case " + std::to_string(k));
        c.p.apply();
        const std::vector<double> cost = c.p.costs();
        const std::vector<LimitRow> rows = c.p.rows();
        const Reference ref = solveWithGlpk(cost, rows);
        ASSERT_TRUE(ref.status == GLP_OPT || ref.status == GLP_NOFEAS);
        if (c.firstStepTies) {
            FakePort port;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            options.iterationCap = 1;
            KY_OPTIMIZER first(port, G(), options);
            EXPECT_EQ(first.iterations, 1);
            double least = INFINITY;
            for (double q : first.ATHETA)
                if (q > 0.0)
                    least = std::min(least, q);
            int tied = 0;
            for (double q : first.ATHETA)
                tied += q > 0.0 && std::fabs(q - least) <= 1e-12 * least;
            EXPECT_GE(tied, 2) << "the first step does not tie";
            tiesSeen += tied >= 2;
        }
        const std::vector<std::optional<double>> unique =
            ref.status == GLP_OPT ? uniqueAmounts(cost, rows, ref.cost) : std::vector<std::optional<double>>{};
        for (const bool byColumns : {false, true}) {
            SCOPED_TRACE(byColumns ? "by columns" : "by rows");
            FakePort port;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            options.byColumns = byColumns;
            KY_OPTIMIZER o(port, G(), options);
            ASSERT_NE(o.stopReason, StopReason::NotRun);
            EXPECT_EQ(o.optimumFound, ref.status == GLP_OPT);
            if (!o.optimumFound || ref.status != GLP_OPT)
                continue;
            ++compared;
            const std::vector<double> x = o.feedAmounts();
            ASSERT_EQ(x.size(), cost.size());
            double total = 0.0;
            for (size_t j = 0; j < x.size(); ++j) {
                EXPECT_GE(x[j], -1e-12) << "feed " << j;
                total += cost[j] * x[j];
            }
            EXPECT_NEAR(total, ref.cost, 1e-9 * (1.0 + std::fabs(ref.cost)));
            for (size_t i = 0; i < rows.size(); ++i) {
                double v = 0.0;
                for (size_t j = 0; j < x.size(); ++j)
                    v += rows[i].coef[j] * x[j];
                const double slack = 1e-9 * std::max(1.0, std::fabs(rows[i].rhs));
                if (rows[i].sense == Sense::Fixed)
                    EXPECT_NEAR(v, rows[i].rhs, slack) << "row " << i;
                else if (rows[i].sense == Sense::Lower)
                    EXPECT_GE(v, rows[i].rhs - slack) << "row " << i;
                else
                    EXPECT_LE(v, rows[i].rhs + slack) << "row " << i;
            }
            for (size_t j = 0; j < x.size(); ++j)
                if (unique[j]) {
                    ++amounts;
                    EXPECT_NEAR(x[j], *unique[j], 1e-9) << "feed " << j;
                }
        }
    }
    std::printf("ties compared %d, amounts compared %d, first steps tied %d\n", compared, amounts, tiesSeen);
    EXPECT_EQ(tiesSeen, 4);
    EXPECT_GE(compared, 60);
    EXPECT_GE(amounts, 150);
}
