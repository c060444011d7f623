#include "lp/solve.h"

#include "lp/check.h"
#include "lp/dense.h"
#include "lp/solvermodule.h"

#include <cmath>
#include <optional>
#include <utility>

namespace zeva::lp {

namespace {

using module::ClpWay;

// A failure for a solve whose solver module could not be loaded.
Result unloaded(const QString& why)
{
    Result out;
    out.message = why;
    return out;
}

// ---------------------------------------------------------------------------
// The dense solver of the diagnosis: x >= 0 and rows only.

Result denseResult(const Model& m)
{
    Result out;
    dense::LpProblem p;
    std::vector<double> shift;
    double constant = 0.0;
    for (const Column& c : m.columns) {
        if (!std::isfinite(c.lower)) {
            out.message = QStringLiteral("Yoğun çözücü alt sınırı olmayan bir sütun alamaz.");
            return out;
        }
        shift.push_back(c.lower);
        p.cost.push_back(c.cost);
        constant += c.cost * c.lower;
    }
    const size_t n = m.columns.size();
    const auto addRow = [&](std::vector<double> coef, dense::RowSense sense, double rhs) {
        p.rows.push_back({std::move(coef), sense, rhs});
    };
    for (const Row& r : m.rows) {
        std::vector<double> coef(n, 0.0);
        double moved = 0.0;
        for (const Entry& e : r.entries) {
            coef[static_cast<size_t>(e.column)] = e.value;
            moved += e.value * shift[static_cast<size_t>(e.column)];
        }
        const bool lo = std::isfinite(r.lower), up = std::isfinite(r.upper);
        if (lo && up && r.lower == r.upper) {
            addRow(coef, dense::RowSense::Equal, r.lower - moved);
            continue;
        }
        if (lo)
            addRow(coef, dense::RowSense::AtLeast, r.lower - moved);
        if (up)
            addRow(coef, dense::RowSense::AtMost, r.upper - moved);
    }
    for (size_t j = 0; j < n; ++j)
        if (std::isfinite(m.columns[j].upper)) {
            std::vector<double> coef(j + 1, 0.0);
            coef[j] = 1.0;
            addRow(std::move(coef), dense::RowSense::AtMost, m.columns[j].upper - shift[j]);
        }
    const dense::LpSolution s = dense::solveLp(p);
    switch (s.status) {
    case dense::LpStatus::Optimal:
        out.status = Status::Optimal;
        break;
    case dense::LpStatus::Infeasible:
        out.status = Status::Infeasible;
        return out;
    case dense::LpStatus::Unbounded:
        out.status = Status::Unbounded;
        return out;
    case dense::LpStatus::Failed:
        out.message = QStringLiteral("Yoğun çözücü bir optimuma varamadı.");
        return out;
    }
    out.hasAnswer = true;
    out.x.assign(n, 0.0);
    for (size_t j = 0; j < n; ++j)
        out.x[j] = (j < s.x.size() ? s.x[j] : 0.0) + shift[j];
    out.objective = s.objective + constant;
    out.activity = rowActivity(m, out.x);
    return out;
}

// ---------------------------------------------------------------------------

// GLPK's and CLP's solves, each from the solver module.
Result glpkSimplexResult(const Model& m, const Options& o, bool dual)
{
    QString why;
    const module::Table* t = module::table(&why);
    return t ? t->glpkSimplex(m, o, dual) : unloaded(why);
}

Result intoptResult(const Model& m, const Options& o, bool presolve, bool cuts = true)
{
    QString why;
    const module::Table* t = module::table(&why);
    return t ? t->glpkIntopt(m, o, presolve, cuts) : unloaded(why);
}

Result clpThenGlpk(const Model& m, const Options& o, ClpWay way, bool glpkAlone)
{
    QString why;
    const module::Table* t = module::table(&why);
    return t ? t->clpThenGlpk(m, o, way, glpkAlone) : unloaded(why);
}

// An answer that fails the check is no answer.
void checkAnswer(const Model& m, const Options& o, Result& r)
{
    if (!r.hasAnswer)
        return;
    const QString fault = answerFault(m, r.x, r.objective, o.checkTolerance);
    if (fault.isEmpty())
        return;
    r.status = Status::Failed;
    r.hasAnswer = false;
    r.message = QStringLiteral("Çözücünün cevabı programın satırlarını karşılamıyor: %1").arg(fault);
}

Result solveOnce(const Model& m, const Options& o)
{
    switch (o.solver) {
    case Solver::GlpkPrimal:
        return glpkSimplexResult(m, o, false);
    case Solver::GlpkDual:
        return glpkSimplexResult(m, o, true);
    case Solver::Clp:
        return clpThenGlpk(m, o,
                           o.clpMethod.value_or(clpMethodFor(m)) == ClpMethod::Barrier ? ClpWay::BarrierAfterPresolve
                                                                                         : ClpWay::PrimalAfterPresolve,
                           true);
    case Solver::GlpkIntopt:
        return intoptResult(m, o, true);
    case Solver::Dense:
        return denseResult(m);
    }
    return {};
}

// A second method's word on a model the first found infeasible: its answer
// when it finds one, else Infeasible confirmed: CLP's dual simplex without
// its presolver after GLPK or the dense solver, and after CLP's primal
// simplex; the branch and cut without GLPK's presolver.
Result confirmInfeasible(const Model& m, const Options& o)
{
    switch (o.solver) {
    case Solver::GlpkPrimal:
    case Solver::GlpkDual:
    case Solver::Dense:
        return clpThenGlpk(m, o, ClpWay::DualNoPresolve, false);
    case Solver::Clp:
        return clpThenGlpk(m, o, ClpWay::DualNoPresolve, true);
    case Solver::GlpkIntopt:
        // Neither the presolver nor the cutting planes: a cut made on rows
        // of very unlike coefficients can cut off the one batch there is.
        return intoptResult(m, o, false, false);
    }
    return {};
}

}  // namespace

ClpMethod clpMethodFor(const Model& model)
{
    return model.rowCount() >= kClpBarrierRows ? ClpMethod::Barrier : ClpMethod::Primal;
}

Result solve(const Model& model, const Options& options)
{
    if (const QString fault = modelFault(model); !fault.isEmpty()) {
        Result out;
        out.message = fault;
        return out;
    }
    if (options.solver == Solver::GlpkIntopt && !model.hasIntegers()) {
        // Nothing to branch on.
        Options simplex = options;
        simplex.solver = Solver::GlpkPrimal;
        return solve(model, simplex);
    }
    Result out = solveOnce(model, options);
    if (out.status == Status::Failed && options.solver == Solver::GlpkIntopt) {
        // GLPK's presolver fails inside on some models (one whose columns it
        // removes all of): the branch and cut again without it.
        Result second = intoptResult(model, options, false);
        if (second.status != Status::Failed)
            out = std::move(second);
    }
    if (out.status == Status::Infeasible) {
        Result second = confirmInfeasible(model, options);
        second.mip.nodes += out.mip.nodes;
        out = std::move(second);
    }
    checkAnswer(model, options, out);
    return out;
}

bool freeMpsBytes(const Model& model, QByteArray* bytes, QString* why)
{
    if (const QString fault = modelFault(model); !fault.isEmpty()) {
        *why = fault;
        return false;
    }
    const module::Table* t = module::table(why);
    return t && t->freeMpsBytes(model, bytes, why);
}

namespace detail {

bool runGuardedGlpk(void (*body)(void*), void* info, QString* words)
{
    const module::Table* t = module::table(words);
    return t && t->runGuardedGlpk(body, info, words);
}

}  // namespace detail

}  // namespace zeva::lp
