// What a plan over weeks writes and shows, from the window the menu opens and
// from zeva-solve: the whole plan as one workbook (amounts, purchases and
// stock, costs, binding lines with their ranges) against the independent
// reference; the reports naming the plan as given, or as not saved; the
// purchase list at the plan's precision; the chart of purchases and stock
// whole at 1280x800 with a style of its own for each series; numbers that
// do not read refused by their ranges' rules, a cost typed with a decimal
// comma shown back with one, and the last plan's solve gone after Planı Aç.

#include "planning/ui/plancommands.h"
#include "planning/ui/planwindow.h"

#include "core/problemtestutil.h"
#include "exchange/sheet.h"
#include "periodfixture.h"
#include "platform/codec.h"
#include "reports/padtestutil.h"
#include "support/files.h"
#include "support/toolrun.h"
#include "support/waits.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>
#include <map>
#include <set>

namespace zeva::test {
namespace {

QString planOutComma(double v)
{
    return QString::number(v, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool planOutNear(double a, double b, double rel = 1e-6)
{
    return std::abs(a - b) <= rel * std::max({1.0, std::abs(a), std::abs(b)});
}

class PlanOutputTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        installPlanCommands(w());
        case_ = seasonCase();
        for (const ProductFixture& s : case_.fixtures)
            ASSERT_TRUE(writeProduct(data(QString()), s));
    }

    planning::PlanWindow* openFromMenu()
    {
        QAction* item = w().mainMenu()->action(3610);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        planning::PlanWindow* found = nullptr;
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* p = qobject_cast<planning::PlanWindow*>(sub->widget()))
                found = p;
        return found;
    }

    static void type(QTableWidget* grid, int row, int col, const QString& text)
    {
        if (grid->rowCount() <= row)
            grid->setRowCount(row + 1);
        grid->setItem(row, col, new QTableWidgetItem(text));
    }

    // The season's plan typed as a user types it: decimal commas.
    void fill(planning::PlanWindow* p)
    {
        for (size_t i = 0; i < case_.lines.size(); ++i) {
            port_.fileNames << data(case_.fixtures[case_.lines[i].product].file);
            p->ADDPROBLEM();
            type(p->planGrid(), static_cast<int>(i), 1, planOutComma(case_.lines[i].amount));
            type(p->planGrid(), static_cast<int>(i), 3, QString::number(case_.lines[i].period));
        }
        for (size_t i = 0; i < case_.stock.size(); ++i) {
            type(p->stockGrid(), static_cast<int>(i), 0, case_.stock[i].name);
            type(p->stockGrid(), static_cast<int>(i), 1, planOutComma(*case_.stock[i].available));
        }
        for (size_t i = 0; i < case_.store.size(); ++i) {
            const StoreFixture& s = case_.store[i];
            const int r = static_cast<int>(i);
            type(p->storeGrid(), r, 0, s.name);
            type(p->storeGrid(), r, 1, planOutComma(s.opening));
            type(p->storeGrid(), r, 2, s.capacity ? planOutComma(*s.capacity) : QString());
            type(p->storeGrid(), r, 3, planOutComma(s.holding));
        }
        int r = 0;
        for (const auto& [at, price] : case_.prices) {
            type(p->periodPriceGrid(), r, 0, at.first);
            type(p->periodPriceGrid(), r, 1, QString::number(at.second));
            type(p->periodPriceGrid(), r, 2, planOutComma(price));
            ++r;
        }
    }

