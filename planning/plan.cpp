/*
 * Turns a feed problem file into a Product the plan's solver can take, checks a found answer
 * against that product's limits, and reads, writes and checks the plan's DBF tables: plan lines
 * with their batch settings, stock, store and per-period prices. Each reader loads its table,
 * optionally fingerprinting the very bytes it parses, and requires its fields. It walks the live
 * records, numbering them from 1 for messages, and skips wholly blank ones. Each writer first runs
 * the matching fieldFault, so a value that would print as stars in its fixed-width field is
 * refused before the table is built. Optional columns are added only when some line uses them.
 * checkPlan then validates a whole loaded Plan, returning the first fault it finds.
 */
#include "planning/plan.h"

#include "planning/exactbatch.h"

#include "core/activeproblem.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "core/problemfile.h"
#include "planning/exactbatch.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zeva::planning {

namespace {

// Rows may be shorter than the table's field list. A column past the row's end reads as a blank
// cell rather than going out of range. The static empty string keeps the returned reference valid
// after the call.
const QString& cell(const Row& row, int i)
{
    static const QString empty;
    return i < row.size() ? row.at(i) : empty;
}

// A cell that is blank after trimming gives no value at all, so a missing limit stays apart from a
// limit of 0. Any other text is read by Val.
OptNum number(const QString& text)
{
    if (AllTrim(text).isEmpty())
        return std::nullopt;
    return Val(text);
}

// The limits of a table row with the fixed one taking the place of the others.
void limitsOf(const Row& r, int fixCol, OptNum* fix, OptNum* low, OptNum* upp)
{
    *fix = number(cell(r, fixCol));
    *low = *fix ? std::nullopt : number(cell(r, fixCol + 1));
    *upp = *fix ? std::nullopt : number(cell(r, fixCol + 2));
}

// A fixed value gives one Fixed row and leaves out the lower and upper limits. Otherwise the row
// gives zero, one or two rows. For example, lower 2 and upper 5 give a Lower row at 2 and an Upper
// row at 5, sharing the same coefficients.
void addRows(std::vector<ProductRow>& rows, const QString& name, const std::vector<double>& coef, OptNum fix,
             OptNum low, OptNum upp)
{
    if (fix) {
        rows.push_back({name, ProductRow::Fixed, *fix, coef});
        return;
    }
    if (low)
        rows.push_back({name, ProductRow::Lower, *low, coef});
    if (upp)
        rows.push_back({name, ProductRow::Upper, *upp, coef});
}

// The product from a problem read from its file, as the single solve takes
// it in.
bool takeProduct(const ActiveProblem& p, Product* out, QString* why)
{
    // The matrix is indexed as m[nutrient][feed]: a row per nutrient, a column per feed. matCols
    // is the widest row, because rows may differ in length.
    const Table& m = p.AMATRIX;
    int matCols = 0;
    for (const Row& r : m)
        matCols = std::max(matCols, static_cast<int>(r.size()));
    std::vector<int> feedRows, nutrientRows;
    bool mismatch = false;
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        if (AllTrim(cell(p.AYMTABLE.at(i), YMNAME)).isEmpty())
            continue;
        // A named feed whose column lies beyond every matrix row cannot have contents. When the
        // matrix is empty, no feed is flagged here. Any named nutrient is flagged below instead,
        // since it has no row.
        if (!m.isEmpty() && i >= matCols)
            mismatch = true;
        feedRows.push_back(i);
    }
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        if (AllTrim(cell(p.ABMTABLE.at(i), BMNAME)).isEmpty())
            continue;
        if (i >= m.size())
            mismatch = true;
        nutrientRows.push_back(i);
    }
    if (mismatch) {
        *why = QStringLiteral("Aktif matris yem ve besin maddesi tablolarıyla uyuşmuyor...");
        return false;
    }
    // Only feeds with a price enter the product; named but unpriced feeds are dropped. `priced`
    // keeps their table indices so that matrix columns can still be found by those indices. The
    // product's own vectors are packed in the same order.
    std::vector<int> priced;
    for (int i : feedRows) {
        const Row& r = p.AYMTABLE.at(i);
        const OptNum price = number(cell(r, YMPRICE));
        if (!price)
            continue;
        priced.push_back(i);
        out->feeds << AllTrim(cell(r, YMNAME));
        out->prices.push_back(*price);
        OptNum fix, low, upp;
        limitsOf(r, YMFIX, &fix, &low, &upp);
        out->feedFix.push_back(fix);
        out->feedLow.push_back(low);
        out->feedUpp.push_back(upp);
    }
    if (priced.empty()) {
        *why = QStringLiteral("Yem maddelerine fiyat verilmedi...");
        return false;
    }
    // n is the product's column count. Every coefficient vector built below has exactly n entries,
    // one per priced feed.
    const size_t n = priced.size();
    for (int i : nutrientRows) {
        const Row& r = p.ABMTABLE.at(i);
        ProductNutrient nu;
        nu.name = AllTrim(cell(r, BMNAME));
        nu.unit = AllTrim(cell(r, BMUNIT));
        limitsOf(r, BMFIX, &nu.fix, &nu.low, &nu.upp);
        // A blank or missing matrix cell counts as 0 content.
        for (int j : priced)
            nu.cells.push_back(number(cell(m.at(i), j)).value_or(0.0));
        out->nutrients.push_back(nu);
    }
    // Rows are laid out as nutrient limits, then ratio rows, then feed bounds. A nutrient with no
    // limits stays in `nutrients` but adds no row.
    for (const ProductNutrient& nu : out->nutrients)
        addRows(out->rows, nu.name, nu.cells, nu.fix, nu.low, nu.upp);
    // Ratios name nutrients by their trimmed names, letter case counting;
    // a ratio naming a nutrient the problem lacks takes no part.
    QStringList names;
    for (const ProductNutrient& nu : out->nutrients)
        names << nu.name;
    for (const Row& r : p.ABMOTABLE) {
        const QString a = AllTrim(cell(r, BMONAME1));
        const QString b = AllTrim(cell(r, BMONAME2));
        // indexOf takes the first match, so with two nutrients of the same name a ratio uses the
        // earlier one.
        const int pa = static_cast<int>(names.indexOf(a));
        const int pb = static_cast<int>(names.indexOf(b));
        if (a.isEmpty() || b.isEmpty() || pa < 0 || pb < 0)
            continue;
        ProductRatio ra;
        ra.name = a + QLatin1Char('/') + b;
        ra.dividend = pa;
        ra.divisor = pb;
        limitsOf(r, BMOFIX, &ra.fix, &ra.low, &ra.upp);
        out->ratios.push_back(ra);
        // dividend - R divisor against 0, one row per limit.
        const OptNum lims[3] = {ra.fix, ra.low, ra.upp};
        const ProductRow::Sense senses[3] = {ProductRow::Fixed, ProductRow::Lower, ProductRow::Upper};
        for (int k = 0; k < 3; ++k) {
            if (!lims[k])
                continue;
            // Each coefficient is dividend content minus the limit times divisor content. For
            // example, a lower ratio of 1.5 with dividend cell 3 and divisor cell 1 gives 3 -
            // 1.5·1 = 1.5. limitsOf never yields a fixed value together with lower or upper ones,
            // so a ratio makes one row or up to two.
            std::vector<double> coef(n);
            for (size_t j = 0; j < n; ++j)
                coef[j] = out->nutrients[pa].cells[j] - *lims[k] * out->nutrients[pb].cells[j];
            out->rows.push_back({ra.name, senses[k], 0.0, coef});
        }
    }
    // Each priced feed gets a unit-vector row that picks out its own amount. That row carries the
    // feed's own fixed, lower or upper values; a feed with none adds nothing.
    for (size_t j = 0; j < n; ++j) {
        std::vector<double> coef(n, 0.0);
        coef[j] = 1.0;
        addRows(out->rows, out->feeds.at(static_cast<int>(j)), coef, out->feedFix[j], out->feedLow[j],
                out->feedUpp[j]);
    }
    // A problem whose nutrients, ratios and feeds carry no limits at all leaves nothing to solve
    // and is refused.
    if (out->rows.empty()) {
        *why = QStringLiteral("Hiç besin maddesi sınırı verilmedi...");
        return false;
    }
    // Records the negation of hasWeightRow, which is given the full feed and nutrient tables and
    // the matrix, not just the priced subset.
    out->weightRowMissing = !hasWeightRow(p.AYMTABLE, p.ABMTABLE, m);
    return true;
}

