#pragma once
// The program's own CSV tables (core/csvfile, the plain form: ',' between
// cells, numbers with a point) as a sheet of a workbook: a cell that is a
// number as the CSV writer writes one is a number, the rest text, an empty
// cell empty.

#include "exchange/sheet.h"

#include <QByteArray>
#include <QString>

namespace zeva {

// The sheet named `name` holding the rows of `plainCsv`; `error` (when
// given) the reader's refusal of the table, empty when it read it whole.
Sheet tableSheet(const QByteArray& plainCsv, const QString& name, QString* error = nullptr);

// Whether `path` is named as a workbook (.xlsx or .ods).
bool isWorkbookPath(const QString& path);

}  // namespace zeva
