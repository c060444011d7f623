#pragma once
// The diagnosis' dense solver, which lives with the other LP solvers in lp/.

#include "lp/dense.h"

namespace zeva::diagnosis {

using lp::dense::feasible;
using lp::dense::LpProblem;
using lp::dense::LpRow;
using lp::dense::LpSolution;
using lp::dense::LpSolver;
using lp::dense::LpStatus;
using lp::dense::RowSense;
using lp::dense::solveLp;

}  // namespace zeva::diagnosis
