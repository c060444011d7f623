/*
 * Moves a DBF reference table into the library's reference_tables, feeds and feed_analyses rows,
 * and reads one back. Publishing first reads and validates the whole file in memory: a YM_ADI
 * column must exist, no feed may repeat, and every non-empty nutrient cell must be a number. A bad
 * file is therefore refused before any SQL runs. It then works in one transaction: make sure the
 * table row exists, add the missing feeds, and upsert every value in a single statement that
 * writes only those that differ. Reading returns the rows ordered by feed name, each feed with its
 * non-null values.
 */
#include "library/reftable.h"

#include "platform/dbf.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "refmatrix/reftables.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zeva {

namespace {

// A cell of a reference table that holds a number ("  12.3400"); an empty
// cell holds none.
bool cellNumber(const QString& cell, double* value)
{
    // Accepts plain decimals with an optional sign, such as "12", "-3.", ".5" or "+0.25"; "1e3"
    // and "1,5" do not match and count as not a number.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = cell.trimmed();
    // Blank cells return false like malformed ones, so the caller trims again to tell the two
    // apart.
    if (t.isEmpty() || !number.match(t).hasMatch())
        return false;
    *value = Val(t);
    return true;
}

}  // namespace

ReferenceTablePublished publishReferenceTable(Library& library, const QString& path)
{
    ReferenceTablePublished out;
    const QString tableName = QFileInfo(path).completeBaseName();
    const QString doing = QStringLiteral("%1 kütüphaneye gönderilemedi").arg(tableName);
    // Records the outcome and message in out and returns it, so each check below can end the call
    // in one line.
    auto refuse = [&](LibraryOutcome outcome, const QString& message) {
        out.outcome = outcome;
        out.message = message;
        return out;
    };
    // Asking ready() first lets an unusable library report its own outcome rather than a file
    // error.
    if (const LibraryAnswer a = library.ready(); !a.ok())
        return refuse(a.outcome, a.message);
    QByteArray bytes;
    QString why;
    // The read is capped at kMaxDataFileSize, and any result other than Read is refused with the
    // reader's reason.
    if (readRegularFile(path, &bytes, kMaxDataFileSize, &why) != FileRead::Read)
        return refuse(LibraryOutcome::Refused, QStringLiteral("%1: %2").arg(doing, why));
    DbfTable table;
    if (!DbfTable::fromBytes(bytes, &table, &why))
        return refuse(LibraryOutcome::Refused, QStringLiteral("%1: tablo okunamadı: %2").arg(doing, why));
    QStringList names;
    for (const DbfField& f : table.fields())
        names << f.name;
    // YM_ADI holds the feed name; a file without it is not taken as a reference table.
    if (!names.contains(QStringLiteral("YM_ADI")))
        return refuse(LibraryOutcome::Refused,
                      QStringLiteral("%1: bir başvuru tablosu değil (YM_ADI alanı yok).").arg(doing));
    // Only the columns nutrientFieldsOf returns are read from each record.
    const QStringList nutrients = nutrientFieldsOf(names);

    // Cells are gathered before the transaction starts, so a bad record anywhere refuses the whole
    // file with nothing sent.
    struct Cell {
        QString feed;
        QString nutrient;
        double value;
    };
    QStringList feeds;
    QList<Cell> cells;
    // r is a record index; r + 1 in the messages is the one-based record number.
    for (const int r : table.liveRecords()) {
        const QString feed = table.value(r, QStringLiteral("YM_ADI")).trimmed();
        // Records with no name and the unit row are not feeds and are skipped.
        if (feed.isEmpty() || feed == kUnitRowName)
            continue;
        // A repeated name is refused rather than merged, because one INSERT ... ON CONFLICT DO
        // UPDATE cannot touch the same feed_analyses row twice.
        if (feeds.contains(feed))
            return refuse(LibraryOutcome::Refused,
                          QStringLiteral("%1: \"%2\" tabloda iki kez geçiyor (kayıt %3).").arg(doing, feed).arg(r + 1));
        feeds << feed;
        for (const QString& n : nutrients) {
            const QString cell = table.value(r, n);
            double v = 0.0;
            // An empty cell is left out of cells, so nothing is sent for it and any value the
            // library already holds stays as it is.
            if (cellNumber(cell, &v))
                cells.append({feed, n, v});
            else if (!cell.trimmed().isEmpty())
                return refuse(LibraryOutcome::Refused, QStringLiteral("%1: kayıt %2, %3 alanı bir sayı değil: \"%4\".")
                                                           .arg(doing)
                                                           .arg(r + 1)
                                                           .arg(n, cell.trimmed()));
        }
    }

    PgConnection& db = library.connection();
    // If begin fails on a dead connection, the result is Lost, so the caller can tell a dropped
    // link from a refusal.
    if (!db.begin(&why))
        return refuse(db.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    // Rolls back and maps the result: a lost connection gives Lost, the insufficient-privilege
    // state gives NoRight, and anything else gives Refused.
    auto failed = [&](const PgResult& r) {
        db.rollback();
        out.outcome = r.connectionLost() ? LibraryOutcome::Lost
                      : r.sqlState() == kPgInsufficientPrivilege ? LibraryOutcome::NoRight
                                                                 : LibraryOutcome::Refused;
        out.message = PgConnection::message(doing, r);
        return out;
    };
    // DO NOTHING makes an existing table a no-op; its id is then fetched by name, which works
    // whether the row is new or old.
    PgResult r = db.exec(QStringLiteral("INSERT INTO reference_tables (name) VALUES ($1) ON CONFLICT (name) DO NOTHING"),
                         {tableName});
    if (!r.ok())
        return failed(r);
    r = db.exec(QStringLiteral("SELECT id FROM reference_tables WHERE name = $1"), {tableName});
    // Exactly one row is expected, because reference_tables.name is UNIQUE.
    if (!r.ok() || r.rows() != 1)
        return failed(r);
    const QString tableId = r.text(0, 0);
    for (const QString& feed : feeds) {
        // RETURNING yields a row only when a feed is actually inserted, so rows() is 1 for a new
        // feed and 0 for one already there.
        r = db.exec(QStringLiteral("INSERT INTO feeds (table_id, name) VALUES ($1, $2) ON CONFLICT (table_id, name) "
                                   "DO NOTHING RETURNING id"),
                    {tableId, feed});
        if (!r.ok())
            return failed(r);
        out.feedsAdded += r.rows();
    }
    // Every value in one statement: only those that differ are written.
    QStringList feedColumn;
    QStringList nutrientColumn;
    QStringList valueColumn;
    for (const Cell& c : cells) {
        feedColumn << c.feed;
        nutrientColumn << c.nutrient;
        // Seventeen significant digits let each double reach the numeric column with the same
        // value.
        valueColumn << QString::number(c.value, 'g', 17);
    }
    // Builds a Postgres array literal, quoting every element and escaping backslashes and double
    // quotes, so a feed named MISIR "A" becomes "MISIR \"A\"". Quoting also keeps commas, braces
    // and blanks inside one element, and stops the word NULL from being read as a null.
    auto arrayText = [](const QStringList& items) {
        QStringList quoted;
        for (QString s : items) {
            s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            quoted << QLatin1Char('"') + s + QLatin1Char('"');
        }
        return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
    };
    // The three arrays are unnested side by side into rows and joined to this table's feeds by
    // name. The update fires only WHERE the value differs, and RETURNING 1 gives a row for each
    // value inserted or changed. So three cells, one new, one changed and one equal, give rows()
    // == 2.
    r = db.exec(QStringLiteral(
                    "INSERT INTO feed_analyses (feed_id, nutrient, value) "
                    "SELECT f.id, c.nutrient, c.value FROM unnest($2::text[], $3::text[], $4::numeric[]) "
                    "AS c(feed, nutrient, value) JOIN feeds f ON f.table_id = $1 AND f.name = c.feed "
                    "ON CONFLICT (feed_id, nutrient) DO UPDATE SET value = EXCLUDED.value "
                    "WHERE feed_analyses.value IS DISTINCT FROM EXCLUDED.value RETURNING 1"),
                {tableId, arrayText(feedColumn), arrayText(nutrientColumn), arrayText(valueColumn)});
    if (!r.ok())
        return failed(r);
    out.valuesChanged = r.rows();
    // A failed commit is rolled back and reported with the same Lost or Refused split as begin.
    if (!db.commit(&why)) {
        db.rollback();
        return refuse(db.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, QStringLiteral("%1: %2").arg(doing, why));
    }
    out.message = QStringLiteral("%1 kütüphaneye gönderildi: %2 yeni yem maddesi, %3 değer değişti.")
                      .arg(tableName)
                      .arg(out.feedsAdded)
                      .arg(out.valuesChanged);
    return out;
}

ReferenceTableRead readReferenceTable(Library& library, const QString& tableName)
{
    ReferenceTableRead out;
    if (const LibraryAnswer a = library.ready(); !a.ok()) {
        out.outcome = a.outcome;
        out.message = a.message;
        return out;
    }
    // The LEFT JOIN keeps a feed with no stored values as one row with a null nutrient, and ORDER
    // BY f.name groups each feed's rows together.
    const PgResult r = library.connection().exec(
        QStringLiteral("SELECT f.name, a.nutrient, a.value FROM reference_tables t JOIN feeds f ON f.table_id = t.id "
                       "LEFT JOIN feed_analyses a ON a.feed_id = f.id AND a.value IS NOT NULL WHERE t.name = $1 "
                       "ORDER BY f.name, a.nutrient"),
        {tableName});
    if (!r.ok()) {
        out.outcome = r.connectionLost() ? LibraryOutcome::Lost : LibraryOutcome::Refused;
        out.message = PgConnection::message(QStringLiteral("%1 okunamadı").arg(tableName), r);
        return out;
    }
    // No rows means either no such table or a table with no feeds, and both are reported as
    // NotFound.
    if (r.rows() == 0) {
        out.outcome = LibraryOutcome::NotFound;
        out.message = QStringLiteral("Kütüphanede \"%1\" adlı bir başvuru tablosu yok.").arg(tableName);
        return out;
    }
    for (int i = 0; i < r.rows(); ++i) {
        const QString feed = r.text(i, 0);
        // Because the rows come grouped by name, a new feed starts whenever the name differs from
        // the last one appended.
        if (out.feeds.isEmpty() || out.feeds.last().name != feed)
            out.feeds.append(LibraryFeed{feed, {}});
        // A feed whose only row has a null nutrient is kept with an empty map.
        if (!r.isNull(i, 1))
            out.feeds.last().values.insert(r.text(i, 1), r.number(i, 2));
    }
    return out;
}

}  // namespace zeva
