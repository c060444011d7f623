/*
 * Drives the file commands of FileCommands (new, open, Save As, close, plain save and direct open)
 * against real problem tables in a temporary data folder. A FakePort supplies scripted answers and
 * records every question, box and status line the user would see. The fixture holds one
 * FileCommands whose hooks append menu, caption and enable events to a list, so each test can
 * compare both the port log and those events. The shared problem returned by G() is reset around
 * each case, and testhooks can make an atomic write fail at its write or rename step, so save
 * failures can be produced on demand. Each test then checks the files' bytes, which file is open,
 * and what the open problem holds.
 */
#include "core/filecommands.h"

#include "core/feedlimit.h"
#include "core/helpers.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "platform/atomicfile.h"
#include "platform/runtime.h"
#include "problemtestutil.h"
#include "support/fakeport.h"
#include "support/hangguard.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace zeva;
using namespace zeva::test;

namespace {

// These message tails are appended to a full file path when an expected port log is built, so each
// expected box text reads as the path followed by the tail.
const QString kOverwrite = QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?");
const QString kChanged = QStringLiteral(" Dosyasındaki veriler değişmiş.\n\nDeğişiklikleri kaydetmek istiyor musunuz?");
const QString kSaveFailed = QStringLiteral(" dosyasını kaydetmede hata!\n\nDeğişiklikler kaydedilmedi.");
const QString kCreated = QStringLiteral("status: Dosya oluşturuldu!");
const QString kSavedAs = QStringLiteral("status: Dosya başarıyla kaydedildi...");
// Built with the same call the code uses for a stored price cell, so it compares equal both to the
// in-memory feed price and to the YMFIAT cell read back from a saved file.
const QString kNewPrice = SDAYA(QStringLiteral("99"), 3);

// Formats an expected port log entry for a message box from its numeric type, its title and its
// text, in the form the port log is compared against.
QString box(int type, const QString& title, const QString& text)
{
    return QStringLiteral("box %1 %2: %3").arg(type).arg(title, text);
}

// A scripted reply to the new-problem dialog, accepted with the given name and type; a default
// NewProblemAnswer stands for a cancelled dialog elsewhere.
NewProblemAnswer newAnswer(const QString& name, int type)
{
    NewProblemAnswer a;
    a.accepted = true;
    a.name = name;
    a.type = type;
    return a;
}

}  // namespace

// tmp, data, port and events are declared before cmd, so they exist when cmd is built from port
// and from hooks that capture this; moving cmd above them would hand it members that are not yet
// constructed.
class FileCommandsTest : public ::testing::Test {
public:
    // The three hooks record a menu refresh, a caption text and an enabled id into events, in the
    // order the command calls them.
    FileCommandsTest()
        : cmd(port, FileCommandHooks{[this] { events << QStringLiteral("menu"); },
                                     [this](const QString& c) { events << QStringLiteral("caption ") + c; },
                                     [this](int id) { events << QStringLiteral("enable %1").arg(id); }})
    {
    }

    // Also called by hand between the cases of ScriptedCommands, so it must leave a fresh problem
    // and no armed fault every time; the Data folder it makes is the folder every at() path points
    // into.
    void SetUp() override
    {
        G().reset();
        testhooks::clearAtomicWriteFault();
        G().CDATAPATH = tmp.path();
        QDir(tmp.path()).mkdir(QStringLiteral("Data"));
        data = tmp.file(QStringLiteral("Data"));
    }
    // Clears the global problem, its data path and any armed write fault, so nothing carries into
    // the next case or test.
    void TearDown() override
    {
        G().reset();
        G().CDATAPATH.clear();
        testhooks::clearAtomicWriteFault();
    }

    // Path of a file inside the Data folder; the name is used as given, so letter case and odd
    // spellings reach the command unchanged.
    QString at(const QString& name) const { return data + QLatin1Char('/') + name; }

    // A saved problem file of 3 feeds and 2 nutrients; nothing stays open.
    void createProblem(const QString& name)
    {
        // Writes an empty table first so ProblemServer has a file to serve, then fills 3 feeds and
        // 2 nutrients and lets PROBDBFUPDATE write them through the quiet port. An ASSERT failure
        // here only returns from this helper; the calling case goes on.
        FakePort quiet;
        DbfTable t = newProblemTable(1);
        ASSERT_TRUE(writeDbfFile(at(name), t));
        G().OPROBSERVER = std::make_shared<ProblemServer>(at(name), t);
        fillProblem(3, 2, 1);
        ASSERT_TRUE(PROBDBFUPDATE(quiet));
        // Resetting afterwards leaves no problem open, so a case starts from a file on disk only.
        G().reset();
    }

    // Opens a problem file and changes a feed price, unsaved.
    void openChanged(const QString& name)
    {
        createProblem(name);
        FakePort quiet;
        // A separate FileCommands on its own port, so this open leaves nothing in the fixture's
        // port log.
        FileCommands opener(quiet);
        ASSERT_TRUE(opener.DOOPENFILE(at(name)));
        // Changing the first feed's price and raising LYMCHANGED leaves an open problem with an
        // unsaved change, which the close and save paths then ask about.
        G().AYMTABLE[0][YMPRICE] = kNewPrice;
        G().LYMCHANGED = true;
    }

    // Hidden entries are listed too, so any dot-file left in the data folder also fails the
    // file-list checks.
    QStringList filesInData() const { return QDir(data).entryList(QDir::Files | QDir::Hidden); }

    TempDir tmp;
    QString data;
    FakePort port;
    QStringList events;
    FileCommands cmd;
};

