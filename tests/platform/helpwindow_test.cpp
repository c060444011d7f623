// The help window on a small compiled manual: its pages, its tabs in Turkish,
// the index in Turkish order, the search over the full text by the Turkish
// rules of letter case and with suffixed forms, the text size, and the
// launcher that keeps one window for every help key and leaves the installed
// files as they are.
#include "platform/ui/helpwindow.h"

#include "support/tempdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QAction>
#include <QHelpContentModel>
#include <QHelpIndexModel>
#include <QListView>
#include <QTextCursor>
#include <QTextDocument>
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
    EXPECT_EQ(pages, (QStringList{"index.html", "inek.html", "rapor-okuma.html", "sinir.html", "yardim-kullanimi.html"}));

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

// Waits until the index's keywords are read.
void waitForIndex(HelpWindow& w)
{
    QHelpIndexModel* model = w.engine()->indexModel();
    if (model->isCreatingIndex() || model->rowCount() == 0) {
        QSignalSpy created(model, &QHelpIndexModel::indexCreated);
        ASSERT_TRUE(created.wait(10000));
    }
}

TEST(HelpWindow, TheIndexLeadsToThePageOfAKeyword)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    w.showPage(QStringLiteral("index.html"), HelpWindow::Tab::Index);
    waitForIndex(w);
    // In the order of the Turkish alphabet: "ç" after "c", "ğ" after "g",
    // "ı" (capital "I") before "i" (capital "İ").
    EXPECT_EQ(w.indexKeywords(), (QStringList{"Aç...", "Ağırlık birimi", "Azami Fiyat", "Çözüm", "Gölge fiyat", "Işık",
                                              "İnek", "Yardım penceresi"}));
    w.indexFilter()->setText(QStringLiteral("gölge"));
    EXPECT_EQ(w.indexKeywords(), QStringList{"Gölge fiyat"});
    QTest::keyClick(w.indexFilter(), Qt::Key_Return);
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("rapor-okuma.html"));
}

// The word typed narrows the index by the Turkish rules of letter case, and
// the first keyword it begins comes selected.
TEST(HelpWindow, TheIndexFilterFollowsTurkishLetterCase)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    waitForIndex(w);
    const struct {
        const char* typed;
        QStringList shown;
        const char* selected;
    } cases[] = {
        {"inek", {"İnek"}, "İnek"},
        {"İNEK", {"İnek"}, "İnek"},
        {"ışık", {"Işık"}, "Işık"},
        {"IŞIK", {"Işık"}, "Işık"},
        {"ır", {"Ağırlık birimi"}, "Ağırlık birimi"},
        {"FİYAT", {"Azami Fiyat", "Gölge fiyat"}, "Azami Fiyat"},
        {"a", {"Aç...", "Ağırlık birimi", "Azami Fiyat", "Gölge fiyat", "Yardım penceresi"}, "Aç..."},
        {"ağ", {"Ağırlık birimi"}, "Ağırlık birimi"},
    };
    for (const auto& c : cases) {
        w.indexFilter()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(w.indexKeywords(), c.shown) << c.typed;
        EXPECT_EQ(w.index()->currentIndex().data().toString(), QString::fromUtf8(c.selected)) << c.typed;
    }
    w.indexFilter()->setText(QStringLiteral("İNEK"));
    QTest::keyClick(w.indexFilter(), Qt::Key_Return);
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("inek.html"));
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

// The pages a search finds (file names, in order).
QStringList searchPages(HelpWindow& w, const QString& words)
{
    QSignalSpy finished(&w, &HelpWindow::searchFinished);
    w.search(words);
    if (finished.count() == 0 && !finished.wait(20000)) {
        ADD_FAILURE() << "no answer for " << words.toStdString();
        return {};
    }
    QStringList pages;
    for (const QUrl& url : w.resultUrls())
        pages << url.fileName();
    pages.sort();
    return pages;
}

