// Price and limit ranges: against an independent solver's ranging on
// generated compound feeds and daily rations, and against solving again with
// a price or a ratio moved just inside and just outside its range.

#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/rangingkernel.h"
#include "lpgen.h"
#include "support/fakeport.h"
#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <set>

using namespace zeva;
using namespace zeva::test;

namespace {

std::unique_ptr<Optimizer> solve(bool daily, FakePort& port)
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, G(), options);
    return std::make_unique<KY_OPTIMIZER>(port, G(), options);
}

bool rangingClose(double a, double b, double rel = 1e-6)
{
    return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// An end of ours against the reference's (DBL_MAX: unbounded).
::testing::AssertionResult sameEnd(const OptReal& ours, double ref)
{
    const bool refUnbounded = std::fabs(ref) >= 0.5 * DBL_MAX;
    if (!ours && refUnbounded)
        return ::testing::AssertionSuccess();
    if (ours && !refUnbounded && rangingClose(*ours, ref))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (ours ? std::to_string(*ours) : std::string("unbounded")) << " vs "
                                         << (refUnbounded ? std::string("unbounded") : std::to_string(ref));
}

struct Glpk {
    glp_prob* lp = nullptr;
    int m = 0;
    int n = 0;
    bool optimal = false;
    bool nondegenerate = false;
    ~Glpk() { glp_delete_prob(lp); }
};

void rangingSolveWithGlpk(Glpk& g, const std::vector<double>& cost, const std::vector<LimitRow>& rows)
{
    g.lp = glpkProblem(cost, rows).release();
    g.n = static_cast<int>(cost.size());
    g.m = static_cast<int>(rows.size());
    solveExactly(g.lp);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(g.lp, &parm);  // the factorisation the ranging needs
    g.optimal = glp_get_status(g.lp) == GLP_OPT;
    if (!g.optimal)
        return;
    if (!glp_bf_exists(g.lp))
        glp_factorize(g.lp);
    // Non-degenerate, primal and dual: the optimal basis is the only one.
    const double eps = 1e-7;
    g.nondegenerate = true;
    for (int j = 1; j <= g.n; ++j) {
        if (glp_get_col_stat(g.lp, j) == GLP_BS ? glp_get_col_prim(g.lp, j) < eps
                                                 : std::fabs(glp_get_col_dual(g.lp, j)) < eps)
            g.nondegenerate = false;
    }
    for (int i = 1; i <= g.m; ++i) {
        const double b = rows[i - 1].rhs;
        if (glp_get_row_stat(g.lp, i) == GLP_BS
                ? std::fabs(glp_get_row_prim(g.lp, i) - b) < eps * std::max(1.0, std::fabs(b))
                : std::fabs(glp_get_row_dual(g.lp, i)) < eps)
            g.nondegenerate = false;
    }
}

// From the price as entered to the cost the simplex minimises.
double simplexPrice(const Optimizer& o, int column, double price)
{
    if (o.kind == ProblemKind::DailyRation && o.NKMOROW >= 0)
        return price / o.AKMOVALUES[column] * 100.0;
    return price;
}

OptReal simplexEnd(const Optimizer& o, int column, const OptReal& price)
{
    return price ? OptReal(simplexPrice(o, column, *price)) : std::nullopt;
}

}  // namespace

