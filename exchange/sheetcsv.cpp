#include "exchange/sheetcsv.h"

#include <QLocale>

namespace zeva {

namespace {

QString csvCellText(const SheetCell& cell)
{
    QString text;
    if (cell.kind == SheetCell::Kind::Number) {
        text = cell.listText();
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
    text = cell.text;
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

}  // namespace

QByteArray csvBytes(const Sheet& sheet)
{
    QString out;
    for (const SheetRow& row : sheet.rows) {
        QStringList cells;
        for (const SheetCell& cell : row)
            cells.append(csvCellText(cell));
        out += cells.join(QLatin1Char(';'));
        out += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

SheetRead readCsvSheet(const QByteArray&, const QString& fileName, const SheetLimits&)
{
    SheetRead r;
    r.error = QStringLiteral("%1: .csv okunamadı").arg(fileName);
    return r;
}

}  // namespace zeva
