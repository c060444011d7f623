#pragma once
// The .csv form of a sheet (used through exchange/sheet.h).

#include "exchange/sheet.h"

#include <QByteArray>

namespace zeva {

SheetRead readCsvSheet(const QByteArray& bytes, const QString& fileName, const SheetLimits& limits);
// UTF-8 with a byte-order mark, ';' between cells, a decimal comma, CR LF
// line ends; a cell holding ';', a quote or a line break is quoted.
QByteArray csvBytes(const Sheet& sheet);

}  // namespace zeva