TEST(Ranging, EqualToTheReferenceRangingOnGeneratedProblems)
{
    glp_term_out(GLP_OFF);
    ProblemGenerator gen(5501u);
    int compared = 0, rations = 0, ratioRows = 0, feedLimits = 0, leftOut = 0, nonBinding = 0;
    for (int t = 0; t < 400 && compared < 120; ++t) {
        const bool daily = t % 3 == 2;
        const GenProblem p = gen.next(3, 25, 3, 14, daily, false);
        p.apply();
        const std::vector<int> cols = p.columns();
        const std::vector<LimitRow> rows = p.rows();
        if (cols.empty() || rows.empty())
            continue;
        FakePort port;
        const std::unique_ptr<Optimizer> opt = solve(daily, port);
        const Optimizer& o = *opt;
        if (!o.optimumFound)
            continue;
        Glpk g;
        rangingSolveWithGlpk(g, p.costs(), rows);
        if (!g.optimal || !g.nondegenerate)
            continue;
        SCOPED_TRACE("problem " + std::to_string(t));
        const Ranges r = computeRanges(o);
        ASSERT_TRUE(r.valid);
        EXPECT_FALSE(r.degenerate);
        ASSERT_EQ(r.feeds.size(), cols.size());
        ASSERT_EQ(r.limits.size(), rows.size());
        EXPECT_TRUE(rangingClose(r.cost, glp_get_obj_val(g.lp)));
        ++compared;
        rations += daily;

        for (int j = 0; j < g.n; ++j) {
            const FeedRange& f = r.feeds[j];
            SCOPED_TRACE("feed " + std::to_string(j));
            const bool basic = glp_get_col_stat(g.lp, j + 1) == GLP_BS;
            ASSERT_EQ(f.inMix, basic);
            if (basic) {
                EXPECT_TRUE(rangingClose(simplexPrice(o, j, f.amount), simplexPrice(o, j, glp_get_col_prim(g.lp, j + 1))));
                double c1, c2, v1, v2;
                int var1, var2;
                glp_analyze_coef(g.lp, g.m + j + 1, &c1, &var1, &v1, &c2, &var2, &v2);
                EXPECT_TRUE(sameEnd(simplexEnd(o, j, f.lowPrice), c1)) << "lowest price";
                EXPECT_TRUE(sameEnd(simplexEnd(o, j, f.highPrice), c2)) << "highest price";
                // Past an end the feed's amount changes: the reference gives
                // the amount in the next basis.
                if (f.lowPrice) {
                    EXPECT_FALSE(rangingClose(v1, glp_get_col_prim(g.lp, j + 1), 1e-9));
                }
                if (f.highPrice) {
                    EXPECT_FALSE(rangingClose(v2, glp_get_col_prim(g.lp, j + 1), 1e-9));
                }
            } else {
                ++leftOut;
                const double entry = p.costs()[j] - glp_get_col_dual(g.lp, j + 1);
                ASSERT_TRUE(f.lowPrice);
                EXPECT_TRUE(rangingClose(simplexPrice(o, j, *f.lowPrice), entry));
                EXPECT_FALSE(f.highPrice);
                // The entry amount: how far the column can rise from 0 with
                // the basis still feasible.
                double v1, v2;
                int var1, var2;
                glp_analyze_bound(g.lp, g.m + j + 1, &v1, &var1, &v2, &var2);
                EXPECT_TRUE(sameEnd(f.enterAmount, v2)) << "entry amount";
                // It is the amount the solution report's entry price buys.
                EXPECT_TRUE(rangingClose(*f.lowPrice, f.price + (daily && o.NKMOROW >= 0
                                                              ? o.AZC[j] / 100.0 * o.AKMOVALUES[j]
                                                              : o.AZC[j]),
                                  1e-5));
            }
        }
        for (int i = 0; i < g.m; ++i) {
            const LimitRange& l = r.limits[i];
            SCOPED_TRACE("row " + std::to_string(i) + " " + l.name.toStdString());
            ratioRows += l.group == LimitGroup::Ratio;
            feedLimits += l.group == LimitGroup::FeedLimit;
            EXPECT_TRUE(rangingClose(l.shadow, glp_get_row_dual(g.lp, i + 1))) << l.shadow;
            // The solution report's shadow price is the same number.
            EXPECT_TRUE(rangingClose(l.shadow, o.AZROW[o.AINITBASIS[i]], 1e-5));
            const bool basic = glp_get_row_stat(g.lp, i + 1) == GLP_BS;
            ASSERT_EQ(l.binding, !basic);
            if (basic) {
                ++nonBinding;
                const double activity = glp_get_row_prim(g.lp, i + 1);
                if (rows[i].sense == Sense::Lower) {
                    EXPECT_FALSE(l.lowRhs);
                    EXPECT_TRUE(sameEnd(l.highRhs, activity));
                } else {
                    EXPECT_TRUE(sameEnd(l.lowRhs, activity));
                    EXPECT_FALSE(l.highRhs);
                }
            } else {
                double v1, v2;
                int var1, var2;
                glp_analyze_bound(g.lp, i + 1, &v1, &var1, &v2, &var2);
                EXPECT_TRUE(sameEnd(l.lowRhs, v1)) << "lowest";
                EXPECT_TRUE(sameEnd(l.highRhs, v2)) << "highest";
            }
            if (l.group != LimitGroup::Ratio) {
                EXPECT_EQ(l.lowLimit, l.lowRhs);
                EXPECT_EQ(l.highLimit, l.highRhs);
            }
        }
    }
    std::printf("compared %d (daily rations %d): feeds left out %d, limits not binding %d, ratio rows %d, "
                "feed limits %d\n",
                compared, rations, leftOut, nonBinding, ratioRows, feedLimits);
    EXPECT_GE(compared, 60);
    EXPECT_GE(rations, 15);
    EXPECT_GE(ratioRows, 10);
    EXPECT_GE(feedLimits, 10);
}

