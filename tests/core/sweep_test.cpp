// Price and limit sweeps: every step equals a solve of that step on its own,
// with the optimiser from the Big-M start and with an independent LP solver;
// steps without an optimum are shown as such and the sweep goes on; the
// problem is left as it was.

#include "core/optimizer.h"
#include "core/sweep.h"

#include "lpgen.h"
#include "support/fakeport.h"
#include "support/glpkref.h"
#include "support/tempdir.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Cold {
    bool optimum = false;
    double cost = 0.0;
    std::vector<double> byFeedRow;
};

// The optimiser of the problem in G() as it stands, from the Big-M start.
Cold coldSolve(bool daily)
{
    FakePort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::unique_ptr<Optimizer> o;
    if (daily)
        o = std::make_unique<GR_OPTIMIZER>(port, G(), options);
    else
        o = std::make_unique<KY_OPTIMIZER>(port, G(), options);
    Cold c;
    c.optimum = o->optimumFound;
    c.byFeedRow.assign(G().AYMTABLE.size(), 0.0);
    for (int j = 0; j < o->NFEEDCOLS; ++j) {
        const double x = o->amountOf(j);
        c.byFeedRow[o->feedTableRow(j)] = x;
        c.cost += o->simplexCost()[j] * x;
    }
    return c;
}

// GLPK on the problem's limit rows, solved exactly: status and cost.
std::pair<int, double> sweepGlpkSolve(const GenProblem& p)
{
    const GlpkProblem lp = glpkProblem(p.costs(), p.rows());
    const int status = solveExactly(lp.get());
    return {status, glp_get_obj_val(lp.get())};
}

bool sweepClose(double a, double b, double rel)
{
    return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// A generated problem with ratios and feed limits that has an optimum.
GenProblem feasibleProblem(ProblemGenerator& gen, bool daily)
{
    for (;;) {
        GenProblem p = gen.next(12, 20, 8, 12, daily, false);
        const bool feedLimits =
            std::any_of(p.feeds.begin(), p.feeds.end(), [](const GenFeed& f) { return f.fix || f.low || f.upp; });
        if (p.ratios.empty() || !feedLimits || p.columns().size() < 4)
            continue;
        if (sweepGlpkSolve(p).first == GLP_OPT)
            return p;
    }
}

// Two feeds for one nutrient: A holds 10 a kg at price 2, B 20 a kg at 5;
// one kg of mix with at least 12.
void applyTwoFeeds()
{
    ProblemBuilder("K")
        .feed(QStringLiteral("A"), 2.0)
        .feed(QStringLiteral("B"), 5.0)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0})
        .nutrient(QStringLiteral("BM"), {}, 12.0, {}, {10.0, 20.0})
        .apply();
}

}  // namespace

