#pragma once
// Where a problem file came from in the company library: a small note beside
// the file, "<NAME>_KUTUPHANE.TXT", written when a version is fetched into
// the file or the file is published as a version. It holds the version's
// name and number, its approval when it had one, and the SHA-256 digest of
// the file's bytes. The note speaks for the file only while the file still
// has those bytes: a file changed since (saved, re-priced, edited by another
// program) has no library version, and nothing is shown for it.
//
// Batch sheets and exports of such a file carry its name and number, so
// that the mixer sees which version (approved or not) it weighs.
//
// The note is UTF-8 text, a "KEY=value" line each:
//   AD=BROİLER BAŞLANGIÇ
//   SURUM=3
//   ONAYLAYAN=ikinci_onayci        (empty: not approved)
//   ONAYTARIHI=2026-12-14          (empty: not approved)
//   SHA256=<64 hex digits>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace zeva {

struct LibraryOrigin {
    QString name;
    int number = 0;
    QString approver;  // empty: not approved when the note was written
    QDate approvedOn;
    QByteArray sha256;  // hex, lower case
};

// The note's path for a problem file: "/d/BROILER.ZVF" -> "/d/BROILER_KUTUPHANE.TXT".
QString libraryOriginPath(const QString& problemFile);

// The note's bytes for `origin` of a file holding `content` (its digest is
// taken here).
QByteArray libraryOriginBytes(LibraryOrigin origin, const QByteArray& content);

// Writes the note beside `problemFile` (through the run's output guard, a
// temporary file and a rename). FALSE with `why` when it cannot be written.
bool writeLibraryOrigin(const QString& problemFile, const LibraryOrigin& origin, const QByteArray& content,
                        QString* why = nullptr);

// The note beside `problemFile` when there is one that reads and the file
// still holds the bytes it names; else nothing. A damaged note is no note.
std::optional<LibraryOrigin> libraryOriginOf(const QString& problemFile);

// How the program names a version of the library:
// "BROİLER sürüm 3 (onaylı: ikinci_onayci, 14.12.2026)" or
// "BROİLER sürüm 3 (onaysız)".
QString libraryVersionLabel(const LibraryOrigin& origin);

// How a batch sheet or an export names the version of a file (as above):
// "BROİLER sürüm 3 (onaylı: ikinci_onayci, 14.12.2026)" or
// "BROİLER sürüm 3 (onaysız)"; empty when the file has no library version.
QString libraryOriginLabel(const QString& problemFile);

}  // namespace zeva
