// The week's plan of the README and the manual (data/plans): three compound
// feeds from the shipped reference table with a scarce wheat and soybean-meal
// stock, solved from a script as a new user would. The joint plan costs less
// than one-at-a-time solves in every order, the wheat's shadow price is in
// the report, and the batch sheets are written.

#include "support/waits.h"
#include "planning/jointsolve.h"

#include "core/activeproblem.h"
#include "core/problemtestutil.h"
#include "platform/codec.h"
#include "support/fakeport.h"
#include "support/tempdir.h"
#include "tools/exampleproblem.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

const QString kPlans = QStringLiteral(ZEVA_SOURCE_DIR "/data/plans/");

// The three problems of data/plans as problem files in `tmp`.
void writeWeekProblems(TempDir& tmp)
{
    for (const char* name : {"BROYLER", "BITIRME", "YUMURTA"}) {
        QString error;
        ASSERT_TRUE(loadExampleProblem(kPlans + QString::fromLatin1(name) + QStringLiteral(".txt"), &error))
            << error.toStdString();
        FakePort quiet;
        ASSERT_TRUE(writeExampleProblem(tmp.file(QString::fromLatin1(name) + QStringLiteral(".ZVF")), quiet, &error))
            << error.toStdString();
        G().reset();
    }
}

// The three problem files built from data/plans, and its two lists, in `tmp`.
void buildWeek(TempDir& tmp)
{
    writeWeekProblems(tmp);
    if (::testing::Test::HasFatalFailure())
        return;
    for (const char* name : {"HAFTA.csv", "STOK.csv"})
        ASSERT_TRUE(QFile::copy(kPlans + QString::fromLatin1(name), tmp.file(QString::fromLatin1(name))));
}

TEST(WeekPlan, ThreeFeedsWithScarceWheatAndSoya)
{
    TempDir tmp;
    writeWeekProblems(tmp);
    if (HasFatalFailure())
        return;
    for (const char* name : {"HAFTA.csv", "STOK.csv"})
        ASSERT_TRUE(QFile::copy(kPlans + QString::fromLatin1(name), tmp.file(QString::fromLatin1(name))));

    QProcess p;
    p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
            {QStringLiteral("--plan"), tmp.file(QStringLiteral("HAFTA.csv")), QStringLiteral("--stock"),
             tmp.file(QStringLiteral("STOK.csv")), QStringLiteral("--stock-csv"), tmp.file(QStringLiteral("out.csv"))});
    ASSERT_TRUE(p.waitForFinished(zeva::test::scaledMs(120000)));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString report = cp1254::decode(fileBytes(tmp.file(QStringLiteral("HAFTA çıktıları/HAFTA_PLAN.TXT"))));
    if (qEnvironmentVariableIsSet("ZEVA_SHOW_WEEK_PLAN"))
        std::printf("%s\n", qPrintable(report));
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("HAFTA çıktıları/HAFTA_HARMAN.TXT"))));

    // Both raw materials bind; the wheat's price is in the report.
    const QStringList stock = QString::fromUtf8(fileBytes(tmp.file(QStringLiteral("out.csv")))).split(QLatin1Char('\n'));
    ASSERT_GE(stock.size(), 3);
    for (int line : {1, 2}) {
        const QStringList cells = stock.at(line).split(QLatin1Char(','));
        EXPECT_GT(cells.value(4).toDouble(), 0.0) << stock.at(line).toStdString();
        EXPECT_NEAR(cells.value(1).toDouble(), cells.value(2).toDouble(), 1e-6);
    }
    const QString wheatPrice = QString::number(stock.at(1).section(QLatin1Char(','), 4, 4).toDouble(), 'f', 4);
    bool shown = false;
    for (const QString& line : report.split(QStringLiteral("\r\n")))
        shown = shown || (line.trimmed().startsWith(QStringLiteral("BUĞDAY")) && line.contains(QStringLiteral("Mevcut"))
                          && line.contains(wheatPrice));
    EXPECT_TRUE(shown) << wheatPrice.toStdString();

    // One at a time, in every order, costs more or finds nothing.
    Plan plan;
    QString error;
    for (const char* name : {"BROYLER", "BITIRME", "YUMURTA"})
        plan.lines << PlanLine{QString::fromLatin1(name) + QStringLiteral(".ZVF"), 0.0, {}};
    plan.lines[0].amount = 10000;
    plan.lines[1].amount = 15000;
    plan.lines[2].amount = 20000;
    plan.stock << StockLine{QStringLiteral("BUĞDAY"), 5500.0, {}, {}}
               << StockLine{QStringLiteral("SOYA KÜSPESİ 48"), 9000.0, {}, {}};
    std::vector<int> order = {0, 1, 2};
    double joint = -1;
    int orders = 0;
    do {
        Plan permuted = plan;
        for (int k = 0; k < 3; ++k)
            permuted.lines[k] = plan.lines[order[k]];
        const PlanSolution s = solvePlan(permuted, tmp.path());
        ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();
        if (joint < 0)
            joint = s.cost;
        EXPECT_NEAR(s.cost, joint, 1e-6 * joint);
        if (s.sequentialCost)
            EXPECT_GT(*s.sequentialCost, s.cost * (1 + 1e-6)) << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);
}

