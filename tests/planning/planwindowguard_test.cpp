// The plan window's saves behind the output guard, from the window opened
// from the main menu: a chart saved onto a link to one of the plan's problem
// files is refused with both files named and the problem keeps its bytes;
// a failed write while Çöz writes the reports leaves every old report as it
// was and names every report not written.

#include "planning/ui/plancommands.h"
#include "planning/ui/planwindow.h"

#include "planfixture.h"
#include "platform/atomicfile.h"
#include "reports/padtestutil.h"
#include "support/files.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zeva::test {
namespace {

class PlanWindowGuardTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        installPlanCommands(w());
        for (const ProductFixture& s : twoFeeds())
            ASSERT_TRUE(writeProduct(data(QString()), s));
    }

    void TearDown() override
    {
        testhooks::clearAtomicWriteFault();
        PadWindowTest::TearDown();
    }

    // The window from Çoklu Karışım..., two problems and their amounts, solved.
    planning::PlanWindow* openFilledAndSolved()
    {
        QAction* item = w().mainMenu()->action(3610);
        if (!item)
            return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        planning::PlanWindow* p = nullptr;
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* found = qobject_cast<planning::PlanWindow*>(sub->widget()))
                p = found;
        if (!p)
            return nullptr;
        port_.fileNames << data(QStringLiteral("BROYLER.ZVF")) << data(QStringLiteral("YUMURTA.ZVF"));
        p->ADDPROBLEM();
        p->ADDPROBLEM();
        p->planGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1000")));
        p->planGrid()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("2000")));
        p->solveButton()->click();
        return p->solution().status == planning::PlanSolution::Status::Solved ? p : nullptr;
    }
};

TEST_F(PlanWindowGuardTest, AChartOntoALinkToAProblemFileIsRefused)
{
    planning::PlanWindow* p = openFilledAndSolved();
    ASSERT_NE(p, nullptr) << port_.log.join(QLatin1Char('\n')).toStdString();
    port_.boxes.clear();
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString link = tmp_.file(QStringLiteral("grafik.png"));
    ASSERT_TRUE(QFile::link(problem, link));

    port_.fileNames << link;
    p->SAVECHART();
    ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    const QString text = port_.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Grafik dosyası yazılamadı...\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\" (grafik dosyası) ile \"%2\" (plandaki problem dosyası) aynı dosya.")
                                  .arg(link, problem)))
        << text.toStdString();
    EXPECT_EQ(readAll(problem), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A chart beside it is written as before.
    port_.boxes.clear();
    port_.fileNames << tmp_.file(QStringLiteral("grafik2.png"));
    p->SAVECHART();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(readAll(tmp_.file(QStringLiteral("grafik2.png"))).startsWith("\x89PNG"));
}

TEST_F(PlanWindowGuardTest, AFailedReportWriteKeepsTheOldReportsAndNamesEveryOne)
{
    planning::PlanWindow* p = openFilledAndSolved();
    ASSERT_NE(p, nullptr) << port_.log.join(QLatin1Char('\n')).toStdString();
    // An unsaved plan's reports go in the folder "PLAN çıktıları" of the data folder.
    const QString outputs = QStringLiteral("PLAN çıktıları/");
    const QStringList reports{outputs + QStringLiteral("PLAN_PLAN.TXT"), outputs + QStringLiteral("PLAN_BROYLER.TXT"),
                              outputs + QStringLiteral("PLAN_YUMURTA.TXT"), outputs + QStringLiteral("PLAN_HARMAN.TXT")};
    QMap<QString, QByteArray> old;
    for (const QString& r : reports) {
        ASSERT_TRUE(QFileInfo::exists(data(r))) << r.toStdString();
        writeAll(data(r), "eski " + r.toUtf8());  // told apart from any new report
        old.insert(r, readAll(data(r)));
    }

    // The disk fills while the third report's temporary file is written.
    port_.boxes.clear();
    testhooks::failAtomicWrite(testhooks::WriteFault::Write, 2);
    p->solveButton()->click();
    ASSERT_FALSE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    const QString text = port_.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral(": yazılamadı: "))) << text.toStdString();
    for (const QString& r : reports) {
        EXPECT_EQ(readAll(data(r)), old.value(r)) << r.toStdString();
        EXPECT_TRUE(text.contains(data(r))) << r.toStdString() << "\n" << text.toStdString();
    }
    const QStringList left = QDir(data(outputs)).entryList({QStringLiteral(".*.zeva-*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace zeva::test