// Each step of a price sweep and of a limit sweep against the two
// independent solves of that step, on compound feeds and daily rations.
TEST(Sweep, EveryStepEqualsIndependentSolves)
{
    glp_term_out(GLP_OFF);
    ProblemGenerator gen(5505u);
    int compared = 0, warm = 0, changes = 0, noOptimum = 0, ratioSweeps = 0, ratioWarm = 0, entered = 0;
    const QString kindNames[] = {QStringLiteral("Sabit"), QStringLiteral("Alt"), QStringLiteral("Üst")};
    for (int t = 0; t < 8; ++t) {
        const bool daily = t % 2 == 1;
        GenProblem p = feasibleProblem(gen, daily);
        p.apply();
        SCOPED_TRACE("problem " + std::to_string(t));

        // Price: the first feed in the mix, from a tenth of its price to
        // four times it; limit: the first nutrient with a lower limit.
        const Cold base = coldSolve(daily);
        ASSERT_TRUE(base.optimum);
        int feed = -1;
        for (int j = 0; j < static_cast<int>(p.feeds.size()) && feed < 0; ++j)
            if (base.byFeedRow[j] > 1e-6 && p.feeds[j].price && *p.feeds[j].price > 0.1)
                feed = j;
        int nutrient = -1;
        for (int i = 0; i < static_cast<int>(p.nutrients.size()) && nutrient < 0; ++i)
            if (!p.nutrients[i].fix && p.nutrients[i].low && *p.nutrients[i].low > 0)
                nutrient = i;
        ASSERT_GE(feed, 0);

        // Each sweep: what it names, where its cell is, and the same value
        // in the generated problem for the reference.
        struct Sweep {
            SweepTarget::Kind kind;
            QString name;
            double from, to;
            Table* table;
            int row, cell;
            std::function<void(GenProblem&, double)> set;
        };
        std::vector<Sweep> sweeps;
        const double price = *p.feeds[feed].price;
        sweeps.push_back({SweepTarget::Kind::Price, p.feeds[feed].name, std::round(price * 100) / 1000,
                          std::round(price * 400) / 100, &G().AYMTABLE, feed, YMPRICE,
                          [feed](GenProblem& q, double v) { q.feeds[feed].price = v; }});
        if (nutrient >= 0) {
            const double low = *p.nutrients[nutrient].low;
            // Far enough up that the last steps ask more than any mix holds.
            sweeps.push_back({SweepTarget::Kind::Limit, p.nutrients[nutrient].name + QStringLiteral("#Alt"),
                              std::round(low * 500) / 1000, std::round(low * 4000) / 1000, &G().ABMTABLE,
                              nutrient, BMLLIMIT,
                              [nutrient](GenProblem& q, double v) { q.nutrients[nutrient].low = v; }});
        }
        // A feed left out, its price swept down to 0: at which price does it
        // enter? Each step against the cold solve and GLPK like the others.
        int outFeed = -1;
        for (int j = 0; j < static_cast<int>(p.feeds.size()) && outFeed < 0; ++j)
            if (base.byFeedRow[j] < 1e-9 && p.feeds[j].price && *p.feeds[j].price > 0.1 && !p.feeds[j].fix
                && !(p.feeds[j].upp && *p.feeds[j].upp <= 0))
                outFeed = j;
        if (outFeed >= 0)
            sweeps.push_back({SweepTarget::Kind::Price, p.feeds[outFeed].name,
                              std::round(*p.feeds[outFeed].price * 100) / 100, 0.0, &G().AYMTABLE, outFeed, YMPRICE,
                              [outFeed](GenProblem& q, double v) { q.feeds[outFeed].price = v; }});
        // The first ratio with a limit: the limit in force, from half to one
        // and a half times it.
        for (int g = 0; g < static_cast<int>(p.ratios.size()); ++g) {
            const GenRatio& ratio = p.ratios[g];
            const Num limit = ratio.fix ? ratio.fix : ratio.low ? ratio.low : ratio.upp;
            if (!limit || *limit <= 0 || ratio.dividend == ratio.divisor)
                continue;
            const int offset = ratio.fix ? 0 : ratio.low ? 1 : 2;
            const QString name = p.nutrients[ratio.dividend].name + QLatin1Char('/') + p.nutrients[ratio.divisor].name;
            sweeps.push_back({SweepTarget::Kind::Limit, name + QLatin1Char('#') + kindNames[offset],
                              std::round(*limit * 500) / 1000, std::round(*limit * 1500) / 1000, &G().ABMOTABLE, g,
                              BMOFIX + offset, [g, offset](GenProblem& q, double v) {
                                  GenRatio& r = q.ratios[g];
                                  (offset == 0 ? r.fix : offset == 1 ? r.low : r.upp) = v;
                              }});
            ++ratioSweeps;
            break;
        }
        for (const Sweep& s : sweeps) {
            QString error;
            const auto target = findSweepTarget(s.kind, s.name, &error, G());
            ASSERT_TRUE(target) << error.toStdString();
            const Table feedsBefore = G().AYMTABLE;
            const Table nutrientsBefore = G().ABMTABLE;
            const Table ratiosBefore = G().ABMOTABLE;
            const int steps = 20;
            const SweepResult r = runSweep(G(), *target, s.from, s.to, steps);
            ASSERT_EQ(r.steps.size(), static_cast<size_t>(steps + 1));
            EXPECT_EQ(G().AYMTABLE, feedsBefore);
            EXPECT_EQ(G().ABMTABLE, nutrientsBefore);
            EXPECT_EQ(G().ABMOTABLE, ratiosBefore);
            EXPECT_FALSE(G().anyChanged());
            warm += r.warmSteps;
            if (s.table == &G().AYMTABLE && s.row == outFeed) {
                for (int f = 0; f < r.feeds.size(); ++f)
                    if (r.feedTableRows[f] == outFeed
                        && std::any_of(r.steps.begin(), r.steps.end(),
                                       [f](const SweepStep& st) { return st.optimum && st.amounts[f] > 1e-6; })) {
                        ++entered;
                        break;
                    }
            }
            if (s.table == &G().ABMOTABLE)
                ratioWarm += r.warmSteps;

            for (int k = 0; k <= steps; ++k) {
                const SweepStep& step = r.steps[k];
                SCOPED_TRACE(s.name.toStdString() + " step " + std::to_string(k));
                EXPECT_DOUBLE_EQ(step.value, sweepValue(s.from, s.to, steps, k));
                // The step on its own: the cell as the user would type it.
                GenProblem q = p;
                Table& table = *s.table;
                const int row = s.row;
                const int cell = s.cell;
                const QString saved = table[row][cell];
                table[row][cell] = QString::number(step.value, 'f', 6);
                s.set(q, step.value);
                const Cold cold = coldSolve(daily);
                table[row][cell] = saved;
                const auto [status, z] = sweepGlpkSolve(q);

                ASSERT_EQ(step.optimum, cold.optimum);
                if (status != GLP_OPT && status != GLP_NOFEAS)
                    ADD_FAILURE() << "reference status " << status;
                EXPECT_EQ(step.optimum, status == GLP_OPT);
                EXPECT_EQ(step.status(), step.optimum ? QStringLiteral("Optimum") : QStringLiteral("Optimum yok"));
                if (!step.optimum) {
                    ++noOptimum;
                    continue;
                }
                ++compared;
                changes += step.formulaChanged;
                EXPECT_TRUE(sweepClose(step.cost, cold.cost, 1e-7)) << step.cost << " vs " << cold.cost;
                EXPECT_TRUE(sweepClose(step.cost, z, 1e-6)) << step.cost << " vs GLPK " << z;
                for (int f = 0; f < r.feeds.size(); ++f)
                    EXPECT_TRUE(sweepClose(step.amounts[f], cold.byFeedRow[r.feedTableRows[f]], 1e-6))
                        << r.feeds.at(f).toStdString() << ": " << step.amounts[f] << " vs "
                        << cold.byFeedRow[r.feedTableRows[f]];
            }
        }
    }
    // The sweeps moved through changes of formula, started most steps from
    // the basis before, and met steps without an optimum.
    EXPECT_GE(compared, 200);
    EXPECT_GE(warm, 150);
    EXPECT_GE(changes, 10);
    EXPECT_GE(noOptimum, 5);
    EXPECT_GE(ratioSweeps, 4);
    EXPECT_GE(entered, 2);  // feeds left out that the downward sweeps brought in
    std::printf("warm steps %d, of them in ratio sweeps %d (of %d)\n", warm, ratioWarm, ratioSweeps * 20);
    EXPECT_GE(ratioWarm, ratioSweeps * 10);
}

