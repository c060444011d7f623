#pragma once
// Which supplier a sheet comes from, and the layout kept for that supplier,
// free of widgets.
//
// - The supplier: the user names it. A file's name key is its base name
//   folded the Turkish way (foldedFeedName) with its numbers (dates, weeks)
//   and separators left out, so that "Akyem fiyat 2026-12-07.xlsx" and
//   "AKYEM FİYAT 14.12.2026.xlsx" are one key, "AKYEM FIYAT". A file is
//   offered the supplier last used for a file of its key, else a name made
//   from the file's name ("Akyem": the key's words without "fiyat", "liste"
//   and the like, as written in the file's name). Suppliers are one when
//   their names are one by the Turkish case rules.
// - The kept layout: when the user takes a layout for a supplier's price
//   sheet, it is kept for that supplier in a small table of its own beside
//   the supplier mapping, YMDUZEN.DBF (Windows-1254; one record a supplier:
//   TEDARIKCI C 40, DOSYA C 60 the name key of the last file, SAYFA C 31,
//   BASLIK C 5 the header row, ADBASLIK C 40 and FIYBASLIK C 40 the name and
//   price columns' header texts, ADKOLON C 3 and FIYKOLON C 3 their column
//   letters). A column is found again by its header text where it had one
//   (the header row is the first of the sheet where the texts stand), else
//   by its letter. The kept layout is taken when it fits the sheet: the
//   texts found, the prices read; else the guess is taken and told.
// - Written as the supplier mapping is: read again just before it is
//   written (through a temporary file and a rename), so that another
//   session's entries stay; a file that cannot be read is not written over.

#include "core/pricelist.h"
#include "exchange/importlayout.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeva {

inline const QString kSupplierLayoutFile = QStringLiteral("YMDUZEN.DBF");
inline constexpr int kSupplierNameWidth = 40;

// The layout file beside the table at `tablePath`.
QString supplierLayoutPath(const QString& tablePath);

// The name key of a file ("Akyem fiyat 2026-12-07.xlsx" -> "AKYEM FIYAT").
QString supplierFileKey(const QString& fileName);
// The supplier a file's name suggests ("Akyem fiyat 2026-12-07.xlsx" -> "Akyem").
QString supplierFromFileName(const QString& fileName);
// The key suppliers are told apart by (empty for none).
QString supplierKey(const QString& supplier);
// Why `supplier` cannot be kept (longer than 40 characters, a character
// Windows-1254 lacks); empty when it can.
QString supplierNameRefusal(const QString& supplier);

// One supplier's record.
struct KeptLayout {
    QString supplier;
    QString fileKey;      // the name key of the file it was last used for
    QString sheet;        // of a workbook; empty: the first or a text file
    int headerLine = -1;  // -1: no layout kept (only the file's key); 0: no header
    QString nameHeader;   // the header's text over the name column; empty: by its letter
    int nameColumn = 0;
    QString priceHeader;  // likewise for the price column
    int priceColumn = 0;

    bool hasLayout() const { return headerLine >= 0; }
};

// The column's letters ("A", "AB").
QString columnLetters(int column);

// The records at `path` in file order (a missing file: none). FALSE with
// `error` when the file is there and cannot be read.
bool readKeptLayouts(const QString& path, QList<KeptLayout>* layouts, QString* error = nullptr);

// The supplier offered for a file named `fileName`: the one last used for its
// key, else supplierFromFileName.
QString supplierForFile(const QList<KeptLayout>& layouts, const QString& fileName);

// The kept form of `layout` over `rows` (the texts of its header row).
KeptLayout keptLayoutOf(const ListFile& rows, const ImportLayout& layout);

// `kept` found again in `rows`: the header row where its texts stand, the
// columns under them (or by their letters). Nothing when it does not fit
// (a text not found, the prices not read).
std::optional<ImportLayout> fitKeptLayout(const KeptLayout& kept, const ListFile& rows, const KnownName& known = {});

// What a route takes for a supplier's price sheet.
struct SupplierLayoutChoice {
    enum class From { Guess, Kept, Misfit };
    From from = From::Guess;
    std::optional<ImportLayout> layout;  // the kept layout when it fits
    QString note;                        // said to the user; empty for a plain guess
};
SupplierLayoutChoice chooseSupplierLayout(const QList<KeptLayout>& layouts, const QString& supplier,
                                          const ListFile& rows, const KnownName& known = {});
// The record of `supplier` (nothing when it has none).
std::optional<KeptLayout> keptLayoutFor(const QList<KeptLayout>& layouts, const QString& supplier);

// The sheet of a workbook of several sheets (`sheetNames`) kept for
// `supplier`, as the workbook spells it; empty when the workbook has one
// sheet, the supplier none kept or the workbook not that one.
QString keptSheetOf(const QList<KeptLayout>& layouts, const QString& supplier, const QStringList& sheetNames);
// The sheet of the workbook at `path` to read for the supplier the file's
// name gives (keptSheetOf; `tablePath` as for readSupplierSheet); empty: the
// first, or a text file.
QString supplierSheetName(const QString& path, const QString& tablePath);

// A supplier's price sheet read as a period's or a solve's prices: the
// supplier (`supplier` when named, else the one offered for the file), its
// kept layout when it fits `rows` (else the guess, the misfit told in
// `choice.note`), the names through its own and the common mappings.
// `tablePath`: the as-fed table the supplier's files stand beside (empty:
// none). A file of them that cannot be read is left out, its reason in
// `layoutFault` or `mappingFault`. The list's error says why the sheet
// cannot be read.
struct SupplierSheet {
    QString supplier;
    SupplierLayoutChoice choice;
    ImportLayout layout;  // the layout the sheet was read by
    PriceList list;
    LaidOutRows laid;
    QString layoutFault;   // YMDUZEN.DBF could not be read
    QString mappingFault;  // YMESLEME.DBF could not be read
};
SupplierSheet readSupplierSheet(const ListFile& rows, const QString& fileName, const QString& tablePath,
                                const QString& supplier = QString(), const KnownName& known = {});

// Keeps `record` (its supplier's record replaced, its file key taken from
// any other supplier's record); the rest of the file as read just before.
// A record without a layout keeps the layout its supplier had. FALSE with
// `error`: the file cannot be read, the supplier's name cannot be kept, the
// write failed.
bool keepSupplierLayout(const QString& path, const KeptLayout& record, QString* error = nullptr);

// Takes the layouts of the suppliers of `suppliers` (supplier keys) out; the
// suppliers stay known for their files. The file as read just before.
bool forgetSupplierLayouts(const QString& path, const QSet<QString>& suppliers, QString* error = nullptr);

// The suppliers named in `layouts` and `more`, once each, sorted by the
// Turkish rules.
QStringList knownSuppliers(const QList<KeptLayout>& layouts, const QStringList& more = {});

}  // namespace zeva