// There are three outcomes. A blank cell resets `out` and succeeds; a number is stored and
// succeeds; unreadable text leaves `out` as it was and returns false. Callers turn that false into
// a "number could not be read" message.
bool numberCell(const DbfTable& t, int record, const QString& field, OptNum* out)
{
    double v = 0.0;
    switch (DbfTable::numberValue(t.value(record, field), &v)) {
    case DbfTable::Number::Blank:
        out->reset();
        return true;
    case DbfTable::Number::Value:
        *out = v;
        return true;
    case DbfTable::Number::Bad:
        break;
    }
    return false;
}

QString numberText(const OptNum& v, int width)
{
    // An absent value writes an empty cell; any other value gets 4 decimals in the given width.
    return v ? DbfTable::numberText(*v, width, 4) : QString();
}

bool hasFields(const DbfTable& t, const QStringList& names)
{
    // Every listed field must exist; the first missing one fails the check.
    for (const QString& n : names)
        if (!t.hasField(n))
            return false;
    return true;
}

// A table read whole, with the fingerprint of its bytes when asked for.
bool readTable(const QString& path, DbfTable* table, QString* why, FileFingerprint* fingerprint)
{
    // Without a fingerprint the file is read straight. With one, the bytes are read once and the
    // same bytes are parsed. The fingerprint therefore matches exactly the content that was
    // loaded. The found path is used when findExistingPath gives one, else the given path.
    if (!fingerprint)
        return readDbfFile(path, table, why);
    const QString existing = findExistingPath(path);
    QByteArray bytes;
    return FileFingerprint::read(existing.isEmpty() ? path : existing, &bytes, fingerprint, why)
           && DbfTable::fromBytes(bytes, table, why);
}

int widthOf(PlanField field)
{
    // Step and LeastWeighing are stored 12 wide and the other plan numbers 16 wide, matching the
    // ADIM, TARTENAZ and MIKTAR-style fields the writers create.
    return field == PlanField::Step || field == PlanField::LeastWeighing ? 12 : 16;
}

QString fault(const QString& path, int line, const QString& what)
{
    // Only the file's name is shown, with `line` being the record's position among live records
    // counted from 1.
    return QStringLiteral("%1: %2. kayıt: %3").arg(QFileInfo(path).fileName()).arg(line).arg(what);
}

// The plan's batch settings as fields (see plan.h): those that differ from
// their defaults, each with its cell.
struct SettingField {
    // The column this setting adds to the plan table.
    DbfField field;
    // The setting's value, already formatted to fit that column.
    QString cell;
};
const QString kExactField = QStringLiteral("TAMHARMAN");
const QString kMicroStepField = QStringLiteral("MIKROADIM");
const QString kBinsField = QStringLiteral("BOLMESAYI");
const QString kHandStepField = QStringLiteral("ELLEADIM");
const QString kDivisionsField = QStringLiteral("TERAZIBOL");
// Step values get 14 characters with 6 decimals; bins and scale divisions are whole numbers.
constexpr int kStepWidth = 14;
constexpr int kStepDecimals = 6;
constexpr int kBinsWidth = 6;
constexpr int kDivisionsWidth = 4;

// `exact` is written only when true, and the micro step and bins only when given. The hand step
// and scale divisions are written only when they differ from a default-constructed
// PlanBatchSettings. Default settings thus add no columns to the plan table.
QList<SettingField> settingFields(const PlanBatchSettings& b)
{
    const PlanBatchSettings defaults;
    QList<SettingField> out;
    if (b.exact)
        out.append({{kExactField, 'L', 1, 0}, DbfTable::logicalText(true)});
    if (b.microStep)
        out.append({{kMicroStepField, 'N', kStepWidth, kStepDecimals},
                    DbfTable::numberText(*b.microStep, kStepWidth, kStepDecimals)});
    if (b.bins)
        out.append({{kBinsField, 'N', kBinsWidth, 0}, DbfTable::numberText(*b.bins, kBinsWidth, 0)});
    if (b.handStep != defaults.handStep)
        out.append({{kHandStepField, 'N', kStepWidth, kStepDecimals},
                    DbfTable::numberText(b.handStep, kStepWidth, kStepDecimals)});
    if (b.scaleDivisions != defaults.scaleDivisions)
        out.append({{kDivisionsField, 'N', kDivisionsWidth, 0},
                    DbfTable::numberText(b.scaleDivisions, kDivisionsWidth, 0)});
    return out;
}

