// The diagnosis of problems with ratio limits: a ratio's move changes a
// coefficient of its row, so the smallest relaxation is not one linear
// program. Generated compound feeds and daily rations with lower, upper and
// fixed ratio limits that conflict with the nutrient limits are diagnosed,
// and the answer is checked against an independent search written here: for
// fixed ratios the rest is a linear program (HiGHS through scipy), searched
// over a grid of the ratios' moves and refined locally. The program's
// relaxation must be no larger than what the search finds, and its formula
// must need exactly that relaxation; the cheapest formula with the program's
// ratios is compared with HiGHS's. The moved limits the report prints,
// typed back into the problem as they stand, must give it an optimum.

#include "core/diagnosis.h"
#include "core/optimizer.h"
#include "core/quietport.h"

#include "lpgen.h"
#include "support/qstringprint.h"
#include "support/toolrun.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <iomanip>
#include <random>

using namespace zeva;
using namespace zeva::test;

namespace {

// The search: per problem the least relaxation found over the ratios'
// moves, and at given ratios ("at") the least relaxation of the rest and the
// cheapest formula with it.
const char* const kRatioSearchScript = R"PY(
import json, sys
import numpy as np
from scipy.optimize import linprog, minimize_scalar, minimize

def lp(m, rho, cheapest=False):
    n = len(m["cost"])
    rel = [r for r in m["rows"] if r["relax"]]
    nc = n + 2 * len(rel)
    ub, bub, eq, beq = [], [], [], []
    cost = np.zeros(nc)
    def add(coef, sense, rhs):
        if sense == "G":
            ub.append([-v for v in coef]); bub.append(-rhs)
        elif sense == "L":
            ub.append(list(coef)); bub.append(rhs)
        else:
            eq.append(list(coef)); beq.append(rhs)
    k = 0
    for r in m["rows"]:
        coef = list(r["coef"]) + [0.0] * (2 * len(rel))
        if r["relax"]:
            if r["sense"] != "L":
                coef[n + 2 * k] = r["unit"]; cost[n + 2 * k] = r["w"]
            if r["sense"] != "G":
                coef[n + 2 * k + 1] = -r["unit"]; cost[n + 2 * k + 1] = r["w"]
            k += 1
        add(coef, r["sense"], r["rhs"])
    for q, rh in zip(m["ratios"], rho):
        add([a - rh * b for a, b in zip(q["a"], q["b"])] + [0.0] * (2 * len(rel)), q["sense"], 0.0)
    def run(c, ub, bub):
        res = linprog(c, A_ub=np.array(ub) if ub else None, b_ub=bub if ub else None,
                      A_eq=np.array(eq) if eq else None, b_eq=beq if eq else None,
                      bounds=(0, None), method="highs",
                      options={"primal_feasibility_tolerance": 1e-10, "dual_feasibility_tolerance": 1e-10})
        return res.fun if res.status == 0 else None
    r = run(cost, ub, bub)
    if r is None or not cheapest:
        return r, None
    c2 = np.zeros(nc); c2[:n] = m["cost"]
    return r, run(c2, ub + [list(cost)], bub + [r * (1 + 1e-9) + 1e-12])

def unit(q):
    return abs(q["r"]) if q["r"] != 0 else 1.0

def total(m, s):
    for q, v in zip(m["ratios"], s):
        if (q["sense"] == "G" and v > 0) or (q["sense"] == "L" and v < 0):
            return float("inf")
    rho = [q["r"] + unit(q) * v for q, v in zip(m["ratios"], s)]
    r, _ = lp(m, rho)
    if r is None:
        return float("inf")
    return r + sum(q["w"] * abs(v) for q, v in zip(m["ratios"], s))

def domain(q):
    lo = -1.0 if q["sense"] != "L" else 0.0
    hi = 4.0 if q["sense"] != "G" else 0.0
    return lo, hi

def search(m):
    qs = m["ratios"]
    dims = [domain(q) for q in qs]
    steps = 301 if len(qs) == 1 else 31
    grids = [np.linspace(lo, hi, steps) for lo, hi in dims]
    points = []
    if len(qs) == 1:
        for v in grids[0]:
            points.append(([v], total(m, [v])))
    else:
        for v in grids[0]:
            for w in grids[1]:
                points.append(([v, w], total(m, [v, w])))
    points.sort(key=lambda p: p[1])
    best_s, best = points[0]
    for s0, f0 in points[:3]:
        if not np.isfinite(f0):
            continue
        s = list(s0)
        if len(qs) > 1:
            res = minimize(lambda v: total(m, list(v)), s, method="Nelder-Mead",
                           options={"xatol": 1e-11, "fatol": 1e-13, "maxiter": 3000})
            if res.fun < best:
                best, best_s = res.fun, list(res.x)
            s = list(res.x) if res.fun <= f0 else s
        # Coordinate by coordinate around the point.
        for sweep in range(3):
            for i in range(len(qs)):
                step = (dims[i][1] - dims[i][0]) / (steps - 1) / (4 ** sweep)
                lo, hi = max(dims[i][0], s[i] - step), min(dims[i][1], s[i] + step)
                if hi <= lo:
                    continue
                def f(v, i=i):
                    t = list(s); t[i] = v
                    return total(m, t)
                res = minimize_scalar(f, bounds=(lo, hi), method="bounded", options={"xatol": 1e-12})
                if res.fun < f(s[i]):
                    s[i] = res.x
                fs = total(m, s)
                if fs < best:
                    best, best_s = fs, list(s)
    return best, best_s

out = []
for m in json.load(sys.stdin):
    best, s = search(m)
    r, c = lp(m, m["at"], True)
    out.append({"best": best, "s": s, "relaxAt": r, "costAt": c})
json.dump(out, sys.stdout)
)PY";

