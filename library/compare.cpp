/*
 * Compares two fetched versions of a problem and prints the result. compareVersions reads each
 * version's bytes into a problem of its own, matches feeds, nutrients and ratios by key with
 * matchKeys, and records each differing cell through compareCell, which compares by number when
 * both cells parse. It then solves both problems and lines up each feed's share of the mix.
 * compareReportText turns the VersionComparison into fixed-width report lines section by section,
 * and compareReport chains the two steps. The VersionComparison is the only state passed between
 * these steps, and the report only reads it.
 */
#include "library/compare.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "core/pricelist.h"
#include "core/problemfile.h"
#include "exchange/reprice.h"
#include "library/reportlines.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QHash>
#include <QPair>

#include <cmath>

namespace zeva {

namespace {

using report::L;
using report::R;

// Column widths of the change tables; the subject, what, two values and difference columns add up,
// with the seven-space indent, to the report's line width.
constexpr int kSubjectWidth = 33;
constexpr int kWhatWidth = 10;
constexpr int kValueWidth = 15;
// Shares (% of the mix) that differ by less than this are the same.
constexpr double kShareTolerance = 1e-4;

QString compareCellText(const Row& row, int column)
{
    // Cells are trimmed before any comparison, so padding in the fixed-width table never counts as
    // a change.
    return AllTrim(row.value(column));
}

// The number a cell holds, if it holds one.
std::optional<double> compareNumber(const QString& text)
{
    // A blank cell is no number, so an empty cell against "0" is compared as text here and shows
    // as a change.
    if (text.isEmpty())
        return std::nullopt;
    double v = 0.0;
    // Only a cell that DbfTable reads as a plain number counts; anything else falls back to the
    // text comparison in compareCell.
    if (DbfTable::numberValue(text, &v) != DbfTable::Number::Value)
        return std::nullopt;
    return v;
}

// Counts the digits after the first dot, for example "10.50" gives 2 and "10" gives 0; addChanges
// uses it to print a difference as precisely as its inputs.
int compareDecimals(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
}

// Adds a change when the two cells differ.
void compareCell(QList<CompareChange>& out, const QString& subject, const QString& what, const QString& left,
                 const QString& right)
{
    // Numbers win over text: "10.5" and "10.500" parse equal and add nothing, while "10.5" against
    // "11.25" adds a change with difference +0.75 (right minus left).
    const std::optional<double> a = compareNumber(left);
    const std::optional<double> b = compareNumber(right);
    if (a && b) {
        if (*a == *b)
            return;
        out << CompareChange{subject, what, left, right, *b - *a};
        return;
    }
    // At least one side is not a number, so the trimmed texts decide, and the difference stays
    // empty.
    if (left == right)
        return;
    out << CompareChange{subject, what, left, right, std::nullopt};
}

// Row indices into the two key lists: pairs found in both, and the indices left over on each side,
// each kept in the order of its own list.
struct Matched {
    QList<QPair<int, int>> both;  // rows of the left and of the right
    QList<int> onlyLeft;
    QList<int> onlyRight;
};

// Matches two lists of keys; a key given twice is matched in order. Empty
// keys (blank rows) take no part.
Matched matchKeys(const QStringList& left, const QStringList& right)
{
    Matched m;
    // Maps each non-empty key of the right side to all of its row indices in order, so a repeated
    // key can be matched one occurrence at a time.
    QHash<QString, QList<int>> rightAt;
    for (int j = 0; j < right.size(); ++j)
        if (!right.at(j).isEmpty())
            rightAt[right.at(j)] << j;
    // Counts, per key, how many right rows with that key the left side has already taken; for
    // example left [A, A, B] and right [A, C, A] give pairs (0,0) and (1,2), left-only [2] and
    // right-only [1].
    QHash<QString, int> taken;
    QList<bool> used(right.size(), false);
    for (int i = 0; i < left.size(); ++i) {
        const QString& key = left.at(i);
        if (key.isEmpty())
            continue;
        const QList<int> at = rightAt.value(key);
        int& n = taken[key];
        // A left row whose key has no unused right occurrence left is reported as only on the
        // left.
        if (n < at.size()) {
            m.both << qMakePair(i, at.at(n));
            used[at.at(n)] = true;
            ++n;
        } else {
            m.onlyLeft << i;
        }
    }
    // Right rows never taken by a left row, blanks excepted, are the right-only rows, in right
    // order.
    for (int j = 0; j < right.size(); ++j)
        if (!right.at(j).isEmpty() && !used.at(j))
            m.onlyRight << j;
    return m;
}

// One key per row, so keys line up with row indices; a blank name gives an empty key, which
// matchKeys skips.
QStringList nameKeys(const Table& table, int column)
{
    QStringList keys;
    for (const Row& r : table) {
        const QString name = compareCellText(r, column);
        // Names are matched through turkishNameKey, so two spellings that give the same key pair
        // up.
        keys << (name.isEmpty() ? QString() : turkishNameKey(name));
    }
    return keys;
}

QStringList ratioKeys(const Table& table)
{
    QStringList keys;
    for (const Row& r : table) {
        const QString a = compareCellText(r, BMONAME1);
        const QString b = compareCellText(r, BMONAME2);
        // A ratio's key joins the keys of its two nutrients, so "A / B" and "B / A" are different
        // ratios; a row with both names blank gets an empty key.
        keys << (a.isEmpty() && b.isEmpty() ? QString() : turkishNameKey(a) + QStringLiteral(" / ") + turkishNameKey(b));
    }
    return keys;
}

QString ratioName(const Row& r)
{
    // The shown name uses the trimmed texts, not the keys.
    return compareCellText(r, BMONAME1) + QStringLiteral(" / ") + compareCellText(r, BMONAME2);
}

// Reads one version into `problem`; the side's error says why it cannot be.
bool readSide(const LibraryFetched& fetched, CompareSide& side, ActiveProblem& problem)
{
    // The version is set before any check so the report can label a side even when it failed to
    // read.
    side.version = fetched.version;
    if (!fetched.ok()) {
        // A fetch without a message still gets a reason, so a failed side never has an empty error
        // and comparable() sees it.
        side.error = fetched.message.isEmpty() ? QStringLiteral("sürüm alınamadı") : fetched.message;
        return false;
    }
    DbfTable table;
    // Both the DBF decoding and isProblemTable must pass; any other file is refused with the
    // version's name and number.
    if (!DbfTable::fromBytes(fetched.content, &table) || !isProblemTable(table)) {
        side.error = QStringLiteral("%1 sürüm %2 bir problem dosyası olarak okunamadı.")
                         .arg(fetched.version.name)
                         .arg(fetched.version.number);
        return false;
    }
    AKTPRODIZOLUSTUR(table, problem);
    // When the type parameter is "G", the side is a daily ration, and its cost unit ends in "HB"
    // instead of the weight unit.
    side.dailyRation = problem.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    side.costUnit = AllTrim(problem.APARAMS.value(PRM_CURRENCY)) + QLatin1Char('/')
                    + (side.dailyRation ? QStringLiteral("HB") : AllTrim(problem.APARAMS.value(PRM_WEIGHT)));
    return true;
}

QString sideLabel(const CompareSide& side)
{
    return QStringLiteral("Sürüm %1").arg(side.version.number);
}

QString compareShown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString compareSigned(double v, int decimals)
{
    // Rounds before choosing the sign, so -0.0004 at three decimals is treated as zero.
    const double r = MROUND(v, decimals);
    // A difference that rounds to zero prints as plain 0.000, never with a sign; positive values
    // get a leading "+", for example 0.75 gives "+0.75".
    if (r == 0.0)
        return QString::number(0.0, 'f', decimals);
    return (r > 0 ? QStringLiteral("+") : QString()) + QString::number(r, 'f', decimals);
}

QString compareTime(const QDateTime& at)
{
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("-");
}

// Writes the identity block of one side: label, author and save time, the version it started from
// when base is above 0, and the comment, approval and recorded cost only where present.
void addVersion(report::ReportText& t, const QString& side, const CompareSide& s)
{
    const LibraryVersion& v = s.version;
    t.add(QStringLiteral("     %1: %2").arg(side, versionLabel(v)));
    t.add(QStringLiteral("            Kaydeden: %1, %2").arg(compareShown(v.author), compareTime(v.savedAt))
          + (v.base > 0 ? QStringLiteral("   Başladığı sürüm: %1").arg(v.base) : QString()));
    if (!v.comment.isEmpty())
        addLibraryReportLines(t, QStringLiteral("            Açıklama: "), v.comment);
    if (v.approved)
        t.add(QStringLiteral("            Onaylayan: %1, %2").arg(compareShown(v.approver), compareTime(v.approvedAt)));
    if (v.cost)
        t.add(QStringLiteral("            Kayıtlı maliyet: %1 %2").arg(QString::number(MROUND(*v.cost, 3), 'f', 3),
                                                                     v.costUnit));
}

// Writes one section: rows present on only one side first, then a table of changed values with a
// header naming both versions; an empty section says there is no change.
void addChanges(report::ReportText& t, const VersionComparison& c, const QString& title, const QString& subjectHead,
                const QStringList& onlyLeft, const QStringList& onlyRight, const QList<CompareChange>& changes)
{
    t.add(QStringLiteral("     § ") + title);
    if (onlyLeft.isEmpty() && onlyRight.isEmpty() && changes.isEmpty()) {
        t.add(QStringLiteral("       Değişiklik yok."));
        t.blank();
        return;
    }
    for (const QString& name : onlyLeft)
        t.add(QStringLiteral("       ") + L(name, kSubjectWidth) + QStringLiteral(" yalnız ") + sideLabel(c.left).toLower());
    for (const QString& name : onlyRight)
        t.add(QStringLiteral("       ") + L(name, kSubjectWidth) + QStringLiteral(" yalnız ") + sideLabel(c.right).toLower());
    if (!changes.isEmpty()) {
        // The header row is only written when there are changed values, so a section of only added
        // or removed rows has no table.
        t.add(QStringLiteral("       ") + L(subjectHead, kSubjectWidth) + QLatin1Char(' ') + L(QString(), kWhatWidth)
              + R(sideLabel(c.left), kValueWidth) + R(sideLabel(c.right), kValueWidth)
              + R(QStringLiteral("Fark"), kValueWidth));
        for (const CompareChange& ch : changes) {
            // Uses the larger decimal count of the two texts, so "10.5" against "11.25" prints the
            // difference with two decimals.
            const int decimals = std::max(compareDecimals(ch.left), compareDecimals(ch.right));
            t.add(QStringLiteral("       ") + L(ch.subject, kSubjectWidth) + QLatin1Char(' ') + L(ch.what, kWhatWidth)
                  + R(compareShown(ch.left), kValueWidth) + R(compareShown(ch.right), kValueWidth)
                  + R(ch.difference ? compareSigned(*ch.difference, decimals) : QString(), kValueWidth));
        }
    }
    t.blank();
}

// A side without an optimum shows why: it was solved with no optimum, or it could not be solved at
// all.
QString compareCost(const CompareSide& s)
{
    if (s.optimum)
        return QString::number(MROUND(s.cost, 3), 'f', 3);
    return s.solved ? QStringLiteral("Optimum yok") : QStringLiteral("Çözülemedi");
}

}  // namespace

// Both sides are read before either failure is checked, so the report can give both errors; on a
// failure only the sides are filled and everything else stays empty.
VersionComparison compareVersions(const LibraryFetched& left, const LibraryFetched& right)
{
    const EngineScope engine("compareVersions");
    VersionComparison c;
    ActiveProblem a, b;
    const bool readLeft = readSide(left, c.left, a);
    const bool readRight = readSide(right, c.right, b);
    if (!readLeft || !readRight)
        return c;

    // kHeader is indexed by the parameter index itself, so its four names follow the parameter
    // indices from PRM_TYPE to PRM_WEIGHT.
    static const char* const kHeader[] = {"Tip", "Miktar", "Para birimi", "Ağırlık birimi"};
    for (int i = PRM_TYPE; i <= PRM_WEIGHT; ++i)
        compareCell(c.header, QString::fromUtf8(kHeader[i]), QString(), AllTrim(a.APARAMS.value(i)),
                    AllTrim(b.APARAMS.value(i)));

    // Names of the three limit columns, in the order of the three consecutive columns starting at
    // YMFIX, BMFIX and BMOFIX.
    static const QStringList kLimits{QStringLiteral("Sabit"), QStringLiteral("Alt Sınır"), QStringLiteral("Üst Sınır")};

    // Feeds.
    const Matched feeds = matchKeys(nameKeys(a.AYMTABLE, YMNAME), nameKeys(b.AYMTABLE, YMNAME));
    // Left-only and right-only rows are listed by their shown names, not by their match keys.
    for (int i : feeds.onlyLeft)
        c.feedsOnlyLeft << compareCellText(a.AYMTABLE.at(i), YMNAME);
    for (int j : feeds.onlyRight)
        c.feedsOnlyRight << compareCellText(b.AYMTABLE.at(j), YMNAME);
    for (const auto& [i, j] : feeds.both) {
        const Row& x = a.AYMTABLE.at(i);
        const Row& y = b.AYMTABLE.at(j);
        // A matched pair's subject is the left row's name; the right name may differ in case or
        // spacing yet give the same key.
        const QString name = compareCellText(x, YMNAME);
        compareCell(c.feeds, name, QStringLiteral("Fiyat"), compareCellText(x, YMPRICE), compareCellText(y, YMPRICE));
        for (int k = 0; k < 3; ++k)
            compareCell(c.feeds, name, kLimits.at(k), compareCellText(x, YMFIX + k), compareCellText(y, YMFIX + k));
    }

    // Nutrients.
    const Matched nutrients = matchKeys(nameKeys(a.ABMTABLE, BMNAME), nameKeys(b.ABMTABLE, BMNAME));
    for (int i : nutrients.onlyLeft)
        c.nutrientsOnlyLeft << compareCellText(a.ABMTABLE.at(i), BMNAME);
    for (int j : nutrients.onlyRight)
        c.nutrientsOnlyRight << compareCellText(b.ABMTABLE.at(j), BMNAME);
    for (const auto& [i, j] : nutrients.both) {
        const Row& x = a.ABMTABLE.at(i);
        const Row& y = b.ABMTABLE.at(j);
        const QString name = compareCellText(x, BMNAME);
        compareCell(c.nutrients, name, QStringLiteral("Birim"), compareCellText(x, BMUNIT), compareCellText(y, BMUNIT));
        for (int k = 0; k < 3; ++k)
            compareCell(c.nutrients, name, kLimits.at(k), compareCellText(x, BMFIX + k), compareCellText(y, BMFIX + k));
    }

    // Ratios.
    const Matched ratios = matchKeys(ratioKeys(a.ABMOTABLE), ratioKeys(b.ABMOTABLE));
    for (int i : ratios.onlyLeft)
        c.ratiosOnlyLeft << ratioName(a.ABMOTABLE.at(i));
    for (int j : ratios.onlyRight)
        c.ratiosOnlyRight << ratioName(b.ABMOTABLE.at(j));
    for (const auto& [i, j] : ratios.both) {
        const Row& x = a.ABMOTABLE.at(i);
        const Row& y = b.ABMOTABLE.at(j);
        for (int k = 0; k < 3; ++k)
            compareCell(c.ratios, ratioName(x), kLimits.at(k), compareCellText(x, BMOFIX + k), compareCellText(y, BMOFIX + k));
    }

    // The analyses of the feeds and nutrients both hold; an empty cell is 0.
    for (const auto& [fi, fj] : feeds.both)
        for (const auto& [ni, nj] : nutrients.both) {
            // The matrix is read by nutrient row and feed column with value(), so a missing row or
            // column reads as empty rather than failing.
            const QString x = AllTrim(a.AMATRIX.value(ni).value(fi));
            const QString y = AllTrim(b.AMATRIX.value(nj).value(fj));
            // An empty cell against a numeric zero is no change; an empty cell against a
            // non-number or a non-zero value is still compared.
            if (x.isEmpty() != y.isEmpty() && compareNumber(x.isEmpty() ? y : x) == 0.0)
                continue;
            compareCell(c.analyses,
                        compareCellText(a.AYMTABLE.at(fi), YMNAME) + QStringLiteral(" / ") + compareCellText(a.ABMTABLE.at(ni), BMNAME),
                        QStringLiteral("Değer"), x, y);
        }

    // Each solved.
    const RepriceSolved sa = solveForReprice(a);
    const RepriceSolved sb = solveForReprice(b);
    // Copies the solve outcome into each side so the report can tell solved, optimum and refused
    // apart.
    for (const auto& [side, s] : {std::pair<CompareSide*, const RepriceSolved*>{&c.left, &sa}, {&c.right, &sb}}) {
        side->solved = s->solved;
        side->optimum = s->optimum;
        side->refusal = s->refusal;
        side->cost = s->cost;
    }
    // Shares come from the solved amounts per feed row; a side without an optimum gets no shares
    // at all through the lambda below.
    const std::vector<double> shareA = sharesOfMix(sa.amountByRow);
    const std::vector<double> shareB = sharesOfMix(sb.amountByRow);
    auto at = [](const std::vector<double>& v, int i, bool optimum) -> std::optional<double> {
        if (!optimum)
            return std::nullopt;
        // A row beyond the share vector counts as a 0 % share rather than as missing.
        return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0.0;
    };
    // Maps each matched left feed row to its right row, so the formula can be listed in left
    // order.
    QHash<int, int> rightOf;
    for (const auto& [i, j] : feeds.both)
        rightOf.insert(i, j);
    for (int i = 0; i < a.AYMTABLE.size(); ++i) {
        // Blank-named left rows have no key and no share row.
        if (compareCellText(a.AYMTABLE.at(i), YMNAME).isEmpty())
            continue;
        // A left-only feed gets -1 here, and its right share stays empty.
        const int j = rightOf.value(i, -1);
        CompareShare s{compareCellText(a.AYMTABLE.at(i), YMNAME), at(shareA, i, sa.optimum),
                       j < 0 ? std::nullopt : at(shareB, j, sb.optimum)};
        c.formula << s;
    }
    // Right-only feeds follow all left feeds, with no left share.
    for (int j : feeds.onlyRight)
        c.formula << CompareShare{compareCellText(b.AYMTABLE.at(j), YMNAME), std::nullopt, at(shareB, j, sb.optimum)};
    return c;
}

report::ReportText compareReportText(const VersionComparison& c)
{
    report::ReportText t;
    t.add(QStringLiteral("     SÜRÜM KARŞILAŞTIRMA RAPORU"));
    // The problem name comes from the left side, or from the right side when the left is unnamed,
    // and the right name is added when it differs.
    const QString name = c.left.version.name.isEmpty() ? c.right.version.name : c.left.version.name;
    t.add(QStringLiteral("     Problem: ") + name
          + (c.right.version.name != name && !c.right.version.name.isEmpty()
                 ? QStringLiteral(" ve ") + c.right.version.name
                 : QString()));
    t.blank();
    addVersion(t, QStringLiteral("Sol"), c.left);
    addVersion(t, QStringLiteral("Sağ"), c.right);
    t.blank();
    // An unreadable side stops the report after the identity blocks; only the error texts follow.
    if (!c.comparable()) {
        for (const CompareSide* s : {&c.left, &c.right})
            if (!s->error.isEmpty())
                addLibraryReportLines(t, QStringLiteral("     "), s->error);
        t.add(QStringLiteral("     Sürümler karşılaştırılamadı."));
        return t;
    }
    // The header section is left out entirely when nothing in it changed, unlike the other
    // sections, which say there is no change.
    if (!c.header.isEmpty())
        addChanges(t, c, QStringLiteral("Problem başlığı"), QString(), {}, {}, c.header);
    addChanges(t, c, QStringLiteral("Yem maddeleri"), QStringLiteral("Yem Maddesi"), c.feedsOnlyLeft,
               c.feedsOnlyRight, c.feeds);
    addChanges(t, c, QStringLiteral("Besin maddeleri"), QStringLiteral("Besin Maddesi"), c.nutrientsOnlyLeft,
               c.nutrientsOnlyRight, c.nutrients);
    addChanges(t, c, QStringLiteral("Besin maddesi oranları"), QStringLiteral("Oran"), c.ratiosOnlyLeft,
               c.ratiosOnlyRight, c.ratios);
    addChanges(t, c, QStringLiteral("Besin değerleri"), QStringLiteral("Yem Maddesi / Besin Maddesi"), {}, {},
               c.analyses);

    t.add(QStringLiteral("     § Çözüm"));
    t.add(QStringLiteral("       ") + L(QString(), kSubjectWidth) + QLatin1Char(' ') + L(QString(), kWhatWidth)
          + R(sideLabel(c.left), kValueWidth) + R(sideLabel(c.right), kValueWidth)
          + R(QStringLiteral("Fark"), kValueWidth));
    // Costs in different units get no difference; the two units are listed on a line of their own
    // instead.
    const bool sameUnit = c.left.costUnit == c.right.costUnit;
    t.add(QStringLiteral("       ")
          + L(QStringLiteral("Maliyet") + (sameUnit ? QStringLiteral(" (") + c.left.costUnit + QLatin1Char(')')
                                                    : QString()),
              kSubjectWidth)
          + QLatin1Char(' ') + L(QString(), kWhatWidth) + R(compareCost(c.left), kValueWidth)
          + R(compareCost(c.right), kValueWidth)
          + R(c.left.optimum && c.right.optimum && sameUnit ? compareSigned(c.right.cost - c.left.cost, 3) : QString(),
              kValueWidth));
    if (!sameUnit)
        t.add(QStringLiteral("       Birimler: %1 %2, %3 %4")
                  .arg(sideLabel(c.left), c.left.costUnit, sideLabel(c.right), c.right.costUnit));
    for (const CompareSide* s : {&c.left, &c.right})
        if (!s->refusal.isEmpty())
            addLibraryReportLines(t, QStringLiteral("       %1 çözülemedi: ").arg(sideLabel(*s)), s->refusal);
    // The shares table appears when at least one side has an optimum; the other side's column then
    // shows "-".
    if (c.left.optimum || c.right.optimum) {
        for (const CompareShare& s : c.formula) {
            const double x = s.left.value_or(0.0);
            const double y = s.right.value_or(0.0);
            // Missing shares count as 0 here, so a feed below 0.0001 % on both sides, or missing
            // on one and near zero on the other, is left out.
            if (std::fabs(x) < kShareTolerance && std::fabs(y) < kShareTolerance)
                continue;
            auto share = [](const std::optional<double>& v) {
                return v ? QString::number(MROUND(*v, 3), 'f', 3) : QStringLiteral("-");
            };
            t.add(QStringLiteral("       ") + L(s.feed, kSubjectWidth) + QLatin1Char(' ')
                  + L(QStringLiteral("Pay %"), kWhatWidth) + R(share(s.left), kValueWidth)
                  + R(share(s.right), kValueWidth)
                  + R(s.left && s.right ? compareSigned(y - x, 3) : QString(), kValueWidth));
        }
    }
    return t;
}

// Builds the comparison and returns its report text, joining the lines with line feeds.
QString compareReport(const LibraryFetched& left, const LibraryFetched& right)
{
    return compareReportText(compareVersions(left, right)).lines().join(QLatin1Char('\n'));
}

}  // namespace zeva
