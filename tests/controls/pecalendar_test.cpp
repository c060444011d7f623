// The month calendar widget: its pixels, its mouse and keys, the month menu
// and the year edit.
#include "support/waits.h"
#include "controls/ui/pecalendar.h"
#include "qtwarnings.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace zeva {
namespace {

// The tests compare grabbed pixels with these exact colours, so the face and highlight values must
// match what fixedPalette installs.
const QColor kFace(212, 208, 200);
const QColor kPecalendarHighlight(0, 0, 128);
const QColor kPecalendarHighlightText(255, 255, 255);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

// Pins the palette roles that the calendar's painting is sampled against, so the pixel checks do
// not depend on the desktop theme.
QPalette fixedPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::Highlight, kPecalendarHighlight);
    pal.setColor(QPalette::HighlightedText, kPecalendarHighlightText);
    pal.setColor(QPalette::WindowText, Qt::black);
    return pal;
}

// Turkish weeks start on Monday (FIRSTDAYOFWEEK 2, "Pzt"). Every grid position the tests compute
// rests on that.
QLocale turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

// American weeks start on Sunday, value 1, in the same numbering where weekdayAbbreviation(1)
// gives "Paz" in Turkish.
QLocale american()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// A calendar 247 x 139 on its own, fixed colours and locale.
std::unique_ptr<PECALENDAR> makeCalendar(const QDate& date, const QLocale& locale = turkish())
{
    // With no parent the calendar is its own top-level window, and the rectangle's 247 x 139 size
    // is what the grabbed image must measure.
    auto cal = std::make_unique<PECALENDAR>(nullptr, 0, QRect(100, 100, 247, 139));
    cal->setPalette(fixedPalette());
    cal->setCalendarLocale(locale);
    cal->setCURRENTDATE(date);
    return cal;
}

// Key and mouse tests need the window shown, active and exposed. The wait gives it up to a scaled
// 5000 ms.
void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, zeva::test::scaledMs(5000)));
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Records the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    // Holds the union of every paint region seen, so a test can check that nothing outside the
    // expected cells was redrawn.
    QRegion painted;
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++events;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false lets the paint event through, so the widget still draws while it is
        // being recorded.
        return false;
    }
};

QPoint centre(const QRect& r)
{
    return r.center();
}

