// zeva-solve's methane options on the dairy ration example: a cap that binds,
// one that does not, one no ration can meet, a cut from the least-cost
// ration's methane; the refusals (a compound feed, a daily dry matter no row
// fixes, no HY row, no body weight) with nothing written; the IPCC equation's
// figures by hand; and the footprint report's carbon part kept byte for byte.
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

void methanetoolWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray methanetoolRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Label : N" of a report.
std::optional<double> methanetoolValue(const QString& report, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*:\\s*(-?[0-9]+(\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = re.match(report);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// The ration report's cost line: "Günlük Maliyet = 175.899 TL/HB".
double methanetoolCost(const QString& path)
{
    const QString text = zeva::cp1254::decode(methanetoolRead(path));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Günlük Maliyet = ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

class MethaneTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        // The shipped examples, and two variants of the dairy ration: its dry
        // matter between limits instead of fixed, and without the HY row.
        const QString src = tmp_.file(QStringLiteral("src"));
        ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/examples")));
        for (const char* f : {"MATNRC.csv", "MATKUMAD.csv", "examples/SUTINEGI.txt", "examples/BROYLER.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEVA_SOURCE_DATA "/") + QLatin1String(f),
                                    src + QLatin1Char('/') + QLatin1String(f)));
        const QString dairy = QString::fromUtf8(methanetoolRead(src + QStringLiteral("/examples/SUTINEGI.txt")));
        ASSERT_TRUE(dairy.contains(QStringLiteral("\nKMT,Kg/Kg,20,,\n")));
        QString loose = dairy;
        loose.replace(QStringLiteral("\nKMT,Kg/Kg,20,,\n"), QStringLiteral("\nKMT,Kg/Kg,,18,22\n"));
        methanetoolWrite(src + QStringLiteral("/examples/SERBEST.txt"), loose.toUtf8());
        QString noFat = dairy;
        noFat.replace(QRegularExpression(QStringLiteral("\nHY,[^\n]*")), QString());
        ASSERT_NE(noFat, dairy);
        methanetoolWrite(src + QStringLiteral("/examples/YAGSIZ.txt"), noFat.toUtf8());
        const ToolRun made = zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {src, tmp_.path()});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ration_ = problem(QStringLiteral("SUTINEGI"));
        report_ = tmp_.file(QStringLiteral("Data/SUTINEGI.TXT"));
        footprint_ = tmp_.file(QStringLiteral("iz.txt"));
    }
    QString problem(const QString& name) const { return tmp_.file(QStringLiteral("Data/%1.ZVF").arg(name)); }
    ToolRun solve(const QString& file, const QStringList& args) const
    {
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), QStringList{file} + args, {},
                                      1700000000);
    }
    QString footprintText() const { return zeva::cp1254::decode(methanetoolRead(footprint_)); }
    static QStringList cow() { return {QStringLiteral("--body-weight"), QStringLiteral("650"),
                                       QStringLiteral("--milk-fat"), QStringLiteral("3,8")}; }

    zeva::test::TempDir tmp_;
    QString ration_, report_, footprint_;
};

// The caps and the cut, each against the plain solve of the same ration.
TEST_F(MethaneTool, CapsBindingLooseUnmetAndCut)
{
    const ToolRun plain = solve(ration_, cow() + QStringList{QStringLiteral("--footprint"), footprint_});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const double plainCost = methanetoolCost(report_);
    const auto plainMj = methanetoolValue(footprintText(), QStringLiteral("Metan (MJ/gün)"));
    ASSERT_GT(plainCost, 0.0);
    ASSERT_TRUE(plainMj) << footprintText().toStdString();
    EXPECT_FALSE(footprintText().contains(QStringLiteral("Metan sınırı")));

    const struct {
        const char* what;
        QStringList cap;
        double expected;  // the methane the report tells; 0: unmet
        int status;
        const char* binding;
    } cases[] = {
        {"binding", {QStringLiteral("--methane-max"), QStringLiteral("19")}, 19.0, 0, ", bağlayıcı  "},
        {"binding, decimal comma", {QStringLiteral("--methane-max"), QStringLiteral("19,25")}, 19.25, 0,
         ", bağlayıcı  "},
        {"loose", {QStringLiteral("--methane-max"), QStringLiteral("25")}, *plainMj, 0, ", bağlayıcı değil"},
        {"a 4 % cut", {QStringLiteral("--methane-cut"), QStringLiteral("4")}, *plainMj * 0.96, 0, ", bağlayıcı  "},
        {"unmet", {QStringLiteral("--methane-max"), QStringLiteral("10")}, 0.0, 4, nullptr},
        {"unmet by a cut", {QStringLiteral("--methane-cut"), QStringLiteral("50")}, 0.0, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(footprint_);
        QFile::remove(report_);
        const ToolRun r = solve(ration_, cow() + c.cap + QStringList{QStringLiteral("--footprint"), footprint_});
        ASSERT_EQ(r.exitCode, c.status) << r.err.toStdString();
        if (!c.binding) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("MJ/gün metan sınırı karşılanamıyor; en az ([0-9.]+) mümkün\\."))
                    .match(r.err);
            ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
            EXPECT_GT(m.captured(1).toDouble(), 10.0);
            EXPECT_LT(m.captured(1).toDouble(), *plainMj * 0.96);
            EXPECT_FALSE(QFile::exists(footprint_));
            EXPECT_TRUE(QFile::exists(report_));  // the solution report says there is no optimum
            continue;
        }
        const QString text = footprintText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.binding))) << text.toStdString();
        const auto mj = methanetoolValue(text, QStringLiteral("Metan (MJ/gün)"));
        const auto shadow = methanetoolValue(text, QStringLiteral("Gölge fiyat"));
        ASSERT_TRUE(mj && shadow) << text.toStdString();
        EXPECT_NEAR(*mj, c.expected, 1e-4);
        const double cost = methanetoolCost(report_);
        if (c.expected < *plainMj - 1e-6) {
            EXPECT_LT(*shadow, 0.0);
            EXPECT_GT(cost, plainCost);
        } else {
            EXPECT_EQ(*shadow, 0.0);
            EXPECT_EQ(cost, plainCost);
        }
        // The cap's row is in the solution report, in MJ a day.
        EXPECT_TRUE(zeva::cp1254::decode(methanetoolRead(report_)).contains(QStringLiteral("CH4")));
    }
}

