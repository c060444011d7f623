#pragma once
// A fixture for the reports of the open problem: a fresh temporary folder
// with a Data folder as the current folder, so that the file lines of the
// reports read the same wherever the tests run, and the active problem
// cleared before and after. The solution, ranges and relaxation reports
// share it and their golden files in tests/data/reports.

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "support/golden.h"
#include "support/tempdir.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace zeva::test {

class ProblemFolderTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        oldCwd_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(tmp_.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("Data")));
        G().reset();
        G().CREPORTFILE.clear();
    }
    void TearDown() override
    {
        testhooks::clearAtomicWriteFault();
        QDir::setCurrent(oldCwd_);
        G().reset();
        G().CREPORTFILE.clear();
    }

    // The problem built in G() becomes the open problem "Data/<name>.ZVF".
    static void open(const QString& name)
    {
        const QString path = QStringLiteral("Data/") + name + QStringLiteral(".ZVF");
        G().OPROBSERVER = std::make_shared<ProblemServer>(path, newProblemTable(1));
    }

    // Compares the report with its golden file in tests/data/reports.
    static void expectGolden(const QByteArray& bytes, const QString& golden)
    {
        test::expectGolden(bytes, QStringLiteral(ZEVA_TEST_DATA "/reports"), golden);
    }

    TempDir tmp_;
    QString oldCwd_;
};

}  // namespace zeva::test
