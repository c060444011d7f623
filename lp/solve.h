#pragma once
// The one door to the LP solvers the program links: GLPK's simplex, CLP's
// simplex (its basis then handed to GLPK for the figures), GLPK's branch and
// cut, and the small dense solver of the diagnosis. Each call takes a model
// (lp/model.h) as a value and answers a result:
//   - no solver can end the program: a model a solver cannot take is refused
//     before it is handed over (modelFault), and a GLPK failure inside its
//     own code (an error or a failed assertion of the library) comes back as
//     Status::Failed with the library's words, never as an abort;
//   - a failure is never an answer: Failed and Stopped are not "no optimum";
//   - an Optimal answer has been checked against the model's rows (lp/check.h)
//     and an Infeasible one confirmed by a second method; an answer that fails
//     either comes back Failed, saying why.
// After a failure inside GLPK its environment is freed, and with it every
// GLPK problem of the thread: the program makes none outside this folder, and
// a test that keeps a GLPK problem of its own as a reference must not hold it
// across a call that may fail.
// GLPK and CLP are called from the solver module (lp/solvermodule.h), loaded
// at the first call that needs them; the dense solver needs neither. When
// the module cannot be loaded, such a call fails saying why, and the program
// goes on.

#include "lp/model.h"

#include <QString>

#include <optional>
#include <vector>

namespace zeva::lp {

enum class Status {
    Optimal,     // the optimum, checked against the rows
    Infeasible,  // no answer meets the rows (confirmed)
    Unbounded,   // the cost falls without end
    Stopped,     // a limit (time) ended the search: `hasAnswer` tells whether it holds the best found
    Failed,      // the solver failed: `message` says how
};

enum class Solver {
    GlpkPrimal,  // GLPK's primal simplex, scaled, presolver off (its basis gives duals and ranges)
    GlpkDual,    // GLPK's dual simplex (from a dual feasible start, such as costs not below 0)
    Clp,         // CLP after its presolve (ClpMethod); GLPK then takes CLP's basis for the figures
    GlpkIntopt,  // GLPK's branch and cut, for models with integer columns
    Dense,       // the diagnosis' dense two-phase simplex (x >= 0 and finite upper bounds as rows)
};

// CLP's method (Solver::Clp), each after CLP's presolve.
enum class ClpMethod {
    Primal,   // the primal simplex
    Barrier,  // the interior point, then crossover to an optimal basis
};

// The method that solves `model` fastest as the plans over periods measure it
// (bench/plan_bench.cpp, "clp"): the primal simplex on small programmes, the
// interior point with crossover from kClpBarrierRows rows on. There it takes
// a fraction of the simplex's time (60 products over 13 weeks: 7.9 s against
// 27.7 s; 10 over 13 weeks: 0.64 s against 2.5 s), whose iterations grow
// dearer with the weeks a store links; only at 30 products over 13 weeks was
// the simplex the faster, by a fifth.
inline constexpr int kClpBarrierRows = 2000;
ClpMethod clpMethodFor(const Model& model);

// A column's or row's place in the final basis.
enum class BasisStatus : signed char { Basic, AtLower, AtUpper, Free, Fixed };

struct Range {
    double low = -kInfinity;
    double high = kInfinity;
};

struct MipProgress {
    int nodes = 0;        // of the branch-and-bound tree so far
    double gap = 0.0;     // relative gap of the best answer to the best bound (DBL_MAX: none yet)
};

struct Options {
    Solver solver = Solver::GlpkPrimal;
    // The rows whose bound's range (the values of the bound in force over
    // which the basis stays optimal, as GLPK's sensitivity analysis gives
    // it) is wanted, when they are not basic. Simplex solvers only.
    std::vector<int> rangeRows;
    // GlpkIntopt: the time allowed (seconds; 0 stops at once; none: no
    // limit) and the relative gap at which an answer counts as the least.
    std::optional<double> timeLimit;
    double mipGap = 1e-9;
    // Solver::Clp: the method; none given: clpMethodFor(model).
    std::optional<ClpMethod> clpMethod;
    // The relative tolerance of the check of every answer (lp/check.h).
    double checkTolerance = 1e-7;
};

struct Result {
    Status status = Status::Failed;
    QString message;     // why it failed, in Turkish with the solver's own words
    bool hasAnswer = false;  // the values below hold an answer (Optimal, or Stopped with one)
    double objective = 0.0;
    std::vector<double> x;         // per column
    std::vector<double> activity;  // per row: its sum at x
    // Simplex solvers, Optimal: per row its dual value (the change of the
    // cost per unit of the row's bound in force), per column its reduced
    // cost, and the final basis.
    std::vector<double> rowDual;
    std::vector<double> reducedCost;
    std::vector<BasisStatus> rowBasis, columnBasis;
    std::vector<Range> rowRange;   // per row: filled for Options::rangeRows that are not basic
    // GlpkIntopt.
    MipProgress mip;
    bool optimal() const { return status == Status::Optimal; }
};

// Solves `model` with the solver `options` names.
Result solve(const Model& model, const Options& options);

// The model as a free MPS file (the bench's copy of a model), to be written
// through the output guard (platform/outputguard.h); FALSE with the reason
// when it could not be made.
bool freeMpsBytes(const Model& model, QByteArray* bytes, QString* why);

namespace detail {
// Runs `body(info)` as every GLPK call of this folder runs: a GLPK failure
// inside it (an error or a failed assertion of the library) jumps back here,
// GLPK's environment is freed, and FALSE comes back with GLPK's words. The
// body must make its GLPK problems itself and hold nothing with a destructor.
// When the solver module cannot be loaded the body is not run: FALSE comes
// back with the reason.
bool runGuardedGlpk(void (*body)(void*), void* info, QString* words);

// From now on the solver module is loaded from `path` (absolute) instead of the
// program's own (the tests' way to a module that cannot be loaded); an empty
// path: the program's own again. The next call that needs GLPK or CLP loads
// it afresh.
void useSolverModuleAt(const QString& path);
// TRUE once this process has loaded a solver module.
bool solverModuleLoaded();
}  // namespace detail

}  // namespace zeva::lp