// Each case: what is on disk and open first, the scripted answers, the
// command, what the user saw, and the state afterwards.
TEST_F(FileCommandsTest, ScriptedCommands)
{
    using Fx = FileCommandsTest;
    // One row of the scripted table; log is a function because the expected texts contain paths
    // that depend on the fixture's temporary folder.
    struct Case {
        const char* what;
        std::function<void(Fx&)> setup;
        std::function<bool(Fx&)> run;
        bool result;
        std::function<QStringList(Fx&)> log;
        std::function<void(Fx&)> check;
    };
    auto newCmd = [](Fx& f) { return f.cmd.YENIDOSYAGIR(); };
    auto openCmd = [](Fx& f) { return f.cmd.FILEOPEN(); };
    auto saveAs = [](Fx& f) { return f.cmd.FKAYDET(); };
    auto closeCmd = [](Fx& f) { return f.cmd.FILECLOSE(); };
    // Being static lets the capture-free keep and unchanged lambdas share it; it keeps its value
    // from case to case, so a case that calls unchanged must call keep in its own setup or it
    // compares against an earlier case's bytes.
    static QByteArray before;  // bytes of a file the case must not change
    auto keep = [](Fx& f, const QString& name) { before = fileBytes(f.at(name)); };
    auto unchanged = [](Fx& f, const QString& name) { EXPECT_EQ(fileBytes(f.at(name)), before) << name.toStdString(); };
    // Checks that the named problem is still the open one with its unsaved price, the state a
    // refused or failed command must leave behind.
    auto stillOpenChanged = [](Fx& f, const QString& name) {
        EXPECT_EQ(openProblemPath(), f.at(name));
        EXPECT_TRUE(G().LYMCHANGED);
        EXPECT_EQ(G().AYMTABLE.value(0).value(YMPRICE), kNewPrice);
    };

    // The cases run in this order through the loop below, each on a freshly emptied data folder
    // and port.
    const QList<Case> cases = {
        {"New with ':' and '/' in the name",
         [](Fx& f) { f.port.newProblems << newAnswer(QStringLiteral(" a/b:c "), 1); },
         newCmd, true,
         [](Fx&) { return QStringList{QStringLiteral("newProblem"), kCreated}; },
         [](Fx& f) {
             // The name " a/b:c " comes out trimmed, with ':' and '/' turned into spaces and the
             // extension added: "a b c.ZVF".
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("a b c.ZVF")});
             const DbfTable t = readTable(f.at(QStringLiteral("a b c.ZVF")));
             ASSERT_EQ(t.recordCount(), 1);
             // A new problem of type 1 is a single record whose YMBMAT holds the header
             // "K,1000.00,TL,Kg," and whose YMSABIT field is 12 wide.
             EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), QStringLiteral("K,1000.00,TL,Kg,"));
             EXPECT_EQ(t.fields().at(t.fieldIndex(QStringLiteral("YMSABIT"))).length, 12);
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("a b c.ZVF")));
             EXPECT_FALSE(G().anyChanged());
             // Exactly two hook events: one menu refresh and a caption made of the title and the
             // full path.
             EXPECT_EQ(f.events, (QStringList{QStringLiteral("menu"),
                                              QStringLiteral("caption ZEVA 2.0 - ") + f.at(QStringLiteral("a b c.ZVF"))}));
         }},
        {"New daily ration",
         [](Fx& f) { f.port.newProblems << newAnswer(QStringLiteral("inek"), 2); },
         newCmd, true,
         [](Fx&) { return QStringList{QStringLiteral("newProblem"), kCreated}; },
         [](Fx& f) {
             const DbfTable t = readTable(f.at(QStringLiteral("inek.ZVF")));
             // Type 2 gives the header "G,1.000,TL,Kg,", an 11-wide YMUSTLIM field, "G" as the
             // first parameter, and an enable event for id 3548.
             EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), QStringLiteral("G,1.000,TL,Kg,"));
             EXPECT_EQ(t.fields().at(t.fieldIndex(QStringLiteral("YMUSTLIM"))).length, 11);
             EXPECT_EQ(G().APARAMS.value(0), QStringLiteral("G"));
             EXPECT_TRUE(f.events.contains(QStringLiteral("enable 3548")));
         }},
        {"New cancelled or blank",
         [](Fx& f) { f.port.newProblems << NewProblemAnswer{} << newAnswer(QStringLiteral("   "), 1); },
         [](Fx& f) { return f.cmd.YENIDOSYAGIR() || f.cmd.YENIDOSYAGIR(); }, false,
         [](Fx&) { return QStringList{QStringLiteral("newProblem"), QStringLiteral("newProblem")}; },
         [](Fx& f) { EXPECT_TRUE(f.filesInData().isEmpty()); }},
        {"New over an existing file, No",
         [&](Fx& f) {
             // The existing file is created and its bytes kept before the answers are scripted.
             f.createProblem(QStringLiteral("ESKI.ZVF"));
             keep(f, QStringLiteral("ESKI.ZVF"));
             f.port.newProblems << newAnswer(QStringLiteral("ESKI"), 1);
             f.port.replies << REPLY_NO;
         },
         newCmd, false,
         [](Fx& f) {
             // The overwrite question is the only box; after No nothing else is asked.
             return QStringList{QStringLiteral("newProblem"),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ESKI.ZVF")) + kOverwrite)};
         },
         [&](Fx& f) {
             unchanged(f, QStringLiteral("ESKI.ZVF"));
             // After No, no problem is open.
             EXPECT_FALSE(G().isOpen());
         }},
        {"New over an existing file, Yes",
         [](Fx& f) {
             f.createProblem(QStringLiteral("ESKI.ZVF"));
             f.port.newProblems << newAnswer(QStringLiteral("ESKI"), 1);
             f.port.replies << REPLY_YES;
         },
         newCmd, true,
         [](Fx& f) {
             return QStringList{QStringLiteral("newProblem"),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ESKI.ZVF")) + kOverwrite),
                                kCreated};
         },
         [](Fx& f) {
             // The old three-feed file is replaced by a one-record table, and the open problem has
             // no feeds.
             EXPECT_EQ(readTable(f.at(QStringLiteral("ESKI.ZVF"))).recordCount(), 1);
             EXPECT_TRUE(G().AYMTABLE.isEmpty());
         }},
        {"New onto the open problem's name, in another letter case",
         [](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             // "acik" differs from the open ACIK.ZVF only in letter case, so the overwrite
             // question comes first and the question about the open problem's change second.
             f.port.newProblems << newAnswer(QStringLiteral("acik"), 2);
             f.port.replies << REPLY_YES << REPLY_YES;  // overwrite, then save the open one first
         },
         newCmd, true,
         [](Fx& f) {
             return QStringList{QStringLiteral("newProblem"),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("acik.ZVF")) + kOverwrite),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged),
                                kCreated};
         },
         [](Fx& f) {
             // Only one file remains, spelled ACIK.ZVF as it was on disk, although the name was
             // given in lower case.
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("ACIK.ZVF")});
             const DbfTable t = readTable(f.at(QStringLiteral("ACIK.ZVF")));
             ASSERT_EQ(t.recordCount(), 1);  // the new problem only: nothing of the old one written over it
             EXPECT_EQ(RTrim(t.value(0, QStringLiteral("YMBMAT"))), QStringLiteral("G,1.000,TL,Kg,"));
             // The single record's feed name is blank, so none of the old feeds survive.
             EXPECT_TRUE(isBlankCell(t.value(0, QStringLiteral("YMADI"))));
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("ACIK.ZVF")));
             EXPECT_TRUE(G().AYMTABLE.isEmpty());
             EXPECT_FALSE(G().anyChanged());
         }},
        {"New stops when the open problem cannot be saved, and makes no file",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             f.port.newProblems << newAnswer(QStringLiteral("YENI"), 2);
             f.port.replies << REPLY_YES;
             testhooks::failAtomicWrite(testhooks::WriteFault::Rename);  // the save in the close
         },
         newCmd, false,
         [](Fx& f) {
             // The save fails inside the close, so the command stops after the error box, before
             // anything is created.
             return QStringList{QStringLiteral("newProblem"),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("ACIK.ZVF")) + kSaveFailed)};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
             // "K" is still the first parameter: the type 2 problem asked for was never made.
             EXPECT_EQ(G().APARAMS.value(0), QStringLiteral("K"));
             unchanged(f, QStringLiteral("ACIK.ZVF"));
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("ACIK.ZVF")});
             // The missing enable event also shows that the new problem was never set up.
             EXPECT_FALSE(f.events.contains(QStringLiteral("enable 3548")));
         }},
        {"New over a file that may not be written: told before anything is asked or closed",
         [&](Fx& f) {
             f.createProblem(QStringLiteral("KORUNAN.ZVF"));
             // Owner-read-only mode makes the existing file one the command may not write.
             ASSERT_TRUE(QFile::setPermissions(f.at(QStringLiteral("KORUNAN.ZVF")), QFileDevice::ReadOwner));
             keep(f, QStringLiteral("KORUNAN.ZVF"));
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             f.port.newProblems << newAnswer(QStringLiteral("KORUNAN"), 1);
         },
         newCmd, false,
         [](Fx& f) {
             // The error and status come right after the name is given, with no overwrite question
             // and no question about the changed ACIK.ZVF.
             return QStringList{QStringLiteral("newProblem"),
                                box(16, QStringLiteral("Hata..."),
                                    f.at(QStringLiteral("KORUNAN.ZVF"))
                                        + QStringLiteral(" dosyası oluşturulamıyor: dosya yazmaya karşı korumalı.")),
                                QStringLiteral("status: Dosya Oluşturmada hata...")};
         },
         [&](Fx& f) {
             unchanged(f, QStringLiteral("KORUNAN.ZVF"));
             // The changed problem stays open and untouched.
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
         }},
        {"New: the table cannot be created",
         [&](Fx& f) {
             f.createProblem(QStringLiteral("ESKI.ZVF"));
             keep(f, QStringLiteral("ESKI.ZVF"));
             f.port.newProblems << newAnswer(QStringLiteral("ESKI"), 1);
             f.port.replies << REPLY_YES;
             // The write step of the atomic write fails while the new table is created after the
             // Yes.
             testhooks::failAtomicWrite(testhooks::WriteFault::Write);
         },
         newCmd, false,
         [](Fx& f) {
             return QStringList{QStringLiteral("newProblem"),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ESKI.ZVF")) + kOverwrite),
                                QStringLiteral("status: Dosya Oluşturmada hata...")};
         },
         [&](Fx& f) {
             unchanged(f, QStringLiteral("ESKI.ZVF"));  // the old file survives a failed creation
             EXPECT_FALSE(G().isOpen());
         }},
        {"Open stops when the open problem cannot be saved",
         [&](Fx& f) {
             f.createProblem(QStringLiteral("DIGER.ZVF"));
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("DIGER.ZVF"));
             f.port.replies << REPLY_YES;
             // The fault takes the save of ACIK.ZVF that the Yes asks for before DIGER.ZVF would
             // be opened.
             testhooks::failAtomicWrite(testhooks::WriteFault::Write);
         },
         openCmd, false,
         [](Fx& f) {
             return QStringList{QStringLiteral("open Aç..."),
                                box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("ACIK.ZVF")) + kSaveFailed)};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
             unchanged(f, QStringLiteral("ACIK.ZVF"));
         }},
        {"Open a name in lower case: the file is found, the caption shows the name as chosen",
         [](Fx& f) {
             f.createProblem(QStringLiteral("DIGER.ZVF"));
             // The chosen name differs from the file on disk only in letter case.
             f.port.fileNames << f.at(QStringLiteral("diger.zvf"));
         },
         openCmd, true,
         [](Fx&) { return QStringList{QStringLiteral("open Aç...")}; },
         [](Fx& f) {
             // The open path is the on-disk spelling, with the three feeds createProblem wrote,
             // while the second event (the caption after the menu refresh) shows the name as
             // chosen.
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("DIGER.ZVF")));
             EXPECT_EQ(G().AYMTABLE.size(), 3);
             EXPECT_EQ(f.events.value(1), QStringLiteral("caption ZEVA 2.0 - ") + f.at(QStringLiteral("diger.zvf")));
         }},
        {"Open refuses other extensions, missing files and files that are no table",
         [](Fx& f) {
             f.createProblem(QStringLiteral("DIGER.ZVF"));
             // x.dbf is a valid table under another extension, so it is refused for its extension
             // alone; BOZUK.ZVF has the right extension but text content.
             QFile::copy(f.at(QStringLiteral("DIGER.ZVF")), f.at(QStringLiteral("x.dbf")));
             QFile bad(f.at(QStringLiteral("BOZUK.ZVF")));
             ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
             bad.write("not a table");
             // The fourth name is empty, which the log shows as the open dialog with no box after
             // it.
             f.port.fileNames << f.at(QStringLiteral("x.dbf")) << f.at(QStringLiteral("YOK.ZVF"))
                              << f.at(QStringLiteral("BOZUK.ZVF")) << QString();
         },
         [](Fx& f) {
             bool opened = false;
             // Four calls consume the four scripted names in order; the result is true if any one
             // of them opened a file.
             for (int i = 0; i < 4; ++i)
                 opened = f.cmd.FILEOPEN() || opened;  // all four, in order
             return opened;
         },
         false,
         [](Fx& f) {
             const QString open = QStringLiteral("open Aç...");
             return QStringList{
                 open, box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("x.dbf")) + QStringLiteral(" dosyası bir ZEVA veri dosyası değil...")),
                 open, box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("YOK.ZVF")) + QStringLiteral(" dosyası bulunamıyor...")),
                 open, box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("BOZUK.ZVF")) + QStringLiteral(" veri dosyasını açmada hata!")),
                 open};
         },
         [](Fx&) { EXPECT_FALSE(G().isOpen()); }},
        {"Save As onto its own file, written another way",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             // The same open file, once through a path with ".." and "." and once in lower case;
             // each spelling is refused as a save onto itself.
             f.port.fileNames << f.data + QStringLiteral("/../Data/./ACIK.ZVF") << f.at(QStringLiteral("acik.zvf"));
         },
         [](Fx& f) { return f.cmd.FKAYDET() || f.cmd.FKAYDET(); }, false,
         [](Fx&) {
             // The status text is matched exactly, spelling included, as the command writes it.
             const QString refused = QStringLiteral("status: Açık dosyayı kendi üzerine kaydetme teşbbüsü...");
             return QStringList{QStringLiteral("save Farklı Kaydet"), refused, QStringLiteral("save Farklı Kaydet"), refused};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));  // not even the pending change is saved
             unchanged(f, QStringLiteral("ACIK.ZVF"));
         }},
        {"Save As without extension",
         [](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             // A name without extension; the check expects ".ZVF" added.
             f.port.fileNames << f.at(QStringLiteral("KOPYA"));
         },
         saveAs, true,
         [](Fx&) { return QStringList{QStringLiteral("save Farklı Kaydet"), kSavedAs}; },
         [](Fx& f) {
             EXPECT_EQ(f.filesInData(), (QStringList{QStringLiteral("ACIK.ZVF"), QStringLiteral("KOPYA.ZVF")}));
             // The copy has the source's bytes, and the source already holds the new price: the
             // source is saved first, then copied, then the copy becomes the open problem.
             EXPECT_EQ(fileBytes(f.at(QStringLiteral("KOPYA.ZVF"))), fileBytes(f.at(QStringLiteral("ACIK.ZVF"))));
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("KOPYA.ZVF")));
             // PROBFILEBASE is the open path without its extension.
             EXPECT_EQ(PROBFILEBASE(), f.at(QStringLiteral("KOPYA")));
             EXPECT_FALSE(G().anyChanged());
             EXPECT_EQ(G().AYMTABLE.value(0).value(YMPRICE), kNewPrice);
             EXPECT_EQ(readTable(f.at(QStringLiteral("ACIK.ZVF"))).value(0, QStringLiteral("YMFIAT")), kNewPrice);
         }},
        {"Save As x.zvf and y.dbf give x.ZVF and y.ZVF",
         [](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             // Lower case ".zvf" and a foreign ".dbf" both end as ".ZVF"; with && the second save
             // runs only if the first succeeded.
             f.port.fileNames << f.at(QStringLiteral("x.zvf")) << f.at(QStringLiteral("y.dbf"));
         },
         [](Fx& f) { return f.cmd.FKAYDET() && f.cmd.FKAYDET(); }, true,
         [](Fx&) { return QStringList{QStringLiteral("save Farklı Kaydet"), kSavedAs, QStringLiteral("save Farklı Kaydet"), kSavedAs}; },
         [](Fx& f) {
             EXPECT_EQ(f.filesInData(), (QStringList{QStringLiteral("ACIK.ZVF"), QStringLiteral("x.ZVF"),
                                                     QStringLiteral("y.ZVF")}));
             // The last copy made is the one left open.
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("y.ZVF")));
         }},
        {"Save As onto an existing file, No",
         [&](Fx& f) {
             f.createProblem(QStringLiteral("DIGER.ZVF"));
             keep(f, QStringLiteral("DIGER.ZVF"));
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("DIGER.ZVF"));
             f.port.replies << REPLY_NO;
         },
         saveAs, false,
         [](Fx& f) {
             // The Save As overwrite question uses type 20, not the 36 of the new-problem
             // question.
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(20, QStringLiteral("Uyarı..."), f.at(QStringLiteral("DIGER.ZVF")) + kOverwrite)};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
             // After No the chosen file keeps its bytes, and the open problem is not saved either.
             unchanged(f, QStringLiteral("DIGER.ZVF"));
         }},
        {"Save As onto an existing file in another letter case, Yes",
         [](Fx& f) {
             f.createProblem(QStringLiteral("DIGER.ZVF"));
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("diger.ZVF"));
             f.port.replies << REPLY_YES;
         },
         saveAs, true,
         [](Fx& f) {
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(20, QStringLiteral("Uyarı..."), f.at(QStringLiteral("diger.ZVF")) + kOverwrite), kSavedAs};
         },
         [](Fx& f) {
             // The existing file is replaced under its on-disk spelling, so no second file
             // appears.
             EXPECT_EQ(f.filesInData(), (QStringList{QStringLiteral("ACIK.ZVF"), QStringLiteral("DIGER.ZVF")}));
             EXPECT_EQ(fileBytes(f.at(QStringLiteral("DIGER.ZVF"))), fileBytes(f.at(QStringLiteral("ACIK.ZVF"))));
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("DIGER.ZVF")));
         }},
        {"Save As: the copy fails",
         [](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("KOPYA.ZVF"));
             testhooks::failAtomicWrite(testhooks::WriteFault::Rename, 1);  // the save passes, the copy fails
         },
         saveAs, false,
         [](Fx& f) {
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("KOPYA.ZVF")) + QStringLiteral(" dosyasına kopyalamada hata!"))};
         },
         [](Fx& f) {
             // No copy is left behind, and the source stays open, saved with the new price.
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("ACIK.ZVF")});
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("ACIK.ZVF")));
             EXPECT_FALSE(G().anyChanged());
             EXPECT_EQ(readTable(f.at(QStringLiteral("ACIK.ZVF"))).value(0, QStringLiteral("YMFIAT")), kNewPrice);
         }},
        {"Save As after a failed save of the source writes the problem into the chosen file",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("KOPYA"));
             testhooks::failAtomicWrite(testhooks::WriteFault::Write);  // the save fails, the new file not
         },
         saveAs, true,
         [](Fx& f) {
             // The source's save error is shown, then Save As goes on and writes the open problem
             // from memory into KOPYA.ZVF.
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("ACIK.ZVF")) + kSaveFailed),
                                kSavedAs};
         },
         [&](Fx& f) {
             // The failed save left the source with its old bytes.
             unchanged(f, QStringLiteral("ACIK.ZVF"));
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("KOPYA.ZVF")));
             // The source closed without a question, the new file opened.
             EXPECT_EQ(f.events, (QStringList{QStringLiteral("menu"), QStringLiteral("menu"),
                                              QStringLiteral("caption ZEVA 2.0 - ") + f.at(QStringLiteral("KOPYA.ZVF"))}));
             EXPECT_FALSE(G().anyChanged());
             EXPECT_EQ(G().AYMTABLE.value(0).value(YMPRICE), kNewPrice);
             // The new file is the source with the change: the same records,
             // field by field, but the one price.
             const DbfTable source = readTable(f.at(QStringLiteral("ACIK.ZVF")));
             const DbfTable copy = readTable(f.at(QStringLiteral("KOPYA.ZVF")));
             ASSERT_EQ(copy.recordCount(), source.recordCount());
             ASSERT_EQ(copy.fields().size(), source.fields().size());
             // Every cell of the copy equals the source's cell except record 0's YMFIAT, which
             // holds the new price.
             for (int r = 0; r < source.recordCount(); ++r)
                 for (int c = 0; c < source.fields().size(); ++c) {
                     const bool price = r == 0 && source.fields().at(c).name == QLatin1String("YMFIAT");
                     EXPECT_EQ(copy.value(r, c), price ? kNewPrice : source.value(r, c)) << r << " " << c;
                 }
             // The source must really lack the change, or the loop above would be comparing two
             // equal files.
             EXPECT_NE(source.value(0, QStringLiteral("YMFIAT")), kNewPrice);
         }},
        {"Save As when the chosen file cannot be written either",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             // The read-only mode makes the source's save fail; the armed fault then takes the
             // write of the new file.
             ASSERT_TRUE(QFile::setPermissions(f.at(QStringLiteral("ACIK.ZVF")), QFile::ReadOwner | QFile::ReadGroup));
             keep(f, QStringLiteral("ACIK.ZVF"));
             f.port.fileNames << f.at(QStringLiteral("KOPYA.ZVF"));
             testhooks::failAtomicWrite(testhooks::WriteFault::Rename, 1);  // a full disk for the new file
         },
         saveAs, false,
         [](Fx& f) {
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("ACIK.ZVF")) + kSaveFailed),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("KOPYA.ZVF")) + kSaveFailed)};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
             unchanged(f, QStringLiteral("ACIK.ZVF"));
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("ACIK.ZVF")});
             // No hook event: nothing was closed or opened.
             EXPECT_TRUE(f.events.isEmpty());
         }},
        {"Save As refused for too many feeds writes nowhere",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             // 83 rows are added to the 3 feeds, giving 86, one more than the 85 that
             // tooManyFeedsText is called with; AYMNAMES grows in step with AYMTABLE.
             for (int j = 3; j < 86; ++j) {
                 G().AYMTABLE << Row{PadR(QStringLiteral("YEM %1").arg(j), 20), blankCell(), blankCell(),
                                     blankCell(), blankCell()};
                 G().AYMNAMES << QStringLiteral("YEM %1").arg(j);
             }
             f.port.fileNames << f.at(QStringLiteral("KOPYA.ZVF"));
         },
         saveAs, false,
         [](Fx&) {
             // The refusal comes after the file name is chosen and before any save, so neither
             // file is touched.
             return QStringList{QStringLiteral("save Farklı Kaydet"),
                                box(16, QStringLiteral("Hata..."), tooManyFeedsText(85) + QStringLiteral("\nKayıt yapılmadı."))};
         },
         [&](Fx& f) {
             unchanged(f, QStringLiteral("ACIK.ZVF"));
             EXPECT_EQ(f.filesInData(), QStringList{QStringLiteral("ACIK.ZVF")});
             EXPECT_EQ(openProblemPath(), f.at(QStringLiteral("ACIK.ZVF")));
         }},
        {"Close with Yes",
         [](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             f.port.replies << REPLY_YES;
         },
         closeCmd, true,
         [](Fx& f) { return QStringList{box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged)}; },
         [](Fx& f) {
             // Closing clears the feed table, the parameters and the change flags and calls only
             // the menu hook, and the file holds the saved price.
             EXPECT_FALSE(G().isOpen());
             EXPECT_TRUE(G().AYMTABLE.isEmpty() && G().APARAMS.isEmpty() && !G().anyChanged());
             EXPECT_EQ(f.events, QStringList{QStringLiteral("menu")});
             EXPECT_EQ(readTable(f.at(QStringLiteral("ACIK.ZVF"))).value(0, QStringLiteral("YMFIAT")), kNewPrice);
         }},
        {"Close with No",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             // No drops the change, so the file keeps its bytes.
             f.port.replies << REPLY_NO;
         },
         closeCmd, true,
         [](Fx& f) { return QStringList{box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged)}; },
         [&](Fx& f) {
             EXPECT_FALSE(G().isOpen());
             EXPECT_TRUE(G().AMATRIX.isEmpty() && !G().anyChanged());
             unchanged(f, QStringLiteral("ACIK.ZVF"));
         }},
        {"Close without a change asks nothing",
         [](Fx& f) {
             f.createProblem(QStringLiteral("ACIK.ZVF"));
             FakePort quiet;
             // Opened through a temporary FileCommands without any change, so the close has
             // nothing to ask.
             ASSERT_TRUE(FileCommands(quiet).DOOPENFILE(f.at(QStringLiteral("ACIK.ZVF"))));
         },
         closeCmd, true,
         [](Fx&) { return QStringList{}; },
         [](Fx&) { EXPECT_FALSE(G().isOpen()); }},
        {"Close with Yes when the save fails: the problem stays open",
         [&](Fx& f) {
             f.openChanged(QStringLiteral("ACIK.ZVF"));
             keep(f, QStringLiteral("ACIK.ZVF"));
             f.port.replies << REPLY_YES;
             // The rename fails in the save that the Yes asks for.
             testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
         },
         closeCmd, false,
         [](Fx& f) {
             return QStringList{box(36, QStringLiteral("Uyarı..."), f.at(QStringLiteral("ACIK.ZVF")) + kChanged),
                                box(16, QStringLiteral("Hata..."), f.at(QStringLiteral("ACIK.ZVF")) + kSaveFailed)};
         },
         [&](Fx& f) {
             stillOpenChanged(f, QStringLiteral("ACIK.ZVF"));
             unchanged(f, QStringLiteral("ACIK.ZVF"));
             // No hook event: the problem was not closed.
             EXPECT_TRUE(f.events.isEmpty());
         }},
    };

    // Each case starts with TearDown, an emptied data folder and SetUp, as a fresh test would.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        for (const QString& f : filesInData())
            QFile::remove(at(f));
        SetUp();
        // Assigning to the member keeps the very object cmd was built with while clearing its
        // scripted answers and its log.
        port = FakePort();
        c.setup(*this);
        // Events are cleared after setup, so only the command's own hook calls are compared.
        events.clear();
        EXPECT_EQ(c.run(*this), c.result);
        EXPECT_EQ(port.log, c.log(*this));
        // Every scripted answer must have been used, so a case cannot pass while a question it
        // scripted was never asked.
        EXPECT_TRUE(port.allAnswersUsed());
        // An armed fault must have been taken by some write, so a fault meant for one save cannot
        // stay pending.
        EXPECT_FALSE(testhooks::atomicWriteFaultPending());
        c.check(*this);
    }
}