struct RatioCase {
    GenProblem p;
    Diagnosis d;
    QJsonObject model;
    double ratioPartAt = 0.0;  // the program's ratios' weighted moves
};

QJsonArray ratioSearchArray(const std::vector<double>& v)
{
    QJsonArray a;
    for (double x : v)
        a.append(x);
    return a;
}

QString ratioSearchSense(const Num& fix, const Num& low)
{
    return fix ? QStringLiteral("E") : low ? QStringLiteral("G") : QStringLiteral("L");
}

// A problem whose ratio limits pull against its nutrient limits.
GenProblem ratioSearchProblem(std::mt19937& rng, bool daily)
{
    auto uni = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto r4 = [](double v) { return std::round(v * 1e4) / 1e4; };
    GenProblem p;
    p.daily = daily;
    const int nf = pick(4, 7);
    std::vector<double> x(nf);
    double sum = 0.0;
    for (double& v : x)
        sum += v = uni(0.05, 1.0);
    const double total = daily ? 10.0 : 1.0;
    for (double& v : x)
        v *= total / sum;
    for (int j = 0; j < nf; ++j) {
        GenFeed f;
        f.name = QStringLiteral("YEM%1").arg(j + 1);
        f.price = std::round(uni(0.2, 5.0) * 1000) / 1000;
        if (daily && pick(0, 2) == 0)
            f.upp = std::round(uni(2.0, 6.0) * 1000) / 1000;
        p.feeds.push_back(f);
    }
    if (!daily)
        p.nutrients.push_back({QStringLiteral("AGIRLIK"), 1.0, {}, {}, std::vector<double>(nf, 1.0)});
    else
        p.nutrients.push_back({QStringLiteral("KMT"), {}, r4(total * uni(0.8, 1.0)), r4(total * uni(1.0, 1.3)),
                               std::vector<double>(nf, 1.0)});
    const int first = static_cast<int>(p.nutrients.size());
    const int nn = pick(2, 4);
    for (int i = 0; i < nn; ++i) {
        GenNutrient g;
        g.name = QStringLiteral("BM%1").arg(i + 1);
        const double scale = std::pow(10.0, pick(-1, 2));
        for (int j = 0; j < nf; ++j)
            g.cells.push_back(pick(0, 4) == 0 ? 0.0 : r4(uni(0.0, 2.0 * scale)));
        double v = 0.0;
        for (int j = 0; j < nf; ++j)
            v += g.cells[j] * x[j];
        if (v <= 0.0)
            continue;
        const int kind = pick(0, 3);
        if (kind == 0)
            g.low = r4(v * uni(0.9, 1.4));
        else if (kind == 1)
            g.upp = r4(v * uni(0.7, 1.1));
        else if (kind == 2)
            g.fix = r4(v * uni(0.8, 1.2));
        else {
            g.low = r4(v * uni(0.7, 1.05));
            g.upp = r4(*g.low * uni(1.02, 1.3));
        }
        p.nutrients.push_back(g);
    }
    const int count = static_cast<int>(p.nutrients.size());
    const int nratios = count - first >= 2 ? pick(1, 2) : 0;
    for (int k = 0; k < nratios; ++k) {
        GenRatio r;
        r.dividend = pick(first, count - 1);
        do
            r.divisor = pick(first, count - 1);
        while (r.divisor == r.dividend);
        double a = 0.0, b = 0.0;
        for (int j = 0; j < nf; ++j) {
            a += p.nutrients[r.dividend].cells[j] * x[j];
            b += p.nutrients[r.divisor].cells[j] * x[j];
        }
        const double q = a / b;
        if (!(q > 0.001) || q > 999)
            continue;
        const int kind = pick(0, 2);
        if (kind == 0)
            r.low = r4(q * uni(1.1, 2.0));
        else if (kind == 1)
            r.upp = r4(q * uni(0.4, 0.9));
        else
            r.fix = r4(q * uni(0.5, 1.8));
        p.ratios.push_back(r);
    }
    return p;
}

