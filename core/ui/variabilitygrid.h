#pragma once
// What the windows of standard deviations share (the active problem's
// "Besin Maddesi Değişkenliği" and a reference table's "Standart Sapmalar"):
// a note over a table of feeds and nutrients, "Kaydet" and "Kapat", the data
// read from the file and the fingerprint its save checks. "Kapat" asks
// before unsaved edits are left ("Değişiklikler kaydedilsin mi?"); a cell is
// checked as it is typed by the window itself. A locked cell (a value the
// problem has no place for) is grey and takes no input: clicked, it becomes
// the current cell, so nothing typed after the click goes into another one.

#include "core/safety.h"
#include "platform/filefingerprint.h"

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace zeva {

class UserPort;

class VariabilityGridWindow : public QWidget {
    Q_OBJECT
public:
    bool loaded() const { return loaded_; }
    bool modified() const { return modified_; }
    const SafetyData& data() const { return data_; }
    QTableWidget* table() const { return table_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    QString path() const { return path_; }

    // Writes the file; TRUE when written.
    virtual bool saveFile() = 0;

    // TRUE for a cell locked by lockCell.
    static bool isLocked(const QTableWidgetItem* item);

protected:
    VariabilityGridWindow(UserPort& port, QWidget* parent);

    // Lays the window out under `note`, connects its buttons and cells and
    // fills the table; for a window whose file was read.
    void buildFrame(const QString& note);

    virtual void fill() = 0;
    // Makes `item` a locked cell: grey, selectable, no input.
    void lockCell(QTableWidgetItem* item) const;
    // Keys typed while a locked cell is the current one are dropped.
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void cellEdited(QTableWidgetItem* item) = 0;

    UserPort& port_;
    QString path_;
    SafetyData data_;
    FileFingerprint fingerprint_;
    QStringList feeds_;
    QStringList nutrients_;
    QTableWidget* table_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    bool loaded_ = false;
    bool modified_ = false;
    bool filling_ = false;
};

}  // namespace zeva
