#pragma once
// What a dBASE table's bytes hold that its reader passes over without a word:
// whole records after those its header counts (the reader takes the counted
// ones; a table written back from it loses the rest), and character fields
// of a Windows-1254 table that hold valid multi-byte UTF-8 sequences (a name
// written by a UTF-8 program, shown garbled: "SOYA KÃœSPESÄ°"). Only looked
// at; nothing is changed.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace zeva {

struct DbfCheck {
    int countedRecords = 0;  // as the header counts them
    int heldRecords = 0;     // whole records the file holds (up to an end-of-file byte after them)
    QList<int> utf8Records;  // 1-based records with a UTF-8 sequence in a character field
    int uncounted() const { return heldRecords > countedRecords ? heldRecords - countedRecords : 0; }
};

// The check of a table's bytes; a file that is no table gives an empty check.
DbfCheck checkDbfBytes(const QByteArray& bytes);
// The same on the file at `path` (not there, or unreadable: empty).
DbfCheck checkDbfFile(const QString& path);

// TRUE when `bytes` hold a valid UTF-8 sequence of two or more bytes.
bool holdsUtf8Sequence(QByteArrayView bytes);

// The warnings of a check, in Turkish, naming the table (`tableName`) and
// its records; empty when there is nothing to say.
QStringList dbfCheckWarnings(const DbfCheck& check, const QString& tableName);

}  // namespace zeva
