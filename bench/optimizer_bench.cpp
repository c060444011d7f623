// Times the optimiser (intake, tableau construction and iterations; no
// report), GLPK's glp_simplex with default parameters and CLP's default
// solve (its presolve and dual simplex), problem construction included on
// each side, on the same generated problems: compound feeds with dense
// matrices (seven cells in ten not 0), compound feeds with sparse ones (one
// in ten) and daily rations, from 20 feeds x 15 limits to 300 x 150. Prints
// the median of each (process CPU time, pinned to one core, runs of the
// three interleaved), their ratios, and per kind how each one's time grows
// with rows x columns (the exponent of a least-squares fit over the sizes).
//
//   bench_optimizer [repetitions-scale [only-size-number]]

#include "core/optimizer.h"
#include "core/quietport.h"
#include "benchsupport.h"
#include "cputime.h"
#include "lpgen.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>
#include <glpk.h>

#include <algorithm>
#include <cmath>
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

// The same programme as CLP takes it: GLPK's rows read back once.
struct ClpArrays {
    int columns = 0, rows = 0;
    std::vector<int> rowIndex, colIndex;
    std::vector<double> value, colLow, colUp, cost, rowLow, rowUp;
};

ClpArrays clpArrays(const GenProblem& p)
{
    glp_prob* lp = buildGlpk(p);
    ClpArrays a;
    a.columns = glp_get_num_cols(lp);
    a.rows = glp_get_num_rows(lp);
    const auto low = [](int type, double v) { return type == GLP_FR || type == GLP_UP ? -COIN_DBL_MAX : v; };
    const auto up = [](int type, double v) { return type == GLP_FR || type == GLP_LO ? COIN_DBL_MAX : v; };
    for (int c = 1; c <= a.columns; ++c) {
        const int type = glp_get_col_type(lp, c);
        a.colLow.push_back(low(type, glp_get_col_lb(lp, c)));
        a.colUp.push_back(up(type, glp_get_col_ub(lp, c)));
        a.cost.push_back(glp_get_obj_coef(lp, c));
    }
    std::vector<int> ind(static_cast<size_t>(a.columns) + 1);
    std::vector<double> val(static_cast<size_t>(a.columns) + 1);
    for (int r = 1; r <= a.rows; ++r) {
        const int type = glp_get_row_type(lp, r);
        a.rowLow.push_back(low(type, glp_get_row_lb(lp, r)));
        a.rowUp.push_back(up(type, glp_get_row_ub(lp, r)));
        const int n = glp_get_mat_row(lp, r, ind.data(), val.data());
        for (int k = 1; k <= n; ++k) {
            a.rowIndex.push_back(r - 1);
            a.colIndex.push_back(ind[static_cast<size_t>(k)] - 1);
            a.value.push_back(val[static_cast<size_t>(k)]);
        }
    }
    glp_delete_prob(lp);
    return a;
}

// CLP's default solve, the problem loaded first.
double solveWithClp(const ClpArrays& a)
{
    CoinPackedMatrix matrix(true, a.rowIndex.data(), a.colIndex.data(), a.value.data(),
                            static_cast<CoinBigIndex>(a.value.size()));
    matrix.setDimensions(a.rows, a.columns);  // empty rows and columns at the end too
    ClpSimplex clp;
    clp.setLogLevel(0);
    clp.loadProblem(matrix, a.colLow.data(), a.colUp.data(), a.cost.data(), a.rowLow.data(), a.rowUp.data());
    clp.initialSolve();
    return clp.status() == 0 ? clp.objectiveValue() : NAN;
}

struct OurResult {
    bool found = false;
    double cost = 0.0;
    int iterations = 0;
};

OurResult solveWithOptimizer(bool daily)
{
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::unique_ptr<Optimizer> opt;
    if (daily)
        opt = std::make_unique<GR_OPTIMIZER>(port, G(), options);
    else
        opt = std::make_unique<KY_OPTIMIZER>(port, G(), options);
    OurResult r;
    r.found = opt->optimumFound;
    r.iterations = opt->iterations;
    const std::vector<double>& cost = opt->simplexCost();
    for (int j = 0; j < opt->NFEEDCOLS; ++j) {
        const int row = opt->basicRow(j);
        if (row >= 0)
            r.cost += cost[static_cast<size_t>(j)] * opt->ARHS[static_cast<size_t>(row)];
    }
    return r;
}

