#pragma once
// Context menu of the reference matrix window's grid, DW_CONT_MENU, with its
// accelerators DW_CONT_MENU_ACCELERATOR. The window menu is STANDARDSHELLMENU
// (menus.h). The menu of the window that adds the solved formula to the
// dry-matter matrix, RME_MENU (with its toolbar and RME_MENU_ACCELERATOR), and
// its grid's context menu AKMM_CON_MENU.

#include "resources/menus.h"

namespace zeva::res {

const MenuTable& dwContMenu();
const MenuTable& rmeMenu();
const MenuTable& akmmConMenu();

}  // namespace zeva::res
