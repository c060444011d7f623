#pragma once
// Re-pricing problems (a worklist), free of widgets: the chosen problem files
// of the data folder are solved at their own prices and again at the prices
// of a source (a price list file, or the as-fed reference table), and each
// is listed with its old and new cost, the feeds whose share of the mix
// changed, and whether it still finds an optimum. The user ticks which to
// save; each of those gets the new prices through the problem file's save
// step (only the feed prices change; a file changed on disk since the run
// read it asks before it is written over). The problem open in the program
// is solved as the program holds it; its new prices go into it, and into its
// file when it holds no unsaved change (else Kaydet saves them with the
// rest). The active problem is left as it was in every other respect.
//
// Feeds are matched to the source by name, trimmed, with the Turkish case
// rules, as every list's names are (FeedNameIndex: a list's name longer than
// a problem keeps reaches the one feed stored under its first 15
// characters). The reference table's names are cut to the 15 characters a
// problem file keeps of a feed's name. The report names every name of a
// price list file that reached no feed.

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"
#include "core/userport.h"
#include "exchange/importlayout.h"
#include "exchange/sheet.h"
#include "exchange/suppliermap.h"
#include "platform/dbf.h"
#include "platform/filefingerprint.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zeva {

// Where the new prices come from: a list of names and prices and what to
// call it in the report.
struct RepriceSource {
    QString description;  // "MATNRC.DBF", "fiyat.csv"
    PriceList prices;
    QString error;        // the source could not be read; nothing was solved
    bool isList = false;  // a price list file (its names that reach no feed are reported)
    QStringList notes;    // what of a supplier's sheet was left out (title rows, footnotes, ...)
    bool cancelled = false;  // its read was stopped (error says so)
};

// The price list file at `path` (.csv, or a spreadsheet: the sheet named
// `sheet`, empty for the first; a sheet chosen is named in the description),
// read as a supplier's sheet arrives (readSupplierPrices), its names through
// the supplier `mapping`; the header rule's names are the feeds of the
// problems of the data folder `dataPath` (repriceKnownFeeds).
// `layout`: the rows' layout the user chose; without one, the guess.
// `progress` is told how far the read of a spreadsheet is; FALSE stops it.
RepriceSource repriceSourceFromFile(const QString& path, const QString& dataPath, const QString& sheet = QString(),
                                    const SupplierMapping& mapping = SupplierMapping(),
                                    const std::optional<ImportLayout>& layout = std::nullopt,
                                    const SheetProgress& progress = {});
// The feeds the worklist's list knows (the lists' header rule: a line naming
// one is data): those of the problems in the "Data" folder of `dataPath`,
// read once, when first asked.
KnownName repriceKnownFeeds(const QString& dataPath);
// The prices (FIATI) of the as-fed reference table at `path`. A feed without
// a price is left out; two feeds whose kept names are one are left out and
// named in `ambiguous`.
RepriceSource repriceSourceFromTable(const QString& path, QStringList* ambiguous = nullptr);

// The problem files (*.ZVF, any letter case) of a folder, sorted by name.
QStringList problemFilesIn(const QString& folder);

struct RepricePrice {
    QString feed;
    QString oldText;  // trimmed; empty: no price
    QString newText;
    QString listName;  // the supplier's own name, when a kept name mapping led its price here
};

struct RepriceShare {
    QString feed;
    double oldShare = 0.0;  // % of the mix
    double newShare = 0.0;
};

struct RepriceItem {
    QString path;
    bool isOpen = false;        // the problem open in the program
    QString error;              // could not be read; not solved
    bool dailyRation = false;
    QString costUnit;           // "TL/Kg", "TL/HB"
    bool oldOptimum = false;
    bool newOptimum = false;
    QString oldRefusal;         // the solve's refusal text, when refused
    QString newRefusal;
    double oldCost = 0.0;
    double newCost = 0.0;
    QList<RepricePrice> prices;  // the feeds whose price changes
    QList<RepriceShare> shares;  // the feeds whose share of the mix changed
    QString matchError;          // two feeds of the problem answer one name of the source
    bool save = false;           // ticked for saving (by default: a price changes)
    QString outcome;             // after saving: what became of it

    // The file as read by the run: saving writes over this and nothing
    // else unasked.
    DbfTable table;
    FileFingerprint fingerprint;
};

struct RepriceRun {
    QString source;
    QList<RepriceItem> items;
    // The names of a price list file that reached no feed of any problem
    // whose prices it set, in list order.
    QStringList unreached;
    bool cancelled = false;
};

// One problem solved as the worklist solves it (the compound feed's or the
// daily ration's optimiser, without a window): whether the solve ran, its
// refusal when it did not, whether it found an optimum, the cost and each
// feed-table row's amount.
struct RepriceSolved {
    bool solved = false;
    bool optimum = false;
    QString refusal;
    double cost = 0.0;
    std::vector<double> amountByRow;  // per feed-table row
};
RepriceSolved solveForReprice(const ActiveProblem& p);
// Each amount's share of their sum, in % (all 0 for an empty mix).
std::vector<double> sharesOfMix(const std::vector<double>& amounts);

// Solves every file at its own and at the source's prices. `progress` gets
// the files done and the total after each; FALSE stops the run (the files
// done are kept). Each file is read into a problem of the run's own; the
// file open in the program (that of `open`) is solved as `open` holds it.
// The active problem is never reached.
RepriceRun runReprice(const QStringList& files, const RepriceSource& source, const ActiveProblem& open,
                      const std::function<bool(int, int)>& progress = {});

// Saves the ticked items. Each item's `outcome` says what became of it.
// Answers how many files were written. The item of the problem open in the
// program takes its new prices into `open`, the program's open problem (that
// is what the user sees), and is saved from it; every other file is saved
// from a problem of its own, `open` untouched.
int saveReprice(RepriceRun& run, const RepriceSource& source, UserPort& port, ActiveProblem& open);

// The report of the run: per problem the old and the new cost side by side,
// the changed prices and shares, the problems without an optimum, what was
// saved, and the list's names that reached no feed.
report::ReportText repriceReport(const RepriceRun& run, const QString& shownFile, const QDateTime& when);

// The report's file: "FIYATGUNCEL.TXT" in the "Data" folder of the data
// folder `dataPath`.
QString repriceReportFile(const QString& dataPath);

// Writes the report through a temporary file into the data folder of
// `active` (the program's problem); on success it becomes its current report
// (CREPORTFILE) and the answer is its path. A failed write shows the error
// box; the answer is empty.
QString writeRepriceReport(UserPort& port, const RepriceRun& run, const QDateTime& when, ActiveProblem& active);

}  // namespace zeva
