// Safety margins: the safe formula is the optimum of the cone programme, as an
// independent nonlinear solver (SciPy's SLSQP, through Debian's Python) finds
// it; the published four-feed example gives its published costs; limits
// without a probability or without a standard deviation stay as they are; the
// file beside the problem is read by an independent DBF reader; the report
// says what each limit reached.

#include "core/problemfile.h"
#include "core/safety.h"
#include "platform/codec.h"

#include "problembuilder.h"
#include "problemtestutil.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace zeva;
using namespace zeva::test;

namespace {

// The cone programme, solved by SLSQP from an even start (then once more
// from where it stopped): its cost, the amounts, and how far its point
// misses any constraint. A feasible point of the cone programme costs at
// least the optimum, and the safe solve's relaxation at most the optimum, so
// two costs that agree prove both.
const QString kConeScript = QStringLiteral(R"PY(
import sys, json, numpy as np
from scipy.optimize import minimize
d = json.loads(sys.argv[1])
c = np.array(d['cost']); n = len(c)
cons = []; checks = []
for r in d['rows']:
    a = np.array(r['a']); b = r['b']
    if r['kind'] == 'eq':
        cons.append({'type': 'eq', 'fun': lambda x, a=a, b=b: a @ x - b, 'jac': lambda x, a=a: a})
        checks.append(lambda x, a=a, b=b: -abs(a @ x - b))
    else:
        s = 1.0 if r['kind'] == 'ge' else -1.0
        cons.append({'type': 'ineq', 'fun': lambda x, a=a, b=b, s=s: s * (a @ x - b), 'jac': lambda x, a=a, s=s: s * a})
        checks.append(lambda x, a=a, b=b, s=s: s * (a @ x - b))
for r in d['cones']:
    m = np.array(r['mean']); v = np.array(r['var']); z = r['z']; b = r['b']
    s = 1.0 if r['kind'] == 'ge' else -1.0
    f = lambda x, m=m, v=v, z=z, s=s, b=b: s * (m @ x - b) - z * np.sqrt(v @ (x * x) + 1e-30)
    g = lambda x, m=m, v=v, z=z, s=s: s * m - z * v * x / np.sqrt(v @ (x * x) + 1e-30)
    cons.append({'type': 'ineq', 'fun': f, 'jac': g}); checks.append(f)
x = np.full(n, d['start'] / n)
for _ in range(3):
    res = minimize(lambda x: c @ x, x, jac=lambda x: c, method='SLSQP', bounds=[(0, None)] * n,
                   constraints=cons, options={'ftol': 1e-12, 'maxiter': 3000})
    x = np.maximum(res.x, 0.0)
miss = max([0.0] + [-chk(x) for chk in checks])
print(json.dumps({'cost': float(c @ x), 'x': [float(v) for v in x], 'miss': float(miss)}))
)PY");

// Result of one run of kConeScript. miss starts at 1.0, and solveCone falls back to 1.0 when the
// key is absent, so a failed run trips the callers' ASSERT_LT(ref.miss, 1e-6) before ref.x is
// indexed.
struct ConeRef {
    double cost = 0.0;
    std::vector<double> x;
    double miss = 1.0;
};

// Copies the values in order into a JSON array, so index j in the model lines up with feed j in
// kPrice, kFeeds and the other tables.
QJsonArray arr(const std::vector<double>& v)
{
    QJsonArray a;
    for (double d : v)
        a.append(d);
    return a;
}

// Passes the model to the script as one compact JSON argument (sys.argv[1]). A script error is
// only an EXPECT, so the test goes on. The object then has no keys, which leaves cost 0, x empty
// and miss 1.0.
ConeRef solveCone(const QJsonObject& model)
{
    QString error;
    const QJsonDocument doc = runPython(kConeScript, {QString::fromUtf8(QJsonDocument(model).toJson(QJsonDocument::Compact))}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ConeRef r;
    r.cost = doc.object().value(QStringLiteral("cost")).toDouble();
    // A missing "miss" reads as 1.0, never as 0, so an empty answer can never count as feasible.
    r.miss = doc.object().value(QStringLiteral("miss")).toDouble(1.0);
    for (const QJsonValue& v : doc.object().value(QStringLiteral("x")).toArray())
        r.x.push_back(v.toDouble());
    return r;
}

// The published example: barley, oats, sesame flakes, groundnut meal.
const std::vector<double> kPrice = {24.55, 26.75, 39.00, 40.50};
// kProtein holds the means and kVariance the variances of protein per feed. exampleData takes the
// square root to give standard deviations, while exampleModel hands the variances straight to the
// cone as "var".
const std::vector<double> kProtein = {12.0, 11.9, 41.8, 52.1};
const std::vector<double> kVariance = {0.28, 0.19, 20.5, 0.62};
// Fat content per feed, which exampleModel uses as the row fat·x ≥ 5.
const std::vector<double> kFat = {2.3, 5.6, 11.1, 1.3};
// Feed names in the same order as the price and content vectors; each test ties the tables
// together by index j.
const QStringList kFeeds = {QStringLiteral("ARPA"), QStringLiteral("YULAF"), QStringLiteral("SUSAM"),
                            QStringLiteral("YERFISTIĞI K.")};

// A crude-fibre row with an upper limit, where the cheap barley is the
// fibrous feed (made up for the upper limit's case).
const std::vector<double> kFibre = {8.0, 11.0, 6.0, 4.0};
// Variances of kFibre, used only in the upper-limit test, where their square roots become the HS
// standard deviations.
const std::vector<double> kFibreVar = {0.5, 1.0, 0.8, 0.3};

// Builds the four-feed problem in the global G(). exampleModel mirrors these rows: amounts summing
// to 1, fat at least 5 and protein at least 21, plus an HS row when fibreUpper is given. The HS
// row is made only when an upper value is passed, so the other tests see three nutrients.
void buildExample(std::optional<double> fibreUpper = std::nullopt)
{
    ProblemBuilder b;
    for (int j = 0; j < 4; ++j)
        b.feed(kFeeds[j], kPrice[j]);
    // All-ones coefficients: this is the row that exampleModel writes as the "eq" row with b = 1.
    b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1}, QStringLiteral("Kg/Kg"));
    b.nutrient(QStringLiteral("HY"), {}, 5.0, {}, kFat);
    b.nutrient(QStringLiteral("HP"), {}, 21.0, {}, kProtein);
    if (fibreUpper)
        b.nutrient(QStringLiteral("HS"), {}, {}, fibreUpper, kFibre);
    // Installs the built problem into G(), which solveSafe(G(), …) then reads.
    b.apply();
}

