#pragma once
// Exact batches: the least-cost batch a mixer can weigh, solved as a
// mixed-integer programme (GLPK's branch and cut) per product and batch size.
//
// Each feed is weighed on one of three places, decided on its plan amount
// per batch `a` (D: the scale's divisions, 10 unless set):
//   macro scale: a feed of at least D of its steps and at least its least
//                weighing (a feed of 5 % of the batch or more: whatever its
//                least weighing); a whole number of its step, and either
//                absent or at least its least weighing and D steps;
//   micro scale: else, given one, a feed of at least D of its steps; a whole
//                number of them, absent or at least D;
//   by hand:     else, a whole number of the hand step (1 g), at most `a`
//                rounded up to it.
// A feed under a stock line stays within the plan's share of that stock.
// On the batch as weighed (its weights' sum W): every nutrient and ratio
// limit of the problem is met (a fixed one as the batch sheet shows it, to 4
// decimals); every feed limit is met on W, a fixed share to within half the
// feed's step. Optionally the batch draws from at most so many of the macro
// scale's bins. W is the batch size where some batch of that sum meets
// them, else the sum nearest it (within half the coarsest step) that one
// does, of its two sides the cheaper per unit; the least cost of that sum.
// Each feed's presence switch is tied to its own largest weight, and the
// answer is checked against every rule from the weights as printed.
// Where no batch meets them (confirmed by a second solve), the limits that
// conflict are found as the diagnosis finds them: each limit (and the batch
// size) may give way at a cost in proportion to its size; those that give
// way in the least-cost such batch are named, and the settings (bins, least
// weighings, steps) without which, each by itself, a batch exists.

#include "planning/plan.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zeva::planning {

struct BatchOptions {
    bool exact = false;     // solve the batch sheets' weights (else rounded)
    OptNum maxBins;         // most feeds drawn from the macro scale's bins
    OptNum microStep;       // the micro scale's step; none: by hand
    double handStep = 0.001;  // the step of what is weighed by hand (1 g)
    int scaleDivisions = 10;  // a scale weighs a feed of at least so many of its steps
    double timeLimit = 10.0;  // seconds per product, the search for the limits that give way included
    QString modelFile;        // the bench: the model written here (free MPS) before it is solved
};

enum class WeighPlace { Macro, Micro, Hand };

// One product's batch to solve: per feed (the product's priced feeds) its
// plan amount per batch, step and least weighing (0: none). A feed the stock
// limits is held to the plan's share of its stock: with `stockMost` at most
// its plan amount (the stock's amount available holds over the plan), with
// `stockLeast` at least it (the stock's least use holds).
struct BatchModel {
    double batchSize = 0.0;
    std::vector<double> planAmount;
    std::vector<double> step;
    std::vector<double> leastWeighing;
    std::vector<char> stockMost, stockLeast;  // empty: none
};

struct ExactBatch {
    enum class Status {
        Optimal,      // the least-cost batch
        TimeLimit,    // the best batch found when the time ran out (gap)
        NoBatch,      // no batch meets the limits (conflicts)
        NoneInTime,   // the time ran out before any batch was found
        Failed,       // the solver failed, or its answer broke a limit (failure says which)
    };
    Status status = Status::NoBatch;
    std::vector<double> weight;       // per feed, per batch
    std::vector<WeighPlace> place;    // per feed
    double cost = 0.0;                // per batch
    double gap = 0.0;                 // relative, between the batch and the best bound; below 0: no bound known
    int nodes = 0;                    // of the branch-and-bound tree
    double total = 0.0;               // the weights' sum
    double size = 0.0;                // the batch size asked for
    QStringList conflicts;            // "HP Alt", ... (NoBatch)
    QStringList settings;             // NoBatch: the settings without which a batch exists
    QString failure;                  // Failed: why, in Turkish
    bool found() const { return status == Status::Optimal || status == Status::TimeLimit; }
};

// The steps a scale can have and the least weighings, in the weight unit:
// a step from 0.0001 to 1000, a least weighing from 0 to 100000.
inline constexpr double kLeastStep = 0.0001;
inline constexpr double kMostStep = 1000.0;
inline constexpr double kMostLeastWeighing = 100000.0;
// Why `step` cannot be a scale's step ("0,0000001 bir terazinin adımı olamaz:
// adım 0,0001 ile 1000 arasında olmalı."); empty when it can.
QString stepFault(double step);
// Why `least` cannot be a least weighing; empty when it can.
QString leastWeighingFault(double least);
// Why the options cannot be used (a step, the divisions, the bins); empty
// when they can.
QString batchOptionsFault(const BatchOptions& options);

// Where each feed is weighed (see above).
std::vector<WeighPlace> weighPlaces(const BatchModel& m, const BatchOptions& options);

// The step of feed `j` on its scale.
double placeStep(const BatchModel& m, const BatchOptions& options, const std::vector<WeighPlace>& place, size_t j);

// The decimals a weight on a scale of `step` is printed with (5: 0, 0.5: 1,
// 0.01: 2, 0.005: 3; at most 4).
int weightDecimals(double step);

// The finest step every step in use (by a feed the plan uses) is a whole
// number of.
double weighingGrid(const BatchModel& m, const BatchOptions& options, const std::vector<WeighPlace>& place);

// An order of `amount` split into batches of the mixer's `capacity`: a
// whole number of batches, each of a whole number of `grid`, the larger
// first, adding up to the amount where it is a whole number of the grid.
struct BatchRun {
    int count = 0;
    double size = 0.0;
};
std::vector<BatchRun> splitOrder(double amount, double capacity, double grid);

// What the weights `weight` (as printed) of a batch of `size` break of the
// rules above and of the product's limits, in Turkish; empty when nothing.
QStringList batchFaults(const Product& product, const BatchModel& m, const BatchOptions& options,
                        const std::vector<WeighPlace>& place, const std::vector<double>& weight);

// Solves the batch of `product`.
ExactBatch solveExactBatch(const Product& product, const BatchModel& m, const BatchOptions& options);

// The status line of a batch for the sheet and the window: "Tam harman: en
// düşük maliyetli harman (N düğüm)." and the like.
QString exactBatchNote(const ExactBatch& b);


}  // namespace zeva::planning
