#pragma once
// zeva-solve's plan options: several compound feeds solved together under
// shared stock, instead of one problem file.
//   --plan PLAN.csv       lines "problem file;amount[;mixer capacity]" (paths
//                         relative to the plan file's folder; a header allowed)
//   --stock STOCK.csv     lines "name;available;least[;weighing step]" (empty
//                         cells allowed)
// Both lists are a list file or an .xlsx or .ods sheet, read by the import's
// reader (exchange/importsource.h) with the lists' one header rule: the plan's
// first line names a problem file of its folder, the stock's a feed of the
// plan's problems, and it is data.
//   --plan-csv FILE       the plan's amounts: product, feed, amount
//   --stock-csv FILE      the stock rows: name, used, available, least, signed
//                         shadow price, lowest and highest stock over which it
//                         holds
//   --exact-batches       exact batch sheets (planning/exactbatch.h)
//   --micro-step KG       the micro scale's step of the exact batches
//   --bins N              the most bins of the macro scale an exact batch draws from
//   --hand-step KG        the step of what an exact batch weighs by hand (0.001)
//   --scale-divisions N   a scale weighs a feed of at least N of its steps (10)
//   --batch-csv FILE      the weighings: product, batch (from 1), feed, weight
//   --csv-tr              the CSV files in the Turkish form
// A plan over periods (a line's fourth cell, the period, past 1, or either
// list below) is solved as planning/periodplan.h says:
//   --store STORE.csv     lines "name;opening stock;capacity;holding cost"
//                         [;closing stock;safety stock;closing kind]
//   --period-prices PRICES.csv  lines "name;period;price"
//   --period-sheet N=FILE a supplier's price sheet as the prices of period N
//                         (read as the price lists' import reads a supplier's
//                         sheet); any number of them
//   --purchases-csv FILE  per raw material and period: bought, used, stock at
//                         the period's end, price, capacity shadow price
// The CSV files go through zeva-solve's one writer (tools/outputwriter.h: a
// workbook for a name ending .xlsx or .ods). The plan report (<PLAN>_PLAN.TXT,
// with the purchase list), each product's formula (<PLAN>_<PRODUCT>.TXT; over
// periods <PLAN>_<PRODUCT>_<PERIOD>.TXT) and
// the batch sheets (<PLAN>_HARMAN.TXT) go beside the plan file, named as
// planning/planreport.h says. Every output passes the output guard
// (platform/outputguard.h) before anything is written. The problem files are
// not changed.

#include <QStringList>

namespace zeva {

inline constexpr const char* kPlanUsage =
    "usage: zeva-solve --plan PLAN.csv [--stock STOCK.csv] [--store STORE.csv] [--period-prices PRICES.csv]\n"
    "                  [--period-sheet N=FILE ...]\n"
    "                  [--plan-csv FILE] [--stock-csv FILE] [--purchases-csv FILE] [--csv-tr]\n"
    "                  [--exact-batches [--micro-step KG] [--bins N] [--hand-step KG] [--scale-divisions N]]\n"
    "                  [--batch-csv FILE]\n"
    "  --plan PLAN.csv      solve the compound feeds of PLAN together: lines \"problem file;amount\"\n"
    "                       (an optional third cell: mixer capacity; a fourth: the period, 1, 2, ...),\n"
    "                       paths relative to PLAN's folder\n"
    "  --stock STOCK.csv    the shared stock: lines \"name;available;least\" (an optional fourth\n"
    "                       cell: weighing step of the batch sheets; a fifth: least weighing, kg),\n"
    "                       empty cells allowed\n"
    "  --exact-batches      batch sheets of exact batches: weights on their steps, least weighings\n"
    "                       kept, every limit met on the batch as weighed, the batch's size where\n"
    "                       the steps allow it, the least cost; the order split into batches the\n"
    "                       mixer can weigh; over periods, per product and period. Exit status 5\n"
    "                       when a product's exact batch could not be made (its rounded batch\n"
    "                       marked on the sheet and in --batch-csv)\n"
    "  --micro-step KG      the micro scale's step for feeds the macro scale cannot reach (else\n"
    "                       they are added by hand)\n"
    "  --bins N             an exact batch draws from at most N of the macro scale's bins\n"
    "  --hand-step KG       the step of what is added by hand (default 0.001: a gram)\n"
    "  --scale-divisions N  a scale weighs a feed of at least N of its steps (default 10)\n"
    "  --batch-csv FILE     write the weighings: product, batch number (from 1), feed, weight,\n"
    "                       scale, step, the batch's weight, how it was made, the gap of a search\n"
    "                       stopped by its time, the limits it breaks (over periods: the period\n"
    "                       first)\n"
    "  --store STORE.csv    a plan over periods: lines \"name;opening stock;capacity;holding cost\"\n"
    "                       (capacity empty: no limit; holding cost per unit and period, empty: 0),\n"
    "                       optionally \";closing stock;safety stock;tam|en az\" (left at the last\n"
    "                       period's end, exactly or at least; held at every period's end)\n"
    "  --period-prices PRICES.csv  lines \"name;period;price\"; a feed without a line keeps the\n"
    "                       price its problems give (they must agree)\n"
    "  --period-sheet N=FILE  a supplier's price sheet (.xlsx, .ods or a list) as the prices of\n"
    "                       period N, read as a supplier's price list is; repeatable\n"
    "  --plan-csv FILE      write the plan as CSV: product, feed, amount (over periods: product,\n"
    "                       period, feed, amount)\n"
    "  --stock-csv FILE     write the stock rows as CSV: name, used, available, least, signed shadow\n"
    "                       price, lowest and highest stock over which it holds\n"
    "  --purchases-csv FILE  a plan over periods: per feed and period, bought, used, stock at the\n"
    "                       period's end, price, signed shadow price of the capacity (when binding)\n"
    "                       (--stock-csv is for a plan of one period)\n"
    "  --csv-tr             the CSV files in the Turkish form (';', a decimal comma, a BOM); a FILE\n"
    "                       named .xlsx or .ods gets a workbook, numbers as numbers\n"
    "                       The plan report, the formulas and the batch sheets go beside PLAN\n"
    "                       (PLAN_PLAN.TXT, PLAN_<PRODUCT>.TXT or over periods PLAN_<PRODUCT>_<PERIOD>.TXT,\n"
    "                       PLAN_HARMAN.TXT; a product named PLAN,\n"
    "                       HARMAN or as one before it gets _2, _3, ...). With no optimum only the\n"
    "                       plan report is written, and earlier formulas, batch sheets and CSV files\n"
    "                       of those names are removed.\n";

// Runs the plan options when `args` (the whole command line) holds --plan or
// another plan option; -1 when it holds none. Exit status as for a single
// solve: 0 written, 1 refused, 2 usage or file error, 3 a file not written,
// 4 no optimum (only the plan report written), 5 an exact batch asked for
// could not be made (everything written, its rounded batch marked).
int runPlanOption(const QStringList& args);

}  // namespace zeva
