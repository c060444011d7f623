#include "planning/exactbatch.h"

#include "core/activeproblem.h"
#include "lp/solve.h"
#include "platform/outputguard.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace zeva::planning {

namespace {

// A number as a message writes it: up to 6 decimals, no trailing zeros, a
// decimal comma.
QString shown(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A fixed nutrient or ratio is met as the batch sheet shows it: to 4 decimals.
constexpr double kShownTolerance = 0.00005;

// One limit on the weights: lo <= coef . w <= hi (an absent side: none).
struct ExactBatchLimit {
    QString name;  // "HP Alt"
    std::vector<double> coef;
    OptNum lo, hi;
};

// The limits of a product on the weights of its batch (W their sum).
std::vector<ExactBatchLimit> batchLimits(const Product& pr, const std::vector<double>& halfStep)
{
    const size_t n = static_cast<size_t>(pr.feeds.size());
    std::vector<ExactBatchLimit> out;
    auto add = [&](const QString& name, const char* kind, std::vector<double> coef, OptNum lo, OptNum hi) {
        out.push_back({name + QLatin1Char(' ') + QString::fromUtf8(kind), std::move(coef), lo, hi});
    };
    // content - limit, per feed.
    auto shifted = [&](const std::vector<double>& cells, double limit) {
        std::vector<double> c(n);
        for (size_t j = 0; j < n; ++j)
            c[j] = cells[j] - limit;
        return c;
    };
    for (const ProductNutrient& nu : pr.nutrients) {
        if (nu.fix) {
            add(nu.name, "Sabit", shifted(nu.cells, *nu.fix - kShownTolerance), 0.0, std::nullopt);
            add(nu.name, "Sabit", shifted(nu.cells, *nu.fix + kShownTolerance), std::nullopt, 0.0);
        }
        if (nu.low)
            add(nu.name, "Alt", shifted(nu.cells, *nu.low), 0.0, std::nullopt);
        if (nu.upp)
            add(nu.name, "Üst", shifted(nu.cells, *nu.upp), std::nullopt, 0.0);
    }
    for (const ProductRatio& ra : pr.ratios) {
        const std::vector<double>& a = pr.nutrients[static_cast<size_t>(ra.dividend)].cells;
        const std::vector<double>& b = pr.nutrients[static_cast<size_t>(ra.divisor)].cells;
        auto ratioRow = [&](double r) {
            std::vector<double> c(n);
            for (size_t j = 0; j < n; ++j)
                c[j] = a[j] - r * b[j];
            return c;
        };
        if (ra.fix) {
            add(ra.name, "Sabit", ratioRow(*ra.fix - kShownTolerance), 0.0, std::nullopt);
            add(ra.name, "Sabit", ratioRow(*ra.fix + kShownTolerance), std::nullopt, 0.0);
        }
        if (ra.low)
            add(ra.name, "Alt", ratioRow(*ra.low), 0.0, std::nullopt);
        if (ra.upp)
            add(ra.name, "Üst", ratioRow(*ra.upp), std::nullopt, 0.0);
    }
    for (size_t j = 0; j < n; ++j) {
        auto shareRow = [&](double share) {
            std::vector<double> c(n, -share);
            c[j] += 1.0;
            return c;
        };
        const QString& name = pr.feeds.at(static_cast<int>(j));
        if (pr.feedFix[j])
            add(name, "Sabit", shareRow(*pr.feedFix[j]), -halfStep[j], halfStep[j]);
        if (pr.feedLow[j])
            add(name, "Alt", shareRow(*pr.feedLow[j]), 0.0, std::nullopt);
        if (pr.feedUpp[j])
            add(name, "Üst", shareRow(*pr.feedUpp[j]), std::nullopt, 0.0);
    }
    return out;
}

// The plan's share of the stock, on a feed's weight.
void addStockLimits(std::vector<ExactBatchLimit>& limits, const Product& pr, const BatchModel& m)
{
    const size_t n = static_cast<size_t>(pr.feeds.size());
    for (size_t j = 0; j < n; ++j) {
        const bool most = j < m.stockMost.size() && m.stockMost[j];
        const bool least = j < m.stockLeast.size() && m.stockLeast[j];
        if (!most && !least)
            continue;
        std::vector<double> c(n, 0.0);
        c[j] = 1.0;
        // The plan's amount, a hair wider for its own rounding.
        const double a = m.planAmount[j];
        const double hair = 1e-9 * std::max(1.0, m.batchSize);
        limits.push_back({pr.feeds.at(static_cast<int>(j)) + QStringLiteral(" Stok"), c,
                          least ? OptNum(std::max(0.0, a - hair)) : std::nullopt,
                          most ? OptNum(a + hair) : std::nullopt});
    }
}

// The model: per feed its weight column (a count of steps on its scale), a
// presence column where a least weighing or the bins ask for one; the
// limits, the batch's sum and the least weighings as rows. `Variant` says
// which rules hold and what is asked of the weights' sum:
//   cost:      the least-cost batch with the sum within [sumLo, sumHi];
//   deviation: the sum nearest the batch size within [sumLo, sumHi], the
//              prices aside;
//   elastic:   every limit (and the sum's band) may give way, a give-way's
//              size in proportion to the limit's the only cost.
struct Variant {
    double sumLo = 0.0, sumHi = 0.0;
    bool deviation = false;
    bool elastic = false;
    bool bins = true;       // the bins held
    bool least = true;      // the least weighings held
    bool wholeSteps = true; // the weights whole numbers of their steps
};

struct ExactBatchModel {
    lp::Model lp;
    std::vector<double> factor;          // weight per unit of the feed's column
    std::vector<int> weightColumn;
    std::vector<std::pair<int, int>> elasticColumns;  // per limit: (lo side, hi side), -1: none
    std::pair<int, int> sumElastic{-1, -1};           // the sum's (elastic or deviation)
};

// The least amount feed `j` is weighed at when present.
double lowestWeight(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place, size_t j)
{
    const double step = placeStep(m, o, place, j);
    const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
    switch (place[j]) {
    case WeighPlace::Macro:
        return std::max(least, o.scaleDivisions * step);
    case WeighPlace::Micro:
        return o.scaleDivisions * step;
    case WeighPlace::Hand:
        break;
    }
    return 0.0;
}

// How far the weights' sum may lie from the batch size when the steps
// cannot make it: half the coarsest step of the big and micro scales (half
// the hand step when all is weighed by hand).
double sumBand(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place)
{
    double coarsest = 0.0;
    for (size_t j = 0; j < place.size(); ++j)
        if (place[j] != WeighPlace::Hand)
            coarsest = std::max(coarsest, placeStep(m, o, place, j));
    return coarsest > 0.0 ? coarsest / 2 : o.handStep / 2;
}

// The most of feed `j` weighed by hand: its plan amount, scaled to the
// largest sum the batch may weigh, rounded up to the hand step.
double handMost(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place, size_t j)
{
    const double scaled = m.planAmount[j] * (m.batchSize + sumBand(m, o, place)) / m.batchSize;
    return std::ceil(scaled / o.handStep - 1e-9) * o.handStep;
}

ExactBatchModel buildExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& o,
                                const std::vector<WeighPlace>& place,
                                const std::vector<ExactBatchLimit>& limits, const Variant& v)
{
    ExactBatchModel out;
    lp::Model& lp = out.lp;
    const size_t n = place.size();
    const double top = v.sumHi;
    const double hair = 1e-9 * std::max(1.0, m.batchSize);
    std::vector<double> upper(n);
    for (size_t j = 0; j < n; ++j) {
        const double step = placeStep(m, o, place, j);
        out.factor.push_back(step);
        // The feed's own largest weight: the sum's, its share's, the plan's
        // share of its stock, what is added by hand.
        double most = top;
        if (!v.elastic) {
            if (pr.feedUpp[j])
                most = std::min(most, *pr.feedUpp[j] * top + hair);
            if (pr.feedFix[j])
                most = std::min(most, *pr.feedFix[j] * top + step / 2 + hair);
            if (j < m.stockMost.size() && m.stockMost[j])
                most = std::min(most, m.planAmount[j] + hair);
        }
        if (place[j] == WeighPlace::Hand)
            most = std::min(most, handMost(m, o, place, j));
        double units = std::max(0.0, most / step);
        if (v.wholeSteps)
            units = std::floor(units + 1e-9);
        const double lowest = v.least ? lowestWeight(m, o, place, j) : 0.0;
        const double lowestUnits = v.wholeSteps ? std::ceil(lowest / step - 1e-9) : lowest / step;
        if (lowestUnits > units)
            units = 0.0;  // it cannot be weighed in this batch
        upper[j] = units;
        const double cost = v.elastic || v.deviation ? 0.0 : pr.prices[j] * step;
        out.weightColumn.push_back(lp.addColumn(cost, 0.0, units, v.wholeSteps));
    }
    // The weights' sum.
    {
        std::vector<lp::Entry> entries;
        for (size_t j = 0; j < n; ++j)
            entries.push_back({out.weightColumn[j], out.factor[j]});
        if (v.deviation) {
            // sum - over + under = the batch size, |sum - size| least.
            out.sumElastic.first = lp.addColumn(1.0, 0.0, std::max(0.0, v.sumHi - m.batchSize));
            out.sumElastic.second = lp.addColumn(1.0, 0.0, std::max(0.0, m.batchSize - v.sumLo));
            entries.push_back({out.sumElastic.first, -1.0});
            entries.push_back({out.sumElastic.second, 1.0});
            lp.addRow(std::move(entries), m.batchSize, m.batchSize);
        } else {
            if (v.elastic) {
                out.sumElastic.first = lp.addColumn(1.0 / m.batchSize);
                out.sumElastic.second = lp.addColumn(1.0 / m.batchSize);
                entries.push_back({out.sumElastic.first, 1.0});
                entries.push_back({out.sumElastic.second, -1.0});
            }
            lp.addRow(std::move(entries), v.sumLo, v.sumHi);
        }
    }
    // Absent or at least the least weighing; the bins. A switch ties a
    // weight to its own largest weight, no larger.
    std::vector<int> bins;
    for (size_t j = 0; j < n; ++j) {
        if (upper[j] <= 0.0)
            continue;
        const double step = out.factor[j];
        const double lowest = v.least ? lowestWeight(m, o, place, j) : 0.0;
        const double lowestUnits = std::max(v.wholeSteps ? 1.0 : 0.0,
                                            v.wholeSteps ? std::ceil(lowest / step - 1e-9) : lowest / step);
        const bool binned = place[j] == WeighPlace::Macro && o.maxBins && v.bins;
        if (lowestUnits <= 1.0 && !binned)
            continue;
        const int y = lp.addColumn(0.0, 0.0, 1.0, true);
        if (binned)
            bins.push_back(y);
        const int w = out.weightColumn[j];
        if (lowestUnits > 0.0)
            lp.addRow({{w, 1.0}, {y, -lowestUnits}}, 0.0, lp::kInfinity);
        lp.addRow({{w, 1.0}, {y, -upper[j]}}, -lp::kInfinity, 0.0);
    }
    if (o.maxBins && v.bins && !bins.empty()) {
        std::vector<lp::Entry> entries;
        for (int y : bins)
            entries.push_back({y, 1.0});
        lp.addRow(std::move(entries), -lp::kInfinity, std::max(0.0, std::floor(*o.maxBins)));
    }
    // The limits.
    for (const ExactBatchLimit& l : limits) {
        std::vector<lp::Entry> entries;
        double largest = 0.0;
        for (size_t j = 0; j < n; ++j) {
            if (l.coef[j] == 0.0)
                continue;
            entries.push_back({out.weightColumn[j], l.coef[j] * out.factor[j]});
            largest = std::max(largest, std::fabs(l.coef[j]));
        }
        std::pair<int, int> e{-1, -1};
        if (v.elastic) {
            // A give-way of 1 costs 1 / (the batch size x the row's size).
            const double cost = 1.0 / (m.batchSize * std::max(largest, 1e-9));
            if (l.lo) {
                e.first = lp.addColumn(cost);
                entries.push_back({e.first, 1.0});
            }
            if (l.hi) {
                e.second = lp.addColumn(cost);
                entries.push_back({e.second, -1.0});
            }
        }
        lp.addRow(std::move(entries), l.lo ? *l.lo : -lp::kInfinity, l.hi ? *l.hi : lp::kInfinity);
        out.elasticColumns.push_back(e);
    }
    return out;
}

// The model solved by GLPK's branch and cut (lp/solve.h).
lp::Result solveModel(const ExactBatchModel& model, double timeLimit)
{
    lp::Options o;
    o.solver = lp::Solver::GlpkIntopt;
    o.timeLimit = std::max(0.0, timeLimit);
    o.mipGap = 1e-9;
    // The batch's rows hold differences of contents and limits on counts of
    // steps from a gram to 25 kg: GLPK keeps them to its tolerance on the
    // problem as it scaled it, which unscaled may be some 1e-4 of the rows'
    // terms (4.5e-7 of a limit per kg). The layer's check here only refuses
    // what no tolerance explains; every batch is then checked against the
    // user's limits per unit of the batch (batchFaults, 1e-6 of a limit).
    o.checkTolerance = 1e-3;
    return lp::solve(model.lp, o);
}

ExactBatch::Status batchStatus(const lp::Result& r)
{
    switch (r.status) {
    case lp::Status::Optimal:
        return ExactBatch::Status::Optimal;
    case lp::Status::Stopped:
        return r.hasAnswer ? ExactBatch::Status::TimeLimit : ExactBatch::Status::NoneInTime;
    case lp::Status::Infeasible:
    case lp::Status::Unbounded:
        return ExactBatch::Status::NoBatch;
    case lp::Status::Failed:
        break;
    }
    return ExactBatch::Status::Failed;
}

// The weights of an answer as the sheet prints them: a whole number of
// steps, to the decimals of the step.
std::vector<double> printedWeights(const ExactBatchModel& model, const lp::Result& r)
{
    std::vector<double> w;
    for (size_t j = 0; j < model.weightColumn.size(); ++j) {
        const double units = std::round(r.x[static_cast<size_t>(model.weightColumn[j])]);
        const double scale = std::pow(10.0, weightDecimals(model.factor[j]));
        w.push_back(std::max(0.0, std::round(units * model.factor[j] * scale) / scale));
    }
    return w;
}

}  // namespace

