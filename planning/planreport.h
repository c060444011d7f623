#pragma once
// What a solved plan gives the mill: the plan report, each product's formula,
// the batch sheets and the purchase list (fixed-width Turkish reports in the
// layout of the solution report, opened by the report pad), and two CSV files
// for scripts. The report files go into a folder of the plan's own beside the
// plan file, "<PLAN> çıktıları" (made when the reports are written), so that
// a plan of many weeks does not scatter its formulas among the problems:
//   <PLAN>_PLAN.TXT       the plan report and the purchase list
//   <PLAN>_<PRODUCT>.TXT  one product's formula
//   <PLAN>_HARMAN.TXT     the batch sheets
// A product whose name (letter case aside, see platform/outputguard.h) is
// PLAN, HARMAN or that of a product before it (the same problem twice, or two
// of one name in two folders) gets "_2", "_3", ... after its name, the first
// that no other report file has: no report file writes over another.

#include "core/csvfile.h"
#include "core/reporttext.h"
#include "planning/exactbatch.h"
#include "planning/jointsolve.h"
#include "platform/outputguard.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zeva::planning {

// One feed of a batch: its amount per batch as the plan gives it, the
// weighing step and the amount rounded to it (an exact batch: the weight
// solved for it, on the scale `place`; step 0 by hand).
struct BatchLine {
    QString feed;
    double exact = 0.0;
    double step = 1.0;
    double rounded = 0.0;
    WeighPlace place = WeighPlace::Macro;
};

// One limit of the product checked on the rounded batch (per unit of the
// batch's weight as weighed).
struct BatchCheck {
    QString name;
    QString kind;  // "Sabit", "Alt" or "Üst"
    double limit = 0.0;
    double reached = 0.0;
    bool broken = false;
};

struct BatchSheet {
    QString product;
    double amount = 0.0;       // to make
    double capacity = 0.0;     // of the mixer
    int batches = 0;           // full batches of equal size
    double batchSize = 0.0;    // amount / batches, at most the capacity
    double batchWeight = 0.0;  // the rounded amounts' sum
    std::vector<BatchLine> feeds;
    std::vector<BatchCheck> checks;
    bool anyBroken() const;
    // Exact batches (planning/exactbatch.h): the solve; without a batch
    // found the feeds and checks are those of the rounded batch.
    bool exact = false;
    ExactBatch solved;
    double planCost = 0.0;  // of the plan's amounts per batch
    QStringList dropped;    // feeds of the plan the exact batch does without
    // An exact batch's order split into batches of two sizes (see
    // splitOrder) gives one sheet per size: this one's first batch (from 1)
    // and the order's batches in all.
    int firstBatch = 1;
    int orderBatches = 0;  // 0: `batches`
    // In a plan over periods: the period (from 1); 0: a plan of one period.
    int period = 0;
    // The library version the product's file is, unchanged since it was
    // fetched or published (core/libraryorigin.h); empty: none.
    QString origin;
};

// How a sheet is named in a message: its product, and where its order is
// split into batches of two sizes, its batches ("BROYLER, 2.-3. harman").
QString batchSheetLabel(const BatchSheet& sheet);

// The batch sheet of product `p` of a solved plan for a mixer of `capacity`;
// each feed's step from the stock line of its name, else 1 for a feed of at
// least 5 % of the batch and 0.01 for a smaller one. With options.exact the
// weights are solved (the stock line's least weighing taken), else rounded.
// With options.exact the order is split into batches the mixer can weigh
// (splitOrder): one sheet per batch size, the larger first; batchSheet
// answers the first.
BatchSheet batchSheet(const PlanSolution& s, int p, double capacity, const QList<StockLine>& stock,
                      const BatchOptions& options = {});
std::vector<BatchSheet> productBatchSheets(const PlanSolution& s, int p, double capacity,
                                           const QList<StockLine>& stock, const BatchOptions& options = {});

