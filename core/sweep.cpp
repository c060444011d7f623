#include "core/sweep.h"

#include "core/csvfile.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace zeva {

namespace {

using namespace report;

// An amount above this is in the mix.
constexpr double kInMix = 1e-7;

Table& tableOf(ActiveProblem& p, SweepTarget::Source t)
{
    switch (t) {
    case SweepTarget::Source::Feeds:
        return p.AYMTABLE;
    case SweepTarget::Source::Nutrients:
        return p.ABMTABLE;
    case SweepTarget::Source::Ratios:
        break;
    }
    return p.ABMOTABLE;
}

const Table& tableOf(const ActiveProblem& p, SweepTarget::Source t)
{
    return tableOf(const_cast<ActiveProblem&>(p), t);
}

bool hasNumber(const Row& r, int cell)
{
    return cell < r.size() && !AllTrim(r.at(cell)).isEmpty();
}

// The limit cells of a table: fixed, lower, upper.
int fixCell(SweepTarget::Source t)
{
    return t == SweepTarget::Source::Feeds ? int(YMFIX) : t == SweepTarget::Source::Nutrients ? int(BMFIX) : int(BMOFIX);
}

QString kindOfCell(int offset)
{
    return offset == 0 ? kKindFixed : offset == 1 ? kKindLower : kKindUpper;
}

// The limits in force of a table row, as targets.
void addLimitTargets(QList<SweepTarget>& out, SweepTarget::Source t, int row, const Row& r, const QString& name)
{
    const int f = fixCell(t);
    SweepTarget base;
    base.kind = SweepTarget::Kind::Limit;
    base.table = t;
    base.tableRow = row;
    base.name = name;
    if (hasNumber(r, f)) {
        base.cell = f;
        base.limitKind = kKindFixed;
        out << base;
        return;
    }
    for (int o : {1, 2})
        if (hasNumber(r, f + o)) {
            SweepTarget s = base;
            s.cell = f + o;
            s.limitKind = kindOfCell(o);
            out << s;
        }
}

QString ratioName(const Row& r)
{
    return AllTrim(r.value(BMONAME1)) + QLatin1Char('/') + AllTrim(r.value(BMONAME2));
}

// The target cell of the sweep's own copy of the problem, which takes each
// value solved.
class SweptCell {
public:
    SweptCell(ActiveProblem& p, const SweepTarget& t) : cell_(nullptr)
    {
        Row& r = tableOf(p, t.table)[t.tableRow];
        while (r.size() <= t.cell)
            r << blankCell();
        cell_ = &r[t.cell];
    }
    void set(double v) { *cell_ = QString::number(v, 'f', 6); }
    // A value between the steps, to the last digit a double holds.
    void setExact(double v) { *cell_ = QString::number(v, 'f', 12); }

private:
    QString* cell_;
};

// Where a solved optimiser keeps the target: a feed column for a price, a
// tableau row for a nutrient or feed limit; -1 when it has none a warm
// re-solve can change.
int warmHandle(const Optimizer& o, const SweepTarget& t)
{
    if (t.kind == SweepTarget::Kind::Price) {
        for (int c = 0; c < o.NFEEDCOLS; ++c)
            if (o.feedTableRow(c) == t.tableRow)
                return c;
        return -1;
    }
    const int ratioRows = static_cast<int>(o.ARATIOPAIRS.size());
    int tableauRow = 0;
    for (int c = 0; c < o.AROWTYPES.size(); ++c) {
        const QString& k = o.AROWTYPES.at(c);
        if (k == kKindNone)
            continue;
        bool match = false;
        if (k == t.limitKind) {
            if (t.table == SweepTarget::Source::Nutrients && c < o.NBMROWS)
                match = o.nutrientTableRow(c) == t.tableRow;
            else if (t.table == SweepTarget::Source::Ratios && c >= o.NBMROWS && c < o.NBMROWS + ratioRows)
                match = o.ratioTableRow(c - o.NBMROWS) == t.tableRow;
            else if (t.table == SweepTarget::Source::Feeds && c >= o.NBMROWS + ratioRows) {
                const int f = c - o.NBMROWS - ratioRows;
                match = f < static_cast<int>(o.feedLimitColumns.size())
                    && o.feedTableRow(o.feedLimitColumns[f]) == t.tableRow;
            }
        }
        if (match)
            return tableauRow;
        ++tableauRow;
    }
    return -1;
}

std::unique_ptr<Optimizer> coldSolve(QuietPort& port, bool daily, const ActiveProblem& problem)
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, problem, options);
    return std::make_unique<KY_OPTIMIZER>(port, problem, options);
}