// Only HP gets standard deviations, and only its "Alt" side gets a probability. Fat and weight
// have no deviation and so stay at their mean-value rows.
SafetyData exampleData(double probability)
{
    SafetyData d;
    for (int j = 0; j < 4; ++j)
        d.setSd(kFeeds[j], QStringLiteral("HP"), std::sqrt(kVariance[j]));
    d.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), probability);
    return d;
}

// The cone programme for kConeScript. Each cone row reads s·(mean·x − b) − z·sqrt(var·x²) ≥ 0.
// With start 1.0 the even start is 0.25 kg per feed. At p = 0.5, z = 0 and the protein cone turns
// into the linear row 21 ≤ protein·x, which gives the mean-value cost 28.942648.
QJsonObject exampleModel(double z)
{
    QJsonObject m;
    m[QStringLiteral("cost")] = arr(kPrice);
    m[QStringLiteral("start")] = 1.0;
    QJsonArray rows;
    rows.append(QJsonObject{{QStringLiteral("a"), arr({1, 1, 1, 1})}, {QStringLiteral("kind"), QStringLiteral("eq")},
                            {QStringLiteral("b"), 1.0}});
    rows.append(QJsonObject{{QStringLiteral("a"), arr(kFat)}, {QStringLiteral("kind"), QStringLiteral("ge")},
                            {QStringLiteral("b"), 5.0}});
    m[QStringLiteral("rows")] = rows;
    QJsonArray cones;
    cones.append(QJsonObject{{QStringLiteral("mean"), arr(kProtein)}, {QStringLiteral("var"), arr(kVariance)},
                             {QStringLiteral("z"), z}, {QStringLiteral("kind"), QStringLiteral("ge")},
                             {QStringLiteral("b"), 21.0}});
    m[QStringLiteral("cones")] = cones;
    return m;
}

