#pragma once
// A linear or mixed-integer programme as a value: columns with their cost,
// bounds and kind, rows of sparse entries with their bounds. What every
// solver of this folder takes; the engines build it from the problems the
// user wrote and keep it to check the answer against (lp/check.h).
//
// Minimise sum cost_j x_j subject to lower_i <= sum a_ij x_j <= upper_i and
// lower_j <= x_j <= upper_j; an infinite bound is no bound. Columns and rows
// are numbered from 0 in the order they were added.

#include <QString>

#include <limits>
#include <vector>

namespace zeva::lp {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Column {
    double cost = 0.0;
    double lower = 0.0;
    double upper = kInfinity;
    bool integer = false;
};

struct Entry {
    int column = 0;
    double value = 0.0;
};

struct Row {
    std::vector<Entry> entries;
    double lower = -kInfinity;
    double upper = kInfinity;
};

struct Model {
    std::vector<Column> columns;
    std::vector<Row> rows;

    int columnCount() const { return static_cast<int>(columns.size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }
    // The new column's or row's number.
    int addColumn(double cost, double lower = 0.0, double upper = kInfinity, bool integer = false);
    int addRow(std::vector<Entry> entries, double lower, double upper);
    bool hasIntegers() const;
};

// Why a solver cannot be given `m` (an entry's column out of range, one
// column twice in a row, a value that is not a finite number, a lower bound
// above its upper one, an infinite cost, NaN anywhere), in Turkish; empty
// when it can.
QString modelFault(const Model& m);

}  // namespace zeva::lp
