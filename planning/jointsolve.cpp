#include "planning/jointsolve.h"

#include "planning/glpksimplex.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"

#include <QFileInfo>
#include <QHash>

#include <glpk.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace zeva::planning {

namespace {

using Lp = GlpkLp;

// Which parts of the plan a model holds.
struct ModelShape {
    std::vector<char> products;   // per product: in the model
    std::vector<char> stockRows;  // per stock line: its row in the model
    std::vector<OptNum> available;  // per stock line: the amount available in this model
    bool least = true;            // the least uses hold
};

struct Model {
    Lp lp;
    std::vector<int> firstColumn;  // per product: its first column (1-based), 0 when left out
    std::vector<int> stockRow;     // per stock line: its row (1-based), 0 when none
};

// Per stock line, per product: the feeds that are that raw material.
using Matches = std::vector<std::vector<std::vector<int>>>;

Matches matchStock(const std::vector<Product>& products, const QList<StockLine>& stock)
{
    // A stock name reaches a product's feed as a list's name reaches a
    // problem's feed (FeedNameIndex): by the Turkish key, or a longer name
    // by its first 15 characters.
    Matches m(stock.size(), std::vector<std::vector<int>>(products.size()));
    for (size_t p = 0; p < products.size(); ++p) {
        const FeedNameIndex index(products[p].feeds);
        for (int s = 0; s < stock.size(); ++s)
            for (int j : index.find(stock.at(s).name))
                m[static_cast<size_t>(s)][p].push_back(j);
    }
    return m;
}

void setBounds(glp_prob* lp, int row, ProductRow::Sense sense, double rhs)
{
    switch (sense) {
    case ProductRow::Fixed:
        glp_set_row_bnds(lp, row, GLP_FX, rhs, rhs);
        break;
    case ProductRow::Lower:
        glp_set_row_bnds(lp, row, GLP_LO, rhs, 0.0);
        break;
    case ProductRow::Upper:
        glp_set_row_bnds(lp, row, GLP_UP, 0.0, rhs);
        break;
    }
}

Model buildModel(const std::vector<Product>& products, const std::vector<double>& amounts,
                 const QList<StockLine>& stock, const Matches& matches, const ModelShape& shape)
{
    Model m;
    m.lp.reset(glp_create_prob());
    glp_prob* lp = m.lp.get();
    glp_set_obj_dir(lp, GLP_MIN);
    m.firstColumn.assign(products.size(), 0);
    m.stockRow.assign(stock.size(), 0);
    int columns = 0, rows = 0;
    for (size_t p = 0; p < products.size(); ++p)
        if (shape.products[p]) {
            m.firstColumn[p] = columns + 1;
            columns += static_cast<int>(products[p].feeds.size());
            rows += static_cast<int>(products[p].rows.size());
        }
    if (columns > 0)
        glp_add_cols(lp, columns);
    for (size_t p = 0; p < products.size(); ++p) {
        if (!shape.products[p])
            continue;
        for (size_t j = 0; j < products[p].prices.size(); ++j) {
            const int c = m.firstColumn[p] + static_cast<int>(j);
            glp_set_col_bnds(lp, c, GLP_LO, 0.0, 0.0);
            glp_set_obj_coef(lp, c, products[p].prices[j]);
        }
    }
    if (rows > 0)
        glp_add_rows(lp, rows);
    std::vector<int> ind(static_cast<size_t>(columns) + 1);
    std::vector<double> val(static_cast<size_t>(columns) + 1);
    int row = 0;
    for (size_t p = 0; p < products.size(); ++p) {
        if (!shape.products[p])
            continue;
        for (const ProductRow& r : products[p].rows) {
            ++row;
            setBounds(lp, row, r.sense, r.rhs * amounts[p]);
            int k = 0;
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0) {
                    ++k;
                    ind[k] = m.firstColumn[p] + static_cast<int>(j);
                    val[k] = r.coef[j];
                }
            glp_set_mat_row(lp, row, k, ind.data(), val.data());
        }
    }
    for (int s = 0; s < stock.size(); ++s) {
        if (!shape.stockRows[s])
            continue;
        int k = 0;
        for (size_t p = 0; p < products.size(); ++p)
            if (shape.products[p])
                for (int j : matches[s][p]) {
                    ++k;
                    ind[k] = m.firstColumn[p] + j;
                    val[k] = 1.0;
                }
        if (k == 0)
            continue;
        const bool hasUpp = shape.available[s].has_value();
        const bool hasLow = shape.least && stock.at(s).least.has_value();
        const double upp = hasUpp ? *shape.available[s] : 0.0;
        const double low = hasLow ? *stock.at(s).least : 0.0;
        const int r = glp_add_rows(lp, 1);
        m.stockRow[s] = r;
        if (hasUpp && hasLow)
            glp_set_row_bnds(lp, r, upp == low ? GLP_FX : GLP_DB, low, upp);
        else if (hasUpp)
            glp_set_row_bnds(lp, r, GLP_UP, 0.0, upp);
        else if (hasLow)
            glp_set_row_bnds(lp, r, GLP_LO, low, 0.0);
        else
            glp_set_row_bnds(lp, r, GLP_FR, 0.0, 0.0);
        glp_set_mat_row(lp, r, k, ind.data(), val.data());
    }
    return m;
}

