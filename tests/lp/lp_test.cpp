// The LP layer: a model no solver can take is refused by every solver, a
// failure inside GLPK comes back as a failure and leaves GLPK usable, every
// solver agrees on generated programmes (and a small integer programme's
// optimum is the one found by trying every point), and the check of an
// answer finds each kind of fault.

#include "lp/check.h"
#include "lp/glpkscale.h"
#include "lp/solve.h"

#include <gtest/gtest.h>

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace zeva::lp {
namespace {

const Solver kSolvers[] = {Solver::GlpkPrimal, Solver::GlpkDual, Solver::Clp, Solver::GlpkIntopt, Solver::Dense};
const Solver kSimplexSolvers[] = {Solver::GlpkPrimal, Solver::GlpkDual, Solver::Clp, Solver::Dense};

const char* solverName(Solver s)
{
    switch (s) {
    case Solver::GlpkPrimal:
        return "GlpkPrimal";
    case Solver::GlpkDual:
        return "GlpkDual";
    case Solver::Clp:
        return "Clp";
    case Solver::GlpkIntopt:
        return "GlpkIntopt";
    case Solver::Dense:
        return "Dense";
    }
    return "?";
}

Result solveWith(const Model& m, Solver s, std::optional<ClpMethod> method = std::nullopt)
{
    Options o;
    o.solver = s;
    o.clpMethod = method;
    return solve(m, o);
}

// min x0 + 2 x1, x0 + x1 >= 2, x0 <= 1.5: x = (1.5, 0.5), cost 2.5.
Model smallModel()
{
    Model m;
    m.addColumn(1.0);
    m.addColumn(2.0);
    m.addRow({{0, 1.0}, {1, 1.0}}, 2.0, kInfinity);
    m.addRow({{0, 1.0}}, -kInfinity, 1.5);
    return m;
}

TEST(LpLayer, EverySolverRefusesAModelNoSolverCanTake)
{
    struct Case {
        const char* what;
        std::function<void(Model&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        // The exact batches once handed GLPK a zero-filled tail: column 0 of
        // GLPK's numbering, -1 here.
        {"an entry before the first column", [](Model& m) { m.rows[0].entries.push_back({-1, 1.0}); }, "olmayan bir sütuna"},
        {"an entry past the last column", [](Model& m) { m.rows[0].entries.push_back({2, 1.0}); }, "olmayan bir sütuna"},
        {"a column twice in a row", [](Model& m) { m.rows[0].entries.push_back({1, 3.0}); }, "iki kez"},
        {"a coefficient that is not a number", [](Model& m) { m.rows[1].entries[0].value = std::nan(""); }, "bir sayı değil"},
        {"an infinite coefficient", [](Model& m) { m.rows[1].entries[0].value = kInfinity; }, "bir sayı değil"},
        {"a row's lower bound above its upper", [](Model& m) { m.rows[1].lower = 2.0; }, "sınırları geçersiz"},
        {"a column's lower bound above its upper", [](Model& m) { m.columns[0].lower = 3.0, m.columns[0].upper = 1.0; }, "sınırları geçersiz"},
        {"a lower bound of +infinity", [](Model& m) { m.columns[1].lower = kInfinity; }, "sınırları geçersiz"},
        {"an infinite cost", [](Model& m) { m.columns[1].cost = -kInfinity; }, "maliyeti"},
    };
    for (const Case& c : cases) {
        Model m = smallModel();
        c.spoil(m);
        EXPECT_FALSE(modelFault(m).isEmpty()) << c.what;
        for (Solver s : kSolvers) {
            const Result r = solveWith(m, s);
            EXPECT_EQ(r.status, Status::Failed) << c.what << ", " << solverName(s);
            EXPECT_FALSE(r.hasAnswer) << c.what << ", " << solverName(s);
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.message.toStdString();
        }
        QString why;
        QByteArray mps;
        EXPECT_FALSE(freeMpsBytes(m, &mps, &why)) << c.what;
        EXPECT_TRUE(mps.isEmpty()) << c.what;
    }
}

TEST(LpLayer, SmallModelEverySolver)
{
    for (Solver s : kSolvers) {
        const Result r = solveWith(smallModel(), s);
        ASSERT_EQ(r.status, Status::Optimal) << solverName(s) << ": " << r.message.toStdString();
        EXPECT_NEAR(r.objective, 2.5, 1e-9) << solverName(s);
        ASSERT_EQ(r.x.size(), 2u);
        EXPECT_NEAR(r.x[0], 1.5, 1e-9) << solverName(s);
        EXPECT_NEAR(r.x[1], 0.5, 1e-9) << solverName(s);
    }
    // The simplex's figures: both rows bind; one more unit of the first
    // row's bound costs 2, of the second's bound saves 1.
    Options o;
    o.rangeRows = {0, 1};
    const Result r = solve(smallModel(), o);
    ASSERT_EQ(r.status, Status::Optimal);
    EXPECT_NEAR(r.rowDual[0], 2.0, 1e-12);
    EXPECT_NEAR(r.rowDual[1], -1.0, 1e-12);
    EXPECT_EQ(r.rowBasis[0], BasisStatus::AtLower);
    EXPECT_EQ(r.rowBasis[1], BasisStatus::AtUpper);
    // x0 + x1 >= b holds its basis for b >= 1.5 (x1 = b - 1.5 >= 0), without
    // end above; x0 <= u for 0 <= u <= 2 (x1 = 2 - u >= 0).
    EXPECT_NEAR(r.rowRange[0].low, 1.5, 1e-12);
    EXPECT_EQ(r.rowRange[0].high, kInfinity);
    EXPECT_NEAR(r.rowRange[1].low, 0.0, 1e-12);
    EXPECT_NEAR(r.rowRange[1].high, 2.0, 1e-12);
}

TEST(LpLayer, NoOptimumIsToldApartFromAFailure)
{
    Model infeasible = smallModel();
    infeasible.rows[1].upper = -1.0;  // x0 <= -1 with x0 >= 0
    Model unbounded;
    unbounded.addColumn(-1.0);
    unbounded.addColumn(-1.0);
    unbounded.addRow({{0, 1.0}, {1, -1.0}}, -kInfinity, 3.0);
    for (Solver s : kSolvers) {
        const Result a = solveWith(infeasible, s);
        EXPECT_EQ(a.status, Status::Infeasible) << solverName(s) << ": " << a.message.toStdString();
        EXPECT_FALSE(a.hasAnswer);
        const Result b = solveWith(unbounded, s);
        EXPECT_EQ(b.status, Status::Unbounded) << solverName(s) << ": " << b.message.toStdString();
        EXPECT_FALSE(b.hasAnswer);
    }
}

// GLPK's own failure (here a call GLPK refuses, made inside the guarded run
// as a fault of ours would make it) ends nothing: the run answers Failed with
// GLPK's words, and GLPK solves the next model as before.
TEST(LpLayer, AFailureInsideGlpkComesBackAndGlpkGoesOn)
{
    const Result before = solveWith(smallModel(), Solver::GlpkPrimal);
    ASSERT_TRUE(before.optimal());
    QString words;
    const bool survived = detail::runGuardedGlpk(
        [](void*) {
            glp_prob* lp = glp_create_prob();
            glp_add_cols(lp, 2);
            glp_add_rows(lp, 1);
            const int ind[] = {0, 0, 1};  // column 0 does not exist
            const double val[] = {0.0, 1.0, 1.0};
            glp_set_mat_row(lp, 1, 2, ind, val);
        },
        nullptr, &words);
    EXPECT_FALSE(survived);
    EXPECT_TRUE(words.contains(QStringLiteral("glp_set_mat_row"))) << words.toStdString();
    for (Solver s : kSolvers) {
        const Result after = solveWith(smallModel(), s);
        ASSERT_TRUE(after.optimal()) << solverName(s) << ": " << after.message.toStdString();
        EXPECT_EQ(after.objective, before.objective) << solverName(s);
    }
}

// Programmes as feed problems make them: costs not below 0, x >= 0, some
// columns with an upper bound, rows of every kind with entries of different
// counts; a share of them with no answer.
Model generated(std::mt19937& rng, int n, int rows)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Model m;
    std::vector<double> point(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        point[static_cast<size_t>(j)] = u(rng) < 0.3 ? 0.0 : 10.0 * u(rng);
        const double upper = u(rng) < 0.3 ? point[static_cast<size_t>(j)] + 5.0 * u(rng) : kInfinity;
        m.addColumn(std::round(100.0 * u(rng)) / 10.0, 0.0, upper);
    }
    // Rows met by `point`, so the programme has an answer (unless spoilt).
    for (int i = 0; i < rows; ++i) {
        std::vector<Entry> entries;
        double at = 0.0;
        for (int j = 0; j < n; ++j)
            if (u(rng) < 0.5) {
                const double a = std::round(200.0 * u(rng) - 60.0) / 10.0;
                if (a == 0.0)
                    continue;
                entries.push_back({j, a});
                at += a * point[static_cast<size_t>(j)];
            }
        if (entries.empty())
            entries.push_back({static_cast<int>(rng() % static_cast<unsigned>(n)), 1.0});
        const double kind = u(rng);
        if (kind < 0.15) {
            double sum = 0.0;
            for (const Entry& e : entries)
                sum += e.value * point[static_cast<size_t>(e.column)];
            m.addRow(std::move(entries), sum, sum);
        } else if (kind < 0.55) {
            m.addRow(std::move(entries), at - 3.0 * u(rng), kInfinity);
        } else if (kind < 0.9) {
            m.addRow(std::move(entries), -kInfinity, at + 3.0 * u(rng));
        } else {
            m.addRow(std::move(entries), at - 2.0 * u(rng), at + 2.0 * u(rng));
        }
    }
    return m;
}

TEST(LpLayer, EverySolverAgreesOnGeneratedProgrammes)
{
    std::mt19937 rng(20261213);
    int optimal = 0, infeasible = 0;
    for (int k = 0; k < 120; ++k) {
        const int n = 3 + static_cast<int>(rng() % 25);
        const int rows = 2 + static_cast<int>(rng() % 20);
        Model m = generated(rng, n, rows);
        if (k % 5 == 4) {
            // Two rows that cannot both hold.
            m.addRow({{0, 1.0}, {1, 1.0}}, 1000.0, kInfinity);
            m.addRow({{0, 1.0}, {1, 1.0}}, -kInfinity, 999.0);
        }
        SCOPED_TRACE(testing::Message() << "programme " << k << ": " << n << " columns, " << m.rowCount() << " rows");
        const Result ref = solveWith(m, Solver::GlpkPrimal);
        ASSERT_TRUE(ref.status == Status::Optimal || ref.status == Status::Infeasible) << ref.message.toStdString();
        (ref.optimal() ? optimal : infeasible)++;
        // CLP twice: by the model's size (the primal simplex here), then its
        // interior point with crossover, as the large plans are solved.
        struct Way {
            Solver solver;
            std::optional<ClpMethod> method;
        };
        std::vector<Way> ways;
        for (Solver s : kSimplexSolvers)
            ways.push_back({s, std::nullopt});
        ways.push_back({Solver::Clp, ClpMethod::Barrier});
        for (const Way& way : ways) {
            const Solver s = way.solver;
            SCOPED_TRACE(way.method ? "CLP's interior point" : "");
            const Result r = solveWith(m, s, way.method);
            ASSERT_EQ(r.status, ref.status) << solverName(s) << ": " << r.message.toStdString();
            if (!r.optimal())
                continue;
            EXPECT_NEAR(r.objective, ref.objective, 1e-7 * std::max(1.0, std::fabs(ref.objective))) << solverName(s);
            EXPECT_TRUE(answerFault(m, r.x, r.objective, 1e-7).isEmpty()) << solverName(s);
            if (s != Solver::Dense) {
                // Complementary slackness of the simplex's duals: a basic row
                // prices at 0, and y A + d = c.
                for (int i = 0; i < m.rowCount(); ++i) {
                    if (r.rowBasis[static_cast<size_t>(i)] == BasisStatus::Basic) {
                        EXPECT_NEAR(r.rowDual[static_cast<size_t>(i)], 0.0, 1e-9) << solverName(s) << " row " << i;
                    }
                }
                std::vector<double> priced(static_cast<size_t>(n), 0.0);
                for (int i = 0; i < m.rowCount(); ++i)
                    for (const Entry& e : m.rows[static_cast<size_t>(i)].entries)
                        priced[static_cast<size_t>(e.column)] += r.rowDual[static_cast<size_t>(i)] * e.value;
                for (int j = 0; j < n; ++j)
                    EXPECT_NEAR(priced[static_cast<size_t>(j)] + r.reducedCost[static_cast<size_t>(j)],
                                m.columns[static_cast<size_t>(j)].cost, 1e-7)
                        << solverName(s) << " column " << j;
            }
        }
    }
    EXPECT_GT(optimal, 60);
    EXPECT_GE(infeasible, 24);
}

// Small integer programmes against every integer point of their box.
TEST(LpLayer, BranchAndCutFindsTheLeastIntegerPoint)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int withAnswer = 0;
    for (int k = 0; k < 60; ++k) {
        const int n = 2 + static_cast<int>(rng() % 3);
        Model m;
        for (int j = 0; j < n; ++j)
            m.addColumn(std::round(20.0 * u(rng) - 5.0) / 2.0, 0.0, 3.0 + static_cast<int>(rng() % 4), j != n - 1 || k % 2);
        for (int i = 0; i < 3; ++i) {
            std::vector<Entry> entries;
            for (int j = 0; j < n; ++j)
                entries.push_back({j, std::round(10.0 * u(rng) - 3.0) / 2.0});
            const double b = std::round(20.0 * u(rng)) / 4.0;
            if (i % 2)
                m.addRow(std::move(entries), -kInfinity, b);
            else
                m.addRow(std::move(entries), b / 3.0, kInfinity);
        }
        SCOPED_TRACE(testing::Message() << "programme " << k);
        const Result r = solveWith(m, Solver::GlpkIntopt);
        // Every point: integer columns at their whole values, a continuous
        // last column (odd k: integer too) in steps of 1/8 (its optimum, on
        // a row's boundary, may fall between: it is compared as a bound).
        double best = kInfinity;
        std::vector<int> at(static_cast<size_t>(n), 0);
        const bool continuousLast = !m.columns.back().integer;
        std::function<void(int)> walk = [&](int j) {
            if (j == n) {
                std::vector<double> x(at.begin(), at.end());
                if (continuousLast)
                    x.back() /= 8.0;
                double cost = 0.0;
                for (int c = 0; c < n; ++c)
                    cost += m.columns[static_cast<size_t>(c)].cost * x[static_cast<size_t>(c)];
                if (answerFault(m, x, cost, 1e-12).isEmpty())
                    best = std::min(best, cost);
                return;
            }
            const int top = static_cast<int>(m.columns[static_cast<size_t>(j)].upper) * (continuousLast && j == n - 1 ? 8 : 1);
            for (at[static_cast<size_t>(j)] = 0; at[static_cast<size_t>(j)] <= top; ++at[static_cast<size_t>(j)])
                walk(j + 1);
        };
        walk(0);
        if (continuousLast) {
            if (best < kInfinity) {
                ASSERT_EQ(r.status, Status::Optimal) << r.message.toStdString();
                EXPECT_LE(r.objective, best + 1e-9);
            }
        } else if (best == kInfinity) {
            EXPECT_EQ(r.status, Status::Infeasible) << r.message.toStdString();
        } else {
            ASSERT_EQ(r.status, Status::Optimal) << r.message.toStdString();
            EXPECT_NEAR(r.objective, best, 1e-9);
            ++withAnswer;
        }
        if (r.hasAnswer) {
            EXPECT_TRUE(answerFault(m, r.x, r.objective, 1e-9).isEmpty());
            for (int j = 0; j < n; ++j) {
                if (m.columns[static_cast<size_t>(j)].integer) {
                    EXPECT_EQ(r.x[static_cast<size_t>(j)], std::round(r.x[static_cast<size_t>(j)]));
                }
            }
        }
    }
    EXPECT_GT(withAnswer, 10);
}

// GLPK's presolver fails inside its own code on this programme ("glp_add_cols:
// ncs = 0; invalid number of columns"): the branch and cut runs again
// without it. Its least point: x1 = 1 (the first row), x0 = 0, x2 >= 1/3.
TEST(LpLayer, AProgrammeGlpksPresolverFailsOnIsSolvedWithoutIt)
{
    Model m;
    m.addColumn(6.0, 0.0, 4.0, true);
    m.addColumn(7.5, 0.0, 3.0, true);
    m.addColumn(-0.0, 0.0, 3.0);
    m.addRow({{0, -0.0}, {1, 1.5}, {2, -0.0}}, 1.0 / 6.0, kInfinity);
    m.addRow({{0, 3.0}, {1, 2.5}, {2, 0.0}}, -kInfinity, 4.25);
    m.addRow({{0, -1.0}, {1, 1.0}, {2, 0.5}}, 7.0 / 6.0, kInfinity);
    const Result r = solveWith(m, Solver::GlpkIntopt);
    ASSERT_EQ(r.status, Status::Optimal) << r.message.toStdString();
    EXPECT_EQ(r.objective, 7.5);
    EXPECT_EQ(r.x[0], 0.0);
    EXPECT_EQ(r.x[1], 1.0);
    EXPECT_GE(r.x[2], 1.0 / 3.0 - 1e-9);
}

// GLPK's own scaling of the same rows, its factors read back.
std::pair<std::vector<double>, std::vector<double>> glpkOwnScale(int columns, const std::vector<std::vector<Entry>>& rows)
{
    glp_prob* lp = glp_create_prob();
    if (columns > 0)
        glp_add_cols(lp, columns);
    if (!rows.empty())
        glp_add_rows(lp, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<int> ind(1);
        std::vector<double> val(1);
        for (const Entry& e : rows[i]) {
            ind.push_back(e.column + 1);
            val.push_back(e.value);
        }
        glp_set_mat_row(lp, static_cast<int>(i) + 1, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
    }
    glp_scale_prob(lp, GLP_SF_AUTO);
    std::pair<std::vector<double>, std::vector<double>> out;
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
        out.first.push_back(glp_get_rii(lp, r));
    for (int c = 1; c <= columns; ++c)
        out.second.push_back(glp_get_sjj(lp, c));
    glp_delete_prob(lp);
    return out;
}

// The scaling the GLPK simplex is given is GLPK's own, bit for bit, on
// matrices of every shape it meets: coefficients over eight orders of
// magnitude, explicit zeros, empty rows and columns, a matrix already well
// scaled (left as it is), one row, none.
TEST(GlpkScale, FactorsAreGlpksOwnToTheLastBit)
{
    struct Shape {
        const char* what;
        int rows, columns;
        double density, lowExp, highExp, zeros;
    };
    const Shape shapes[] = {
        {"wide magnitudes", 40, 60, 0.3, -4.0, 4.0, 0.0},
        {"a plan's kind (1s beside nutrients)", 120, 200, 0.05, -2.0, 3.0, 0.0},
        {"explicit zeros, empty rows and columns", 30, 50, 0.08, -3.0, 2.0, 0.3},
        {"already well scaled", 20, 20, 0.5, -0.9, 0.9, 0.0},
        {"one row", 1, 30, 0.7, -3.0, 3.0, 0.0},
        {"dense", 25, 25, 1.0, -5.0, 5.0, 0.0},
        {"no rows", 0, 10, 0.0, 0.0, 0.0, 0.0},
    };
    std::mt19937 rng(14122026);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (const Shape& shape : shapes)
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << shape.what << ", matrix " << k);
            std::vector<std::vector<Entry>> rows(static_cast<size_t>(shape.rows));
            std::vector<int> start{0}, column;
            std::vector<double> value;
            for (auto& row : rows) {
                for (int j = 0; j < shape.columns; ++j)
                    if (u(rng) < shape.density) {
                        double v = std::pow(10.0, shape.lowExp + (shape.highExp - shape.lowExp) * u(rng));
                        if (u(rng) < 0.3)
                            v = -v;
                        if (u(rng) < shape.zeros)
                            v = 0.0;
                        row.push_back({j, v});
                        column.push_back(j);
                        value.push_back(v);
                    }
                start.push_back(static_cast<int>(column.size()));
            }
            const auto [glpkRows, glpkColumns] = glpkOwnScale(shape.columns, rows);
            const GlpkScale ours = glpkAutoScale(shape.rows, shape.columns, start.data(), column.data(), value.data());
            ASSERT_EQ(ours.row.size(), glpkRows.size());
            ASSERT_EQ(ours.column.size(), glpkColumns.size());
            for (size_t i = 0; i < glpkRows.size(); ++i)
                ASSERT_EQ(ours.row[i], glpkRows[i]) << "row " << i;
            for (size_t j = 0; j < glpkColumns.size(); ++j)
                ASSERT_EQ(ours.column[j], glpkColumns[j]) << "column " << j;
        }
}

