/*
 * Checks an answer against a model and reports the first thing that fails, as a Turkish message,
 * or an empty string. answerFault goes through the columns first (finite, within bounds, whole
 * where integer), then the stated cost, then each row's sum. rowActivity gives each row's sum on
 * its own. Products are added in long double.
 */
#include "lp/check.h"

#include <algorithm>
#include <cmath>

namespace zeva::lp {

namespace {

QString number(double v)
{
    // Twelve significant digits, so a value just outside a bound still shows that it differs from
    // the bound.
    return QString::number(v, 'g', 12);
}

}  // namespace

std::vector<double> rowActivity(const Model& m, const std::vector<double>& x)
{
    std::vector<double> out;
    out.reserve(m.rows.size());
    for (const Row& r : m.rows) {
        long double sum = 0.0L;
        for (const Entry& e : r.entries)
            sum += static_cast<long double>(e.value) * x[static_cast<size_t>(e.column)];
        out.push_back(static_cast<double>(sum));
    }
    return out;
}

QString answerFault(const Model& m, const std::vector<double>& x, double objective, double tolerance)
{
    // Checked first: every later loop reads x by column index.
    if (x.size() != m.columns.size())
        return QStringLiteral("cevapta %1 sütun var, programda %2.").arg(x.size()).arg(m.columns.size());
    long double cost = 0.0L, costSize = 0.0L;
    for (size_t j = 0; j < x.size(); ++j) {
        const Column& c = m.columns[j];
        const double v = x[j];
        if (!std::isfinite(v))
            return QStringLiteral("%1. sütunun değeri bir sayı değil.").arg(j + 1);
        // The slack grows with the value: at tolerance 1e-6, v = 1000 may pass a bound by 1e-3,
        // but v = 0.5 only by 1e-6.
        const double slack = tolerance * std::max(1.0, std::fabs(v));
        if (v < c.lower - slack || v > c.upper + slack)
            return QStringLiteral("%1. sütun: değer %2, sınırlar %3 ile %4 arasında.")
                .arg(j + 1)
                .arg(number(v), number(c.lower), number(c.upper));
        // Integrality uses a fixed relative 1e-9, not `tolerance`: 3.0000000005 passes, 3.00001
        // fails.
        if (c.integer && std::fabs(v - std::round(v)) > 1e-9 * std::max(1.0, std::fabs(v)))
            return QStringLiteral("%1. sütun tamsayı olmalı, değeri %2.").arg(j + 1).arg(number(v));
        cost += static_cast<long double>(c.cost) * v;
        costSize += std::fabs(static_cast<long double>(c.cost) * v);
    }
    // The allowance scales with the sum of |cost·value|, so terms that cancel still widen it.
    if (std::fabs(static_cast<long double>(objective) - cost) > tolerance * std::max(1.0L, costSize))
        return QStringLiteral("maliyet %1, sütunların fiyatlarıyla %2.")
            .arg(number(objective), number(static_cast<double>(cost)));
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const Row& r = m.rows[i];
        long double sum = 0.0L, size = 0.0L;
        for (const Entry& e : r.entries) {
            const long double t = static_cast<long double>(e.value) * x[static_cast<size_t>(e.column)];
            sum += t;
            size = std::max(size, std::fabs(t));
        }
        const double s = static_cast<double>(sum);
        const auto slack = [&](double bound) {
            // The allowance is measured against the largest of 1, the bound and the largest single
            // term of the row.
            return tolerance * std::max({1.0, std::fabs(bound), static_cast<double>(size)});
        };
        // An infinite bound leaves that side open and is not checked.
        if (std::isfinite(r.lower) && s < r.lower - slack(r.lower))
            return QStringLiteral("%1. satır: toplam %2, alt sınır %3.").arg(i + 1).arg(number(s), number(r.lower));
        if (std::isfinite(r.upper) && s > r.upper + slack(r.upper))
            return QStringLiteral("%1. satır: toplam %2, üst sınır %3.").arg(i + 1).arg(number(s), number(r.upper));
    }
    return {};
}

}  // namespace zeva::lp
