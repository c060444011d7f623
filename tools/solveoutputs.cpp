#include "tools/solveoutputs.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "platform/runtime.h"

#include <QRegularExpression>

#include <cmath>

namespace zeva {

namespace {

// Splits one line into cells at `sep`, honouring quoted cells ("" inside a
// quoted cell is one quote). Answers false for a quote left open or text
// after a closing quote.
bool splitLine(const QString& line, QChar sep, QStringList* cells)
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
        } else if (ch == sep) {
            *cells << cell;
            cell.clear();
            wasQuoted = false;
        } else if (ch == QLatin1Char('"') && AllTrim(cell).isEmpty() && !wasQuoted) {
            cell.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted && ch != QLatin1Char(' ')) {
            return false;
        } else {
            cell += ch;
        }
    }
    if (quoted)
        return false;
    *cells << cell;
    return true;
}

// The separator of a line: ";" when one stands outside quotes, else ",".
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

QString number(double v)
{
    if (v == 0.0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 12);
}

QString end(const OptReal& v)
{
    return v ? number(*v) : QString();
}

QByteArray csv(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row)
            cells << csvCell(c);
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

}  // namespace

PriceList readPriceList(const QByteArray& bytes, const QString& fileName)
{
    PriceList list;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression kPrice(QStringLiteral("^[0-9]+(\\.[0-9]+)?$|^\\.[0-9]+$"));
    bool first = true;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (AllTrim(line).isEmpty())
            continue;
        auto bad = [&](const QString& why) {
            list.error = fileName + QLatin1Char(':') + QString::number(n + 1) + QStringLiteral(": ") + why
                         + QStringLiteral(": ") + line;
        };
        const QChar sep = separatorOf(line);
        QStringList cells;
        if (!splitLine(line, sep, &cells)) {
            bad(QStringLiteral("tırnak hatası"));
            return list;
        }
        if (cells.size() != 2) {
            bad(QStringLiteral("\"yem maddesi;fiyat\" bekleniyor"));
            return list;
        }
        const QString name = AllTrim(cells.at(0));
        QString price = AllTrim(cells.at(1));
        if (sep == QLatin1Char(';'))
            price.replace(QLatin1Char(','), QLatin1Char('.'));
        const bool isNumber = kPrice.match(price).hasMatch();
        if (first && !isNumber) {
            first = false;  // a header line
            continue;
        }
        first = false;
        if (name.isEmpty()) {
            bad(QStringLiteral("yem maddesi adı yok"));
            return list;
        }
        if (!isNumber) {
            bad(QStringLiteral("fiyat bir sayı değil"));
            return list;
        }
        const double v = Val(price);
        if (Str(v, kNumWidth, 3).contains(QLatin1Char('*'))) {
            bad(QStringLiteral("fiyat çok büyük"));
            return list;
        }
        list.prices.append({name, v});
    }
    return list;
}

QStringList applyPriceList(const PriceList& list)
{
    ActiveProblem& p = G();
    QStringList missing;
    for (const auto& [name, price] : list.prices) {
        bool found = false;
        for (Row& r : p.AYMTABLE) {
            if (r.size() <= YMPRICE || AllTrim(r.at(YMNAME)) != name)
                continue;
            r[YMPRICE] = Str(price, kNumWidth, 3);
            found = true;
        }
        if (!found && !missing.contains(name))
            missing << name;
    }
    return missing;
}

QString csvCell(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray feedsCsv(const Ranges& r)
{
    QList<QStringList> rows{{QStringLiteral("Yem Maddesi"), QStringLiteral("Fiyat"), QStringLiteral("Miktar"),
                             QStringLiteral("En Düşük Fiyat"), QStringLiteral("En Yüksek Fiyat")}};
    for (const FeedRange& f : r.feeds)
        rows << QStringList{f.name, number(f.price), number(f.amount), end(f.lowPrice), end(f.highPrice)};
    return csv(rows);
}

QByteArray limitsCsv(const Ranges& r)
{
    QList<QStringList> rows{{QStringLiteral("Sınırlık"), QStringLiteral("Tipi"), QStringLiteral("Sınır Değeri"),
                             QStringLiteral("Hesaplanan Değer"), QStringLiteral("Gölge Fiyat"),
                             QStringLiteral("En Düşük Değer"), QStringLiteral("En Yüksek Değer")}};
    for (const LimitRange& l : r.limits)
        rows << QStringList{l.name, l.kind, number(l.limit), end(l.reached), number(l.shadow), end(l.lowLimit),
                            end(l.highLimit)};
    return csv(rows);
}

}  // namespace zeva
