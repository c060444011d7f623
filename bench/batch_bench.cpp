// Exact batches (planning/exactbatch.h) against the LP plan they come from:
// the week's example plan of data/plans, then generated plans of 10, 30 and
// 60 products of 40-85 feeds, and one product of 85 feeds; per plan the
// joint LP's time, the exact batches' time, the nodes of their search, how
// each batch ended and what weighing costs over the LP's amounts.
//
//   bench_batch [time limit per batch, s] [folder]
//
// With a folder, each batch's model is written there as free MPS
// (<plan>_<product>.mps) for timing another solver on the very same models.
//
// Exit status 1 when the product of 85 feeds takes 2 s or more, or a batch of
// a generated plan is not found or breaks a limit.
//
// The solver: GLPK's branch and cut (glp_intopt), pseudo-cost branching.
// Measured on this bench's 104 models (10 s a batch) against CBC 2.10.8 from
// Debian (the cbc program on the written models, -ratio 1e-9, its start
// included): the example plan 0.02 s against 0.19 s; the 85 feeds 0.12 s
// (181 nodes) against 0.28 s; 10, 30 and 60 products 3.1, 12.2 and 25.3 s
// in total against 2.7, 7.4 and 13.0 s, CBC's slowest batch 1.0 s where
// GLPK's longest ran to its 10 s (one batch of 60 products, told with its
// gap). CBC at its default tolerances stopped at dearer batches than GLPK's
// in 18 of the 101 generated models (by up to 0.02 %), never cheaper; GLPK's batches meet
// every limit as the sheet checks them. GLPK stays: it is linked already for
// the plans, it meets the 2 s target with room, and it gives the least cost;
// CBC would be a second solver library for a speed the time limit covers.

#include "core/activeproblem.h"
#include "core/quietport.h"
#include "planning/planreport.h"
#include "tools/exampleproblem.h"
#include "benchpool.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <tuple>
#include <cstdio>
#include <random>

using namespace zeva;
using namespace zeva::planning;

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Products of 40-85 feeds (exactly `feedCount` when given), their nutrient
// limits around a mix that meets them, prices 0.5-30 a kg; a few feeds are
// premixes and amino acids of small shares.
std::vector<Product> generate(int productCount, unsigned seed, int feedCount = 0)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto uniformInt = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int poolFeeds = 85, poolNutrients = 30;
    const zeva::bench::FeedPool pool = zeva::bench::makeFeedPool(rng, poolFeeds, poolNutrients);
    const std::vector<double>& price = pool.price;
    const std::vector<std::vector<double>>& cell = pool.cell;
    std::vector<Product> out;
    for (int p = 0; p < productCount; ++p) {
        Product pr;
        pr.name = QStringLiteral("URUN%1").arg(p + 1);
        pr.currency = QStringLiteral("TL");
        pr.weight = QStringLiteral("Kg");
        pr.capacity = 2000.0;
        std::vector<int> feeds(poolFeeds);
        for (int j = 0; j < poolFeeds; ++j)
            feeds[j] = j;
        std::shuffle(feeds.begin(), feeds.end(), rng);
        feeds.resize(feedCount > 0 ? feedCount : uniformInt(40, 85));
        const size_t n = feeds.size();
        std::vector<double> mix(n, 0.0);
        double sum = 0.0;
        for (size_t k = 0; k < n; ++k)
            if (uniform(0, 1) < 0.3)
                sum += (mix[k] = k % 10 == 0 ? uniform(0.0005, 0.003) : uniform(0.05, 1.0));
        if (sum == 0.0)
            sum = mix[0] = 1.0;
        for (double& m : mix)
            m /= sum;
        for (size_t k = 0; k < n; ++k) {
            pr.feeds << QStringLiteral("HAMMADDE%1").arg(feeds[k] + 1);
            pr.prices.push_back(price[static_cast<size_t>(feeds[k])]);
            pr.feedFix.emplace_back();
            pr.feedLow.emplace_back();
            pr.feedUpp.emplace_back(uniform(0, 1) < 0.2 ? OptNum(0.3) : std::nullopt);
        }
        ProductNutrient weight;
        weight.name = QStringLiteral("AGIRLIK");
        weight.fix = 1.0;
        weight.cells.assign(n, 1.0);
        pr.nutrients.push_back(weight);
        std::vector<int> nutrients(poolNutrients);
        for (int i = 0; i < poolNutrients; ++i)
            nutrients[i] = i;
        std::shuffle(nutrients.begin(), nutrients.end(), rng);
        nutrients.resize(static_cast<size_t>(uniformInt(10, 20)));
        for (int i : nutrients) {
            ProductNutrient nu;
            nu.name = QStringLiteral("BM%1").arg(i);
            double v = 0.0;
            for (size_t k = 0; k < n; ++k)
                v += (nu.cells.emplace_back(cell[static_cast<size_t>(i)][static_cast<size_t>(feeds[k])])) * mix[k];
            const int kind = uniformInt(0, 3);
            if (kind <= 1)
                nu.low = v * uniform(0.8, 1.0);
            if (kind >= 1)
                nu.upp = v * uniform(1.0, 1.3);
            pr.nutrients.push_back(nu);
        }
        // The rows of the joint solve, as a problem file's reading lays them out.
        for (const ProductNutrient& nu : pr.nutrients) {
            if (nu.fix)
                pr.rows.push_back({nu.name, ProductRow::Fixed, *nu.fix, nu.cells});
            if (nu.low)
                pr.rows.push_back({nu.name, ProductRow::Lower, *nu.low, nu.cells});
            if (nu.upp)
                pr.rows.push_back({nu.name, ProductRow::Upper, *nu.upp, nu.cells});
        }
        for (size_t k = 0; k < n; ++k)
            if (pr.feedUpp[k]) {
                std::vector<double> c(n, 0.0);
                c[k] = 1.0;
                pr.rows.push_back({pr.feeds.at(static_cast<int>(k)), ProductRow::Upper, *pr.feedUpp[k], c});
            }
        out.push_back(std::move(pr));
    }
    return out;
}

