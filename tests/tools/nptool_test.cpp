// zeva-solve's nitrogen and phosphorus balance and its caps on the dairy
// ration example (HP at least 3300 g a day: 528 g of N; FOSFOR at least 76 g),
// a small ration whose HP is kept in %, and the broiler example (a compound
// feed): the values by hand from the problems' own limits, caps binding,
// loose and unmet, and what is refused with nothing written.
#include "platform/codec.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

// A ration of two feeds, 10 kg of dry matter a day, its HP in % of the dry
// matter at least 150 (kg x %): 1.5 kg of crude protein, 240 g of N. No
// FOSFOR row, and a row already named as the N cap's.
const char* const kNptoolLean =
    "[PROBLEM]\nTIP=G\nMIKTAR=1.000\nPARABIRIMI=TL\nAGIRLIKBIRIMI=Kg\n\n"
    "[YEMLER]\nYMNAME,YMPRICE,YMFIX,YMLLIMIT,YMULIMIT\nÇAYIR OTU,1,,,\nSOYA KÜSPESİ,2,,,\n\n"
    "[BESINLER]\nBMNAME,BMUNIT,BMFIX,BMLLIMIT,BMULIMIT\nKMT,Kg/Kg,10,,\nKMO,%,,,\nHP,%,,150,\nN ALIMI,g/Kg,,,\n\n"
    "[ORANLAR]\nBMONAME1,BMONAME2,BMOFIX,BMOLLIMIT,BMOULIMIT\n\n"
    "[MATRIS]\nBMNAME,ÇAYIR OTU,SOYA KÜSPESİ\nKMT,1,1\nKMO,88,89\nHP,10,20\nN ALIMI,1,1\n";

// Two feeds, 10 kg of dry matter: one rich in N (200 g HP, 3 g P a kg), one
// in P (100 g HP, 6 g P). N = 160 + 16 x (x: kg of the first), P = 60 - 3 x:
// at most 170 g of N wants x <= 0.625, at most 40 g of P x >= 6.67.
const char* const kNptoolPair =
    "[PROBLEM]\nTIP=G\nMIKTAR=1.000\nPARABIRIMI=TL\nAGIRLIKBIRIMI=Kg\n\n"
    "[YEMLER]\nYMNAME,YMPRICE,YMFIX,YMLLIMIT,YMULIMIT\nKANOLA KÜSPESİ,3,,,\nKEPEK,1,,,\n\n"
    "[BESINLER]\nBMNAME,BMUNIT,BMFIX,BMLLIMIT,BMULIMIT\nKMT,Kg/Kg,10,,\nKMO,%,,,\nHP,g/Kg,,,\nFOSFOR,g/Kg,,,\n\n"
    "[ORANLAR]\nBMONAME1,BMONAME2,BMOFIX,BMOLLIMIT,BMOULIMIT\n\n"
    "[MATRIS]\nBMNAME,KANOLA KÜSPESİ,KEPEK\nKMT,1,1\nKMO,90,89\nHP,200,100\nFOSFOR,3,6\n";

void nptoolWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The numbers of a report line that starts with `label`.
std::vector<double> nptoolNumbers(const QString& text, const QString& label)
{
    std::vector<double> out;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(label + QLatin1Char(' '))) {
            auto it = QRegularExpression(QStringLiteral("-?[0-9]+\\.[0-9]+")).globalMatch(line.mid(label.size()));
            while (it.hasNext())
                out.push_back(it.next().captured(0).toDouble());
            break;
        }
    return out;
}

// The solution report's cost: "Günlük Maliyet = 197.941", "Birim Maliyet = ...".
double nptoolCost(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1.0;
    const QString text = zeva::cp1254::decode(f.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Maliyet = ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

class NpTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        const QString src = tmp_.file(QStringLiteral("src"));
        ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/examples")));
        for (const char* name : {"MATNRC.csv", "MATKUMAD.csv", "examples/SUTINEGI.txt", "examples/BROYLER.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEVA_SOURCE_DATA "/") + QString::fromLatin1(name),
                                    src + QLatin1Char('/') + QString::fromLatin1(name)));
        nptoolWrite(src + QStringLiteral("/examples/YALIN.txt"), QByteArray(kNptoolLean));
        nptoolWrite(src + QStringLiteral("/examples/IKILI.txt"), QByteArray(kNptoolPair));
        const ToolRun made = zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                                    {src, tmp_.file(QStringLiteral("data"))});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        report_ = tmp_.file(QStringLiteral("data/Data/SUTINEGI.TXT"));
        balance_ = tmp_.file(QStringLiteral("denge.txt"));
    }
    QString problem(const char* name) const
    {
        return tmp_.file(QStringLiteral("data/Data/%1.ZVF").arg(QString::fromLatin1(name)));
    }
    ToolRun solve(const char* name, const QStringList& args) const
    {
        QFile::remove(balance_);
        QFile::remove(report_);
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                      QStringList{problem(name)} + args + QStringList{QStringLiteral("--footprint"),
                                                                                      balance_},
                                      {}, 1700000000);
    }
    QString balanceText() const
    {
        QFile f(balance_);
        return f.open(QIODevice::ReadOnly) ? zeva::cp1254::decode(f.readAll()) : QString();
    }

    zeva::test::TempDir tmp_;
    QString report_, balance_;
};

