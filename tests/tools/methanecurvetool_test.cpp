// zeva-solve --methane-curve on the dairy ration example: the curve's table in
// MJ CH4 a day and TL per MJ avoided, its ends against the methane of the
// plain solve, its points and the middles of its stretches against the
// capped solves of --methane-max (another road through the program), and
// the refusals, each leaving nothing written.
#include "platform/codec.h"
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

QByteArray mcurveRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void mcurveWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct MethaneCurveTable {
    QStringList header;
    QList<QList<double>> rows;  // an empty cell: NaN
};

// The Turkish CSV: a BOM, ';' between cells, decimal commas, CR LF.
std::optional<MethaneCurveTable> mcurveTable(const QString& path)
{
    QByteArray bytes = mcurveRead(path);
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    MethaneCurveTable t;
    t.header = lines.first().split(QLatin1Char(';'));
    for (const QString& line : lines.mid(1)) {
        QList<double> row;
        for (QString cell : line.split(QLatin1Char(';'))) {
            if (cell.contains(QLatin1Char('.')))
                return std::nullopt;
            bool ok = false;
            const double v = cell.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            row << (ok ? v : std::nan(""));
        }
        t.rows << row;
    }
    return t;
}

// The ration report's cost line: "Günlük Maliyet = 175.899 TL/HB".
double mcurveCost(const QString& path)
{
    const QString text = zeva::cp1254::decode(mcurveRead(path));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Günlük Maliyet = ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

class MethaneCurveTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        const QString src = tmp_.file(QStringLiteral("src"));
        ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/examples")));
        for (const char* f : {"MATNRC.csv", "MATKUMAD.csv", "examples/SUTINEGI.txt", "examples/BROYLER.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEVA_SOURCE_DATA "/") + QLatin1String(f),
                                    src + QLatin1Char('/') + QLatin1String(f)));
        // The dairy ration with its dry matter between limits, not fixed.
        QString loose = QString::fromUtf8(mcurveRead(src + QStringLiteral("/examples/SUTINEGI.txt")));
        ASSERT_TRUE(loose.contains(QStringLiteral("\nKMT,Kg/Kg,20,,\n")));
        loose.replace(QStringLiteral("\nKMT,Kg/Kg,20,,\n"), QStringLiteral("\nKMT,Kg/Kg,,18,22\n"));
        mcurveWrite(src + QStringLiteral("/examples/SERBEST.txt"), loose.toUtf8());
        ASSERT_EQ(zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {src, tmp_.path()}).exitCode, 0);
    }
    QString problem(const char* name) const { return tmp_.file(QStringLiteral("Data/%1.ZVF").arg(QLatin1String(name))); }
    ToolRun solve(const QString& file, const QStringList& args) const
    {
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), QStringList{file} + args, {},
                                      1700000000);
    }
    static QStringList cow()
    {
        return {QStringLiteral("--body-weight"), QStringLiteral("650"), QStringLiteral("--milk-fat"),
                QStringLiteral("3,8")};
    }
    // The cost of the ration capped at `mj`, through --methane-max.
    double cappedCost(double mj) const
    {
        const ToolRun r = solve(problem("SUTINEGI"), cow() + QStringList{QStringLiteral("--methane-max"),
                                                                        QString::number(mj, 'f', 9),
                                                                        QStringLiteral("--footprint"),
                                                                        tmp_.file(QStringLiteral("iz.txt"))});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return mcurveCost(tmp_.file(QStringLiteral("Data/SUTINEGI.TXT")));
    }

    zeva::test::TempDir tmp_;
};

