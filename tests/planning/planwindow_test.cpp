// The plan window from the main menu as the program wires it: problems added
// through the file dialog, the stock typed into its grid, Çöz, the plan report
// as the current report opened by the report pad, the batch sheets printed,
// the chart saved and not blank, the plan saved and opened again, a cell that
// does not read refused.

#include "planning/ui/plancommands.h"
#include "planning/ui/planwindow.h"

#include "planfixture.h"
#include "reports/padtestutil.h"
#include "reports/ui/padwin.h"
#include "support/chartimage.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTextDocument>

namespace zeva::test {
namespace {

class PlanWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        installPlanCommands(w());
        for (const ProductFixture& s : twoFeeds())
            ASSERT_TRUE(writeProduct(data(QString()), s));
    }

    planning::PlanWindow* openFromMenu()
    {
        QAction* item = w().mainMenu()->action(3610);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        EXPECT_EQ(item->text(), QStringLiteral("&Çoklu Karışım..."));
        EXPECT_TRUE(item->isEnabled());  // no problem needs to be open
        item->trigger();
        QCoreApplication::processEvents();
        planning::PlanWindow* found = nullptr;
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* p = qobject_cast<planning::PlanWindow*>(sub->widget()))
                found = p;
        return found;
    }

    static void type(QTableWidget* grid, int row, int col, const QString& text)
    {
        grid->setItem(row, col, new QTableWidgetItem(text));
    }

    // The window filled as a user fills it: two problems from the file
    // dialog, amounts with a decimal comma, one scarce raw material.
    void fill(planning::PlanWindow* p)
    {
        port_.fileNames << data(QStringLiteral("BROYLER.ZVF")) << data(QStringLiteral("YUMURTA.ZVF"));
        p->ADDPROBLEM();
        p->ADDPROBLEM();
        ASSERT_EQ(p->planGrid()->rowCount(), 2);
        EXPECT_EQ(p->planGrid()->item(0, 0)->text(), QStringLiteral("BROYLER.ZVF"));  // relative to the data folder
        type(p->planGrid(), 0, 1, QStringLiteral("1000,0"));
        type(p->planGrid(), 1, 1, QStringLiteral("2000"));
        p->ADDSTOCK();
        type(p->stockGrid(), 0, 0, QStringLiteral("BUĞDAY"));
        type(p->stockGrid(), 0, 1, QStringLiteral("700"));
    }
};

TEST_F(PlanWindowTest, FromTheMenuToTheReportsAndTheChart)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    p->solveButton()->click();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->solution().message.toStdString();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("BUĞDAY: gölge fiyat 3.3491 TL/Kg")))
        << p->summary()->text().toStdString();
    // Both totals, and beside them what the joint plan saves on the one-at-a-time cost.
    EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("Toplam maliyet: 41691.537 TL")))
        << p->summary()->text().toStdString();
    EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("Tek tek çözümlerle: 41784.511 TL (fark 92.974 TL, %0.22)")))
        << p->summary()->text().toStdString();

    // The plan report is the current report: the report pad opens it.
    const QString report = data(QStringLiteral("PLAN_PLAN.TXT"));
    EXPECT_EQ(G().CREPORTFILE, report);
    pads().REPORTPAD();
    PADWIN* pad = pads().activePad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->ODCRICHEDIT->document()->toPlainText().contains(QStringLiteral("Toplam Maliyet = 41691.537 TL")));

    // The batch sheets print.
    G().CREPORTFILE = data(QStringLiteral("PLAN_HARMAN.TXT"));
    pads().REPORTPAD();
    dialogs_.pdf = tmp_.file(QStringLiteral("harman.pdf"));
    padItem(5179);
    EXPECT_TRUE(bytes(dialogs_.pdf).startsWith("%PDF"));

    // The chart: one bar pair for the wheat, saved and not blank.
    ASSERT_EQ(p->chart()->series().size(), 1);
    const QString png = tmp_.file(QStringLiteral("grafik.png"));
    port_.fileNames << png;
    p->SAVECHART();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(coloursInPlotArea(image), 3);
}

