#include "planning/periodplan.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"
#include "platform/runtime.h"

#include <QFileInfo>
#include <QHash>

#include "lp/solve.h"

#include <algorithm>
#include <cmath>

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
    std::vector<std::vector<const PeriodPrice*>> priceLine;  // per material, per period: its line, or none
    std::vector<OptNum> problemPrice;            // per material: the problems' one price
};

// Which part of the plan a model holds.
struct PeriodShape {
    int first = 1, last = 1;                 // periods
    std::vector<double> opening;             // per material: at hand before `first`
    std::vector<char> products;              // per product: in the model
    bool lists = true;                       // the stock and store lines' bounds hold
    int dropStock = -1, dropStore = -1;      // a line left out
    int dropTargets = -1;                    // a store line's closing and safety stock left out
    int closingPeriod = 0;                   // the plan's last period: its closing stocks
};

struct PeriodModel {
    lp::Model lp;
    std::vector<int> firstColumn;            // per product, -1 when left out
    // per material, per period in the model (t - first): columns and rows, -1 none
    std::vector<std::vector<int>> buy, hold, balance, availableRow, leastRow, capacityRow, safetyRow;
    std::vector<int> closingRow;             // per material, -1 none
    std::vector<int> planRow;                // per plan row, -1 when not in the model
};

int periodIndex(const PeriodShape& shape, int t)
{
    return t - shape.first;
}

