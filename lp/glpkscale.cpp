#include "lp/glpkscale.h"

#include <cmath>
#include <utility>

namespace zeva::lp {

namespace {

// The rows and the columns of the matrix, each as runs of (other index,
// |value|), with the current factors; every pass reads them in one sweep.
class Scaler {
public:
    enum Side { Rows = 0, Columns = 1 };

    Scaler(int rows, int columns, const int* start, const int* column, const double* value, int firstColumn)
    {
        Run& byRow = runs_[Rows];
        Run& byColumn = runs_[Columns];
        byRow.start.assign(static_cast<size_t>(rows) + 1, 0);
        byColumn.start.assign(static_cast<size_t>(columns) + 1, 0);
        for (int i = 0; i < rows; ++i) {
            for (int k = start[i]; k < start[i + 1]; ++k)
                if (value[k] != 0.0) {
                    const int j = column[k] - firstColumn;
                    byRow.other.push_back(j);
                    byRow.abs.push_back(std::fabs(value[k]));
                    ++byColumn.start[static_cast<size_t>(j) + 1];
                }
            byRow.start[static_cast<size_t>(i) + 1] = static_cast<int>(byRow.other.size());
        }
        for (int j = 0; j < columns; ++j)
            byColumn.start[static_cast<size_t>(j) + 1] += byColumn.start[static_cast<size_t>(j)];
        byColumn.other.resize(byRow.other.size());
        byColumn.abs.resize(byRow.other.size());
        std::vector<int> fill(byColumn.start.begin(), byColumn.start.end() - 1);
        for (int i = 0; i < rows; ++i)
            for (int k = byRow.start[static_cast<size_t>(i)]; k < byRow.start[static_cast<size_t>(i) + 1]; ++k) {
                const size_t at = static_cast<size_t>(fill[static_cast<size_t>(byRow.other[static_cast<size_t>(k)])]++);
                byColumn.other[at] = i;
                byColumn.abs[at] = byRow.abs[static_cast<size_t>(k)];
            }
        scale_.row.assign(static_cast<size_t>(rows), 1.0);
        scale_.column.assign(static_cast<size_t>(columns), 1.0);
    }

    // The least and the largest scaled |a_ij| of row or column k (1 and 1
    // when it is empty).
    void span(Side side, int k, double* low, double* high) const
    {
        *low = *high = 1.0;
        const Run& run = runs_[side];
        const std::vector<double>& others = factors(side == Rows ? Columns : Rows);
        const double own = factors(side)[static_cast<size_t>(k)];
        const int first = run.start[static_cast<size_t>(k)], end = run.start[static_cast<size_t>(k) + 1];
        for (int e = first; e < end; ++e) {
            // GLPK's association: |a| * (r * s).
            const double v = run.abs[static_cast<size_t>(e)] * (own * others[static_cast<size_t>(run.other[static_cast<size_t>(e)])]);
            if (e == first || v < *low)
                *low = v;
            if (e == first || v > *high)
                *high = v;
        }
    }

    // The least and the largest scaled |a_ij| of the matrix, over its rows
    // (an empty row counts as 1; no rows: 1 and 1).
    void matrixSpan(double* low, double* high) const
    {
        *low = *high = 1.0;
        for (int i = 0; i < count(Rows); ++i) {
            double a, b;
            span(Rows, i, &a, &b);
            if (i == 0 || a < *low)
                *low = a;
            if (i == 0 || b > *high)
                *high = b;
        }
    }

    // The largest spread (largest / least) of a row, or of a column.
    double worstSpread(Side side) const
    {
        double worst = 1.0;
        for (int k = 0; k < count(side); ++k) {
            double a, b;
            span(side, k, &a, &b);
            const double spread = b / a;
            if (k == 0 || spread > worst)
                worst = spread;
        }
        return worst;
    }

    // One pass over the rows, or over the columns: each divided by the
    // geometric mean of its least and largest scaled |a_ij|, or (`largest`)
    // by its largest.
    void scale(Side side, bool largest)
    {
        std::vector<double>& f = factors(side);
        for (int k = 0; k < count(side); ++k) {
            double a, b;
            span(side, k, &a, &b);
            double& x = f[static_cast<size_t>(k)];
            x = largest ? x / b : x / std::sqrt(a * b);
        }
    }

    // Rows then columns, or (`columnsFirst`) columns then rows.
    void pass(bool columnsFirst, bool largest)
    {
        scale(columnsFirst ? Columns : Rows, largest);
        scale(columnsFirst ? Rows : Columns, largest);
    }

    GlpkScale take() { return std::move(scale_); }

private:
    struct Run {
        std::vector<int> start, other;
        std::vector<double> abs;
    };
    int count(Side side) const { return static_cast<int>(runs_[side].start.size()) - 1; }
    const std::vector<double>& factors(Side side) const { return side == Rows ? scale_.row : scale_.column; }
    std::vector<double>& factors(Side side) { return side == Rows ? scale_.row : scale_.column; }
    Run runs_[2];
    GlpkScale scale_;
};

}  // namespace

GlpkScale glpkAutoScale(int rows, int columns, const int* start, const int* column, const double* value,
                        int firstColumn)
{
    Scaler s(rows, columns, start, column, value, firstColumn);
    double low, high;
    s.matrixSpan(&low, &high);
    if (low >= 0.10 && high <= 10.0)
        return s.take();  // well scaled as it is
    // Geometric means: the side whose worst spread is the larger goes second.
    const bool columnsFirst = s.worstSpread(Scaler::Rows) > s.worstSpread(Scaler::Columns);
    double spread = 0.0;
    for (int k = 1; k <= 15; ++k) {
        const double before = spread;
        s.matrixSpan(&low, &high);
        spread = high / low;
        if (k > 1 && spread > 0.90 * before)
            break;
        s.pass(columnsFirst, false);
    }
    // Equilibration: each side's largest |a_ij| made 1.
    s.pass(s.worstSpread(Scaler::Rows) > s.worstSpread(Scaler::Columns), true);
    return s.take();
}

}  // namespace zeva::lp
