#pragma once
// What zeva-solve reads and writes beside the solution report: a supplier's
// price list applied to the open problem for one solve, and the solution with
// its ranges as CSV files (UTF-8, comma-separated, a header line, cells quoted
// the usual CSV way where they need it, an unbounded end as an empty cell).

#include "core/ranging.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zeva {

struct PriceList {
    QList<QPair<QString, double>> prices;  // feed name, price, in file order
    QString error;                         // the first bad line, told with its number; empty: none
};

// Reads a price list: one "feed name;price" or "feed name,price" per line (a
// name may be quoted; with ";" the price may have a decimal comma); blank
// lines are skipped and a first line whose price is not a number is a header.
// A price is a number without a sign that a price cell can hold.
PriceList readPriceList(const QByteArray& bytes, const QString& fileName);

// Puts the prices into the active problem's feed table (every feed of that
// name, trimmed), as the feed window writes a price. Answers the names of
// the list that no feed of the problem has.
QStringList applyPriceList(const PriceList& list);

// The two CSV files: feeds (name, price, amount in the formula, lowest and
// highest price) and limits (name, kind, limit, reached value, signed shadow
// price, lowest and highest limit value over which it holds).
QByteArray feedsCsv(const Ranges& r);
QByteArray limitsCsv(const Ranges& r);

// One CSV cell as written: quoted when it holds a comma, a quote or a line
// break.
QString csvCell(const QString& text);

}  // namespace zeva