    static QPushButton* buttonOf(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QString log() const { return port_.log.join(QLatin1Char('\n')); }

    PeriodCase case_;
};

// The workbook's sheets against the reference: every sheet and header in
// Turkish, the amounts adding up to each line, the purchases, stock and
// period costs as the reference plan has them, the capacity that binds with
// its shadow price and a range about its bound; figures free of the last
// bits of their arithmetic.
void checkPeriodWorkbook(const QString& file, const PeriodCase& c)
{
    const SheetRead names = readSheetNames(file);
    ASSERT_TRUE(names.ok()) << names.error.toStdString();
    EXPECT_EQ(names.sheetNames, QStringList({QStringLiteral("Plan"), QStringLiteral("Alımlar ve Stok"),
                                             QStringLiteral("Ürün Maliyetleri"), QStringLiteral("Dönem Maliyetleri"),
                                             QStringLiteral("Bağlayan Satırlar"), QStringLiteral("Harman Föyleri")}));
    auto sheet = [&](const QString& title) {
        const SheetRead r = readSheetFile(file, title);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        for (const SheetRow& row : r.sheet.rows)
            for (const SheetCell& cell : row)
                if (cell.kind == SheetCell::Kind::Number) {
                    EXPECT_EQ(cell.number, QString::number(cell.number, 'g', 10).toDouble())
                        << title.toStdString() << ": " << QString::number(cell.number, 'g', 17).toStdString();
                }
        return r.sheet.rows;
    };
    auto header = [](const QList<SheetRow>& rows) {
        QStringList h;
        if (!rows.isEmpty())
            for (const SheetCell& cell : rows.front())
                h << cell.text;
        return h;
    };
    const PeriodReference ref = wholeReference(c);
    ASSERT_TRUE(ref.optimal);

    // Plan: per product and period, the amounts make the line's amount.
    const QList<SheetRow> plan = sheet(QStringLiteral("Plan"));
    EXPECT_EQ(header(plan), QStringList({QStringLiteral("Ürün"), QStringLiteral("Dönem"), QStringLiteral("Yem Maddesi"),
                                         QStringLiteral("Miktar")}));
    std::map<int, double> madeInPeriod;
    for (const SheetRow& row : plan.mid(1)) {
        ASSERT_EQ(row.size(), 4);
        madeInPeriod[static_cast<int>(row[1].number)] += row[3].number;
    }
    std::map<int, double> wanted;
    for (const PeriodLineFixture& l : c.lines)
        wanted[l.period] += l.amount;
    for (const auto& [period, amount] : wanted)
        EXPECT_NEAR(madeInPeriod[period], amount, 1e-6 * amount) << period;

    // Purchases and stock, per raw material and period, as the reference's.
    const QList<SheetRow> bought = sheet(QStringLiteral("Alımlar ve Stok"));
    EXPECT_EQ(header(bought).mid(0, 5), QStringList({QStringLiteral("Ham Madde"), QStringLiteral("Dönem"),
                                                     QStringLiteral("Alınan"), QStringLiteral("Kullanılan"),
                                                     QStringLiteral("Dönem Sonu Stok")}));
    int compared = 0;
    for (const SheetRow& row : bought.mid(1)) {
        const QString key = planning::nameKey(row[0].text);
        const int t = static_cast<int>(row[1].number) - 1;
        if (!ref.unique || !ref.stockEnd.count(key))
            continue;
        EXPECT_TRUE(planOutNear(row[2].number, ref.buy.at(key)[t], 1e-6)) << row[0].text.toStdString() << t;
        EXPECT_TRUE(planOutNear(row[4].number, ref.stockEnd.at(key)[t], 1e-6)) << row[0].text.toStdString() << t;
        ++compared;
    }
    if (ref.unique) {
        EXPECT_GT(compared, 0);
    }

    // Each product's cost per period, and the periods' costs add to the
    // reference's optimum.
    const QList<SheetRow> costs = sheet(QStringLiteral("Ürün Maliyetleri"));
    EXPECT_EQ(header(costs), QStringList({QStringLiteral("Ürün"), QStringLiteral("Dönem"), QStringLiteral("Miktar"),
                                          QStringLiteral("Birim Maliyet"), QStringLiteral("Toplam Maliyet")}));
    EXPECT_EQ(costs.size(), static_cast<int>(c.lines.size()) + 1);
    double total = 0.0;
    for (const SheetRow& row : sheet(QStringLiteral("Dönem Maliyetleri")).mid(1))
        total += row[3].number;
    EXPECT_TRUE(planOutNear(total, ref.cost, 1e-8)) << total << " vs " << ref.cost;

    // The binding lines: the capacities the reference finds at their bound,
    // with its shadow price, the range holding the bound.
    const QList<SheetRow> binding = sheet(QStringLiteral("Bağlayan Satırlar"));
    EXPECT_EQ(header(binding), QStringList({QStringLiteral("Ham Madde"), QStringLiteral("Dönem"), QStringLiteral("Sınır"),
                                            QStringLiteral("Gölge Fiyat"), QStringLiteral("En Düşük"),
                                            QStringLiteral("En Yüksek")}));
    int capacities = 0;
    for (const SheetRow& row : binding.mid(1)) {
        if (row[2].text != QStringLiteral("Kapasite"))
            continue;
        ++capacities;
        const QString key = planning::nameKey(row[0].text);
        const int t = static_cast<int>(row[1].number) - 1;
        ASSERT_TRUE(ref.capacityShadow.count(key)) << row[0].text.toStdString();
        EXPECT_TRUE(planOutNear(std::abs(row[3].number), std::abs(ref.capacityShadow.at(key)[t]), 1e-6))
            << row[0].text.toStdString() << t << ": " << row[3].number << " vs " << ref.capacityShadow.at(key)[t];
        double capacity = 0.0;
        for (const StoreFixture& s : c.store)
            if (planning::nameKey(s.name) == key)
                capacity = s.capacity.value_or(0.0);
        if (row.size() > 4 && row[4].kind == SheetCell::Kind::Number) {
            EXPECT_LE(row[4].number, capacity + 1e-6);
        }
        if (row.size() > 5 && row[5].kind == SheetCell::Kind::Number) {
            EXPECT_GE(row[5].number, capacity - 1e-6);
        }
    }
    EXPECT_GT(capacities, 0);  // the season's corn store binds
    EXPECT_EQ(header(sheet(QStringLiteral("Harman Föyleri"))).value(0), QStringLiteral("Dönem"));
}

TEST_F(PlanOutputTest, APlanOverWeeksIsSavedAsOneWorkbookAndNamedAsUnsaved)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    p->solveButton()->click();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved) << log().toStdString();
    port_.boxes.clear();

