#include "reports/ui/footprintcurvecommands.h"

#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/footprintcurve.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/ui/footprintcurvewindow.h"
#include "reports/ui/reportpads.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProgressDialog>

namespace zeva {

QMdiSubWindow* MALIYETEGRISI(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    if (!G().isOpen())
        return nullptr;
    // The factors: the companion table beside the problem file.
    const QString table = PROBFILEBASE() + QStringLiteral("_KARBON.DBF");
    QList<CarbonFactor> factors;
    QString error;
    if (!readCarbonTable(table, &factors, &error)) {
        ERRBEEP(port);
        ERRMESS(port, error);
        return nullptr;
    }
    if (factors.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, QStringLiteral("Problemin karbon ayak izi tablosu yok ya da boş:\n%1\n\n"
                                     "NOT: Yem maddelerinin karbon ayak izi faktörleri, problem dosyasının yanındaki "
                                     "bu tabloda verilir.")
                          .arg(QDir::toNativeSeparators(table)));
        return nullptr;
    }
    const std::optional<CurveProblem> problem = carbonCurveProblem(G(), factors, &error);
    if (!problem) {
        ERRBEEP(port);
        ERRMESS(port, error);
        return nullptr;
    }

    // Progress in a box with İptal (the part traced is kept) and in the
    // status bar.
    FootprintCurveOptions options;
    QProgressDialog progress(&w);
    progress.setWindowTitle(QStringLiteral("Maliyet - Ayak İzi Eğrisi"));
    progress.setCancelButtonText(QStringLiteral("İptal"));
    progress.setRange(0, options.steps + 1);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setLabelText(QStringLiteral("Eğri çiziliyor..."));
    progress.show();
    options.progress = [&progress, &port](int done, int total) {
        const QString text = QStringLiteral("Maliyet - ayak izi eğrisi: adım %1 / %2").arg(done).arg(total);
        progress.setLabelText(text);
        progress.setValue(done);
        port.statusText(text);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    FootprintCurve curve = runFootprintCurve(*problem, options);
    progress.close();
    if (curve.points.empty()) {
        ERRBEEP(port);
        ERRMESS(port, curve.refusal);
        return nullptr;
    }
    port.statusText(curve.cancelled
                        ? QStringLiteral("Maliyet - ayak izi eğrisi yarıda kesildi.")
                        : QStringLiteral("Maliyet - ayak izi eğrisi bitti: %1 nokta.").arg(curve.points.size()));

    ChartPrinting printing;
    if (ReportPads* pads = reportPadsOf(w)) {
        printing.printer = [pads]() -> QPrinter& { return pads->padPrinter(); };
        printing.askPrint = [pads](QWidget* owner, QPrinter& printer) {
            return pads->padDialogs().askPrint(owner, printer, {1, false, printer.outputFileName()});
        };
    }
    auto* window = new FootprintCurveWindow(std::move(curve), port, std::move(printing));
    QObject::connect(window, &FootprintCurveWindow::helpRequested, &w, &STANDARDSHELLWINDOW::showHelp);
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    sub->setWindowIcon(window->windowIcon());
    w.showChildWindow(sub);
    return sub;
}

void installFootprintCurveCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("MALIYETEGRISI"), [&w] { MALIYETEGRISI(w); });
    w.followItem(ITEM_MALIYETEGRISI, 3550);
}

}  // namespace zeva
