// "Maliyet - Ayak İzi Eğrisi..." from the main menu as the program wires it:
// the item's state, the companion table missing or lacking a feed, the
// curve's window with its points, the formula of a point chosen and of a
// footprint typed (and the values refused), the chart saved and printed, the
// table saved as a workbook read back by independent readers, the window's
// own close; the open problem never touched. (F2 in the window:
// tests/shell/programmenus_test.cpp, in the wired program.)
#include "core/carbon.h"
#include "core/ui/footprintcurvewindow.h"
#include "exchange/sheettestutil.h"
#include "exchange/ui/sweepexchange.h"
#include "reports/ui/footprintcurvecommands.h"
#include "reports/ui/textreportcommands.h"

#include "reports/padtestutil.h"
#include "support/sampledata.h"

#include <QAction>
#include <QChart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace zeva::test {
namespace {

// The broiler example's feeds with their factors (kg CO2e per kg as fed).
const QList<CarbonFactor> kCurveWindowFactors = {
    {QStringLiteral("MISIR"), 0.45, 0.05, QString()},          {QStringLiteral("BUĞDAY"), 0.40, 0.0, QString()},
    {QStringLiteral("SOYA KÜSPESİ 48"), 0.60, 1.2, QString()}, {QStringLiteral("TAM YAĞLI SOYA"), 0.70, 1.0, QString()},
    {QStringLiteral("BALIK UNU"), 1.5, 0.0, QString()},        {QStringLiteral("SOYA YAĞI"), 1.2, 0.8, QString()},
    {QStringLiteral("KİREÇ TAŞI"), 0.05, 0.0, QString()},      {QStringLiteral("DİKALS.FOSFAT"), 1.1, 0.0, QString()},
    {QStringLiteral("TUZ"), 0.1, 0.0, QString()},              {QStringLiteral("DL-METİYONİN"), 5.0, 0.0, QString()},
    {QStringLiteral("L-LİZİN HCL"), 4.0, 0.0, QString()},
};

class FootprintCurveWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installFootprintCurveCommands(w());
        installSweepTableSaver();
    }
    void TearDown() override
    {
        FootprintCurveWindow::setTableSaver(nullptr);
        PadWindowTest::TearDown();
    }

    QAction* item() { return w().mainMenu()->action(ITEM_MALIYETEGRISI); }
    QString companion() { return data(QStringLiteral("BROYLER_KARBON.DBF")); }

    FootprintCurveWindow* curveWindow()
    {
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* c = qobject_cast<FootprintCurveWindow*>(sub->widget()))
                return c;
        return nullptr;
    }

    // The amounts of the formula table (kg per tonne), and their sum.
    static double formulaSum(const FootprintCurveWindow& c)
    {
        double sum = 0.0;
        for (int r = 0; r < c.formulaTable()->rowCount(); ++r)
            sum += c.formulaTable()->item(r, 1)->text().toDouble();
        return sum;
    }
};

