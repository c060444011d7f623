// The joint solve of generated plans (10, 30 and 60 products of 40-85 feeds
// and 20-40 nutrients, 20 stock lines) against CLP's simplex on the same
// programme built here, in the same run (the plan is solved by GLPK, so the
// reference is the other solver); then the same products planned over 4 and
// 13 periods (each made every period, prices moving per period, a store of 20
// raw materials with capacity and holding cost) against GLPK's simplex on
// that programme written here in its cumulative form (the plan over periods
// is solved by CLP). Prints each size's median times, their ratio and the
// process's peak memory.
//
//   bench_plan [repeats] [largest products over periods, 60 by default]
//
// With "clp" it times the plan over periods instead against each of CLP's
// methods (primal, dual, barrier with crossover, each after CLP's presolve)
// run alone on the very programme the plan solves, pinned to one core, by CPU
// time, medians of interleaved runs (5 by default), with the plan's memory:
//
//   bench_plan clp [repeats [draws]]
//
// With draws above 1, each size is drawn that many times (the bench's own
// plan first, then others from the next seeds), a line each: how CLP's
// methods fare on other plans of the same size. The plan's memory is the
// peak of this program run anew ("peak PRODUCTS PERIODS DRAW", the mode it
// runs itself in) to draw the plan and solve it once.
//
// "one" solves one plan over periods once (for a profiler), and writes its
// programme as a free MPS file when given one:
//
//   bench_plan one PRODUCTS PERIODS [FILE.mps]

#include "planning/jointsolve.h"
#include "planning/periodplan.h"
#include "lp/solve.h"
#include "benchpool.h"
#include "cputime.h"

#include <glpk.h>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <QHash>

using namespace zeva::planning;

