// Backing up the selected reference table: the copy and its refusals, the
// target dialog with its folder edit, and the command chosen from the menu.
#include "refmatrix/backup.h"

#include "controls/ui/rightsle.h"
#include "core/activeproblem.h"
#include "platform/atomicfile.h"
#include "platform/settingsstore.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/ui/backupdialog.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "reftestutil.h"
#include "shell/menustate.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/devicenode.h"
#include "support/fakeport.h"
#include "support/hangguard.h"
#include "support/programenv.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zeva {
namespace {

using test::FakePort;

// Reads a whole file; a path that cannot be opened reads as an empty array, which is why the copy
// test also checks that the target is not empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes over any earlier content; a failed open ends only this helper through
// ASSERT_TRUE, and the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets a temp folder with a data folder and a backup folder, the global problem reset
// and pointed at the data folder, and two one-feed reference tables in it, MATNRC.DBF in upper
// case and matkumad.dbf in lower case, so a backup has to find its source whatever the letter
// case.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, so that no path or other state from an earlier test reaches this one before
        // the data path is set.
        G().reset();
        QDir(tmp_.path()).mkpath(QStringLiteral("data"));
        QDir(tmp_.path()).mkpath(QStringLiteral("yedek"));
        G().CDATAPATH = data();
        ASSERT_TRUE(test::writeReference(data() + QStringLiteral("/MATNRC.DBF"), {QStringLiteral("KMO")},
                                         {QStringLiteral("%")}, {{QStringLiteral("ARPA"), QStringLiteral("9"), {"89"}}}));
        // The dry-matter table is on disk in another letter case.
        ASSERT_TRUE(test::writeReference(data() + QStringLiteral("/matkumad.dbf"), {QStringLiteral("KMO")},
                                         {QStringLiteral("%")}, {{QStringLiteral("MISIR"), QStringLiteral("8"), {"87"}}}));
    }
    void TearDown() override
    {
        // An armed write fault would otherwise make the next test's writes fail; the global state
        // is reset again for the same reason.
        testhooks::clearAtomicWriteFault();
        G().reset();
    }
    QString data() const { return tmp_.file(QStringLiteral("data")); }
    QString backup() const { return tmp_.file(QStringLiteral("yedek")); }

    test::TempDir tmp_;
};

TEST_F(BackupTest, CopiesTheSelectedTableWhateverItsLetterCase)
{
    for (bool asFed : {true, false}) {
        FakePort port;
        // The target name comes from backupFileName, not from the source's name on disk: the
        // listing at the end expects Matnrc.Dbf and Matkumad.Dbf, although the sources are in
        // upper and lower case.
        const QString target = backup() + QLatin1Char('/') + backupFileName(asFed);
        RM_YEDEKLE(port, asFed, target);
        EXPECT_EQ(port.log, QStringList{QStringLiteral("status: ") + kBackupDoneText});
        const QString source = data() + (asFed ? QStringLiteral("/MATNRC.DBF") : QStringLiteral("/matkumad.dbf"));
        EXPECT_EQ(bytesOf(target), bytesOf(source));
        // Guards against both files being unreadable, which would compare two empty arrays as
        // equal.
        EXPECT_FALSE(bytesOf(target).isEmpty());
    }
    // QDir sorts by name by default, so the two backups come in this order, and no other file was
    // made.
    EXPECT_EQ(QDir(backup()).entryList(QDir::Files), (QStringList{"Matkumad.Dbf", "Matnrc.Dbf"}));
}

// Four targets that name a table of the data folder, through another letter case, the other table,
// a symbolic link and a ".." segment, must each be refused with the same-file status; the source's
// bytes and the folder's two files stay as they were.
TEST_F(BackupTest, NeverWritesOverTheDataFoldersTables)
{
    // veri is a symbolic link to the data folder, so a path through it reaches the tables under
    // another name.
    ASSERT_TRUE(QFile::link(data(), tmp_.file(QStringLiteral("veri"))));
    const QByteArray before = bytesOf(data() + QStringLiteral("/MATNRC.DBF"));
    const QStringList targets{
        data() + QStringLiteral("/Matnrc.Dbf"),            // the source in another letter case
        data() + QStringLiteral("/Matkumad.Dbf"),          // the other table
        tmp_.file(QStringLiteral("veri/Matnrc.Dbf")),      // through a link to the data folder
        data() + QStringLiteral("/../data/MATNRC.DBF"),    // a relative segment
    };
    for (const QString& target : targets) {
        FakePort port;
        RM_YEDEKLE(port, true, target);
        EXPECT_EQ(port.log, QStringList{QStringLiteral("status: ") + kBackupSameText}) << target.toStdString();
    }
    EXPECT_EQ(bytesOf(data() + QStringLiteral("/MATNRC.DBF")), before);
    EXPECT_EQ(QDir(data()).entryList(QDir::Files).size(), 2);
}

