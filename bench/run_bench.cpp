// Whole runs of zeva-solve against glpsol (GLPK's stand-alone solver) on the
// same problems, as a script runs them one process each: start, read, solve,
// report. Each side's CPU time is that of its child process (user and
// system, from wait4), both held on the bench's one core; the runs of the
// two are interleaved and the medians printed.
//
//  - an empty run: zeva-solve --version against glpsol --version;
//  - whole runs on sparse compound feeds of 85 feeds x 60 limits (one
//    matrix cell in ten not 0): zeva-solve FILE.ZVF, which writes its
//    report, against glpsol --lp FILE.lp -o FILE.out, which writes its own;
//  - in this process, the open of a 300 x 150 problem file (the program's
//    reader, into the active problem) against the solve of it (the
//    optimiser, no report).
//
//   bench_run [repetitions [zeva-solve]]
//   bench_run open [repetitions]     the open against the solve alone
//   bench_run keep DIR               the whole runs' files left in DIR
//                                    (P0.ZVF, P0.lp, ...), for profiling
//
// zeva-solve is looked for beside the bench when not given; glpsol on PATH
// (Debian's glpk-utils).

#include "core/filecommands.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "benchsupport.h"
#include "cputime.h"
#include "lpgen.h"
#include "platform/dbf.h"

#include <glpk.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

using namespace zeva;
using namespace zeva::test;

