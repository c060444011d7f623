/*
 * Shows a BARRAYSERVER in a QTableView through a BArrayModel, with VQDATACOLUMN objects mapping
 * grid columns to server fields by name. One cell editor at a time is open; commitData only notes
 * it, and closeEditor collects its text into a CellEdit that the BrowserRules write into the
 * server. The view and the server cursor follow each other: server notices move the current cell
 * (followServer), and current-cell changes move the server (syncServerToView). The syncing_
 * counter stops each from echoing the other. An optional frozen first column lies over the grid
 * with the same model and selection.
 */
#include "editing/ui/oabsbrowser.h"

#include "editing/ui/celldelegate.h"
#include "editing/ui/celleditor.h"
#include "platform/codec.h"
#include "platform/ui/controls.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace zeva {

namespace {

// Counts a nested section of work done on the browser's behalf.
class Nest {
public:
    // While a Nest lives, syncing_ is above zero: server notices are ignored and currentChanged
    // does not move the server.
    explicit Nest(int& n) : n_(n) { ++n_; }
    ~Nest() { --n_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

private:
    int& n_;
};

}  // namespace

OABS_BROWSER::OABS_BROWSER(QWidget* oOwner)
    : QTableView(oOwner), owner_(oOwner), rules_(std::make_unique<BrowserRules>())
{
    delegate_ = new CellDelegate(this);
    setItemDelegate(delegate_);
    // Typed keys open an editor only through the edit override below, which filters and may refuse
    // the character.
    setEditTriggers(DoubleClicked | AnyKeyPressed);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    // Rows keep the height of one line of text.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

OABS_BROWSER::~OABS_BROWSER()
{
    // Editors not yet deleted go with the browser's children, after this
    // object is no browser any more: their end must not reach releaseLock.
    for (CellEditor* e : findChildren<CellEditor*>())
        disconnect(e, nullptr, this, nullptr);
}

void OABS_BROWSER::setRules(std::unique_ptr<BrowserRules> rules)
{
    rules_ = rules ? std::move(rules) : std::make_unique<BrowserRules>();
}

VQDATACOLUMN* OABS_BROWSER::ADDCOLUMN(VQDATACOLUMN* column)
{
    if (!column)
        return nullptr;
    column->setParent(this);
    column->browser_ = this;
    // position_ is the 0-based index the column gets when it is appended.
    column->position_ = static_cast<int>(columns_.size());
    columns_.append(column);
    return column;
}

VQDATACOLUMN* OABS_BROWSER::GetColumn(int n) const
{
    // n is 1-based: 1 is the first column; 0 or a number past the end gives nullptr.
    return n >= 1 && n <= columns_.size() ? columns_.at(n - 1) : nullptr;
}

int OABS_BROWSER::pixelWidth(int chars) const
{
    // Example: 10 characters with a '0' advance of 7 pixels give 7 * 10 + 8 = 78 pixels.
    return fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 8;
}

void OABS_BROWSER::Use(BARRAYSERVER* server)
{
    // The open editor is committed into the old server before the model changes under it.
    if (editor_)
        ENDEDITFIELD(0);
    // Notices from the previous server stop reaching this view.
    if (server_)
        disconnect(server_, nullptr, this, nullptr);
    server_ = server;
    BArrayModel* old = model_;
    // The new model is set before the old one is deleted, so the view never holds a deleted model.
    model_ = new BArrayModel(server, this);

    // With no columns added, the grid shows every server field, captioned with its name.
    if (columns_.isEmpty() && server) {
        for (int f = 1; f <= server->FCount(); ++f) {
            const FieldSpec field = server->fieldSpec(f);
            auto* c = new VQDATACOLUMN(field.length);
            c->SetHyperLabel(field.name, field.name);
            ADDCOLUMN(c);
        }
    }
    QList<int> fields;
    QStringList captions;
    for (VQDATACOLUMN* c : columns_) {
        // Each column maps to the server field of its name; with no server the field is 0.
        fields << (server ? server->FieldPos(c->NameSym()) : 0);
        captions << c->Caption();
    }
    model_->setColumns(fields, captions);
    setModel(model_);
    delete old;
    for (int i = 0; i < columns_.size(); ++i)
        setColumnWidth(i, pixelWidth(columns_.at(i)->Width()));

    if (server)
        connect(server, &BARRAYSERVER::notice, this, &OABS_BROWSER::onServerNotice);
    // A table changed under an open editor (a pack) takes the editor with it;
    // its cell is gone and so is the lock.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (editor_)
            releaseLock(editor_);
    });
    // An existing frozen column is moved onto the new model.
    if (frozen_)
        setupFrozen();
    // The current cell starts at the server's record.
    followServer();
}

