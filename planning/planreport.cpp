/*
 * Turns a solved multi-product plan into text reports, CSV tables and batch sheets, and writes the
 * report files. planReport, productReport and batchReport each build a ReportText that starts with
 * planReportHeading. productBatchSheets splits a product's amount into mixer batches. Each feed is
 * then either rounded to its weighing step, or, in exact mode, each batch size is solved with
 * solveExactBatch and its limits are checked by checkWeights. materialUse merges feed use over all
 * products by name key and attaches stock lines; it feeds both the usage table and purchaseList.
 * writePlanReports first refuses outputs that coincide with inputs, then writes the plan report,
 * each product's formula and the batch sheets inside one PlanReportSet.
 */
#include "planning/planreport.h"

#include "core/libraryorigin.h"

#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zeva::planning {

using namespace report;

namespace {

// The first product's currency stands for the whole plan; with no products it is empty.
QString currencyOf(const PlanSolution& s)
{
    return s.products.empty() ? QString() : s.products.front().currency;
}

// The first product's weight unit stands for the whole plan; with no products it is empty.
QString weightOf(const PlanSolution& s)
{
    return s.products.empty() ? QString() : s.products.front().weight;
}


// An absent value is a dash with four blanks after it, fitted to the field by R. A present value
// goes through numberField with the same width and decimals.
QString optText(const OptNum& v, int w, int d)
{
    return v ? numberField(*v, w, d) : R(QStringLiteral("-") + b(4), w);
}

// The text's words in lines of at most `width` characters, the
// continuation lines indented by two.
QStringList wrapped(const QString& text, int width)
{
    // Splitting on runs of whitespace with empty parts skipped folds repeated blanks and line
    // breaks into single word gaps.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList out;
    QString line;
    for (const QString& w : words) {
        // A word always starts an empty line, so a word longer than `width` stands alone on a line
        // instead of leaving an empty one. Example, width 10, "ab cdefgh ij": "ab" fits, then
        // 2+1+6=9 fits, then 9+1+2=12 does not, so the result is "ab cdefgh" and "  ij".
        if (line.trimmed().isEmpty() || line.size() + 1 + w.size() <= width) {
            line += (line.trimmed().isEmpty() ? QString() : QStringLiteral(" ")) + w;
            continue;
        }
        out << line;
        // The two-blank indent counts in the next size test, so continuation lines also stay
        // within `width`.
        line = b(2) + w;
    }
    // The last line is always added, so an empty text still gives one empty line.
    out << line;
    return out;
}

// A batch's size or weight: 3 decimals, more where its steps give more
// (833.3334 on a step of 0.1 g), at most 6.
QString sizeText(double v)
{
    // At least 3 decimals, or more when weightDecimals asks for more; the 16-wide field is trimmed
    // back to the bare number.
    return AllTrim(N(v, 16, std::max(3, weightDecimals(v))));
}

// Hand, and any value the switch does not name, reads "Elle".
QString placeName(WeighPlace place)
{
    switch (place) {
    case WeighPlace::Macro:
        return QStringLiteral("Büyük");
    case WeighPlace::Micro:
        return QStringLiteral("Mikro");
    case WeighPlace::Hand:
        break;
    }
    return QStringLiteral("Elle");
}

// The warnings of planWarnings under the status line.
void addWarnings(ReportText& t, const PlanSolution& s);

// A limit is broken when the reached value, as the sheet shows it (4
// decimals), lies outside it.
bool outside(double v, double limit, QChar kind)
{
    // Example: a lower limit of 2.5 and a reached 2.49996 show as 2.5000, so the limit holds. A
    // fixed limit compares the shown value with the limit also rounded to 4 decimals. The slack is
    // 1e-9 of the limit's size, and at least 1e-9.
    const double shown = MROUND(v, 4);
    const double slack = 1e-9 * std::max(1.0, std::fabs(limit));
    // Only 'S' (fixed) and 'A' (lower) are tested by name; any other kind letter, such as the 'Ü'
    // of an upper limit, takes the upper test.
    if (kind == QLatin1Char('S'))
        return std::fabs(shown - MROUND(limit, 4)) > slack;
    if (kind == QLatin1Char('A'))
        return shown < limit - slack;
    return shown > limit + slack;
}

// Adds one check per limit that is set, always in the order fixed, lower, upper;
// productBatchSheets relies on this order to find a feed's fixed check. The stored limit is the
// given one times `scale`.
void addCheck(BatchSheet& sheet, const QString& name, const OptNum& fix, const OptNum& low, const OptNum& upp,
              double reached, double scale = 1.0)
{
    const OptNum lims[3] = {fix, low, upp};
    static const QString kinds[3] = {QStringLiteral("Sabit"), QStringLiteral("Alt"), QStringLiteral("Üst")};
    for (int k = 0; k < 3; ++k) {
        if (!lims[k])
            continue;
        BatchCheck c;
        c.name = name;
        c.kind = kinds[k];
        c.limit = *lims[k] * scale;
        c.reached = reached;
        // The kind's first letter picks outside's test: 'S', 'A', or the upper test for 'Ü'.
        c.broken = outside(reached, c.limit, kinds[k].at(0));
        sheet.checks.push_back(c);
    }
}

// The text's words in lines that fit the report's width, from column
// `indent` (7 unless said), the continuation lines two further in.
void addWrapped(ReportText& t, const QString& text, int indent = 7)
{
    // The wrap width is the report width less the indent, so every line, the two-blank
    // continuations included, ends within kLineWidth unless a single word is too long.
    for (const QString& line : wrapped(text, kLineWidth - indent))
        t.add(b(indent) + line);
}

void addWarnings(ReportText& t, const PlanSolution& s)
{
    // The warning heading appears once, before the first product that lacks a weight row. The
    // blank line after the warnings is added only when at least one was written.
    bool any = false;
    for (const Product& p : s.products) {
        if (!p.weightRowMissing)
            continue;
        if (!any)
            t.add(b(5) + QStringLiteral("§ UYARI:"));
        any = true;
        addWrapped(t, p.name + QStringLiteral(": ") + optimizer_text::kNoWeightRow);
    }
    if (any)
        t.blank();
}

}  // namespace

// The message's first line is dropped; the remaining lines are wrapped at column 7. A message of
// one line adds nothing.
void addNoOptimumLines(ReportText& t, const QString& message)
{
    for (const QString& line : message.split(QLatin1Char('\n')).mid(1))
        addWrapped(t, line);
}

// Every report opens with this heading, which shows the date and time of `now`. The plan is shown
// by `planName` when one is given, otherwise by the plan file's name. The report file line appears
// only when a report path is passed.
void planReportHeading(ReportText& t, const QDateTime& now, const QString& planFile, const QString& reportFile,
                       const QString& title, const QString& planName)
{
    t.add(C(QStringLiteral("ZEVA S 2.0"), kLineWidth));
    t.add(C(QStringLiteral("ZOVOZUR OVIRURAZI DODAD ADI DU VADOVO DADODOZ ERUDEZERU RIZUDEZO"), kLineWidth));
    t.add(C(QStringLiteral("Tarih: ") + DateText(now.date()) + b(2) + QStringLiteral("Saat: ")
                + now.time().toString(QStringLiteral("hh:mm:ss")),
            kLineWidth));
    t.blank();
    t.add(C(title, kLineWidth));
    t.blank();
    t.add(b(5) + QStringLiteral("§ DOSYA: ") + QStringLiteral("Plan Dosyası..: ")
          + (planName.isEmpty() ? QFileInfo(planFile).fileName() : planName));
    if (!reportFile.isEmpty())
        t.add(b(14) + QStringLiteral("Rapor Dosyası.: ") + reportFile);
    t.blank();
}

bool BatchSheet::anyBroken() const
{
    // True as soon as any check of the sheet is marked broken.
    for (const BatchCheck& c : checks)
        if (c.broken)
            return true;
    return false;
}

