#include "core/diagnosis.h"

#include "core/activeproblem.h"
#include "core/diagnosislp.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "core/solutionreport.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeva {

using namespace report;
using diagnosis::LpProblem;
using diagnosis::LpRow;
using diagnosis::LpSolution;
using diagnosis::LpStatus;
using diagnosis::RowSense;

namespace diagnosis_text {
const QString kHasOptimum = QStringLiteral("Problemin optimum çözümü var; gevşetilecek sınırlık yok...");
const QString kFailed = QStringLiteral("En küçük gevşetme hesaplanamadı...\n\n"
                                       "NOT: Sınırlıkların sayısal değerlerini kontrol ediniz.");
const QString kOffer = QStringLiteral("Optimum çözüm bulunamadı.\n\n"
                                      "Sınırlıkların en az gevşetilmesiyle bulunan formül ve çelişen\n"
                                      "sınırlıklar raporu hazırlansın mı?");
}  // namespace diagnosis_text

namespace {

constexpr double kMoved = 1e-7;  // relative move below which a limit counts as met

bool isWeightName(const QString& n)
{
    return n == QLatin1String("AGIRLIK") || n == QStringLiteral("AĞIRLIK") || n == QStringLiteral("Ağırlık")
           || n == QStringLiteral("ağırlık");
}

// One limit row of the problem, as the optimiser took it in.
struct ModelRow {
    int limitIndex = 0;
    std::vector<double> coef;  // over the feed columns
    RowSense sense = RowSense::AtLeast;
    double rhs = 0.0;
    bool relaxable = false;
    int dividend = -1, divisor = -1;  // ratio rows: their nutrient rows
    double ratio = 0.0;
};

struct Model {
    int n = 0;
    std::vector<double> cost;
    std::vector<std::vector<double>> nutrients;  // ABMMATRIX
    std::vector<ModelRow> rows;
};

RowSense senseOf(const QString& kind)
{
    if (kind == kKindFixed)
        return RowSense::Equal;
    return kind == kKindLower ? RowSense::AtLeast : RowSense::AtMost;
}

double dot(const std::vector<double>& a, const std::vector<double>& x)
{
    double s = 0.0;
    for (size_t j = 0; j < a.size() && j < x.size(); ++j)
        s += a[j] * x[j];
    return s;
}

std::unique_ptr<Optimizer> quietSolve(const ActiveProblem& problem, QuietPort& port, bool daily,
                                      std::function<bool(Optimizer&)> step = {}, std::vector<double> start = {})
{
    OptimizerOptions options;
    options.startFormula = std::move(start);
    options.reportStep = step ? std::move(step) : [](Optimizer&) { return true; };
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, problem, options);
    return std::make_unique<KY_OPTIMIZER>(port, problem, options);
}

void buildModel(const Optimizer& o, const DiagnosisOptions& options, Model* m, std::vector<DiagnosisLimit>* limits)
{
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    const int firstFeedRow = o.NBMROWS + ratios;
    m->n = o.NFEEDCOLS;
    m->cost.assign(o.simplexCost().begin(), o.simplexCost().begin() + o.NFEEDCOLS);
    m->nutrients = o.ABMMATRIX;
    const bool compound = o.kind == ProblemKind::CompoundFeed;
    for (int r = 0; r < o.AROWNAMES.size(); ++r) {
        const QString kind = o.AROWTYPES.at(r);
        const OptReal limit = o.ACTSINVALUE(r);
        if (kind == kKindNone || !limit)
            continue;
        DiagnosisLimit d;
        d.row = r;
        d.name = AllTrim(o.AROWNAMES.at(r));
        d.kind = kind;
        d.limit = *limit;
        ModelRow row;
        row.sense = senseOf(kind);
        row.rhs = *limit;
        row.coef.assign(o.NFEEDCOLS, 0.0);
        if (r < o.NBMROWS) {
            row.coef = o.ABMMATRIX[r];
            d.group = compound && isWeightName(d.name) ? DiagnosisLimit::Group::Weight
                                                        : DiagnosisLimit::Group::Nutrient;
        } else if (r < firstFeedRow) {
            const RatioPair& pair = o.ARATIOPAIRS[r - o.NBMROWS];
            d.name = AllTrim(o.AROWNAMES.at(pair.dividend)) + QLatin1Char('/') + AllTrim(o.AROWNAMES.at(pair.divisor));
            row.dividend = pair.dividend;
            row.divisor = pair.divisor;
            row.ratio = *limit;
            for (int j = 0; j < o.NFEEDCOLS; ++j)
                row.coef[j] = o.ABMMATRIX[pair.dividend][j] - o.ABMMATRIX[pair.divisor][j] * *limit;
            row.rhs = 0.0;
            d.group = DiagnosisLimit::Group::Ratio;
        } else {
            const size_t i = static_cast<size_t>(r - firstFeedRow);
            if (i < o.feedLimitColumns.size())
                row.coef[o.feedLimitColumns[i]] = 1.0;
            d.group = DiagnosisLimit::Group::FeedLimit;
        }
        row.relaxable = !d.held();
        d.weight = options.weights.value(diagnosisKey(d.name, d.kind), options.weights.value(d.name, 1.0));
        row.limitIndex = static_cast<int>(limits->size());
        limits->push_back(d);
        m->rows.push_back(std::move(row));
    }
}

// The relaxation's linear program. Columns: the feeds, then per relaxable
// row one elastic column for each direction the row may move in (a fixed row
// two). An elastic column is the row's relative move; its entry in the row
// is what one unit of relative move is worth in the row's own terms.
struct Elastic {
    int row = 0;       // position in Model::rows
    double sign = 1.0; // +1: the row's value may fall short, -1: exceed
};

struct RelaxLp {
    LpProblem lp;
    std::vector<Elastic> elastic;
};

