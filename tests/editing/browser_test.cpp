/*
 * Drives an OABS_BROWSER grid over a BARRAYSERVER table with real key, mouse and focus events. It
 * checks what the cell editor shows, what reaches the server, the grid's focus lock count and the
 * notices the server emits. GridTest::open builds the server, the OwnerWindow holding the grid and
 * a second line edit, and one column per field. It then attaches the model tester and shows the
 * window; openFeeds does this with the five feed fields and OYM_BROWSER rules. Notices are
 * collected in order through the server's notice signal and counted by code. The global G() state
 * is reset before and after every test, and TearDown expects no focus lock left behind.
 */
#include "support/waits.h"
#include "editing/ui/oabsbrowser.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "editing/ui/celleditor.h"
#include "gridtestutil.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace zeva;

namespace {

// One notice exactly as the server's notice signal delivers it: its code, record and field.
struct BrowserNotice {
    int code, rec, field;
};

// The data window around a grid: counts its closes, deletes rows as the
// entry windows do.
class OwnerWindow : public QWidget, public BrowserOwner {
public:
    // Set by open(); DODELETE dereferences it, so a deletion before open() would crash.
    BARRAYSERVER* server = nullptr;
    // False makes DODELETE refuse before the server is touched.
    bool answer = true;
    // Counts every DODELETE call, refused or not, so tests can see when the grid asked.
    int deletes = 0;
    int closes = 0;
    // Deletes the server's current record and packs the table; a refusal or a record the server
    // does not report as deleted returns false without packing.
    bool DODELETE() override
    {
        ++deletes;
        if (!answer)
            return false;
        server->Delete();
        if (!server->Deleted())
            return false;
        server->Pack();
        return true;
    }

protected:
    // Accepting lets the window hide, which the Esc test reads through closes and isVisible.
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        e->accept();
    }
};

// One grid window over a table, shown offscreen, with the model tester
// watching its model and every Qt warning failing the test.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        G().APARAMS = {"K", "1000.00", "TL", "Kg"};
        // Reset only after the window and server in TearDown, so Qt warnings raised while the grid
        // is torn down still fail the test.
        warnings = std::make_unique<QtWarningGuard>();
    }
    void TearDown() override
    {
        // Only checked when open() ran; without a window there is no grid to ask.
        if (window) {
            EXPECT_EQ(browser->focusLockCount(), 0);
        }
        // The tester goes first because it watches the grid's model, then the window that owns the
        // grid, then the server that window and grid point to.
        tester.reset();
        window.reset();
        server.reset();
        warnings.reset();
        G().reset();
    }

    // Columns are added after the rules are set and before Use(); a caption missing from the list
    // falls back to the field name.
    void open(const FieldSpecs& fields, const Table& rows, std::unique_ptr<BrowserRules> rules,
              const QStringList& captions = {})
    {
        server = std::make_unique<BARRAYSERVER>(fields, rows);
        QObject::connect(server.get(), &BARRAYSERVER::notice,
                         [this](int c, int r, int f) { notices.append({c, r, f}); });
        window = std::make_unique<OwnerWindow>();
        window->server = server.get();
        window->resize(700, 300);
        auto* layout = new QVBoxLayout(window.get());
        browser = new OABS_BROWSER(window.get());
        // A second focus target, used to take the focus away from an open editor.
        other = new QLineEdit(window.get());
        layout->addWidget(browser);
        layout->addWidget(other);
        browser->setRules(std::move(rules));
        for (int i = 0; i < fields.size(); ++i) {
            auto* c = new VQDATACOLUMN(i == 0 ? 20 : 11);
            c->SetHyperLabel(fields.at(i).name, captions.value(i, fields.at(i).name));
            browser->ADDCOLUMN(c);
        }
        browser->Use(server.get());
        browser->ENABLECELLCURSOR(true);
        // In Warning mode the tester reports model faults as Qt warnings, which the warning guard
        // turns into failures.
        tester = std::make_unique<QAbstractItemModelTester>(
            browser->arrayModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), zeva::test::scaledMs(5000)));
        browser->setFocus();
        // Cleared so only notices caused by the test body are counted.
        notices.clear();
    }

    void openFeeds(const Table& rows)
    {
        const FieldSpecs f = {{"YMNAME", "C", 20, 0}, {"YMPRICE", "C", 11, 0}, {"YMFIX", "C", 11, 0},
                              {"YMLLIMIT", "C", 11, 0}, {"YMULIMIT", "C", 11, 0}};
        // The rules are made before open() creates the window, so they get the forwarder instead
        // of the window itself.
        open(f, rows, std::make_unique<OYM_BROWSER>(window_owner(), &counters));
    }
    // The owner is made in open(); the rules get it through this forwarder.
    BrowserOwner* window_owner() { return &forward; }

    // Moves the grid's focus cell; with the cell cursor on, the server follows, so select(1, 2)
    // leaves it on record 2.
    void select(int row, int col)
    {
        browser->selectionModel()->setCurrentIndex(browser->arrayModel()->index(row, col),
                                                   QItemSelectionModel::ClearAndSelect);
    }
    QPoint cellCenter(int row, int col)
    {
        return browser->visualRect(browser->arrayModel()->index(row, col)).center();
    }
    // A double click as the window system delivers it: press, release,
    // double click, release.
    static void doubleClick(QWidget* w, QPoint pos)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
    }
    // Takes 1-based record and field numbers, while select and cellCenter take 0-based model rows
    // and columns: model (1, 1) is cell(2, 2).
    QString cell(int rec, int field) { return server->cellAt(rec, field); }
    int count(int code)
    {
        // Each bool comparison adds 0 or 1.
        int n = 0;
        for (const BrowserNotice& x : notices)
            n += x.code == code;
        return n;
    }

    // Looks up the window at call time, so it works for rules made before open() as long as
    // DODELETE is only called afterwards.
    struct Forward : BrowserOwner {
        GridTest* t;
        explicit Forward(GridTest* t) : t(t) {}
        bool DODELETE() override { return t->window->DODELETE(); }
    } forward{this};

    std::unique_ptr<QtWarningGuard> warnings;
    std::unique_ptr<BARRAYSERVER> server;
    std::unique_ptr<OwnerWindow> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
    OABS_BROWSER* browser = nullptr;
    QLineEdit* other = nullptr;
    NameCounters counters;
    QList<BrowserNotice> notices;
};