// The model the search reads, written from the generator's numbers: the
// nutrient rows (the weight row of a compound feed held), the split upper
// rows, then the feed limits (held); the ratios apart, as contents.
QJsonObject ratioSearchModel(const GenProblem& p)
{
    const std::vector<int> cols = p.columns();
    const std::vector<LimitRow> rows = p.rows();
    QJsonObject m;
    m[QStringLiteral("cost")] = ratioSearchArray(p.costs());
    QJsonArray out;
    std::vector<bool> relax;
    for (const GenNutrient& n : p.nutrients)
        if (n.fix || n.low || n.upp)
            relax.push_back(!(n.name == QLatin1String("AGIRLIK")));
    for (const GenNutrient& n : p.nutrients)
        if (!n.fix && n.low && n.upp)
            relax.push_back(true);
    const size_t nutrientRows = relax.size();
    const size_t ratioRows = p.ratios.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= nutrientRows && i < nutrientRows + ratioRows)
            continue;
        const LimitRow& r = rows[i];
        QJsonObject row;
        row[QStringLiteral("coef")] = ratioSearchArray(r.coef);
        row[QStringLiteral("sense")] = r.sense == Sense::Fixed   ? QStringLiteral("E")
                                       : r.sense == Sense::Lower ? QStringLiteral("G")
                                                                 : QStringLiteral("L");
        row[QStringLiteral("rhs")] = r.rhs;
        row[QStringLiteral("relax")] = i < nutrientRows && relax[i];
        row[QStringLiteral("unit")] = r.rhs != 0.0 ? std::fabs(r.rhs) : 1.0;
        row[QStringLiteral("w")] = 1.0;
        out.append(row);
    }
    m[QStringLiteral("rows")] = out;
    QJsonArray ratios;
    for (const GenRatio& r : p.ratios) {
        std::vector<double> a, b;
        for (int j : cols) {
            a.push_back(p.nutrients[r.dividend].cells[j]);
            b.push_back(p.nutrients[r.divisor].cells[j]);
        }
        QJsonObject q;
        q[QStringLiteral("a")] = ratioSearchArray(a);
        q[QStringLiteral("b")] = ratioSearchArray(b);
        q[QStringLiteral("r")] = *(r.fix ? r.fix : r.low ? r.low : r.upp);
        q[QStringLiteral("sense")] = ratioSearchSense(r.fix, r.low);
        q[QStringLiteral("w")] = 1.0;
        ratios.append(q);
    }
    m[QStringLiteral("ratios")] = ratios;
    return m;
}

