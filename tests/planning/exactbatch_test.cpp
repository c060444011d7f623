// Exact batches: the weights a mixer can weigh, solved per product, against a
// mixed-integer model the test writes itself from the fixture's numbers in
// GLPK: the same least cost, every weight on its step, a least weighing kept
// or the feed absent, every limit met on the batch as weighed; where rounding
// breaks the limits the exact batch does not; a batch that cannot be has its
// conflicting limits named and the rounded batch marked; a feed below the
// macro scale's reach is never weighed as 0 kg.

#include "planning/exactbatch.h"
#include "planning/planreport.h"

#include "core/problemtestutil.h"
#include "planfixture.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <glpk.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

// Corn, soybean meal, barley (cheap, at most 30 %) and a premix whose vitamin
// must lie in a narrow band; 2000 kg in batches of 1000 kg.
ProductFixture batchFeed()
{
    ProductFixture s;
    s.file = QStringLiteral("HARMANLI.ZVF");
    s.feeds = {{QStringLiteral("Mısır"), 12.0, {}, {}},
               {QStringLiteral("Soya küspesi"), 25.0, {}, {}},
               {QStringLiteral("Arpa"), 10.0, {}, 0.3},
               {QStringLiteral("Premiks"), 100.0, {}, {}}};
    s.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1}},
                   {QStringLiteral("HP"), {}, 18.0, {}, {8.5, 46, 11, 0}},
                   {QStringLiteral("VIT"), {}, 2.4, 2.6, {0, 0, 0, 1000}}};
    return s;
}

// The reference: weights w (kg), w = step * k with k whole where a feed has a
// step, w = 0 or at least its least weighing and ten steps, at most `bins`
// feeds with a step present; by hand (step 0) a whole number of grams, at
// most its plan amount `a` rounded up to a gram; the weights' sum W the
// batch itself; each nutrient's content of the batch between its limits
// times W (to the sheet's 4 decimals for a fixed one); each feed's weight
// between its share limits times W.
struct RefBatch {
    bool found = false;
    double cost = 0.0;
    std::vector<double> w;
};

