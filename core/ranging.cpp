#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/rangingkernel.h"
#include "core/userport.h"
#include "platform/tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace zeva {

// The arithmetic of the ranges; RangeTracker keeps a RangingBasis, so these
// have a namespace of their own rather than none.
namespace ranging_internal {

// Values at or below this are 0 (the basis is refactorised from the
// problem's own numbers, so round-off stays far below it).
constexpr double kZero = 1e-9;
constexpr double kInf = std::numeric_limits<double>::infinity();

OptReal finite(double v)
{
    return std::isfinite(v) ? OptReal(v) : std::nullopt;
}

bool buildProblem(const Optimizer& o, Problem* p)
{
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    const int firstFeedRow = o.NBMROWS + ratios;
    p->feeds = o.NFEEDCOLS;
    // The ratio rows' coefficients stay where they are made: coefRow points
    // into them.
    p->ratioRows.reserve(o.ARATIOPAIRS.size());
    for (int r = 0; r < o.AROWNAMES.size(); ++r) {
        if (o.AROWTYPES.at(r) == kKindNone)
            continue;
        const OptReal limit = o.ACTSINVALUE(r);
        if (!limit)
            return false;
        double rhs = *limit;
        const double* coef = nullptr;
        int unit = -1;
        if (r < o.NBMROWS) {
            if (static_cast<int>(o.ABMMATRIX[r].size()) < o.NFEEDCOLS)
                return false;
            coef = o.ABMMATRIX[r].data();
        } else if (r < firstFeedRow) {
            const RatioPair& pair = o.ARATIOPAIRS[r - o.NBMROWS];
            std::vector<double> row(o.NFEEDCOLS, 0.0);
            for (int j = 0; j < o.NFEEDCOLS; ++j)
                row[j] = o.ABMMATRIX[pair.dividend][j] - o.ABMMATRIX[pair.divisor][j] * *limit;
            p->ratioRows.push_back(std::move(row));
            coef = p->ratioRows.back().data();
            rhs = 0.0;
        } else {
            const size_t i = static_cast<size_t>(r - firstFeedRow);
            if (i >= o.feedLimitColumns.size())
                return false;
            unit = o.feedLimitColumns[i];
        }
        p->constraintRow.push_back(r);
        p->ratioLimit.push_back(r >= o.NBMROWS && r < firstFeedRow ? *limit
                                                                   : std::numeric_limits<double>::quiet_NaN());
        p->coefRow.push_back(coef);
        p->unitCol.push_back(unit);
        p->b.push_back(rhs);
    }
    p->m = static_cast<int>(p->b.size());
    if (p->m != static_cast<int>(o.ABASIS.size()))
        return false;

    // Columns as the construction adds them: the feeds, a surplus column per
    // lower-limit row, then an artificial or slack column per row.
    p->rowOfColumn.assign(o.NFEEDCOLS, -1);
    p->colSign.assign(o.NFEEDCOLS, 0.0);
    p->slackOfRow.assign(p->m, -1);
    for (int i = 0; i < p->m; ++i)
        if (o.AROWTYPES.at(p->constraintRow[i]) == kKindLower) {
            p->slackOfRow[i] = static_cast<int>(p->rowOfColumn.size());
            p->rowOfColumn.push_back(i);
            p->colSign.push_back(-1.0);
        }
    for (int i = 0; i < p->m; ++i) {
        if (o.AROWTYPES.at(p->constraintRow[i]) == kKindUpper)
            p->slackOfRow[i] = static_cast<int>(p->rowOfColumn.size());
        p->rowOfColumn.push_back(i);
        p->colSign.push_back(1.0);
    }
    p->cols = static_cast<int>(p->rowOfColumn.size());
    const std::vector<double>& cost = o.simplexCost();
    if (static_cast<int>(cost.size()) != p->cols || static_cast<int>(o.artificial.size()) != p->cols)
        return false;
    p->c = cost;
    p->artificial = o.artificial;
    for (int col : o.ABASIS)
        if (col < 0 || col >= p->cols)
            return false;
    return true;
}


// From simplex units (per unit of dry matter in a daily ration) to the price
// as entered.
double asEntered(const Optimizer& o, int column, double simplexValue)
{
    if (o.kind == ProblemKind::DailyRation && o.NKMOROW >= 0)
        return simplexValue / 100.0 * o.AKMOVALUES[column];
    return simplexValue;
}

// The reached value of every row, in the unit of its limit and its range:
// the row's value at the formula. A daily ration's KMO row is no exception
// (the solution report gives the ration's dry-matter ratio there, which is
// not what the row holds: the sum of each feed's KMO times its dry matter).
std::vector<OptReal> reachedValues(const Optimizer& o, const std::vector<double>& share)
{
    std::vector<OptReal> v(o.AROWNAMES.size());
    auto rowValue = [&](int r) {
        double s = 0.0;
        for (int c = 0; c < o.NFEEDCOLS; ++c)
            s += o.ABMMATRIX[r][c] * share[c];
        return s;
    };
    for (int r = 0; r < o.NBMROWS; ++r)
        v[r] = rowValue(r);
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    for (int i = 0; i < ratios; ++i) {
        const double divisor = rowValue(o.ARATIOPAIRS[i].divisor);
        if (std::fabs(divisor) > kZero)
            v[o.NBMROWS + i] = rowValue(o.ARATIOPAIRS[i].dividend) / divisor;
    }
    for (size_t i = 0; i < o.feedLimitColumns.size(); ++i)
        v[o.NBMROWS + ratios + static_cast<int>(i)] = share[o.feedLimitColumns[i]];
    return v;
}


// The one entry in which `now` differs from `solved`; kNoneMoved where none
// does, kManyMoved where more do or nothing was solved yet (`solved` empty).
constexpr int kNoneMoved = -1;
constexpr int kManyMoved = -2;
int movedEntry(const std::vector<double>& now, const std::vector<double>& solved)
{
    if (solved.size() != now.size())
        return kManyMoved;
    int moved = kNoneMoved;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != solved[i]) {
            if (moved != kNoneMoved)
                return kManyMoved;
            moved = static_cast<int>(i);
        }
    return moved;
}

