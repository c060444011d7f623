// The ranges report and its command: the report byte for byte against golden
// files under a fixed clock, the file it goes to, and what the command does
// where there is no optimum. ZEVA_UPDATE_GOLDEN=1 writes the golden files anew.
#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "platform/codec.h"

#include "problembuilder.h"
#include "support/reportfixture.h"
#include "support/fakeport.h"
#include "support/files.h"
#include "support/problemfolder.h"
#include "support/tempdir.h"
#include "support/qstringprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeva;
using zeva::test::FakePort;
using zeva::test::ProblemBuilder;

namespace {

using zeva::test::none;
using zeva::test::kClock;

using test::readAll;
using test::reportLines;

// A compound feed with a feed left out, limits that bind and limits that do
// not, a ratio with two limits and feed limits.
void compound()
{
    ProblemBuilder()
        .feed("MISIR", 10.5)
        .feed("BUĞDAY", 11, none, none, 0.2)
        .feed("SOYA KÜSPESİ 48", 21.5)
        .feed("BALIK UNU", 62, none, none, 0.03)
        .feed("KİREÇ TAŞI", 1.4)
        .feed("DİKALS.FOSFAT", 30)
        .feed("TUZ", 4, 0.003)
        .nutrient("AGIRLIK", 1, none, none, {1, 1, 1, 1, 1, 1, 1}, "Kg/Kg")
        .nutrient("ME_KA", none, 2900, none, {3350, 3100, 2440, 2850, 0, 0, 0}, "KCal/Kg")
        .nutrient("HP", none, 21, 23, {8.5, 13, 48.5, 65, 0, 0, 0})
        .nutrient("KALSIYUM", none, 0.9, 1.1, {0.02, 0.05, 0.27, 4, 38, 23, 0})
        .nutrient("FOSFOR", none, 0.45, none, {0.08, 0.13, 0.24, 2.6, 0, 18, 0})
        .ratio("KALSIYUM", "FOSFOR", none, 1.8, 2.2)
        .apply();
}

// A daily ration on dry matter: prices as fed, ranges turned back to them.
void daily()
{
    ProblemBuilder(QStringLiteral("G"))
        .feed("MISIR SİLAJI", 2.75, none, 5, 8)
        .feed("YONCA KURU OTU", 7.5, none, none, 4)
        .feed("BUĞDAY SAMANI", 4, none, none, 1.5)
        .feed("ARPA", 9.25)
        .feed("SOYA KÜSPESİ 44", 19.5)
        .feed("KİREÇ TAŞI", 1.4, none, none, 0.2)
        .feed("DİKALS.FOSFAT", 30)
        .feed("TUZ", 4, 0.1)
        .nutrient("KMT", 20, none, none, {1, 1, 1, 1, 1, 1, 1, 1}, "Kg/Kg")
        .nutrient("KMO", none, none, none, {35, 89, 91, 89, 89, 99, 97, 99})
        .nutrient("NEL", none, 30, none, {1.57, 1.3, 0.93, 1.94, 1.94, 0, 0, 0}, "MCal/Kg")
        .nutrient("HP", none, 3300, none, {85, 180, 40, 123.6, 494.38, 0, 0, 0}, "g/Kg")
        .nutrient("NDF", none, 5.6, 7.2, {0.45, 0.46, 0.78, 0.21, 0.15, 0, 0, 0}, "Kg/Kg")
        .nutrient("KALSIYUM", none, 110, none, {2.8, 14, 3, 0.34, 3.26, 383.84, 237.11, 0}, "g/Kg")
        .nutrient("FOSFOR", none, 70, none, {2.4, 2.5, 0.8, 4.04, 7.3, 0, 185.57, 0}, "g/Kg")
        .apply();
}

class RangesReportTest : public test::ProblemFolderTest {
public:
    static bool run(FakePort& port)
    {
        OptimizerOptions o;
        o.clock = [] { return kClock; };
        return ARALIKRAPORU(port, o);
    }

