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

QByteArray tablesWorkbookBytes(const QList<QPair<QString, QByteArray>>& tables, SheetFormat format, QString* error)
{
    QList<Sheet> sheets;
    for (const auto& [name, csv] : tables) {
        QString why;
        Sheet sheet = tableSheet(csv, name, &why);
        if (!why.isEmpty()) {
            *error = why;
            return {};
        }
        for (SheetRow& row : sheet.rows)
            for (SheetCell& cell : row)
                if (cell.kind == SheetCell::Kind::Number && !cell.boolean)
                    cell.number = QString::number(cell.number, 'g', 10).toDouble();
        sheets.append(sheet);
    }
    const QByteArray bytes = workbookFileBytes(sheets, format);
    if (bytes.isEmpty())
        *error = QStringLiteral("Çalışma kitabı hazırlanamadı.");
    return bytes;
}

}  // namespace zeva
