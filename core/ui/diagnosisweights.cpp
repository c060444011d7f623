#include "core/ui/diagnosisweights.h"

#include "core/ui/safetywindow.h"
#include "platform/runtime.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

QString shownNumber(double v)
{
    QString t = QString::number(v, 'g', 10);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

}  // namespace

DiagnosisWeightsDialog::DiagnosisWeightsDialog(QWidget* owner, std::vector<DiagnosisLimit> limits,
                                               std::function<void(const QString&)> warn)
    : QDialog(owner), limits_(std::move(limits)), warn_(std::move(warn))
{
    setWindowTitle(QStringLiteral("Gevşetme Öncelikleri"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral(
        "Optimum çözüm yoksa sınırlıklar öncelikleri oranında gevşetilir: önceliği büyük olan sınırlık en son "
        "gevşetilir. Olağan öncelik 1'dir; boş hücre de 1 sayılır."));
    note->setWordWrap(true);
    layout->addWidget(note);

    table_ = new QTableWidget(static_cast<int>(limits_.size()), 4, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Sınırlık Adı"), QStringLiteral("Türü"),
                                       QStringLiteral("İstenen"), QStringLiteral("Öncelik")});
    table_->verticalHeader()->setVisible(false);
    for (int r = 0; r < table_->rowCount(); ++r) {
        const DiagnosisLimit& l = limits_[static_cast<size_t>(r)];
        const QStringList cells{l.name, l.kind, shownNumber(l.limit), shownNumber(l.weight)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c != kPriorityColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout;
    reset_ = new QPushButton(QStringLiteral("&Hepsi 1"), this);
    buttons->addWidget(reset_);
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &DiagnosisWeightsDialog::PBTAMAM);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset_, &QPushButton::clicked, this, &DiagnosisWeightsDialog::PBHEPSI1);
    resize(520, 420);
}

void DiagnosisWeightsDialog::PBTAMAM()
{
    QHash<QString, double> weights;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const DiagnosisLimit& l = limits_[static_cast<size_t>(r)];
        const QTableWidgetItem* item = table_->item(r, kPriorityColumn);
        std::optional<double> v;
        if (!typedNumber(item ? item->text() : QString(), &v) || (v && *v <= 0.0)) {
            if (warn_)
                warn_(QStringLiteral("%1 (%2): öncelik 0'dan büyük bir sayı olmalı (boş: 1).").arg(l.name, l.kind));
            table_->setCurrentCell(r, kPriorityColumn);
            return;
        }
        weights.insert(diagnosisKey(l.name, l.kind), v.value_or(1.0));
    }
    weights_ = std::move(weights);
    accept();
}

void DiagnosisWeightsDialog::PBHEPSI1()
{
    for (int r = 0; r < table_->rowCount(); ++r)
        if (QTableWidgetItem* item = table_->item(r, kPriorityColumn))
            item->setText(QStringLiteral("1"));
}

}  // namespace zeva