namespace {

std::set<int> basisOf(const Optimizer& o)
{
    return std::set<int>(o.ABASIS.begin(), o.ABASIS.end());
}

std::vector<double> amountsOf(const Optimizer& o)
{
    std::vector<double> x(o.NFEEDCOLS, 0.0);
    for (int j = 0; j < o.NFEEDCOLS; ++j)
        if (const int r = o.basicRow(j); r >= 0)
            x[j] = o.ARHS[r];
    return x;
}

bool sameAmounts(const std::vector<double>& a, const std::vector<double>& b)
{
    for (size_t j = 0; j < a.size(); ++j)
        if (std::fabs(a[j] - b[j]) > 1e-7 * std::max(1.0, std::fabs(a[j])))
            return false;
    return true;
}

QString cellText(double v)
{
    return QString::number(v, 'f', 6).rightJustified(11);
}

}  // namespace

// Every finite end of a price range of a feed in the mix: with the price just
// inside the range the solve finds the same formula at the cost the range
// gives; just outside it finds another.
TEST(Ranging, PriceEndsAgreeWithSolvingAgain)
{
    ProblemGenerator gen(5502u);
    int inside = 0, outside = 0;
    for (int t = 0; t < 300 && outside < 60; ++t) {
        const bool daily = t % 3 == 2;
        const GenProblem gp = gen.next(3, 12, 3, 8, daily, false);
        gp.apply();
        FakePort port;
        const std::unique_ptr<Optimizer> opt = solve(daily, port);
        if (!opt->optimumFound)
            continue;
        const Ranges r = computeRanges(*opt);
        ASSERT_TRUE(r.valid);
        if (r.degenerate)
            continue;
        const std::set<int> basis = basisOf(*opt);
        const std::vector<double> amounts = amountsOf(*opt);
        const Table feeds = G().AYMTABLE;
        SCOPED_TRACE("problem " + std::to_string(t));
        for (const FeedRange& f : r.feeds) {
            if (!f.inMix)
                continue;
            // The table row of this feed column: the columns are the priced
            // feeds in table order (and, in a ration, those with a ratio).
            const int row = static_cast<int>(G().AYMNAMES.indexOf(f.name));
            ASSERT_GE(row, 0);
            const double width = f.lowPrice && f.highPrice ? *f.highPrice - *f.lowPrice : 1e9;
            const double eps = 1e-3;
            if (width < 4 * eps)
                continue;
            struct End {
                OptReal price;
                OptReal cost;
                double sign;
            };
            for (const End& end : {End{f.highPrice, f.costAtHigh, 1.0}, End{f.lowPrice, f.costAtLow, -1.0}}) {
                if (!end.price || *end.price - eps < 0 || *end.price + eps > 99999)
                    continue;
                SCOPED_TRACE(f.name.toStdString() + (end.sign > 0 ? " highest " : " lowest ")
                             + std::to_string(*end.price));
                for (const double side : {-1.0, 1.0}) {
                    const QString text = cellText(*end.price + side * end.sign * eps);
                    const double price = text.toDouble();
                    G().AYMTABLE = feeds;
                    G().AYMTABLE[row][YMPRICE] = text;
                    FakePort again;
                    const std::unique_ptr<Optimizer> o2 = solve(daily, again);
                    ASSERT_TRUE(o2->optimumFound);
                    if (side < 0) {
                        ++inside;
                        EXPECT_EQ(basisOf(*o2), basis) << "inside";
                        EXPECT_TRUE(sameAmounts(amountsOf(*o2), amounts)) << "inside";
                        // The cost moves on the line from the cost now to the cost at the end.
                        const double expected =
                            r.cost + (*end.cost - r.cost) * (price - f.price) / (*end.price - f.price);
                        const Ranges r2 = computeRanges(*o2);
                        EXPECT_TRUE(rangingClose(r2.cost, expected, 1e-7)) << r2.cost << " vs " << expected;
                    } else {
                        ++outside;
                        EXPECT_FALSE(sameAmounts(amountsOf(*o2), amounts)) << "outside";
                    }
                }
            }
        }
    }
    std::printf("inside %d, outside %d\n", inside, outside);
    EXPECT_GE(outside, 40);
}

