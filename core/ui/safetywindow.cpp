#include "core/ui/safetywindow.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "platform/runtime.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zeva {

namespace {

const QString kBadDeviation = QStringLiteral("Standart sapma 0 veya daha büyük bir sayı olmalı.");
const QString kBadProbability = QStringLiteral("Olasılık %50 ile %99,99 arasında olmalı (boş: %50).");

QString shown(double v, int decimals)
{
    QString t = QString::number(v, 'f', decimals);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

}  // namespace

bool typedNumber(const QString& text, std::optional<double>* value)
{
    QString t = AllTrim(text);
    value->reset();
    if (t.isEmpty())
        return true;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

SafetyWindow::SafetyWindow(UserPort& port, QWidget* parent) : VariabilityGridWindow(port, parent)
{
    setWindowTitle(QStringLiteral("Besin Maddesi Değişkenliği"));
    path_ = safetyFile();
    QString error;
    if (!readSafetyData(path_, &data_, &error, &fingerprint_)) {
        ERRMESS(port_, safety_text::kFileUnreadable + error);
        return;
    }
    loaded_ = true;

    buildFrame(QStringLiteral(
        "Hücrelere yem maddelerinin besin maddesi içeriklerinin standart sapmasını (matrisin biriminde), "
        "ilk iki sütuna sınırın karşılanma olasılığını (%) girin. Boş hücre: içerik kesin, olasılık %50."));
}

void SafetyWindow::fill()
{
    filling_ = true;
    const ActiveProblem& p = G();
    nutrients_.clear();
    feeds_.clear();
    QList<int> nutrientRows;
    for (int i = 0; i < p.ABMTABLE.size(); ++i) {
        const QString n = AllTrim(p.ABMTABLE.at(i).value(BMNAME));
        if (!n.isEmpty()) {
            nutrients_ << n;
            nutrientRows << i;
        }
    }
    for (const Row& r : p.AYMTABLE) {
        const QString f = AllTrim(r.value(YMNAME));
        if (!f.isEmpty())
            feeds_ << f;
    }
    table_->clear();
    table_->setRowCount(nutrients_.size());
    table_->setColumnCount(kFirstFeedColumn + feeds_.size());
    QStringList heads{QStringLiteral("Alt sınır %"), QStringLiteral("Üst sınır %")};
    heads << feeds_;
    table_->setHorizontalHeaderLabels(heads);
    table_->setVerticalHeaderLabels(nutrients_);
    for (int r = 0; r < nutrients_.size(); ++r) {
        const Row& bm = p.ABMTABLE.at(nutrientRows[r]);
        const bool fixed = !AllTrim(bm.value(BMFIX)).isEmpty();
        for (int k : {kLowerColumn, kUpperColumn}) {
            const QString kind = k == kLowerColumn ? QStringLiteral("Alt") : QStringLiteral("Üst");
            const bool has = !fixed && !AllTrim(bm.value(k == kLowerColumn ? BMLLIMIT : BMULIMIT)).isEmpty();
            auto* item = new QTableWidgetItem;
            if (const auto v = data_.probabilityOf(nutrients_[r], kind))
                item->setText(shown(*v * 100.0, 4));
            table_->setItem(r, k, item);
            if (!has)
                lockCell(item);
        }
        for (int f = 0; f < feeds_.size(); ++f) {
            auto* item = new QTableWidgetItem;
            if (const auto v = data_.sdOf(feeds_[f], nutrients_[r]))
                item->setText(shown(*v, 6));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, kFirstFeedColumn + f, item);
        }
    }
    table_->resizeColumnsToContents();
    filling_ = false;
}

void SafetyWindow::cellEdited(QTableWidgetItem* item)
{
    if (filling_)
        return;
    const int r = item->row(), c = item->column();
    std::optional<double> v;
    const bool probability = c < kFirstFeedColumn;
    bool ok = typedNumber(item->text(), &v);
    if (ok && v && probability)
        ok = *v >= 50.0 && *v <= kMaxProbability * 100.0 + 1e-9;
    if (!ok) {
        UYARI(port_, probability ? kBadProbability : kBadDeviation);
        filling_ = true;
        if (probability) {
            const auto old = data_.probabilityOf(nutrients_[r], c == kLowerColumn ? QStringLiteral("Alt")
                                                                                   : QStringLiteral("Üst"));
            item->setText(old ? shown(*old * 100.0, 4) : QString());
        } else {
            const auto old = data_.sdOf(feeds_[c - kFirstFeedColumn], nutrients_[r]);
            item->setText(old ? shown(*old, 6) : QString());
        }
        filling_ = false;
        return;
    }
    const QString kind = c == kLowerColumn ? QStringLiteral("Alt") : QStringLiteral("Üst");
    const std::optional<double> value = probability && v ? std::optional<double>(*v / 100.0) : v;
    const std::optional<double> old =
        probability ? data_.probabilityOf(nutrients_[r], kind) : data_.sdOf(feeds_[c - kFirstFeedColumn], nutrients_[r]);
    if (old == value)
        return;  // an editor left as it was changes nothing
    if (probability)
        data_.setProbability(nutrients_[r], kind, value);
    else
        data_.setSd(feeds_[c - kFirstFeedColumn], nutrients_[r], value);
    modified_ = true;
}

bool SafetyWindow::saveFile()
{
    if (!saveSafetyData(port_, path_, data_, &fingerprint_))
        return false;
    modified_ = false;
    return true;
}

}  // namespace zeva
