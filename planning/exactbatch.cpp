#include "planning/exactbatch.h"

#include "core/activeproblem.h"
#include "lp/solve.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace zeva::planning {

namespace {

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

// The model: per feed its weight column (a count of steps on a scale, else
// the weight), a presence column where a least weighing or the bins ask for
// one; the limits, the batch's sum and the least weighings as rows. With
// `elastic` every limit may give way (a column per side), the give-way's
// size in proportion to the limit's the only cost.
struct ExactBatchModel {
    lp::Model lp;
    std::vector<double> factor;          // weight per unit of the feed's column
    std::vector<int> weightColumn;
    std::vector<std::pair<int, int>> elasticColumns;  // per limit: (lo side, hi side), -1: none
    std::pair<int, int> sumElastic{-1, -1};           // the batch size's
};

ExactBatchModel buildExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& o,
                                const std::vector<WeighPlace>& place,
                                const std::vector<ExactBatchLimit>& limits, bool elastic)
{
    ExactBatchModel out;
    lp::Model& lp = out.lp;
    const size_t n = place.size();
    double coarsest = 0.0;
    for (size_t j = 0; j < n; ++j) {
        const double f = place[j] == WeighPlace::Macro   ? m.step[j]
                         : place[j] == WeighPlace::Micro ? *o.microStep
                                                         : 1.0;
        out.factor.push_back(f);
        if (place[j] != WeighPlace::Hand)
            coarsest = std::max(coarsest, f);
    }
    const double half = coarsest > 0 ? coarsest / 2 : 1e-9 * m.batchSize;
    const double top = m.batchSize + half;
    for (size_t j = 0; j < n; ++j) {
        const double cost = elastic ? 0.0 : pr.prices[j] * out.factor[j];
        if (place[j] == WeighPlace::Hand)
            out.weightColumn.push_back(lp.addColumn(cost, 0.0, top));
        else
            out.weightColumn.push_back(lp.addColumn(cost, 0.0, std::floor(top / out.factor[j] + 1e-9), true));
    }
    // The weights add up to the batch size, within half the coarsest step
    // (what the scale with the coarsest step can hit); elastic, it may give
    // way too.
    {
        std::vector<lp::Entry> entries;
        for (size_t j = 0; j < n; ++j)
            entries.push_back({out.weightColumn[j], out.factor[j]});
        if (elastic) {
            out.sumElastic.first = lp.addColumn(1.0 / m.batchSize);
            out.sumElastic.second = lp.addColumn(1.0 / m.batchSize);
            entries.push_back({out.sumElastic.first, 1.0});
            entries.push_back({out.sumElastic.second, -1.0});
        }
        lp.addRow(std::move(entries), m.batchSize - half, top);
    }
    // Absent or at least the least weighing; the bins.
    std::vector<int> bins;
    for (size_t j = 0; j < n; ++j) {
        if (place[j] != WeighPlace::Macro)
            continue;
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const bool needsPresence = least > m.step[j] || o.maxBins;
        if (!needsPresence)
            continue;
        const int y = lp.addColumn(0.0, 0.0, 1.0, true);
        bins.push_back(y);
        const double upper = std::floor(top / m.step[j] + 1e-9);
        const double lowest = std::max(1.0, std::ceil(least / m.step[j] - 1e-9));
        const int w = out.weightColumn[j];
        lp.addRow({{w, 1.0}, {y, -lowest}}, 0.0, lp::kInfinity);
        lp.addRow({{w, 1.0}, {y, -upper}}, -lp::kInfinity, 0.0);
    }
    if (o.maxBins && !bins.empty()) {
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
        if (elastic) {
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

}  // namespace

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
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
            return d;
    }
    return 4;
}

