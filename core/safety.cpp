#include "core/safety.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include "platform/codec.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeva {

namespace safety_text {
const QString kNoProblem = QStringLiteral("Önce bir problem açın veya yeni bir problem oluşturun.");
const QString kNoOptimum = QStringLiteral("Optimum çözüm bulunamadı!\nGüvenli formül hesaplanamadı.");
const QString kNoProbability = QStringLiteral(
    "Hiçbir besin maddesi sınırı için %50'nin üstünde bir olasılık ve standart sapma verilmemiş.\n"
    "Aktif Problem Girişleri > Besin Maddesi Değişkenliği penceresinden girin.");
const QString kCapped = QStringLiteral(
    "Azami geçiş sayısına ulaşıldı: bazı sınırlar istenen olasılığa tam olarak ulaşmadı.\n"
    "Raporda her sınırın ulaştığı olasılık yazılıdır.");
const QString kFileUnreadable = QStringLiteral("Besin maddesi değişkenliği dosyası okunamadı:\n");
}  // namespace safety_text

namespace {

using namespace report;

constexpr double kSafeInMix = 1e-9;

// ---------------------------------------------------------------------------
// The normal distribution

// Acklam's rational approximation, then Newton steps on the distribution
// function: the inverse to the last bits of a double.
double quantileGuess(double p)
{
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                               1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01,  -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const double low = 0.02425;
    if (p < low) {
        const double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5])
            / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    if (p > 1 - low) {
        const double q = std::sqrt(-2 * std::log(1 - p));
        return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5])
            / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q
        / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// ---------------------------------------------------------------------------
// The file

const QString kKindSd = QStringLiteral("S");
const QString kKindProbability = QStringLiteral("O");

QList<DbfField> safetyFields()
{
    return {{QStringLiteral("TUR"), 'C', 1, 0},
            {QStringLiteral("YMADI"), 'C', kYmNameWidth, 0},
            {QStringLiteral("BMADI"), 'C', kBmNameWidth, 0},
            {QStringLiteral("SINIR"), 'C', 3, 0},
            {QStringLiteral("DEGER"), 'N', 16, 6}};
}

// A number cell: the tables' one rule (DbfTable::numberValue); none when
// blank or not a number.
std::optional<double> cellNumber(const QString& text)
{
    double v = 0.0;
    if (DbfTable::numberValue(text, &v) != DbfTable::Number::Value)
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------------------
// The solve

std::unique_ptr<Optimizer> coldSafeSolve(QuietPort& port, const ActiveProblem& problem, bool daily)
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, problem, options);
    return std::make_unique<KY_OPTIMIZER>(port, problem, options);
}

double cellValue(const Row& r, int i)
{
    if (i >= r.size())
        return 0.0;
    const QString t = AllTrim(r.at(i));
    return t.isEmpty() ? 0.0 : Val(t);
}

// A coefficient as table text, to the last digits a double carries.
QString coefficientText(double v)
{
    if (std::fabs(v) < 1e-300)
        return blankCell();
    QString t = QString::number(v, 'f', 15);
    return t;
}

struct Limit {
    SafeLimit shown;
    std::vector<double> mean;  // per feed-table row
    std::vector<double> var;   // per feed-table row
};

double meanOf(const Limit& l, const std::vector<double>& x)
{
    double s = 0.0;
    for (size_t j = 0; j < x.size(); ++j)
        s += l.mean[j] * x[j];
    return s;
}

double sdOf(const Limit& l, const std::vector<double>& x)
{
    double s = 0.0;
    for (size_t j = 0; j < x.size(); ++j)
        s += l.var[j] * x[j] * x[j];
    return std::sqrt(s);
}

// How far the formula misses the limit (> 0: missed), relative.
double shortfall(const Limit& l, const std::vector<double>& x)
{
    const double m = meanOf(l, x);
    const double s = sdOf(l, x);
    const double scale = std::max(1.0, std::fabs(l.shown.limit));
    if (l.shown.kind == kKindLower)
        return (l.shown.limit - (m - l.shown.z * s)) / scale;
    return ((m + l.shown.z * s) - l.shown.limit) / scale;
}

QString safeNumberText(double v, int d)
{
    return QString::number(MROUND(v, d), 'f', d);
}

}  // namespace

double normalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

double normalQuantile(double p)
{
    if (!(p > 0.0 && p < 1.0))
        return std::nan("");
    if (p == 0.5)
        return 0.0;
    double x = quantileGuess(p);
    for (int i = 0; i < 3; ++i) {
        const double e = normalCdf(x) - p;
        const double density = std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI);
        if (density <= 0.0)
            break;
        x -= e / density;
    }
    return x;
}

