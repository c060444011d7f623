/*
 * Turns a solved multi-period plan into its reports: a text report, CSV tables, per-period product
 * reports and batch sheets, all written as one set. The text report runs from the solve's status
 * and costs through each period's products and raw materials to the binding bounds, store targets,
 * price sources and a purchase list, each section read straight from the PeriodPlanSolution.
 * periodView carves one period out of the solution as a single-period PlanSolution, with products
 * renamed NAME_t and priced at that period's prices. That view feeds both the product reports and
 * periodBatchSheets, so plan-line positions are carried alongside it through `index`.
 * writePeriodPlanReports checks the paths, writes the plan report first and, only for a solved
 * plan, the product and batch reports, then finishes the set.
 */
#include "planning/periodreport.h"

#include "core/numeric.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zeva::planning {

using namespace report;

namespace {

// The first product's currency stands for the whole plan; with no products (a refused plan) it is
// empty, and the headings then show no unit.
QString periodCurrency(const PeriodPlanSolution& s)
{
    return s.products.empty() ? QString() : s.products.front().currency;
}

QString periodWeight(const PeriodPlanSolution& s)
{
    return s.products.empty() ? QString() : s.products.front().weight;
}

// The money form of the cost line and the saving text: MROUND to 3 places in a 14-wide N field,
// with AllTrim taking the padding off so the figure can sit inside a sentence.
QString periodMoney(double v)
{
    return AllTrim(N(MROUND(v, 3), 14, 3));
}

// One end of a sensitivity range: an absent end means the bound's shadow price holds without limit
// on that side, written as "-Sınırsız-" in the same 14 columns a number takes.
QString periodRange(const OptNum& v)
{
    return v ? numberField(*v, 14, 4) : R(QStringLiteral("-Sınırsız-"), 14);
}


// The closing and safety stocks of the store lines that give them: each with
// what one more unit of it costs the plan (its shadow price, and the range
// over which it holds) where it binds. Nothing for a plan without them.
void addStoreTargets(ReportText& t, const PeriodPlanSolution& s)
{
    // The section is left out entirely unless at least one raw material has a closing or a safety
    // stock.
    bool any = false;
    for (const MaterialPlan& m : s.materials)
        any = any || m.closing || m.safety;
    if (!any)
        return;
    const QString cur = periodCurrency(s);
    const QString wu = periodWeight(s);
    t.blank();
    t.add(b(5) + QStringLiteral("§ KAPANIŞ VE EMNİYET STOKLARI:"));
    t.add(b(7) + QStringLiteral("Kapanış: son dönemin sonunda kalacak stok; emniyet: her dönem sonunda en az kalacak "
                                "stok."));
    t.add(b(7) + QStringLiteral("Bir birim daha stoğun değeri (") + cur + QLatin1Char('/') + wu
          + QStringLiteral("); eksi değer: bağlayan stoğun maliyeti; \"-\": bağlamıyor."));
    t.add(b(7) + C(QStringLiteral("Ham Madde"), 15) + b(1) + C(QStringLiteral("Dönem"), 5) + b(1)
          + C(QStringLiteral("Stok"), 11) + b(1) + C(QStringLiteral("Miktar"), 12) + b(1)
          + C(QStringLiteral("Gölge Fiyat"), 12) + b(1) + C(QStringLiteral("Geçerli Olduğu Aralık"), 29));
    t.add(b(7) + rule(15) + b(1) + rule(5) + b(1) + rule(11) + b(1) + rule(12) + b(1) + rule(12) + b(1) + rule(14)
          + b(1) + rule(14));
    // One table row; with no shadow price the range columns are dropped and "-" fills the shadow
    // column, meaning the target does not bind.
    const auto line = [&](const QString& name, const QString& period, const QString& kind, double amount,
                          const OptNum& shadow, const OptNum& low, const OptNum& high) {
        QString text = b(7) + L(name, 15) + b(1) + R(period, 5) + b(1) + L(kind, 11) + b(1)
                       + numberField(MROUND(amount, 4), 12, 4) + b(1);
        if (shadow)
            text += numberField(MROUND(*shadow, 4), 12, 4) + b(1) + periodRange(low) + b(1) + periodRange(high);
        else
            text += R(QStringLiteral("-"), 12);
        t.add(text);
    };
    for (const MaterialPlan& m : s.materials) {
        // A closing stock is reported once, against the plan's last period (s.periods), labelled
        // exact or at-least by closingExact.
        if (m.closing)
            line(m.name, QString::number(s.periods),
                 m.closingExact ? QStringLiteral("Tam Kapanış") : QStringLiteral("Kapanış"), *m.closing,
                 m.closingShadow, m.closingLow, m.closingHigh);
        if (!m.safety)
            continue;
        // A safety stock gets a row for each period where its row binds; if none binds, a single
        // row with period "-" and no shadow, so every safety stock given is listed at least once.
        bool binds = false;
        for (int k = 0; k < s.periods; ++k) {
            const MaterialPeriod& mt = m.periods[k];
            if (!mt.safetyShadow)
                continue;
            binds = true;
            line(m.name, QString::number(k + 1), QStringLiteral("Emniyet"), *m.safety, mt.safetyShadow, mt.safetyLow,
                 mt.safetyHigh);
        }
        if (!binds)
            line(m.name, QStringLiteral("-"), QStringLiteral("Emniyet"), *m.safety, {}, {}, {});
    }
}

// Which price each period used and where it came from, for a plan given
// period prices: the Dönem Fiyatları tab, a list or supplier's sheet (its
// file name; one too long for the column numbered and named below the
// table), or the problems' price; beside it the problems' price ("farklı"
// where they give different ones). Nothing for a plan without period prices.
void addPriceSources(ReportText& t, const PeriodPlanSolution& s)
{
    if (!s.periodPrices)
        return;
    const QString cur = periodCurrency(s);
    const QString wu = periodWeight(s);
    // The source column takes what the line has left after the fixed columns: indent 7, name 15,
    // period 5, price 10, problem price 10 and four one-wide gaps, 50 in all.
    constexpr int kSourceWidth = kLineWidth - (7 + 15 + 1 + 5 + 1 + 10 + 1 + 10 + 1);
    t.blank();
    t.add(b(5) + QStringLiteral("§ DÖNEM FİYATLARI VE KAYNAKLARI (") + cur + QLatin1Char('/') + wu + QStringLiteral("):"));
    t.add(b(7) + C(QStringLiteral("Ham Madde"), 15) + b(1) + C(QStringLiteral("Dönem"), 5) + b(1)
          + C(QStringLiteral("Fiyat"), 10) + b(1) + C(QStringLiteral("Problemde"), 10) + b(1)
          + L(QStringLiteral("Kaynak"), kSourceWidth));
    t.add(b(7) + rule(15) + b(1) + rule(5) + b(1) + rule(10) + b(1) + rule(10) + b(1) + rule(kSourceWidth));
    // File names too long for the source column, each kept once in first-seen order; a name's
    // 1-based place here is the number shown in its rows and in the notes under the table.
    QStringList longNames;
    for (const MaterialPlan& m : s.materials)
        for (int k = 0; k < s.periods; ++k) {
            const MaterialPeriod& mt = m.periods[k];
            QString source;
            switch (mt.priceFrom) {
            case PriceFrom::Problem:
                source = QStringLiteral("problemin fiyatı");
                break;
            case PriceFrom::Tab:
                source = QStringLiteral("Dönem Fiyatları sekmesi");
                break;
            case PriceFrom::File:
                source = mt.priceFile;
                // For example, the first over-long file shows as "dosya 1 (aşağıda)", a second
                // distinct one as "dosya 2 (aşağıda)", and later rows with either file reuse its
                // number.
                if (source.size() > kSourceWidth) {
                    if (!longNames.contains(mt.priceFile))
                        longNames << mt.priceFile;
                    source = QStringLiteral("dosya %1 (aşağıda)").arg(longNames.indexOf(mt.priceFile) + 1);
                }
                break;
            }
            // The problems' price column shows "farklı" when problemPrice is empty, that is, when
            // the problems disagree on the price.
            t.add(b(7) + L(m.name, 15) + b(1) + R(QString::number(k + 1), 5) + b(1) + numberField(mt.price, 10, 3)
                  + b(1) + (m.problemPrice ? numberField(*m.problemPrice, 10, 3) : R(QStringLiteral("farklı"), 10))
                  + b(1) + L(source, kSourceWidth));
        }
    // The over-long names are listed after the table by their numbers, in full.
    for (int i = 0; i < longNames.size(); ++i)
        t.addUnpadded(b(7) + QStringLiteral("dosya %1: ").arg(i + 1) + longNames.at(i));
}

// Warnings ahead of the costs: products missing their weight row and list names that reached no
// product's feed; a blank line follows only when something was written.
void addPeriodWarnings(ReportText& t, const PeriodPlanSolution& s)
{
    bool any = false;
    for (const Product& p : s.products)
        if (p.weightRowMissing) {
            t.add(b(7) + p.name + QStringLiteral(": AGIRLIK satırı yok; oranların toplamı 1 olmayabilir."));
            any = true;
        }
    if (!s.unmatched.isEmpty()) {
        t.add(b(7) + QStringLiteral("Hiçbir üründe yem maddesi olmayan satırlar: ")
              + s.unmatched.join(QStringLiteral(", ")));
        any = true;
    }
    if (any)
        t.blank();
}

}  // namespace

