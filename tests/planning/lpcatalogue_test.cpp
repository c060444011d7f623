// One catalogue of special linear programs run through every LP engine of the
// program: the Big-M optimiser (from its own start, from a given formula, and
// re-solved warm after a price or a limit changed), the diagnosis's dense
// solver (from the start, and among its optima), and the
// plan's joint solve (GLPK, through a problem file read as a plan reads it).
// Each answer is checked against the optimality conditions of the same model
// written here from the catalogue's numbers: GLPK (exact simplex) gives the
// verdict and a dual solution, glp_check_kkt confirms that dual, and an
// engine's formula must then meet every row and reach the dual's objective
// (no duality gap), which proves it optimal whichever of tied optima it is.

#include "core/diagnosislp.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "planning/jointsolve.h"
#include "planning/plan.h"

#include "planfixture.h"
#include "support/glpkref.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zeva;
using namespace zeva::test;

namespace {

enum class LpVerdict { Optimal, Infeasible, Unbounded };

struct CatalogueCase {
    const char* name;
    LpVerdict verdict;
    std::function<GenProblem()> make;
};

GenProblem catalogueProblem(bool daily, std::vector<GenFeed> feeds, std::vector<GenNutrient> nutrients,
                            std::vector<GenRatio> ratios = {})
{
    GenProblem p;
    p.daily = daily;
    p.feeds = std::move(feeds);
    p.nutrients = std::move(nutrients);
    p.ratios = std::move(ratios);
    return p;
}

const std::vector<CatalogueCase>& catalogue()
{
    static const std::vector<CatalogueCase> cases = {
        // Four rows meet at the optimum of a two-dimensional mix: A twice
        // over, E at its bound and Z held at 0.
        {"degenerate", LpVerdict::Optimal,
         [] {
             return catalogueProblem(false,
                                     {{"F1", 1.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}, {"F3", 3.0, {}, {}, {}}},
                                     {{"AGIRLIK", 1.0, {}, {}, {1, 1, 1}},
                                      {"A", {}, 2.0, {}, {1, 3, 1}},
                                      {"A2", {}, 2.0, {}, {1, 3, 1}},
                                      {"E", {}, {}, 0.5, {0, 1, 0}},
                                      {"Z", {}, {}, 0.0, {0, 0, 1}}});
         }},
        // F1 and F2 alike in price and content: a whole edge of optima.
        {"tied", LpVerdict::Optimal,
         [] {
             return catalogueProblem(false,
                                     {{"F1", 2.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}, {"F3", 0.5, {}, {}, {}}},
                                     {{"AGIRLIK", 1.0, {}, {}, {1, 1, 1}}, {"A", {}, 2.0, {}, {3, 3, 1}}});
         }},
        {"infeasible", LpVerdict::Infeasible,
         [] {
             return catalogueProblem(false, {{"F1", 1.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}},
                                     {{"AGIRLIK", 1.0, {}, {}, {1, 1}}, {"A", {}, 5.0, {}, {1, 3}}});
         }},
        // No weight row and a feed that pays to take: the cost falls without
        // end.
        {"unbounded", LpVerdict::Unbounded,
         [] {
             return catalogueProblem(false, {{"F1", -1.0, {}, {}, {}}, {"F2", 1.0, {}, {}, {}}},
                                     {{"A", {}, 1.0, {}, {1, 2}}});
         }},
        // CA/P >= 2 where the cheapest feed holds neither: the ratio row is
        // 0 >= 0 at the optimum and the ratio itself has no value.
        {"free-floating ratio", LpVerdict::Optimal,
         [] {
             return catalogueProblem(false,
                                     {{"F1", 1.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}, {"F3", 3.0, {}, {}, {}}},
                                     {{"AGIRLIK", 1.0, {}, {}, {1, 1, 1}},
                                      {"A", {}, 1.0, {}, {2, 2, 2}},
                                      {"CA", {}, {}, {}, {0, 1, 4}},
                                      {"P", {}, {}, {}, {0, 1, 1}}},
                                     {{2, 3, {}, 2.0, {}}});
         }},
        // Three equalities that only x = (0.375, 0.375, 0.25) meets.
        {"equalities meeting at one point", LpVerdict::Optimal,
         [] {
             return catalogueProblem(false,
                                     {{"F1", 1.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}, {"F3", 3.0, {}, {}, {}}},
                                     {{"AGIRLIK", 1.0, {}, {}, {1, 1, 1}},
                                      {"A", 2.0, {}, {}, {1, 3, 2}},
                                      {"B", 1.5, {}, {}, {1, 1, 3}}});
         }},
        // A daily ration with a fixed ratio: dry matter, A and A/B = 1 all
        // bind at the optimum.
        {"daily ration, fixed ratio, degenerate", LpVerdict::Optimal,
         [] {
             return catalogueProblem(true,
                                     {{"F1", 1.0, {}, {}, {}}, {"F2", 2.0, {}, {}, {}}, {"F3", 4.0, {}, {}, {}}},
                                     {{"KMT", {}, 10.0, {}, {1, 1, 1}},
                                      {"A", {}, 15.0, {}, {2, 1, 3}},
                                      {"B", {}, {}, {}, {1, 2, 3}}},
                                     {{1, 2, 1.0, {}, {}}});
         }},
    };
    return cases;
}

// The reference: GLPK's exact verdict, its optimum and the dual objective
// of its row duals, which glp_check_kkt finds feasible.
struct CatalogueReference {
    int status = 0;
    double objective = 0.0;
    double dualObjective = 0.0;
    std::vector<double> x;
};

CatalogueReference catalogueReference(const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    glp_term_out(GLP_OFF);
    GlpkProblem lp = glpkProblem(cost, rows);
    CatalogueReference out;
    out.status = solveExactly(lp.get());
    if (out.status != GLP_OPT)
        return out;
    out.objective = glp_get_obj_val(lp.get());
    for (size_t j = 0; j < cost.size(); ++j)
        out.x.push_back(glp_get_col_prim(lp.get(), static_cast<int>(j) + 1));
    for (size_t i = 0; i < rows.size(); ++i)
        out.dualObjective += glp_get_row_dual(lp.get(), static_cast<int>(i) + 1) * rows[i].rhs;
    for (int cond : {GLP_KKT_PE, GLP_KKT_PB, GLP_KKT_DE, GLP_KKT_DB}) {
        double ae = 0.0, re = 0.0;
        int ai = 0, ri = 0;
        glp_check_kkt(lp.get(), GLP_SOL, cond, &ae, &ai, &re, &ri);
        EXPECT_LT(re, 1e-9) << "GLPK's own solution, condition " << cond;
    }
    return out;
}

// An engine's formula against the conditions: every amount >= 0, every row
// met, and its cost at the dual objective.
void expectOptimal(const char* engine, const std::vector<double>& x, const std::vector<double>& cost,
                   const std::vector<LimitRow>& rows, const CatalogueReference& ref)
{
    SCOPED_TRACE(engine);
    ASSERT_EQ(x.size(), cost.size());
    double c = 0.0;
    for (size_t j = 0; j < x.size(); ++j) {
        EXPECT_GE(x[j], -1e-9) << "amount " << j;
        c += cost[j] * x[j];
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        double v = 0.0;
        for (size_t j = 0; j < x.size(); ++j)
            v += rows[i].coef[j] * x[j];
        const double tol = 1e-7 * (1.0 + std::fabs(rows[i].rhs));
        if (rows[i].sense != Sense::Upper) {
            EXPECT_GE(v, rows[i].rhs - tol) << "row " << i;
        }
        if (rows[i].sense != Sense::Lower) {
            EXPECT_LE(v, rows[i].rhs + tol) << "row " << i;
        }
    }
    EXPECT_NEAR(c, ref.dualObjective, 1e-7 * (1.0 + std::fabs(ref.dualObjective))) << "duality gap";
}

std::unique_ptr<Optimizer> catalogueSolve(QuietPort& port, bool daily, std::vector<double> start = {})
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    options.startFormula = std::move(start);
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, G(), options);
    return std::make_unique<KY_OPTIMIZER>(port, G(), options);
}