void OABS_BROWSER::ENABLECELLCURSOR(bool lCell)
{
    SuspendUpdate();
    cellCursor_ = lCell;
    setSelectionMode(SingleSelection);
    setSelectionBehavior(lCell ? SelectItems : SelectRows);
    if (frozen_)
        frozen_->setSelectionBehavior(selectionBehavior());
    QModelIndex cur = currentIndex();
    // With no current cell, the first row is used at the first column the focus rule accepts.
    if (!cur.isValid() && model_ && model_->rowCount() > 0)
        cur = model_->index(0, focusColumnFor(0));
    if (cur.isValid())
        setCurrentCell(cur);
    setFocus();
    RestoreUpdate();
}

int OABS_BROWSER::ColPos() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() + 1 : 0;
}

int OABS_BROWSER::RowPos() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() + 1 : 0;
}

void OABS_BROWSER::SetColumnFocus(int n)
{
    // Ignored when out of range or the table is empty; the current row is kept, or row 0 when
    // there is none.
    if (!model_ || n < 1 || n > model_->columnCount() || model_->rowCount() == 0)
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentCell(model_->index(row, n - 1));
}

void OABS_BROWSER::setCurrentCell(const QModelIndex& index)
{
    if (!index.isValid() || !selectionModel())
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    // In row mode the whole row is selected along with the current cell.
    if (!cellCursor_)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
}

int OABS_BROWSER::focusColumnFor(int column) const
{
    if (!model_)
        return column;
    // The rules count columns from 1; example: column 0 of 5 asks COLUMNFOCUSCHANGE(1, 5), and an
    // answer of 2 gives view column 1.
    return rules_->COLUMNFOCUSCHANGE(column + 1, model_->columnCount()) - 1;
}

bool OABS_BROWSER::acceptsFocus(const QModelIndex& index) const
{
    // A cell takes focus only when the focus rule leaves its column where it is.
    return index.isValid() && focusColumnFor(index.column()) == index.column();
}

// Editing ------------------------------------------------------------------

bool OABS_BROWSER::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == AnyKeyPressed) {
        // Only one printable typed character opens an editor; other keys fall through to the view.
        if (!event || event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        if (refusesCharacter(index, text.at(0))) {
            // Refused where it is typed: no editor, nothing else happens.
            QApplication::beep();
            // TRUE marks the key as handled, so the view does nothing more with it.
            return true;
        }
        return openEditorAt(index, trigger, text.at(0));
    }
    // These triggers keep the view's own handling; the rest open through openEditorAt with no
    // start character.
    if (trigger == NoEditTriggers || trigger == SelectedClicked || trigger == CurrentChanged ||
        trigger == EditKeyPressed)
        return QTableView::edit(index, trigger, event);
    return openEditorAt(index, trigger, QChar());
}