RefBatch referenceBatch(const ProductFixture& f, double batch, const std::vector<double>& step,
                        const std::vector<double>& least, std::optional<int> bins, const std::vector<double>& a)
{
    glp_term_out(GLP_OFF);
    glp_prob* lp = glp_create_prob();
    const int n = static_cast<int>(f.feeds.size());
    // Half the coarsest step of a scale.
    const double band = *std::max_element(step.begin(), step.end()) / 2;
    // Columns 1..n the weights, n+1..2n the step counts, 2n+1..3n presence.
    glp_add_cols(lp, 3 * n);
    for (int j = 0; j < n; ++j) {
        glp_set_col_bnds(lp, 1 + j, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, 1 + j, f.feeds[j].price);
        glp_set_col_kind(lp, 1 + n + j, GLP_IV);
        glp_set_col_bnds(lp, 1 + n + j, GLP_LO, 0, 0);
        glp_set_col_kind(lp, 1 + 2 * n + j, GLP_BV);
    }
    auto row = [&](std::vector<std::pair<int, double>> terms, int type, double lo, double hi) {
        const int r = glp_add_rows(lp, 1);
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (auto [c, v] : terms) {
            ind.push_back(c);
            val.push_back(v);
        }
        glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        glp_set_row_bnds(lp, r, type, lo, hi);
    };
    std::vector<std::pair<int, double>> sum, binTerms;
    for (int j = 0; j < n; ++j) {
        sum.push_back({1 + j, 1.0});
        if (step[j] > 0) {
            row({{1 + j, 1.0}, {1 + n + j, -step[j]}}, GLP_FX, 0, 0);
            binTerms.push_back({1 + 2 * n + j, 1.0});
            row({{1 + j, 1.0}, {1 + 2 * n + j, -(batch + band)}}, GLP_UP, 0, 0);
            row({{1 + j, 1.0}, {1 + 2 * n + j, -std::max(least[j], 10 * step[j])}}, GLP_LO, 0, 0);
        } else {
            // Grams by hand, at most the plan's amount (scaled to the
            // heaviest batch allowed) rounded up.
            row({{1 + j, 1.0}, {1 + n + j, -0.001}}, GLP_FX, 0, 0);
            glp_set_col_bnds(lp, 1 + n + j, GLP_DB, 0, std::ceil(a[j] * (batch + band) / batch / 0.001 - 1e-9));
        }
    }
    const int sumRow = glp_add_rows(lp, 1);
    {
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (auto [c, v] : sum) {
            ind.push_back(c);
            val.push_back(v);
        }
        glp_set_mat_row(lp, sumRow, n, ind.data(), val.data());
    }
    if (bins)
        row(binTerms, GLP_UP, 0, *bins);
    // content - limit x W, on each side.
    auto limit = [&](const std::vector<double>& cells, double lim, bool lower) {
        std::vector<std::pair<int, double>> t;
        for (int j = 0; j < n; ++j)
            t.push_back({1 + j, cells[j] - lim});
        row(t, lower ? GLP_LO : GLP_UP, 0, 0);
    };
    for (const NutrientFixture& nu : f.nutrients) {
        if (nu.fix) {
            limit(nu.cells, *nu.fix - 0.00005, true);
            limit(nu.cells, *nu.fix + 0.00005, false);
        }
        if (nu.low)
            limit(nu.cells, *nu.low, true);
        if (nu.upp)
            limit(nu.cells, *nu.upp, false);
    }
    for (int j = 0; j < n; ++j) {
        std::vector<double> unit(n, 0.0);
        unit[j] = 1.0;
        if (f.feeds[j].low)
            limit(unit, *f.feeds[j].low, true);
        if (f.feeds[j].upp)
            limit(unit, *f.feeds[j].upp, false);
    }
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_ON;
    parm.tol_int = 1e-9;
    // The batch of sum W in [lo, hi] at least cost: found, cost, weights.
    auto solveAt = [&](double lo, double hi) {
        glp_set_row_bnds(lp, sumRow, lo == hi ? GLP_FX : GLP_DB, lo, hi);
        RefBatch r;
        if (glp_intopt(lp, &parm) == 0 && glp_mip_status(lp) == GLP_OPT) {
            r.found = true;
            r.cost = glp_mip_obj_val(lp);
            for (int j = 0; j < n; ++j)
                r.w.push_back(glp_mip_col_val(lp, 1 + j));
        }
        return r;
    };
    // The batch itself; else the nearest sum within the band (the prices
    // aside, the sum's distance the cost), of its two sides the cheaper per
    // kg.
    RefBatch out = solveAt(batch, batch);
    if (!out.found) {
        const int d = glp_add_cols(lp, 2);
        glp_set_col_bnds(lp, d, GLP_DB, 0, band);
        glp_set_col_bnds(lp, d + 1, GLP_DB, 0, band);
        for (int j = 0; j < n; ++j)
            glp_set_obj_coef(lp, 1 + j, 0.0);
        glp_set_obj_coef(lp, d, 1.0);
        glp_set_obj_coef(lp, d + 1, 1.0);
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (auto [c, v] : sum) {
            ind.push_back(c);
            val.push_back(v);
        }
        ind.push_back(d);
        val.push_back(-1.0);
        ind.push_back(d + 1);
        val.push_back(1.0);
        glp_set_mat_row(lp, sumRow, n + 2, ind.data(), val.data());
        const RefBatch nearest = solveAt(batch, batch);
        double off = 0.0;
        for (double x : nearest.w)
            off += x;
        off = std::fabs(off - batch);
        for (int j = 0; j < n; ++j)
            glp_set_obj_coef(lp, 1 + j, f.feeds[j].price);
        glp_set_col_bnds(lp, d, GLP_FX, 0, 0);
        glp_set_col_bnds(lp, d + 1, GLP_FX, 0, 0);
        if (nearest.found) {
            const RefBatch below = solveAt(batch - off, batch - off);
            const RefBatch above = solveAt(batch + off, batch + off);
            if (below.found && (!above.found || below.cost / (batch - off) <= above.cost / (batch + off)))
                out = below;
            else if (above.found)
                out = above;
        }
    }
    glp_delete_prob(lp);
    return out;
}

