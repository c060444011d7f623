#pragma once
// The program's main window as the program wires it: the commands of every
// part of the program added to it (the main menu's items, the child windows
// and their menus, the grids' table files). `zeva` calls it once after the
// main window is built; the tests that walk the whole program call it too.

namespace zeva {

class STANDARDSHELLWINDOW;

void wireProgramWindow(STANDARDSHELLWINDOW& w);

}  // namespace zeva