// A formula change is marked at the step whose mix differs from the step
// before's, and only there; the sweep goes on after steps without optimum.
TEST(Sweep, FormulaChangesAndStepsWithoutOptimum)
{
    // Two feeds for one nutrient: A holds 10 a kg at price 2, B 20 a kg.
    // One kg of mix with at least 12: 0.8 A + 0.2 B costs 1.6 + 0.2 p, B
    // alone p, so B alone is the formula while B's price p is below 2.
    applyTwoFeeds();
    QString error;
    auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("B"), &error, G());
    ASSERT_TRUE(target);
    SweepResult r = runSweep(G(), *target, 1.0, 3.0, 4);  // 1, 1.5, 2, 2.5, 3
    ASSERT_EQ(r.steps.size(), 5u);
    ASSERT_EQ(r.feeds, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_NEAR(r.steps[0].amounts[1], 1.0, 1e-9);
    EXPECT_NEAR(r.steps[0].shares[1], 100.0, 1e-7);
    EXPECT_NEAR(r.steps[0].cost, 1.0, 1e-9);
    EXPECT_NEAR(r.steps[1].cost, 1.5, 1e-9);
    EXPECT_NEAR(r.steps[4].amounts[0], 0.8, 1e-9);
    EXPECT_NEAR(r.steps[4].shares[1], 20.0, 1e-7);
    EXPECT_NEAR(r.steps[4].cost, 0.8 * 2 + 0.2 * 3, 1e-9);
    EXPECT_GE(r.warmSteps, 3);
    int changedAt = -1;
    for (int k = 0; k < 5; ++k)
        if (r.steps[k].formulaChanged) {
            EXPECT_EQ(changedAt, -1) << "a second change at " << k;
            changedAt = k;
        }
    EXPECT_TRUE(changedAt == 2 || changedAt == 3) << changedAt;
    EXPECT_FALSE(r.steps[0].formulaChanged);

    // The nutrient's lower limit from 10 to 30 in 4 steps: 25 and 30 ask
    // more than any kg holds; the sweep goes on through them.
    target = findSweepTarget(SweepTarget::Kind::Limit, QStringLiteral("BM"), &error, G());
    ASSERT_TRUE(target) << error.toStdString();
    EXPECT_EQ(target->limitKind, kKindLower);
    r = runSweep(G(), *target, 30.0, 10.0, 4);  // 30, 25, 20, 15, 10
    ASSERT_EQ(r.steps.size(), 5u);
    const bool want[] = {false, false, true, true, true};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(r.steps[k].solved);
        EXPECT_EQ(r.steps[k].optimum, want[k]);
        EXPECT_EQ(r.steps[k].status(), want[k] ? QStringLiteral("Optimum") : QStringLiteral("Optimum yok"));
    }
    EXPECT_NEAR(r.steps[2].amounts[1], 1.0, 1e-9);   // 20: B alone
    EXPECT_NEAR(r.steps[4].amounts[0], 1.0, 1e-9);   // 10: A alone
    EXPECT_FALSE(r.steps[2].formulaChanged);  // the first optimum has nothing before it
    EXPECT_TRUE(r.steps[3].formulaChanged || r.steps[4].formulaChanged);

    // The CSV: header, one line per step, no cost on a step without optimum.
    const QStringList lines = QString::fromUtf8(sweepCsv(r)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Adım,Değer,Maliyet,Durum,A,B"));
    EXPECT_EQ(lines[1], QStringLiteral("0,30,,Optimum yok,,"));
    EXPECT_EQ(lines[3], QStringLiteral("2,20,5,Optimum,0,1"));
}

