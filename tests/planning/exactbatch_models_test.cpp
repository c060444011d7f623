// Exact batches on many models: the kinds the bench generates, small ones
// generated here, and inputs at the edges (rows of few entries in a product
// without a batch, a least weighing above the batch, steps out of range, a
// least weighing GLPK's integer tolerance could wave through). Each model is
// solved in a child process, so that a solver that ends its process fails
// the model rather than the run. Every batch found passes the rules' own
// check (bench/batchrules.h, apart from the engine); small models are also
// solved by enumerating every weighing, which gives whether a batch exists,
// its total and its least cost, and which settings (bins, least weighings)
// a batch needs gone; every "no batch" names what conflicts or such a
// setting.

#include "planning/exactbatch.h"
#include "planning/jointsolve.h"
#include "planning/planreport.h"

#include "bench/batchmodels.h"
#include "bench/batchrules.h"

#include "support/inchild.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "support/waits.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

// A namespace of its own: the test files are compiled in batches.
namespace zeva::planning::batch_models_test {

using zeva::bench::RuleBatch;
using zeva::bench::RuleFaults;
using zeva::bench::Scale;
using zeva::bench::ScaleSettings;
using zeva::test::inChild;
using zeva::test::TempDir;

// ---------------------------------------------------------------- the models

// A small model: a product and its batch, as solveExactBatch takes them.
struct SmallModel {
    std::string what;
    Product product;
    BatchModel batch;
    BatchOptions options;
};

Product smallProduct(int feeds)
{
    Product pr;
    pr.name = QStringLiteral("KUCUK");
    pr.currency = QStringLiteral("TL");
    pr.weight = QStringLiteral("Kg");
    for (int j = 0; j < feeds; ++j)
        pr.feeds << QStringLiteral("YEM%1").arg(j + 1);
    pr.feedFix.assign(static_cast<size_t>(feeds), std::nullopt);
    pr.feedLow.assign(static_cast<size_t>(feeds), std::nullopt);
    pr.feedUpp.assign(static_cast<size_t>(feeds), std::nullopt);
    return pr;
}

void addNutrient(Product& pr, const QString& name, std::vector<double> cells, OptNum fix, OptNum low, OptNum upp)
{
    ProductNutrient nu;
    nu.name = name;
    nu.cells = std::move(cells);
    nu.fix = fix;
    nu.low = low;
    nu.upp = upp;
    if (fix)
        pr.rows.push_back({name, ProductRow::Fixed, *fix, nu.cells});
    if (low)
        pr.rows.push_back({name, ProductRow::Lower, *low, nu.cells});
    if (upp)
        pr.rows.push_back({name, ProductRow::Upper, *upp, nu.cells});
    pr.nutrients.push_back(std::move(nu));
}

// The rules' layout of a model solved as one batch of its own size.
RuleBatch ruleBatch(const SmallModel& m, const ScaleSettings& s)
{
    RuleBatch b;
    b.nominal = m.batch.batchSize;
    b.a = m.batch.planAmount;
    b.step = m.batch.step;
    b.least = m.batch.leastWeighing;
    b.least.resize(b.a.size(), 0.0);
    b.stockMost = m.batch.stockMost;
    b.stockLeast = m.batch.stockLeast;
    b.place = zeva::bench::rulePlaces(b.a, b.step, b.least, s, b.nominal);
    return b;
}

// Small generated models: 2-4 feeds, a batch of 10-100 kg on steps of at
// least a 40th of it, now and then a micro scale, feeds by hand of a coarse
// hand step, least weighings, bins, stock shares, fixed feed shares and
// ratios. The limits lie around weights on the steps (a batch that exists)
// or, for one in three, tightly around the plan's mix (often none).
SmallModel smallModel(unsigned seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](std::initializer_list<double> v) {
        return *(v.begin() + std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng));
    };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    SmallModel m;
    m.what = "small model, seed " + std::to_string(seed);
    const int n = std::uniform_int_distribution<int>(2, 4)(rng);
    m.product = smallProduct(n);
    Product& pr = m.product;
    BatchModel& b = m.batch;
    BatchOptions& o = m.options;
    o.exact = true;
    o.timeLimit = 5.0;
    o.scaleDivisions = static_cast<int>(pick({1, 2, 5, 10}));
    if (chance(0.4))
        o.microStep = pick({0.1, 0.25, 0.5});
    // With a micro scale (any weight up to the batch on its fine step) a
    // batch of 10 or 20 kg, so that every weighing can be tried.
    b.batchSize = o.microStep ? pick({10, 20}) : pick({10, 20, 25, 40, 50, 100});
    const double B = b.batchSize;
    // The plan's mix: one or two small feeds now and then.
    std::vector<double> share(static_cast<size_t>(n));
    double sum = 0.0;
    for (double& v : share)
        sum += (v = chance(0.3) ? uniform(0.002, 0.03) : uniform(0.2, 1.0));
    for (int j = 0; j < n; ++j) {
        b.planAmount.push_back(share[static_cast<size_t>(j)] / sum * B);
        // At least a 40th of the batch, so that every weighing can be tried.
        double step = pick({0.5, 1, 2, 2.5, 5});
        while (step < B / 40)
            step *= 2;
        b.step.push_back(step);
        b.leastWeighing.push_back(chance(0.3) ? pick({2, 5, 10, 15}) : 0.0);
        pr.prices.push_back(uniform(0.5, 30));
    }
    // The hand step: at most 30 steps up to the largest feed by hand.
    double small = 0.0;
    {
        const std::vector<Scale> place =
            zeva::bench::rulePlaces(b.planAmount, b.step, b.leastWeighing, zeva::bench::scaleSettingsOf(o), b.batchSize);
        for (int j = 0; j < n; ++j)
            if (place[static_cast<size_t>(j)] == Scale::Hand)
                small = std::max(small, b.planAmount[static_cast<size_t>(j)]);
    }
    o.handStep = 0.01;
    for (double h : {0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0})
        if (small / o.handStep > 30)
            o.handStep = h;
    if (chance(0.2))
        o.maxBins = static_cast<double>(std::uniform_int_distribution<int>(1, n - 1)(rng));
    if (chance(0.2)) {
        b.stockMost.assign(static_cast<size_t>(n), 0);
        b.stockLeast.assign(static_cast<size_t>(n), 0);
        b.stockMost[0] = 1;
        if (chance(0.5))
            b.stockLeast[static_cast<size_t>(n - 1)] = 1;
    }
    // Weights the limits lie around: on the rules' steps, or the plan's mix.
    const ScaleSettings s = zeva::bench::scaleSettingsOf(o);
    const RuleBatch rb = ruleBatch(m, s);
    std::vector<double> around(b.planAmount);
    const bool planted = !chance(1.0 / 3);
    if (planted) {
        double rest = B;
        for (int j = 0; j < n; ++j) {
            const size_t k = static_cast<size_t>(j);
            const double step = zeva::bench::scaleStep(rb, s, k);
            double w = std::round(b.planAmount[k] / step) * step;
            if (rb.place[k] == Scale::Hand)
                w = std::floor(b.planAmount[k] / step) * step;
            around[k] = std::max(0.0, std::min(w, rest));
            rest -= around[k];
        }
    }
    double total = 0.0;
    for (double w : around)
        total += w;
    if (total <= 0.0)
        around = b.planAmount, total = B;
    addNutrient(pr, QStringLiteral("AGIRLIK"), std::vector<double>(static_cast<size_t>(n), 1.0), 1.0, {}, {});
    const int nutrients = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < nutrients; ++i) {
        std::vector<double> cells;
        double v = 0.0;
        for (int j = 0; j < n; ++j) {
            cells.push_back(chance(0.3) ? 0.0 : uniform(0, 10));
            v += cells.back() * around[static_cast<size_t>(j)] / total;
        }
        const double wide = planted ? uniform(0.0, 0.1) : uniform(0.0, 0.01);
        const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
        OptNum fix, low, upp;
        if (kind == 0 && !planted)
            fix = std::round(v * 1e4) / 1e4;
        else if (kind <= 1)
            low = v * (1 - wide);
        else if (kind == 2)
            upp = v * (1 + wide);
        else
            low = v * (1 - wide), upp = v * (1 + wide);
        addNutrient(pr, QStringLiteral("BM%1").arg(i + 1), std::move(cells), fix, low, upp);
    }
    if (nutrients >= 2 && chance(0.3)) {
        // A ratio of the first two nutrients, around the weights' ratio.
        double a = 0.0, d = 0.0;
        for (int j = 0; j < n; ++j) {
            a += pr.nutrients[1].cells[static_cast<size_t>(j)] * around[static_cast<size_t>(j)];
            d += pr.nutrients[2].cells[static_cast<size_t>(j)] * around[static_cast<size_t>(j)];
        }
        if (d > 0) {
            ProductRatio r;
            r.name = QStringLiteral("ORAN");
            r.dividend = 1;
            r.divisor = 2;
            r.low = a / d * 0.97;
            r.upp = a / d * 1.03;
            pr.ratios.push_back(r);
        }
    }
    for (int j = 0; j < n; ++j) {
        const size_t k = static_cast<size_t>(j);
        const double sh = around[k] / total;
        if (chance(0.15))
            pr.feedUpp[k] = sh * 1.05 + 0.001;
        else if (chance(0.1))
            pr.feedLow[k] = sh * 0.95;
        else if (chance(0.05) && rb.place[k] != Scale::Hand)
            pr.feedFix[k] = sh;
    }
    return m;
}

