// The manual as the program ships it: every page a help key can ask for is in
// the compiled help; every link, picture and contents entry of the manual
// leads to a page of it; every menu caption, key and dialog label the manual
// quotes is one of the program's, so the manual cannot drift from the
// program; and the help window that F1, F2 and F3 open from the program's
// windows shows the page asked for and finds "Gölge Fiyat" in its search.
#include "support/waits.h"
#include "core/activeproblem.h"
#include "core/numeric.h"
#include "core/ui/sweepwindow.h"
#include "editing/entrytables.h"
#include "editing/ui/entrywindowopeners.h"
#include "editing/ui/entrywindows.h"
#include "platform/runtime.h"
#include "platform/ui/controls.h"
#include "platform/ui/helpwindow.h"
#include "refmatrix/ui/addkmmwin.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "reports/ui/reportpads.h"
#include "reports/ui/sweepcommands.h"
#include "resources/entrymenus.h"
#include "resources/menus.h"
#include "resources/padmenus.h"
#include "resources/refmenus.h"
#include "shell/helptopics.h"
#include "shell/menustate.h"
#include "shell/shellcommands.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/menuhost.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/programenv.h"
#include "support/sampledata.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QListView>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QWindow>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace zeva {
namespace {

const QString kManual = QStringLiteral(ZEVA_SOURCE_DIR "/help/manual");
const QString kProject = QStringLiteral(ZEVA_SOURCE_DIR "/help/zeva.qhp");

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

QStringList manualPages()
{
    return QDir(kManual).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// The page names the compiled help holds, read from the collection the
// program opens (read only).
QSet<QString> compiledPages()
{
    QSet<QString> pages;
    QHelpEngineCore engine(helpFilePath());
    engine.setReadOnly(true);
    if (!engine.setupData()) {
        ADD_FAILURE() << "cannot read " << helpFilePath().toStdString() << ": " << engine.error().toStdString();
        return pages;
    }
    for (const QString& ns : engine.registeredDocumentations())
        for (const QUrl& url : engine.files(ns, QString(), QStringLiteral("html")))
            pages.insert(url.fileName());
    return pages;
}

// ---------------------------------------------------------------- topics

// The ids of a page of the manual.
QStringList anchorsInPage(const QString& page)
{
    static const QRegularExpression anchor(QStringLiteral("\\bid\\s*=\\s*\"([^\"]+)\""));
    QStringList ids;
    for (auto m = anchor.globalMatch(readText(QDir(kManual).filePath(page))); m.hasNext();)
        ids << m.next().captured(1);
    return ids;
}

// Which page each window's help key opens.
TEST(Manual, EveryPageAHelpKeyOpensIsInTheBuiltHelp)
{
    const struct {
        const char* window;
        QString topic;  // as the window sends it
        const char* page;
    } windows[] = {
        {"main window, \"&İndeks\" F1 (and every child window's F1)", QStringLiteral("HelpIndex"), "index.html"},
        {"main window, \"İ&çindekiler\" F2", QStringLiteral("HelpContents"), "icindekiler.html"},
        {"every window, \"Yardım &Kullanımı\" F3", helpOnHelpTopic(), "yardim-kullanimi.html"},
        {"YM_GIRISWIN F2", entryKindInfo(EntryKind::Feed).helpTopic, "yem-maddesi-verileri.html"},
        {"BM_GIRISWIN F2", entryKindInfo(EntryKind::Nutrient).helpTopic, "besin-maddesi-verileri.html"},
        {"BMO_GIRISWIN F2", entryKindInfo(EntryKind::Ratio).helpTopic, "besin-maddesi-oranlari.html"},
        {"AMAT_GIRISWIN F2", QStringLiteral("Aktif Matris Yazımı"), "aktif-matris-yazimi.html"},
        {"STDDATAWINDOW (as fed) F2", QStringLiteral("Havada Kuru Matris"), "referans-matris-penceresi.html"},
        {"STDDATAWINDOW (dry matter) F2", QStringLiteral("Kuru Madde Esaslı Matris"),
         "referans-matris-penceresi.html"},
        {"ADD_KMM_WIN F2", QStringLiteral("Kuru Madde Esaslı Matrise Ekle"), "km-esasli-matrise-ekle.html"},
        {"PADWIN F2", QStringLiteral("Rapor Editörü"), "rapor-editoru.html"},
        {"SweepWindow F2", kSweepHelpTopic, "tarama.html"},
    };
    const QSet<QString> built = compiledPages();
    ASSERT_FALSE(built.isEmpty());
    for (const auto& w : windows) {
        EXPECT_EQ(helpPageOf(w.topic), QString::fromUtf8(w.page)) << w.window;
        EXPECT_TRUE(built.contains(QString::fromUtf8(w.page))) << w.window << ": " << w.page;
    }
    // Every topic of the table, whoever sends it.
    for (const HelpTopic& t : helpTopics()) {
        const QString target = QString::fromUtf8(t.page);
        const QString page = target.section(QLatin1Char('#'), 0, 0);
        EXPECT_TRUE(built.contains(page)) << t.topic << ": " << t.page;
        if (target.contains(QLatin1Char('#'))) {
            EXPECT_TRUE(anchorsInPage(page).contains(target.section(QLatin1Char('#'), 1))) << t.topic << ": " << t.page;
        }
    }
    // A topic nobody mapped falls back on the index.
    EXPECT_EQ(helpPageOf(QStringLiteral("Bilinmeyen Konu")), QStringLiteral("index.html"));

    // F1 in a dialog: its page, and its part of the page where it has one.
    static const QRegularExpression anchor(QStringLiteral("\\bid\\s*=\\s*\"([^\"]+)\""));
    for (const HelpTopic& t : dialogHelpTopics()) {
        const QString target = QString::fromUtf8(t.page);
        const QString page = target.section(QLatin1Char('#'), 0, 0);
        EXPECT_EQ(helpPageOf(dialogHelpTopic(QString::fromUtf8(t.topic))), target) << t.topic;
        EXPECT_TRUE(built.contains(page)) << t.topic << ": " << t.page;
        if (target.contains(QLatin1Char('#'))) {
            QStringList ids;
            for (auto m = anchor.globalMatch(readText(QDir(kManual).filePath(page))); m.hasNext();)
                ids << m.next().captured(1);
            EXPECT_TRUE(ids.contains(target.section(QLatin1Char('#'), 1))) << t.topic << ": " << t.page;
        }
    }
    EXPECT_EQ(dialogHelpTopic(QStringLiteral("BilinmeyenDiyalog")), QStringLiteral("HelpIndex"));
}

// ---------------------------------------------------------------- links

// The files the project lists, relative to the manual's folder.
QSet<QString> projectFiles()
{
    QSet<QString> files;
    static const QRegularExpression file(QStringLiteral("<file>\\s*manual/([^<]+?)\\s*</file>"));
    for (auto m = file.globalMatch(readText(kProject)); m.hasNext();)
        files.insert(m.next().captured(1));
    return files;
}

QSet<QString> anchorsOf(const QString& page)
{
    QSet<QString> anchors;
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]+)\""));
    for (auto m = anchor.globalMatch(readText(QDir(kManual).filePath(page))); m.hasNext();)
        anchors.insert(m.next().captured(1));
    return anchors;
}

