#pragma once
// The two zipped spreadsheet formats, read and written (used through
// exchange/sheet.h).

#include "exchange/sheet.h"

#include <QByteArray>

namespace zeva {

// `namesOnly`: the sheets' names alone, no sheet read.
SheetRead readXlsxSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                        const SheetLimits& limits, const SheetProgress& progress = {}, bool namesOnly = false);
SheetRead readOdsSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                       const SheetLimits& limits, const SheetProgress& progress = {}, bool namesOnly = false);
QByteArray xlsxBytes(const Sheet& sheet);
QByteArray odsBytes(const Sheet& sheet);
// A workbook of several sheets, in their order (their names distinct).
QByteArray xlsxBytes(const QList<Sheet>& sheets);
QByteArray odsBytes(const QList<Sheet>& sheets);

}  // namespace zeva
