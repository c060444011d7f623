// Where a sweep's formula really changes: the change points the sweep gives
// against those found by bisection with an independent LP solver, a price up
// and down, a limit up and down, a feed entering and leaving; the curves
// between the steps against that solver's optimum at every point; the round
// ticks of the chart's axes.

#include "core/axisticks.h"
#include "core/sweep.h"

#include "lpgen.h"
#include "support/glpkref.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Solved {
    bool optimum = false;
    double cost = 0.0;
    std::vector<double> byFeed;  // per feed of the problem
    std::vector<char> basic;     // per feed: basic in GLPK's optimal basis
};

// GLPK on the problem's limit rows, solved exactly.
Solved glpk(const GenProblem& p)
{
    const std::vector<int> cols = p.columns();
    const std::vector<double> cost = p.costs();
    const GlpkProblem problem = glpkProblem(cost, p.rows());
    glp_prob* lp = problem.get();
    const int n = static_cast<int>(cost.size());
    Solved s;
    s.optimum = solveExactly(lp) == GLP_OPT;
    s.byFeed.assign(p.feeds.size(), 0.0);
    s.basic.assign(p.feeds.size(), 0);
    if (s.optimum) {
        s.cost = glp_get_obj_val(lp);
        for (int j = 0; j < n; ++j) {
            s.byFeed[cols[j]] = glp_get_col_prim(lp, j + 1);
            s.basic[cols[j]] = glp_get_col_stat(lp, j + 1) == GLP_BS;
        }
    }
    return s;
}

// The feeds in the mix: the basic ones of GLPK's exact optimal basis (a
// feed leaving over a limit goes to 0 gradually: a threshold on its amount
// would place the change beside the true point); {'x'} without an optimum.
std::vector<char> formula(const Solved& s)
{
    if (!s.optimum)
        return {'x'};
    return s.basic;
}

// What is swept, on the test's own copy of the problem.
struct Case {
    const char* what;
    std::function<GenProblem()> problem;
    SweepTarget::Kind kind;
    QString name;  // as the command line names it
    std::function<void(GenProblem&, double)> set;
    double from, to;
    int steps;
};

// Where GLPK's formula changes between from and to: a fine grid, then
// bisection of every cell of it whose ends differ.
std::vector<double> glpkChanges(const Case& c)
{
    GenProblem p = c.problem();
    auto at = [&](double v) {
        c.set(p, v);
        return formula(glpk(p));
    };
    std::vector<double> out;
    constexpr int kGrid = 800;
    std::vector<char> before = at(c.from);
    double previous = c.from;
    for (int i = 1; i <= kGrid; ++i) {
        const double v = c.from + (c.to - c.from) * i / kGrid;
        const std::vector<char> now = at(v);
        if (now != before) {
            double a = previous, b = v;
            for (int k = 0; k < 80; ++k) {
                const double mid = (a + b) / 2;
                (at(mid) == before ? a : b) = mid;
            }
            // A change of formula, not the edge of the values with an optimum.
            if (before.front() != 'x' && now.front() != 'x')
                out.push_back((a + b) / 2);
        }
        before = now;
        previous = v;
    }
    return out;
}

GenFeed feed(const char* name, double price)
{
    return {QString::fromUtf8(name), price, {}, {}, {}};
}

// A compound feed of six feeds and five nutrient rows; numbers chosen so no
// two feeds tie.
GenProblem sweepchangeBroiler()
{
    GenProblem p;
    p.feeds = {feed("MISIR", 10.5), feed("ARPA", 9.1),   feed("SOYA", 22.3),
               feed("BALIK", 41.7), feed("KEPEK", 7.2), feed("YAG", 30.4)};
    p.nutrients = {
        {QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1, 1, 1}},
        {QStringLiteral("HP"), {}, 0.2, {}, {0.085, 0.112, 0.44, 0.65, 0.155, 0.0}},
        {QStringLiteral("ME"), {}, 2900.0, {}, {3350, 2790, 2430, 2810, 1830, 8600}},
        {QStringLiteral("HS"), {}, {}, 0.05, {0.025, 0.055, 0.061, 0.012, 0.11, 0.0}},
        {QStringLiteral("LIZIN"), {}, 0.011, {}, {0.0026, 0.0041, 0.028, 0.049, 0.0062, 0.0}},
    };
    return p;
}

// The same with a feed limit and a fixed calcium row.
GenProblem limited()
{
    GenProblem p = sweepchangeBroiler();
    p.feeds[4].upp = 0.12;  // KEPEK at most 12 %
    p.feeds[1].low = 0.05;  // ARPA at least 5 %
    p.nutrients.push_back(
        {QStringLiteral("KALSIYUM"), {}, 0.009, 0.012, {0.0003, 0.0005, 0.0029, 0.05, 0.0012, 0.0}});
    return p;
}

