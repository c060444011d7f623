#include "core/optimizer.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/userport.h"
#include "platform/runtime.h"
#include "platform/tolerance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace zeva {

namespace optimizer_text {
const QString kNoPrice = QStringLiteral(
    "Yem maddelerine fiyat verilmedi...\n\n"
    "NOT: ZEVA 2.0 çözümleri En Düşük Maliyetli olarak yürütmektedir.\n"
    "Bir çözüm elde edebilmek için, en az iki yem maddesine fiyat verilmelidir.\n"
    "Fiyat verilmeyen diğer yem maddeleri ise hesaplamaya girmez ve sonuç\n"
    "raporunda yer almazlar.");
const QString kNoLimit = QStringLiteral(
    "Hiç besin maddesi sınırı verilmedi...\n\n"
    "NOT: Bir hesap yürütebilmek için, en az iki adet besin maddesi sınırı\n"
    "verilmelidir. Sınır verilmeyen diğer besin maddeleri ise, raporda yer\n"
    "alsalar da, hesaplamada dikkate alınmazlar.");
const QString kNoKmoRow = QStringLiteral(
    "Besin Maddeleri girişinde Kuru Madde Oranı (KMO, %) girilmedi...\n\n"
    "NOT: Günde verilecek yem maddesi miktarlarının hesaplanması için\n"
    "bu  oran  gerekli. Şimdi  sadece  KM  için  bir çözüm  elde edilecek.\n"
    "Günlük verilecek miktarlar ayrıca hesaplanmalıdır.");
const QString kShapeMismatch = QStringLiteral("Aktif matris yem ve besin maddesi tablolarıyla uyuşmuyor...");
const QString kKmoDropped = QStringLiteral("Kuru madde oranı (KMO) verilmeyen yem maddeleri hesaplamaya alınmadı:");
const QString kNoKmoFeed = QStringLiteral("Kuru madde oranı (KMO) verilmiş, fiyatlı yem maddesi yok...");
const QString kIterationCap = QStringLiteral("Çözüm yineleme sınırına ulaştı; optimum bulunamadı...");
const QString kNoWeightRow = QStringLiteral(
    "AGIRLIK satırı yok: karışımdaki yem maddelerinin payları toplamı 1 olmayabilir.\n"
    "Besin maddesi tablosuna AGIRLIK satırını ekleyin: birimi Kg/Kg, her yem maddesi "
    "için 1, sabit değeri 1.");
}  // namespace optimizer_text