QString stepFault(double step)
{
    if (std::isfinite(step) && step >= kLeastStep * (1 - 1e-12) && step <= kMostStep)
        return {};
    return QStringLiteral("%1 bir terazinin adımı olamaz: adım %2 ile %3 arasında olmalı.")
        .arg(std::isfinite(step) ? shown(step) : QStringLiteral("sonsuz"), shown(kLeastStep), shown(kMostStep));
}

QString leastWeighingFault(double least)
{
    if (std::isfinite(least) && least >= 0.0 && least <= kMostLeastWeighing)
        return {};
    return QStringLiteral("%1 bir en az tartım olamaz: en az tartım 0 ile %2 arasında olmalı.")
        .arg(std::isfinite(least) ? shown(least) : QStringLiteral("sonsuz"), shown(kMostLeastWeighing));
}

QString batchOptionsFault(const BatchOptions& o)
{
    if (o.microStep)
        if (const QString why = stepFault(*o.microStep); !why.isEmpty())
            return QStringLiteral("Mikro terazinin adımı: ") + why;
    if (const QString why = stepFault(o.handStep); !why.isEmpty())
        return QStringLiteral("Elle tartım adımı: ") + why;
    if (o.scaleDivisions < 1 || o.scaleDivisions > 1000)
        return QStringLiteral("Terazi bölmesi sayısı %1 olamaz: 1 ile 1000 arasında olmalı.").arg(o.scaleDivisions);
    if (o.maxBins && !(std::isfinite(*o.maxBins) && *o.maxBins >= 1.0 && *o.maxBins == std::floor(*o.maxBins)))
        return QStringLiteral("Bölme sayısı %1 olamaz: sıfırdan büyük bir tamsayı olmalı.").arg(shown(*o.maxBins));
    return {};
}

