#pragma once
// The topics the program's help keys ask for and the page of the manual that
// answers each: "&İndeks" (F1) the index, "İ&çindekiler" (F2 of the main
// window) the contents, "Yardım &Kullanımı" (F3) the page on the help window,
// and "İl&gili Yardım" (F2 of a child window) the page of that window; F1 in
// a dialog the page (or the part of a page, "page.html#part") on that dialog.

#include <QString>

#include <span>

namespace zeva {

struct HelpTopic {
    const char* topic;   // as the window sends it
    const char* page;    // file name of the page in the manual
    const char* window;  // who sends it (for the reader of the table)
};

std::span<const HelpTopic> helpTopics();
// The dialogs' pages, by the name of the dialog's template.
std::span<const HelpTopic> dialogHelpTopics();

// The page of a topic; the index page for a topic the tables do not know.
QString helpPageOf(const QString& topic);

// The topic F1 asks for in the dialog of that template name: the dialog's
// page, or the index ("HelpIndex") when the manual has none for it.
QString dialogHelpTopic(const QString& dialogName);

// Every window and dialog class of the program, and how its help keys find
// their page. A class not listed here is found by the test that reads the
// sources (tests/shell/helpregistry_test.cpp).
enum class HelpKeys {
    // A window without a menu of its own (added beside the original ones):
    // F2 gives `topic` (one of helpTopics()), whichever menu the frame shows.
    Own,
    // A window whose own menu's "İl&gili Yardım" (F2) asks for `topic`.
    Menu,
    // A dialog: F1 and F2 give the dialog topic `topic` (one of
    // dialogHelpTopics(), or a template name the manual has no page for,
    // which gives the index). A dialog built from a template is found by its
    // template's name.
    Dialog,
    // A part shown inside the window of the class named `topic`: that
    // window's help.
    Inside,
    // A base class of other windows or dialogs: their own entries count.
    Base,
};

struct WindowClassHelp {
    const char* className;  // without its namespace
    HelpKeys keys;
    const char* topic;
};

std::span<const WindowClassHelp> windowClassHelp();
// The entry of a class (its name with or without the namespace); null for a
// class the table does not hold.
const WindowClassHelp* windowClassHelpOf(const QString& className);

inline const QString kDialogTopicPrefix = QStringLiteral("Dialog:");

inline const QString kHelpIndexPage = QStringLiteral("index.html");

}  // namespace zeva
