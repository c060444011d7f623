#pragma once
// "Toplu Fiyat Güncelleme": the re-pricing worklist (exchange/reprice.h) in
// one dialog. Above, the problem files of the data folder (all ticked) and
// the price source: the as-fed reference table or a price list file. "Çöz"
// solves every ticked file at its own and at the new prices and fills the
// table below: per problem its old and new cost side by side, the changed
// prices, the feeds whose share changed and the problems without an
// optimum; a problem is ticked for saving when a price changes. A price
// list's layout that the user has not chosen (the guess) is shown first
// ("Fiyat Listesinin Düzeni"): Çöz solves only once it is taken; a list
// whose supplier (the one last used for a file of its name key) has a kept
// layout that fits it is read by that layout without asking (one that does
// not fit is shown guessed, and the dialog says so). The layout taken in the
// dialog is kept for the supplier it names. "Seçilenleri
// Kaydet" saves the ticked ones. The report of the run goes to the data
// folder (FIYATGUNCEL.TXT) after every solve and save, and becomes the
// current report.

#include "exchange/reprice.h"
#include "shell/ui/dialogsupport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zeva {

class UserPort;

class RepriceDialog : public QDialog {
    Q_OBJECT
public:
    // `files`: the problem files offered; `tablePath`: the as-fed table.
    RepriceDialog(QWidget* parent, UserPort& port, const QStringList& files, const QString& tablePath,
                  const QString& folder);

    QListWidget* fileList() const { return files_; }
    QRadioButton* tableSource() const { return fromTable_; }
    QRadioButton* listSource() const { return fromList_; }
    QLineEdit* listPath() const { return listPath_; }
    // Opens the price list's layout ("Düzen..."): its rows, and the header
    // row and the columns it is read by.
    QPushButton* layoutButton() const { return layout_; }
    QPushButton* solveButton() const { return solve_; }
    QPushButton* saveButton() const { return save_; }
    QTableWidget* results() const { return results_; }
    const RepriceRun& run() const { return run_; }
    // The report written last; empty when none.
    const QString& reportFile() const { return reportFile_; }
    // The supplier of the list chosen (its kept name choices apply).
    const QString& supplier() const { return supplier_; }

    void solve();
    void saveTicked();
    // How the dialogs this one opens are run (the sheet choice of a price
    // list workbook); empty: their own modal loop.
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

    // Columns of the results table.
    enum Column { ColProblem = 0, ColOldCost, ColNewCost, ColUnit, ColState, ColPrices, ColShares, ColCount };

private:
    void chooseList();
    void chooseLayout();
    // The list file typed or chosen, its sheet asked when it is new; empty
    // (told) when there is none or the sheet's choice was cancelled.
    QString typedList();
    SupplierMapping mapping() const;
    // A new list file: its supplier, and no layout yet.
    void listChosen(const QString& file, const QString& sheet);
    // The supplier's kept layout taken when it fits the list.
    void takeKeptLayout(const QString& list);
    void fillResults();
    void writeReport();

    UserPort& port_;
    QString tablePath_;
    QString folder_;
    QListWidget* files_ = nullptr;
    QRadioButton* fromTable_ = nullptr;
    QRadioButton* fromList_ = nullptr;
    QLineEdit* listPath_ = nullptr;
    QPushButton* solve_ = nullptr;
    QPushButton* save_ = nullptr;
    QTableWidget* results_ = nullptr;
    RepriceSource source_;
    DialogRunner runner_;
    QString sheetFile_;   // the list file whose sheet was chosen ...
    QString sheet_;       // ... and that sheet (empty: the first)
    QPushButton* layout_ = nullptr;
    std::optional<ImportLayout> listLayout_;  // the layout chosen for sheetFile_; none: the guess
    QString supplier_;      // the supplier of sheetFile_
    QString layoutNote_;    // what became of its kept layout
    bool keptTried_ = false;
    RepriceRun run_;
    QString reportFile_;
};

}  // namespace zeva
