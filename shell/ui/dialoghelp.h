#pragma once
// The help keys that the windows' menus do not carry: F1 (and F2) in a dialog
// of the program give the page of the manual on that dialog (its part of a
// page where several dialogs share one), or the index when the manual has none
// for it; F2 in a window without a menu of its own gives that window's page,
// whichever menu the frame shows meanwhile. The dialog stays open; the help
// window beside it can be used meanwhile (the dialogs are modal to the main
// window only). Which class gets which page: windowClassHelp()
// (shell/helptopics.h).

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace zeva {

// The topic F1 asks for in `dialog` (shell/helptopics.h).
QString dialogHelpTopicOf(const QDialog& dialog);

// The topic F2 asks for in `widget`, a window without a menu of its own or a
// part of one (HelpKeys::Own); empty for any other widget.
QString windowHelpTopicOf(const QWidget& widget);

// Watches the program's key presses (an application event filter) for F1 and
// F2 in a modal dialog of `owner` (a dialog that `owner` or one of its dialogs
// owns, or one without an owner), and for F2 in a window of `owner` without a
// menu of its own (or a top-level one of the program's, the help window), and
// hands the topic to `show`.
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