RelaxLp relaxationLp(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<double>& divisorLevel)
{
    RelaxLp out;
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const ModelRow& r = m.rows[i];
        if (!r.relaxable)
            continue;
        if (r.sense != RowSense::AtMost)
            out.elastic.push_back({static_cast<int>(i), 1.0});
        if (r.sense != RowSense::AtLeast)
            out.elastic.push_back({static_cast<int>(i), -1.0});
    }
    const int cols = m.n + static_cast<int>(out.elastic.size());
    out.lp.cost.assign(cols, 0.0);
    for (size_t i = 0; i < m.rows.size(); ++i) {
        LpRow row;
        row.coef = m.rows[i].coef;
        row.coef.resize(cols, 0.0);
        row.sense = m.rows[i].sense;
        row.rhs = m.rows[i].rhs;
        out.lp.rows.push_back(std::move(row));
    }
    for (size_t k = 0; k < out.elastic.size(); ++k) {
        const Elastic& e = out.elastic[k];
        const ModelRow& r = m.rows[e.row];
        double unit;
        if (r.dividend >= 0)
            unit = (r.ratio != 0.0 ? std::fabs(r.ratio) : 1.0) * divisorLevel[e.row];
        else
            unit = r.rhs != 0.0 ? std::fabs(r.rhs) : 1.0;
        out.lp.rows[e.row].coef[m.n + k] = e.sign * unit;
        out.lp.cost[m.n + k] = limits[r.limitIndex].weight;
    }
    return out;
}

// The cheapest formula among those of the relaxation `lp` that move the
// limits no more than `relaxation`, solved from the start.
LpSolution cheapestCold(const Model& m, LpProblem cheapest, double relaxation, int* solves)
{
    LpRow bound;
    bound.coef.assign(cheapest.cost.size(), 0.0);
    for (size_t k = m.n; k < cheapest.cost.size(); ++k)
        bound.coef[k] = cheapest.cost[k];
    bound.sense = RowSense::AtMost;
    bound.rhs = relaxation * (1.0 + 1e-9) + 1e-12;
    cheapest.rows.push_back(std::move(bound));
    for (size_t k = 0; k < cheapest.cost.size(); ++k)
        cheapest.cost[k] = static_cast<int>(k) < m.n ? m.cost[k] : 0.0;
    ++*solves;
    return diagnosis::solveLp(cheapest);
}

// The rows of `keep` alone, as they stand.
LpProblem hardLp(const Model& m, const std::vector<int>& keep)
{
    LpProblem lp;
    lp.cost.assign(m.n, 0.0);
    for (int i : keep) {
        const ModelRow& r = m.rows[i];
        lp.rows.push_back({r.coef, r.sense, r.rhs});
    }
    return lp;
}

// Deletion filter: from an infeasible set of rows, each row whose removal
// leaves the rest infeasible is dropped; what remains conflicts and every
// row of it is needed. Empty when `rows` can be met. Each infeasible test
// narrows the set at once to the rows of its proof, which keeps the rows
// found needed so far (every infeasible part of the set holds them).
std::vector<int> deletionFilter(const Model& m, std::vector<int> rows, int* solves, bool narrowing = true)
{
    const std::vector<int> given = rows;
    std::vector<char> proof;
    auto narrow = [&proof, narrowing](std::vector<int>& set) {
        if (!narrowing)
            return;
        std::vector<int> kept;
        for (size_t k = 0; k < set.size(); ++k)
            if (k < proof.size() && proof[k])
                kept.push_back(set[k]);
        if (!kept.empty() && kept.size() < set.size())
            set = std::move(kept);
    };
    ++*solves;
    if (diagnosis::feasible(hardLp(m, rows), &proof))
        return {};
    narrow(rows);
    for (size_t k = 0; k < rows.size();) {
        std::vector<int> rest = rows;
        rest.erase(rest.begin() + static_cast<long>(k));
        ++*solves;
        if (!diagnosis::feasible(hardLp(m, rest), &proof)) {
            narrow(rest);
            rows = std::move(rest);
        } else {
            ++k;
        }
    }
    // A proof cut short by round-off could have narrowed too far: then the
    // filter runs again without narrowing.
    if (narrowing) {
        ++*solves;
        if (diagnosis::feasible(hardLp(m, rows)))
            return deletionFilter(m, given, solves, false);
    }
    return rows;
}

double rowTolerance(const ModelRow& r)
{
    double a = 0.0;
    for (double v : r.coef)
        a = std::max(a, std::fabs(v));
    return 1e-7 * (1.0 + std::fabs(r.rhs) + a);
}

// The value a limit reached in the formula x: a ratio as the ratio.
std::optional<double> reachedOf(const Model& m, const ModelRow& r, const std::vector<double>& x)
{
    if (r.dividend >= 0) {
        const double b = dot(m.nutrients[r.divisor], x);
        if (std::fabs(b) < 1e-12)
            return std::nullopt;
        return dot(m.nutrients[r.dividend], x) / b;
    }
    return dot(r.coef, x);
}

// The cell of a limit in `problem`'s tables; null when there is none.
QString* limitCell(ActiveProblem& problem, const Optimizer& o, const DiagnosisLimit& d)
{
    const int offset = d.kind == kKindFixed ? 0 : d.kind == kKindLower ? 1 : 2;
    if (d.group == DiagnosisLimit::Group::Nutrient) {
        const int t = o.nutrientTableRow(d.row);
        if (t < 0 || t >= problem.ABMTABLE.size() || BMFIX + offset >= problem.ABMTABLE[t].size())
            return nullptr;
        return &problem.ABMTABLE[t][BMFIX + offset];
    }
    if (d.group == DiagnosisLimit::Group::Ratio) {
        const int t = o.ratioTableRow(d.row - o.NBMROWS);
        if (t < 0 || t >= problem.ABMOTABLE.size() || BMOFIX + offset >= problem.ABMOTABLE[t].size())
            return nullptr;
        return &problem.ABMOTABLE[t][BMOFIX + offset];
    }
    return nullptr;
}

// The decimals of `v` that a limit cell (kCellWidth characters) holds, at
// most `wanted`.
int cellDecimals(double v, int wanted)
{
    const int whole = static_cast<int>(QString::number(std::trunc(v), 'f', 0).size()) + (v < 0.0 && v > -1.0);
    return std::clamp(kCellWidth - whole - 1, 0, wanted);
}

// The moved limit `v` at `decimals`, rounded away from `limit` (a lower limit
// down, an upper one up, a fixed one the way it moved; `back`: a fixed one
// the other way). With `snap`, a value on the grid but for round-off stays
// where it is.
double roundedLimit(double v, double limit, const QString& kind, int decimals, bool back, bool snap)
{
    const double s = std::pow(10.0, decimals);
    const double near = std::round(v * s);
    if (snap && std::fabs(v * s - near) < 1e-6)
        return near / s;
    bool down = kind == kKindLower || (kind == kKindFixed && v < limit);
    if (kind == kKindFixed && back)
        down = !down;
    return (down ? std::floor(v * s) : std::ceil(v * s)) / s;
}

