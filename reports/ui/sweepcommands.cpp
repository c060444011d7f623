/*
 * Runs the price/limit sweep for the TARAMA command. It checks G() for sweepable targets and asks
 * the sweep dialog for a target, range and step count. It then solves the steps under a
 * cancellable progress box, writes the step report and opens the result in a SweepWindow child.
 * That window prints through the report pads' printer and print dialog when the main window has
 * pads, and its help requests reach the main window's showHelp.
 */
#include "reports/ui/sweepcommands.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/sweep.h"
#include "core/ui/sweepwindow.h"
#include "reports/ui/reportpads.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QPrinter>
#include <QProgressDialog>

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
    const QList<SweepTarget> targets = sweepTargets(G());
    // A problem with no price or limit to sweep gets the error box, and the dialog never opens.
    if (targets.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, kNothingToSweep);
        return nullptr;
    }
    SweepDialog dialog(&w, targets, [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return nullptr;

    // Progress: step k of N in a box with İptal (the steps done are kept)
    // and in the status bar.
    QProgressDialog progress(&w);
    progress.setWindowTitle(QStringLiteral("Fiyat / Limit Taraması"));
    progress.setCancelButtonText(QStringLiteral("İptal"));
    // The maximum is one above the chosen step count, so the bar is full only when done reaches
    // steps()+1; for example, 10 steps give the range 0–11.
    progress.setRange(0, dialog.steps() + 1);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    // With auto-close and auto-reset both off, the box stays up showing its last value until the
    // explicit close() after runSweep.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setLabelText(QStringLiteral("Tarama çözülüyor..."));
    progress.show();
    SweepOptions options;
    options.progress = [&progress, &port](int done, int total) {
        const QString text = QStringLiteral("Tarama: adım %1 / %2").arg(done).arg(total);
        progress.setLabelText(text);
        progress.setValue(done);
        port.statusText(text);
        // The sweep runs on this thread, so events are pumped here to let the box repaint and an
        // İptal click register; returning false after İptal is the stop signal handed back to
        // runSweep.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    SweepResult r = runSweep(G(), dialog.target(), dialog.from(), dialog.to(), dialog.steps(), options);
    progress.close();
    port.statusText(r.cancelled ? QStringLiteral("Tarama yarıda kesildi: %1 adım çözüldü.").arg(r.steps.size())
                                : QStringLiteral("Tarama bitti: %1 adım.").arg(r.steps.size()));
    // A cancelled sweep with at least one solved step still gets its report and its window. Only
    // when no step was solved does it end here, showing the refusal text, or a general message
    // when that text is empty.
    if (std::none_of(r.steps.begin(), r.steps.end(), [](const SweepStep& s) { return s.solved; })) {
        // Refused at every step: the optimiser's own reason.
        ERRBEEP(port);
        ERRMESS(port, r.refusal.isEmpty() ? QStringLiteral("Problem çözülemedi...") : r.refusal);
        return nullptr;
    }
    writeSweepReport(port, r, QDateTime::currentDateTime());

    SweepPrinting printing;
    // Without report pads, the printing hooks stay empty.
    if (ReportPads* pads = reportPadsOf(w)) {
        printing.printer = [pads]() -> QPrinter& { return pads->padPrinter(); };
        printing.askPrint = [pads](QWidget* owner, QPrinter& printer) {
            return pads->padDialogs().askPrint(owner, printer, {1, false, printer.outputFileName()});
        };
    }
    // The result is moved into the window, so r must not be read after this line.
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
