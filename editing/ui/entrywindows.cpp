/*
 * Builds the MDI entry windows for the problem's tables: a common frame hosts an OABS_BROWSER grid
 * on a plain canvas, routes menu symbols and runs the close path. The table windows and the active
 * matrix window add their columns and an editor on top of it. dispatch tries CLOSE first, then the
 * browser's window commands, then help, then the subclass's runCommand. Each command that touches
 * data first commits the open cell editor, so its text is in the server before the editor acts. A
 * close commits the open edit and then calls the subclass's closing() once, which hands the copy
 * back through the editor's QUERYCLOSE.
 */
#include "editing/ui/entrywindows.h"

#include "core/activeproblem.h"
#include "editing/ui/vqdatacolumn.h"
#include "platform/runtime.h"
#include "platform/ui/programicons.h"
#include "resources/entrymenus.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/splashabout.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>

namespace zeva {

namespace {

// One help handler shared by every entry window, set through setHelpHandler and empty until then;
// HELPINDEX and CONTEXTHELP do nothing while it is empty.
std::function<void(const QString&)>& helpHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Ratio leaves the switch to reach the final return, so every path returns a table, even for a
// value outside the enum; the two functions below follow the same pattern.
const res::MenuTable& windowMenuOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Nutrient:
        return res::bmGirMenu();
    case EntryKind::Feed:
        return res::ymGirMenu();
    case EntryKind::Ratio:
        break;
    }
    return res::bmoGirMenu();
}

const res::MenuTable& contextMenuOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Nutrient:
        return res::bmContMenu();
    case EntryKind::Feed:
        return res::ymConMenu();
    case EntryKind::Ratio:
        break;
    }
    return res::bmoContMenu();
}

ProblemWindowKind windowKindOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Nutrient:
        return ProblemWindowKind::Nutrient;
    case EntryKind::Feed:
        return ProblemWindowKind::Feed;
    case EntryKind::Ratio:
        break;
    }
    return ProblemWindowKind::Ratio;
}

// The grid keeps a small margin inside the window's client area.
constexpr int kBrowserMargin = 4;

}  // namespace

// ---------------------------------------------------------------- common frame

ProblemEntryWindow::ProblemEntryWindow(ProblemWindowKind kind, MenuOwner* owner, UserPort& port,
                                       const QString& className, const QString& caption,
                                       const QString& helpTopic)
    : port_(port), owner_(owner), kind_(kind), helpTopic_(helpTopic)
{
    setObjectName(className);
    // The window is deleted once it has closed, so closeEvent is the last point where the open
    // edit can be committed and the copy written back.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setWindowIcon(ZVXTOD());

    canvas_ = new QWidget;
    setWidget(canvas_);
    // The filter sees the canvas's resize events, and eventFilter sizes the grid to follow them.
    canvas_->installEventFilter(this);

    // The browser's owner is this window: Esc in the grid closes it.
    browser_ = new OABS_BROWSER(this);
    // Parented to the canvas for layout, while the window passed to the constructor stays its
    // owner for Esc.
    browser_->setParent(canvas_);
    browser_->move(0, 0);
    browser_->show();
    // Right-clicks raise customContextMenuRequested, and showContextMenu pops the first top menu
    // of the context menu there.
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(browser_, &QWidget::customContextMenuRequested, this, &ProblemEntryWindow::showContextMenu);
}

ProblemEntryWindow::~ProblemEntryWindow() = default;

void ProblemEntryWindow::buildMenus(const res::MenuTable& window, const res::MenuTable& context)
{
    // Only the window menu's shortcuts stay active; the loop below clears those of the context
    // menu so no key is bound twice.
    menu_ = std::make_unique<ShellMenu>(window, this);
    context_ = std::make_unique<ShellMenu>(context, this);
    // The context menu's keys are those of the window menu, which are live
    // while the window is active; here they are only shown.
    for (QAction* a : context_->actions())
        a->setShortcut(QKeySequence());
}

ShellMenu* ProblemEntryWindow::childMenu()
{
    return menu_.get();
}

void ProblemEntryWindow::setHelpHandler(std::function<void(const QString&)> handler)
{
    helpHandler() = std::move(handler);
}

