#pragma once
// Imports into a reference table, free of widgets: a supplier's price list
// (feed name, price) or a laboratory's analysis (a first column of feed
// names, a header row of nutrient names, values in the unit of the table's
// column) goes into the table chosen in the main menu.
//
// First a preview is made of everything the file would change: every cell
// that gets another value (old -> new), every feed name of the file that the
// table lacks (offered as a new feed, or left out) and every nutrient of the
// file that the table lacks (offered as a new column, named and checked by
// the rules of the nutrient column dialog, or left out). Names are matched
// after trimming with the Turkish case rules (i/İ, ı/I). Nothing changes
// until the user accepts the preview; then the table is read into the same
// in-memory copy the reference matrix window edits, the accepted changes go
// into it, and it is written back as the window writes it at its close: the
// file changed on disk since it was read asks before it is written over, and
// a failed write leaves the file as it was.
//
// A file that cannot be read whole is refused with its line and changes
// nothing.
//
// A supplier's sheet is taken as it arrives (exchange/importlayout.h): the
// header row, the name column and the value columns are guessed and may be
// chosen again; title rows, a units row, empty rows, footnotes and extra
// columns are left out and counted. A name the table lacks is offered the
// table's nearest names (exchange/suppliermap.h); the user's choice is kept
// in the supplier mapping and taken first next time. A feed the table lacks
// comes unticked. The preview lists exactly what Uygula writes: the values of
// a nutrient column that is refused or unticked are not listed.

#include "core/pricelist.h"
#include "exchange/importlayout.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "core/userport.h"
#include "platform/dbf.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zeva {

enum class ImportKind {
    Prices,    // "feed name;price" lines
    Analysis,  // a header row of nutrients, a row per feed
};

// One cell that gets a new value.
struct ImportChange {
    int line = 0;        // line of the file
    QString feed;        // the table's name of the feed
    QString field;       // the field (column) name
    QString oldText;     // as the table holds it (trimmed)
    QString newText;     // as it will be written (trimmed)
    int newColumn = -1;  // the column of newColumns it belongs to; -1: a field of the table
    QString listName;    // the file's name when it reached the feed through a chosen name; else empty
};

// A feed of the file that the table lacks.
struct ImportNewFeed {
    int line = 0;
    QString name;  // as it would be written: trimmed, upper case by the Turkish rules
    // Its cells: field name, text; a cell of a new column carries the
    // column's position in newColumns, else -1.
    struct Cell {
        QString field;
        QString text;
        int newColumn = -1;
    };
    QList<Cell> cells;
    QString refusal;  // why it cannot be added; empty when it can
    bool take = false;       // ticked to be added (new feeds come unticked)
    QStringList nearest;     // the table's nearest names, nearest first
};

// A nutrient of the file that the table lacks.
struct ImportNewColumn {
    QString header;   // as the file names it
    QString field;    // the field name it would get
    QString refusal;  // the nutrient column dialog's refusal; empty when it may be added
    bool take = true;
};

// The table's side of a preview: its fields and its live records (the unit
// row first), every cell as stored.
struct ImportTable {
    QString name;  // "MATNRC.DBF" or "MATKUMAD.DBF"
    QList<DbfField> fields;
    QList<QStringList> rows;
};

// What a preview is made from: the file's rows as read, and the table.
struct ImportSource {
    ImportKind kind = ImportKind::Prices;
    ListFile rows;
    QString fileName;
    ImportTable table;
    QHash<QString, QString> kept;  // the supplier mapping as read for `supplier` (name key -> feed)
    // The supplier the sheet comes from, and what is kept for every supplier
    // (the mapping's choices, the layouts), as read at the start.
    QString supplier;
    QList<SupplierMappingEntry> mappingEntries;
    QList<KeptLayout> layouts;
    QString layoutNote;  // what became of the supplier's kept layout
};

// The user's answers a preview is made with.
struct ImportChoices {
    std::optional<ImportLayout> layout;  // none: the guess
    QHash<QString, QString> feedOf;      // a name of the file (its key) -> the table's feed it stands for
    QSet<QString> takenFeeds;            // keys of the file's names ticked to be added as new feeds
    QSet<QString> leftColumns;           // keys of the headers of new nutrients unticked
    // Keys of kept names (the supplier mapping) the user chose to forget:
    // they leave the mapping once the preview is accepted.
    QSet<QString> forgotten;
    QList<int> leftOut;                  // the file's lines the user left out: never applied
};

