#pragma once
// "Tedarikçi Eşleştirmeleri...": the kept name mappings (a supplier list's
// name -> the table's feed, exchange/suppliermap.h) listed with the supplier
// each is kept for ("(tüm tedarikçiler)" for those kept for every supplier)
// to change or delete, and the layouts kept for suppliers
// (exchange/supplierlayout.h) to delete. "Tedarikçi:" shows one supplier's
// (or "(tümü)"). Kaydet writes what was changed through the stores' own
// writers, each file read again just before it is written, so that what
// another session kept meanwhile stays; Vazgeç changes nothing.

#include "core/userport.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_RM_ESLESTIRME = 3653;

class SupplierMapWindow : public QDialog {
    Q_OBJECT
public:
    // `layoutPath` empty: no layout is listed or deleted.
    SupplierMapWindow(QWidget* parent, UserPort& port, const QString& mappingPath,
                      const QList<SupplierMappingEntry>& entries, const QString& layoutPath = QString(),
                      const QList<KeptLayout>& layouts = {});

    // Rows: the list's name, the feed (editable), the supplier.
    QTableWidget* table() const { return table_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }
    // "Tedarikçi:": "(tümü)", "(tüm tedarikçiler)", then each supplier.
    QComboBox* supplierFilter() const { return filter_; }
    // Rows: the supplier, the sheet, the header row, the name and the price
    // column (the header's text, else the letter).
    QTableWidget* layouts() const { return layouts_; }
    QPushButton* deleteLayoutButton() const { return deleteLayout_; }

    enum Column { ColListName = 0, ColFeed, ColSupplier };

private:
    void deleteSelected();
    void deleteSelectedLayouts();
    void filter();
    void save();

    UserPort& port_;
    QString path_;
    QString layoutPath_;
    QList<SupplierMappingEntry> entries_;
    QComboBox* filter_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTableWidget* layouts_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* deleteLayout_ = nullptr;
    QPushButton* save_ = nullptr;
    QSet<QString> deleted_;         // keys of the choices (supplierMappingKey)
    QSet<QString> deletedLayouts_;  // supplier keys
};

// The command: the mappings kept beside the reference tables.
void RM_ESLESTIRME(STANDARDSHELLWINDOW& w);

void installSupplierMapCommands(STANDARDSHELLWINDOW& w);

}  // namespace zeva
