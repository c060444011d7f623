// Times reading and matching price lists of 10 000, 100 000 and 1 000 000
// names that the problem lacks (plus its own 200 feeds) against a problem of
// 200 feeds, and prints the time per name: it stays flat when the reading
// and the matching grow in proportion to the list's length.
//
//   bench_pricelist

#include "core/pricelist.h"

#include <chrono>
#include <cstdio>

using namespace zeva;

int main()
{
    QStringList feeds;
    for (int i = 0; i < 200; ++i)
        feeds << QStringLiteral("YEM %1").arg(i).leftJustified(20);
    for (int n : {10000, 100000, 1000000}) {
        QByteArray bytes = "Yem Maddesi;Fiyat\r\n";
        for (int i = 0; i < n; ++i)
            bytes += QStringLiteral("BAŞKA YEM %1;%2,5\r\n").arg(i).arg(i % 1000).toUtf8();
        for (int i = 0; i < 200; ++i)
            bytes += QStringLiteral("yem %1;7,25\r\n").arg(i).toUtf8();
        const auto start = std::chrono::steady_clock::now();
        const PriceList list = readPriceList(bytes, QStringLiteral("fiyat.csv"));
        const PriceMatch match = matchPriceList(list, feeds, QStringLiteral("fiyat.csv"));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%8d names: %8.3f s, %6.3f us per name; %lld taken, %lld missing%s\n", n, s, 1e6 * s / n,
                    static_cast<long long>(match.takes.size()), static_cast<long long>(match.missing.size()),
                    list.error.isEmpty() && match.error.isEmpty() ? "" : " (refused)");
    }
    return 0;
}
