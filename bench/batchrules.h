#pragma once
// A check of an exact batch written from the rules the manual states for
// them, apart from the engine (planning/exactbatch.cpp): where each feed is
// weighed, the order's split into batches, and what the weights of one batch
// must meet. The bench counts what it finds; the tests assert none.
//
//   places: macro if a_j == 0, or a_j >= D * s_j and (a_j >= L_j or a_j at
//           least 5 % of the batch); else micro if a micro step is given and
//           a_j >= D * mu; else by hand;
//   weights: a whole number of their scale's step (as printed: rounded to
//           the step's decimals, at most 4); macro 0 or at least
//           max(L_j, D * s_j); micro 0 or at least D * mu; by hand at most
//           a_j scaled to the heaviest sum allowed (B + band) / B, rounded
//           up to h; at most N feeds on the macro scale;
//           a stock line's share: at most (available) or at least (least
//           use) a_j scaled to the batch's size;
//   total:  within half the coarsest macro or micro step in use of the
//           batch size (only hand feeds: h / 2);
//   limits: per unit of the weighed total, a fixed nutrient or ratio within
//           5e-5, others up to 1e-6 relative; a feed's share likewise, a
//           fixed share within half the feed's step of share x total.

#include "core/pricelist.h"
#include "planning/exactbatch.h"
#include "planning/plan.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace zeva::bench {

enum class Scale { Macro, Micro, Hand };

struct ScaleSettings {
    std::optional<double> microStep;
    double handStep = 0.001;
    int divisions = 10;
    std::optional<int> bins;
};

// The settings of the engine's options.
inline ScaleSettings scaleSettingsOf(const planning::BatchOptions& o)
{
    ScaleSettings s;
    s.microStep = o.microStep;
    s.handStep = o.handStep;
    s.divisions = o.scaleDivisions;
    if (o.maxBins)
        s.bins = static_cast<int>(*o.maxBins);
    return s;
}

// One product's batches as the rules lay them out.
struct RuleBatch {
    double nominal = 0.0;          // B0 = Q / n
    std::vector<double> a;         // plan amount per batch of B0
    std::vector<double> step;      // the macro scale's step
    std::vector<double> least;     // least weighing (0: none)
    std::vector<char> stockMost, stockLeast;
    std::vector<Scale> place;
};

inline const char* scaleName(Scale s)
{
    return s == Scale::Macro ? "büyük" : s == Scale::Micro ? "mikro" : "elle";
}

inline std::vector<Scale> rulePlaces(const std::vector<double>& a, const std::vector<double>& step,
                                     const std::vector<double>& least, const ScaleSettings& o, double batch)
{
    std::vector<Scale> out;
    const auto atLeast = [](double v, double bound) { return v >= bound * (1 - 1e-12); };
    for (size_t j = 0; j < a.size(); ++j) {
        const double l = j < least.size() ? least[j] : 0.0;
        if (a[j] == 0.0 || (atLeast(a[j], o.divisions * step[j]) && (atLeast(a[j], l) || atLeast(a[j], 0.05 * batch))))
            out.push_back(Scale::Macro);
        else if (o.microStep && atLeast(a[j], o.divisions * *o.microStep))
            out.push_back(Scale::Micro);
        else
            out.push_back(Scale::Hand);
    }
    return out;
}

inline double scaleStep(const RuleBatch& b, const ScaleSettings& o, size_t j)
{
    return b.place[j] == Scale::Macro ? b.step[j] : b.place[j] == Scale::Micro ? *o.microStep : o.handStep;
}

// The decimals a weight on a scale of `step` is printed with.
inline int printedDecimals(double step)
{
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
            return d;
    }
    return 4;
}

inline double asPrinted(double w, double step)
{
    const double p = std::pow(10.0, printedDecimals(step));
    return std::round(w * p) / p;
}

// A product of a solved plan: its amount `order` made in a mixer of
// `capacity`, `use` the plan's amounts of its feeds for the order.
inline RuleBatch ruleBatchOfPlan(const planning::Product& pr, const std::vector<double>& use, double order,
                                 double capacity, const QList<planning::StockLine>& stock, const ScaleSettings& o)
{
    RuleBatch b;
    const int n = std::max(1, static_cast<int>(std::ceil(order / capacity - 1e-9)));
    b.nominal = order / n;
    const size_t feeds = static_cast<size_t>(pr.feeds.size());
    std::vector<std::optional<double>> stepOf(feeds), leastOf(feeds);
    b.stockMost.assign(feeds, 0);
    b.stockLeast.assign(feeds, 0);
    const FeedNameIndex index(pr.feeds);
    for (const planning::StockLine& l : stock)
        for (int j : index.find(l.name)) {
            const size_t f = static_cast<size_t>(j);
            if (l.step)
                stepOf[f] = *l.step;
            if (l.leastWeighing)
                leastOf[f] = *l.leastWeighing;
            b.stockMost[f] |= l.available.has_value();
            b.stockLeast[f] |= l.least && *l.least > 0;
        }
    for (size_t j = 0; j < feeds; ++j) {
        const double a = std::max(0.0, use[j]) / n;
        b.a.push_back(a);
        b.step.push_back(stepOf[j].value_or(a >= 0.05 * b.nominal ? 1.0 : 0.01));
        b.least.push_back(leastOf[j].value_or(0.0));
    }
    b.place = rulePlaces(b.a, b.step, b.least, o, b.nominal);
    return b;
}