// Types text of any letters (QTest's key clicks take Latin-1 only).
void typeText(QWidget* w, const QString& text)
{
    // Each character goes as a key press and release with Key_unknown and the character as text,
    // so the widget sees only the text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Three named feeds on records 1 to 3, each with a price padded to 11 places with three decimals
// and the other columns empty.
const Table kFeeds = {{"Arpa", "      1.000", "", "", ""},
                      {"Mısır", "      2.000", "", "", ""},
                      {"Soya", "      3.000", "", "", ""}};

TEST_F(GridTest, TypedCharacterStartsAModifiedEditEnterCommits)
{
    openFeeds(kFeeds);
    G().AMATRIX = {{"     1.0000", "     1.0000", "     1.0000"}};
    select(1, 1);
    // Typing on model (1, 1), record 2's price, opens an editor holding just the typed character.
    QTest::keyClick(browser, '7');
    CellEditor* editor = browser->openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7");
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editor->cursorPosition(), 1);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(browser->focusLockCount(), 1);
    EXPECT_EQ(editor->geometry(), browser->visualRect(browser->currentIndex()));
    // The editor's limit is the field width of 11.
    EXPECT_EQ(editor->maxLength(), 11);

    QTest::keyClick(editor, Qt::Key_Return);
    // The typed "7" is stored padded to 11 with three decimals, and the focus cell stays where it
    // was.
    EXPECT_EQ(cell(2, 2), "      7.000");
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);
    EXPECT_EQ(count(kNoticeFieldWritten), 1);
    EXPECT_EQ(server->RecNo(), 2);
    EXPECT_EQ(browser->currentIndex(), browser->arrayModel()->index(1, 1));
}

