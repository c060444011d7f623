#include "planning/exactbatch.h"

#include "core/activeproblem.h"
#include "planning/glpksimplex.h"

#include <glpk.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace zeva::planning {

namespace {

// A fixed nutrient or ratio is met as the batch sheet shows it: to 4 decimals.
constexpr double kShownTolerance = 0.00005;

// One limit on the weights: lo <= coef . w <= hi (an absent side: none).
struct ExactBatchLimit {
    QString name;  // "HP Alt"
    std::vector<double> coef;
    OptNum lo, hi;
};

// The limits of a product on the weights of its batch (W their sum).
std::vector<ExactBatchLimit> batchLimits(const Product& pr, const std::vector<double>& halfStep)
{
    const size_t n = static_cast<size_t>(pr.feeds.size());
    std::vector<ExactBatchLimit> out;
    auto add = [&](const QString& name, const char* kind, std::vector<double> coef, OptNum lo, OptNum hi) {
        out.push_back({name + QLatin1Char(' ') + QString::fromUtf8(kind), std::move(coef), lo, hi});
    };
    // content - limit, per feed.
    auto shifted = [&](const std::vector<double>& cells, double limit) {
        std::vector<double> c(n);
        for (size_t j = 0; j < n; ++j)
            c[j] = cells[j] - limit;
        return c;
    };
    for (const ProductNutrient& nu : pr.nutrients) {
        if (nu.fix) {
            add(nu.name, "Sabit", shifted(nu.cells, *nu.fix - kShownTolerance), 0.0, std::nullopt);
            add(nu.name, "Sabit", shifted(nu.cells, *nu.fix + kShownTolerance), std::nullopt, 0.0);
        }
        if (nu.low)
            add(nu.name, "Alt", shifted(nu.cells, *nu.low), 0.0, std::nullopt);
        if (nu.upp)
            add(nu.name, "Üst", shifted(nu.cells, *nu.upp), std::nullopt, 0.0);
    }
    for (const ProductRatio& ra : pr.ratios) {
        const std::vector<double>& a = pr.nutrients[static_cast<size_t>(ra.dividend)].cells;
        const std::vector<double>& b = pr.nutrients[static_cast<size_t>(ra.divisor)].cells;
        auto ratioRow = [&](double r) {
            std::vector<double> c(n);
            for (size_t j = 0; j < n; ++j)
                c[j] = a[j] - r * b[j];
            return c;
        };
        if (ra.fix) {
            add(ra.name, "Sabit", ratioRow(*ra.fix - kShownTolerance), 0.0, std::nullopt);
            add(ra.name, "Sabit", ratioRow(*ra.fix + kShownTolerance), std::nullopt, 0.0);
        }
        if (ra.low)
            add(ra.name, "Alt", ratioRow(*ra.low), 0.0, std::nullopt);
        if (ra.upp)
            add(ra.name, "Üst", ratioRow(*ra.upp), std::nullopt, 0.0);
    }
    for (size_t j = 0; j < n; ++j) {
        auto shareRow = [&](double share) {
            std::vector<double> c(n, -share);
            c[j] += 1.0;
            return c;
        };
        const QString& name = pr.feeds.at(static_cast<int>(j));
        if (pr.feedFix[j])
            add(name, "Sabit", shareRow(*pr.feedFix[j]), -halfStep[j], halfStep[j]);
        if (pr.feedLow[j])
            add(name, "Alt", shareRow(*pr.feedLow[j]), 0.0, std::nullopt);
        if (pr.feedUpp[j])
            add(name, "Üst", shareRow(*pr.feedUpp[j]), std::nullopt, 0.0);
    }
    return out;
}

// The plan's share of the stock, on a feed's weight.
void addStockLimits(std::vector<ExactBatchLimit>& limits, const Product& pr, const BatchModel& m)
{
    const size_t n = static_cast<size_t>(pr.feeds.size());
    for (size_t j = 0; j < n; ++j) {
        const bool most = j < m.stockMost.size() && m.stockMost[j];
        const bool least = j < m.stockLeast.size() && m.stockLeast[j];
        if (!most && !least)
            continue;
        std::vector<double> c(n, 0.0);
        c[j] = 1.0;
        // The plan's amount, a hair wider for its own rounding.
        const double a = m.planAmount[j];
        const double hair = 1e-9 * std::max(1.0, m.batchSize);
        limits.push_back({pr.feeds.at(static_cast<int>(j)) + QStringLiteral(" Stok"), c,
                          least ? OptNum(std::max(0.0, a - hair)) : std::nullopt,
                          most ? OptNum(a + hair) : std::nullopt});
    }
}

void setRowBounds(glp_prob* lp, int row, const OptNum& lo, const OptNum& hi)
{
    if (lo && hi)
        glp_set_row_bnds(lp, row, *lo == *hi ? GLP_FX : GLP_DB, *lo, *hi);
    else if (lo)
        glp_set_row_bnds(lp, row, GLP_LO, *lo, 0.0);
    else if (hi)
        glp_set_row_bnds(lp, row, GLP_UP, 0.0, *hi);
    else
        glp_set_row_bnds(lp, row, GLP_FR, 0.0, 0.0);
}

struct ExactBatchWatch {
    double gap = 0.0;
    int nodes = 0;
};

void exactBatchCallback(glp_tree* tree, void* info)
{
    auto* w = static_cast<ExactBatchWatch*>(info);
    const int reason = glp_ios_reason(tree);
    if (reason != GLP_ISELECT && reason != GLP_IBINGO && reason != GLP_IPREPRO)
        return;
    int active = 0, current = 0, total = 0;
    glp_ios_tree_size(tree, &active, &current, &total);
    w->nodes = std::max(w->nodes, total);
    w->gap = glp_ios_mip_gap(tree);
}

// The model: per feed its weight column (a count of steps on a scale, else
// the weight), a presence column where a least weighing or the bins ask for
// one; the limits, the batch's sum and the least weighings as rows. With
// `elastic` every limit may give way (a column per side), the give-way's
// size in proportion to the limit's the only cost.
struct ExactBatchModel {
    GlpkLp lp;
    std::vector<double> factor;          // weight per unit of the feed's column
    std::vector<int> weightColumn;       // 1-based
    std::vector<std::pair<int, int>> elasticColumns;  // per limit: (lo side, hi side), 0: none
    std::pair<int, int> sumElastic{0, 0};             // the batch size's
};

ExactBatchModel buildExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& o,
                                const std::vector<WeighPlace>& place,
                                const std::vector<ExactBatchLimit>& limits, bool elastic)
{
    ExactBatchModel out;
    out.lp.reset(glp_create_prob());
    glp_prob* lp = out.lp.get();
    glp_set_obj_dir(lp, GLP_MIN);
    const size_t n = place.size();
    double coarsest = 0.0;
    for (size_t j = 0; j < n; ++j) {
        const double f = place[j] == WeighPlace::Macro   ? m.step[j]
                         : place[j] == WeighPlace::Micro ? *o.microStep
                                                         : 1.0;
        out.factor.push_back(f);
        if (place[j] != WeighPlace::Hand)
            coarsest = std::max(coarsest, f);
    }
    const double half = coarsest > 0 ? coarsest / 2 : 1e-9 * m.batchSize;
    const double top = m.batchSize + half;
    for (size_t j = 0; j < n; ++j) {
        const int c = glp_add_cols(lp, 1);
        out.weightColumn.push_back(c);
        if (place[j] == WeighPlace::Hand) {
            glp_set_col_kind(lp, c, GLP_CV);
            glp_set_col_bnds(lp, c, GLP_DB, 0.0, top);
        } else {
            glp_set_col_kind(lp, c, GLP_IV);
            glp_set_col_bnds(lp, c, GLP_DB, 0.0, std::floor(top / out.factor[j] + 1e-9));
        }
        if (!elastic)
            glp_set_obj_coef(lp, c, pr.prices[j] * out.factor[j]);
    }
    std::vector<int> ind(n + 2);
    std::vector<double> val(n + 2);
    // The weights add up to the batch size, within half the coarsest step
    // (what the scale with the coarsest step can hit); elastic, it may give
    // way too.
    {
        const int r = glp_add_rows(lp, 1);
        int k = static_cast<int>(n);
        for (size_t j = 0; j < n; ++j) {
            ind[j + 1] = out.weightColumn[j];
            val[j + 1] = out.factor[j];
        }
        if (elastic) {
            ind.resize(n + 3);
            val.resize(n + 3);
            for (int side = 0; side < 2; ++side) {
                const int c = glp_add_cols(lp, 1);
                glp_set_col_bnds(lp, c, GLP_LO, 0.0, 0.0);
                glp_set_obj_coef(lp, c, 1.0 / m.batchSize);
                ++k;
                ind[static_cast<size_t>(k)] = c;
                val[static_cast<size_t>(k)] = side == 0 ? 1.0 : -1.0;
                (side == 0 ? out.sumElastic.first : out.sumElastic.second) = c;
            }
        }
        glp_set_mat_row(lp, r, k, ind.data(), val.data());
        glp_set_row_bnds(lp, r, GLP_DB, m.batchSize - half, top);
    }
    // Absent or at least the least weighing; the bins.
    std::vector<int> bins;
    for (size_t j = 0; j < n; ++j) {
        if (place[j] != WeighPlace::Macro)
            continue;
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const bool needsPresence = least > m.step[j] || o.maxBins;
        if (!needsPresence)
            continue;
        const int y = glp_add_cols(lp, 1);
        glp_set_col_kind(lp, y, GLP_BV);
        bins.push_back(y);
        const double upper = std::floor(top / m.step[j] + 1e-9);
        const double lowest = std::max(1.0, std::ceil(least / m.step[j] - 1e-9));
        const int w = out.weightColumn[j];
        int r = glp_add_rows(lp, 1);
        ind[1] = w, val[1] = 1.0, ind[2] = y, val[2] = -lowest;
        glp_set_mat_row(lp, r, 2, ind.data(), val.data());
        glp_set_row_bnds(lp, r, GLP_LO, 0.0, 0.0);
        r = glp_add_rows(lp, 1);
        ind[1] = w, val[1] = 1.0, ind[2] = y, val[2] = -upper;
        glp_set_mat_row(lp, r, 2, ind.data(), val.data());
        glp_set_row_bnds(lp, r, GLP_UP, 0.0, 0.0);
    }
    if (o.maxBins && !bins.empty()) {
        const int r = glp_add_rows(lp, 1);
        std::vector<int> bi(bins.size() + 1);
        std::vector<double> bv(bins.size() + 1, 1.0);
        std::copy(bins.begin(), bins.end(), bi.begin() + 1);
        glp_set_mat_row(lp, r, static_cast<int>(bins.size()), bi.data(), bv.data());
        glp_set_row_bnds(lp, r, GLP_UP, 0.0, std::max(0.0, std::floor(*o.maxBins)));
    }
    // The limits.
    for (const ExactBatchLimit& l : limits) {
        const int r = glp_add_rows(lp, 1);
        int k = 0;
        double largest = 0.0;
        for (size_t j = 0; j < n; ++j) {
            if (l.coef[j] == 0.0)
                continue;
            ++k;
            ind[k] = out.weightColumn[j];
            val[k] = l.coef[j] * out.factor[j];
            largest = std::max(largest, std::fabs(l.coef[j]));
        }
        std::pair<int, int> e{0, 0};
        if (elastic) {
            // A give-way of 1 costs 1 / (the batch size x the row's size).
            const double cost = 1.0 / (m.batchSize * std::max(largest, 1e-9));
            ind.resize(static_cast<size_t>(k) + 3);
            val.resize(static_cast<size_t>(k) + 3);
            for (int side = 0; side < 2; ++side) {
                if (!(side == 0 ? l.lo : l.hi))
                    continue;
                const int c = glp_add_cols(lp, 1);
                glp_set_col_bnds(lp, c, GLP_LO, 0.0, 0.0);
                glp_set_obj_coef(lp, c, cost);
                ++k;
                ind[k] = c;
                val[k] = side == 0 ? 1.0 : -1.0;
                (side == 0 ? e.first : e.second) = c;
            }
        }
        glp_set_mat_row(lp, r, k, ind.data(), val.data());
        setRowBounds(lp, r, l.lo, l.hi);
        out.elasticColumns.push_back(e);
    }
    return out;
}

