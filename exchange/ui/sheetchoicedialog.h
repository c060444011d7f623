#pragma once
// "Sayfa Seç": the sheet of a workbook of several sheets that an import reads
// (the price list and analysis imports, the worklist's price list). The
// sheets are listed by name in the file's order, the first one chosen;
// "Tamam" takes the chosen one, "İptal" stops the import. A .csv or a
// workbook of one sheet is read without asking.

#include "shell/ui/dialogsupport.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

namespace zeva {

class SheetChoiceDialog : public QDialog {
    Q_OBJECT
public:
    SheetChoiceDialog(QWidget* parent, const QString& fileName, const QStringList& sheets);

    QListWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The sheet chosen; empty when none is.
    QString chosen() const;

private:
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The sheet of the file at `path` to read: empty (the first) for a .csv, a
// workbook of one sheet or a file that cannot be read (the import then says
// why); the name chosen in the dialog, run through `runner`, for a workbook
// of several. Nothing when the dialog was cancelled, or the look at the
// file's sheets (in a progress box once it takes over a second) was.
std::optional<QString> chooseImportSheet(QWidget* owner, const DialogRunner& runner, const QString& path);

}  // namespace zeva
