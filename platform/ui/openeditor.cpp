#include "platform/ui/openeditor.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace zeva {

void commitOpenEditor(QAbstractItemView& view)
{
    // An open editor holds the view's focus (set when it opened, whether or
    // not the window is active) and is a child of the viewport.
    QWidget* editor = view.focusWidget();
    while (editor && editor->parentWidget() != view.viewport())
        editor = editor->parentWidget();
    if (!editor || editor->isHidden())
        return;
    QAbstractItemDelegate* delegate = view.itemDelegateForIndex(view.currentIndex());
    if (!delegate)
        return;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    QCoreApplication::sendPostedEvents(&view, QEvent::MetaCall);
}

}  // namespace zeva
