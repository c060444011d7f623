#pragma once
// zeva-solve's cost against footprint curve (core/footprintcurve.h):
//   --footprint-curve FILE   with --co2e: the curve of the carbon footprint's
//                            row, from the least-cost formula down to the
//                            least footprint, its change points (footprint,
//                            cost, slope, formula) a row each
//   --curve-points N         the sweep's steps between the ends (1-200,
//                            default 20); the change points are exact
//                            whatever N is
// FILE is CSV in the Turkish form (';' between cells, decimal commas), or a
// workbook of one sheet when its name ends .xlsx or .ods; written through the
// one output guard. The curve replaces the reports: nothing else is written.
//
// A curve of another row plugs in as one more option: its line in the option
// table (takeCurveFile with the option's name) and the maker of its
// CurveProblem (see tools/solve.cpp, curveProblemFor).

#include "core/footprintcurve.h"

#include <QString>

#include <functional>
#include <optional>

namespace zeva {

inline constexpr const char* kCurveUsage =
    "       --co2e FILE.csv --footprint-curve FILE [--curve-points N]\n"
    "                 maliyet - ayak izi eğrisi: en düşük maliyetli formülün ayak izinden mümkün olan en\n"
    "                 az ayak izine kadar, formülün değiştiği her nokta bir satır (ayak izi, karma yemin\n"
    "                 tonu ya da hayvan başına gün için maliyet, bir sonraki noktaya kadar kaçınılan her\n"
    "                 kg CO2e'nin maliyeti, yem maddelerinin miktarları); FILE ';' ve ondalık virgüllü\n"
    "                 CSV (.xlsx ya da .ods adlıysa: çalışma kitabı); --curve-points N: N adımda tarama\n"
    "                 (1-200, varsayılan 20), noktalar her N için tamdır; raporlar yazılmaz\n"
    "       --methane-curve FILE [--methane-equation moraes|ipcc] [--body-weight KG --milk-fat PCT] [--ym PCT]\n"
    "                 [--curve-points N]\n"
    "                 maliyet - metan eğrisi (günlük rasyon): en ucuz rasyonun metanından mümkün olan en az\n"
    "                 metana kadar, aynı tablo; metan hayvan başına günde MJ CH4, eğim kaçınılan her MJ\n"
    "                 CH4'ün maliyeti (TL/MJ CH4); günlük kuru maddenin bir satırla sabit olmasını ister\n";

struct CurveRequest {
    QString option;  // the option that asked for the curve ("--footprint-curve")
    QString file;
    QString stepsText;
    bool asked() const { return !file.isEmpty(); }
};

// Takes `option FILE`: one curve a run.
bool takeCurveFile(CurveRequest& request, const char* option, const QString& file);
// Takes --curve-points N (once).
bool takeCurveSteps(CurveRequest& request, const QString& text);

// The steps asked (20 when not given); none when the text is no whole number
// from 1 to 200 (the reason on standard error).
std::optional<int> curveSteps(const CurveRequest& request);

// Makes the curve's problem from the open problem; none with the reason.
using CurveMaker = std::function<std::optional<CurveProblem>(QString* refusal)>;

// Traces the curve and writes FILE. Exit status: 0 written; 1 refused (the
// reason on standard error, nothing written); 3 the file could not be
// written.
int runCurveOption(const CurveRequest& request, int steps, const CurveMaker& make);

}  // namespace zeva
