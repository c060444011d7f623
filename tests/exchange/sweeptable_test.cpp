// The sweep window's table of steps saved as a spreadsheet: the sweep run from
// the main menu as the program wires it, the window's "Tabloyu Kaydet...",
// and the file read back by independent readers.
#include "core/ui/sweepwindow.h"
#include "exchange/sheettestutil.h"
#include "exchange/sweepsheet.h"
#include "exchange/ui/sweepexchange.h"
#include "platform/ui/controls.h"
#include "reports/ui/sweepcommands.h"
#include "reports/ui/textreportcommands.h"
#include "shell/menustate.h"

#include "reports/padtestutil.h"
#include "support/sampledata.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cmath>

namespace zeva::test {
namespace {

class SweepTableTest : public PadWindowTest {
protected:
    // Installs the sample data, the text report and sweep commands and the table saver before any
    // test opens a file; installSampleData returns an empty string on success, so any returned
    // message stops the test here.
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installSweepCommands(w());
        installSweepTableSaver();
    }
    void TearDown() override
    {
        // The saver is set on the class, not on one window, so it is cleared before the base
        // teardown and no later test inherits it.
        SweepWindow::setTableSaver(nullptr);
        PadWindowTest::TearDown();
    }

    // The feed price swept from 8 to 14 in 12 steps, as the user fills the dialog.
    SweepWindow* sweep()
    {
        // The runner must be in place before the menu item fires, because the sweep dialog is
        // shown from inside that trigger; it fails the test for any other dialog, presses OK on
        // this one and returns the dialog's own result.
        w().setDialogRunner([](QDialog& d) {
            auto* dialog = qobject_cast<SweepDialog*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "not the sweep dialog";
                return int(QDialog::Rejected);
            }
            dialog->CBHEDEF->setCurrentIndex(dialog->CBHEDEF->findText(QStringLiteral("MISIR fiyatı")));
            dialog->BASLANGIC->setText(QStringLiteral("8"));
            dialog->BITIS->setText(QStringLiteral("14"));
            // 12 steps over 8 to 14 give 13 values, each (14 − 8) / 12 = 0.5 apart.
            dialog->ADIMSAYISI->setText(QStringLiteral("12"));
            dialog->pbTamam->click();
            return dialog->result();
        });
        if (!w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))))
            return nullptr;
        w().mainMenu()->action(ITEM_TARAMA)->trigger();
        // Lets the window the command opened join the MDI subwindows before they are searched.
        QCoreApplication::processEvents();
        // The first sweep window found is returned; nullptr means the file did not open or no
        // sweep window appeared.
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* s = qobject_cast<SweepWindow*>(sub->widget()))
                return s;
        return nullptr;
    }
};