namespace {

// After this many pivots in a row that do not move the solution, the entering
// and leaving choices follow the smallest-index rule, which cannot cycle.
constexpr int kBlandAfter = 50;

// Entries at or below this are zeros left by round-off.
constexpr double kEntryFloor = 1e-13;
// How far below 0 a value may be pushed by one pivot step.
constexpr double kOvershoot = 1e-9;
// Pivots between two full pricings (between them the pricing row is updated
// with the tableau).
constexpr int kRepriceEvery = 50;
// The cold iterations hold a tableau of at least this many entries by
// columns.
constexpr size_t kColumnsFrom = 4096;
// An artificial column at or below this level is at 0 up to round-off.
constexpr double kRoundOff = 1e-10;

const QString& cellOf(const Row& row, int i)
{
    static const QString none;
    return i < row.size() ? row.at(i) : none;
}

// The number a table cell holds; none for a blank cell. Numeric text
// (blanks, digits, at most one point) is read here directly: its digits over a
// power of ten are exact in a double, so the quotient is the correctly rounded
// value, as Val gives it. Anything else goes through Val.
OptReal numberOf(const QString& cell)
{
    static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const char16_t* c = reinterpret_cast<const char16_t*>(cell.constData());
    const qsizetype n = cell.size();
    // A cell is right-aligned in its width.
    qsizetype i = firstNonBlank(cell);
    if (i == n)
        return std::nullopt;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(c[i]) - u'0';
        if (d < 10) {
            digits = digits * 10 + d;  // past 15 digits it no longer counts
            ++count;
            decimals += decimals >= 0;
        } else if (c[i] == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    while (i < n && c[i] == u' ')
        ++i;
    if (i < n || count == 0 || count > 15 || decimals > 12)
        return Val(cell);
    const double v = static_cast<double>(digits);
    return decimals > 0 ? v / kPow10[decimals] : v;
}

// Cells read ahead of the one being read, and the asking.
constexpr size_t kReadAhead = 8;
inline void prefetchText(const QString& cell)
{
#if defined(__GNUC__)
    __builtin_prefetch(cell.constData());
#else
    (void)cell;
#endif
}

bool matrixColumnBlank(const Table& m, int col)
{
    for (const Row& r : m)
        if (col < r.size() && !isBlankCell(r.at(col)))
            return false;
    return true;
}

bool matrixRowBlank(const Row& r)
{
    for (const QString& c : r)
        if (!isBlankCell(c))
            return false;
    return true;
}

// t[j] -= f * p[j] for every j: the inner loop of the pivot, built for the
// wider vector units too where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZEVA_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ZEVA_WIDE_VECTORS
#endif
ZEVA_WIDE_VECTORS void rowSubtract(double* __restrict t, const double* __restrict p, size_t n, double f)
{
    for (size_t j = 0; j < n; ++j)
        t[j] -= f * p[j];
}

// t[idx[n]] -= f * value[n]: the same over the non-zero entries only.
void scatterSubtract(double* __restrict t, const int* __restrict idx, const double* __restrict value,
                     size_t count, double f)
{
    for (size_t n = 0; n < count; ++n)
        t[idx[n]] -= f * value[n];
}

// t[i] -= m[i] * p for every i: a pivot's update of one column of the
// tableau held by columns, as rowSubtract updates a row (the same products,
// rounded the same way).
ZEVA_WIDE_VECTORS void columnSubtract(double* __restrict t, const double* __restrict m, size_t n, double p)
{
    for (size_t i = 0; i < n; ++i)
        t[i] -= m[i] * p;
}

// The same for four columns at once, which keeps more of memory busy.
ZEVA_WIDE_VECTORS void columnSubtract4(double* __restrict t0, double* __restrict t1, double* __restrict t2,
                                       double* __restrict t3, const double* __restrict m, size_t n,
                                       const double* __restrict p)
{
    const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
    for (size_t i = 0; i < n; ++i) {
        const double f = m[i];
        t0[i] -= f * p0;
        t1[i] -= f * p1;
        t2[i] -= f * p2;
        t3[i] -= f * p3;
    }
}

// The ratio test's quotients for one column a over the values b: where
// a[i] > kEntryFloor, theta[i] = max(b[i], 0) / a[i] and reach[i] the same
// with kOvershoot added to the value; elsewhere theta[i] = 0 and reach[i]
// infinite. Every quotient is worked out and the unused ones masked away,
// four rows at a time, so that the divisions run in vector units.
ZEVA_WIDE_VECTORS void ratioQuotients(const double* __restrict a, const double* __restrict b,
                                      double* __restrict theta, double* __restrict reach, size_t n)
{
    constexpr double kNone = std::numeric_limits<double>::infinity();
    size_t i = 0;
#if defined(__GNUC__)
    using Lanes = double __attribute__((vector_size(32)));
    using Masks = long long __attribute__((vector_size(32)));
    const Lanes zero = {0.0, 0.0, 0.0, 0.0};
    const Lanes floor = {kEntryFloor, kEntryFloor, kEntryFloor, kEntryFloor};
    const Lanes overshoot = {kOvershoot, kOvershoot, kOvershoot, kOvershoot};
    const Lanes none = {kNone, kNone, kNone, kNone};
    for (; i + 4 <= n; i += 4) {
        Lanes av, bv;
        std::memcpy(&av, a + i, sizeof av);
        std::memcpy(&bv, b + i, sizeof bv);
        const Masks negative = bv < zero;  // std::max(b, 0.0): b unless b < 0
        bv = reinterpret_cast<Lanes>(reinterpret_cast<Masks>(bv) & ~negative);
        const Lanes q = bv / av;
        const Lanes qr = (bv + overshoot) / av;
        const Masks skip = av <= floor;
        const Lanes th = reinterpret_cast<Lanes>(reinterpret_cast<Masks>(q) & ~skip);
        const Lanes rc = reinterpret_cast<Lanes>((reinterpret_cast<Masks>(qr) & ~skip) |
                                                 (reinterpret_cast<Masks>(none) & skip));
        std::memcpy(theta + i, &th, sizeof th);
        std::memcpy(reach + i, &rc, sizeof rc);
    }
#endif
    for (; i < n; ++i) {
        const double ai = a[i];
        const double bi = std::max(b[i], 0.0);
        const bool counts = !(ai <= kEntryFloor);
        theta[i] = counts ? bi / ai : 0.0;
        reach[i] = counts ? (bi + kOvershoot) / ai : kNone;
    }
}

// The same for a sparse pivot row, rounded as scatterSubtract rounds.
void columnSubtractPlain(double* __restrict t, const double* __restrict m, size_t n, double p)
{
    for (size_t i = 0; i < n; ++i)
        t[i] -= m[i] * p;
}

template <typename T>
void eraseAt(std::vector<T>& v, int i)
{
    v.erase(v.begin() + i);
}

// A new solve's id: 1, 2, ... in the order of the solves, over every thread.
std::uint64_t nextSolveId()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ratios the solve cannot use

QStringList unusedRatioLines(const ActiveProblem& p)
{
    QStringList nutrients;
    for (const Row& r : p.ABMTABLE) {
        const QString name = AllTrim(cellOf(r, BMNAME));
        if (!name.isEmpty())
            nutrients << name;
    }
    QStringList lines;
    for (const Row& r : p.ABMOTABLE) {
        const QString c1 = AllTrim(cellOf(r, BMONAME1));
        const QString c2 = AllTrim(cellOf(r, BMONAME2));
        if (c1.isEmpty() || c2.isEmpty())
            continue;
        QStringList missing;
        for (const QString& name : {c1, c2})
            if (!nutrients.contains(name) && !missing.contains(name))
                missing << name;
        if (missing.isEmpty())
            continue;
        const QString what = missing.size() == 1
            ? missing.first() + QStringLiteral(" besin maddesi")
            : missing.join(QStringLiteral(" ve ")) + QStringLiteral(" besin maddeleri");
        const QString line = c1 + QLatin1Char('/') + c2 + QStringLiteral(": ") + what
            + QStringLiteral(" problemde yok; bu oran çözümde kullanılmadı.");
        if (!lines.contains(line))
            lines << line;
    }
    return lines;
}

bool hasWeightRow(const Table& feeds, const Table& nutrients, const Table& matrix)
{
    // A row holds the shares to a sum when every priced feed counts 1 in it
    // and its value is fixed (a fixed limit, or equal lower and upper ones),
    // whatever its name.
    const auto given = [](const QString& cell) { return !isBlankCell(cell); };
    for (qsizetype i = 0; i < nutrients.size(); ++i) {
        const Row& r = nutrients.at(i);
        const bool fixed = given(cellOf(r, BMFIX))
                           || (given(cellOf(r, BMLLIMIT)) && given(cellOf(r, BMULIMIT))
                               && Val(cellOf(r, BMLLIMIT)) == Val(cellOf(r, BMULIMIT)));
        if (!fixed)
            continue;
        const Row cells = matrix.value(i);
        bool ones = true;
        for (qsizetype j = 0; j < feeds.size() && ones; ++j) {
            const Row& feed = feeds.at(j);
            if (given(cellOf(feed, YMNAME)) && given(cellOf(feed, YMPRICE)))
                ones = std::fabs(Val(cells.value(j)) - 1.0) < 1e-9;
        }
        if (ones)
            return true;
    }
    return false;
}

QString missingWeightRowText(const ActiveProblem& p)
{
    if (!ExactEqual(p.APARAMS.value(PRM_TYPE), QStringLiteral("K")) || p.AYMTABLE.isEmpty())
        return {};
    return hasWeightRow(p.AYMTABLE, p.ABMTABLE, p.AMATRIX) ? QString() : optimizer_text::kNoWeightRow;
}

void warnUnusedRatios(UserPort& port, const ActiveProblem& problem)
{
    QStringList lines = unusedRatioLines(problem);
    if (const QString weight = missingWeightRowText(problem); !weight.isEmpty())
        lines.prepend(weight);
    if (!lines.isEmpty())
        UYARI(port, lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------
// Construction and the order of the solve

KY_OPTIMIZER::KY_OPTIMIZER(UserPort& port, const ActiveProblem& problem, OptimizerOptions options)
    : Optimizer(port, problem, ProblemKind::CompoundFeed, std::move(options))
{
}

GR_OPTIMIZER::GR_OPTIMIZER(UserPort& port, const ActiveProblem& problem, OptimizerOptions options)
    : Optimizer(port, problem, ProblemKind::DailyRation, std::move(options))
{
}

Optimizer::Optimizer(UserPort& port, const ActiveProblem& problem, ProblemKind k, OptimizerOptions options)
    : OOWNER(&port), kind(k), options_(std::move(options)), solveId_(nextSolveId())
{
    using namespace optimizer_text;
    LRESULT = false;

    // Intake; a matrix out of step with its tables is refused here.
    if (!SINDIZOLUSUMU(problem))
        return;
    if (HFVERILMEDI()) {
        refuse(kNoPrice);
        return;
    }
    buildTableau(problem);
    FIATSIZYEM();

    // The penalty of the artificial columns, from the prices as entered.
    const double highest = ACOST.empty() ? 0.0 : ACOST[AMAX(ACOST) - 1];
    NBIGM = highest > 0.0 ? 100.0 * highest : 1.0;
    NFEEDCOLS = static_cast<int>(ACOST.size());

    BMUSTLIMADD();
    NBMROWS = static_cast<int>(AROWLIMITS[LIM_FIX].size());
    ADDBMTYPE();
    AUSERLIMITS = AROWLIMITS;
    ABMMATRIX = ATABLEAU;

    if (kind == ProblemKind::DailyRation && !dryMatterCosts())
        return;

    BMOADD();
    YEMMADADD();
    DELBMSINSIZ();
    if (AROWLIMITS[LIM_FIX].empty()) {
        refuse(kNoLimit);
        return;
    }
    BMESITLIK();
    SDEGISKEN();

    const int rows = static_cast<int>(ABASIS.size());
    const int cols = static_cast<int>(simplexCost().size());
    ACOSTB.assign(rows, 0.0);
    ARHS.assign(rows, 0.0);
    ATHETA.assign(rows, 0.0);
    AZROW.assign(cols, 0.0);
    AZC.assign(cols, 0.0);
    for (int i = 0; i < rows; ++i) {
        ACOSTB[i] = simplexCost()[ABASIS[i]];
        if (AROWLIMITS[LIM_FIX][i])
            ARHS[i] = *AROWLIMITS[LIM_FIX][i];
        else if (AROWLIMITS[LIM_LOW][i])
            ARHS[i] = *AROWLIMITS[LIM_LOW][i];
        else
            ARHS[i] = AROWLIMITS[LIM_UPP][i].value_or(0.0);
    }
    AINITBASIS = ABASIS;

    iterate();

    // ==== Report step ====
    // The parameter dialog and the solution report, from the final tableau.
    const bool answer = options_.reportStep ? options_.reportStep(*this) : SONUCDOSYA();
    if (kind == ProblemKind::CompoundFeed && answer)
        LRESULT = true;
}

void Optimizer::closeWait()
{
    if (waitOpen_) {
        waitOpen_ = false;
        OOWNER->waitClose();
    }
}

QDateTime Optimizer::reportTime() const
{
    return options_.clock ? options_.clock() : QDateTime::currentDateTime();
}

void Optimizer::refuse(const QString& text)
{
    closeWait();
    ERRBEEP(*OOWNER);
    ERRMESS(*OOWNER, text);
}

const std::vector<double>& Optimizer::simplexCost() const
{
    return kind == ProblemKind::DailyRation ? ASIMPLEXCOST : ACOST;
}

void Optimizer::appendCost(double cost)
{
    if (kind == ProblemKind::DailyRation) {
        ASIMPLEXCOST.push_back(cost);
        // Without dry-matter ratios the simplex runs on the prices themselves.
        if (NKMOROW < 0)
            ACOST.push_back(cost);
    } else {
        ACOST.push_back(cost);
    }
}

bool Optimizer::isArtificial(int column) const
{
    return column >= 0 && column < static_cast<int>(artificial.size()) && artificial[column];
}

int Optimizer::basicRow(int column) const
{
    for (int i = 0; i < static_cast<int>(ABASIS.size()); ++i)
        if (ABASIS[i] == column)
            return i;
    return -1;
}

void Optimizer::DESTROY_OLDS()
{
    ABMMATRIX.clear();
    for (auto& a : AUSERLIMITS)
        a.clear();
    AROWNAMES.clear();
    AROWTYPES.clear();
    ACOST.clear();
    ACOLNAMES.clear();
    ARATIOPAIRS.clear();
    AINITBASIS.clear();
    ATABLEAU.clear();
    feedLimitColumns.clear();
    ASIMPLEXCOST.clear();
    AKMOVALUES.clear();
    AKMM_DATA.clear();
}

// ---------------------------------------------------------------------------
// Intake

bool Optimizer::SINDIZOLUSUMU(const ActiveProblem& p)
{
    const Table& m = p.AMATRIX;
    const int matRows = static_cast<int>(m.size());
    int matCols = 0;
    for (const Row& r : m)
        matCols = std::max(matCols, static_cast<int>(r.size()));

    // Feed row i owns matrix column i and nutrient row i matrix row i. A
    // nameless row is left out together with its column or row; a named row
    // without one, or matrix content beyond the tables, is a mismatch.
    bool mismatch = false;
    feedRows_.clear();
    nutrientRows_.clear();
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        if (isBlankCell(cellOf(p.AYMTABLE.at(i), YMNAME)))
            continue;
        // With no matrix row there is no cell to miss: every feed has its column.
        if (matRows > 0 && i >= matCols)
            mismatch = true;
        feedRows_.push_back(i);
    }
    for (int c = static_cast<int>(p.AYMTABLE.size()); c < matCols; ++c)
        if (!matrixColumnBlank(m, c))
            mismatch = true;
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        if (isBlankCell(cellOf(p.ABMTABLE.at(i), BMNAME)))
            continue;
        if (i >= matRows)
            mismatch = true;
        nutrientRows_.push_back(i);
    }
    for (int r = static_cast<int>(p.ABMTABLE.size()); r < matRows; ++r)
        if (!matrixRowBlank(m.at(r)))
            mismatch = true;
    if (mismatch) {
        refuse(optimizer_text::kShapeMismatch);
        return false;
    }

    for (int i : feedRows_) {
        const Row& r = p.AYMTABLE.at(i);
        ACOLNAMES << AllTrim(cellOf(r, YMNAME));
        prices_.push_back(numberOf(cellOf(r, YMPRICE)));
        AYMLIMITS[LIM_FIX].push_back(numberOf(cellOf(r, YMFIX)));
        AYMLIMITS[LIM_LOW].push_back(numberOf(cellOf(r, YMLLIMIT)));
        AYMLIMITS[LIM_UPP].push_back(numberOf(cellOf(r, YMULIMIT)));
    }
    for (int i : nutrientRows_) {
        const Row& r = p.ABMTABLE.at(i);
        AROWNAMES << AllTrim(cellOf(r, BMNAME));
        AROWLIMITS[LIM_FIX].push_back(numberOf(cellOf(r, BMFIX)));
        AROWLIMITS[LIM_LOW].push_back(numberOf(cellOf(r, BMLLIMIT)));
        AROWLIMITS[LIM_UPP].push_back(numberOf(cellOf(r, BMULIMIT)));
    }
    for (int i = 0; i < p.ABMOTABLE.size(); ++i) {
        const Row& r = p.ABMOTABLE.at(i);
        const QString n1 = cellOf(r, BMONAME1);
        const QString n2 = cellOf(r, BMONAME2);
        if (isBlankCell(n1) || isBlankCell(n2))
            continue;
        ABMODEFS.push_back({n1, n2, numberOf(cellOf(r, BMOFIX)), numberOf(cellOf(r, BMOLLIMIT)),
                            numberOf(cellOf(r, BMOULIMIT))});
        ratioDefSource_.push_back(i);
    }
    return true;
}

bool Optimizer::HFVERILMEDI() const
{
    return std::none_of(prices_.begin(), prices_.end(), [](const OptReal& p) { return p.has_value(); });
}

void Optimizer::buildTableau(const ActiveProblem& p)
{
    const Table& m = p.AMATRIX;
    ATABLEAU.assign(nutrientRows_.size(), std::vector<double>(feedRows_.size(), 0.0));
    for (size_t r = 0; r < nutrientRows_.size(); ++r) {
        const Row& row = m.at(nutrientRows_[r]);
        const size_t feeds = feedRows_.size();
        for (size_t c = 0; c < feeds; ++c) {
            // Every cell's text lies apart in memory: the text of a cell a
            // few places on is asked for while this one is read.
            if (c + kReadAhead < feeds)
                prefetchText(cellOf(row, feedRows_[c + kReadAhead]));
            ATABLEAU[r][c] = numberOf(cellOf(row, feedRows_[c])).value_or(0.0);
        }
    }
}

void Optimizer::FIATSIZYEM()
{
    feedRowsKept_ = feedRows_;
    for (int n = static_cast<int>(prices_.size()) - 1; n >= 0; --n) {
        if (prices_[n])
            continue;
        eraseAt(feedRowsKept_, n);
        for (auto& row : ATABLEAU)
            eraseAt(row, n);
        ACOLNAMES.removeAt(n);
        eraseAt(prices_, n);
        for (auto& a : AYMLIMITS)
            eraseAt(a, n);
    }
    ACOST.clear();
    for (const OptReal& p : prices_)
        ACOST.push_back(*p);
}

// ---------------------------------------------------------------------------
// Tableau construction

void Optimizer::BMUSTLIMADD()
{
    auto& [fix, low, upp] = AROWLIMITS;
    for (size_t i = 0; i < fix.size(); ++i)
        if (fix[i]) {
            low[i].reset();
            upp[i].reset();
        }
    const size_t n = fix.size();
    for (size_t i = 0; i < n; ++i) {
        if (low[i] && upp[i]) {
            ATABLEAU.push_back(ATABLEAU[i]);
            fix.push_back(std::nullopt);
            low.push_back(std::nullopt);
            upp.push_back(upp[i]);
            upp[i].reset();
            AROWNAMES << AROWNAMES.at(static_cast<int>(i));
            extraUpperOf_.push_back(static_cast<int>(i));
        }
    }
}

void Optimizer::ADDBMTYPE()
{
    for (int i = 0; i < AROWNAMES.size(); ++i) {
        if (AROWLIMITS[LIM_FIX][i])
            AROWTYPES << kKindFixed;
        else if (AROWLIMITS[LIM_LOW][i])
            AROWTYPES << kKindLower;
        else if (AROWLIMITS[LIM_UPP][i])
            AROWTYPES << kKindUpper;
        else
            AROWTYPES << kKindNone;
    }
}

void Optimizer::BMOUSTLIMADD()
{
    for (RatioDef& d : ABMODEFS)
        if (d.fix) {
            d.low.reset();
            d.upp.reset();
        }
    const size_t n = ABMODEFS.size();
    for (size_t i = 0; i < n; ++i) {
        if (ABMODEFS[i].low && ABMODEFS[i].upp) {
            RatioDef extra{ABMODEFS[i].dividend, ABMODEFS[i].divisor, std::nullopt, std::nullopt, ABMODEFS[i].upp};
            ABMODEFS[i].upp.reset();
            ABMODEFS.push_back(extra);
            ratioDefSource_.push_back(ratioDefSource_[i]);
        }
    }
}

QString Optimizer::GETNTRUNCATED(const QString& c1, const QString& c2)
{
    QString c = c1 + QLatin1Char('/') + c2;
    if (c.size() > 20)
        c = c1.left(9) + QLatin1Char('/') + c2.left(9);
    return c;
}

void Optimizer::BMOADD()
{
    if (ABMODEFS.empty())
        return;
    BMOUSTLIMADD();
    // Ratios name nutrients: only the nutrient rows are searched.
    const QStringList nutrientNames = AROWNAMES.mid(0, NBMROWS);
    for (size_t def = 0; def < ABMODEFS.size(); ++def) {
        const RatioDef& d = ABMODEFS[def];
        const QString c1 = AllTrim(d.dividend);
        const QString c2 = AllTrim(d.divisor);
        const int p = static_cast<int>(nutrientNames.indexOf(c1));
        const int q = static_cast<int>(nutrientNames.indexOf(c2));
        if (p < 0 || q < 0)
            continue;
        ARATIOPAIRS.push_back({p, q});
        ratioRowSource_.push_back(ratioDefSource_[def]);
        AROWNAMES << GETNTRUNCATED(c1, c2);
        int k = -1;
        if (d.fix)
            k = LIM_FIX;
        else if (d.low)
            k = LIM_LOW;
        else if (d.upp)
            k = LIM_UPP;
        AROWTYPES << (k == LIM_FIX ? kKindFixed : k == LIM_LOW ? kKindLower : k == LIM_UPP ? kKindUpper : kKindNone);
        const OptReal ratio = k == LIM_FIX ? d.fix : k == LIM_LOW ? d.low : k == LIM_UPP ? d.upp : std::nullopt;
        for (int a = 0; a < 3; ++a)
            AUSERLIMITS[a].push_back(a == k ? ratio : std::nullopt);
        if (k < 0)
            continue;
        const double r = *ratio;
        std::vector<double> row(NFEEDCOLS);
        for (int j = 0; j < NFEEDCOLS; ++j)
            row[j] = ATABLEAU[p][j] - ATABLEAU[q][j] * r;
        ATABLEAU.push_back(std::move(row));
        for (int a = 0; a < 3; ++a)
            AROWLIMITS[a].push_back(a == k ? OptReal(0.0) : std::nullopt);
    }
}

void Optimizer::YEMMADADD()
{
    for (int i = 0; i < NFEEDCOLS; ++i)
        if (AYMLIMITS[LIM_FIX][i]) {
            AYMLIMITS[LIM_LOW][i].reset();
            AYMLIMITS[LIM_UPP][i].reset();
        }
    static const QString kinds[3] = {kKindFixed, kKindLower, kKindUpper};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < NFEEDCOLS; ++i) {
            const OptReal v = AYMLIMITS[k][i];
            if (!v)
                continue;
            AROWNAMES << ACOLNAMES.at(i);
            AROWTYPES << kinds[k];
            feedLimitColumns.push_back(i);
            std::vector<double> row(NFEEDCOLS, 0.0);
            row[i] = 1.0;
            ATABLEAU.push_back(std::move(row));
            for (int a = 0; a < 3; ++a) {
                AUSERLIMITS[a].push_back(a == k ? v : std::nullopt);
                AROWLIMITS[a].push_back(a == k ? v : std::nullopt);
            }
        }
    }
}

