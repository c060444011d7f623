// The relaxation from the main menu as the program wires it: the item greyed
// until a solve finds no optimum, the offer after that solve's report (whose
// texts stay as they were), the relaxation report as the current report that
// "Rapor Editörü" opens, and the item greyed again by a solve with an optimum.
#include "core/diagnosis.h"
#include "reports/ui/diagnosiscommands.h"
#include "shell/menustate.h"

#include "padtestutil.h"
#include "support/files.h"
#include "support/sampledata.h"

#include <QAction>

namespace zeva::test {
namespace {

class DiagnosisCommandsTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installDiagnosisCommands(w());
    }

    QAction* item() { return w().mainMenu()->action(ITEM_GEVSETME); }
    QAction* solve() { return w().mainMenu()->action(3550); }

    // The example broiler's energy limit set to `energy` (its lower limit).
    static void energyAtLeast(const char* energy)
    {
        for (Row& r : G().ABMTABLE)
            if (r.value(BMNAME).trimmed() == QLatin1String("ME_KA"))
                r[BMLLIMIT] = QString::fromLatin1(energy).rightJustified(11);
    }

    void solveOnce(QList<int> replies)
    {
        port_.params = {ParamAnswer{true, false, QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg")}};
        port_.replies = replies;
        port_.boxes.clear();
        port_.log.clear();
        solve()->trigger();
        QCoreApplication::processEvents();
    }
};

TEST_F(DiagnosisCommandsTest, OfferedAfterASolveWithoutOptimum)
{
    ASSERT_NE(item(), nullptr);
    EXPECT_EQ(item()->text(), QStringLiteral("Sınırlık Gevşetme &Önerisi"));
    EXPECT_FALSE(item()->isEnabled());
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    EXPECT_FALSE(item()->isEnabled());  // a problem is open, but not yet solved

    // No optimum: the solution report as always, then the offer, declined.
    energyAtLeast("3300");
    solveOnce({REPLY_NO});
    const QByteArray solution = readAll(data(QStringLiteral("BROYLER.TXT")));
    EXPECT_TRUE(solution.contains("Optimum \xc7\xf6z\xfcm Bulunamad\xfd."));
    ASSERT_EQ(port_.boxes.size(), 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port_.boxes[0].text, diagnosis_text::kOffer);
    EXPECT_EQ(port_.boxes[0].type, BOX_YESNO_QUESTION);
    EXPECT_TRUE(item()->isEnabled());
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_GEVSETME.TXT"))));
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("BROYLER.TXT")));

    // Accepted: the report, which becomes the current report.
    solveOnce({REPLY_YES});
    const QString report = data(QStringLiteral("BROYLER_GEVSETME.TXT"));
    ASSERT_TRUE(QFile::exists(report)) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(G().CREPORTFILE, report);
    const QByteArray bytes = readAll(report);
    EXPECT_TRUE(bytes.contains("ME_KA")) << bytes.toStdString();
    ASSERT_EQ(port_.boxes.size(), 2);
    EXPECT_TRUE(port_.boxes[1].text.contains(report)) << port_.boxes[1].text.toStdString();

    // Rapor Editörü opens it.
    pads().REPORTPAD();
    ASSERT_EQ(pads().APADWINS().size(), 1);
    EXPECT_TRUE(pads().APADWINS().first()->windowTitle().contains(QStringLiteral("BROYLER_GEVSETME.TXT")))
        << pads().APADWINS().first()->windowTitle().toStdString();
    pads().RETURNTOMAIN();

    // The item itself writes it too; a solve with an optimum greys it and
    // offers nothing.
    energyAtLeast("3300");
    ASSERT_TRUE(QFile::remove(report));
    solveOnce({REPLY_NO});
    ASSERT_TRUE(item()->isEnabled());
    port_.boxes.clear();
    item()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(report));
    energyAtLeast("3000");
    solveOnce({});
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(item()->isEnabled());
}

}  // namespace
}  // namespace zeva::test
