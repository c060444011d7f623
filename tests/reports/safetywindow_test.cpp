// The safety margins from the main menu as the program wires them: the items'
// state, the variability window with its refusals and its file, the safe
// formula's report as the current report, dearer than the mean-value formula
// and cheaper than the formula of a matrix lowered by 1.645 standard
// deviations feed by feed.
#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/safety.h"
#include "core/ui/safetywindow.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "reports/ui/padwin.h"
#include "reports/ui/safetycommands.h"
#include "reports/ui/textreportcommands.h"

#include "padtestutil.h"
#include "support/sampledata.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>

namespace zeva::test {
namespace {

class SafetyWindowTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installSafetyCommands(w());
    }

    QAction* item(int id) { return w().mainMenu()->action(id); }

    SafetyWindow* safetyWindow()
    {
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* s = qobject_cast<SafetyWindow*>(sub->widget()))
                return s;
        return nullptr;
    }
};

// Typical standard deviations of protein and lysine (percent of the feed).
struct Sd {
    const char* feed;
    int column;  // position among the problem's feeds
    double hp, lys;
};
const Sd kSds[] = {
    {"MISIR", 0, 0.5, 0.02},  {"BUĞDAY", 1, 0.8, 0.03},          {"SOYA KÜSPESİ 48", 2, 1.2, 0.12},
    {"TAM YAĞLI SOYA", 3, 1.0, 0.10}, {"BALIK UNU", 4, 2.0, 0.25},
};
constexpr int kHpRow = 2;
constexpr int kLysRow = 5;

double mixCost()
{
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    KY_OPTIMIZER o(port, G(), options);
    EXPECT_TRUE(o.optimumFound);
    double cost = 0.0;
    for (int j = 0; j < o.NFEEDCOLS; ++j)
        cost += o.simplexCost()[j] * o.amountOf(j);
    return cost;
}