// ---- The ratio moves: an exact search ------------------------------------
//
// Moving a ratio's limit changes a coefficient of its row (a - r b), so the
// smallest relaxation is not one linear program when the problem has ratio
// limits. With the ratio at r' = r + sign x u x s (u = |r|, or 1 for r = 0;
// s >= 0 the relative move), the row reads (a - r b) x - sign u s (b x): the
// product p = s t of the move and the divisor's level t = b x is all that is
// not linear. Every divisor content is >= 0, so t >= 0 and, with s in a box
// [lo, hi] and t in [tLo, tHi] (the least and most the held rows allow),
// McCormick's four inequalities hold p; the linear program over the box is
// then a lower bound of the smallest relaxation in it, and each of its
// formulas, with every ratio put where that formula has it and the rest
// solved as one linear program, an upper bound. Branch and bound over the
// boxes (splitting one move's range where the bound is loosest) closes the
// two to 1e-7 of the relaxation. A ratio's move above (best so far) / weight
// costs more than the best alone, which bounds the first box.

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kSearchBudget = 4000;  // linear programs the search may solve

struct RatioMove {
    int row = 0;         // position in Model::rows
    double sign = -1.0;  // -1: the ratio falls, +1: it rises
    double unit = 1.0;
    double weight = 1.0;
    double tLo = 0.0, tHi = kInf;  // the divisor's level
};

double ratioUnit(const ModelRow& r)
{
    return r.ratio != 0.0 ? std::fabs(r.ratio) : 1.0;
}

// What formula x needs: the weighted sum of relative moves that lets it meet
// every relaxable limit, and per row the ratio it has (a ratio row: the
// ratio moved only as far as x needs; other rows 0). A held row is taken as
// met; a ratio row without divisor that x misses makes the sum infinite.
struct Needed {
    double total = 0.0;
    std::vector<double> ratio;
};

Needed neededMoves(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<double>& x)
{
    Needed out;
    out.ratio.assign(m.rows.size(), 0.0);
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const ModelRow& r = m.rows[i];
        if (!r.relaxable)
            continue;
        double miss, unit;
        if (r.dividend >= 0) {
            out.ratio[i] = r.ratio;
            unit = ratioUnit(r);
            const double a = dot(m.nutrients[r.dividend], x);
            const double t = dot(m.nutrients[r.divisor], x);
            if (t <= 1e-12 * (1.0 + std::fabs(a))) {
                const bool met = r.sense == RowSense::AtLeast  ? a >= -rowTolerance(r)
                                 : r.sense == RowSense::AtMost ? a <= rowTolerance(r)
                                                               : std::fabs(a) <= rowTolerance(r);
                if (!met)
                    out.total = kInf;
                continue;
            }
            const double q = a / t;
            miss = q - r.ratio;
            if ((r.sense == RowSense::AtLeast && miss < 0.0) || (r.sense == RowSense::AtMost && miss > 0.0)
                || r.sense == RowSense::Equal)
                out.ratio[i] = q;
        } else {
            miss = dot(r.coef, x) - r.rhs;
            unit = r.rhs != 0.0 ? std::fabs(r.rhs) : 1.0;
        }
        const double move = r.sense == RowSense::AtLeast  ? std::max(0.0, -miss)
                            : r.sense == RowSense::AtMost ? std::max(0.0, miss)
                                                          : std::fabs(miss);
        out.total += limits[r.limitIndex].weight * move / unit;
    }
    return out;
}

// The model with every ratio row at `ratio` and held there.
Model atRatios(const Model& m, const std::vector<double>& ratio)
{
    Model out = m;
    for (size_t i = 0; i < out.rows.size(); ++i) {
        ModelRow& r = out.rows[i];
        if (r.dividend < 0)
            continue;
        for (int j = 0; j < m.n; ++j)
            r.coef[j] = m.nutrients[r.dividend][j] - ratio[i] * m.nutrients[r.divisor][j];
        r.relaxable = false;
    }
    return out;
}

// The weighted relative moves of the ratios from their limits to `ratio`.
double ratioPart(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<double>& ratio)
{
    double s = 0.0;
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const ModelRow& r = m.rows[i];
        if (r.dividend >= 0 && r.relaxable)
            s += limits[r.limitIndex].weight * std::fabs(ratio[i] - r.ratio) / ratioUnit(r);
    }
    return s;
}

// The linear program of one box: the relaxation's columns for the nutrient
// limits, then per ratio move its relative move s and the product p.
LpProblem boxLp(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<RatioMove>& moves,
                const std::vector<double>& lo, const std::vector<double>& hi, int* firstMove)
{
    Model held = m;
    for (ModelRow& r : held.rows)
        if (r.dividend >= 0)
            r.relaxable = false;
    LpProblem lp = relaxationLp(held, limits, std::vector<double>(m.rows.size(), 0.0)).lp;
    const int first = static_cast<int>(lp.cost.size());
    const int cols = first + 2 * static_cast<int>(moves.size());
    *firstMove = first;
    lp.cost.resize(cols, 0.0);
    for (LpRow& row : lp.rows)
        row.coef.resize(cols, 0.0);
    for (size_t k = 0; k < moves.size(); ++k) {
        const RatioMove& mv = moves[k];
        const int sc = first + 2 * static_cast<int>(k), pc = sc + 1;
        lp.cost[sc] = mv.weight;
        lp.rows[mv.row].coef[pc] = -mv.sign * mv.unit;
        const std::vector<double>& b = m.nutrients[m.rows[mv.row].divisor];
        // p - tCoef (b x) - sCoef s  (sense)  rhs
        auto envelope = [&](double tCoef, double sCoef, RowSense sense, double rhs) {
            LpRow row;
            row.coef.assign(cols, 0.0);
            for (int j = 0; j < m.n; ++j)
                row.coef[j] = -tCoef * b[j];
            row.coef[sc] = -sCoef;
            row.coef[pc] = 1.0;
            row.sense = sense;
            row.rhs = rhs;
            lp.rows.push_back(std::move(row));
        };
        envelope(lo[k], mv.tLo, RowSense::AtLeast, -lo[k] * mv.tLo);
        envelope(hi[k], mv.tLo, RowSense::AtMost, -hi[k] * mv.tLo);
        if (std::isfinite(mv.tHi)) {
            envelope(hi[k], mv.tHi, RowSense::AtLeast, -hi[k] * mv.tHi);
            envelope(lo[k], mv.tHi, RowSense::AtMost, -lo[k] * mv.tHi);
        }
        LpRow bound;
        bound.coef.assign(cols, 0.0);
        bound.coef[sc] = 1.0;
        bound.sense = RowSense::AtMost;
        bound.rhs = hi[k];
        lp.rows.push_back(bound);
        if (lo[k] > 0.0) {
            bound.sense = RowSense::AtLeast;
            bound.rhs = lo[k];
            lp.rows.push_back(std::move(bound));
        }
    }
    return lp;
}

