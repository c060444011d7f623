// A ration's methane worked by hand: 10 kg of dry matter a day (KMT fixed)
// of silage (at most 8 kg), barley and a fat (at most 0.4 kg), for a cow of
// 600 kg giving milk of 4 % fat. Per kg of dry matter: NDF 0.5 / 0.2 / 0,
// HY 0.03 / 0.02 / 0.99; prices per kg of dry matter 2, 5 and 27 TL.
//
// Moraes without a GE row: the constant c = -9.311 + 0.042 x 18.45 x 10
// + 0.008 x 600 + 1.621 x 4 = 9.722, and a kg of each feed adds
// 0.094 x NDF% / 10 - 0.381 x HY% / 10: 0.3557, 0.1118 and -3.7719 MJ (the
// fat's part of the cap's row is below 0).
//   - cheapest: 8 silage + 2 barley, 26 TL; NDF 44 %, HY 2.8 %, 12.7912 MJ;
//   - least methane: 0.4 fat + 9.6 barley, 9.722 - 1.50876 + 1.07328 = 9.28652;
//   - under a 12 MJ cap the 0.7912 MJ too many go cheapest by fat for barley
//     (22 TL for 3.8837 MJ): fat 0.203723, barley 1.796277, 30.481906 TL,
//     shadow price -22 / 3.8837 = -5.664701 TL/MJ.
#include "core/activeproblem.h"
#include "core/methane.h"

#include "problembuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace zeva;
using test::ProblemBuilder;

// The ration above; the units of NDF and HY, a GE row, the dry matter's row
// and the type as a case wants them.
ActiveProblem methaneRation(const QString& ndfUnit = QStringLiteral("Kg/Kg"),
                            const QString& fatUnit = QStringLiteral("Kg/Kg"), bool energyRow = false,
                            bool fixedDryMatter = true, const QString& type = QStringLiteral("G"))
{
    const auto scale = [](const QString& unit) {
        return unit == QLatin1String("%") ? 100.0 : unit == QLatin1String("g/Kg") ? 1000.0 : 1.0;
    };
    const double n = scale(ndfUnit), f = scale(fatUnit);
    ProblemBuilder b(type);
    // Prices per kg as fed: 2 TL a kg of dry matter at 50, 90 and 100 % KMO.
    b.feed(QStringLiteral("MISIR SİLAJI"), 1.0, {}, {}, 8.0)
        .feed(QStringLiteral("ARPA"), 4.5)
        .feed(QStringLiteral("BY-PASS YAĞ"), 27.0, {}, {}, 0.4);
    if (fixedDryMatter)
        b.nutrient(QStringLiteral("KMT"), 10.0, {}, {}, {1, 1, 1}, QStringLiteral("Kg/Kg"));
    else
        b.nutrient(QStringLiteral("KMT"), {}, 10.0, {}, {1, 1, 1}, QStringLiteral("Kg/Kg"));
    b.nutrient(QStringLiteral("KMO"), {}, {}, {}, {50, 90, 100})
        .nutrient(QStringLiteral("NDF"), {}, {}, {}, {0.5 * n, 0.2 * n, 0.0}, ndfUnit)
        .nutrient(QStringLiteral("HY"), {}, {}, {}, {0.03 * f, 0.02 * f, 0.99 * f}, fatUnit);
    if (energyRow)
        b.nutrient(QStringLiteral("GE"), {}, {}, {}, {4.2, 4.4, 8.0}, QStringLiteral("MCal/Kg"));
    b.apply();
    ActiveProblem p;
    p.AYMTABLE = G().AYMTABLE;
    p.ABMTABLE = G().ABMTABLE;
    p.AMATRIX = G().AMATRIX;
    p.APARAMS = G().APARAMS;
    p.AYMNAMES = G().AYMNAMES;
    p.ABMNAMES = G().ABMNAMES;
    p.ABMUNITS = G().ABMUNITS;
    G().reset();
    return p;
}

const QString kMethaneKgKg = QStringLiteral("Kg/Kg");

MethaneInputs methaneCow()
{
    MethaneInputs in;
    in.bodyWeight = 600.0;
    in.milkFat = 4.0;
    return in;
}

