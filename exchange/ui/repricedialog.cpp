#include "exchange/ui/repricedialog.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/userport.h"
#include "exchange/importsource.h"
#include "exchange/ui/pricelayoutdialog.h"
#include "exchange/ui/sheetchoicedialog.h"
#include "exchange/ui/sheetprogress.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

QString costText(bool optimum, const QString& refusal, double cost)
{
    if (optimum)
        return QString::number(cost, 'f', 3);
    return refusal.isEmpty() ? QStringLiteral("Optimum yok") : QStringLiteral("Çözülemedi");
}

}  // namespace

RepriceDialog::RepriceDialog(QWidget* parent, UserPort& port, const QStringList& files, const QString& tablePath,
                             const QString& folder)
    : QDialog(parent), port_(port), tablePath_(tablePath), folder_(folder)
{
    setWindowTitle(QStringLiteral("Toplu Fiyat Güncelleme"));
    auto* layout = new QVBoxLayout(this);

    auto* filesBox = new QGroupBox(QStringLiteral("Problem dosyaları"), this);
    auto* filesLayout = new QVBoxLayout(filesBox);
    files_ = new QListWidget(filesBox);
    for (const QString& f : files) {
        auto* item = new QListWidgetItem(QFileInfo(f).fileName(), files_);
        item->setData(Qt::UserRole, f);
        item->setCheckState(Qt::Checked);
    }
    filesLayout->addWidget(files_);
    layout->addWidget(filesBox);

    auto* sourceBox = new QGroupBox(QStringLiteral("Yeni fiyatlar"), this);
    auto* sourceLayout = new QGridLayout(sourceBox);
    fromTable_ = new QRadioButton(QStringLiteral("Havada kuru referans matris (%1)").arg(QFileInfo(tablePath).fileName()),
                                  sourceBox);
    fromList_ = new QRadioButton(QStringLiteral("Fiyat listesi dosyası:"), sourceBox);
    fromTable_->setChecked(true);
    listPath_ = new QLineEdit(sourceBox);
    auto* choose = new QPushButton(QStringLiteral("Seç..."), sourceBox);
    connect(choose, &QPushButton::clicked, this, &RepriceDialog::chooseList);
    sourceLayout->addWidget(fromTable_, 0, 0, 1, 3);
    sourceLayout->addWidget(fromList_, 1, 0);
    sourceLayout->addWidget(listPath_, 1, 1);
    sourceLayout->addWidget(choose, 1, 2);
    layout_ = new QPushButton(QStringLiteral("Düzen..."), sourceBox);
    connect(layout_, &QPushButton::clicked, this, &RepriceDialog::chooseLayout);
    sourceLayout->addWidget(layout_, 1, 3);
    layout->addWidget(sourceBox);

    results_ = new QTableWidget(0, ColCount, this);
    results_->setHorizontalHeaderLabels({QStringLiteral("Problem"), QStringLiteral("Eski maliyet"),
                                         QStringLiteral("Yeni maliyet"), QStringLiteral("Birim"),
                                         QStringLiteral("Durum"), QStringLiteral("Değişen fiyatlar"),
                                         QStringLiteral("Payı değişen yem maddeleri")});
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(results_, 1);

    auto* buttons = new QHBoxLayout;
    solve_ = new QPushButton(QStringLiteral("Çöz"), this);
    save_ = new QPushButton(QStringLiteral("Seçilenleri Kaydet"), this);
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    save_->setEnabled(false);
    connect(solve_, &QPushButton::clicked, this, &RepriceDialog::solve);
    connect(save_, &QPushButton::clicked, this, &RepriceDialog::saveTicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(solve_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(900, 600);
}

void RepriceDialog::chooseList()
{
    const QString f = port_.askOpenFileName(QStringLiteral("Fiyat Listesi Seç"), folder_, importFileFilters());
    if (f.isEmpty())
        return;
    const std::optional<QString> sheet = chooseImportSheet(this, runner_, f);
    if (!sheet)
        return;
    listPath_->setText(f);
    listChosen(f, *sheet);
    fromList_->setChecked(true);
}

void RepriceDialog::listChosen(const QString& file, const QString& sheet)
{
    sheetFile_ = file;
    sheet_ = sheet;
    listLayout_.reset();
    keptTried_ = false;
    layoutNote_.clear();
    QList<KeptLayout> layouts;
    readKeptLayouts(supplierLayoutPath(tablePath_), &layouts);
    supplier_ = supplierForFile(layouts, QFileInfo(file).fileName());
}

SupplierMapping RepriceDialog::mapping() const
{
    // The names chosen at earlier imports for this supplier (and for every
    // supplier) stand for the table's names here too.
    SupplierMapping m;
    readSupplierMapping(supplierMappingPath(tablePath_), &m, nullptr, supplier_);
    return m;
}

void RepriceDialog::takeKeptLayout(const QString& list)
{
    if (keptTried_)
        return;
    keptTried_ = true;
    QList<KeptLayout> layouts;
    if (!readKeptLayouts(supplierLayoutPath(tablePath_), &layouts) || !keptLayoutFor(layouts, supplier_))
        return;
    ListFile rows;
    {
        SheetReadProgress progress(this, list);
        if (!readImportRows(list, &rows, nullptr, sheet_, progress.callback()))
            return;  // told when the list is read for the run
    }
    const SupplierLayoutChoice choice =
        chooseSupplierLayout(layouts, supplier_, rows, repriceKnownFeeds(G().CDATAPATH));
    layoutNote_ = choice.note;
    if (choice.layout)
        listLayout_ = choice.layout;
}

QString RepriceDialog::typedList()
{
    const QString list = listPath_->text().trimmed();
    if (list.isEmpty()) {
        UYARI(port_, QStringLiteral("Bir fiyat listesi dosyası seçilmedi..."));
        return QString();
    }
    // A name typed by hand: its sheet is asked now.
    if (list != sheetFile_) {
        const std::optional<QString> sheet = chooseImportSheet(this, runner_, list);
        if (!sheet)
            return QString();
        listChosen(list, *sheet);
    }
    return list;
}

void RepriceDialog::chooseLayout()
{
    const QString list = typedList();
    if (list.isEmpty())
        return;
    takeKeptLayout(list);
    // The layout shown is read as the run reads it: with the data folder's
    // feeds; the one taken is kept for the supplier named.
    PriceLayoutSupplier supplier;
    supplier.layoutPath = supplierLayoutPath(tablePath_);
    supplier.supplier = supplier_;
    supplier.note = layoutNote_;
    QList<KeptLayout> layouts;
    readKeptLayouts(supplier.layoutPath, &layouts);
    readSupplierMappingEntries(supplierMappingPath(tablePath_), &supplier.entries);
    QStringList named;
    for (const SupplierMappingEntry& e : std::as_const(supplier.entries))
        named << e.supplier;
    supplier.suppliers = knownSuppliers(layouts, named << supplier_);
    const std::optional<ImportLayout> chosen = askPriceListLayout(
        this, runner_, port_, list, sheet_, mapping(), listLayout_, repriceKnownFeeds(G().CDATAPATH), &supplier);
    if (chosen) {
        listLayout_ = chosen;
        supplier_ = supplier.supplier;
        layoutNote_.clear();
        fromList_->setChecked(true);
    }
}

void RepriceDialog::solve()
{
    QStringList chosen;
    for (int i = 0; i < files_->count(); ++i)
        if (files_->item(i)->checkState() == Qt::Checked)
            chosen << files_->item(i)->data(Qt::UserRole).toString();
    if (chosen.isEmpty()) {
        UYARI(port_, QStringLiteral("Çözülecek bir problem dosyası seçilmedi..."));
        return;
    }
    if (fromList_->isChecked()) {
        const QString list = typedList();
        if (list.isEmpty())
            return;
        // The supplier's kept layout, when it fits, is taken unasked; a
        // layout guessed, not chosen, is shown before anything is solved.
        takeKeptLayout(list);
        if (!listLayout_) {
            chooseLayout();
            if (!listLayout_)
                return;
        }
        SheetReadProgress progress(this, list);
        source_ = repriceSourceFromFile(list, G().CDATAPATH, sheet_, mapping(), listLayout_, progress.callback());
        if (source_.cancelled)
            return;
    } else {
        source_ = repriceSourceFromTable(tablePath_);
    }
    if (!source_.error.isEmpty()) {
        ERRMESS(port_, source_.error + QStringLiteral("\n\nHiçbir problem çözülmedi."));
        return;
    }
    if (fromList_->isChecked() && !layoutNote_.isEmpty())
        port_.statusText(source_.description + QStringLiteral(": ") + layoutNote_);
    if (!source_.notes.isEmpty())
        port_.statusText(source_.description + QStringLiteral(": ") + source_.notes.join(QStringLiteral("; ")));
    QProgressDialog progress(QStringLiteral("Problemler çözülüyor..."), QStringLiteral("Durdur"), 0,
                             static_cast<int>(chosen.size()), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    run_ = runReprice(chosen, source_, G(), [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    fillResults();
    save_->setEnabled(!run_.items.isEmpty());
    writeReport();
}

void RepriceDialog::fillResults()
{
    results_->setRowCount(static_cast<int>(run_.items.size()));
    for (int r = 0; r < run_.items.size(); ++r) {
        const RepriceItem& item = run_.items.at(r);
        auto set = [&](int col, const QString& text) {
            auto* cell = new QTableWidgetItem(text);
            if (col == ColOldCost || col == ColNewCost)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            results_->setItem(r, col, cell);
            return cell;
        };
        QTableWidgetItem* name = set(ColProblem, QFileInfo(item.path).fileName()
                                                     + (item.isOpen ? QStringLiteral(" (açık)") : QString()));
        const bool usable = item.error.isEmpty() && item.matchError.isEmpty();
        name->setFlags(usable ? (name->flags() | Qt::ItemIsUserCheckable) : (name->flags() & ~Qt::ItemIsEnabled));
        name->setCheckState(item.save && usable ? Qt::Checked : Qt::Unchecked);
        if (!usable) {
            set(ColState, item.error.isEmpty() ? item.matchError : QStringLiteral("Okunamadı: ") + item.error);
            continue;
        }
        set(ColOldCost, costText(item.oldOptimum, item.oldRefusal, item.oldCost));
        set(ColNewCost, costText(item.newOptimum, item.newRefusal, item.newCost));
        set(ColUnit, item.costUnit);
        QString state = item.newOptimum ? QStringLiteral("Optimum") : QStringLiteral("Optimum yok");
        if (!item.outcome.isEmpty())
            state += QStringLiteral("; ") + item.outcome;
        set(ColState, state);
        QStringList prices;
        for (const RepricePrice& p : item.prices)
            prices << QStringLiteral("%1: %2 -> %3")
                          .arg(p.feed, p.oldText.isEmpty() ? QStringLiteral("-") : p.oldText, p.newText);
        set(ColPrices, prices.join(QStringLiteral("; ")));
        QStringList shares;
        for (const RepriceShare& s : item.shares)
            shares << QStringLiteral("%1: %2 -> %3 %")
                          .arg(s.feed, QString::number(s.oldShare, 'f', 3), QString::number(s.newShare, 'f', 3));
        set(ColShares, shares.join(QStringLiteral("; ")));
    }
    results_->resizeColumnsToContents();
}

void RepriceDialog::saveTicked()
{
    for (int r = 0; r < run_.items.size() && r < results_->rowCount(); ++r)
        run_.items[r].save = results_->item(r, ColProblem)->checkState() == Qt::Checked;
    const int written = saveReprice(run_, source_, port_, G());
    fillResults();
    save_->setEnabled(false);
    writeReport();
    MESS(port_, QStringLiteral("%1 problem dosyası yeni fiyatlarla kaydedildi.").arg(written)
                    + (reportFile_.isEmpty() ? QString() : QStringLiteral("\n\nRapor: ") + reportFile_));
}

void RepriceDialog::writeReport()
{
    reportFile_ = writeRepriceReport(port_, run_, QDateTime::currentDateTime(), G());
    if (!reportFile_.isEmpty())
        port_.statusText(QStringLiteral("Fiyat güncelleme raporu yazıldı: ") + reportFile_);
}

}  // namespace zeva
