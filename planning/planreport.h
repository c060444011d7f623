#pragma once
// What a solved plan gives the mill: the plan report, each product's formula,
// the batch sheets and the purchase list (fixed-width Turkish reports in the
// layout of the solution report, opened by the report pad), and two CSV files
// for scripts. The report files go beside the plan file:
//   <PLAN>_PLAN.TXT       the plan report and the purchase list
//   <PLAN>_<PRODUCT>.TXT  one product's formula
//   <PLAN>_HARMAN.TXT     the batch sheets

#include "core/reporttext.h"
#include "planning/jointsolve.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zeva::planning {

// One feed of a batch: its amount per batch as the plan gives it, the
// weighing step and the amount rounded to it.
struct BatchLine {
    QString feed;
    double exact = 0.0;
    double step = 1.0;
    double rounded = 0.0;
};

// One limit of the product checked on the rounded batch (per unit of the
// batch's weight as weighed).
struct BatchCheck {
    QString name;
    QString kind;  // "Sabit", "Alt" or "Üst"
    double limit = 0.0;
    double reached = 0.0;
    bool broken = false;
};

struct BatchSheet {
    QString product;
    double amount = 0.0;       // to make
    double capacity = 0.0;     // of the mixer
    int batches = 0;           // full batches of equal size
    double batchSize = 0.0;    // amount / batches, at most the capacity
    double batchWeight = 0.0;  // the rounded amounts' sum
    std::vector<BatchLine> feeds;
    std::vector<BatchCheck> checks;
    bool anyBroken() const;
};

// The batch sheet of product `p` of a solved plan for a mixer of `capacity`;
// each feed's step from the stock line of its name, else 1 for a feed of at
// least 5 % of the batch and 0.01 for a smaller one.
BatchSheet batchSheet(const PlanSolution& s, int p, double capacity, const QList<StockLine>& stock);

// The reports; `planFile` is named in their heading.
report::ReportText planReport(const PlanSolution& s, const QDateTime& now, const QString& planFile);
report::ReportText productReport(const PlanSolution& s, int p, const QDateTime& now, const QString& planFile);
report::ReportText batchReport(const std::vector<BatchSheet>& sheets, const PlanSolution& s, const QDateTime& now,
                               const QString& planFile);
// The saving of the joint plan over the one-at-a-time solves, as a manager
// reads a saving: "fark D CUR, %P" with P the difference on the one-at-a-time
// cost. Empty when there is no one-at-a-time cost.
QString savingText(const PlanSolution& s);
// Appended to the plan report: each raw material's total need against its
// stock and what is to be bought.
void addPurchaseList(report::ReportText& t, const PlanSolution& s);

// CSV (UTF-8, comma-separated, a header line): product, feed, amount; and
// name, used, available, least, shadow price, lowest and highest stock over
// which it holds (an unbounded or absent value as an empty cell).
QByteArray planCsv(const PlanSolution& s);
QByteArray stockCsv(const PlanSolution& s);

// The raw materials of a solved plan: every feed of every product (by name,
// Turkish case rules), then the stock lines no product uses, with the use per
// product and in total.
struct MaterialUse {
    QString name;
    std::vector<double> perProduct;
    double total = 0.0;
    int stockLine = -1;  // position in PlanSolution::stock, -1 when none
};
std::vector<MaterialUse> materialUse(const PlanSolution& s);

// Writes the plan report, each product's report and the batch sheets beside
// `planFile` (atomically). Answers the plan report's path, or empty with
// `error` set when a file could not be written.
QString writePlanReports(const PlanSolution& s, const QString& planFile, const QList<PlanLine>& lines,
                         const QList<StockLine>& stock, const QDateTime& now, QString* error);

}  // namespace zeva::planning