std::vector<Case> cases()
{
    auto price = [](int f) { return [f](GenProblem& p, double v) { p.feeds[f].price = v; }; };
    auto lower = [](int n) { return [n](GenProblem& p, double v) { p.nutrients[n].low = v; }; };
    return {
        {"soybean meal's price up: it leaves", sweepchangeBroiler, SweepTarget::Kind::Price, QStringLiteral("SOYA"), price(2), 5.0,
         60.0, 11},
        {"fish meal's price down: it enters", sweepchangeBroiler, SweepTarget::Kind::Price, QStringLiteral("BALIK"), price(3),
         60.0, 4.0, 8},
        {"maize's price up, coarse steps", limited, SweepTarget::Kind::Price, QStringLiteral("MISIR"), price(0), 4.0,
         30.0, 3},
        {"protein's lower limit up", sweepchangeBroiler, SweepTarget::Kind::Limit, QStringLiteral("HP"), lower(1), 0.12, 0.4, 7},
        {"energy's lower limit down", limited, SweepTarget::Kind::Limit, QStringLiteral("ME"), lower(2), 3600.0,
         2000.0, 5},
        {"barley's upper limit down", [] {
             GenProblem p = limited();
             p.feeds[1].upp = 0.7;
             return p;
         },
         SweepTarget::Kind::Limit, QStringLiteral("ARPA#Üst"), [](GenProblem& p, double v) { p.feeds[1].upp = v; },
         0.7, 0.06, 4},
    };
}

double rel(double v)
{
    return std::max(1.0, std::fabs(v));
}

}  // namespace

// The changes the sweep marks are where GLPK's formula changes, to 1e-6, and
// they are the exact ones (the ranges of the basis before them), not steps.
TEST(SweepChanges, AtTheValuesAnIndependentSolverGives)
{
    glp_term_out(GLP_OFF);
    bool entered = false, left = false;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const GenProblem p = c.problem();
        p.apply();
        QString error;
        const auto target = findSweepTarget(c.kind, c.name, &error, G());
        ASSERT_TRUE(target) << error.toStdString();
        const SweepResult r = runSweep(G(), *target, c.from, c.to, c.steps);
        ASSERT_TRUE(r.exact);
        const std::vector<double> want = glpkChanges(c);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(r.changes.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(r.changes[i].value, want[i], 1e-6 * rel(want[i])) << "change " << i;
            EXPECT_TRUE(r.changes[i].exact) << "change " << i;
        }
        // Entering and leaving, as GLPK sees them on either side.
        if (c.kind == SweepTarget::Kind::Price) {
            GenProblem q = c.problem();
            const int f = static_cast<int>(std::find_if(q.feeds.begin(), q.feeds.end(),
                                                        [&](const GenFeed& g) { return g.name == c.name; })
                                           - q.feeds.begin());
            for (double at : want) {
                const double step = 1e-4 * (c.to - c.from);
                c.set(q, at - step);
                const bool inBefore = glpk(q).basic[f];
                c.set(q, at + step);
                const bool inAfter = glpk(q).basic[f];
                entered = entered || (!inBefore && inAfter);
                left = left || (inBefore && !inAfter);
            }
        }
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(left);
}

