#include "reports/ui/methanecommands.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/methane.h"
#include "core/problemfile.h"
#include "core/ui/methanedialog.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QFileInfo>

namespace zeva {

QString METANSALIMI(STANDARDSHELLWINDOW& w, const QDateTime& when)
{
    if (!G().isOpen())
        return {};
    UserPort& port = w.port();
    // What no answer of the dialog can mend is told before it opens.
    MethaneInputs probe;
    probe.equation = MethaneEquation::Ipcc;
    if (const QString why = methaneRefusal(G(), probe); !why.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, why);
        return {};
    }
    MethaneDialog dialog(&w, [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return {};
    AALERT(port);
    const MethaneRun run = solveMethane(G(), dialog.inputs(), dialog.cap());
    port.waitClose();
    if (!run.refusal.isEmpty() || !run.unmet.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, run.refusal.isEmpty() ? run.unmet : run.refusal);
        return {};
    }
    const QString shown = QFileInfo(G().OPROBSERVER->path()).fileName();
    const QString file = writeReportBeside(port, QStringLiteral("_METAN.TXT"), [&](const QString&) {
        return methaneReport(run.figures, run.cap, shown, when, run.lines, run.cost, run.currency).bytes();
    });
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Metan salımı raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

void installMethaneCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("METANSALIMI"), [&w] { METANSALIMI(w); });
    // The item follows the solve item, on every main menu the window carries.
    w.followItem(ITEM_METANSALIMI, 3550);
}

}  // namespace zeva
