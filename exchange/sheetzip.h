#pragma once
// The two zipped spreadsheet formats, read and written (used through
// exchange/sheet.h).

#include "exchange/sheet.h"

#include <QByteArray>

namespace zeva {

SheetRead readXlsxSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                        const SheetLimits& limits, const SheetProgress& progress = {});
SheetRead readOdsSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                       const SheetLimits& limits, const SheetProgress& progress = {});
QByteArray xlsxBytes(const Sheet& sheet);
QByteArray odsBytes(const Sheet& sheet);

}  // namespace zeva