// The open problem is the windows' while a sweep runs: its progress lets
// them draw, and they must show the problem as the user left it, never a
// step's value. A sweep on a given problem leaves that one as it was too.
TEST(Sweep, TheProblemSweptIsNotTouched)
{
    applyTwoFeeds();
    const ActiveProblem before = G();
    for (const SweepTarget::Kind kind : {SweepTarget::Kind::Price, SweepTarget::Kind::Limit}) {
        QString error;
        const auto target =
            findSweepTarget(kind, kind == SweepTarget::Kind::Price ? QStringLiteral("B") : QStringLiteral("BM"), &error,
                            G());
        ASSERT_TRUE(target) << error.toStdString();
        SweepOptions options;
        int seen = 0;
        options.progress = [&](int, int) {
            ++seen;
            EXPECT_EQ(G().AYMTABLE, before.AYMTABLE);
            EXPECT_EQ(G().ABMTABLE, before.ABMTABLE);
            return true;
        };
        const SweepResult r = runSweep(G(), *target, 1.0, 30.0, 6, options);
        EXPECT_EQ(seen, 7);
        EXPECT_EQ(r.steps.size(), 7u);
        EXPECT_EQ(G().AYMTABLE, before.AYMTABLE);
        EXPECT_EQ(G().ABMTABLE, before.ABMTABLE);

        // The same sweep on a copy: the copy stays as it was, the steps are
        // the same.
        ActiveProblem copy = before;
        const SweepResult again = runSweep(copy, *target, 1.0, 30.0, 6);
        EXPECT_EQ(copy.AYMTABLE, before.AYMTABLE);
        EXPECT_EQ(copy.ABMTABLE, before.ABMTABLE);
        ASSERT_EQ(again.steps.size(), r.steps.size());
        for (size_t k = 0; k < r.steps.size(); ++k) {
            EXPECT_EQ(again.steps[k].optimum, r.steps[k].optimum) << k;
            EXPECT_EQ(again.steps[k].cost, r.steps[k].cost) << k;
        }
    }
}

