#include "shell/ui/dialoghelp.h"

#include "platform/ui/dialogtemplate.h"
#include "shell/helptopics.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace zeva {

namespace {

// The entry of the most derived class of `object` that the table holds,
// bases left out; null when none.
const WindowClassHelp* dialogHelpClassOf(const QObject& object)
{
    for (const QMetaObject* m = object.metaObject(); m; m = m->superClass())
        if (const WindowClassHelp* c = windowClassHelpOf(QString::fromLatin1(m->className()));
            c && c->keys != HelpKeys::Base)
            return c;
    return nullptr;
}

// F1 or F2 without modifiers (the keypad's aside): 1 or 2, else 0.
int dialogHelpKeyOf(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    return key->key() == Qt::Key_F1 ? 1 : (key->key() == Qt::Key_F2 ? 2 : 0);
}

}  // namespace

QString dialogHelpTopicOf(const QDialog& dialog)
{
    if (const auto* built = qobject_cast<const TemplateDialog*>(&dialog)) {
        const QString name = QString::fromUtf8(built->dialogTemplate().name);
        if (!name.isEmpty())
            return dialogHelpTopic(name);
    }
    if (const WindowClassHelp* c = dialogHelpClassOf(dialog); c && c->keys == HelpKeys::Dialog)
        return dialogHelpTopic(QString::fromUtf8(c->topic));
    return dialogHelpTopic(QString());
}

QString windowHelpTopicOf(const QWidget& widget)
{
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        const WindowClassHelp* c = dialogHelpClassOf(*at);
        if (!c)
            if (const auto* sub = qobject_cast<const QMdiSubWindow*>(at); sub && sub->widget())
                c = dialogHelpClassOf(*sub->widget());
        if (!c || c->keys == HelpKeys::Inside)
            continue;  // the window is further up
        return c->keys == HelpKeys::Own ? QString::fromUtf8(c->topic) : QString();
    }
    return QString();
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
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType() || !show_)
        return false;
    const int key = dialogHelpKeyOf(event);
    if (key == 0)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* dialog = qobject_cast<QDialog*>(widget->window()); dialog && dialog->isModal()) {
        if (!press)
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
    // F2 in a window without a menu of its own: before the frame's menu
    // takes the key as its shortcut.
    if (key != 2 || (widget->window() != owner_ && widget->window()->parentWidget()))
        return false;
    const QString topic = windowHelpTopicOf(*widget);
    if (topic.isEmpty())
        return false;
    event->accept();
    if (press)
        show_(topic);
    return true;
}

}  // namespace zeva
