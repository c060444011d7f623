// The test command's stages (scripts/test-stages.sh, as scripts/test.sh runs
// them), tried with stand-in stages: no build, no package and no test of the
// program runs here. Every stage runs whatever an earlier one gave, the last
// line counts the tests, and the command fails when anything failed.
#include "support/waits.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A CTest log with one failing test among three.
const char* const kFailingLog =
    "3/3 Test #3: A.Fails ..........................***Failed    0.01 sec\n"
    "\n"
    "67% tests passed, 1 tests failed out of 3\n"
    "\n"
    "Total Test time (real) =   0.05 sec\n"
    "\n"
    "The following tests FAILED:\n"
    "\t  3 - A.Fails (Failed)\n";

const char* const kPassingLog =
    "100% tests passed, 0 tests failed out of 3\n"
    "\n"
    "Total Test time (real) =   0.05 sec\n";

struct StageRun {
    int code = -1;
    QStringList lines;   // what the command printed
    QStringList stages;  // what the stand-ins did, in order
};

// Runs the stages with stand-ins in `dir`. `failing` names what fails: "plain
// tests", "oracles", "sanitizer build", "fuzzers", "packages". `inCondition`
// calls the driver where its failure is tested, as a caller's "if" would. The
// oracles' stand-in prints a count line of its own, as the oracles do.
StageRun runStages(const QString& dir, const QStringList& failing, bool inCondition = false)
{
    auto fails = [&](const char* what) { return failing.contains(QLatin1String(what)) ? "1" : "0"; };
    const QByteArray script =
        QByteArray("set -euo pipefail\n"
                   "source '" ZEVA_SOURCE_DIR "/scripts/test-stages.sh'\n"
                   "note() { echo \"$*\" >> stages.txt; }\n"
                   "install_deps() { note packages; [ ")
        + fails("packages")
        + " = 0 ]; }\n"
          // A stage stops at its first failing command.
          "build_tree() { note \"build $*\"; if [ $1 = build-asan ]; then [ "
        + fails("sanitizer build")
        + " = 0 ]; fi; note \"built $1\"; }\n"
          "list_tests() { printf 'Test project x\\n  Test #1: a\\n  Test #2: b\\n  Test #3: c\\n\\nTotal Tests: 3\\n'; }\n"
          "run_ctest() { note \"tests $1\"; if [ $1 = build ] && [ "
        + fails("plain tests")
        + " = 1 ]; then cp failing.log \"$1/ctest.log\"; return 8; fi; cp passing.log \"$1/ctest.log\"; }\n"
          "run_oracles() { note \"oracles $1\"; echo '9 passed, "
        + fails("oracles") + " failed'; [ " + fails("oracles")
        + " = 0 ]; }\n"
          "run_fuzzers() { note fuzzers; [ "
        + fails("fuzzers") + " = 0 ]; }\n"
        + (inCondition ? "if run_all; then exit 0; else exit 1; fi\n" : "run_all\n");
    for (const auto& [name, text] : {std::pair{"stages.sh", script}, std::pair{"failing.log", QByteArray(kFailingLog)},
                                     std::pair{"passing.log", QByteArray(kPassingLog)}}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return {};
    }
    // A log of an earlier run must not be counted again.
    QDir(dir).mkpath(QStringLiteral("build-asan"));
    QFile stale(dir + QStringLiteral("/build-asan/ctest.log"));
    if (stale.open(QIODevice::WriteOnly))
        stale.write(kPassingLog);
    stale.close();

    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral("stages.sh")});
    StageRun run;
    if (!p.waitForFinished(zeva::test::scaledMs(60000)) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = p.exitCode();
    run.lines = QString::fromUtf8(p.readAll()).trimmed().split(QLatin1Char('\n'));
    QFile done(dir + QStringLiteral("/stages.txt"));
    if (done.open(QIODevice::ReadOnly))
        run.stages = QString::fromUtf8(done.readAll()).trimmed().split(QLatin1Char('\n'));
    return run;
}

}  // namespace

