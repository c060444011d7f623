// A plan over periods against an independent reference: GLPK's exact simplex
// on a model the test writes from the fixture's numbers in another form (no
// stock columns: the stock at a period's end is the opening stock plus the
// purchases less the use so far, its holding cost folded into the prices),
// solved whole and period by period. Cost, purchases, use, stock, the shadow
// prices of the capacity and stock lines, the week-by-week cost; buying ahead
// that pays and a capacity that binds; prices the problems disagree on; a plan
// with no optimum and its conflicting period and lines.

#include "planning/periodplan.h"
#include "planning/planlist.h"

#include "planfixture.h"
#include "support/glpkref.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

struct PeriodLineFixture {
    int product;  // index into the specs
    double amount;
    int period;
};

struct StoreFixture {
    QString name;
    double opening = 0.0;
    Num capacity;
    double holding = 0.0;
};

struct PeriodCase {
    std::vector<ProductFixture> specs;
    std::vector<PeriodLineFixture> lines;
    std::vector<StockFixture> stock;
    std::vector<StoreFixture> store;
    std::map<std::pair<QString, int>, double> prices;  // (name, period) -> price
    int periods = 1;
};

struct PeriodReference {
    bool optimal = false;
    bool unique = false;
    double cost = 0.0;
    std::vector<std::vector<double>> x;          // per line, per feed
    std::map<QString, std::vector<double>> buy;  // per material key, per period
    std::map<QString, std::vector<double>> use, stockEnd;
    std::map<QString, std::vector<double>> capacityShadow;   // 0 where not at its bound
    std::map<QString, std::vector<double>> availableShadow;  // likewise
};

// The materials of a case, by key, with the problems' price.
std::map<QString, double> materialsOf(const PeriodCase& c)
{
    std::map<QString, double> out;
    for (const ProductFixture& p : c.specs)
        for (const FeedFixture& f : p.feeds)
            out.emplace(keyOf(f.name), f.price);
    return out;
}

