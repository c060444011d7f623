#include "core/carbon.h"

#include "core/messages.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "platform/codec.h"
#include "platform/runtime.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeva {

namespace {

constexpr int kCarbonNameWidth = 25;
constexpr int kCarbonSourceWidth = 60;
constexpr int kCarbonNumberWidth = 12;
constexpr int kCarbonDecimals = 4;

bool dailyRationOf(const ActiveProblem& p)
{
    return AllTrim(p.APARAMS.value(PRM_TYPE)) == QLatin1String("G");
}

bool given(const QString& cell)
{
    return !AllTrim(cell).isEmpty();
}

// What a N(12,4) field cannot hold.
bool fitsField(double v)
{
    return !DbfTable::numberText(v, kCarbonNumberWidth, kCarbonDecimals).contains(QLatin1Char('*'));
}

// The row of nutrient `name` (trimmed, exact), -1 when none.
int nutrientRow(const ActiveProblem& p, const QString& name)
{
    for (int i = 0; i < p.ABMTABLE.size(); ++i)
        if (AllTrim(p.ABMTABLE.at(i).value(BMNAME)) == name)
            return i;
    return -1;
}

// The fixed value of a compound feed's weight row (every priced feed 1 in
// it, the value fixed): what the shares add up to. None without one.
std::optional<double> weightRowValue(const ActiveProblem& p)
{
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        const Row& r = p.ABMTABLE.at(i);
        std::optional<double> value;
        if (given(r.value(BMFIX)))
            value = Val(r.value(BMFIX));
        else if (given(r.value(BMLLIMIT)) && given(r.value(BMULIMIT))
                 && Val(r.value(BMLLIMIT)) == Val(r.value(BMULIMIT)))
            value = Val(r.value(BMLLIMIT));
        if (!value || *value <= 0.0)
            continue;
        const Row cells = p.AMATRIX.value(i);
        bool ones = true;
        for (int j = 0; j < p.AYMTABLE.size() && ones; ++j) {
            const Row& feed = p.AYMTABLE.at(j);
            if (given(feed.value(YMNAME)) && given(feed.value(YMPRICE)))
                ones = std::fabs(Val(cells.value(j)) - 1.0) < 1e-9;
        }
        if (ones)
            return value;
    }
    return std::nullopt;
}

// A feed that can enter the formula: named, priced, not held at 0.
bool canEnter(const Row& feed)
{
    if (!given(feed.value(YMNAME)) || !given(feed.value(YMPRICE)))
        return false;
    if (given(feed.value(YMFIX)))
        return Val(feed.value(YMFIX)) > 0.0;
    return !given(feed.value(YMULIMIT)) || Val(feed.value(YMULIMIT)) > 0.0;
}

// A ration's dry-matter ratio (%) of feed `j`; none without a KMO row.
std::optional<double> dryMatter(const ActiveProblem& p, int j)
{
    const int k = nutrientRow(p, QStringLiteral("KMO"));
    if (k < 0)
        return std::nullopt;
    return Val(p.AMATRIX.value(k).value(j));
}

QString number(double v)
{
    return QString::number(v, 'f', 12);
}

}  // namespace

// ---------------------------------------------------------------------------
// The companion table

QString referenceCarbonFileName(const QString& tableName)
{
    const int point = tableName.lastIndexOf(QLatin1Char('.'));
    const QString base = point < 0 ? tableName : tableName.left(point);
    return base + QStringLiteral("_KARBON.DBF");
}

QList<DbfField> carbonFields()
{
    return {{QStringLiteral("YM_ADI"), 'C', kCarbonNameWidth, 0},
            {QStringLiteral("CO2E"), 'N', kCarbonNumberWidth, kCarbonDecimals},
            {QStringLiteral("LUC"), 'N', kCarbonNumberWidth, kCarbonDecimals},
            {QStringLiteral("KAYNAK"), 'C', kCarbonSourceWidth, 0}};
}