// from + delta * along.
std::vector<double> movedAlong(const std::vector<double>& from, double delta, const std::vector<double>& along)
{
    std::vector<double> out(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        out[i] = from[i] + delta * along[i];
    return out;
}

// The optimal basis of a solve, factorised afresh from the problem's own
// rows, and what every range is read from: the basic values, the dual
// values and (when asked) the reduced costs.
class RangingBasis {
public:
    explicit RangingBasis(const Optimizer& o) : o_(o)
    {
        if (!o.optimumFound || !buildProblem(o, &p_))
            return;
        m_ = p_.m;
        valid_ = factorise();
    }

    // The same optimiser after a warm re-solve that moved one price or one
    // nutrient or feed limit: the costs and right-hand sides are read again;
    // the factorisation is kept where the basis is, else the new basis is
    // factorised over the same rows. FALSE (and nothing of use left) where
    // the rows cannot serve: no optimum, a ratio's limit moved (its row's
    // coefficients with it).
    bool refresh()
    {
        if (!valid_ || !o_.optimumFound)
            return false;
        const std::vector<double>& cost = o_.simplexCost();
        if (static_cast<int>(cost.size()) != p_.cols)
            return false;
        std::vector<double> b(m_);
        for (int i = 0; i < m_; ++i) {
            const OptReal limit = o_.ACTSINVALUE(p_.constraintRow[i]);
            if (!limit)
                return false;
            if (std::isnan(p_.ratioLimit[i]))
                b[i] = *limit;
            else if (*limit != p_.ratioLimit[i])
                return false;
            else
                b[i] = 0.0;
        }
        if (o_.ABASIS != basis_) {
            p_.b = std::move(b);
            p_.c = cost;
            valid_ = factorise();
            return valid_;
        }
        // A price moves the dual values only, a limit the basic values only.
        const bool newB = b != p_.b;
        const bool newC = cost != p_.c;
        if (newB)
            p_.b = std::move(b);
        if (newC)
            p_.c = cost;
        values(newB, newC);
        return true;
    }

    bool valid() const { return valid_; }
    double cost() const { return cost_; }
    int rows() const { return m_; }
    const std::vector<double>& share() const { return share_; }

    // Reduced costs of the columns that may enter (not basic, not
    // artificial), worked out on first use; `degenerate` whether a basic
    // value or one of them is 0.
    void reducedCosts(bool* degenerate = nullptr)
    {
        if (d_.empty()) {
            d_.assign(p_.cols, 0.0);
            candidate_.assign(p_.cols, 0);
            // y A: from the dual values solved afresh, moved along the
            // moved cost's row of B^-1 A where a price moved (values).
            if (solvedYA_.empty())
                solvedYA_ = p_.dots(solvedY_);
            const std::vector<double> yA =
                dualMoved_ >= 0 ? movedAlong(solvedYA_, dualDelta_, tableauRow(dualMoved_)) : solvedYA_;
            for (int j = 0; j < p_.cols; ++j) {
                if (rowOfBasic_[j] >= 0 || p_.artificial[j])
                    continue;
                candidate_[j] = 1;
                d_[j] = p_.c[j] - yA[j];
                if (std::fabs(d_[j]) <= kZero * std::max(1.0, std::fabs(p_.c[j])))
                    degenerateCost_ = true;
            }
        }
        if (degenerate) {
            *degenerate = degenerateCost_;
            for (int k = 0; k < m_; ++k)
                if (x_[k] == 0.0 || p_.artificial[o_.ABASIS[k]])
                    *degenerate = true;
        }
    }

    // The step x + t * dir may take before a basic value leaves 0 (a basic
    // artificial column must stay at 0): the largest t >= 0 and the smallest
    // t <= 0.
    void stepLimits(const std::vector<double>& dir, double* down, double* up) const
    {
        *down = -kInf;
        *up = kInf;
        for (int k = 0; k < m_; ++k) {
            const double a = dir[k];
            if (std::fabs(a) <= kZero)
                continue;
            if (p_.artificial[o_.ABASIS[k]]) {
                *down = std::max(*down, 0.0);
                *up = std::min(*up, 0.0);
                continue;
            }
            const double t = -x_[k] / a;
            if (a > 0)
                *down = std::max(*down, t);
            else
                *up = std::min(*up, t);
        }
    }

    // The price range of feed column j.
    FeedRange feed(int j)
    {
        reducedCosts();
        FeedRange f;
        f.column = j;
        f.name = o_.ACOLNAMES.at(j);
        f.price = o_.ACOST[j];
        const int k = rowOfBasic_[j];
        if (k >= 0) {
            f.inMix = true;
            f.amount = x_[k];
            // Row k of B^-1 A: how the reduced costs move with this cost.
            const std::vector<double>& rhoA = tableauRow(k);
            double down = -kInf, up = kInf;
            for (int col = 0; col < p_.cols; ++col) {
                if (!candidate_[col])
                    continue;
                const double alpha = rhoA[col];
                if (std::fabs(alpha) <= kZero)
                    continue;
                const double limit = std::max(d_[col], 0.0) / alpha;
                if (alpha > 0)
                    up = std::min(up, limit);
                else
                    down = std::max(down, limit);
            }
            if (std::isfinite(down)) {
                f.lowPrice = f.price + asEntered(o_, j, down);
                f.costAtLow = cost_ + down * x_[k];
            }
            if (std::isfinite(up)) {
                f.highPrice = f.price + asEntered(o_, j, up);
                f.costAtHigh = cost_ + up * x_[k];
            }
        } else {
            f.lowPrice = f.price - asEntered(o_, j, d_[j]);
            const std::vector<double>& alpha = kept(enteringColumns_, j, [&] {
                std::vector<double> a = lu_.solve(p_.column(j));
                for (double& v : a)
                    v = -v;  // entering by t moves the basic values by -t * alpha
                return a;
            });
            double down = 0.0, up = 0.0;
            stepLimits(alpha, &down, &up);
            f.enterAmount = finite(up);
        }
        return f;
    }

    // The range of the limit of tableau row i; `reached` the row's value at
    // the formula, in the unit of its limit.
    LimitRange limit(int i, OptReal reached)
    {
        const int ratios = static_cast<int>(o_.ARATIOPAIRS.size());
        LimitRange l;
        l.row = p_.constraintRow[i];
        l.group = l.row < o_.NBMROWS ? LimitGroup::Nutrient
                  : l.row < o_.NBMROWS + ratios ? LimitGroup::Ratio
                                                : LimitGroup::FeedLimit;
        l.name = o_.AROWNAMES.at(l.row);
        l.kind = o_.AROWTYPES.at(l.row);
        l.limit = *o_.ACTSINVALUE(l.row);
        l.reached = reached;
        l.shadow = y_[i];
        const double rhs = p_.b[i];
        const int slack = p_.slackOfRow[i];
        if (slack >= 0 && rowOfBasic_[slack] >= 0) {
            // Not binding: the limit moves freely up to the value it reaches.
            const double s = x_[rowOfBasic_[slack]];
            const bool lower = l.kind == kKindLower;
            if (lower)
                l.highRhs = rhs + s;
            else
                l.lowRhs = rhs - s;
            if (l.group == LimitGroup::Ratio) {
                // The ratio's own value is where it starts to bind.
                if (l.reached)
                    (lower ? l.highLimit : l.lowLimit) = *l.reached;
            } else {
                l.lowLimit = l.lowRhs;
                l.highLimit = l.highRhs;
            }
            return l;
        }
        l.binding = true;
        const std::vector<double>& beta = basisColumn(i);
        double down = 0.0, up = 0.0;
        stepLimits(beta, &down, &up);
        l.lowRhs = finite(rhs + down);
        l.highRhs = finite(rhs + up);
        if (l.group != LimitGroup::Ratio) {
            l.lowLimit = l.lowRhs;
            l.highLimit = l.highRhs;
            return l;
        }

        // A ratio R moves the row's coefficients, not its right-hand side:
        // dividend - R x divisor. With the basis kept, R0 + t gives the basic
        // values x + beta * D * u and the reduced costs d_j + u * e_j, where
        // u = t / (1 - t * gamma), D is the divisor's reached amount, gamma
        // = g . beta and g the divisor's contents over the basic columns. So the range is found in u and mapped
        // back to t = u / (1 + u * gamma).
        reducedCosts();
        const RatioPair& pair = o_.ARATIOPAIRS[l.row - o_.NBMROWS];
        const std::vector<double>& divisorRow = o_.ABMMATRIX[pair.divisor];
        std::vector<double> g(m_, 0.0);
        double divisor = 0.0;
        for (int k = 0; k < m_; ++k)
            if (o_.ABASIS[k] < o_.NFEEDCOLS) {
                g[k] = divisorRow[o_.ABASIS[k]];
                divisor += g[k] * x_[k];
            }
        double gamma = 0.0;
        for (int k = 0; k < m_; ++k)
            gamma += g[k] * beta[k];
        double uLow = -kInf, uHigh = kInf;
        if (divisor > kZero) {
            uLow = down / divisor;
            uHigh = up / divisor;
        } else if (divisor < -kZero) {
            uLow = up / divisor;
            uHigh = down / divisor;
        }
        const std::vector<double> wA = p_.dots(lu_.solveTransposed(g));
        for (int col = 0; col < p_.cols; ++col) {
            if (!candidate_[col])
                continue;
            const double aq = col < o_.NFEEDCOLS ? divisorRow[col] : 0.0;
            const double e = y_[i] * (aq - wA[col]);
            if (std::fabs(e) <= kZero)
                continue;
            const double u = -std::max(d_[col], 0.0) / e;
            if (e > 0)
                uLow = std::max(uLow, u);
            else
                uHigh = std::min(uHigh, u);
        }
        // The basis stays a basis while 1 + u * gamma > 0.
        bool lowOpen = false, highOpen = false;
        if (gamma > kZero && uLow <= -1.0 / gamma) {
            uLow = -1.0 / gamma;
            lowOpen = true;
        } else if (gamma < -kZero && uHigh >= -1.0 / gamma) {
            uHigh = -1.0 / gamma;
            highOpen = true;
        }
        auto tOf = [&](double u) {
            if (std::isinf(u))
                return std::fabs(gamma) > kZero ? 1.0 / gamma : u;
            return u / (1.0 + u * gamma);
        };
        if (!lowOpen)
            l.lowLimit = finite(l.limit + tOf(uLow));
        if (!highOpen)
            l.highLimit = finite(l.limit + tOf(uHigh));
        return l;
    }

    // The constraint row (AROWNAMES) of tableau row i.
    int constraintRow(int i) const { return p_.constraintRow[i]; }

private:
    // The optimiser's basis factorised, and its values.
    bool factorise()
    {
        basis_ = o_.ABASIS;
        if (static_cast<int>(basis_.size()) != m_)
            return false;
        for (int col : basis_)
            if (col < 0 || col >= p_.cols)
                return false;
        if (!lu_.factor(p_, basis_))
            return false;
        rowOfBasic_.assign(p_.cols, -1);
        for (int k = 0; k < m_; ++k)
            rowOfBasic_[basis_[k]] = k;
        for (auto* cache : {&tableauRows_, &enteringColumns_, &basisColumns_, &inverseRows_})
            for (std::vector<double>& v : *cache)
                v.clear();
        solvedB_.clear();
        solvedCb_.clear();
        values();
        return true;
    }

    // The basic values, dual values and cost of the factorised basis; the
    // reduced costs are worked out again on first use.
    void values(bool basic = true, bool dual = true)
    {
        if (basic) {
            // A sweep of a limit moves one right-hand side: the basic values
            // move along that row's column of B^-1 from those the basis was
            // solved with (exact but for rounding, and never drifting);
            // any other change is solved afresh.
            const int moved = movedEntry(p_.b, solvedB_);
            if (moved == kNoneMoved) {
                x_ = solvedX_;
            } else if (moved >= 0) {
                x_ = movedAlong(solvedX_, p_.b[moved] - solvedB_[moved], basisColumn(moved));
            } else {
                solvedX_ = lu_.solve(p_.b);
                solvedB_ = p_.b;
                x_ = solvedX_;
            }
            for (double& v : x_)
                if (std::fabs(v) <= kZero)
                    v = 0.0;
        }
        if (dual) {
            cb_.resize(m_);
            for (int k = 0; k < m_; ++k)
                cb_[k] = p_.c[basis_[k]];
            // A sweep of a price moves one basic cost (or none, the feed
            // left out): the dual values move along that basis position's
            // row of B^-1 from those solved afresh; any other change is
            // solved afresh.
            const int moved = movedEntry(cb_, solvedCb_);
            dualMoved_ = -1;
            if (moved == kNoneMoved) {
                y_ = solvedY_;
            } else if (moved >= 0) {
                dualMoved_ = moved;
                dualDelta_ = cb_[moved] - solvedCb_[moved];
                y_ = movedAlong(solvedY_, dualDelta_, inverseRow(moved));
            } else {
                solvedY_ = lu_.solveTransposed(cb_);
                solvedCb_ = cb_;
                solvedYA_.clear();
                y_ = solvedY_;
            }
        } else if (!basic) {
            return;
        }
        share_.assign(o_.NFEEDCOLS, 0.0);
        cost_ = 0.0;
        for (int k = 0; k < m_; ++k) {
            cost_ += cb_[k] * x_[k];
            if (basis_[k] < o_.NFEEDCOLS)
                share_[basis_[k]] = x_[k];
        }
        if (dual) {
            d_.clear();
            candidate_.clear();
            degenerateCost_ = false;
        }
    }

    // What depends on the basis alone, worked out once per factorisation:
    // entry `index` of `cache`, made by `make` on first use.
    template <class Make>
    const std::vector<double>& kept(std::vector<std::vector<double>>& cache, int index, Make make)
    {
        if (cache.empty())
            cache.resize(static_cast<size_t>(std::max(p_.cols, m_)));
        std::vector<double>& v = cache[static_cast<size_t>(index)];
        if (v.empty())
            v = make();
        return v;
    }

    const Optimizer& o_;
    std::vector<int> basis_;
    Problem p_;
    KernelLu lu_;
    // Kept while the factorisation is (refresh keeps both): per basis
    // position, its row of B^-1 A; per column left out, B^-1 times it
    // (negated); per tableau row, B^-1 times its unit vector; per basis
    // position, its row of B^-1.
    std::vector<std::vector<double>> tableauRows_, enteringColumns_, basisColumns_, inverseRows_;
    int m_ = 0;
    bool valid_ = false;
    double cost_ = 0.0;
    // Row k of B^-1 (B^-T e_k) and of B^-1 A, kept.
    const std::vector<double>& inverseRow(int k)
    {
        return kept(inverseRows_, k, [&] {
            std::vector<double> unit(m_, 0.0);
            unit[k] = 1.0;
            return lu_.solveTransposed(unit);
        });
    }
    const std::vector<double>& tableauRow(int k)
    {
        return kept(tableauRows_, k, [&] { return p_.dots(inverseRow(k)); });
    }

    // B^-1 e_i, kept.
    const std::vector<double>& basisColumn(int i)
    {
        return kept(basisColumns_, i, [&] {
            std::vector<double> unit(m_, 0.0);
            unit[i] = 1.0;
            return lu_.solve(unit);
        });
    }

    std::vector<double> x_, cb_, y_, share_, d_;
    // The basic values solved afresh for the basis and the right-hand sides
    // they were solved from (none yet: empty).
    std::vector<double> solvedX_, solvedB_;
    // The same for the dual values, the basic costs and y A; the basis
    // position whose cost moved since (-1: none) and by how much.
    std::vector<double> solvedY_, solvedCb_, solvedYA_;
    int dualMoved_ = -1;
    double dualDelta_ = 0.0;
    std::vector<int> rowOfBasic_;
    std::vector<char> candidate_;
    bool degenerateCost_ = false;
};

// The value at the formula of constraint row r alone (reachedValues' entry).
OptReal reachedValue(const Optimizer& o, const std::vector<double>& share, int r)
{
    auto rowValue = [&](int row) {
        double s = 0.0;
        for (int c = 0; c < o.NFEEDCOLS; ++c)
            s += o.ABMMATRIX[row][c] * share[c];
        return s;
    };
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    if (r < o.NBMROWS)
        return rowValue(r);
    if (r < o.NBMROWS + ratios) {
        const double divisor = rowValue(o.ARATIOPAIRS[r - o.NBMROWS].divisor);
        if (std::fabs(divisor) > kZero)
            return rowValue(o.ARATIOPAIRS[r - o.NBMROWS].dividend) / divisor;
        return std::nullopt;
    }
    const size_t i = static_cast<size_t>(r - o.NBMROWS - ratios);
    if (i < o.feedLimitColumns.size())
        return share[o.feedLimitColumns[i]];
    return std::nullopt;
}

}  // namespace ranging_internal

