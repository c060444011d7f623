/*
 * Produces the solve tool's side outputs. Matched price-list prices are written into the active
 * problem's feed table through G(), and the feed names are listed in table order. The feed and
 * limit ranges become CSV bytes: each builder collects a header row and one text row per entry.
 * The shared csv helper then quotes every cell with csvCell, joins cells with commas and rows with
 * CRLF, and encodes the whole text as UTF-8.
 */
#include "tools/solveoutputs.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "platform/runtime.h"

#include <cmath>

namespace zeva {

namespace {

QString number(double v)
{
    // A negative zero compares equal to 0.0, so it is also written as plain "0".
    if (v == 0.0)
        return QStringLiteral("0");
    // Twelve significant digits in 'g' form, which switches to an exponent for very large or small
    // values: 1.5 gives "1.5", 1e-7 gives "1e-07".
    return QString::number(v, 'g', 12);
}

QString end(const OptReal& v)
{
    // An empty OptReal is an unbounded end of a range and becomes an empty cell.
    return v ? number(*v) : QString();
}

QByteArray csv(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row)
            cells << csvCell(c);
        // Every row, the last one included, ends in CRLF.
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

}  // namespace

void applyPriceMatch(const PriceMatch& match)
{
    ActiveProblem& p = G();
    for (const PriceMatch::Take& t : match.takes) {
        Row& r = p.AYMTABLE[t.feed];
        // A row too short to have a price column is skipped rather than grown.
        if (r.size() > YMPRICE)
            r[YMPRICE] = Str(t.price, kNumWidth, 3);
    }
}

QStringList problemFeedNames()
{
    QStringList names;
    names.reserve(G().AYMTABLE.size());
    for (const Row& r : G().AYMTABLE)
        names << (r.size() > YMNAME ? r.at(YMNAME) : QString());
    return names;
}

QString csvCell(const QString& text)
{
    // Text without a comma, quote, CR or LF is written unchanged, e.g. "Arpa" stays as is.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the whole cell is wrapped in quotes, so a"b becomes "a""b".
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
