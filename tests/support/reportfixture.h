#pragma once
// What the problem and report tests share: the empty cell of the problem
// builders' tables ("no limit", "no amount") and the clock a report is
// printed at, so that golden files hold one date and time.

#include <QDateTime>

#include <optional>

namespace zeva::test {

inline constexpr std::nullopt_t none = std::nullopt;
inline const QDateTime kClock(QDate(2024, 3, 7), QTime(9, 5, 3));

}  // namespace zeva::test