// A local target ("page.html#part", "images/x.png") seen from `from` (a
// file of the manual): empty when it resolves, else what is wrong.
QString checkTarget(const QString& from, const QString& target, const QSet<QString>& listed)
{
    const QUrl url(target);
    if (!url.scheme().isEmpty())
        return QString();  // a link out of the manual
    const QString path = url.path();
    const QString file =
        path.isEmpty() ? from : QDir::cleanPath(QFileInfo(from).path() + QLatin1Char('/') + path).remove(QRegularExpression(QStringLiteral("^\\./")));
    if (file.startsWith(QLatin1String("../")))
        return QStringLiteral("leads out of the manual");
    if (!QFileInfo(QDir(kManual).filePath(file)).isFile())
        return QStringLiteral("no file ") + file;
    if (!listed.contains(file))
        return file + QStringLiteral(" is not listed in zeva.qhp");
    if (url.hasFragment() && !anchorsOf(file).contains(url.fragment()))
        return QStringLiteral("no anchor #") + url.fragment() + QStringLiteral(" in ") + file;
    return QString();
}

TEST(Manual, EveryLinkAndPictureLeadsToAFileOfTheHelp)
{
    const QSet<QString> listed = projectFiles();
    ASSERT_FALSE(listed.isEmpty());
    const QStringList pages = manualPages();
    ASSERT_FALSE(pages.isEmpty());
    static const QRegularExpression ref(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    int links = 0;
    for (const QString& page : pages) {
        EXPECT_TRUE(listed.contains(page)) << page.toStdString() << " is not listed in zeva.qhp";
        for (auto m = ref.globalMatch(readText(QDir(kManual).filePath(page))); m.hasNext();) {
            const QString target = QTextDocumentFragment::fromHtml(m.next().captured(1)).toPlainText();
            EXPECT_FALSE(target.isEmpty()) << page.toStdString() << ": an empty link";
            EXPECT_EQ(checkTarget(page, target, listed), QString()) << page.toStdString() << " -> " << target.toStdString();
            ++links;
        }
    }
    EXPECT_GT(links, pages.size());

    // The contents and the index of the project lead to pages too, and every
    // file it lists is there.
    static const QRegularExpression projectRef(QStringLiteral("\\bref\\s*=\\s*\"manual/([^\"]+)\""));
    const QString project = readText(kProject);
    for (auto m = projectRef.globalMatch(project); m.hasNext();) {
        const QString target = m.next().captured(1);
        EXPECT_EQ(checkTarget(QStringLiteral("index.html"), target, listed), QString()) << "zeva.qhp: " << target.toStdString();
    }
    for (const QString& file : listed)
        EXPECT_TRUE(QFileInfo(QDir(kManual).filePath(file)).isFile()) << "zeva.qhp lists " << file.toStdString();
    EXPECT_EQ(QRegularExpression(QStringLiteral("\\bref\\s*=\\s*\"(?!manual/)")).match(project).hasMatch(), false)
        << "a reference outside manual/";
}

// ---------------------------------------------------------------- captions

// A caption as the user reads it: no access-key "&" ("&&" is one "&"), no
// key text after the tab, blanks as one.
QString shown(QString caption)
{
    caption = caption.section(QLatin1Char('\t'), 0, 0);
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption.simplified();
}

QString keyText(bool ctrl, Qt::Key key)
{
    return QKeySequence(ctrl ? QKeyCombination(Qt::ControlModifier, key) : QKeyCombination(key))
        .toString(QKeySequence::PortableText);
}

const res::MenuTable* const kMenus[] = {
    &res::emptyShellMenu(), &res::standardShellMenu(), &res::bmGirMenu(),    &res::bmContMenu(),
    &res::ymGirMenu(),      &res::ymConMenu(),         &res::bmoGirMenu(),   &res::bmoContMenu(),
    &res::amatGirMenu(),    &res::amContMenu(),        &res::standardPadMenu(), &res::edContMenu(),
    &res::dwContMenu(),     &res::rmeMenu(),           &res::akmmConMenu(),
};

// The string literals of the program's sources, as the program shows them.
QStringList sourceTexts(const QStringList& files)
{
    QStringList texts;
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    for (const QString& path : files) {
        for (auto m = literal.globalMatch(readText(path)); m.hasNext();) {
            QString s = m.next().captured(1);
            s.replace(QLatin1String("\\t"), QStringLiteral("\t"))
                .replace(QLatin1String("\\n"), QStringLiteral("\n"))
                .replace(QLatin1String("\\r"), QStringLiteral("\r"))
                .replace(QLatin1String("\\\""), QStringLiteral("\""))
                .replace(QLatin1String("\\\\"), QStringLiteral("\\"));
            texts << s;
        }
    }
    return texts;
}

QStringList programSources()
{
    QStringList files;
    for (const char* folder : {"platform", "core", "shell", "editing", "refmatrix", "reports", "requirements",
                               "utility", "controls", "resources", "planning", "library"}) {
        QDirIterator it(QStringLiteral(ZEVA_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

// What the manual quotes in <span class="kind">...</span> or <kbd>...</kbd>,
// page by page.
QList<QPair<QString, QString>> quoted(const QString& pattern)
{
    QList<QPair<QString, QString>> found;
    const QRegularExpression quote(pattern);
    for (const QString& page : manualPages())
        for (auto m = quote.globalMatch(readText(QDir(kManual).filePath(page))); m.hasNext();)
            found.append({page, QTextDocumentFragment::fromHtml(m.next().captured(1)).toPlainText().simplified()});
    return found;
}

TEST(Manual, EveryCaptionKeyAndLabelItQuotesIsTheProgramsOwn)
{
    QSet<QString> menuCaptions;
    QSet<QString> keys;
    for (const res::MenuTable* table : kMenus) {
        for (const res::MenuEntry& e : table->entries) {
            if (!e.caption)
                continue;
            const QString caption = QString::fromUtf8(e.caption);
            menuCaptions.insert(shown(caption));
            if (caption.contains(QLatin1Char('\t')))
                keys.insert(caption.section(QLatin1Char('\t'), 1).trimmed());
        }
        for (const res::AccelEntry& a : table->accelerators)
            keys.insert(keyText(a.ctrl, a.key));
    }
    // A label's leader dots and colon ("Mikser kapasitesi..:") are no part
    // of its name.
    static const QRegularExpression leader(QStringLiteral("[\\s.:]+$"));
    QSet<QString> labels;
    for (const QString& text : sourceTexts(programSources()))
        labels.insert(shown(text).remove(leader));

    const auto menus = quoted(QStringLiteral("<span class=\"menu\">(.*?)</span>"));
    const auto dialogs = quoted(QStringLiteral("<span class=\"dlg\">(.*?)</span>"));
    const auto kbds = quoted(QStringLiteral("<kbd>(.*?)</kbd>"));
    EXPECT_FALSE(menus.isEmpty());
    EXPECT_FALSE(dialogs.isEmpty());
    EXPECT_FALSE(kbds.isEmpty());
    for (const auto& [page, caption] : menus)
        EXPECT_TRUE(menuCaptions.contains(caption)) << page.toStdString() << ": no menu item \"" << caption.toStdString() << "\"";
    for (const auto& [page, label] : dialogs)
        EXPECT_TRUE(labels.contains(QString(label).remove(leader))) << page.toStdString() << ": no dialog text \"" << label.toStdString() << "\"";
    for (const auto& [page, key] : kbds)
        EXPECT_TRUE(keys.contains(QString(key).remove(QLatin1Char(' ')))) << page.toStdString() << ": no key " << key.toStdString();
}

// ---------------------------------------------------------------- the window

// The main window as the program wires it, on the installed examples.
class HelpInTheProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(test::installSampleData(tmp_.path()), QString()); }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    STANDARDSHELLWINDOW& window()
    {
        window_ = std::make_unique<STANDARDSHELLWINDOW>();
        STANDARDSHELLWINDOW& w = *window_;
        installEntryWindowCommands(w);
        installReferenceMatrixCommands(w);
        installReportPadCommands(w);
        installSweepCommands(w);
        w.qtPort()->setToneWait(false);
        w.qtPort()->setDialogRunner([this](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            boxes_ << d.windowTitle() + QStringLiteral(": ") + (box ? box->text() : d.metaObject()->className());
            d.open();
            d.reject();
            return d.result();
        });
        w.resize(900, 650);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, zeva::test::scaledMs(5000)));
        return w;
    }

    static HelpWindow* helpWindow()
    {
        HelpWindow* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<HelpWindow*>(top); h && h->isVisible()) {
                EXPECT_EQ(found, nullptr) << "two help windows";
                found = h;
            }
        return found;
    }

    // A key pressed in the program (back in front of the help window), in
    // the widget that has the focus there.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), zeva::test::scaledMs(5000)));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        QTest::keyClick(target, key, mods);
        QCoreApplication::processEvents();
    }

    test::TempDir tmp_;
    test::ProgramEnvironment env_{tmp_.path()};
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
    QStringList boxes_;
};

