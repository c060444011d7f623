#pragma once
// The program's own CSV tables (core/csvfile, the plain form: ',' between
// cells, numbers with a point) as a sheet of a workbook: a cell that is a
// number as the CSV writer writes one is a number, the rest text, an empty
// cell empty.

#include "exchange/sheet.h"

#include <QByteArray>
#include <QString>

namespace zeva {

// The sheet named `name` holding the rows of `plainCsv`.
Sheet tableSheet(const QByteArray& plainCsv, const QString& name);

// Whether `path` is named as a workbook (.xlsx or .ods).
bool isWorkbookPath(const QString& path);

// The bytes to write at `path`: a workbook of one sheet when `path` is named
// .xlsx or .ods (made from `plainCsv`), else `csv`, the table as CSV in the
// form the caller asked for.
QByteArray tableFileBytes(const QString& path, const QByteArray& plainCsv, const QByteArray& csv,
                          const QString& sheetName);

}  // namespace zeva