// A pipe or a device (a link to a device node of the test's own) in the
// table's place: the backup says why it failed, at once, and writes nothing.
TEST_F(BackupTest, APipeOrADeviceAtTheTableIsNotCopied)
{
    const QString table = data() + QStringLiteral("/MATNRC.DBF");
    const QString target = backup() + QStringLiteral("/Matnrc.Dbf");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "device");
        // The table is removed each round; in the second round this removes the pipe the first
        // round placed.
        ASSERT_TRUE(QFile::remove(table));
        // The device is a node of the test's own (see devicenode.h); the pipe
        // comes first, so that a machine where no node can be made skips only this.
        bool skip = false;
        // The test treats an empty reason as success and skips, giving the reason, when skip comes
        // back set.
        const QString why = test::placePipeOrDevice(table, pipe, tmp_.file(QStringLiteral("aygit")), &skip);
        if (skip)
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(why, QString());
        FakePort port;
        test::PipeGuard guard({table});
        ASSERT_TRUE(test::returnsPromptly([&] { RM_YEDEKLE(port, true, target); }, "backup"));
        EXPECT_FALSE(guard.hung()) << "the backup waited on the pipe";
        ASSERT_EQ(port.boxes.size(), 1);
        // The one box joins the failure text, two carriage returns, the table's path and a fixed
        // suffix; the target must not exist afterwards.
        EXPECT_EQ(port.boxes.at(0).text,
                  kBackupFailedText + QStringLiteral("\r\r") + table + QStringLiteral(" normal bir dosya değil..."));
        EXPECT_FALSE(QFile::exists(target));
    }
}

// Unusable targets are refused before anything is copied: an empty or relative path is ignored
// without a box, a missing parent or a parent that is a file gets the folder error, and a folder,
// even one named like the backup file or the data folder itself, is refused with the folder plus
// /Matnrc.Dbf suggested.
TEST_F(BackupTest, RefusesTargetsItCannotUse)
{
    writeBytes(tmp_.file(QStringLiteral("dosya")), "x");
    const QString folderNamedLikeTheFile = backup() + QStringLiteral("/Matnrc.Dbf");
    // A folder where the backup file would go, so the folder refusal is met even by a target with
    // the right name.
    ASSERT_TRUE(QDir().mkpath(folderNamedLikeTheFile));
    struct Case {
        QString target;
        QStringList log;
    };
    const QString noFolder = tmp_.file(QStringLiteral("yok"));
    const QString notAFolder = tmp_.file(QStringLiteral("dosya"));
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("yedek/Matnrc.Dbf"), {}},  // not an absolute path: ignored
        {noFolder + QStringLiteral("/Matnrc.Dbf"),
         {QStringLiteral("box 16 Hata...: ") + noFolder
          + QStringLiteral(": klasörü yok veya yazılamıyor!\r\rHazırlayıp tekrar deneyiniz.")}},
        {notAFolder + QStringLiteral("/Matnrc.Dbf"),
         {QStringLiteral("box 16 Hata...: ") + notAFolder
          + QStringLiteral(": klasörü yok veya yazılamıyor!\r\rHazırlayıp tekrar deneyiniz.")}},
        // A folder: refused at once, before any question (none is scripted).
        {backup(),
         {QStringLiteral("box 16 Hata...: ") + backup()
          + QStringLiteral(" bir klasör, dosya değil!\r\rYedek dosyasının adını da yazınız: ") + backup()
          + QStringLiteral("/Matnrc.Dbf")}},
        {folderNamedLikeTheFile,
         {QStringLiteral("box 16 Hata...: ") + folderNamedLikeTheFile
          + QStringLiteral(" bir klasör, dosya değil!\r\rYedek dosyasının adını da yazınız: ")
          + folderNamedLikeTheFile + QStringLiteral("/Matnrc.Dbf")}},
        {data(),
         {QStringLiteral("box 16 Hata...: ") + data()
          + QStringLiteral(" bir klasör, dosya değil!\r\rYedek dosyasının adını da yazınız: ") + data()
          + QStringLiteral("/Matnrc.Dbf")}},
    };
    // Each case gets a fresh port, so its log holds only that target's messages.
    for (const Case& c : cases) {
        FakePort port;
        RM_YEDEKLE(port, true, c.target);
        EXPECT_EQ(port.log, c.log) << c.target.toStdString();
        for (const auto& box : port.boxes)
            EXPECT_FALSE(box.owned);
    }
    // No case wrote a file anywhere: the backup folder has no files, the look-alike folder is
    // still empty and the data folder still holds its two tables.
    EXPECT_TRUE(QDir(backup()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(folderNamedLikeTheFile).isEmpty());
    EXPECT_EQ(QDir(data()).entryList(QDir::Files).size(), 2);
    // The look-alike folder is removed before the last check, whose target has the same path and
    // would otherwise be refused as a folder.
    ASSERT_TRUE(QDir(folderNamedLikeTheFile).removeRecursively());

    // No table to copy.
    QFile::remove(data() + QStringLiteral("/MATNRC.DBF"));
    // With the source removed and a usable target, the backup reports the no-source status alone.
    FakePort port;
    RM_YEDEKLE(port, true, backup() + QStringLiteral("/Matnrc.Dbf"));
    EXPECT_EQ(port.log, QStringList{QStringLiteral("status: ") + kBackupNoSourceText});
}

