#pragma once
// The dialog "Metan Salımı": the equation (Moraes et al. 2014 for a
// lactating cow, or IPCC 2019 Tier 2 for other cattle), the cow's body weight
// and milk fat (Moraes), Ym (IPCC), the GWP of methane, and a cap: none, at
// most so many MJ a day, or a cut in % of the least-cost ration's methane.
// Numbers take a point or a decimal comma. "Tamam" refuses a value that
// cannot be one with a box naming it, and the dialog stays open.

#include "core/methane.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zeva {

class MethaneDialog : public QDialog {
    Q_OBJECT
public:
    // `warn` shows a refusal.
    MethaneDialog(QWidget* owner, std::function<void(const QString&)> warn);

    // The cap's kinds, as the list offers them.
    static constexpr int kNoCap = 0;
    static constexpr int kMaxMj = 1;
    static constexpr int kCutPct = 2;

    QComboBox* equation() const { return equation_; }
    QLineEdit* bodyWeight() const { return bodyWeight_; }
    QLineEdit* milkFat() const { return milkFat_; }
    QLineEdit* ym() const { return ym_; }
    QLineEdit* gwp() const { return gwp_; }
    QComboBox* capKind() const { return capKind_; }
    QLineEdit* capValue() const { return capValue_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // After "Tamam".
    const MethaneInputs& inputs() const { return inputs_; }
    const MethaneCapRequest& cap() const { return cap_; }

public slots:
    void PBTAMAM();

private:
    void follow();

    std::function<void(const QString&)> warn_;
    MethaneInputs inputs_;
    MethaneCapRequest cap_;
    QComboBox* equation_ = nullptr;
    QLineEdit* bodyWeight_ = nullptr;
    QLineEdit* milkFat_ = nullptr;
    QLineEdit* ym_ = nullptr;
    QLineEdit* gwp_ = nullptr;
    QComboBox* capKind_ = nullptr;
    QLineEdit* capValue_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace zeva
