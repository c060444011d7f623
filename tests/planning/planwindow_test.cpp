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
#include "platform/codec.h"
#include "platform/dbf.h"
#include "platform/dbfcheck.h"
#include "shell/helptopics.h"
#include "shell/ui/dialoghelp.h"
#include "support/chartimage.h"
#include "support/files.h"

#include <QAction>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTest>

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

    QMdiSubWindow* frameOf(const planning::PlanWindow* p) const
    {
        for (QMdiSubWindow* sub : window_->mdiArea()->subWindowList())
            if (sub->widget() == p)
                return sub;
        return nullptr;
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

    // The window opened from the menu, filled and saved as HAFTA; null when
    // it did not open or the save failed.
    planning::PlanWindow* openFilledAndSaved()
    {
        planning::PlanWindow* p = openFromMenu();
        if (!p)
            return nullptr;
        fill(p);
        port_.fileNames << QStringLiteral("HAFTA");
        return p->savePlan() ? p : nullptr;
    }

    // "Hepsini Kapat" is a menu item of the report pad: the pad opened on a
    // report of its own.
    void openReportPad()
    {
        const QString report = data(QStringLiteral("NOT.TXT"));
        writeBytes(report, "not\r\n");
        G().CREPORTFILE = report;
        pads().REPORTPAD();
    }

    // The next round starts from an empty main window and no HAFTA plan.
    void closeAllPlans()
    {
        port_.replies.clear();
        for (QMdiSubWindow* sub : window_->mdiArea()->subWindowList())
            if (qobject_cast<planning::PlanWindow*>(sub->widget())) {
                port_.replies << REPLY_NO;
                sub->close();
            }
        window_->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        port_.replies.clear();
        port_.fileNames.clear();
        QFile::remove(data(QStringLiteral("HAFTA.ZPL")));
        QFile::remove(data(QStringLiteral("HAFTA.ZST")));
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
    const QString report = data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT"));
    EXPECT_EQ(G().CREPORTFILE, report);
    pads().REPORTPAD();
    PADWIN* pad = pads().activePad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->ODCRICHEDIT->document()->toPlainText().contains(QStringLiteral("Toplam Maliyet = 41691.537 TL")));

    // The batch sheets print.
    G().CREPORTFILE = data(QStringLiteral("PLAN çıktıları/PLAN_HARMAN.TXT"));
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
    // A name of another kind (the plan's own) is never the chart's: the
    // chart goes beside it as a PNG and the plan stays as it was.
    const QString plan = tmp_.file(QStringLiteral("grafik.ZPL"));
    test::writeAll(plan, "plan");
    port_.fileNames << plan;
    p->SAVECHART();
    EXPECT_EQ(bytes(plan), QByteArray("plan"));
    EXPECT_FALSE(QImage(plan + QStringLiteral(".png")).isNull());
}

// Tam harmanlar ticked: the batch sheets are exact (every weight on its
// step, the soybean meal's least weighing kept or the feed absent), the
// summary says how each batch was found, and the stock grid's least weighing
// is saved with the plan and read back.
// "Haftalık Satın Alma Planı..." beside "Çoklu Karışım...": the same window,
// turned to its periods (the store's tab in front, the focus in its grid),
// whose store rows are typed there, and which closes as the plan window does.
TEST_F(PlanWindowTest, TheWeeksPurchasesOpenThePlanWindowOnItsPeriods)
{
    showActive();
    QAction* item = w().mainMenu()->action(3611);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Haftalık Satın Alma &Planı..."));
    EXPECT_TRUE(item->isEnabled());  // no problem needs to be open
    item->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(w().mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = w().mdiArea()->subWindowList().first();
    auto* p = qobject_cast<planning::PlanWindow*>(sub->widget());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w().mdiArea()->activeSubWindow(), sub);
    EXPECT_TRUE(p->periodTabs()->isVisible());
    EXPECT_EQ(p->periodTabs()->tabText(p->periodTabs()->currentIndex()), QStringLiteral("Depo"));
    EXPECT_TRUE(p->storeGrid()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->storeGrid());
    // F2 there: the manual's part on the plans over periods; in the plan's
    // grid the window's own page.
    EXPECT_EQ(helpPageOf(windowHelpTopicOf(*p->storeGrid())), QStringLiteral("coklu-karisim.html#donemler"));
    EXPECT_EQ(helpPageOf(windowHelpTopicOf(*p->planGrid())), QStringLiteral("coklu-karisim.html#pencere"));

    // A store row typed where the focus is, and the window closed again: a
    // changed plan is asked about (Hayır: left unsaved).
    p->ADDSTORE();
    type(p->storeGrid(), 0, 0, QStringLiteral("MISIR"));
    port_.replies << REPLY_NO;
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(port_.log.contains(QStringLiteral("box 35 Uyarı...: Değişiklikler kaydedilsin mi?")))
        << port_.log.join(QLatin1Char('\n')).toStdString();

    // "Çoklu Karışım..." still opens the window as it did, the store's tab
    // not forced in front.
    planning::PlanWindow* plain = openFromMenu();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(QApplication::focusWidget(), plain->storeGrid());
}

