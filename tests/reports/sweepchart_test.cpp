// The sweep's chart as the menu opens it on the broiler example: the marks of
// the formula changes stand where the formula really changes (between the
// steps, at the end of the range of the basis before), the shares run in
// steps over a price and straight between the changes over a limit, and the
// axes carry round ticks and their units.
#include "core/optimizer.h"
#include "core/quietport.h"
#include "core/ranging.h"
#include "core/ui/sweepwindow.h"
#include "platform/ui/controls.h"
#include "reports/ui/sweepcommands.h"
#include "reports/ui/textreportcommands.h"
#include "shell/menustate.h"

#include "padtestutil.h"
#include "support/sampledata.h"

#include <QAction>
#include <QChart>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>

namespace zeva::test {
namespace {

class SweepChartTest : public PadWindowTest {
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        ASSERT_EQ(installSampleData(tmp_.path()), QString());
        installTextReportCommands(w());
        installSweepCommands(w());
        ASSERT_TRUE(w().DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    }

    // The sweep from the menu, its dialog filled as the user fills it.
    SweepWindow* sweep(const QString& target, const QString& from, const QString& to, const QString& steps)
    {
        w().setDialogRunner([=](QDialog& d) {
            auto* dialog = qobject_cast<SweepDialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->CBHEDEF->setCurrentIndex(dialog->CBHEDEF->findText(target));
            dialog->BASLANGIC->setText(from);
            dialog->BITIS->setText(to);
            dialog->ADIMSAYISI->setText(steps);
            dialog->pbTamam->click();
            return dialog->result();
        });
        w().mainMenu()->action(ITEM_TARAMA)->trigger();
        QCoreApplication::processEvents();
        SweepWindow* found = nullptr;
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
            if (auto* s = qobject_cast<SweepWindow*>(sub->widget()))
                found = s;
        return found;
    }

    static QList<QLineSeries*> lines(SweepWindow* s, const QString& name)
    {
        QList<QLineSeries*> out;
        for (QAbstractSeries* series : s->chart()->series())
            if (auto* l = qobject_cast<QLineSeries*>(series); l && l->objectName() == name)
                out << l;
        return out;
    }

    static QList<QPointF> marks(SweepWindow* s)
    {
        for (QAbstractSeries* series : s->chart()->series())
            if (auto* m = qobject_cast<QScatterSeries*>(series); m && m->objectName() == QLatin1String("SweepChanges"))
                return m->points();
        return {};
    }

    // The feeds in the mix of a solve from the Big-M start with the swept
    // cell at `v`, the cell given back afterwards; with the optimiser's
    // ranges when `ranges` is given.
    static std::vector<int> formulaAt(const SweepTarget& t, double v, Ranges* ranges = nullptr)
    {
        Table& table = t.table == SweepTarget::Source::Feeds ? G().AYMTABLE : G().ABMTABLE;
        const QString saved = table[t.tableRow][t.cell];
        table[t.tableRow][t.cell] = QString::number(v, 'f', 12);
        QuietPort port;
        OptimizerOptions options;
        options.reportStep = [](Optimizer&) { return true; };
        KY_OPTIMIZER o(port, G(), options);
        table[t.tableRow][t.cell] = saved;
        std::vector<int> in;
        for (int c = 0; c < o.NFEEDCOLS; ++c)
            if (o.optimumFound && o.amountOf(c) > 1e-7)
                in.push_back(o.feedTableRow(c));
        if (ranges)
            *ranges = computeRanges(o);
        return in;
    }

    static void expectRoundTicks(const QValueAxis* axis, bool endsOnTicks)
    {
        SCOPED_TRACE(axis->titleText().toStdString());
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
        const double step = axis->tickInterval();
        ASSERT_GT(step, 0.0);
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
            << step;
        const double anchor = axis->tickAnchor() / step;
        EXPECT_NEAR(anchor, std::round(anchor), 1e-6);
        if (endsOnTicks) {
            EXPECT_NEAR(axis->min() / step, std::round(axis->min() / step), 1e-6);
            EXPECT_NEAR(axis->max() / step, std::round(axis->max() / step), 1e-6);
        }
        const int ticks = static_cast<int>(std::floor((axis->max() - axis->min()) / step + 1e-9));
        EXPECT_GE(ticks, 2);
        EXPECT_LE(ticks, 10);
    }