// Returns TRUE when some handler took the symbol; FALSE lets the caller, for example the main
// window, handle it.
bool ProblemEntryWindow::dispatch(const QString& symbol)
{
    // CLOSE is checked before the browser's commands so the grid can never take it over.
    if (symbol == QLatin1String("CLOSE")) {
        CLOSE();
        return true;
    }
    if (browser_->windowCommand(this, symbol))
        return true;
    if (symbol == QLatin1String("HELPINDEX")) {
        // With no handler set, HELPINDEX is left to the caller.
        if (!helpHandler())
            return false;  // the main window's help index
        HELPINDEX();
        return true;
    }
    if (symbol == QLatin1String("CONTEXTHELP")) {
        CONTEXTHELP();
        return true;
    }
    if (symbol == QLatin1String("ZVXHAKKINDA")) {
        ZVXHAKKINDA();
        return true;
    }
    // The subclass's own commands come last, after every shared symbol has been tried.
    return runCommand(symbol);
}

void ProblemEntryWindow::CLOSE()
{
    close();
}

void ProblemEntryWindow::HELPINDEX()
{
    if (helpHandler())
        helpHandler()(QStringLiteral("HelpIndex"));
}

void ProblemEntryWindow::CONTEXTHELP()
{
    if (helpHandler())
        helpHandler()(helpTopic_);
}

void ProblemEntryWindow::ZVXHAKKINDA()
{
    OHAKKINDA(this, runner_);
}

void ProblemEntryWindow::showContextMenu(const QPoint& pos)
{
    // context_ is null until buildMenus has run.
    if (!context_)
        return;
    const QList<QMenu*> menus = context_->topMenus();
    if (!menus.isEmpty())
        menus.first()->popup(browser_->viewport()->mapToGlobal(pos));
}

void ProblemEntryWindow::commitOpenEdit()
{
    browser_->commitOpenEditor();
}

void ProblemEntryWindow::suspendUpdate()
{
    browser_->SuspendUpdate();
}

void ProblemEntryWindow::restoreUpdate()
{
    browser_->RestoreUpdate();
}

void ProblemEntryWindow::sendMenuState()
{
    sendMenuCommand(owner_, QStringLiteral("MI_ENADISABLE"));
}

void ProblemEntryWindow::closeEvent(QCloseEvent* event)
{
    // closed_ makes the commit and closing() run only on the first close event, even if more than
    // one arrives.
    if (!closed_) {
        closed_ = true;
        // The open edit is committed before closing(), so the last typed text is part of what
        // QUERYCLOSE writes back.
        commitOpenEdit();
        closing();
    }
    // An entry window never refuses to close.
    QMdiSubWindow::closeEvent(event);
    event->accept();
}

bool ProblemEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_ && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        // Example: a 100 by 50 canvas gives a 96 by 46 grid; qMax keeps the size at zero or more
        // when the canvas is smaller than the margin.
        browser_->resize(qMax(0, size.width() - kBrowserMargin), qMax(0, size.height() - kBrowserMargin));
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- nutrient, feed and ratio windows

TableEntryWindow::TableEntryWindow(EntryKind kind, MenuOwner* owner, UserPort& port)
    : ProblemEntryWindow(windowKindOf(kind), owner, port, entryKindInfo(kind).className, entryKindInfo(kind).caption,
                         entryKindInfo(kind).helpTopic)
{
    buildMenus(windowMenuOf(kind), contextMenuOf(kind));

    // One grid column per entry in the kind's table, each shown under its caption and bound to its
    // server field by name.
    for (const EntryColumn& c : entryKindInfo(kind).columns) {
        auto* column = new VQDATACOLUMN(c.width);
        column->SetWidth(c.width);
        column->SetHyperLabel(c.field, c.caption);
        column->SetCaption(c.caption);
        browser_->ADDCOLUMN(column);
    }

    EntryTableEditor::Hooks hooks;
    hooks.suspendUpdate = [this] { suspendUpdate(); };
    hooks.restoreUpdate = [this] { restoreUpdate(); };
    // The ratio window sends no MI_ENADISABLE; the nutrient and feed windows report their menu
    // state to the owner.
    if (kind != EntryKind::Ratio)
        hooks.menuState = [this] { sendMenuState(); };
    editor_ = std::make_unique<EntryTableEditor>(kind, port, hooks);
    // Rules and row growth are set before Use; ENABLECELLCURSOR comes after it, so a first row
    // exists to become the current cell.
    browser_->setRules(editor_->makeRules());
    browser_->setRowGrowth(editor_->rowGrowth());
    browser_->Use(editor_->server());
    browser_->ENABLECELLCURSOR(true);
}

TableEntryWindow::~TableEntryWindow() = default;

bool TableEntryWindow::writeBack()
{
    // Once the window is closing, QUERYCLOSE does the write-back, so nothing is written here.
    if (isClosing())
        return false;
    commitOpenEdit();
    return editor_->WRITEBACK();
}