// ---------------------------------------------------------------------------
// SafetyData

std::optional<double> SafetyData::sdOf(const QString& feed, const QString& nutrient) const
{
    const QString f = AllTrim(feed), n = AllTrim(nutrient);
    for (const Deviation& d : deviations)
        if (d.feed == f && d.nutrient == n)
            return d.sd;
    return std::nullopt;
}

std::optional<double> SafetyData::probabilityOf(const QString& nutrient, const QString& kind) const
{
    const QString n = AllTrim(nutrient);
    for (const Probability& p : probabilities)
        if (p.nutrient == n && p.kind == kind)
            return p.probability;
    return std::nullopt;
}

void SafetyData::setSd(const QString& feed, const QString& nutrient, std::optional<double> sd)
{
    const QString f = AllTrim(feed), n = AllTrim(nutrient);
    for (int i = 0; i < deviations.size(); ++i)
        if (deviations[i].feed == f && deviations[i].nutrient == n) {
            if (sd && *sd > 0.0)
                deviations[i].sd = *sd;
            else
                deviations.removeAt(i);
            return;
        }
    if (sd && *sd > 0.0)
        deviations.append({f, n, *sd});
}

void SafetyData::setProbability(const QString& nutrient, const QString& kind, std::optional<double> p)
{
    const QString n = AllTrim(nutrient);
    for (int i = 0; i < probabilities.size(); ++i)
        if (probabilities[i].nutrient == n && probabilities[i].kind == kind) {
            if (p && *p > kMinProbability)
                probabilities[i].probability = *p;
            else
                probabilities.removeAt(i);
            return;
        }
    if (p && *p > kMinProbability)
        probabilities.append({n, kind, *p});
}

// ---------------------------------------------------------------------------
// The file

QString safetyFileFor(const QString& problemBase)
{
    return problemBase.isEmpty() ? QString() : problemBase + QStringLiteral("_SS.DBF");
}

QString safetyFile()
{
    return safetyFileFor(PROBFILEBASE());
}

bool readSafetyData(const QString& path, SafetyData* data, QString* error, FileFingerprint* fingerprint)
{
    *data = {};
    const QString existing = findExistingPath(path);
    if (existing.isEmpty()) {
        if (fingerprint)
            *fingerprint = FileFingerprint::unread(path);
        return true;
    }
    QByteArray bytes;
    FileFingerprint fp;
    DbfTable t;
    QString why;
    // Every reason names the file (the reader's own already does).
    const QString shown = QFileInfo(existing).fileName() + QStringLiteral(": ");
    if (!FileFingerprint::read(existing, &bytes, &fp, &why)) {
        *error = why;
        return false;
    }
    if (!DbfTable::fromBytes(bytes, &t, &why)) {
        *error = shown + why;
        return false;
    }
    if (fingerprint)
        *fingerprint = fp;
    for (const QString& f : {QStringLiteral("TUR"), QStringLiteral("BMADI"), QStringLiteral("DEGER")})
        if (!t.hasField(f)) {
            *error = shown + QStringLiteral("%1 alanı yok.").arg(f);
            return false;
        }
    SafetyData read;
    // A pair given twice is refused, as the list reader refuses it: which
    // of two values was meant, nobody can tell.
    QHash<QPair<QString, QString>, int> seen;
    const auto twice = [&](const QString& a, const QString& b, int record) {
        const QPair<QString, QString> key{turkishNameKey(a), turkishNameKey(b)};
        const int first = seen.value(key, -1);
        if (first < 0)
            seen.insert(key, record + 1);
        return first;
    };
    for (int r : t.liveRecords()) {
        const QString line = shown + QStringLiteral("Kayıt %1: ").arg(r + 1);
        const QString kind = AllTrim(t.value(r, QStringLiteral("TUR"))).toUpper();
        const QString nutrient = AllTrim(t.value(r, QStringLiteral("BMADI")));
        const std::optional<double> v = cellNumber(t.value(r, QStringLiteral("DEGER")));
        if (nutrient.isEmpty()) {
            *error = line + QStringLiteral("besin maddesi adı yok.");
            return false;
        }
        if (kind == kKindSd) {
            const QString feed = AllTrim(t.value(r, QStringLiteral("YMADI")));
            if (feed.isEmpty() || !v || *v < 0.0) {
                *error = line + QStringLiteral("yem maddesi adı veya standart sapma geçersiz.");
                return false;
            }
            if (const int first = twice(feed, nutrient, r); first > 0) {
                *error = line + QStringLiteral("bu yem ve besin maddesi %1. kayıtta da verilmiş.").arg(first);
                return false;
            }
            read.setSd(feed, nutrient, *v);
        } else if (kind == kKindProbability) {
            const QString side = AllTrim(t.value(r, QStringLiteral("SINIR")));
            const QString k = side.compare(QStringLiteral("Alt"), Qt::CaseInsensitive) == 0 ? kKindLower
                : (side == kKindUpper || side.compare(QStringLiteral("Ust"), Qt::CaseInsensitive) == 0)
                ? kKindUpper
                : QString();
            if (k.isEmpty() || !v || *v < kMinProbability || *v > kMaxProbability) {
                *error = line + QStringLiteral("sınır türü veya olasılık geçersiz.");
                return false;
            }
            // (The side is no feed's name: a key of its own, apart from the
            // feeds' pairs.)
            if (const int first = twice(QStringLiteral("\x01") + k, nutrient, r); first > 0) {
                *error = line + QStringLiteral("bu besin maddesinin bu sınırı %1. kayıtta da verilmiş.").arg(first);
                return false;
            }
            read.setProbability(nutrient, k, *v);
        } else {
            *error = line + QStringLiteral("kayıt türü \"%1\" bilinmiyor.").arg(kind);
            return false;
        }
    }
    *data = read;
    return true;
}