TEST(Sweep, RangeAndTargetChecks)
{
    struct Case {
        double from, to;
        int steps;
        const char* message;  // empty: accepted
    } cases[] = {
        {8, 14, 60, ""},
        {8, 14, 200, ""},
        {14, 8, 1, ""},
        {8, 14, 201, "Adım sayısı en çok 200 olabilir."},
        {8, 14, 0, "Adım sayısı en az 1 olmalı."},
        {-1, 14, 10, "Başlangıç ve bitiş değerleri sıfırdan küçük olamaz."},
        {5, 5, 10, "Başlangıç ve bitiş değerleri farklı olmalı."},
        {NAN, 5, 10, "Başlangıç ve bitiş değerleri sayı olmalı."},
        // The bounds themselves: 0 and 1 step are taken, 10000000 is not.
        {0, 14, 10, ""},
        {8, 0, 1, ""},
        {0, 9999999.5, 10, ""},
        {0, 1e7, 10, "Başlangıç ve bitiş değerleri 10000000'dan küçük olmalı."},
        {1e7, 0, 10, "Başlangıç ve bitiş değerleri 10000000'dan küçük olmalı."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSweepRange(c.from, c.to, c.steps), QString::fromUtf8(c.message)) << c.from << " " << c.steps;

    ProblemBuilder("K")
        .feed(QStringLiteral("MISIR"), 8.0, {}, {}, 0.6)
        .feed(QStringLiteral("SOYA"), 15.0)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0})
        .nutrient(QStringLiteral("HP"), {}, 18.0, 22.0, {8.0, 44.0})
        .ratio(QStringLiteral("HP"), QStringLiteral("AGIRLIK"), {}, 1.0, {})
        .apply();
    struct Find {
        SweepTarget::Kind kind;
        const char* name;
        const char* kind_;
        const char* description;  // empty: not found
    } finds[] = {
        {SweepTarget::Kind::Price, "MISIR", "", "MISIR fiyatı"},
        {SweepTarget::Kind::Price, "ARPA", "", ""},
        {SweepTarget::Kind::Limit, "HP", "Alt", "HP alt sınırı"},
        {SweepTarget::Kind::Limit, "HP#Üst", "Üst", "HP üst sınırı"},
        {SweepTarget::Kind::Limit, "HP#ust", "Üst", "HP üst sınırı"},
        {SweepTarget::Kind::Limit, "HP#Sabit", "", ""},
        {SweepTarget::Kind::Limit, "AGIRLIK", "Sabit", "AGIRLIK sabit değeri"},
        {SweepTarget::Kind::Limit, "HP/AGIRLIK", "Alt", "HP/AGIRLIK alt sınırı"},
        {SweepTarget::Kind::Limit, "MISIR", "Üst", "MISIR üst sınırı"},
        {SweepTarget::Kind::Limit, "SOYA", "", ""},
    };
    for (const Find& f : finds) {
        QString error;
        const auto t = findSweepTarget(f.kind, QString::fromUtf8(f.name), &error, G());
        SCOPED_TRACE(f.name);
        if (!*f.description) {
            EXPECT_FALSE(t);
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(t->limitKind, QString::fromUtf8(f.kind_));
        EXPECT_EQ(t->description(), QString::fromUtf8(f.description));
    }
}

