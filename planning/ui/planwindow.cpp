#include "planning/ui/planwindow.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/pricelist.h"
#include "core/ui/chartfile.h"
#include "exchange/gridsheet.h"
#include "exchange/importsource.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "exchange/tablesheet.h"
#include "planning/periodreport.h"
#include "planning/planlist.h"
#include "planning/planreport.h"
#include "planning/ui/planfootprintpart.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/dbfcheck.h"
#include "platform/outputguard.h"
#include "platform/ui/openeditor.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QChart>
#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QLegend>
#include <QLineSeries>
#include <QTabWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace zeva::planning {

namespace {

const QString kPlanFilter = QStringLiteral("Üretim Planı (*.ZPL)");
// The chart's least height, and what its legend, axis and margins take of it.
constexpr int kPlanChartHeight = 280;
constexpr int kPlanChartFrame = 170;
constexpr int kPlanChartMaxHeight = 1000;

// A number as the grids show it: a decimal comma, as it is typed.
QString commaText(double v)
{
    return QString::number(v, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString numberText(const OptNum& v)
{
    return v ? commaText(*v) : QString();
}

// A number typed into a field: decimal comma or point; empty: none. With
// `sign` a leading sign too (a grid cell: a value below its range is refused
// by the range's own rule, with its row).
bool textNumber(QString text, OptNum* out, bool sign = false)
{
    text = text.trimmed();
    out->reset();
    if (text.isEmpty())
        return true;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression kNumber(QStringLiteral("^([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    static const QRegularExpression kSigned(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    if (!(sign ? kSigned : kNumber).match(text).hasMatch())
        return false;
    *out = text.toDouble();
    return true;
}

bool cellNumber(const QTableWidget* grid, int row, int col, OptNum* out)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return textNumber(item ? item->text() : QString(), out, true);
}

QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text().trimmed() : QString();
}

void setCell(QTableWidget* grid, int row, int col, const QString& text)
{
    grid->setItem(row, col, new QTableWidgetItem(text));
}

// The stock file beside a plan file: its name with .ZST.
QString stockFileOf(const QString& planFile)
{
    const QFileInfo info(planFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ZST");
}

// The store and period-price files beside a plan file: its name with .ZDP
// and .ZDF.
QString periodFileOf(const QString& planFile, const char* suffix)
{
    const QFileInfo info(planFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
           + QString::fromLatin1(suffix);
}

// A setting's value as the window shows it: a decimal comma.
QString settingText(double v)
{
    return commaText(v);
}

// The exact batches' options of a plan's settings.
BatchOptions optionsOf(const PlanBatchSettings& b)
{
    BatchOptions o;
    o.exact = b.exact;
    o.microStep = b.microStep;
    o.maxBins = b.bins;
    o.handStep = b.handStep;
    o.scaleDivisions = b.scaleDivisions;
    return o;
}

QTableWidget* makeGrid(const QStringList& headers, QWidget* parent)
{
    auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

}  // namespace

PlanWindow::PlanWindow(UserPort& port, QString dataFolder, QWidget* parent)
    : QWidget(parent), port_(port), dataFolder_(std::move(dataFolder))
{
    setWindowTitle(QStringLiteral("Çoklu Karışım"));
    planGrid_ = makeGrid({QStringLiteral("Problem Dosyası"), QStringLiteral("Miktar"),
                          QStringLiteral("Karıştırıcı Kapasitesi"), QStringLiteral("Dönem")},
                         this);
    planGrid_->setObjectName(QStringLiteral("PlanGrid"));
    stockGrid_ = makeGrid({QStringLiteral("Ham Madde"), QStringLiteral("Mevcut"), QStringLiteral("En Az"),
                           QStringLiteral("Tartım Adımı"), QStringLiteral("En Az Tartım")},
                          this);
    stockGrid_->setObjectName(QStringLiteral("StockGrid"));

    auto button = [this](const QString& text, void (PlanWindow::*slot)()) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* planButtons = new QHBoxLayout;
    planButtons->addWidget(button(QStringLiteral("&Problem Ekle..."), &PlanWindow::ADDPROBLEM));
    planButtons->addWidget(button(QStringLiteral("Problem Çı&kar"), &PlanWindow::REMOVEPROBLEM));
    planButtons->addStretch();
    planButtons->addWidget(button(QStringLiteral("Planı &Aç..."), &PlanWindow::OPENPLAN));
    planButtons->addWidget(button(QStringLiteral("Planı Ka&ydet..."), &PlanWindow::SAVEPLAN));
    auto* stockButtons = new QHBoxLayout;
    stockButtons->addWidget(button(QStringLiteral("&Stok Satırı Ekle"), &PlanWindow::ADDSTOCK));
    stockButtons->addWidget(button(QStringLiteral("Stok Satırı S&il"), &PlanWindow::REMOVESTOCK));
    stockButtons->addStretch();
    solve_ = button(QStringLiteral("Ç&öz"), &PlanWindow::SOLVE);
    exactBatches_ = new QCheckBox(QStringLiteral("Ta&m harmanlar"), this);
    exactBatches_->setObjectName(QStringLiteral("ExactBatches"));
    exactBatches_->setToolTip(QStringLiteral("Harman föyleri tartılabilen en düşük maliyetli harmanı verir: her ağırlık "
                                             "tartım adımında, en az tartımlar tutulur, her sınırlık tartılan harmanda "
                                             "sağlanır."));
    stockButtons->addWidget(exactBatches_);
    stockButtons->addWidget(solve_);
    stockButtons->addWidget(button(QStringLiteral("&Grafiği Kaydet..."), &PlanWindow::SAVECHART));
    stockButtons->addWidget(button(QStringLiteral("Grafiği Yazdı&r..."), &PlanWindow::PRINTCHART));
    stockButtons->addWidget(button(QStringLiteral("&Tabloları Kaydet..."), &PlanWindow::SAVETABLES));
    // The exact batches' scales, open while Tam harmanlar is ticked.
    auto* scales = new QHBoxLayout;
    auto field = [&](const QString& label, const QString& name, const QString& tip) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setToolTip(tip);
        edit->setMaximumWidth(90);
        auto* l = new QLabel(label, this);
        l->setBuddy(edit);
        scales->addWidget(l);
        scales->addWidget(edit);
        connect(exactBatches_, &QCheckBox::toggled, l, &QWidget::setEnabled);
        connect(exactBatches_, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        l->setEnabled(false);
        edit->setEnabled(false);
        return edit;
    };
    microStep_ = field(QStringLiteral("Mikro terazi adımı:"), QStringLiteral("MicroStep"),
                       QStringLiteral("Büyük terazinin tartamadığı yem maddelerinin tartıldığı mikro terazinin adımı; "
                                      "boş: mikro terazi yok, bunlar elle tartılır."));
    bins_ = field(QStringLiteral("Bölme sayısı:"), QStringLiteral("Bins"),
                  QStringLiteral("Bir harmanın büyük terazide en çok kaç bölmeden çekileceği; boş: sınır yok."));
    handStep_ = field(QStringLiteral("Elle tartım adımı:"), QStringLiteral("HandStep"),
                      QStringLiteral("Elle tartılan yem maddelerinin tartım adımı."));
    scaleDivisions_ = field(QStringLiteral("Terazi bölmesi:"), QStringLiteral("ScaleDivisions"),
                            QStringLiteral("Bir terazi bir yem maddesini en az bu kadar adımıyla tartar."));
    scales->addStretch();
    setBatchSettings({});

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Üretim planı:"), left));
    leftLayout->addWidget(planGrid_);
    leftLayout->addLayout(planButtons);
    leftLayout->addWidget(new QLabel(QStringLiteral("Ortak stok:"), left));
    leftLayout->addWidget(stockGrid_);
    leftLayout->addLayout(stockButtons);
    leftLayout->addLayout(scales);
    footprint_ = new PlanFootprintPart(port_, dataFolder_, left);
    leftLayout->addWidget(footprint_);
    // A plan over periods: the store and the period prices.
    storeGrid_ = makeGrid({QStringLiteral("Ham Madde"), QStringLiteral("Açılış Stoğu"), QStringLiteral("Kapasite"),
                           QStringLiteral("Elde Tutma Maliyeti"), QStringLiteral("Kapanış Stoğu"),
                           QStringLiteral("Emniyet Stoğu"), QStringLiteral("Kapanış Türü")},
                          left);
    storeGrid_->horizontalHeaderItem(4)->setToolTip(
        QStringLiteral("Son dönemin sonunda depoda kalacak stok; boş: yok."));
    storeGrid_->horizontalHeaderItem(5)->setToolTip(
        QStringLiteral("Her dönemin sonunda depoda en az kalacak stok; boş: yok."));
    storeGrid_->horizontalHeaderItem(6)->setToolTip(
        QStringLiteral("\"tam\": kapanış stoğu tam bu kadar; \"en az\" ya da boş: en az bu kadar."));
    storeGrid_->setObjectName(QStringLiteral("StoreGrid"));
    priceGrid_ = makeGrid({QStringLiteral("Ham Madde"), QStringLiteral("Dönem"), QStringLiteral("Fiyat"),
                           QStringLiteral("Kaynak")},
                          left);
    priceGrid_->setObjectName(QStringLiteral("PeriodPriceGrid"));
    priceGrid_->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("Fiyatın alındığı tedarikçi listesi; boş: elle yazıldı."));
    // A price typed over is the user's own: its source goes.
    connect(priceGrid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!fillingPrices_ && item->column() < 3 && !cellText(priceGrid_, item->row(), 3).isEmpty())
            setPriceSource(item->row(), QString());
    });
    auto* periodsPart = new PlanPeriodsPart(left);
    QTabWidget* periodTabs = periodsPart->tabs();
    periodTabs->setObjectName(QStringLiteral("PeriodTabs"));
    periodTabs_ = periodTabs;
    auto tab = [&](QTableWidget* grid, const QString& add, void (PlanWindow::*addSlot)(), const QString& remove,
                   void (PlanWindow::*removeSlot)(), QPushButton* more = nullptr) {
        auto* page = new QWidget(periodTabs);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        grid->setParent(page);
        pageLayout->addWidget(grid);
        auto* row = new QHBoxLayout;
        row->addWidget(button(add, addSlot));
        row->addWidget(button(remove, removeSlot));
        if (more)
            row->addWidget(more);
        row->addStretch();
        pageLayout->addLayout(row);
        return page;
    };
    periodTabs->addTab(tab(storeGrid_, QStringLiteral("Depo Satırı Ekle"), &PlanWindow::ADDSTORE,
                           QStringLiteral("Depo Satırı Sil"), &PlanWindow::REMOVESTORE),
                       QStringLiteral("Depo"));
    periodTabs->addTab(tab(priceGrid_, QStringLiteral("Fiyat Satırı Ekle"), &PlanWindow::ADDPRICE,
                           QStringLiteral("Fiyat Satırı Sil"), &PlanWindow::REMOVEPRICE,
                           button(QStringLiteral("Tedarikçi Listesinden Al..."), &PlanWindow::IMPORTPRICESHEET)),
                       QStringLiteral("Dönem Fiyatları"));
    leftLayout->addWidget(new QLabel(QStringLiteral("Haftalara yayılan plan (dönem sütunu, depo, dönem fiyatları):"),
                                     left));
    leftLayout->addWidget(periodsPart);
    // Block paste on the grids of lines a spreadsheet may hold.
    for (QTableWidget* grid : {planGrid_, storeGrid_, priceGrid_}) {
        auto* paste = new QAction(QStringLiteral("B&lok Yapıştır"), grid);
        paste->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
        paste->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(paste);
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(paste, &QAction::triggered, this, [this, grid] {
            QString error;
            if (!pasteBlock(grid, QGuiApplication::clipboard()->text(), &error))
                ERRMESS(port_, error);
        });
    }
    summary_ = new QLabel(left);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leftLayout->addWidget(summary_);

    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Ham madde kullanımı ve stok"));
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("PlanChart"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(360, kPlanChartHeight);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    markSaved();
}

PlanPeriodsPart::PlanPeriodsPart(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
}

void PlanWindow::showPeriods()
{
    periodTabs_->setCurrentIndex(periodTabs_->indexOf(storeGrid_->parentWidget()));
    storeGrid_->setFocus(Qt::OtherFocusReason);
}

QStringList PlanWindow::gridTexts() const
{
    // Trailing blank rows hold nothing a save would keep.
    QStringList texts;
    for (const QTableWidget* grid : {planGrid_, stockGrid_, storeGrid_, priceGrid_}) {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << cellText(grid, r, c);
            rows << cells.join(QLatin1Char('\t'));
        }
        while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
            rows.removeLast();
        texts << rows.join(QLatin1Char('\n'));
    }
    texts << (exactBatches_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QLineEdit* e : {microStep_, bins_, handStep_, scaleDivisions_})
        texts << e->text().trimmed();
    return texts;
}

void PlanWindow::markSaved()
{
    savedTexts_ = gridTexts();
}

void PlanWindow::commitEdits()
{
    for (QTableWidget* grid : {planGrid_, stockGrid_, storeGrid_, priceGrid_})
        commitOpenEditor(*grid);
}

bool PlanWindow::changed()
{
    commitEdits();
    return gridTexts() != savedTexts_;
}

bool PlanWindow::mayLeave()
{
    if (!changed())
        return true;
    switch (ASK(port_, QStringLiteral("Uyarı..."), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                BOX_YESNOCANCEL_QUESTION)) {
    case REPLY_YES:
        return savePlan();
    case REPLY_NO:
        return true;
    default:
        return false;
    }
}

void PlanWindow::closeEvent(QCloseEvent* event)
{
    if (!leaving_ && !mayLeave()) {
        event->ignore();
        return;
    }
    leaving_ = true;
    event->accept();
}

bool PlanWindow::readGrids(Plan* plan)
{
    return readGridRows(plan, nullptr, nullptr);
}

bool PlanWindow::readGridRows(Plan* plan, QList<int>* planRows, QList<int>* stockRows)
{
    Plan p;
    QList<int> lineRows, stockLineRows;
    for (int r = 0; r < planGrid_->rowCount(); ++r) {
        PlanLine l;
        l.problemFile = cellText(planGrid_, r, 0);
        OptNum amount;
        OptNum period;
        if (!cellNumber(planGrid_, r, 1, &amount) || !cellNumber(planGrid_, r, 2, &l.capacity)
            || !cellNumber(planGrid_, r, 3, &period)) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: sayı okunamadı.").arg(r + 1));
            return false;
        }
        if (period && (*period < 1 || *period > kMaxPlanPeriods || *period != std::floor(*period))) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: dönem 1 ile %2 arasında bir tam sayı olmalı.")
                               .arg(r + 1)
                               .arg(kMaxPlanPeriods));
            return false;
        }
        // A value below its range, refused by the plan's rules.
        if (amount && *amount < 0) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: üretim miktarı sıfırdan büyük olmalı.").arg(r + 1));
            return false;
        }
        if (l.capacity && *l.capacity < 0) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: karıştırıcı kapasitesi sıfırdan büyük olmalı.").arg(r + 1));
            return false;
        }
        l.period = period ? static_cast<int>(*period) : 0;
        if (l.problemFile.isEmpty() && !amount && !l.capacity && !period)
            continue;
        l.amount = amount.value_or(0.0);
        p.lines << l;
        lineRows << r;
    }
    for (int r = 0; r < stockGrid_->rowCount(); ++r) {
        StockLine s;
        s.name = cellText(stockGrid_, r, 0);
        if (!cellNumber(stockGrid_, r, 1, &s.available) || !cellNumber(stockGrid_, r, 2, &s.least) ||
            !cellNumber(stockGrid_, r, 3, &s.step) || !cellNumber(stockGrid_, r, 4, &s.leastWeighing)) {
            ERRMESS(port_, QStringLiteral("Stok, %1. satır: sayı okunamadı.").arg(r + 1));
            return false;
        }
        if (s.name.isEmpty() && !s.available && !s.least && !s.step && !s.leastWeighing)
            continue;
        // The stock file's rules: no amount below 0, a least weighing in
        // the exact batches' range.
        QString bad;
        if ((s.available && *s.available < 0) || (s.least && *s.least < 0) || (s.step && *s.step < 0))
            bad = QStringLiteral("miktar sıfırdan küçük olamaz.");
        else if (s.leastWeighing)
            bad = leastWeighingFault(*s.leastWeighing);
        if (!bad.isEmpty()) {
            ERRMESS(port_, QStringLiteral("Stok, %1. satır: ").arg(r + 1) + bad);
            return false;
        }
        p.stock << s;
        stockLineRows << r;
    }
    for (int r = 0; r < storeGrid_->rowCount(); ++r) {
        StoreLine s;
        s.name = cellText(storeGrid_, r, 0);
        s.line = r + 1;
        OptNum opening, holding;
        if (!cellNumber(storeGrid_, r, 1, &opening) || !cellNumber(storeGrid_, r, 2, &s.capacity)
            || !cellNumber(storeGrid_, r, 3, &holding) || !cellNumber(storeGrid_, r, 4, &s.closing)
            || !cellNumber(storeGrid_, r, 5, &s.safety)) {
            ERRMESS(port_, QStringLiteral("Depo, %1. satır: sayı okunamadı.").arg(r + 1));
            return false;
        }
        const QString kind = turkishNameKey(cellText(storeGrid_, r, 6).simplified());
        if (!kind.isEmpty() && kind != QStringLiteral("TAM") && kind != QStringLiteral("EN AZ")) {
            ERRMESS(port_, QStringLiteral("Depo, %1. satır: kapanış türü \"tam\" ya da \"en az\" olmalı.").arg(r + 1));
            return false;
        }
        s.closingExact = kind == QStringLiteral("TAM");
        if (s.name.isEmpty() && !opening && !s.capacity && !holding && !s.closing && !s.safety && kind.isEmpty())
            continue;
        if ((opening && *opening < 0) || (s.capacity && *s.capacity < 0) || (holding && *holding < 0)) {
            ERRMESS(port_, QStringLiteral("Depo, %1. satır: miktar ve maliyet sıfırdan küçük olamaz.").arg(r + 1));
            return false;
        }
        s.opening = opening.value_or(0.0);
        s.holding = holding.value_or(0.0);
        p.store << s;
    }
    for (int r = 0; r < priceGrid_->rowCount(); ++r) {
        PeriodPrice pr;
        pr.name = cellText(priceGrid_, r, 0);
        pr.line = r + 1;
        OptNum period, price;
        if (!cellNumber(priceGrid_, r, 1, &period) || !cellNumber(priceGrid_, r, 2, &price)) {
            ERRMESS(port_, QStringLiteral("Dönem fiyatları, %1. satır: sayı okunamadı.").arg(r + 1));
            return false;
        }
        if (pr.name.isEmpty() && !period && !price)
            continue;
        if (!period || !price || *period != std::floor(*period)) {
            ERRMESS(port_, QStringLiteral("Dönem fiyatları, %1. satır: dönem (tam sayı) ve fiyat verilmeli.").arg(r + 1));
            return false;
        }
        if (*period < 1 || *period > kMaxPlanPeriods) {
            ERRMESS(port_, QStringLiteral("Dönem fiyatları, %1. satır: dönem 1 ile %2 arasında bir tam sayı olmalı.")
                               .arg(r + 1)
                               .arg(kMaxPlanPeriods));
            return false;
        }
        if (*price < 0) {
            ERRMESS(port_, QStringLiteral("Dönem fiyatları, %1. satır: fiyat sıfırdan küçük olamaz.").arg(r + 1));
            return false;
        }
        pr.period = static_cast<int>(std::min(*period, double(kMaxPlanPeriods + 1)));
        pr.price = *price;
        pr.source = cellText(priceGrid_, r, 3);
        p.periodPrices << pr;
    }
    *plan = p;
    if (planRows)
        *planRows = lineRows;
    if (stockRows)
        *stockRows = stockLineRows;
    return true;
}