bool writeSafetyData(const QString& path, const SafetyData& data, QString* error)
{
    DbfTable t(safetyFields());
    for (const SafetyData::Deviation& d : data.deviations) {
        const int r = t.appendRecord();
        t.setValue(r, 0, kKindSd);
        t.setValue(r, 1, d.feed);
        t.setValue(r, 2, d.nutrient);
        t.setValue(r, 4, DbfTable::numberText(d.sd, 16, 6));
    }
    for (const SafetyData::Probability& p : data.probabilities) {
        const int r = t.appendRecord();
        t.setValue(r, 0, kKindProbability);
        t.setValue(r, 2, p.nutrient);
        t.setValue(r, 3, p.kind);
        t.setValue(r, 4, DbfTable::numberText(p.probability, 16, 6));
    }
    return writeDbfFile(path, t, error);
}

bool readSafetyCsv(const QByteArray& bytes, const QString& fileName, QList<SafetyData::Deviation>* out,
                   QString* error, const KnownName& known)
{
    return readSafetyCsv(readListFile(bytes, fileName), fileName, out, error, known);
}

bool readSafetyCsv(const ListFile& file, const QString& fileName, QList<SafetyData::Deviation>* out, QString* error,
                   const KnownName& known)
{
    out->clear();
    const ListRows rows = listRows(ListKind::Deviations, file, fileName, known);
    if (!rows.error.isEmpty()) {
        *error = rows.error;
        return false;
    }
    const auto fail = [&](const ListLine& line, const QString& why) {
        *error = listRefusal(fileName, line, why);
        out->clear();
        return false;
    };
    QMap<QPair<QString, QString>, int> seen;
    for (const ListLine& line : rows.lines) {
        const QString feed = AllTrim(line.cells.at(0)), nutrient = AllTrim(line.cells.at(1));
        if (feed.isEmpty() || nutrient.isEmpty())
            return fail(line, QStringLiteral("yem maddesi veya besin maddesi adı boş"));
        double v = 0.0;
        switch (listCellNumber(file, line, 2, &v)) {
        case ListNumber::Ok:
            break;
        case ListNumber::Ambiguous:
            return fail(line, QStringLiteral("\"%1\" belirsiz: ';' ile ayrılmış listede ondalık ayracı virgüldür")
                                  .arg(AllTrim(line.cells.at(2))));
        default:
            return fail(line, QStringLiteral("\"%1\" geçerli bir standart sapma değil").arg(AllTrim(line.cells.at(2))));
        }
        if (v < 0)
            return fail(line, QStringLiteral("\"%1\" geçerli bir standart sapma değil").arg(AllTrim(line.cells.at(2))));
        // What the table's DEGER field (N 16.6) cannot hold is refused here,
        // as a price its cell cannot hold is.
        if (DbfTable::numberText(v, 16, 6).contains(QLatin1Char('*')))
            return fail(line, QStringLiteral("standart sapma alanına sığmıyor: en çok 999999999,999999 olabilir"));
        const QPair<QString, QString> key{turkishNameKey(feed), turkishNameKey(nutrient)};
        if (seen.contains(key))
            return fail(line, QStringLiteral("bu yem ve besin maddesi %1. satırda da verilmiş").arg(seen.value(key)));
        seen.insert(key, line.number);
        out->append({feed, nutrient, v});
    }
    return true;
}