// A word finds what its other-case forms find by the Turkish rules (i/İ and
// ı/I), and its suffixed forms, also where the suffix softens its last
// consonant ("İNEĞİN" for "inek"); the search's own signs typed are words'
// borders, not errors.
TEST(HelpWindow, TheSearchFollowsTurkishLetterCaseAndFindsSuffixedForms)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    const struct {
        const char* words;
        QStringList pages;
    } cases[] = {
        {"inek", {"inek.html", "sinir.html"}},
        {"İNEK", {"inek.html", "sinir.html"}},
        {"sınır", {"rapor-okuma.html", "sinir.html"}},
        {"SINIR", {"rapor-okuma.html", "sinir.html"}},
        {"ilk", {"inek.html"}},
        {"İLK", {"inek.html"}},
        {"ılık", {"inek.html"}},
        {"indeks", {"index.html", "yardim-kullanimi.html"}},
        {"İNDEKS", {"index.html", "yardim-kullanimi.html"}},
        {"inek sınır", {"sinir.html"}},
        {"golge", {"rapor-okuma.html"}},
        {"\"gölge\" -fiyat*", {"rapor-okuma.html"}},
        {"karnabahar", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchPages(w, QString::fromUtf8(c.words)), c.pages) << c.words;
}

// "Yazıyı Büyüt" and "Yazıyı Küçült" change the size of the body text, not
// only of the headings, and the page stays.
TEST(HelpWindow, TheTextSizeButtonsChangeTheBodyText)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    ASSERT_TRUE(w.showPage(QStringLiteral("inek.html"), HelpWindow::Tab::Contents));
    auto sizeOf = [&w](const QString& text) {
        const QTextCursor at = w.browser()->document()->find(text);
        EXPECT_FALSE(at.isNull()) << text.toStdString();
        return at.charFormat().font().pointSizeF();
    };
    const qreal body = sizeOf(QStringLiteral("rasyonu"));
    const qreal heading = sizeOf(QStringLiteral("Süt Sığırları"));
    EXPECT_NEAR(body, 10.0, 0.01);
    QAction* larger = nullptr;
    QAction* smaller = nullptr;
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->text() == QStringLiteral("Yazıyı Büyüt"))
            larger = a;
        if (a->text() == QStringLiteral("Yazıyı Küçült"))
            smaller = a;
    }
    ASSERT_NE(larger, nullptr);
    ASSERT_NE(smaller, nullptr);
    larger->trigger();
    larger->trigger();
    EXPECT_EQ(w.currentUrl().fileName(), QStringLiteral("inek.html"));
    EXPECT_NEAR(sizeOf(QStringLiteral("rasyonu")), body * 1.2, 0.05);
    EXPECT_NEAR(sizeOf(QStringLiteral("Süt Sığırları")), heading * 1.2, 0.05);
    for (int i = 0; i < 4; ++i)
        smaller->trigger();
    EXPECT_NEAR(sizeOf(QStringLiteral("rasyonu")), body * 0.8, 0.05);
    // Another page opened keeps the size chosen.
    ASSERT_TRUE(w.showPage(QStringLiteral("sinir.html"), HelpWindow::Tab::Contents));
    ASSERT_TRUE(w.showPage(QStringLiteral("inek.html"), HelpWindow::Tab::Contents));
    EXPECT_NEAR(sizeOf(QStringLiteral("rasyonu")), body * 0.8, 0.05);
}

// The contents tree shows the page on show, at once, each time.
TEST(HelpWindow, TheContentsFollowThePageShown)
{
    test::TempDir work;
    HelpWindow w(kFixture, work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    w.show();
    QHelpContentModel* model = w.engine()->contentModel();
    if (model->isCreatingContents() || model->rowCount() == 0) {
        QSignalSpy created(model, &QHelpContentModel::contentsCreated);
        ASSERT_TRUE(created.wait(10000));
    }
    for (const char* page : {"rapor-okuma.html", "sinir.html", "index.html", "inek.html", "yardim-kullanimi.html#x"}) {
        ASSERT_TRUE(w.showPage(QString::fromUtf8(page), HelpWindow::Tab::Contents)) << page;
        const QModelIndex current = w.contents()->currentIndex();
        ASSERT_TRUE(current.isValid()) << page;
        EXPECT_EQ(model->contentItemAt(current)->url().fileName(), QString::fromUtf8(page).section('#', 0, 0)) << page;
        EXPECT_TRUE(w.contents()->selectionModel()->isSelected(current)) << page;
    }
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
