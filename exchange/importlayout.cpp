#include "exchange/importlayout.h"

#include "exchange/refimport.h"
#include "exchange/suppliermap.h"
#include "refmatrix/reftables.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zeva {

namespace {

QString layoutCell(const ListLine& line, int column)
{
    return column >= 0 ? line.cells.value(column).trimmed() : QString();
}

// A cell that reads as a number of the list: a spreadsheet's number cell, or
// a text (its currency dropped) by the list's rules (listTextRules); a
// boolean is none.
bool layoutIsNumber(const ListFile& rows, const ListLine& line, int column)
{
    if (column < 0)
        return false;
    switch (line.kind(column)) {
    case ListCellKind::Number:
    case ListCellKind::Refused:  // an error or a date where a value stands: refused by the list's reader
        return true;
    case ListCellKind::Boolean:
        return false;
    case ListCellKind::Text:
        break;
    }
    return looksLikeNumber(line.cells.value(column), listTextRules(rows));
}

// A text cell that is no number.
bool layoutIsName(const ListFile& rows, const ListLine& line, int column)
{
    return column >= 0 && line.kind(column) == ListCellKind::Text && !layoutCell(line, column).isEmpty()
           && !layoutIsNumber(rows, line, column);
}

// A line whose name cell names a feed the run knows: data, never a title, a
// header or a footnote (the lists' header rule, core/pricelist.h).
bool layoutNamesKnown(const ListLine& line, int nameColumn, const KnownName& known)
{
    const QString name = layoutCell(line, nameColumn);
    return known && !name.isEmpty() && known(name);
}

// The cells of `line` a list reader is given: the name, then the values; with
// their kinds, a text value's currency dropped.
ListLine layoutCells(const ListLine& line, int nameColumn, const QList<int>& values)
{
    ListLine out{line.number, {layoutCell(line, nameColumn)}, line.text, {}, line.hidden};
    const bool kinds = !line.kinds.isEmpty();
    if (kinds)
        out.kinds << line.kind(nameColumn);
    for (int v : values) {
        const QString cell = layoutCell(line, v);
        out.cells << (line.kind(v) == ListCellKind::Text ? withoutCurrency(cell) : cell);
        if (kinds)
            out.kinds << line.kind(v);
    }
    return out;
}

// "Birim" by the Turkish case rules, written either way.
bool layoutIsUnitName(const QString& cell)
{
    const QString key = turkishNameKey(cell);
    return key == turkishNameKey(kUnitRowName) || key == QStringLiteral("BİRİM");
}

// The line right under a header that holds no number and whose name cell is
// empty or "Birim".
bool layoutIsUnitsRow(const ListFile& rows, const ListLine& line, int nameColumn)
{
    bool any = false;
    for (int c = 0; c < line.cells.size(); ++c) {
        if (layoutIsNumber(rows, line, c))
            return false;
        any = any || !line.cells.at(c).trimmed().isEmpty();
    }
    const QString name = layoutCell(line, nameColumn);
    return any && (name.isEmpty() || layoutIsUnitName(name));
}

// A header naming a price: "Fiyat", "Fiatı", "TL", "₺".
bool layoutNamesPrice(const QString& header)
{
    return headerNamesPrice(header);
}

// A line of the data that names a total in any text cell but the value
// columns'.
bool layoutIsTotal(const ListLine& line, const QList<int>& values)
{
    for (int c = 0; c < line.cells.size(); ++c)
        if (!values.contains(c) && line.kind(c) == ListCellKind::Text && namesTotal(line.cells.at(c)))
            return true;
    return false;
}

// The value of a number cell, or of a text that reads as one.
bool layoutNumberOf(const ListFile& rows, const ListLine& line, int column, double* value)
{
    const QString cell = layoutCell(line, column);
    if (cell.isEmpty() || line.kind(column) == ListCellKind::Boolean)
        return false;
    if (line.kind(column) == ListCellKind::Number) {
        bool ok = false;
        *value = cell.toDouble(&ok);
        return ok;
    }
    return parseListNumber(withoutCurrency(cell), listTextRules(rows), value, true) == ListNumber::Ok;
}

// A column of running numbers: its header says so ("Sıra", "No", "#"), or
// the numbers of the lines from index `from` to `to` (at least three) are
// whole and go up by one.
bool layoutIsRunning(const ListFile& rows, int header, int column, int from, int to)
{
    if (header >= 0 && headerNamesRunningNumber(layoutCell(rows.lines.at(header), column)))
        return true;
    int seen = 0;
    double last = 0.0;
    for (int j = std::max(from, 0); j < to && j < rows.lines.size(); ++j) {
        double v = 0.0;
        if (!layoutNumberOf(rows, rows.lines.at(j), column, &v))
            continue;
        if (v != std::floor(v) || (seen > 0 && v != last + 1.0))
            return false;
        last = v;
        ++seen;
    }
    return seen >= 3;
}

QString layoutLineList(const QList<int>& numbers, const QString& unit)
{
    QStringList shown;
    for (int i = 0; i < numbers.size() && i < 8; ++i)
        shown << QString::number(numbers.at(i));
    QString text = shown.join(QStringLiteral(", ")) + QStringLiteral(". ") + unit;
    if (numbers.size() > 8)
        text += QStringLiteral(" ...");
    return text;
}

// A layout that cannot be used gives nothing but its error.
LaidOutRows failed(LaidOutRows& out)
{
    out.list.lines.clear();
    out.skipped.clear();
    out.extraColumns.clear();
    out.hiddenLines.clear();
    return out;
}

}  // namespace