    // The reports of a plan not saved yet say so, and the purchase list is at
    // the precision of the plan's amounts.
    const QString report = cp1254::decode(fileBytes(data(QStringLiteral("PLAN çıktıları/PLAN_PLAN.TXT"))));
    EXPECT_TRUE(report.contains(QStringLiteral("§ DOSYA: Plan Dosyası..: (kaydedilmemiş plan) "))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("PLAN.ZPL")));
    const QString purchases = report.mid(report.indexOf(QStringLiteral("SATIN ALMA LİSTESİ, DÖNEM DÖNEM")));
    ASSERT_FALSE(purchases.isEmpty());
    int listed = 0;
    for (const QString& line : purchases.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("          ")) && line.size() > 10 && line[10] != QLatin1Char(' ')
            && !line.contains(QStringLiteral("TOPLAM"))
            && !line.contains(QStringLiteral("Alınacak"))) {
            const QStringList cells = line.mid(31).simplified().split(QLatin1Char(' '));
            ASSERT_FALSE(cells.isEmpty());
            EXPECT_EQ(cells[0].section(QLatin1Char('.'), 1).size(), 3) << line.toStdString();
            ++listed;
        }
    EXPECT_GT(listed, 0);
    const QString formula = cp1254::decode(fileBytes(data(QStringLiteral("PLAN çıktıları/PLAN_HARMAN.TXT"))));
    EXPECT_TRUE(formula.contains(QStringLiteral("Plan Dosyası..: (kaydedilmemiş plan)"))) << formula.toStdString();

    // Tabloları Kaydet: the whole plan, in either format.
    QPushButton* save = buttonOf(p, QStringLiteral("&Tabloları Kaydet..."));
    ASSERT_NE(save, nullptr);
    for (const char* name : {"CEYREK", "ceyrek.ods"}) {
        SCOPED_TRACE(name);
        port_.fileNames << QString::fromUtf8(name);
        save->click();
        EXPECT_TRUE(port_.boxes.isEmpty()) << log().toStdString();
        port_.boxes.clear();
        const QString file =
            data(QString::fromUtf8(name).contains(QLatin1Char('.')) ? QString::fromUtf8(name)
                                                                   : QString::fromUtf8(name) + QStringLiteral(".xlsx"));
        checkPeriodWorkbook(file, case_);
    }
    // A name of another kind: refused, nothing written.
    port_.fileNames << QStringLiteral("ceyrek.txt");
    save->click();
    EXPECT_EQ(port_.boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("ceyrek.txt"))));
}

