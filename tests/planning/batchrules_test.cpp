// The rules of exact batches that need no solver: the order split into
// batches a mixer can weigh, the decimals a weight is printed with, the steps
// no scale has, and the check every solved batch passes before it is shown
// (each rule broken by one batch, named; a batch that keeps them all passes).
// The gap of a search stopped by its time as the note prints it.

#include "planning/exactbatch.h"
#include "planning/planreport.h"

#include "support/qstringprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zeva;
using namespace zeva::planning;

namespace {

TEST(BatchRules, TheOrderIsSplitIntoWeighableBatchesThatAddUpToIt)
{
    struct Case {
        double amount, capacity, grid;
        std::vector<BatchRun> runs;
    };
    const Case cases[] = {
        // 20,000 kg in a 3,000 kg mixer on 10 g: 7 batches, two of them 10 g
        // heavier, adding up to the order (not 7 x 2,854.7).
        {20000.0, 3000.0, 0.01, {{2, 2857.15}, {5, 2857.14}}},
        // 1,000 kg in 400 kg on whole kilograms.
        {1000.0, 400.0, 1.0, {{1, 334.0}, {2, 333.0}}},
        {2000.0, 1000.0, 0.01, {{2, 1000.0}}},
        {500.0, 1000.0, 5.0, {{1, 500.0}}},
        // The heavier batch would pass the mixer: one batch more.
        {1000.0, 333.335, 1.0, {{4, 250.0}}},
        // An order that is no whole number of the grid: as near as it allows.
        {1000.004, 400.0, 0.01, {{1, 333.34}, {2, 333.33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " in " << c.capacity << " on " << c.grid);
        const std::vector<BatchRun> runs = splitOrder(c.amount, c.capacity, c.grid);
        ASSERT_EQ(runs.size(), c.runs.size());
        double total = 0.0;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].count, c.runs[i].count);
            EXPECT_NEAR(runs[i].size, c.runs[i].size, 1e-9);
            EXPECT_LE(runs[i].size, c.capacity + 1e-9);
            const double k = runs[i].size / c.grid;
            EXPECT_NEAR(k, std::round(k), 1e-6);
            total += runs[i].count * runs[i].size;
        }
        EXPECT_NEAR(total, c.amount, c.grid / 2 + 1e-9);
    }
    EXPECT_TRUE(splitOrder(0.0, 1000.0, 1.0).empty());
    EXPECT_TRUE(splitOrder(1000.0, 0.0, 1.0).empty());
}

TEST(BatchRules, AWeightIsPrintedWithTheDecimalsOfItsStep)
{
    const std::pair<double, int> cases[] = {{25, 0}, {5, 0},    {2.5, 1},   {0.5, 1},    {0.1, 1},
                                            {0.01, 2}, {0.05, 2}, {0.005, 3}, {0.001, 3}, {0.00025, 5}};
    for (const auto& [step, decimals] : cases)
        EXPECT_EQ(weightDecimals(step), decimals) << step;
}

TEST(BatchRules, StepsAndLeastWeighingsNoScaleHasAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double step : {1e-9, 0.00009, 1000.5, 1e6, -1.0, 0.0, nan})
        EXPECT_FALSE(stepFault(step).isEmpty()) << step;
    for (double step : {0.0001, 0.001, 5.0, 1000.0})
        EXPECT_TRUE(stepFault(step).isEmpty()) << step;
    EXPECT_EQ(stepFault(1e-9), QStringLiteral("0 bir terazinin adımı olamaz: adım 0,0001 ile 1000 arasında olmalı."));
    for (double least : {-1.0, 200000.0, nan})
        EXPECT_FALSE(leastWeighingFault(least).isEmpty()) << least;
    EXPECT_TRUE(leastWeighingFault(0.0).isEmpty());
    BatchOptions o;
    o.microStep = 1e-7;
    EXPECT_TRUE(batchOptionsFault(o).startsWith(QStringLiteral("Mikro terazinin adımı:")));
    o = {};
    o.handStep = 5000.0;
    EXPECT_TRUE(batchOptionsFault(o).startsWith(QStringLiteral("Elle tartım adımı:")));
    o = {};
    o.scaleDivisions = 0;
    EXPECT_FALSE(batchOptionsFault(o).isEmpty());
    o = {};
    o.maxBins = 2.5;
    EXPECT_FALSE(batchOptionsFault(o).isEmpty());
    EXPECT_TRUE(batchOptionsFault(BatchOptions{}).isEmpty());
}

