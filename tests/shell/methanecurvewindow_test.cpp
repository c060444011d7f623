// "Maliyet - Ayak İzi Eğrisi..." for a daily ration from the main menu as the
// program wires it: the dialog that chooses the curve's row refuses a value
// that cannot be one and stays; the methane's curve opens its window in MJ
// CH4 a day, its ends agreeing with the methane solves of the open ration;
// the dialog offers its last answers; a ration whose dry matter no row fixes,
// the carbon choice without its table and a cancelled dialog open nothing; a
// compound feed is not asked. The open problem is never touched.
#include "core/activeproblem.h"
#include "core/methane.h"
#include "core/numeric.h"
#include "core/ui/curverowdialog.h"
#include "core/ui/footprintcurvewindow.h"
#include "platform/runtime.h"
#include "reports/ui/footprintcurvecommands.h"
#include "shell/app/programwiring.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/programwindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace zeva::test {
namespace {

class MethaneCurveWindowTest : public ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        auto answer = [this](QDialog& d) {
            if (auto* m = qobject_cast<CurveRowDialog*>(&d)) {
                ++dialogs_;
                if (!script_) {
                    ADD_FAILURE() << "the curve's row dialog was not expected";
                    return int(QDialog::Rejected);
                }
                return script_(*m);
            }
            return agree(d, &boxes_);
        };
        STANDARDSHELLWINDOW& w = newWindow({wireProgramWindow}, answer);
        w.setDialogRunner(answer);
        return w;
    }
    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }
    FootprintCurveWindow* curveWindow(STANDARDSHELLWINDOW& w) const
    {
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            if (auto* c = qobject_cast<FootprintCurveWindow*>(sub->widget()))
                return c;
        return nullptr;
    }
    void closeCurves(STANDARDSHELLWINDOW& w) const
    {
        while (FootprintCurveWindow* c = curveWindow(w)) {
            c->closeButton()->click();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The methane for a cow of 650 kg giving milk of 3,8 % fat; Tamam.
    static int cow(CurveRowDialog& m)
    {
        m.row()->setCurrentIndex(CurveRowDialog::kMethane);
        m.equation()->setCurrentIndex(0);
        m.bodyWeight()->setText(QStringLiteral("650"));
        m.milkFat()->setText(QStringLiteral("3,8"));
        m.okButton()->click();
        return m.result();
    }

    std::function<int(CurveRowDialog&)> script_;
    QStringList boxes_;
    int dialogs_ = 0;
};

TEST_F(MethaneCurveWindowTest, TheMethaneCurveOfADailyRation)
{
    STANDARDSHELLWINDOW& w = window();
    QAction* item = w.mainMenu()->action(ITEM_MALIYETEGRISI);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("SUTINEGI.ZVF"))));
    ASSERT_TRUE(item->isEnabled());
    const Table nutrientsBefore = G().ABMTABLE;

    // Values that cannot be ones are refused one by one, the dialog staying.
    script_ = [](CurveRowDialog& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Maliyet Eğrisi"));
        EXPECT_EQ(m.row()->currentIndex(), CurveRowDialog::kCarbon);
        EXPECT_FALSE(m.bodyWeight()->isEnabled());
        m.row()->setCurrentIndex(CurveRowDialog::kMethane);
        EXPECT_TRUE(m.bodyWeight()->isEnabled());
        EXPECT_FALSE(m.ym()->isEnabled());
        const struct {
            const char* bodyWeight;
            const char* milkFat;
        } bad[] = {{"altı yüz", "3,8"}, {"", "3,8"}, {"2500", "3,8"}, {"650", "100"}, {"650", ""}};
        for (const auto& b : bad) {
            m.bodyWeight()->setText(QString::fromUtf8(b.bodyWeight));
            m.milkFat()->setText(QString::fromUtf8(b.milkFat));
            m.okButton()->click();
            EXPECT_NE(m.result(), int(QDialog::Accepted)) << b.bodyWeight << " " << b.milkFat;
        }
        return cow(m);
    };
    item->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.size(), 5) << boxes_.join(QLatin1Char('\n')).toStdString();
    for (int i : {0, 1, 2})
        EXPECT_TRUE(boxes_[i].startsWith(QStringLiteral("Canlı ağırlık"))) << boxes_[i].toStdString();
    for (int i : {3, 4})
        EXPECT_TRUE(boxes_[i].startsWith(QStringLiteral("Süt yağı"))) << boxes_[i].toStdString();
    boxes_.clear();

    FootprintCurveWindow* c = curveWindow(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Maliyet - Metan Eğrisi"));
    EXPECT_EQ(c->pointTable()->horizontalHeaderItem(1)->text(), QStringLiteral("Metan (MJ CH4/hayvan/gün)"));
    EXPECT_EQ(c->pointTable()->horizontalHeaderItem(2)->text(), QStringLiteral("Maliyet (TL/hayvan/gün)"));
    EXPECT_EQ(c->pointTable()->horizontalHeaderItem(3)->text(), QStringLiteral("Eğim (TL/MJ CH4)"));
    const FootprintCurve& curve = c->curve();
    ASSERT_GE(curve.points.size(), 2u);

    // The ends against the methane solves of the open ration: the least-cost
    // ration first; under the last point no ration.
    MethaneInputs in;
    in.bodyWeight = 650.0;
    in.milkFat = 3.8;
    const MethaneRun plain = solveMethane(G(), in, {});
    ASSERT_TRUE(plain.optimum) << plain.refusal.toStdString();
    EXPECT_NEAR(curve.points.front().footprint, plain.figures.mj, 1e-6);
    EXPECT_NEAR(curve.points.front().cost, plain.cost, 1e-6);
    const MethaneRun last = solveMethane(G(), in, {curve.points.back().footprint + 1e-9, std::nullopt});
    ASSERT_TRUE(last.optimum) << last.unmet.toStdString();
    EXPECT_NEAR(last.cost, curve.points.back().cost, 1e-4);
    EXPECT_FALSE(solveMethane(G(), in, {curve.points.back().footprint - 0.01, std::nullopt}).unmet.isEmpty());

    // A value typed outside the ends is told in the methane's words.
    const double high = curve.points.front().footprint;
    c->footprintEdit()->setText(QString::number(high + 1.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    c->showButton()->click();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Metan "))) << boxes_[0].toStdString();
    EXPECT_TRUE(boxes_[0].endsWith(QStringLiteral("arasında bir sayı olmalı (MJ CH4/hayvan/gün).")))
        << boxes_[0].toStdString();
    boxes_.clear();
    closeCurves(w);
    EXPECT_EQ(G().ABMTABLE, nutrientsBefore);
    EXPECT_FALSE(G().anyChanged());

    // The last answers offered again; a cancelled dialog opens nothing.
    script_ = [](CurveRowDialog& m) {
        EXPECT_EQ(m.row()->currentIndex(), CurveRowDialog::kMethane);
        EXPECT_EQ(m.bodyWeight()->text(), QStringLiteral("650"));
        EXPECT_EQ(m.milkFat()->text(), QStringLiteral("3,8"));
        m.cancelButton()->click();
        return m.result();
    };
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(curveWindow(w), nullptr);
    EXPECT_TRUE(boxes_.isEmpty());

    // What opens no window, told in a box.
    const struct {
        const char* what;
        bool loosen;  // the fixed dry matter of the ration between limits
        std::function<int(CurveRowDialog&)> answer;
        const char* says;
    } refused[] = {
        {"the carbon footprint without its table", false,
         [](CurveRowDialog& m) {
             m.row()->setCurrentIndex(CurveRowDialog::kCarbon);
             m.okButton()->click();
             return m.result();
         },
         "Problemin karbon ayak izi tablosu yok ya da boş:"},
        {"the methane of a ration whose dry matter no row fixes", true, cow, "günlük kuru maddesi sabit değil"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        if (r.loosen)
            for (Row& row : G().ABMTABLE)
                if (AllTrim(row.value(BMNAME)) == QLatin1String("KMT")) {
                    row[BMFIX] = blankCell();
                    row[BMLLIMIT] = QStringLiteral("18");
                    row[BMULIMIT] = QStringLiteral("22");
                }
        boxes_.clear();
        script_ = r.answer;
        item->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(curveWindow(w), nullptr);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].contains(QString::fromUtf8(r.says))) << boxes_[0].toStdString();
    }
}

// A compound feed's curve is the footprint's: no dialog asks.
TEST_F(MethaneCurveWindowTest, CompoundFeedIsNotAsked)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    w.mainMenu()->action(ITEM_MALIYETEGRISI)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_, 0);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Problemin karbon ayak izi tablosu yok"))) << boxes_[0].toStdString();
}

}  // namespace
}  // namespace zeva::test
