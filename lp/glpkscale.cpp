#include "lp/glpkscale.h"

#include <cmath>
#include <utility>

namespace zeva::lp {

namespace {

// The rows and the columns of the matrix, each as runs of (other index,
// |value|), with the current factors; every pass reads them in one sweep.
class Scaler {
public:
    Scaler(int rows, int columns, const int* start, const int* column, const double* value, int firstColumn)
        : rows_(rows), columns_(columns)
    {
        rowStart_.assign(static_cast<size_t>(rows) + 1, 0);
        colStart_.assign(static_cast<size_t>(columns) + 1, 0);
        for (int i = 0; i < rows; ++i) {
            for (int k = start[i]; k < start[i + 1]; ++k)
                if (value[k] != 0.0) {
                    const int j = column[k] - firstColumn;
                    rowCol_.push_back(j);
                    rowAbs_.push_back(std::fabs(value[k]));
                    ++colStart_[static_cast<size_t>(j) + 1];
                }
            rowStart_[static_cast<size_t>(i) + 1] = static_cast<int>(rowCol_.size());
        }
        for (int j = 0; j < columns; ++j)
            colStart_[static_cast<size_t>(j) + 1] += colStart_[static_cast<size_t>(j)];
        colRow_.resize(rowCol_.size());
        colAbs_.resize(rowCol_.size());
        std::vector<int> fill(colStart_.begin(), colStart_.end() - 1);
        for (int i = 0; i < rows; ++i)
            for (int k = rowStart_[static_cast<size_t>(i)]; k < rowStart_[static_cast<size_t>(i) + 1]; ++k) {
                const int at = fill[static_cast<size_t>(rowCol_[static_cast<size_t>(k)])]++;
                colRow_[static_cast<size_t>(at)] = i;
                colAbs_[static_cast<size_t>(at)] = rowAbs_[static_cast<size_t>(k)];
            }
        scale_.row.assign(static_cast<size_t>(rows), 1.0);
        scale_.column.assign(static_cast<size_t>(columns), 1.0);
    }

    // The least and the largest scaled |a_ij| of row i (1 and 1 when empty).
    void rowSpan(int i, double* low, double* high) const
    {
        *low = *high = 1.0;
        const double r = scale_.row[static_cast<size_t>(i)];
        const int first = rowStart_[static_cast<size_t>(i)], end = rowStart_[static_cast<size_t>(i) + 1];
        for (int k = first; k < end; ++k) {
            // GLPK's order of the products: |a| * (r * s).
            const double v = rowAbs_[static_cast<size_t>(k)] * (r * scale_.column[static_cast<size_t>(rowCol_[static_cast<size_t>(k)])]);
            if (k == first || v < *low)
                *low = v;
            if (k == first || v > *high)
                *high = v;
        }
    }

    void columnSpan(int j, double* low, double* high) const
    {
        *low = *high = 1.0;
        const double s = scale_.column[static_cast<size_t>(j)];
        const int first = colStart_[static_cast<size_t>(j)], end = colStart_[static_cast<size_t>(j) + 1];
        for (int k = first; k < end; ++k) {
            const double v = colAbs_[static_cast<size_t>(k)] * (scale_.row[static_cast<size_t>(colRow_[static_cast<size_t>(k)])] * s);
            if (k == first || v < *low)
                *low = v;
            if (k == first || v > *high)
                *high = v;
        }
    }

    // The least and the largest scaled |a_ij| of the matrix, over its rows
    // (an empty row counts as 1; no rows: 1 and 1).
    void matrixSpan(double* low, double* high) const
    {
        *low = *high = 1.0;
        for (int i = 0; i < rows_; ++i) {
            double a, b;
            rowSpan(i, &a, &b);
            if (i == 0 || a < *low)
                *low = a;
            if (i == 0 || b > *high)
                *high = b;
        }
    }

    // The largest spread (largest / least) of a row, and of a column.
    double worstRowSpread() const
    {
        double worst = 1.0;
        for (int i = 0; i < rows_; ++i) {
            double a, b;
            rowSpan(i, &a, &b);
            const double spread = b / a;
            if (i == 0 || spread > worst)
                worst = spread;
        }
        return worst;
    }

    double worstColumnSpread() const
    {
        double worst = 1.0;
        for (int j = 0; j < columns_; ++j) {
            double a, b;
            columnSpan(j, &a, &b);
            const double spread = b / a;
            if (j == 0 || spread > worst)
                worst = spread;
        }
        return worst;
    }

    // One pass over the rows, or over the columns: each divided by the
    // geometric mean of its least and largest scaled |a_ij|, or (`largest`)
    // by its largest.
    void scaleRows(bool largest)
    {
        for (int i = 0; i < rows_; ++i) {
            double a, b;
            rowSpan(i, &a, &b);
            double& r = scale_.row[static_cast<size_t>(i)];
            r = largest ? r / b : r / std::sqrt(a * b);
        }
    }

    void scaleColumns(bool largest)
    {
        for (int j = 0; j < columns_; ++j) {
            double a, b;
            columnSpan(j, &a, &b);
            double& s = scale_.column[static_cast<size_t>(j)];
            s = largest ? s / b : s / std::sqrt(a * b);
        }
    }

    // Rows then columns, or (`columnsFirst`) columns then rows.
    void pass(bool columnsFirst, bool largest)
    {
        if (columnsFirst) {
            scaleColumns(largest);
            scaleRows(largest);
        } else {
            scaleRows(largest);
            scaleColumns(largest);
        }
    }

    GlpkScale take() { return std::move(scale_); }

private:
    std::vector<int> rowStart_, rowCol_;
    std::vector<double> rowAbs_;
    std::vector<int> colStart_, colRow_;
    std::vector<double> colAbs_;
    int rows_, columns_;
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
    const bool columnsFirst = s.worstRowSpread() > s.worstColumnSpread();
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
    s.pass(s.worstRowSpread() > s.worstColumnSpread(), true);
    return s.take();
}

}  // namespace zeva::lp
