// The relaxation report and its command: the report byte for byte against
// golden files, its own file beside the problem as the current report, and
// what the command tells when there is nothing to relax or the write fails.
// ZEVA_UPDATE_GOLDEN=1 writes the golden files anew.
#include "core/diagnosis.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "platform/storewrite.h"

#include "problembuilder.h"
#include "support/reportfixture.h"
#include "support/fakeport.h"
#include "support/files.h"
#include "support/problemfolder.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zeva;
using zeva::test::FakePort;
using zeva::test::ProblemBuilder;

namespace {

using zeva::test::none;
using zeva::test::kClock;

using test::readAll;
using test::reportLines;

// Energy and protein from maize and soybean meal alone, with the Ca/P ratio
// met: energy gives way.
void broiler()
{
    ProblemBuilder()
        .feed("MISIR", 10.5)
        .feed("SOYA KÜSPESİ 48", 21.5)
        .feed("KİREÇ TAŞI", 1.4)
        .feed("DİKALS.FOSFAT", 30)
        .nutrient("AGIRLIK", 1, none, none, {1, 1, 1, 1}, "Kg/Kg")
        .nutrient("ME_KA", none, 3300, none, {3350, 2440, 0, 0}, "KCal/Kg")
        .nutrient("HP", none, 22, none, {8.5, 48.5, 0, 0})
        .nutrient("KALSIYUM", none, 0.9, none, {0.02, 0.27, 38, 23})
        .nutrient("FOSFOR", none, 0.45, none, {0.08, 0.24, 0, 18})
        .ratio("KALSIYUM", "FOSFOR", none, 1.8, 2.2)
        .apply();
}

// Maize fixed at 0.7 and soybean meal at least 0.5 in a mix of 1.
void heldConflict()
{
    ProblemBuilder()
        .feed("MISIR", 10.5, 0.7)
        .feed("SOYA KÜSPESİ 48", 21.5, none, 0.5)
        .nutrient("AGIRLIK", 1, none, none, {1, 1}, "Kg/Kg")
        .nutrient("HP", none, 22, none, {8.5, 48.5})
        .apply();
}

class DiagnosisReportTest : public test::ProblemFolderTest {
public:
};

TEST_F(DiagnosisReportTest, RelaxedAndHeldConflictGolden)
{
    const struct {
        void (*build)();
        const char* name;
        const char* section;  // a heading the report must carry
    } cases[] = {{broiler, "GEVSET1", "     § GEVŞETİLEN SINIRLIKLAR:"},
                 {heldConflict, "GEVSET2", "     § SABİT TUTULAN SATIRLAR ÇELİŞİYOR:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G().reset();
        c.build();
        open(QString::fromLatin1(c.name));
        FakePort port;
        const QString file = QStringLiteral("Data/") + QString::fromLatin1(c.name) + QStringLiteral("_GEVSETME.TXT");
        EXPECT_EQ(GEVSETMERAPORU(port, {}, kClock), file);
        EXPECT_EQ(G().CREPORTFILE, file);
        EXPECT_TRUE(port.boxes.isEmpty());
        const QByteArray bytes = readAll(file);
        expectGolden(bytes, QString::fromLatin1(c.name) + QStringLiteral("_GEVSETME.TXT"));
        const QStringList lines = reportLines(bytes);
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.section).leftJustified(100))) << c.section;
        for (const QString& l : lines) {
            EXPECT_EQ(l.size(), 100) << l.toStdString();
            EXPECT_TRUE(l.endsWith(QLatin1Char(' '))) << "cut: " << l.toStdString();
        }
        // The solution report is not written.
        EXPECT_FALSE(QFile::exists(QStringLiteral("Data/") + QString::fromLatin1(c.name) + QStringLiteral(".TXT")));
    }
}

// With an optimum there is nothing to relax: said so, nothing written; a
// failed write is told and keeps the earlier file and the current report.
TEST_F(DiagnosisReportTest, NothingToRelaxAndFailedWrite)
{
    ProblemBuilder()
        .feed("MISIR", 10.5)
        .feed("SOYA KÜSPESİ 48", 21.5)
        .nutrient("AGIRLIK", 1, none, none, {1, 1}, "Kg/Kg")
        .nutrient("HP", none, 20, none, {8.5, 48.5})
        .apply();
    open(QStringLiteral("OLUR"));
    G().CREPORTFILE = QStringLiteral("Data/ONCEKI.TXT");
    FakePort port;
    EXPECT_EQ(GEVSETMERAPORU(port, {}, kClock), QString());
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes.first().text, diagnosis_text::kHasOptimum);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Data/OLUR_GEVSETME.TXT")));
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("Data/ONCEKI.TXT"));

    broiler();
    open(QStringLiteral("GEVSET1"));
    ASSERT_TRUE(writeFileAtomically(QStringLiteral("Data/GEVSET1_GEVSETME.TXT"), "kept"));
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    FakePort port2;
    EXPECT_EQ(GEVSETMERAPORU(port2, {}, kClock), QString());
    ASSERT_EQ(port2.boxes.size(), 1);
    EXPECT_TRUE(port2.boxes.first().text.startsWith(QStringLiteral("Rapor dosyası oluşturmada hata!")));
    EXPECT_EQ(readAll(QStringLiteral("Data/GEVSET1_GEVSETME.TXT")), QByteArray("kept"));
    EXPECT_EQ(G().CREPORTFILE, QStringLiteral("Data/ONCEKI.TXT"));
}

}  // namespace
