#pragma once
// What a saved chart shows, for tests of the windows that draw one.

#include <QImage>
#include <QRect>
#include <QSet>

namespace zeva::test {

// The distinct colours of the middle of a saved image (every second pixel of
// its middle half), well inside the chart's plot area: a chart with its lines
// drawn has more than its background and grid.
inline int coloursInPlotArea(const QImage& image)
{
    QSet<QRgb> colours;
    const QRect r(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

}  // namespace zeva::test