TEST(TestCommand, EveryStageRunsAndTheLastLineCountsTheTests)
{
    const QStringList all{QStringLiteral("packages"),
                          QStringLiteral("build build -DZEVA_TEST_BATCH=16"),
                          QStringLiteral("built build"),
                          QStringLiteral("tests build"),
                          QStringLiteral("oracles build"),
                          QStringLiteral("build build-asan -DZEVA_SANITIZE=ON -DZEVA_TEST_BATCH=16"),
                          QStringLiteral("built build-asan"),
                          QStringLiteral("tests build-asan"),
                          QStringLiteral("fuzzers")};
    QStringList noSanitizerTests = all;
    noSanitizerTests.removeAll(QStringLiteral("built build-asan"));
    noSanitizerTests.removeAll(QStringLiteral("tests build-asan"));

    struct Case {
        const char* what;
        QStringList failing;
        bool inCondition;
        int code;
        QStringList stages;
        const char* summaryLine;  // a line the summary must hold, "" for none
        const char* last;
    } const cases[] = {
        {"nothing fails", {}, false, 0, all, "fuzzers: passed", "6 passed, 0 failed, 0 skipped"},
        {"a failing test in the plain run", {QStringLiteral("plain tests")}, false, 1, all,
         "plain tests: FAILED (exit status 8)", "5 passed, 1 failed, 0 skipped"},
        {"the sanitizer build fails: its tests count as failed",
         {QStringLiteral("plain tests"), QStringLiteral("sanitizer build")}, false, 1, noSanitizerTests,
         "sanitizer tests: NOT RUN (the build failed; counted as failed)", "2 passed, 4 failed, 0 skipped"},
        {"the same, the driver called in a condition",
         {QStringLiteral("plain tests"), QStringLiteral("sanitizer build")}, true, 1, noSanitizerTests,
         "sanitizer build: FAILED (exit status 1)", "2 passed, 4 failed, 0 skipped"},
        {"only the oracles fail: the count line stays the tests'", {QStringLiteral("oracles")}, false, 1, all,
         "oracles: FAILED (exit status 1)", "6 passed, 0 failed, 0 skipped"},
        {"only the fuzzers fail", {QStringLiteral("fuzzers")}, false, 1, all, "fuzzers: FAILED (exit status 1)",
         "6 passed, 0 failed, 0 skipped"},
        {"the packages cannot be installed", {QStringLiteral("packages")}, false, 1, all,
         "Debian packages: FAILED (exit status 1)", "6 passed, 0 failed, 0 skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeva::test::TempDir dir;
        const StageRun run = runStages(dir.path(), c.failing, c.inCondition);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.stages, c.stages);
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_EQ(run.lines.last().toStdString(), c.last) << run.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.lines.contains(QLatin1String(c.summaryLine)))
            << run.lines.join(QLatin1Char('\n')).toStdString();
    }
}

// The summary tells what the run cost: its wall time and the CPU time of
// everything its stages ran, the stages' children included (a count taken in
// a subshell sees none of them).
TEST(TestCommand, TheSummaryTellsTheRunsWallAndCpuTime)
{
    zeva::test::TempDir dir;
    const QByteArray script =
        "set -euo pipefail\n"
        "source '" ZEVA_SOURCE_DIR "/scripts/test-stages.sh'\n"
        "busy() {\npython3 - <<'PY'\nimport time\nt = time.process_time()\nwhile time.process_time() - t < 1.5:\n    pass\nPY\n}\n"
        "run_started=$SECONDS\n"
        "run_stage busy busy\n"
        "echo \"${stage_cost[0]}\"\n"
        "run_cost\n";
    QFile f(dir.path() + QStringLiteral("/cost.sh"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(script), script.size());
    f.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("bash"), {QStringLiteral("cost.sh")});
    ASSERT_TRUE(p.waitForFinished(zeva::test::scaledMs(60000)));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const QString last = out.section(QLatin1Char('\n'), -1);
    // The stage's own CPU time: the 1.5 s it spent, whole seconds.
    static const QRegularExpression stage(QStringLiteral("^busy (\\d+) s$"));
    const QRegularExpressionMatch s = stage.match(out.section(QLatin1Char('\n'), -2, -2));
    ASSERT_TRUE(s.hasMatch()) << out.toStdString();
    EXPECT_GE(s.captured(1).toInt(), 1) << out.toStdString();
    static const QRegularExpression line(
        QStringLiteral("^Wall time: (\\d+)m (\\d\\d)s; CPU time: (\\d+) s \\(user (\\d+) s, system (\\d+) s\\)$"));
    const QRegularExpressionMatch m = line.match(last);
    ASSERT_TRUE(m.hasMatch()) << last.toStdString();
    EXPECT_GE(m.captured(3).toInt(), 1) << last.toStdString();
    // Each figure rounded from the exact ones: the total within a second of
    // its rounded parts' sum.
    EXPECT_LE(std::abs(m.captured(3).toInt() - m.captured(4).toInt() - m.captured(5).toInt()), 1) << last.toStdString();
    EXPECT_GE(m.captured(1).toInt() * 60 + m.captured(2).toInt(), 1);
}