// TRUE when the model has an optimum.
bool solve(glp_prob* lp)
{
    if (glp_get_num_cols(lp) == 0)
        return false;
    // Prices are not below 0, so the starting basis of the slack variables
    // is dual feasible: the dual simplex needs no first phase from it.
    return glpkOptimum(lp, GLP_DUALP);
}

ModelShape fullShape(const std::vector<Product>& products, const QList<StockLine>& stock)
{
    ModelShape s;
    s.products.assign(products.size(), 1);
    s.stockRows.assign(stock.size(), 1);
    for (const StockLine& l : stock)
        s.available.push_back(l.available);
    return s;
}

double columnValue(glp_prob* lp, int c)
{
    const double v = glp_get_col_prim(lp, c);
    return std::fabs(v) < 1e-12 ? 0.0 : v;
}

void sequential(PlanSolution& out, const QList<StockLine>& stock, const Matches& matches)
{
    const auto& products = out.products;
    std::vector<OptNum> left;
    for (const StockLine& l : stock)
        left.push_back(l.available);
    std::vector<double> used(stock.size(), 0.0);
    double total = 0.0;
    for (size_t p = 0; p < products.size(); ++p) {
        ModelShape shape = fullShape(products, stock);
        shape.products.assign(products.size(), 0);
        shape.products[p] = 1;
        shape.available = left;
        shape.least = false;
        Model m = buildModel(products, out.amounts, stock, matches, shape);
        if (!solve(m.lp.get())) {
            out.sequentialNote =
                QStringLiteral("Tek tek çözümde %1 için, öncekilerden kalan stokla çözüm bulunamadı.")
                    .arg(products[p].name);
            return;
        }
        total += glp_get_obj_val(m.lp.get());
        for (int s = 0; s < stock.size(); ++s) {
            double u = 0.0;
            for (int j : matches[s][p])
                u += columnValue(m.lp.get(), m.firstColumn[p] + j);
            used[s] += u;
            if (left[s])
                left[s] = std::max(0.0, *left[s] - u);
        }
    }
    for (int s = 0; s < stock.size(); ++s)
        if (stock.at(s).least && used[s] < *stock.at(s).least * (1 - 1e-9) - 1e-9) {
            out.sequentialNote =
                QStringLiteral("Tek tek çözümde %1 için en az kullanım karşılanmadı.").arg(stock.at(s).name);
            return;
        }
    out.sequentialCost = total;
}

void findConflicts(PlanSolution& out, const QList<StockLine>& stock, const Matches& matches)
{
    const auto& products = out.products;
    for (size_t p = 0; p < products.size(); ++p) {
        ModelShape shape = fullShape(products, stock);
        shape.products.assign(products.size(), 0);
        shape.products[p] = 1;
        shape.stockRows.assign(stock.size(), 0);
        Model m = buildModel(products, out.amounts, stock, matches, shape);
        if (!solve(m.lp.get()))
            out.conflictingProducts << products[p].name;
    }
    if (!out.conflictingProducts.isEmpty())
        return;
    for (int s = 0; s < stock.size(); ++s) {
        ModelShape shape = fullShape(products, stock);
        shape.stockRows[s] = 0;
        Model m = buildModel(products, out.amounts, stock, matches, shape);
        if (solve(m.lp.get()))
            out.conflictingStock << stock.at(s).name.trimmed();
    }
}

}  // namespace