// --------------------------------------------------- the reference: every weighing

// The batch the rules ask for, found by trying every weighing of the feeds on
// their scales: the total nearest the batch size (B exactly when it can be;
// of B - d and B + d the one of less cost per kg), the least cost of that
// total. `withoutBins` and `withoutLeast` try the model without the bins, or
// without its least weighings and divisions.
struct Reference {
    bool found = false;
    double total = 0.0;
    double cost = 0.0;
    long tried = 0;
};

Reference enumerate(const SmallModel& m, const ScaleSettings& settings, bool withoutBins = false,
                    bool withoutLeast = false)
{
    ScaleSettings s = settings;
    const RuleBatch b = ruleBatch(m, s);  // the places as the model's own settings give them
    if (withoutBins)
        s.bins.reset();
    const size_t n = b.a.size();
    const double B = m.batch.batchSize;
    double coarsest = 0.0;
    bool anyHand = false;
    std::vector<std::vector<double>> values(n);
    for (size_t j = 0; j < n; ++j) {
        const double step = zeva::bench::scaleStep(b, s, j);
        if (b.place[j] == Scale::Hand)
            anyHand = true;
        else
            coarsest = std::max(coarsest, step);
    }
    const double band = coarsest > 0 ? coarsest / 2 : anyHand ? s.handStep / 2 : 0.0;
    for (size_t j = 0; j < n; ++j) {
        const double step = zeva::bench::scaleStep(b, s, j);
        values[j].push_back(0.0);
        long first = 1, last = static_cast<long>(std::floor((B + band) / step + 1e-9));
        if (b.place[j] == Scale::Macro && !withoutLeast)
            first = std::max(1L, static_cast<long>(std::ceil(std::max(b.least[j], s.divisions * step) / step - 1e-9)));
        else if (b.place[j] == Scale::Micro && !withoutLeast)
            first = s.divisions;
        else if (b.place[j] == Scale::Hand)
            last = static_cast<long>(std::ceil(b.a[j] * (B + band) / B / step - 1e-9));
        for (long k = first; k <= last; ++k)
            values[j].push_back(k * step);
    }
    Reference best;
    // Per side of B (below, at or above): the least cost and its total.
    std::vector<double> w(n, 0.0);
    struct Side {
        bool found = false;
        double d = 0, total = 0, cost = 0;
    } below, above;
    // The feeds with the fewest weights first; the last takes only weights
    // that put the total within the band.
    std::vector<size_t> order(n);
    for (size_t j = 0; j < n; ++j)
        order[j] = j;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return values[x].size() < values[y].size(); });
    std::vector<double> reach(n + 1, 0.0);  // the most the feeds from a depth on can add
    for (size_t d = n; d-- > 0;)
        reach[d] = reach[d + 1] + values[order[d]].back();
    const std::function<void(size_t, double)> walk = [&](size_t depth, double sum) {
        if (sum > B + band + 1e-9 * B || sum + reach[depth] < B - band - 1e-9 * B)
            return;
        if (depth + 1 == n) {
            const size_t j = order[depth];
            const auto from = std::lower_bound(values[j].begin(), values[j].end(), B - band - sum - 1e-9 * B);
            for (auto v = from; v != values[j].end() && *v <= B + band - sum + 1e-9 * B; ++v) {
                w[j] = *v;
                walk(depth + 1, sum + *v);
            }
            w[j] = 0.0;
            return;
        }
        if (depth == n) {
            if (std::fabs(sum - B) > band + 1e-9 * B)
                return;
            ++best.tried;
            const RuleFaults f = zeva::bench::ruleFaults(m.product, b, B, w, s, {}, false);
            // Without the least weighings the weights below them are the point.
            const int faults = f.count() - (withoutLeast ? f.least : 0);
            if (faults != 0)
                return;
            double cost = 0.0;
            for (size_t k = 0; k < n; ++k)
                cost += m.product.prices[k] * w[k];
            Side& side = sum < B - 1e-9 * B ? below : above;
            const double d = std::fabs(sum - B);
            const bool nearer = !side.found || d < side.d - 1e-9 * B;
            const bool same = side.found && std::fabs(d - side.d) <= 1e-9 * B;
            if (nearer || (same && cost < side.cost)) {
                side.found = true;
                side.d = d;
                side.total = sum;
                side.cost = cost;
            }
            return;
        }
        const size_t j = order[depth];
        for (double v : values[j]) {
            w[j] = v;
            walk(depth + 1, sum + v);
        }
        w[j] = 0.0;
    };
    walk(0, 0.0);
    const Side* chosen = nullptr;
    if (below.found && above.found) {
        if (std::fabs(below.d - above.d) > 1e-9 * B)
            chosen = below.d < above.d ? &below : &above;
        else
            chosen = below.cost / below.total <= above.cost / above.total ? &below : &above;
    } else {
        chosen = below.found ? &below : above.found ? &above : nullptr;
    }
    if (chosen) {
        best.found = true;
        best.total = chosen->total;
        best.cost = chosen->cost;
    }
    return best;
}

