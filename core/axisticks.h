#pragma once
// Round ticks for a chart's value axis: a step of 1, 2 or 5 times a power of
// ten, the ticks on its multiples.

namespace zeva {

struct AxisTicks {
    double first = 0.0;  // the first tick, at or below the low end
    double last = 1.0;   // the last tick, at or above the high end
    double step = 1.0;
    int decimals = 0;    // what a tick's label needs to show the step whole
    int intervals() const;
};

// The smallest round step that spans low..high in at most `most` intervals
// (the ends swapped when given the wrong way round; a range of no width is
// widened around its value).
AxisTicks roundTicks(double low, double high, int most = 8);

}  // namespace zeva