// Periods first..last of the case, from `opening` (per material key).
PeriodReference periodReference(const PeriodCase& c, int first, int last, std::map<QString, double> opening)
{
    const std::map<QString, double> materials = materialsOf(c);
    const int T = last - first + 1;
    glp_term_out(GLP_OFF);
    GlpkProblem holder(glp_create_prob());
    glp_prob* lp = holder.get();
    double constant = 0.0;
    std::map<QString, const StoreFixture*> store;
    for (const StoreFixture& s : c.store)
        store[keyOf(s.name)] = &s;
    std::map<QString, const StockFixture*> stock;
    for (const StockFixture& s : c.stock)
        stock[keyOf(s.name)] = &s;
    auto holdingOf = [&](const QString& k) { return store.count(k) ? store[k]->holding : 0.0; };
    // Purchases: price plus the holding of every later period end.
    std::map<QString, std::vector<int>> buy;
    for (const auto& [key, price] : materials) {
        for (int t = first; t <= last; ++t) {
            const int col = glp_add_cols(lp, 1);
            const auto given = std::find_if(c.prices.begin(), c.prices.end(), [&](const auto& e) {
                return keyOf(e.first.first) == key && e.first.second == t;
            });
            const double p = given != c.prices.end() ? given->second : price;
            glp_set_obj_coef(lp, col, p + holdingOf(key) * (last - t + 1));
            const Num avail = stock.count(key) ? stock[key]->available : Num();
            if (avail)
                glp_set_col_bnds(lp, col, GLP_DB, 0.0, *avail);
            else
                glp_set_col_bnds(lp, col, GLP_LO, 0.0, 0.0);
            buy[key].push_back(col);
        }
        constant += holdingOf(key) * opening[key] * T;
    }
    // Products: their feeds' use takes the holding back.
    std::vector<std::vector<int>> x(c.lines.size());
    for (size_t l = 0; l < c.lines.size(); ++l) {
        const PeriodLineFixture& line = c.lines[l];
        if (line.period < first || line.period > last)
            continue;
        const ProductFixture& spec = c.specs[line.product];
        for (const FeedFixture& f : spec.feeds) {
            const int col = glp_add_cols(lp, 1);
            glp_set_col_bnds(lp, col, GLP_LO, 0.0, 0.0);
            glp_set_obj_coef(lp, col, -holdingOf(keyOf(f.name)) * (last - line.period + 1));
            x[l].push_back(col);
        }
        auto row = [&](const std::vector<double>& coef, Num fix, Num low, Num upp) {
            if (!fix && !low && !upp)
                return;
            const int r = glp_add_rows(lp, 1);
            const double a = line.amount;
            if (fix)
                glp_set_row_bnds(lp, r, GLP_FX, *fix * a, *fix * a);
            else if (low && upp)
                glp_set_row_bnds(lp, r, GLP_DB, *low * a, *upp * a);
            else if (low)
                glp_set_row_bnds(lp, r, GLP_LO, *low * a, 0.0);
            else
                glp_set_row_bnds(lp, r, GLP_UP, 0.0, *upp * a);
            std::vector<int> ind{0};
            std::vector<double> val{0.0};
            for (size_t j = 0; j < coef.size(); ++j)
                if (coef[j] != 0.0) {
                    ind.push_back(x[l][j]);
                    val.push_back(coef[j]);
                }
            glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        };
        for (const NutrientFixture& n : spec.nutrients)
            row(n.cells, n.fix, n.low, n.upp);
        for (size_t j = 0; j < spec.feeds.size(); ++j) {
            std::vector<double> unit(spec.feeds.size(), 0.0);
            unit[j] = 1.0;
            row(unit, {}, spec.feeds[j].low, spec.feeds[j].upp);
        }
    }
    auto useTerms = [&](const QString& key, int t, double sign, std::vector<int>& ind, std::vector<double>& val) {
        for (size_t l = 0; l < c.lines.size(); ++l)
            if (c.lines[l].period == t)
                for (size_t j = 0; j < c.specs[c.lines[l].product].feeds.size(); ++j)
                    if (keyOf(c.specs[c.lines[l].product].feeds[j].name) == key) {
                        ind.push_back(x[l][j]);
                        val.push_back(sign);
                    }
    };
    // Stock at each end, cumulatively: opening + purchases - use so far,
    // within 0 and the capacity (no store line: nothing held).
    std::map<QString, std::vector<int>> endRow;
    std::map<QString, std::vector<int>> leastRow;
    for (const auto& [key, price] : materials) {
        for (int t = first; t <= last; ++t) {
            std::vector<int> ind{0};
            std::vector<double> val{0.0};
            for (int u = first; u <= t; ++u) {
                ind.push_back(buy[key][u - first]);
                val.push_back(1.0);
                useTerms(key, u, -1.0, ind, val);
            }
            const int r = glp_add_rows(lp, 1);
            const double open = opening[key];
            if (!store.count(key))
                glp_set_row_bnds(lp, r, GLP_FX, -open, -open);
            else if (store[key]->capacity)
                glp_set_row_bnds(lp, r, GLP_DB, -open, *store[key]->capacity - open);
            else
                glp_set_row_bnds(lp, r, GLP_LO, -open, 0.0);
            glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
            endRow[key].push_back(r);
            const Num least = stock.count(key) ? stock[key]->least : Num();
            std::vector<int> li{0};
            std::vector<double> lv{0.0};
            useTerms(key, t, 1.0, li, lv);
            if (least && li.size() > 1) {
                const int lr = glp_add_rows(lp, 1);
                glp_set_row_bnds(lp, lr, GLP_LO, *least, 0.0);
                glp_set_mat_row(lp, lr, static_cast<int>(li.size()) - 1, li.data(), lv.data());
            }
        }
    }
    PeriodReference ref;
    ref.optimal = solveExactly(lp) == GLP_OPT;
    if (!ref.optimal)
        return ref;
    ref.cost = glp_get_obj_val(lp) + constant;
    for (size_t l = 0; l < c.lines.size(); ++l) {
        ref.x.emplace_back();
        for (int col : x[l])
            ref.x.back().push_back(glp_get_col_prim(lp, col));
    }
    for (const auto& [key, price] : materials) {
        double held = opening[key];
        for (int t = first; t <= last; ++t) {
            const int k = t - first;
            std::vector<int> ind{0};
            std::vector<double> val{0.0};
            useTerms(key, t, 1.0, ind, val);
            double used = 0.0;
            for (size_t i = 1; i < ind.size(); ++i)
                used += glp_get_col_prim(lp, ind[i]);
            const double bought = glp_get_col_prim(lp, buy[key][k]);
            held += bought - used;
            ref.buy[key].push_back(bought);
            ref.use[key].push_back(used);
            ref.stockEnd[key].push_back(held);
            const int r = endRow[key][k];
            // The capacity's worth: the cumulative row at its upper bound.
            ref.capacityShadow[key].push_back(glp_get_row_stat(lp, r) == GLP_NU ? -glp_get_row_dual(lp, r) : 0.0);
            ref.availableShadow[key].push_back(
                glp_get_col_stat(lp, buy[key][k]) == GLP_NU ? -glp_get_col_dual(lp, buy[key][k]) : 0.0);
        }
    }
    ref.unique = true;
    for (int col = 1; col <= glp_get_num_cols(lp); ++col)
        if (glp_get_col_stat(lp, col) != GLP_BS && std::fabs(glp_get_col_dual(lp, col)) < 1e-9)
            ref.unique = false;
    return ref;
}

