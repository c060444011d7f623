// zeva-solve --footprint-curve on the examples: the curve's Turkish table,
// its ends and its stretch against the capped solve of --co2e-max (another
// road through the program: the capped optimum's cost and its shadow price),
// the same change points whatever the number of steps, a workbook by the
// name, a ration's units, and the refusals, each leaving nothing written.
#include "platform/codec.h"
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

// Every feed of the broiler example, as a Turkish spreadsheet saves the list.
const QString kCurvetoolBroiler = QStringLiteral(
    "Yem maddesi;CO2e (kg/kg);LUC\r\n"
    "mısır;0,45;0,05\r\nbuğday;0,40;\r\nSOYA KÜSPESİ 48;0,60;1,20\r\nTAM YAĞLI SOYA;0,70;1,00\r\n"
    "BALIK UNU;1,50;0\r\nSOYA YAĞI;1,2;0,8\r\nkireç taşı;0,05;\r\nDİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n"
    "DL-METİYONİN;5;\r\nL-LİZİN HCL;4;\r\n");

// The dairy ration's feeds.
const QString kCurvetoolRation = QStringLiteral(
    "Yem maddesi;CO2e;LUC\r\nMISIR SİLAJI;0,12;\r\nYONCA KURU OTU;0,35;\r\nBUĞDAY SAMANI;0,2;\r\nMISIR;0,45;\r\n"
    "ARPA;0,4;\r\nBUĞDAY KEPEĞİ;0,3;\r\nSOYA KÜSPESİ 44;0,6;1,2\r\nAYÇİÇEK KÜSP 28;0,5;\r\nPAMUK ÇİĞİDİ;0,55;\r\n"
    "KİREÇ TAŞI;0,05;\r\nDİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n");

// The broiler's least-cost formula: 537.3786 kg CO2e per tonne; the least
// footprint: 530.3622 (tests/tools/carbontool_test.cpp).
constexpr double kCurvetoolPlain = 537.3786;
constexpr double kCurvetoolLeast = 530.3622;

struct CurveTable {
    QStringList header;
    QList<QList<double>> rows;  // an empty cell: NaN
};

// The Turkish CSV: a BOM, ';' between cells, decimal commas, CR LF.
std::optional<CurveTable> readCurveTable(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    CurveTable t;
    t.header = lines.first().split(QLatin1Char(';'));
    for (const QString& line : lines.mid(1)) {
        QList<double> row;
        for (QString cell : line.split(QLatin1Char(';'))) {
            if (cell.contains(QLatin1Char('.')))
                return std::nullopt;  // a point: not the Turkish form
            bool ok = false;
            const double v = cell.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            row << (cell.isEmpty() ? std::nan("") : ok ? v : std::nan(""));
        }
        t.rows << row;
    }
    return t;
}

void curvetoolWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class CurveTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        ASSERT_EQ(zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                         {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()})
                      .exitCode,
                  0);
        curvetoolWrite(factors(), zeva::cp1254::encode(kCurvetoolBroiler));
        curvetoolWrite(tmp_.file(QStringLiteral("rasyon.csv")), zeva::cp1254::encode(kCurvetoolRation));
    }
    QString factors() const { return tmp_.file(QStringLiteral("karbon.csv")); }
    QString broiler() const { return tmp_.file(QStringLiteral("Data/BROYLER.ZVF")); }
    ToolRun solve(const QStringList& args) const
    {
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
    }
    // The broiler's curve in `steps` steps.
    std::optional<CurveTable> broilerCurve(const char* steps, const QString& file)
    {
        const ToolRun r = solve({broiler(), QStringLiteral("--co2e"), factors(), QStringLiteral("--footprint-curve"),
                                 file, QStringLiteral("--curve-points"), QString::fromLatin1(steps)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return readCurveTable(file);
    }

    zeva::test::TempDir tmp_;
};

TEST_F(CurveTool, BroilerCurveMeetsTheCappedSolveAndItsShadowPrice)
{
    const QString file = tmp_.file(QStringLiteral("eğri.csv"));
    const std::optional<CurveTable> t = broilerCurve("20", file);
    ASSERT_TRUE(t);
    // No report beside the problem: the curve replaces them.
    EXPECT_FALSE(QFile::exists(tmp_.file(QStringLiteral("Data/BROYLER.TXT"))));
    ASSERT_GE(t->header.size(), 5);
    EXPECT_EQ(t->header.mid(0, 4), (QStringList{QStringLiteral("Nokta"), QStringLiteral("CO2e (kg CO2e/ton)"),
                                                QStringLiteral("Maliyet (TL/ton)"),
                                                QStringLiteral("Eğim (TL/kg CO2e)")}));
    EXPECT_TRUE(t->header.contains(QStringLiteral("MISIR")));
    ASSERT_GE(t->rows.size(), 2);
    EXPECT_NEAR(t->rows.first()[1], kCurvetoolPlain, 1e-4);
    EXPECT_NEAR(t->rows.last()[1], kCurvetoolLeast, 1e-4);
    EXPECT_TRUE(std::isnan(t->rows.last()[3]));  // no stretch after the last point
    for (int i = 0; i + 1 < t->rows.size(); ++i) {
        const QList<double>& a = t->rows[i];
        const QList<double>& b = t->rows[i + 1];
        EXPECT_GT(a[1], b[1]);
        EXPECT_LT(a[2], b[2]);
        EXPECT_NEAR(a[3], (b[2] - a[2]) / (a[1] - b[1]), 1e-6 * (1.0 + std::fabs(a[3])));
        // The shares of a compound feed's point add up to a tonne.
        double sum = 0.0;
        for (int c = 4; c < a.size(); ++c)
            sum += a[c];
        EXPECT_NEAR(sum, 1000.0, 1e-6);
    }

    // A cap inside the first stretch, solved on its own: its cost is the
    // stretch's line there and its shadow price minus the stretch's slope.
    const QList<double>& a = t->rows[0];
    const QList<double>& b = t->rows[1];
    const double cap = a[1] + 0.4 * (b[1] - a[1]);
    const QString capText = QString::number(cap, 'f', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    const QString footprint = tmp_.file(QStringLiteral("iz.txt"));
    const ToolRun capped = solve({broiler(), QStringLiteral("--co2e"), factors(), QStringLiteral("--co2e-max"),
                                  capText, QStringLiteral("--footprint"), footprint});
    ASSERT_EQ(capped.exitCode, 0) << capped.err.toStdString();
    QFile report(tmp_.file(QStringLiteral("Data/BROYLER.TXT")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch cost =
        QRegularExpression(QStringLiteral("Birim Maliyet = ([0-9.]+)")).match(zeva::cp1254::decode(report.readAll()));
    ASSERT_TRUE(cost.hasMatch());
    EXPECT_NEAR(cost.captured(1).toDouble() * 1000.0, a[2] + 0.4 * (b[2] - a[2]), 1.0);  // the report's 3 decimals
    QFile fp(footprint);
    ASSERT_TRUE(fp.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch shadow = QRegularExpression(QStringLiteral("Gölge fiyat\\s*:\\s*(-?[0-9.]+)"))
                                               .match(zeva::cp1254::decode(fp.readAll()));
    ASSERT_TRUE(shadow.hasMatch());
    EXPECT_NEAR(-shadow.captured(1).toDouble(), a[3], 1e-5);
}

TEST_F(CurveTool, TheChangePointsAreTheSameWhateverTheSteps)
{
    const std::optional<CurveTable> one = broilerCurve("1", tmp_.file(QStringLiteral("bir.csv")));
    const std::optional<CurveTable> many = broilerCurve("97", tmp_.file(QStringLiteral("çok.csv")));
    ASSERT_TRUE(one && many);
    ASSERT_EQ(one->rows.size(), many->rows.size());
    ASSERT_EQ(one->header, many->header);
    for (int i = 0; i < one->rows.size(); ++i)
        for (int c = 1; c < 3; ++c)
            EXPECT_NEAR(one->rows[i][c], many->rows[i][c], 1e-6 * (1.0 + std::fabs(one->rows[i][c])))
                << "point " << i + 1 << " column " << c;
}

TEST_F(CurveTool, AWorkbookByItsNameAndARationsUnits)
{
    const QString book = tmp_.file(QStringLiteral("eğri.xlsx"));
    ToolRun r = solve({broiler(), QStringLiteral("--co2e"), factors(), QStringLiteral("--footprint-curve"), book});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(zeva::test::readAll(book).startsWith("PK"));

    const QString csv = tmp_.file(QStringLiteral("rasyon-eğri.csv"));
    r = solve({tmp_.file(QStringLiteral("Data/SUTINEGI.ZVF")), QStringLiteral("--co2e"),
               tmp_.file(QStringLiteral("rasyon.csv")), QStringLiteral("--footprint-curve"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::optional<CurveTable> t = readCurveTable(csv);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->header.value(1), QStringLiteral("CO2e (kg CO2e/hayvan/gün)"));
    EXPECT_EQ(t->header.value(2), QStringLiteral("Maliyet (TL/hayvan/gün)"));
    EXPECT_TRUE(t->header.contains(QStringLiteral("MISIR SİLAJI (kuru madde)")));
    ASSERT_GE(t->rows.size(), 1);
    // The dry matter fixed at 20 kg a day: the amounts add up to it.
    for (const QList<double>& row : t->rows) {
        double sum = 0.0;
        for (int c = 4; c < row.size(); ++c)
            sum += row[c];
        EXPECT_NEAR(sum, 20.0, 1e-6);
    }
}

TEST_F(CurveTool, RefusalsWriteNothing)
{
    const QString out = tmp_.file(QStringLiteral("e.csv"));
    const QString lacking = tmp_.file(QStringLiteral("eksik.csv"));
    curvetoolWrite(lacking, "Yem;CO2e\r\nMISIR;0,45\r\n");
    const QString co2e = QStringLiteral("--co2e");
    const QString curve = QStringLiteral("--footprint-curve");
    const struct {
        const char* what;
        QStringList args;
        int status;
        const char* told;  // on standard error
    } cases[] = {
        {"no factors", {broiler(), curve, out}, 2, "--footprint-curve yem maddelerinin faktörlerini ister"},
        {"with a cap", {broiler(), co2e, factors(), QStringLiteral("--co2e-max"), QStringLiteral("535"), curve, out},
         2, "Kullanım"},
        {"with the footprint report",
         {broiler(), co2e, factors(), QStringLiteral("--footprint"), tmp_.file(QStringLiteral("iz.txt")), curve, out},
         2, "Kullanım"},
        {"with a sweep", {broiler(), co2e, factors(), QStringLiteral("--sweep"), QStringLiteral("price:MISIR:10:12:2"), curve, out},
         2, "Kullanım"},
        {"no steps", {broiler(), co2e, factors(), curve, out, QStringLiteral("--curve-points"), QStringLiteral("0")},
         2, "--curve-points: 1 ile 200"},
        {"too many steps",
         {broiler(), co2e, factors(), curve, out, QStringLiteral("--curve-points"), QStringLiteral("201")}, 2,
         "--curve-points: 1 ile 200"},
        {"steps without a curve", {broiler(), co2e, factors(), QStringLiteral("--curve-points"), QStringLiteral("5")},
         2, "Kullanım"},
        {"a feed without a factor", {broiler(), co2e, lacking, curve, out}, 1, "karbon ayak izi faktörü yok"},
        {"over the problem file", {broiler(), co2e, factors(), curve, broiler()}, 2, "aynı dosya"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray problemBefore = zeva::test::readAll(broiler());
        const ToolRun r = solve(c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(tmp_.file(QStringLiteral("Data/BROYLER.TXT"))));
        EXPECT_EQ(zeva::test::readAll(broiler()), problemBefore);
    }
}

}  // namespace
