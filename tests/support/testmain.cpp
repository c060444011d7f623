// Test entry point: a QApplication on the offscreen platform (so suites that
// make widgets need no display), then GoogleTest. The tones find no sound
// server (a socket that does not exist), so a test run on a desktop stays
// silent, and so do the programs the tests start. What the program keeps in
// the user's cache (the help's search index) goes to a folder of the run's
// own. An engine that reaches the active problem (core/activeproblem.h) fails
// the test in which it does.
#include "core/activeproblem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void failEngineSlip(const char* engine)
{
    ADD_FAILURE() << engine << " reached the program-wide active problem (G()); engines take their problem as a value";
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PULSE_SERVER", "unix:/nonexistent/zeva-tests-have-no-sound-server");
    QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/zeva-test-cache-XXXXXX"));
    if (cache.isValid())
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zeva::setActiveProblemSlipHook(failEngineSlip);
    return RUN_ALL_TESTS();
}
