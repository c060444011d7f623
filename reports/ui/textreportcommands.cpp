#include "reports/ui/textreportcommands.h"

#include "reports/textreports.h"
#include "shell/ui/standardshellwindow.h"
#include "utility/tktask.h"

#include <QTimer>

namespace zeva {

namespace {

// How long a viewer is watched for a failed start: the desktop's opener that
// finds no program for plain text ends within this with its failure code; a
// viewer that runs longer has shown the report.
constexpr int kViewerWatchMs = 10000;
constexpr int kViewerPollMs = 100;

void watchViewer(STANDARDSHELLWINDOW& w, const ReportViewer& viewer)
{
    auto* timer = new QTimer(&w);
    timer->setInterval(kViewerPollMs);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &w, [&w, timer, polls, viewer] {
        const quint32 code = viewer.task->RETURNCODE();
        if (code == TKTASK::STILL_ACTIVE && ++*polls * kViewerPollMs < kViewerWatchMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (code != TKTASK::STILL_ACTIVE && code != 0)
            viewerFailed(w.port(), viewer.document);
    });
    timer->start();
}

}  // namespace

void installTextReportCommands(STANDARDSHELLWINDOW& w)
{
    using Command = void (*)(UserPort&);
    const QList<QPair<const char*, Command>> commands = {
        {"AMATREPORT", &AMATREPORT},
        {"HKMREPORT", &HKMREPORT},
        {"KMMREPORT", &KMMREPORT},
        {"HMFIATLIST", &HMFIATLIST},
    };
    for (const auto& entry : commands) {
        const Command command = entry.second;
        w.setCommand(QString::fromLatin1(entry.first), [&w, command] { command(w.port()); });
    }
    w.setCommand(QStringLiteral("WNOTEPAD"), [&w] {
        const ReportViewer viewer = WNOTEPAD(w.port());
        if (viewer.task)
            watchViewer(w, viewer);
    });
}

}  // namespace zeva