TEST_F(HelpInTheProgram, TheHelpKeysOpenOneWindowOnTheirPagesAndItsSearchFindsGolgeFiyat)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));

    // F1 in the main window: the index.
    press(Qt::Key_F1);
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr) << boxes_.join('\n').toStdString();
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("index.html"));
    EXPECT_EQ(help->currentTab(), HelpWindow::Tab::Index);
    EXPECT_EQ(help->tabs()->tabText(1), QStringLiteral("İndeks"));
    EXPECT_TRUE(help->windowTitle().startsWith(QStringLiteral("ZEVA 2.0 Yardım")));

    // F2 in the feed window: its own page, in the same window.
    press(Qt::Key_V, Qt::ControlModifier);
    QMdiSubWindow* feeds = w.mdiArea()->activeSubWindow();
    ASSERT_NE(feeds, nullptr);
    EXPECT_EQ(feeds->objectName(), QStringLiteral("YM_GIRISWIN"));
    press(Qt::Key_F2);
    EXPECT_EQ(helpWindow(), help);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("yem-maddesi-verileri.html"));
    EXPECT_EQ(help->currentTab(), HelpWindow::Tab::Contents);

    // F3: the page on the help window; F1 after it still the program's index.
    press(Qt::Key_F3);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("yardim-kullanimi.html"));
    press(Qt::Key_F1);
    EXPECT_EQ(helpWindow(), help);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("index.html"));

    // F2 in the report pad and in the reference-matrix window.
    w.mdiArea()->closeAllSubWindows();
    press(Qt::Key_E, Qt::ControlModifier);  // "Rapor &Editörü\tCtrl+E"
    ASSERT_NE(w.mdiArea()->activeSubWindow(), nullptr);
    press(Qt::Key_F2);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("rapor-editoru.html"));
    w.mdiArea()->closeAllSubWindows();
    w.mainMenu()->action(3567)->trigger();  // "&Havada Kuru"
    w.mainMenu()->action(3572)->trigger();  // "&Matris Yazımı"
    ASSERT_NE(w.mdiArea()->activeSubWindow(), nullptr);
    press(Qt::Key_F2);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("referans-matris-penceresi.html"));
    EXPECT_EQ(helpWindow(), help);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();

    // The full-text search finds the page on reading the report.
    QSignalSpy finished(help, &HelpWindow::searchFinished);
    help->search(QStringLiteral("Gölge Fiyat"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
    QStringList found;
    for (const QUrl& url : help->resultUrls())
        found << url.fileName();
    EXPECT_TRUE(found.contains(QStringLiteral("cozum-raporu.html"))) << found.join(' ').toStdString();

    // A word and its other-case form by the Turkish rules find the same
    // pages: "inek" the pages on the cow's requirements and the first steps.
    auto pagesFor = [help](const QString& words) {
        QSignalSpy done(help, &HelpWindow::searchFinished);
        help->search(words);
        EXPECT_TRUE(done.count() > 0 || done.wait(30000)) << words.toStdString();
        QStringList pages;
        for (const QUrl& url : help->resultUrls())
            pages << url.fileName();
        pages.sort();
        return pages;
    };
    const QStringList inek = pagesFor(QStringLiteral("inek"));
    EXPECT_TRUE(inek.contains(QStringLiteral("ihtiyac-modeli.html"))) << inek.join(' ').toStdString();
    EXPECT_TRUE(inek.contains(QStringLiteral("ilk-adimlar.html"))) << inek.join(' ').toStdString();
    EXPECT_EQ(pagesFor(QStringLiteral("İNEK")), inek);
    const QStringList sinir = pagesFor(QStringLiteral("sınır"));
    EXPECT_TRUE(sinir.contains(QStringLiteral("parametre-giris.html"))) << sinir.join(' ').toStdString();
    EXPECT_EQ(pagesFor(QStringLiteral("SINIR")), sinir);
    // "ı" and "i" stay apart: "ısı" finds none of the pages of "isimde", and
    // "INEK" is "ınek" (the example file INEK1 of the first steps), not "inek".
    const QStringList isi = pagesFor(QStringLiteral("isi"));
    EXPECT_TRUE(isi.contains(QStringLiteral("kullanicilar.html"))) << isi.join(' ').toStdString();
    EXPECT_EQ(pagesFor(QStringLiteral("ısı")), QStringList());
    EXPECT_EQ(pagesFor(QStringLiteral("INEK")), QStringList{QStringLiteral("ilk-adimlar.html")});
}

// F2 in the sweep's chart window, which has no menu of its own: its page, not
// the contents that the frame's menu gives for F2; with report pads open the
// frame shows the pad's menu, whose F2 is the pad's page, and the chart
// window still asks for its own. F1 there is still the index.
TEST_F(HelpInTheProgram, F2InTheSweepChartOpensThePageOnTheSweep)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));
    w.setDialogRunner([](QDialog& d) {
        auto* dialog = qobject_cast<SweepDialog*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->CBHEDEF->setCurrentIndex(dialog->CBHEDEF->findText(QStringLiteral("MISIR fiyatı")));
        dialog->BASLANGIC->setText(QStringLiteral("8"));
        dialog->BITIS->setText(QStringLiteral("14"));
        dialog->ADIMSAYISI->setText(QStringLiteral("6"));
        dialog->pbTamam->click();
        return dialog->result();
    });
    auto sweepFromTheMenu = [&] {
        QAction* item = w.mainMenu()->action(ITEM_TARAMA);  // "Fiyat / Limit &Taraması..."
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = w.mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(qobject_cast<SweepWindow*>(sub->widget()), nullptr);
    };

    for (const bool padsOpen : {false, true}) {
        SCOPED_TRACE(padsOpen ? "report pad open" : "main menu");
        w.mdiArea()->closeAllSubWindows();
        if (padsOpen) {
            press(Qt::Key_E, Qt::ControlModifier);  // "Rapor &Editörü\tCtrl+E": the pad's menu on show
            ASSERT_NE(w.mdiArea()->activeSubWindow(), nullptr);
        }
        if (HelpWindow* open = helpWindow())
            open->close();
        sweepFromTheMenu();
        press(Qt::Key_F2);
        HelpWindow* help = helpWindow();
        ASSERT_NE(help, nullptr) << boxes_.join('\n').toStdString();
        EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("tarama.html"));
        press(Qt::Key_F1);
        EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("index.html"));
    }
    // The main menu's "İ&çindekiler" chosen from the menu is still the contents.
    w.mdiArea()->closeAllSubWindows();
    sweepFromTheMenu();
    w.mainMenu()->action(3578)->trigger();  // "İ&çindekiler\tF2"
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_EQ(helpWindow()->currentUrl().fileName(), QStringLiteral("icindekiler.html"));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
}

