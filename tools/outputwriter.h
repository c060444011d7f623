#pragma once
// The one writer of zeva-solve's files. Every file goes through the atomic
// writer (a failure leaves the old file and is told on standard error as
// "FILE: yazılamadı: why"). A table (the feeds, the limits, a sweep's steps,
// the relaxation, a plan's amounts and stock rows) is written as the name
// asks: a workbook of one sheet, numbers as numbers, when it ends in .xlsx or
// .ods; else CSV in the form of the run (--csv-tr: the Turkish form).

#include "core/csvfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace zeva {

// Writes `bytes` at `path`; FALSE (told on standard error) when it could not.
bool writeToolFile(const QString& path, const QByteArray& bytes);

// A table's CSV in a form.
using TableCsv = std::function<QByteArray(CsvForm)>;

// Writes the table `csv` gives at `path`: a workbook with one sheet called
// `sheetName` for a workbook's name, else CSV in `form`.
bool writeToolTable(const QString& path, CsvForm form, const QString& sheetName, const TableCsv& csv);

}  // namespace zeva
