#pragma once
// What a plan over periods gives the mill: the plan report (per period each
// product's cost, the purchases, the stock at each end, what each binding
// capacity and stock line is worth and over which range; the week-by-week
// cost and the saving on it; the purchase list week by week), each product's
// formula in its period and the batch sheets per period, in the files of a
// one-period plan (planning/planreport.h): <PLAN>_PLAN.TXT,
// <PLAN>_<PRODUCT>_<PERIOD>.TXT, <PLAN>_HARMAN.TXT. And the purchases table
// for scripts.

#include "core/csvfile.h"
#include "core/reporttext.h"
#include "planning/periodplan.h"
#include "planning/planreport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <vector>

namespace zeva::planning {

// "fark D CUR, %P": the saving of the joint plan on the week-by-week cost;
// empty without one.
QString periodSavingText(const PeriodPlanSolution& s);

// The products of period `t` as a one-period plan's solution (their feeds at
// that period's prices), for the formulas and batch sheets; `index` gets each
// one's place in `s.products`.
PlanSolution periodView(const PeriodPlanSolution& s, int t, std::vector<int>* index = nullptr);

// `planName`: as planReport (planning/planreport.h).
report::ReportText periodPlanReport(const PeriodPlanSolution& s, const QDateTime& now, const QString& planFile,
                                    const QString& planName = {});

// The purchases table (core/csvfile, numbers unrounded): one line per raw
// material and period: Ham Madde, Dönem, Alınan, Kullanılan, Dönem Sonu Stok,
// Fiyat, Kapasite Gölge Fiyatı (empty when the capacity does not bind or there
// is none).
QByteArray purchasesCsv(const PeriodPlanSolution& s, CsvForm form = CsvForm::Plain);

// The plan's amounts (core/csvfile, numbers unrounded): Ürün, Dönem, Yem
// Maddesi, Miktar (the amounts above 0).
QByteArray periodPlanCsv(const PeriodPlanSolution& s, CsvForm form = CsvForm::Plain);

// Each product's cost in its period (core/csvfile, numbers unrounded): Ürün,
// Dönem, Miktar, Birim Maliyet, Toplam Maliyet.
QByteArray productCostCsv(const PeriodPlanSolution& s, CsvForm form = CsvForm::Plain);
// Each period's cost: Dönem, Alım, Elde Tutma, Dönem Maliyeti.
QByteArray periodCostCsv(const PeriodPlanSolution& s, CsvForm form = CsvForm::Plain);
// Every binding line (a raw material's capacity, amount available or least
// use in a period) with its signed shadow price and the range of the bound
// over which it holds (empty: unbounded on that side): Ham Madde, Dönem,
// Sınır ("Kapasite", "Mevcut", "En Az"), Gölge Fiyat, En Düşük, En Yüksek.
QByteArray bindingCsv(const PeriodPlanSolution& s, CsvForm form = CsvForm::Plain);

// The sheets of a solved plan's workbook, each its Turkish name and its
// table in the plain form: over periods "Plan" (periodPlanCsv), "Alımlar ve
// Stok" (purchasesCsv), "Ürün Maliyetleri", "Dönem Maliyetleri", "Bağlayan
// Satırlar" and "Harman Föyleri" (batchesCsv of `sheets`); of one period
// "Plan", "Stok", "Satın Alma" and "Harman Föyleri" (planreport.h).
QList<QPair<QString, QByteArray>> periodPlanTables(const PeriodPlanSolution& s, const std::vector<BatchSheet>& sheets);
QList<QPair<QString, QByteArray>> planTables(const PlanSolution& s, const std::vector<BatchSheet>& sheets);

// The report files of a plan over periods; product formulas named
// <PRODUCT>_<PERIOD>.
PlanReportFiles periodReportFiles(const QString& planFile, const PeriodPlanSolution& s);

// The batch sheets of a solved plan over periods: per period, one per
// product of that period with a mixer capacity (its plan line's, else the
// problem's own amount), as batchSheets makes them for a plan of one period
// (exact with options.exact), each with its `period`; in the order of the
// periods, in each the plan's order. `progress` is told of each product
// before its sheet is made: its name, its period, its position from 0 and
// the products' count.
using PeriodBatchProgress = std::function<void(const QString& product, int period, int done, int total)>;
std::vector<BatchSheet> periodBatchSheets(const PeriodPlanSolution& s, const QList<PlanLine>& lines,
                                          const QList<StockLine>& stock, const BatchOptions& options = {},
                                          const PeriodBatchProgress& progress = {});

// How an exact batch went, for the summary and the command line: the
// sheet's label (batchSheetLabel) and its note, "BROYLER: Tam harman: ..."
// for a plan of one period, "BROYLER, 2. dönem: Tam harman: ..." (with a
// split order "BROYLER, 2. dönem, 1.-2. harman: ...") over periods; empty
// for a rounded sheet.
QString batchNoteLine(const BatchSheet& sheet);

// Writes the reports beside `planFile` as writePlanReports does (the output
// guard first; without an optimum only the plan report, earlier formulas and
// batch sheets removed). The batch sheets are `sheets` (periodBatchSheets,
// exact ones solved by the caller), else the rounded sheets; each period's
// under its own heading. The plan report's path, or empty with `error`.
QString writePeriodPlanReports(const PeriodPlanSolution& s, const QString& planFile, const QList<PlanLine>& lines,
                               const QList<StockLine>& stock, const QDateTime& now, QString* error,
                               const QList<RunFile>& moreInputs = {}, const std::vector<BatchSheet>* sheets = nullptr,
                               const QString& planName = {});

}  // namespace zeva::planning
