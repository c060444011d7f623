#pragma once
// Plans and stock tables as list files (from a script or a spreadsheet):
//   plan:  "problem file;amount" with an optional third cell, the mixer
//          capacity;
//   stock: "name;available;least" with an optional fourth cell, the weighing
//          step; empty cells allowed (no limit, none).
// The text is UTF-8 (a byte-order mark allowed) when it is valid UTF-8, else
// Windows-1254. A line's cells are separated by ';' when one stands outside
// quotes, else by ','; a cell may be quoted ("" inside is one quote). In a
// ';' line a number may have a decimal comma, and "1.234" is refused there as
// ambiguous. Blank lines are skipped; the first line is a header when none of
// its number cells holds a digit. A bad line refuses the whole file with its
// line number; nothing of it is taken.

#include "planning/plan.h"

#include <QByteArray>

namespace zeva::planning {

bool readPlanList(const QByteArray& bytes, const QString& fileName, QList<PlanLine>* lines, QString* error);
bool readStockList(const QByteArray& bytes, const QString& fileName, QList<StockLine>* stock, QString* error);

}  // namespace zeva::planning
