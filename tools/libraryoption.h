#pragma once
// The pieces of zeva-library that are not its command line: the tables it
// prints, and the files libpq reads for a connection (which no fetched file
// may be written over). What a publish sends for a file is the library's
// (library/publishfile.h), the window's too.

#include "library/library.h"
#include "library/publishfile.h"
#include "platform/outputguard.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zeva {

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
