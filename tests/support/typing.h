#pragma once
// Typing into widgets in tests: any text, Turkish letters included (QTest's
// keyClicks only knows ASCII).
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace zeva::test {

inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        const Qt::Key key = c.unicode() < 128 && c.isPrint() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Types `text` over the edit's contents, as a user would.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// Lets what the last step posted run, and what that posted in turn.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace zeva::test