// Looks the feed up by name in r.feeds. A feed that is not listed counts as 0.0, so the exact-zero
// check on oats passes whether oats are listed at zero or left out.
double amountOf(const SafeResult& r, const QString& feed)
{
    const int i = static_cast<int>(r.feeds.indexOf(feed));
    return i < 0 ? 0.0 : r.amounts[i];
}

// Returns a pointer into r.limits, valid only while r lives, or nullptr when no row has that
// nutrient and side.
const SafeLimit* limitOf(const SafeResult& r, const QString& nutrient, const QString& kind)
{
    for (const SafeLimit& l : r.limits)
        if (l.nutrient == nutrient && l.kind == kind)
            return &l;
    return nullptr;
}

}  // namespace

TEST(NormalDistribution, QuantileInvertsTheDistributionFunction)
{
    // Reference quantiles at 95 % and 99 %, checked to 1e-13; the median must give 0.
    EXPECT_NEAR(normalQuantile(0.95), 1.6448536269514722, 1e-13);
    EXPECT_NEAR(normalQuantile(0.99), 2.3263478740408408, 1e-13);
    EXPECT_NEAR(normalQuantile(0.5), 0.0, 1e-15);
    // Round trip p → z → p over the upper half, where every safety probability lies.
    for (double p : {0.51, 0.8, 0.975, 0.999, 0.9999})
        EXPECT_NEAR(normalCdf(normalQuantile(p)), p, 1e-14) << p;
    // normalCdf(1.645) is 0.95001509, not 0.95. This is why the published case below is asked at
    // normalCdf(1.645): it makes z exactly 1.645.
    EXPECT_NEAR(normalCdf(1.645), 0.95001509, 1e-8);
}

// The published costs, and the same cone programme solved by SLSQP at more
// probabilities; at 99 % oats come into the formula.
TEST(SafeSolve, PublishedExampleAndIndependentSolver)
{
    buildExample();
    struct Case {
        double probability;
        std::optional<double> published;
    };
    // At 0.5, z = 0, so the safe cost must equal the mean cost. The normalCdf(1.645) case checks
    // the second published figure. The cases without a published cost are checked against SLSQP
    // alone.
    const Case cases[] = {{0.5, 28.942648}, {normalCdf(1.645), 29.894378}, {0.9, {}}, {0.99, {}}, {0.75, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probability);
        const SafeResult r = solveSafe(G(), exampleData(c.probability));
        ASSERT_TRUE(r.optimum);
        EXPECT_TRUE(r.converged);
        EXPECT_FALSE(r.capped);
        if (c.published) {
            EXPECT_NEAR(r.cost, *c.published, 5e-7);
        }
        // The reference uses normalQuantile of the same probability, so both solvers work with the
        // same z.
        const ConeRef ref = solveCone(exampleModel(normalQuantile(c.probability)));
        // Feasibility is asserted first. Only a point that meets every row and cone to 1e-6 bounds
        // the optimum from above, and the cost comparison relies on that.
        ASSERT_LT(ref.miss, 1e-6);
        // Relative tolerance: for a cost near 29 it allows about 6e-6.
        EXPECT_NEAR(r.cost, ref.cost, 2e-7 * ref.cost);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(amountOf(r, kFeeds[j]), ref.x[j], 1e-4) << kFeeds[j].toStdString();
        // The mean-value formula does not depend on the probability, so meanCost is the same in
        // every case.
        EXPECT_NEAR(r.meanCost, 28.942648, 5e-7);
        const SafeLimit* hp = limitOf(r, QStringLiteral("HP"), QStringLiteral("Alt"));
        // Above one half the protein limit must bind at its margin: mean − z·sd = 21, reached
        // equals the asked probability, and a binding lower limit has a positive shadow value.
        if (c.probability > 0.5) {
            ASSERT_NE(hp, nullptr);
            EXPECT_NEAR(hp->reached, c.probability, 1e-8);
            EXPECT_NEAR(hp->mean - hp->z * hp->sd, 21.0, 1e-7);
            EXPECT_GT(hp->shadow, 0.0);
        }
    }
    // At z = 1.645 oats stay out entirely; at 99 % they must make up more than 0.1 of the formula.
    EXPECT_EQ(amountOf(solveSafe(G(), exampleData(normalCdf(1.645))), kFeeds[1]), 0.0);
    EXPECT_GT(amountOf(solveSafe(G(), exampleData(0.99)), kFeeds[1]), 0.1);
    // The problem is left as it was.
    EXPECT_EQ(G().ABMTABLE.size(), 3);
    EXPECT_EQ(G().AMATRIX.size(), 3);
}

