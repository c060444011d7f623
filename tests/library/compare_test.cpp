// Two versions of a problem compared: published to the library and fetched
// back, the report names the changed price, the changed limits, the feed only
// one version holds and both versions' costs, which are GLPK's; a version
// that is no problem is told, never crashed on.
#include "library/compare.h"

#include "library/library.h"
#include "millfixture.h"
#include "platform/dbf.h"
#include "support/golden.h"
#include "support/qstringprint.h"

#include <gtest/gtest.h>

namespace zeva {
namespace {

using test::GenProblem;

// The nutritionist's next version: BUĞDAY dearer, ARPA capped, ÇAVDAR
// dropped, MISIR taken in, the protein floor raised, BUĞDAY's protein
// analysed anew.
GenProblem compareSecond()
{
    // Feed rows give name, price and, for ARPA, an upper limit of 0.4; nutrient rows end with each
    // feed's analysis in feed order, so HP is 10, 19 and 25. With HP at least 21, a mix of x ARPA
    // and 1 − x MISIR needs 10x + 25(1 − x) ≥ 21, so x ≤ 4/15, under the 0.4 cap; the cost is
    // 4/15·1 + 11/15·3 = 37/15 ≈ 2.467, and BUĞDAY at 4.0 does not enter.
    GenProblem p;
    p.feeds = {{QStringLiteral("ARPA"), 1.0, {}, {}, 0.4},
               {QStringLiteral("BUĞDAY"), 4.0, {}, {}, {}},
               {QStringLiteral("MISIR"), 3.0, {}, {}, {}}};
    p.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1}},
                   {QStringLiteral("HP"), {}, 21.0, {}, {10, 19, 25}}};
    return p;
}

class Compare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Global problem state is reset on both sides of each test so nothing loaded here leaks
        // into another test.
        G().reset();
        library_.open(QStringLiteral("zevacmp"));
    }
    void TearDown() override { G().reset(); }

    test::LibraryDatabase library_;
};

TEST_F(Compare, ShowsTheChangesAndBothCostsOfTwoPublishedVersions)
{
    // Two logins with different roles: the author publishes and fetches, the approver only
    // approves.
    const QString author = library_.login(QStringLiteral("ayse"), QStringLiteral("zeva_nutritionist"));
    const QString approver = library_.login(QStringLiteral("onay"), QStringLiteral("zeva_approver"));
    std::unique_ptr<PgConnection> a = library_.connect(author);
    std::unique_ptr<PgConnection> o = library_.connect(approver);
    ASSERT_TRUE(a && o);
    Library lib(*a);
    LibraryPublish p;
    p.name = QStringLiteral("BROYLER");
    p.fileName = QStringLiteral("BROYLER.ZVF");
    p.content = test::problemBytes(test::threeGrains());
    p.comment = QStringLiteral("İlk formül");
    const LibraryPublished v1 = lib.publish(p);
    ASSERT_TRUE(v1.ok()) << v1.message.toStdString();
    p.content = test::problemBytes(compareSecond());
    p.comment = QStringLiteral("Buğday pahalandı, mısır girdi");
    // The second version names the first as its base.
    p.base = v1.number;
    const LibraryPublished v2 = lib.publish(p);
    ASSERT_TRUE(v2.ok()) << v2.message.toStdString();
    // Only the first version is approved, so only the left label is expected to carry the
    // approver.
    const LibraryAnswer approved = Library(*o).approve(p.name, v1.number);
    ASSERT_TRUE(approved.ok()) << approved.message.toStdString();

    // Both versions are fetched back from the library, so the report compares stored content, not
    // the bytes handed to publish.
    const LibraryFetched left = lib.fetch(p.name, v1.number);
    const LibraryFetched right = lib.fetch(p.name, v2.number);
    ASSERT_TRUE(left.ok() && right.ok()) << left.message.toStdString() << right.message.toStdString();
    // Report lines with their trailing padding removed, printed whole on any failure below.
    const QStringList lines = test::unpaddedLines(compareReport(left, right));
    SCOPED_TRACE(lines.join(QLatin1Char('\n')).toStdString());

    // Both costs come from solving the problems with GLPK directly, so the report's cost row is
    // checked against a separate solver.
    const std::optional<double> cost1 = test::glpkCost(test::threeGrains());
    const std::optional<double> cost2 = test::glpkCost(compareSecond());
    ASSERT_TRUE(cost1 && cost2);
    const QString c1 = QString::number(*cost1, 'f', 3);
    const QString c2 = QString::number(*cost2, 'f', 3);
    // Version 1's cheapest mix is all BUĞDAY at 2.000, which the share rows below rely on.
    ASSERT_EQ(c1, QStringLiteral("2.000"));
    ASSERT_EQ(c2, QStringLiteral("2.467"));  // 11/15 MISIR, 4/15 ARPA

    EXPECT_EQ(lines.value(0), QStringLiteral("     SÜRÜM KARŞILAŞTIRMA RAPORU"));
    EXPECT_EQ(lines.value(1), QStringLiteral("     Problem: BROYLER"));
    EXPECT_EQ(lines.value(3), QStringLiteral("     Sol: ") + versionLabel(left.version));
    EXPECT_TRUE(versionLabel(left.version).contains(approver)) << versionLabel(left.version).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("            Açıklama: İlk formül")));
    EXPECT_TRUE(lines.contains(QStringLiteral("            Açıklama: Buğday pahalandı, mısır girdi")));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Sağ: ") + versionLabel(right.version)));
    // Each expected row must appear somewhere in the report; their order is checked only for the
    // analysis section below.
    for (const QString& expected : {
             // The feeds: one only in each, a price and a limit changed.
             QStringLiteral("     § Yem maddeleri"),
             QStringLiteral("       ÇAVDAR                            yalnız sürüm 1"),
             QStringLiteral("       MISIR                             yalnız sürüm 2"),
             QStringLiteral("       Yem Maddesi                                         Sürüm 1        Sürüm 2"
                            "           Fark"),
             QStringLiteral("       ARPA                              Üst Sınır               -        0.40000"),
             QStringLiteral("       BUĞDAY                            Fiyat               2.000          4.000"
                            "         +2.000"),
             // The nutrients: the floor raised.
             QStringLiteral("       HP                                Alt Sınır         20.0000        21.0000"
                            "        +1.0000"),
             // The analyses: one changed (and no empty cell read as other than 0).
             QStringLiteral("     § Besin değerleri"),
             QStringLiteral("       BUĞDAY / HP                       Değer             20.0000        19.0000"
                            "        -1.0000"),
             // Both solved, side by side.
             QStringLiteral("       Maliyet (TL/Kg)                                       %1          %2         +%3")
                 .arg(c1, c2, QString::number(*cost2 - *cost1, 'f', 3)),
             QStringLiteral("       BUĞDAY                            Pay %             100.000          0.000"
                            "       -100.000"),
             QStringLiteral("       ARPA                              Pay %               0.000         26.667"
                            "        +26.667"),
             QStringLiteral("       MISIR                             Pay %                   -         73.333"),
         }) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
    // The one analysis changed is the section's one row.
    const qsizetype analyses = lines.indexOf(QStringLiteral("     § Besin değerleri"));
    ASSERT_GE(analyses, 0);
    // BUĞDAY / HP sits two lines below the section title and a blank line follows it, so it is the
    // only changed analysis.
    EXPECT_TRUE(lines.value(analyses + 2).startsWith(QStringLiteral("       BUĞDAY / HP ")));
    EXPECT_EQ(lines.value(analyses + 3), QString());
    // A feed only in one version has no analyses to compare; what did not
    // change is not listed.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("ÇAVDAR / HP")));
    // AGIRLIK is the same in both versions, so no row starts with it.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("       AGIRLIK"))) << line.toStdString();
}