    static QValueAxis* axis(SweepWindow* s, const QString& name)
    {
        for (QAbstractAxis* a : s->chart()->axes())
            if (a->objectName() == name)
                return qobject_cast<QValueAxis*>(a);
        return nullptr;
    }
};

// Maize's price from 8 to 14 in 6 steps: the marks fall between the steps,
// the first where the ranges of the maize price at 11 end; the shares are
// flat between the marks and jump at them.
TEST_F(SweepChartTest, PriceMarksWhereTheFormulaChangesAndSharesInSteps)
{
    SweepWindow* s = sweep(QStringLiteral("MISIR fiyatı"), QStringLiteral("8"), QStringLiteral("14"), QStringLiteral("6"));
    ASSERT_NE(s, nullptr);
    const SweepResult& r = s->result();
    const QList<QPointF> drawn = marks(s);
    ASSERT_GE(drawn.size(), 2);
    ASSERT_EQ(drawn.size(), static_cast<qsizetype>(r.changes.size()));
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].x());
        // Not on a step: the steps are whole numbers here.
        EXPECT_GT(std::fabs(drawn[i].x() - std::round(drawn[i].x())), 1e-3);
        // Just before and just after, the formulas differ.
        EXPECT_NE(formulaAt(r.target, drawn[i].x() - 1e-6), formulaAt(r.target, drawn[i].x() + 1e-6));
        // The mark stands on the cost line.
        bool onCost = false;
        for (QLineSeries* cost : lines(s, QStringLiteral("SweepCost")))
            for (const QPointF& p : cost->points())
                onCost = onCost || (p.x() == drawn[i].x() && std::fabs(p.y() - drawn[i].y()) < 1e-9);
        EXPECT_TRUE(onCost);
    }
    // The first mark is the highest price of maize's range at the step
    // before it (11), as the ranges report gives it.
    Ranges ranges;
    formulaAt(r.target, 11.0, &ranges);
    ASSERT_TRUE(ranges.valid);
    bool found = false;
    for (const FeedRange& f : ranges.feeds)
        if (f.name.trimmed() == QLatin1String("MISIR")) {
            ASSERT_TRUE(f.highPrice);
            EXPECT_NEAR(drawn[0].x(), *f.highPrice, 1e-9);
            found = true;
        }
    EXPECT_TRUE(found);

    // Every share line is flat between two points or jumps at one value,
    // and a jump is at a change of basis: at a mark whenever a feed enters
    // or leaves.
    const QList<QLineSeries*> shares = lines(s, QStringLiteral("SweepShare"));
    ASSERT_GE(shares.size(), 3);
    for (const QPointF& m : drawn) {
        bool entersOrLeaves = false;
        for (QLineSeries* line : shares) {
            const QList<QPointF> p = line->points();
            for (qsizetype i = 1; i < p.size(); ++i)
                if (p[i].x() == m.x() && p[i - 1].x() == m.x()
                    && ((p[i - 1].y() < 1e-9) != (p[i].y() < 1e-9)))
                    entersOrLeaves = true;
        }
        EXPECT_TRUE(entersOrLeaves) << m.x();
    }
    for (QLineSeries* line : shares) {
        const QList<QPointF> p = line->points();
        ASSERT_GE(p.size(), 2);
        EXPECT_EQ(p.front().x(), 8.0);
        EXPECT_EQ(p.back().x(), 14.0);
        for (qsizetype i = 1; i < p.size(); ++i)
            EXPECT_TRUE(p[i].x() == p[i - 1].x() || p[i].y() == p[i - 1].y())
                << line->name().toStdString() << " from " << p[i - 1].x() << " to " << p[i].x();
    }

    // Round ticks and units on the axes.
    QValueAxis* x = axis(s, QStringLiteral("SweepValueAxis"));
    QValueAxis* cost = axis(s, QStringLiteral("SweepCostAxis"));
    QValueAxis* share = axis(s, QStringLiteral("SweepShareAxis"));
    ASSERT_TRUE(x && cost && share);
    EXPECT_EQ(x->titleText(), QStringLiteral("MISIR fiyatı (TL/Kg)"));
    EXPECT_EQ(x->min(), 8.0);
    EXPECT_EQ(x->max(), 14.0);
    expectRoundTicks(x, false);
    expectRoundTicks(cost, true);
    expectRoundTicks(share, true);
    EXPECT_EQ(share->min(), 0.0);
    EXPECT_EQ(share->max(), 100.0);
    EXPECT_TRUE(cost->titleText().startsWith(QStringLiteral("Maliyet (")));
}

