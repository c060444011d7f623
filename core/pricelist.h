#pragma once
// Lists that users bring as text files: a supplier's price list, and other
// "name;value" lists saved by a spreadsheet. Three layers, each usable alone:
//
// - the list file: bytes -> text (valid UTF-8, with or without a BOM, is read
//   as UTF-8, anything else as Windows-1254), lines split at CR LF, LF or CR,
//   each split into cells at the file's separator (";" when at least as
//   many lines hold one outside quotes as hold only a ",", else ","; a
//   title or a footnote does not decide it), quoted cells
//   honoured; a NUL or a quote left open refuses the file at its line; every
//   line keeps its 1-based number;
// - a number in a list cell: digits with at most one decimal mark, a decimal
//   comma in a ";" list, a point in either; "1.234" in a ";" list (a point and
//   exactly three digits) is refused as ambiguous, "1.234,50" is 1234.50; a
//   number the reader cannot hold is refused, never read as 0;
// - the Turkish name key: names compared after trimming, with the Turkish
//   case rules (i/İ, ı/I) and nothing else folded;
// - the list kinds (prices, plan, stock, standard deviations, a plan's store
//   and period prices, carbon footprint factors) with the one
//   header rule every reader of a list uses (listRows): the first line is a
//   header only when none of its cells reads as data of that list (a number
//   column's cell holding a digit or a spreadsheet's number or boolean, or a
//   first cell naming a feed, nutrient or problem file the run knows);
//   otherwise it is read, and refused with its line when bad, like any other;
// - the price list on top: "feed name;price" lines, two lines for one name
//   refused with both line numbers, prices rounded to the price field's three
//   decimals; matched against the problem's feed names in time proportional
//   to the two lengths, a name longer than the problem keeps reaching the one
//   feed stored under its first 15 characters.
//
// Everything here works on values; nothing reads or changes the active
// problem. A refusal is a text "FILE:LINE: why: the line" in the program's
// Turkish.

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeva {

// The largest list file read whole (a million names fit many times over).
inline constexpr qint64 kMaxListFileSize = 256LL * 1024 * 1024;

// What a cell of a spreadsheet's row held (a text file's cells are all text).
// Refused: an error, a date or a number that could not be read, which no list
// takes (its cell text says where and why: "sütun C: hata hücresi (#N/A)").
enum class ListCellKind : quint8 { Text, Number, Boolean, Refused };

struct ListLine {
    int number = 0;     // 1-based line number in the file
    QStringList cells;  // quotes removed, not trimmed
    QString text;       // the line as decoded, without its line end
    QList<ListCellKind> kinds;  // per cell of a spreadsheet's row; empty: every cell text
    bool hidden = false;        // a spreadsheet's row that its file hides (read as any other)

    ListCellKind kind(int cell) const { return cell < kinds.size() ? kinds.at(cell) : ListCellKind::Text; }
};

struct ListFile {
    QChar separator = QLatin1Char(',');
    // The rows of a spreadsheet: a number cell is its number (given in the
    // cells with a point), a number typed as text is read by the ";" list's
    // rules ("12,50", "1.850,00"; "1.420" ambiguous), a boolean is no number.
    bool workbook = false;
    bool utf8 = false;       // read as UTF-8 (else Windows-1254)
    QList<ListLine> lines;   // the non-blank lines, in file order
    QString sheet;           // a spreadsheet's sheet the lines come from
    QString error;           // "FILE:N: why: line"; empty when read whole
    int errorLine = 0;
};

// The text of a list file's bytes: UTF-8 when they are valid UTF-8 (a leading
// BOM dropped), else Windows-1254.
QString decodeListText(const QByteArray& bytes, bool* wasUtf8 = nullptr);

// The most cells a list file's lines may hold together (empty ones
// included): a line of separators alone must not cost the memory of
// millions of cells.
inline constexpr qint64 kMaxListCells = 4000000;

// Reads a list file whole, or refuses it at its first bad line (a line past
// kMaxListCells too).
ListFile readListFile(const QByteArray& bytes, const QString& fileName);

// Splits one line at `separator` honouring quotes ("" inside a quoted cell is
// one quote). Answers false for a quote left open or text after a closing
// quote.
bool splitListLine(const QString& line, QChar separator, QStringList* cells);

enum class ListNumber {
    Ok,
    NotNumber,  // not digits with at most one decimal mark (or a sign where refused)
    Ambiguous,  // "1.234" in a ";" list: a thousands point or a decimal point?
    TooLarge,   // beyond what a double holds
    TooSmall,   // not zero, yet so small that it would read as 0
    Boolean,    // a spreadsheet's TRUE or FALSE cell: no number
};

// Reads a number from a list cell (trimmed first). A leading "-" or "+" is
// taken only when `allowSign`. The ";" list takes a decimal comma, a decimal
// point, or points grouping thousands before a decimal comma ("1.234,50");
// the "," list takes a decimal point only.
ListNumber parseListNumber(const QString& cell, QChar separator, double* value, bool allowSign = false);

// The rules a text cell of `file` is read by: a spreadsheet's text cells by
// the ";" list's, a text file's by its own separator's.
inline QChar listTextRules(const ListFile& file)
{
    return file.workbook ? QLatin1Char(';') : file.separator;
}

// Reads the number of cell `column` of a list's line by the file's rules: a
// text file's cells and a spreadsheet's text cells as parseListNumber reads
// them (a spreadsheet's by the ";" rules), a spreadsheet's number cell as
// it stands, a boolean cell refused.
ListNumber listCellNumber(const ListFile& file, const ListLine& line, int column, double* value,
                          bool allowSign = false);

// True when the cell holds a digit.
bool hasDigit(const QString& cell);

// The key names are matched by: trimmed, upper case by the Turkish rules
// (i -> İ, ı -> I, others as Unicode upper-cases them). Nothing else is
// folded: "MISIR" and "MİSİR" stay apart.
QString turkishNameKey(const QString& name);

// The lists a user brings, each read by its reader through listRows().
enum class ListKind { Prices, Plan, Stock, Deviations, Store, PeriodPrices, Carbon };

struct ListKindInfo {
    ListKind kind;
    QString title;             // "fiyat listesi", ...
    QString expected;          // the cells a line holds, for the refusal: "\"yem maddesi;fiyat\""
    int minCells = 0;
    int maxCells = 0;
    QList<int> numberColumns;  // the cells where a number belongs (0-based)
    // A column title that holds a digit of its own ("CO2e"): a number
    // column's text cell holding it (by the Turkish name key) is a title,
    // not data. Empty: none.
    QString titleMark = {};
};

// Every kind of list, in the order of ListKind.
const QList<ListKindInfo>& listKinds();
const ListKindInfo& listKindInfo(ListKind kind);

// Answers TRUE for a first cell that names something the run knows (a feed, a
// nutrient, a problem file); empty: the run knows no names.
using KnownName = std::function<bool(const QString& cell)>;

// The header rule: TRUE when none of the line's cells reads as data of the
// list: no number column's cell holds a digit (other than in the kind's
// titleMark), a spreadsheet's number or a boolean, and `known` does not know
// its first cell.
bool isListHeader(const ListKindInfo& kind, const ListLine& line, const KnownName& known);

struct ListRows {
    QList<ListLine> lines;  // the data lines, each with its line of the file
    QString error;          // the file's or the first bad line's refusal
};

// The data lines of a list: the file's refusal, else the first line left out
// when it is a header, and every line's count of cells checked. A line with a
// refused cell of a spreadsheet (an error, a date, an unreadable number) is
// refused with the sheet, row and column: "DEPO.xlsx, Sayfa1, satır 4, sütun
// C: hata hücresi (#N/A)"; never read as an empty cell.
ListRows listRows(ListKind kind, const ListFile& file, const QString& fileName, const KnownName& known = {});

// The refusal of the first refused cell of `line` (listRows' words); empty
// when it has none.
QString refusedCellOf(const ListFile& file, const ListLine& line, const QString& fileName);

// "FILE:N: why: line", the refusal of a list's line.
QString listRefusal(const QString& fileName, const ListLine& line, const QString& why);

// The longest name a list's line may give (a feed, a nutrient, a problem
// file): the widest character field of the program's tables. A longer one is
// refused with its line by listRows.
inline constexpr int kMaxListNameLength = 254;

// The decimals of a price (the problem's price cell and the tables' price
// field): every price a list brings is rounded to them once, as it is read.
inline constexpr int kPriceDecimals = 3;

// Which feeds a list's name reaches: the feeds whose name has its key; when
// none does and the name is longer than the 15 characters a problem keeps of
// a feed's name, the one feed stored under its first 15 characters (none when
// two are).
class FeedNameIndex {
public:
    explicit FeedNameIndex(const QStringList& names);
    QList<int> find(const QString& name) const;  // indices into the names, in their order
    bool knows(const QString& name) const { return !find(name).isEmpty(); }

private:
    QHash<QString, QList<int>> byKey_;
};

struct PriceEntry {
    QString name;  // trimmed, as the list spells it
    QString key;   // turkishNameKey(name)
    double price = 0.0;
    int line = 0;
    // The supplier's own name when a kept name mapping led the line to
    // `name`; else empty.
    QString listName;
};

struct PriceList {
    QList<PriceEntry> prices;  // in file order
    QString error;             // the first refusal; empty: none
};

// Reads a price list file: "feed name;price" or "feed name,price" per line.
// A price is a number without a sign that a price cell (11 characters, 3
// decimals) can hold, rounded to its 3 decimals. `known` names the feeds the
// run knows (the header rule).
PriceList readPriceList(const QByteArray& bytes, const QString& fileName, const KnownName& known = {});
// The same on lines already read (a list file, or a spreadsheet's rows).
PriceList readPriceList(const ListFile& file, const QString& fileName, const KnownName& known = {});

struct PriceMatch {
    struct Take {
        int feed = 0;  // index into the feed names given
        double price = 0.0;
    };
    QList<Take> takes;     // one per matched list line, in list order
    QStringList missing;   // the list's names that no feed of the problem has, in list order
    QString error;         // two feeds of the problem answer one name; empty: none
};

// Matches a read price list against the problem's feed names (as stored,
// padded) by FeedNameIndex. Two feeds that answer one name of the list are
// refused with both of their line numbers in the feed table, two lines of
// the list that reach one feed with both of their lines.
PriceMatch matchPriceList(const PriceList& list, const QStringList& feedNames, const QString& fileName);

// The one-line summary: how many prices were taken, how many names of the
// list the problem lacks.
QString priceListSummary(const PriceMatch& match);

}  // namespace zeva
