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

#include <QString>
#include <QStringList>

namespace zeva {

// The file filters of the dialogs that choose such a file.
QStringList importFileFilters();

// Reads the file at `path` into rows: of a spreadsheet, the sheet named
// `sheet` (empty: the first). FALSE with `error` (naming the file and, where
// there is one, its line) when it cannot be read whole.
bool readImportRows(const QString& path, ListFile* rows, QString* error, const QString& sheet = QString());
// The same, a text file's refusals naming it `shownName` (zeva-solve's list
// options name the file as the user gave it).
bool readListSource(const QString& path, const QString& shownName, ListFile* rows, QString* error,
                    const QString& sheet = QString());

}  // namespace zeva
