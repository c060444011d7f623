#pragma once
// GLPK's simplex as the plans use it: scaled, no presolver (the final basis
// gives the shadow prices and, through the sensitivity analysis, their
// ranges), once more from the standard basis when the start is singular or
// ill-conditioned.

#include <glpk.h>

#include <memory>

namespace zeva::planning {

struct GlpkProblemDeleter {
    void operator()(glp_prob* p) const { glp_delete_prob(p); }
};
using GlpkLp = std::unique_ptr<glp_prob, GlpkProblemDeleter>;

// TRUE when `lp` (with columns) has an optimum; `method` GLP_PRIMAL or
// GLP_DUALP, from the basis the problem holds.
inline bool glpkOptimum(glp_prob* lp, int method)
{
    glp_term_out(GLP_OFF);
    glp_scale_prob(lp, GLP_SF_AUTO);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    parm.meth = method;
    if (glp_simplex(lp, &parm) != 0) {
        glp_std_basis(lp);
        if (glp_simplex(lp, &parm) != 0)
            return false;
    }
    return glp_get_status(lp) == GLP_OPT;
}

}  // namespace zeva::planning
