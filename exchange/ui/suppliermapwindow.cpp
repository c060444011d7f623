#include "exchange/ui/suppliermapwindow.h"

#include "core/messages.h"
#include "core/pricelist.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "shell/ui/standardshellwindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zeva {

SupplierMapWindow::SupplierMapWindow(QWidget* parent, UserPort& port, const QString& mappingPath,
                                     const QList<SupplierMappingEntry>& entries)
    : QDialog(parent), port_(port), path_(mappingPath), entries_(entries)
{
    setWindowTitle(QStringLiteral("Tedarikçi Eşleştirmeleri"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fiyat listelerindeki adlar ve karşılık oldukları yem maddeleri.\n"
                                                "Yem maddesini değiştirebilir ya da eşleştirmeyi silebilirsiniz; "
                                                "Kaydet'e basılana kadar hiçbir şey değişmez."),
                                 this));
    table_ = new QTableWidget(static_cast<int>(entries_.size()), 2, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Listedeki ad"), QStringLiteral("Yem maddesi")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < entries_.size(); ++r) {
        auto* name = new QTableWidgetItem(entries_.at(r).listName);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        table_->setItem(r, 0, name);
        table_->setItem(r, 1, new QTableWidgetItem(entries_.at(r).feed));
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(table_);

    auto* buttons = new QDialogButtonBox(this);
    delete_ = buttons->addButton(QStringLiteral("Sil"), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(QStringLiteral("Kaydet"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {delete_, save_, cancel})
        b->setAutoDefault(false);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 420);
}

void SupplierMapWindow::deleteSelected()
{
    QList<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && table_->currentRow() >= 0)
        rows << table_->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows) {
        deleted_.insert(turkishNameKey(table_->item(r, 0)->text()));
        table_->removeRow(r);
    }
}

void SupplierMapWindow::save()
{
    QHash<QString, QString> changed;
    QHash<QString, QString> was;
    for (const SupplierMappingEntry& e : std::as_const(entries_))
        was.insert(turkishNameKey(e.listName), e.feed);
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QString key = turkishNameKey(table_->item(r, 0)->text());
        const QString feed = table_->item(r, 1)->text().trimmed();
        if (feed != was.value(key))
            changed.insert(key, turkishNameKey(feed));
    }
    if (changed.isEmpty() && deleted_.isEmpty()) {
        accept();
        return;
    }
    QString error;
    if (!editSupplierMapping(path_, changed, deleted_, &error)) {
        ERRMESS(port_, error + QStringLiteral("\n\nNOT: Eşleştirmelerde hiçbir değişiklik yapılmadı."));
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
    if (entries.isEmpty()) {
        MESS(port, QStringLiteral("Kayıtlı tedarikçi eşleştirmesi yok."));
        return;
    }
    SupplierMapWindow window(&w, port, path, entries);
    runModal(window, w.dialogRunner());
}

void installSupplierMapCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("RM_ESLESTIRME"), [&w] { RM_ESLESTIRME(w); });
}

}  // namespace zeva