// A step's value is rounded to the nearest sixth decimal (never cut down),
// and the last step is the end itself.
TEST(Sweep, StepValuesRoundToTheNearest)
{
    const struct {
        double from, to;
        int steps, k;
        double want;
    } cases[] = {
        {0, 1, 3, 1, 0.333333}, {0, 1, 3, 2, 0.666667},   {8, 14, 7, 1, 8.857143},
        {14, 8, 7, 1, 13.142857}, {0, 2, 3, 3, 2.0},      {0.1, 0.2, 3, 3, 0.2},
        {0, 1, 6, 5, 0.833333}, {1, 0, 6, 1, 0.833333},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(sweepValue(c.from, c.to, c.steps, c.k), c.want)
            << c.from << ".." << c.to << " " << c.k << "/" << c.steps;
}

// A premix held at 0.05 % of the mix is in every formula of the sweep: it
// is among the feeds that enter, and no step says the formula changed for it.
TEST(Sweep, SmallPremixIsInTheMix)
{
    ProblemBuilder("K")
        .feed(QStringLiteral("MISIR"), 8.0)
        .feed(QStringLiteral("SOYA"), 15.0)
        .feed(QStringLiteral("PREMİKS"), 120.0, 0.0005)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0})
        .nutrient(QStringLiteral("HP"), {}, 18.0, {}, {8.0, 44.0, 0.0})
        .apply();
    QString error;
    const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("SOYA"), &error, G());
    ASSERT_TRUE(target) << error.toStdString();
    const SweepResult r = runSweep(G(), *target, 10.0, 20.0, 5);
    ASSERT_EQ(r.steps.size(), 6u);
    const int premix = static_cast<int>(r.feeds.indexOf(QStringLiteral("PREMİKS")));
    ASSERT_GE(premix, 0) << r.feeds.join(QLatin1Char(',')).toStdString();
    const std::vector<int> enter = r.feedsThatEnter();
    EXPECT_NE(std::find(enter.begin(), enter.end(), premix), enter.end());
    for (const SweepStep& s : r.steps) {
        ASSERT_TRUE(s.optimum) << s.value;
        EXPECT_NEAR(s.amounts[premix], 0.0005, 1e-12);
        EXPECT_FALSE(s.formulaChanged) << s.value;
    }
}

// A step that falls on the very end of its basis's range is in that range:
// the change of formula there is found exactly, at that value. Corn and
// barley feed alike; corn's price passes barley's (10) at a step.
TEST(Sweep, StepAtTheEndOfItsRangeIsInIt)
{
    for (const auto& [from, to] : {std::pair{8.0, 14.0}, std::pair{14.0, 8.0}}) {
        SCOPED_TRACE(from);
        ProblemBuilder("K")
            .feed(QStringLiteral("MISIR"), 9.0)
            .feed(QStringLiteral("ARPA"), 10.0)
            .feed(QStringLiteral("SOYA"), 15.0)
            .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0})
            .nutrient(QStringLiteral("HP"), {}, 18.0, {}, {10.0, 10.0, 44.0})
            .apply();
        QString error;
        const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("MISIR"), &error, G());
        ASSERT_TRUE(target) << error.toStdString();
        const SweepResult r = runSweep(G(), *target, from, to, 6);
        ASSERT_TRUE(r.exact);
        ASSERT_EQ(r.changes.size(), 1u);
        EXPECT_NEAR(r.changes[0].value, 10.0, 1e-9);
        EXPECT_TRUE(r.changes[0].exact);
        // The cost there: 10 for the grain share, 15 for soya's.
        const double soya = (18.0 - 10.0) / (44.0 - 10.0);
        EXPECT_NEAR(r.changes[0].cost, 10.0 * (1 - soya) + 15.0 * soya, 1e-9);
    }
}

