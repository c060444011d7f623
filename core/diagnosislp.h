#pragma once
// A small dense linear-programming solver for the no-optimum diagnosis:
// minimise c x subject to rows of the kinds =, >= and <=, with x >= 0.
// Two phases on a dense tableau (phase one drives the artificial columns out,
// phase two minimises the cost), rows scaled to their largest entry,
// Dantzig's rule with Bland's rule after a run of degenerate pivots. It is
// meant for the few hundred rows and columns of a feed problem.

#include <vector>

namespace zeva::diagnosis {

enum class RowSense { Equal, AtLeast, AtMost };

struct LpRow {
    std::vector<double> coef;  // one per column (shorter: the rest are 0)
    RowSense sense = RowSense::AtLeast;
    double rhs = 0.0;
};

struct LpProblem {
    std::vector<double> cost;  // one per column; the number of columns
    std::vector<LpRow> rows;
};

enum class LpStatus { Optimal, Infeasible, Unbounded, Failed };

struct LpSolution {
    LpStatus status = LpStatus::Failed;
    std::vector<double> x;  // per column, when optimal
    double objective = 0.0;
    int pivots = 0;
    // Per row of the problem, when optimal (or infeasible: in the first
    // phase): its dual value is not 0 (the row takes part in the optimum's
    // certificate). Rows with no coefficient answer false.
    std::vector<char> rowActive;
};

LpSolution solveLp(const LpProblem& p);

// Only whether the rows can all be met (no cost). When they cannot and
// `certificate` is given, it gets per row whether the row's dual in the
// proof of that (the first phase's optimum) is not 0: those rows alone
// cannot all be met either.
bool feasible(const LpProblem& p, std::vector<char>* certificate = nullptr);

}  // namespace zeva::diagnosis
