// lp_module_probe SOLVER [THREADS]: solves a small model with SOLVER (Dense,
// GlpkPrimal, Clp) in a process of its own, in THREADS threads at once (1 by
// default; the first solve of each loads the module, if any) and prints
// what it found (the first answer that is not Optimal, if any) and what the
// process has mapped by then:
//   status=<lp::Status> module=<0|1> glpk=<0|1> clp=<0|1>
// then the solver's message on a line of its own. The LP layer's tests run
// it to see which solves load the solver module and GLPK and CLP with it.

#include "lp/solve.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <link.h>

namespace {

struct Mapped {
    bool module = false, glpk = false, clp = false;
};

int seeObject(dl_phdr_info* info, size_t, void* data)
{
    auto* seen = static_cast<Mapped*>(data);
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    const std::string file = name.substr(name.rfind('/') + 1);
    seen->module = seen->module || file == "zeva-lpsolvers.so";
    seen->glpk = seen->glpk || file.rfind("libglpk.so", 0) == 0;
    seen->clp = seen->clp || file.rfind("libClp.so", 0) == 0;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zeva::lp;
    if (argc != 2 && argc != 3)
        return 2;
    const int threads = argc == 3 ? std::atoi(argv[2]) : 1;
    if (threads < 1 || threads > 64)
        return 2;
    Options o;
    if (std::strcmp(argv[1], "Dense") == 0)
        o.solver = Solver::Dense;
    else if (std::strcmp(argv[1], "GlpkPrimal") == 0)
        o.solver = Solver::GlpkPrimal;
    else if (std::strcmp(argv[1], "Clp") == 0)
        o.solver = Solver::Clp;
    else
        return 2;
    // min x0 + 2 x1, x0 + x1 >= 2, x0 <= 1.5.
    Model m;
    m.addColumn(1.0);
    m.addColumn(2.0);
    m.addRow({{0, 1.0}, {1, 1.0}}, 2.0, kInfinity);
    m.addRow({{0, 1.0}}, -kInfinity, 1.5);
    std::vector<Result> results(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] { results[static_cast<size_t>(t)] = solve(m, o); });
    for (std::thread& t : running)
        t.join();
    Result r = results.front();
    for (const Result& each : results)
        if (each.status != Status::Optimal) {
            r = each;
            break;
        }
    Mapped seen;
    dl_iterate_phdr(seeObject, &seen);
    std::printf("status=%d module=%d glpk=%d clp=%d\n%s\n", static_cast<int>(r.status), int(seen.module),
                int(seen.glpk), int(seen.clp), r.message.toUtf8().constData());
    if (threads > 1) {
        // GLPK keeps an environment per thread that it frees only when the
        // thread asks (glp_free_env), and the threads above have ended: the
        // leak check of the sanitizer build would count those. The probe
        // ends without the exit handlers.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
