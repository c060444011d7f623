#pragma once
// The carbon factors of a problem: "<NAME>_KARBON.DBF" beside the problem
// file, in the layout of a reference matrix's companion (core/carbon.h), one
// record per feed under its name in the problem. Feeds taken from a reference
// matrix bring their factors into it; the "Karbon Ayak İzi Faktörleri" window
// edits it; Save As carries it with the problem; the footprint report and
// zeva-solve (without --co2e) read it.

#include "core/carbon.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zeva {

class UserPort;

// "<base>_KARBON.DBF"; empty for an empty base.
QString carbonFileFor(const QString& problemBase);
// The file of the open problem; empty when none is open.
QString carbonFile();

// Save As: the file follows the problem from `fromBase` to `toBase` as the
// variability file does (carrySafetyFile).
bool carryCarbonFile(UserPort& port, const QString& fromBase, const QString& toBase, bool replaceAgreed);

// "<NAME>_AYAKIZI.TXT" beside the problem: the footprint report of the menu.
QString footprintReportFile();

// The menu's footprint report: solves a copy of the open problem (with the
// cap's row when `cap` is given; a cap the problem cannot take is refused
// with the reason), writes the footprint of the optimum beside the problem
// as the current report and answers its path. Empty when nothing was
// written: a box said why (a cap no formula meets: carbonCapUnmet).
QString writeFootprintReport(UserPort& port, const QList<CarbonFactor>& factors, std::optional<double> cap,
                             const QDateTime& when = QDateTime::currentDateTime());

namespace carbonfile_text {
// "<file> okunamadı:\n"
QString unreadable(const QString& file);
extern const QString kNoOptimum;
}  // namespace carbonfile_text

}  // namespace zeva