// Every point of the curves is GLPK's optimum at its value: the cost always,
// the amounts on either side of a price's change (the shares jump there, two
// points at one value) and everywhere in a limit sweep; half-way between two
// points the straight line drawn is GLPK's optimum too.
TEST(SweepChanges, CurvesRunAsTheOptimumRuns)
{
    glp_term_out(GLP_OFF);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        GenProblem p = c.problem();
        p.apply();
        const auto target = findSweepTarget(c.kind, c.name, nullptr, G());
        ASSERT_TRUE(target);
        const SweepResult r = runSweep(G(), *target, c.from, c.to, c.steps);
        ASSERT_FALSE(r.curves.empty());
        const bool price = c.kind == SweepTarget::Kind::Price;
        auto feedOf = [&](int col) {
            for (size_t j = 0; j < p.feeds.size(); ++j)
                if (p.feeds[j].name == r.feeds.at(col))
                    return static_cast<int>(j);
            return -1;
        };
        for (const std::vector<SweepPoint>& run : r.curves) {
            ASSERT_GE(run.size(), 2u);
            for (size_t i = 0; i < run.size(); ++i) {
                const SweepPoint& pt = run[i];
                c.set(p, pt.value);
                const Solved g = glpk(p);
                ASSERT_TRUE(g.optimum) << pt.value;
                EXPECT_NEAR(pt.cost, g.cost, 1e-6 * rel(g.cost)) << pt.value;
                // At a price's change both formulas are optimal: the amounts
                // are checked inside the pieces.
                const bool atChange = price && ((i > 0 && run[i - 1].value == pt.value)
                                                || (i + 1 < run.size() && run[i + 1].value == pt.value));
                if (!atChange && i > 0 && i + 1 < run.size() && price)
                    ADD_FAILURE() << "a price curve has a point inside a piece at " << pt.value;
                if (i + 1 < run.size() && run[i + 1].value != pt.value) {
                    // The middle of a piece: the line drawn and GLPK agree.
                    const SweepPoint& next = run[i + 1];
                    const double mid = (pt.value + next.value) / 2;
                    c.set(p, mid);
                    const Solved h = glpk(p);
                    ASSERT_TRUE(h.optimum) << mid;
                    for (int f = 0; f < r.feeds.size(); ++f) {
                        const double drawn = (pt.amounts[f] + next.amounts[f]) / 2;
                        EXPECT_NEAR(drawn, h.byFeed[feedOf(f)], 1e-6) << r.feeds.at(f).toStdString() << " at " << mid;
                        if (price) {
                            EXPECT_EQ(pt.shares[f], next.shares[f]) << "a price's piece is flat";
                        }
                    }
                }
                if (!price) {
                    for (int f = 0; f < r.feeds.size(); ++f)
                        EXPECT_NEAR(pt.amounts[f], g.byFeed[feedOf(f)], 1e-6)
                            << r.feeds.at(f).toStdString() << " at " << pt.value;
                }
            }
        }
        // The curves begin and end with the values with an optimum.
        c.set(p, c.from);
        if (glpk(p).optimum) {
            EXPECT_NEAR(r.curves.front().front().value, c.from, 1e-9);
        }
        c.set(p, c.to);
        if (glpk(p).optimum) {
            EXPECT_NEAR(r.curves.back().back().value, c.to, 1e-9);
        }
    }
}

// A limit swept past what any mix can meet: the curve ends where the last
// basis stops being feasible, as GLPK finds that edge, not at a step.
TEST(SweepChanges, CurveEndsWhereTheOptimumEnds)
{
    glp_term_out(GLP_OFF);
    GenProblem p = sweepchangeBroiler();
    p.apply();
    const auto target = findSweepTarget(SweepTarget::Kind::Limit, QStringLiteral("HP"), nullptr, G());
    ASSERT_TRUE(target);
    const SweepResult r = runSweep(G(), *target, 0.3, 0.7, 4);  // 0.3 .. 0.7: fish meal alone holds 0.65
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_FALSE(r.steps.back().optimum);
    double a = 0.3, b = 0.7;
    for (int k = 0; k < 80; ++k) {
        const double mid = (a + b) / 2;
        p.nutrients[1].low = mid;
        (glpk(p).optimum ? a : b) = mid;
    }
    EXPECT_NEAR(r.curves.front().back().value, a, 1e-6);
}

// The curves without the exact changes: the steps joined, the changes at
// the steps, as the window drew them before.
TEST(SweepChanges, WithoutExactChangesTheStepsAreTheCurves)
{
    sweepchangeBroiler().apply();
    const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("SOYA"), nullptr, G());
    ASSERT_TRUE(target);
    SweepOptions o;
    o.exactChanges = false;
    const SweepResult r = runSweep(G(), *target, 5.0, 60.0, 11, o);
    EXPECT_FALSE(r.exact);
    EXPECT_TRUE(r.curves.empty());
    const auto curves = sweepCurves(r);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), r.steps.size());
    int changed = 0;
    for (const SweepStep& s : r.steps)
        changed += s.formulaChanged;
    EXPECT_GE(changed, 1);
    EXPECT_EQ(sweepChanges(r).size(), static_cast<size_t>(changed));
}

