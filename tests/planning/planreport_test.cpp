// The plan's reports: the batch sheet marks each limit that the rounding of
// the weighed amounts breaks; the plan report and the CSV files hold the
// plan's numbers, byte for byte against a golden file; over periods each
// period's exact batches, a split order named with its period and batches.

#include "planning/planreport.h"
#include "planning/periodreport.h"

#include "core/libraryorigin.h"
#include "core/problemtestutil.h"
#include "planfixture.h"
#include "platform/codec.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

// A feed with a premix whose vitamin must lie in a narrow band.
ProductFixture premixFeed()
{
    ProductFixture s;
    s.file = QStringLiteral("PREMIKSLI.ZVF");
    s.feeds = {{QStringLiteral("Mısır"), 12.0, {}, {}},
               {QStringLiteral("Soya küspesi"), 25.0, {}, {}},
               {QStringLiteral("Premiks"), 100.0, {}, {}}};
    s.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1}},
                   {QStringLiteral("HP"), {}, 18.0, {}, {8.5, 46, 0}},
                   {QStringLiteral("VIT"), {}, 2.4, 2.6, {0, 0, 1000}}};
    return s;
}

TEST(BatchSheets, RoundingThatBreaksALimitIsMarked)
{
    TempDir tmp;
    ASSERT_TRUE(writeProduct(tmp.path(), premixFeed()));
    Plan plan;
    plan.lines << PlanLine{QStringLiteral("PREMIKSLI.ZVF"), 2000.0, 1000.0};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();

    struct Case {
        const char* what;
        QList<StockLine> steps;
        QStringList broken;  // "name kind"
        double premix;       // weighed per batch
    };
    const QList<StockLine> fine = {{QStringLiteral("Mısır"), {}, {}, 0.001},
                                   {QStringLiteral("SOYA KÜSPESİ"), {}, {}, 0.001},
                                   {QStringLiteral("premiks"), {}, {}, 0.001}};
    const Case cases[] = {
        // 2.4 kg of premix per 1000 kg batch weighed to the kilogram: 2 kg.
        {"premix to 1 kg", {{QStringLiteral("Premiks"), {}, {}, 1.0}}, {QStringLiteral("VIT Alt")}, 2.0},
        // To half a kilogram: 2.5 kg, inside the vitamin's band, but the
        // protein at its least is diluted by the extra 0.1 kg.
        {"premix to 0.5 kg", {{QStringLiteral("Premiks"), {}, {}, 0.5}}, {QStringLiteral("HP Alt")}, 2.5},
        {"every feed to the gram", fine, {}, 2.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchSheet sh = batchSheet(s, 0, 1000.0, c.steps);
        EXPECT_EQ(sh.batches, 2);
        EXPECT_DOUBLE_EQ(sh.batchSize, 1000.0);
        QStringList broken;
        for (const BatchCheck& k : sh.checks)
            if (k.broken)
                broken << k.name + QLatin1Char(' ') + k.kind;
        EXPECT_EQ(broken, c.broken);
        bool found = false;
        for (const BatchLine& l : sh.feeds)
            if (l.feed == QLatin1String("Premiks")) {
                found = true;
                EXPECT_NEAR(l.rounded, c.premix, 1e-9);
                EXPECT_NEAR(l.exact, 2.4, 1e-9);
            }
        EXPECT_TRUE(found);
        // The sheet as printed: the broken line carries the mark, the others not.
        const report::ReportText t = batchReport({sh}, s, QDateTime(QDate(2026, 1, 5), QTime(8, 0)),
                                         tmp.file(QStringLiteral("HAFTA.ZPL")));
        int marked = 0;
        for (const QString& line : t.lines())
            if (line.contains(QStringLiteral("*** YUVARLAMA BOZDU"))) {
                ++marked;
                EXPECT_TRUE(line.trimmed().startsWith(c.broken.value(0).section(QLatin1Char(' '), 0, 0)))
                    << line.toStdString();
            }
        EXPECT_EQ(marked, c.broken.size());
    }
}

// A product whose file is a version of the company library, unchanged since
// it was fetched, is named with its version on its batch sheet; a file
// changed since, or a note that does not read, names none.
TEST(BatchSheets, ALibraryVersionIsNamedWhileItsFileIsUnchanged)
{
    TempDir tmp;
    ASSERT_TRUE(writeProduct(tmp.path(), premixFeed()));
    const QString file = tmp.file(QStringLiteral("PREMIKSLI.ZVF"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    LibraryOrigin approved;
    approved.name = QStringLiteral("PREMİKSLİ ÇİĞ");
    approved.number = 3;
    approved.approver = QStringLiteral("onaycı");
    approved.approvedOn = QDate(2026, 12, 14);
    LibraryOrigin unapproved = approved;
    unapproved.approver.clear();
    unapproved.approvedOn = QDate();
    QByteArray changed = bytes;
    changed[1] = char(changed[1] ^ 1);  // the header's date: the table still reads

    struct Case {
        const char* what;
        std::optional<LibraryOrigin> note;
        QByteArray noteBytes;  // written as they are, when not empty
        QByteArray fileBytes;
        QString line;  // expected under the product's heading; empty: none
    };
    const Case cases[] = {
        {"approved", approved, {}, bytes,
         QStringLiteral("       Kütüphane: PREMİKSLİ ÇİĞ sürüm 3 (onaylı: onaycı, 14.12.2026)")},
        {"not approved", unapproved, {}, bytes, QStringLiteral("       Kütüphane: PREMİKSLİ ÇİĞ sürüm 3 (onaysız)")},
        {"changed since", approved, {}, changed, {}},
        {"no note", std::nullopt, {}, bytes, {}},
        {"a damaged note", std::nullopt, "AD=X\nSURUM=iki\nSHA256=00\n", bytes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(libraryOriginPath(file));
        if (c.note) {
            QString why;
            ASSERT_TRUE(writeLibraryOrigin(file, *c.note, bytes, &why)) << why.toStdString();
        } else if (!c.noteBytes.isEmpty()) {
            QFile note(libraryOriginPath(file));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(c.noteBytes);
        }
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.fileBytes);
        }
        Plan plan;
        plan.lines << PlanLine{QStringLiteral("PREMIKSLI.ZVF"), 2000.0, 1000.0};
        const PlanSolution s = solvePlan(plan, tmp.path());
        ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();
        const report::ReportText t = batchReport({batchSheet(s, 0, 1000.0, {})}, s,
                                                 QDateTime(QDate(2026, 1, 5), QTime(8, 0)),
                                                 tmp.file(QStringLiteral("HAFTA.ZPL")));
        QStringList lines;
        for (const QString& line : t.lines()) {
            QString cut = line;
            while (cut.endsWith(QLatin1Char(' ')))
                cut.chop(1);
            lines << cut;
        }
        const qsizetype heading = lines.indexOf(QStringLiteral("     § ÜRÜN: PREMIKSLI"));
        ASSERT_GE(heading, 0) << lines.join(QLatin1Char('\n')).toStdString();
        if (c.line.isEmpty())
            EXPECT_FALSE(lines.value(heading + 1).contains(QStringLiteral("Kütüphane"))) << lines.value(heading + 1).toStdString();
        else
            EXPECT_EQ(lines.value(heading + 1), c.line);
        // The exported tables: a last column naming the version, only where
        // a product has one.
        const BatchSheet sheet = batchSheet(s, 0, 1000.0, {});
        for (const QByteArray& table : {batchesCsv({sheet}), weighingsCsv({sheet})}) {
            const QStringList rows = QString::fromUtf8(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_GE(rows.size(), 2);
            const QString version = c.line.section(QStringLiteral("Kütüphane: "), 1);
            EXPECT_EQ(rows[0].trimmed().endsWith(QStringLiteral(",Kütüphane Sürümü")), !version.isEmpty())
                << rows[0].toStdString();
            if (!version.isEmpty()) {
                // Quoted where the version's text holds a comma.
                EXPECT_TRUE(rows[1].trimmed().remove(QLatin1Char('"')).endsWith(QLatin1Char(',') + version))
                    << rows[1].toStdString();
            }
        }
    }
}

// A stock line whose name is longer than the 15 characters a problem keeps
// reaches the feed stored under them everywhere the plan's solve does: the
// raw materials' use and purchases, and the batch sheet's weighing step.
TEST(BatchSheets, ALongStockNameReachesTheCutFeedInTheReports)
{
    TempDir tmp;
    ProductFixture salt = premixFeed();
    salt.feeds[2].name = QStringLiteral("SODYUM BİKARBON");
    ASSERT_TRUE(writeProduct(tmp.path(), salt));
    Plan plan;
    plan.lines << PlanLine{QStringLiteral("PREMIKSLI.ZVF"), 2000.0, 1000.0};
    plan.stock << StockLine{QStringLiteral("Sodyum Bikarbonat"), 100.0, {}, 0.5};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();

    const std::vector<MaterialUse> uses = materialUse(s);
    ASSERT_EQ(uses.size(), 3u);  // no line of its own for the stock line
    for (const MaterialUse& u : uses)
        EXPECT_EQ(u.stockLine, u.name == QStringLiteral("SODYUM BİKARBON") ? 0 : -1) << u.name.toStdString();

    const BatchSheet sh = batchSheet(s, 0, 1000.0, plan.stock);
    bool found = false;
    for (const BatchLine& l : sh.feeds)
        if (l.feed == QStringLiteral("SODYUM BİKARBON")) {
            found = true;
            EXPECT_DOUBLE_EQ(l.step, 0.5);
            EXPECT_NEAR(l.rounded, 2.5, 1e-9);
        }
    EXPECT_TRUE(found);
}

TEST(BatchSheets, DefaultStepsFollowTheShareOfTheBatch)
{
    TempDir tmp;
    ASSERT_TRUE(writeProduct(tmp.path(), premixFeed()));
    Plan plan;
    plan.lines << PlanLine{QStringLiteral("PREMIKSLI.ZVF"), 2000.0, {}};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved);
    // 1 for a feed of 5 % of the batch or more, 0.01 below.
    const BatchSheet sh = batchSheet(s, 0, 1000.0, {});
    ASSERT_EQ(sh.feeds.size(), 3u);
    for (const BatchLine& l : sh.feeds) {
        EXPECT_DOUBLE_EQ(l.step, l.exact >= 50.0 ? 1.0 : 0.01) << l.feed.toStdString();
        EXPECT_NEAR(l.rounded, std::round(l.exact / l.step) * l.step, 1e-9);
    }
    double w = 0;
    for (const BatchLine& l : sh.feeds)
        w += l.rounded;
    EXPECT_NEAR(sh.batchWeight, w, 1e-9);
}

TEST(BatchSheets, BatchesNeverExceedTheMixer)
{
    TempDir tmp;
    ASSERT_TRUE(writeProduct(tmp.path(), premixFeed()));
    Plan plan;
    plan.lines << PlanLine{QStringLiteral("PREMIKSLI.ZVF"), 2500.0, {}};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved);
    struct Case {
        double capacity;
        int batches;
    };
    for (const Case c : {Case{1000.0, 3}, Case{2500.0, 1}, Case{800.0, 4}, Case{5000.0, 1}}) {
        const BatchSheet sh = batchSheet(s, 0, c.capacity, {});
        EXPECT_EQ(sh.batches, c.batches) << c.capacity;
        EXPECT_LE(sh.batchSize, c.capacity + 1e-9);
        EXPECT_NEAR(sh.batchSize * sh.batches, 2500.0, 1e-9);
    }
}

// Exact batches over periods: each period's order split into batches its
// steps can weigh (1000.01 kg on a 600 kg mixer and a 0.01 kg premix step:
// 500.01 kg and 500 kg), each sheet with its period, and each note naming the
// product, its period and the batches it covers.
TEST(BatchSheets, AnOrderSplitOverPeriodsIsNamedWithItsPeriodAndBatches)
{
    TempDir tmp;
    ASSERT_TRUE(writeProduct(tmp.path(), premixFeed()));
    Plan plan;
    PlanLine first{QStringLiteral("PREMIKSLI.ZVF"), 1000.0, 600.0};
    first.period = 1;
    PlanLine second{QStringLiteral("PREMIKSLI.ZVF"), 1000.01, 600.0};
    second.period = 2;
    plan.lines << first << second;
    const PeriodPlanSolution s = solvePeriodPlan(plan, tmp.path());
    ASSERT_EQ(s.status, PeriodPlanSolution::Status::Solved) << s.message.toStdString();
    BatchOptions options;
    options.exact = true;
    const std::vector<BatchSheet> sheets = periodBatchSheets(s, plan.lines, {}, options);
    QStringList notes;
    std::vector<double> sizes;
    for (const BatchSheet& sh : sheets) {
        notes << batchNoteLine(sh).section(QStringLiteral(": "), 0, 0);
        sizes.push_back(sh.batchSize);
        EXPECT_TRUE(sh.solved.found()) << batchNoteLine(sh).toStdString();
    }
    EXPECT_EQ(notes, QStringList({QStringLiteral("PREMIKSLI, 1. dönem"), QStringLiteral("PREMIKSLI, 2. dönem, 1. harman"),
                                  QStringLiteral("PREMIKSLI, 2. dönem, 2. harman")}));
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[0], 500.0, 1e-9);
    EXPECT_NEAR(sizes[1], 500.01, 1e-9);
    EXPECT_NEAR(sizes[2], 500.0, 1e-9);
    // Both of the second period's batches under its heading.
    QString error;
    const QString planFile = tmp.file(QStringLiteral("DONEM.ZPL"));
    ASSERT_FALSE(writePeriodPlanReports(s, planFile, plan.lines, {}, QDateTime(QDate(2026, 1, 5), QTime(8, 0)), &error,
                                        {}, &sheets)
                     .isEmpty())
        << error.toStdString();
    const QString text = cp1254::decode(fileBytes(tmp.file(QStringLiteral("DONEM çıktıları/DONEM_HARMAN.TXT"))));
    const QString second2 = text.section(QStringLiteral("2. DÖNEMİN HARMAN FÖYLERİ"), 1);
    EXPECT_TRUE(second2.contains(QStringLiteral("§ ÜRÜN: PREMIKSLI_2"))) << text.toStdString();
    for (const char* batch : {"1. harman (2 harmandan)", "2. harman (2 harmandan)"})
        EXPECT_TRUE(second2.contains(QString::fromUtf8(batch))) << batch;
    EXPECT_FALSE(text.section(QStringLiteral("2. DÖNEMİN HARMAN FÖYLERİ"), 0, 0).contains(QStringLiteral("PREMIKSLI_2")));
}

