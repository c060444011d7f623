// The tip of the day: the tips, the paging, the stored tip number and the
// start-up's call.
#include "shell/tipofday.h"
#include "shell/ui/tipofdaydialog.h"

#include "platform/codec.h"
#include "shell/registry.h"
#include "shell/settings.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace zeva;

namespace {

// Each test gets a fresh in-memory settings store in place of the current one, and the earlier
// store is put back afterwards. A tip number stored by one test is therefore never read by
// another.
class TipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_shared<MemorySettingsStore>();
        previous_ = setSettingsStore(store_);
    }
    void TearDown() override { setSettingsStore(previous_); }

    // An ASSERT inside this void helper only returns from the helper. A failed write is recorded,
    // but the calling test goes on.
    void put(const QString& name, const QString& text)
    {
        CLASS_HKLM reg;
        reg.WORKING_SUBKEY(kSettingsKey);
        ASSERT_EQ(reg.WRITESTRING(QString(), name, text), 0);
    }
    std::optional<QString> stored(const QString& name)
    {
        CLASS_HKLM reg;
        reg.WORKING_SUBKEY(kSettingsKey);
        const QString text = reg.GETSTRING(QString(), name);
        // A failed read gives nullopt rather than an empty string. This lets a test tell "nothing
        // stored" from an empty value.
        if (reg.LASTERROR() != 0)
            return std::nullopt;
        return text;
    }
    // The settings as the start-up reads them, with `lastTip` stored (none
    // when null) and the tip option on.
    ActiveProblem startWith(const QString& lastTip)
    {
        put(kOptPath, dir_.path());
        put(kOptTips, QStringLiteral("1"));
        // A null lastTip writes nothing at all, which is not the same as storing an empty string.
        if (!lastTip.isNull())
            put(kOptLastTip, lastTip);
        ActiveProblem p;
        test::FakePort port;
        // A failed read is recorded without stopping the test, and the settings are returned as
        // far as they were read.
        EXPECT_TRUE(RSTATUSLAST(port, p));
        return p;
    }

    std::shared_ptr<MemorySettingsStore> store_;
    std::shared_ptr<SettingsStore> previous_;
    test::TempDir dir_;
    // Message boxes raised by a dialog built with this port are recorded in its boxes list.
    test::FakePort port_;
};

// The dialog is made the active window so that QApplication::focusWidget() reports the button the
// dialog focused.
void showOpen(QDialog& dlg)
{
    dlg.open();
    QApplication::setActiveWindow(&dlg);
}

TEST(Tips, FortyFourTipsInTheirFixedForm)
{
    const QList<TipRow> tips = CREATETIPARRAY();
    // Tips are numbered from 1, so tip n sits at index n - 1.
    ASSERT_EQ(tips.size(), kTipCount);
    EXPECT_EQ(tips.at(0).text, QStringLiteral("Bilgisayarda En Düşük Maliyetli Yem Formülü Hazırlamada kullanılan "
                                              "metot, bir Dogrusal Programlama (DP) metodu olan Simpleks metot'dur."));
    EXPECT_EQ(tips.at(19).text, QStringLiteral("ZEVA 2.0; DP metotları kullanan bir En Düşük Maliyetli Yem Formülü "
                                               "hazırlama programıdır."));
    EXPECT_EQ(tips.at(36).text, QStringLiteral("ZEVA'de Aktif problem matrisinde tüm yem maddelerinin ağırlık "
                                               "muhtevası 1'dir. Bu yem maddeleri toplamının 1'e eşit olmalarını "
                                               "sağlar."));
    QSet<QString> distinct;
    for (int n = 1; n <= kTipCount; ++n) {
        const TipRow& t = tips.at(n - 1);
        EXPECT_EQ(t.heading, QStringLiteral("Biliyor muydunuz?")) << n;
        EXPECT_TRUE(t.showMore) << n;
        // Each tip is a single line of 78 to 264 characters with no surrounding spaces. It must be
        // encodable in code page 1254, and no two tips may be the same.
        EXPECT_GE(t.text.size(), 78) << n;
        EXPECT_LE(t.text.size(), 264) << n;
        EXPECT_TRUE(cp1254::canEncode(t.text)) << n;
        EXPECT_FALSE(t.text.contains(QLatin1Char('\n')) || t.text.contains(QLatin1Char('\r'))) << n;
        EXPECT_EQ(t.text, t.text.trimmed()) << n;
        distinct.insert(t.text);
    }
    EXPECT_EQ(distinct.size(), kTipCount);
}