constexpr double kSweepInf = std::numeric_limits<double>::infinity();

// One solve of the sweep at one value: a step, or a value between two steps.
struct Node {
    double value = 0.0;
    bool step = false;  // a step of the sweep, not a solve between steps
    bool solved = false;
    bool optimum = false;
    std::vector<int> basis;     // the basic columns, sorted
    std::vector<double> byRow;  // amount per feed-table row
    double cost = 0.0;
    // The values of the target over which the basis stays optimal, as the
    // ranges of the solve give them; `ranged` FALSE when they could not be
    // had (the value solved then lies outside them).
    bool ranged = false;
    double low = -kSweepInf, high = kSweepInf;
    // The ranges were had but leave the value solved out: the solve stopped
    // at a basis that holds the limits there only within the optimiser's
    // tolerance.
    bool outside = false;
    // An optimum whose basis holds at the value solved, as far as its ranges
    // tell: a point the curves may run through.
    bool onCurve() const { return optimum && !outside; }
};

Node describe(const Optimizer& o, double value, const SweepTarget& t, int handle, std::vector<char>& hasColumn,
              RangeTracker* ranger)
{
    Node n;
    n.value = value;
    n.solved = o.stopReason != StopReason::NotRun;
    n.optimum = n.solved && o.optimumFound;
    const int feedRows = static_cast<int>(hasColumn.size());
    n.byRow.assign(feedRows, 0.0);
    if (n.solved) {
        const std::vector<double>& c = o.simplexCost();
        const std::vector<double> x = o.feedAmounts();
        for (int col = 0; col < o.NFEEDCOLS; ++col) {
            const int row = o.feedTableRow(col);
            if (row < 0 || row >= feedRows)
                continue;
            hasColumn[row] = 1;
            if (n.optimum) {
                n.byRow[row] = x[col];
                n.cost += c[col] * x[col];
            }
        }
    }
    if (!n.optimum)
        return n;
    n.basis = o.ABASIS;
    std::sort(n.basis.begin(), n.basis.end());
    if (!ranger || handle < 0)
        return n;
    // Only the swept item's range: its price's ratio test against the
    // reduced costs, or its row's range through the basic values.
    if (t.kind == SweepTarget::Kind::Price) {
        const std::optional<FeedRange> f = ranger->price(o, handle);
        if (!f)
            return n;
        n.low = f->lowPrice.value_or(-kSweepInf);
        n.high = f->inMix ? f->highPrice.value_or(kSweepInf) : kSweepInf;
    } else {
        const std::optional<LimitRange> l = ranger->limit(o, handle);
        if (!l || l->kind != t.limitKind)
            return n;
        n.low = l->lowLimit.value_or(-kSweepInf);
        n.high = l->highLimit.value_or(kSweepInf);
    }
    const double tol = 1e-7 * std::max(1.0, std::fabs(value));
    n.ranged = n.low <= value + tol && value - tol <= n.high;
    n.outside = !n.ranged;
    return n;
}

// A point of a curve while the feed columns are not yet laid out.
struct RawPoint {
    double value = 0.0;
    double cost = 0.0;
    std::vector<double> byRow;
};

struct RawCurves {
    std::vector<std::vector<RawPoint>> runs;
    std::vector<SweepChange> changes;
};

// How the sweep's values run: the signs, scales and tolerances of the exact
// changes.
struct SweepAxis {
    SweepAxis(double from, double to)
        : d(to >= from ? 1.0 : -1.0),
          span(std::fabs(to - from)),
          scale(std::max({1.0, std::fabs(from), std::fabs(to)})),
          touch(1e-8 * scale),
          eps(1e-6 * std::max(1.0, span))
    {
    }
    double d, span, scale;
    double touch;  // ranges this near meet
    double eps;    // a step past a range's end
    double startOf(const Node& n) const { return d > 0 ? n.low : n.high; }
    double endOf(const Node& n) const { return d > 0 ? n.high : n.low; }
    // How far b lies after a in sweep order.
    double ahead(double a, double b) const { return d * (b - a); }
};