void PlanWindow::setBatchSettings(const PlanBatchSettings& b)
{
    exactBatches_->setChecked(b.exact);
    microStep_->setText(b.microStep ? settingText(*b.microStep) : QString());
    bins_->setText(b.bins ? settingText(*b.bins) : QString());
    handStep_->setText(settingText(b.handStep));
    scaleDivisions_->setText(QString::number(b.scaleDivisions));
}

bool PlanWindow::batchSettings(PlanBatchSettings* out, QString* error) const
{
    PlanBatchSettings b;
    b.exact = exactBatches_->isChecked();
    const struct {
        QLineEdit* edit;
        const char* name;
        OptNum* value;
    } fields[] = {{microStep_, "Mikro terazi adımı", &b.microStep}, {bins_, "Bölme sayısı", &b.bins}};
    for (const auto& f : fields)
        if (!textNumber(f.edit->text(), f.value)) {
            *error = QStringLiteral("%1: \"%2\" bir sayı değil.").arg(QString::fromUtf8(f.name), f.edit->text().trimmed());
            return false;
        }
    // Empty: the default.
    OptNum hand, divisions;
    if (!textNumber(handStep_->text(), &hand)) {
        *error = QStringLiteral("Elle tartım adımı: \"%1\" bir sayı değil.").arg(handStep_->text().trimmed());
        return false;
    }
    if (!textNumber(scaleDivisions_->text(), &divisions) || (divisions && *divisions != std::floor(*divisions))) {
        *error = QStringLiteral("Terazi bölmesi: \"%1\" bir tamsayı değil.").arg(scaleDivisions_->text().trimmed());
        return false;
    }
    b.handStep = hand.value_or(b.handStep);
    b.scaleDivisions = static_cast<int>(std::min(divisions.value_or(b.scaleDivisions), 1e6));
    if (const QString why = batchOptionsFault(optionsOf(b)); !why.isEmpty()) {
        *error = why;
        return false;
    }
    *out = b;
    return true;
}