bool readCarbonTable(const QString& path, QList<CarbonFactor>* out, QString* error, FileFingerprint* fingerprint)
{
    out->clear();
    const QString existing = findExistingPath(path);
    if (existing.isEmpty()) {
        if (fingerprint)
            *fingerprint = FileFingerprint::unread(path);
        return true;
    }
    const QString shown = QFileInfo(existing).fileName() + QStringLiteral(": ");
    QByteArray bytes;
    FileFingerprint fp;
    DbfTable t;
    QString why;
    if (!FileFingerprint::read(existing, &bytes, &fp, &why)) {
        *error = shown + why;
        return false;
    }
    if (!DbfTable::fromBytes(bytes, &t, &why)) {
        *error = shown + why;
        return false;
    }
    for (const QString& f : {QStringLiteral("YM_ADI"), QStringLiteral("CO2E"), QStringLiteral("LUC")})
        if (!t.hasField(f)) {
            *error = shown + QStringLiteral("%1 alanı yok.").arg(f);
            return false;
        }
    const bool hasSource = t.hasField(QStringLiteral("KAYNAK"));
    QHash<QString, int> seen;
    QList<CarbonFactor> read;
    for (int r : t.liveRecords()) {
        const QString at = shown + QStringLiteral("Kayıt %1: ").arg(r + 1);
        CarbonFactor f;
        f.feed = AllTrim(t.value(r, QStringLiteral("YM_ADI")));
        if (f.feed.isEmpty()) {
            *error = at + QStringLiteral("yem maddesi adı boş.");
            return false;
        }
        double v = 0.0;
        if (DbfTable::numberValue(t.value(r, QStringLiteral("CO2E")), &v) != DbfTable::Number::Value || v < 0.0) {
            *error = at + QStringLiteral("CO2E geçerli bir sayı değil.");
            return false;
        }
        f.co2e = v;
        const QString lucText = t.value(r, QStringLiteral("LUC"));
        if (given(lucText)) {
            if (DbfTable::numberValue(lucText, &v) != DbfTable::Number::Value || v < 0.0) {
                *error = at + QStringLiteral("LUC geçerli bir sayı değil.");
                return false;
            }
            f.luc = v;
        } else {
            f.lucKnown = false;
        }
        if (hasSource)
            f.source = AllTrim(t.value(r, QStringLiteral("KAYNAK")));
        const QString key = turkishNameKey(f.feed);
        if (const int first = seen.value(key, -1); first >= 0) {
            *error = at + QStringLiteral("bu yem maddesi %1. kayıtta da var.").arg(first);
            return false;
        }
        seen.insert(key, r + 1);
        read.append(f);
    }
    *out = read;
    if (fingerprint)
        *fingerprint = fp;
    return true;
}

bool writeCarbonTable(const QString& path, const QList<CarbonFactor>& factors, QString* error)
{
    DbfTable t(carbonFields());
    for (const CarbonFactor& f : factors) {
        if (f.feed.size() > kCarbonNameWidth || f.source.size() > kCarbonSourceWidth) {
            *error = QStringLiteral("\"%1\": ad en çok %2, kaynak en çok %3 karakter olabilir.")
                         .arg(f.feed)
                         .arg(kCarbonNameWidth)
                         .arg(kCarbonSourceWidth);
            return false;
        }
        if (!cp1254::canEncode(f.feed) || !cp1254::canEncode(f.source)) {
            *error = QStringLiteral("\"%1\": Türkçe kod sayfasında olmayan bir karakter var.").arg(f.feed);
            return false;
        }
        if (!std::isfinite(f.co2e) || !std::isfinite(f.luc) || f.co2e < 0.0 || f.luc < 0.0 || !fitsField(f.co2e)
            || !fitsField(f.luc)) {
            *error = QStringLiteral("\"%1\": değer alana sığmıyor (0 ile 9999999,9999 arası olmalı).").arg(f.feed);
            return false;
        }
        const int r = t.appendRecord();
        t.setValue(r, 0, f.feed);
        t.setValue(r, 1, DbfTable::numberText(f.co2e, kCarbonNumberWidth, kCarbonDecimals));
        if (f.lucKnown)
            t.setValue(r, 2, DbfTable::numberText(f.luc, kCarbonNumberWidth, kCarbonDecimals));
        t.setValue(r, 3, f.source);
    }
    return writeDbfFile(path, t, error);
}

bool saveCarbonTable(UserPort& port, const QString& path, const QList<CarbonFactor>& factors,
                     FileFingerprint* fingerprint)
{
    return writeOverChecked(port, path, fingerprint, QStringLiteral("Karbon ayak izi tablosu yazılamadı:"),
                            [&](QString* error) { return writeCarbonTable(path, factors, error); });
}