struct RatioSearch {
    std::vector<double> ratio;  // per model row: the ratio rows' moved ratios
    double total = kInf;        // the relaxation with them
    bool settled = true;        // the bounds met (false: the budget ran out)
};

// With the ratios at `ratio`, the smallest relaxation of the rest (one
// linear program); `best` takes it when it is smaller.
void tryRatios(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<double>& ratio,
               RatioSearch& best, int* solves)
{
    const Model fixed = atRatios(m, ratio);
    ++*solves;
    const LpSolution s = diagnosis::solveLp(relaxationLp(fixed, limits, std::vector<double>(m.rows.size(), 0.0)).lp);
    if (s.status != LpStatus::Optimal)
        return;
    const double total = s.objective + ratioPart(m, limits, ratio);
    if (total < best.total) {
        best.total = total;
        best.ratio = ratio;
    }
}

// The ratios of the smallest relaxation, searched from formula `start`.
// Empty `ratio` when the problem has no ratio limit or a divisor with a
// content below 0 (then the level iteration's answer stands).
RatioSearch searchRatios(const Model& m, const std::vector<DiagnosisLimit>& limits, const std::vector<double>& start,
                         int* solves)
{
    RatioSearch best;
    std::vector<RatioMove> moves;
    std::vector<int> heldRows;
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const ModelRow& r = m.rows[i];
        if (!r.relaxable)
            heldRows.push_back(static_cast<int>(i));
        if (r.dividend < 0 || !r.relaxable)
            continue;
        const std::vector<double>& b = m.nutrients[r.divisor];
        if (std::any_of(b.begin(), b.begin() + m.n, [](double v) { return v < 0.0; }))
            return best;
        RatioMove mv;
        mv.row = static_cast<int>(i);
        mv.unit = ratioUnit(r);
        mv.weight = limits[r.limitIndex].weight;
        // The divisor's least and most level under the held rows.
        LpProblem lp = hardLp(m, heldRows);
        for (int j = 0; j < m.n; ++j)
            lp.cost[j] = b[j];
        ++*solves;
        const LpSolution least = diagnosis::solveLp(lp);
        mv.tLo = least.status == LpStatus::Optimal ? std::max(0.0, least.objective) : 0.0;
        for (int j = 0; j < m.n; ++j)
            lp.cost[j] = -b[j];
        ++*solves;
        const LpSolution most = diagnosis::solveLp(lp);
        mv.tHi = most.status == LpStatus::Optimal ? std::max(mv.tLo, -most.objective) * (1.0 + 1e-9) + 1e-12 : kInf;
        if (r.sense != RowSense::AtMost)
            moves.push_back(mv);
        if (r.sense != RowSense::AtLeast) {
            mv.sign = 1.0;
            moves.push_back(mv);
        }
    }
    if (moves.empty())
        return best;
    tryRatios(m, limits, neededMoves(m, limits, start).ratio, best, solves);
    if (!std::isfinite(best.total))
        return best;

    struct Box {
        std::vector<double> lo, hi;
        double bound = 0.0;
        int branch = -1;  // the move to split
        double at = 0.0;  // where
    };
    auto tolerance = [&best] { return 1e-10 + 1e-7 * best.total; };
    // Solves a box; answers whether it is worth keeping.
    auto solveBox = [&](Box& box) {
        int first = 0;
        ++*solves;
        const LpSolution s = diagnosis::solveLp(boxLp(m, limits, moves, box.lo, box.hi, &first));
        if (s.status != LpStatus::Optimal) {
            // A box without a formula holds no better relaxation; one that
            // did not settle leaves the search unproven.
            best.settled = best.settled && s.status == LpStatus::Infeasible;
            return false;
        }
        box.bound = s.objective;
        const std::vector<double> x(s.x.begin(), s.x.begin() + m.n);
        // The rest solved with the ratios where x has them, when x itself
        // needs less than the best so far (that solve needs no more).
        const Needed needed = neededMoves(m, limits, x);
        if (needed.total < best.total)
            tryRatios(m, limits, needed.ratio, best, solves);
        if (box.bound >= best.total - tolerance())
            return false;
        // The move whose product the box holds loosest.
        double worst = 0.0;
        for (size_t k = 0; k < moves.size(); ++k) {
            const double sv = s.x[first + 2 * k], pv = s.x[first + 2 * k + 1];
            const double t = dot(m.nutrients[m.rows[moves[k].row].divisor], x);
            const double gap = t > 1e-12 ? moves[k].weight * std::fabs(pv / t - sv) : 0.0;
            const double width = box.hi[k] - box.lo[k];
            if (gap > worst && width > 1e-12 * (1.0 + box.hi[k])) {
                worst = gap;
                box.branch = static_cast<int>(k);
                box.at = sv > box.lo[k] + 0.05 * width && sv < box.hi[k] - 0.05 * width ? sv
                                                                                        : box.lo[k] + 0.5 * width;
            }
        }
        return box.branch >= 0 && worst > tolerance();
    };
    auto later = [](const Box& a, const Box& b) { return a.bound > b.bound; };
    std::vector<Box> open;
    Box root;
    root.lo.assign(moves.size(), 0.0);
    for (const RatioMove& mv : moves)
        root.hi.push_back(best.total / mv.weight * (1.0 + 1e-9) + 1e-12);
    const int budget = *solves + kSearchBudget;
    if (solveBox(root))
        open.push_back(root);
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        Box box = std::move(open.back());
        open.pop_back();
        if (box.bound >= best.total - tolerance())
            continue;
        if (*solves >= budget) {
            best.settled = false;
            break;
        }
        for (int side = 0; side < 2; ++side) {
            Box child;
            child.lo = box.lo;
            child.hi = box.hi;
            for (size_t k = 0; k < moves.size(); ++k)  // a move above best / weight costs more than the best
                child.hi[k] = std::max(child.lo[k], std::min(child.hi[k], best.total / moves[k].weight * (1.0 + 1e-9) + 1e-12));
            (side == 0 ? child.hi : child.lo)[box.branch] = box.at;
            if (solveBox(child)) {
                open.push_back(std::move(child));
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    return best;
}

}  // namespace

