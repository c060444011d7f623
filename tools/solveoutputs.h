#pragma once
// What zeva-solve reads and writes beside the solution report: a supplier's
// price list (read by core/pricelist) applied to the open problem for one
// solve, and the solution with
// its ranges as CSV files (UTF-8, comma-separated, a header line, cells quoted
// the usual CSV way where they need it, an unbounded end as an empty cell).

#include "core/pricelist.h"
#include "core/ranging.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zeva {

// Puts the matched prices into the active problem's feed table, as the feed
// window writes a price.
void applyPriceMatch(const PriceMatch& match);

// The active problem's feed names, in table order (for matchPriceList).
QStringList problemFeedNames();

// The two CSV files: feeds (name, price, amount in the formula, lowest and
// highest price) and limits (name, kind, limit, reached value, signed shadow
// price, lowest and highest limit value over which it holds).
QByteArray feedsCsv(const Ranges& r);
QByteArray limitsCsv(const Ranges& r);

// One CSV cell as written: quoted when it holds a comma, a quote or a line
// break.
QString csvCell(const QString& text);

}  // namespace zeva
