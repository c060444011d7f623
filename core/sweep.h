#pragma once
// Price and limit sweeps: one feed's price, or one limit of a nutrient, ratio
// or feed-limit row, runs from a value to a value in N steps, and every step
// is solved with the optimiser of the problem's type, without boxes and
// without a solution report. A step starts from the optimal basis of the step
// before it where that basis can carry the change (a price: always; a
// nutrient or feed limit: while no basic value falls below 0), and from the
// Big-M start otherwise. The problem itself is left as it was.

#include "core/activeproblem.h"
#include "core/csvfile.h"
#include "core/reporttext.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zeva {

class UserPort;

inline constexpr int kMaxSweepSteps = 200;

// What a sweep changes: one cell of one of the problem tables.
struct SweepTarget {
    enum class Kind { Price, Limit };
    enum class Source { Feeds, Nutrients, Ratios };
    Kind kind = Kind::Price;
    Source table = Source::Feeds;
    int tableRow = 0;      // row of that table
    int cell = 0;          // YMPRICE, YMFIX.., BMFIX.., BMOFIX..
    QString name;          // feed name, nutrient name, "dividend/divisor"
    QString limitKind;     // "Sabit", "Alt", "Üst"; empty for a price

    // "MISIR fiyatı", "HP alt sınırı", "MISIR sabit miktarı", ...
    QString description() const;
    // The unit of the swept value: a price's currency per weight unit, a
    // nutrient's own unit, a feed's weight unit (a daily ration's per animal
    // and day); empty for a ratio or a nutrient without a unit.
    QString unit(const ActiveProblem& p) const;
    // The value the cell holds now; none when it is blank.
    std::optional<double> currentValue(const ActiveProblem& p) const;
};

// Every target problem `p` offers, in table order: each named feed's
// price; each limit in force of a nutrient, ratio or feed (the fixed one when
// set; else the lower and the upper one, each that is set).
QList<SweepTarget> sweepTargets(const ActiveProblem& p);

// The target named as the command line names it: a feed's name for a price;
// for a limit a nutrient, ratio ("A/B") or feed name, optionally followed by
// "#Sabit", "#Alt" or "#Üst" ("#Ust" too) to say which of its limits (none:
// the fixed one, else the lower, else the upper). On failure `error` gets the
// Turkish reason.
std::optional<SweepTarget> findSweepTarget(SweepTarget::Kind kind, const QString& name, QString* error,
                                           const ActiveProblem& p);

// Empty when from, to and steps make a sweep; else the Turkish reason.
QString checkSweepRange(double from, double to, int steps);

// The value of step k (0 .. steps): from + (to - from) k / steps, rounded to
// 6 decimals, which the table cell holds exactly as text.
double sweepValue(double from, double to, int steps, int k);

struct SweepStep {
    double value = 0.0;
    bool solved = false;        // the solve ran (not refused)
    bool optimum = false;
    double cost = 0.0;          // of the mix, in the solve's units
    std::vector<double> amounts;  // per feed of SweepResult::feeds; 0 when out
    std::vector<double> shares;   // % of the mix
    bool formulaChanged = false;  // the feeds in the mix differ from the step before's
    bool warm = false;            // solved from the step before's basis
    int pivots = 0;               // pivots the step's solve made
    // "Optimum", "Optimum yok" or "Çözülemedi".
    QString status() const;
};

// A point of the cost and the shares as they run between the steps.
struct SweepPoint {
    double value = 0.0;
    double cost = 0.0;
    std::vector<double> amounts;  // per feed of SweepResult::feeds
    std::vector<double> shares;   // % of the mix
};

// Where the formula (the feeds in the mix) changes: the end of the interval
// over which the optimal basis of the values before it stays optimal, as the
// ranges of that basis give it. Not exact when the ranges could not be had
// there: then the first step of the new formula.
struct SweepChange {
    double value = 0.0;
    double cost = 0.0;
    bool exact = false;
};

struct SweepResult {
    SweepTarget target;
    double from = 0.0;
    double to = 0.0;
    int stepCount = 0;
    bool dailyRation = false;
    QStringList feeds;            // every feed with a column at some step, table order
    std::vector<int> feedTableRows;
    std::vector<SweepStep> steps;  // stepCount + 1 of them
    QString refusal;               // the first refusal's text, when a solve was refused
    int warmSteps = 0;
    bool cancelled = false;
    // The cost and the shares between the steps as they truly run, one
    // polyline a run of values with an optimum, in sweep order, broken where
    // the optimal basis changes: a price sweep keeps the shares constant
    // within a basis (they jump at a change: two points at one value), a
    // limit sweep moves them linearly. Empty when not computed.
    std::vector<std::vector<SweepPoint>> curves;
    std::vector<SweepChange> changes;  // in sweep order
    bool exact = false;                // curves and changes were computed

    bool anyOptimum() const;
    // Feeds in the mix at some step (positions in `feeds`).
    std::vector<int> feedsThatEnter() const;
};

// The curves of a sweep, or, when they were not computed, the steps with an
// optimum joined (a run of them a polyline).
std::vector<std::vector<SweepPoint>> sweepCurves(const SweepResult& r);
// The changes of formula, or, when they were not computed, the steps at
// which the feeds in the mix differ from the step before's.
std::vector<SweepChange> sweepChanges(const SweepResult& r);
// Feeds in the mix at some point of the curves (positions in `feeds`).
std::vector<int> feedsInCurves(const SweepResult& r);

struct SweepOptions {
    bool warmStart = true;
    // Called after every step with the steps done and the total; FALSE stops
    // the sweep (the steps done so far are kept).
    std::function<bool(int, int)> progress;
    // The exact changes of formula and the curves between the steps (a
    // ranging of every step's basis, and solves at the values between steps
    // where the basis changes).
    bool exactChanges = true;
};

// Runs the sweep on problem `source`: a copy of it whose target cell takes
// each value solved. `source` itself is not touched (no value, no changed
// flag, no report), also while the progress callback lets the windows run.
SweepResult runSweep(const ActiveProblem& source, const SweepTarget& target, double from, double to, int steps,
                     const SweepOptions& options = {});

// The steps as CSV (core/csvfile), one header line: "Adım", "Değer",
// "Maliyet", "Durum", then one column per feed (its amount; a daily ration's
// columns say "(kuru madde)": the amounts are dry matter); a step without an
// optimum has empty cost and amount cells.
QByteArray sweepCsv(const SweepResult& r, CsvForm form = CsvForm::Plain);

// The fixed-width Turkish report of a sweep (the table of steps and the feed
// amounts of every step), headed by its own file name and the time given.
report::ReportText sweepReport(const SweepResult& r, const QString& shownFile, const QDateTime& when);

// The report's file: beside the problem file, "<NAME>_TARAMA.TXT".
QString sweepReportFile();

// Writes the report through a temporary file; on success it becomes the
// current report (CREPORTFILE) and the answer is its path. A failed write
// shows the error box and keeps the current report; the answer is empty.
QString writeSweepReport(UserPort& port, const SweepResult& r, const QDateTime& when);

}  // namespace zeva
