#pragma once
// Spreadsheet files: a sheet of .xlsx or .ods, or a .csv list, read into rows
// of cells, and rows of cells written as any of the three.
//
// Reading keeps what the file stores: a text cell as its text, a number cell
// as its number, an empty cell empty; a date or time cell, a formula's error
// and a number cell whose number cannot be read are kept as refused cells
// (with why, e.g. "hata hücresi (#N/A)"), which no list takes as a value. The containers are opened through QuaZip and their XML read as a
// stream; nothing of a file is trusted: the file's size, every part's
// unpacked size, the rows, columns, cells and characters are bounded (see
// SheetLimits), and a file past a bound, a broken container or broken XML is
// refused with a Turkish message naming the file (and the line of the XML or
// the CSV where there is one). The memory a read holds follows the cells the
// sheet holds and the grid they span, never the bytes of a part (a part is
// streamed, each of its XML items bounded) nor where a row or column number
// points: with the default limits a read holds at most about 400 MB, whatever
// the file, and its time is linear in the unpacked parts. Every part's CRC is
// checked before anything read from it is given out; a document type
// declaration (and so any entity of its own, external ones included) is
// refused.
//
// A .csv is read by the shared list reader (core/pricelist.h): UTF-8 or
// Windows-1254, ';' or ',', quoted cells; its cells stay text, to be read as
// numbers with the list's rules (Sheet::separator).
//
// Writing: .xlsx and .ods with text cells as text and number cells as
// numbers; .csv as UTF-8 with a byte-order mark, ';' between cells and a
// decimal comma, the form a Turkish spreadsheet opens as it stands. Every
// write goes through the atomic writer: a failure leaves the old file.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeva {

struct ListFile;

struct SheetCell {
    enum class Kind { Empty, Text, Number, Refused };
    Kind kind = Kind::Empty;
    QString text;        // Text: the text as stored; Refused: why ("hata hücresi (#N/A)", "tarih hücresi")
    double number = 0.0; // Number: the number
    bool boolean = false; // Number: a TRUE (1) or FALSE (0) cell, which a list refuses as a number

    static SheetCell ofText(const QString& text);
    static SheetCell ofNumber(double value);
    static SheetCell ofBoolean(bool value);
    static SheetCell ofRefused(const QString& why);
    bool isEmpty() const { return kind == Kind::Empty; }
    // The cell as a list reader's text: a text as it stands, a number with a
    // point and no grouping in its shortest exact form ("12.5", "1234"),
    // empty and refused as "".
    QString listText() const;
    bool operator==(const SheetCell& o) const;
};

using SheetRow = QList<SheetCell>;

struct Sheet {
    QString name;           // the sheet's name (a .csv: its file name)
    QList<SheetRow> rows;   // rows[i] is the file's row (or line) i+1; no empty cells at a row's end
    // The list rules a text cell's number is read with (parseListNumber):
    // ',' for a spreadsheet's cells (a point as the decimal mark), the
    // file's own separator for a .csv.
    QChar separator = QLatin1Char(',');
    // The 1-based line of each row of a .csv (a list reader skips blank
    // lines); empty for a spreadsheet, whose row i+1 is rows[i].
    QList<int> lineNumbers;
    // The rows (indices into rows) that the file hides and that hold a cell:
    // an .xlsx row with hidden="1", an .ods row collapsed or filtered out.
    QSet<int> hiddenRows;

    int lineOf(int rowIndex) const
    {
        return rowIndex < lineNumbers.size() ? lineNumbers[rowIndex] : rowIndex + 1;
    }
};

enum class SheetFormat { Unknown, Csv, Xlsx, Ods };

// The format a file name's extension names (case ignored).
SheetFormat sheetFormatOf(const QString& path);

struct SheetLimits {
    qint64 maxFileSize = 64LL * 1024 * 1024;    // the file as it lies on disk
    // One unpacked XML part, in bytes: a part is streamed, so this bounds
    // the time of a read (a packed bomb), not its memory.
    qint64 maxPartSize = 1024LL * 1024 * 1024;
    // One item of a part's XML (a tag, a text, a comment), in bytes: what
    // the XML reader holds at once.
    qint64 maxItemSize = 4LL * 1024 * 1024;
    // How deep a part's XML elements may nest (the XML reader holds each
    // open element).
    int maxDepth = 256;
    int maxRows = 100000;
    int maxColumns = 1024;
    qint64 maxCells = 1000000;                  // cells holding something
    // The grid the cells span: each row up to its last cell, empty cells
    // between included, all rows together.
    qint64 maxGridCells = 4000000;
    qint64 maxTextChars = 32LL * 1024 * 1024;   // all texts of the sheet together
};

struct SheetRead {
    Sheet sheet;
    QStringList sheetNames;  // every sheet of the file, in order (a .csv: one)
    QString error;           // why the file was refused, in Turkish; empty: read whole
    bool cancelled = false;  // the progress callback stopped the read (error says so)
    bool ok() const { return error.isEmpty(); }
};

// Told how far a read is (`done` of `total`, in bytes of the file); FALSE
// stops the read, which then answers `cancelled`. Called often: keep it cheap.
using SheetProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads the sheet called `sheetName` of the file at `path` (empty: the first
// sheet). The format follows the extension.
SheetRead readSheetFile(const QString& path, const QString& sheetName = QString(),
                        const SheetLimits& limits = SheetLimits(), const SheetProgress& progress = {});
// The same on a file's bytes; `fileName` names it in messages.
SheetRead readSheetBytes(const QByteArray& bytes, SheetFormat format, const QString& fileName,
                         const QString& sheetName = QString(), const SheetLimits& limits = SheetLimits(),
                         const SheetProgress& progress = {});

// The names of the sheets of the file at `path` alone (sheetNames; no sheet
// is read: of a .xlsx only its workbook part, of a .ods its content passed
// over). A .csv has one, its file name.
SheetRead readSheetNames(const QString& path, const SheetLimits& limits = SheetLimits(),
                         const SheetProgress& progress = {});

// The sheet's rows as lines of a list file for the shared list readers
// (core/pricelist.h): each row a line with its number, each cell as its
// listText() with its kind (text, number, boolean), the sheet's separator as
// the list's. Rows without any cell are
// left out, as a list reader leaves out blank lines. A refused cell stays a
// cell of kind Refused whose text says where it is and why ("sütun C: hata
// hücresi (#N/A)"); the list's sheet is the sheet's name.
ListFile sheetAsListFile(const Sheet& sheet);

// The bytes of a file holding `sheet` as its one sheet (named sheet.name, or
// "Sayfa1"). Unknown gives an empty array.
QByteArray sheetFileBytes(const Sheet& sheet, SheetFormat format);
// Writes `sheet` to `path` in the format its extension names, through the
// atomic writer. An extension that is none of the three is refused.
bool writeSheetFile(const QString& path, const Sheet& sheet, QString* error = nullptr);

// The bytes of a workbook (.xlsx or .ods; any other format gives an empty
// array) holding `sheets` in their order, each under its name (distinct).
QByteArray workbookFileBytes(const QList<Sheet>& sheets, SheetFormat format);

}  // namespace zeva