// ------------------------------------------------------- the engine, in a child

struct Solved {
    bool survived = false;
    ExactBatch batch;
    bool modelWritten = false;
};

void pack(QDataStream& s, const ExactBatch& b)
{
    QList<double> weight(b.weight.begin(), b.weight.end());
    QList<int> place;
    for (WeighPlace p : b.place)
        place << static_cast<int>(p);
    s << static_cast<int>(b.status) << weight << place << b.cost << b.total << b.size << b.nodes << b.conflicts
      << b.settings << b.failure;
}

ExactBatch unpack(QDataStream& s)
{
    ExactBatch b;
    int status = 0;
    QList<double> weight;
    QList<int> place;
    s >> status >> weight >> place >> b.cost >> b.total >> b.size >> b.nodes >> b.conflicts >> b.settings >> b.failure;
    b.status = static_cast<ExactBatch::Status>(status);
    b.weight.assign(weight.begin(), weight.end());
    for (int p : place)
        b.place.push_back(static_cast<WeighPlace>(p));
    return b;
}

// Solves the model in a child; with `folder` the engine is asked to write
// its model there first (so that whether it reached the solver shows).
Solved solveInChild(const SmallModel& m, const QString& folder = {})
{
    BatchOptions o = m.options;
    if (!folder.isEmpty())
        o.modelFile = folder + QStringLiteral("/model.mps");
    const auto said = inChild(
        [&] {
            QByteArray bytes;
            QDataStream s(&bytes, QIODevice::WriteOnly);
            pack(s, solveExactBatch(m.product, m.batch, o));
            return bytes;
        },
        m.what, 30000);
    Solved out;
    out.survived = said.has_value();
    if (said) {
        QDataStream s(*said);
        out.batch = unpack(s);
    }
    out.modelWritten = !folder.isEmpty() && QFileInfo::exists(o.modelFile);
    return out;
}

