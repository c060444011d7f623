#pragma once
// The plan window's carbon footprint part: the factors file ("Faktör
// Dosyası...": a list "yem maddesi;CO2e;LUC", a sheet, or a reference
// matrix's companion table <TABLE>_KARBON.DBF), the caps on the plan's total
// ("Plan CO2e en çok (kg)") and on each product's kg CO2e per tonne ("Ürün
// CO2e en çok (kg/ton)"), both empty: none, and "Ayak İzi Raporu", which makes
// the last solve's footprint report the current report (Rapor Editörü opens
// it). With a factors file chosen, Çöz solves the plan under the caps
// (planning/planfootprint.h) and writes the footprint report beside the plan
// report, "<PLAN>_AYAK_IZI.TXT".

#include "core/carbon.h"
#include "core/pricelist.h"
#include "planning/planfootprint.h"
#include "platform/outputguard.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zeva {

class UserPort;

namespace planning {

class PlanFootprintPart : public QWidget {
    Q_OBJECT
public:
    PlanFootprintPart(UserPort& port, QString dataFolder, QWidget* parent = nullptr);

    QLineEdit* factorsEdit() const { return factorsFile_; }
    QLineEdit* planCapEdit() const { return planCap_; }
    QLineEdit* productCapEdit() const { return productCap_; }
    QPushButton* reportButton() const { return report_; }
    // The footprint report the last solve wrote; empty: none.
    const QString& reportFile() const { return reportFile_; }

    // Before a solve: reads the factors file and the caps. FALSE with `error`
    // (in Turkish) when a cap is no number of 0 or more, a cap is given
    // without a factors file, or the file cannot be read; nothing changes.
    // No file and no cap: no factors, no caps. `known` knows the plan's
    // feeds (a list's header rule).
    bool settings(QList<CarbonFactor>* factors, PlanCaps* caps, QString* error, const KnownName& known = {}) const;

    // After a solve with `factors`: the footprint report written beside
    // `planReport` (the plan report the solve wrote) when the plan was
    // solved, and the summary's lines (the plan's footprint, each cap with
    // its shadow price); none without factors. A report that cannot be
    // written is told in `error`.
    // `inputs`: the files the plan reads (planInputs), which the report is
    // never written over.
    QStringList afterSolve(const PlanSolution& s, const QList<CarbonFactor>& factors, const PlanCaps& caps,
                           const QString& planReport, const QString& planShown, const QList<RunFile>& inputs,
                           QString* error);
    QStringList afterSolve(const PeriodPlanSolution& s, const QList<CarbonFactor>& factors, const PlanCaps& caps,
                           const QString& planReport, const QString& planShown, const QList<RunFile>& inputs,
                           QString* error);

public slots:
    void CHOOSEFACTORS();   // "Faktör &Dosyası..."
    void FOOTPRINTREPORT(); // "Ayak İ&zi Raporu"

private:
    QStringList finish(const PlanFootprint& f, const std::vector<PlanCapState>& caps, const QString& currency,
                       const QString& planReport, const QString& planShown, const QList<RunFile>& inputs,
                       QString* error);

    UserPort& port_;
    QString dataFolder_;
    QLineEdit* factorsFile_ = nullptr;
    QLineEdit* planCap_ = nullptr;
    QLineEdit* productCap_ = nullptr;
    QPushButton* report_ = nullptr;
    QString reportFile_;
};

}  // namespace planning
}  // namespace zeva