TEST(LpCheck, FindsEveryKindOfFault)
{
    Model m = smallModel();
    m.columns[1].integer = true;
    const std::vector<double> good{1.5, 1.0};  // cost 3.5; rows 2.5 >= 2, 1.5 <= 1.5
    ASSERT_TRUE(answerFault(m, good, 3.5, 1e-9).isEmpty()) << answerFault(m, good, 3.5, 1e-9).toStdString();
    struct Case {
        const char* what;
        std::vector<double> x;
        double cost;
        const char* says;
    };
    const Case cases[] = {
        {"a column under its lower bound", {-0.001, 2.5}, 4.999, "1. sütun"},
        {"a row over its upper bound", {1.6, 1.0}, 3.6, "2. satır"},
        {"a row under its lower bound", {0.5, 1.0}, 2.5, "1. satır"},
        {"an integer column between two whole numbers", {1.5, 0.5}, 2.5, "tamsayı"},
        {"a cost that is not the prices times the values", {1.5, 1.0}, 3.4, "maliyet"},
        {"a value that is not a number", {std::nan(""), 1.0}, 3.5, "bir sayı değil"},
        {"one value too few", {1.5}, 1.5, "sütun var"},
    };
    for (const Case& c : cases) {
        const QString fault = answerFault(m, c.x, c.cost, 1e-9);
        EXPECT_TRUE(fault.contains(QString::fromUtf8(c.says))) << c.what << ": " << fault.toStdString();
    }
    // Within the tolerance, relative to the size of what is compared.
    EXPECT_TRUE(answerFault(m, {1.5 + 1e-10, 1.0}, 3.5 + 1e-10, 1e-9).isEmpty());
    EXPECT_FALSE(answerFault(m, {1.5 + 1e-8, 1.0}, 3.5 + 1e-8, 1e-9).isEmpty());
}

}  // namespace
}  // namespace zeva::lp
