#pragma once
// Plans and stock tables as list files (from a script or a spreadsheet):
//   plan:  "problem file;amount" with an optional third cell, the mixer
//          capacity, and a fourth, the period (a whole number from 1; empty:
//          none);
//   stock: "name;available;least" with an optional fourth cell, the weighing
//          step, and fifth, the least weighing of the exact batches (kg);
//          empty cells allowed (no limit, none);
//   store: "raw material;opening stock;capacity;holding cost" (opening
//          empty: 0; capacity empty: no limit; holding cost per unit and
//          period, empty: 0), optionally ";closing stock;safety stock;
//          closing kind" (empty: none; kind "tam" exactly, "en az" or empty
//          at least; neither above the capacity);
//   period prices: "raw material;period;price".
// Both are read by the program's list-file reader (core/pricelist.h), as a
// price list is: UTF-8 or Windows-1254, ';' or ',' separated, quoted cells,
// a decimal comma in a ';' list and "1.234" there refused as ambiguous; or a
// spreadsheet's rows. Blank lines are skipped; the first line is a header by
// the lists' one header rule (listRows): only when none of its cells reads as
// data (a number cell holding a digit, or a first cell `known` knows: a
// problem file of the plan's folder, a feed of the plan's problems). A bad
// line refuses the whole file with its line number; nothing of it is taken.
// Every line read keeps its line of the file.

#include "core/pricelist.h"
#include "planning/plan.h"

#include <QByteArray>

namespace zeva::planning {

bool readPlanList(const ListFile& file, const QString& fileName, QList<PlanLine>* lines, QString* error,
                  const KnownName& known = {});
bool readStockList(const ListFile& file, const QString& fileName, QList<StockLine>* stock, QString* error,
                   const KnownName& known = {});
bool readStoreList(const ListFile& file, const QString& fileName, QList<StoreLine>* store, QString* error,
                   const KnownName& known = {});
bool readPeriodPriceList(const ListFile& file, const QString& fileName, QList<PeriodPrice>* prices,
                         QString* error, const KnownName& known = {});
// A supplier's price sheet as the prices of one period (one sheet per
// period, as a supplier sends one each week): every price the sheet gives,
// read by the price lists' import (exchange/importsource.h,
// readSupplierPrices), each with its line and `fileName` as its source.
// FALSE with `error` for a period that is not 1..kMaxPlanPeriods or a sheet
// without a price.
bool periodPricesOfSheet(const PriceList& sheet, int period, const QString& fileName, QList<PeriodPrice>* prices,
                         QString* error);
// Adds a sheet's period prices to `prices`; FALSE with `error` when a raw
// material's price for a period is given twice ("... hem FIYAT.csv, 3. satır
// hem HAFTA3.xlsx, 5. satır"), nothing added.
bool addPeriodPrices(QList<PeriodPrice>* prices, const QList<PeriodPrice>& more, QString* error);
bool readPlanList(const QByteArray& bytes, const QString& fileName, QList<PlanLine>* lines, QString* error,
                  const KnownName& known = {});
bool readStockList(const QByteArray& bytes, const QString& fileName, QList<StockLine>* stock, QString* error,
                   const KnownName& known = {});

}  // namespace zeva::planning