// A damaged file, or one that is no problem file, gives the open error and is
// left as it was; nothing is open afterwards.
TEST_F(FileCommandsTest, DamagedFilesGiveTheOpenErrorAndStayUnchanged)
{
    // The good file is the base the cases below cut and patch.
    createProblem(QStringLiteral("IYI.ZVF"));
    const QByteArray good = fileBytes(at(QStringLiteral("IYI.ZVF")));
    // Header length and record length are little-endian 16-bit values at bytes 8 to 9 and 10 to 11
    // of the dBASE header; bytes 0x41 and 0x01, for example, give 65 + 256 = 321.
    const int headerLen = static_cast<unsigned char>(good.at(8)) | (static_cast<unsigned char>(good.at(9)) << 8);
    const int recordLen = static_cast<unsigned char>(good.at(10)) | (static_cast<unsigned char>(good.at(11)) << 8);
    // Byte 4 is the low byte of the record count, and createProblem wrote three records.
    ASSERT_EQ(good.at(4), 3);  // three records
    // Returns a copy of the good bytes with the one byte at the given position replaced.
    auto patched = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    DbfTable crowded = newProblemTable(1);  // one feed more than a matrix row holds
    // 86 records, each named as a feed.
    for (int i = 0; i < 86; ++i)
        crowded.setValue(crowded.appendRecord(), QStringLiteral("YMADI"), feedName(i));

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cases: an empty file, files cut inside or after a record, headers that disagree with the
    // records, plain text, and a table with 86 feeds.
    const Case cases[] = {
        {"zero-length file", QByteArray()},
        {"cut inside the last record", good.left(headerLen + 2 * recordLen + recordLen / 2)},
        {"cut after the second record", good.left(headerLen + 2 * recordLen)},
        {"header counting more records", patched(4, 4)},
        {"header with a wider field", patched(64 + 16, 20)},  // YMFIAT
        {"header with a narrower field", patched(64 + 16, 5)},
        {"not a table", QByteArray("YMADI;YMFIAT\nArpa;1.5\n")},
        {"86 feeds", crowded.toBytes()},
    };
    const QString path = at(QStringLiteral("BOZUK.ZVF"));
    // Each case overwrites the same path and must give only the open error, leave nothing open and
    // keep the bytes as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().reset();
        port = FakePort();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(cmd.DOOPENFILE(path));
        EXPECT_EQ(port.log, QStringList{box(16, QStringLiteral("Hata..."), path + QStringLiteral(" veri dosyasını açmada hata!"))});
        EXPECT_FALSE(G().isOpen());
        EXPECT_TRUE(G().AYMTABLE.isEmpty());
        EXPECT_EQ(fileBytes(path), c.bytes);
    }

    // The same file whole opens; 85 feeds still do.
    port = FakePort();
    EXPECT_TRUE(cmd.DOOPENFILE(at(QStringLiteral("IYI.ZVF"))));
    // Blanking the name of record 85 leaves 85 named feeds, and the open then succeeds with no
    // box.
    crowded.setValue(85, QStringLiteral("YMADI"), QString());
    ASSERT_TRUE(writeDbfFile(path, crowded));
    EXPECT_TRUE(cmd.DOOPENFILE(path));
    EXPECT_EQ(G().AYMTABLE.size(), 85);
    // Neither of the two successful opens showed any box.
    EXPECT_TRUE(port.log.isEmpty());
}