// Solves the models in one child; where it does not live to the end, each
// model in a child of its own, so that the one that ended it is named.
std::vector<Solved> solveAllInChild(const std::vector<SmallModel>& models)
{
    const auto said = inChild(
        [&] {
            QByteArray bytes;
            QDataStream s(&bytes, QIODevice::WriteOnly);
            for (const SmallModel& m : models)
                pack(s, solveExactBatch(m.product, m.batch, m.options));
            return bytes;
        },
        "the small models", 60000);
    std::vector<Solved> out;
    if (!said) {
        for (const SmallModel& m : models)
            out.push_back(solveInChild(m));
        return out;
    }
    QDataStream s(*said);
    for (size_t i = 0; i < models.size(); ++i)
        out.push_back({true, unpack(s), false});
    return out;
}

const char* statusName(ExactBatch::Status s)
{
    switch (s) {
    case ExactBatch::Status::Optimal: return "Optimal";
    case ExactBatch::Status::TimeLimit: return "TimeLimit";
    case ExactBatch::Status::NoBatch: return "NoBatch";
    case ExactBatch::Status::NoneInTime: return "NoneInTime";
    case ExactBatch::Status::Failed: return "Failed";
    }
    return "?";
}

std::vector<Scale> scales(const std::vector<WeighPlace>& place)
{
    std::vector<Scale> out;
    for (WeighPlace p : place)
        out.push_back(p == WeighPlace::Macro ? Scale::Macro : p == WeighPlace::Micro ? Scale::Micro : Scale::Hand);
    return out;
}

double weighed(const std::vector<double>& w, const RuleBatch& b, const ScaleSettings& s)
{
    double t = 0.0;
    for (size_t j = 0; j < w.size(); ++j)
        t += zeva::bench::asPrinted(w[j], zeva::bench::scaleStep(b, s, j));
    return t;
}

