#pragma once
// The dialog that opens a daily ration's cost curve: which row the curve
// caps, the carbon footprint ("Karbon ayak izi (CO2e)", from the problem's
// factors) or the enteric methane ("Metan (CH4)"), and for the methane the
// equation with what it needs (Moraes: the cow's body weight and milk fat;
// IPCC: Ym). Numbers take a point or a decimal comma. "Tamam" refuses a
// value that cannot be one with a box naming it, and the dialog stays open.

#include "core/methane.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zeva {

class CurveRowDialog : public QDialog {
    Q_OBJECT
public:
    // `warn` shows a refusal.
    CurveRowDialog(QWidget* owner, std::function<void(const QString&)> warn);

    // The rows, as the list offers them.
    static constexpr int kCarbon = 0;
    static constexpr int kMethane = 1;

    QComboBox* row() const { return row_; }
    QComboBox* equation() const { return equation_; }
    QLineEdit* bodyWeight() const { return bodyWeight_; }
    QLineEdit* milkFat() const { return milkFat_; }
    QLineEdit* ym() const { return ym_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // After "Tamam": the methane's curve was chosen, with these inputs.
    bool methane() const { return methane_; }
    const MethaneInputs& inputs() const { return inputs_; }

public slots:
    void PBTAMAM();

private:
    void follow();

    std::function<void(const QString&)> warn_;
    bool methane_ = false;
    MethaneInputs inputs_;
    QComboBox* row_ = nullptr;
    QComboBox* equation_ = nullptr;
    QLineEdit* bodyWeight_ = nullptr;
    QLineEdit* milkFat_ = nullptr;
    QLineEdit* ym_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace zeva
