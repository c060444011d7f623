// zeva-solve --plan: the plan and stock lists of a script (Turkish text,
// decimal commas), the plan's amounts and stock rows as CSV against the
// independent reference, and the exit status of each way it can end.

#include "core/problemtestutil.h"
#include "planfixture.h"
#include "platform/codec.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Result {
    int exitCode = -1;
    QString err;
};

Result solveTool(const QStringList& args)
{
    const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    return {r.exitCode, r.err};
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<QStringList> csvRows(const QString& path)
{
    QList<QStringList> rows;
    for (const QString& l : QString::fromUtf8(fileBytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << l.split(QLatin1Char(','));
    return rows;
}

class PlanTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        specs_ = twoFeeds();
        ASSERT_TRUE(QDir().mkpath(tmp_.file(QStringLiteral("problemler"))));
        for (const ProductFixture& s : specs_)
            ASSERT_TRUE(writeProduct(tmp_.file(QStringLiteral("problemler")), s));
    }
    QString file(const char* name) const { return tmp_.file(QString::fromUtf8(name)); }

    TempDir tmp_;
    std::vector<ProductFixture> specs_;
};

TEST_F(PlanTool, WritesTheReportsAndCsvFilesOfTheJointPlan)
{
    // The plan in Windows-1254 with a header, a decimal comma and a relative
    // path; the stock in UTF-8 with a mark, names in capitals, an empty cell.
    writeBytes(file("HAFTA.csv"), cp1254::encode(QStringLiteral("Problem dosyası;Miktar (Kg)\r\n"
                                                                 "problemler/BROYLER.ZVF;1000,0\r\n"
                                                                 "\r\n"
                                                                 "problemler/YUMURTA.ZVF;2000;1500\r\n")));
    writeBytes(file("STOK.csv"), "\xEF\xBB\xBF" + QStringLiteral("Ham madde;Mevcut;En az\n"
                                                                   "BUĞDAY;700;\n"
                                                                   "soya küspesi;1500;\n").toUtf8());
    const Result r = solveTool({QStringLiteral("--plan"), file("HAFTA.csv"), QStringLiteral("--stock"), file("STOK.csv"),
                                QStringLiteral("--plan-csv"), file("plan.csv"), QStringLiteral("--stock-csv"),
                                file("stok-out.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"HAFTA_PLAN.TXT", "HAFTA_BROYLER.TXT", "HAFTA_YUMURTA.TXT", "HAFTA_HARMAN.TXT"})
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name;

    const std::vector<StockFixture> stock = {{QStringLiteral("Buğday"), 700.0, {}},
                                          {QStringLiteral("Soya küspesi"), 1500.0, {}}};
    const Reference ref = referenceSolve(specs_, {1000.0, 2000.0}, stock);
    ASSERT_TRUE(ref.optimal && ref.unique);

    const QList<QStringList> plan = csvRows(file("plan.csv"));
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_EQ(plan[0], (QStringList{"Ürün", "Yem Maddesi", "Miktar"}));
    int compared = 0;
    for (size_t p = 0; p < specs_.size(); ++p)
        for (size_t j = 0; j < specs_[p].feeds.size(); ++j) {
            double got = 0;
            for (const QStringList& row : plan.mid(1))
                if (row[0] == QFileInfo(specs_[p].file).completeBaseName() && row[1] == specs_[p].feeds[j].name)
                    got = row[2].toDouble();
            EXPECT_TRUE(near(got, ref.x[p][j])) << p << "/" << j << ": " << got << " vs " << ref.x[p][j];
            ++compared;
        }
    EXPECT_EQ(compared, 8);

    const QList<QStringList> st = csvRows(file("stok-out.csv"));
    ASSERT_EQ(st.size(), 3);
    EXPECT_EQ(st[1][0], QStringLiteral("BUĞDAY"));
    EXPECT_TRUE(near(st[1][1].toDouble(), 700.0));
    EXPECT_TRUE(near(st[1][4].toDouble(), -ref.stockDual[0])) << st[1][4].toStdString();
    EXPECT_GT(st[1][4].toDouble(), 0.0);
    EXPECT_EQ(st[2][4], QStringLiteral("0"));
}

TEST_F(PlanTool, ExitStatusSaysHowItEnded)
{
    struct Case {
        const char* what;
        QByteArray plan;
        QByteArray stock;
        int exitCode;
        bool reportWritten;
        const char* says;
    };
    const Case cases[] = {
        {"a bad line", "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;iki bin\n", "", 2, false, ":2:"},
        {"thousands or decimals?", "problemler/BROYLER.ZVF;1.000\n", "", 2, false, "belirsiz"},
        {"a missing problem", "problemler/YOK.ZVF;1000\n", "", 1, false, "YOK.ZVF"},
        {"no optimum", "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;2000\n",
         "Soya küspesi;10;\n", 4, true, "Soya küspesi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file("P_PLAN.TXT"));
        QFile::remove(file("out.csv"));
        writeBytes(file("P.csv"), c.plan);
        writeBytes(file("S.csv"), c.stock);
        const Result r = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"), file("S.csv"),
                                    QStringLiteral("--plan-csv"), file("out.csv")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(file("P_PLAN.TXT")), c.reportWritten);
        EXPECT_FALSE(QFileInfo::exists(file("out.csv")));
    }
    // A problem file beside --plan is a usage error.
    EXPECT_EQ(solveTool({file("problemler/BROYLER.ZVF"), QStringLiteral("--plan"), file("P.csv")}).exitCode, 2);
}

}  // namespace