// A ratio limit that binds: its range is where the same basis stays optimal,
// although the amounts move with the ratio. Just inside each finite end the
// solve keeps the basis; just outside it finds another.
TEST(Ranging, RatioEndsAgreeWithSolvingAgain)
{
    ProblemGenerator gen(5503u);
    int checked = 0;
    for (int t = 0; t < 1500 && checked < 30; ++t) {
        const bool daily = t % 3 == 2;
        GenProblem gp = gen.next(3, 12, 3, 8, daily, false);
        if (gp.ratios.empty())
            continue;
        gp.apply();
        FakePort port;
        const std::unique_ptr<Optimizer> opt = solve(daily, port);
        if (!opt->optimumFound)
            continue;
        const Ranges r = computeRanges(*opt);
        ASSERT_TRUE(r.valid);
        if (r.degenerate)
            continue;
        const std::set<int> basis = basisOf(*opt);
        const Table ratios = G().ABMOTABLE;
        SCOPED_TRACE("problem " + std::to_string(t));
        int ratioIndex = -1;
        for (const LimitRange& l : r.limits) {
            if (l.group != LimitGroup::Ratio)
                continue;
            ++ratioIndex;
            // Only single-limit ratios: their row is the table row of the same index.
            if (static_cast<int>(opt->ARATIOPAIRS.size()) != static_cast<int>(gp.ratios.size()) || !l.binding)
                continue;
            const int row = l.row - opt->NBMROWS;
            const int column = l.kind == kKindFixed ? BMOFIX : l.kind == kKindLower ? BMOLLIMIT : BMOULIMIT;
            for (const OptReal& end : {l.lowLimit, l.highLimit}) {
                if (!end)
                    continue;
                const double eps = 1e-4 * std::max(1.0, std::fabs(*end));
                const double width = (l.highLimit ? *l.highLimit : 1e9) - (l.lowLimit ? *l.lowLimit : -1e9);
                if (width < 4 * eps || *end - eps <= 0 || *end + eps > 9999)
                    continue;
                const double towardInside = end == l.lowLimit ? 1.0 : -1.0;
                for (const double side : {1.0, -1.0}) {
                    G().ABMOTABLE = ratios;
                    G().ABMOTABLE[row][column] = cellText(*end + side * towardInside * eps);
                    FakePort again;
                    const std::unique_ptr<Optimizer> o2 = solve(daily, again);
                    if (side > 0) {
                        ASSERT_TRUE(o2->optimumFound);
                        EXPECT_EQ(basisOf(*o2), basis) << "inside " << *end;
                    } else {
                        EXPECT_TRUE(!o2->optimumFound || basisOf(*o2) != basis) << "outside " << *end;
                    }
                }
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 15);
}

// A degenerate optimum: the ranges of the basis found, and the flag.
TEST(Ranging, DegenerateOptimumIsFlagged)
{
    // Two feeds, the weight fixed at 1 and a nutrient whose lower limit the
    // cheap feed meets exactly: the limit binds with nothing to spare, and its
    // surplus stays in the basis at 0 or the row binds with a zero step.
    ProblemBuilder b;
    b.feed(QStringLiteral("A"), 1.0).feed(QStringLiteral("B"), 2.0);
    b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0});
    b.nutrient(QStringLiteral("HP"), {}, 10.0, {}, {10.0, 20.0});
    b.apply();
    FakePort port;
    const std::unique_ptr<Optimizer> opt = solve(false, port);
    ASSERT_TRUE(opt->optimumFound);
    const Ranges r = computeRanges(*opt);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.degenerate);
    ASSERT_EQ(r.feeds.size(), 2u);
    EXPECT_TRUE(r.feeds[0].inMix);
    EXPECT_NEAR(r.feeds[0].amount, 1.0, 1e-12);
    EXPECT_NEAR(r.cost, 1.0, 1e-12);

    // The same problem with room above the limit is not degenerate.
    ProblemBuilder c;
    c.feed(QStringLiteral("A"), 1.0).feed(QStringLiteral("B"), 2.0);
    c.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0});
    c.nutrient(QStringLiteral("HP"), {}, 12.0, {}, {10.0, 20.0});
    c.apply();
    FakePort port2;
    const std::unique_ptr<Optimizer> opt2 = solve(false, port2);
    const Ranges r2 = computeRanges(*opt2);
    ASSERT_TRUE(r2.valid);
    EXPECT_FALSE(r2.degenerate);
    // A at 0.8, B at 0.2: A's price may rise to 2 (then B alone is as cheap).
    ASSERT_TRUE(r2.feeds[0].highPrice);
    EXPECT_NEAR(*r2.feeds[0].highPrice, 2.0, 1e-9);
    EXPECT_FALSE(r2.feeds[0].lowPrice);  // cheaper still: the same mix
    // HP binds: from 10 (all A) to 20 (all B); each point costs 0.1.
    const LimitRange& hp = r2.limits[1];
    EXPECT_TRUE(hp.binding);
    EXPECT_NEAR(hp.shadow, 0.1, 1e-12);
    EXPECT_NEAR(hp.lowLimit.value_or(-1), 10.0, 1e-9);
    EXPECT_NEAR(hp.highLimit.value_or(-1), 20.0, 1e-9);
}

