#include "planning/planfootprint.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"

#include <cmath>

namespace zeva::planning {

namespace {

// The kg of one unit of each feed's amount in `product` (the amounts' sum
// for the product's `amount` units, without a weight row).
std::vector<double> kgPerFeedUnit(const Product& product, double amount, const std::vector<double>& use,
                                  double unitKg)
{
    const size_t n = static_cast<size_t>(product.feeds.size());
    double scale = 0.0;
    if (const OptNum w = weightRowOf(product)) {
        scale = unitKg / *w;
    } else {
        double sum = 0.0;
        for (double v : use)
            sum += v;
        scale = sum > 0.0 ? amount * unitKg / sum : 0.0;
    }
    return std::vector<double>(n, scale);
}

ProductFootprint productFootprint(const Product& product, double amount, const std::vector<double>& use,
                                  double unitKg, const QList<CarbonFactor>& factors)
{
    ProductFootprint f;
    f.name = product.name;
    f.amount = amount;
    f.tonnes = amount * unitKg / 1000.0;
    const auto byFeed = productFactors(product, factors);
    const std::vector<double> kg = kgPerFeedUnit(product, amount, use, unitKg);
    for (size_t j = 0; j < use.size() && j < byFeed.size(); ++j) {
        if (!(use[j] > 1e-12))
            continue;
        if (!byFeed[j]) {
            f.missing << product.feeds.at(static_cast<int>(j));
            continue;
        }
        f.co2e += use[j] * kg[j] * byFeed[j]->co2e;
        f.luc += use[j] * kg[j] * byFeed[j]->luc;
        if (byFeed[j]->lucKnown)
            f.lucKnown = true;
        else
            f.lucUnknown << product.feeds.at(static_cast<int>(j));
    }
    if (f.tonnes > 0.0) {
        f.perTonne = f.co2e / f.tonnes;
        f.lucPerTonne = f.luc / f.tonnes;
    }
    return f;
}

QString unitRefusal(const std::vector<Product>& products)
{
    for (const Product& p : products)
        if (!kgPerWeightUnit(p.weight))
            return QStringLiteral("%1: ağırlık birimi \"%2\"; karbon ayak izi yalnızca Kg ya da Ton biriminde "
                                  "hesaplanır.")
                .arg(p.name, p.weight);
    return {};
}

PlanFootprint planFootprintOf(const std::vector<Product>& products, const std::vector<double>& amounts,
                          const std::vector<std::vector<double>>& use, const std::vector<int>& periods, int periodCount,
                          const QList<CarbonFactor>& factors)
{
    PlanFootprint out;
    out.overPeriods = !periods.empty();
    if (QString why = unitRefusal(products); !why.isEmpty()) {
        out.refusal = why;
        return out;
    }
    out.periodCo2e.assign(static_cast<size_t>(periodCount), 0.0);
    out.periodLuc.assign(static_cast<size_t>(periodCount), 0.0);
    out.periodComplete.assign(static_cast<size_t>(periodCount), 1);
    out.periodLucComplete.assign(static_cast<size_t>(periodCount), 1);
    for (size_t p = 0; p < products.size() && p < use.size(); ++p) {
        ProductFootprint f = productFootprint(products[p], amounts[p], use[p], *kgPerWeightUnit(products[p].weight),
                                              factors);
        if (out.overPeriods) {
            f.period = periods[p];
            const size_t t = static_cast<size_t>(f.period - 1);
            if (t < out.periodCo2e.size()) {
                out.periodCo2e[t] += f.co2e;
                out.periodLuc[t] += f.luc;
                if (!f.complete())
                    out.periodComplete[t] = 0;
                if (!f.complete() || !f.lucUnknown.isEmpty())
                    out.periodLucComplete[t] = 0;
            }
        }
        out.co2e += f.co2e;
        out.luc += f.luc;
        for (const QString& m : f.missing)
            if (!out.missing.contains(m))
                out.missing << m;
        for (const QString& m : f.lucUnknown)
            if (!out.lucUnknown.contains(m))
                out.lucUnknown << m;
        out.lucKnown = out.lucKnown || f.lucKnown;
        out.products.push_back(f);
    }
    return out;
}

// The kg CO2e of one unit of each of `product`'s feeds (0 without a factor).
std::vector<double> footprintCoefficients(const Product& product, const QList<CarbonFactor>& factors)
{
    const auto byFeed = productFactors(product, factors);
    const double unitKg = kgPerWeightUnit(product.weight).value_or(0.0);
    const double w = weightRowOf(product).value_or(1.0);
    std::vector<double> c(byFeed.size(), 0.0);
    for (size_t j = 0; j < byFeed.size(); ++j)
        if (byFeed[j])
            c[j] = byFeed[j]->co2e * unitKg / w;
    return c;
}

// A product's feed that can enter its formula: not held at 0.
bool canEnter(const Product& p, size_t j)
{
    if (p.feedFix[j])
        return *p.feedFix[j] > 0.0;
    return !p.feedUpp[j] || *p.feedUpp[j] > 0.0;
}

QString productLabel(const Product& p, const std::vector<int>& periods, size_t i)
{
    return periods.empty() ? p.name : QStringLiteral("%1 (%2. dönem)").arg(p.name).arg(periods[i]);
}

// "1234.5" with at most 4 decimals, as the carbon cap's refusal tells a number.
QString shortNumber(double v)
{
    QString t = QString::number(v, 'f', 4);
    while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// The products with prices: the kg CO2e of their feeds where `which` says so,
// else 0.
std::vector<Product> footprintPriced(std::vector<Product> products, const QList<CarbonFactor>& factors,
                                     std::optional<size_t> only)
{
    for (size_t p = 0; p < products.size(); ++p) {
        if (!only || *only == p)
            products[p].prices = footprintCoefficients(products[p], factors);
        else
            products[p].prices.assign(products[p].prices.size(), 0.0);
    }
    return products;
}

// What no plan can meet, line by line: `least(which, rows)` solves for the
// least footprint of product `which` (none: the plan's), holding `rows`,
// none when there is no plan at all.
template <typename Least>
QString unmetText(const std::vector<Product>& products, const std::vector<double>& amounts, const PlanCaps& caps,
                  const std::vector<int>& periods, const std::vector<PlanRow>& productRows, Least least)
{
    QStringList lines;
    if (caps.perTonne)
        for (size_t p = 0; p < products.size(); ++p) {
            const double tonnes = amounts[p] * kgPerWeightUnit(products[p].weight).value_or(0.0) / 1000.0;
            const std::optional<double> kg = least(std::optional<size_t>(p), std::vector<PlanRow>{});
            if (kg && tonnes > 0.0 && *kg / tonnes > *caps.perTonne * (1 + 1e-9) + 1e-9)
                lines << productLabel(products[p], periods, p) + QStringLiteral(": ")
                             + carbonCapUnmet(false, *caps.perTonne, *kg / tonnes);
        }
    if (caps.total && lines.isEmpty()) {
        const std::optional<double> kg = least(std::nullopt, productRows);
        if (kg && *kg > *caps.total * (1 + 1e-9) + 1e-9)
            lines << QStringLiteral("Planın toplamı için %1 kg CO2e sınırı karşılanamıyor; en az %2 kg CO2e mümkün.")
                         .arg(shortNumber(*caps.total), shortNumber(*kg));
    }
    if (lines.isEmpty())
        lines << QStringLiteral("CO2e sınırları stokla birlikte karşılanamıyor.");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::optional<double> kgPerWeightUnit(const QString& weight)
{
    const QString key = nameKey(weight);
    if (key == QLatin1String("KG"))
        return 1.0;
    if (key == QLatin1String("TON"))
        return 1000.0;
    return std::nullopt;
}

std::optional<double> weightRowOf(const Product& product)
{
    for (const ProductNutrient& n : product.nutrients) {
        OptNum value = n.fix;
        if (!value && n.low && n.upp && *n.low == *n.upp)
            value = n.low;
        if (!value || !(*value > 0.0) || n.cells.size() != static_cast<size_t>(product.feeds.size()))
            continue;
        bool ones = true;
        for (double c : n.cells)
            ones = ones && std::fabs(c - 1.0) < 1e-9;
        if (ones)
            return value;
    }
    return std::nullopt;
}

std::vector<std::optional<CarbonFactor>> productFactors(const Product& product, const QList<CarbonFactor>& factors)
{
    std::vector<std::optional<CarbonFactor>> out(static_cast<size_t>(product.feeds.size()));
    const FeedNameIndex index(product.feeds);
    for (const CarbonFactor& f : factors)
        for (int j : index.find(f.feed))
            out[static_cast<size_t>(j)] = f;
    return out;
}

PlanFootprint planFootprint(const PlanSolution& s, const QList<CarbonFactor>& factors)
{
    return planFootprintOf(s.products, s.amounts, s.feedUse, {}, 0, factors);
}

PlanFootprint planFootprint(const PeriodPlanSolution& s, const QList<CarbonFactor>& factors)
{
    return planFootprintOf(s.products, s.amounts, s.feedUse, s.periodOf, s.periods, factors);
}

QString planCapRefusal(const std::vector<Product>& products, const QList<CarbonFactor>& factors,
                       const PlanCaps& caps)
{
    if (!caps.any())
        return {};
    for (const OptNum& c : {caps.total, caps.perTonne})
        if (c && (!std::isfinite(*c) || *c < 0.0))
            return QStringLiteral("CO2e sınırı 0 ya da daha büyük bir sayı olmalı.");
    if (const QString why = unitRefusal(products); !why.isEmpty())
        return why;
    for (const Product& p : products)
        if (!weightRowOf(p))
            return QStringLiteral("%1: CO2e sınırı için payların toplamını sabitleyen bir AGIRLIK satırı gerekir.")
                .arg(p.name);
    QStringList lacking;
    for (const Product& p : products) {
        const auto byFeed = productFactors(p, factors);
        QStringList feeds;
        for (size_t j = 0; j < byFeed.size(); ++j)
            if (!byFeed[j] && canEnter(p, j))
                feeds << p.feeds.at(static_cast<int>(j));
        if (!feeds.isEmpty()) {
            const QString line = QStringLiteral("%1 (%2)").arg(p.name, feeds.join(QStringLiteral(", ")));
            if (!lacking.contains(line))
                lacking << line;
        }
    }
    if (!lacking.isEmpty())
        return QStringLiteral("Formüle girebilecek şu yem maddelerinin karbon ayak izi faktörü yok, CO2e sınırı "
                              "konamaz: %1")
            .arg(lacking.join(QStringLiteral("; ")));
    return {};
}

std::vector<PlanRow> planCapRows(const std::vector<Product>& products, const std::vector<double>& amounts,
                                 const QList<CarbonFactor>& factors, const PlanCaps& caps,
                                 const std::vector<int>& periods)
{
    std::vector<std::vector<double>> coef;
    for (const Product& p : products)
        coef.push_back(footprintCoefficients(p, factors));
    std::vector<PlanRow> rows;
    if (caps.total)
        rows.push_back({QStringLiteral("CO2e toplamı"), coef, *caps.total});
    if (caps.perTonne)
        for (size_t p = 0; p < products.size(); ++p) {
            PlanRow r;
            r.name = QStringLiteral("%1 CO2e/ton").arg(productLabel(products[p], periods, p));
            r.coef.resize(products.size());
            r.coef[p] = coef[p];
            r.upper = *caps.perTonne * amounts[p] * kgPerWeightUnit(products[p].weight).value_or(0.0) / 1000.0;
            rows.push_back(r);
        }
    return rows;
}

std::vector<PlanCapState> planCapStates(const std::vector<PlanRowResult>& rows, const std::vector<Product>& products,
                                        const std::vector<double>& amounts, const PlanCaps& caps,
                                        const std::vector<int>& periods)
{
    std::vector<PlanCapState> out;
    size_t k = 0;
    if (caps.total && k < rows.size()) {
        const PlanRowResult& r = rows[k++];
        out.push_back({QStringLiteral("Plan"), false, *caps.total, r.activity, r.shadow, r.binding});
    }
    if (caps.perTonne)
        for (size_t p = 0; p < products.size() && k < rows.size(); ++p) {
            const PlanRowResult& r = rows[k++];
            const double tonnes = amounts[p] * kgPerWeightUnit(products[p].weight).value_or(0.0) / 1000.0;
            out.push_back({productLabel(products[p], periods, p), true, *caps.perTonne,
                           tonnes > 0.0 ? r.activity / tonnes : 0.0, r.shadow, r.binding});
        }
    return out;
}

PlanSolution solvePlanCapped(const Plan& plan, const QString& planFolder, const QList<CarbonFactor>& factors,
                             const PlanCaps& caps)
{
    const EngineScope engine("solvePlanCapped");
    if (!caps.any())
        return solvePlan(plan, planFolder);
    PlanSolution out;
    if (const QString bad = checkPlan(plan); !bad.isEmpty()) {
        out.message = bad;
        return out;
    }
    std::vector<Product> products;
    std::vector<double> amounts;
    for (const PlanLine& l : plan.lines) {
        Product p;
        QString error;
        if (!loadProduct(resolvePlanPath(planFolder, l.problemFile), &p, &error)) {
            out.message = error;
            return out;
        }
        products.push_back(std::move(p));
        amounts.push_back(l.amount);
    }
    if (const QString mixed = mixedUnits(products); !mixed.isEmpty()) {
        out.message = mixed;
        return out;
    }
    if (const QString why = planCapRefusal(products, factors, caps); !why.isEmpty()) {
        out.message = why;
        return out;
    }
    const std::vector<PlanRow> rows = planCapRows(products, amounts, factors, caps);
    out = solveProducts(products, amounts, plan.stock, true, rows);
    if (out.status != PlanSolution::Status::NoOptimum)
        return out;
    // Without the caps: when that has no optimum either, its own reasons stand.
    if (solveProducts(products, amounts, plan.stock, false).status != PlanSolution::Status::Solved)
        return out;
    std::vector<PlanRow> productRows(rows.begin() + (caps.total ? 1 : 0), rows.end());
    const auto least = [&](std::optional<size_t> which, const std::vector<PlanRow>& held) -> std::optional<double> {
        const PlanSolution s =
            solveProducts(footprintPriced(products, factors, which), amounts, plan.stock, false, held);
        if (s.status != PlanSolution::Status::Solved)
            return std::nullopt;
        return s.cost;
    };
    out.message = QStringLiteral("Plan için optimum çözüm bulunamadı...\n")
                  + unmetText(products, amounts, caps, {}, productRows, least);
    out.conflictingProducts.clear();
    out.conflictingStock.clear();
    return out;
}

PeriodPlanSolution solvePeriodPlanCapped(const Plan& plan, const QString& planFolder,
                                         const QList<CarbonFactor>& factors, const PlanCaps& caps)
{
    const EngineScope engine("solvePeriodPlanCapped");
    if (!caps.any())
        return solvePeriodPlan(plan, planFolder);
    PeriodPlanSolution out;
    if (const QString bad = checkPlan(plan); !bad.isEmpty()) {
        out.message = bad;
        return out;
    }
    PeriodPlanInput in;
    for (const PlanLine& l : plan.lines) {
        Product p;
        QString error;
        if (!loadProduct(resolvePlanPath(planFolder, l.problemFile), &p, &error)) {
            out.message = error;
            return out;
        }
        in.products.push_back(std::move(p));
        in.amounts.push_back(l.amount);
        in.periods.push_back(std::max(1, l.period));
    }
    in.stock = plan.stock;
    in.store = plan.store;
    in.prices = plan.periodPrices;
    if (const QString mixed = mixedUnits(in.products); !mixed.isEmpty()) {
        out.message = mixed;
        return out;
    }
    if (const QString why = planCapRefusal(in.products, factors, caps); !why.isEmpty()) {
        out.message = why;
        return out;
    }
    const PeriodPlanInput plain = in;
    in.rows = planCapRows(in.products, in.amounts, factors, caps, in.periods);
    const std::vector<PlanRow> rows = in.rows;
    out = solvePeriods(in);
    if (out.status != PeriodPlanSolution::Status::NoOptimum)
        return out;
    if (solvePeriods(plain, false).status != PeriodPlanSolution::Status::Solved)
        return out;
    std::vector<PlanRow> productRows(rows.begin() + (caps.total ? 1 : 0), rows.end());
    const auto least = [&](std::optional<size_t> which, const std::vector<PlanRow>& held) -> std::optional<double> {
        PeriodPlanInput q = plain;
        q.rows = held;
        PlanRow objective;
        for (size_t p = 0; p < q.products.size(); ++p)
            objective.coef.push_back(!which || *which == p
                                         ? footprintCoefficients(q.products[p], factors)
                                         : std::vector<double>(q.products[p].prices.size(), 0.0));
        q.minimise = objective;
        const PeriodPlanSolution s = solvePeriods(q, false);
        if (s.status != PeriodPlanSolution::Status::Solved)
            return std::nullopt;
        return s.cost;
    };
    out.message = QStringLiteral("Plan için optimum çözüm bulunamadı...\n")
                  + unmetText(in.products, in.amounts, caps, in.periods, productRows, least);
    out.conflictingProducts.clear();
    out.conflictingLines.clear();
    out.firstFailingPeriod = 0;
    return out;
}

report::ReportText planFootprintReport(const PlanFootprint& f, const std::vector<PlanCapState>& caps,
                                       const QString& planFile, const QString& currency, const QDateTime& when)
{
    using namespace report;
    ReportText t;
    t.add(QStringLiteral("PLANIN KARBON AYAK İZİ RAPORU"));
    t.add(rule(kLineWidth, QLatin1Char('=')));
    t.add(QStringLiteral("Plan dosyası    : ") + planFile);
    t.add(QStringLiteral("Tarih           : ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    t.add(QStringLiteral("Birim           : kg CO2e; ürün başına kg CO2e/ton (LUC: arazi kullanım değişikliği)"));
    t.blank();
    if (!f.refusal.isEmpty()) {
        t.add(f.refusal);
        return t;
    }
    const QString least = QStringLiteral("en az ");
    t.add(L(QStringLiteral("Ürün"), 20) + (f.overPeriods ? R(QStringLiteral("Dönem"), 6) : b(6))
          + R(QStringLiteral("Miktar (ton)"), 13) + R(QStringLiteral("CO2e (kg)"), 16) + R(QStringLiteral("LUC (kg)"), 14)
          + R(QStringLiteral("CO2e/ton"), 12) + R(QStringLiteral("LUC/ton"), 10));
    t.add(rule(91));
    for (const ProductFootprint& p : f.products) {
        t.add(L(p.name, 20) + (f.overPeriods ? numberField(p.period, 6, 0) : b(6)) + numberField(p.tonnes, 13, 3)
              + numberField(p.co2e, 16, 3) + numberField(p.luc, 14, 3) + numberField(p.perTonne, 12, 3)
              + numberField(p.lucPerTonne, 10, 3) + (p.complete() ? QString() : QStringLiteral(" *"))
              + (p.lucUnknown.isEmpty() ? QString() : QStringLiteral(" +")));
    }
    t.add(rule(91));
    if (f.overPeriods) {
        t.blank();
        t.add(QStringLiteral("Dönemlerin toplamları:"));
        for (size_t k = 0; k < f.periodCo2e.size(); ++k)
            t.add(QStringLiteral("  %1. dönem").arg(k + 1).leftJustified(28) + QStringLiteral(": ")
                  + (f.periodComplete[k] ? QString() : least) + N(f.periodCo2e[k], 0, 3).trimmed()
                  + (f.lucKnown ? QStringLiteral(" kg CO2e, LUC ") + (f.periodLucComplete[k] ? QString() : least)
                                      + N(f.periodLuc[k], 0, 3).trimmed() + QStringLiteral(" kg")
                                : QStringLiteral(" kg CO2e, LUC bilinmiyor")));
        t.blank();
    }
    const QString lower = f.complete() ? QString() : least;
    t.add(L(QStringLiteral("Planın toplamı, LUC hariç"), 28) + QStringLiteral(": ") + lower + N(f.co2e, 0, 3).trimmed()
          + QStringLiteral(" kg CO2e"));
    // A LUC share left empty is not known: never counted as 0 in silence.
    const QString lucLower = f.complete() && f.lucUnknown.isEmpty() ? QString() : least;
    if (!f.lucKnown && !f.products.empty()) {
        t.add(L(QStringLiteral("LUC payı"), 28) + QStringLiteral(": bilinmiyor"));
        t.add(L(QStringLiteral("Planın toplamı, LUC dahil"), 28) + QStringLiteral(": bilinmiyor (LUC payı yok)"));
    } else {
        t.add(L(QStringLiteral("LUC payı"), 28) + QStringLiteral(": ") + lucLower + N(f.luc, 0, 3).trimmed()
              + QStringLiteral(" kg CO2e"));
        t.add(L(QStringLiteral("Planın toplamı, LUC dahil"), 28) + QStringLiteral(": ") + lucLower
              + N(f.co2e + f.luc, 0, 3).trimmed() + QStringLiteral(" kg CO2e"));
    }
    if (!f.complete()) {
        t.blank();
        t.add(QStringLiteral("Faktörü olmayan yem maddeleri (* işaretli ürünler ve toplamlar en az bu kadardır):"));
        for (const QString& m : f.missing)
            t.add(QStringLiteral("  ") + m);
    }
    if (!f.lucUnknown.isEmpty() && f.lucKnown) {
        t.blank();
        t.add(QStringLiteral("LUC payı bilinmeyen yem maddeleri (+ işaretli ürünlerin ve LUC toplamları en az bu "
                             "kadardır):"));
        for (const QString& m : f.lucUnknown)
            t.add(QStringLiteral("  ") + m);
    }
    if (!caps.empty()) {
        t.blank();
        t.add(L(QStringLiteral("CO2e Sınırı"), 30) + R(QStringLiteral("Sınır"), 14) + R(QStringLiteral("Ulaşılan"), 14)
              + b(2) + L(QStringLiteral("Birim"), 12) + R(QStringLiteral("Gölge Fiyat"), 16));
        t.add(rule(88));
        for (const PlanCapState& c : caps)
            t.add(L(c.name, 30) + numberField(c.cap, 14, 3) + numberField(c.reached, 14, 3) + b(2)
                  + L(c.perTonne ? QStringLiteral("kg CO2e/ton") : QStringLiteral("kg CO2e"), 12)
                  + (c.binding ? numberField(c.shadow, 16, 6) : R(QStringLiteral("bağlayıcı değil"), 16)));
        t.add(rule(88));
        t.add(QStringLiteral("Gölge fiyat: ") + currency
              + QStringLiteral("/kg CO2e, sınırın izin verdiği CO2e 1 kg artarsa planın maliyetinin değişimi."));
    }
    return t;
}

}  // namespace zeva::planning
