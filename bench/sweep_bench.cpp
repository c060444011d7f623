// Times price and limit sweeps of 100 steps (101 solves) against GLPK warm
// started the same way (glp_simplex from the previous basis after
// glp_set_obj_coef or glp_set_row_bnds), and a single solve from scratch, on
// generated compound-feed problems of 85 feeds x 40 nutrients and 200 x 100.
// Prints the median time of each and the ratio ours / GLPK. The ratios compare
// unequal work in GLPK's favour: our sweep also finds the exact values where
// the formula changes (the swept item's range at every step, and solves
// between two steps where the basis changed and the ranges leave a gap),
// which GLPK's warm steps do not; the single solve is one solve from
// scratch on each side.
//
//   bench_sweep [repetitions-scale [only-size-number]]

#include "core/optimizer.h"
#include "core/sweep.h"
#include "core/quietport.h"
#include "benchsupport.h"
#include "lpgen.h"

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zeva;
using namespace zeva::test;

namespace {

glp_smcp quiet()
{
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    return parm;
}

struct Case {
    GenProblem p;
    int feed = -1;      // swept price: position in p.feeds and in GLPK's columns
    int glpkColumn = 0;
    int nutrient = -1;  // swept lower limit
};

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    glp_term_out(GLP_OFF);
    const int kSteps = 100;
    const struct Size {
        int feeds, rows, problems, repetitions;
    } sizes[] = {{85, 40, 3, 5}, {200, 100, 3, 3}};