// Each period alone from what the earlier left: the total, or none.
std::optional<double> weekByWeekReference(const PeriodCase& c)
{
    std::map<QString, double> opening;
    for (const StoreFixture& s : c.store)
        opening[keyOf(s.name)] = s.opening;
    double total = 0.0;
    for (int t = 1; t <= c.periods; ++t) {
        const PeriodReference r = periodReference(c, t, t, opening);
        if (!r.optimal)
            return std::nullopt;
        total += r.cost;
        for (auto& [key, ends] : r.stockEnd)
            opening[key] = ends.front();
    }
    return total;
}

PeriodReference wholeReference(const PeriodCase& c)
{
    std::map<QString, double> opening;
    for (const StoreFixture& s : c.store)
        opening[keyOf(s.name)] = s.opening;
    return periodReference(c, 1, c.periods, opening);
}

// Two feeds over three weeks: maize dearer every week, soybean meal cheaper
// in the third (the new crop), wheat scarce each week, a store of limited
// room that costs to hold.
PeriodCase seasonCase()
{
    PeriodCase c;
    c.specs = twoFeeds();
    c.periods = 3;
    c.lines = {{0, 1000.0, 1}, {1, 2000.0, 1}, {0, 1200.0, 2}, {0, 1000.0, 3}, {1, 1800.0, 3}};
    c.stock = {{QStringLiteral("BUĞDAY"), 700.0, {}}};
    c.store = {{QStringLiteral("MISIR"), 100.0, 1000.0, 0.1},
               {QStringLiteral("soya küspesi"), 0.0, 800.0, 0.2},
               {QStringLiteral("Buğday"), 200.0, {}, 0.05}};
    c.prices = {{{QStringLiteral("Mısır"), 1}, 11.0}, {{QStringLiteral("Mısır"), 2}, 13.0},
                {{QStringLiteral("Mısır"), 3}, 14.5}, {{QStringLiteral("Soya küspesi"), 1}, 25.0},
                {{QStringLiteral("Soya küspesi"), 2}, 27.0}, {{QStringLiteral("Soya küspesi"), 3}, 21.0}};
    return c;
}

Plan planOfCase(const PeriodCase& c)
{
    Plan plan;
    for (const PeriodLineFixture& l : c.lines) {
        PlanLine line{c.specs[l.product].file, l.amount, {}};
        line.period = l.period;
        plan.lines << line;
    }
    for (const StockFixture& s : c.stock)
        plan.stock << StockLine{s.name, s.available, s.least, {}};
    for (const StoreFixture& s : c.store)
        plan.store << StoreLine{s.name, s.opening, s.capacity, s.holding};
    for (const auto& [at, price] : c.prices)
        plan.periodPrices << PeriodPrice{at.first, at.second, price};
    return plan;
}