double weighingGrid(const BatchModel& m, const BatchOptions& o, const std::vector<WeighPlace>& place)
{
    // In millionths of the weight unit: whole numbers, their greatest common
    // divisor.
    long long g = 0;
    for (size_t j = 0; j < place.size(); ++j) {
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
    for (size_t j = 0; j < m.planAmount.size(); ++j) {
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const double a = m.planAmount[j];
        // A small feed (under 5 % of the batch, as the default steps take
        // it) below its step or least weighing; a larger one stays on the
        // macro scale, absent or at least its least weighing.
        const bool beyondReach =
            a > 0.0 && a < 0.05 * m.batchSize && a < std::max(m.step[j], least) - 1e-12;
        place.push_back(!beyondReach ? WeighPlace::Macro
                        : options.microStep ? WeighPlace::Micro
                                            : WeighPlace::Hand);
    }
    return place;
}

ExactBatch solveExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& options)
{
    const EngineScope engine("solveExactBatch");
    QElapsedTimer clock;
    clock.start();
    ExactBatch out;
    out.place = weighPlaces(m, options);
    const size_t n = out.place.size();
    std::vector<double> halfStep(n, 0.0);
    for (size_t j = 0; j < n; ++j)
        halfStep[j] = out.place[j] == WeighPlace::Macro   ? m.step[j] / 2
                      : out.place[j] == WeighPlace::Micro ? *options.microStep / 2
                                                          : 0.0;
    std::vector<ExactBatchLimit> limits = batchLimits(pr, halfStep);
    addStockLimits(limits, pr, m);
    ExactBatchModel model = buildExactBatch(pr, m, options, out.place, limits, false);
    if (!options.modelFile.isEmpty()) {
        QString why;
        lp::writeFreeMps(model.lp, options.modelFile, &why);
    }
    const lp::Result r = solveModel(model, options.timeLimit);
    out.status = batchStatus(r);
    out.nodes = r.mip.nodes;
    out.failure = r.message;
    out.weight.assign(n, 0.0);
    if (out.found()) {
        for (size_t j = 0; j < n; ++j) {
            const double v = r.x[static_cast<size_t>(model.weightColumn[j])];
            // A whole number of steps, free of the product's floating-point
            // noise (9.6, not 9.600000000000001).
            out.weight[j] = out.place[j] == WeighPlace::Hand ? (v < 1e-9 ? 0.0 : v)
                                                              : std::round(v * model.factor[j] * 1e8) / 1e8;
            out.cost += pr.prices[j] * out.weight[j];
        }
        out.gap = out.status == ExactBatch::Status::Optimal ? 0.0
                  : r.mip.gap == DBL_MAX                    ? 1.0
                                                            : r.mip.gap;
        return out;
    }
    if (out.status != ExactBatch::Status::NoBatch)
        return out;
    // Which limits give way in the least such batch, in what is left of the
    // product's time.
    const double left = options.timeLimit - clock.elapsed() / 1000.0;
    if (left <= 0.0)
        return out;
    const ExactBatchModel relaxed = buildExactBatch(pr, m, options, out.place, limits, true);
    const lp::Result give = solveModel(relaxed, left);
    if (!give.hasAnswer)
        return out;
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
    double coarsest = 0.0;
    bool anyHand = false;
    for (size_t j = 0; j < n; ++j) {
        const QString feed = feedName.arg(pr.feeds.at(static_cast<int>(j)), shown(w[j]));
        total += w[j];
        const double step = placeStep(m, o, place, j);
        if (place[j] == WeighPlace::Hand)
            anyHand = true;
        else
            coarsest = std::max(coarsest, step);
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
            const double most = std::ceil(m.planAmount[j] / step - 1e-9) * step;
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
    const double band = coarsest > 0.0 ? coarsest / 2 : anyHand ? o.handStep / 2 : 0.0;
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
        return QStringLiteral("Tam harman: süre doldu; bulunan en iyi harman, en iyi sınıra fark %%1 (%2 düğüm).")
            .arg(QString::number(b.gap * 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
            .arg(b.nodes);
    case ExactBatch::Status::NoneInTime:
        return QStringLiteral("Tam harman: süre doldu, tartılabilen harman bulunamadı (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::Failed:
        return QStringLiteral("Tam harman kurulamadı: %1").arg(b.failure);
    case ExactBatch::Status::NoBatch:
        break;
    }
    if (b.conflicts.isEmpty())
        return QStringLiteral("Tam harman yok: tartım adımları ve en az tartımlarla harman kurulamıyor.");
    return QStringLiteral("Tam harman yok: çelişen sınırlıklar: ") + b.conflicts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString exactBatchesOverPeriodsRefusal(const QString& what)
{
    return what + QStringLiteral(" dönemli bir planda kullanılamaz: tam harmanlar tek dönemlik planda hesaplanır.");
}

}  // namespace zeva::planning
