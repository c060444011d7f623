// zeva-solve --plan with --co2e, --plan-footprint, --plan-co2e-max and
// --product-co2e-max: a plan of the broiler example twice (10 and 5 tonnes),
// in one period and over two. The broiler's least-cost formula under these
// factors has 537.3786 kg CO2e per tonne and the least any formula meeting
// its limits can have is 530.3622 (the carbon oracle's figures for the single
// solve): the plan's figures follow from them by hand.
#include "platform/codec.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

using zeva::test::ToolRun;

const QString kPlanFootprintFactors = QStringLiteral(
    "Yem maddesi;CO2e (kg/kg);LUC\r\n"
    "mısır;0,45;0,05\r\nbuğday;0,40;0\r\nSOYA KÜSPESİ 48;0,60;1,20\r\nTAM YAĞLI SOYA;0,70;1,00\r\n"
    "BALIK UNU;1,50;0\r\nSOYA YAĞI;1,2;0,8\r\nkireç taşı;0,05;0\r\nDİKALS.FOSFAT;1,1;0\r\nTUZ;0,1;0\r\n"
    "DL-METİYONİN;5;0\r\nL-LİZİN HCL;4;0\r\n");
constexpr double kPlanFootprintPlain = 537.3786;  // kg CO2e per tonne
constexpr double kPlanFootprintLeast = 530.3622;
constexpr double kPlanFootprintTonnes = 15.0;

void planFootprintWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString planFootprintRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? zeva::cp1254::decode(f.readAll()) : QString();
}

// The number after `label` and its colon ("en az " allowed before it).
std::optional<double> planFootprintValue(const QString& text, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*:\\s*(en az )?(-?[0-9.]+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? std::optional<double>(m.captured(2).toDouble()) : std::nullopt;
}

// The cap lines of a footprint report: name, cap, reached, shadow (none: not
// binding).
struct CapLine {
    QString name;
    double cap = 0.0, reached = 0.0;
    std::optional<double> shadow;
};
std::vector<CapLine> planFootprintCaps(const QString& text)
{
    std::vector<CapLine> out;
    const QRegularExpression re(QStringLiteral("(?m)^(.{30})\\s*([0-9.]+)\\s+([0-9.]+)\\s+kg CO2e(?:/ton)?\\s+"
                                               "(-?[0-9.]+|bağlayıcı değil)"));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        CapLine c{m.captured(1).trimmed(), m.captured(2).toDouble(), m.captured(3).toDouble(), std::nullopt};
        if (m.captured(4) != QStringLiteral("bağlayıcı değil"))
            c.shadow = m.captured(4).toDouble();
        out.push_back(c);
    }
    return out;
}

class PlanFootprintTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        ASSERT_EQ(zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                         {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()})
                      .exitCode,
                  0);
        planFootprintWrite(factors(), zeva::cp1254::encode(kPlanFootprintFactors));
        planFootprintWrite(plan(), "Problem dosyası;Miktar (Kg)\r\nBROYLER.ZVF;10000\r\nbroyler.zvf;5000\r\n");
        planFootprintWrite(periods(), "BROYLER.ZVF;10000;;1\r\nBROYLER.ZVF;5000;;2\r\n");
    }
    QString factors() const { return tmp_.file(QStringLiteral("karbon.csv")); }
    QString plan() const { return tmp_.file(QStringLiteral("Data/HAFTA.csv")); }
    QString periods() const { return tmp_.file(QStringLiteral("Data/DONEM.csv")); }
    QString footprint() const { return tmp_.file(QStringLiteral("iz.txt")); }
    QString planReport() const { return tmp_.file(QStringLiteral("Data/HAFTA çıktıları/HAFTA_PLAN.TXT")); }
    ToolRun solve(const QStringList& args) const
    {
        return zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    }
    // The plan report's total cost.
    double planCost() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Toplam Maliyet = ([0-9.]+)")).match(planFootprintRead(planReport()));
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    }

    zeva::test::TempDir tmp_;
};

