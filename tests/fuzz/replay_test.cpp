// Every stored fuzz input, seeds and the inputs that once broke something,
// through the same checks the fuzz targets run.
#include "fuzz/checks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using Check = std::function<QString(const QByteArray&)>;

// folder names the subfolder of stored inputs; check returns an empty string when an input keeps
// its promises and a message otherwise.
struct Target {
    const char* folder;
    Check check;
};

// Lets googletest print a parameter by its folder name rather than its raw bytes.
void PrintTo(const Target& target, std::ostream* os) { *os << target.folder; }

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryStoredInputKeepsThePromises)
{
    const QDir dir(QStringLiteral(ZEVA_TEST_DATA "/fuzz/") + QLatin1String(GetParam().folder));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // An empty or missing folder fails instead of passing with nothing checked.
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // Comparing with "" puts the check's message and the file's name in the failure output.
        EXPECT_EQ(GetParam().check(file.readAll()).toStdString(), "") << name.toStdString();
    }
}

// Each instance is named after its folder, so a failing target is named in the test's name.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"dbf", zeva::fuzz::checkDbf},
                                           Target{"problemfile", zeva::fuzz::checkProblemFile},
                                           Target{"numeric", zeva::fuzz::checkNumeric},
                                           Target{"ini", zeva::fuzz::checkIni},
                                           Target{"arrayimport", zeva::fuzz::checkArrayImport},
                                           Target{"rtf", zeva::fuzz::checkRtf},
                                           Target{"sheet", zeva::fuzz::checkSheet}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