PeriodModel buildPeriodModel(const PeriodPlanInput& in, const Materials& mat, const PeriodShape& shape)
{
    PeriodModel m;
    lp::Model& lp = m.lp;
    const int nm = static_cast<int>(mat.names.size());
    const int np = shape.last - shape.first + 1;
    const auto grid = [&] { return std::vector<std::vector<int>>(nm, std::vector<int>(np, -1)); };
    m.buy = grid();
    m.hold = grid();
    m.balance = grid();
    m.availableRow = grid();
    m.leastRow = grid();
    m.capacityRow = grid();
    m.safetyRow = grid();
    m.closingRow.assign(nm, -1);
    m.firstColumn.assign(in.products.size(), -1);

    // Product columns and their limit rows.
    for (size_t p = 0; p < in.products.size(); ++p) {
        if (!shape.products[p] || in.periods[p] < shape.first || in.periods[p] > shape.last)
            continue;
        const Product& pr = in.products[p];
        const int n = static_cast<int>(pr.feeds.size());
        const int c0 = lp.columnCount();
        m.firstColumn[p] = c0;
        for (int j = 0; j < n; ++j)
            lp.addColumn(in.minimise && p < in.minimise->coef.size() && static_cast<size_t>(j) < in.minimise->coef[p].size()
                             ? in.minimise->coef[p][static_cast<size_t>(j)]
                             : 0.0);
        for (const ProductRow& r : pr.rows) {
            const double rhs = r.rhs * in.amounts[p];
            std::vector<lp::Entry> entries;
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0)
                    entries.push_back({c0 + static_cast<int>(j), r.coef[j]});
            if (r.sense == ProductRow::Fixed)
                lp.addRow(std::move(entries), rhs, rhs);
            else if (r.sense == ProductRow::Lower)
                lp.addRow(std::move(entries), rhs, lp::kInfinity);
            else
                lp.addRow(std::move(entries), -lp::kInfinity, rhs);
        }
    }
    // The use of each material in each period: the feeds of the period's
    // products, by product and then by feed.
    std::vector<std::vector<std::vector<int>>> useOf(nm, std::vector<std::vector<int>>(np));
    for (size_t p = 0; p < in.products.size(); ++p)
        if (m.firstColumn[p] >= 0)
            for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                useOf[static_cast<size_t>(mat.ofFeed[p][j])][static_cast<size_t>(periodIndex(shape, in.periods[p]))]
                    .push_back(m.firstColumn[p] + static_cast<int>(j));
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
        const bool targets = store && shape.lists && st != shape.dropTargets;
        for (int t = shape.first; t <= shape.last; ++t) {
            const int k = periodIndex(shape, t);
            m.buy[r][k] = lp.addColumn(in.minimise ? 0.0 : mat.price[r][t - 1]);
            m.hold[r][k] = lp.addColumn(in.minimise || !store ? 0.0 : store->holding);
        }
        for (int t = shape.first; t <= shape.last; ++t) {
            const int k = periodIndex(shape, t);
            const std::vector<int>& use = useOf[static_cast<size_t>(r)][static_cast<size_t>(k)];
            // Balance: s[t-1] + b[t] - use - s[t] = 0; the opening stock on the right.
            std::vector<lp::Entry> entries{{m.buy[r][k], 1.0}, {m.hold[r][k], -1.0}};
            if (k > 0)
                entries.push_back({m.hold[r][k - 1], 1.0});
            for (int c : use)
                entries.push_back({c, -1.0});
            const double rhs = k == 0 ? -shape.opening[r] : 0.0;
            m.balance[r][k] = lp.addRow(std::move(entries), rhs, rhs);
            if (stock && stock->available)
                m.availableRow[r][k] = lp.addRow({{m.buy[r][k], 1.0}}, -lp::kInfinity, *stock->available);
            if (stock && stock->least && !use.empty()) {
                std::vector<lp::Entry> least;
                for (int c : use)
                    least.push_back({c, 1.0});
                m.leastRow[r][k] = lp.addRow(std::move(least), *stock->least, lp::kInfinity);
            }
            if (!store) {
                lp::Column& held = lp.columns[static_cast<size_t>(m.hold[r][k])];
                held.lower = held.upper = 0.0;
            } else if (capacity) {
                m.capacityRow[r][k] = lp.addRow({{m.hold[r][k], 1.0}}, -lp::kInfinity, capacityValue);
            }
            if (targets && store->safety)
                m.safetyRow[r][k] = lp.addRow({{m.hold[r][k], 1.0}}, *store->safety, lp::kInfinity);
            if (targets && store->closing && t == shape.closingPeriod)
                m.closingRow[r] = lp.addRow({{m.hold[r][k], 1.0}}, *store->closing,
                                            store->closingExact ? *store->closing : lp::kInfinity);
        }
    }
    // A plan row holds when every product it reaches is in the model.
    m.planRow.assign(in.rows.size(), -1);
    for (size_t k = 0; k < in.rows.size(); ++k) {
        const std::vector<size_t> reached = in.rows[k].reaches();
        bool all = !reached.empty();
        for (size_t p : reached)
            all = all && p < m.firstColumn.size() && m.firstColumn[p] >= 0;
        if (!all)
            continue;
        std::vector<lp::Entry> entries;
        for (size_t p : reached)
            for (size_t j = 0; j < in.rows[k].coef[p].size(); ++j)
                if (in.rows[k].coef[p][j] != 0.0)
                    entries.push_back({m.firstColumn[p] + static_cast<int>(j), in.rows[k].coef[p][j]});
        m.planRow[k] = lp.addRow(std::move(entries), -lp::kInfinity, in.rows[k].upper);
    }
    return m;
}

// The programme's optimum: CLP from Debian (presolve, then the primal
// simplex or, on large programmes, the interior point with crossover:
// lp::clpMethodFor), its optimal basis handed to GLPK for the figures, the
// shadow prices and, with `ranges`, their ranges (lp/solve.h). An empty
// programme (a shape with nothing in it) is its own optimum.
lp::Result solvePeriodModel(const PeriodModel& m, bool ranges = false)
{
    if (m.lp.columnCount() == 0) {
        lp::Result empty;
        empty.status = lp::Status::Optimal;
        empty.hasAnswer = true;
        empty.activity.assign(m.lp.rows.size(), 0.0);
        empty.rowDual.assign(m.lp.rows.size(), 0.0);
        empty.rowBasis.assign(m.lp.rows.size(), lp::BasisStatus::Basic);
        empty.rowRange.assign(m.lp.rows.size(), lp::Range{});
        return empty;
    }
    lp::Options o;
    o.solver = lp::Solver::Clp;
    if (ranges) {
        for (const auto* rows : {&m.capacityRow, &m.availableRow, &m.leastRow, &m.safetyRow})
            for (const std::vector<int>& periods : *rows)
                for (int r : periods)
                    if (r >= 0)
                        o.rangeRows.push_back(r);
        for (int r : m.closingRow)
            if (r >= 0)
                o.rangeRows.push_back(r);
    }
    return lp::solve(m.lp, o);
}

