/*
 * Carries one requirement estimate from the dialogs to a result. The animal type comes first, then
 * that type's input dialog copied into the estimator, then compute. After that, either the rows
 * stay in the estimator, or the report bytes go to requirementReportPath and become the problem's
 * current report. Every cancel or failure returns false.
 */
#include "requirements/estimationrun.h"

#include "core/messages.h"
#include "core/helpers.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/dbf.h"

#include <QDir>

namespace zeva {

QString requirementReportPath(const ActiveProblem& p)
{
    // No data directory gives an empty path, which runRequirementEstimate turns into the
    // report-failure box.
    if (p.CDATAPATH.isEmpty())
        return QString();
    return pathForWriting(QDir(p.CDATAPATH).filePath(QStringLiteral("Data/") + kRequirementReportName));
}

bool runRequirementEstimate(NUTREQESTIMATE& e, RequirementDialogs& dialogs, UserPort& port, int destination,
                            ActiveProblem& p)
{
    // LDDEG is cleared first so that every early return below leaves it false.
    e.LDDEG = false;
    const AnimalTypeAnswer type = dialogs.askAnimalType(destination);
    if (type.NSTIPI == 0)
        return false;
    e.NSTIPI = type.NSTIPI;
    // Only 2 stays detailed; any other answer, such as 0 or 3, becomes 1.
    e.NRTIPI = static_cast<std::uint16_t>(type.NRTIPI == 2 ? 2 : 1);

    switch (e.NSTIPI) {
    case NUTREQESTIMATE::kYoung: {
        const YoungCattleAnswer a = dialogs.askYoungCattle();
        if (a.result != 1)
            return false;
        e.NCANAGIR = static_cast<float>(a.NCANAGIR);
        e.NENECONS = a.NENECONS;
        e.NBEKCAAR = static_cast<float>(a.NBEKCAAR);
        e.NCESTYPE = a.NCESTYPE;
        break;
    }
    case NUTREQESTIMATE::kCow: {
        const CowAnswer a = dialogs.askCow();
        if (a.result != 1)
            return false;
        e.NCANAGIR = static_cast<float>(a.NCANAGIR);
        e.NENECONS = a.NENECONS;
        e.NSUTVERI = static_cast<float>(a.NSUTVERI);
        e.NSYAGTES = a.NSYAGTES;
        e.NGEBEGUN = a.NGEBEGUN;
        e.NGEBESAY = a.NGEBESAY;
        e.NYEMTUKE = a.NYEMTUKE;
        e.NENGKARO = static_cast<float>(a.NENGKARO);
        e.NISTAGKA = a.NISTAGKA;
        break;
    }
    case NUTREQESTIMATE::kBull: {
        const BullAnswer a = dialogs.askBull();
        if (a.result != 1)
            return false;
        e.NCANAGIR = static_cast<float>(a.NCANAGIR);
        e.NENECONS = a.NENECONS;
        break;
    }
    // An animal type outside the three cases ends the estimate without opening a data dialog.
    default:
        return false;
    }

    // The zero tests, the share of the intake states, the models and the rows
    // or the report text.
    if (!e.compute(destination == NUTREQESTIMATE::kRows ? NUTREQESTIMATE::kRows : NUTREQESTIMATE::kReport))
        return false;
    // Rows stay in e for the caller, and nothing is written to disk.
    if (destination == NUTREQESTIMATE::kRows)
        return true;

    const QString path = requirementReportPath(p);
    // On an empty path or a failed write, the box is shown and CREPORTFILE keeps its old value.
    if (path.isEmpty() || !writeOutputFile({QStringLiteral("gereksinim raporu"), path}, e.reportBytes(), nullptr, problemInputs())) {
        ERRMESS(port, kRequirementReportFailed);
        return false;
    }
    p.CREPORTFILE = path;
    return true;
}

}  // namespace zeva