TEST_F(PlanWindowTest, ExactBatchesFromTheWindow)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    p->ADDSTOCK();
    type(p->stockGrid(), 1, 0, QStringLiteral("Soya küspesi"));
    type(p->stockGrid(), 1, 3, QStringLiteral("5"));
    type(p->stockGrid(), 1, 4, QStringLiteral("300"));
    p->exactBatchesBox()->setChecked(true);
    p->solveButton()->click();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->solution().message.toStdString();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p->summary()->text().count(QStringLiteral("Tam harman: tartılabilen en düşük maliyetli harman")), 2)
        << p->summary()->text().toStdString();
    // The exact sheet's own column, not the rounded sheet's warning.
    const QString sheets = cp1254::decode(bytes(data(QStringLiteral("PLAN çıktıları/PLAN_HARMAN.TXT"))));
    EXPECT_FALSE(sheets.contains(QStringLiteral("YUVARLAMA")));
    EXPECT_TRUE(sheets.contains(QStringLiteral("Terazi")));
    const std::vector<planning::BatchSheet> exact =
        planning::batchSheets(p->solution(), {}, {{QStringLiteral("Soya küspesi"), {}, {}, 5.0, 0, 300.0},
                                                 {QStringLiteral("BUĞDAY"), 700.0, {}, {}}},
                              [] {
                                  planning::BatchOptions o;
                                  o.exact = true;
                                  return o;
                              }());
    ASSERT_EQ(exact.size(), 2u);
    for (const planning::BatchSheet& sh : exact) {
        ASSERT_TRUE(sh.solved.found());
        for (const planning::BatchLine& l : sh.feeds) {
            if (l.feed == QLatin1String("Soya küspesi")) {
                EXPECT_GE(l.rounded, 300.0);
                EXPECT_NEAR(l.rounded / 5.0, std::round(l.rounded / 5.0), 1e-9);
            }
            EXPECT_GT(l.rounded, 0.0) << l.feed.toStdString();
        }
        EXPECT_FALSE(sh.anyBroken());
    }

    port_.fileNames << QStringLiteral("HAFTA");
    p->SAVEPLAN();
    planning::PlanWindow again(port_, data(QString()));
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    again.OPENPLAN();
    ASSERT_EQ(again.stockGrid()->rowCount(), 2);
    EXPECT_EQ(again.stockGrid()->item(1, 4)->text(), QStringLiteral("300"));
    EXPECT_TRUE(again.stockGrid()->item(0, 4) == nullptr || again.stockGrid()->item(0, 4)->text().isEmpty());
}

