#pragma once
// What a publish sends for a file, for zeva-library and the window alike:
// the name, the kind, the whole file, and for a problem its cost as solved.

#include "library/library.h"

#include <QString>

namespace zeva {

// "plan" for the program's plan file (*.ZPL, letter case aside), else
// "problem".
QString libraryKindOfFile(const QString& path);

// The name a file is published under: its name without the last extension,
// as written ("O'NEİL;ÇİĞ.ZVF" -> "O'NEİL;ÇİĞ").
QString libraryNameOfFile(const QString& path);

// Reads the file at `path` whole into `publish` (name, kind, bytes, file
// name). A problem file is solved to record its cost per unit ("TL/Kg",
// "TL/HB"); `note` then tells when it had no optimum (no cost is recorded).
// A file that is no problem table (no plan table for *.ZPL), or cannot be
// read, is refused: FALSE with `error` in Turkish, naming the file.
bool readPublishFile(const QString& path, LibraryPublish* publish, QString* error, QString* note);

}  // namespace zeva
