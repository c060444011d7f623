#include "platform/ui/modaldialog.h"

#include <QDialog>

namespace zeva {

void prepareModal(QDialog& dialog)
{
    // A message box makes itself modal to the whole program: it, too, is
    // modal to its owner's window only.
    if (dialog.isVisible() || !dialog.parentWidget())
        return;
    dialog.setWindowModality(Qt::WindowModal);
}

int execModal(QDialog& dialog)
{
    prepareModal(dialog);
    return dialog.exec();
}

}  // namespace zeva
