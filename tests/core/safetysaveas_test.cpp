// "Farklı Kaydet" (the main menu's command, FileCommands::FKAYDET) takes the
// variability file beside the problem along: the new name gets its own copy,
// the old one stays; a file standing at the new name is replaced only as the
// user agrees, and a new name without variability data of the old problem
// gets none of another's; a failed write is told and loses nothing.
#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/helpers.h"
#include "core/problemfile.h"
#include "core/safety.h"
#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/runtime.h"

#include "problemtestutil.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zeva::test {
namespace {

class SafetySaveAsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G().reset();
        testhooks::clearAtomicWriteFault();
        G().CDATAPATH = tmp_.path();
        QDir(tmp_.path()).mkdir(QStringLiteral("Data"));
        // A saved problem, open.
        FakePort quiet;
        DbfTable t = newProblemTable(1);
        ASSERT_TRUE(writeDbfFile(data(QStringLiteral("BROYLER.ZVF")), t));
        G().OPROBSERVER = std::make_shared<ProblemServer>(data(QStringLiteral("BROYLER.ZVF")), t);
        fillProblem(3, 2, 0);
        ASSERT_TRUE(PROBDBFUPDATE(quiet));
        G().reset();
        ASSERT_TRUE(FileCommands(quiet).DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    }
    void TearDown() override
    {
        G().reset();
        G().CDATAPATH.clear();
        testhooks::clearAtomicWriteFault();
    }

    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }
    static QByteArray bytes(const QString& path) { return fileBytes(path); }

    bool saveAs(const QString& name)
    {
        port_.fileNames = {data(name)};
        return FileCommands(port_).FKAYDET();
    }

    static SafetyData readBack(const QString& path)
    {
        SafetyData d;
        QString error;
        EXPECT_TRUE(readSafetyData(path, &d, &error)) << error.toStdString();
        return d;
    }

    TempDir tmp_;
    FakePort port_;
};

SafetyData someData()
{
    SafetyData d;
    d.setSd(QStringLiteral("MISIR"), QStringLiteral("HP"), 0.5);
    d.setSd(QStringLiteral("SOYA KÜSPESİ 48"), QStringLiteral("HP"), 1.2);
    d.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.95);
    return d;
}

TEST_F(SafetySaveAsTest, TheVariabilityFileFollowsTheProblem)
{
    const QString old = data(QStringLiteral("BROYLER_SS.DBF"));
    QString error;
    ASSERT_TRUE(writeSafetyData(old, someData(), &error)) << error.toStdString();
    const QByteArray oldBytes = bytes(old);

    EXPECT_TRUE(saveAs(QStringLiteral("YENI")));
    ASSERT_EQ(openProblemPath(), data(QStringLiteral("YENI.ZVF")));
    EXPECT_TRUE(port_.boxes.isEmpty());
    // The new name's file is a copy; the open problem reads it; the old stays.
    EXPECT_EQ(safetyFile(), data(QStringLiteral("YENI_SS.DBF")));
    EXPECT_EQ(bytes(data(QStringLiteral("YENI_SS.DBF"))), oldBytes);
    EXPECT_EQ(bytes(old), oldBytes);
    const SafetyData carried = readBack(safetyFile());
    EXPECT_EQ(carried.sdOf(QStringLiteral("SOYA KÜSPESİ 48"), QStringLiteral("HP")), 1.2);
    EXPECT_EQ(carried.probabilityOf(QStringLiteral("HP"), QStringLiteral("Alt")), 0.95);
}

// What stands at the new name before, the answer to the question about it,
// and what the new name holds after.
TEST_F(SafetySaveAsTest, AFileAtTheNewName)
{
    const QString old = data(QStringLiteral("BROYLER_SS.DBF"));
    SafetyData other;
    other.setSd(QStringLiteral("BALIK UNU"), QStringLiteral("HP"), 2.0);
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    QString error;
    struct Case {
        const char* what;
        bool oldHasFile;
        bool problemThere;  // a problem file at the new name: its replacement is agreed first
        QList<int> replies;
        bool replaced;      // the new name's file is written
    } cases[] = {
        {"a lone file, replacement agreed", true, false, {REPLY_YES}, true},
        {"a lone file, replacement declined", true, false, {REPLY_NO}, false},
        {"the file of the problem written over", true, true, {REPLY_YES}, true},
        {"no file at the old name: the new one is emptied", false, true, {REPLY_YES}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("HEDEF%1").arg(++n);
        const QString there = data(name + QStringLiteral("_SS.DBF"));
        ASSERT_TRUE(writeSafetyData(there, other, &error));
        if (c.problemThere) {
            ASSERT_TRUE(QFile::copy(problem, data(name + QStringLiteral(".ZVF"))));
        }
        if (c.oldHasFile)
            ASSERT_TRUE(writeSafetyData(old, someData(), &error));
        else
            QFile::remove(old);
        const QByteArray thereBefore = bytes(there);

        ASSERT_TRUE(FileCommands(port_).DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
        port_.boxes.clear();
        port_.replies = c.replies;
        EXPECT_TRUE(saveAs(name));
        EXPECT_EQ(openProblemPath(), data(name + QStringLiteral(".ZVF")));
        EXPECT_TRUE(port_.allAnswersUsed());
        ASSERT_EQ(port_.boxes.size(), 1);
        EXPECT_TRUE(port_.boxes.first().text.endsWith(QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?")));
        const SafetyData now = readBack(there);
        if (!c.replaced) {
            EXPECT_EQ(bytes(there), thereBefore);
        } else if (c.oldHasFile) {
            EXPECT_EQ(bytes(there), bytes(old));
        } else {
            EXPECT_TRUE(now.isEmpty());
        }
        EXPECT_EQ(now.sdOf(QStringLiteral("BALIK UNU"), QStringLiteral("HP")).has_value(), !c.replaced);
    }
}

TEST_F(SafetySaveAsTest, AFailedWriteIsToldAndLosesNothing)
{
    const QString old = data(QStringLiteral("BROYLER_SS.DBF"));
    QString error;
    ASSERT_TRUE(writeSafetyData(old, someData(), &error));
    const QByteArray oldBytes = bytes(old);
    // The problem is unchanged: its copy is the one write before.
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename, 1);
    EXPECT_FALSE(saveAs(QStringLiteral("YENI")));
    // The problem is copied and open under its new name; the box says the
    // variability file is not there.
    EXPECT_EQ(openProblemPath(), data(QStringLiteral("YENI.ZVF")));
    ASSERT_EQ(port_.boxes.size(), 1);
    EXPECT_TRUE(port_.boxes.first().text.startsWith(QStringLiteral("Besin maddesi değişkenliği dosyası yazılamadı:")));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("YENI_SS.DBF"))));
    EXPECT_EQ(bytes(old), oldBytes);
    EXPECT_FALSE(testhooks::atomicWriteFaultPending());
}

}  // namespace
}  // namespace zeva::test
