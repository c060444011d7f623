#pragma once
// A plan over periods written by a test: its problems (planfixture.h), lines
// with their periods, stock, store and period prices; and its independent
// reference, GLPK's exact simplex on a model the test writes from those
// numbers in another form than the plan code's (no stock columns: the stock at
// a period's end is the opening stock plus the purchases less the use so far,
// its holding cost folded into the prices), solved whole or period by period
// from the stock the earlier periods left.

#include "exchange/supplierlayout.h"
#include "exchange/suppliermap.h"
#include "planfixture.h"
#include "planning/plan.h"
#include "support/glpkref.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <optional>

namespace zeva::test {

using planning::Plan;
using planning::PlanLine;
using planning::StockLine;
using planning::StoreLine;
using planning::PeriodPrice;

struct PeriodLineFixture {
    int product;  // index into the fixtures
    double amount;
    int period;
};

struct StoreFixture {
    QString name;
    double opening = 0.0;
    Num capacity;
    double holding = 0.0;
    Num closing{};             // at the last period's end: at least, or exactly
    bool closingExact = false;
    Num safety{};              // at every period's end: at least
};

struct PeriodCase {
    std::vector<ProductFixture> fixtures;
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
    // The worth of one more unit of the least (or exact) stock at a period's
    // end, the closing or safety stock: 0 where not at its bound.
    std::map<QString, std::vector<double>> targetShadow;
};

// The materials of a case, by key, with the problems' price.
inline std::map<QString, double> materialsOf(const PeriodCase& c)
{
    std::map<QString, double> out;
    for (const ProductFixture& p : c.fixtures)
        for (const FeedFixture& f : p.feeds)
            out.emplace(keyOf(f.name), f.price);
    return out;
}

// Periods first..last of the case, from `opening` (per material key).
inline PeriodReference periodReference(const PeriodCase& c, int first, int last, std::map<QString, double> opening)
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
        const ProductFixture& fixture = c.fixtures[line.product];
        for (const FeedFixture& f : fixture.feeds) {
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
        for (const NutrientFixture& n : fixture.nutrients)
            row(n.cells, n.fix, n.low, n.upp);
        for (size_t j = 0; j < fixture.feeds.size(); ++j) {
            std::vector<double> unit(fixture.feeds.size(), 0.0);
            unit[j] = 1.0;
            row(unit, {}, fixture.feeds[j].low, fixture.feeds[j].upp);
        }
    }
    auto useTerms = [&](const QString& key, int t, double sign, std::vector<int>& ind, std::vector<double>& val) {
        for (size_t l = 0; l < c.lines.size(); ++l)
            if (c.lines[l].period == t)
                for (size_t j = 0; j < c.fixtures[c.lines[l].product].feeds.size(); ++j)
                    if (keyOf(c.fixtures[c.lines[l].product].feeds[j].name) == key) {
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
            // The least at the end: the safety stock, in the plan's last
            // period the closing stock too (exact: the end fixed).
            double low = 0.0;
            bool fixed = false;
            if (store.count(key)) {
                const StoreFixture& sf = *store[key];
                low = sf.safety.value_or(0.0);
                if (t == c.periods && sf.closing) {
                    low = std::max(low, *sf.closing);
                    fixed = sf.closingExact;
                }
            }
            if (!store.count(key))
                glp_set_row_bnds(lp, r, GLP_FX, -open, -open);
            else if (fixed)
                glp_set_row_bnds(lp, r, GLP_FX, low - open, low - open);
            else if (store[key]->capacity)
                glp_set_row_bnds(lp, r, low > 0 && low == *store[key]->capacity ? GLP_FX : GLP_DB, low - open,
                                 *store[key]->capacity - open);
            else
                glp_set_row_bnds(lp, r, GLP_LO, low - open, 0.0);
            glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
            endRow[key].push_back(r);
            const bool hasLeast = stock.count(key) && stock[key]->least;
            const double least = hasLeast ? *stock[key]->least : 0.0;
            std::vector<int> li{0};
            std::vector<double> lv{0.0};
            useTerms(key, t, 1.0, li, lv);
            if (hasLeast && li.size() > 1) {
                const int lr = glp_add_rows(lp, 1);
                glp_set_row_bnds(lp, lr, GLP_LO, least, 0.0);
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
            ref.targetShadow[key].push_back(
                glp_get_row_stat(lp, r) == GLP_NL || glp_get_row_stat(lp, r) == GLP_NS ? -glp_get_row_dual(lp, r)
                                                                                       : 0.0);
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
inline std::optional<double> weekByWeekReference(const PeriodCase& c)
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

inline PeriodReference wholeReference(const PeriodCase& c)
{
    std::map<QString, double> opening;
    for (const StoreFixture& s : c.store)
        opening[keyOf(s.name)] = s.opening;
    return periodReference(c, 1, c.periods, opening);
}

// Two feeds over three weeks: maize dearer every week, soybean meal cheaper
// in the third (the new crop), wheat scarce each week, a store of limited
// room that costs to hold.
inline PeriodCase seasonCase()
{
    PeriodCase c;
    c.fixtures = twoFeeds();
    c.periods = 3;
    c.lines = {{0, 1000.0, 1}, {1, 2000.0, 1}, {0, 1200.0, 2}, {0, 1000.0, 3}, {1, 1800.0, 3}};
    c.stock = {{QStringLiteral("BUĞDAY"), 700.0, {}}};
    c.store = {{QStringLiteral("MISIR"), 100.0, 1000.0, 0.1},
               {QStringLiteral("soya küspesi"), 1200.0, 800.0, 0.2},
               {QStringLiteral("Buğday"), 200.0, {}, 0.05}};
    c.prices = {{{QStringLiteral("Mısır"), 1}, 11.0}, {{QStringLiteral("Mısır"), 2}, 13.0},
                {{QStringLiteral("Mısır"), 3}, 14.5}, {{QStringLiteral("Soya küspesi"), 1}, 25.0},
                {{QStringLiteral("Soya küspesi"), 2}, 27.0}, {{QStringLiteral("Soya küspesi"), 3}, 21.0}};
    return c;
}

inline Plan planOfCase(const PeriodCase& c)
{
    Plan plan;
    for (const PeriodLineFixture& l : c.lines) {
        PlanLine line{c.fixtures[l.product].file, l.amount, {}};
        line.period = l.period;
        plan.lines << line;
    }
    for (const StockFixture& s : c.stock)
        plan.stock << StockLine{s.name, s.available, s.least, {}};
    for (const StoreFixture& s : c.store) {
        StoreLine line{s.name, s.opening, s.capacity, s.holding};
        line.closing = s.closing;
        line.closingExact = s.closingExact;
        line.safety = s.safety;
        plan.store << line;
    }
    for (const auto& [at, price] : c.prices)
        plan.periodPrices << PeriodPrice{at.first, at.second, price};
    return plan;
}

// Akyem's layout kept in the program (its first week: the header on row 4,
// the names under "Ürün Adı", the price under "Birim Fiyat", the second
// number column, on its sheet "Fiyat Listesi") and its own name for maize
// ("Sarı Mısır"), in the supplier files of `dataFolder` (beside its
// reference tables). Empty, or why a file could not be written.
inline QString keepAkyem(const QString& dataFolder)
{
    KeptLayout kept;
    kept.supplier = QStringLiteral("Akyem");
    kept.fileKey = QStringLiteral("AKYEM FIYAT");
    kept.headerLine = 4;
    kept.nameHeader = QStringLiteral("Ürün Adı");
    kept.nameColumn = 1;
    kept.priceHeader = QStringLiteral("Birim Fiyat");
    kept.priceColumn = 3;
    kept.sheet = QStringLiteral("Fiyat Listesi");
    QString error;
    if (!keepSupplierLayout(QDir(dataFolder).filePath(kSupplierLayoutFile), kept, &error))
        return error.isEmpty() ? QStringLiteral("YMDUZEN.DBF") : error;
    if (!saveSupplierMapping(QDir(dataFolder).filePath(kSupplierMappingFile),
                             {{QStringLiteral("Sarı Mısır"), QStringLiteral("MISIR")}}, &error, nullptr,
                             QStringLiteral("Akyem")))
        return error.isEmpty() ? QStringLiteral("YMESLEME.DBF") : error;
    return QString();
}

}  // namespace zeva::test