const MaterialPlan* materialNamed(const PeriodPlanSolution& s, const QString& name)
{
    for (const MaterialPlan& m : s.materials)
        if (keyOf(m.name) == keyOf(name))
            return &m;
    return nullptr;
}

class PeriodPlan : public ::testing::Test {
protected:
    PeriodPlanSolution solve(const PeriodCase& c)
    {
        for (const ProductFixture& s : c.specs)
            EXPECT_TRUE(writeProduct(tmp_.path(), s)) << s.file.toStdString();
        return solvePeriodPlan(planOfCase(c), tmp_.path());
    }

    void expectSameAsReference(const PeriodPlanSolution& got, const PeriodCase& c)
    {
        const PeriodReference ref = wholeReference(c);
        ASSERT_TRUE(ref.optimal);
        ASSERT_TRUE(ref.unique);  // else purchases could differ and both be right
        ASSERT_EQ(got.status, PeriodPlanSolution::Status::Solved) << got.message.toStdString();
        ASSERT_EQ(got.periods, c.periods);
        EXPECT_TRUE(near(got.cost, ref.cost)) << got.cost << " vs " << ref.cost;
        for (size_t l = 0; l < c.lines.size(); ++l)
            for (size_t j = 0; j < ref.x[l].size(); ++j)
                EXPECT_TRUE(near(got.feedUse[l][j], ref.x[l][j])) << l << "/" << j;
        for (const auto& [key, buys] : ref.buy) {
            const MaterialPlan* m = materialNamed(got, key);
            ASSERT_NE(m, nullptr) << key.toStdString();
            for (int t = 0; t < c.periods; ++t) {
                SCOPED_TRACE(key.toStdString() + " period " + std::to_string(t + 1));
                const MaterialPeriod& mt = m->periods[t];
                EXPECT_TRUE(near(mt.bought, buys[t])) << mt.bought << " vs " << buys[t];
                EXPECT_TRUE(near(mt.used, ref.use.at(key)[t]));
                EXPECT_TRUE(near(mt.stockEnd, ref.stockEnd.at(key)[t])) << mt.stockEnd;
                EXPECT_TRUE(near(mt.capacityShadow.value_or(0.0), ref.capacityShadow.at(key)[t]))
                    << mt.capacityShadow.value_or(0.0) << " vs " << ref.capacityShadow.at(key)[t];
                EXPECT_TRUE(near(mt.availableShadow.value_or(0.0), ref.availableShadow.at(key)[t]))
                    << mt.availableShadow.value_or(0.0) << " vs " << ref.availableShadow.at(key)[t];
            }
        }
        const std::optional<double> weekly = weekByWeekReference(c);
        ASSERT_TRUE(weekly.has_value());
        ASSERT_TRUE(got.weekByWeekCost.has_value()) << got.weekByWeekNote.toStdString();
        EXPECT_TRUE(near(*got.weekByWeekCost, *weekly)) << *got.weekByWeekCost << " vs " << *weekly;
    }

    TempDir tmp_;
};

// Maize bought ahead to a full store, soybean meal waited for: the figures
// equal the reference's, the store's capacity binds with the worth the
// reference gives it, and the joint plan beats the week-by-week one.
TEST_F(PeriodPlan, BuyingAheadAndABindingCapacityMatchTheReference)
{
    const PeriodCase c = seasonCase();
    const PeriodPlanSolution got = solve(c);
    expectSameAsReference(got, c);
    const MaterialPlan* maize = materialNamed(got, QStringLiteral("Mısır"));
    ASSERT_NE(maize, nullptr);
    // Bought ahead: more than week 1 uses, the rest held to the store's full room.
    EXPECT_GT(maize->periods[0].bought, maize->periods[0].used + 1.0);
    ASSERT_TRUE(maize->periods[0].capacityShadow.has_value());
    EXPECT_GT(*maize->periods[0].capacityShadow, 0.1);
    EXPECT_TRUE(near(maize->periods[0].stockEnd, 1000.0));
    ASSERT_TRUE(got.weekByWeekCost.has_value());
    EXPECT_GT(*got.weekByWeekCost, got.cost + 1.0);
}

