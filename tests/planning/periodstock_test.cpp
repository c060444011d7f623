// The plan window opened from the menu on a plan over weeks with a closing
// and a safety stock in the store tab and period prices that leave a week
// out: the solve against the independent reference, the report's section of
// the closing and safety stocks, the store file keeping them, and the week
// left out refused naming the raw material and the week.

#include "planning/ui/plancommands.h"
#include "planning/ui/planwindow.h"

#include "core/activeproblem.h"
#include "core/problemtestutil.h"
#include "exchange/sheet.h"
#include "exchange/sheettestutil.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "periodfixture.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "reports/padtestutil.h"
#include "support/files.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zeva::test {
namespace {

// The window's button with the caption `text`; none when it has none.
QPushButton* buttonOf(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

class PeriodStockWindow : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        installPlanCommands(w());
        for (const ProductFixture& s : case_.fixtures)
            ASSERT_TRUE(writeProduct(data(QString()), s));
    }

    planning::PlanWindow* openFromMenu()
    {
        QAction* item = w().mainMenu()->action(3610);
        if (!item)
            return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* p = qobject_cast<planning::PlanWindow*>(sub->widget()))
                return p;
        return nullptr;
    }

    static void type(QTableWidget* grid, int row, int col, const QString& text)
    {
        if (grid->rowCount() <= row)
            grid->setRowCount(row + 1);
        grid->setItem(row, col, new QTableWidgetItem(text));
    }
    static QString comma(double v) { return QString::number(v, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(',')); }

    // The season's case typed into the window, the store's closing and
    // safety stocks as their cells hold them ("tam", "en az" or empty).
    void fill(planning::PlanWindow* p, const QStringList& kinds = {})
    {
        for (size_t i = 0; i < case_.lines.size(); ++i) {
            port_.fileNames << data(case_.fixtures[case_.lines[i].product].file);
            p->ADDPROBLEM();
            type(p->planGrid(), static_cast<int>(i), 1, comma(case_.lines[i].amount));
            type(p->planGrid(), static_cast<int>(i), 3, QString::number(case_.lines[i].period));
        }
        for (size_t i = 0; i < case_.stock.size(); ++i) {
            type(p->stockGrid(), static_cast<int>(i), 0, case_.stock[i].name);
            type(p->stockGrid(), static_cast<int>(i), 1, comma(*case_.stock[i].available));
        }
        for (size_t i = 0; i < case_.store.size(); ++i) {
            const StoreFixture& s = case_.store[i];
            const int r = static_cast<int>(i);
            type(p->storeGrid(), r, 0, s.name);
            type(p->storeGrid(), r, 1, comma(s.opening));
            type(p->storeGrid(), r, 2, s.capacity ? comma(*s.capacity) : QString());
            type(p->storeGrid(), r, 3, comma(s.holding));
            type(p->storeGrid(), r, 4, s.closing ? comma(*s.closing) : QString());
            type(p->storeGrid(), r, 5, s.safety ? comma(*s.safety) : QString());
            type(p->storeGrid(), r, 6, kinds.value(r));
        }
        int r = 0;
        for (const auto& [at, price] : case_.prices) {
            type(p->periodPriceGrid(), r, 0, at.first);
            type(p->periodPriceGrid(), r, 1, QString::number(at.second));
            type(p->periodPriceGrid(), r, 2, comma(price));
            ++r;
        }
    }

    PeriodCase case_ = seasonCase();
};

