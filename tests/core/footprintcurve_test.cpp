// The cost against footprint curve on a mix worked by hand: three feeds whose
// footprint per kg avoided costs 12.5 TL (BEZELYE for ARPA, up to its limit)
// and then 30 TL (ÇEMEN for ARPA), so the curve has its two ends and one
// change point between them, whatever the steps; the formula at any
// footprint, a curve stopped half way, the least-cost formula that is the
// least footprint already, and the refusals.
#include "core/footprintcurve.h"

#include "problembuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zeva::test {
namespace {

// ARPA 10 TL/kg, 1.0 kg CO2e/kg; BEZELYE 20 TL/kg, 0.2 kg CO2e/kg, at most
// 75 %; ÇEMEN 40 TL/kg, no CO2e, at most 20 %. Per tonne: the least-cost
// formula is all ARPA (1000 kg CO2e, 10000 TL); BEZELYE replaces ARPA at
// 10 TL / 0.8 kg = 12.5 TL per kg avoided down to 400 kg CO2e (17500 TL);
// then ÇEMEN at 30 TL / 1.0 kg = 30 TL per kg down to 200 (23500 TL).
const QList<CarbonFactor> kHandFactors = {{QStringLiteral("ARPA"), 1.0, 0.0, QString()},
                                          {QStringLiteral("BEZELYE"), 0.2, 0.0, QString()},
                                          {QStringLiteral("ÇEMEN"), 0.0, 0.0, QString()}};

void buildHandMix()
{
    ProblemBuilder b;
    b.feed(QStringLiteral("ARPA"), 10.0)
        .feed(QStringLiteral("BEZELYE"), 20.0, {}, {}, 0.75)
        .feed(QStringLiteral("ÇEMEN"), 40.0, {}, {}, 0.2)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("HP"), {}, 5.0, {}, {8.0, 10.0, 12.0})
        .apply();
}

// The cost per tonne at a footprint, by the hand-worked stretches.
double handCost(double fp)
{
    return fp >= 400.0 ? 10000.0 + 12.5 * (1000.0 - fp) : 17500.0 + 30.0 * (400.0 - fp);
}

FootprintCurve handCurve(int steps, std::function<bool(int, int)> progress = {})
{
    buildHandMix();
    QString why;
    const std::optional<CurveProblem> cp = carbonCurveProblem(G(), kHandFactors, &why);
    EXPECT_TRUE(cp) << why.toStdString();
    if (!cp)
        return {};
    FootprintCurveOptions options;
    options.steps = steps;
    options.progress = std::move(progress);
    return runFootprintCurve(*cp, options);
}

TEST(FootprintCurve, TheHandWorkedMixWhateverTheSteps)
{
    for (int steps : {1, 2, 7, 60}) {
        SCOPED_TRACE(steps);
        const FootprintCurve c = handCurve(steps);
        ASSERT_EQ(c.points.size(), 3u) << c.refusal.toStdString();
        const double fp[] = {1000.0, 400.0, 200.0};
        const double cost[] = {10000.0, 17500.0, 23500.0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.points[i].footprint, fp[i], 1e-6);
            EXPECT_NEAR(c.points[i].cost, cost[i], 1e-6);
        }
        ASSERT_TRUE(c.slope(0) && c.slope(1));
        EXPECT_NEAR(*c.slope(0), 12.5, 1e-9);
        EXPECT_NEAR(*c.slope(1), 30.0, 1e-9);
        EXPECT_FALSE(c.slope(2));
        EXPECT_FALSE(c.cancelled);
        EXPECT_EQ(c.feeds, (QStringList{QStringLiteral("ARPA"), QStringLiteral("BEZELYE"), QStringLiteral("ÇEMEN")}));
        // The change point's formula, kg per tonne.
        EXPECT_NEAR(c.points[1].amounts[0], 250.0, 1e-6);
        EXPECT_NEAR(c.points[1].amounts[1], 750.0, 1e-6);
        EXPECT_NEAR(c.points[1].amounts[2], 0.0, 1e-6);
        EXPECT_EQ(c.unit(), QStringLiteral("kg CO2e/ton"));
        EXPECT_EQ(c.costUnit(), QStringLiteral("TL/ton"));
        EXPECT_EQ(c.slopeUnit(), QStringLiteral("TL/kg CO2e"));
    }
}