// The settings a plan table holds: each field's value in the first record
// that has one. FALSE with `error` when a value does not read or the
// settings cannot have it.
bool readSettings(const DbfTable& t, const QString& path, PlanBatchSettings* out, QString* error)
{
    // Starts from the defaults, so any field the table lacks keeps its default value.
    PlanBatchSettings b;
    const QList<int> records = t.liveRecords();
    // Reads the first non-blank value of `field` among live records, or no value when the field is
    // absent or all blank. The record number in the error is the position among live records,
    // counted as readPlanFile counts them.
    auto first = [&](const QString& field, OptNum* v) {
        v->reset();
        if (!t.hasField(field))
            return true;
        for (int n = 0; n < records.size(); ++n) {
            if (!numberCell(t, records.at(n), field, v)) {
                *error = fault(path, n + 1, QStringLiteral("sayı okunamadı."));
                return false;
            }
            if (*v)
                return true;
        }
        return true;
    };
    // Exact batching is on if any record's TAMHARMAN is true, not only the first.
    if (t.hasField(kExactField))
        for (int r : records)
            b.exact = b.exact || DbfTable::logicalValue(t.value(r, kExactField));
    OptNum hand, divisions;
    if (!first(kMicroStepField, &b.microStep) || !first(kBinsField, &b.bins) || !first(kHandStepField, &hand)
        || !first(kDivisionsField, &divisions))
        return false;
    // A blank hand step keeps the default.
    b.handStep = hand.value_or(b.handStep);
    // A value like 2.5 divisions is refused before the cast below.
    if (divisions && *divisions != std::floor(*divisions)) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": terazi bölmesi bir tamsayı olmalı.");
        return false;
    }
    // Clamping to [-1, 1e6] before the cast keeps a huge value such as 5e9 from overflowing int;
    // it becomes 1000000. batchOptionsFault then judges whatever value results.
    b.scaleDivisions = static_cast<int>(std::clamp(divisions.value_or(b.scaleDivisions), -1.0, 1e6));
    BatchOptions o;
    o.microStep = b.microStep;
    o.maxBins = b.bins;
    o.handStep = b.handStep;
    o.scaleDivisions = b.scaleDivisions;
    // The settings are judged as the BatchOptions they become. On any fault `out` is left
    // untouched.
    if (const QString why = batchOptionsFault(o); !why.isEmpty()) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        return false;
    }
    *out = b;
    return true;
}

}  // namespace

QString nameKey(const QString& name)
{
    // Names are compared by this key when the plan looks for duplicate raw materials and mixed
    // units.
    return turkishNameKey(name);
}

bool loadProduct(const QString& path, Product* product, QString* error)
{
    const EngineScope engine("loadProduct");
    const QString shown = QFileInfo(path).fileName();
    DbfTable table;
    QString why;
    if (!readDbfFile(path, &table, &why)) {
        *error = shown + QStringLiteral(": okunamadı: ") + why;
        return false;
    }
    // Any readable DBF that is not a problem table is refused before it is interpreted.
    if (!isProblemTable(table)) {
        *error = shown + QStringLiteral(": bir ZEVA veri dosyası değil.");
        return false;
    }
    ActiveProblem read;
    // The table is turned into an ActiveProblem by AKTPRODIZOLUSTUR; the parameters and tables
    // read below come from it.
    AKTPRODIZOLUSTUR(table, read);
    Product p;
    // The path is the absolute path of the file as found, and the name is its base name without
    // the last suffix, so "BROYLER.DBF" gives "BROYLER".
    p.path = QFileInfo(findExistingPath(path)).absoluteFilePath();
    p.name = QFileInfo(p.path).completeBaseName();
    const QStringList& params = read.APARAMS;
    bool ok = false;
    // Only problems whose type parameter is "K" are taken. Any other type gives a reason that
    // quotes the type found.
    if (params.value(PRM_TYPE) != QLatin1String("K")) {
        why = QStringLiteral("bir karma yem problemi değil (problem tipi \"%1\").").arg(params.value(PRM_TYPE));
    } else {
        p.currency = AllTrim(params.value(PRM_CURRENCY));
        p.weight = AllTrim(params.value(PRM_WEIGHT));
        p.capacity = Val(params.value(PRM_AMOUNT));
        ok = takeProduct(read, &p, &why);
    }
    if (!ok) {
        *error = shown + QStringLiteral(": ") + why.section(QLatin1Char('\n'), 0, 0);
        return false;
    }
    *product = std::move(p);
    return true;
}