double periodValue(double v)
{
    return std::fabs(v) < 1e-12 ? 0.0 : v;
}

double colValue(const lp::Result& lp, int c)
{
    return c >= 0 ? periodValue(lp.x[static_cast<size_t>(c)]) : 0.0;
}

// A bound row's shadow price and range when it binds.
void bindingRow(const lp::Result& lp, int row, OptNum* shadow, OptNum* low, OptNum* high)
{
    if (row < 0 || lp.rowBasis[static_cast<size_t>(row)] == lp::BasisStatus::Basic)
        return;
    const size_t i = static_cast<size_t>(row);
    double sh = -lp.rowDual[i];
    if (std::fabs(sh) < 1e-9)
        sh = 0.0;
    *shadow = sh;
    if (std::isfinite(lp.rowRange[i].low))
        *low = std::max(0.0, lp.rowRange[i].low);
    if (std::isfinite(lp.rowRange[i].high))
        *high = lp.rowRange[i].high;
}

PeriodShape fullPeriodShape(const PeriodPlanSolution& out, const PeriodPlanInput& in, const Materials& mat)
{
    PeriodShape shape;
    shape.first = 1;
    shape.last = out.periods;
    shape.closingPeriod = out.periods;
    shape.products.assign(in.products.size(), 1);
    shape.opening.assign(mat.names.size(), 0.0);
    for (int r = 0; r < mat.names.size(); ++r)
        if (mat.storeLine[r] >= 0)
            shape.opening[r] = in.store.at(mat.storeLine[r]).opening;
    return shape;
}

