#include "core/npbalance.h"

#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace zeva {

namespace {
namespace npdetail {

// What a cow can give in a day, and the true protein her milk can hold.
constexpr double kMaxMilkYieldKg = 100.0;
constexpr double kMaxMilkTruePercent = 10.0;
// g per kg in a row kept in %.
constexpr double kGramsPerKgPerPercent = 10.0;
constexpr double kGramsPerKg = 1000.0;

bool dailyRation(const ActiveProblem& p)
{
    return AllTrim(p.APARAMS.value(PRM_TYPE)) == QLatin1String("G");
}

int rowOf(const ActiveProblem& p, const QString& name)
{
    for (int i = 0; i < p.ABMTABLE.size(); ++i)
        if (AllTrim(p.ABMTABLE.at(i).value(BMNAME)).toUpper() == name)
            return i;
    return -1;
}

// The row holding the element: HP for nitrogen, FOSFOR (or TFOSFOR) for
// phosphorus; -1 when none.
int elementRow(const ActiveProblem& p, Element e)
{
    if (e == Element::Nitrogen)
        return rowOf(p, QStringLiteral("HP"));
    const int row = rowOf(p, QStringLiteral("FOSFOR"));
    return row >= 0 ? row : rowOf(p, QStringLiteral("TFOSFOR"));
}

QString elementWord(Element e)
{
    return e == Element::Nitrogen ? QStringLiteral("azot") : QStringLiteral("fosfor");
}

QString number(double v)
{
    return QString::number(v, 'f', 12);
}

// 4 decimals at most, trailing zeros dropped.
QString shortNumber(double v)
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

}  // namespace npdetail
}  // namespace

double milkNitrogen(const Milk& m)
{
    return m.yieldKg * m.truePercent / 100.0 * npdetail::kGramsPerKg / kMilkProteinPerNitrogen;
}

double milkPhosphorus(const Milk& m)
{
    return m.yieldKg * kMilkPhosphorusPerKg;
}

QString milkRefusal(const Milk& m)
{
    if (!std::isfinite(m.yieldKg) || m.yieldKg < 0.0 || m.yieldKg > npdetail::kMaxMilkYieldKg)
        return QStringLiteral("Süt verimi 0 ile %1 kg arasında olmalı.").arg(npdetail::kMaxMilkYieldKg);
    if (!std::isfinite(m.truePercent) || m.truePercent <= 0.0 || m.truePercent > npdetail::kMaxMilkTruePercent)
        return QStringLiteral("Sütün gerçek protein oranı 0'dan büyük, en çok %%1 olmalı.")
            .arg(npdetail::kMaxMilkTruePercent);
    return {};
}

std::optional<std::vector<double>> elementContents(const ActiveProblem& problem, Element e, QString* why)
{
    const int row = npdetail::elementRow(problem, e);
    const QString name = e == Element::Nitrogen ? QStringLiteral("HP") : QStringLiteral("FOSFOR");
    if (row < 0) {
        if (why)
            *why = QStringLiteral("Problemde %1 besin maddesi yok").arg(name);
        return std::nullopt;
    }
    const QString unit = AllTrim(problem.ABMTABLE.at(row).value(BMUNIT));
    double scale = 0.0;
    if (unit == QLatin1String("%"))
        scale = npdetail::kGramsPerKgPerPercent;
    else if (unit.compare(QLatin1String("g/Kg"), Qt::CaseInsensitive) == 0)
        scale = 1.0;
    else {
        if (why)
            *why = QStringLiteral("%1 besin maddesinin birimi \"%2\": g/Kg ya da % olmalı")
                       .arg(AllTrim(problem.ABMTABLE.at(row).value(BMNAME)), unit);
        return std::nullopt;
    }
    if (e == Element::Nitrogen)
        scale /= kFeedProteinPerNitrogen;
    const Row cells = problem.AMATRIX.value(row);
    std::vector<double> out;
    out.reserve(static_cast<size_t>(problem.AYMTABLE.size()));
    for (int j = 0; j < problem.AYMTABLE.size(); ++j)
        out.push_back(Val(cells.value(j)) * scale);
    return out;
}