QString periodSavingText(const PeriodPlanSolution& s)
{
    // Nothing is said without a week-by-week cost or when the joint solve did not reach an
    // optimum.
    if (!s.weekByWeekCost || s.status != PeriodPlanSolution::Status::Solved)
        return {};
    // Positive when the joint plan is cheaper. Example: week-by-week 1200 and joint 1000 give 200,
    // and 200 / 1200 × 100 = 16.67 for the percentage.
    const double diff = *s.weekByWeekCost - s.cost;
    // The percentage needs a positive week-by-week cost to divide by; otherwise it is "-".
    const QString pct =
        *s.weekByWeekCost > 0 ? AllTrim(N(diff / *s.weekByWeekCost * 100.0, 8, 2)) : QStringLiteral("-");
    return QStringLiteral("fark ") + periodMoney(diff) + QLatin1Char(' ') + periodCurrency(s) + QStringLiteral(", %")
           + pct;
}

// Builds period t's single-period view: the plan's products made in t, in plan order, each renamed
// NAME_t and with its feed prices replaced by period t's price of the raw material of the same
// nameKey (a feed with no raw material keeps its own price). Each kept product's place in the plan
// is appended to `index`, so the view's i-th product is plan line index[i]. t must lie in
// 1..periods, since each material's periods is read with at(t - 1).
PlanSolution periodView(const PeriodPlanSolution& s, int t, std::vector<int>* index)
{
    PlanSolution v;
    v.status = PlanSolution::Status::Solved;
    QHash<QString, double> price;
    // Keyed by nameKey so feeds find their raw material by the same name rule the solve used.
    for (const MaterialPlan& m : s.materials)
        price.insert(nameKey(m.name), m.periods.at(static_cast<size_t>(t - 1)).price);
    for (size_t p = 0; p < s.products.size(); ++p) {
        if (s.periodOf[p] != t)
            continue;
        Product pr = s.products[p];
        pr.name += QLatin1Char('_') + QString::number(t);
        for (int j = 0; j < pr.feeds.size(); ++j)
            pr.prices[static_cast<size_t>(j)] = price.value(nameKey(pr.feeds.at(j)), pr.prices[static_cast<size_t>(j)]);
        v.products.push_back(pr);
        v.amounts.push_back(s.amounts[p]);
        // Guards for a solution whose per-product figures are shorter than its products: such a
        // product gets zero use and zero cost.
        v.feedUse.push_back(p < s.feedUse.size() ? s.feedUse[p] : std::vector<double>(pr.feeds.size(), 0.0));
        v.productCost.push_back(p < s.productCost.size() ? s.productCost[p] : 0.0);
        // The view's cost is its products' costs at the period's prices only; purchases ahead and
        // holding are not part of it.
        v.cost += v.productCost.back();
        if (index)
            index->push_back(static_cast<int>(p));
    }
    return v;
}