// A footprint-like upper row swept down to below the least any mix can
// reach, on generated problems: every point of the curves and the middle of
// every piece is GLPK's optimum there, no amount below 0. A solve just past
// the end of the last basis's range that the optimiser still takes for an
// optimum (its basic values below 0 by less than its tolerance) must not
// carry the line of that basis beyond the range.
TEST(SweepChanges, CurvesKeepToTheRangesOfTheirBases)
{
    glp_term_out(GLP_OFF);
    const struct {
        unsigned problemSeed, cellSeed;
        bool daily;
        double cellScale;
        int steps;
    } table[] = {
        {1025u, 102u, false, 300.0, 13},  // a solve just past the edge of the values with an optimum
        {1004u, 81u, false, 1.0, 9},
        {9001u, 78u, true, 50.0, 6},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.problemSeed);
        ProblemGenerator gen(c.problemSeed);
        GenProblem p = gen.next(8, 25, 5, 12, c.daily, false);
        GenNutrient co{QStringLiteral("CO2E"), {}, {}, {}, {}};
        unsigned s = c.cellSeed;
        for (size_t j = 0; j < p.feeds.size(); ++j) {
            s = s * 1103515245u + 12345u;
            const unsigned draw = s >> 16;
            co.cells.push_back(draw % 7 == 0 ? 0.0 : c.cellScale * (0.1 + draw % 1000 / 100.0));
        }
        p.nutrients.push_back(co);
        const Solved free = glpk(p);
        ASSERT_TRUE(free.optimum);
        double footprint = 0.0;
        for (size_t j = 0; j < p.feeds.size(); ++j)
            footprint += co.cells[j] * free.byFeed[j];
        const double from = std::round(footprint * 1.05 * 1e4) / 1e4;
        const double to = std::round(footprint * (c.daily ? 0.3 : 0.5) * 1e4) / 1e4;
        p.nutrients.back().upp = from;
        p.apply();
        const auto target = findSweepTarget(SweepTarget::Kind::Limit, QStringLiteral("CO2E#Üst"), nullptr, G());
        ASSERT_TRUE(target);
        const SweepResult r = runSweep(G(), *target, from, to, c.steps);
        ASSERT_FALSE(r.curves.empty());
        auto at = [&](double v) {
            p.nutrients.back().upp = v;
            return glpk(p);
        };
        for (const std::vector<SweepPoint>& run : r.curves)
            for (size_t i = 0; i < run.size(); ++i) {
                const SweepPoint& pt = run[i];
                // The end of the values with an optimum is where rounding
                // decides: a hair wider there.
                Solved g = at(pt.value);
                if (!g.optimum)
                    g = at(pt.value * (1 + 1e-9));
                ASSERT_TRUE(g.optimum) << pt.value;
                EXPECT_NEAR(pt.cost, g.cost, 1e-6 * rel(g.cost)) << pt.value;
                for (int f = 0; f < r.feeds.size(); ++f)
                    EXPECT_GE(pt.amounts[f], -1e-7) << r.feeds.at(f).toStdString() << " at " << pt.value;
                if (i + 1 < run.size() && run[i + 1].value != pt.value) {
                    const double mid = (pt.value + run[i + 1].value) / 2;
                    const Solved h = at(mid);
                    ASSERT_TRUE(h.optimum) << mid;
                    EXPECT_NEAR((pt.cost + run[i + 1].cost) / 2, h.cost, 1e-6 * rel(h.cost)) << mid;
                }
            }
    }
}

// Round ticks: 1, 2 or 5 times a power of ten, the fewest that keep to the
// most intervals asked, the ends on ticks at or outside the range.
TEST(AxisTicks, RoundStepsOverTheRange)
{
    const struct {
        double low, high;
        int most;
        double first, last, step;
        int decimals;
    } table[] = {
        {0.0013, 0.0021, 8, 0.0013, 0.0021, 0.0001, 4},
        {0.0013, 0.0021, 4, 0.0010, 0.0025, 0.0005, 4},
        {12.0, 3500.0, 8, 0.0, 3500.0, 500.0, 0},
        {12.0, 3500.0, 20, 0.0, 3600.0, 200.0, 0},
        {-3.0, 7.0, 8, -4.0, 8.0, 2.0, 0},
        {-0.35, 0.8, 6, -0.4, 0.8, 0.2, 1},
        {100.0, 0.0, 8, 0.0, 100.0, 20.0, 0},  // given the wrong way round
        {5.0, 5.0, 8, 4.4, 5.6, 0.2, 1},       // no width: widened around it
        {0.0, 0.0, 8, -1.0, 1.0, 0.5, 1},
        {7.123, 7.9, 10, 7.1, 7.9, 0.1, 1},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(testing::Message() << t.low << " .. " << t.high << " in " << t.most);
        const AxisTicks a = roundTicks(t.low, t.high, t.most);
        EXPECT_NEAR(a.step, t.step, 1e-12 * t.step);
        EXPECT_NEAR(a.first, t.first, 1e-9 * t.step);
        EXPECT_NEAR(a.last, t.last, 1e-9 * t.step);
        EXPECT_EQ(a.decimals, t.decimals);
        EXPECT_LE(a.intervals(), t.most);
        EXPECT_FALSE(std::signbit(a.first) && a.first == 0.0);
    }
}
