#include "planning/jointsolve.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"

#include <QFileInfo>
#include <QHash>

#include "lp/solve.h"

#include <cmath>

namespace zeva::planning {

namespace {

// Which parts of the plan a model holds.
struct ModelShape {
    std::vector<char> products;   // per product: in the model
    std::vector<char> stockRows;  // per stock line: its row in the model
    std::vector<OptNum> available;  // per stock line: the amount available in this model
    bool least = true;            // the least uses hold
};

struct Model {
    lp::Model lp;
    std::vector<int> firstColumn;  // per product: its first column, -1 when left out
    std::vector<int> stockRow;     // per stock line: its row, -1 when none
    std::vector<int> planRow;      // per plan row: its row, -1 when not in the model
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

// A product's row's bounds: (lower, upper).
std::pair<double, double> rowBounds(ProductRow::Sense sense, double rhs)
{
    switch (sense) {
    case ProductRow::Fixed:
        return {rhs, rhs};
    case ProductRow::Lower:
        return {rhs, lp::kInfinity};
    case ProductRow::Upper:
        break;
    }
    return {-lp::kInfinity, rhs};
}

Model buildModel(const std::vector<Product>& products, const std::vector<double>& amounts,
                 const QList<StockLine>& stock, const Matches& matches, const ModelShape& shape,
                 const std::vector<PlanRow>& rows)
{
    Model m;
    m.firstColumn.assign(products.size(), -1);
    m.stockRow.assign(stock.size(), -1);
    for (size_t p = 0; p < products.size(); ++p) {
        if (!shape.products[p])
            continue;
        m.firstColumn[p] = m.lp.columnCount();
        for (double price : products[p].prices)
            m.lp.addColumn(price);
    }
    for (size_t p = 0; p < products.size(); ++p) {
        if (!shape.products[p])
            continue;
        for (const ProductRow& r : products[p].rows) {
            std::vector<lp::Entry> entries;
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0)
                    entries.push_back({m.firstColumn[p] + static_cast<int>(j), r.coef[j]});
            const auto [lo, up] = rowBounds(r.sense, r.rhs * amounts[p]);
            m.lp.addRow(std::move(entries), lo, up);
        }
    }
    for (int s = 0; s < stock.size(); ++s) {
        if (!shape.stockRows[s])
            continue;
        std::vector<lp::Entry> entries;
        for (size_t p = 0; p < products.size(); ++p)
            if (shape.products[p])
                for (int j : matches[s][p])
                    entries.push_back({m.firstColumn[p] + j, 1.0});
        if (entries.empty())
            continue;
        const bool hasLow = shape.least && stock.at(s).least.has_value();
        const double upp = shape.available[s] ? *shape.available[s] : lp::kInfinity;
        const double low = hasLow ? *stock.at(s).least : -lp::kInfinity;
        m.stockRow[s] = m.lp.addRow(std::move(entries), low, upp);
    }
    // A plan row holds when every product it reaches is in the model.
    m.planRow.assign(rows.size(), -1);
    for (size_t k = 0; k < rows.size(); ++k) {
        const std::vector<size_t> reached = rows[k].reaches();
        bool all = !reached.empty();
        for (size_t p : reached)
            all = all && shape.products[p];
        if (!all)
            continue;
        std::vector<lp::Entry> entries;
        for (size_t p : reached)
            for (size_t j = 0; j < rows[k].coef[p].size(); ++j)
                if (rows[k].coef[p][j] != 0.0)
                    entries.push_back({m.firstColumn[p] + static_cast<int>(j), rows[k].coef[p][j]});
        m.planRow[k] = m.lp.addRow(std::move(entries), -lp::kInfinity, rows[k].upper);
    }
    return m;
}

// The model's optimum, as the layer answers it, with the stock rows' ranges
// when `ranges`; a model without a feed has no formula.
lp::Result solve(const Model& m, bool ranges = false)
{
    if (m.lp.columnCount() == 0) {
        lp::Result none;
        none.status = lp::Status::Infeasible;
        return none;
    }
    // Prices are not below 0, so the starting basis of the slack variables
    // is dual feasible: the dual simplex needs no first phase from it.
    lp::Options o;
    o.solver = lp::Solver::GlpkDual;
    if (ranges)
        for (int r : m.stockRow)
            if (r >= 0)
                o.rangeRows.push_back(r);
    // (The plan rows' ranges are not asked for: the reports give their shadow
    // prices only.)
    return lp::solve(m.lp, o);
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

double columnValue(const lp::Result& r, int c)
{
    const double v = r.x[static_cast<size_t>(c)];
    return std::fabs(v) < 1e-12 ? 0.0 : v;
}

void sequential(PlanSolution& out, const QList<StockLine>& stock, const Matches& matches,
                const std::vector<PlanRow>& rows)
{
    const auto& products = out.products;
    for (const PlanRow& row : rows)
        if (row.reaches().size() > 1) {
            out.sequentialNote =
                QStringLiteral("Tek tek çözüm ürünlerin ortak sınırını (%1) tutamaz; karşılaştırılmadı.")
                    .arg(row.name);
            return;
        }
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
        const Model m = buildModel(products, out.amounts, stock, matches, shape, rows);
        const lp::Result r = solve(m);
        if (r.status == lp::Status::Failed) {
            out.sequentialNote = QStringLiteral("Tek tek çözümde %1 çözülemedi: %2").arg(products[p].name, r.message);
            return;
        }
        if (!r.optimal()) {
            out.sequentialNote =
                QStringLiteral("Tek tek çözümde %1 için, öncekilerden kalan stokla çözüm bulunamadı.")
                    .arg(products[p].name);
            return;
        }
        total += r.objective;
        for (int s = 0; s < stock.size(); ++s) {
            double u = 0.0;
            for (int j : matches[s][p])
                u += columnValue(r, m.firstColumn[p] + j);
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

void findConflicts(PlanSolution& out, const QList<StockLine>& stock, const Matches& matches,
                   const std::vector<PlanRow>& rows)
{
    const auto& products = out.products;
    for (size_t p = 0; p < products.size(); ++p) {
        ModelShape shape = fullShape(products, stock);
        shape.products.assign(products.size(), 0);
        shape.products[p] = 1;
        shape.stockRows.assign(stock.size(), 0);
        // A product the solver failed on is not named: it is not known to conflict.
        if (solve(buildModel(products, out.amounts, stock, matches, shape, rows)).status == lp::Status::Infeasible)
            out.conflictingProducts << products[p].name;
    }
    if (!out.conflictingProducts.isEmpty())
        return;
    for (int s = 0; s < stock.size(); ++s) {
        ModelShape shape = fullShape(products, stock);
        shape.stockRows[s] = 0;
        if (solve(buildModel(products, out.amounts, stock, matches, shape, rows)).optimal())
            out.conflictingStock << stock.at(s).name.trimmed();
    }
}

// The solved plan against every product's limits and every stock line.
QString jointAnswerFault(const PlanSolution& s, const std::vector<PlanRow>& rows)
{
    for (size_t p = 0; p < s.products.size(); ++p)
        if (const QString fault = productAnswerFault(s.products[p], s.amounts[p], s.feedUse[p]); !fault.isEmpty())
            return fault;
    for (const StockResult& r : s.stock) {
        const auto off = [](double v) { return 1e-6 * std::max(1.0, std::fabs(v)); };
        if (r.available && r.used > *r.available + off(*r.available))
            return QStringLiteral("%1: kullanılan %2, mevcut %3.").arg(r.name).arg(r.used).arg(*r.available);
        if (r.least && r.used < *r.least - off(*r.least))
            return QStringLiteral("%1: kullanılan %2, en az %3.").arg(r.name).arg(r.used).arg(*r.least);
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const double sum = planRowSum(rows[k], s.feedUse);
        if (sum > rows[k].upper + 1e-6 * std::max(1.0, std::fabs(rows[k].upper)))
            return QStringLiteral("%1: %2, en çok %3.").arg(rows[k].name).arg(sum).arg(rows[k].upper);
    }
    return {};
}

}  // namespace

std::vector<size_t> PlanRow::reaches() const
{
    std::vector<size_t> out;
    for (size_t p = 0; p < coef.size(); ++p)
        for (double c : coef[p])
            if (c != 0.0) {
                out.push_back(p);
                break;
            }
    return out;
}

double planRowSum(const PlanRow& row, const std::vector<std::vector<double>>& use)
{
    long double sum = 0.0L;
    for (size_t p = 0; p < row.coef.size() && p < use.size(); ++p)
        for (size_t j = 0; j < row.coef[p].size() && j < use[p].size(); ++j)
            sum += static_cast<long double>(row.coef[p][j]) * use[p][j];
    return static_cast<double>(sum);
}

PlanSolution solveProducts(std::vector<Product> products, const std::vector<double>& amounts,
                           const QList<StockLine>& stock, bool oneAtATime, const std::vector<PlanRow>& rows)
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

    const Model m = buildModel(out.products, out.amounts, stock, matches, fullShape(out.products, stock), rows);
    const lp::Result lp = solve(m, true);
    if (lp.status == lp::Status::Failed) {
        // Not "no optimum": the solver could not tell.
        out.status = PlanSolution::Status::Refused;
        out.message = QStringLiteral("Plan çözülemedi: %1").arg(lp.message);
        return out;
    }
    if (oneAtATime)
        sequential(out, stock, matches, rows);
    if (!lp.optimal()) {
        out.status = PlanSolution::Status::NoOptimum;
        if (oneAtATime)
            findConflicts(out, stock, matches, rows);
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
    out.cost = lp.objective;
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
        r.matched = row >= 0;
        const lp::BasisStatus stat = row >= 0 ? lp.rowBasis[static_cast<size_t>(row)] : lp::BasisStatus::Basic;
        if (row >= 0 && stat != lp::BasisStatus::Basic) {
            const size_t i = static_cast<size_t>(row);
            r.shadow = -lp.rowDual[i];
            if (std::fabs(r.shadow) < 1e-9)
                r.shadow = 0.0;
            r.binding = true;
            r.leastBinding = stat == lp::BasisStatus::AtLower || (stat == lp::BasisStatus::Fixed && r.shadow < 0);
            if (std::isfinite(lp.rowRange[i].low))
                r.rangeLow = std::max(0.0, lp.rowRange[i].low);
            if (std::isfinite(lp.rowRange[i].high))
                r.rangeHigh = lp.rowRange[i].high;
            // The bound in force cannot pass the line's other limit: a least
            // use above the amount available (or an amount available below
            // the least use) leaves no plan at all.
            if (stat == lp::BasisStatus::AtLower && l.available)
                r.rangeHigh = std::min(r.rangeHigh.value_or(*l.available), *l.available);
            if (stat == lp::BasisStatus::AtUpper && l.least)
                r.rangeLow = std::max(r.rangeLow.value_or(*l.least), *l.least);
        } else if (l.available) {
            r.rangeLow = r.used;
        } else if (l.least) {
            r.rangeLow = 0.0;
            r.rangeHigh = r.used;
        }
        out.stock.push_back(r);
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        PlanRowResult r;
        r.name = rows[k].name;
        r.upper = rows[k].upper;
        r.activity = planRowSum(rows[k], out.feedUse);
        const int row = m.planRow[k];
        if (row >= 0 && lp.rowBasis[static_cast<size_t>(row)] != lp::BasisStatus::Basic) {
            r.binding = true;
            r.shadow = lp.rowDual[static_cast<size_t>(row)];
            if (std::fabs(r.shadow) < 1e-9)
                r.shadow = 0.0;
        }
        out.planRows.push_back(r);
    }
    // The plan as it will be shown, against the limits the user wrote.
    if (const QString fault = jointAnswerFault(out, rows); !fault.isEmpty()) {
        out.status = PlanSolution::Status::Refused;
        out.message = QStringLiteral("Planın çözümü sınırlıkları karşılamıyor, gösterilmiyor: %1").arg(fault);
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
