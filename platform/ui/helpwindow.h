#pragma once
// The help window: the program's compiled manual (a help collection, .qhc,
// with its documentation, .qch) shown with its contents, its index and a
// full-text search beside the page, every text in Turkish. One window serves
// the whole program: each help key brings it forward on the page asked for.
//
// The collection is read from a copy in a writable folder of the user's,
// where the search keeps its index; the installed files are only read.

#include "platform/helpdisplay.h"

#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class QHelpContentWidget;
class QHelpEngine;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QSortFilterProxyModel;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace zeva {

// The page pane: reads the manual's pages, pictures and style sheets from the
// help engine; a link out of the manual goes to the desktop's browser.
// The pages' font sizes are set in points by their style sheet: "Yazıyı
// Büyüt" and "Yazıyı Küçült" scale those (body, headings, tables and all).
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

    // The text's size in percent of the manual's own (100 to start with).
    int textScale() const { return scale_; }
    // One step larger or smaller, within 50 and 300 percent; the page is
    // shown again at the same place.
    void enlargeText();
    void shrinkText();

private:
    void setTextScale(int percent);
    QString scaled(const QString& text) const;

    QHelpEngine* engine_;
    int scale_ = 100;
    qreal basePointSize_ = 0;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    enum class Tab { Contents, Index, Search };

    // `collection`: the compiled collection as installed; `workFolder`: where
    // the working copy and the search index are kept (made when missing).
    HelpWindow(const QString& collection, const QString& workFolder, const QString& title,
               QWidget* parent = nullptr);
    ~HelpWindow() override;

    QString collectionFile() const { return collection_; }
    // FALSE when the collection could not be read or holds no manual.
    bool usable() const { return !namespace_.isEmpty(); }

    // The page of the manual with that file name ("index.html", or
    // "index.html#part" for a part of it); an empty url when the manual has
    // no such page.
    QUrl pageUrl(const QString& page) const;
    // Every page of the manual (file names).
    QStringList pages() const;
    // Shows the page and brings the tab forward; FALSE (and the page shown
    // stays) when the manual has no such page.
    bool showPage(const QString& page, Tab tab);
    QUrl currentUrl() const;
    Tab currentTab() const;

    // Searches the manual's full text for the words; the result arrives with
    // searchFinished (after the index is built, when it is still being built).
    void search(const QString& words);
    // The titles of the pages the last search found, best first.
    QStringList resultTitles() const;
    QList<QUrl> resultUrls() const;
    bool indexing() const { return indexing_ || !indexReady_; }

    QTabWidget* tabs() const { return tabs_; }
    HelpBrowser* browser() const { return browser_; }
    QHelpContentWidget* contents() const;
    // The index's keywords as the list shows them (in Turkish order, narrowed
    // to the word typed), and the list itself.
    QListView* index() const { return indexList_; }
    QStringList indexKeywords() const;
    QLineEdit* indexFilter() const { return indexFilter_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QHelpEngine* engine() const { return engine_; }

signals:
    void searchFinished(int hits);
    void indexingFinished();

private:
    bool openCollection(const QString& workFolder);
    void build(const QString& title);
    void syncContents();
    void syncContentsTo(const QUrl& url);
    void filterIndex(const QString& text);
    void openKeyword(const QModelIndex& at);
    void showResults(int hits);
    void openResult(QListWidgetItem* item);
    void startSearch();

    QString collection_;
    QString namespace_;
    QHelpEngine* engine_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListView* indexList_ = nullptr;
    QSortFilterProxyModel* indexOrder_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QLabel* searchState_ = nullptr;
    QListWidget* results_ = nullptr;
    bool indexing_ = false;
    bool indexReady_ = false;  // the index was brought up to date once
    QString pendingSearch_;
    QString searchedWords_;  // the words of the search under way
};

// The help launcher of the program: a help file is shown in the help window,
// on the page the topic names (through `pageOf`, which gives a file name of
// the manual). One window, made on the first use and brought forward after.
class HelpWindowLauncher : public HelpLauncher {
public:
    using PageOf = std::function<QString(const QString& topic)>;

    // `workFolder` empty: the help folder of the user's cache.
    HelpWindowLauncher(const QString& title, PageOf pageOf, const QString& workFolder = QString());
    ~HelpWindowLauncher() override;

    bool launch(const QString& file, const QString& topic) override;
    HelpWindow* window() const { return window_; }

private:
    QString title_;
    PageOf pageOf_;
    QString workFolder_;
    QPointer<HelpWindow> window_;
};

// The working folder of the help in the user's cache.
QString helpWorkFolder();

}  // namespace zeva
