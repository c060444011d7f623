#pragma once
// GLPK's automatic scaling (glp_scale_prob with GLP_SF_AUTO) computed on the
// model's own arrays, to the last bit the factors GLPK computes itself:
// geometric-mean passes over rows and columns while the spread of the
// scaled coefficients shrinks by a tenth or more (at most 15), then one
// equilibration pass, the whole skipped when every coefficient already lies
// in [0.1, 10]. GLPK walks its linked lists of coefficients some thirty
// times to do the same; on the plans over 13 weeks that took as long as its
// simplex from CLP's optimal basis and the ranges together.
//
// The matrix is given by rows: row i (from 0) holds the entries start[i] ..
// start[i+1]-1 of `column` and `value`, its columns numbered from
// `firstColumn` (GLPK's arrays: 1). A zero is no entry, and an empty row or
// column counts as one whose coefficients are all 1, as in GLPK.

#include <vector>

namespace zeva::lp {

struct GlpkScale {
    std::vector<double> row;     // GLPK's r_ii per row
    std::vector<double> column;  // GLPK's s_jj per column
};

GlpkScale glpkAutoScale(int rows, int columns, const int* start, const int* column, const double* value,
                        int firstColumn = 0);

}  // namespace zeva::lp
