#include "exchange/ui/importpreviewdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

QString kindCaption(ImportKind k)
{
    return k == ImportKind::Prices ? QStringLiteral("Fiyat Listesi Al - Önizleme")
                                   : QStringLiteral("Analiz Sonuçlarını Al - Önizleme");
}

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget* parent, const ImportPreview& preview) : QDialog(parent)
{
    setWindowTitle(kindCaption(preview.kind));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(preview.fileName + QStringLiteral(" -> ") + preview.tableName
                                     + QStringLiteral("\nUygula'ya basılana kadar tabloda hiçbir şey değişmez."),
                                 this));
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({QStringLiteral("Yem maddesi / besin maddesi"), QStringLiteral("Alan"),
                            QStringLiteral("Eski"), QStringLiteral("Yeni")});
    layout->addWidget(tree_);

    auto* changes = new QTreeWidgetItem(tree_, {QStringLiteral("Değişecek değerler (eski -> yeni): %1")
                                                    .arg(preview.changes.size())});
    for (const ImportChange& c : preview.changes)
        new QTreeWidgetItem(changes, {c.feed, c.field, c.oldText.isEmpty() ? QStringLiteral("(boş)") : c.oldText,
                                      c.newText});
    new QTreeWidgetItem(tree_, {QStringLiteral("Aynı kalan değerler: %1").arg(preview.unchanged)});

    auto* feeds = new QTreeWidgetItem(
        tree_, {QStringLiteral("Tabloda olmayan yem maddeleri (işaretliler eklenir): %1").arg(preview.newFeeds.size())});
    for (const ImportNewFeed& f : preview.newFeeds) {
        auto* item = new QTreeWidgetItem(feeds, {f.name, QStringLiteral("%1. satır").arg(f.line),
                                                 QString(), f.refusal.isEmpty() ? QString()
                                                                                : QStringLiteral("Eklenemez: ") + f.refusal});
        item->setCheckState(0, f.take && f.refusal.isEmpty() ? Qt::Checked : Qt::Unchecked);
        if (!f.refusal.isEmpty())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        feedItems_ << item;
    }
    auto* columns = new QTreeWidgetItem(
        tree_,
        {QStringLiteral("Tabloda olmayan besin maddeleri (işaretliler yeni kolon olur): %1").arg(preview.newColumns.size())});
    for (const ImportNewColumn& n : preview.newColumns) {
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

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Uygula"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 480);
}

void ImportPreviewDialog::takeChoices(ImportPreview& preview) const
{
    for (int i = 0; i < feedItems_.size() && i < preview.newFeeds.size(); ++i)
        preview.newFeeds[i].take = feedItems_.at(i)->checkState(0) == Qt::Checked;
    for (int i = 0; i < columnItems_.size() && i < preview.newColumns.size(); ++i)
        preview.newColumns[i].take = columnItems_.at(i)->checkState(0) == Qt::Checked;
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