bool saveSafetyData(UserPort& port, const QString& path, const SafetyData& data, FileFingerprint* fingerprint)
{
    return writeOverChecked(port, path, fingerprint, QStringLiteral("Besin maddesi değişkenliği dosyası yazılamadı:"),
                            [&](QString* error) { return writeSafetyData(path, data, error); });
}

bool carryBesideFile(UserPort& port, const BesideFile& file, const QString& fromBase, const QString& toBase,
                     bool replaceAgreed)
{
    const QString from = findExistingPath(file.nameFor(fromBase));
    const QString there = findExistingPath(file.nameFor(toBase));
    if (from.isEmpty() && there.isEmpty())
        return true;  // nothing to carry, nothing to replace
    const QString to = there.isEmpty() ? file.nameFor(toBase) : there;
    if (!from.isEmpty() && !there.isEmpty()
        && QFileInfo(from).canonicalFilePath() == QFileInfo(there).canonicalFilePath())
        return true;
    QString why;
    QByteArray bytes;
    if (!from.isEmpty()) {
        FileFingerprint read;
        if (!FileFingerprint::read(from, &bytes, &read, &why)) {
            ERRMESS(port, file.unreadable + from + QStringLiteral("\n") + why);
            return false;
        }
    } else {
        bytes = file.emptyTable;
    }
    // What stands at the new name, as it is now.
    FileFingerprint standing = FileFingerprint::unread(to);
    if (!there.isEmpty()) {
        QByteArray old;
        if (!FileFingerprint::read(there, &old, &standing))
            standing = FileFingerprint::unread(to);
        if (!replaceAgreed) {
            const QString question = to + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");
            if (ASK(port, QStringLiteral("Uyarı..."), question, BOX_YESNO_STOP) != REPLY_YES)
                return true;  // left as it is, as the user chose
        }
    }
    const QString changed = QStringLiteral("%1 dosyası, bakıldıktan sonra başka bir program tarafından değiştirilmiş.")
                                .arg(QFileInfo(to).fileName());
    if (!mayWriteOver(port, standing, changed))
        return false;
    if (!writeOutputFile({file.what, to}, bytes, &why, problemInputs())) {
        ERRMESS(port, file.unwritable + to + QStringLiteral("\n") + why);
        return false;
    }
    return true;
}

bool carrySafetyFile(UserPort& port, const QString& fromBase, const QString& toBase, bool replaceAgreed)
{
    BesideFile file;
    file.nameFor = safetyFileFor;
    file.emptyTable = DbfTable(safetyFields()).toBytes();
    file.what = QStringLiteral("besin maddesi değişkenliği dosyası");
    file.unreadable = safety_text::kFileUnreadable;
    file.unwritable = QStringLiteral("Besin maddesi değişkenliği dosyası yazılamadı:\n");
    return carryBesideFile(port, file, fromBase, toBase, replaceAgreed);
}

// ---------------------------------------------------------------------------
// The solve