TEST_F(FootprintCurveWindowTest, WithoutAndWithTheCompanionTable)
{
    ASSERT_NE(item(), nullptr);
    EXPECT_FALSE(item()->isEnabled());  // no problem open
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    ASSERT_TRUE(item()->isEnabled());
    const Table feedsBefore = G().AYMTABLE;
    const Table nutrientsBefore = G().ABMTABLE;

    // No table beside the problem; then one that lacks a feed.
    item()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(curveWindow(), nullptr);
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.startsWith(QStringLiteral("Problemin karbon ayak izi tablosu yok ya da boş:")))
        << port_.boxes[0].text.toStdString();
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("BROYLER_KARBON.DBF")));
    QString error;
    ASSERT_TRUE(writeCarbonTable(companion(), kCurveWindowFactors.mid(1), &error)) << error.toStdString();
    item()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(curveWindow(), nullptr);
    ASSERT_EQ(port_.boxes.size(), 2);
    EXPECT_TRUE(port_.boxes[1].text.contains(QStringLiteral("karbon ayak izi faktörü yok")));
    EXPECT_TRUE(port_.boxes[1].text.contains(QStringLiteral("MISIR")));

    // The whole table: the window.
    ASSERT_TRUE(writeCarbonTable(companion(), kCurveWindowFactors, &error)) << error.toStdString();
    port_.boxes.clear();
    item()->trigger();
    QCoreApplication::processEvents();
    FootprintCurveWindow* c = curveWindow();
    ASSERT_NE(c, nullptr) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port_.boxes.isEmpty());
    EXPECT_TRUE(port_.log.contains(QStringLiteral("status: Maliyet - ayak izi eğrisi: adım 1 / 21")))
        << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Maliyet - Ayak İzi Eğrisi"));
    // The open problem as it was: the cap's row lives on the engine's copy.
    EXPECT_EQ(G().AYMTABLE, feedsBefore);
    EXPECT_EQ(G().ABMTABLE, nutrientsBefore);
    EXPECT_FALSE(G().LBMCHANGED);

    const FootprintCurve& curve = c->curve();
    ASSERT_GE(curve.points.size(), 2u);
    // The least-cost formula first (537.3786 kg CO2e/ton with these
    // factors, tests/tools/carbontool_test.cpp), the least footprint last.
    EXPECT_NEAR(curve.points.front().footprint, 537.3786, 1e-4);
    EXPECT_NEAR(curve.points.back().footprint, 530.3622, 1e-4);
    ASSERT_EQ(c->pointTable()->rowCount(), static_cast<int>(curve.points.size()));
    EXPECT_EQ(c->pointTable()->horizontalHeaderItem(1)->text(), QStringLiteral("Ayak İzi (kg CO2e/ton)"));
    EXPECT_EQ(c->pointTable()->horizontalHeaderItem(3)->text(), QStringLiteral("Eğim (TL/kg CO2e)"));
    EXPECT_EQ(c->pointTable()->item(0, 1)->text(), QStringLiteral("537.3786"));
    EXPECT_EQ(c->pointTable()->item(c->pointTable()->rowCount() - 1, 3)->text(), QStringLiteral("-"));

    // A point chosen in the table: its formula, a tonne of it.
    EXPECT_TRUE(c->formulaTitle()->text().startsWith(QStringLiteral("Nokta 1: 537.3786 kg CO2e/ton")));
    c->pointTable()->setCurrentCell(1, 2);
    EXPECT_TRUE(c->formulaTitle()->text().startsWith(QStringLiteral("Nokta 2: ")));
    EXPECT_NEAR(formulaSum(*c), 1000.0, 0.01);
    EXPECT_GT(c->formulaTable()->rowCount(), 3);

    // A footprint typed between the ends, with a decimal comma: the formula
    // there; values outside the ends or no number are told and change nothing.
    c->footprintEdit()->setText(QStringLiteral("534,5"));
    c->showButton()->click();
    EXPECT_TRUE(port_.boxes.isEmpty());
    EXPECT_TRUE(c->formulaTitle()->text().startsWith(QStringLiteral("534.5000 kg CO2e/ton için formül")))
        << c->formulaTitle()->text().toStdString();
    EXPECT_NEAR(formulaSum(*c), 1000.0, 0.01);
    const QString shown = c->formulaTitle()->text();
    for (const char* bad : {"600", "500", "5,3.1", "yarım"}) {
        SCOPED_TRACE(bad);
        port_.boxes.clear();
        c->footprintEdit()->setText(QString::fromUtf8(bad));
        c->showButton()->click();
        ASSERT_EQ(port_.boxes.size(), 1);
        EXPECT_EQ(port_.boxes[0].text,
                  QStringLiteral("Ayak izi 530.3622 ile 537.3786 arasında bir sayı olmalı (kg CO2e/ton)."));
        EXPECT_EQ(c->formulaTitle()->text(), shown);
    }
    port_.boxes.clear();

    // The chart as PNG, SVG and PDF; a file that cannot be written is told.
    port_.fileNames = {tmp_.file(QStringLiteral("eğri.png")), tmp_.file(QStringLiteral("eğri.svg")),
                       tmp_.file(QStringLiteral("eğri.pdf")), tmp_.file(QStringLiteral("yok/eğri.png"))};
    for (int i = 0; i < 4; ++i)
        c->saveButton()->click();
    const QImage png(tmp_.file(QStringLiteral("eğri.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(bytes(tmp_.file(QStringLiteral("eğri.svg"))).contains("<svg"));
    EXPECT_TRUE(bytes(tmp_.file(QStringLiteral("eğri.pdf"))).startsWith("%PDF"));
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.startsWith(QStringLiteral("Grafik dosyası yazılamadı:")));
    port_.boxes.clear();
    // Never over the problem file.
    const QByteArray problem = bytes(data(QStringLiteral("BROYLER.ZVF")));
    EXPECT_FALSE(c->saveChart(data(QStringLiteral("BROYLER.ZVF"))));
    EXPECT_EQ(bytes(data(QStringLiteral("BROYLER.ZVF"))), problem);

    // Printed through the pad's print dialog.
    dialogs_.pdf = tmp_.file(QStringLiteral("baskı.pdf"));
    c->printButton()->click();
    EXPECT_TRUE(dialogs_.log.contains(QStringLiteral("print")));
    EXPECT_TRUE(bytes(dialogs_.pdf).startsWith("%PDF"));

    // The table as a workbook, each format read back by its own reader.
    ASSERT_NE(c->tableButton(), nullptr);
    for (const char* file : {"eğri.xlsx", "eğri.ods"}) {
        SCOPED_TRACE(file);
        port_.fileNames = {tmp_.file(QString::fromUtf8(file))};
        c->tableButton()->click();
        ASSERT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        const test::Run run = python({QString::fromUtf8(QByteArray(file).endsWith("xlsx") ? "read-xlsx" : "read-ods"),
                                      tmp_.file(QString::fromUtf8(file))});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject sheet = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("Eğri"));
        const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(rows.size(), static_cast<int>(curve.points.size()) + 1);
        EXPECT_EQ(rows[0].toArray()[0].toArray()[1].toString(), QStringLiteral("Nokta"));
        for (size_t i = 0; i < curve.points.size(); ++i) {
            const QJsonArray row = rows[static_cast<int>(i) + 1].toArray();
            EXPECT_EQ(row[1].toArray()[0].toString(), QStringLiteral("n"));
            EXPECT_NEAR(row[1].toArray()[1].toDouble(), curve.points[i].footprint, 1e-6);
            EXPECT_NEAR(row[2].toArray()[1].toDouble(), curve.points[i].cost, 1e-6);
        }
    }

    // The window's own close; closing the problem greys the item.
    c->closeButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(curveWindow(), nullptr);
    w().FILECLOSE();
    EXPECT_FALSE(item()->isEnabled());
}

TEST_F(FootprintCurveWindowTest, ADamagedCompanionTableIsRefusedWhole)
{
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    QFile f(companion());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bu bir tablo değil");
    f.close();
    item()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(curveWindow(), nullptr);
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.startsWith(QStringLiteral("BROYLER_KARBON.DBF: "))) << port_.boxes[0].text.toStdString();
}

}  // namespace
}  // namespace zeva::test