TEST_F(GridTest, EscKeepsTheCellThenClosesTheWindow)
{
    openFeeds(kFeeds);
    select(0, 1);
    // A typed character opens the editor as in the first test.
    QTest::keyClick(browser, '9');
    ASSERT_NE(browser->openEditor(), nullptr);
    QTest::keyClick(browser->openEditor(), Qt::Key_Escape);
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);
    EXPECT_EQ(cell(1, 2), "      1.000");
    EXPECT_EQ(count(kNoticeFieldWritten), 0);
    EXPECT_EQ(window->closes, 0);  // that Esc belonged to the editor

    // With no editor open, Esc reaches the grid and closes its window.
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_EQ(window->closes, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GridTest, DoubleClickOpensTheOldValueUnmodified)
{
    openFeeds(kFeeds);
    // Model (2, 1) is record 3's price, stored as "      3.000".
    doubleClick(browser->viewport(), cellCenter(2, 1));
    CellEditor* editor = browser->openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3.000");  // without the blanks that pad it
    EXPECT_EQ(editor->maxLength(), 11);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(browser->focusLockCount(), 1);
    QTest::keyClick(editor, Qt::Key_Return);
    // An unchanged Enter closes the editor without a write.
    EXPECT_EQ(count(kNoticeFieldWritten), 0);
    EXPECT_EQ(browser->focusLockCount(), 0);

    // Changed after a double click, it commits like any edit, padded again;
    // what is typed stops at the field's width.
    doubleClick(browser->viewport(), cellCenter(2, 1));
    ASSERT_NE(browser->openEditor(), nullptr);
    QTest::keyClick(browser->openEditor(), Qt::Key_Home);
    QTest::keyClicks(browser->openEditor(), "12");
    // Home then "12" puts the digits before "3.000", giving "123.000".
    EXPECT_EQ(browser->openEditor()->text(), "123.000");
    QTest::keyClick(browser->openEditor(), Qt::Key_Enter);
    EXPECT_EQ(cell(3, 2), "    123.000");
    EXPECT_EQ(count(kNoticeFieldWritten), 1);

    doubleClick(browser->viewport(), cellCenter(2, 1));
    ASSERT_NE(browser->openEditor(), nullptr);
    QTest::keyClick(browser->openEditor(), Qt::Key_Home);
    QTest::keyClicks(browser->openEditor(), "98765432");
    // "123.000" has 7 characters and the limit is 11, so only "9876" of the eight typed digits go
    // in.
    EXPECT_EQ(browser->openEditor()->text(), "9876123.000");
    QTest::keyClick(browser->openEditor(), Qt::Key_Enter);
    // The value fills all 11 places, so no padding is added.
    EXPECT_EQ(cell(3, 2), "9876123.000");

    // A name opens without its trailing blanks; typed on, it keeps them off.
    server->GoTo(1);
    // The name is padded to its 20-character width here so the editor has trailing blanks to drop.
    server->FieldPut(1, "Arpa                ");
    doubleClick(browser->viewport(), cellCenter(0, 0));
    ASSERT_NE(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->openEditor()->text(), "Arpa");
    QTest::keyClick(browser->openEditor(), Qt::Key_End);
    QTest::keyClicks(browser->openEditor(), " 2");
    QTest::keyClick(browser->openEditor(), Qt::Key_Enter);
    EXPECT_EQ(cell(1, 1), "Arpa 2");
}

TEST_F(GridTest, FocusOutAndTabCommitIntoTheEditedCell)
{
    openFeeds(kFeeds);
    select(0, 2);
    QTest::keyClick(browser, '4');
    ASSERT_NE(browser->openEditor(), nullptr);
    // Moving the focus away commits; with the "K" type from SetUp, the fix column is stored with
    // five decimals.
    other->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);
    EXPECT_EQ(cell(1, 3), "    4.00000");

    // Tab commits and moves to the next cell without opening an editor there.
    browser->setFocus();
    select(1, 2);
    QTest::keyClick(browser, '3');
    QTest::keyClick(browser->openEditor(), Qt::Key_Tab);
    EXPECT_EQ(cell(2, 3), "    3.00000");
    // Tab moved the focus cell one column right, to model (1, 3).
    EXPECT_EQ(browser->currentIndex(), browser->arrayModel()->index(1, 3));
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);

    // The focus cell moving away (a click elsewhere, the window moving the
    // server) still writes into the cell the editor was opened on.
    select(0, 4);
    QTest::keyClick(browser, '8');
    ASSERT_NE(browser->openEditor(), nullptr);
    // The server moves to record 3 while the editor is open on record 1.
    server->GoTo(3);
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(cell(1, 5), "    8.00000");
    EXPECT_EQ(cell(3, 5), "");
    EXPECT_EQ(browser->RowPos(), 3);
    EXPECT_EQ(server->RecNo(), 3);
}