// Report files are named per plan line with the period appended, so one product made in two
// periods gets two files (BROYLER in period 2 becomes BROYLER_2). The list follows s.products, so
// files.products[p] belongs to plan line p.
PlanReportFiles periodReportFiles(const QString& planFile, const PeriodPlanSolution& s)
{
    QStringList names;
    for (size_t p = 0; p < s.products.size(); ++p)
        names << s.products[p].name + QLatin1Char('_') + QString::number(s.periodOf[p]);
    return planReportFiles(planFile, names);
}

ReportText periodPlanReport(const PeriodPlanSolution& s, const QDateTime& now, const QString& planFile,
                            const QString& planName)
{
    ReportText t;
    planReportHeading(t, now, planFile, QDir::toNativeSeparators(periodReportFiles(planFile, s).plan),
                      QStringLiteral("ÇOKLU KARIŞIM PLANI (DÖNEMLER)"), planName);
    const QString cur = periodCurrency(s);
    const QString wu = periodWeight(s);
    // With no optimum only the status, the solver's message and the warnings are written; the cost
    // and period tables would have no figures to show.
    if (s.status != PeriodPlanSolution::Status::Solved) {
        t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulunamadı."));
        addNoOptimumLines(t, s.message);
        t.blank();
        addPeriodWarnings(t, s);
        t.add(C(QStringLiteral("<>"), kLineWidth));
        return t;
    }
    t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulundu."));
    t.blank();
    addPeriodWarnings(t, s);
    t.add(b(5) + QStringLiteral("§ MALİYET DURUMU: ") + QStringLiteral("Toplam Maliyet = ") + periodMoney(s.cost)
          + QLatin1Char(' ') + cur + QStringLiteral(" (") + QString::number(s.periods) + QStringLiteral(" dönem)"));
    // Without a week-by-week cost the note says why there is none.
    if (s.weekByWeekCost)
        t.add(b(7) + QStringLiteral("Her dönem kendi başına (öne alım yok) = ") + periodMoney(*s.weekByWeekCost)
              + QLatin1Char(' ') + cur + QStringLiteral("  (") + periodSavingText(s) + QLatin1Char(')'));
    else
        t.add(b(7) + s.weekByWeekNote);
    t.blank();
    t.add(b(5) + QStringLiteral("§ DÖNEM MALİYETLERİ (") + cur + QStringLiteral("):"));
    t.add(b(7) + C(QStringLiteral("Dönem"), 6) + b(1) + C(QStringLiteral("Alım"), 16) + b(1)
          + C(QStringLiteral("Elde Tutma"), 16) + b(1) + C(QStringLiteral("Dönem Maliyeti"), 16));
    t.add(b(7) + rule(6) + b(1) + rule(16) + b(1) + rule(16) + b(1) + rule(16));
    // Purchase and holding figures are summed here from the materials, while the period total
    // comes from the solution. Example: one material at price 2 with 100 bought and 50 held at 0.1
    // gives purchases 200 and holding 5.
    for (int k = 0; k < s.periods; ++k) {
        double buy = 0.0, hold = 0.0;
        for (const MaterialPlan& m : s.materials) {
            buy += m.periods[k].price * m.periods[k].bought;
            hold += m.holding * m.periods[k].stockEnd;
        }
        t.add(b(7) + R(QString::number(k + 1), 6) + b(1) + numberField(buy, 16, 3) + b(1) + numberField(hold, 16, 3)
              + b(1) + numberField(s.periodCost[k], 16, 3));
    }
    // One section per period, including periods with no production, since raw materials may still
    // be bought or held in them.
    for (int k = 0; k < s.periods; ++k) {
        const int period = k + 1;
        t.blank();
        t.add(b(5) + QStringLiteral("§ %1. DÖNEM:").arg(period));
        bool any = false;
        for (size_t p = 0; p < s.products.size(); ++p) {
            if (s.periodOf[p] != period)
                continue;
            // The product table's header is written only when the period has a first product, so
            // an empty period shows just its note.
            if (!any) {
                t.add(b(10) + C(QStringLiteral("Ürün"), 20) + b(1) + C(QStringLiteral("Miktar (") + wu + QLatin1Char(')'), 14)
                      + b(1) + C(QStringLiteral("Birim Maliyet"), 14) + b(1) + C(QStringLiteral("Toplam Maliyet"), 16));
                t.add(b(10) + rule(20) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(16));
            }
            any = true;
            t.add(b(10) + L(s.products[p].name, 20) + b(1) + numberField(s.amounts[p], 14, 3) + b(1)
                  + numberField(s.productCost[p] / s.amounts[p], 14, 4) + b(1) + numberField(s.productCost[p], 16, 3));
        }
        if (!any)
            t.add(b(10) + QStringLiteral("Bu dönemde üretim yok."));
        t.blank();
        t.add(b(7) + C(QStringLiteral("Ham Madde"), 15) + b(1) + C(QStringLiteral("Fiyat"), 10) + b(1)
              + C(QStringLiteral("Alınan"), 14) + b(1) + C(QStringLiteral("Kullanılan"), 14) + b(1)
              + C(QStringLiteral("Dönem Sonu"), 14) + b(1) + C(QStringLiteral("Değer"), 10));
        t.add(b(7) + rule(15) + b(1) + rule(10) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(10));
        for (const MaterialPlan& m : s.materials) {
            const MaterialPeriod& mt = m.periods[k];
            // Stock brought into the period: the opening stock in period 1, otherwise the previous
            // period's end stock.
            const double before = k == 0 ? m.opening : m.periods[k - 1].stockEnd;
            // A material is left out of a period when nothing is bought, used, held at the end or
            // brought in. Example: opening 0, nothing bought in period 1 and 30 bought in period 2
            // gives no row in period 1 and a row from period 2 on.
            if (mt.bought <= 0 && mt.used <= 0 && mt.stockEnd <= 0 && before <= 0)
                continue;
            t.add(b(7) + L(m.name, 15) + b(1) + numberField(mt.price, 10, 3) + b(1) + numberField(mt.bought, 14, 4)
                  + b(1) + numberField(mt.used, 14, 4) + b(1) + numberField(mt.stockEnd, 14, 4) + b(1)
                  + numberField(MROUND(mt.value, 4), 10, 4));
        }
    }
    // The binding lines and what one more unit of each is worth.
    t.blank();
    t.add(b(5) + QStringLiteral("§ BAĞLAYAN DEPO VE STOK SATIRLARI:"));
    t.add(b(7) + QStringLiteral("Bir birim daha sınırın değeri (") + cur + QLatin1Char('/') + wu
          + QStringLiteral("); eksi değer: bağlayan en az kullanımın maliyeti."));
    t.add(b(7) + C(QStringLiteral("Ham Madde"), 15) + b(1) + C(QStringLiteral("Dönem"), 5) + b(1)
          + C(QStringLiteral("Sınır"), 10) + b(1) + C(QStringLiteral("Gölge Fiyat"), 12) + b(1)
          + C(QStringLiteral("Geçerli Olduğu Aralık"), 29));
    t.add(b(7) + rule(15) + b(1) + rule(5) + b(1) + rule(10) + b(1) + rule(12) + b(1) + rule(14) + b(1) + rule(14));
    bool anyBinding = false;
    for (const MaterialPlan& m : s.materials)
        for (int k = 0; k < s.periods; ++k) {
            const MaterialPeriod& mt = m.periods[k];
            // The three bounds a stock line can bind in a period, each with its shadow price and
            // range; a bound is listed only where its shadow price is set.
            const struct {
                const OptNum& shadow;
                const OptNum& low;
                const OptNum& high;
                const char* what;
            } bounds[] = {{mt.capacityShadow, mt.capacityLow, mt.capacityHigh, "Kapasite"},
                          {mt.availableShadow, mt.availableLow, mt.availableHigh, "Mevcut"},
                          {mt.leastShadow, mt.leastLow, mt.leastHigh, "En Az"}};
            for (const auto& bd : bounds) {
                if (!bd.shadow)
                    continue;
                anyBinding = true;
                t.add(b(7) + L(m.name, 15) + b(1) + R(QString::number(k + 1), 5) + b(1)
                      + C(QString::fromUtf8(bd.what), 10) + b(1) + numberField(MROUND(*bd.shadow, 4), 12, 4) + b(1)
                      + periodRange(bd.low) + b(1) + periodRange(bd.high));
            }
        }
    if (!anyBinding)
        t.add(b(7) + QStringLiteral("Bağlayan satır yok."));
    // The closing and safety targets come after the stock bounds, then the price sources; each
    // adds nothing when the plan has none.
    addStoreTargets(t, s);
    addPriceSources(t, s);
    // The purchase list as a buyer reads it.
    t.blank();
    t.add(b(5) + QStringLiteral("§ SATIN ALMA LİSTESİ, DÖNEM DÖNEM (") + wu + QStringLiteral("):"));
    for (int k = 0; k < s.periods; ++k) {
        QStringList lines;
        double total = 0.0;
        for (const MaterialPlan& m : s.materials) {
            const MaterialPeriod& mt = m.periods[k];
            // To the precision of the plan's amounts, as the order is placed.
            if (MROUND(mt.bought, 3) <= 0.0)
                continue;
            lines << b(10) + L(m.name, 20) + b(1) + numberField(MROUND(mt.bought, 3), 14, 3) + b(1)
                         + numberField(mt.price, 11, 3) + b(1) + numberField(mt.price * mt.bought, 16, 3);
            total += mt.price * mt.bought;
        }
        t.add(b(7) + QStringLiteral("%1. dönem:").arg(k + 1)
              + (lines.isEmpty() ? QStringLiteral(" alım yok.") : QString()));
        if (lines.isEmpty())
            continue;
        t.add(b(10) + C(QStringLiteral("Ham Madde"), 20) + b(1) + C(QStringLiteral("Alınacak"), 14) + b(1)
              + C(QStringLiteral("Fiyat"), 11) + b(1) + C(QStringLiteral("Tutar (") + cur + QLatin1Char(')'), 16));
        for (const QString& l : lines)
            t.add(l);
        t.add(b(10) + L(QStringLiteral("TOPLAM:"), 20) + b(1) + b(14) + b(1) + b(11) + b(1) + numberField(total, 16, 3));
    }
    t.blank();
    t.add(C(QStringLiteral("<>"), kLineWidth));
    return t;
}