// What every model's answer must meet: the process lived; a batch found
// passes the rules' own check; no batch names its conflicts or settings.
void expectSound(const SmallModel& m, const Solved& r)
{
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(r.survived) << "the engine's process ended while solving";
    const ScaleSettings s = zeva::bench::scaleSettingsOf(m.options);
    const RuleBatch b = ruleBatch(m, s);
    const ExactBatch& e = r.batch;
    if (e.found()) {
        const RuleFaults f = zeva::bench::ruleFaults(m.product, b, m.batch.batchSize, e.weight, s, scales(e.place));
        EXPECT_EQ(f.count(), 0) << f.what.join(QStringLiteral("; ")).toStdString();
    } else if (e.status == ExactBatch::Status::NoBatch) {
        EXPECT_FALSE(e.conflicts.isEmpty() && e.settings.isEmpty()) << "no batch, and nothing named";
    } else {
        EXPECT_FALSE(e.failure.isEmpty() && e.status == ExactBatch::Status::Failed) << "a failure without words";
    }
}

// ------------------------------------------------------------------- the tests

TEST(ExactBatchModels, SmallModelsAgreeWithEveryWeighing)
{
    int withBatch = 0, without = 0;
    std::vector<SmallModel> models;
    for (unsigned seed = 1; seed <= 160; ++seed)
        models.push_back(smallModel(seed));
    const std::vector<Solved> solved = solveAllInChild(models);
    for (size_t i = 0; i < models.size(); ++i) {
        const SmallModel& m = models[i];
        const Solved& r = solved[i];
        expectSound(m, r);
        if (!r.survived)
            continue;
        SCOPED_TRACE(m.what);
        const ScaleSettings s = zeva::bench::scaleSettingsOf(m.options);
        const Reference ref = enumerate(m, s);
        const ExactBatch& e = r.batch;
        if (e.status == ExactBatch::Status::NoneInTime || e.status == ExactBatch::Status::Failed) {
            ADD_FAILURE() << statusName(e.status) << " on a small model: " << exactBatchNote(e).toStdString();
            continue;
        }
        EXPECT_EQ(e.found(), ref.found) << "every weighing: " << (ref.found ? "a batch" : "none") << " of "
                                        << ref.tried << " weighings near the batch size";
        if (e.found() && ref.found) {
            ++withBatch;
            const double total = weighed(e.weight, ruleBatch(m, s), s);
            EXPECT_NEAR(total, ref.total, 1e-9 * m.batch.batchSize) << "the total of the batch";
            if (std::fabs(total - ref.total) <= 1e-9 * m.batch.batchSize && e.status == ExactBatch::Status::Optimal) {
                EXPECT_NEAR(e.cost, ref.cost, 1e-6 * std::max(1.0, ref.cost)) << "the least cost";
            }
        }
        if (!e.found() && !ref.found) {
            ++without;
            // The settings named are those without which a batch exists.
            const bool bins = m.options.maxBins && enumerate(m, s, true).found;
            const bool least = enumerate(m, s, false, true).found;
            EXPECT_EQ(e.settings.join(QLatin1Char(' ')).contains(QStringLiteral("bölme sayısı")), bins)
                << "settings named: " << e.settings.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(e.settings.contains(QStringLiteral("en az tartımlar")), least)
                << "settings named: " << e.settings.join(QStringLiteral(", ")).toStdString();
        }
    }
    // The generator gives both kinds, or the test proves less than it says.
    EXPECT_GE(withBatch, 60);
    EXPECT_GE(without, 10);
}

// A product of three feeds whose limit rows have 3, 1 and no entries (a
// nutrient of one feed at least 0, one none may have), with a fixed protein
// its 1 kg steps cannot meet: no batch, its conflicts named.
SmallModel fewEntriesNoBatch()
{
    SmallModel m;
    m.what = "rows of 3, 1 and 0 entries, no batch";
    m.product = smallProduct(3);
    m.product.prices = {10, 20, 5};
    addNutrient(m.product, QStringLiteral("AGIRLIK"), {1, 1, 1}, 1.0, {}, {});
    addNutrient(m.product, QStringLiteral("HP"), {10, 20, 0}, 13.33, {}, {});
    addNutrient(m.product, QStringLiteral("FOS"), {0, 2, 0}, {}, 0.0, {});
    addNutrient(m.product, QStringLiteral("LIF"), {0, 0, 1}, {}, {}, 0.0);
    addNutrient(m.product, QStringLiteral("BOS"), {0, 0, 0}, {}, 0.0, 0.0);
    m.batch.batchSize = 10;
    m.batch.planAmount = {6.67, 3.33, 0};
    m.batch.step = {1, 1, 1};
    m.batch.leastWeighing = {0, 0, 0};
    m.options.exact = true;
    m.options.timeLimit = 5;
    m.options.scaleDivisions = 1;
    return m;
}

