// The help window on a small compiled manual: its pages, its tabs in Turkish,
// the search over the full text, and the launcher that keeps one window for
// every help key and leaves the installed files as they are.
#include "platform/ui/helpwindow.h"

#include "support/tempdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zeva {
namespace {

const QString kFixture = QStringLiteral(ZEVA_HELP_FIXTURE);

QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Copies the compiled fixture (collection and documentation) into `dir`.
QString copyOfFixture(const test::TempDir& dir)
{
    for (const QString& name : {QStringLiteral("fixture.qhc"), QStringLiteral("fixture.qch")})
        if (!QFile::copy(QFileInfo(kFixture).absoluteDir().filePath(name), dir.file(name)))
            ADD_FAILURE() << "cannot copy " << name.toStdString();
    return dir.file(QStringLiteral("fixture.qhc"));
}

TEST(HelpWindow, ShowsThePagesOfTheManualWithTurkishTabs)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    QStringList pages = w.pages();
    pages.sort();
    EXPECT_EQ(pages, (QStringList{"index.html", "rapor-okuma.html", "yardim-kullanimi.html"}));

    EXPECT_TRUE(w.showPage(QStringLiteral("rapor-okuma.html"), HelpWindow::Tab::Contents));
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
    EXPECT_EQ(w.currentUrl().scheme(), QStringLiteral("qthelp"));
    EXPECT_TRUE(w.browser()->toPlainText().contains(QStringLiteral("Gölge Fiyat, bir sınırın")))
        << w.browser()->toPlainText().toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Yardım - Raporu Okumak"));

    // A page the manual does not have: the page shown stays.
    EXPECT_FALSE(w.showPage(QStringLiteral("yok.html"), HelpWindow::Tab::Index));
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
    EXPECT_EQ(w.currentTab(), HelpWindow::Tab::Index);

    // A link on a page leads to the page it names.
    ASSERT_TRUE(w.showPage(QStringLiteral("index.html"), HelpWindow::Tab::Contents));
    w.browser()->setSource(w.currentUrl().resolved(QUrl(QStringLiteral("yardim-kullanimi.html"))));
    EXPECT_TRUE(w.browser()->toPlainText().contains(QStringLiteral("İçindekiler, indeks ve arama")));
    w.browser()->backward();
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("index.html"));

    QStringList tabs;
    for (int i = 0; i < w.tabs()->count(); ++i)
        tabs << w.tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"İçindekiler", "İndeks", "Ara"}));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("SearchButton"))->text(), QStringLiteral("A&ra"));
    EXPECT_FALSE(w.indexFilter()->placeholderText().isEmpty());
    EXPECT_FALSE(w.searchEdit()->placeholderText().isEmpty());
}

TEST(HelpWindow, TheIndexLeadsToThePageOfAKeyword)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    w.showPage(QStringLiteral("index.html"), HelpWindow::Tab::Index);
    QHelpIndexModel* model = w.engine()->indexModel();
    if (model->isCreatingIndex() || model->rowCount() == 0) {
        QSignalSpy created(model, &QHelpIndexModel::indexCreated);
        ASSERT_TRUE(created.wait(10000));
    }
    EXPECT_EQ(model->stringList(), (QStringList{"Gölge fiyat", "Yardım penceresi"}));
    w.indexFilter()->setText(QStringLiteral("gölge"));
    EXPECT_EQ(model->stringList(), QStringList{"Gölge fiyat"});
    QTest::keyClick(w.indexFilter(), Qt::Key_Return);
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
}

TEST(HelpWindow, TheSearchFindsAPhraseOfThePages)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    QSignalSpy finished(&w, &HelpWindow::searchFinished);
    w.search(QStringLiteral("gölge fiyat"));
    // The index is built in the background first; the search follows it.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_GE(finished.first().first().toInt(), 1);
    EXPECT_EQ(w.resultTitles(), QStringList{"Raporu Okumak"});
    ASSERT_EQ(w.resultUrls().size(), 1);
    EXPECT_EQ(w.resultUrls().first().fileName(), QStringLiteral("rapor-okuma.html"));
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("SearchState"))->text().isEmpty());

    finished.clear();
    w.search(QStringLiteral("karnabahar"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), 0);
    EXPECT_TRUE(w.resultTitles().isEmpty());
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("SearchState"))->text(),
              QStringLiteral("Hiçbir sayfada bulunamadı."));
}

