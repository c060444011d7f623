// The spreadsheet readers' promises (see checks.h).
#include "fuzz/checks.h"

#include "exchange/sheet.h"

#include <QRegularExpression>

namespace zeva::fuzz {

QString checkSheet(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    static const SheetFormat kFormats[] = {SheetFormat::Xlsx, SheetFormat::Ods, SheetFormat::Csv};
    static const char* const kNames[] = {"fuzz.xlsx", "fuzz.ods", "fuzz.csv"};
    const int which = (static_cast<unsigned char>(bytes.at(0)) & 0x7F) % 3;
    // A few small limits by the high bit, so that the bounds are met too.
    SheetLimits limits;
    if (static_cast<unsigned char>(bytes.at(0)) & 0x80) {
        limits.maxPartSize = 1 << 20;
        limits.maxItemSize = 4096;
        limits.maxRows = 50;
        limits.maxColumns = 20;
        limits.maxCells = 200;
        limits.maxGridCells = 400;
        limits.maxTextChars = 2000;
    }
    const QString name = QString::fromLatin1(kNames[which]);
    const SheetRead r = readSheetBytes(bytes.mid(1), kFormats[which], name, QString(), limits);
    if (!r.ok()) {
        // "NAME: why", or a list line's "NAME:LINE: why".
        static const QRegularExpression named(QStringLiteral("^([^:]+)(:[0-9]+)?: "));
        const QRegularExpressionMatch m = named.match(r.error);
        if (!m.hasMatch() || m.captured(1) != name)
            return QStringLiteral("a refusal that does not name the file: ") + r.error;
        if (!r.sheet.rows.isEmpty())
            return QStringLiteral("rows kept of a refused file");
        return QString();
    }
    if (r.sheet.rows.size() > limits.maxRows)
        return QStringLiteral("more rows than the limit");
    qint64 cells = 0;
    qint64 grid = 0;
    for (const SheetRow& row : r.sheet.rows) {
        if (row.size() > limits.maxColumns)
            return QStringLiteral("more columns than the limit");
        if (!row.isEmpty() && row.last().isEmpty())
            return QStringLiteral("an empty cell at a row's end");
        grid += row.size();
        for (const SheetCell& c : row)
            cells += c.isEmpty() ? 0 : 1;
    }
    if (cells > limits.maxCells)
        return QStringLiteral("more cells than the limit");
    if (which != 2 && grid > limits.maxGridCells)
        return QStringLiteral("a grid larger than the limit");
    // What was read is written again and reads again, whole.
    const QByteArray again = sheetFileBytes(r.sheet, SheetFormat::Xlsx);
    if (again.isEmpty())
        return QStringLiteral("the sheet read could not be written");
    const SheetRead back = readSheetBytes(again, SheetFormat::Xlsx, QStringLiteral("again.xlsx"));
    if (!back.ok())
        return QStringLiteral("the sheet written does not read again: ") + back.error;
    if (back.sheet.rows.size() > r.sheet.rows.size())
        return QStringLiteral("the sheet written reads with more rows");
    return QString();
}

}  // namespace zeva::fuzz