// One row per raw material per period, with only the capacity bound's shadow price; the other
// bounds are in bindingCsv.
QByteArray purchasesCsv(const PeriodPlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ham Madde"), QStringLiteral("Dönem"), QStringLiteral("Alınan"),
                QStringLiteral("Kullanılan"), QStringLiteral("Dönem Sonu Stok"), QStringLiteral("Fiyat"),
                QStringLiteral("Kapasite Gölge Fiyatı")});
    for (const MaterialPlan& m : s.materials)
        for (size_t k = 0; k < m.periods.size(); ++k) {
            const MaterialPeriod& mt = m.periods[k];
            csv.addRow({m.name, QString::number(k + 1), csv.number(mt.bought), csv.number(mt.used),
                        csv.number(mt.stockEnd), csv.number(mt.price), csv.number(mt.capacityShadow)});
        }
    return csv.bytes();
}

QByteArray periodPlanCsv(const PeriodPlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ürün"), QStringLiteral("Dönem"), QStringLiteral("Yem Maddesi"), QStringLiteral("Miktar")});
    // The loop is bounded by both sizes, so a solution without feed use gives just the header;
    // only feeds with positive use are listed.
    for (size_t p = 0; p < s.products.size() && p < s.feedUse.size(); ++p)
        for (int j = 0; j < s.products[p].feeds.size(); ++j)
            if (const double x = s.feedUse[p][static_cast<size_t>(j)]; x > 0.0)
                csv.addRow({s.products[p].name, QString::number(s.periodOf[p]), s.products[p].feeds.at(j), csv.number(x)});
    return csv.bytes();
}

