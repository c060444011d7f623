// zeva-solve on a plan over periods: the plan's fourth cell, --store and
// --period-prices as a Turkish spreadsheet saves them, a supplier's sheet as
// a period's prices (by the layout kept for its supplier), the purchases table
// (unrounded, against the independent reference; a workbook for .xlsx), the
// reports per period, the batch sheets per period (exact ones too) with their
// weighings, and the output guard over the new files.

#include "core/problemtestutil.h"
#include "exchange/sheet.h"
#include "exchange/sheettestutil.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "periodfixture.h"
#include "platform/codec.h"
#include "support/files.h"
#include "support/sampledata.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace zeva;
using namespace zeva::test;

namespace {

struct PeriodToolResult {
    int exitCode = -1;
    QString err;
};

PeriodToolResult periodTool(const QStringList& args)
{
    const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    return {r.exitCode, r.err};
}

class PeriodTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        case_ = seasonCase();
        for (const ProductFixture& s : case_.fixtures)
            ASSERT_TRUE(writeProduct(tmp_.path(), s));
        // The season's case as three lists with headers and decimal commas.
        QByteArray plan = "Problem;Miktar;Kapasite;Hafta\r\n";
        for (const PeriodLineFixture& l : case_.lines)
            plan += case_.fixtures[l.product].file.toUtf8() + ';' + QByteArray::number(l.amount) + ";500;"
                    + QByteArray::number(l.period) + "\r\n";
        write("PLAN.csv", plan);
        QByteArray store = "Ham madde;Açılış;Kapasite;Elde tutma\r\n";
        for (const StoreFixture& s : case_.store)
            store += s.name.toUtf8() + ';' + comma(s.opening) + ';' + (s.capacity ? comma(*s.capacity) : QByteArray())
                     + ';' + comma(s.holding) + "\r\n";
        write("DEPO.csv", store);
        QByteArray prices = "Ham madde;Hafta;Fiyat\r\n";
        for (const auto& [at, price] : case_.prices)
            prices += at.first.toUtf8() + ';' + QByteArray::number(at.second) + ';' + comma(price) + "\r\n";
        write("FIYAT.csv", prices);
        QByteArray stock = "Ham madde;Mevcut;En az\r\n";
        for (const StockFixture& s : case_.stock)
            stock += s.name.toUtf8() + ';' + comma(*s.available) + ";\r\n";
        write("STOK.csv", stock);
    }
    static QByteArray comma(double v) { return QByteArray::number(v, 'g', 17).replace('.', ','); }
    QString file(const char* name) const { return tmp_.file(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList args(const QString& purchases) const
    {
        return {QStringLiteral("--plan"),  file("PLAN.csv"),  QStringLiteral("--stock"),          file("STOK.csv"),
                QStringLiteral("--store"), file("DEPO.csv"),  QStringLiteral("--period-prices"), file("FIYAT.csv"),
                QStringLiteral("--purchases-csv"), purchases};
    }

    TempDir tmp_;
    PeriodCase case_;
};

// The purchases table: one line per raw material and period in the order the
// option names, its numbers those of the reference and unrounded; the
// capacity's shadow price only where the capacity binds.
TEST_F(PeriodTool, PurchasesTableMatchesTheReference)
{
    const PeriodToolResult r =
        periodTool(args(file("alim.csv")) << QStringLiteral("--plan-csv") << file("miktarlar.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"PLAN çıktıları/PLAN_PLAN.TXT", "PLAN çıktıları/PLAN_BROYLER_1.TXT", "PLAN çıktıları/PLAN_BROYLER_3.TXT", "PLAN çıktıları/PLAN_YUMURTA_3.TXT",
                             "PLAN çıktıları/PLAN_HARMAN.TXT"})
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name;
    const PeriodReference ref = wholeReference(case_);
    ASSERT_TRUE(ref.optimal && ref.unique);
    const QStringList lines =
        QString::fromUtf8(fileBytes(file("alim.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Ham Madde,Dönem,Alınan,Kullanılan,Dönem Sonu Stok,Fiyat,"
                                            "Kapasite Gölge Fiyatı"));
    int compared = 0, binding = 0, unrounded = 0;
    for (const QString& line : lines.mid(1)) {
        SCOPED_TRACE(line.toStdString());
        const QStringList cells = line.split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 7);
        const QString key = keyOf(cells[0]);
        const int t = cells[1].toInt() - 1;
        ASSERT_TRUE(ref.buy.count(key) && t >= 0 && t < case_.periods);
        EXPECT_TRUE(near(cells[2].toDouble(), ref.buy.at(key)[t]));
        EXPECT_TRUE(near(cells[3].toDouble(), ref.use.at(key)[t]));
        EXPECT_TRUE(near(cells[4].toDouble(), ref.stockEnd.at(key)[t]));
        const double shadow = ref.capacityShadow.at(key)[t];
        if (std::fabs(shadow) > 1e-9) {
            ++binding;
            EXPECT_TRUE(near(cells[6].toDouble(), shadow));
        } else {
            EXPECT_TRUE(cells[6].isEmpty() || std::fabs(cells[6].toDouble()) < 1e-9);
        }
        for (int k = 2; k <= 4; ++k)
            if (cells[k].section(QLatin1Char('.'), 1).size() > 4)
                ++unrounded;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(ref.buy.size()) * case_.periods);
    // The plan's amounts, each line's product in its period.
    const QStringList plan =
        QString::fromUtf8(fileBytes(file("miktarlar.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_EQ(plan.first(), QStringLiteral("Ürün,Dönem,Yem Maddesi,Miktar"));
    int amounts = 0;
    for (const QString& line : plan.mid(1)) {
        const QStringList cells = line.split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 4) << line.toStdString();
        for (size_t l = 0; l < case_.lines.size(); ++l) {
            const ProductFixture& fixture = case_.fixtures[case_.lines[l].product];
            if (QFileInfo(fixture.file).completeBaseName() != cells[0] || cells[1].toInt() != case_.lines[l].period)
                continue;
            for (size_t j = 0; j < fixture.feeds.size(); ++j)
                if (fixture.feeds[j].name == cells[2]) {
                    EXPECT_TRUE(near(cells[3].toDouble(), ref.x[l][j])) << line.toStdString();
                    ++amounts;
                }
        }
    }
    EXPECT_GT(amounts, 5);
    EXPECT_GT(binding, 0);
    EXPECT_GT(unrounded, 0);
}

// A workbook for a name ending .xlsx; an output that is an input, or the
// one-period stock table asked of a plan over periods, refused before anything
// is written.
TEST_F(PeriodTool, WorkbookAndRefusedOutputs)
{
    PeriodToolResult r = periodTool(args(file("alim.xlsx")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(fileBytes(file("alim.xlsx")).startsWith("PK"));

    const QByteArray store = fileBytes(file("DEPO.csv"));
    QFile::remove(file("PLAN çıktıları/PLAN_PLAN.TXT"));
    r = periodTool(args(file("DEPO.csv")));
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("--store"))) << r.err.toStdString();
    EXPECT_EQ(fileBytes(file("DEPO.csv")), store);
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));

    r = periodTool(args(file("alim.csv")) << QStringLiteral("--stock-csv") << file("stok.csv"));
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("stok.csv")));
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));
}

