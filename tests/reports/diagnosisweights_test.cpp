// Priorities of the limits for the relaxation, given from the main menu as
// the program wires it: "Gevşetme Ö&ncelikleri..." opens the dialog with a
// priority per limit, a priority that cannot be one is refused and the
// dialog stays, and a heavy energy limit makes the relaxation move protein
// instead; the kept priorities then serve "Sınırlık Gevşetme &Önerisi" too.
// A cancelled "Parametre Giriş" dialog is not followed by the offer.
#include "core/diagnosis.h"
#include "core/ui/diagnosisweights.h"
#include "platform/codec.h"
#include "reports/ui/diagnosiscommands.h"
#include "shell/menustate.h"

#include "padtestutil.h"
#include "support/files.h"
#include "support/sampledata.h"

#include <QAction>
#include <algorithm>
#include <QPushButton>
#include <QTableWidget>

namespace zeva::test {
namespace {

class DiagnosisWeightsTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installDiagnosisCommands(w());
        ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
        // Energy out of reach of the broiler's feeds with its protein.
        for (Row& r : G().ABMTABLE)
            if (r.value(BMNAME).trimmed() == QLatin1String("ME_KA"))
                r[BMLLIMIT] = QStringLiteral("3300").rightJustified(11);
    }

    QAction* item(int id) { return w().mainMenu()->action(id); }

    void solveOnce(bool accepted, QList<int> replies)
    {
        port_.params = {ParamAnswer{accepted, false, QStringLiteral("1000.00"), QStringLiteral("TL"),
                                    QStringLiteral("Kg")}};
        port_.replies = replies;
        port_.boxes.clear();
        item(3550)->trigger();
        QCoreApplication::processEvents();
    }

    // The names of the limits the report says were moved.
    QStringList movedInReport()
    {
        const QString text = cp1254::decode(readAll(data(QStringLiteral("BROYLER_GEVSETME.TXT"))));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QStringList moved;
        bool in = false;
        for (const QString& line : lines) {
            if (line.contains(QStringLiteral("§ GEVŞETİLEN SINIRLIKLAR:"))) {
                in = true;
                continue;
            }
            if (!in)
                continue;
            if (line.contains(QStringLiteral("Göreli gevşetme toplamı")))
                break;
            const QString name = line.mid(7, 20).trimmed();
            if (!name.isEmpty() && name != QStringLiteral("Sınırlık Adı") && !name.startsWith(QLatin1Char('-')))
                moved << name;
        }
        return moved;
    }

    static int rowOf(QTableWidget* t, const QString& name)
    {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == name)
                return r;
        return -1;
    }
};

TEST_F(DiagnosisWeightsTest, APriorityFromTheMenuChangesWhichLimitMoves)
{
    EXPECT_FALSE(item(ITEM_GEVSETMEONCELIK)->isEnabled());
    solveOnce(true, {REPLY_NO});
    ASSERT_TRUE(item(ITEM_GEVSETMEONCELIK)->isEnabled());
    EXPECT_EQ(item(ITEM_GEVSETMEONCELIK)->text(), QStringLiteral("Gevşetme Ö&ncelikleri..."));

    // Every priority 1: energy comes down, protein is met.
    item(ITEM_GEVSETME)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(movedInReport(), QStringList{QStringLiteral("ME_KA")});

    // The dialog: a row per limit, each at 1; a priority of 0, then one that
    // is no number, is refused and the dialog stays; then energy at 100.
    QStringList shown;
    int runs = 0;
    w().setDialogRunner([&](QDialog& d) {
        ++runs;
        auto* dialog = qobject_cast<DiagnosisWeightsDialog*>(&d);
        if (!dialog) {
            ADD_FAILURE() << "not the priorities dialog";
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gevşetme Öncelikleri"));
        QTableWidget* t = dialog->table();
        const int me = rowOf(t, QStringLiteral("ME_KA"));
        const int hp = rowOf(t, QStringLiteral("HP"));
        EXPECT_GE(me, 0);
        EXPECT_GE(hp, 0);
        if (me < 0 || hp < 0)
            return int(QDialog::Rejected);
        for (int r = 0; r < t->rowCount(); ++r)
            shown << t->item(r, DiagnosisWeightsDialog::kPriorityColumn)->text();
        EXPECT_EQ(t->item(me, 1)->text(), QStringLiteral("Alt"));
        for (const char* bad : {"0", "yüz"}) {
            t->item(me, DiagnosisWeightsDialog::kPriorityColumn)->setText(QString::fromUtf8(bad));
            dialog->okButton()->click();
            EXPECT_FALSE(dialog->result() == QDialog::Accepted) << bad;
        }
        t->item(me, DiagnosisWeightsDialog::kPriorityColumn)->setText(QStringLiteral("100,0"));
        dialog->okButton()->click();
        return dialog->result();
    });
    port_.boxes.clear();
    item(ITEM_GEVSETMEONCELIK)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const QString& s) { return s == QLatin1String("1"); }))
        << shown.join(QLatin1Char(' ')).toStdString();
    // Two refusals, naming the limit, then the report written.
    ASSERT_GE(port_.boxes.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(port_.boxes[i].text.startsWith(QStringLiteral("ME_KA (Alt): öncelik")))
            << port_.boxes[i].text.toStdString();
    EXPECT_EQ(movedInReport(), QStringList{QStringLiteral("HP")});
    EXPECT_EQ(G().CREPORTFILE, data(QStringLiteral("BROYLER_GEVSETME.TXT")));

    // The kept priority serves the offer after the next solve too.
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("BROYLER_GEVSETME.TXT"))));
    solveOnce(true, {REPLY_YES});
    EXPECT_EQ(movedInReport(), QStringList{QStringLiteral("HP")});

    // Cancelled, the dialog changes nothing and writes nothing.
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("BROYLER_GEVSETME.TXT"))));
    w().setDialogRunner([](QDialog& d) {
        auto* dialog = qobject_cast<DiagnosisWeightsDialog*>(&d);
        if (dialog)
            dialog->cancelButton()->click();
        return d.result();
    });
    item(ITEM_GEVSETMEONCELIK)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_GEVSETME.TXT"))));
    EXPECT_EQ(keptDiagnosisOptions(w()).weights.value(diagnosisKey(QStringLiteral("ME_KA"), QStringLiteral("Alt"))),
              100.0);
}

TEST_F(DiagnosisWeightsTest, NoOfferAfterACancelledParameterDialog)
{
    // The parameter dialog cancelled: no report, so no offer and the items
    // stay greyed.
    solveOnce(false, {});
    for (const auto& box : port_.boxes)
        EXPECT_NE(box.text, diagnosis_text::kOffer);
    EXPECT_FALSE(item(ITEM_GEVSETME)->isEnabled());
    EXPECT_FALSE(item(ITEM_GEVSETMEONCELIK)->isEnabled());
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER.TXT"))));
    // Accepted, the same solve is followed by the offer.
    solveOnce(true, {REPLY_NO});
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_EQ(port_.boxes[0].text, diagnosis_text::kOffer);
    EXPECT_TRUE(item(ITEM_GEVSETME)->isEnabled());
}

}  // namespace
}  // namespace zeva::test