TEST_F(GridTest, EmptyingARowDeletesItAfterTheEditorIsGone)
{
    // One nutrient row and a matrix with one cell per feed, so the deletion below can be seen
    // removing feed 2's cell.
    G().ABMNAMES = {"KM"};
    G().AMATRIX = {{"     1.0000", "     2.0000", "     3.0000"}};
    openFeeds({{"Arpa", "      1.000", "", "", ""},
               {"", "      2.000", "", "", ""},
               {"Soya", "      3.000", "", "", ""}});
    // The owner refusing leaves the row and the matrix.
    window->answer = false;
    select(1, 1);
    // A lone blank empties record 2's price, its only value, since the row has no name.
    QTest::keyClick(browser, ' ');
    QTest::keyClick(browser->openEditor(), Qt::Key_Return);
    // The deletion request runs from the event loop, so events must be processed before it is
    // seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->deletes, 1);
    EXPECT_EQ(server->LastRec(), 3);
    EXPECT_EQ(cell(2, 2), "      2.000");
    EXPECT_EQ(G().AMATRIX.at(0).size(), 3);
    EXPECT_EQ(count(kNoticeFieldWritten), 0);

    window->answer = true;
    // The editor is opened with a character and emptied with Backspace, to show the deletion also
    // follows a modified edit.
    QTest::keyClick(browser, 'x');
    QTest::keyClick(browser->openEditor(), Qt::Key_Backspace);
    EXPECT_EQ(browser->openEditor()->text(), "");
    QTest::keyClick(browser->openEditor(), Qt::Key_Return);
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);
    EXPECT_EQ(window->deletes, 1);  // not while the editor was closing
    QCoreApplication::processEvents();

    // The deferred deletion ran once the event loop did: record 2 and feed 2's matrix cell are
    // gone.
    EXPECT_EQ(window->deletes, 2);
    EXPECT_EQ(server->LastRec(), 2);
    EXPECT_EQ(browser->arrayModel()->rowCount(), 2);
    EXPECT_EQ(cell(2, 1), "Soya");
    EXPECT_EQ(G().AMATRIX, (Table{{"     1.0000", "     3.0000"}}));
    EXPECT_EQ(count(kNoticeFieldWritten), 0);
    EXPECT_EQ(browser->focusLockCount(), 0);
    // The focus cell keeps its model position, which now shows the former record 3.
    EXPECT_EQ(browser->currentIndex(), browser->arrayModel()->index(1, 1));
    EXPECT_EQ(server->RecNo(), 2);
}

TEST_F(GridTest, EditorRefusesWhatTheFieldCannotHold)
{
    openFeeds(kFeeds);
    // A character Windows-1254 has no place for opens no editor.
    select(0, 0);
    // U+0101 is the character typed here.
    typeText(browser, QString(QChar(0x0101)));
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->currentIndex(), browser->arrayModel()->index(0, 0));

    // In the editor: Turkish letters go in, others do not; no more than the
    // field's 20 characters.
    QTest::keyClick(browser, 'Y');
    CellEditor* editor = browser->openEditor();
    ASSERT_NE(editor, nullptr);
    // U+0101 and U+4E2D are dropped; the Turkish letters are kept.
    typeText(editor, QStringLiteral("em şğı") + QChar(0x0101) + QChar(0x4E2D));
    EXPECT_EQ(editor->text(), QStringLiteral("Yem şğı"));
    typeText(editor, QStringLiteral(" katkısı ve başkaları"));
    // The field holds 20 characters, so the rest of the text is cut off.
    EXPECT_EQ(editor->text().size(), 20);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QStringLiteral("Yem şğı katkısı ve b"));
}

