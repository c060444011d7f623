// A plan's reports are written as a set: a write that fails at any one of
// them (a full disk while the temporary files are made, or a rename that
// fails after others were done) leaves every earlier report as it was and
// no temporary file behind, and the message names every file not written.

#include "planning/planreport.h"

#include "core/problemtestutil.h"
#include "planfixture.h"
#include "platform/atomicfile.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        out.insert(f.fileName(), fileBytes(f.absoluteFilePath()));
    return out;
}

TEST(PlanReportSet, AFailedWriteKeepsEveryOldReportAndNamesEveryFile)
{
    TempDir tmp;
    const auto fixtures = twoFeeds();
    for (const ProductFixture& p : fixtures)
        ASSERT_TRUE(writeProduct(tmp.path(), p));
    Plan plan;
    plan.lines << PlanLine{fixtures[0].file, 1000.0, {}} << PlanLine{fixtures[1].file, 2000.0, 1500.0};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();
    const QString planFile = tmp.file(QStringLiteral("HAFTA.ZPL"));
    const QDateTime monday(QDate(2026, 1, 5), QTime(8, 30));
    const QDateTime tuesday(QDate(2026, 1, 6), QTime(9, 0));
    QString error;
    ASSERT_FALSE(writePlanReports(s, planFile, plan.lines, {}, monday, &error).isEmpty()) << error.toStdString();
    const QString outputs = planOutputFolder(planFile);  // the plan's reports go in a folder of their own
    const QMap<QString, QByteArray> old = folderBytes(outputs);
    const QStringList reports{QStringLiteral("HAFTA_PLAN.TXT"), QStringLiteral("HAFTA_BROYLER.TXT"),
                              QStringLiteral("HAFTA_YUMURTA.TXT"), QStringLiteral("HAFTA_HARMAN.TXT")};
    for (const QString& r : reports)
        ASSERT_TRUE(old.contains(r)) << r.toStdString();

    // The temporary file of each report in turn cannot be written, or its
    // rename fails (after the renames before it were done).
    for (const testhooks::WriteFault stage : {testhooks::WriteFault::Write, testhooks::WriteFault::Rename}) {
        for (int at = 0; at < reports.size(); ++at) {
            SCOPED_TRACE(testing::Message() << (stage == testhooks::WriteFault::Write ? "write" : "rename") << " of report "
                                            << at);
            testhooks::failAtomicWrite(stage, at);
            error.clear();
            EXPECT_TRUE(writePlanReports(s, planFile, plan.lines, {}, tuesday, &error).isEmpty());
            testhooks::clearAtomicWriteFault();
            EXPECT_EQ(folderBytes(outputs), old) << "a new report beside an old one, or a temporary file left";
            EXPECT_TRUE(error.contains(QStringLiteral(": yazılamadı: "))) << error.toStdString();
            for (const QString& r : reports)
                EXPECT_TRUE(error.contains(QDir(outputs).filePath(r))) << r.toStdString() << "\n" << error.toStdString();
        }
    }

    // Without a fault the set is written whole.
    error.clear();
    ASSERT_FALSE(writePlanReports(s, planFile, plan.lines, {}, tuesday, &error).isEmpty()) << error.toStdString();
    const QMap<QString, QByteArray> now = folderBytes(outputs);
    for (const QString& r : reports)
        EXPECT_NE(now.value(r), old.value(r)) << r.toStdString();
    EXPECT_EQ(now.keys(), old.keys());
}

}  // namespace
