#include "reports/ui/sweepcommands.h"

#include "core/messages.h"
#include "core/sweep.h"
#include "core/ui/sweepwindow.h"
#include "reports/ui/reportpads.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QPrinter>

#include <algorithm>

namespace zeva {

namespace {

const QString kNothingToSweep =
    QStringLiteral("Problemde taranacak bir fiyat ya da sınır yok...\n\n"
                   "NOT: Bir yem maddesinin fiyatı ya da bir besin maddesi, oran veya yem\n"
                   "maddesi sınırı taranabilir.");

}  // namespace

QMdiSubWindow* TARAMA(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    if (!G().isOpen())
        return nullptr;
    const QList<SweepTarget> targets = sweepTargets();
    if (targets.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, kNothingToSweep);
        return nullptr;
    }
    SweepDialog dialog(&w, targets, [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return nullptr;

    AALERT(port);
    SweepResult r = runSweep(dialog.target(), dialog.from(), dialog.to(), dialog.steps());
    port.waitClose();
    if (std::none_of(r.steps.begin(), r.steps.end(), [](const SweepStep& s) { return s.solved; })) {
        // Refused at every step: the optimiser's own reason.
        ERRBEEP(port);
        ERRMESS(port, r.refusal.isEmpty() ? QStringLiteral("Problem çözülemedi...") : r.refusal);
        return nullptr;
    }
    writeSweepReport(port, r, QDateTime::currentDateTime());

    SweepPrinting printing;
    if (ReportPads* pads = reportPadsOf(w)) {
        printing.printer = [pads]() -> QPrinter& { return pads->padPrinter(); };
        printing.askPrint = [pads](QWidget* owner, QPrinter& printer) {
            return pads->padDialogs().askPrint(owner, printer, {1, false, printer.outputFileName()});
        };
    }
    auto* window = new SweepWindow(std::move(r), port, std::move(printing));
    QObject::connect(window, &SweepWindow::helpRequested, &w, &STANDARDSHELLWINDOW::showHelp);
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    sub->setWindowIcon(window->windowIcon());
    w.showChildWindow(sub);
    return sub;
}

void installSweepCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("TARAMA"), [&w] { TARAMA(w); });
}

}  // namespace zeva