SafeResult solveSafe(const ActiveProblem& problem, const SafetyData& data, const SafeOptions& options)
{
    const EngineScope engine("solveSafe");
    SafeResult res;
    // The cuts go into tables of the solve's own.
    ActiveProblem p;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    res.dailyRation = p.APARAMS.value(PRM_TYPE).trimmed() == QLatin1String("G");
    const int feedRows = static_cast<int>(p.AYMTABLE.size());

    // The limits that ask for more than 50 %.
    QHash<QPair<QString, QString>, double> sds;
    for (const SafetyData::Deviation& d : data.deviations)
        sds.insert({d.feed, d.nutrient}, d.sd);
    QStringList feedNames;
    for (int j = 0; j < feedRows; ++j)
        feedNames << AllTrim(p.AYMTABLE.at(j).value(YMNAME));
    std::vector<Limit> limits;
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        const Row& r = p.ABMTABLE.at(i);
        const QString name = AllTrim(r.value(BMNAME));
        if (name.isEmpty() || !AllTrim(r.value(BMFIX)).isEmpty())
            continue;
        // The dry-matter ratio prices a daily ration: it is taken as it stands.
        if (res.dailyRation && name == QLatin1String("KMO"))
            continue;
        std::vector<double> meanRow;  // the row's contents, read once
        for (int cell : {int(BMLLIMIT), int(BMULIMIT)}) {
            if (AllTrim(r.value(cell)).isEmpty())
                continue;
            const QString kind = cell == BMLLIMIT ? kKindLower : kKindUpper;
            const std::optional<double> prob = data.probabilityOf(name, kind);
            if (!prob || *prob <= kMinProbability)
                continue;
            Limit l;
            l.shown.nutrientRow = i;
            l.shown.nutrient = name;
            l.shown.kind = kind;
            l.shown.limit = cellValue(r, cell);
            l.shown.probability = *prob;
            l.shown.z = normalQuantile(std::min(*prob, kMaxProbability));
            if (meanRow.empty()) {
                const Row m = i < p.AMATRIX.size() ? p.AMATRIX.at(i) : Row();
                meanRow.resize(feedRows);
                for (int j = 0; j < feedRows; ++j)
                    meanRow[j] = cellValue(m, j);
            }
            l.mean = meanRow;
            l.var.assign(feedRows, 0.0);
            for (int j = 0; j < feedRows; ++j) {
                const double s = sds.value({feedNames.at(j), name}, 0.0);
                l.var[j] = s * s;
                if (s > 0.0)
                    l.shown.varies = true;
            }
            limits.push_back(std::move(l));
        }
    }

    QuietPort port;
    std::vector<double> x(feedRows, 0.0);
    std::unique_ptr<Optimizer> o;
    std::vector<int> cutOwner;  // per added nutrient row: its limit
    const int firstCutRow = static_cast<int>(p.ABMTABLE.size());
    // The formula of the optimiser in `o`: amounts per feed-table row, cost.
    auto readFormula = [&]() {
        std::fill(x.begin(), x.end(), 0.0);
        res.cost = 0.0;
        for (int c = 0; c < o->NFEEDCOLS; ++c) {
            const int row = o->feedTableRow(c);
            const double a = o->amountOf(c);
            if (row >= 0 && row < feedRows)
                x[row] = a;
            res.cost += o->simplexCost()[c] * a;
        }
    };
    // A fresh solve of the tables with every cut in them.
    auto solve = [&]() -> bool {
        o = coldSafeSolve(port, p, res.dailyRation);
        ++res.freshSolves;
        if (o->stopReason == StopReason::NotRun) {
            res.refusal = port.firstText;
            return false;
        }
        res.solved = true;
        if (!o->optimumFound)
            return false;
        readFormula();
        return true;
    };

    res.optimum = solve();
    if (!res.optimum)
        return res;
    res.meanCost = res.cost;
    const std::vector<double> meanX = x;
    std::vector<char> hasColumn(feedRows, 0);
    auto markColumns = [&]() {
        for (int c = 0; c < o->NFEEDCOLS; ++c)
            if (o->feedTableRow(c) >= 0 && o->feedTableRow(c) < feedRows)
                hasColumn[o->feedTableRow(c)] = 1;
    };
    markColumns();

    // The passes. A pass adds its cuts to the tables and, as rows, to the
    // last optimal tableau, whose basis the dual simplex carries to the new
    // optimum; where it cannot (or the formula does not move), the tables are
    // solved afresh.
    struct Cut {
        std::vector<double> cells;  // per feed-table row
        int owner = 0;              // its limit
    };
    std::vector<Cut> cuts;
    size_t cutsInTables = 0;
    // The cuts not yet in the tables go in as nutrient rows ("#1", "#2", ...
    // with their limit's own limit), for a fresh solve.
    const auto writeCuts = [&]() {
        for (; cutsInTables < cuts.size(); ++cutsInTables) {
            const Cut& cut = cuts[cutsInTables];
            const Limit& l = limits[cut.owner];
            Row cells;
            cells.reserve(feedRows);
            for (int j = 0; j < feedRows; ++j)
                cells << coefficientText(cut.cells[j]);
            const int limitCell = l.shown.kind == kKindLower ? BMLLIMIT : BMULIMIT;
            Row bm{PadR(QStringLiteral("#%1").arg(cutsInTables + 1), kBmNameWidth), blankCell(), blankCell(),
                   blankCell(), blankCell()};
            bm[limitCell] = p.ABMTABLE.at(l.shown.nutrientRow).value(limitCell);
            p.ABMTABLE.append(bm);
            p.AMATRIX.append(cells);
            cutOwner.push_back(cut.owner);
        }
    };
    int warmRowsFrom = static_cast<int>(o->ATABLEAU.size());  // rows of `o` added warm from here
    std::vector<int> warmOwner;                                // per such row: its limit
    bool stopped = false;
    while (true) {
        bool missed = false;
        for (const Limit& l : limits)
            if (l.shown.varies && shortfall(l, x) > options.tolerance)
                missed = true;
        if (!missed || stopped || res.passes >= options.passCap) {
            if (!missed)
                res.converged = true;
            else
                res.capped = true;
            break;
        }
        // This pass's cuts: the tangent of each missed limit's constraint at
        // the formula, per feed-table row.
        const size_t firstNew = cuts.size();
        for (int k = 0; k < static_cast<int>(limits.size()); ++k) {
            const Limit& l = limits[k];
            if (!l.shown.varies || shortfall(l, x) <= options.tolerance)
                continue;
            const double s = sdOf(l, x);
            if (s <= 0.0)
                continue;  // nothing varies in this formula: the row itself holds it
            const double sign = l.shown.kind == kKindLower ? -1.0 : 1.0;
            Cut cut;
            cut.owner = k;
            cut.cells.resize(feedRows);
            for (int j = 0; j < feedRows; ++j)
                cut.cells[j] = l.mean[j] + sign * l.shown.z * l.var[j] * x[j] / s;
            cuts.push_back(std::move(cut));
            ++res.cuts;
        }
        ++res.passes;
        bool moved = options.warmPasses;
        const std::vector<double> before = x;
        std::vector<double> coefficients(o->NFEEDCOLS, 0.0);
        for (size_t n = firstNew; n < cuts.size() && moved; ++n) {
            const Cut& cut = cuts[n];
            const Limit& l = limits[cut.owner];
            for (int c = 0; c < o->NFEEDCOLS; ++c) {
                const int row = o->feedTableRow(c);
                coefficients[c] = row >= 0 && row < feedRows ? cut.cells[row] : 0.0;
            }
            moved = o->resolveWithRow(coefficients, l.shown.kind == kKindLower, l.shown.limit) && o->optimumFound;
            if (moved)
                warmOwner.push_back(cut.owner);
        }
        if (moved) {
            readFormula();
            moved = x != before;
        }
        if (!moved) {
            writeCuts();
            if (!solve()) {
                // A relaxation of a problem with an optimum has one; a failure
                // here is the simplex's own: say so as the cap does.
                res.capped = true;
                res.optimum = false;
                return res;
            }
            warmRowsFrom = static_cast<int>(o->ATABLEAU.size());
            warmOwner.clear();
        }
        markColumns();
        if (options.progress) {
            const CallerTurn caller;
            if (!options.progress(res.passes, options.passCap))
                stopped = true;
        }
    }

    for (Limit& l : limits) {
        l.shown.mean = meanOf(l, x);
        l.shown.sd = sdOf(l, x);
        const double gap = l.shown.kind == kKindLower ? l.shown.mean - l.shown.limit : l.shown.limit - l.shown.mean;
        // A deviation below what the solve can tell apart (a feed that varies
        // left in at a trace of round-off) is none: the limit is met with
        // certainty or not at all, never by the ratio of two round-offs.
        const double scale = options.tolerance * std::max({1.0, std::fabs(l.shown.limit), std::fabs(l.shown.mean)});
        if (l.shown.sd > scale) {
            l.shown.reached = normalCdf(gap / l.shown.sd);
        } else {
            l.shown.sd = 0.0;
            l.shown.reached = gap >= -scale ? 1.0 : 0.0;
        }
    }
    // Shadow prices: the limit's own row and its cuts.
    const auto addShadow = [&](int tableRow, const QString& kind, double shadow) {
        for (int k = 0; k < static_cast<int>(limits.size()); ++k) {
            Limit& l = limits[k];
            const bool own = tableRow == l.shown.nutrientRow && kind == l.shown.kind;
            const bool cut = tableRow >= firstCutRow && cutOwner.at(tableRow - firstCutRow) == k;
            if (own || cut)
                l.shown.shadow += shadow;
        }
    };
    if (!warmOwner.empty()) {
        // Rows added warm: the duals of the tableau itself.
        const int rows = static_cast<int>(o->ATABLEAU.size());
        for (int i = 0; i < rows; ++i) {
            if (i >= warmRowsFrom) {
                Limit& l = limits[warmOwner.at(i - warmRowsFrom)];
                // The tableau holds a lower limit's row negated.
                l.shown.shadow += (l.shown.kind == kKindLower ? -1.0 : 1.0) * o->rowDual(i);
                continue;
            }
            const int c = o->constraintRowOf(i);
            if (c >= 0 && c < o->NBMROWS)
                addShadow(o->nutrientTableRow(c), o->AROWTYPES.at(c), o->rowDual(i));
        }
    } else if (const Ranges ranges = computeRanges(*o); ranges.valid) {
        for (const LimitRange& lr : ranges.limits) {
            if (lr.group != LimitGroup::Nutrient)
                continue;
            addShadow(o->nutrientTableRow(lr.row), lr.kind, lr.shadow);
        }
    }

    for (int row = 0; row < feedRows; ++row)
        if (hasColumn[row]) {
            res.feeds << AllTrim(p.AYMTABLE.at(row).value(YMNAME));
            res.feedTableRows.push_back(row);
            res.amounts.push_back(x[row]);
            res.meanAmounts.push_back(meanX[row]);
        }
    for (const Limit& l : limits)
        res.limits.push_back(l.shown);
    return res;
}

