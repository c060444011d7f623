#include "reports/ui/diagnosiscommands.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/ui/diagnosisweights.h"
#include "core/helpers.h"
#include "shell/menustate.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

#include <QVariant>

namespace zeva {

namespace {

// The priorities given in the dialog are kept on the window, by problem
// file, for this run of the program.
const char* const kKeptProperty = "diagnosisPriorities";

QString problemKey()
{
    return PROBFILEBASE();
}

void keep(STANDARDSHELLWINDOW& w, const DiagnosisOptions& options)
{
    QVariantHash weights;
    for (auto it = options.weights.begin(); it != options.weights.end(); ++it)
        weights.insert(it.key(), it.value());
    QVariantHash byProblem = w.property(kKeptProperty).toHash();
    byProblem.insert(problemKey(), weights);
    w.setProperty(kKeptProperty, byProblem);
}

QString writeReport(STANDARDSHELLWINDOW& w, const DiagnosisOptions& options)
{
    UserPort& port = w.port();
    const QString file = GEVSETMERAPORU(port, options);
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Gevşetme raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

}  // namespace

DiagnosisOptions keptDiagnosisOptions(const STANDARDSHELLWINDOW& w)
{
    DiagnosisOptions options;
    const QVariantHash weights = w.property(kKeptProperty).toHash().value(problemKey()).toHash();
    for (auto it = weights.begin(); it != weights.end(); ++it)
        options.weights.insert(it.key(), it.value().toDouble());
    return options;
}

QString GEVSETME(STANDARDSHELLWINDOW& w)
{
    return writeReport(w, keptDiagnosisOptions(w));
}

QString GEVSETMEONCELIK(STANDARDSHELLWINDOW& w)
{
    if (!G().isOpen())
        return {};
    UserPort& port = w.port();
    QString refusal;
    const std::vector<DiagnosisLimit> limits = relaxableLimits(G(), keptDiagnosisOptions(w), &refusal);
    if (limits.empty()) {
        ERRBEEP(port);
        ERRMESS(port, !refusal.isEmpty() ? refusal
                                          : QStringLiteral("Problemde gevşetilebilecek besin maddesi ya da oran "
                                                           "sınırlığı yok..."));
        return {};
    }
    DiagnosisWeightsDialog dialog(&w, limits, [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return {};
    DiagnosisOptions options;
    options.weights = dialog.weights();
    keep(w, options);
    return writeReport(w, options);
}

void diagnosisAfterSolve(STANDARDSHELLWINDOW& w, bool optimum)
{
    const bool lacks = !optimum && G().isOpen() && lacksOptimum(G());
    if (ShellMenu* menu = w.mainMenu()) {
        menu->setEnabled(ITEM_GEVSETME, lacks);
        menu->setEnabled(ITEM_GEVSETMEONCELIK, lacks);
    }
    if (lacks && ASK(w.port(), QStringLiteral("Uyarı..."), diagnosis_text::kOffer, BOX_YESNO_QUESTION) == REPLY_YES)
        GEVSETME(w);
}

void installDiagnosisCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("GEVSETME"), [&w] { GEVSETME(w); });
    w.setCommand(QStringLiteral("GEVSETMEONCELIK"), [&w] { GEVSETMEONCELIK(w); });
    w.addAfterSolve([&w](bool optimum) { diagnosisAfterSolve(w, optimum); });
}

}  // namespace zeva
