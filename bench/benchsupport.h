#pragma once
// What both benchmarks share: the generated problems as GLPK models, the
// median of the timings and the timing of one call.

#include "lpgen.h"

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace zeva::test {

// The problem as one gives it to GLPK: one row per nutrient and per ratio
// limit, feed limits as column bounds. `nutrientRow` gets the GLPK row of
// every nutrient (0: none) when asked.
inline glp_prob* buildGlpk(const GenProblem& p, std::vector<int>* nutrientRow = nullptr)
{
    const std::vector<int> cols = p.columns();
    const std::vector<double> cost = p.costs();
    const int n = static_cast<int>(cols.size());
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_cols(lp, n);
    auto bounds = [](const Num& fix, const Num& low, const Num& upp, int* type, double* lb, double* ub) {
        *lb = *ub = 0.0;
        if (fix)
            *type = GLP_FX, *lb = *ub = *fix;
        else if (low && upp)
            *type = GLP_DB, *lb = *low, *ub = *upp;
        else if (low)
            *type = GLP_LO, *lb = *low;
        else if (upp)
            *type = GLP_UP, *ub = *upp;
        else
            *type = GLP_FR;
    };
    for (int c = 0; c < n; ++c) {
        const GenFeed& f = p.feeds[cols[c]];
        int type;
        double lb, ub;
        bounds(f.fix, f.low, f.upp, &type, &lb, &ub);
        if (type == GLP_FR || type == GLP_UP) {
            type = type == GLP_FR ? GLP_LO : (ub > 0 ? GLP_DB : GLP_FX);
            lb = 0.0;
        }
        glp_set_col_bnds(lp, c + 1, type, lb, ub);
        glp_set_obj_coef(lp, c + 1, cost[c]);
    }
    std::vector<int> ind(n + 1);
    std::vector<double> val(n + 1);
    auto addRow = [&](const std::vector<double>& coef, int type, double lb, double ub) {
        const int i = glp_add_rows(lp, 1);
        glp_set_row_bnds(lp, i, type, lb, ub);
        int k = 0;
        for (int c = 0; c < n; ++c)
            if (coef[c] != 0.0) {
                ++k;
                ind[k] = c + 1;
                val[k] = coef[c];
            }
        glp_set_mat_row(lp, i, k, ind.data(), val.data());
        return i;
    };
    std::vector<double> coef(n);
    if (nutrientRow)
        nutrientRow->assign(p.nutrients.size(), 0);
    for (size_t g = 0; g < p.nutrients.size(); ++g) {
        const GenNutrient& nu = p.nutrients[g];
        int type;
        double lb, ub;
        bounds(nu.fix, nu.low, nu.upp, &type, &lb, &ub);
        if (type == GLP_FR)
            continue;
        for (int c = 0; c < n; ++c)
            coef[c] = nu.cells[cols[c]];
        const int row = addRow(coef, type, lb, ub);
        if (nutrientRow)
            (*nutrientRow)[g] = row;
    }
    for (const GenRatio& r : p.ratios) {
        const auto& a = p.nutrients[r.dividend].cells;
        const auto& b = p.nutrients[r.divisor].cells;
        auto ratioRow = [&](double q, int type) {
            for (int c = 0; c < n; ++c)
                coef[c] = a[cols[c]] - q * b[cols[c]];
            addRow(coef, type, 0.0, 0.0);
        };
        if (r.fix) {
            ratioRow(*r.fix, GLP_FX);
            continue;
        }
        if (r.low)
            ratioRow(*r.low, GLP_LO);
        if (r.upp)
            ratioRow(*r.upp, GLP_UP);
    }
    return lp;
}

// Two costs the same to a millionth (of 1 at least).
inline bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The time `f` takes, in microseconds.
template <typename F>
double timeOnce(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

}  // namespace zeva::test
