/*
 * Builds Qt menus, a toolbar and keyboard shortcuts from one resource menu table, and turns a
 * chosen item into a named command for the owner. The constructor walks the table's entries once
 * and keeps a stack of open popups. It records every popup and item action by id, so the toolbar,
 * the accelerators, the greyed list and later state changes can find them. Choosing an item runs
 * send, which looks up the item's symbol and reports through commandSent whether the owner handled
 * it.
 */
#include "shell/ui/shellmenu.h"

#include "shell/ui/toolbarimages.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidget>

#include <QSet>

namespace zeva {

namespace {
// Table strings are UTF-8 text that may be absent; an absent one becomes a null QString.
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}
}  // namespace

ShellMenu::ShellMenu(const res::MenuTable& table, MenuOwner* owner, QObject* parent)
    : QObject(parent), name_(QString::fromLatin1(table.name)), owner_(owner)
{
    // The popups open at this point of the table, innermost last; each entry lands in
    // stack.last(), and an empty stack means top level.
    QList<QMenu*> stack;
    for (const res::MenuEntry& e : table.entries) {
        switch (e.kind) {
        case res::MenuEntryKind::Popup: {
            // A submenu belongs to its parent popup; the top popups to this menu.
            auto* menu = new QMenu(text(e.caption), stack.isEmpty() ? nullptr : stack.last());
            if (stack.isEmpty())
                topMenus_.append(menu);
            else
                stack.last()->addMenu(menu);
            // A popup's own action is registered like an item's, so its id can grey or enable the
            // whole submenu through setEnabled or apply.
            QAction* a = menu->menuAction();
            a->setStatusTip(text(e.status));
            a->setData(e.id);
            actions_.insert(e.id, a);
            symbols_.insert(e.id, text(e.symbol));
            if (e.help)
                help_.insert(e.id, text(e.help));
            stack.append(menu);
            break;
        }
        // An unmatched end marker is ignored instead of popping past the top level.
        case res::MenuEntryKind::EndPopup:
            if (!stack.isEmpty())
                stack.removeLast();
            break;
        case res::MenuEntryKind::Separator:
            if (!stack.isEmpty())
                stack.last()->addSeparator();
            break;
        case res::MenuEntryKind::Item: {
            // Items are parented to this object and go with it; the popups have no parent, which
            // is why the destructor deletes them.
            auto* a = new QAction(text(e.caption), this);
            a->setStatusTip(text(e.status));
            a->setData(e.id);
            a->setIconVisibleInMenu(false);
            actions_.insert(e.id, a);
            symbols_.insert(e.id, text(e.symbol));
            if (e.help)
                help_.insert(e.id, text(e.help));
            // An item outside any popup is placed in no menu, but its action can still reach the
            // toolbar or get a shortcut.
            if (!stack.isEmpty())
                stack.last()->addAction(a);
            connect(a, &QAction::triggered, this, [this, a] { send(a); });
            break;
        }
        }
    }

    toolBar_ = new QToolBar;
    toolBar_->setObjectName(name_ + QStringLiteral("_ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const res::ToolbarButton& b : table.toolbar) {
        // An image of 0, or an id with no action, turns the button into a separator.
        QAction* a = b.image == 0 ? nullptr : actions_.value(b.id);
        if (!a) {
            toolBar_->addSeparator();
            continue;
        }
        a->setIcon(toolbarImage(b.image));
        a->setToolTip(text(b.tip));
        images_.insert(b.id, b.image);
        toolBar_->addAction(a);
    }

    // One shortcut per key: the first entry that names it.
    QSet<int> taken;
    for (const res::AccelEntry& k : table.accelerators) {
        // Example: ctrl set, shift clear and key Qt::Key_S give Qt::CTRL | Qt::Key_S, the same
        // value as Ctrl+S in QKeySequence.
        const int combo = (k.ctrl ? int(Qt::CTRL) : 0) | (k.shift ? int(Qt::SHIFT) : 0) | int(k.key);
        if (taken.contains(combo))
            continue;
        // The key counts as taken even when the entry's id has no action, so a later entry with
        // the same key is still skipped.
        taken.insert(combo);
        if (QAction* a = actions_.value(k.id))
            a->setShortcut(QKeySequence(combo));
    }

    // Runs last, after every action exists; setEnabled skips ids it does not know.
    for (int id : table.startGreyed)
        setEnabled(id, false);
}

ShellMenu::~ShellMenu()
{
    // The popups have no parent widget; the toolbar may have been taken over
    // by a window, which then deletes it itself.
    for (const QPointer<QMenu>& m : std::as_const(topMenus_))
        delete m.data();
    // QPointer reads null once another owner has deleted the object, and deleting null does
    // nothing.
    delete toolBar_.data();
}

QList<QMenu*> ShellMenu::topMenus() const
{
    QList<QMenu*> menus;
    // Popups deleted elsewhere drop out of the list.
    for (const QPointer<QMenu>& m : topMenus_)
        if (m)
            menus.append(m.data());
    return menus;
}

void ShellMenu::install(QMenuBar* bar) const
{
    // Clearing first means a second install replaces the bar's menus instead of appending
    // duplicates.
    bar->clear();
    for (QMenu* m : topMenus())
        bar->addMenu(m);
}

void ShellMenu::setEnabled(int id, bool enabled)
{
    if (QAction* a = action(id))
        a->setEnabled(enabled);
}

bool ShellMenu::isEnabled(int id) const
{
    QAction* a = action(id);
    return a && a->isEnabled();
}

void ShellMenu::setChecked(int id, bool checked)
{
    if (QAction* a = action(id)) {
        // An item becomes checkable the first time it is ticked or unticked by id; ISCHECKED
        // reports false for an item that was never made checkable.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

bool ShellMenu::ISCHECKED(int id) const
{
    QAction* a = action(id);
    return a && a->isCheckable() && a->isChecked();
}

void ShellMenu::apply(const MenuStateChange& change, QWidget* window)
{
    applyMenuState(change, actions_, window);
}

void ShellMenu::send(QAction* a)
{
    // A tick changes only when the command sets it: the command sees the item
    // as it was before the choice.
    if (a->isCheckable()) {
        // Qt has already flipped the tick before triggered is emitted; flipping it back with
        // signals blocked keeps listeners on changed from reacting to the reversal.
        const QSignalBlocker block(a);
        a->setChecked(!a->isChecked());
    }
    // An id with no symbol gives an empty string, which is still sent.
    const QString symbol = symbols_.value(a->data().toInt());
    const bool handled = sendMenuCommand(owner_, symbol);
    emit commandSent(symbol, handled);
}

void applyMenuState(const MenuStateChange& change, const QHash<int, QAction*>& actions, QWidget* window)
{
    // Enabling runs before ticking, and ids missing from the map are skipped. A null caption
    // leaves the title alone, while an empty non-null one clears it.
    for (const auto& [id, on] : change.enable)
        if (QAction* a = actions.value(id))
            a->setEnabled(on);
    for (const auto& [id, on] : change.check) {
        if (QAction* a = actions.value(id)) {
            a->setCheckable(true);
            a->setChecked(on);
        }
    }
    if (window && !change.caption.isNull())
        window->setWindowTitle(change.caption);
}

}  // namespace zeva