bool namesTotal(const QString& text)
{
    static const QRegularExpression total(QStringLiteral("^(?:ARA |GENEL )?TOPLAM(?: .*)?$"));
    return total.match(foldedFeedName(text)).hasMatch();
}

bool headerNamesPrice(const QString& header)
{
    QString key = turkishNameKey(header);
    key.replace(QChar(0x130), QLatin1Char('I'));
    if (key.contains(QStringLiteral("FIYAT")) || key.contains(QStringLiteral("FIAT")) || key.contains(QChar(0x20BA)))
        return true;
    static const QRegularExpression tl(QStringLiteral("(^|[^A-ZÇĞÖŞÜ])(TL|TRY)([^A-ZÇĞÖŞÜ]|$)"));
    return tl.match(key).hasMatch();
}

QList<int> priceHeadedColumns(const ListFile& rows, int headerLine)
{
    QList<int> columns;
    if (headerLine <= 0)
        return columns;
    for (const ListLine& line : rows.lines) {
        if (line.number != headerLine)
            continue;
        for (int c = 0; c < line.cells.size(); ++c)
            if (line.kind(c) == ListCellKind::Text && headerNamesPrice(line.cells.at(c).trimmed()))
                columns << c;
        break;
    }
    return columns;
}

bool headerNamesProduct(const QString& header)
{
    const QString key = foldedFeedName(header);
    if (key.isEmpty() || key.contains(QStringLiteral("KOD")) || headerNamesPrice(header))
        return false;
    static const QRegularExpression name(
        QStringLiteral("(^| )(URUN|URUNLER|URUNU|YEM|YEMLER|YEM MADDESI|HAMMADDE|HAMMADDELER|HAMMADDESI|MALZEME|"
                       "ADI|AD|ISIM|ISMI|ACIKLAMA|ACIKLAMASI|CINSI|CINS|TANIM|TANIMI|MADDE)( |$)"));
    return name.match(key).hasMatch();
}

bool headerNamesRunningNumber(const QString& header)
{
    const QString t = header.trimmed();
    if (t == QStringLiteral("#") || t == QStringLiteral("№"))
        return true;
    static const QRegularExpression running(QStringLiteral("^(SIRA|SIRA NO|SIRA NU|S NO|SN|NO|NU|NR|SAYI NO)$"));
    return running.match(foldedFeedName(header)).hasMatch();
}

