#pragma once
// The main window's no-optimum diagnosis, "Sınırlık Gevşetme &Önerisi"
// (GEVSETME) under "&Rapor Hazırla": the smallest relative move of the
// nutrient and ratio limits that gives the problem an optimum, the
// conflicting limits and the relaxed formula, written beside the problem
// file ("<NAME>_GEVSETME.TXT") as the current report, which "Rapor &Editörü"
// opens. The item is enabled after a solve that found no optimum, and after
// such a solve's report (not after a cancelled parameter dialog) the
// diagnosis is offered in a question box.
//
// "Gevşetme Ö&ncelikleri..." (GEVSETMEONCELIK), in the same state, opens the
// dialog "Gevşetme Öncelikleri" with a priority per limit; "Tamam" keeps the
// priorities for the problem file while the window lives and writes the
// report with them. The item above and the offer use the kept priorities.
// Called once by the program after the main window is built.

#include "core/diagnosis.h"

#include <QString>

namespace zeva {

class STANDARDSHELLWINDOW;

void installDiagnosisCommands(STANDARDSHELLWINDOW& w);

// GEVSETME itself; the report's path, empty when none was written.
QString GEVSETME(STANDARDSHELLWINDOW& w);

// GEVSETMEONCELIK itself; the report's path, empty when none was written
// (the dialog cancelled among others).
QString GEVSETMEONCELIK(STANDARDSHELLWINDOW& w);

// The priorities kept in `w` for the open problem's file (none: every one 1).
DiagnosisOptions keptDiagnosisOptions(const STANDARDSHELLWINDOW& w);

// After a solve: the items' state, and the offer when there was no optimum.
void diagnosisAfterSolve(STANDARDSHELLWINDOW& w, bool optimum);

}  // namespace zeva
