#include "tools/planoption.h"

#include "core/pricelist.h"
#include "planning/exactbatch.h"
#include "planning/planlist.h"
#include "planning/periodreport.h"
#include "planning/planreport.h"
#include "exchange/importsource.h"
#include "exchange/refimport.h"
#include "exchange/supplierlayout.h"
#include "exchange/tablesheet.h"
#include "platform/dbf.h"
#include "platform/outputguard.h"
#include "platform/regularfile.h"
#include "tools/outputwriter.h"
#include "tools/planfootprintoption.h"
#include "tools/pricesoption.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <optional>

namespace zeva {

namespace {

using namespace planning;

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr int kNotWritten = 3;
constexpr int kNoOptimum = 4;
constexpr int kNoExactBatch = 5;

// The options' places in kOptions and in the values given.
enum PlanOptionIndex {
    kPlanArg,
    kStockArg,
    kPlanCsvArg,
    kStockCsvArg,
    kBatchCsvArg,
    kMicroStepArg,
    kBinsArg,
    kStoreArg,
    kPeriodPricesArg,
    kPurchasesCsvArg,
    kHandStepArg,
    kDivisionsArg,
    kWorkbookArg,
    kCo2eArg,
    kPlanFootprintArg,
    kPlanCo2eMaxArg,
    kProductCo2eMaxArg,
    kOptionCount
};
const QStringList kOptions = {QStringLiteral("--plan"),          QStringLiteral("--stock"),
                              QStringLiteral("--plan-csv"),      QStringLiteral("--stock-csv"),
                              QStringLiteral("--batch-csv"),     QStringLiteral("--micro-step"),
                              QStringLiteral("--bins"),          QStringLiteral("--store"),
                              QStringLiteral("--period-prices"), QStringLiteral("--purchases-csv"),
                              QStringLiteral("--hand-step"),     QStringLiteral("--scale-divisions"),
                              QStringLiteral("--plan-workbook"), QStringLiteral("--co2e"),
                              QStringLiteral("--plan-footprint"), QStringLiteral("--plan-co2e-max"),
                              QStringLiteral("--product-co2e-max")};

// The footprint options of a plan (tools/planfootprintoption.h), from the
// values given.
PlanFootprintRequest footprintRequest(const QString* values)
{
    return {values[kCo2eArg], values[kPlanFootprintArg], values[kPlanCo2eMaxArg], values[kProductCo2eMaxArg]};
}

int usage()
{
    std::fputs(kPlanUsage, stderr);
    std::fputs(kPlanFootprintUsage, stderr);
    return kUsage;
}

// A list file or an .xlsx or .ods sheet (of a workbook, the sheet named
// `sheet`; empty: the first), read as the program's import reads it.
bool readList(const QString& path, ListFile* rows, const QString& sheet = QString())
{
    QString error;
    if (readListSource(path, path, rows, &error, sheet))
        return true;
    std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(error));
    return false;
}

// A list's reader's answer: its refusal told, nothing written.
bool listTaken(bool taken, const QString& error)
{
    if (!taken)
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(error));
    return taken;
}

// The feeds of the plan's problems that can be read (the stock list's names
// the run knows), read once when the header rule first asks.
class PlanFeeds {
public:
    PlanFeeds(const QList<PlanLine>& lines, const QString& folder) : lines_(lines), folder_(folder) {}
    bool knows(const QString& name)
    {
        if (!index_) {
            QStringList feeds;
            for (const PlanLine& l : lines_) {
                Product p;
                QString ignored;
                if (loadProduct(resolvePlanPath(folder_, l.problemFile), &p, &ignored))
                    feeds << p.feeds;
            }
            index_.emplace(feeds);
        }
        return index_->knows(name);
    }

private:
    const QList<PlanLine>& lines_;
    QString folder_;
    std::optional<FeedNameIndex> index_;
};