// The same plan with room to spare and holding dearer than the price rise:
// nothing is bought ahead, the capacity does not bind, and the week-by-week
// cost is the joint one.
TEST_F(PeriodPlan, NoBuyingAheadWhenHoldingCostsMore)
{
    PeriodCase c = seasonCase();
    c.store = {{QStringLiteral("MISIR"), 0.0, 1500.0, 5.0}, {QStringLiteral("soya küspesi"), 0.0, 800.0, 5.0}};
    const PeriodPlanSolution got = solve(c);
    expectSameAsReference(got, c);
    for (const MaterialPlan& m : got.materials)
        for (const MaterialPeriod& mt : m.periods) {
            EXPECT_TRUE(near(mt.stockEnd, 0.0)) << m.name.toStdString();
            EXPECT_FALSE(mt.capacityShadow.has_value()) << m.name.toStdString();
        }
    EXPECT_TRUE(near(*got.weekByWeekCost, got.cost));
}

// A raw material without a period price takes its problems' price; where the
// problems disagree the plan is refused naming it and both files, unless every
// period has its price.
TEST_F(PeriodPlan, ProblemsThatDisagreeOnAPriceAreRefused)
{
    PeriodCase c = seasonCase();
    c.specs[1].feeds[3].price = 9.75;  // Arpa: 9.5 in the broiler feed
    const struct {
        const char* what;
        std::map<std::pair<QString, int>, double> more;
        bool refused;
    } cases[] = {
        {"no period price", {}, true},
        {"some periods priced", {{{QStringLiteral("ARPA"), 1}, 9.6}}, true},
        {"every period priced",
         {{{QStringLiteral("ARPA"), 1}, 9.6}, {{QStringLiteral("ARPA"), 2}, 9.6}, {{QStringLiteral("arpa"), 3}, 9.6}},
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PeriodCase d = c;
        for (const auto& e : k.more)
            d.prices.insert(e);
        const PeriodPlanSolution got = solve(d);
        if (k.refused) {
            ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
            EXPECT_TRUE(got.message.contains(QStringLiteral("Arpa"))) << got.message.toStdString();
            EXPECT_TRUE(got.message.contains(QStringLiteral("BROYLER.ZVF"))) << got.message.toStdString();
            EXPECT_TRUE(got.message.contains(QStringLiteral("YUMURTA.ZVF"))) << got.message.toStdString();
        } else {
            expectSameAsReference(got, d);
        }
    }
}

// No optimum: the first period the plan cannot reach and the line whose
// removal makes it solvable. Soybean meal may be bought 600 a week; the
// third week's layer feed needs more than that and the store's 800 can hold.
TEST_F(PeriodPlan, NoOptimumNamesThePeriodAndTheLines)
{
    PeriodCase c = seasonCase();
    c.lines = {{0, 500.0, 1}, {0, 500.0, 2}, {1, 9000.0, 3}};
    c.stock = {{QStringLiteral("Soya küspesi"), 600.0, {}}};
    c.store = {{QStringLiteral("Soya küspesi"), 0.0, 300.0, 0.2}};
    ASSERT_FALSE(wholeReference(c).optimal);
    // Each line alone removed: the stock line makes it solvable, and the
    // store's capacity does too (week 1 and 2 could buy ahead without it).
    PeriodCase noStock = c;
    noStock.stock.clear();
    ASSERT_TRUE(wholeReference(noStock).optimal);
    PeriodCase noCapacity = c;
    noCapacity.store[0].capacity.reset();
    ASSERT_TRUE(wholeReference(noCapacity).optimal);
    PeriodCase twoWeeks = c;
    twoWeeks.lines.pop_back();
    twoWeeks.periods = 2;
    ASSERT_TRUE(wholeReference(twoWeeks).optimal);

    const PeriodPlanSolution got = solve(c);
    ASSERT_EQ(got.status, PeriodPlanSolution::Status::NoOptimum);
    EXPECT_EQ(got.firstFailingPeriod, 3);
    EXPECT_EQ(got.conflictingLines,
              QStringList({QStringLiteral("Stok, 1. satır (Soya küspesi)"), QStringLiteral("Depo, 1. satır (Soya küspesi)")}));
    EXPECT_TRUE(got.message.contains(QStringLiteral("3. dönemde"))) << got.message.toStdString();
}

}  // namespace