// The whole report, byte for byte, of two versions whose second finds no
// optimum: a nutrient and a ratio only in one, a ratio's limit changed, the
// mixer amount changed, a long comment wrapped whole, the approval named.
TEST(CompareReport, TheWholeReportOfAVersionWithoutAnOptimum)
{
    // Without a fixture, this test resets the global problem itself.
    G().reset();
    GenProblem before;
    before.feeds = {{QStringLiteral("ARPA"), 1.0, {}, {}, {}},
                    {QStringLiteral("BUĞDAY"), 2.0, {}, 0.1, {}},
                    {QStringLiteral("SOYA KÜSPESİ"), 9.5, {}, {}, {}}};
    before.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1}},
                        {QStringLiteral("HP"), {}, 18.0, {}, {10, 12, 44}},
                        {QStringLiteral("YAĞ"), {}, {}, {}, {2, 1.8, 1.5}}};
    before.ratios = {{1, 2, {}, 8.0, {}}, {2, 0, {}, {}, 1.9}};
    GenProblem after = before;
    // The second version adds a nutrient and keeps only one ratio, whose limit goes from 8.0 to
    // 8.5.
    after.nutrients.push_back({QStringLiteral("KALSİYUM"), {}, 5.0, {}, {0.05, 0.05, 0.3}});
    after.ratios = {{1, 2, {}, 8.5, {}}};
    const QByteArray beforeBytes = test::problemBytes(before);
    QByteArray afterBytes;
    {
        // The second version is written through the global problem so the mixer amount can be set
        // to 2000.00 before saving; G is reset before the bytes are taken, so the final check sees
        // only what the comparison leaves behind.
        after.apply();
        G().APARAMS[PRM_AMOUNT] = QStringLiteral("2000.00");
        DbfTable t = newProblemTable(1);
        YMKAYDI(t);
        BMKAYDI(t);
        BMOKAYDI(t);
        MATRIXKAYDI(t);
        G().reset();
        afterBytes = t.toBytes();
    }

    LibraryFetched left;
    left.version.name = QStringLiteral("YUMURTA");
    left.version.number = 4;
    left.version.author = QStringLiteral("ayse");
    // Every label field is fixed, since the report is compared byte for byte with a stored file.
    left.version.savedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    left.version.comment = QStringLiteral("Kış formülü");
    left.version.base = 3;
    left.version.cost = 2.8125;
    left.version.costUnit = QStringLiteral("TL/Kg");
    left.version.approved = true;
    left.version.approver = QStringLiteral("onayci");
    left.version.approvedAt = QDateTime(QDate(2026, 12, 2), QTime(14, 5));
    left.content = beforeBytes;
    LibraryFetched right;
    right.version.name = QStringLiteral("YUMURTA");
    right.version.number = 6;
    right.version.author = QStringLiteral("mehmet");
    right.version.savedAt = QDateTime(QDate(2026, 12, 14), QTime(8, 0));
    right.version.comment = QStringLiteral(
        "Kalsiyum alt sınırı laboratuvarın son analizine göre yükseltildi, yağ oranı sınırı kaldırıldı ve "
        "karıştırıcı miktarı iki tona çıkarıldı; üretime geçmeden önce yeniden bakılacak.");
    right.version.base = 5;
    right.content = afterBytes;

    // GLPK finds the first version's cost and no optimum for the second.
    const std::optional<double> cost = test::glpkCost(before);
    ASSERT_TRUE(cost);
    ASSERT_FALSE(test::glpkCost(after));
    // compareVersions builds the comparison from the two fetched versions and compareReportText
    // lays it out as lines and bytes.
    const report::ReportText report = compareReportText(compareVersions(left, right));
    // The cost row shows the first version's cost, formatted to three places, followed by "Optimum
    // yok" in place of the second's.
    EXPECT_TRUE(report.lines().filter(QStringLiteral("Maliyet (TL/Kg)")).value(0).contains(
        QStringLiteral(" %1    Optimum yok").arg(QString::number(*cost, 'f', 3))));
    // The report's bytes must match KARSILASTIRMA.TXT in the library test data.
    test::expectGolden(report.bytes(), QStringLiteral(ZEVA_TEST_DATA "/library"),
                       QStringLiteral("KARSILASTIRMA.TXT"));
    // The comparison leaves the global feed table empty, as G was reset before it ran.
    EXPECT_EQ(G().AYMTABLE.size(), 0);
}