TEST(Methane, RationWorkedByHand)
{
    const struct {
        const char* what;
        MethaneCapRequest cap;
        double mj, cost;
        std::optional<double> shadow;  // none: no cap
        bool binding;
    } cases[] = {
        {"no cap", {}, 12.7912, 26.0, std::nullopt, false},
        {"a 12 MJ cap", {12.0, std::nullopt}, 12.0, 30.481906, -5.664701, true},
        {"a loose cap", {20.0, std::nullopt}, 12.7912, 26.0, 0.0, false},
        // 0.9 x 12.7912 = 11.51208: 1.27912 MJ by fat for barley.
        {"a 10 % cut", {std::nullopt, 10.0}, 11.51208, 16.0 + 5.0 * (2.0 - 1.27912 / 3.8837) + 27.0 * 1.27912 / 3.8837,
         -5.664701, true},
    };
    const ActiveProblem p = methaneRation();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MethaneRun r = solveMethane(p, methaneCow(), c.cap);
        ASSERT_TRUE(r.optimum) << r.refusal.toStdString() << r.unmet.toStdString();
        EXPECT_NEAR(r.figures.mj, c.mj, 1e-6);
        EXPECT_NEAR(r.cost, c.cost, 1e-5);
        EXPECT_NEAR(r.figures.dryMatter, 10.0, 1e-9);
        EXPECT_NEAR(r.figures.grams(), c.mj / 55.65 * 1000.0, 1e-5);
        EXPECT_NEAR(r.figures.co2e(), c.mj / 55.65 * 27.0, 1e-6);
        ASSERT_EQ(r.cap.has_value(), c.shadow.has_value());
        if (c.shadow) {
            EXPECT_NEAR(r.cap->shadow, *c.shadow, 1e-5);
            EXPECT_EQ(r.cap->binding, c.binding);
            EXPECT_EQ(r.cap->currency, QStringLiteral("TL"));
        }
    }
    const MethaneRun plain = solveMethane(p, methaneCow(), {});
    EXPECT_NEAR(plain.figures.ndf, 44.0, 1e-9);
    EXPECT_NEAR(plain.figures.fat, 2.8, 1e-9);
    EXPECT_NEAR(plain.figures.grossEnergy, 184.5, 1e-9);

    // A cap below the least methane: none found, the least told.
    const MethaneRun unmet = solveMethane(p, methaneCow(), {9.0, std::nullopt});
    EXPECT_FALSE(unmet.optimum);
    EXPECT_EQ(unmet.unmet, QStringLiteral("9 MJ/gün metan sınırı karşılanamıyor; en az 9.2865 mümkün."));
    ASSERT_TRUE(leastMethane(p, methaneCow()));
    EXPECT_NEAR(*leastMethane(p, methaneCow()), 9.28652, 1e-6);
}

// The contents in other units, and the IPCC equation on a GE row in MCal.
TEST(Methane, UnitsAndTheGrossEnergyRow)
{
    for (const auto& [ndf, fat] : {std::pair{"%", "g/Kg"}, std::pair{"g/Kg", "%"}}) {
        SCOPED_TRACE(ndf);
        const MethaneRun r = solveMethane(methaneRation(QString::fromLatin1(ndf), QString::fromLatin1(fat)),
                                          methaneCow(), {12.0, std::nullopt});
        ASSERT_TRUE(r.optimum) << r.refusal.toStdString();
        EXPECT_NEAR(r.cost, 30.481906, 1e-5);
    }
    MethaneInputs ipcc;
    ipcc.equation = MethaneEquation::Ipcc;
    const MethaneRun r = solveMethane(methaneRation(QStringLiteral("Kg/Kg"), QStringLiteral("Kg/Kg"), true), ipcc, {});
    ASSERT_TRUE(r.optimum) << r.refusal.toStdString();
    EXPECT_TRUE(r.figures.energyFromRow);
    // (8 x 4.2 + 2 x 4.4) MCal x 4.184 MJ, 6.5 % of it.
    EXPECT_NEAR(r.figures.grossEnergy, 177.4016, 1e-9);
    EXPECT_NEAR(r.figures.mj, 11.531104, 1e-9);
}

TEST(Methane, Refusals)
{
    MethaneInputs noWeight = methaneCow();
    noWeight.bodyWeight.reset();
    ActiveProblem withRow = methaneRation();
    withRow.ABMTABLE.append(Row{QStringLiteral("CH4"), QStringLiteral("MJ"), QString(), QString(), QString()});
    withRow.AMATRIX.append(Row{QString(), QString(), QString()});
    const struct {
        const char* what;
        ActiveProblem problem;
        MethaneInputs in;
        MethaneCapRequest cap;
        const char* says;
    } cases[] = {
        {"a compound feed", methaneRation(kMethaneKgKg, kMethaneKgKg, false, true, QStringLiteral("K")), methaneCow(), {},
         "yalnızca günlük rasyonda"},
        {"dry matter not fixed", methaneRation(kMethaneKgKg, kMethaneKgKg, false, false), methaneCow(), {20.0, std::nullopt},
         "kuru maddesi sabit değil"},
        {"a unit not known", methaneRation(QStringLiteral("ppm")), methaneCow(), {}, "NDF satırının birimi \"ppm\""},
        {"no body weight", methaneRation(), noWeight, {}, "canlı ağırlığını"},
        {"a CH4 row already", withRow, methaneCow(), {20.0, std::nullopt}, "CH4 adlı bir besin maddesi zaten var"},
        {"a cut of 100 %", methaneRation(), methaneCow(), {std::nullopt, 100.0}, "azaltma oranı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MethaneRun r = solveMethane(c.problem, c.in, c.cap);
        EXPECT_FALSE(r.optimum);
        EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(c.says))) << r.refusal.toStdString();
    }
    // Without a fixed dry matter the methane is still told, from the ration's own.
    const MethaneRun loose = solveMethane(methaneRation(kMethaneKgKg, kMethaneKgKg, false, false), methaneCow(), {});
    ASSERT_TRUE(loose.optimum) << loose.refusal.toStdString();
    EXPECT_NEAR(loose.figures.dryMatter, 10.0, 1e-9);
}

}  // namespace