TEST_F(SweepTableTest, TheStepsSavedFromTheWindowReadBackAsNumbers)
{
    SweepWindow* s = sweep();
    // On failure the port's log is printed, so the message shows what the menu command and the
    // dialog did before no sweep window appeared.
    ASSERT_NE(s, nullptr) << port_.log.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(s->tableButton(), nullptr);
    EXPECT_EQ(s->tableButton()->text(), QStringLiteral("&Tabloyu Kaydet..."));
    const SweepResult& r = s->result();
    // 13 steps from the 12 the dialog asked for, since both ends are counted.
    ASSERT_EQ(r.steps.size(), 13u);
    ASSERT_FALSE(r.feedsThatEnter().empty());

    // Each format read by its own independent reader; a name without an
    // extension is saved as .xlsx.
    const struct {
        const char* typed;
        const char* file;
        const char* reader;
    } cases[] = {{"tarama", "tarama.xlsx", "read-xlsx"}, {"tarama.ods", "tarama.ods", "read-ods"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Message boxes left from the earlier case are cleared so each case sees only its own.
        port_.boxes.clear();
        // The save dialog answers with this one name.
        port_.fileNames = {tmp_.file(QString::fromUtf8(c.typed))};
        s->tableButton()->click();
        ASSERT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(port_.log.contains(QStringLiteral("save Tabloyu Kaydet")));

        // An external reader turns the file into JSON: the sheet's name and its rows, each cell a
        // pair of type and value, where "n" marks a number.
        const test::Run run = python({QString::fromUtf8(c.reader), tmp_.file(QString::fromUtf8(c.file))});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject sheet = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("Tarama"));
        const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
        // One title row above the 13 steps.
        ASSERT_EQ(rows.size(), 14);
        const QJsonArray titles = rows[0].toArray();
        EXPECT_EQ(titles[0].toArray()[1].toString(), QStringLiteral("Adım"));
        EXPECT_EQ(titles[2].toArray()[1].toString(), QStringLiteral("Maliyet"));
        // Four fixed columns (step, value, cost, state) come before one column per feed, in
        // r.feeds order.
        ASSERT_GE(titles.size(), 4 + r.feeds.size());
        for (qsizetype f = 0; f < r.feeds.size(); ++f)
            EXPECT_EQ(titles[4 + f].toArray()[1].toString(), r.feeds[f]);
        for (size_t k = 0; k < r.steps.size(); ++k) {
            SCOPED_TRACE(k);
            const SweepStep& step = r.steps[k];
            // Row k + 1 holds step k, past the title row.
            const QJsonArray row = rows[int(k) + 1].toArray();
            auto number = [&](int column) {
                const QJsonArray cell = row[column].toArray();
                EXPECT_EQ(cell[0].toString(), QStringLiteral("n"));
                return cell[1].toDouble();
            };
            // The step index is written as a whole number, so exact equality holds.
            EXPECT_EQ(number(0), double(k));
            EXPECT_DOUBLE_EQ(number(1), step.value);
            // Every step of this sweep must have an optimum, since its cost is read here as a
            // number.
            ASSERT_TRUE(step.optimum);
            EXPECT_DOUBLE_EQ(number(2), step.cost);
            // The state column is text, so only its value is compared.
            EXPECT_EQ(row[3].toArray()[1].toString(), step.status());
            for (size_t f = 0; f < step.amounts.size(); ++f)
                EXPECT_DOUBLE_EQ(number(4 + int(f)), step.amounts[f]);
        }
    }
    // The value column runs from 8 to 14 in steps of 0.5.
    EXPECT_DOUBLE_EQ(r.steps.front().value, 8.0);
    EXPECT_DOUBLE_EQ(r.steps.back().value, 14.0);
}

TEST_F(SweepTableTest, ACancelledOrRefusedNameWritesNothing)
{
    SweepWindow* s = sweep();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->tableButton(), nullptr);
    // An empty name is what a cancelled dialog gives: no message box and nothing saved.
    port_.fileNames = {QString()};
    s->tableButton()->click();
    EXPECT_TRUE(port_.boxes.isEmpty());
    // A name ending in .txt is refused with one message box and no file is created.
    port_.fileNames = {tmp_.file(QStringLiteral("tarama.txt"))};
    s->tableButton()->click();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.endsWith(QStringLiteral("Dosya adı .xlsx, .ods veya .csv ile bitmeli.")));
    EXPECT_FALSE(QFileInfo::exists(tmp_.file(QStringLiteral("tarama.txt"))));
}

// A step without an optimum keeps its step, value and state; its cost and
// amounts are empty cells, not zeros a spreadsheet would sum.
TEST(SweepSheet, AStepWithoutOptimumHasNoCostOrAmounts)
{
    SweepResult r;
    // With dailyRation set, each feed's title ends in "(kuru madde)".
    r.dailyRation = true;
    r.feeds = {QStringLiteral("ARPA"), QStringLiteral("SOYA KÜSPESİ")};
    SweepStep ok;
    ok.value = 1.5;
    ok.solved = ok.optimum = true;
    ok.cost = 12.25;
    ok.amounts = {3.0, 0.0};
    // Solved but optimum is not set, so this step has no optimum.
    SweepStep none;
    none.value = 2.0;
    none.solved = true;
    none.amounts = {0.0, 0.0};
    r.steps = {ok, none};
    const Sheet sheet = sweepSheet(r);
    // The second step's cost is an empty cell and its row stops after the state, so its zero
    // amounts are never written.
    EXPECT_EQ(rowsText(sheet.rows),
              rowsText({{T("Adım"), T("Değer"), T("Maliyet"), T("Durum"), T("ARPA (kuru madde)"),
                         T("SOYA KÜSPESİ (kuru madde)")},
                        {N(0), N(1.5), N(12.25), SheetCell::ofText(ok.status()), N(3), N(0)},
                        {N(1), N(2), E(), SheetCell::ofText(none.status())}}));
}

}  // namespace
}  // namespace zeva::test
