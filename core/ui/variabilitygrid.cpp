#include "core/ui/variabilitygrid.h"

#include "core/messages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

// The role that marks a locked cell.
constexpr int kLockedRole = Qt::UserRole + 71;

}  // namespace

VariabilityGridWindow::VariabilityGridWindow(UserPort& port, QWidget* parent) : QWidget(parent), port_(port) {}

bool VariabilityGridWindow::isLocked(const QTableWidgetItem* item)
{
    return item && item->data(kLockedRole).toBool();
}

void VariabilityGridWindow::lockCell(QTableWidgetItem* item) const
{
    // Enabled, so that a click makes it the current cell (a disabled cell
    // leaves the one before current, and what is typed next goes there), but
    // not editable; drawn in the grey of a greyed control.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(kLockedRole, true);
    const QPalette grey = table_ ? table_->palette() : palette();
    item->setBackground(grey.color(QPalette::Disabled, QPalette::Button).darker(108));
    item->setForeground(grey.color(QPalette::Disabled, QPalette::Text));
}

bool VariabilityGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (table_ && watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Typed text on a locked cell neither edits it nor searches the
        // table for a cell to jump to.
        if (isLocked(table_->currentItem()) && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VariabilityGridWindow::buildFrame(const QString& noteText)
{
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(noteText);
    note->setWordWrap(true);
    layout->addWidget(note);
    table_ = new QTableWidget(this);
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_ = new QPushButton(QStringLiteral("&Kaydet"), this);
    close_ = new QPushButton(QStringLiteral("Kapa&t"), this);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, [this] { saveFile(); });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (modified_) {
            const int answer = ASK(port_, QStringLiteral("Uyarı..."),
                                   QStringLiteral("Değişiklikler kaydedilsin mi?"), 35);
            if (answer == REPLY_CANCEL)
                return;
            if (answer == REPLY_YES && !saveFile())
                return;
        }
        modified_ = false;
        // Its own frame, not the main window the frame sits in.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!isLocked(i))
            cellEdited(i);
    });
    fill();
}

}  // namespace zeva
