#include "core/ui/variabilitygrid.h"

#include "core/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zeva {

VariabilityGridWindow::VariabilityGridWindow(UserPort& port, QWidget* parent) : QWidget(parent), port_(port) {}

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
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { cellEdited(i); });
    fill();
}

}  // namespace zeva