namespace {

// The child's CPU time in seconds (user and system); negative when it did
// not run or did not end with status 0.
double childCpu(const std::vector<std::string>& argv, const std::vector<std::string>& env, const QString& cwd)
{
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const QByteArray dir = QFile::encodeName(cwd);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// The problem file that holds `p` as the program saves it, its matrix field
// wide enough for all its feeds.
bool writeProblemFile(const GenProblem& p, const QString& path)
{
    p.apply();
    QList<DbfField> fields = problemFileFields(p.daily ? 2 : 1);
    for (DbfField& f : fields)
        if (f.name == QLatin1String("YMBMAT"))
            f.length = std::max(f.length, static_cast<int>(p.feeds.size()) * 12 + 12);
    DbfTable t(fields);
    YMKAYDI(t);
    BMKAYDI(t);
    BMOKAYDI(t);
    MATRIXKAYDI(t);
    G().reset();
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(t.toBytes()) >= 0;
}

// The same problem as GLPK's CPLEX LP file.
bool writeLpFile(const GenProblem& p, const QString& path)
{
    glp_prob* lp = buildGlpk(p);
    const bool ok = glp_write_lp(lp, nullptr, QFile::encodeName(path).constData()) == 0;
    glp_delete_prob(lp);
    return ok;
}

std::string solvePath(int argc, char** argv)
{
    if (argc > 2)
        return argv[2];
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "zeva-solve";
    self[n] = 0;
    return (QFileInfo(QString::fromLocal8Bit(self)).absolutePath() + QStringLiteral("/zeva-solve")).toStdString();
}

// The open of 300 x 150 problem files against their solve, in this process.
int openAgainstSolve(const QTemporaryDir& work, int reps)
{
    ProblemGenerator gen(13u);
    std::vector<double> open, solved;
    int problems = 0;
    for (int attempt = 0; problems < 3 && attempt < 100; ++attempt) {
        const GenProblem p = gen.next(300, 300, 150, 150, false, false);
        const QString path = work.filePath(QStringLiteral("BIG%1.ZVF").arg(problems));
        if (!writeProblemFile(p, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        QuietPort quiet;
        if (!FileCommands(quiet).DOOPENFILE(path)) {
            std::fprintf(stderr, "%s does not open: %s\n", qPrintable(path), qPrintable(quiet.firstText));
            return 1;
        }
        OptimizerOptions options;
        options.reportStep = [](Optimizer&) { return true; };
        if (!KY_OPTIMIZER(quiet, G(), options).optimumFound)
            continue;
        ++problems;
        for (int r = 0; r < reps; ++r) {
            G().reset();  // the open alone, not the close of the one before
            double t0 = zeva::bench::cpuSeconds();
            FileCommands(quiet).DOOPENFILE(path);
            double t1 = zeva::bench::cpuSeconds();
            KY_OPTIMIZER(quiet, G(), options);
            double t2 = zeva::bench::cpuSeconds();
            open.push_back(t1 - t0);
            solved.push_back(t2 - t1);
        }
        G().reset();
    }
    const double a = median(open) * 1e3, b = median(solved) * 1e3;
    std::printf("\n300 x 150 problem file: open %.2f ms, solve %.2f ms, open/solve %.3f\n", a, b, a / b);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool openOnly = argc > 1 && std::strcmp(argv[1], "open") == 0;
    if (openOnly)
        --argc, ++argv;
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string solve = solvePath(argc, argv);
    glp_term_out(GLP_OFF);
    zeva::bench::pinToOneCore();
    const bool keep = argc > 2 && std::strcmp(argv[1], "keep") == 0;
    const QString keptIn = keep ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir work;
    if (openOnly)
        return openAgainstSolve(work, reps);
    if (!keep && !QFileInfo(QString::fromStdString(solve)).isExecutable()) {
        std::fprintf(stderr, "%s: no such program\n", solve.c_str());
        return 1;
    }
    const bool glpsol = !QStandardPaths::findExecutable(QStringLiteral("glpsol")).isEmpty();
    if (!glpsol)
        std::printf("glpsol not found (Debian's glpk-utils): zeva-solve's figures alone\n");

    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    std::vector<std::string> env{"PATH=" + qgetenv("PATH").toStdString(),
                                 "LANG=C.UTF-8",
                                 "LC_ALL=C.UTF-8",
                                 "SOURCE_DATE_EPOCH=1700000000",
                                 "HOME=" + home.toStdString(),
                                 "XDG_CONFIG_HOME=" + home.toStdString() + "/config",
                                 "XDG_DATA_HOME=" + home.toStdString() + "/share",
                                 "ZEVA_SETTINGS=" + home.toStdString() + "/zeva.ini"};

    std::printf("%-34s %12s %12s %8s\n", "run", "zeva-solve", "glpsol", "ratio");
    std::printf("%-34s %12s %12s %8s\n", "", "CPU ms", "CPU ms", "");
    auto row = [&](const char* what, const std::vector<double>& ours, const std::vector<double>& theirs) {
        const double a = median(ours) * 1e3;
        if (theirs.empty()) {
            std::printf("%-34s %12.2f %12s %8s\n", what, a, "-", "-");
        } else {
            const double b = median(theirs) * 1e3;
            std::printf("%-34s %12.2f %12.2f %8.2f\n", what, a, b, a / b);
        }
        std::fflush(stdout);
    };

    // The empty run.
    if (!keep) {
        std::vector<double> ours, theirs;
        for (int r = 0; r < reps; ++r) {
            ours.push_back(childCpu({solve, "--version"}, env, work.path()));
            if (glpsol)
                theirs.push_back(childCpu({"glpsol", "--version"}, env, work.path()));
        }
        row("empty run (--version)", ours, theirs);
    }

    // Whole runs on sparse 85 x 60 compound feeds.
    {
        ProblemGenerator gen(11u);
        gen.zeroShare = 0.9;
        std::vector<double> ours, theirs;
        int problems = 0;
        for (int attempt = 0; problems < 5 && attempt < 250; ++attempt) {
            const GenProblem p = gen.next(85, 85, 60, 60, false, false);
            p.apply();
            QuietPort quiet;
            OptimizerOptions options;
            options.reportStep = [](Optimizer&) { return true; };
            const bool found = KY_OPTIMIZER(quiet, G(), options).optimumFound;
            G().reset();
            if (!found || p.ratios.empty())
                continue;
            const QString base = (keep ? QDir(keptIn) : QDir(work.path())).filePath(QStringLiteral("P%1").arg(problems));
            if (!writeProblemFile(p, base + QStringLiteral(".ZVF")) || !writeLpFile(p, base + QStringLiteral(".lp"))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
                return 1;
            }
            const std::string zvf = (base + QStringLiteral(".ZVF")).toStdString();
            const std::string lp = (base + QStringLiteral(".lp")).toStdString();
            const std::string out = (base + QStringLiteral(".out")).toStdString();
            for (int r = 0; r < (keep ? 0 : reps); ++r) {
                const double a = childCpu({solve, zvf}, env, work.path());
                if (a < 0) {
                    std::fprintf(stderr, "zeva-solve %s failed\n", zvf.c_str());
                    return 1;
                }
                ours.push_back(a);
                if (glpsol)
                    theirs.push_back(childCpu({"glpsol", "--lp", lp, "-o", out}, env, work.path()));
            }
            ++problems;
        }
        if (keep)
            return 0;
        row("whole run, sparse 85 x 60", ours, theirs);
    }

    return openAgainstSolve(work, std::max(1, reps / 4));
}
