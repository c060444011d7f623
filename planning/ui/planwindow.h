#pragma once
// The plan window ("Çoklu Karışım"): the plan's grid (problem file, amount,
// mixer capacity), the stock grid (raw material, available, least, weighing
// step), their files, Çöz, and the chart of each raw material's use against
// its stock. Çöz writes the plan report (with the purchase list), each
// product's formula and the batch sheets into the plan's folder beside the
// plan file ("<PLAN> çıktıları"; an unsaved plan's in the data folder, named
// "(kaydedilmemiş plan)" in them) and makes the
// plan report the current report, which "Rapor &Editörü" opens. "Tabloları
// Kaydet..." saves the solved plan's tables as a workbook.
//
// A changed plan or stock is not left unasked ("Değişiklikler kaydedilsin
// mi?", Evet saves, İptal stays): the close box, Hepsini Kapat, the program's
// end and opening another plan all ask. The save writes the plan's own
// extension (.ZPL, the stock .ZST beside it), never over a file of another
// kind, asks before writing over a plan or stock another program changed
// since it was read or saved here, and refuses a value the files' fields
// cannot hold before anything is written.
//
// "Tam harmanlar" makes the batch sheets exact (planning/exactbatch.h), per
// period in a plan over periods; with it the micro scale's step ("Mikro
// terazi adımı", empty: none), the bins ("Bölme sayısı", empty: no limit),
// the hand step ("Elle tartım adımı") and the scale divisions ("Terazi
// bölmesi") are typed, a decimal comma or point. The tick and the four are
// kept with the plan (planning/plan.h).

#include "core/ui/chartfile.h"
#include "planning/jointsolve.h"
#include "planning/planreport.h"
#include "planning/periodplan.h"
#include "planning/planfootprint.h"

#include <QTabWidget>
#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zeva {

class UserPort;

namespace planning {

class PlanFootprintPart;

// The part of the window for a plan over periods: the tabs of the store and
// the period prices. F2 in it opens the manual's part on the plans over
// periods.
class PlanPeriodsPart : public QWidget {
    Q_OBJECT
public:
    explicit PlanPeriodsPart(QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
};

class PlanWindow : public QWidget {
    Q_OBJECT
public:
    // `dataFolder`: where the file dialogs start and an unsaved plan's
    // reports go.
    PlanWindow(UserPort& port, QString dataFolder, QWidget* parent = nullptr);

    QTableWidget* planGrid() const { return planGrid_; }
    QTableWidget* stockGrid() const { return stockGrid_; }
    // A plan over periods: the plan grid's fourth column is the period; the
    // store (raw material, opening stock, capacity, holding cost) and the
    // period prices (raw material, period, price).
    QTableWidget* storeGrid() const { return storeGrid_; }
    QTableWidget* periodPriceGrid() const { return priceGrid_; }
    // The store and the period prices, a tab each ("Depo", "Dönem Fiyatları").
    QTabWidget* periodTabs() const { return periodTabs_; }
    // The window turned to its periods, as "Haftalık Satın Alma &Planı..."
    // opens it: the store's tab in front, the focus in the store's grid.
    void showPeriods();
    // The last solve of a plan over periods (Refused when the last solve was
    // of one period).
    const PeriodPlanSolution& periodSolution() const { return periodSolution_; }
    QPushButton* solveButton() const { return solve_; }
    // Exact batch sheets (planning/exactbatch.h) instead of rounded ones.
    QCheckBox* exactBatchesBox() const { return exactBatches_; }
    QLineEdit* microStepEdit() const { return microStep_; }
    QLineEdit* binsEdit() const { return bins_; }
    QLineEdit* handStepEdit() const { return handStep_; }
    QLineEdit* scaleDivisionsEdit() const { return scaleDivisions_; }
    // The tick and the four fields as the plan keeps them; FALSE with
    // `error` (in Turkish, naming the field) when a field does not read or
    // holds a value the exact batches cannot take.
    bool batchSettings(PlanBatchSettings* out, QString* error) const;
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return view_; }
    QLabel* summary() const { return summary_; }
    // The carbon footprint's factors file, caps and report
    // (planning/ui/planfootprintpart.h).
    PlanFootprintPart* footprintPart() const { return footprint_; }
    const PlanSolution& solution() const { return solution_; }
    const QString& planFile() const { return planFile_; }
    const QString& stockFile() const { return stockFile_; }

    // The grids as a plan; FALSE with the fault shown when a cell does not
    // read (nothing is taken then).
    bool readGrids(Plan* plan);
    void setPlan(const Plan& plan);

    // "Blok Yapıştır" (Ctrl+Shift+V) on the plan, store and period-price
    // grids: a tab-separated block (a spreadsheet's copy) from the current
    // cell, rows added as it needs. Checked whole first: a block wider than
    // the grid, or with a cell that does not read as a number where one
    // belongs, is refused with its row and column and nothing changes. An
    // empty cell of the block leaves its grid cell as it is.
    bool pasteBlock(QTableWidget* grid, const QString& text, QString* error);

    // The grids differ from the plan and stock last opened or saved; a cell
    // still being edited is committed first.
    bool changed();
    // Asks whether to save a changed plan before it is left: TRUE when it
    // may be left (nothing changed, saved, or Hayır).
    bool mayLeave();