void PlanWindow::setPlan(const Plan& plan)
{
    setBatchSettings(plan.batch);
    planGrid_->setRowCount(static_cast<int>(plan.lines.size()));
    for (int r = 0; r < plan.lines.size(); ++r) {
        const PlanLine& l = plan.lines.at(r);
        setCell(planGrid_, r, 0, l.problemFile);
        setCell(planGrid_, r, 1, commaText(l.amount));
        setCell(planGrid_, r, 2, numberText(l.capacity));
        setCell(planGrid_, r, 3, l.period > 0 ? QString::number(l.period) : QString());
    }
    storeGrid_->setRowCount(static_cast<int>(plan.store.size()));
    for (int r = 0; r < plan.store.size(); ++r) {
        const StoreLine& s = plan.store.at(r);
        setCell(storeGrid_, r, 0, s.name);
        setCell(storeGrid_, r, 1, commaText(s.opening));
        setCell(storeGrid_, r, 2, numberText(s.capacity));
        setCell(storeGrid_, r, 3, commaText(s.holding));
        setCell(storeGrid_, r, 4, numberText(s.closing));
        setCell(storeGrid_, r, 5, numberText(s.safety));
        setCell(storeGrid_, r, 6, s.closing ? (s.closingExact ? QStringLiteral("tam") : QStringLiteral("en az")) : QString());
    }
    fillingPrices_ = true;
    priceGrid_->setRowCount(static_cast<int>(plan.periodPrices.size()));
    for (int r = 0; r < plan.periodPrices.size(); ++r) {
        const PeriodPrice& pr = plan.periodPrices.at(r);
        setCell(priceGrid_, r, 0, pr.name);
        setCell(priceGrid_, r, 1, QString::number(pr.period));
        setCell(priceGrid_, r, 2, commaText(pr.price));
        setPriceSource(r, pr.source);
    }
    fillingPrices_ = false;
    stockGrid_->setRowCount(static_cast<int>(plan.stock.size()));
    for (int r = 0; r < plan.stock.size(); ++r) {
        const StockLine& s = plan.stock.at(r);
        setCell(stockGrid_, r, 0, s.name);
        setCell(stockGrid_, r, 1, numberText(s.available));
        setCell(stockGrid_, r, 2, numberText(s.least));
        setCell(stockGrid_, r, 3, numberText(s.step));
        setCell(stockGrid_, r, 4, numberText(s.leastWeighing));
    }
}

void PlanWindow::ADDPROBLEM()
{
    const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
    const QString chosen = port_.askOpenFileName(QStringLiteral("Problem Ekle..."), folder,
                                                 {QStringLiteral("Zeva Veri Dosyası(*.ZVF)")});
    if (chosen.isEmpty())
        return;
    // Inside the plan's folder the name is kept relative, so the plan moves
    // with its problems.
    QString name = QDir(folder).relativeFilePath(chosen);
    if (name.startsWith(QLatin1String("..")))
        name = chosen;
    const int r = planGrid_->rowCount();
    planGrid_->insertRow(r);
    setCell(planGrid_, r, 0, name);
    setCell(planGrid_, r, 1, QStringLiteral("1000"));
    setCell(planGrid_, r, 2, QString());
}