// The relaxation formula x needs, from the generator's numbers; infinite
// when it misses a held row.
double ratioSearchNeeded(const GenProblem& p, const QJsonObject& m, const std::vector<double>& x)
{
    double sum = 0.0;
    auto dotOf = [&x](const QJsonArray& c) {
        double s = 0.0;
        for (int j = 0; j < c.size() && j < static_cast<int>(x.size()); ++j)
            s += c[j].toDouble() * x[j];
        return s;
    };
    for (const QJsonValue& v : m[QStringLiteral("rows")].toArray()) {
        const QJsonObject r = v.toObject();
        const double miss = dotOf(r[QStringLiteral("coef")].toArray()) - r[QStringLiteral("rhs")].toDouble();
        const QString s = r[QStringLiteral("sense")].toString();
        const double move = s == QLatin1String("G") ? std::max(0.0, -miss)
                            : s == QLatin1String("L") ? std::max(0.0, miss)
                                                      : std::fabs(miss);
        const double unit = r[QStringLiteral("unit")].toDouble();
        if (!r[QStringLiteral("relax")].toBool()) {
            if (move > 1e-7 * unit)
                return INFINITY;
            continue;
        }
        sum += move / unit;
    }
    (void)p;
    for (const QJsonValue& v : m[QStringLiteral("ratios")].toArray()) {
        const QJsonObject q = v.toObject();
        const double r = q[QStringLiteral("r")].toDouble();
        const double ratio = dotOf(q[QStringLiteral("a")].toArray()) / dotOf(q[QStringLiteral("b")].toArray());
        const QString s = q[QStringLiteral("sense")].toString();
        const double move = s == QLatin1String("G") ? std::max(0.0, r - ratio)
                            : s == QLatin1String("L") ? std::max(0.0, ratio - r)
                                                      : std::fabs(ratio - r);
        sum += move / std::fabs(r);
    }
    return sum;
}

// The moved limits of the report, as it prints them: name, kind, value.
struct RatioSearchTyped {
    QString name, kind, value;
};