// A matrix that does not fit the file's feed and nutrient tables is cut or
// completed to them as it is read; the open says so first, in a warning, and
// goes on: rows or cells beyond the tables (a last row that is no header
// among them: it is dropped and the default header supplied), and, in a file
// with feeds and nutrients, rows or cells missing. What the save writes opens
// without a word: as many rows as nutrients, each with a cell per feed; no
// cells without feeds; one row of blank cells for feeds without nutrients.
// The open file, unchanged, has been replaced by a pipe when "Farklı Kaydet"
// copies it: the copy fails at once and says so, and nothing is written.
TEST_F(FileCommandsTest, SaveAsDoesNotWaitOnAPipeInTheOpenFilesPlace)
{
    // A problem is open and unchanged, then its file is removed and a FIFO is made in its place.
    createProblem(QStringLiteral("A.ZVF"));
    ASSERT_TRUE(cmd.DOOPENFILE(at(QStringLiteral("A.ZVF"))));
    ASSERT_FALSE(G().anyChanged());
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("A.ZVF"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("A.ZVF"))).constData(), 0644), 0);
    port = FakePort();
    port.fileNames << at(QStringLiteral("B.ZVF"));
    bool saved = true;
    {
        // The guard watches the pipe's path, and hung() tells whether the copy blocked on it.
        test::PipeGuard guard({at(QStringLiteral("A.ZVF"))});
        saved = cmd.FKAYDET();
        EXPECT_FALSE(guard.hung()) << "the copy waited on the pipe";
    }
    EXPECT_FALSE(saved);
    // Only the copy's error box is shown, and no B.ZVF is left.
    EXPECT_EQ(port.boxTexts(BOX_ERROR), QStringList{at(QStringLiteral("B.ZVF")) + QStringLiteral(" dosyasına kopyalamada hata!")});
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("B.ZVF"))));
}