QByteArray productCostCsv(const PeriodPlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ürün"), QStringLiteral("Dönem"), QStringLiteral("Miktar"),
                QStringLiteral("Birim Maliyet"), QStringLiteral("Toplam Maliyet")});
    // The unit cost is left empty for a product whose amount is not positive.
    for (size_t p = 0; p < s.products.size() && p < s.productCost.size(); ++p)
        csv.addRow({s.products[p].name, QString::number(s.periodOf[p]), csv.number(s.amounts[p]),
                    csv.number(s.amounts[p] > 0 ? OptNum(s.productCost[p] / s.amounts[p]) : std::nullopt),
                    csv.number(s.productCost[p])});
    return csv.bytes();
}

QByteArray periodCostCsv(const PeriodPlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Dönem"), QStringLiteral("Alım"), QStringLiteral("Elde Tutma"),
                QStringLiteral("Dönem Maliyeti")});
    // The same figures as the report's period cost table, capped by the length of periodCost.
    for (int k = 0; k < s.periods && k < static_cast<int>(s.periodCost.size()); ++k) {
        double buy = 0.0, hold = 0.0;
        for (const MaterialPlan& m : s.materials) {
            buy += m.periods[k].price * m.periods[k].bought;
            hold += m.holding * m.periods[k].stockEnd;
        }
        csv.addRow({QString::number(k + 1), csv.number(buy), csv.number(hold), csv.number(s.periodCost[k])});
    }
    return csv.bytes();
}

