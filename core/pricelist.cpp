#include "core/pricelist.h"

#include "core/numeric.h"
#include "platform/codec.h"
#include "platform/runtime.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>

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

// The separator of a file: ";" when its first non-blank line holds one
// outside quotes, else ",".
QChar separatorOf(const QString& line)
{
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(';') && !quoted)
            return QLatin1Char(';');
    }
    return QLatin1Char(',');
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

ListFile readListFile(const QByteArray& bytes, const QString& fileName)
{
    ListFile file;
    const QString text = decodeListText(bytes, &file.utf8);
    bool separatorKnown = false;
    int number = 0;
    qint64 cells = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start);
        ++number;
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
        if (line.contains(QChar(0))) {
            file.error = refusal(fileName, number, QStringLiteral("satırda NUL karakteri var"), QString());
            file.errorLine = number;
            file.lines.clear();
            return file;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (!separatorKnown) {
            file.separator = separatorOf(line);
            separatorKnown = true;
        }
        // Bounded before the line is split: its separators count its cells
        // at most.
        cells += line.count(file.separator) + 1;
        if (cells > kMaxListCells) {
            file.error = refusal(fileName, number,
                                 QStringLiteral("dosyanın hücreleri (boş olanlar da) %1 milyonu aşıyor; bu kadar "
                                                "büyük bir liste okunmaz")
                                     .arg(kMaxListCells / 1000000),
                                 QString());
            file.errorLine = number;
            file.lines.clear();
            return file;
        }
        ListLine l;
        l.number = number;
        l.text = line;
        if (!splitListLine(line, file.separator, &l.cells)) {
            file.error = refusal(fileName, number, QStringLiteral("tırnak hatası"), line);
            file.errorLine = number;
            file.lines.clear();
            return file;
        }
        file.lines.append(std::move(l));
    }
    return file;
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

PriceList readPriceList(const QByteArray& bytes, const QString& fileName)
{
    return readPriceList(readListFile(bytes, fileName), fileName);
}

PriceList readPriceList(const ListFile& file, const QString& fileName)
{
    PriceList list;
    if (!file.error.isEmpty()) {
        list.error = file.error;
        return list;
    }
    QHash<QString, int> seen;
    bool first = true;
    for (const ListLine& line : file.lines) {
        auto bad = [&](const QString& why) {
            list.error = refusal(fileName, line.number, why, line.text);
            list.prices.clear();
            return list;
        };
        if (line.cells.size() != 2)
            return bad(QStringLiteral("\"yem maddesi;fiyat\" bekleniyor"));
        const QString name = line.cells.at(0).trimmed();
        const QString priceCell = line.cells.at(1);
        if (first) {
            first = false;
            if (!hasDigit(priceCell))
                continue;  // a header line
        }
        if (name.isEmpty())
            return bad(QStringLiteral("yem maddesi adı yok"));
        double price = 0.0;
        switch (parseListNumber(priceCell, file.separator, &price)) {
        case ListNumber::Ok:
            break;
        case ListNumber::NotNumber:
            return bad(QStringLiteral("fiyat bir sayı değil"));
        case ListNumber::Ambiguous:
            return bad(QStringLiteral("fiyat belirsiz (nokta binler ayracı mı, ondalık ayracı mı?); "
                                      "ondalık için virgül kullanın, binler ayracı koymayın"));
        case ListNumber::TooLarge:
            return bad(QStringLiteral("fiyat çok büyük"));
        case ListNumber::TooSmall:
            return bad(QStringLiteral("fiyat çok küçük"));
        }
        const QString cellText = Str(price, kNumWidth, 3);
        if (cellText.contains(QLatin1Char('*')))
            return bad(QStringLiteral("fiyat çok büyük"));
        if (price > 0.0 && Val(cellText) == 0.0)
            return bad(QStringLiteral("fiyat çok küçük (üç ondalıkta 0)"));
        const QString key = turkishNameKey(name);
        const auto before = seen.constFind(key);
        if (before != seen.constEnd())
            return bad(QStringLiteral("\"%1\" için %2. satırda da fiyat var").arg(name).arg(before.value()));
        seen.insert(key, line.number);
        list.prices.append({name, key, price, line.number});
    }
    return list;
}

PriceMatch matchPriceList(const PriceList& list, const QStringList& feedNames, const QString& fileName)
{
    PriceMatch match;
    QHash<QString, int> byKey;
    QHash<QString, int> twice;  // a key two feeds answer: the second feed
    byKey.reserve(feedNames.size());
    for (int i = 0; i < feedNames.size(); ++i) {
        const QString key = turkishNameKey(feedNames.at(i));
        if (key.isEmpty())
            continue;
        if (byKey.contains(key)) {
            if (!twice.contains(key))
                twice.insert(key, i);
        } else {
            byKey.insert(key, i);
        }
    }
    for (const PriceEntry& e : list.prices) {
        const auto it = byKey.constFind(e.key);
        if (it == byKey.constEnd()) {
            match.missing << e.name;
            continue;
        }
        const auto other = twice.constFind(e.key);
        if (other != twice.constEnd()) {
            match.error = refusal(fileName, e.line,
                                  QStringLiteral("\"%1\" adı problemin iki yem maddesine uyuyor (yem "
                                                 "tablosunun %2. ve %3. satırı)")
                                      .arg(e.name)
                                      .arg(it.value() + 1)
                                      .arg(other.value() + 1),
                                  QString());
            match.takes.clear();
            match.missing.clear();
            return match;
        }
        match.takes.append({it.value(), e.price});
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
