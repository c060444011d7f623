#pragma once
// A plan over periods (weeks by default, any length): each plan line is made
// in its period; each raw material is bought, used and held. One linear
// programme over every period:
//   columns  x[p,j]  the amount of feed j in product p (in its period),
//            b[r,t]  the purchase of raw material r in period t, at that
//                    period's price,
//            s[r,t]  the stock of r at the end of period t, at the holding
//                    cost per unit and period;
//   rows     each product's limits, scaled by its amount (as the joint solve
//            of one period lays them out);
//            the balance s[r,t-1] + b[r,t] - use[r,t] - s[r,t] = 0, with
//            s[r,0] the opening stock;
//            b[r,t] <= available (the stock line's available: the most
//            bought in a period), use[r,t] >= least (its least use, per
//            period), s[r,t] <= capacity (the store line's);
//            s[r,t] >= safety in every period and s[r,T] >= closing (or
//            = closing) in the plan's last period T (the store line's
//            safety and closing stocks, where it gives them).
// The plan runs to the last period of its lines; period prices past it are
// not used. A raw material without a store line is not held (s[r,t] = 0): it is
// bought in the period it is used.
// The cost is the purchases at their period's price plus the holding cost.
// A raw material without a period price takes the price its problems give;
// where they give different prices the plan is refused. A raw material the
// period prices name is priced in every period of the plan: a period left
// out refuses the plan. Raw materials are the
// products' priced feeds, matched by name under the Turkish case rules; a
// list's name reaches one as a stock line's does (FeedNameIndex).
//
// The programme is solved by CLP's simplex (Debian's coinor-libclp-dev:
// faster than GLPK's on these plans, bench/plan_bench.cpp); GLPK's simplex
// then takes CLP's optimal basis (no steps) for the figures, the shadow
// prices and, through its sensitivity analysis, their ranges, and solves
// alone when CLP ends in any other way than an optimum or no feasible plan.
//
// Beside the joint optimum, the week-by-week cost: each period solved alone
// in turn from the stock the earlier ones left, buying nothing ahead.

#include "lp/model.h"
#include "planning/jointsolve.h"
#include "planning/plan.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zeva::planning {

// Where a period's price came from: the problems' price (no period price for
// it), typed into the Dönem Fiyatları tab, or a list or supplier's sheet.
enum class PriceFrom { Problem, Tab, File };

// One raw material in one period.
struct MaterialPeriod {
    double price = 0.0;
    PriceFrom priceFrom = PriceFrom::Problem;
    QString priceFile;  // PriceFrom::File: the file's name
    double bought = 0.0;
    double used = 0.0;
    double stockEnd = 0.0;
    // The value of one more unit of a bound in force (currency per weight
    // unit), as the joint solve's stock rows give it: above 0 a binding
    // upper bound (capacity, amount available), below 0 a binding least use.
    // None when the bound does not bind or there is none; with it the range
    // of the bound over which it holds (none: unbounded on that side).
    OptNum capacityShadow, capacityLow, capacityHigh;
    OptNum availableShadow, availableLow, availableHigh;
    OptNum leastShadow, leastLow, leastHigh;
    // The safety stock's row (the least held at the period's end), as the
    // bounds above: below 0 when it binds.
    OptNum safetyShadow, safetyLow, safetyHigh;
    // The value of one more unit of the raw material at hand in the period
    // (the balance row's shadow price).
    double value = 0.0;
};

struct MaterialPlan {
    QString name;        // as the first product naming it spells it
    double opening = 0.0;
    OptNum capacity;
    double holding = 0.0;
    OptNum available, least;  // per period (the stock line)
    // The store line's closing stock (at least, or exactly with
    // `closingExact`) and safety stock; the closing row's shadow price and
    // range as the bounds' (none when it does not bind).
    OptNum closing, safety;
    bool closingExact = false;
    OptNum closingShadow, closingLow, closingHigh;
    // The price its problems give (none when they give different prices).
    OptNum problemPrice;
    std::vector<MaterialPeriod> periods;
};

struct PeriodPlanSolution {
    enum class Status { Solved, NoOptimum, Refused };
    Status status = Status::Refused;
    QString message;
    int periods = 0;
    bool periodPrices = false;                // the plan was given period prices
    std::vector<Product> products;            // one per plan line
    std::vector<double> amounts;
    std::vector<int> periodOf;                // per product: its period (1-based)
    std::vector<std::vector<double>> feedUse; // per product, per feed
    std::vector<double> productCost;          // per product: its use at its period's prices
    std::vector<MaterialPlan> materials;
    std::vector<double> periodCost;           // per period: purchases and holding
    // The joint programme as the LP layer was given it, when the input asked
    // for it (the bench solves it with CLP alone); none otherwise.
    std::shared_ptr<const lp::Model> programme;
    double cost = 0.0;
    // Each period solved alone in turn (leftovers carried, nothing bought
    // ahead): the total, or why there was none.
    OptNum weekByWeekCost;
    QString weekByWeekNote;
    QStringList unmatched;  // list names no product has a feed for ("stok: X", ...)
    // No optimum: the products with no formula of their own, the first
    // period the plan cannot reach, and the list lines whose removal makes
    // the plan solvable.
    QStringList conflictingProducts;
    int firstFailingPeriod = 0;
    QStringList conflictingLines;
    // The plan rows the solve held (PeriodPlanInput::rows), in their order.
    std::vector<PlanRowResult> planRows;
};

// A plan's lines read with their problems, ready for the solve.
struct PeriodPlanInput {
    std::vector<Product> products;
    std::vector<double> amounts;
    std::vector<int> periods;  // 1-based
    QList<StockLine> stock;
    QList<StoreLine> store;
    QList<PeriodPrice> prices;
    // Limits over the products' feeds beside their own (per plan line, as
    // the joint solve's plan rows); the week-by-week solve holds those that
    // reach one product only.
    std::vector<PlanRow> rows{};
    // With it the programme finds the least sum of this row instead of the
    // least cost (purchases and holding cost nothing): the least carbon
    // footprint a plan can have; `cost` is then that sum.
    std::optional<PlanRow> minimise{};
    // Keep the joint programme in the solution (PeriodPlanSolution::programme).
    bool keepProgramme = false;
};

// Solves the plan over its periods: reads its problem files (relative to
// `planFolder`), checks it and solves it jointly and week by week.
PeriodPlanSolution solvePeriodPlan(const Plan& plan, const QString& planFolder);
// The same on products already read. Without `weekByWeek` only the joint
// programme is solved (no week-by-week cost, no search for conflicts).
PeriodPlanSolution solvePeriods(PeriodPlanInput input, bool weekByWeek = true);

// The saving of the joint plan over the week-by-week one: "fark D CUR, %P";
// empty without a week-by-week cost.
QString periodSavingText(const PeriodPlanSolution& s);

}  // namespace zeva::planning