// Qt's warnings while it lives ("Ambiguous shortcut overload" among them).
class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&WarningLog::record)) { active_ = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
    }
    QStringList lines;

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (active_ && type != QtDebugMsg && type != QtInfoMsg)
            active_->lines << text;
    }
    static inline WarningLog* active_ = nullptr;
    QtMessageHandler previous_;
};

// The window that adds the solved formula to the dry-matter matrix, opened
// from the menu: while it is active its menu is the frame's and its own help
// keys are the live ones (F1 the index, F2 its page, F3 the page on the help
// window, F4 the about box), with no key claimed twice.
TEST_F(HelpInTheProgram, TheFormulaWindowsOwnHelpKeysWinWhileItIsActive)
{
    STANDARDSHELLWINDOW& w = window();
    QStringList about;
    auto answer = [this, &about](QDialog& d) {
        d.open();
        if (d.objectName() == QLatin1String("ZVXHAKKINDA")) {
            about << d.windowTitle();
            d.reject();
            return d.result();
        }
        return test::agree(d, &boxes_);
    };
    w.qtPort()->setDialogRunner(answer);
    w.setDialogRunner(answer);
    ASSERT_TRUE(w.DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));
    // The example carries no dry-matter ratio: every feed gets 88 %.
    ActiveProblem& p = G();
    p.ABMTABLE << Row{PadR(QStringLiteral("KMO"), 15), PadL(QStringLiteral("%"), 11), blankCell(), blankCell(),
                      blankCell()};
    p.AMATRIX << Row(p.AYMNAMES.size(), PadL(QStringLiteral("88.0000"), 11));
    p.rebuildNutrientNames();
    p.matrixReplaced();
    w.mainMenu()->action(3550)->trigger();  // "Yem &Formülü"
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.mainMenu()->isEnabled(3564));
    w.mainMenu()->action(3564)->trigger();  // "&KM Esaslı Matrise Ekle"
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = w.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* win = qobject_cast<ADD_KMM_WIN*>(sub->widget());
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(w.menuHost()->shownMenu(), win->childMenu());
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Pencere", "&İşlemler", "&Yardım"}));

    WarningLog warnings;
    press(Qt::Key_F2);
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr) << boxes_.join('\n').toStdString();
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("km-esasli-matrise-ekle.html"));
    press(Qt::Key_F1);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("index.html"));
    EXPECT_EQ(help->currentTab(), HelpWindow::Tab::Index);
    press(Qt::Key_F3);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("yardim-kullanimi.html"));
    press(Qt::Key_F4);
    EXPECT_EQ(about, QStringList{"Hakkında..."});
    EXPECT_TRUE(warnings.lines.filter(QStringLiteral("mbiguous")).isEmpty()) << warnings.lines.join('\n').toStdString();

    // Its window commands still reach the main window; closed, the main
    // menu's keys are back: F2 the contents.
    win->action(6129)->trigger();  // "Ka&pat"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(w.menuHost()->shownMenu(), w.mainMenu());
    press(Qt::Key_F2);
    EXPECT_EQ(help->currentUrl().fileName(), QStringLiteral("icindekiler.html"));
    G().LBMCHANGED = G().LMATCHANGED = G().LYMCHANGED = G().LBMOCHANGED = G().LPARAMCHANGED = false;
}