std::optional<double> DiagnosisLimit::changePercent() const
{
    if (limit == 0.0)
        return std::nullopt;
    return change() / std::fabs(limit) * 100.0;
}

std::vector<int> Diagnosis::movedLimits() const
{
    std::vector<int> out;
    for (size_t i = 0; i < limits.size(); ++i)
        if (limits[i].moved)
            out.push_back(static_cast<int>(i));
    return out;
}

QString diagnosisKey(const QString& name, const QString& kind)
{
    return name + QLatin1Char('#') + kind;
}

Diagnosis diagnose(const ActiveProblem& problem, const DiagnosisOptions& options)
{
    const EngineScope engine("diagnose");
    Diagnosis d;
    const QString type = problem.APARAMS.value(PRM_TYPE);
    d.dailyRation = type == QLatin1String("G");
    if (!d.dailyRation && type != QLatin1String("K")) {
        d.refusal = QStringLiteral("Problem tipi \"%1\" ne K ne G...").arg(type);
        return d;
    }
    QuietPort port;
    std::unique_ptr<Optimizer> first = quietSolve(problem, port, d.dailyRation);
    if (first->stopReason == StopReason::NotRun) {
        d.refusal = port.firstText;
        return d;
    }
    if (first->optimumFound) {
        d.outcome = Diagnosis::Outcome::HasOptimum;
        return d;
    }
    Model m;
    buildModel(*first, options, &m, &d.limits);
    const int rowCount = static_cast<int>(m.rows.size());

    // 1. The smallest relaxation. A ratio's divisor level comes from the
    // formula found, until it settles.
    std::vector<double> level(rowCount, 0.0);
    for (int i = 0; i < rowCount; ++i)
        if (m.rows[i].divisor >= 0)
            for (double v : m.nutrients[m.rows[i].divisor])
                level[i] = std::max(level[i], std::fabs(v));
    // A new level changes only the ratio rows' elastic columns, each by the
    // factor new level / old: the next round goes on from the last optimal
    // basis with those columns scaled.
    RelaxLp relax = relaxationLp(m, d.limits, level);
    diagnosis::LpSolver solver;
    LpSolution smallest = solver.solve(relax.lp);
    ++d.lpSolves;
    for (int round = 1; round < 8 && smallest.status == LpStatus::Optimal; ++round) {
        std::vector<double> factor(relax.lp.cost.size(), 1.0);
        bool settled = true, scalable = true;
        for (int i = 0; i < rowCount; ++i) {
            if (m.rows[i].divisor < 0)
                continue;
            const double b = std::fabs(dot(m.nutrients[m.rows[i].divisor], smallest.x));
            if (b > 1e-12 && std::fabs(b - level[i]) > 1e-9 * b) {
                settled = false;
                for (size_t k = 0; k < relax.elastic.size(); ++k)
                    if (relax.elastic[k].row == i)
                        factor[m.n + k] = b / level[i];
                scalable = scalable && level[i] > 0.0 && m.rows[i].ratio != 0.0;
                level[i] = b;
            }
        }
        if (settled)
            break;
        relax = relaxationLp(m, d.limits, level);
        if (scalable)
            smallest = solver.rescaleColumns(factor);
        if (!scalable || smallest.status != LpStatus::Optimal)
            smallest = solver.solve(relax.lp);
        ++d.lpSolves;
    }

    if (smallest.status == LpStatus::Infeasible) {
        // 4. No move of the nutrient and ratio limits helps: the held rows.
        std::vector<int> held;
        for (int i = 0; i < rowCount; ++i)
            if (!m.rows[i].relaxable)
                held.push_back(i);
        const std::vector<int> set = deletionFilter(m, held, &d.lpSolves);
        if (set.empty()) {
            d.outcome = Diagnosis::Outcome::Failed;
            return d;
        }
        for (int i : set)
            d.conflict.push_back(m.rows[i].limitIndex);
        d.outcome = Diagnosis::Outcome::HeldConflict;
        return d;
    }
    if (smallest.status != LpStatus::Optimal) {
        d.outcome = Diagnosis::Outcome::Failed;
        return d;
    }
    d.relaxation = smallest.objective;

    // With ratio limits, the level iteration's answer is a start: the exact
    // search finds the ratios of the smallest relaxation, and the relaxation
    // of the rest is one linear program with the ratios held there.
    std::vector<double> movedRatio;
    const Model* lpModel = &m;
    Model atBest;
    {
        const RatioSearch search =
            searchRatios(m, d.limits, std::vector<double>(smallest.x.begin(), smallest.x.begin() + m.n), &d.lpSolves);
        if (!search.ratio.empty()) {
            Model held = atRatios(m, search.ratio);
            RelaxLp heldRelax = relaxationLp(held, d.limits, level);
            const LpSolution heldSmallest = solver.solve(heldRelax.lp);
            ++d.lpSolves;
            if (heldSmallest.status == LpStatus::Optimal) {
                movedRatio = search.ratio;
                atBest = std::move(held);
                lpModel = &atBest;
                relax = std::move(heldRelax);
                smallest = heldSmallest;
                d.relaxation = smallest.objective + ratioPart(m, d.limits, movedRatio);
            } else {
                // Round-off: the level iteration's answer stands.
                solver.solve(relax.lp);
                ++d.lpSolves;
            }
        }
    }
    const double lpRelaxation = smallest.objective;

    // 2. The cheapest formula among those with that relaxation: from the
    // relaxation's optimal basis over its optima; should round-off have let
    // the relaxation grow, from the start with the relaxation bounded.
    std::vector<double> feedCost(relax.lp.cost.size(), 0.0);
    std::copy(m.cost.begin(), m.cost.end(), feedCost.begin());
    LpSolution least = solver.leastAmongOptima(feedCost);
    ++d.lpSolves;
    if (least.status != LpStatus::Optimal
        || dot(std::vector<double>(relax.lp.cost.begin() + m.n, relax.lp.cost.end()),
               std::vector<double>(least.x.begin() + m.n, least.x.end()))
               > lpRelaxation * (1.0 + 1e-9) + 1e-12)
        least = cheapestCold(*lpModel, relax.lp, lpRelaxation, &d.lpSolves);
    if (least.status != LpStatus::Optimal)
        least = smallest;
    std::vector<double> x(least.x.begin(), least.x.begin() + m.n);

    // The limits moved: those whose elastic column is in use.
    for (size_t k = 0; k < relax.elastic.size(); ++k)
        if (least.x[m.n + k] > kMoved)
            d.limits[m.rows[relax.elastic[k].row].limitIndex].moved = true;
    // A ratio held at a moved value: moved when the formula misses its limit.
    for (size_t i = 0; i < movedRatio.size(); ++i) {
        const ModelRow& r = m.rows[i];
        if (r.dividend < 0 || !r.relaxable)
            continue;
        const std::optional<double> q = reachedOf(m, r, x);
        const double miss = q ? (*q - r.ratio) / ratioUnit(r) : 0.0;
        if ((r.sense == RowSense::AtLeast && miss < -kMoved) || (r.sense == RowSense::AtMost && miss > kMoved)
            || (r.sense == RowSense::Equal && std::fabs(miss) > kMoved))
            d.limits[r.limitIndex].moved = true;
    }

    // 3. The conflicting set: the rows whose dual is not 0 at the smallest
    // relaxation certify together that the limits cannot all be met; the
    // filter keeps of them what is needed. Should round-off leave them
    // feasible, the rows that bind there, and at last all rows, are filtered.
    std::vector<int> certified, tight, movedRows;
    const std::vector<double> x1(smallest.x.begin(), smallest.x.begin() + m.n);
    for (int i = 0; i < rowCount; ++i) {
        const ModelRow& r = m.rows[i];
        const bool moved = d.limits[r.limitIndex].moved;
        if (moved) {
            movedRows.push_back(i);
            continue;
        }
        if (i < static_cast<int>(smallest.rowActive.size()) && smallest.rowActive[i])
            certified.push_back(i);
        if (std::fabs(dot(r.coef, x1) - r.rhs) <= rowTolerance(r) || r.sense == RowSense::Equal)
            tight.push_back(i);
    }
    // The moved limits last: the filter drops what it can from the front, so
    // the set keeps the limits the relaxation had to move where it may.
    certified.insert(certified.end(), movedRows.begin(), movedRows.end());
    tight.insert(tight.end(), movedRows.begin(), movedRows.end());
    std::vector<int> set = deletionFilter(m, certified, &d.lpSolves);
    if (set.empty())
        set = deletionFilter(m, tight, &d.lpSolves);
    if (set.empty()) {
        std::vector<int> all(rowCount);
        for (int i = 0; i < rowCount; ++i)
            all[i] = i;
        set = deletionFilter(m, all, &d.lpSolves);
    }
    std::sort(set.begin(), set.end());
    for (int i : set)
        d.conflict.push_back(m.rows[i].limitIndex);

    // The relaxed problem: a copy of the problem with the moved limits at
    // the values reached, each eased by a hair in the direction of its move
    // so that the cell's text keeps it feasible, solved by the optimiser of
    // its type from the basis of the cheapest formula found.
    std::vector<const ModelRow*> limitRows;
    std::vector<double> exact;
    bool cellsOk = true;
    for (const ModelRow& r : m.rows) {
        if (!d.limits[r.limitIndex].moved)
            continue;
        const std::optional<double> v = reachedOf(m, r, x);
        cellsOk = cellsOk && v;
        limitRows.push_back(&r);
        exact.push_back(v.value_or(0.0));
    }
    auto movedProblem = [&](const std::vector<double>& values, const std::vector<int>& decimals, ActiveProblem* out) {
        *out = problem;
        for (size_t k = 0; k < limitRows.size(); ++k) {
            QString* cell = limitCell(*out, *first, d.limits[limitRows[k]->limitIndex]);
            if (!cell)
                return false;
            *cell = QString::number(values[k], 'f', decimals[k]);
        }
        return true;
    };
    // A hair of 1e-9 first; where the optimiser's own arithmetic puts the
    // edge a little further in (large contents under a moved ratio), wider
    // ones, which only the relaxed formula sees: the limits the report shows
    // are found from the values reached below.
    for (const double share : {1e-9, 1e-7, 1e-5}) {
        if (!cellsOk || d.relaxed)
            break;
        std::vector<double> eased = exact;
        for (size_t k = 0; k < limitRows.size(); ++k) {
            const QString& kind = d.limits[limitRows[k]->limitIndex].kind;
            const double hair = share * std::max(1.0, std::fabs(eased[k]));
            eased[k] += kind == kKindLower ? -hair : kind == kKindUpper ? hair : 0.0;
        }
        ActiveProblem relaxedProblem;
        if (movedProblem(eased, std::vector<int>(limitRows.size(), 10), &relaxedProblem)) {
            QuietPort relaxedPort;
            ReportText text;
            // The heading (which the report leaves out) names the
            // diagnosed problem's file.
            const QString base = problem.OPROBSERVER ? SFILEBASE(problem.OPROBSERVER->path()) : QString();
            std::shared_ptr<Optimizer> o = quietSolve(relaxedProblem, relaxedPort, d.dailyRation,
                                                      [&text, &relaxedProblem, &base](Optimizer& s) {
                s.CAMOUNT = relaxedProblem.APARAMS.value(PRM_AMOUNT);
                s.CCURRENCY = relaxedProblem.APARAMS.value(PRM_CURRENCY);
                s.CWEIGHTUNIT = relaxedProblem.APARAMS.value(PRM_WEIGHT);
                if (s.optimumFound)
                    text = solutionReportText(s, base, QString());
                return true;
            }, x);
            d.relaxedText = text;
            if (o->optimumFound) {
                d.relaxed = o;
                x = o->feedAmounts();
            }
        }
    }
    // The moved limits as the report shows them: rounded away from the limit
    // at the report's 4 decimals (a lower limit down, an upper one up), so
    // that typed back they give the problem an optimum, which a solve of
    // them as typed confirms. No rounding loosens a fixed limit: the first
    // of 4 decimals rounded away, 4 rounded back, 5, 5 back, ... as many as
    // its cell holds that gives an optimum.
    if (d.relaxed) {
        std::vector<double> shown(limitRows.size());
        std::vector<int> decimals(limitRows.size());
        std::vector<size_t> fixedRows;
        bool inside = false;  // a value kept on the grid lies a hair inside the one reached
        for (size_t k = 0; k < limitRows.size(); ++k) {
            const DiagnosisLimit& lim = d.limits[limitRows[k]->limitIndex];
            decimals[k] = cellDecimals(exact[k], 4);
            shown[k] = roundedLimit(exact[k], lim.limit, lim.kind, decimals[k], false, true);
            if (lim.kind == kKindFixed)
                fixedRows.push_back(k);
            else
                inside = inside || shown[k] != roundedLimit(exact[k], lim.limit, lim.kind, decimals[k], false, false);
        }
        auto typedSolves = [&] {
            ActiveProblem typed;
            if (!movedProblem(shown, decimals, &typed))
                return false;
            QuietPort typedPort;
            return quietSolve(typed, typedPort, d.dailyRation, {}, x)->optimumFound;
        };
        // Lower and upper limits moved away from the values the formula
        // reaches hold it still: only a fixed limit or one kept a hair inside
        // needs the solve.
        bool solved = fixedRows.empty() && !inside ? true : typedSolves();
        if (!solved) {  // a value kept on the grid was a hair inside: strictly away from the limit
            for (size_t k = 0; k < limitRows.size(); ++k) {
                const DiagnosisLimit& lim = d.limits[limitRows[k]->limitIndex];
                if (lim.kind != kKindFixed)
                    shown[k] = roundedLimit(exact[k], lim.limit, lim.kind, decimals[k], false, false);
            }
            solved = typedSolves();
        }
        for (int j = 0; !solved && 4 + (j + 1) / 2 <= 10; ++j) {
            for (size_t k : fixedRows) {
                const DiagnosisLimit& lim = d.limits[limitRows[k]->limitIndex];
                decimals[k] = cellDecimals(exact[k], 4 + (j + 1) / 2);
                shown[k] = roundedLimit(exact[k], lim.limit, lim.kind, decimals[k], j % 2 == 0, true);
            }
            solved = typedSolves();
        }
        if (!solved)  // none did: the values reached, with as many decimals as the cells hold
            for (size_t k : fixedRows) {
                decimals[k] = cellDecimals(exact[k], 10);
                shown[k] = exact[k];
            }
        for (size_t k = 0; k < limitRows.size(); ++k) {
            DiagnosisLimit& lim = d.limits[limitRows[k]->limitIndex];
            lim.shown = QString::number(shown[k], 'f', decimals[k]).toDouble();
            lim.decimals = decimals[k];
        }
    }
    if (!d.relaxed) {
        d.outcome = Diagnosis::Outcome::Failed;
        return d;
    }
    d.amounts = x;
    d.cost = dot(m.cost, x);
    for (const ModelRow& r : m.rows) {
        DiagnosisLimit& lim = d.limits[r.limitIndex];
        lim.reached = reachedOf(m, r, x).value_or(lim.limit);
        if (!lim.moved)
            lim.shown = lim.reached;
    }
    d.outcome = Diagnosis::Outcome::Relaxed;
    return d;
}

