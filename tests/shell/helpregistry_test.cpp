// The help of every window and dialog class of the program. The classes are
// found in the sources (every class that derives, itself or through another
// of the program's classes, from QWidget, QDialog, QMainWindow or
// QMdiSubWindow), so a window or dialog added anywhere is checked without
// anyone listing it here: each has its entry in windowClassHelp(), its topic
// leads to a page (and part) of the built manual, and a window or dialog
// added beside the original ones has a page of its own, not the index. F1 and
// F2 in the added dialogs and F2 in the added windows open that page.
#include "support/waits.h"
#include "core/diagnosis.h"
#include "core/ui/carbonwindow.h"
#include "core/ui/curverowdialog.h"
#include "core/ui/diagnosisweights.h"
#include "core/ui/methanedialog.h"
#include "exchange/ui/importpreviewdialog.h"
#include "exchange/ui/repricedialog.h"
#include "exchange/ui/sheetchoicedialog.h"
#include "reports/ui/npbalancecommands.h"
#include "shell/helptopics.h"
#include "shell/shellcommands.h"
#include "shell/ui/dialoghelp.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/standardshellwindow.h"
#include "support/helplauncher.h"
#include "support/programwindow.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHelpEngineCore>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace zeva {
namespace {

const QString kSources = QStringLiteral(ZEVA_SOURCE_DIR);

struct SourceClass {
    QStringList bases;
    QString file;
    QString body;  // the text from its "{" on, up to the end of the class
};

// Every class of the program's own sources with its bases (the tests, the
// fuzzers, the benchmarks and build folders left out).
QMap<QString, SourceClass> sourceClasses()
{
    QMap<QString, SourceClass> classes;
    static const QRegularExpression head(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]*)\\{"));
    static const QRegularExpression base(QStringLiteral("(?:public|protected|private)\\s+([\\w:]+)"));
    const QDir root(kSources);
    QStringList files;
    for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (top == QLatin1String("tests") || top == QLatin1String("fuzz") || top == QLatin1String("bench")
            || top.startsWith(QLatin1String("build")))
            continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    for (const QString& path : std::as_const(files)) {
        const QString relative = root.relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = head.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            SourceClass c;
            for (auto b = base.globalMatch(match.captured(2)); b.hasNext();)
                c.bases << b.next().captured(1).section(QStringLiteral("::"), -1);
            c.file = relative;
            const qsizetype end = text.indexOf(QStringLiteral("\n};"), match.capturedEnd());
            c.body = text.mid(match.capturedEnd(), end < 0 ? -1 : end - match.capturedEnd());
            classes.insert(match.captured(1), c);
        }
    }
    return classes;
}

// The window and dialog classes among them.
QMap<QString, SourceClass> windowClasses(const QMap<QString, SourceClass>& all)
{
    QMap<QString, SourceClass> found;
    const QSet<QString> roots{QStringLiteral("QWidget"), QStringLiteral("QDialog"), QStringLiteral("QMainWindow"),
                              QStringLiteral("QMdiSubWindow")};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (found.contains(it.key()))
                continue;
            for (const QString& b : it->bases)
                if (roots.contains(b) || found.contains(b)) {
                    found.insert(it.key(), it.value());
                    grew = true;
                    break;
                }
        }
    }
    return found;
}

// The page names of the built manual and, per page, its anchors.
QMap<QString, QSet<QString>> builtPages()
{
    QMap<QString, QSet<QString>> pages;
    QHelpEngineCore engine(helpFilePath());
    engine.setReadOnly(true);
    if (!engine.setupData()) {
        ADD_FAILURE() << "cannot read " << helpFilePath().toStdString() << ": " << engine.error().toStdString();
        return pages;
    }
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]+)\""));
    for (const QString& ns : engine.registeredDocumentations())
        for (const QUrl& url : engine.files(ns, QString(), QStringLiteral("html"))) {
            QSet<QString>& ids = pages[url.fileName()];
            const QString text = QString::fromUtf8(engine.fileData(url));
            for (auto m = anchor.globalMatch(text); m.hasNext();)
                ids.insert(m.next().captured(1));
        }
    return pages;
}

// Empty when `target` ("page.html" or "page.html#part") is in the built
// manual, else what is missing.
QString missingFrom(const QMap<QString, QSet<QString>>& built, const QString& target)
{
    const QString page = target.section(QLatin1Char('#'), 0, 0);
    if (!built.contains(page))
        return QStringLiteral("no page ") + page;
    const QString part = target.section(QLatin1Char('#'), 1);
    if (!part.isEmpty() && !built.value(page).contains(part))
        return QStringLiteral("no #") + part + QStringLiteral(" in ") + page;
    return QString();
}

