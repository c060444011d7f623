// The solver module (lp/solvermodule.h): GLPK and CLP are loaded by the first
// solve that needs them, from beside the running program, and only then; a
// module that cannot be loaded fails those solves, the MPS copy and the
// guarded GLPK run with the reason, and the dense solver and the program go
// on; the program's own module is back at the next solve.

#include "lp/solve.h"

#include "support/tempdir.h"
#include "support/toolrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include <link.h>

namespace zeva::lp {
namespace {

const QString kUnloaded = QStringLiteral("Doğrusal programlama çözücüleri yüklenemedi: ");

// min x0 + 2 x1, x0 + x1 >= 2, x0 <= 1.5: x = (1.5, 0.5), cost 2.5; with x1
// whole (for the branch and cut) x = (1, 1), cost 3.
Model moduleTestModel(bool whole)
{
    Model m;
    m.addColumn(1.0);
    m.addColumn(2.0, 0.0, kInfinity, whole);
    m.addRow({{0, 1.0}, {1, 1.0}}, 2.0, kInfinity);
    m.addRow({{0, 1.0}}, -kInfinity, 1.5);
    return m;
}

Result solveModuleTestModel(Solver s)
{
    Options o;
    o.solver = s;
    return solve(moduleTestModel(s == Solver::GlpkIntopt), o);
}

// The program's own module again when a test ends, whatever it found.
struct OwnSolverModuleAfter {
    ~OwnSolverModuleAfter() { detail::useSolverModuleAt({}); }
};

// The path of an object this process has mapped whose file name begins so.
QString mappedObjectNamed(const char* begins)
{
    struct Search {
        const char* begins;
        QString path;
    } search{begins, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const QString name = QFile::decodeName(info->dlpi_name ? info->dlpi_name : "");
            if (s->path.isEmpty() && QFileInfo(name).fileName().startsWith(QLatin1String(s->begins)))
                s->path = name;
            return 0;
        },
        &search);
    return search.path;
}

TEST(LpSolverModule, AModuleThatCannotBeLoadedFailsEveryGlpkAndClpCallWithTheReason)
{
    const test::TempDir dir;
    ASSERT_TRUE(dir.valid());
    const QString qtCore = mappedObjectNamed("libQt6Core.so");
    ASSERT_FALSE(qtCore.isEmpty());
    struct Case {
        const char* what;
        QString path;
        QString reason;  // in the message after kUnloaded
    };
    const Case cases[] = {
        {"no such file", dir.file(QStringLiteral("zeva-lpsolvers.so")), dir.file(QStringLiteral("zeva-lpsolvers.so"))},
        {"a path that is not whole", QStringLiteral("zeva-lpsolvers.so"), QStringLiteral("tam bir yol değil")},
        {"a library without the table", qtCore, QStringLiteral("zeva_lpsolvers_table")},
        {"a module of another version", QStringLiteral(ZEVA_LP_OTHER_MODULE), QStringLiteral("modülün sürümü 999")},
    };
    const OwnSolverModuleAfter restore;
    for (const Case& c : cases) {
        detail::useSolverModuleAt(c.path);
        for (Solver s : {Solver::GlpkPrimal, Solver::GlpkDual, Solver::Clp, Solver::GlpkIntopt}) {
            const Result r = solveModuleTestModel(s);
            EXPECT_EQ(r.status, Status::Failed) << c.what << ", solver " << int(s);
            EXPECT_FALSE(r.hasAnswer) << c.what;
            EXPECT_TRUE(r.message.startsWith(kUnloaded)) << c.what << ": " << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(c.reason)) << c.what << ": " << r.message.toStdString();
        }
        // The dense solver needs no module.
        const Result dense = solveModuleTestModel(Solver::Dense);
        EXPECT_EQ(dense.status, Status::Optimal) << c.what << ": " << dense.message.toStdString();
        QByteArray mps;
        QString why;
        EXPECT_FALSE(freeMpsBytes(moduleTestModel(false), &mps, &why)) << c.what;
        EXPECT_TRUE(why.startsWith(kUnloaded) && why.contains(c.reason)) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(mps.isEmpty()) << c.what;
        bool ran = false;
        QString words;
        EXPECT_FALSE(detail::runGuardedGlpk([](void* info) { *static_cast<bool*>(info) = true; }, &ran, &words))
            << c.what;
        EXPECT_FALSE(ran) << c.what;
        EXPECT_TRUE(words.startsWith(kUnloaded) && words.contains(c.reason)) << c.what << ": " << words.toStdString();
    }
    // The program's own module again: every solver answers.
    detail::useSolverModuleAt({});
    for (Solver s : {Solver::GlpkPrimal, Solver::GlpkDual, Solver::Clp, Solver::GlpkIntopt, Solver::Dense}) {
        const Result r = solveModuleTestModel(s);
        EXPECT_EQ(r.status, Status::Optimal) << "solver " << int(s) << ": " << r.message.toStdString();
        EXPECT_NEAR(r.objective, s == Solver::GlpkIntopt ? 3.0 : 2.5, 1e-9) << "solver " << int(s);
    }
    QByteArray mps;
    QString why;
    EXPECT_TRUE(freeMpsBytes(moduleTestModel(false), &mps, &why)) << why.toStdString();
    EXPECT_TRUE(mps.contains("ROWS")) << mps.constData();
    EXPECT_TRUE(detail::solverModuleLoaded());
}

