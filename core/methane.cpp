#include "core/methane.h"

#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zeva {

namespace {

using namespace methane;

bool ch4DailyRationOf(const ActiveProblem& p)
{
    return AllTrim(p.APARAMS.value(PRM_TYPE)) == QLatin1String("G");
}

bool ch4Given(const QString& cell)
{
    return !AllTrim(cell).isEmpty();
}

int ch4NutrientRow(const ActiveProblem& p, const QString& name)
{
    for (int i = 0; i < p.ABMTABLE.size(); ++i)
        if (AllTrim(p.ABMTABLE.at(i).value(BMNAME)).toUpper() == name)
            return i;
    return -1;
}

double ch4Cell(const ActiveProblem& p, int row, int feed)
{
    return row < 0 ? 0.0 : Val(p.AMATRIX.value(row).value(feed));
}

// A content per kg of dry matter in its row's unit, as % of the dry matter.
std::optional<double> ch4PercentFactor(const QString& unit)
{
    const QString u = AllTrim(unit).toUpper();
    if (u == QLatin1String("KG/KG"))
        return 100.0;
    if (u == QLatin1String("%"))
        return 1.0;
    if (u == QLatin1String("G/KG"))
        return 0.1;
    return std::nullopt;
}

// A gross energy per kg of dry matter in its row's unit, as MJ.
std::optional<double> ch4EnergyFactor(const QString& unit)
{
    const QString u = AllTrim(unit).toUpper();
    if (u == QLatin1String("MJ/KG"))
        return 1.0;
    if (u == QLatin1String("MCAL/KG"))
        return kMjPerMcal;
    if (u == QLatin1String("KCAL/KG"))
        return kMjPerMcal / 1000.0;
    return std::nullopt;
}

// A feed that can enter the ration: named, priced, not held at 0, with a
// dry-matter ratio (the solve leaves out a feed without one).
bool ch4CanEnter(const ActiveProblem& p, int j, int kmo)
{
    const Row& feed = p.AYMTABLE.at(j);
    if (!ch4Given(feed.value(YMNAME)) || !ch4Given(feed.value(YMPRICE)))
        return false;
    if (!(ch4Cell(p, kmo, j) > 0.0))
        return false;
    if (ch4Given(feed.value(YMFIX)))
        return Val(feed.value(YMFIX)) > 0.0;
    return !ch4Given(feed.value(YMULIMIT)) || Val(feed.value(YMULIMIT)) > 0.0;
}

// Where the equation reads the problem.
struct Ch4Sources {
    int kmo = -1, ndf = -1, fat = -1, energy = -1;
    double ndfFactor = 0.0, fatFactor = 0.0, energyFactor = 0.0;
};

Ch4Sources ch4SourcesOf(const ActiveProblem& p)
{
    Ch4Sources s;
    s.kmo = ch4NutrientRow(p, QStringLiteral("KMO"));
    s.ndf = ch4NutrientRow(p, QStringLiteral("NDF"));
    s.fat = ch4NutrientRow(p, QStringLiteral("HY"));
    s.energy = ch4NutrientRow(p, QStringLiteral("GE"));
    if (s.ndf >= 0)
        s.ndfFactor = ch4PercentFactor(p.ABMTABLE.at(s.ndf).value(BMUNIT)).value_or(0.0);
    if (s.fat >= 0)
        s.fatFactor = ch4PercentFactor(p.ABMTABLE.at(s.fat).value(BMUNIT)).value_or(0.0);
    if (s.energy >= 0)
        s.energyFactor = ch4EnergyFactor(p.ABMTABLE.at(s.energy).value(BMUNIT)).value_or(0.0);
    return s;
}

bool ch4Moraes(const MethaneInputs& in)
{
    return in.equation == MethaneEquation::Moraes;
}

// The equation over a ration whose dry matter is D kg a day:
// CH4 = constant + sum perKg_j x_j (x_j kg of dry matter of feed j).
struct Ch4Linear {
    double constant = 0.0;
    std::vector<double> perKg;  // per feed-table row
};

Ch4Linear ch4LinearOf(const ActiveProblem& p, const MethaneInputs& in, double D)
{
    const Ch4Sources s = ch4SourcesOf(p);
    const bool ownEnergy = s.energy >= 0;
    Ch4Linear l;
    for (int j = 0; j < p.AYMTABLE.size(); ++j) {
        const double ge = ownEnergy ? ch4Cell(p, s.energy, j) * s.energyFactor : 0.0;
        double v = 0.0;
        if (ch4Moraes(in)) {
            v = kMoraesGrossEnergy * ge + kMoraesNdf * ch4Cell(p, s.ndf, j) * s.ndfFactor / D
                + kMoraesFat * ch4Cell(p, s.fat, j) * s.fatFactor / D;
        } else {
            v = ge * in.ym / 100.0;
        }
        l.perKg.push_back(v);
    }
    const double defaultEnergy = ownEnergy ? 0.0 : kDefaultGrossEnergy * D;
    if (ch4Moraes(in))
        l.constant = kMoraesIntercept + kMoraesGrossEnergy * defaultEnergy
                     + kMoraesBodyWeight * in.bodyWeight.value_or(0.0) + kMoraesMilkFat * in.milkFat.value_or(0.0);
    else
        l.constant = defaultEnergy * in.ym / 100.0;
    return l;
}

// The cap row's cell of each feed: its MJ a kg of dry matter with its share
// of the constant (the dry matter's sum is D).
std::vector<double> ch4RowCells(const ActiveProblem& p, const MethaneInputs& in, double D)
{
    const Ch4Linear l = ch4LinearOf(p, in, D);
    std::vector<double> cells = l.perKg;
    for (double& c : cells)
        c += l.constant / D;
    return cells;
}

QString ch4Number(double v)
{
    return QString::number(v, 'f', 12);
}

ActiveProblem ch4CopyOf(const ActiveProblem& problem)
{
    ActiveProblem p;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    p.AYMNAMES = problem.AYMNAMES;
    p.ABMNAMES = problem.ABMNAMES;
    p.ABMUNITS = problem.ABMUNITS;
    return p;
}

bool ch4PositiveNumber(const std::optional<double>& v)
{
    return v && std::isfinite(*v) && *v > 0.0;
}

// 4 decimals at most, trailing zeros dropped.
QString ch4ShortNumber(double v)
{
    QString t = report::N(v, 0, 4).trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Refusals

QString methaneRefusal(const ActiveProblem& problem, const MethaneInputs& in)
{
    if (!ch4DailyRationOf(problem))
        return QStringLiteral("Metan salımı yalnızca günlük rasyonda hesaplanır: bu problem bir karma yem.");
    const Ch4Sources s = ch4SourcesOf(problem);
    if (s.kmo < 0)
        return QStringLiteral("Problemde KMO (kuru madde oranı) satırı yok: rasyonun kuru maddesi bilinmiyor, "
                              "metan salımı hesaplanamaz.");
    if (s.energy >= 0 && !(s.energyFactor > 0.0))
        return QStringLiteral("GE satırının birimi \"%1\" tanınmıyor: MJ/Kg, MCal/Kg ya da KCal/Kg olmalı.")
            .arg(AllTrim(problem.ABMTABLE.at(s.energy).value(BMUNIT)));
    if (ch4Moraes(in)) {
        for (const auto& [row, factor, name] :
             {std::tuple{s.ndf, s.ndfFactor, QStringLiteral("NDF")}, std::tuple{s.fat, s.fatFactor, QStringLiteral("HY")}}) {
            if (row < 0)
                return QStringLiteral("Moraes denklemi rasyonun %1 içeriğini ister: problemde %1 besin maddesi yok.")
                    .arg(name);
            if (!(factor > 0.0))
                return QStringLiteral("%1 satırının birimi \"%2\" tanınmıyor: Kg/Kg, % ya da g/Kg olmalı.")
                    .arg(name, AllTrim(problem.ABMTABLE.at(row).value(BMUNIT)));
        }
        if (!in.bodyWeight)
            return QStringLiteral("Moraes denklemi hayvanın canlı ağırlığını (kg) ister; problem dosyası bunu "
                                  "kaydetmez, verilmesi gerekir.");
        if (!in.milkFat)
            return QStringLiteral("Moraes denklemi sütün yağ oranını (%) ister; problem dosyası bunu kaydetmez, "
                                  "verilmesi gerekir.");
        if (!ch4PositiveNumber(in.bodyWeight) || *in.bodyWeight > kMaxBodyWeight)
            return QStringLiteral("Canlı ağırlık 0'dan büyük, en çok %1 kg olmalı.").arg(kMaxBodyWeight);
        if (!ch4PositiveNumber(in.milkFat) || *in.milkFat >= 100.0)
            return QStringLiteral("Süt yağı 0'dan büyük, 100'den küçük bir yüzde olmalı.");
    } else if (!std::isfinite(in.ym) || !(in.ym > 0.0) || in.ym >= 100.0) {
        return QStringLiteral("Ym 0'dan büyük, 100'den küçük bir yüzde olmalı.");
    }
    if (!std::isfinite(in.gwp) || !(in.gwp > 0.0))
        return QStringLiteral("GWP 0'dan büyük bir sayı olmalı.");
    return {};
}

std::optional<double> fixedDryMatter(const ActiveProblem& p)
{
    const int kmo = ch4NutrientRow(p, QStringLiteral("KMO"));
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        if (i == kmo)
            continue;
        const Row& r = p.ABMTABLE.at(i);
        std::optional<double> value;
        if (ch4Given(r.value(BMFIX)))
            value = Val(r.value(BMFIX));
        else if (ch4Given(r.value(BMLLIMIT)) && ch4Given(r.value(BMULIMIT))
                 && Val(r.value(BMLLIMIT)) == Val(r.value(BMULIMIT)))
            value = Val(r.value(BMLLIMIT));
        if (!value || !(*value > 0.0))
            continue;
        bool ones = true;
        for (int j = 0; j < p.AYMTABLE.size() && ones; ++j)
            if (ch4CanEnter(p, j, kmo))
                ones = std::fabs(ch4Cell(p, i, j) - 1.0) < 1e-9;
        if (ones)
            return value;
    }
    return std::nullopt;
}

QString methaneCapRefusal(const ActiveProblem& problem, const MethaneInputs& in, double cap)
{
    if (!std::isfinite(cap) || cap < 0.0)
        return QStringLiteral("Metan sınırı 0 ya da daha büyük bir sayı (MJ/gün) olmalı.");
    if (const QString why = methaneRefusal(problem, in); !why.isEmpty())
        return why;
    if (ch4NutrientRow(problem, kMethaneRowName) >= 0)
        return QStringLiteral("Problemde %1 adlı bir besin maddesi zaten var: metan sınırı konamaz.")
            .arg(kMethaneRowName);
    if (!fixedDryMatter(problem))
        return QStringLiteral("Rasyonun günlük kuru maddesi sabit değil: metan sınırı için bütün yemlerin 1 olduğu "
                              "bir satırın (KMT gibi) değeri sabitlenmeli.");
    return {};
}

// ---------------------------------------------------------------------------
// The methane of a ration

MethaneFigures methaneOf(const ActiveProblem& problem, const Optimizer& o, const MethaneInputs& in)
{
    const Ch4Sources s = ch4SourcesOf(problem);
    MethaneFigures m;
    m.equation = in.equation;
    m.bodyWeight = in.bodyWeight.value_or(0.0);
    m.milkFat = in.milkFat.value_or(0.0);
    m.ym = in.ym;
    m.gwp = in.gwp;
    m.energyFromRow = s.energy >= 0;
    const std::vector<double> x = o.feedAmounts();
    double ndf = 0.0, fat = 0.0, energy = 0.0;
    for (int c = 0; c < static_cast<int>(x.size()); ++c) {
        const int j = o.feedTableRow(c);
        const double v = x[static_cast<size_t>(c)];
        if (j < 0 || !(v > 0.0))
            continue;
        m.dryMatter += v;
        ndf += v * ch4Cell(problem, s.ndf, j) * s.ndfFactor;
        fat += v * ch4Cell(problem, s.fat, j) * s.fatFactor;
        energy += v * ch4Cell(problem, s.energy, j) * s.energyFactor;
    }
    m.grossEnergy = m.energyFromRow ? energy : kDefaultGrossEnergy * m.dryMatter;
    if (m.dryMatter > 0.0) {
        m.ndf = ndf / m.dryMatter;
        m.fat = fat / m.dryMatter;
    }
    if (ch4Moraes(in))
        m.mj = kMoraesIntercept + kMoraesGrossEnergy * m.grossEnergy + kMoraesNdf * m.ndf + kMoraesFat * m.fat
               + kMoraesBodyWeight * m.bodyWeight + kMoraesMilkFat * m.milkFat;
    else
        m.mj = m.grossEnergy * m.ym / 100.0;
    return m;
}

// ---------------------------------------------------------------------------
// The cap

void addMethaneCap(ActiveProblem* problem, const MethaneInputs& in, double cap)
{
    const double D = fixedDryMatter(*problem).value_or(1.0);
    Row cells;
    for (double c : ch4RowCells(*problem, in, D))
        cells << ch4Number(c);
    Row nutrient(5);
    nutrient[BMNAME] = kMethaneRowName;
    nutrient[BMUNIT] = QStringLiteral("MJ/gün");
    nutrient[BMULIMIT] = ch4Number(cap);
    problem->ABMTABLE.append(nutrient);
    problem->AMATRIX.append(cells);
    problem->ABMNAMES.append(kMethaneRowName);
    problem->ABMUNITS.append(nutrient[BMUNIT]);
}

std::optional<MethaneCapState> methaneCapState(const ActiveProblem& problem, const Optimizer& o, double cap)
{
    if (!o.optimumFound)
        return std::nullopt;
    const Ranges r = computeRanges(o);
    if (!r.valid)
        return std::nullopt;
    for (const LimitRange& l : r.limits)
        if (l.group == LimitGroup::Nutrient && AllTrim(l.name) == kMethaneRowName) {
            MethaneCapState s;
            s.cap = cap;
            s.shadow = l.shadow;
            s.binding = l.binding;
            s.currency = AllTrim(problem.APARAMS.value(PRM_CURRENCY));
            return s;
        }
    return std::nullopt;
}

std::optional<double> leastMethane(const ActiveProblem& problem, const MethaneInputs& in)
{
    const EngineScope engine("leastMethane");
    const std::optional<double> D = fixedDryMatter(problem);
    if (!D)
        return std::nullopt;
    const std::vector<double> cells = ch4RowCells(problem, in, *D);
    const int kmo = ch4NutrientRow(problem, QStringLiteral("KMO"));
    // The cells as the prices of a kg of dry matter (a price is per kg as
    // fed). The dry matter's sum is fixed, so a shift of every cell by the
    // same amount leaves the optimum where it is: no price below 0.
    double shift = 0.0;
    for (int j = 0; j < problem.AYMTABLE.size(); ++j)
        if (ch4CanEnter(problem, j, kmo))
            shift = std::max(shift, -cells[static_cast<size_t>(j)]);
    ActiveProblem p = ch4CopyOf(problem);
    for (int j = 0; j < p.AYMTABLE.size(); ++j) {
        Row& feed = p.AYMTABLE[j];
        if (!ch4Given(feed.value(YMPRICE)))
            continue;
        const double dm = ch4Cell(problem, kmo, j);
        feed[YMPRICE] = ch4Number(dm > 0.0 ? (cells[static_cast<size_t>(j)] + shift) * dm / 100.0 : 0.0);
    }
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    GR_OPTIMIZER o(port, p, options);
    if (!o.optimumFound)
        return std::nullopt;
    const std::vector<double> x = o.feedAmounts();
    double total = 0.0;
    for (int c = 0; c < static_cast<int>(x.size()); ++c)
        if (const int j = o.feedTableRow(c); j >= 0)
            total += x[static_cast<size_t>(c)] * cells[static_cast<size_t>(j)];
    return total;
}

QString methaneCapUnmet(double cap, std::optional<double> least)
{
    QString text = QStringLiteral("%1 MJ/gün metan sınırı karşılanamıyor").arg(ch4ShortNumber(cap));
    if (least)
        text += QStringLiteral("; en az %1 mümkün.").arg(ch4ShortNumber(*least));
    else
        text += QStringLiteral("; problemin sınırlıklarını karşılayan bir rasyon da yok.");
    return text;
}

double methaneCutCap(double uncapped, double pct)
{
    return (1.0 - pct / 100.0) * uncapped;
}

// ---------------------------------------------------------------------------
// A whole solve

MethaneRun solveMethane(const ActiveProblem& problem, const MethaneInputs& in, const MethaneCapRequest& request)
{
    const EngineScope engine("solveMethane");
    MethaneRun run;
    const bool capped = request.maxMj || request.cutPct;
    if (request.cutPct && (!std::isfinite(*request.cutPct) || *request.cutPct <= 0.0 || *request.cutPct >= 100.0)) {
        run.refusal = QStringLiteral("Metan azaltma oranı 0'dan büyük, 100'den küçük bir yüzde olmalı.");
        return run;
    }
    run.refusal = capped ? methaneCapRefusal(problem, in, request.maxMj.value_or(0.0)) : methaneRefusal(problem, in);
    if (!run.refusal.isEmpty())
        return run;
    const QString noRation = QStringLiteral("Problemin sınırlıklarını karşılayan bir rasyon yok.");
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::optional<double> cap = request.maxMj;
    double uncapped = 0.0;
    if (request.cutPct) {
        QuietPort port;
        GR_OPTIMIZER first(port, problem, options);
        if (first.stopReason == StopReason::NotRun) {
            run.refusal = port.firstText;
            return run;
        }
        if (!first.optimumFound) {
            run.refusal = noRation;
            return run;
        }
        uncapped = methaneOf(problem, first, in).mj;
        cap = methaneCutCap(uncapped, *request.cutPct);
    }
    ActiveProblem p = ch4CopyOf(problem);
    if (cap)
        addMethaneCap(&p, in, *cap);
    QuietPort port;
    GR_OPTIMIZER o(port, p, options);
    if (o.stopReason == StopReason::NotRun) {
        run.refusal = port.firstText;
        return run;
    }
    if (!o.optimumFound) {
        if (cap) {
            if (const std::optional<double> least = leastMethane(problem, in)) {
                run.unmet = methaneCapUnmet(*cap, least);
                return run;
            }
        }
        run.refusal = noRation;
        return run;
    }
    run.optimum = true;
    run.figures = methaneOf(p, o, in);
    if (cap) {
        run.cap = methaneCapState(p, o, *cap);
        if (run.cap && request.cutPct) {
            run.cap->cut = request.cutPct;
            run.cap->uncapped = uncapped;
        }
    }
    run.currency = AllTrim(p.APARAMS.value(PRM_CURRENCY));
    const int kmo = ch4NutrientRow(p, QStringLiteral("KMO"));
    const std::vector<double> x = o.feedAmounts();
    for (int c = 0; c < static_cast<int>(x.size()); ++c) {
        const int j = o.feedTableRow(c);
        const double v = x[static_cast<size_t>(c)];
        if (j < 0 || !(v > 0.0))
            continue;
        MethaneRun::Line line;
        line.feed = AllTrim(p.AYMTABLE.at(j).value(YMNAME));
        line.dryMatter = v;
        const double dm = ch4Cell(p, kmo, j);
        line.asFed = dm > 0.0 ? v * 100.0 / dm : v;
        line.cost = line.asFed * Val(p.AYMTABLE.at(j).value(YMPRICE));
        run.cost += line.cost;
        run.lines.push_back(line);
    }
    return run;
}

// ---------------------------------------------------------------------------
// The report

void appendMethaneSection(report::ReportText& t, const MethaneFigures& m, const std::optional<MethaneCapState>& cap)
{
    using namespace report;
    const auto line = [&t](const QString& label, const QString& value) {
        t.add(L(label, 30) + QStringLiteral(": ") + value);
    };
    t.add(QStringLiteral("METAN SALIMI (ENTERİK, HAYVAN BAŞINA GÜNDE)"));
    t.add(rule(kLineWidth, QLatin1Char('=')));
    if (m.equation == MethaneEquation::Moraes) {
        line(QStringLiteral("Denklem"), QStringLiteral("Moraes ve ark. (2014), sağmal inek; Global Change Biology "
                                                       "20:2140"));
        t.add(b(4) + QStringLiteral("CH4 (MJ/gün) = %1 + %2 GEI + %3 NDF - %4 HY + %5 CA + %6 SY")
                         .arg(kMoraesIntercept)
                         .arg(kMoraesGrossEnergy)
                         .arg(kMoraesNdf)
                         .arg(-kMoraesFat)
                         .arg(kMoraesBodyWeight)
                         .arg(kMoraesMilkFat));
    } else {
        line(QStringLiteral("Denklem"), QStringLiteral("IPCC 2019 Tier 2: CH4 = GEI x Ym / 100"));
    }
    line(QStringLiteral("Kuru madde tüketimi"), N(m.dryMatter, 0, 4).trimmed() + QStringLiteral(" kg/gün"));
    line(QStringLiteral("Brüt enerji tüketimi (GEI)"),
         N(m.grossEnergy, 0, 4).trimmed()
             + (m.energyFromRow ? QStringLiteral(" MJ/gün (yemlerin GE değerleri)")
                                : QStringLiteral(" MJ/gün (kg KM başına %1 MJ, IPCC)").arg(kDefaultGrossEnergy)));
    if (m.equation == MethaneEquation::Moraes) {
        line(QStringLiteral("NDF"), N(m.ndf, 0, 4).trimmed() + QStringLiteral(" % KM"));
        line(QStringLiteral("Ham yağ (HY)"), N(m.fat, 0, 4).trimmed() + QStringLiteral(" % KM"));
        line(QStringLiteral("Canlı ağırlık (CA)"), N(m.bodyWeight, 0, 1).trimmed() + QStringLiteral(" kg"));
        line(QStringLiteral("Süt yağı (SY)"), N(m.milkFat, 0, 2).trimmed() + QStringLiteral(" %"));
    } else {
        line(QStringLiteral("Ym"), N(m.ym, 0, 2).trimmed() + QStringLiteral(" %"));
    }
    t.add(rule(60));
    line(QStringLiteral("Metan (MJ/gün)"), N(m.mj, 0, 4).trimmed());
    line(QStringLiteral("Metan (g/gün)"), N(m.grams(), 0, 4).trimmed()
                                              + QStringLiteral("  (kg CH4 başına %1 MJ)").arg(kEnergyPerKg));
    line(QStringLiteral("Metan (kg CO2e/gün)"),
         N(m.co2e(), 0, 4).trimmed() + QStringLiteral("  (GWP100 %1, IPCC AR6)").arg(m.gwp));
    if (cap) {
        t.blank();
        if (cap->cut)
            line(QStringLiteral("Azaltma"), QStringLiteral("%%1, en ucuz rasyonun %2 MJ/gün metanından")
                                                .arg(N(*cap->cut, 0, 2).trimmed(), N(cap->uncapped, 0, 4).trimmed()));
        line(QStringLiteral("Metan sınırı"), N(cap->cap, 0, 4).trimmed() + QStringLiteral(" MJ/gün")
                                                 + (cap->binding ? QStringLiteral(", bağlayıcı")
                                                                 : QStringLiteral(", bağlayıcı değil")));
        line(QStringLiteral("Gölge fiyat"), N(cap->shadow, 0, 6).trimmed() + QLatin1Char(' ') + cap->currency
                                                + QStringLiteral("/MJ"));
        t.add(b(32) + QStringLiteral("(sınır 1 MJ artarsa hayvan başına günlük maliyetin değişimi)"));
    }
}

report::ReportText methaneReport(const MethaneFigures& m, const std::optional<MethaneCapState>& cap,
                                 const QString& shownFile, const QDateTime& when,
                                 const std::vector<MethaneRun::Line>& lines, double cost, const QString& currency)
{
    using namespace report;
    ReportText t;
    t.add(QStringLiteral("METAN SALIMI RAPORU"));
    t.add(rule(kLineWidth, QLatin1Char('=')));
    t.add(QStringLiteral("Problem dosyası : ") + shownFile);
    t.add(QStringLiteral("Tarih           : ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    t.blank();
    if (!lines.empty()) {
        t.add(L(QStringLiteral("Yem Maddesi"), 25) + R(QStringLiteral("KM kg/gün"), 14) + R(QStringLiteral("Yaş kg/gün"), 14)
              + R(QStringLiteral("Maliyet"), 14));
        t.add(rule(67));
        for (const MethaneRun::Line& l : lines)
            t.add(L(l.feed, 25) + numberField(l.dryMatter, 14, 4) + numberField(l.asFed, 14, 4)
                  + numberField(l.cost, 14, 4));
        t.add(rule(67));
        t.add(L(QStringLiteral("Maliyet, hayvan başına günde"), 30) + QStringLiteral(": ") + N(cost, 0, 4).trimmed()
              + QLatin1Char(' ') + currency);
        t.blank();
    }
    appendMethaneSection(t, m, cap);
    return t;
}

}  // namespace zeva