TEST(PlanReports, GoldenPlanReportAndCsv)
{
    TempDir tmp;
    const auto fixtures = twoFeeds();
    for (const ProductFixture& p : fixtures)
        ASSERT_TRUE(writeProduct(tmp.path(), p));
    Plan plan;
    plan.lines << PlanLine{fixtures[0].file, 1000.0, {}} << PlanLine{fixtures[1].file, 2000.0, 1500.0};
    plan.stock << StockLine{QStringLiteral("Buğday"), 700.0, {}, {}}
               << StockLine{QStringLiteral("Soya küspesi"), 1500.0, {}, {}}
               << StockLine{QStringLiteral("Yulaf"), 50.0, {}, {}};
    const PlanSolution s = solvePlan(plan, tmp.path());
    ASSERT_EQ(s.status, PlanSolution::Status::Solved) << s.message.toStdString();
    const QString planFile = tmp.file(QStringLiteral("HAFTA.ZPL"));
    QString error;
    const QString written =
        writePlanReports(s, planFile, plan.lines, plan.stock, QDateTime(QDate(2026, 1, 5), QTime(8, 30, 15)), &error);
    ASSERT_EQ(written, tmp.file(QStringLiteral("HAFTA çıktıları/HAFTA_PLAN.TXT"))) << error.toStdString();
    for (const char* name : {"HAFTA çıktıları/HAFTA_BROYLER.TXT", "HAFTA çıktıları/HAFTA_YUMURTA.TXT", "HAFTA çıktıları/HAFTA_HARMAN.TXT"})
        EXPECT_TRUE(QFileInfo::exists(tmp.file(QString::fromUtf8(name)))) << name;

    // The folder of the test differs from run to run: it is taken out.
    QByteArray got = fileBytes(written);
    got.replace(QDir::toNativeSeparators(tmp.path()).toLocal8Bit(), "<DIR>");
    const QString golden = QStringLiteral(ZEVA_TEST_DATA "/planning/HAFTA_PLAN.TXT");
    if (qEnvironmentVariableIsSet("ZEVA_WRITE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(got);
    }
    EXPECT_EQ(got, fileBytes(golden));

    // The CSV files (the program's CSV writer: Turkish headers, CR LF) carry
    // the same numbers unrounded.
    const QStringList planLines = QString::fromUtf8(planCsv(s)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(planLines.first(), QStringLiteral("Ürün,Yem Maddesi,Miktar"));
    double total = 0;
    for (const QString& l : planLines.mid(1))
        total += l.section(QLatin1Char(','), 2).toDouble();
    EXPECT_NEAR(total, 3000.0, 1e-6);
    const QStringList stockLines = QString::fromUtf8(stockCsv(s)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(stockLines.size(), 4);
    EXPECT_EQ(stockLines[0],
              QStringLiteral("Ham Madde,Kullanılan,Mevcut,En Az,Gölge Fiyat,En Düşük Stok,En Yüksek Stok"));
    const QStringList wheat = stockLines[1].split(QLatin1Char(','));
    EXPECT_EQ(wheat[0], QStringLiteral("Buğday"));
    EXPECT_NEAR(wheat[1].toDouble(), 700.0, 1e-6);
    EXPECT_EQ(wheat[4].toDouble(), s.stock[0].shadow);  // unrounded
    EXPECT_GT(wheat[4].toDouble(), 0.0);
    EXPECT_FALSE(wheat[5].isEmpty());
    // The oats line: no product has it; its price 0 holds from what is used up.
    EXPECT_EQ(stockLines[3], QStringLiteral("Yulaf,0,50,,0,0,"));
}

TEST(PlanReports, SavingIsGivenOnTheOneAtATimeCost)
{
    // As a manager reads a saving: what the joint plan saves, as a share of
    // what the one-at-a-time solves would cost.
    struct Case {
        double joint;
        OptNum sequential;
        const char* text;
    } cases[] = {
        {90.0, 100.0, "fark 10.000 TL, %10.00"},
        {630695.476, 669570.746, "fark 38875.270 TL, %5.81"},
        {100.0, 100.0, "fark 0.000 TL, %0.00"},
        {100.0, {}, ""},
    };
    for (const Case& c : cases) {
        PlanSolution s;
        s.status = PlanSolution::Status::Solved;
        s.products.resize(1);
        s.products[0].currency = QStringLiteral("TL");
        s.cost = c.joint;
        s.sequentialCost = c.sequential;
        EXPECT_EQ(savingText(s), QString::fromUtf8(c.text)) << c.joint;
    }
}

}  // namespace

// A long list of lines whose removal gives a plan is broken between words to
// the report's width: every name stands whole in the report, none cut off.
TEST(PlanReports, ALongListOfConflictingLinesIsWrappedNotCut)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("Depo, %1. satır (KİREÇ TAŞI %2)").arg(i).arg(i * 7);
    const QString message = QStringLiteral("Plan için optimum çözüm bulunamadı...\n")
                            + QStringLiteral("Kaldırıldığında planın çözümü olan satırlar: ") + names.join(QStringLiteral(", "));
    report::ReportText t;
    addNoOptimumLines(t, message);
    ASSERT_GT(t.lines().size(), 3);
    QString joined;
    for (const QString& line : t.lines()) {
        EXPECT_EQ(line.size(), report::kLineWidth) << line.toStdString();
        EXPECT_TRUE(line.startsWith(QStringLiteral("       "))) << line.toStdString();
        joined += line.trimmed() + QLatin1Char(' ');
    }
    EXPECT_EQ(joined.trimmed(), message.section(QLatin1Char('\n'), 1));
}