namespace {

struct Generated {
    std::vector<Product> products;
    std::vector<double> amounts;
    QList<StockLine> stock;
};

// A pool of 85 raw materials with 40 nutrients; each product takes some of
// them and some nutrients, its limits around a mix that meets them; the
// stock lines hold a little more than that mix uses, so that some bind.
Generated generate(int productCount, unsigned seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto uniformInt = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int poolFeeds = 85, poolNutrients = 40;
    const zeva::bench::FeedPool pool = zeva::bench::makeFeedPool(rng, poolFeeds, poolNutrients);
    const std::vector<double>& price = pool.price;
    const std::vector<std::vector<double>>& cell = pool.cell;
    Generated g;
    std::vector<double> use(poolFeeds, 0.0);
    for (int p = 0; p < productCount; ++p) {
        Product pr;
        pr.name = QStringLiteral("URUN%1").arg(p + 1);
        pr.currency = QStringLiteral("TL");
        pr.weight = QStringLiteral("Kg");
        pr.capacity = 1000.0;
        std::vector<int> feeds(poolFeeds);
        for (int j = 0; j < poolFeeds; ++j)
            feeds[j] = j;
        std::shuffle(feeds.begin(), feeds.end(), rng);
        feeds.resize(uniformInt(40, 85));
        std::vector<double> mix(feeds.size(), 0.0);
        double sum = 0.0;
        for (double& m : mix)
            if (uniform(0, 1) < 0.4)
                sum += (m = uniform(0.05, 1.0));
        if (sum == 0.0)
            sum = mix[0] = 1.0;
        for (double& m : mix)
            m /= sum;
        const double amount = uniform(500.0, 5000.0);
        for (size_t k = 0; k < feeds.size(); ++k) {
            pr.feeds << QStringLiteral("HAMMADDE%1").arg(feeds[k] + 1);
            pr.prices.push_back(price[feeds[k]]);
            pr.feedFix.emplace_back();
            pr.feedLow.emplace_back();
            pr.feedUpp.emplace_back();
            use[feeds[k]] += mix[k] * amount;
        }
        pr.rows.push_back({QStringLiteral("AGIRLIK"), ProductRow::Fixed, 1.0, std::vector<double>(feeds.size(), 1.0)});
        std::vector<int> nutrients(poolNutrients);
        for (int i = 0; i < poolNutrients; ++i)
            nutrients[i] = i;
        std::shuffle(nutrients.begin(), nutrients.end(), rng);
        nutrients.resize(uniformInt(20, 40));
        for (int i : nutrients) {
            std::vector<double> coef(feeds.size());
            double v = 0.0;
            for (size_t k = 0; k < feeds.size(); ++k)
                v += (coef[k] = cell[i][feeds[k]]) * mix[k];
            const int kind = uniformInt(0, 3);
            if (kind <= 1)
                pr.rows.push_back({QStringLiteral("BM%1").arg(i), ProductRow::Lower, v * uniform(0.6, 1.0), coef});
            if (kind >= 1)
                pr.rows.push_back({QStringLiteral("BM%1").arg(i), ProductRow::Upper, v * uniform(1.0, 1.5), coef});
        }
        g.products.push_back(std::move(pr));
        g.amounts.push_back(amount);
    }
    std::vector<int> order(poolFeeds);
    for (int j = 0; j < poolFeeds; ++j)
        order[j] = j;
    std::shuffle(order.begin(), order.end(), rng);
    for (int s = 0; s < 20; ++s) {
        const int j = order[s];
        StockLine line;
        line.name = QStringLiteral("HAMMADDE%1").arg(j + 1);
        line.available = use[j] * uniform(1.0, 1.3);
        g.stock << line;
    }
    return g;
}

// The same programme written for CLP directly, row by row, and solved by its
// default simplex: the optimum's cost, or -1 when there is none.
double planSolveWithClp(const Generated& g)
{
    std::vector<int> first;
    int cols = 0;
    for (const Product& p : g.products) {
        first.push_back(cols);
        cols += static_cast<int>(p.feeds.size());
    }
    std::vector<double> colLow(cols, 0.0), colUp(cols, COIN_DBL_MAX), cost(cols), rowLow, rowUp;
    std::vector<int> rowIndex, colIndex;
    std::vector<double> value;
    auto addRow = [&](double low, double up) {
        rowLow.push_back(low);
        rowUp.push_back(up);
        return static_cast<int>(rowLow.size()) - 1;
    };
    for (size_t p = 0; p < g.products.size(); ++p) {
        const Product& pr = g.products[p];
        for (int j = 0; j < pr.feeds.size(); ++j)
            cost[first[p] + j] = pr.prices[j];
        for (const ProductRow& r : pr.rows) {
            const double b = r.rhs * g.amounts[p];
            const int i = r.sense == ProductRow::Fixed   ? addRow(b, b)
                          : r.sense == ProductRow::Lower ? addRow(b, COIN_DBL_MAX)
                                                         : addRow(-COIN_DBL_MAX, b);
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0) {
                    rowIndex.push_back(i);
                    colIndex.push_back(first[p] + static_cast<int>(j));
                    value.push_back(r.coef[j]);
                }
        }
    }
    for (const StockLine& s : g.stock) {
        int i = -1;
        for (size_t p = 0; p < g.products.size(); ++p)
            for (int j = 0; j < g.products[p].feeds.size(); ++j)
                if (g.products[p].feeds.at(j) == s.name) {
                    if (i < 0)
                        i = addRow(-COIN_DBL_MAX, *s.available);
                    rowIndex.push_back(i);
                    colIndex.push_back(first[p] + j);
                    value.push_back(1.0);
                }
    }
    const CoinPackedMatrix matrix(true, rowIndex.data(), colIndex.data(), value.data(),
                                  static_cast<CoinBigIndex>(value.size()));
    ClpSimplex clp;
    clp.setLogLevel(0);
    clp.loadProblem(matrix, colLow.data(), colUp.data(), cost.data(), rowLow.data(), rowUp.data());
    clp.initialSolve();
    return clp.status() == 0 ? clp.objectiveValue() : -1.0;
}