// A limit asked with a probability but without any standard deviation, and a
// standard deviation without a probability, leave the formula of the mean
// values; the row still shows with its full probability of 100 %.
TEST(SafeSolve, LimitsWithoutDeviationOrProbabilityStayAsTheyAre)
{
    // HY gets a probability but no deviation, and HP gets deviations but no probability. Neither
    // is then a chance limit.
    buildExample();
    SafetyData d;
    d.setProbability(QStringLiteral("HY"), QStringLiteral("Alt"), 0.99);
    for (int j = 0; j < 4; ++j)
        d.setSd(kFeeds[j], QStringLiteral("HP"), 2.0);
    const SafeResult r = solveSafe(G(), d);
    ASSERT_TRUE(r.optimum);
    // No passes and the mean-value cost 28.942648: the formula is the plain one.
    EXPECT_EQ(r.passes, 0);
    EXPECT_NEAR(r.cost, 28.942648, 5e-7);
    // Only the limit that was asked for (HY Alt) is listed. It does not vary, and it reports a
    // probability of 1.0.
    ASSERT_EQ(r.limits.size(), 1u);
    EXPECT_FALSE(r.limits[0].varies);
    EXPECT_NEAR(r.limits[0].reached, 1.0, 1e-12);
}

// An upper limit met with a probability: crude fibre at most 6.5 with 95 %,
// with the published protein limit at 95 % as well.
TEST(SafeSolve, UpperLimitAgainstIndependentSolver)
{
    // Adds the HS row with an upper value of 6.5. Barley, the cheapest feed, has the most fibre
    // (8.0), so this limit pushes against the cost.
    buildExample(6.5);
    SafetyData d = exampleData(0.95);
    for (int j = 0; j < 4; ++j)
        d.setSd(kFeeds[j], QStringLiteral("HS"), std::sqrt(kFibreVar[j]));
    // "Üst" marks the upper side, as "Alt" marks the lower in the other tests.
    d.setProbability(QStringLiteral("HS"), QStringLiteral("Üst"), 0.95);
    const SafeResult r = solveSafe(G(), d);
    ASSERT_TRUE(r.optimum);
    ASSERT_TRUE(r.converged);
    const SafeLimit* fibre = limitOf(r, QStringLiteral("HS"), QStringLiteral("Üst"));
    ASSERT_NE(fibre, nullptr);
    // An upper limit binds at mean + z·sd = 6.5. Its shadow value is negative, the opposite sign
    // of the binding protein lower limit.
    EXPECT_NEAR(fibre->mean + fibre->z * fibre->sd, 6.5, 1e-7);
    EXPECT_NEAR(fibre->reached, 0.95, 1e-8);
    EXPECT_LT(fibre->shadow, 0.0);

    // The reference reuses the protein model and appends a "le" cone. In the script, s = −1 turns
    // it into fibre·x + z·sqrt(var·x²) ≤ 6.5.
    QJsonObject m = exampleModel(normalQuantile(0.95));
    QJsonArray cones = m.value(QStringLiteral("cones")).toArray();
    cones.append(QJsonObject{{QStringLiteral("mean"), arr(kFibre)}, {QStringLiteral("var"), arr(kFibreVar)},
                             {QStringLiteral("z"), normalQuantile(0.95)}, {QStringLiteral("kind"), QStringLiteral("le")},
                             {QStringLiteral("b"), 6.5}});
    m[QStringLiteral("cones")] = cones;
    const ConeRef ref = solveCone(m);
    ASSERT_LT(ref.miss, 1e-6);
    EXPECT_NEAR(r.cost, ref.cost, 2e-7 * ref.cost);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(amountOf(r, kFeeds[j]), ref.x[j], 1e-4) << j;
}

