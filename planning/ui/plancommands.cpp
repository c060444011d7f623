#include "planning/ui/plancommands.h"

#include "core/activeproblem.h"
#include "planning/ui/planwindow.h"
#include "platform/dbf.h"
#include "shell/ui/standardshellwindow.h"

#include <QDir>
#include <QMdiSubWindow>

namespace zeva {

QMdiSubWindow* COKLUKARISIM(STANDARDSHELLWINDOW& w)
{
    const QString data = pathForWriting(QDir(G().CDATAPATH).filePath(QStringLiteral("Data")));
    auto* window = new planning::PlanWindow(w.port(), data);
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    QObject::connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    w.showChildWindow(sub);
    return sub;
}

void installPlanCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("COKLUKARISIM"), [&w] { COKLUKARISIM(w); });
}

}  // namespace zeva
