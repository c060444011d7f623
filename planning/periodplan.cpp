#include "planning/periodplan.h"

#include "planning/glpksimplex.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"
#include "platform/runtime.h"

#include <QFileInfo>
#include <QHash>

#include <glpk.h>

#include <coin/ClpSimplex.hpp>
#include <coin/ClpSolve.hpp>

#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>

namespace zeva::planning {

using report::N;

namespace {


// The raw materials of the products and what the lists give for them.
struct Materials {
    QStringList names;
    // per product, per feed: its raw material
    std::vector<std::vector<int>> ofFeed;
    std::vector<int> stockLine, storeLine;       // per material: the line, -1 none
    std::vector<std::vector<double>> price;      // per material, per period
};

// Which part of the plan a model holds.
struct PeriodShape {
    int first = 1, last = 1;                 // periods
    std::vector<double> opening;             // per material: at hand before `first`
    std::vector<char> products;              // per product: in the model
    bool lists = true;                       // the stock and store lines' bounds hold
    int dropStock = -1, dropStore = -1;      // a line left out
};

struct PeriodModel {
    GlpkLp lp;
    std::vector<int> firstColumn;            // per product, 0 when left out
    // per material, per period in the model (t - first): columns and rows, 0 none
    std::vector<std::vector<int>> buy, hold, balance, availableRow, leastRow, capacityRow;
};

int periodIndex(const PeriodShape& shape, int t)
{
    return t - shape.first;
}

PeriodModel buildPeriodModel(const PeriodPlanInput& in, const Materials& mat, const PeriodShape& shape)
{
    PeriodModel m;
    m.lp.reset(glp_create_prob());
    glp_prob* lp = m.lp.get();
    glp_set_obj_dir(lp, GLP_MIN);
    const int nm = static_cast<int>(mat.names.size());
    const int np = shape.last - shape.first + 1;
    const auto grid = [&] { return std::vector<std::vector<int>>(nm, std::vector<int>(np, 0)); };
    m.buy = grid();
    m.hold = grid();
    m.balance = grid();
    m.availableRow = grid();
    m.leastRow = grid();
    m.capacityRow = grid();
    m.firstColumn.assign(in.products.size(), 0);

    // Product columns and their limit rows.
    std::vector<int> ind, idx;
    std::vector<double> val;
    for (size_t p = 0; p < in.products.size(); ++p) {
        if (!shape.products[p] || in.periods[p] < shape.first || in.periods[p] > shape.last)
            continue;
        const Product& pr = in.products[p];
        const int n = static_cast<int>(pr.feeds.size());
        const int c0 = glp_add_cols(lp, n);
        m.firstColumn[p] = c0;
        for (int j = 0; j < n; ++j)
            glp_set_col_bnds(lp, c0 + j, GLP_LO, 0.0, 0.0);
        for (const ProductRow& r : pr.rows) {
            const int row = glp_add_rows(lp, 1);
            const double rhs = r.rhs * in.amounts[p];
            if (r.sense == ProductRow::Fixed)
                glp_set_row_bnds(lp, row, GLP_FX, rhs, rhs);
            else if (r.sense == ProductRow::Lower)
                glp_set_row_bnds(lp, row, GLP_LO, rhs, 0.0);
            else
                glp_set_row_bnds(lp, row, GLP_UP, 0.0, rhs);
            ind.assign(1, 0);
            val.assign(1, 0.0);
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0) {
                    ind.push_back(c0 + static_cast<int>(j));
                    val.push_back(r.coef[j]);
                }
            glp_set_mat_row(lp, row, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        }
    }
    // Per material and period: purchase, stock and their rows.
    for (int r = 0; r < nm; ++r) {
        const int sl = mat.stockLine[r];
        const int st = mat.storeLine[r];
        const StockLine* stock = sl >= 0 && shape.lists && sl != shape.dropStock ? &in.stock.at(sl) : nullptr;
        const StoreLine* store = st >= 0 ? &in.store.at(st) : nullptr;
        // A raw material the store has no line for is not held: bought in
        // the period it is used.
        const bool capacity = store && store->capacity && shape.lists && st != shape.dropStore;
        const double capacityValue = capacity ? *store->capacity : 0.0;
        for (int t = shape.first; t <= shape.last; ++t) {
            const int k = periodIndex(shape, t);
            const int b = glp_add_cols(lp, 1);
            glp_set_col_bnds(lp, b, GLP_LO, 0.0, 0.0);
            glp_set_obj_coef(lp, b, mat.price[r][t - 1]);
            m.buy[r][k] = b;
            const int s = glp_add_cols(lp, 1);
            glp_set_col_bnds(lp, s, GLP_LO, 0.0, 0.0);
            glp_set_obj_coef(lp, s, store ? store->holding : 0.0);
            m.hold[r][k] = s;
        }
        for (int t = shape.first; t <= shape.last; ++t) {
            const int k = periodIndex(shape, t);
            // The use of r in period t: the feeds of the period's products.
            std::vector<int> use;
            for (size_t p = 0; p < in.products.size(); ++p)
                if (m.firstColumn[p] > 0 && in.periods[p] == t)
                    for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                        if (mat.ofFeed[p][j] == r)
                            use.push_back(m.firstColumn[p] + static_cast<int>(j));
            // Balance: s[t-1] + b[t] - use - s[t] = 0; the opening stock on the right.
            ind.assign(1, 0);
            val.assign(1, 0.0);
            ind.push_back(m.buy[r][k]);
            val.push_back(1.0);
            ind.push_back(m.hold[r][k]);
            val.push_back(-1.0);
            if (k > 0) {
                ind.push_back(m.hold[r][k - 1]);
                val.push_back(1.0);
            }
            for (int c : use) {
                ind.push_back(c);
                val.push_back(-1.0);
            }
            const double rhs = k == 0 ? -shape.opening[r] : 0.0;
            int row = glp_add_rows(lp, 1);
            glp_set_row_bnds(lp, row, GLP_FX, rhs, rhs);
            glp_set_mat_row(lp, row, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
            m.balance[r][k] = row;
            if (stock && stock->available) {
                row = glp_add_rows(lp, 1);
                idx = {0, m.buy[r][k]};
                val = {0.0, 1.0};
                glp_set_row_bnds(lp, row, GLP_UP, 0.0, *stock->available);
                glp_set_mat_row(lp, row, 1, idx.data(), val.data());
                m.availableRow[r][k] = row;
            }
            if (stock && stock->least && !use.empty()) {
                row = glp_add_rows(lp, 1);
                ind.assign(1, 0);
                val.assign(1, 0.0);
                for (int c : use) {
                    ind.push_back(c);
                    val.push_back(1.0);
                }
                glp_set_row_bnds(lp, row, GLP_LO, *stock->least, 0.0);
                glp_set_mat_row(lp, row, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
                m.leastRow[r][k] = row;
            }
            if (!store) {
                glp_set_col_bnds(lp, m.hold[r][k], GLP_FX, 0.0, 0.0);
            } else if (capacity) {
                row = glp_add_rows(lp, 1);
                idx = {0, m.hold[r][k]};
                val = {0.0, 1.0};
                glp_set_row_bnds(lp, row, GLP_UP, 0.0, capacityValue);
                glp_set_mat_row(lp, row, 1, idx.data(), val.data());
                m.capacityRow[r][k] = row;
            }
        }
    }
    return m;
}

// The programme solved by CLP's simplex from Debian (presolve, then the
// primal simplex), its optimal basis handed to GLPK; FALSE when CLP finds no
// feasible plan; none when CLP ends in any other way.
std::optional<bool> solveWithClp(glp_prob* lp)
{
    const int n = glp_get_num_cols(lp);
    const int m = glp_get_num_rows(lp);
    std::vector<CoinBigIndex> start(n + 1, 0);
    std::vector<int> index;
    std::vector<double> value, colLow(n), colUp(n), cost(n), rowLow(m), rowUp(m);
    std::vector<int> ind(m + 1);
    std::vector<double> val(m + 1);
    const auto bounds = [](int type, double lb, double ub, double* low, double* up) {
        *low = type == GLP_FR || type == GLP_UP ? -COIN_DBL_MAX : lb;
        *up = type == GLP_FR || type == GLP_LO ? COIN_DBL_MAX : ub;
    };
    for (int j = 1; j <= n; ++j) {
        const int len = glp_get_mat_col(lp, j, ind.data(), val.data());
        for (int k = 1; k <= len; ++k) {
            index.push_back(ind[k] - 1);
            value.push_back(val[k]);
        }
        start[j] = static_cast<CoinBigIndex>(index.size());
        bounds(glp_get_col_type(lp, j), glp_get_col_lb(lp, j), glp_get_col_ub(lp, j), &colLow[j - 1], &colUp[j - 1]);
        cost[j - 1] = glp_get_obj_coef(lp, j);
    }
    for (int i = 1; i <= m; ++i)
        bounds(glp_get_row_type(lp, i), glp_get_row_lb(lp, i), glp_get_row_ub(lp, i), &rowLow[i - 1], &rowUp[i - 1]);
    ClpSimplex clp;
    clp.setLogLevel(0);
    clp.loadProblem(n, m, start.data(), index.data(), value.data(), colLow.data(), colUp.data(), cost.data(),
                    rowLow.data(), rowUp.data());
    // The primal simplex after CLP's presolve: on plans over periods
    // (bench/plan_bench.cpp) some three times faster than its dual simplex.
    ClpSolve options;
    options.setSolveType(ClpSolve::usePrimal);
    options.setPresolveType(ClpSolve::presolveOn);
    clp.initialSolve(options);
    if (clp.status() == 1)
        return false;
    if (clp.status() != 0)
        return std::nullopt;
    // The basis: a non-basic variable at the bound its value is at.
    const auto stat = [](bool basic, int type, double v, double lb, double ub) {
        if (basic)
            return GLP_BS;
        switch (type) {
        case GLP_FR:
            return GLP_NF;
        case GLP_LO:
            return GLP_NL;
        case GLP_UP:
            return GLP_NU;
        case GLP_FX:
            return GLP_NS;
        default:
            return std::fabs(v - lb) <= std::fabs(v - ub) ? GLP_NL : GLP_NU;
        }
    };
    const double* x = clp.primalColumnSolution();
    const double* r = clp.primalRowSolution();
    for (int j = 1; j <= n; ++j)
        glp_set_col_stat(lp, j,
                         stat(clp.getColumnStatus(j - 1) == ClpSimplex::basic, glp_get_col_type(lp, j), x[j - 1],
                              glp_get_col_lb(lp, j), glp_get_col_ub(lp, j)));
    for (int i = 1; i <= m; ++i)
        glp_set_row_stat(lp, i,
                         stat(clp.getRowStatus(i - 1) == ClpSimplex::basic, glp_get_row_type(lp, i), r[i - 1],
                              glp_get_row_lb(lp, i), glp_get_row_ub(lp, i)));
    return true;
}

bool solvePeriodModel(glp_prob* lp)
{
    if (glp_get_num_cols(lp) == 0)
        return true;
    // CLP finds the optimum; GLPK's simplex takes its basis (no steps when
    // it is optimal) for the figures, the shadow prices and their ranges.
    const std::optional<bool> clp = solveWithClp(lp);
    if (clp && !*clp)
        return false;
    // From CLP's basis no step is needed; without it (CLP ended otherwise)
    // the primal simplex, on plans over periods some three times faster
    // than the dual simplex from the slack basis.
    return glpkOptimum(lp, GLP_PRIMAL);
}

double periodValue(double v)
{
    return std::fabs(v) < 1e-12 ? 0.0 : v;
}

double colValue(glp_prob* lp, int c)
{
    return c > 0 ? periodValue(glp_get_col_prim(lp, c)) : 0.0;
}

// A bound row's shadow price and range when it binds.
void bindingRow(glp_prob* lp, int row, OptNum* shadow, OptNum* low, OptNum* high)
{
    if (row <= 0 || glp_get_row_stat(lp, row) == GLP_BS)
        return;
    double sh = -glp_get_row_dual(lp, row);
    if (std::fabs(sh) < 1e-9)
        sh = 0.0;
    *shadow = sh;
    double v1 = 0, v2 = 0;
    int var1 = 0, var2 = 0;
    glp_analyze_bound(lp, row, &v1, &var1, &v2, &var2);
    if (v1 > -DBL_MAX)
        *low = std::max(0.0, v1);
    if (v2 < DBL_MAX)
        *high = v2;
}

PeriodShape fullPeriodShape(const PeriodPlanSolution& out, const PeriodPlanInput& in, const Materials& mat)
{
    PeriodShape shape;
    shape.first = 1;
    shape.last = out.periods;
    shape.products.assign(in.products.size(), 1);
    shape.opening.assign(mat.names.size(), 0.0);
    for (int r = 0; r < mat.names.size(); ++r)
        if (mat.storeLine[r] >= 0)
            shape.opening[r] = in.store.at(mat.storeLine[r]).opening;
    return shape;
}

void weekByWeek(PeriodPlanSolution& out, const PeriodPlanInput& in, const Materials& mat)
{
    PeriodShape shape = fullPeriodShape(out, in, mat);
    double total = 0.0;
    for (int t = 1; t <= out.periods; ++t) {
        shape.first = shape.last = t;
        PeriodModel m = buildPeriodModel(in, mat, shape);
        if (!solvePeriodModel(m.lp.get())) {
            out.weekByWeekNote =
                QStringLiteral("Haftalık çözümde %1. dönem, öncekilerden kalan stokla çözülemedi.").arg(t);
            return;
        }
        total += glp_get_obj_val(m.lp.get());
        for (int r = 0; r < mat.names.size(); ++r)
            shape.opening[r] = colValue(m.lp.get(), m.hold[r][0]);
    }
    out.weekByWeekCost = total;
}

QString lineName(const QString& list, int line, const QString& name)
{
    return QStringLiteral("%1, %2. satır (%3)").arg(list).arg(line).arg(name.trimmed());
}

void findPeriodConflicts(PeriodPlanSolution& out, const PeriodPlanInput& in, const Materials& mat)
{
    // A product without a formula even with every raw material at hand.
    for (size_t p = 0; p < in.products.size(); ++p) {
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.first = shape.last = in.periods[p];
        shape.products.assign(in.products.size(), 0);
        shape.products[p] = 1;
        shape.lists = false;
        PeriodModel m = buildPeriodModel(in, mat, shape);
        if (!solvePeriodModel(m.lp.get()))
            out.conflictingProducts << QStringLiteral("%1 (%2. dönem)").arg(in.products[p].name).arg(in.periods[p]);
    }
    if (!out.conflictingProducts.isEmpty())
        return;
    // The first period the plan cannot reach: periods 1..t solved together.
    for (int t = 1; t <= out.periods && out.firstFailingPeriod == 0; ++t) {
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.last = t;
        PeriodModel m = buildPeriodModel(in, mat, shape);
        if (!solvePeriodModel(m.lp.get()))
            out.firstFailingPeriod = t;
    }
    // The lines whose removal makes the plan solvable.
    for (int s = 0; s < in.stock.size(); ++s) {
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.dropStock = s;
        PeriodModel m = buildPeriodModel(in, mat, shape);
        if (solvePeriodModel(m.lp.get()))
            out.conflictingLines << lineName(QStringLiteral("Stok"), in.stock.at(s).line > 0 ? in.stock.at(s).line : s + 1,
                                             in.stock.at(s).name);
    }
    for (int s = 0; s < in.store.size(); ++s) {
        if (!in.store.at(s).capacity)
            continue;
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.dropStore = s;
        PeriodModel m = buildPeriodModel(in, mat, shape);
        if (solvePeriodModel(m.lp.get()))
            out.conflictingLines << lineName(QStringLiteral("Depo"), in.store.at(s).line > 0 ? in.store.at(s).line : s + 1,
                                             in.store.at(s).name);
    }
}

// Matches a list's names with the raw materials: per line, its material or
// -1. Two lines reaching one material refuse the plan with both lines.
template <typename Line>
bool matchLines(const QList<Line>& lines, const FeedNameIndex& index, const QString& list, std::vector<int>* of,
                QStringList* unmatched, QString* error)
{
    QHash<int, int> lineOf;
    for (int i = 0; i < lines.size(); ++i) {
        const QList<int> hits = index.find(lines.at(i).name);
        const int at = lines.at(i).line > 0 ? lines.at(i).line : i + 1;
        if (hits.isEmpty()) {
            unmatched->append(QStringLiteral("%1: %2").arg(list, lines.at(i).name.trimmed()));
            of->push_back(-1);
            continue;
        }
        const int r = hits.first();
        if (const auto before = lineOf.constFind(r); before != lineOf.constEnd()) {
            *error = QStringLiteral("%1, %2. ve %3. satır aynı ham maddeye (%4) ulaşıyor.")
                         .arg(list)
                         .arg(*before)
                         .arg(at)
                         .arg(lines.at(i).name.trimmed());
            return false;
        }
        lineOf.insert(r, at);
        of->push_back(r);
    }
    return true;
}

}  // namespace

PeriodPlanSolution solvePeriods(PeriodPlanInput in, bool weekByWeekToo)
{
    const EngineScope engine("solvePeriods");
    PeriodPlanSolution out;
    out.products = in.products;
    out.amounts = in.amounts;
    out.periodOf = in.periods;
    if (const QString mixed = mixedUnits(in.products); !mixed.isEmpty()) {
        out.message = mixed;
        return out;
    }
    for (int t : in.periods)
        out.periods = std::max(out.periods, t);

    // The raw materials: every priced feed of every product, by its key.
    Materials mat;
    QHash<QString, int> byKey;
    for (const Product& pr : in.products) {
        std::vector<int> feeds;
        for (const QString& f : pr.feeds) {
            const QString key = nameKey(f);
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(key, static_cast<int>(mat.names.size()));
                mat.names << f.trimmed();
            }
            feeds.push_back(*it);
        }
        mat.ofFeed.push_back(feeds);
    }
    const int nm = static_cast<int>(mat.names.size());
    const FeedNameIndex index(mat.names);
    std::vector<int> stockOf, storeOf, priceOf;
    if (!matchLines(in.stock, index, QStringLiteral("Stok"), &stockOf, &out.unmatched, &out.message)
        || !matchLines(in.store, index, QStringLiteral("Depo"), &storeOf, &out.unmatched, &out.message))
        return out;
    mat.stockLine.assign(nm, -1);
    mat.storeLine.assign(nm, -1);
    for (int i = 0; i < in.stock.size(); ++i)
        if (stockOf[i] >= 0)
            mat.stockLine[stockOf[i]] = i;
    for (int i = 0; i < in.store.size(); ++i)
        if (storeOf[i] >= 0)
            mat.storeLine[storeOf[i]] = i;
    // Prices: the period's line, else the problems' one price.
    std::vector<std::vector<char>> given(nm, std::vector<char>(out.periods, 0));
    mat.price.assign(nm, std::vector<double>(out.periods, 0.0));
    for (const PeriodPrice& pr : in.prices) {
        // A price list may run past the plan's last period.
        if (pr.period > out.periods)
            continue;
        const QList<int> hits = index.find(pr.name);
        if (hits.isEmpty()) {
            const QString u = QStringLiteral("Dönem fiyatları: %1").arg(pr.name.trimmed());
            if (!out.unmatched.contains(u))
                out.unmatched << u;
            continue;
        }
        mat.price[hits.first()][pr.period - 1] = pr.price;
        given[hits.first()][pr.period - 1] = 1;
    }
    for (int r = 0; r < nm; ++r) {
        bool all = true;
        for (char g : given[r])
            all = all && g;
        if (all)
            continue;
        OptNum one;
        QStringList seen;
        bool differ = false;
        for (size_t p = 0; p < in.products.size(); ++p)
            for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                if (mat.ofFeed[p][j] == r) {
                    const double v = in.products[p].prices[j];
                    const QString shown = QStringLiteral("%1: %2").arg(
                        QFileInfo(in.products[p].path).fileName(), AllTrim(N(v, 14, 3)));
                    if (!seen.contains(shown))
                        seen << shown;
                    if (one && *one != v)
                        differ = true;
                    one = v;
                }
        if (differ) {
            out.message = QStringLiteral("%1 ham maddesinin fiyatı problemlerde farklı (%2); her dönem için "
                                         "dönem fiyatı verin.")
                              .arg(mat.names.at(r), seen.join(QStringLiteral("; ")));
            return out;
        }
        for (int t = 0; t < out.periods; ++t)
            if (!given[r][t])
                mat.price[r][t] = one.value_or(0.0);
    }

    const PeriodShape shape = fullPeriodShape(out, in, mat);
    PeriodModel m = buildPeriodModel(in, mat, shape);
    glp_prob* lp = m.lp.get();
    const bool optimum = solvePeriodModel(lp);
    if (weekByWeekToo)
        weekByWeek(out, in, mat);
    if (!optimum) {
        out.status = PeriodPlanSolution::Status::NoOptimum;
        if (weekByWeekToo)
            findPeriodConflicts(out, in, mat);
        QStringList why;
        why << QStringLiteral("Plan için optimum çözüm bulunamadı...");
        if (!out.conflictingProducts.isEmpty())
            why << QStringLiteral("Stok sınırı olmadan da çözümü olmayan ürünler: ")
                       + out.conflictingProducts.join(QStringLiteral(", "));
        else {
            if (out.firstFailingPeriod > 0)
                why << QStringLiteral("Plan %1. dönemde çözümsüz kalıyor (1-%1. dönemler birlikte çözülemiyor).")
                           .arg(out.firstFailingPeriod);
            if (!out.conflictingLines.isEmpty())
                why << QStringLiteral("Kaldırıldığında planın çözümü olan satırlar: ")
                           + out.conflictingLines.join(QStringLiteral(", "));
            else
                why << QStringLiteral("Stok ve depo satırları birlikte çelişiyor; tek bir satır kaldırılarak "
                                      "çözülemiyor.");
        }
        out.message = why.join(QLatin1Char('\n'));
        return out;
    }
    out.status = PeriodPlanSolution::Status::Solved;
    out.cost = glp_get_obj_val(lp);
    out.feedUse.resize(in.products.size());
    out.productCost.assign(in.products.size(), 0.0);
    for (size_t p = 0; p < in.products.size(); ++p)
        for (int j = 0; j < in.products[p].feeds.size(); ++j) {
            const double x = colValue(lp, m.firstColumn[p] + static_cast<int>(j));
            out.feedUse[p].push_back(x);
            out.productCost[p] += x * mat.price[mat.ofFeed[p][j]][in.periods[p] - 1];
        }
    out.periodCost.assign(out.periods, 0.0);
    for (int r = 0; r < nm; ++r) {
        MaterialPlan mp;
        mp.name = mat.names.at(r);
        mp.opening = shape.opening[r];
        if (mat.storeLine[r] >= 0) {
            mp.capacity = in.store.at(mat.storeLine[r]).capacity;
            mp.holding = in.store.at(mat.storeLine[r]).holding;
        }
        if (mat.stockLine[r] >= 0) {
            mp.available = in.stock.at(mat.stockLine[r]).available;
            mp.least = in.stock.at(mat.stockLine[r]).least;
        }
        for (int t = 1; t <= out.periods; ++t) {
            const int k = t - 1;
            MaterialPeriod mt;
            mt.price = mat.price[r][k];
            mt.bought = colValue(lp, m.buy[r][k]);
            mt.stockEnd = colValue(lp, m.hold[r][k]);
            for (size_t p = 0; p < in.products.size(); ++p)
                if (in.periods[p] == t)
                    for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                        if (mat.ofFeed[p][j] == r)
                            mt.used += out.feedUse[p][j];
            mt.value = glp_get_row_dual(lp, m.balance[r][k]);
            if (std::fabs(mt.value) < 1e-9)
                mt.value = 0.0;
            bindingRow(lp, m.capacityRow[r][k], &mt.capacityShadow, &mt.capacityLow, &mt.capacityHigh);
            bindingRow(lp, m.availableRow[r][k], &mt.availableShadow, &mt.availableLow, &mt.availableHigh);
            bindingRow(lp, m.leastRow[r][k], &mt.leastShadow, &mt.leastLow, &mt.leastHigh);
            out.periodCost[k] += mt.price * mt.bought + mp.holding * mt.stockEnd;
            mp.periods.push_back(mt);
        }
        out.materials.push_back(mp);
    }
    return out;
}

PeriodPlanSolution solvePeriodPlan(const Plan& plan, const QString& planFolder)
{
    const EngineScope engine("solvePeriodPlan");
    PeriodPlanSolution out;
    if (const QString bad = checkPlan(plan); !bad.isEmpty()) {
        out.message = bad;
        return out;
    }
    PeriodPlanInput in;
    QHash<QString, Product> read;
    for (const PlanLine& l : plan.lines) {
        const QString path = resolvePlanPath(planFolder, l.problemFile);
        auto it = read.constFind(path);
        if (it == read.constEnd()) {
            Product p;
            QString error;
            if (!loadProduct(path, &p, &error)) {
                out.message = error;
                return out;
            }
            it = read.insert(path, p);
        }
        in.products.push_back(*it);
        in.amounts.push_back(l.amount);
        in.periods.push_back(std::max(1, l.period));
    }
    in.stock = plan.stock;
    in.store = plan.store;
    in.prices = plan.periodPrices;
    return solvePeriods(std::move(in));
}

}  // namespace zeva::planning