// Returns the first limit the answer breaks, or empty when it keeps them all. Limits are tolerated
// relative to their size: off(limit) = tolerance·max(1, |limit|). With tolerance 1e-6, a limit of
// 0.2 allows 1e-6 and a limit of 500 allows 5e-4.
QString productAnswerFault(const Product& product, double amount, const std::vector<double>& use, double tolerance)
{
    // Up to 10 significant digits, with a comma as the decimal mark.
    const auto shown = [](double v) { return QString::number(v, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')); };
    const auto outside = [&](const QString& what, double v, const OptNum& fix, const OptNum& low,
                             const OptNum& upp) -> QString {
        const auto off = [&](double limit) { return tolerance * std::max(1.0, std::fabs(limit)); };
        if (fix && std::fabs(v - *fix) > off(*fix))
            return QStringLiteral("%1 %2, sabit %3").arg(what, shown(v), shown(*fix));
        if (low && v < *low - off(*low))
            return QStringLiteral("%1 %2, alt sınır %3").arg(what, shown(v), shown(*low));
        if (upp && v > *upp + off(*upp))
            return QStringLiteral("%1 %2, üst sınır %3").arg(what, shown(v), shown(*upp));
        return {};
    };
    QString fault;
    const size_t n = static_cast<size_t>(product.feeds.size());
    // A wrong number of amounts sets the fault, and every later check is skipped by its loop
    // condition.
    if (use.size() != n)
        fault = QStringLiteral("%1 yem maddesinin %2 miktarı var").arg(n).arg(use.size());
    for (size_t j = 0; fault.isEmpty() && j < n; ++j) {
        // The negated comparison also catches NaN. Feed limits are on shares: with amount 1000 and
        // use 150, the share 0.15 is judged against the feed's limits. Shares are judged only when
        // amount is above 0.
        if (!(use[j] >= -tolerance * std::max(1.0, amount)))
            fault = QStringLiteral("%1 miktarı %2").arg(product.feeds.at(static_cast<int>(j)), shown(use[j]));
        else if (amount > 0)
            fault = outside(product.feeds.at(static_cast<int>(j)), use[j] / amount, product.feedFix[j],
                            product.feedLow[j], product.feedUpp[j]);
    }
    // Total nutrient content of the answer, summed in long double. It stops at the shorter of the
    // feed count and the cell vector.
    const auto content = [&](const std::vector<double>& cells) {
        long double sum = 0.0L;
        for (size_t j = 0; j < n && j < cells.size(); ++j)
            sum += static_cast<long double>(cells[j]) * use[j];
        return static_cast<double>(sum);
    };
    // Nutrient contents are per unit of product, content divided by amount, so they are skipped
    // when amount is not positive.
    for (size_t i = 0; fault.isEmpty() && amount > 0 && i < product.nutrients.size(); ++i) {
        const ProductNutrient& nu = product.nutrients[i];
        fault = outside(nu.name, content(nu.cells) / amount, nu.fix, nu.low, nu.upp);
    }
    for (size_t i = 0; fault.isEmpty() && i < product.ratios.size(); ++i) {
        const ProductRatio& ra = product.ratios[i];
        const double a = content(product.nutrients[static_cast<size_t>(ra.dividend)].cells);
        const double b = content(product.nutrients[static_cast<size_t>(ra.divisor)].cells);
        // The ratio as a row, a - r b against 0, so that a divisor of 0 is
        // judged too; to the tolerance of the dividend's size.
        const auto off = [&](double r) { return tolerance * std::max({1.0, std::fabs(a), std::fabs(r * b)}); };
        // For example, a = 30, b = 20 and a lower limit of 1.6 give 30 − 32 = −2. That is below
        // −tolerance·32, so the fault shows the ratio as "1,5". With b = 0 the ratio is shown as
        // "-" but still judged.
        const QString shownRatio = b != 0.0 ? shown(a / b) : QStringLiteral("-");
        if (ra.fix && std::fabs(a - *ra.fix * b) > off(*ra.fix))
            fault = QStringLiteral("%1 %2, sabit %3").arg(ra.name, shownRatio, shown(*ra.fix));
        else if (ra.low && a - *ra.low * b < -off(*ra.low))
            fault = QStringLiteral("%1 %2, alt sınır %3").arg(ra.name, shownRatio, shown(*ra.low));
        else if (ra.upp && a - *ra.upp * b > off(*ra.upp))
            fault = QStringLiteral("%1 %2, üst sınır %3").arg(ra.name, shownRatio, shown(*ra.upp));
    }
    // A found fault is prefixed with the product's name and ends with a period.
    return fault.isEmpty() ? fault : product.name + QStringLiteral(": ") + fault + QLatin1Char('.');
}

QString resolvePlanPath(const QString& planFolder, const QString& given)
{
    // A relative name is joined to the plan's folder. For example, folder "C:/plan" and
    // "alt/../BROYLER.DBF" give "C:/plan/BROYLER.DBF". An absolute name is only cleaned.
    const QString g = given.trimmed();
    if (QFileInfo(g).isAbsolute())
        return QDir::cleanPath(g);
    return QDir::cleanPath(QDir(planFolder).filePath(g));
}

QString mixedUnits(const std::vector<Product>& products)
{
    // Units are compared by nameKey. No products, or products all sharing one weight unit and one
    // currency, give an empty result. Otherwise each product's currency and weight are listed.
    QSet<QString> weights, currencies;
    for (const Product& p : products) {
        weights.insert(nameKey(p.weight));
        currencies.insert(nameKey(p.currency));
    }
    if (weights.size() <= 1 && currencies.size() <= 1)
        return {};
    QStringList lines;
    lines << QStringLiteral("Plandaki problemlerin birimleri farklı; birlikte planlanamazlar:");
    for (const Product& p : products)
        lines << QStringLiteral("  %1: %2 / %3").arg(p.name, p.currency, p.weight);
    return lines.join(QLatin1Char('\n'));
}

QString fieldFault(PlanField field, double value)
{
    // A value too large for its fixed width prints with '*'; that is taken as the sign it cannot
    // be stored.
    if (!DbfTable::numberText(value, widthOf(field), 4).contains(QLatin1Char('*')))
        return {};
    // Indexed by the PlanField value, so these names must stay in PlanField's order: amount,
    // capacity, available, least, step, least weighing.
    static const char* const kNames[] = {"miktar", "karıştırıcı kapasitesi", "mevcut miktar", "en az kullanım",
                                         "tartım adımı", "en az tartım"};
    // The largest storable value: width 16 gives eleven 9s then ",9999", and width 12 gives seven
    // 9s then ",9999".
    const QString largest = QString(widthOf(field) - 5, QLatin1Char('9')) + QStringLiteral(",9999");
    QString shown = QString::number(value, 'f', 4);
    // Trailing zeros and a bare point are trimmed, so 12.5000 shows as "12,5" and 3.0000 as "3".
    while (shown.contains(QLatin1Char('.')) && (shown.endsWith(QLatin1Char('0')) || shown.endsWith(QLatin1Char('.'))))
        shown.chop(1);
    shown.replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("%1 %2 kaydedilemez: en çok %3 olabilir.")
        .arg(QString::fromUtf8(kNames[static_cast<int>(field)]), shown, largest);
}

QString fieldFault(const PlanLine& line)
{
    // The amount is checked first, and the capacity only when given; the first fault wins.
    QString bad = fieldFault(PlanField::Amount, line.amount);
    if (bad.isEmpty() && line.capacity)
        bad = fieldFault(PlanField::Capacity, *line.capacity);
    return bad;
}

QString fieldFault(const PlanBatchSettings& batch)
{
    // Each setting with the width and decimals its column is written with in settingFields. Absent
    // micro step or bins are skipped; the hand step and scale divisions are always checked.
    const struct {
        OptNum value;
        int width, decimals;
        const char* name;
    } values[] = {{batch.microStep, kStepWidth, kStepDecimals, "mikro terazi adımı"},
                  {batch.bins, kBinsWidth, 0, "bölme sayısı"},
                  {batch.handStep, kStepWidth, kStepDecimals, "elle tartım adımı"},
                  {double(batch.scaleDivisions), kDivisionsWidth, 0, "terazi bölmesi"}};
    for (const auto& v : values) {
        if (!v.value || !DbfTable::numberText(*v.value, v.width, v.decimals).contains(QLatin1Char('*')))
            continue;
        // For width 14 with 6 decimals the largest value is seven 9s, a comma, then six 9s. For
        // bins, width 6, it is six 9s.
        QString largest = QString(v.width - (v.decimals ? v.decimals + 1 : 0), QLatin1Char('9'));
        if (v.decimals)
            largest += QLatin1Char(',') + QString(v.decimals, QLatin1Char('9'));
        return QStringLiteral("%1 %2 kaydedilemez: en çok %3 olabilir.")
            .arg(QString::fromUtf8(v.name), QString::number(*v.value, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(',')),
                 largest);
    }
    return {};
}

QString fieldFault(const StockLine& line)
{
    // Checked in this order, skipping absent values; the first fault is returned.
    const std::pair<PlanField, OptNum> values[] = {
        {PlanField::Available, line.available}, {PlanField::Least, line.least}, {PlanField::Step, line.step},
        {PlanField::LeastWeighing, line.leastWeighing}};
    for (const auto& [field, v] : values)
        if (v)
            if (QString bad = fieldFault(field, *v); !bad.isEmpty())
                return bad;
    return {};
}

bool readPlanFile(const QString& path, QList<PlanLine>* lines, QString* error, FileFingerprint* fingerprint,
                  PlanBatchSettings* batch)
{
    DbfTable t;
    QString why;
    // Lines and settings come from one read of the file, and the fingerprint covers exactly these
    // bytes.
    if (!readTable(path, &t, &why, fingerprint)) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": okunamadı: ") + why;
        return false;
    }
    if (!hasFields(t, {QStringLiteral("DOSYA"), QStringLiteral("MIKTAR"), QStringLiteral("KAPASITE")})) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": bir üretim planı dosyası değil.");
        return false;
    }
    QList<PlanLine> out;
    int n = 0;
    // n counts every live record, skipped blank ones included, so messages name the record's place
    // in the file.
    for (int r : t.liveRecords()) {
        ++n;
        PlanLine l;
        l.problemFile = AllTrim(t.value(r, QStringLiteral("DOSYA")));
        OptNum amount;
        if (!numberCell(t, r, QStringLiteral("MIKTAR"), &amount) ||
            !numberCell(t, r, QStringLiteral("KAPASITE"), &l.capacity)) {
            *error = fault(path, n, QStringLiteral("sayı okunamadı."));
            return false;
        }
        // DONEM is optional. A blank period, or a table without the field, leaves period 0 for "no
        // period".
        if (t.hasField(QStringLiteral("DONEM"))) {
            OptNum period;
            if (!numberCell(t, r, QStringLiteral("DONEM"), &period) ||
                (period && (*period < 1 || *period > kMaxPlanPeriods || *period != std::floor(*period)))) {
                *error = fault(path, n, QStringLiteral("dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods));
                return false;
            }
            l.period = period ? static_cast<int>(*period) : 0;
        }
        // A record with neither a problem file nor an amount is skipped, even if it has a
        // capacity.
        if (l.problemFile.isEmpty() && !amount)
            continue;
        l.amount = amount.value_or(0.0);
        out << l;
    }
    PlanBatchSettings settings;
    // Settings are read after all lines; `lines` and `batch` are written only when both succeed.
    if (!readSettings(t, path, &settings, error))
        return false;
    *lines = out;
    if (batch)
        *batch = settings;
    return true;
}

bool writePlanFile(const QString& path, const QList<PlanLine>& lines, QString* error,
                   const PlanBatchSettings& batch)
{
    // Any line with a period above 0 adds the DONEM column.
    bool periods = false;
    for (const PlanLine& l : lines)
        periods = periods || l.period > 0;
    QList<DbfField> fields{{QStringLiteral("DOSYA"), 'C', 254, 0},
                           {QStringLiteral("MIKTAR"), 'N', 16, 4},
                           {QStringLiteral("KAPASITE"), 'N', 16, 4}};
    // The period only in a plan that has one: other plans keep their format.
    if (periods)
        fields.append({QStringLiteral("DONEM"), 'N', 4, 0});
    // The batch settings only where they differ from their defaults.
    if (const QString bad = fieldFault(batch); !bad.isEmpty()) {
        *error = QStringLiteral("Plan: ") + bad;
        return false;
    }
    const QList<SettingField> settings = settingFields(batch);
    // Setting columns follow the fixed ones, so they start at 3, or at 4 when DONEM is present.
    const int firstSetting = static_cast<int>(fields.size());
    for (const SettingField& f : settings)
        fields.append(f.field);
    DbfTable t(fields);
    // Every record carries the same settings. readSettings takes the first non-blank value, so any
    // record restores them.
    auto putSettings = [&](int r) {
        for (int k = 0; k < settings.size(); ++k)
            t.setValue(r, firstSetting + k, settings.at(k).cell);
    };
    for (int i = 0; i < lines.size(); ++i) {
        const PlanLine& l = lines.at(i);
        // 254 is the DOSYA column's width.
        if (l.problemFile.size() > 254) {
            *error = QStringLiteral("Dosya adı çok uzun: ") + l.problemFile;
            return false;
        }
        if (const QString bad = fieldFault(l); !bad.isEmpty()) {
            *error = QStringLiteral("Plan, %1. satır: ").arg(i + 1) + bad;
            return false;
        }
        const int r = t.appendRecord();
        t.setValue(r, 0, l.problemFile);
        t.setValue(r, 1, DbfTable::numberText(l.amount, 16, 4));
        t.setValue(r, 2, numberText(l.capacity, 16));
        if (periods)
            t.setValue(r, 3, l.period > 0 ? QString::number(l.period).rightJustified(4) : QString());
        putSettings(r);
    }
    // A plan without lines keeps its settings in an empty record.
    if (lines.isEmpty() && !settings.isEmpty())
        putSettings(t.appendRecord());
    // Every line is checked before writing, so a refused line stops the save before writeDbfFile
    // is called.
    return writeDbfFile(path, t, error);
}

bool readStockFile(const QString& path, QList<StockLine>* stock, QString* error, FileFingerprint* fingerprint)
{
    DbfTable t;
    QString why;
    if (!readTable(path, &t, &why, fingerprint)) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": okunamadı: ") + why;
        return false;
    }
    if (!hasFields(t, {QStringLiteral("ADI"), QStringLiteral("MEVCUT"), QStringLiteral("ENAZ"),
                       QStringLiteral("ADIM")})) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": bir stok dosyası değil.");
        return false;
    }
    QList<StockLine> out;
    // TARTENAZ is optional; without it every least weighing stays absent.
    const bool hasLeastWeighing = t.hasField(QStringLiteral("TARTENAZ"));
    int n = 0;
    for (int r : t.liveRecords()) {
        ++n;
        StockLine s;
        s.name = AllTrim(t.value(r, QStringLiteral("ADI")));
        if (!numberCell(t, r, QStringLiteral("MEVCUT"), &s.available) ||
            !numberCell(t, r, QStringLiteral("ENAZ"), &s.least) ||
            !numberCell(t, r, QStringLiteral("ADIM"), &s.step) ||
            (hasLeastWeighing && !numberCell(t, r, QStringLiteral("TARTENAZ"), &s.leastWeighing))) {
            *error = fault(path, n, QStringLiteral("sayı okunamadı."));
            return false;
        }
        // A record with no name and no numbers is skipped. A name alone is kept.
        if (s.name.isEmpty() && !s.available && !s.least && !s.step && !s.leastWeighing)
            continue;
        // An amount below 0 is no stock: the file is refused, not its plan later.
        if ((s.available && *s.available < 0) || (s.least && *s.least < 0)
            || (s.leastWeighing && *s.leastWeighing < 0)) {
            *error = fault(path, n, QStringLiteral("miktar sıfırdan küçük olamaz."));
            return false;
        }
        out << s;
    }
    *stock = out;
    return true;
}