// The original dialogs the manual has no page for: F1 there gives the index.
const QSet<QString> kOriginalDialogsWithoutAPage{QStringLiteral("SPLASHSCREEN"), QStringLiteral("ACTALERT"),
                                                 QStringLiteral("DLGPECALENDAR"), QStringLiteral("NEWDATADIALOG")};
// The original windows and dialogs; every other class is one added beside them.
const QSet<QString> kOriginalClasses{
    QStringLiteral("STANDARDSHELLWINDOW"), QStringLiteral("ProblemEntryWindow"), QStringLiteral("TableEntryWindow"),
    QStringLiteral("YM_GIRISWIN"), QStringLiteral("BM_GIRISWIN"), QStringLiteral("BMO_GIRISWIN"),
    QStringLiteral("AMAT_GIRISWIN"), QStringLiteral("STDDATAWINDOW"), QStringLiteral("ADD_KMM_WIN"),
    QStringLiteral("PADWIN"), QStringLiteral("PadRuler"), QStringLiteral("NEWDATAWINDOW"),
    QStringLiteral("TemplateDialog"), QStringLiteral("NEWDIALOGWINDOW"), QStringLiteral("NEWDATADIALOG"),
    QStringLiteral("ParamDialog"), QStringLiteral("RequirementInputDialog"), QStringLiteral("KYPARMGIR_WIN"),
    QStringLiteral("GRPARMGIR_WIN"), QStringLiteral("ACHOICE"), QStringLiteral("MARKTOPBOT"),
    QStringLiteral("CB_HSEC"), QStringLiteral("COLONMATHS"), QStringLiteral("BM_MAN_WIN_DIALOG"),
    QStringLiteral("MBM_WIND"), QStringLiteral("VQFOLDERDIALOGWINDOW"), QStringLiteral("MARGINDIALOG"),
    QStringLiteral("WINTIPOFDAY"), QStringLiteral("WTIPOFDAY"), QStringLiteral("ZVXHAKKINDA"),
    QStringLiteral("YENIDOSYAWINDOW"), QStringLiteral("LOGONDIALOG"), QStringLiteral("NEWPASSWORDDIALOG"),
    QStringLiteral("STIPISECW"), QStringLiteral("GROWCATLEDW"), QStringLiteral("LACTCATLEDW"),
    QStringLiteral("MATBULDW"), QStringLiteral("SPLASHSCREEN"), QStringLiteral("ACTALERT"),
    QStringLiteral("DLGPECALENDAR")};

TEST(HelpRegistry, EveryWindowAndDialogClassOfTheSourcesLeadsToItsPartOfTheBuiltManual)
{
    const QMap<QString, SourceClass> all = sourceClasses();
    const QMap<QString, SourceClass> windows = windowClasses(all);
    // The search sees the program: its main window, a template dialog, an
    // added window.
    for (const char* known : {"STANDARDSHELLWINDOW", "KYPARMGIR_WIN", "SafetyWindow", "PlanWindow"})
        ASSERT_TRUE(windows.contains(QString::fromLatin1(known))) << known;
    const QMap<QString, QSet<QString>> built = builtPages();
    ASSERT_FALSE(built.isEmpty());

    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        const QString name = it.key();
        SCOPED_TRACE((name + QStringLiteral(" (") + it->file + QLatin1Char(')')).toStdString());
        const WindowClassHelp* c = windowClassHelpOf(name);
        ASSERT_NE(c, nullptr) << "a window or dialog class without its entry in windowClassHelp() "
                                 "(shell/helptopics.cpp)";
        const QString topic = QString::fromUtf8(c->topic);
        const bool added = !kOriginalClasses.contains(name);
        switch (c->keys) {
        case HelpKeys::Base: {
            bool based = false;
            for (const SourceClass& other : windows)
                based = based || other.bases.contains(name);
            EXPECT_TRUE(based) << "a base class that no window or dialog derives from";
            continue;
        }
        case HelpKeys::Inside: {
            const WindowClassHelp* outer = windowClassHelpOf(topic);
            ASSERT_NE(outer, nullptr) << "inside an unknown class " << c->topic;
            // A window's keys reach the parts inside it; a dialog's keys
            // are the dialog's wherever the focus is inside it.
            EXPECT_TRUE(outer->keys == HelpKeys::Own || outer->keys == HelpKeys::Menu
                        || outer->keys == HelpKeys::Dialog)
                << c->topic;
            continue;
        }
        case HelpKeys::Own:
        case HelpKeys::Menu: {
            const QString page = helpPageOf(topic);
            EXPECT_NE(page, kHelpIndexPage) << "the topic \"" << c->topic << "\" has no page";
            EXPECT_EQ(missingFrom(built, page), QString()) << c->topic;
            EXPECT_TRUE(c->keys == HelpKeys::Menu || added) << "an original window's F2 is its menu's";
            break;
        }
        case HelpKeys::Dialog: {
            const QString page = helpPageOf(dialogHelpTopic(topic));
            if (kOriginalDialogsWithoutAPage.contains(name))
                EXPECT_EQ(page, kHelpIndexPage);
            else
                EXPECT_NE(page, kHelpIndexPage) << "the dialog topic \"" << c->topic << "\" has no page";
            EXPECT_EQ(missingFrom(built, page), QString()) << c->topic;
            break;
        }
        }
        // The keys find the class by its meta-object.
        EXPECT_TRUE(it->body.contains(QLatin1String("Q_OBJECT"))) << "no Q_OBJECT: the help keys cannot tell it";
    }
    // No entry for a class the sources no longer have.
    for (const WindowClassHelp& c : windowClassHelp())
        EXPECT_TRUE(windows.contains(QString::fromLatin1(c.className))) << c.className << " is not in the sources";
}

