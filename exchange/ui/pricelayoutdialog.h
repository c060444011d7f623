#pragma once
// "Fiyat Listesinin Düzeni": the rows of a price list file as they stand and
// the layout the re-pricing reads it by (the guess at first; see
// exchange/importlayout.h), with the prices that layout gives (name ->
// price, a name reached through the supplier mapping shown with the file's
// own), what it leaves out, or why it cannot be read. "Tamam" takes the
// layout (refused while the list cannot be read); "Vazgeç" keeps the one
// before.

#include "exchange/importsource.h"
#include "exchange/ui/sheetlayoutpanel.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>

#include <optional>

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

private:
    void apply(const ImportLayout& layout);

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

// Reads the list at `path` (of a workbook, `sheet`; a long read shows its
// progress with İptal) and asks its layout through the dialog above, run by
// `runner`. Nothing when the user gave none or stopped the read, or when the
// file cannot be read (said through `port`).
std::optional<ImportLayout> askPriceListLayout(QWidget* parent, const DialogRunner& runner, UserPort& port,
                                               const QString& path, const QString& sheet,
                                               const SupplierMapping& mapping,
                                               const std::optional<ImportLayout>& layout,
                                               const KnownName& known = {});

}  // namespace zeva
