// The units of the ranges report: under every limit, the unit of its values
// and of its shadow price (the cost's unit per unit of the row), and a daily
// ration's KMO row with its reached value and its range in the one unit of
// the row. ZEVA_UPDATE_GOLDEN=1 writes the golden file anew.
#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "platform/storewrite.h"

#include "problembuilder.h"
#include "support/reportfixture.h"
#include "support/fakeport.h"
#include "support/problemfolder.h"
#include "support/files.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

using namespace zeva;
using zeva::test::FakePort;
using zeva::test::ProblemBuilder;

namespace {

using zeva::test::none;
using zeva::test::kClock;

// A small daily ration whose KMO lower limit binds: the cheap silage is held
// back by it. KMO's dry-matter ratios per feed are kept here to check the
// report's KMO line against.
const double kKmo[] = {35, 89, 89, 89};

void kmoRation()
{
    ProblemBuilder(QStringLiteral("G"))
        .feed("MISIR SİLAJI", 2.75, none, none, 8)
        .feed("YONCA KURU OTU", 7.5, none, none, 5)
        .feed("ARPA", 9.25)
        .feed("SOYA KÜSPESİ 44", 19.5)
        .nutrient("KMT", 18, none, none, {1, 1, 1, 1}, "Kg/Kg")
        .nutrient("KMO", none, 1200, none, {kKmo[0], kKmo[1], kKmo[2], kKmo[3]})
        .nutrient("NEL", none, 28, none, {1.57, 1.3, 1.94, 1.94}, "MCal/Kg")
        .nutrient("HP", none, 2700, none, {85, 180, 123.6, 494.38}, "g/Kg")
        .apply();
}

// A compound feed with a nutrient of each kind of unit, a ratio and a feed
// limit.
void rangesunitsCompound()
{
    ProblemBuilder()
        .feed("MISIR", 10.5)
        .feed("SOYA KÜSPESİ 48", 21.5)
        .feed("KİREÇ TAŞI", 1.4)
        .feed("DİKALS.FOSFAT", 30, none, none, 0.02)
        .nutrient("AGIRLIK", 1, none, none, {1, 1, 1, 1}, "Kg/Kg")
        .nutrient("ME_KA", none, 2900, none, {3350, 2440, 0, 0}, "KCal/Kg")
        .nutrient("HP", none, 18, none, {8.5, 48.5, 0, 0})
        .nutrient("KALSIYUM", none, 0.9, none, {0.02, 0.27, 38, 23})
        .nutrient("FOSFOR", none, 0.3, none, {0.08, 0.24, 0, 18})
        .ratio("KALSIYUM", "FOSFOR", none, none, 3.5)
        .apply();
}

class RangesUnitsTest : public test::ProblemFolderTest {
public:
    // Solves the problem in G() as "Data/<name>.ZVF" into its ranges report.
    static QStringList report(const QString& name, QByteArray* bytes = nullptr)
    {
        open(name);
        OptimizerOptions o;
        o.clock = [] { return kClock; };
        FakePort port;
        if (!ARALIKRAPORU(port, o))
            return {};
        const QByteArray b = test::readAll(QStringLiteral("Data/") + name + QStringLiteral(".ARL"));
        if (bytes)
            *bytes = b;
        return test::reportLines(b);
    }

