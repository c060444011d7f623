// The methane from the main menu as the program wires it: "&Metan Salımı..."
// follows the solve item; its dialog refuses a value that cannot be one and
// stays; a binding cap, a cut and no cap write the report beside the problem
// as the current report; a cap no ration meets, a compound feed and a
// cancelled dialog write nothing, each told in a box.
#include "core/activeproblem.h"
#include "core/ui/methanedialog.h"
#include "platform/codec.h"
#include "reports/ui/methanecommands.h"
#include "shell/app/programwiring.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/programwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace zeva::test {
namespace {

class MethaneWindowTest : public ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        auto answer = [this](QDialog& d) {
            if (auto* m = qobject_cast<MethaneDialog*>(&d)) {
                ++dialogs_;
                if (!script_) {
                    ADD_FAILURE() << "the methane dialog was not expected";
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
    QString reportText() const
    {
        QFile f(data(QStringLiteral("SUTINEGI_METAN.TXT")));
        return f.open(QIODevice::ReadOnly) ? cp1254::decode(f.readAll()) : QString();
    }
    static std::optional<double> value(const QString& text, const QString& label)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("\\s*:\\s*(-?[0-9]+(\\.[0-9]+)?)"))
                .match(text);
        return m.hasMatch() ? std::optional<double>(m.captured(1).toDouble()) : std::nullopt;
    }
    // Fills the dialog for a cow of 650 kg giving milk of 3,8 % fat, with a
    // cap of the kind and value given, and presses Tamam.
    static int fill(MethaneDialog& m, int capKind, const QString& cap)
    {
        m.equation()->setCurrentIndex(0);
        m.bodyWeight()->setText(QStringLiteral("650"));
        m.milkFat()->setText(QStringLiteral("3,8"));
        m.capKind()->setCurrentIndex(capKind);
        m.capValue()->setText(cap);
        m.okButton()->click();
        return m.result();
    }

    std::function<int(MethaneDialog&)> script_;
    QStringList boxes_;
    int dialogs_ = 0;
};

TEST_F(MethaneWindowTest, FromTheMenuToTheReport)
{
    STANDARDSHELLWINDOW& w = window();
    QAction* item = w.mainMenu()->action(ITEM_METANSALIMI);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Metan Salımı..."));
    EXPECT_FALSE(item->isEnabled());  // no problem open
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("SUTINEGI.ZVF"))));
    ASSERT_TRUE(item->isEnabled());

    // Values that cannot be ones are refused one by one, the dialog staying;
    // then no cap: the least-cost ration's methane.
    script_ = [](MethaneDialog& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Metan Salımı"));
        EXPECT_TRUE(m.bodyWeight()->isEnabled());
        EXPECT_FALSE(m.ym()->isEnabled());
        const struct {
            const char* bodyWeight;
            const char* milkFat;
            const char* gwp;
        } bad[] = {{"altı yüz", "3,8", "27"}, {"", "3,8", "27"}, {"650", "100", "27"}, {"650", "3,8", "0"}};
        for (const auto& b : bad) {
            m.bodyWeight()->setText(QString::fromUtf8(b.bodyWeight));
            m.milkFat()->setText(QString::fromUtf8(b.milkFat));
            m.gwp()->setText(QString::fromUtf8(b.gwp));
            m.okButton()->click();
            EXPECT_NE(m.result(), int(QDialog::Accepted)) << b.bodyWeight << " " << b.milkFat << " " << b.gwp;
        }
        m.gwp()->setText(QStringLiteral("27"));
        return fill(m, MethaneDialog::kNoCap, QString());
    };
    item->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.size(), 5) << boxes_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Canlı ağırlık")));
    EXPECT_TRUE(boxes_[1].startsWith(QStringLiteral("Canlı ağırlık")));
    EXPECT_TRUE(boxes_[2].startsWith(QStringLiteral("Süt yağı")));
    EXPECT_TRUE(boxes_[3].startsWith(QStringLiteral("GWP")));
    EXPECT_TRUE(boxes_[4].startsWith(QStringLiteral("Metan salımı raporu hazırlandı:")));
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("SUTINEGI_METAN.TXT")));
    const QString plain = reportText();
    const auto plainMj = value(plain, QStringLiteral("Metan (MJ/gün)"));
    const auto plainCost = value(plain, QStringLiteral("Maliyet, hayvan başına günde"));
    ASSERT_TRUE(plainMj && plainCost) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("Metan sınırı")));

    // The caps: each written over the last report, or refused with nothing
    // written.
    const struct {
        const char* what;
        int kind;
        const char* cap;
        double expected;     // the methane the report tells; 0: no report
        const char* box;     // how the box begins
    } cases[] = {
        {"a binding cap", MethaneDialog::kMaxMj, "19", 19.0, "Metan salımı raporu hazırlandı:"},
        {"a 4 % cut", MethaneDialog::kCutPct, "4", *plainMj * 0.96, "Metan salımı raporu hazırlandı:"},
        {"a loose cap", MethaneDialog::kMaxMj, "30,5", *plainMj, "Metan salımı raporu hazırlandı:"},
        {"a cap no ration meets", MethaneDialog::kMaxMj, "10", 0.0, "10 MJ/gün metan sınırı karşılanamıyor; en az "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(data(QStringLiteral("SUTINEGI_METAN.TXT"))) || c.expected == 0.0);
        boxes_.clear();
        script_ = [&c](MethaneDialog& m) {
            // The last answers offered again.
            EXPECT_EQ(m.bodyWeight()->text(), QStringLiteral("650"));
            EXPECT_EQ(m.milkFat()->text(), QStringLiteral("3,8"));
            return fill(m, c.kind, QString::fromLatin1(c.cap));
        };
        item->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes_[0].startsWith(QString::fromUtf8(c.box))) << boxes_[0].toStdString();
        if (c.expected == 0.0) {
            EXPECT_FALSE(QFile::exists(data(QStringLiteral("SUTINEGI_METAN.TXT"))));
            continue;
        }
        const QString text = reportText();
        EXPECT_NEAR(*value(text, QStringLiteral("Metan (MJ/gün)")), c.expected, 1e-4) << text.toStdString();
        const double cost = *value(text, QStringLiteral("Maliyet, hayvan başına günde"));
        if (c.expected < *plainMj - 1e-6) {
            EXPECT_TRUE(text.contains(QStringLiteral(", bağlayıcı  ")));
            EXPECT_LT(*value(text, QStringLiteral("Gölge fiyat")), 0.0);
            EXPECT_GT(cost, *plainCost);
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral(", bağlayıcı değil")));
            EXPECT_NEAR(cost, *plainCost, 1e-4);
        }
    }
    // The open problem stays as it was: no CH4 row in it.
    EXPECT_FALSE(G().ABMNAMES.contains(QStringLiteral("CH4")));
    EXPECT_FALSE(G().anyChanged());

    // Cancelled: nothing written, no box.
    boxes_.clear();
    script_ = [](MethaneDialog& m) {
        m.cancelButton()->click();
        return m.result();
    };
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("SUTINEGI_METAN.TXT"))));
}

// A compound feed is refused in a box before the dialog opens.
TEST_F(MethaneWindowTest, CompoundFeedRefusedBeforeTheDialog)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    QAction* item = w.mainMenu()->action(ITEM_METANSALIMI);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_, 0);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("yalnızca günlük rasyonda"))) << boxes_[0].toStdString();
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_METAN.TXT"))));
}

}  // namespace
}  // namespace zeva::test