// A plan over periods with Tam harmanlar: each product's exact batch sheet
// in its period's part of the batch sheets, the status line naming the
// product and period being solved, the summary each one's note; the bins
// typed reach the batches (one bin: the broiler, whose every feed the macro
// scale weighs, has no exact batch).
TEST_F(PlanWindowTest, ExactBatchesPerPeriodFromTheWindow)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    type(p->planGrid(), 0, 2, QStringLiteral("500"));
    type(p->planGrid(), 0, 3, QStringLiteral("1"));
    type(p->planGrid(), 1, 2, QStringLiteral("500"));
    type(p->planGrid(), 1, 3, QStringLiteral("2"));
    p->exactBatchesBox()->setChecked(true);
    p->solveButton()->click();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved)
        << p->periodSolution().message.toStdString();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port_.logLines(QStringLiteral("status: Tam harman")),
              QStringList({QStringLiteral("status: Tam harman: BROYLER, 1. dönem (1/2)"),
                           QStringLiteral("status: Tam harman: YUMURTA, 2. dönem (2/2)")}));
    const QString summary = p->summary()->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("BROYLER, 1. dönem: Tam harman: tartılabilen en düşük maliyetli harman")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("YUMURTA, 2. dönem: Tam harman: tartılabilen en düşük maliyetli harman")))
        << summary.toStdString();
    // Each period's part holds its product's exact sheet (the scale of each
    // weight shown).
    auto periodParts = [&] {
        const QString sheets = cp1254::decode(bytes(data(QStringLiteral("PLAN çıktıları/PLAN_HARMAN.TXT"))));
        const QStringList parts = sheets.split(QStringLiteral("DÖNEMİN HARMAN FÖYLERİ"));
        EXPECT_EQ(parts.size(), 3) << sheets.toStdString();
        return parts;
    };
    QStringList parts = periodParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[1].contains(QStringLiteral("§ ÜRÜN: BROYLER_1")) && !parts[1].contains(QStringLiteral("YUMURTA")));
    EXPECT_TRUE(parts[2].contains(QStringLiteral("§ ÜRÜN: YUMURTA_2")) && !parts[2].contains(QStringLiteral("BROYLER")));
    for (const QString& part : parts.mid(1))
        EXPECT_TRUE(part.contains(QStringLiteral("Terazi"))) << part.toStdString();

    // One bin: the broiler's batch cannot be made, which is said plainly;
    // its sheet is the rounded one.
    p->binsEdit()->setText(QStringLiteral("1"));
    port_.log.clear();
    p->solveButton()->click();
    ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("\nBROYLER, 1. dönem: Tam harman yok")))
        << port_.boxes[0].text.toStdString();
    EXPECT_FALSE(p->summary()->text().contains(QStringLiteral("BROYLER, 1. dönem: Tam harman: tartılabilen")))
        << p->summary()->text().toStdString();
    parts = periodParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_FALSE(parts[1].contains(QStringLiteral("Terazi"))) << parts[1].toStdString();
}

// The tick and the four fields: closed until Tam harmanlar is ticked, kept
// with the plan in fields of its table (the independent check: our own DBF
// reader's field list) and given back when the plan opens; a plan with the
// defaults keeps the table it always had.
TEST_F(PlanWindowTest, BatchSettingsAreKeptWithThePlan)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    QLineEdit* const edits[] = {p->microStepEdit(), p->binsEdit(), p->handStepEdit(), p->scaleDivisionsEdit()};
    EXPECT_EQ(p->handStepEdit()->text(), QStringLiteral("0,001"));
    EXPECT_EQ(p->scaleDivisionsEdit()->text(), QStringLiteral("10"));
    for (QLineEdit* e : edits)
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    port_.fileNames << QStringLiteral("VARSAYILAN");
    ASSERT_TRUE(p->savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    DbfTable table;
    QString error;
    ASSERT_TRUE(readDbfFile(data(QStringLiteral("VARSAYILAN.ZPL")), &table, &error)) << error.toStdString();
    QStringList names;
    for (const DbfField& f : table.fields())
        names << f.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("DOSYA"), QStringLiteral("MIKTAR"), QStringLiteral("KAPASITE")}));

    p->exactBatchesBox()->setChecked(true);
    for (QLineEdit* e : edits)
        EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_TRUE(p->changed());
    const QString typed[] = {QStringLiteral("0,05"), QStringLiteral("3"), QStringLiteral("0.002"), QStringLiteral("20")};
    for (int k = 0; k < 4; ++k)
        edits[k]->setText(typed[k]);
    port_.fileNames << QStringLiteral("HAFTA");
    ASSERT_TRUE(p->savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(p->changed());
    ASSERT_TRUE(readDbfFile(data(QStringLiteral("HAFTA.ZPL")), &table, &error)) << error.toStdString();
    names.clear();
    for (const DbfField& f : table.fields())
        names << f.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("DOSYA"), QStringLiteral("MIKTAR"), QStringLiteral("KAPASITE"),
                                  QStringLiteral("TAMHARMAN"), QStringLiteral("MIKROADIM"), QStringLiteral("BOLMESAYI"),
                                  QStringLiteral("ELLEADIM"), QStringLiteral("TERAZIBOL")}));

    planning::PlanWindow again(port_, data(QString()));
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    again.OPENPLAN();
    EXPECT_TRUE(again.exactBatchesBox()->isChecked());
    const QString shown[] = {QStringLiteral("0,05"), QStringLiteral("3"), QStringLiteral("0,002"), QStringLiteral("20")};
    QLineEdit* const back[] = {again.microStepEdit(), again.binsEdit(), again.handStepEdit(),
                               again.scaleDivisionsEdit()};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(back[k]->text(), shown[k]) << back[k]->objectName().toStdString();
        EXPECT_TRUE(back[k]->isEnabled());
    }
    EXPECT_FALSE(again.changed());
    // A field emptied: its default (none for the micro scale and the bins).
    again.microStepEdit()->clear();
    again.handStepEdit()->setText(QStringLiteral("0,001"));
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    ASSERT_TRUE(again.savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    planning::PlanBatchSettings settings;
    QList<planning::PlanLine> lines;
    ASSERT_TRUE(planning::readPlanFile(data(QStringLiteral("HAFTA.ZPL")), &lines, &error, nullptr, &settings));
    EXPECT_TRUE(settings.exact);
    EXPECT_FALSE(settings.microStep);
    EXPECT_EQ(settings.bins, planning::OptNum(3.0));
    EXPECT_EQ(settings.handStep, 0.001);
    EXPECT_EQ(settings.scaleDivisions, 20);
    EXPECT_EQ(lines.size(), 2);
}

