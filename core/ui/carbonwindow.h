#pragma once
// The window "Karbon Ayak İzi Faktörleri": the carbon factors of the feeds of
// the open problem (its "<NAME>_KARBON.DBF", core/carbonfile.h) or of a
// reference matrix (its companion table, core/carbon.h). One row per feed:
// its name, kg CO2e per kg as fed without land-use change, the land-use
// change share (LUC) and the source of the values. A value is checked as it
// is typed (a number of 0 or more that the table's field holds, a decimal
// comma or a point); a refused one is told in a box and the cell keeps what
// it had. An empty CO2e cell: the feed has no factor; an empty LUC cell: its
// land-use change share is not known (never 0). "Listeden Al..." takes
// the factors of a list or a sheet ("yem maddesi;CO2e;LUC;kaynak"): a line
// that cannot be read refuses the whole list with its line and changes
// nothing; names that reach no feed of the window are told. "Kaydet" writes
// the file (asking first when another program changed it since it was
// read); factors of feeds the window does not show are kept in the file.
// "Kapat" asks before unsaved edits are left.

#include "core/carbon.h"
#include "core/pricelist.h"
#include "platform/filefingerprint.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace zeva {

class UserPort;

// Where "Listeden Al..." reads a list: the program's one reader of lists and
// sheets (a FALSE with the reason when the file cannot be read), the file
// dialog's filters and its folder.
struct CarbonListSource {
    std::function<bool(const QString& path, ListFile* rows, QString* error)> read;
    QStringList filters;
    QString folder;
};

class CarbonFactorWindow : public QWidget {
    Q_OBJECT
public:
    // Reads `path` (a missing file: no factors); when it cannot be read a
    // box says why and `loaded()` answers FALSE (the window is then not
    // shown). `feeds`: the rows, in order.
    CarbonFactorWindow(UserPort& port, const QString& path, const QStringList& feeds, const QString& caption,
                       const QString& note, CarbonListSource source, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    bool modified() const { return modified_; }
    QString path() const { return path_; }
    QTableWidget* table() const { return table_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* listButton() const { return list_; }
    // What "Kaydet" writes: the rows' factors, then the others of the file.
    QList<CarbonFactor> factors() const;

    // "Kaydet": TRUE when written.
    bool saveFile();
    // "Listeden Al...": TRUE when a list was taken.
    bool takeList();
    // Reads the file afresh with `feeds` as the rows (after feeds were taken
    // into the problem); FALSE, the window as it was, when it cannot be read.
    bool reload(const QStringList& feeds);

    static constexpr int kNameColumn = 0;
    static constexpr int kCo2eColumn = 1;
    static constexpr int kLucColumn = 2;
    static constexpr int kSourceColumn = 3;

private:
    void place(const QList<CarbonFactor>& read);
    void fill();
    void cellEdited(QTableWidgetItem* item);
    void showRow(int row);

    UserPort& port_;
    QString path_;
    QStringList feeds_;
    CarbonListSource source_;
    std::vector<std::optional<CarbonFactor>> rows_;  // per feed of feeds_
    QList<CarbonFactor> others_;                     // of the file, reaching no row
    FileFingerprint fingerprint_;
    QTableWidget* table_ = nullptr;
    QPushButton* list_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    bool loaded_ = false;
    bool modified_ = false;
    bool filling_ = false;
};

// The dialog "Karbon Ayak İzi Raporu": the cap on the footprint, one field
// "CO2e üst sınırı (kg CO2e/ton)" (a daily ration: ".../hayvan/gün"); blank
// is no cap. "Tamam" refuses what is no number of 0 or more with a box
// (`warn`) and the dialog stays open; "İptal" leaves it.
class CarbonCapDialog : public QDialog {
    Q_OBJECT
public:
    CarbonCapDialog(QWidget* owner, bool dailyRation, std::function<void(const QString&)> warn);

    QLineEdit* capEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // After "Tamam": the cap, none for a blank field.
    std::optional<double> cap() const { return cap_; }

public slots:
    void PBTAMAM();

private:
    std::function<void(const QString&)> warn_;
    std::optional<double> cap_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

namespace carbonwindow_text {
extern const QString kBadNumber;
extern const QString kNoCo2eYet;
extern const QString kBadSource;
extern const QString kBadCap;
}  // namespace carbonwindow_text

}  // namespace zeva
