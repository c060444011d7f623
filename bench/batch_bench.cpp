// Exact batches (planning/exactbatch.h) against the LP plan they come from:
// the week's example plan of data/plans, then generated plans of 10, 30 and
// 60 products of 40-85 feeds, and one product of 85 feeds; per plan the
// joint LP's time, the exact batches' time (the slowest product's: all its
// batch sizes), the nodes of their search, how each batch ended (one per
// batch size of an order split into two sizes) and what weighing costs over
// the LP's amounts.
//
//   bench_batch [time limit per batch, s] [folder]
//
// With a folder, each batch's model is written there as free MPS
// (<plan>_<product>.mps; of an order of two sizes, the last solved) for
// timing another solver on the very same models.
//
// Besides the sheet's own checks ("broken": limits the sheet marks), every
// batch found is checked by the rules' own check (batchrules.h), counted per
// rule: a feed on another scale than the rules give it ("place"), a weight
// not a whole number of its step, below its least weighing (macro: 0 or at
// least max(least weighing, D x step); micro: 0 or at least D x step), a
// hand weight over its plan amount scaled to the heaviest sum allowed and
// rounded up to h, more feeds on the macro scale than bins,
// a total off the batch size (or a size off the order's split), a stock
// share, a nutrient, ratio or feed limit. With a folder each fault is printed
// under its model.
//
// Exit status 1 when the product of 85 feeds takes 2 s or more, a batch of a
// generated plan is not found, or any batch found breaks a limit or a rule.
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
// (Those figures are of the rules before weights had ten divisions of their
// scale, grams by hand and the batch's very size; on this machine, pinned to
// one core, the rules of now take 0.015, 3.0, 14.8 and 23.4 s for the plans
// and 0.16 s (763 nodes) for the 85 feeds, every count 0.)

#include "core/activeproblem.h"
#include "core/quietport.h"
#include "planning/planreport.h"
#include "tools/exampleproblem.h"
#include "batchmodels.h"
#include "batchrules.h"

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

struct Tally {
    double lpSeconds = 0.0, batchSeconds = 0.0, slowest = 0.0;
    int products = 0, optimal = 0, timeLimit = 0, none = 0;
    int broken = 0;  // batches found that break a limit as the sheet checks it
    // What the rules' own check (batchrules.h) finds in the batches found:
    // places, steps, least weighings, hand weights, bins, totals off the
    // batch size (or a size off the order's split), stock shares, limits.
    zeva::bench::RuleFaults rules;
    long nodes = 0;
    int mostNodes = 0;
    double lpCost = 0.0, batchCost = 0.0;  // per batch, the batches found
};

QString modelFolder;

// The batch of sheet `sh` (product `p`) against the rules' own check: its
// places, its weights and its size, one of the order's split.
zeva::bench::RuleFaults ruleCheck(const PlanSolution& s, size_t p, double capacity, const QList<StockLine>& stock,
                                  const BatchOptions& options, const BatchSheet& sh)
{
    using namespace zeva::bench;
    const ScaleSettings o = zeva::bench::scaleSettingsOf(options);
    const RuleBatch b = ruleBatchOfPlan(s.products[p], s.feedUse[p], s.amounts[p], capacity, stock, o);
    std::vector<Scale> place;
    for (WeighPlace w : sh.solved.place)
        place.push_back(w == WeighPlace::Macro ? Scale::Macro : w == WeighPlace::Micro ? Scale::Micro : Scale::Hand);
    RuleFaults f = ruleFaults(s.products[p], b, sh.batchSize, sh.solved.weight, o, place);
    bool sized = false;
    for (const auto& [count, size] : ruleSplit(s.amounts[p], capacity, ruleGrid(b, o)))
        sized = sized || std::fabs(size - sh.batchSize) <= 1e-9 * std::max(1.0, size);
    if (!sized) {
        ++f.total;
        f.what << QStringLiteral("harman %1, bölünüşte yok").arg(sh.batchSize, 0, 'g', 12);
    }
    return f;
}

