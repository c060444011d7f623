#include "core/ui/chartfile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace zeva {

bool writeChartFile(const QString& file, const QSize& size, const QString& title, const ChartRenderer& render)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    bool drawn = true;
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn)
            render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&out);
        pdf.setTitle(title);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn)
            render(painter, QRectF(painter.viewport()));
    } else {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            render(painter, QRectF(image.rect()));
        }
        QImageWriter writer(&out, "png");
        drawn = writer.write(image);
    }
    if (!drawn) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace zeva
