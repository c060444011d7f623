#include "core/footprintcurve.h"

#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/sweep.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeva {

namespace {

// An amount above this is in the formula.
constexpr double kCurveInFormula = 1e-7;

const QString kCurveNoFormula =
    QStringLiteral("Problemin sınırlıklarını karşılayan bir formül yok: maliyet - ayak izi eğrisi çizilemez.");

bool curveIsRation(const ActiveProblem& p)
{
    return AllTrim(p.APARAMS.value(PRM_TYPE)) == QLatin1String("G");
}

int curveRowOf(const ActiveProblem& p, const QString& name)
{
    for (int i = 0; i < p.ABMTABLE.size(); ++i)
        if (AllTrim(p.ABMTABLE.at(i).value(BMNAME)) == name)
            return i;
    return -1;
}

std::unique_ptr<Optimizer> curveSolve(QuietPort& port, const ActiveProblem& p)
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (curveIsRation(p))
        return std::make_unique<GR_OPTIMIZER>(port, p, options);
    return std::make_unique<KY_OPTIMIZER>(port, p, options);
}

bool curveNear(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

}  // namespace

std::optional<double> rowValueAtLeastCost(const ActiveProblem& problem, const QString& rowName, QString* refusal)
{
    const EngineScope engine("rowValueAtLeastCost");
    ActiveProblem p = problem;
    const int row = curveRowOf(p, rowName);
    if (row < 0) {
        if (refusal)
            *refusal = QStringLiteral("Problemde %1 satırı yok.").arg(rowName);
        return std::nullopt;
    }
    Row& r = p.ABMTABLE[row];
    for (int cell : {int(BMFIX), int(BMLLIMIT), int(BMULIMIT)})
        if (cell < r.size())
            r[cell] = blankCell();
    QuietPort port;
    const std::unique_ptr<Optimizer> o = curveSolve(port, p);
    if (!o->optimumFound) {
        if (refusal)
            *refusal = o->stopReason == StopReason::NotRun && !port.firstText.isEmpty() ? port.firstText : kCurveNoFormula;
        return std::nullopt;
    }
    const std::vector<double> x = o->feedAmounts();
    const Row cells = p.AMATRIX.value(row);
    double total = 0.0;
    for (int col = 0; col < o->NFEEDCOLS; ++col)
        total += Val(cells.value(o->feedTableRow(col))) * x[static_cast<size_t>(col)];
    return total;
}

std::optional<CurveProblem> carbonCurveProblem(const ActiveProblem& problem, const QList<CarbonFactor>& factors,
                                               QString* refusal)
{
    if (const QString why = carbonCapRefusal(problem, factors, 0.0); !why.isEmpty()) {
        *refusal = why;
        return std::nullopt;
    }
    CurveProblem c;
    c.problem = problem;
    c.rowName = kCarbonRowName;
    addCarbonCap(&c.problem, factors, 0.0);
    const std::optional<double> high = rowValueAtLeastCost(c.problem, c.rowName, refusal);
    if (!high)
        return std::nullopt;
    const std::optional<double> least = leastFootprint(problem, factors);
    if (!least) {
        *refusal = kCurveNoFormula;
        return std::nullopt;
    }
    c.leastCostEnd = *high;
    c.leastEnd = std::min(*least, *high);
    return c;
}

std::optional<CurveProblem> methaneCurveProblem(const ActiveProblem& problem, const MethaneInputs& inputs,
                                                QString* refusal)
{
    if (const QString why = methaneCapRefusal(problem, inputs, 0.0); !why.isEmpty()) {
        *refusal = why;
        return std::nullopt;
    }
    CurveProblem c;
    c.problem = problem;
    c.rowName = kMethaneRowName;
    addMethaneCap(&c.problem, inputs, 0.0);
    const std::optional<double> high = rowValueAtLeastCost(c.problem, c.rowName, refusal);
    if (!high)
        return std::nullopt;
    const std::optional<double> least = leastMethane(problem, inputs);
    if (!least) {
        *refusal = kCurveNoFormula;
        return std::nullopt;
    }
    c.leastCostEnd = *high;
    c.leastEnd = std::min(*least, *high);
    return c;
}

