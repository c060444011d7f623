// Times the cost against footprint curve (core/footprintcurve.h) of 100 steps
// on generated compound-feed problems of 85 feeds x 40 nutrients against one
// limit sweep of the same length over the same row: the carbon footprint's
// upper limit run from the least-cost formula's footprint down to the least
// footprint (core/sweep.h, with its exact changes). The curve's time counts
// the two ends (the least-cost solve and the least footprint) as well.
// Prints the median time of each and the ratio; exits 1 when the curve takes
// more than twice the sweep.
//
//   bench_curve [repetitions-scale]

#include "core/carbon.h"
#include "core/footprintcurve.h"
#include "core/sweep.h"
#include "lpgen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace zeva;
using namespace zeva::test;

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int kSteps = 100;
    const int reps = std::max(1, static_cast<int>(5 * scale));
    ProblemGenerator gen(81u);
    std::mt19937 rng(81u);
    std::uniform_real_distribution<double> factor(0.05, 3.0);
    std::vector<double> curveTimes, sweepTimes;
    int made = 0, points = 0;
    for (int attempt = 0; made < 3 && attempt < 400; ++attempt) {
        GenProblem p = gen.next(85, 85, 40, 40, false, false);
        p.apply();
        QList<CarbonFactor> factors;
        for (const Row& feed : G().AYMTABLE)
            factors.append({feed.value(YMNAME).trimmed(), factor(rng), 0.0, QString()});
        QString why;
        const std::optional<CurveProblem> cp = carbonCurveProblem(G(), factors, &why);
        if (!cp || cp->leastCostEnd - cp->leastEnd < 1e-3 * cp->leastCostEnd)
            continue;
        ++made;
        const ActiveProblem source = G();
        SweepTarget target;
        target.kind = SweepTarget::Kind::Limit;
        target.table = SweepTarget::Source::Nutrients;
        target.tableRow = static_cast<int>(cp->problem.ABMTABLE.size()) - 1;
        target.cell = BMULIMIT;
        target.name = kCarbonRowName;
        target.limitKind = QStringLiteral("Üst");
        const double from = std::ceil(cp->leastCostEnd * 1e6) / 1e6;
        const double to = std::ceil((cp->leastEnd + 1e-6) * 1e6) / 1e6;
        for (int r = 0; r < reps; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            QString refusal;
            const std::optional<CurveProblem> again = carbonCurveProblem(source, factors, &refusal);
            FootprintCurveOptions options;
            options.steps = kSteps;
            const FootprintCurve c = runFootprintCurve(*again, options);
            auto t1 = std::chrono::steady_clock::now();
            const SweepResult s = runSweep(cp->problem, target, from, to, kSteps);
            auto t2 = std::chrono::steady_clock::now();
            if (c.points.size() < 2 || s.steps.size() != static_cast<size_t>(kSteps + 1)) {
                std::fprintf(stderr, "no curve or no sweep: %s\n", qPrintable(c.refusal));
                return 1;
            }
            points = static_cast<int>(c.points.size());
            curveTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            sweepTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
        std::printf("problem %d: %d change points\n", made, points);
    }
    if (made == 0) {
        std::fprintf(stderr, "no problem made\n");
        return 1;
    }
    const double curve = medianOf(curveTimes), sweep = medianOf(sweepTimes);
    std::printf("%-24s %12s\n", "85 feeds x 40, 100 steps", "median (us)");
    std::printf("%-24s %12.0f\n", "cost-footprint curve", curve);
    std::printf("%-24s %12.0f\n", "limit sweep", sweep);
    std::printf("%-24s %12.2f\n", "ratio curve / sweep", sweep > 0 ? curve / sweep : 0.0);
    return curve <= 2.0 * sweep ? 0 : 1;
}
