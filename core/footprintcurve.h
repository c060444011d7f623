#pragma once
// The cost of each cut of a footprint: the cheapest cost of a formula against
// the cap on one row of the problem (the carbon footprint's "CO2e", or any
// other row summed over the feeds the same way), from the least-cost
// formula's value of the row down to the least value any formula meeting the
// problem's limits can have.
//
// The curve is exact: the least cost is piecewise linear in the cap, and the
// points where the pieces meet are the points where the optimal basis
// changes. The limit sweep (core/sweep.h) runs the row's upper limit down
// between the two ends and finds each of those points from the ranges of the
// basis; between two of them the formula runs on a straight line, so the
// formula at any cap between the ends is had exactly by interpolation.
//
// The cost is per tonne of a compound feed (per animal and day of a ration),
// as the row's value is; each stretch's slope is the cost of one more unit of
// the row avoided ("TL per kg CO2e"), 0 or more.
//
// Everything here works on values: a copy of the problem carrying the row;
// nothing reads or changes the active problem.

#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/csvfile.h"
#include "core/methane.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zeva {

// The problem of a curve: a copy of a problem with the capped row among its
// nutrients (addCarbonCap gives the carbon footprint's), the row's name and
// the curve's two ends, in the row's units.
struct CurveProblem {
    ActiveProblem problem;
    QString rowName;
    double leastCostEnd = 0.0;  // the row's value in the least-cost formula
    double leastEnd = 0.0;      // the least value any formula can have
};

// The row's value in the cheapest formula of `problem`, the row's own limits
// left out; none when the problem has no formula (`refusal` then gets the
// optimiser's reason, or the Turkish "no formula" text).
std::optional<double> rowValueAtLeastCost(const ActiveProblem& problem, const QString& rowName,
                                          QString* refusal = nullptr);

// The carbon footprint's curve problem: the refusals of a cap
// (carbonCapRefusal), then the row added to a copy of `problem`, the
// least-cost formula's footprint and the least footprint (leastFootprint).
// None with the Turkish reason in `refusal` when the curve cannot be drawn.
std::optional<CurveProblem> carbonCurveProblem(const ActiveProblem& problem, const QList<CarbonFactor>& factors,
                                               QString* refusal);

// The methane's curve problem for a daily ration: the refusals of a methane
// cap (methaneCapRefusal: a compound feed, a daily dry matter no row fixes,
// NDF or HY missing, body weight or milk fat missing for Moraes), then the
// "CH4" row added to a copy of `problem`, the least-cost ration's methane and
// the least methane (leastMethane), in MJ a day per animal.
std::optional<CurveProblem> methaneCurveProblem(const ActiveProblem& problem, const MethaneInputs& inputs,
                                                QString* refusal);

// A point of the curve: the row's value, the least cost there and the
// formula (per feed of FootprintCurve::feeds: kg per tonne of a compound
// feed, kg of dry matter per animal and day of a ration).
struct CurvePoint {
    double footprint = 0.0;
    double cost = 0.0;
    std::vector<double> amounts;
};

struct FootprintCurve {
    QString rowName;            // "CO2e"
    bool dailyRation = false;
    QString currency;           // the problem's ("TL")
    QStringList feeds;          // every feed with a column, table order
    std::vector<int> feedTableRows;
    // The change points, from the least-cost formula (the first) down to the
    // least footprint (the last); both ends are among them. One point alone
    // when the least-cost formula has the least footprint already.
    std::vector<CurvePoint> points;
    bool cancelled = false;     // stopped by the progress callback
    QString refusal;            // why there is no curve (then no points)
    int steps = 0;              // the sweep's steps

    // The cost of one more unit of the row avoided over stretch `i` (from
    // point i to point i+1): (cost(i+1) - cost(i)) / (footprint(i) -
    // footprint(i+1)); none for a stretch of no length or no such stretch.
    std::optional<double> slope(int i) const;
    // The unit of the row: "kg CO2e/ton", "kg CO2e/hayvan/gün"; the
    // methane's "MJ CH4/hayvan/gün".
    QString unit() const;
    // The unit of the cost: "TL/ton", "TL/hayvan/gün".
    QString costUnit() const;
    // The unit of a slope: "TL/kg CO2e", "TL/MJ CH4".
    QString slopeUnit() const;
    // The formula at `footprint` between the ends (exact: the formula runs
    // straight within a stretch); none outside them or without points.
    std::optional<CurvePoint> at(double footprint) const;
};

struct FootprintCurveOptions {
    // The sweep's steps between the ends (1 .. kMaxSweepSteps). The change
    // points are exact whatever their number; more steps take longer.
    int steps = 20;
    // Called with the steps done and the total; FALSE stops the curve (the
    // part traced so far is kept, `cancelled` set).
    std::function<bool(int, int)> progress;
};

// Traces the curve of `input` (its problem is not changed).
FootprintCurve runFootprintCurve(const CurveProblem& input, const FootprintCurveOptions& options = {});

// The curve's table as CSV: "Nokta", the row's value, "Maliyet", "Eğim" (of
// the stretch from the point on to the next, empty on the last), then one
// column per feed in some formula of the curve (kg per tonne; a ration's "kg
// KM/hayvan/gün"). The units ride in the titles.
QByteArray footprintCurveCsv(const FootprintCurve& c, CsvForm form = CsvForm::Turkish);

// Feeds in some point's formula (positions in `feeds`).
std::vector<int> feedsOnCurve(const FootprintCurve& c);

}  // namespace zeva
