#include "core/ui/carbonwindow.h"

#include "core/carbonfile.h"
#include "core/messages.h"
#include "core/ui/safetywindow.h"
#include "platform/codec.h"
#include "platform/runtime.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace zeva {

namespace carbonwindow_text {
const QString kBadNumber = QStringLiteral(
    "CO2e ve LUC, 0 ile 9999999,9999 arasında bir sayı olmalı (ondalık ayracı virgül ya da nokta).");
const QString kNoCo2eYet = QStringLiteral("Önce bu yem maddesinin CO2e değerini girin.");
const QString kBadSource =
    QStringLiteral("Kaynak en çok 60 karakter olabilir ve Türkçe kod sayfasında olmayan bir karakter içeremez.");
const QString kBadCap = QStringLiteral(
    "CO2e üst sınırı 0 ya da daha büyük bir sayı olmalı (ondalık ayracı virgül ya da nokta; boş: sınır yok).");
}  // namespace carbonwindow_text

namespace {

constexpr double kLargest = 9999999.9999;
constexpr int kSourceWidth = 60;

QString factorShown(double v)
{
    QString t = QString::number(v, 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

}  // namespace

CarbonFactorWindow::CarbonFactorWindow(UserPort& port, const QString& path, const QStringList& feeds,
                                       const QString& caption, const QString& note, CarbonListSource source,
                                       QWidget* parent)
    : QWidget(parent), port_(port), path_(path), feeds_(feeds), source_(std::move(source))
{
    setWindowTitle(caption);
    if (const QString existing = findExistingPath(path_); !existing.isEmpty())
        path_ = existing;
    QList<CarbonFactor> read;
    QString error;
    if (!readCarbonTable(path_, &read, &error, &fingerprint_)) {
        ERRMESS(port_, carbonfile_text::unreadable(path_) + error);
        return;
    }
    place(read);
    loaded_ = true;

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(note);
    label->setWordWrap(true);
    layout->addWidget(label);
    table_ = new QTableWidget(this);
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    list_ = new QPushButton(QStringLiteral("&Listeden Al..."), this);
    buttons->addWidget(list_);
    buttons->addStretch();
    save_ = new QPushButton(QStringLiteral("&Kaydet"), this);
    close_ = new QPushButton(QStringLiteral("Kapa&t"), this);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(list_, &QPushButton::clicked, this, [this] { takeList(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveFile(); });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (modified_) {
            const int answer = ASK(port_, QStringLiteral("Uyarı..."),
                                   QStringLiteral("Değişiklikler kaydedilsin mi?"), BOX_YESNOCANCEL_QUESTION);
            if (answer == REPLY_CANCEL)
                return;
            if (answer == REPLY_YES && !saveFile())
                return;
        }
        modified_ = false;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { cellEdited(i); });
    fill();
}

void CarbonFactorWindow::place(const QList<CarbonFactor>& read)
{
    rows_.assign(static_cast<size_t>(feeds_.size()), std::nullopt);
    others_.clear();
    const FeedNameIndex index(feeds_);
    for (const CarbonFactor& f : read) {
        bool placed = false;
        for (int r : index.find(f.feed))
            if (!rows_[static_cast<size_t>(r)]) {
                rows_[static_cast<size_t>(r)] = f;
                placed = true;
            }
        if (!placed)
            others_.append(f);
    }
}

bool CarbonFactorWindow::reload(const QStringList& feeds)
{
    QList<CarbonFactor> read;
    QString error;
    FileFingerprint fingerprint;
    if (!readCarbonTable(path_, &read, &error, &fingerprint))
        return false;
    feeds_ = feeds;
    fingerprint_ = fingerprint;
    place(read);
    fill();
    modified_ = false;
    return true;
}

void CarbonFactorWindow::fill()
{
    filling_ = true;
    table_->clear();
    table_->setRowCount(feeds_.size());
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Yem Maddesi"), QStringLiteral("CO2e kg/kg"),
                                       QStringLiteral("LUC kg/kg"), QStringLiteral("Kaynak")});
    for (int r = 0; r < feeds_.size(); ++r) {
        auto* name = new QTableWidgetItem(feeds_.at(r));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(r, kNameColumn, name);
        for (int c : {kCo2eColumn, kLucColumn, kSourceColumn}) {
            auto* item = new QTableWidgetItem;
            if (c != kSourceColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
        showRow(r);
    }
    table_->resizeColumnsToContents();
    filling_ = false;
}

void CarbonFactorWindow::showRow(int r)
{
    const bool was = filling_;
    filling_ = true;
    const auto& f = rows_[static_cast<size_t>(r)];
    table_->item(r, kCo2eColumn)->setText(f ? factorShown(f->co2e) : QString());
    table_->item(r, kLucColumn)->setText(f && f->lucKnown ? factorShown(f->luc) : QString());
    table_->item(r, kSourceColumn)->setText(f ? f->source : QString());
    filling_ = was;
}

void CarbonFactorWindow::cellEdited(QTableWidgetItem* item)
{
    if (filling_ || item->column() == kNameColumn)
        return;
    const int r = item->row(), c = item->column();
    auto& f = rows_[static_cast<size_t>(r)];
    const auto refuse = [&](const QString& why) {
        UYARI(port_, why);
        showRow(r);
    };
    if (c == kSourceColumn) {
        const QString text = AllTrim(item->text());
        if (f && text == f->source)
            return;
        if (!f) {
            if (!text.isEmpty())
                refuse(carbonwindow_text::kNoCo2eYet);
            return;
        }
        if (text.size() > kSourceWidth || !cp1254::canEncode(text))
            return refuse(carbonwindow_text::kBadSource);
        f->source = text;
        modified_ = true;
        return;
    }
    std::optional<double> v;
    if (!typedNumber(item->text(), &v) || (v && *v > kLargest))
        return refuse(carbonwindow_text::kBadNumber);
    if (c == kCo2eColumn) {
        if (!v) {
            if (f) {
                f.reset();  // no factor for the feed
                modified_ = true;
            }
            showRow(r);
            return;
        }
        if (f && f->co2e == *v)
            return;
        if (!f) {
            f = CarbonFactor{};
            f->feed = feeds_.at(r);
            f->lucKnown = false;  // until a LUC share is typed
        }
        f->co2e = *v;
        modified_ = true;
        showRow(r);
        return;
    }
    // LUC: empty is not known (never 0).
    if (!f) {
        if (v)
            refuse(carbonwindow_text::kNoCo2eYet);
        return;
    }
    const double luc = v.value_or(0.0);
    if (f->luc != luc || f->lucKnown != v.has_value()) {
        f->luc = luc;
        f->lucKnown = v.has_value();
        modified_ = true;
    }
    showRow(r);
}

QList<CarbonFactor> CarbonFactorWindow::factors() const
{
    // One record per name: a feed the problem names twice, or a factor of
    // the file under a name a row now writes, is written once.
    QList<CarbonFactor> out;
    QSet<QString> written;
    for (int r = 0; r < feeds_.size(); ++r)
        if (const auto& f = rows_[static_cast<size_t>(r)]) {
            CarbonFactor row = *f;
            row.feed = AllTrim(feeds_.at(r));
            if (!written.contains(turkishNameKey(row.feed))) {
                written.insert(turkishNameKey(row.feed));
                out.append(row);
            }
        }
    for (const CarbonFactor& f : others_)
        if (!written.contains(turkishNameKey(f.feed))) {
            written.insert(turkishNameKey(f.feed));
            out.append(f);
        }
    return out;
}

bool CarbonFactorWindow::saveFile()
{
    if (!saveCarbonTable(port_, path_, factors(), &fingerprint_))
        return false;
    modified_ = false;
    return true;
}

bool CarbonFactorWindow::takeList()
{
    if (!source_.read)
        return false;
    const QString file = port_.askOpenFileName(QStringLiteral("Karbon Ayak İzi Listesi Al"), source_.folder,
                                               source_.filters);
    if (file.isEmpty())
        return false;
    ListFile rows;
    QString error;
    if (!source_.read(file, &rows, &error)) {
        ERRMESS(port_, error + QStringLiteral("\n\nHiçbir değer değiştirilmedi."));
        return false;
    }
    const FeedNameIndex index(feeds_);
    QList<CarbonFactor> list;
    if (!readCarbonList(rows, QFileInfo(file).fileName(), &list, &error,
                        [&](const QString& name) { return index.knows(name); })) {
        ERRMESS(port_, error + QStringLiteral("\n\nHiçbir değer değiştirilmedi."));
        return false;
    }
    QStringList unknown;
    int taken = 0;
    for (const CarbonFactor& f : list) {
        const QList<int> reached = index.find(f.feed);
        if (reached.isEmpty()) {
            unknown << f.feed;
            continue;
        }
        for (int r : reached) {
            CarbonFactor put = f;
            put.feed = feeds_.at(r);
            rows_[static_cast<size_t>(r)] = put;
            ++taken;
        }
    }
    if (taken > 0) {
        modified_ = true;
        for (int r = 0; r < feeds_.size(); ++r)
            showRow(r);
    }
    QString text = QStringLiteral("%1 yem maddesinin faktörü listeden alındı.").arg(taken);
    if (taken > 0)
        text += QStringLiteral(" Dosyaya \"Kaydet\" ile yazılır.");
    if (!unknown.isEmpty())
        text += QStringLiteral("\n\nListedeki şu adlar bu tablonun hiçbir yem maddesine uymadı, alınmadı:\n")
                + unknown.join(QLatin1Char('\n'));
    port_.messageBox(QStringLiteral("Bilgi..."), text, BOX_INFO);
    return taken > 0;
}

CarbonCapDialog::CarbonCapDialog(QWidget* owner, bool dailyRation, std::function<void(const QString&)> warn)
    : QDialog(owner), warn_(std::move(warn))
{
    setWindowTitle(QStringLiteral("Karbon Ayak İzi Raporu"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Formülün karbon ayak izine bir üst sınır verebilirsiniz; boş bırakılırsa "
                                           "sınır konmaz ve en ucuz formülün ayak izi raporlanır."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    edit_ = new QLineEdit(this);
    form->addRow(dailyRation ? QStringLiteral("CO2e üst sınırı (kg CO2e/hayvan/gün)")
                             : QStringLiteral("CO2e üst sınırı (kg CO2e/ton)"),
                 edit_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("İ&ptal"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &CarbonCapDialog::PBTAMAM);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CarbonCapDialog::PBTAMAM()
{
    std::optional<double> v;
    if (!typedNumber(edit_->text(), &v) || (v && *v > kLargest)) {
        if (warn_)
            warn_(carbonwindow_text::kBadCap);
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    cap_ = v;
    accept();
}

}  // namespace zeva
