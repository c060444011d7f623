// The diagnosis of a problem without an optimum: the smallest relative move
// of the nutrient and ratio limits, the cheapest formula with it, a
// conflicting set of limits, held rows that conflict alone. Every number is
// checked against GLPK (exact simplex) on the model the test writes out from
// its own numbers.

#include "core/diagnosis.h"
#include "core/diagnosislp.h"

#include "problembuilder.h"
#include "support/fakeport.h"
#include "support/problemstate.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

using namespace zeva;
using namespace zeva::test;

namespace {

// A limit row over the feeds, as the test writes the model out.
struct RefRow {
    QString name;
    QString kind;  // "Sabit", "Alt", "Üst"
    std::vector<double> coef;
    double rhs = 0.0;
    bool relax = false;   // a nutrient or ratio limit
    double unit = 1.0;    // worth of one unit of relative move in the row
    double weight = 1.0;
    // A ratio row: the dividend's and divisor's contents; coef is then
    // dividend - limit x divisor and rhs 0.
    std::vector<double> num{}, den{};
};

struct RefModel {
    std::vector<double> cost;
    std::vector<RefRow> rows;
};

struct RefResult {
    int status = 0;
    double relaxation = 0.0;
    double cost = 0.0;
    std::vector<double> x;
    std::vector<double> move;  // per row: relative move (signed: + loosens a lower limit)
};

int glpkBound(const QString& kind)
{
    return kind == QStringLiteral("Sabit") ? GLP_FX : kind == QStringLiteral("Alt") ? GLP_LO : GLP_UP;
}

// GLPK, exact: min sum w |e| over the relaxable rows, then the least cost with
// that sum.
RefResult glpkRelax(const RefModel& m)
{
    RefResult out;
    const int n = static_cast<int>(m.cost.size());
    const int rows = static_cast<int>(m.rows.size());
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    // Columns: feeds, then per row a "down" and an "up" elastic column.
    glp_add_cols(lp, n + 2 * rows);
    for (int j = 1; j <= n + 2 * rows; ++j)
        glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
    for (int i = 0; i < rows; ++i) {
        const RefRow& r = m.rows[i];
        const bool down = r.relax && r.kind != QStringLiteral("Üst");
        const bool up = r.relax && r.kind != QStringLiteral("Alt");
        if (!down)
            glp_set_col_bnds(lp, n + 2 * i + 1, GLP_FX, 0.0, 0.0);
        if (!up)
            glp_set_col_bnds(lp, n + 2 * i + 2, GLP_FX, 0.0, 0.0);
        glp_set_obj_coef(lp, n + 2 * i + 1, r.weight);
        glp_set_obj_coef(lp, n + 2 * i + 2, r.weight);
    }
    glp_add_rows(lp, rows + 1);
    for (int i = 0; i < rows; ++i) {
        const RefRow& r = m.rows[i];
        std::vector<int> ind{0};
        std::vector<double> val{0.0};
        for (int j = 0; j < n; ++j)
            if (r.coef[j] != 0.0) {
                ind.push_back(j + 1);
                val.push_back(r.coef[j]);
            }
        ind.push_back(n + 2 * i + 1);
        val.push_back(r.unit);
        ind.push_back(n + 2 * i + 2);
        val.push_back(-r.unit);
        glp_set_mat_row(lp, i + 1, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        glp_set_row_bnds(lp, i + 1, glpkBound(r.kind), r.rhs, r.rhs);
    }
    glp_set_row_bnds(lp, rows + 1, GLP_FR, 0.0, 0.0);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    glp_exact(lp, &parm);
    out.status = glp_get_status(lp);
    if (out.status == GLP_OPT) {
        out.relaxation = glp_get_obj_val(lp);
        // The bound row: sum w e <= relaxation; then the cost.
        std::vector<int> ind{0};
        std::vector<double> val{0.0};
        for (int k = 0; k < 2 * rows; ++k) {
            ind.push_back(n + k + 1);
            val.push_back(m.rows[k / 2].weight);
        }
        glp_set_mat_row(lp, rows + 1, 2 * rows, ind.data(), val.data());
        // The bound as a double may fall a hair below the exact optimum.
        glp_set_row_bnds(lp, rows + 1, GLP_UP, 0.0, out.relaxation * (1.0 + 1e-9) + 1e-12);
        for (int j = 1; j <= n + 2 * rows; ++j)
            glp_set_obj_coef(lp, j, j <= n ? m.cost[j - 1] : 0.0);
        glp_simplex(lp, &parm);
        glp_exact(lp, &parm);
        out.status = glp_get_status(lp);
        out.cost = glp_get_obj_val(lp);
        for (int j = 1; j <= n; ++j)
            out.x.push_back(glp_get_col_prim(lp, j));
        for (int i = 0; i < rows; ++i)
            out.move.push_back(glp_get_col_prim(lp, n + 2 * i + 1) - glp_get_col_prim(lp, n + 2 * i + 2));
    }
    glp_delete_prob(lp);
    return out;
}

// GLPK, exact: the least cost of the rows as they stand (status, cost).
std::pair<int, double> glpkSolve(const std::vector<double>& cost, const std::vector<RefRow>& rows)
{
    const int n = static_cast<int>(cost.size());
    glp_prob* lp = glp_create_prob();
    glp_add_cols(lp, n);
    for (int j = 1; j <= n; ++j) {
        glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(lp, j, cost[j - 1]);
    }
    if (!rows.empty())
        glp_add_rows(lp, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<int> ind{0};
        std::vector<double> val{0.0};
        for (int j = 0; j < n; ++j)
            if (rows[i].coef[j] != 0.0) {
                ind.push_back(j + 1);
                val.push_back(rows[i].coef[j]);
            }
        glp_set_mat_row(lp, static_cast<int>(i) + 1, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
        glp_set_row_bnds(lp, static_cast<int>(i) + 1, glpkBound(rows[i].kind), rows[i].rhs, rows[i].rhs);
    }
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    glp_exact(lp, &parm);
    const std::pair<int, double> out{glp_get_status(lp), glp_get_obj_val(lp)};
    glp_delete_prob(lp);
    return out;
}

bool near(double a, double b, double rel = 1e-6)
{
    return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

const DiagnosisLimit* limitNamed(const Diagnosis& d, const QString& name, const QString& kind)
{
    for (const DiagnosisLimit& l : d.limits)
        if (l.name == name && l.kind == kind)
            return &l;
    return nullptr;
}

QStringList conflictNames(const Diagnosis& d)
{
    QStringList out;
    for (int i : d.conflict)
        out << d.limits[i].name + QLatin1Char('#') + d.limits[i].kind;
    out.sort();
    return out;
}

const RefRow* refRow(const RefModel& m, const QString& name, const QString& kind)
{
    for (const RefRow& r : m.rows)
        if (r.name == name && r.kind == kind)
            return &r;
    return nullptr;
}

// What every relaxed result must show against GLPK: the conflicting set
// cannot be met and each of its rows is needed; the limits moved to the
// reached values give the cheapest formula GLPK finds for them, and the
// diagnosis' formula meets them.
// `relaxedCost` false: the cheapest relaxed formula's cost is compared by the
// caller (GLPK on moved limits written out as doubles can miss an exact
// optimum by round-off); the formula must still meet every row.
void checkAgainstGlpk(const Diagnosis& d, const RefModel& m, bool relaxedCost = true)
{
    glp_term_out(GLP_OFF);
    std::vector<RefRow> set;
    for (int i : d.conflict) {
        const RefRow* r = refRow(m, d.limits[i].name, d.limits[i].kind);
        ASSERT_NE(r, nullptr) << d.limits[i].name.toStdString();
        set.push_back(*r);
    }
    ASSERT_FALSE(set.empty());
    const std::vector<double> none(m.cost.size(), 0.0);
    EXPECT_EQ(glpkSolve(none, set).first, GLP_NOFEAS) << "the conflicting set can be met";
    for (size_t k = 0; k < set.size(); ++k) {
        std::vector<RefRow> rest = set;
        rest.erase(rest.begin() + static_cast<long>(k));
        EXPECT_EQ(glpkSolve(none, rest).first, GLP_OPT)
            << set[k].name.toStdString() << " is not needed in the conflicting set";
    }
    if (d.outcome != Diagnosis::Outcome::Relaxed)
        return;
    std::vector<RefRow> relaxed = m.rows;
    for (RefRow& r : relaxed) {
        const DiagnosisLimit* l = limitNamed(d, r.name, r.kind);
        ASSERT_NE(l, nullptr) << r.name.toStdString();
        if (!l->moved)
            continue;
        ASSERT_TRUE(r.relax) << "a held row was moved: " << r.name.toStdString();
        const double hair = 1e-9 * std::max(1.0, std::fabs(l->reached));
        const double v = r.kind == QStringLiteral("Alt") ? l->reached - hair
                         : r.kind == QStringLiteral("Üst") ? l->reached + hair
                                                           : l->reached;
        if (!r.num.empty()) {
            for (size_t j = 0; j < r.coef.size(); ++j)
                r.coef[j] = r.num[j] - v * r.den[j];
        } else {
            r.rhs = v;
        }
    }
    if (relaxedCost) {
        const auto ref = glpkSolve(m.cost, relaxed);
        ASSERT_EQ(ref.first, GLP_OPT);
        EXPECT_TRUE(near(d.cost, ref.second)) << d.cost << " vs " << ref.second;
    }
    for (const RefRow& r : relaxed) {
        double v = 0.0;
        for (size_t j = 0; j < r.coef.size(); ++j)
            v += r.coef[j] * d.amounts[j];
        const double tol = 1e-6 * std::max(1.0, std::fabs(r.rhs));
        if (r.kind != QStringLiteral("Üst")) {
            EXPECT_GE(v, r.rhs - tol) << r.name.toStdString();
        }
        if (r.kind != QStringLiteral("Alt")) {
            EXPECT_LE(v, r.rhs + tol) << r.name.toStdString();
        }
    }
}

// ---- The broiler: ME >= 3300 and HP >= 22 from maize and soybean meal ----

struct Broiler {
    double meScale = 1.0;  // 1: kcal/kg, 0.001: Mcal/kg
    double meWeight = 1.0;

    void apply() const
    {
        ProblemBuilder()
            .feed(QStringLiteral("MISIR"), 0.25)
            .feed(QStringLiteral("SOYA KUSPESI"), 0.45)
            .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0}, QStringLiteral("Kg/Kg"))
            .nutrient(QStringLiteral("ME"), {}, 3300.0 * meScale, {}, {3350.0 * meScale, 2230.0 * meScale},
                      meScale == 1.0 ? QStringLiteral("kcal/kg") : QStringLiteral("Mcal/kg"))
            .nutrient(QStringLiteral("HP"), {}, 22.0, {}, {8.8, 44.0})
            .apply();
    }
    RefModel model() const
    {
        RefModel m;
        m.cost = {0.25, 0.45};
        m.rows = {
            {QStringLiteral("AGIRLIK"), QStringLiteral("Sabit"), {1.0, 1.0}, 1.0, false, 1.0},
            {QStringLiteral("ME"), QStringLiteral("Alt"), {3350.0 * meScale, 2230.0 * meScale}, 3300.0 * meScale,
             true, 3300.0 * meScale, meWeight},
            {QStringLiteral("HP"), QStringLiteral("Alt"), {8.8, 44.0}, 22.0, true, 22.0},
        };
        return m;
    }
};

}  // namespace

TEST(Diagnosis, BroilerGivesTheSameRelaxationInAnyEnergyUnit)
{
    glp_term_out(GLP_OFF);
    std::vector<Diagnosis> results;
    for (double scale : {1.0, 0.001}) {
        SCOPED_TRACE(scale);
        const Broiler b{scale};
        b.apply();
        Diagnosis d = diagnose(G());
        ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed);
        const RefResult ref = glpkRelax(b.model());
        ASSERT_EQ(ref.status, GLP_OPT);
        EXPECT_TRUE(near(d.relaxation, ref.relaxation, 1e-7)) << d.relaxation << " vs " << ref.relaxation;
        EXPECT_TRUE(near(d.cost, ref.cost)) << d.cost << " vs " << ref.cost;
        // ME comes down to what a mix meeting HP 22 can reach; HP is met.
        const DiagnosisLimit* me = limitNamed(d, QStringLiteral("ME"), QStringLiteral("Alt"));
        const DiagnosisLimit* hp = limitNamed(d, QStringLiteral("HP"), QStringLiteral("Alt"));
        ASSERT_TRUE(me && hp);
        EXPECT_TRUE(me->moved);
        EXPECT_FALSE(hp->moved);
        EXPECT_NEAR(hp->reached, 22.0, 1e-6);
        EXPECT_NEAR(me->reached, 2930.0 * scale, 1e-6 * scale * 3300.0);
        EXPECT_NEAR(*me->changePercent(), (2930.0 - 3300.0) / 3300.0 * 100.0, 1e-5);
        EXPECT_EQ(conflictNames(d), (QStringList{"AGIRLIK#Sabit", "HP#Alt", "ME#Alt"}));
        checkAgainstGlpk(d, b.model());
        results.push_back(std::move(d));
    }
    ASSERT_EQ(results.size(), 2u);
    ASSERT_EQ(results[0].amounts.size(), results[1].amounts.size());
    for (size_t j = 0; j < results[0].amounts.size(); ++j)
        EXPECT_NEAR(results[0].amounts[j], results[1].amounts[j], 1e-7);
    EXPECT_NEAR(results[0].amounts[1], 0.375, 1e-7);
}

