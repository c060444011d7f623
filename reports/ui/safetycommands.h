#pragma once
// The main window's safety-margin commands:
//   - "Besin Maddesi &Değişkenliği" (BMDEGISKENLIK) under "Aktif Problem
//     &Girişleri": the window of standard deviations and probabilities, a
//     child window of the main window (one at a time: a second choice brings
//     the open one forward);
//   - "&Güvenli Formül" (GUVENLIFORMUL) under "&Rapor Hazırla": the safe
//     formula with the please-wait box up, its report written beside the
//     problem file ("<NAME>_GUVENLI.TXT") as the current report, which "Rapor
//     &Editörü" opens; a box then says where the report is and so.
// Both items are available exactly while "Yem &Formülü" is. Called once by
// the program after the main window is built.

#include <QString>

class QMdiSubWindow;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_GUVENLIFORMUL = 3620;
inline constexpr int ITEM_BMDEGISKENLIK = 3621;

void installSafetyCommands(STANDARDSHELLWINDOW& w);

// GUVENLIFORMUL as the menu runs it: the report's path (empty when none was
// written), told in a box.
QString GUVENLIFORMULMENU(STANDARDSHELLWINDOW& w);

// BMDEGISKENLIK itself: the child window, or null when none was opened.
QMdiSubWindow* BMDEGISKENLIK(STANDARDSHELLWINDOW& w);

}  // namespace zeva
