#pragma once
// The preview of an import into a reference table: every value that changes
// (old -> new), the feeds of the file the table lacks and the nutrients it
// lacks, each of those two ticked to be added (a name the table's rules
// refuse is shown unticked and greyed with the reason). "Uygula" accepts
// what is ticked; "Vazgeç" changes nothing.

#include "exchange/refimport.h"
#include "exchange/ui/sheetprogress.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace zeva {

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ImportPreviewDialog(QWidget* parent, const ImportPreview& preview);

    // Writes the ticks into `preview` (the one shown).
    void takeChoices(ImportPreview& preview) const;

    QTreeWidget* tree() const { return tree_; }
    // The items of the new feeds and the new columns, in preview order.
    const QList<QTreeWidgetItem*>& feedItems() const { return feedItems_; }
    const QList<QTreeWidgetItem*>& columnItems() const { return columnItems_; }

private:
    QTreeWidget* tree_ = nullptr;
    QList<QTreeWidgetItem*> feedItems_;
    QList<QTreeWidgetItem*> columnItems_;
};

// The ImportPort of the program: the dialog above, run through `runner`.
class DialogImportPort : public ImportPort {
public:
    DialogImportPort(QWidget* owner, DialogRunner runner) : owner_(owner), runner_(std::move(runner)) {}
    bool acceptImport(ImportPreview& preview) override;
    // The source's read in a box with İptal, once it takes over a second.
    bool readProgress(qint64 done, qint64 total) override;
    void readDone() override;

private:
    QWidget* owner_;
    DialogRunner runner_;
    std::unique_ptr<SheetReadProgress> progress_;
};

}  // namespace zeva
