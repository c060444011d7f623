#pragma once
// Safety margins: the least-cost formula that meets its nutrient limits with a
// chosen probability when the feeds' contents vary.
//
// Every content is taken as independent and normally distributed around the
// matrix value with its standard deviation. A lower limit L met with
// probability p becomes
//     sum_j m_j x_j - z sqrt(sum_j s_j^2 x_j^2) >= L,   z = Phi^-1(p),
// and an upper limit U the same with + z and <=. Both are convex (second-order
// cone) constraints. They are solved by cutting planes on the program's own
// simplex: from the mean-value formula, every limit the current formula misses
// gets the tangent of its constraint at that formula as one more linear row
// (a relaxation, as the constraint is concave in the mix), and the problem is
// solved again, until every limit holds to 1e-9 relative or the passes run out.
//
// The amounts are those the optimiser solves for: shares of the mix for a
// compound feed, dry matter per animal and day for a daily ration (whose
// contents are on dry matter), so the standard deviations are given in the
// units of the matrix.

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"
#include "platform/filefingerprint.h"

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

// The standard normal distribution function and its inverse (0 < p < 1).
double normalCdf(double z);
double normalQuantile(double p);

// Probabilities a limit may ask for: 0.5 <= p < 1; 0.5 is the mean-value limit.
inline constexpr double kMinProbability = 0.5;
inline constexpr double kMaxProbability = 0.9999;

// The variability data of a problem: standard deviations per feed and
// nutrient, and the probability asked of a nutrient's lower or upper limit.
// Names are kept trimmed and compared exactly, as the problem compares them.
struct SafetyData {
    struct Deviation {
        QString feed;
        QString nutrient;
        double sd = 0.0;
    };
    struct Probability {
        QString nutrient;
        QString kind;  // "Alt" or "Üst"
        double probability = 0.5;
    };
    QList<Deviation> deviations;
    QList<Probability> probabilities;

    // None: the content is taken as certain.
    std::optional<double> sdOf(const QString& feed, const QString& nutrient) const;
    // None: 50 %.
    std::optional<double> probabilityOf(const QString& nutrient, const QString& kind) const;
    // A value of none (or 0 for a deviation, 0.5 for a probability) removes the entry.
    void setSd(const QString& feed, const QString& nutrient, std::optional<double> sd);
    void setProbability(const QString& nutrient, const QString& kind, std::optional<double> p);
    bool isEmpty() const { return deviations.isEmpty() && probabilities.isEmpty(); }
};

// ---- The file beside the problem ----
// "<NAME>_SS.DBF": a dBASE table in Windows-1254, one record per value:
//   TUR    C(1)   "S" a standard deviation, "O" a probability
//   YMADI  C(20)  the feed (a deviation)
//   BMADI  C(15)  the nutrient
//   SINIR  C(3)   "Alt" or "Üst" (a probability)
//   DEGER  N(16,6) the value (a probability as a fraction, 0.95)
QString safetyFile();
QString safetyFileFor(const QString& problemBase);
// Reads the file; a missing file is empty data. A file that is no table, or a
// record that cannot be read (an unknown kind, a number that is not one, a
// value out of its range), is refused whole: FALSE with the reason in `error`.
// `fingerprint` (when given) gets what was read, for a later write over it
// (a missing file: one of which nothing was read).
bool readSafetyData(const QString& path, SafetyData* data, QString* error, FileFingerprint* fingerprint = nullptr);
// Writes the data atomically (an empty data set still writes an empty table).
bool writeSafetyData(const QString& path, const SafetyData& data, QString* error);
// The window's save: when the file changed on disk since `fingerprint`, asks
// first (mayWriteOver); a failed write shows the error box. On success the
// fingerprint is that of the file written.
bool saveSafetyData(UserPort& port, const QString& path, const SafetyData& data, FileFingerprint* fingerprint);

// Save As: the file beside the problem `fromBase` (a problem file without
// its extension) follows it to `toBase`. The bytes are copied as they are,
// through the atomic writer; the old file stays. With no file at the old name
// an empty table is written at the new one when a file stands there, so that
// the problem does not take over another's values. A file at the new name is
// replaced only when `replaceAgreed` (the user agreed to write over the
// problem file there) or the user agrees now, and, when another program
// changed it since it was looked at, after mayWriteOver. FALSE when a file
// could not be read or written (a box said why) or a write over another's
// change was declined.
bool carrySafetyFile(UserPort& port, const QString& fromBase, const QString& toBase, bool replaceAgreed);

