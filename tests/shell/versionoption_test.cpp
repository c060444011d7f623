// --version of the three commands as the user runs them: the project's version
// and the commit built, on standard output, exit status 0, without a display
// (a platform that cannot start makes any Qt application abort) and without
// touching the settings or the data folder.
#include "support/tempdir.h"
#include "support/waits.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zeva {
namespace {

// The commit the sources are at, as git names it; empty without git.
QString versionOptionCommit()
{
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(ZEVA_SOURCE_DIR), QStringLiteral("rev-parse"),
                                      QStringLiteral("--short=7"), QStringLiteral("HEAD")});
    if (!git.waitForFinished(zeva::test::scaledMs(30000)) || git.exitStatus() != QProcess::NormalExit
        || git.exitCode() != 0)
        return QString();
    return QString::fromLatin1(git.readAllStandardOutput()).trimmed();
}

TEST(VersionOptionTest, EachCommandTellsItsVersionAndCommitWithoutADisplay)
{
    const QString commit = versionOptionCommit();
    for (const char* program : {"zeva", "zeva-setup", "zeva-solve"}) {
        SCOPED_TRACE(program);
        test::TempDir tmp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
        env.insert(QStringLiteral("ZEVA_SETTINGS"), tmp.file(QStringLiteral("zeva.ini")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(tmp.path());
        p.start(QStringLiteral(ZEVA_BIN_DIR "/") + QLatin1String(program), {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(zeva::test::scaledMs(60000))) << "waited for the command to end";
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        QString expected = QLatin1String(program) + QStringLiteral(" " ZEVA_PROJECT_VERSION);
        if (!commit.isEmpty())
            expected += QStringLiteral(" (git %1)").arg(commit);
        EXPECT_EQ(out, expected + QLatin1Char('\n'));
        EXPECT_EQ(err, QString());
        // Nothing set up, recorded or locked.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

}  // namespace
}  // namespace zeva
