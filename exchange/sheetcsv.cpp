/*
 * Converts between a Sheet and CSV bytes. Reading leaves the encoding, the separator and the
 * quoting to readListFile and only turns its lines into text cells within the row, column and cell
 * limits. Writing gives UTF-8 with a byte-order mark, ';' between cells, CR LF line ends and
 * decimal commas.
 */
#include "exchange/sheetcsv.h"

#include "core/pricelist.h"

#include <QLocale>

namespace zeva {

namespace {

QString csvCellText(const SheetCell& cell)
{
    QString text;
    if (cell.kind == SheetCell::Kind::Number) {
        text = cell.listText();
        // A number takes listText's point form with the point made a comma, so 12.5 is written
        // "12,5". There is no grouping, and with ';' between cells the comma needs no quoting.
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
    text = cell.text;
    // Only text is quoted; a quote inside it is doubled, so a"b is written "a""b".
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
        // Each row keeps its own length; rows are not padded to a common width.
        out += cells.join(QLatin1Char(';'));
        out += QLatin1String("\r\n");
    }
    // The byte-order mark lets a spreadsheet open the UTF-8 text as it stands.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

SheetRead readCsvSheet(const QByteArray& bytes, const QString& fileName, const SheetLimits& limits)
{
    SheetRead r;
    // readListFile settles the encoding and the separator, and its error already names the file.
    const ListFile list = readListFile(bytes, fileName);
    if (!list.error.isEmpty()) {
        r.error = list.error;
        return r;
    }
    r.sheet.name = fileName;
    // The list's separator is kept so that text cells are later read as numbers with this file's
    // decimal mark.
    r.sheet.separator = list.separator;
    r.sheetNames = QStringList{fileName};
    if (list.lines.size() > limits.maxRows) {
        r.error = QStringLiteral("%1: dosyada %2 satırdan fazlası var; bu kadar büyük bir liste okunmaz")
                      .arg(fileName)
                      .arg(limits.maxRows);
        return r;
    }
    qint64 cells = 0;
    for (const ListLine& line : list.lines) {
        if (line.cells.size() > limits.maxColumns) {
            r.error = QStringLiteral("%1:%2: satırda %3 hücreden fazlası var")
                          .arg(fileName)
                          .arg(line.number)
                          .arg(limits.maxColumns);
            // On a limit error the sheet is cleared, so nothing of a partial read reaches the
            // caller.
            r.sheet = Sheet();
            return r;
        }
        SheetRow row;
        for (const QString& cell : line.cells)
            row.append(SheetCell::ofText(cell));
        // Trailing empty cells are dropped, which keeps Sheet's rule that no row ends empty.
        // Leading and inner empties stay as Empty cells made by ofText("").
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        cells += row.size();
        // The bound counts every kept cell, inner empties included, summed over all rows.
        if (cells > limits.maxCells) {
            r.error = QStringLiteral("%1: dosyada %2 hücreden fazlası var; bu kadar büyük bir liste okunmaz")
                          .arg(fileName)
                          .arg(limits.maxCells);
            r.sheet = Sheet();
            return r;
        }
        r.sheet.rows.append(row);
        r.sheet.lineNumbers.append(line.number);
    }
    return r;
}

}  // namespace zeva
