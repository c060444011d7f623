#pragma once
// The files that imports and the re-pricing take their rows from: a list file
// (.csv or any text: UTF-8 or Windows-1254, ";" or "," between cells) or a
// spreadsheet (.xlsx, .ods: its first sheet or the one chosen, read by exchange/sheet.h, within
// its limits; numbers passed as text with a point). Either way the rows come as the lines of a list file, each with its
// number, so that every reader above (price lists, analyses) reads both alike.

#include "core/pricelist.h"
#include "exchange/sheet.h"

#include <QString>
#include <QStringList>

namespace zeva {

// The file filters of the dialogs that choose such a file.
QStringList importFileFilters();

// Reads the file at `path` into rows: of a spreadsheet, the sheet named
// `sheet` (empty: the first), telling `progress` how far it is (a FALSE
// from it stops the read). FALSE with `error` (naming the file and, where
// there is one, its line) when it cannot be read whole or was stopped.
bool readImportRows(const QString& path, ListFile* rows, QString* error, const QString& sheet = QString(),
                    const SheetProgress& progress = {});

}  // namespace zeva