// A setting the exact batches cannot take: refused with what is wrong with
// it, nothing solved or written, the plan not saved; with the tick off the
// fields are not asked.
TEST_F(PlanWindowTest, BadBatchSettingsAreRefused)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    const struct {
        int field;  // micro step, bins, hand step, divisions
        const char* typed;
        const char* says;
    } cases[] = {
        {0, "0", "Mikro terazinin adımı: 0 bir terazinin adımı olamaz: adım 0,0001 ile 1000 arasında olmalı."},
        {0, "0,00001", "Mikro terazinin adımı: 0,00001 bir terazinin adımı olamaz"},
        {0, "iki", "Mikro terazi adımı: \"iki\" bir sayı değil."},
        {1, "0", "Bölme sayısı 0 olamaz: sıfırdan büyük bir tamsayı olmalı."},
        {1, "2,5", "Bölme sayısı 2,5 olamaz"},
        {2, "2000", "Elle tartım adımı: 2000 bir terazinin adımı olamaz"},
        {2, "-1", "Elle tartım adımı: \"-1\" bir sayı değil."},
        {3, "0", "Terazi bölmesi sayısı 0 olamaz: 1 ile 1000 arasında olmalı."},
        {3, "2,5", "Terazi bölmesi: \"2,5\" bir tamsayı değil."},
    };
    QLineEdit* const edits[] = {p->microStepEdit(), p->binsEdit(), p->handStepEdit(), p->scaleDivisionsEdit()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        p->exactBatchesBox()->setChecked(true);
        const QString before = edits[c.field]->text();
        edits[c.field]->setText(QString::fromUtf8(c.typed));
        port_.boxes.clear();
        port_.log.clear();
        const QString summary = p->summary()->text();
        p->solveButton()->click();
        ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(port_.boxes[0].text.startsWith(QString::fromUtf8(c.says))) << port_.boxes[0].text.toStdString();
        EXPECT_TRUE(port_.logLines(QStringLiteral("wait")).isEmpty());
        EXPECT_EQ(p->summary()->text(), summary);
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT"))));
        // Not saved either.
        port_.boxes.clear();
        EXPECT_FALSE(p->savePlan());
        ASSERT_EQ(port_.boxes.size(), 1);
        EXPECT_TRUE(port_.boxes[0].text.startsWith(QString::fromUtf8(c.says)));
        EXPECT_TRUE(port_.boxes[0].text.endsWith(QStringLiteral("Plan kaydedilmedi.")));
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("PLAN.ZPL"))));
        edits[c.field]->setText(before);
    }
    // The tick off: the rounded sheets need none of the fields.
    p->microStepEdit()->setText(QStringLiteral("0"));
    p->exactBatchesBox()->setChecked(false);
    port_.boxes.clear();
    p->solveButton()->click();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p->solution().status, planning::PlanSolution::Status::Solved);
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
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("HAFTA çıktıları/HAFTA_PLAN.TXT")));
}

