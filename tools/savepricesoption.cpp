#include "tools/savepricesoption.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"

#include <cstdio>

namespace zeva {

bool savePricesIntoProblem(UserPort& port)
{
    ActiveProblem& p = G();
    p.LYMCHANGED = true;
    switch (saveProblem(port)) {
    case SaveResult::Saved:
        std::fprintf(stderr, "%s: yeni fiyatlar kaydedildi\n", qPrintable(openProblemPath()));
        return true;
    case SaveResult::Declined:
        std::fprintf(stderr, "%s: dosya okunduktan sonra diskte değiştirilmiş; fiyatlar kaydedilmedi\n",
                     qPrintable(openProblemPath()));
        return false;
    default:
        std::fprintf(stderr, "%s: fiyatlar kaydedilemedi\n", qPrintable(openProblemPath()));
        return false;
    }
}

}  // namespace zeva