TEST(Ranging, NoOptimumGivesNoRanges)
{
    ProblemBuilder b;
    b.feed(QStringLiteral("A"), 1.0).feed(QStringLiteral("B"), 2.0);
    b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0});
    b.nutrient(QStringLiteral("HP"), {}, 30.0, {}, {10.0, 20.0});
    b.apply();
    FakePort port;
    const std::unique_ptr<Optimizer> opt = solve(false, port);
    ASSERT_FALSE(opt->optimumFound);
    EXPECT_FALSE(computeRanges(*opt).valid);
}

// A limit that repeats another (the weight twice): an artificial column stays
// basic at 0. The optimum is degenerate and the ranges are those of the basis
// found: either copy of the weight moves only with the other.
TEST(Ranging, RepeatedLimitKeepsAnArtificialColumnAtZero)
{
    ProblemBuilder b;
    b.feed(QStringLiteral("A"), 1.0).feed(QStringLiteral("B"), 2.0);
    b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0});
    b.nutrient(QStringLiteral("TOPLAM"), 1.0, {}, {}, {1.0, 1.0});
    b.nutrient(QStringLiteral("HP"), {}, 12.0, {}, {10.0, 20.0});
    b.apply();
    FakePort port;
    const std::unique_ptr<Optimizer> opt = solve(false, port);
    ASSERT_TRUE(opt->optimumFound);
    bool artificialBasic = false;
    for (int col : opt->ABASIS)
        artificialBasic = artificialBasic || opt->isArtificial(col);
    ASSERT_TRUE(artificialBasic);
    const Ranges r = computeRanges(*opt);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.degenerate);
    EXPECT_NEAR(r.cost, 1.2, 1e-12);
    EXPECT_NEAR(r.feeds[0].amount, 0.8, 1e-12);
    EXPECT_NEAR(r.feeds[1].amount, 0.2, 1e-12);
    for (const LimitRange& l : r.limits) {
        if (l.name == QLatin1String("HP"))
            continue;
        SCOPED_TRACE(l.name.toStdString());
        ASSERT_TRUE(l.lowLimit && l.highLimit);
        EXPECT_NEAR(*l.lowLimit, 1.0, 1e-12);
        EXPECT_NEAR(*l.highLimit, 1.0, 1e-12);
    }
}

