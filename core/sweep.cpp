#include "core/sweep.h"

#include "core/csvfile.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/quietport.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeva {

namespace {

using namespace report;

// An amount above this is in the mix.
constexpr double kInMix = 1e-7;

Table& tableOf(ActiveProblem& p, SweepTarget::Source t)
{
    switch (t) {
    case SweepTarget::Source::Feeds:
        return p.AYMTABLE;
    case SweepTarget::Source::Nutrients:
        return p.ABMTABLE;
    case SweepTarget::Source::Ratios:
        break;
    }
    return p.ABMOTABLE;
}

const Table& tableOf(const ActiveProblem& p, SweepTarget::Source t)
{
    return tableOf(const_cast<ActiveProblem&>(p), t);
}

bool hasNumber(const Row& r, int cell)
{
    return cell < r.size() && !AllTrim(r.at(cell)).isEmpty();
}

// The limit cells of a table: fixed, lower, upper.
int fixCell(SweepTarget::Source t)
{
    return t == SweepTarget::Source::Feeds ? int(YMFIX) : t == SweepTarget::Source::Nutrients ? int(BMFIX) : int(BMOFIX);
}

QString kindOfCell(int offset)
{
    return offset == 0 ? kKindFixed : offset == 1 ? kKindLower : kKindUpper;
}

// The limits in force of a table row, as targets.
void addLimitTargets(QList<SweepTarget>& out, SweepTarget::Source t, int row, const Row& r, const QString& name)
{
    const int f = fixCell(t);
    SweepTarget base;
    base.kind = SweepTarget::Kind::Limit;
    base.table = t;
    base.tableRow = row;
    base.name = name;
    if (hasNumber(r, f)) {
        base.cell = f;
        base.limitKind = kKindFixed;
        out << base;
        return;
    }
    for (int o : {1, 2})
        if (hasNumber(r, f + o)) {
            SweepTarget s = base;
            s.cell = f + o;
            s.limitKind = kindOfCell(o);
            out << s;
        }
}

QString ratioName(const Row& r)
{
    return AllTrim(r.value(BMONAME1)) + QLatin1Char('/') + AllTrim(r.value(BMONAME2));
}

// The problem-table cell of a sweep, its own text given back at the end.
class CellGuard {
public:
    explicit CellGuard(const SweepTarget& t) : t_(t)
    {
        Row& r = tableOf(G(), t.table)[t.tableRow];
        saved_ = r;
        while (r.size() <= t.cell)
            r << blankCell();
    }
    ~CellGuard()
    {
        Table& table = tableOf(G(), t_.table);
        if (t_.tableRow < table.size())
            table[t_.tableRow] = saved_;
    }
    void set(double v)
    {
        tableOf(G(), t_.table)[t_.tableRow][t_.cell] = QString::number(v, 'f', 6);
    }

private:
    SweepTarget t_;
    Row saved_;
};

// Where a solved optimiser keeps the target: a feed column for a price, a
// tableau row for a nutrient or feed limit; -1 when it has none a warm
// re-solve can change.
int warmHandle(const Optimizer& o, const SweepTarget& t)
{
    if (t.kind == SweepTarget::Kind::Price) {
        for (int c = 0; c < o.NFEEDCOLS; ++c)
            if (o.feedTableRow(c) == t.tableRow)
                return c;
        return -1;
    }
    const int ratioRows = static_cast<int>(o.ARATIOPAIRS.size());
    int tableauRow = 0;
    for (int c = 0; c < o.AROWTYPES.size(); ++c) {
        const QString& k = o.AROWTYPES.at(c);
        if (k == kKindNone)
            continue;
        bool match = false;
        if (k == t.limitKind) {
            if (t.table == SweepTarget::Source::Nutrients && c < o.NBMROWS)
                match = o.nutrientTableRow(c) == t.tableRow;
            else if (t.table == SweepTarget::Source::Ratios && c >= o.NBMROWS && c < o.NBMROWS + ratioRows)
                match = o.ratioTableRow(c - o.NBMROWS) == t.tableRow;
            else if (t.table == SweepTarget::Source::Feeds && c >= o.NBMROWS + ratioRows) {
                const int f = c - o.NBMROWS - ratioRows;
                match = f < static_cast<int>(o.feedLimitColumns.size())
                    && o.feedTableRow(o.feedLimitColumns[f]) == t.tableRow;
            }
        }
        if (match)
            return tableauRow;
        ++tableauRow;
    }
    return -1;
}

std::unique_ptr<Optimizer> coldSolve(QuietPort& port, bool daily)
{
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    if (daily)
        return std::make_unique<GR_OPTIMIZER>(port, options);
    return std::make_unique<KY_OPTIMIZER>(port, options);
}

QString numberText(double v, int d)
{
    return QString::number(MROUND(v, d), 'f', d);
}

}  // namespace

