#pragma once
// The LP layer's solver module: GLPK's and CLP's code (lp/solvers/), built as
// a module of its own (zeva-lpsolvers) that the layer loads with dlopen on
// the first call that needs GLPK or CLP, once a process. A program that never
// solves with them (a single feed problem, the dense solver) never maps
// GLPK, CLP and what they bring (LAPACK, BLAS, the Fortran runtime, ...), and
// starts some 10 ms sooner.
//
// The module exports one C function, kTableSymbol, answering the table
// below; everything else in it is hidden. The module is built in the same
// build as the program, with the same compiler and the same Qt, so C++ and
// Qt types (Model, Options, Result, QString, QByteArray) cross between them
// as they are; the version and the sizes in the table catch a module of
// another build at its load. Raise kTableVersion whenever the table or what
// its functions mean changes.

#include "lp/solve.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace zeva::lp::module {

inline constexpr int kTableVersion = 1;
inline constexpr char kTableSymbol[] = "zeva_lpsolvers_table";
// The module's file name, in the folder the program's build puts it in.
inline constexpr char kFileName[] = "zeva-lpsolvers.so";

// CLP's ways of solving (clpThenGlpk).
enum class ClpWay : int { PrimalAfterPresolve, BarrierAfterPresolve, DualNoPresolve };

struct Table {
    int version = kTableVersion;
    // The layout of what crosses, as the module was built.
    std::size_t modelSize = sizeof(Model);
    std::size_t optionsSize = sizeof(Options);
    std::size_t resultSize = sizeof(Result);
    // GLPK's simplex (the primal, or the dual one then the primal one when
    // the dual one cannot tell), with the figures and the ranges `options`
    // asks for. The answer is not yet checked against the rows.
    Result (*glpkSimplex)(const Model& model, const Options& options, bool dual) = nullptr;
    // GLPK's branch and cut within options.timeLimit, with or without its
    // presolver and its cutting planes. Not yet checked.
    Result (*glpkIntopt)(const Model& model, const Options& options, bool presolve, bool cuts) = nullptr;
    // CLP by `way`, its optimal basis handed to GLPK's primal simplex for the
    // figures; when CLP ends otherwise GLPK's primal simplex alone, or with
    // `glpkAlone` false a failure saying so. Not yet checked.
    Result (*clpThenGlpk)(const Model& model, const Options& options, ClpWay way, bool glpkAlone) = nullptr;
    // lp::freeMpsBytes for a model modelFault passes.
    bool (*freeMpsBytes)(const Model& model, QByteArray* bytes, QString* why) = nullptr;
    // lp::detail::runGuardedGlpk.
    bool (*runGuardedGlpk)(void (*body)(void*), void* info, QString* words) = nullptr;
};

using TableFunction = const Table* (*)();

// The table of the loaded module: loaded at the first call in the process
// (thread-safe; a failed load is remembered too). Null when the module
// cannot be loaded, `why` then saying so in Turkish.
const Table* table(QString* why);

}  // namespace zeva::lp::module