// Protein's lower limit: the shares run straight between the points drawn,
// as solves at the middle of each piece show, and break at the marks.
TEST_F(SweepChartTest, LimitSharesStraightBetweenChanges)
{
    SweepWindow* s = sweep(QStringLiteral("HP alt sınırı"), QStringLiteral("17"), QStringLiteral("24"), QStringLiteral("4"));
    ASSERT_NE(s, nullptr);
    const SweepResult& r = s->result();
    ASSERT_TRUE(r.exact);
    const QList<QPointF> drawn = marks(s);
    ASSERT_GE(drawn.size(), 1);
    for (const QPointF& m : drawn)
        EXPECT_NE(formulaAt(r.target, m.x() - 1e-6), formulaAt(r.target, m.x() + 1e-6)) << m.x();
    QValueAxis* x = axis(s, QStringLiteral("SweepValueAxis"));
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->titleText().startsWith(QStringLiteral("HP alt sınırı (")));
    EXPECT_FALSE(x->titleText().endsWith(QStringLiteral("()")));

    // Each share line: a point at every mark, and at the middle of every
    // piece the line drawn is the share a solve there gives.
    const Table& feeds = G().AYMTABLE;
    for (QLineSeries* line : lines(s, QStringLiteral("SweepShare"))) {
        SCOPED_TRACE(line->name().toStdString());
        const QList<QPointF> p = line->points();
        for (const QPointF& m : drawn) {
            bool has = false;
            for (const QPointF& q : p)
                has = has || q.x() == m.x();
            EXPECT_TRUE(has) << m.x();
        }
        int feedRow = -1;
        for (int i = 0; i < feeds.size(); ++i)
            if (feeds.at(i).value(YMNAME).trimmed() == line->name())
                feedRow = i;
        ASSERT_GE(feedRow, 0);
        for (qsizetype i = 1; i < p.size(); ++i) {
            if (p[i].x() == p[i - 1].x())
                continue;
            const double mid = (p[i].x() + p[i - 1].x()) / 2;
            Table& nutrients = G().ABMTABLE;
            const QString saved = nutrients[r.target.tableRow][r.target.cell];
            nutrients[r.target.tableRow][r.target.cell] = QString::number(mid, 'f', 12);
            QuietPort port;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            KY_OPTIMIZER o(port, G(), options);
            nutrients[r.target.tableRow][r.target.cell] = saved;
            ASSERT_TRUE(o.optimumFound);
            double total = 0, mine = 0;
            for (int c = 0; c < o.NFEEDCOLS; ++c) {
                total += o.amountOf(c);
                if (o.feedTableRow(c) == feedRow)
                    mine = o.amountOf(c);
            }
            EXPECT_NEAR((p[i].y() + p[i - 1].y()) / 2, mine / total * 100, 1e-6) << mid;
        }
    }
}

}  // namespace
}  // namespace zeva::test
