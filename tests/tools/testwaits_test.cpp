// Every wait of the tests (a window, a process, a condition) is limited by
// its base time times the one time-out factor (tests/support/waits.h), so
// that no test fails only for being slow on a busy or sanitizer-built
// machine. The sources of the tests are read here: a wait written with a
// bare limit, or with Qt's default one, fails this test and names its place.
// A time let pass on purpose, where a test checks that nothing happens in it,
// goes through zeva::test::letTimePass alone.
#include "support/waits.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct BareWait {
    const char* what;
    QRegularExpression pattern;
};

// The forms a bare wait takes: a literal limit, or none where Qt's default
// (5 s, 30 s) would apply; and a fixed wait other than letTimePass's (a
// pause of a few ms between two looks of a bounded wait aside).
const QList<BareWait>& bareWaits()
{
    static const QList<BareWait> forms{
        {"a process wait with a literal limit",
         QRegularExpression(QStringLiteral(R"(\bwaitFor(Finished|Started|ReadyRead|BytesWritten)\(\s*\d+\s*\))"))},
        {"a process wait with Qt's default limit",
         QRegularExpression(QStringLiteral(R"(\bwaitFor(Finished|Started|ReadyRead|BytesWritten)\(\s*\))"))},
        {"a fixed wait (zeva::test::letTimePass where nothing is to happen)",
         QRegularExpression(QStringLiteral(R"(\bqWait\((?!\s*\d{1,2}\s*\)))"))},
        {"a window wait with Qt's default limit",
         QRegularExpression(QStringLiteral(R"(\bqWaitForWindow(Active|Exposed)\((?:[^(),]|\([^()]*\))*\))"))},
        {"a condition wait with a literal limit",
         QRegularExpression(QStringLiteral(R"(\bqWaitFor\((?:(?!qWaitFor\(|scaledMs)[\s\S]){0,300}?,\s*\d{3,}\s*\))"))},
        {"QTRY_ with Qt's default limit", QRegularExpression(QStringLiteral(R"(\bQTRY_(COMPARE|VERIFY)\()"))},
        {"QTRY_ with a literal limit", QRegularExpression(QStringLiteral(R"(\bQTRY_\w+_WITH_TIMEOUT\([^;]*,\s*\d+\s*\);)"))},
        {"a deadline with a literal limit", QRegularExpression(QStringLiteral(R"(\bQDeadlineTimer\s+\w+\(\s*\d+\s*\))"))},
    };
    return forms;
}

// The bare waits of one source text, as "line: what".
QStringList bareWaitsIn(const QString& text)
{
    QStringList found;
    for (const BareWait& w : bareWaits())
        for (auto it = w.pattern.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const int line = static_cast<int>(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            found << QStringLiteral("%1: %2").arg(line).arg(QString::fromLatin1(w.what));
        }
    return found;
}

}  // namespace

// The patterns find each form, and let the scaled ones pass.
TEST(TestWaits, TheFormsOfABareWaitAreFound)
{
    struct Case {
        const char* text;
        bool bare;
    } const cases[] = {
        {"p.waitForFinished(60000);", true},
        {"p.waitForStarted();", true},
        {"socket.waitForReadyRead(10000);", true},
        {"p.waitForBytesWritten(3000);", true},
        {"p.waitForReadyRead();", true},
        {"QTest::qWait(300);", true},
        {"QTest::qWait(zeva::test::scaledMs(300));", true},
        {"QTest::qWaitForWindowActive(&w);", true},
        {"QTest::qWaitForWindowExposed(window.get());", true},
        {"QTest::qWaitFor([&] { return !d.isVisible(); }, 2000);", true},
        {"QTRY_COMPARE(a, b);", true},
        {"QTRY_VERIFY_WITH_TIMEOUT(x, 10000);", true},
        {"QDeadlineTimer deadline(30000);", true},
        {"p.waitForFinished(zeva::test::scaledMs(60000));", false},
        {"QTest::qWaitForWindowActive(&w, zeva::test::scaledMs(5000));", false},
        {"QTest::qWaitFor([&] { return x; }, zeva::test::scaledMs(2000));", false},
        {"QTRY_VERIFY_WITH_TIMEOUT(x, zeva::test::scaledMs(10000));", false},
        {"QDeadlineTimer deadline(zeva::test::scaledMs(30000));", false},
        {"zeva::test::waitForEnd(p, \"the tool\");", false},
        {"p.waitForReadyRead(zeva::test::scaledMs(10000));", false},
        {"socket.waitForBytesWritten(zeva::test::scaledMs(3000));", false},
        {"zeva::test::letTimePass(300);", false},
        {"QTest::qWait(20);", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!bareWaitsIn(QString::fromLatin1(c.text)).isEmpty(), c.bare) << c.text;
}

TEST(TestWaits, EveryWaitOfTheTestsIsScaledByTheOneFactor)
{
    QStringList bare;
    int files = 0;
    QDirIterator it(QStringLiteral(ZEVA_SOURCE_DIR "/tests"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/support/waits.h")) || path.endsWith(QLatin1String("/testwaits_test.cpp")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const QString& w : bareWaitsIn(QString::fromUtf8(f.readAll())))
            bare << path.mid(static_cast<int>(qstrlen(ZEVA_SOURCE_DIR)) + 1) + QLatin1Char(':') + w;
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(bare.isEmpty()) << "waits without the time-out factor (zeva::test::scaledMs):\n"
                                << bare.join(QLatin1Char('\n')).toStdString();
}

// A process asked to end ends; one that will not is killed; either way it has
// ended when stopProcess returns, and only the refusal is answered false.
TEST(TestWaits, StopProcessEndsAProcessThatIgnoresTheAsk)
{
    struct Case {
        const char* what;
        const char* script;
        bool endsWhenAsked;
    } const cases[] = {
        {"a sleeper", "import time; print('ready', flush=True); time.sleep(1e6)", true},
        {"a sleeper that ignores SIGTERM",
         "import signal, time; signal.signal(signal.SIGTERM, signal.SIG_IGN); print('ready', flush=True); "
         "time.sleep(1e6)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(c.script)});
        ASSERT_TRUE(p.waitForStarted(zeva::test::scaledMs(10000)));
        while (!p.canReadLine())
            ASSERT_TRUE(p.waitForReadyRead(zeva::test::scaledMs(10000)));
        EXPECT_EQ(zeva::test::stopProcess(p, c.what, 500), c.endsWhenAsked);
        EXPECT_EQ(p.state(), QProcess::NotRunning);
    }
}