std::vector<DiagnosisLimit> relaxableLimits(const ActiveProblem& problem, const DiagnosisOptions& options,
                                            QString* refusal)
{
    const QString type = problem.APARAMS.value(PRM_TYPE);
    const bool daily = type == QLatin1String("G");
    if (!daily && type != QLatin1String("K")) {
        if (refusal)
            *refusal = QStringLiteral("Problem tipi \"%1\" ne K ne G...").arg(type);
        return {};
    }
    QuietPort port;
    const std::unique_ptr<Optimizer> o = quietSolve(problem, port, daily);
    if (o->stopReason == StopReason::NotRun) {
        if (refusal)
            *refusal = port.firstText;
        return {};
    }
    Model m;
    std::vector<DiagnosisLimit> all;
    buildModel(*o, options, &m, &all);
    std::vector<DiagnosisLimit> out;
    for (const DiagnosisLimit& l : all)
        if (!l.held())
            out.push_back(l);
    return out;
}

QString addDiagnosisWeight(DiagnosisOptions& options, const QString& given)
{
    const int eq = given.lastIndexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringLiteral("\"%1\": beklenen biçim SINIRLIK=AĞIRLIK ya da SINIRLIK#Tür=AĞIRLIK.").arg(given);
    const QString name = given.left(eq).trimmed();
    QString w = given.mid(eq + 1).trimmed();
    w.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = w.toDouble(&ok);
    if (name.isEmpty() || !ok || !std::isfinite(v) || v <= 0.0)
        return QStringLiteral("\"%1\": ağırlık 0'dan büyük bir sayı olmalı.").arg(given);
    if (const int hash = name.lastIndexOf(QLatin1Char('#')); hash > 0) {
        QString kind = name.mid(hash + 1);
        if (kind == QLatin1String("Ust"))
            kind = kKindUpper;
        if (kind != kKindFixed && kind != kKindLower && kind != kKindUpper)
            return QStringLiteral("\"%1\": tür Sabit, Alt ya da Üst olmalı.").arg(given);
        options.weights.insert(diagnosisKey(name.left(hash).trimmed(), kind), v);
        return {};
    }
    options.weights.insert(name, v);
    return {};
}