// Three feeds: corn on 1 kg (at least 10 kg, its ten steps), soybean meal on
// 5 kg with a least weighing of 20 kg, a premix by hand in grams (plan 2.4
// kg) or on a micro scale; protein at least 18 %, the premix's share fixed
// at 0.24 % (within half a gram by hand).
struct Fixture {
    Product product;
    BatchModel model;
    Fixture()
    {
        product.name = QStringLiteral("YEM");
        product.feeds = {QStringLiteral("MISIR"), QStringLiteral("SOYA"), QStringLiteral("PREMIKS")};
        product.prices = {10.0, 20.0, 100.0};
        product.nutrients = {{QStringLiteral("HP"), {}, {}, 18.0, {}, {8.0, 46.0, 0.0}}};
        product.feedFix = {std::nullopt, std::nullopt, 0.0024};
        product.feedLow = {std::nullopt, std::nullopt, std::nullopt};
        product.feedUpp = {std::nullopt, std::nullopt, std::nullopt};
        model.batchSize = 1000.0;
        model.planAmount = {730.0, 267.6, 2.4};
        model.step = {1.0, 5.0, 1.0};
        model.leastWeighing = {0.0, 20.0, 0.0};
        model.stockMost = {0, 0, 0};
        model.stockLeast = {0, 0, 0};
    }
};

TEST(BatchRules, EveryRuleABatchBreaksIsNamed)
{
    const Fixture f;
    const std::vector<WeighPlace> hand{WeighPlace::Macro, WeighPlace::Macro, WeighPlace::Hand};
    const std::vector<WeighPlace> micro{WeighPlace::Macro, WeighPlace::Macro, WeighPlace::Micro};
    BatchOptions withMicro;
    withMicro.microStep = 0.1;
    BatchOptions twoBins;
    twoBins.maxBins = 1;
    struct Case {
        const char* what;
        std::vector<double> weight;
        std::vector<WeighPlace> place;
        BatchOptions options;
        std::vector<char> stockMost;
        const char* says;  // empty: the batch keeps every rule
    };
    const Case cases[] = {
        {"a batch that keeps them all", {727, 270, 2.399}, hand, {}, {}, ""},
        {"off its step", {727.5, 270, 2.399}, hand, {}, {}, "MISIR 727,5: tartım adımının (1) tam katı değil"},
        // (ten of its 5 kg steps, above its own 20 kg)
        {"soybean meal under its least weighing", {982, 15, 2.399}, hand, {}, {}, "SOYA 15: en az tartımın (50) altında"},
        {"a feed at one step while its scale weighs from ten", {5, 995, 2.399}, hand, {}, {},
         "MISIR 5: en az tartımın (10) altında"},
        {"a micro weight under ten of its steps", {727, 270, 0.5}, micro, withMicro, {},
         "PREMIKS 0,5: en az tartımın (1) altında"},
        {"more by hand than the plan asks", {726, 270, 3.6}, hand, {}, {},
         "PREMIKS 3,6: elle katılacak en çok miktarı (2,406) aşıyor"},
        {"more bins than the mixer has", {727, 270, 2.399}, hand, twoBins, {}, "büyük teraziden 2 yem maddesi, en çok 1 bölme"},
        {"light by more than half the coarsest step", {720, 270, 2.399}, hand, {}, {},
         "ağırlıkların toplamı 992,399, harman 1000"},
        {"protein under its limit", {802, 195, 2.4}, hand, {}, {}, "HP Alt"},
        {"the premix's fixed share missed", {727, 270, 2.0}, hand, {}, {}, "PREMIKS Sabit"},
        {"over the plan's share of a stock", {727, 270, 2.399}, hand, {}, {0, 1, 0},
         "SOYA 270: planın stoktan ayırdığı payı (267,6) aşıyor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchModel m = f.model;
        if (!c.stockMost.empty())
            m.stockMost = c.stockMost;
        const QStringList faults = batchFaults(f.product, m, c.options, c.place, c.weight);
        if (!*c.says) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
            continue;
        }
        const QString all = faults.join(QStringLiteral("; "));
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.says))) << all.toStdString();
    }
}

TEST(BatchRules, TheGapOfAStoppedSearchIsPrintedAsAPercentage)
{
    ExactBatch b;
    b.status = ExactBatch::Status::TimeLimit;
    b.gap = 0.6189;
    b.nodes = 3;
    EXPECT_EQ(exactBatchNote(b),
              QStringLiteral("Tam harman: süre doldu; bulunan en iyi harman, en iyi sınıra fark %61,89 (3 düğüm)."));
}

}  // namespace
