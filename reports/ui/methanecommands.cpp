#include "reports/ui/methanecommands.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/methane.h"
#include "core/problemfile.h"
#include "core/ui/methanedialog.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QVariant>

namespace zeva {

namespace {

// What the dialog was last given is kept on the window, by problem file, for
// this run of the program, and offered again.
const char* const kMethaneKept = "methaneAnswers";

void keepAnswers(STANDARDSHELLWINDOW& w, const MethaneDialog& d)
{
    const QVariantHash answers{{QStringLiteral("denklem"), d.equation()->currentIndex()},
                               {QStringLiteral("ca"), d.bodyWeight()->text()},
                               {QStringLiteral("sy"), d.milkFat()->text()},
                               {QStringLiteral("ym"), d.ym()->text()},
                               {QStringLiteral("gwp"), d.gwp()->text()},
                               {QStringLiteral("sinir"), d.capKind()->currentIndex()},
                               {QStringLiteral("deger"), d.capValue()->text()}};
    QVariantHash byProblem = w.property(kMethaneKept).toHash();
    byProblem.insert(PROBFILEBASE(), answers);
    w.setProperty(kMethaneKept, byProblem);
}

void offerAnswers(const STANDARDSHELLWINDOW& w, MethaneDialog& d)
{
    const QVariantHash answers = w.property(kMethaneKept).toHash().value(PROBFILEBASE()).toHash();
    if (answers.isEmpty())
        return;
    d.equation()->setCurrentIndex(answers.value(QStringLiteral("denklem")).toInt());
    d.bodyWeight()->setText(answers.value(QStringLiteral("ca")).toString());
    d.milkFat()->setText(answers.value(QStringLiteral("sy")).toString());
    d.ym()->setText(answers.value(QStringLiteral("ym")).toString());
    d.gwp()->setText(answers.value(QStringLiteral("gwp")).toString());
    d.capKind()->setCurrentIndex(answers.value(QStringLiteral("sinir")).toInt());
    d.capValue()->setText(answers.value(QStringLiteral("deger")).toString());
}

}  // namespace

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
    offerAnswers(w, dialog);
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return {};
    keepAnswers(w, dialog);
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