// The finest grid every step in use (by a feed the plan uses) is a whole
// number of (in millionths).
inline double ruleGrid(const RuleBatch& b, const ScaleSettings& o)
{
    long long g = 0;
    for (size_t j = 0; j < b.place.size(); ++j)
        if (b.a[j] > 0.0)
            g = std::gcd(g, std::max(1LL, std::llround(scaleStep(b, o, j) * 1e6)));
    return g > 0 ? g / 1e6 : o.handStep;
}

// The order split: (count, size) of the larger batches first.
inline std::vector<std::pair<int, double>> ruleSplit(double order, double capacity, double grid)
{
    for (int n = std::max(1, static_cast<int>(std::ceil(order / capacity - 1e-9))); n < 1000000; ++n) {
        const double b0 = order / n;
        const double s = std::floor(b0 / grid + 1e-9) * grid;
        const long long k = std::llround((order - n * s) / grid);
        if (k > 0 && s + grid > capacity * (1 + 1e-12))
            continue;
        std::vector<std::pair<int, double>> out;
        if (k > 0)
            out.push_back({static_cast<int>(k), s + grid});
        if (n - k > 0)
            out.push_back({static_cast<int>(n - k), s});
        return out;
    }
    return {};
}

struct RuleFaults {
    int place = 0, step = 0, least = 0, hand = 0, bins = 0, total = 0, stock = 0, limits = 0;
    QStringList what;  // one line per fault
    int count() const { return place + step + least + hand + bins + total + stock + limits; }
};

