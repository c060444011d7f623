// The joint solve of generated plans (10, 30 and 60 products of 40-85 feeds
// and 20-40 nutrients, 20 stock lines) against GLPK's simplex on the same
// programme built here, in the same run. Prints each size's median times,
// their ratio and the process's peak memory.
//
//   bench_plan [repeats]

#include "planning/jointsolve.h"

#include <glpk.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace zeva::planning;

namespace {

struct Generated {
    std::vector<Product> products;
    std::vector<double> amounts;
    QList<StockLine> stock;
};

// A pool of 85 raw materials with 40 nutrients; each product takes some of
// them and some nutrients, its limits around a mix that meets them; the
// stock lines hold a little more than that mix uses, so that some bind.
Generated generate(int productCount, unsigned seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto uniformInt = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int poolFeeds = 85, poolNutrients = 40;
    std::vector<double> price(poolFeeds);
    std::vector<std::vector<double>> cell(poolNutrients, std::vector<double>(poolFeeds));
    for (int j = 0; j < poolFeeds; ++j) {
        price[j] = uniform(0.5, 30.0);
        for (int i = 0; i < poolNutrients; ++i)
            cell[i][j] = uniform(0.0, 1.0) < 0.3 ? 0.0 : uniform(0.0, 10.0);
    }
    Generated g;
    std::vector<double> use(poolFeeds, 0.0);
    for (int p = 0; p < productCount; ++p) {
        Product pr;
        pr.name = QStringLiteral("URUN%1").arg(p + 1);
        pr.currency = QStringLiteral("TL");
        pr.weight = QStringLiteral("Kg");
        pr.capacity = 1000.0;
        std::vector<int> feeds(poolFeeds);
        for (int j = 0; j < poolFeeds; ++j)
            feeds[j] = j;
        std::shuffle(feeds.begin(), feeds.end(), rng);
        feeds.resize(uniformInt(40, 85));
        std::vector<double> mix(feeds.size(), 0.0);
        double sum = 0.0;
        for (double& m : mix)
            if (uniform(0, 1) < 0.4)
                sum += (m = uniform(0.05, 1.0));
        if (sum == 0.0)
            sum = mix[0] = 1.0;
        for (double& m : mix)
            m /= sum;
        const double amount = uniform(500.0, 5000.0);
        for (size_t k = 0; k < feeds.size(); ++k) {
            pr.feeds << QStringLiteral("HAMMADDE%1").arg(feeds[k] + 1);
            pr.prices.push_back(price[feeds[k]]);
            pr.feedFix.emplace_back();
            pr.feedLow.emplace_back();
            pr.feedUpp.emplace_back();
            use[feeds[k]] += mix[k] * amount;
        }
        pr.rows.push_back({QStringLiteral("AGIRLIK"), ProductRow::Fixed, 1.0, std::vector<double>(feeds.size(), 1.0)});
        std::vector<int> nutrients(poolNutrients);
        for (int i = 0; i < poolNutrients; ++i)
            nutrients[i] = i;
        std::shuffle(nutrients.begin(), nutrients.end(), rng);
        nutrients.resize(uniformInt(20, 40));
        for (int i : nutrients) {
            std::vector<double> coef(feeds.size());
            double v = 0.0;
            for (size_t k = 0; k < feeds.size(); ++k)
                v += (coef[k] = cell[i][feeds[k]]) * mix[k];
            const int kind = uniformInt(0, 3);
            if (kind <= 1)
                pr.rows.push_back({QStringLiteral("BM%1").arg(i), ProductRow::Lower, v * uniform(0.6, 1.0), coef});
            if (kind >= 1)
                pr.rows.push_back({QStringLiteral("BM%1").arg(i), ProductRow::Upper, v * uniform(1.0, 1.5), coef});
        }
        g.products.push_back(std::move(pr));
        g.amounts.push_back(amount);
    }
    std::vector<int> order(poolFeeds);
    for (int j = 0; j < poolFeeds; ++j)
        order[j] = j;
    std::shuffle(order.begin(), order.end(), rng);
    for (int s = 0; s < 20; ++s) {
        const int j = order[s];
        g.stock << StockLine{QStringLiteral("HAMMADDE%1").arg(j + 1), use[j] * uniform(1.0, 1.3), {}, {}};
    }
    return g;
}

// The same programme written for GLPK directly.
double planSolveWithGlpk(const Generated& g)
{
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    std::vector<int> first;
    int cols = 0;
    for (const Product& p : g.products) {
        first.push_back(cols + 1);
        cols += static_cast<int>(p.feeds.size());
    }
    glp_add_cols(lp, cols);
    std::vector<int> ind(cols + 1);
    std::vector<double> val(cols + 1);
    for (size_t p = 0; p < g.products.size(); ++p) {
        const Product& pr = g.products[p];
        for (int j = 0; j < pr.feeds.size(); ++j) {
            glp_set_col_bnds(lp, first[p] + j, GLP_LO, 0, 0);
            glp_set_obj_coef(lp, first[p] + j, pr.prices[j]);
        }
        for (const ProductRow& r : pr.rows) {
            const int i = glp_add_rows(lp, 1);
            const double b = r.rhs * g.amounts[p];
            glp_set_row_bnds(lp, i, r.sense == ProductRow::Fixed ? GLP_FX : r.sense == ProductRow::Lower ? GLP_LO : GLP_UP,
                             b, b);
            int k = 0;
            for (size_t j = 0; j < r.coef.size(); ++j)
                if (r.coef[j] != 0.0) {
                    ind[++k] = first[p] + static_cast<int>(j);
                    val[k] = r.coef[j];
                }
            glp_set_mat_row(lp, i, k, ind.data(), val.data());
        }
    }
    for (const StockLine& s : g.stock) {
        int k = 0;
        for (size_t p = 0; p < g.products.size(); ++p)
            for (int j = 0; j < g.products[p].feeds.size(); ++j)
                if (g.products[p].feeds.at(j) == s.name) {
                    ind[++k] = first[p] + j;
                    val[k] = 1.0;
                }
        if (k == 0)
            continue;
        const int i = glp_add_rows(lp, 1);
        glp_set_row_bnds(lp, i, GLP_UP, 0, *s.available);
        glp_set_mat_row(lp, i, k, ind.data(), val.data());
    }
    glp_scale_prob(lp, GLP_SF_AUTO);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    const double cost = glp_get_status(lp) == GLP_OPT ? glp_get_obj_val(lp) : -1.0;
    glp_delete_prob(lp);
    return cost;
}

template <typename F>
double medianSeconds(int repeats, F&& f)
{
    std::vector<double> t;
    for (int r = 0; r < repeats; ++r) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    glp_term_out(GLP_OFF);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("%-9s %8s %8s %10s %10s %7s %14s\n", "products", "columns", "rows", "plan s", "GLPK s", "ratio",
                "cost (same?)");
    bool allSame = true;
    for (int n : {10, 30, 60}) {
        const Generated g = generate(n, 20261212u + static_cast<unsigned>(n));
        int cols = 0, rows = 0;
        for (const Product& p : g.products) {
            cols += static_cast<int>(p.feeds.size());
            rows += static_cast<int>(p.rows.size());
        }
        PlanSolution s;
        const double ours = medianSeconds(repeats, [&] { s = solveProducts(g.products, g.amounts, g.stock, false); });
        double ref = 0.0;
        const double glpk = medianSeconds(repeats, [&] { ref = planSolveWithGlpk(g); });
        const bool same = s.status == PlanSolution::Status::Solved && ref >= 0
                          && std::fabs(s.cost - ref) <= 1e-6 * std::max(1.0, std::fabs(ref));
        allSame = allSame && same;
        std::printf("%-9d %8d %8d %10.4f %10.4f %7.3f %14s\n", n, cols, rows + static_cast<int>(g.stock.size()), ours, glpk,
                    ours / glpk, same ? "yes" : "NO");
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("peak memory: %.1f MB (target under 200 MB)\n", use.ru_maxrss / 1024.0);
    return allSame ? 0 : 1;
}
