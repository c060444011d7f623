#pragma once
// The check of an answer against the rows it answers: every column within
// its bounds and whole where it is an integer, every row's sum within its
// bounds, the cost the costs times the values. Each to a tolerance relative
// to the size of what is compared (at least 1). The solvers of this folder
// check every answer so before it is called an optimum; the engines check
// the figures they print the same way.

#include "lp/model.h"

#include <QString>

#include <vector>

namespace zeva::lp {

// What in `x` (one value per column) and `objective` fails `m`, in Turkish
// ("12. satır: toplam 10.5, üst sınır 10"); empty when nothing does.
QString answerFault(const Model& m, const std::vector<double>& x, double objective, double tolerance);

// Each row's sum at `x`, added in long double.
std::vector<double> rowActivity(const Model& m, const std::vector<double>& x);

}  // namespace zeva::lp