// What the weights `w` (per feed of `pr`) of a batch of `size` break; the
// engine's places `enginePlace` (may be empty) against the rules'.
// With `words` false only the counts are kept (a search trying many weights).
inline RuleFaults ruleFaults(const planning::Product& pr, const RuleBatch& b, double size,
                             const std::vector<double>& weights, const ScaleSettings& o,
                             const std::vector<Scale>& enginePlace = {}, bool words = true)
{
    RuleFaults f;
    const auto note = [&](int& counter, const auto& text) {
        ++counter;
        if (words)
            f.what << text();
    };
    const size_t n = b.a.size();
    const auto feed = [&](size_t j) { return pr.feeds.at(static_cast<int>(j)); };
    const auto hair = [](double v) { return 1e-9 * std::max(1.0, std::fabs(v)); };
    std::vector<double> w(n, 0.0);
    double total = 0.0, coarsest = 0.0;
    int onMacro = 0;
    bool anyHand = false;
    // Half the coarsest step of a scale: how far the sum may lie from the
    // size, and how much heavier than the plan a batch may be.
    double widest = 0.0;
    for (size_t j = 0; j < n; ++j)
        if (b.place[j] != Scale::Hand)
            widest = std::max(widest, scaleStep(b, o, j));
    const double halfWidest = widest > 0.0 ? widest / 2 : o.handStep / 2;
    for (size_t j = 0; j < n; ++j) {
        const double step = scaleStep(b, o, j);
        if (b.place[j] == Scale::Hand)
            anyHand = true;
        else
            coarsest = std::max(coarsest, step);
        if (j < enginePlace.size() && enginePlace[j] != b.place[j]) {
            note(f.place, [&] { return QStringLiteral("%1: tartıldığı yer %2, kurala göre %3")
                          .arg(feed(j), QString::fromUtf8(scaleName(enginePlace[j])), QString::fromUtf8(scaleName(b.place[j]))); });
        }
        const double v = j < weights.size() ? weights[j] : 0.0;
        if (!std::isfinite(v) || v < 0.0) {
            note(f.step, [&] { return QStringLiteral("%1: ağırlık %2").arg(feed(j)).arg(v); });
            continue;
        }
        w[j] = asPrinted(v, step);
        total += w[j];
        if (w[j] == 0.0)
            continue;
        const double k = w[j] / step;
        if (std::fabs(k - std::round(k)) > 1e-6) {
            note(f.step, [&] { return QStringLiteral("%1: %2, adım %3").arg(feed(j)).arg(w[j], 0, 'g', 12).arg(step); });
        }
        if (b.place[j] == Scale::Macro) {
            ++onMacro;
            const double lowest = std::max(b.least[j], o.divisions * step);
            if (w[j] < lowest - hair(lowest)) {
                note(f.least, [&] { return QStringLiteral("%1: %2, en az %3").arg(feed(j)).arg(w[j]).arg(lowest); });
            }
        } else if (b.place[j] == Scale::Micro) {
            if (w[j] < o.divisions * step - hair(step)) {
                note(f.least, [&] { return QStringLiteral("%1: %2 mikro, en az %3").arg(feed(j)).arg(w[j]).arg(o.divisions * step); });
            }
        } else {
            // The plan's amount in a batch of this size, scaled to the
            // heaviest sum it may weigh.
            const double most = std::ceil(b.a[j] * (size + halfWidest) / b.nominal / step - 1e-9) * step;
            if (w[j] > most + hair(most)) {
                note(f.hand, [&] { return QStringLiteral("%1: elle %2, en çok %3").arg(feed(j)).arg(w[j]).arg(most); });
            }
        }
    }
    for (size_t j = 0; j < n; ++j) {
        const double share = b.a[j] * size / b.nominal;
        if (j < b.stockMost.size() && b.stockMost[j] && w[j] > share + hair(size)) {
            note(f.stock, [&] { return QStringLiteral("%1: %2, stoktan en çok %3").arg(feed(j)).arg(w[j]).arg(share); });
        }
        if (j < b.stockLeast.size() && b.stockLeast[j] && w[j] < share - hair(size)) {
            note(f.stock, [&] { return QStringLiteral("%1: %2, stoktan en az %3").arg(feed(j)).arg(w[j]).arg(share); });
        }
    }
    if (o.bins && onMacro > *o.bins) {
        note(f.bins, [&] { return QStringLiteral("büyük terazide %1 yem maddesi, en çok %2").arg(onMacro).arg(*o.bins); });
    }
    const double band = coarsest > 0.0 ? coarsest / 2 : anyHand ? o.handStep / 2 : 0.0;
    if (std::fabs(total - size) > band + hair(size)) {
        note(f.total, [&] { return QStringLiteral("toplam %1, harman %2").arg(total, 0, 'g', 12).arg(size, 0, 'g', 12); });
    }
    if (!(total > 0.0))
        return f;
    const auto limit = [&](const QString& name, const planning::OptNum& fix, const planning::OptNum& low,
                           const planning::OptNum& upp, double v) {
        const auto tol = [](double l) { return 1e-6 * std::max(1.0, std::fabs(l)); };
        const auto broken = [&](const char* kind, double l) {
            note(f.limits, [&] { return QStringLiteral("%1 %2 %3: %4").arg(name, QString::fromUtf8(kind)).arg(l).arg(v, 0, 'g', 10); });
        };
        if (fix && std::fabs(v - *fix) > 0.00005 + 1e-12)
            broken("Sabit", *fix);
        if (low && v < *low - tol(*low))
            broken("Alt", *low);
        if (upp && v > *upp + tol(*upp))
            broken("Üst", *upp);
    };
    std::vector<double> content;
    for (const planning::ProductNutrient& nu : pr.nutrients) {
        double v = 0.0;
        for (size_t j = 0; j < n; ++j)
            v += nu.cells[j] * w[j];
        content.push_back(v / total);
        limit(nu.name, nu.fix, nu.low, nu.upp, v / total);
    }
    for (const planning::ProductRatio& ra : pr.ratios) {
        const double d = content[static_cast<size_t>(ra.divisor)];
        if (d != 0.0)
            limit(ra.name, ra.fix, ra.low, ra.upp, content[static_cast<size_t>(ra.dividend)] / d);
        else if (ra.fix || ra.low || ra.upp) {
            note(f.limits, [&] { return ra.name + QStringLiteral(": bölen 0"); });
        }
    }
    for (size_t j = 0; j < n; ++j) {
        limit(feed(j), std::nullopt, pr.feedLow[j], pr.feedUpp[j], w[j] / total);
        if (pr.feedFix[j] && std::fabs(w[j] - *pr.feedFix[j] * total) > scaleStep(b, o, j) / 2 + hair(total)) {
            note(f.limits, [&] { return QStringLiteral("%1 Sabit %2: %3").arg(feed(j)).arg(*pr.feedFix[j]).arg(w[j] / total); });
        }
    }
    return f;
}

}  // namespace zeva::bench
