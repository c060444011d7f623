#include "tools/solveoutputs.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "platform/runtime.h"

#include <cmath>

namespace zeva {

void applyPriceMatch(const PriceMatch& match)
{
    ActiveProblem& p = G();
    for (const PriceMatch::Take& t : match.takes) {
        Row& r = p.AYMTABLE[t.feed];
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

QByteArray feedsCsv(const Ranges& r, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Yem Maddesi"), QStringLiteral("Fiyat"), QStringLiteral("Miktar"),
                QStringLiteral("En Düşük Fiyat"), QStringLiteral("En Yüksek Fiyat")});
    for (const FeedRange& given : r.feeds) {
        const FeedRange f = withPriceFloor(given, r.cost);
        csv.addRow({f.name, csv.number(f.price), csv.number(f.amount), csv.number(f.lowPrice),
                    csv.number(f.highPrice)});
    }
    return csv.bytes();
}

QByteArray limitsCsv(const Ranges& r, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Sınırlık"), QStringLiteral("Tipi"), QStringLiteral("Sınır Değeri"),
                QStringLiteral("Hesaplanan Değer"), QStringLiteral("Gölge Fiyat"), QStringLiteral("En Düşük Değer"),
                QStringLiteral("En Yüksek Değer")});
    for (const LimitRange& l : r.limits)
        csv.addRow({l.name, l.kind, csv.number(l.limit), csv.number(l.reached), csv.number(l.shadow),
                    csv.number(l.lowLimit), csv.number(l.highLimit)});
    return csv.bytes();
}

}  // namespace zeva