TEST(Diagnosis, WeightsDecideWhichLimitMoves)
{
    glp_term_out(GLP_OFF);
    // ME heavier: HP gives way instead (its move is the larger in %, so it
    // is only taken when ME weighs more than the ratio of the two).
    struct Case {
        double meWeight;
        bool meMoves;
    } cases[] = {{1.0, true}, {4.0, true}, {5.0, false}, {100.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meWeight);
        Broiler b{1.0, c.meWeight};
        b.apply();
        DiagnosisOptions options;
        ASSERT_EQ(addDiagnosisWeight(options, QStringLiteral("ME#Alt=") + QString::number(c.meWeight)), QString());
        const Diagnosis d = diagnose(G(), options);
        ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed);
        const RefResult ref = glpkRelax(b.model());
        ASSERT_EQ(ref.status, GLP_OPT);
        EXPECT_TRUE(near(d.relaxation, ref.relaxation, 1e-7)) << d.relaxation << " vs " << ref.relaxation;
        EXPECT_EQ(limitNamed(d, QStringLiteral("ME"), QStringLiteral("Alt"))->moved, c.meMoves);
        EXPECT_EQ(limitNamed(d, QStringLiteral("HP"), QStringLiteral("Alt"))->moved, !c.meMoves);
        checkAgainstGlpk(d, b.model());
    }
}

