#include "core/footprintcurve.h"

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

// A value rounded up to the 6 decimals a sweep's step holds.
double curveUp6(double v)
{
    return std::ceil(v * 1e6 - 1e-9) / 1e6;
}

// The row's value and the formula of a solved optimiser, on the curve's
// feed columns (`rows`: feed-table rows), in the solve's units.
struct CurveSolved {
    double cost = 0.0;
    std::vector<double> amounts;
};

CurveSolved curveSolvedPoint(const Optimizer& o, const std::vector<int>& rows)
{
    CurveSolved s;
    s.amounts.assign(rows.size(), 0.0);
    const std::vector<double>& c = o.simplexCost();
    const std::vector<double> x = o.feedAmounts();
    for (int col = 0; col < o.NFEEDCOLS; ++col) {
        s.cost += c[static_cast<size_t>(col)] * x[static_cast<size_t>(col)];
        const auto it = std::find(rows.begin(), rows.end(), o.feedTableRow(col));
        if (it != rows.end())
            s.amounts[static_cast<size_t>(it - rows.begin())] = x[static_cast<size_t>(col)];
    }
    return s;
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

QString FootprintCurve::unit() const
{
    return QStringLiteral("kg ") + rowName + (dailyRation ? QStringLiteral("/hayvan/gün") : QStringLiteral("/ton"));
}

QString FootprintCurve::costUnit() const
{
    return currency + (dailyRation ? QStringLiteral("/hayvan/gün") : QStringLiteral("/ton"));
}

QString FootprintCurve::slopeUnit() const
{
    return currency + QStringLiteral("/kg ") + rowName;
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
    // The solve's amounts and cost to the curve's: a compound feed's per
    // tonne of the mix (its shares add up to its weight), a ration's as they
    // are.
    auto addPoint = [&](std::vector<CurvePoint>& to, double cost, const std::vector<double>& amounts) {
        CurvePoint p;
        double weight = 0.0;
        for (size_t f = 0; f < amounts.size(); ++f) {
            p.footprint += Val(contents.value(c.feedTableRows[f])) * amounts[f];
            weight += amounts[f];
        }
        const double scale = c.dailyRation || !(weight > 0.0) ? 1.0 : 1000.0 / weight;
        p.cost = cost * scale;
        p.amounts = amounts;
        for (double& a : p.amounts)
            a *= scale;
        to.push_back(std::move(p));
    };

    const double high = input.leastCostEnd;
    const double low = input.leastEnd;
    const double from = curveUp6(high);
    const double to = curveUp6(low + 1e-9 * std::max(1.0, std::fabs(low)));
    if (!(to < from)) {
        // The least-cost formula has the least footprint: one point.
        ActiveProblem p = input.problem;
        Row& r = p.ABMTABLE[row];
        while (r.size() <= BMULIMIT)
            r << blankCell();
        r[BMULIMIT] = blankCell();
        QuietPort port;
        const std::unique_ptr<Optimizer> o = curveSolve(port, p);
        if (!o->optimumFound) {
            c.refusal = o->stopReason == StopReason::NotRun && !port.firstText.isEmpty() ? port.firstText : kCurveNoFormula;
            return c;
        }
        for (int col = 0; col < o->NFEEDCOLS; ++col)
            if (o->feedTableRow(col) >= 0)
                c.feedTableRows.push_back(o->feedTableRow(col));
        std::sort(c.feedTableRows.begin(), c.feedTableRows.end());
        c.feedTableRows.erase(std::unique(c.feedTableRows.begin(), c.feedTableRows.end()), c.feedTableRows.end());
        for (int fr : c.feedTableRows)
            c.feeds << AllTrim(p.AYMTABLE.at(fr).value(YMNAME));
        const CurveSolved s = curveSolvedPoint(*o, c.feedTableRows);
        addPoint(c.points, s.cost, s.amounts);
        if (options.progress) {
            const CallerTurn caller;
            options.progress(1, 1);
        }
        return c;
    }
    if (const QString why = checkSweepRange(to, from, 1); !why.isEmpty()) {
        c.refusal = why;
        return c;
    }

    SweepTarget target;
    target.kind = SweepTarget::Kind::Limit;
    target.table = SweepTarget::Source::Nutrients;
    target.tableRow = row;
    target.cell = BMULIMIT;
    target.name = input.rowName;
    target.limitKind = kKindUpper;
    SweepOptions sweep;
    sweep.exactChanges = true;
    sweep.progress = options.progress;
    c.steps = std::clamp(options.steps, 1, kMaxSweepSteps);
    const SweepResult r = runSweep(input.problem, target, from, to, c.steps, sweep);
    c.cancelled = r.cancelled;
    if (std::none_of(r.steps.begin(), r.steps.end(), [](const SweepStep& s) { return s.solved; })) {
        c.refusal = r.refusal.isEmpty() ? kCurveNoFormula : r.refusal;
        return c;
    }
    c.feeds = r.feeds;
    c.feedTableRows = r.feedTableRows;
    std::vector<CurvePoint> raw;
    for (const std::vector<SweepPoint>& run : r.curves)
        for (const SweepPoint& q : run)
            addPoint(raw, q.cost, q.amounts);
    if (raw.empty()) {
        c.refusal = kCurveNoFormula;
        return c;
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