// A plan over `periods` periods of the generated products: every product
// every period (its amount moved by up to 20 %), each raw material's price
// moved per period, a store of the 20 stock lines' raw materials.
PeriodPlanInput periodInput(const Generated& g, int periods, unsigned seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    PeriodPlanInput in;
    for (int t = 1; t <= periods; ++t)
        for (size_t p = 0; p < g.products.size(); ++p) {
            in.products.push_back(g.products[p]);
            in.amounts.push_back(g.amounts[p] * uniform(0.8, 1.2));
            in.periods.push_back(t);
        }
    QStringList names;
    std::vector<double> price;
    for (const Product& pr : g.products)
        for (int j = 0; j < pr.feeds.size(); ++j)
            if (!names.contains(pr.feeds.at(j))) {
                names << pr.feeds.at(j);
                price.push_back(pr.prices[static_cast<size_t>(j)]);
            }
    for (int k = 0; k < names.size(); ++k) {
        double v = price[static_cast<size_t>(k)];
        for (int t = 1; t <= periods; ++t) {
            in.prices << PeriodPrice{names.at(k), t, v};
            v *= uniform(0.93, 1.08);
        }
    }
    for (const StockLine& s : g.stock) {
        StockLine line;
        line.name = s.name;
        line.available = *s.available;
        in.stock << line;
        in.store << StoreLine{s.name, 0.0, *s.available * 2.0, uniform(0.01, 0.2)};
    }
    return in;
}