// A plan whose header counts fewer records than it holds, and a stock whose
// name another program wrote as UTF-8: both said when the plan is opened,
// naming table and record, nothing changed on disk; the save asks first, as
// it would lose the records the header does not count.
TEST_F(PlanWindowTest, UncountedRecordsAndUtf8NamesAreSaidOnOpening)
{
    planning::PlanWindow* p = openFilledAndSaved();
    ASSERT_NE(p, nullptr);
    const QString plan = data(QStringLiteral("HAFTA.ZPL"));
    const QString stock = data(QStringLiteral("HAFTA.ZST"));
    QByteArray planBytes = bytes(plan);
    planBytes[4] = 1;  // the header counts one of the two records
    writeBytes(plan, planBytes);
    QByteArray stockBytes = bytes(stock);
    const int header = static_cast<unsigned char>(stockBytes[8]) | (static_cast<unsigned char>(stockBytes[9]) << 8);
    const QByteArray utf8Name = QStringLiteral("BUĞDAY").toUtf8().leftJustified(15, ' ');
    stockBytes.replace(header + 1, 15, utf8Name);
    writeBytes(stock, stockBytes);

    port_.boxes.clear();
    port_.fileNames << plan;
    p->OPENPLAN();
    ASSERT_EQ(p->planGrid()->rowCount(), 1);
    QStringList said;
    for (const auto& box : port_.boxes)
        said << box.text;
    const QString all = said.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("HAFTA.ZPL: dosya başlığı 1 kayıt sayıyor, dosyada 2 kayıt var")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("HAFTA.ZST: 1. kayıtta UTF-8 ile yazılmış ad var"))) << all.toStdString();
    EXPECT_EQ(bytes(plan), planBytes);
    EXPECT_EQ(bytes(stock), stockBytes);

    // Hayır: nothing written.
    port_.boxes.clear();
    port_.fileNames << QStringLiteral("HAFTA");
    port_.replies << REPLY_NO;
    EXPECT_FALSE(p->savePlan());
    ASSERT_FALSE(port_.boxes.isEmpty());
    EXPECT_TRUE(port_.boxes.last().text.contains(QStringLiteral("HAFTA.ZPL: 1 kayıt")))
        << port_.boxes.last().text.toStdString();
    EXPECT_EQ(bytes(plan), planBytes);
    // Evet: the plan as the window holds it.
    port_.fileNames << QStringLiteral("HAFTA");
    port_.replies << REPLY_YES;
    EXPECT_TRUE(p->savePlan());
    DbfTable t;
    ASSERT_TRUE(readDbfFile(plan, &t));
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(checkDbfFile(plan).heldRecords, 1);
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
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT"))));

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

// Every way out of a changed plan asks "Değişiklikler kaydedilsin mi?":
// İptal keeps the window and its edits, Hayır leaves without writing, Evet
// saves first (through the save dialog) and then leaves. A plan left as it
// was opened asks nothing.
TEST_F(PlanWindowTest, AChangedPlanIsNotLeftUnasked)
{
    struct Way {
        const char* name;
        bool leaves;  // the window goes (else another plan comes into it)
    };
    const Way ways[] = {{"close box", true}, {"Hepsini Kapat", true}, {"Planı Aç", false}, {"program end", true}};
    for (const Way& way : ways)
        for (const int reply : {REPLY_CANCEL, REPLY_NO, REPLY_YES}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(reply));
            window_->show();
            planning::PlanWindow* p = openFilledAndSaved();
            ASSERT_NE(p, nullptr);
            const QByteArray saved = bytes(data(QStringLiteral("HAFTA.ZST")));
            // Unchanged: every way out is silent; the window is opened anew.
            if (QString(way.name) == QLatin1String("close box")) {
                port_.boxes.clear();
                ASSERT_TRUE(frameOf(p)->close());
                EXPECT_TRUE(port_.boxes.isEmpty());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                p = openFromMenu();
                ASSERT_NE(p, nullptr);
                port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
                p->OPENPLAN();
            }
            type(p->stockGrid(), 0, 1, QStringLiteral("650"));
            ASSERT_TRUE(p->changed());
            QPointer<planning::PlanWindow> guard(p);
            port_.boxes.clear();
            port_.replies.clear();
            if (QString(way.name) == QLatin1String("program end"))
                port_.replies << REPLY_YES;  // "Programdan çıkmak istiyor musunuz?"
            port_.replies << reply;
            if (reply == REPLY_YES)
                port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
            if (!way.leaves && reply != REPLY_CANCEL)
                port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));  // the plan to open
            const QString name = QString::fromUtf8(way.name);
            if (name == QLatin1String("close box")) {
                frameOf(p)->close();
            } else if (name == QLatin1String("Hepsini Kapat")) {
                openReportPad();
                ASSERT_TRUE(inPadMode());
                padItem(5174);
            } else if (name == QStringLiteral("Planı Aç")) {
                p->OPENPLAN();
            } else {
                window_->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QStringList questions = port_.boxTexts(BOX_YESNOCANCEL_QUESTION);
            ASSERT_EQ(questions, QStringList{QStringLiteral("Değişiklikler kaydedilsin mi?")})
                << port_.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(port_.allAnswersUsed());
            // Evet wrote the edit; İptal and Hayır wrote nothing.
            planning::Plan back;
            QString error;
            ASSERT_TRUE(planning::readStockFile(data(QStringLiteral("HAFTA.ZST")), &back.stock, &error));
            EXPECT_EQ(back.stock.value(0).available.value_or(0), reply == REPLY_YES ? 650.0 : 700.0);
            if (reply != REPLY_YES) {
                EXPECT_EQ(bytes(data(QStringLiteral("HAFTA.ZST"))), saved);
            }
            if (reply == REPLY_CANCEL) {
                ASSERT_FALSE(guard.isNull());
                EXPECT_NE(frameOf(p), nullptr);
                EXPECT_EQ(p->stockGrid()->item(0, 1)->text(), QStringLiteral("650"));
                EXPECT_TRUE(p->changed());
            } else if (way.leaves) {
                EXPECT_TRUE(guard.isNull() || frameOf(p) == nullptr || !p->isVisible());
            } else {
                ASSERT_FALSE(guard.isNull());
                EXPECT_FALSE(p->changed());  // the plan opened from its file
            }
            // The next round starts from an empty main window.
            closeAllPlans();
        }
}