QByteArray relaxationCsv(const Diagnosis& d, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Sınırlık"), QStringLiteral("Tür"), QStringLiteral("Sınır"), QStringLiteral("Ulaşılan"),
                QStringLiteral("Değişim (%)")});
    for (int i : d.movedLimits()) {
        const DiagnosisLimit& l = d.limits[i];
        // The moved limit as the report shows it: typed back, it solves.
        csv.addRow({l.name, l.kind, csv.number(l.limit), csv.number(l.shown), csv.number(l.changePercent())});
    }
    return csv.bytes();
}

namespace {

QString limitLine(const DiagnosisLimit& l)
{
    return b(7) + L(l.name, 20) + b(1) + C(l.kind, 8) + b(1) + numberField(l.limit, 11, 4);
}

}  // namespace

ReportText diagnosisReport(const Diagnosis& d, const QString& shownFile, const QDateTime& when)
{
    ReportText t;
    addSolveHeading(t, when, PROBFILEBASE(), shownFile);
    t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulunamadı."));
    t.add(b(7) + QStringLiteral("Sınırlıkların en az gevşetilmesi aranmıştır."));
    t.blank();
    if (d.outcome == Diagnosis::Outcome::HeldConflict) {
        t.add(b(5) + QStringLiteral("§ SABİT TUTULAN SATIRLAR ÇELİŞİYOR:"));
        t.add(b(7) + QStringLiteral("Besin maddesi ve oran sınırlıkları gevşetilse de çözüm yoktur."));
        t.add(b(7) + QStringLiteral("Aşağıdaki satırlar birlikte sağlanamaz; biri kaldırılırsa diğerleri sağlanır:"));
        t.blank();
        t.add(b(7) + L(QStringLiteral("Sınırlık Adı"), 20) + b(1) + C(QStringLiteral("Türü"), 8) + b(1)
              + R(QStringLiteral("İstenen"), 11));
        t.add(b(7) + rule(41));
        for (int i : d.conflict)
            t.add(limitLine(d.limits[i]));
        t.blank();
        t.add(C(QStringLiteral("<>"), kLineWidth));
        return t;
    }

    t.add(b(5) + QStringLiteral("§ GEVŞETİLEN SINIRLIKLAR:"));
    t.add(b(7) + L(QStringLiteral("Sınırlık Adı"), 20) + b(1) + C(QStringLiteral("Türü"), 8) + b(1)
          + R(QStringLiteral("İstenen"), 11) + b(1) + R(QStringLiteral("Ulaşılan"), 11) + b(1)
          + R(QStringLiteral("Değişim"), 11) + b(1) + R(QStringLiteral("Değişim %"), 10));
    t.add(b(7) + rule(76));
    for (int i : d.movedLimits()) {
        const DiagnosisLimit& l = d.limits[i];
        const std::optional<double> pct = l.changePercent();
        t.add(limitLine(l) + b(1) + numberField(l.shown, 11, l.decimals) + b(1) + numberField(l.change(), 11, 4) + b(1)
              + (pct ? numberField(*pct, 10, 2) : R(QStringLiteral("-"), 10)));
    }
    t.add(b(7) + QStringLiteral("Göreli gevşetme toplamı: ") + AllTrim(numberField(d.relaxation, 14, 6)));
    t.blank();
    t.add(b(5) + QStringLiteral("§ ÇELİŞEN SINIRLIKLAR:"));
    t.add(b(7) + QStringLiteral("Bu sınırlıklar birlikte sağlanamaz; herhangi biri kaldırılırsa diğerleri sağlanır:"));
    t.add(b(7) + L(QStringLiteral("Sınırlık Adı"), 20) + b(1) + C(QStringLiteral("Türü"), 8) + b(1)
          + R(QStringLiteral("İstenen"), 11) + b(2) + QStringLiteral("Satır"));
    t.add(b(7) + rule(76));
    for (int i : d.conflict) {
        const DiagnosisLimit& l = d.limits[i];
        QString what;
        if (l.group == DiagnosisLimit::Group::Weight)
            what = QStringLiteral("Karışım toplamı (sabit tutulur)");
        else if (l.group == DiagnosisLimit::Group::FeedLimit)
            what = QStringLiteral("Yem maddesi sınırı (sabit tutulur)");
        else if (l.group == DiagnosisLimit::Group::Ratio)
            what = QStringLiteral("Oran sınırı");
        else
            what = QStringLiteral("Besin maddesi sınırı");
        if (l.moved)
            what += QStringLiteral(", gevşetildi");
        t.add(limitLine(l) + b(2) + what);
    }
    t.blank();
    t.add(b(5) + QStringLiteral("§ GEVŞETİLMİŞ PROBLEMİN FORMÜLÜ:"));
    t.add(b(7) + QStringLiteral("Gevşetilen sınırlıklar ulaşılan değerlere çekilerek en ucuz formül:"));
    t.blank();
    // The solution report of the relaxed problem, without its heading.
    const QStringList& lines = d.relaxedText.lines();
    for (int i = 7; i < lines.size(); ++i)
        t.add(lines.at(i));
    return t;
}