void PlanWindow::REMOVEPROBLEM()
{
    const int r = planGrid_->currentRow();
    if (r >= 0)
        planGrid_->removeRow(r);
}

void PlanWindow::ADDSTOCK()
{
    stockGrid_->insertRow(stockGrid_->rowCount());
}

void PlanWindow::REMOVESTOCK()
{
    const int r = stockGrid_->currentRow();
    if (r >= 0)
        stockGrid_->removeRow(r);
}

bool PlanWindow::pasteBlock(QTableWidget* grid, const QString& text, QString* error)
{
    const QList<QStringList> block = tabBlock(text);
    if (block.isEmpty()) {
        *error = QStringLiteral("Panoda yapıştırılacak bir blok yok.");
        return false;
    }
    const int top = std::max(0, grid->currentRow());
    const int left = std::max(0, grid->currentColumn());
    // The number columns: all but the first (a name or a problem file).
    for (int r = 0; r < block.size(); ++r)
        for (int c = 0; c < block[r].size(); ++c) {
            const QString cell = block[r][c].trimmed();
            if (left + c >= grid->columnCount()) {
                if (cell.isEmpty())
                    continue;
                *error = QStringLiteral("Blok tabloya sığmıyor: %1 sütun var.").arg(grid->columnCount());
                return false;
            }
            if (left + c == 0 || cell.isEmpty())
                continue;
            OptNum v;
            if (!textNumber(cell, &v)) {
                *error = QStringLiteral("Blok, %1. satır %2. sütun: \"%3\" bir sayı değil; hiçbir şey yapıştırılmadı.")
                             .arg(r + 1)
                             .arg(c + 1)
                             .arg(cell);
                return false;
            }
        }
    if (grid->rowCount() < top + block.size())
        grid->setRowCount(top + static_cast<int>(block.size()));
    for (int r = 0; r < block.size(); ++r)
        for (int c = 0; c < block[r].size() && left + c < grid->columnCount(); ++c)
            if (!block[r][c].trimmed().isEmpty())
                setCell(grid, top + r, left + c, block[r][c].trimmed());
    return true;
}

void PlanWindow::ADDSTORE()
{
    storeGrid_->insertRow(storeGrid_->rowCount());
}

void PlanWindow::REMOVESTORE()
{
    const int r = storeGrid_->currentRow();
    if (r >= 0)
        storeGrid_->removeRow(r);
}

void PlanWindow::setPriceSource(int row, const QString& source)
{
    const bool filling = fillingPrices_;
    fillingPrices_ = true;
    auto* item = new QTableWidgetItem(source);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    priceGrid_->setItem(row, 3, item);
    fillingPrices_ = filling;
}

