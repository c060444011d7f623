// cmake/ZevaTestBatches.cmake: the batches CTest runs a test program's tests
// in (ZEVA_TEST_BATCH). Every test the program lists runs exactly once, in
// its order, no batch runs more than asked, and each batch's name tells how
// many it runs (the test command's count reads that).
#include "support/tempdir.h"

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
        QStringLiteral(R"(add_test\(\[==\[(.*?)\]==\] \[==\[.*?\]==\] \[==\[--gtest_filter=(.*?)\]==\]\))"));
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
        ASSERT_TRUE(cmake.waitForFinished(60000));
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
    ASSERT_TRUE(cmake.waitForFinished(60000));
    EXPECT_NE(cmake.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(out));
}