// One entry per raw material. Entries are merged over products by nameKey and come in the order of
// first use, taking products in plan order. perProduct has one slot per product.
std::vector<MaterialUse> materialUse(const PlanSolution& s)
{
    std::vector<MaterialUse> out;
    QHash<QString, int> at;
    const size_t np = s.products.size();
    for (size_t p = 0; p < np; ++p) {
        const Product& pr = s.products[p];
        for (int j = 0; j < pr.feeds.size(); ++j) {
            const QString key = nameKey(pr.feeds.at(j));
            auto it = at.find(key);
            if (it == at.end()) {
                it = at.insert(key, static_cast<int>(out.size()));
                // A new entry starts with zero use and stockLine -1, meaning no stock line.
                out.push_back({pr.feeds.at(j), std::vector<double>(np, 0.0), 0.0, -1});
            }
            // A product without a feedUse row counts as using nothing.
            const double x = p < s.feedUse.size() ? s.feedUse[p][static_cast<size_t>(j)] : 0.0;
            out[static_cast<size_t>(*it)].perProduct[p] += x;
            out[static_cast<size_t>(*it)].total += x;
        }
    }
    // A stock line reaches its raw materials as in the plan's solve
    // (FeedNameIndex); one that reaches none has a line of its own.
    QStringList names;
    for (const MaterialUse& u : out)
        names << u.name;
    // The index runs over the merged names, so one stock line can reach several materials. When
    // two stock lines reach the same material, the later one's index is kept.
    const FeedNameIndex index(names);
    for (size_t k = 0; k < s.stock.size(); ++k) {
        const QList<int> reached = index.find(s.stock[k].name);
        for (int i : reached)
            out[static_cast<size_t>(i)].stockLine = static_cast<int>(k);
        if (!reached.isEmpty())
            continue;
        // A stock line that reaches no material is looked up by nameKey, or added with zero use,
        // so the report still lists it under its own name.
        const QString key = nameKey(s.stock[k].name);
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.insert(key, static_cast<int>(out.size()));
            out.push_back({s.stock[k].name, std::vector<double>(np, 0.0), 0.0, -1});
        }
        out[static_cast<size_t>(*it)].stockLine = static_cast<int>(k);
    }
    return out;
}

namespace {

// An exact batch's limit holds on its value, not as 4 decimals show it (a
// limit of more decimals would seem broken by the display's rounding): a
// fixed one within the sheet's half unit of the 4th decimal, the others
// within the solver's tolerance.
void checkExactly(BatchCheck& c)
{
    // Example: a fixed limit of 0.12346 and a reached 0.12343 show as 0.1235 and 0.1234, which
    // outside would mark broken. Their difference, 0.00003, lies within 0.00005 plus tol, so the
    // limit holds. tol is 1e-6 of the limit's size, at least 1e-6. The kind is matched by its full
    // word here.
    const double tol = 1e-6 * std::max(1.0, std::fabs(c.limit));
    if (c.kind == QLatin1String("Sabit"))
        c.broken = std::fabs(c.reached - c.limit) > 0.00005 + tol;
    else if (c.kind == QLatin1String("Alt"))
        c.broken = c.reached < c.limit - tol;
    else
        c.broken = c.reached > c.limit + tol;
}

// The limits of product `pr` checked on the batch of weights `w` (per unit
// of the batch as weighed). With `halfStep` (an exact batch) each holds on
// its value (checkExactly), a fixed feed share to within half its step.
void checkWeights(BatchSheet& sheet, const Product& pr, const std::vector<double>& w,
                  const std::vector<double>* halfStep = nullptr)
{
    // A batch with no weight gets no checks at all; this also avoids dividing by zero below.
    if (sheet.batchWeight <= 0.0)
        return;
    const size_t n = w.size();
    std::vector<double> share(n);
    // Shares are taken of the weighed batch, not of the planned batch size, so rounding shows up
    // in the checks.
    for (size_t j = 0; j < n; ++j)
        share[j] = w[j] / sheet.batchWeight;
    std::vector<double> reached;
    // Each nutrient's value is the share-weighted sum of its cells. `reached` keeps them in
    // nutrient order because ratios address nutrients by index.
    for (const ProductNutrient& nu : pr.nutrients) {
        double v = 0.0;
        for (size_t j = 0; j < n; ++j)
            v += nu.cells[j] * share[j];
        reached.push_back(v);
        addCheck(sheet, nu.name, nu.fix, nu.low, nu.upp, v);
    }
    for (const ProductRatio& ra : pr.ratios) {
        const double d = reached[static_cast<size_t>(ra.divisor)];
        // A ratio whose divisor nutrient reaches zero gets no check line.
        if (d == 0.0)
            continue;
        addCheck(sheet, ra.name, ra.fix, ra.low, ra.upp, reached[static_cast<size_t>(ra.dividend)] / d);
    }
    // Nutrient and ratio checks are judged again on their exact values before any feed check is
    // added. Each feed's own checks are then re-judged just after they are added.
    if (halfStep)
        for (BatchCheck& c : sheet.checks)
            checkExactly(c);
    for (size_t j = 0; j < n; ++j) {
        const size_t before = sheet.checks.size();
        addCheck(sheet, pr.feeds.at(static_cast<int>(j)), pr.feedFix[j], pr.feedLow[j], pr.feedUpp[j], share[j]);
        if (halfStep)
            for (size_t k = before; k < sheet.checks.size(); ++k)
                checkExactly(sheet.checks[k]);
        if (halfStep && pr.feedFix[j]) {
            // The fixed check is found by counting back: addCheck pushed fixed, then lower, then
            // upper. With a lower and an upper limit present it sits third from the end.
            BatchCheck& c = sheet.checks[sheet.checks.size() - 1 - (pr.feedLow[j] ? 1 : 0) - (pr.feedUpp[j] ? 1 : 0)];
            // A fixed share is judged on the weight itself. Example: fix 0.25, batch weight 1000
            // and step 1 accept any weight within 249.5 to 250.5, plus 1e-9 of the batch weight.
            c.broken = std::fabs(w[j] - *pr.feedFix[j] * sheet.batchWeight)
                       > (*halfStep)[j] + 1e-9 * std::max(1.0, sheet.batchWeight);
        }
    }
}

// The batch of `m`'s plan amounts rounded to their steps: the sheet's
// feeds, weight and checks.
void setRoundedBatch(BatchSheet& sheet, const Product& pr, const BatchModel& m)
{
    // Feeds the plan does not use get no line. Each feed's amount goes to the nearest multiple of
    // its step; for example 123.456 becomes 123 on a step of 1 and 123.46 on a step of 0.01. The
    // batch weight is the sum of the rounded amounts.
    std::vector<double> rounded(m.planAmount.size(), 0.0);
    for (size_t j = 0; j < rounded.size(); ++j) {
        if (m.planAmount[j] <= 0.0)
            continue;
        BatchLine l;
        l.feed = pr.feeds.at(static_cast<int>(j));
        l.exact = m.planAmount[j];
        l.step = m.step[j];
        l.rounded = std::round(l.exact / l.step) * l.step;
        rounded[j] = l.rounded;
        sheet.batchWeight += l.rounded;
        sheet.feeds.push_back(l);
    }
    // Without half steps the checks are judged as the sheet shows them, at 4 decimals.
    checkWeights(sheet, pr, rounded);
}

}  // namespace

QString batchSheetLabel(const BatchSheet& sh)
{
    // An order made in one run is labelled by the product alone. Otherwise the label names the
    // batch numbers, for example firstBatch 4 with 3 batches gives "4.-6. harman".
    if (sh.orderBatches <= sh.batches)
        return sh.product;
    const QString which = sh.batches == 1 ? QStringLiteral("%1. harman").arg(sh.firstBatch)
                                          : QStringLiteral("%1.-%2. harman").arg(sh.firstBatch).arg(sh.firstBatch + sh.batches - 1);
    return sh.product + QStringLiteral(", ") + which;
}

