// zeva-solve writes a run's files as a set: when the disk takes no more in
// the middle of a plan's reports and tables (here a file size limit on the
// run, so that the largest of its files cannot be written), none of the new
// files replaces an old one, no temporary file is left, the run ends with
// status 3 and standard error names every file not written.

#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zeva;

namespace {

// zeva-solve with its files limited to `limit` bytes: a write past it fails
// (EFBIG) as on a full disk, instead of ending the process.
test::ToolRun solveLimited(const QStringList& args, qint64 epoch, rlim_t limit)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::number(epoch));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit l{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
    });
    p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(test::scaledMs(120000)) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// Every file under `folder` (its subfolders' too), by its path below it.
QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out.insert(QDir(folder).relativeFilePath(f), test::readAll(f));
    }
    return out;
}

TEST(SolveOutputSet, AFullDiskInTheMiddleOfAPlansFilesKeepsEveryOldFile)
{
    test::TempDir tmp;
    const test::ToolRun made = test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                                {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString folder = tmp.file(QStringLiteral("Data"));
    const auto data = [&](const char* name) { return folder + QLatin1Char('/') + QString::fromUtf8(name); };
    test::writeAll(data("HAFTA.csv"), "BROYLER.ZVF;1000\n");
    test::writeAll(data("STOK.csv"), "MISIR;100000;\n");
    const QStringList args{QStringLiteral("--plan"), data("HAFTA.csv"), QStringLiteral("--stock"), data("STOK.csv"),
                           QStringLiteral("--plan-csv"), data("PLAN.csv"), QStringLiteral("--stock-csv"),
                           data("STOKSONUC.csv")};
    // The plan's reports go in the folder "HAFTA çıktıları" beside it.
    const QStringList files{data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER.TXT"),
                            data("HAFTA çıktıları/HAFTA_HARMAN.TXT"),
                            data("PLAN.csv"), data("STOKSONUC.csv")};

    const test::ToolRun first = test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    qint64 largest = 0;
    for (const QString& f : files) {
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        largest = std::max(largest, QFileInfo(f).size());
    }
    const QMap<QString, QByteArray> old = folderBytes(folder);

    // A day later the largest file no longer fits.
    const test::ToolRun second = solveLimited(args, 1767686400, static_cast<rlim_t>(largest - 1));
    EXPECT_EQ(second.exitCode, 3) << second.err.toStdString();
    EXPECT_EQ(folderBytes(folder), old) << "a new file beside an old one, or a temporary file left";
    EXPECT_TRUE(second.err.contains(QStringLiteral(": yazılamadı: "))) << second.err.toStdString();
    for (const QString& f : files)
        EXPECT_TRUE(second.err.contains(f)) << f.toStdString() << "\n" << second.err.toStdString();

    // With room again every file is new.
    const test::ToolRun third = test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767686400);
    ASSERT_EQ(third.exitCode, 0) << third.err.toStdString();
    for (const QString& f : {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER.TXT")})
        EXPECT_NE(test::readAll(f), old.value(QDir(folder).relativeFilePath(f))) << f.toStdString();
}

}  // namespace
