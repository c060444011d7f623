#include "core/carbonfile.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "core/safety.h"
#include "platform/runtime.h"

#include <QFileInfo>

#include <memory>

namespace zeva {

QString carbonFileFor(const QString& problemBase)
{
    return problemBase.isEmpty() ? QString() : problemBase + QStringLiteral("_KARBON.DBF");
}

QString carbonFile()
{
    return carbonFileFor(PROBFILEBASE());
}

bool carryCarbonFile(UserPort& port, const QString& fromBase, const QString& toBase, bool replaceAgreed)
{
    BesideFile file;
    file.nameFor = carbonFileFor;
    file.emptyTable = DbfTable(carbonFields()).toBytes();
    file.what = QStringLiteral("karbon ayak izi faktörleri dosyası");
    file.unreadable = QStringLiteral("Karbon ayak izi faktörleri dosyası okunamadı:\n");
    file.unwritable = QStringLiteral("Karbon ayak izi faktörleri dosyası yazılamadı:\n");
    return carryBesideFile(port, file, fromBase, toBase, replaceAgreed);
}

namespace {

void copyTables(const ActiveProblem& from, ActiveProblem* to)
{
    to->AYMTABLE = from.AYMTABLE;
    to->ABMTABLE = from.ABMTABLE;
    to->ABMOTABLE = from.ABMOTABLE;
    to->AMATRIX = from.AMATRIX;
    to->APARAMS = from.APARAMS;
    to->AYMNAMES = from.AYMNAMES;
    to->ABMNAMES = from.ABMNAMES;
    to->ABMUNITS = from.ABMUNITS;
}

}  // namespace

QString footprintReportFile()
{
    return reportFileBeside(QStringLiteral("_AYAKIZI.TXT"));
}

QString writeFootprintReport(UserPort& port, const QList<CarbonFactor>& factors, std::optional<double> cap,
                             const QDateTime& when)
{
    // The tables are copied before the engine runs: it never sees the
    // active problem.
    ActiveProblem p, plain;
    copyTables(G(), &p);
    copyTables(G(), &plain);
    const bool daily = AllTrim(p.APARAMS.value(PRM_TYPE)) == QLatin1String("G");

    std::optional<Footprint> footprint;
    std::optional<CarbonCapState> state;
    QString refusal;
    {
        const EngineScope engine("writeFootprintReport");
        if (cap) {
            refusal = carbonCapRefusal(p, factors, *cap);
            if (refusal.isEmpty())
                addCarbonCap(&p, factors, *cap);
        }
        if (refusal.isEmpty()) {
            AALERT(port);
            QuietPort quiet;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            std::unique_ptr<Optimizer> o;
            if (daily)
                o = std::make_unique<GR_OPTIMIZER>(quiet, p, options);
            else
                o = std::make_unique<KY_OPTIMIZER>(quiet, p, options);
            if (o->optimumFound) {
                footprint = footprintOf(p, *o, factors);
                if (cap)
                    state = carbonCapState(p, *o, *cap);
            } else if (cap) {
                if (const std::optional<double> least = leastFootprint(plain, factors))
                    refusal = carbonCapUnmet(daily, *cap, least);
            }
            port.waitClose();
        }
    }
    if (!refusal.isEmpty()) {
        UYARI(port, refusal);
        return {};
    }
    if (!footprint) {
        ERRMESS(port, carbonfile_text::kNoOptimum);
        return {};
    }
    // The report names the problem file, as zeva-solve's does.
    const QString shown = QFileInfo(openProblemPath()).fileName();
    return writeReportBeside(port, QStringLiteral("_AYAKIZI.TXT"), [&](const QString&) {
        return footprintReportBytes(*footprint, shown, when, state);
    });
}

namespace carbonfile_text {

const QString kNoOptimum = QStringLiteral("Optimum çözüm bulunamadı!\nKarbon ayak izi raporu hazırlanamadı.");

QString unreadable(const QString& file)
{
    return QStringLiteral("Karbon ayak izi faktörleri dosyası (%1) okunamadı:\n").arg(QFileInfo(file).fileName());
}

}  // namespace carbonfile_text

}  // namespace zeva