std::vector<BatchSheet> productBatchSheets(const PlanSolution& s, int p, double capacity, const QList<StockLine>& stock,
                                           const BatchOptions& options)
{
    const Product& pr = s.products[static_cast<size_t>(p)];
    BatchSheet sheet;
    sheet.product = pr.name;
    sheet.origin = libraryOriginLabel(pr.path);
    sheet.amount = s.amounts[static_cast<size_t>(p)];
    sheet.capacity = capacity;
    // The fewest batches the mixer holds, and at least one. The 1e-9 keeps an exact multiple from
    // gaining a batch through float error: 3000 on 1000 gives 3 batches, while 3001 gives 4.
    sheet.batches = std::max(1, static_cast<int>(std::ceil(sheet.amount / capacity - 1e-9)));
    // The batches are equal: 3001 in 4 batches of 750.25.
    sheet.batchSize = sheet.amount / sheet.batches;
    const size_t n = static_cast<size_t>(pr.feeds.size());
    BatchModel model;
    model.batchSize = sheet.batchSize;
    // The stock lines reach the feeds as in the plan's solve: their limits,
    // weighing steps and least weighings.
    model.stockMost.assign(n, 0);
    model.stockLeast.assign(n, 0);
    std::vector<OptNum> stepOf(n), leastWeighingOf(n);
    const FeedNameIndex index(pr.feeds);
    for (const StockLine& l : stock)
        for (int j : index.find(l.name)) {
            const size_t f = static_cast<size_t>(j);
            model.stockMost[f] |= l.available.has_value();
            model.stockLeast[f] |= l.least && *l.least > 0;
            if (l.step)
                stepOf[f] = l.step;
            if (l.leastWeighing)
                leastWeighingOf[f] = l.leastWeighing;
        }
    std::vector<double> use(n, 0.0);
    for (size_t j = 0; j < n; ++j) {
        // Negative solver values count as no use.
        use[j] = std::max(0.0, s.feedUse[static_cast<size_t>(p)][j]);
        const double exact = s.feedUse[static_cast<size_t>(p)][j] / sheet.amount * sheet.batchSize;
        // Without a stock step, a feed of at least 5% of the batch is weighed in steps of 1, a
        // smaller one in steps of 0.01. Example: a batch of 750.25 draws the line at 37.51, so 40
        // takes step 1 and 3.2 takes step 0.01.
        const double step = stepOf[j].value_or(exact >= 0.05 * sheet.batchSize ? 1.0 : 0.01);
        model.planAmount.push_back(std::max(0.0, exact));
        model.step.push_back(step);
        model.leastWeighing.push_back(leastWeighingOf[j].value_or(0.0));
        // planCost is the cost of one batch at its unrounded plan amounts.
        sheet.planCost += pr.prices[j] * std::max(0.0, exact);
    }
    // Without exact batches the product has a single sheet of rounded equal batches.
    if (!options.exact) {
        setRoundedBatch(sheet, pr, model);
        return {sheet};
    }
    // Exact batches: the order split into batches the mixer can weigh, on
    // the grid of the steps in use; a batch solved per size.
    const std::vector<WeighPlace> place = weighPlaces(model, options);
    std::vector<BatchRun> runs = splitOrder(sheet.amount, capacity, weighingGrid(model, options, place));
    // When splitOrder gives no run, the order falls back to the equal batches worked out above.
    if (runs.empty())
        runs = {{sheet.batches, sheet.batchSize}};
    int orderBatches = 0;
    // orderBatches is the count over all runs, so each part can say which batches of the whole
    // order it covers.
    for (const BatchRun& r : runs)
        orderBatches += r.count;
    std::vector<BatchSheet> out;
    // Batches are numbered on from one run to the next: runs of 3 and 1 batches give parts that
    // start at batch 1 and batch 4.
    int first = 1;
    for (const BatchRun& run : runs) {
        BatchSheet part = sheet;
        part.exact = true;
        part.batches = run.count;
        part.batchSize = run.size;
        part.firstBatch = first;
        part.orderBatches = orderBatches;
        first += run.count;
        // Each run gets its own model, with plan amounts scaled to its batch size from the clamped
        // use, and its own plan cost.
        BatchModel at = model;
        at.batchSize = run.size;
        part.planCost = 0.0;
        for (size_t j = 0; j < n; ++j) {
            at.planAmount[j] = sheet.amount > 0.0 ? use[j] / sheet.amount * run.size : 0.0;
            part.planCost += pr.prices[j] * at.planAmount[j];
        }
        part.solved = solveExactBatch(pr, at, options);
        // With no exact batch, the part keeps exact set but holds the rounded batch of this size.
        // batchReport and batchState then mark it as having no exact batch.
        if (!part.solved.found()) {
            // The rounded batch of this size, marked.
            setRoundedBatch(part, pr, at);
            out.push_back(part);
            continue;
        }
        // The exact batch: every feed it weighs or the plan uses.
        std::vector<double> halfStep(n, 0.0);
        // The half step comes from the step of the scale the solution chose for the feed. The
        // weighed batch is the sum of the solved weights.
        for (size_t j = 0; j < n; ++j) {
            const WeighPlace where = part.solved.place[j];
            const double step = placeStep(at, options, part.solved.place, j);
            halfStep[j] = step / 2;
            const double w = part.solved.weight[j];
            part.batchWeight += w;
            // A feed left out by the solution gets no line and is listed as dropped if the plan
            // used it. A feed the plan did not use but the solution weighs gets a line with a plan
            // amount of 0.
            if (w <= 0.0) {
                if (at.planAmount[j] > 0.0)
                    part.dropped << pr.feeds.at(static_cast<int>(j));
                continue;
            }
            part.feeds.push_back({pr.feeds.at(static_cast<int>(j)), at.planAmount[j], step, w, where});
        }
        // With half steps passed in, the checks are judged on exact values, not on the 4-decimal
        // display.
        checkWeights(part, pr, part.solved.weight, &halfStep);
        out.push_back(part);
    }
    return out;
}

BatchSheet batchSheet(const PlanSolution& s, int p, double capacity, const QList<StockLine>& stock,
                      const BatchOptions& options)
{
    // The first sheet only, which is the first run in exact mode; productBatchSheets gives at
    // least one sheet in every case.
    return productBatchSheets(s, p, capacity, stock, options).front();
}

QString savingText(const PlanSolution& s)
{
    // Empty when no sequential cost was found.
    if (!s.sequentialCost)
        return {};
    // The saving is the sequential cost less the joint cost, also as a percentage of the
    // sequential cost; the percentage is a dash when that cost is not positive. Example: 10500
    // against 10000 gives "fark 500.000", the currency, then "%4.76".
    const double diff = *s.sequentialCost - s.cost;
    const QString pct =
        *s.sequentialCost > 0 ? AllTrim(N(diff / *s.sequentialCost * 100.0, 8, 2)) : QStringLiteral("-");
    return QStringLiteral("fark ") + AllTrim(N(MROUND(diff, 3), 14, 3)) + QLatin1Char(' ') + currencyOf(s)
           + QStringLiteral(", %") + pct;
}

