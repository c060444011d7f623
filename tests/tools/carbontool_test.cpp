// zeva-solve --co2e / --co2e-max / --footprint on the broiler example: a cap
// that binds, one that does not, one no formula can meet, a feed without a
// factor (named in the report, refused for a cap) and lists refused at their
// line, each with what it writes and what it leaves alone.
#include "core/carbon.h"
#include "core/pricelist.h"
#include "platform/codec.h"
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

// Every feed of the broiler example, as a Turkish spreadsheet saves the list:
// ';' cells, decimal commas, a header, Windows-1254; names in other letter
// cases, LUC left empty on some lines.
const QString kCarbontoolFactors = QStringLiteral(
    "Yem maddesi;CO2e (kg/kg);LUC\r\n"
    "mısır;0,45;0,05\r\nbuğday;0,40;\r\nSOYA KÜSPESİ 48;0,60;1,20\r\nTAM YAĞLI SOYA;0,70;1,00\r\n"
    "BALIK UNU;1,50;0\r\nSOYA YAĞI;1,2;0,8\r\nkireç taşı;0,05;\r\nDİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n"
    "DL-METİYONİN;5;\r\nL-LİZİN HCL;4;\r\n");

// The broiler's least-cost formula under these factors: 537.3786 kg CO2e per
// tonne; the least any formula meeting its limits can have: 530.3622.
constexpr double kCarbontoolPlain = 537.3786;
constexpr double kCarbontoolLeast = 530.3622;

void carbontoolWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// "Toplam, LUC hariç : [en az ]N" and "Gölge fiyat : N" of a footprint report.
std::optional<double> carbontoolValue(const QString& report, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*:\\s*(en az )?(-?[0-9.]+)"));
    const QRegularExpressionMatch m = re.match(report);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(2).toDouble();
}

// The report's cost line: "Birim Maliyet = 15.644".
double carbontoolCost(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1.0;
    const QString text = zeva::cp1254::decode(f.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Birim Maliyet = ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

class CarbonTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        ASSERT_EQ(zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                         {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()})
                      .exitCode,
                  0);
        carbontoolWrite(factors(), zeva::cp1254::encode(kCarbontoolFactors));
        broiler_ = tmp_.file(QStringLiteral("Data/BROYLER.ZVF"));
        report_ = tmp_.file(QStringLiteral("Data/BROYLER.TXT"));
        footprint_ = tmp_.file(QStringLiteral("iz.txt"));
    }
    QString factors() const { return tmp_.file(QStringLiteral("karbon.csv")); }
    ToolRun solve(const QStringList& args) const
    {
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), QStringList{broiler_} + args);
    }
    QString footprintText() const
    {
        QFile f(footprint_);
        return f.open(QIODevice::ReadOnly) ? zeva::cp1254::decode(f.readAll()) : QString();
    }

    zeva::test::TempDir tmp_;
    QString broiler_, report_, footprint_;
};