struct Tally {
    double lpSeconds = 0.0, batchSeconds = 0.0, slowest = 0.0;
    int products = 0, optimal = 0, timeLimit = 0, none = 0;
    int broken = 0;  // batches found that break a limit as the sheet checks it
    long nodes = 0;
    int mostNodes = 0;
    double lpCost = 0.0, batchCost = 0.0;  // per batch, the batches found
};

QString modelFolder;

Tally run(const char* plan, const PlanSolution& s, const QList<PlanLine>& lines, const QList<StockLine>& stock,
          BatchOptions options)
{
    Tally t;
    const auto a = std::chrono::steady_clock::now();
    for (size_t p = 0; p < s.products.size(); ++p) {
        const double capacity = static_cast<int>(p) < lines.size() && lines.at(static_cast<int>(p)).capacity
                                    ? *lines.at(static_cast<int>(p)).capacity
                                    : s.products[p].capacity;
        if (!modelFolder.isEmpty())
            options.modelFile = QDir(modelFolder).filePath(QStringLiteral("%1_%2.mps")
                                                               .arg(QString::fromUtf8(plan).replace(QLatin1Char(' '), QLatin1Char('_')))
                                                               .arg(p + 1));
        const auto one = std::chrono::steady_clock::now();
        const BatchSheet sh = batchSheet(s, static_cast<int>(p), capacity, stock, options);
        t.slowest = std::max(t.slowest, seconds(one));
        if (!modelFolder.isEmpty())
            std::printf("  %s %.4f s %d nodes %.8f %s%s\n", qPrintable(QFileInfo(options.modelFile).fileName()),
                        seconds(one), sh.solved.nodes, sh.solved.cost, qPrintable(exactBatchNote(sh.solved)),
                        sh.anyBroken() ? " BROKEN" : "");
        if (!modelFolder.isEmpty() && sh.anyBroken())
            for (const BatchCheck& c : sh.checks)
                if (c.broken)
                    std::printf("    %s %s %.8f %.8f\n", qPrintable(c.name), qPrintable(c.kind), c.limit, c.reached);
        ++t.products;
        t.nodes += sh.solved.nodes;
        t.mostNodes = std::max(t.mostNodes, sh.solved.nodes);
        switch (sh.solved.status) {
        case ExactBatch::Status::Optimal: ++t.optimal; break;
        case ExactBatch::Status::TimeLimit: ++t.timeLimit; break;
        default: ++t.none; break;
        }
        if (sh.solved.found()) {
            t.broken += sh.anyBroken();
            t.lpCost += sh.planCost;
            t.batchCost += sh.solved.cost;
        }
    }
    t.batchSeconds = seconds(a);
    return t;
}

void print(const char* name, const Tally& t)
{
    std::printf("%-22s %6d %9.3f %9.3f %9.3f %8ld %7d %4d/%d/%d %9.3f%% %6d\n", name, t.products, t.lpSeconds,
                t.batchSeconds, t.slowest, t.nodes, t.mostNodes, t.optimal, t.timeLimit, t.none,
                t.lpCost > 0 ? (t.batchCost / t.lpCost - 1.0) * 100.0 : 0.0, t.broken);
}