ReportText planReport(const PlanSolution& s, const QDateTime& now, const QString& planFile, const QString& planName)
{
    ReportText t;
    // The path is worked out the same way writePlanReports does, so the heading names the file the
    // report goes into.
    const QString reportFile = QDir::toNativeSeparators(planReportFiles(planFile, productNames(s)).plan);
    planReportHeading(t, now, planFile, reportFile, QStringLiteral("ÇOKLU KARIŞIM PLANI"), planName);
    const QString cur = currencyOf(s);
    const QString wu = weightOf(s);
    // An unsolved plan gets only its status, the message's detail lines and the warnings; no
    // tables follow.
    if (s.status != PlanSolution::Status::Solved) {
        t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulunamadı."));
        addNoOptimumLines(t, s.message);
        t.blank();
        addWarnings(t, s);
        t.add(C(QStringLiteral("<>"), kLineWidth));
        return t;
    }
    t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulundu."));
    t.blank();
    addWarnings(t, s);
    t.add(b(5) + QStringLiteral("§ MALİYET DURUMU: ") + QStringLiteral("Toplam Maliyet = ")
          + AllTrim(N(MROUND(s.cost, 3), 14, 3)) + QLatin1Char(' ') + cur);
    // Without a sequential cost, the plan's note stands in place of the comparison.
    if (s.sequentialCost) {
        t.add(b(7) + QStringLiteral("Tek tek çözümlerle (plan sırasıyla) = ") + AllTrim(N(MROUND(*s.sequentialCost, 3), 14, 3))
              + QLatin1Char(' ') + cur + QStringLiteral("  (") + savingText(s) + QLatin1Char(')'));
    } else {
        t.add(b(7) + s.sequentialNote);
    }
    t.blank();
    t.add(b(5) + QStringLiteral("§ ÜRÜNLER:"));
    t.add(b(10) + C(QStringLiteral("Ürün"), 20) + b(1) + C(QStringLiteral("Miktar"), 14) + b(1)
          + C(QStringLiteral("Birim Maliyet"), 14) + b(1) + C(QStringLiteral("Toplam Maliyet"), 16));
    t.add(b(10) + C(QString(), 20) + b(1) + C(QStringLiteral("(") + wu + QLatin1Char(')'), 14) + b(1)
          + C(QStringLiteral("(") + cur + QLatin1Char('/') + wu + QLatin1Char(')'), 14) + b(1)
          + C(QStringLiteral("(") + cur + QLatin1Char(')'), 16));
    const QString productRule = b(10) + rule(20) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(16);
    t.add(productRule);
    // A product's unit cost is its cost divided by its amount.
    for (size_t p = 0; p < s.products.size(); ++p)
        t.add(b(10) + L(s.products[p].name, 20) + b(1) + numberField(s.amounts[p], 14, 3) + b(1)
              + numberField(s.productCost[p] / s.amounts[p], 14, 4) + b(1) + numberField(s.productCost[p], 16, 3));
    t.add(productRule);
    // The total row's unit cost is the plan cost over the summed amounts, and 0 when the sum is 0.
    double total = 0.0;
    for (double a : s.amounts)
        total += a;
    t.add(b(10) + L(QStringLiteral("TOPLAM:"), 20) + b(1) + numberField(total, 14, 3) + b(1)
          + numberField(total > 0 ? s.cost / total : 0.0, 14, 4) + b(1) + numberField(s.cost, 16, 3));
    t.blank();

    t.add(b(5) + QStringLiteral("§ HAM MADDE KULLANIMI (") + wu + QStringLiteral("):"));
    t.add(b(7) + C(QStringLiteral("Ham Madde / Ürün"), 20) + b(1) + C(QStringLiteral("Kullanılan"), 14) + b(1)
          + C(QStringLiteral("Mevcut"), 14) + b(1) + C(QStringLiteral("En Az"), 14) + b(1)
          + C(QStringLiteral("Kalan"), 14) + b(1) + C(QStringLiteral("Gölge Fiyat"), 12));
    const QString useRule = b(7) + rule(20) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(14)
                            + b(1) + rule(12);
    t.add(useRule);
    const std::vector<MaterialUse> uses = materialUse(s);
    for (const MaterialUse& u : uses) {
        // A material the plan does not use is still listed when a stock line reaches it.
        if (u.total <= 0.0 && u.stockLine < 0)
            continue;
        QString line = b(7) + L(u.name, 20) + b(1) + numberField(u.total, 14, 4);
        if (u.stockLine >= 0) {
            const StockResult& r = s.stock[static_cast<size_t>(u.stockLine)];
            // The remaining stock is available less used, and a dash when the line has no
            // available limit. The shadow price is rounded to 4 decimals for display.
            line += b(1) + optText(r.available, 14, 4) + b(1) + optText(r.least, 14, 4) + b(1)
                    + optText(r.available ? OptNum(*r.available - r.used) : std::nullopt, 14, 4) + b(1)
                    + numberField(MROUND(r.shadow, 4), 12, 4);
        }
        t.add(line);
        // Under each material, one indented line per product that uses it.
        for (size_t p = 0; p < s.products.size(); ++p)
            if (u.perProduct[p] > 0.0)
                t.add(b(9) + L(s.products[p].name, 18) + b(1) + numberField(u.perProduct[p], 14, 4));
    }
    t.add(useRule);
    if (!s.stock.empty()) {
        t.blank();
        t.add(b(5) + QStringLiteral("§ STOK SATIRLARININ GÖLGE FİYATLARI:"));
        t.add(b(7) + QStringLiteral("Bir birim daha stoğun değeri (") + cur + QLatin1Char('/') + wu
              + QStringLiteral("); eksi değer: bağlayan en az kullanımın maliyeti."));
        t.add(b(7) + C(QStringLiteral("Ham Madde"), 20) + b(1) + C(QStringLiteral("Bağlayan"), 10) + b(1)
              + C(QStringLiteral("Gölge Fiyat"), 12) + b(1) + C(QStringLiteral("Geçerli Olduğu Stok Aralığı"), 33));
        t.add(b(7) + rule(20) + b(1) + rule(10) + b(1) + rule(12) + b(1) + rule(16) + b(1) + rule(16));
        for (const StockResult& r : s.stock) {
            // The binding column reads "Yem yok" when the stock line reached no feed, "Yok" when
            // it does not bind, "En Az" when its least use binds, and "Mevcut" otherwise.
            const QString which = !r.matched ? QStringLiteral("Yem yok")
                                  : !r.binding ? QStringLiteral("Yok")
                                  : r.leastBinding ? QStringLiteral("En Az")
                                                   : QStringLiteral("Mevcut");
            // A missing end of the valid stock range reads as unlimited.
            t.add(b(7) + L(r.name, 20) + b(1) + C(which, 10) + b(1) + numberField(MROUND(r.shadow, 4), 12, 4) + b(1)
                  + (r.rangeLow ? numberField(*r.rangeLow, 16, 4) : R(QStringLiteral("-Sınırsız-"), 16)) + b(1)
                  + (r.rangeHigh ? numberField(*r.rangeHigh, 16, 4) : R(QStringLiteral("-Sınırsız-"), 16)));
        }
    }
    if (!s.unmatchedStock.isEmpty()) {
        t.blank();
        t.add(b(7) + QStringLiteral("Hiçbir üründe yem maddesi olmayan stok satırları: ")
              + s.unmatchedStock.join(QStringLiteral(", ")));
    }
    // The purchase list closes the report, before the end mark.
    addPurchaseList(t, s);
    t.blank();
    t.add(C(QStringLiteral("<>"), kLineWidth));
    return t;
}

std::vector<PurchaseLine> purchaseList(const PlanSolution& s)
{
    std::vector<PurchaseLine> out;
    for (const MaterialUse& u : materialUse(s)) {
        // Unused materials are left out even when they are in stock.
        if (u.total <= 0.0)
            continue;
        PurchaseLine l;
        l.name = u.name;
        l.need = u.total;
        if (u.stockLine >= 0)
            l.inStock = s.stock[static_cast<size_t>(u.stockLine)].available;
        // The amount to buy is the need less the stock, never below 0; with no available amount
        // the whole need is bought. Example: a need of 120 with 80 in stock buys 40, and with 150
        // in stock buys 0.
        l.buy = l.inStock ? std::max(0.0, u.total - *l.inStock) : u.total;
        out.push_back(l);
    }
    return out;
}

void addPurchaseList(ReportText& t, const PlanSolution& s)
{
    const QString wu = weightOf(s);
    t.blank();
    t.add(b(5) + QStringLiteral("§ SATIN ALMA LİSTESİ (") + wu + QStringLiteral("):"));
    t.add(b(7) + C(QStringLiteral("Ham Madde"), 20) + b(1) + C(QStringLiteral("Gereken"), 14) + b(1)
          + C(QStringLiteral("Stokta"), 14) + b(1) + C(QStringLiteral("Alınacak"), 14));
    t.add(b(7) + rule(20) + b(1) + rule(14) + b(1) + rule(14) + b(1) + rule(14));
    // The amount to buy is shown rounded to 4 decimals.
    for (const PurchaseLine& l : purchaseList(s))
        t.add(b(7) + L(l.name, 20) + b(1) + numberField(l.need, 14, 4) + b(1) + optText(l.inStock, 14, 4) + b(1)
              + numberField(MROUND(l.buy, 4), 14, 4));
}