// A value typed into a cell whose editor is still open counts: leaving the
// window asks about it and Evet writes it; Kaydet writes it; Çöz solves it.
TEST_F(PlanWindowTest, ACellStillBeingEditedIsNotLost)
{
    for (const char* way : {"close box", "Hepsini Kapat", "Kaydet", "Çöz"}) {
        SCOPED_TRACE(way);
        window_->show();
        planning::PlanWindow* p = openFilledAndSaved();
        ASSERT_NE(p, nullptr);
        // Typed as a user types: the editor opened on the cell, keys into it,
        // no Enter.
        QTableWidget* grid = p->stockGrid();
        grid->setCurrentCell(0, 1);
        grid->edit(grid->model()->index(0, 1));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("650"));
        ASSERT_EQ(grid->item(0, 1)->text(), QStringLiteral("700"));  // not yet in the grid
        port_.boxes.clear();
        port_.replies.clear();
        const QString name = QString::fromUtf8(way);
        if (name == QStringLiteral("Çöz")) {
            p->solveButton()->click();
            ASSERT_FALSE(p->solution().stock.empty()) << port_.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(p->solution().stock.front().available.value_or(0), 650.0);
            EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("650"));
            closeAllPlans();
            continue;
        }
        if (name == QLatin1String("Kaydet")) {
            port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
            EXPECT_TRUE(p->savePlan());
            EXPECT_TRUE(port_.boxes.isEmpty());
        } else {
            port_.replies << REPLY_YES;
            port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
            if (name == QLatin1String("close box")) {
                frameOf(p)->close();
            } else {
                openReportPad();
                ASSERT_TRUE(inPadMode());
                padItem(5174);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(port_.boxTexts(BOX_YESNOCANCEL_QUESTION),
                      QStringList{QStringLiteral("Değişiklikler kaydedilsin mi?")})
                << port_.log.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(port_.allAnswersUsed());
        planning::Plan back;
        QString error;
        ASSERT_TRUE(planning::readStockFile(data(QStringLiteral("HAFTA.ZST")), &back.stock, &error));
        EXPECT_EQ(back.stock.value(0).available.value_or(0), 650.0);
        closeAllPlans();
    }
}

