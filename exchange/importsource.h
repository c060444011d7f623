#pragma once
// The files that imports and the re-pricing take their rows from: a list file
// (.csv or any text: UTF-8 or Windows-1254, ";" or "," between cells) or a
// spreadsheet (.xlsx, .ods: its first sheet or the one chosen, read by
// exchange/sheet.h, within its limits; each cell with its kind, so that a
// number cell is its number, a number typed as text follows the ";" list's
// rules and a boolean is no number). Either way the rows come as the lines of
// a list file, each with its number, so that every reader of a list (prices,
// analyses, plans, stock, standard deviations; the program's imports and
// zeva-solve's list options alike) reads both alike.

#include "core/pricelist.h"
#include "exchange/importlayout.h"
#include "exchange/sheet.h"
#include "exchange/suppliermap.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zeva {

// The file filters of the dialogs that choose such a file.
QStringList importFileFilters();

// Reads the file at `path` into rows: of a spreadsheet, the sheet named
// `sheet` (empty: the first), telling `progress` how far it is (a FALSE
// from it stops the read). FALSE with `error` (naming the file and, where
// there is one, its line) when it cannot be read whole or was stopped.
bool readImportRows(const QString& path, ListFile* rows, QString* error, const QString& sheet = QString(),
                    const SheetProgress& progress = {});
// The same, a text file's refusals naming it `shownName` (zeva-solve's list
// options name the file as the user gave it).
bool readListSource(const QString& path, const QString& shownName, ListFile* rows, QString* error,
                    const QString& sheet = QString(), const SheetProgress& progress = {});

// A supplier's price list read as it arrives (exchange/importlayout.h): the
// rows laid out by `layout` (title rows, a units row, empty rows, footnotes
// and extra columns left out, told in `laid`); a price with a currency read.
// A name of the list that `mapping` maps to another name stands for that
// one, unless the list names that one too. `known`: the feeds the run knows
// (the header rule; a line naming one is data). The list's error says why it
// cannot be read.
PriceList supplierPrices(const ListFile& rows, const QString& fileName, const ImportLayout& layout,
                         const SupplierMapping& mapping, LaidOutRows* laid = nullptr, const KnownName& known = {});

// Puts the names of `list` that `mapping` maps to another name under that
// one, unless the list names that one too.
void applySupplierMapping(PriceList& list, const SupplierMapping& mapping);

// The same on the file at `path` (of a workbook, the sheet named `sheet`),
// laid out by `layout` or, without one, by the guess; `progress` as for
// readImportRows. FALSE with `list->error` when it cannot be read.
bool readSupplierPrices(const QString& path, const QString& sheet, const SupplierMapping& mapping, PriceList* list,
                        QStringList* notes = nullptr, const std::optional<ImportLayout>& layout = std::nullopt,
                        const KnownName& known = {}, const SheetProgress& progress = {});

}  // namespace zeva