std::vector<RatioSearchTyped> ratioSearchTypedLimits(const Diagnosis& d)
{
    const QStringList lines = diagnosisReport(d, QStringLiteral("X.TXT"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
                                  .lines();
    std::vector<RatioSearchTyped> out;
    int i = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*GEVŞETİLEN SINIRLIKLAR.*"))));
    if (i < 0)
        return out;
    for (i += 3; i < lines.size() && !lines.at(i).contains(QStringLiteral("Göreli")); ++i)
        out.push_back({lines.at(i).mid(7, 20).trimmed(), lines.at(i).mid(28, 8).trimmed(),
                       lines.at(i).mid(49, 11).trimmed()});
    return out;
}

// The limits typed back into the problem in G(), each as the report printed
// it; whether the problem then has an optimum.
bool ratioSearchTypedBackSolves(const GenProblem& p, const std::vector<RatioSearchTyped>& typed, QString* why)
{
    p.apply();
    ActiveProblem& g = G();
    for (const RatioSearchTyped& t : typed) {
        const int offset = t.kind == kKindFixed ? 0 : t.kind == kKindLower ? 1 : 2;
        bool found = false;
        if (t.name.contains(QLatin1Char('/'))) {
            const QStringList two = t.name.split(QLatin1Char('/'));
            for (Row& r : g.ABMOTABLE)
                if (r[BMONAME1].trimmed() == two[0] && r[BMONAME2].trimmed() == two[1] && !r[BMOFIX + offset].trimmed().isEmpty()) {
                    r[BMOFIX + offset] = t.value.rightJustified(kCellWidth);
                    found = true;
                }
        } else {
            for (Row& r : g.ABMTABLE)
                if (r[BMNAME].trimmed() == t.name) {
                    r[BMFIX + offset] = t.value.rightJustified(kCellWidth);
                    found = true;
                }
        }
        if (!found) {
            *why = QStringLiteral("no limit %1 %2").arg(t.name, t.kind);
            return false;
        }
    }
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (p.daily)
        return GR_OPTIMIZER(port, G(), options).optimumFound;
    return KY_OPTIMIZER(port, G(), options).optimumFound;
}

// The search's model of a diagnosed case, with the program's ratios ("at").
void ratioSearchAt(RatioCase& c)
{
    c.model = ratioSearchModel(c.p);
    QJsonArray at;
    for (const GenRatio& r : c.p.ratios) {
        const QString name = c.p.nutrients[r.dividend].name + QLatin1Char('/') + c.p.nutrients[r.divisor].name;
        const double limit = *(r.fix ? r.fix : r.low ? r.low : r.upp);
        double rho = limit;
        for (const DiagnosisLimit& l : c.d.limits)
            if (l.group == DiagnosisLimit::Group::Ratio && l.name == name && l.moved)
                rho = l.reached;
        at.append(rho);
        c.ratioPartAt += std::fabs(rho - limit) / std::fabs(limit);
    }
    c.model[QStringLiteral("at")] = at;
}

// A compound feed of three feeds (weight held at 1) with nutrients A, B and
// C, limits that every feed meets on A and B, and one ratio A/B.
GenProblem ratioCornerProblem(const std::vector<double>& prices, const std::vector<std::vector<double>>& abc,
                              Num ratioLow, Num ratioUpp, Num cLow)
{
    GenProblem p;
    for (size_t j = 0; j < prices.size(); ++j)
        p.feeds.push_back({QStringLiteral("YEM%1").arg(j + 1), prices[j], {}, {}, {}});
    p.nutrients.push_back({QStringLiteral("AGIRLIK"), 1.0, {}, {}, std::vector<double>(prices.size(), 1.0)});
    p.nutrients.push_back({QStringLiteral("A"), {}, 0.1, {}, abc[0]});
    p.nutrients.push_back({QStringLiteral("B"), {}, 0.1, {}, abc[1]});
    if (cLow)
        p.nutrients.push_back({QStringLiteral("C"), {}, cLow, {}, abc[2]});
    p.ratios.push_back({1, 2, {}, ratioLow, ratioUpp});
    return p;
}

TEST(DiagnosisRatios, SmallestRelaxationAgreesWithAnIndependentSearch)
{
    std::mt19937 rng(6901u);
    std::vector<RatioCase> cases;
    int compound = 0, daily = 0, fixedRatio = 0, lowerRatio = 0, upperRatio = 0, twoRatios = 0;
    for (int t = 0; t < 4000 && cases.size() < 18; ++t) {
        const bool isDaily = t % 3 == 2;
        if ((isDaily && daily >= 6) || (!isDaily && compound >= 12))
            continue;
        RatioCase c;
        c.p = ratioSearchProblem(rng, isDaily);
        if (c.p.ratios.empty())
            continue;
        c.p.apply();
        c.d = diagnose(G());
        if (c.d.outcome != Diagnosis::Outcome::Relaxed)
            continue;
        // Only problems where a ratio is in play: one it moved, or one met
        // exactly by the relaxed formula.
        bool ratioMoved = false;
        for (const DiagnosisLimit& l : c.d.limits)
            ratioMoved = ratioMoved || (l.group == DiagnosisLimit::Group::Ratio && l.moved);
        if (!ratioMoved && t % 2 == 0)
            continue;
        ratioSearchAt(c);
        (isDaily ? daily : compound) += 1;
        twoRatios += c.p.ratios.size() > 1;
        for (const GenRatio& r : c.p.ratios) {
            fixedRatio += r.fix.has_value();
            lowerRatio += r.low.has_value();
            upperRatio += r.upp.has_value();
        }
        cases.push_back(std::move(c));
    }
    ASSERT_GE(compound, 8);
    ASSERT_GE(daily, 3);
    ASSERT_GE(twoRatios, 2);
    ASSERT_GE(fixedRatio, 2);
    ASSERT_GE(lowerRatio, 2);
    ASSERT_GE(upperRatio, 2);

    // Answers at the corners of the moves the search allows, worked out by
    // hand: the ratio moved as far as it needs with the divisor B at the
    // most or the least the held weight lets it reach (a single feed), or
    // pinned (B the same in every feed); or the ratio held exactly where it
    // is while C moves instead (moving the ratio would cost more).
    struct Corner {
        const char* what;
        GenProblem p;
        double relaxation;  // the least weighted sum of relative moves
        bool ratioMoved;
        double divisorLevel;  // B in the relaxed formula
    };
    const Corner corners[] = {
        {"ratio moved, divisor at its most",
         ratioCornerProblem({3.0, 1.0, 2.0}, {{4, 1, 0.5}, {4, 2, 1}, {}}, 1.5, {}, {}), 1.0 / 3.0, true, 4.0},
        {"ratio moved, divisor at its least",
         ratioCornerProblem({3.0, 1.0, 2.0}, {{1, 2, 1.5}, {1, 4, 3}, {}}, 1.5, {}, {}), 1.0 / 3.0, true, 1.0},
        {"ratio moved up, divisor pinned",
         ratioCornerProblem({3.0, 1.0, 2.0}, {{1, 3, 4}, {2, 2, 2}, {}}, {}, 0.25, {}), 1.0, true, 2.0},
        {"ratio held exactly, C moved",
         ratioCornerProblem({1.0, 2.0}, {{1, 0.2}, {1, 1}, {1, 3}}, 0.8, {}, 2.5), 0.4, false, 1.0},
    };
    const size_t firstCorner = cases.size();
    for (const Corner& k : corners) {
        SCOPED_TRACE(k.what);
        RatioCase c;
        c.p = k.p;
        c.p.apply();
        c.d = diagnose(G());
        ASSERT_EQ(c.d.outcome, Diagnosis::Outcome::Relaxed);
        EXPECT_NEAR(c.d.relaxation, k.relaxation, 1e-9);
        bool ratioMoved = false;
        for (const DiagnosisLimit& l : c.d.limits)
            ratioMoved = ratioMoved || (l.group == DiagnosisLimit::Group::Ratio && l.moved);
        EXPECT_EQ(ratioMoved, k.ratioMoved);
        double level = 0.0;
        for (size_t j = 0; j < c.d.amounts.size(); ++j)
            level += c.p.nutrients[2].cells[j] * c.d.amounts[j];
        // The relaxed problem's moved limits are eased by a hair (1e-9 of
        // the limit): its formula may stand that far off the corner.
        EXPECT_NEAR(level, k.divisorLevel, 1e-7);
        ratioSearchAt(c);
        cases.push_back(std::move(c));
    }

    QJsonArray models;
    for (const RatioCase& c : cases)
        models.append(c.model);
    const ToolRun run = runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kRatioSearchScript)},
                                   QJsonDocument(models).toJson(QJsonDocument::Compact));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(found.size(), static_cast<qsizetype>(cases.size()));

    for (size_t k = 0; k < cases.size(); ++k) {
        const RatioCase& c = cases[k];
        const QJsonObject f = found[static_cast<qsizetype>(k)].toObject();
        SCOPED_TRACE("case " + std::to_string(k) + (c.p.daily ? " (daily)" : " (compound)")
                     + (k >= firstCorner ? " at a corner" : ""));
        const double best = f[QStringLiteral("best")].toDouble();
        // No relaxation the search finds is smaller than the program's ...
        EXPECT_LE(c.d.relaxation, best + 1e-7 * (1.0 + best)) << std::setprecision(12) << "the search found " << best << " program " << c.d.relaxation << " LPs " << c.d.lpSolves;
        // ... and the program's formula needs exactly the relaxation it
        // reports (so it is no smaller than the true minimum either).
        const double needed = ratioSearchNeeded(c.p, c.model, c.d.amounts);
        EXPECT_NEAR(needed, c.d.relaxation, 1e-6 * (1.0 + c.d.relaxation));
        // With the program's ratios, HiGHS finds the same rest and the same
        // cheapest formula.
        ASSERT_TRUE(f[QStringLiteral("relaxAt")].isDouble());
        EXPECT_NEAR(f[QStringLiteral("relaxAt")].toDouble() + c.ratioPartAt, c.d.relaxation,
                    1e-6 * (1.0 + c.d.relaxation));
        ASSERT_TRUE(f[QStringLiteral("costAt")].isDouble());
        const double cost = f[QStringLiteral("costAt")].toDouble();
        EXPECT_NEAR(c.d.cost, cost, 1e-5 * (1.0 + std::fabs(cost)));
        // The report's moved limits typed back give an optimum.
        const std::vector<RatioSearchTyped> typed = ratioSearchTypedLimits(c.d);
        EXPECT_EQ(typed.size(), c.d.movedLimits().size());
        QString why;
        EXPECT_TRUE(ratioSearchTypedBackSolves(c.p, typed, &why)) << why.toStdString();
    }
}

}  // namespace