QPoint centreOf(const controls::CalRect& r)
{
    // Integer division truncates: a rect from left 10 to right 21 gives x 15.
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A double click as the window system delivers it: a click, then the second
// press as a double click, then its release (QTest's double click alone is
// only the middle event).
void doubleClick(QWidget* w, QPoint p)
{
    // The click's release comes before the double-click press, so the widget sees press, release,
    // double-click press, release.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

}  // namespace

TEST(PeCalendar, PaintsTheGridAndTheCurrentDay)
{
    test::QtWarningCatcher warnings;
    // December 1 2024 is a Sunday, so with Monday first it closes row 1 in column 7. Row 4 then
    // holds the 16th to the 22nd, which puts Tuesday the 17th in column 2.
    auto cal = makeCalendar(QDate(2024, 12, 17));  // Monday first: row 4, column 2
    ASSERT_EQ(cal->CURRENTROWNUMBER(), 4);
    ASSERT_EQ(cal->CURRENTCOLUMNNUMBER(), 2);
    const QImage img = cal->grab().toImage();
    ASSERT_EQ(img.size(), QSize(247, 139));

    // The current cell (35, 89)-(70, 105) filled inside its lines.
    EXPECT_EQ(at(img, 36, 90), kPecalendarHighlight);
    // Rows are 16 pixels tall starting at y 25 and columns are 35 wide. So row 4, column 2 spans x
    // 35-70 and y 89-105, and the fill starts one pixel inside the white line at (35, 89).
    EXPECT_EQ(at(img, 68, 90), kPecalendarHighlight);
    EXPECT_EQ(at(img, 36, 103), kPecalendarHighlight);
    EXPECT_EQ(at(img, 35, 89), kWhite);
    EXPECT_EQ(at(img, 69, 95), kFace) << "the fill stops two pixels short of the right line";
    EXPECT_EQ(at(img, 50, 104), kFace) << "and two pixels short of the bottom line";

    // Etched lines, sampled between crossings and away from the current cell.
    for (int i = 1; i <= 6; ++i) {
        // For i from 1 to 6, y runs from 41 to 121, the line under each of the first six rows. x
        // 17 and x 227 are mid-column in the first and last columns, clear of any vertical line.
        const int y = 25 + 16 * i;
        EXPECT_EQ(at(img, 17, y), kWhite) << "y " << y;
        EXPECT_EQ(at(img, 17, y + 1), kGrey) << "y " << y;
        EXPECT_EQ(at(img, 227, y), kWhite) << "y " << y;
        // x 35 to 210 are the six inner column borders. y 65 lies inside row 2 (57-73), away from
        // any horizontal line.
        const int x = 35 * i;
        EXPECT_EQ(at(img, x, 65), kWhite) << "x " << x;
        EXPECT_EQ(at(img, x + 1, 65), kGrey) << "x " << x;
        EXPECT_EQ(at(img, x, 137), kWhite) << "the vertical lines run to the grid's bottom";
    }
    // 25 + 16 * 7 = 137 is the grid's last pixel row.
    EXPECT_EQ(at(img, 17, 25 + 16 * 7), kFace) << "no line under the last week";

    // The caption band: filled, its frame's bottom edge grey from x 1 to 245.
    for (int x = 1; x <= 245; ++x)
        ASSERT_EQ(at(img, x, 24), kGrey) << x;
    // The frame's left end at x 0 is white and its right edge at x 245 is grey, so x 246 lies
    // beyond the frame.
    EXPECT_EQ(at(img, 0, 24), kWhite);
    EXPECT_EQ(at(img, 246, 24), kFace);
    EXPECT_EQ(at(img, 245, 23), kGrey);
    EXPECT_EQ(at(img, 30, 5), kFace);
    EXPECT_EQ(at(img, 12, 13), QColor(Qt::black)) << "the left arrow";
    EXPECT_EQ(at(img, 233, 13), QColor(Qt::black)) << "the right arrow";
}

TEST(PeCalendar, WeekdayRowRedAtBothEnds)
{
    test::QtWarningCatcher warnings;
    struct Case {
        QLocale locale;
        unsigned first;
        const char* firstName;
    };
    // A Sunday-first and a Monday-first locale both put red only in the first and last header
    // cells, so the red follows columns, not particular days.
    const Case cases[] = {{american(), 1, "Sun"}, {turkish(), 2, "Pzt"}};
    for (const Case& c : cases) {
        auto cal = makeCalendar(QDate(2024, 12, 17), c.locale);
        EXPECT_EQ(cal->FIRSTDAYOFWEEK(), c.first);
        EXPECT_EQ(cal->weekdayAbbreviation(static_cast<int>(c.first)), QString::fromUtf8(c.firstName));
        const QImage img = cal->grab().toImage();
        // Columns are numbered from 1, and row 0 is the weekday row.
        const QRect first = cal->cellRect(0, 1);
        const QRect last = cal->cellRect(0, 7);
        int inFirst = 0;
        int inLast = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // Any red pixel outside the two header cells fails the case.
                if (at(img, x, y) != kRed)
                    continue;
                if (first.contains(x, y))
                    ++inFirst;
                else if (last.contains(x, y))
                    ++inLast;
                else
                    ADD_FAILURE() << "red at " << x << "," << y;
            }
        }
        EXPECT_GT(inFirst, 0) << c.first;
        EXPECT_GT(inLast, 0) << c.first;
    }

    // Turkish abbreviations are the locale's own and all differ.
    auto cal = makeCalendar(QDate(2024, 12, 17));
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << cal->weekdayAbbreviation(day);
    EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("Paz Pzt Sal Çar Per Cum Cmt"));
    EXPECT_EQ(cal->monthName(3), QStringLiteral("Mart"));
}

// The program sets a Turkish default locale for Qt's own dialogs; the
// calendar keeps reading the system's.
TEST(PeCalendar, ReadsTheSystemLocaleNotTheDefault)
{
    const QLocale before;
    // The default must differ from the system locale, or the check could not tell which one the
    // calendar read.
    const QLocale other = QLocale::system().language() == QLocale::Turkish ? american() : turkish();
    QLocale::setDefault(other);
    PECALENDAR cal(nullptr, 0, QRect(100, 100, 247, 139));
    // The default is restored at once so later tests are unaffected. The assertions show the
    // calendar took its locale during construction.
    QLocale::setDefault(before);
    EXPECT_EQ(cal.calendarLocale(), QLocale::system());
    EXPECT_NE(cal.calendarLocale(), other);
}