// Solves between the steps: from node `i` on, where two neighbours' ranges
// leave a gap, the gap is solved into until the ranges meet; each solve's
// basis covers an interval of its own, so every basis the values pass
// through is met. The solves are inserted into `nodes` in sweep order;
// `budget` counts the solves still allowed. The sweep calls it as each step
// is solved, so that `probe` may go on from the step's own basis.
void fillGaps(std::vector<Node>& nodes, size_t i, const SweepAxis& ax, const std::function<Node(double)>& probe,
              int& budget)
{
    while (i + 1 < nodes.size() && budget > 0) {
        const Node& x = nodes[i];
        const Node& y = nodes[i + 1];
        double a = 0.0, b = 0.0;
        bool need = false;
        bool fromX = true;  // the probe goes just past X's range (else just before Y's)
        if (x.onCurve() && y.onCurve()) {
            if (x.basis != y.basis && x.ranged && y.ranged) {
                a = ax.endOf(x);
                b = ax.startOf(y);
                need = ax.ahead(a, b) > ax.touch && ax.ahead(a, y.value) > 0 && ax.ahead(x.value, b) > 0;
            }
        } else if (x.onCurve() && x.ranged) {
            a = ax.endOf(x);
            b = y.value;
            need = ax.ahead(a, b) > 2 * ax.eps;
        } else if (y.onCurve() && y.ranged) {
            a = x.value;
            b = ax.startOf(y);
            need = ax.ahead(a, b) > 2 * ax.eps;
            fromX = false;
        }
        if (!need) {
            ++i;
            continue;
        }
        // A solve between the steps that met the basis of its neighbour
        // again makes no way by a step past the range: the gap is halved
        // instead.
        const bool stalled =
            fromX ? (!x.step && i > 0 && nodes[i - 1].onCurve() && x.basis == nodes[i - 1].basis)
                  : (!y.step && i + 2 < nodes.size() && nodes[i + 2].onCurve() && y.basis == nodes[i + 2].basis);
        double w = fromX ? a + ax.d * ax.eps : b - ax.d * ax.eps;
        if (stalled || !(ax.ahead(a, w) > 0 && ax.ahead(w, b) > 0))
            w = (a + b) / 2.0;
        Node m = probe(w);
        --budget;
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(m));
    }
}

