#include "core/ui/footprintcurvewindow.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/userport.h"
#include "platform/runtime.h"
#include "platform/ui/programicons.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace zeva {

namespace {

FootprintCurveWindow::TableSaver& curveTableSaver()
{
    static FootprintCurveWindow::TableSaver saver;
    return saver;
}

QString curveNumber(double v, int decimals)
{
    return QString::number(MROUND(v, decimals), 'f', decimals);
}

// A typed footprint: a decimal comma as the grids take it, or a point.
bool readCurveNumber(const QString& text, double* v)
{
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *v = t.toDouble(&ok);
    return ok && std::isfinite(*v);
}

QTableWidgetItem* curveCell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

bool isCurveHelpKey(const QEvent* e)
{
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_F2 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

namespace {

bool isMethaneCurve(const FootprintCurve& c)
{
    return c.rowName == kMethaneRowName;
}

// What the curve's horizontal axis counts: "Ayak izi", or a ration's "Metan".
QString curveQuantity(const FootprintCurve& c)
{
    return isMethaneCurve(c) ? QStringLiteral("Metan") : QStringLiteral("Ayak izi");
}

}  // namespace

QString footprintCurveCaption(const FootprintCurve& c)
{
    return isMethaneCurve(c) ? QStringLiteral("Maliyet - Metan Eğrisi") : QStringLiteral("Maliyet - Ayak İzi Eğrisi");
}

FootprintCurveWindow::FootprintCurveWindow(FootprintCurve curve, UserPort& port, ChartPrinting printing,
                                           QWidget* parent)
    : QWidget(parent), curve_(std::move(curve)), port_(port), printing_(std::move(printing))
{
    setObjectName(QStringLiteral("FootprintCurveWindow"));
    setWindowTitle(footprintCurveCaption(curve_));
    setWindowIcon(ZVXTOD());
    setAttribute(Qt::WA_DeleteOnClose);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("CurveSummary"));
    summary_->setWordWrap(true);
    if (!curve_.points.empty()) {
        const CurvePoint& first = curve_.points.front();
        const CurvePoint& last = curve_.points.back();
        QString text = QStringLiteral("%1: %2 - %3 %4, maliyet %5 - %6 %7.  Formülün değiştiği nokta: %8.")
                           .arg(curve_.rowName, curveNumber(first.footprint, 4), curveNumber(last.footprint, 4),
                                curve_.unit(), curveNumber(first.cost, 2), curveNumber(last.cost, 2),
                                curve_.costUnit())
                           .arg(std::max(0, static_cast<int>(curve_.points.size()) - 2));
        if (curve_.points.size() == 1)
            text = (isMethaneCurve(curve_)
                        ? QStringLiteral("En düşük maliyetli rasyonun metanı (%1 %2) mümkün olan en az metandır.")
                        : QStringLiteral("En düşük maliyetli formülün ayak izi (%1 %2) mümkün olan en az ayak izidir."))
                       .arg(curveNumber(first.footprint, 4), curve_.unit());
        if (curve_.cancelled)
            text += QStringLiteral("  Eğri yarıda kesildi: %1 %2 değerine kadar çizildi.")
                        .arg(curveNumber(last.footprint, 4), curve_.unit());
        summary_->setText(text);
    }

    buildChart();

    points_ = new QTableWidget(this);
    points_->setObjectName(QStringLiteral("CurvePoints"));
    points_->setSelectionBehavior(QAbstractItemView::SelectRows);
    points_->setSelectionMode(QAbstractItemView::SingleSelection);
    points_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    points_->verticalHeader()->setVisible(false);
    fillPoints();

    formulaTitle_ = new QLabel(this);
    formulaTitle_->setObjectName(QStringLiteral("CurveFormulaTitle"));
    formula_ = new QTableWidget(this);
    formula_->setObjectName(QStringLiteral("CurveFormula"));
    formula_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    formula_->verticalHeader()->setVisible(false);
    formula_->setColumnCount(3);
    formula_->setHorizontalHeaderLabels(
        {QStringLiteral("Yem Maddesi"),
         curve_.dailyRation ? QStringLiteral("Miktar (kg KM/hayvan/gün)") : QStringLiteral("Miktar (kg/ton)"),
         QStringLiteral("Pay %")});
    formula_->horizontalHeader()->setStretchLastSection(true);

    auto* atLabel = new QLabel(QStringLiteral("%1 (%2):").arg(curveQuantity(curve_), curve_.unit()), this);
    at_ = new QLineEdit(this);
    at_->setObjectName(QStringLiteral("CurveFootprint"));
    atLabel->setBuddy(at_);
    show_ = new QPushButton(QStringLiteral("Formülü &Göster"), this);
    connect(show_, &QPushButton::clicked, this, &FootprintCurveWindow::SHOWTYPED);
    connect(at_, &QLineEdit::returnPressed, this, &FootprintCurveWindow::SHOWTYPED);
    connect(points_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { SHOWPOINT(row); });

    save_ = new QPushButton(QStringLiteral("Grafiği &Kaydet..."), this);
    print_ = new QPushButton(QStringLiteral("&Yazdır..."), this);
    close_ = new QPushButton(QStringLiteral("Ka&pat"), this);
    connect(save_, &QPushButton::clicked, this, &FootprintCurveWindow::SAVECHART);
    connect(print_, &QPushButton::clicked, this, &FootprintCurveWindow::PRINTCHART);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    if (curveTableSaver()) {
        table_ = new QPushButton(QStringLiteral("&Tabloyu Kaydet..."), this);
        connect(table_, &QPushButton::clicked, this, &FootprintCurveWindow::SAVETABLE);
    }

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Formülün değiştiği noktalar:"), right));
    rightLayout->addWidget(points_, 2);
    auto* atRow = new QHBoxLayout;
    atRow->addWidget(atLabel);
    atRow->addWidget(at_, 1);
    atRow->addWidget(show_);
    rightLayout->addLayout(atRow);
    rightLayout->addWidget(formulaTitle_);
    rightLayout->addWidget(formula_, 3);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(view_);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    if (table_)
        buttons->addWidget(table_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(1100, 640);

    if (!curve_.points.empty()) {
        at_->setText(curveNumber(curve_.points.front().footprint, 4));
        points_->setCurrentCell(0, 0);
        SHOWPOINT(0);
    }
}

FootprintCurveWindow::~FootprintCurveWindow() = default;

void FootprintCurveWindow::fillPoints()
{
    points_->setColumnCount(4);
    points_->setHorizontalHeaderLabels({QStringLiteral("Nokta"), isMethaneCurve(curve_) ? QStringLiteral("Metan (%1)").arg(curve_.unit())
                                                                   : QStringLiteral("Ayak İzi (%1)").arg(curve_.unit()),
                                        QStringLiteral("Maliyet (%1)").arg(curve_.costUnit()),
                                        QStringLiteral("Eğim (%1)").arg(curve_.slopeUnit())});
    points_->setRowCount(static_cast<int>(curve_.points.size()));
    for (int i = 0; i < static_cast<int>(curve_.points.size()); ++i) {
        const CurvePoint& p = curve_.points[static_cast<size_t>(i)];
        const std::optional<double> slope = curve_.slope(i);
        points_->setItem(i, 0, curveCell(QString::number(i + 1), true));
        points_->setItem(i, 1, curveCell(curveNumber(p.footprint, 4), true));
        points_->setItem(i, 2, curveCell(curveNumber(p.cost, 2), true));
        points_->setItem(i, 3, curveCell(slope ? curveNumber(*slope, 4) : QStringLiteral("-"), true));
    }
    points_->resizeColumnsToContents();
}

void FootprintCurveWindow::showFormula(const CurvePoint& p, const QString& title)
{
    formulaTitle_->setText(title);
    double total = 0.0;
    for (double a : p.amounts)
        total += a;
    QList<int> shown;
    for (int f = 0; f < static_cast<int>(p.amounts.size()); ++f)
        if (p.amounts[static_cast<size_t>(f)] > 1e-7)
            shown << f;
    formula_->setRowCount(static_cast<int>(shown.size()));
    for (int r = 0; r < shown.size(); ++r) {
        const double a = p.amounts[static_cast<size_t>(shown[r])];
        formula_->setItem(r, 0, curveCell(curve_.feeds.value(shown[r]), false));
        formula_->setItem(r, 1, curveCell(curveNumber(a, 3), true));
        formula_->setItem(r, 2, curveCell(curveNumber(total > 0.0 ? 100.0 * a / total : 0.0, 2), true));
    }
    formula_->resizeColumnsToContents();
}

void FootprintCurveWindow::SHOWPOINT(int row)
{
    if (row < 0 || row >= static_cast<int>(curve_.points.size()))
        return;
    const CurvePoint& p = curve_.points[static_cast<size_t>(row)];
    showFormula(p, QStringLiteral("Nokta %1: %2 %3, maliyet %4 %5")
                       .arg(row + 1)
                       .arg(curveNumber(p.footprint, 4), curve_.unit(), curveNumber(p.cost, 2), curve_.costUnit()));
}

void FootprintCurveWindow::SHOWTYPED()
{
    if (curve_.points.empty())
        return;
    const double high = curve_.points.front().footprint;
    const double low = curve_.points.back().footprint;
    double v = 0.0;
    std::optional<CurvePoint> p;
    if (readCurveNumber(at_->text(), &v))
        p = curve_.at(v);
    // A value shown with four decimals at an end is that end.
    if (!p && readCurveNumber(at_->text(), &v) && std::fabs(v - high) <= 0.00005)
        p = curve_.points.front();
    if (!p && readCurveNumber(at_->text(), &v) && std::fabs(v - low) <= 0.00005)
        p = curve_.points.back();
    if (!p) {
        UYARI(port_, QStringLiteral("%1 %2 ile %3 arasında bir sayı olmalı (%4).")
                         .arg(curveQuantity(curve_), curveNumber(low, 4), curveNumber(high, 4), curve_.unit()));
        return;
    }
    showFormula(*p, QStringLiteral("%1 %2 için formül, maliyet %3 %4")
                        .arg(curveNumber(p->footprint, 4), curve_.unit(), curveNumber(p->cost, 2), curve_.costUnit()));
}

bool FootprintCurveWindow::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && isCurveHelpKey(e)) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void FootprintCurveWindow::keyPressEvent(QKeyEvent* e)
{
    if (isCurveHelpKey(e)) {
        e->accept();
        emit helpRequested(kFootprintCurveHelpTopic);
        return;
    }
    QWidget::keyPressEvent(e);
}

void FootprintCurveWindow::buildChart()
{
    chart_ = new QChart;
    chart_->setTitle(footprintCurveCaption(curve_));
    chart_->setAnimationOptions(QChart::NoAnimation);
    auto* xAxis = new QValueAxis;
    xAxis->setObjectName(QStringLiteral("CurveFootprintAxis"));
    xAxis->setTitleText(QStringLiteral("%1 (%2)").arg(curveQuantity(curve_), curve_.unit()));
    auto* yAxis = new QValueAxis;
    yAxis->setObjectName(QStringLiteral("CurveCostAxis"));
    yAxis->setTitleText(QStringLiteral("Maliyet (%1)").arg(curve_.costUnit()));
    double xLow = 0.0, xHigh = 1.0, yLow = 0.0, yHigh = 1.0;
    if (!curve_.points.empty()) {
        xLow = curve_.points.back().footprint;
        xHigh = curve_.points.front().footprint;
        yLow = curve_.points.front().cost;
        yHigh = curve_.points.back().cost;
        if (!(xHigh - xLow > 1e-9)) {
            xLow -= 1.0;
            xHigh += 1.0;
        }
        if (!(yHigh - yLow > 1e-9)) {
            yLow -= 1.0;
            yHigh += 1.0;
        }
    }
    setRoundTicks(xAxis, xLow, xHigh, true);
    setRoundTicks(yAxis, yLow, yHigh, true);
    chart_->addAxis(xAxis, Qt::AlignBottom);
    chart_->addAxis(yAxis, Qt::AlignLeft);

    auto* cost = new QLineSeries;
    cost->setName(QStringLiteral("En düşük maliyet"));
    cost->setObjectName(QStringLiteral("CurveCost"));
    QPen pen(Qt::black);
    pen.setWidth(3);
    cost->setPen(pen);
    auto* marks = new QScatterSeries;
    marks->setName(QStringLiteral("Formül değişimi"));
    marks->setObjectName(QStringLiteral("CurveChanges"));
    marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    marks->setMarkerSize(11.0);
    marks->setColor(QColor(200, 0, 0));
    for (const CurvePoint& p : curve_.points) {
        cost->append(p.footprint, p.cost);
        marks->append(p.footprint, p.cost);
    }
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(cost), static_cast<QAbstractSeries*>(marks)}) {
        chart_->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);

    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("CurveChart"));
    view_->setRenderHint(QPainter::Antialiasing);
}

