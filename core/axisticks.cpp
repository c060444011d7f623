#include "core/axisticks.h"

#include <algorithm>
#include <cmath>

namespace zeva {

int AxisTicks::intervals() const
{
    return static_cast<int>(std::lround((last - first) / step));
}

AxisTicks roundTicks(double low, double high, int most)
{
    AxisTicks t;
    if (!std::isfinite(low) || !std::isfinite(high))
        return t;
    if (low > high)
        std::swap(low, high);
    if (high - low <= 1e-12 * std::max(1.0, std::fabs(high))) {
        const double half = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
        low -= half;
        high += half;
    }
    most = std::max(1, most);
    // The steps 1, 2, 5 x 10^e from the power at or below the span / most.
    int e = static_cast<int>(std::floor(std::log10((high - low) / most)));
    for (;; ++e) {
        for (const int m : {1, 2, 5}) {
            const double step = m * std::pow(10.0, e);
            // A hair's slack, so that an end on a multiple stays there.
            const double a = std::floor(low / step + 1e-9);
            const double b = std::ceil(high / step - 1e-9);
            if (b - a <= most) {
                t.step = step;
                t.first = a * step;
                t.last = b * step;
                t.decimals = std::max(0, -e);
                // Never a tick labelled "-0".
                t.first += 0.0;
                t.last += 0.0;
                return t;
            }
        }
    }
}

}  // namespace zeva