// The exact changes of formula and the curves between the steps. `nodes`
// are the solves, steps and those between them (fillGaps), in sweep order;
// `probe` solves at any value.
RawCurves exactCurves(const std::vector<Node>& nodes, const SweepTarget& target, const SweepAxis& ax,
                      const std::function<Node(double)>& probe)
{
    RawCurves out;
    if (nodes.empty())
        return out;
    const double scale = ax.scale;
    const double touch = ax.touch;
    auto startOf = [&](const Node& n) { return ax.startOf(n); };
    auto endOf = [&](const Node& n) { return ax.endOf(n); };
    auto ahead = [&](double a, double b) { return ax.ahead(a, b); };
    auto clampTo = [&](double v, double a, double b) {  // into [a, b] in sweep order
        if (ahead(a, v) < 0)
            return a;
        if (ahead(v, b) < 0)
            return b;
        return v;
    };

    // ---- Pieces: runs of nodes with one basis, runs of pieces with an optimum
    const bool linear = target.kind == SweepTarget::Kind::Price || target.table != SweepTarget::Source::Ratios;
    const bool price = target.kind == SweepTarget::Kind::Price;
    struct Piece {
        size_t first = 0, last = 0;  // nodes
        double start = 0.0, end = 0.0;
        bool exactStart = false;
    };
    size_t k = 0;
    while (k < nodes.size()) {
        if (!nodes[k].onCurve()) {
            ++k;
            continue;
        }
        size_t runEnd = k;
        while (runEnd + 1 < nodes.size() && nodes[runEnd + 1].onCurve())
            ++runEnd;
        std::vector<Piece> pieces;
        for (size_t j = k; j <= runEnd; ++j) {
            if (!pieces.empty() && nodes[pieces.back().last].basis == nodes[j].basis)
                pieces.back().last = j;
            else
                pieces.push_back({j, j});
        }
        // Where each piece starts and ends.
        const Node& firstNode = nodes[k];
        pieces.front().start = firstNode.value;
        if (k > 0 && firstNode.ranged && ahead(nodes[k - 1].value, startOf(firstNode)) > 0)
            pieces.front().start = clampTo(startOf(firstNode), nodes[k - 1].value, firstNode.value);
        const Node& lastNode = nodes[runEnd];
        pieces.back().end = lastNode.value;
        if (runEnd + 1 < nodes.size() && lastNode.ranged && ahead(endOf(lastNode), nodes[runEnd + 1].value) > 0)
            pieces.back().end = clampTo(endOf(lastNode), lastNode.value, nodes[runEnd + 1].value);
        for (size_t p = 0; p + 1 < pieces.size(); ++p) {
            const Node& x = nodes[pieces[p].last];
            const Node& y = nodes[pieces[p + 1].first];
            double at = y.value;
            bool exact = false;
            if (x.ranged) {
                at = clampTo(endOf(x), x.value, y.value);
                exact = y.ranged && std::fabs(ahead(endOf(x), startOf(y))) <= touch;
            }
            pieces[p].end = at;
            pieces[p + 1].start = at;
            pieces[p + 1].exactStart = exact;
        }

        // The points of each piece.
        auto nodeAt = [&](const Piece& pc, double v) -> const Node* {
            for (size_t j = pc.first; j <= pc.last; ++j)
                if (std::fabs(nodes[j].value - v) <= 1e-12 * scale)
                    return &nodes[j];
            return nullptr;
        };
        auto pointAt = [&](const Piece& pc, double v) {
            RawPoint pt;
            pt.value = v;
            const Node& rep = nodes[pc.first];
            if (const Node* n = nodeAt(pc, v)) {
                pt.cost = n->cost;
                pt.byRow = price ? rep.byRow : n->byRow;
                return pt;
            }
            // Two solves of the piece give the line it runs on.
            const Node* n2 = nullptr;
            for (size_t j = pc.first + 1; j <= pc.last && !n2; ++j)
                if (std::fabs(nodes[j].value - rep.value) > 1e-9 * scale)
                    n2 = &nodes[j];
            if (linear && n2) {
                const double f = (v - rep.value) / (n2->value - rep.value);
                pt.cost = rep.cost + f * (n2->cost - rep.cost);
                pt.byRow = rep.byRow;
                if (!price)
                    for (size_t r = 0; r < pt.byRow.size(); ++r)
                        pt.byRow[r] += f * (n2->byRow[r] - rep.byRow[r]);
                return pt;
            }
            const Node m = probe(v);
            const Node& use = m.onCurve() ? m : rep;
            pt.cost = use.cost;
            pt.byRow = price ? rep.byRow : use.byRow;
            return pt;
        };
        std::vector<RawPoint> run;
        std::vector<char> formulaBefore;  // of the piece before, empty for none
        for (size_t p = 0; p < pieces.size(); ++p) {
            const Piece& pc = pieces[p];
            // A piece of no length (a basis optimal at one value only) adds
            // no points; the change, if any, is counted across it.
            if (pieces.size() > 1 && std::fabs(pc.end - pc.start) <= touch)
                continue;
            RawPoint s = pointAt(pc, pc.start);
            RawPoint e = pointAt(pc, pc.end);
            // The feeds in the mix inside the piece: over a limit an amount
            // runs straight, so one above 0 at either end or at a solve in
            // between is above 0 all through the inside.
            std::vector<char> formula(s.byRow.size(), 0);
            for (size_t r = 0; r < formula.size(); ++r) {
                formula[r] = s.byRow[r] > kInMix || e.byRow[r] > kInMix;
                for (size_t j = pc.first; j <= pc.last; ++j)
                    formula[r] = formula[r] || nodes[j].byRow[r] > kInMix;
            }
            if (!formulaBefore.empty() && formulaBefore != formula)
                out.changes.push_back({pc.start, s.cost, pc.exactStart});
            formulaBefore = std::move(formula);
            run.push_back(std::move(s));
            if (!price)
                for (size_t j = pc.first; j <= pc.last; ++j)
                    if (ahead(pc.start, nodes[j].value) > touch && ahead(nodes[j].value, pc.end) > touch)
                        run.push_back({nodes[j].value, nodes[j].cost, nodes[j].byRow});
            run.push_back(std::move(e));
        }
        out.runs.push_back(std::move(run));
        k = runEnd + 1;
    }
    return out;
}

void layOut(const SweepResult& r, const std::vector<double>& byRow, std::vector<double>* amounts,
            std::vector<double>* shares)
{
    const size_t n = r.feedTableRows.size();
    amounts->assign(n, 0.0);
    shares->assign(n, 0.0);
    double total = 0.0;
    for (size_t f = 0; f < n; ++f) {
        (*amounts)[f] = byRow[r.feedTableRows[f]];
        total += (*amounts)[f];
    }
    for (size_t f = 0; f < n; ++f)
        (*shares)[f] = total > 0.0 ? (*amounts)[f] / total * 100.0 : 0.0;
}

QString numberText(double v, int d)
{
    return QString::number(MROUND(v, d), 'f', d);
}

}  // namespace

// ---------------------------------------------------------------------------
// Targets

