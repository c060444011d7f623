#pragma once
// "Fiyat Listesinin Düzeni": the rows of a price list file as they stand and
// the layout the re-pricing reads it by (the guess at first; see
// exchange/importlayout.h), with the prices that layout gives (name ->
// price, a name reached through the supplier mapping shown with the file's
// own), what it leaves out, or why it cannot be read. "Tamam" takes the
// layout (refused while the list cannot be read); "Vazgeç" keeps the one
// before. Offered a supplier (offerSupplier), it shows "Tedarikçi:" (the
// supplier the sheet comes from, editable, the known ones offered: a name
// given reads the prices with that supplier's kept choices) and what became
// of the supplier's kept layout; Tamam keeps the layout for the supplier
// named.

#include "core/userport.h"
#include "exchange/importsource.h"
#include "exchange/supplierlayout.h"
#include "exchange/ui/sheetlayoutpanel.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zeva {

class PriceLayoutDialog : public QDialog {
    Q_OBJECT
public:
    // `known`: the feeds the run knows, as the run reads the list with them.
    PriceLayoutDialog(QWidget* parent, const ListFile& rows, const QString& fileName, const SupplierMapping& mapping,
                      const std::optional<ImportLayout>& layout, const KnownName& known = {});

    SheetLayoutPanel* layoutPanel() const { return panel_; }
    // The prices the layout gives, "NAME: price" in list order.
    QListWidget* prices() const { return prices_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* okButton() const { return ok_; }
    ImportLayout layout() const { return layout_; }

    // Shows "Tedarikçi:" with `supplier` (the known `suppliers` offered),
    // the note on its kept layout, and reads the names through the choices
    // kept for the supplier named (of `entries`).
    void offerSupplier(const QString& supplier, const QStringList& suppliers,
                       const QList<SupplierMappingEntry>& entries, const QString& note);
    QComboBox* supplier() const { return supplier_; }
    QLabel* layoutNote() const { return note_; }

private:
    void apply(const ImportLayout& layout);
    void supplierChanged();
    void done(int result) override;

    QComboBox* supplier_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* guessed_ = nullptr;
    QList<SupplierMappingEntry> entries_;

    ListFile rows_;
    QString fileName_;
    SupplierMapping mapping_;
    KnownName known_;
    ImportLayout layout_;
    SheetLayoutPanel* panel_ = nullptr;
    QListWidget* prices_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The supplier a layout is asked for, and where its layout is kept.
struct PriceLayoutSupplier {
    QString layoutPath;  // YMDUZEN.DBF; empty: nothing is kept
    QString supplier;    // in: offered; out: the one the user named
    QStringList suppliers;
    QList<SupplierMappingEntry> entries;
    QString note;        // what became of the kept layout
};

// Reads the list at `path` (of a workbook, `sheet`; a long read shows its
// progress with İptal) and asks its layout through the dialog above, run by
// `runner`. Nothing when the user gave none or stopped the read, or when the
// file cannot be read (said through `port`). With `supplier`, the dialog
// offers it, and the layout taken is kept for the supplier named (a failed
// write told through `port`).
std::optional<ImportLayout> askPriceListLayout(QWidget* parent, const DialogRunner& runner, UserPort& port,
                                               const QString& path, const QString& sheet,
                                               const SupplierMapping& mapping,
                                               const std::optional<ImportLayout>& layout,
                                               const KnownName& known = {}, PriceLayoutSupplier* supplier = nullptr);

}  // namespace zeva