// The status line states an optimum without looking at the status; writePlanReports calls this
// only for a solved plan.
ReportText productReport(const PlanSolution& s, int p, const QDateTime& now, const QString& planFile,
                         const QString& planName)
{
    ReportText t;
    const Product& pr = s.products[static_cast<size_t>(p)];
    // products.value(p) gives an empty path when p has no product file.
    planReportHeading(t, now, planFile,
            QDir::toNativeSeparators(planReportFiles(planFile, productNames(s)).products.value(p)),
            QStringLiteral("PLANDAKİ FORMÜL: ") + pr.name, planName);
    const double amount = s.amounts[static_cast<size_t>(p)];
    const std::vector<double>& x = s.feedUse[static_cast<size_t>(p)];
    t.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulundu (plan içinde)."));
    t.blank();
    t.add(b(5) + QStringLiteral("§ MALİYET DURUMU: ") + QStringLiteral("Birim Maliyet") + QStringLiteral(" = ")
          + AllTrim(N(MROUND(s.productCost[static_cast<size_t>(p)] / amount, 3), 11, 3)) + QStringLiteral(" ")
          + pr.currency + QStringLiteral("/") + pr.weight);
    t.blank();
    t.add(b(5) + QStringLiteral("§ MEVCUT ÇÖZÜM:"));
    t.add(b(7) + QStringLiteral("a) Seçilen Yem Maddeleri:"));
    const QString ruleLine = b(10) + rule(20) + b(1) + rule(11) + b(1) + rule(11) + b(1) + rule(10) + b(1) + rule(14);
    t.add(b(10) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Birim "), 11) + b(1)
          + C(QStringLiteral("Aktüel"), 11) + b(1) + C(QStringLiteral("Mikser"), 10) + b(1)
          + C(QStringLiteral("Plandaki"), 14));
    t.add(b(10) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Fiyatı"), 11) + b(1)
          + C(QStringLiteral("Kullanım"), 11) + b(1) + C(QStringLiteral("Girişi"), 10) + b(1)
          + C(QStringLiteral("Miktar"), 14));
    t.add(ruleLine);
    double sumShare = 0.0, sumMixer = 0.0, sumAmount = 0.0;
    for (int j = 0; j < pr.feeds.size(); ++j) {
        const double v = x[static_cast<size_t>(j)];
        if (v <= 0.0)
            continue;
        // Shares are rounded to 5 decimals before they are summed, so the total share is the sum
        // of the shown values. The mixer column is the share times the product's capacity: 0.12345
        // on a capacity of 2000 gives 246.90.
        const double share = MROUND(v / amount, 5);
        sumShare += share;
        sumMixer += share * pr.capacity;
        sumAmount += v;
        t.add(b(10) + L(pr.feeds.at(j), 20) + b(1) + numberField(pr.prices[static_cast<size_t>(j)], 11, 3) + b(1)
              + numberField(share, 11, 5) + b(1) + numberField(share * pr.capacity, 10, 2) + b(1)
              + numberField(v, 14, 3));
    }
    t.add(ruleLine);
    // The eight blanks and the dash take the price column's width, so the totals line up under
    // their columns.
    t.add(b(10) + L(QStringLiteral("TOPLAM:"), 20) + b(8) + L(QStringLiteral("-"), 4) + b(1)
          + numberField(sumShare, 11, 5) + b(1) + numberField(sumMixer, 10, 2) + b(1) + numberField(sumAmount, 14, 3));
    t.blank();
    t.add(b(5) + QStringLiteral("§ SINIRLIKLAR:"));
    t.add(b(7) + C(QStringLiteral("Sınırlık"), 20) + b(1) + QStringLiteral("Sınırlık") + b(1)
          + C(QStringLiteral("İstenen"), 11) + b(1) + QStringLiteral("Hesaplanan"));
    t.add(b(7) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Tipi"), 8) + b(1) + C(QStringLiteral("Değer"), 11)
          + b(1) + C(QStringLiteral("Değer"), 10));
    t.add(b(7) + rule(20) + b(1) + rule(8) + b(1) + rule(11) + b(1) + rule(10));
    // The limits per unit of the product, as the plan reaches them.
    BatchSheet exact;
    {
        std::vector<double> share(x.size());
        for (size_t j = 0; j < x.size(); ++j)
            share[j] = x[j] / amount;
        std::vector<double> reached;
        for (const ProductNutrient& nu : pr.nutrients) {
            double v = 0.0;
            for (size_t j = 0; j < share.size(); ++j)
                v += nu.cells[j] * share[j];
            reached.push_back(v);
            addCheck(exact, nu.name, nu.fix, nu.low, nu.upp, v);
        }
        for (const ProductRatio& ra : pr.ratios) {
            const double d = reached[static_cast<size_t>(ra.divisor)];
            // A ratio whose divisor reaches zero is left out, as on the batch sheets.
            if (d != 0.0)
                addCheck(exact, ra.name, ra.fix, ra.low, ra.upp, reached[static_cast<size_t>(ra.dividend)] / d);
        }
        for (size_t j = 0; j < share.size(); ++j)
            addCheck(exact, pr.feeds.at(static_cast<int>(j)), pr.feedFix[j], pr.feedLow[j], pr.feedUpp[j], share[j]);
    }
    for (const BatchCheck& c : exact.checks)
        t.add(b(7) + L(c.name, 20) + b(1) + L(c.kind, 8) + b(1) + numberField(c.limit, 11, 4) + b(1)
              + numberField(MROUND(c.reached, 4), 10, 4));
    t.blank();
    t.add(C(QStringLiteral("<>"), kLineWidth));
    return t;
}