// ---------------------------------------------------------------------------
// Targets

QString SweepTarget::description() const
{
    if (kind == Kind::Price)
        return name + QStringLiteral(" fiyatı");
    if (table == Source::Feeds)
        return name
            + (limitKind == kKindFixed ? QStringLiteral(" sabit miktarı")
               : limitKind == kKindLower ? QStringLiteral(" alt sınırı")
                                         : QStringLiteral(" üst sınırı"));
    return name
        + (limitKind == kKindFixed ? QStringLiteral(" sabit değeri")
           : limitKind == kKindLower ? QStringLiteral(" alt sınırı")
                                     : QStringLiteral(" üst sınırı"));
}

std::optional<double> SweepTarget::currentValue(const ActiveProblem& p) const
{
    const Table& t = tableOf(p, table);
    if (tableRow < 0 || tableRow >= t.size())
        return std::nullopt;
    const Row& r = t.at(tableRow);
    if (!hasNumber(r, cell))
        return std::nullopt;
    return Val(r.at(cell));
}

QList<SweepTarget> sweepTargets(const ActiveProblem& p)
{
    QList<SweepTarget> out;
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        const QString name = AllTrim(p.AYMTABLE.at(i).value(YMNAME));
        if (name.isEmpty())
            continue;
        SweepTarget t;
        t.kind = SweepTarget::Kind::Price;
        t.table = SweepTarget::Source::Feeds;
        t.tableRow = i;
        t.cell = YMPRICE;
        t.name = name;
        out << t;
    }
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        const QString name = AllTrim(p.ABMTABLE.at(i).value(BMNAME));
        if (!name.isEmpty())
            addLimitTargets(out, SweepTarget::Source::Nutrients, i, p.ABMTABLE.at(i), name);
    }
    for (int i = 0; i < p.ABMOTABLE.size(); ++i) {
        const Row& r = p.ABMOTABLE.at(i);
        if (!AllTrim(r.value(BMONAME1)).isEmpty() && !AllTrim(r.value(BMONAME2)).isEmpty())
            addLimitTargets(out, SweepTarget::Source::Ratios, i, r, ratioName(r));
    }
    for (int i = 0; i < p.AYMTABLE.size(); ++i) {
        const QString name = AllTrim(p.AYMTABLE.at(i).value(YMNAME));
        if (!name.isEmpty())
            addLimitTargets(out, SweepTarget::Source::Feeds, i, p.AYMTABLE.at(i), name);
    }
    return out;
}