void addFaults(zeva::bench::RuleFaults& to, const zeva::bench::RuleFaults& f)
{
    to.place += f.place;
    to.step += f.step;
    to.least += f.least;
    to.hand += f.hand;
    to.bins += f.bins;
    to.total += f.total;
    to.stock += f.stock;
    to.limits += f.limits;
}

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
        const std::vector<BatchSheet> sheets = productBatchSheets(s, static_cast<int>(p), capacity, stock, options);
        t.slowest = std::max(t.slowest, seconds(one));
        ++t.products;
        for (const BatchSheet& sh : sheets) {
            if (!modelFolder.isEmpty())
                std::printf("  %s %.4f s %d nodes %.3f kg %.8f %s%s\n", qPrintable(QFileInfo(options.modelFile).fileName()),
                            seconds(one), sh.solved.nodes, sh.batchSize, sh.solved.cost,
                            qPrintable(exactBatchNote(sh.solved)), sh.anyBroken() ? " BROKEN" : "");
            if (!modelFolder.isEmpty() && sh.anyBroken())
                for (const BatchCheck& c : sh.checks)
                    if (c.broken)
                        std::printf("    %s %s %.8f %.8f\n", qPrintable(c.name), qPrintable(c.kind), c.limit, c.reached);
            t.nodes += sh.solved.nodes;
            t.mostNodes = std::max(t.mostNodes, sh.solved.nodes);
            switch (sh.solved.status) {
            case ExactBatch::Status::Optimal: ++t.optimal; break;
            case ExactBatch::Status::TimeLimit: ++t.timeLimit; break;
            default: ++t.none; break;
            }
            if (sh.solved.found()) {
                const zeva::bench::RuleFaults f = ruleCheck(s, p, capacity, stock, options, sh);
                if (!modelFolder.isEmpty())
                    for (const QString& w : f.what)
                        std::printf("    kural: %s\n", qPrintable(w));
                addFaults(t.rules, f);
                t.broken += sh.anyBroken();
                t.lpCost += sh.planCost;
                t.batchCost += sh.solved.cost;
            }
        }
    }
    t.batchSeconds = seconds(a);
    return t;
}

void print(const char* name, const Tally& t)
{
    const zeva::bench::RuleFaults& r = t.rules;
    std::printf("%-22s %6d %9.3f %9.3f %9.3f %8ld %7d %4d/%d/%d %9.3f%% %6d %5d %4d %5d %4d %4d %5d %5d %6d\n", name,
                t.products, t.lpSeconds, t.batchSeconds, t.slowest, t.nodes, t.mostNodes, t.optimal, t.timeLimit, t.none,
                t.lpCost > 0 ? (t.batchCost / t.lpCost - 1.0) * 100.0 : 0.0, t.broken, r.place, r.step, r.least, r.hand,
                r.bins, r.total, r.stock, r.limits);
}

}  // namespace

int main(int argc, char** argv)
{
    BatchOptions options;
    options.exact = true;
    options.timeLimit = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 10.0;
    if (argc > 2)
        modelFolder = QString::fromLocal8Bit(argv[2]);
    std::printf("%-22s %6s %9s %9s %9s %8s %7s %9s %10s %6s %5s %4s %5s %4s %4s %5s %5s %6s\n", "plan", "prod.", "LP s",
                "batches s", "slowest s", "nodes", "most", "opt/tl/no", "over LP", "broken", "place", "step", "least",
                "hand", "bins", "total", "stock", "limits");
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
                ok = ok && t.broken == 0 && t.rules.count() == 0;
            } else {
                std::printf("example: no plan: %s\n", qPrintable(s.message));
            }
        } else {
            std::printf("example: the problems of data/plans could not be built\n");
        }
    }

    for (int n : {10, 30, 60}) {
        const std::vector<Product> products = zeva::bench::generateProducts(n, 20261213u + static_cast<unsigned>(n));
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
        Tally t = run(name0.constData(), s, {}, zeva::bench::millScales(products), options);
        t.lpSeconds = lp;
        const QByteArray name = QStringLiteral("%1 products").arg(n).toUtf8();
        print(name.constData(), t);
        ok = ok && t.none == 0 && t.broken == 0 && t.rules.count() == 0;
    }

    // One product of 85 feeds: under 2 s.
    {
        const std::vector<Product> products = zeva::bench::generateProducts(1, 85u, 85);
        const PlanSolution s = solveProducts(products, {10000.0}, {}, false);
        if (s.status != PlanSolution::Status::Solved) {
            std::printf("85 feeds: no plan\n");
            return 1;
        }
        Tally t = run("f85", s, {}, zeva::bench::millScales(products), options);
        print("1 product, 85 feeds", t);
        const bool fast = t.batchSeconds < 2.0;
        std::printf("85 feeds in %.3f s, %d nodes: %s\n", t.batchSeconds, t.mostNodes, fast ? "under 2 s" : "2 s OR MORE");
        ok = ok && fast && t.none == 0 && t.broken == 0 && t.rules.count() == 0;
    }
    return ok ? 0 : 1;
}
