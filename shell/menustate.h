#pragma once
// The state of the main menu's items as a plain value: which ids to enable or
// grey, which to tick, in the order they are applied, and what else goes with
// it. The window applies it to its actions (shell/ui/menuactions.h); the
// engine computes it without any widget.

#include "core/activeproblem.h"

#include <QList>
#include <QPair>
#include <QString>

namespace zeva {

// The main window's caption while no problem file is open.
inline const QString kProgramTitle =
    QStringLiteral("ZEVA 2.0 - ZAZ Karma Yem & Rasyon Formülü Hazırlama Programı");

struct MenuStateChange {
    QList<QPair<int, bool>> enable;  // id, enabled (false: greyed); later entries win
    QList<QPair<int, bool>> check;   // id, ticked
    bool emptiesProblem = false;     // the active problem was emptied (no file open)
    QString caption;                 // new caption of the main window; null: unchanged

    // What this change leaves id at: 1 enabled, 0 greyed, -1 untouched.
    int enabledState(int id) const;
    // 1 ticked, 0 unticked, -1 untouched.
    int checkedState(int id) const;
    // Appends the entries of `other` after these.
    MenuStateChange& operator+=(const MenuStateChange& other);
};

// "Fiyat ve &Limit Aralıkları" of "&Rapor Hazırla": the ranges report.
constexpr int ITEM_ARALIKRAPORU = 3601;

// The menu state that the active problem calls for (MI_ENADISABLE without its
// side effects). With a file open: the problem items by the sizes of the
// problem; 3548 is only ever enabled here (for a daily ration), and 3564 is
// never touched; the ranges item goes with the solve item. With no file open:
// the fourteen problem items and the ranges item greyed, the program title as
// caption, and `emptiesProblem` set.
MenuStateChange computeMenuState(const ActiveProblem& problem);

// MI_ENADISABLE: the state above; with no problem file open the active problem
// is emptied as well (tables, lists, matrix, header, last formula, flags).
// The caller applies the answer to the main menu and caption.
MenuStateChange MI_ENADISABLE(ActiveProblem& problem);

// After a solve (the solution report's or the ranges report's): the ranges
// item is offered only while the problem's last solve found an optimum.
MenuStateChange rangesAfterSolve(const ActiveProblem& problem, bool optimumFound);

// Items added to the main menu beside the original ones. Each follows the
// state of the original item whose work it builds on:
//   3597 "Fiyat / Limit &Taraması..." (TARAMA) solves the problem step by
//   step, so it is available exactly while "Yem &Formülü" (3550) is.
inline constexpr int ITEM_TARAMA = 3597;
//   3630 "Sınırlık Gevşetme &Önerisi" (GEVSETME) is enabled by a solve that
//   found no optimum (its command does that), greyed by one that found one,
//   and greyed by any change of the state above that touches the solve item.
inline constexpr int ITEM_GEVSETME = 3630;
//   3631 "Gevşetme Ö&ncelikleri..." (GEVSETMEONCELIK) follows 3630.
inline constexpr int ITEM_GEVSETMEONCELIK = 3631;
// The states of the added items for a change that the state above gives.
MenuStateChange addedItemsState(const MenuStateChange& change);

// The reference-table selection of "Referans &Matrisler" -> "Bir Matris &Seç":
// none, as fed (3567 ticked) or dry matter (3569 ticked), kept only in the
// ticks. While one is selected the items of "Matris &İşlemleri" (3572, 3573,
// 3575, and the imports 3650, 3651) are enabled. A new main menu starts with none.
enum ReferenceSelectionItem : int {
    ITEM_RMSEC_HK = 3567,   // "&Havada Kuru"
    ITEM_RMSEC_KME = 3569,  // "&Kuru Madde Esaslı"
};

// RMSEC_HK (`chosen` 3567) and RMSEC_KME (3569): choosing the ticked item
// selects none; choosing the other selects it. `hkTicked` and `kmeTicked` are
// the ticks before the choice.
MenuStateChange referenceSelection(int chosen, bool hkTicked, bool kmeTicked);

}  // namespace zeva