TEST(HelpWindowLauncher, OneWindowForEveryTopicAndTheInstalledFilesStayAsTheyAre)
{
    test::TempDir installed;
    test::TempDir work;
    const QString collection = copyOfFixture(installed);
    const QByteArray before = digest(collection);
    QStringList asked;
    HelpWindowLauncher launcher(
        QStringLiteral("Yardım"),
        [&asked](const QString& topic) {
            asked << topic;
            return topic == QLatin1String("Rapor") ? QStringLiteral("rapor-okuma.html")
                                                   : QStringLiteral("index.html");
        },
        work.path());

    ASSERT_TRUE(launcher.launch(collection, QStringLiteral("HelpIndex")));
    HelpWindow* w = launcher.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Index);
    EXPECT_EQ(w->currentUrl().fileName(), QStringLiteral("index.html"));

    w->close();
    ASSERT_TRUE(launcher.launch(collection, QStringLiteral("Rapor")));
    EXPECT_EQ(launcher.window(), w) << "the same window again";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Contents);
    EXPECT_EQ(w->currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
    EXPECT_EQ(asked, (QStringList{"HelpIndex", "Rapor"}));

    EXPECT_EQ(digest(collection), before) << "the installed collection is only read";
    EXPECT_TRUE(QFileInfo::exists(work.file(QStringLiteral("fixture.qhc"))));
}

// A working copy cut short (a session that ended while copying, or an older
// manual) is made again whole, and nothing else is left in the work folder.
TEST(HelpWindowLauncher, AWorkingCopyCutShortIsMadeAgain)
{
    test::TempDir installed;
    test::TempDir work;
    const QString collection = copyOfFixture(installed);
    QFile cut(work.file(QStringLiteral("fixture.qhc")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("SQLite format 3");
    cut.close();

    HelpWindowLauncher launcher(QStringLiteral("Yardım"), {}, work.path());
    ASSERT_TRUE(launcher.launch(collection, QStringLiteral("HelpIndex")));
    ASSERT_NE(launcher.window(), nullptr);
    EXPECT_EQ(launcher.window()->currentUrl().fileName(), QStringLiteral("index.html"));
    // The copy is the engine's own to write (it registers the installed
    // documentation in it): whole again, not the cut bytes.
    EXPECT_GT(QFileInfo(work.file(QStringLiteral("fixture.qhc"))).size(), 1024);
    const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{QStringLiteral("fixture.qhc")});
}

// A working copy that cannot be made (a file where the work folder goes, a
// folder where the copy goes) does not keep the manual shut: it opens from the
// installed collection, which stays as it was.
TEST(HelpWindowLauncher, WithoutAWorkingCopyTheInstalledCollectionIsReadAsItIs)
{
    for (const bool fileAsFolder : {true, false}) {
        SCOPED_TRACE(fileAsFolder ? "a file in the work folder's place" : "a folder in the copy's place");
        test::TempDir installed;
        test::TempDir cache;
        const QString collection = copyOfFixture(installed);
        const QByteArray before = digest(collection);
        const QByteArray docBefore = digest(installed.file(QStringLiteral("fixture.qch")));
        const QString work = cache.file(QStringLiteral("help"));
        if (fileAsFolder) {
            QFile file(work);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/fixture.qhc")));
        }
        HelpWindowLauncher launcher(
            QStringLiteral("Yardım"), [](const QString&) { return QStringLiteral("rapor-okuma.html"); }, work);
        ASSERT_TRUE(launcher.launch(collection, QStringLiteral("Rapor")));
        HelpWindow* w = launcher.window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
        delete w;
        EXPECT_EQ(digest(collection), before) << "the installed collection is only read";
        EXPECT_EQ(digest(installed.file(QStringLiteral("fixture.qch"))), docBefore);
        EXPECT_EQ(QDir(installed.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{QStringLiteral("fixture.qch"), QStringLiteral("fixture.qhc")}))
            << "nothing is written beside it";
    }
}

TEST(HelpWindowLauncher, ACollectionThatCannotBeReadOpensNothing)
{
    test::TempDir installed;
    test::TempDir work;
    QFile bad(installed.file(QStringLiteral("zeva.qhc")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a help collection");
    bad.close();
    HelpWindowLauncher launcher(QStringLiteral("Yardım"), {}, work.path());
    EXPECT_FALSE(launcher.launch(bad.fileName(), QStringLiteral("HelpIndex")));
    EXPECT_EQ(launcher.window(), nullptr);

    // The documentation gone from beside the collection: nothing to show.
    const QString collection = copyOfFixture(installed);
    ASSERT_TRUE(QFile::remove(installed.file(QStringLiteral("fixture.qch"))));
    EXPECT_FALSE(launcher.launch(collection, QStringLiteral("HelpIndex")));
    EXPECT_EQ(launcher.window(), nullptr);
}

}  // namespace
}  // namespace zeva
