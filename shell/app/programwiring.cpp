/*
 * Wires every part of the program into the main window by calling each part's install function in
 * turn with the window. The grid exchange gets only the window's port, and the sweep table saver
 * gets nothing. The carbon windows alone need a step first: their list source is built here from
 * the import reader and its file filters, then handed to their installer.
 */
#include "shell/app/programwiring.h"

#include "editing/ui/entrywindowopeners.h"
#include "exchange/importsource.h"
#include "exchange/ui/gridexchange.h"
#include "exchange/ui/importcommands.h"
#include "exchange/ui/suppliermapwindow.h"
#include "exchange/ui/sweepexchange.h"
#include "library/ui/librarycommands.h"
#include "planning/ui/plancommands.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "reports/ui/carboncommands.h"
#include "reports/ui/diagnosiscommands.h"
#include "reports/ui/footprintcurvecommands.h"
#include "reports/ui/npbalancecommands.h"
#include "reports/ui/methanecommands.h"
#include "reports/ui/reportpads.h"
#include "reports/ui/safetycommands.h"
#include "reports/ui/sweepcommands.h"
#include "reports/ui/textreportcommands.h"
#include "requirements/ui/requirementcommands.h"
#include "shell/ui/standardshellwindow.h"

namespace zeva {

namespace {

// The carbon factors' windows read their lists and sheets through the
// program's one list reader.
void installCarbonWindows(STANDARDSHELLWINDOW& w)
{
    // The read callback only forwards to readImportRows, so the carbon windows read the same
    // files, with the same error text, as the import commands. The filters come from the same
    // place, so their file dialog offers the same file types.
    CarbonListSource lists;
    lists.read = [](const QString& path, ListFile* rows, QString* error) {
        return readImportRows(path, rows, error);
    };
    lists.filters = importFileFilters();
    installCarbonCommands(w, lists);
}

}  // namespace

void wireProgramWindow(STANDARDSHELLWINDOW& w)
{
    installEntryWindowCommands(w);
    installReferenceMatrixCommands(w);
    installReportPadCommands(w);
    installRequirementCommands(w);
    installTextReportCommands(w);
    installSweepCommands(w);
    installFootprintCurveCommands(w);
    installDiagnosisCommands(w);
    installSafetyCommands(w);
    installCarbonWindows(w);
    installNpBalanceCommands(w);
    installMethaneCommands(w);
    installPlanCommands(w);
    installImportCommands(w);
    installSupplierMapCommands(w);
    installLibraryCommands(w);
    installGridExchange(w.port());
    installSweepTableSaver();
}

}  // namespace zeva
