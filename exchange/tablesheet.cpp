#include "exchange/tablesheet.h"

#include "core/pricelist.h"

#include <QRegularExpression>

#include <cmath>

namespace zeva {

bool isWorkbookPath(const QString& path)
{
    const SheetFormat format = sheetFormatOf(path);
    return format == SheetFormat::Xlsx || format == SheetFormat::Ods;
}

Sheet tableSheet(const QByteArray& plainCsv, const QString& name, QString* error)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    const ListFile list = readListFile(plainCsv, name);
    if (error)
        *error = list.error;
    Sheet sheet;
    sheet.name = name;
    for (const ListLine& line : list.lines) {
        SheetRow row;
        for (const QString& cell : line.cells) {
            bool ok = false;
            const double v = number.match(cell).hasMatch() ? cell.toDouble(&ok) : 0.0;
            row.append(ok && std::isfinite(v) ? SheetCell::ofNumber(v)
                       : cell.isEmpty()       ? SheetCell()
                                              : SheetCell::ofText(cell));
        }
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        sheet.rows.append(row);
    }
    return sheet;
}

}  // namespace zeva
