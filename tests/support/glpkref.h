#pragma once
// The independent LP solver (GLPK) as the reference for the optimiser's
// numbers: generated limit rows made into a GLPK problem, solved exactly.
// For the suites that link GLPK.

#include "core/lpgen.h"

#include <glpk.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zeva::test {

struct GlpkDelete {
    void operator()(glp_prob* lp) const { glp_delete_prob(lp); }
};
using GlpkProblem = std::unique_ptr<glp_prob, GlpkDelete>;

// The least cost of amounts x >= 0 under the limit rows, as a GLPK problem:
// column j + 1 is amount j, row i + 1 is rows[i]. `relax` widens every limit
// by that share of (1 + |limit|).
inline GlpkProblem glpkProblem(const std::vector<double>& cost, const std::vector<LimitRow>& rows,
                               double relax = 0.0)
{
    GlpkProblem problem(glp_create_prob());
    glp_prob* lp = problem.get();
    glp_set_obj_dir(lp, GLP_MIN);
    const int n = static_cast<int>(cost.size());
    const int m = static_cast<int>(rows.size());
    if (n > 0)
        glp_add_cols(lp, n);
    for (int j = 0; j < n; ++j) {
        glp_set_col_bnds(lp, j + 1, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(lp, j + 1, cost[j]);
    }
    if (m > 0)
        glp_add_rows(lp, m);
    std::vector<int> ind(n + 1);
    std::vector<double> val(n + 1);
    for (int i = 0; i < m; ++i) {
        const LimitRow& r = rows[i];
        const double d = relax * (1.0 + std::fabs(r.rhs));
        if (r.sense == Sense::Fixed)
            glp_set_row_bnds(lp, i + 1, d > 0 ? GLP_DB : GLP_FX, r.rhs - d, r.rhs + d);
        else if (r.sense == Sense::Lower)
            glp_set_row_bnds(lp, i + 1, GLP_LO, r.rhs - d, 0.0);
        else
            glp_set_row_bnds(lp, i + 1, GLP_UP, 0.0, r.rhs + d);
        int k = 0;
        for (int j = 0; j < n; ++j)
            if (r.coef[j] != 0.0) {
                ++k;
                ind[k] = j + 1;
                val[k] = r.coef[j];
            }
        glp_set_mat_row(lp, i + 1, k, ind.data(), val.data());
    }
    return problem;
}

// Solves `lp` without messages: the floating-point simplex for a starting
// basis, then the exact (rational) simplex from it, so that the verdict and
// the optimum are those of the numbers as given, free of the reference's own
// tolerances. The status (GLP_OPT, GLP_NOFEAS, ...).
inline int solveExactly(glp_prob* lp)
{
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    glp_exact(lp, &parm);
    return glp_get_status(lp);
}

}  // namespace zeva::test