// The problem as a plan reads it: written as a problem file by the
// program's save step, read back by the plan's loader.
bool catalogueProduct(const GenProblem& p, const QString& folder, planning::Product* product, QString* why)
{
    p.apply();
    const QString path = folder + QStringLiteral("/KATALOG.ZVF");
    return saveActiveProblem(path) && planning::loadProduct(path, product, why);
}

TEST(LpCatalogue, EveryEngineMeetsTheOptimalityConditions)
{
    for (const CatalogueCase& c : catalogue()) {
        SCOPED_TRACE(c.name);
        const GenProblem p = c.make();
        const std::vector<double> cost = p.costs();
        const std::vector<LimitRow> rows = p.rows();
        const CatalogueReference ref = catalogueReference(cost, rows);
        ASSERT_EQ(ref.status, c.verdict == LpVerdict::Optimal      ? GLP_OPT
                              : c.verdict == LpVerdict::Infeasible ? GLP_NOFEAS
                                                                   : GLP_UNBND);
        const bool optimal = c.verdict == LpVerdict::Optimal;

        // The Big-M optimiser from its own start.
        p.apply();
        {
            QuietPort port;
            const std::unique_ptr<Optimizer> o = catalogueSolve(port, p.daily);
            ASSERT_NE(o->stopReason, StopReason::NotRun) << port.firstText.toStdString();
            EXPECT_EQ(o->optimumFound, optimal);
            if (c.verdict == LpVerdict::Infeasible) {
                EXPECT_EQ(o->stopReason, StopReason::Infeasible);
            }
            if (optimal)
                expectOptimal("Big-M", o->feedAmounts(), cost, rows, ref);
        }
        // From a formula at the optimum (the reference's), and from one
        // that is no formula at all (each feed 1).
        for (const std::vector<double>& start :
             {optimal ? ref.x : std::vector<double>(cost.size(), 1.0), std::vector<double>(cost.size(), 1.0)}) {
            QuietPort port;
            const std::unique_ptr<Optimizer> o = catalogueSolve(port, p.daily, start);
            EXPECT_EQ(o->optimumFound, optimal);
            if (optimal)
                expectOptimal("Big-M from a given formula", o->feedAmounts(), cost, rows, ref);
        }
        // Warm: solved with the first feed's price changed, then re-solved
        // from that basis at its own price.
        if (optimal) {
            GenProblem dearer = p;
            dearer.feeds[0].price = *p.feeds[0].price + 5.0;
            dearer.apply();
            QuietPort port;
            const std::unique_ptr<Optimizer> o = catalogueSolve(port, p.daily);
            ASSERT_TRUE(o->optimumFound);
            ASSERT_TRUE(o->resolveWithPrice(0, *p.feeds[0].price));
            EXPECT_TRUE(o->optimumFound);
            expectOptimal("Big-M warm after a price", o->feedAmounts(), cost, rows, ref);
        }
        // Warm: solved with the first nutrient limit at half its value (a
        // fixed one at 0.95), where another basis is optimal, then re-solved
        // from that basis at its own value.
        if (optimal) {
            GenProblem looser = p;
            GenNutrient& n = looser.nutrients[1];
            Num& limit = n.fix ? n.fix : n.low ? n.low : n.upp;
            const double own = *limit;
            limit = own * (n.fix ? 0.95 : 0.5);
            looser.apply();
            QuietPort port;
            const std::unique_ptr<Optimizer> o = catalogueSolve(port, p.daily);
            ASSERT_TRUE(o->optimumFound);
            int tableauRow = -1;
            for (int t = 0; tableauRow < 0 && o->constraintRowOf(t) >= 0; ++t)
                if (o->AROWNAMES.at(o->constraintRowOf(t)).trimmed() == n.name)
                    tableauRow = t;
            ASSERT_GE(tableauRow, 0);
            ASSERT_TRUE(o->resolveWithLimit(tableauRow, own));
            EXPECT_TRUE(o->optimumFound);
            expectOptimal("Big-M warm after a limit", o->feedAmounts(), cost, rows, ref);
        }

        // The diagnosis's dense solver, on the rows as written here.
        {
            diagnosis::LpProblem lp;
            lp.cost = cost;
            for (const LimitRow& r : rows)
                lp.rows.push_back({r.coef,
                                   r.sense == Sense::Fixed   ? diagnosis::RowSense::Equal
                                   : r.sense == Sense::Lower ? diagnosis::RowSense::AtLeast
                                                             : diagnosis::RowSense::AtMost,
                                   r.rhs});
            const diagnosis::LpSolution s = diagnosis::solveLp(lp);
            EXPECT_EQ(s.status, optimal                                  ? diagnosis::LpStatus::Optimal
                                : c.verdict == LpVerdict::Infeasible ? diagnosis::LpStatus::Infeasible
                                                                     : diagnosis::LpStatus::Unbounded);
            if (optimal) {
                expectOptimal("diagnosis LP", s.x, cost, rows, ref);
                EXPECT_NEAR(s.objective, ref.objective, 1e-7 * (1.0 + std::fabs(ref.objective)));
            }
            diagnosis::LpSolver warm;
            EXPECT_EQ(warm.solve(lp).status, s.status);
            if (optimal) {
                // Among the optima, the least in the reverse order of the
                // feeds' positions: still an optimum of the first cost.
                std::vector<double> second(cost.size());
                for (size_t j = 0; j < second.size(); ++j)
                    second[j] = static_cast<double>(second.size() - j);
                const diagnosis::LpSolution t = warm.leastAmongOptima(second);
                ASSERT_EQ(t.status, diagnosis::LpStatus::Optimal);
                expectOptimal("diagnosis LP among optima", t.x, cost, rows, ref);
            }
        }

        // The plan's joint solve (compound feeds): one product of 1 unit.
        if (!p.daily) {
            TempDir tmp;
            planning::Product product;
            QString why;
            ASSERT_TRUE(catalogueProduct(p, tmp.path(), &product, &why)) << why.toStdString();
            const planning::PlanSolution s = planning::solveProducts({product}, {1.0}, {}, false);
            EXPECT_EQ(s.status, optimal ? planning::PlanSolution::Status::Solved
                                        : planning::PlanSolution::Status::NoOptimum)
                << s.message.toStdString();
            if (optimal && s.status == planning::PlanSolution::Status::Solved) {
                ASSERT_EQ(s.feedUse.size(), 1u);
                expectOptimal("plan", s.feedUse[0], cost, rows, ref);
                EXPECT_NEAR(s.cost, ref.objective, 1e-7 * (1.0 + std::fabs(ref.objective)));
            }
        }
    }
}

}  // namespace