// zeva-solve: --plan-workbook gives the window's workbook; the reports name
// the plan file as given (a CSV list, not a .ZPL that does not exist).
TEST_F(PlanOutputTest, ZevaSolveWritesThePlanWorkbookAndNamesThePlanAsGiven)
{
    QByteArray plan = "Problem;Miktar;Kapasite;Hafta\r\n";
    for (const PeriodLineFixture& l : case_.lines)
        plan += case_.fixtures[l.product].file.toUtf8() + ';' + QByteArray::number(l.amount) + ";500;"
                + QByteArray::number(l.period) + "\r\n";
    QByteArray store = "Ham madde;Açılış;Kapasite;Elde tutma\r\n";
    for (const StoreFixture& s : case_.store)
        store += s.name.toUtf8() + ';' + planOutComma(s.opening).toUtf8() + ';'
                 + (s.capacity ? planOutComma(*s.capacity).toUtf8() : QByteArray()) + ';'
                 + planOutComma(s.holding).toUtf8() + "\r\n";
    QByteArray prices = "Ham madde;Hafta;Fiyat\r\n";
    for (const auto& [at, price] : case_.prices)
        prices += at.first.toUtf8() + ';' + QByteArray::number(at.second) + ';' + planOutComma(price).toUtf8() + "\r\n";
    QByteArray stock = "Ham madde;Mevcut;En az\r\n";
    for (const StockFixture& s : case_.stock)
        stock += s.name.toUtf8() + ';' + planOutComma(*s.available).toUtf8() + ";\r\n";
    for (const auto& [name, bytes] : std::map<QString, QByteArray>{{QStringLiteral("CEYREK.csv"), plan},
                                                                   {QStringLiteral("DEPO.csv"), store},
                                                                   {QStringLiteral("FIYAT.csv"), prices},
                                                                   {QStringLiteral("STOK.csv"), stock}}) {
        QFile f(data(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto run = [&](const QString& workbook) {
        return runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {QStringLiteral("--plan"), data(QStringLiteral("CEYREK.csv")), QStringLiteral("--stock"),
                           data(QStringLiteral("STOK.csv")), QStringLiteral("--store"), data(QStringLiteral("DEPO.csv")),
                           QStringLiteral("--period-prices"), data(QStringLiteral("FIYAT.csv")),
                           QStringLiteral("--plan-workbook"), workbook},
                          {}, 1767600000);
    };
    const ToolRun r = run(data(QStringLiteral("CEYREK.xlsx")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    checkPeriodWorkbook(data(QStringLiteral("CEYREK.xlsx")), case_);
    // Read back by an independent reader (openpyxl): the same sheets, the
    // same cells, every figure a number of at most ten significant digits.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "for ws in wb.worksheets:\n"
                                                   "    for row in ws.iter_rows(values_only=True):\n"
                                                   "        print(ws.title + '\\t' + '\\t'.join("
                                                   "'' if v is None else repr(v) if isinstance(v, float) else str(v) "
                                                   "for v in row))\n"),
              data(QStringLiteral("CEYREK.xlsx"))});
    ASSERT_TRUE(py.waitForFinished(scaledMs(60000))) << "waited for openpyxl to read the workbook";
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList ours;
    for (const QString& name : readSheetNames(data(QStringLiteral("CEYREK.xlsx"))).sheetNames)
        for (const SheetRow& row : readSheetFile(data(QStringLiteral("CEYREK.xlsx")), name).sheet.rows) {
            QStringList cells{name};
            for (const SheetCell& cell : row)
                cells << (cell.kind == SheetCell::Kind::Number ? QString::number(cell.number, 'g', 17) : cell.text);
            ours << cells.join(QLatin1Char('\t'));
        }
    ASSERT_EQ(lines.size(), ours.size());
    for (int i = 0; i < lines.size(); ++i) {
        QStringList theirs = lines[i].split(QLatin1Char('\t'));
        while (theirs.size() > 1 && theirs.last().isEmpty())
            theirs.removeLast();
        const QStringList mine = ours[i].split(QLatin1Char('\t'));
        ASSERT_EQ(theirs.size(), mine.size()) << lines[i].toStdString();
        for (int k = 0; k < mine.size(); ++k) {
            bool number = false;
            const double v = theirs[k].toDouble(&number);
            if (!number) {
                EXPECT_EQ(theirs[k], mine[k]);
                continue;
            }
            EXPECT_EQ(v, mine[k].toDouble()) << lines[i].toStdString();
            QString digits = theirs[k];
            digits.remove(QRegularExpression(QStringLiteral("e.*$|[-.]")));
            digits.remove(QRegularExpression(QStringLiteral("^0+")));
            if (digits.endsWith(QStringLiteral("0")) && theirs[k].endsWith(QStringLiteral(".0")))
                digits.chop(1);
            EXPECT_LE(digits.size(), 10) << theirs[k].toStdString();
        }
    }
    const QString report = cp1254::decode(fileBytes(data(QStringLiteral("CEYREK çıktıları/CEYREK_PLAN.TXT"))));
    EXPECT_TRUE(report.contains(QStringLiteral("§ DOSYA: Plan Dosyası..: CEYREK.csv "))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("CEYREK.ZPL")));
    // The plan's outputs in a folder of their own: none among the problems.
    const QStringList beside = QDir(data(QString())).entryList({QStringLiteral("*.TXT")}, QDir::Files);
    EXPECT_TRUE(beside.isEmpty()) << beside.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QDir(data(QStringLiteral("CEYREK çıktıları"))).entryList({QStringLiteral("CEYREK_*.TXT")}, QDir::Files).size(),
              static_cast<int>(case_.lines.size()) + 2);

    // Not a workbook's name, or an input's: refused, nothing written.
    for (const QString& bad : {data(QStringLiteral("CEYREK.txt")), data(QStringLiteral("DEPO.csv"))}) {
        SCOPED_TRACE(bad.toStdString());
        const QByteArray before = QFileInfo::exists(bad) ? fileBytes(bad) : QByteArray();
        const ToolRun refused = run(bad);
        EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(bad) ? fileBytes(bad) : QByteArray(), before);
    }
}

