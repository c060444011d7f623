#include "core/ui/sweepwindow.h"

#include "core/ui/chartfile.h"

#include "core/activeproblem.h"
#include "core/axisticks.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/userport.h"
#include "platform/runtime.h"
#include "platform/ui/controls.h"
#include "platform/ui/programicons.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace zeva {

const DialogTemplate kTaramaTemplate{
    "Tarama_Win", "Fiyat / Limit Taraması", 60, 60, 236, 96, "MS Shell Dlg", 8,
    DS_CAPTION | DS_SYSMENU | DS_MODALFRAME,
    {
        {100, CtlKind::Label, 8, 9, 48, 10, "Taranacak....:"},
        {101, CtlKind::ComboBox, 58, 7, 118, 80},
        {102, CtlKind::Label, 8, 27, 48, 10, "Başlangıç.....:"},
        {103, CtlKind::Edit, 58, 25, 50, 11},
        {104, CtlKind::Label, 8, 45, 48, 10, "Bitiş............:"},
        {105, CtlKind::Edit, 58, 43, 50, 11},
        {106, CtlKind::Label, 8, 63, 48, 10, "Adım sayısı..:"},
        {107, CtlKind::Edit, 58, 61, 30, 11},
        {108, CtlKind::Label, 8, 80, 220, 10, "Her adım ayrı çözülür; en çok 200 adım."},
        {109, CtlKind::PushButton, 184, 7, 46, 13, "&Tamam", CS_DEFAULT},
        {110, CtlKind::PushButton, 184, 25, 46, 13, "&İptal"},
    }};

