// A grid's table saved as a spreadsheet and a spreadsheet's block pasted into
// a grid: the engine on a feed table, and the commands in the feed window
// opened from the main window's menu.

#include "support/waits.h"
#include "exchange/gridsheet.h"
#include "exchange/sheettestutil.h"
#include "exchange/ui/gridexchange.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "core/problemfile.h"
#include "platform/dbf.h"
#include "core/problemtestutil.h"
#include "editing/browserrules.h"
#include "editing/ui/entrywindowopeners.h"
#include "editing/ui/entrywindows.h"
#include "shell/ui/standardshellwindow.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace zeva {
namespace {

using test::N;
using test::T;
using test::E;
using test::rowsText;

const QStringList kFeedFields = {"YMNAME", "YMPRICE", "YMFIX", "YMLLIMIT", "YMULIMIT"};

FieldSpecs gridexchangeFeedFields()
{
    FieldSpecs f;
    for (int i = 0; i < kFeedFields.size(); ++i)
        f.append({kFeedFields[i], "C", i == 0 ? 20 : 11, 0});
    return f;
}

const GridColumns kFeedColumns{{1, 2, 3, 4, 5}, {"Yem Maddesi", "Fiyat", "Sabit", "Alt Sınır", "Üst Sınır"}};

class GridexchangeNoDelete : public BrowserOwner {
public:
    bool DODELETE() override { return false; }
};

class GridEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        G().APARAMS = {"K", "1000.00", "TL", "Kg"};
    }
    void TearDown() override { G().reset(); }

    Table feeds() const
    {
        return {{PadR(QStringLiteral("Arpa"), 20), SDAYA("6.75", 3), blankCell(), SDAYA("2", 5), blankCell()},
                {PadR(QStringLiteral("MISIR İç"), 20), SDAYA("0.5", 3), blankCell(), blankCell(), SDAYA("40", 5)},
                {PadR(QStringLiteral("Soya"), 20), blankCell(), blankCell(), blankCell(), blankCell()}};
    }
    GridexchangeNoDelete owner;
    NameCounters counters;
};

TEST_F(GridEngineTest, TheSheetHoldsNumbersAsNumbersAndNamesWithoutPadding)
{
    BARRAYSERVER s(gridexchangeFeedFields(), feeds());
    OYM_BROWSER rules(&owner, &counters);
    const Sheet sheet = gridSheet(s, rules, kFeedColumns, QStringLiteral("Yemler"));
    EXPECT_EQ(rowsText(sheet.rows),
              rowsText({{T("Yem Maddesi"), T("Fiyat"), T("Sabit"), T("Alt Sınır"), T("Üst Sınır")},
                        {T("Arpa"), N(6.75), E(), N(2)},
                        {T("MISIR İç"), N(0.5), E(), E(), N(40)},
                        {T("Soya")}}));
    EXPECT_EQ(sheet.name, QStringLiteral("Yemler"));
}

struct PasteCase {
    const char* what;
    int rec;
    int column;
    const char* block;
    const char* error;  // null: pasted
};

TEST_F(GridEngineTest, ABlockIsPastedWholeOrNotAtAll)
{
    const QList<PasteCase> cases = {
        {"an empty clipboard", 1, 1, "", "Panoda yapıştırılacak bir blok yok."},
        {"only blanks and tabs", 1, 1, "\t \r\n\t\r\n", "Panoda yapıştırılacak bir blok yok."},
        {"one row too many", 2, 1, "1\n2\n3\n",
         "3 satır, 1 sütunluk blok tabloya sığmıyor: seçili hücreden sonra 2 satır, 4 sütun var. "
         "Hiçbir şey yapıştırılmadı."},
        {"one column too many", 1, 2, "1\t2\t3\t4",
         "1 satır, 4 sütunluk blok tabloya sığmıyor: seçili hücreden sonra 3 satır, 3 sütun var."},
        {"a text where a number belongs", 1, 1, "7,5\n\nçok", "3. satır, 2. sütun sayı olmalı, blokta \"çok\" var."},
        {"a negative number", 1, 3, "-1", "1. satır, 4. sütun eksi sayı alamaz, blokta \"-1\" var."},
        {"a thousands point or a decimal one", 1, 1, "1.234", "binlik ayraçlı mı ondalıklı mı belli değil"},
        {"a number too large for a cell", 1, 1, "123456789012", "\"123456789012\" hücreye sığmıyor"},
        {"a letter Windows-1254 lacks", 1, 0, "Arpa\nMısır ✓", "2. satır, 1. sütun: \"Mısır ✓\" programın yazamadığı"},
        {"a name too long", 1, 0, "Çok uzun bir yem maddesi adı", "20 karakterden uzun"},
        {"no current cell", 0, 0, "1", "Blok yapıştırmak için önce tablonun bir hücresini seçin."},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        BARRAYSERVER s(gridexchangeFeedFields(), feeds());
        OYM_BROWSER rules(&owner, &counters);
        const PasteResult r = pasteBlock(s, rules, kFeedColumns, c.rec, c.column, QString::fromUtf8(c.block));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
        EXPECT_EQ(s.Data(), feeds());
    }
}

