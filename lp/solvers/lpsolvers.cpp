// The solver module (zeva-lpsolvers): every call of the program into GLPK and
// CLP, loaded by the LP layer when a solve first needs them
// (lp/solvermodule.h). Built with hidden visibility: the one name it exports
// is the table's function at the end.

#include "lp/solvermodule.h"

#include "lp/check.h"
#include "lp/glpkscale.h"

#include <QFile>
#include <QTemporaryDir>

#include <glpk.h>

#include <coin/ClpSimplex.hpp>
#include <coin/ClpSolve.hpp>
#include <coin/CoinError.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>

namespace zeva::lp {

namespace {

// ---------------------------------------------------------------------------
// GLPK, guarded. GLPK ends the program on an error of its own (a call it
// cannot take, a failed assertion inside it) unless its error hook jumps out;
// after such a jump its environment must be freed. So every GLPK call of the
// program is made here, inside one guarded run, on a problem the run creates
// and deletes, and the run's frames between the jump and GLPK hold nothing
// with a destructor: the job below is plain data, its arrays made before the
// run and read after it.

enum class GlpkTask { Simplex, Intopt, WriteMps, Body };

struct GlpkJob {
    // In.
    GlpkTask task = GlpkTask::Simplex;
    int rows = 0, columns = 0;
    const int* rowStart = nullptr;   // per row + 1: its first entry in ind/val (from 1)
    const int* ind = nullptr;        // 1-based columns; ind[0] unused
    const double* val = nullptr;
    const double* rowLower = nullptr;
    const double* rowUpper = nullptr;
    const double* colLower = nullptr;
    const double* colUpper = nullptr;
    const double* cost = nullptr;
    const char* integer = nullptr;   // per column, or null
    const int* startRowStat = nullptr;  // GLP_BS ...: the basis to start from, or null
    const int* startColStat = nullptr;
    int method = GLP_PRIMAL;
    bool presolve = true;            // Intopt
    bool cuts = true;                // Intopt: GLPK's cutting planes
    int timeLimitMs = -1;            // Intopt, -1: none
    double mipGap = 1e-9;
    const int* rangeRows = nullptr;  // 0-based
    int rangeCount = 0;
    const char* mpsPath = nullptr;   // WriteMps
    void (*body)(void*) = nullptr;   // Body
    void* bodyInfo = nullptr;
    // Out.
    int rc = 0;          // of glp_simplex / glp_intopt / glp_write_mps
    int status = 0;      // glp_get_status / glp_mip_status
    double objective = 0.0;
    double* x = nullptr;
    double* activity = nullptr;
    double* rowDual = nullptr;
    double* colDual = nullptr;
    int* rowStat = nullptr;
    int* colStat = nullptr;
    double* rangeLow = nullptr;      // per range row
    double* rangeHigh = nullptr;
    int nodes = 0;
    double gap = 0.0;
    char words[1024] = {};
    size_t wordsLength = 0;
    std::jmp_buf jump;
};

int boundType(double lower, double upper)
{
    const bool lo = std::isfinite(lower), up = std::isfinite(upper);
    if (lo && up)
        return lower == upper ? GLP_FX : GLP_DB;
    if (lo)
        return GLP_LO;
    if (up)
        return GLP_UP;
    return GLP_FR;
}

extern "C" int glpkTerminal(void* info, const char* s)
{
    auto* job = static_cast<GlpkJob*>(info);
    const size_t room = sizeof job->words - 1 - job->wordsLength;
    const size_t n = std::min(room, std::strlen(s));
    std::memcpy(job->words + job->wordsLength, s, n);
    job->wordsLength += n;
    job->words[job->wordsLength] = '\0';
    return 1;  // nothing on the terminal
}

extern "C" void glpkError(void* info)
{
    std::longjmp(static_cast<GlpkJob*>(info)->jump, 1);
}

extern "C" void glpkWatch(glp_tree* tree, void* info)
{
    auto* job = static_cast<GlpkJob*>(info);
    const int reason = glp_ios_reason(tree);
    if (reason != GLP_ISELECT && reason != GLP_IBINGO && reason != GLP_IPREPRO)
        return;
    int active = 0, current = 0, total = 0;
    glp_ios_tree_size(tree, &active, &current, &total);
    job->nodes = std::max(job->nodes, total);
    job->gap = glp_ios_mip_gap(tree);
}

glp_prob* glpkBuild(const GlpkJob& j)
{
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    if (j.columns > 0)
        glp_add_cols(lp, j.columns);
    for (int c = 1; c <= j.columns; ++c) {
        if (j.integer && j.integer[c - 1])
            glp_set_col_kind(lp, c, GLP_IV);
        const double lo = j.colLower[c - 1], up = j.colUpper[c - 1];
        glp_set_col_bnds(lp, c, boundType(lo, up), std::isfinite(lo) ? lo : 0.0, std::isfinite(up) ? up : 0.0);
        glp_set_obj_coef(lp, c, j.cost[c - 1]);
    }
    if (j.rows > 0)
        glp_add_rows(lp, j.rows);
    for (int r = 1; r <= j.rows; ++r) {
        const double lo = j.rowLower[r - 1], up = j.rowUpper[r - 1];
        glp_set_row_bnds(lp, r, boundType(lo, up), std::isfinite(lo) ? lo : 0.0, std::isfinite(up) ? up : 0.0);
        const int first = j.rowStart[r - 1];
        glp_set_mat_row(lp, r, j.rowStart[r] - first, j.ind + first, j.val + first);
    }
    return lp;
}

// GLPK's simplex as the plans have always used it: scaled, presolver off (the
// final basis gives the duals and their ranges), once more from the standard
// basis when the start is singular or ill-conditioned.
void glpkSimplex(GlpkJob& j, glp_prob* lp)
{
    if (j.startRowStat) {
        for (int c = 1; c <= j.columns; ++c)
            glp_set_col_stat(lp, c, j.startColStat[c - 1]);
        for (int r = 1; r <= j.rows; ++r)
            glp_set_row_stat(lp, r, j.startRowStat[r - 1]);
    }
    // glp_scale_prob(lp, GLP_SF_AUTO)'s factors, computed on the arrays.
    const GlpkScale scale = glpkAutoScale(j.rows, j.columns, j.rowStart, j.ind + 1, j.val + 1, 1);
    for (int r = 1; r <= j.rows; ++r)
        glp_set_rii(lp, r, scale.row[static_cast<size_t>(r) - 1]);
    for (int c = 1; c <= j.columns; ++c)
        glp_set_sjj(lp, c, scale.column[static_cast<size_t>(c) - 1]);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    parm.meth = j.method;
    j.rc = glp_simplex(lp, &parm);
    if (j.rc != 0) {
        glp_std_basis(lp);
        j.rc = glp_simplex(lp, &parm);
    }
    if (j.rc != 0)
        return;
    j.status = glp_get_status(lp);
    if (j.status != GLP_OPT && j.status != GLP_NOFEAS && j.status != GLP_UNBND && parm.meth != GLP_PRIMAL) {
        // The dual simplex proved the dual infeasible and no more: the
        // primal simplex tells whether the programme is unbounded or has no
        // answer at all.
        parm.meth = GLP_PRIMAL;
        j.rc = glp_simplex(lp, &parm);
        if (j.rc != 0)
            return;
        j.status = glp_get_status(lp);
    }
    if (j.status != GLP_OPT)
        return;
    j.objective = glp_get_obj_val(lp);
    for (int c = 1; c <= j.columns; ++c) {
        j.x[c - 1] = glp_get_col_prim(lp, c);
        j.colDual[c - 1] = glp_get_col_dual(lp, c);
        j.colStat[c - 1] = glp_get_col_stat(lp, c);
    }
    for (int r = 1; r <= j.rows; ++r) {
        j.activity[r - 1] = glp_get_row_prim(lp, r);
        j.rowDual[r - 1] = glp_get_row_dual(lp, r);
        j.rowStat[r - 1] = glp_get_row_stat(lp, r);
    }
    for (int k = 0; k < j.rangeCount; ++k) {
        const int r = j.rangeRows[k] + 1;
        j.rangeLow[k] = -DBL_MAX;
        j.rangeHigh[k] = DBL_MAX;
        if (glp_get_row_stat(lp, r) == GLP_BS)
            continue;
        int var1 = 0, var2 = 0;
        glp_analyze_bound(lp, r, &j.rangeLow[k], &var1, &j.rangeHigh[k], &var2);
    }
}

void glpkIntopt(GlpkJob& j, glp_prob* lp)
{
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    if (j.presolve) {
        parm.presolve = GLP_ON;
    } else {
        // Without the presolver the branch and cut starts from the
        // relaxation's optimal basis.
        glp_smcp sp;
        glp_init_smcp(&sp);
        sp.msg_lev = GLP_MSG_OFF;
        glp_scale_prob(lp, GLP_SF_AUTO);
        j.rc = glp_simplex(lp, &sp);
        if (j.rc != 0)
            return;
        if (glp_get_status(lp) == GLP_NOFEAS) {
            j.status = GLP_NOFEAS;
            return;
        }
        if (glp_get_status(lp) != GLP_OPT) {
            j.status = glp_get_status(lp);
            j.rc = GLP_ENODFS;
            return;
        }
    }
    if (j.cuts) {
        parm.gmi_cuts = GLP_ON;
        parm.mir_cuts = GLP_ON;
        parm.cov_cuts = GLP_ON;
        parm.clq_cuts = GLP_ON;
    }
    // Pseudo-cost branching: on the bench's product of 85 feeds 181 nodes
    // against 6787 with Driebeck-Tomlin's (0.11 s against 2 s).
    parm.br_tech = GLP_BR_PCH;
    parm.bt_tech = GLP_BT_BLB;
    parm.mip_gap = j.mipGap;
    // A column counts as whole within 1e-9, not GLPK's 1e-5: a switch of 1e-5
    // times a big coefficient would let a weight through as "absent".
    parm.tol_int = 1e-9;
    if (j.timeLimitMs >= 0)
        parm.tm_lim = j.timeLimitMs;
    parm.cb_func = glpkWatch;
    parm.cb_info = &j;
    j.rc = glp_intopt(lp, &parm);
    j.status = glp_mip_status(lp);
    if (j.status == GLP_OPT || j.status == GLP_FEAS) {
        j.objective = glp_mip_obj_val(lp);
        for (int c = 1; c <= j.columns; ++c)
            j.x[c - 1] = glp_mip_col_val(lp, c);
    }
}

// The guarded run: FALSE when GLPK failed inside (its words in the job).
bool runGlpk(GlpkJob& j)
{
    glp_term_hook(glpkTerminal, &j);
    glp_error_hook(glpkError, &j);
    if (setjmp(j.jump) == 0) {
        glp_term_out(GLP_OFF);
        glp_prob* lp = j.task != GlpkTask::Body ? glpkBuild(j) : nullptr;
        switch (j.task) {
        case GlpkTask::Simplex:
            glpkSimplex(j, lp);
            break;
        case GlpkTask::Intopt:
            glpkIntopt(j, lp);
            break;
        case GlpkTask::WriteMps:
            j.rc = glp_write_mps(lp, GLP_MPS_FILE, nullptr, j.mpsPath);
            break;
        case GlpkTask::Body:
            j.body(j.bodyInfo);
            break;
        }
        if (lp)
            glp_delete_prob(lp);
        glp_error_hook(nullptr, nullptr);
        glp_term_hook(nullptr, nullptr);
        return true;
    }
    // GLPK failed inside: its environment (and every problem in it, the one
    // of this run alone) is freed, as its manual asks after such a jump.
    glp_free_env();
    return false;
}

// The model in the job's arrays (kept alive by the caller beside the job).
struct GlpkArrays {
    std::vector<int> rowStart, ind;
    std::vector<double> val, rowLower, rowUpper, colLower, colUpper, cost;
    std::vector<char> integer;
    std::vector<double> x, activity, rowDual, colDual, rangeLow, rangeHigh;
    std::vector<int> rowStat, colStat;