// A file kept beside the problem, as Save As carries it (carrySafetyFile is
// one): its name for a problem base, the bytes of its empty table, what the
// output guard calls it and the starts of the boxes that tell a failed read
// or write.
struct BesideFile {
    std::function<QString(const QString&)> nameFor;
    QByteArray emptyTable;
    QString what;
    QString unreadable;
    QString unwritable;
};
bool carryBesideFile(UserPort& port, const BesideFile& file, const QString& fromBase, const QString& toBase,
                     bool replaceAgreed);

// A list of standard deviations, one "feed;nutrient;standard deviation" a line,
// read by the shared list reader's rules (core/pricelist.h): encoding,
// separator, quotes, decimal comma, a spreadsheet's rows, and the lists' one
// header rule (`known` knows the run's feeds). A line that cannot be read, a
// negative value, or a pair given twice (names compared by the Turkish key)
// refuses the whole list, its line number(s) in `error`.
bool readSafetyCsv(const QByteArray& bytes, const QString& fileName, QList<SafetyData::Deviation>* out,
                   QString* error, const KnownName& known = {});
bool readSafetyCsv(const ListFile& file, const QString& fileName, QList<SafetyData::Deviation>* out, QString* error,
                   const KnownName& known = {});

// ---- The safe solve ----
struct SafeLimit {
    int nutrientRow = 0;   // row of ABMTABLE
    QString nutrient;
    QString kind;          // "Alt" or "Üst"
    double limit = 0.0;
    double probability = 0.5;  // asked
    double z = 0.0;
    bool varies = false;   // some feed of the problem has a standard deviation for it
    double mean = 0.0;     // reached by the formula
    double sd = 0.0;       // of the mix
    double reached = 1.0;  // probability that the mix meets the limit
    double shadow = 0.0;   // change of the cost per unit of the limit
};

struct SafeResult {
    bool solved = false;       // the solves ran (not refused)
    bool optimum = false;      // the mean-value problem has an optimum
    bool converged = false;    // every limit holds to the tolerance
    bool capped = false;       // the passes ran out first
    QString refusal;           // why a solve was refused
    bool dailyRation = false;
    int passes = 0;            // solves after the mean-value one
    int cuts = 0;              // rows added
    int freshSolves = 0;       // solves from the Big-M start, the mean-value one included
    double meanCost = 0.0;     // cost of the mean-value formula
    double cost = 0.0;         // cost of the safe formula
    QStringList feeds;         // every feed with a column, table order
    std::vector<int> feedTableRows;
    std::vector<double> amounts;      // safe formula, per feed of `feeds`
    std::vector<double> meanAmounts;  // mean-value formula
    std::vector<SafeLimit> limits;    // every lower or upper nutrient limit with a probability above 50 %
};

struct SafeOptions {
    int passCap = 60;
    double tolerance = 1e-9;  // relative
    // FALSE: every pass solves the tables afresh instead of going on from
    // the last optimal basis (the same formula, slower).
    bool warmPasses = true;
    // After every pass: passes done, the cap. FALSE stops (the result says capped).
    std::function<bool(int, int)> progress;
};

// The safe solve of `problem` (its tables and header), which is only read:
// the cuts go into a copy of its own.
SafeResult solveSafe(const ActiveProblem& problem, const SafetyData& data, const SafeOptions& options = {});

// ---- The report ----
report::ReportText safetyReport(const SafeResult& r, const QString& shownFile, const QDateTime& when,
                                const QString& amount, const QString& currency, const QString& weight);
// "<NAME>_GUVENLI.TXT" beside the problem.
QString safetyReportFile();
// Writes the report (atomically), makes it the current report and answers
// its path; a failed write shows the error box and answers empty.
QString writeSafetyReport(UserPort& port, const SafeResult& r, const QDateTime& when);

// The menu command: reads the file beside the problem, solves and writes the
// report. Answers the report's path, empty when nothing was written (a box
// said why).
QString GUVENLIFORMUL(UserPort& port, const QDateTime& when = QDateTime::currentDateTime());

namespace safety_text {
extern const QString kNoProblem;
extern const QString kNoOptimum;
extern const QString kNoProbability;
extern const QString kCapped;
extern const QString kFileUnreadable;
}  // namespace safety_text

}  // namespace zeva
