#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/userport.h"
#include "platform/tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeva {

namespace {

// Values at or below this are 0 (the basis is refactorised from the
// problem's own numbers, so round-off stays far below it).
constexpr double kZero = 1e-9;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Dense LU factorisation with partial pivoting of a square matrix, row-major:
// P B = L U.
class DenseLu {
public:
    bool factor(std::vector<double> a, int n)
    {
        n_ = n;
        a_ = std::move(a);
        perm_.resize(n);
        for (int i = 0; i < n; ++i)
            perm_[i] = i;
        double scale = 0.0;
        for (double v : a_)
            scale = std::max(scale, std::fabs(v));
        if (scale == 0.0)
            return n == 0;
        for (int k = 0; k < n; ++k) {
            int p = k;
            for (int i = k + 1; i < n; ++i)
                if (std::fabs(at(i, k)) > std::fabs(at(p, k)))
                    p = i;
            if (std::fabs(at(p, k)) <= 1e-13 * scale)
                return false;
            if (p != k) {
                for (int j = 0; j < n; ++j)
                    std::swap(at(p, j), at(k, j));
                std::swap(perm_[p], perm_[k]);
            }
            const double pivot = at(k, k);
            for (int i = k + 1; i < n; ++i) {
                const double f = at(i, k) / pivot;
                at(i, k) = f;
                if (f == 0.0)
                    continue;
                for (int j = k + 1; j < n; ++j)
                    at(i, j) -= f * at(k, j);
            }
        }
        return true;
    }

    // B x = rhs.
    std::vector<double> solve(const std::vector<double>& rhs) const
    {
        std::vector<double> x(n_);
        for (int i = 0; i < n_; ++i)
            x[i] = rhs[perm_[i]];
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < i; ++j)
                x[i] -= at(i, j) * x[j];
        for (int i = n_ - 1; i >= 0; --i) {
            for (int j = i + 1; j < n_; ++j)
                x[i] -= at(i, j) * x[j];
            x[i] /= at(i, i);
        }
        return x;
    }

    // B^T x = rhs.
    std::vector<double> solveTransposed(const std::vector<double>& rhs) const
    {
        std::vector<double> w(rhs);
        for (int i = 0; i < n_; ++i) {
            for (int j = 0; j < i; ++j)
                w[i] -= at(j, i) * w[j];
            w[i] /= at(i, i);
        }
        for (int i = n_ - 1; i >= 0; --i)
            for (int j = i + 1; j < n_; ++j)
                w[i] -= at(j, i) * w[j];
        std::vector<double> x(n_);
        for (int i = 0; i < n_; ++i)
            x[perm_[i]] = w[i];
        return x;
    }

private:
    double& at(int i, int j) { return a_[static_cast<size_t>(i) * n_ + j]; }
    double at(int i, int j) const { return a_[static_cast<size_t>(i) * n_ + j]; }

    int n_ = 0;
    std::vector<double> a_;
    std::vector<int> perm_;
};

OptReal finite(double v)
{
    return std::isfinite(v) ? OptReal(v) : std::nullopt;
}

// The problem as the solve's tableau rows hold it, before any pivot: the
// constraint columns of every tableau column, the right-hand sides and costs.
struct Problem {
    int m = 0;       // tableau rows
    int feeds = 0;   // feed columns
    int cols = 0;
    std::vector<int> constraintRow;  // per tableau row
    std::vector<int> rowOfColumn;    // per added column: its row; -1 for a feed column
    std::vector<std::vector<double>> feedCoef;  // per tableau row, over the feed columns
    std::vector<double> colSign;     // per column: the entry of an added column in its row
    std::vector<double> b;
    std::vector<double> c;
    std::vector<char> artificial;
    std::vector<int> slackOfRow;     // per tableau row: its surplus or slack column; -1 for none

    double entry(int row, int col) const
    {
        if (col < feeds)
            return feedCoef[row][col];
        return rowOfColumn[col] == row ? colSign[col] : 0.0;
    }
    double dot(const std::vector<double>& v, int col) const
    {
        if (col < feeds) {
            double s = 0.0;
            for (int i = 0; i < m; ++i)
                s += v[i] * feedCoef[i][col];
            return s;
        }
        return v[rowOfColumn[col]] * colSign[col];
    }
    std::vector<double> column(int col) const
    {
        std::vector<double> a(m, 0.0);
        for (int i = 0; i < m; ++i)
            a[i] = entry(i, col);
        return a;
    }
};