// The curve's points and the middles of its stretches cost what the capped
// solve of the same methane costs; the first point is the plain ration's
// methane; the slopes are the cost of a MJ avoided, rising as the cap falls.
TEST_F(MethaneCurveTool, CurveAgreesWithTheCappedSolves)
{
    const QString file = tmp_.file(QStringLiteral("metan eğrisi.csv"));
    const ToolRun r = solve(problem("SUTINEGI"), cow() + QStringList{QStringLiteral("--methane-curve"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::optional<MethaneCurveTable> t = mcurveTable(file);
    ASSERT_TRUE(t);
    ASSERT_GE(t->header.size(), 5);
    EXPECT_EQ(t->header.mid(0, 4), (QStringList{QStringLiteral("Nokta"), QStringLiteral("CH4 (MJ CH4/hayvan/gün)"),
                                                QStringLiteral("Maliyet (TL/hayvan/gün)"),
                                                QStringLiteral("Eğim (TL/MJ CH4)")}));
    ASSERT_GE(t->rows.size(), 2) << "the cap binds over some stretch";

    // The plain ration's methane, from the footprint report.
    const QString report = tmp_.file(QStringLiteral("iz.txt"));
    ASSERT_EQ(solve(problem("SUTINEGI"), cow() + QStringList{QStringLiteral("--footprint"), report}).exitCode, 0);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Metan \\(MJ/gün\\)\\s*:\\s*([0-9.]+)"))
                                          .match(zeva::cp1254::decode(mcurveRead(report)));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(t->rows.first()[1], m.captured(1).toDouble(), 1e-4);

    double lastSlope = 0.0;
    for (int i = 0; i < t->rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<double>& p = t->rows[i];
        EXPECT_NEAR(cappedCost(p[1]), p[2], 2e-3);
        if (i + 1 == t->rows.size()) {
            EXPECT_TRUE(std::isnan(p[3]));
            break;
        }
        const QList<double>& q = t->rows[i + 1];
        EXPECT_LT(q[1], p[1]);
        EXPECT_GE(p[3], lastSlope - 1e-9);
        lastSlope = p[3];
        EXPECT_NEAR(cappedCost((p[1] + q[1]) / 2.0), (p[2] + q[2]) / 2.0, 2e-3);
    }
    // Nothing under the last point: the least methane.
    const double least = t->rows.last()[1];
    const ToolRun below = solve(problem("SUTINEGI"), cow() + QStringList{QStringLiteral("--methane-max"),
                                                                        QString::number(least - 0.01, 'f', 6),
                                                                        QStringLiteral("--footprint"), report});
    EXPECT_EQ(below.exitCode, 4) << below.err.toStdString();
}

// What cannot be drawn, or does not go with the curve, is refused with
// nothing written.
TEST_F(MethaneCurveTool, RefusalsWriteNothing)
{
    const QString curve = QStringLiteral("--methane-curve");
    const struct {
        const char* what;
        const char* problem;
        QStringList args;
        const char* says;
    } cases[] = {
        {"a compound feed", "BROYLER", cow(), "yalnızca günlük rasyonda"},
        {"dry matter not fixed", "SERBEST", cow(), "günlük kuru maddesi sabit değil"},
        {"no body weight", "SUTINEGI", {QStringLiteral("--milk-fat"), QStringLiteral("3.8")}, "--body-weight KG"},
        {"no milk fat, no option at all", "SUTINEGI", {}, "canlı ağırlığını"},
        {"with a cap", "SUTINEGI", cow() + QStringList{QStringLiteral("--methane-max"), QStringLiteral("20")},
         "--methane-curve yalnızca"},
        {"with a cut", "SUTINEGI", cow() + QStringList{QStringLiteral("--methane-cut"), QStringLiteral("5")},
         "--methane-curve yalnızca"},
        {"with --gwp", "SUTINEGI", cow() + QStringList{QStringLiteral("--gwp"), QStringLiteral("28")},
         "--methane-curve yalnızca"},
        {"with the footprint report", "SUTINEGI",
         cow() + QStringList{QStringLiteral("--footprint"), QStringLiteral("@iz.txt")}, "Kullanım"},
        {"with the footprint curve too", "SUTINEGI",
         cow() + QStringList{QStringLiteral("--footprint-curve"), QStringLiteral("@iki.csv")}, "Kullanım"},
        {"--ym with Moraes", "SUTINEGI", cow() + QStringList{QStringLiteral("--ym"), QStringLiteral("6")},
         "--ym yalnızca"},
    };
    const QString file = tmp_.file(QStringLiteral("eğri.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList args = c.args + QStringList{curve, file};
        for (QString& a : args)
            if (a.startsWith(QLatin1Char('@')))
                a = tmp_.file(a.mid(1));
        const QString input = problem(c.problem);
        const ToolRun r = solve(input, args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(tmp_.file(QStringLiteral("iz.txt"))));
        EXPECT_FALSE(QFile::exists(tmp_.file(QStringLiteral("iki.csv"))));
        EXPECT_FALSE(QFile::exists(input.left(input.size() - 4) + QStringLiteral(".TXT")));
    }
}

// IPCC Tier 2 without a GE row and with the daily dry matter fixed: the
// methane is the same whatever the ration, so the curve is its one point.
TEST_F(MethaneCurveTool, IpccOnFixedDryMatterIsOnePoint)
{
    const QString csv = tmp_.file(QStringLiteral("eğri.csv"));
    const ToolRun r = solve(problem("SUTINEGI"), {QStringLiteral("--methane-equation"), QStringLiteral("ipcc"),
                                                  QStringLiteral("--ym"), QStringLiteral("5,7"),
                                                  QStringLiteral("--methane-curve"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::optional<MethaneCurveTable> t = mcurveTable(csv);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows.size(), 1);
    EXPECT_NEAR(t->rows[0][1], 20.0 * 18.45 * 5.7 / 100.0, 1e-6);
}

}  // namespace
