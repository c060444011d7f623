#pragma once
// The main window's carbon footprint commands:
//   - "&Karbon Ayak İzi Faktörleri" (KARBONFAKTOR) under "Aktif Problem
//     &Girişleri", after "Besin Maddesi &Değişkenliği": the factors of the open
//     problem's feeds (core/ui/carbonwindow.h, "<NAME>_KARBON.DBF"), a child
//     window of the main window (one at a time);
//   - "&Karbon Ayak İzi Raporu..." (KARBONRAPORU) under "&Rapor Hazırla",
//     after "&Güvenli Formül": asks for an optional cap on the footprint,
//     solves the problem (with the cap as one more row) and writes the
//     footprint report beside the problem ("<NAME>_AYAKIZI.TXT") as the
//     current report, which "Rapor &Editörü" opens; without factors it says
//     so and offers the factors' window;
//   - "&Karbon Ayak İzi Faktörleri" (RM_KARBONYAZIM) under "Referans
//     Matrisler > Matris İşlemleri", after "Standart &Sapmalar": the same
//     window over the chosen reference table's companion
//     ("<TABLE>_KARBON.DBF"), whose factors go into a problem with its feeds.
// The first two are available exactly while "Yem &Formülü" is, the last
// while "&Matris Yazımı" is.

#include "core/ui/carbonwindow.h"

#include <QString>

#include <optional>

class QMdiSubWindow;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_KARBONFAKTOR = 3671;
inline constexpr int ITEM_KARBONRAPORU = 3672;
inline constexpr int ITEM_RM_KARBONYAZIM = 3673;

// `lists`: where the windows' "Listeden Al..." reads (the program passes its
// reader of lists and sheets).
void installCarbonCommands(STANDARDSHELLWINDOW& w, CarbonListSource lists);

// KARBONFAKTOR: the child window, or null when none was opened.
QMdiSubWindow* KARBONFAKTOR(STANDARDSHELLWINDOW& w, const CarbonListSource& lists);
// RM_KARBONYAZIM: the window over the table chosen in the main menu.
QMdiSubWindow* RM_KARBONYAZIM(STANDARDSHELLWINDOW& w, const CarbonListSource& lists);
// KARBONRAPORU as the menu runs it: the report's path (empty when none was
// written), told in a box.
QString KARBONRAPORU(STANDARDSHELLWINDOW& w, const CarbonListSource& lists);

}  // namespace zeva
