// zeva-solve --sweep: FROM and TO as a Turkish user types them. A decimal
// comma is taken as the dialog takes it; a form that could mean two numbers
// is refused, never read as one of them.
#include "support/tempdir.h"
#include "support/toolrun.h"


#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

ToolRun sweepboundsRun(const QString& program, const QStringList& args) { return zeva::test::runProgram(program, args); }

class SweepBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        const ToolRun made =
            sweepboundsRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        broiler_ = tmp_.file(QStringLiteral("Data/BROYLER.ZVF"));
    }

    ToolRun sweep(const QString& from, const QString& to) const
    {
        return sweepboundsRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                   {broiler_, QStringLiteral("--sweep"), QStringLiteral("price:MISIR:%1:%2:1").arg(from, to)});
    }

    zeva::test::TempDir tmp_;
    QString broiler_;
};

// The values of the first and the last step are the bounds as typed.
TEST_F(SweepBounds, DecimalCommaAndPointAreTaken)
{
    const struct {
        const char* from;
        double value;
    } cases[] = {
        {"8,5", 8.5},       {"8.5", 8.5},       {" 8,25 ", 8.25}, {"+9", 9.0},
        {"0,125", 0.125},   {"0.125", 0.125},   {"1,234", 1.234}, {"1.234,5", 1234.5},
        {"12", 12.0},       {",5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const ToolRun r = sweep(QString::fromUtf8(c.from), QStringLiteral("20"));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = QString::fromUtf8(r.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
        EXPECT_DOUBLE_EQ(lines[1].section(QLatin1Char(','), 1, 1).toDouble(), c.value) << lines[1].toStdString();
        EXPECT_DOUBLE_EQ(lines[2].section(QLatin1Char(','), 1, 1).toDouble(), 20.0) << lines[2].toStdString();
    }
}

// Refused with the reason on standard error, exit status 2 and no CSV: a
// point with three digits after it (a thousands point in Turkish hands, a
// decimal point in English ones), a mark too many, text, an exponent, a
// number no double holds. TO is read the same way as FROM.
TEST_F(SweepBounds, FormsThatCannotBeReadOneWayAreRefused)
{
    const struct {
        const char* from;
        const char* to;
        const char* reason;
    } cases[] = {
        {"1.234", "20", "\"1.234\" belirsiz"},
        {"8", "12.500", "\"12.500\" belirsiz"},
        {"1.234.567", "20", "belirsiz"},
        {"1,2,3", "20", "sayı olmalı"},
        {"8,5x", "20", "sayı olmalı"},
        {"1e3", "20", "sayı olmalı"},
        {"8", "", "sayı olmalı"},
        {"8", "1.2,5", "sayı olmalı"},
        {"1e400", "20", "sayı olmalı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const ToolRun r = sweep(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("--sweep: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
    }
    const ToolRun huge = sweep(QStringLiteral("1") + QString(400, QLatin1Char('0')), QStringLiteral("20"));
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_TRUE(huge.err.contains(QStringLiteral("çok büyük"))) << huge.err.toStdString();
}

}  // namespace
