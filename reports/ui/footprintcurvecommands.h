#pragma once
// The main window's "Maliyet - Ayak İzi &Eğrisi..." (MALIYETEGRISI) under
// "&Rapor Hazırla": the carbon footprint factors of the problem's companion
// table ("<NAME>_KARBON.DBF" beside the problem file), the curve traced with
// a box that tells its progress and can stop it, and the curve's window in a
// child window of the main window. The chart prints through the report pad's
// printer and print dialog; F2 in the window opens the manual's page on it.
// The item is available exactly while "Yem &Formülü" is. Called once by the
// program after the main window and its report pad are built.

class QMdiSubWindow;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_MALIYETEGRISI = 3660;

void installFootprintCurveCommands(STANDARDSHELLWINDOW& w);

// MALIYETEGRISI itself: the child window it opened, or null when none was
// opened (no companion table, a refusal told in a box, or cancelled before
// the first point).
QMdiSubWindow* MALIYETEGRISI(STANDARDSHELLWINDOW& w);

}  // namespace zeva