TEST(Tips, NumberingAndItsStoredForm)
{
    const int big = std::numeric_limits<int>::max();
    const struct {
        int last;
        int next;
    } cases[] = {{0, 1}, {1, 2}, {7, 8}, {43, 44}, {44, 1}, {45, 1}, {99, 1}, {big, 1}, {-1, 1}, {-44, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(nextTipNumber(c.last, kTipCount), c.next) << c.last;
    // Going back stops at tip 1 instead of wrapping.
    EXPECT_EQ(previousTipNumber(2), 1);
    EXPECT_EQ(previousTipNumber(1), 1);
    EXPECT_EQ(previousTipNumber(44), 43);
    // The stored form is right-aligned to two characters, so 9 becomes " 9".
    EXPECT_EQ(tipNumberText(9), QStringLiteral(" 9"));
    EXPECT_EQ(tipNumberText(12), QStringLiteral("12"));
    EXPECT_EQ(tipNumberText(44), QStringLiteral("44"));
}

// The stored value is the last tip shown, and the tip after it is displayed. Values past 44,
// non-numbers, or numbers too large for an int start again at tip 1. Previous is disabled on tip 1
// and Next on tip 44.
TEST_F(TipTest, StoredNumberGivesTheTipShown)
{
    const struct {
        const char* stored;  // null: none stored
        int shown;
        bool previousEnabled;
        bool nextEnabled;
    } cases[] = {
        {nullptr, 1, false, true}, {" 7", 8, true, true},   {"43", 44, true, false}, {"44", 1, false, true},
        {"45", 1, false, true},    {"999999999999", 1, false, true}, {"abc", 1, false, true},
    };
    for (const auto& c : cases) {
        const ActiveProblem p = startWith(c.stored ? QString::fromUtf8(c.stored) : QString());
        int runs = 0;
        // The empty third argument is the callback that runs when the show-at-start-up box is
        // cleared. The runner stands in for exec() and returns the dialog's result.
        const TipOfDayOutcome outcome = showTipOfDayIfEnabled(nullptr, p, {}, &port_, [&](QDialog& d) {
            ++runs;
            auto& dlg = static_cast<WTIPOFDAY&>(d);
            showOpen(dlg);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Günün Tüyosu"));
            EXPECT_EQ(dlg.LASTTIP, c.shown) << c.stored;
            EXPECT_EQ(dlg.ODCTIPTEXT->toPlainText(), CREATETIPARRAY().at(c.shown - 1).text);
            EXPECT_EQ(dlg.ODCTIPHEADING->text(), QStringLiteral("Biliyor muydunuz?"));
            EXPECT_EQ(dlg.OCCPBPREVIOUS->isEnabled(), c.previousEnabled) << c.stored;
            EXPECT_EQ(dlg.OCCPBNEXT->isEnabled(), c.nextEnabled) << c.stored;
            EXPECT_FALSE(dlg.OCCPBMORE->isHidden());
            EXPECT_TRUE(dlg.ODCSHOWONSTARTUP->isChecked());
            // Focus starts on Close.
            EXPECT_EQ(QApplication::focusWidget(), dlg.OCCPBCLOSE) << c.stored;
            dlg.OCCPBCLOSE->click();
            EXPECT_FALSE(dlg.isVisible());
            return dlg.result();
        });
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(outcome.shown);
        EXPECT_EQ(outcome.LASTTIP, c.shown);
        // On closing, the number shown is written back in its two-character form, and the tips
        // option stays on.
        EXPECT_EQ(stored(kOptLastTip), tipNumberText(c.shown)) << c.stored;
        EXPECT_EQ(stored(kOptTips), QStringLiteral("1"));
    }
}

TEST_F(TipTest, PagingWithoutWrapAndTheNumberOfTheLastTipShown)
{
    bool untick = false;
    // " 1" is stored, so tip 2 is shown. Previous takes it to 1, which disables Previous and moves
    // focus to Next. A further PREVIOUSTIP call leaves it at 1, and eight clicks on Next reach 9.
    ActiveProblem p = startWith(QStringLiteral(" 1"));
    showTipOfDayIfEnabled(nullptr, p, [&] { untick = true; }, &port_, [&](QDialog& d) {
        auto& dlg = static_cast<WTIPOFDAY&>(d);
        showOpen(dlg);
        EXPECT_EQ(dlg.LASTTIP, 2);
        dlg.OCCPBPREVIOUS->click();
        EXPECT_EQ(dlg.LASTTIP, 1);
        EXPECT_FALSE(dlg.OCCPBPREVIOUS->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dlg.OCCPBNEXT);
        dlg.PREVIOUSTIP();
        EXPECT_EQ(dlg.LASTTIP, 1);
        for (int i = 0; i < 8; ++i)
            dlg.OCCPBNEXT->click();
        EXPECT_EQ(dlg.LASTTIP, 9);
        EXPECT_TRUE(dlg.OCCPBPREVIOUS->isEnabled());
        dlg.close();  // the close box
        return dlg.result();
    });
    // Closing with the close box never runs the untick callback, and the 9 is still stored as "
    // 9".
    EXPECT_FALSE(untick);
    EXPECT_EQ(stored(kOptLastTip), QStringLiteral(" 9"));

    // "42" opens on tip 43, and Next reaches 44, which disables Next. A direct NEXTTIP call then
    // wraps to 1, and eleven more calls reach 12, which Esc then stores.
    p = startWith(QStringLiteral("42"));
    showTipOfDayIfEnabled(nullptr, p, {}, &port_, [&](QDialog& d) {
        auto& dlg = static_cast<WTIPOFDAY&>(d);
        showOpen(dlg);
        EXPECT_EQ(dlg.LASTTIP, 43);
        dlg.OCCPBNEXT->click();
        EXPECT_EQ(dlg.LASTTIP, 44);
        EXPECT_FALSE(dlg.OCCPBNEXT->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dlg.OCCPBPREVIOUS);
        dlg.NEXTTIP();  // only the first step at showing wraps
        EXPECT_EQ(dlg.LASTTIP, 1);
        for (int i = 0; i < 11; ++i)
            dlg.NEXTTIP();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    EXPECT_EQ(stored(kOptLastTip), QStringLiteral("12"));
}

TEST_F(TipTest, ClearingTheCheckBoxTurnsTheOptionOff)
{
    ActiveProblem p = startWith(QString());
    int unticks = 0;
    const TipOfDayOutcome outcome = showTipOfDayIfEnabled(nullptr, p, [&] { ++unticks; }, &port_, [&](QDialog& d) {
        auto& dlg = static_cast<WTIPOFDAY&>(d);
        showOpen(dlg);
        // One click clears the box, so the callback runs exactly once and the outcome reports it.
        // The tip shown, 1, is still stored.
        dlg.ODCSHOWONSTARTUP->click();
        dlg.OCCPBCLOSE->click();
        return dlg.result();
    });
    EXPECT_EQ(unticks, 1);
    EXPECT_FALSE(outcome.SHOWONSTARTUP);
    EXPECT_EQ(stored(kOptLastTip), QStringLiteral(" 1"));

    // With the option off nothing is shown and nothing stored.
    p.LSHOWTIPS = false;
    // A fresh store means that the nothing-stored check below sees only what this call writes.
    // previous_ is untouched, so TearDown still restores the original store.
    store_ = std::make_shared<MemorySettingsStore>();
    setSettingsStore(store_);
    int runs = 0;
    // With the option off, the runner is never called and the outcome reports that nothing was
    // shown.
    EXPECT_FALSE(showTipOfDayIfEnabled(nullptr, p, [&] { ++unticks; }, &port_, [&](QDialog&) { return ++runs; }).shown);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(stored(kOptLastTip));
}

TEST_F(TipTest, MoreInformationBoxOverTheSameTip)
{
    WTIPOFDAY dlg(nullptr, &port_);
    dlg.TIP = CREATETIPARRAY();
    // SHOW steps past the number set here, as the start-up does, so 4 displays tip 5.
    dlg.LASTTIP = 4;
    dlg.SHOW([](QDialog& d) {
        showOpen(d);
        return 0;
    });
    ASSERT_EQ(dlg.LASTTIP, 5);
    dlg.OCCPBMORE->click();
    // More raises exactly one information box through the port and leaves the dialog open on the
    // same tip.
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_EQ(port_.boxes.at(0).type, BOX_INFO);
    EXPECT_EQ(port_.boxes.at(0).title, QStringLiteral("Daha Fazla Bilgi"));
    // Lines in the box are separated by a carriage return alone, with no newline, giving five
    // lines.
    const QStringList lines = port_.boxes.at(0).text.split(QChar(13));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_FALSE(port_.boxes.at(0).text.contains(QLatin1Char('\n')));
    EXPECT_EQ(lines.at(0), QStringLiteral("Daha  Fazla  bilgi  için,  program  katoloğunda  bulunan"));
    EXPECT_EQ(lines.at(2), QStringLiteral("\"Yem Optimizasyon  Programlarının  Özellikleri  ve  Yeni"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Bir Uygulama Programı ZEVA\" isimli simpozyum tebliğini"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.LASTTIP, 5);

    // The general dialog has no information of its own.
    test::FakePort quiet;
    // A separate port, so the box raised above cannot count in the check on its log.
    WINTIPOFDAY plain(nullptr, &quiet);
    plain.TIP = CREATETIPARRAY();
    plain.SHOW([](QDialog& d) {
        d.open();
        return 0;
    });
    plain.OCCPBMORE->click();
    EXPECT_TRUE(quiet.log.isEmpty());
    plain.close();
}

}  // namespace