TEST_F(GridEngineTest, APastedBlockGoesInAsTypedFromTheCurrentCell)
{
    BARRAYSERVER s(gridexchangeFeedFields(), feeds());
    OYM_BROWSER rules(&owner, &counters);
    // As a Turkish spreadsheet copies it: decimal commas, a grouped
    // thousand, an empty cell that keeps what is there, CR LF line ends.
    const PasteResult r = pasteBlock(s, rules, kFeedColumns, 2, 1, QStringLiteral("7,25\t\t1.250,5\r\n8.5\t3\r\n"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.columns, 3);
    Table want = feeds();
    want[1][1] = SDAYA("7.25", 3);
    want[1][3] = SDAYA("1250.5", 5);
    want[2][1] = SDAYA("8.5", 3);
    want[2][2] = SDAYA("3", 5);
    EXPECT_EQ(s.Data(), want);
    EXPECT_EQ(s.RecNo(), 2);

    // Names go in as typed.
    const PasteResult names = pasteBlock(s, rules, kFeedColumns, 1, 0, QStringLiteral("Buğday Kepeği\nİÇ ANADOLU"));
    ASSERT_TRUE(names.ok()) << names.error.toStdString();
    EXPECT_EQ(s.cellAt(1, 1).trimmed(), QStringLiteral("Buğday Kepeği"));
    EXPECT_EQ(s.cellAt(2, 1).trimmed(), QStringLiteral("İÇ ANADOLU"));
}

// The two commands in the feed window, opened as the menu opens it.
class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        window_ = std::make_unique<STANDARDSHELLWINDOW>(nullptr, &port_);
        installEntryWindowCommands(*window_);
        installGridExchange(port_);
        window_->resize(900, 650);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), zeva::test::scaledMs(5000)));
        // A saved problem of three feeds, opened through the window.
        test::FakePort quiet;
        const QString path = dir_.file(QStringLiteral("DENEME.ZVF"));
        DbfTable t = newProblemTable(1);
        ASSERT_TRUE(writeDbfFile(path, t));
        G().OPROBSERVER = std::make_shared<ProblemServer>(path, t);
        test::fillProblem(3, 2, 0);
        ASSERT_TRUE(PROBDBFUPDATE(quiet));
        G().reset();
        ASSERT_TRUE(window_->DOOPENFILE(path));
        port_.log.clear();
        port_.boxes.clear();
        ASSERT_TRUE(window_->dispatch(QStringLiteral("YM_GIRIS")));
        feeds_ = qobject_cast<ProblemEntryWindow*>(window_->mdiArea()->activeSubWindow());
        ASSERT_NE(feeds_, nullptr);
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OABS_BROWSER::setCommandHandler(nullptr);
        QGuiApplication::clipboard()->clear();
        G().reset();
    }
    void focusCell(int row, int column)
    {
        OABS_BROWSER* b = feeds_->browser();
        b->setCurrentIndex(b->model()->index(row, column));
    }
    QAction* menuAction(const QString& symbol)
    {
        ShellMenu* m = feeds_->windowMenu();
        for (auto a = m->actions().cbegin(); a != m->actions().cend(); ++a)
            if (m->symbol(a.key()) == symbol)
                return a.value();
        return nullptr;
    }

    test::FakePort port_;
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
    ProblemEntryWindow* feeds_ = nullptr;
    test::TempDir dir_;
};

TEST_F(GridWindowTest, CtrlShiftVPastesTheClipboardAndCtrlVStaysWithTheCellEditor)
{
    QAction* paste = menuAction(kPasteBlockSymbol);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    QAction* cellPaste = menuAction(QStringLiteral("PASTE"));
    ASSERT_NE(cellPaste, nullptr);
    EXPECT_EQ(cellPaste->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));

    BARRAYSERVER* s = feeds_->browser()->server();
    const Table before = s->Data();
    // The empty clipboard: told, nothing changes.
    QGuiApplication::clipboard()->clear();
    focusCell(0, 1);
    paste->trigger();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_EQ(port_.boxes.last().text, QStringLiteral("Panoda yapıştırılacak bir blok yok."));
    EXPECT_EQ(s->Data(), before);

    QGuiApplication::clipboard()->setText(QStringLiteral("9,5\n10,25\n"));
    focusCell(1, 1);
    QTest::keyClick(feeds_->browser(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(port_.boxes.size(), 1);
    EXPECT_EQ(s->cellAt(2, 2), SDAYA("9.5", 3));
    EXPECT_EQ(s->cellAt(3, 2), SDAYA("10.25", 3));
    EXPECT_EQ(s->cellAt(1, 2), before[0][1]);
}

TEST_F(GridWindowTest, TheGridSavedAsAWorkbookOpensWithNumbersAsNumbers)
{
    const QString path = dir_.file(QStringLiteral("yemler"));
    port_.fileNames = {path};
    QAction* save = menuAction(kSaveGridSymbol);
    ASSERT_NE(save, nullptr);
    save->trigger();
    ASSERT_TRUE(port_.boxes.isEmpty()) << port_.log.join(QLatin1Char('\n')).toStdString();

    const test::Run run = test::python({QStringLiteral("read-xlsx"), path + QStringLiteral(".xlsx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4);
    const BARRAYSERVER* s = feeds_->browser()->server();
    for (int rec = 1; rec <= 3; ++rec) {
        const QJsonArray row = rows[rec].toArray();
        EXPECT_EQ(row[0].toArray()[1].toString(), s->cellAt(rec, 1).trimmed());
        EXPECT_EQ(row[1].toArray()[0].toString(), QStringLiteral("n"));
        EXPECT_EQ(row[1].toArray()[1].toDouble(), s->cellAt(rec, 2).trimmed().toDouble());
    }

    // A second save over it asks first; No leaves the file.
    const QByteArray first = test::fileBytes(path + QStringLiteral(".xlsx"));
    port_.fileNames = {path + QStringLiteral(".xlsx")};
    port_.replies = {REPLY_NO};
    save->trigger();
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes.last().text.endsWith(QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?")));
    EXPECT_EQ(test::fileBytes(path + QStringLiteral(".xlsx")), first);
}

}  // namespace
}  // namespace zeva