ReportText batchReport(const std::vector<BatchSheet>& sheets, const PlanSolution& s, const QDateTime& now,
                       const QString& planFile, const QString& planName)
{
    ReportText t;
    planReportHeading(t, now, planFile, QDir::toNativeSeparators(planReportFiles(planFile, productNames(s)).batches),
            QStringLiteral("HARMAN FÖYLERİ"), planName);
    const QString wu = weightOf(s);
    const QString cur = currencyOf(s);
    bool first = true;
    for (size_t k = 0; k < sheets.size(); ++k) {
        const BatchSheet& sh = sheets[k];
        // A further size of the same order: under its product's heading.
        const bool furtherRun = sh.exact && sh.firstBatch > 1;
        // Each product after the first starts a new page.
        if (!first && !furtherRun)
            t.formFeed();
        first = false;
        if (!furtherRun) {
            t.add(b(5) + QStringLiteral("§ ÜRÜN: ") + sh.product);
            if (!sh.origin.isEmpty())
                t.add(b(7) + QStringLiteral("Kütüphane: ") + sh.origin);
            t.add(b(7) + QStringLiteral("Üretilecek Miktar: ") + AllTrim(N(sh.amount, 14, 3)) + QLatin1Char(' ') + wu
                  + QStringLiteral(",  Karıştırıcı Kapasitesi: ") + AllTrim(N(sh.capacity, 14, 3)) + QLatin1Char(' ')
                  + wu);
        }
        if (!sh.exact) {
            t.add(b(7) + QStringLiteral("Harman Sayısı: ") + QString::number(sh.batches)
                  + QStringLiteral(",  Harman Büyüklüğü: ") + AllTrim(N(sh.batchSize, 14, 3)) + QLatin1Char(' ') + wu
                  + QStringLiteral(",  Tartılan: ") + AllTrim(N(sh.batchWeight, 14, 3)) + QLatin1Char(' ') + wu);
        } else {
            if (!furtherRun) {
                // The order as the mixer makes it: every size, their sum.
                QStringList runs;
                double total = 0.0;
                // The order line gathers this sheet and the continuing sheets right after it.
                // Example: "3 x 1000.000 kg + 1 x 500.000 kg = 3500.000 kg".
                for (size_t r = k; r < sheets.size() && (r == k || (sheets[r].exact && sheets[r].firstBatch > 1)); ++r) {
                    runs << QString::number(sheets[r].batches) + QStringLiteral(" x ")
                                + sizeText(sheets[r].batchSize) + QLatin1Char(' ') + wu;
                    total += sheets[r].batches * sheets[r].batchSize;
                }
                t.add(b(7) + QStringLiteral("Harmanlar: ") + runs.join(QStringLiteral(" + ")) + QStringLiteral(" = ")
                      + AllTrim(N(total, 14, 3)) + QLatin1Char(' ') + wu);
            } else {
                t.blank();
            }
            // A sheet without an order count counts its own batches as the order.
            const int orderBatches = sh.orderBatches > 0 ? sh.orderBatches : sh.batches;
            const QString which = sh.batches == 1 ? QStringLiteral("%1. harman").arg(sh.firstBatch)
                                                  : QStringLiteral("%1.-%2. harman")
                                                        .arg(sh.firstBatch)
                                                        .arg(sh.firstBatch + sh.batches - 1);
            t.add(b(7) + which + QStringLiteral(" (") + QString::number(orderBatches)
                  + QStringLiteral(" harmandan),  Harman Büyüklüğü: ") + sizeText(sh.batchSize) + QLatin1Char(' ') + wu
                  + QStringLiteral(",  Tartılan: ") + sizeText(sh.batchWeight) + QLatin1Char(' ') + wu);
        }
        // An exact sheet without a solution is printed like a rounded one, after the note and the
        // warning line.
        const bool exact = sh.exact && sh.solved.found();
        if (sh.exact) {
            addWrapped(t, exactBatchNote(sh.solved));
            if (exact) {
                // The per-unit cost is left out for a zero weight.
                const auto perKg = [&](double cost, double weight) {
                    return weight > 0.0 ? QStringLiteral(" (") + AllTrim(N(MROUND(cost / weight, 4), 14, 4))
                                              + QLatin1Char(' ') + cur + QLatin1Char('/') + wu + QLatin1Char(')')
                                        : QString();
                };
                // Per kg beside each: a lighter batch is not a cheaper one.
                t.add(b(7) + QStringLiteral("Harman Maliyeti: ") + AllTrim(N(MROUND(sh.solved.cost, 3), 14, 3))
                      + QLatin1Char(' ') + cur + perKg(sh.solved.cost, sh.batchWeight) + QLatin1Char(','));
                // The plan cost is per unit of batch size, and the solved cost per unit of weighed
                // weight, as the two amounts are of different weights.
                t.add(b(7) + QStringLiteral("Hesaplanan miktarlarla: ") + AllTrim(N(MROUND(sh.planCost, 3), 14, 3))
                      + QLatin1Char(' ') + cur + perKg(sh.planCost, sh.batchSize));
                // The difference is mentioned only beyond 1e-9 of the batch size.
                const double off = sh.batchWeight - sh.batchSize;
                if (std::fabs(off) > 1e-9 * std::max(1.0, sh.batchSize))
                    addWrapped(t, QStringLiteral("Tartılan harman, büyüklüğünden ") + AllTrim(N(std::fabs(off), 14, 4))
                                      + QLatin1Char(' ') + wu
                                      + (off < 0 ? QStringLiteral(" eksik") : QStringLiteral(" fazla"))
                                      + QStringLiteral(": adımlar ve sınırlıklarla tutturulabilen en yakın toplam."));
            } else {
                t.add(b(7) + QStringLiteral("*** TAM HARMAN YOK: aşağıdaki yuvarlanmış harman sınırlıkları tutmayabilir."));
            }
        }
        t.blank();
        if (exact) {
            t.add(b(10) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Hesaplanan"), 14) + b(1)
                  + C(QStringLiteral("Tartım Adımı"), 12) + b(1) + C(QStringLiteral("Tartılacak"), 14) + b(1)
                  + C(QStringLiteral("Terazi"), 6) + b(1) + C(QStringLiteral("Tartıldı"), 10));
            t.add(b(10) + rule(20) + b(1) + rule(14) + b(1) + rule(12) + b(1) + rule(14) + b(1) + rule(6) + b(1)
                  + rule(10));
            QStringList added;
            for (const BatchLine& l : sh.feeds) {
                // Each weight with the decimals of its scale's step.
                const int d = weightDecimals(l.step);
                t.add(b(10) + L(l.feed, 20) + b(1) + numberField(l.exact, 14, 4) + b(1) + numberField(l.step, 12, d)
                      + b(1) + numberField(l.rounded, 14, d) + b(1) + L(placeName(l.place), 6) + b(1)
                      + QStringLiteral("[      ]"));
                // Only feeds with a weight have lines, so a plan amount of 0 marks a feed the
                // exact batch added.
                if (l.exact <= 0.0)
                    added << l.feed;
            }
            if (!sh.dropped.isEmpty())
                addWrapped(t, QStringLiteral("Tam harmanda kullanılmayan: ") + sh.dropped.join(QStringLiteral(", ")), 10);
            if (!added.isEmpty())
                addWrapped(t,
                           QStringLiteral("Planda kullanılmayıp tam harmanın kattığı (sınırlıkları daha ucuza "
                                          "karşılamak için): ")
                               + added.join(QStringLiteral(", ")),
                           10);
        } else {
            t.add(b(10) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Hesaplanan"), 14) + b(1)
                  + C(QStringLiteral("Tartım Adımı"), 12) + b(1) + C(QStringLiteral("Tartılacak"), 14) + b(1)
                  + C(QStringLiteral("Tartıldı"), 10));
            t.add(b(10) + rule(20) + b(1) + rule(14) + b(1) + rule(12) + b(1) + rule(14) + b(1) + rule(10));
            // Rounded sheets show every column with 4 decimals and have no scale column.
            for (const BatchLine& l : sh.feeds)
                t.add(b(10) + L(l.feed, 20) + b(1) + numberField(l.exact, 14, 4) + b(1) + numberField(l.step, 12, 4)
                      + b(1) + numberField(l.rounded, 14, 4) + b(1) + QStringLiteral("[      ]"));
        }
        t.blank();
        t.add(b(7) + QStringLiteral("Tartılan harmanın sınırlıkları (birim harman başına):"));
        t.add(b(7) + C(QStringLiteral("Sınırlık"), 20) + b(1) + C(QStringLiteral("Tipi"), 8) + b(1)
              + C(QStringLiteral("İstenen"), 11) + b(1) + C(QStringLiteral("Harmanda"), 11) + b(1)
              + QStringLiteral("Durum"));
        t.add(b(7) + rule(20) + b(1) + rule(8) + b(1) + rule(11) + b(1) + rule(11) + b(1) + rule(20));
        // The status cell stays empty for a holding check. A broken one reads "TUTMUYOR" on an
        // exact batch and "YUVARLAMA BOZDU" on a rounded one.
        for (const BatchCheck& c : sh.checks)
            t.add(b(7) + L(c.name, 20) + b(1) + L(c.kind, 8) + b(1) + numberField(c.limit, 11, 4) + b(1)
                  + numberField(MROUND(c.reached, 4), 11, 4) + b(1)
                  + (!c.broken ? QString()
                     : exact   ? QStringLiteral("*** TUTMUYOR")
                               : QStringLiteral("*** YUVARLAMA BOZDU")));
        // The advice to use smaller steps is given only where rounding, not the exact solve, made
        // the batch.
        if (sh.anyBroken() && !exact) {
            t.blank();
            t.add(b(7) + QStringLiteral("UYARI: Yuvarlama \"***\" ile işaretli sınırlıkları bozuyor; tartım adımlarını"));
            t.add(b(7) + QStringLiteral("küçültün ya da formülü gözden geçirin."));
        }
        t.blank();
    }
    t.add(C(QStringLiteral("<>"), kLineWidth));
    return t;
}