void weekByWeek(PeriodPlanSolution& out, const PeriodPlanInput& in, const Materials& mat)
{
    for (const PlanRow& row : in.rows)
        if (row.reaches().size() > 1) {
            out.weekByWeekNote =
                QStringLiteral("Haftalık çözüm ürünlerin ortak sınırını (%1) tutamaz; karşılaştırılmadı.")
                    .arg(row.name);
            return;
        }
    PeriodShape shape = fullPeriodShape(out, in, mat);
    double total = 0.0;
    for (int t = 1; t <= out.periods; ++t) {
        shape.first = shape.last = t;
        const PeriodModel m = buildPeriodModel(in, mat, shape);
        const lp::Result lp = solvePeriodModel(m);
        if (lp.status == lp::Status::Failed) {
            out.weekByWeekNote = QStringLiteral("Haftalık çözümde %1. dönem çözülemedi: %2").arg(t).arg(lp.message);
            return;
        }
        if (!lp.optimal()) {
            out.weekByWeekNote =
                QStringLiteral("Haftalık çözümde %1. dönem, öncekilerden kalan stokla çözülemedi.").arg(t);
            return;
        }
        total += lp.objective;
        for (int r = 0; r < mat.names.size(); ++r)
            shape.opening[r] = colValue(lp, m.hold[r][0]);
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
        // A solve that failed names nothing: it is not known to conflict.
        if (solvePeriodModel(buildPeriodModel(in, mat, shape)).status == lp::Status::Infeasible)
            out.conflictingProducts << QStringLiteral("%1 (%2. dönem)").arg(in.products[p].name).arg(in.periods[p]);
    }
    if (!out.conflictingProducts.isEmpty())
        return;
    // The first period the plan cannot reach: periods 1..t solved together.
    for (int t = 1; t <= out.periods && out.firstFailingPeriod == 0; ++t) {
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.last = t;
        if (solvePeriodModel(buildPeriodModel(in, mat, shape)).status == lp::Status::Infeasible)
            out.firstFailingPeriod = t;
    }
    // The lines whose removal makes the plan solvable.
    for (int s = 0; s < in.stock.size(); ++s) {
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.dropStock = s;
        if (solvePeriodModel(buildPeriodModel(in, mat, shape)).optimal())
            out.conflictingLines << lineName(QStringLiteral("Stok"), in.stock.at(s).line > 0 ? in.stock.at(s).line : s + 1,
                                             in.stock.at(s).name);
    }
    for (int s = 0; s < in.store.size(); ++s) {
        if (!in.store.at(s).capacity)
            continue;
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.dropStore = s;
        if (solvePeriodModel(buildPeriodModel(in, mat, shape)).optimal())
            // What was left out is the capacity, not the line (without the
            // line the raw material could not be held at all): said so.
            out.conflictingLines << lineName(QStringLiteral("Depo"), in.store.at(s).line > 0 ? in.store.at(s).line : s + 1,
                                             in.store.at(s).name)
                                        + QStringLiteral(" kapasitesi");
    }
    for (int s = 0; s < in.store.size(); ++s) {
        if (!in.store.at(s).hasTargets())
            continue;
        PeriodShape shape = fullPeriodShape(out, in, mat);
        shape.dropTargets = s;
        if (solvePeriodModel(buildPeriodModel(in, mat, shape)).optimal())
            out.conflictingLines << lineName(QStringLiteral("Depo"), in.store.at(s).line > 0 ? in.store.at(s).line : s + 1,
                                             in.store.at(s).name)
                                        + QStringLiteral(" kapanış ve emniyet stoğu");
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

// The solved plan against every product's limits, every raw material's
// balance from week to week, its store, stock line and price, and the cost.
QString periodAnswerFault(const PeriodPlanSolution& s, const PeriodPlanInput& in, const Materials& mat)
{
    const auto off = [](double v) { return 1e-6 * std::max(1.0, std::fabs(v)); };
    for (size_t p = 0; p < in.products.size(); ++p)
        if (const QString fault = productAnswerFault(in.products[p], in.amounts[p], s.feedUse[p]); !fault.isEmpty())
            return QStringLiteral("%1. dönem, %2").arg(in.periods[p]).arg(fault);
    long double cost = 0.0L;
    for (size_t r = 0; r < s.materials.size(); ++r) {
        const MaterialPlan& mp = s.materials[r];
        double before = mp.opening;
        for (int t = 1; t <= s.periods; ++t) {
            const MaterialPeriod& mt = mp.periods[static_cast<size_t>(t - 1)];
            const QString at = QStringLiteral("%1, %2. dönem: ").arg(mp.name).arg(t);
            double used = 0.0;
            bool usedInPeriod = false;
            for (size_t p = 0; p < in.products.size(); ++p)
                if (in.periods[p] == t)
                    for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                        if (mat.ofFeed[p][j] == static_cast<int>(r)) {
                            used += s.feedUse[p][j];
                            usedInPeriod = true;
                        }
            const double balance = before + mt.bought - used - mt.stockEnd;
            if (std::fabs(balance) > off(std::max({before, mt.bought, used})))
                return at + QStringLiteral("eldeki %1 + alınan %2 - kullanılan %3 - kalan %4 sıfır değil.")
                                .arg(before)
                                .arg(mt.bought)
                                .arg(used)
                                .arg(mt.stockEnd);
            if (mt.bought < -off(0.0) || mt.stockEnd < -off(0.0))
                return at + QStringLiteral("alınan %1, kalan %2.").arg(mt.bought).arg(mt.stockEnd);
            if (mat.storeLine[r] < 0 && mt.stockEnd > off(0.0))
                return at + QStringLiteral("depoda yeri yok, kalan %1.").arg(mt.stockEnd);
            if (mp.capacity && mt.stockEnd > *mp.capacity + off(*mp.capacity))
                return at + QStringLiteral("kalan %1, depo %2.").arg(mt.stockEnd).arg(*mp.capacity);
            if (mp.available && mt.bought > *mp.available + off(*mp.available))
                return at + QStringLiteral("alınan %1, mevcut %2.").arg(mt.bought).arg(*mp.available);
            if (mp.least && usedInPeriod && used < *mp.least - off(*mp.least))
                return at + QStringLiteral("kullanılan %1, en az %2.").arg(used).arg(*mp.least);
            if (mp.safety && mt.stockEnd < *mp.safety - off(*mp.safety))
                return at + QStringLiteral("kalan %1, emniyet stoğu %2.").arg(mt.stockEnd).arg(*mp.safety);
            if (mp.closing && t == s.periods
                && (mt.stockEnd < *mp.closing - off(*mp.closing)
                    || (mp.closingExact && mt.stockEnd > *mp.closing + off(*mp.closing))))
                return at + QStringLiteral("kalan %1, kapanış stoğu %2.").arg(mt.stockEnd).arg(*mp.closing);
            cost += static_cast<long double>(mt.price) * mt.bought + static_cast<long double>(mp.holding) * mt.stockEnd;
            before = mt.stockEnd;
        }
    }
    for (const PlanRow& row : in.rows) {
        const double sum = planRowSum(row, s.feedUse);
        if (sum > row.upper + 1e-6 * std::max(1.0, std::fabs(row.upper)))
            return QStringLiteral("%1: %2, en çok %3.").arg(row.name).arg(sum).arg(row.upper);
    }
    if (in.minimise)
        cost = static_cast<long double>(planRowSum(*in.minimise, s.feedUse));
    if (std::fabs(static_cast<double>(cost) - s.cost) > 1e-6 * std::max(1.0, std::fabs(s.cost)))
        return QStringLiteral("plan maliyeti %1, alımlar ve tutma maliyetiyle %2.")
            .arg(s.cost, 0, 'f', 4)
            .arg(static_cast<double>(cost), 0, 'f', 4);
    return {};
}

// The plan of `in`; its products, amounts and periods are the caller's to
// hand over.
PeriodPlanSolution planPeriods(const PeriodPlanInput& in, bool weekByWeekToo)
{
    PeriodPlanSolution out;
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
    mat.priceLine.assign(nm, std::vector<const PeriodPrice*>(out.periods, nullptr));
    mat.problemPrice.assign(nm, OptNum());
    out.periodPrices = !in.prices.isEmpty();
    std::vector<int> listedAs(nm, -1);  // per material: its first period-price line, -1 none
    for (int i = 0; i < in.prices.size(); ++i) {
        const PeriodPrice& pr = in.prices.at(i);
        const QList<int> hits = index.find(pr.name);
        if (!hits.isEmpty() && listedAs[hits.first()] < 0)
            listedAs[hits.first()] = i;
        // A price list may run past the plan's last period.
        if (pr.period > out.periods)
            continue;
        if (hits.isEmpty()) {
            const QString u = QStringLiteral("Dönem fiyatları: %1").arg(pr.name.trimmed());
            if (!out.unmatched.contains(u))
                out.unmatched << u;
            continue;
        }
        mat.price[hits.first()][pr.period - 1] = pr.price;
        mat.priceLine[hits.first()][pr.period - 1] = &pr;
        given[hits.first()][pr.period - 1] = 1;
    }
    // A raw material the period prices list is priced in every period of the
    // plan: a period left out is refused, not priced at the problems' price.
    for (int r = 0; r < nm; ++r) {
        if (listedAs[r] < 0)
            continue;
        QStringList missing;
        for (int t = 0; t < out.periods; ++t)
            if (!given[r][t])
                missing << QStringLiteral("%1.").arg(t + 1);
        if (missing.isEmpty())
            continue;
        const PeriodPrice& first = in.prices.at(listedAs[r]);
        const QString which = missing.size() == 1
                                  ? missing.first() + QStringLiteral(" dönem fiyatı")
                                  : QStringList(missing.mid(0, missing.size() - 1)).join(QStringLiteral(", "))
                                        + QStringLiteral(" ve ") + missing.last() + QStringLiteral(" dönem fiyatları");
        out.message = QStringLiteral("Dönem fiyatları, %1. satır: %2 ham maddesinin %3 verilmedi; bir ham maddenin "
                                     "fiyatı ya planın her dönemi için verilir ya da hiç verilmez (problemlerdeki "
                                     "fiyatı kullanılır).")
                          .arg(first.line > 0 ? first.line : listedAs[r] + 1)
                          .arg(first.name.trimmed(), which);
        return out;
    }
    for (int r = 0; r < nm; ++r) {
        bool all = true;
        for (char g : given[r])
            all = all && g;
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
        if (differ && all)
            continue;
        if (!differ)
            mat.problemPrice[r] = one;
        if (all)
            continue;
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
    const PeriodModel m = buildPeriodModel(in, mat, shape);
    if (in.keepProgramme)
        out.programme = std::make_shared<const lp::Model>(m.lp);
    const lp::Result lp = solvePeriodModel(m, true);
    if (lp.status == lp::Status::Failed) {
        // Not "no optimum": the solver could not tell.
        out.status = PeriodPlanSolution::Status::Refused;
        out.message = QStringLiteral("Plan çözülemedi: %1").arg(lp.message);
        return out;
    }
    if (weekByWeekToo)
        weekByWeek(out, in, mat);
    if (!lp.optimal()) {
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
    out.cost = lp.objective;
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
        mp.problemPrice = mat.problemPrice[r];
        mp.opening = shape.opening[r];
        if (mat.storeLine[r] >= 0) {
            const StoreLine& store = in.store.at(mat.storeLine[r]);
            mp.capacity = store.capacity;
            mp.holding = store.holding;
            mp.closing = store.closing;
            mp.closingExact = store.closingExact;
            mp.safety = store.safety;
            bindingRow(lp, m.closingRow[r], &mp.closingShadow, &mp.closingLow, &mp.closingHigh);
        }
        if (mat.stockLine[r] >= 0) {
            mp.available = in.stock.at(mat.stockLine[r]).available;
            mp.least = in.stock.at(mat.stockLine[r]).least;
        }
        for (int t = 1; t <= out.periods; ++t) {
            const int k = t - 1;
            MaterialPeriod mt;
            mt.price = mat.price[r][k];
            if (const PeriodPrice* given = mat.priceLine[r][k]) {
                mt.priceFrom = given->source.isEmpty() ? PriceFrom::Tab : PriceFrom::File;
                mt.priceFile = given->source;
            }
            mt.bought = colValue(lp, m.buy[r][k]);
            mt.stockEnd = colValue(lp, m.hold[r][k]);
            for (size_t p = 0; p < in.products.size(); ++p)
                if (in.periods[p] == t)
                    for (size_t j = 0; j < mat.ofFeed[p].size(); ++j)
                        if (mat.ofFeed[p][j] == r)
                            mt.used += out.feedUse[p][j];
            mt.value = lp.rowDual[static_cast<size_t>(m.balance[r][k])];
            if (std::fabs(mt.value) < 1e-9)
                mt.value = 0.0;
            bindingRow(lp, m.capacityRow[r][k], &mt.capacityShadow, &mt.capacityLow, &mt.capacityHigh);
            bindingRow(lp, m.availableRow[r][k], &mt.availableShadow, &mt.availableLow, &mt.availableHigh);
            bindingRow(lp, m.leastRow[r][k], &mt.leastShadow, &mt.leastLow, &mt.leastHigh);
            bindingRow(lp, m.safetyRow[r][k], &mt.safetyShadow, &mt.safetyLow, &mt.safetyHigh);
            out.periodCost[k] += mt.price * mt.bought + mp.holding * mt.stockEnd;
            mp.periods.push_back(mt);
        }
        out.materials.push_back(mp);
    }
    for (size_t k = 0; k < in.rows.size(); ++k) {
        PlanRowResult r;
        r.name = in.rows[k].name;
        r.upper = in.rows[k].upper;
        r.activity = planRowSum(in.rows[k], out.feedUse);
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
    if (const QString fault = periodAnswerFault(out, in, mat); !fault.isEmpty()) {
        out.status = PeriodPlanSolution::Status::Refused;
        out.message = QStringLiteral("Planın çözümü sınırlıkları karşılamıyor, gösterilmiyor: %1").arg(fault);
    }
    return out;
}

}  // namespace

PeriodPlanSolution solvePeriods(PeriodPlanInput in, bool weekByWeekToo)
{
    const EngineScope engine("solvePeriods");
    PeriodPlanSolution out = planPeriods(in, weekByWeekToo);
    out.products = std::move(in.products);
    out.amounts = std::move(in.amounts);
    out.periodOf = std::move(in.periods);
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