// The report files of a plan solved with products of these names (in the
// plan's order), as above.
struct PlanReportFiles {
    QString plan;
    QString batches;
    QStringList products;
};
PlanReportFiles planReportFiles(const QString& planFile, const QStringList& productNames);
// The folder of a plan's reports: "<PLAN> çıktıları" beside the plan file.
QString planOutputFolder(const QString& planFile);
// Makes the folder of `files` when it is not there; FALSE with `error`.
bool makePlanOutputFolder(const PlanReportFiles& files, QString* error);
QStringList productNames(const PlanSolution& s);

// The files a plan reads, for the output guard: the plan file, the problem
// file of each line (relative to the plan file's folder) and `more` (the
// stock file, ...).
QList<RunFile> planInputs(const QString& planFile, const QList<PlanLine>& lines, const QList<RunFile>& more = {});
// The report files as outputs for the output guard.
QList<RunFile> planOutputs(const PlanReportFiles& files);

// One warning per product without an AGIRLIK row, as the single solve warns
// of it: "<PRODUCT>: AGIRLIK satırı yok: ..." (the text's lines joined by a
// blank); empty when every product has one.
QStringList planWarnings(const PlanSolution& s);

// The reports; `planFile` is named in their heading, or `planName` when
// given (a plan not saved yet: kUnsavedPlanName).
inline const QString kUnsavedPlanName = QStringLiteral("(kaydedilmemiş plan)");
report::ReportText planReport(const PlanSolution& s, const QDateTime& now, const QString& planFile,
                              const QString& planName = {});
// The heading every plan report begins with: the program's lines, the date
// and time, `title`, the plan file and (when given) the report's own file.
void planReportHeading(report::ReportText& t, const QDateTime& now, const QString& planFile,
                       const QString& reportFile, const QString& title, const QString& planName = {});
// The lines of why a plan has no optimum, after the report's status line:
// each broken between words to fit the report's width, its continuation
// indented under it, so that no name of a long list is cut off.
void addNoOptimumLines(report::ReportText& t, const QString& message);
report::ReportText productReport(const PlanSolution& s, int p, const QDateTime& now, const QString& planFile,
                                 const QString& planName = {});
report::ReportText batchReport(const std::vector<BatchSheet>& sheets, const PlanSolution& s, const QDateTime& now,
                               const QString& planFile, const QString& planName = {});
// The saving of the joint plan over the one-at-a-time solves, as a manager
// reads a saving: "fark D CUR, %P" with P the difference on the one-at-a-time
// cost. Empty when there is no one-at-a-time cost.
QString savingText(const PlanSolution& s);
// The purchase list: each raw material a product uses, its total need, its
// stock (none: no stock line or no limit) and what is to be bought.
struct PurchaseLine {
    QString name;
    double need = 0.0;
    OptNum inStock;
    double buy = 0.0;
};
std::vector<PurchaseLine> purchaseList(const PlanSolution& s);

// Appended to the plan report: the purchase list.
void addPurchaseList(report::ReportText& t, const PlanSolution& s);

