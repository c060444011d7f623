#include "platform/ui/helpwindow.h"

#include "platform/atomicfile.h"
#include "platform/regularfile.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace zeva {

namespace {

constexpr int kMostResults = 50;

// The working copy of the collection is made again when the installed one is
// newer (a new manual): its search index goes with it.
bool refreshWorkingCopy(const QString& collection, const QString& copy)
{
    const QFileInfo source(collection);
    const QFileInfo kept(copy);
    if (kept.exists() && kept.size() == source.size() && kept.lastModified() >= source.lastModified())
        return true;
    // Written through a temporary file and a rename: a second session (a
    // shared home) never opens half a copy.
    QByteArray bytes;
    if (readRegularFile(collection, &bytes) != FileRead::Read)
        return false;
    QDir(kept.absolutePath() + QLatin1String("/.") + kept.completeBaseName()).removeRecursively();
    return writeFileAtomically(copy, bytes);
}

}  // namespace

// ---------------------------------------------------------------- page pane

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), engine_(engine)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = engine_->fileData(name);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(data);
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A link out of the manual opens in the desktop's browser; the page stays.
    const QUrl url = source().resolved(name);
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
    if (openCollection(workFolder))
        build(title);
}

HelpWindow::~HelpWindow()
{
    // The search runs in threads of the engine's: they end before it goes.
    if (engine_) {
        engine_->searchEngine()->cancelIndexing();
        engine_->searchEngine()->cancelSearching();
    }
}

bool HelpWindow::openCollection(const QString& workFolder)
{
    const QString copy = QDir(workFolder).filePath(QFileInfo(collection_).fileName());
    // Where no working copy can be made (a file in the folder's place, a
    // read-only or full cache), the manual is read from the installed
    // collection, which is only read: the pages and the index show, and the
    // search has no index to keep.
    const bool copied = QDir().mkpath(workFolder) && refreshWorkingCopy(collection_, copy);
    // A child made before the widgets: it goes first, with its models.
    engine_ = new QHelpEngine(copied ? copy : collection_, this);
    if (!copied)
        engine_->setReadOnly(true);
    engine_->setUsesFilterEngine(true);
    if (!engine_->setupData())
        return false;
    // The collection names its documentation beside itself: the copy reads
    // the installed one.
    const QDir installed = QFileInfo(collection_).absoluteDir();
    for (const QString& ns : engine_->registeredDocumentations()) {
        const QString file = engine_->documentationFileName(ns);
        if (QFileInfo::exists(file))
            continue;
        engine_->unregisterDocumentation(ns);
        engine_->registerDocumentation(installed.filePath(QFileInfo(file).fileName()));
    }
    const QStringList docs = engine_->registeredDocumentations();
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
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, &HelpWindow::syncContents);

    // Index: a word typed narrows the list; Enter or a click opens its page.
    auto* indexTab = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexTab);
    auto* indexLabel = new QLabel(QStringLiteral("Aranacak &sözcük:"));
    indexFilter_ = new QLineEdit;
    indexFilter_->setObjectName(QStringLiteral("IndexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("Bir sözcük yazın"));
    indexLabel->setBuddy(indexFilter_);
    QHelpIndexWidget* index = engine_->indexWidget();
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index);
    connect(indexFilter_, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, browser_,
            [this](const QHelpLink& document, const QString&) { browser_->setSource(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, browser_,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    browser_->setSource(documents.first().url);
            });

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
    connect(results_, &QListWidget::itemClicked, this, &HelpWindow::openResult);

    QHelpSearchEngine* searchEngine = engine_->searchEngine();
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, [this] {
        indexing_ = true;
        searchState_->setText(QStringLiteral("Arama dizini hazırlanıyor..."));
    });
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this] {
        indexing_ = false;
        indexReady_ = true;
        searchState_->clear();
        emit indexingFinished();
        if (!pendingSearch_.isEmpty()) {
            const QString words = std::exchange(pendingSearch_, QString());
            search(words);
        }
    });
    connect(searchEngine, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::showResults);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    tabs_->addTab(contents, QStringLiteral("İçindekiler"));
    tabs_->addTab(indexTab, QStringLiteral("İndeks"));
    tabs_->addTab(searchTab, QStringLiteral("Ara"));

    auto* toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* back = toolbar->addAction(QStringLiteral("Geri"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setToolTip(QStringLiteral("Bir önceki sayfa (Alt+Sol)"));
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
    QAction* larger = toolbar->addAction(QStringLiteral("Yazıyı Büyüt"), browser_, [this] { browser_->zoomIn(1); });
    larger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    larger->setToolTip(QStringLiteral("Sayfanın yazısını büyüt (Ctrl++)"));
    QAction* smaller = toolbar->addAction(QStringLiteral("Yazıyı Küçült"), browser_, [this] { browser_->zoomOut(1); });
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    smaller->setToolTip(QStringLiteral("Sayfanın yazısını küçült (Ctrl+-)"));
    toolbar->addSeparator();
    QAction* closeWindow = toolbar->addAction(QStringLiteral("Kapat"), this, &QWidget::close);
    closeWindow->setShortcut(QKeySequence(Qt::Key_Escape));
    closeWindow->setToolTip(QStringLiteral("Yardım penceresini kapat (Esc)"));

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncContents);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this, title] {
        const QString page = browser_->documentTitle();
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
    for (const QUrl& url : engine_->files(namespace_, QString(), QStringLiteral("html")))
        names << url.fileName();
    return names;
}

