#include "exchange/ui/pricelayoutdialog.h"

#include "core/messages.h"
#include "exchange/refimport.h"
#include "exchange/ui/sheetprogress.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeva {

PriceLayoutDialog::PriceLayoutDialog(QWidget* parent, const ListFile& rows, const QString& fileName,
                                     const SupplierMapping& mapping, const std::optional<ImportLayout>& layout,
                                     const KnownName& known)
    : QDialog(parent), rows_(rows), fileName_(fileName), mapping_(mapping), known_(known)
{
    setWindowTitle(QStringLiteral("Fiyat Listesinin Düzeni - ") + fileName);
    auto* box = new QVBoxLayout(this);
    if (!layout) {
        guessed_ = new QLabel(QStringLiteral("Bu düzen dosyadan tahmin edildi. Başlık satırını, yem maddesi adı "
                                             "kolonunu ve fiyat kolonunu kontrol edin; gerekirse değiştirin."),
                              this);
        box->addWidget(guessed_);
    }
    panel_ = new SheetLayoutPanel(this, ImportKind::Prices, rows_);
    box->addWidget(panel_, 2);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    box->addWidget(error_);
    box->addWidget(new QLabel(QStringLiteral("Okunan fiyatlar:"), this));
    prices_ = new QListWidget(this);
    box->addWidget(prices_, 1);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    connect(panel_, &SheetLayoutPanel::layoutChanged, this, [this] {
        // A layout chosen here is no longer the kept one (nor the guess).
        if (note_)
            note_->hide();
        apply(panel_->layout());
    });
    apply(layout ? *layout : guessImportLayout(ImportKind::Prices, rows_, known_));
    resize(760, 620);
}

void PriceLayoutDialog::apply(const ImportLayout& layout)
{
    layout_ = layout;
    LaidOutRows laid;
    const PriceList list = supplierPrices(rows_, fileName_, layout, mapping_, &laid, known_);
    panel_->showLayout(layout, laid.skipped, laid.notes(), laid.error.isEmpty());
    error_->setText(list.error);
    error_->setVisible(!list.error.isEmpty());
    ok_->setEnabled(list.error.isEmpty() && !list.prices.isEmpty());
    prices_->clear();
    for (const PriceEntry& e : list.prices)
        prices_->addItem(QStringLiteral("%1: %2").arg(e.name).arg(QString::number(e.price, 'f', 3)));
}

void PriceLayoutDialog::offerSupplier(const QString& supplier, const QStringList& suppliers,
                                      const QList<SupplierMappingEntry>& entries, const QString& note)
{
    entries_ = entries;
    auto* box = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* row = new QFormLayout;
    supplier_ = new QComboBox(this);
    supplier_->setEditable(true);
    supplier_->setInsertPolicy(QComboBox::NoInsert);
    supplier_->addItems(suppliers);
    supplier_->setCurrentText(supplier);
    row->addRow(QStringLiteral("Tedarikçi:"), supplier_);
    box->insertLayout(0, row);
    note_ = new QLabel(note, this);
    note_->setWordWrap(true);
    note_->setVisible(!note.isEmpty());
    box->insertWidget(1, note_);
    connect(supplier_, &QComboBox::activated, this, [this](int) { supplierChanged(); });
    connect(supplier_->lineEdit(), &QLineEdit::editingFinished, this, [this] { supplierChanged(); });
    mapping_ = supplierMappingOf(entries_, supplier);
    apply(layout_);
}

void PriceLayoutDialog::supplierChanged()
{
    const SupplierMapping mapping = supplierMappingOf(entries_, supplier_->currentText());
    if (mapping == mapping_)
        return;
    mapping_ = mapping;
    apply(layout_);
}

void PriceLayoutDialog::done(int result)
{
    // A supplier's name that cannot be kept is refused where it is typed.
    if (result == QDialog::Accepted && supplier_) {
        supplierChanged();
        const QString refusal = supplierNameRefusal(supplier_->currentText());
        if (!refusal.isEmpty()) {
            error_->setText(refusal);
            error_->setVisible(true);
            return;
        }
    }
    QDialog::done(result);
}

std::optional<ImportLayout> askPriceListLayout(QWidget* parent, const DialogRunner& runner, UserPort& port,
                                               const QString& path, const QString& sheet,
                                               const SupplierMapping& mapping,
                                               const std::optional<ImportLayout>& layout,
                                               const KnownName& known, PriceLayoutSupplier* supplier)
{
    ListFile rows;
    QString error;
    {
        // A long read shows its progress; İptal stops it and asks nothing.
        SheetReadProgress progress(parent, path);
        if (!readImportRows(path, &rows, &error, sheet, progress.callback())) {
            if (!progress.cancelled())
                ERRMESS(port, error);
            return std::nullopt;
        }
    }
    PriceLayoutDialog dialog(parent, rows, QFileInfo(path).fileName(), mapping, layout, known);
    if (supplier)
        dialog.offerSupplier(supplier->supplier, supplier->suppliers, supplier->entries, supplier->note);
    if (runModal(dialog, runner) != QDialog::Accepted)
        return std::nullopt;
    if (supplier) {
        // The layout taken is kept for the supplier named.
        supplier->supplier = dialog.supplier()->currentText().simplified();
        if (!supplier->layoutPath.isEmpty() && !supplier->supplier.isEmpty()) {
            KeptLayout record = keptLayoutOf(rows, dialog.layout());
            record.supplier = supplier->supplier;
            record.fileKey = supplierFileKey(path);
            QString error;
            if (!keepSupplierLayout(supplier->layoutPath, record, &error))
                UYARI(port, error + QStringLiteral("\n\nTedarikçinin düzeni kaydedilemedi."));
        }
    }
    return dialog.layout();
}

}  // namespace zeva