bool OABS_BROWSER::openEditorAt(const QModelIndex& index, EditTrigger trigger, QChar startChar)
{
    // Cells whose column the focus rule moves away from, or that are not editable, never open an
    // editor.
    if (!acceptsFocus(index) || !(index.flags() & Qt::ItemIsEditable))
        return false;
    if (editor_) {
        // One editor at a time: the open one is committed into its own cell.
        if (editor_->cell == index)
            return true;
        ENDEDITFIELD(0);
    }
    if (currentIndex() != index)
        setCurrentCell(index);
    // editor_ is set through editorOpened; when no editor came of the call, the open failed.
    if (!QTableView::edit(index, trigger, nullptr) || !editor_)
        return false;
    if (!startChar.isNull()) {
        // The typed character replaces the cell's text, caret after it.
        editor_->setText(QString(startChar));
        editor_->setModified(true);
        editor_->deselect();
        editor_->setCursorPosition(1);
    }
    return true;
}

bool OABS_BROWSER::refusesCharacter(const QModelIndex& index, QChar c) const
{
    // Characters outside code page 1254 are refused, and so is a minus sign in a cell the rules
    // call numeric.
    if (!cp1254::canEncode(c))
        return true;
    return isMinusSign(c) && model_ && index.isValid() &&
           rules_->numericCell(index.row() + 1, model_->fieldOf(index.column()));
}

bool OABS_BROWSER::BEGINEDITFIELD(uint dwChar)
{
    // dwChar 0 opens the editor with the cell's own text; a refused or unprintable character opens
    // nothing and returns FALSE.
    const QChar c = dwChar == 0 ? QChar() : QChar(static_cast<char16_t>(dwChar));
    if (!c.isNull() && (!c.isPrint() || refusesCharacter(currentIndex(), c)))
        return false;
    return openEditorAt(currentIndex(), AllEditTriggers, c);
}

void OABS_BROWSER::CELLDOUBLECLICK()
{
    BEGINEDITFIELD(0);
}

void OABS_BROWSER::ENDEDITFIELD(int dwKey)
{
    if (!editor_)
        return;
    // Esc drops the typed text; any other key submits it, which leads to closeEditor and the
    // commit.
    delegate_->endEdit(editor_, dwKey,
                       dwKey == kKeyEsc ? QAbstractItemDelegate::RevertModelCache
                                        : QAbstractItemDelegate::SubmitModelCache);
}

bool OABS_BROWSER::isOpenEditor(const QWidget* w) const
{
    return w && w == editor_.data();
}

void OABS_BROWSER::editorOpened(CellEditor* editor)
{
    // A previous lock is released first, so focusLock_ holds at most one count per editor.
    if (lockedEditor_)
        releaseLock(lockedEditor_);
    editor_ = editor;
    lockedEditor_ = editor;
    ++focusLock_;
    // An editor deleted without passing through closeEditor still drops its lock.
    connect(editor, &QObject::destroyed, this, &OABS_BROWSER::releaseLock);
}

void OABS_BROWSER::releaseLock(QObject* editor)
{
    // Only the locked editor can release the lock, so a second call for it does nothing.
    if (!editor || editor != lockedEditor_)
        return;
    lockedEditor_ = nullptr;
    if (focusLock_ > 0)
        --focusLock_;
    if (editor_.data() == editor)
        editor_ = nullptr;
}

void OABS_BROWSER::commitData(QWidget* editor)
{
    // Only noted here; the commit runs in closeEditor, once the editor is gone.
    if (isOpenEditor(editor))
        commitFor_ = editor;
}

void OABS_BROWSER::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!isOpenEditor(editor)) {
        commitFor_ = nullptr;
        return;
    }
    auto* e = editor_.data();
    // The commit runs only when commitData named this editor and its cell is still valid; Esc
    // leaves commitFor_ unset.
    const bool commit = commitFor_ == editor && e->cell.isValid();
    commitFor_ = nullptr;
    CellEdit edit;
    if (commit && model_) {
        // nRec is the 1-based record, and nCol is the server field behind the grid column.
        edit.nRec = e->cell.row() + 1;
        edit.nCol = model_->fieldOf(e->cell.column());
        edit.text = e->text();
        edit.modified = e->isModified();
        edit.key = e->endKey;
    }
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    if (next || previous)
        hint = QAbstractItemDelegate::NoHint;  // Tab moves on without opening an editor

    // The edit was copied out above, since the editor is closed before the rules run.
    QTableView::closeEditor(editor, hint);
    releaseLock(editor);

    if (commit)
        runCommit(edit);
    if (next || previous) {
        // Tab moves with the focus rule applied through moveCursor.
        const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
        if (to.isValid())
            setCurrentCell(to);
    }
}

