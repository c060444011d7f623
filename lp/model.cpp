/*
 * Builds a model by appending columns and rows, and `modelFault` scans it before any solver gets
 * it, checking columns first, then each row's bounds and entries in order, and returning only the
 * first fault found.
 */
#include "lp/model.h"

#include <cmath>
#include <unordered_set>

namespace zeva::lp {

int Model::addColumn(double cost, double lower, double upper, bool integer)
{
    columns.push_back({cost, lower, upper, integer});
    // The index is the count after the push minus one, so the first column is 0.
    return columnCount() - 1;
}

int Model::addRow(std::vector<Entry> entries, double lower, double upper)
{
    rows.push_back({std::move(entries), lower, upper});
    return rowCount() - 1;
}

bool Model::hasIntegers() const
{
    for (const Column& c : columns)
        if (c.integer)
            return true;
    return false;
}

namespace {

// A bound may be infinite on its own side only.
bool boundsFault(double lower, double upper)
{
    // For example lower 5 with upper 3 is a fault, while lower -inf with upper +inf is allowed.
    return std::isnan(lower) || std::isnan(upper) || lower == kInfinity || upper == -kInfinity || lower > upper;
}

}  // namespace

QString modelFault(const Model& m)
{
    const int n = m.columnCount();
    for (int j = 0; j < n; ++j) {
        const Column& c = m.columns[static_cast<size_t>(j)];
        if (!std::isfinite(c.cost))
            return QStringLiteral("Doğrusal programın %1. sütununun maliyeti bir sayı değil.").arg(j + 1);
        if (boundsFault(c.lower, c.upper))
            return QStringLiteral("Doğrusal programın %1. sütununun sınırları geçersiz (alt %2, üst %3).")
                .arg(j + 1)
                .arg(c.lower)
                .arg(c.upper);
    }
    // Holds, per column, the last row that named it. Rows go up from 0, so one vector serves every
    // row without clearing: row 2 naming column 4 twice sets seenIn[4] to 2, then finds 2.
    std::vector<int> seenIn(static_cast<size_t>(n), -1);
    for (int i = 0; i < m.rowCount(); ++i) {
        const Row& r = m.rows[static_cast<size_t>(i)];
        if (boundsFault(r.lower, r.upper))
            return QStringLiteral("Doğrusal programın %1. satırının sınırları geçersiz (alt %2, üst %3).")
                .arg(i + 1)
                .arg(r.lower)
                .arg(r.upper);
        for (const Entry& e : r.entries) {
            // Checked before seenIn is indexed, so that index stays in range.
            if (e.column < 0 || e.column >= n)
                return QStringLiteral("Doğrusal programın %1. satırı olmayan bir sütuna (%2) değiniyor.")
                    .arg(i + 1)
                    .arg(e.column + 1);
            if (!std::isfinite(e.value))
                return QStringLiteral("Doğrusal programın %1. satırında %2. sütunun katsayısı bir sayı değil.")
                    .arg(i + 1)
                    .arg(e.column + 1);
            int& seen = seenIn[static_cast<size_t>(e.column)];
            if (seen == i)
                return QStringLiteral("Doğrusal programın %1. satırında %2. sütun iki kez geçiyor.")
                    .arg(i + 1)
                    .arg(e.column + 1);
            seen = i;
        }
    }
    // An empty string means the model may be handed over.
    return {};
}

}  // namespace zeva::lp
