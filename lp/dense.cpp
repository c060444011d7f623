#include "lp/dense.h"

#include <algorithm>
#include <cmath>

namespace zeva::lp::dense {

namespace {

constexpr double kPivotTol = 1e-9;
constexpr double kFeasTol = 1e-8;
constexpr int kDegenerateRun = 50;

// t[j] -= f * p[j] for every j: a dense pivot row's update, built for the
// wider vector units too where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void lpRowSubtract(double* __restrict t, const double* __restrict p, int n, double f)
{
    for (int j = 0; j < n; ++j)
        t[j] -= f * p[j];
}

}  // namespace

class LpTableau {
public:
    // Columns: the problem's, then one slack or surplus per inequality row,
    // then one artificial per row that needs one.
    bool build(const LpProblem& p)
    {
        n_ = static_cast<int>(p.cost.size());
        struct Norm {
            std::vector<double> a;
            RowSense s;
            double b;
        };
        std::vector<Norm> rows;
        std::vector<int> origin;  // per kept row: its row in the problem
        rowCount_ = static_cast<int>(p.rows.size());
        for (int k = 0; k < rowCount_; ++k) {
            const LpRow& r = p.rows[k];
            Norm q{std::vector<double>(n_, 0.0), r.sense, r.rhs};
            double scale = 0.0;
            for (int j = 0; j < n_ && j < static_cast<int>(r.coef.size()); ++j) {
                q.a[j] = r.coef[j];
                scale = std::max(scale, std::fabs(r.coef[j]));
            }
            if (!std::isfinite(scale) || !std::isfinite(r.rhs))
                return false;
            if (scale == 0.0) {
                // 0 (sense) rhs: met or not, whatever x is.
                const double tol = kFeasTol * (1.0 + std::fabs(r.rhs));
                const bool met = r.sense == RowSense::Equal ? std::fabs(r.rhs) <= tol
                                 : r.sense == RowSense::AtLeast ? r.rhs <= tol
                                                                : r.rhs >= -tol;
                if (!met)
                    infeasibleRow_ = true;
                continue;
            }
            for (double& v : q.a)
                v /= scale;
            q.b /= scale;
            if (q.b < 0.0) {
                for (double& v : q.a)
                    v = -v;
                q.b = -q.b;
                if (q.s == RowSense::AtLeast)
                    q.s = RowSense::AtMost;
                else if (q.s == RowSense::AtMost)
                    q.s = RowSense::AtLeast;
            }
            rows.push_back(std::move(q));
            origin.push_back(k);
        }
        m_ = static_cast<int>(rows.size());
        int slacks = 0, artificials = 0;
        for (const Norm& q : rows) {
            if (q.s != RowSense::Equal)
                ++slacks;
            if (q.s != RowSense::AtMost)
                ++artificials;
        }
        cols_ = n_ + slacks + artificials;
        firstArtificial_ = n_ + slacks;
        t_.assign(static_cast<size_t>(m_) * (cols_ + 1), 0.0);
        basis_.assign(m_, -1);
        int s = n_, a = firstArtificial_;
        rowColumn_.assign(rowCount_, -1);
        for (int i = 0; i < m_; ++i) {
            const Norm& q = rows[i];
            for (int j = 0; j < n_; ++j)
                at(i, j) = q.a[j];
            rhs(i) = q.b;
            if (q.s == RowSense::AtMost) {
                rowColumn_[origin[i]] = s;
                at(i, s) = 1.0;
                basis_[i] = s++;
            } else {
                if (q.s == RowSense::AtLeast) {
                    rowColumn_[origin[i]] = s;
                    at(i, s++) = -1.0;
                } else {
                    rowColumn_[origin[i]] = a;
                }
                at(i, a) = 1.0;
                basis_[i] = a++;
            }
        }
        cost_.assign(cols_, 0.0);
        for (int j = 0; j < n_; ++j)
            cost_[j] = p.cost[j];
        xScale_.assign(n_, 1.0);
        barred_.assign(cols_, 0);
        return true;
    }

