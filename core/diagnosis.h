#pragma once
// When the limits of a problem cannot all be met: the smallest change of the
// limits that gives the problem an optimum, whatever units the nutrients are
// given in, and which limits are in conflict.
//
// The diagnosis reads the problem as the optimiser of its type took it in
// (the same rows, coefficients and costs) and then:
//   1. moves the nutrient and ratio limits as little as possible: it
//      minimises the sum over those limits of weight x (the amount the limit
//      moves) / |limit| (a limit of 0: per unit), while the weight row of a
//      compound feed ("AGIRLIK"), the fixed feed amounts and the feed limits
//      are held. A ratio's move is measured in the ratio itself; the row
//      a - r b it stands for is weighed at the divisor's level in the moved
//      formula. Dividing by the limit makes the result the same in any unit;
//   2. among the formulas with that smallest relaxation, finds the cheapest;
//   3. finds a conflicting set: limits that together cannot be met, any one
//      of which left out lets the rest be met (a deletion filter over the
//      rows that bind at the relaxation: the limits it moved, the limits met
//      exactly and the held rows);
//   4. when no move of the nutrient and ratio limits helps, the held rows
//      conflict by themselves: it names those that do (the same filter).
// With ratio limits step 1 is not one linear program (a ratio's move changes
// a coefficient of its row): a branch and bound over the ratios' moves finds
// its minimum (see searchRatios in the source), and the cheapest formula is
// that of step 2 with the ratios held where the minimum has them.
// The relaxed problem (a copy with its moved limits at the reached values,
// rounded away from the limit at the report's decimals) is then solved by
// the optimiser of the problem's type, which gives the formula of the
// report. The problem itself is only read.

#include "core/csvfile.h"
#include "core/optimizer.h"
#include "core/reporttext.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zeva {

class UserPort;
struct ActiveProblem;

// One limit as the diagnosis sees it.
struct DiagnosisLimit {
    int row = 0;            // constraint row (AROWNAMES) of the solve
    QString name;           // trimmed; a ratio "A/B"
    QString kind;           // "Sabit", "Alt", "Üst"
    enum class Group { Nutrient, Ratio, Weight, FeedLimit } group = Group::Nutrient;
    double limit = 0.0;     // as the user gave it
    double reached = 0.0;   // in the relaxed formula (a ratio: the ratio)
    bool moved = false;     // the relaxation moved it
    // A moved limit as the report and the CSV show it, at `decimals`: the
    // value reached, rounded away from the limit (a fixed one: the first
    // rounding that solves), so that typed back it gives an optimum.
    double shown = 0.0;
    int decimals = 4;
    double weight = 1.0;    // its priority in the relaxation
    bool held() const { return group == Group::Weight || group == Group::FeedLimit; }
    double change() const { return reached - limit; }
    // The change in % of |limit|; none for a limit of 0.
    std::optional<double> changePercent() const;
};

struct Diagnosis {
    enum class Outcome {
        NotRun,          // the solve was refused (its reason in `refusal`)
        HasOptimum,      // the problem has an optimum: nothing to diagnose
        Relaxed,         // the limits were moved; relaxed formula found
        HeldConflict,    // the held rows conflict by themselves
        Failed,          // the computation did not settle (round-off)
    } outcome = Outcome::NotRun;
    QString refusal;
    bool dailyRation = false;
    std::vector<DiagnosisLimit> limits;   // every limit of the problem, in row order
    double relaxation = 0.0;              // the smallest weighted sum of relative moves
    std::vector<int> conflict;            // positions in `limits`
    // The relaxed problem's formula (Outcome::Relaxed): the solved optimiser,
    // its cost (per unit of weight, or per animal and day) and amounts per
    // feed column.
    std::shared_ptr<Optimizer> relaxed;
    double cost = 0.0;
    std::vector<double> amounts;
    // The relaxed problem's solution report (the units of the problem's
    // header), whose lines after the heading the diagnosis report shows.
    report::ReportText relaxedText;
    int lpSolves = 0;                     // linear programs solved on the way

    std::vector<int> movedLimits() const;
};

struct DiagnosisOptions {
    // Weights by limit: "NAME" (every limit of that name) or "NAME#Kind";
    // absent: 1. A heavier limit is moved last.
    QHash<QString, double> weights;
};

// The weight-setting key of a limit: "NAME#Kind".
QString diagnosisKey(const QString& name, const QString& kind);

// Diagnoses `problem` (compound feed or daily ration), which it reads only:
// the relaxed problem is a copy of it.
Diagnosis diagnose(const ActiveProblem& problem, const DiagnosisOptions& options = {});

// The limits of `problem` the diagnosis may move (the nutrient and ratio
// limits), in row order, named as its report names them, each with its weight
// in `options`. Empty, with the reason in `refusal` when given, when the solve
// is refused.
std::vector<DiagnosisLimit> relaxableLimits(const ActiveProblem& problem, const DiagnosisOptions& options = {},
                                            QString* refusal = nullptr);

// Parses "NAME=W" (NAME may be "NAME#Kind"; W a number > 0, point or comma
// as the decimal separator) into `options`; on failure the Turkish reason.
QString addDiagnosisWeight(DiagnosisOptions& options, const QString& given);

// One line per limit moved: name, kind, limit, reached value, change in %
// (signed; empty for a limit of 0), through the program's CSV writer
// (core/csvfile: a header line, numbers unrounded) in `form`.
QByteArray relaxationCsv(const Diagnosis& d, CsvForm form = CsvForm::Plain);

// The report: the limits moved, the conflicting set, and the formula of the
// relaxed problem in the layout of the solution report.
report::ReportText diagnosisReport(const Diagnosis& d, const QString& shownFile, const QDateTime& when);

// The report's file: beside the problem file, "<NAME>_GEVSETME.TXT".
QString diagnosisReportFile();

// Writes the report through a temporary file; on success it becomes the
// current report (CREPORTFILE) and the answer is its path. A failed write
// shows the error box and keeps the current report; the answer is empty.
QString writeDiagnosisReport(UserPort& port, const Diagnosis& d, const QDateTime& when);

// The menu command ("Sınırlık &Gevşetme Raporu"): the please-wait box, the
// diagnosis of the active problem, then the report written beside the problem
// file as the current report. A problem with an optimum, a refused solve or
// a diagnosis that does not settle is told in a box and nothing is written.
// Answers the report's path; empty when none was written.
QString GEVSETMERAPORU(UserPort& port, const DiagnosisOptions& options = {}, const QDateTime& when = {});

// Whether `problem` is one the diagnosis is for: its solve is not refused and
// finds no optimum. Shows nothing.
bool lacksOptimum(const ActiveProblem& problem);

namespace diagnosis_text {
extern const QString kHasOptimum;
extern const QString kFailed;
extern const QString kOffer;
}

}  // namespace zeva