// F1 in a dialog of the program opens the dialog's page (its part of a page
// where dialogs share one), the index for a dialog the manual has no page
// for; the dialog is modal to the main window only, so the help window can be
// used while it waits.
TEST_F(HelpInTheProgram, F1InADialogOpensItsPageAndTheHelpStaysUsable)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(tmp_.file(QStringLiteral("Data/BROYLER.ZVF"))));
    struct Seen {
        QString dialog;
        Qt::WindowModality modality;
        QString page;
        HelpWindow::Tab tab;
        int tabAfterClick;
    };
    QList<Seen> seen;
    // Shown as exec() shows it, but without its loop: F1 in the dialog, then
    // a click on the help window's "İndeks" tab (or "İçindekiler" when the
    // index is on show) while the dialog is still open.
    auto answer = [&seen](QDialog& d) {
        Seen s{d.windowTitle(), d.windowModality(), QString(), HelpWindow::Tab::Contents, -1};
        d.setAttribute(Qt::WA_ShowModal, true);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, zeva::test::scaledMs(5000)));
        d.activateWindow();
        QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
        QTest::keyClick(focus, Qt::Key_F1);
        QCoreApplication::processEvents();
        if (HelpWindow* help = helpWindow()) {
            s.page = help->currentUrl().fileName() +
                     (help->currentUrl().hasFragment() ? QLatin1Char('#') + help->currentUrl().fragment() : QString());
            s.tab = help->currentTab();
            QTabBar* bar = help->tabs()->tabBar();
            const int other = help->currentTab() == HelpWindow::Tab::Index ? 0 : 1;
            // Through the window system, which holds back what a modal
            // dialog blocks.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                              bar->mapTo(help, bar->tabRect(other).center()));
            QCoreApplication::processEvents();
            s.tabAfterClick = help->tabs()->currentIndex() == other ? 1 : 0;
            help->close();
        }
        seen << s;
        d.reject();
        return d.result();
    };
    w.qtPort()->setDialogRunner(answer);
    w.setDialogRunner(answer);

    w.mainMenu()->action(3550)->trigger();  // "Yem &Formülü": Parametre Giriş
    QCoreApplication::processEvents();
    w.OHAKKINDA();  // "&Hakkında...": the about box
    w.qtPort()->messageBox(QStringLiteral("Bilgi"), QStringLiteral("Deneme"), 0, true);  // a box of Qt's

    ASSERT_EQ(seen.size(), 3) << boxes_.join('\n').toStdString();
    const struct {
        const char* dialog;
        const char* page;
        HelpWindow::Tab tab;
    } expected[] = {
        {"Parametre Giriş", "parametre-giris.html", HelpWindow::Tab::Contents},
        {"Hakkında...", "diyaloglar.html#hakkinda", HelpWindow::Tab::Contents},
        {"Bilgi", "index.html", HelpWindow::Tab::Index},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].dialog);
        EXPECT_EQ(seen[i].dialog, QString::fromUtf8(expected[i].dialog));
        EXPECT_EQ(seen[i].modality, Qt::WindowModal);
        EXPECT_EQ(seen[i].page, QString::fromUtf8(expected[i].page));
        EXPECT_EQ(seen[i].tab, expected[i].tab);
        EXPECT_EQ(seen[i].tabAfterClick, 1) << "the help window took no click";
    }
}