// The caps, each against the plain solve of the same problem.
TEST_F(CarbonTool, CapsBindingLooseAndUnmet)
{
    const ToolRun plain = solve({});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const double plainCost = carbontoolCost(report_);
    ASSERT_GT(plainCost, 0.0);
    QFile::remove(report_);

    const struct {
        const char* what;
        const char* cap;
        int status;
        const char* binding;  // the report's words; nullptr: no report
    } cases[] = {
        {"binding", "535", 0, ", bağlayıcı"},
        {"binding, decimal comma", "532,5", 0, ", bağlayıcı"},
        {"loose", "600", 0, ", bağlayıcı değil"},
        {"unmet", "300", 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(footprint_);
        QFile::remove(report_);
        const ToolRun r = solve({QStringLiteral("--co2e"), factors(), QStringLiteral("--co2e-max"),
                                 QString::fromLatin1(c.cap), QStringLiteral("--footprint"), footprint_});
        ASSERT_EQ(r.exitCode, c.status) << r.err.toStdString();
        const double cap = QString::fromLatin1(c.cap).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        if (!c.binding) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("%1 kg CO2e/ton sınırı karşılanamıyor; en az %2 mümkün.")
                                           .arg(QString::fromLatin1(c.cap))
                                           .arg(kCarbontoolLeast, 0, 'f', 4)))
                << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(footprint_));
            continue;
        }
        const QString text = footprintText();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("CO2e sınırı")));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.binding) + QStringLiteral("  "))) << text.toStdString();
        const auto total = carbontoolValue(text, QStringLiteral("Toplam, LUC hariç"));
        const auto shadow = carbontoolValue(text, QStringLiteral("Gölge fiyat"));
        ASSERT_TRUE(total && shadow) << text.toStdString();
        const double cost = carbontoolCost(report_);
        if (cap < kCarbontoolPlain) {
            // The cap holds with equality and costs more than the plain formula.
            EXPECT_NEAR(*total, cap, 1e-4);
            EXPECT_LT(*shadow, 0.0);
            EXPECT_GT(cost, plainCost);
        } else {
            EXPECT_NEAR(*total, kCarbontoolPlain, 1e-4);
            EXPECT_EQ(*shadow, 0.0);
            EXPECT_EQ(cost, plainCost);
        }
        // Every feed has a factor: the total without LUC is whole. Some LUC
        // cells were left empty: not known, so the LUC totals are lower
        // bounds and those feeds are named.
        EXPECT_FALSE(text.contains(QStringLiteral("Toplam, LUC hariç             : en az"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Toplam, LUC dahil             : en az "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("LUC payı bilinmeyen yem maddeleri (LUC toplamları en az bu kadardır):")));
        EXPECT_FALSE(text.contains(QStringLiteral("Faktörü olmayan")));
    }
}

// A feed without a factor: named in the report, whose totals are lower bounds;
// a cap is refused naming it, with nothing written.
TEST_F(CarbonTool, FeedWithoutFactorNamedAndCapRefused)
{
    QString lacking = kCarbontoolFactors;
    lacking.remove(QStringLiteral("SOYA YAĞI;1,2;0,8\r\n"));
    carbontoolWrite(factors(), zeva::cp1254::encode(lacking));

    const ToolRun capped = solve({QStringLiteral("--co2e"), factors(), QStringLiteral("--co2e-max"),
                                  QStringLiteral("600"), QStringLiteral("--footprint"), footprint_});
    EXPECT_EQ(capped.exitCode, 2);
    EXPECT_TRUE(capped.err.contains(QStringLiteral("faktörü yok, CO2e sınırı konamaz: SOYA YAĞI")))
        << capped.err.toStdString();
    EXPECT_TRUE(capped.err.contains(QStringLiteral("Hiçbir dosya yazılmadı")));
    EXPECT_FALSE(QFile::exists(footprint_));
    EXPECT_FALSE(QFile::exists(report_));

    const ToolRun r = solve({QStringLiteral("--co2e"), factors(), QStringLiteral("--footprint"), footprint_});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = footprintText();
    EXPECT_TRUE(text.contains(QStringLiteral("Toplam, LUC hariç             : en az "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Faktörü olmayan yem maddeleri")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n  SOYA YAĞI")));
    EXPECT_FALSE(text.contains(QStringLiteral("CO2e sınırı")));
}

// Lists refused whole at their line, and options that want the factors.
TEST_F(CarbonTool, BadListsAndOptionsRefusedWithNothingWritten)
{
    const struct {
        const char* what;
        QByteArray list;   // empty: the good list
        QStringList args;  // after the problem
        const char* says;
    } cases[] = {
        {"text for a number on line 3",
         zeva::cp1254::encode(QStringLiteral("Yem;CO2e;LUC\r\nMISIR;0,45;0\r\nBUĞDAY;kırk;0\r\n")), {}, ":3: "},
        {"an ambiguous thousands point on line 2",
         zeva::cp1254::encode(QStringLiteral("Yem;CO2e;LUC\r\nMISIR;1.450;0\r\n")), {}, ":2: "},
        {"a feed twice", zeva::cp1254::encode(QStringLiteral("MISIR;0,4\r\nmısır;0,5\r\n")), {}, "1. satırda da"},
        {"a negative factor", zeva::cp1254::encode(QStringLiteral("MISIR;-0,4\r\n")), {}, ":1: "},
        {"the cap without the factors", {}, {QStringLiteral("--co2e-max"), QStringLiteral("500")},
         "yem maddelerinin faktörlerini isterler"},
        {"a cap that is no number", {}, {QStringLiteral("--co2e"), QString(), QStringLiteral("--co2e-max"),
                                         QStringLiteral("beş yüz")}, "--co2e-max: 0 ya da daha büyük"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        carbontoolWrite(factors(), c.list.isEmpty() ? zeva::cp1254::encode(kCarbontoolFactors) : c.list);
        QStringList args = c.args;
        if (args.isEmpty())
            args = {QStringLiteral("--co2e"), factors(), QStringLiteral("--footprint"), footprint_};
        for (QString& a : args)
            if (a.isEmpty())
                a = factors();
        const ToolRun r = solve(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(footprint_));
        EXPECT_FALSE(QFile::exists(report_));
    }
}

}  // namespace

namespace {

// The dairy ration: its footprint and cap per animal and day, the feeds'
// as-fed kilograms being their dry matter over their KMO.
TEST_F(CarbonTool, RationPerAnimalAndDay)
{
    const QString ration = tmp_.file(QStringLiteral("Data/SUTINEGI.ZVF"));
    carbontoolWrite(factors(), zeva::cp1254::encode(QStringLiteral(
                                   "Yem;CO2e;LUC\r\nmısır silajı;0,15;\r\nYONCA KURU OTU;0,3;\r\nBUĞDAY SAMANI;0,1;\r\n"
                                   "MISIR;0,45;0,05\r\nARPA;0,4;\r\nBUĞDAY KEPEĞİ;0,3;\r\nSOYA KÜSPESİ 44;0,6;1,2\r\n"
                                   "AYÇİÇEK KÜSP 28;0,5;0,3\r\nPAMUK ÇİĞİDİ;0,8;\r\nKİREÇ TAŞI;0,05;\r\n"
                                   "DİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n")));
    const auto run = [&](const char* cap) {
        QFile::remove(footprint_);
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                      {ration, QStringLiteral("--co2e"), factors(), QStringLiteral("--co2e-max"),
                                       QString::fromLatin1(cap), QStringLiteral("--footprint"), footprint_});
    };
    const ToolRun loose = run("20");
    ASSERT_EQ(loose.exitCode, 0) << loose.err.toStdString();
    const auto plain = carbontoolValue(footprintText(), QStringLiteral("Toplam, LUC hariç"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(footprintText().contains(QStringLiteral("kg CO2e/hayvan/gün, bağlayıcı değil")));

    const double cap = std::floor((*plain - 0.2) * 10.0) / 10.0;
    const ToolRun bound = run(QByteArray::number(cap, 'f', 1).constData());
    ASSERT_EQ(bound.exitCode, 0) << bound.err.toStdString();
    const QString text = footprintText();
    EXPECT_TRUE(text.contains(QStringLiteral("kg CO2e/hayvan/gün, bağlayıcı  "))) << text.toStdString();
    EXPECT_NEAR(*carbontoolValue(text, QStringLiteral("Toplam, LUC hariç")), cap, 1e-4);
    EXPECT_LT(*carbontoolValue(text, QStringLiteral("Gölge fiyat")), 0.0);

    const ToolRun unmet = run("1");
    EXPECT_EQ(unmet.exitCode, 4);
    EXPECT_TRUE(unmet.err.contains(QStringLiteral("1 kg CO2e/hayvan/gün sınırı karşılanamıyor; en az ")))
        << unmet.err.toStdString();
    EXPECT_FALSE(QFile::exists(footprint_));
}

}  // namespace

namespace {

// A reference matrix's companion table as the factors: the same footprint as
// the list's; a damaged table refused with nothing written.
TEST_F(CarbonTool, CompanionTableAsTheFactors)
{
    QList<zeva::CarbonFactor> table;
    QString error;
    ASSERT_TRUE(zeva::readCarbonList(zeva::readListFile(zeva::cp1254::encode(kCarbontoolFactors), factors()), factors(),
                                     &table, &error))
        << error.toStdString();
    const QString companion = tmp_.file(QStringLiteral("MATNRC_KARBON.DBF"));
    ASSERT_TRUE(zeva::writeCarbonTable(companion, table, &error)) << error.toStdString();
    const ToolRun r = solve({QStringLiteral("--co2e"), companion, QStringLiteral("--footprint"), footprint_});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto total = carbontoolValue(footprintText(), QStringLiteral("Toplam, LUC hariç"));
    ASSERT_TRUE(total);
    EXPECT_NEAR(*total, kCarbontoolPlain, 1e-4);

    QFile::remove(footprint_);
    QFile::remove(report_);
    carbontoolWrite(companion, "\x03" "damaged");
    const ToolRun bad = solve({QStringLiteral("--co2e"), companion, QStringLiteral("--footprint"), footprint_});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("MATNRC_KARBON.DBF: "))) << bad.err.toStdString();
    EXPECT_FALSE(QFile::exists(footprint_));
    EXPECT_FALSE(QFile::exists(report_));
}

}  // namespace

