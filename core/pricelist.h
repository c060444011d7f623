#pragma once
// Lists that users bring as text files: a supplier's price list, and other
// "name;value" lists saved by a spreadsheet. Three layers, each usable alone:
//
// - the list file: bytes -> text (valid UTF-8, with or without a BOM, is read
//   as UTF-8, anything else as Windows-1254), lines split at CR LF, LF or CR,
//   each split into cells at the file's separator (";" when the first
//   non-blank line holds one outside quotes, else ","), quoted cells
//   honoured; a NUL or a quote left open refuses the file at its line; every
//   line keeps its 1-based number;
// - a number in a list cell: digits with at most one decimal mark, a decimal
//   comma in a ";" list, a point in either; "1.234" in a ";" list (a point and
//   exactly three digits) is refused as ambiguous, "1.234,50" is 1234.50; a
//   number the reader cannot hold is refused, never read as 0;
// - the Turkish name key: names compared after trimming, with the Turkish
//   case rules (i/İ, ı/I) and nothing else folded;
// - the price list on top: "feed name;price" lines, the first line a header
//   only when its price cell holds no digit, two lines for one name refused
//   with both line numbers; matched against the problem's feed names in time
//   proportional to the two lengths.
//
// Everything here works on values; nothing reads or changes the active
// problem. A refusal is a text "FILE:LINE: why: the line" in the program's
// Turkish.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace zeva {

// The largest list file read whole (a million names fit many times over).
inline constexpr qint64 kMaxListFileSize = 256LL * 1024 * 1024;

struct ListLine {
    int number = 0;     // 1-based line number in the file
    QStringList cells;  // quotes removed, not trimmed
    QString text;       // the line as decoded, without its line end
};

struct ListFile {
    QChar separator = QLatin1Char(',');
    bool utf8 = false;       // read as UTF-8 (else Windows-1254)
    QList<ListLine> lines;   // the non-blank lines, in file order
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
};

// Reads a number from a list cell (trimmed first). A leading "-" or "+" is
// taken only when `allowSign`. The ";" list takes a decimal comma, a decimal
// point, or points grouping thousands before a decimal comma ("1.234,50");
// the "," list takes a decimal point only.
ListNumber parseListNumber(const QString& cell, QChar separator, double* value, bool allowSign = false);

// True when the cell holds a digit (the header test).
bool hasDigit(const QString& cell);

// The key names are matched by: trimmed, upper case by the Turkish rules
// (i -> İ, ı -> I, others as Unicode upper-cases them). Nothing else is
// folded: "MISIR" and "MİSİR" stay apart.
QString turkishNameKey(const QString& name);

struct PriceEntry {
    QString name;  // trimmed, as the list spells it
    QString key;   // turkishNameKey(name)
    double price = 0.0;
    int line = 0;
};

struct PriceList {
    QList<PriceEntry> prices;  // in file order
    QString error;             // the first refusal; empty: none
};

// Reads a price list file: "feed name;price" or "feed name,price" per line.
// A price is a number without a sign that a price cell (11 characters, 3
// decimals) can hold.
PriceList readPriceList(const QByteArray& bytes, const QString& fileName);
// The same on lines already read (a list file, or a spreadsheet's rows given
// as cells with the "," separator's rules).
PriceList readPriceList(const ListFile& file, const QString& fileName);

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
// padded). Two feeds that answer one name of the list are refused with both
// of their line numbers in the feed table.
PriceMatch matchPriceList(const PriceList& list, const QStringList& feedNames, const QString& fileName);

// The one-line summary: how many prices were taken, how many names of the
// list the problem lacks.
QString priceListSummary(const PriceMatch& match);

}  // namespace zeva