QString withoutCurrency(const QString& cell)
{
    // A lira sign that a Windows-1254 file could not hold is written "?".
    static const QRegularExpression currency(
        QStringLiteral("^(?:(?:₺|TL|TRY|\\?)\\s*(?=[-+]?[0-9.,]))?(.*?)"
                       "(?:(?<=[0-9])\\s*(?:₺|TL|TRY|\\?)(?:\\s*/\\s*\\p{L}+)?)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString t = cell.trimmed();
    const QRegularExpressionMatch m = currency.match(t);
    if (!m.hasMatch())
        return t;
    const QString inner = m.captured(1).trimmed();
    return inner.isEmpty() ? t : inner;
}

bool looksLikeNumber(const QString& cell, QChar separator)
{
    if (cell.trimmed().isEmpty())
        return false;
    const QString t = withoutCurrency(cell);
    if (t.isEmpty())
        return false;
    double v = 0.0;
    return parseListNumber(t, separator, &v, true) != ListNumber::NotNumber;
}

int columnCountOf(const ListFile& rows)
{
    int n = 0;
    for (const ListLine& l : rows.lines)
        n = std::max(n, static_cast<int>(l.cells.size()));
    return n;
}

int LaidOutRows::count(SkippedLine::Why why) const
{
    int n = 0;
    for (const SkippedLine& s : skipped)
        n += s.why == why ? 1 : 0;
    return n;
}

QStringList LaidOutRows::notes() const
{
    struct Kind {
        SkippedLine::Why why;
        const char* text;
    };
    static const Kind kinds[] = {
        {SkippedLine::Why::Title, "Başlığın üstündeki satırlar atlandı"},
        {SkippedLine::Why::Units, "Birim satırı atlandı"},
        {SkippedLine::Why::Empty, "Boş satırlar atlandı"},
        {SkippedLine::Why::NoValue, "Değeri olmayan satırlar atlandı"},
        {SkippedLine::Why::Footnote, "Verinin altındaki dipnot satırları atlandı"},
        {SkippedLine::Why::Total, "Toplam satırları atlandı"},
        {SkippedLine::Why::LeftOut, "Dışarıda bırakılan satırlar"},
    };
    QStringList out;
    for (const Kind& k : kinds) {
        QList<int> lines;
        for (const SkippedLine& s : skipped)
            if (s.why == k.why)
                lines << s.line;
        if (!lines.isEmpty())
            out << QStringLiteral("%1: %2 (%3)")
                       .arg(QString::fromUtf8(k.text))
                       .arg(lines.size())
                       .arg(layoutLineList(lines, QStringLiteral("satır")));
    }
    if (!hiddenLines.isEmpty())
        out << QStringLiteral("Dosyada gizli olan satırlar da okundu: %1 (%2)")
                   .arg(hiddenLines.size())
                   .arg(layoutLineList(hiddenLines, QStringLiteral("satır")));
    if (!extraColumns.isEmpty()) {
        QList<int> columns;
        for (int c : extraColumns)
            columns << c + 1;
        out << QStringLiteral("Seçilmeyen dolu kolonlar atlandı: %1 (%2)")
                   .arg(columns.size())
                   .arg(layoutLineList(columns, QStringLiteral("kolon")));
    }
    return out;
}

ImportLayout guessImportLayout(ImportKind kind, const ListFile& rows, const KnownName& known)
{
    const QList<ListLine>& lines = rows.lines;
    const int columns = columnCountOf(rows);
    // A header is looked for among the first lines only, with the lines
    // under it up to a window: the guess costs the same on a sheet of a
    // hundred thousand rows. Each cell is read once.
    constexpr int kHeaderLines = 200;
    constexpr int kWindow = 50;
    enum Kind : unsigned char { Blank, Name, Number };
    const int seen = std::min(static_cast<int>(lines.size()), kHeaderLines + kWindow + 1);
    QList<QList<Kind>> kinds(seen);
    QList<QList<int>> numbersOf(seen);
    for (int j = 0; j < seen; ++j) {
        const QStringList& cells = lines.at(j).cells;
        kinds[j].resize(columns, Blank);
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c).trimmed().isEmpty() || lines.at(j).kind(c) == ListCellKind::Boolean)
                continue;
            const bool number = layoutIsNumber(rows, lines.at(j), c);
            kinds[j][c] = number ? Number : Name;
            if (number)
                numbersOf[j] << c;
        }
    }
    auto kindAt = [&](int j, int c) -> Kind { return c >= 0 && c < columns ? kinds.at(j).at(c) : Blank; };
    // The line under a header that holds no number and whose name cell is
    // empty or "Birim".
    auto unitsRow = [&](int j, int c) {
        if (!numbersOf.at(j).isEmpty())
            return false;
        const QString name = layoutCell(lines.at(j), c);
        const bool any = std::any_of(kinds.at(j).cbegin(), kinds.at(j).cend(), [](unsigned char k) { return k != Blank; });
        return any && (name.isEmpty() || layoutIsUnitName(name));
    };
    for (int i = 0; i < std::min(seen, kHeaderLines); ++i) {
        // Per line under line i: how many of its numbers stand under a text
        // of line i, and the first of them.
        const int last = std::min(seen, i + 1 + kWindow);
        QList<int> underText(last), firstUnder(last, -1);
        bool stopped = false;
        int end = last;
        for (int j = i + 1; j < last && !stopped; ++j) {
            int texts = 0;
            for (int c = 0; c < columns; ++c)
                texts += kindAt(j, c) == Name ? 1 : 0;
            if (numbersOf.at(j).isEmpty() && texts >= 2 && j > i + 1) {
                end = j;  // another header: the count stops there
                stopped = true;
                break;
            }
            for (int v : numbersOf.at(j))
                if (kindAt(i, v) == Name) {
                    if (underText[j]++ == 0)
                        firstUnder[j] = v;
                }
        }
        int best = -1;
        int bestCount = 0;
        int d = -1;
        int named = -1;
        int namedCount = 0;
        int namedFirst = -1;
        for (int c = 0; c < columns; ++c) {
            if (kindAt(i, c) != Name)
                continue;
            int j = i + 1;
            if (j < end && unitsRow(j, c))
                ++j;
            else if (j < end && numbersOf.at(j).isEmpty()) {
                // A line of two texts or more right under the header that is
                // no units row: another header.
                int texts = 0;
                for (int k = 0; k < columns; ++k)
                    texts += kindAt(j, k) == Name ? 1 : 0;
                if (texts >= 2)
                    continue;
            }
            int count = 0;
            int first = -1;
            for (; j < end; ++j) {
                if (kindAt(j, c) != Name)
                    continue;
                // A number under another text of the header.
                if (underText.at(j) >= 2 || (underText.at(j) == 1 && firstUnder.at(j) != c)) {
                    if (first < 0)
                        first = j;
                    ++count;
                }
            }
            if (count > bestCount) {
                best = c;
                bestCount = count;
                d = first;
            }
            // A header naming the product wins over a code column.
            if (count > 0 && count > namedCount && headerNamesProduct(layoutCell(lines.at(i), c))) {
                named = c;
                namedCount = count;
                namedFirst = first;
            }
        }
        if (named >= 0) {
            best = named;
            d = namedFirst;
        }
        if (best < 0)
            continue;
        const int c = best;
        QList<int> numbers;
        QList<int> values;
        int price = -1;
        for (int v = 0; v < columns; ++v) {
            if (v == c || kindAt(i, v) != Name)
                continue;
            // The header naming the price decides, whatever its cells hold
            // (one that cannot be read is refused with its line).
            const QString head = layoutCell(lines.at(i), v);
            if (price < 0 && layoutNamesPrice(head) && !headerNamesRunningNumber(head))
                price = v;
            if (kindAt(d, v) == Number)
                numbers << v;
            if (kindAt(d, v) != Name)
                values << v;
        }
        ImportLayout layout;
        layout.headerLine = lines.at(i).number;
        layout.nameColumn = c;
        if (kind == ImportKind::Analysis) {
            layout.valueColumns = values;
        } else {
            // Else the first number column that is no running number.
            for (int v : numbers)
                if (price < 0 && !layoutIsRunning(rows, i, v, d, end))
                    price = v;
            if (price < 0)
                continue;
            layout.valueColumns = {price};
            // The lists' one header rule: a line whose price cell holds a
            // digit, or whose name names a feed the run knows, is data.
            if (!isListHeader(listKindInfo(ListKind::Prices), layoutCells(lines.at(i), c, layout.valueColumns), known))
                continue;
        }
        return layout;
    }
    // No header: the first line with a name and a number.
    for (const ListLine& line : lines) {
        for (int c = 0; c < line.cells.size(); ++c) {
            if (!layoutIsName(rows, line, c))
                continue;
            QList<int> numbers;
            const int at = static_cast<int>(&line - lines.constData());
            for (int v = 0; v < line.cells.size(); ++v)
                if (v != c && layoutIsNumber(rows, line, v)
                    && (kind == ImportKind::Analysis || !layoutIsRunning(rows, -1, v, at, at + 51)))
                    numbers << v;
            if (numbers.isEmpty())
                break;
            ImportLayout layout;
            layout.nameColumn = c;
            layout.valueColumns = kind == ImportKind::Prices ? QList<int>{numbers.first()} : numbers;
            return layout;
        }
    }
    ImportLayout layout;
    for (int v = 1; v < columns; ++v)
        layout.valueColumns << v;
    if (kind == ImportKind::Prices && !layout.valueColumns.isEmpty())
        layout.valueColumns = {layout.valueColumns.first()};
    if (!lines.isEmpty() && kind == ImportKind::Analysis)
        layout.headerLine = lines.first().number;
    return layout;
}