bool TableEntryWindow::APPEND()
{
    commitOpenEdit();
    return editor_->APPEND();
}

void TableEntryWindow::DELETE_ROW()
{
    commitOpenEdit();
    editor_->DELETE_ROW();
}

void TableEntryWindow::ORANSEC()
{
    commitOpenEdit();
    editor_->ORANSEC();
}

bool TableEntryWindow::runCommand(const QString& symbol)
{
    if (symbol == QLatin1String("APPEND")) {
        APPEND();
        return true;
    }
    // The delete command's symbol differs for each kind (BMDELETE, YMDELETE, BMODELETE) and comes
    // from the kind's info.
    if (symbol == editor_->info().deleteSymbol) {
        DELETE_ROW();
        return true;
    }
    // ORANSEC belongs to the ratio window only; the other two windows return FALSE for it.
    if (symbol == QLatin1String("ORANSEC") && editor_->kind() == EntryKind::Ratio) {
        ORANSEC();
        return true;
    }
    return false;
}

void TableEntryWindow::closing()
{
    editor_->QUERYCLOSE();
}

// ---------------------------------------------------------------- active matrix window

AMAT_GIRISWIN::AMAT_GIRISWIN(MenuOwner* owner, UserPort& port)
    : ProblemEntryWindow(ProblemWindowKind::Matrix, owner, port, QStringLiteral("AMAT_GIRISWIN"),
                         QStringLiteral("Yem Maddesi & Besin Maddesi Matrisi Yazımı"),
                         QStringLiteral("Aktif Matris Yazımı"))
{
    buildMenus(res::amatGirMenu(), res::amContMenu());
    browser_->setRules(std::make_unique<OAMAT_BROWSER>());

    // The label column is 20 characters wide on screen and shows the nutrient name and unit field.
    auto* label = new VQDATACOLUMN(17);
    label->SetWidth(20);
    label->SetHyperLabel(QStringLiteral("MATFNAMEUNIT"), QStringLiteral("Besin Maddesi"));
    label->SetCaption(QStringLiteral("Besin Maddesi"));
    browser_->ADDCOLUMN(label);
    // One column per feed name, numbered from 1; its field name is MATYMNAME followed by the
    // trimmed number n, and its caption is the name at n-1.
    const QStringList feeds = G().AYMNAMES;
    for (int n = 1; n <= feeds.size(); ++n) {
        auto* column = new VQDATACOLUMN(17);
        column->SetWidth(17);
        column->SetHyperLabel(QStringLiteral("MATYMNAME") + AllTrim(Str(n, 3, 0)), feeds.at(n - 1));
        column->SetCaption(feeds.at(n - 1));
        browser_->ADDCOLUMN(column);
    }

    ActiveMatrixEditor::Hooks hooks;
    hooks.suspendUpdate = [this] { suspendUpdate(); };
    hooks.restoreUpdate = [this] { restoreUpdate(); };
    hooks.menuState = [this] { sendMenuState(); };
    editor_ = std::make_unique<ActiveMatrixEditor>(port, hooks);
    // Without a server the grid keeps its columns but gets no model, cursor or focus.
    if (!editor_->server())
        return;
    browser_->Use(editor_->server());
    // Focus starts on column 2, the first feed column, to the right of the label column.
    browser_->SetColumnFocus(2);
    browser_->ENABLECELLCURSOR(true);
}

AMAT_GIRISWIN::~AMAT_GIRISWIN() = default;

bool AMAT_GIRISWIN::writeBack()
{
    if (isClosing())
        return false;
    commitOpenEdit();
    return editor_->WRITEBACK();
}

void AMAT_GIRISWIN::PBSPLIT()
{
    commitOpenEdit();
    // The label column frozen at the left edge, or the single pane again.
    browser_->EnableVerticalSplit(!browser_->isVerticalSplit());
}

void AMAT_GIRISWIN::BMBAGLA()
{
    commitOpenEdit();
    // ColPos is 1-based and 0 when there is no current cell; the editor receives it as given.
    editor_->BMBAGLA(browser_->ColPos());
}

bool AMAT_GIRISWIN::runCommand(const QString& symbol)
{
    if (symbol == QLatin1String("PBSPLIT")) {
        PBSPLIT();
        return true;
    }
    if (symbol == QLatin1String("BMBAGLA")) {
        BMBAGLA();
        return true;
    }
    return false;
}

void AMAT_GIRISWIN::closing()
{
    editor_->QUERYCLOSE();
}

}  // namespace zeva