QString SweepTarget::description() const
{
    if (kind == Kind::Price)
        return name + QStringLiteral(" fiyatı");
    if (table == Source::Feeds)
        return name
            + (limitKind == kKindFixed ? QStringLiteral(" sabit miktarı")
               : limitKind == kKindLower ? QStringLiteral(" alt sınırı")
                                         : QStringLiteral(" üst sınırı"));
    return name
        + (limitKind == kKindFixed ? QStringLiteral(" sabit değeri")
           : limitKind == kKindLower ? QStringLiteral(" alt sınırı")
                                     : QStringLiteral(" üst sınırı"));
}

QString SweepTarget::unit(const ActiveProblem& p) const
{
    const QString currency = AllTrim(p.APARAMS.value(PRM_CURRENCY));
    const QString weight = AllTrim(p.APARAMS.value(PRM_WEIGHT));
    const bool daily = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    switch (table) {
    case Source::Feeds:
        if (kind == Kind::Price)
            return currency.isEmpty() || weight.isEmpty() ? QString() : currency + QLatin1Char('/') + weight;
        return weight.isEmpty() ? QString() : daily ? weight + QStringLiteral("/HB") : weight;
    case Source::Nutrients:
        return tableRow >= 0 && tableRow < p.ABMTABLE.size() ? AllTrim(p.ABMTABLE.at(tableRow).value(BMUNIT))
                                                             : QString();
    case Source::Ratios:
        break;
    }
    return {};
}

std::optional<double> SweepTarget::currentValue(const ActiveProblem& p) const
{
    const Table& t = tableOf(p, table);
    if (tableRow < 0 || tableRow >= t.size())
        return std::nullopt;
    const Row& r = t.at(tableRow);
    if (!hasNumber(r, cell))
        return std::nullopt;
    return Val(r.at(cell));
}

QList<SweepTarget> sweepTargets(const ActiveProblem& p)
{
    QList<SweepTarget> out;
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        const QString name = AllTrim(p.AYMTABLE.at(i).value(YMNAME));
        if (name.isEmpty())
            continue;
        SweepTarget t;
        t.kind = SweepTarget::Kind::Price;
        t.table = SweepTarget::Source::Feeds;
        t.tableRow = i;
        t.cell = YMPRICE;
        t.name = name;
        out << t;
    }
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        const QString name = AllTrim(p.ABMTABLE.at(i).value(BMNAME));
        if (!name.isEmpty())
            addLimitTargets(out, SweepTarget::Source::Nutrients, i, p.ABMTABLE.at(i), name);
    }
    for (int i = 0; i < p.ABMOTABLE.size(); ++i) {
        const Row& r = p.ABMOTABLE.at(i);
        if (!AllTrim(r.value(BMONAME1)).isEmpty() && !AllTrim(r.value(BMONAME2)).isEmpty())
            addLimitTargets(out, SweepTarget::Source::Ratios, i, r, ratioName(r));
    }
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        const QString name = AllTrim(p.AYMTABLE.at(i).value(YMNAME));
        if (!name.isEmpty())
            addLimitTargets(out, SweepTarget::Source::Feeds, i, p.AYMTABLE.at(i), name);
    }
    return out;
}

std::optional<SweepTarget> findSweepTarget(SweepTarget::Kind kind, const QString& given, QString* error,
                                           const ActiveProblem& p)
{
    QString name = given;
    QString wanted;
    if (kind == SweepTarget::Kind::Limit) {
        const int hash = static_cast<int>(name.lastIndexOf(QLatin1Char('#')));
        if (hash >= 0) {
            const QString k = name.mid(hash + 1).toLower();
            name = name.left(hash);
            if (k == QStringLiteral("sabit"))
                wanted = kKindFixed;
            else if (k == QStringLiteral("alt"))
                wanted = kKindLower;
            else if (k == QStringLiteral("üst") || k == QStringLiteral("ust"))
                wanted = kKindUpper;
            else {
                if (error)
                    *error = QStringLiteral("Sınır türü \"%1\" tanınmadı (Sabit, Alt ya da Üst olmalı).")
                                 .arg(given.mid(hash + 1));
                return std::nullopt;
            }
        }
    }
    name = AllTrim(name);
    bool named = false;
    for (const SweepTarget& t : sweepTargets(p)) {
        if (t.kind != kind || t.name != name)
            continue;
        named = true;
        if (kind == SweepTarget::Kind::Price || wanted.isEmpty() || t.limitKind == wanted)
            return t;
    }
    if (error) {
        if (kind == SweepTarget::Kind::Price)
            *error = QStringLiteral("\"%1\" adlı yem maddesi problemde yok.").arg(name);
        else if (named)
            *error = QStringLiteral("\"%1\" satırının %2 sınırı yok.").arg(name, wanted);
        else
            *error = QStringLiteral("\"%1\" adlı, sınırı verilmiş bir satır problemde yok.").arg(name);
    }
    return std::nullopt;
}

