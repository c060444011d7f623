#include "exchange/ui/sweepexchange.h"

#include "core/ui/sweepwindow.h"
#include "exchange/sweepsheet.h"
#include "exchange/ui/gridexchange.h"

namespace zeva {

void saveSweepTable(SweepWindow& window)
{
    const QString file = askSheetFileName(window.port(), QStringLiteral("Tabloyu Kaydet"));
    if (file.isEmpty())
        return;
    writeSheetTold(window.port(), file, sweepSheet(window.result()));
}

void installSweepTableSaver()
{
    SweepWindow::setTableSaver(saveSweepTable);
}

}  // namespace zeva