// What cannot be capped or told is refused before anything is written.
TEST_F(MethaneTool, RefusalsWriteNothing)
{
    const QString cap = QStringLiteral("--methane-max");
    const struct {
        const char* what;
        const char* problem;
        QStringList args;
        const char* says;
    } cases[] = {
        {"a compound feed", "BROYLER", cow() + QStringList{cap, QStringLiteral("20")}, "yalnızca günlük rasyonda"},
        {"dry matter not fixed", "SERBEST", cow() + QStringList{cap, QStringLiteral("20")},
         "günlük kuru maddesi sabit değil"},
        {"no HY row", "YAGSIZ", cow() + QStringList{QStringLiteral("--footprint"), QString()},
         "problemde HY besin maddesi yok"},
        {"no body weight", "SUTINEGI", QStringList{QStringLiteral("--milk-fat"), QStringLiteral("3.8"), cap,
                                                   QStringLiteral("20")},
         "--body-weight KG verin"},
        {"a milk fat that is no number", "SUTINEGI",
         QStringList{QStringLiteral("--body-weight"), QStringLiteral("650"), QStringLiteral("--milk-fat"),
                     QStringLiteral("yüksek"), cap, QStringLiteral("20")},
         "--milk-fat: bir sayı olmalı"},
        {"both caps", "SUTINEGI", cow() + QStringList{cap, QStringLiteral("20"), QStringLiteral("--methane-cut"),
                                                      QStringLiteral("5")},
         "birlikte verilmez"},
        {"nothing to use the methane", "SUTINEGI", cow(), "--footprint FILE ile kullanılır"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = problem(QString::fromLatin1(c.problem));
        QStringList args = c.args;
        for (QString& a : args)
            if (a.isEmpty())
                a = footprint_;
        const ToolRun r = solve(file, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(footprint_));
        EXPECT_FALSE(QFile::exists(file.left(file.size() - 4) + QStringLiteral(".TXT")));
    }
}

// IPCC Tier 2 without a GE row: 18.45 MJ a kg of the fixed 20 kg of dry
// matter, Ym of it; g and CO2e from 55.65 MJ a kg and the GWP given.
TEST_F(MethaneTool, IpccFiguresByHand)
{
    const ToolRun r = solve(ration_, {QStringLiteral("--methane-equation"), QStringLiteral("ipcc"),
                                      QStringLiteral("--ym"), QStringLiteral("5,7"), QStringLiteral("--gwp"),
                                      QStringLiteral("28"), QStringLiteral("--footprint"), footprint_});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = footprintText();
    const double mj = 20.0 * 18.45 * 5.7 / 100.0;
    EXPECT_NEAR(*methanetoolValue(text, QStringLiteral("Metan (MJ/gün)")), mj, 1e-4) << text.toStdString();
    EXPECT_NEAR(*methanetoolValue(text, QStringLiteral("Metan (g/gün)")), mj / 55.65 * 1000.0, 1e-4);
    EXPECT_NEAR(*methanetoolValue(text, QStringLiteral("Metan (kg CO2e/gün)")), mj / 55.65 * 28.0, 1e-4);
    EXPECT_TRUE(text.startsWith(QStringLiteral("METAN SALIMI RAPORU")));
    EXPECT_FALSE(text.contains(QStringLiteral("KARBON")));
}

// With --co2e the methane section follows the footprint report, whose bytes
// stay those of the run without the methane options.
TEST_F(MethaneTool, FootprintReportKeptWithTheSectionAfterIt)
{
    const QString factors = tmp_.file(QStringLiteral("karbon.csv"));
    methanetoolWrite(factors, zeva::cp1254::encode(QStringLiteral(
                                  "Yem;CO2e;LUC\r\nmısır silajı;0,15;\r\nYONCA KURU OTU;0,3;\r\nBUĞDAY SAMANI;0,1;\r\n"
                                  "MISIR;0,45;0,05\r\nARPA;0,4;\r\nBUĞDAY KEPEĞİ;0,3;\r\nSOYA KÜSPESİ 44;0,6;1,2\r\n"
                                  "AYÇİÇEK KÜSP 28;0,5;0,3\r\nPAMUK ÇİĞİDİ;0,8;\r\nKİREÇ TAŞI;0,05;\r\n"
                                  "DİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n")));
    const QStringList carbon{QStringLiteral("--co2e"), factors, QStringLiteral("--footprint"), footprint_};
    const ToolRun alone = solve(ration_, carbon);
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    const QByteArray before = methanetoolRead(footprint_);
    ASSERT_TRUE(before.startsWith("KARBON AYAK"));
    ASSERT_TRUE(QFile::remove(footprint_));
    const ToolRun both = solve(ration_, carbon + cow());
    ASSERT_EQ(both.exitCode, 0) << both.err.toStdString();
    const QByteArray after = methanetoolRead(footprint_);
    ASSERT_TRUE(after.startsWith(before));
    EXPECT_TRUE(zeva::cp1254::decode(after.mid(before.size())).contains(QStringLiteral("Metan (MJ/gün)")));
}

}  // namespace
