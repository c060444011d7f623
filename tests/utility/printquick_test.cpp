/*
 * Tests PRINTQUICK, which gathers printer output in a private buffer file under TMPDIR and sends
 * it to a file or device path, or through the lp command. Each test points TMPDIR at its own
 * temporary folder and installs an empty in-memory settings store. That way buffersLeft counts
 * only this job's "Printer.Buf*" files, and the port lookup sees only keys the test adds. The
 * checks cover the exact output bytes, removal of the buffer after printing or dropping a job, and
 * failures reported through lastError.
 */
#include "utility/printquick.h"

#include "platform/settingsstore.h"
#include "support/envguard.h"
#include "support/tempdir.h"
#include "support/files.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zeva;

namespace {

using test::readAll;

// Reads the current buffer file so a test sees exactly what has been written so far.
QByteArray bufferOf(const PRINTQUICK& p)
{
    return readAll(p.bufferPath());
}

// Every job runs in a temporary folder of its own, with an empty settings store.
class PrintQuickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        oldStore_ = setSettingsStore(store_);
    }
    void TearDown() override { setSettingsStore(oldStore_); }

    QStringList buffersLeft() const
    {
        // QDir::System also lists symbolic links and special files, so a link left under the
        // buffer's name would be counted too.
        return QDir(tmp_.path()).entryList({QStringLiteral("Printer.Buf*")}, QDir::Files | QDir::System);
    }

    test::TempDir tmp_;
    test::TempDir out_;
    test::EnvGuard tmpGuard_{"TMPDIR", nullptr};
    std::shared_ptr<MemorySettingsStore> store_ = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<SettingsStore> oldStore_;

public:
    // tmp_ is built before this body runs, so TMPDIR already names it when a test creates its
    // PRINTQUICK.
    PrintQuickTest() { qputenv("TMPDIR", QFile::encodeName(tmp_.path())); }
};

TEST_F(PrintQuickTest, WritesTextWithMarginAndControlBytes)
{
    PRINTQUICK p;
    ASSERT_FALSE(p.bufferPath().isEmpty()) << p.lastError().toStdString();
    EXPECT_TRUE(p.bufferPath().startsWith(tmp_.path() + QStringLiteral("/Printer.Buf")));
    // The buffer must be readable and writable by its owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(p.bufferPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The default margin is five spaces: QOUT writes margin, text and CR LF. SKIPLINES(3) then
    // adds three line ends, the first one after a margin.
    p.QOUT(QStringLiteral("ABC"));
    EXPECT_EQ(bufferOf(p), QByteArray("     ABC\r\n"));
    p.SKIPLINES(3);
    EXPECT_EQ(bufferOf(p), QByteArray("     ABC\r\n     \r\n\r\n\r\n"));
    p.MARGIN(0);
    // With the margin at 0, QQOUT adds the text with no line end. RESETPRINTER adds a two-byte
    // control sequence, EJECTPAGE(false) adds a form feed, and EJECTPAGE() adds a form feed and a
    // CR.
    p.QQOUT(QStringLiteral("Ağırlık"));
    p.RESETPRINTER();
    p.EJECTPAGE(false);
    p.MARGIN(2);
    p.EJECTPAGE();
    // At margin 2, each of the last three values is preceded by two spaces. The true argument ends
    // 12.5 with CR LF, the date prints as dd.MM.yyyy, and true prints as .T.
    p.QQOUT(12.5, true);
    p.QQOUT(QDate(2024, 1, 31));
    p.QQOUT(true);
    EXPECT_EQ(bufferOf(p), QByteArray("     ABC\r\n     \r\n\r\n\r\n"
                                      "A\xF0\xFDrl\xFDk\x1b" "E\f\f\r  12.5\r\n  31.01.2024  .T."));
    EXPECT_EQ(p.lastError(), QString());
}

TEST_F(PrintQuickTest, LongTextIsWrittenWhole)
{
    PRINTQUICK p;
    p.MARGIN(0);
    // With no margin, all 70000 characters must reach the buffer as 70000 bytes.
    const QString big(70000, QLatin1Char('x'));
    p.QQOUT(big);
    EXPECT_EQ(bufferOf(p).size(), 70000);
}

TEST_F(PrintQuickTest, PrintToAFileSendsTheBufferAndRemovesIt)
{
    const QString target = out_.file(QStringLiteral("printer.out"));
    {
        PRINTQUICK p;
        p.QOUT(QStringLiteral("ABC"));
        // By default, printing adds a form feed and a CR to what the target gets, then deletes the
        // buffer and clears bufferPath.
        p.PRINTIT(target);
        EXPECT_EQ(readAll(target), QByteArray("     ABC\r\n\f\r"));
        EXPECT_EQ(p.bufferPath(), QString());
        EXPECT_TRUE(buffersLeft().isEmpty());
        // The job has ended: later writes and prints change nothing.
        p.QOUT(QStringLiteral("late"));
        p.PRINTIT(target);
        EXPECT_EQ(readAll(target), QByteArray("     ABC\r\n\f\r"));
        EXPECT_EQ(p.lastError(), QString());
    }
    PRINTQUICK q;
    q.QOUT(QStringLiteral("X"));
    // With false, no eject bytes are added. The target's earlier content is replaced, not added
    // to.
    q.PRINTIT(target, false);
    EXPECT_EQ(readAll(target), QByteArray("     X\r\n"));
    EXPECT_TRUE(buffersLeft().isEmpty());
}