// Exact batches per period: each product's batch sheet in its period's part
// of the batch sheets, a note per product and period on standard error, and
// the weighings with the period first; rounded sheets over periods get their
// weighings too, without the notes.
TEST_F(PeriodTool, BatchesPerPeriodWithTheirWeighings)
{
    // The plan's products and their periods, as the notes name them.
    QStringList made;
    for (const PeriodLineFixture& l : case_.lines)
        made << QStringLiteral("%1, %2").arg(QFileInfo(case_.fixtures[l.product].file).completeBaseName()).arg(l.period);
    std::sort(made.begin(), made.end());
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "rounded");
        QStringList a = args(file("alim.csv")) << QStringLiteral("--batch-csv") << file("harman.csv");
        if (exact)
            a << QStringLiteral("--exact-batches") << QStringLiteral("--micro-step") << QStringLiteral("0,05");
        const PeriodToolResult r = periodTool(a);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // One note per product and period.
        QStringList noted;
        static const QRegularExpression kNote(QStringLiteral("^(\\S+, \\d+)\\. dönem: Tam harman"),
                                              QRegularExpression::MultilineOption);
        for (auto it = kNote.globalMatch(r.err); it.hasNext();)
            noted << it.next().captured(1);
        std::sort(noted.begin(), noted.end());
        EXPECT_EQ(noted, exact ? made : QStringList()) << r.err.toStdString();

        // The batch sheets: each period's heading, under it its products.
        const QString sheets = cp1254::decode(fileBytes(file("PLAN çıktıları/PLAN_HARMAN.TXT")));
        QStringList sheeted;
        const QStringList parts = sheets.split(QRegularExpression(QStringLiteral("§ (?=\\d+\\. DÖNEMİN HARMAN FÖYLERİ)")));
        for (const QString& part : parts.mid(1)) {
            const int period = part.section(QLatin1Char('.'), 0, 0).toInt();
            static const QRegularExpression kProduct(QStringLiteral("§ ÜRÜN: (\\S+)_(\\d+)"));
            for (auto it = kProduct.globalMatch(part); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                EXPECT_EQ(m.captured(2).toInt(), period) << m.captured(0).toStdString();
                sheeted << QStringLiteral("%1, %2").arg(m.captured(1)).arg(period);
            }
            // An exact sheet shows each weight's scale.
            EXPECT_EQ(part.contains(QStringLiteral("Terazi")), exact) << part.toStdString();
        }
        std::sort(sheeted.begin(), sheeted.end());
        EXPECT_EQ(sheeted, made);

        // The weighings: the period first, each product in its own, batches
        // 1..n of the mixer's 500.
        const QStringList lines =
            QString::fromUtf8(fileBytes(file("harman.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Dönem,Ürün,Harman,Yem Maddesi,Ağırlık")))
            << lines.first().toStdString();
        std::map<QString, int> batches;
        for (const QString& line : lines.mid(1)) {
            const QStringList cells = line.split(QLatin1Char(','));
            ASSERT_GE(cells.size(), 5) << line.toStdString();
            // The product as its problem names it: its period has a column.
            const QString product = cells[1];
            EXPECT_FALSE(product.endsWith(QLatin1Char('_') + cells[0])) << line.toStdString();
            const QString key = QStringLiteral("%1, %2").arg(product, cells[0]);
            batches[key] = std::max(batches[key], cells[2].toInt());
        }
        QStringList weighed;
        for (const auto& [key, n] : batches)
            weighed << key;
        EXPECT_EQ(weighed, made);
        for (const PeriodLineFixture& l : case_.lines) {
            const QString key = QStringLiteral("%1, %2")
                                    .arg(QFileInfo(case_.fixtures[l.product].file).completeBaseName())
                                    .arg(l.period);
            EXPECT_EQ(batches[key], static_cast<int>(std::ceil(l.amount / 500.0 - 1e-9))) << key.toStdString();
        }
    }
}

