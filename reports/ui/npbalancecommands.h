#pragma once
// The main window's "Azot ve Fosfor &Dengesi..." (AZOTFOSFOR) under "&Rapor
// Hazırla": a dialog asks a lactating cow's milk and the caps on the N and P
// an animal excretes a day (every field may stay empty), the open problem is
// solved on a copy with the caps' rows, and the balance's report is written
// beside the problem file ("<NAME>_NP.TXT") as the current report, which
// "Rapor &Editörü" opens; a box then says where it is. A value that is no
// number, a refused request or a cap no formula can meet is told in a box and
// nothing is written. The item is available exactly while "Yem &Formülü" is.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_AZOTFOSFOR = 3681;

class NpBalanceDialog : public QDialog {
    Q_OBJECT
public:
    explicit NpBalanceDialog(QWidget* owner);
    QLineEdit* milkYield = nullptr;
    QLineEdit* milkProtein = nullptr;
    QLineEdit* nMax = nullptr;
    QLineEdit* pMax = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

void installNpBalanceCommands(STANDARDSHELLWINDOW& w);

// AZOTFOSFOR as the menu runs it: the report's path (empty when none was
// written).
QString AZOTFOSFOR(STANDARDSHELLWINDOW& w);

}  // namespace zeva
