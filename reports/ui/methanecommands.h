#pragma once
// The main window's methane command, "&Metan Salımı..." (METANSALIMI) under
// "&Rapor Hazırla": the dialog "Metan Salımı" (the equation, the cow, a cap),
// then a copy of the open daily ration solved (with the cap's row when a cap
// is asked) and its methane report written beside the problem file
// ("<NAME>_METAN.TXT") as the current report, which "Rapor &Editörü" opens; a
// box then says where the report is. A problem whose methane cannot be told
// or capped, and a cap no ration can meet (with the least methane possible),
// are told in a box and nothing is written. The dialog offers what it was
// last given for the same problem file. The item is available exactly
// while "Yem &Formülü" is. Called once by the program after the main window
// is built.

#include <QDateTime>
#include <QString>

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_METANSALIMI = 3667;

void installMethaneCommands(STANDARDSHELLWINDOW& w);

// METANSALIMI as the menu runs it: the report's path, empty when none was
// written (a box said why, or the dialog was cancelled).
QString METANSALIMI(STANDARDSHELLWINDOW& w, const QDateTime& when = QDateTime::currentDateTime());

}  // namespace zeva