    std::printf("%-9s %-7s %12s %12s %10s %8s\n", "size", "what", "ours (us)", "GLPK (us)", "ratio", "warm");
    ProblemGenerator gen(55u);
    int number = 0;
    for (const Size& size : sizes) {
        if (only && ++number != only)
            continue;
        const int reps = std::max(1, static_cast<int>(size.repetitions * scale));
        std::vector<double> oursPrice, glpkPrice, oursLimit, glpkLimit, oursOne, glpkOne;
        int warmPrice = 0, warmLimit = 0, solvesPrice = 0, solvesLimit = 0;
        int made = 0;
        for (int attempt = 0; made < size.problems && attempt < 400; ++attempt) {
            Case c;
            c.p = gen.next(size.feeds, size.feeds, size.rows, size.rows, false, false);
            if (c.p.ratios.empty())
                continue;
            c.p.apply();
            std::vector<int> rowOf;
            glp_prob* lp = buildGlpk(c.p, &rowOf);
            glp_smcp parm = quiet();
            glp_simplex(lp, &parm);
            const bool ok = glp_get_status(lp) == GLP_OPT;
            const std::vector<int> cols = c.p.columns();
            for (size_t k = 0; ok && k < cols.size() && c.feed < 0; ++k)
                if (glp_get_col_prim(lp, static_cast<int>(k) + 1) > 1e-4 && c.p.feeds[cols[k]].price
                    && *c.p.feeds[cols[k]].price > 0.1) {
                    c.feed = cols[k];
                    c.glpkColumn = static_cast<int>(k) + 1;
                }
            for (size_t g = 0; ok && g < c.p.nutrients.size() && c.nutrient < 0; ++g) {
                const GenNutrient& nu = c.p.nutrients[g];
                if (!nu.fix && nu.low && !nu.upp && *nu.low > 0 && rowOf[g] > 0
                    && glp_get_row_stat(lp, rowOf[g]) != GLP_BS)
                    c.nutrient = static_cast<int>(g);  // a binding one: its sweep moves the mix
            }
            glp_delete_prob(lp);
            if (!ok || c.feed < 0 || c.nutrient < 0)
                continue;
            ++made;

            const double price = *c.p.feeds[c.feed].price;
            const double low = *c.p.nutrients[c.nutrient].low;
            const auto priceTarget = findSweepTarget(SweepTarget::Kind::Price, c.p.feeds[c.feed].name, nullptr, G());
            const auto limitTarget = findSweepTarget(
                SweepTarget::Kind::Limit, c.p.nutrients[c.nutrient].name + QStringLiteral("#Alt"), nullptr, G());
            if (!priceTarget || !limitTarget) {
                std::fprintf(stderr, "target not found\n");
                return 1;
            }
            const double pFrom = price * 0.25, pTo = price * 3.0;
            const double lFrom = low * 0.8, lTo = low * 1.2;

            // The answers must agree before the times mean anything.
            SweepResult pr = runSweep(G(), *priceTarget, pFrom, pTo, kSteps);
            SweepResult lr = runSweep(G(), *limitTarget, lFrom, lTo, kSteps);
            {
                std::vector<int> rows;
                glp_prob* check = buildGlpk(c.p, &rows);
                for (int k = 0; k <= kSteps; ++k) {
                    glp_set_obj_coef(check, c.glpkColumn, pr.steps[k].value);
                    glp_simplex(check, &parm);
                    const bool opt = glp_get_status(check) == GLP_OPT;
                    if (opt != pr.steps[k].optimum || (opt && !near(pr.steps[k].cost, glp_get_obj_val(check)))) {
                        std::fprintf(stderr, "price step %d differs: %.9g vs %.9g\n", k, pr.steps[k].cost,
                                     glp_get_obj_val(check));
                        return 1;
                    }
                }
                glp_set_obj_coef(check, c.glpkColumn, price);
                for (int k = 0; k <= kSteps; ++k) {
                    glp_set_row_bnds(check, rows[c.nutrient], GLP_LO, lr.steps[k].value, 0.0);
                    glp_simplex(check, &parm);
                    const bool opt = glp_get_status(check) == GLP_OPT;
                    if (opt != lr.steps[k].optimum || (opt && !near(lr.steps[k].cost, glp_get_obj_val(check)))) {
                        std::fprintf(stderr, "limit step %d differs: %.9g vs %.9g\n", k, lr.steps[k].cost,
                                     glp_get_obj_val(check));
                        return 1;
                    }
                }
                glp_delete_prob(check);
            }
            for (const SweepResult* sr : {&pr, &lr}) {
                int warmPivots = 0, coldPivots = 0, cold = 0;
                for (const SweepStep& st : sr->steps) {
                    (st.warm ? warmPivots : coldPivots) += st.pivots;
                    cold += !st.warm;
                }
                std::fprintf(stderr, "%s: %d pivots in %d warm steps, %d in %d cold ones; %d exact changes\n",
                             sr == &pr ? "price" : "limit", warmPivots, sr->warmSteps, coldPivots, cold,
                             static_cast<int>(sr->changes.size()));
            }
            warmPrice += pr.warmSteps;
            warmLimit += lr.warmSteps;
            solvesPrice += kSteps + 1;
            solvesLimit += kSteps + 1;

            for (int r = 0; r < reps; ++r) {
                oursPrice.push_back(timeOnce([&] { runSweep(G(), *priceTarget, pFrom, pTo, kSteps); }));
                glpkPrice.push_back(timeOnce([&] {
                    std::vector<int> rows;
                    glp_prob* w = buildGlpk(c.p, &rows);
                    for (int k = 0; k <= kSteps; ++k) {
                        glp_set_obj_coef(w, c.glpkColumn, sweepValue(pFrom, pTo, kSteps, k));
                        glp_simplex(w, &parm);
                    }
                    glp_delete_prob(w);
                }));
                oursLimit.push_back(timeOnce([&] { runSweep(G(), *limitTarget, lFrom, lTo, kSteps); }));
                glpkLimit.push_back(timeOnce([&] {
                    std::vector<int> rows;
                    glp_prob* w = buildGlpk(c.p, &rows);
                    for (int k = 0; k <= kSteps; ++k) {
                        glp_set_row_bnds(w, rows[c.nutrient], GLP_LO, sweepValue(lFrom, lTo, kSteps, k), 0.0);
                        glp_simplex(w, &parm);
                    }
                    glp_delete_prob(w);
                }));
                oursOne.push_back(timeOnce([&] {
                    QuietPort port;
                    OptimizerOptions options;
                    options.reportStep = [](Optimizer&) { return true; };
                    KY_OPTIMIZER opt(port, G(), options);
                }));
                glpkOne.push_back(timeOnce([&] {
                    std::vector<int> rows;
                    glp_prob* w = buildGlpk(c.p, &rows);
                    glp_simplex(w, &parm);
                    glp_delete_prob(w);
                }));
            }
        }
        if (made == 0) {
            std::printf("%4d x %-3d  no problem generated\n", size.feeds, size.rows);
            continue;
        }
        char label[32];
        std::snprintf(label, sizeof label, "%dx%d", size.feeds, size.rows);
        auto line = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b, int warm,
                        int solves) {
            const double x = median(a), y = median(b);
            if (solves > 0)
                std::printf("%-9s %-7s %12.0f %12.0f %10.2f %7.0f%%\n", label, what, x, y, x / y,
                            100.0 * warm / solves);
            else
                std::printf("%-9s %-7s %12.0f %12.0f %10.2f %8s\n", label, what, x, y, x / y, "-");
        };
        line("price", oursPrice, glpkPrice, warmPrice, solvesPrice);
        line("limit", oursLimit, glpkLimit, warmLimit, solvesLimit);
        line("single", oursOne, glpkOne, 0, 0);
    }
    return 0;
}
