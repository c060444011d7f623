#pragma once
// The main window's plan command, "&Çoklu Karışım..." (COKLUKARISIM) under
// "&Rapor Hazırla": the plan window in a child window of the main window. It
// needs no open problem: the plan names its own problem files. Called once by
// the program after the main window is built.

class QMdiSubWindow;

namespace zeva {

class STANDARDSHELLWINDOW;

void installPlanCommands(STANDARDSHELLWINDOW& w);

// COKLUKARISIM itself: the child window it opened.
QMdiSubWindow* COKLUKARISIM(STANDARDSHELLWINDOW& w);
// "Haftalık Satın Alma &Planı..." (HAFTALIKALIM) beside it: the same window
// turned to its periods (the store and the period prices), where the weeks'
// purchases are planned.
QMdiSubWindow* HAFTALIKALIM(STANDARDSHELLWINDOW& w);

}  // namespace zeva
