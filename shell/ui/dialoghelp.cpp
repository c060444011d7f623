#include "shell/ui/dialoghelp.h"

#include "platform/ui/dialogtemplate.h"
#include "shell/helptopics.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace zeva {

QString dialogHelpTopicOf(const QDialog& dialog)
{
    if (const auto* built = qobject_cast<const TemplateDialog*>(&dialog))
        return dialogHelpTopic(QString::fromUtf8(built->dialogTemplate().name));
    return dialogHelpTopic(QString());
}

DialogHelpKey::DialogHelpKey(QWidget* owner, Show show) : QObject(owner), owner_(owner), show_(std::move(show))
{
    qApp->installEventFilter(this);
}

DialogHelpKey::~DialogHelpKey()
{
    qApp->removeEventFilter(this);
}

bool DialogHelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
    if (!dialog || !dialog->isModal() || !show_)
        return false;
    // A dialog of another main window is that window's to answer.
    QWidget* up = dialog->parentWidget();
    while (up && up->window() != owner_)
        up = up->window()->parentWidget();
    if (dialog->parentWidget() && !up)
        return false;
    show_(dialogHelpTopicOf(*dialog));
    return true;
}

}  // namespace zeva
