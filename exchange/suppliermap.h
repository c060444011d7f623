#pragma once
// The names a supplier's list gives its feeds, and the table's names they
// stand for, free of widgets.
//
// - The nearest names: a name the table lacks is compared with the table's
//   names folded the Turkish way (case by the Turkish rules, then Ç Ğ İ Ö Ş Ü
//   as C G I O S U, anything but letters and digits as a space), nearest
//   first: "Mısir" finds "MISIR", "Soya Küspesi %48" finds "SOYA KÜSPESİ 48".
// - The supplier mapping: the user's choices (the list's name -> the table's
//   feed) kept beside the reference tables in a small table of its own,
//   YMESLEME.DBF (Windows-1254, fields LISTEADI C 60 and YM_ADI C 25), read
//   at the next import and taken as its first answer. A name that holds a
//   character Windows-1254 lacks, or is longer than the field, is not kept.
//   A choice is kept for the supplier it was made for (the optional field
//   TEDARIKCI C 40; exchange/supplierlayout.h names the supplier); one
//   without a supplier (a file written before the field, or its empty
//   value) is kept for every supplier. A supplier's sheet takes that
//   supplier's own choices first, then those kept for every supplier;
//   another supplier's never. A file without the field is read as it is and
//   gains the field when a choice for a supplier goes in.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zeva {

// The folded form names are compared by.
QString foldedFeedName(const QString& name);

// The names of `names` nearest to `name` (at most `most`, nearest first, ties
// in table order); a name further than a third of its length (at least 2
// letters) is not offered.
QStringList nearestNames(const QString& name, const QStringList& names, int most = 3);

inline const QString kSupplierMappingFile = QStringLiteral("YMESLEME.DBF");

// The mapping file beside the table at `tablePath`.
QString supplierMappingPath(const QString& tablePath);

// The list's name key (turkishNameKey) -> the table's feed name.
using SupplierMapping = QHash<QString, QString>;

// Reads the mapping at `path` for the sheets of `supplier` (empty: only the
// choices kept for every supplier); a file that is not there is an empty
// mapping. FALSE with `error` when the file is there and cannot be read.
bool readSupplierMapping(const QString& path, SupplierMapping* mapping, QString* error = nullptr,
                         const QString& supplier = QString());

// Adds `choices` (list name as written -> table feed name) to the mapping at
// `path`, a name already there taking its new feed; the rest of the file as
// read just before. Through the table writer (temporary file and rename). A
// file there that cannot be read is not written over. `kept` gets how many
// choices went in. `supplier`: the supplier they are kept for (empty: every
// supplier); a name that cannot be kept is refused with `error`.
bool saveSupplierMapping(const QString& path, const QHash<QString, QString>& choices, QString* error = nullptr,
                         int* kept = nullptr, const QString& supplier = QString());

// One kept choice as the file writes it.
struct SupplierMappingEntry {
    QString listName;  // the list's name, as first written
    QString feed;      // the table's feed it stands for
    QString supplier;  // the supplier it is kept for; empty: every supplier
};

// The mapping `entries` give the sheets of `supplier` (as readSupplierMapping).
SupplierMapping supplierMappingOf(const QList<SupplierMappingEntry>& entries, const QString& supplier);

// The key of one kept choice: its supplier's key and the name's key
// (editSupplierMapping's keys).
QString supplierMappingKey(const QString& supplier, const QString& listName);

// The kept choices at `path` in file order (a missing file: none). FALSE with
// `error` when the file is there and cannot be read.
bool readSupplierMappingEntries(const QString& path, QList<SupplierMappingEntry>* entries,
                                QString* error = nullptr);

// Changes the mapping at `path`: each choice's key (supplierMappingKey) of
// `feedOf` takes its new feed, each of `forgotten` goes. The file is read
// again just before it is written, so that choices another session kept
// meanwhile stay; a key no longer there is left out. A feed that holds a
// character Windows-1254 lacks or is longer than the field is refused with
// `error` and nothing is written.
bool editSupplierMapping(const QString& path, const QHash<QString, QString>& feedOf, const QSet<QString>& forgotten,
                         QString* error = nullptr);

}  // namespace zeva
