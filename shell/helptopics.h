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

inline const QString kDialogTopicPrefix = QStringLiteral("Dialog:");

inline const QString kHelpIndexPage = QStringLiteral("index.html");

}  // namespace zeva
