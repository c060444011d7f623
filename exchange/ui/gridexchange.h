#pragma once
// The spreadsheet commands of every grid window (the entry windows, the
// active matrix, the reference table): "Tablo Dosyasına &Aktar..."
// (TABLOKAYDET) saves the grid as .xlsx, .ods or .csv, and "B&lok Yapıştır"
// (BLOKYAPISTIR, Ctrl+Shift+V) pastes a tab-separated block from the
// clipboard from the current cell. The grids hand these symbols to the
// handler installed here (see OABS_BROWSER::setCommandHandler).

#include <QString>

class QWidget;

namespace zeva {

class OABS_BROWSER;
class UserPort;
struct Sheet;

inline const QString kSaveGridSymbol = QStringLiteral("TABLOKAYDET");
inline const QString kPasteBlockSymbol = QStringLiteral("BLOKYAPISTIR");

// Installs the commands for every grid; questions and messages go through
// `port`, which must outlive the grids.
void installGridExchange(UserPort& port);

// One command on one grid of `window`; FALSE for a symbol that is not one of
// the two.
bool gridExchangeCommand(OABS_BROWSER& browser, QWidget* window, const QString& symbol, UserPort& port);

// The save dialog of a table's spreadsheet file (.xlsx, .ods or .csv; a name
// without an extension gets .xlsx), with the refusals and the question before
// writing over a file; empty when cancelled or refused (told through `port`).
QString askSheetFileName(UserPort& port, const QString& caption);
// Writes `sheet` to `file` through the atomic writer; the failure, or the
// status line of the success, told through `port`.
bool writeSheetTold(UserPort& port, const QString& file, const Sheet& sheet);

}  // namespace zeva