// The example broiler's exact batch as the README and the manual's plan page
// show it: each feed's weight of the first batch from --batch-csv, the batch
// cost from the batch sheet, and the rounded batch's broken energy.
TEST(WeekPlan, TheDocumentsShowTheBroilerBatch)
{
    TempDir tmp;
    ASSERT_NO_FATAL_FAILURE(buildWeek(tmp));
    auto run = [&](const QStringList& more) {
        QProcess p;
        p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                QStringList{QStringLiteral("--plan"), tmp.file(QStringLiteral("HAFTA.csv")), QStringLiteral("--stock"),
                            tmp.file(QStringLiteral("STOK.csv"))}
                    + more);
        EXPECT_TRUE(p.waitForFinished(zeva::test::scaledMs(120000)));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return cp1254::decode(fileBytes(tmp.file(QStringLiteral("HAFTA çıktıları/HAFTA_HARMAN.TXT"))));
    };
    const QString rounded = run({});
    const QString exact = run({QStringLiteral("--exact-batches"), QStringLiteral("--batch-csv"),
                               tmp.file(QStringLiteral("harman.csv"))});
    const QString readme = QString::fromUtf8(fileBytes(QStringLiteral(ZEVA_SOURCE_DIR "/README.md")));
    const QString manual =
        QString::fromUtf8(fileBytes(QStringLiteral(ZEVA_SOURCE_DIR "/help/manual/coklu-karisim.html")));
    ASSERT_FALSE(readme.isEmpty());
    ASSERT_FALSE(manual.isEmpty());
    // The rounded broiler's energy, and the exact batch's cost.
    const QRegularExpression energy(QStringLiteral("ME_KA +Alt +3000.0000 +(\\S+) \\*\\*\\* YUVARLAMA BOZDU"));
    const QRegularExpressionMatch broken = energy.match(rounded);
    ASSERT_TRUE(broken.hasMatch()) << rounded.toStdString();
    const QRegularExpression cost(
        QStringLiteral("Harman Maliyeti: (\\S+) TL \\(\\S+ TL/Kg\\),\\s+Hesaplanan miktarlarla: (\\S+) TL"));
    const QRegularExpressionMatch costs = cost.match(exact);
    ASSERT_TRUE(costs.hasMatch()) << exact.toStdString();
    for (const QString& doc : {readme, manual}) {
        EXPECT_TRUE(doc.contains(QStringLiteral("ME_KA ") + broken.captured(1).left(8)));
        EXPECT_TRUE(doc.contains(costs.captured(1) + QStringLiteral(" TL"))) << costs.captured(1).toStdString();
        EXPECT_TRUE(doc.contains(costs.captured(2) + QStringLiteral(" TL"))) << costs.captured(2).toStdString();
    }
    int feeds = 0;
    for (const QString& line : QString::fromUtf8(fileBytes(tmp.file(QStringLiteral("harman.csv")))).split(QStringLiteral("\r\n"))) {
        const QStringList cells = line.split(QLatin1Char(','));
        if (cells.size() < 4 || cells[0] != QLatin1String("BROYLER") || cells[1] != QLatin1String("1"))
            continue;
        ++feeds;
        // "  MISIR   1177.2853   1177": the feed, its plan amount, its weight.
        const QRegularExpression shown(QStringLiteral("\\n  ") + QRegularExpression::escape(cells[2])
                                       + QStringLiteral(" +[0-9.]+ +") + QRegularExpression::escape(cells[3])
                                       + QStringLiteral("\\n"));
        EXPECT_TRUE(shown.match(readme).hasMatch()) << cells.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(shown.match(manual).hasMatch()) << cells.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(feeds, 9);
}

}  // namespace