// An existing backup is asked about first; No keeps it, and after Yes a failure at either the
// write or the rename step gives an error box, no status and the old bytes intact.
TEST_F(BackupTest, AnExistingBackupIsReplacedOnlyAfterYesAndNeverHalfWay)
{
    const QString target = backup() + QStringLiteral("/Matnrc.Dbf");
    writeBytes(target, "eski yedek");
    const QString question = QStringLiteral("box 20 Uyarı...: ") + target
        + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");

    FakePort no;
    no.replies = {REPLY_NO};
    RM_YEDEKLE(no, true, target);
    EXPECT_EQ(no.log, QStringList{question});
    EXPECT_EQ(bytesOf(target), QByteArray("eski yedek"));

    // Each fault kind is armed before a run answered Yes; the error must be the second box, so the
    // question came first.
    for (auto fault : {testhooks::WriteFault::Write, testhooks::WriteFault::Rename}) {
        testhooks::failAtomicWrite(fault);
        FakePort failing;
        failing.replies = {REPLY_YES};
        RM_YEDEKLE(failing, true, target);
        ASSERT_EQ(failing.boxes.size(), 2);
        EXPECT_EQ(failing.boxes.at(1).type, BOX_ERROR);
        EXPECT_TRUE(failing.boxes.at(1).text.startsWith(kBackupFailedText));
        EXPECT_TRUE(failing.logLines(QStringLiteral("status")).isEmpty());
        EXPECT_EQ(bytesOf(target), QByteArray("eski yedek"));
    }
    // Still only the one file: a failed write left no temporary file in the backup folder.
    EXPECT_EQ(QDir(backup()).entryList(QDir::Files), QStringList{"Matnrc.Dbf"});

    // Without a fault, Yes logs the question and then the done status, and the old backup is
    // replaced by the source's bytes.
    FakePort yes;
    yes.replies = {REPLY_YES};
    RM_YEDEKLE(yes, true, target);
    EXPECT_EQ(yes.log, (QStringList{question, QStringLiteral("status: ") + kBackupDoneText}));
    EXPECT_EQ(bytesOf(target), bytesOf(data() + QStringLiteral("/MATNRC.DBF")));
}

// A FileChooser that answers folder requests with the preset folder and records the caption it was
// asked with; file requests get an empty string.
class FolderChooser : public FileChooser {
public:
    QString folder;
    QString caption;
    QString openFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString folderName(QWidget*, const QString& c) override
    {
        caption = c;
        return folder;
    }
};