// The plan over periods written for GLPK directly, in another form: no stock
// columns, the stock at a period's end the purchases less the use so far.
double periodSolveWithGlpk(const PeriodPlanInput& in, int periods)
{
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    QHash<QString, int> material;
    QStringList names;
    for (const Product& pr : in.products)
        for (const QString& f : pr.feeds)
            if (!material.contains(f)) {
                material.insert(f, static_cast<int>(names.size()));
                names << f;
            }
    const int nm = static_cast<int>(names.size());
    std::vector<double> holding(nm, 0.0);
    std::vector<double> capacity(nm, -1.0);  // -1: nothing held
    std::vector<double> available(nm, -1.0);  // -1: no limit
    for (const StoreLine& s : in.store) {
        holding[material.value(s.name)] = s.holding;
        capacity[material.value(s.name)] = *s.capacity;
    }
    for (const StockLine& s : in.stock)
        available[material.value(s.name)] = *s.available;
    std::vector<std::vector<double>> price(nm, std::vector<double>(periods, 0.0));
    for (const PeriodPrice& pr : in.prices)
        price[material.value(pr.name)][pr.period - 1] = pr.price;
    // Purchases, then the feeds; per material and period the use's columns.
    std::vector<std::vector<int>> buy(nm, std::vector<int>(periods));
    std::vector<std::vector<std::vector<int>>> use(nm, std::vector<std::vector<int>>(periods));
    for (int r = 0; r < nm; ++r)
        for (int t = 0; t < periods; ++t) {
            const int c = glp_add_cols(lp, 1);
            glp_set_obj_coef(lp, c, price[r][t] + holding[r] * (periods - t));
            if (available[r] >= 0)
                glp_set_col_bnds(lp, c, GLP_DB, 0, available[r]);
            else
                glp_set_col_bnds(lp, c, GLP_LO, 0, 0);
            buy[r][t] = c;
        }
    std::vector<int> ind(1), idx;
    std::vector<double> val(1);
    for (size_t p = 0; p < in.products.size(); ++p) {
        const Product& pr = in.products[p];
        const int t = in.periods[p] - 1;
        const int first = glp_add_cols(lp, pr.feeds.size());
        for (int j = 0; j < pr.feeds.size(); ++j) {
            const int r = material.value(pr.feeds.at(j));
            glp_set_col_bnds(lp, first + j, GLP_LO, 0, 0);
            glp_set_obj_coef(lp, first + j, -holding[r] * (periods - t));
            use[r][t].push_back(first + j);
        }
        for (const ProductRow& row : pr.rows) {
            const int i = glp_add_rows(lp, 1);
            const double b = row.rhs * in.amounts[p];
            glp_set_row_bnds(lp, i,
                             row.sense == ProductRow::Fixed ? GLP_FX : row.sense == ProductRow::Lower ? GLP_LO : GLP_UP,
                             b, b);
            ind.assign(1, 0);
            val.assign(1, 0.0);
            for (size_t j = 0; j < row.coef.size(); ++j)
                if (row.coef[j] != 0.0) {
                    ind.push_back(first + static_cast<int>(j));
                    val.push_back(row.coef[j]);
                }
            glp_set_mat_row(lp, i, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        }
    }
    for (int r = 0; r < nm; ++r) {
        ind.assign(1, 0);
        val.assign(1, 0.0);
        for (int t = 0; t < periods; ++t) {
            ind.push_back(buy[r][t]);
            val.push_back(1.0);
            for (int c : use[r][t]) {
                ind.push_back(c);
                val.push_back(-1.0);
            }
            const int i = glp_add_rows(lp, 1);
            if (capacity[r] < 0)
                glp_set_row_bnds(lp, i, GLP_FX, 0, 0);
            else
                glp_set_row_bnds(lp, i, GLP_DB, 0, capacity[r]);
            glp_set_mat_row(lp, i, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        }
    }
    return zeva::bench::glpkOptimumCost(lp);
}

// CLP's methods, each run alone on the programme the plan over periods hands
// to the LP layer: loaded, presolved and solved, nothing after.
enum class ClpAlone { Primal, Dual, Barrier };

double clpAlone(const zeva::lp::Model& m, ClpAlone method)
{
    std::vector<int> rowIndex, colIndex;
    std::vector<double> value, colLow, colUp, cost, rowLow, rowUp;
    const auto bound = [](double v) { return std::isfinite(v) ? v : (v > 0 ? COIN_DBL_MAX : -COIN_DBL_MAX); };
    for (const zeva::lp::Column& c : m.columns) {
        colLow.push_back(bound(c.lower));
        colUp.push_back(bound(c.upper));
        cost.push_back(c.cost);
    }
    for (size_t i = 0; i < m.rows.size(); ++i) {
        rowLow.push_back(bound(m.rows[i].lower));
        rowUp.push_back(bound(m.rows[i].upper));
        for (const zeva::lp::Entry& e : m.rows[i].entries) {
            rowIndex.push_back(static_cast<int>(i));
            colIndex.push_back(e.column);
            value.push_back(e.value);
        }
    }
    CoinPackedMatrix matrix(true, rowIndex.data(), colIndex.data(), value.data(),
                            static_cast<CoinBigIndex>(value.size()));
    matrix.setDimensions(m.rowCount(), m.columnCount());  // empty rows and columns at the end too
    ClpSimplex clp;
    clp.setLogLevel(0);
    clp.loadProblem(matrix, colLow.data(), colUp.data(), cost.data(), rowLow.data(), rowUp.data());
    ClpSolve options;
    options.setPresolveType(ClpSolve::presolveOn);
    options.setSolveType(method == ClpAlone::Primal ? ClpSolve::usePrimal
                         : method == ClpAlone::Dual ? ClpSolve::useDual
                                                    : ClpSolve::useBarrier);
    clp.initialSolve(options);
    return clp.status() == 0 ? clp.objectiveValue() : -1.0;
}

// The plan of `products` over `periods` of the bench's draw `draw` (0: the
// bench's own plan, then others from the next seeds).
PeriodPlanInput drawnInput(int products, int periods, int draw)
{
    const unsigned other = static_cast<unsigned>(draw);
    const Generated g = generate(products, 20261212u + static_cast<unsigned>(products) + other);
    return periodInput(g, periods, 71u + static_cast<unsigned>(products * periods) + other);
}

// Draws that plan and solves it once: 0 when solved.
int solveDrawnOnce(int products, int periods, int draw)
{
    const PeriodPlanSolution s = solvePeriods(drawnInput(products, periods, draw), false);
    return s.status == PeriodPlanSolution::Status::Solved ? 0 : 1;
}

// The peak memory, MB, of this program run anew to solve one drawn plan
// ("peak" mode); -1 when it could not be run or did not solve it.
double planPeakMb(int products, int periods, int draw)
{
    const char* self = "/proc/self/exe";
    const std::string p = std::to_string(products), t = std::to_string(periods), d = std::to_string(draw);
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "peak", p.c_str(), t.c_str(), d.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return -1.0;
    int status = 0;
    rusage use{};
    if (wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return use.ru_maxrss / 1024.0;
}

template <typename F>
double medianSeconds(int repeats, F&& f)
{
    std::vector<double> t;
    for (int r = 0; r < repeats; ++r) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The plan over periods against CLP's three methods each run alone on the
// same programme: CPU time of this process pinned to one core, medians of
// interleaved runs (the plan's input copied before its clock starts, as a
// caller hands it over); the plan's peak memory is that of this program run
// anew to draw the plan and solve it once.
int clpMethods(int repeats, int draws)
{
    zeva::bench::pinToOneCore();
    std::printf("%-8s %7s %4s %8s %8s %9s %9s %9s %9s %7s %8s %5s\n", "products", "periods", "draw", "columns", "rows",
                "plan s", "primal s", "dual s", "barrier s", "ratio", "plan MB", "same");
    bool allSame = true;
    const struct {
        int products, periods;
    } sizes[] = {{10, 4}, {10, 13}, {60, 4}, {30, 13}, {60, 13}};
    struct Drawn {
        int products, periods, draw;
    };
    std::vector<Drawn> plans;
    for (int draw = 0; draw < draws; ++draw)
        for (const auto& size : sizes)
            plans.push_back({size.products, size.periods, draw});
    for (const Drawn& size : plans) {
        const int draw = size.draw;
        // The plan's memory: a process of its own that draws the plan and
        // solves it once, so that nothing of this one counts.
        std::fflush(stdout);
        const double planMb = planPeakMb(size.products, size.periods, draw);
        PeriodPlanInput in = drawnInput(size.products, size.periods, draw);
        in.keepProgramme = true;
        const PeriodPlanSolution kept = solvePeriods(in, false);
        in.keepProgramme = false;
        if (!kept.programme)
            return 1;
        const zeva::lp::Model& m = *kept.programme;
        std::vector<double> t[4];
        double cost[4] = {0, 0, 0, 0};
        for (int r = 0; r < repeats; ++r)
            for (int k = 0; k < 4; ++k) {
                PeriodPlanInput handed;
                if (k == 0)
                    handed = in;
                const double a = zeva::bench::cpuSeconds();
                if (k == 0)
                    cost[0] = solvePeriods(std::move(handed), false).cost;
                else
                    cost[k] = clpAlone(m, static_cast<ClpAlone>(k - 1));
                t[k].push_back(zeva::bench::cpuSeconds() - a);
            }
        double med[4];
        for (int k = 0; k < 4; ++k) {
            std::sort(t[k].begin(), t[k].end());
            med[k] = t[k][t[k].size() / 2];
        }
        const double best = std::min({med[1], med[2], med[3]});
        bool same = true;
        for (int k = 1; k < 4; ++k)
            same = same && std::fabs(cost[k] - cost[0]) <= 1e-6 * std::max(1.0, std::fabs(cost[0]));
        allSame = allSame && same && planMb >= 0;
        std::printf("%-8d %7d %4d %8d %8d %9.3f %9.3f %9.3f %9.3f %7.2f %8.1f %5s\n", size.products, size.periods,
                    draw, m.columnCount(), m.rowCount(), med[0], med[1], med[2], med[3], med[0] / best,
                    planMb, same ? "yes" : "NO");
        std::fflush(stdout);
    }
    std::printf("ratio: the plan's time over the best of CLP's methods alone (target: at most 1.20); "
                "plan MB: the peak of a process that drew the plan and solved it once (target: under 300)\n");
    return allSame ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    glp_term_out(GLP_OFF);
    if (argc > 1 && std::strcmp(argv[1], "clp") == 0)
        return clpMethods(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
                          argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc > 4 && std::strcmp(argv[1], "peak") == 0)
        return solveDrawnOnce(std::max(1, std::atoi(argv[2])), std::max(1, std::atoi(argv[3])),
                              std::max(0, std::atoi(argv[4])));
    if (argc > 3 && std::strcmp(argv[1], "one") == 0) {
        // One plan over periods solved once, for a profiler.
        const int n = std::max(1, std::atoi(argv[2])), periods = std::max(1, std::atoi(argv[3]));
        PeriodPlanInput in = drawnInput(n, periods, 0);
        in.keepProgramme = argc > 4;
        const PeriodPlanSolution s = solvePeriods(in, false);
        std::printf("%.6f\n", s.cost);
        if (argc > 4 && s.programme) {
            // The programme as a free MPS file, for another solver.
            QByteArray mps;
            QString why;
            FILE* f = zeva::lp::freeMpsBytes(*s.programme, &mps, &why) ? std::fopen(argv[4], "wb") : nullptr;
            if (!f || std::fwrite(mps.constData(), 1, static_cast<size_t>(mps.size()), f) != static_cast<size_t>(mps.size()))
                return 1;
            std::fclose(f);
        }
        return s.status == PeriodPlanSolution::Status::Solved ? 0 : 1;
    }
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("%-9s %8s %8s %10s %10s %7s %14s\n", "products", "columns", "rows", "plan s", "CLP s", "ratio",
                "cost (same?)");
    bool allSame = true;
    for (int n : {10, 30, 60}) {
        const Generated g = generate(n, 20261212u + static_cast<unsigned>(n));
        int cols = 0, rows = 0;
        for (const Product& p : g.products) {
            cols += static_cast<int>(p.feeds.size());
            rows += static_cast<int>(p.rows.size());
        }
        PlanSolution s;
        const double ours = medianSeconds(repeats, [&] { s = solveProducts(g.products, g.amounts, g.stock, false); });
        double ref = 0.0;
        const double clp = medianSeconds(repeats, [&] { ref = planSolveWithClp(g); });
        const bool same = s.status == PlanSolution::Status::Solved && ref >= 0
                          && std::fabs(s.cost - ref) <= 1e-6 * std::max(1.0, std::fabs(ref));
        allSame = allSame && same;
        std::printf("%-9d %8d %8d %10.4f %10.4f %7.3f %14s\n", n, cols, rows + static_cast<int>(g.stock.size()), ours, clp,
                    ours / clp, same ? "yes" : "NO");
    }
    const int largest = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    std::printf("\n%-9s %7s %8s %10s %10s %7s %14s\n", "products", "periods", "columns", "plan s", "GLPK s", "ratio",
                "cost (same?)");
    for (int n : {10, 30, 60}) {
        if (n > largest)
            continue;
        const Generated g = generate(n, 20261212u + static_cast<unsigned>(n));
        for (int periods : {4, 13}) {
            const PeriodPlanInput in = periodInput(g, periods, 71u + static_cast<unsigned>(n * periods));
            int cols = 0;
            for (const Product& p : in.products)
                cols += static_cast<int>(p.feeds.size());
            PeriodPlanSolution s;
            const double ours = medianSeconds(repeats, [&] { s = solvePeriods(in, false); });
            cols += 2 * static_cast<int>(s.materials.size()) * periods;
            double ref = 0.0;
            const double glpk = medianSeconds(repeats, [&] { ref = periodSolveWithGlpk(in, periods); });
            const bool same = s.status == PeriodPlanSolution::Status::Solved && ref >= 0
                              && std::fabs(s.cost - ref) <= 1e-6 * std::max(1.0, std::fabs(ref));
            allSame = allSame && same;
            std::printf("%-9d %7d %8d %10.4f %10.4f %7.3f %14s\n", n, periods, cols, ours, glpk, ours / glpk,
                        same ? "yes" : "NO");
            std::fflush(stdout);
        }
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("peak memory: %.1f MB (targets: under 200 MB for one period, 500 MB over periods)\n",
                use.ru_maxrss / 1024.0);
    return allSame ? 0 : 1;
}
