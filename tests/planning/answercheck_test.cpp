// The check of a plan's answer against the limits the user wrote, before it
// is shown: each kind of limit, broken by a little more than the tolerance,
// is named; met to within it, nothing is.

#include "planning/plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace zeva::planning {
namespace {

// Two feeds, 1000 kg: MISIR (HP 8, CA 0) at most 70 %, SOYA (HP 44, CA 1)
// at least 10 %; HP at least 18, CA fixed 0.25, CA/HP at most 0.02, weight 1.
Product product()
{
    Product p;
    p.name = QStringLiteral("BROYLER");
    p.feeds = {QStringLiteral("MISIR"), QStringLiteral("SOYA")};
    p.prices = {10.0, 20.0};
    p.feedFix = {std::nullopt, std::nullopt};
    p.feedLow = {std::nullopt, 0.1};
    p.feedUpp = {0.7, std::nullopt};
    p.nutrients = {{QStringLiteral("AGIRLIK"), QStringLiteral("Kg/Kg"), 1.0, std::nullopt, std::nullopt, {1.0, 1.0}},
                   {QStringLiteral("HP"), QStringLiteral("%"), std::nullopt, 18.0, std::nullopt, {8.0, 44.0}},
                   {QStringLiteral("CA"), QStringLiteral("%"), 0.25, std::nullopt, std::nullopt, {0.0, 1.0}}};
    p.ratios = {{QStringLiteral("CA/HP"), 2, 1, std::nullopt, std::nullopt, 0.02}};
    return p;
}

TEST(PlanAnswerCheck, EachBrokenLimitIsNamedAndAMetOneIsNot)
{
    // 700 + 300 kg: HP 18.8, CA 0.3, CA/HP 0.01596; 750 + 250: HP 17. Each
    // case moves the limits its amounts are to meet or break.
    struct Case {
        const char* what;
        std::vector<double> use;
        std::function<void(Product&)> change;
        const char* says;  // empty: no fault
    };
    const auto none = [](Product&) {};
    const Case cases[] = {
        {"every limit met", {700.0, 300.0}, [](Product& p) { p.nutrients[2].fix = 0.3; p.ratios[0].upp = 0.3 / 18.8; }, ""},
        {"met within the tolerance", {700.0, 300.0}, [](Product& p) { p.nutrients[2].fix = 0.3 * (1 + 1e-7); p.ratios[0].upp = 0.3 / 18.8; }, ""},
        {"a nutrient under its lower limit", {750.0, 250.0}, [](Product& p) { p.feedUpp[0].reset(); }, "HP 17, alt sınır 18"},
        {"a fixed nutrient off", {700.0, 300.0}, none, "CA 0,3, sabit 0,25"},
        {"a ratio over its upper limit", {700.0, 300.0}, [](Product& p) { p.nutrients[2].fix = 0.3; p.ratios[0].upp = 0.0159; }, "CA/HP 0,01595744681, üst sınır 0,0159"},
        {"a feed over its share", {710.0, 290.0}, [](Product& p) { p.nutrients[1].low = 0.0; p.nutrients[2].fix.reset(); p.ratios.clear(); }, "MISIR 0,71, üst sınır 0,7"},
        {"a feed under its share", {910.0, 90.0}, [](Product& p) { p.nutrients[1].low = 0.0; p.nutrients[2].fix.reset(); p.ratios.clear(); p.feedUpp[0].reset(); }, "SOYA 0,09, alt sınır 0,1"},
        {"the weight off", {700.0, 299.0}, [](Product& p) { p.nutrients[1].low = 0.0; p.nutrients[2].fix.reset(); p.ratios.clear(); }, "AGIRLIK 0,999, sabit 1"},
        {"an amount below 0", {1001.0, -1.0}, [](Product& p) { p.nutrients[1].low.reset(); p.nutrients[2].fix.reset(); p.ratios.clear(); p.feedUpp[0].reset(); p.feedLow[1].reset(); }, "SOYA miktarı -1"},
        {"one amount too few", {1000.0}, none, "yem maddesinin 1 miktarı"},
    };
    for (const Case& c : cases) {
        Product p = product();
        c.change(p);
        const QString fault = productAnswerFault(p, 1000.0, c.use);
        if (*c.says == '\0') {
            EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toStdString();
        } else {
            EXPECT_TRUE(fault.startsWith(QStringLiteral("BROYLER: "))) << c.what << ": " << fault.toStdString();
            EXPECT_TRUE(fault.contains(QString::fromUtf8(c.says))) << c.what << ": " << fault.toStdString();
        }
    }
}

}  // namespace
}  // namespace zeva::planning
