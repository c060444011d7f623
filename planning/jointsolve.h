#pragma once
// The joint solve of a plan: one linear programme over every feed of every
// product. Each product keeps every limit of its own problem (per unit of the
// product, scaled by its amount) and its own prices; each stock line adds a
// row holding the raw material's use over the products within what is
// available and above the least amount to use.
//
// The programme is solved by GLPK's simplex (the library from Debian), with
// its presolver off so that the final basis gives the stock rows' shadow
// prices and, through its sensitivity analysis, the range of stock over
// which each holds. The single-problem solve of the program is not used here:
// its dense tableau does not scale to plans of dozens of products.

#include "planning/plan.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zeva::planning {

struct StockResult {
    QString name;              // as the stock table gives it
    bool matched = false;      // some product has a feed of that name
    OptNum available, least;
    double used = 0.0;         // over every product
    std::vector<double> perProduct;
    // Value of one more unit of the bound in force (currency per weight
    // unit): above 0 a binding availability (more stock saves that much),
    // below 0 a binding least use (one more unit to use costs that much);
    // 0 when neither binds.
    double shadow = 0.0;
    bool binding = false;
    bool leastBinding = false;
    // The range of the bound in force (the available amount, or the least
    // amount when that binds) over which the shadow price holds, never past
    // the line's other limit; none: unbounded on that side.
    OptNum rangeLow, rangeHigh;
};

// A limit over the feeds of several products beside their own and the
// stock's: the sum over products p and their feeds j of coef[p][j] x[p][j]
// at most `upper` (a cap on the plan's carbon footprint is one; a product's
// own cap is one whose coefficients are those of that product only). A
// product without coefficients (an empty list) takes no part in it.
struct PlanRow {
    QString name;
    std::vector<std::vector<double>> coef;  // per product, per feed
    double upper = 0.0;
    // The products it reaches (some coefficient not 0).
    std::vector<size_t> reaches() const;
};

// A plan row in the solved plan: its sum, and its signed shadow price (the
// change of the cost per unit more of `upper`: 0 or below) when it binds.
struct PlanRowResult {
    QString name;
    double upper = 0.0;
    double activity = 0.0;
    double shadow = 0.0;
    bool binding = false;
};

// The sum of a plan row over the amounts `use` (per product, per feed).
double planRowSum(const PlanRow& row, const std::vector<std::vector<double>>& use);

struct PlanSolution {
    enum class Status { Solved, NoOptimum, Refused };
    Status status = Status::Refused;
    QString message;  // why it was refused or why there is no optimum
    std::vector<Product> products;
    std::vector<double> amounts;                 // per product, to make
    std::vector<std::vector<double>> feedUse;    // per product, per feed: the amount in the plan
    std::vector<double> productCost;             // per product, in total
    double cost = 0.0;
    std::vector<StockResult> stock;
    QStringList unmatchedStock;                  // stock lines no product has a feed for
    // One-at-a-time solves in the plan's order, each from the stock the
    // earlier ones left: their total cost when every product found a
    // formula and the least uses were met; else why not.
    OptNum sequentialCost;
    QString sequentialNote;
    // No optimum: the products without a formula of their own even with
    // unlimited stock, and the stock lines whose removal makes the plan
    // solvable.
    QStringList conflictingProducts;
    QStringList conflictingStock;
    // The plan rows the solve held, in their order.
    std::vector<PlanRowResult> planRows;
};

// Solves the plan: reads its problem files (paths relative to `planFolder`),
// checks it and solves it jointly and one product at a time.
PlanSolution solvePlan(const Plan& plan, const QString& planFolder);

// The same on products already read, `amounts` per product. Without
// `oneAtATime` only the joint programme is solved (no one-at-a-time cost, no
// search for conflicting lines). `rows` hold beside the products' limits and
// the stock; a one-at-a-time solve holds those that reach its product only
// (one that reaches several products leaves no one-at-a-time cost).
PlanSolution solveProducts(std::vector<Product> products, const std::vector<double>& amounts,
                           const QList<StockLine>& stock, bool oneAtATime = true,
                           const std::vector<PlanRow>& rows = {});

}  // namespace zeva::planning
