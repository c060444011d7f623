#include "planning/ui/planwindow.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "exchange/tablesheet.h"
#include "planning/planreport.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/outputguard.h"

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTime>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace zeva::planning {

namespace {

const QString kPlanFilter = QStringLiteral("Üretim Planı (*.ZPL)");
// The chart's least height, and what its legend, axis and margins take of it.
constexpr int kPlanChartHeight = 280;
constexpr int kPlanChartFrame = 170;
constexpr int kPlanChartMaxHeight = 1000;

QString numberText(const OptNum& v)
{
    return v ? QString::number(*v, 'g', 12) : QString();
}

// A number typed into a grid cell: decimal comma or point; empty: none.
bool cellNumber(const QTableWidget* grid, int row, int col, OptNum* out)
{
    const QTableWidgetItem* item = grid->item(row, col);
    QString text = item ? item->text().trimmed() : QString();
    out->reset();
    if (text.isEmpty())
        return true;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression kNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)?$|^\\.[0-9]+$"));
    if (!kNumber.match(text).hasMatch())
        return false;
    *out = text.toDouble();
    return true;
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
                          QStringLiteral("Karıştırıcı Kapasitesi")},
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
    stockButtons->addWidget(button(QStringLiteral("&Tabloları Kaydet..."), &PlanWindow::SAVETABLES));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Üretim planı:"), left));
    leftLayout->addWidget(planGrid_);
    leftLayout->addLayout(planButtons);
    leftLayout->addWidget(new QLabel(QStringLiteral("Ortak stok:"), left));
    leftLayout->addWidget(stockGrid_);
    leftLayout->addLayout(stockButtons);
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

QStringList PlanWindow::gridTexts() const
{
    // Trailing blank rows hold nothing a save would keep.
    QStringList texts;
    for (const QTableWidget* grid : {planGrid_, stockGrid_}) {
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
    return texts;
}

void PlanWindow::markSaved()
{
    savedTexts_ = gridTexts();
}

bool PlanWindow::changed() const
{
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
        if (!cellNumber(planGrid_, r, 1, &amount) || !cellNumber(planGrid_, r, 2, &l.capacity)) {
            ERRMESS(port_, QStringLiteral("Plan, %1. satır: sayı okunamadı.").arg(r + 1));
            return false;
        }
        if (l.problemFile.isEmpty() && !amount && !l.capacity)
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
        if (s.name.isEmpty() && !s.available && !s.least && !s.step)
            continue;
        p.stock << s;
        stockLineRows << r;
    }
    *plan = p;
    if (planRows)
        *planRows = lineRows;
    if (stockRows)
        *stockRows = stockLineRows;
    return true;
}

void PlanWindow::setPlan(const Plan& plan)
{
    planGrid_->setRowCount(static_cast<int>(plan.lines.size()));
    for (int r = 0; r < plan.lines.size(); ++r) {
        const PlanLine& l = plan.lines.at(r);
        setCell(planGrid_, r, 0, l.problemFile);
        setCell(planGrid_, r, 1, QString::number(l.amount, 'g', 12));
        setCell(planGrid_, r, 2, numberText(l.capacity));
    }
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
    if (!readPlanFile(chosen, &plan.lines, &error, &planPrint)) {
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
    planFile_ = findExistingPath(chosen).isEmpty() ? chosen : findExistingPath(chosen);
    stockFile_ = existing.isEmpty() ? stock : existing;
    planPrint_ = planPrint;
    stockPrint_ = stockPrint;
    setPlan(plan);
    markSaved();
    setWindowTitle(QStringLiteral("Çoklu Karışım - ") + QFileInfo(chosen).fileName());
}

void PlanWindow::SAVEPLAN()
{
    savePlan();
}

bool PlanWindow::savePlan()
{
    // A value the files cannot hold is refused before the name is asked.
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

    // Nothing is written over a file of another kind.
    QString error;
    QList<PlanLine> planThere;
    QList<StockLine> stockThere;
    for (const QString& f : {chosen, stock}) {
        const bool isPlan = f == chosen;
        if (!QFileInfo::exists(f))
            continue;
        if (isPlan ? !readPlanFile(f, &planThere, &error) : !readStockFile(f, &stockThere, &error)) {
            ERRMESS(port_, QStringLiteral("%1 bir %2 dosyası değil veya okunamıyor; üzerine yazılmadı.\n\n%3")
                               .arg(QDir::toNativeSeparators(f),
                                    isPlan ? QStringLiteral("üretim planı") : QStringLiteral("stok"), error));
            return false;
        }
    }

    // Files of that name that are not the plan this window opened or saved
    // are written over only when the user says so; this window's own only
    // when no other program changed them since.
    const bool ours = !planFile_.isEmpty() && QFileInfo(findExistingPath(planFile_)) == QFileInfo(chosen);
    for (const QString& f : {chosen, stock}) {
        if (ours) {
            const FileFingerprint& print = f == chosen ? planPrint_ : stockPrint_;
            const QString changedText = QDir::toNativeSeparators(f)
                + QStringLiteral(" Dosyası açıldıktan veya son kaydedildikten sonra diskte değiştirilmiş.");
            if (!mayWriteOver(port_, print, changedText))
                return false;
            continue;
        }
        if (findExistingPath(f).isEmpty())
            continue;
        const QString question = f + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");
        if (ASK(port_, QStringLiteral("Uyarı..."), question, BOX_YESNO_STOP) != REPLY_YES)
            return false;
    }
    if (!writePlanFile(chosen, plan.lines, &error) || !writeStockFile(stock, plan.stock, &error)) {
        ERRMESS(port_, QStringLiteral("Plan kaydedilemedi:\n") + error);
        return false;
    }
    QByteArray bytes;
    if (!FileFingerprint::read(chosen, &bytes, &planPrint_))
        planPrint_ = FileFingerprint::unread(chosen);
    if (!FileFingerprint::read(stock, &bytes, &stockPrint_))
        stockPrint_ = FileFingerprint::unread(stock);
    planFile_ = chosen;
    stockFile_ = stock;
    markSaved();
    setWindowTitle(QStringLiteral("Çoklu Karışım - ") + QFileInfo(chosen).fileName());
    port_.statusText(QStringLiteral("Plan kaydedildi..."));
    return true;
}

void PlanWindow::SOLVE()
{
    Plan plan;
    if (!readGrids(&plan))
        return;
    const QString planFile =
        planFile_.isEmpty() ? QDir(dataFolder_).filePath(QStringLiteral("PLAN.ZPL")) : planFile_;
    const QString folder = QFileInfo(planFile).absolutePath();
    port_.waitOpen();
    solution_ = solvePlan(plan, folder);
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
    BatchOptions batchOptions;
    batchOptions.exact = exactBatches_->isChecked();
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
                                            QDateTime::currentDateTime(), &error, more, &batchSheets_);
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
        for (const StockResult& s : solution_.stock)
            if (s.binding)
                lines << QStringLiteral("%1: gölge fiyat %2 %3/%4")
                             .arg(s.name, QString::number(s.shadow, 'f', 4), cur, solution_.products.front().weight);
        if (!solution_.unmatchedStock.isEmpty())
            lines << QStringLiteral("Hiçbir üründe yem maddesi olmayan stok satırları: ")
                         + solution_.unmatchedStock.join(QStringLiteral(", "));
        for (const BatchSheet& sh : batchSheets_)
            if (sh.exact)
                lines << sh.product + QStringLiteral(": ") + exactBatchNote(sh.solved);
        if (!report.isEmpty())
            lines << QStringLiteral("Raporlar: ") + QDir::toNativeSeparators(report);
    }
    summary_->setText(lines.join(QLatin1Char('\n')));
    buildChart();
}