bool buildProblem(const Optimizer& o, Problem* p)
{
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    const int firstFeedRow = o.NBMROWS + ratios;
    p->feeds = o.NFEEDCOLS;
    for (int r = 0; r < o.AROWNAMES.size(); ++r) {
        if (o.AROWTYPES.at(r) == kKindNone)
            continue;
        const OptReal limit = o.ACTSINVALUE(r);
        if (!limit)
            return false;
        std::vector<double> coef(o.NFEEDCOLS, 0.0);
        double rhs = *limit;
        if (r < o.NBMROWS) {
            coef = o.ABMMATRIX[r];
        } else if (r < firstFeedRow) {
            const RatioPair& pair = o.ARATIOPAIRS[r - o.NBMROWS];
            for (int j = 0; j < o.NFEEDCOLS; ++j)
                coef[j] = o.ABMMATRIX[pair.dividend][j] - o.ABMMATRIX[pair.divisor][j] * *limit;
            rhs = 0.0;
        } else {
            const size_t i = static_cast<size_t>(r - firstFeedRow);
            if (i >= o.feedLimitColumns.size())
                return false;
            coef[o.feedLimitColumns[i]] = 1.0;
        }
        p->constraintRow.push_back(r);
        p->feedCoef.push_back(std::move(coef));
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

}  // namespace

Ranges computeRanges(const Optimizer& o)
{
    Ranges out;
    if (!o.optimumFound)
        return out;
    Problem p;
    if (!buildProblem(o, &p))
        return out;
    const int m = p.m;
    std::vector<double> basisMatrix(static_cast<size_t>(m) * m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < m; ++k)
            basisMatrix[static_cast<size_t>(i) * m + k] = p.entry(i, o.ABASIS[k]);
    DenseLu lu;
    if (!lu.factor(std::move(basisMatrix), m))
        return out;

    std::vector<double> x = lu.solve(p.b);
    for (double& v : x)
        if (std::fabs(v) <= kZero)
            v = 0.0;
    std::vector<double> cb(m);
    for (int k = 0; k < m; ++k)
        cb[k] = p.c[o.ABASIS[k]];
    const std::vector<double> y = lu.solveTransposed(cb);

    std::vector<int> rowOfBasic(p.cols, -1);
    for (int k = 0; k < m; ++k)
        rowOfBasic[o.ABASIS[k]] = k;
    // Reduced costs of the columns that may enter (not basic, not artificial).
    std::vector<double> d(p.cols, 0.0);
    std::vector<char> candidate(p.cols, 0);
    for (int j = 0; j < p.cols; ++j) {
        if (rowOfBasic[j] >= 0 || p.artificial[j])
            continue;
        candidate[j] = 1;
        d[j] = p.c[j] - p.dot(y, j);
        if (std::fabs(d[j]) <= kZero * std::max(1.0, std::fabs(p.c[j])))
            out.degenerate = true;
    }
    for (int k = 0; k < m; ++k)
        if (x[k] == 0.0 || p.artificial[o.ABASIS[k]])
            out.degenerate = true;

    double cost = 0.0;
    std::vector<double> share(o.NFEEDCOLS, 0.0);
    for (int k = 0; k < m; ++k) {
        cost += cb[k] * x[k];
        if (o.ABASIS[k] < o.NFEEDCOLS)
            share[o.ABASIS[k]] = x[k];
    }
    out.cost = cost;

    // The step x + t * dir may take before a basic value leaves 0 (a basic
    // artificial column must stay at 0): the largest t >= 0 and the smallest
    // t <= 0.
    auto stepLimits = [&](const std::vector<double>& dir, double* down, double* up) {
        *down = -kInf;
        *up = kInf;
        for (int k = 0; k < m; ++k) {
            const double a = dir[k];
            if (std::fabs(a) <= kZero)
                continue;
            if (p.artificial[o.ABASIS[k]]) {
                *down = std::max(*down, 0.0);
                *up = std::min(*up, 0.0);
                continue;
            }
            const double t = -x[k] / a;
            if (a > 0)
                *down = std::max(*down, t);
            else
                *up = std::min(*up, t);
        }
    };

    // ---- Feeds
    for (int j = 0; j < o.NFEEDCOLS; ++j) {
        FeedRange f;
        f.column = j;
        f.name = o.ACOLNAMES.at(j);
        f.price = o.ACOST[j];
        const int k = rowOfBasic[j];
        if (k >= 0) {
            f.inMix = true;
            f.amount = x[k];
            // Row k of B^-1 A: how the reduced costs move with this cost.
            std::vector<double> unit(m, 0.0);
            unit[k] = 1.0;
            const std::vector<double> rho = lu.solveTransposed(unit);
            double down = -kInf, up = kInf;
            for (int col = 0; col < p.cols; ++col) {
                if (!candidate[col])
                    continue;
                const double alpha = p.dot(rho, col);
                if (std::fabs(alpha) <= kZero)
                    continue;
                const double limit = std::max(d[col], 0.0) / alpha;
                if (alpha > 0)
                    up = std::min(up, limit);
                else
                    down = std::max(down, limit);
            }
            if (std::isfinite(down)) {
                f.lowPrice = f.price + asEntered(o, j, down);
                f.costAtLow = cost + down * x[k];
            }
            if (std::isfinite(up)) {
                f.highPrice = f.price + asEntered(o, j, up);
                f.costAtHigh = cost + up * x[k];
            }
        } else {
            f.lowPrice = f.price - asEntered(o, j, d[j]);
            std::vector<double> alpha = lu.solve(p.column(j));
            for (double& a : alpha)
                a = -a;  // entering by t moves the basic values by -t * alpha
            double down = 0.0, up = 0.0;
            stepLimits(alpha, &down, &up);
            f.enterAmount = finite(up);
        }
        out.feeds.push_back(std::move(f));
    }

    // ---- Limits
    const std::vector<OptReal> reached = reachedValues(o, share);
    const int ratios = static_cast<int>(o.ARATIOPAIRS.size());
    for (int i = 0; i < m; ++i) {
        LimitRange l;
        l.row = p.constraintRow[i];
        l.group = l.row < o.NBMROWS ? LimitGroup::Nutrient
                  : l.row < o.NBMROWS + ratios ? LimitGroup::Ratio
                                               : LimitGroup::FeedLimit;
        l.name = o.AROWNAMES.at(l.row);
        l.kind = o.AROWTYPES.at(l.row);
        l.limit = *o.ACTSINVALUE(l.row);
        l.reached = reached[l.row];
        l.shadow = y[i];
        const double rhs = p.b[i];
        const int slack = p.slackOfRow[i];
        if (slack >= 0 && rowOfBasic[slack] >= 0) {
            // Not binding: the limit moves freely up to the value it reaches.
            const double s = x[rowOfBasic[slack]];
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
            out.limits.push_back(std::move(l));
            continue;
        }
        l.binding = true;
        std::vector<double> unit(m, 0.0);
        unit[i] = 1.0;
        const std::vector<double> beta = lu.solve(unit);
        double down = 0.0, up = 0.0;
        stepLimits(beta, &down, &up);
        l.lowRhs = finite(rhs + down);
        l.highRhs = finite(rhs + up);
        if (l.group != LimitGroup::Ratio) {
            l.lowLimit = l.lowRhs;
            l.highLimit = l.highRhs;
            out.limits.push_back(std::move(l));
            continue;
        }

        // A ratio R moves the row's coefficients, not its right-hand side:
        // dividend - R x divisor. With the basis kept, R0 + t gives the basic
        // values x + beta * D * u and the reduced costs d_j + u * e_j, where
        // u = t / (1 - t * gamma), D is the divisor's reached amount, gamma
        // = g . beta and g the divisor's contents over the basic columns. So the range is found in u and mapped
        // back to t = u / (1 + u * gamma).
        const RatioPair& pair = o.ARATIOPAIRS[l.row - o.NBMROWS];
        const std::vector<double>& divisorRow = o.ABMMATRIX[pair.divisor];
        std::vector<double> g(m, 0.0);
        double divisor = 0.0;
        for (int k = 0; k < m; ++k)
            if (o.ABASIS[k] < o.NFEEDCOLS) {
                g[k] = divisorRow[o.ABASIS[k]];
                divisor += g[k] * x[k];
            }
        double gamma = 0.0;
        for (int k = 0; k < m; ++k)
            gamma += g[k] * beta[k];
        double uLow = -kInf, uHigh = kInf;
        if (divisor > kZero) {
            uLow = down / divisor;
            uHigh = up / divisor;
        } else if (divisor < -kZero) {
            uLow = up / divisor;
            uHigh = down / divisor;
        }
        const std::vector<double> w = lu.solveTransposed(g);
        for (int col = 0; col < p.cols; ++col) {
            if (!candidate[col])
                continue;
            const double aq = col < o.NFEEDCOLS ? divisorRow[col] : 0.0;
            const double e = y[i] * (aq - p.dot(w, col));
            if (std::fabs(e) <= kZero)
                continue;
            const double u = -std::max(d[col], 0.0) / e;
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
        out.limits.push_back(std::move(l));
    }
    out.valid = true;
    return out;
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