TEST(PeCalendar, AMoveInTheMonthRepaintsOnlyTwoDays)
{
    test::QtWarningCatcher warnings;
    auto cal = makeCalendar(QDate(2024, 12, 17));
    showActive(cal.get());
    cal->setFocus();
    QApplication::processEvents();
    // Taken before the recorder is installed, so this paint is not counted.
    const QImage before = cal->grab().toImage();

    PaintRecorder recorder;
    cal->installEventFilter(&recorder);
    // Home moves the 17th (row 4, column 2) to the 1st (row 1, column 7), the only two cells the
    // region check allows.
    QTest::keyClick(cal.get(), Qt::Key_Home);
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 1));
    QApplication::processEvents();
    cal->removeEventFilter(&recorder);
    ASSERT_GT(recorder.events, 0);
    const QRegion both = QRegion(cal->cellRect(4, 2)) + QRegion(cal->cellRect(1, 7));
    EXPECT_TRUE(recorder.painted.subtracted(both).isEmpty()) << "painted outside the two days";
    EXPECT_FALSE(recorder.painted.intersects(QRect(0, 0, 247, 25))) << "the caption was drawn again";

    // The old picture with only that region drawn again equals a fresh
    // calendar on the 1st.
    QImage patched = before;
    // Rendering the recorded region with its bounding rect's top-left as the target offset puts
    // each repainted pixel back at its own place in the old picture.
    cal->render(&patched, recorder.painted.boundingRect().topLeft(), recorder.painted);
    auto fresh = makeCalendar(QDate(2024, 12, 1));
    // Both images must share a format for QImage equality to compare them.
    const QImage expected = fresh->grab().toImage().convertToFormat(patched.format());
    EXPECT_TRUE(patched == expected);

    // The same date again draws nothing.
    PaintRecorder again;
    cal->installEventFilter(&again);
    // Setting the date that is already shown must post no paint event.
    cal->setCURRENTDATE(QDate(2024, 12, 1));
    QApplication::processEvents();
    cal->removeEventFilter(&again);
    EXPECT_EQ(again.events, 0);
}

TEST(PeCalendar, CaptionClicks)
{
    test::QtWarningCatcher warnings;
    auto cal = makeCalendar(QDate(2024, 10, 15));
    showActive(cal.get());
    // The left arrow's hit area covers at least x 10 to 19. Each press steps back one month and
    // keeps the day: 15 October, then 15 September, then 15 August.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 9, 15));
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(19, 12));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 8, 15));
    // Two presses on the right arrow, the second at y 25, bring August back to October.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(226, 12));
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 25));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 10, 15));
    // At y 12 the right arrow answers at x 226 but not at x 225.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 12));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 10, 15)) << "neither arrow nor caption";

    // A double click on an arrow steps one month: its first press did.
    doubleClick(cal.get(), QPoint(10, 12));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 9, 15));
    doubleClick(cal.get(), QPoint(240, 12));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 10, 15));

    // The month's name opens the months; "Mart" goes back to March.
    const controls::CalRect month = cal->monthCaptionRect();
    const controls::CalRect year = cal->yearCaptionRect();
    // The two captions share an edge and lie on either side of x 123, the middle of the 247-pixel
    // width.
    EXPECT_EQ(month.right, year.left);
    EXPECT_LT(month.left, 123);
    EXPECT_GT(year.right, 123);
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centreOf(month));
    QMenu* menu = cal->monthMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the month caption's bottom-left corner.
    EXPECT_EQ(menu->pos(), cal->mapToGlobal(QPoint(month.left, month.bottom)));
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Ocak"));
    EXPECT_EQ(menu->actions().at(11)->data().toInt(), 3012);
    QAction* march = menu->actions().at(2);
    EXPECT_EQ(march->text(), QStringLiteral("Mart"));
    // Triggering a month keeps the day and the year, so 15 October becomes 15 March.
    march->trigger();
    menu->hide();
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 3, 15));
    // EDITMONTH opens the same menu without a click.
    cal->EDITMONTH();
    cal->monthMenu()->actions().at(2)->trigger();  // the shown month
    cal->monthMenu()->hide();
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 3, 15));
}

