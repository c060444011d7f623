// zeva-solve --plan: the plan and stock lists of a script (Turkish text,
// decimal commas), the plan's amounts and stock rows as CSV against the
// independent reference, and the exit status of each way it can end.

#include "core/problemtestutil.h"
#include "planfixture.h"
#include "platform/codec.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace zeva;
using namespace zeva::test;

namespace {

struct Result {
    int exitCode = -1;
    QString err;
};

Result solveTool(const QStringList& args)
{
    const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    return {r.exitCode, r.err};
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<QStringList> csvRows(const QString& path)
{
    QList<QStringList> rows;
    for (const QString& l : QString::fromUtf8(fileBytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << l.split(QLatin1Char(','));
    return rows;
}

class PlanTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        specs_ = twoFeeds();
        ASSERT_TRUE(QDir().mkpath(tmp_.file(QStringLiteral("problemler"))));
        for (const ProductFixture& s : specs_)
            ASSERT_TRUE(writeProduct(tmp_.file(QStringLiteral("problemler")), s));
    }
    QString file(const char* name) const { return tmp_.file(QString::fromUtf8(name)); }

    TempDir tmp_;
    std::vector<ProductFixture> specs_;
};

TEST_F(PlanTool, WritesTheReportsAndCsvFilesOfTheJointPlan)
{
    // The plan in Windows-1254 with a header, a decimal comma and a relative
    // path; the stock in UTF-8 with a mark, names in capitals, an empty cell.
    writeBytes(file("HAFTA.csv"), cp1254::encode(QStringLiteral("Problem dosyası;Miktar (Kg)\r\n"
                                                                 "problemler/BROYLER.ZVF;1000,0\r\n"
                                                                 "\r\n"
                                                                 "problemler/YUMURTA.ZVF;2000;1500\r\n")));
    writeBytes(file("STOK.csv"), "\xEF\xBB\xBF" + QStringLiteral("Ham madde;Mevcut;En az\n"
                                                                   "BUĞDAY;700;\n"
                                                                   "soya küspesi;1500;\n").toUtf8());
    const Result r = solveTool({QStringLiteral("--plan"), file("HAFTA.csv"), QStringLiteral("--stock"), file("STOK.csv"),
                                QStringLiteral("--plan-csv"), file("plan.csv"), QStringLiteral("--stock-csv"),
                                file("stok-out.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"HAFTA çıktıları/HAFTA_PLAN.TXT", "HAFTA çıktıları/HAFTA_BROYLER.TXT", "HAFTA çıktıları/HAFTA_YUMURTA.TXT", "HAFTA çıktıları/HAFTA_HARMAN.TXT"})
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name;

    const std::vector<StockFixture> stock = {{QStringLiteral("Buğday"), 700.0, {}},
                                          {QStringLiteral("Soya küspesi"), 1500.0, {}}};
    const Reference ref = referenceSolve(specs_, {1000.0, 2000.0}, stock);
    ASSERT_TRUE(ref.optimal && ref.unique);

    const QList<QStringList> plan = csvRows(file("plan.csv"));
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_EQ(plan[0], (QStringList{"Ürün", "Yem Maddesi", "Miktar"}));
    int compared = 0;
    for (size_t p = 0; p < specs_.size(); ++p)
        for (size_t j = 0; j < specs_[p].feeds.size(); ++j) {
            double got = 0;
            for (const QStringList& row : plan.mid(1))
                if (row[0] == QFileInfo(specs_[p].file).completeBaseName() && row[1] == specs_[p].feeds[j].name)
                    got = row[2].toDouble();
            EXPECT_TRUE(near(got, ref.x[p][j])) << p << "/" << j << ": " << got << " vs " << ref.x[p][j];
            ++compared;
        }
    EXPECT_EQ(compared, 8);

    const QList<QStringList> st = csvRows(file("stok-out.csv"));
    ASSERT_EQ(st.size(), 3);
    EXPECT_EQ(st[1][0], QStringLiteral("BUĞDAY"));
    EXPECT_TRUE(near(st[1][1].toDouble(), 700.0));
    EXPECT_TRUE(near(st[1][4].toDouble(), -ref.stockDual[0])) << st[1][4].toStdString();
    EXPECT_GT(st[1][4].toDouble(), 0.0);
    EXPECT_EQ(st[2][4], QStringLiteral("0"));
}

TEST_F(PlanTool, ExitStatusSaysHowItEnded)
{
    struct Case {
        const char* what;
        QByteArray plan;
        QByteArray stock;
        int exitCode;
        bool reportWritten;
        const char* says;
    };
    const Case cases[] = {
        {"a bad line", "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;iki bin\n", "", 2, false, ":2:"},
        {"thousands or decimals?", "problemler/BROYLER.ZVF;1.000\n", "", 2, false, "belirsiz"},
        {"a missing problem", "problemler/YOK.ZVF;1000\n", "", 1, false, "YOK.ZVF"},
        {"no optimum", "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;2000\n",
         "Soya küspesi;10;\n", 4, true, "Soya küspesi"},
        // A step no scale has, with its line: refused before any solve.
        {"a step of a nanogram", "problemler/BROYLER.ZVF;1000\n", "Buğday;;;1\nSoya küspesi;;;0,000000001\n", 2, false,
         ":2: tartım adımı: 0 bir terazinin adımı olamaz"},
        {"a step of a thousand tonnes", "problemler/BROYLER.ZVF;1000\n", "Soya küspesi;;;1000000\n", 2, false,
         "1000000 bir terazinin adımı olamaz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file("P çıktıları/P_PLAN.TXT"));
        QFile::remove(file("out.csv"));
        writeBytes(file("P.csv"), c.plan);
        writeBytes(file("S.csv"), c.stock);
        const Result r = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"), file("S.csv"),
                                    QStringLiteral("--plan-csv"), file("out.csv")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(file("P çıktıları/P_PLAN.TXT")), c.reportWritten);
        EXPECT_FALSE(QFileInfo::exists(file("out.csv")));
    }
    // A problem file beside --plan is a usage error.
    EXPECT_EQ(solveTool({file("problemler/BROYLER.ZVF"), QStringLiteral("--plan"), file("P.csv")}).exitCode, 2);
}

// The report files of a plan never write over each other: products named
// PLAN and HARMAN, and one problem twice (once in another letter case), each
// get a formula of their own; every report names its own file.
TEST_F(PlanTool, ReportFilesOfAPlanNeverCollide)
{
    ASSERT_TRUE(QFile::copy(file("problemler/BROYLER.ZVF"), file("problemler/PLAN.ZVF")));
    ASSERT_TRUE(QFile::copy(file("problemler/YUMURTA.ZVF"), file("problemler/HARMAN.ZVF")));
    writeBytes(file("P.csv"), "problemler/PLAN.ZVF;1000\nproblemler/HARMAN.ZVF;800\n"
                              "problemler/BROYLER.ZVF;500\nproblemler/broyler.zvf;700\n");
    const Result r = solveTool({QStringLiteral("--plan"), file("P.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const struct {
        const char* file;
        const char* title;
        const char* amount;  // the formula's total, or "" for the plan's own reports
    } cases[] = {
        {"P çıktıları/P_PLAN.TXT", "ÇOKLU KARIŞIM PLANI", ""},
        {"P çıktıları/P_HARMAN.TXT", "HARMAN FÖYLERİ", ""},
        {"P çıktıları/P_PLAN_2.TXT", "PLANDAKİ FORMÜL: PLAN", "1000.000"},
        {"P çıktıları/P_HARMAN_2.TXT", "PLANDAKİ FORMÜL: HARMAN", "800.000"},
        {"P çıktıları/P_BROYLER.TXT", "PLANDAKİ FORMÜL: BROYLER", "500.000"},
        {"P çıktıları/P_BROYLER_2.TXT", "PLANDAKİ FORMÜL: BROYLER", "700.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = cp1254::decode(fileBytes(file(c.file)));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Rapor Dosyası.: ") + QDir::toNativeSeparators(file(c.file))))
            << text.toStdString();
        if (*c.amount) {
            const QString total = text.section(QStringLiteral("TOPLAM:"), 1).section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(total.trimmed().endsWith(QString::fromLatin1(c.amount))) << total.toStdString();
        }
    }
    EXPECT_EQ(QDir(tmp_.file(QStringLiteral("P çıktıları"))).entryList({QStringLiteral("P_*")}, QDir::Files).size(), 6);
}

// --exact-batches with the stock list's least weighings (its fifth cell):
// --batch-csv holds one line per product, batch (from 1) and feed, every
// batch weighed on its steps, the least weighing kept, every nutrient limit
// met on the batch as weighed; an output over the plan is refused.
TEST_F(PlanTool, ExactBatchesAndTheirWeighings)
{
    writeBytes(file("P.csv"), "problemler/BROYLER.ZVF;1000;400\nproblemler/YUMURTA.ZVF;2000;1000\n");
    writeBytes(file("S.csv"), QStringLiteral("Ham madde;Mevcut;En az;Adım;En az tartım\n"
                                             "Soya küspesi;;;5;130\nBuğday;;;1;\n")
                                  .toUtf8());
    const Result r = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"), file("S.csv"),
                                QStringLiteral("--exact-batches"), QStringLiteral("--batch-csv"), file("harman.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The broiler's 1000 kg in 400 kg on whole kilograms: one batch of 334 kg
    // and two of 333 kg, each told on standard error.
    EXPECT_EQ(r.err.count(QStringLiteral("Tam harman: tartılabilen en düşük maliyetli harman")), 3)
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("BROYLER, 2.-3. harman: Tam harman:"))) << r.err.toStdString();
    // The sheet tells the order's batches, each size under its own heading,
    // and the costs per kg in full.
    const QString sheet = cp1254::decode(fileBytes(file("P çıktıları/P_HARMAN.TXT")));
    for (const QString& said :
         {QStringLiteral("Harmanlar: 1 x 334.000 Kg + 2 x 333.000 Kg = 1000.000 Kg"),
          QStringLiteral("1. harman (3 harmandan),  Harman Büyüklüğü: 334.000 Kg"),
          QStringLiteral("2.-3. harman (3 harmandan),  Harman Büyüklüğü: 333.000 Kg"),
          QStringLiteral("Harmanlar: 2 x 1000.000 Kg = 2000.000 Kg")})
        EXPECT_TRUE(sheet.contains(said)) << said.toStdString() << "\n" << sheet.toStdString();
    const QRegularExpression perKg(QStringLiteral("Hesaplanan miktarlarla: [0-9.]+ TL \\([0-9.]+ TL/Kg\\)"));
    EXPECT_EQ(sheet.count(perKg), 3) << sheet.toStdString();
    const QList<QStringList> rows = csvRows(file("harman.csv"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], (QStringList{"Ürün", "Harman", "Yem Maddesi", "Ağırlık", "Terazi", "Tartım Adımı",
                                    "Harman Ağırlığı", "Durum", "Fark (%)", "Bozulan Sınırlıklar"}));
    for (const QStringList& row : rows.mid(1)) {
        EXPECT_EQ(row[7], QStringLiteral("Tam harman"));
        EXPECT_TRUE(row[8].isEmpty() && row[9].isEmpty()) << row.join(QLatin1Char(';')).toStdString();
    }
    const struct {
        const char* product;
        int batches;
        std::vector<double> size;  // per batch
        double off;                // how far from its size a batch may weigh
    } products[] = {{"BROYLER", 3, {334.0, 333.0, 333.0}, 2.5}, {"YUMURTA", 2, {1000.0, 1000.0}, 0.0}};
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(products[p].product);
        std::vector<std::vector<double>> batches(static_cast<size_t>(products[p].batches),
                                                 std::vector<double>(specs_[p].feeds.size(), 0.0));
        for (const QStringList& row : rows.mid(1)) {
            if (row[0] != QLatin1String(products[p].product))
                continue;
            const int k = row[1].toInt();
            ASSERT_TRUE(k >= 1 && k <= products[p].batches) << row[1].toStdString();
            int j = -1;
            for (size_t f = 0; f < specs_[p].feeds.size(); ++f)
                if (keyOf(specs_[p].feeds[f].name) == keyOf(row[2]))
                    j = static_cast<int>(f);
            ASSERT_GE(j, 0) << row[2].toStdString();
            EXPECT_GT(row[3].toDouble(), 0.0);
            batches[static_cast<size_t>(k - 1)][static_cast<size_t>(j)] = row[3].toDouble();
        }
        for (size_t k = 0; k < batches.size(); ++k) {
            const std::vector<double>& w = batches[k];
            if (k > 0 && products[p].size[k] == products[p].size[k - 1])
                EXPECT_EQ(w, batches[k - 1]);  // the batches of a size are alike
            double total = 0.0;
            for (double v : w)
                total += v;
            // The layer's batch weighs its size. The broiler's soybean meal,
            // 125 kg in the plan, at 130 kg or none: its energy then asks for
            // 335 kg, the nearest sum the limits allow (half the 5 kg step).
            EXPECT_LE(std::fabs(total - products[p].size[k]), products[p].off + 1e-9);
            // Soybean meal (index 2) on 5 kg, at least 130 kg (the broiler's plan
            // has 125 kg a batch); wheat on 1 kg.
            EXPECT_NEAR(std::fmod(w[2], 5.0), 0.0, 1e-9);
            EXPECT_TRUE(w[2] == 0.0 || w[2] >= 130.0) << w[2];
            EXPECT_NEAR(w[0], std::round(w[0]), 1e-9);
            for (const NutrientFixture& nu : specs_[p].nutrients) {
                double v = 0.0;
                for (size_t j = 0; j < w.size(); ++j)
                    v += nu.cells[j] * w[j];
                if (nu.low)
                    EXPECT_GE(v / total, *nu.low - 1e-9) << nu.name.toStdString();
                if (nu.upp)
                    EXPECT_LE(v / total, *nu.upp + 1e-9) << nu.name.toStdString();
            }
        }
    }
    // Two bins of the macro scale: no batch weighs more than two feeds (the
    // four feeds are all large ones).
    const Result two = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--exact-batches"),
                                  QStringLiteral("--bins"), QStringLiteral("2"), QStringLiteral("--batch-csv"),
                                  file("harman2.csv")});
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    std::map<QString, int> perBatch;
    for (const QStringList& row : csvRows(file("harman2.csv")).mid(1))
        ++perBatch[row[0] + QLatin1Char('/') + row[1]];
    EXPECT_EQ(perBatch.size(), 5u);
    for (const auto& [batch, feeds] : perBatch)
        EXPECT_LE(feeds, 2) << batch.toStdString();
    // One bin: no product is made of one feed. Every sheet says so, the
    // rounded batches go into --batch-csv marked, and the exit status is 5.
    const Result one = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--exact-batches"),
                                  QStringLiteral("--bins"), QStringLiteral("1"), QStringLiteral("--batch-csv"),
                                  file("harman1.csv")});
    EXPECT_EQ(one.exitCode, 5) << one.err.toStdString();
    EXPECT_TRUE(one.err.contains(QStringLiteral("bölme sayısı (en çok 1)"))) << one.err.toStdString();
    const QList<QStringList> marked = csvRows(file("harman1.csv"));
    ASSERT_GT(marked.size(), 1);
    for (const QStringList& row : marked.mid(1))
        EXPECT_EQ(row[7], QStringLiteral("Yuvarlanmış (tam harman yok)")) << row.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(cp1254::decode(fileBytes(file("P çıktıları/P_HARMAN.TXT"))).contains(QStringLiteral("*** TAM HARMAN YOK")));
    // The weighings over the plan list: refused, nothing written.
    const QByteArray plan = fileBytes(file("P.csv"));
    QFile::remove(file("P çıktıları/P_HARMAN.TXT"));
    const Result over = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--exact-batches"),
                                   QStringLiteral("--batch-csv"), file("P.csv")});
    EXPECT_EQ(over.exitCode, 2) << over.err.toStdString();
    EXPECT_TRUE(over.err.contains(QStringLiteral("Hiçbir dosya yazılmadı"))) << over.err.toStdString();
    EXPECT_EQ(fileBytes(file("P.csv")), plan);
    EXPECT_FALSE(QFileInfo::exists(file("P çıktıları/P_HARMAN.TXT")));
    // A micro scale or bins without exact batches, a step or a count that is
    // not above 0.
    for (const QStringList& more : {QStringList{QStringLiteral("--micro-step"), QStringLiteral("0,1")},
                                    QStringList{QStringLiteral("--exact-batches"), QStringLiteral("--micro-step"),
                                                QStringLiteral("0")},
                                    QStringList{QStringLiteral("--bins"), QStringLiteral("3")},
                                    QStringList{QStringLiteral("--exact-batches"), QStringLiteral("--bins"),
                                                QStringLiteral("0")}}) {
        const Result bad = solveTool(QStringList{QStringLiteral("--plan"), file("P.csv")} + more);
        EXPECT_EQ(bad.exitCode, 2) << bad.err.toStdString();
        const QString named = more.contains(QStringLiteral("--bins")) ? QStringLiteral("--bins")
                                                                        : QStringLiteral("--micro-step");
        EXPECT_TRUE(bad.err.contains(named)) << bad.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file("P çıktıları/P_HARMAN.TXT")));
    }
}

