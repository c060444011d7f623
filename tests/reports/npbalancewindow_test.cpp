// "Azot ve Fosfor Dengesi..." from the main menu with the program's command: the
// item's state, the dialog's every way out (cancelled, a value that is no
// number, a refused request, a cap no formula meets: a box each and nothing
// written) and the report as the current report, on the dairy ration (HP at
// least 3300 g: 528 g of N; FOSFOR at least 76 g) and the broiler.
#include "core/activeproblem.h"
#include "platform/codec.h"
#include "reports/ui/npbalancecommands.h"
#include "reports/ui/textreportcommands.h"

#include "padtestutil.h"
#include "support/sampledata.h"

#include <QAction>
#include <QLineEdit>

namespace zeva::test {
namespace {

class NpBalanceWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installNpBalanceCommands(w());
    }
    QAction* item() { return w().mainMenu()->action(ITEM_AZOTFOSFOR); }
    // The dialog typed into and closed with `accept`; counts its showings.
    void script(const QStringList& typed, bool accept)
    {
        w().setDialogRunner([this, typed, accept](QDialog& d) {
            auto* dialog = qobject_cast<NpBalanceDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return 0;
            ++shown_;
            QLineEdit* edits[] = {dialog->milkYield, dialog->milkProtein, dialog->nMax, dialog->pMax};
            for (int i = 0; i < 4; ++i)
                edits[i]->setText(typed.value(i));
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    int shown_ = 0;
};

TEST_F(NpBalanceWindowTest, FromTheMenuEveryWayOut)
{
    ASSERT_NE(item(), nullptr);
    EXPECT_FALSE(item()->isEnabled());  // no problem open
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("SUTINEGI.ZVF"))));
    ASSERT_TRUE(item()->isEnabled());
    const QString report = data(QStringLiteral("SUTINEGI_NP.TXT"));

    const struct {
        const char* what;
        QStringList typed;  // milk, protein, N cap, P cap
        bool accept;
        const char* box;  // null: no box
    } refused[] = {
        {"cancelled", {QStringLiteral("30"), QStringLiteral("3,2")}, false, nullptr},
        {"no number", {QStringLiteral("otuz"), QStringLiteral("3,2")}, true, "Süt verimi: 0 ya da daha büyük"},
        {"the yield alone", {QStringLiteral("30")}, true, "birlikte verilir"},
        {"a protein typed without its point", {QStringLiteral("30"), QStringLiteral("32")}, true,
         "gerçek protein oranı"},
        {"a P cap below the least", {QStringLiteral("30"), QStringLiteral("3,2"), QString(), QStringLiteral("30")},
         true, "30 g/hayvan/gün atılan fosfor sınırı karşılanamıyor; en az 49 mümkün."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const int boxes = port_.boxes.size();
        const int before = shown_;
        script(c.typed, c.accept);
        item()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown_, before + 1);
        ASSERT_EQ(port_.boxes.size(), boxes + (c.box ? 1 : 0));
        if (c.box) {
            EXPECT_TRUE(port_.boxes.last().text.contains(QString::fromUtf8(c.box)))
                << port_.boxes.last().text.toStdString();
        }
        EXPECT_FALSE(QFile::exists(report));
    }

    // A cap that binds: the report is the current report, a box says where.
    const int boxes = port_.boxes.size();
    script({QStringLiteral("30"), QStringLiteral("3.2"), QString(), QStringLiteral("55")}, true);
    item()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(port_.boxes.size(), boxes + 1);
    EXPECT_TRUE(port_.boxes.last().text.contains(report)) << port_.boxes.last().text.toStdString();
    EXPECT_EQ(G().CREPORTFILE, report);
    const QString text = cp1254::decode(bytes(report));
    EXPECT_TRUE(text.startsWith(QStringLiteral("AZOT VE FOSFOR DENGESİ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Problem dosyası : SUTINEGI.ZVF")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sütle çıkan                                150.4702       27.0000")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Atılan                                     377.5298       55.0000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Atılan fosfor sınırı          : 55.0000 g/hayvan/gün, bağlayıcı  ")));
    QFile::remove(report);

    // A compound feed takes no cap: told, nothing written.
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    const int later = port_.boxes.size();
    script({QString(), QString(), QStringLiteral("10")}, true);
    item()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(port_.boxes.size(), later + 1);
    EXPECT_TRUE(port_.boxes.last().text.contains(QStringLiteral("Karma yeme atılan azot sınırı konamaz")))
        << port_.boxes.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_NP.TXT"))));
}

}  // namespace
}  // namespace zeva::test