// Two feeds, the dearer with a least weighing of 50 kg in a batch of 20 kg.
SmallModel leastAboveBatch(bool needed)
{
    SmallModel m;
    m.what = needed ? "a least weighing above the batch, of a feed the limits need"
                    : "a least weighing above the batch, of a feed the batch can do without";
    m.product = smallProduct(2);
    m.product.prices = {5, 12};
    addNutrient(m.product, QStringLiteral("AGIRLIK"), {1, 1}, 1.0, {}, {});
    addNutrient(m.product, QStringLiteral("HP"), {8, 40}, {}, needed ? 12.0 : 6.0, {});
    m.batch.batchSize = 20;
    m.batch.planAmount = needed ? std::vector<double>{17.5, 2.5} : std::vector<double>{20, 0};
    m.batch.step = {1, 0.5};
    m.batch.leastWeighing = {0, 50};
    m.options.exact = true;
    m.options.timeLimit = 5;
    m.options.scaleDivisions = 1;
    return m;
}

// 500 kg of 8 feeds on steps of 5-25 kg, the limits around weights on those
// steps: a batch exists, at 500 kg, and at most the cost of those weights.
SmallModel coarse500(std::vector<double>* planted)
{
    SmallModel m;
    m.what = "500 kg of 8 feeds on coarse steps";
    m.product = smallProduct(8);
    m.product.prices = {6, 14, 9, 4.5, 22, 30, 11, 7};
    const std::vector<double> w{150, 100, 75, 50, 50, 25, 30, 20};
    const std::vector<double> steps{25, 25, 25, 10, 10, 5, 10, 5};
    *planted = w;
    addNutrient(m.product, QStringLiteral("AGIRLIK"), std::vector<double>(8, 1.0), 1.0, {}, {});
    std::mt19937 rng(500);
    for (int i = 0; i < 5; ++i) {
        std::vector<double> cells;
        double v = 0;
        for (int j = 0; j < 8; ++j) {
            cells.push_back(std::uniform_real_distribution<double>(0, 10)(rng));
            v += cells.back() * w[static_cast<size_t>(j)] / 500;
        }
        addNutrient(m.product, QStringLiteral("BM%1").arg(i + 1), cells, {}, i % 2 ? OptNum(v * 0.99) : std::nullopt,
                    i % 2 ? std::nullopt : OptNum(v * 1.01));
    }
    m.product.feedUpp[0] = 0.35;
    m.batch.batchSize = 500;
    m.batch.planAmount = {160, 95, 80, 45, 48, 27, 28, 17};
    m.batch.step = steps;
    m.batch.leastWeighing.assign(8, 0.0);
    m.options.exact = true;
    m.options.timeLimit = 5;
    m.options.scaleDivisions = 1;
    return m;
}

// 2000 kg on 0.01 kg steps with a least weighing of 10 kg (a feed's switch
// against 200000 steps): the cheap feed's protein cap allows it 0.02 kg,
// which its least weighing forbids; a switch of 1e-5, which GLPK reads as 0
// within its tolerance, would let the 0.02 kg through.
SmallModel tinySwitch()
{
    SmallModel m;
    m.what = "a least weighing of 10 kg against a switch of 200000 steps";
    m.product = smallProduct(3);
    m.product.prices = {10, 12, 1};
    addNutrient(m.product, QStringLiteral("AGIRLIK"), {1, 1, 1}, 1.0, {}, {});
    addNutrient(m.product, QStringLiteral("HP"), {10, 12, 1000}, {}, {}, 10.91);
    addNutrient(m.product, QStringLiteral("ENJ"), {10, 12, 20}, {}, 10.9, {});
    m.batch.batchSize = 2000;
    m.batch.planAmount = {900, 1090, 10};
    m.batch.step = {0.01, 0.01, 0.01};
    m.batch.leastWeighing = {10, 10, 10};
    m.options.exact = true;
    m.options.timeLimit = 5;
    return m;
}