QByteArray bindingCsv(const PeriodPlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ham Madde"), QStringLiteral("Dönem"), QStringLiteral("Sınır"),
                QStringLiteral("Gölge Fiyat"), QStringLiteral("En Düşük"), QStringLiteral("En Yüksek")});
    // The same three bounds as the report's binding table, with both range ends as their own
    // columns; closing and safety rows are not part of it.
    for (const MaterialPlan& m : s.materials)
        for (size_t k = 0; k < m.periods.size(); ++k) {
            const MaterialPeriod& mt = m.periods[k];
            const struct {
                const OptNum& shadow;
                const OptNum& low;
                const OptNum& high;
                const char* what;
            } bounds[] = {{mt.capacityShadow, mt.capacityLow, mt.capacityHigh, "Kapasite"},
                          {mt.availableShadow, mt.availableLow, mt.availableHigh, "Mevcut"},
                          {mt.leastShadow, mt.leastLow, mt.leastHigh, "En Az"}};
            for (const auto& bd : bounds)
                if (bd.shadow)
                    csv.addRow({m.name, QString::number(k + 1), QString::fromUtf8(bd.what), csv.number(bd.shadow),
                                csv.number(bd.low), csv.number(bd.high)});
        }
    return csv.bytes();
}

// The sheets of a period plan's table export, in the order listed; the batch sheets come from the
// caller.
QList<QPair<QString, QByteArray>> periodPlanTables(const PeriodPlanSolution& s, const std::vector<BatchSheet>& sheets)
{
    return {{QStringLiteral("Plan"), periodPlanCsv(s)},
            {QStringLiteral("Alımlar ve Stok"), purchasesCsv(s)},
            {QStringLiteral("Ürün Maliyetleri"), productCostCsv(s)},
            {QStringLiteral("Dönem Maliyetleri"), periodCostCsv(s)},
            {QStringLiteral("Bağlayan Satırlar"), bindingCsv(s)},
            {QStringLiteral("Harman Föyleri"), batchesCsv(sheets)}};
}

