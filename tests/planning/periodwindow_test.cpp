// The plan window on a plan over weeks: the period column, the store and the
// period prices typed into their grids as a user types them (decimal commas),
// Çöz giving the reference's figures, the plan report over periods as the
// current report, and the chart of purchases and stock saved as PNG, SVG and
// PDF.

#include "planning/ui/planwindow.h"

#include "planning/plan.h"

#include "core/activeproblem.h"
#include "core/problemtestutil.h"
#include "periodfixture.h"
#include "platform/codec.h"
#include "support/chartimage.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QChart>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

void periodWindowType(QTableWidget* grid, int row, int col, const QString& text)
{
    if (grid->rowCount() <= row)
        grid->setRowCount(row + 1);
    grid->setItem(row, col, new QTableWidgetItem(text));
}

QString periodWindowComma(double v)
{
    return QString::number(v, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
}

TEST(PeriodWindow, WeeksFromTheGridsToTheReportAndTheChart)
{
    TempDir tmp;
    const PeriodCase c = seasonCase();
    for (const ProductFixture& s : c.fixtures)
        ASSERT_TRUE(writeProduct(tmp.path(), s));
    FakePort port;
    planning::PlanWindow p(port, tmp.path());
    for (size_t i = 0; i < c.lines.size(); ++i) {
        port.fileNames << tmp.file(c.fixtures[c.lines[i].product].file);
        p.ADDPROBLEM();
        periodWindowType(p.planGrid(), static_cast<int>(i), 1, periodWindowComma(c.lines[i].amount));
        periodWindowType(p.planGrid(), static_cast<int>(i), 3, QString::number(c.lines[i].period));
    }
    ASSERT_EQ(p.planGrid()->rowCount(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.stock.size(); ++i) {
        periodWindowType(p.stockGrid(), static_cast<int>(i), 0, c.stock[i].name);
        periodWindowType(p.stockGrid(), static_cast<int>(i), 1, periodWindowComma(*c.stock[i].available));
    }
    for (size_t i = 0; i < c.store.size(); ++i) {
        const StoreFixture& s = c.store[i];
        const int r = static_cast<int>(i);
        periodWindowType(p.storeGrid(), r, 0, s.name);
        periodWindowType(p.storeGrid(), r, 1, periodWindowComma(s.opening));
        periodWindowType(p.storeGrid(), r, 2, s.capacity ? periodWindowComma(*s.capacity) : QString());
        periodWindowType(p.storeGrid(), r, 3, periodWindowComma(s.holding));
    }
    int r = 0;
    for (const auto& [at, price] : c.prices) {
        periodWindowType(p.periodPriceGrid(), r, 0, at.first);
        periodWindowType(p.periodPriceGrid(), r, 1, QString::number(at.second));
        periodWindowType(p.periodPriceGrid(), r, 2, periodWindowComma(price));
        ++r;
    }
    EXPECT_TRUE(p.changed());
    p.solveButton()->click();
    const planning::PeriodPlanSolution& s = p.periodSolution();
    ASSERT_EQ(s.status, planning::PeriodPlanSolution::Status::Solved) << s.message.toStdString();
    EXPECT_TRUE(port.boxes.isEmpty()) << port.log.join(QLatin1Char('\n')).toStdString();
    const PeriodReference ref = wholeReference(c);
    ASSERT_TRUE(ref.optimal);
    EXPECT_TRUE(near(s.cost, ref.cost)) << s.cost << " vs " << ref.cost;
    const std::optional<double> weekly = weekByWeekReference(c);
    ASSERT_TRUE(weekly && s.weekByWeekCost);
    EXPECT_TRUE(near(*s.weekByWeekCost, *weekly));
    EXPECT_TRUE(p.summary()->text().contains(QStringLiteral("Toplam maliyet (3 dönem): ") + QString::number(s.cost, 'f', 3)))
        << p.summary()->text().toStdString();
    EXPECT_TRUE(p.summary()->text().contains(QStringLiteral("Mısır, 1. dönem: kapasite gölge fiyatı")))
        << p.summary()->text().toStdString();

    // The plan report over periods is the current report.
    EXPECT_EQ(G().CREPORTFILE, tmp.file(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT")));
    EXPECT_TRUE(cp1254::decode(fileBytes(G().CREPORTFILE)).contains(QStringLiteral("ÇOKLU KARIŞIM PLANI (DÖNEMLER)")));
    G().CREPORTFILE.clear();

    // The chart: purchases and stock of the three stored raw materials,
    // saved in each of its three forms.
    EXPECT_EQ(p.chart()->series().size(), 6);
    ASSERT_TRUE(p.saveChart(tmp.file(QStringLiteral("g.png"))));
    const QImage image(tmp.file(QStringLiteral("g.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(coloursInPlotArea(image), 3);
    ASSERT_TRUE(p.saveChart(tmp.file(QStringLiteral("g.svg"))));
    EXPECT_TRUE(fileBytes(tmp.file(QStringLiteral("g.svg"))).contains("<svg"));
    ASSERT_TRUE(p.saveChart(tmp.file(QStringLiteral("g.pdf"))));
    EXPECT_TRUE(fileBytes(tmp.file(QStringLiteral("g.pdf"))).startsWith("%PDF"));
    // Printed across a page (to a PDF printer here), the printer's
    // orientation given back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    ChartPrinting printing;
    printing.printer = [&]() -> QPrinter& { return printer; };
    printing.askPrint = [](QWidget*, QPrinter&) { return true; };
    p.setChartPrinting(printing);
    p.PRINTCHART();
    EXPECT_TRUE(fileBytes(tmp.file(QStringLiteral("PLAN_GRAFIK.pdf"))).startsWith("%PDF"))
        << port.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    // Saved and opened again: the periods, the store and the prices come
    // back, and the exact batches asked for with their micro scale.
    p.exactBatchesBox()->setChecked(true);
    p.microStepEdit()->setText(QStringLiteral("0,05"));
    port.fileNames << tmp.file(QStringLiteral("HAFTALAR.ZPL"));
    ASSERT_TRUE(p.savePlan()) << port.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(p.changed());
    for (const char* f : {"HAFTALAR.ZPL", "HAFTALAR.ZST", "HAFTALAR.ZDP", "HAFTALAR.ZDF"})
        EXPECT_TRUE(QFileInfo::exists(tmp.file(QString::fromLatin1(f)))) << f;
    FakePort port2;
    planning::PlanWindow again(port2, tmp.path());
    port2.fileNames << tmp.file(QStringLiteral("HAFTALAR.ZPL"));
    again.OPENPLAN();
    planning::Plan before, after;
    ASSERT_TRUE(p.readGrids(&before));
    ASSERT_TRUE(again.readGrids(&after));
    ASSERT_EQ(after.lines.size(), before.lines.size());
    for (int i = 0; i < before.lines.size(); ++i)
        EXPECT_EQ(after.lines[i].period, before.lines[i].period) << i;
    ASSERT_EQ(after.store.size(), before.store.size());
    ASSERT_EQ(after.periodPrices.size(), before.periodPrices.size());
    EXPECT_TRUE(again.exactBatchesBox()->isChecked());
    EXPECT_EQ(again.microStepEdit()->text(), QStringLiteral("0,05"));
    again.solveButton()->click();
    EXPECT_TRUE(near(again.periodSolution().cost, s.cost));
    // Each product's exact batch in its period.
    EXPECT_EQ(again.summary()->text().count(QStringLiteral(". dönem: Tam harman: ")), static_cast<int>(c.lines.size()))
        << again.summary()->text().toStdString();
}

// A period that is not a whole number from 1 is refused with its row, and
// nothing is solved.
TEST(PeriodWindow, APeriodThatDoesNotReadIsRefused)
{
    TempDir tmp;
    const PeriodCase c = seasonCase();
    for (const ProductFixture& s : c.fixtures)
        ASSERT_TRUE(writeProduct(tmp.path(), s));
    for (const char* bad : {"0", "1,5", "iki"}) {
        SCOPED_TRACE(bad);
        FakePort port;
        planning::PlanWindow p(port, tmp.path());
        port.fileNames << tmp.file(c.fixtures[0].file) << tmp.file(c.fixtures[0].file);
        p.ADDPROBLEM();
        p.ADDPROBLEM();
        periodWindowType(p.planGrid(), 0, 1, QStringLiteral("1000"));
        periodWindowType(p.planGrid(), 1, 1, QStringLiteral("1000"));
        periodWindowType(p.planGrid(), 1, 3, QString::fromLatin1(bad));
        p.solveButton()->click();
        EXPECT_EQ(p.periodSolution().status, planning::PeriodPlanSolution::Status::Refused);
        EXPECT_EQ(p.solution().status, planning::PlanSolution::Status::Refused);
        EXPECT_TRUE(port.log.join(QLatin1Char('\n')).contains(QStringLiteral("Plan, 2. satır"))) << port.log.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace

namespace {

// A spreadsheet's block pasted into the store grid from the current cell,
// rows added; a block with a text where a number belongs, or wider than the
// grid, changes nothing.
TEST(PeriodWindow, BlockPasteIntoTheStoreGrid)
{
    TempDir tmp;
    FakePort port;
    planning::PlanWindow p(port, tmp.path());
    QTableWidget* grid = p.storeGrid();
    QString error;
    ASSERT_TRUE(p.pasteBlock(grid, QStringLiteral("MISIR\t8000\t40000\t0,03\r\nSOYA KÜSPESİ 48\t0\t\t0,05\r\n"), &error))
        << error.toStdString();
    planning::Plan plan;
    ASSERT_TRUE(p.readGrids(&plan));
    ASSERT_EQ(plan.store.size(), 2);
    EXPECT_EQ(plan.store[1].name, QStringLiteral("SOYA KÜSPESİ 48"));
    EXPECT_DOUBLE_EQ(plan.store[0].holding, 0.03);
    EXPECT_FALSE(plan.store[1].capacity.has_value());
    const struct {
        const char* what;
        const char* block;
    } refused[] = {
        {"a text for a number", "BUĞDAY\t5500\tbol\t0\n"},
        {"wider than the grid", "BUĞDAY\t5500\t1000\t0\t9\t9\ttam\t9\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        grid->setCurrentCell(1, 0);
        EXPECT_FALSE(p.pasteBlock(grid, QString::fromUtf8(r.block), &error));
        EXPECT_FALSE(error.isEmpty());
        planning::Plan same;
        ASSERT_TRUE(p.readGrids(&same));
        ASSERT_EQ(same.store.size(), 2);
        EXPECT_EQ(same.store[1].name, QStringLiteral("SOYA KÜSPESİ 48"));
        EXPECT_EQ(grid->rowCount(), 2);
    }
}

}  // namespace

namespace {

// A store or price line its file cannot hold is refused before the name is
// asked: nothing of the plan is written.
TEST(PeriodWindow, ALineTheFilesCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    TempDir tmp;
    const struct {
        const char* what;
        QTableWidget* (planning::PlanWindow::*grid)() const;
        QStringList cells;
    } cases[] = {
        {"a name too long", &planning::PlanWindow::storeGrid, {QStringLiteral("SOYA KÜSPESİ 48 YENİ"), QStringLiteral("1")}},
        {"an opening stock too large", &planning::PlanWindow::storeGrid,
         {QStringLiteral("MISIR"), QStringLiteral("123456789012345")}},
        {"a price too large", &planning::PlanWindow::periodPriceGrid,
         {QStringLiteral("MISIR"), QStringLiteral("1"), QStringLiteral("123456789012345")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort port;
        planning::PlanWindow p(port, tmp.path());
        periodWindowType(p.planGrid(), 0, 0, QStringLiteral("BROYLER.ZVF"));
        periodWindowType(p.planGrid(), 0, 1, QStringLiteral("1000"));
        for (int k = 0; k < c.cells.size(); ++k)
            periodWindowType((p.*c.grid)(), 0, k, c.cells[k]);
        port.fileNames << tmp.file(QStringLiteral("P.ZPL"));
        EXPECT_FALSE(p.savePlan());
        EXPECT_TRUE(port.log.join(QLatin1Char('\n')).contains(QStringLiteral("1. satır")))
            << port.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(port.fileNames.size(), 1);  // the name was not asked
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
    }
}

// A plan over periods as typed: a line in week 2, a store and a price.
void periodWindowFill(planning::PlanWindow& p)
{
    periodWindowType(p.planGrid(), 0, 0, QStringLiteral("BROYLER.ZVF"));
    periodWindowType(p.planGrid(), 0, 1, QStringLiteral("1000"));
    periodWindowType(p.planGrid(), 0, 3, QStringLiteral("2"));
    periodWindowType(p.stockGrid(), 0, 0, QStringLiteral("MISIR"));
    periodWindowType(p.stockGrid(), 0, 1, QStringLiteral("700"));
    periodWindowType(p.storeGrid(), 0, 0, QStringLiteral("MISIR"));
    periodWindowType(p.storeGrid(), 0, 1, QStringLiteral("10"));
    periodWindowType(p.storeGrid(), 0, 3, QStringLiteral("0,5"));
    periodWindowType(p.periodPriceGrid(), 0, 0, QStringLiteral("MISIR"));
    periodWindowType(p.periodPriceGrid(), 0, 1, QStringLiteral("2"));
    periodWindowType(p.periodPriceGrid(), 0, 2, QStringLiteral("5"));
}

QByteArray periodWindowBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The store and period prices files pass the plan's and stock's checks: one
// another program changed since this window read or wrote it (about to be
// written or removed) is asked about, one this window never read is the
// overwrite question; Hayır leaves all four files as they were.
TEST(PeriodWindow, PeriodFilesAreNotWrittenOverUnasked)
{
    enum Way { SavedThenChanged, OpenedThenChanged, RemovedAfterChange, NeverRead };
    const struct {
        const char* what;
        const char* suffix;  // the file another program writes
        Way way;
    } cases[] = {
        {"store changed after the save", "ZDP", SavedThenChanged},
        {"prices changed after the save", "ZDF", SavedThenChanged},
        {"store changed after the open", "ZDP", OpenedThenChanged},
        {"prices changed after the open", "ZDF", OpenedThenChanged},
        {"changed store that the save would remove", "ZDP", RemovedAfterChange},
        {"changed prices that the save would remove", "ZDF", RemovedAfterChange},
        {"a store this window never read", "ZDP", NeverRead},
        {"prices this window never read", "ZDF", NeverRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const QString plan = tmp.file(QStringLiteral("HAFTA.ZPL"));
        const QString theirs = tmp.file(QStringLiteral("HAFTA.") + QLatin1String(c.suffix));
        FakePort port;
        planning::PlanWindow saver(port, tmp.path());
        periodWindowFill(saver);
        if (c.way != NeverRead) {
            port.fileNames << plan;
            ASSERT_TRUE(saver.savePlan());
            ASSERT_TRUE(QFileInfo::exists(theirs));
        }
        FakePort openPort;
        planning::PlanWindow opener(openPort, tmp.path());
        planning::PlanWindow* p = &saver;
        if (c.way == OpenedThenChanged) {
            openPort.fileNames << plan;
            opener.OPENPLAN();
            ASSERT_EQ(opener.storeGrid()->rowCount(), 1);
            p = &opener;
        }
        FakePort& used = p == &opener ? openPort : port;
        // Another program writes the file.
        QString error;
        if (QLatin1String(c.suffix) == QLatin1String("ZDP")) {
            planning::StoreLine s;
            s.name = QStringLiteral("ARPA");
            s.opening = 77;
            ASSERT_TRUE(planning::writeStoreFile(theirs, {s}, &error)) << error.toStdString();
        } else {
            planning::PeriodPrice pr;
            pr.name = QStringLiteral("ARPA");
            pr.period = 3;
            pr.price = 77;
            ASSERT_TRUE(planning::writePeriodPriceFile(theirs, {pr}, &error)) << error.toStdString();
        }
        periodWindowType(p->planGrid(), 0, 1, QStringLiteral("2500"));
        if (c.way == RemovedAfterChange) {
            p->storeGrid()->setRowCount(0);
            p->periodPriceGrid()->setRowCount(0);
        }
        QMap<QString, QByteArray> before;
        for (const char* ext : {"ZPL", "ZST", "ZDP", "ZDF"}) {
            const QString f = tmp.file(QStringLiteral("HAFTA.") + QLatin1String(ext));
            before[f] = periodWindowBytes(f);
        }
        const bool existedBefore = QFileInfo::exists(plan);
        used.boxes.clear();
        used.fileNames << plan;
        used.replies << REPLY_NO;
        EXPECT_FALSE(p->savePlan());
        ASSERT_EQ(used.boxes.size(), 1) << used.log.join(QLatin1Char('\n')).toStdString();
        const QString text = used.boxes[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("HAFTA.") + QLatin1String(c.suffix))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.way == NeverRead ? QStringLiteral("Dosyası mevcut!")
                                                     : QStringLiteral("diskte değiştirilmiş")))
            << text.toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(periodWindowBytes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(QFileInfo::exists(plan), existedBefore);
        EXPECT_TRUE(used.allAnswersUsed());
        // Evet writes the window's plan over theirs, or removes theirs.
        used.fileNames << plan;
        used.replies << REPLY_YES;
        EXPECT_TRUE(p->savePlan());
        EXPECT_EQ(QFileInfo::exists(theirs), c.way != RemovedAfterChange);
        planning::Plan back;
        ASSERT_TRUE(planning::readPlanFile(plan, &back.lines, &error));
        EXPECT_EQ(back.lines.value(0).amount, 2500.0);
        if (c.way != RemovedAfterChange) {
            ASSERT_TRUE(planning::readStoreFile(tmp.file(QStringLiteral("HAFTA.ZDP")), &back.store, &error));
            ASSERT_TRUE(planning::readPeriodPriceFile(tmp.file(QStringLiteral("HAFTA.ZDF")), &back.periodPrices,
                                                     &error));
            EXPECT_EQ(back.store.value(0).opening, 10.0);
            EXPECT_EQ(back.periodPrices.value(0).price, 5.0);
        }
        // Saved: the next save asks nothing.
        used.boxes.clear();
        used.fileNames << plan;
        EXPECT_TRUE(p->savePlan());
        EXPECT_TRUE(used.boxes.isEmpty());
    }
}

}  // namespace