bool writeStockFile(const QString& path, const QList<StockLine>& stock, QString* error)
{
    // The least weighings' field only when a line has one: a table without
    // them stays as it was.
    bool leastWeighings = false;
    // Any line with a least weighing adds the TARTENAZ column.
    for (const StockLine& s : stock)
        leastWeighings = leastWeighings || s.leastWeighing.has_value();
    QList<DbfField> fields{{QStringLiteral("ADI"), 'C', kYmNameFileWidth, 0},
                           {QStringLiteral("MEVCUT"), 'N', 16, 4},
                           {QStringLiteral("ENAZ"), 'N', 16, 4},
                           {QStringLiteral("ADIM"), 'N', 12, 4}};
    if (leastWeighings)
        fields.append({QStringLiteral("TARTENAZ"), 'N', 12, 4});
    DbfTable t(fields);
    for (int i = 0; i < stock.size(); ++i) {
        const StockLine& s = stock.at(i);
        // The length is measured on the trimmed name, which is also what gets written.
        if (s.name.trimmed().size() > kYmNameFileWidth) {
            *error = QStringLiteral("Ham madde adı %1 karakterden uzun: ").arg(kYmNameFileWidth) + s.name;
            return false;
        }
        if (const QString bad = fieldFault(s); !bad.isEmpty()) {
            *error = QStringLiteral("Stok, %1. satır: ").arg(i + 1) + bad;
            return false;
        }
        const int r = t.appendRecord();
        t.setValue(r, 0, s.name.trimmed());
        t.setValue(r, 1, numberText(s.available, 16));
        t.setValue(r, 2, numberText(s.least, 16));
        t.setValue(r, 3, numberText(s.step, 12));
        if (leastWeighings)
            t.setValue(r, 4, numberText(s.leastWeighing, 12));
    }
    return writeDbfFile(path, t, error);
}

