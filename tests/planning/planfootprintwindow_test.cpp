// The plan window's carbon footprint, from the main menu as the program wires
// it: the factors file chosen through the file dialog (a Turkish list with
// names in other letter cases), the caps typed, Çöz; the summary and the
// footprint report beside the plan report, "Ayak İzi Raporu" making it the
// current report; caps that cannot be taken refused with nothing solved.

#include "planning/ui/plancommands.h"
#include "planning/ui/planfootprintpart.h"
#include "planning/ui/planwindow.h"

#include "planfixture.h"
#include "platform/codec.h"
#include "reports/padtestutil.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <map>
#include <optional>

namespace zeva::test {
namespace {

// kg CO2e per kg of the four feeds of twoFeeds(), as a Turkish sheet saves
// them; Arpa left out where a case wants a feed without a factor.
const char* const kFootprintWindowFactors[][2] = {
    {"BUĞDAY", "0,40"}, {"mısır", "0,10"}, {"SOYA KÜSPESİ", "0,60"}, {"arpa", "2,00"}};

class PlanFootprintWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        installPlanCommands(w());
        for (const ProductFixture& s : twoFeeds())
            ASSERT_TRUE(writeProduct(data(QString()), s));
    }

    void writeFactors(const QString& name, bool withArpa)
    {
        QString text = QStringLiteral("Yem maddesi;CO2e;LUC\r\n");
        for (const auto& f : kFootprintWindowFactors)
            if (withArpa || QString::fromUtf8(f[0]) != QStringLiteral("arpa"))
                text += QString::fromUtf8(f[0]) + QLatin1Char(';') + QString::fromUtf8(f[1]) + QStringLiteral(";0\r\n");
        writeBytes(data(name), cp1254::encode(text));
    }

    // The window from the menu, filled: two products, the wheat scarce.
    planning::PlanWindow* openFilled()
    {
        QAction* item = w().mainMenu()->action(3610);
        EXPECT_NE(item, nullptr);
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
        p->planGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1000,0")));
        p->planGrid()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("2000")));
        p->ADDSTOCK();
        p->stockGrid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("BUĞDAY")));
        p->stockGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("700")));
        return p;
    }

    // The footprint of the solved plan by hand: each feed's kg in the plan
    // times its factor (the fixture's weight unit is Kg, AGIRLIK 1).
    template <typename Solution>
    static double byHand(const Solution& s)
    {
        const std::map<QString, double> factor = {
            {QStringLiteral("Buğday"), 0.40}, {QStringLiteral("Mısır"), 0.10},
            {QStringLiteral("Soya küspesi"), 0.60}, {QStringLiteral("Arpa"), 2.00}};
        double total = 0.0;
        for (size_t p = 0; p < s.products.size(); ++p)
            for (int j = 0; j < s.products[p].feeds.size(); ++j)
                total += s.feedUse[p][static_cast<size_t>(j)] * factor.at(s.products[p].feeds.at(j));
        return total;
    }

    static std::optional<double> summaryFootprint(const planning::PlanWindow* p)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Karbon ayak izi: (en az )?([0-9.]+) kg CO2e")).match(p->summary()->text());
        return m.hasMatch() ? std::optional<double>(m.captured(2).toDouble()) : std::nullopt;
    }
};

