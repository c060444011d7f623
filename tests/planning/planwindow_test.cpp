// The plan window from the main menu as the program wires it: problems added
// through the file dialog, the stock typed into its grid, Çöz, the plan report
// as the current report opened by the report pad, the batch sheets printed,
// the chart saved and not blank, the plan saved and opened again, a cell that
// does not read refused.

#include "planning/ui/plancommands.h"
#include "planning/ui/planwindow.h"

#include "exchange/sheet.h"
#include "planfixture.h"
#include "planning/planreport.h"
#include "reports/padtestutil.h"
#include "reports/ui/padwin.h"
#include "support/chartimage.h"

#include <QAction>
#include <QChart>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTextDocument>

#include <map>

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
    EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("Tek tek çözümlerle: 41784.511 TL")));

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

// "Tabloları Kaydet...": the solved plan as a workbook of four sheets, each
// as the plan gives it (numbers as numbers, unrounded), in either format; a
// name of another kind is refused and nothing written.
TEST_F(PlanWindowTest, SolvedPlanIsSavedAsAWorkbook)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    QPushButton* save = nullptr;
    for (QPushButton* b : p->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Tabloları Kaydet..."))
            save = b;
    ASSERT_NE(save, nullptr);
    // Before a solve there is nothing to save.
    save->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    port_.boxes.clear();
    p->solveButton()->click();
    const planning::PlanSolution& s = p->solution();
    ASSERT_EQ(s.status, planning::PlanSolution::Status::Solved);
    planning::Plan plan;
    ASSERT_TRUE(p->readGrids(&plan));
    const std::vector<planning::BatchSheet> batches = planning::batchSheets(s, plan.lines, plan.stock);
    ASSERT_EQ(batches.size(), 2u);

    for (const char* name : {"TABLOLAR", "tablolar.ods"}) {
        SCOPED_TRACE(name);
        port_.fileNames << QString::fromUtf8(name);
        save->click();
        EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        const QString file = data(QString::fromUtf8(name).contains(QLatin1Char('.')) ? QString::fromUtf8(name)
                                                                                   : QString::fromUtf8(name) + ".xlsx");
        auto sheet = [&](const char* title) {
            const SheetRead r = readSheetFile(file, QString::fromUtf8(title));
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            return r.sheet.rows;
        };
        // Plan: each product's amounts add up to what is to be made.
        const QList<SheetRow> planRows = sheet("Plan");
        ASSERT_FALSE(planRows.isEmpty());
        EXPECT_EQ(planRows[0][2].text, QStringLiteral("Miktar"));
        std::map<QString, double> made;
        for (const SheetRow& row : planRows.mid(1)) {
            ASSERT_EQ(row.size(), 3);
            ASSERT_EQ(row[2].kind, SheetCell::Kind::Number);
            made[row[0].text] += row[2].number;
        }
        EXPECT_NEAR(made[QStringLiteral("BROYLER")], 1000.0, 1e-6);
        EXPECT_NEAR(made[QStringLiteral("YUMURTA")], 2000.0, 1e-6);
        // Stock: the wheat's shadow price exactly as solved.
        const QList<SheetRow> stockRows = sheet("Stok");
        ASSERT_EQ(stockRows.size(), 2);
        EXPECT_EQ(stockRows[1][4].number, s.stock[0].shadow);
        // Purchase list: the wheat all from stock, nothing to buy.
        bool wheat = false;
        for (const SheetRow& row : sheet("Satın Alma"))
            if (planning::nameKey(row.value(0).text) == planning::nameKey(QStringLiteral("Buğday"))) {
                wheat = true;
                EXPECT_NEAR(row[1].number, 700.0, 1e-6);
                EXPECT_EQ(row[2].number, 700.0);
                EXPECT_NEAR(row[3].number, 0.0, 1e-9);
            }
        EXPECT_TRUE(wheat);
        // Batch sheets: every weighing of both sheets.
        const QList<SheetRow> batchRows = sheet("Harman Föyleri");
        int at = 1;
        for (const planning::BatchSheet& b : batches)
            for (const planning::BatchLine& l : b.feeds) {
                ASSERT_LT(at, batchRows.size());
                const SheetRow& row = batchRows[at++];
                EXPECT_EQ(row[0].text, b.product);
                EXPECT_EQ(row[1].number, b.batches);
                EXPECT_EQ(row[3].text, l.feed);
                EXPECT_EQ(row[4].number, l.exact);
                EXPECT_EQ(row[6].number, l.rounded);
            }
        EXPECT_EQ(at, batchRows.size());
    }
    // A name of another kind: refused, nothing written.
    port_.fileNames << QStringLiteral("tablolar.txt");
    save->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral(".xlsx ya da .ods"))) << port_.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("tablolar.txt"))));
}

// A compound feed without an AGIRLIK row is warned of in the window as the
// single solve warns of it; the plan is solved and reported all the same.
TEST_F(PlanWindowTest, AMissingWeightRowIsWarnedOf)
{
    ProductFixture unweighed = twoFeeds()[0];
    unweighed.file = QStringLiteral("AGIRSIZ.ZVF");
    unweighed.nutrients.erase(unweighed.nutrients.begin());  // the AGIRLIK row
    ASSERT_TRUE(writeProduct(data(QString()), unweighed));
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    port_.fileNames << data(QStringLiteral("AGIRSIZ.ZVF")) << data(QStringLiteral("YUMURTA.ZVF"));
    p->ADDPROBLEM();
    p->ADDPROBLEM();
    type(p->planGrid(), 0, 1, QStringLiteral("1000"));
    type(p->planGrid(), 1, 1, QStringLiteral("1000"));
    p->solveButton()->click();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->solution().message.toStdString();
    ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port_.boxes[0].title, QStringLiteral("Uyarı..."));
    EXPECT_TRUE(port_.boxes[0].text.startsWith(QStringLiteral("AGIRSIZ: AGIRLIK satırı yok"))) << port_.boxes[0].text.toStdString();
    EXPECT_FALSE(port_.boxes[0].text.contains(QStringLiteral("YUMURTA")));
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("PLAN_PLAN.TXT")));
}

}  // namespace
}  // namespace zeva::test