QUrl HelpWindow::pageUrl(const QString& page) const
{
    if (!usable())
        return QUrl();
    for (const QUrl& url : engine_->files(namespace_, QString(), QStringLiteral("html")))
        if (url.fileName() == page)
            return url;
    return QUrl();
}

bool HelpWindow::showPage(const QString& page, Tab tab)
{
    if (!usable())
        return false;
    const QUrl url = pageUrl(page);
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
    return tabs_ ? static_cast<Tab>(tabs_->currentIndex()) : Tab::Contents;
}

QHelpContentWidget* HelpWindow::contents() const
{
    return engine_ ? engine_->contentWidget() : nullptr;
}

QHelpIndexWidget* HelpWindow::index() const
{
    return engine_ ? engine_->indexWidget() : nullptr;
}

void HelpWindow::syncContents()
{
    QHelpContentWidget* contents = engine_->contentWidget();
    const QModelIndex at = contents->indexOf(browser_->source());
    if (at.isValid())
        contents->setCurrentIndex(at);
}

void HelpWindow::startSearch()
{
    search(searchEdit_->text());
}

void HelpWindow::search(const QString& words)
{
    if (!usable())
        return;
    if (searchEdit_->text() != words)
        searchEdit_->setText(words);
    results_->clear();
    if (words.trimmed().isEmpty()) {
        searchState_->setText(QStringLiteral("Aranacak bir sözcük yazın."));
        return;
    }
    if (indexing_ || !indexReady_) {
        pendingSearch_ = words;
        searchState_->setText(QStringLiteral("Arama dizini hazırlanıyor; arama ardından yapılacak..."));
        return;
    }
    searchState_->setText(QStringLiteral("Aranıyor..."));
    engine_->searchEngine()->search(words);
}

void HelpWindow::showResults(int hits)
{
    results_->clear();
    for (const QHelpSearchResult& r : engine_->searchEngine()->searchResults(0, qMin(hits, kMostResults))) {
        auto* item = new QListWidgetItem(r.title().isEmpty() ? r.url().fileName() : r.title(), results_);
        item->setData(Qt::UserRole, r.url());
    }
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
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("zeva/help"));
}

HelpWindowLauncher::HelpWindowLauncher(const QString& title, PageOf pageOf, const QString& workFolder)
    : title_(title), pageOf_(std::move(pageOf)), workFolder_(workFolder)
{
}

HelpWindowLauncher::~HelpWindowLauncher()
{
    delete window_.data();
}

bool HelpWindowLauncher::launch(const QString& file, const QString& topic)
{
    const QString collection = QFileInfo(file).absoluteFilePath();
    if (window_ && window_->collectionFile() != collection)
        delete window_.data();
    if (!window_) {
        window_ = new HelpWindow(collection, workFolder_.isEmpty() ? helpWorkFolder() : workFolder_, title_);
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (!window_->usable()) {
        delete window_.data();
        return false;
    }
    const HelpWindow::Tab tab =
        topic == QLatin1String("HelpIndex") ? HelpWindow::Tab::Index : HelpWindow::Tab::Contents;
    QString page = pageOf_ ? pageOf_(topic) : QString();
    if (page.isEmpty() || !window_->showPage(page, tab))
        window_->showPage(QStringLiteral("index.html"), tab);
    window_->show();
    if (window_->isMinimized())
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
    return true;
}

}  // namespace zeva
