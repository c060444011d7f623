// The safe solve's passes going on from the last optimal basis give the
// formula, the probabilities reached and the shadow prices that solving every
// pass afresh gives, with fewer solves from the Big-M start.

#include "core/safety.h"

#include "lpgen.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeva;
using namespace zeva::test;

TEST(SafePasses, WarmPassesGiveTheFreshPassesFormula)
{
    ProblemGenerator gen(6161u);
    int compared = 0, manyPasses = 0, rations = 0;
    for (int t = 0; t < 60 && compared < 25; ++t) {
        const bool daily = t % 4 == 3;
        GenProblem p = gen.next(8, 25, 4, 12, daily, false);
        p.ratios.clear();
        p.apply();
        SafetyData data;
        for (const GenNutrient& n : p.nutrients) {
            for (size_t j = 0; j < p.feeds.size(); ++j)
                if (n.cells[j] > 0.0 && n.name != QLatin1String("KMO"))
                    data.setSd(p.feeds[j].name, n.name, 0.05 * n.cells[j]);
            data.setProbability(n.name, QStringLiteral("Alt"), 0.95);
            data.setProbability(n.name, QStringLiteral("Üst"), 0.9);
        }
        SafeOptions freshOnly;
        freshOnly.warmPasses = false;
        const SafeResult fresh = solveSafe(G(), data, freshOnly);
        if (!fresh.optimum || !fresh.converged)
            continue;
        const SafeResult warm = solveSafe(G(), data);
        SCOPED_TRACE("problem " + std::to_string(t));
        ++compared;
        rations += daily;
        ASSERT_TRUE(warm.optimum);
        ASSERT_TRUE(warm.converged);
        EXPECT_NEAR(warm.cost, fresh.cost, 1e-9 * std::max(1.0, std::fabs(fresh.cost)));
        EXPECT_NEAR(warm.meanCost, fresh.meanCost, 1e-12 * std::max(1.0, std::fabs(fresh.meanCost)));
        ASSERT_EQ(warm.feeds, fresh.feeds);
        for (size_t f = 0; f < warm.amounts.size(); ++f)
            EXPECT_NEAR(warm.amounts[f], fresh.amounts[f], 1e-5 * std::max(1.0, fresh.amounts[f])) << warm.feeds.at(static_cast<int>(f)).toStdString();
        ASSERT_EQ(warm.limits.size(), fresh.limits.size());
        for (size_t k = 0; k < warm.limits.size(); ++k) {
            const SafeLimit& a = warm.limits[k];
            const SafeLimit& b = fresh.limits[k];
            EXPECT_EQ(a.nutrient, b.nutrient);
            EXPECT_NEAR(a.reached, b.reached, 1e-6) << a.nutrient.toStdString() << ' ' << a.kind.toStdString();
            EXPECT_NEAR(a.shadow, b.shadow, 1e-4 * std::max(1.0, std::fabs(b.shadow)))
                << a.nutrient.toStdString() << ' ' << a.kind.toStdString();
        }
        // Afresh: the mean-value solve and one per pass. Warm: the mean-value
        // solve and the final one, give or take a pass the basis could not carry.
        EXPECT_EQ(fresh.freshSolves, fresh.passes + 1);
        if (fresh.passes >= 3) {
            ++manyPasses;
            EXPECT_LT(warm.freshSolves, fresh.freshSolves);
            EXPECT_LE(warm.freshSolves, 3);
        }
    }
    std::printf("compared %d, with 3 passes or more %d, daily rations %d\n", compared, manyPasses, rations);
    EXPECT_GE(compared, 15);
    EXPECT_GE(manyPasses, 5);
    EXPECT_GE(rations, 2);
}
