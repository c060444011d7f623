// The grids' spreadsheet commands from their right-button menus, and a pasted
// block that reaches past the last row: the engine with a table that may
// grow, and the windows opened from the program's menus on an example.
#include "support/waits.h"
#include "exchange/gridsheet.h"
#include "exchange/sheettestutil.h"
#include "exchange/ui/gridexchange.h"

#include "core/activeproblem.h"
#include "core/feedlimit.h"
#include "core/numeric.h"
#include "editing/browserrules.h"
#include "editing/ui/entrywindowopeners.h"
#include "editing/ui/entrywindows.h"
#include "platform/runtime.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "refmatrix/ui/stddatawindow.h"
#include "shell/menustate.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/fakeport.h"
#include "support/programenv.h"
#include "support/sampledata.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace zeva {
namespace {

using test::E;
using test::N;
using test::T;

// ---------------------------------------------------------------- the engine

class NoDelete : public BrowserOwner {
public:
    bool DODELETE() override { return false; }
};

FieldSpecs feedFields()
{
    FieldSpecs f;
    const QStringList names = {"YMNAME", "YMPRICE", "YMFIX", "YMLLIMIT", "YMULIMIT"};
    for (int i = 0; i < names.size(); ++i)
        f.append({names[i], "C", i == 0 ? 20 : 11, 0});
    return f;
}

Table threeFeeds()
{
    return {{PadR(QStringLiteral("Arpa"), 20), SDAYA("6.75", 3), blankCell(), blankCell(), blankCell()},
            {PadR(QStringLiteral("Mısır"), 20), SDAYA("0.5", 3), blankCell(), blankCell(), blankCell()},
            {PadR(QStringLiteral("Soya"), 20), blankCell(), blankCell(), blankCell(), blankCell()}};
}

const GridColumns kColumns{{1, 2, 3, 4, 5}, {"Yem Maddesi", "Fiyat", "Sabit", "Alt Sınır", "Üst Sınır"}};

TEST(GridGrowth, ABlockPastTheLastRowAddsRowsWithinTheTablesLimit)
{
    G().reset();
    G().APARAMS = {"K", "1000.00", "TL", "Kg"};
    const struct {
        const char* what;
        int rec;
        int column;
        const char* block;
        const char* error;  // null: pasted
        int lastRec;        // the table's rows afterwards
    } cases[] = {
        {"two rows added", 3, 0, "Soya 44\t21\nKeten\t7,5\nFiğ\t4", nullptr, 5},
        {"trailing blank lines add nothing", 3, 1, "9\n\t\n\n", nullptr, 3},
        {"past the most rows the table takes", 3, 0, "a\nb\nc\nd", "tablo en çok 5 satır alır, seçili hücreden sonra 3",
         3},
        {"a text in a number cell of a new row", 3, 1, "1\n2\nbir", "5. satır, 2. sütun sayı olmalı", 3},
        {"too wide, whatever the rows", 3, 3, "1\t2\t3\n4", "seçili hücreden sonra 1 satır, 2 sütun var", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BARRAYSERVER s(feedFields(), threeFeeds());
        NoDelete owner;
        NameCounters counters;
        OYM_BROWSER rules(&owner, &counters);
        int appended = 0;
        RowGrowth growth{[&] {
                             ++appended;
                             return s.Append();
                         },
                         [] { return 5; }};
        const PasteResult r = pasteBlock(s, rules, kColumns, c.rec, c.column, QString::fromUtf8(c.block), growth);
        EXPECT_EQ(s.LastRec(), c.lastRec);
        EXPECT_EQ(appended, c.lastRec - 3);
        if (c.error) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
            EXPECT_EQ(s.Data(), threeFeeds());
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    // The rows added hold the block as typed; those above keep theirs.
    BARRAYSERVER s(feedFields(), threeFeeds());
    NoDelete owner;
    NameCounters counters;
    OYM_BROWSER rules(&owner, &counters);
    ASSERT_TRUE(pasteBlock(s, rules, kColumns, 2, 1, QStringLiteral("8\n\n2,25\n3"), {[&] { return s.Append(); }, {}})
                    .ok());
    ASSERT_EQ(s.LastRec(), 5);
    EXPECT_EQ(s.Data()[0], threeFeeds()[0]);
    EXPECT_EQ(s.cellAt(2, 2), SDAYA("8", 3));
    EXPECT_EQ(s.cellAt(3, 2), blankCell());
    EXPECT_EQ(s.cellAt(4, 2), SDAYA("2.25", 3));
    EXPECT_EQ(s.cellAt(5, 2), SDAYA("3", 3));
    // A feed row with a price gets a name, as when a price is typed into it.
    EXPECT_FALSE(s.cellAt(4, 1).trimmed().isEmpty());
    G().reset();
}

// ---------------------------------------------------------------- the windows

class GridContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(test::installSampleData(tmp_.path()), QString());
        window_ = std::make_unique<STANDARDSHELLWINDOW>(nullptr, &port_);
        installEntryWindowCommands(*window_);
        installReferenceMatrixCommands(*window_);
        installGridExchange(port_);
        window_->resize(1000, 700);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), zeva::test::scaledMs(5000)));
        ASSERT_TRUE(window_->DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));
        port_.log.clear();
        port_.boxes.clear();
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OABS_BROWSER::setCommandHandler(nullptr);
        QGuiApplication::clipboard()->clear();
        G().reset();
    }

    ProblemEntryWindow* entryWindow(const char* symbol)
    {
        EXPECT_TRUE(window_->dispatch(QString::fromLatin1(symbol)));
        return qobject_cast<ProblemEntryWindow*>(window_->mdiArea()->activeSubWindow());
    }
    STDDATAWINDOW* referenceWindow()
    {
        window_->mainMenu()->action(ITEM_RMSEC_HK)->trigger();
        window_->mainMenu()->action(3572)->trigger();  // "&Matris Yazımı"
        QCoreApplication::processEvents();
        return qobject_cast<STDDATAWINDOW*>(window_->mdiArea()->activeSubWindow());
    }
    static QAction* byCaption(QMenu* menu, const QString& caption)
    {
        for (QAction* a : menu->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == caption)
                return a;
        return nullptr;
    }

    test::TempDir tmp_;
    test::ProgramEnvironment env_{tmp_.path()};
    test::FakePort port_;
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
};