// The same export for a single-period plan.
QList<QPair<QString, QByteArray>> planTables(const PlanSolution& s, const std::vector<BatchSheet>& sheets)
{
    return {{QStringLiteral("Plan"), planCsv(s)},
            {QStringLiteral("Stok"), stockCsv(s)},
            {QStringLiteral("Satın Alma"), purchaseCsv(s)},
            {QStringLiteral("Harman Föyleri"), batchesCsv(sheets)}};
}

namespace {

// The plan lines of the products of one period's view (`index`: their places
// in the plan).
QList<PlanLine> periodLines(const QList<PlanLine>& lines, const std::vector<int>& index)
{
    // A place past the end of `lines` gives an empty PlanLine, so the list stays aligned with the
    // view's products.
    QList<PlanLine> out;
    for (int p : index)
        out << (p < lines.size() ? lines.at(p) : PlanLine{});
    return out;
}

}  // namespace

// Batch sheets for every period, built on each period's view and tagged with its period; none
// unless the plan was solved. `progress` receives the plan product's name, its period, and its
// place and the product count across the whole plan.
std::vector<BatchSheet> periodBatchSheets(const PeriodPlanSolution& s, const QList<PlanLine>& lines,
                                          const QList<StockLine>& stock, const BatchOptions& options,
                                          const PeriodBatchProgress& progress)
{
    std::vector<BatchSheet> sheets;
    if (s.status != PeriodPlanSolution::Status::Solved)
        return sheets;
    const int total = static_cast<int>(s.products.size());
    int done = 0;
    for (int t = 1; t <= s.periods; ++t) {
        std::vector<int> index;
        const PlanSolution view = periodView(s, t, &index);
        if (index.empty())
            continue;
        // The number of products in earlier periods, so progress counts on across periods.
        // Example: 2 products in period 1 and 3 in period 2 gives period 2 the places 2, 3 and 4
        // of 5.
        const int before = done;
        done += static_cast<int>(index.size());
        std::vector<BatchSheet> own = batchSheets(view, periodLines(lines, index), stock, options, [&](int i, int) {
            if (progress)
                progress(s.products[static_cast<size_t>(index[static_cast<size_t>(i)])].name, t, before + i, total);
        });
        for (BatchSheet& sh : own) {
            sh.period = t;
            sheets.push_back(std::move(sh));
        }
    }
    return sheets;
}