    LpSolution run(bool withCost)
    {
        LpSolution out;
        if (infeasibleRow_) {
            out.status = LpStatus::Infeasible;
            return out;
        }
        // Phase one: the sum of the artificial columns.
        std::vector<double> phaseOne(cols_, 0.0);
        for (int j = firstArtificial_; j < cols_; ++j)
            phaseOne[j] = 1.0;
        barredFrom_ = cols_;
        LpStatus s = iterate(phaseOne);
        if (s == LpStatus::Failed) {
            out.status = s;
            out.pivots = pivots_;
            return out;
        }
        double infeas = 0.0;
        for (int i = 0; i < m_; ++i)
            if (basis_[i] >= firstArtificial_)
                infeas += rhs(i);
        if (infeas > kFeasTol) {
            out.status = LpStatus::Infeasible;
            out.pivots = pivots_;
            markActive(phaseOne, &out);
            return out;
        }
        // Artificial columns still basic (at 0) leave where a real column
        // can take their row; a row with none is redundant.
        for (int i = 0; i < m_; ++i) {
            if (basis_[i] < firstArtificial_)
                continue;
            int best = -1;
            for (int j = 0; j < firstArtificial_; ++j)
                if (std::fabs(at(i, j)) > kPivotTol && (best < 0 || std::fabs(at(i, j)) > std::fabs(at(i, best))))
                    best = j;
            if (best >= 0)
                pivot(i, best);
        }
        barredFrom_ = firstArtificial_;
        if (!withCost) {
            out.status = LpStatus::Optimal;
            markActive(phaseOne, &out);
            out.pivots = pivots_;
            return out;
        }
        return optimise();
    }

    // Column j < n becomes factor[j] times what it was; its cost stays.
    // The tableau keeps the column and holds the variable times the factor
    // instead, at its cost divided by the factor: the basis stays feasible
    // and the second phase goes on from it.
    LpSolution rescale(const std::vector<double>& factor)
    {
        if (!optimal_)
            return {};
        for (int j = 0; j < n_ && j < static_cast<int>(factor.size()); ++j) {
            if (!(factor[j] > 0.0) || !std::isfinite(factor[j]))
                return {};
            xScale_[j] *= factor[j];
            cost_[j] /= factor[j];
        }
        return optimise();
    }

    // Among the optima of the cost in force, the least in `cost`: a column
    // whose reduced cost is above 0 at the optimum takes no part in any
    // optimum (complementary slackness), so it is barred and the second
    // phase goes on from the optimal basis with the new cost.
    LpSolution restrictToOptima(const std::vector<double>& cost)
    {
        if (!optimal_)
            return {};
        const std::vector<double> d = reducedCosts(cost_);
        const double dTol = 1e-9 * maxAbs(cost_);
        for (int j = 0; j < firstArtificial_; ++j)
            if (d[j] > dTol)
                barred_[j] = 1;
        for (int j = 0; j < n_; ++j)
            cost_[j] = (j < static_cast<int>(cost.size()) ? cost[j] : 0.0) / xScale_[j];
        return optimise();
    }

private:
    static double maxAbs(const std::vector<double>& c)
    {
        double cmax = 1.0;
        for (double v : c)
            cmax = std::max(cmax, std::fabs(v));
        return cmax;
    }

    // The second phase from a feasible basis, and its answer.
    LpSolution optimise()
    {
        LpSolution out;
        optimal_ = false;
        const LpStatus s = iterate(cost_);
        out.pivots = pivots_;
        if (s != LpStatus::Optimal) {
            out.status = s;
            return out;
        }
        optimal_ = true;
        out.status = LpStatus::Optimal;
        markActive(cost_, &out);
        out.x.assign(n_, 0.0);
        for (int i = 0; i < m_; ++i)
            if (basis_[i] < n_) {
                const double t = std::max(0.0, rhs(i));
                out.objective += cost_[basis_[i]] * t;
                out.x[basis_[i]] = t / xScale_[basis_[i]];
            }
        return out;
    }

    double& at(int i, int j) { return t_[static_cast<size_t>(i) * (cols_ + 1) + j]; }
    double& rhs(int i) { return at(i, cols_); }

    // Pivots on (r, c); `d`, when given, is the reduced-cost row, kept up
    // to date with the tableau. Only the pivot row's non-zero entries are
    // carried to the other rows.
    void pivot(int r, int c, std::vector<double>* d = nullptr)
    {
        const double pv = at(r, c);
        double* pr = &at(r, 0);
        nz_.clear();
        for (int j = 0; j <= cols_; ++j) {
            if (pr[j] == 0.0)
                continue;
            pr[j] /= pv;
            nz_.push_back(j);
        }
        pr[c] = 1.0;
        // A pivot row with many non-zero entries is carried over whole.
        const bool dense = nz_.size() * 3 >= static_cast<size_t>(cols_ + 1);
        for (int i = 0; i < m_; ++i) {
            if (i == r)
                continue;
            double* row = &at(i, 0);
            const double f = row[c];
            if (f == 0.0)
                continue;
            if (dense)
                lpRowSubtract(row, pr, cols_ + 1, f);
            else
                for (int j : nz_)
                    row[j] -= f * pr[j];
            row[c] = 0.0;
            if (row[cols_] < 0.0 && row[cols_] > -kFeasTol)
                row[cols_] = 0.0;
        }
        if (d) {
            const double f = (*d)[c];
            if (f != 0.0)
                for (int j : nz_)
                    if (j < cols_)
                        (*d)[j] -= f * pr[j];
            (*d)[c] = 0.0;
        }
        basis_[r] = c;
        ++pivots_;
    }

