#include "tools/sheetoutput.h"

#include "core/pricelist.h"
#include "exchange/sheet.h"

#include <QRegularExpression>

#include <cmath>

namespace zeva {

QByteArray tableOutputBytes(const QString& path, const QByteArray& csv, const QString& sheetName)
{
    const SheetFormat format = sheetFormatOf(path);
    if (format != SheetFormat::Xlsx && format != SheetFormat::Ods)
        return csv;
    // Our own CSV: every cell that is a number as the CSV writes one is a
    // number in the sheet; the rest is text.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    const ListFile list = readListFile(csv, path);
    Sheet sheet;
    sheet.name = sheetName;
    for (const ListLine& line : list.lines) {
        SheetRow row;
        for (const QString& cell : line.cells) {
            bool ok = false;
            const double v = number.match(cell).hasMatch() ? cell.toDouble(&ok) : 0.0;
            row.append(ok && std::isfinite(v) ? SheetCell::ofNumber(v) : SheetCell::ofText(cell));
        }
        sheet.rows.append(row);
    }
    return sheetFileBytes(sheet, format);
}

}  // namespace zeva