// A version the comparison cannot read is told with the version, nothing is
// solved, and the report is whole.
TEST(CompareUnreadable, TellsAVersionThatIsNoProblem)
{
    G().reset();
    LibraryFetched good;
    good.version.name = QStringLiteral("BROYLER");
    good.version.number = 1;
    good.version.author = QStringLiteral("ayse");
    good.content = test::problemBytes(test::threeGrains());

    // A one-column table with one record: readable as a table but not as a problem.
    DbfTable other(QList<DbfField>{{QStringLiteral("AD"), 'C', 10, 0}});
    other.setValue(other.appendRecord(), 0, QStringLiteral("MISIR"));

    struct Case {
        const char* what;
        QByteArray content;
        LibraryOutcome outcome;
        QString expected;
    };
    // The first three contents come from a Done fetch and give the same unreadable message, the
    // third being the good problem with its last 40 bytes removed; a NotFound fetch with no
    // content gives its own message instead.
    const QList<Case> cases{
        {"bytes that are no table", QByteArray("PK\x03\x04 bir tablo değil", 22), LibraryOutcome::Done,
         QStringLiteral("     BROYLER sürüm 2 bir problem dosyası olarak okunamadı.")},
        {"a table that is no problem", other.toBytes(), LibraryOutcome::Done,
         QStringLiteral("     BROYLER sürüm 2 bir problem dosyası olarak okunamadı.")},
        {"a table cut short", good.content.left(good.content.size() - 40), LibraryOutcome::Done,
         QStringLiteral("     BROYLER sürüm 2 bir problem dosyası olarak okunamadı.")},
        {"a version not fetched", QByteArray(), LibraryOutcome::NotFound,
         QStringLiteral("     Kütüphanede BROYLER sürüm 2 yok.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFetched bad;
        bad.version.name = QStringLiteral("BROYLER");
        bad.version.number = 2;
        bad.content = c.content;
        bad.outcome = c.outcome;
        // Only a failed fetch carries a message, which the report is expected to repeat.
        if (c.outcome != LibraryOutcome::Done)
            bad.message = QStringLiteral("Kütüphanede BROYLER sürüm 2 yok.");
        // The bad version is tried on each side, so both halves of the comparison must handle it.
        for (bool badLeft : {false, true}) {
            const QStringList lines = test::unpaddedLines(badLeft ? compareReport(bad, good) : compareReport(good, bad));
            EXPECT_TRUE(lines.contains(c.expected)) << lines.join(QLatin1Char('\n')).toStdString();
            // The report still ends with its closing line, so it is whole.
            EXPECT_EQ(lines.last(), QStringLiteral("     Sürümler karşılaştırılamadı."));
            // No solution section appears, since nothing is solved.
            EXPECT_FALSE(lines.contains(QStringLiteral("     § Çözüm")));
        }
    }
    // Only the fetched bytes are examined, so the global feed table stays empty.
    EXPECT_EQ(G().AYMTABLE.size(), 0);  // the active problem is never reached
}

}  // namespace
}  // namespace zeva