TEST_F(GridTest, MatrixLabelColumnNeverKeepsTheFocus)
{
    const FieldSpecs f = {{"MATFNAMEUNIT", "C", 20, 0}, {"MATYMNAME1", "C", 11, 0}, {"MATYMNAME2", "C", 11, 0}};
    // Column 0 holds the matrix row labels; the other two are feed cells.
    open(f, {{"KM, Kg/Kg", "     1.0000", ""}, {"HP, %", "", "    20.0000"}},
         std::make_unique<OAMAT_BROWSER>());
    // ColPos and RowPos are 1-based, so 2 is model column 1.
    EXPECT_EQ(browser->ColPos(), 2);  // the cell cursor starts beside the label

    // A click on the label in model row 1 lands on model (1, 1) instead.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->ColPos(), 2);
    EXPECT_EQ(browser->RowPos(), 2);
    EXPECT_EQ(browser->selectionModel()->selectedIndexes(),
              QModelIndexList{browser->arrayModel()->index(1, 1)});

    // Left from the first feed column cannot reach the label.
    QTest::keyClick(browser, Qt::Key_Left);
    EXPECT_EQ(browser->ColPos(), 2);
    doubleClick(browser->viewport(), cellCenter(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->openEditor(), nullptr);

    // A matrix cell emptied becomes blanks.
    select(1, 2);
    QTest::keyClick(browser, ' ');
    QTest::keyClick(browser->openEditor(), Qt::Key_Return);
    // Unlike a feed price, an emptied matrix cell is not removed: it is stored as blanks.
    EXPECT_EQ(cell(2, 3), blankCell());
}

TEST_F(GridTest, CellAndRowCursorAndServerFollowing)
{
    openFeeds(kFeeds);
    select(1, 2);
    EXPECT_EQ(server->RecNo(), 2);
    // With the cell cursor off, the whole current row is selected, one index per each of the five
    // columns.
    browser->ENABLECELLCURSOR(false);
    EXPECT_EQ(browser->selectionModel()->selectedIndexes().size(), 5);
    EXPECT_TRUE(browser->selectionModel()->isRowSelected(1, QModelIndex()));
    browser->ENABLECELLCURSOR(true);
    EXPECT_EQ(browser->selectionModel()->selectedIndexes(),
              QModelIndexList{browser->arrayModel()->index(1, 2)});

    // The grid follows server moves: GoBottom puts it on model row 2.
    server->GoBottom();
    EXPECT_EQ(browser->currentIndex(), browser->arrayModel()->index(2, 2));
    // Append adds record 4 and the grid's row follows it there.
    server->Append();
    EXPECT_EQ(browser->RowPos(), 4);
    QTest::keyClick(browser, Qt::Key_Up);
    EXPECT_EQ(server->RecNo(), 3);

    // The window deleting a row under an open editor: the editor goes, the
    // lock with it, nothing is written.
    QTest::keyClick(browser, '1');
    ASSERT_NE(browser->openEditor(), nullptr);
    server->GoTo(1);
    EXPECT_EQ(browser->openEditor(), nullptr);  // moving commits it first
    EXPECT_EQ(cell(3, 3), "    1.00000");
    // The server is now on record 1, where the next editor opens.
    QTest::keyClick(browser, '2');
    ASSERT_NE(browser->openEditor(), nullptr);
    notices.clear();
    // Delete and Pack of record 1 from outside the grid must close the editor without writing into
    // any record.
    server->Delete();
    server->Pack();
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->openEditor(), nullptr);
    EXPECT_EQ(browser->focusLockCount(), 0);
    EXPECT_EQ(count(kNoticeFieldWritten), 0);
    EXPECT_EQ(browser->RowPos(), 1);
}

TEST_F(GridTest, FrozenFirstColumn)
{
    openFeeds(kFeeds);
    // The split is off until EnableVerticalSplit turns it on.
    EXPECT_FALSE(browser->isVerticalSplit());
    browser->EnableVerticalSplit(true);
    QTableView* frozen = browser->frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    // The frozen view shares the grid's model and selection, so a selection in either shows in
    // both.
    EXPECT_EQ(frozen->model(), browser->model());
    EXPECT_EQ(frozen->selectionModel(), browser->selectionModel());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(frozen->isColumnHidden(c));
    // The frozen view is exactly as wide as the grid's first column.
    EXPECT_EQ(frozen->width(), browser->columnWidth(0));

    // A click in the frozen column moves the grid's focus cell.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->visualRect(frozen->model()->index(2, 0)).center());
    // Model row 2 of the frozen view is record 3, and its only column is column 1.
    EXPECT_EQ(browser->RowPos(), 3);
    EXPECT_EQ(browser->ColPos(), 1);

    // The table changing under it keeps the frozen view to one column.
    server->GoTo(1);
    server->Delete();
    server->Pack();
    // After the table changes, columns past the first are still hidden in the frozen view.
    EXPECT_TRUE(frozen->isColumnHidden(3));

    browser->EnableVerticalSplit(false);
    // Turning the split off removes the frozen view.
    EXPECT_EQ(browser->frozenView(), nullptr);
    EXPECT_FALSE(browser->isVerticalSplit());
}

}  // namespace