namespace {

// Without --co2e the cap and the report take the problem's own factors, the
// table beside the problem file the program's window writes: the same
// footprint and cap as the list's. Without that table the run is refused
// with nothing written; a damaged one likewise, naming it.
TEST_F(CarbonTool, TheProblemsOwnFactorsWithoutCo2e)
{
    QList<zeva::CarbonFactor> table;
    QString error;
    ASSERT_TRUE(zeva::readCarbonList(zeva::readListFile(zeva::cp1254::encode(kCarbontoolFactors), factors()), factors(),
                                     &table, &error))
        << error.toStdString();
    const QString own = tmp_.file(QStringLiteral("Data/BROYLER_KARBON.DBF"));
    const struct {
        const char* what;
        int table;  // 0 none, 1 the factors, 2 damaged
        QStringList args;
        int status;
        const char* says;     // on standard error; null: nothing asked of it
        double total;         // the report's total; 0: no report
    } cases[] = {
        {"the report", 1, {QStringLiteral("--footprint"), footprint_}, 0, nullptr, kCarbontoolPlain},
        {"a binding cap", 1, {QStringLiteral("--co2e-max"), QStringLiteral("535"), QStringLiteral("--footprint"),
                              footprint_}, 0, nullptr, 535.0},
        {"a cap no formula meets", 1, {QStringLiteral("--co2e-max"), QStringLiteral("520")}, 4,
         "520 kg CO2e/ton sınırı karşılanamıyor; en az 530.3622", 0.0},
        {"no table", 0, {QStringLiteral("--footprint"), footprint_}, 2, "BROYLER_KARBON.DBF", 0.0},
        {"a damaged table", 2, {QStringLiteral("--co2e-max"), QStringLiteral("535")}, 2, "BROYLER_KARBON.DBF: ", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(own);
        QFile::remove(footprint_);
        QFile::remove(report_);
        if (c.table == 1) {
            ASSERT_TRUE(zeva::writeCarbonTable(own, table, &error)) << error.toStdString();
        } else if (c.table == 2) {
            carbontoolWrite(own, "\x03" "damaged");
        }
        const ToolRun r = solve(c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        if (c.says) {
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        }
        if (c.total > 0.0) {
            const auto total = carbontoolValue(footprintText(), QStringLiteral("Toplam, LUC hariç"));
            ASSERT_TRUE(total) << footprintText().toStdString();
            EXPECT_NEAR(*total, c.total, 1e-4);
        } else {
            EXPECT_FALSE(QFile::exists(footprint_));
        }
        if (c.status == 2) {
            EXPECT_FALSE(QFile::exists(report_));
        }
    }
}

}  // namespace
