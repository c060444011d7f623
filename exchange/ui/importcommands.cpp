#include "exchange/ui/importcommands.h"

#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/messages.h"
#include "exchange/importsource.h"
#include "exchange/reprice.h"
#include "exchange/ui/importpreviewdialog.h"
#include "exchange/ui/repricedialog.h"
#include "exchange/ui/sheetchoicedialog.h"
#include "platform/dbf.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/refmatrixedit.h"
#include "refmatrix/reftables.h"
#include "reports/ui/reportpads.h"
#include "shell/menustate.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

namespace zeva {

ImportResult RM_IMPORT(STANDARDSHELLWINDOW& w, ImportKind kind)
{
    UserPort& port = w.port();
    QString table;
    if (w.mainMenu() && w.mainMenu()->ISCHECKED(ITEM_RMSEC_HK))
        table = kAsFedTable;
    else if (w.mainMenu() && w.mainMenu()->ISCHECKED(ITEM_RMSEC_KME))
        table = kDryMatterTable;
    else
        return ImportResult::Cancelled;
    const QString path = findExistingPath(referenceTablePath(table));
    if (path.isEmpty()) {
        ERRMESS(port, kReferenceOpenError);
        return ImportResult::Refused;
    }
    const QString caption = kind == ImportKind::Prices ? QStringLiteral("Fiyat Listesi Al")
                                                       : QStringLiteral("Analiz Sonuçlarını Al");
    const QString source = port.askOpenFileName(caption, FileCommands(port).dataFolder(), importFileFilters());
    if (source.isEmpty())
        return ImportResult::Cancelled;
    const std::optional<QString> sheet = chooseImportSheet(&w, w.dialogRunner(), source);
    if (!sheet)
        return ImportResult::Cancelled;
    DialogImportPort ask(&w, w.dialogRunner());
    return importIntoReferenceTable(port, ask, path, table, kind, source, *sheet);
}

void FIYATGUNCEL(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    const QString folder = FileCommands(port).dataFolder();
    const QStringList files = problemFilesIn(folder);
    if (files.isEmpty()) {
        UYARI(port, QStringLiteral("Veri klasöründe problem dosyası yok: ") + folder);
        return;
    }
    RepriceDialog dialog(&w, port, files, referenceTablePath(kAsFedTable), folder);
    dialog.setDialogRunner(w.dialogRunner());
    runModal(dialog, w.dialogRunner());
    w.MI_ENADISABLE();
    if (!dialog.reportFile().isEmpty())
        if (ReportPads* pads = reportPadsOf(w))
            pads->REPORTPAD();
}

void installImportCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("RM_FIYATAL"), [&w] { RM_IMPORT(w, ImportKind::Prices); });
    w.setCommand(QStringLiteral("RM_ANALIZAL"), [&w] { RM_IMPORT(w, ImportKind::Analysis); });
    w.setCommand(QStringLiteral("FIYATGUNCEL"), [&w] { FIYATGUNCEL(w); });
}

}  // namespace zeva