TEST(Diagnosis, FourFeedProteinAndFat)
{
    glp_term_out(GLP_OFF);
    // Barley, oats, sesame flakes and groundnut meal; fat >= 10 and protein
    // >= 45 cannot both be met.
    const std::vector<double> price = {0.20, 0.22, 0.60, 0.50};
    const std::vector<double> fat = {1.9, 4.6, 11.0, 8.0};
    const std::vector<double> protein = {11.9, 11.8, 40.0, 50.0};
    ProblemBuilder()
        .feed(QStringLiteral("ARPA"), price[0])
        .feed(QStringLiteral("YULAF"), price[1])
        .feed(QStringLiteral("SUSAM"), price[2])
        .feed(QStringLiteral("YER FISTIGI KUSPESI"), price[3])
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("YAG"), {}, 10.0, {}, fat)
        .nutrient(QStringLiteral("PROTEIN"), {}, 45.0, {}, protein)
        .apply();
    RefModel m;
    m.cost = price;
    m.rows = {{QStringLiteral("AGIRLIK"), QStringLiteral("Sabit"), {1.0, 1.0, 1.0, 1.0}, 1.0, false, 1.0},
              {QStringLiteral("YAG"), QStringLiteral("Alt"), fat, 10.0, true, 10.0},
              {QStringLiteral("PROTEIN"), QStringLiteral("Alt"), protein, 45.0, true, 45.0}};
    const Diagnosis d = diagnose(G());
    ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed);
    const RefResult ref = glpkRelax(m);
    ASSERT_EQ(ref.status, GLP_OPT);
    EXPECT_TRUE(near(d.relaxation, ref.relaxation, 1e-7)) << d.relaxation << " vs " << ref.relaxation;
    EXPECT_TRUE(near(d.cost, ref.cost)) << d.cost << " vs " << ref.cost;
    // The same limits moved, by the same amounts.
    for (size_t i = 1; i < m.rows.size(); ++i) {
        const DiagnosisLimit* l = limitNamed(d, m.rows[i].name, m.rows[i].kind);
        ASSERT_NE(l, nullptr);
        const double refMove = ref.move[i] * m.rows[i].unit;
        EXPECT_EQ(l->moved, std::fabs(ref.move[i]) > 1e-9) << l->name.toStdString();
        if (l->moved) {
            EXPECT_NEAR(l->limit - l->reached, refMove, 1e-6) << l->name.toStdString();
        }
    }
    EXPECT_EQ(conflictNames(d), (QStringList{"AGIRLIK#Sabit", "PROTEIN#Alt", "YAG#Alt"}));
    checkAgainstGlpk(d, m);
}