// The ranges a sweep takes step by step (RangeTracker, which keeps the
// basis's factorisation while warm re-solves keep the basis) are the ranges a
// fresh computation gives after each re-solve, whether the move kept the
// basis or not: a price of a feed in and out of the mix, a nutrient's limit.
TEST(Ranging, ATrackerOverWarmResolvesGivesTheFreshRanges)
{
    ProblemGenerator gen(5507u);
    int kept = 0, changed = 0, compared = 0;
    for (int t = 0; t < 60; ++t) {
        const bool daily = t % 3 == 2;
        const GenProblem gp = gen.next(4, 14, 3, 9, daily, false);
        gp.apply();
        FakePort port;
        std::unique_ptr<Optimizer> opt = solve(daily, port);
        if (!opt->optimumFound)
            continue;
        const Ranges first = computeRanges(*opt);
        ASSERT_TRUE(first.valid);
        SCOPED_TRACE("problem " + std::to_string(t));
        struct Move {
            bool price;
            int item;  // feed column, or tableau row
            double from;
        };
        std::vector<Move> moves;
        for (const FeedRange& f : first.feeds)
            if (f.price > 0.05) {
                moves.push_back({true, f.column, f.price});
                if (moves.size() == 2)
                    break;
            }
        for (size_t i = 0; i < first.limits.size(); ++i)
            if (first.limits[i].group == LimitGroup::Nutrient && first.limits[i].limit > 0.05) {
                moves.push_back({false, static_cast<int>(i), first.limits[i].limit});
                break;
            }
        for (const Move& mv : moves) {
            // A fresh optimiser for each item, warm re-solved through values
            // near and far from where it starts.
            FakePort again;
            opt = solve(daily, again);
            ASSERT_TRUE(opt->optimumFound);
            RangeTracker tracker;
            for (const double f : {1.0, 1.001, 1.002, 0.7, 0.69, 1.6, 1.61, 1.0, 0.999}) {
                const double v = mv.from * f;
                const std::vector<int> before = opt->ABASIS;
                const bool warm = mv.price ? opt->resolveWithPrice(mv.item, v) : opt->resolveWithLimit(mv.item, v);
                if (!warm || !opt->optimumFound)
                    break;
                const Ranges fresh = computeRanges(*opt);
                ASSERT_TRUE(fresh.valid);
                SCOPED_TRACE((mv.price ? "price of column " : "limit of row ") + std::to_string(mv.item) + " at "
                             + std::to_string(v));
                if (mv.price) {
                    const std::optional<FeedRange> got = tracker.price(*opt, mv.item);
                    ASSERT_TRUE(got.has_value());
                    const FeedRange& want = fresh.feeds[mv.item];
                    EXPECT_EQ(got->inMix, want.inMix);
                    EXPECT_TRUE(sameEnd(got->lowPrice, want.lowPrice.value_or(DBL_MAX)));
                    EXPECT_TRUE(sameEnd(got->highPrice, want.highPrice.value_or(DBL_MAX)));
                } else {
                    const std::optional<LimitRange> got = tracker.limit(*opt, mv.item);
                    ASSERT_TRUE(got.has_value());
                    const LimitRange& want = fresh.limits[mv.item];
                    EXPECT_EQ(got->binding, want.binding);
                    EXPECT_TRUE(sameEnd(got->lowLimit, want.lowLimit.value_or(DBL_MAX)));
                    EXPECT_TRUE(sameEnd(got->highLimit, want.highLimit.value_or(DBL_MAX)));
                    EXPECT_TRUE(rangingClose(got->shadow, want.shadow));
                }
                ++compared;
                (opt->ABASIS == before ? kept : changed) += 1;
            }
        }
    }
    std::printf("compared %d ranges: %d with the basis kept, %d after a change\n", compared, kept, changed);
    EXPECT_GE(kept, 100);
    EXPECT_GE(changed, 20);
}

// What a tracker keeps belongs to the solve it read: an optimiser of another
// problem made where a gone one lived (same address, same shape, same basis)
// gets the ranges of its own rows, not those kept from the first.
TEST(Ranging, ATrackerTellsANewSolveFromAGoneOneAtItsAddress)
{
    // Two feeds, the weight held at 1 and HP at least 12: A and B both in the
    // mix, HP binding. The second problem has another HP content of B, so its
    // HP range and shadow price differ while the basis is the same.
    auto build = [](double hpOfB) {
        ProblemBuilder b;
        b.feed(QStringLiteral("A"), 1.0).feed(QStringLiteral("B"), 2.0);
        b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0});
        b.nutrient(QStringLiteral("HP"), {}, 12.0, {}, {10.0, hpOfB});
        b.apply();
    };
    alignas(KY_OPTIMIZER) unsigned char place[sizeof(KY_OPTIMIZER)];
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    RangeTracker tracker;
    FakePort port;

    build(20.0);
    auto* first = new (place) KY_OPTIMIZER(port, G(), options);
    ASSERT_TRUE(first->optimumFound);
    const std::uint64_t firstSolve = first->solveId();
    const int hp = 1;  // tableau row of HP
    const std::optional<LimitRange> before = tracker.limit(*first, hp);
    ASSERT_TRUE(before && before->highLimit);
    EXPECT_NEAR(*before->highLimit, 20.0, 1e-9);
    EXPECT_NEAR(before->shadow, 0.1, 1e-12);
    const std::vector<int> firstBasis = first->ABASIS;
    first->~KY_OPTIMIZER();

    build(30.0);
    auto* second = new (place) KY_OPTIMIZER(port, G(), options);
    ASSERT_TRUE(second->optimumFound);
    ASSERT_EQ(static_cast<const void*>(second), static_cast<const void*>(place));
    EXPECT_NE(second->solveId(), firstSolve);
    EXPECT_EQ(second->ABASIS, firstBasis);  // the case in which kept rows would pass for new ones
    const std::optional<LimitRange> fresh = limitRange(*second, hp);
    const std::optional<LimitRange> tracked = tracker.limit(*second, hp);
    const std::optional<FeedRange> freshPrice = priceRange(*second, 0);
    const std::optional<FeedRange> trackedPrice = tracker.price(*second, 0);
    second->~KY_OPTIMIZER();
    ASSERT_TRUE(fresh && tracked && freshPrice && trackedPrice);
    // B alone gives 30: HP may rise to 30, each point costs 1/20.
    ASSERT_TRUE(fresh->highLimit);
    EXPECT_NEAR(*fresh->highLimit, 30.0, 1e-9);
    EXPECT_NEAR(fresh->shadow, 0.05, 1e-12);
    ASSERT_TRUE(tracked->highLimit);
    EXPECT_NEAR(*tracked->highLimit, *fresh->highLimit, 1e-9);
    EXPECT_NEAR(tracked->shadow, fresh->shadow, 1e-12);
    EXPECT_TRUE(sameEnd(trackedPrice->highPrice, freshPrice->highPrice.value_or(DBL_MAX)));
    EXPECT_TRUE(sameEnd(trackedPrice->lowPrice, freshPrice->lowPrice.value_or(DBL_MAX)));
}