void PlanWindow::buildChart()
{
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

bool PlanWindow::saveChart(const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImage image(QSize(1000, 700), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QSizeF own = chart_->size();
        chart_->resize(QSizeF(image.size()));
        if (chart_->layout())
            chart_->layout()->activate();
        chart_->scene()->render(&painter, QRectF(image.rect()), QRectF(chart_->scenePos(), QSizeF(image.size())));
        chart_->resize(own);
    }
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void PlanWindow::SAVECHART()
{
    const QString folder = planFile_.isEmpty() ? dataFolder_ : QFileInfo(planFile_).absolutePath();
    QString file = port_.askSaveFileName(QStringLiteral("Grafiği Kaydet"), folder,
                                         {QStringLiteral("PNG resmi (*.png)")});
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    if (!saveChart(file))
        ERRMESS(port_, QStringLiteral("Grafik dosyası yazılamadı...\n") + file);
}

bool PlanWindow::saveTables(const QString& file, QString* error)
{
    if (solution_.status != PlanSolution::Status::Solved) {
        *error = QStringLiteral("Kaydedilecek bir plan çözümü yok; önce Çöz'e basın.");
        return false;
    }
    const SheetFormat format = sheetFormatOf(file);
    if (format != SheetFormat::Xlsx && format != SheetFormat::Ods) {
        *error = QStringLiteral("%1: dosya adı .xlsx ya da .ods ile bitmeli.").arg(QFileInfo(file).fileName());
        return false;
    }
    // Never over a file the plan reads or one of its reports.
    QList<RunFile> more;
    if (!stockFile_.isEmpty())
        more.append({QStringLiteral("stok dosyası"), stockFile_});
    QList<RunFile> outputs = planOutputs(planReportFiles(solvedPlanFile_, productNames(solution_)));
    outputs.prepend({QStringLiteral("çalışma kitabı"), file});
    if (const QString why = sameFileRefusal(planInputs(solvedPlanFile_, solvedPlan_.lines, more), outputs);
        !why.isEmpty()) {
        *error = why;
        return false;
    }
    const QList<Sheet> sheets{
        tableSheet(planCsv(solution_), QStringLiteral("Plan")),
        tableSheet(stockCsv(solution_), QStringLiteral("Stok")),
        tableSheet(purchaseCsv(solution_), QStringLiteral("Satın Alma")),
        tableSheet(batchesCsv(batchSheets_), QStringLiteral("Harman Föyleri")),
    };
    const QByteArray bytes = workbookFileBytes(sheets, format);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("%1: tablo dosyası hazırlanamadı.").arg(QFileInfo(file).fileName());
        return false;
    }
    QString why;
    if (!writeFileAtomically(file, bytes, &why)) {
        *error = file + QStringLiteral(": yazılamadı: ") + why;
        return false;
    }
    return true;
}

void PlanWindow::SAVETABLES()
{
    if (solution_.status != PlanSolution::Status::Solved) {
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
