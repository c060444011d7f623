#pragma once
// A supplier's sheet as it arrives, free of widgets: which of its rows is the
// header, which column holds the feed names and which the prices (or the
// nutrients), and what is left out around them.
//
// The rows come as the lines of a list file (exchange/importsource.h), each
// with its own line number. A layout names the header line (or none: the data
// start at the first line holding a name and a number), the name column and
// the value columns. Laying the rows out by it gives a list file of the
// chosen cells only, as the strict readers above it take it (an analysis: the
// header line first; a price list: the data lines only), and counts what was
// left out:
//   - title rows: every line above the header (above the first data line
//     when there is no header);
//   - a units row: the line right under the header that holds no number and
//     whose name cell is empty or "Birim";
//   - empty rows: lines of the data that hold nothing in the chosen columns
//     (and blank lines between them);
//   - rows without a value: a name and nothing in any value column (a
//     section's heading);
//   - footnote rows: every line after the last one with a number in a value
//     column (or naming a feed the run knows: that line is data);
//   - total rows: a line whose name (or another text cell of it) is a total
//     ("Toplam", "Ara Toplam", "Genel Toplam"), wherever it stands;
//   - rows the user left out (`leftOut`), never applied;
//   - extra columns: columns other than the chosen ones that hold something
//     in the data.
// A data row that the file hides (a spreadsheet's hidden, collapsed or
// filtered row) is read as any other, and told (hiddenLines, the notes), so
// that the preview marks it.
// A value cell may carry a currency ("11,25 ₺", "TL 9,80", "7,5 TRY", "9,80
// TL/kg", and "11,25 ?" where a Windows-1254 file lost the lira sign): the
// currency is dropped before the number is read.
//
// The guess: the first line whose cells read as a header (a text cell for the
// name, a text cell over a number; of a price list, one that the lists'
// header rule takes as a header) with a name and a number under it (under
// the units row when there is one); without one, no header and the first
// line holding a name and a number (or naming a known feed) starts the data.
// What the headers say decides before what the cells hold: a column whose
// header names the product ("Ürün Adı", "Yem Maddesi", "Hammadde", "Açıklama")
// is the name column over a code column, a column whose header names the
// price ("Fiyat", "Birim Fiyat", "TL/Kg") is the price column, and a column
// of running numbers ("Sıra", "No", "#", or 1, 2, 3 ... down the rows) is
// never the price.
//
// A cell is a number as the list reader reads it: a spreadsheet's number
// cell, or a text by the list's rules (a spreadsheet's text by the ";"
// list's: "11,25 ₺" is 11.25); a boolean is none. The laid-out list keeps
// each cell's kind, so that its reader reads it alike.

#include "core/pricelist.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zeva {

enum class ImportKind;

struct ImportLayout {
    int headerLine = 0;       // the file's line number of the header; 0: no header
    int nameColumn = 0;       // from 0
    QList<int> valueColumns;  // from 0, in file order; a price list takes the first
    bool operator==(const ImportLayout& o) const = default;
};

// One line left out, with why.
struct SkippedLine {
    enum class Why { Title, Units, Empty, NoValue, Footnote, Total, LeftOut };
    int line = 0;
    Why why = Why::Title;
};

struct LaidOutRows {
    ImportLayout layout;
    ListFile list;                // the chosen cells: [name, value...] per line
    QList<SkippedLine> skipped;   // in file order
    QList<int> extraColumns;      // from 0: columns left out that hold something
    QList<int> hiddenLines;       // data lines that the file hides: read as any other, and told
    QString error;                // the layout cannot be used (names the file)

    int count(SkippedLine::Why why) const;
    // One line per kind of what was left out ("Başlık üstü satırlar: 2 (1-2. satır)"...).
    QStringList notes() const;
};

// The cell with a currency before or after it dropped, trimmed.
QString withoutCurrency(const QString& cell);
// TRUE when the text names a total ("Toplam", "Ara Toplam", "GENEL TOPLAM").
bool namesTotal(const QString& text);
// TRUE when the header names a price, a product's name, a running number.
bool headerNamesPrice(const QString& header);
bool headerNamesProduct(const QString& header);
bool headerNamesRunningNumber(const QString& header);

// The columns (from 0, in order) of the header line `headerLine` (the file's
// line number; 0 or a line not there: none) whose header names a price.
QList<int> priceHeadedColumns(const ListFile& rows, int headerLine);

// TRUE when the cell (its currency dropped) reads as a number by the list's
// rules, a sign allowed; an ambiguous one counts as a number here.
bool looksLikeNumber(const QString& cell, QChar separator);

// The largest number of columns a line of `rows` has.
int columnCountOf(const ListFile& rows);

// The guess described above; for a price list, the value column is the first
// number column whose header names a price ("Fiyat", "TL", "₺"), else the
// first number column. Without any line holding a name and a number the guess
// is the first line's layout (header 0, name 0, every other column).
// `known`: the feeds the run knows; a price list's header follows the lists'
// one header rule (isListHeader): a line whose price cell holds a digit, or
// whose name names a known feed, is no header.
ImportLayout guessImportLayout(ImportKind kind, const ListFile& rows, const KnownName& known = {});

// The rows laid out by `layout`. A line whose name cell names a feed `known`
// knows is data wherever it stands (no title, no footnote): its bad value is
// refused with its line. The lines numbered in `leftOut` are left out as the
// user asked.
LaidOutRows layOutImport(ImportKind kind, const ListFile& rows, const ImportLayout& layout,
                         const QString& fileName, const KnownName& known = {}, const QList<int>& leftOut = {});

}  // namespace zeva