TEST(Diagnosis, HeldRowsThatConflictAloneAreNamed)
{
    glp_term_out(GLP_OFF);
    // Maize fixed at 0.7 and soybean meal at least 0.5 in a mix of 1: no
    // move of ME or HP helps. The upper limit of wheat takes no part.
    ProblemBuilder()
        .feed(QStringLiteral("MISIR"), 0.25, 0.7)
        .feed(QStringLiteral("SOYA KUSPESI"), 0.45, {}, 0.5)
        .feed(QStringLiteral("BUGDAY"), 0.30, {}, {}, 0.2)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("ME"), {}, 3300.0, {}, {3350.0, 2230.0, 3100.0})
        .nutrient(QStringLiteral("HP"), {}, 22.0, {}, {8.8, 44.0, 12.0})
        .apply();
    const Diagnosis d = diagnose(G());
    ASSERT_EQ(d.outcome, Diagnosis::Outcome::HeldConflict);
    EXPECT_EQ(conflictNames(d), (QStringList{"AGIRLIK#Sabit", "MISIR#Sabit", "SOYA KUSPESI#Alt"}));
    RefModel m;
    m.cost = {0.25, 0.45, 0.30};
    m.rows = {{QStringLiteral("AGIRLIK"), QStringLiteral("Sabit"), {1.0, 1.0, 1.0}, 1.0},
              {QStringLiteral("MISIR"), QStringLiteral("Sabit"), {1.0, 0.0, 0.0}, 0.7},
              {QStringLiteral("SOYA KUSPESI"), QStringLiteral("Alt"), {0.0, 1.0, 0.0}, 0.5},
              {QStringLiteral("BUGDAY"), QStringLiteral("Üst"), {0.0, 0.0, 1.0}, 0.2}};
    checkAgainstGlpk(d, m);
}