// A stock row with any one cell filled is a line of the stock: saved and
// read back, not dropped as empty.
TEST_F(PlanWindowTest, AStockRowWithOneCellIsSaved)
{
    const struct {
        int col;
        const char* typed;
    } cases[] = {{0, "ARPA"}, {1, "12"}, {2, "3"}, {3, "0,5"}, {4, "0,25"}};
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    p->ADDSTOCK();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        for (int col = 0; col < p->stockGrid()->columnCount(); ++col)
            type(p->stockGrid(), 1, col, col == c.col ? QString::fromUtf8(c.typed) : QString());
        port_.boxes.clear();
        port_.log.clear();
        port_.fileNames << data(QStringLiteral("TEK.ZPL"));
        ASSERT_TRUE(p->savePlan());
        EXPECT_TRUE(port_.boxes.isEmpty());
        EXPECT_EQ(port_.logLines(QStringLiteral("status:")), QStringList{QStringLiteral("status: Plan kaydedildi...")});
        QList<planning::StockLine> back;
        QString error;
        ASSERT_TRUE(planning::readStockFile(data(QStringLiteral("TEK.ZST")), &back, &error)) << error.toStdString();
        ASSERT_EQ(back.size(), 2);
        const planning::StockLine& s = back[1];
        const double v = QString::fromUtf8(c.typed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const planning::OptNum cells[] = {std::nullopt, s.available, s.least, s.step, s.leastWeighing};
        EXPECT_EQ(s.name, c.col == 0 ? QStringLiteral("ARPA") : QString());
        for (int col = 1; col < 5; ++col)
            EXPECT_EQ(cells[col], col == c.col ? planning::OptNum(v) : std::nullopt) << col;
    }
}

