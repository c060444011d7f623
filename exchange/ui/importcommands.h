#pragma once
// The main window's import and re-pricing commands. The start-up calls
// installImportCommands once, after the main window is built:
//   - "&Fiyat Listesi Al..." (RM_FIYATAL, 3650) and "&Analiz Sonuçlarını
//     Al..." (RM_ANALIZAL, 3651) under "Matris &İşlemleri" ask for a file
//     and import it into the reference table chosen in the main menu after
//     the preview (exchange/refimport.h);
//   - "Toplu Fiyat &Güncelleme..." (FIYATGUNCEL, 3652) under "&Rapor
//     Hazırla" opens the re-pricing worklist over the data folder's problem
//     files; when it closes after a run, its report opens in the report
//     editor.

#include "exchange/refimport.h"

namespace zeva {

class STANDARDSHELLWINDOW;
class RepriceDialog;

inline constexpr int ITEM_RM_FIYATAL = 3650;
inline constexpr int ITEM_RM_ANALIZAL = 3651;
inline constexpr int ITEM_FIYATGUNCEL = 3652;

// The import command over the table ticked under "Bir Matris &Seç".
ImportResult RM_IMPORT(STANDARDSHELLWINDOW& w, ImportKind kind);
// The worklist; the dialog is run through the window's dialog runner.
void FIYATGUNCEL(STANDARDSHELLWINDOW& w);

void installImportCommands(STANDARDSHELLWINDOW& w);

}  // namespace zeva