TEST(ExactBatchModels, InputsAtTheEdges)
{
    {
        const SmallModel m = fewEntriesNoBatch();
        SCOPED_TRACE(m.what);
        const Solved r = solveInChild(m);
        expectSound(m, r);
        EXPECT_STREQ(statusName(r.batch.status), "NoBatch") << exactBatchNote(r.batch).toStdString();
        EXPECT_FALSE(enumerate(m, zeva::bench::scaleSettingsOf(m.options)).found);
    }
    for (bool needed : {false, true}) {
        const SmallModel m = leastAboveBatch(needed);
        SCOPED_TRACE(m.what);
        const Solved r = solveInChild(m);
        expectSound(m, r);
        const Reference ref = enumerate(m, zeva::bench::scaleSettingsOf(m.options));
        EXPECT_EQ(r.batch.found(), ref.found) << exactBatchNote(r.batch).toStdString();
        if (r.batch.found() && ref.found) {
            EXPECT_NEAR(r.batch.cost, ref.cost, 1e-6 * ref.cost);
        }
    }
    {
        std::vector<double> planted;
        const SmallModel m = coarse500(&planted);
        SCOPED_TRACE(m.what);
        const Solved r = solveInChild(m);
        expectSound(m, r);
        ASSERT_TRUE(r.batch.found()) << exactBatchNote(r.batch).toStdString();
        double plantedCost = 0.0;
        for (size_t j = 0; j < planted.size(); ++j)
            plantedCost += m.product.prices[j] * planted[j];
        EXPECT_LE(r.batch.cost, plantedCost * (1 + 1e-9));
        const ScaleSettings s = zeva::bench::scaleSettingsOf(m.options);
        EXPECT_NEAR(weighed(r.batch.weight, ruleBatch(m, s), s), 500.0, 1e-9);
    }
    {
        const SmallModel m = tinySwitch();
        SCOPED_TRACE(m.what);
        const Solved r = solveInChild(m);
        expectSound(m, r);
        ASSERT_TRUE(r.batch.found()) << exactBatchNote(r.batch).toStdString();
        // Absent, or at least its least weighing: never the 0.02 kg.
        EXPECT_TRUE(r.batch.weight[2] == 0.0 || r.batch.weight[2] >= 10.0 - 1e-9) << r.batch.weight[2];
    }
}

// Steps and options out of range are refused in Turkish before any model
// reaches the solver (the engine writes no model).
TEST(ExactBatchModels, StepsOutOfRangeAreRefusedBeforeTheSolver)
{
    EXPECT_FALSE(stepFault(1e6).isEmpty());
    EXPECT_FALSE(stepFault(1e-9).isEmpty());
    EXPECT_TRUE(stepFault(0.0001).isEmpty());
    EXPECT_TRUE(stepFault(1000).isEmpty());
    EXPECT_FALSE(leastWeighingFault(100001).isEmpty());
    EXPECT_FALSE(leastWeighingFault(-1).isEmpty());
    struct Case {
        const char* what;
        double step;
        OptNum micro;
        double hand;
        double least;
    };
    const Case cases[] = {
        {"a macro step of 1e6 kg", 1e6, {}, 0.001, 0},
        {"a macro step of 1e-9 kg", 1e-9, {}, 0.001, 0},
        {"a micro step of 1e-9 kg", 1, 1e-9, 0.001, 0},
        {"a micro step of 1e6 kg", 1, 1e6, 0.001, 0},
        {"a micro step of 0", 1, 0.0, 0.001, 0},
        {"a hand step of 1e-9 kg", 1, {}, 1e-9, 0},
        {"a hand step of 1e6 kg", 1, {}, 1e6, 0},
        {"a least weighing of 1e6 kg", 1, {}, 0.001, 1e6},
    };
    for (const Case& c : cases) {
        SmallModel m = leastAboveBatch(false);
        m.what = c.what;
        m.batch.planAmount = {19.99, 0.01};
        m.batch.step = {c.step, 0.5};
        m.batch.leastWeighing = {c.least, 0};
        m.options.microStep = c.micro;
        m.options.handStep = c.hand;
        TempDir tmp;
        const Solved r = solveInChild(m, tmp.path());
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(r.survived);
        EXPECT_FALSE(r.batch.found());
        EXPECT_STREQ(statusName(r.batch.status), "Failed") << exactBatchNote(r.batch).toStdString();
        EXPECT_TRUE(r.batch.failure.contains(QStringLiteral(" olamaz"))) << r.batch.failure.toStdString();
        EXPECT_FALSE(r.modelWritten) << "the model reached the solver";
    }
}