// The process's CPU time `f` takes, in microseconds.
template <typename F>
double cpuTimeOnce(F&& f)
{
    const double a = zeva::bench::cpuSeconds();
    f();
    return (zeva::bench::cpuSeconds() - a) * 1e6;
}

// The slope of log(time) against log(size), least squares.
double exponent(const std::vector<double>& size, const std::vector<double>& time)
{
    const size_t n = size.size();
    if (n < 2)
        return NAN;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = std::log(size[k]), y = std::log(time[k]);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    glp_term_out(GLP_OFF);
    zeva::bench::pinToOneCore();
    const struct Kind {
        const char* name;
        bool daily;
        double zeroShare;
    } kinds[] = {{"dense", false, 0.3}, {"sparse", false, 0.9}, {"ration", true, 0.3}};
    const struct Size {
        int feeds;
        int rows;
        int repetitions;
    } sizes[] = {{20, 15, 400}, {50, 30, 100}, {85, 40, 60}, {100, 60, 30}, {200, 100, 10}, {300, 150, 5}};
    const int kProblemsPerSize = 5;

    std::printf("%-7s %-10s %8s %7s %12s %12s %12s %8s %8s\n", "kind", "feeds x", "problems", "pivots", "ours (us)",
                "GLPK (us)", "CLP (us)", "ratio", "ratio");
    std::printf("%-7s %-10s %8s %7s %12s %12s %12s %8s %8s\n", "", "rows", "", "median", "median", "median",
                "median", "ours/GLPK", "ours/CLP");
    for (const Kind& kind : kinds) {
        ProblemGenerator gen(7u);
        gen.zeroShare = kind.zeroShare;
        std::vector<double> sizeOf, oursAt, glpkAt, clpAt;
        int number = 0;
        for (const Size& size : sizes) {
            if (only && ++number != only)
                continue;
            const int reps = std::max(1, static_cast<int>(size.repetitions * scale));
            std::vector<double> ours, theirs, clps, pivots;
            int problems = 0;
            for (int attempt = 0; problems < kProblemsPerSize && attempt < 50 * kProblemsPerSize; ++attempt) {
                const GenProblem p = gen.next(size.feeds, size.feeds, size.rows, size.rows, kind.daily, false);
                const bool feedLimits = std::any_of(p.feeds.begin(), p.feeds.end(),
                                                    [](const GenFeed& f) { return f.fix || f.low || f.upp; });
                if (p.ratios.empty() || !feedLimits)
                    continue;  // every problem has both
                p.apply();
                double objective = 0.0;
                const int status = solveWithGlpk(p, &objective);
                const OurResult check = solveWithOptimizer(kind.daily);
                if (status != GLP_OPT || !check.found)
                    continue;  // time feasible problems only
                const ClpArrays arrays = clpArrays(p);
                const double clpObjective = solveWithClp(arrays);
                if (!near(check.cost, objective) || !near(clpObjective, objective)) {
                    std::fprintf(stderr, "cost differs: %.9g (ours) %.9g (GLPK) %.9g (CLP)\n", check.cost, objective,
                                 clpObjective);
                    return 1;
                }
                ++problems;
                pivots.push_back(check.iterations);
                for (int r = 0; r < reps; ++r) {
                    ours.push_back(cpuTimeOnce([&] { solveWithOptimizer(kind.daily); }));
                    theirs.push_back(cpuTimeOnce([&] {
                        double o;
                        solveWithGlpk(p, &o);
                    }));
                    clps.push_back(cpuTimeOnce([&] { solveWithClp(arrays); }));
                }
            }
            if (problems == 0) {
                std::printf("%-7s %4d x %-3d  no feasible problem generated\n", kind.name, size.feeds, size.rows);
                continue;
            }
            const double a = median(ours), b = median(theirs), c = median(clps);
            sizeOf.push_back(static_cast<double>(size.feeds) * size.rows);
            oursAt.push_back(a);
            glpkAt.push_back(b);
            clpAt.push_back(c);
            std::printf("%-7s %4d x %-3d  %8d %7.0f %12.1f %12.1f %12.1f %8.2f %8.2f\n", kind.name, size.feeds,
                        size.rows, problems, median(pivots), a, b, c, a / b, a / c);
            std::fflush(stdout);
        }
        std::printf("%-7s growth with rows x columns: ours ^%.2f, GLPK ^%.2f, CLP ^%.2f\n", kind.name,
                    exponent(sizeOf, oursAt), exponent(sizeOf, glpkAt), exponent(sizeOf, clpAt));
    }
    return 0;
}