// ---------------------------------------------------------------------------
// The curve

std::optional<double> FootprintCurve::slope(int i) const
{
    if (i < 0 || i + 1 >= static_cast<int>(points.size()))
        return std::nullopt;
    const CurvePoint& a = points[static_cast<size_t>(i)];
    const CurvePoint& b = points[static_cast<size_t>(i) + 1];
    const double run = a.footprint - b.footprint;
    if (!(run > 1e-12 * std::max(1.0, std::fabs(a.footprint))))
        return std::nullopt;
    return (b.cost - a.cost) / run;
}

namespace {

// What the row is counted in: the methane in MJ, a footprint in kg.
QString curveQuantity(const QString& rowName)
{
    return rowName == kMethaneRowName ? QStringLiteral("MJ ") : QStringLiteral("kg ");
}

}  // namespace

QString FootprintCurve::unit() const
{
    return curveQuantity(rowName) + rowName + (dailyRation ? QStringLiteral("/hayvan/gün") : QStringLiteral("/ton"));
}

QString FootprintCurve::costUnit() const
{
    return currency + (dailyRation ? QStringLiteral("/hayvan/gün") : QStringLiteral("/ton"));
}

QString FootprintCurve::slopeUnit() const
{
    return currency + QLatin1Char('/') + curveQuantity(rowName) + rowName;
}

std::optional<CurvePoint> FootprintCurve::at(double footprint) const
{
    if (points.empty() || !std::isfinite(footprint))
        return std::nullopt;
    const double tol = 1e-9 * std::max(1.0, std::fabs(points.front().footprint));
    if (footprint > points.front().footprint + tol || footprint < points.back().footprint - tol)
        return std::nullopt;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const CurvePoint& a = points[i];
        const CurvePoint& b = points[i + 1];
        if (footprint < b.footprint - tol)
            continue;
        const double run = a.footprint - b.footprint;
        if (!(run > tol))
            return a;
        const double f = std::clamp((a.footprint - footprint) / run, 0.0, 1.0);
        CurvePoint p;
        p.footprint = footprint;
        p.cost = a.cost + f * (b.cost - a.cost);
        p.amounts.resize(a.amounts.size());
        for (size_t k = 0; k < a.amounts.size(); ++k)
            p.amounts[k] = a.amounts[k] + f * (b.amounts[k] - a.amounts[k]);
        return p;
    }
    return points.back();
}

std::vector<int> feedsOnCurve(const FootprintCurve& c)
{
    std::vector<int> out;
    for (int f = 0; f < c.feeds.size(); ++f)
        for (const CurvePoint& p : c.points)
            if (static_cast<size_t>(f) < p.amounts.size() && p.amounts[static_cast<size_t>(f)] > kCurveInFormula) {
                out.push_back(f);
                break;
            }
    return out;
}

namespace {

// The points a sweep traced, reduced to the change points: a point that
// repeats the one before (a piece of no length, the cap above the least-cost
// formula's footprint) goes, and so does one on the straight line of its
// neighbours (a solve between two changes).
std::vector<CurvePoint> curveChangePoints(std::vector<CurvePoint> raw)
{
    if (raw.empty())
        return raw;
    double fpScale = 1.0, costScale = 1.0, amountScale = 1.0;
    for (const CurvePoint& p : raw) {
        fpScale = std::max(fpScale, std::fabs(p.footprint));
        costScale = std::max(costScale, std::fabs(p.cost));
        double sum = 0.0;
        for (double a : p.amounts)
            sum += std::fabs(a);
        amountScale = std::max(amountScale, sum);
    }
    const double fpTol = 1e-9 * fpScale;
    const double costTol = 1e-8 * costScale;
    const double amountTol = 1e-8 * amountScale;
    auto same = [&](const CurvePoint& a, const CurvePoint& b) {
        if (!curveNear(a.footprint, b.footprint, fpTol) || !curveNear(a.cost, b.cost, costTol))
            return false;
        for (size_t k = 0; k < a.amounts.size(); ++k)
            if (!curveNear(a.amounts[k], b.amounts[k], amountTol))
                return false;
        return true;
    };
    std::vector<CurvePoint> kept;
    for (CurvePoint& p : raw)
        if (kept.empty() || !same(kept.back(), p))
            kept.push_back(std::move(p));
    // A point on the line of the kept one before it and the next goes.
    std::vector<CurvePoint> out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (out.empty() || i + 1 == kept.size()) {
            out.push_back(kept[i]);
            continue;
        }
        const CurvePoint& a = out.back();
        const CurvePoint& p = kept[i];
        const CurvePoint& b = kept[i + 1];
        const double run = a.footprint - b.footprint;
        bool straight = run > fpTol && a.footprint - p.footprint > fpTol && p.footprint - b.footprint > fpTol;
        if (straight) {
            const double f = (a.footprint - p.footprint) / run;
            straight = curveNear(p.cost, a.cost + f * (b.cost - a.cost), costTol);
            for (size_t k = 0; k < p.amounts.size() && straight; ++k)
                straight = curveNear(p.amounts[k], a.amounts[k] + f * (b.amounts[k] - a.amounts[k]), amountTol);
        }
        if (!straight)
            out.push_back(p);
    }
    return out;
}

}  // namespace