QString batchNoteLine(const BatchSheet& sheet)
{
    // Only sheets with an exact solve get a note line.
    if (!sheet.exact)
        return {};
    // "BROYLER_2, 1.-2. harman": the period's view names its products
    // <PRODUCT>_<PERIOD>; the period is said in words.
    QString label = batchSheetLabel(sheet);
    // A period sheet's product carries the view's "_t" suffix; it is chopped and the period is
    // spliced in after the name. Example: "BROYLER_2, 1.-2. harman" becomes "BROYLER, 2. dönem,
    // 1.-2. harman". The splice takes the label after sheet.product's length, so the label has to
    // begin with that name.
    if (sheet.period > 0) {
        QString product = sheet.product;
        if (const QString suffix = QLatin1Char('_') + QString::number(sheet.period); product.endsWith(suffix))
            product.chop(suffix.size());
        label = product + QStringLiteral(", %1. dönem").arg(sheet.period) + label.mid(sheet.product.size());
    }
    return label + QStringLiteral(": ") + exactBatchNote(sheet.solved);
}

// Writes the plan report and, for a solved plan, each product's report and the batch report. It
// returns the plan report's path, or an empty string with `error` set when anything fails.
QString writePeriodPlanReports(const PeriodPlanSolution& s, const QString& planFile, const QList<PlanLine>& lines,
                               const QList<StockLine>& stock, const QDateTime& now, QString* error,
                               const QList<RunFile>& moreInputs, const std::vector<BatchSheet>* sheets,
                               const QString& planName)
{
    const PlanReportFiles files = periodReportFiles(planFile, s);
    // An output path that is also one of the inputs stops everything before a file is written.
    if (const QString why = sameFileRefusal(planInputs(planFile, lines, moreInputs), planOutputs(files));
        !why.isEmpty()) {
        *error = why + QStringLiteral(" Hiçbir rapor yazılmadı.");
        return {};
    }
    if (!makePlanOutputFolder(files, error))
        return {};
    // The reports are written as a set: all new, or the old ones kept.
    PlanReportSet set(planInputs(planFile, lines, moreInputs), planOutputs(files));
    auto write = [&](const QString& path, const ReportText& t) { return writeReportFile(path, t, error); };
    // The plan report is written first and for any status.
    if (!write(files.plan, periodPlanReport(s, now, planFile, planName)))
        return {};
    if (s.status != PeriodPlanSolution::Status::Solved)
        return set.finish(error) && removeEarlierReports(files, error) ? files.plan : QString();
    // The caller's sheets are used when given; otherwise they are built here with
    // periodBatchSheets' default options and no progress.
    const std::vector<BatchSheet> all = sheets ? *sheets : periodBatchSheets(s, lines, stock);
    ReportText batches;
    for (int t = 1; t <= s.periods; ++t) {
        std::vector<int> index;
        const PlanSolution view = periodView(s, t, &index);
        // Each product's report goes to the file of its plan line, found through index[i], since
        // file names follow plan order.
        for (size_t i = 0; i < index.size(); ++i) {
            const ReportText r = productReport(view, static_cast<int>(i), now, planFile, planName);
            if (!write(files.products.at(index[i]), r))
                return {};
        }
        // A period with no products adds nothing to the batch report.
        if (index.empty())
            continue;
        std::vector<BatchSheet> own;
        for (const BatchSheet& sh : all)
            if (sh.period == t)
                own.push_back(sh);
        const ReportText r = batchReport(own, view, now, planFile, planName);
        // A form feed separates periods, never ahead of the first one written.
        if (!batches.lines().isEmpty())
            batches.formFeed();
        batches.add(b(5) + QStringLiteral("§ %1. DÖNEMİN HARMAN FÖYLERİ").arg(t));
        for (const QString& l : r.lines())
            batches.addUnpadded(l);
    }
    // The batch report is written once, after every period's sheets are gathered.
    if (!write(files.batches, batches))
        return {};
    return set.finish(error) ? files.plan : QString();
}

}  // namespace zeva::planning