void FootprintCurveWindow::render(QPainter& painter, const QRectF& target)
{
    renderChart(chart_, painter, target);
}

bool FootprintCurveWindow::saveChart(const QString& file)
{
    return writeChartFile(file, QSize(1000, 700), footprintCurveCaption(curve_),
                          [this](QPainter& painter, const QRectF& target) { render(painter, target); },
                          problemInputs());
}

void FootprintCurveWindow::SAVECHART()
{
    const QString base = PROBFILEBASE();
    const QString folder = base.isEmpty() ? QString() : QFileInfo(base).absolutePath();
    QString file = port_.askSaveFileName(QStringLiteral("Grafiği Kaydet"), folder,
                                         {QStringLiteral("PNG resmi (*.png)"), QStringLiteral("SVG çizimi (*.svg)"),
                                          QStringLiteral("PDF belgesi (*.pdf)")});
    if (file.isEmpty())
        return;
    file = chartFileName(file);
    if (!saveChart(file))
        ERRMESS(port_, QStringLiteral("Grafik dosyası yazılamadı:\n") + file);
}

void FootprintCurveWindow::setTableSaver(TableSaver saver)
{
    curveTableSaver() = std::move(saver);
}

void FootprintCurveWindow::SAVETABLE()
{
    if (curveTableSaver())
        curveTableSaver()(*this);
}

void FootprintCurveWindow::PRINTCHART()
{
    const QString base = PROBFILEBASE();
    QString error;
    if (!printChart(printing_, this, footprintCurveCaption(curve_),
                    base.isEmpty() ? QString() : base + QStringLiteral("_EGRI.pdf"),
                    [this](QPainter& painter, const QRectF& target) { render(painter, target); }, &error))
        ERRMESS(port_, error);
}

}  // namespace zeva