void OABS_BROWSER::runCommit(const CellEdit& edit)
{
    if (!server_)
        return;
    CommitResult result;
    SuspendUpdate();
    {
        // The rules' writes to the server send notices, which must not move the view in the middle
        // of the commit.
        Nest n(syncing_);
        result = rules_->ENDEDITFIELD(*server_, edit);
    }
    // The server is put back on the view's row, since the rules may have moved it.
    syncServerToView();
    // The focus rule runs again, as after any column focus change.
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && !acceptsFocus(cur))
        setCurrentCell(cur.sibling(cur.row(), focusColumnFor(cur.column())));
    RestoreUpdate();
    if (result == CommitResult::kWritten)
        rules_->afterCommit();
    if (result == CommitResult::kRowEmptied) {
        // The row goes once the event that closed the editor is over.
        const int nRec = edit.nRec;
        // Queued so the row is deleted after the event that closed the editor; commitOpenEditor
        // flushes it when it must be done sooner.
        QMetaObject::invokeMethod(this, [this, nRec] { deleteEmptiedRow(nRec); },
                                  Qt::QueuedConnection);
    }
}

void OABS_BROWSER::deleteEmptiedRow(int nRec)
{
    if (!server_ || !model_)
        return;
    if (editor_)
        ENDEDITFIELD(0);
    const QModelIndex cur = currentIndex();
    int row = cur.isValid() ? cur.row() : nRec - 1;
    const int column = cur.isValid() ? cur.column() : focusColumnFor(0);
    bool deleted;
    SuspendUpdate();
    {
        Nest n(syncing_);
        deleted = rules_->deleteEmptiedRow(*server_, nRec);
    }
    // Rows below the deleted one shift up; example: current row 5 (0-based) and nRec 3 deleted
    // leave the cursor on row 4.
    if (deleted && row > nRec - 1)
        --row;
    // Clamped to the last row; -1 on an empty table, and then no cell is made current.
    row = qMin(row, model_->rowCount() - 1);
    if (row >= 0 && (!currentIndex().isValid() || currentIndex().row() != row))
        setCurrentCell(model_->index(row, column));
    syncServerToView();
    RestoreUpdate();
}

// Following the server ------------------------------------------------------

void OABS_BROWSER::onServerNotice(int code, int, int)
{
    // Notices caused by this view's own work are ignored.
    if (syncing_ > 0)
        return;
    if (code == kNoticeMoved || code == kNoticeAtBottom || code == kNoticeAtTop ||
        code == kNoticeAppended || code == kNoticeTableChanged)
        followServer();
}

void OABS_BROWSER::followServer()
{
    if (!server_ || !model_ || model_->rowCount() == 0)
        return;
    const int row = server_->RecNo() - 1;
    // A record number outside the rows, such as a position past the last one, leaves the cursor
    // where it is.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex cur = currentIndex();
    // The cursor follows the server's row and keeps its column.
    const int column = cur.isValid() ? cur.column() : focusColumnFor(0);
    if (cur.isValid() && cur.row() == row)
        return;
    Nest n(syncing_);
    setCurrentCell(model_->index(row, column));
}

void OABS_BROWSER::syncServerToView()
{
    const QModelIndex cur = currentIndex();
    // Moves the server only when its record differs from the current row.
    if (!server_ || !cur.isValid() || server_->RecNo() == cur.row() + 1)
        return;
    Nest n(syncing_);
    server_->GoTo(cur.row() + 1);
}