TEST_F(GridContextTest, EveryGridsRightButtonMenuEndsWithTheTwoCommandsAndRunsThem)
{
    const struct {
        const char* symbol;  // the entry window's command; null: the reference table
        int row;             // a numeric cell of the grid (from 0)
        int column;
    } grids[] = {{"BM_GIRIS", 0, 2}, {"YM_GIRIS", 0, 1}, {"BMO_GIRIS", 0, 2}, {"AMAT_GIRIS", 0, 1}, {nullptr, 1, 1}};
    int saved = 0;
    for (const auto& g : grids) {
        SCOPED_TRACE(g.symbol ? g.symbol : "reference table");
        ShellMenu* context = nullptr;
        OABS_BROWSER* browser = nullptr;
        if (g.symbol) {
            ProblemEntryWindow* w = entryWindow(g.symbol);
            ASSERT_NE(w, nullptr);
            // A table the example leaves empty (the ratios) gets a row as F5 adds it.
            if (w->browser()->server()->LastRec() == 0)
                w->dispatch(QStringLiteral("APPEND"));
            context = w->contextMenu();
            browser = w->browser();
        } else {
            STDDATAWINDOW* w = referenceWindow();
            ASSERT_NE(w, nullptr);
            context = w->contextMenu();
            browser = w->browser();
        }
        ASSERT_NE(context, nullptr);
        QMenu* popup = context->topMenus().value(0);
        ASSERT_NE(popup, nullptr);
        const QList<QAction*> items = popup->actions();
        ASSERT_GE(items.size(), 4);
        // The menu's own entries first, closed by "Kapat"; then a separator
        // and the two commands.
        EXPECT_TRUE(items[items.size() - 4]->text().startsWith(QStringLiteral("&Kapat")))
            << items[items.size() - 4]->text().toStdString();
        EXPECT_TRUE(items[items.size() - 3]->isSeparator());
        QAction* save = items[items.size() - 2];
        QAction* paste = items[items.size() - 1];
        EXPECT_EQ(save->text(), QStringLiteral("Tablo Dosyasına &Aktar..."));
        EXPECT_EQ(paste->text(), QStringLiteral("B&lok Yapıştır\tCtrl+Shift+V"));
        EXPECT_EQ(byCaption(popup, QStringLiteral("Tablo Dosyasına &Aktar...")), save);
        // The keys stay the window menu's: none live on the context menu.
        EXPECT_TRUE(paste->shortcut().isEmpty());

        // Paste: a number into the current cell.
        BARRAYSERVER* s = browser->server();
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->LastRec(), g.row + 1);
        browser->setCurrentIndex(browser->model()->index(g.row, g.column));
        QGuiApplication::clipboard()->setText(QStringLiteral("7,5"));
        port_.boxes.clear();
        paste->trigger();
        EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        const int field = browser->arrayModel()->fieldOf(g.column);
        EXPECT_EQ(s->cellAt(g.row + 1, field).trimmed().toDouble(), 7.5) << s->cellAt(g.row + 1, field).toStdString();

        // Save: the grid into a workbook, its rows read back.
        const QString file = tmp_.file(QStringLiteral("tablo%1.xlsx").arg(++saved));
        port_.fileNames = {file};
        save->trigger();
        EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
        const test::Run run = test::python({QStringLiteral("read-xlsx"), file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonArray rows =
            QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("rows")).toArray();
        EXPECT_EQ(rows.size(), s->LastRec() + 1);
        EXPECT_EQ(rows[g.row + 1].toArray()[g.column].toArray()[1].toDouble(), 7.5);
    }
}

