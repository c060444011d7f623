#include "exchange/ui/sweepexchange.h"

#include "core/ui/footprintcurvewindow.h"
#include "core/ui/sweepwindow.h"
#include "exchange/sweepsheet.h"
#include "exchange/tablesheet.h"
#include "exchange/ui/gridexchange.h"

namespace zeva {

void saveSweepTable(SweepWindow& window)
{
    const QString file = askSheetFileName(window.port(), QStringLiteral("Tabloyu Kaydet"));
    if (file.isEmpty())
        return;
    writeSheetTold(window.port(), file, sweepSheet(window.result()));
}

void saveFootprintCurveTable(FootprintCurveWindow& window)
{
    const QString file = askSheetFileName(window.port(), QStringLiteral("Tabloyu Kaydet"));
    if (file.isEmpty())
        return;
    // The sheet of the curve's own table, numbers as numbers.
    writeSheetTold(window.port(), file,
                   tableSheet(footprintCurveCsv(window.curve(), CsvForm::Plain), QStringLiteral("Eğri")));
}

void installSweepTableSaver()
{
    SweepWindow::setTableSaver(saveSweepTable);
    FootprintCurveWindow::setTableSaver(saveFootprintCurveTable);
}

}  // namespace zeva
