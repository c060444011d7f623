/*
 * Shows a Qt Help collection in a window of its own: a page pane, plus tabs for the table of
 * contents, the keyword index and a full-text search. The window opens a working copy of the
 * collection in a cache folder, refreshed with writeFileAtomically when the installed one changes,
 * and builds its widgets only when that opening succeeds. HelpBrowser reads every qthelp page and
 * style sheet through the engine and rescales their point sizes. A search turns the typed words
 * into an FTS5 query with helpSearchQuery and waits while the search index is being built. The
 * pages it finds are read again with turkishTextHasWords. HelpWindowLauncher keeps one window per
 * collection file, reuses it for each topic, and deletes it when usable() reports false.
 */
#include "platform/ui/helpwindow.h"

#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "platform/regularfile.h"
#include "platform/turkishtext.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>

namespace zeva {

namespace {

// The most pages showResults lists; hits beyond it are skipped, not counted.
constexpr int kMostResults = 50;

// The working copy of the collection is made again when the installed one is
// newer (a new manual): its search index goes with it.
bool refreshWorkingCopy(const QString& collection, const QString& copy)
{
    // The copy is kept when it exists, has the installed file's size and is no older than it; a
    // copy older or of another size is made again.
    const QFileInfo source(collection);
    const QFileInfo kept(copy);
    if (kept.exists() && kept.size() == source.size() && kept.lastModified() >= source.lastModified())
        return true;
    // Written through a temporary file and a rename: a second session (a
    // shared home) never opens half a copy.
    QByteArray bytes;
    // On a read failure the caller falls back to the installed collection, read-only.
    if (readRegularFile(collection, &bytes) != FileRead::Read)
        return false;
    // The folder named after the copy with a leading dot ("manual.qhc" gives ".manual") is removed
    // first, so the new copy does not go with the search index built for the old one.
    QDir(kept.absolutePath() + QLatin1String("/.") + kept.completeBaseName()).removeRecursively();
    return writeFileAtomically(copy, bytes);
}

// The index's keywords in Turkish order, narrowed to those holding the word
// typed, letter case aside by the Turkish rules ("İNEK" finds "inek").
class TurkishIndexOrder : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // invalidateFilter makes the proxy run filterAcceptsRow again for every keyword, so the list
    // narrows as each letter is typed.
    void setWord(const QString& word)
    {
        word_ = word;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // An empty word shows every keyword.
        if (word_.isEmpty())
            return true;
        return turkishContains(sourceModel()->index(row, 0, parent).data().toString(), word_);
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // Used by sort(0) in build; with dynamic sorting the Turkish order holds as the index
        // model fills.
        return turkishCompare(left.data().toString(), right.data().toString()) < 0;
    }

private:
    QString word_;
};

// Text scale in percent: each step adds or takes 10, clamped to 50..300, so 295 enlarged gives
// 300, not 305.
constexpr int kScaleStep = 10;
constexpr int kSmallestScale = 50;
constexpr int kLargestScale = 300;

}  // namespace

