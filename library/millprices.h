#pragma once
// Prices per mill and date in the library, and re-pricing a mill's formulas.
//
// A supplier's sheet (.csv, .xlsx, .ods) is read through the one list reader
// as the re-pricing worklist reads it (exchange/reprice.h), and its prices go
// into the library's prices of the mill, valid from a date, in one
// statement: a sheet is in the library whole or not at all (a lost
// connection included), and a bad line refuses the whole sheet with its line
// before the server is asked anything. Who may set a mill's prices is the
// server's business (a nutritionist only those of the mills it is a member
// of); the program tells what was refused.
//
// Re-pricing a mill takes the newest version of every problem of the mill,
// puts the mill's newest prices into it with the worklist's engine, solves
// it, and publishes what changed as a new version (unapproved) that starts
// from the version it read, so that a version someone published meanwhile is
// never overwritten: that problem is told as a conflict and the others go on.

#include "core/pricelist.h"
#include "exchange/sheet.h"
#include "exchange/suppliermap.h"
#include "library/library.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zeva {

struct MillPriceImport : LibraryAnswer {
    QString source;     // the sheet's file name, as the prices' source
    int written = 0;    // prices written
    QStringList notes;  // what of the sheet was left out (title rows, footnotes, ...)
};

// Reads the sheet at `sheetPath` (of a workbook, the sheet named `sheet`;
// empty: the first) and writes its prices for `mill`, valid from `validFrom`,
// with the sheet's file name as their source. `known`: the feeds the header
// rule knows (empty: none); `progress` as the list reader takes it.
// Refused, nothing written: a sheet that cannot be read or has a bad line
// (Refused, the line named), a mill the library does not have (NotFound), a
// missing right (NoRight), a lost connection (Lost).
MillPriceImport importMillPrices(PgConnection& db, const QString& mill, const QString& sheetPath,
                                 const QDate& validFrom, const QString& sheet = QString(),
                                 const SupplierMapping& mapping = SupplierMapping(), const KnownName& known = {},
                                 const SheetProgress& progress = {});

// The newest price of every feed of `mill` valid on `asOf` (a null date: the
// newest of all), one per name by the Turkish name key, by name. A failure
// (or an unknown mill) gives the list's error; `outcome` tells which.
PriceList latestMillPrices(PgConnection& db, const QString& mill, const QDate& asOf = QDate(),
                           LibraryOutcome* outcome = nullptr);

// One problem of the mill as the re-pricing left it.
struct MillRepriceItem {
    QString name;
    int fromVersion = 0;  // the version read
    int newVersion = 0;   // the version published; 0: none
    LibraryOutcome outcome = LibraryOutcome::Done;
    QString costUnit;
    bool oldOptimum = false;
    bool newOptimum = false;
    double oldCost = 0.0;
    double newCost = 0.0;
    QStringList prices;  // "FEED old -> new"
    QString result;      // Turkish: what became of it
    bool stopped = false;  // the run was stopped before it reached this one
    QString fileName;      // the file name the version read was published with
};

struct MillRepriceRun : LibraryAnswer {
    MillPriceImport import;
    QList<MillRepriceItem> items;
    bool cancelled = false;
    QString report;  // the run's report (lines joined by line feeds)
};

// Imports the sheet (as importMillPrices, valid from `validFrom`; null:
// today), then re-prices every problem of the mill from the mill's newest
// prices valid on that date. `progress` gets the problems done and their
// number; FALSE stops the run before the next (what was done is published).
// Done when the sheet went in and no problem failed; else the first failure's
// outcome (a conflict, a missing right) with every problem told in `items`.
MillRepriceRun repriceMill(Library& library, const QString& mill, const QString& sheetPath,
                        const std::function<bool(int, int)>& progress = {}, const QDate& validFrom = QDate(),
                        const QString& sheet = QString(), const SupplierMapping& mapping = SupplierMapping());

}  // namespace zeva