double placeStep(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place, size_t j)
{
    switch (place[j]) {
    case WeighPlace::Macro:
        return m.step[j];
    case WeighPlace::Micro:
        return *o.microStep;
    case WeighPlace::Hand:
        break;
    }
    return o.handStep;
}

int weightDecimals(double step)
{
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
            return d;
    }
    return 6;
}

double weighingGrid(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place)
{
    // In millionths of the weight unit: whole numbers, their greatest common
    // divisor.
    long long g = 0;
    for (size_t j = 0; j < place.size(); ++j) {
        if (!(m.planAmount[j] > 0.0))
            continue;  // a feed the plan does not use
        const long long units = std::max(1LL, std::llround(placeStep(m, o, place, j) * 1e6));
        g = std::gcd(g, units);
    }
    return g > 0 ? static_cast<double>(g) / 1e6 : o.handStep;
}

std::vector<BatchRun> splitOrder(double amount, double capacity, double grid)
{
    if (!(amount > 0.0) || !(capacity > 0.0) || !(grid > 0.0))
        return {};
    for (int n = std::max(1, static_cast<int>(std::ceil(amount / capacity - 1e-9)));; ++n) {
        // In grid units: the amount's, each batch's, the larger batches'.
        const double units = std::round(amount / grid);
        const double each = std::floor(units / n + 1e-9);
        const int larger = static_cast<int>(std::llround(units - each * n));
        const double size = each * grid;
        if (each < 1.0)
            return {{n, amount / n}};
        if (larger > 0 && (each + 1.0) * grid > capacity * (1 + 1e-12) && n < 1000000)
            continue;
        std::vector<BatchRun> runs;
        if (larger > 0)
            runs.push_back({larger, (each + 1.0) * grid});
        if (n - larger > 0)
            runs.push_back({n - larger, size});
        return runs;
    }
}