// The chart of purchases and stock at 1280x800 and as saved: every legend
// and axis text whole, a colour for each raw material, a line style and
// marker telling purchases from stock.
TEST_F(PlanOutputTest, ThePurchasesChartShowsWholeNamesAndASeriesStyleEach)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    // Thirteen weeks: the season's plan repeated.
    fill(p);
    const int rows = p->planGrid()->rowCount();
    for (int week = 4; week <= 13; ++week) {
        const int r = p->planGrid()->rowCount();
        type(p->planGrid(), r, 0, p->planGrid()->item(week % rows, 0)->text());
        type(p->planGrid(), r, 1, p->planGrid()->item(week % rows, 1)->text());
        type(p->planGrid(), r, 3, QString::number(week));
    }
    // Every week of a raw material with period prices is priced: the
    // season's prices repeated.
    int firstWeeks = 0;
    for (const auto& [at, price] : case_.prices)
        firstWeeks = std::max(firstWeeks, at.second);
    ASSERT_GT(firstWeeks, 0);
    for (int week = firstWeeks + 1; week <= 13; ++week)
        for (const auto& [at, price] : case_.prices)
            if (at.second == (week - 1) % firstWeeks + 1) {
                const int r = p->periodPriceGrid()->rowCount();
                type(p->periodPriceGrid(), r, 0, at.first);
                type(p->periodPriceGrid(), r, 1, QString::number(week));
                type(p->periodPriceGrid(), r, 2, planOutComma(price));
            }
    p->solveButton()->click();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved) << log().toStdString();
    ASSERT_EQ(p->periodSolution().periods, 13);
    QWidget* frame = p->window();
    frame->resize(1280, 800);
    frame->show();
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : w().mdiArea()->subWindowList())
        if (s->widget() == p)
            sub = s;
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    QCoreApplication::processEvents();

    QChart* chart = p->chart();
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_GE(series.size(), 4);
    std::set<QRgb> colours;
    for (int i = 0; i + 1 < series.size(); i += 2) {
        auto* stock = qobject_cast<QLineSeries*>(series[i]);
        auto* bought = qobject_cast<QLineSeries*>(series[i + 1]);
        ASSERT_TRUE(stock && bought);
        ASSERT_TRUE(stock->name().endsWith(QStringLiteral(" stok")));
        ASSERT_TRUE(bought->name().endsWith(QStringLiteral(" alım")));
        EXPECT_NE(stock->pen().style(), bought->pen().style()) << stock->name().toStdString();
        EXPECT_NE(stock->pointsVisible(), bought->pointsVisible()) << stock->name().toStdString();
        EXPECT_EQ(stock->pen().color(), bought->pen().color());
        colours.insert(stock->pen().color().rgb());
    }
    EXPECT_EQ(static_cast<int>(colours.size()), static_cast<int>(series.size()) / 2);

    // Every text the chart draws, at the window's size and at the saved
    // files' size: the series' names whole, the periods 1-13, nothing cut.
    auto checkTexts = [&](const char* where) {
        SCOPED_TRACE(where);
        QStringList texts;
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                texts << text->toPlainText();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QStringLiteral("...")) || t.contains(QChar(0x2026))) << t.toStdString();
        for (QAbstractSeries* s : series)
            EXPECT_TRUE(texts.contains(s->name())) << s->name().toStdString();
        for (int week = 1; week <= 13; ++week)
            EXPECT_TRUE(texts.contains(QString::number(week))) << week;
    };
    checkTexts("1280x800");
    ASSERT_TRUE(p->saveChart(data(QStringLiteral("grafik.svg"))));
    const QString svg = QString::fromUtf8(fileBytes(data(QStringLiteral("grafik.svg"))));
    for (QAbstractSeries* s : series)
        EXPECT_TRUE(svg.contains(s->name().toHtmlEscaped())) << s->name().toStdString();
}

