/*
 * Builds the library menu's dialogs: connection settings, a password box, the comment asked for
 * when sending, a browser over names and their versions, read-only history and text views, and the
 * progress box that stands while work runs. The dialogs that check their input (connect, send,
 * browse) do it in their button's slot and call accept only when the check passes. Otherwise they
 * hand a message to the warn callback, if one was given, and put the focus back where the fix
 * belongs. The browser fetches versions through its callback each time the current name changes
 * and keeps them in shown_, so that selected table rows map back to version numbers. The browser
 * and the history dialog share fillVersionTable for their tables.
 */
#include "library/ui/librarydialogs.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zeva {

namespace {

// Buttons pushed to the right by a leading stretch; the caller's addLayout takes ownership of the
// returned row.
QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// Cost with four decimals and a decimal comma, e.g. 12.5 with unit "kg" gives "12,5000 kg", and
// without a unit just "12,5000".
QString costText(const LibraryVersion& v)
{
    // A version with no cost gets an empty cell, not "0,0000".
    if (!v.cost)
        return QString();
    QString t = QString::number(*v.cost, 'f', 4);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return v.costUnit.isEmpty() ? t : t + QLatin1Char(' ') + v.costUnit;
}

}  // namespace

// ------------------------------------------------------------ connection

LibraryConnectDialog::LibraryConnectDialog(QWidget* owner, const LibraryConnectSettings& settings, LibraryWarn warn)
    : QDialog(owner), warn_(std::move(warn)), settings_(settings)
{
    setWindowTitle(QStringLiteral("Kütüphaneye Bağlan"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral(
        "Şirketin formül kütüphanesinin bulunduğu PostgreSQL sunucusu. Parola saklanmaz: sunucu isterse "
        "sorulur ya da ~/.pgpass dosyasından alınır."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    host_ = new QLineEdit(settings.host, this);
    form->addRow(QStringLiteral("&Sunucu:"), host_);
    port_ = new QLineEdit(settings.port, this);
    form->addRow(QStringLiteral("&Port:"), port_);
    database_ = new QLineEdit(settings.database, this);
    form->addRow(QStringLiteral("&Veritabanı:"), database_);
    user_ = new QLineEdit(settings.user, this);
    form->addRow(QStringLiteral("&Kullanıcı:"), user_);
    sslMode_ = new QComboBox(this);
    sslMode_->addItems(librarySslModes());
    // indexOf gives -1 when the stored mode is not among the offered ones; std::max turns that
    // into the first entry.
    sslMode_->setCurrentIndex(std::max(0, int(librarySslModes().indexOf(settings.sslMode))));
    form->addRow(QStringLiteral("SSL &kipi:"), sslMode_);
    layout->addLayout(form);
    ok_ = new QPushButton(QStringLiteral("&Bağlan"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    layout->addLayout(buttonRow({ok_, cancel_}));
    setMinimumWidth(400);
    connect(ok_, &QPushButton::clicked, this, &LibraryConnectDialog::PBBAGLAN);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void LibraryConnectDialog::PBBAGLAN()
{
    LibraryConnectSettings s;
    s.host = host_->text().trimmed();
    s.port = port_->text().trimmed();
    s.database = database_->text().trimmed();
    s.user = user_->text().trimmed();
    s.sslMode = sslMode_->currentText();
    // An empty answer from libraryConnectRefusal means the settings may be used; otherwise it is
    // the message shown to the user.
    if (const QString why = libraryConnectRefusal(s); !why.isEmpty()) {
        if (warn_)
            warn_(why);
        // The message's first word picks the field to fix, so the messages' wording must keep
        // these openings; any other message, the server's included, lands on host_.
        QLineEdit* field = why.startsWith(QStringLiteral("Port")) ? port_
                           : why.startsWith(QStringLiteral("Veritabanı")) ? database_
                           : why.startsWith(QStringLiteral("Kullanıcı")) ? user_
                                                                           : host_;
        field->setFocus();
        field->selectAll();
        return;
    }
    // settings_ keeps the values passed in until a check passes, and only then is it replaced.
    settings_ = s;
    accept();
}

// ------------------------------------------------------------ password

LibraryPasswordDialog::LibraryPasswordDialog(QWidget* owner, const QString& user, const QString& server)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Kütüphane Parolası"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("%1 sunucusu, %2 kullanıcısı için parola istiyor. Parola yalnızca bu oturumda "
                       "hatırlanır, hiçbir yere yazılmaz.")
            .arg(server, user));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    password_ = new QLineEdit(this);
    // Nothing here checks the password; an empty one is accepted, and the caller decides what that
    // means.
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Parola:"), password_);
    layout->addLayout(form);
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    layout->addLayout(buttonRow({ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// ------------------------------------------------------------ publish

LibraryPublishDialog::LibraryPublishDialog(QWidget* owner, const QString& name, const QString& fileName, int base,
                                           LibraryWarn warn)
    : QDialog(owner), warn_(std::move(warn))
{
    setWindowTitle(QStringLiteral("Kütüphaneye Gönder"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ad:"), new QLabel(name, this));
    form->addRow(QStringLiteral("Dosya:"), new QLabel(fileName, this));
    form->addRow(QStringLiteral("Başlangıç sürümü:"),
                 new QLabel(base > 0 ? QStringLiteral("sürüm %1").arg(base)
                                     : QStringLiteral("yok (kütüphaneye yeni bir ad olarak gönderilir)"),
                            this));
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Bu sürümde &neler değişti:"), this));
    comment_ = new QPlainTextEdit(this);
    // Without this, Tab would go into the comment as text instead of moving to the buttons.
    comment_->setTabChangesFocus(true);
    layout->addWidget(comment_);
    ok_ = new QPushButton(QStringLiteral("&Gönder"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    layout->addLayout(buttonRow({ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &LibraryPublishDialog::PBGONDER);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    comment_->setFocus();
}

void LibraryPublishDialog::PBGONDER()
{
    // Trimmed, so a comment of only spaces or newlines counts as none and blocks sending; text_ is
    // set only once the check passes.
    const QString text = comment_->toPlainText().trimmed();
    if (text.isEmpty()) {
        if (warn_)
            warn_(QStringLiteral("Açıklama girilmedi: bu sürümde neyin değiştiğini birkaç sözcükle yazınız."));
        comment_->setFocus();
        return;
    }
    text_ = text;
    accept();
}

// ------------------------------------------------------------ browse

QString libraryTimeText(const QDateTime& utc)
{
    // Times are kept in UTC and shown in local time; an invalid time, such as the approval time of
    // an unapproved version, shows as an empty cell.
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

void fillVersionTable(QTableWidget* table, const QList<LibraryVersion>& versions)
{
    const QStringList heads{QStringLiteral("Sürüm"),     QStringLiteral("Yazan"),   QStringLiteral("Tarih"),
                            QStringLiteral("Açıklama"),  QStringLiteral("Başlangıç"), QStringLiteral("Maliyet"),
                            QStringLiteral("Onay")};
    // clear removes the old items and headers, so each call rebuilds the whole table; the new
    // items are owned by the table.
    table->clear();
    table->setColumnCount(int(heads.size()));
    table->setHorizontalHeaderLabels(heads);
    table->setRowCount(int(versions.size()));
    for (int r = 0; r < versions.size(); ++r) {
        const LibraryVersion& v = versions[r];
        // An approved version shows its approver and then the local time, e.g. "name, 03.02.2024
        // 14:05"; otherwise "onaysız".
        const QString approval = v.approved ? QStringLiteral("%1, %2").arg(v.approver, libraryTimeText(v.approvedAt))
                                            : QStringLiteral("onaysız");
        const QStringList cells{QString::number(v.number),
                                v.author,
                                libraryTimeText(v.savedAt),
                                v.comment,
                                v.base > 0 ? QString::number(v.base) : QString(),
                                costText(v),
                                approval};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Leaving out ItemIsEditable keeps the cells read-only whatever edit triggers the
            // table is given.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

LibraryBrowseDialog::LibraryBrowseDialog(QWidget* owner, Mode mode, const QList<LibraryNames::Item>& names,
                                         const QString& preferred,
                                         std::function<QList<LibraryVersion>(const QString&)> versionsOf,
                                         LibraryWarn warn)
    : QDialog(owner), mode_(mode), items_(names), versionsOf_(std::move(versionsOf)), warn_(std::move(warn))
{
    setWindowTitle(mode == Mode::Open      ? QStringLiteral("Kütüphaneden Aç")
                   : mode == Mode::Compare ? QStringLiteral("Sürümleri Karşılaştır")
                                           : QStringLiteral("Sürüm Onayla"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(mode == Mode::Open ? QStringLiteral("Açılacak sürümü seçiniz.")
                            : mode == Mode::Compare
                                ? QStringLiteral("Aynı adın karşılaştırılacak iki sürümünü seçiniz (Ctrl ile).")
                                : QStringLiteral("Onaylanacak sürümü seçiniz. Kendi gönderdiğiniz bir sürümü "
                                                 "onaylayamazsınız; onay geri alınamaz."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* row = new QHBoxLayout;
    names_ = new QListWidget(this);
    for (const LibraryNames::Item& item : items_) {
        // With latest 7 and approvedLatest 5 the entry reads "X  (son: 7, onaylı: 5)"; with
        // approvedLatest 0 it reads "X  (son: 7, onaylı yok)".
        QString text = item.name + QStringLiteral("  (son: %1").arg(item.latest);
        text += item.approvedLatest > 0 ? QStringLiteral(", onaylı: %1)").arg(item.approvedLatest)
                                        : QStringLiteral(", onaylı yok)");
        names_->addItem(text);
    }
    names_->setMinimumWidth(180);
    row->addWidget(names_, 1);
    versions_ = new QTableWidget(this);
    versions_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only comparing needs two rows at once; the other modes take a single row.
    versions_->setSelectionMode(mode == Mode::Compare ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    versions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    versions_->verticalHeader()->hide();
    row->addWidget(versions_, 3);
    layout->addLayout(row);
    ok_ = new QPushButton(mode == Mode::Open      ? QStringLiteral("&Aç")
                          : mode == Mode::Compare ? QStringLiteral("&Karşılaştır")
                                                  : QStringLiteral("&Onayla"),
                          this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    layout->addLayout(buttonRow({ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &LibraryBrowseDialog::PBTAMAM);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(names_, &QListWidget::currentRowChanged, this, [this] { showVersions(); });
    // In compare mode a double-click would select a single row and only bring up the warning, so
    // it does nothing there.
    connect(versions_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (mode_ != Mode::Compare)
            PBTAMAM();
    });
    resize(760, 420);
    // The preferred name matches regardless of letter case, and the last match wins; with no match
    // the first name is shown.
    int first = 0;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].name.compare(preferred, Qt::CaseInsensitive) == 0)
            first = i;
    // setCurrentRow fires currentRowChanged, which is already connected above, so the first name's
    // versions are fetched before the dialog is shown. With no names nothing is fetched.
    if (!items_.isEmpty())
        names_->setCurrentRow(first);
}

void LibraryBrowseDialog::showVersions()
{
    const int row = names_->currentRow();
    // Cleared first, so a name whose lookup fails or returns nothing leaves an empty table rather
    // than the previous name's rows.
    shown_.clear();
    // Each change of name calls versionsOf_ again; the answers are not cached.
    if (row >= 0 && row < items_.size() && versionsOf_)
        shown_ = versionsOf_(items_[row].name);
    fillVersionTable(versions_, shown_);
    // The row selected is the last one in the order versionsOf_ returned them.
    if (!shown_.isEmpty())
        versions_->selectRow(int(shown_.size()) - 1);
}

// Selects, under the name at `row`, the versions with the given numbers; numbers that are not
// shown are skipped.
void LibraryBrowseDialog::choose(int row, const QList<int>& numbers)
{
    names_->setCurrentRow(row);
    versions_->clearSelection();
    const auto previous = versions_->selectionMode();
    // In single or extended mode selectRow would replace the selection, so multi-selection is set
    // while rows are added and the old mode is then put back.
    versions_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int n : numbers)
        for (int r = 0; r < shown_.size(); ++r)
            if (shown_[r].number == n)
                versions_->selectRow(r);
    versions_->setSelectionMode(previous);
}

void LibraryBrowseDialog::PBTAMAM()
{
    const int row = names_->currentRow();
    QList<int> numbers;
    // Selected rows are mapped back to version numbers through shown_; the bounds check keeps a
    // stale index from reading past it.
    for (const QModelIndex& index : versions_->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < shown_.size())
            numbers << shown_[index.row()].number;
    // Sorted, so a comparison always gets the lower number first: picking 9 and then 4 gives {4,
    // 9}.
    std::sort(numbers.begin(), numbers.end());
    const qsizetype wanted = mode_ == Mode::Compare ? 2 : 1;
    // Exactly two versions are needed to compare and exactly one otherwise; a third row or none at
    // all is refused the same way.
    if (row < 0 || row >= items_.size() || numbers.size() != wanted) {
        if (warn_)
            warn_(mode_ == Mode::Compare ? QStringLiteral("Karşılaştırmak için aynı adın iki sürümünü seçiniz.")
                                         : QStringLiteral("Bir sürüm seçiniz."));
        versions_->setFocus();
        return;
    }
    chosenName_ = items_[row].name;
    chosenNumbers_ = numbers;
    accept();
}

// ------------------------------------------------------------ history

LibraryHistoryDialog::LibraryHistoryDialog(QWidget* owner, const QString& name, const QList<LibraryVersion>& versions)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Geçmiş - %1").arg(name));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    fillVersionTable(table_, versions);
    layout->addWidget(table_);
    close_ = new QPushButton(QStringLiteral("&Kapat"), this);
    close_->setDefault(true);
    layout->addLayout(buttonRow({close_}));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 360);
}

// ------------------------------------------------------------ text

LibraryTextDialog::LibraryTextDialog(QWidget* owner, const QString& title, const QString& text) : QDialog(owner)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // No wrapping and a fixed-width font keep the report's columns lined up.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(text);
    layout->addWidget(text_);
    close_ = new QPushButton(QStringLiteral("&Kapat"), this);
    close_->setDefault(true);
    layout->addLayout(buttonRow({close_}));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 480);
}

// ------------------------------------------------------------ progress

LibraryProgressBox::LibraryProgressBox(QWidget* owner, const QString& what) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Kütüphane"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(what, this);
    label_->setWordWrap(true);
    label_->setMinimumWidth(320);
    layout->addWidget(label_);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    layout->addLayout(buttonRow({cancel_}));
    // The button goes through the overridden reject, as does QDialog's Escape key, so neither
    // closes the box.
    connect(cancel_, &QPushButton::clicked, this, &LibraryProgressBox::reject);
}

// The box is hidden by whoever runs the work, once the work has ended.
void LibraryProgressBox::reject()
{
    // The box stays until the work has ended; İptal only asks it to stop.
    if (cancelled_)
        return;
    // Set before onCancel runs, so a second click or Escape cannot ask again.
    cancelled_ = true;
    // Appended only once, since later calls return above.
    label_->setText(label_->text() + QStringLiteral("\nİptal ediliyor..."));
    cancel_->setEnabled(false);
    if (onCancel)
        onCancel();
}

}  // namespace zeva
