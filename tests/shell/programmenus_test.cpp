// The main menu's added items through the life of the program as it is
// wired: every kind of child window opened from the menu and closed again
// (the report pad's close builds a new main menu), first with no problem
// open, then on the broiler example; after each close every item added
// beside the original ones is in the state its rule gives, and F2 in each
// added window opens its own part of the manual.
#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/numeric.h"
#include "core/ui/sweepwindow.h"
#include "platform/runtime.h"
#include "platform/ui/controls.h"
#include "shell/app/programwiring.h"
#include "shell/helptopics.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/helplauncher.h"
#include "support/programwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace zeva::test {
namespace {

// The original items of the main menu are numbered up to 3592; the added
// ones from 3597 on. Each added item's rule: enabled exactly while its
// leader is, always enabled (kAlways), or greyed (kGreyed: the relaxation
// items, which only a solve without an optimum offers; the walk's solves
// find one).
constexpr int kFirstAddedItem = 3597;
constexpr int kAlways = 0;
constexpr int kGreyed = -1;
const struct {
    int item;
    int leader;
} kRules[] = {
    {3597, 3550},  // "Fiyat / Limit &Taraması...": "Yem &Formülü"
    {3601, 3550},  // "Fiyat ve &Limit Aralıkları"
    {3610, kAlways},  // "&Çoklu Karışım..."
    {3611, kAlways},  // "Haftalık Satın Alma &Planı..."
    {3620, 3550},  // "&Güvenli Formül"
    {3667, 3550},  // "&Metan Salımı..."
    {3621, 3550},  // "Besin Maddesi &Değişkenliği"
    {3622, 3572},  // "Standart &Sapmalar": "&Matris Yazımı"
    {3630, kGreyed},  // "Sınırlık Gevşetme &Önerisi"
    {3631, kGreyed},  // "Gevşetme Ö&ncelikleri..."
    {3650, 3572},  // "&Fiyat Listesi Al..."
    {3651, 3572},  // "&Analiz Sonuçlarını Al..."
    {3652, kAlways},  // "Toplu Fiyat &Güncelleme..."
    {3653, kAlways},  // "&Tedarikçi Eşleştirmeleri..."
    {3660, 3550},  // "Maliyet - Ayak İzi &Eğrisi..."
    {3671, 3550},  // "&Karbon Ayak İzi Faktörleri"
    {3672, 3550},  // "&Karbon Ayak İzi Raporu..."
    {3673, 3572},  // "&Karbon Ayak İzi Faktörleri" of a reference table
    {3681, 3550},  // "Azot ve Fosfor &Dengesi..."
    {3701, kAlways},  // "&Bağlan..."
    {3702, 3530},  // "Kütüphaneye &Gönder...": "Ka&pat..." (a problem file open)
    {3703, kAlways},  // "Kütüphaneden &Aç..."
    {3704, 3530},  // "G&eçmiş..."
    {3705, kAlways},  // "&Karşılaştır..."
    {3706, kAlways},  // "&Onayla..."
};

// The kinds of child window the main menu opens: its item, whether it needs a
// reference table chosen, whether it needs a solved compound feed, and the
// page (and part) F2 opens in it where it is one of the added windows.
const struct {
    const char* kind;
    int item;
    bool needsTable;
    bool needsFormula;
    const char* page;  // null: a window with its own menu (its F2 is its menu's)
} kChildWindows[] = {
    {"Yem Maddesi Verileri", 3537, false, false, nullptr},
    {"Besin Maddesi Verileri", 3538, false, false, nullptr},
    {"Aktif Matris Yazımı", 3539, false, false, nullptr},
    {"Besin Maddesi Oranları", 3540, false, false, nullptr},
    {"Rapor Editörü", 3562, false, false, nullptr},
    {"Matris Yazımı", 3572, true, false, nullptr},
    {"Standart Sapmalar", 3622, true, false, "guvenli-formul.html#referans"},
    {"Besin Maddesi Değişkenliği", 3621, false, false, "guvenli-formul.html#giris"},
    {"Karbon Ayak İzi Faktörleri", 3671, false, false, "karbon-ayak-izi.html#faktorler"},
    {"Referans Matris Karbon Ayak İzi Faktörleri", 3673, true, false, "karbon-ayak-izi.html#faktorler"},
    {"Çoklu Karışım", 3610, false, false, "coklu-karisim.html#pencere"},
    {"Haftalık Satın Alma Planı", 3611, false, false, "coklu-karisim.html#pencere"},
    {"Fiyat / Limit Taraması", 3597, false, false, "tarama.html"},
    {"Maliyet - Ayak İzi Eğrisi", 3660, false, false, "maliyet-ayak-izi.html"},
    {"KM Esaslı Matrise Ekle", 3564, false, true, nullptr},
    // After the formula's window the pad once more: its close rebuilds the
    // main menu of a problem that has been solved.
    {"Rapor Editörü (after a solve)", 3562, false, false, nullptr},
};

class ProgramMenusTest : public ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        auto answer = [this](QDialog& d) {
            d.open();
            if (auto* sweep = qobject_cast<SweepDialog*>(&d)) {
                sweep->CBHEDEF->setCurrentIndex(sweep->CBHEDEF->findText(QStringLiteral("MISIR fiyatı")));
                sweep->BASLANGIC->setText(QStringLiteral("8"));
                sweep->BITIS->setText(QStringLiteral("14"));
                sweep->ADIMSAYISI->setText(QStringLiteral("6"));
                sweep->pbTamam->click();
                return sweep->result();
            }
            return agree(d, &boxes_);
        };
        STANDARDSHELLWINDOW& w = newWindow({wireProgramWindow}, answer);
        w.setDialogRunner(answer);
        help_ = recordHelp(w, tmp_.file(QStringLiteral("zeva.qhc")));
        showActive(w);
        return w;
    }

    // The added items' states: id -> enabled.
    static QMap<int, bool> addedStates(const ShellMenu& menu)
    {
        QMap<int, bool> states;
        for (auto it = menu.actions().cbegin(); it != menu.actions().cend(); ++it)
            if (it.key() >= kFirstAddedItem && !it.value()->menu())
                states.insert(it.key(), it.value()->isEnabled());
        return states;
    }

    // Every added item as its rule says; `before`: the states before the
    // window opened, which an item keeps while its leader did not change.
    static void checkRules(const ShellMenu& menu, const QMap<int, bool>& before, const QMap<int, bool>& leadersBefore)
    {
        const QMap<int, bool> now = addedStates(menu);
        QList<int> ruled;
        for (const auto& r : kRules) {
            ruled << r.item;
            ASSERT_TRUE(now.contains(r.item)) << r.item;
            bool expected = r.leader == kAlways;
            if (r.leader > 0)
                expected = menu.isEnabled(r.leader);
            EXPECT_EQ(now.value(r.item), expected) << "item " << r.item << " against its rule";
            if (r.leader > 0 && leadersBefore.value(r.leader) == menu.isEnabled(r.leader)) {
                EXPECT_EQ(now.value(r.item), before.value(r.item)) << "item " << r.item << " changed on its own";
            }
        }
        for (int id : now.keys())
            EXPECT_TRUE(ruled.contains(id)) << "the added item " << id << " has no rule in this test";
    }

    static QMap<int, bool> leaderStates(const ShellMenu& menu)
    {
        QMap<int, bool> states;
        for (const auto& r : kRules)
            if (r.leader > 0)
                states.insert(r.leader, menu.isEnabled(r.leader));
        return states;
    }

    // F2 with the focus in `sub`'s window: the page it opens.
    QString pageOfF2(QMdiSubWindow* sub)
    {
        QWidget* target = sub->widget();
        if (target->focusPolicy() == Qt::NoFocus)
            for (QWidget* child : target->findChildren<QWidget*>())
                if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                    target = child;
                    break;
                }
        target->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const qsizetype shown = help_->shown.size();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_F2);
        QCoreApplication::processEvents();
        if (help_->shown.size() != shown + 1)
            return QStringLiteral("(%1 help launches)").arg(help_->shown.size() - shown);
        return helpPageOf(help_->shown.last().section(QLatin1Char(' '), 1));
    }

    // The problem solved so that "&KM Esaslı Matrise Ekle" is offered: the
    // example carries no dry-matter ratio, every feed gets 88 %.
    void solveWithDryMatter(STANDARDSHELLWINDOW& w)
    {
        ActiveProblem& p = G();
        p.ABMTABLE << Row{PadR(QStringLiteral("KMO"), 15), PadL(QStringLiteral("%"), 11), blankCell(),
                          blankCell(), blankCell()};
        p.AMATRIX << Row(p.AYMNAMES.size(), PadL(QStringLiteral("88.0000"), 11));
        p.rebuildNutrientNames();
        p.matrixReplaced();
        choose(w, 3550);  // "Yem &Formülü"
    }

    void walk(STANDARDSHELLWINDOW& w, bool problemOpen)
    {
        for (const auto& c : kChildWindows) {
            SCOPED_TRACE(c.kind);
            if (c.needsFormula && !problemOpen)
                continue;
            if (c.needsTable && !w.mainMenu()->isEnabled(3572))
                choose(w, 3567);  // "&Havada Kuru"
            if (c.needsFormula)
                solveWithDryMatter(w);
            if (!w.mainMenu()->isEnabled(c.item)) {
                EXPECT_FALSE(problemOpen) << "item " << c.item << " greyed with a problem open";
                continue;
            }
            const QMap<int, bool> before = addedStates(*w.mainMenu());
            const QMap<int, bool> leadersBefore = leaderStates(*w.mainMenu());
            choose(w, c.item);
            QMdiSubWindow* sub = w.mdiArea()->activeSubWindow();
            ASSERT_NE(sub, nullptr) << boxes_.join('\n').toStdString();
            if (c.page) {
                EXPECT_EQ(pageOfF2(sub), QString::fromUtf8(c.page));
            }
            w.mdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            ASSERT_TRUE(w.mdiArea()->subWindowList().isEmpty());
            checkRules(*w.mainMenu(), before, leadersBefore);
        }
    }

    std::shared_ptr<RecordingHelpLauncher> help_;
    QStringList boxes_;
};