using namespace ranging_internal;

Ranges computeRanges(const Optimizer& o)
{
    Ranges out;
    RangingBasis basis(o);
    if (!basis.valid())
        return out;
    basis.reducedCosts(&out.degenerate);
    out.cost = basis.cost();
    for (int j = 0; j < o.NFEEDCOLS; ++j)
        out.feeds.push_back(basis.feed(j));
    const std::vector<OptReal> reached = reachedValues(o, basis.share());
    for (int i = 0; i < basis.rows(); ++i)
        out.limits.push_back(basis.limit(i, reached[basis.constraintRow(i)]));
    out.valid = true;
    return out;
}

struct RangeTracker::State {
    std::uint64_t solve = 0;  // Optimizer::solveId of the solve the rows were read from; 0: none
    std::unique_ptr<RangingBasis> basis;
};

RangeTracker::RangeTracker() : s_(std::make_unique<State>()) {}
RangeTracker::~RangeTracker() = default;

void RangeTracker::forget()
{
    s_->basis.reset();
    s_->solve = 0;
}

// The kept rows where they serve `o` still, else new ones. The rows belong
// to one solve: another optimiser, even one at the address of a gone one,
// reads its own.
static RangingBasis* rangingBasisFor(RangeTracker::State& s, const Optimizer& o)
{
    if (!(s.basis && s.solve == o.solveId() && s.basis->refresh())) {
        s.basis = std::make_unique<RangingBasis>(o);
        s.solve = o.solveId();
    }
    return s.basis->valid() ? s.basis.get() : nullptr;
}