    // The limit lines of the report, by "NAME KIND", each with the line
    // under it.
    static std::map<QString, QPair<QString, QString>> limitLines(const QStringList& lines)
    {
        std::map<QString, QPair<QString, QString>> out;
        const qsizetype start = lines.indexOf(QStringLiteral("     § SINIRLIK ARALIKLARI:").leftJustified(100));
        for (qsizetype i = start + 4; i > 0 && i + 1 < lines.size(); ++i) {
            const QString kind = lines[i].mid(28, 8).trimmed();
            if (kind == QLatin1String("Sabit") || kind == QLatin1String("Alt") || kind == QStringLiteral("Üst"))
                out[lines[i].mid(7, 20).trimmed() + QLatin1Char(' ') + kind] = {lines[i], lines[i + 1].trimmed()};
        }
        return out;
    }
};

// Each limit's unit line: a compound feed's cost is per weight unit of the
// mix, a daily ration's per animal and day; a daily ration's rows are daily
// amounts (the content unit times the dry matter's weight unit).
TEST_F(RangesUnitsTest, EveryShadowPriceCarriesItsUnit)
{
    const struct {
        void (*build)();
        const char* name;
        const char* limit;
        const char* units;
    } cases[] = {
        {rangesunitsCompound, "KARMA", "AGIRLIK Sabit", "Birim: Kg/Kg; gölge fiyat: TL/Kg / Kg/Kg"},
        {rangesunitsCompound, "KARMA", "ME_KA Alt", "Birim: KCal/Kg; gölge fiyat: TL/Kg / KCal/Kg"},
        {rangesunitsCompound, "KARMA", "HP Alt", "Birim: %; gölge fiyat: TL/Kg / %"},
        {rangesunitsCompound, "KARMA", "KALSIYUM/FOSFOR Üst", "Birim: oran; gölge fiyat: TL/Kg / %"},
        {rangesunitsCompound, "KARMA", "DİKALS.FOSFAT Üst", "Birim: Kg/Kg; gölge fiyat: TL/Kg / Kg/Kg"},
        {kmoRation, "RASYON", "KMT Sabit", "Birim: Kg; gölge fiyat: TL/HB / Kg"},
        {kmoRation, "RASYON", "KMO Alt", "Birim: % x Kg; gölge fiyat: TL/HB / (% x Kg)"},
        {kmoRation, "RASYON", "NEL Alt", "Birim: MCal; gölge fiyat: TL/HB / MCal"},
        {kmoRation, "RASYON", "HP Alt", "Birim: g; gölge fiyat: TL/HB / g"},
        {kmoRation, "RASYON", "MISIR SİLAJI Üst", "Birim: Kg; gölge fiyat: TL/HB / Kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        c.build();
        const QStringList all = report(QString::fromLatin1(c.name));
        ASSERT_FALSE(all.isEmpty()) << "no optimum";
        const auto lines = limitLines(all);
        const auto it = lines.find(QString::fromUtf8(c.limit));
        ASSERT_NE(it, lines.end()) << all.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(it->second.second, QString::fromUtf8(c.units)) << it->second.first.toStdString();
    }
}

// The KMO row constrains the sum of each feed's KMO times its dry matter: its
// reached value is that sum (not the ration's dry-matter ratio), read here
// from the report's own feed amounts, and it lies in the row's range. The
// report byte for byte.
TEST_F(RangesUnitsTest, DailyRationKmoRowInOneUnit)
{
    kmoRation();
    QByteArray bytes;
    const QStringList lines = report(QStringLiteral("RASYONKMO"), &bytes);
    ASSERT_FALSE(lines.isEmpty());

    double sum = 0.0;
    const QString names[] = {QStringLiteral("MISIR SİLAJI"), QStringLiteral("YONCA KURU OTU"), QStringLiteral("ARPA"),
                             QStringLiteral("SOYA KÜSPESİ 44")};
    // The feeds in the mix: from the first table to the one of feeds left out.
    const qsizetype first = lines.indexOf(QStringLiteral("       a) Seçilen Yem Maddeleri:").leftJustified(100));
    const qsizetype last = lines.indexOf(QStringLiteral("     § SINIRLIK ARALIKLARI:").leftJustified(100));
    ASSERT_GT(first, 0);
    for (qsizetype i = first; i < last && !lines[i].startsWith(QStringLiteral("       b)")); ++i)
        for (int j = 0; j < 4; ++j)
            if (lines[i].mid(7, 20).trimmed() == names[j])
                sum += kKmo[j] * lines[i].mid(40, 11).trimmed().toDouble();
    const auto limits = limitLines(lines);
    const auto kmo = limits.find(QStringLiteral("KMO Alt"));
    ASSERT_NE(kmo, limits.end());
    const QString line = kmo->second.first;
    const double reached = line.mid(49, 11).trimmed().toDouble();
    const double low = line.mid(73, 11).trimmed().toDouble();
    const double high = line.mid(85, 11).trimmed().toDouble();
    EXPECT_NEAR(reached, sum, 0.2) << line.toStdString();  // amounts to 3 decimals
    EXPECT_NEAR(reached, 1200.0, 1e-4) << line.toStdString();  // the limit binds
    EXPECT_LE(low, reached);
    EXPECT_GE(high, reached);
    EXPECT_GT(line.mid(61, 11).trimmed().toDouble(), 0.0) << "a binding lower limit costs";

    const QString golden = QStringLiteral(ZEVA_TEST_DATA "/reports/RASYONKMO.ARL");
    if (qEnvironmentVariableIntValue("ZEVA_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(writeFileAtomically(golden, bytes));
        return;
    }
    const QStringList want = test::reportLines(test::readAll(golden));
    ASSERT_FALSE(want.isEmpty()) << golden.toStdString();
    for (qsizetype i = 0; i < std::max(want.size(), lines.size()); ++i)
        ASSERT_EQ(lines.value(i), want.value(i)) << "line " << i + 1;
    EXPECT_EQ(bytes, test::readAll(golden));
}

}  // namespace