namespace {

// One solve of the curve at a cap of the row: the cost (in the solve's
// units), its slope against the cap (the row's signed shadow price, d cost /
// d cap: 0 or below), the amounts per feed column and the row's value.
struct CurveSample {
    double cap = 0.0;
    bool optimum = false;
    double cost = 0.0;
    double slope = 0.0;
    bool sloped = false;  // the shadow price could be had
    std::vector<double> amounts;  // per curve column, in the solve's units
};

// The solves of one curve: a copy of the problem whose row takes each cap,
// solved from the basis of the solve before where it can carry the change
// (the dual simplex goes on from it), afresh otherwise.
class CurveSolver {
public:
    CurveSolver(const ActiveProblem& problem, int row) : problem_(problem), row_(row)
    {
        Row& r = problem_.ABMTABLE[row_];
        while (r.size() <= BMULIMIT)
            r << blankCell();
        for (int cell : {int(BMFIX), int(BMLLIMIT)})
            r[cell] = blankCell();
    }

    CurveSample solve(double cap)
    {
        problem_.ABMTABLE[row_][BMULIMIT] = QString::number(cap, 'f', 12);
        const bool warm = opt_ && handle_ >= 0 && opt_->optimumFound && opt_->resolveWithLimit(handle_, cap);
        if (!warm) {
            port_.firstText.clear();
            opt_ = curveSolve(port_, problem_);
            handle_ = capHandle(*opt_);
            if (columns_.empty())
                for (int col = 0; col < opt_->NFEEDCOLS; ++col)
                    columns_.push_back(opt_->feedTableRow(col));
        }
        ++solves_;
        CurveSample s;
        s.cap = cap;
        s.optimum = opt_->optimumFound;
        if (!s.optimum)
            return s;
        const std::vector<double>& c = opt_->simplexCost();
        const std::vector<double> x = opt_->feedAmounts();
        s.amounts.assign(columns_.size(), 0.0);
        for (int col = 0; col < opt_->NFEEDCOLS && col < static_cast<int>(columns_.size()); ++col) {
            s.cost += c[static_cast<size_t>(col)] * x[static_cast<size_t>(col)];
            s.amounts[static_cast<size_t>(col)] = x[static_cast<size_t>(col)];
        }
        // The row's dual: the change of the cost per unit of its limit.
        if (handle_ >= 0) {
            s.slope = opt_->rowDual(handle_);
            s.sloped = std::isfinite(s.slope);
        }
        return s;
    }

    QString refusal() const { return port_.firstText; }
    bool refused() const { return opt_ && opt_->stopReason == StopReason::NotRun; }
    const std::vector<int>& columns() const { return columns_; }
    int solves() const { return solves_; }


private:
    // The tableau row of the capped row: it has its upper limit only.
    int capHandle(const Optimizer& o) const
    {
        int tableauRow = 0;
        for (int c = 0; c < o.AROWTYPES.size(); ++c) {
            const QString& k = o.AROWTYPES.at(c);
            if (k == kKindNone)
                continue;
            if (c < o.NBMROWS && k == kKindUpper && o.nutrientTableRow(c) == row_)
                return tableauRow;
            ++tableauRow;
        }
        return -1;
    }

