// cmake/ZevaTestBatches.cmake: the batches CTest runs a test program's tests
// in (ZEVA_TEST_BATCH). Every test the program lists runs exactly once, in
// its order, no batch runs more than asked, and each batch's name tells how
// many it runs (the test command's count reads that).
#include "support/tempdir.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A stand-in for a test program: prints a listing as GoogleTest writes it,
// with typed and value-parameterised suites and their comments.
const char* const kListing =
    "Alpha.\n"
    "  One\n"
    "  Two\n"
    "  Three\n"
    "Targets/Beta.\n"
    "  Reads/0  # GetParam() = dbf\n"
    "  Reads/1  # GetParam() = rtf\n"
    "Typed/0.  # TypeParam = int\n"
    "  Works\n"
    "Gamma.\n"
    "  Last\n";
const char* const kAll[] = {"Alpha.One",   "Alpha.Two",     "Alpha.Three", "Targets/Beta.Reads/0",
                            "Targets/Beta.Reads/1", "Typed/0.Works", "Gamma.Last"};

struct Batch {
    QString name;
    QStringList tests;
};

QList<Batch> batches(const QString& ctestFile)
{
    QFile f(ctestFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression addTest(
        QStringLiteral(R"(add_test\(\[==\[(.*?)\]==\] \[==\[.*?\]==\] \[==\[--gtest_filter=(.*?)\]==\].*?\))"));
    QList<Batch> out;
    for (auto it = addTest.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2).split(QLatin1Char(':'))});
    }
    return out;
}

}  // namespace

TEST(TestBatches, EveryListedTestRunsOnceInBatchesOfAtMostTheSizeAsked)
{
    zeva::test::TempDir dir;
    const QString program = dir.path() + QStringLiteral("/test_fake");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n[ \"$1\" = --gtest_list_tests ] || exit 3\ncat <<'LIST'\n") + kListing +
                "LIST\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }
    QStringList all;
    for (const char* t : kAll)
        all << QString::fromLatin1(t);

    for (int size : {1, 3, 7, 16}) {
        const QString out = dir.path() + QStringLiteral("/batches%1.cmake").arg(size);
        QProcess cmake;
        cmake.start(QStringLiteral("cmake"),
                    {QStringLiteral("-D"), QStringLiteral("EXE=") + program, QStringLiteral("-D"),
                     QStringLiteral("OUT=") + out, QStringLiteral("-D"), QStringLiteral("BATCH=%1").arg(size),
                     QStringLiteral("-D"), QStringLiteral("WORKDIR=") + dir.path(), QStringLiteral("-P"),
                     QStringLiteral(ZEVA_SOURCE_DIR "/cmake/ZevaTestBatches.cmake")});
        ASSERT_TRUE(cmake.waitForFinished(zeva::test::scaledMs(60000)));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();

        const QList<Batch> got = batches(out);
        QStringList ran;
        const int expected = (static_cast<int>(all.size()) + size - 1) / size;
        ASSERT_EQ(got.size(), expected) << size;
        for (int i = 0; i < got.size(); ++i) {
            const Batch& b = got.at(i);
            EXPECT_LE(b.tests.size(), size) << b.name.toStdString();
            const QString count = b.tests.size() == 1 ? QStringLiteral("(1 test)")
                                                      : QStringLiteral("(%1 tests)").arg(b.tests.size());
            EXPECT_TRUE(b.name.startsWith(QStringLiteral("test_fake %1/%2: %3").arg(i + 1).arg(expected).arg(b.tests.first())))
                << b.name.toStdString();
            EXPECT_TRUE(b.name.endsWith(count)) << b.name.toStdString();
            ran += b.tests;
        }
        EXPECT_EQ(ran.join(QLatin1Char(' ')).toStdString(), all.join(QLatin1Char(' ')).toStdString()) << size;
    }
}

// A program that cannot list its tests stops the build step, rather than
// leaving CTest with no tests to run.
TEST(TestBatches, AProgramThatCannotListItsTestsFailsTheStep)
{
    zeva::test::TempDir dir;
    const QString out = dir.path() + QStringLiteral("/batches.cmake");
    QProcess cmake;
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("-D"), QStringLiteral("EXE=/bin/false"), QStringLiteral("-D"),
                 QStringLiteral("OUT=") + out, QStringLiteral("-D"), QStringLiteral("BATCH=4"), QStringLiteral("-D"),
                 QStringLiteral("WORKDIR=") + dir.path(), QStringLiteral("-P"),
                 QStringLiteral(ZEVA_SOURCE_DIR "/cmake/ZevaTestBatches.cmake")});
    ASSERT_TRUE(cmake.waitForFinished(zeva::test::scaledMs(60000)));
    EXPECT_NE(cmake.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(out));
}

