#pragma once
// The window "... Referans Matris Standart Sapmaları": the standard deviations
// of the reference table chosen in the main menu, kept in its companion table
// beside it (refmatrix/refvariability.h). One row per feed of the table, one
// column per nutrient field; a cell holds the standard deviation of that
// content in the unit of the table, an empty cell a content taken as certain.
// A value that cannot be one is refused with a box and the cell keeps what it
// had. "Kaydet" writes the companion (asking first when another program changed
// it since it was read); values of feeds and nutrients the table no longer has
// are kept in the file. These values go into a problem when its feeds are
// taken from the table.
//
// "Standart &Sapmalar" (RM_SSYAZIM, 3622) under "Referans Matrisler > Matris
// İşlemleri" opens it, one window per table (a second choice brings it
// forward); the item is available exactly while "&Matris Yazımı" is.

#include "core/ui/variabilitygrid.h"

#include <QStringList>
#include <QWidget>

class QMdiSubWindow;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace zeva {

class STANDARDSHELLWINDOW;
class UserPort;

inline constexpr int ITEM_RM_SSYAZIM = 3622;

class ReferenceVariabilityWindow : public VariabilityGridWindow {
    Q_OBJECT
public:
    // Reads the table `tableName` of the data directory and its companion;
    // when either cannot be read a box says why and `loaded()` answers FALSE.
    ReferenceVariabilityWindow(UserPort& port, const QString& tableName, const QString& caption,
                               QWidget* parent = nullptr);

    QString tableName() const { return tableName_; }

    // Writes the companion; TRUE when written.
    bool saveFile() override;

private:
    void fill() override;
    void cellEdited(QTableWidgetItem* item) override;

    QString tableName_;
};

// RM_SSYAZIM itself: the child window over the table chosen in the main menu,
// or null when none was opened.
QMdiSubWindow* RM_SSYAZIM(STANDARDSHELLWINDOW& w);

// Wires RM_SSYAZIM and keeps its item's state with "&Matris Yazımı"; after
// "Seçerek &Oluştur", "&Yem Maddesi Ekle" and "&Besin Maddesi Ekle" an open
// "Besin Maddesi Değişkenliği" window without unsaved edits is read afresh
// (refreshSafetyWindows), showing the feeds and values taken; so is an open
// "Karbon Ayak İzi Faktörleri" window of the problem.
void installReferenceVariabilityCommands(STANDARDSHELLWINDOW& w);
void refreshSafetyWindows(STANDARDSHELLWINDOW& w);

}  // namespace zeva
