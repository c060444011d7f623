/*
 * Routes spreadsheet reads and writes by format: the extension picks Csv, Xlsx or Ods, a read
 * bounds the file's size and hands the bytes to the matching reader in sheetcsv or sheetzip, and a
 * write builds the whole file in memory before passing it to writeOutputFile. Every refusal comes
 * back as a SheetRead whose error names the file by its base name alone. sheetAsListFile reshapes
 * a read Sheet into the ListFile the shared list readers take, keeping each row's source line and
 * hidden flag and turning refused cells into located messages.
 */
#include "exchange/sheet.h"

#include "core/pricelist.h"
#include "exchange/sheetcsv.h"
#include "exchange/sheetzip.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/regularfile.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace zeva {

SheetCell SheetCell::ofText(const QString& text)
{
    SheetCell c;
    // An empty text becomes Empty, not Text, so ofText("") equals a default cell and is passed
    // over like any empty cell by SheetBuilder::put and the writers.
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.text = text;
    return c;
}

SheetCell SheetCell::ofBoolean(bool value)
{
    // Built on ofNumber, so a boolean is a Number of 1 or 0 whose flag lets sheetAsListFile tag it
    // Boolean; operator== ignores the flag, so ofBoolean(true) == ofNumber(1).
    SheetCell c = ofNumber(value ? 1.0 : 0.0);
    c.boolean = true;
    return c;
}

SheetCell SheetCell::ofRefused(const QString& why)
{
    SheetCell c;
    c.kind = Kind::Refused;
    c.text = why;
    return c;
}

SheetCell SheetCell::ofNumber(double value)
{
    SheetCell c;
    // A NaN or an infinity leaves the cell Empty, so no non-finite number is stored in a cell.
    if (std::isfinite(value)) {
        c.kind = Kind::Number;
        c.number = value;
    }
    return c;
}

QString SheetCell::listText() const
{
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Number: {
        // Shortest exact form, never an exponent a list reader refuses.
        QString s = QString::number(number, 'f', QLocale::FloatingPointShortest);
        // 'f' with shortest precision gives the fewest digits that read back to the same double,
        // with no exponent: 0.125 gives "0.125" and 1e20 gives "100000000000000000000". Negative
        // zero would print as "-0" and is given as "0".
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    case Kind::Empty:
    case Kind::Refused:
        break;
    }
    return QString();
}

bool SheetCell::operator==(const SheetCell& o) const
{
    if (kind != o.kind)
        return false;
    // A Refused cell compares by its reason as well, so two refusals with different causes differ.
    if (kind == Kind::Text || kind == Kind::Refused)
        return text == o.text;
    if (kind == Kind::Number)
        return number == o.number;
    // Two Empty cells are equal whatever their other fields hold.
    return true;
}

SheetFormat sheetFormatOf(const QString& path)
{
    // Only the last suffix counts: "list.backup.CSV" is Csv, and a name without a dot is Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return SheetFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return SheetFormat::Xlsx;
    if (suffix == QLatin1String("ods"))
        return SheetFormat::Ods;
    return SheetFormat::Unknown;
}

namespace {

// "A", "B", ..., "Z", "AA": a column as a spreadsheet names it.
QString sheetColumnName(int column)
{
    QString s;
    // Bijective base 26. Column 26 gives c=27: (27-1)%26 = 0 puts 'A', then c = 26/26 = 1 prepends
    // another 'A', so "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
    return s;
}

QString displayName(const QString& fileName)
{
    const QString base = QFileInfo(fileName).fileName();
    // A path ending in a slash has no file name; the whole string is shown then.
    return base.isEmpty() ? fileName : base;
}

}  // namespace

SheetRead readSheetBytes(const QByteArray& bytes, SheetFormat format, const QString& fileName,
                         const QString& sheetName, const SheetLimits& limits, const SheetProgress& progress)
{
    SheetRead r;
    const QString shown = displayName(fileName);
    // Bytes given here directly have passed no readRegularFile bound, so the size is checked
    // before any parser sees them. The message gives the limit in whole MB, 64 with the default
    // limits.
    if (bytes.size() > limits.maxFileSize) {
        r.error = QStringLiteral("%1: dosya çok büyük (en çok %2 MB okunur)")
                      .arg(shown)
                      .arg(limits.maxFileSize / (1024 * 1024));
        return r;
    }
    switch (format) {
    case SheetFormat::Xlsx:
        return readXlsxSheet(bytes, shown, sheetName, limits, progress);
    case SheetFormat::Ods:
        return readOdsSheet(bytes, shown, sheetName, limits, progress);
    case SheetFormat::Csv:
        // The CSV reader takes neither a sheet name nor progress: a .csv is one sheet, parsed in a
        // single call.
        return readCsvSheet(bytes, shown, limits);
    case SheetFormat::Unknown:
        break;
    }
    r.error = QStringLiteral("%1: tablo dosyası değil (.xlsx, .ods veya .csv olmalı)").arg(shown);
    return r;
}

