#include "core/pricelist.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "platform/codec.h"
#include "platform/runtime.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <vector>

namespace zeva {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// "1.234" or "12.345.678": one to three digits, then groups of a point and
// three digits.
bool isGrouped(QStringView s)
{
    const QList<QStringView> groups = s.split(QLatin1Char('.'));
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3 || !allDigits(groups.first()))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3 || !allDigits(groups.at(i)))
            return false;
    return true;
}

// Which separators a line holds outside quotes.
void separatorsIn(QStringView line, bool* semicolon, bool* comma)
{
    bool quoted = false;
    *semicolon = false;
    *comma = false;
    for (QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char(';'))
            *semicolon = true;
        else if (!quoted && ch == QLatin1Char(','))
            *comma = true;
    }
}

QString refusal(const QString& fileName, int line, const QString& why, const QString& text)
{
    QString out = fileName + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + why;
    if (!text.isNull())
        out += QStringLiteral(": ") + text;
    return out;
}

}  // namespace

QString decodeListText(const QByteArray& bytes, bool* wasUtf8)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool isUtf8 = !utf8.hasError();
    if (!isUtf8)
        text = cp1254::decode(bytes);
    else if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (wasUtf8)
        *wasUtf8 = isUtf8;
    return text;
}

bool splitListLine(const QString& line, QChar separator, QStringList* cells)
{
    cells->clear();
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
        } else if (ch == separator) {
            *cells << cell;
            cell.clear();
            wasQuoted = false;
        } else if (ch == QLatin1Char('"') && cell.trimmed().isEmpty() && !wasQuoted) {
            cell.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted) {
            if (!ch.isSpace())
                return false;  // blanks after a closing quote are dropped
        } else {
            cell += ch;
        }
    }
    if (quoted)
        return false;
    *cells << cell;
    return true;
}

// The separator of a file is read off all its lines: ";" when at least as
// many lines hold a ";" outside quotes as hold only a "," (and some do),
// else ",". A title or a footnote above or below a ";" list ("Fiyat
// listesi, Aralık 2026") does not turn the list into a "," one.
ListFile readListFile(const QByteArray& bytes, const QString& fileName)
{
    ListFile file;
    const QString text = decodeListText(bytes, &file.utf8);
    struct Span {
        qsizetype start, length;
        int number;
    };
    std::vector<Span> spans;
    int withSemicolon = 0;
    int withCommaOnly = 0;
    // The cells the lines so far hold at either separator: past the bound
    // at both, the rest is not looked at (the bound refuses the file below).
    qint64 cellsAtSemicolon = 0;
    qint64 cellsAtComma = 0;
    int number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        ++number;
        const Span span{start, end - start, number};
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
        if (line.contains(QChar(0))) {
            file.error = refusal(fileName, number, QStringLiteral("satırda NUL karakteri var"), QString());
            file.errorLine = number;
            return file;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (cellsAtSemicolon > kMaxListCells && cellsAtComma > kMaxListCells)
            continue;  // NULs are still looked for
        bool semicolon = false, comma = false;
        separatorsIn(line, &semicolon, &comma);
        withSemicolon += semicolon;
        withCommaOnly += comma && !semicolon;
        cellsAtSemicolon += line.count(QLatin1Char(';')) + 1;
        cellsAtComma += line.count(QLatin1Char(',')) + 1;
        spans.push_back(span);
    }
    file.separator = withSemicolon > 0 && withSemicolon >= withCommaOnly ? QLatin1Char(';') : QLatin1Char(',');

    qint64 cells = 0;
    for (const Span& span : spans) {
        const QString line = text.mid(span.start, span.length);
        // Bounded before the line is split: its separators count its cells
        // at most.
        cells += line.count(file.separator) + 1;
        if (cells > kMaxListCells) {
            file.error = refusal(fileName, span.number,
                                 QStringLiteral("dosyanın hücreleri (boş olanlar da) %1 milyonu aşıyor; bu kadar "
                                                "büyük bir liste okunmaz")
                                     .arg(kMaxListCells / 1000000),
                                 QString());
            file.errorLine = span.number;
            file.lines.clear();
            return file;
        }
        ListLine l;
        l.number = span.number;
        l.text = line;
        if (!splitListLine(line, file.separator, &l.cells)) {
            file.error = refusal(fileName, span.number, QStringLiteral("tırnak hatası"), line);
            file.errorLine = span.number;
            file.lines.clear();
            return file;
        }
        file.lines.append(std::move(l));
    }
    return file;
}