TEST(Diagnosis, ProblemWithAnOptimumOrRefusedIsNotDiagnosed)
{
    ProblemBuilder()
        .feed(QStringLiteral("MISIR"), 0.25)
        .feed(QStringLiteral("SOYA KUSPESI"), 0.45)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("HP"), {}, 22.0, {}, {8.8, 44.0})
        .apply();
    EXPECT_EQ(diagnose(G()).outcome, Diagnosis::Outcome::HasOptimum);
    ProblemBuilder()
        .feed(QStringLiteral("MISIR"), {})
        .nutrient(QStringLiteral("HP"), {}, 22.0, {}, {8.8})
        .apply();
    const Diagnosis d = diagnose(G());
    EXPECT_EQ(d.outcome, Diagnosis::Outcome::NotRun);
    EXPECT_FALSE(d.refusal.isEmpty());
}

TEST(Diagnosis, RatioLimitInTheConflict)
{
    glp_term_out(GLP_OFF);
    // Calcium at most 1, phosphorus at least 0.45 and Ca/P at least 2.5:
    // with Ca and P held by their weights only the ratio can give way, down
    // to the best ratio the other two allow (1 / 0.45); with the ratio held
    // instead, P gives way (to 1 / 2.5), being the smaller move than Ca's
    // (-1/9 against +1/8).
    const std::vector<double> ca = {0.02, 38.0, 23.0};
    const std::vector<double> p = {0.25, 0.0, 18.0};
    auto build = [&] {
        ProblemBuilder()
            .feed(QStringLiteral("MISIR"), 0.25)
            .feed(QStringLiteral("KIRec"), 0.05)
            .feed(QStringLiteral("DCP"), 0.80)
            .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
            .nutrient(QStringLiteral("CA"), {}, {}, 1.0, ca)
            .nutrient(QStringLiteral("P"), {}, 0.45, {}, p)
            .ratio(QStringLiteral("CA"), QStringLiteral("P"), {}, 2.5, {})
            .apply();
    };
    RefModel m;
    m.cost = {0.25, 0.05, 0.80};
    std::vector<double> ratioRow(3);
    for (int j = 0; j < 3; ++j)
        ratioRow[j] = ca[j] - 2.5 * p[j];
    m.rows = {{QStringLiteral("AGIRLIK"), QStringLiteral("Sabit"), {1.0, 1.0, 1.0}, 1.0},
              {QStringLiteral("CA"), QStringLiteral("Üst"), ca, 1.0, true},
              {QStringLiteral("P"), QStringLiteral("Alt"), p, 0.45, true},
              {QStringLiteral("CA/P"), QStringLiteral("Alt"), ratioRow, 0.0, true, 1.0, 1.0, ca, p}};
    struct Case {
        const char* weights[2];
        const char* moved;
        double reached;
    } cases[] = {
        {{"CA=10", "P=10"}, "CA/P", 1.0 / 0.45},
        {{"CA/P=10", "CA=10"}, "P", 1.0 / 2.5},
        // P and the ratio each give way by 1/9 of their limit: a weight a
        // hair above 1 decides, as the ratio is weighed in its own terms.
        {{"CA=10", "P=1.05"}, "CA/P", 1.0 / 0.45},
        {{"CA=10", "CA/P=1.05"}, "P", 1.0 / 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        build();
        DiagnosisOptions options;
        for (const char* w : c.weights)
            ASSERT_EQ(addDiagnosisWeight(options, QString::fromUtf8(w)), QString());
        const Diagnosis d = diagnose(G(), options);
        ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed);
        const std::vector<int> moved = d.movedLimits();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(d.limits[moved[0]].name, QString::fromUtf8(c.moved));
        EXPECT_NEAR(d.limits[moved[0]].reached, c.reached, 1e-6);
        // Ca <= 1 and P >= 0.45 with Ca >= 2.5 P conflict whatever the total.
        EXPECT_EQ(conflictNames(d), (QStringList{"CA#Üst", "CA/P#Alt", "P#Alt"}));
        checkAgainstGlpk(d, m);
    }
}