SheetRead readSheetFile(const QString& path, const QString& sheetName, const SheetLimits& limits,
                        const SheetProgress& progress)
{
    const SheetFormat format = sheetFormatOf(path);
    // The extension is judged before the file is opened, so an unsupported name is refused without
    // reading a byte.
    if (format == SheetFormat::Unknown) {
        SheetRead r;
        r.error = QStringLiteral("%1: tablo dosyası değil (.xlsx, .ods veya .csv olmalı)").arg(displayName(path));
        return r;
    }
    QByteArray bytes;
    QString error;
    // readRegularFile reads at most maxFileSize bytes. Any outcome other than Read or TooLarge
    // falls to the default branch with the error text it filled in.
    switch (readRegularFile(path, &bytes, limits.maxFileSize, &error)) {
    case FileRead::Read:
        // The full path goes on as fileName; readSheetBytes shows only its base name.
        return readSheetBytes(bytes, format, path, sheetName, limits, progress);
    case FileRead::TooLarge: {
        SheetRead r;
        r.error = QStringLiteral("%1: dosya çok büyük (en çok %2 MB okunur)")
                      .arg(displayName(path))
                      .arg(limits.maxFileSize / (1024 * 1024));
        return r;
    }
    default: {
        SheetRead r;
        r.error = QStringLiteral("%1: %2").arg(displayName(path), error);
        return r;
    }
    }
}

SheetRead readSheetNames(const QString& path, const SheetLimits& limits, const SheetProgress& progress)
{
    const SheetFormat format = sheetFormatOf(path);
    // A .csv, or an unknown extension, has no names-only path. It is read whole and its sheet
    // dropped, so sheetNames holds the file name and a read error still shows.
    if (format != SheetFormat::Xlsx && format != SheetFormat::Ods) {
        SheetRead r = readSheetFile(path, QString(), limits, progress);
        r.sheet = Sheet();
        return r;
    }
    QByteArray bytes;
    QString error;
    SheetRead r;
    switch (readRegularFile(path, &bytes, limits.maxFileSize, &error)) {
    case FileRead::Read:
        // namesOnly=true makes the container readers stop once the sheets are listed.
        return format == SheetFormat::Xlsx
                   ? readXlsxSheet(bytes, displayName(path), QString(), limits, progress, true)
                   : readOdsSheet(bytes, displayName(path), QString(), limits, progress, true);
    case FileRead::TooLarge:
        r.error = QStringLiteral("%1: dosya çok büyük (en çok %2 MB okunur)")
                      .arg(displayName(path))
                      .arg(limits.maxFileSize / (1024 * 1024));
        return r;
    default:
        r.error = QStringLiteral("%1: %2").arg(displayName(path), error);
        return r;
    }
}

ListFile sheetAsListFile(const Sheet& sheet)
{
    ListFile list;
    list.separator = sheet.separator;
    list.sheet = sheet.name;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        ListLine line;
        // lineOf gives a .csv row its source line and a spreadsheet row its index plus one.
        line.number = sheet.lineOf(i);
        line.hidden = sheet.hiddenRows.contains(i);
        QStringList shown;  // the line's text: a refused cell as empty
        bool blank = true;
        for (int c = 0; c < sheet.rows[i].size(); ++c) {
            const SheetCell& cell = sheet.rows[i][c];
            // A refused cell keeps its slot. Its message, prefixed with its column letter (a third
            // cell gives "sütun C: ..."), goes into cells, while the line's joined text gets an
            // empty slot.
            if (cell.kind == SheetCell::Kind::Refused) {
                line.cells.append(QStringLiteral("sütun %1: %2").arg(sheetColumnName(c), cell.text));
                line.kinds.append(ListCellKind::Refused);
                shown.append(QString());
                // A refused cell alone keeps its row, though its shown text is empty.
                blank = false;
                continue;
            }
            line.cells.append(cell.listText());
            line.kinds.append(cell.kind != SheetCell::Kind::Number ? ListCellKind::Text
                              : cell.boolean                       ? ListCellKind::Boolean
                                                                   : ListCellKind::Number);
            shown.append(line.cells.last());
            // Whitespace-only text also counts as blank.
            blank = blank && line.cells.last().trimmed().isEmpty();
        }
        // Rows with nothing but empty or blank cells are dropped, as a list reader drops blank
        // lines; the kept lines' numbers then leave gaps.
        if (blank)
            continue;
        // The join adds no quoting; cells, not text, keeps each value apart.
        line.text = shown.join(sheet.separator);
        list.lines.append(line);
    }
    return list;
}

QByteArray sheetFileBytes(const Sheet& sheet, SheetFormat format)
{
    switch (format) {
    case SheetFormat::Xlsx:
        return xlsxBytes(sheet);
    case SheetFormat::Ods:
        return odsBytes(sheet);
    case SheetFormat::Csv:
        return csvBytes(sheet);
    case SheetFormat::Unknown:
        break;
    }
    return QByteArray();
}

QByteArray workbookFileBytes(const QList<Sheet>& sheets, SheetFormat format)
{
    if (format == SheetFormat::Xlsx)
        return xlsxBytes(sheets);
    if (format == SheetFormat::Ods)
        return odsBytes(sheets);
    // Csv and Unknown give an empty array, since a .csv holds one sheet.
    return QByteArray();
}

bool writeSheetFile(const QString& path, const Sheet& sheet, QString* error)
{
    const SheetFormat format = sheetFormatOf(path);
    if (format == SheetFormat::Unknown) {
        if (error)
            *error = QStringLiteral("%1: dosya adı .xlsx, .ods veya .csv ile bitmeli").arg(displayName(path));
        return false;
    }
    const QByteArray bytes = sheetFileBytes(sheet, format);
    // Only the container formats can fail to build, and they signal it with an empty array.
    // csvBytes always starts with a byte-order mark, so it is never empty.
    if (bytes.isEmpty() && format != SheetFormat::Csv) {
        if (error)
            *error = QStringLiteral("%1: tablo dosyası hazırlanamadı").arg(displayName(path));
        return false;
    }
    // The label names the kind of output in writeOutputFile's messages.
    return writeOutputFile({QStringLiteral("tablo dosyası"), path}, bytes, error);
}

}  // namespace zeva