// Maize closing with at least 600, soybean meal with exactly 300 and never
// below 150: Çöz gives the reference's cost and stocks, the report its
// section; saved and opened again the store keeps them; a store without them
// is saved in the four fields it always had.
TEST_F(PeriodStockWindow, ClosingAndSafetyStocksFromTheStoreTab)
{
    case_.store[0].closing = 600.0;
    case_.store[1].closing = 300.0;
    case_.store[1].closingExact = true;
    case_.store[1].safety = 150.0;
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->storeGrid()->columnCount(), 7);
    EXPECT_EQ(p->storeGrid()->horizontalHeaderItem(4)->text(), QStringLiteral("Kapanış Stoğu"));
    fill(p, {QStringLiteral("En az"), QStringLiteral("TAM")});
    p->solveButton()->click();
    const planning::PeriodPlanSolution& s = p->periodSolution();
    ASSERT_EQ(s.status, planning::PeriodPlanSolution::Status::Solved) << s.message.toStdString();
    const PeriodReference ref = wholeReference(case_);
    ASSERT_TRUE(ref.optimal);
    EXPECT_TRUE(near(s.cost, ref.cost)) << s.cost << " vs " << ref.cost;
    for (const planning::MaterialPlan& m : s.materials)
        for (int t = 0; t < case_.periods; ++t)
            EXPECT_TRUE(near(m.periods[t].stockEnd, ref.stockEnd.at(keyOf(m.name))[t])) << m.name.toStdString();
    const std::optional<double> weekly = weekByWeekReference(case_);
    ASSERT_TRUE(weekly && s.weekByWeekCost) << s.weekByWeekNote.toStdString();
    EXPECT_TRUE(near(*s.weekByWeekCost, *weekly)) << *s.weekByWeekCost << " vs " << *weekly;
    const QString report = cp1254::decode(fileBytes(G().CREPORTFILE));
    EXPECT_TRUE(report.contains(QStringLiteral("§ KAPANIŞ VE EMNİYET STOKLARI:"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Soya küspesi        3 Tam Kapanış     300.0000"))) << report.toStdString();

    port_.fileNames << data(QStringLiteral("SEZON.ZPL"));
    ASSERT_TRUE(p->savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    QList<planning::StoreLine> back;
    QString error;
    ASSERT_TRUE(planning::readStoreFile(data(QStringLiteral("SEZON.ZDP")), &back, &error)) << error.toStdString();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].closing.value_or(-1), 600.0);
    EXPECT_FALSE(back[0].closingExact);
    EXPECT_EQ(back[1].closing.value_or(-1), 300.0);
    EXPECT_TRUE(back[1].closingExact);
    EXPECT_EQ(back[1].safety.value_or(-1), 150.0);
    EXPECT_FALSE(back[2].hasTargets());

    // Without them the store file is the one it always was: four fields.
    for (int r = 0; r < 3; ++r)
        for (int c = 4; c < 7; ++c)
            type(p->storeGrid(), r, c, QString());
    port_.fileNames << data(QStringLiteral("ESKI.ZPL"));
    ASSERT_TRUE(p->savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    DbfTable old;
    ASSERT_TRUE(readDbfFile(data(QStringLiteral("ESKI.ZDP")), &old, &error)) << error.toStdString();
    EXPECT_EQ(old.fields().size(), 4);
}

// Period prices that leave a week out, and a closing stock above the silo:
// refused with a message naming what is wrong, nothing solved or reported.
TEST_F(PeriodStockWindow, AWeekLeftOutOrAStockAboveTheSiloIsRefused)
{
    const struct {
        const char* what;
        bool dropWeek;
        Num closing;
        const char* says;
    } cases[] = {
        {"maize without week 2", true, {}, "Mısır ham maddesinin 2. dönem fiyatı verilmedi"},
        {"maize closing above the silo", false, 1000.5,
         "Depo, 1. satır: kapanış stoğu (1000,5) depo kapasitesinden (1000) büyük."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        case_ = seasonCase();
        if (k.dropWeek)
            case_.prices.erase({QStringLiteral("Mısır"), 2});
        case_.store[0].closing = k.closing;
        planning::PlanWindow* p = openFromMenu();
        ASSERT_NE(p, nullptr);
        fill(p);
        port_.boxes.clear();
        G().CREPORTFILE.clear();
        p->solveButton()->click();
        EXPECT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Refused);
        const QString shown = port_.log.join(QLatin1Char('\n'));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(k.says))) << shown.toStdString();
        EXPECT_TRUE(G().CREPORTFILE.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT"))));
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList()) {
            port_.replies << REPLY_NO;
            sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        port_.replies.clear();
        port_.fileNames.clear();
    }
}


// "Tedarikçi Listesinden Al..." on a supplier's weekly sheet: Akyem's sheet
// of the next week (two rows more above the header) is read by the layout
// kept for Akyem in the data folder (the unit price, not the list price the
// guess takes) with Akyem's own name for maize, and the window says so; Çöz
// gives the reference's cost. A sheet whose unit price header was renamed
// is guessed and the window says that; Bereket's sheet of the same rows is
// guessed without a word and does not take Akyem's name for maize; a
// workbook with a cover sheet before the prices is read at Akyem's sheet.
TEST_F(PeriodStockWindow, ASuppliersSheetIsReadByTheLayoutKeptForIt)
{
    ASSERT_EQ(keepAkyem(tmp_.path()), QString());
    const PeriodCase full = case_;
    for (const auto& [at, price] : full.prices)
        if (at.second == 3)
            case_.prices.erase(at);
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    QPushButton* take = buttonOf(p, QStringLiteral("Tedarikçi Listesinden Al..."));
    ASSERT_NE(take, nullptr);
    // The third week's rows: name, price and source.
    auto thirdWeek = [&] {
        QStringList rows;
        for (int r = 0; r < p->periodPriceGrid()->rowCount(); ++r)
            if (p->periodPriceGrid()->item(r, 1) && p->periodPriceGrid()->item(r, 1)->text() == QStringLiteral("3"))
                rows << p->periodPriceGrid()->item(r, 0)->text() + QLatin1Char('|')
                            + p->periodPriceGrid()->item(r, 2)->text() + QLatin1Char('|')
                            + p->periodPriceGrid()->item(r, 3)->text();
        rows.sort();
        return rows;
    };
    const struct {
        const char* file;
        int week;
        const char* said;  // what the window says after its count; empty: nothing
        QStringList rows;  // the third week's
    } cases[] = {
        {"Akyem fiyat 14.12.2026.xlsx", 2, "Akyem tedarikçisinin kayıtlı düzeni kullanıldı.",
         {"MISIR|14.5|Akyem fiyat 14.12.2026.xlsx", "Soya küspesi|21|Akyem fiyat 14.12.2026.xlsx"}},
        {"AKYEM FİYAT 21.12.2026.xlsx", 3,
         "Akyem tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; düzen tahmin edildi.",
         {"MISIR|15.25|AKYEM FİYAT 21.12.2026.xlsx", "Soya küspesi|23|AKYEM FİYAT 21.12.2026.xlsx"}},
        {"Bereket fiyat 14.12.2026.xlsx", 2, "",
         {"MISIR|15.25|AKYEM FİYAT 21.12.2026.xlsx", "Sarı Mısır|15.25|Bereket fiyat 14.12.2026.xlsx",
          "Soya küspesi|23|Bereket fiyat 14.12.2026.xlsx"}},
        // The prices on the second sheet: the one kept for Akyem is read.
        {"Akyem fiyat 28.12.2026.xlsx", 4, "Akyem tedarikçisinin kayıtlı düzeni kullanıldı.",
         {"MISIR|14.5|Akyem fiyat 28.12.2026.xlsx", "Sarı Mısır|15.25|Bereket fiyat 14.12.2026.xlsx",
          "Soya küspesi|21|Akyem fiyat 28.12.2026.xlsx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString sheet = data(QString::fromUtf8(c.file));
        const test::Run made = test::python({QStringLiteral("unit-price-xlsx"), sheet, QString::number(c.week)});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        port_.fileNames << sheet;
        port_.values << QStringLiteral("3");
        take->click();
        EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p->summary()->text(), QStringLiteral("%1 dosyasından 3. dönemin 2 fiyatı alındı.").arg(c.file)
                                            + (*c.said ? QStringLiteral(" ") + QString::fromUtf8(c.said) : QString()));
        EXPECT_EQ(thirdWeek(), c.rows);
        if (c.week == 2 && *c.said) {
            // The kept layout's prices are the case's own: the reference's cost.
            p->solveButton()->click();
            ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved)
                << p->periodSolution().message.toStdString();
            EXPECT_TRUE(near(p->periodSolution().cost, wholeReference(full).cost));
        }
    }
}

}  // namespace
}  // namespace zeva::test