// ---------------------------------------------------------------------------
// The report

ReportText safetyReport(const SafeResult& r, const QString& shownFile, const QDateTime& when, const QString& amount,
                        const QString& currency, const QString& weight)
{
    ReportText t;
    const QString title = QStringLiteral("GÜVENLİ FORMÜL");
    t.add(C(title, kLineWidth));
    t.add(C(rule(title.size(), QLatin1Char('=')), kLineWidth));
    t.blank();
    t.add(QStringLiteral("Rapor Dosyası   : ") + shownFile);
    t.add(QStringLiteral("Tarih ve Saat   : ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("Problem Tipi    : ")
          + (r.dailyRation ? QStringLiteral("Günlük Rasyon (miktarlar ve içerikler kuru madde olarak)")
                           : QStringLiteral("Karma Yem")));
    t.blank();
    if (!r.optimum) {
        t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: Optimum Çözüm Bulunamadı."));
        if (!r.refusal.isEmpty())
            for (const QString& line : r.refusal.split(QLatin1Char('\n')))
                t.add(b(7) + line);
        return t;
    }
    t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ")
          + (r.converged ? QStringLiteral("Güvenli Formül Bulundu.")
                         : QStringLiteral("Azami geçiş sayısına ulaşıldı; sınırlar tam karşılanmadı.")));
    t.add(b(7) + QStringLiteral("Geçiş sayısı: ") + QString::number(r.passes) + QStringLiteral(", eklenen kesme: ")
          + QString::number(r.cuts));
    const QString costName = r.dailyRation ? QStringLiteral("Günlük Maliyet") : QStringLiteral("Birim Maliyet");
    const QString unit = r.dailyRation ? AllTrim(currency) : AllTrim(currency) + QLatin1Char('/') + AllTrim(weight);
    t.add(b(5) + QStringLiteral("§ MALİYET DURUMU: ") + costName + QStringLiteral(" = ") + safeNumberText(r.cost, 4)
          + QLatin1Char(' ') + unit);
    t.add(b(7) + QStringLiteral("Ortalama değerlerle formül: ") + safeNumberText(r.meanCost, 4) + QLatin1Char(' ') + unit
          + QStringLiteral(", fark: ") + safeNumberText(r.cost - r.meanCost, 4) + QLatin1Char(' ') + unit);
    t.blank();

    t.add(b(5) + QStringLiteral("§ FORMÜL:"));
    const double capacity = Val(amount);
    const QString ruleLine = b(7) + rule(20) + b(1) + rule(13) + b(1) + rule(13) + b(1) + rule(13);
    const QString last = r.dailyRation ? QStringLiteral("Fark (KM)") : QStringLiteral("Mikser Girişi");
    t.add(b(7) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Ortalama"), 13) + b(1)
          + C(QStringLiteral("Güvenli"), 13) + b(1) + C(last, 13));
    t.add(b(7) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Formül"), 13) + b(1)
          + C(QStringLiteral("Formül"), 13) + b(1)
          + C(r.dailyRation ? QString() : QStringLiteral("(") + AllTrim(weight) + QStringLiteral(")"), 13));
    t.add(ruleLine);
    double sumMean = 0.0, sumSafe = 0.0;
    for (int f = 0; f < r.feeds.size(); ++f) {
        const double m = r.meanAmounts[f], s = r.amounts[f];
        if (m <= kSafeInMix && s <= kSafeInMix)
            continue;
        sumMean += m;
        sumSafe += s;
        const QString extra = r.dailyRation ? numberField(s - m, 13, 5) : numberField(MROUND(s, 5) * capacity, 13, 2);
        t.add(b(7) + L(r.feeds.at(f), 20) + b(1) + numberField(m, 13, 5) + b(1) + numberField(s, 13, 5) + b(1) + extra);
    }
    t.add(ruleLine);
    t.add(b(7) + L(QStringLiteral("TOPLAM:"), 20) + b(1) + numberField(sumMean, 13, 5) + b(1)
          + numberField(sumSafe, 13, 5) + b(1)
          + (r.dailyRation ? numberField(sumSafe - sumMean, 13, 5) : numberField(MROUND(sumSafe, 5) * capacity, 13, 2)));
    t.blank();

    t.add(b(5) + QStringLiteral("§ OLASILIKLI SINIRLAR:"));
    t.add(b(7) + L(QStringLiteral("Besin Maddesi"), 15) + b(1) + C(QStringLiteral("Tipi"), 4) + b(1)
          + R(QStringLiteral("Sınır"), 11) + b(1) + R(QStringLiteral("İstenen %"), 9) + b(1)
          + R(QStringLiteral("Ortalama"), 11) + b(1) + R(QStringLiteral("Std.Sapma"), 11) + b(1)
          + R(QStringLiteral("Ulaşılan %"), 10) + b(1) + R(QStringLiteral("Gölge Fiyat"), 12));
    t.add(b(7) + rule(15) + b(1) + rule(4) + b(1) + rule(11) + b(1) + rule(9) + b(1) + rule(11) + b(1) + rule(11)
          + b(1) + rule(10) + b(1) + rule(12));
    for (const SafeLimit& l : r.limits) {
        t.add(b(7) + L(l.nutrient, 15) + b(1) + L(l.kind, 4) + b(1) + numberField(l.limit, 11, 4) + b(1)
              + numberField(l.probability * 100.0, 9, 2) + b(1) + numberField(l.mean, 11, 4) + b(1)
              + (l.varies ? numberField(l.sd, 11, 4) : R(QStringLiteral("-"), 11)) + b(1)
              + numberField(l.reached * 100.0, 10, 2) + b(1) + numberField(l.shadow, 12, 4));
    }
    if (r.limits.empty())
        t.add(b(7) + QStringLiteral("Olasılık verilmiş sınır yok."));
    t.blank();
    t.add(b(5) + QStringLiteral("§ NOTLAR:"));
    t.add(b(7) + QStringLiteral("Yem maddelerinin besin maddesi içerikleri birbirinden bağımsız ve normal dağılımlı"));
    t.add(b(7) + QStringLiteral("kabul edilmiştir; standart sapması verilmeyen içerik kesin kabul edilir."));
    t.add(b(7) + QStringLiteral("Ulaşılan %: karışımın o sınırı karşılama olasılığı. Gölge fiyat: sınır bir birim"));
    t.add(b(7) + QStringLiteral("değişince maliyetin değişimi."));
    return t;
}