TEST_F(GridContextTest, ABlockLongerThanTheFeedWindowAddsFeedsWithinTheFilesLimit)
{
    ProblemEntryWindow* feeds = entryWindow("YM_GIRIS");
    ASSERT_NE(feeds, nullptr);
    OABS_BROWSER* b = feeds->browser();
    BARRAYSERVER* s = b->server();
    const int rows = s->LastRec();
    const Table before = s->Data();
    b->setCurrentIndex(b->model()->index(rows - 1, 0));

    // More rows than the problem file can hold: refused, nothing changes.
    const int room = maxFeedsOfOpenFile() - rows + 1;
    QStringList tooMany;
    for (int i = 0; i <= room; ++i)
        tooMany << QStringLiteral("YEM %1\t1").arg(i);
    QGuiApplication::clipboard()->setText(tooMany.join(QLatin1Char('\n')));
    feeds->dispatch(kPasteBlockSymbol);
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("tablo en çok %1 satır alır").arg(maxFeedsOfOpenFile())))
        << port_.boxes[0].text.toStdString();
    EXPECT_EQ(s->Data(), before);

    // A text where a price belongs in a row past the end: refused, no row added.
    QGuiApplication::clipboard()->setText(QStringLiteral("KETEN\t7,5\nFİĞ\tucuz"));
    feeds->dispatch(kPasteBlockSymbol);
    ASSERT_EQ(port_.boxes.size(), 2);
    EXPECT_EQ(s->Data(), before);

    // Three rows from the last: two feeds added, named and priced as typed,
    // and in the problem once the window writes back.
    QGuiApplication::clipboard()->setText(QStringLiteral("%1\t\nKETEN TOHUMU\t7,5\nFİĞ\t4,25\n")
                                              .arg(before.last().value(0).trimmed()));
    feeds->dispatch(kPasteBlockSymbol);
    ASSERT_EQ(port_.boxes.size(), 2) << port_.boxes.last().text.toStdString();
    ASSERT_EQ(s->LastRec(), rows + 2);
    EXPECT_EQ(s->cellAt(rows + 1, 1).trimmed(), QStringLiteral("KETEN TOHUMU"));
    EXPECT_EQ(s->cellAt(rows + 2, 2), SDAYA("4.25", 3));
    EXPECT_EQ(b->model()->rowCount(), rows + 2);
    feeds->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(G().AYMNAMES.contains(QStringLiteral("FİĞ")));
}

TEST_F(GridContextTest, TheActiveMatrixTakesNoRowsItsNutrientsAreTheProblems)
{
    ProblemEntryWindow* matrix = entryWindow("AMAT_GIRIS");
    ASSERT_NE(matrix, nullptr);
    OABS_BROWSER* b = matrix->browser();
    BARRAYSERVER* s = b->server();
    const Table before = s->Data();
    b->setCurrentIndex(b->model()->index(s->LastRec() - 1, 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("1\n2"));
    matrix->dispatch(kPasteBlockSymbol);
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes[0].text.contains(QStringLiteral("tabloya sığmıyor: seçili hücreden sonra 1 satır")))
        << port_.boxes[0].text.toStdString();
    EXPECT_EQ(s->Data(), before);
}

TEST_F(GridContextTest, ABlockLongerThanTheReferenceTableAddsFeeds)
{
    STDDATAWINDOW* rm = referenceWindow();
    ASSERT_NE(rm, nullptr);
    OABS_BROWSER* b = rm->browser();
    BARRAYSERVER* s = b->server();
    const int rows = s->LastRec();
    b->setCurrentIndex(b->model()->index(rows - 1, 0));
    QGuiApplication::clipboard()->setText(QString(QStringLiteral("%1\t\nYONCA KURUSU\t9,5"))
                                              .arg(s->cellAt(rows, 1).trimmed()));
    rm->dispatch(kPasteBlockSymbol);
    EXPECT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(s->LastRec(), rows + 1);
    EXPECT_EQ(s->cellAt(rows + 1, 1).trimmed(), QStringLiteral("YONCA KURUSU"));
    EXPECT_EQ(s->cellAt(rows + 1, 2).trimmed().toDouble(), 9.5);
}

}  // namespace
}  // namespace zeva