// ---------------------------------------------------------------- page pane

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), engine_(engine)
{
    // Links are followed by the pane itself, and doSetSource decides between the pane and the
    // desktop's browser; openExternalLinks stays off so no link bypasses that choice.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Manual pages come from the engine. HTML and CSS are decoded as UTF-8 and scaled; images and
    // other resources go back as raw bytes.
    if (name.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = engine_->fileData(name);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return scaled(QString::fromUtf8(data));
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

QString HelpBrowser::scaled(const QString& text) const
{
    // At 100 percent the text goes back untouched, with no regex pass.
    if (scale_ == 100)
        return text;
    // Every size in points, in the style sheet and in a page's own styles.
    static const QRegularExpression points(QStringLiteral("(\\d+(?:\\.\\d+)?)pt\\b"));
    QString out;
    qsizetype from = 0;
    for (auto m = points.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        out += QStringView(text).mid(from, found.capturedStart() - from);
        // Each size is multiplied and written with one decimal: "12pt" at 150 percent becomes
        // "18.0pt", "10.5pt" at 120 becomes "12.6pt".
        out += QString::number(found.captured(1).toDouble() * scale_ / 100.0, 'f', 1) + QLatin1String("pt");
        from = found.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

void HelpBrowser::enlargeText()
{
    // Clamped here, so setTextScale gets a value in range and returns early once the limit is
    // reached.
    setTextScale(std::min(kLargestScale, scale_ + kScaleStep));
}

void HelpBrowser::shrinkText()
{
    setTextScale(std::max(kSmallestScale, scale_ - kScaleStep));
}

void HelpBrowser::setTextScale(int percent)
{
    // An unchanged scale returns at once and skips the costly reload.
    if (percent == scale_)
        return;
    // The point size at the first change is kept as the base, so each scale is taken from it and
    // not from a font already scaled: a base of 10 at 120 percent gives 12pt.
    scale_ = percent;
    // The sizes the style sheet leaves to the pane's own font (the
    // headings' steps above the text) follow from that font.
    if (basePointSize_ <= 0)
        basePointSize_ = font().pointSizeF();
    QFont f = font();
    f.setPointSizeF(basePointSize_ * scale_ / 100.0);
    setFont(f);
    // Shown again with the style sheet read anew, at the same place of it.
    const int range = verticalScrollBar()->maximum();
    const double at = range > 0 ? double(verticalScrollBar()->value()) / range : 0.0;
    // Clearing the document drops its cached page and style sheet, so reload fetches them again
    // through loadResource at the new scale.
    document()->clear();
    reload();
    verticalScrollBar()->setValue(int(at * verticalScrollBar()->maximum() + 0.5));
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A link out of the manual opens in the desktop's browser; the page stays.
    const QUrl url = source().resolved(name);
    // The link is resolved against the current page first, so a relative link stays in the qthelp
    // scheme; any other absolute url, such as https or mailto, goes to the desktop and the source
    // does not change.
    if (url.scheme() != QLatin1String("qthelp") && !url.isRelative()) {
        QDesktopServices::openUrl(url);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

// ---------------------------------------------------------------- window

HelpWindow::HelpWindow(const QString& collection, const QString& workFolder, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), collection_(QFileInfo(collection).absoluteFilePath())
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Without a collection no widgets are built, and browser_, tabs_ and the other widget pointers
    // stay null.
    if (openCollection(workFolder))
        build(title);
}

HelpWindow::~HelpWindow()
{
    // The search runs in threads of the engine's: they end before it goes.
    if (engine_) {
        // The engine is a child of this widget and is deleted after this destructor, so its search
        // threads are stopped before then.
        engine_->searchEngine()->cancelIndexing();
        engine_->searchEngine()->cancelSearching();
    }
}

bool HelpWindow::openCollection(const QString& workFolder)
{
    // The copy has the collection's file name inside the work folder.
    const QString copy = QDir(workFolder).filePath(QFileInfo(collection_).fileName());
    // Where no working copy can be made (a file in the folder's place, a
    // read-only or full cache), the manual is read from the installed
    // collection, which is only read: the pages and the index show, and the
    // search has no index to keep.
    const bool copied = QDir().mkpath(workFolder) && refreshWorkingCopy(collection_, copy);
    // A child made before the widgets: it goes first, with its models.
    engine_ = new QHelpEngine(copied ? copy : collection_, this);
    // Read-only keeps the engine from writing into the installed collection.
    if (!copied)
        engine_->setReadOnly(true);
    engine_->setUsesFilterEngine(true);
    // A collection the engine cannot set up leaves the window unusable and unbuilt.
    if (!engine_->setupData())
        return false;
    // The collection names its documentation beside itself: the copy reads
    // the installed one.
    const QDir installed = QFileInfo(collection_).absoluteDir();
    // Documentation whose registered file is missing is registered again from the installed folder
    // under the same file name; the loop runs over a copy of the list, so changing the
    // registrations inside it is allowed.
    for (const QString& ns : engine_->registeredDocumentations()) {
        const QString file = engine_->documentationFileName(ns);
        if (QFileInfo::exists(file))
            continue;
        engine_->unregisterDocumentation(ns);
        engine_->registerDocumentation(installed.filePath(QFileInfo(file).fileName()));
    }
    const QStringList docs = engine_->registeredDocumentations();
    // Only the first documentation is shown, and its namespace scopes pages() and pageUrl().
    if (docs.isEmpty() || !QFileInfo::exists(engine_->documentationFileName(docs.first())))
        return false;
    namespace_ = docs.first();
    return true;
}

void HelpWindow::build(const QString& title)
{
    setWindowTitle(title);
    resize(900, 640);

    browser_ = new HelpBrowser(engine_);
    browser_->setObjectName(QStringLiteral("HelpPage"));

    // Contents.
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setHeaderHidden(true);
    connect(contents, &QHelpContentWidget::linkActivated, browser_, [this](const QUrl& url) { browser_->setSource(url); });
    // The contents model is built after setup, so the current page is marked again once it is
    // ready.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, &HelpWindow::syncContents);

    // Index: a word typed narrows the list; Enter or a click opens its page.
    auto* indexTab = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexTab);
    auto* indexLabel = new QLabel(QStringLiteral("Aranacak &sözcük:"));
    indexFilter_ = new QLineEdit;
    indexFilter_->setObjectName(QStringLiteral("IndexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("Bir sözcük yazın"));
    indexLabel->setBuddy(indexFilter_);
    // The proxy is owned by the window; indexOrder_ keeps it for filterIndex and indexKeywords.
    auto* order = new TurkishIndexOrder(this);
    indexOrder_ = order;
    order->setSourceModel(engine_->indexModel());
    order->setDynamicSortFilter(true);
    order->sort(0);
    indexList_ = new QListView;
    indexList_->setObjectName(QStringLiteral("IndexKeywords"));
    indexList_->setModel(order);
    indexList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    indexList_->setUniformItemSizes(true);
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(indexList_);
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    // Enter opens the keyword filterIndex selected in the list.
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] { openKeyword(indexList_->currentIndex()); });
    connect(indexList_, &QListView::activated, this, &HelpWindow::openKeyword);
    // Keywords arriving later are filtered again by the word already typed, and the selection is
    // chosen anew.
    connect(engine_->indexModel(), &QHelpIndexModel::indexCreated, this,
            [this] { filterIndex(indexFilter_->text()); });

    // Search over the whole text of the manual.
    auto* searchTab = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchTab);
    auto* searchLabel = new QLabel(QStringLiteral("&Aranacak sözcükler:"));
    searchEdit_ = new QLineEdit;
    searchEdit_->setObjectName(QStringLiteral("SearchWords"));
    searchEdit_->setPlaceholderText(QStringLiteral("Örnek: gölge fiyat"));
    searchLabel->setBuddy(searchEdit_);
    searchButton_ = new QPushButton(QStringLiteral("A&ra"));
    searchButton_->setObjectName(QStringLiteral("SearchButton"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(searchButton_);
    searchState_ = new QLabel;
    searchState_->setObjectName(QStringLiteral("SearchState"));
    searchState_->setWordWrap(true);
    results_ = new QListWidget;
    results_->setObjectName(QStringLiteral("SearchResults"));
    searchLayout->addWidget(searchLabel);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(searchState_);
    searchLayout->addWidget(results_, 1);
    connect(searchButton_, &QPushButton::clicked, this, &HelpWindow::startSearch);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &HelpWindow::startSearch);
    connect(results_, &QListWidget::itemActivated, this, &HelpWindow::openResult);
    // Both signals are connected, so a single click opens a result as well as Enter or a double
    // click.
    connect(results_, &QListWidget::itemClicked, this, &HelpWindow::openResult);

    QHelpSearchEngine* searchEngine = engine_->searchEngine();
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, [this] {
        indexing_ = true;
        searchState_->setText(QStringLiteral("Arama dizini hazırlanıyor..."));
    });
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this] {
        indexing_ = false;
        // indexReady_ is set only here, so a search before the first indexing ends is queued in
        // pendingSearch_ and run from here.
        indexReady_ = true;
        searchState_->clear();
        emit indexingFinished();
        if (!pendingSearch_.isEmpty()) {
            const QString words = std::exchange(pendingSearch_, QString());
            search(words);
        }
    });
    // showResults receives the engine's hit count and narrows it down.
    connect(searchEngine, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::showResults);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    // The tab order is what showPage and currentTab convert to and from Tab by a plain cast.
    tabs_->addTab(contents, QStringLiteral("İçindekiler"));
    tabs_->addTab(indexTab, QStringLiteral("İndeks"));
    tabs_->addTab(searchTab, QStringLiteral("Ara"));

    auto* toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* back = toolbar->addAction(QStringLiteral("Geri"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setToolTip(QStringLiteral("Bir önceki sayfa (Alt+Sol)"));
    // Back and forward stay disabled until the pane reports history.
    back->setEnabled(false);
    QAction* forward = toolbar->addAction(QStringLiteral("İleri"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    forward->setToolTip(QStringLiteral("Bir sonraki sayfa (Alt+Sağ)"));
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QAction* home = toolbar->addAction(QStringLiteral("Ana Sayfa"), this,
                                       [this] { showPage(QStringLiteral("index.html"), currentTab()); });
    home->setToolTip(QStringLiteral("Yardımın indeks sayfası"));
    toolbar->addSeparator();
    QAction* larger = toolbar->addAction(QStringLiteral("Yazıyı Büyüt"), browser_, &HelpBrowser::enlargeText);
    larger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    larger->setToolTip(QStringLiteral("Sayfanın yazısını büyüt (Ctrl++)"));
    QAction* smaller = toolbar->addAction(QStringLiteral("Yazıyı Küçült"), browser_, &HelpBrowser::shrinkText);
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    smaller->setToolTip(QStringLiteral("Sayfanın yazısını küçült (Ctrl+-)"));
    toolbar->addSeparator();
    QAction* closeWindow = toolbar->addAction(QStringLiteral("Kapat"), this, &QWidget::close);
    closeWindow->setShortcut(QKeySequence(Qt::Key_Escape));
    closeWindow->setToolTip(QStringLiteral("Yardım penceresini kapat (Esc)"));

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Only the page pane grows when the window is resized; the tabs keep their 260 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // The url passed with the signal is the new page; see syncContentsTo.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncContentsTo);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this, title] {
        const QString page = browser_->documentTitle();
        // The title becomes "title - page title", or the bare title for a page without one.
        setWindowTitle(page.isEmpty() ? title : title + QLatin1String(" - ") + page);
    });

    // The index for the search is brought up to date in the background.
    searchEngine->scheduleIndexDocumentation();
}

QStringList HelpWindow::pages() const
{
    QStringList names;
    if (!usable())
        return names;
    // Only file names are returned, and pageUrl matches on the file name alone, so the first file
    // with a given name wins.
    for (const QUrl& url : engine_->files(namespace_, QString(), QStringLiteral("html")))
        names << url.fileName();
    return names;
}

QUrl HelpWindow::pageUrl(const QString& page) const
{
    if (!usable())
        return QUrl();
    // "install.html#steps" gives file "install.html" and part "steps"; without a '#', part is
    // empty.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString part = page.section(QLatin1Char('#'), 1);
    for (QUrl url : engine_->files(namespace_, QString(), QStringLiteral("html")))
        if (url.fileName() == file) {
            if (!part.isEmpty())
                url.setFragment(part);
            return url;
        }
    return QUrl();
}

bool HelpWindow::showPage(const QString& page, Tab tab)
{
    if (!usable())
        return false;
    const QUrl url = pageUrl(page);
    // The tab is switched and focused even when the page is unknown, and the call then returns
    // false.
    tabs_->setCurrentIndex(static_cast<int>(tab));
    if (tab == Tab::Index)
        indexFilter_->setFocus();
    else if (tab == Tab::Search)
        searchEdit_->setFocus();
    if (url.isEmpty())
        return false;
    browser_->setSource(url);
    return true;
}

QUrl HelpWindow::currentUrl() const
{
    return browser_ ? browser_->source() : QUrl();
}

HelpWindow::Tab HelpWindow::currentTab() const
{
    // Before build, tabs_ is null and Contents is reported.
    return tabs_ ? static_cast<Tab>(tabs_->currentIndex()) : Tab::Contents;
}

QHelpContentWidget* HelpWindow::contents() const
{
    return engine_ ? engine_->contentWidget() : nullptr;
}

QStringList HelpWindow::indexKeywords() const
{
    QStringList keywords;
    for (int r = 0; indexOrder_ && r < indexOrder_->rowCount(); ++r)
        keywords << indexOrder_->index(r, 0).data().toString();
    return keywords;
}

void HelpWindow::filterIndex(const QString& text)
{
    // indexOrder_ is the TurkishIndexOrder made in build.
    static_cast<TurkishIndexOrder*>(indexOrder_)->setWord(text.trimmed());
    // The first keyword that begins with the word typed comes selected; else
    // the first one shown.
    const QString word = turkishLower(text.trimmed());
    // With keywords "bina içi" and "inek", typing "in" keeps both (each holds "in"), and "inek" is
    // chosen as the first that begins with it. In an empty list, row 0 is invalid and the
    // selection is cleared.
    QModelIndex chosen = indexOrder_->index(0, 0);
    for (int r = 0; !word.isEmpty() && r < indexOrder_->rowCount(); ++r) {
        const QModelIndex at = indexOrder_->index(r, 0);
        if (turkishLower(at.data().toString()).startsWith(word)) {
            chosen = at;
            break;
        }
    }
    indexList_->setCurrentIndex(chosen);
    if (chosen.isValid())
        indexList_->scrollTo(chosen);
}

void HelpWindow::openKeyword(const QModelIndex& at)
{
    if (!at.isValid())
        return;
    // When several pages share a keyword, the first link is opened.
    const QList<QHelpLink> documents = engine_->documentsForKeyword(at.data().toString());
    if (!documents.isEmpty())
        browser_->setSource(documents.first().url);
}

void HelpWindow::syncContents()
{
    syncContentsTo(browser_->source());
}

void HelpWindow::syncContentsTo(const QUrl& url)
{
    // The url the page pane tells with its change, not its source(): that
    // is still the page before while the change is told.
    QHelpContentWidget* contents = engine_->contentWidget();
    // A page missing from the contents leaves the current selection as it is.
    const QModelIndex at = contents->indexOf(url);
    if (at.isValid()) {
        contents->setCurrentIndex(at);
        contents->scrollTo(at);
    }
}

void HelpWindow::startSearch()
{
    search(searchEdit_->text());
}

void HelpWindow::search(const QString& words)
{
    if (!usable())
        return;
    // Keeps the field showing the words when the search is started from indexingFinished or from
    // outside.
    if (searchEdit_->text() != words)
        searchEdit_->setText(words);
    results_->clear();
    // Blank input, and input with no letters or digits (such as "--", for which helpSearchQuery
    // gives nothing), both ask for a word.
    if (words.trimmed().isEmpty()) {
        searchState_->setText(QStringLiteral("Aranacak bir sözcük yazın."));
        return;
    }
    const QString query = helpSearchQuery(words);
    if (query.isEmpty()) {
        searchState_->setText(QStringLiteral("Aranacak bir sözcük yazın."));
        return;
    }
    // Only the latest words are queued, and each call overwrites the last.
    if (indexing_ || !indexReady_) {
        pendingSearch_ = words;
        searchState_->setText(QStringLiteral("Arama dizini hazırlanıyor; arama ardından yapılacak..."));
        return;
    }
    searchState_->setText(QStringLiteral("Aranıyor..."));
    // Kept for showResults, which checks each page against these words.
    searchedWords_ = words;
    engine_->searchEngine()->search(query);
}

void HelpWindow::showResults(int hits)
{
    results_->clear();
    // A page found by its title and by its text is listed once.
    QSet<QUrl> listed;
    for (const QHelpSearchResult& r : engine_->searchEngine()->searchResults(0, hits)) {
        // The loop goes on past the limit and a repeated url, skipping them rather than stopping.
        if (listed.contains(r.url()) || listed.size() >= kMostResults)
            continue;
        // The index takes "I" for "i": the page itself is read by the
        // Turkish letter case, so that "ısı" finds no "isi".
        const QString page =
            QTextDocumentFragment::fromHtml(QString::fromUtf8(engine_->fileData(r.url()))).toPlainText();
        if (!turkishTextHasWords(r.title() + QLatin1Char('\n') + page, searchedWords_))
            continue;
        listed.insert(r.url());
        auto* item = new QListWidgetItem(r.title().isEmpty() ? r.url().fileName() : r.title(), results_);
        item->setData(Qt::UserRole, r.url());
    }
    // The count reported is the pages kept after the Turkish check, not the engine's count of
    // hits.
    hits = static_cast<int>(listed.size());
    if (hits == 0)
        searchState_->setText(QStringLiteral("Hiçbir sayfada bulunamadı."));
    else
        searchState_->setText(QStringLiteral("%1 sayfada bulundu.").arg(hits));
    emit searchFinished(hits);
}

QStringList HelpWindow::resultTitles() const
{
    QStringList titles;
    for (int i = 0; results_ && i < results_->count(); ++i)
        titles << results_->item(i)->text();
    return titles;
}

QList<QUrl> HelpWindow::resultUrls() const
{
    QList<QUrl> urls;
    for (int i = 0; results_ && i < results_->count(); ++i)
        urls << results_->item(i)->data(Qt::UserRole).toUrl();
    return urls;
}

void HelpWindow::openResult(QListWidgetItem* item)
{
    if (item)
        browser_->setSource(item->data(Qt::UserRole).toUrl());
}

// ---------------------------------------------------------------- launcher

QString helpWorkFolder()
{
    // A zeva/help folder under the user's generic cache location.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("zeva/help"));
}

HelpWindowLauncher::HelpWindowLauncher(const QString& title, PageOf pageOf, const QString& workFolder)
    : title_(title), pageOf_(std::move(pageOf)), workFolder_(workFolder)
{
}

HelpWindowLauncher::~HelpWindowLauncher()
{
    // The window has no parent, so the launcher deletes it itself.
    delete window_.data();
}

bool HelpWindowLauncher::launch(const QString& file, const QString& topic)
{
    const QString collection = QFileInfo(file).absoluteFilePath();
    // Another collection file replaces the open window with a new one.
    if (window_ && window_->collectionFile() != collection)
        delete window_.data();
    if (!window_) {
        window_ = new HelpWindow(collection, workFolder_.isEmpty() ? helpWorkFolder() : workFolder_, title_);
        // Closing the help window does not end the application.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    // An unusable window is deleted and false returned, so the next launch tries again from the
    // start.
    if (!window_->usable()) {
        delete window_.data();
        return false;
    }
    const HelpWindow::Tab tab =
        topic == QLatin1String("HelpIndex") ? HelpWindow::Tab::Index : HelpWindow::Tab::Contents;
    QString page = pageOf_ ? pageOf_(topic) : QString();
    // index.html is shown when there is no mapping, the mapping gives no page, or the page is not
    // in the manual.
    if (page.isEmpty() || !window_->showPage(page, tab))
        window_->showPage(QStringLiteral("index.html"), tab);
    window_->show();
    // A minimized window is restored, then raised and focused.
    if (window_->isMinimized())
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
    return true;
}

}  // namespace zeva