// ---------------------------------------------------------------------------
// The list

bool readCarbonList(const ListFile& file, const QString& fileName, QList<CarbonFactor>* out, QString* error,
                    const KnownName& known)
{
    out->clear();
    const ListRows rows = listRows(ListKind::Carbon, file, fileName, known);
    if (!rows.error.isEmpty()) {
        *error = rows.error;
        return false;
    }
    const auto fail = [&](const ListLine& line, const QString& why) {
        *error = listRefusal(fileName, line, why);
        out->clear();
        return false;
    };
    QHash<QString, int> seen;
    for (const ListLine& line : rows.lines) {
        CarbonFactor f;
        f.feed = AllTrim(line.cells.at(0));
        if (f.feed.isEmpty())
            return fail(line, QStringLiteral("yem maddesi adı boş"));
        for (int c : {1, 2}) {
            const QString cell = AllTrim(line.cells.value(c));
            if (c == 2 && cell.isEmpty() && line.kind(c) == ListCellKind::Text) {
                f.lucKnown = false;  // no LUC share given: not known
                continue;
            }
            double v = 0.0;
            const QString what = c == 1 ? QStringLiteral("CO2e") : QStringLiteral("LUC");
            switch (listCellNumber(file, line, c, &v)) {
            case ListNumber::Ok:
                break;
            case ListNumber::Ambiguous:
                return fail(line, QStringLiteral("\"%1\" belirsiz: ';' ile ayrılmış listede ondalık ayracı virgüldür")
                                      .arg(cell));
            default:
                return fail(line, QStringLiteral("\"%1\" geçerli bir %2 değeri değil").arg(cell, what));
            }
            if (v < 0.0)
                return fail(line, QStringLiteral("\"%1\" geçerli bir %2 değeri değil").arg(cell, what));
            if (!fitsField(v))
                return fail(line, QStringLiteral("%1 alanına sığmıyor: en çok 9999999,9999 olabilir").arg(what));
            (c == 1 ? f.co2e : f.luc) = v;
        }
        f.source = AllTrim(line.cells.value(3));
        if (f.source.size() > kCarbonSourceWidth)
            return fail(line, QStringLiteral("kaynak en çok %1 karakter olabilir").arg(kCarbonSourceWidth));
        const QString key = turkishNameKey(f.feed);
        if (const int first = seen.value(key, 0); first > 0)
            return fail(line, QStringLiteral("bu yem maddesi %1. satırda da verilmiş").arg(first));
        seen.insert(key, line.number);
        out->append(f);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The footprint

std::vector<std::optional<CarbonFactor>> factorsByFeed(const ActiveProblem& problem,
                                                       const QList<CarbonFactor>& factors)
{
    QStringList names;
    for (const Row& r : problem.AYMTABLE)
        names << r.value(YMNAME);
    std::vector<std::optional<CarbonFactor>> out(static_cast<size_t>(names.size()));
    const FeedNameIndex index(names);
    for (const CarbonFactor& f : factors)
        for (int j : index.find(f.feed))
            out[static_cast<size_t>(j)] = f;
    return out;
}

Footprint footprintOf(const ActiveProblem& problem, const Optimizer& o, const QList<CarbonFactor>& factors)
{
    Footprint fp;
    fp.dailyRation = dailyRationOf(problem);
    const auto byFeed = factorsByFeed(problem, factors);
    const std::vector<double> x = o.feedAmounts();
    double sum = 0.0;
    for (double v : x)
        sum += v;
    for (int c = 0; c < static_cast<int>(x.size()); ++c) {
        const double v = x[static_cast<size_t>(c)];
        if (!(v > 0.0))
            continue;
        FootprintLine line;
        line.feedRow = o.feedTableRow(c);
        line.feed = AllTrim(problem.AYMTABLE.value(line.feedRow).value(YMNAME));
        if (fp.dailyRation)
            line.amount = o.NKMOROW >= 0 ? v * 100.0 / o.AKMOVALUES[static_cast<size_t>(c)] : v;
        else
            line.amount = sum > 0.0 ? 1000.0 * v / sum : 0.0;
        if (line.feedRow >= 0 && byFeed[static_cast<size_t>(line.feedRow)]) {
            const CarbonFactor& f = *byFeed[static_cast<size_t>(line.feedRow)];
            line.co2e = f.co2e;
            line.total = line.amount * f.co2e;
            if (f.lucKnown) {
                line.luc = f.luc;
                line.lucTotal = line.amount * f.luc;
            } else {
                fp.lucUnknown << line.feed;
            }
        } else {
            fp.missing << line.feed;
        }
        fp.total += line.total;
        fp.luc += line.lucTotal;
        fp.lines.push_back(line);
    }
    std::sort(fp.lines.begin(), fp.lines.end(),
              [](const FootprintLine& a, const FootprintLine& b) { return a.feedRow < b.feedRow; });
    for (FootprintLine& l : fp.lines)
        l.share = fp.total > 0.0 ? 100.0 * l.total / fp.total : 0.0;
    return fp;
}

bool Footprint::lucNotKnown() const
{
    return std::none_of(lines.begin(), lines.end(), [](const FootprintLine& l) { return l.luc.has_value(); });
}

// ---------------------------------------------------------------------------
// The cap

QString carbonUnit(bool dailyRation)
{
    return dailyRation ? QStringLiteral("kg CO2e/hayvan/gün") : QStringLiteral("kg CO2e/ton");
}

QString carbonCapRefusal(const ActiveProblem& problem, const QList<CarbonFactor>& factors, double cap)
{
    if (!std::isfinite(cap) || cap < 0.0)
        return QStringLiteral("CO2e sınırı 0 ya da daha büyük bir sayı olmalı.");
    if (nutrientRow(problem, kCarbonRowName) >= 0)
        return QStringLiteral("Problemde %1 adlı bir besin maddesi zaten var: CO2e sınırı konamaz.").arg(kCarbonRowName);
    const bool daily = dailyRationOf(problem);
    if (!daily && !weightRowValue(problem))
        return QStringLiteral("Karma yemde CO2e sınırı için payların toplamını sabitleyen bir AGIRLIK satırı gerekir.");
    const auto byFeed = factorsByFeed(problem, factors);
    QStringList lacking;
    for (int j = 0; j < problem.AYMTABLE.size(); ++j) {
        const Row& feed = problem.AYMTABLE.at(j);
        if (!canEnter(feed))
            continue;
        if (daily) {
            const std::optional<double> dm = dryMatter(problem, j);
            if (dm && !(*dm > 0.0))
                continue;  // the solve leaves it out
        }
        if (!byFeed[static_cast<size_t>(j)])
            lacking << AllTrim(feed.value(YMNAME));
    }
    if (!lacking.isEmpty())
        return QStringLiteral("Formüle girebilecek şu yem maddelerinin karbon ayak izi faktörü yok, CO2e sınırı "
                              "konamaz: %1")
            .arg(lacking.join(QStringLiteral(", ")));
    return {};
}

namespace {

// The cap row's content of feed `j`: the footprint of one unit of the
// optimiser's amount (a share of a mix of `weight` units, per tonne; a kg
// of dry matter of a ration, per day).
double capContent(const ActiveProblem& p, int j, double factor, bool daily, double weight)
{
    if (!daily)
        return 1000.0 * factor / weight;
    const std::optional<double> dm = dryMatter(p, j);
    if (!dm)
        return factor;
    return *dm > 0.0 ? factor * 100.0 / *dm : 0.0;
}

}  // namespace

void addCarbonCap(ActiveProblem* problem, const QList<CarbonFactor>& factors, double cap)
{
    const bool daily = dailyRationOf(*problem);
    const double weight = daily ? 1.0 : weightRowValue(*problem).value_or(1.0);
    const auto byFeed = factorsByFeed(*problem, factors);
    Row cells;
    for (int j = 0; j < problem->AYMTABLE.size(); ++j) {
        const auto& f = byFeed[static_cast<size_t>(j)];
        cells << (f ? number(capContent(*problem, j, f->co2e, daily, weight)) : QString());
    }
    Row nutrient(5);
    nutrient[BMNAME] = kCarbonRowName;
    nutrient[BMUNIT] = daily ? QStringLiteral("kg/gün") : QStringLiteral("kg/ton");
    nutrient[BMULIMIT] = number(cap);
    problem->ABMTABLE.append(nutrient);
    problem->AMATRIX.append(cells);
    problem->ABMNAMES.append(kCarbonRowName);
    problem->ABMUNITS.append(nutrient[BMUNIT]);
}

std::optional<CarbonCapState> carbonCapState(const ActiveProblem& problem, const Optimizer& o, double cap)
{
    // The row's dual is per unit of the optimiser's cost: a compound feed's
    // is that of the mix's `weight` units, its footprint per tonne.
    const bool daily = dailyRationOf(problem);
    const double scale = daily ? 1.0 : 1000.0 / weightRowValue(problem).value_or(1.0);
    if (!o.optimumFound)
        return std::nullopt;
    const Ranges r = computeRanges(o);
    if (!r.valid)
        return std::nullopt;
    for (const LimitRange& l : r.limits)
        if (l.group == LimitGroup::Nutrient && AllTrim(l.name) == kCarbonRowName) {
            CarbonCapState s;
            s.cap = cap;
            s.shadow = l.shadow * scale;
            s.binding = l.binding;
            s.currency = AllTrim(problem.APARAMS.value(PRM_CURRENCY));
            return s;
        }
    return std::nullopt;
}

std::optional<double> leastFootprint(const ActiveProblem& problem, const QList<CarbonFactor>& factors)
{
    const EngineScope engine("leastFootprint");
    const bool daily = dailyRationOf(problem);
    ActiveProblem p;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    // The factors as the prices: a ration's price is per kg as fed, as a
    // factor is; a compound feed's per unit of its share.
    const auto byFeed = factorsByFeed(problem, factors);
    for (int j = 0; j < p.AYMTABLE.size(); ++j) {
        Row& feed = p.AYMTABLE[j];
        if (!given(feed.value(YMPRICE)))
            continue;
        const auto& f = byFeed[static_cast<size_t>(j)];
        feed[YMPRICE] = number(f ? f->co2e : 0.0);
    }
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::unique_ptr<Optimizer> o;
    if (daily)
        o = std::make_unique<GR_OPTIMIZER>(port, p, options);
    else
        o = std::make_unique<KY_OPTIMIZER>(port, p, options);
    if (!o->optimumFound)
        return std::nullopt;
    const double weight = daily ? 1.0 : weightRowValue(problem).value_or(1.0);
    const std::vector<double> x = o->feedAmounts();
    double total = 0.0;
    for (int c = 0; c < static_cast<int>(x.size()); ++c) {
        const int j = o->feedTableRow(c);
        const auto& f = j >= 0 ? byFeed[static_cast<size_t>(j)] : std::nullopt;
        if (f)
            total += x[static_cast<size_t>(c)] * capContent(problem, j, f->co2e, daily, weight);
    }
    return total;
}

namespace {

// 4 decimals at most, trailing zeros dropped: "520", "530.3622".
QString shortNumber(double v)
{
    QString t = report::N(v, 0, 4).trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

}  // namespace

QString carbonCapUnmet(bool dailyRation, double cap, std::optional<double> least)
{
    const QString unit = carbonUnit(dailyRation);
    QString text = QStringLiteral("%1 %2 sınırı karşılanamıyor").arg(shortNumber(cap), unit);
    if (least)
        text += QStringLiteral("; en az %1 mümkün.").arg(shortNumber(*least));
    else
        text += QStringLiteral("; problemin sınırlıklarını karşılayan bir formül de yok.");
    return text;
}

// ---------------------------------------------------------------------------
// The report

report::ReportText footprintReport(const Footprint& f, const QString& shownFile, const QDateTime& when,
                                   const std::optional<CarbonCapState>& cap)
{
    using namespace report;
    ReportText t;
    const QString unit = carbonUnit(f.dailyRation);
    t.add(QStringLiteral("KARBON AYAK İZİ RAPORU"));
    t.add(rule(kLineWidth, QLatin1Char('=')));
    t.add(QStringLiteral("Problem dosyası : ") + shownFile);
    t.add(QStringLiteral("Tarih           : ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    t.add(QStringLiteral("Formül          : ")
          + (f.dailyRation ? QStringLiteral("günlük rasyon, hayvan başına günde kg (yaş)")
                           : QStringLiteral("karma yem, tonda kg")));
    t.add(QStringLiteral("Birim           : ") + unit + QStringLiteral(" (LUC: arazi kullanım değişikliği)"));
    t.blank();
    t.add(L(QStringLiteral("Yem Maddesi"), 25) + R(QStringLiteral("Miktar"), 12) + R(QStringLiteral("CO2e/kg"), 11)
          + R(QStringLiteral("LUC/kg"), 11) + R(QStringLiteral("CO2e"), 14) + R(QStringLiteral("LUC"), 14)
          + R(QStringLiteral("Pay %"), 9));
    t.add(rule(96));
    for (const FootprintLine& l : f.lines) {
        QString line = L(l.feed, 25) + numberField(l.amount, 12, 3);
        if (l.co2e && l.luc)
            line += numberField(*l.co2e, 11, 4) + numberField(*l.luc, 11, 4) + numberField(l.total, 14, 4)
                    + numberField(l.lucTotal, 14, 4) + numberField(l.share, 9, 2);
        else if (l.co2e)
            line += numberField(*l.co2e, 11, 4) + R(QStringLiteral("-"), 11) + numberField(l.total, 14, 4)
                    + R(QStringLiteral("-"), 14) + numberField(l.share, 9, 2);
        else
            line += R(QStringLiteral("faktör yok"), 22);
        t.add(line);
    }
    t.add(rule(96));
    const QString least = f.complete() ? QString() : QStringLiteral("en az ");
    t.add(L(QStringLiteral("Toplam, LUC hariç"), 30) + QStringLiteral(": ") + least
          + N(f.total, 0, 4).trimmed() + QLatin1Char(' ') + unit);
    // A LUC share left empty is not known: never counted as 0 in silence.
    const QString lucLeast = f.complete() && f.lucUnknown.isEmpty() ? QString() : QStringLiteral("en az ");
    if (f.lucNotKnown() && !f.lines.empty()) {
        t.add(L(QStringLiteral("LUC payı"), 30) + QStringLiteral(": bilinmiyor"));
        t.add(L(QStringLiteral("Toplam, LUC dahil"), 30) + QStringLiteral(": bilinmiyor (LUC payı yok)"));
    } else {
        t.add(L(QStringLiteral("LUC payı"), 30) + QStringLiteral(": ") + lucLeast + N(f.luc, 0, 4).trimmed()
              + QLatin1Char(' ') + unit);
        t.add(L(QStringLiteral("Toplam, LUC dahil"), 30) + QStringLiteral(": ") + lucLeast
              + N(f.total + f.luc, 0, 4).trimmed() + QLatin1Char(' ') + unit);
    }
    if (!f.complete()) {
        t.blank();
        t.add(QStringLiteral("Faktörü olmayan yem maddeleri (toplamlar en az bu kadardır):"));
        for (const QString& m : f.missing)
            t.add(QStringLiteral("  ") + m);
    }
    if (!f.lucUnknown.isEmpty() && !f.lucNotKnown()) {
        t.blank();
        t.add(QStringLiteral("LUC payı bilinmeyen yem maddeleri (LUC toplamları en az bu kadardır):"));
        for (const QString& m : f.lucUnknown)
            t.add(QStringLiteral("  ") + m);
    }
    if (cap) {
        t.blank();
        t.add(L(QStringLiteral("CO2e sınırı"), 30) + QStringLiteral(": ") + N(cap->cap, 0, 4).trimmed()
              + QLatin1Char(' ') + unit + (cap->binding ? QStringLiteral(", bağlayıcı") : QStringLiteral(", bağlayıcı değil")));
        t.add(L(QStringLiteral("Gölge fiyat"), 30) + QStringLiteral(": ") + N(cap->shadow, 0, 6).trimmed()
              + QLatin1Char(' ') + cap->currency + QStringLiteral("/kg CO2e"));
        t.add(b(32) + QStringLiteral("(sınır 1 kg CO2e artarsa ")
              + (f.dailyRation ? QStringLiteral("hayvan başına günlük") : QStringLiteral("ton başına"))
              + QStringLiteral(" maliyetin değişimi)"));
    }
    return t;
}

QByteArray footprintReportBytes(const Footprint& f, const QString& shownFile, const QDateTime& when,
                                const std::optional<CarbonCapState>& cap)
{
    return footprintReport(f, shownFile, when, cap).bytes();
}

}  // namespace zeva