// The tables of a solved plan through the program's CSV writer
// (core/csvfile: a Turkish header line, numbers unrounded, an unbounded or
// absent value as an empty cell), in `form`:
//   plan:     Ürün, Yem Maddesi, Miktar (the amounts above 0);
//   stock:    Ham Madde, Kullanılan, Mevcut, En Az, Gölge Fiyat, En Düşük
//             Stok, En Yüksek Stok (the range over which the shadow price
//             holds);
//   purchase: Ham Madde, Gereken, Stokta, Alınacak (the purchase list);
//   batches:  Ürün, Harman Sayısı, Harman Büyüklüğü, Yem Maddesi,
//             Hesaplanan, Tartım Adımı, Tartılacak, İlk Harman, Terazi,
//             Durum (one line per feed of each batch sheet).
// A plan over periods puts Dönem before them (batches and weighings).
QByteArray planCsv(const PlanSolution& s, CsvForm form = CsvForm::Plain);
QByteArray stockCsv(const PlanSolution& s, CsvForm form = CsvForm::Plain);
QByteArray purchaseCsv(const PlanSolution& s, CsvForm form = CsvForm::Plain);
QByteArray batchesCsv(const std::vector<BatchSheet>& sheets, CsvForm form = CsvForm::Plain);
// The weighings: Ürün, Harman, Yem Maddesi, Ağırlık, Terazi, Tartım Adımı,
// Harman Ağırlığı, Durum (how the batch was made: "Tam harman", "Süre
// doldu, en iyi harman", "Yuvarlanmış", "Yuvarlanmış (tam harman yok)",
// "Yuvarlanmış (süre doldu)", "Yuvarlanmış (kurulamadı)"), Fark (%) (the
// gap of a search stopped by its time), Bozulan Sınırlıklar ("HP Alt, ..."):
// one line per product, batch (numbered from 1 over the order) and feed
// weighed.
QByteArray weighingsCsv(const std::vector<BatchSheet>& sheets, CsvForm form = CsvForm::Plain);

// The batch sheets of a solved plan: one per product with a mixer capacity
// (the plan line's, else the problem's own amount).
// `progress` is told of each product before its sheet is made (its position
// from 0, the products' count).
std::vector<BatchSheet> batchSheets(const PlanSolution& s, const QList<PlanLine>& lines,
                                    const QList<StockLine>& stock, const BatchOptions& options = {},
                                    const std::function<void(int, int)>& progress = {});

// The raw materials of a solved plan: every feed of every product (by name,
// Turkish case rules), then the stock lines no product uses, with the use per
// product and in total.
struct MaterialUse {
    QString name;
    std::vector<double> perProduct;
    double total = 0.0;
    int stockLine = -1;  // position in PlanSolution::stock, -1 when none
};
std::vector<MaterialUse> materialUse(const PlanSolution& s);

// Writes one report through the run's output guard (kept for its set while
// the guard collects); FALSE with `error` ("FILE: yazılamadı: why").
bool writeReportFile(const QString& path, const report::ReportText& t, QString* error);

// The guard of a plan's reports: the run's own when one is collecting (a
// zeva-solve run writes its reports and tables as one set), else one of the
// plan's. `inputs` and `outputs` are registered with it. finish() writes
// the reports as a set unless the run's guard writes them later.
class PlanReportSet {
public:
    PlanReportSet(const QList<RunFile>& inputs, const QList<RunFile>& outputs);
    bool finish(QString* error);

private:
    OutputGuard own_;
    OutputGuard* guard_;
    std::optional<OutputGuard::Scope> scope_;
};
// Removes the formulas and batch sheets of `files` an earlier run left (a
// plan without optimum writes only its plan report); FALSE with `error`.
bool removeEarlierReports(const PlanReportFiles& files, QString* error);

// Writes the plan report, each product's report and the batch sheets beside
// `planFile` (atomically). Nothing is written when a report file would be a
// file the plan reads (planInputs with `moreInputs`): `error` says which.
// Without an optimum only the plan report is written, and the formulas and
// batch sheets an earlier run left under those names are removed, so that
// none stands beside the new report as if it were current. The batch sheets
// are `sheets` (exact ones solved by the caller), else the rounded sheets of
// batchSheets. `planName`: as planReport. Answers the plan
// report's path, or empty with `error` set when a file could not be written
// or removed.
QString writePlanReports(const PlanSolution& s, const QString& planFile, const QList<PlanLine>& lines,
                         const QList<StockLine>& stock, const QDateTime& now, QString* error,
                         const QList<RunFile>& moreInputs = {}, const std::vector<BatchSheet>* sheets = nullptr,
                         const QString& planName = {});

}  // namespace zeva::planning