// The dairy ration with 30 kg of milk at 3.2 % true protein: the milk takes
// 30 x 3.2 / 100 x 1000 / 6.38 = 150.4702 g of N and 30 x 0.9 = 27 g of P.
TEST_F(NpTool, DairyRationBalanceAndCaps)
{
    const QStringList milk{QStringLiteral("--milk-yield"), QStringLiteral("30"), QStringLiteral("--milk-protein"),
                           QStringLiteral("3,2")};
    const ToolRun plain = solve("SUTINEGI", milk);
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const double plainCost = nptoolCost(report_);
    ASSERT_GT(plainCost, 0.0);
    const QString plainText = balanceText();
    ASSERT_EQ(nptoolNumbers(plainText, QStringLiteral("Alınan")).size(), 2u) << plainText.toStdString();
    const double plainP = nptoolNumbers(plainText, QStringLiteral("Alınan"))[1];
    EXPECT_GT(plainP, 76.0);
    EXPECT_NEAR(nptoolNumbers(plainText, QStringLiteral("Alınan"))[0], 528.0, 1e-4);
    EXPECT_EQ(nptoolNumbers(plainText, QStringLiteral("Sütle çıkan")), (std::vector<double>{150.4702, 27.0}));
    EXPECT_NEAR(nptoolNumbers(plainText, QStringLiteral("Atılan"))[0], 377.5298, 1e-4);
    EXPECT_NEAR(nptoolNumbers(plainText, QStringLiteral("Atılan"))[1], plainP - 27.0, 1e-4);
    EXPECT_TRUE(plainText.contains(QStringLiteral("Süt             : 30 kg/gün, gerçek protein %3.2")));

    const struct {
        const char* what;
        QStringList args;
        int status;
        std::optional<double> pOut;  // P excreted; none: no report
        const char* says;            // in the report, or on standard error when unmet
    } cases[] = {
        {"P cap binding", {QStringLiteral("--p-excreted-max"), QStringLiteral("55")}, 0, 55.0,
         "Atılan fosfor sınırı          : 55.0000 g/hayvan/gün, bağlayıcı  "},
        {"P cap binding, decimal comma, both caps",
         {QStringLiteral("--p-excreted-max"), QStringLiteral("52,5"), QStringLiteral("--n-excreted-max"),
          QStringLiteral("400")},
         0, 52.5, "Atılan azot sınırı            : 400.0000 g/hayvan/gün, bağlayıcı değil"},
        {"P cap loose", {QStringLiteral("--p-excreted-max"), QStringLiteral("70")}, 0, std::nullopt,
         ", bağlayıcı değil"},
        // The least P any formula can give: 76 g less the milk's 27.
        {"P cap unmet", {QStringLiteral("--p-excreted-max"), QStringLiteral("30")}, 4, std::nullopt,
         "30 g/hayvan/gün atılan fosfor sınırı karşılanamıyor; en az 49 mümkün."},
        {"N cap unmet", {QStringLiteral("--n-excreted-max"), QStringLiteral("300")}, 4, std::nullopt,
         "300 g/hayvan/gün atılan azot sınırı karşılanamıyor; en az 377.5298 mümkün."},
        {"both caps, P binding near its least",
         {QStringLiteral("--n-excreted-max"), QStringLiteral("377,6"), QStringLiteral("--p-excreted-max"),
          QStringLiteral("49,5")},
         0, 49.5, "bağlayıcı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = solve("SUTINEGI", milk + c.args);
        ASSERT_EQ(r.exitCode, c.status) << r.err.toStdString();
        if (c.status == 4) {
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(balance_));
            continue;
        }
        const QString text = balanceText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        const std::vector<double> out = nptoolNumbers(text, QStringLiteral("Atılan"));
        ASSERT_EQ(out.size(), 2u) << text.toStdString();
        const QRegularExpressionMatch shadow =
            QRegularExpression(QStringLiteral("Gölge fiyat\\s*: (-?[0-9.]+) TL/g P")).match(text);
        ASSERT_TRUE(shadow.hasMatch()) << text.toStdString();
        if (c.pOut) {
            EXPECT_NEAR(out[1], *c.pOut, 1e-4);
            EXPECT_LT(shadow.captured(1).toDouble(), 0.0);
            EXPECT_GT(nptoolCost(report_), plainCost);
        } else {
            EXPECT_NEAR(out[1], plainP - 27.0, 1e-4);
            EXPECT_EQ(shadow.captured(1).toDouble(), 0.0);
            EXPECT_EQ(nptoolCost(report_), plainCost);
        }
        EXPECT_NEAR(out[0], 377.5298, 1e-4);
    }
}

