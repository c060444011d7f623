#include "reports/ui/diagnosiscommands.h"

#include "core/diagnosis.h"
#include "core/messages.h"
#include "shell/menustate.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

namespace zeva {

QString GEVSETME(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    const QString file = GEVSETMERAPORU(port);
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Gevşetme raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

void diagnosisAfterSolve(STANDARDSHELLWINDOW& w, bool optimum)
{
    const bool lacks = !optimum && G().isOpen() && lacksOptimum();
    if (ShellMenu* menu = w.mainMenu())
        menu->setEnabled(ITEM_GEVSETME, lacks);
    if (lacks && ASK(w.port(), QStringLiteral("Uyarı..."), diagnosis_text::kOffer, BOX_YESNO_QUESTION) == REPLY_YES)
        GEVSETME(w);
}

void installDiagnosisCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("GEVSETME"), [&w] { GEVSETME(w); });
    w.addAfterSolve([&w](bool optimum) { diagnosisAfterSolve(w, optimum); });
}

}  // namespace zeva