// A plan without an optimum leaves none of an earlier run's formulas, batch
// sheets or CSV files beside its report.
TEST_F(PlanTool, NoOptimumLeavesNoEarlierResultsBesideItsReport)
{
    writeBytes(file("P.csv"), "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;2000\n");
    const QStringList csv{QStringLiteral("--plan-csv"), file("plan.xlsx"), QStringLiteral("--stock-csv"),
                          file("stok.csv")};
    writeBytes(file("S.csv"), "Soya küspesi;1500;\n");
    const Result solved = solveTool(QStringList{QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"),
                                                file("S.csv")} + csv);
    ASSERT_EQ(solved.exitCode, 0) << solved.err.toStdString();
    const QStringList results{file("P çıktıları/P_BROYLER.TXT"), file("P çıktıları/P_YUMURTA.TXT"), file("P çıktıları/P_HARMAN.TXT"), file("plan.xlsx"),
                              file("stok.csv")};
    for (const QString& f : results)
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();

    writeBytes(file("S.csv"), "Soya küspesi;10;\n");
    const Result none = solveTool(QStringList{QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"),
                                              file("S.csv")} + csv);
    EXPECT_EQ(none.exitCode, 4) << none.err.toStdString();
    EXPECT_TRUE(cp1254::decode(fileBytes(file("P çıktıları/P_PLAN.TXT"))).contains(QStringLiteral("Optimum Çözüm Bulunamadı.")));
    for (const QString& f : results)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
}