    // Writes the chart to `file` (through a temporary file): SVG for a name
    // ending .svg, PDF for .pdf, else PNG; FALSE when it cannot be written.
    // A file the plan reads (links followed) is refused, `refusal` naming
    // both files.
    bool saveChart(const QString& file, QString* refusal = nullptr);

    // How "Grafiği Yazdı&r..." prints the chart (the program's printing
    // layer; without it the button does nothing).
    void setChartPrinting(ChartPrinting printing) { printing_ = std::move(printing); }

    // Writes the solved plan to `file` as a workbook (named .xlsx or .ods)
    // of four sheets: "Plan" (each product's amounts), "Stok" (the stock
    // rows with their shadow prices), "Satın Alma" (the purchase list) and
    // "Harman Föyleri" (each batch sheet's weighings), numbers as numbers;
    // a plan over periods as planning/periodreport.h's periodPlanTables says
    // (the amounts, purchases and stock, each product's and each period's
    // cost and the binding lines per period, the batch sheets).
    // FALSE with `error` when there is no solved plan, the name is no
    // workbook's, it is a file the plan reads or writes, or the write fails.
    bool saveTables(const QString& file, QString* error);
    // Why the tables may not go to `file` (no solution, not a workbook's
    // name, a file the plan reads or writes); empty: they may.
    QString tablesRefusal(const QString& file) const;
    // What a workbook of the solved plan must never be written over: the plan's
    // inputs, and its reports.
    void tablesRunFiles(QList<RunFile>* inputs, QList<RunFile>* outputs) const;

public slots:
    void ADDPROBLEM();     // "Problem Ekle...": a problem file through the file dialog
    void REMOVEPROBLEM();  // "Problem Çıkar"
    void ADDSTOCK();       // "Stok Satırı Ekle"
    void REMOVESTOCK();    // "Stok Satırı Sil"
    void ADDSTORE();       // "Depo Satırı Ekle"
    void REMOVESTORE();    // "Depo Satırı Sil"
    void ADDPRICE();       // "Fiyat Satırı Ekle"
    void REMOVEPRICE();    // "Fiyat Satırı Sil"
    // "Tedarikçi Listesinden Al...": a supplier's price sheet as the prices
    // of the period asked, read as the price lists' import reads it.
    void IMPORTPRICESHEET();
    void OPENPLAN();       // "Planı Aç..." (the stock file of the same name comes with it)
    void SAVEPLAN();       // "Planı Kaydet..." (the stock file beside it)
    bool savePlan();       // the same; TRUE when the plan was written
    void SOLVE();          // "Çöz"
    void SAVECHART();      // "Grafiği Kaydet..."
    void PRINTCHART();     // "Grafiği Yazdır...": the chart across a landscape page
    void SAVETABLES();     // "&Tabloları Kaydet...": the solved plan as a workbook (.xlsx or .ods)

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildChart();
    // The chart of a plan over periods: each raw material's purchases and its
    // stock at each period's end.
    void buildPeriodChart();
    void solvePeriods(const Plan& plan, const QString& planFile, const BatchOptions& batchOptions,
                      const QList<CarbonFactor>& factors, const PlanCaps& caps);
    void setBatchSettings(const PlanBatchSettings& batch);
    // readGrids, with the grid row of every plan and stock line.
    bool readGridRows(Plan* plan, QList<int>* planRows, QList<int>* stockRows);
    QStringList gridTexts() const;
    void markSaved();
    // Commits a cell still being edited in any of the grids.
    void commitEdits();

    // A price row's source (its Kaynak cell): a file's name, or empty
    // (typed); not to be typed over.
    void setPriceSource(int row, const QString& source);
    bool fillingPrices_ = false;  // the price grid filled by the program, not typed

    UserPort& port_;
    QString dataFolder_;
    QString planFile_;
    QString stockFile_;
    QTableWidget* planGrid_ = nullptr;
    QTableWidget* stockGrid_ = nullptr;
    QTableWidget* storeGrid_ = nullptr;
    QTableWidget* priceGrid_ = nullptr;
    QTabWidget* periodTabs_ = nullptr;
    PeriodPlanSolution periodSolution_;
    ChartPrinting printing_;
    QPushButton* solve_ = nullptr;
    QCheckBox* exactBatches_ = nullptr;
    QLineEdit* microStep_ = nullptr;
    QLineEdit* bins_ = nullptr;
    QLineEdit* handStep_ = nullptr;
    QLineEdit* scaleDivisions_ = nullptr;
    QLabel* summary_ = nullptr;
    PlanFootprintPart* footprint_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    PlanSolution solution_;
    QStringList savedTexts_;           // the grids as last opened or saved
    FileFingerprint planPrint_;        // the plan, stock, store and period prices files
    FileFingerprint stockPrint_;       // as read or written here
    FileFingerprint storePrint_;
    FileFingerprint pricePrint_;
    bool leaving_ = false;             // the close was agreed: no second question
    // Records of the opened files that their headers do not count (lost at a
    // save): said at the opening, asked before a save.
    QStringList uncountedOnOpen_;
    Plan solvedPlan_;  // the plan of solution_ (its batch sheets)
    std::vector<BatchSheet> batchSheets_;  // of solution_, as written
    QString solvedPlanFile_;
};

}  // namespace planning
}  // namespace zeva