    GlpkArrays(const Model& m, GlpkJob& j)
    {
        const size_t n = m.columns.size(), rows = m.rows.size();
        rowStart.reserve(rows + 1);
        ind.push_back(0);
        val.push_back(0.0);
        for (const Row& r : m.rows) {
            rowStart.push_back(static_cast<int>(ind.size()) - 1);
            for (const Entry& e : r.entries) {
                ind.push_back(e.column + 1);
                val.push_back(e.value);
            }
            rowLower.push_back(r.lower);
            rowUpper.push_back(r.upper);
        }
        rowStart.push_back(static_cast<int>(ind.size()) - 1);
        for (const Column& c : m.columns) {
            colLower.push_back(c.lower);
            colUpper.push_back(c.upper);
            cost.push_back(c.cost);
            integer.push_back(c.integer ? 1 : 0);
        }
        x.assign(n, 0.0);
        colDual.assign(n, 0.0);
        colStat.assign(n, GLP_BS);
        activity.assign(rows, 0.0);
        rowDual.assign(rows, 0.0);
        rowStat.assign(rows, GLP_BS);
        j.rows = static_cast<int>(rows);
        j.columns = static_cast<int>(n);
        j.rowStart = rowStart.data();
        j.ind = ind.data();
        j.val = val.data();
        j.rowLower = rowLower.data();
        j.rowUpper = rowUpper.data();
        j.colLower = colLower.data();
        j.colUpper = colUpper.data();
        j.cost = cost.data();
        j.integer = integer.data();
        j.x = x.data();
        j.activity = activity.data();
        j.rowDual = rowDual.data();
        j.colDual = colDual.data();
        j.rowStat = rowStat.data();
        j.colStat = colStat.data();
    }
};

QString glpkWords(const GlpkJob& j)
{
    return QString::fromLocal8Bit(j.words).trimmed();
}

Result glpkFailure(const GlpkJob& j)
{
    Result out;
    out.status = Status::Failed;
    out.message = QStringLiteral("GLPK çözücüsü bir hatayla durdu: %1").arg(glpkWords(j));
    return out;
}

QString simplexCode(int rc)
{
    switch (rc) {
    case GLP_EBADB:
        return QStringLiteral("başlangıç tabanı geçersiz");
    case GLP_ESING:
        return QStringLiteral("taban matrisi tekil");
    case GLP_ECOND:
        return QStringLiteral("taban matrisi kötü koşullu");
    case GLP_EBOUND:
        return QStringLiteral("sınırlar geçersiz");
    case GLP_EFAIL:
        return QStringLiteral("sayısal güçlük");
    case GLP_EITLIM:
        return QStringLiteral("adım sınırı doldu");
    case GLP_ETMLIM:
        return QStringLiteral("süre doldu");
    default:
        return QStringLiteral("kod %1").arg(rc);
    }
}

BasisStatus basisOf(int stat)
{
    switch (stat) {
    case GLP_NL:
        return BasisStatus::AtLower;
    case GLP_NU:
        return BasisStatus::AtUpper;
    case GLP_NF:
        return BasisStatus::Free;
    case GLP_NS:
        return BasisStatus::Fixed;
    default:
        return BasisStatus::Basic;
    }
}

// GLPK's simplex on `m`, from `start` (GLPK's statuses per row, then per
// column) when given.
Result glpkSimplexResult(const Model& m, const Options& o, int method, const std::vector<int>* startRows = nullptr,
                         const std::vector<int>* startColumns = nullptr)
{
    auto job = std::make_unique<GlpkJob>();
    GlpkArrays a(m, *job);
    std::vector<int> rangeRows;
    for (int r : o.rangeRows)
        if (r >= 0 && r < m.rowCount())
            rangeRows.push_back(r);
    a.rangeLow.assign(rangeRows.size(), 0.0);
    a.rangeHigh.assign(rangeRows.size(), 0.0);
    job->rangeRows = rangeRows.data();
    job->rangeCount = static_cast<int>(rangeRows.size());
    job->rangeLow = a.rangeLow.data();
    job->rangeHigh = a.rangeHigh.data();
    job->method = method;
    if (startRows && startColumns) {
        job->startRowStat = startRows->data();
        job->startColStat = startColumns->data();
    }
    if (!runGlpk(*job))
        return glpkFailure(*job);
    Result out;
    if (job->rc != 0) {
        out.message = QStringLiteral("GLPK'nın simpleksi bitiremedi: %1.").arg(simplexCode(job->rc));
        return out;
    }
    switch (job->status) {
    case GLP_OPT:
        out.status = Status::Optimal;
        break;
    case GLP_NOFEAS:
        out.status = Status::Infeasible;
        return out;
    case GLP_UNBND:
        out.status = Status::Unbounded;
        return out;
    default:
        out.message = QStringLiteral("GLPK'nın simpleksi bir optimumla bitmedi (durum %1).").arg(job->status);
        return out;
    }
    out.hasAnswer = true;
    out.objective = job->objective;
    out.x = std::move(a.x);
    out.activity = std::move(a.activity);
    out.rowDual = std::move(a.rowDual);
    out.reducedCost = std::move(a.colDual);
    for (int s : a.rowStat)
        out.rowBasis.push_back(basisOf(s));
    for (int s : a.colStat)
        out.columnBasis.push_back(basisOf(s));
    out.rowRange.assign(m.rows.size(), Range{});
    for (size_t k = 0; k < rangeRows.size(); ++k) {
        Range& r = out.rowRange[static_cast<size_t>(rangeRows[k])];
        r.low = a.rangeLow[k] <= -DBL_MAX ? -kInfinity : a.rangeLow[k];
        r.high = a.rangeHigh[k] >= DBL_MAX ? kInfinity : a.rangeHigh[k];
    }
    return out;
}

// ---------------------------------------------------------------------------
// CLP.

using module::ClpWay;

struct ClpAnswer {
    int status = -1;  // CLP's: 0 optimal, 1 infeasible, 2 unbounded, 3 stopped, 4 errors; -1 thrown
    QString words;
    std::vector<int> rowStat, colStat;  // as GLPK's statuses, when optimal
};

ClpAnswer runClp(const Model& m, ClpWay way)
{
    ClpAnswer out;
    const int n = m.columnCount(), rows = m.rowCount();
    // Column-wise, each column's rows from the last to the first: the order
    // GLPK's own column lists give them, in which CLP has always read plans.
    std::vector<CoinBigIndex> start(static_cast<size_t>(n) + 1, 0);
    for (const Row& r : m.rows)
        for (const Entry& e : r.entries)
            ++start[static_cast<size_t>(e.column) + 1];
    for (int j = 0; j < n; ++j)
        start[static_cast<size_t>(j) + 1] += start[static_cast<size_t>(j)];
    std::vector<CoinBigIndex> fill(start.begin(), start.end() - 1);
    std::vector<int> index(static_cast<size_t>(start.back()));
    std::vector<double> value(static_cast<size_t>(start.back()));
    for (int i = rows - 1; i >= 0; --i)
        for (const Entry& e : m.rows[static_cast<size_t>(i)].entries) {
            const CoinBigIndex k = fill[static_cast<size_t>(e.column)]++;
            index[static_cast<size_t>(k)] = i;
            value[static_cast<size_t>(k)] = e.value;
        }
    const auto clpBound = [](double v) { return std::isfinite(v) ? v : (v > 0 ? COIN_DBL_MAX : -COIN_DBL_MAX); };
    std::vector<double> colLow, colUp, cost, rowLow, rowUp;
    for (const Column& c : m.columns) {
        colLow.push_back(clpBound(c.lower));
        colUp.push_back(clpBound(c.upper));
        cost.push_back(c.cost);
    }
    for (const Row& r : m.rows) {
        rowLow.push_back(clpBound(r.lower));
        rowUp.push_back(clpBound(r.upper));
    }
    try {
        ClpSimplex clp;
        clp.setLogLevel(0);
        clp.loadProblem(n, rows, start.data(), index.data(), value.data(), colLow.data(), colUp.data(), cost.data(),
                        rowLow.data(), rowUp.data());
        if (way == ClpWay::PrimalAfterPresolve || way == ClpWay::BarrierAfterPresolve) {
            // After CLP's presolve: the primal simplex (on plans over periods
            // some three times faster than the dual), or the interior point
            // with crossover to a basis (clpMethodFor).
            ClpSolve options;
            options.setSolveType(way == ClpWay::PrimalAfterPresolve ? ClpSolve::usePrimal : ClpSolve::useBarrier);
            options.setPresolveType(ClpSolve::presolveOn);
            clp.initialSolve(options);
            if (way == ClpWay::BarrierAfterPresolve && clp.status() != 0 && clp.status() != 1) {
                // The interior point ended without an optimum or a proof
                // that there is none: the primal simplex instead.
                options.setSolveType(ClpSolve::usePrimal);
                clp.initialSolve(options);
            }
        } else {
            clp.dual();
        }
        out.status = clp.status();
        if (out.status != 0)
            return out;
        // The basis: a non-basic variable at the bound its value is at.
        const auto stat = [](bool basic, double lb, double ub, double v) {
            if (basic)
                return GLP_BS;
            switch (boundType(lb, ub)) {
            case GLP_FR:
                return GLP_NF;
            case GLP_LO:
                return GLP_NL;
            case GLP_UP:
                return GLP_NU;
            case GLP_FX:
                return GLP_NS;
            default:
                return std::fabs(v - lb) <= std::fabs(v - ub) ? GLP_NL : GLP_NU;
            }
        };
        const double* x = clp.primalColumnSolution();
        const double* r = clp.primalRowSolution();
        for (int j = 0; j < n; ++j) {
            const Column& c = m.columns[static_cast<size_t>(j)];
            out.colStat.push_back(stat(clp.getColumnStatus(j) == ClpSimplex::basic, c.lower, c.upper, x[j]));
        }
        for (int i = 0; i < rows; ++i) {
            const Row& row = m.rows[static_cast<size_t>(i)];
            out.rowStat.push_back(stat(clp.getRowStatus(i) == ClpSimplex::basic, row.lower, row.upper, r[i]));
        }
    } catch (const CoinError& e) {
        out.status = -1;
        out.words = QString::fromStdString(e.message());
    } catch (const std::exception& e) {
        out.status = -1;
        out.words = QString::fromLocal8Bit(e.what());
    }
    return out;
}

Result intoptResult(const Model& m, const Options& o, bool presolve, bool cuts)
{
    const std::optional<double> seconds = o.timeLimit;
    auto job = std::make_unique<GlpkJob>();
    GlpkArrays a(m, *job);
    job->task = GlpkTask::Intopt;
    job->presolve = presolve;
    job->cuts = cuts;
    job->mipGap = o.mipGap;
    if (seconds)
        job->timeLimitMs = static_cast<int>(std::clamp(*seconds, 0.0, 3600.0) * 1000.0);
    if (!runGlpk(*job))
        return glpkFailure(*job);
    Result out;
    out.mip.nodes = job->nodes;
    const int rc = job->rc, st = job->status;
    if (st == GLP_NOFEAS || rc == GLP_ENOPFS) {
        out.status = Status::Infeasible;
        return out;
    }
    if (rc == GLP_ENODFS) {
        out.status = Status::Unbounded;
        return out;
    }
    if (st == GLP_OPT || st == GLP_FEAS) {
        out.hasAnswer = true;
        out.x = std::move(a.x);
        // A whole number where GLPK's answer is one within its tolerance.
        for (size_t j = 0; j < out.x.size(); ++j)
            if (m.columns[j].integer)
                out.x[j] = std::round(out.x[j]);
        long double cost = 0.0L;
        for (size_t j = 0; j < out.x.size(); ++j)
            cost += static_cast<long double>(m.columns[j].cost) * out.x[j];
        out.objective = static_cast<double>(cost);
        out.activity = rowActivity(m, out.x);
        const bool least = (st == GLP_OPT && rc == 0) || (st == GLP_FEAS && rc == GLP_EMIPGAP);
        out.status = least ? Status::Optimal : Status::Stopped;
        out.mip.gap = least ? 0.0 : job->gap;
        return out;
    }
    if (rc == GLP_ETMLIM) {
        out.status = Status::Stopped;
        return out;
    }
    out.message = QStringLiteral("GLPK'nın dal-sınır araması bitiremedi (kod %1).").arg(rc);
    return out;
}

// CLP by `way`, its optimal basis handed to GLPK's primal simplex (no steps
// when it is optimal) for the figures, the duals and their ranges. When CLP
// ends otherwise: GLPK's primal simplex alone, or with `glpkAlone` false a
// failure saying so.
Result clpThenGlpk(const Model& m, const Options& o, ClpWay way, bool glpkAlone)
{
    const ClpAnswer clp = runClp(m, way);
    Result out;
    if (clp.status == 1) {
        out.status = Status::Infeasible;
        return out;
    }
    if (clp.status == 0)
        return glpkSimplexResult(m, o, GLP_PRIMAL, &clp.rowStat, &clp.colStat);
    if (glpkAlone)
        return glpkSimplexResult(m, o, GLP_PRIMAL);
    out.message = QStringLiteral("Çözümsüzlük ikinci bir yöntemle doğrulanamadı (CLP: %1).")
                      .arg(clp.words.isEmpty() ? QStringLiteral("durum %1").arg(clp.status) : clp.words);
    return out;
}

bool writeFreeMps(const Model& model, QByteArray* bytes, QString* why)
{
    // GLPK writes only to a file: to a scratch file in a folder of this
    // call's own, removed with it. The caller writes the bytes where the
    // user asked, through the output guard.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *why = QStringLiteral("geçici klasör açılamadı: ") + scratch.errorString();
        return false;
    }
    const QString path = scratch.filePath(QStringLiteral("model.mps"));
    auto job = std::make_unique<GlpkJob>();
    GlpkArrays a(model, *job);
    const QByteArray name = QFile::encodeName(path);
    job->task = GlpkTask::WriteMps;
    job->mpsPath = name.constData();
    if (!runGlpk(*job)) {
        *why = glpkFailure(*job).message;
        return false;
    }
    if (job->rc != 0) {
        *why = QStringLiteral("%1 yazılamadı: %2").arg(path, glpkWords(*job));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = path + QStringLiteral(": okunamadı: ") + file.errorString();
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool runGuardedBody(void (*body)(void*), void* info, QString* words)
{
    auto job = std::make_unique<GlpkJob>();
    job->task = GlpkTask::Body;
    job->body = body;
    job->bodyInfo = info;
    const bool done = runGlpk(*job);
    *words = glpkWords(*job);
    return done;
}

Result glpkSimplexOf(const Model& m, const Options& o, bool dual)
{
    return glpkSimplexResult(m, o, dual ? GLP_DUALP : GLP_PRIMAL);
}

}  // namespace

}  // namespace zeva::lp

extern "C" __attribute__((visibility("default"))) const zeva::lp::module::Table* zeva_lpsolvers_table()
{
    static const zeva::lp::module::Table table = [] {
        zeva::lp::module::Table t;
        t.glpkSimplex = zeva::lp::glpkSimplexOf;
        t.glpkIntopt = zeva::lp::intoptResult;
        t.clpThenGlpk = zeva::lp::clpThenGlpk;
        t.freeMpsBytes = zeva::lp::writeFreeMps;
        t.runGuardedGlpk = zeva::lp::runGuardedBody;
        return t;
    }();
    return &table;
}