    // Every line is 100 characters and CR LF, and no text was cut at the edge.
    static void expectWholeLines(const QByteArray& bytes)
    {
        const QStringList lines = reportLines(bytes);
        ASSERT_GT(lines.size(), 20);
        for (const QString& l : lines) {
            EXPECT_EQ(l.size(), 100) << l.toStdString();
            EXPECT_TRUE(l.endsWith(QLatin1Char(' '))) << "cut: " << l.toStdString();
        }
    }
};

TEST_F(RangesReportTest, CompoundFeedAndDailyRationGolden)
{
    const struct {
        void (*build)();
        const char* name;
    } cases[] = {{compound, "KARMA5"}, {daily, "RASYON4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G().reset();
        c.build();
        open(QString::fromLatin1(c.name));
        FakePort port;
        ASSERT_TRUE(run(port));
        const QString file = QStringLiteral("Data/") + QString::fromLatin1(c.name) + QStringLiteral(".ARL");
        EXPECT_EQ(G().CREPORTFILE, file);
        const QByteArray bytes = readAll(file);
        expectGolden(bytes, QString::fromLatin1(c.name) + QStringLiteral(".ARL"));
        expectWholeLines(bytes);
        // Done is said in the status bar, with the report's file.
        EXPECT_TRUE(port.log.contains(QStringLiteral("status: Fiyat ve limit aralıkları yazıldı: ") + file))
            << port.log.join('|').toStdString();
        // No parameter dialog, no solution report: only the please-wait box.
        EXPECT_TRUE(port.logLines(QStringLiteral("params")).isEmpty());
        EXPECT_TRUE(port.boxes.isEmpty());
        EXPECT_FALSE(QFile::exists(QStringLiteral("Data/") + QString::fromLatin1(c.name) + QStringLiteral(".TXT")));
    }
}

// The report leaves the solution report alone, and a second run replaces
// its own file, also one on disk under another letter case.
TEST_F(RangesReportTest, OwnFileBesideTheSolutionReport)
{
    compound();
    open(QStringLiteral("KARMA5"));
    const QByteArray solution("the solution report\r\n");
    ASSERT_TRUE(writeFileAtomically(QStringLiteral("Data/KARMA5.TXT"), solution));
    ASSERT_TRUE(writeFileAtomically(QStringLiteral("Data/karma5.arl"), "old"));
    FakePort port;
    ASSERT_TRUE(run(port));
    EXPECT_EQ(readAll(QStringLiteral("Data/KARMA5.TXT")), solution);
    EXPECT_EQ(QFileInfo(G().CREPORTFILE).fileName(), QStringLiteral("karma5.arl"));
    EXPECT_EQ(reportLines(readAll(QStringLiteral("Data/karma5.arl"))).value(0).trimmed(), QStringLiteral("ZEVA S 2.0"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Data/KARMA5.ARL")));
    EXPECT_TRUE(reportLines(readAll(QStringLiteral("Data/karma5.arl")))
                    .at(5)
                    .startsWith(QStringLiteral("              Rapor Dosyası.: Data/karma5.arl")));
}

// No optimum: the user is told, nothing is written and the current report
// stays; a failed write is told and loses nothing.
TEST_F(RangesReportTest, NoOptimumAndFailedWrite)
{
    ProblemBuilder()
        .feed("ARPA", 9)
        .feed("MISIR", 10.5)
        .nutrient("AGIRLIK", 1, none, none, {1, 1}, "Kg/Kg")
        .nutrient("HP", none, 20, none, {11.5, 8.5})
        .apply();
    open(QStringLiteral("OLMAZ"));
    G().CREPORTFILE = QStringLiteral("Data/ONCEKI.TXT");
    FakePort port;
    EXPECT_FALSE(run(port));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes.first().text, ranges_text::kNoOptimum);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Data/OLMAZ.ARL")));
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("Data/ONCEKI.TXT"));
    EXPECT_FALSE(port.logLines(QStringLiteral("wait close")).isEmpty());

    compound();
    open(QStringLiteral("KARMA5"));
    ASSERT_TRUE(writeFileAtomically(QStringLiteral("Data/KARMA5.ARL"), "kept"));
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    FakePort port2;
    EXPECT_TRUE(run(port2));  // an optimum, only its report could not be written
    ASSERT_EQ(port2.boxes.size(), 1);
    EXPECT_TRUE(port2.boxes.first().text.startsWith(QStringLiteral("Rapor dosyası oluşturmada hata!")));
    EXPECT_EQ(readAll(QStringLiteral("Data/KARMA5.ARL")), QByteArray("kept"));
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("Data/ONCEKI.TXT"));
}

// Two feeds tying on reduced cost (the same nutrients at the same price):
// the optimum is not the only one, and the report says so; a price apart
// makes it unique again.
TEST_F(RangesReportTest, TieOnReducedCostIsStated)
{
    const QString note = QStringLiteral("       Optimum dejenere: aralıklar bulunan çözüm tabanına göredir");
    const struct {
        double priceB;
        bool degenerate;
    } cases[] = {{2.0, true}, {2.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priceB);
        ProblemBuilder()
            .feed("A", 2)
            .feed("B", c.priceB)
            .feed("C", 5)
            .nutrient("AGIRLIK", 1, none, none, {1, 1, 1}, "Kg/Kg")
            .nutrient("HP", none, 12, none, {10, 10, 30})
            .apply();
        open(QStringLiteral("ESIT"));
        FakePort port;
        ASSERT_TRUE(run(port));
        const QStringList lines = reportLines(readAll(QStringLiteral("Data/ESIT.ARL")));
        ASSERT_GT(lines.size(), 8);
        EXPECT_EQ(lines.at(8).startsWith(note), c.degenerate) << lines.at(8).toStdString();
    }
}

// A degenerate optimum: the report says that its ranges are those of the basis
// found.
TEST_F(RangesReportTest, DegenerateOptimumIsStated)
{
    const QString note = QStringLiteral("       Optimum dejenere: aralıklar bulunan çözüm tabanına göredir");
    const struct {
        double protein;
        bool degenerate;
    } cases[] = {{10.0, true}, {12.0, false}};
    for (const auto& c : cases) {
        ProblemBuilder()
            .feed("A", 1)
            .feed("B", 2)
            .nutrient("AGIRLIK", 1, none, none, {1, 1}, "Kg/Kg")
            .nutrient("HP", none, c.protein, none, {10, 20})
            .apply();
        open(QStringLiteral("DEJENERE"));
        FakePort port;
        ASSERT_TRUE(run(port));
        const QStringList lines = reportLines(readAll(QStringLiteral("Data/DEJENERE.ARL")));
        ASSERT_GT(lines.size(), 8);
        EXPECT_EQ(lines.at(8).startsWith(note), c.degenerate) << lines.at(8).toStdString();
        expectWholeLines(readAll(QStringLiteral("Data/DEJENERE.ARL")));
    }
}

}  // namespace
