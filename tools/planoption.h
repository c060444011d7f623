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
// The plan report (<PLAN>_PLAN.TXT, with the purchase list), each product's
// formula (<PLAN>_<PRODUCT>.TXT) and the batch sheets (<PLAN>_HARMAN.TXT) go
// beside the plan file. The problem files are not changed.

#include <QStringList>

namespace zeva {

inline constexpr const char* kPlanUsage =
    "usage: zeva-solve --plan PLAN.csv [--stock STOCK.csv] [--plan-csv FILE] [--stock-csv FILE]\n"
    "  --plan PLAN.csv      solve the compound feeds of PLAN together: lines \"problem file;amount\"\n"
    "                       (an optional third cell: mixer capacity), paths relative to PLAN's folder\n"
    "  --stock STOCK.csv    the shared stock: lines \"name;available;least\" (an optional fourth\n"
    "                       cell: weighing step of the batch sheets), empty cells allowed\n"
    "  --plan-csv FILE      write the plan as CSV: product, feed, amount\n"
    "  --stock-csv FILE     write the stock rows as CSV: name, used, available, least, signed shadow\n"
    "                       price, lowest and highest stock over which it holds\n"
    "                       The plan report, the formulas and the batch sheets go beside PLAN.\n";

// Runs the plan options when `args` (the whole command line) holds --plan or
// another plan option; -1 when it holds none. Exit status as for a single
// solve: 0 written, 1 refused, 2 usage or file error, 3 a file not written,
// 4 no optimum (only the plan report written).
int runPlanOption(const QStringList& args);

}  // namespace zeva