    ActiveProblem problem_;
    int row_;
    QuietPort port_;
    std::unique_ptr<Optimizer> opt_;
    int handle_ = -1;
    std::vector<int> columns_;
    int solves_ = 0;
};

// The least cost is convex and piecewise linear in the cap. Between two
// solves L and R (caps l > r) the lines through each with its slope bound it
// from below; they meet at x. A solve at x on both lines shows the one change
// point between them, exactly there (the cost lies below the chord of each
// side and above both lines); a solve below them is a point of its own, and
// each side is searched again. Solves that show the lines cannot be
// supporting ones (a slope not had) halve the interval instead.
class CurveTracer {
public:
    CurveTracer(CurveSolver& solver, std::vector<CurveSample>& found, int budget)
        : solver_(solver), found_(found), budget_(budget)
    {
    }

    void between(const CurveSample& l, const CurveSample& r, int depth = 0)
    {
        if (depth > 60 || budget_ <= 0 || !(l.cap > r.cap))
            return;
        const double span = l.cap - r.cap;
        const double capTol = 1e-10 * std::max(1.0, std::fabs(l.cap));
        if (span <= 2 * capTol)
            return;
        const double costTol = 1e-9 * std::max({1.0, std::fabs(l.cost), std::fabs(r.cost)});
        const double chord = (l.cost - r.cost) / span;
        // Both slopes on the chord: a straight stretch.
        if (l.sloped && r.sloped && curveNear(l.slope, chord, 1e-9 * std::max(1.0, std::fabs(chord)))
            && curveNear(r.slope, chord, 1e-9 * std::max(1.0, std::fabs(chord))))
            return;
        double x = (l.cap + r.cap) / 2.0;
        bool tangents = false;
        if (l.sloped && r.sloped && l.slope - r.slope > 1e-12 * std::max(1.0, std::fabs(chord))) {
            // f_l + g_l (x - l) = f_r + g_r (x - r)
            const double meet = (r.cost - l.cost + l.slope * l.cap - r.slope * r.cap) / (l.slope - r.slope);
            if (meet >= r.cap - capTol && meet <= l.cap + capTol) {
                // One line through the other end: that end is the change.
                if (meet <= r.cap + capTol || meet >= l.cap - capTol)
                    return;
                x = meet;
                tangents = true;
            }
        }
        --budget_;
        const CurveSample m = solver_.solve(x);
        if (!m.optimum)
            return;
        const double onLine = l.cost + l.slope * (x - l.cap);
        found_.push_back(m);
        if (tangents && curveNear(m.cost, onLine, costTol))
            return;
        between(l, m, depth + 1);
        between(m, r, depth + 1);
    }

    bool spent() const { return budget_ <= 0; }

private:
    CurveSolver& solver_;
    std::vector<CurveSample>& found_;
    int budget_;
};

}  // namespace