// The caps of a plan of one period and one over two: binding, loose and
// unmet, each against the figures by hand; a binding cap's shadow price
// against the plan's cost with the cap one kg higher.
TEST_F(PlanFootprintTool, CapsBindingLooseAndUnmet)
{
    const QStringList common{QStringLiteral("--co2e"), factors(), QStringLiteral("--plan-footprint"), footprint()};
    const ToolRun plain = solve(QStringList{QStringLiteral("--plan"), plan()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const double plainCost = planCost();
    ASSERT_GT(plainCost, 0.0);

    const struct {
        const char* what;
        bool overPeriods;
        const char* option;
        const char* cap;
        int status;
        double total;  // the plan's kg CO2e; unmet: the least told
    } cases[] = {
        {"total, binding", false, "--plan-co2e-max", "8000", 0, 8000.0},
        {"total, binding, decimal comma", false, "--plan-co2e-max", "7990,5", 0, 7990.5},
        {"total, loose", false, "--plan-co2e-max", "9000", 0, kPlanFootprintTonnes * kPlanFootprintPlain},
        {"total, unmet", false, "--plan-co2e-max", "7000", 4, kPlanFootprintTonnes * kPlanFootprintLeast},
        {"per tonne, binding", false, "--product-co2e-max", "535", 0, kPlanFootprintTonnes * 535.0},
        {"per tonne, loose", false, "--product-co2e-max", "600", 0, kPlanFootprintTonnes * kPlanFootprintPlain},
        {"per tonne, unmet", false, "--product-co2e-max", "460", 4, kPlanFootprintLeast},
        {"over periods, total, binding", true, "--plan-co2e-max", "8000", 0, 8000.0},
        {"over periods, total, unmet", true, "--plan-co2e-max", "7000", 4, kPlanFootprintTonnes * kPlanFootprintLeast},
        {"over periods, per tonne, binding", true, "--product-co2e-max", "535", 0, kPlanFootprintTonnes * 535.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(footprint());
        const QString capText = QString::fromLatin1(c.cap);
        const double cap = QString(capText).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const QStringList base{QStringLiteral("--plan"), c.overPeriods ? periods() : plan(), QString::fromLatin1(c.option)};
        const ToolRun r = solve(base + QStringList{capText} + common);
        ASSERT_EQ(r.exitCode, c.status) << r.err.toStdString();
        if (c.status == 4) {
            // The least possible, to the four decimals it is told with.
            const QString told = QString::fromLatin1(c.option) == QLatin1String("--plan-co2e-max")
                                     ? QStringLiteral("Planın toplamı için %1 kg CO2e sınırı karşılanamıyor; en az "
                                                      "([0-9.]+) kg CO2e mümkün\\.")
                                           .arg(QRegularExpression::escape(capText))
                                     : QStringLiteral("BROYLER: %1 kg CO2e/ton sınırı karşılanamıyor; en az ([0-9.]+) "
                                                      "mümkün\\.")
                                           .arg(QRegularExpression::escape(capText));
            const QRegularExpressionMatch m = QRegularExpression(told).match(r.err);
            ASSERT_TRUE(m.hasMatch()) << r.err.toStdString() << "\nexpected: " << told.toStdString();
            EXPECT_NEAR(m.captured(1).toDouble(), c.total, 2e-3) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(footprint()));
            continue;
        }
        const QString text = planFootprintRead(footprint());
        ASSERT_FALSE(text.isEmpty());
        const auto total = planFootprintValue(text, QStringLiteral("Planın toplamı, LUC hariç"));
        ASSERT_TRUE(total) << text.toStdString();
        EXPECT_NEAR(*total, c.total, 2e-3) << text.toStdString();
        const std::vector<CapLine> caps = planFootprintCaps(text);
        const bool perTonne = QString::fromLatin1(c.option) == QLatin1String("--product-co2e-max");
        ASSERT_EQ(caps.size(), perTonne ? 2u : 1u) << text.toStdString();
        const bool binding = c.total < kPlanFootprintTonnes * kPlanFootprintPlain - 1e-3;
        for (const CapLine& l : caps) {
            EXPECT_EQ(l.cap, cap);
            EXPECT_LE(l.reached, cap + 1e-3);
            EXPECT_EQ(l.shadow.has_value(), binding) << l.name.toStdString();
            if (binding) {
                EXPECT_LT(*l.shadow, 0.0);
                EXPECT_NEAR(l.reached, cap, 1e-3);
            }
        }
        if (c.overPeriods) {
            // The periods' totals add up to the plan's.
            const auto first = planFootprintValue(text, QStringLiteral("  1. dönem"));
            const auto second = planFootprintValue(text, QStringLiteral("  2. dönem"));
            ASSERT_TRUE(first && second) << text.toStdString();
            EXPECT_NEAR(*first + *second, *total, 2e-3);
            continue;
        }
        const double cost = planCost();
        if (!binding) {
            EXPECT_EQ(cost, plainCost);
            continue;
        }
        EXPECT_GT(cost, plainCost);
        if (perTonne)
            continue;
        // The shadow price is the cost's change with one kg CO2e more.
        const double shadow = *caps.front().shadow;
        ASSERT_EQ(solve(base + QStringList{QString::number(cap + 1.0)} + common).exitCode, 0);
        EXPECT_NEAR(planCost() - cost, shadow, 2e-3);
    }
}

// Without a cap the plan report is byte for byte the plain run's; the
// footprint report holds each product's figures.
TEST_F(PlanFootprintTool, FootprintLeavesThePlanReportAlone)
{
    ASSERT_EQ(solve({QStringLiteral("--plan"), plan()}).exitCode, 0);
    QFile plainFile(planReport());
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    const QByteArray plainBytes = plainFile.readAll();
    plainFile.close();
    const ToolRun r = solve({QStringLiteral("--plan"), plan(), QStringLiteral("--co2e"), factors(),
                             QStringLiteral("--plan-footprint"), footprint()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile again(planReport());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), plainBytes);
    const QString text = planFootprintRead(footprint());
    for (const char* line : {"BROYLER                          10.000        5373.786",
                             "BROYLER                           5.000        2686.893"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Planın toplamı, LUC hariç   : 8060.679 kg CO2e")));
    EXPECT_FALSE(text.contains(QStringLiteral("CO2e Sınırı")));
}

// A feed without a factor: the footprint a lower bound naming it, a cap
// refused naming it with nothing written; options that want the factors or a
// number refused as usage errors.
TEST_F(PlanFootprintTool, MissingFactorsAndBadOptions)
{
    QString lacking = kPlanFootprintFactors;
    lacking.remove(QStringLiteral("TUZ;0,1;0\r\n"));
    const QString lackingFile = tmp_.file(QStringLiteral("eksik.csv"));
    planFootprintWrite(lackingFile, zeva::cp1254::encode(lacking));

    const struct {
        const char* what;
        QStringList args;
        int status;
        const char* says;
        bool report;
    } cases[] = {
        {"a feed without a factor, no cap",
         {QStringLiteral("--co2e"), lackingFile, QStringLiteral("--plan-footprint"), footprint()}, 0, "", true},
        {"a feed without a factor under a cap",
         {QStringLiteral("--co2e"), lackingFile, QStringLiteral("--plan-co2e-max"), QStringLiteral("9000"),
          QStringLiteral("--plan-footprint"), footprint()},
         1, "faktörü yok, CO2e sınırı konamaz: BROYLER (TUZ)", false},
        {"a cap without the factors", {QStringLiteral("--product-co2e-max"), QStringLiteral("500")}, 2,
         "faktörlerini isterler", false},
        {"the report without the factors", {QStringLiteral("--plan-footprint"), footprint()}, 2,
         "faktörlerini isterler", false},
        {"a cap that is no number",
         {QStringLiteral("--co2e"), factors(), QStringLiteral("--plan-co2e-max"), QStringLiteral("çok")}, 2,
         "--plan-co2e-max: \"çok\"", false},
        {"a negative cap",
         {QStringLiteral("--co2e"), factors(), QStringLiteral("--product-co2e-max"), QStringLiteral("-1")}, 2,
         "--product-co2e-max: \"-1\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(footprint());
        QFile::remove(planReport());
        const ToolRun r = solve(QStringList{QStringLiteral("--plan"), plan()} + c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(footprint()), c.report);
        EXPECT_EQ(QFile::exists(planReport()), c.status == 0);
        if (c.report) {
            const QString text = planFootprintRead(footprint());
            EXPECT_TRUE(text.contains(QStringLiteral("Planın toplamı, LUC hariç   : en az "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n  TUZ"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("450.999 *"))) << text.toStdString();
        }
    }

    // A LUC share left empty is not known: the LUC totals are lower bounds,
    // the feed named; the footprint without LUC stays whole.
    QString emptyLuc = kPlanFootprintFactors;
    emptyLuc.replace(QStringLiteral("TUZ;0,1;0\r\n"), QStringLiteral("TUZ;0,1;\r\n"));
    planFootprintWrite(lackingFile, zeva::cp1254::encode(emptyLuc));
    QFile::remove(footprint());
    const ToolRun r = solve({QStringLiteral("--plan"), plan(), QStringLiteral("--co2e"), lackingFile,
                             QStringLiteral("--plan-footprint"), footprint()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = planFootprintRead(footprint());
    EXPECT_TRUE(text.contains(QStringLiteral("Planın toplamı, LUC hariç   : 8060.679 kg CO2e"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LUC payı                    : en az "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LUC payı bilinmeyen yem maddeleri"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("450.999 +"))) << text.toStdString();
}

}  // namespace
