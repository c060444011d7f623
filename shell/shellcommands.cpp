/*
 * Runs the solve through the optimiser of the problem's type, copies estimated requirement rows
 * into the active problem's nutrient table, and finds and shows the help files. COZUM wraps the
 * caller's report step so that it can tell a cancelled parameter dialog apart from a written
 * report. It then copies the optimiser's formula into AKMMDATA. handOverRequirements either
 * overwrites the matching nutrient rows or rebuilds the nutrient table, feeds and matrix from
 * scratch, then raises the problem's change flags. The help paths are all found from the folder of
 * the binary.
 */
#include "shell/shellcommands.h"

#include "core/messages.h"
#include "core/numeric.h"
#include "platform/runtime.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zeva {

namespace {

constexpr int kRowCells = 5;

// A requirement row with exactly the five cells of a nutrient row.
Row nutrientRow(const Row& row)
{
    // mid keeps at most the first five cells; a three-cell row gets two blank cells, so every
    // nutrient row has the same width.
    Row r = row.mid(0, kRowCells);
    while (r.size() < kRowCells)
        r << blankCell();
    return r;
}

bool hasValue(const QString& cell)
{
    // A cell of only spaces counts as empty.
    return !AllTrim(cell).isEmpty();
}

// True as soon as one nutrient has a fixed value, a lower limit or an upper limit; an empty table
// gives false.
bool anyLimit(const Table& nutrients)
{
    for (const Row& r : nutrients)
        if (hasValue(r.value(BMFIX)) || hasValue(r.value(BMLLIMIT)) || hasValue(r.value(BMULIMIT)))
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- solve

bool COZUM(UserPort& port, const OptimizerOptions& givenOptions, bool* optimum, bool* cancelled)
{
    bool found = false;
    // The report step answers false when the parameter dialog is cancelled.
    bool declined = false;
    OptimizerOptions options = givenOptions;
    // Without a given step, the optimiser's own SONUCDOSYA runs. `declined` is captured by
    // reference, which holds because the optimiser is built and destroyed within this call.
    options.reportStep = [&declined, step = givenOptions.reportStep](Optimizer& o) {
        const bool answer = step ? step(o) : o.SONUCDOSYA();
        declined = !answer;
        return answer;
    };
    ActiveProblem& p = G();
    const QString type = p.APARAMS.value(PRM_TYPE);
    // A ratio the solve has to pass over is named before the solve begins.
    if (ExactEqual(type, QStringLiteral("K")) || ExactEqual(type, QStringLiteral("G")))
        warnUnusedRatios(port, p);
    AALERT(port);
    bool kept = false;
    if (ExactEqual(type, QStringLiteral("K"))) {
        KY_OPTIMIZER optimizer(port, p, options);
        // AKMMDATA is touched only when RESULT() is true; otherwise it keeps any earlier formula
        // and kept stays false.
        if (optimizer.RESULT()) {
            // The report is written. Only an optimum gives a formula to add
            // to the dry-matter table; no earlier one outlives a solve that
            // found none.
            p.AKMMDATA = optimizer.optimumFound ? optimizer.AKMM_DATA : QList<KmmPair>{};
            kept = !p.AKMMDATA.isEmpty();
        }
        found = optimizer.optimumFound;
        optimizer.DESTROY_OLDS();
    } else if (ExactEqual(type, QStringLiteral("G"))) {
        GR_OPTIMIZER optimizer(port, p, options);
        found = optimizer.optimumFound;
        optimizer.DESTROY_OLDS();
    }
    if (optimum)
        *optimum = found;
    if (cancelled)
        *cancelled = declined;
    // The optimisers take the box down themselves; a problem of no known type
    // never reaches one, and the box must not stay up.
    port.waitClose();
    return kept;
}

// ---------------------------------------------------------------- requirements

bool handOverRequirements(UserPort& port, const Table& rows, const std::function<void()>& menuState,
                          ActiveProblem& p)
{
    // Replace mode needs at least two entries in both the table and the name list; anything less
    // rebuilds the whole table.
    if (p.ABMTABLE.size() >= 2 && p.ABMNAMES.size() >= 2) {
        if (anyLimit(p.ABMTABLE)
            && ASK(port, QStringLiteral("Uyarı"), kReplaceQuestion, BOX_YESNO_QUESTION) == REPLY_NO)
            return false;
        // Only the first nutrient with a matching trimmed name is overwritten, and a code that
        // matches no nutrient is ignored.
        for (const Row& requirement : rows) {
            const QString code = AllTrim(requirement.value(BMNAME));
            if (code.isEmpty())
                continue;
            for (Row& nutrient : p.ABMTABLE) {
                if (AllTrim(nutrient.value(BMNAME)) == code) {
                    nutrient = nutrientRow(requirement);
                    break;
                }
            }
        }
        // Rebuilt after the rows change, so the name list follows the new table.
        p.rebuildNutrientNames();
    } else {
        if (!p.AYMTABLE.isEmpty()
            && ASK(port, QStringLiteral("Uyarı"), kDiscardFeedsQuestion, BOX_YESNO_QUESTION) == REPLY_NO)
            return false;
        p.ABMTABLE.clear();
        for (const Row& requirement : rows)
            p.ABMTABLE << nutrientRow(requirement);
        p.rebuildNutrientNames();
        p.AYMTABLE.clear();
        p.AYMNAMES.clear();
        p.AMATRIX.clear();
        // One empty row per nutrient keeps the matrix row count equal to the table's: three
        // requirement rows give three empty matrix rows.
        for (qsizetype i = 0; i < p.ABMTABLE.size(); ++i)
            p.AMATRIX << Row{};
        p.matrixReplaced();
        p.LYMCHANGED = true;
        p.LMATCHANGED = true;
    }
    // Raised in both modes, after a No has already returned.
    p.LBMCHANGED = true;
    if (menuState)
        menuState();
    return true;
}

bool NRESTOFDC1(UserPort& port, const RequirementEstimator& estimator, const std::function<void()>& menuState,
                ActiveProblem& p)
{
    if (!estimator)
        return false;
    AALERT(port);
    // The please-wait box is down before the estimator opens its own dialogs.
    port.waitClose();
    const RequirementEstimate estimate = estimator(1);
    // A false LDDEG leaves the problem untouched and answers false, whatever ABMREQM holds.
    if (!estimate.LDDEG)
        return false;
    return handOverRequirements(port, estimate.ABMREQM, menuState, p);
}

void NRESTOFDC2(UserPort& port, const RequirementEstimator& estimator)
{
    if (!estimator)
        return;
    AALERT(port);
    port.waitClose();
    estimator(2);
}

// ---------------------------------------------------------------- help

namespace {

QString helpFolder()
{
    // Found from the binary's folder, not the current folder.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/zeva/help"));
}

}  // namespace

QString helpFilePath()
{
    // cleanPath folds the "..": /opt/zeva/bin/../share/zeva/help/zeva.qhc becomes
    // /opt/zeva/share/zeva/help/zeva.qhc.
    return QDir::cleanPath(helpFolder() + QStringLiteral("/zeva.qhc"));
}

QStringList helpCompanionFiles()
{
    return {QDir::cleanPath(helpFolder() + QStringLiteral("/zeva.qch"))};
}

QString helpOnHelpTopic()
{
    return QStringLiteral("HelpOnHelp");
}

void showHelpTopic(UserPort& port, const HelpDisplay& display, const QString& topic)
{
    // Each case returns; the error box names the path that the display reports for that outcome.
    switch (display.show(topic)) {
    case HelpDisplay::Shown::Opened:
        return;
    case HelpDisplay::Shown::Missing:
        ERRMESS(port, kHelpMissing + QLatin1Char('\n') + display.missingFile());
        return;
    case HelpDisplay::Shown::NoViewer:
        ERRMESS(port, kHelpNoViewer + QLatin1Char('\n') + display.existingFile());
        return;
    }
}

}  // namespace zeva