TEST(PeCalendar, YearEdit)
{
    test::QtWarningCatcher warnings;
    auto cal = makeCalendar(QDate(2024, 3, 15));
    showActive(cal.get());
    const QPoint yearPoint = centreOf(cal->yearCaptionRect());
    // The spy lets the Enter check later confirm that nothing was picked.
    QSignalSpy picks(cal.get(), &PECALENDAR::picked);

    // A year typed, then a click on the calendar applies it.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, yearPoint);
    QLineEdit* edit = cal->yearEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("2024"));
    // The edit sits over the year caption, with the 20 x 20 up-down directly to its right.
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(cal->yearCaptionRect().left, cal->yearCaptionRect().top));
    ASSERT_NE(cal->yearSpinner(), nullptr);
    EXPECT_EQ(cal->yearSpinner()->size(), QSize(20, 20));
    EXPECT_EQ(cal->yearSpinner()->x(), edit->geometry().right() + 1);
    edit->setText(QStringLiteral("2030"));
    // (100, 30) lies in the weekday row, so the click applies the year without choosing a day.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2030, 3, 15));
    EXPECT_EQ(cal->yearEdit(), nullptr);
    // yearEdit() is null at once, but the test delivers deferred deletes before expecting no
    // QLineEdit child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cal->findChild<QLineEdit*>(), nullptr);

    // Anything but a year of 1752-2999 keeps the date.
    for (const char* text : {"abc", "", "1751", "3000", "-5", "20 30"}) {
        QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centreOf(cal->yearCaptionRect()));
        ASSERT_NE(cal->yearEdit(), nullptr);
        cal->yearEdit()->setText(QString::fromLatin1(text));
        QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
        EXPECT_EQ(cal->CURRENTDATE(), QDate(2030, 3, 15)) << text;
        EXPECT_EQ(cal->yearEdit(), nullptr);
    }

    // The up-down steps from the year in the edit; Enter applies it, and the
    // Enter's release picks nothing.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centreOf(cal->yearCaptionRect()));
    edit = cal->yearEdit();
    ASSERT_NE(edit, nullptr);
    // Up in the edit adds one year. Two presses on the down button then take 2031 to 2029 and
    // leave focus in the edit.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("2031"));
    auto* down = cal->yearSpinner()->findChild<QToolButton*>(QStringLiteral("down"));
    ASSERT_NE(down, nullptr);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("2029"));
    EXPECT_TRUE(edit->hasFocus());
    edit->setText(QStringLiteral("2999"));
    // 2999 is the top of the range, so Up leaves it as it is.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("2999"));
    edit->setText(QStringLiteral("2029"));
    // The press goes to the edit, and applying the year removes the edit.
    QTest::keyPress(edit, Qt::Key_Return);
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2029, 3, 15));
    EXPECT_EQ(cal->yearEdit(), nullptr);
    // This release reaches the calendar without a press of its own there, so it picks nothing.
    QTest::keyRelease(cal.get(), Qt::Key_Return);
    EXPECT_EQ(picks.count(), 0);

    // Leap day into a common year.
    cal->setCURRENTDATE(QDate(2028, 2, 29));
    cal->EDITYEAR();
    cal->yearEdit()->setText(QStringLiteral("2029"));
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    // 29 February has no 2029 counterpart, so the day is clamped to the 28th.
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2029, 2, 28));
}

TEST(PeCalendar, DayClicksAndDoubleClicks)
{
    test::QtWarningCatcher warnings;
    auto cal = makeCalendar(QDate(2024, 12, 17));  // Monday first
    showActive(cal.get());
    QSignalSpy picks(cal.get(), &PECALENDAR::picked);

    // Row 3 holds 9-15 December, and column 3 is Wednesday the 11th. A single click moves the date
    // and takes focus but does not pick.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centre(cal->cellRect(3, 3)));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 11));
    EXPECT_TRUE(cal->hasFocus());
    // Row 1, column 1 is 25 November, outside the shown month, so the click is ignored.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centre(cal->cellRect(1, 1)));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 11)) << "a day of November";
    // Seven 35-pixel columns end at x 245, so x 245 and x 246 miss the grid.
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(245, 60));
    QTest::mouseClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(246, 120));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 11)) << "right of the grid";
    EXPECT_EQ(picks.count(), 0);

    QTest::mouseDClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(245, 60));
    // Row 6, column 4 is 2 January, and row 0 is the weekday header. Neither double click picks.
    QTest::mouseDClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centre(cal->cellRect(6, 4)));
    QTest::mouseDClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centre(cal->cellRect(0, 4)));
    EXPECT_EQ(picks.count(), 0) << "outside the month";
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 11));

    // On the weekday row's lower edge the day becomes current but is not picked.
    QTest::mouseDClick(cal.get(), Qt::LeftButton, Qt::NoModifier, QPoint(220, 41));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 1));
    EXPECT_EQ(picks.count(), 0);

    // Row 4, column 5 is Friday the 20th. The double click both moves the date there and emits
    // picked with it.
    QTest::mouseDClick(cal.get(), Qt::LeftButton, Qt::NoModifier, centre(cal->cellRect(4, 5)));
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toDate(), QDate(2024, 12, 20));
    EXPECT_EQ(cal->CURRENTDATE(), QDate(2024, 12, 20));
}

