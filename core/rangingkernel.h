#pragma once
// The ranging's linear algebra, apart so that the tests reach it: the
// problem as the solve's tableau rows hold it, a dense LU factorisation, and
// the factorisation of a basis through its structural part. Included by
// core/ranging.cpp and the tests only.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zeva::ranging_internal {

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

// The problem as the solve's tableau rows hold it, before any pivot: the
// constraint columns of every tableau column, the right-hand sides and costs.
struct Problem {
    int m = 0;       // tableau rows
    int feeds = 0;   // feed columns
    int cols = 0;
    std::vector<int> constraintRow;  // per tableau row
    std::vector<int> rowOfColumn;    // per added column: its row; -1 for a feed column
    // Per tableau row, its feed coefficients: a nutrient row's are the
    // optimiser's own, a ratio row's are worked out into ratioRows; a feed
    // limit row has none but the 1 of its feed column, unitCol.
    std::vector<const double*> coefRow;
    std::vector<int> unitCol;
    std::vector<std::vector<double>> ratioRows;
    std::vector<double> ratioLimit;  // per tableau row: a ratio row's limit; NaN for another row
    std::vector<double> colSign;     // per column: the entry of an added column in its row
    std::vector<double> b;
    std::vector<double> c;
    std::vector<char> artificial;
    std::vector<int> slackOfRow;     // per tableau row: its surplus or slack column; -1 for none

    // The entry of feed column col in tableau row `row`.
    double coef(int row, int col) const
    {
        const double* r = coefRow[row];
        if (r)
            return r[col];
        return unitCol[row] == col ? 1.0 : 0.0;
    }
    double entry(int row, int col) const
    {
        if (col < feeds)
            return coef(row, col);
        return rowOfColumn[col] == row ? colSign[col] : 0.0;
    }
    double dot(const std::vector<double>& v, int col) const
    {
        if (col < feeds) {
            double s = 0.0;
            for (int i = 0; i < m; ++i)
                s += v[i] * coef(i, col);
            return s;
        }
        return v[rowOfColumn[col]] * colSign[col];
    }
    // v . A over every column at once: the feed columns row by row, where
    // v is not 0 (the rows that do not bind mostly are), the added columns
    // by their one entry.
    std::vector<double> dots(const std::vector<double>& v) const
    {
        std::vector<double> out(cols, 0.0);
        for (int i = 0; i < m; ++i) {
            const double f = v[i];
            if (f == 0.0)
                continue;
            if (const double* r = coefRow[i]) {
                for (int j = 0; j < feeds; ++j)
                    out[j] += f * r[j];
            } else if (unitCol[i] >= 0) {
                out[unitCol[i]] += f;
            }
        }
        for (int j = feeds; j < cols; ++j)
            out[j] = v[rowOfColumn[j]] * colSign[j];
        return out;
    }
    std::vector<double> column(int col) const
    {
        std::vector<double> a(m, 0.0);
        for (int i = 0; i < m; ++i)
            a[i] = entry(i, col);
        return a;
    }
};

// A basis factorised through its structural part. Most basic columns of a
// feed problem are added columns (a surplus, slack or artificial column has
// one entry, +1 or -1, in its own row); the rows they cover are solved for
// at once, and only the feed columns over the rows left (the kernel, as
// many rows as basic feeds) are factorised, densely with partial pivoting.
// It solves exactly what a factorisation of the whole basis solves, at a
// fraction of the work: the kernel is the number of binding rows square.
class KernelLu {
public:
    bool factor(const Problem& p, const std::vector<int>& basis)
    {
        p_ = &p;
        basis_ = basis;
        m_ = p.m;
        unitRow_.assign(m_, -1);
        sign_.assign(m_, 0.0);
        std::vector<int> coveredBy(m_, -1);
        structural_.clear();
        units_.clear();
        for (int k = 0; k < m_; ++k) {
            const int col = basis[k];
            if (col < p.feeds) {
                structural_.push_back(k);
                continue;
            }
            const int r = p.rowOfColumn[col];
            if (coveredBy[r] >= 0)
                return false;  // two unit columns of one row: singular
            coveredBy[r] = k;
            unitRow_[k] = r;
            sign_[k] = p.colSign[col];
            units_.push_back(k);
        }
        kernelRows_.clear();
        for (int r = 0; r < m_; ++r)
            if (coveredBy[r] < 0)
                kernelRows_.push_back(r);
        n_ = static_cast<int>(structural_.size());
        if (static_cast<int>(kernelRows_.size()) != n_)
            return false;
        std::vector<double> kernel(static_cast<size_t>(n_) * n_, 0.0);
        for (int a = 0; a < n_; ++a)
            for (int b = 0; b < n_; ++b)
                kernel[static_cast<size_t>(a) * n_ + b] = p.coef(kernelRows_[a], basis[structural_[b]]);
        unitCoef_.resize(units_.size() * static_cast<size_t>(n_));
        double* u = unitCoef_.data();
        for (int k : units_)
            for (int b = 0; b < n_; ++b)
                *u++ = p.coef(unitRow_[k], basis[structural_[b]]);
        return lu_.factor(std::move(kernel), n_);
    }

    // B x = rhs (rhs per row; x per basis position).
    std::vector<double> solve(const std::vector<double>& rhs) const
    {
        std::vector<double> r(n_);
        for (int a = 0; a < n_; ++a)
            r[a] = rhs[kernelRows_[a]];
        const std::vector<double> xs = lu_.solve(r);
        std::vector<double> x(m_, 0.0);
        for (int b = 0; b < n_; ++b)
            x[structural_[b]] = xs[b];
        const double* u = unitCoef_.data();
        for (int k : units_) {
            double v = rhs[unitRow_[k]];
            for (int b = 0; b < n_; ++b)
                v -= u[b] * xs[b];
            u += n_;
            x[k] = v / sign_[k];
        }
        return x;
    }

    // B^T y = rhs (rhs per basis position; y per row).
    std::vector<double> solveTransposed(const std::vector<double>& rhs) const
    {
        std::vector<double> y(m_, 0.0);
        std::vector<double> r(n_);
        for (int b = 0; b < n_; ++b)
            r[b] = rhs[structural_[b]];
        const double* u = unitCoef_.data();
        for (int k : units_) {
            const double yk = rhs[k] / sign_[k];
            y[unitRow_[k]] = yk;
            for (int b = 0; b < n_; ++b)
                r[b] -= u[b] * yk;
            u += n_;
        }
        const std::vector<double> ys = lu_.solveTransposed(r);
        for (int a = 0; a < n_; ++a)
            y[kernelRows_[a]] = ys[a];
        return y;
    }

private:
    const Problem* p_ = nullptr;
    std::vector<int> basis_;
    int m_ = 0, n_ = 0;
    std::vector<int> structural_, units_, kernelRows_, unitRow_;
    std::vector<double> sign_;
    // Per unit column, in the order of units_: the entries of the basic feed
    // columns (in the order of structural_) in the unit column's row.
    std::vector<double> unitCoef_;
    DenseLu lu_;
};

}  // namespace zeva::ranging_internal
