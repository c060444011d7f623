#pragma once
// The main window's no-optimum diagnosis, "Sınırlık Gevşetme &Önerisi"
// (GEVSETME) under "&Rapor Hazırla": the smallest relative move of the
// nutrient and ratio limits that gives the problem an optimum, the
// conflicting limits and the relaxed formula, written beside the problem
// file ("<NAME>_GEVSETME.TXT") as the current report, which "Rapor &Editörü"
// opens. The item is enabled after a solve that found no optimum, and after
// such a solve's report the diagnosis is offered in a question box. Called
// once by the program after the main window is built.

#include <QString>

namespace zeva {

class STANDARDSHELLWINDOW;

void installDiagnosisCommands(STANDARDSHELLWINDOW& w);

// GEVSETME itself; the report's path, empty when none was written.
QString GEVSETME(STANDARDSHELLWINDOW& w);

// After a solve: the item's state, and the offer when there was no optimum.
void diagnosisAfterSolve(STANDARDSHELLWINDOW& w, bool optimum);

}  // namespace zeva
