#pragma once
// F1 in a dialog of the program: the page of the manual on that dialog (its
// part of a page where several dialogs share one), or the index when the
// manual has none for it. The dialog stays open; the help window beside it
// can be used meanwhile (the dialogs are modal to the main window only).

#include <QObject>
#include <QString>

#include <functional>

class QDialog;

namespace zeva {

// The topic F1 asks for in `dialog` (shell/helptopics.h).
QString dialogHelpTopicOf(const QDialog& dialog);

// Watches the program's key presses (an application event filter) for F1 in
// a modal dialog of `owner` (a dialog that `owner` or one of its dialogs
// owns, or one without an owner) and hands the dialog's topic to `show`.
class DialogHelpKey : public QObject {
public:
    using Show = std::function<void(const QString& topic)>;
    DialogHelpKey(QWidget* owner, Show show);
    ~DialogHelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    Show show_;
};

}  // namespace zeva
