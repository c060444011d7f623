// A feed left out that would enter only at a price below 0: zeva-solve's
// --feeds-csv gives it no lowest price and the ranges report says it does not
// enter at any price, where GLPK, on the same numbers written by hand, keeps
// it out of the least-cost formula even at a price of 0.
#include "platform/codec.h"

#include "planning/planfixture.h"
#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using zeva::test::NutrientFixture;
using zeva::test::ProductFixture;

// Corn, soya and oil meet energy and protein; sand only dilutes, and the
// limits make dilution dear: it stays out at any price of 0 or above.
ProductFixture neverentersProblem()
{
    ProductFixture p;
    p.file = QStringLiteral("KUMLU.ZVF");
    p.feeds = {{QStringLiteral("MISIR"), 10.5, {}, {}},
               {QStringLiteral("SOYA KÜSPESİ 48"), 21.5, {}, {}},
               {QStringLiteral("SOYA YAĞI"), 58.0, {}, {}},
               {QStringLiteral("KUM"), 0.5, {}, {}},
               {QStringLiteral("BUĞDAY"), 11.0, {}, {}}};
    p.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1, 1, 1}},
                   {QStringLiteral("ME_KA"), {}, 3100.0, {}, {3350, 2440, 8800, 0, 3100}},
                   {QStringLiteral("HP"), {}, 22.0, {}, {8.5, 48.5, 0, 0, 13}}};
    return p;
}

// The reduced cost of sand in GLPK's optimum with its price set to 0, and
// its amount there.
std::pair<double, double> neverentersSandAtZero(ProductFixture p)
{
    p.feeds[3].price = 0.0;
    glp_term_out(GLP_OFF);
    glp_prob* lp = glp_create_prob();
    glp_add_cols(lp, static_cast<int>(p.feeds.size()));
    for (size_t j = 0; j < p.feeds.size(); ++j) {
        glp_set_col_bnds(lp, static_cast<int>(j) + 1, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, static_cast<int>(j) + 1, p.feeds[j].price);
    }
    for (const NutrientFixture& n : p.nutrients) {
        const int r = glp_add_rows(lp, 1);
        if (n.fix)
            glp_set_row_bnds(lp, r, GLP_FX, *n.fix, *n.fix);
        else
            glp_set_row_bnds(lp, r, GLP_LO, *n.low, 0);
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (size_t j = 0; j < n.cells.size(); ++j)
            if (n.cells[j] != 0) {
                ind.push_back(static_cast<int>(j) + 1);
                val.push_back(n.cells[j]);
            }
        glp_set_mat_row(lp, r, static_cast<int>(ind.size()) - 1, ind.data(), val.data());
    }
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    glp_exact(lp, &parm);
    EXPECT_EQ(glp_get_status(lp), GLP_OPT);
    const std::pair<double, double> out{glp_get_col_dual(lp, 4), glp_get_col_prim(lp, 4)};
    glp_delete_prob(lp);
    return out;
}

}  // namespace

TEST(NeverEnters, NoEntryPriceBelowZeroInTheCsvAndTheReport)
{
    zeva::test::TempDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("Data"))));
    const ProductFixture p = neverentersProblem();
    ASSERT_TRUE(zeva::test::writeProduct(tmp.file(QStringLiteral("Data")), p));

    // The reference: sand stays out even for nothing.
    const auto [reduced, amount] = neverentersSandAtZero(p);
    EXPECT_EQ(amount, 0.0);
    EXPECT_GT(reduced, 1.0);

    const QString feeds = tmp.file(QStringLiteral("yem.csv"));
    const zeva::test::ToolRun r = zeva::test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                 {tmp.file(QStringLiteral("Data/KUMLU.ZVF")), QStringLiteral("--feeds-csv"), feeds,
                                  QStringLiteral("--ranges")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = QString::fromUtf8(zeva::test::readAll(feeds)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 6) << zeva::test::readAll(feeds).toStdString();
    for (const QString& row : rows.mid(1)) {
        const QStringList cells = row.split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 5) << row.toStdString();
        // No price in the file is below 0.
        for (int c = 1; c < 5; ++c)
            EXPECT_FALSE(cells[c].startsWith(QLatin1Char('-'))) << row.toStdString();
        if (cells[0] == QLatin1String("KUM")) {
            EXPECT_EQ(cells.mid(2), (QStringList{QStringLiteral("0"), QString(), QString()})) << row.toStdString();
        }
        // Wheat is left out too, but enters below a price above 0.
        if (cells[0] == QLatin1String("BUĞDAY")) {
            EXPECT_EQ(cells[2], QStringLiteral("0"));
            EXPECT_GT(cells[3].toDouble(), 0.0) << row.toStdString();
        }
    }

    const QString report = zeva::cp1254::decode(zeva::test::readAll(tmp.file(QStringLiteral("Data/KUMLU.ARL"))));
    int sand = 0;
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        if (cells.value(0) == QLatin1String("KUM")) {
            EXPECT_EQ(cells.mid(1), (QStringList{QStringLiteral("0.500"), QStringLiteral("Girmez"),
                                                 QStringLiteral("-")}))
                << line.toStdString();
            ++sand;
        }
    }
    EXPECT_EQ(sand, 1) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("< 0.000")));
    EXPECT_TRUE(report.contains(QStringLiteral("Azami Fiyat \"Girmez\": yem maddesi hiçbir fiyatla, fiyatı 0 da olsa")))
        << report.toStdString();
}
