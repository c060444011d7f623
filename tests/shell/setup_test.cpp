// The installation step as the user runs it: zeva-setup makes the data
// directory, seeds it once, keeps the user's files and records "Opath" in the
// settings file that ZEVA_SETTINGS names.
#include "support/waits.h"
#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "platform/atomicfile.h"
#include "platform/settingsstore.h"
#include "shell/registry.h"
#include "shell/settings.h"
#include "support/devicenode.h"
#include "support/envguard.h"
#include "support/fakeport.h"
#include "support/tempdir.h"
#include "tools/datasetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace zeva {
namespace {

const QStringList kSeeded = {"Data/BROYLER.ZVF", "Data/SUTINEGI.ZVF", "MATKUMAD.DBF", "MATKUMAD_KARBON.DBF",
                             "MATNRC.DBF", "MATNRC_KARBON.DBF", "MATNRC_SS.DBF"};

class SetupTest : public ::testing::Test {
protected:
    struct Run {
        int code = -1;
        QString out;
    };

    Run setup(const QStringList& args, const QString& dataHome = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEVA_SETTINGS", settings());
        env.insert("XDG_DATA_HOME", dataHome.isNull() ? tmp_.file("xdg") : dataHome);
        env.insert("HOME", tmp_.file("ev"));
        p.setWorkingDirectory(tmp_.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-setup"), args);
        EXPECT_TRUE(p.waitForFinished(zeva::test::scaledMs(60000)));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    QString settings() const { return tmp_.file("ayarlar/zeva.ini"); }
    QString recorded()
    {
        FileSettingsStore store(settings());
        quint32 type = 0;
        SettingsValue value;
        if (store.queryValue(HKEY_LOCAL_MACHINE, kSettingsKey, kOptPath, 2048, &type, &value) != SETTINGS_OK)
            return QString();
        return value.text;
    }
    static QStringList files(const QString& dir)
    {
        QStringList out;
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            out << f;
        for (const QString& f : QDir(dir + "/Data").entryList(QDir::Files))
            out << "Data/" + f;
        out.sort();
        return out;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TempDir tmp_;
};

TEST_F(SetupTest, MakesSeedsAndRecordsTheDataDirectory)
{
    EXPECT_EQ(setup({"--check"}).code, 1) << "nothing recorded yet";

    const QString dir = tmp_.file("veri");
    const Run first = setup({dir});
    ASSERT_EQ(first.code, 0) << first.out.toStdString();
    EXPECT_EQ(recorded(), dir);
    EXPECT_EQ(files(dir), kSeeded);
    for (const QString& f : kSeeded) {  // the user's own files, to save into
        EXPECT_TRUE(QFile::permissions(dir + "/" + f) & QFile::WriteOwner) << f.toStdString();
        EXPECT_FALSE(writeProtected(dir + "/" + f)) << f.toStdString();
    }
    {
        // The example opens as a compound-feed problem.
        test::FakePort port;
        FileCommands files(port);
        ASSERT_TRUE(files.DOOPENFILE(dir + "/Data/BROYLER.ZVF"));
        EXPECT_EQ(G().APARAMS.value(0), QStringLiteral("K"));
        EXPECT_GE(G().AYMNAMES.size(), 2);
        EXPECT_GE(G().ABMNAMES.size(), 2);
        files.FILECLOSE();
        G().reset();
    }

    const Run check = setup({"--check"});
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.out.trimmed(), dir);

    // A second run keeps every file, the user's changes included, and puts
    // back only what is missing.
    QFile own(dir + "/Data/BROYLER.ZVF");
    ASSERT_TRUE(own.open(QIODevice::Append));
    own.write("kullanıcının");
    own.close();
    const QByteArray changed = bytes(dir + "/Data/BROYLER.ZVF");
    const QByteArray table = bytes(dir + "/MATNRC.DBF");
    ASSERT_TRUE(QFile::remove(dir + "/MATKUMAD.DBF"));
    QFile lower(dir + "/Data/sutinegi.zvf");
    ASSERT_TRUE(QFile::rename(dir + "/Data/SUTINEGI.ZVF", lower.fileName()));
    const Run second = setup({dir});
    ASSERT_EQ(second.code, 0) << second.out.toStdString();
    EXPECT_EQ(bytes(dir + "/Data/BROYLER.ZVF"), changed);
    EXPECT_EQ(bytes(dir + "/MATNRC.DBF"), table);
    EXPECT_EQ(files(dir),
              (QStringList{"Data/BROYLER.ZVF", "Data/sutinegi.zvf", "MATKUMAD.DBF", "MATKUMAD_KARBON.DBF", "MATNRC.DBF",
                           "MATNRC_KARBON.DBF", "MATNRC_SS.DBF"}));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size() == 6)
        << "no work folder left behind";
}

TEST_F(SetupTest, DefaultFolderAndRefusals)
{
    const Run run = setup({});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_EQ(recorded(), tmp_.file("xdg/zeva"));
    EXPECT_EQ(files(tmp_.file("xdg/zeva")), kSeeded);

    // A file where the folder should be: refused, the record unchanged.
    QFile file(tmp_.file("dosya"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Run refused = setup({tmp_.file("dosya")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.contains("bir klasör değil")) << refused.out.toStdString();
    EXPECT_EQ(recorded(), tmp_.file("xdg/zeva"));
    EXPECT_EQ(setup({"--yanlis"}).code, 2);
}

// ZEVA_SETTINGS names a pipe or a device: the step ends at once saying why,
// as --check does, and what stands at the name is left as it was.
TEST_F(SetupTest, ASettingsNameThatIsNoFileIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(tmp_.file("ayarlar")));
    const QByteArray name = QFile::encodeName(settings());
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "device");
        QFile::remove(settings());
        // The device is a node of the test's own (see devicenode.h); the pipe
        // comes first, so that a machine where no node can be made skips only this.
        const QString node = tmp_.file(QStringLiteral("aygit"));
        if (!pipe) {
            if (const QString why = test::makeDeviceNode(node); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        const QByteArray nodeName = QFile::encodeName(node);
        ASSERT_EQ(pipe ? ::mkfifo(name.constData(), 0644) : ::symlink(nodeName.constData(), name.constData()), 0);
        const Run refused = setup({tmp_.file("veri")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.out.contains(settings() + " normal bir dosya değil...")) << refused.out.toStdString();
        EXPECT_EQ(setup({"--check"}).code, 1);
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, pipe ? S_IFIFO : S_IFLNK);
    }
}

// A relative or empty XDG_DATA_HOME names no folder: the default under the
// home folder is taken, not a folder below wherever setup was started.
TEST_F(SetupTest, RelativeDataHomeIsPassedOver)
{
    for (const QString& dataHome : {QStringLiteral("xdg-goreli"), QStringLiteral("")}) {
        SCOPED_TRACE(dataHome.toStdString());
        const Run run = setup({}, dataHome);
        ASSERT_EQ(run.code, 0) << run.out.toStdString();
        EXPECT_EQ(recorded(), tmp_.file("ev/.local/share/zeva"));
        EXPECT_FALSE(QFileInfo::exists(tmp_.file("xdg-goreli")));
    }
}

// The program's first start, before its settings are read: a user with no
// data directory recorded gets the default one set up from the sample data,
// as zeva-setup sets it up; a recorded directory that is gone is named and
// offered back, set up again in its place only on Evet; one that is there but
// is no folder is named and left alone.
TEST(FirstStartTest, SetsUpWhereNothingIsRecordedAndOffersAGoneFolderBack)
{
    struct Case {
        const char* name;
        const char* recorded;  // below the test's folder; null: nothing recorded
        const char* dataHome;  // XDG_DATA_HOME below the test's folder
        bool withSamples;
        QList<int> replies;    // to the question, when one is asked
        bool goesOn;
        const char* setUp;     // the directory made, seeded and recorded; null: none
        int boxType;           // the one box's type; 0: none
        QString box;           // the start of the box's text, the test's folder as <T>
        QString then = {};     // the start of a second box's text, an error box; empty: none
    };
    const QString gone = QStringLiteral("Kayıtlı veri klasörü bulunamadı:\r\r<T>/silinen");
    const Case cases[] = {
        {"nothing recorded", nullptr, "xdg", true, {}, true, "xdg/zeva", 0, {}},
        {"nothing recorded, no sample data", nullptr, "xdg", false, {}, true, nullptr, 0, {}},
        {"nothing recorded, no room for the directory", nullptr, "dosya/xdg", true, {}, false, nullptr, BOX_ERROR,
         "Veri klasörü kurulamadı!\r\r"},
        {"recorded and there", "kendi", "xdg", true, {}, true, nullptr, 0, {}},
        {"recorded and gone, set up again", "silinen", "xdg", true, {REPLY_YES}, true, "silinen",
         BOX_YESNO_QUESTION, gone + "\r\rKlasör, programla kurulan örnek verilerle yeniden oluşturulsun mu?"},
        {"recorded and gone, not set up", "silinen", "xdg", true, {REPLY_NO}, false, nullptr, BOX_YESNO_QUESTION,
         gone + "\r\r"},
        {"recorded and gone, no sample data", "silinen", "xdg", false, {}, false, nullptr, BOX_ERROR, gone},
        {"recorded and gone, no room for it", "dosya/silinen", "xdg", true, {REPLY_YES}, false, nullptr,
         BOX_YESNO_QUESTION, "Kayıtlı veri klasörü bulunamadı:\r\r<T>/dosya/silinen\r\r",
         "Veri klasörü kurulamadı!\r\r<T>/dosya/silinen"},
        {"recorded, a file", "dosya", "xdg", true, {}, false, nullptr, BOX_ERROR,
         "Veri klasörü okunamıyor!\r\r<T>/dosya: bir klasör değil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const QByteArray dataHome = QFile::encodeName(tmp.file(c.dataHome));
        test::EnvGuard xdg("XDG_DATA_HOME", &dataHome);
        struct StoreGuard {
            std::shared_ptr<SettingsStore> previous;
            ~StoreGuard() { setSettingsStore(previous); }
        } guard{setSettingsStore(std::make_shared<MemorySettingsStore>())};
        ASSERT_TRUE(QDir().mkpath(tmp.file("kendi")));
        QFile file(tmp.file("dosya"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        CLASS_HKLM reg;
        reg.WORKING_SUBKEY(kSettingsKey);
        if (c.recorded) {
            ASSERT_EQ(reg.WRITESTRING(QString(), kOptPath, tmp.file(c.recorded)), 0);
        }

        test::FakePort port;
        port.replies = c.replies;
        const QString samples = c.withSamples ? QStringLiteral(ZEVA_SOURCE_DIR "/data") : tmp.file("yok");
        EXPECT_EQ(prepareDataDirectory(port, samples), c.goesOn);
        EXPECT_TRUE(port.allAnswersUsed());
        const QString stored = reg.GETSTRING(QString(), kOptPath);
        if (c.setUp) {
            EXPECT_EQ(stored, tmp.file(c.setUp));
            for (const QString& f : kSeeded)
                EXPECT_TRUE(QFileInfo(tmp.file(QString(c.setUp) + "/" + f)).isFile()) << f.toStdString();
        } else {
            EXPECT_EQ(stored, c.recorded ? tmp.file(c.recorded) : QString());
            EXPECT_FALSE(QFileInfo::exists(tmp.file(QString(c.dataHome) + "/zeva")));
            EXPECT_FALSE(QFileInfo::exists(tmp.file("silinen"))) << "a gone directory is made only on Evet";
        }
        EXPECT_FALSE(QFileInfo::exists(tmp.file(QString(c.dataHome) + "/zeva")) && c.recorded)
            << "a recorded directory is never replaced by the default";
        if (c.boxType == 0) {
            EXPECT_TRUE(port.boxes.isEmpty()) << port.log.join('\n').toStdString();
        } else {
            ASSERT_EQ(port.boxes.size(), c.then.isEmpty() ? 1 : 2) << port.log.join('\n').toStdString();
            if (!c.then.isEmpty()) {
                const test::ShownBox& error = port.boxes.value(1);
                EXPECT_EQ(error.type, BOX_ERROR);
                EXPECT_TRUE(error.text.startsWith(QString(c.then).replace(QStringLiteral("<T>"), tmp.path())))
                    << error.text.toStdString();
            }
            const test::ShownBox& box = port.boxes.value(0);
            const QString expected = QString(c.box).replace(QStringLiteral("<T>"), tmp.path());
            EXPECT_EQ(box.type, c.boxType);
            EXPECT_EQ(box.title, c.boxType == BOX_ERROR ? "Hata..." : "Uyarı...");
            EXPECT_TRUE(box.text.startsWith(expected)) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains("Program tam kurulu değil!")) << "the message names the folder";
        }
    }
}

}  // namespace
}  // namespace zeva