// A daily ration: amounts and contents on dry matter, prices as fed. The cone
// programme is set up here from the prices per kilogram of dry matter.
TEST(SafeSolve, DailyRationOnDryMatter)
{
    // A problem built with "G": KMT fixes the total at 20, KMO holds the dry-matter percentages,
    // and NEL and HP have lower limits of 32 and 3200. solveSafe must report it as a daily ration.
    ProblemBuilder b(QStringLiteral("G"));
    const std::vector<double> price = {2.5, 8.0, 10.0, 20.0};
    const std::vector<double> dm = {35.0, 89.0, 88.0, 90.0};
    const std::vector<double> hp = {80.0, 170.0, 110.0, 480.0};   // g per kg of dry matter
    const std::vector<double> hpSd = {10.0, 20.0, 8.0, 25.0};
    const std::vector<double> nel = {1.5, 1.3, 2.0, 1.9};
    const QStringList names = {QStringLiteral("MISIR SİLAJI"), QStringLiteral("YONCA"), QStringLiteral("ARPA"),
                               QStringLiteral("SOYA K.")};
    for (int j = 0; j < 4; ++j)
        b.feed(names[j], price[j]);
    b.nutrient(QStringLiteral("KMT"), 20.0, {}, {}, {1, 1, 1, 1}, QStringLiteral("Kg"));
    b.nutrient(QStringLiteral("KMO"), {}, {}, {}, dm);
    b.nutrient(QStringLiteral("NEL"), {}, 32.0, {}, nel, QStringLiteral("MCal"));
    b.nutrient(QStringLiteral("HP"), {}, 3200.0, {}, hp, QStringLiteral("g"));
    b.apply();
    SafetyData d;
    for (int j = 0; j < 4; ++j)
        d.setSd(names[j], QStringLiteral("HP"), hpSd[j]);
    d.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.95);
    const SafeResult r = solveSafe(G(), d);
    ASSERT_TRUE(r.optimum);
    ASSERT_TRUE(r.dailyRation);
    ASSERT_TRUE(r.converged);

    // The cone model is written directly on dry-matter amounts, so only the prices need
    // converting.
    std::vector<double> dmPrice(4), var(4);
    for (int j = 0; j < 4; ++j) {
        // Price per kg of dry matter. For example, silage at 2.5 as fed with 35 % dry matter gives
        // 2.5 / 35 × 100 ≈ 7.143.
        dmPrice[j] = price[j] / dm[j] * 100.0;
        // The cone takes variances, so for soya 25² = 625.
        var[j] = hpSd[j] * hpSd[j];
    }
    QJsonObject m;
    m[QStringLiteral("cost")] = arr(dmPrice);
    // The start of 20 spreads 5 kg over each feed, matching the "eq" row with b = 20.
    m[QStringLiteral("start")] = 20.0;
    QJsonArray rows;
    rows.append(QJsonObject{{QStringLiteral("a"), arr({1, 1, 1, 1})}, {QStringLiteral("kind"), QStringLiteral("eq")},
                            {QStringLiteral("b"), 20.0}});
    rows.append(QJsonObject{{QStringLiteral("a"), arr(nel)}, {QStringLiteral("kind"), QStringLiteral("ge")},
                            {QStringLiteral("b"), 32.0}});
    m[QStringLiteral("rows")] = rows;
    QJsonArray cones;
    cones.append(QJsonObject{{QStringLiteral("mean"), arr(hp)}, {QStringLiteral("var"), arr(var)},
                             {QStringLiteral("z"), normalQuantile(0.95)}, {QStringLiteral("kind"), QStringLiteral("ge")},
                             {QStringLiteral("b"), 3200.0}});
    m[QStringLiteral("cones")] = cones;
    const ConeRef ref = solveCone(m);
    ASSERT_LT(ref.miss, 1e-6);
    EXPECT_NEAR(r.cost, ref.cost, 2e-7 * ref.cost);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(amountOf(r, names[j]), ref.x[j], 1e-3) << j;
    // The 95 % protein margin must actually cost something here, more than 1e-3 above the
    // mean-value cost.
    EXPECT_GT(r.cost, r.meanCost + 1e-3);
}