bool Plan::overPeriods() const
{
    // A store or any period prices make the plan one over periods. Otherwise a line with period 2
    // or later is needed; periods 0 and 1 alone keep it a plan of one period.
    if (!store.isEmpty() || !periodPrices.isEmpty())
        return true;
    for (const PlanLine& l : lines)
        if (l.period > 1)
            return true;
    return false;
}

bool readStoreFile(const QString& path, QList<StoreLine>* store, QString* error, FileFingerprint* fingerprint)
{
    DbfTable t;
    QString why;
    if (!readTable(path, &t, &why, fingerprint)) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": okunamadı: ") + why;
        return false;
    }
    if (!hasFields(t, {QStringLiteral("ADI"), QStringLiteral("ACILIS"), QStringLiteral("KAPASITE"),
                       QStringLiteral("TUTMA")})) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": bir depo dosyası değil.");
        return false;
    }
    QList<StoreLine> out;
    // The closing, closing-kind and safety columns are read only when all three exist.
    const bool targets = t.hasField(QStringLiteral("KAPANIS")) && t.hasField(QStringLiteral("KAPTUR"))
                         && t.hasField(QStringLiteral("EMNIYET"));
    int n = 0;
    for (int r : t.liveRecords()) {
        ++n;
        StoreLine s;
        // The record's position is kept so that checkPlan can name the same record later.
        s.line = n;
        s.name = AllTrim(t.value(r, QStringLiteral("ADI")));
        OptNum opening, holding;
        if (!numberCell(t, r, QStringLiteral("ACILIS"), &opening) ||
            !numberCell(t, r, QStringLiteral("KAPASITE"), &s.capacity) ||
            !numberCell(t, r, QStringLiteral("TUTMA"), &holding)) {
            *error = fault(path, n, QStringLiteral("sayı okunamadı."));
            return false;
        }
        if (s.name.isEmpty() && !opening && !s.capacity && !holding)
            continue;
        // A blank opening or holding counts as 0, while a blank capacity stays absent, meaning no
        // limit.
        s.opening = opening.value_or(0.0);
        s.holding = holding.value_or(0.0);
        if (s.opening < 0 || s.holding < 0 || (s.capacity && *s.capacity < 0)) {
            *error = fault(path, n, QStringLiteral("miktar ve maliyet sıfırdan küçük olamaz."));
            return false;
        }
        // The closing and safety stocks: fields of a store that has them.
        if ((targets && !numberCell(t, r, QStringLiteral("KAPANIS"), &s.closing))
            || (targets && !numberCell(t, r, QStringLiteral("EMNIYET"), &s.safety))) {
            *error = fault(path, n, QStringLiteral("sayı okunamadı."));
            return false;
        }
        if (targets) {
            // The kind is compared in upper case. Blank or "ENAZ" means a least closing, "TAM" an
            // exact one, and anything else is refused.
            const QString kind = AllTrim(t.value(r, QStringLiteral("KAPTUR"))).toUpper();
            if (!kind.isEmpty() && kind != QLatin1String("TAM") && kind != QLatin1String("ENAZ")) {
                *error = fault(path, n, QStringLiteral("kapanış türü \"TAM\" ya da \"ENAZ\" olmalı."));
                return false;
            }
            s.closingExact = kind == QLatin1String("TAM");
        }
        // Closing and safety are judged against the capacity by the same rules checkPlan applies.
        if (const QString bad = storeTargetFault(s); !bad.isEmpty()) {
            *error = fault(path, n, bad);
            return false;
        }
        out << s;
    }
    *store = out;
    return true;
}

QString fieldFault(const StoreLine& line)
{
    // Uses the same widths writeStoreFile writes with, so a line passing here fits every column.
    if (line.name.trimmed().size() > kYmNameFileWidth)
        return QStringLiteral("ham madde adı %1 karakterden uzun.").arg(kYmNameFileWidth);
    const QString texts[] = {DbfTable::numberText(line.opening, 16, 4), numberText(line.capacity, 16),
                             DbfTable::numberText(line.holding, 12, 4), numberText(line.closing, 16),
                             numberText(line.safety, 16)};
    for (const QString& t : texts)
        if (t.contains(QLatin1Char('*')))
            return QStringLiteral("bir sayı alanına sığmıyor.");
    return {};
}