// A feed name another program wrote as UTF-8 into the Windows-1254 table is
// said on opening, naming the table and the record; the file is left as it is.
TEST_F(FileCommandsTest, AUtf8NameInTheProblemFileIsSaidOnOpening)
{
    createProblem(QStringLiteral("A.ZVF"));
    const QString path = at(QStringLiteral("A.ZVF"));
    DbfTable t;
    ASSERT_TRUE(readDbfFile(path, &t));
    const int name = t.fieldIndex(QStringLiteral("YMADI"));
    ASSERT_GE(name, 0);
    // offset starts at 1 to skip the record's deletion flag, then adds the width of every field
    // before YMADI.
    int offset = 1;
    for (int f = 0; f < name; ++f)
        offset += t.fields().at(f).length;
    QByteArray bytes = fileBytes(path);
    // header + record skips the first record, so the name replaced is the second record's, the one
    // the warning names.
    const int header = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    const int record = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
    const int width = t.fields().at(name).length;
    // The UTF-8 bytes are padded with spaces to the field width before they replace the name.
    bytes.replace(header + record + offset, width, QStringLiteral("SOYA KÜSPESİ").toUtf8().leftJustified(width, ' '));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    port = FakePort();
    EXPECT_TRUE(cmd.DOOPENFILE(path));
    // A single warning box, and the open still succeeds.
    EXPECT_EQ(port.log, QStringList{box(48, QStringLiteral("Uyarı..."),
                                        QStringLiteral("A.ZVF: 2. kayıtta UTF-8 ile yazılmış ad var; Windows-1254 "
                                                       "tabloda bozuk görünür (dosya kaydedilmedikçe değiştirilmez)."))});
    // The open leaves the file's bytes exactly as written.
    EXPECT_EQ(fileBytes(path), bytes);
}

