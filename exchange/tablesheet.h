#pragma once
// The program's own CSV tables (core/csvfile, the plain form: ',' between
// cells, numbers with a point) as a sheet of a workbook: a cell that is a
// number as the CSV writer writes one is a number, the rest text, an empty
// cell empty.

#include "exchange/sheet.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zeva {

// The sheet named `name` holding the rows of `plainCsv`; `error` (when
// given) the reader's refusal of the table, empty when it read it whole.
Sheet tableSheet(const QByteArray& plainCsv, const QString& name, QString* error = nullptr);

// The bytes of a workbook (.xlsx or .ods) of the tables `tables` (each a
// sheet's name and its plain CSV), in their order. A number is written at
// ten significant digits (the tables' unrounded figures, less the last bits
// of their arithmetic: 400000, not 400000.00000000006). Empty with `error`
// when a table does not read or the format is no workbook's.
QByteArray tablesWorkbookBytes(const QList<QPair<QString, QByteArray>>& tables, SheetFormat format, QString* error);

// Whether `path` is named as a workbook (.xlsx or .ods).
bool isWorkbookPath(const QString& path);

}  // namespace zeva