// The file beside the problem: written in Windows-1254, read back whole by
// our reader and by an independent one; a record that cannot be read refuses
// the whole file.
TEST(SafetyFile, RoundTripAndIndependentReader)
{
    TempDir dir;
    // safetyFileFor derives the file from the problem path; the check below expects the name
    // DENEME_SS.DBF.
    const QString path = safetyFileFor(dir.file(QStringLiteral("DENEME")));
    SafetyData d;
    d.setSd(QStringLiteral("SOYA KÜSPESİ 48"), QStringLiteral("HP"), 1.25);
    d.setSd(QStringLiteral("MISIR"), QStringLiteral("LİZİN"), 0.031);
    d.setProbability(QStringLiteral("LİZİN"), QStringLiteral("Alt"), 0.95);
    d.setProbability(QStringLiteral("HP"), QStringLiteral("Üst"), 0.9);
    QString error;
    ASSERT_TRUE(writeSafetyData(path, d, &error)) << error.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("DENEME_SS.DBF")));

    SafetyData back;
    ASSERT_TRUE(readSafetyData(path, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.sdOf(QStringLiteral("SOYA KÜSPESİ 48"), QStringLiteral("HP")), 1.25);
    EXPECT_EQ(back.sdOf(QStringLiteral("MISIR"), QStringLiteral("LİZİN")), 0.031);
    EXPECT_EQ(back.probabilityOf(QStringLiteral("LİZİN"), QStringLiteral("Alt")), 0.95);
    EXPECT_EQ(back.probabilityOf(QStringLiteral("HP"), QStringLiteral("Üst")), 0.9);
    // Only LİZİN Alt and HP Üst were set, so HP Alt must read back as empty.
    EXPECT_FALSE(back.probabilityOf(QStringLiteral("HP"), QStringLiteral("Alt")));

    // The independent reader decodes strictly as cp1254, so any byte outside that code page makes
    // it fail. It returns each record's five fields in file order.
    const QString script = QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')
print(json.dumps([[r['TUR'], r['YMADI'], r['BMADI'], r['SINIR'], float(r['DEGER'])] for r in t]))
)PY");
    const QJsonDocument doc = runPython(script, {path}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QJsonArray recs = doc.array();
    // Four records: the two deviations first, in the order they were set, then the two
    // probabilities. Record 3 is the HP upper probability, of kind "O".
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs.at(0).toArray().at(1).toString(), QStringLiteral("SOYA KÜSPESİ 48"));
    EXPECT_EQ(recs.at(0).toArray().at(4).toDouble(), 1.25);
    EXPECT_EQ(recs.at(1).toArray().at(2).toString(), QStringLiteral("LİZİN"));
    EXPECT_EQ(recs.at(3).toArray().at(0).toString(), QStringLiteral("O"));
    EXPECT_EQ(recs.at(3).toArray().at(3).toString(), QStringLiteral("Üst"));
    EXPECT_EQ(recs.at(3).toArray().at(4).toDouble(), 0.9);

    // Bad records: the whole file is refused, what was read before stays out;
    // the reason names the file and the record.
    struct Bad {
        const char* what;
        QString kind, feed, nutrient, side, value;
        const char* says = "";
    };
    // Each bad record is added as the fifth record after the four good ones, hence "Kayıt 5". The
    // duplicates clash in letter case with records 1 and 3: the SOYA/HP deviation and the LİZİN
    // Alt probability.
    const Bad bad[] = {
        {"unknown kind", QStringLiteral("X"), {}, QStringLiteral("HP"), {}, QStringLiteral("1")},
        {"no feed", QStringLiteral("S"), {}, QStringLiteral("HP"), {}, QStringLiteral("1")},
        {"negative deviation", QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("HP"), {}, QStringLiteral("-1")},
        {"probability of 1", QStringLiteral("O"), {}, QStringLiteral("HP"), QStringLiteral("Alt"), QStringLiteral("1")},
        {"probability below half", QStringLiteral("O"), {}, QStringLiteral("HP"), QStringLiteral("Alt"),
         QStringLiteral("0.3")},
        {"no side", QStringLiteral("O"), {}, QStringLiteral("HP"), QStringLiteral("X"), QStringLiteral("0.9")},
        {"no number", QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("HP"), {}, QStringLiteral("abc")},
        {"a pair twice (in other letter case)", QStringLiteral("S"), QStringLiteral("soya küspesi 48"),
         QStringLiteral("hp"), {}, QStringLiteral("2"), "bu yem ve besin maddesi 1. kayıtta da verilmiş."},
        {"a probability twice", QStringLiteral("O"), {}, QStringLiteral("lizin"), QStringLiteral("Alt"),
         QStringLiteral("0.9"), "bu besin maddesinin bu sınırı 3. kayıtta da verilmiş."},
    };
    for (const Bad& c : bad) {
        // The good file is read afresh on each pass, so every case adds exactly one bad record.
        DbfTable t = readTable(path);
        const int r = t.appendRecord();
        t.setValue(r, QStringLiteral("TUR"), c.kind);
        t.setValue(r, QStringLiteral("YMADI"), c.feed);
        t.setValue(r, QStringLiteral("BMADI"), c.nutrient);
        t.setValue(r, QStringLiteral("SINIR"), c.side);
        t.setValue(r, QStringLiteral("DEGER"), c.value);
        const QString badPath = dir.file(QStringLiteral("BAD_SS.DBF"));
        ASSERT_TRUE(writeDbfFile(badPath, t));
        SafetyData got;
        // got starts with an entry, so the isEmpty check shows that a refusal empties the output.
        // Neither the earlier entry nor the four good records are left in it.
        got.setSd(QStringLiteral("x"), QStringLiteral("y"), 1.0);
        QString why;
        EXPECT_FALSE(readSafetyData(badPath, &got, &why)) << c.what;
        EXPECT_TRUE(why.startsWith(QStringLiteral("BAD_SS.DBF: Kayıt 5: "))) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(why.endsWith(QString::fromUtf8(c.says))) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(got.isEmpty()) << c.what;
    }
    // No file: no data, no error.
    SafetyData none;
    // A missing file counts as success with empty data.
    EXPECT_TRUE(readSafetyData(dir.file(QStringLiteral("YOK_SS.DBF")), &none, &error));
    EXPECT_TRUE(none.isEmpty());
}