std::optional<SweepTarget> findSweepTarget(SweepTarget::Kind kind, const QString& given, QString* error,
                                           const ActiveProblem& p)
{
    QString name = given;
    QString wanted;
    if (kind == SweepTarget::Kind::Limit) {
        const int hash = static_cast<int>(name.lastIndexOf(QLatin1Char('#')));
        if (hash >= 0) {
            const QString k = name.mid(hash + 1).toLower();
            name = name.left(hash);
            if (k == QStringLiteral("sabit"))
                wanted = kKindFixed;
            else if (k == QStringLiteral("alt"))
                wanted = kKindLower;
            else if (k == QStringLiteral("üst") || k == QStringLiteral("ust"))
                wanted = kKindUpper;
            else {
                if (error)
                    *error = QStringLiteral("Sınır türü \"%1\" tanınmadı (Sabit, Alt ya da Üst olmalı).")
                                 .arg(given.mid(hash + 1));
                return std::nullopt;
            }
        }
    }
    name = AllTrim(name);
    bool named = false;
    for (const SweepTarget& t : sweepTargets(p)) {
        if (t.kind != kind || t.name != name)
            continue;
        named = true;
        if (kind == SweepTarget::Kind::Price || wanted.isEmpty() || t.limitKind == wanted)
            return t;
    }
    if (error) {
        if (kind == SweepTarget::Kind::Price)
            *error = QStringLiteral("\"%1\" adlı yem maddesi problemde yok.").arg(name);
        else if (named)
            *error = QStringLiteral("\"%1\" satırının %2 sınırı yok.").arg(name, wanted);
        else
            *error = QStringLiteral("\"%1\" adlı, sınırı verilmiş bir satır problemde yok.").arg(name);
    }
    return std::nullopt;
}

QString checkSweepRange(double from, double to, int steps)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return QStringLiteral("Başlangıç ve bitiş değerleri sayı olmalı.");
    if (from < 0.0 || to < 0.0)
        return QStringLiteral("Başlangıç ve bitiş değerleri sıfırdan küçük olamaz.");
    if (from >= 1e7 || to >= 1e7)
        return QStringLiteral("Başlangıç ve bitiş değerleri 10000000'dan küçük olmalı.");
    if (steps < 1)
        return QStringLiteral("Adım sayısı en az 1 olmalı.");
    if (steps > kMaxSweepSteps)
        return QStringLiteral("Adım sayısı en çok %1 olabilir.").arg(kMaxSweepSteps);
    if (from == to)
        return QStringLiteral("Başlangıç ve bitiş değerleri farklı olmalı.");
    return {};
}

double sweepValue(double from, double to, int steps, int k)
{
    const double v = k == steps ? to : from + (to - from) * k / steps;
    return std::round(v * 1e6) / 1e6;
}

// ---------------------------------------------------------------------------
// The sweep

QString SweepStep::status() const
{
    if (!solved)
        return QStringLiteral("Çözülemedi");
    return optimum ? QStringLiteral("Optimum") : QStringLiteral("Optimum yok");
}

bool SweepResult::anyOptimum() const
{
    return std::any_of(steps.begin(), steps.end(), [](const SweepStep& s) { return s.optimum; });
}

std::vector<int> SweepResult::feedsThatEnter() const
{
    std::vector<int> out;
    for (int f = 0; f < feeds.size(); ++f)
        for (const SweepStep& s : steps)
            if (s.optimum && s.amounts[f] > kInMix) {
                out.push_back(f);
                break;
            }
    return out;
}

