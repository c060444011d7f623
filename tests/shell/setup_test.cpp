// The installation step as the user runs it: zeva-setup makes the data
// directory, seeds it once, keeps the user's files and records "Opath" in the
// settings file that ZEVA_SETTINGS names.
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

const QStringList kSeeded = {"Data/BROYLER.ZVF", "Data/SUTINEGI.ZVF", "MATKUMAD.DBF", "MATNRC.DBF"};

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
        EXPECT_TRUE(p.waitForFinished(60000));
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
    EXPECT_EQ(files(dir), (QStringList{"Data/BROYLER.ZVF", "Data/sutinegi.zvf", "MATKUMAD.DBF", "MATNRC.DBF"}));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size() == 3)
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
// as zeva-setup sets it up; a recorded directory that is gone is never set up
// anew, and the start ends with "Program tam kurulu değil!".
TEST(FirstStartTest, SetsUpOnlyWhereNothingIsRecorded)
{
    const QString notInstalled = "Program tam kurulu değil!\r\rÖnce CD'den ZVX-setup.EXE ile programı kurunuz.";
    struct Case {
        const char* name;
        const char* recorded;  // below the test's folder; null: nothing recorded
        const char* dataHome;  // XDG_DATA_HOME below the test's folder
        bool withSamples;
        bool goesOn;
        bool setUp;            // the default directory made, seeded and recorded
        QString box;           // the start of the error box's text; empty: none
    };
    const Case cases[] = {
        {"nothing recorded", nullptr, "xdg", true, true, true, {}},
        {"nothing recorded, no sample data", nullptr, "xdg", false, true, false, {}},
        {"nothing recorded, no room for the directory", nullptr, "dosya/xdg", true, false, false,
         "Veri klasörü kurulamadı!\r\r"},
        {"recorded and there", "kendi", "xdg", true, true, false, {}},
        {"recorded and gone", "silinen", "xdg", true, false, false, notInstalled},
        {"recorded, a file", "dosya", "xdg", true, false, false, notInstalled},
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
        const QString samples = c.withSamples ? QStringLiteral(ZEVA_SOURCE_DIR "/data") : tmp.file("yok");
        EXPECT_EQ(prepareDataDirectory(port, samples), c.goesOn);
        const QString stored = reg.GETSTRING(QString(), kOptPath);
        if (c.setUp) {
            EXPECT_EQ(stored, tmp.file("xdg/zeva"));
            for (const QString& f : kSeeded)
                EXPECT_TRUE(QFileInfo(tmp.file("xdg/zeva/" + f)).isFile()) << f.toStdString();
        } else {
            EXPECT_EQ(stored, c.recorded ? tmp.file(c.recorded) : QString());
            EXPECT_FALSE(QFileInfo::exists(tmp.file(QString(c.dataHome) + "/zeva")));
        }
        EXPECT_FALSE(QFileInfo::exists(tmp.file("silinen"))) << "a gone directory is not made again";
        if (c.box.isEmpty()) {
            EXPECT_TRUE(port.boxes.isEmpty()) << port.log.join('\n').toStdString();
        } else {
            EXPECT_EQ(port.boxes.size(), 1);
            const QString text = port.boxes.value(0).text;
            EXPECT_EQ(port.boxes.value(0).title, "Hata...");
            EXPECT_TRUE(text.startsWith(c.box)) << text.toStdString();
            EXPECT_EQ(text == c.box, c.box == notInstalled) << "a failed set-up says why";
        }
    }
}

}  // namespace
}  // namespace zeva