TEST(PeCalendar, Keys)
{
    test::QtWarningCatcher warnings;
    QWidget window;
    // A parent window holding a second focusable widget gives Tab and Backtab somewhere to go, so
    // keeping the focus means something.
    auto* cal = new PECALENDAR(&window, 0, QRect(0, 0, 247, 139));
    cal->setCalendarLocale(turkish());
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 150, 100, 22);
    window.resize(260, 190);
    showActive(&window);
    cal->setFocus();
    ASSERT_TRUE(cal->hasFocus());
    QSignalSpy picks(cal, &PECALENDAR::picked);
    QSignalSpy closes(cal, &PECALENDAR::closeRequested);

    struct Step {
        QDate from;
        Qt::Key key;
        QDate to;
    };
    // Each step starts from its own date. Arrows cross month ends, and Up and Down move one week.
    // PageUp and PageDown clamp to the target month's last day (2024 is a leap year) and wrap the
    // year. Home and End go to the first and last day, and the Tab keys change nothing.
    const Step steps[] = {
        {QDate(2024, 4, 30), Qt::Key_Right, QDate(2024, 5, 1)},
        {QDate(2024, 5, 1), Qt::Key_Left, QDate(2024, 4, 30)},
        {QDate(2024, 1, 28), Qt::Key_Down, QDate(2024, 2, 4)},
        {QDate(2024, 2, 4), Qt::Key_Up, QDate(2024, 1, 28)},
        {QDate(2024, 1, 31), Qt::Key_PageDown, QDate(2024, 2, 29)},
        {QDate(2024, 3, 31), Qt::Key_PageUp, QDate(2024, 2, 29)},
        {QDate(2023, 12, 15), Qt::Key_PageDown, QDate(2024, 1, 15)},
        {QDate(2024, 1, 15), Qt::Key_PageUp, QDate(2023, 12, 15)},
        {QDate(2024, 2, 17), Qt::Key_Home, QDate(2024, 2, 1)},
        {QDate(2024, 2, 17), Qt::Key_End, QDate(2024, 2, 29)},
        {QDate(2024, 2, 17), Qt::Key_Tab, QDate(2024, 2, 17)},
        {QDate(2024, 2, 17), Qt::Key_Backtab, QDate(2024, 2, 17)},
    };
    for (const Step& s : steps) {
        cal->setCURRENTDATE(s.from);
        QTest::keyClick(cal, s.key);
        EXPECT_EQ(cal->CURRENTDATE(), s.to) << s.from.toString().toStdString() << " key " << s.key;
        // The displayed month must follow the date, including when a key leaves the month.
        EXPECT_EQ(cal->model().displayedMonth(), s.to.month());
        EXPECT_TRUE(cal->hasFocus()) << "the calendar keeps the focus";
    }
    EXPECT_EQ(picks.count(), 0);
    EXPECT_EQ(closes.count(), 0);

    // Enter picks on its release after its own press; a lone release or an
    // auto-repeated one does nothing.
    QTest::keyRelease(cal, Qt::Key_Return);
    EXPECT_EQ(picks.count(), 0);
    QTest::keyPress(cal, Qt::Key_Return);
    QTest::keyRelease(cal, Qt::Key_Return);
    ASSERT_EQ(picks.count(), 1);
    // 17 February is the date left by the Backtab step.
    EXPECT_EQ(picks.at(0).at(0).toDate(), QDate(2024, 2, 17));
    QTest::keyRelease(cal, Qt::Key_Return);
    EXPECT_EQ(picks.count(), 1);
    QTest::keyPress(cal, Qt::Key_Enter, Qt::KeypadModifier);
    // The last argument marks the release as auto-repeated, which must not pick.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier, QString(), true);
    QApplication::sendEvent(cal, &repeat);
    EXPECT_EQ(picks.count(), 1);
    QTest::keyRelease(cal, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(picks.count(), 2);

    // Escape asks to close and picks nothing.
    QTest::keyClick(cal, Qt::Key_Escape);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(picks.count(), 2);
}

}  // namespace zeva