// Without milk everything taken in is excreted; HP kept in % counts 10 g
// per kg; a compound feed's balance is per tonne (the broiler's HP at its
// lower limit of 22 %: 220 kg of crude protein, 35.2 kg of N a tonne).
TEST_F(NpTool, UnitsAndKindsByHand)
{
    const struct {
        const char* problem;
        const char* what;
        const char* in;  // the label of what comes in
        double n;
        const char* says;
    } cases[] = {
        {"YALIN", "HP in %, no milk", "Alınan", 240.0, "Süt             : verilmedi"},
        {"BROYLER", "compound feed", "Toplam", 35.2, "Problemde FOSFOR besin maddesi yok: fosfor hesaplanamadı."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = solve(c.problem, {QStringLiteral("--np-balance")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString text = balanceText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("AZOT VE FOSFOR DENGESİ"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        const std::vector<double> in = nptoolNumbers(text, QString::fromUtf8(c.in));
        ASSERT_FALSE(in.empty()) << text.toStdString();
        EXPECT_NEAR(in[0], c.n, 1e-4);
        if (QByteArray(c.in) == "Alınan") {
            EXPECT_EQ(nptoolNumbers(text, QStringLiteral("Atılan")).front(), in[0]);
        }
    }
}

// With the carbon factors the section follows the footprint report, which
// keeps every byte it has without it.
TEST_F(NpTool, AfterTheCarbonFootprintReport)
{
    const QString factors = tmp_.file(QStringLiteral("karbon.csv"));
    nptoolWrite(factors, zeva::cp1254::encode(QStringLiteral(
                             "Yem;CO2e;LUC\r\nMISIR SİLAJI;0,15;\r\nYONCA KURU OTU;0,3;\r\nBUĞDAY SAMANI;0,1;\r\n"
                             "MISIR;0,45;0,05\r\nARPA;0,4;\r\nBUĞDAY KEPEĞİ;0,3;\r\nSOYA KÜSPESİ 44;0,6;1,2\r\n"
                             "AYÇİÇEK KÜSP 28;0,5;0,3\r\nPAMUK ÇİĞİDİ;0,8;\r\nKİREÇ TAŞI;0,05;\r\n"
                             "DİKALS.FOSFAT;1,1;\r\nTUZ;0,1;\r\n")));
    const QStringList carbon{QStringLiteral("--co2e"), factors, QStringLiteral("--co2e-max"), QStringLiteral("20"),
                             QStringLiteral("--milk-yield"), QStringLiteral("30"), QStringLiteral("--milk-protein"),
                             QStringLiteral("3.2")};
    ASSERT_EQ(solve("SUTINEGI", carbon.mid(0, 4)).exitCode, 0);
    QFile alone(balance_);
    ASSERT_TRUE(alone.open(QIODevice::ReadOnly));
    const QByteArray footprint = alone.readAll();
    alone.close();
    ASSERT_TRUE(footprint.startsWith("KARBON AYAK"));

    const ToolRun r = solve("SUTINEGI", carbon + QStringList{QStringLiteral("--p-excreted-max"), QStringLiteral("70")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile both(balance_);
    ASSERT_TRUE(both.open(QIODevice::ReadOnly));
    const QByteArray bytes = both.readAll();
    ASSERT_TRUE(bytes.startsWith(footprint));
    const QString section = zeva::cp1254::decode(bytes.mid(footprint.size()));
    EXPECT_TRUE(section.startsWith(QStringLiteral("%1\r\nAZOT VE FOSFOR DENGESİ").arg(QString(100, QLatin1Char(' ')))))
        << section.toStdString();
    EXPECT_FALSE(section.contains(QStringLiteral("Problem dosyası")));
    EXPECT_TRUE(section.contains(QStringLiteral("Atılan fosfor sınırı          : 70.0000 g/hayvan/gün")));

    // An unmet P cap beside a loose carbon cap: only the P cap is told.
    const ToolRun unmet =
        solve("SUTINEGI", carbon + QStringList{QStringLiteral("--p-excreted-max"), QStringLiteral("45")});
    EXPECT_EQ(unmet.exitCode, 4);
    EXPECT_EQ(unmet.err.trimmed(), QStringLiteral("45 g/hayvan/gün atılan fosfor sınırı karşılanamıyor; en az 49 mümkün."));
}

// Caps each of which a formula can meet, but no formula both: told so, with
// nothing written; one alone, the least told.
TEST_F(NpTool, CapsMetAloneNotTogether)
{
    const struct {
        const char* what;
        QStringList args;
        const char* says;
    } cases[] = {
        {"both", {QStringLiteral("--n-excreted-max"), QStringLiteral("170"), QStringLiteral("--p-excreted-max"),
                  QStringLiteral("40")},
         "Atılan azot ve fosfor sınırlarının her biri tek başına karşılanabilir, ama birlikte karşılanamıyor."},
        {"N below its least", {QStringLiteral("--n-excreted-max"), QStringLiteral("150")},
         "150 g/hayvan/gün atılan azot sınırı karşılanamıyor; en az 160 mümkün."},
        {"P below its least", {QStringLiteral("--p-excreted-max"), QStringLiteral("29,5")},
         "29.5 g/hayvan/gün atılan fosfor sınırı karşılanamıyor; en az 30 mümkün."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = solve("IKILI", c.args);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(balance_));
    }
    // The P cap alone: the dearer feed from 20/3 kg on, N = 160 + 16 x 20/3.
    const ToolRun met = solve("IKILI", {QStringLiteral("--p-excreted-max"), QStringLiteral("40")});
    ASSERT_EQ(met.exitCode, 0) << met.err.toStdString();
    const std::vector<double> out = nptoolNumbers(balanceText(), QStringLiteral("Atılan"));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0], 160.0 + 16.0 * 20.0 / 3.0, 1e-4);
    EXPECT_NEAR(out[1], 40.0, 1e-4);
}

// What is refused before anything is written, with its reason.
TEST_F(NpTool, RefusedWithNothingWritten)
{
    const struct {
        const char* what;
        const char* problem;
        QStringList args;
        bool footprint;  // --footprint FILE given
        const char* says;
    } cases[] = {
        {"a cap on a compound feed", "BROYLER", {QStringLiteral("--n-excreted-max"), QStringLiteral("10")}, true,
         "Karma yeme atılan azot sınırı konamaz"},
        {"milk for a compound feed", "BROYLER",
         {QStringLiteral("--milk-yield"), QStringLiteral("30"), QStringLiteral("--milk-protein"), QStringLiteral("3")},
         true, "Süt verimi günlük rasyon içindir"},
        {"the yield without the protein", "SUTINEGI", {QStringLiteral("--milk-yield"), QStringLiteral("30")}, true,
         "birlikte verilir"},
        {"a protein typed without its point", "SUTINEGI",
         {QStringLiteral("--milk-yield"), QStringLiteral("30"), QStringLiteral("--milk-protein"), QStringLiteral("32")},
         true, "gerçek protein oranı"},
        {"a cap that is no number", "SUTINEGI", {QStringLiteral("--p-excreted-max"), QStringLiteral("elli")}, true,
         "--p-excreted-max: 0 ya da daha büyük"},
        {"a negative cap", "SUTINEGI", {QStringLiteral("--p-excreted-max"), QStringLiteral("-5")}, true,
         "--p-excreted-max: 0 ya da daha büyük"},
        {"the balance with nowhere to go", "SUTINEGI", {QStringLiteral("--np-balance")}, false,
         "--footprint FILE raporuna yazılır"},
        {"no FOSFOR row", "YALIN", {QStringLiteral("--p-excreted-max"), QStringLiteral("10")}, true,
         "Problemde FOSFOR besin maddesi yok: atılan fosfor sınırı konamaz."},
        {"a row named as the cap's", "YALIN", {QStringLiteral("--n-excreted-max"), QStringLiteral("300")}, true,
         "N ALIMI adlı bir besin maddesi zaten var"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString solution = problem(c.problem).replace(QStringLiteral(".ZVF"), QStringLiteral(".TXT"));
        QFile::remove(solution);
        QFile::remove(balance_);
        const ToolRun r = zeva::test::runProgram(
            QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
            QStringList{problem(c.problem)} + c.args
                + (c.footprint ? QStringList{QStringLiteral("--footprint"), balance_} : QStringList{}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(balance_));
        EXPECT_FALSE(QFile::exists(solution));
    }
}

}  // namespace