// Steps as a mill sets them: 1 kg for a feed of 5 % of a batch or more, else
// 0.01 kg (the batch sheet's defaults), and a least weighing of 10 kg on the
// large scale for every feed.
QList<StockLine> millScales(const std::vector<Product>& products)
{
    QList<StockLine> out;
    QSet<QString> seen;
    for (const Product& p : products)
        for (const QString& f : p.feeds)
            if (!seen.contains(f)) {
                seen.insert(f);
                StockLine l;
                l.name = f;
                l.leastWeighing = 10.0;
                out << l;
            }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    BatchOptions options;
    options.exact = true;
    options.timeLimit = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 10.0;
    if (argc > 2)
        modelFolder = QString::fromLocal8Bit(argv[2]);
    std::printf("%-22s %6s %9s %9s %9s %8s %7s %9s %10s %6s\n", "plan", "prod.", "LP s", "batches s", "slowest s", "nodes",
                "most", "opt/tl/no", "over LP", "broken");
    bool ok = true;

    // The week's example plan, its problems built from data/plans.
    {
        QTemporaryDir dir;
        QuietPort quiet;
        Plan plan;
        bool built = true;
        for (const char* name : {"BROYLER", "BITIRME", "YUMURTA"}) {
            QString error;
            built = built && loadExampleProblem(QStringLiteral(ZEVA_SOURCE_DIR "/data/plans/") + QString::fromLatin1(name)
                                                    + QStringLiteral(".txt"),
                                                &error)
                    && writeExampleProblem(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ZVF")), quiet, &error);
            G().reset();
            plan.lines << PlanLine{QString::fromLatin1(name) + QStringLiteral(".ZVF"), 0.0, 2000.0};
        }
        plan.lines[0].amount = 10000;
        plan.lines[1].amount = 15000;
        plan.lines[2].amount = 20000;
        plan.stock.clear();
        for (const auto& [name, available, step] : std::initializer_list<std::tuple<QString, OptNum, double>>{
                 {QStringLiteral("BUĞDAY"), 5500.0, 1.0},
                 {QStringLiteral("SOYA KÜSPESİ 48"), 9000.0, 1.0},
                 {QStringLiteral("SOYA YAĞI"), std::nullopt, 0.1},
                 {QStringLiteral("TUZ"), std::nullopt, 0.01},
                 {QStringLiteral("DL-METİYONİN"), std::nullopt, 0.01}}) {
            StockLine l;
            l.name = name;
            l.available = available;
            l.step = step;
            plan.stock << l;
        }
        if (built) {
            const auto a = std::chrono::steady_clock::now();
            const PlanSolution s = solvePlan(plan, dir.path());
            const double lp = seconds(a);
            if (s.status == PlanSolution::Status::Solved) {
                Tally t = run("example", s, plan.lines, plan.stock, options);
                t.lpSeconds = lp;
                print("example (data/plans)", t);
            } else {
                std::printf("example: no plan: %s\n", qPrintable(s.message));
            }
        } else {
            std::printf("example: the problems of data/plans could not be built\n");
        }
    }

    for (int n : {10, 30, 60}) {
        const std::vector<Product> products = generate(n, 20261213u + static_cast<unsigned>(n));
        std::vector<double> amounts(products.size(), 10000.0);
        const auto a = std::chrono::steady_clock::now();
        const PlanSolution s = solveProducts(products, amounts, {}, false);
        const double lp = seconds(a);
        if (s.status != PlanSolution::Status::Solved) {
            std::printf("%d products: no plan\n", n);
            ok = false;
            continue;
        }
        const QByteArray name0 = QStringLiteral("p%1").arg(n).toUtf8();
        Tally t = run(name0.constData(), s, {}, millScales(products), options);
        t.lpSeconds = lp;
        const QByteArray name = QStringLiteral("%1 products").arg(n).toUtf8();
        print(name.constData(), t);
        ok = ok && t.none == 0 && t.broken == 0;
    }

    // One product of 85 feeds: under 2 s.
    {
        const std::vector<Product> products = generate(1, 85u, 85);
        const PlanSolution s = solveProducts(products, {10000.0}, {}, false);
        if (s.status != PlanSolution::Status::Solved) {
            std::printf("85 feeds: no plan\n");
            return 1;
        }
        Tally t = run("f85", s, {}, millScales(products), options);
        print("1 product, 85 feeds", t);
        const bool fast = t.batchSeconds < 2.0;
        std::printf("85 feeds in %.3f s, %d nodes: %s\n", t.batchSeconds, t.mostNodes, fast ? "under 2 s" : "2 s OR MORE");
        ok = ok && fast && t.none == 0;
    }
    return ok ? 0 : 1;
}