struct ImportPreview {
    ImportKind kind = ImportKind::Prices;
    QString fileName;
    QString tableName;
    QList<ImportChange> changes;
    int unchanged = 0;  // cells of the file that hold what the table holds
    QList<ImportNewFeed> newFeeds;
    QList<ImportNewColumn> newColumns;
    QString error;  // the file or the table refused; nothing can be imported

    // Made from a sheet (previewSheetImport): the source, the answers, the
    // layout used and what it left out.
    std::shared_ptr<const ImportSource> source;
    ImportChoices choices;
    ImportLayout layout;
    QList<SkippedLine> skipped;
    QStringList skippedNotes;
    // The file's names (as the file writes them) that reached a feed
    // through a choice of the user, by key: kept in the supplier mapping.
    QHash<QString, QString> chosenNames;
    // The table's feed names (trimmed, in table order).
    QStringList tableFeeds;
    // The supplier the sheet comes from (the user may name another), the
    // suppliers known, and what became of the supplier's kept layout
    // ("... kayıtlı düzeni kullanıldı.", "... uymuyor; düzen tahmin edildi.").
    QString supplier;
    QStringList suppliers;
    QString layoutNote;

    // TRUE when accepting would change nothing (no change, no feed or column
    // that may be taken).
    bool nothingToDo() const;
    // The preview as lines of text, in the order the window lists them.
    QStringList lines() const;
};

// Builds the preview of `file` (the rows as they stand: an analysis's header
// first, a list's name and price per line) over `table`. Nothing is read or
// written.
ImportPreview previewImport(ImportKind kind, const ListFile& file, const QString& fileName, const ImportTable& table,
                            const ImportChoices& choices = ImportChoices());

// Builds the preview of a sheet as it arrives: laid out by the choices'
// layout (or the guess), names reached through `choices.feedOf` where the
// table lacks them. The same source and choices give the same preview.
ImportPreview previewSheetImport(const std::shared_ptr<const ImportSource>& source, const ImportChoices& choices);

// The preview of the same sheet for the sheets of `supplier`: that
// supplier's kept choices (and those kept for every supplier) in place of
// the ones before, the user's own choices kept; its kept layout when it fits
// the sheet (else the layout shown stays, and the note says so).
ImportPreview previewForSupplier(const std::shared_ptr<const ImportSource>& source, const ImportChoices& choices,
                                 const QString& supplier);

// Asks the user to accept a preview. The answer may untick new feeds and new
// columns (`take`), never tick one that carries a refusal, and may give
// another preview of the same source made with other choices
// (previewSheetImport). TRUE: accepted. A preview made from a sheet is asked
// even when it carries an error, so that another layout may be chosen; an
// error still there after the answer refuses the import.
class ImportPort {
public:
    virtual ~ImportPort() = default;
    virtual bool acceptImport(ImportPreview& preview) = 0;
    // Told how far the read of the source file is (bytes `done` of
    // `total`); FALSE stops it, and the import with it, changing nothing.
    virtual bool readProgress(qint64 done, qint64 total)
    {
        (void)done;
        (void)total;
        return true;
    }
    // The read is over, whatever became of it.
    virtual void readDone() {}
};

enum class ImportResult {
    Written,    // the accepted changes are in the file
    Cancelled,  // the user did not accept, or there was nothing to change
    Refused,    // the file, or the table, could not be taken (said through the port)
    NotWritten, // the user declined to write over another writer's change, or the write
                // failed (said through the port); the file is as it was
};

// The whole command over the reference table at `tablePath` (`tableName`
// "MATNRC.DBF" or "MATKUMAD.DBF") with the list or sheet at `sourcePath`
// (of a workbook, the sheet named `sheet`; empty: the first).
// Refused while a reference matrix window holds the table. The supplier is
// the one last used for a file of the same name key (else one made from the
// file's name); its kept layout is taken when it fits a price list, its
// supplier mapping beside the table gives the first answers. Once the table
// is written, the names chosen are kept for the supplier the preview names,
// and of a price list the layout taken.
ImportResult importIntoReferenceTable(UserPort& port, ImportPort& ask, const QString& tablePath,
                                      const QString& tableName, ImportKind kind, const QString& sourcePath,
                                      const QString& sheet = QString());

inline const QString kImportNothing =
    QStringLiteral("Dosyadaki değerler tablodakilerle aynı; tabloda değişecek bir şey yok.");
inline const QString kImportDone = QStringLiteral("Referans matris dosyası güncellendi: ");

}  // namespace zeva