TEST_F(SafetyWindowTest, FromTheMenuToTheFileAndTheReport)
{
    ASSERT_NE(item(ITEM_BMDEGISKENLIK), nullptr);
    ASSERT_NE(item(ITEM_GUVENLIFORMUL), nullptr);
    EXPECT_FALSE(item(ITEM_BMDEGISKENLIK)->isEnabled());  // no problem open
    EXPECT_FALSE(item(ITEM_GUVENLIFORMUL)->isEnabled());
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    ASSERT_TRUE(item(ITEM_BMDEGISKENLIK)->isEnabled());
    ASSERT_TRUE(item(ITEM_GUVENLIFORMUL)->isEnabled());

    item(ITEM_BMDEGISKENLIK)->trigger();
    QCoreApplication::processEvents();
    SafetyWindow* s = safetyWindow();
    ASSERT_NE(s, nullptr);
    QTableWidget* t = s->table();
    ASSERT_EQ(t->verticalHeaderItem(kHpRow)->text(), QStringLiteral("HP"));
    ASSERT_EQ(t->verticalHeaderItem(kLysRow)->text(), QStringLiteral("LIZIN"));
    ASSERT_EQ(t->horizontalHeaderItem(SafetyWindow::kFirstFeedColumn + 2)->text(), QStringLiteral("SOYA KÜSPESİ 48"));
    // Lysine has no upper limit, the weight a fixed one: nothing to ask there.
    EXPECT_FALSE(t->item(kLysRow, SafetyWindow::kUpperColumn)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(t->item(0, SafetyWindow::kLowerColumn)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(t->item(kHpRow, SafetyWindow::kUpperColumn)->flags() & Qt::ItemIsEditable);

    // Refusals: the cell keeps what it had.
    struct Typed {
        int row, column;
        const char* text;
        const char* box;  // none: taken
    } typed[] = {
        {kHpRow, SafetyWindow::kFirstFeedColumn, "abc", "Standart sapma"},
        {kHpRow, SafetyWindow::kFirstFeedColumn, "-1", "Standart sapma"},
        {kHpRow, SafetyWindow::kLowerColumn, "40", "Olasılık"},
        {kHpRow, SafetyWindow::kLowerColumn, "100", "Olasılık"},
        {kHpRow, SafetyWindow::kLowerColumn, "95", nullptr},
        {kLysRow, SafetyWindow::kLowerColumn, "95", nullptr},
    };
    for (const Typed& c : typed) {
        const int before = port_.boxes.size();
        t->item(c.row, c.column)->setText(QString::fromUtf8(c.text));
        if (c.box) {
            ASSERT_EQ(port_.boxes.size(), before + 1) << c.text;
            EXPECT_TRUE(port_.boxes.last().text.startsWith(QString::fromUtf8(c.box))) << c.text;
            EXPECT_EQ(t->item(c.row, c.column)->text(), QString()) << c.text;
        } else {
            EXPECT_EQ(port_.boxes.size(), before) << c.text;
        }
    }
    for (const Sd& sd : kSds) {
        t->item(kHpRow, SafetyWindow::kFirstFeedColumn + sd.column)->setText(QString::number(sd.hp));
        // A decimal comma as typed in Turkish.
        t->item(kLysRow, SafetyWindow::kFirstFeedColumn + sd.column)
            ->setText(QString::number(sd.lys).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    EXPECT_TRUE(s->modified());
    s->saveButton()->click();
    EXPECT_FALSE(s->modified());
    const QString file = data(QStringLiteral("BROYLER_SS.DBF"));
    ASSERT_TRUE(QFile::exists(file));
    SafetyData saved;
    QString error;
    ASSERT_TRUE(readSafetyData(file, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.sdOf(QStringLiteral("BALIK UNU"), QStringLiteral("LIZIN")), 0.25);
    EXPECT_EQ(saved.probabilityOf(QStringLiteral("HP"), QStringLiteral("Alt")), 0.95);
    EXPECT_EQ(saved.deviations.size(), 10);

    // The safe formula from the menu: its report is the current report, a
    // box says where it is, and the report pad opens it.
    const int boxes = port_.boxes.size();
    item(ITEM_GUVENLIFORMUL)->trigger();
    QCoreApplication::processEvents();
    const QString report = data(QStringLiteral("BROYLER_GUVENLI.TXT"));
    ASSERT_EQ(port_.boxes.size(), boxes + 1) << port_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port_.boxes.last().text.contains(report)) << port_.boxes.last().text.toStdString();
    EXPECT_TRUE(port_.boxes.last().text.contains(QStringLiteral("Rapor Editörü")));
    ASSERT_EQ(G().CREPORTFILE, report);
    pads().REPORTPAD();
    ASSERT_NE(pads().activePad(), nullptr);
    EXPECT_TRUE(pads().activePad()->ODCRICHEDIT->document()->toPlainText().contains(QStringLiteral("GÜVENLİ FORMÜL")));
    const QStringList lines = cp1254::decode(bytes(report)).split(QStringLiteral("\r\n"));
    int met = 0;
    for (const QString& l : lines) {
        const QStringList cells = l.simplified().split(QLatin1Char(' '));
        if (cells.size() == 8 && cells[1] == QStringLiteral("Alt")) {
            EXPECT_EQ(cells[3], QStringLiteral("95.00")) << l.toStdString();
            EXPECT_EQ(cells[6], QStringLiteral("95.00")) << l.toStdString();
            ++met;
        }
    }
    EXPECT_EQ(met, 2);

    // Dearer than the mean-value formula, cheaper than the matrix lowered by
    // 1.645 standard deviations feed by feed, which meets each limit with more
    // than it was asked.
    const SafeResult safe = solveSafe(G(), saved);
    ASSERT_TRUE(safe.converged);
    const double mean = mixCost();
    EXPECT_NEAR(safe.meanCost, mean, 1e-9);
    Table& m = G().AMATRIX;
    const Table kept = m;
    for (const Sd& sd : kSds) {
        for (auto [row, v] : {std::pair{kHpRow, sd.hp}, std::pair{kLysRow, sd.lys}}) {
            const double lowered = Val(m[row][sd.column]) - 1.645 * v;
            m[row][sd.column] = Str(lowered, 11, 4);
        }
    }
    const double margin = mixCost();
    m = kept;
    EXPECT_GT(safe.cost, mean + 1e-3);
    EXPECT_LT(safe.cost, margin - 1e-3);
}

// A locked cell (a limit the problem lacks) is grey and takes no input: after
// a click on it, what is typed goes nowhere, neither into it nor into the
// cell that was current before (ME_KA has no upper limit; KALSIYUM's lower
// limit takes a probability).
TEST_F(SafetyWindowTest, ALockedCellIsGreyAndAClickOnItTakesTheTypingNowhere)
{
    ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    showActive();
    item(ITEM_BMDEGISKENLIK)->trigger();
    QCoreApplication::processEvents();
    SafetyWindow* s = safetyWindow();
    ASSERT_NE(s, nullptr);
    QTableWidget* t = s->table();
    int me = -1, ca = -1;
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->verticalHeaderItem(r)->text() == QStringLiteral("ME_KA"))
            me = r;
        if (t->verticalHeaderItem(r)->text() == QStringLiteral("KALSIYUM"))
            ca = r;
    }
    ASSERT_GE(me, 0);
    ASSERT_GE(ca, 0);
    QTableWidgetItem* locked = t->item(me, SafetyWindow::kUpperColumn);
    QTableWidgetItem* open = t->item(ca, SafetyWindow::kLowerColumn);
    ASSERT_TRUE(open->flags() & Qt::ItemIsEditable);
    ASSERT_FALSE(locked->flags() & Qt::ItemIsEditable);

    // Grey beside a cell that takes input, as drawn.
    t->setFocus();
    t->setCurrentCell(0, SafetyWindow::kFirstFeedColumn);
    QCoreApplication::processEvents();
    const QImage shot = t->viewport()->grab().toImage();
    auto colourAt = [&](QTableWidgetItem* i) {
        const QRect cell = t->visualItemRect(i);
        return QColor(shot.pixel(cell.left() + 3, cell.center().y()));
    };
    const QColor grey = colourAt(locked);
    const QColor white = colourAt(open);
    EXPECT_LT(grey.lightness(), white.lightness() - 8) << grey.name().toStdString() << " " << white.name().toStdString();
    EXPECT_LE(std::abs(grey.red() - grey.blue()), 12) << grey.name().toStdString();

    // KALSIYUM's cell opened for typing (a double click), then a click on
    // ME_KA's locked one, then 90 typed.
    auto typing = [t](QTableWidgetItem* cell) {
        const QPoint at = t->visualItemRect(cell).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    };
    typing(open);
    ASSERT_NE(QApplication::focusWidget(), t) << "no editor opened on KALSIYUM's cell";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(locked).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(t->currentItem(), locked);
    const int boxes = port_.boxes.size();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("90"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(open->text(), QString());
    EXPECT_EQ(locked->text(), QString());
    EXPECT_EQ(t->currentItem(), locked);
    EXPECT_FALSE(s->modified());
    EXPECT_FALSE(s->data().probabilityOf(QStringLiteral("KALSIYUM"), QStringLiteral("Alt")).has_value());
    EXPECT_FALSE(s->data().probabilityOf(QStringLiteral("ME_KA"), QStringLiteral("Üst")).has_value());
    EXPECT_EQ(port_.boxes.size(), boxes);

    // KALSIYUM's cell still takes what is typed into it.
    typing(open);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("90"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(open->text(), QStringLiteral("90"));
    EXPECT_EQ(s->data().probabilityOf(QStringLiteral("KALSIYUM"), QStringLiteral("Alt")), 0.9);
}

}  // namespace
}  // namespace zeva::test