void OABS_BROWSER::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);  // commits an editor left open
    if (frozen_)
        frozen_->viewport()->update();
    if (!current.isValid())
        return;
    if (!acceptsFocus(current)) {
        // A column that never keeps the focus hands it on, once the event
        // that brought it there (a click) is over.
        const QPersistentModelIndex at(current);
        // Queued so a click first finishes on the cell it hit.
        QMetaObject::invokeMethod(
            this,
            [this, at] {
                // Moved only when that cell is still current, so a later move wins.
                if (at.isValid() && currentIndex() == at)
                    setCurrentCell(at.sibling(at.row(), focusColumnFor(at.column())));
            },
            Qt::QueuedConnection);
    }
    // A change made while syncing does not move the server back.
    if (syncing_ == 0)
        syncServerToView();
}

QModelIndex OABS_BROWSER::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Arrow and Tab moves land on the column the focus rule accepts.
    if (to.isValid() && !acceptsFocus(to))
        to = to.sibling(to.row(), focusColumnFor(to.column()));
    if (frozen_ && to.isValid() && to.column() > 0) {
        // Keep the cell out from under the frozen column.
        const int left = visualRect(to).topLeft().x();
        const int frozenWidth = frozen_->columnWidth(0);
        // Example: left edge at 30 and a frozen width of 80 scroll the grid back by 50 pixels.
        if (left < frozenWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth);
    }
    return to;
}

void OABS_BROWSER::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (frozen_ && index.column() == 0)
        return;  // the frozen column is always in view
    QTableView::scrollTo(index, hint);
}

