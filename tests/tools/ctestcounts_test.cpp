// scripts/ctest-counts.sh: the closing line of the test command, from the
// logs of the CTest runs.
#include "support/waits.h"
#include "support/tempdir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Every line the script prints; the last is the count line.
QStringList output(const QStringList& logs)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(ZEVA_SOURCE_DIR "/scripts/ctest-counts.sh")} + logs);
    if (!p.waitForFinished(zeva::test::scaledMs(30000)) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("(did not run)")};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

QString counts(const QStringList& logs) { return output(logs).last(); }

QString writeLog(const QString& dir, const QString& name, const char* text)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// The tail of a run where two tests skipped themselves: CTest counts them
// among the passed ones.
const char* const kSkipped =
    "798/798 Test #791: SolveTool.WarningsOnStandardErrorAndTheSolveGoesOn ......   Passed    2.81 sec\n"
    "\n"
    "100% tests passed, 0 tests failed out of 798\n"
    "\n"
    "Total Test time (real) =  70.09 sec\n"
    "\n"
    "The following tests did not run:\n"
    "\t481 - PadPrintTest.ThroughAPrintQueueEachOptionComesOutOnce (Skipped)\n"
    "\t512 - Targets/Queue.Prints/1  # GetParam() = 1 (Skipped)\n";

// Failures beside a skip: a failed test is listed apart and not skipped.
const char* const kFailed =
    "99% tests passed, 2 tests failed out of 300\n"
    "\n"
    "Total Test time (real) =  12.00 sec\n"
    "\n"
    "The following tests did not run:\n"
    "\t 17 - A.Skips (Skipped)\n"
    "\n"
    "The following tests FAILED:\n"
    "\t 20 - A.Fails (Failed)\n"
    "\t 21 - A.Crashes (SEGFAULT)\n"
    "Errors while running CTest\n";

// CTest's own words for a disabled test, for tests that could not run (a
// missing program, a missing required file), for a crash and a skip.
const char* const kNotRun =
    "1/8 Test #5: disabled1 ........................***Not Run (Disabled)   0.00 sec\n"
    "2/8 Test #6: notrun1 ..........................***Not Run   0.00 sec\n"
    "8/8 Test #8: segv .............................***Exception: SegFault  0.03 sec\n"
    "\n"
    "43% tests passed, 4 tests failed out of 7\n"
    "\n"
    "Total Test time (real) =   0.18 sec\n"
    "\n"
    "The following tests did not run:\n"
    "\t  4 - skip1 (Skipped)\n"
    "\t  5 - disabled1 (Disabled)\n"
    "\n"
    "The following tests FAILED:\n"
    "\t  3 - fail1 (Failed)\n"
    "\t  6 - notrun1 (Not Run)\n"
    "\t  7 - reqfile (Not Run)\n"
    "\t  8 - segv (SEGFAULT)\n";

// What the test command leaves after a failed build: the tests the tree
// knows of, none of which ran.
const char* const kNotBuilt =
    "Build failed: the tests of this tree did not run.\n"
    "Test project /x/build-asan\n"
    "  Test #1: A.One\n"
    "  Test #2: A.Two\n"
    "  Test #3: test_shell_NOT_BUILT\n"
    "\n"
    "Total Tests: 3\n";

}  // namespace