ListNumber listCellNumber(const ListFile& file, const ListLine& line, int column, double* value, bool allowSign)
{
    const QString cell = line.cells.value(column);
    switch (line.kind(column)) {
    case ListCellKind::Boolean:
        return ListNumber::Boolean;
    case ListCellKind::Refused:
        return ListNumber::NotNumber;
    case ListCellKind::Number:
    {
        // Written with a point and no grouping: the "," list's rules read it
        // as it stands; a sign only where the list takes one.
        double v = 0.0;
        const ListNumber n = parseListNumber(cell, QLatin1Char(','), &v, true);
        if (n != ListNumber::Ok)
            return n;
        if (v < 0 && !allowSign)
            return ListNumber::NotNumber;
        *value = v;
        return n;
    }
    case ListCellKind::Text:
        break;
    }
    return parseListNumber(cell, listTextRules(file), value, allowSign);
}

bool hasDigit(const QString& cell)
{
    for (QChar c : cell)
        if (isDigit(c))
            return true;
    return false;
}

ListNumber parseListNumber(const QString& cell, QChar separator, double* value, bool allowSign)
{
    QString s = cell.trimmed();
    bool negative = false;
    if (allowSign && !s.isEmpty() && (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+'))) {
        negative = s.at(0) == QLatin1Char('-');
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return ListNumber::NotNumber;
    QString whole;
    QString fraction;
    const bool semicolon = separator == QLatin1Char(';');
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        if (!semicolon || s.indexOf(QLatin1Char(','), comma + 1) >= 0)
            return ListNumber::NotNumber;
        const QStringView head = QStringView(s).left(comma);
        fraction = s.mid(comma + 1);
        if (fraction.isEmpty() || !allDigits(fraction))
            return ListNumber::NotNumber;
        if (head.contains(QLatin1Char('.'))) {
            if (!isGrouped(head))
                return ListNumber::NotNumber;
            whole = head.toString().remove(QLatin1Char('.'));
        } else if (allDigits(head)) {
            whole = head.toString();
        } else {
            return ListNumber::NotNumber;
        }
    } else {
        const qsizetype point = s.indexOf(QLatin1Char('.'));
        if (point < 0) {
            if (!allDigits(s))
                return ListNumber::NotNumber;
            whole = s;
        } else if (s.indexOf(QLatin1Char('.'), point + 1) >= 0) {
            return semicolon && isGrouped(s) ? ListNumber::Ambiguous : ListNumber::NotNumber;
        } else {
            whole = s.left(point);
            fraction = s.mid(point + 1);
            if (!allDigits(whole) || !allDigits(fraction) || fraction.isEmpty())
                return ListNumber::NotNumber;
            if (semicolon && !whole.isEmpty() && fraction.size() == 3)
                return ListNumber::Ambiguous;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return ListNumber::NotNumber;
    const QString canonical = (whole.isEmpty() ? QStringLiteral("0") : whole)
                              + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    bool ok = false;
    const double v = canonical.toDouble(&ok);
    if ((!ok && v != 0.0) || !std::isfinite(v))
        return ListNumber::TooLarge;
    if (v == 0.0) {
        for (QChar c : canonical)
            if (isDigit(c) && c != QLatin1Char('0'))
                return ListNumber::TooSmall;
    }
    *value = negative ? -v : v;
    return ListNumber::Ok;
}

QString turkishNameKey(const QString& name)
{
    QString key = name.trimmed();
    for (QChar& c : key) {
        if (c == QLatin1Char('i'))
            c = QChar(0x0130);
        else if (c == QChar(0x0131))
            c = QLatin1Char('I');
        else
            c = c.toUpper();
    }
    return key;
}

const QList<ListKindInfo>& listKinds()
{
    static const QList<ListKindInfo> kinds{
        {ListKind::Prices, QStringLiteral("fiyat listesi"), QStringLiteral("\"yem maddesi;fiyat\" bekleniyor"), 2, 2,
         {1}, {}},
        {ListKind::Plan, QStringLiteral("plan"), QStringLiteral("\"problem dosyası;miktar\" bekleniyor"), 2, 4,
         {1, 2, 3}, {}},
        {ListKind::Stock, QStringLiteral("stok"), QStringLiteral("\"ham madde;mevcut;en az\" bekleniyor"), 2, 5,
         {1, 2, 3, 4}, {}},
        {ListKind::Deviations, QStringLiteral("standart sapma listesi"),
         QStringLiteral("üç hücre bekleniyordu (yem maddesi;besin maddesi;standart sapma)"), 3, 3, {2}, {}},
        {ListKind::Store, QStringLiteral("depo"),
         QStringLiteral("\"ham madde;açılış stoğu;kapasite;elde tutma maliyeti\" bekleniyor"), 2, 7, {1, 2, 3, 4, 5}, {}},
        {ListKind::PeriodPrices, QStringLiteral("dönem fiyatları"),
         QStringLiteral("\"ham madde;dönem;fiyat\" bekleniyor"), 3, 3, {2, 1}, {}},
        {ListKind::Carbon, QStringLiteral("karbon ayak izi listesi"),
         QStringLiteral("\"yem maddesi;CO2e;LUC\" bekleniyor"), 2, 4, {1, 2}, QStringLiteral("CO2")},
    };
    return kinds;
}

const ListKindInfo& listKindInfo(ListKind kind)
{
    return listKinds().at(static_cast<int>(kind));
}

bool isListHeader(const ListKindInfo& kind, const ListLine& line, const KnownName& known)
{
    bool named = false;  // a header names at least one of its number columns
    for (int c : kind.numberColumns) {
        const QString cell = line.cells.value(c).trimmed();
        if (line.kind(c) == ListCellKind::Text && !kind.titleMark.isEmpty()
            && turkishNameKey(cell).contains(kind.titleMark)) {
            named = true;
            continue;
        }
        if (line.kind(c) != ListCellKind::Text || hasDigit(cell))
            return false;
        named = named || !cell.isEmpty();
    }
    if (known && !line.cells.isEmpty() && !line.cells.first().trimmed().isEmpty()
        && known(line.cells.first().trimmed()))
        return false;
    return named;
}

QString listRefusal(const QString& fileName, const ListLine& line, const QString& why)
{
    return refusal(fileName, line.number, why, line.text);
}

QString refusedCellOf(const ListFile& file, const ListLine& line, const QString& fileName)
{
    for (int c = 0; c < line.cells.size(); ++c) {
        if (line.kind(c) != ListCellKind::Refused)
            continue;
        QString where = fileName;
        if (!file.sheet.isEmpty())
            where += QStringLiteral(", ") + file.sheet;
        return where + QStringLiteral(", satır %1, ").arg(line.number) + line.cells.at(c);
    }
    return QString();
}

ListRows listRows(ListKind kind, const ListFile& file, const QString& fileName, const KnownName& known)
{
    ListRows rows;
    if (!file.error.isEmpty()) {
        rows.error = file.error;
        return rows;
    }
    const ListKindInfo& info = listKindInfo(kind);
    for (int i = 0; i < file.lines.size(); ++i) {
        const ListLine& line = file.lines.at(i);
        if (const QString refused = refusedCellOf(file, line, fileName); !refused.isEmpty()) {
            rows.error = refused;
            rows.lines.clear();
            return rows;
        }
        if (i == 0 && isListHeader(info, line, known))
            continue;
        if (line.cells.size() < info.minCells || line.cells.size() > info.maxCells) {
            rows.error = listRefusal(fileName, line, info.expected);
            rows.lines.clear();
            return rows;
        }
        for (int c = 0; c < line.cells.size(); ++c) {
            const qsizetype length = line.cells.at(c).trimmed().size();
            if (info.numberColumns.contains(c) || length <= kMaxListNameLength)
                continue;
            // The line itself is not repeated whole: it may be megabytes.
            rows.error = refusal(fileName, line.number,
                                 QStringLiteral("%1. hücredeki ad %2 karakter; en çok %3 karakter olabilir")
                                     .arg(c + 1)
                                     .arg(length)
                                     .arg(kMaxListNameLength),
                                 line.text.left(60) + QStringLiteral("..."));
            rows.lines.clear();
            return rows;
        }
        rows.lines.append(line);
    }
    return rows;
}

FeedNameIndex::FeedNameIndex(const QStringList& names)
{
    byKey_.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString key = turkishNameKey(names.at(i));
        if (!key.isEmpty())
            byKey_[key].append(i);
    }
}

QList<int> FeedNameIndex::find(const QString& name) const
{
    const QString trimmed = name.trimmed();
    const auto it = byKey_.constFind(turkishNameKey(trimmed));
    if (it != byKey_.constEnd())
        return *it;
    if (trimmed.size() > kYmNameFileWidth) {
        const auto cut = byKey_.constFind(turkishNameKey(trimmed.left(kYmNameFileWidth)));
        if (cut != byKey_.constEnd() && cut->size() == 1)
            return *cut;
    }
    return {};
}

PriceList readPriceList(const QByteArray& bytes, const QString& fileName, const KnownName& known)
{
    return readPriceList(readListFile(bytes, fileName), fileName, known);
}

PriceList readPriceList(const ListFile& file, const QString& fileName, const KnownName& known)
{
    PriceList list;
    const ListRows rows = listRows(ListKind::Prices, file, fileName, known);
    if (!rows.error.isEmpty()) {
        list.error = rows.error;
        return list;
    }
    QHash<QString, int> seen;
    for (const ListLine& line : rows.lines) {
        auto bad = [&](const QString& why) {
            list.error = listRefusal(fileName, line, why);
            list.prices.clear();
            return list;
        };
        const QString name = line.cells.at(0).trimmed();
        if (name.isEmpty())
            return bad(QStringLiteral("yem maddesi adı yok"));
        double price = 0.0;
        switch (listCellNumber(file, line, 1, &price)) {
        case ListNumber::Ok:
            break;
        case ListNumber::NotNumber:
        case ListNumber::Boolean:
            return bad(QStringLiteral("fiyat bir sayı değil"));
        case ListNumber::Ambiguous:
            return bad(QStringLiteral("fiyat belirsiz (nokta binler ayracı mı, ondalık ayracı mı?); "
                                      "ondalık için virgül kullanın, binler ayracı koymayın"));
        case ListNumber::TooLarge:
            return bad(QStringLiteral("fiyat çok büyük"));
        case ListNumber::TooSmall:
            return bad(QStringLiteral("fiyat çok küçük"));
        }
        if (price < 0)
            return bad(QStringLiteral("fiyat sıfırdan küçük olamaz"));
        const QString cellText = Str(price, kNumWidth, kPriceDecimals);
        if (cellText.contains(QLatin1Char('*')))
            return bad(QStringLiteral("fiyat çok büyük"));
        if (price > 0.0 && Val(cellText) == 0.0)
            return bad(QStringLiteral("fiyat çok küçük (üç ondalıkta 0)"));
        // Every route takes the price as the price cell holds it.
        price = Round(price, kPriceDecimals);
        const QString key = turkishNameKey(name);
        const auto before = seen.constFind(key);
        if (before != seen.constEnd())
            return bad(QStringLiteral("\"%1\" için %2. satırda da fiyat var").arg(name).arg(before.value()));
        seen.insert(key, line.number);
        list.prices.append({name, key, price, line.number, QString()});
    }
    return list;
}

PriceMatch matchPriceList(const PriceList& list, const QStringList& feedNames, const QString& fileName)
{
    PriceMatch match;
    const FeedNameIndex index(feedNames);
    QHash<int, int> lineOf;  // feed -> the list's line that reached it
    for (const PriceEntry& e : list.prices) {
        const QList<int> feeds = index.find(e.name);
        if (feeds.isEmpty()) {
            match.missing << e.name;
            continue;
        }
        QString why;
        if (feeds.size() > 1)
            why = QStringLiteral("\"%1\" adı problemin iki yem maddesine uyuyor (yem tablosunun %2. ve %3. satırı)")
                      .arg(e.name)
                      .arg(feeds.at(0) + 1)
                      .arg(feeds.at(1) + 1);
        else if (lineOf.contains(feeds.first()))
            why = QStringLiteral("\"%1\" ve %2. satırdaki ad aynı yem maddesine (%3) uyuyor")
                      .arg(e.name)
                      .arg(lineOf.value(feeds.first()))
                      .arg(feedNames.at(feeds.first()).trimmed());
        if (!why.isEmpty()) {
            match.error = refusal(fileName, e.line, why, QString());
            match.takes.clear();
            match.missing.clear();
            return match;
        }
        lineOf.insert(feeds.first(), e.line);
        match.takes.append({feeds.first(), e.price});
    }
    return match;
}

QString priceListSummary(const PriceMatch& match)
{
    return QStringLiteral("%1 fiyat alındı; listedeki %2 ad problemde yok.")
        .arg(match.takes.size())
        .arg(match.missing.size());
}

}  // namespace zeva
