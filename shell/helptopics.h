#pragma once
// The topics the program's help keys ask for and the page of the manual that
// answers each: "&İndeks" (F1) the index, "İ&çindekiler" (F2 of the main
// window) the contents, "Yardım &Kullanımı" (F3) the page on the help window,
// and "İl&gili Yardım" (F2 of a child window) the page of that window.

#include <QString>

#include <span>

namespace zeva {

struct HelpTopic {
    const char* topic;   // as the window sends it
    const char* page;    // file name of the page in the manual
    const char* window;  // who sends it (for the reader of the table)
};

std::span<const HelpTopic> helpTopics();

// The page of a topic; the index page for a topic the table does not know.
QString helpPageOf(const QString& topic);

inline const QString kHelpIndexPage = QStringLiteral("index.html");

}  // namespace zeva
