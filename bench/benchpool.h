#pragma once
// What the plan benchmarks share: the pool of raw materials their products
// draw from, and a quiet GLPK simplex run to its optimum's cost.

#include <glpk.h>

#include <random>
#include <vector>

namespace zeva::bench {

// `feeds` raw materials over `nutrients` nutrients: a price of 0.5-30 a kg
// each, and a content of 0-10 in each nutrient, 30 % of them 0 (the draws in
// that order, feed by feed).
struct FeedPool {
    std::vector<double> price;                // per feed
    std::vector<std::vector<double>> cell;    // per nutrient, per feed
};

inline FeedPool makeFeedPool(std::mt19937& rng, int feeds, int nutrients)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    FeedPool pool;
    pool.price.resize(feeds);
    pool.cell.assign(nutrients, std::vector<double>(feeds));
    for (int j = 0; j < feeds; ++j) {
        pool.price[j] = uniform(0.5, 30.0);
        for (int i = 0; i < nutrients; ++i)
            pool.cell[i][j] = uniform(0.0, 1.0) < 0.3 ? 0.0 : uniform(0.0, 10.0);
    }
    return pool;
}

// Scales `lp`, runs GLPK's simplex without messages and deletes it: the
// optimum's cost, or -1 when there is none.
inline double glpkOptimumCost(glp_prob* lp)
{
    glp_scale_prob(lp, GLP_SF_AUTO);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &parm);
    const double cost = glp_get_status(lp) == GLP_OPT ? glp_get_obj_val(lp) : -1.0;
    glp_delete_prob(lp);
    return cost;
}

}  // namespace zeva::bench