// A problem named in the plan in another letter case by the Turkish rules is
// found, and a compound feed without an AGIRLIK row is warned of as a single
// solve warns of it: on standard error and in the plan report.
TEST_F(PlanTool, TurkishProblemNamesAndTheMissingWeightRow)
{
    ProductFixture unweighed = specs_[0];
    unweighed.file = QStringLiteral("PİLİÇ.ZVF");
    unweighed.nutrients.erase(unweighed.nutrients.begin());  // the AGIRLIK row
    ASSERT_TRUE(writeProduct(file("problemler"), unweighed));
    const struct {
        const char* plan;
        const char* product;  // its formula's file
        bool warned;
    } cases[] = {
        {"problemler/piliç.zvf;1000\n", "P çıktıları/P_PİLİÇ.TXT", true},
        {"problemler/yumurta.zvf;1000\n", "P çıktıları/P_YUMURTA.TXT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        writeBytes(file("P.csv"), QByteArray(c.plan));
        const Result r = solveTool({QStringLiteral("--plan"), file("P.csv")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file(c.product)));
        const QString report = cp1254::decode(fileBytes(file("P çıktıları/P_PLAN.TXT")));
        EXPECT_EQ(r.err.contains(QStringLiteral("PİLİÇ: AGIRLIK satırı yok")), c.warned) << r.err.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("§ UYARI:")), c.warned) << report.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("PİLİÇ: AGIRLIK satırı yok")), c.warned) << report.toStdString();
        EXPECT_EQ(report.simplified().contains(QStringLiteral("her yem maddesi için 1, sabit değeri 1.")), c.warned);  // the whole text, not cut
    }
}

