#pragma once
// ADD_KMM_WIN ("Kuru Madde Esaslı Matrise Ekle"): the child window in which a
// solved compound-feed formula becomes a feed of MATKUMAD.DBF. A grid shows
// one row per paired nutrient (the formula's name, unit and value, the
// table's field and unit, the converted value); the name edit takes the new
// feed's name (the problem file's name to start with). "&Hesapla" converts
// every row and enables "&Ekle"; "&Ekle" appends the record (both in the menu,
// as buttons and in the grid's context menu, gated alike). The window works on
// its own rows; the grid's cells may be edited.
//
// Its menu RME_MENU and that menu's toolbar are shown in the frame while it is
// the active child, in place of the main menu, so that its own help keys
// (F1 to F4) are the live ones then; commands it does not handle go on to the
// main window.

#include "refmatrix/drymatter.h"
#include "shell/menuowner.h"
#include "shell/ui/menuhost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace zeva {

class BARRAYSERVER;
class OABS_BROWSER;
class ShellMenu;
class STANDARDSHELLWINDOW;
class VQSLE;

class ADD_KMM_WIN : public QWidget, public MenuHostClient, public MenuOwner {
    Q_OBJECT
public:
    // `shell`: the main window (its user port, help and window commands).
    ADD_KMM_WIN(STANDARDSHELLWINDOW* shell, const ConvRows& rows);
    ~ADD_KMM_WIN() override;

    QLabel* FIXEDTEXT1 = nullptr;
    VQSLE* SLE_YEM = nullptr;
    QPushButton* pbIptal = nullptr;
    QPushButton* pbHesap = nullptr;
    QPushButton* pbEkle = nullptr;
    ShellMenu* RME_MENU = nullptr;
    QMenu* AKMM_CON_MENU = nullptr;

    OABS_BROWSER* browser() const { return browser_; }
    BARRAYSERVER* server() const { return server_; }
    // The rows as the grid holds them now.
    ConvRows rows() const;
    // The menu items by id (6129 Kapat, 6131 Hesapla, 6133 Ekle; the context
    // menu's 6170, 6171, 6173).
    QAction* action(int id) const;
    bool calculated() const { return calculated_; }

    // MenuHostClient
    ShellMenu* childMenu() override;
    // MenuOwner
    bool dispatch(const QString& symbol) override;
    MenuOwner* menuOwnerParent() override;

public slots:
    void PBIPTAL();
    void PBHESAP();
    void PBEKLE();
    void CONTEXTHELP();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndWindow();

    QPointer<STANDARDSHELLWINDOW> shell_;
    std::unique_ptr<ShellMenu> menu_;
    std::unique_ptr<ShellMenu> context_;
    OABS_BROWSER* browser_ = nullptr;
    BARRAYSERVER* server_ = nullptr;
    bool calculated_ = false;
};

// "&KM Esaslı Matrise Ekle" (BUCOZ_EKLE): pairs the formula's nutrients with
// the table (GET_DON_DIZ) and opens ADD_KMM_WIN in the main window; nothing
// opens when no row was built.
ADD_KMM_WIN* BUCOZ_EKLE(STANDARDSHELLWINDOW& w);

}  // namespace zeva