namespace {

// The lists of a plan over periods: each bad line refused with its line of
// the file (the header counted), nothing taken.
TEST(PeriodLists, BadLinesAreRefusedWithTheirLine)
{
    enum Kind { PlanList, StoreList, PriceList };
    const struct {
        const char* what;
        Kind kind;
        QByteArray bytes;
        const char* says;  // "": taken
    } cases[] = {
        {"plan: a period", PlanList, "Problem;Miktar;Kapasite;Hafta\nA.ZVF;1000;;2\n", ""},
        {"plan: period 0", PlanList, "Problem;Miktar;Kapasite;Hafta\nA.ZVF;1000;;1\nA.ZVF;1000;;0\n", ":3: "},
        {"plan: a period in parts", PlanList, "A.ZVF;1000;;1,5\n", ":1: "},
        {"plan: past the last period", PlanList, "A.ZVF;1000;;521\n", ":1: "},
        {"store: taken", StoreList, "Ham madde;Açılış;Kapasite;Maliyet\nMISIR;100;;0,02\n", ""},
        {"store: below 0", StoreList, "Ham madde;Açılış;Kapasite;Maliyet\nMISIR;100;;0,02\nSOYA;-5;;\n", ":3: "},
        {"store: holding not a number", StoreList, "MISIR;100;500;iki\n", ":1: "},
        {"store: five cells", StoreList, "MISIR;100;500;1;2\n", ":1: "},
        {"prices: taken", PriceList, "Ham madde;Hafta;Fiyat\nMISIR;1;10,5\nMISIR;2;11\n", ""},
        {"prices: no period", PriceList, "Ham madde;Hafta;Fiyat\nMISIR;;10,5\n", ":2: "},
        {"prices: no price", PriceList, "MISIR;1;\n", ":1: "},
        {"prices: a period twice", PriceList, "Ham madde;Hafta;Fiyat\n\nMISIR;1;10,5\nmısır;1;11\n", ":4: "},
        {"prices: two cells", PriceList, "MISIR;10,5\n", ":1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("L.csv");
        const ListFile file = readListFile(c.bytes, name);
        QString error;
        bool ok = false;
        qsizetype taken = 0;
        if (c.kind == PlanList) {
            QList<PlanLine> lines;
            ok = readPlanList(file, name, &lines, &error);
            taken = lines.size();
            if (ok)
                EXPECT_EQ(lines.last().period, 2);
        } else if (c.kind == StoreList) {
            QList<StoreLine> store;
            ok = readStoreList(file, name, &store, &error);
            taken = store.size();
            if (ok) {
                EXPECT_EQ(store.first().line, 2);
                EXPECT_FALSE(store.first().capacity.has_value());
                EXPECT_DOUBLE_EQ(store.first().holding, 0.02);
            }
        } else {
            QList<PeriodPrice> prices;
            ok = readPeriodPriceList(file, name, &prices, &error);
            taken = prices.size();
            if (ok)
                EXPECT_EQ(prices.last().period, 2);
        }
        if (*c.says) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(taken, 0);
            EXPECT_TRUE(error.startsWith(name + QString::fromLatin1(c.says))) << error.toStdString();
        } else {
            EXPECT_TRUE(ok) << error.toStdString();
        }
    }
}

}  // namespace