// An exact batch over periods that cannot be made (one bin, and every feed
// on the macro scale): the reports and the weighings still written, the
// rounded sheet marked, and the run ends with 5.
TEST_F(PeriodTool, AnExactBatchNotMadeEndsWithFive)
{
    const PeriodToolResult r = periodTool(args(file("alim.csv"))
                                          << QStringLiteral("--exact-batches") << QStringLiteral("--bins")
                                          << QStringLiteral("1") << QStringLiteral("--batch-csv") << file("harman.csv"));
    EXPECT_EQ(r.exitCode, 5) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("BROYLER, 1. dönem: Tam harman yok"))) << r.err.toStdString();
    EXPECT_TRUE(cp1254::decode(fileBytes(file("PLAN çıktıları/PLAN_HARMAN.TXT"))).contains(QStringLiteral("*** TAM HARMAN YOK")));
    EXPECT_TRUE(QFileInfo::exists(file("harman.csv")));
    EXPECT_TRUE(QFileInfo::exists(file("alim.csv")));
}

}  // namespace

namespace {

// A raw material the period prices give for some weeks of the plan and not
// for the others: refused naming it, its first line and the weeks left out;
// no report and no table written.
TEST_F(PeriodTool, AWeekLeftOutOfThePeriodPricesIsRefused)
{
    QByteArray prices = "Ham madde;Hafta;Fiyat\r\n";
    for (const auto& [at, price] : case_.prices)
        if (!(at.first == QStringLiteral("Mısır") && at.second == 2))
            prices += at.first.toUtf8() + ';' + QByteArray::number(at.second) + ';' + comma(price) + "\r\n";
    write("FIYAT.csv", prices);
    const PeriodToolResult r = periodTool(args(file("alim.csv")));
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Dönem fiyatları, 2. satır: Mısır ham maddesinin 2. dönem fiyatı "
                                                "verilmedi;")))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));
    EXPECT_FALSE(QFileInfo::exists(file("alim.csv")));
}