TEST_F(PlanWindowTest, SavedPlanOpensAgainWithItsStock)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    port_.fileNames << QStringLiteral("HAFTA");
    p->SAVEPLAN();
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("HAFTA.ZPL"))));
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("HAFTA.ZST"))));

    // Another window saving over that plan asks first; Hayır keeps it.
    const QByteArray saved = bytes(data(QStringLiteral("HAFTA.ZPL")));
    planning::PlanWindow other(port_, data(QString()));
    other.ADDSTOCK();
    type(other.stockGrid(), 0, 0, QStringLiteral("Arpa"));
    port_.fileNames << QStringLiteral("HAFTA");
    port_.replies << REPLY_NO;
    other.SAVEPLAN();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("HAFTA.ZPL Dosyası mevcut!")));
    EXPECT_EQ(bytes(data(QStringLiteral("HAFTA.ZPL"))), saved);

    planning::PlanWindow again(port_, data(QString()));
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    again.OPENPLAN();
    ASSERT_EQ(again.planGrid()->rowCount(), 2);
    EXPECT_EQ(again.planGrid()->item(1, 0)->text(), QStringLiteral("YUMURTA.ZVF"));
    EXPECT_EQ(again.planGrid()->item(0, 1)->text(), QStringLiteral("1000"));
    ASSERT_EQ(again.stockGrid()->rowCount(), 1);
    EXPECT_EQ(again.stockGrid()->item(0, 0)->text(), QStringLiteral("BUĞDAY"));
    EXPECT_EQ(again.stockGrid()->item(0, 1)->text(), QStringLiteral("700"));
    EXPECT_TRUE(again.windowTitle().contains(QStringLiteral("HAFTA.ZPL")));
    // Solved from the opened plan, the reports carry its name.
    again.SOLVE();
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("HAFTA_PLAN.TXT")));
}

TEST_F(PlanWindowTest, CellsThatDoNotReadAndPlansWithoutOptimumAreTold)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    type(p->stockGrid(), 0, 1, QStringLiteral("7OO"));
    p->solveButton()->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_EQ(port_.boxes[0].text, QStringLiteral("Stok, 1. satır: sayı okunamadı."));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("PLAN_PLAN.TXT"))));

    // Too little soya: the line is named as the one whose removal helps.
    port_.boxes.clear();
    type(p->stockGrid(), 0, 0, QStringLiteral("Soya küspesi"));
    type(p->stockGrid(), 0, 1, QStringLiteral("10"));
    p->solveButton()->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("Kaldırıldığında planın çözümü olan stok satırları: "
                                                            "Soya küspesi")))
        << port_.boxes[0].text.toStdString();
    EXPECT_TRUE(p->chart()->series().isEmpty());
}

TEST_F(PlanWindowTest, ChartNamesADozenStockLinesInFull)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    // Twelve stock lines of names as long as a stock line takes (those that
    // match a feed in the spelling of the problems, as the chart names them).
    const QStringList names = {QStringLiteral("Buğday"),          QStringLiteral("Mısır"),
                               QStringLiteral("Soya küspesi"),    QStringLiteral("Arpa"),
                               QStringLiteral("TAM YAĞLI SOYA"),  QStringLiteral("AYÇİÇEK KÜSP 28"),
                               QStringLiteral("DİKALS.FOSFAT"),   QStringLiteral("MISIR GLUTENİ 6"),
                               QStringLiteral("PAMUK TOHUMU KÜ"), QStringLiteral("KANOLA KÜSPESİ"),
                               QStringLiteral("BALIK UNU 65 HP"), QStringLiteral("ET KEMİK UNU 45")};
    for (int i = 1; i < names.size(); ++i)
        p->ADDSTOCK();
    ASSERT_EQ(p->stockGrid()->rowCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        type(p->stockGrid(), i, 0, names.at(i));
        type(p->stockGrid(), i, 1, QStringLiteral("50000"));
    }
    type(p->stockGrid(), 0, 1, QStringLiteral("700"));
    p->solveButton()->click();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->solution().message.toStdString();

    // The chart at the size the window gives it: every name drawn whole, no
    // two over each other.
    p->window()->show();
    QCoreApplication::processEvents();
    QChart* chart = p->chart();
    if (chart->layout())
        chart->layout()->activate();
    QList<QRectF> boxes;
    QStringList drawn;
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QString shown = text->toPlainText();
        if (!names.contains(shown, Qt::CaseInsensitive) && !shown.endsWith(QStringLiteral("...")))
            continue;
        drawn << shown;
        boxes << text->sceneBoundingRect();
    }
    drawn.sort();
    QStringList want = names;
    want.sort();
    EXPECT_EQ(drawn, want);
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << drawn.value(i).toStdString() << " / "
                                                        << drawn.value(j).toStdString();
}

}  // namespace
}  // namespace zeva::test