std::optional<FeedRange> RangeTracker::price(const Optimizer& o, int column)
{
    if (column < 0 || column >= o.NFEEDCOLS)
        return std::nullopt;
    RangingBasis* b = rangingBasisFor(*s_, o);
    if (!b)
        return std::nullopt;
    return b->feed(column);
}

std::optional<LimitRange> RangeTracker::limit(const Optimizer& o, int tableauRow)
{
    RangingBasis* b = rangingBasisFor(*s_, o);
    if (!b || tableauRow < 0 || tableauRow >= b->rows())
        return std::nullopt;
    return b->limit(tableauRow, reachedValue(o, b->share(), b->constraintRow(tableauRow)));
}

std::optional<FeedRange> priceRange(const Optimizer& o, int column)
{
    if (column < 0 || column >= o.NFEEDCOLS)
        return std::nullopt;
    RangingBasis basis(o);
    if (!basis.valid())
        return std::nullopt;
    return basis.feed(column);
}

std::optional<LimitRange> limitRange(const Optimizer& o, int tableauRow)
{
    RangingBasis basis(o);
    if (!basis.valid() || tableauRow < 0 || tableauRow >= basis.rows())
        return std::nullopt;
    return basis.limit(tableauRow, reachedValue(o, basis.share(), basis.constraintRow(tableauRow)));
}

bool neverEnters(const FeedRange& f)
{
    return !f.inMix && f.lowPrice && tol::negative(*f.lowPrice);
}

FeedRange withPriceFloor(const FeedRange& f, double cost)
{
    if (neverEnters(f)) {
        // No price of 0 or above brings it in: no entry price, no step.
        FeedRange out = f;
        out.lowPrice.reset();
        out.enterAmount.reset();
        return out;
    }
    if (!f.inMix || !f.lowPrice || *f.lowPrice >= 0.0 || !f.costAtLow || f.price <= *f.lowPrice)
        return f;
    FeedRange out = f;
    // The cost is linear in the price over the range: from the formula's
    // cost at its own price to costAtLow at the lower end.
    const double slope = (*f.costAtLow - cost) / (*f.lowPrice - f.price);
    out.lowPrice = 0.0;
    out.costAtLow = cost + (0.0 - f.price) * slope;
    return out;
}

}  // namespace zeva
