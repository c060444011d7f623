#include "core/ui/methanedialog.h"

#include "core/ui/safetywindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeva {

MethaneDialog::MethaneDialog(QWidget* owner, std::function<void(const QString&)> warn)
    : QDialog(owner), warn_(std::move(warn))
{
    setWindowTitle(QStringLiteral("Metan Salımı"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral(
        "Günlük rasyonun enterik metanı hayvan başına günde hesaplanır; bir sınır verilirse en ucuz rasyon o "
        "sınırla bulunur. Sınır, günlük kuru maddenin sabit olmasını ister."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    equation_ = new QComboBox(this);
    equation_->addItems({QStringLiteral("Moraes ve ark. (2014): sağmal inek"),
                         QStringLiteral("IPCC 2019 Tier 2: diğer sığırlar")});
    form->addRow(QStringLiteral("&Denklem:"), equation_);
    bodyWeight_ = new QLineEdit(this);
    form->addRow(QStringLiteral("&Canlı ağırlık (kg):"), bodyWeight_);
    milkFat_ = new QLineEdit(this);
    form->addRow(QStringLiteral("&Süt yağı (%):"), milkFat_);
    ym_ = new QLineEdit(QStringLiteral("6,5"), this);
    form->addRow(QStringLiteral("&Ym (%):"), ym_);
    gwp_ = new QLineEdit(QStringLiteral("27"), this);
    form->addRow(QStringLiteral("&GWP100 (kg CO2e/kg metan):"), gwp_);
    capKind_ = new QComboBox(this);
    capKind_->addItems({QStringLiteral("Sınır yok"), QStringLiteral("En çok MJ/gün"),
                        QStringLiteral("En ucuz rasyonun metanından % azaltma")});
    form->addRow(QStringLiteral("Metan &sınırı:"), capKind_);
    capValue_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Sınırın &değeri:"), capValue_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &MethaneDialog::PBTAMAM);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(equation_, &QComboBox::currentIndexChanged, this, [this] { follow(); });
    connect(capKind_, &QComboBox::currentIndexChanged, this, [this] { follow(); });
    follow();
}

void MethaneDialog::follow()
{
    const bool moraes = equation_->currentIndex() == 0;
    bodyWeight_->setEnabled(moraes);
    milkFat_->setEnabled(moraes);
    ym_->setEnabled(!moraes);
    capValue_->setEnabled(capKind_->currentIndex() != kNoCap);
}

void MethaneDialog::PBTAMAM()
{
    // Each value in turn: a refusal names it and puts the cursor there.
    const auto read = [this](QLineEdit* edit, const QString& what, bool needed, double low, double high,
                             std::optional<double>* out) {
        std::optional<double> v;
        if (!typedNumber(edit->text(), &v) || (needed && !v) || (v && (*v < low || *v > high))) {
            if (warn_)
                warn_(what);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        *out = v;
        return true;
    };
    MethaneInputs in;
    MethaneCapRequest cap;
    const bool moraes = equation_->currentIndex() == 0;
    in.equation = moraes ? MethaneEquation::Moraes : MethaneEquation::Ipcc;
    std::optional<double> v;
    if (moraes) {
        if (!read(bodyWeight_,
                  QStringLiteral("Canlı ağırlık 0'dan büyük, en çok %1 kg olmalı.").arg(methane::kMaxBodyWeight), true,
                  1e-9, methane::kMaxBodyWeight, &in.bodyWeight))
            return;
        if (!read(milkFat_, QStringLiteral("Süt yağı 0'dan büyük, 100'den küçük bir yüzde olmalı."), true, 1e-9,
                  99.999, &in.milkFat))
            return;
    } else {
        if (!read(ym_, QStringLiteral("Ym 0'dan büyük, 100'den küçük bir yüzde olmalı."), true, 1e-9, 99.999, &v))
            return;
        in.ym = *v;
    }
    if (!read(gwp_, QStringLiteral("GWP 0'dan büyük bir sayı olmalı."), true, 1e-9, 1e9, &v))
        return;
    in.gwp = *v;
    if (capKind_->currentIndex() == kMaxMj) {
        if (!read(capValue_, QStringLiteral("Metan sınırı 0 ya da daha büyük bir sayı (MJ/gün) olmalı."), true, 0.0,
                  1e9, &cap.maxMj))
            return;
    } else if (capKind_->currentIndex() == kCutPct) {
        if (!read(capValue_, QStringLiteral("Metan azaltma oranı 0'dan büyük, 100'den küçük bir yüzde olmalı."), true,
                  1e-9, 99.999, &cap.cutPct))
            return;
    }
    inputs_ = in;
    cap_ = cap;
    accept();
}

}  // namespace zeva
