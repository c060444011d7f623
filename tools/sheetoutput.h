#pragma once
// zeva-solve's result tables as spreadsheet files: an output file named
// .xlsx or .ods (--feeds-csv, --limits-csv, --sweep-out) gets a workbook of
// the same cells as the CSV form, its numbers stored as numbers; any other
// name gets the CSV form as it is.

#include <QByteArray>
#include <QString>

namespace zeva {

// The bytes to write at `path` for a table whose CSV form (UTF-8, ',' between
// cells, numbers with a point) is `csv`; `sheetName` names the sheet.
QByteArray tableOutputBytes(const QString& path, const QByteArray& csv, const QString& sheetName);

}  // namespace zeva
