// The no-optimum diagnosis with a limit below 0 (a cation-anion balance): a
// move is measured on |limit| whatever the limit's sign, and the change in %
// keeps the sign of the move. The smallest relaxation is worked out by hand
// below, on a problem small enough to see it whole.
#include "core/activeproblem.h"
#include "core/diagnosis.h"

#include "problembuilder.h"
#include "support/qstringprint.h"

#include <gtest/gtest.h>

using namespace zeva;
using zeva::test::ProblemBuilder;

namespace {

const DiagnosisLimit* diagnosissignedLimit(const Diagnosis& d, const QString& name, const QString& kind)
{
    for (const DiagnosisLimit& l : d.limits)
        if (l.name == name && l.kind == kind)
            return &l;
    return nullptr;
}

}  // namespace

// Two feeds, A (KAD -200, HP 30) and B (KAD -150, HP 10), in a unit mix with
// KAD >= L (L < 0) and HP >= 20. KAD reaches at most -150 (all B) and, with
// HP held (a >= 0.5), at most -175. With a share a of A in [0, 0.5] the moves
// are KAD: -150 - 50a - L and HP: 10 - 20a, relative to |L| and 20; their sum
// falls as a grows, so the smallest relaxation holds HP (a = 0.5) and moves
// KAD to -175.
TEST(DiagnosisSigned, LimitBelowZeroMovesOnItsMagnitude)
{
    const struct {
        double limit;  // KAD's lower limit
        double relaxation;
    } cases[] = {
        {-100.0, 75.0 / 100.0},
        {-120.0, 55.0 / 120.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ProblemBuilder()
            .feed(QStringLiteral("A"), 3.0)
            .feed(QStringLiteral("B"), 2.0)
            .nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1.0, 1.0}, QStringLiteral("Kg/Kg"))
            .nutrient(QStringLiteral("KAD"), {}, c.limit, {}, {-200.0, -150.0}, QStringLiteral("mEq/Kg"))
            .nutrient(QStringLiteral("HP"), {}, 20.0, {}, {30.0, 10.0})
            .apply();
        const Diagnosis d = diagnose(G());
        ASSERT_EQ(d.outcome, Diagnosis::Outcome::Relaxed) << d.refusal.toStdString();
        EXPECT_NEAR(d.relaxation, c.relaxation, 1e-7);
        const DiagnosisLimit* kad = diagnosissignedLimit(d, QStringLiteral("KAD"), QStringLiteral("Alt"));
        const DiagnosisLimit* hp = diagnosissignedLimit(d, QStringLiteral("HP"), QStringLiteral("Alt"));
        ASSERT_NE(kad, nullptr);
        ASSERT_NE(hp, nullptr);
        EXPECT_TRUE(kad->moved);
        EXPECT_FALSE(hp->moved);
        EXPECT_NEAR(kad->reached, -175.0, 1e-6);
        // Moved down: a change below 0, in % of |limit|.
        ASSERT_TRUE(kad->changePercent());
        EXPECT_NEAR(*kad->changePercent(), (-175.0 - c.limit) / -c.limit * 100.0, 1e-6);
        EXPECT_LT(*kad->changePercent(), 0.0);
        // The CSV says the same, sign and all.
        const QStringList lines = QString::fromUtf8(relaxationCsv(d)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << relaxationCsv(d).toStdString();
        const QStringList cells = lines[1].split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 5) << lines[1].toStdString();
        EXPECT_EQ(cells[0], QStringLiteral("KAD"));
        EXPECT_NEAR(cells[4].toDouble(), (-175.0 - c.limit) / -c.limit * 100.0, 1e-4) << lines[1].toStdString();
        G().reset();
    }
}
