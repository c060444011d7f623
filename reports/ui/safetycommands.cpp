/*
 * Hooks the safety-margin commands into the main window. BMDEGISKENLIK keeps at most one
 * SafetyWindow child: it raises an existing one, or builds a new one and shows it.
 * GUVENLIFORMULMENU runs GUVENLIFORMUL and, when a file was written, beeps and names the file in a
 * box. installSafetyCommands registers both under their command names and places their two items
 * after item 3550.
 */
#include "reports/ui/safetycommands.h"

#include "core/messages.h"
#include "core/safety.h"
#include "core/ui/safetywindow.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zeva {

QMdiSubWindow* BMDEGISKENLIK(STANDARDSHELLWINDOW& w)
{
    // Without an open problem in G() nothing is shown, and null comes back.
    if (!G().isOpen())
        return nullptr;
    // An existing SafetyWindow is reused: it is made the active child, and no second window is
    // built.
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        if (qobject_cast<SafetyWindow*>(sub->widget())) {
            w.mdiArea()->setActiveSubWindow(sub);
            return sub;
        }
    auto* window = new SafetyWindow(w.port());
    // A window whose data did not load is deleted before any subwindow takes it, and null tells
    // the caller that nothing was opened.
    if (!window->loaded()) {
        delete window;
        return nullptr;
    }
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    w.showChildWindow(sub);
    return sub;
}

QString GUVENLIFORMULMENU(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    const QString file = GUVENLIFORMUL(port);
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Güvenli formül raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

void installSafetyCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("BMDEGISKENLIK"), [&w] { BMDEGISKENLIK(w); });
    w.setCommand(QStringLiteral("GUVENLIFORMUL"), [&w] { GUVENLIFORMULMENU(w); });
    // The items follow the solve item, on every main menu the window carries.
    for (int id : {ITEM_GUVENLIFORMUL, ITEM_BMDEGISKENLIK})
        w.followItem(id, 3550);
}

}  // namespace zeva