LaidOutRows layOutImport(ImportKind kind, const ListFile& rows, const ImportLayout& layout, const QString& fileName,
                         const KnownName& known, const QList<int>& leftOut)
{
    LaidOutRows out;
    out.layout = layout;
    out.list.separator = rows.separator;
    out.list.workbook = rows.workbook;
    out.list.utf8 = rows.utf8;
    out.list.sheet = rows.sheet;
    const QList<ListLine>& lines = rows.lines;
    const int nameCol = layout.nameColumn;
    QList<int> values = layout.valueColumns;
    if (kind == ImportKind::Prices && values.size() > 1)
        values = {values.first()};
    if (nameCol < 0 || values.isEmpty() || values.contains(nameCol)
        || std::any_of(values.cbegin(), values.cend(), [](int v) { return v < 0; })) {
        out.error = fileName
                    + (kind == ImportKind::Prices
                           ? QStringLiteral(": ad kolonu ve ondan ayrı bir fiyat kolonu seçilmeli.")
                           : QStringLiteral(": ad kolonu ve ondan ayrı en az bir besin maddesi kolonu seçilmeli."));
        return failed(out);
    }
    if (kind == ImportKind::Analysis && layout.headerLine <= 0) {
        out.error = fileName + QStringLiteral(": besin maddesi adlarının olduğu başlık satırı seçilmeli.");
        return failed(out);
    }
    auto hasNumber = [&](const ListLine& line) {
        for (int v : values)
            if (layoutIsNumber(rows, line, v))
                return true;
        return false;
    };
    auto isData = [&](const ListLine& line) { return hasNumber(line) || layoutNamesKnown(line, nameCol, known); };

    // A line of the chosen cells: the name first; a price list's price
    // second; an analysis's values where the file has them (the first
    // column's and the name column's places swapped), so that a column named
    // in a message is the file's.
    const int width = values.isEmpty() ? 1 : std::max(nameCol, *std::max_element(values.cbegin(), values.cend())) + 1;
    auto placed = [&](const ListLine& line, bool data) {
        if (kind == ImportKind::Prices)
            return layoutCells(line, nameCol, {values.first()});
        ListLine out{line.number, {layoutCell(line, nameCol)}, line.text, {}, line.hidden};
        const bool kinds = !line.kinds.isEmpty();
        while (out.cells.size() < width)
            out.cells << QString();
        if (kinds) {
            out.kinds = QList<ListCellKind>(width, ListCellKind::Text);
            out.kinds[0] = line.kind(nameCol);
        }
        for (int v : values) {
            const QString cell = layoutCell(line, v);
            const bool text = line.kind(v) == ListCellKind::Text;
            out.cells[v == 0 ? nameCol : v] = data && text && !cell.isEmpty() ? withoutCurrency(cell) : cell;
            if (kinds)
                out.kinds[v == 0 ? nameCol : v] = line.kind(v);
        }
        return out;
    };

    int start = 0;
    if (layout.headerLine > 0) {
        int head = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).number == layout.headerLine)
                head = i;
        if (head < 0) {
            out.error = fileName + QStringLiteral(": başlık olarak seçilen %1. satır boş.").arg(layout.headerLine);
            return failed(out);
        }
        for (int i = 0; i < head; ++i)
            out.skipped << SkippedLine{lines.at(i).number, SkippedLine::Why::Title};
        if (kind == ImportKind::Analysis)
            out.list.lines << placed(lines.at(head), false);
        start = head + 1;
        if (start < lines.size() && layoutIsUnitsRow(rows, lines.at(start), nameCol))
            out.skipped << SkippedLine{lines.at(start++).number, SkippedLine::Why::Units};
    } else {
        // The data start at the first line with a name and a number, or a
        // line naming a known feed (refused below when its price is bad).
        while (start < lines.size()
               && !(layoutIsName(rows, lines.at(start), nameCol) && hasNumber(lines.at(start)))
               && !layoutNamesKnown(lines.at(start), nameCol, known))
            out.skipped << SkippedLine{lines.at(start++).number, SkippedLine::Why::Title};
    }
    // The data end at the last line with a number, or naming a known feed.
    int last = static_cast<int>(lines.size()) - 1;
    while (last >= start && !isData(lines.at(last)))
        --last;
    if (last < start) {
        out.error = fileName + QStringLiteral(": seçilen kolonların hiçbir satırında sayı yok.");
        return failed(out);
    }
    QSet<int> extra;
    QList<bool> chosen(width, false);
    chosen[nameCol] = true;
    for (int v : values)
        chosen[v] = true;
    int dataLines = 0;
    for (int i = start; i <= last; ++i) {
        const ListLine& line = lines.at(i);
        if (i > start)
            for (int blank = lines.at(i - 1).number + 1; blank < line.number; ++blank)
                out.skipped << SkippedLine{blank, SkippedLine::Why::Empty};
        const QString name = layoutCell(line, nameCol);
        if (leftOut.contains(line.number)) {
            out.skipped << SkippedLine{line.number, SkippedLine::Why::LeftOut};
            continue;
        }
        if (layoutIsTotal(line, values) && !layoutNamesKnown(line, nameCol, known)) {
            out.skipped << SkippedLine{line.number, SkippedLine::Why::Total};
            continue;
        }
        const ListLine taken = placed(line, true);
        bool anyValue = false;
        for (int v : values)
            anyValue = anyValue || !layoutCell(line, v).isEmpty() || line.kind(v) == ListCellKind::Refused;
        if (!anyValue) {
            out.skipped << SkippedLine{line.number, name.isEmpty() ? SkippedLine::Why::Empty : SkippedLine::Why::NoValue};
            continue;
        }
        if (kind == ImportKind::Prices && !layoutIsNumber(rows, taken, 1)) {
            // A price the list cannot read, among priced rows: refused with
            // its line as any list refuses it.
            out.error = fileName + QLatin1Char(':') + QString::number(line.number)
                        + QStringLiteral(": \"%1\" fiyat değil: ").arg(taken.cells.at(1)) + line.text;
            return failed(out);
        }
        for (int c = 0; c < line.cells.size(); ++c)
            if ((c >= width || !chosen.at(c)) && !line.cells.at(c).trimmed().isEmpty())
                extra.insert(c);
        out.list.lines << taken;
        ++dataLines;
        if (line.hidden)
            out.hiddenLines << line.number;
    }
    if (dataLines == 0) {
        // Only lines naming known feeds, none with a value.
        out.error = fileName + QStringLiteral(": seçilen kolonların hiçbir satırında sayı yok.");
        return failed(out);
    }
    for (int i = last + 1; i < lines.size(); ++i)
        out.skipped << SkippedLine{lines.at(i).number, SkippedLine::Why::Footnote};
    std::sort(out.skipped.begin(), out.skipped.end(),
              [](const SkippedLine& a, const SkippedLine& b) { return a.line < b.line; });
    out.extraColumns = QList<int>(extra.cbegin(), extra.cend());
    std::sort(out.extraColumns.begin(), out.extraColumns.end());
    return out;
}

}  // namespace zeva