TEST(CtestCounts, SkippedTestsAreCountedApartFromThePassedOnes)
{
    zeva::test::TempDir dir;
    const QString skipped = writeLog(dir.path(), QStringLiteral("skipped.log"), kSkipped);
    const QString failed = writeLog(dir.path(), QStringLiteral("failed.log"), kFailed);
    const QString unfinished = writeLog(dir.path(), QStringLiteral("unfinished.log"), "  1/90 Test  #1: A.B ...\n");

    struct Case {
        QStringList logs;
        const char* line;
    } const cases[] = {
        {{skipped}, "796 passed, 0 failed, 2 skipped"},
        {{failed}, "297 passed, 2 failed, 1 skipped"},
        {{skipped, failed}, "1093 passed, 2 failed, 3 skipped"},
        // A run that did not get to its summary is not a pass.
        {{skipped, unfinished}, "796 passed, 1 failed, 2 skipped"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts(c.logs).toStdString(), c.line) << c.logs.join(QLatin1Char(' ')).toStdString();
}

// No test drops out of the count: a disabled one is counted as skipped, one
// that could not run as failed, and each is shown by name; a failed build and
// a missing log count as failures and say so.
TEST(CtestCounts, DisabledNotRunAndUnbuiltTestsAreCountedAndShown)
{
    zeva::test::TempDir dir;
    const QString notRun = writeLog(dir.path(), QStringLiteral("notrun.log"), kNotRun);
    const QString notBuilt = writeLog(dir.path(), QStringLiteral("notbuilt.log"), kNotBuilt);
    const QString emptyBuild = writeLog(dir.path(), QStringLiteral("empty.log"),
                                        "Build failed: the tests of this tree did not run.\n");
    const QString missing = dir.path() + QStringLiteral("/yok.log");
    const QString skipped = writeLog(dir.path(), QStringLiteral("skipped.log"), kSkipped);

    struct Case {
        QStringList logs;
        const char* line;
    } const cases[] = {
        {{notRun}, "2 passed, 4 failed, 2 skipped"},
        {{notBuilt}, "0 passed, 3 failed, 0 skipped"},
        // A tree that lists no tests at all still failed.
        {{emptyBuild}, "0 passed, 1 failed, 0 skipped"},
        {{missing}, "0 passed, 1 failed, 0 skipped"},
        {{skipped, notBuilt}, "796 passed, 3 failed, 2 skipped"},
        {{notRun, skipped, missing}, "798 passed, 5 failed, 4 skipped"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts(c.logs).toStdString(), c.line) << c.logs.join(QLatin1Char(' ')).toStdString();

    const QStringList shown = output({notRun, notBuilt, missing});
    const QStringList expected{
        notRun + QStringLiteral(": did not run: 4 - skip1 (Skipped)"),
        notRun + QStringLiteral(": did not run: 5 - disabled1 (Disabled)"),
        notRun + QStringLiteral(": failed: 3 - fail1 (Failed)"),
        notRun + QStringLiteral(": failed: 6 - notrun1 (Not Run)"),
        notRun + QStringLiteral(": failed: 7 - reqfile (Not Run)"),
        notRun + QStringLiteral(": failed: 8 - segv (SEGFAULT)"),
        notBuilt + QStringLiteral(": the build failed: its 3 tests did not run (counted as failed)"),
        missing + QStringLiteral(": no log: the tests did not run (counted as 1 failed)"),
        QStringLiteral("2 passed, 8 failed, 2 skipped"),
    };
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// A tree whose tests run in batches (ZEVA_TEST_BATCH): each CTest test counts
// as the tests its name says it runs, passed, failed, skipped or unbuilt; an
// earlier run in the same log does not add to the last one's count.
TEST(CtestCounts, ABatchCountsAsTheTestsItRuns)
{
    const char* const batched =
        " 1/4 Test #4: test_core 2/2: B.d (1 test) ...........   Passed    0.50 sec\n"
        " 2/4 Test #1: test_core 1/2: A.a .. B.c (16 tests) ..   Passed    3.00 sec\n"
        " 3/4 Test #2: test_shell 1/2: C.a .. C.p (16 tests) .***Failed    4.00 sec\n"
        " 4/4 Test #3: test_shell 2/2: C.q .. C.u (5 tests) ..   Passed    1.00 sec\n"
        "\n"
        "50% tests passed, 1 tests failed out of 4\n"
        "\n"
        "The following tests did not run:\n"
        "\t  3 - test_shell 2/2: C.q .. C.u (5 tests) (Skipped)\n"
        "\n"
        "The following tests FAILED:\n"
        "\t  2 - test_shell 1/2: C.a .. C.p (16 tests) (Failed)\n";
    const QByteArray rerun = QByteArray(" 1/1 Test #9: test_x 1/1: Z.a .. Z.i (9 tests) ..   Passed    1.00 sec\n"
                                        "\n"
                                        "100% tests passed, 0 tests failed out of 1\n"
                                        "\n") +
                             batched;
    const char* const notBuilt =
        "Build failed: the tests of this tree did not run.\n"
        "  Test #1: test_core 1/2: A.a .. B.c (16 tests)\n"
        "  Test #2: test_core 2/2: B.d (1 test)\n"
        "  Test #3: packaging.install\n"
        "\n"
        "Total Tests: 3\n";

    zeva::test::TempDir dir;
    struct Case {
        const char* name;
        QByteArray text;
        const char* line;
    } const cases[] = {
        {"batched.log", batched, "17 passed, 16 failed, 5 skipped"},
        {"rerun.log", rerun, "17 passed, 16 failed, 5 skipped"},
        {"notbuilt.log", notBuilt, "0 passed, 18 failed, 0 skipped"},
    };
    for (const Case& c : cases) {
        const QString log = writeLog(dir.path(), QString::fromLatin1(c.name), c.text.constData());
        EXPECT_EQ(counts({log}).toStdString(), c.line) << c.name;
    }
}
