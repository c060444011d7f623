/*
 * Shared dialog helpers: running a dialog modally through an optional runner, centring a window on
 * its screen, registering the shell's bitmap resources once, and a validator that forces Turkish
 * upper case.
 */
#include "shell/ui/dialogsupport.h"

#include "platform/codec.h"
#include "platform/ui/modaldialog.h"
#include "shell/usertable.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Q_INIT_RESOURCE has to be called outside any namespace, so it is wrapped at file scope.
static void initShellBitmapResources()
{
    Q_INIT_RESOURCE(shellbitmaps);
}

namespace zeva {

int runModal(QDialog& dialog, const DialogRunner& runner)
{
    prepareModal(dialog);
    // prepareModal runs in both cases; with a runner, exec is never called.
    return runner ? runner(dialog) : dialog.exec();
}

void centreOnScreen(QWidget* window)
{
    QWidget* owner = window->parentWidget();
    // A window with no owner uses the primary screen; with no screen at all, the window stays
    // where it is.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void initShellBitmaps()
{
    // A function-local static is initialised only once, so repeated calls register the resources
    // once.
    static const bool done = [] {
        initShellBitmapResources();
        return true;
    }();
    Q_UNUSED(done);
}

QValidator::State TurkishUpperValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    // Text that cp1254 cannot encode is rejected before any case change.
    if (!cp1254::canEncode(input))
        return Invalid;
    input = turkishUpper(input);
    return Acceptable;
}

}  // namespace zeva