QByteArray planCsv(const PlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ürün"), QStringLiteral("Yem Maddesi"), QStringLiteral("Miktar")});
    // One row per product and feed the plan uses; products without a feedUse row are skipped.
    for (size_t p = 0; p < s.products.size() && p < s.feedUse.size(); ++p)
        for (int j = 0; j < s.products[p].feeds.size(); ++j) {
            const double x = s.feedUse[p][static_cast<size_t>(j)];
            if (x > 0.0)
                csv.addRow({s.products[p].name, s.products[p].feeds.at(j), csv.number(x)});
        }
    return csv.bytes();
}

QByteArray stockCsv(const PlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ham Madde"), QStringLiteral("Kullanılan"), QStringLiteral("Mevcut"),
                QStringLiteral("En Az"), QStringLiteral("Gölge Fiyat"), QStringLiteral("En Düşük Stok"),
                QStringLiteral("En Yüksek Stok")});
    // One row per stock line, whether or not it reached a feed.
    for (const StockResult& r : s.stock)
        csv.addRow({r.name, csv.number(r.used), csv.number(r.available), csv.number(r.least), csv.number(r.shadow),
                    csv.number(r.rangeLow), csv.number(r.rangeHigh)});
    return csv.bytes();
}

QByteArray purchaseCsv(const PlanSolution& s, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Ham Madde"), QStringLiteral("Gereken"), QStringLiteral("Stokta"),
                QStringLiteral("Alınacak")});
    // Rows come from purchaseList, so they match the report's purchase table.
    for (const PurchaseLine& l : purchaseList(s))
        csv.addRow({l.name, csv.number(l.need), csv.number(l.inStock), csv.number(l.buy)});
    return csv.bytes();
}

namespace {

// How a sheet's batch was made, as its CSV line says it.
QString batchState(const BatchSheet& sh)
{
    // A sheet that is not exact reads as rounded. An exact one reads by its solve status, and any
    // status the switch does not name reads as not built.
    if (!sh.exact)
        return QStringLiteral("Yuvarlanmış");
    switch (sh.solved.status) {
    case ExactBatch::Status::Optimal:
        return QStringLiteral("Tam harman");
    case ExactBatch::Status::TimeLimit:
        return QStringLiteral("Süre doldu, en iyi harman");
    case ExactBatch::Status::NoBatch:
        return QStringLiteral("Yuvarlanmış (tam harman yok)");
    case ExactBatch::Status::NoneInTime:
        return QStringLiteral("Yuvarlanmış (süre doldu)");
    case ExactBatch::Status::Failed:
        break;
    }
    return QStringLiteral("Yuvarlanmış (kurulamadı)");
}

QString brokenChecks(const BatchSheet& sh)
{
    // Each broken check as its name and kind, joined by commas; empty when none is broken.
    QStringList out;
    for (const BatchCheck& c : sh.checks)
        if (c.broken)
            out << c.name + QLatin1Char(' ') + c.kind;
    return out.join(QStringLiteral(", "));
}

bool anyPeriod(const std::vector<BatchSheet>& sheets)
{
    // A period column is added only when some sheet has a period above 0.
    return std::any_of(sheets.begin(), sheets.end(), [](const BatchSheet& sh) { return sh.period > 0; });
}

// The library version each product's file is (core/libraryorigin.h): a
// last column of the batch sheets' tables when any product has one, so that
// a table without such files keeps its columns.
const QString kOriginColumn = QStringLiteral("Kütüphane Sürümü");

bool anyOrigin(const std::vector<BatchSheet>& sheets)
{
    // The library column is added only when some sheet has an origin.
    return std::any_of(sheets.begin(), sheets.end(), [](const BatchSheet& sh) { return !sh.origin.isEmpty(); });
}

}  // namespace

// One row per feed line of each sheet, so a run's feeds are listed once for all its batches. The
// period and library columns are added to the header and to every row together, so all rows keep
// the header's columns.
QByteArray batchesCsv(const std::vector<BatchSheet>& sheets, CsvForm form)
{
    CsvWriter csv(form);
    const bool periods = anyPeriod(sheets);
    QStringList head{QStringLiteral("Ürün"), QStringLiteral("Harman Sayısı"), QStringLiteral("Harman Büyüklüğü"),
                     QStringLiteral("Yem Maddesi"), QStringLiteral("Hesaplanan"), QStringLiteral("Tartım Adımı"),
                     QStringLiteral("Tartılacak"), QStringLiteral("İlk Harman"), QStringLiteral("Terazi"),
                     QStringLiteral("Durum")};
    if (periods)
        head.prepend(QStringLiteral("Dönem"));
    const bool origins = anyOrigin(sheets);
    if (origins)
        head.append(kOriginColumn);
    csv.addRow(head);
    for (const BatchSheet& sh : sheets)
        for (const BatchLine& l : sh.feeds) {
            QStringList row{sh.product, csv.number(sh.batches), csv.number(sh.batchSize), l.feed, csv.number(l.exact),
                            csv.number(l.step), csv.number(l.rounded), csv.number(sh.firstBatch),
                            placeName(l.place), batchState(sh)};
            if (periods)
                row.prepend(csv.number(sh.period));
            if (origins)
                row.append(sh.origin);
            csv.addRow(row);
        }
    return csv.bytes();
}

QByteArray weighingsCsv(const std::vector<BatchSheet>& sheets, CsvForm form)
{
    CsvWriter csv(form);
    const bool periods = anyPeriod(sheets);
    QStringList head{QStringLiteral("Ürün"),          QStringLiteral("Harman"),          QStringLiteral("Yem Maddesi"),
                     QStringLiteral("Ağırlık"),       QStringLiteral("Terazi"),          QStringLiteral("Tartım Adımı"),
                     QStringLiteral("Harman Ağırlığı"), QStringLiteral("Durum"),         QStringLiteral("Fark (%)"),
                     QStringLiteral("Bozulan Sınırlıklar")};
    if (periods)
        head.prepend(QStringLiteral("Dönem"));
    const bool origins = anyOrigin(sheets);
    if (origins)
        head.append(kOriginColumn);
    csv.addRow(head);
    for (const BatchSheet& sh : sheets) {
        const QString state = batchState(sh);
        // The gap appears only for a time-limited exact batch with a known gap, as a percentage:
        // 0.012 becomes 1.2.
        const QString gap = sh.exact && sh.solved.status == ExactBatch::Status::TimeLimit && sh.solved.gap >= 0.0
                                ? csv.number(sh.solved.gap * 100.0)
                                : QString();
        const QString broken = brokenChecks(sh);
        // Over periods the product as its problem names it, its period in a
        // column of its own (the sheet's "BROYLER_2" is "BROYLER", 2).
        QString product = sh.product;
        const QString suffix = QLatin1Char('_') + QString::number(sh.period);
        // The suffix is removed only when the name ends with exactly that period's "_n"; other
        // names stay as they are.
        if (sh.period > 0 && product.endsWith(suffix))
            product.chop(suffix.size());
        // One row per batch and weighed feed, numbered from the run's first batch. A run of 3
        // batches with 5 weighed feeds gives 15 rows.
        for (int k = 0; k < sh.batches; ++k)
            for (const BatchLine& l : sh.feeds)
                if (l.rounded > 0.0) {
                    QStringList row{product,           csv.number(sh.firstBatch + k), l.feed,
                                    csv.number(l.rounded), placeName(l.place),           csv.number(l.step),
                                    csv.number(sh.batchWeight), state,                   gap,
                                    broken};
                    if (periods)
                        row.prepend(csv.number(sh.period));
                    if (origins)
                        row.append(sh.origin);
                    csv.addRow(row);
                }
    }
    return csv.bytes();
}

QStringList productNames(const PlanSolution& s)
{
    // In plan order; planReportFiles and writePlanReports pair file names with products by this
    // position.
    QStringList names;
    for (const Product& p : s.products)
        names << p.name;
    return names;
}