TEST_F(PrintQuickTest, DroppedJobLeavesNoBuffer)
{
    {
        PRINTQUICK p;
        p.QOUT(QStringLiteral("never printed"));
        EXPECT_EQ(buffersLeft().size(), 1);
    }
    EXPECT_TRUE(buffersLeft().isEmpty());
}

TEST_F(PrintQuickTest, PlantedBufferNameIsLeftAlone)
{
    const QString victim = out_.file(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // A symbolic link already at the plain buffer name must not be written through: the job must
    // use another name, and the linked file keeps its content.
    ASSERT_TRUE(QFile::link(victim, tmp_.file(QStringLiteral("Printer.Buf"))));
    PRINTQUICK p;
    p.QOUT(QStringLiteral("job"));
    p.PRINTIT(out_.file(QStringLiteral("out")));
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_EQ(readAll(out_.file(QStringLiteral("out"))), QByteArray("     job\r\n\f\r"));
}

TEST_F(PrintQuickTest, PrintQueueThroughLp)
{
    // A stand-in for lp that notes its arguments and what it was given.
    const QString bin = out_.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile script(bin + QStringLiteral("/lp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments one per line to "args", and what it reads on standard
        // input to "data", beside itself.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                     "cat > \"$(dirname \"$0\")/data\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Putting the script's folder first on PATH makes PRINTIT run it as lp.
    const QByteArray path = QFile::encodeName(bin) + ":/usr/bin:/bin";
    test::EnvGuard pathGuard("PATH", &path);

    PRINTQUICK p;
    p.QOUT(QStringLiteral("ABC"));
    // "lp:Q" sends the job to queue Q: lp gets -d Q and -o raw, and reads the buffer on its
    // standard input.
    p.PRINTIT(QStringLiteral("lp:Q"));
    EXPECT_EQ(p.lastError(), QString());
    EXPECT_EQ(readAll(bin + QStringLiteral("/args")), QByteArray("-d\nQ\n-o\nraw\n"));
    EXPECT_EQ(readAll(bin + QStringLiteral("/data")), QByteArray("     ABC\r\n\f\r"));
    EXPECT_TRUE(buffersLeft().isEmpty());

    // The old port names go where the settings send them, else to "lp".
    PRINTQUICK q;
    q.QOUT(QStringLiteral("D"));
    // With no port given, the queue is left out and only -o raw is passed.
    q.PRINTIT();
    EXPECT_EQ(readAll(bin + QStringLiteral("/args")), QByteArray("-o\nraw\n"));

    // The port table lives under kPrinterPortsKey in the current user's settings. The value LPT2
    // maps that port to a file, and the lookup ignores case.
    ASSERT_EQ(store_->createKey(HKEY_CURRENT_USER, kPrinterPortsKey), SETTINGS_OK);
    const QString file = out_.file(QStringLiteral("lpt2.out"));
    ASSERT_EQ(store_->setValue(HKEY_CURRENT_USER, kPrinterPortsKey, QStringLiteral("LPT2"), SettingsValue::string(file)),
              SETTINGS_OK);
    EXPECT_EQ(resolvePrinterPort(QStringLiteral("lpt2")), file);
    // PRN and an empty name resolve to lp, and a path is passed through as given.
    EXPECT_EQ(resolvePrinterPort(QStringLiteral("PRN")), QStringLiteral("lp"));
    EXPECT_EQ(resolvePrinterPort(QString()), QStringLiteral("lp"));
    EXPECT_EQ(resolvePrinterPort(QStringLiteral("/dev/usb/lp0")), QStringLiteral("/dev/usb/lp0"));
    PRINTQUICK r;
    r.QOUT(QStringLiteral("E"));
    r.PRINTIT(QStringLiteral("LPT2"), false);
    EXPECT_EQ(readAll(file), QByteArray("     E\r\n"));
}

TEST_F(PrintQuickTest, MissingLpFailsQuietlyAndSaysWhy)
{
    // PATH holds only a folder without lp, so lp cannot start. lastError begins with "lp: " and
    // the buffer is still removed.
    const QByteArray path = QFile::encodeName(out_.path());  // no lp there
    test::EnvGuard pathGuard("PATH", &path);
    PRINTQUICK p;
    p.QOUT(QStringLiteral("ABC"));
    p.PRINTIT();
    EXPECT_TRUE(p.lastError().startsWith(QStringLiteral("lp: "))) << p.lastError().toStdString();
    EXPECT_TRUE(buffersLeft().isEmpty());
}

TEST_F(PrintQuickTest, UnwritablePortFailsQuietly)
{
    PRINTQUICK p;
    p.QOUT(QStringLiteral("ABC"));
    // A target in a missing folder cannot be opened. The error is recorded and the buffer is
    // removed anyway.
    p.PRINTIT(out_.file(QStringLiteral("no/such/folder/out")));
    EXPECT_FALSE(p.lastError().isEmpty());
    EXPECT_TRUE(buffersLeft().isEmpty());
}

}  // namespace
