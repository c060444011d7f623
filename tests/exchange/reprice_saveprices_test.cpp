// zeva-solve --save-prices: with --prices the list's prices go into the
// problem file (and only they); without --prices the option is a usage
// error, and a list refused at a line leaves the file as it was.
#include "core/activeproblem.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "support/files.h"
#include "support/qstringprint.h"
#include "support/sampledata.h"
#include "support/tempdir.h"
#include "support/toolrun.h"


#include <gtest/gtest.h>

namespace zeva {
namespace {

struct SolveRun {
    int exitCode = -1;
    QString err;
};

SolveRun solve(const QStringList& args)
{
    const test::ToolRun r = test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
    return {r.exitCode, r.err};
}

// Feed name -> price cell (trimmed) of a problem file.
QMap<QString, QString> prices(const QString& path)
{
    DbfTable t;
    EXPECT_TRUE(readDbfFile(path, &t));
    QMap<QString, QString> out;
    const int name = t.fieldIndex(QStringLiteral("YMADI"));
    const int price = t.fieldIndex(QStringLiteral("YMFIAT"));
    for (int rec : t.liveRecords())
        if (!t.value(rec, name).trimmed().isEmpty())
            out.insert(t.value(rec, name).trimmed(), t.value(rec, price).trimmed());
    return out;
}

// Every field but the prices, record by record.
QStringList allButPrices(const QString& path)
{
    DbfTable t;
    EXPECT_TRUE(readDbfFile(path, &t));
    QStringList out;
    const int price = t.fieldIndex(QStringLiteral("YMFIAT"));
    for (int rec = 0; rec < t.recordCount(); ++rec)
        for (int f = 0; f < t.fieldCount(); ++f)
            if (f != price)
                out << t.value(rec, f);
    return out;
}

class SavePrices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(test::installSampleData(tmp_.path()), QString());
        problem_ = tmp_.path() + QStringLiteral("/Data/BROYLER.ZVF");
        list_ = tmp_.file(QStringLiteral("fiyat.csv"));
    }
    test::TempDir tmp_;
    QString problem_;
    QString list_;
};

TEST_F(SavePrices, WritesTheListsPricesIntoTheProblemFile)
{
    test::writeAll(list_, "Yem Maddesi;Fiyat\nmısır;11,25\nSOYA KÜSPESİ 48;22,4\nYULAF;3\n");
    const QStringList rest = allButPrices(problem_);
    QMap<QString, QString> want = prices(problem_);
    ASSERT_TRUE(want.contains(QStringLiteral("MISIR")));
    ASSERT_TRUE(want.contains(QStringLiteral("SOYA KÜSPESİ 48")));
    want[QStringLiteral("MISIR")] = QStringLiteral("11.250");
    want[QStringLiteral("SOYA KÜSPESİ 48")] = QStringLiteral("22.400");

    const SolveRun r = solve({problem_, QStringLiteral("--prices"), list_, QStringLiteral("--save-prices")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(prices(problem_), want);
    EXPECT_EQ(allButPrices(problem_), rest);
    // The report was written at the new prices.
    const QString report = QString::fromLatin1(test::readAll(tmp_.path() + QStringLiteral("/Data/BROYLER.TXT")));
    EXPECT_TRUE(report.contains(QStringLiteral("11.250")));
}

TEST_F(SavePrices, NothingIsWrittenWithoutAListOrWithABadOne)
{
    const QByteArray before = test::readAll(problem_);
    EXPECT_EQ(solve({problem_, QStringLiteral("--save-prices")}).exitCode, 2);
    test::writeAll(list_, "MISIR;11,25\nARPA;9x\n");
    const SolveRun bad = solve({problem_, QStringLiteral("--prices"), list_, QStringLiteral("--save-prices")});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral(":2:"))) << bad.err.toStdString();
    EXPECT_EQ(test::readAll(problem_), before);
    // Without --save-prices the problem file never changes.
    test::writeAll(list_, "MISIR;11,25\n");
    EXPECT_EQ(solve({problem_, QStringLiteral("--prices"), list_}).exitCode, 0);
    EXPECT_EQ(test::readAll(problem_), before);
}

}  // namespace
}  // namespace zeva
