// Times the safe solve (core/safety.h) of generated compound-feed problems of
// 85 feeds x 40 nutrients, with a standard deviation on every feed and
// nutrient (5 % of the content) and every lower and upper nutrient limit asked
// with 95 %, against the mean-value solve of the same problem. Prints the
// median time of each, their ratio, and the passes, cuts and fresh (Big-M)
// solves the safe solves took.
//
//   bench_safety [repetitions-scale]

#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/safety.h"
#include "benchsupport.h"
#include "lpgen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zeva;
using namespace zeva::test;

namespace {

double microseconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int reps = std::max(1, static_cast<int>(5 * scale));
    ProblemGenerator gen(61u);
    std::vector<double> meanTimes, safeTimes;
    int made = 0, passes = 0, cuts = 0, capped = 0, fresh = 0;
    for (int attempt = 0; made < 5 && attempt < 400; ++attempt) {
        GenProblem p = gen.next(85, 85, 40, 40, false, false);
        p.ratios.clear();
        p.apply();
        SafetyData data;
        for (const GenNutrient& n : p.nutrients) {
            for (size_t j = 0; j < p.feeds.size(); ++j)
                if (n.cells[j] > 0.0)
                    data.setSd(p.feeds[j].name, n.name, 0.05 * n.cells[j]);
            data.setProbability(n.name, QStringLiteral("Alt"), 0.95);
            data.setProbability(n.name, QStringLiteral("Üst"), 0.95);
        }
        // Only problems whose safe version has an optimum are timed.
        const SafeResult probe = solveSafe(G(), data);
        if (!probe.optimum || !probe.converged)
            continue;
        ++made;
        std::vector<double> m, s;
        for (int r = 0; r < reps; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            {
                QuietPort port;
                OptimizerOptions options;
                options.reportStep = [](Optimizer&) { return true; };
                KY_OPTIMIZER o(port, G(), options);
            }
            m.push_back(microseconds(t0));
            t0 = std::chrono::steady_clock::now();
            const SafeResult res = solveSafe(G(), data);
            s.push_back(microseconds(t0));
            if (r == 0) {
                passes += res.passes;
                cuts += res.cuts;
                fresh += res.freshSolves;
                capped += res.capped;
            }
        }
        meanTimes.push_back(median(m));
        safeTimes.push_back(median(s));
    }
    if (made == 0) {
        std::printf("no problem with a safe optimum was generated\n");
        return 1;
    }
    const double mean = median(meanTimes), safe = median(safeTimes);
    std::printf("%-9s %14s %14s %8s %8s %8s %8s %8s\n", "size", "mean (us)", "safe (us)", "ratio", "passes", "cuts",
                "fresh", "capped");
    std::printf("%-9s %14.0f %14.0f %8.2f %8.1f %8.1f %8.1f %8d\n", "85x40", mean, safe, safe / mean,
                double(passes) / made, double(cuts) / made, double(fresh) / made, capped);
    return 0;
}