// F1 and F2 in each dialog added beside the original ones, opened modal to
// the main window: its own page (and part).
class AddedDialogsHelp : public test::ProgramWindowTest {};

TEST_F(AddedDialogsHelp, F1AndF2OpenTheDialogsOwnPart)
{
    STANDARDSHELLWINDOW& w = newWindow({}, [](QDialog& d) { return d.exec(); });
    auto help = test::recordHelp(w, tmp_.file(QStringLiteral("zeva.qhc")));
    ASSERT_NE(help, nullptr);
    showActive(w);

    ImportPreview preview;
    std::vector<DiagnosisLimit> limits(1);
    limits[0].name = QStringLiteral("HP");
    limits[0].kind = QStringLiteral("Alt");
    limits[0].limit = 20.0;
    const struct {
        const char* dialog;
        std::function<QDialog*()> make;
        const char* page;
    } dialogs[] = {
        {"Sayfa Seç",
         [&w] {
             return new SheetChoiceDialog(&w, QStringLiteral("FIYAT.xlsx"),
                                          {QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2")});
         },
         "tablo-dosyalari.html#okuma"},
        {"önizleme", [&w, &preview] { return new ImportPreviewDialog(&w, preview); }, "fiyat-guncelleme.html#onizleme"},
        {"Gevşetme Öncelikleri",
         [&w, &limits] { return new DiagnosisWeightsDialog(&w, limits, [](const QString&) {}); },
         "gevsetme.html#oncelik"},
        {"Toplu Fiyat Güncelleme",
         [&w] {
             return new RepriceDialog(&w, w.port(), {}, QString(), QString());
         },
         "fiyat-guncelleme.html#toplu"},
        {"Karbon Ayak İzi Raporu", [&w] { return new CarbonCapDialog(&w, false, [](const QString&) {}); },
         "karbon-ayak-izi.html#rapor"},
        {"Azot ve Fosfor Dengesi", [&w] { return new NpBalanceDialog(&w); }, "diger-raporlar.html#azot-fosfor"},
        {"Metan Salımı", [&w] { return new MethaneDialog(&w, [](const QString&) {}); }, "metan.html#pencere"},
        {"Maliyet Eğrisi", [&w] { return new CurveRowDialog(&w, [](const QString&) {}); },
         "maliyet-ayak-izi.html#metan"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        std::unique_ptr<QDialog> dialog(d.make());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), zeva::test::scaledMs(5000)));
        for (const Qt::Key key : {Qt::Key_F1, Qt::Key_F2}) {
            const qsizetype before = help->shown.size();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == dialog.get() ? focus : dialog.get(), key);
            QCoreApplication::processEvents();
            ASSERT_EQ(help->shown.size(), before + 1) << key;
            EXPECT_EQ(helpPageOf(help->shown.last().section(QLatin1Char(' '), 1)), QString::fromUtf8(d.page)) << key;
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        }
        dialog->reject();
    }
}

}  // namespace
}  // namespace zeva
