// Times the optimiser (intake, tableau construction and iterations; no
// report) and GLPK's glp_simplex with default parameters (problem
// construction included) on the same generated compound-feed problems, and
// prints the median time of each and their ratio.
//
//   bench_optimizer [repetitions-scale [only-size-number]]

#include "core/optimizer.h"
#include "core/quietport.h"
#include "benchsupport.h"
#include "lpgen.h"

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zeva;
using namespace zeva::test;

namespace {

// GLPK's simplex from scratch on the problem, its construction included.
int solveWithGlpk(const GenProblem& p, double* objective)
{
    glp_prob* lp = buildGlpk(p);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    const int status = glp_get_status(lp);
    *objective = glp_get_obj_val(lp);
    glp_delete_prob(lp);
    return status;
}

struct OurResult {
    bool found = false;
    double cost = 0.0;
    int iterations = 0;
};

OurResult solveWithOptimizer()
{
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    KY_OPTIMIZER opt(port, G(), options);
    OurResult r;
    r.found = opt.optimumFound;
    r.iterations = opt.iterations;
    for (int j = 0; j < opt.NFEEDCOLS; ++j) {
        const int row = opt.basicRow(j);
        if (row >= 0)
            r.cost += opt.ACOSTB[row] * opt.ARHS[row];
    }
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    glp_term_out(GLP_OFF);
    struct Size {
        int feeds;
        int rows;
        int repetitions;
    } sizes[] = {{20, 15, 400}, {50, 30, 100}, {85, 40, 60}, {100, 60, 30}, {200, 100, 10}};
    const int kProblemsPerSize = 5;

    std::printf("%-10s %8s %7s %14s %14s %8s\n", "feeds x", "problems", "pivots", "ours (us)", "GLPK (us)",
                "ratio");
    std::printf("%-10s %8s %7s %14s %14s %8s\n", "rows", "", "median", "median", "median", "ours/GLPK");
    ProblemGenerator gen(7u);
    int number = 0;
    for (const Size& size : sizes) {
        if (only && ++number != only)
            continue;
        const int reps = std::max(1, static_cast<int>(size.repetitions * scale));
        std::vector<double> ours, theirs, pivots;
        int problems = 0;
        for (int attempt = 0; problems < kProblemsPerSize && attempt < 50 * kProblemsPerSize; ++attempt) {
            const GenProblem p = gen.next(size.feeds, size.feeds, size.rows, size.rows, false, false);
            const bool feedLimits = std::any_of(p.feeds.begin(), p.feeds.end(),
                                                [](const GenFeed& f) { return f.fix || f.low || f.upp; });
            if (p.ratios.empty() || !feedLimits)
                continue;  // every problem has both
            p.apply();
            double objective = 0.0;
            const int status = solveWithGlpk(p, &objective);
            const OurResult check = solveWithOptimizer();
            if (status != GLP_OPT || !check.found)
                continue;  // time feasible problems only
            if (std::abs(check.cost - objective) > 1e-6 * std::max(1.0, std::abs(objective))) {
                std::fprintf(stderr, "cost differs: %.9g vs %.9g\n", check.cost, objective);
                return 1;
            }
            ++problems;
            pivots.push_back(check.iterations);
            for (int r = 0; r < reps; ++r) {
                ours.push_back(timeOnce([] { solveWithOptimizer(); }));
                theirs.push_back(timeOnce([&] {
                    double o;
                    solveWithGlpk(p, &o);
                }));
            }
        }
        if (problems == 0) {
            std::printf("%4d x %-3d  no feasible problem generated\n", size.feeds, size.rows);
            continue;
        }
        const double a = median(ours);
        const double b = median(theirs);
        std::printf("%4d x %-3d  %8d %7.0f %14.1f %14.1f %8.2f\n", size.feeds, size.rows, problems, median(pivots), a,
                    b, a / b);
    }
    return 0;
}
