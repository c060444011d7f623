// A plan over periods against an independent reference (periodfixture.h),
// solved whole and period by period. Cost, purchases, use, stock, the shadow
// prices of the capacity and stock lines, the week-by-week cost; buying ahead
// that pays and a capacity that binds; prices the problems disagree on; a plan
// with no optimum and its conflicting period and lines.

#include "planning/periodplan.h"
#include "planning/planlist.h"

#include "periodfixture.h"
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
        for (const ProductFixture& s : c.fixtures)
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
// nothing is bought ahead, the capacity does not bind, the week-by-week cost
// is the joint one, and one more unit at hand in a week is worth what it
// would cost to buy that week (where the amount available does not bind).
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
            if (mt.bought > 1e-6 && !mt.availableShadow) {
                EXPECT_TRUE(near(mt.value, mt.price)) << m.name.toStdString() << ": " << mt.value << " vs " << mt.price;
            }
        }
    EXPECT_TRUE(near(*got.weekByWeekCost, got.cost));
}

// A raw material without a period price takes its problems' price; where the
// problems disagree the plan is refused naming it and both files, unless every
// period has its price (some periods priced: refused for the others).
TEST_F(PeriodPlan, ProblemsThatDisagreeOnAPriceAreRefused)
{
    PeriodCase c = seasonCase();
    c.fixtures[1].feeds[3].price = 9.75;  // Arpa: 9.5 in the broiler feed
    const struct {
        const char* what;
        std::map<std::pair<QString, int>, double> more;
        bool refused;
        const char* says = nullptr;  // another refusal than the problems' prices
    } cases[] = {
        {"no period price", {}, true},
        // Some periods priced: refused for the periods left out.
        {"some periods priced", {{{QStringLiteral("ARPA"), 1}, 9.6}}, true,
         "ARPA ham maddesinin 2. ve 3. dönem fiyatları verilmedi"},
        {"every period priced",
         {{{QStringLiteral("ARPA"), 1}, 9.6}, {{QStringLiteral("ARPA"), 2}, 9.6}, {{QStringLiteral("arpa"), 3}, 9.6}},
         false},
        // A price list running past the plan's last week: the plan keeps its
        // three weeks and that price is not used.
        {"a price past the last period",
         {{{QStringLiteral("ARPA"), 1}, 9.6}, {{QStringLiteral("ARPA"), 2}, 9.6}, {{QStringLiteral("arpa"), 3}, 9.6},
          {{QStringLiteral("Mısır"), 7}, 1.0}},
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PeriodCase d = c;
        for (const auto& e : k.more)
            d.prices.insert(e);
        const PeriodPlanSolution got = solve(d);
        if (k.refused && k.says) {
            ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
            EXPECT_TRUE(got.message.contains(QString::fromUtf8(k.says))) << got.message.toStdString();
        } else if (k.refused) {
            ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
            EXPECT_TRUE(got.message.contains(QStringLiteral("Arpa"))) << got.message.toStdString();
            EXPECT_TRUE(got.message.contains(QStringLiteral("BROYLER.ZVF"))) << got.message.toStdString();
            EXPECT_TRUE(got.message.contains(QStringLiteral("YUMURTA.ZVF"))) << got.message.toStdString();
        } else {
            expectSameAsReference(got, d);
        }
    }
}

// A raw material the period prices name in some periods of the plan and not
// in others is refused, naming it and the periods left out; none of them is
// priced at the problems' price behind the user's back.
TEST_F(PeriodPlan, APeriodLeftOutOfThePricesIsRefused)
{
    const struct {
        const char* what;
        std::vector<int> dropped;  // maize's periods left out
        const char* says;
    } cases[] = {
        {"one period", {2}, "Mısır ham maddesinin 2. dönem fiyatı verilmedi"},
        {"two periods", {1, 3}, "Mısır ham maddesinin 1. ve 3. dönem fiyatları verilmedi"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PeriodCase c = seasonCase();
        for (int t : k.dropped)
            c.prices.erase({QStringLiteral("Mısır"), t});
        const PeriodPlanSolution got = solve(c);
        ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
        EXPECT_TRUE(got.message.startsWith(QStringLiteral("Dönem fiyatları, ")));
        EXPECT_TRUE(got.message.contains(QString::fromUtf8(k.says))) << got.message.toStdString();
    }
    // A raw material the list does not name keeps its problems' price.
    PeriodCase c = seasonCase();
    for (int t = 1; t <= 3; ++t)
        c.prices.erase({QStringLiteral("Mısır"), t});
    expectSameAsReference(solve(c), c);
}

// Closing and safety stocks: the plan leaves what the store line asks at the
// last period's end (at least, or exactly) and never less than the safety
// stock at any period's end, as the reference does; the closing stock's
// shadow price is the reference's worth of one more unit of it, and the week
// by week plan holds them too.
TEST_F(PeriodPlan, ClosingAndSafetyStocksMatchTheReference)
{
    const struct {
        const char* what;
        int store;  // the line of seasonCase's store given them
        Num closing;
        bool exact;
        Num safety;
    } cases[] = {
        {"maize closes with at least 600", 0, 600.0, false, {}},
        {"soybean meal closes with exactly 300", 1, 300.0, true, {}},
        {"soybean meal keeps 150 every week", 1, {}, false, 150.0},
        {"wheat keeps 100, closes with 400", 2, 400.0, false, 100.0},
        {"maize closes with exactly its capacity", 0, 1000.0, true, 200.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PeriodCase c = seasonCase();
        StoreFixture& line = c.store[static_cast<size_t>(k.store)];
        line.closing = k.closing;
        line.closingExact = k.exact;
        line.safety = k.safety;
        const PeriodReference ref = wholeReference(c);
        const PeriodPlanSolution got = solve(c);
        expectSameAsReference(got, c);
        const MaterialPlan* m = materialNamed(got, line.name);
        ASSERT_NE(m, nullptr);
        const QString key = keyOf(line.name);
        const double last = m->periods.back().stockEnd;
        if (k.closing) {
            EXPECT_TRUE(k.exact ? near(last, *k.closing) : last >= *k.closing - 1e-6) << last;
        }
        for (const MaterialPeriod& mt : m->periods)
            EXPECT_GE(mt.stockEnd, k.safety.value_or(0.0) - 1e-6);
        // One more unit of the stock asked at the end: the reference's worth
        // of its row; a safety stock that binds, each period's.
        const double refLast = ref.targetShadow.at(key).back();
        if (k.closing && (!k.safety || *k.closing > *k.safety)) {
            EXPECT_TRUE(near(m->closingShadow.value_or(0.0), refLast))
                << m->closingShadow.value_or(0.0) << " vs " << refLast;
        }
        for (int t = 0; t + 1 < c.periods; ++t)
            EXPECT_TRUE(near(m->periods[t].safetyShadow.value_or(0.0), ref.targetShadow.at(key)[t]))
                << t + 1 << ": " << m->periods[t].safetyShadow.value_or(0.0) << " vs " << ref.targetShadow.at(key)[t];
    }
}

// A closing or safety stock the store cannot hold, or below 0, is refused
// with its line before anything is solved.
TEST_F(PeriodPlan, AClosingOrSafetyStockTheStoreCannotHoldIsRefused)
{
    const struct {
        const char* what;
        Num closing, safety;
        const char* says;
    } cases[] = {
        {"closing above the capacity", 1000.5, {}, "Depo, 1. satır: kapanış stoğu (1000,5) depo kapasitesinden (1000)"},
        {"safety above the capacity", {}, 1200.0, "Depo, 1. satır: emniyet stoğu (1200) depo kapasitesinden (1000)"},
        {"closing below 0", -5.0, {}, "Depo, 1. satır: kapanış ve emniyet stoğu sıfırdan küçük olamaz."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PeriodCase c = seasonCase();
        c.store[0].closing = k.closing;
        c.store[0].safety = k.safety;
        const PeriodPlanSolution got = solve(c);
        ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
        EXPECT_TRUE(got.message.startsWith(QString::fromUtf8(k.says))) << got.message.toStdString();
    }
}

// Products of different weight units or currencies cannot share a store:
// refused naming each product with its units, in whichever period.
TEST_F(PeriodPlan, MixedUnitsAreRefused)
{
    for (const char* unit : {"weight", "currency"}) {
        SCOPED_TRACE(unit);
        PeriodCase c = seasonCase();
        if (QLatin1String(unit) == QLatin1String("weight"))
            c.fixtures[1].weight = QStringLiteral("Ton");
        else
            c.fixtures[1].currency = QStringLiteral("USD");
        const PeriodPlanSolution got = solve(c);
        ASSERT_EQ(got.status, PeriodPlanSolution::Status::Refused);
        EXPECT_TRUE(got.message.contains(QStringLiteral("YUMURTA: ")) && got.message.contains(QStringLiteral("BROYLER: ")))
            << got.message.toStdString();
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
              QStringList({QStringLiteral("Stok, 1. satır (Soya küspesi)"), QStringLiteral("Depo, 1. satır (Soya küspesi) kapasitesi")}));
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
        {"store: eight cells", StoreList, "MISIR;100;500;1;2;3;tam;4\n", ":1: "},
        {"store: closing, safety, exact", StoreList, "Ham madde;Açılış;Kapasite;Maliyet;Kapanış;Emniyet;Tür\n"
                                                     "MISIR;100;;0,02;250,5;50;Tam\n", ""},
        {"store: closing above the capacity", StoreList, "Ham madde;Açılış;Kapasite;Maliyet;Kapanış\n"
                                                         "MISIR;100;;0,02\nSOYA;0;500;;600\n", ":3: "},
        {"store: safety above the capacity", StoreList, "MISIR;100;500;;;500,5\n", ":1: "},
        {"store: closing below 0", StoreList, "MISIR;100;500;;-1\n", ":1: "},
        {"store: a kind not known", StoreList, "MISIR;100;500;;200;;hepsi\n", ":1: "},
        {"store: exact below the safety", StoreList, "MISIR;100;500;;100;200;tam\n", ":1: "},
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
            if (ok) {
                EXPECT_EQ(lines.last().period, 2);
            }
        } else if (c.kind == StoreList) {
            QList<StoreLine> store;
            ok = readStoreList(file, name, &store, &error);
            taken = store.size();
            if (ok) {
                EXPECT_EQ(store.first().line, 2);
                EXPECT_FALSE(store.first().capacity.has_value());
                EXPECT_DOUBLE_EQ(store.first().holding, 0.02);
                // The closing and safety stocks where the line gives them.
                const bool targets = QString::fromUtf8(c.what).contains(QStringLiteral("closing"));
                EXPECT_EQ(store.first().closing.value_or(-1.0), targets ? 250.5 : -1.0);
                EXPECT_EQ(store.first().safety.value_or(-1.0), targets ? 50.0 : -1.0);
                EXPECT_EQ(store.first().closingExact, targets);
            }
        } else {
            QList<PeriodPrice> prices;
            ok = readPeriodPriceList(file, name, &prices, &error);
            taken = prices.size();
            if (ok) {
                EXPECT_EQ(prices.last().period, 2);
            }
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