QString diagnosisReportFile()
{
    return reportFileBeside(QStringLiteral("_GEVSETME.TXT"));
}

QString writeDiagnosisReport(UserPort& port, const Diagnosis& d, const QDateTime& when)
{
    return writeReportBeside(port, QStringLiteral("_GEVSETME.TXT"),
                             [&](const QString& file) { return diagnosisReport(d, file, when).bytes(); });
}

QString GEVSETMERAPORU(UserPort& port, const DiagnosisOptions& options, const QDateTime& when)
{
    if (!G().isOpen())
        return {};
    AALERT(port);
    const Diagnosis d = diagnose(G(), options);
    port.waitClose();
    switch (d.outcome) {
    case Diagnosis::Outcome::NotRun:
        ERRBEEP(port);
        ERRMESS(port, d.refusal.isEmpty() ? QStringLiteral("Problem çözülemedi...") : d.refusal);
        return {};
    case Diagnosis::Outcome::HasOptimum:
        UYARI(port, diagnosis_text::kHasOptimum);
        return {};
    case Diagnosis::Outcome::Failed:
        ERRBEEP(port);
        ERRMESS(port, diagnosis_text::kFailed);
        return {};
    case Diagnosis::Outcome::Relaxed:
    case Diagnosis::Outcome::HeldConflict:
        break;
    }
    return writeDiagnosisReport(port, d, when.isValid() ? when : QDateTime::currentDateTime());
}

bool lacksOptimum(const ActiveProblem& problem)
{
    const bool daily = problem.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    if (!daily && problem.APARAMS.value(PRM_TYPE) != QLatin1String("K"))
        return false;
    QuietPort port;
    const std::unique_ptr<Optimizer> o = quietSolve(problem, port, daily);
    return o->stopReason != StopReason::NotRun && !o->optimumFound;
}

}  // namespace zeva