// No optimum: the message on one line, and the CSV files an earlier run left
// under the names asked removed (they would stand beside the new report as if
// they were current).
int endWithoutOptimum(QString message, const QStringList& csvFiles)
{
    bool removed = true;
    for (const QString& f : csvFiles) {
        if (f.isEmpty() || !QFileInfo(f).isFile())
            continue;
        QFile old(f);
        if (!old.remove()) {
            std::fprintf(stderr, "%s: eski dosya silinemedi: %s\n", qPrintable(f), qPrintable(old.errorString()));
            removed = false;
        }
    }
    std::fprintf(stderr, "%s\n", qPrintable(message.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return removed ? kNoOptimum : kNotWritten;
}

// --plan-workbook named as no workbook: told, TRUE (after the output guard,
// before anything is written).
bool notAWorkbook(const QString& path)
{
    if (path.isEmpty() || isWorkbookPath(path))
        return false;
    std::fprintf(stderr, "--plan-workbook: %s: dosya adı .xlsx ya da .ods ile bitmeli.\nHiçbir dosya yazılmadı.\n",
                 qPrintable(path));
    return true;
}

// The whole plan as one workbook (--plan-workbook): its tables, each a sheet.
bool writePlanWorkbook(const QString& path, const QList<QPair<QString, QByteArray>>& tables)
{
    QString error;
    const QByteArray bytes = tablesWorkbookBytes(tables, sheetFormatOf(path), &error);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "%s: yazılamadı: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return writeToolFile(path, bytes);
}

// A plan over periods: its reports, the plan, stock and purchases tables and
// the weighings of each period's batches.
int runPeriodPlan(const Plan& plan, const QString* values, const BatchOptions& batches, CsvForm form,
                  const QDateTime& now, const QList<RunFile>& priceSheets, const PlanFootprintOption& footprint)
{
    const QString& planPath = values[0];
    const QFileInfo info(planPath);
    const PeriodPlanSolution s =
        solvePeriodPlanCapped(plan, info.absolutePath(), footprint.factors(), footprint.caps());
    if (s.status == PeriodPlanSolution::Status::Refused) {
        std::fprintf(stderr, "%s\n", qPrintable(s.message));
        return kRefused;
    }
    for (const QString& name : s.unmatched)
        std::fprintf(stderr, "%s: hiçbir üründe yem maddesi değil\n", qPrintable(name));
    // The reports name the plan file as given; their own names follow its
    // base name.
    const QString reportBase = info.absoluteFilePath();
    QList<RunFile> more{{QStringLiteral("--plan"), planPath}};
    for (const int k : {kStockArg, kStoreArg, kPeriodPricesArg, kCo2eArg})
        if (!values[k].isEmpty())
            more.append({kOptions.at(k), values[k]});
    more += priceSheets;
    QList<RunFile> outputs = planOutputs(periodReportFiles(reportBase, s));
    for (const int k : {kPlanCsvArg, kPurchasesCsvArg, kBatchCsvArg, kWorkbookArg, kPlanFootprintArg})
        if (!values[k].isEmpty())
            outputs.append({kOptions.at(k), values[k]});
    if (const QString why = sameFileRefusal(planInputs(reportBase, plan.lines, more), outputs); !why.isEmpty()) {
        std::fprintf(stderr, "%s Hiçbir dosya yazılmadı.\n", qPrintable(why));
        return kUsage;
    }
    if (notAWorkbook(values[kWorkbookArg]))
        return kUsage;
    if (OutputGuard* run = OutputGuard::current())
        run->inputs(planInputs(reportBase, plan.lines, more)).outputs(outputs);
    const std::vector<BatchSheet> sheets = periodBatchSheets(s, plan.lines, plan.stock, batches);
    for (const BatchSheet& sh : sheets)
        if (sh.exact)
            std::fprintf(stderr, "%s\n", qPrintable(batchNoteLine(sh)));
    QString error;
    if (writePeriodPlanReports(s, reportBase, plan.lines, plan.stock, now, &error, more, &sheets).isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kNotWritten;
    }
    if (s.status == PeriodPlanSolution::Status::NoOptimum)
        return endWithoutOptimum(s.message, {values[kPlanCsvArg], values[kPurchasesCsvArg], values[kBatchCsvArg],
                                             values[kWorkbookArg], values[kPlanFootprintArg]});
    bool written = true;
    if (!values[kPlanCsvArg].isEmpty())
        written = writeToolTable(values[kPlanCsvArg], form, QStringLiteral("Plan"),
                                 [&](CsvForm f) { return periodPlanCsv(s, f); })
                  && written;
    if (!values[kPurchasesCsvArg].isEmpty())
        written = writeToolTable(values[kPurchasesCsvArg], form, QStringLiteral("Alımlar"),
                                 [&](CsvForm f) { return purchasesCsv(s, f); })
                  && written;
    if (!values[kBatchCsvArg].isEmpty())
        written = writeToolTable(values[kBatchCsvArg], form, QStringLiteral("Harmanlar"),
                                 [&](CsvForm f) { return weighingsCsv(sheets, f); })
                  && written;
    if (!values[kWorkbookArg].isEmpty())
        written = writePlanWorkbook(values[kWorkbookArg], periodPlanTables(s, sheets)) && written;
    written = footprint.write(s, planPath, now) && written;
    if (!written)
        return kNotWritten;
    // An exact batch asked for and not made: its sheet is the rounded batch,
    // marked.
    for (const BatchSheet& sh : sheets)
        if (sh.exact && !sh.solved.found())
            return kNoExactBatch;
    return kWritten;
}

}  // namespace

int runPlanOption(const QStringList& args)
{
    bool any = false;
    for (const QString& a : args.mid(1))
        any = any || (kOptions.contains(a) && a != kOptions.at(kCo2eArg));
    if (!any)
        return -1;
    QString values[kOptionCount];
    // Supplier's sheets as the prices of a period: "--period-sheet N=FILE",
    // any number of them.
    QList<QPair<int, QString>> periodSheets;
    bool csvTr = false;
    BatchOptions batches;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--csv-tr") && !csvTr) {
            csvTr = true;
            continue;
        }
        if (args.at(i) == QLatin1String("--exact-batches") && !batches.exact) {
            batches.exact = true;
            continue;
        }
        if (args.at(i) == QLatin1String("--period-sheet")) {
            const QString given = i + 1 < args.size() ? args.at(++i) : QString();
            bool ok = false;
            const int period = given.section(QLatin1Char('='), 0, 0).trimmed().toInt(&ok);
            const QString path = given.section(QLatin1Char('='), 1);
            if (!ok || period < 1 || period > kMaxPlanPeriods || path.isEmpty()) {
                std::fprintf(stderr,
                             "--period-sheet: \"%s\" DÖNEM=DOSYA değil (dönem 1 ile %d arasında bir tam sayı).\n"
                             "Hiçbir dosya yazılmadı.\n",
                             qPrintable(given), kMaxPlanPeriods);
                return kUsage;
            }
            periodSheets.append({period, path});
            continue;
        }
        const int k = static_cast<int>(kOptions.indexOf(args.at(i)));
        // Only the plan options here: a problem file or another option with
        // them is a usage error.
        if (k < 0 || i + 1 >= args.size() || !values[k].isEmpty() || args.at(i + 1).isEmpty())
            return usage();
        values[k] = args.at(++i);
    }
    const CsvForm form = csvTr ? CsvForm::Turkish : CsvForm::Plain;
    const QString& planPath = values[0];
    if (planPath.isEmpty())
        return usage();
    PlanFootprintOption footprint(footprintRequest(values));
    if (!footprint.usable())
        return kUsage;
    for (int k : {int(kMicroStepArg), int(kBinsArg), int(kHandStepArg), int(kDivisionsArg)})
        if (!values[k].isEmpty() && !batches.exact) {
            std::fprintf(stderr, "%s yalnızca --exact-batches ile verilebilir.\nHiçbir dosya yazılmadı.\n",
                         qPrintable(kOptions.at(k)));
            return kUsage;
        }
    if (!values[6].isEmpty()) {
        bool ok = false;
        const int bins = values[6].toInt(&ok);
        if (!ok || bins < 1) {
            std::fprintf(stderr, "--bins: \"%s\" sıfırdan büyük bir tamsayı değil.\nHiçbir dosya yazılmadı.\n",
                         qPrintable(values[6]));
            return kUsage;
        }
        batches.maxBins = bins;
    }
    if (!values[5].isEmpty()) {
        bool ok = false;
        const double step = QString(values[5]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !(step > 0) || !std::isfinite(step)) {
            std::fprintf(stderr, "--micro-step: \"%s\" sıfırdan büyük bir sayı değil.\nHiçbir dosya yazılmadı.\n",
                         qPrintable(values[5]));
            return kUsage;
        }
        batches.microStep = step;
    }
    if (!values[kHandStepArg].isEmpty()) {
        bool ok = false;
        const double step = QString(values[kHandStepArg]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !(step > 0) || !std::isfinite(step)) {
            std::fprintf(stderr, "--hand-step: \"%s\" sıfırdan büyük bir sayı değil.\nHiçbir dosya yazılmadı.\n",
                         qPrintable(values[kHandStepArg]));
            return kUsage;
        }
        batches.handStep = step;
    }
    if (!values[kDivisionsArg].isEmpty()) {
        bool ok = false;
        const int divisions = values[kDivisionsArg].toInt(&ok);
        if (!ok || divisions < 1) {
            std::fprintf(stderr, "--scale-divisions: \"%s\" sıfırdan büyük bir tamsayı değil.\nHiçbir dosya yazılmadı.\n",
                         qPrintable(values[kDivisionsArg]));
            return kUsage;
        }
        batches.scaleDivisions = divisions;
    }
    // A step no scale can have: refused before anything is solved.
    if (const QString why = batchOptionsFault(batches); !why.isEmpty()) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(why));
        return kUsage;
    }

    Plan plan;
    QString error;
    ListFile rows;
    if (!readList(planPath, &rows))
        return kUsage;
    // The header rule's names: the problem files of the plan's folder.
    const QString planFolder = QFileInfo(planPath).absolutePath();
    const auto isProblemFile = [&](const QString& cell) {
        return !findExistingPath(resolvePlanPath(planFolder, cell)).isEmpty();
    };
    if (!readPlanList(rows, planPath, &plan.lines, &error, isProblemFile)) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(error));
        return kUsage;
    }
    if (!values[1].isEmpty()) {
        if (!readList(values[1], &rows))
            return kUsage;
        PlanFeeds feeds(plan.lines, planFolder);
        if (!readStockList(rows, values[1], &plan.stock, &error,
                           [&](const QString& name) { return feeds.knows(name); })) {
            std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(error));
            return kUsage;
        }
    }

    // The store and the period prices: names of the plan's feeds, as the stock.
    PlanFeeds feeds(plan.lines, planFolder);
    const KnownName knownFeed = [&](const QString& name) { return feeds.knows(name); };
    if (!values[kStoreArg].isEmpty()
        && !(readList(values[kStoreArg], &rows)
             && listTaken(readStoreList(rows, values[kStoreArg], &plan.store, &error, knownFeed), error)))
        return kUsage;
    if (!values[kPeriodPricesArg].isEmpty()
        && !(readList(values[kPeriodPricesArg], &rows)
             && listTaken(readPeriodPriceList(rows, values[kPeriodPricesArg], &plan.periodPrices, &error, knownFeed),
                          error)))
        return kUsage;
    // Each supplier's sheet read as the price lists' import reads it (title
    // and units rows, footnotes and extra columns left out): by the layout
    // kept for its supplier when it fits, else guessed, the names through
    // the supplier's own and the common mappings; its prices those of its
    // period. The supplier's files stand beside the reference tables of the
    // plan's data folder, as for --prices.
    QList<RunFile> sheetInputs;
    const QString supplierTable =
        periodSheets.isEmpty() || plan.lines.isEmpty()
            ? QString()
            : supplierTablePath(resolvePlanPath(planFolder, plan.lines.first().problemFile));
    for (const auto& [period, path] : periodSheets) {
        // (Named as given, as the other lists' refusals name their files.)
        // Of a workbook of several sheets, the one kept for its supplier.
        ListFile sheetRows;
        if (!readList(path, &sheetRows, supplierSheetName(path, supplierTable)))
            return kUsage;
        const SupplierSheet read = readSupplierSheet(sheetRows, path, supplierTable, QString(), knownFeed);
        if (!read.layoutFault.isEmpty())
            std::fprintf(stderr, "%s Kayıtlı düzenler bu çözümde kullanılmadı.\n", qPrintable(read.layoutFault));
        if (!read.mappingFault.isEmpty())
            std::fprintf(stderr, "%s Eşleme tablosu bu çözümde kullanılmadı.\n", qPrintable(read.mappingFault));
        if (const QString told = layoutUsedLine(path, read.choice, read.layout, false); !told.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(told));
        if (!read.choice.layout)
            if (const QString told = severalPricesLine(
                    path, sheetRows, read.layout,
                    QStringLiteral("Başka bir kolon için tedarikçinin düzenini programda seçin (Fiyat Listesinin Düzeni)."));
                !told.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(told));
        const PriceList& sheet = read.list;
        QList<PeriodPrice> prices;
        if (!periodPricesOfSheet(sheet, period, QFileInfo(path).fileName(), &prices, &error)
            || !addPeriodPrices(&plan.periodPrices, prices, &error)) {
            std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", qPrintable(error));
            return kUsage;
        }
        sheetInputs.append({QStringLiteral("--period-sheet"), path});
    }
    if (!values[kStockCsvArg].isEmpty() && plan.overPeriods()) {
        std::fprintf(stderr, "--stock-csv dönemli bir planda yazılmaz: dönem dönem stok --purchases-csv ile "
                             "yazılır. Hiçbir dosya yazılmadı.\n");
        return kUsage;
    }
    if (!values[kPurchasesCsvArg].isEmpty() && !plan.overPeriods()) {
        std::fprintf(stderr, "--purchases-csv yalnızca dönemli bir planda yazılır (dönem hücresi, --store ya da "
                             "--period-prices). Hiçbir dosya yazılmadı.\n");
        return kUsage;
    }

    QDateTime now = QDateTime::currentDateTime();
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (!epoch.isEmpty()) {
        bool ok = false;
        const qint64 seconds = epoch.toLongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "SOURCE_DATE_EPOCH: not a number\n");
            return kUsage;
        }
        now = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }

    const QFileInfo info(planPath);
    if (!footprint.read(plan, planFolder))
        return kUsage;
    if (plan.overPeriods())
        return runPeriodPlan(plan, values, batches, form, now, sheetInputs, footprint);
    const PlanSolution s = solvePlanCapped(plan, info.absolutePath(), footprint.factors(), footprint.caps());
    if (s.status == PlanSolution::Status::Refused) {
        std::fprintf(stderr, "%s\n", qPrintable(s.message));
        return kRefused;
    }
    for (const QString& name : s.unmatchedStock)
        std::fprintf(stderr, "%s: \"%s\" hiçbir üründe yem maddesi değil\n", qPrintable(values[1]),
                     qPrintable(name));
    for (const QString& warning : planWarnings(s))
        std::fprintf(stderr, "%s\n", qPrintable(warning));

    // No output may be a file the plan reads or another output: refused
    // before anything is written. The reports are named after the plan file.
    // The reports name the plan file as given; their own names follow its
    // base name.
    const QString reportBase = info.absoluteFilePath();
    QList<RunFile> more{{QStringLiteral("--plan"), planPath}};
    if (!values[1].isEmpty())
        more.append({QStringLiteral("--stock"), values[1]});
    if (!values[kCo2eArg].isEmpty())
        more.append({QStringLiteral("--co2e"), values[kCo2eArg]});
    QList<RunFile> outputs = planOutputs(planReportFiles(reportBase, productNames(s)));
    if (!values[2].isEmpty())
        outputs.append({QStringLiteral("--plan-csv"), values[2]});
    if (!values[3].isEmpty())
        outputs.append({QStringLiteral("--stock-csv"), values[3]});
    if (!values[4].isEmpty())
        outputs.append({QStringLiteral("--batch-csv"), values[4]});
    if (!values[kWorkbookArg].isEmpty())
        outputs.append({QStringLiteral("--plan-workbook"), values[kWorkbookArg]});
    if (!values[kPlanFootprintArg].isEmpty())
        outputs.append({QStringLiteral("--plan-footprint"), values[kPlanFootprintArg]});
    if (const QString why = sameFileRefusal(planInputs(reportBase, plan.lines, more), outputs); !why.isEmpty()) {
        std::fprintf(stderr, "%s Hiçbir dosya yazılmadı.\n", qPrintable(why));
        return kUsage;
    }
    if (notAWorkbook(values[kWorkbookArg]))
        return kUsage;
    if (OutputGuard* run = OutputGuard::current())
        run->inputs(planInputs(reportBase, plan.lines, more)).outputs(outputs);

    const std::vector<BatchSheet> sheets = batchSheets(s, plan.lines, plan.stock, batches);
    bool allExact = true;
    for (const BatchSheet& sh : sheets)
        if (sh.exact) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(batchSheetLabel(sh)), qPrintable(exactBatchNote(sh.solved)));
            allExact = allExact && sh.solved.found();
        }
    if (writePlanReports(s, reportBase, plan.lines, plan.stock, now, &error, more, &sheets).isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kNotWritten;
    }
    if (s.status == PlanSolution::Status::NoOptimum)
        return endWithoutOptimum(s.message, {values[kPlanCsvArg], values[kStockCsvArg], values[kBatchCsvArg],
                                             values[kWorkbookArg], values[kPlanFootprintArg]});
    bool written = true;
    if (!values[2].isEmpty())
        written = writeToolTable(values[2], form, QStringLiteral("Plan"), [&](CsvForm f) { return planCsv(s, f); })
                  && written;
    if (!values[3].isEmpty())
        written = writeToolTable(values[3], form, QStringLiteral("Stok"), [&](CsvForm f) { return stockCsv(s, f); })
                  && written;
    if (!values[4].isEmpty())
        written = writeToolTable(values[4], form, QStringLiteral("Harmanlar"),
                                 [&](CsvForm f) { return weighingsCsv(sheets, f); })
                  && written;
    if (!values[kWorkbookArg].isEmpty())
        written = writePlanWorkbook(values[kWorkbookArg], planTables(s, sheets)) && written;
    written = footprint.write(s, planPath, now) && written;
    if (!written)
        return kNotWritten;
    return allExact ? kWritten : kNoExactBatch;
}

}  // namespace zeva
