#pragma once
// Row filters given as text (ARRAYSERVER's FILTER assignment): a small
// condition language over the columns of a table's structure. A text is
// compiled once into a test of a row; it is never run as program text, and
// a text the compiler does not understand raises FilterTextError before
// anything changes.
//
//   condition  := term { ".OR." term }
//   term       := factor { ".AND." factor }
//   factor     := ".NOT." factor | "!" factor | "(" condition ")"
//               | operand [ operator operand ]
//   operator   := "=" | "==" | "<>" | "#" | "!=" | "<" | "<=" | ">" | ">=" | "$"
//   operand    := column name | "text" | 'text' | number | ".T." | ".F."
//
// - Column names and the dotted words (.AND., .OR., .NOT., .T., .F., also
//   .Y. and .N.) ignore letter case. Numbers are written with a point
//   ("12.5", "-3", ".5"). A text literal runs to the next quote of its kind.
// - An operand alone is a condition only when it is logical: a logical
//   column ("L"), .T. or .F.
// - Both sides of a comparison are of one kind: texts (columns "C" and "M"),
//   numbers ("N"), dates ("D", column with column) or logicals ("L", only
//   with =, ==, <>, # and !=).
// - Texts: "=" is TRUE when the left text begins with the right one (so
//   NAME = "SOYA" takes every name that begins so), "==" when both are the
//   same, "<>", "#" and "!=" when "=" is not; "<", "<=", ">", ">=" compare
//   by character codes; A $ B is TRUE when the text A occurs in B.
// - Numbers and dates compare by value; "=" and "==" mean the same.
// - A cell that holds nothing, or a value not of its column's kind, makes
//   every comparison it takes part in FALSE.

#include "platform/dataserver.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <stdexcept>

namespace zeva {

// A filter text that does not compile: what is wrong and where.
class FilterTextError : public std::runtime_error {
public:
    FilterTextError(const QString& text, const QString& reason, int position);
    // The whole message, in the program's words.
    const QString& message() const { return message_; }
    const QString& reason() const { return reason_; }
    // The character (from 1) at which the compiler stopped.
    int position() const { return position_; }

private:
    QString message_;
    QString reason_;
    int position_;
};

// A compiled filter: TRUE for a row (its cells in column order) it lets
// through.
using RowTest = std::function<bool(const QVariantList& row)>;

// Compiles `text` against `columns`. Throws FilterTextError when the text
// is not a condition of the language above.
RowTest compileFilterText(const QString& text, const DbStructure& columns);

}  // namespace zeva