void PlanWindow::IMPORTPRICESHEET()
{
    commitEdits();
    const QString chosen =
        port_.askOpenFileName(QStringLiteral("Tedarikçi Listesinden Al..."), dataFolder_, importFileFilters());
    if (chosen.isEmpty())
        return;
    QString answer;
    if (!port_.askSingleValue(QStringLiteral("Tedarikçi Listesinden Al"),
                              QStringLiteral("%1 fiyatları hangi dönemin?").arg(QFileInfo(chosen).fileName()), answer))
        return;
    OptNum period;
    if (!textNumber(answer, &period) || !period || *period < 1 || *period > kMaxPlanPeriods
        || *period != std::floor(*period)) {
        ERRMESS(port_, QStringLiteral("Dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods));
        return;
    }
    // The names the header rule knows: the feeds of the plan's problems.
    const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
    QStringList feeds;
    for (int r = 0; r < planGrid_->rowCount(); ++r) {
        Product p;
        QString ignored;
        if (!cellText(planGrid_, r, 0).isEmpty()
            && loadProduct(resolvePlanPath(folder, cellText(planGrid_, r, 0)), &p, &ignored))
            feeds << p.feeds;
    }
    const FeedNameIndex known(feeds);
    // Read as the price lists' import reads a supplier's sheet: the sheet's
    // supplier (the one last used for a file of its name key), its kept
    // layout when it fits, else the guess, the names through its own and
    // the common mappings; the supplier's files stand beside the reference
    // tables. Of a workbook of several sheets, the one kept for the
    // supplier is read, else the first.
    const QString tablePath = G().CDATAPATH.isEmpty() ? QString() : referenceTablePath(kAsFedTable);
    ListFile rows;
    QString readError;
    if (!readImportRows(chosen, &rows, &readError, supplierSheetName(chosen, tablePath))) {
        ERRMESS(port_, readError);
        return;
    }
    const SupplierSheet read = readSupplierSheet(rows, QFileInfo(chosen).fileName(), tablePath, QString(),
                                                 [&known](const QString& name) { return known.knows(name); });
    const PriceList& sheet = read.list;
    QList<PeriodPrice> prices;
    QString error;
    if (!periodPricesOfSheet(sheet, static_cast<int>(*period), QFileInfo(chosen).fileName(), &prices, &error)) {
        // A kept layout that did not fit: said with the guess's refusal.
        ERRMESS(port_, read.choice.from == SupplierLayoutChoice::From::Misfit
                           ? error + QLatin1Char('\n') + read.choice.note
                           : error);
        return;
    }
    // A raw material the period already has a row for gets the sheet's
    // price in it; the others a row of their own.
    fillingPrices_ = true;
    for (const PeriodPrice& p : prices) {
        int row = -1;
        for (int r = 0; r < priceGrid_->rowCount() && row < 0; ++r)
            if (turkishNameKey(cellText(priceGrid_, r, 0)) == turkishNameKey(p.name)
                && cellText(priceGrid_, r, 1) == QString::number(p.period))
                row = r;
        if (row < 0) {
            row = priceGrid_->rowCount();
            priceGrid_->insertRow(row);
            setCell(priceGrid_, row, 0, p.name);
            setCell(priceGrid_, row, 1, QString::number(p.period));
        }
        setCell(priceGrid_, row, 2, QString::number(p.price, 'g', 12));
        setPriceSource(row, p.source);
    }
    fillingPrices_ = false;
    // Which layout was taken is said when the supplier has a kept one.
    QString said = QStringLiteral("%1 dosyasından %2. dönemin %3 fiyatı alındı.")
                       .arg(QFileInfo(chosen).fileName())
                       .arg(prices.first().period)
                       .arg(prices.size());
    if (!read.choice.note.isEmpty())
        said += QLatin1Char(' ') + read.choice.note;
    if (!read.layoutFault.isEmpty())
        said += QLatin1Char(' ') + read.layoutFault + QStringLiteral(" Kayıtlı düzenler kullanılmadı.");
    if (!read.mappingFault.isEmpty())
        said += QLatin1Char(' ') + read.mappingFault + QStringLiteral(" Eşleme tablosu kullanılmadı.");
    summary_->setText(said);
}

void PlanWindow::ADDPRICE()
{
    priceGrid_->insertRow(priceGrid_->rowCount());
}

void PlanWindow::REMOVEPRICE()
{
    const int r = priceGrid_->currentRow();
    if (r >= 0)
        priceGrid_->removeRow(r);
}

void PlanWindow::OPENPLAN()
{
    if (!mayLeave())
        return;
    const QString chosen = port_.askOpenFileName(QStringLiteral("Planı Aç..."), dataFolder_, {kPlanFilter});
    if (chosen.isEmpty())
        return;
    Plan plan;
    QString error;
    FileFingerprint planPrint, stockPrint;
    if (!readPlanFile(chosen, &plan.lines, &error, &planPrint, &plan.batch)) {
        ERRMESS(port_, error);
        return;
    }
    const QString stock = stockFileOf(chosen);
    const QString existing = findExistingPath(stock);
    if (existing.isEmpty())
        stockPrint = FileFingerprint::unread(stock);
    else if (!readStockFile(existing, &plan.stock, &error, &stockPrint)) {
        ERRMESS(port_, error);
        return;
    }
    // A plan over periods: its store and period prices beside it.
    FileFingerprint storePrint, pricePrint;
    const QString storeFile = periodFileOf(chosen, "ZDP");
    if (const QString f = findExistingPath(storeFile); f.isEmpty())
        storePrint = FileFingerprint::unread(storeFile);
    else if (!readStoreFile(f, &plan.store, &error, &storePrint)) {
        ERRMESS(port_, error);
        return;
    }
    const QString priceFile = periodFileOf(chosen, "ZDF");
    if (const QString f = findExistingPath(priceFile); f.isEmpty())
        pricePrint = FileFingerprint::unread(priceFile);
    else if (!readPeriodPriceFile(f, &plan.periodPrices, &error, &pricePrint)) {
        ERRMESS(port_, error);
        return;
    }
    // What the tables' readers pass over without a word: records the header
    // does not count, names written as UTF-8.
    QStringList warnings;
    uncountedOnOpen_.clear();
    for (const QString& file : {findExistingPath(chosen), existing, findExistingPath(storeFile),
                                findExistingPath(priceFile)}) {
        if (file.isEmpty())
            continue;
        const DbfCheck check = checkDbfFile(file);
        const QString name = QFileInfo(file).fileName();
        warnings << dbfCheckWarnings(check, name);
        if (check.uncounted() > 0)
            uncountedOnOpen_ << QStringLiteral("%1: %2 kayıt").arg(name).arg(check.uncounted());
    }
    if (!warnings.isEmpty())
        UYARI(port_, warnings.join(QLatin1Char('\n')));
    planFile_ = findExistingPath(chosen).isEmpty() ? chosen : findExistingPath(chosen);
    stockFile_ = existing.isEmpty() ? stock : existing;
    planPrint_ = planPrint;
    stockPrint_ = stockPrint;
    storePrint_ = storePrint;
    pricePrint_ = pricePrint;
    setPlan(plan);
    markSaved();
    setWindowTitle(QStringLiteral("Çoklu Karışım - ") + QFileInfo(chosen).fileName());
    // The previous plan's solve is not this plan's: its summary, chart and
    // tables go.
    solution_ = PlanSolution();
    periodSolution_ = PeriodPlanSolution();
    batchSheets_.clear();
    solvedPlan_ = Plan();
    solvedPlanFile_.clear();
    summary_->clear();
    buildChart();
}

void PlanWindow::SAVEPLAN()
{
    savePlan();
}

bool PlanWindow::savePlan()
{
    // A value the files cannot hold is refused before the name is asked.
    commitEdits();
    Plan plan;
    QList<int> planRows, stockRows;
    if (!readGridRows(&plan, &planRows, &stockRows))
        return false;
    for (int i = 0; i < plan.lines.size(); ++i) {
        if (const QString bad = fieldFault(plan.lines.at(i)); !bad.isEmpty()) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: ").arg(planRows.at(i) + 1) + bad
                               + QStringLiteral("\nPlan kaydedilmedi."));
            return false;
        }
    }
    for (int i = 0; i < plan.stock.size(); ++i) {
        if (const QString bad = fieldFault(plan.stock.at(i)); !bad.isEmpty()) {
            ERRMESS(port_, QStringLiteral("Stok, %1. satır: ").arg(stockRows.at(i) + 1) + bad
                               + QStringLiteral("\nPlan kaydedilmedi."));
            return false;
        }
    }
    for (int i = 0; i < plan.store.size(); ++i)
        if (const QString bad = fieldFault(plan.store.at(i)); !bad.isEmpty()) {
            ERRMESS(port_, QStringLiteral("Depo, %1. satır: ").arg(plan.store.at(i).line) + bad
                               + QStringLiteral("\nPlan kaydedilmedi."));
            return false;
        }
    for (int i = 0; i < plan.periodPrices.size(); ++i)
        if (const QString bad = fieldFault(plan.periodPrices.at(i)); !bad.isEmpty()) {
            ERRMESS(port_, QStringLiteral("Dönem fiyatları, %1. satır: ").arg(plan.periodPrices.at(i).line) + bad
                               + QStringLiteral("\nPlan kaydedilmedi."));
            return false;
        }
    // The exact batches' settings, as the solve takes them and as their
    // fields hold them.
    QString badSetting;
    if (batchSettings(&plan.batch, &badSetting))
        badSetting = fieldFault(plan.batch);
    if (!badSetting.isEmpty()) {
        ERRMESS(port_, badSetting + QStringLiteral("\nPlan kaydedilmedi."));
        return false;
    }
    QString chosen = port_.askSaveFileName(QStringLiteral("Planı Kaydet..."),
                                           planFile_.isEmpty() ? dataFolder_ : planFile_, {kPlanFilter});
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).isRelative())
        chosen = QDir(dataFolder_).filePath(chosen);
    // The plan's own extension: "plan.xlsx" becomes "plan.xlsx.ZPL", so the
    // workbook is never written over.
    if (QFileInfo(chosen).suffix().compare(QLatin1String("ZPL"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".ZPL");
    if (const QString existing = findExistingPath(chosen); !existing.isEmpty())
        chosen = existing;
    QString stock = stockFileOf(chosen);
    if (const QString existing = findExistingPath(stock); !existing.isEmpty())
        stock = existing;
    // The store and the period prices beside it: written when the plan has
    // them, else an earlier plan's of that name removed, so that none comes
    // back with it. Either way they pass the checks the plan and stock pass.
    QString storeFile = periodFileOf(chosen, "ZDP");
    if (const QString existing = findExistingPath(storeFile); !existing.isEmpty())
        storeFile = existing;
    QString priceFile = periodFileOf(chosen, "ZDF");
    if (const QString existing = findExistingPath(priceFile); !existing.isEmpty())
        priceFile = existing;
    // Each with the reader that tells whether a file there is of its kind.
    Plan there;
    struct Target {
        QString file;
        const char* kind;
        FileFingerprint* print;
        std::function<bool(const QString&, QString*)> readsAsItsKind;
    };
    const Target targets[] = {
        {chosen, "üretim planı", &planPrint_,
         [&there](const QString& f, QString* e) { return readPlanFile(f, &there.lines, e); }},
        {stock, "stok", &stockPrint_,
         [&there](const QString& f, QString* e) { return readStockFile(f, &there.stock, e); }},
        {storeFile, "depo", &storePrint_,
         [&there](const QString& f, QString* e) { return readStoreFile(f, &there.store, e); }},
        {priceFile, "dönem fiyatları", &pricePrint_,
         [&there](const QString& f, QString* e) { return readPeriodPriceFile(f, &there.periodPrices, e); }}};

    // Nothing is written over a file of another kind.
    QString error;
    for (const Target& t : targets) {
        if (!QFileInfo::exists(t.file))
            continue;
        if (!t.readsAsItsKind(t.file, &error)) {
            ERRMESS(port_, QStringLiteral("%1 bir %2 dosyası değil veya okunamıyor; üzerine yazılmadı.\n\n%3")
                               .arg(QDir::toNativeSeparators(t.file), QString::fromUtf8(t.kind), error));
            return false;
        }
    }

    // Files of that name that are not the plan this window opened or saved
    // are written over (or removed) only when the user says so; this
    // window's own only when no other program changed them since. Nothing is
    // written before every file has passed.
    const bool ours = !planFile_.isEmpty() && QFileInfo(findExistingPath(planFile_)) == QFileInfo(chosen);
    for (const Target& t : targets) {
        if (ours) {
            const QString changedText = QDir::toNativeSeparators(t.file)
                + QStringLiteral(" Dosyası açıldıktan veya son kaydedildikten sonra diskte değiştirilmiş.");
            if (!mayWriteOver(port_, *t.print, changedText))
                return false;
            continue;
        }
        if (findExistingPath(t.file).isEmpty())
            continue;
        const QString question = t.file + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");
        if (ASK(port_, QStringLiteral("Uyarı..."), question, BOX_YESNO_STOP) != REPLY_YES)
            return false;
    }
    // Records the opened files' headers did not count are not in the plan:
    // the save would lose them.
    if (!uncountedOnOpen_.isEmpty()) {
        const QString question = QStringLiteral("Açılan plan dosyalarında başlığın saymadığı kayıtlar var (")
                                 + uncountedOnOpen_.join(QStringLiteral(", "))
                                 + QStringLiteral("); bunlar okunmadı ve kaydedilirse kaybolur.\n\n"
                                                  "Yine de kaydedilsin mi?");
        if (ASK(port_, QStringLiteral("Uyarı..."), question, BOX_YESNO_STOP) != REPLY_YES)
            return false;
    }
    if (!writePlanFile(chosen, plan.lines, &error, plan.batch) || !writeStockFile(stock, plan.stock, &error)) {
        ERRMESS(port_, QStringLiteral("Plan kaydedilemedi:\n") + error);
        return false;
    }
    bool periodWritten = true;
    if (!plan.store.isEmpty())
        periodWritten = writeStoreFile(storeFile, plan.store, &error);
    else if (const QString f = findExistingPath(storeFile); !f.isEmpty() && !QFile::remove(f))
        periodWritten = false, error = f + QStringLiteral(": eski depo dosyası silinemedi.");
    if (periodWritten && !plan.periodPrices.isEmpty())
        periodWritten = writePeriodPriceFile(priceFile, plan.periodPrices, &error);
    else if (const QString f = findExistingPath(priceFile); periodWritten && !f.isEmpty() && !QFile::remove(f))
        periodWritten = false, error = f + QStringLiteral(": eski dönem fiyatları dosyası silinemedi.");
    if (!periodWritten) {
        ERRMESS(port_, QStringLiteral("Plan kaydedilemedi:\n") + error);
        return false;
    }
    QByteArray bytes;
    for (const Target& t : targets)
        if (!FileFingerprint::read(t.file, &bytes, t.print))
            *t.print = FileFingerprint::unread(t.file);
    planFile_ = chosen;
    stockFile_ = stock;
    uncountedOnOpen_.clear();  // what was asked about is gone now
    markSaved();
    setWindowTitle(QStringLiteral("Çoklu Karışım - ") + QFileInfo(chosen).fileName());
    port_.statusText(QStringLiteral("Plan kaydedildi..."));
    return true;
}

void PlanWindow::SOLVE()
{
    commitEdits();
    Plan plan;
    if (!readGrids(&plan))
        return;
    // The exact batches' settings: a bad one refused, nothing solved and the
    // last solution kept.
    BatchOptions batchOptions;
    if (exactBatches_->isChecked()) {
        PlanBatchSettings settings;
        QString error;
        if (!batchSettings(&settings, &error)) {
            ERRMESS(port_, error);
            return;
        }
        batchOptions = optionsOf(settings);
    }
    // The carbon footprint's factors and caps: refused as the batch settings.
    QList<CarbonFactor> factors;
    PlanCaps caps;
    std::optional<FeedNameIndex> feeds;  // the plan's feeds, read when the list's header rule asks
    const auto knownFeed = [&](const QString& name) {
        if (!feeds) {
            const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
            QStringList names;
            for (const PlanLine& l : plan.lines) {
                Product p;
                QString ignored;
                if (loadProduct(resolvePlanPath(folder, l.problemFile), &p, &ignored))
                    names << p.feeds;
            }
            feeds.emplace(names);
        }
        return feeds->knows(name);
    };
    if (QString error; !footprint_->settings(&factors, &caps, &error, knownFeed)) {
        ERRMESS(port_, error);
        return;
    }
    const QString planFile =
        planFile_.isEmpty() ? QDir(dataFolder_).filePath(QStringLiteral("PLAN.ZPL")) : planFile_;
    const QString folder = QFileInfo(planFile).absolutePath();
    periodSolution_ = PeriodPlanSolution();
    if (plan.overPeriods()) {
        solution_ = PlanSolution();
        solvePeriods(plan, planFile, batchOptions, factors, caps);
        return;
    }
    port_.waitOpen();
    solution_ = solvePlanCapped(plan, folder, factors, caps);
    batchSheets_.clear();
    port_.waitClose();
    solvedPlan_ = plan;
    solvedPlanFile_ = planFile;
    if (solution_.status == PlanSolution::Status::Refused) {
        ERRBEEP(port_);
        ERRMESS(port_, solution_.message);
        summary_->setText(solution_.message);
        buildChart();
        return;
    }
    if (const QStringList warnings = planWarnings(solution_); !warnings.isEmpty())
        UYARI(port_, warnings.join(QLatin1Char('\n')));
    QString error;
    QList<RunFile> more;
    if (!stockFile_.isEmpty())
        more.append({QStringLiteral("stok dosyası"), stockFile_});
    if (batchOptions.exact)
        port_.waitOpen();
    batchSheets_ = batchSheets(solution_, plan.lines, plan.stock, batchOptions, [&](int done, int total) {
        if (batchOptions.exact)
            port_.statusText(QStringLiteral("Tam harman: %1 (%2/%3)")
                                 .arg(solution_.products[static_cast<size_t>(done)].name)
                                 .arg(done + 1)
                                 .arg(total));
    });
    if (batchOptions.exact)
        port_.waitClose();
    const QString report = writePlanReports(solution_, planFile, plan.lines, plan.stock,
                                            QDateTime::currentDateTime(), &error, more, &batchSheets_,
                                            planFile_.isEmpty() ? kUnsavedPlanName : QString());
    if (report.isEmpty()) {
        ERRMESS(port_, error);
    } else {
        G().CREPORTFILE = report;
    }
    QStringList lines;
    if (solution_.status == PlanSolution::Status::NoOptimum) {
        lines << solution_.message.split(QLatin1Char('\n'));
        ERRBEEP(port_);
        ERRMESS(port_, solution_.message);
    } else {
        const QString cur = solution_.products.front().currency;
        lines << QStringLiteral("Toplam maliyet: %1 %2").arg(QString::number(solution_.cost, 'f', 3), cur);
        if (solution_.sequentialCost)
            lines << QStringLiteral("Tek tek çözümlerle: %1 %2 (%3)")
                         .arg(QString::number(*solution_.sequentialCost, 'f', 3), cur, savingText(solution_));
        else
            lines << solution_.sequentialNote;
        {
            QString footprintError;
            lines << footprint_->afterSolve(solution_, factors, caps, report,
                                            planFile_.isEmpty() ? kUnsavedPlanName : planFile,
                                            planInputs(planFile, plan.lines, more), &footprintError);
            if (!footprintError.isEmpty())
                ERRMESS(port_, footprintError);
        }
        for (const StockResult& s : solution_.stock)
            if (s.binding)
                lines << QStringLiteral("%1: gölge fiyat %2 %3/%4")
                             .arg(s.name, QString::number(s.shadow, 'f', 4), cur, solution_.products.front().weight);
        if (!solution_.unmatchedStock.isEmpty())
            lines << QStringLiteral("Hiçbir üründe yem maddesi olmayan stok satırları: ")
                         + solution_.unmatchedStock.join(QStringLiteral(", "));
        QStringList unmade;
        for (const BatchSheet& sh : batchSheets_)
            if (sh.exact) {
                lines << batchSheetLabel(sh) + QStringLiteral(": ") + exactBatchNote(sh.solved);
                if (!sh.solved.found())
                    unmade << batchSheetLabel(sh) + QStringLiteral(": ") + exactBatchNote(sh.solved);
            }
        // A batch that could not be made exactly is said plainly, not only
        // in the summary: its sheet shows the rounded batch.
        if (!unmade.isEmpty())
            UYARI(port_, QStringLiteral("Tam harman kurulamayan ürünler; föylerinde yuvarlanmış harman "
                                        "işaretli gösterilir:\n")
                             + unmade.join(QLatin1Char('\n')));
        if (!report.isEmpty())
            lines << QStringLiteral("Raporlar: ") + QDir::toNativeSeparators(report);
    }
    summary_->setText(lines.join(QLatin1Char('\n')));
    buildChart();
}

void PlanWindow::solvePeriods(const Plan& plan, const QString& planFile, const BatchOptions& batchOptions,
                              const QList<CarbonFactor>& factors, const PlanCaps& caps)
{
    port_.waitOpen();
    periodSolution_ = solvePeriodPlanCapped(plan, QFileInfo(planFile).absolutePath(), factors, caps);
    batchSheets_.clear();
    port_.waitClose();
    solvedPlan_ = plan;
    solvedPlanFile_ = planFile;
    const PeriodPlanSolution& s = periodSolution_;
    if (s.status == PeriodPlanSolution::Status::Refused) {
        ERRBEEP(port_);
        ERRMESS(port_, s.message);
        summary_->setText(s.message);
        buildPeriodChart();
        return;
    }
    QString error;
    QList<RunFile> more;
    if (!stockFile_.isEmpty())
        more.append({QStringLiteral("stok dosyası"), stockFile_});
    // Each period's batch sheets; exact ones take a while: the status line
    // names the product and period being solved.
    if (batchOptions.exact)
        port_.waitOpen();
    batchSheets_ =
        periodBatchSheets(s, plan.lines, plan.stock, batchOptions, [&](const QString& product, int period, int done,
                                                                       int total) {
            if (batchOptions.exact)
                port_.statusText(QStringLiteral("Tam harman: %1, %2. dönem (%3/%4)")
                                     .arg(product)
                                     .arg(period)
                                     .arg(done + 1)
                                     .arg(total));
        });
    if (batchOptions.exact)
        port_.waitClose();
    const std::vector<BatchSheet>& sheets = batchSheets_;
    const QString report = writePeriodPlanReports(s, planFile, plan.lines, plan.stock, QDateTime::currentDateTime(),
                                                  &error, more, &sheets,
                                                  planFile_.isEmpty() ? kUnsavedPlanName : QString());
    if (report.isEmpty())
        ERRMESS(port_, error);
    else
        G().CREPORTFILE = report;
    QStringList lines;
    if (s.status == PeriodPlanSolution::Status::NoOptimum) {
        lines << s.message.split(QLatin1Char('\n'));
        ERRBEEP(port_);
        ERRMESS(port_, s.message);
    } else {
        const QString cur = s.products.front().currency;
        lines << QStringLiteral("Toplam maliyet (%1 dönem): %2 %3")
                     .arg(s.periods)
                     .arg(QString::number(s.cost, 'f', 3), cur);
        if (s.weekByWeekCost)
            lines << QStringLiteral("Her dönem kendi başına: %1 %2 (%3)")
                         .arg(QString::number(*s.weekByWeekCost, 'f', 3), cur, periodSavingText(s));
        else
            lines << s.weekByWeekNote;
        {
            QString footprintError;
            lines << footprint_->afterSolve(s, factors, caps, report, planFile_.isEmpty() ? kUnsavedPlanName : planFile,
                                            planInputs(planFile, plan.lines, more), &footprintError);
            if (!footprintError.isEmpty())
                ERRMESS(port_, footprintError);
        }
        for (const MaterialPlan& m : s.materials)
            for (size_t k = 0; k < m.periods.size(); ++k)
                if (m.periods[k].capacityShadow && *m.periods[k].capacityShadow != 0.0)
                    lines << QStringLiteral("%1, %2. dönem: kapasite gölge fiyatı %3 %4/%5")
                                 .arg(m.name)
                                 .arg(k + 1)
                                 .arg(QString::number(*m.periods[k].capacityShadow, 'f', 4), cur,
                                      s.products.front().weight);
        if (!s.unmatched.isEmpty())
            lines << QStringLiteral("Hiçbir üründe yem maddesi olmayan satırlar: ") + s.unmatched.join(QStringLiteral(", "));
        QStringList unmade;
        for (const BatchSheet& sh : sheets)
            if (sh.exact) {
                lines << batchNoteLine(sh);
                if (!sh.solved.found())
                    unmade << batchNoteLine(sh);
            }
        // As for a plan of one period: said plainly, not only in the summary.
        if (!unmade.isEmpty())
            UYARI(port_, QStringLiteral("Tam harman kurulamayan ürünler; föylerinde yuvarlanmış harman "
                                        "işaretli gösterilir:\n")
                             + unmade.join(QLatin1Char('\n')));
        if (!report.isEmpty())
            lines << QStringLiteral("Raporlar: ") + QDir::toNativeSeparators(report);
    }
    summary_->setText(lines.join(QLatin1Char('\n')));
    buildPeriodChart();
}

void PlanWindow::buildPeriodChart()
{
    chart_->removeAllSeries();
    for (QAbstractAxis* a : chart_->axes())
        chart_->removeAxis(a);
    view_->setMinimumHeight(kPlanChartHeight);
    chart_->legend()->setMinimumWidth(-1);
    const PeriodPlanSolution& s = periodSolution_;
    if (s.status != PeriodPlanSolution::Status::Solved)
        return;
    chart_->setTitle(QStringLiteral("Alımlar ve dönem sonu stok"));
    // The raw materials the store holds; without any, the eight bought most.
    std::vector<const MaterialPlan*> shown;
    for (const MaterialPlan& m : s.materials)
        if (m.capacity || m.holding > 0.0 || m.opening > 0.0)
            shown.push_back(&m);
    if (shown.empty()) {
        for (const MaterialPlan& m : s.materials)
            shown.push_back(&m);
        auto bought = [](const MaterialPlan* m) {
            double b = 0.0;
            for (const MaterialPeriod& p : m->periods)
                b += p.bought;
            return b;
        };
        std::sort(shown.begin(), shown.end(), [&](auto* a, auto* b) { return bought(a) > bought(b); });
        if (shown.size() > 8)
            shown.resize(8);
    }
    auto* periods = new QValueAxis;
    periods->setRange(0.0, s.periods);
    // A label for every period while they fit (a year of weeks: every
    // second or fourth), never one cut short.
    periods->setTickType(QValueAxis::TicksDynamic);
    periods->setTickAnchor(0.0);
    periods->setTickInterval(s.periods <= 26 ? 1.0 : std::ceil(s.periods / 26.0));
    periods->setLabelFormat(QStringLiteral("%d"));
    periods->setTruncateLabels(false);
    periods->setTitleText(QStringLiteral("Dönem"));
    auto* amounts = new QValueAxis;
    amounts->setTitleText(s.products.front().weight);
    chart_->addAxis(periods, Qt::AlignBottom);
    chart_->addAxis(amounts, Qt::AlignLeft);
    // Each raw material its colour; its stock a solid line with a dot at
    // each period's end, its purchases a dashed line without dots. The
    // legend stands beside the plot, one line a series, names in full.
    static const QColor kMaterialColours[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
        QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->legend()->setShowToolTips(true);
    double top = 0.0;
    int index = 0;
    for (const MaterialPlan* m : shown) {
        const QColor colour = kMaterialColours[index++ % std::size(kMaterialColours)];
        auto* stock = new QLineSeries;
        stock->setName(m->name + QStringLiteral(" stok"));
        auto* bought = new QLineSeries;
        bought->setName(m->name + QStringLiteral(" alım"));
        stock->append(0.0, m->opening);
        top = std::max(top, m->opening);
        for (int t = 0; t < s.periods; ++t) {
            const MaterialPeriod& p = m->periods[static_cast<size_t>(t)];
            stock->append(t + 1.0, p.stockEnd);
            bought->append(t + 1.0, p.bought);
            top = std::max({top, p.stockEnd, p.bought});
        }
        QPen solid(colour, 2.0, Qt::SolidLine);
        stock->setPen(solid);
        stock->setPointsVisible(true);
        stock->setMarkerSize(7.0);
        QPen dashed(colour, 2.0, Qt::DashLine);
        bought->setPen(dashed);
        bought->setPointsVisible(false);
        for (QLineSeries* series : {stock, bought}) {
            chart_->addSeries(series);
            series->attachAxis(periods);
            series->attachAxis(amounts);
        }
    }
    amounts->setRange(0.0, top > 0 ? top * 1.1 : 1.0);
    // The legend as wide as its longest name with its marker: the chart's
    // layout would otherwise give it a share and cut the names to fit.
    const QFontMetrics metrics(chart_->legend()->font());
    int widest = 0;
    for (QAbstractSeries* series : chart_->series())
        widest = std::max(widest, metrics.horizontalAdvance(series->name()));
    chart_->legend()->setMinimumWidth(widest + 3 * metrics.height() + 20);
    // And the chart as high as the legend's lines, so that none is left out.
    view_->setMinimumHeight(std::clamp(120 + static_cast<int>(chart_->series().size()) * (metrics.height() + 8),
                                       kPlanChartHeight, kPlanChartMaxHeight));
}

void PlanWindow::buildChart()
{
    chart_->setTitle(QStringLiteral("Ham madde kullanımı ve stok"));
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setMinimumWidth(-1);
    chart_->removeAllSeries();
    for (QAbstractAxis* a : chart_->axes())
        chart_->removeAxis(a);
    view_->setMinimumHeight(kPlanChartHeight);
    if (solution_.status != PlanSolution::Status::Solved)
        return;
    // The raw materials with a stock line; without any, every one used.
    const std::vector<MaterialUse> uses = materialUse(solution_);
    bool anyStock = false;
    for (const MaterialUse& u : uses)
        anyStock = anyStock || u.stockLine >= 0;
    auto* used = new QBarSet(QStringLiteral("Kullanılan"));
    auto* available = new QBarSet(QStringLiteral("Mevcut"));
    QStringList names;
    double top = 0.0;
    for (const MaterialUse& u : uses) {
        if (anyStock ? u.stockLine < 0 : u.total <= 0.0)
            continue;
        names << u.name;
        *used << u.total;
        const OptNum a = u.stockLine >= 0 ? solution_.stock[static_cast<size_t>(u.stockLine)].available
                                          : std::nullopt;
        *available << a.value_or(0.0);
        top = std::max({top, u.total, a.value_or(0.0)});
    }
    // Bars lying down, one raw material a row with its name on the left in
    // full: names side by side under upright bars are cut short ("...") as
    // soon as a dozen share the width.
    auto* series = new QHorizontalBarSeries;
    series->append(used);
    series->append(available);
    // Each bar carries its amount.
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart_->addSeries(series);
    auto* rows = new QBarCategoryAxis;
    rows->append(names);
    rows->setTruncateLabels(false);
    chart_->addAxis(rows, Qt::AlignLeft);
    series->attachAxis(rows);
    // A row for each name at least as high as its text, so that no name is
    // hidden under another: the chart grows with the stock lines (up to what
    // a screen shows; beyond some forty lines the axis leaves names out).
    const int rowHeight = QFontMetrics(rows->labelsFont()).height() + 6;
    view_->setMinimumHeight(std::clamp(kPlanChartFrame + static_cast<int>(names.size()) * rowHeight,
                                       kPlanChartHeight, kPlanChartMaxHeight));
    auto* amounts = new QValueAxis;
    amounts->setRange(0.0, top > 0 ? top * 1.1 : 1.0);
    amounts->setTitleText(solution_.products.front().weight);
    chart_->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
}

namespace {

// The plan window's chart drawn into `target` at the size of a saved file.
void renderPlanChart(QChart* chart, QPainter& painter, const QRectF& target)
{
    const QSizeF size(1000, 700);
    const QSizeF own = chart->size();
    chart->resize(size);
    if (chart->layout())
        chart->layout()->activate();
    chart->scene()->render(&painter, target, QRectF(chart->scenePos(), size), Qt::KeepAspectRatio);
    chart->resize(own);
}

}  // namespace

bool PlanWindow::saveChart(const QString& file, QString* refusal)
{
    // Never over the plan, its problem files or its stock list.
    QList<RunFile> more;
    if (!planFile_.isEmpty())
        more.append({QStringLiteral("plan dosyası"), planFile_});
    if (!stockFile_.isEmpty())
        more.append({QStringLiteral("stok dosyası"), stockFile_});
    return writeChartFile(file, QSize(1000, 700), chart_->title(),
                          [this](QPainter& painter, const QRectF& target) { renderPlanChart(chart_, painter, target); },
                          planInputs(solvedPlanFile_, solvedPlan_.lines, more), refusal);
}

void PlanWindow::PRINTCHART()
{
    const QString base = planFile_.isEmpty() ? QDir(dataFolder_).filePath(QStringLiteral("PLAN")) : planFile_;
    const QFileInfo info(base);
    QString error;
    if (!printChart(printing_, this, chart_->title(),
                    info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_GRAFIK.pdf"),
                    [this](QPainter& painter, const QRectF& target) { renderPlanChart(chart_, painter, target); },
                    &error))
        ERRMESS(port_, error);
}

void PlanWindow::SAVECHART()
{
    const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
    QString file = port_.askSaveFileName(QStringLiteral("Grafiği Kaydet"), folder,
                                         {QStringLiteral("PNG resmi (*.png)"), QStringLiteral("SVG çizimi (*.svg)"),
                                          QStringLiteral("PDF belgesi (*.pdf)")});
    if (file.isEmpty())
        return;
    file = chartFileName(file);
    QString refusal;
    if (!saveChart(file, &refusal))
        ERRMESS(port_, QStringLiteral("Grafik dosyası yazılamadı...\n") + (refusal.isEmpty() ? file : refusal));
}

void PlanWindow::tablesRunFiles(QList<RunFile>* inputs, QList<RunFile>* outputs) const
{
    const bool overPeriods = periodSolution_.status == PeriodPlanSolution::Status::Solved;
    // Never over a file the plan reads or one of its reports.
    QList<RunFile> more;
    if (!stockFile_.isEmpty())
        more.append({QStringLiteral("stok dosyası"), stockFile_});
    if (overPeriods && !planFile_.isEmpty()) {
        more.append({QStringLiteral("depo dosyası"), periodFileOf(planFile_, "ZDP")});
        more.append({QStringLiteral("dönem fiyatları dosyası"), periodFileOf(planFile_, "ZDF")});
    }
    *outputs = planOutputs(overPeriods ? periodReportFiles(solvedPlanFile_, periodSolution_)
                                       : planReportFiles(solvedPlanFile_, productNames(solution_)));
    *inputs = planInputs(solvedPlanFile_, solvedPlan_.lines, more);
}

QString PlanWindow::tablesRefusal(const QString& file) const
{
    const bool overPeriods = periodSolution_.status == PeriodPlanSolution::Status::Solved;
    if (solution_.status != PlanSolution::Status::Solved && !overPeriods)
        return QStringLiteral("Kaydedilecek bir plan çözümü yok; önce Çöz'e basın.");
    const SheetFormat format = sheetFormatOf(file);
    if (format != SheetFormat::Xlsx && format != SheetFormat::Ods)
        return QStringLiteral("%1: dosya adı .xlsx ya da .ods ile bitmeli.").arg(QFileInfo(file).fileName());
    QList<RunFile> inputs;
    QList<RunFile> outputs;
    tablesRunFiles(&inputs, &outputs);
    outputs.prepend({QStringLiteral("çalışma kitabı"), file});
    return sameFileRefusal(inputs, outputs);
}

bool PlanWindow::saveTables(const QString& file, QString* error)
{
    *error = tablesRefusal(file);
    if (!error->isEmpty())
        return false;
    const bool overPeriods = periodSolution_.status == PeriodPlanSolution::Status::Solved;
    QString why;
    const QByteArray bytes =
        tablesWorkbookBytes(overPeriods ? periodPlanTables(periodSolution_, batchSheets_)
                                        : planTables(solution_, batchSheets_),
                            sheetFormatOf(file), &why);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("%1: tablo dosyası hazırlanamadı.").arg(QFileInfo(file).fileName());
        return false;
    }
    QList<RunFile> inputs;
    QList<RunFile> outputs;
    tablesRunFiles(&inputs, &outputs);
    OutputGuard guard(inputs, outputs);
    if (!guard.write({QStringLiteral("çalışma kitabı"), file}, bytes, &why)) {
        *error = file + QStringLiteral(": yazılamadı: ") + why;
        return false;
    }
    return true;
}

void PlanWindow::SAVETABLES()
{
    if (solution_.status != PlanSolution::Status::Solved
        && periodSolution_.status != PeriodPlanSolution::Status::Solved) {
        ERRMESS(port_, QStringLiteral("Kaydedilecek bir plan çözümü yok; önce Çöz'e basın."));
        return;
    }
    const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
    QString file = port_.askSaveFileName(QStringLiteral("Tabloları Kaydet"), folder,
                                         {QStringLiteral("Excel Çalışma Kitabı (*.xlsx)"),
                                          QStringLiteral("OpenDocument Hesap Tablosu (*.ods)")});
    if (file.isEmpty())
        return;
    if (QFileInfo(file).isRelative())
        file = QDir(folder).filePath(file);
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    // A name the tables may not take is refused before any question.
    if (const QString why = tablesRefusal(file); !why.isEmpty()) {
        ERRMESS(port_, QStringLiteral("Tablolar kaydedilemedi:\n") + why);
        return;
    }
    if (!findExistingPath(file).isEmpty()) {
        const QString question = file + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");
        if (ASK(port_, QStringLiteral("Uyarı..."), question, BOX_YESNO_STOP) != REPLY_YES)
            return;
    }
    QString error;
    if (!saveTables(file, &error)) {
        ERRMESS(port_, QStringLiteral("Tablolar kaydedilemedi:\n") + error);
        return;
    }
    port_.statusText(QStringLiteral("Tablolar kaydedildi..."));
}

}  // namespace zeva::planning