// Writes problem tables whose matrix rows disagree with their feed and nutrient records, opens
// each, and checks the warning, the matrix and parameters read, and that a plain save then writes
// a file that opens without a word.
TEST_F(FileCommandsTest, AMatrixThatDoesNotFitItsTablesIsToldBeforeItIsRead)
{
    // Y is a feed name, B a nutrient name and M a matrix row of comma-ended cells; a last M row
    // that starts with a type letter is the header.
    const QString Y = QStringLiteral("YMADI"), B = QStringLiteral("BMADI"), M = QStringLiteral("YMBMAT");
    const QString header = QStringLiteral("K,1000.00,TL,Kg,");
    const QStringList compound{"K", "1000.00", "TL", "Kg"};
    const QStringList ration{"G", "1.000", "TL", "Kg"};
    using Rec = QList<QPair<QString, QString>>;
    // The values index warnings[] below, so their order must match it: none, cut only, padded
    // only, both.
    enum Warning { None, Cut, Padded, Both };
    struct Case {
        const char* what;
        QList<Rec> records;
        Warning warning;
        Table matrix;        // as read
        QStringList params;  // as read
    };
    // b11 is the blank cell; cell and one are numbers padded to the cell width as a stored cell
    // is.
    const QString b11 = blankCell();
    const QString cell = PadL(QStringLiteral("0.0200"), kCellWidth);
    const QString one = PadL(QStringLiteral("1.0000"), kCellWidth);
    // Worked cases: "G,1.000,TL," reads as "G", "1.000", "TL" and an empty fourth parameter; with
    // feeds but no nutrient record, the matrix reads as a single row of one cells.
    const Case cases[] = {
        {"as the save writes it",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,3100,"}}, {{Y, "ARPA"}, {B, "HP"}, {M, "8.5,13,"}}, {{M, header}}},
         None, {{"3350", "3100"}, {"8.5", "13"}}, compound},
        // Feed 2 and its column removed, then a matrix of three cells saved
        // over the two feeds left.
        {"three cells for two feeds",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,3100,2440,"}},
          {{Y, "SOYA KÜSPESİ 48"}, {B, "HP"}, {M, "8.5,13,48.5,"}},
          {{M, header}}},
         Cut, {{"3350", "3100"}, {"8.5", "13"}}, compound},
        {"three rows for two nutrients",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{B, "HP"}, {M, "8.5,"}}, {{M, "0.02,"}}, {{M, header}}},
         Cut, {{"3350"}, {"8.5"}}, compound},
        {"four rows for two nutrients, no header",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{B, "HP"}, {M, "8.5,"}}, {{M, "0.02,"}}, {{M, "0.08,"}}},
         Cut, {{"3350"}, {"8.5"}}, compound},
        // No header; the nutrient record of HP removed, its matrix row kept:
        // the last row is no header but a row beyond the nutrients.
        {"a nutrient removed from a file without a header",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,3100,"}},
          {{Y, "ARPA"}, {B, "KALSIYUM"}, {M, "8.5,13,"}},
          {{M, cell + "," + cell + ","}}},
         Cut, {{"3350", "3100"}, {"8.5", "13"}}, compound},
        {"a last row that begins with a type is the header, whatever its length",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{M, "G,1.000,TL,"}}},
         None, {{"3350"}}, {"G", "1.000", "TL", ""}},
        {"a row after the header",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{M, "G,1.000,TL,Kg,"}}, {{M, "8.5,"}}},
         Cut, {{"3350"}}, ration},
        {"matrix rows without any nutrient", {{{Y, "MISIR"}, {M, "3350,"}}, {{M, header}}}, Cut, {{one}}, compound},
        {"feeds without nutrients as the save writes them",
         {{{Y, "MISIR"}, {M, b11 + "," + b11 + ","}}, {{Y, "ARPA"}, {M, header}}},
         None, {{one, one}}, compound},
        {"fewer cells than feeds",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{Y, "ARPA"}, {B, "HP"}, {M, "8.5,13,"}}, {{M, header}}},
         Padded, {{"3350", b11}, {"8.5", "13"}}, compound},
        {"fewer rows than nutrients",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{B, "HP"}, {M, header}}},
         Padded, {{"3350"}, {b11}}, compound},
        {"feeds and nutrients without any matrix record", {{{Y, "MISIR"}, {B, "ME_KA"}}}, Padded, {{b11}}, compound},
        {"a row too short and one too long",
         {{{Y, "MISIR"}, {B, "ME_KA"}, {M, "3350,"}}, {{Y, "ARPA"}, {B, "HP"}, {M, "8.5,13,48.5,"}}, {{M, header}}},
         Both, {{"3350", b11}, {"8.5", "13"}}, compound},
        {"nutrients without feeds", {{{B, "ME_KA"}, {M, header}}, {{B, "HP"}}}, None, {{}, {}}, compound},
    };
    const QString path = at(QStringLiteral("MATRIS.ZVF"));
    const QString first = path + QStringLiteral(" dosyasının matrisi yem/besin maddesi tablosuyla uyuşmuyor...\n\n");
    const QString cut = QStringLiteral("Tablolarda karşılığı olmayan matris hücreleri ve satırları atılacak.");
    const QString padded =
        QStringLiteral("Matriste karşılığı olmayan yem ve besin maddelerinin hücreleri boş (0) alınacak.");
    // The combined warning is the cut text, a newline, then the padded text, after the common
    // first line.
    const QString warnings[] = {QString(), first + cut, first + padded, first + cut + "\n" + padded};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().reset();
        port = FakePort();
        events.clear();
        DbfTable t = newProblemTable(1);
        for (const Rec& rec : c.records) {
            const int r = t.appendRecord();
            for (const auto& [name, value] : rec)
                t.setValue(r, name, value);
        }
        ASSERT_TRUE(writeDbfFile(path, t));
        // Kept to show that the open, warning or not, does not rewrite the file.
        const QByteArray bytes = fileBytes(path);

        ASSERT_TRUE(cmd.DOOPENFILE(path));
        const QStringList warning{box(BOX_WARNING, QStringLiteral("Uyarı..."), warnings[c.warning])};
        // A file that fits gives no box at all.
        EXPECT_EQ(port.log, c.warning == None ? QStringList{} : warning);
        EXPECT_EQ(events, (QStringList{"menu", "caption ZEVA 2.0 - " + path}));
        EXPECT_TRUE(G().isOpen());
        EXPECT_EQ(G().AMATRIX, c.matrix);
        EXPECT_EQ(G().APARAMS, c.params);
        EXPECT_EQ(fileBytes(path), bytes);

        // A plain save writes the problem as shown: the file opens again
        // without the warning, as the same problem.
        const ActiveProblem shown = G();
        ASSERT_TRUE(cmd.KAYDET());
        EXPECT_FALSE(G().anyChanged());
        G().reset();
        port = FakePort();
        ASSERT_TRUE(cmd.DOOPENFILE(path));
        EXPECT_TRUE(port.log.isEmpty()) << port.log.join(QLatin1Char('|')).toStdString();
        // matrixFit on the saved table confirms the save wrote a matrix that fits its tables.
        EXPECT_TRUE(matrixFit(readTable(path)).fits());
        EXPECT_EQ(G().AYMTABLE, shown.AYMTABLE);
        EXPECT_EQ(G().ABMTABLE, shown.ABMTABLE);
        EXPECT_EQ(G().AMATRIX, shown.AMATRIX);
        EXPECT_EQ(G().APARAMS, shown.APARAMS);
    }

    // Feeds put into a new problem before any nutrient, saved and opened
    // again, as the feed window leaves them: no warning.
    G().reset();
    port = FakePort();
    port.newProblems << newAnswer(QStringLiteral("YEMLER"), 1);
    ASSERT_TRUE(cmd.YENIDOSYAGIR());
    // Two feeds added as the feed window would add them: a row of blank cells, the feed names
    // rebuilt, and a matrix column for each.
    for (int j = 1; j <= 2; ++j) {
        G().AYMTABLE << Row{PadR(feedName(j), kYmNameWidth), b11, b11, b11, b11};
        G().rebuildFeedNames();
        ADDMATCOL(j);
    }
    G().LYMCHANGED = true;
    ASSERT_TRUE(cmd.KAYDET());
    G().reset();
    port = FakePort();
    ASSERT_TRUE(cmd.DOOPENFILE(at(QStringLiteral("YEMLER.ZVF"))));
    EXPECT_TRUE(port.log.isEmpty()) << port.log.join(QLatin1Char('|')).toStdString();
    // The file opens without a warning and with the single nutrient name AGIRLIK.
    EXPECT_EQ(G().ABMNAMES, QStringList{QStringLiteral("AGIRLIK")});
}