NpBalance npBalanceOf(const ActiveProblem& problem, const Optimizer& o, const std::optional<Milk>& milk)
{
    NpBalance b;
    b.dailyRation = npdetail::dailyRation(problem);
    if (b.dailyRation)
        b.milk = milk;
    const auto n = elementContents(problem, Element::Nitrogen, &b.nMissing);
    const auto p = elementContents(problem, Element::Phosphorus, &b.pMissing);
    if (n)
        b.nIn = 0.0;
    if (p)
        b.pIn = 0.0;
    const std::vector<double> x = o.feedAmounts();
    double sum = 0.0;
    for (double v : x)
        sum += v;
    for (int c = 0; c < static_cast<int>(x.size()); ++c) {
        const double v = x[static_cast<size_t>(c)];
        if (!(v > 0.0))
            continue;
        NpLine line;
        line.feedRow = o.feedTableRow(c);
        line.feed = AllTrim(problem.AYMTABLE.value(line.feedRow).value(YMNAME));
        // The optimiser's amount: a ration's per animal and day (its dry
        // matter with a KMO row), a compound feed's share, per tonne here.
        double unitAmount = v;
        if (b.dailyRation)
            line.amount = o.NKMOROW >= 0 ? v * 100.0 / o.AKMOVALUES[static_cast<size_t>(c)] : v;
        else {
            line.amount = sum > 0.0 ? npdetail::kGramsPerKg * v / sum : 0.0;
            unitAmount = line.amount / npdetail::kGramsPerKg;  // tonnes of the feed: kg per tonne below
        }
        if (line.feedRow >= 0) {
            const size_t j = static_cast<size_t>(line.feedRow);
            if (n)
                line.n = unitAmount * (*n)[j];
            if (p)
                line.p = unitAmount * (*p)[j];
        }
        if (b.nIn && line.n)
            *b.nIn += *line.n;
        if (b.pIn && line.p)
            *b.pIn += *line.p;
        b.lines.push_back(line);
    }
    std::sort(b.lines.begin(), b.lines.end(), [](const NpLine& a, const NpLine& c) { return a.feedRow < c.feedRow; });
    return b;
}

// ---------------------------------------------------------------------------
// The caps

QString npRowName(Element e)
{
    return e == Element::Nitrogen ? kNitrogenRowName : kPhosphorusRowName;
}

QString npCapRefusal(const ActiveProblem& problem, Element e, double cap)
{
    const QString what = QStringLiteral("atılan %1 sınırı").arg(npdetail::elementWord(e));
    if (!npdetail::dailyRation(problem))
        return QStringLiteral("Karma yeme %1 konamaz: karma yemin tonundaki azot ve fosfor, HP (azot = HP / 6,25) ve "
                              "FOSFOR besin maddelerinin sınırlarıyla sınırlanır.")
            .arg(what);
    if (!std::isfinite(cap) || cap < 0.0)
        return QStringLiteral("Atılan %1 sınırı 0 ya da daha büyük bir sayı olmalı.").arg(npdetail::elementWord(e));
    QString why;
    if (!elementContents(problem, e, &why))
        return why + QStringLiteral(": %1 konamaz.").arg(what);
    if (npdetail::rowOf(problem, npRowName(e)) >= 0)
        return QStringLiteral("Problemde %1 adlı bir besin maddesi zaten var: %2 konamaz.").arg(npRowName(e), what);
    return {};
}

void addNpCap(ActiveProblem* problem, Element e, double cap, const std::optional<Milk>& milk)
{
    const auto contents = elementContents(*problem, e);
    double limit = cap;
    if (milk)
        limit += e == Element::Nitrogen ? milkNitrogen(*milk) : milkPhosphorus(*milk);
    Row cells;
    for (int j = 0; j < problem->AYMTABLE.size(); ++j)
        cells << (contents ? npdetail::number((*contents)[static_cast<size_t>(j)]) : QString());
    Row nutrient(5);
    nutrient[BMNAME] = npRowName(e);
    nutrient[BMUNIT] = QStringLiteral("g/gün");
    nutrient[BMULIMIT] = npdetail::number(limit);
    problem->ABMTABLE.append(nutrient);
    problem->AMATRIX.append(cells);
    problem->ABMNAMES.append(nutrient[BMNAME]);
    problem->ABMUNITS.append(nutrient[BMUNIT]);
}

std::optional<NpCapState> npCapState(const ActiveProblem& problem, const Optimizer& o, Element e, double cap)
{
    if (!o.optimumFound)
        return std::nullopt;
    const Ranges r = computeRanges(o);
    if (!r.valid)
        return std::nullopt;
    for (const LimitRange& l : r.limits)
        if (l.group == LimitGroup::Nutrient && AllTrim(l.name) == npRowName(e)) {
            NpCapState s;
            s.element = e;
            s.cap = cap;
            s.shadow = l.shadow;
            s.binding = l.binding;
            s.currency = AllTrim(problem.APARAMS.value(PRM_CURRENCY));
            return s;
        }
    return std::nullopt;
}