// Products of the bench's kinds (40 and 85 feeds, a mill's 10 kg least
// weighings) through the plan's solve and the batch sheets, one order of
// 10000 kg in a mixer of 1900 kg (6 batches of two sizes on any grid of 1 kg,
// 0.01 kg or 1 g): the order's split is the rules' and every batch found
// passes the rules' own check.
TEST(ExactBatchModels, BenchProductsPassTheRulesCheck)
{
    struct Kind {
        int products;
        unsigned seed;
        int feeds;
        std::vector<double> capacities;
    };
    int twoSizes = 0;
    for (const Kind& k : {Kind{2, 20261223u, 40, {2000.0, 1900.0}}, Kind{1, 85u, 85, {2000.0}}}) {
        const std::vector<Product> products = zeva::bench::generateProducts(k.products, k.seed, k.feeds);
        const QList<StockLine> stock = zeva::bench::millScales(products);
        const PlanSolution s = solveProducts(products, std::vector<double>(products.size(), 10000.0), {}, false);
        ASSERT_EQ(s.status, PlanSolution::Status::Solved);
        BatchOptions options;
        options.exact = true;
        // A batch found in time, on a slow machine too: the search's limit
        // is wall-clock time, which a machine busy with other tests
        // stretches (each batch is found in well under a second alone).
        options.timeLimit = 5.0 * zeva::test::timeoutFactor();
        for (size_t p = 0; p < s.products.size(); ++p) {
            SCOPED_TRACE("seed " + std::to_string(k.seed) + ", product " + std::to_string(p + 1));
            const auto said = inChild(
                [&] {
                    const std::vector<BatchSheet> sheets =
                        productBatchSheets(s, static_cast<int>(p), k.capacities[p], stock, options);
                    QByteArray bytes;
                    QDataStream out(&bytes, QIODevice::WriteOnly);
                    out << static_cast<int>(sheets.size());
                    for (const BatchSheet& sh : sheets) {
                        pack(out, sh.solved);
                        out << sh.batches << sh.batchSize;
                    }
                    return bytes;
                },
                "a bench product's batches", 50000);  // scaled as the limit is
            ASSERT_TRUE(said.has_value()) << "the engine's process ended while solving";
            const ScaleSettings o = zeva::bench::scaleSettingsOf(options);
            const RuleBatch b =
                zeva::bench::ruleBatchOfPlan(s.products[p], s.feedUse[p], s.amounts[p], k.capacities[p], stock, o);
            const auto split = zeva::bench::ruleSplit(s.amounts[p], k.capacities[p], zeva::bench::ruleGrid(b, o));
            QDataStream in(*said);
            int sheets = 0;
            in >> sheets;
            ASSERT_EQ(sheets, static_cast<int>(split.size())) << "batch sizes";
            twoSizes += sheets == 2;
            for (size_t i = 0; i < split.size(); ++i) {
                const ExactBatch e = unpack(in);
                int count = 0;
                double size = 0.0;
                in >> count >> size;
                EXPECT_EQ(count, split[i].first);
                EXPECT_NEAR(size, split[i].second, 1e-9 * split[i].second);
                ASSERT_TRUE(e.found()) << exactBatchNote(e).toStdString();
                const RuleFaults f = zeva::bench::ruleFaults(s.products[p], b, size, e.weight, o, scales(e.place));
                EXPECT_EQ(f.count(), 0) << size << " kg: " << f.what.join(QStringLiteral("; ")).toStdString();
            }
        }
    }
    EXPECT_EQ(twoSizes, 1);
}

// A product of the bench's kind on a mill whose scales weigh in 50 kg steps
// (and a scale weighs from one step): its limits cannot be met on them. In
// its time the engine says so, naming what conflicts or the setting without
// which a batch exists (a search over rows of few entries and many), or it
// finds a batch that passes the rules' own check, or runs out of time.
TEST(ExactBatchModels, BenchProductOnCoarseSteps)
{
    const std::vector<Product> products = zeva::bench::generateProducts(1, 20261224u, 40);
    QList<StockLine> stock = zeva::bench::millScales(products);
    for (StockLine& l : stock) {
        l.step = 50.0;
        l.leastWeighing.reset();
    }
    const PlanSolution s = solveProducts(products, {10000.0}, {}, false);
    ASSERT_EQ(s.status, PlanSolution::Status::Solved);
    BatchOptions options;
    options.exact = true;
    options.timeLimit = 1.0;
    options.scaleDivisions = 1;
    const auto said = inChild(
        [&] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            pack(out, batchSheet(s, 0, 2000.0, stock, options).solved);
            return bytes;
        },
        "a product on coarse steps", 30000);
    ASSERT_TRUE(said.has_value()) << "the engine's process ended while solving";
    QDataStream in(*said);
    const ExactBatch e = unpack(in);
    if (e.found()) {
        const ScaleSettings o = zeva::bench::scaleSettingsOf(options);
        const RuleBatch b = zeva::bench::ruleBatchOfPlan(s.products[0], s.feedUse[0], s.amounts[0], 2000.0, stock, o);
        const RuleFaults f = zeva::bench::ruleFaults(s.products[0], b, 2000.0, e.weight, o, scales(e.place));
        EXPECT_EQ(f.count(), 0) << f.what.join(QStringLiteral("; ")).toStdString();
    } else if (e.status == ExactBatch::Status::NoBatch) {
        EXPECT_FALSE(e.conflicts.isEmpty() && e.settings.isEmpty()) << exactBatchNote(e).toStdString();
    } else {
        EXPECT_STREQ(statusName(e.status), "NoneInTime") << exactBatchNote(e).toStdString();
    }
}

}  // namespace zeva::planning::batch_models_test