SweepResult runSweep(const SweepTarget& target, double from, double to, int steps, const SweepOptions& options)
{
    SweepResult r;
    r.target = target;
    r.from = from;
    r.to = to;
    r.stepCount = steps;
    r.dailyRation = G().APARAMS.value(PRM_TYPE) == QLatin1String("G");
    if (!checkSweepRange(from, to, steps).isEmpty() || target.tableRow < 0
        || target.tableRow >= tableOf(G(), target.table).size())
        return r;

    // Amounts per feed-table row while solving; the columns are laid out at
    // the end.
    const int feedRows = static_cast<int>(G().AYMTABLE.size());
    std::vector<std::vector<double>> amounts;
    amounts.reserve(steps + 1);
    r.steps.reserve(steps + 1);
    std::vector<char> hasColumn(feedRows, 0);

    CellGuard cell(target);
    QuietPort port;
    std::unique_ptr<Optimizer> opt;
    int handle = -1;
    for (int k = 0; k <= steps; ++k) {
        const double v = sweepValue(from, to, steps, k);
        cell.set(v);
        SweepStep s;
        s.value = v;
        bool warm = false;
        if (options.warmStart && opt && handle >= 0 && opt->optimumFound) {
            warm = target.kind == SweepTarget::Kind::Price ? opt->resolveWithPrice(handle, v)
                                                            : opt->resolveWithLimit(handle, v);
        }
        if (!warm) {
            opt = coldSolve(port, r.dailyRation);
            handle = warmHandle(*opt, target);
            if (opt->stopReason == StopReason::NotRun && r.refusal.isEmpty())
                r.refusal = port.firstText;
        }
        s.warm = warm;
        s.pivots = opt->iterations;
        if (warm)
            ++r.warmSteps;
        s.solved = opt->stopReason != StopReason::NotRun;
        s.optimum = s.solved && opt->optimumFound;
        std::vector<double> byRow(feedRows, 0.0);
        if (s.solved) {
            const std::vector<double>& c = opt->simplexCost();
            const std::vector<double> x = opt->feedAmounts();
            for (int col = 0; col < opt->NFEEDCOLS; ++col) {
                const int row = opt->feedTableRow(col);
                if (row < 0 || row >= feedRows)
                    continue;
                hasColumn[row] = 1;
                if (s.optimum) {
                    byRow[row] = x[col];
                    s.cost += c[col] * x[col];
                }
            }
        }
        amounts.push_back(std::move(byRow));
        r.steps.push_back(s);
        if (options.progress && !options.progress(k + 1, steps + 1) && k < steps) {
            r.cancelled = true;
            break;
        }
    }

    for (int row = 0; row < feedRows; ++row)
        if (hasColumn[row]) {
            r.feeds << AllTrim(G().AYMTABLE.at(row).value(YMNAME));
            r.feedTableRows.push_back(row);
        }
    const SweepStep* previous = nullptr;
    for (size_t k = 0; k < r.steps.size(); ++k) {
        SweepStep& s = r.steps[k];
        const size_t n = r.feedTableRows.size();
        s.amounts.resize(n);
        s.shares.resize(n);
        double total = 0.0;
        for (size_t f = 0; f < n; ++f) {
            s.amounts[f] = amounts[k][r.feedTableRows[f]];
            total += s.amounts[f];
        }
        for (size_t f = 0; f < n; ++f)
            s.shares[f] = total > 0.0 ? s.amounts[f] / total * 100.0 : 0.0;
        if (!s.optimum)
            continue;
        if (previous) {
            for (size_t f = 0; f < s.amounts.size() && !s.formulaChanged; ++f)
                s.formulaChanged = (s.amounts[f] > kInMix) != (previous->amounts[f] > kInMix);
        }
        previous = &s;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Output

QByteArray sweepCsv(const SweepResult& r, CsvForm form)
{
    CsvWriter csv(form);
    QStringList header = {QStringLiteral("Adım"), QStringLiteral("Değer"), QStringLiteral("Maliyet"),
                          QStringLiteral("Durum")};
    for (const QString& f : r.feeds)
        header << (r.dailyRation ? f + QStringLiteral(" (kuru madde)") : f);
    csv.addRow(header);
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const SweepStep& s = r.steps[k];
        QStringList line = {QString::number(k), csv.number(s.value), s.optimum ? csv.number(s.cost) : QString(),
                            s.status()};
        for (double a : s.amounts)
            line << (s.optimum ? csv.number(a) : QString());
        csv.addRow(line);
    }
    return csv.bytes();
}

ReportText sweepReport(const SweepResult& r, const QString& shownFile, const QDateTime& when)
{
    ReportText t;
    const QString title = r.target.kind == SweepTarget::Kind::Price ? QStringLiteral("FİYAT TARAMASI")
                                                                     : QStringLiteral("SINIR TARAMASI");
    t.add(C(title, kLineWidth));
    t.add(C(rule(title.size(), QLatin1Char('=')), kLineWidth));
    t.blank();
    t.add(QStringLiteral("Rapor Dosyası   : ") + shownFile);
    t.add(QStringLiteral("Tarih ve Saat   : ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("Problem Tipi    : ")
          + (r.dailyRation ? QStringLiteral("Günlük Rasyon (miktarlar kuru madde olarak)")
                           : QStringLiteral("Karma Yem")));
    t.add(QStringLiteral("Taranan         : ") + r.target.description());
    t.add(QStringLiteral("Aralık          : ") + numberText(r.from, 4) + QStringLiteral(" - ")
          + numberText(r.to, 4) + QStringLiteral(" , ") + QString::number(r.stepCount)
          + QStringLiteral(" adım"));
    if (r.cancelled)
        t.add(QStringLiteral("Tarama yarıda kesildi: ") + QString::number(r.steps.size())
              + QStringLiteral(" adım çözüldü."));
    t.blank();
    t.add(rule(kLineWidth));
    t.add(R(QStringLiteral("Adım"), 5) + b(1) + R(QStringLiteral("Değer"), 14) + b(1)
          + R(QStringLiteral("Maliyet"), 14) + b(2) + L(QStringLiteral("Durum"), 12) + b(1)
          + L(QStringLiteral("Formül"), 10) + L(QStringLiteral("Karışımdaki yem sayısı"), 24));
    t.add(rule(kLineWidth));
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const SweepStep& s = r.steps[k];
        int inMix = 0;
        for (double a : s.amounts)
            if (a > kInMix)
                ++inMix;
        t.add(R(QString::number(k), 5) + b(1) + numberField(s.value, 14, 4) + b(1)
              + (s.optimum ? numberField(s.cost, 14, 4) : R(QStringLiteral("-"), 14)) + b(2) + L(s.status(), 12)
              + b(1) + L(s.formulaChanged ? QStringLiteral("Değişti") : QString(), 10)
              + (s.optimum ? R(QString::number(inMix), 6) : QString()));
    }
    t.add(rule(kLineWidth));

    // The amounts, six feeds a block.
    const std::vector<int> entering = r.feedsThatEnter();
    constexpr int kPerBlock = 6;
    for (size_t first = 0; first < entering.size(); first += kPerBlock) {
        t.blank();
        t.add(first == 0 ? QStringLiteral("Yem Maddesi Miktarları") : QStringLiteral("Yem Maddesi Miktarları (devam)"));
        t.add(rule(kLineWidth));
        QString head = R(QStringLiteral("Adım"), 5);
        const size_t last = std::min(entering.size(), first + kPerBlock);
        for (size_t f = first; f < last; ++f)
            head += b(1) + R(r.feeds.at(entering[f]).left(14), 14);
        t.add(head);
        t.add(rule(kLineWidth));
        for (size_t k = 0; k < r.steps.size(); ++k) {
            const SweepStep& s = r.steps[k];
            QString line = R(QString::number(k), 5);
            for (size_t f = first; f < last; ++f)
                line += b(1) + (s.optimum ? numberField(s.amounts[entering[f]], 14, 4) : R(QStringLiteral("-"), 14));
            t.add(line);
        }
        t.add(rule(kLineWidth));
    }
    if (!r.anyOptimum()) {
        t.blank();
        t.add(QStringLiteral("Hiçbir adımda optimum çözüm bulunamadı."));
    }
    return t;
}

QString sweepReportFile()
{
    return reportFileBeside(QStringLiteral("_TARAMA.TXT"));
}

QString writeSweepReport(UserPort& port, const SweepResult& r, const QDateTime& when)
{
    return writeReportBeside(port, QStringLiteral("_TARAMA.TXT"),
                             [&](const QString& file) { return sweepReport(r, file, when).bytes(); });
}

}  // namespace zeva
