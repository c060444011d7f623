#pragma once
// The rows of a supplier's sheet as they stand, and the layout they are read
// by (exchange/importlayout.h): a table of the file's rows, each marked with
// what becomes of it (the header, data, or left out and why; a row the file
// hides marked "gizli satır"; the columns not taken greyed), the header row, the name column and the price column (or
// the nutrient columns). Every change of the three is signalled; the owner
// lays the rows out again and shows the result with showLayout().

#include "exchange/importlayout.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zeva {

class SheetLayoutPanel : public QWidget {
    Q_OBJECT
public:
    SheetLayoutPanel(QWidget* parent, ImportKind kind, const ListFile& rows);

    // Shows `layout` in the controls and the rows marked by `skipped`;
    // `laidOut`: the rows could be laid out (else no row is marked data).
    void showLayout(const ImportLayout& layout, const QList<SkippedLine>& skipped, const QStringList& notes,
                    bool laidOut);
    // The layout the controls show.
    ImportLayout layout() const;

    QTableWidget* rows() const { return rows_; }
    QSpinBox* headerRow() const { return headerRow_; }
    QComboBox* nameColumn() const { return nameColumn_; }
    QListWidget* valueColumns() const { return valueColumns_; }

    // Offers "Satırı dışarıda bırak": the row chosen in the table is left
    // out (pressed again, "Satırı geri al", it is taken again).
    void offerLeavingOut();
    QPushButton* leaveOutButton() const { return leaveOut_; }
    // The line numbers the user left out, in file order.
    QList<int> leftOut() const { return leftOut_; }

signals:
    void layoutChanged();
    void leftOutChanged();

private:
    ImportKind kind_;
    ListFile file_;
    bool filling_ = false;
    QTableWidget* rows_ = nullptr;
    QSpinBox* headerRow_ = nullptr;
    QComboBox* nameColumn_ = nullptr;
    QListWidget* valueColumns_ = nullptr;
    QLabel* notes_ = nullptr;
    QPushButton* leaveOut_ = nullptr;
    QList<int> leftOut_;

    void updateLeaveOut();
};

}  // namespace zeva