namespace zeva::test {
namespace {

// "Tedarikçi Listesinden Al..." on the Dönem Fiyatları tab: a supplier's
// sheet as it arrives taken as the third week's prices (rows added, a row of
// that week replaced, each with the sheet's name as its source); Çöz gives
// the reference's cost and the report names each price's source; a price
// typed over loses its source; saved and opened again the sources come back.
// A sheet without prices, or a period that is none, changes nothing.
TEST_F(PeriodStockWindow, ASuppliersSheetAsTheThirdWeeksPrices)
{
    std::vector<std::pair<QString, double>> third;
    PeriodCase typed = case_;
    for (const auto& [at, price] : case_.prices)
        if (at.second == 3) {
            third.push_back({at.first, price});
            typed.prices.erase(at);
        }
    // Maize's third week typed at another price: the sheet's replaces it.
    typed.prices[{QStringLiteral("Mısır"), 3}] = 99.0;
    Sheet sheet;
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("Haftalık Fiyat Listesi"))};
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("Ürün")), SheetCell::ofText(QStringLiteral("Fiyat"))};
    sheet.rows << SheetRow{SheetCell::ofText(QString()), SheetCell::ofText(QStringLiteral("TL/Kg"))};
    for (const auto& [name, price] : third)
        sheet.rows << SheetRow{SheetCell::ofText(name), SheetCell::ofNumber(price)};
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("* KDV hariç"))};
    QString error;
    ASSERT_TRUE(writeSheetFile(data(QStringLiteral("TEDARİKÇİ 3.xlsx")), sheet, &error)) << error.toStdString();
    writeBytes(data(QStringLiteral("BOS.csv")), "Haftalık liste\r\nÜrün;Fiyat\r\n");

    const PeriodCase full = case_;
    case_ = typed;
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    QPushButton* take = buttonOf(p, QStringLiteral("Tedarikçi Listesinden Al..."));
    ASSERT_NE(take, nullptr);
    const int rows = p->periodPriceGrid()->rowCount();
    // Refused: a sheet without prices, a period that is none.
    for (const auto& [sheetName, period] : {std::pair{QStringLiteral("BOS.csv"), QStringLiteral("3")},
                                           std::pair{QStringLiteral("TEDARİKÇİ 3.xlsx"), QStringLiteral("0")}}) {
        port_.log.clear();
        port_.fileNames << data(sheetName);
        port_.values << period;
        take->click();
        EXPECT_EQ(p->periodPriceGrid()->rowCount(), rows);
        EXPECT_FALSE(port_.boxes.isEmpty());
        port_.boxes.clear();
    }
    port_.fileNames << data(QStringLiteral("TEDARİKÇİ 3.xlsx"));
    port_.values << QStringLiteral("3");
    take->click();
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p->periodPriceGrid()->rowCount(), rows + 1);  // soybean meal added, maize replaced
    planning::Plan plan;
    ASSERT_TRUE(p->readGrids(&plan));
    int fromSheet = 0;
    for (const planning::PeriodPrice& pr : plan.periodPrices) {
        EXPECT_EQ(!pr.source.isEmpty(), pr.period == 3) << pr.name.toStdString();
        if (pr.period == 3) {
            ++fromSheet;
            EXPECT_EQ(pr.source, QStringLiteral("TEDARİKÇİ 3.xlsx"));
            EXPECT_EQ(pr.price, full.prices.at({pr.name, 3}));
        }
    }
    EXPECT_EQ(fromSheet, 2);
    p->solveButton()->click();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved)
        << p->periodSolution().message.toStdString();
    EXPECT_TRUE(near(p->periodSolution().cost, wholeReference(full).cost));
    const QString report = cp1254::decode(fileBytes(G().CREPORTFILE));
    EXPECT_TRUE(report.contains(QStringLiteral("Mısır               3     14.500     12.000 TEDARİKÇİ 3.xlsx")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Mısır               1     11.000     12.000 Dönem Fiyatları sekmesi")))
        << report.toStdString();

    port_.fileNames << data(QStringLiteral("SEZON.ZPL"));
    ASSERT_TRUE(p->savePlan()) << port_.log.join(QLatin1Char('\n')).toStdString();
    QList<planning::PeriodPrice> back;
    ASSERT_TRUE(planning::readPeriodPriceFile(data(QStringLiteral("SEZON.ZDF")), &back, &error)) << error.toStdString();
    int sourced = 0;
    for (const planning::PeriodPrice& pr : back)
        sourced += pr.source == QStringLiteral("TEDARİKÇİ 3.xlsx") ? 1 : 0;
    EXPECT_EQ(sourced, 2);

    // A price typed over: the user's own.
    for (int r = 0; r < p->periodPriceGrid()->rowCount(); ++r)
        if (const QTableWidgetItem* source = p->periodPriceGrid()->item(r, 3); source && !source->text().isEmpty()) {
            p->periodPriceGrid()->item(r, 2)->setText(QStringLiteral("15"));
            EXPECT_TRUE(p->periodPriceGrid()->item(r, 3)->text().isEmpty());
            break;
        }
}

}  // namespace
}  // namespace zeva::test
