#pragma once
// A small dense linear-programming solver for the no-optimum diagnosis:
// minimise c x subject to rows of the kinds =, >= and <=, with x >= 0.
// Two phases on a dense tableau (phase one drives the artificial columns out,
// phase two minimises the cost), rows scaled to their largest entry,
// Dantzig's rule with Bland's rule after a run of degenerate pivots. It is
// meant for the few hundred rows and columns of a feed problem.

#include <memory>
#include <vector>

namespace zeva::lp::dense {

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

class LpTableau;

// A linear program kept with its optimal tableau, so that a changed program
// is solved again from the optimal basis instead of from the start. The
// answers are those solveLp gives, up to the choice among tied optima.
class LpSolver {
public:
    LpSolver();
    ~LpSolver();
    LpSolver(const LpSolver&) = delete;
    LpSolver& operator=(const LpSolver&) = delete;

    // Solves `p` from the start (as solveLp).
    LpSolution solve(const LpProblem& p);
    // Every column's coefficients become factor[j] (> 0) times what they
    // were, its cost staying; solved again from the optimal basis. Failed
    // when the last answer was not an optimum.
    LpSolution rescaleColumns(const std::vector<double>& factor);
    // Among the optima of the last answer, the least in `cost` (one per
    // column); solved from the optimal basis. The answer's objective is in
    // `cost`; its row marks are for `cost` over those optima. Failed when
    // the last answer was not an optimum.
    LpSolution leastAmongOptima(const std::vector<double>& cost);

private:
    std::unique_ptr<LpTableau> tableau_;
};

// Only whether the rows can all be met (no cost). When they cannot and
// `certificate` is given, it gets per row whether the row's dual in the
// proof of that (the first phase's optimum) is not 0: those rows alone
// cannot all be met either.
bool feasible(const LpProblem& p, std::vector<char>* certificate = nullptr);

}  // namespace zeva::lp::dense