namespace {

// The three weeks of the README and the manual: maize dearer every week,
// the new crop's soybean meal cheaper in the third. Planned together they
// cost the figures the two documents give, less than week by week; maize is
// bought ahead to the full silo, whose capacity binds.
TEST(WeekPlan, ThreeWeeksBuyMaizeAheadToTheFullSilo)
{
    TempDir tmp;
    writeWeekProblems(tmp);
    if (HasFatalFailure())
        return;
    for (const char* name : {"HAFTALAR.csv", "STOK.csv", "DEPO.csv", "FIYATLAR.csv"})
        ASSERT_TRUE(QFile::copy(kPlans + QString::fromLatin1(name), tmp.file(QString::fromLatin1(name))));
    QProcess p;
    p.setWorkingDirectory(tmp.path());
    p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
            {QStringLiteral("--plan"), QStringLiteral("HAFTALAR.csv"), QStringLiteral("--stock"),
             QStringLiteral("STOK.csv"), QStringLiteral("--store"), QStringLiteral("DEPO.csv"),
             QStringLiteral("--period-prices"), QStringLiteral("FIYATLAR.csv"), QStringLiteral("--purchases-csv"),
             QStringLiteral("alim.csv")});
    ASSERT_TRUE(p.waitForFinished(zeva::test::scaledMs(120000)));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString report = cp1254::decode(fileBytes(tmp.file(QStringLiteral("HAFTALAR çıktıları/HAFTALAR_PLAN.TXT"))));
    const QString readme = QString::fromUtf8(fileBytes(QStringLiteral(ZEVA_SOURCE_DIR "/README.md")));
    const QString manual =
        QString::fromUtf8(fileBytes(QStringLiteral(ZEVA_SOURCE_DIR "/help/manual/coklu-karisim.html")));
    for (const QString& figure : {QStringLiteral("1697122.656"), QStringLiteral("1749096.358"), QStringLiteral("%2.97")}) {
        EXPECT_TRUE(report.contains(figure)) << figure.toStdString();
        EXPECT_TRUE(readme.contains(figure.mid(figure.startsWith(QLatin1Char('%')) ? 1 : 0))) << figure.toStdString();
        EXPECT_TRUE(manual.contains(figure)) << figure.toStdString();
    }
    bool aheadToTheFullSilo = false;
    for (const QString& line : QString::fromUtf8(fileBytes(tmp.file(QStringLiteral("alim.csv")))).split(QStringLiteral("\r\n"))) {
        const QStringList c = line.split(QLatin1Char(','));
        if (c.value(0) == QStringLiteral("MISIR") && c.value(1) == QStringLiteral("1"))
            aheadToTheFullSilo = c.value(2).toDouble() > c.value(3).toDouble() + 1000.0
                                 && std::fabs(c.value(4).toDouble() - 40000.0) < 1e-6 && c.value(6).toDouble() > 0.0;
    }
    EXPECT_TRUE(aheadToTheFullSilo);
}

}  // namespace