std::optional<double> leastExcreted(const ActiveProblem& problem, Element e, const std::optional<Milk>& milk)
{
    const EngineScope engine("leastExcreted");
    const auto contents = elementContents(problem, e);
    if (!contents || !npdetail::dailyRation(problem))
        return std::nullopt;
    ActiveProblem p;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    // The contents as the prices: a ration's price is per kg as fed, and
    // the optimiser turns it into one per kg of dry matter by the KMO row.
    const int kmo = npdetail::rowOf(problem, QStringLiteral("KMO"));
    for (int j = 0; j < p.AYMTABLE.size(); ++j) {
        Row& feed = p.AYMTABLE[j];
        if (AllTrim(feed.value(YMPRICE)).isEmpty())
            continue;
        double price = (*contents)[static_cast<size_t>(j)];
        if (kmo >= 0)
            price *= Val(problem.AMATRIX.value(kmo).value(j)) / 100.0;
        feed[YMPRICE] = npdetail::number(price);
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
            total += x[static_cast<size_t>(c)] * (*contents)[static_cast<size_t>(j)];
    if (milk)
        total -= e == Element::Nitrogen ? milkNitrogen(*milk) : milkPhosphorus(*milk);
    return total;
}

QString npCapUnmet(Element e, double cap, std::optional<double> least)
{
    QString text = QStringLiteral("%1 g/hayvan/gün atılan %2 sınırı karşılanamıyor")
                       .arg(npdetail::shortNumber(cap), npdetail::elementWord(e));
    if (least)
        text += QStringLiteral("; en az %1 mümkün.").arg(npdetail::shortNumber(*least));
    else
        text += QStringLiteral("; problemin sınırlıklarını karşılayan bir formül de yok.");
    return text;
}

// ---------------------------------------------------------------------------
// The report

void appendNpSection(report::ReportText& t, const NpBalance& b, const QString& shownFile, const QDateTime& when,
                     const std::vector<NpCapState>& caps)
{
    using namespace report;
    const bool alone = t.lines().isEmpty();
    if (!alone)
        t.blank();
    const QString unit = b.dailyRation ? QStringLiteral("g/hayvan/gün") : QStringLiteral("kg/ton");
    t.add(QStringLiteral("AZOT VE FOSFOR DENGESİ"));
    t.add(rule(kLineWidth, QLatin1Char('=')));
    if (alone) {
        t.add(QStringLiteral("Problem dosyası : ") + shownFile);
        t.add(QStringLiteral("Tarih           : ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    t.add(QStringLiteral("Formül          : ")
          + (b.dailyRation ? QStringLiteral("günlük rasyon, hayvan başına günde kg (yaş)")
                           : QStringLiteral("karma yem, tonda kg")));
    t.add(QStringLiteral("Birim           : ") + unit + QStringLiteral(" (azot = HP / 6,25)"));
    if (b.dailyRation) {
        if (b.milk)
            t.add(QStringLiteral("Süt             : ") + npdetail::shortNumber(b.milk->yieldKg)
                  + QStringLiteral(" kg/gün, gerçek protein %") + npdetail::shortNumber(b.milk->truePercent));
        else
            t.add(QStringLiteral("Süt             : verilmedi (sütle çıkan azot ve fosfor 0)"));
    }
    t.blank();
    t.add(L(QStringLiteral("Yem Maddesi"), 25) + R(QStringLiteral("Miktar"), 12) + R(QStringLiteral("Azot (N)"), 14)
          + R(QStringLiteral("Fosfor (P)"), 14));
    t.add(rule(65));
    const auto cell = [](const std::optional<double>& v) { return v ? numberField(*v, 14, 4) : R(QStringLiteral("-"), 14); };
    for (const NpLine& l : b.lines)
        t.add(L(l.feed, 25) + numberField(l.amount, 12, 3) + cell(l.n) + cell(l.p));
    t.add(rule(65));
    t.add(L(b.dailyRation ? QStringLiteral("Alınan") : QStringLiteral("Toplam"), 37) + cell(b.nIn) + cell(b.pIn));
    if (b.dailyRation) {
        t.add(L(QStringLiteral("Sütle çıkan"), 37) + numberField(b.nMilk(), 14, 4) + numberField(b.pMilk(), 14, 4));
        const auto out = [](const std::optional<double>& in, double milk) {
            return in ? std::optional<double>(*in - milk) : std::nullopt;
        };
        t.add(L(QStringLiteral("Atılan"), 37) + cell(out(b.nIn, b.nMilk())) + cell(out(b.pIn, b.pMilk())));
    }
    if (!b.nMissing.isEmpty())
        t.add(b.nMissing + QStringLiteral(": azot hesaplanamadı."));
    if (!b.pMissing.isEmpty())
        t.add(b.pMissing + QStringLiteral(": fosfor hesaplanamadı."));
    for (const NpCapState& c : caps) {
        const QString symbol = c.element == Element::Nitrogen ? QStringLiteral("N") : QStringLiteral("P");
        t.blank();
        t.add(L(QStringLiteral("Atılan %1 sınırı").arg(npdetail::elementWord(c.element)), 30) + QStringLiteral(": ")
              + N(c.cap, 0, 4).trimmed() + QLatin1Char(' ') + unit
              + (c.binding ? QStringLiteral(", bağlayıcı") : QStringLiteral(", bağlayıcı değil")));
        t.add(L(QStringLiteral("Gölge fiyat"), 30) + QStringLiteral(": ") + N(c.shadow, 0, 6).trimmed()
              + QLatin1Char(' ') + c.currency + QStringLiteral("/g ") + symbol);
        t.add(report::b(32) + QStringLiteral("(sınır 1 g artarsa hayvan başına günlük maliyetin değişimi)"));
        t.add(report::b(32) + QStringLiteral("(çözümde \"") + npRowName(c.element)
              + QStringLiteral("\" satırı: alınan, en çok sınır + sütle çıkan)"));
    }
}

// ---------------------------------------------------------------------------
// The whole balance

NpOutcome npBalanceRun(const ActiveProblem& problem, const NpRequest& request, const QString& shownFile,
                       const QDateTime& when)
{
    const EngineScope engine("npBalanceRun");
    NpOutcome out;
    const bool daily = npdetail::dailyRation(problem);
    if (request.milk) {
        if (!daily) {
            out.refusal = QStringLiteral("Süt verimi günlük rasyon içindir: karma yemin azot ve fosforu ton başına "
                                         "verilir.");
            return out;
        }
        if (const QString why = milkRefusal(*request.milk); !why.isEmpty()) {
            out.refusal = why;
            return out;
        }
    }
    ActiveProblem p;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    p.AYMNAMES = problem.AYMNAMES;
    p.ABMNAMES = problem.ABMNAMES;
    p.ABMUNITS = problem.ABMUNITS;
    const std::pair<Element, std::optional<double>> caps[] = {{Element::Nitrogen, request.nCap},
                                                              {Element::Phosphorus, request.pCap}};
    for (const auto& [e, cap] : caps) {
        if (!cap)
            continue;
        if (const QString why = npCapRefusal(problem, e, *cap); !why.isEmpty()) {
            out.refusal = why;
            return out;
        }
        addNpCap(&p, e, *cap, request.milk);
    }
    QuietPort port;
    OptimizerOptions options;
    std::optional<NpBalance> balance;
    std::vector<NpCapState> states;
    options.reportStep = [&](Optimizer& o) {
        if (!o.optimumFound)
            return true;
        balance = npBalanceOf(p, o, request.milk);
        for (const auto& [e, cap] : caps)
            if (cap)
                if (const auto s = npCapState(p, o, e, *cap))
                    states.push_back(*s);
        return true;
    };
    std::unique_ptr<Optimizer> o;
    if (daily)
        o = std::make_unique<GR_OPTIMIZER>(port, p, options);
    else
        o = std::make_unique<KY_OPTIMIZER>(port, p, options);
    if (!balance) {
        QStringList texts;
        for (const auto& [e, cap] : caps)
            if (cap)
                if (const auto least = leastExcreted(problem, e, request.milk); least && *least > *cap)
                    texts << npCapUnmet(e, *cap, least);
        out.unmet = texts.isEmpty() ? QStringLiteral("Optimum çözüm bulunamadı.") : texts.join(QLatin1Char('\n'));
        return out;
    }
    out.optimum = true;
    report::ReportText t;
    appendNpSection(t, *balance, shownFile, when, states);
    out.report = t.bytes();
    return out;
}

}  // namespace zeva
