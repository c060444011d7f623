#pragma once
// The least-cost optimisers: KY_OPTIMIZER (compound feed, as-fed basis) and
// GR_OPTIMIZER (daily ration, dry-matter basis). Both are the one engine below,
// run by the constructor on the problem its caller gives (the commands and the
// windows pass the active problem, an engine its own copy): intake, refusals,
// the Big-M tableau, the simplex iterations, then the report step.
//
// Every field the report reads is public. Positions are 0-based throughout:
// columns, tableau rows, constraint rows (AROWNAMES), ABASIS, AINITBASIS,
// ARATIOPAIRS; -1 means "none" (NPIVROW, NPIVCOL, NKMOROW).
//
// Index spaces:
//   feed column      0 .. NFEEDCOLS-1, the priced feeds in feed-table order;
//   column           feed columns, then one surplus column per "Alt" row, then
//                    one artificial ("Sabit", "Alt") or slack ("Üst") column
//                    per tableau row, in row order;
//   constraint row   every nutrient, ratio and feed-limit line, limitless ones
//                    included (AROWNAMES, AROWTYPES, AUSERLIMITS);
//   tableau row      the constraint rows that have a limit, same order
//                    (ATABLEAU, AROWLIMITS, ABASIS, ACOSTB, ARHS, ATHETA,
//                    AINITBASIS).

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zeva {

class UserPort;
struct ActiveProblem;

using OptReal = std::optional<double>;

// Three parallel arrays {fixed, lower, upper} of optional reals.
enum LimitKind { LIM_FIX = 0, LIM_LOW = 1, LIM_UPP = 2 };
using LimitArrays = std::array<std::vector<OptReal>, 3>;

// One ratio definition: the two nutrient names as the ratio table holds them
// (untrimmed) and the ratio's three limits.
struct RatioDef {
    QString dividend;
    QString divisor;
    OptReal fix;
    OptReal low;
    OptReal upp;
};

// The dividend and divisor nutrient rows (positions in AROWNAMES) of a ratio row.
struct RatioPair {
    int dividend = 0;
    int divisor = 0;
};

// Row kinds as the report prints them.
inline const QString kKindFixed = QStringLiteral("Sabit");
inline const QString kKindLower = QStringLiteral("Alt");
inline const QString kKindUpper = QStringLiteral("Üst");
inline const QString kKindNone = QStringLiteral("Yok");

enum class ProblemKind { CompoundFeed, DailyRation };

// Why the iterations ended.
enum class StopReason {
    NotRun,            // refused before the iterations
    Optimal,           // no column can lower the cost
    NoEnteringColumn,  // some reduced cost is positive but no column can enter
    NoPivotRow,        // the ratio test found no row
    IterationCap,      // the iteration cap was reached
    Infeasible,        // the artificial columns cannot all reach 0
};

class Optimizer;

struct OptimizerOptions {
    // Most pivots the solve may make; none given: 50 x (rows + columns).
    std::optional<int> iterationCap;
    // Replaces the report step (SONUCDOSYA) when set: it gets the solved
    // optimiser and answers what SONUCDOSYA would.
    std::function<bool(Optimizer&)> reportStep;
    // The clock of the report's date and time line; none given: the current
    // local time.
    std::function<QDateTime()> clock;
    // A formula at or near the optimum, one amount per feed column (as
    // ACOST orders them, in the simplex's units), e.g. that of a problem
    // which differs in a few limits: the feed columns it uses and the
    // surplus or slack columns of the rows it leaves room in are brought
    // into the basis before the iterations, which go on from there. A start
    // that leaves some value below 0 is dropped: the iterations start from
    // the Big-M basis. Empty: the Big-M basis.
    std::vector<double> startFormula;
    // How the cold iterations hold the tableau: by columns or by rows; none
    // given: by columns from some size on, where that is faster. Both give
    // the same values to the last bit.
    std::optional<bool> byColumns;
};

class Optimizer {
public:
    virtual ~Optimizer() = default;
    Optimizer(const Optimizer&) = delete;
    Optimizer& operator=(const Optimizer&) = delete;

    // ---- The solve's fields, in the order the report knows them ----
    LimitArrays AYMLIMITS;              // per feed column, as the user gave them
    LimitArrays AROWLIMITS;             // per tableau row: its right-hand side in its kind
    std::vector<RatioDef> ABMODEFS;     // ratio definitions (extra upper ones appended)
    QStringList ACOLNAMES;              // feed column names
    std::vector<int> ABASIS;            // basic column per tableau row
    QStringList AROWNAMES;              // constraint row names
    QStringList AROWTYPES;              // "Sabit", "Alt", "Üst", "Yok" per constraint row
    std::vector<RatioPair> ARATIOPAIRS; // per ratio constraint row
    std::vector<std::vector<double>> ATABLEAU;  // tableau rows x columns
    // Compound feed: the cost of every column (prices, then the added columns).
    // Daily ration: the prices as entered, one per feed column; without a
    // "KMO" row it is the simplex cost vector as well.
    std::vector<double> ACOST;
    // Daily ration only: the cost of every column as the simplex uses it.
    std::vector<double> ASIMPLEXCOST;
    double NBIGM = 0.0;                 // penalty cost of an artificial column
    int NFEEDCOLS = 0;
    int NBMROWS = 0;                    // nutrient rows (extra upper rows and limitless ones included)
    LimitArrays AUSERLIMITS;            // per constraint row, as the report shows it
    std::vector<std::vector<double>> ABMMATRIX;  // NBMROWS nutrient rows x feed columns
    std::vector<double> ACOSTB;         // cost of the basic column per tableau row
    std::vector<double> ARHS;           // value of the basic column per tableau row
    std::vector<double> AZROW;          // z_j per column
    std::vector<double> ATHETA;         // last ratio-test quotients
    int NPIVROW = -1;
    int NPIVCOL = -1;
    std::vector<double> AZC;            // z_j - c_j per column
    std::vector<int> AINITBASIS;        // starting basic column per tableau row
    QString CAMOUNT;                    // from the parameter dialog
    QString CCURRENCY;
    QString CWEIGHTUNIT;
    UserPort* OOWNER = nullptr;         // every box and dialog of the solve goes here
    bool LRESULT = false;
    QList<QPair<QString, QString>> AKMM_DATA;  // compound feed: filled by the report of an optimum
    // Daily ration: the dry-matter ratio (%) of every feed column; empty
    // without a "KMO" row. NKMOROW: position of "KMO" among the nutrient rows,
    // -1 when there is none.
    std::vector<double> AKMOVALUES;
    int NKMOROW = -1;
    // The feed column of every feed-limit row, in the order of those rows
    // (they follow the nutrient and ratio rows in AROWNAMES). Feed names may
    // repeat, so the report finds a limited feed by its column, not its name.
    std::vector<int> feedLimitColumns;

    // ---- How the solve ended ----
    ProblemKind kind;
    StopReason stopReason = StopReason::NotRun;
    bool optimumFound = false;   // the final basis is a feasible optimum
    int iterations = 0;          // pivots made
    int iterationCap = 0;        // the cap in force
    std::vector<char> artificial;  // per column: an artificial column
    std::vector<char> barred;      // per column: kept from entering the basis

    // ---- Queries of the report ----
    // The requested value of a constraint row: its fixed, else lower, else
    // upper limit; none for a limitless row.
    OptReal ACTSINVALUE(int row) const;
    // The 7-character violation mark of a limit line.
    QString ISARETVARMI(bool skip, int row, double reached, double limit) const;
    // The cost vector of the simplex (ACOST or ASIMPLEXCOST).
    const std::vector<double>& simplexCost() const;
    bool isArtificial(int column) const;
    // First tableau row in which the column is basic; -1 when it is not basic.
    int basicRow(int column) const;

    // Closes the please-wait box the caller put up (once).
    void closeWait();
    // The time the report prints.
    QDateTime reportTime() const;

    // ---- The report step ----
    // Asks the report parameters and writes the solution report. Runs once,
    // after the iterations, whatever ended them.
    bool SONUCDOSYA();

    // Releases the working arrays; the object is not used afterwards.
    void DESTROY_OLDS();

    // ---- Steps of the solve (public for tests) ----
    void KRITER();
    bool HEPSI() const;
    bool GVEKTOR();
    bool HESTETA();
    void TABLODEGIS();

    static QString GETNTRUNCATED(const QString& c1, const QString& c2);

    // ---- Warm re-solves ----
    // After a solve that found an optimum, the problem changes in one number
    // and is solved again from the optimal basis instead of the Big-M start.
    // No box is shown and no report is written. The working fields
    // (ATABLEAU, ARHS, ACOSTB, AZROW, AZC) stay in the scale of the
    // iterations from the first re-solve on, ready for the next one;
    // amountOf and feedAmounts give the amounts in the problem's units. Both
    // answer FALSE when there is no optimum to start from, the row or column
    // does not exist, the value is below 0, or the basis cannot carry the
    // change; the caller then solves afresh (a new optimiser). Only the ratio
    // case below may have changed the object by then.
    //
    // The price (as entered) of feed column `column` becomes `price`. The
    // basis stays feasible: the iterations go on from it.
    bool resolveWithPrice(int column, double price);
    // The limit of tableau row `row` becomes `value`. A nutrient or feed
    // limit moves the basic values only: when none falls below 0 the basis is
    // still optimal, else the dual simplex goes on from it (the reduced costs
    // did not move) to the new optimum, or to the proof that there is none.
    // A ratio's limit sits in its row's coefficients: the basis is updated
    // for the new row and the primal or dual iterations go on from it; when
    // it is neither feasible nor dual feasible the answer is FALSE and the
    // object is good for no further warm re-solve.
    bool resolveWithLimit(int row, double value);
    // One row more: sum_j a_j x_j >= limit (`lower`) or <= limit over the
    // feed columns (`coefficients`, one per feed column, in the problem's
    // units). The row comes with a slack column of its own, basic in it, and
    // is written in the working fields only: the constraint rows, the names
    // and the report know nothing of it, so a solution report or ranging
    // wants a fresh solve. The reduced costs do not move: when the optimum
    // misses the row, the dual simplex goes on from the basis to the new
    // optimum, or to the proof that there is none. FALSE when there is no
    // optimum to start from or the coefficients are not numbers.
    bool resolveWithRow(const std::vector<double>& coefficients, bool lower, double limit);
    // The dual value of tableau row `row` at the optimum: the change of the
    // cost per unit of its right-hand side, in the problem's units (a row
    // added as a lower limit is held negated: "-a x <= -limit").
    double rowDual(int row) const;
    // The ratio-table row that ratio row `ratioRow` (position in
    // ARATIOPAIRS) comes from; -1 when there is none.
    int ratioTableRow(int ratioRow) const;
    // The constraint row (position in AROWNAMES) of a tableau row; -1 when
    // there is none.
    int constraintRowOf(int tableauRow) const;
    // The feed-table row of a feed column, and the nutrient-table row of a
    // nutrient row (position < NBMROWS, the extra upper rows included); -1
    // when there is none.
    int feedTableRow(int column) const;
    int nutrientTableRow(int row) const;
    // The solve afresh this object holds, unique in the process (the warm
    // re-solves keep it): what is kept for one solve is known by it, never by
    // the object's address, which a later optimiser may take.
    std::uint64_t solveId() const { return solveId_; }
    // The amount of feed column `column` in the solution (0 when not basic),
    // and the amounts of every feed column.
    double amountOf(int column) const;
    std::vector<double> feedAmounts() const;

protected:
    // `problem` is read by the constructor only.
    Optimizer(UserPort& port, const ActiveProblem& problem, ProblemKind kind, OptimizerOptions options);

private:
    bool SINDIZOLUSUMU(const ActiveProblem& p);
    bool HFVERILMEDI() const;
    void buildTableau(const ActiveProblem& p);
    void FIATSIZYEM();
    void BMUSTLIMADD();
    void ADDBMTYPE();
    void BMOADD();
    void BMOUSTLIMADD();
    void YEMMADADD();
    void DELBMSINSIZ();
    void BMESITLIK();
    void SDEGISKEN();
    void ADDNMATKOL(int row, double value);
    void appendCost(double cost);
    bool dryMatterCosts();
    void refuse(const QString& text);
    void iterate();
    StopReason runLoop();
    StopReason runPivots();
    void pivotColumns();
    void tableauToColumns();
    void findTwins();
    void writeTwin(int j);
    void partTwins(int j);
    void mendTwins();
    void listColumns();
    void list(int j);
    void unlist(int j);
    void tableauToRows();
    // Entry (row i, column j) of the tableau, held by rows or by columns.
    double cell(int i, int j) const;
    bool CHEKCASES();
    int CHEKNEGA(int row) const;
    StopReason runToOptimum();
    StopReason afterBigM();
    void scaleProblem();
    void unscaleProblem();
    bool artificialAbove(double level) const;
    bool artificialPositive() const;
    void useCosts(const std::vector<double>& costs);
    int leavingRow(const std::vector<int>& candidates);
    bool hasPositiveEntry(int column) const;
    void rescaleProblem();
    void crashStart();
    void finishIterations(StopReason r);
    bool warmReady() const;
    // `first`: a row that leaves first when its value is below 0 at all.
    StopReason dualSimplex(int first = -1);
    bool resolveWithRatio(int row, int c, int k, double value);
    void enterWarmScale();
    // Records why the iterations ended and whether the basis is a feasible
    // optimum (cold and warm solves alike).
    void settleStop(StopReason r);
    OptimizerOptions options_;
    std::uint64_t solveId_ = 0;
    bool waitOpen_ = true;
    bool bland_ = false;
    bool warmScaled_ = false;  // working fields in the iterations' scale (warm re-solves)
    bool pricedAhead_ = false; // the next run starts from the pricing row as it stands
    bool warmBroken_ = false;  // a warm re-solve failed half way: none starts from here
    std::vector<int> ratioDefSource_;  // per ratio definition: its ratio-table row
    std::vector<int> ratioRowSource_;  // per ratio row (ARATIOPAIRS): its ratio-table row
    const std::vector<double>* costs_ = nullptr;  // the cost vector in force
    std::vector<double> phaseOneCost_;
    std::vector<double> scaledCost_;  // simplex costs of the scaled columns
    std::vector<double> rowScale_;    // per tableau row
    std::vector<double> colScale_;    // per column
    int addedColumns_ = 0;            // columns so far, while BMESITLIK and SDEGISKEN add them
    std::vector<int> candidateRows_;  // ratio test
    std::vector<int> tiedRows_;
    std::vector<int> positiveColumns_;  // entering column: those with a positive reduced cost
    std::vector<double> reach_;       // ratio test: how far each row lets the step go
    std::vector<double> pivotColumn_; // ratio test over the tableau held by rows
    std::vector<int> nzIndex_;        // pivot row's non-zero entries
    std::vector<double> nzValue_;
    // The cold iterations on a tableau of some size hold it by columns
    // (colData_, column j from j * colStride_ on; ATABLEAU's rows are empty
    // meanwhile): a pivot then updates only the columns its row has an entry
    // in, each one run of memory. The warm re-solves keep it by rows.
    bool byColumns_ = false;          // the iterations running are the cold ones
    bool columnMode_ = false;         // colTab_ holds the tableau now
    int colRows_ = 0;
    size_t colStride_ = 0;            // doubles from one column to the next
    std::vector<double> colTab_;
    double* colData_ = nullptr;       // column 0 in colTab_
    std::vector<int> twinOf_;         // per column: the column it is held as the negative of, or -1
    std::vector<int> twinColumns_;    // the columns so held
    std::vector<char> heldColumn_;    // per column: 1 when its own values are kept up to date
    bool listed_ = false;             // a pivot reads the row of listedColumns_ only
    std::vector<int> listedColumns_;  // columns out of the basis and held, in no order
    std::vector<int> listedAt_;       // per column: its place in listedColumns_, or -1
    std::vector<char> basicColumn_;   // per column: in the basis
    std::vector<double> multipliers_; // pivot column, 0 in the pivot row
    std::vector<double> pivotRow_;
    std::vector<OptReal> prices_;     // prices of the feed columns during intake
    std::vector<int> feedRows_;       // feed-table row of every feed column at intake
    std::vector<int> feedRowsKept_;   // feed-table row of every feed column of the solve
    std::vector<int> extraUpperOf_;   // per extra upper nutrient row: the row it was split from
    std::vector<int> nutrientRows_;   // nutrient-table row of every nutrient row at intake
};

// A compound-feed problem (type "K").
class KY_OPTIMIZER : public Optimizer {
public:
    KY_OPTIMIZER(UserPort& port, const ActiveProblem& problem, OptimizerOptions options = {});
    bool RESULT() const { return LRESULT; }
};

// A daily-ration problem (type "G").
class GR_OPTIMIZER : public Optimizer {
public:
    GR_OPTIMIZER(UserPort& port, const ActiveProblem& problem, OptimizerOptions options = {});
};

// The ratios of `problem` that the solve passes over because a nutrient they
// name (trimmed, letter case counting) is not among the problem's nutrients:
// one line per such ratio, naming the ratio and what it lacks. Ratios without
// both names take no part and are not named.
QStringList unusedRatioLines(const ActiveProblem& problem);

// Whether a compound feed's tables (feeds, nutrients and the matrix, as the
// problem holds them) have an AGIRLIK row: a row in which every priced feed
// counts 1 and whose value is fixed, whatever its name. The one rule of the
// single solve and the plan.
bool hasWeightRow(const QList<QStringList>& feeds, const QList<QStringList>& nutrients,
                  const QList<QStringList>& matrix);

// A compound feed without an AGIRLIK row (see hasWeightRow): its shares need
// not add up to 1, so the text (optimizer_text::kNoWeightRow) says what to
// add; empty for any other problem.
QString missingWeightRowText(const ActiveProblem& problem);

// Before a solve of `problem`: one warning box ("Uyarı...") with
// missingWeightRowText() and every ratio of unusedRatioLines(), nothing when
// there is none. The solve goes on after it.
void warnUnusedRatios(UserPort& port, const ActiveProblem& problem);

// Texts of the solve's boxes.
namespace optimizer_text {
extern const QString kNoPrice;
extern const QString kNoLimit;
extern const QString kNoKmoRow;
extern const QString kShapeMismatch;
extern const QString kNoWeightRow;
extern const QString kKmoDropped;
extern const QString kNoKmoFeed;
extern const QString kIterationCap;
}  // namespace optimizer_text

}  // namespace zeva
