#include "exchange/ui/importpreviewdialog.h"

#include "exchange/suppliermap.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

QString kindCaption(ImportKind k)
{
    return k == ImportKind::Prices ? QStringLiteral("Fiyat Listesi Al - Önizleme")
                                   : QStringLiteral("Analiz Sonuçlarını Al - Önizleme");
}

const QString kNewFeedChoice = QStringLiteral("(yeni yem maddesi)");
const QString kForgetChoice = QStringLiteral("(eşleştirmeyi unut)");

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget* parent, const ImportPreview& preview)
    : QDialog(parent), preview_(preview), choices_(preview.choices)
{
    setWindowTitle(kindCaption(preview.kind));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(preview.fileName + QStringLiteral(" -> ") + preview.tableName
                                     + QStringLiteral("\nUygula'ya basılana kadar tabloda hiçbir şey değişmez."),
                                 this));
    if (preview_.source) {
        auto* supplierRow = new QFormLayout;
        supplier_ = new QComboBox(this);
        supplier_->setEditable(true);
        supplier_->setInsertPolicy(QComboBox::NoInsert);
        supplier_->addItems(preview_.suppliers);
        supplier_->setCurrentText(preview_.supplier);
        supplierRow->addRow(QStringLiteral("Tedarikçi:"), supplier_);
        layout->addLayout(supplierRow);
        connect(supplier_, &QComboBox::activated, this, [this](int) { supplierChanged(); });
        connect(supplier_->lineEdit(), &QLineEdit::editingFinished, this, [this] { supplierChanged(); });
        layoutNote_ = new QLabel(preview_.layoutNote, this);
        layoutNote_->setWordWrap(true);
        layoutNote_->setVisible(!preview_.layoutNote.isEmpty());
        layout->addWidget(layoutNote_);
        panel_ = new SheetLayoutPanel(this, preview.kind, preview_.source->rows);
        layout->addWidget(panel_, 2);
        panel_->showLayout(preview_.layout, preview_.skipped, QStringList(),  // listed under "Atlananlar"
                           preview_.error.isEmpty() || !preview_.skipped.isEmpty());
        connect(panel_, &SheetLayoutPanel::layoutChanged, this, [this] { layoutChanged(); });
        // A row the user leaves out is never applied.
        panel_->offerLeavingOut();
        connect(panel_, &SheetLayoutPanel::leftOutChanged, this, [this] {
            choices_.leftOut = panel_->leftOut();
            remake();
        });
    }
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(error_);

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({QStringLiteral("Yem maddesi / besin maddesi"), QStringLiteral("Alan"),
                            QStringLiteral("Eski"), QStringLiteral("Yeni")});
    layout->addWidget(tree_, 3);
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { treeItemChanged(item); });

    auto* buttons = new QDialogButtonBox(this);
    // Enter in the layout's fields (a header row typed in) presses neither
    // button: only Uygula itself writes the table (an accept role would make
    // it the default), only Vazgeç itself throws the choices away.
    apply_ = buttons->addButton(QStringLiteral("Uygula"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {apply_, cancel})
        b->setAutoDefault(false);
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (supplier_)
            supplierChanged();
        if (pending_)
            remake();
        if (supplier_) {
            const QString refusal = supplierNameRefusal(supplier_->currentText());
            if (!refusal.isEmpty()) {
                error_->setText(refusal);
                error_->setVisible(true);
                return;
            }
        }
        if (preview_.error.isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    fillTree();
    resize(820, 680);
}

QTableWidget* ImportPreviewDialog::rows() const
{
    return panel_ ? panel_->rows() : nullptr;
}

QSpinBox* ImportPreviewDialog::headerRow() const
{
    return panel_ ? panel_->headerRow() : nullptr;
}

QComboBox* ImportPreviewDialog::nameColumn() const
{
    return panel_ ? panel_->nameColumn() : nullptr;
}

QListWidget* ImportPreviewDialog::valueColumns() const
{
    return panel_ ? panel_->valueColumns() : nullptr;
}

void ImportPreviewDialog::layoutChanged()
{
    // A layout chosen here is no longer the kept one (nor the guess).
    if (layoutNote_)
        layoutNote_->hide();
    choices_.layout = panel_->layout();
    remake();
}

void ImportPreviewDialog::supplierChanged()
{
    if (!supplier_ || !preview_.source)
        return;
    const QString name = supplier_->currentText().simplified();
    if (supplierKey(name) == supplierKey(preview_.source->supplier) && name == preview_.source->supplier)
        return;
    if (pending_)
        remake();
    // The ticks of the new feeds carry over by name.
    for (const ImportNewFeed& f : preview_.newFeeds) {
        if (f.take)
            choices_.takenFeeds.insert(f.name);
        else
            choices_.takenFeeds.remove(f.name);
    }
    preview_ = previewForSupplier(preview_.source, choices_, name);
    choices_ = preview_.choices;
    layoutNote_->setText(preview_.layoutNote);
    layoutNote_->setVisible(!preview_.layoutNote.isEmpty());
    if (panel_)
        panel_->showLayout(preview_.layout, preview_.skipped, QStringList(),
                           preview_.error.isEmpty() || !preview_.skipped.isEmpty());
    fillTree();
}

void ImportPreviewDialog::remake()
{
    pending_ = false;
    if (!preview_.source)
        return;
    // The ticks of the new feeds carry over by name.
    for (const ImportNewFeed& f : preview_.newFeeds) {
        if (f.take)
            choices_.takenFeeds.insert(f.name);
        else
            choices_.takenFeeds.remove(f.name);
    }
    preview_ = previewSheetImport(preview_.source, choices_);
    choices_ = preview_.choices;
    if (panel_)
        panel_->showLayout(preview_.layout, preview_.skipped, QStringList(),  // listed under "Atlananlar"
                           preview_.error.isEmpty() || !preview_.skipped.isEmpty());
    fillTree();
}

void ImportPreviewDialog::fillTree()
{
    filling_ = true;
    tree_->clear();
    feedItems_.clear();
    columnItems_.clear();
    feedChoices_.clear();
    mappingItems_.clear();
    mappingChoices_.clear();
    const ImportPreview& p = preview_;
    error_->setText(p.error);
    error_->setVisible(!p.error.isEmpty());
    if (apply_)
        apply_->setEnabled(p.error.isEmpty());

    auto* changes =
        new QTreeWidgetItem(tree_, {QStringLiteral("Değişecek değerler (eski -> yeni): %1").arg(p.changes.size())});
    for (const ImportChange& c : p.changes)
        new QTreeWidgetItem(changes, {c.listName.isEmpty() ? c.feed : c.feed + QStringLiteral(" (dosyada: ") + c.listName
                                                                   + QLatin1Char(')'),
                                      c.field, c.oldText.isEmpty() ? QStringLiteral("(boş)") : c.oldText, c.newText});
    new QTreeWidgetItem(tree_, {QStringLiteral("Aynı kalan değerler: %1").arg(p.unchanged)});
    fillMappings();
    if (!p.skippedNotes.isEmpty()) {
        auto* left = new QTreeWidgetItem(tree_, {QStringLiteral("Atlananlar")});
        for (const QString& note : p.skippedNotes)
            new QTreeWidgetItem(left, {note});
    }

    auto* feeds = new QTreeWidgetItem(
        tree_, {QStringLiteral("Tabloda olmayan yem maddeleri (işaretliler eklenir): %1").arg(p.newFeeds.size())});
    for (const ImportNewFeed& f : p.newFeeds) {
        QStringList values;
        for (const ImportNewFeed::Cell& cell : f.cells)
            values << cell.field + QLatin1Char('=') + cell.text;
        auto* item = new QTreeWidgetItem(
            feeds, {f.name, QStringLiteral("%1. satır").arg(f.line), QString(),
                    f.refusal.isEmpty() ? values.join(QStringLiteral(", ")) : QStringLiteral("Eklenemez: ") + f.refusal});
        item->setCheckState(0, f.take && f.refusal.isEmpty() ? Qt::Checked : Qt::Unchecked);
        if (!f.refusal.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        feedItems_ << item;
        // The table's nearest names: one chosen takes the file's values.
        auto* choice = new QComboBox(tree_);
        choice->addItem(kNewFeedChoice);
        for (const QString& name : f.nearest)
            choice->addItem(QStringLiteral("= ") + name, name);
        choice->setEnabled(!f.nearest.isEmpty() && p.source);
        tree_->setItemWidget(item, 2, choice);
        const QString key = f.name;
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, key](int) {
            const QString name = choice->currentData().toString();
            if (name.isEmpty())
                choices_.feedOf.remove(key);
            else
                choices_.feedOf.insert(key, name);
            QMetaObject::invokeMethod(this, [this] { remake(); }, Qt::QueuedConnection);
            pending_ = true;
        });
        feedChoices_ << choice;
    }
    auto* columns = new QTreeWidgetItem(
        tree_,
        {QStringLiteral("Tabloda olmayan besin maddeleri (işaretliler yeni kolon olur): %1").arg(p.newColumns.size())});
    for (const ImportNewColumn& n : p.newColumns) {
        QString why = n.refusal;
        why.replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto* item = new QTreeWidgetItem(columns, {n.header, n.field, QString(),
                                                   why.isEmpty() ? QString() : QStringLiteral("Eklenemez: ") + why});
        item->setCheckState(0, n.take && n.refusal.isEmpty() ? Qt::Checked : Qt::Unchecked);
        if (!n.refusal.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        columnItems_ << item;
    }
    tree_->expandAll();
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    filling_ = false;
}

void ImportPreviewDialog::fillMappings()
{
    const ImportPreview& p = preview_;
    // The applied ones (the file's name as written -> the feed), and those
    // chosen to be forgotten (offered back).
    QMap<QString, QString> shown;  // list name -> key
    for (auto it = p.chosenNames.cbegin(); it != p.chosenNames.cend(); ++it) {
        shown.insert(it.value(), it.key());
        mappedNameOf_.insert(it.key(), it.value());
    }
    QHash<QString, QString> kept = p.source ? p.source->kept : QHash<QString, QString>();
    for (const QString& key : std::as_const(choices_.forgotten))
        if (kept.contains(key) && !shown.values().contains(key))
            shown.insert(mappedNameOf_.value(key, key), key);
    if (shown.isEmpty())
        return;
    auto* group = new QTreeWidgetItem(
        tree_, {QStringLiteral("Uygulanan ad eşleştirmeleri (listedeki ad -> yem maddesi): %1").arg(shown.size())});
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QString key = it.value();
        const bool forgotten = choices_.forgotten.contains(key) && !choices_.feedOf.contains(key);
        const QString feed = forgotten ? kept.value(key) : choices_.feedOf.value(key);
        auto* item = new QTreeWidgetItem(group, {it.key(), QStringLiteral("eşleştirme"),
                                                 forgotten ? QStringLiteral("unutulacak") : QString()});
        auto* choice = new QComboBox(tree_);
        choice->addItem(QStringLiteral("= ") + feed, feed);
        for (const QString& name : nearestNames(it.key(), p.tableFeeds, 5))
            if (turkishNameKey(name) != turkishNameKey(feed))
                choice->addItem(QStringLiteral("= ") + name, name);
        choice->addItem(kForgetChoice, QString());
        choice->setCurrentIndex(forgotten ? choice->count() - 1 : 0);
        choice->setEnabled(p.source != nullptr);
        tree_->setItemWidget(item, 3, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, key](int) {
            const QString name = choice->currentData().toString();
            if (name.isEmpty()) {
                choices_.feedOf.remove(key);
                if (preview_.source && preview_.source->kept.contains(key))
                    choices_.forgotten.insert(key);
            } else {
                choices_.feedOf.insert(key, name);
                choices_.forgotten.remove(key);
            }
            QMetaObject::invokeMethod(this, [this] { remake(); }, Qt::QueuedConnection);
            pending_ = true;
        });
        mappingItems_ << item;
        mappingChoices_ << choice;
    }
}