// A nutrient's content of the batch of weights `w`, per unit.
double content(const NutrientFixture& nu, const std::vector<double>& w)
{
    double v = 0.0, total = 0.0;
    for (size_t j = 0; j < w.size(); ++j) {
        v += nu.cells[j] * w[j];
        total += w[j];
    }
    return v / total;
}

class ExactBatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        spec_ = batchFeed();
        ASSERT_TRUE(writeProduct(tmp_.path(), spec_));
        Plan plan;
        plan.lines << PlanLine{spec_.file, 2000.0, 1000.0};
        s_ = solvePlan(plan, tmp_.path());
        ASSERT_EQ(s_.status, PlanSolution::Status::Solved) << s_.message.toStdString();
    }
    static QList<StockLine> stock(const std::vector<double>& steps, const std::vector<double>& least)
    {
        const char* names[] = {"Mısır", "Soya küspesi", "Arpa", "Premiks"};
        QList<StockLine> out;
        for (int j = 0; j < 4; ++j) {
            StockLine l{QString::fromUtf8(names[j]), {}, {}, steps[j]};
            if (least[j] > 0)
                l.leastWeighing = least[j];
            out << l;
        }
        return out;
    }

    // The plan's amount of each feed in one batch of 1000 kg.
    std::vector<double> planPerBatch() const
    {
        std::vector<double> a;
        for (double x : s_.feedUse[0])
            a.push_back(x / 2);
        return a;
    }

    TempDir tmp_;
    ProductFixture spec_;
    PlanSolution s_;
};

