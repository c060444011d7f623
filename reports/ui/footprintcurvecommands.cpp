#include "reports/ui/footprintcurvecommands.h"

#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/footprintcurve.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/ui/curverowdialog.h"
#include "core/ui/footprintcurvewindow.h"
#include "platform/runtime.h"
#include "reports/ui/reportpads.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProgressDialog>
#include <QVariant>

namespace zeva {

namespace {

// What the row dialog was last given is kept on the window, by problem file,
// for this run of the program; before that, the dialog offers the cow of the
// last "Metan Salımı" dialog of the same problem.
const char* const kCurveRowKept = "curveRowAnswers";
const char* const kCurveMethaneKept = "methaneAnswers";  // reports/ui/methanecommands.cpp

void offerCurveRowAnswers(const STANDARDSHELLWINDOW& w, CurveRowDialog& d)
{
    QVariantHash answers = w.property(kCurveRowKept).toHash().value(PROBFILEBASE()).toHash();
    if (answers.isEmpty())
        answers = w.property(kCurveMethaneKept).toHash().value(PROBFILEBASE()).toHash();
    if (answers.isEmpty())
        return;
    d.row()->setCurrentIndex(answers.value(QStringLiteral("egri"), CurveRowDialog::kCarbon).toInt());
    d.equation()->setCurrentIndex(answers.value(QStringLiteral("denklem")).toInt());
    d.bodyWeight()->setText(answers.value(QStringLiteral("ca")).toString());
    d.milkFat()->setText(answers.value(QStringLiteral("sy")).toString());
    if (const QString ym = answers.value(QStringLiteral("ym")).toString(); !ym.isEmpty())
        d.ym()->setText(ym);
}

void keepCurveRowAnswers(STANDARDSHELLWINDOW& w, const CurveRowDialog& d)
{
    QVariantHash byProblem = w.property(kCurveRowKept).toHash();
    byProblem.insert(PROBFILEBASE(), QVariantHash{{QStringLiteral("egri"), d.row()->currentIndex()},
                                                  {QStringLiteral("denklem"), d.equation()->currentIndex()},
                                                  {QStringLiteral("ca"), d.bodyWeight()->text()},
                                                  {QStringLiteral("sy"), d.milkFat()->text()},
                                                  {QStringLiteral("ym"), d.ym()->text()}});
    w.setProperty(kCurveRowKept, byProblem);
}

// The carbon footprint's curve problem, from the factors of the companion
// table beside the problem file; none when a box told why not.
std::optional<CurveProblem> carbonCurveOf(UserPort& port)
{
    const QString table = PROBFILEBASE() + QStringLiteral("_KARBON.DBF");
    QList<CarbonFactor> factors;
    QString error;
    if (!readCarbonTable(table, &factors, &error)) {
        ERRBEEP(port);
        ERRMESS(port, error);
        return std::nullopt;
    }
    if (factors.isEmpty()) {
        ERRBEEP(port);
        ERRMESS(port, QStringLiteral("Problemin karbon ayak izi tablosu yok ya da boş:\n%1\n\n"
                                     "NOT: Yem maddelerinin karbon ayak izi faktörleri, problem dosyasının yanındaki "
                                     "bu tabloda verilir.")
                          .arg(QDir::toNativeSeparators(table)));
        return std::nullopt;
    }
    std::optional<CurveProblem> problem = carbonCurveProblem(G(), factors, &error);
    if (!problem) {
        ERRBEEP(port);
        ERRMESS(port, error);
    }
    return problem;
}

}  // namespace

QMdiSubWindow* MALIYETEGRISI(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    if (!G().isOpen())
        return nullptr;
    // A daily ration's curve caps its carbon footprint or its methane: the
    // dialog asks which first.
    std::optional<CurveProblem> problem;
    bool methane = false;
    if (AllTrim(G().APARAMS.value(PRM_TYPE)) == QLatin1String("G")) {
        CurveRowDialog dialog(&w, [&port](const QString& why) { UYARI(port, why); });
        offerCurveRowAnswers(w, dialog);
        if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
            return nullptr;
        keepCurveRowAnswers(w, dialog);
        methane = dialog.methane();
        if (methane) {
            QString error;
            problem = methaneCurveProblem(G(), dialog.inputs(), &error);
            if (!problem) {
                ERRBEEP(port);
                ERRMESS(port, error);
                return nullptr;
            }
        }
    }
    if (!methane && !(problem = carbonCurveOf(port)))
        return nullptr;
    const QString title =
        methane ? QStringLiteral("Maliyet - Metan Eğrisi") : QStringLiteral("Maliyet - Ayak İzi Eğrisi");
    const QString what =
        methane ? QStringLiteral("Maliyet - metan eğrisi") : QStringLiteral("Maliyet - ayak izi eğrisi");

    // Progress in a box with İptal (the part traced is kept) and in the
    // status bar.
    FootprintCurveOptions options;
    QProgressDialog progress(&w);
    progress.setWindowTitle(title);
    progress.setCancelButtonText(QStringLiteral("İptal"));
    progress.setRange(0, options.steps + 1);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setLabelText(QStringLiteral("Eğri çiziliyor..."));
    progress.show();
    options.progress = [&progress, &port, &what](int done, int total) {
        const QString text = QStringLiteral("%1: adım %2 / %3").arg(what).arg(done).arg(total);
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
    port.statusText(curve.cancelled ? QStringLiteral("%1 yarıda kesildi.").arg(what)
                                    : QStringLiteral("%1 bitti: %2 nokta.").arg(what).arg(curve.points.size()));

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
