#pragma once
// The carbon footprint of a plan (planning/jointsolve.h, a plan of one
// period; planning/periodplan.h, a plan over periods), and caps on it.
//
// Every feed has a factor, kg CO2e per kg as fed without land-use change
// (LUC), its LUC share apart (core/carbon.h); a list's name reaches a
// product's feed as a stock line's does (FeedNameIndex, the Turkish name
// key). A product's feed amounts in the plan are in the products' weight
// unit (Kg, or Ton: the only units a footprint can be told in); with its
// weight row (AGIRLIK fixed at W, every feed 1 in it) a feed's kg is its
// amount / W times the unit's kg, without one its share of the product's
// amount. Then:
//   a product's footprint (kg CO2e) = sum over its feeds of kg x factor,
//   its kg CO2e per tonne = footprint / (its amount in tonnes),
//   the plan's (and each period's) total = the sum over its products.
// A feed in the plan without a factor is never counted as 0 in silence: the
// figures it touches are lower bounds ("en az") and it is named.
//
// Caps: on the plan's total (kg CO2e, one row across every product, as the
// stock's rows are laid across them) and on each product's kg CO2e per tonne
// (a row in each product: its footprint at most the cap times its tonnes).
// Each row's shadow price is the change of the plan's cost (TL) per kg CO2e
// more of the row's bound. A cap is refused while a feed that can enter a
// product lacks a factor, for a product without a weight row, or in a unit
// other than Kg or Ton. A cap no plan meets is told with the least possible.
//
// Everything here works on values; nothing reads or changes the active
// problem.

#include "core/carbon.h"
#include "planning/jointsolve.h"
#include "planning/periodplan.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zeva::planning {

// The kg in one unit of a product's weight unit: Kg 1, Ton 1000 (letter
// case by the Turkish rules); none for any other.
std::optional<double> kgPerWeightUnit(const QString& weight);

// The fixed value of a product's weight row (every feed 1 in it, fixed, or
// lower and upper limits equal, above 0); none without one.
std::optional<double> weightRowOf(const Product& product);

// Per feed of `product`: its factor; none when the list has none for it.
std::vector<std::optional<CarbonFactor>> productFactors(const Product& product,
                                                        const QList<CarbonFactor>& factors);

struct ProductFootprint {
    QString name;
    int period = 0;        // over periods: its period (from 1); else 0
    double amount = 0.0;   // in the products' weight unit
    double tonnes = 0.0;
    double co2e = 0.0;     // kg CO2e, without LUC
    double luc = 0.0;      // kg CO2e from land-use change
    double perTonne = 0.0;
    double lucPerTonne = 0.0;
    QStringList missing;   // feeds it uses without a factor
    QStringList lucUnknown;  // feeds it uses with a factor whose LUC share is not known (counted 0)
    bool lucKnown = false;   // some feed it uses has a LUC share given
    bool complete() const { return missing.isEmpty(); }
};

struct PlanFootprint {
    QString refusal;       // why there is none (a weight unit); empty: computed
    bool overPeriods = false;
    std::vector<ProductFootprint> products;  // in the plan's order
    std::vector<double> periodCo2e, periodLuc;  // over periods: per period (index 0: the first)
    std::vector<char> periodComplete, periodLucComplete;
    double co2e = 0.0;
    double luc = 0.0;
    QStringList missing;   // every feed used without a factor, once
    // Every feed used with a factor whose LUC share is not known, once: the
    // LUC figures are lower bounds; with no LUC share known at all, not known.
    QStringList lucUnknown;
    bool lucKnown = false;
    bool complete() const { return missing.isEmpty(); }
};

// The footprint of a solved plan.
PlanFootprint planFootprint(const PlanSolution& s, const QList<CarbonFactor>& factors);
PlanFootprint planFootprint(const PeriodPlanSolution& s, const QList<CarbonFactor>& factors);

struct PlanCaps {
    OptNum total;     // kg CO2e over the whole plan
    OptNum perTonne;  // kg CO2e per tonne of each product
    bool any() const { return total.has_value() || perTonne.has_value(); }
};

// Why the products cannot take these caps (see above: naming every feed that
// lacks a factor, with its product); empty when they can or no cap is asked.
QString planCapRefusal(const std::vector<Product>& products, const QList<CarbonFactor>& factors,
                       const PlanCaps& caps);

// The caps as plan rows over `products` made in `amounts`: the total's
// first when asked, then one per product; planCapRefusal must be empty.
// `periods` (over periods, per product) names a product's row with its
// period.
std::vector<PlanRow> planCapRows(const std::vector<Product>& products, const std::vector<double>& amounts,
                                 const QList<CarbonFactor>& factors, const PlanCaps& caps,
                                 const std::vector<int>& periods = {});

// A cap in the solved plan.
struct PlanCapState {
    QString name;          // "Plan" or the product (with its period)
    bool perTonne = false; // kg CO2e/ton of a product; else kg CO2e of the plan
    double cap = 0.0;
    double reached = 0.0;  // in the cap's unit
    double shadow = 0.0;   // TL (the plan's currency) per kg CO2e more of the bound
    bool binding = false;
};
std::vector<PlanCapState> planCapStates(const std::vector<PlanRowResult>& rows, const std::vector<Product>& products,
                                        const std::vector<double>& amounts, const PlanCaps& caps,
                                        const std::vector<int>& periods = {});

// Plans solved under caps: as solvePlan and solvePeriodPlan, the caps' rows
// held. A refused cap refuses the plan; with no optimum under the caps where
// the plan has one without them, the message says, for each cap no plan can
// meet, the least possible (or that they cannot be met together).
PlanSolution solvePlanCapped(const Plan& plan, const QString& planFolder, const QList<CarbonFactor>& factors,
                             const PlanCaps& caps);
PeriodPlanSolution solvePeriodPlanCapped(const Plan& plan, const QString& planFolder,
                                         const QList<CarbonFactor>& factors, const PlanCaps& caps);

// The plan footprint report: fixed-width text, each product with its
// amount, footprint and kg CO2e per tonne (its period over periods), the
// periods' totals, the plan's total ("en az" and the feeds without a factor
// where some lack one), and each cap with its shadow price.
report::ReportText planFootprintReport(const PlanFootprint& f, const std::vector<PlanCapState>& caps,
                                       const QString& planFile, const QString& currency, const QDateTime& when);

}  // namespace zeva::planning