// --csv-tr and workbooks: the plan's tables in the Turkish form, or as a
// workbook when the name says so, numbers unrounded.
TEST_F(PlanTool, PlanTablesTakeTheFormTheNameAndCsvTrAsk)
{
    writeBytes(file("P.csv"), "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;2000\n");
    writeBytes(file("S.csv"), "Buğday;700;\n");
    const Result r = solveTool({QStringLiteral("--plan"), file("P.csv"), QStringLiteral("--stock"), file("S.csv"),
                                QStringLiteral("--csv-tr"), QStringLiteral("--plan-csv"), file("plan.csv"),
                                QStringLiteral("--stock-csv"), file("stok.ods")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray plan = fileBytes(file("plan.csv"));
    EXPECT_TRUE(plan.startsWith("\xEF\xBB\xBF" "\xC3\x9Cr\xC3\xBCn;Yem Maddesi;Miktar\r\n")) << plan.toStdString();
    EXPECT_TRUE(fileBytes(file("stok.ods")).startsWith("PK"));
    const std::vector<StockFixture> stock = {{QStringLiteral("Buğday"), 700.0, {}}};
    const Reference ref = referenceSolve(specs_, {1000.0, 2000.0}, stock);
    ASSERT_TRUE(ref.optimal);
    // Every amount of the Turkish CSV against the reference.
    int compared = 0;
    for (const QString& line : QString::fromUtf8(plan.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1)) {
        const QStringList cells = line.split(QLatin1Char(';'));
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        for (size_t p = 0; p < specs_.size(); ++p)
            for (size_t j = 0; j < specs_[p].feeds.size(); ++j)
                if (cells[0] == QFileInfo(specs_[p].file).completeBaseName() && cells[1] == specs_[p].feeds[j].name) {
                    EXPECT_TRUE(near(QString(cells[2]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                                     ref.x[p][j]))
                        << line.toStdString();
                    ++compared;
                }
    }
    EXPECT_GT(compared, 2);
}

}  // namespace
