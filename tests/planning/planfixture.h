#pragma once
// Small compound-feed problems written as problem files, and the same
// problems put by hand into an independent reference (GLPK's exact simplex on
// a model the test writes from the numbers below, not from the plan code).

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/dbf.h"
#include "support/fakeport.h"

#include "core/problembuilder.h"

#include <glpk.h>

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zeva::test {

struct FeedFixture {
    QString name;
    double price = 0.0;
    Num low, upp;
};

struct NutrientFixture {
    QString name;
    Num fix, low, upp;
    std::vector<double> cells;  // per feed
};

struct ProductFixture {
    QString file;  // file name in the test folder
    std::vector<FeedFixture> feeds;
    std::vector<NutrientFixture> nutrients;
    QString currency = QStringLiteral("TL");
    QString weight = QStringLiteral("Kg");
    QString amount = QStringLiteral("1000.00");
};

struct StockFixture {
    QString name;
    Num available, least;
};

// Saves the problem in G() as the problem file `path` through the program's
// own save step; the active problem is emptied afterwards.
inline bool saveActiveProblem(const QString& path)
{
    ActiveProblem& p = G();
    const DbfTable t = newProblemTable(1);
    if (!writeDbfFile(path, t))
        return false;
    p.OPROBSERVER = std::make_shared<ProblemServer>(path, t);
    p.LYMCHANGED = p.LBMCHANGED = p.LBMOCHANGED = p.LMATCHANGED = p.LPARAMCHANGED = true;
    FakePort quiet;
    const bool ok = PROBDBFUPDATE(quiet);
    p.reset();
    return ok;
}

// Writes the problem file of `product` into `folder` through the program's own
// save step; the active problem is emptied afterwards.
inline bool writeProduct(const QString& folder, const ProductFixture& product)
{
    ProblemBuilder b;
    for (const FeedFixture& f : product.feeds)
        b.feed(f.name, f.price, {}, f.low, f.upp);
    for (const NutrientFixture& n : product.nutrients)
        b.nutrient(n.name, n.fix, n.low, n.upp, n.cells);
    b.apply();
    G().APARAMS = {QStringLiteral("K"), product.amount, product.currency, product.weight};
    return saveActiveProblem(folder + QLatin1Char('/') + product.file);
}

inline QString keyOf(const QString& s)
{
    // The two Turkish pairs by hand: i/İ and ı/I.
    QString u;
    for (QChar c : s.trimmed())
        u += c == QLatin1Char('i') ? QChar(0x130) : c == QChar(0x131) ? QLatin1Char('I') : c.toUpper();
    return u;
}

struct Reference {
    bool optimal = false;
    double cost = 0.0;
    std::vector<std::vector<double>> x;  // per product, per feed
    std::vector<double> stockDual;       // per stock line, GLPK's row dual (0 without a row)
    // Every non-basic column and row has a reduced cost away from 0: the
    // optimum is the only one, so amounts can be compared.
    bool unique = false;
};

// The joint programme written from the fixtures: x[p][j] >= 0, each nutrient
// limit times the product's amount, each feed limit likewise, and per stock
// line a row over the feeds of that name. `products` selects which take part;
// `available` overrides the stock amounts; `least` keeps the least uses.
inline Reference referenceSolve(const std::vector<ProductFixture>& fixtures, const std::vector<double>& amounts,
                                const std::vector<StockFixture>& stock, std::vector<int> products = {},
                                std::optional<std::vector<Num>> available = std::nullopt, bool least = true)
{
    if (products.empty())
        for (size_t p = 0; p < fixtures.size(); ++p)
            products.push_back(static_cast<int>(p));
    glp_term_out(GLP_OFF);
    glp_prob* lp = glp_create_prob();
    std::vector<std::vector<int>> col(fixtures.size());
    for (int p : products)
        for (const FeedFixture& f : fixtures[p].feeds) {
            const int c = glp_add_cols(lp, 1);
            glp_set_col_bnds(lp, c, GLP_LO, 0, 0);
            glp_set_obj_coef(lp, c, f.price);
            col[p].push_back(c);
        }
    auto addRow = [&](const std::vector<std::pair<int, double>>& terms, Num fix, Num low, Num upp) {
        if (!fix && !low && !upp)
            return 0;
        const int r = glp_add_rows(lp, 1);
        if (fix)
            glp_set_row_bnds(lp, r, GLP_FX, *fix, *fix);
        else if (low && upp)
            glp_set_row_bnds(lp, r, *low == *upp ? GLP_FX : GLP_DB, *low, *upp);
        else if (low)
            glp_set_row_bnds(lp, r, GLP_LO, *low, 0);
        else
            glp_set_row_bnds(lp, r, GLP_UP, 0, *upp);
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (auto [c, v] : terms)
            if (v != 0) {
                ind.push_back(c);
                val.push_back(v);
            }
        glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        return r;
    };
    auto times = [](Num v, double a) { return v ? Num(*v * a) : Num(); };
    for (int p : products) {
        const double a = amounts[p];
        for (const NutrientFixture& n : fixtures[p].nutrients) {
            std::vector<std::pair<int, double>> t;
            for (size_t j = 0; j < n.cells.size(); ++j)
                t.push_back({col[p][j], n.cells[j]});
            addRow(t, times(n.fix, a), times(n.low, a), times(n.upp, a));
        }
        for (size_t j = 0; j < fixtures[p].feeds.size(); ++j)
            addRow({{col[p][j], 1.0}}, {}, times(fixtures[p].feeds[j].low, a), times(fixtures[p].feeds[j].upp, a));
    }
    std::vector<int> stockRow;
    for (size_t s = 0; s < stock.size(); ++s) {
        std::vector<std::pair<int, double>> t;
        for (int p : products)
            for (size_t j = 0; j < fixtures[p].feeds.size(); ++j)
                if (keyOf(fixtures[p].feeds[j].name) == keyOf(stock[s].name))
                    t.push_back({col[p][j], 1.0});
        const Num avail = available ? (*available)[s] : stock[s].available;
        stockRow.push_back(t.empty() ? 0 : addRow(t, {}, least ? stock[s].least : Num(), avail));
    }
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    glp_exact(lp, &parm);
    Reference r;
    r.optimal = glp_get_status(lp) == GLP_OPT;
    if (r.optimal) {
        r.cost = glp_get_obj_val(lp);
        r.x.resize(fixtures.size());
        for (int p : products)
            for (int c : col[p])
                r.x[p].push_back(glp_get_col_prim(lp, c));
        for (int row : stockRow)
            r.stockDual.push_back(row ? glp_get_row_dual(lp, row) : 0.0);
        r.unique = true;
        for (int c = 1; c <= glp_get_num_cols(lp); ++c)
            if (glp_get_col_stat(lp, c) != GLP_BS && std::fabs(glp_get_col_dual(lp, c)) < 1e-9)
                r.unique = false;
        for (int i = 1; i <= glp_get_num_rows(lp); ++i)
            if (glp_get_row_stat(lp, i) != GLP_BS && glp_get_row_stat(lp, i) != GLP_NS
                && std::fabs(glp_get_row_dual(lp, i)) < 1e-9)
                r.unique = false;
    }
    glp_delete_prob(lp);
    return r;
}

// One-at-a-time in the given order, each from what the earlier left (least
// uses checked at the end): the total cost, or none.
inline std::optional<double> referenceSequential(const std::vector<ProductFixture>& fixtures,
                                                 const std::vector<double>& amounts,
                                                 const std::vector<StockFixture>& stock)
{
    std::vector<Num> left;
    for (const StockFixture& s : stock)
        left.push_back(s.available);
    std::vector<double> used(stock.size(), 0.0);
    double total = 0;
    for (size_t p = 0; p < fixtures.size(); ++p) {
        const Reference r = referenceSolve(fixtures, amounts, stock, {static_cast<int>(p)}, left, false);
        if (!r.optimal)
            return std::nullopt;
        total += r.cost;
        for (size_t s = 0; s < stock.size(); ++s)
            for (size_t j = 0; j < fixtures[p].feeds.size(); ++j)
                if (keyOf(fixtures[p].feeds[j].name) == keyOf(stock[s].name)) {
                    used[s] += r.x[p][j];
                    if (left[s])
                        left[s] = *left[s] - r.x[p][j];
                }
    }
    for (size_t s = 0; s < stock.size(); ++s)
        if (stock[s].least && used[s] < *stock[s].least - 1e-7)
            return std::nullopt;
    return total;
}

inline bool near(double a, double b, double rel = 1e-6)
{
    return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Two compound feeds from four raw materials: a broiler feed rich in protein
// and a layer feed with an energy band.
inline std::vector<ProductFixture> twoFeeds()
{
    const std::vector<FeedFixture> feeds = {{QStringLiteral("Buğday"), 10.0, {}, {}},
                                         {QStringLiteral("Mısır"), 12.0, {}, {}},
                                         {QStringLiteral("Soya küspesi"), 25.0, {}, {}},
                                         {QStringLiteral("Arpa"), 9.5, {}, {}}};
    ProductFixture broiler;
    broiler.file = QStringLiteral("BROYLER.ZVF");
    broiler.feeds = feeds;
    broiler.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1}},
                         {QStringLiteral("HP"), {}, 22.0, {}, {12, 8.5, 46, 11}},
                         {QStringLiteral("ME"), {}, 3000.0, {}, {3100, 3350, 2450, 2650}},
                         {QStringLiteral("LIZ"), {}, 1.25, {}, {0.35, 0.25, 2.9, 0.4}}};
    ProductFixture layer;
    layer.file = QStringLiteral("YUMURTA.ZVF");
    layer.feeds = feeds;
    layer.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1}},
                       {QStringLiteral("HP"), {}, 16.5, {}, {12, 8.5, 46, 11}},
                       {QStringLiteral("ME"), {}, 2750.0, 2900.0, {3100, 3350, 2450, 2650}},
                       {QStringLiteral("HS"), {}, {}, 4.0, {2.5, 2.2, 6.5, 5.0}}};
    return {broiler, layer};
}

}  // namespace zeva::test