namespace {

// A stand-in for a test program run in batches: it lists kAll, runs the tests
// its filter names and writes GoogleTest's JSON result where it is told.
// Alpha.Two fails, Alpha.Three skips itself and Alpha.DISABLED_Four is
// listed but, disabled, not run; with "exit-fails" in the
// environment every test passes but the process ends in failure, as one
// whose leak check finds a leak.
const char* const kRunner = R"(#!/usr/bin/env python3
import json, os, sys
if sys.argv[1:] == ["--gtest_list_tests"]:
    print("Alpha.\n  One\n  Two\n  Three\n  DISABLED_Four\nTargets/Beta.\n  Reads/0\n  Reads/1\nTyped/0.\n  Works\n"
          "Gamma.\n  Last")
    sys.exit(0)
chosen = [a[len("--gtest_filter="):].split(":") for a in sys.argv[1:] if a.startswith("--gtest_filter=")][0]
out = [a[len("--gtest_output=json:"):] for a in sys.argv[1:] if a.startswith("--gtest_output=json:")][0]
atexit = os.environ.get("ZEVA_STANDIN") == "exit-fails"
suites, failed = {}, False
for t in chosen:
    suite, name = t.rsplit(".", 1)
    entry = {"name": name, "status": "RUN", "result": "COMPLETED"}
    if name.startswith("DISABLED_"):
        entry = {"name": name, "status": "NOTRUN", "result": "SUPPRESSED"}
        print("[ DISABLED ] " + t)
    elif t == "Alpha.Two" and not atexit:
        entry["failures"] = [{"failure": "x.cpp:1 Failure", "type": ""}]
        failed = True
        print("[  FAILED  ] " + t)
    elif t == "Alpha.Three":
        entry["result"] = "SKIPPED"
        print("[  SKIPPED ] " + t)
    else:
        print("[       OK ] " + t)
    suites.setdefault(suite, []).append(entry)
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    json.dump({"testsuites": [{"name": k, "testsuite": v} for k, v in suites.items()]}, f)
sys.exit(1 if failed or atexit else 0)
)";

}  // namespace

// A batch's result is its exit status, and its tests are counted one by one
// from the framework's own result: a skipped test beside a failed one in the
// same batch neither hides the failure nor makes the batch a skip, and a
// process that fails after all its tests passed counts them as failed; a
// disabled test the batch names counts as skipped, as in a tree of single
// tests, not as a test without a result.
TEST(TestBatches, ABatchIsJudgedByItsExitStatusAndCountedTestByTest)
{
    zeva::test::TempDir dir;
    const QString program = dir.path() + QStringLiteral("/test_fake");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kRunner);
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }
    QProcess cmake;
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("-D"), QStringLiteral("EXE=") + program, QStringLiteral("-D"),
                 QStringLiteral("OUT=") + dir.path() + QStringLiteral("/batches.cmake"), QStringLiteral("-D"),
                 QStringLiteral("BATCH=16"), QStringLiteral("-D"), QStringLiteral("WORKDIR=") + dir.path(),
                 QStringLiteral("-D"), QStringLiteral("RESULTS=") + dir.path() + QStringLiteral("/test-results"),
                 QStringLiteral("-P"), QStringLiteral(ZEVA_SOURCE_DIR "/cmake/ZevaTestBatches.cmake")});
    ASSERT_TRUE(zeva::test::waitForEnd(cmake, "the batching script"));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    {
        QFile f(dir.path() + QStringLiteral("/CTestTestfile.cmake"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("include(batches.cmake)\n");
    }

    struct Case {
        const char* standIn;
        const char* line;
        const char* shown;
    } const cases[] = {
        {"", "5 passed, 1 failed, 2 skipped", "failed: Alpha.Two in test_fake 1/1: Alpha.One .. Gamma.Last (8 tests)"},
        {"", "5 passed, 1 failed, 2 skipped", "skipped: Alpha.DISABLED_Four (disabled)"},
        {"exit-fails", "0 passed, 6 failed, 2 skipped", "failed at the end of its process"},
    };
    for (const Case& c : cases) {
        QDir(dir.path() + QStringLiteral("/test-results")).removeRecursively();
        QProcess ctest;
        ctest.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEVA_STANDIN"), QString::fromLatin1(c.standIn));
        ctest.setProcessEnvironment(env);
        ctest.start(QStringLiteral("ctest"), {QStringLiteral("--output-on-failure")});
        ASSERT_TRUE(zeva::test::waitForEnd(ctest, "ctest over the stand-in's batch"));
        EXPECT_NE(ctest.exitCode(), 0) << c.standIn;
        const QString log = dir.path() + QStringLiteral("/ctest.log");
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ctest.readAllStandardOutput());
        }
        QProcess count;
        count.start(QStringLiteral("bash"), {QStringLiteral(ZEVA_SOURCE_DIR "/scripts/ctest-counts.sh"), log});
        ASSERT_TRUE(zeva::test::waitForEnd(count, "the count script"));
        const QString out = QString::fromUtf8(count.readAllStandardOutput()).trimmed();
        EXPECT_EQ(out.section(QLatin1Char('\n'), -1).toStdString(), c.line) << c.standIn << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.shown))) << out.toStdString();
    }
}
