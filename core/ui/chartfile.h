#pragma once
// A chart written to a file, as the chart windows save theirs: SVG for a
// name ending .svg, PDF (landscape) for .pdf, else PNG; through a temporary
// file, so that a failed write leaves the old file.

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace zeva {

// Draws the chart into `target` of the painter's device.
using ChartRenderer = std::function<void(QPainter& painter, const QRectF& target)>;

// Writes the chart `render` draws to `file` at `size` (SVG and PNG) or on a
// landscape page (PDF), with `title` in the document's title; FALSE when it
// could not be written.
bool writeChartFile(const QString& file, const QSize& size, const QString& title, const ChartRenderer& render);

}  // namespace zeva
