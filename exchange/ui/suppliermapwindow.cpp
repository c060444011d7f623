#include "exchange/ui/suppliermapwindow.h"

#include "core/messages.h"
#include "core/pricelist.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "shell/ui/standardshellwindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zeva {

namespace {

const QString kAllSuppliers = QStringLiteral("(tümü)");
const QString kEverySupplier = QStringLiteral("(tüm tedarikçiler)");
constexpr int kKeyRole = Qt::UserRole;
constexpr int kSupplierRole = Qt::UserRole + 1;

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A kept column as shown: its header's text, else its letter.
QString keptColumnText(const QString& header, int column)
{
    return header.isEmpty() ? columnLetters(column) + QStringLiteral(" kolonu")
                            : QStringLiteral("\"%1\"").arg(header);
}

}  // namespace

SupplierMapWindow::SupplierMapWindow(QWidget* parent, UserPort& port, const QString& mappingPath,
                                     const QList<SupplierMappingEntry>& entries, const QString& layoutPath,
                                     const QList<KeptLayout>& layouts)
    : QDialog(parent), port_(port), path_(mappingPath), layoutPath_(layoutPath), entries_(entries)
{
    setWindowTitle(QStringLiteral("Tedarikçi Eşleştirmeleri"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fiyat listelerindeki adlar ve karşılık oldukları yem maddeleri.\n"
                                                "Yem maddesini değiştirebilir ya da eşleştirmeyi silebilirsiniz; "
                                                "Kaydet'e basılana kadar hiçbir şey değişmez."),
                                 this));
    QList<KeptLayout> shownLayouts;
    for (const KeptLayout& k : layouts)
        if (k.hasLayout() && !layoutPath_.isEmpty())
            shownLayouts << k;
    QStringList named;
    for (const SupplierMappingEntry& e : entries_)
        named << e.supplier;
    auto* filterRow = new QFormLayout;
    filter_ = new QComboBox(this);
    filter_->addItem(kAllSuppliers, QString());
    filter_->addItem(kEverySupplier, QStringLiteral("\x1f"));
    for (const QString& supplier : knownSuppliers(shownLayouts, named))
        filter_->addItem(supplier, supplierKey(supplier));
    filterRow->addRow(QStringLiteral("Tedarikçi:"), filter_);
    layout->addLayout(filterRow);
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) { filter(); });

    table_ = new QTableWidget(static_cast<int>(entries_.size()), 3, this);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Listedeki ad"), QStringLiteral("Yem maddesi"), QStringLiteral("Tedarikçi")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < entries_.size(); ++r) {
        const SupplierMappingEntry& e = entries_.at(r);
        QTableWidgetItem* name = fixedItem(e.listName);
        name->setData(kKeyRole, supplierMappingKey(e.supplier, e.listName));
        name->setData(kSupplierRole, supplierKey(e.supplier));
        table_->setItem(r, ColListName, name);
        table_->setItem(r, ColFeed, new QTableWidgetItem(e.feed));
        table_->setItem(r, ColSupplier, fixedItem(e.supplier.isEmpty() ? kEverySupplier : e.supplier));
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(table_, 2);

    layout->addWidget(new QLabel(QStringLiteral("Tedarikçilerin kayıtlı fiyat listesi düzenleri:"), this));
    layouts_ = new QTableWidget(static_cast<int>(shownLayouts.size()), 5, this);
    layouts_->setHorizontalHeaderLabels({QStringLiteral("Tedarikçi"), QStringLiteral("Sayfa"),
                                         QStringLiteral("Başlık satırı"), QStringLiteral("Ad kolonu"),
                                         QStringLiteral("Fiyat kolonu")});
    layouts_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layouts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < shownLayouts.size(); ++r) {
        const KeptLayout& k = shownLayouts.at(r);
        QTableWidgetItem* supplier = fixedItem(k.supplier);
        supplier->setData(kSupplierRole, supplierKey(k.supplier));
        layouts_->setItem(r, 0, supplier);
        layouts_->setItem(r, 1, fixedItem(k.sheet));
        layouts_->setItem(r, 2, fixedItem(k.headerLine > 0 ? QString::number(k.headerLine)
                                                           : QStringLiteral("(başlık yok)")));
        layouts_->setItem(r, 3, fixedItem(keptColumnText(k.nameHeader, k.nameColumn)));
        layouts_->setItem(r, 4, fixedItem(keptColumnText(k.priceHeader, k.priceColumn)));
    }
    layouts_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(layouts_, 1);

    auto* buttons = new QDialogButtonBox(this);
    delete_ = buttons->addButton(QStringLiteral("Sil"), QDialogButtonBox::ActionRole);
    deleteLayout_ = buttons->addButton(QStringLiteral("Düzeni Sil"), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(QStringLiteral("Kaydet"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {delete_, deleteLayout_, save_, cancel})
        b->setAutoDefault(false);
    deleteLayout_->setEnabled(!shownLayouts.isEmpty());
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(deleteLayout_, &QPushButton::clicked, this, [this] { deleteSelectedLayouts(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(680, 560);
}

void SupplierMapWindow::filter()
{
    // "(tümü)": every row; "(tüm tedarikçiler)": the common choices (no
    // layout); else the supplier's own.
    const QString want = filter_->currentData().toString();
    const bool common = want == QStringLiteral("\x1f");
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QString supplier = table_->item(r, ColListName)->data(kSupplierRole).toString();
        table_->setRowHidden(r, !want.isEmpty() && (common ? !supplier.isEmpty() : supplier != want));
    }
    for (int r = 0; r < layouts_->rowCount(); ++r) {
        const QString supplier = layouts_->item(r, 0)->data(kSupplierRole).toString();
        layouts_->setRowHidden(r, !want.isEmpty() && (common || supplier != want));
    }
}

namespace {

// The rows of `table` chosen (else the current one), shown ones only, last first.
QList<int> chosenRows(QTableWidget* table)
{
    QList<int> rows;
    for (const QModelIndex& i : table->selectionModel()->selectedRows())
        if (!table->isRowHidden(i.row()))
            rows << i.row();
    if (rows.isEmpty() && table->currentRow() >= 0 && !table->isRowHidden(table->currentRow()))
        rows << table->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

}  // namespace

void SupplierMapWindow::deleteSelected()
{
    for (int r : chosenRows(table_)) {
        deleted_.insert(table_->item(r, ColListName)->data(kKeyRole).toString());
        table_->removeRow(r);
    }
}

void SupplierMapWindow::deleteSelectedLayouts()
{
    for (int r : chosenRows(layouts_)) {
        deletedLayouts_.insert(layouts_->item(r, 0)->data(kSupplierRole).toString());
        layouts_->removeRow(r);
    }
}

void SupplierMapWindow::save()
{
    QHash<QString, QString> changed;
    QHash<QString, QString> was;
    for (const SupplierMappingEntry& e : std::as_const(entries_))
        was.insert(supplierMappingKey(e.supplier, e.listName), e.feed);
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QString key = table_->item(r, ColListName)->data(kKeyRole).toString();
        const QString feed = table_->item(r, ColFeed)->text().trimmed();
        if (feed != was.value(key))
            changed.insert(key, turkishNameKey(feed));
    }
    if (changed.isEmpty() && deleted_.isEmpty() && deletedLayouts_.isEmpty()) {
        accept();
        return;
    }
    QString error;
    if ((!changed.isEmpty() || !deleted_.isEmpty()) && !editSupplierMapping(path_, changed, deleted_, &error)) {
        ERRMESS(port_, error + QStringLiteral("\n\nNOT: Eşleştirmelerde hiçbir değişiklik yapılmadı."));
        return;
    }
    // Written: what the table shows is what is kept now.
    for (SupplierMappingEntry& e : entries_)
        if (const auto to = changed.constFind(supplierMappingKey(e.supplier, e.listName)); to != changed.cend())
            e.feed = *to;
    deleted_.clear();
    if (!deletedLayouts_.isEmpty() && !forgetSupplierLayouts(layoutPath_, deletedLayouts_, &error)) {
        ERRMESS(port_, error + QStringLiteral("\n\nNOT: Kayıtlı düzenlerde hiçbir değişiklik yapılmadı."));
        return;
    }
    accept();
}

void RM_ESLESTIRME(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    const QString path = supplierMappingPath(referenceTablePath(kAsFedTable));
    QList<SupplierMappingEntry> entries;
    QString error;
    if (!readSupplierMappingEntries(path, &entries, &error)) {
        ERRMESS(port, error);
        return;
    }
    // The kept layouts; a file that cannot be read is told, and neither
    // listed nor written.
    QString layoutPath = supplierLayoutPath(referenceTablePath(kAsFedTable));
    QList<KeptLayout> layouts;
    if (!readKeptLayouts(layoutPath, &layouts, &error)) {
        ERRMESS(port, error + QStringLiteral("\n\nKayıtlı düzenler listelenmeyecek."));
        layoutPath.clear();
        layouts.clear();
    }
    const bool anyLayout =
        std::any_of(layouts.cbegin(), layouts.cend(), [](const KeptLayout& k) { return k.hasLayout(); });
    if (entries.isEmpty() && !anyLayout) {
        MESS(port, QStringLiteral("Kayıtlı tedarikçi eşleştirmesi yok."));
        return;
    }
    SupplierMapWindow window(&w, port, path, entries, layoutPath, layouts);
    runModal(window, w.dialogRunner());
}

void installSupplierMapCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("RM_ESLESTIRME"), [&w] { RM_ESLESTIRME(w); });
}

}  // namespace zeva