// For each chosen folder the dialog starts with an empty edit that has an attached button; a
// double-click asks the chooser, and OK gives result 1 and the folder joined to the dialog's file
// name.
TEST(BackupDialog, TheFolderEditGivesTheFolderAndTheBackupName)
{
    FolderChooser chooser;
    for (const char* folder : {"/tmp/yedek", "/"}) {
        VQFOLDERDIALOGWINDOW d(nullptr, QStringLiteral("Matnrc.Dbf"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("RM Dosyası (dBF) Yedekle "));
        EXPECT_TRUE(d.SLEYEDDIZ->TEXTVALUE().isEmpty());
        EXPECT_NE(d.SLEYEDDIZ->attachedButton(), nullptr);
        chooser.folder = QString::fromUtf8(folder);
        d.SLEYEDDIZ->setFileChooser(&chooser);
        d.SLEYEDDIZ->MOUSEBUTTONDOUBLECLICK();
        EXPECT_EQ(chooser.caption, QStringLiteral("RM Dosyasını Yedeklemek İstediğiniz Dizini Seçiniz:"));
        d.pbTamam->click();
        EXPECT_EQ(d.result(), 1);
        // The root is not doubled: folder "/" gives /Matnrc.Dbf, while /tmp/yedek gives
        // /tmp/yedek/Matnrc.Dbf.
        EXPECT_EQ(d.SFFTXTVAL, QString::fromUtf8(folder) == QLatin1String("/") ? QStringLiteral("/Matnrc.Dbf")
                                                                                 : QStringLiteral("/tmp/yedek/Matnrc.Dbf"));
    }
    VQFOLDERDIALOGWINDOW d(nullptr, QStringLiteral("Matkumad.Dbf"));
    d.SLEYEDDIZ->setText(QStringLiteral("/tmp/x/Matkumad.Dbf"));
    // Cancel gives result 0 and leaves SFFTXTVAL empty, even though the edit holds a full path.
    d.pbIptal->click();
    EXPECT_EQ(d.result(), 0);
    EXPECT_TRUE(d.SFFTXTVAL.isEmpty());
}

class BackupProgramTest : public BackupTest {
protected:
    // The window goes first and deferred deletions are flushed, so its widgets are gone before the
    // base resets the global state.
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BackupTest::TearDown();
    }
    // Set up before the tables are (BackupTest::SetUp names the data folder).
    test::ProgramEnvironment env_;
    // Held here so that TearDown can destroy the window before the global state is reset.
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
};

TEST_F(BackupProgramTest, FromTheMenuTheSelectedTableIsCopied)
{
    window_ = std::make_unique<STANDARDSHELLWINDOW>();
    STANDARDSHELLWINDOW& w = *window_;
    installReferenceMatrixCommands(w);
    QStringList titles;
    // Each dialog shown is recorded by title and must be the folder dialog; it gets the backup
    // folder plus its own file name and is accepted.
    w.setDialogRunner([&](QDialog& d) {
        titles << d.windowTitle();
        auto* dlg = qobject_cast<VQFOLDERDIALOGWINDOW*>(&d);
        EXPECT_NE(dlg, nullptr);
        // A wrong dialog is answered 0, the result Cancel gives in the dialog test.
        if (!dlg)
            return 0;
        d.open();
        dlg->SLEYEDDIZ->setText(backup() + QLatin1Char('/') + dlg->SLEYEDDIZ->SDBFNAME);
        dlg->pbTamam->click();
        return d.result();
    });
    // Both tables are selected in turn from the menu; after each, item 3575 must exist and be
    // enabled before it is triggered, and posted events are processed afterwards.
    for (int item : {ITEM_RMSEC_KME, ITEM_RMSEC_HK}) {
        w.mainMenu()->action(item)->trigger();
        QAction* a = w.mainMenu()->action(3575);
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        QCoreApplication::processEvents();
    }
    // One folder dialog per table, and each backup holds its own table's bytes whatever the
    // source's letter case.
    EXPECT_EQ(titles.size(), 2);
    EXPECT_EQ(bytesOf(backup() + QStringLiteral("/Matkumad.Dbf")), bytesOf(data() + QStringLiteral("/matkumad.dbf")));
    EXPECT_EQ(bytesOf(backup() + QStringLiteral("/Matnrc.Dbf")), bytesOf(data() + QStringLiteral("/MATNRC.DBF")));
}

}  // namespace
}  // namespace zeva
