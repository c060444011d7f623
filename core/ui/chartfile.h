#pragma once
// A chart written to a file, or printed, as the chart windows do it: SVG for a
// name ending .svg, PDF (landscape) for .pdf, PNG for .png; through the output
// guard's temporary file and rename, so that a failed write leaves the old
// file.

#include "platform/outputguard.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QChart;
class QPainter;
class QPrinter;
class QValueAxis;
class QWidget;

namespace zeva {

// Draws the chart into `target` of the painter's device.
using ChartRenderer = std::function<void(QPainter& painter, const QRectF& target)>;

// The chart file for the name a save dialog gave: the name itself when it
// ends .png, .svg or .pdf, else the name with ".png" added, so that a chart
// never takes the place of a file of another kind (a problem or a plan).
QString chartFileName(const QString& chosen);

// Writes the chart `render` draws to `file` at `size` (SVG and PNG) or on a
// landscape page (PDF), with `title` in the document's title, through the
// output guard (platform/outputguard.h); FALSE when it could not be written,
// or `file` does not end .png, .svg or .pdf. When `file` is one of `inputs`
// (links followed: the window's problem or plan file), nothing is written
// and `refusal` tells it ("FILE (grafik dosyası) ile FILE (role) aynı dosya.").
bool writeChartFile(const QString& file, const QSize& size, const QString& title, const ChartRenderer& render,
                    const QList<RunFile>& inputs = {}, QString* refusal = nullptr);

// Draws `chart` into `target` as the chart windows do: laid out at a screen
// size of the target's shape (fonts and lines as on screen), scaled into the
// target, then given back its own size.
void renderChart(QChart* chart, QPainter& painter, const QRectF& target);

// Round ticks on `axis` over low .. high (the axis widened to them when
// `widen`), labels with the decimals the step needs.
void setRoundTicks(QValueAxis* axis, double low, double high, bool widen);

// How a chart window prints: the printer (its set-up stays for the run) and
// the print dialog; both come from the program's printing layer.
struct ChartPrinting {
    std::function<QPrinter&()> printer;
    // FALSE when cancelled.
    std::function<bool(QWidget* owner, QPrinter& printer)> askPrint;
};

// Prints the chart across one landscape page named `docName` (to `pdfFile`
// when the printer writes PDF and a name is given), after the print dialog;
// the printer's own orientation is given back. FALSE with `error` when the
// printer could not be opened; TRUE when printed or cancelled (or there is
// no printer).
bool printChart(const ChartPrinting& printing, QWidget* owner, const QString& docName, const QString& pdfFile,
                const ChartRenderer& render, QString* error);

}  // namespace zeva