// Bytes after the records the header counts (a record another tool wrote
// without counting it, stray bytes after the end-of-file byte) do not stop
// the open: the counted records are the problem, it solves, the open leaves
// the file as it was, and the next save writes it clean.
TEST_F(FileCommandsTest, FilesWithBytesAfterTheirRecordsOpenSolveAndSaveClean)
{
    createProblem(QStringLiteral("IYI.ZVF"));
    const QByteArray good = fileBytes(at(QStringLiteral("IYI.ZVF")));
    // The same header and record lengths as before, read through byteAt.
    const int headerLen = byteAt(good, 8) | byteAt(good, 9) << 8;
    const int recordLen = byteAt(good, 10) | byteAt(good, 11) << 8;
    // A clean file is the header, three records and one end-of-file byte.
    ASSERT_EQ(good.size(), headerLen + 3 * recordLen + 1);
    QByteArray extraRecord = good.mid(headerLen, recordLen);
    // A copy of the first record whose first five bytes after the deletion flag read FAZLA.
    extraRecord.replace(1, 5, "FAZLA");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"one uncounted record", good.left(good.size() - 1) + extraRecord + '\x1A'},
        {"37 stray bytes after the end-of-file byte", good + QByteArray(37, '#')},
    };
    const QString path = at(QStringLiteral("FAZLA.ZVF"));
    const QString report = at(QStringLiteral("FAZLA.TXT"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().reset();
        port = FakePort();
        // The report is removed first so the check below sees only this case's report.
        QFile::remove(report);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        ASSERT_TRUE(cmd.DOOPENFILE(path));
        EXPECT_TRUE(port.log.isEmpty()) << port.log.join(QLatin1Char('|')).toStdString();
        // Only the three counted feeds are read; the FAZLA record is not among them.
        EXPECT_EQ(G().AYMNAMES, (QStringList{feedName(1), feedName(2), feedName(3)}));
        EXPECT_EQ(G().ABMTABLE.size(), 2);
        EXPECT_EQ(fileBytes(path), c.bytes);

        FakePort solver;
        solver.params << ParamAnswer{true, false, QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg")};
        // The solver runs on the opened problem with its own port answering the parameter dialog;
        // its report is expected as FAZLA.TXT, and the problem file is not touched.
        KY_OPTIMIZER opt(solver, G());
        EXPECT_TRUE(opt.RESULT());
        EXPECT_TRUE(fileBytes(report).contains("Optimum"));
        EXPECT_EQ(fileBytes(path), c.bytes);

        G().AYMTABLE[0][YMPRICE] = kNewPrice;
        G().LYMCHANGED = true;
        ASSERT_TRUE(cmd.KAYDET());
        const QByteArray saved = fileBytes(path);
        // The save writes exactly three records and the end-of-file byte, dropping the extra
        // bytes.
        EXPECT_EQ(saved.size(), headerLen + 3 * recordLen + 1);
        EXPECT_EQ(byteAt(saved, 4), 3);
        EXPECT_TRUE(saved.endsWith('\x1A'));
        EXPECT_FALSE(saved.contains("FAZLA"));
        // The 11 bytes at offset 15 past the first record's deletion flag hold the saved price.
        EXPECT_EQ(saved.mid(headerLen + 1 + 15, 11), kNewPrice.toLatin1());
    }
}

// A problem file that is only read-only opens writable and saves; one made
// read-only while it is open is not replaced: the save shows its error and the
// file keeps its bytes. A problem opened through a symbolic link is saved into
// the file the link names, and the link stays.
TEST_F(FileCommandsTest, ReadOnlyFilesAndLinks)
{
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    createProblem(QStringLiteral("SALT.ZVF"));
    const QString path = at(QStringLiteral("SALT.ZVF"));
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    // The file was read-only before the open, yet the save succeeds with no box.
    ASSERT_TRUE(cmd.DOOPENFILE(path));
    G().AYMTABLE[0][YMPRICE] = kNewPrice;
    G().LYMCHANGED = true;
    EXPECT_TRUE(cmd.KAYDET());
    EXPECT_TRUE(port.boxes.isEmpty());
    EXPECT_TRUE(fileBytes(path).contains(kNewPrice.toLatin1()));

    // Made read-only again while it is open, so the next save must fail and leave it.
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    const QByteArray before = fileBytes(path);
    G().AYMTABLE[1][YMPRICE] = kNewPrice;
    G().LYMCHANGED = true;
    EXPECT_FALSE(cmd.KAYDET());
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes[0].type, BOX_ERROR);
    EXPECT_EQ(port.boxes[0].text, path + QStringLiteral(" dosyasını kaydetmede hata!\n\nDeğişiklikler kaydedilmedi."));
    EXPECT_EQ(fileBytes(path), before);
    // The change flag stays set after the failed save.
    EXPECT_TRUE(G().LYMCHANGED);
    G().reset();

    createProblem(QStringLiteral("ASIL.ZVF"));
    // The link lies in the temporary folder, outside Data, and names Data/ASIL.ZVF.
    const QString link = tmp.file(QStringLiteral("BAG.ZVF"));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("ASIL.ZVF")), link));
    port = FakePort();
    ASSERT_TRUE(cmd.DOOPENFILE(link));
    G().AYMTABLE[0][YMPRICE] = kNewPrice;
    G().LYMCHANGED = true;
    EXPECT_TRUE(cmd.KAYDET());
    EXPECT_TRUE(port.boxes.isEmpty());
    // After the save the link is still a link, and the file it names holds the price.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(fileBytes(at(QStringLiteral("ASIL.ZVF"))).contains(kNewPrice.toLatin1()));
}