TEST(FootprintCurve, TheFormulaAtAnyFootprintBetweenTheEnds)
{
    const FootprintCurve c = handCurve(5);
    ASSERT_EQ(c.points.size(), 3u);
    const struct {
        double fp;
        double arpa, bezelye, cemen;
    } cases[] = {
        {1000.0, 1000.0, 0.0, 0.0}, {700.0, 625.0, 375.0, 0.0}, {400.0, 250.0, 750.0, 0.0},
        {300.0, 150.0, 750.0, 100.0}, {200.0, 50.0, 750.0, 200.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fp);
        const std::optional<CurvePoint> p = c.at(k.fp);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->cost, handCost(k.fp), 1e-6);
        EXPECT_NEAR(p->amounts[0], k.arpa, 1e-6);
        EXPECT_NEAR(p->amounts[1], k.bezelye, 1e-6);
        EXPECT_NEAR(p->amounts[2], k.cemen, 1e-6);
    }
    for (double outside : {1000.5, 199.5, std::nan("")})
        EXPECT_FALSE(c.at(outside)) << outside;
}

TEST(FootprintCurve, StoppedHalfWayKeepsAnExactPart)
{
    QList<int> told;
    const FootprintCurve c = handCurve(10, [&](int done, int total) {
        told << done;
        EXPECT_EQ(total, 11);
        return done < 7;  // stopped after the 7th of 11
    });
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(told, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_GE(c.points.size(), 2u);
    // Seven steps of 80 kg: down to 520, the change at 400 not reached.
    EXPECT_NEAR(c.points.back().footprint, 520.0, 1e-6);
    for (const CurvePoint& p : c.points)
        EXPECT_NEAR(p.cost, handCost(p.footprint), 1e-6) << p.footprint;
}

TEST(FootprintCurve, TheLeastCostFormulaWithTheLeastFootprintIsOnePoint)
{
    buildHandMix();
    // ARPA the cheapest and the cleanest.
    const QList<CarbonFactor> factors = {{QStringLiteral("ARPA"), 0.1, 0.0, QString()},
                                         {QStringLiteral("BEZELYE"), 0.5, 0.0, QString()},
                                         {QStringLiteral("ÇEMEN"), 0.9, 0.0, QString()}};
    QString why;
    const std::optional<CurveProblem> cp = carbonCurveProblem(G(), factors, &why);
    ASSERT_TRUE(cp) << why.toStdString();
    const FootprintCurve c = runFootprintCurve(*cp);
    ASSERT_EQ(c.points.size(), 1u);
    EXPECT_NEAR(c.points[0].footprint, 100.0, 1e-9);
    EXPECT_NEAR(c.points[0].cost, 10000.0, 1e-9);
    EXPECT_FALSE(c.slope(0));
    EXPECT_TRUE(c.at(100.0));
    EXPECT_FALSE(c.at(150.0));
}

TEST(FootprintCurve, Refusals)
{
    buildHandMix();
    QString why;
    EXPECT_FALSE(carbonCurveProblem(G(), kHandFactors.mid(0, 2), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("faktörü yok"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("ÇEMEN"))) << why.toStdString();

    // No formula meets the limits: HP above what any feed holds.
    ProblemBuilder b;
    b.feed(QStringLiteral("ARPA"), 10.0)
        .feed(QStringLiteral("BEZELYE"), 20.0)
        .feed(QStringLiteral("ÇEMEN"), 40.0)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("HP"), {}, 50.0, {}, {8.0, 10.0, 12.0})
        .apply();
    why.clear();
    EXPECT_FALSE(carbonCurveProblem(G(), kHandFactors, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("formül yok"))) << why.toStdString();

    // A curve asked of a row the problem lacks.
    CurveProblem none;
    none.problem = G();
    none.rowName = QStringLiteral("CH4");
    const FootprintCurve c = runFootprintCurve(none);
    EXPECT_TRUE(c.points.empty());
    EXPECT_EQ(c.refusal, QStringLiteral("Problemde CH4 satırı yok."));
}

}  // namespace
}  // namespace zeva::test