// A help that has been removed: the help items tell which file is missing.
TEST_F(HelpInTheProgram, ARemovedHelpIsToldByTheFileThatIsGone)
{
    for (const QString& file : QStringList{helpFilePath()} + helpCompanionFiles())
        ASSERT_TRUE(QFile::copy(file, tmp_.file(QFileInfo(file).fileName()))) << file.toStdString();
    STANDARDSHELLWINDOW& w = window();
    w.setHelpFile(tmp_.file(QStringLiteral("zeva.qhc")), {tmp_.file(QStringLiteral("zeva.qch"))});
    w.mainMenu()->action(3577)->trigger();  // "&İndeks\tF1"
    ASSERT_NE(helpWindow(), nullptr);
    helpWindow()->close();

    ASSERT_TRUE(QFile::remove(tmp_.file(QStringLiteral("zeva.qch"))));
    w.mainMenu()->action(3578)->trigger();  // "İ&çindekiler\tF2"
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_EQ(boxes_, QStringList{"Hata...: Yardım dosyası bulunamadı:\n" + tmp_.file(QStringLiteral("zeva.qch"))});

    ASSERT_TRUE(QFile::remove(tmp_.file(QStringLiteral("zeva.qhc"))));
    boxes_.clear();
    w.mainMenu()->action(3579)->trigger();  // "Yardım &Kullanımı\tF3"
    EXPECT_EQ(boxes_, QStringList{"Hata...: Yardım dosyası bulunamadı:\n" + tmp_.file(QStringLiteral("zeva.qhc"))});
}