// The menu command: reads the file beside the problem, writes the report
// beside it and makes it the current report; the report tells each limit's
// probability reached.
TEST(SafetyCommand, WritesTheReportBesideTheProblem)
{
    TempDir dir;
    buildExample();
    const QString problem = dir.file(QStringLiteral("ORNEK.ZVF"));
    // The report is named after this problem path: ORNEK.ZVF leads to ORNEK_GUVENLI.TXT.
    G().OPROBSERVER = std::make_shared<ProblemServer>(problem, newProblemTable(1));
    FakePort port;
    // Nothing asked yet: a box says where to give it, no report.
    EXPECT_TRUE(GUVENLIFORMUL(port).isEmpty());
    ASSERT_FALSE(port.boxes.isEmpty());
    EXPECT_TRUE(port.boxes.last().text.contains(QStringLiteral("Besin Maddesi Değişkenliği")));

    QString error;
    // The safety file is written with z = 1.645, the published case, at the place safetyFile()
    // gives for the current problem.
    ASSERT_TRUE(writeSafetyData(safetyFile(), exampleData(normalCdf(1.645)), &error));
    // The second argument is a fixed time; the command returns the report path and records it as
    // CREPORTFILE.
    const QString report = GUVENLIFORMUL(port, QDateTime(QDate(2026, 1, 2), QTime(10, 30)));
    ASSERT_EQ(report, dir.file(QStringLiteral("ORNEK_GUVENLI.TXT")));
    EXPECT_EQ(G().CREPORTFILE, report);
    // The report is cp1254 text with CRLF line ends.
    const QStringList lines = cp1254::decode(fileBytes(report)).split(QStringLiteral("\r\n"));
    auto lineWith = [&](const QString& needle) {
        for (const QString& l : lines)
            if (l.contains(needle))
                return l;
        return QString();
    };
    // 29.8944 and 28.9426 are the published safe cost and the mean-value cost, rounded to four
    // places.
    EXPECT_TRUE(lineWith(QStringLiteral("Birim Maliyet")).contains(QStringLiteral("= 29.8944 TL/Kg")));
    EXPECT_TRUE(lineWith(QStringLiteral("Ortalama değerlerle")).contains(QStringLiteral("28.9426")));
    const QString hp = lineWith(QStringLiteral("       HP "));
    ASSERT_FALSE(hp.isEmpty());
    // The HP row has eight space-separated cells. Cells 3 and 6 both show 95.00, because
    // 0.95001509 rounds to that.
    const QStringList cells = hp.simplified().split(QLatin1Char(' '));
    ASSERT_EQ(cells.size(), 8) << hp.toStdString();
    EXPECT_EQ(cells[1], QStringLiteral("Alt"));
    EXPECT_EQ(cells[3], QStringLiteral("95.00"));
    EXPECT_EQ(cells[6], QStringLiteral("95.00"));
    EXPECT_FALSE(lineWith(QStringLiteral("bağımsız ve normal")).isEmpty());
    const QString sesame = lineWith(QStringLiteral("SUSAM"));
    EXPECT_TRUE(sesame.contains(QStringLiteral("0.30206")) && sesame.contains(QStringLiteral("0.31270")))
        << sesame.toStdString();
    // No report line may exceed 100 characters.
    for (const QString& l : lines)
        EXPECT_LE(l.size(), 100);
    // Clears the global problem so the server and report path set here do not reach other tests.
    G().reset();
}