TEST_F(PlanFootprintWindowTest, FactorsCapsAndReportFromTheMenu)
{
    writeFactors(QStringLiteral("KARBON.csv"), true);
    writeFactors(QStringLiteral("EKSİK.csv"), false);
    planning::PlanWindow* p = openFilled();
    ASSERT_NE(p, nullptr);
    planning::PlanFootprintPart* part = p->footprintPart();
    ASSERT_NE(part, nullptr);

    // Before any solve the report button has nothing to show.
    const int before = static_cast<int>(port_.boxes.size());
    part->reportButton()->click();
    ASSERT_EQ(port_.boxes.size(), before + 1);
    EXPECT_TRUE(port_.boxes.last().text.contains(QStringLiteral("Henüz ayak izi raporu yok")));

    // Without factors or caps the plan is solved as always: its plain cost.
    p->SOLVE();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->summary()->text().toStdString();
    const double plainCost = p->solution().cost;
    EXPECT_FALSE(summaryFootprint(p).has_value());

    port_.fileNames << data(QStringLiteral("KARBON.csv"));
    part->CHOOSEFACTORS();
    ASSERT_FALSE(part->factorsEdit()->text().isEmpty());
    p->SOLVE();
    ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved);
    const double plainFootprint = byHand(p->solution());
    const auto shown = summaryFootprint(p);
    ASSERT_TRUE(shown) << p->summary()->text().toStdString();
    EXPECT_NEAR(*shown, plainFootprint, 1e-3);
    ASSERT_FALSE(part->reportFile().isEmpty());
    EXPECT_TRUE(part->reportFile().endsWith(QStringLiteral("_AYAK_IZI.TXT"))) << part->reportFile().toStdString();
    part->reportButton()->click();
    EXPECT_EQ(G().CREPORTFILE, part->reportFile());

    // A cap of 0 no plan meets: the least footprint told, which a binding cap
    // is set above.
    part->planCapEdit()->setText(QStringLiteral("0"));
    p->SOLVE();
    EXPECT_EQ(p->solution().status, planning::PlanSolution::Status::NoOptimum);
    const QRegularExpressionMatch least =
        QRegularExpression(QStringLiteral("en az ([0-9.]+) kg CO2e mümkün")).match(p->summary()->text());
    ASSERT_TRUE(least.hasMatch()) << p->summary()->text().toStdString();
    const double leastFootprint = least.captured(1).toDouble();
    ASSERT_LT(leastFootprint, plainFootprint - 10.0);
    const double capValue = (leastFootprint + plainFootprint) / 2.0;
    const QString cap = QString::number(capValue, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    const struct {
        const char* what;
        const char* factors;  // the file chosen; empty: none
        QString planCap, productCap;
        const char* says;     // a refusal's words; empty: solved
    } cases[] = {
        {"a binding cap on the total", "KARBON.csv", cap, QString(), ""},
        {"a loose cap per tonne", "KARBON.csv", QString(), QStringLiteral("5000"), ""},
        {"a cap no plan meets", "KARBON.csv", QStringLiteral("10"), QString(), "sınırı karşılanamıyor; en az"},
        {"a cap without factors", "", QStringLiteral("1000"), QString(), "karbon faktörleri gerekir"},
        {"a cap that is no number", "KARBON.csv", QStringLiteral("çok"), QString(), "0 ya da daha büyük bir sayı değil"},
        {"a feed without a factor under a cap", "EKSİK.csv", QString(), QStringLiteral("900"), "faktörü yok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        part->factorsEdit()->setText(*c.factors ? data(QString::fromUtf8(c.factors)) : QString());
        part->planCapEdit()->setText(c.planCap);
        part->productCapEdit()->setText(c.productCap);
        const int boxes = static_cast<int>(port_.boxes.size());
        p->SOLVE();
        if (*c.says) {
            ASSERT_GT(port_.boxes.size(), boxes);
            EXPECT_TRUE(port_.boxes.last().text.contains(QString::fromUtf8(c.says)))
                << port_.boxes.last().text.toStdString();
            // Refused before the solve (a refusal of the settings) or by the
            // solve: no solved plan is left standing either way.
            EXPECT_NE(p->solution().status, planning::PlanSolution::Status::Solved);
            continue;
        }
        ASSERT_EQ(p->solution().status, planning::PlanSolution::Status::Solved) << p->summary()->text().toStdString();
        const auto total = summaryFootprint(p);
        ASSERT_TRUE(total);
        EXPECT_NEAR(*total, byHand(p->solution()), 1e-3);
        const QString text = cp1254::decode(bytes(part->reportFile()));
        EXPECT_TRUE(text.contains(QStringLiteral("CO2e Sınırı"))) << text.toStdString();
        if (!c.planCap.isEmpty()) {
            // Binding: the plan's footprint is the cap.
            EXPECT_NEAR(*total, QString(cap).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 1e-3);
            EXPECT_GT(p->solution().cost, plainCost);
            EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("CO2e sınırı (Plan): bağlayıcı, gölge fiyat -")))
                << p->summary()->text().toStdString();
        } else {
            EXPECT_NEAR(p->solution().cost, plainCost, 1e-6);
            EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("CO2e sınırı (BROYLER): bağlayıcı değil")));
        }
    }

    // The same plan over two weeks: the footprint of each week in the report,
    // the caps per line with its week.
    p->planGrid()->setItem(1, 3, new QTableWidgetItem(QStringLiteral("2")));
    part->factorsEdit()->setText(data(QStringLiteral("KARBON.csv")));
    part->planCapEdit()->clear();
    part->productCapEdit()->setText(QStringLiteral("5000"));
    p->SOLVE();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved)
        << p->summary()->text().toStdString();
    const auto total = summaryFootprint(p);
    ASSERT_TRUE(total) << p->summary()->text().toStdString();
    EXPECT_NEAR(*total, byHand(p->periodSolution()), 1e-3);
    EXPECT_TRUE(p->summary()->text().contains(QStringLiteral("CO2e sınırı (YUMURTA (2. dönem)): bağlayıcı değil")))
        << p->summary()->text().toStdString();
    const QString text = cp1254::decode(bytes(part->reportFile()));
    EXPECT_TRUE(text.contains(QStringLiteral("Dönemlerin toplamları:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  2. dönem"))) << text.toStdString();
}

}  // namespace
}  // namespace zeva::test
