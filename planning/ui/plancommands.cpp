#include "planning/ui/plancommands.h"

#include "core/activeproblem.h"
#include "planning/ui/planwindow.h"
#include "reports/ui/reportpads.h"
#include "platform/dbf.h"
#include "shell/ui/standardshellwindow.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QPrinter>

namespace zeva {

QMdiSubWindow* COKLUKARISIM(STANDARDSHELLWINDOW& w)
{
    const QString data = pathForWriting(QDir(G().CDATAPATH).filePath(QStringLiteral("Data")));
    auto* window = new planning::PlanWindow(w.port(), data);
    if (ReportPads* pads = reportPadsOf(w)) {
        ChartPrinting printing;
        printing.printer = [pads]() -> QPrinter& { return pads->padPrinter(); };
        printing.askPrint = [pads](QWidget* owner, QPrinter& printer) {
            return pads->padDialogs().askPrint(owner, printer, {1, false, printer.outputFileName()});
        };
        window->setChartPrinting(std::move(printing));
    }
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    QObject::connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    w.showChildWindow(sub);
    return sub;
}

QMdiSubWindow* HAFTALIKALIM(STANDARDSHELLWINDOW& w)
{
    QMdiSubWindow* sub = COKLUKARISIM(w);
    static_cast<planning::PlanWindow*>(sub->widget())->showPeriods();
    return sub;
}

void installPlanCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("COKLUKARISIM"), [&w] { COKLUKARISIM(w); });
    w.setCommand(QStringLiteral("HAFTALIKALIM"), [&w] { HAFTALIKALIM(w); });
}

}  // namespace zeva
