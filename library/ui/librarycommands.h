#pragma once
// The main menu's "&Kütüphane": the company library on a PostgreSQL server
// (library/library.h) from the program's windows.
//
//   "&Bağlan..." (KUTUPHANEBAGLAN): the connection dialog; what it was given
//   (never a password) is kept in the settings store for the next run. When
//   the server asks for a password that libpq's password file does not
//   hold, a box asks for it; it is held in memory for this run only.
//   "Kütüphaneye &Gönder..." (KUTUPHANEYEGONDER): the open problem's file as
//   the next version of its name, with a comment. A problem with unsaved
//   changes is saved first (the user is asked) or not sent. The new version
//   starts from the version the file was opened from or last sent as; when
//   the library has a newer one, nothing is written and a box names who
//   saved it and when.
//   "Kütüphaneden &Aç..." (KUTUPHANEDENAC): a version chosen from the
//   library's names is written (through the output guard) into a file the
//   user names, asked first when a different file is there, and opened as
//   "&Aç..." opens a problem.
//   "&Geçmiş..." (KUTUPHANEGECMIS): every version of the open problem's name.
//   "&Karşılaştır..." (KUTUPHANEKARSILASTIR): two versions of a name side
//   by side.
//   "&Onayla..." (KUTUPHANEONAYLA): approves a version; the server's refusal
//   (no approver's right, one's own version) is told.
//
// Connecting, sending and fetching run off the window's thread while a box
// with İptal stands; İptal asks the server to stop (a stopped send writes
// nothing). A lost connection is told and changes nothing on this computer;
// the next command connects again. "Gönder" and "Geçmiş" are available
// exactly while a problem file is open ("Ka&pat..." 3530); the others always.

#include <QString>

namespace zeva {

class STANDARDSHELLWINDOW;

inline constexpr int ITEM_KUTUPHANE = 3700;
inline constexpr int ITEM_KUTUPHANEBAGLAN = 3701;
inline constexpr int ITEM_KUTUPHANEYEGONDER = 3702;
inline constexpr int ITEM_KUTUPHANEDENAC = 3703;
inline constexpr int ITEM_KUTUPHANEGECMIS = 3704;
inline constexpr int ITEM_KUTUPHANEKARSILASTIR = 3705;
inline constexpr int ITEM_KUTUPHANEONAYLA = 3706;

void installLibraryCommands(STANDARDSHELLWINDOW& w);

// The commands as the menu runs them; TRUE when they did their work (FALSE:
// stopped by the user, or a box said why).
bool KUTUPHANEBAGLAN(STANDARDSHELLWINDOW& w);
bool KUTUPHANEYEGONDER(STANDARDSHELLWINDOW& w);
bool KUTUPHANEDENAC(STANDARDSHELLWINDOW& w);
bool KUTUPHANEGECMIS(STANDARDSHELLWINDOW& w);
bool KUTUPHANEKARSILASTIR(STANDARDSHELLWINDOW& w);
bool KUTUPHANEONAYLA(STANDARDSHELLWINDOW& w);

// The version of the library that the file at `path` was opened from or last
// sent as in this run (0: none), which the next send starts from.
int libraryBaseOf(STANDARDSHELLWINDOW& w, const QString& path);

}  // namespace zeva