std::vector<WeighPlace> weighPlaces(const BatchModel& m, const BatchOptions& options)
{
    std::vector<WeighPlace> place;
    const double divisions = std::max(1, options.scaleDivisions);
    for (size_t j = 0; j < m.planAmount.size(); ++j) {
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const double a = m.planAmount[j];
        // A scale weighs a feed of at least so many of its steps (and the
        // big one at least its least weighing); a hair of the plan's own
        // rounding aside.
        const double hair = 1e-9 * std::max(1.0, a);
        // A large feed (5 % of the batch or more) under its least weighing
        // stays on the big scale: absent or at least that.
        if (!(a > 0.0)
            || (a >= divisions * m.step[j] - hair && (a >= least - hair || a >= 0.05 * m.batchSize - hair)))
            place.push_back(WeighPlace::Macro);
        else if (options.microStep && a >= divisions * *options.microStep - hair)
            place.push_back(WeighPlace::Micro);
        else
            place.push_back(WeighPlace::Hand);
    }
    return place;
}

namespace {

// What a solve gave: its status, nodes, gap and weights.
struct Attempt {
    lp::Result result;
    std::vector<double> weight;
    double cost = 0.0, total = 0.0;
};

// The batch of a solve's answer, as printed, its cost and weight.
Attempt attemptOf(const Product& pr, const ExactBatchModel& model, lp::Result result)
{
    Attempt a;
    a.result = std::move(result);
    if (a.result.hasAnswer) {
        a.weight = printedWeights(model, a.result);
        for (size_t j = 0; j < a.weight.size(); ++j) {
            a.cost += pr.prices[j] * a.weight[j];
            a.total += a.weight[j];
        }
    }
    return a;
}

Attempt attempt(const Product& pr, const ExactBatchModel& model, double timeLimit)
{
    return attemptOf(pr, model, solveModel(model, timeLimit));
}

// Whether `size` is a whole number of `grid`.
bool onGrid(double size, double grid)
{
    const double k = size / grid;
    return std::fabs(k - std::round(k)) < 1e-7;
}

}  // namespace