QString checkSweepRange(double from, double to, int steps)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return QStringLiteral("Başlangıç ve bitiş değerleri sayı olmalı.");
    if (from < 0.0 || to < 0.0)
        return QStringLiteral("Başlangıç ve bitiş değerleri sıfırdan küçük olamaz.");
    if (from >= 1e7 || to >= 1e7)
        return QStringLiteral("Başlangıç ve bitiş değerleri 10000000'dan küçük olmalı.");
    if (steps < 1)
        return QStringLiteral("Adım sayısı en az 1 olmalı.");
    if (steps > kMaxSweepSteps)
        return QStringLiteral("Adım sayısı en çok %1 olabilir.").arg(kMaxSweepSteps);
    if (from == to)
        return QStringLiteral("Başlangıç ve bitiş değerleri farklı olmalı.");
    return {};
}

double sweepValue(double from, double to, int steps, int k)
{
    const double v = k == steps ? to : from + (to - from) * k / steps;
    return std::round(v * 1e6) / 1e6;
}

// ---------------------------------------------------------------------------
// The sweep

QString SweepStep::status() const
{
    if (!solved)
        return QStringLiteral("Çözülemedi");
    return optimum ? QStringLiteral("Optimum") : QStringLiteral("Optimum yok");
}

bool SweepResult::anyOptimum() const
{
    return std::any_of(steps.begin(), steps.end(), [](const SweepStep& s) { return s.optimum; });
}

std::vector<int> SweepResult::feedsThatEnter() const
{
    std::vector<int> out;
    for (int f = 0; f < feeds.size(); ++f)
        for (const SweepStep& s : steps)
            if (s.optimum && s.amounts[f] > kInMix) {
                out.push_back(f);
                break;
            }
    return out;
}

