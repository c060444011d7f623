#pragma once
// How the program's dialogs are modal: to their owner's window (the main
// window and what it holds) rather than to the whole program, so that the
// help window, a window of its own, can still be read, scrolled and searched
// while a dialog waits for its answer. A dialog without an owner stays modal
// to the whole program.

class QDialog;

namespace zeva {

// Makes a dialog that has an owner modal to its owner's window, before it is
// shown (a dialog shown already is left as it is).
void prepareModal(QDialog& dialog);

// prepareModal, then the dialog's own modal loop; its result.
int execModal(QDialog& dialog);

}  // namespace zeva