    // A row's dual is the reduced cost of its slack, surplus or artificial
    // column, up to sign and the row's scale.
    void markActive(const std::vector<double>& c, LpSolution* out)
    {
        const double cmax = maxAbs(c);
        const std::vector<double> d = reducedCosts(c);
        out->rowActive.assign(rowCount_, 0);
        for (int k = 0; k < rowCount_; ++k)
            out->rowActive[k] = rowColumn_[k] >= 0 && std::fabs(d[rowColumn_[k]]) > 1e-9 * cmax;
    }

    std::vector<double> reducedCosts(const std::vector<double>& c)
    {
        std::vector<double> d(c);
        for (int i = 0; i < m_; ++i) {
            const double cb = c[basis_[i]];
            if (cb == 0.0)
                continue;
            const double* row = &at(i, 0);
            for (int j = 0; j < cols_; ++j)
                d[j] -= cb * row[j];
        }
        return d;
    }

    LpStatus iterate(const std::vector<double>& c)
    {
        const double cmax = maxAbs(c);
        const double dTol = 1e-9 * cmax;
        const int cap = 50 * (m_ + cols_) + 1000;
        int degenerate = 0;
        // Reduced costs c_j - c_B B^-1 a_j, computed afresh now and then so
        // that the updates' round-off does not pile up.
        std::vector<double> d;
        bool fresh = false;
        for (int guard = 0; guard < cap; ++guard) {
            if (guard % 100 == 0) {
                d = reducedCosts(c);
                fresh = true;
            }
            const bool bland = degenerate >= kDegenerateRun;
            int enter = -1;
            for (int j = 0; j < barredFrom_; ++j) {
                if (d[j] >= -dTol || barred_[j])
                    continue;
                if (enter < 0 || (!bland && d[j] < d[enter]))
                    enter = j;
                if (bland)
                    break;
            }
            if (enter < 0) {
                if (fresh)
                    return LpStatus::Optimal;
                // The optimum is told by reduced costs computed afresh.
                d = reducedCosts(c);
                fresh = true;
                --guard;
                continue;
            }
            int leave = -1;
            double best = 0.0;
            for (int i = 0; i < m_; ++i) {
                const double a = at(i, enter);
                if (a <= kPivotTol)
                    continue;
                const double q = std::max(0.0, rhs(i)) / a;
                if (leave < 0 || q < best - 1e-12 || (q <= best + 1e-12 && basis_[i] < basis_[leave])) {
                    leave = i;
                    best = q;
                }
            }
            if (leave < 0)
                return LpStatus::Unbounded;
            degenerate = best <= 1e-12 ? degenerate + 1 : 0;
            pivot(leave, enter, &d);
            fresh = false;
        }
        return LpStatus::Failed;
    }

    int rowCount_ = 0;
    std::vector<int> rowColumn_;  // per problem row: its slack, surplus or artificial column; -1: none
    int n_ = 0, m_ = 0, cols_ = 0, firstArtificial_ = 0, barredFrom_ = 0, pivots_ = 0;
    bool infeasibleRow_ = false;
    bool optimal_ = false;          // the basis is optimal for cost_ (a re-solve may start from it)
    std::vector<double> xScale_;    // per problem column: the tableau holds it times this
    std::vector<char> barred_;      // per column: kept out of the basis
    std::vector<double> t_;
    std::vector<int> basis_;
    std::vector<double> cost_;
    std::vector<int> nz_;  // pivot row's non-zero entries
};

LpSolver::LpSolver() = default;
LpSolver::~LpSolver() = default;

LpSolution LpSolver::solve(const LpProblem& p)
{
    tableau_ = std::make_unique<LpTableau>();
    if (!tableau_->build(p))
        return {};
    return tableau_->run(true);
}

LpSolution LpSolver::rescaleColumns(const std::vector<double>& factor)
{
    return tableau_ ? tableau_->rescale(factor) : LpSolution{};
}

LpSolution LpSolver::leastAmongOptima(const std::vector<double>& cost)
{
    return tableau_ ? tableau_->restrictToOptima(cost) : LpSolution{};
}

LpSolution solveLp(const LpProblem& p)
{
    LpTableau t;
    if (!t.build(p))
        return {};
    return t.run(true);
}

bool feasible(const LpProblem& p, std::vector<char>* certificate)
{
    LpTableau t;
    if (!t.build(p))
        return false;
    LpSolution s = t.run(false);
    if (certificate)
        *certificate = s.status == LpStatus::Infeasible ? std::move(s.rowActive) : std::vector<char>{};
    return s.status == LpStatus::Optimal;
}

}  // namespace zeva::lp::dense