ExactBatch solveExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& options)
{
    const EngineScope engine("solveExactBatch");
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return options.timeLimit - clock.elapsed() / 1000.0; };
    ExactBatch out;
    out.size = m.batchSize;
    const size_t n = m.planAmount.size();
    out.weight.assign(n, 0.0);
    // What no scale can be: refused before a solver sees it.
    QString why = batchOptionsFault(options);
    if (why.isEmpty() && !(std::isfinite(m.batchSize) && m.batchSize > 0.0))
        why = QStringLiteral("harman büyüklüğü sıfırdan büyük olmalı.");
    for (size_t j = 0; j < n && why.isEmpty(); ++j) {
        const QString feed = pr.feeds.at(static_cast<int>(j)) + QStringLiteral(": ");
        if (const QString f = stepFault(m.step[j]); !f.isEmpty())
            why = feed + f;
        else if (const QString g = leastWeighingFault(j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0);
                 !g.isEmpty())
            why = feed + g;
    }
    out.place = weighPlaces(m, options);
    if (!why.isEmpty()) {
        out.status = ExactBatch::Status::Failed;
        out.failure = why;
        return out;
    }
    std::vector<double> halfStep(n, 0.0);
    for (size_t j = 0; j < n; ++j)
        halfStep[j] = placeStep(m, options, out.place, j) / 2;
    const double band = sumBand(m, options, out.place);
    std::vector<ExactBatchLimit> limits = batchLimits(pr, halfStep);
    addStockLimits(limits, pr, m);
    const double grid = weighingGrid(m, options, out.place);
    const double hair = 1e-9 * std::max(1.0, m.batchSize);

    Variant exactSum;
    exactSum.sumLo = m.batchSize - hair;
    exactSum.sumHi = m.batchSize + hair;
    Variant inBand = exactSum;
    inBand.sumLo = std::max(0.0, m.batchSize - band);
    inBand.sumHi = m.batchSize + band;
    if (!options.modelFile.isEmpty()) {
        QString ignored;
        QByteArray mps;
        if (lp::freeMpsBytes(buildExactBatch(pr, m, options, out.place, limits, exactSum).lp, &mps, &ignored))
            writeOutputFile({QStringLiteral("model dosyası"), options.modelFile}, mps, &ignored);
    }

    // The least-cost batch of the very size, where the steps can make it.
    // Else the sum nearest the size a batch can have, within half the
    // coarsest step, the prices aside; then at that sum (on each side of
    // the size) the least-cost batch, the cheaper per kg. The nearest
    // search's own batch is kept for when the least-cost one is not found in
    // the time.
    Attempt best;
    bool found = false;
    bool stopped = false;
    bool bestIsNearest = false;
    bool noBatch = false;  // confirmed: none within the band
    if (onGrid(m.batchSize, grid)) {
        best = attempt(pr, buildExactBatch(pr, m, options, out.place, limits, exactSum), left() * 0.6);
        out.nodes += best.result.mip.nodes;
        const ExactBatch::Status st = batchStatus(best.result);
        if (st == ExactBatch::Status::Failed) {
            out.status = st;
            out.failure = best.result.message;
            return out;
        }
        found = best.result.hasAnswer;
        stopped = st == ExactBatch::Status::TimeLimit || st == ExactBatch::Status::NoneInTime;
        if (found) {
            out.status = st;
            out.gap = st == ExactBatch::Status::Optimal ? 0.0
                      : best.result.mip.gap == DBL_MAX  ? -1.0
                                                        : best.result.mip.gap;
        }
    }
    Variant nearest = inBand;
    nearest.deviation = true;
    const ExactBatchModel nearModel = buildExactBatch(pr, m, options, out.place, limits, nearest);
    lp::Result d;
    ExactBatch::Status st = ExactBatch::Status::NoneInTime;
    if (!found) {
        d = solveModel(nearModel, left() * 0.5);
        out.nodes += d.mip.nodes;
        st = batchStatus(d);
        if (st == ExactBatch::Status::Failed) {
            out.status = st;
            out.failure = d.message;
            return out;
        }
    }
    const Attempt nearestBatch = attemptOf(pr, nearModel, d);
    std::vector<double> targets;
    if (found) {
        // The very size's batch.
    } else if (d.hasAnswer) {
        const double off = std::fabs(nearestBatch.total - m.batchSize) < hair
                               ? 0.0
                               : std::fabs(nearestBatch.total - m.batchSize);
        // Nearer than 0 is none: the search need not have ended.
        stopped = stopped || (off > 0.0 && st != ExactBatch::Status::Optimal);
        targets.push_back(m.batchSize - off);
        if (off > 0.0)
            targets.push_back(m.batchSize + off);
    } else if (st == ExactBatch::Status::NoBatch) {
        noBatch = true;
    } else {
        out.status = ExactBatch::Status::NoneInTime;
        return out;
    }
    bool nearestSideSolved = found || !d.hasAnswer;
    for (size_t t = 0; t < targets.size(); ++t) {
        const double target = targets[t];
        if (target <= 0.0)
            continue;
        Variant at = exactSum;
        at.sumLo = target - hair;
        at.sumHi = target + hair;
        Attempt a = attempt(pr, buildExactBatch(pr, m, options, out.place, limits, at),
                            left() / static_cast<double>(targets.size() - t));
        out.nodes += a.result.mip.nodes;
        if (a.result.status == lp::Status::Failed) {
            out.status = ExactBatch::Status::Failed;
            out.failure = a.result.message;
            return out;
        }
        if (!a.result.hasAnswer) {
            stopped = stopped || a.result.status == lp::Status::Stopped;
            continue;
        }
        stopped = stopped || a.result.status != lp::Status::Optimal;
        nearestSideSolved = nearestSideSolved || std::fabs(target - nearestBatch.total) < 2 * hair;
        if (!found || a.cost / a.total < best.cost / best.total) {
            best = a;
            found = true;
        }
    }
    if (d.hasAnswer && !nearestSideSolved) {
        // Its side's least-cost batch was not found in the time.
        stopped = true;
        if (!found || nearestBatch.cost / nearestBatch.total < best.cost / best.total) {
            best = nearestBatch;
            found = true;
            bestIsNearest = true;
        }
    }
    if (found && targets.empty()) {
        // The very size's batch: its search's status and gap stand.
    } else if (found) {
        // The gap of the batch's own search (none known for the nearest
        // sum's batch, whose search was not for its cost).
        out.status = stopped ? ExactBatch::Status::TimeLimit : ExactBatch::Status::Optimal;
        out.gap = out.status == ExactBatch::Status::Optimal ? 0.0
                  : bestIsNearest                           ? -1.0
                  : best.result.status == lp::Status::Stopped
                      ? (best.result.mip.gap == DBL_MAX ? -1.0 : best.result.mip.gap)
                      : 0.0;
    } else if (!noBatch) {
        out.status = ExactBatch::Status::NoneInTime;
        return out;
    } else {
        out.status = ExactBatch::Status::NoBatch;
    }
    if (found) {
        out.weight = best.weight;
        out.cost = best.cost;
        out.total = best.total;
        // Checked against every rule as printed, never taken on trust.
        const QStringList faults = batchFaults(pr, m, options, out.place, out.weight);
        if (!faults.isEmpty()) {
            out.status = ExactBatch::Status::Failed;
            out.failure = QStringLiteral("çözücünün harmanı kurallara uymuyor: ") + faults.join(QStringLiteral("; "));
        }
        return out;
    }

    // No batch: which limits give way in the least such batch, and which
    // settings alone make one possible, in what is left of the time.
    if (left() <= 0.0)
        return out;
    Variant elastic = inBand;
    elastic.elastic = true;
    const ExactBatchModel relaxed = buildExactBatch(pr, m, options, out.place, limits, elastic);
    const lp::Result give = solveModel(relaxed, left() / 2);
    if (give.hasAnswer) {
        const auto valueOf = [&](int c) { return c >= 0 ? give.x[static_cast<size_t>(c)] : 0.0; };
        if (valueOf(relaxed.sumElastic.first) + valueOf(relaxed.sumElastic.second) > 1e-7 * m.batchSize)
            out.conflicts << QStringLiteral("Harman Büyüklüğü");
        for (size_t i = 0; i < limits.size(); ++i) {
            const auto [lo, hi] = relaxed.elasticColumns[i];
            const double moved = valueOf(lo) + valueOf(hi);
            double largest = 0.0;
            for (double v : limits[i].coef)
                largest = std::max(largest, std::fabs(v));
            if (moved > 1e-7 * m.batchSize * std::max(largest, 1e-9) && !out.conflicts.contains(limits[i].name))
                out.conflicts << limits[i].name;
        }
    }
    struct Setting {
        QString name;
        Variant variant;
    };
    std::vector<Setting> settings;
    if (options.maxBins) {
        Variant v = inBand;
        v.bins = false;
        settings.push_back({QStringLiteral("bölme sayısı (en çok %1)").arg(shown(*options.maxBins)), v});
    }
    {
        Variant v = inBand;
        v.least = false;
        settings.push_back({QStringLiteral("en az tartımlar"), v});
        v = inBand;
        v.wholeSteps = false;
        settings.push_back({QStringLiteral("tartım adımları"), v});
    }
    for (size_t k = 0; k < settings.size(); ++k) {
        const double time = left() / static_cast<double>(settings.size() - k);
        if (time <= 0.0)
            break;
        // The batch of the very size first: GLPK finds one there in a few
        // nodes where the whole band can keep it searching.
        const double deadline = clock.elapsed() / 1000.0 + time;
        Variant atSize = settings[k].variant;
        atSize.sumLo = exactSum.sumLo;
        atSize.sumHi = exactSum.sumHi;
        lp::Result r = solveModel(buildExactBatch(pr, m, options, out.place, limits, atSize), time / 2);
        if (!r.hasAnswer)
            r = solveModel(buildExactBatch(pr, m, options, out.place, limits, settings[k].variant),
                           std::max(0.0, deadline - clock.elapsed() / 1000.0));
        if (r.hasAnswer)
            out.settings << settings[k].name;
    }
    return out;
}

