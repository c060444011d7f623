#pragma once
// The main window's sweep command, "Fiyat / Limit &Taraması..." (TARAMA) under
// "&Rapor Hazırla": the sweep dialog, the sweep with the please-wait box up,
// the step table written beside the problem file ("<NAME>_TARAMA.TXT") as the
// current report, which "Rapor &Editörü" opens, and the chart in a child
// window of the main window. The chart prints through the report pad's
// printer and print dialog; F2 in the chart window opens the manual's page on
// the sweep through the main window's help display. Called once by the
// program after the main window and its report pad are built.

class QMdiSubWindow;

namespace zeva {

class STANDARDSHELLWINDOW;

void installSweepCommands(STANDARDSHELLWINDOW& w);

// TARAMA itself; the child window it opened, or null when none was opened.
QMdiSubWindow* TARAMA(STANDARDSHELLWINDOW& w);

}  // namespace zeva