// The probe and the module copied into a tree of the test's own, laid out as
// the build lays them out (and an installation: the same path from the
// program's folder to the module's): the probe loads the copy beside it,
// and with the copy gone it fails with the reason though the build's own
// module is still in place. Only the solves that need GLPK or CLP map the
// module and them.
TEST(LpSolverModule, OnlyGlpkAndClpSolvesLoadTheModuleFoundBesideTheProgram)
{
    const test::TempDir dir;
    ASSERT_TRUE(dir.valid());
    const QFileInfo probe(QStringLiteral(ZEVA_LP_PROBE));
    const QFileInfo module(QStringLiteral(ZEVA_LPSOLVERS_MODULE));
    const QString fromBin = QDir(probe.absolutePath()).relativeFilePath(module.absoluteFilePath());
    ASSERT_FALSE(QDir::isAbsolutePath(fromBin)) << fromBin.toStdString();
    const QString binCopy = dir.file(QStringLiteral("bin/") + probe.fileName());
    const QString moduleCopy = QDir::cleanPath(dir.file(QStringLiteral("bin/")) + fromBin);
    ASSERT_TRUE(moduleCopy.startsWith(dir.path() + QLatin1Char('/'))) << moduleCopy.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(binCopy).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moduleCopy).absolutePath()));
    ASSERT_TRUE(QFile::copy(probe.absoluteFilePath(), binCopy));
    ASSERT_TRUE(QFile::copy(module.absoluteFilePath(), moduleCopy));

    struct Case {
        const char* solver;
        bool moduleThere;
        QByteArray says;  // the probe's first line
        int threads;      // solving at once, each its first solve
    };
    const QByteArray optimal = QByteArray::number(int(Status::Optimal));
    const QByteArray failed = QByteArray::number(int(Status::Failed));
    const Case cases[] = {
        {"Dense", true, "status=" + optimal + " module=0 glpk=0 clp=0", 1},
        {"GlpkPrimal", true, "status=" + optimal + " module=1 glpk=1 clp=1", 1},
        {"Clp", true, "status=" + optimal + " module=1 glpk=1 clp=1", 1},
        {"GlpkPrimal", true, "status=" + optimal + " module=1 glpk=1 clp=1", 8},
        {"Dense", false, "status=" + optimal + " module=0 glpk=0 clp=0", 1},
        {"GlpkPrimal", false, "status=" + failed + " module=0 glpk=0 clp=0", 1},
        {"Clp", false, "status=" + failed + " module=0 glpk=0 clp=0", 1},
        {"Clp", false, "status=" + failed + " module=0 glpk=0 clp=0", 8},
    };
    for (const Case& c : cases) {
        if (!c.moduleThere && QFileInfo::exists(moduleCopy)) {
            ASSERT_TRUE(QFile::remove(moduleCopy));
        }
        const test::ToolRun run =
            test::runProgram(binCopy, {QString::fromLatin1(c.solver), QString::number(c.threads)});
        ASSERT_EQ(run.exitCode, 0) << c.solver << ": " << run.err.toStdString();
        const QList<QByteArray> lines = run.out.split('\n');
        EXPECT_EQ(lines.value(0), c.says) << c.solver << (c.moduleThere ? "" : " without the module");
        if (!c.moduleThere && c.says.contains("status=" + failed)) {
            const QString message = QString::fromUtf8(lines.value(1));
            EXPECT_TRUE(message.startsWith(kUnloaded)) << message.toStdString();
            EXPECT_TRUE(message.contains(moduleCopy)) << message.toStdString();
        }
    }
}

}  // namespace
}  // namespace zeva::lp
