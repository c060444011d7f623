// Times the diagnosis of problems without an optimum (the smallest move of the
// limits, the cheapest formula with it, the conflicting set, the relaxed
// problem solved) against one solve of the same problem, on generated
// compound-feed problems of 85 feeds x 40 nutrients made infeasible. Prints
// the median time of each and the ratio diagnosis / solve, with the linear
// programs the diagnosis solved.
//
//   bench_diagnosis [repetitions-scale]

#include "core/diagnosis.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "benchsupport.h"
#include "lpgen.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zeva;
using namespace zeva::test;

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int reps = std::max(1, static_cast<int>(5 * scale));
    const int wanted = 5;
    ProblemGenerator gen(62u);
    std::vector<double> solve, diagnosis;
    std::vector<int> lps;
    int made = 0, held = 0;
    for (int attempt = 0; made < wanted && attempt < 2000; ++attempt) {
        GenProblem p = gen.next(85, 85, 40, 40, false, true);
        p.apply();
        bool optimum = true;
        {
            QuietPort port;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            KY_OPTIMIZER o(port, G(), options);
            if (o.stopReason == StopReason::NotRun)
                continue;
            optimum = o.optimumFound;
        }
        if (optimum)
            continue;
        const Diagnosis d = diagnose(G());
        if (d.outcome == Diagnosis::Outcome::Failed) {
            std::fprintf(stderr, "the diagnosis did not settle on problem %d\n", attempt);
            return 1;
        }
        if (d.outcome != Diagnosis::Outcome::Relaxed && d.outcome != Diagnosis::Outcome::HeldConflict)
            continue;
        ++made;
        held += d.outcome == Diagnosis::Outcome::HeldConflict;
        lps.push_back(d.lpSolves);
        for (int r = 0; r < reps; ++r) {
            solve.push_back(timeOnce([] {
                QuietPort port;
                OptimizerOptions options;
                options.reportStep = [](Optimizer&) { return true; };
                KY_OPTIMIZER o(port, G(), options);
            }));
            diagnosis.push_back(timeOnce([] { diagnose(G()); }));
        }
    }
    if (made == 0) {
        std::printf("no problem without an optimum generated\n");
        return 1;
    }
    double meanLps = 0.0;
    for (int n : lps)
        meanLps += n;
    meanLps /= static_cast<double>(lps.size());
    const double s = median(solve), d = median(diagnosis);
    std::printf("%-9s %8s %12s %14s %8s %12s\n", "size", "problems", "solve (us)", "diagnosis (us)", "ratio",
                "LPs (mean)");
    std::printf("%-9s %8d %12.0f %14.0f %8.2f %12.1f\n", "85x40", made, s, d, d / s, meanLps);
    if (held)
        std::printf("(%d of them with held rows in conflict)\n", held);
    std::printf("ratio: median time of the whole diagnosis (its own solve of the problem, the smallest\n"
                "relaxation, the cheapest formula with it, the conflicting set, the relaxed problem solved\n"
                "and its solution report) over the median time of one solve without a report\n");
    return 0;
}