FootprintCurve runFootprintCurve(const CurveProblem& input, const FootprintCurveOptions& options)
{
    const EngineScope engine("runFootprintCurve");
    FootprintCurve c;
    c.rowName = input.rowName;
    c.dailyRation = curveIsRation(input.problem);
    c.currency = AllTrim(input.problem.APARAMS.value(PRM_CURRENCY));
    const int row = curveRowOf(input.problem, input.rowName);
    if (row < 0) {
        c.refusal = QStringLiteral("Problemde %1 satırı yok.").arg(input.rowName);
        return c;
    }
    const Row contents = input.problem.AMATRIX.value(row);
    c.steps = std::clamp(options.steps, 1, kMaxSweepSteps);
    const double high = input.leastCostEnd;
    const double scale = std::max(1.0, std::fabs(high));
    const double low = std::min(input.leastEnd, high);
    const bool single = !(high - low > 1e-9 * scale);

    CurveSolver solver(input.problem, row);
    std::vector<CurveSample> found;
    CurveTracer tracer(solver, found, 20 * (c.steps + 1) + 200);
    const int total = single ? 1 : c.steps + 1;
    auto report = [&](int done) {
        if (!options.progress)
            return true;
        const CallerTurn caller;
        return options.progress(done, total);
    };

    // From the least-cost formula's footprint down to the least one, in
    // steps; each step's interval searched for its changes at once, so that
    // a curve cut short is exact as far as it goes.
    CurveSample first = solver.solve(high);
    if (!first.optimum) {
        c.refusal = solver.refused() && !solver.refusal().isEmpty() ? solver.refusal() : kCurveNoFormula;
        return c;
    }
    found.push_back(first);
    CurveSample before = first;
    if (!report(1) && !single)
        c.cancelled = true;
    for (int k = 1; k <= c.steps && !single && !c.cancelled; ++k) {
        double cap = high + (low - high) * k / c.steps;
        CurveSample s;
        if (k == c.steps) {
            // The least footprint itself, or as near it as the solve's
            // tolerance lets a formula come.
            for (double nudge : {0.0, 1e-9, 1e-8, 1e-7, 1e-6}) {
                s = solver.solve(low + nudge * scale);
                if (s.optimum)
                    break;
            }
        } else {
            s = solver.solve(cap);
        }
        if (!s.optimum)
            break;
        found.push_back(s);
        tracer.between(before, s);
        before = s;
        if (!report(k + 1) && k < c.steps)
            c.cancelled = true;
    }

    c.feedTableRows = solver.columns();
    std::vector<size_t> order(c.feedTableRows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return c.feedTableRows[a] < c.feedTableRows[b]; });
    std::vector<int> rows;
    for (size_t i : order) {
        rows.push_back(c.feedTableRows[i]);
        c.feeds << AllTrim(input.problem.AYMTABLE.value(c.feedTableRows[i]).value(YMNAME));
    }
    c.feedTableRows = rows;

    std::sort(found.begin(), found.end(), [](const CurveSample& a, const CurveSample& b) { return a.cap > b.cap; });
    std::vector<double> content(c.feedTableRows.size());
    for (size_t f = 0; f < content.size(); ++f)
        content[f] = Val(contents.value(c.feedTableRows[f]));
    std::vector<CurvePoint> raw;
    for (const CurveSample& s : found) {
        CurvePoint p;
        double weight = 0.0;
        p.amounts.resize(order.size());
        for (size_t f = 0; f < order.size(); ++f) {
            const double a = s.amounts[order[f]];
            p.amounts[f] = a;
            p.footprint += content[f] * a;
            weight += a;
        }
        // A compound feed's cost and amounts per tonne of the mix (its
        // shares add up to its weight), a ration's as they are.
        const double perTonne = c.dailyRation || !(weight > 0.0) ? 1.0 : 1000.0 / weight;
        p.cost = s.cost * perTonne;
        for (double& a : p.amounts)
            a *= perTonne;
        raw.push_back(std::move(p));
    }
    c.points = curveChangePoints(std::move(raw));
    return c;
}

// ---------------------------------------------------------------------------
// The table

QByteArray footprintCurveCsv(const FootprintCurve& c, CsvForm form)
{
    CsvWriter csv(form);
    const std::vector<int> feeds = feedsOnCurve(c);
    QStringList header = {QStringLiteral("Nokta"), c.rowName + QStringLiteral(" (") + c.unit() + QLatin1Char(')'),
                          QStringLiteral("Maliyet (") + c.costUnit() + QLatin1Char(')'),
                          QStringLiteral("Eğim (") + c.slopeUnit() + QLatin1Char(')')};
    for (int f : feeds)
        header << (c.dailyRation ? c.feeds.at(f) + QStringLiteral(" (kuru madde)") : c.feeds.at(f));
    csv.addRow(header);
    for (size_t i = 0; i < c.points.size(); ++i) {
        const CurvePoint& p = c.points[i];
        QStringList line = {QString::number(i + 1), csv.number(p.footprint), csv.number(p.cost),
                            csv.number(c.slope(static_cast<int>(i)))};
        for (int f : feeds)
            line << csv.number(p.amounts[static_cast<size_t>(f)]);
        csv.addRow(line);
    }
    return csv.bytes();
}

}  // namespace zeva