// A ratio's limit (in the coefficients of its row), a feed's upper limit and a
// nutrient's upper limit beside its lower one
// are swept too, from the basis before; each step against its own solve.
TEST(Sweep, RatioAndFeedLimits)
{
    ProblemBuilder("K")
        .feed(QStringLiteral("MISIR"), 8.0, {}, {}, 0.7)
        .feed(QStringLiteral("SOYA"), 15.0)
        .feed(QStringLiteral("ARPA"), 7.0, {}, {}, 0.5)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0})
        .nutrient(QStringLiteral("HP"), {}, 18.0, 24.0, {8.0, 44.0, 11.0})
        .nutrient(QStringLiteral("ENERJI"), {}, 2800.0, {}, {3300.0, 2400.0, 2700.0})
        .ratio(QStringLiteral("ENERJI"), QStringLiteral("HP"), {}, {}, 160.0)
        .apply();
    struct Case {
        const char* name;
        int table;  // 0 feeds, 1 nutrients, 2 ratios
        int row, cell;
        double from, to;
    } cases[] = {
        {"ENERJI/HP", 2, 0, BMOULIMIT, 120.0, 180.0},
        {"MISIR", 0, 0, YMULIMIT, 0.2, 0.9},
        {"ARPA", 0, 2, YMULIMIT, 0.0, 0.6},
        // The upper limit of a nutrient with both: a row of its own.
        {"HP#Üst", 1, 1, BMULIMIT, 17.0, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto t = findSweepTarget(SweepTarget::Kind::Limit, QString::fromUtf8(c.name), &error, G());
        ASSERT_TRUE(t) << error.toStdString();
        const SweepResult r = runSweep(G(), *t, c.from, c.to, 12);
        Table& table = c.table == 0 ? G().AYMTABLE : c.table == 1 ? G().ABMTABLE : G().ABMOTABLE;
        int optima = 0;
        for (int k = 0; k <= 12; ++k) {
            const QString saved = table[c.row][c.cell];
            table[c.row][c.cell] = QString::number(r.steps[k].value, 'f', 6);
            const Cold cold = coldSolve(false);
            table[c.row][c.cell] = saved;
            ASSERT_EQ(r.steps[k].optimum, cold.optimum) << k;
            if (!cold.optimum)
                continue;
            ++optima;
            EXPECT_NEAR(r.steps[k].cost, cold.cost, 1e-9) << k;
            for (int f = 0; f < r.feeds.size(); ++f)
                EXPECT_NEAR(r.steps[k].amounts[f], cold.byFeedRow[r.feedTableRows[f]], 1e-9) << k;
        }
        EXPECT_GE(optima, 6);
        EXPECT_GE(r.warmSteps, 6);
    }
}

// The report goes beside the problem file under a name of its own and
// becomes the current report.
TEST(Sweep, ReportBesideTheProblemFile)
{
    applyTwoFeeds();
    const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("B"), nullptr, G());
    ASSERT_TRUE(target);
    const SweepResult r = runSweep(G(), *target, 1.0, 3.0, 4);
    const report::ReportText text = sweepReport(r, QStringLiteral("/veri/ORNEK_TARAMA.TXT"),
                                                QDateTime(QDate(2026, 12, 12), QTime(7, 5)));
    const QStringList& lines = text.lines();
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), report::kLineWidth);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Taranan         : B fiyatı")));
    EXPECT_TRUE(all.contains(QStringLiteral("12.12.2026  07:05")));
    EXPECT_TRUE(all.contains(QStringLiteral("Değişti")));
    EXPECT_TRUE(all.contains(QStringLiteral("Yem Maddesi Miktarları")));
    // No problem file open: nowhere to write it, and the box says so.
    FakePort port;
    G().CREPORTFILE = QStringLiteral("/veri/ONCEKI.TXT");
    EXPECT_TRUE(writeSweepReport(port, r, QDateTime::currentDateTime()).isEmpty());
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("/veri/ONCEKI.TXT"));
    EXPECT_EQ(port.boxes.size(), 1);
}