TEST_F(ProgramMenusTest, EveryChildWindowOpenedAndClosedLeavesTheAddedItemsByTheirRules)
{
    STANDARDSHELLWINDOW& w = window();
    {
        SCOPED_TRACE("no problem open");
        walk(w, false);
    }
    // The example's carbon footprint factors beside it, for the curve's window.
    QList<CarbonFactor> factors;
    for (const QString& feed : {QStringLiteral("MISIR"), QStringLiteral("BUĞDAY"), QStringLiteral("SOYA KÜSPESİ 48"),
                                QStringLiteral("TAM YAĞLI SOYA"), QStringLiteral("BALIK UNU"), QStringLiteral("SOYA YAĞI"),
                                QStringLiteral("KİREÇ TAŞI"), QStringLiteral("DİKALS.FOSFAT"), QStringLiteral("TUZ"),
                                QStringLiteral("DL-METİYONİN"), QStringLiteral("L-LİZİN HCL")})
        factors.append({feed, 0.4 + 0.1 * factors.size(), 0.0, QString()});
    QString error;
    ASSERT_TRUE(writeCarbonTable(tmp_.file(QStringLiteral("Data/BROYLER_KARBON.DBF")), factors, &error))
        << error.toStdString();
    ASSERT_TRUE(w.DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));
    // The items that follow the solve are on offer with the example open.
    for (int id : {3597, 3601, 3620, 3621})
        EXPECT_TRUE(w.mainMenu()->isEnabled(id)) << id;
    {
        SCOPED_TRACE("BROYLER.ZVF open");
        walk(w, true);
    }
    // The case that once went wrong: the pad opened and closed, the safety items are
    // back with the solve item.
    EXPECT_TRUE(w.mainMenu()->isEnabled(3620));
    EXPECT_TRUE(w.mainMenu()->isEnabled(3621));
    G().LBMCHANGED = G().LMATCHANGED = G().LYMCHANGED = G().LBMOCHANGED = G().LPARAMCHANGED = false;
}

}  // namespace
}  // namespace zeva::test