SweepResult runSweep(const ActiveProblem& source, const SweepTarget& target, double from, double to, int steps,
                     const SweepOptions& options)
{
    // The sweep's own copy of the problem takes the values; the problem it
    // was given is not touched.
    ActiveProblem problem = source;
    const EngineScope engine("runSweep");
    SweepResult r;
    r.target = target;
    r.from = from;
    r.to = to;
    r.stepCount = steps;
    r.dailyRation = problem.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    if (!checkSweepRange(from, to, steps).isEmpty() || target.tableRow < 0
        || target.tableRow >= tableOf(problem, target.table).size())
        return r;

    // Amounts per feed-table row while solving; the columns are laid out at
    // the end.
    const int feedRows = static_cast<int>(problem.AYMTABLE.size());
    std::vector<std::vector<double>> amounts;
    amounts.reserve(steps + 1);
    r.steps.reserve(steps + 1);
    std::vector<char> hasColumn(feedRows, 0);
    std::vector<Node> nodes;
    nodes.reserve(steps + 1);

    SweptCell cell(problem, target);
    QuietPort port;
    std::unique_ptr<Optimizer> opt;
    int handle = -1;
    const SweepAxis axis(from, to);
    RangeTracker ranger;
    int budget = 10 * (steps + 1) + 100;
    // Solves at v: from the optimiser where it stands (the step before's
    // basis) where it can carry the change, else afresh. Answers whether it
    // went on warm.
    auto solveAt = [&](double v) {
        bool warm = false;
        if (options.warmStart && opt && handle >= 0 && opt->optimumFound)
            warm = target.kind == SweepTarget::Kind::Price ? opt->resolveWithPrice(handle, v)
                                                            : opt->resolveWithLimit(handle, v);
        if (!warm) {
            ranger.forget();
            opt = coldSolve(port, r.dailyRation, problem);
            handle = warmHandle(*opt, target);
        }
        return warm;
    };
    // A solve between two steps goes on from where the sweep stands, as a
    // step does.
    auto between = [&](double w) {
        cell.setExact(w);
        solveAt(w);
        return describe(*opt, w, target, handle, hasColumn, &ranger);
    };
    for (int k = 0; k <= steps; ++k) {
        const double v = sweepValue(from, to, steps, k);
        cell.set(v);
        SweepStep s;
        s.value = v;
        const bool warm = solveAt(v);
        if (!warm && opt->stopReason == StopReason::NotRun && r.refusal.isEmpty())
            r.refusal = port.firstText;
        s.warm = warm;
        s.pivots = opt->iterations;
        if (warm)
            ++r.warmSteps;
        Node n = describe(*opt, v, target, handle, hasColumn, options.exactChanges ? &ranger : nullptr);
        n.step = true;
        s.solved = n.solved;
        s.optimum = n.optimum;
        s.cost = n.cost;
        std::vector<double> byRow = n.byRow;
        nodes.push_back(std::move(n));
        amounts.push_back(std::move(byRow));
        r.steps.push_back(s);
        if (options.exactChanges && nodes.size() > 1) {
            // Only where this step's basis differs from the one before and
            // the ranges leave room for a change between them.
            size_t last = nodes.size() - 2;
            while (last > 0 && !nodes[last].step)
                --last;
            fillGaps(nodes, last, axis, between, budget);
        }
        if (options.progress) {
            const CallerTurn caller;
            if (!options.progress(k + 1, steps + 1) && k < steps) {
                r.cancelled = true;
                break;
            }
        }
    }

    RawCurves raw;
    if (options.exactChanges) {
        raw = exactCurves(nodes, target, axis, between);
        r.exact = true;
    }

    for (int row = 0; row < feedRows; ++row)
        if (hasColumn[row]) {
            r.feeds << AllTrim(problem.AYMTABLE.at(row).value(YMNAME));
            r.feedTableRows.push_back(row);
        }
    const SweepStep* previous = nullptr;
    for (size_t k = 0; k < r.steps.size(); ++k) {
        SweepStep& s = r.steps[k];
        const size_t n = r.feedTableRows.size();
        s.amounts.resize(n);
        s.shares.resize(n);
        double total = 0.0;
        for (size_t f = 0; f < n; ++f) {
            s.amounts[f] = amounts[k][r.feedTableRows[f]];
            total += s.amounts[f];
        }
        for (size_t f = 0; f < n; ++f)
            s.shares[f] = total > 0.0 ? s.amounts[f] / total * 100.0 : 0.0;
        if (!s.optimum)
            continue;
        if (previous) {
            for (size_t f = 0; f < s.amounts.size() && !s.formulaChanged; ++f)
                s.formulaChanged = (s.amounts[f] > kInMix) != (previous->amounts[f] > kInMix);
        }
        previous = &s;
    }
    for (const std::vector<RawPoint>& run : raw.runs) {
        std::vector<SweepPoint> curve;
        curve.reserve(run.size());
        for (const RawPoint& p : run) {
            SweepPoint q;
            q.value = p.value;
            q.cost = p.cost;
            layOut(r, p.byRow, &q.amounts, &q.shares);
            curve.push_back(std::move(q));
        }
        r.curves.push_back(std::move(curve));
    }
    r.changes = std::move(raw.changes);
    return r;
}

std::vector<std::vector<SweepPoint>> sweepCurves(const SweepResult& r)
{
    if (r.exact)
        return r.curves;
    std::vector<std::vector<SweepPoint>> out;
    bool open = false;
    for (const SweepStep& s : r.steps) {
        if (!s.optimum) {
            open = false;
            continue;
        }
        if (!open)
            out.emplace_back();
        open = true;
        out.back().push_back({s.value, s.cost, s.amounts, s.shares});
    }
    return out;
}

std::vector<SweepChange> sweepChanges(const SweepResult& r)
{
    if (r.exact)
        return r.changes;
    std::vector<SweepChange> out;
    for (const SweepStep& s : r.steps)
        if (s.formulaChanged)
            out.push_back({s.value, s.cost, false});
    return out;
}

