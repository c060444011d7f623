/*
 * Computes main-menu states as ordered lists of id/enabled and id/ticked pairs for the window to
 * apply, so a later pair for the same id overrides an earlier one. computeMenuState derives the
 * problem items from the open problem's sizes, and MI_ENADISABLE adds emptying the problem.
 * addedItemsState, rangesAfterSolve and referenceSelection build further changes, which += can
 * append.
 */
#include "shell/menustate.h"

#include "platform/runtime.h"

namespace zeva {

int MenuStateChange::enabledState(int id) const
{
    int state = -1;
    // The loop runs to the end instead of stopping at the first match, so the last pair for the id
    // decides. For example, {3543,false} then {3543,true} gives 1.
    for (const auto& [itemId, on] : enable)
        if (itemId == id)
            state = on ? 1 : 0;
    return state;
}

int MenuStateChange::checkedState(int id) const
{
    int state = -1;
    for (const auto& [itemId, on] : check)
        if (itemId == id)
            state = on ? 1 : 0;
    return state;
}

MenuStateChange& MenuStateChange::operator+=(const MenuStateChange& other)
{
    enable += other.enable;
    check += other.check;
    emptiesProblem = emptiesProblem || other.emptiesProblem;
    // Only a non-null caption replaces this one; an empty but non-null caption still does.
    if (!other.caption.isNull())
        caption = other.caption;
    return *this;
}

MenuStateChange computeMenuState(const ActiveProblem& p)
{
    MenuStateChange s;
    auto set = [&s](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            s.enable.append({id, on});
    };

    if (!p.isOpen()) {
        // close, save, save as, add formula, solve, matrix report, requirement
        // entry, the three reference-matrix builders, the four entry windows
        set({3530, 3532, 3533, 3564, 3550, 3552, 3548, 3546, 3545, 3543, 3540, 3539, 3538, 3537}, false);
        set({ITEM_ARALIKRAPORU}, false);
        s.caption = kProgramTitle;
        s.emptiesProblem = true;
        return s;
    }

    const qsizetype rows = p.AMATRIX.size();
    const qsizetype cells = rows > 0 ? p.AMATRIX.first().size() : 0;
    // A matrix counts as full at two or more rows whose first row has two or more cells. For
    // example, 3 rows of 1 cell is not full, so 3543 is enabled again and the solve items stay
    // grey.
    const bool fullMatrix = rows >= 2 && cells >= 2;

    set({3530, 3532, 3533, 3538, 3537}, true);
    set({3539, 3540, 3550, 3552, 3543, 3545, 3546}, false);
    if (!p.APARAMS.isEmpty() && ExactEqual(p.APARAMS.first(), QStringLiteral("G")))
        set({3548}, true);
    if (!fullMatrix)
        set({3543}, true);
    if (p.AYMNAMES.size() >= 1)
        set({3546}, true);
    if (p.ABMNAMES.size() >= 1)
        set({3545}, true);
    if (p.AYMNAMES.size() >= 2 && p.ABMNAMES.size() >= 2)
        set({3539, 3540}, true);
    if (fullMatrix)
        set({3550, 3552}, true);
    // The ranges follow the solve; a solve without an optimum greys them
    // until the next change of the problem (rangesAfterSolve).
    set({ITEM_ARALIKRAPORU}, fullMatrix);
    return s;
}

MenuStateChange MI_ENADISABLE(ActiveProblem& problem)
{
    MenuStateChange s = computeMenuState(problem);
    if (s.emptiesProblem) {
        // Fresh empty arrays, header and last formula gone, flags lowered.
        problem.reset();
    }
    return s;
}

MenuStateChange rangesAfterSolve(const ActiveProblem& problem, bool optimumFound)
{
    MenuStateChange s;
    s.enable.append({ITEM_ARALIKRAPORU, problem.isOpen() && optimumFound});
    return s;
}

MenuStateChange addedItemsState(const MenuStateChange& change)
{
    MenuStateChange s;
    // The added items change only when the change touched the solve item. For example, with no
    // file open 3550 is greyed, so TARAMA is greyed too; either way both GEVSETME items are
    // greyed.
    const int solve = change.enabledState(3550);
    if (solve >= 0) {
        s.enable.append({ITEM_TARAMA, solve == 1});
        s.enable.append({ITEM_GEVSETME, false});
        s.enable.append({ITEM_GEVSETMEONCELIK, false});
    }
    return s;
}

MenuStateChange referenceSelection(int chosen, bool hkTicked, bool kmeTicked)
{
    MenuStateChange s;
    const int other = chosen == ITEM_RMSEC_HK ? ITEM_RMSEC_KME : ITEM_RMSEC_HK;
    const bool chosenTicked = chosen == ITEM_RMSEC_HK ? hkTicked : kmeTicked;
    const bool otherTicked = chosen == ITEM_RMSEC_HK ? kmeTicked : hkTicked;
    // Choosing the ticked item unticks it and greys the five matrix items. Choosing the other
    // ticks it and unticks the old one. For example, chosen 3569 with 3567 ticked: 3569 becomes
    // ticked, the five items are enabled, and 3567 is unticked.
    const bool select = !chosenTicked;
    s.check.append({chosen, select});
    for (int id : {3572, 3573, 3575, 3650, 3651})
        s.enable.append({id, select});
    if (select && otherTicked)
        s.check.append({other, false});
    return s;
}

}  // namespace zeva
