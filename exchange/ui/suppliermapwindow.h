#pragma once
// "Tedarikçi Eşleştirmeleri...": the kept name mappings (a supplier list's
// name -> the table's feed, exchange/suppliermap.h) listed to change or
// delete. Kaydet writes what was changed through the mapping's own store,
// read again just before it is written, so that what another session kept
// meanwhile stays; Vazgeç changes nothing.

#include "core/userport.h"
#include "exchange/suppliermap.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>
#include <QSet>

class QPushButton;
class QTableWidget;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_RM_ESLESTIRME = 3653;

class SupplierMapWindow : public QDialog {
    Q_OBJECT
public:
    SupplierMapWindow(QWidget* parent, UserPort& port, const QString& mappingPath,
                      const QList<SupplierMappingEntry>& entries);

    // Rows: the list's name, the feed (editable).
    QTableWidget* table() const { return table_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }

private:
    void deleteSelected();
    void save();

    UserPort& port_;
    QString path_;
    QList<SupplierMappingEntry> entries_;
    QTableWidget* table_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* save_ = nullptr;
    QSet<QString> deleted_;  // name keys
};

// The command: the mappings kept beside the reference tables.
void RM_ESLESTIRME(STANDARDSHELLWINDOW& w);

void installSupplierMapCommands(STANDARDSHELLWINDOW& w);

}  // namespace zeva