void ImportPreviewDialog::treeItemChanged(QTreeWidgetItem* item)
{
    if (filling_)
        return;
    const int feed = feedItems_.indexOf(item);
    if (feed >= 0 && feed < preview_.newFeeds.size()) {
        ImportNewFeed& f = preview_.newFeeds[feed];
        f.take = item->checkState(0) == Qt::Checked && f.refusal.isEmpty();
        if (f.take)
            choices_.takenFeeds.insert(f.name);
        else
            choices_.takenFeeds.remove(f.name);
        preview_.choices.takenFeeds = choices_.takenFeeds;
        return;
    }
    const int column = columnItems_.indexOf(item);
    if (column >= 0 && column < preview_.newColumns.size()) {
        ImportNewColumn& n = preview_.newColumns[column];
        n.take = item->checkState(0) == Qt::Checked && n.refusal.isEmpty();
        const QString key = turkishNameKey(n.header);
        if (n.take)
            choices_.leftColumns.remove(key);
        else
            choices_.leftColumns.insert(key);
        if (preview_.source) {
            // Its values leave the list (or come back): made again once the
            // tick's signal is over.
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { if (pending_) remake(); }, Qt::QueuedConnection);
        }
    }
}

const ImportPreview& ImportPreviewDialog::preview()
{
    if (pending_)
        remake();
    return preview_;
}

void ImportPreviewDialog::takeChoices(ImportPreview& preview)
{
    if (pending_)
        remake();
    for (int i = 0; i < feedItems_.size() && i < preview_.newFeeds.size(); ++i)
        preview_.newFeeds[i].take = feedItems_.at(i)->checkState(0) == Qt::Checked;
    for (int i = 0; i < columnItems_.size() && i < preview_.newColumns.size(); ++i)
        preview_.newColumns[i].take = columnItems_.at(i)->checkState(0) == Qt::Checked;
    preview = preview_;
}

bool DialogImportPort::readProgress(qint64 done, qint64 total)
{
    if (!progress_)
        progress_ = std::make_unique<SheetReadProgress>(owner_, QString());
    return progress_->tell(done, total);
}

void DialogImportPort::readDone() { progress_.reset(); }

bool DialogImportPort::acceptImport(ImportPreview& preview)
{
    ImportPreviewDialog dialog(owner_, preview);
    if (runModal(dialog, runner_) != QDialog::Accepted)
        return false;
    dialog.takeChoices(preview);
    return true;
}

}  // namespace zeva