void Optimizer::DELBMSINSIZ()
{
    size_t i = 0;
    while (i < ATABLEAU.size()) {
        if (!AROWLIMITS[LIM_FIX][i] && !AROWLIMITS[LIM_LOW][i] && !AROWLIMITS[LIM_UPP][i]) {
            ATABLEAU.erase(ATABLEAU.begin() + static_cast<long>(i));
            for (auto& a : AROWLIMITS)
                a.erase(a.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// The rows are widened once, in BMESITLIK, to the columns still to come (all
// 0.0); each added column then only sets its one entry.
void Optimizer::ADDNMATKOL(int row, double value)
{
    ATABLEAU[row][addedColumns_++] = value;
}

void Optimizer::BMESITLIK()
{
    const size_t rows = ATABLEAU.size();
    size_t lower = 0;
    for (size_t i = 0; i < rows; ++i)
        if (AROWLIMITS[LIM_LOW][i])
            ++lower;
    for (auto& r : ATABLEAU)
        r.resize(static_cast<size_t>(NFEEDCOLS) + lower + rows, 0.0);
    addedColumns_ = NFEEDCOLS;
    artificial.assign(NFEEDCOLS, 0);

    for (size_t i = 0; i < rows; ++i) {
        if (AROWLIMITS[LIM_LOW][i]) {
            ADDNMATKOL(static_cast<int>(i), -1.0);
            appendCost(0.0);
            artificial.push_back(0);
        }
    }
}

void Optimizer::SDEGISKEN()
{
    for (size_t i = 0; i < ATABLEAU.size(); ++i) {
        const bool needsArtificial = AROWLIMITS[LIM_FIX][i] || AROWLIMITS[LIM_LOW][i];
        ADDNMATKOL(static_cast<int>(i), 1.0);
        appendCost(needsArtificial ? NBIGM : 0.0);
        artificial.push_back(needsArtificial ? 1 : 0);
        ABASIS.push_back(addedColumns_ - 1);
    }
    barred.assign(artificial.size(), 0);
}

// ---------------------------------------------------------------------------
// Daily ration: prices per unit of dry matter

bool Optimizer::dryMatterCosts()
{
    using namespace optimizer_text;
    NKMOROW = static_cast<int>(AROWNAMES.mid(0, NBMROWS).indexOf(QStringLiteral("KMO")));
    if (NKMOROW < 0) {
        NKMOROW = -1;
        ERRBEEP(*OOWNER);
        ERRMESS(*OOWNER, kNoKmoRow);
        ASIMPLEXCOST = ACOST;
        return true;
    }

    // A feed without a dry-matter ratio cannot be priced per unit of dry
    // matter: it is left out of the solve, and the user is told which.
    QStringList dropped;
    for (int j = NFEEDCOLS - 1; j >= 0; --j) {
        if (tol::positive(ATABLEAU[NKMOROW][j]))
            continue;
        dropped.prepend(ACOLNAMES.at(j));
        for (auto& row : ATABLEAU)
            eraseAt(row, j);
        for (auto& row : ABMMATRIX)
            eraseAt(row, j);
        eraseAt(ACOST, j);
        eraseAt(feedRowsKept_, j);
        ACOLNAMES.removeAt(j);
        for (auto& a : AYMLIMITS)
            eraseAt(a, j);
    }
    NFEEDCOLS = static_cast<int>(ACOST.size());
    if (NFEEDCOLS == 0) {
        refuse(kNoKmoFeed);
        return false;
    }
    if (!dropped.isEmpty()) {
        closeWait();
        UYARI(*OOWNER, kKmoDropped + QLatin1Char('\n') + dropped.join(QLatin1Char('\n')));
    }
    for (int j = 0; j < NFEEDCOLS; ++j) {
        const double k = ATABLEAU[NKMOROW][j];
        AKMOVALUES.push_back(k);
        ASIMPLEXCOST.push_back(ACOST[j] / k * 100.0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Queries of the report

OptReal Optimizer::ACTSINVALUE(int row) const
{
    for (int k : {LIM_FIX, LIM_LOW, LIM_UPP})
        if (row >= 0 && row < static_cast<int>(AUSERLIMITS[k].size()) && AUSERLIMITS[k][row])
            return AUSERLIMITS[k][row];
    return std::nullopt;
}

QString Optimizer::ISARETVARMI(bool skip, int row, double reached, double limit) const
{
    const QString none(7, QLatin1Char(' '));
    const double r = MROUND(reached, 4);
    const double l = MROUND(limit, 4);
    if (skip || row < 0 || row >= static_cast<int>(AUSERLIMITS[LIM_FIX].size()))
        return none;
    bool mark = false;
    if (AUSERLIMITS[LIM_FIX][row])
        mark = tol::ne(r, l);
    else if (AUSERLIMITS[LIM_LOW][row])
        mark = tol::lt(r, l);
    else if (AUSERLIMITS[LIM_UPP][row])
        mark = tol::gt(r, l);
    return mark ? QStringLiteral("      *") : none;
}

// ---------------------------------------------------------------------------
// Simplex iterations

void Optimizer::useCosts(const std::vector<double>& costs)
{
    costs_ = &costs;
    for (size_t i = 0; i < ABASIS.size(); ++i)
        ACOSTB[i] = costs[ABASIS[i]];
}

void Optimizer::KRITER()
{
    const std::vector<double>& c = *costs_;
    const size_t cols = AZROW.size();
    std::fill(AZROW.begin(), AZROW.end(), 0.0);
    double* z = AZROW.data();
    if (columnMode_) {
        // z_j summed over the rows in their order, as below; four columns at
        // a time.
        std::vector<int>& priced = candidateRows_;
        priced.clear();
        for (size_t i = 0; i < ACOSTB.size(); ++i)
            if (ACOSTB[i] != 0.0)
                priced.push_back(static_cast<int>(i));
        const size_t ld = colStride_;
        const double* cb = ACOSTB.data();
        size_t j = 0;
        for (; j + 4 <= cols; j += 4) {
            const double* t0 = colData_ + j * ld;
            const double* t1 = t0 + ld;
            const double* t2 = t1 + ld;
            const double* t3 = t2 + ld;
            double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
            for (int i : priced) {
                const double c0 = cb[i];
                a0 += c0 * t0[i];
                a1 += c0 * t1[i];
                a2 += c0 * t2[i];
                a3 += c0 * t3[i];
            }
            z[j] = a0;
            z[j + 1] = a1;
            z[j + 2] = a2;
            z[j + 3] = a3;
        }
        for (; j < cols; ++j) {
            const double* t0 = colData_ + j * ld;
            double a0 = 0.0;
            for (int i : priced)
                a0 += cb[i] * t0[i];
            z[j] = a0;
        }
        for (int h : twinColumns_) {
            const double* t0 = colData_ + static_cast<size_t>(twinOf_[h]) * ld;
            double a0 = 0.0;
            for (int i : priced)
                a0 += cb[i] * (0.0 - t0[i]);
            z[h] = a0;
        }
        for (size_t jj = 0; jj < cols; ++jj)
            AZC[jj] = AZROW[jj] - c[jj];
        return;
    }
    for (size_t i = 0; i < ATABLEAU.size(); ++i) {
        const double cb = ACOSTB[i];
        if (cb == 0.0)
            continue;
        const double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            z[j] += cb * t[j];
    }
    for (size_t j = 0; j < cols; ++j)
        AZC[j] = AZROW[j] - c[j];
}

bool Optimizer::HEPSI() const
{
    for (size_t j = 0; j < AZC.size(); ++j)
        if (!barred[j] && tol::positive(AZC[j]))
            return false;
    return true;
}

bool Optimizer::hasPositiveEntry(int column) const
{
    if (columnMode_) {
        if (twinOf_[column] >= 0) {
            const double* t = colData_ + static_cast<size_t>(twinOf_[column]) * colStride_;
            for (int i = 0; i < colRows_; ++i)
                if (0.0 - t[i] > kEntryFloor)
                    return true;
            return false;
        }
        const double* t = colData_ + static_cast<size_t>(column) * colStride_;
        for (int i = 0; i < colRows_; ++i)
            if (t[i] > kEntryFloor)
                return true;
        return false;
    }
    for (const auto& row : ATABLEAU)
        if (row[column] > kEntryFloor)
            return true;
    return false;
}

bool Optimizer::GVEKTOR()
{
    const int cols = static_cast<int>(AZC.size());
    if (bland_) {
        for (int j = 0; j < cols; ++j)
            if (!barred[j] && tol::positive(AZC[j]) && hasPositiveEntry(j)) {
                NPIVCOL = j;
                return true;
            }
        return false;
    }
    // The largest reduced cost, the first of equal ones; most of the time it
    // can enter at once.
    // The columns with a positive reduced cost first, in one pass without
    // branches; few of them are.
    std::vector<int>& positive = positiveColumns_;
    positive.resize(cols);
    int count = 0;
    for (int j = 0; j < cols; ++j) {
        positive[count] = j;
        count += tol::positive(AZC[j]);
    }
    int best = -1;
    double bestValue = 0.0;
    for (int n = 0; n < count; ++n) {
        const int j = positive[n];
        const double v = AZC[j];
        if (barred[j] || (best >= 0 && !tol::gt(v, bestValue)))
            continue;
        best = j;
        bestValue = v;
    }
    if (best < 0)
        return false;
    if (hasPositiveEntry(best)) {
        NPIVCOL = best;
        return true;
    }
    // It cannot: the next largest ones, in turn.
    std::vector<std::pair<int, double>> candidates;
    for (int j = 0; j < cols; ++j)
        if (!barred[j] && tol::positive(AZC[j]) && j != best)
            candidates.emplace_back(j, AZC[j]);
    for (size_t attempt = 0; attempt < candidates.size(); ++attempt) {
        size_t top = 0;
        for (size_t c = 1; c < candidates.size(); ++c)
            if (tol::gt(candidates[c].second, candidates[top].second))
                top = c;
        if (hasPositiveEntry(candidates[top].first)) {
            NPIVCOL = candidates[top].first;
            return true;
        }
        candidates[top].second = 0.0;
    }
    return false;
}

bool Optimizer::HESTETA()
{
    const int k = NPIVCOL;
    const int rows = static_cast<int>(ATABLEAU.size());
    // The entering column, copied out of the rows when the tableau is held
    // by them.
    const double* column = columnMode_ ? colData_ + static_cast<size_t>(k) * colStride_ : nullptr;
    NPIVROW = -1;
    if (!column) {
        pivotColumn_.resize(rows);
        for (int i = 0; i < rows; ++i)
            pivotColumn_[i] = ATABLEAU[i][k];
        column = pivotColumn_.data();
    }

    // How far the step may go before some value falls below 0 by more than
    // kOvershoot. Every row with a positive entry counts here, also one below
    // 0.0000001: contents run from thousandths to thousands, and a small entry
    // of a large column still stops the step. A value a hair below 0 stops
    // the step at once, never backwards.
    reach_.resize(rows);
    if (ATHETA.size() < static_cast<size_t>(rows))
        ATHETA.resize(rows);
    std::fill(ATHETA.begin() + rows, ATHETA.end(), 0.0);
    ratioQuotients(column, ARHS.data(), ATHETA.data(), reach_.data(), rows);
    double thetaMax = std::numeric_limits<double>::infinity();
    bool anyRow = false;
    std::vector<int>& candidates = candidateRows_;
    candidates.resize(rows);
    int count = 0;
    for (int i = 0; i < rows; ++i) {
        const double a = column[i];
        const double reach = reach_[i];
        thetaMax = reach < thetaMax ? reach : thetaMax;
        anyRow |= !(a <= kEntryFloor);
        candidates[count] = i;
        count += tol::positive(a);
    }
    candidates.resize(count);
    if (!anyRow)
        return false;

    const int chosen = leavingRow(candidates);
    if (chosen >= 0 && ATHETA[chosen] <= thetaMax) {
        NPIVROW = chosen;
        return true;
    }
    // A row with a small entry stops the step first: of the rows that stop it
    // within the overshoot, the largest entry is the steadiest pivot.
    for (int i = 0; i < rows; ++i) {
        const double a = column[i];
        if (a > kEntryFloor && ATHETA[i] <= thetaMax && (NPIVROW < 0 || a > column[NPIVROW]))
            NPIVROW = i;
    }
    return true;
}

// The ratio test proper over the rows whose entry is at least 0.0000001: the
// smallest quotient, ties broken lexicographically (or, against cycling, by
// the smallest basic column). -1 when there is no such row.
int Optimizer::leavingRow(const std::vector<int>& candidates)
{
    const int k = NPIVCOL;
    if (candidates.empty())
        return -1;
    int best = candidates.front();
    for (int i : candidates)
        if (tol::lt(ATHETA[i], ATHETA[best]))
            best = i;
    std::vector<int>& tied = tiedRows_;
    tied.clear();
    for (int i : candidates)
        if (tol::eq(ATHETA[i], ATHETA[best]))
            tied.push_back(i);
    if (tied.size() < 2)
        return best;

    if (bland_) {
        // The tied row whose basic column has the smallest index leaves.
        int row = tied.front();
        for (int i : tied)
            if (ABASIS[i] < ABASIS[row])
                row = i;
        return row;
    }
    // Entries divided by the pivot-column entry, compared column by column:
    // the added columns first, then the feed columns.
    const int cols = static_cast<int>(AZC.size());
    auto scaled = [&](int r, int j) { return cell(r, j) / cell(r, k); };
    for (int step = 0; step < cols; ++step) {
        const int j = step < cols - NFEEDCOLS ? NFEEDCOLS + step : step - (cols - NFEEDCOLS);
        const double first = scaled(tied.front(), j);
        bool differs = false;
        for (size_t t = 1; t < tied.size() && !differs; ++t)
            differs = tol::ne(scaled(tied[t], j), first);
        if (!differs)
            continue;
        int pick = tied.front();
        for (int r : tied)
            if (tol::lt(scaled(r, j), scaled(pick, j)))
                pick = r;
        return pick;
    }
    return best;
}

void Optimizer::TABLODEGIS()
{
    if (columnMode_) {
        pivotColumns();
        return;
    }
    const int r = NPIVROW;
    const int k = NPIVCOL;
    std::vector<double>& prow = ATABLEAU[r];
    const size_t cols = prow.size();
    const double p = prow[k];
    if (p != 1.0) {
        const double inv = 1.0 / p;
        for (double& v : prow)
            v *= inv;
        ARHS[r] /= p;
    }
    prow[k] = 1.0;

    // The pivot row's non-zero entries: only those change the other rows.
    nzIndex_.clear();
    nzValue_.clear();
    for (size_t j = 0; j < cols; ++j)
        if (prow[j] != 0.0) {
            nzIndex_.push_back(static_cast<int>(j));
            nzValue_.push_back(prow[j]);
        }
    const bool sparse = nzIndex_.size() * 3 < cols;
    const double* pr = prow.data();
    const double rhs = ARHS[r];
    const size_t count = nzIndex_.size();
    const int* idx = nzIndex_.data();
    const double* nv = nzValue_.data();

    auto eliminate = [&](double* t, double f) {
        if (sparse)
            scatterSubtract(t, idx, nv, count, f);
        else
            rowSubtract(t, pr, cols, f);
    };
    for (size_t i = 0; i < ATABLEAU.size(); ++i) {
        if (static_cast<int>(i) == r)
            continue;
        double* t = ATABLEAU[i].data();
        const double f = t[k];
        if (f == 0.0)
            continue;
        eliminate(t, f);
        t[k] = 0.0;
        ARHS[i] -= f * rhs;
    }
    // The pricing row changes like any other row; KRITER recomputes it in
    // full at the start of a run and before an optimum is accepted.
    if (AZC.size() == cols) {
        const double d = AZC[k];
        if (d != 0.0) {
            eliminate(AZC.data(), d);
            eliminate(AZROW.data(), d);
        }
        AZC[k] = 0.0;
        AZROW[k] = (*costs_)[k];
    }
    ACOSTB[r] = (*costs_)[k];
    ABASIS[r] = k;
}

// The pivot of TABLODEGIS on the tableau held by columns: only the columns
// whose pivot-row entry is not 0 change, each by the pivot column times that
// entry. Every entry that changes gets the value the pivot by rows gives it.
void Optimizer::pivotColumns()
{
    const int r = NPIVROW;
    const int k = NPIVCOL;
    const size_t rows = static_cast<size_t>(colRows_);
    const size_t ld = colStride_;
    const size_t cols = AZC.size();
    double* tab = colData_;
    double* colk = tab + k * ld;
    const double p = colk[r];
    if (p < 0.0)
        mendTwins();  // a zero of the row divided by p would turn to -0
    // With p == 1 the quotient is 1 exactly and multiplies nothing away.
    const double inv = 1.0 / p;
    if (p != 1.0)
        ARHS[r] /= p;
    colk[r] = 1.0;

    // The pivot row divided by its pivot entry, and its entries that are
    // not 0, in one pass over the row. The row's cells are read here and
    // written back below, while their column is updated; a cell at 0 keeps
    // its 0 (and its sign, the pivot being positive).
    pivotRow_.resize(cols);
    nzIndex_.resize(cols);
    nzValue_.resize(cols);
    // A column held as its twin's negative (twinOf_) is not updated; its
    // entry of the row is its twin's, negated.
    const double* rowCell = tab + r;
    const char* held = heldColumn_.data();
    size_t nonZero = 0;
    if (listed_ && p > 0.0) {
        // A basic column is a unit column: 0 in the row, but for the one
        // leaving, whose 1 becomes 1 / p. Only the columns out of the basis
        // are read.
        const int leaving = ABASIS[r];
        unlist(k);
        std::fill(pivotRow_.begin(), pivotRow_.end(), 0.0);
        for (int j : listedColumns_) {
            const double v = rowCell[static_cast<size_t>(j) * ld] * inv;
            pivotRow_[j] = v;
            nzIndex_[nonZero] = j;
            nzValue_[nonZero] = v;
            nonZero += v != 0.0;
        }
        pivotRow_[leaving] = inv;
        if (held[leaving]) {
            nzIndex_[nonZero] = leaving;
            nzValue_[nonZero] = inv;
            ++nonZero;
            list(leaving);
        }
        basicColumn_[leaving] = 0;
        basicColumn_[k] = 1;
    } else {
        auto gather = [&](size_t from, size_t to) {
            for (size_t j = from; j < to; ++j) {
                const double v = rowCell[j * ld] * inv;
                pivotRow_[j] = v;
                nzIndex_[nonZero] = static_cast<int>(j);
                nzValue_[nonZero] = v;
                nonZero += (v != 0.0) & held[j];
            }
        };
        gather(0, static_cast<size_t>(k));
        gather(static_cast<size_t>(k) + 1, cols);
        // A negative pivot turns the zeros of the row to -0, those of the
        // basic columns too.
        listed_ = false;
    }
    size_t twinsMoved = 0;
    for (int j : twinColumns_) {
        pivotRow_[j] = 0.0 - pivotRow_[twinOf_[j]];
        twinsMoved += pivotRow_[j] != 0.0;
    }
    if (p < 0.0)
        for (size_t j = 0; j < cols; ++j)
            if (j != static_cast<size_t>(k) && pivotRow_[j] == 0.0)
                tab[j * ld + r] = pivotRow_[j];
    pivotRow_[k] = 1.0;
    const size_t count = nonZero;  // without the pivot column
    nzIndex_.resize(count);
    nzValue_.resize(count);
    // The columns held as twins count as updated: the choice between the
    // two ways of updating decides how the products are rounded.
    const bool sparse = (count + twinsMoved + 1) * 3 < cols;

    // The multiplier of every row: its pivot-column entry; 0 for the pivot
    // row, which stays as it is.
    multipliers_.assign(colk, colk + rows);
    multipliers_[r] = 0.0;
    const double rhs = ARHS[r];
    double* b = ARHS.data();
    const double* m = multipliers_.data();
    // Without branches: most rows change, in no order a guess could follow.
    for (size_t i = 0; i < rows; ++i) {
        const double moved = b[i] - m[i] * rhs;
        b[i] = m[i] != 0.0 ? moved : b[i];
    }
    const int* idx = nzIndex_.data();
    const double* val = nzValue_.data();
    size_t n = 0;
    if (!sparse) {
        for (; n + 4 <= count; n += 4) {
            double* t0 = tab + idx[n] * ld;
            double* t1 = tab + idx[n + 1] * ld;
            double* t2 = tab + idx[n + 2] * ld;
            double* t3 = tab + idx[n + 3] * ld;
            columnSubtract4(t0, t1, t2, t3, m, rows, val + n);
            t0[r] = val[n];
            t1[r] = val[n + 1];
            t2[r] = val[n + 2];
            t3[r] = val[n + 3];
        }
        for (; n < count; ++n) {
            double* t = tab + idx[n] * ld;
            columnSubtract(t, m, rows, val[n]);
            t[r] = val[n];
        }
    } else {
        for (; n < count; ++n) {
            double* t = tab + idx[n] * ld;
            columnSubtractPlain(t, m, rows, val[n]);
            t[r] = val[n];
        }
    }
    for (size_t i = 0; i < rows; ++i)
        colk[i] = m[i] != 0.0 ? 0.0 : colk[i];

    {
        const double d = AZC[k];
        if (d != 0.0) {
            if (sparse) {
                scatterSubtract(AZC.data(), nzIndex_.data(), nzValue_.data(), nzIndex_.size(), d);
                scatterSubtract(AZROW.data(), nzIndex_.data(), nzValue_.data(), nzIndex_.size(), d);
                for (int j : twinColumns_)
                    if (pivotRow_[j] != 0.0) {
                        AZC[j] -= d * pivotRow_[j];
                        AZROW[j] -= d * pivotRow_[j];
                    }
            } else {
                rowSubtract(AZC.data(), pivotRow_.data(), cols, d);
                rowSubtract(AZROW.data(), pivotRow_.data(), cols, d);
            }
        }
        AZC[k] = 0.0;
        AZROW[k] = (*costs_)[k];
    }
    ACOSTB[r] = (*costs_)[k];
    ABASIS[r] = k;
}

// The tableau from its rows into colTab_ and back; each row is released as
// soon as it is copied, so the two copies are never held whole at once.
void Optimizer::tableauToColumns()
{
    const size_t rows = ATABLEAU.size();
    const size_t cols = AZC.size();
    colRows_ = static_cast<int>(rows);
    // Every column starts on a cache line of 64 bytes.
    colStride_ = (rows + 7) & ~size_t(7);
    colTab_.resize(colStride_ * cols + 8);
    const auto address = reinterpret_cast<std::uintptr_t>(colTab_.data());
    colData_ = colTab_.data() + ((64 - address % 64) % 64) / sizeof(double);
    for (size_t i = 0; i < rows; ++i) {
        const double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            colData_[j * colStride_ + i] = t[j];
        std::vector<double>().swap(ATABLEAU[i]);
    }
    columnMode_ = true;
    findTwins();
    listColumns();
}

// The columns out of the basis and updated as themselves, when every basic
// column is a unit column to the bit (+0 off its row); then a pivot reads
// the row of these columns only.
void Optimizer::listColumns()
{
    const size_t rows = static_cast<size_t>(colRows_);
    const size_t cols = AZC.size();
    basicColumn_.assign(cols, 0);
    listedAt_.assign(cols, -1);
    listedColumns_.clear();
    listed_ = true;
    for (size_t i = 0; i < rows && listed_; ++i) {
        const int b = ABASIS[i];
        if (basicColumn_[b]) {
            listed_ = false;
            break;
        }
        basicColumn_[b] = 1;
        const double* t = colData_ + static_cast<size_t>(b) * colStride_;
        for (size_t q = 0; q < rows; ++q) {
            const double want = q == i ? 1.0 : 0.0;
            if (std::memcmp(&t[q], &want, sizeof want) != 0) {
                listed_ = false;
                break;
            }
        }
    }
    if (!listed_)
        return;
    for (size_t j = 0; j < cols; ++j)
        if (!basicColumn_[j] && heldColumn_[j])
            list(static_cast<int>(j));
}

void Optimizer::list(int j)
{
    listedAt_[j] = static_cast<int>(listedColumns_.size());
    listedColumns_.push_back(j);
}

void Optimizer::unlist(int j)
{
    const int at = listedAt_[j];
    if (at < 0)
        return;
    const int last = listedColumns_.back();
    listedColumns_[at] = last;
    listedAt_[last] = at;
    listedColumns_.pop_back();
    listedAt_[j] = -1;
}

// A row with a lower limit has a surplus column (-1 in the row) and an
// artificial one (+1): while neither enters the basis, every pivot gives
// the one the other's values negated, to the bit (rounding to nearest is
// symmetric; a 0 comes out +0 in both). The artificial column is then held
// as its twin's negative, 0.0 - t, and not updated: a fifth or so of a
// pivot's work. Before either of the two enters, or a pivot on a negative
// entry, the artificial one is written out and updated again.
void Optimizer::findTwins()
{
    const size_t rows = static_cast<size_t>(colRows_);
    const size_t cols = AZC.size();
    const size_t ld = colStride_;
    twinOf_.assign(cols, -1);
    twinColumns_.clear();
    heldColumn_.assign(cols, 1);
    auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // The one row a column is not 0 in, -1 for another column; no -0 in it.
    auto unitRow = [&](size_t j) {
        const double* t = colData_ + j * ld;
        int row = -1;
        for (size_t i = 0; i < rows; ++i) {
            if (bits(t[i]) == 0)
                continue;
            if (row >= 0 || t[i] == 0.0)
                return -1;
            row = static_cast<int>(i);
        }
        return row;
    };
    std::vector<int> surplusOf(rows, -1);
    for (size_t j = static_cast<size_t>(NFEEDCOLS); j < cols; ++j) {
        if (artificial[j])
            continue;
        const int i = unitRow(j);
        if (i >= 0 && colData_[j * ld + i] < 0.0 && surplusOf[i] < 0)
            surplusOf[i] = static_cast<int>(j);
    }
    for (size_t j = static_cast<size_t>(NFEEDCOLS); j < cols; ++j) {
        if (!artificial[j])
            continue;
        const int i = unitRow(j);
        if (i < 0 || surplusOf[i] < 0)
            continue;
        const int twin = surplusOf[i];
        if (bits(colData_[j * ld + i]) != bits(0.0 - colData_[twin * ld + i]))
            continue;
        twinOf_[j] = twin;
        heldColumn_[j] = 0;
        twinColumns_.push_back(static_cast<int>(j));
        surplusOf[i] = -1;
    }
}

// The column held as its twin's negative written out: from here on it is
// updated as any other.
void Optimizer::writeTwin(int j)
{
    const size_t ld = colStride_;
    const double* t = colData_ + static_cast<size_t>(twinOf_[j]) * ld;
    double* out = colData_ + static_cast<size_t>(j) * ld;
    for (int i = 0; i < colRows_; ++i)
        out[i] = 0.0 - t[i];
    twinOf_[j] = -1;
    heldColumn_[j] = 1;
    if (listed_ && !basicColumn_[j])
        list(j);
    eraseAt(twinColumns_, static_cast<int>(std::find(twinColumns_.begin(), twinColumns_.end(), j) -
                                           twinColumns_.begin()));
}

// Before column j enters: it and its twin are parted.
void Optimizer::partTwins(int j)
{
    if (twinColumns_.empty())
        return;
    if (twinOf_[j] >= 0) {
        writeTwin(j);
        return;
    }
    for (int h : twinColumns_)
        if (twinOf_[h] == j) {
            writeTwin(h);
            return;
        }
}

void Optimizer::mendTwins()
{
    while (!twinColumns_.empty())
        writeTwin(twinColumns_.back());
}

void Optimizer::tableauToRows()
{
    mendTwins();
    const size_t rows = static_cast<size_t>(colRows_);
    const size_t cols = AZC.size();
    for (size_t i = 0; i < rows; ++i) {
        std::vector<double>& t = ATABLEAU[i];
        t.resize(cols);
        for (size_t j = 0; j < cols; ++j)
            t[j] = colData_[j * colStride_ + i];
    }
    std::vector<double>().swap(colTab_);
    colData_ = nullptr;
    columnMode_ = false;
}

double Optimizer::cell(int i, int j) const
{
    if (!columnMode_)
        return ATABLEAU[i][j];
    if (twinOf_[j] >= 0)
        return 0.0 - colData_[static_cast<size_t>(twinOf_[j]) * colStride_ + i];
    return colData_[static_cast<size_t>(j) * colStride_ + i];
}

// Pivots until no column can lower the cost, or until something stops it.
// The cold iterations hold the tableau by columns from their first pivot on.
StopReason Optimizer::runLoop()
{
    const StopReason r = runPivots();
    if (columnMode_)
        tableauToRows();
    return r;
}

StopReason Optimizer::runPivots()
{
    int degenerateRun = 0;
    bland_ = false;
    // A warm price step brings its pricing row up to date itself.
    if (!pricedAhead_)
        KRITER();
    pricedAhead_ = false;
    int sincePricing = 0;
    for (;;) {
        if (HEPSI()) {
            if (sincePricing == 0)
                return StopReason::Optimal;
            KRITER();  // the updated pricing, checked against a fresh one
            sincePricing = 0;
            continue;
        }
        if (iterations >= iterationCap)
            return StopReason::IterationCap;
        bland_ = degenerateRun >= kBlandAfter;
        if (byColumns_ && !columnMode_ && ATABLEAU.size() > 0)
            tableauToColumns();
        if (!GVEKTOR())
            return StopReason::NoEnteringColumn;
        if (columnMode_)
            partTwins(NPIVCOL);
        if (!HESTETA())
            return StopReason::NoPivotRow;
        const bool degenerate = tol::isZero(ATHETA[NPIVROW]);
        TABLODEGIS();
        ++iterations;
        degenerateRun = degenerate ? degenerateRun + 1 : 0;
        if (++sincePricing == kRepriceEvery) {
            KRITER();
            sincePricing = 0;
        }
    }
}

// A column that can replace the artificial basic in `row` without moving the
// solution: not artificial, with a non-zero entry in that row (the largest
// one, for a stable pivot). -1 when the row has none: it is redundant.
int Optimizer::CHEKNEGA(int row) const
{
    const auto& t = ATABLEAU[row];
    std::vector<char> basic(t.size(), 0);
    for (int b : ABASIS)
        basic[b] = 1;
    int best = -1;
    for (int j = 0; j < static_cast<int>(t.size()); ++j) {
        if (artificial[j] || basic[j] || !tol::ne(t[j], 0.0))
            continue;
        if (best < 0 || std::fabs(t[j]) > std::fabs(t[best]))
            best = j;
    }
    return best;
}

// At an optimum: every artificial column still basic at level 0 is replaced
// in its own row by a pivot that leaves the solution where it is, and may not
// enter again. TRUE when some pivot was made (the pricing has changed).
bool Optimizer::CHEKCASES()
{
    bool pivoted = false;
    for (int n = 0; n < static_cast<int>(ABASIS.size()); ++n) {
        const int a = ABASIS[n];
        if (!artificial[a] || !tol::isZero(ARHS[n]))
            continue;
        const int j = CHEKNEGA(n);
        if (j < 0)
            continue;
        ARHS[n] = 0.0;
        NPIVROW = n;
        NPIVCOL = j;
        TABLODEGIS();
        ++iterations;
        barred[a] = 1;
        pivoted = true;
    }
    return pivoted;
}

StopReason Optimizer::runToOptimum()
{
    for (;;) {
        const StopReason r = runLoop();
        if (r != StopReason::Optimal || !CHEKCASES())
            return r;
    }
}

bool Optimizer::artificialAbove(double level) const
{
    for (size_t i = 0; i < ABASIS.size(); ++i)
        if (artificial[ABASIS[i]] && ARHS[i] > level)
            return true;
    return false;
}

bool Optimizer::artificialPositive() const
{
    for (size_t i = 0; i < ABASIS.size(); ++i)
        if (artificial[ABASIS[i]] && tol::positive(ARHS[i]))
            return true;
    return false;
}

// The Big-M optimum is reached. When an artificial column is still above 0,
// either the problem has no solution or M was too small for its numbers:
// minimise the sum of the artificial columns on the same tableau. Only a
// positive minimum means "no solution"; at 0 the solve goes on from there
// with the original costs. From here on no artificial column enters again.
StopReason Optimizer::afterBigM()
{
    if (artificialAbove(kRoundOff)) {
        const auto savedTableau = ATABLEAU;
        const auto savedRhs = ARHS;
        const auto savedBasis = ABASIS;

        phaseOneCost_.assign(artificial.size(), 0.0);
        for (size_t j = 0; j < artificial.size(); ++j)
            if (artificial[j]) {
                phaseOneCost_[j] = 1.0;
                barred[j] = 1;
            }
        useCosts(phaseOneCost_);
        const StopReason r = runLoop();
        if (r != StopReason::Optimal)
            return r;
        if (artificialPositive()) {
            // No solution: the report shows the Big-M end point.
            ATABLEAU = savedTableau;
            ARHS = savedRhs;
            ABASIS = savedBasis;
            return StopReason::Infeasible;
        }
        useCosts(scaledCost_);
    }
    for (size_t j = 0; j < artificial.size(); ++j)
        if (artificial[j])
            barred[j] = 1;
    CHEKCASES();
    return runToOptimum();
}

// The iterations run on a scaled copy of the problem: every tableau row is
// multiplied by a power of two that brings its largest feed entry into [1, 2),
// and the surplus, artificial or slack columns of the row are divided by the
// same factor, so that they stay unit columns. Contents in Kg/Kg and in
// kcal then meet the same tolerances. Powers of two scale without rounding:
// unscaling gives back the very tableau the iterations reached.
void Optimizer::scaleProblem()
{
    const size_t rows = ATABLEAU.size();
    const size_t cols = AZC.size();
    rowScale_.assign(rows, 1.0);
    colScale_.assign(cols, 1.0);
    for (size_t i = 0; i < rows; ++i) {
        double big = 0.0;
        for (int j = 0; j < NFEEDCOLS; ++j)
            big = std::max(big, std::fabs(ATABLEAU[i][j]));
        if (big > 0.0 && std::isfinite(big))
            rowScale_[i] = std::ldexp(1.0, -std::ilogb(big));
    }
    // Column j > feeds belongs to the one row in which it is not 0.
    for (size_t j = NFEEDCOLS; j < cols; ++j)
        for (size_t i = 0; i < rows; ++i)
            if (ATABLEAU[i][j] != 0.0) {
                colScale_[j] = 1.0 / rowScale_[i];
                break;
            }
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < cols; ++j)
            ATABLEAU[i][j] *= rowScale_[i] * colScale_[j];
        ARHS[i] *= rowScale_[i];
    }
    scaledCost_ = simplexCost();
    for (size_t j = 0; j < cols; ++j)
        scaledCost_[j] *= colScale_[j];
}

void Optimizer::unscaleProblem()
{
    const size_t cols = AZC.size();
    std::vector<double> inverse(cols);
    for (size_t j = 0; j < cols; ++j)
        inverse[j] = 1.0 / colScale_[j];  // powers of two: exact
    for (size_t i = 0; i < ATABLEAU.size(); ++i) {
        const double sb = colScale_[ABASIS[i]];
        double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            t[j] *= sb * inverse[j];
        ARHS[i] *= sb;
    }
}

void Optimizer::iterate()
{
    const int rows = static_cast<int>(ATABLEAU.size());
    const int cols = static_cast<int>(AZC.size());
    iterationCap = options_.iterationCap.value_or(50 * (rows + cols));
    iterations = 0;

    scaleProblem();
    useCosts(scaledCost_);
    crashStart();
    // A small tableau stays in the caches by rows as well: the copy by
    // columns would cost more than it saves.
    byColumns_ = options_.byColumns.value_or(static_cast<size_t>(rows) * static_cast<size_t>(cols) >= kColumnsFrom);
    StopReason r = runLoop();
    if (r == StopReason::Optimal)
        r = afterBigM();
    byColumns_ = false;

    finishIterations(r);

    if (r == StopReason::IterationCap) {
        closeWait();
        ERRMESS(*OOWNER, optimizer_text::kIterationCap);
    }
}

// The start from a given formula (OptimizerOptions::startFormula), on the
// scaled tableau: its columns are pivoted in, each in a row whose basic
// column is not wanted; the unit columns of the rows with room go first, as
// their pivots touch one row only.
void Optimizer::crashStart()
{
    const std::vector<double>& x = options_.startFormula;
    const int rows = static_cast<int>(ATABLEAU.size());
    if (static_cast<int>(x.size()) != NFEEDCOLS || rows == 0)
        return;
    const int cols = static_cast<int>(AZC.size());
    std::vector<int> wanted;
    for (int i = 0; i < rows; ++i) {
        const double* t = ATABLEAU[i].data();
        double activity = 0.0;
        for (int j = 0; j < NFEEDCOLS; ++j)
            activity += t[j] * x[j];
        if (std::fabs(activity - ARHS[i]) <= 1e-11 * (1.0 + std::fabs(ARHS[i])))
            continue;
        for (int j = NFEEDCOLS; j < cols; ++j)
            if (!artificial[j] && t[j] != 0.0) {
                wanted.push_back(j);
                break;
            }
    }
    for (int j = 0; j < NFEEDCOLS; ++j)
        if (x[j] > kRoundOff)
            wanted.push_back(j);
    if (wanted.empty())
        return;

    const auto savedTableau = ATABLEAU;
    const auto savedRhs = ARHS;
    const auto savedBasis = ABASIS;
    const auto savedCostB = ACOSTB;
    const auto savedZ = AZROW;
    const auto savedZc = AZC;
    std::vector<char> isWanted(cols, 0);
    for (int j : wanted)
        isWanted[j] = 1;
    std::vector<char> taken(rows, 0);
    for (int i = 0; i < rows; ++i)
        taken[i] = isWanted[ABASIS[i]];
    int pivots = 0;
    for (int k : wanted) {
        if (basicRow(k) >= 0)
            continue;
        int r = -1;
        for (int i = 0; i < rows; ++i)
            if (!taken[i] && std::fabs(ATABLEAU[i][k]) > 1e-9
                && (r < 0 || std::fabs(ATABLEAU[i][k]) > std::fabs(ATABLEAU[r][k])))
                r = i;
        if (r < 0)
            continue;
        NPIVROW = r;
        NPIVCOL = k;
        TABLODEGIS();
        taken[r] = 1;
        ++pivots;
    }
    bool feasible = true;
    for (double v : ARHS)
        feasible = feasible && v >= -kOvershoot;
    if (!feasible) {
        ATABLEAU = savedTableau;
        ARHS = savedRhs;
        ABASIS = savedBasis;
        ACOSTB = savedCostB;
        AZROW = savedZ;
        AZC = savedZc;
        return;
    }
    iterations += pivots;
}

void Optimizer::finishIterations(StopReason r)
{
    settleStop(r);

    // The report reads the final tableau in the problem's own units, priced
    // with the original costs.
    unscaleProblem();
    useCosts(simplexCost());
    KRITER();
}

// ---------------------------------------------------------------------------
// Warm re-solves

// The inverse of unscaleProblem: the final tableau back to the scaled one
// the iterations left, with the same powers of two.
void Optimizer::rescaleProblem()
{
    const size_t cols = AZC.size();
    for (size_t i = 0; i < ATABLEAU.size(); ++i) {
        const double inv = 1.0 / colScale_[ABASIS[i]];
        double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            t[j] *= inv * colScale_[j];
        ARHS[i] *= inv;
    }
}

bool Optimizer::warmReady() const
{
    return !warmBroken_ && optimumFound && stopReason == StopReason::Optimal && !ATABLEAU.empty()
        && colScale_.size() == AZC.size() && !ACOST.empty();
}

bool Optimizer::resolveWithPrice(int column, double price)
{
    if (!warmReady() || column < 0 || column >= NFEEDCOLS || !std::isfinite(price) || price < 0.0)
        return false;
    ACOST[column] = price;
    // A daily ration prices per unit of dry matter where it has the ratios;
    // without them its simplex runs on the prices as entered.
    if (kind == ProblemKind::DailyRation)
        ASIMPLEXCOST[column] = NKMOROW >= 0 ? price / AKMOVALUES[column] * 100.0 : price;

    // Only the costs moved: the basis is still feasible, its values are
    // unchanged, and the iterations go on from it. The artificial columns
    // stay barred, as the first solve left them.
    enterWarmScale();
    const double change = simplexCost()[column] * colScale_[column] - scaledCost_[column];
    scaledCost_[column] += change;
    // The pricing row follows the one cost: z_j - c_j of the column itself
    // when it is not basic; else z moves by the change times its row.
    const int r = basicRow(column);
    if (r < 0) {
        AZC[column] -= change;
    } else {
        ACOSTB[r] = scaledCost_[column];
        const double* t = ATABLEAU[r].data();
        for (size_t j = 0; j < AZC.size(); ++j) {
            AZROW[j] += change * t[j];
            AZC[j] += change * t[j];
        }
        AZC[column] = 0.0;
    }
    AZROW[column] = r < 0 ? AZROW[column] : scaledCost_[column];
    pricedAhead_ = true;
    iterations = 0;
    settleStop(runToOptimum());
    return true;
}

// The working fields back in the scale the iterations use, for good: warm
// re-solves follow one another there.
void Optimizer::enterWarmScale()
{
    if (warmScaled_)
        return;
    rescaleProblem();
    useCosts(scaledCost_);
    KRITER();
    warmScaled_ = true;
}

void Optimizer::settleStop(StopReason r)
{
    stopReason = r;
    bool feasible = !artificialPositive();
    for (double v : ARHS)
        if (tol::negative(v))
            feasible = false;
    optimumFound = r == StopReason::Optimal && feasible;
}

bool Optimizer::resolveWithLimit(int row, double value)
{
    const int rows = static_cast<int>(ATABLEAU.size());
    if (!warmReady() || row < 0 || row >= rows || !std::isfinite(value) || value < 0.0)
        return false;
    const int c = constraintRowOf(row);
    const int ratioRows = static_cast<int>(ARATIOPAIRS.size());
    if (c < 0)
        return false;
    int k = LIM_UPP;
    if (AROWLIMITS[LIM_FIX][row])
        k = LIM_FIX;
    else if (AROWLIMITS[LIM_LOW][row])
        k = LIM_LOW;
    if (c >= NBMROWS && c < NBMROWS + ratioRows)
        return resolveWithRatio(row, c, k, value);
    const double old = AROWLIMITS[k][row].value_or(0.0);
    const double delta = value - old;

    // Column AINITBASIS[row] began as the unit column of the row: in the
    // final tableau it is the row's column of the basis inverse, and the
    // basic values move along it (in the working scale, the column's own
    // scale divided out).
    enterWarmScale();
    const int unit = AINITBASIS[row];
    const double step = delta / colScale_[unit];
    std::vector<double> rhs = ARHS;
    bool primalFeasible = true;
    for (int i = 0; i < rows; ++i) {
        rhs[i] += step * ATABLEAU[i][unit];
        // An artificial column left basic (a row the others imply) must stay
        // at 0; the Big-M start sorts out one that moves.
        if (isArtificial(ABASIS[i]) && !tol::isZero(rhs[i]))
            return false;
        if (tol::negative(rhs[i]))
            primalFeasible = false;
    }
    ARHS = std::move(rhs);
    AROWLIMITS[k][row] = value;
    AUSERLIMITS[k][c] = value;
    iterations = 0;
    if (primalFeasible)
        return true;  // the costs did not move: the basis is still optimal

    // Some basic value fell below 0, but every reduced cost still has the
    // sign of an optimum: the dual simplex takes the basis from here.
    settleStop(dualSimplex());
    return true;
}

bool Optimizer::resolveWithRow(const std::vector<double>& coefficients, bool lower, double limit)
{
    if (!warmReady() || coefficients.size() != static_cast<size_t>(NFEEDCOLS) || !std::isfinite(limit))
        return false;
    for (double a : coefficients)
        if (!std::isfinite(a))
            return false;
    enterWarmScale();
    const size_t rows = ATABLEAU.size();
    const size_t cols = AZC.size();

    // The row as "<=" (a lower limit with both sides negated), scaled like
    // the others: its largest feed entry in [1, 2); its slack column divided
    // by the same factor stays a unit column.
    double big = 0.0;
    for (int j = 0; j < NFEEDCOLS; ++j)
        big = std::max(big, std::fabs(coefficients[j] * colScale_[j]));
    const double scale = big > 0.0 && std::isfinite(big) ? std::ldexp(1.0, -std::ilogb(big)) : 1.0;
    const double sign = lower ? -1.0 : 1.0;
    std::vector<double> row(cols + 1, 0.0);
    for (int j = 0; j < NFEEDCOLS; ++j)
        row[j] = sign * scale * coefficients[j] * colScale_[j];
    double rhs = sign * scale * limit;
    // In terms of the basis: the basic columns' entries eliminated.
    for (size_t i = 0; i < rows; ++i) {
        const double f = row[ABASIS[i]];
        if (f == 0.0)
            continue;
        const double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            row[j] -= f * t[j];
        rhs -= f * ARHS[i];
    }
    for (size_t i = 0; i < rows; ++i)
        row[ABASIS[i]] = 0.0;
    row[cols] = 1.0;

    for (auto& t : ATABLEAU) {
        if (t.capacity() == t.size())
            t.reserve(t.size() + t.size() / 2 + 16);  // rows follow rows: room for the next ones
        t.push_back(0.0);
    }
    ATABLEAU.push_back(std::move(row));
    ARHS.push_back(rhs);
    ABASIS.push_back(static_cast<int>(cols));
    AINITBASIS.push_back(static_cast<int>(cols));
    ACOSTB.push_back(0.0);
    ATHETA.push_back(0.0);
    AROWLIMITS[LIM_FIX].push_back(std::nullopt);
    AROWLIMITS[LIM_LOW].push_back(std::nullopt);
    AROWLIMITS[LIM_UPP].push_back(sign * limit);
    rowScale_.push_back(scale);
    colScale_.push_back(1.0 / scale);
    scaledCost_.push_back(0.0);
    appendCost(0.0);
    AZROW.push_back(0.0);
    AZC.push_back(0.0);
    artificial.push_back(0);
    barred.push_back(0);
    iterations = 0;
    if (rhs >= 0.0)
        return true;  // the optimum meets the row: it stays the optimum
    // The row leaves first, however little the optimum misses it by: the
    // caller asks for the row because it is missed.
    settleStop(dualSimplex(static_cast<int>(rows)));
    return true;
}

// Dual simplex iterations on the scaled tableau: the most negative basic
// value leaves; of the columns with a negative entry in its row, the one
// whose reduced cost reaches 0 first enters, so that every reduced cost stays
// at or below 0. A row without such a column proves that no mix meets the
// limits. Then the primal iterations confirm the optimum.
StopReason Optimizer::dualSimplex(int first)
{
    const int rows = static_cast<int>(ATABLEAU.size());
    const int cols = static_cast<int>(AZC.size());
    for (;;) {
        int r = -1;
        if (first >= 0 && first < rows && ARHS[first] < 0.0)
            r = first;
        first = -1;
        if (r < 0)
            for (int i = 0; i < rows; ++i)
                if (ARHS[i] < -kOvershoot && (r < 0 || ARHS[i] < ARHS[r]))
                    r = i;
        if (r < 0)
            break;
        if (iterations >= iterationCap)
            return StopReason::IterationCap;
        const std::vector<double>& t = ATABLEAU[r];
        int enter = -1;
        double best = 0.0;
        for (int j = 0; j < cols; ++j) {
            if (barred[j] || t[j] >= -kEntryFloor)
                continue;
            const double ratio = std::min(AZC[j], 0.0) / t[j];
            if (enter < 0 || ratio < best || (ratio == best && t[j] < t[enter])) {
                enter = j;
                best = ratio;
            }
        }
        if (enter < 0)
            return StopReason::Infeasible;
        NPIVROW = r;
        NPIVCOL = enter;
        TABLODEGIS();
        ++iterations;
    }
    return runToOptimum();
}

// A ratio row's limit R sits in its coefficients (dividend - R divisor over
// the feed columns): the row of the constraint matrix changes by
// d = -(R' - R) divisor, and with it the basis. With u the row's column of
// the basis inverse, B^-1 A' = T + u d', and the new inverse follows by the
// Sherman-Morrison formula: T' = W - u (d_B' W) / (1 + d_B' u), W = T + u d'.
// The basic values move the same way. From the new basis the primal
// iterations go on when it is feasible, the dual ones when its reduced costs
// allow; otherwise the caller solves afresh.
bool Optimizer::resolveWithRatio(int row, int c, int k, double value)
{
    const RatioPair pair = ARATIOPAIRS[c - NBMROWS];
    if (!AUSERLIMITS[k][c] || pair.divisor < 0 || pair.divisor >= static_cast<int>(ABMMATRIX.size()))
        return false;
    const double dR = value - *AUSERLIMITS[k][c];
    enterWarmScale();
    const int rows = static_cast<int>(ATABLEAU.size());
    const size_t cols = AZC.size();
    const int unit = AINITBASIS[row];
    std::vector<double> d(NFEEDCOLS);
    for (int j = 0; j < NFEEDCOLS; ++j)
        d[j] = -dR * ABMMATRIX[pair.divisor][j] * rowScale_[row] * colScale_[j];
    std::vector<double> u(rows);
    double denom = 1.0;
    for (int i = 0; i < rows; ++i) {
        u[i] = ATABLEAU[i][unit];
        if (ABASIS[i] < NFEEDCOLS)
            denom += d[ABASIS[i]] * u[i];
    }
    if (std::fabs(denom) < 1e-9)
        return false;  // the basis would be singular

    warmBroken_ = true;  // until the update is through
    for (int i = 0; i < rows; ++i)
        if (u[i] != 0.0) {
            double* t = ATABLEAU[i].data();
            for (int j = 0; j < NFEEDCOLS; ++j)
                t[j] += u[i] * d[j];
        }
    std::vector<double> w(cols, 0.0);
    double wRhs = 0.0;
    for (int i = 0; i < rows; ++i) {
        if (ABASIS[i] >= NFEEDCOLS || d[ABASIS[i]] == 0.0)
            continue;
        const double f = d[ABASIS[i]];
        const double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            w[j] += f * t[j];
        wRhs += f * ARHS[i];
    }
    for (int i = 0; i < rows; ++i) {
        if (u[i] == 0.0)
            continue;
        const double f = u[i] / denom;
        double* t = ATABLEAU[i].data();
        for (size_t j = 0; j < cols; ++j)
            t[j] -= f * w[j];
        ARHS[i] -= f * wRhs;
    }
    // The basic columns are unit columns again, exactly.
    for (int i = 0; i < rows; ++i)
        for (int b = 0; b < rows; ++b)
            ATABLEAU[i][ABASIS[b]] = i == b ? 1.0 : 0.0;
    AUSERLIMITS[k][c] = value;
    iterations = 0;

    bool primalFeasible = true;
    for (int i = 0; i < rows; ++i) {
        if (isArtificial(ABASIS[i]) && !tol::isZero(ARHS[i])) {
            optimumFound = false;
            return false;
        }
        if (tol::negative(ARHS[i]))
            primalFeasible = false;
    }
    KRITER();
    if (primalFeasible) {
        warmBroken_ = false;
        pricedAhead_ = true;
        settleStop(runToOptimum());
        return true;
    }
    if (!HEPSI()) {
        optimumFound = false;
        return false;  // neither primal nor dual feasible
    }
    warmBroken_ = false;
    settleStop(dualSimplex());
    return true;
}

double Optimizer::rowDual(int row) const
{
    if (row < 0 || row >= static_cast<int>(AINITBASIS.size()))
        return 0.0;
    // Column AINITBASIS[row] began as the row's unit column: its z_j is the
    // row's dual, in the working scale when the fields are in it.
    const double z = AZROW[AINITBASIS[row]];
    return warmScaled_ ? z * rowScale_[row] : z;
}

int Optimizer::ratioTableRow(int ratioRow) const
{
    if (ratioRow < 0 || ratioRow >= static_cast<int>(ratioRowSource_.size()))
        return -1;
    return ratioRowSource_[ratioRow];
}

int Optimizer::constraintRowOf(int tableauRow) const
{
    int k = 0;
    for (int c = 0; c < AROWTYPES.size(); ++c) {
        if (AROWTYPES.at(c) == kKindNone)
            continue;
        if (k++ == tableauRow)
            return c;
    }
    return -1;
}

int Optimizer::feedTableRow(int column) const
{
    if (column < 0 || column >= static_cast<int>(feedRowsKept_.size()))
        return -1;
    return feedRowsKept_[column];
}

int Optimizer::nutrientTableRow(int row) const
{
    const int n = static_cast<int>(nutrientRows_.size());
    if (row >= n && row < NBMROWS && row - n < static_cast<int>(extraUpperOf_.size()))
        row = extraUpperOf_[row - n];
    if (row < 0 || row >= n)
        return -1;
    return nutrientRows_[row];
}

double Optimizer::amountOf(int column) const
{
    const int i = basicRow(column);
    if (i < 0)
        return 0.0;
    return warmScaled_ ? ARHS[i] * colScale_[column] : ARHS[i];
}

std::vector<double> Optimizer::feedAmounts() const
{
    std::vector<double> x(NFEEDCOLS, 0.0);
    for (size_t i = 0; i < ABASIS.size(); ++i) {
        const int j = ABASIS[i];
        if (j < NFEEDCOLS && x[j] == 0.0)
            x[j] = warmScaled_ ? ARHS[i] * colScale_[j] : ARHS[i];
    }
    return x;
}

}  // namespace zeva