namespace {

// The basis as one dense matrix, column b the problem's column basis[b].
std::vector<std::vector<double>> denseBasis(const ranging_internal::Problem& p, const std::vector<int>& basis)
{
    std::vector<std::vector<double>> a(p.m, std::vector<double>(p.m, 0.0));
    for (int i = 0; i < p.m; ++i)
        for (int b = 0; b < p.m; ++b) {
            const int col = basis[b];
            if (col < p.feeds)
                a[i][b] = p.coefRow[i] ? p.coefRow[i][col] : (p.unitCol[i] == col ? 1.0 : 0.0);
            else
                a[i][b] = p.rowOfColumn[col] == i ? p.colSign[col] : 0.0;
        }
    return a;
}

// Gaussian elimination with partial pivoting of a x = rhs; none when a is
// singular or nearly so (a pivot below 1e-9 of the largest entry).
std::optional<std::vector<double>> eliminate(std::vector<std::vector<double>> a, std::vector<double> rhs)
{
    const int n = static_cast<int>(a.size());
    double scale = 0.0;
    for (const auto& row : a)
        for (double v : row)
            scale = std::max(scale, std::fabs(v));
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        if (std::fabs(a[p][k]) <= 1e-9 * scale)
            return std::nullopt;
        std::swap(a[p], a[k]);
        std::swap(rhs[p], rhs[k]);
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            for (int j = k; j < n; ++j)
                a[i][j] -= f * a[k][j];
            rhs[i] -= f * rhs[k];
        }
    }
    std::vector<double> x(n, 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double v = rhs[i];
        for (int j = i + 1; j < n; ++j)
            v -= a[i][j] * x[j];
        x[i] = v / a[i][i];
    }
    return x;
}

struct KernelCase {
    ranging_internal::Problem p;
    std::vector<std::vector<double>> rows;  // the feed coefficients coefRow points into
    std::vector<int> basis;
};

enum class BasisMix { Mixed, FeedsOnly, UnitsOnly };

// A problem of m rows over `feeds` feed columns: dense nutrient-like rows
// (a fifth of their entries 0) and feed-limit rows (one 1), a surplus column
// for some rows and a slack or artificial column for every row, laid out as
// the solve lays them out; and a basis of the mix asked for.
KernelCase kernelCase(std::mt19937& rng, int m, int feeds, BasisMix mix)
{
    auto uni = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    KernelCase c;
    ranging_internal::Problem& p = c.p;
    p.m = m;
    p.feeds = feeds;
    c.rows.assign(m, std::vector<double>(feeds, 0.0));
    for (int i = 0; i < m; ++i) {
        if (mix != BasisMix::FeedsOnly && pick(0, 4) == 0) {
            p.coefRow.push_back(nullptr);
            p.unitCol.push_back(pick(0, feeds - 1));
            continue;
        }
        for (double& v : c.rows[i])
            v = pick(0, 4) == 0 ? 0.0 : std::round(uni(-5.0, 5.0) * 1e3) / 1e3;
        p.coefRow.push_back(c.rows[i].data());
        p.unitCol.push_back(-1);
    }
    p.rowOfColumn.assign(feeds, -1);
    p.colSign.assign(feeds, 0.0);
    std::vector<std::vector<int>> addedOf(m);
    for (int i = 0; i < m; ++i)
        if (pick(0, 1) == 0) {
            addedOf[i].push_back(static_cast<int>(p.rowOfColumn.size()));
            p.rowOfColumn.push_back(i);
            p.colSign.push_back(-1.0);
        }
    for (int i = 0; i < m; ++i) {
        addedOf[i].push_back(static_cast<int>(p.rowOfColumn.size()));
        p.rowOfColumn.push_back(i);
        p.colSign.push_back(1.0);
    }
    p.cols = static_cast<int>(p.rowOfColumn.size());

    const int structural = mix == BasisMix::FeedsOnly ? m : mix == BasisMix::UnitsOnly ? 0 : pick(1, std::min(m, feeds));
    std::vector<int> feedOrder(feeds), rowOrder(m);
    for (int j = 0; j < feeds; ++j)
        feedOrder[j] = j;
    for (int i = 0; i < m; ++i)
        rowOrder[i] = i;
    std::shuffle(feedOrder.begin(), feedOrder.end(), rng);
    std::shuffle(rowOrder.begin(), rowOrder.end(), rng);
    for (int k = 0; k < structural; ++k)
        c.basis.push_back(feedOrder[k]);
    for (int k = 0; k < m - structural; ++k) {
        const std::vector<int>& added = addedOf[rowOrder[k]];
        c.basis.push_back(added[pick(0, static_cast<int>(added.size()) - 1)]);
    }
    std::shuffle(c.basis.begin(), c.basis.end(), rng);
    return c;
}

}  // namespace