QString safetyReportFile()
{
    return reportFileBeside(QStringLiteral("_GUVENLI.TXT"));
}

QString writeSafetyReport(UserPort& port, const SafeResult& r, const QDateTime& when)
{
    const QStringList& prm = G().APARAMS;
    return writeReportBeside(port, QStringLiteral("_GUVENLI.TXT"), [&](const QString& file) {
        return safetyReport(r, file, when, prm.value(PRM_AMOUNT), prm.value(PRM_CURRENCY), prm.value(PRM_WEIGHT))
            .bytes();
    });
}

QString GUVENLIFORMUL(UserPort& port, const QDateTime& when)
{
    using namespace safety_text;
    if (!G().isOpen()) {
        ERRMESS(port, kNoProblem);
        return {};
    }
    SafetyData data;
    QString error;
    if (!readSafetyData(safetyFile(), &data, &error)) {
        ERRMESS(port, kFileUnreadable + error);
        return {};
    }
    AALERT(port);
    const SafeResult r = solveSafe(G(), data);
    port.waitClose();
    if (!r.optimum && !r.solved) {
        ERRMESS(port, r.refusal.isEmpty() ? kNoOptimum : r.refusal);
        return {};
    }
    bool anyVaries = false;
    for (const SafeLimit& l : r.limits)
        anyVaries = anyVaries || l.varies;
    if (r.optimum && !anyVaries) {
        UYARI(port, kNoProbability);
        return {};
    }
    if (!r.optimum)
        ERRMESS(port, kNoOptimum);
    else if (r.capped)
        UYARI(port, kCapped);
    return writeSafetyReport(port, r, when);
}

}  // namespace zeva