// Closing and safety stocks in the store list's new cells: the plan leaves
// them, the report's own section gives each with the reference's worth of
// one more unit; one the store cannot hold is refused with its line of the
// file before anything is written.
TEST_F(PeriodTool, ClosingAndSafetyStocksFromTheStoreList)
{
    case_.store[0].closing = 600.0;  // maize: at least 600 left
    case_.store[1].closing = 300.0;  // soybean meal: exactly 300 left, 150 every week
    case_.store[1].closingExact = true;
    case_.store[1].safety = 150.0;
    QByteArray store = "Ham madde;Açılış;Kapasite;Elde tutma;Kapanış;Emniyet;Kapanış türü\r\n";
    for (const StoreFixture& s : case_.store)
        store += s.name.toUtf8() + ';' + comma(s.opening) + ';' + (s.capacity ? comma(*s.capacity) : QByteArray())
                 + ';' + comma(s.holding) + ';' + (s.closing ? comma(*s.closing) : QByteArray()) + ';'
                 + (s.safety ? comma(*s.safety) : QByteArray()) + ';' + (s.closingExact ? "tam" : "") + "\r\n";
    write("DEPO.csv", store);
    const PeriodToolResult r = periodTool(args(file("alim.csv")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PeriodReference ref = wholeReference(case_);
    ASSERT_TRUE(ref.optimal && ref.unique);
    const QString report = cp1254::decode(fileBytes(file("PLAN çıktıları/PLAN_PLAN.TXT")));
    const qsizetype at = report.indexOf(QStringLiteral("§ KAPANIŞ VE EMNİYET STOKLARI:"));
    ASSERT_GE(at, 0) << report.toStdString();
    const QStringList section = report.mid(at).section(QStringLiteral("\n\n"), 0, 0).split(QLatin1Char('\n'));
    // Each closing stock at the third week's end, its worth the reference's.
    for (const auto& [name, kind, stock] : {std::tuple{QStringLiteral("Mısır"), QStringLiteral("Kapanış"), 0},
                                            std::tuple{QStringLiteral("Soya küspesi"), QStringLiteral("Tam Kapanış"), 1}}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList hit =
            section.filter(QRegularExpression(QStringLiteral("^\\s+%1\\s+3 %2 ").arg(QRegularExpression::escape(name), kind)));
        ASSERT_EQ(hit.size(), 1) << section.join(QLatin1Char('\n')).toStdString();
        const QStringList cells = hit.first().mid(7 + 15 + 1 + 5 + 1 + 11).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(cells.size(), 2);
        EXPECT_NEAR(cells[0].toDouble(), *case_.store[stock].closing, 1e-9);
        const double worth = ref.targetShadow.at(keyOf(name)).back();
        if (cells[1] == QStringLiteral("-")) {
            EXPECT_NEAR(worth, 0.0, 1e-6);
        } else {
            EXPECT_NEAR(cells[1].toDouble(), worth, 6e-5) << hit.first().toStdString();
        }
    }
    // The stock at each end, as the purchases table gives it.
    for (const QString& line :
         QString::fromUtf8(fileBytes(file("alim.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1)) {
        const QStringList cells = line.split(QLatin1Char(','));
        const QString key = keyOf(cells[0]);
        EXPECT_NEAR(cells[4].toDouble(), ref.stockEnd.at(key)[cells[1].toInt() - 1], 1e-4) << line.toStdString();
    }

    // A closing stock above the silo: refused with its line, nothing written.
    QFile::remove(file("PLAN çıktıları/PLAN_PLAN.TXT"));
    write("DEPO.csv", "Ham madde;Açılış;Kapasite;Elde tutma;Kapanış\r\nMISIR;100;1000;0,1;\r\n"
                      "SOYA KÜSPESİ;0;800;0,2;850\r\n");
    const PeriodToolResult bad = periodTool(args(file("alim.csv")));
    EXPECT_EQ(bad.exitCode, 2) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("DEPO.csv:3: kapanış stoğu (850) depo kapasitesinden (800) büyük: "
                                                "SOYA KÜSPESİ;0;800;0,2;850")))
        << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));
}

}  // namespace

