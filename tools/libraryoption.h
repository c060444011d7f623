#pragma once
// The pieces of zeva-library that are not its command line: what a publish
// sends for a file, the tables it prints, and the files libpq reads for a
// connection (which no fetched file may be written over).

#include "library/library.h"
#include "platform/outputguard.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// A plain text table: the header, a line of dashes, one line per row;
// columns left-aligned by characters, two spaces apart, no trailing blanks.
// Tabs and line breaks inside a cell become spaces.
QString libraryTextTable(const QStringList& header, const QList<QStringList>& rows);

// The history of a name: Sürüm, Kaydeden, Tarih, Açıklama, Maliyet, Onay.
QString libraryHistoryTable(const QList<LibraryVersion>& versions);
// The names the library holds: Ad, Tür, Fabrika, Son sürüm, Onaylı sürüm.
QString libraryNamesTable(const QList<LibraryNames::Item>& items);
// The audit trail: Zaman, Kim, Tablo, İşlem, Eski, Yeni.
QString libraryAuditTable(const QList<LibraryAuditEntry>& entries);
// One version's facts, one "Label: value" a line (for diff).
QStringList libraryVersionFacts(const LibraryVersion& v);

// A time as the tables show it: local time, "dd.mm.yyyy hh:mm"; empty for
// an invalid one.
QString libraryTimeText(const QDateTime& utc);

// The files libpq reads for `conninfo` and the PG* variables: the password
// file, the service file, the client certificate and key, the root
// certificate and the revocation list (given ones, else libpq's defaults
// under the home folder). A run writes over none of them.
QList<RunFile> libraryConnectionFiles(const QString& conninfo);

}  // namespace zeva