std::vector<int> feedsInCurves(const SweepResult& r)
{
    std::vector<int> out;
    const std::vector<std::vector<SweepPoint>> curves = sweepCurves(r);
    for (int f = 0; f < r.feeds.size(); ++f) {
        bool in = false;
        for (const auto& run : curves)
            for (const SweepPoint& p : run)
                in = in || (f < static_cast<int>(p.amounts.size()) && p.amounts[f] > kInMix);
        if (in)
            out.push_back(f);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Output

QByteArray sweepCsv(const SweepResult& r, CsvForm form)
{
    CsvWriter csv(form);
    QStringList header = {QStringLiteral("Adım"), QStringLiteral("Değer"), QStringLiteral("Maliyet"),
                          QStringLiteral("Durum")};
    for (const QString& f : r.feeds)
        header << (r.dailyRation ? f + QStringLiteral(" (kuru madde)") : f);
    csv.addRow(header);
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const SweepStep& s = r.steps[k];
        QStringList line = {QString::number(k), csv.number(s.value), s.optimum ? csv.number(s.cost) : QString(),
                            s.status()};
        for (double a : s.amounts)
            line << (s.optimum ? csv.number(a) : QString());
        csv.addRow(line);
    }
    return csv.bytes();
}

ReportText sweepReport(const SweepResult& r, const QString& shownFile, const QDateTime& when)
{
    ReportText t;
    const QString title = r.target.kind == SweepTarget::Kind::Price ? QStringLiteral("FİYAT TARAMASI")
                                                                     : QStringLiteral("SINIR TARAMASI");
    t.add(C(title, kLineWidth));
    t.add(C(rule(title.size(), QLatin1Char('=')), kLineWidth));
    t.blank();
    t.add(QStringLiteral("Rapor Dosyası   : ") + shownFile);
    t.add(QStringLiteral("Tarih ve Saat   : ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("Problem Tipi    : ")
          + (r.dailyRation ? QStringLiteral("Günlük Rasyon (miktarlar kuru madde olarak)")
                           : QStringLiteral("Karma Yem")));
    t.add(QStringLiteral("Taranan         : ") + r.target.description());
    t.add(QStringLiteral("Aralık          : ") + numberText(r.from, 4) + QStringLiteral(" - ")
          + numberText(r.to, 4) + QStringLiteral(" , ") + QString::number(r.stepCount)
          + QStringLiteral(" adım"));
    if (r.cancelled)
        t.add(QStringLiteral("Tarama yarıda kesildi: ") + QString::number(r.steps.size())
              + QStringLiteral(" adım çözüldü."));
    t.blank();
    t.add(rule(kLineWidth));
    t.add(R(QStringLiteral("Adım"), 5) + b(1) + R(QStringLiteral("Değer"), 14) + b(1)
          + R(QStringLiteral("Maliyet"), 14) + b(2) + L(QStringLiteral("Durum"), 12) + b(1)
          + L(QStringLiteral("Formül"), 10) + L(QStringLiteral("Karışımdaki yem sayısı"), 24));
    t.add(rule(kLineWidth));
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const SweepStep& s = r.steps[k];
        int inMix = 0;
        for (double a : s.amounts)
            if (a > kInMix)
                ++inMix;
        t.add(R(QString::number(k), 5) + b(1) + numberField(s.value, 14, 4) + b(1)
              + (s.optimum ? numberField(s.cost, 14, 4) : R(QStringLiteral("-"), 14)) + b(2) + L(s.status(), 12)
              + b(1) + L(s.formulaChanged ? QStringLiteral("Değişti") : QString(), 10)
              + (s.optimum ? R(QString::number(inMix), 6) : QString()));
    }
    t.add(rule(kLineWidth));

    // The amounts, six feeds a block.
    const std::vector<int> entering = r.feedsThatEnter();
    constexpr int kPerBlock = 6;
    for (size_t first = 0; first < entering.size(); first += kPerBlock) {
        t.blank();
        t.add(first == 0 ? QStringLiteral("Yem Maddesi Miktarları") : QStringLiteral("Yem Maddesi Miktarları (devam)"));
        t.add(rule(kLineWidth));
        QString head = R(QStringLiteral("Adım"), 5);
        const size_t last = std::min(entering.size(), first + kPerBlock);
        for (size_t f = first; f < last; ++f)
            head += b(1) + R(r.feeds.at(entering[f]).left(14), 14);
        t.add(head);
        t.add(rule(kLineWidth));
        for (size_t k = 0; k < r.steps.size(); ++k) {
            const SweepStep& s = r.steps[k];
            QString line = R(QString::number(k), 5);
            for (size_t f = first; f < last; ++f)
                line += b(1) + (s.optimum ? numberField(s.amounts[entering[f]], 14, 4) : R(QStringLiteral("-"), 14));
            t.add(line);
        }
        t.add(rule(kLineWidth));
    }
    if (!r.anyOptimum()) {
        t.blank();
        t.add(QStringLiteral("Hiçbir adımda optimum çözüm bulunamadı."));
    }
    return t;
}

QString sweepReportFile()
{
    return reportFileBeside(QStringLiteral("_TARAMA.TXT"));
}

QString writeSweepReport(UserPort& port, const SweepResult& r, const QDateTime& when)
{
    return writeReportBeside(port, QStringLiteral("_TARAMA.TXT"),
                             [&](const QString& file) { return sweepReport(r, file, when).bytes(); });
}

}  // namespace zeva
