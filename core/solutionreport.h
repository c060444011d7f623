#pragma once
// The solution report's text without writing it: for reports that show a
// formula in its layout. Called from a report step of a solve (the solve's
// tolerance in force), with the units set in the optimiser's CAMOUNT,
// CCURRENCY and CWEIGHTUNIT.

#include "core/optimizer.h"
#include "core/reporttext.h"

#include <QString>

namespace zeva {

// `problemBase`: the problem file's path without its extension, as the
// heading names it (PROBFILEBASE() for the open problem).
report::ReportText solutionReportText(Optimizer& o, const QString& problemBase, const QString& reportFile);

}  // namespace zeva