QString planOutputFolder(const QString& planFile)
{
    // The folder sits beside the plan file and is named after its base name: "/x/plan.csv" gives
    // "/x/plan çıktıları". completeBaseName drops only the last suffix.
    const QFileInfo info(planFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(" çıktıları");
}

bool makePlanOutputFolder(const PlanReportFiles& files, QString* error)
{
    // The folder is the plan report's own. It is used if it already exists, otherwise created with
    // its parents; failing that, nothing is written.
    const QString folder = QFileInfo(files.plan).absolutePath();
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    *error = folder + QStringLiteral(": klasör oluşturulamadı; hiçbir rapor yazılmadı.");
    return false;
}

PlanReportFiles planReportFiles(const QString& planFile, const QStringList& names)
{
    const QFileInfo info(planFile);
    // Every report file is named by the folder, the plan's base name and "_".
    const QString stem = planOutputFolder(planFile) + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_');
    PlanReportFiles files;
    files.plan = stem + QStringLiteral("PLAN.TXT");
    files.batches = stem + QStringLiteral("HARMAN.TXT");
    // Product file names may not clash, by fileNameKey, with PLAN, HARMAN or an earlier product. A
    // clash takes "_2", "_3" and so on: a product named "PLAN" gets "PLAN_2", and a second product
    // of the same name gets the next free number.
    QSet<QString> taken{fileNameKey(QStringLiteral("PLAN")), fileNameKey(QStringLiteral("HARMAN"))};
    for (const QString& name : names) {
        QString chosen = name;
        for (int n = 2; taken.contains(fileNameKey(chosen)); ++n)
            chosen = name + QLatin1Char('_') + QString::number(n);
        taken.insert(fileNameKey(chosen));
        files.products << stem + chosen + QStringLiteral(".TXT");
    }
    return files;
}

QList<RunFile> planInputs(const QString& planFile, const QList<PlanLine>& lines, const QList<RunFile>& more)
{
    // The plan file, each problem file resolved against the plan's folder, then `more`;
    // sameFileRefusal uses this list to refuse a report path that is one of them.
    QList<RunFile> inputs{{QStringLiteral("plan dosyası"), planFile}};
    const QString folder = QFileInfo(planFile).absolutePath();
    for (const PlanLine& l : lines)
        inputs.append({QStringLiteral("plandaki problem dosyası"), resolvePlanPath(folder, l.problemFile)});
    return inputs + more;
}

QList<RunFile> planOutputs(const PlanReportFiles& files)
{
    // Plan report and batch sheets first, then one formula per product, in product order.
    QList<RunFile> outputs{{QStringLiteral("plan raporu"), files.plan}, {QStringLiteral("harman föyleri"), files.batches}};
    for (const QString& f : files.products)
        outputs.append({QStringLiteral("ürün formülü"), f});
    return outputs;
}

QStringList planWarnings(const PlanSolution& s)
{
    QStringList out;
    for (const Product& p : s.products)
        if (p.weightRowMissing)
            out << p.name + QStringLiteral(": ") + QString(optimizer_text::kNoWeightRow).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

std::vector<BatchSheet> batchSheets(const PlanSolution& s, const QList<PlanLine>& lines, const QList<StockLine>& stock,
                                    const BatchOptions& options, const std::function<void(int, int)>& progress)
{
    std::vector<BatchSheet> sheets;
    // An unsolved plan has no batch sheets.
    if (s.status != PlanSolution::Status::Solved)
        return sheets;
    for (size_t p = 0; p < s.products.size(); ++p) {
        // Plan lines pair with products by position. The plan line's capacity, when given,
        // overrides the product's own capacity.
        const OptNum cap = static_cast<int>(p) < lines.size() ? lines.at(static_cast<int>(p)).capacity : std::nullopt;
        const double capacity = cap ? *cap : s.products[p].capacity;
        // Progress is reported before each product, with its index and the product count.
        if (progress)
            progress(static_cast<int>(p), static_cast<int>(s.products.size()));
        // A product without a positive capacity gets no sheet.
        if (capacity > 0)
            for (BatchSheet& sh : productBatchSheets(s, static_cast<int>(p), capacity, stock, options))
                sheets.push_back(std::move(sh));
    }
    return sheets;
}

bool writeReportFile(const QString& path, const ReportText& t, QString* error)
{
    QString why;
    // A failure is reported with the path, followed by the reason writeOutputFile gave.
    if (writeOutputFile({QStringLiteral("rapor"), path}, t.bytes(), &why))
        return true;
    *error = path + QStringLiteral(": yazılamadı: ") + why;
    return false;
}

PlanReportSet::PlanReportSet(const QList<RunFile>& inputs, const QList<RunFile>& outputs)
    : guard_(OutputGuard::current())
{
    // Joins the current guard when it is already collecting. Otherwise it collects with its own
    // guard until commit, with scope_ built on that guard. Inputs and outputs are declared to
    // whichever guard is used.
    if (!guard_ || !guard_->collecting()) {
        guard_ = &own_;
        own_.collectUntilCommit();
        scope_.emplace(own_);
    }
    guard_->inputs(inputs).outputs(outputs);
}

bool PlanReportSet::finish(QString* error)
{
    // Commits only its own guard. When it joined an enclosing one, committing is left to that
    // guard's owner and this returns true.
    return guard_ != &own_ || own_.commit(error);
}

// Removes earlier product formulas and batch sheets that exist as files. The first failure stops
// with its error, and files already removed stay removed.
bool removeEarlierReports(const PlanReportFiles& files, QString* error)
{
    // An earlier run's formulas and batch sheets would stand beside this
    // report as if they were its own.
    const QStringList earlier = QStringList(files.products) << files.batches;
    for (const QString& f : earlier) {
        // An empty path from findExistingPath means there is nothing to remove.
        const QString existing = findExistingPath(f);
        if (existing.isEmpty() || !QFileInfo(existing).isFile())
            continue;
        QFile old(existing);
        if (!old.remove()) {
            *error = existing + QStringLiteral(": eski rapor silinemedi: ") + old.errorString();
            return false;
        }
    }
    return true;
}

// Returns the plan report's path on success; on failure it returns an empty string and sets
// `error`.
QString writePlanReports(const PlanSolution& s, const QString& planFile, const QList<PlanLine>& lines,
                         const QList<StockLine>& stock, const QDateTime& now, QString* error,
                         const QList<RunFile>& moreInputs, const std::vector<BatchSheet>* sheets,
                         const QString& planName)
{
    const PlanReportFiles files = planReportFiles(planFile, productNames(s));
    // The refusal comes before anything is created or written.
    if (const QString why = sameFileRefusal(planInputs(planFile, lines, moreInputs), planOutputs(files));
        !why.isEmpty()) {
        *error = why + QStringLiteral(" Hiçbir rapor yazılmadı.");
        return {};
    }
    // The output folder must exist before any report is written into it.
    if (!makePlanOutputFolder(files, error))
        return {};
    // The reports are written as a set: all new, or the old ones kept.
    PlanReportSet set(planInputs(planFile, lines, moreInputs), planOutputs(files));
    auto write = [&](const QString& path, const ReportText& t) { return writeReportFile(path, t, error); };
    // The plan report is always written; an unsolved plan gets only that one.
    if (!write(files.plan, planReport(s, now, planFile, planName)))
        return {};
    if (s.status != PlanSolution::Status::Solved)
        return set.finish(error) && removeEarlierReports(files, error) ? files.plan : QString();
    // The product files are indexed by product, as planReportFiles made one per name in product
    // order.
    for (size_t p = 0; p < s.products.size(); ++p)
        if (!write(files.products.at(static_cast<int>(p)), productReport(s, static_cast<int>(p), now, planFile, planName)))
            return {};
    // Sheets already built by the caller are used as given; otherwise they are built here with
    // default options and no progress.
    if (!write(files.batches,
               batchReport(sheets ? *sheets : batchSheets(s, lines, stock), s, now, planFile, planName)))
        return {};
    return set.finish(error) ? files.plan : QString();
}

}  // namespace zeva::planning