// As an ordinary user (the tests may run as root, whom no folder stops): a
// problem opened from a folder made read-only after the open, a price changed,
// Save As into the writable data folder. The save into the source fails and
// is told, the new file holds the change, the source keeps its bytes and the
// new file is the open problem. With the data folder read-only too, nothing
// is written anywhere and the problem stays open with its change.
TEST_F(FileCommandsTest, SaveAsFromAFolderMadeReadOnlyAfterTheOpen)
{
    // A temporary folder the unprivileged child can use; the checks inside run in the child and
    // report through check.
    SharedTempDir shared;
    ASSERT_TRUE(shared.valid());
    runUnprivileged([&](ChildChecks& check) {
        const QString sourceDir = shared.file(QStringLiteral("Kaynak"));
        const QString dataDir = shared.file(QStringLiteral("Data"));
        const QString source = sourceDir + QStringLiteral("/ORNEK.ZVF");
        const QString copy = dataDir + QStringLiteral("/YENI.ZVF");
        const QString second = dataDir + QStringLiteral("/IKINCI.ZVF");
        // Returns whether chmod succeeded; 0555 removes write permission from the folder.
        auto chmodDir = [](const QString& dir, mode_t mode) {
            return ::chmod(QFile::encodeName(dir).constData(), mode) == 0;
        };
        CHILD_EXPECT(check, QDir().mkdir(sourceDir) && QDir().mkdir(dataDir));
        G().reset();
        G().CDATAPATH = shared.path();
        {
            FakePort quiet;
            DbfTable t = newProblemTable(1);
            CHILD_EXPECT(check, writeDbfFile(source, t));
            G().OPROBSERVER = std::make_shared<ProblemServer>(source, t);
            fillProblem(3, 2, 1);
            // The source problem is written as createProblem writes one, but into the source
            // folder.
            CHILD_EXPECT(check, PROBDBFUPDATE(quiet));
            G().reset();
        }
        FakePort user;
        FileCommands files(user);
        CHILD_EXPECT(check, files.DOOPENFILE(source));
        // The folder becomes read-only only after the open.
        CHILD_EXPECT(check, chmodDir(sourceDir, 0555));
        const QByteArray before = childRead(source);
        // One matrix cell, row 1 column 2, is changed and LMATCHANGED set, so the close path sees
        // a change.
        G().AMATRIX[1][2] = SDAYA(QStringLiteral("7,25"), 4);
        G().LMATCHANGED = true;

        user.fileNames << copy;
        CHILD_EXPECT(check, files.FKAYDET());
        CHILD_EXPECT(check, user.log == (QStringList{QStringLiteral("save Farklı Kaydet"),
                                                     box(16, QStringLiteral("Hata..."), source + kSaveFailed),
                                                     kSavedAs}));
        CHILD_EXPECT(check, childRead(source) == before);
        CHILD_EXPECT(check, openProblemPath() == copy);
        CHILD_EXPECT(check, !G().anyChanged());
        DbfTable t;
        CHILD_EXPECT(check, readDbfFile(copy, &t));
        // 24 = 2 × (11 + 1) skips two 11-wide cells and their commas, so this is the third cell of
        // record 1's matrix row, expected to hold the changed value.
        CHILD_EXPECT(check, t.value(1, QStringLiteral("YMBMAT")).mid(24, 11) == SDAYA(QStringLiteral("7,25"), 4));

        // Both folders read-only: the second write fails too.
        user = FakePort();
        // The source is opened again from its read-only folder.
        CHILD_EXPECT(check, files.DOOPENFILE(source));
        G().AYMTABLE[0][YMPRICE] = kNewPrice;
        G().LYMCHANGED = true;
        // Now the data folder is read-only too.
        CHILD_EXPECT(check, chmodDir(dataDir, 0555));
        user.fileNames << second;
        CHILD_EXPECT(check, !files.FKAYDET());
        CHILD_EXPECT(check, user.log == (QStringList{QStringLiteral("save Farklı Kaydet"),
                                                     box(16, QStringLiteral("Hata..."), source + kSaveFailed),
                                                     box(16, QStringLiteral("Hata..."), second + kSaveFailed)}));
        CHILD_EXPECT(check, childRead(source) == before);
        CHILD_EXPECT(check, !QFile::exists(second));
        // The problem stays open at the source with its unsaved price.
        CHILD_EXPECT(check, openProblemPath() == source);
        CHILD_EXPECT(check, G().LYMCHANGED && G().AYMTABLE[0][YMPRICE] == kNewPrice);
        // Both folders are made writable again; the results are not checked.
        chmodDir(sourceDir, 0777);
        chmodDir(dataDir, 0777);
    });
}
