#pragma once
// Price and limit ranges of a solved problem: how far each price and each
// limit may move while the formula the solve found stays the least-cost one.
//
// The ranges come from the optimal basis of the solve (ABASIS). The basis is
// factorised afresh from the problem's own rows, so the pivots' round-off does
// not reach the ranges. Prices are those the user gives (as fed, per unit of
// weight): a daily ration's dry-matter prices are turned back with the feeds'
// dry-matter ratios, as the solution report does.
//
// The ranges report (writeRangesReport) is a fixed-width text beside the
// problem file, with the extension ".ARL", so it never takes the place of the
// solution report (".TXT").

#include "core/optimizer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zeva {

class UserPort;

struct FeedRange {
    int column = 0;        // feed column of the solve
    QString name;
    double price = 0.0;    // as entered
    bool inMix = false;    // basic in the optimal formula
    // In the mix: its share (compound feed) or dry matter per animal (daily
    // ration). Left out: 0.
    double amount = 0.0;
    // The prices between which the same formula stays optimal; none: that end
    // is unbounded. A feed left out: lowPrice is its entry price (the
    // solution report's highest price) and highPrice is none.
    OptReal lowPrice, highPrice;
    // In the mix: the cost of the formula (per unit of weight, or per animal
    // and day) with the price at each end.
    OptReal costAtLow, costAtHigh;
    // Left out: the amount it has in the formula once it enters at its entry
    // price (the step the simplex would take); none: no limit stops it.
    OptReal enterAmount;
};

enum class LimitGroup { Nutrient, Ratio, FeedLimit };

struct LimitRange {
    int row = 0;           // constraint row (AROWNAMES)
    LimitGroup group = LimitGroup::Nutrient;
    QString name;
    QString kind;          // "Sabit", "Alt", "Üst"
    double limit = 0.0;    // the limit as the user gave it
    OptReal reached;       // the row's value at the formula, in the unit of `limit`
                           // (a daily ration's KMO row too); none: no value
    double shadow = 0.0;   // signed shadow price: the change of the cost per unit of the row
    bool binding = false;  // the limit holds with equality at the basis
    // The limit values between which the shadow price holds (a ratio: between
    // which the same formula stays optimal); none: unbounded. A limit that
    // does not bind: from (or to) the value at which it starts to bind.
    OptReal lowLimit, highLimit;
    // The same range for the row's right-hand side as the tableau holds it
    // (a ratio row: dividend - ratio x divisor, whose right-hand side is 0).
    OptReal lowRhs, highRhs;
};

struct Ranges {
    bool valid = false;       // an optimum was found and its basis factorised
    bool degenerate = false;  // a basic value or a reduced cost is 0: other bases give other ranges
    double cost = 0.0;        // cost of the formula
    std::vector<FeedRange> feeds;    // every feed column, in column order
    std::vector<LimitRange> limits;  // every constraint row that has a limit, in row order
};

// The ranges of a solved optimiser (after its iterations, before DESTROY_OLDS).
// Not valid when no optimum was found.
Ranges computeRanges(const Optimizer& o);

// One range of a solved optimiser, as computeRanges gives it, without the
// others: the price range of feed column `column`, or the limit range of
// tableau row `tableauRow` (the rows that have a limit, in row order, as
// Ranges::limits lists them). None when no optimum was found or there is no
// such column or row.
std::optional<FeedRange> priceRange(const Optimizer& o, int column);
std::optional<LimitRange> limitRange(const Optimizer& o, int tableauRow);

// The same ranges over the warm re-solves of one optimiser, as a sweep makes
// them: while a re-solve keeps the basis, its factorisation and what depends
// on it alone are kept, and the values move with the one moved price or
// limit from those solved afresh for the basis (the same but for rounding);
// a new basis is factorised over the rows already read. What is kept belongs
// to the solve it was read from (Optimizer::solveId): an optimiser of another
// solve gets ranges of its own, wherever it lives. forget() drops what is
// kept.
class RangeTracker {
public:
    RangeTracker();
    ~RangeTracker();
    RangeTracker(const RangeTracker&) = delete;
    RangeTracker& operator=(const RangeTracker&) = delete;
    std::optional<FeedRange> price(const Optimizer& o, int column);
    std::optional<LimitRange> limit(const Optimizer& o, int tableauRow);
    void forget();
    struct State;

private:
    std::unique_ptr<State> s_;
};

// A feed left out whose entry price is below 0: it enters at no price.
bool neverEnters(const FeedRange& f);

// The price range as the user reads it: a price does not go below 0, so a
// feed in the mix whose lower end falls below 0 gets 0 there, with the cost
// of the formula at a price of 0 (the formula holds down to a price of
// nothing), and a feed that never enters gets no entry price and no entry
// amount (the formula holds at every price). Any other feed is returned as it
// is. `cost` is Ranges::cost.
FeedRange withPriceFloor(const FeedRange& f, double cost);

// The ranges report's file for the open problem: PROBFILEBASE() + ".ARL".
QString rangesReportFile();

// The ranges report as Windows-1254 bytes. `reportFile` is the name its header
// shows; `currency` and `weight` the units of the problem's header.
QByteArray rangesReportBytes(const Optimizer& o, const Ranges& r, const QString& reportFile,
                             const QString& currency, const QString& weight);

// Writes the ranges report beside the problem file (atomically) and makes it
// the current report (CREPORTFILE). A failed write shows the error box and
// keeps the previous current report. Answers whether the file was written.
bool writeRangesReport(const Optimizer& o, const Ranges& r, UserPort& port);

// The menu command: solves the active problem without the parameter dialog
// (the units of the problem's header) and writes the ranges report. No
// optimum: a message box says so and nothing is written. Answers whether an
// optimum was found.
bool ARALIKRAPORU(UserPort& port, const OptimizerOptions& options = {});

namespace ranges_text {
extern const QString kNoOptimum;
extern const QString kNoRanges;
}

}  // namespace zeva