QStringList batchFaults(const Product& pr, const BatchModel& m, const BatchOptions& o,
                        const std::vector<WeighPlace>& place, const std::vector<double>& w)
{
    QStringList out;
    const size_t n = w.size();
    const QString feedName = QStringLiteral("%1 %2");
    double total = 0.0;
    int onMacro = 0;
    for (size_t j = 0; j < n; ++j) {
        const QString feed = feedName.arg(pr.feeds.at(static_cast<int>(j)), shown(w[j]));
        total += w[j];
        const double step = placeStep(m, o, place, j);
        if (!(w[j] >= 0.0) || !std::isfinite(w[j])) {
            out << feed + QStringLiteral(": ağırlık sıfırdan küçük");
            continue;
        }
        if (w[j] == 0.0)
            continue;
        const double k = w[j] / step;
        if (std::fabs(k - std::round(k)) > 1e-6)
            out << feed + QStringLiteral(": tartım adımının (%1) tam katı değil").arg(shown(step));
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const double lowest = place[j] == WeighPlace::Macro ? std::max(least, o.scaleDivisions * step)
                              : place[j] == WeighPlace::Micro ? o.scaleDivisions * step
                                                              : 0.0;
        if (w[j] < lowest - 1e-9 * std::max(1.0, lowest))
            out << feed + QStringLiteral(": en az tartımın (%1) altında").arg(shown(lowest));
        if (place[j] == WeighPlace::Hand) {
            const double most = handMost(m, o, place, j);
            if (w[j] > most + 1e-9 * std::max(1.0, most))
                out << feed + QStringLiteral(": elle katılacak en çok miktarı (%1) aşıyor").arg(shown(most));
        }
        if (place[j] == WeighPlace::Macro)
            ++onMacro;
        const double hair = 1e-9 * std::max(1.0, m.batchSize) + 1e-7 * m.planAmount[j];
        if (j < m.stockMost.size() && m.stockMost[j] && w[j] > m.planAmount[j] + hair)
            out << feed + QStringLiteral(": planın stoktan ayırdığı payı (%1) aşıyor").arg(shown(m.planAmount[j]));
    }
    for (size_t j = 0; j < n; ++j) {
        const double hair = 1e-9 * std::max(1.0, m.batchSize) + 1e-7 * m.planAmount[j];
        if (j < m.stockLeast.size() && m.stockLeast[j] && w[j] < m.planAmount[j] - hair)
            out << feedName.arg(pr.feeds.at(static_cast<int>(j)), shown(w[j]))
                       + QStringLiteral(": planın stoktan kullandığı payın (%1) altında").arg(shown(m.planAmount[j]));
    }
    if (o.maxBins && onMacro > *o.maxBins)
        out << QStringLiteral("büyük teraziden %1 yem maddesi, en çok %2 bölme").arg(onMacro).arg(shown(*o.maxBins));
    const double band = sumBand(m, o, place);
    if (std::fabs(total - m.batchSize) > band + 1e-9 * std::max(1.0, m.batchSize))
        out << QStringLiteral("ağırlıkların toplamı %1, harman %2").arg(shown(total), shown(m.batchSize));
    if (!(total > 0.0))
        return out;
    // The limits, per unit of the batch as weighed.
    const auto limit = [&](const QString& name, const OptNum& fix, const OptNum& low, const OptNum& upp, double v) {
        const auto tol = [](double l) { return 1e-6 * std::max(1.0, std::fabs(l)); };
        if (fix && std::fabs(v - *fix) > kShownTolerance + tol(*fix))
            out << QStringLiteral("%1 Sabit %2 (sınır %3)").arg(name, shown(v), shown(*fix));
        if (low && v < *low - tol(*low))
            out << QStringLiteral("%1 Alt %2 (sınır %3)").arg(name, shown(v), shown(*low));
        if (upp && v > *upp + tol(*upp))
            out << QStringLiteral("%1 Üst %2 (sınır %3)").arg(name, shown(v), shown(*upp));
    };
    std::vector<double> reached;
    for (const ProductNutrient& nu : pr.nutrients) {
        double v = 0.0;
        for (size_t j = 0; j < n; ++j)
            v += nu.cells[j] * w[j];
        reached.push_back(v / total);
        limit(nu.name, nu.fix, nu.low, nu.upp, v / total);
    }
    for (const ProductRatio& ra : pr.ratios) {
        const double d = reached[static_cast<size_t>(ra.divisor)];
        if (d != 0.0)
            limit(ra.name, ra.fix, ra.low, ra.upp, reached[static_cast<size_t>(ra.dividend)] / d);
    }
    for (size_t j = 0; j < n; ++j) {
        const QString& name = pr.feeds.at(static_cast<int>(j));
        limit(name, std::nullopt, pr.feedLow[j], pr.feedUpp[j], w[j] / total);
        if (pr.feedFix[j]) {
            const double half = placeStep(m, o, place, j) / 2;
            if (std::fabs(w[j] - *pr.feedFix[j] * total) > half + 1e-9 * std::max(1.0, total))
                out << QStringLiteral("%1 Sabit %2 (sınır %3)").arg(name, shown(w[j] / total), shown(*pr.feedFix[j]));
        }
    }
    return out;
}