// The basis solves of the ranging (KernelLu: the unit columns of surplus,
// slack and artificial columns solved at once, the feed columns over the rows
// they leave factorised) against Gaussian elimination of the whole basis
// written here: B x = e_i and B^T y = e_i for every i, on random problems of
// several sizes, with bases of unit and feed columns mixed, of feed columns
// only and of unit columns only. A basis the elimination finds singular is
// refused by the factorisation too.
TEST(Ranging, KernelSolvesAgreeWithEliminationOfTheWholeBasis)
{
    std::mt19937 rng(424242u);
    struct Size {
        int rows, feeds;
    };
    const Size sizes[] = {{1, 1}, {1, 3}, {2, 2}, {3, 5}, {5, 4}, {8, 11}, {13, 13}, {21, 30}};
    const BasisMix mixes[] = {BasisMix::Mixed, BasisMix::FeedsOnly, BasisMix::UnitsOnly};
    int solved = 0, singular = 0, withUnits = 0, withKernel = 0;
    for (const Size& size : sizes)
        for (BasisMix mix : mixes) {
            if (mix == BasisMix::FeedsOnly && size.feeds < size.rows)
                continue;
            for (int t = 0; t < 25; ++t) {
                const KernelCase c = kernelCase(rng, size.rows, size.feeds, mix);
                SCOPED_TRACE("size " + std::to_string(size.rows) + "x" + std::to_string(size.feeds) + ", mix "
                             + std::to_string(static_cast<int>(mix)) + ", case " + std::to_string(t));
                const auto b = denseBasis(c.p, c.basis);
                std::vector<std::vector<double>> bt(size.rows, std::vector<double>(size.rows));
                for (int i = 0; i < size.rows; ++i)
                    for (int j = 0; j < size.rows; ++j)
                        bt[i][j] = b[j][i];
                ranging_internal::KernelLu lu;
                const bool factored = lu.factor(c.p, c.basis);
                const bool regular = eliminate(b, std::vector<double>(size.rows, 1.0)).has_value();
                if (!regular) {
                    ++singular;
                    EXPECT_FALSE(factored);
                    continue;
                }
                ASSERT_TRUE(factored);
                ++solved;
                int units = 0;
                for (int col : c.basis)
                    units += col >= c.p.feeds;
                withUnits += units > 0;
                withKernel += units < size.rows;
                for (int i = 0; i < size.rows; ++i) {
                    std::vector<double> e(size.rows, 0.0);
                    e[i] = 1.0;
                    const std::vector<double> want = *eliminate(b, e);
                    const std::vector<double> wantT = *eliminate(bt, e);
                    const std::vector<double> got = lu.solve(e);
                    const std::vector<double> gotT = lu.solveTransposed(e);
                    double big = 1.0;
                    for (int k = 0; k < size.rows; ++k)
                        big = std::max({big, std::fabs(want[k]), std::fabs(wantT[k])});
                    for (int k = 0; k < size.rows; ++k) {
                        EXPECT_NEAR(got[k], want[k], 1e-9 * big) << "B x = e_" << i << ", x_" << k;
                        EXPECT_NEAR(gotT[k], wantT[k], 1e-9 * big) << "B^T y = e_" << i << ", y_" << k;
                    }
                }
            }
        }
    std::printf("bases solved %d (with unit columns %d, with feed columns %d), singular %d\n", solved, withUnits,
                withKernel, singular);
    EXPECT_GE(solved, 400);
    EXPECT_GE(withUnits, 250);
    EXPECT_GE(withKernel, 250);
    EXPECT_GE(singular, 5);
}
