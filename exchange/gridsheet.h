#pragma once
// A grid window's table as a sheet (saved as .xlsx, .ods or .csv), and a
// block of cells pasted into it from a spreadsheet's copy.

#include "editing/browserrules.h"
#include "exchange/sheet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zeva {


// The grid's columns: the server field each shows (from 1) and its title.
struct GridColumns {
    QList<int> fields;
    QStringList captions;
};

// The table as the grid shows it: a first row of the column titles, then one
// row per record. A cell the grid's rules call numeric and that holds a
// number is a number; every other cell is its text without the padding; a
// blank cell is empty.
Sheet gridSheet(const BARRAYSERVER& server, const BrowserRules& rules, const GridColumns& columns,
                const QString& name);

// The cells of a tab-separated block as a spreadsheet puts it on the
// clipboard: lines at CR LF or LF (the last line end ignored), cells at tabs.
QList<QStringList> tabBlock(const QString& text);

struct PasteResult {
    QString error;  // why nothing was pasted, in Turkish; empty: pasted
    int rows = 0;
    int columns = 0;
    bool ok() const { return error.isEmpty(); }
};

// Pastes a tab-separated block into the grid from record `startRec` (from 1)
// and grid column `startColumn` (from 0), each cell through the rules as if
// typed. An empty cell of the block leaves its grid cell as it is. A block
// that reaches past the last record adds records at the end through `growth`
// (as many as its last row with something in it needs, within
// growth.maxRows); without growth it does not fit. The block is checked
// whole first: one that does not fit in the grid's rows (or those it may
// add) and columns, holds a text (or a negative number, or one too large for
// a cell) where a number belongs, or a character Windows-1254 cannot hold,
// is refused and nothing changes.
PasteResult pasteBlock(BARRAYSERVER& server, BrowserRules& rules, const GridColumns& columns, int startRec,
                       int startColumn, const QString& text, const RowGrowth& growth = {});

}  // namespace zeva
