#pragma once
// The preview of an import into a reference table. At the top the file's own
// rows as they stand (the header row, the title, units, empty and footnote
// rows left out greyed, with why), and the layout they are read by: the header
// row, the name column and the price column (or the nutrient columns), the
// guess chosen at first; every change of them makes the preview again. Below,
// every value that changes (old -> new), what was left out (total rows, and
// the rows the user leaves out with "Satırı dışarıda bırak"), the feeds of the
// file the table lacks (unticked: ticked ones are added; each offers the
// table's nearest names, and one chosen takes the file's values for that
// feed) and the nutrients it lacks (ticked to be added; an unticked one's
// values leave the list). A name the table's rules refuse is shown unticked
// and greyed with the reason. Every kept name mapping (the supplier mapping)
// the preview applies is listed with a choice of another feed or to forget
// it. What is listed is what "Uygula" writes; "Vazgeç" changes nothing.

#include "exchange/refimport.h"
#include "exchange/ui/sheetlayoutpanel.h"
#include "exchange/ui/sheetprogress.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeva {

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ImportPreviewDialog(QWidget* parent, const ImportPreview& preview);

    // Writes the preview shown, with its ticks, into `preview`.
    void takeChoices(ImportPreview& preview);

    QTreeWidget* tree() const { return tree_; }
    // The items of the new feeds and the new columns, in preview order.
    const QList<QTreeWidgetItem*>& feedItems() const { return feedItems_; }
    const QList<QTreeWidgetItem*>& columnItems() const { return columnItems_; }
    // The name chosen for each new feed: "Yeni yem maddesi" first, then the
    // table's nearest names.
    const QList<QComboBox*>& feedChoices() const { return feedChoices_; }
    // The kept name mappings the preview applies (and those chosen to be
    // forgotten), one item each under "Uygulanan ad eşleştirmeleri", sorted
    // by the list's name; each choice offers the feed it reaches, the
    // table's nearest names and "(eşleştirmeyi unut)".
    const QList<QTreeWidgetItem*>& mappingItems() const { return mappingItems_; }
    const QList<QComboBox*>& mappingChoices() const { return mappingChoices_; }

    // The file's rows and the layout (null for a preview made without a sheet).
    SheetLayoutPanel* layoutPanel() const { return panel_; }
    QTableWidget* rows() const;
    QSpinBox* headerRow() const;
    QComboBox* nameColumn() const;
    QListWidget* valueColumns() const;
    QLabel* errorLabel() const { return error_; }
    QPushButton* applyButton() const { return apply_; }
    // "Tedarikçi:": the supplier the sheet comes from (editable, the known
    // ones offered); a name given (Enter, or leaving the field) makes the
    // preview again with that supplier's kept choices and layout. And what
    // became of the supplier's kept layout.
    QComboBox* supplier() const { return supplier_; }
    QLabel* layoutNote() const { return layoutNote_; }
    // The preview as it stands now.
    const ImportPreview& preview();

private:
    void fillTree();
    void layoutChanged();
    void remake();
    void treeItemChanged(QTreeWidgetItem* item);
    void supplierChanged();

    ImportPreview preview_;
    ImportChoices choices_;
    bool pending_ = false;
    bool filling_ = false;
    SheetLayoutPanel* panel_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* apply_ = nullptr;
    QComboBox* supplier_ = nullptr;
    QLabel* layoutNote_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QList<QTreeWidgetItem*> feedItems_;
    QList<QTreeWidgetItem*> columnItems_;
    QList<QComboBox*> feedChoices_;
    QList<QTreeWidgetItem*> mappingItems_;
    QList<QComboBox*> mappingChoices_;
    QHash<QString, QString> mappedNameOf_;  // name key -> the file's name as written, as seen applied
    void fillMappings();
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