// The list of standard deviations: read by the shared list rules, refused
// whole at its first bad line.
TEST(SafetyCsv, ReadsTheListOrRefusesItWithItsLine)
{
    // count is the number of deviations expected, or −1 when the whole list must be refused; error
    // is a piece the refusal text must contain.
    struct Case {
        const char* what;
        QByteArray bytes;
        int count;          // -1: refused
        const char* error;  // a part of the refusal
    };
    const Case cases[] = {
        {"semicolons, decimal comma, header", "Yem;Besin;SS\r\nMISIR;HP;0,5\r\nSOYA;LİZİN;0,12\r\n", 2, nullptr},
        {"commas, decimal point", "MISIR,HP,0.5\n\"SOYA, 48\",HP,1.25\n", 2, nullptr},
        {"Windows-1254 names", QByteArray("BU\xD0" "DAY;HP;0,8\n"), 1, nullptr},
        {"ambiguous thousands", "MISIR;HP;1.234\n", -1, ":1:"},
        {"negative", "MISIR;HP;0,5\nSOYA;HP;-1\n", -1, ":2:"},
        {"not a number", "MISIR;HP;0,5\nSOYA;HP;yok\n", -1, ":2:"},
        {"two cells", "MISIR;HP;0,5\nSOYA;1\n", -1, ":2:"},
        {"a pair twice, by the Turkish key", "mısır;hp;0,5\nMISIR;HP;0,6\n", -1, "1. satırda"},
    };
    for (const Case& c : cases) {
        QList<SafetyData::Deviation> got;
        QString error;
        const bool ok = readSafetyCsv(c.bytes, QStringLiteral("ss.csv"), &got, &error);
        if (c.count < 0) {
            EXPECT_FALSE(ok) << c.what;
            // A refused list also leaves got empty, even when good lines came before the bad one.
            EXPECT_TRUE(got.isEmpty()) << c.what;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.what << ": " << error.toStdString();
        } else {
            EXPECT_TRUE(ok) << c.what << ": " << error.toStdString();
            EXPECT_EQ(got.size(), c.count) << c.what;
        }
    }
    QList<SafetyData::Deviation> got;
    QString error;
    // The header is skipped, so got[0] is the SOYA line. The quoted cell keeps its semicolon as
    // part of the feed name.
    ASSERT_TRUE(readSafetyCsv("Yem;Besin;SS\nSOYA;LİZİN;0,12\n\"SOYA; 48\";HP;1,25\n", QStringLiteral("x"), &got, &error));
    EXPECT_EQ(got[0].nutrient, QStringLiteral("LİZİN"));
    EXPECT_EQ(got[0].sd, 0.12);
    EXPECT_EQ(got[1].feed, QStringLiteral("SOYA; 48"));
    EXPECT_EQ(got[1].sd, 1.25);
    // got is reused; after this successful read its first entry is the one from this list.
    ASSERT_TRUE(readSafetyCsv(QByteArray("BU\xD0" "DAY;HP;0,8\n"), QStringLiteral("x"), &got, &error));
    EXPECT_EQ(got[0].feed, QStringLiteral("BUĞDAY"));
}