// The plan's saves: another program's change to the open plan is not
// written over unasked; a name of another kind gets the plan's extension and
// a file of another kind under the plan's name is never written over; a
// value the files cannot hold is refused before anything is written, naming
// its line.
TEST_F(PlanWindowTest, SavesKeepOtherWritersAndOtherFiles)
{
    planning::PlanWindow* p = openFilledAndSaved();
    ASSERT_NE(p, nullptr);

    // Another program writes 7777 into the plan: Hayır keeps it, Evet writes.
    QList<planning::PlanLine> theirs;
    QString error;
    ASSERT_TRUE(planning::readPlanFile(data(QStringLiteral("HAFTA.ZPL")), &theirs, &error));
    theirs[0].amount = 7777;
    ASSERT_TRUE(planning::writePlanFile(data(QStringLiteral("HAFTA.ZPL")), theirs, &error));
    const QByteArray other = bytes(data(QStringLiteral("HAFTA.ZPL")));
    type(p->planGrid(), 0, 1, QStringLiteral("5000"));
    port_.boxes.clear();
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    port_.replies << REPLY_NO;
    EXPECT_FALSE(p->savePlan());
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("diskte değiştirilmiş"))) << port_.boxes[0].text.toStdString();
    EXPECT_EQ(bytes(data(QStringLiteral("HAFTA.ZPL"))), other);
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    port_.replies << REPLY_YES;
    EXPECT_TRUE(p->savePlan());
    ASSERT_TRUE(planning::readPlanFile(data(QStringLiteral("HAFTA.ZPL")), &theirs, &error));
    EXPECT_EQ(theirs[0].amount, 5000.0);
    // Saved: the next save of the same plan asks nothing.
    port_.boxes.clear();
    port_.fileNames << data(QStringLiteral("HAFTA.ZPL"));
    EXPECT_TRUE(p->savePlan());
    EXPECT_TRUE(port_.boxes.isEmpty());

    // A workbook's name: the plan goes beside it with its own extension.
    const QByteArray workbook("PK\x03\x04 not a plan");
    writeBytes(data(QStringLiteral("plan.xlsx")), workbook);
    port_.fileNames << data(QStringLiteral("plan.xlsx"));
    EXPECT_TRUE(p->savePlan());
    EXPECT_EQ(bytes(data(QStringLiteral("plan.xlsx"))), workbook);
    EXPECT_TRUE(planning::readPlanFile(data(QStringLiteral("plan.xlsx.ZPL")), &theirs, &error)) << error.toStdString();
    // A file of another kind under a plan's or a stock's name: refused, kept.
    for (const QString& victim : {QStringLiteral("ESKI.ZPL"), QStringLiteral("ESKI.ZST")}) {
        writeBytes(data(victim), workbook);
        port_.boxes.clear();
        port_.replies << REPLY_YES;  // would agree to write over a plan
        port_.fileNames << data(QStringLiteral("ESKI.ZPL"));
        EXPECT_FALSE(p->savePlan()) << victim.toStdString();
        ASSERT_EQ(port_.boxes.size(), 1) << victim.toStdString();
        EXPECT_TRUE(port_.boxes[0].text.contains(victim + QStringLiteral(" bir "))) << port_.boxes[0].text.toStdString();
        EXPECT_EQ(bytes(data(victim)), workbook);
        port_.replies.clear();
        QFile::remove(data(victim));
    }

    // Values the fields cannot hold: refused before the save dialog, naming
    // the grid's line; the largest that fits is written and read back.
    struct Case {
        QTableWidget* grid;
        int row, col;
        const char* typed;
        QString refusal;  // empty: saved
    };
    p->ADDSTOCK();
    type(p->stockGrid(), 1, 0, QStringLiteral("Arpa"));
    const Case cases[] = {
        {p->planGrid(), 1, 1, "100000000000",
         QStringLiteral("Plan, 2. satır: miktar 100000000000 kaydedilemez: en çok 99999999999,9999 olabilir.")},
        {p->planGrid(), 0, 2, "123456789012,5",
         QStringLiteral("Plan, 1. satır: karıştırıcı kapasitesi 123456789012,5 kaydedilemez: en çok "
                        "99999999999,9999 olabilir.")},
        {p->stockGrid(), 1, 3, "10000000",
         QStringLiteral("Stok, 2. satır: tartım adımı 10000000 kaydedilemez: en çok 9999999,9999 olabilir.")},
        {p->stockGrid(), 1, 1, "999999999999",
         QStringLiteral("Stok, 2. satır: mevcut miktar 999999999999 kaydedilemez: en çok 99999999999,9999 "
                        "olabilir.")},
        {p->planGrid(), 1, 1, "99999999999,9999", QString()},
        {p->stockGrid(), 1, 3, "9999999,9999", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTableWidgetItem* item = c.grid->item(c.row, c.col);
        const QString was = item ? item->text() : QString();
        type(c.grid, c.row, c.col, QString::fromUtf8(c.typed));
        const QByteArray planBefore = bytes(data(QStringLiteral("plan.xlsx.ZPL")));
        const QByteArray stockBefore = bytes(data(QStringLiteral("plan.xlsx.ZST")));
        port_.boxes.clear();
        port_.fileNames.clear();
        port_.fileNames << data(QStringLiteral("plan.xlsx.ZPL"));
        const bool saved = p->savePlan();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(saved);
            planning::Plan back;
            ASSERT_TRUE(planning::readPlanFile(data(QStringLiteral("plan.xlsx.ZPL")), &back.lines, &error));
            ASSERT_TRUE(planning::readStockFile(data(QStringLiteral("plan.xlsx.ZST")), &back.stock, &error));
            const double typed = QString::fromUtf8(c.typed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const double read = c.grid == p->planGrid() ? back.lines.value(c.row).amount
                                                        : back.stock.value(c.row).step.value_or(0);
            EXPECT_EQ(read, typed);
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(port_.boxes.size(), 1);
        EXPECT_EQ(port_.boxes[0].text, c.refusal + QStringLiteral("\nPlan kaydedilmedi."));
        EXPECT_EQ(port_.fileNames.size(), 1);  // no save dialog
        EXPECT_EQ(bytes(data(QStringLiteral("plan.xlsx.ZPL"))), planBefore);
        EXPECT_EQ(bytes(data(QStringLiteral("plan.xlsx.ZST"))), stockBefore);
        type(c.grid, c.row, c.col, was);
    }
}

// "Tabloları Kaydet...": the solved plan as a workbook of four sheets, each
// as the plan gives it (numbers as numbers, at ten significant digits), in either format; a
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
        // Stock: the wheat's shadow price exactly as solved, at ten
        // significant digits.
        const auto tenDigits = [](double v) { return QString::number(v, 'g', 10).toDouble(); };
        const QList<SheetRow> stockRows = sheet("Stok");
        ASSERT_EQ(stockRows.size(), 2);
        EXPECT_EQ(stockRows[1][4].number, tenDigits(s.stock[0].shadow));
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
                EXPECT_EQ(row[4].number, tenDigits(l.exact));
                EXPECT_EQ(row[6].number, tenDigits(l.rounded));
            }
        EXPECT_EQ(at, batchRows.size());
    }
    // A name of another kind: refused, nothing written.
    port_.fileNames << QStringLiteral("tablolar.txt");
    save->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral(".xlsx ya da .ods"))) << port_.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("tablolar.txt"))));
    // One that is there, of another kind (a problem the plan reads): refused
    // at once, never asked whether to write over it, and left as it was.
    port_.boxes.clear();
    const QByteArray problem = test::readAll(data(QStringLiteral("BROYLER.ZVF")));
    port_.fileNames << QStringLiteral("BROYLER.ZVF");
    save->click();
    ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(port_.boxes[0].text.contains(QStringLiteral("mevcut"))) << port_.boxes[0].text.toStdString();
    EXPECT_EQ(test::readAll(data(QStringLiteral("BROYLER.ZVF"))), problem);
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
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT")));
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