void OABS_BROWSER::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open, Esc goes to the editor and ends the edit instead.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        state() != EditingState) {
        // Esc in the grid with no editor open closes the owner window (or
        // the window set as the close target).
        event->accept();
        if (QWidget* target = closeTarget()) {
            // A window hosted in an MDI frame closes with its frame.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(target->parentWidget()))
                frame->close();
            else
                target->close();
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

void OABS_BROWSER::keyboardSearch(const QString&)
{
    // Typed characters start an edit; they never move the cursor.
}

// Painting ------------------------------------------------------------------

void OABS_BROWSER::SuspendUpdate()
{
    // Suspends nest: the first call stops painting and only the matching last restore starts it
    // again; extra restores are ignored.
    if (suspend_++ == 0)
        setUpdatesEnabled(false);
}

void OABS_BROWSER::RestoreUpdate()
{
    if (suspend_ > 0 && --suspend_ == 0)
        setUpdatesEnabled(true);
}

// Frozen first column --------------------------------------------------------

void OABS_BROWSER::EnableVerticalSplit(bool enable)
{
    // Asking for the state already in place does nothing.
    if (enable == (frozen_ != nullptr))
        return;
    if (!enable) {
        delete frozen_;
        frozen_ = nullptr;
        // Closing the split returns the grid to scrolling per column.
        setHorizontalScrollMode(ScrollPerItem);
        return;
    }
    frozen_ = new QTableView(this);
    frozen_->setFocusPolicy(Qt::NoFocus);
    // No frame of its own: its rows line up with the grid's to the pixel.
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setAutoScroll(false);
    // While split, the grid scrolls per pixel, and its viewport lies under the overlay so the
    // overlay paints on top.
    setHorizontalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(frozen_);

    // Width of column 0 and every row height are mirrored onto the overlay, and the vertical
    // scroll positions follow each other both ways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, frozen_,
            [this](int logical, int, int size) {
                if (logical == 0 && frozen_) {
                    frozen_->setColumnWidth(0, size);
                    updateFrozenGeometry();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, frozen_,
            [this](int logical, int, int size) { frozen_->setRowHeight(logical, size); });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The frozen column stands where the grid stands from the start: its
    // scroll range comes with its first layout, and then it takes the grid's
    // position.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::rangeChanged, frozen_, [this] {
        if (frozen_)
            frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    });
    setupFrozen();
    frozen_->show();
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void OABS_BROWSER::setupFrozen()
{
    if (!frozen_)
        return;
    frozen_->setModel(model_);
    if (!model_)
        return;
    // Sharing the selection model makes the current cell and selection show the same in both
    // views.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setFont(font());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Only column 0 stays visible in the overlay; this runs again after a reset or column insert,
    // which can show hidden columns again.
    auto hideRest = [this] {
        if (!frozen_ || !model_)
            return;
        for (int c = 1; c < model_->columnCount(); ++c)
            frozen_->setColumnHidden(c, true);
        frozen_->setColumnWidth(0, columnWidth(0));
        updateFrozenGeometry();
    };
    connect(model_, &QAbstractItemModel::modelReset, frozen_, hideRest);
    connect(model_, &QAbstractItemModel::columnsInserted, frozen_, hideRest);
    hideRest();
}

void OABS_BROWSER::updateFrozenGeometry()
{
    if (!frozen_)
        return;
    // The overlay starts past the row header and frame and covers the column header and the
    // viewport's height.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

void OABS_BROWSER::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

// Window commands -----------------------------------------------------------

void OABS_BROWSER::commitOpenEditor()
{
    // Without an open editor there is nothing to commit, and queued calls are left alone.
    if (!editor_)
        return;
    ENDEDITFIELD(0);
    // An edit that emptied its row has the row removed once the editor is
    // gone; that must be over before the server is read.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

namespace {
OABS_BROWSER::CommandHandler& commandHandler()
{
    // One handler shared by every browser and tried first for each window command; empty until
    // setCommandHandler.
    static OABS_BROWSER::CommandHandler handler;
    return handler;
}
}  // namespace

void OABS_BROWSER::setCommandHandler(CommandHandler handler)
{
    commandHandler() = std::move(handler);
}

bool OABS_BROWSER::windowCommand(QWidget* window, const QString& symbol)
{
    if (commandHandler() && commandHandler()(*this, window, symbol))
        return true;
    if (symbol == QLatin1String("CUT") || symbol == QLatin1String("COPY") || symbol == QLatin1String("PASTE") ||
        symbol == QLatin1String("CLEAR")) {
        // A focused line edit inside the window takes the command; otherwise the grid's open cell
        // editor does.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit || !window->isAncestorOf(edit))
            edit = editor_;
        // With no edit to act on, the command is still reported as handled.
        if (!edit)
            return true;
        if (symbol == QLatin1String("CUT"))
            edit->cut();
        else if (symbol == QLatin1String("COPY"))
            edit->copy();
        else if (symbol == QLatin1String("PASTE"))
            edit->paste();
        else if (edit->hasSelectedText())
            edit->del();  // the selected text only; nothing when none is selected
        return true;
    }
    if (symbol == QLatin1String("GOTOP") || symbol == QLatin1String("SKIPPREVIOUS") ||
        symbol == QLatin1String("SKIPNEXT") || symbol == QLatin1String("GOBOTTOM")) {
        // The open edit is committed before moving, so the typed text is written to the record it
        // belongs to.
        commitOpenEditor();
        BARRAYSERVER* s = server_;
        // On a closed or empty server the move is handled but nothing moves.
        if (!s || s->isClosed() || s->LastRec() == 0)
            return true;
        if (symbol == QLatin1String("GOTOP"))
            s->GoTop();
        else if (symbol == QLatin1String("GOBOTTOM"))
            s->GoBottom();
        else if (symbol == QLatin1String("SKIPNEXT")) {
            // The grid stays on the last row: the end is no row to show.
            if (s->RecNo() < s->LastRec())
                s->Skip(1);
        } else if (s->RecNo() > 1) {
            // SKIPPREVIOUS stops at the first record, just as SKIPNEXT stops at the last.
            s->Skip(-1);
        }
        return true;
    }
    // Unknown symbols return FALSE so the window's own dispatch can try them.
    return false;
}

}  // namespace zeva