QString fieldFault(const PeriodPrice& line)
{
    if (line.name.trimmed().size() > kYmNameFileWidth)
        return QStringLiteral("ham madde adı %1 karakterden uzun.").arg(kYmNameFileWidth);
    // Period limits are checked before the price's width.
    if (line.period < 1 || line.period > kMaxPlanPeriods)
        return QStringLiteral("dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods);
    if (DbfTable::numberText(line.price, 16, 4).contains(QLatin1Char('*')))
        return QStringLiteral("fiyat alanına sığmıyor.");
    return {};
}

namespace {

// "1234,5": an amount as a message shows it.
QString shownAmount(double v)
{
    // Same trimming as fieldFault's: 1234.5000 becomes "1234,5".
    QString shown = QString::number(v, 'f', 4);
    while (shown.contains(QLatin1Char('.')) && (shown.endsWith(QLatin1Char('0')) || shown.endsWith(QLatin1Char('.'))))
        shown.chop(1);
    return shown.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

QString storeTargetFault(const StoreLine& s)
{
    // Closing and safety stocks are checked first, each either absent or finite and not below 0.
    for (const OptNum& v : {s.closing, s.safety})
        if (v && (*v < 0 || !std::isfinite(*v)))
            return QStringLiteral("kapanış ve emniyet stoğu sıfırdan küçük olamaz.");
    // For example, a closing of 120 with a capacity of 100 is refused. With no capacity given,
    // there is no upper bound here.
    if (s.capacity && s.closing && *s.closing > *s.capacity)
        return QStringLiteral("kapanış stoğu (%1) depo kapasitesinden (%2) büyük.")
            .arg(shownAmount(*s.closing), shownAmount(*s.capacity));
    if (s.capacity && s.safety && *s.safety > *s.capacity)
        return QStringLiteral("emniyet stoğu (%1) depo kapasitesinden (%2) büyük.")
            .arg(shownAmount(*s.safety), shownAmount(*s.capacity));
    // An exact closing needs a closing amount, and may not lie below the safety stock.
    if (s.closingExact && !s.closing)
        return QStringLiteral("tam kapanış için kapanış stoğu verilmeli.");
    if (s.closingExact && s.safety && *s.closing < *s.safety)
        return QStringLiteral("tam kapanış stoğu emniyet stoğundan küçük.");
    return {};
}

bool writeStoreFile(const QString& path, const QList<StoreLine>& store, QString* error)
{
    // The closing and safety stocks' fields only when a line has one: a
    // store without them stays as it was.
    bool targets = false;
    // A single line with targets adds all three target columns to every record.
    for (const StoreLine& s : store)
        targets = targets || s.hasTargets();
    QList<DbfField> fields{{QStringLiteral("ADI"), 'C', kYmNameFileWidth, 0},
                           {QStringLiteral("ACILIS"), 'N', 16, 4},
                           {QStringLiteral("KAPASITE"), 'N', 16, 4},
                           {QStringLiteral("TUTMA"), 'N', 12, 4}};
    if (targets)
        fields.append({{QStringLiteral("KAPANIS"), 'N', 16, 4},
                       {QStringLiteral("KAPTUR"), 'C', 4, 0},
                       {QStringLiteral("EMNIYET"), 'N', 16, 4}});
    DbfTable t(fields);
    for (int i = 0; i < store.size(); ++i) {
        const StoreLine& s = store.at(i);
        if (const QString bad = fieldFault(s); !bad.isEmpty()) {
            *error = QStringLiteral("Depo, %1. satır: ").arg(i + 1) + bad;
            return false;
        }
        const int r = t.appendRecord();
        t.setValue(r, 0, s.name.trimmed());
        t.setValue(r, 1, DbfTable::numberText(s.opening, 16, 4));
        t.setValue(r, 2, numberText(s.capacity, 16));
        t.setValue(r, 3, DbfTable::numberText(s.holding, 12, 4));
        if (targets) {
            t.setValue(r, 4, numberText(s.closing, 16));
            // The closing kind is written only beside a closing amount. Without one, the cell
            // stays blank and reads back as not exact.
            t.setValue(r, 5, s.closing ? QString::fromLatin1(s.closingExact ? "TAM" : "ENAZ") : QString());
            t.setValue(r, 6, numberText(s.safety, 16));
        }
    }
    return writeDbfFile(path, t, error);
}

bool readPeriodPriceFile(const QString& path, QList<PeriodPrice>* prices, QString* error,
                         FileFingerprint* fingerprint)
{
    DbfTable t;
    QString why;
    if (!readTable(path, &t, &why, fingerprint)) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": okunamadı: ") + why;
        return false;
    }
    if (!hasFields(t, {QStringLiteral("ADI"), QStringLiteral("DONEM"), QStringLiteral("FIYAT")})) {
        *error = QFileInfo(path).fileName() + QStringLiteral(": bir dönem fiyatları dosyası değil.");
        return false;
    }
    QList<PeriodPrice> out;
    // KAYNAK, a price's source, is optional.
    const bool sources = t.hasField(QStringLiteral("KAYNAK"));
    int n = 0;
    for (int r : t.liveRecords()) {
        ++n;
        PeriodPrice p;
        if (sources)
            p.source = AllTrim(t.value(r, QStringLiteral("KAYNAK")));
        p.line = n;
        p.name = AllTrim(t.value(r, QStringLiteral("ADI")));
        OptNum period, price;
        if (!numberCell(t, r, QStringLiteral("DONEM"), &period) || !numberCell(t, r, QStringLiteral("FIYAT"), &price)) {
            *error = fault(path, n, QStringLiteral("sayı okunamadı."));
            return false;
        }
        if (p.name.isEmpty() && !period && !price)
            continue;
        // Once a record is not blank, it needs both a whole period from 1 to kMaxPlanPeriods and a
        // price not below 0.
        if (!period || !price || *period < 1 || *period > kMaxPlanPeriods || *period != std::floor(*period)
            || *price < 0) {
            *error = fault(path, n, QStringLiteral("dönem (1 ile %1 arası bir tam sayı) ve sıfırdan küçük olmayan bir "
                                                   "fiyat verilmeli.")
                                        .arg(kMaxPlanPeriods));
            return false;
        }
        p.period = static_cast<int>(*period);
        p.price = *price;
        out << p;
    }
    *prices = out;
    return true;
}

bool writePeriodPriceFile(const QString& path, const QList<PeriodPrice>& prices, QString* error)
{
    // The sources' field only when a price came from a file: prices typed
    // into the tab are written as they always were.
    bool sources = false;
    // Any line with a source adds the KAYNAK column.
    for (const PeriodPrice& p : prices)
        sources = sources || !p.source.isEmpty();
    QList<DbfField> fields{{QStringLiteral("ADI"), 'C', kYmNameFileWidth, 0},
                           {QStringLiteral("DONEM"), 'N', 4, 0},
                           {QStringLiteral("FIYAT"), 'N', 16, 4}};
    if (sources)
        fields.append({QStringLiteral("KAYNAK"), 'C', kPriceSourceWidth, 0});
    DbfTable t(fields);
    for (int i = 0; i < prices.size(); ++i) {
        const PeriodPrice& p = prices.at(i);
        if (const QString bad = fieldFault(p); !bad.isEmpty()) {
            *error = QStringLiteral("Dönem fiyatları, %1. satır: ").arg(i + 1) + bad;
            return false;
        }
        const int r = t.appendRecord();
        t.setValue(r, 0, p.name.trimmed());
        t.setValue(r, 1, QString::number(p.period).rightJustified(4));
        t.setValue(r, 2, DbfTable::numberText(p.price, 16, 4));
        if (sources)
            t.setValue(r, 3, p.source.left(kPriceSourceWidth));
    }
    return writeDbfFile(path, t, error);
}

QString checkPlan(const Plan& plan)
{
    // Checks run in order: plan lines, store, period prices, then stock. Only the first fault
    // found is returned.
    if (plan.lines.isEmpty())
        return QStringLiteral("Planda hiç problem dosyası yok.");
    for (int i = 0; i < plan.lines.size(); ++i) {
        const PlanLine& l = plan.lines.at(i);
        // Messages use the record number kept when the line was read, else the line's position in
        // the list.
        const QString at = QStringLiteral("Plan, %1. satır: ").arg(l.line > 0 ? l.line : i + 1);
        if (l.problemFile.trimmed().isEmpty())
            return at + QStringLiteral("problem dosyası verilmedi.");
        // Written as !(amount > 0) so NaN fails too. Period 0 passes below, meaning none given.
        if (!(l.amount > 0) || !std::isfinite(l.amount))
            return at + QStringLiteral("üretim miktarı sıfırdan büyük olmalı.");
        if (l.capacity && (!(*l.capacity > 0) || !std::isfinite(*l.capacity)))
            return at + QStringLiteral("karıştırıcı kapasitesi sıfırdan büyük olmalı.");
        if (l.period < 0 || l.period > kMaxPlanPeriods)
            return at + QStringLiteral("dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods);
    }
    // Raw materials are compared by nameKey, so a second store line for the same material is
    // refused.
    QSet<QString> stored;
    for (int i = 0; i < plan.store.size(); ++i) {
        const StoreLine& s = plan.store.at(i);
        const QString at = QStringLiteral("Depo, %1. satır: ").arg(s.line > 0 ? s.line : i + 1);
        if (s.name.trimmed().isEmpty())
            return at + QStringLiteral("ham madde adı verilmedi.");
        const QString key = nameKey(s.name);
        if (stored.contains(key))
            return at + QStringLiteral("%1 ham maddesi ikinci kez verildi.").arg(s.name.trimmed());
        stored.insert(key);
        // An absent capacity counts as 0 here and passes.
        for (const double v : {s.opening, s.capacity.value_or(0.0), s.holding})
            if (v < 0 || !std::isfinite(v))
                return at + QStringLiteral("miktar ve maliyet sıfırdan küçük olamaz.");
        if (const QString bad = storeTargetFault(s); !bad.isEmpty())
            return at + bad;
    }
    QHash<QString, int> priced;
    for (int i = 0; i < plan.periodPrices.size(); ++i) {
        const PeriodPrice& pr = plan.periodPrices.at(i);
        const int n = pr.line > 0 ? pr.line : i + 1;
        const QString at = QStringLiteral("Dönem fiyatları, %1. satır: ").arg(n);
        if (pr.name.trimmed().isEmpty())
            return at + QStringLiteral("ham madde adı verilmedi.");
        if (pr.period < 1 || pr.period > kMaxPlanPeriods)
            return at + QStringLiteral("dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods);
        if (pr.price < 0 || !std::isfinite(pr.price))
            return at + QStringLiteral("fiyat sıfırdan küçük olamaz.");
        // The key pairs name and period, so one material may have a price in each period. A second
        // price for the same period names the earlier record.
        const QString key = nameKey(pr.name) + QLatin1Char('\n') + QString::number(pr.period);
        if (const auto before = priced.constFind(key); before != priced.constEnd())
            return at + QStringLiteral("%1 ham maddesinin %2. dönem fiyatı %3. satırda da verildi.")
                            .arg(pr.name.trimmed())
                            .arg(pr.period)
                            .arg(*before);
        priced.insert(key, n);
    }
    QSet<QString> seen;
    for (int i = 0; i < plan.stock.size(); ++i) {
        const StockLine& s = plan.stock.at(i);
        const QString at = QStringLiteral("Stok, %1. satır: ").arg(s.line > 0 ? s.line : i + 1);
        if (s.name.trimmed().isEmpty())
            return at + QStringLiteral("ham madde adı verilmedi.");
        const QString key = nameKey(s.name);
        if (seen.contains(key))
            return at + QStringLiteral("%1 ham maddesi ikinci kez verildi.").arg(s.name.trimmed());
        seen.insert(key);
        for (const OptNum& v : {s.available, s.least})
            if (v && (*v < 0 || !std::isfinite(*v)))
                return at + QStringLiteral("miktar sıfırdan küçük olamaz.");
        if (s.leastWeighing && (*s.leastWeighing < 0 || !std::isfinite(*s.leastWeighing)))
            return at + QStringLiteral("en az tartım sıfırdan küçük olamaz.");
        if (s.step && (!(*s.step > 0) || !std::isfinite(*s.step)))
            return at + QStringLiteral("tartım adımı sıfırdan büyük olmalı.");
        // What no scale can weigh by.
        if (const QString why = s.step ? stepFault(*s.step) : QString(); !why.isEmpty())
            return at + QStringLiteral("tartım adımı: ") + why;
        if (const QString why = s.leastWeighing ? leastWeighingFault(*s.leastWeighing) : QString(); !why.isEmpty())
            return at + QStringLiteral("en az tartım: ") + why;
        // The least use may not exceed the available amount; either alone is not limited by the
        // other.
        if (s.available && s.least && *s.least > *s.available)
            return at + QStringLiteral("en az kullanım mevcut miktardan büyük.");
    }
    return {};
}

}  // namespace zeva::planning