TEST_F(ExactBatches, LeastCostOnTheStepsWithEveryLimitMet)
{
    struct Case {
        const char* what;
        std::vector<double> steps, least;  // on the stock lines
        OptNum microStep;
        std::optional<int> bins;
        std::vector<double> refStep;        // the reference's: 0 by hand
        std::vector<WeighPlace> place;
        bool roundingBreaks;                // the rounded sheet marks a limit
    };
    using W = WeighPlace;
    const Case cases[] = {
        // Rounded to 10 kg steps (corn 460, soya 230) the protein at its
        // least is broken; weighed exactly it holds.
        // The premix's 2.4 kg is under ten 0.5 kg steps: by hand, in grams.
        {"coarse steps", {10, 10, 10, 0.5}, {0, 0, 0, 0}, {}, {}, {10, 10, 10, 0},
         {W::Macro, W::Macro, W::Macro, W::Hand}, true},
        // Barley's 300 kg is below the scale's least weighing of 400 kg: the
        // batch does without it. (Rounded, the 1 kg steps dilute the vitamin.)
        {"least weighing", {1, 1, 1, 0.1}, {0, 0, 400, 0}, {}, {}, {1, 1, 1, 0.1},
         {W::Macro, W::Macro, W::Macro, W::Macro}, true},
        // 2.4 kg of premix on a 5 kg step: by hand in grams, or on the micro
        // scale's 0.1 kg (24 of its steps).
        {"premix by hand", {5, 5, 5, 5}, {0, 0, 0, 0}, {}, {}, {5, 5, 5, 0}, {W::Macro, W::Macro, W::Macro, W::Hand},
         true},
        {"premix on the micro scale", {5, 5, 5, 5}, {0, 0, 0, 0}, 0.1, {}, {5, 5, 5, 0.1},
         {W::Macro, W::Macro, W::Macro, W::Micro}, true},
        // Two bins of the macro scale for corn, soya and barley.
        {"two bins", {1, 1, 1, 5}, {0, 0, 0, 0}, {}, 2, {1, 1, 1, 0}, {W::Macro, W::Macro, W::Macro, W::Hand}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchOptions o;
        o.exact = true;
        o.microStep = c.microStep;
        if (c.bins)
            o.maxBins = *c.bins;
        const QList<StockLine> lines = stock(c.steps, c.least);
        const BatchSheet sh = batchSheet(s_, 0, 1000.0, lines, o);
        ASSERT_EQ(sh.solved.status, ExactBatch::Status::Optimal);
        EXPECT_EQ(sh.solved.place, c.place);
        const RefBatch ref = referenceBatch(spec_, 1000.0, c.refStep, c.least, c.bins, planPerBatch());
        ASSERT_TRUE(ref.found);
        EXPECT_NEAR(sh.solved.cost, ref.cost, 1e-6 * ref.cost);

        const std::vector<double>& w = sh.solved.weight;
        double total = 0.0;
        int present = 0;
        for (size_t j = 0; j < w.size(); ++j) {
            total += w[j];
            const double step = c.refStep[j] > 0 ? c.refStep[j] : 0.001;
            const double k = w[j] / step;
            EXPECT_NEAR(k, std::round(k), 1e-9) << j;
            if (c.refStep[j] > 0) {
                present += w[j] > 0 && c.place[j] == W::Macro;
                if (w[j] > 0) {
                    EXPECT_GE(w[j], std::max(c.least[j], 10 * step) - 1e-9) << j;
                }
            } else {
                // The plan's amount, scaled to the heaviest batch allowed.
                const double band = *std::max_element(c.refStep.begin(), c.refStep.end()) / 2;
                EXPECT_LE(w[j], std::ceil(planPerBatch()[j] * (1000.0 + band) / 1000.0 / step - 1e-9) * step + 1e-9)
                    << j;
            }
        }
        // The batch weighs what the reference's does: its size where the
        // steps allow it.
        double refTotal = 0.0;
        for (double x : ref.w)
            refTotal += x;
        EXPECT_NEAR(total, refTotal, 1e-6);
        EXPECT_NEAR(sh.batchWeight, total, 1e-9);
        if (c.bins) {
            EXPECT_LE(present, *c.bins);
        }
        // Every limit on the batch as weighed, computed here.
        EXPECT_GE(content(spec_.nutrients[1], w), 18.0 - 1e-9);
        EXPECT_GE(content(spec_.nutrients[2], w), 2.4 - 1e-9);
        EXPECT_LE(content(spec_.nutrients[2], w), 2.6 + 1e-9);
        EXPECT_LE(w[2], 0.3 * total + 1e-9);
        for (const BatchCheck& k : sh.checks)
            EXPECT_FALSE(k.broken) << qPrintable(k.name + QLatin1Char(32) + k.kind);
        // No line is weighed as 0 kg; the premix the formula needs is there.
        bool premix = false;
        for (const BatchLine& l : sh.feeds) {
            EXPECT_GT(l.rounded, 0.0) << qPrintable(l.feed);
            premix = premix || (l.feed == QLatin1String("Premiks") && l.rounded > 0.0);
        }
        EXPECT_TRUE(premix);
        // The rounded sheet of the same steps.
        const BatchSheet rounded = batchSheet(s_, 0, 1000.0, lines);
        EXPECT_EQ(rounded.anyBroken(), c.roundingBreaks);
    }
}

TEST_F(ExactBatches, NoBatchNamesTheConflictAndShowsTheRoundedBatchMarked)
{
    // The premix on a 1 kg step of a scale that weighs from one step: 2 kg
    // or 3 kg in 1000 kg, the vitamin's band 2.4-2.6 kg: no batch. (With
    // ten steps the least, the premix goes by hand.)
    BatchOptions o;
    o.exact = true;
    o.scaleDivisions = 1;
    const QList<StockLine> lines = stock({1, 1, 1, 1}, {0, 0, 0, 0});
    ASSERT_FALSE(referenceBatch(spec_, 1000.0, {1, 1, 1, 1}, {0, 0, 0, 0}, {}, planPerBatch()).found);
    const BatchSheet sh = batchSheet(s_, 0, 1000.0, lines, o);
    EXPECT_EQ(sh.solved.status, ExactBatch::Status::NoBatch);
    ASSERT_FALSE(sh.solved.conflicts.isEmpty());
    for (const QString& name : sh.solved.conflicts)
        EXPECT_TRUE(name == QLatin1String("VIT Alt") || name == QLatin1String("VIT Üst")) << qPrintable(name);
    // The rounded batch as without exact batches, its broken limit marked.
    const BatchSheet rounded = batchSheet(s_, 0, 1000.0, lines);
    ASSERT_EQ(sh.feeds.size(), rounded.feeds.size());
    for (size_t i = 0; i < sh.feeds.size(); ++i)
        EXPECT_DOUBLE_EQ(sh.feeds[i].rounded, rounded.feeds[i].rounded);
    EXPECT_TRUE(sh.anyBroken());
    const report::ReportText t =
        batchReport({sh}, s_, QDateTime(QDate(2026, 1, 5), QTime(8, 0)), tmp_.file(QStringLiteral("P.ZPL")));
    const QString text = t.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("*** TAM HARMAN YOK")));
    EXPECT_TRUE(text.contains(QStringLiteral("çelişen sınırlıklar: ") + sh.solved.conflicts.join(QStringLiteral(", "))));
    // The setting that makes it impossible: the steps (free of them the
    // premix weighs 2.4 kg); neither bins nor least weighings are at fault.
    EXPECT_EQ(sh.solved.settings, QStringList{QStringLiteral("tartım adımları")});
    EXPECT_TRUE(text.simplified().contains(
        QStringLiteral("Tek başına kaldırıldığında harman kurulabilen ayarlar: tartım adımları.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("*** YUVARLAMA BOZDU")));
}

// Without --exact-batches the sheet is the rounded one, whatever the stock
// list's least weighings say.
TEST_F(ExactBatches, TheRoundedSheetIgnoresLeastWeighings)
{
    const BatchSheet plain = batchSheet(s_, 0, 1000.0, stock({1, 1, 1, 0.1}, {0, 0, 0, 0}));
    const BatchSheet with = batchSheet(s_, 0, 1000.0, stock({1, 1, 1, 0.1}, {0, 0, 400, 0}));
    const QDateTime now(QDate(2026, 1, 5), QTime(8, 0));
    EXPECT_EQ(batchReport({plain}, s_, now, tmp_.file(QStringLiteral("P.ZPL"))).bytes(),
              batchReport({with}, s_, now, tmp_.file(QStringLiteral("P.ZPL"))).bytes());
}

// A search stopped by its time is never silent and never told as "no batch":
// the best batch found with its gap, or none found and the rounded batch
// marked. (No time is measured: a limit of 0 s stops the search at once.)
TEST_F(ExactBatches, AStopByTheTimeIsToldWithItsBestBatchOrNone)
{
    BatchOptions o;
    o.exact = true;
    o.timeLimit = 0.0;
    const BatchSheet sh = batchSheet(s_, 0, 1000.0, stock({10, 10, 10, 0.5}, {0, 0, 0, 0}), o);
    const QString text = batchReport({sh}, s_, QDateTime(QDate(2026, 1, 5), QTime(8, 0)),
                                     tmp_.file(QStringLiteral("P.ZPL")))
                             .lines()
                             .join(QLatin1Char('\n'));
    ASSERT_NE(sh.solved.status, ExactBatch::Status::Optimal) << "the limit did not stop the search";
    EXPECT_NE(sh.solved.status, ExactBatch::Status::NoBatch);
    EXPECT_TRUE(text.contains(QStringLiteral("süre doldu"))) << text.toStdString();
    if (sh.solved.status == ExactBatch::Status::TimeLimit) {
        EXPECT_TRUE(text.contains(QStringLiteral("en iyi sınıra fark %"))) << text.toStdString();
        for (const BatchCheck& k : sh.checks)
            EXPECT_FALSE(k.broken) << qPrintable(k.name + QLatin1Char(32) + k.kind);
    } else {
        EXPECT_TRUE(text.contains(QStringLiteral("*** TAM HARMAN YOK"))) << text.toStdString();
    }
}

}  // namespace