// Solves a model: the status of glp_intopt's answer.
ExactBatch::Status solveModel(glp_prob* lp, double timeLimit, ExactBatchWatch* watch)
{
    glp_term_out(GLP_OFF);
    glp_iocp parm;
    glp_init_iocp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_ON;
    parm.gmi_cuts = GLP_ON;
    parm.mir_cuts = GLP_ON;
    parm.cov_cuts = GLP_ON;
    parm.clq_cuts = GLP_ON;
    // Pseudo-cost branching: on the bench's product of 85 feeds 181 nodes
    // against 6787 with Driebeck-Tomlin's (0.11 s against 2 s).
    parm.br_tech = GLP_BR_PCH;
    parm.bt_tech = GLP_BT_BLB;
    parm.mip_gap = 1e-9;
    parm.tm_lim = static_cast<int>(std::min(timeLimit, 3600.0) * 1000.0);
    parm.cb_func = exactBatchCallback;
    parm.cb_info = watch;
    const int rc = glp_intopt(lp, &parm);
    const int st = glp_mip_status(lp);
    if (rc == GLP_ENOPFS || st == GLP_NOFEAS)
        return ExactBatch::Status::NoBatch;
    if ((st == GLP_OPT && rc == 0) || (st == GLP_FEAS && rc == GLP_EMIPGAP))
        return ExactBatch::Status::Optimal;
    if (st == GLP_FEAS || st == GLP_OPT)
        return ExactBatch::Status::TimeLimit;
    return rc == GLP_ETMLIM ? ExactBatch::Status::NoneInTime : ExactBatch::Status::NoBatch;
}

}  // namespace