#include "lpgen.h"

// Generated compound feeds without an optimum (no ratios): the smallest
// relaxation, the cost of the cheapest relaxed formula and the conflicting
// set agree with GLPK on the model written out from the generator's numbers.
TEST(Diagnosis, GeneratedProblemsAgreeWithGlpk)
{
    glp_term_out(GLP_OFF);
    ProblemGenerator gen(6202u);
    int checked = 0;
    for (int t = 0; t < 3000 && checked < 40; ++t) {
        GenProblem p = gen.next(3, 15, 2, 10, false, true);
        p.ratios.clear();
        p.apply();
        const std::vector<int> cols = p.columns();
        const std::vector<LimitRow> rows = p.rows();
        if (cols.empty() || rows.empty())
            continue;
        const Diagnosis d = diagnose(G());
        if (d.outcome == Diagnosis::Outcome::HasOptimum || d.outcome == Diagnosis::Outcome::NotRun)
            continue;
        SCOPED_TRACE("problem " + std::to_string(t));
        ASSERT_NE(d.outcome, Diagnosis::Outcome::Failed);
        // The model: the nutrient rows (the split upper ones after them),
        // then the feed limits; the weight row and the feed limits held.
        RefModel m;
        m.cost = p.costs();
        std::vector<QString> names;
        std::vector<QString> kinds;
        auto kindOf = [](Sense s) {
            return s == Sense::Fixed ? QStringLiteral("Sabit") : s == Sense::Lower ? QStringLiteral("Alt")
                                                                                 : QStringLiteral("Üst");
        };
        for (const GenNutrient& n : p.nutrients)
            if (n.fix || n.low || n.upp)
                names.push_back(n.name);
        for (const GenNutrient& n : p.nutrients)
            if (!n.fix && n.low && n.upp)
                names.push_back(n.name);
        const size_t nutrientRows = names.size();
        for (int pass = 0; pass < 3; ++pass)
            for (int c : cols) {
                const GenFeed& f = p.feeds[c];
                const Num v = pass == 0 ? f.fix : f.fix ? Num{} : pass == 1 ? f.low : f.upp;
                if (v)
                    names.push_back(f.name);
            }
        ASSERT_EQ(names.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool relax = i < nutrientRows && names[i] != QStringLiteral("AGIRLIK");
            m.rows.push_back({names[i], kindOf(rows[i].sense), rows[i].coef, rows[i].rhs, relax,
                              rows[i].rhs != 0.0 ? std::fabs(rows[i].rhs) : 1.0});
        }
        const RefResult ref = glpkRelax(m);
        if (d.outcome == Diagnosis::Outcome::HeldConflict) {
            EXPECT_EQ(ref.status, GLP_NOFEAS);
        } else {
            ASSERT_EQ(ref.status, GLP_OPT);
            EXPECT_TRUE(near(d.relaxation, ref.relaxation, 1e-6)) << d.relaxation << " vs " << ref.relaxation;
            EXPECT_TRUE(near(d.cost, ref.cost, 1e-5)) << d.cost << " vs " << ref.cost;
        }
        checkAgainstGlpk(d, m, false);
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

// The diagnosis reads the problem it is given and nothing else: with another
// problem open in G() and edited (unsaved), the diagnosis of a problem held
// as a value is that of the problem itself, and G() is left exactly as it
// was, tables, flags and all.
TEST(Diagnosis, TakesTheProblemAsAValueAndLeavesTheOpenOneAlone)
{
    // The given problem: Ca/P at least 2.5 against Ca <= 1 and P >= 0.45,
    // so that a ratio and a nutrient limit move.
    ProblemBuilder()
        .feed(QStringLiteral("MISIR"), 0.25)
        .feed(QStringLiteral("KIREC"), 0.05)
        .feed(QStringLiteral("DCP"), 0.80)
        .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0, 1.0}, QStringLiteral("Kg/Kg"))
        .nutrient(QStringLiteral("CA"), {}, {}, 1.0, {0.02, 38.0, 23.0})
        .nutrient(QStringLiteral("P"), {}, 0.45, {}, {0.25, 0.0, 18.0})
        .nutrient(QStringLiteral("HP"), 5.0, {}, {}, {8.8, 0.0, 0.0})
        .ratio(QStringLiteral("CA"), QStringLiteral("P"), {}, 2.5, {})
        .apply();
    const ActiveProblem given = G();
    const Diagnosis alone = diagnose(G());
    ASSERT_EQ(alone.outcome, Diagnosis::Outcome::Relaxed);
    ASSERT_GE(alone.movedLimits().size(), 2u);

    // The open problem, edited and not saved.
    Broiler{}.apply();
    G().ABMTABLE[1][BMLLIMIT] = QStringLiteral("     3250.0");
    G().LBMCHANGED = true;
    // Its report in a folder of the test's own: an engine that wrongly wrote
    // the open problem's report would write nowhere else.
    const test::TempDir reportDir;
    G().CREPORTFILE = reportDir.file(QStringLiteral("ONCEKI.TXT"));
    const ActiveProblem open = G();

    const Diagnosis d = diagnose(given);
    ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed);
    EXPECT_EQ(d.relaxation, alone.relaxation);
    EXPECT_EQ(d.cost, alone.cost);
    EXPECT_EQ(d.movedLimits(), alone.movedLimits());
    ASSERT_EQ(d.limits.size(), alone.limits.size());
    for (size_t i = 0; i < d.limits.size(); ++i) {
        EXPECT_EQ(d.limits[i].name, alone.limits[i].name);
        EXPECT_EQ(d.limits[i].shown, alone.limits[i].shown);
    }
    // The two reports alike but for the clock line: the two solves may fall
    // in different seconds.
    auto withoutClock = [](QStringList lines) {
        for (QString& l : lines)
            if (l.contains(QStringLiteral("Tarih:")) && l.contains(QStringLiteral("Saat:")))
                l = QStringLiteral("(saat)");
        return lines;
    };
    EXPECT_EQ(withoutClock(d.relaxedText.lines()), withoutClock(alone.relaxedText.lines()));

    // Tables, names, header, flags (the edit's among them), revision, report.
    EXPECT_EQ(problemState(G()), problemState(open));
    EXPECT_TRUE(G().LBMCHANGED);

    // The open problem diagnosed in place is left as it was too.
    const Diagnosis own = diagnose(G());
    EXPECT_EQ(own.outcome, Diagnosis::Outcome::Relaxed);
    EXPECT_EQ(problemState(G()), problemState(open));
    EXPECT_TRUE(QDir(reportDir.path()).isEmpty()) << "the open problem's report was written";
}