PlanSolution solveProducts(std::vector<Product> products, const std::vector<double>& amounts,
                           const QList<StockLine>& stock, bool oneAtATime)
{
    const EngineScope engine("solveProducts");
    PlanSolution out;
    out.products = std::move(products);
    out.amounts = amounts;
    if (const QString mixed = mixedUnits(out.products); !mixed.isEmpty()) {
        out.message = mixed;
        return out;
    }
    const Matches matches = matchStock(out.products, stock);
    // Two stock lines that reach one feed (a name and a longer one cut to
    // it) would limit it twice: refused with both lines.
    for (size_t p = 0; p < out.products.size(); ++p) {
        QHash<int, int> lineOf;
        for (int s = 0; s < stock.size(); ++s)
            for (int j : matches[s][p]) {
                const auto before = lineOf.constFind(j);
                if (before != lineOf.constEnd()) {
                    const auto at = [&](int k) { return stock.at(k).line > 0 ? stock.at(k).line : k + 1; };
                    out.message = QStringLiteral("Stok, %1. ve %2. satır aynı ham maddeye (%3) ulaşıyor.")
                                      .arg(at(*before))
                                      .arg(at(s))
                                      .arg(out.products[p].feeds.at(j));
                    return out;
                }
                lineOf.insert(j, s);
            }
    }
    for (int s = 0; s < stock.size(); ++s) {
        bool any = false;
        for (const auto& feeds : matches[s])
            any = any || !feeds.empty();
        if (!any)
            out.unmatchedStock << stock.at(s).name.trimmed();
    }

    Model m = buildModel(out.products, out.amounts, stock, matches, fullShape(out.products, stock));
    glp_prob* lp = m.lp.get();
    const bool optimum = solve(lp);
    if (oneAtATime)
        sequential(out, stock, matches);
    if (!optimum) {
        out.status = PlanSolution::Status::NoOptimum;
        if (oneAtATime)
            findConflicts(out, stock, matches);
        QStringList why;
        why << QStringLiteral("Plan için optimum çözüm bulunamadı...");
        if (!out.conflictingProducts.isEmpty())
            why << QStringLiteral("Stok sınırı olmadan da çözümü olmayan ürünler: ") +
                       out.conflictingProducts.join(QStringLiteral(", "));
        else if (!out.conflictingStock.isEmpty())
            why << QStringLiteral("Kaldırıldığında planın çözümü olan stok satırları: ") +
                       out.conflictingStock.join(QStringLiteral(", "));
        else
            why << QStringLiteral("Stok satırları birlikte çelişiyor; tek bir satır kaldırılarak çözülemiyor.");
        out.message = why.join(QLatin1Char('\n'));
        return out;
    }
    out.status = PlanSolution::Status::Solved;
    out.cost = glp_get_obj_val(lp);
    out.feedUse.resize(out.products.size());
    out.productCost.assign(out.products.size(), 0.0);
    for (size_t p = 0; p < out.products.size(); ++p) {
        const Product& pr = out.products[p];
        for (int j = 0; j < pr.feeds.size(); ++j) {
            const double x = columnValue(lp, m.firstColumn[p] + j);
            out.feedUse[p].push_back(x);
            out.productCost[p] += x * pr.prices[static_cast<size_t>(j)];
        }
    }
    for (int s = 0; s < stock.size(); ++s) {
        const StockLine& l = stock.at(s);
        StockResult r;
        r.name = l.name.trimmed();
        r.available = l.available;
        r.least = l.least;
        r.perProduct.assign(out.products.size(), 0.0);
        for (size_t p = 0; p < out.products.size(); ++p)
            for (int j : matches[s][p])
                r.perProduct[p] += out.feedUse[p][static_cast<size_t>(j)];
        for (double u : r.perProduct)
            r.used += u;
        const int row = m.stockRow[s];
        r.matched = row > 0;
        const int stat = row > 0 ? glp_get_row_stat(lp, row) : GLP_BS;
        if (row > 0 && stat != GLP_BS) {
            r.shadow = -glp_get_row_dual(lp, row);
            if (std::fabs(r.shadow) < 1e-9)
                r.shadow = 0.0;
            r.binding = true;
            r.leastBinding = stat == GLP_NL || (stat == GLP_NS && r.shadow < 0);
            double v1 = 0, v2 = 0;
            int var1 = 0, var2 = 0;
            glp_analyze_bound(lp, row, &v1, &var1, &v2, &var2);
            if (v1 > -DBL_MAX)
                r.rangeLow = std::max(0.0, v1);
            if (v2 < DBL_MAX)
                r.rangeHigh = v2;
            // The bound in force cannot pass the line's other limit: a least
            // use above the amount available (or an amount available below
            // the least use) leaves no plan at all.
            if (stat == GLP_NL && l.available)
                r.rangeHigh = std::min(r.rangeHigh.value_or(*l.available), *l.available);
            if (stat == GLP_NU && l.least)
                r.rangeLow = std::max(r.rangeLow.value_or(*l.least), *l.least);
        } else if (l.available) {
            r.rangeLow = r.used;
        } else if (l.least) {
            r.rangeLow = 0.0;
            r.rangeHigh = r.used;
        }
        out.stock.push_back(r);
    }
    return out;
}

PlanSolution solvePlan(const Plan& plan, const QString& planFolder)
{
    const EngineScope engine("solvePlan");
    PlanSolution out;
    if (const QString bad = checkPlan(plan); !bad.isEmpty()) {
        out.message = bad;
        return out;
    }
    std::vector<Product> products;
    std::vector<double> amounts;
    for (const PlanLine& l : plan.lines) {
        Product p;
        QString error;
        if (!loadProduct(resolvePlanPath(planFolder, l.problemFile), &p, &error)) {
            out.message = error;
            return out;
        }
        products.push_back(std::move(p));
        amounts.push_back(l.amount);
    }
    return solveProducts(std::move(products), amounts, plan.stock);
}

}  // namespace zeva::planning
