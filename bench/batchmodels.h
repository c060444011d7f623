#pragma once
// The products the exact batches' bench generates (bench/batch_bench.cpp),
// shared with the tests that run the same kinds of models through the
// engine: products of 40-85 feeds with nutrient limits around a mix that
// meets them, and the stock lines of a mill's scales.

#include "planning/plan.h"
#include "benchpool.h"

#include <QSet>

#include <algorithm>
#include <random>
#include <vector>

namespace zeva::bench {

// Products of 40-85 feeds (exactly `feedCount` when given), their nutrient
// limits around a mix that meets them, prices 0.5-30 a kg; a few feeds are
// premixes and amino acids of small shares.
inline std::vector<planning::Product> generateProducts(int productCount, unsigned seed, int feedCount = 0)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto uniformInt = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int poolFeeds = 85, poolNutrients = 30;
    const FeedPool pool = makeFeedPool(rng, poolFeeds, poolNutrients);
    const std::vector<double>& price = pool.price;
    const std::vector<std::vector<double>>& cell = pool.cell;
    std::vector<planning::Product> out;
    for (int p = 0; p < productCount; ++p) {
        planning::Product pr;
        pr.name = QStringLiteral("URUN%1").arg(p + 1);
        pr.currency = QStringLiteral("TL");
        pr.weight = QStringLiteral("Kg");
        pr.capacity = 2000.0;
        std::vector<int> feeds(poolFeeds);
        for (int j = 0; j < poolFeeds; ++j)
            feeds[j] = j;
        std::shuffle(feeds.begin(), feeds.end(), rng);
        feeds.resize(feedCount > 0 ? feedCount : uniformInt(40, 85));
        const size_t n = feeds.size();
        std::vector<double> mix(n, 0.0);
        double sum = 0.0;
        for (size_t k = 0; k < n; ++k)
            if (uniform(0, 1) < 0.3)
                sum += (mix[k] = k % 10 == 0 ? uniform(0.0005, 0.003) : uniform(0.05, 1.0));
        if (sum == 0.0)
            sum = mix[0] = 1.0;
        for (double& m : mix)
            m /= sum;
        for (size_t k = 0; k < n; ++k) {
            pr.feeds << QStringLiteral("HAMMADDE%1").arg(feeds[k] + 1);
            pr.prices.push_back(price[static_cast<size_t>(feeds[k])]);
            pr.feedFix.emplace_back();
            pr.feedLow.emplace_back();
            pr.feedUpp.emplace_back(uniform(0, 1) < 0.2 ? planning::OptNum(0.3) : std::nullopt);
        }
        planning::ProductNutrient weight;
        weight.name = QStringLiteral("AGIRLIK");
        weight.fix = 1.0;
        weight.cells.assign(n, 1.0);
        pr.nutrients.push_back(weight);
        std::vector<int> nutrients(poolNutrients);
        for (int i = 0; i < poolNutrients; ++i)
            nutrients[i] = i;
        std::shuffle(nutrients.begin(), nutrients.end(), rng);
        nutrients.resize(static_cast<size_t>(uniformInt(10, 20)));
        for (int i : nutrients) {
            planning::ProductNutrient nu;
            nu.name = QStringLiteral("BM%1").arg(i);
            double v = 0.0;
            for (size_t k = 0; k < n; ++k)
                v += (nu.cells.emplace_back(cell[static_cast<size_t>(i)][static_cast<size_t>(feeds[k])])) * mix[k];
            const int kind = uniformInt(0, 3);
            if (kind <= 1)
                nu.low = v * uniform(0.8, 1.0);
            if (kind >= 1)
                nu.upp = v * uniform(1.0, 1.3);
            pr.nutrients.push_back(nu);
        }
        // The rows of the joint solve, as a problem file's reading lays them out.
        for (const planning::ProductNutrient& nu : pr.nutrients) {
            if (nu.fix)
                pr.rows.push_back({nu.name, planning::ProductRow::Fixed, *nu.fix, nu.cells});
            if (nu.low)
                pr.rows.push_back({nu.name, planning::ProductRow::Lower, *nu.low, nu.cells});
            if (nu.upp)
                pr.rows.push_back({nu.name, planning::ProductRow::Upper, *nu.upp, nu.cells});
        }
        for (size_t k = 0; k < n; ++k)
            if (pr.feedUpp[k]) {
                std::vector<double> c(n, 0.0);
                c[k] = 1.0;
                pr.rows.push_back({pr.feeds.at(static_cast<int>(k)), planning::ProductRow::Upper, *pr.feedUpp[k], c});
            }
        out.push_back(std::move(pr));
    }
    return out;
}

// Steps as a mill sets them: 1 kg for a feed of 5 % of a batch or more, else
// 0.01 kg (the batch sheet's defaults), and a least weighing of 10 kg on the
// large scale for every feed.
inline QList<planning::StockLine> millScales(const std::vector<planning::Product>& products)
{
    QList<planning::StockLine> out;
    QSet<QString> seen;
    for (const planning::Product& p : products)
        for (const QString& f : p.feeds)
            if (!seen.contains(f)) {
                seen.insert(f);
                planning::StockLine l;
                l.name = f;
                l.leastWeighing = 10.0;
                out << l;
            }
    return out;
}

}  // namespace zeva::bench
