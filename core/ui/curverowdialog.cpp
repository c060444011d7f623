#include "core/ui/curverowdialog.h"

#include "core/ui/safetywindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeva {

CurveRowDialog::CurveRowDialog(QWidget* owner, std::function<void(const QString&)> warn)
    : QDialog(owner), warn_(std::move(warn))
{
    setWindowTitle(QStringLiteral("Maliyet Eğrisi"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral(
        "Günlük rasyonun maliyet eğrisi karbon ayak izi ya da enterik metan için çizilir: sınır en ucuz rasyonun "
        "değerinden mümkün olan en az değere iner. Metan eğrisi günlük kuru maddenin sabit olmasını ister."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    row_ = new QComboBox(this);
    row_->addItems({QStringLiteral("Karbon ayak izi (CO2e)"), QStringLiteral("Metan (CH4)")});
    form->addRow(QStringLiteral("&Eğri:"), row_);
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
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("&İptal"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &CurveRowDialog::PBTAMAM);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(row_, &QComboBox::currentIndexChanged, this, [this] { follow(); });
    connect(equation_, &QComboBox::currentIndexChanged, this, [this] { follow(); });
    follow();
}

void CurveRowDialog::follow()
{
    const bool methane = row_->currentIndex() == kMethane;
    const bool moraes = equation_->currentIndex() == 0;
    equation_->setEnabled(methane);
    bodyWeight_->setEnabled(methane && moraes);
    milkFat_->setEnabled(methane && moraes);
    ym_->setEnabled(methane && !moraes);
}

void CurveRowDialog::PBTAMAM()
{
    if (row_->currentIndex() != kMethane) {
        methane_ = false;
        accept();
        return;
    }
    // Each value in turn: a refusal names it and puts the cursor there.
    const auto read = [this](QLineEdit* edit, const QString& what, double low, double high,
                             std::optional<double>* out) {
        std::optional<double> v;
        if (!typedNumber(edit->text(), &v) || !v || *v < low || *v > high) {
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
    const bool moraes = equation_->currentIndex() == 0;
    in.equation = moraes ? MethaneEquation::Moraes : MethaneEquation::Ipcc;
    if (moraes) {
        if (!read(bodyWeight_,
                  QStringLiteral("Canlı ağırlık 0'dan büyük, en çok %1 kg olmalı.").arg(methane::kMaxBodyWeight), 1e-9,
                  methane::kMaxBodyWeight, &in.bodyWeight))
            return;
        if (!read(milkFat_, QStringLiteral("Süt yağı 0'dan büyük, 100'den küçük bir yüzde olmalı."), 1e-9, 99.999,
                  &in.milkFat))
            return;
    } else {
        std::optional<double> v;
        if (!read(ym_, QStringLiteral("Ym 0'dan büyük, 100'den küçük bir yüzde olmalı."), 1e-9, 99.999, &v))
            return;
        in.ym = *v;
    }
    methane_ = true;
    inputs_ = in;
    accept();
}

}  // namespace zeva