// The optimiser's warm entries refuse what they cannot carry and change
// nothing then: no optimum to start from, no such row or column, a value
// below 0.
TEST(Sweep, WarmEntriesRefuseWhatTheyCannotCarry)
{
    ProblemBuilder("K")
        .feed(QStringLiteral("A"), 2.0)
        .feed(QStringLiteral("B"), 5.0)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0})
        .nutrient(QStringLiteral("BM"), {}, 12.0, {}, {10.0, 20.0})
        .nutrient(QStringLiteral("BM2"), {}, 1.0, {}, {1.0, 3.0})
        .ratio(QStringLiteral("BM"), QStringLiteral("BM2"), {}, 1.0, {})
        .apply();
    FakePort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    KY_OPTIMIZER o(port, G(), options);
    ASSERT_TRUE(o.optimumFound);
    // Tableau rows: AGIRLIK, BM, BM2, then the ratio row.
    ASSERT_EQ(o.ATABLEAU.size(), 4u);
    const std::vector<double> before = o.feedAmounts();
    EXPECT_FALSE(o.resolveWithLimit(1, -1.0));  // below 0
    EXPECT_FALSE(o.resolveWithLimit(9, 1.0));   // no such row
    EXPECT_FALSE(o.resolveWithPrice(2, 1.0));   // no such column
    EXPECT_FALSE(o.resolveWithPrice(0, -1.0));
    EXPECT_EQ(o.feedAmounts(), before);
    EXPECT_TRUE(o.optimumFound);

    // BM above what a kg holds: the dual simplex proves there is no mix,
    // and after that nothing starts from this basis.
    EXPECT_TRUE(o.resolveWithLimit(1, 25.0));
    EXPECT_FALSE(o.optimumFound);
    EXPECT_EQ(o.stopReason, StopReason::Infeasible);
    EXPECT_FALSE(o.resolveWithPrice(0, 3.0));
    EXPECT_FALSE(o.resolveWithLimit(1, 12.0));

    // From the start again: B's price down to 1 makes B alone the mix.
    KY_OPTIMIZER p(port, G(), options);
    ASSERT_TRUE(p.optimumFound);
    EXPECT_NEAR(p.amountOf(0), 0.8, 1e-12);
    ASSERT_TRUE(p.resolveWithPrice(1, 1.0));
    EXPECT_TRUE(p.optimumFound);
    EXPECT_NEAR(p.amountOf(0), 0.0, 1e-12);
    EXPECT_NEAR(p.amountOf(1), 1.0, 1e-12);
    // And BM's limit up to 15 (still within the basis of B alone: 20).
    ASSERT_TRUE(p.resolveWithLimit(1, 15.0));
    EXPECT_NEAR(p.amountOf(1), 1.0, 1e-12);
    EXPECT_EQ(port.boxes.size(), 0);
}

// Daily rations: with dry-matter ratios the simplex prices a feed per unit
// of dry matter, without them as entered; a price step moves the price the
// simplex uses either way.
TEST(Sweep, DailyRationPricesWithAndWithoutDryMatter)
{
    for (bool kmo : {true, false}) {
        SCOPED_TRACE(kmo ? "with KMO" : "without KMO");
        ProblemBuilder b("G");
        b.feed(QStringLiteral("A"), 2.0).feed(QStringLiteral("B"), 5.0);
        b.nutrient(QStringLiteral("KMT"), 10.0, {}, {}, {1.0, 1.0});
        if (kmo)
            b.nutrient(QStringLiteral("KMO"), {}, {}, {}, {50.0, 80.0});
        b.nutrient(QStringLiteral("BM"), {}, 120.0, {}, {10.0, 20.0});
        b.apply();
        const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("B"), nullptr, G());
        ASSERT_TRUE(target);
        const SweepResult r = runSweep(G(), *target, 0.5, 6.0, 11);
        EXPECT_GE(r.warmSteps, 8);
        int changes = 0;
        for (int k = 0; k <= 11; ++k) {
            const QString saved = G().AYMTABLE[1][YMPRICE];
            G().AYMTABLE[1][YMPRICE] = QString::number(r.steps[k].value, 'f', 6);
            const Cold cold = coldSolve(true);
            G().AYMTABLE[1][YMPRICE] = saved;
            ASSERT_TRUE(cold.optimum && r.steps[k].optimum) << k;
            EXPECT_NEAR(r.steps[k].cost, cold.cost, 1e-9) << k;
            EXPECT_NEAR(r.steps[k].amounts[1], cold.byFeedRow[1], 1e-9) << k;
            changes += r.steps[k].formulaChanged;
        }
        EXPECT_EQ(changes, 1);
    }
}