std::vector<WeighPlace> weighPlaces(const BatchModel& m, const BatchOptions& options)
{
    std::vector<WeighPlace> place;
    for (size_t j = 0; j < m.planAmount.size(); ++j) {
        const double least = j < m.leastWeighing.size() ? m.leastWeighing[j] : 0.0;
        const double a = m.planAmount[j];
        // A small feed (under 5 % of the batch, as the default steps take
        // it) below its step or least weighing; a larger one stays on the
        // macro scale, absent or at least its least weighing.
        const bool beyondReach =
            a > 0.0 && a < 0.05 * m.batchSize && a < std::max(m.step[j], least) - 1e-12;
        place.push_back(!beyondReach ? WeighPlace::Macro
                        : options.microStep ? WeighPlace::Micro
                                            : WeighPlace::Hand);
    }
    return place;
}

ExactBatch solveExactBatch(const Product& pr, const BatchModel& m, const BatchOptions& options)
{
    const EngineScope engine("solveExactBatch");
    QElapsedTimer clock;
    clock.start();
    ExactBatch out;
    out.place = weighPlaces(m, options);
    const size_t n = out.place.size();
    std::vector<double> halfStep(n, 0.0);
    for (size_t j = 0; j < n; ++j)
        halfStep[j] = out.place[j] == WeighPlace::Macro   ? m.step[j] / 2
                      : out.place[j] == WeighPlace::Micro ? *options.microStep / 2
                                                          : 0.0;
    std::vector<ExactBatchLimit> limits = batchLimits(pr, halfStep);
    addStockLimits(limits, pr, m);
    ExactBatchModel model = buildExactBatch(pr, m, options, out.place, limits, false);
    if (!options.modelFile.isEmpty())
        glp_write_mps(model.lp.get(), GLP_MPS_FILE, nullptr, QFile::encodeName(options.modelFile).constData());
    ExactBatchWatch watch;
    out.status = solveModel(model.lp.get(), options.timeLimit, &watch);
    out.nodes = watch.nodes;
    out.weight.assign(n, 0.0);
    if (out.found()) {
        glp_prob* lp = model.lp.get();
        for (size_t j = 0; j < n; ++j) {
            const double v = glp_mip_col_val(lp, model.weightColumn[j]);
            // A whole number of steps, free of the product's floating-point
            // noise (9.6, not 9.600000000000001).
            out.weight[j] = out.place[j] == WeighPlace::Hand ? (v < 1e-9 ? 0.0 : v)
                                                              : std::round(std::round(v) * model.factor[j] * 1e8) / 1e8;
            out.cost += pr.prices[j] * out.weight[j];
        }
        out.gap = out.status == ExactBatch::Status::Optimal ? 0.0
                  : watch.gap == DBL_MAX                    ? 1.0
                                                            : watch.gap;
        return out;
    }
    if (out.status == ExactBatch::Status::NoneInTime)
        return out;
    // Which limits give way in the least such batch, in what is left of the
    // product's time.
    const double left = options.timeLimit - clock.elapsed() / 1000.0;
    if (left <= 0.0)
        return out;
    ExactBatchModel relaxed = buildExactBatch(pr, m, options, out.place, limits, true);
    ExactBatchWatch ignored;
    const ExactBatch::Status st = solveModel(relaxed.lp.get(), left, &ignored);
    if (st != ExactBatch::Status::Optimal && st != ExactBatch::Status::TimeLimit)
        return out;
    {
        const auto [lo, hi] = relaxed.sumElastic;
        if (glp_mip_col_val(relaxed.lp.get(), lo) + glp_mip_col_val(relaxed.lp.get(), hi) > 1e-7 * m.batchSize)
            out.conflicts << QStringLiteral("Harman Büyüklüğü");
    }
    for (size_t i = 0; i < limits.size(); ++i) {
        const auto [lo, hi] = relaxed.elasticColumns[i];
        double moved = 0.0;
        for (int c : {lo, hi})
            if (c > 0)
                moved += glp_mip_col_val(relaxed.lp.get(), c);
        double largest = 0.0;
        for (double v : limits[i].coef)
            largest = std::max(largest, std::fabs(v));
        if (moved > 1e-7 * m.batchSize * std::max(largest, 1e-9) && !out.conflicts.contains(limits[i].name))
            out.conflicts << limits[i].name;
    }
    return out;
}

QString exactBatchNote(const ExactBatch& b)
{
    switch (b.status) {
    case ExactBatch::Status::Optimal:
        return QStringLiteral("Tam harman: tartılabilen en düşük maliyetli harman (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::TimeLimit:
        return QStringLiteral("Tam harman: süre doldu; bulunan en iyi harman, en iyi sınıra fark %%1 (%2 düğüm).")
            .arg(QString::number(b.gap * 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
            .arg(b.nodes);
    case ExactBatch::Status::NoneInTime:
        return QStringLiteral("Tam harman: süre doldu, tartılabilen harman bulunamadı (%1 düğüm).").arg(b.nodes);
    case ExactBatch::Status::NoBatch:
        break;
    }
    if (b.conflicts.isEmpty())
        return QStringLiteral("Tam harman yok: tartım adımları ve en az tartımlarla harman kurulamıyor.");
    return QStringLiteral("Tam harman yok: çelişen sınırlıklar: ") + b.conflicts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString exactBatchesOverPeriodsRefusal(const QString& what)
{
    return what + QStringLiteral(" dönemli bir planda kullanılamaz: tam harmanlar tek dönemlik planda hesaplanır.");
}

}  // namespace zeva::planning
