#include "core/ui/chartfile.h"

#include "core/axisticks.h"
#include "platform/outputguard.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QValueAxis>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include <algorithm>

namespace zeva {

namespace {

bool isChartSuffix(const QString& suffix)
{
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("pdf");
}

}  // namespace

void renderChart(QChart* chart, QPainter& painter, const QRectF& target)
{
    const QSizeF own = chart->size();
    const qreal width = 1200.0;
    const QSizeF logical(width, target.width() > 0 ? width * target.height() / target.width() : 700.0);
    chart->resize(logical);
    if (chart->layout())
        chart->layout()->activate();
    chart->scene()->render(&painter, target, QRectF(chart->scenePos(), logical), Qt::KeepAspectRatio);
    chart->resize(own);
    if (chart->layout())
        chart->layout()->activate();
}

void setRoundTicks(QValueAxis* axis, double low, double high, bool widen)
{
    const AxisTicks t = roundTicks(low, high, widen ? 8 : 10);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(t.first);
    axis->setTickInterval(t.step);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(t.decimals) + QLatin1Char('f'));
    if (widen)
        axis->setRange(t.first, t.last);
    else
        axis->setRange(std::min(low, high), std::max(low, high));
}

QString chartFileName(const QString& chosen)
{
    return isChartSuffix(QFileInfo(chosen).suffix().toLower()) ? chosen : chosen + QStringLiteral(".png");
}

bool writeChartFile(const QString& file, const QSize& size, const QString& title, const ChartRenderer& render,
                    const QList<RunFile>& inputs, QString* refusal)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (!isChartSuffix(suffix))
        return false;
    // Never over a file the window reads: refused before anything is drawn.
    OutputGuard guard(inputs);
    const RunFile chart{QStringLiteral("grafik dosyası"), file};
    if (const QString why = guard.refusal(chart); !why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return false;
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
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
    if (!drawn)
        return false;
    out.close();
    return guard.write(chart, out.data());
}

bool printChart(const ChartPrinting& printing, QWidget* owner, const QString& docName, const QString& pdfFile,
                const ChartRenderer& render, QString* error)
{
    if (!printing.printer || !printing.askPrint)
        return true;
    QPrinter& printer = printing.printer();
    // The chart goes across the page; the printer's own set-up, which the
    // report pad shares, is given back afterwards.
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    struct Restore {
        QPrinter& p;
        QPageLayout::Orientation o;
        ~Restore() { p.setPageOrientation(o); }
    } restore{printer, orientation};
    printer.setDocName(docName);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (printer.outputFormat() == QPrinter::PdfFormat && !pdfFile.isEmpty())
        printer.setOutputFileName(pdfFile);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, 1);
    printer.setCopyCount(1);
    if (!printing.askPrint(owner, printer))
        return true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = printer.outputFileName().isEmpty()
                     ? QStringLiteral("Grafik yazdırılamıyor...")
                     : printer.outputFileName() + QStringLiteral(" dosyasına yazdırılamıyor...");
        return false;
    }
    render(painter, QRectF(painter.viewport()));
    painter.end();
    return true;
}

}  // namespace zeva