namespace {

// A supplier's sheet as it arrives (a title row, the units under the header,
// a footnote), its prices those of one period.
void writeSupplierSheet(const QString& path, const std::vector<std::pair<QString, double>>& prices)
{
    Sheet sheet;
    sheet.name = QStringLiteral("Fiyatlar");
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("Anadolu Yem Hammadde - Haftalık Fiyat Listesi"))};
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("Ürün")), SheetCell::ofText(QStringLiteral("Fiyat"))};
    sheet.rows << SheetRow{SheetCell::ofText(QString()), SheetCell::ofText(QStringLiteral("TL/Kg"))};
    for (const auto& [name, price] : prices)
        sheet.rows << SheetRow{SheetCell::ofText(name), SheetCell::ofNumber(price)};
    sheet.rows << SheetRow{SheetCell::ofText(QStringLiteral("* Fiyatlara KDV dahil değildir."))};
    QString error;
    ASSERT_TRUE(writeSheetFile(path, sheet, &error)) << error.toStdString();
}

// The third week's prices from a supplier's sheet, the first two from the
// period prices list: the plan is the reference's, and the report says each
// period's price and its source (the list, the sheet by its file name, the
// problems' price) beside the problems' price. A price the list and a sheet
// both give is refused naming both, nothing written; a sheet without a
// price, and a period that is no period, are refused too.
TEST_F(PeriodTool, PricesOfAPeriodFromASuppliersSheet)
{
    QByteArray prices = "Ham madde;Hafta;Fiyat\r\n";
    std::vector<std::pair<QString, double>> third;
    for (const auto& [at, price] : case_.prices) {
        if (at.second == 3)
            third.push_back({at.first, price});
        else
            prices += at.first.toUtf8() + ';' + QByteArray::number(at.second) + ';' + comma(price) + "\r\n";
    }
    write("FIYAT.csv", prices);
    writeSupplierSheet(file("TEDARIKCI_3.xlsx"), third);
    const PeriodToolResult r = periodTool(args(file("alim.csv")) << QStringLiteral("--period-sheet")
                                                                   << QStringLiteral("3=") + file("TEDARIKCI_3.xlsx"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PeriodReference ref = wholeReference(case_);
    const QString report = cp1254::decode(fileBytes(file("PLAN çıktıları/PLAN_PLAN.TXT")));
    static const QRegularExpression kTotal(QStringLiteral("Toplam Maliyet = ([0-9.]+) TL"));
    const QRegularExpressionMatch total = kTotal.match(report);
    ASSERT_TRUE(total.hasMatch()) << report.toStdString();
    EXPECT_NEAR(total.captured(1).toDouble(), ref.cost, 0.002);
    const qsizetype at = report.indexOf(QStringLiteral("§ DÖNEM FİYATLARI VE KAYNAKLARI (TL/Kg):"));
    ASSERT_GE(at, 0) << report.toStdString();
    const QString section = report.mid(at);
    for (const char* line : {"Mısır               1     11.000     12.000 FIYAT.csv",
                             "Mısır               3     14.500     12.000 TEDARIKCI_3.xlsx",
                             "Soya küspesi        3     21.000     25.000 TEDARIKCI_3.xlsx",
                             "Buğday              2     10.000     10.000 problemin fiyatı"})
        EXPECT_TRUE(section.contains(QString::fromUtf8(line))) << line << "\n" << section.toStdString();

    // Given twice: refused naming both lines.
    QFile::remove(file("PLAN çıktıları/PLAN_PLAN.TXT"));
    writeSupplierSheet(file("TEDARIKCI_2.xlsx"), {{QStringLiteral("MISIR"), 12.0}});
    PeriodToolResult bad = periodTool(args(file("alim.csv")) << QStringLiteral("--period-sheet")
                                                             << QStringLiteral("2=") + file("TEDARIKCI_2.xlsx"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.startsWith(QStringLiteral("Dönem fiyatları: MISIR ham maddesinin 2. dönem fiyatı hem "
                                                  "FIYAT.csv, 3. satır hem TEDARIKCI_2.xlsx, 4. satır verildi.")))
        << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));
    for (const QString& given : {QStringLiteral("0=") + file("TEDARIKCI_3.xlsx"), QStringLiteral("üç=x.xlsx"),
                                 QStringLiteral("3")}) {
        bad = periodTool(args(file("alim.csv")) << QStringLiteral("--period-sheet") << given);
        EXPECT_EQ(bad.exitCode, 2) << given.toStdString();
        EXPECT_TRUE(bad.err.startsWith(QStringLiteral("--period-sheet: "))) << bad.err.toStdString();
    }
    write("BOS.csv", "Haftalık liste\r\nÜrün;Fiyat\r\n");
    bad = periodTool(args(file("alim.csv")) << QStringLiteral("--period-sheet") << QStringLiteral("3=") + file("BOS.csv"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_FALSE(bad.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file("PLAN çıktıları/PLAN_PLAN.TXT")));
}

}  // namespace

namespace {

// The third week's prices from a supplier's weekly sheet in the program's
// data folder: Akyem's sheet of the next week (two rows more above the
// header) is read by the layout kept for Akyem (the unit price, not the list
// price the guess takes) with Akyem's own name for maize, and standard error
// says so; a sheet whose unit price header was renamed is guessed and that
// is said; Bereket's sheet of the same rows is guessed without a word and
// does not take Akyem's name, so maize's third week is left out and refused;
// a workbook with a cover sheet before the prices is read at Akyem's sheet; a
// layout file that cannot be read is told and the sheet guessed.
// Each plan's cost is the reference's for the prices that sheet gives; the
// run never changes the supplier's files.
TEST_F(PeriodTool, ASuppliersSheetIsReadByTheLayoutKeptForIt)
{
    const QString folder = file("veri");
    ASSERT_EQ(installSampleData(folder), QString());
    ASSERT_EQ(keepAkyem(folder), QString());
    const QString data = folder + QStringLiteral("/Data/");
    for (const char* name : {"PLAN.csv", "DEPO.csv", "STOK.csv"})
        ASSERT_TRUE(QFile::copy(file(name), data + QString::fromUtf8(name))) << name;
    for (const ProductFixture& s : case_.fixtures) {
        QFile::remove(data + s.file);
        ASSERT_TRUE(QFile::copy(file(s.file.toUtf8().constData()), data + s.file)) << s.file.toStdString();
    }
    QByteArray prices = "Ham madde;Hafta;Fiyat\r\n";
    for (const auto& [at, price] : case_.prices)
        if (at.second != 3)
            prices += at.first.toUtf8() + ';' + QByteArray::number(at.second) + ';' + comma(price) + "\r\n";
    test::writeAll(data + QStringLiteral("FIYAT.csv"), prices);
    const QByteArray layoutsBefore = fileBytes(QDir(folder).filePath(kSupplierLayoutFile));
    const QByteArray mappingBefore = fileBytes(QDir(folder).filePath(kSupplierMappingFile));

    const struct {
        const char* file;
        int week;
        const char* said;  // after "FILE: "; empty: nothing said of the layout
        double maize, soy;  // the third week's prices taken; maize 0: none
        const char* guessedOf;  // the price headers a guess chose among; empty: none told
    } cases[] = {
        {"Akyem fiyat 14.12.2026.xlsx", 2,
         "Akyem tedarikçisinin kayıtlı düzeni kullanıldı (başlık satırı 6, ad kolonu B, fiyat kolonu D).", 14.5, 21, ""},
        {"AKYEM FİYAT 21.12.2026.xlsx", 3,
         "Akyem tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; düzen tahmin edildi (başlık satırı 6, ad kolonu B, "
         "fiyat kolonu C).",
         15.25, 23, "C \"Liste Fiyatı\", D \"Net Fiyat\""},
        {"Bereket fiyat 14.12.2026.xlsx", 2, "", 0, 23, "C \"Liste Fiyatı\", D \"Birim Fiyat\""},
        // The prices on the second sheet: the one kept for Akyem is read.
        {"Akyem fiyat 28.12.2026.xlsx", 4,
         "Akyem tedarikçisinin kayıtlı düzeni kullanıldı (başlık satırı 6, ad kolonu B, fiyat kolonu D).", 14.5, 21, ""},
    };
    const auto run = [&](const QString& sheet) {
        return periodTool({QStringLiteral("--plan"), data + QStringLiteral("PLAN.csv"), QStringLiteral("--stock"),
                           data + QStringLiteral("STOK.csv"), QStringLiteral("--store"),
                           data + QStringLiteral("DEPO.csv"), QStringLiteral("--period-prices"),
                           data + QStringLiteral("FIYAT.csv"), QStringLiteral("--period-sheet"),
                           QStringLiteral("3=") + sheet});
    };
    const QString report = data + QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT");
    static const QRegularExpression kTotal(QStringLiteral("Toplam Maliyet = ([0-9.]+) TL"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString sheet = data + QString::fromUtf8(c.file);
        const test::Run made = test::python({QStringLiteral("unit-price-xlsx"), sheet, QString::number(c.week)});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        QFile::remove(report);
        const PeriodToolResult r = run(sheet);
        if (*c.said)
            EXPECT_TRUE(r.err.contains(sheet + QStringLiteral(": ") + QString::fromUtf8(c.said))) << r.err.toStdString();
        else
            for (const char* told : {"kayıtlı düzen", "düzen tahmin edildi", "düzen komut satırında"})
                EXPECT_FALSE(r.err.contains(QString::fromUtf8(told))) << r.err.toStdString();
        // A guess among several price columns is told with the columns.
        if (*c.guessedOf)
            EXPECT_TRUE(r.err.contains(sheet + QStringLiteral(": başlığı fiyat diyen 2 kolon var (")
                                       + QString::fromUtf8(c.guessedOf) + QStringLiteral("); C kolonu alındı.")))
                << r.err.toStdString();
        else
            EXPECT_FALSE(r.err.contains(QStringLiteral("başlığı fiyat diyen"))) << r.err.toStdString();
        if (c.maize == 0) {
            // Akyem's name for maize is not Bereket's: maize has no third week.
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Mısır ham maddesinin 3. dönem fiyatı verilmedi")))
                << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(report));
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        PeriodCase priced = case_;
        priced.prices[{QStringLiteral("Mısır"), 3}] = c.maize;
        priced.prices[{QStringLiteral("Soya küspesi"), 3}] = c.soy;
        const PeriodReference ref = wholeReference(priced);
        ASSERT_TRUE(ref.optimal);
        const QString text = cp1254::decode(fileBytes(report));
        const QRegularExpressionMatch total = kTotal.match(text);
        ASSERT_TRUE(total.hasMatch()) << text.toStdString();
        EXPECT_NEAR(total.captured(1).toDouble(), ref.cost, 0.002);
    }
    EXPECT_EQ(fileBytes(QDir(folder).filePath(kSupplierLayoutFile)), layoutsBefore);
    EXPECT_EQ(fileBytes(QDir(folder).filePath(kSupplierMappingFile)), mappingBefore);

    // A layout file that cannot be read: told, the sheet guessed (the list
    // price), Akyem's names still taken; the file left as it was.
    test::writeAll(QDir(folder).filePath(kSupplierLayoutFile), "bozuk");
    QFile::remove(report);
    const PeriodToolResult r = run(data + QStringLiteral("Akyem fiyat 14.12.2026.xlsx"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(" Kayıtlı düzenler bu çözümde kullanılmadı.\n"))) << r.err.toStdString();
    PeriodCase guessed = case_;
    guessed.prices[{QStringLiteral("Mısır"), 3}] = 15.25;
    guessed.prices[{QStringLiteral("Soya küspesi"), 3}] = 23;
    const QRegularExpressionMatch total = kTotal.match(cp1254::decode(fileBytes(report)));
    ASSERT_TRUE(total.hasMatch());
    EXPECT_NEAR(total.captured(1).toDouble(), wholeReference(guessed).cost, 0.002);
    EXPECT_EQ(fileBytes(QDir(folder).filePath(kSupplierLayoutFile)), QByteArray("bozuk"));
}

}  // namespace