// Bad numbers are refused by their ranges' rules and change nothing; a
// holding cost typed with a decimal comma comes back with one; Planı Aç
// leaves nothing of the last plan's solve on screen.
TEST_F(PlanOutputTest, RangesCommasAndAFreshPlan)
{
    planning::PlanWindow* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    fill(p);
    const struct {
        QTableWidget* grid;
        int row, col;
        const char* typed;
        const char* said;
    } cases[] = {
        {p->planGrid(), 1, 3, "-1", "Plan, 2. satır: dönem 1 ile 520 arasında bir tam sayı olmalı."},
        {p->stockGrid(), 0, 4, "-1", "Stok, 1. satır: -1 bir en az tartım olamaz: en az tartım 0 ile"},
        {p->stockGrid(), 0, 1, "-5", "Stok, 1. satır: miktar sıfırdan küçük olamaz."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString was = c.grid->item(c.row, c.col) ? c.grid->item(c.row, c.col)->text() : QString();
        type(c.grid, c.row, c.col, QString::fromUtf8(c.typed));
        port_.boxes.clear();
        port_.log.clear();
        p->solveButton()->click();
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.said))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("bir sayı değil"))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("okunamadı"))) << log().toStdString();
        EXPECT_NE(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved);
        type(c.grid, c.row, c.col, was);
    }

    // 0,03 typed, saved and opened: 0,03 again.
    type(p->storeGrid(), 0, 3, QStringLiteral("0,03"));
    p->solveButton()->click();
    ASSERT_EQ(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved) << log().toStdString();
    ASSERT_FALSE(p->summary()->text().isEmpty());
    ASSERT_FALSE(p->chart()->series().isEmpty());
    port_.fileNames << QStringLiteral("CEYREK");
    ASSERT_TRUE(p->savePlan()) << log().toStdString();
    port_.fileNames << data(QStringLiteral("CEYREK.ZPL"));
    p->OPENPLAN();
    EXPECT_EQ(p->storeGrid()->item(0, 3)->text(), QStringLiteral("0,03"));
    EXPECT_FALSE(p->changed());
    // Nothing of the solve before it: no summary, no chart, no tables.
    EXPECT_TRUE(p->summary()->text().isEmpty()) << p->summary()->text().toStdString();
    EXPECT_TRUE(p->chart()->series().isEmpty());
    EXPECT_NE(p->periodSolution().status, planning::PeriodPlanSolution::Status::Solved);
    port_.boxes.clear();
    buttonOf(p, QStringLiteral("&Tabloları Kaydet..."))->click();
    EXPECT_EQ(port_.boxes.size(), 1);
}

}  // namespace
}  // namespace zeva::test
