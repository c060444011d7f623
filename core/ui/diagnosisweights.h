#pragma once
// The dialog "Gevşetme Öncelikleri": the nutrient and ratio limits the
// no-optimum diagnosis may move, one row each (name, kind, the limit asked)
// with its priority in the last column. A priority is a number above 0; 1 is
// the ordinary one, and a limit of a higher priority is moved last (its
// relative move weighs that many times more). A blank cell is 1. "Tamam"
// refuses a priority that cannot be one with a box naming the limit, and the
// dialog stays open; "Hepsi 1" sets every priority back to 1.

#include "core/diagnosis.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace zeva {

class DiagnosisWeightsDialog : public QDialog {
    Q_OBJECT
public:
    // `limits` as relaxableLimits() gives them, their weights the ones to
    // show; `warn` shows a refusal.
    DiagnosisWeightsDialog(QWidget* owner, std::vector<DiagnosisLimit> limits,
                           std::function<void(const QString&)> warn);

    static constexpr int kPriorityColumn = 3;

    QTableWidget* table() const { return table_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }

    // After "Tamam": the priority of each limit by its key (diagnosisKey).
    const QHash<QString, double>& weights() const { return weights_; }

public slots:
    void PBTAMAM();
    void PBHEPSI1();

private:
    std::vector<DiagnosisLimit> limits_;
    std::function<void(const QString&)> warn_;
    QHash<QString, double> weights_;
    QTableWidget* table_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* reset_ = nullptr;
};

}  // namespace zeva