// The index of the manual as the help window shows it: a word of the plans
// over periods and of the exact batches, typed as a user types it, offers its
// keyword, and the keyword opens its part of the page.
TEST(Manual, TheIndexLeadsFromThePlansWordsToTheirParts)
{
    test::TempDir work;
    HelpWindow w(helpFilePath(), work.path(), QStringLiteral("Yardım"));
    ASSERT_TRUE(w.usable());
    w.showPage(QStringLiteral("index.html"), HelpWindow::Tab::Index);
    QHelpIndexModel* model = w.engine()->indexModel();
    if (model->isCreatingIndex() || model->rowCount() == 0) {
        QSignalSpy created(model, &QHelpIndexModel::indexCreated);
        ASSERT_TRUE(created.wait(zeva::test::scaledMs(30000))) << "waited for the help index";
    }
    const struct {
        const char* typed;
        const char* keyword;
        const char* part;  // page#part
    } cases[] = {
        {"depo", "Depo", "coklu-karisim.html#donemler"},
        {"DÖNEM", "Dönem", "coklu-karisim.html#donemler"},
        {"dönem f", "Dönem fiyatları", "coklu-karisim.html#donemler"},
        {"silo", "Silo", "coklu-karisim.html#donemler"},
        {"satın alma", "Satın alma (haftalık)", "coklu-karisim.html#donemler"},
        {"SATIN ALMA", "Satın alma listesi", "coklu-karisim.html#raporlar"},
        {"haftalık", "Haftalık Satın Alma Planı", "coklu-karisim.html#donemler"},
        {"tam harman", "Tam harman", "coklu-karisim.html#tamharman"},
        {"mikro terazi", "Mikro terazi", "coklu-karisim.html#tamharman"},
        {"en az tartım", "En az tartım", "coklu-karisim.html#tamharman"},
        // The methane's words, on its page and the command line's.
        {"ch4", "CH4", "metan.html#denklemler"},
        {"METAN S", "metan sınırı", "metan.html#sinir"},
        {"metan (", "metan (zeva-solve)", "komut-satiri.html#metan-salimi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w.showPage(QStringLiteral("index.html"), HelpWindow::Tab::Index);
        w.indexFilter()->setText(QString::fromUtf8(c.typed));
        const QString keyword = QString::fromUtf8(c.keyword);
        ASSERT_TRUE(w.indexKeywords().contains(keyword)) << w.indexKeywords().join(QLatin1Char('|')).toStdString();
        QAbstractItemModel* shown = w.index()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            if (shown->index(row, 0).data().toString() == keyword)
                w.index()->setCurrentIndex(shown->index(row, 0));
        QTest::keyClick(w.indexFilter(), Qt::Key_Return);
        const QString part = QString::fromUtf8(c.part);
        EXPECT_EQ(w.currentUrl().fileName(), part.section(QLatin1Char('#'), 0, 0));
        EXPECT_EQ(w.currentUrl().fragment(), part.section(QLatin1Char('#'), 1));
        EXPECT_TRUE(anchorsInPage(part.section(QLatin1Char('#'), 0, 0)).contains(part.section(QLatin1Char('#'), 1)));
    }
}

}  // namespace
}  // namespace zeva