namespace {

const QString kChartNotWritten = QStringLiteral("Grafik dosyası yazılamadı:");

SweepWindow::TableSaver& tableSaver()
{
    static SweepWindow::TableSaver saver;
    return saver;
}

// A typed number, with a decimal comma as the grids take it, or a point.
bool readNumber(const QString& text, double* v)
{
    bool ok = false;
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    *v = t.toDouble(&ok);
    return ok && std::isfinite(*v);
}

QString valueText(double v)
{
    QString t = QString::number(v, 'f', 4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

SweepDialog::SweepDialog(QWidget* owner, const QList<SweepTarget>& targets,
                         std::function<void(const QString&)> warn)
    : TemplateDialog(kTaramaTemplate, owner), targets_(targets), warn_(std::move(warn))
{
    CBHEDEF = control<VQCOMBOBOX>(101);
    BASLANGIC = control<VQSLE>(103);
    BITIS = control<VQSLE>(105);
    ADIMSAYISI = control<VQSLE>(107);
    pbTamam = control<QPushButton>(109);
    pbIptal = control<QPushButton>(110);
    // The template's height is that of the open list; the box itself is one line.
    CBHEDEF->resize(CBHEDEF->width(), CBHEDEF->sizeHint().height());
    setWindowTitle(QStringLiteral("Fiyat / Limit Taraması"));
    setIcons(ZVXTOD());
    for (const SweepTarget& t : targets_)
        CBHEDEF->addItem(t.description());
    connect(CBHEDEF, &QComboBox::currentIndexChanged, this, &SweepDialog::TARGETCHANGE);
    connect(pbTamam, &QPushButton::clicked, this, &SweepDialog::PBTAMAM);
    connect(pbIptal, &QPushButton::clicked, this, &SweepDialog::PBIPTAL);
    TARGETCHANGE();
}

void SweepDialog::TARGETCHANGE()
{
    const int i = CBHEDEF->currentIndex();
    if (i < 0 || i >= targets_.size())
        return;
    const std::optional<double> v = targets_.at(i).currentValue(G());
    const double now = v.value_or(0.0);
    BASLANGIC->setText(valueText(now > 0 ? now * 0.5 : 0.0));
    BITIS->setText(valueText(now > 0 ? now * 1.5 : 1.0));
    ADIMSAYISI->setText(QStringLiteral("20"));
}

void SweepDialog::PBTAMAM()
{
    const int i = CBHEDEF->currentIndex();
    double from = 0, to = 0;
    bool okSteps = false;
    const int steps = ADIMSAYISI->text().trimmed().toInt(&okSteps);
    QString why;
    if (i < 0 || i >= targets_.size())
        why = QStringLiteral("Taranacak bir fiyat ya da sınır seçilmedi.");
    else if (!readNumber(BASLANGIC->text(), &from) || !readNumber(BITIS->text(), &to))
        why = QStringLiteral("Başlangıç ve bitiş değerleri sayı olmalı.");
    else if (!okSteps)
        why = QStringLiteral("Adım sayısı bir tam sayı olmalı.");
    else
        why = checkSweepRange(from, to, steps);
    // The report and the chart show four decimals: bounds below that would
    // show every step as 0.
    if (why.isEmpty() && std::fabs(from) < 0.00005 && std::fabs(to) < 0.00005)
        why = QStringLiteral("Başlangıç ve bitiş değerleri dört ondalıkla 0 görünür; daha büyük değerler girin.");
    if (!why.isEmpty()) {
        if (warn_)
            warn_(why);
        return;
    }
    target_ = targets_.at(i);
    from_ = from;
    to_ = to;
    steps_ = steps;
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// The window

QString sweepWindowCaption(const SweepResult& r)
{
    return QStringLiteral("Tarama - ") + r.target.description();
}

SweepWindow::SweepWindow(SweepResult result, UserPort& port, SweepPrinting printing, QWidget* parent)
    : QWidget(parent), result_(std::move(result)), port_(port), printing_(std::move(printing))
{
    setObjectName(QStringLiteral("SweepWindow"));
    setWindowTitle(sweepWindowCaption(result_));
    setWindowIcon(ZVXTOD());
    setAttribute(Qt::WA_DeleteOnClose);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("SweepSummary"));
    int changes = 0, without = 0;
    for (const SweepStep& s : result_.steps) {
        changes += s.formulaChanged;
        without += !s.optimum;
    }
    summary_->setText(QStringLiteral("%1: %2 - %3, %4 adım.  Formülün değiştiği adım: %5.  Optimum bulunamayan adım: %6.")
                          .arg(result_.target.description(), valueText(result_.from), valueText(result_.to))
                          .arg(result_.stepCount)
                          .arg(changes)
                          .arg(without));

    buildChart();

    save_ = new QPushButton(QStringLiteral("Grafiği &Kaydet..."), this);
    print_ = new QPushButton(QStringLiteral("&Yazdır..."), this);
    close_ = new QPushButton(QStringLiteral("Ka&pat"), this);
    connect(save_, &QPushButton::clicked, this, &SweepWindow::SAVECHART);
    connect(print_, &QPushButton::clicked, this, &SweepWindow::PRINTCHART);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    if (tableSaver()) {
        table_ = new QPushButton(QStringLiteral("&Tabloyu Kaydet..."), this);
        connect(table_, &QPushButton::clicked, this, &SweepWindow::SAVETABLE);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    if (table_)
        buttons->addWidget(table_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(900, 620);
}

SweepWindow::~SweepWindow() = default;

namespace {

bool isHelpKey(const QEvent* e)
{
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_F2 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

bool SweepWindow::event(QEvent* e)
{
    // F2 stays a key of this window: the frame's menu, on show while the
    // window is active, would give the contents for it.
    if (e->type() == QEvent::ShortcutOverride && isHelpKey(e)) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void SweepWindow::keyPressEvent(QKeyEvent* e)
{
    if (isHelpKey(e)) {
        e->accept();
        emit helpRequested(kSweepHelpTopic);
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {

// "Title (unit)", or the title alone when there is no unit.
QString withUnit(const QString& title, const QString& unit)
{
    return unit.isEmpty() ? title : title + QStringLiteral(" (") + unit + QLatin1Char(')');
}

}  // namespace

void SweepWindow::buildChart()
{
    chart_ = new QChart;
    chart_->setTitle(sweepWindowCaption(result_));
    chart_->setAnimationOptions(QChart::NoAnimation);

    // The cost and the shares as the engine traced them between the steps,
    // the changes of formula where they happen.
    const std::vector<std::vector<SweepPoint>> curves = sweepCurves(result_);
    const std::vector<SweepChange> changeList = sweepChanges(result_);

    auto* xAxis = new QValueAxis;
    xAxis->setObjectName(QStringLiteral("SweepValueAxis"));
    xAxis->setTitleText(withUnit(result_.target.description(), result_.target.unit(G())));
    setRoundTicks(xAxis, result_.from, result_.to, false);
    auto* costAxis = new QValueAxis;
    costAxis->setObjectName(QStringLiteral("SweepCostAxis"));
    // The cost's unit: per weight unit of the mix, or per animal and day.
    const QString currency = AllTrim(G().APARAMS.value(PRM_CURRENCY));
    const QString weight = AllTrim(G().APARAMS.value(PRM_WEIGHT));
    const QString unit = result_.dailyRation ? currency + QStringLiteral("/HB") : currency + QLatin1Char('/') + weight;
    costAxis->setTitleText(currency.isEmpty() ? QStringLiteral("Maliyet")
                                              : QStringLiteral("Maliyet (") + unit + QLatin1Char(')'));
    auto* shareAxis = new QValueAxis;
    shareAxis->setObjectName(QStringLiteral("SweepShareAxis"));
    shareAxis->setTitleText(QStringLiteral("Karışımdaki pay (%)"));
    setRoundTicks(shareAxis, 0.0, 100.0, true);
    // One grid, the cost's: the shares' ticks stand on their axis only.
    shareAxis->setGridLineVisible(false);
    chart_->addAxis(xAxis, Qt::AlignBottom);
    chart_->addAxis(costAxis, Qt::AlignLeft);
    chart_->addAxis(shareAxis, Qt::AlignRight);

    double low = 0.0, high = 0.0;
    bool any = false;
    for (const auto& run : curves)
        for (const SweepPoint& p : run) {
            low = any ? std::min(low, p.cost) : p.cost;
            high = any ? std::max(high, p.cost) : p.cost;
            any = true;
        }
    if (!any)
        high = 1.0;
    setRoundTicks(costAxis, low, high, true);
    const double bottom = costAxis->min();
    const double top = costAxis->max();

    auto attach = [&](QAbstractSeries* s, QValueAxis* y) {
        chart_->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(y);
    };
    auto hideFromLegend = [&](QAbstractSeries* s) {
        for (QLegendMarker* m : chart_->legend()->markers(s))
            m->setVisible(false);
    };

    // The cost line, broken over the values without an optimum: one series
    // per run of values with one, the legend naming the first only.
    QPen costPen(Qt::black);
    costPen.setWidth(3);
    for (size_t n = 0; n < curves.size(); ++n) {
        auto* cost = new QLineSeries;
        cost->setName(QStringLiteral("Maliyet"));
        cost->setObjectName(QStringLiteral("SweepCost"));
        cost->setPen(costPen);
        for (const SweepPoint& p : curves[n])
            cost->append(p.value, p.cost);
        attach(cost, costAxis);
        if (n > 0)
            hideFromLegend(cost);
    }

    // A colour of its own for every feed: hues spread round the circle,
    // clear of the red of the formula changes. Its share runs as the curves
    // run: in steps at a price's changes, in straight pieces over a limit.
    const std::vector<int> entering = feedsInCurves(result_);
    for (size_t n = 0; n < entering.size(); ++n) {
        const int f = entering[n];
        QPen pen(QColor::fromHsv(30 + static_cast<int>(n * 300 / entering.size()), 220, n % 2 ? 150 : 210));
        pen.setWidth(2);
        for (size_t c = 0; c < curves.size(); ++c) {
            auto* share = new QLineSeries;
            share->setName(result_.feeds.at(f));
            share->setObjectName(QStringLiteral("SweepShare"));
            share->setPen(pen);
            for (const SweepPoint& p : curves[c])
                share->append(p.value, p.shares[f]);
            attach(share, shareAxis);
            if (c > 0)
                hideFromLegend(share);
        }
    }

    // The changes of formula: a dashed line across the chart and a mark on
    // the cost curve, at the value where the formula changes.
    auto* changes = new QScatterSeries;
    changes->setName(QStringLiteral("Formül değişimi"));
    changes->setObjectName(QStringLiteral("SweepChanges"));
    changes->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    changes->setMarkerSize(11.0);
    changes->setColor(QColor(200, 0, 0));
    QList<QLineSeries*> lines;
    for (const SweepChange& c : changeList) {
        changes->append(c.value, c.cost);
        auto* line = new QLineSeries;
        QPen pen(QColor(200, 0, 0));
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        line->append(c.value, bottom);
        line->append(c.value, top);
        lines << line;
    }
    for (QLineSeries* line : lines)
        attach(line, costAxis);
    attach(changes, costAxis);

    // Steps without an optimum: crosses on the value axis.
    auto* none = new QScatterSeries;
    none->setName(QStringLiteral("Optimum yok"));
    none->setMarkerShape(QScatterSeries::MarkerShapeStar);
    none->setMarkerSize(12.0);
    none->setColor(QColor(120, 120, 120));
    for (const SweepStep& s : result_.steps)
        if (!s.optimum)
            none->append(s.value, bottom);
    attach(none, costAxis);
    if (none->count() == 0)
        hideFromLegend(none);
    for (QLineSeries* line : lines)
        hideFromLegend(line);
    // Beside the plot, one entry a line: the feed names show whole.
    chart_->legend()->setAlignment(Qt::AlignRight);

    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("SweepChart"));
    view_->setRenderHint(QPainter::Antialiasing);
}

void SweepWindow::render(QPainter& painter, const QRectF& target)
{
    renderChart(chart_, painter, target);
}

bool SweepWindow::saveChart(const QString& file)
{
    return writeChartFile(file, QSize(1000, 700), sweepWindowCaption(result_),
                          [this](QPainter& painter, const QRectF& target) { render(painter, target); },
                          problemInputs());
}

void SweepWindow::SAVECHART()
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
        ERRMESS(port_, kChartNotWritten + QLatin1Char('\n') + file);
}

void SweepWindow::setTableSaver(TableSaver saver)
{
    tableSaver() = std::move(saver);
}

void SweepWindow::SAVETABLE()
{
    if (tableSaver())
        tableSaver()(*this);
}

void SweepWindow::PRINTCHART()
{
    const QString base = PROBFILEBASE();
    QString error;
    if (!printChart(printing_, this, sweepWindowCaption(result_),
                    base.isEmpty() ? QString() : base + QStringLiteral("_TARAMA.pdf"),
                    [this](QPainter& painter, const QRectF& target) { render(painter, target); }, &error))
        ERRMESS(port_, error);
}

}  // namespace zeva