QString exactBatchNote(const ExactBatch& b)
{
    switch (b.status) {
    case ExactBatch::Status::Optimal:
        return QStringLiteral("Tam harman: tartılabilen en düşük maliyetli harman (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::TimeLimit:
        if (b.gap < 0.0)
            return QStringLiteral("Tam harman: süre doldu; bulunan en iyi harman, en iyi sınırı bilinmiyor (%1 düğüm).")
                .arg(b.nodes);
        return QStringLiteral("Tam harman: süre doldu; bulunan en iyi harman, en iyi sınıra fark %") + QString::number(b.gap * 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
               + QStringLiteral(" (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::NoneInTime:
        return QStringLiteral("Tam harman: süre doldu, tartılabilen harman bulunamadı (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::Failed:
        return QStringLiteral("Tam harman kurulamadı: %1").arg(b.failure);
    case ExactBatch::Status::NoBatch:
        break;
    }
    QString text = b.conflicts.isEmpty()
                       ? QStringLiteral("Tam harman yok: tartım adımları ve en az tartımlarla harman kurulamıyor.")
                       : QStringLiteral("Tam harman yok: çelişen sınırlıklar: ") + b.conflicts.join(QStringLiteral(", "))
                             + QLatin1Char('.');
    if (!b.settings.isEmpty())
        text += QStringLiteral(" Tek başına kaldırıldığında harman kurulabilen ayarlar: ")
                + b.settings.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text;
}

}  // namespace zeva::planning
