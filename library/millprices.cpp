/*
 * Writes a supplier's price sheet into a mill's prices in the library, reads back one current
 * price per feed, and re-prices every problem of a mill, publishing a new version of each problem
 * whose prices changed. repriceMill ties the pieces together in a fixed order: it fetches each
 * problem's newest version into a temporary folder, collects the feed names those problems use so
 * the sheet reader can recognise them, imports the sheet, reads the mill's prices as of the date,
 * runs the worklist's reprice engine over the temporary files, and publishes each changed file
 * with its fetched version as base. Each of the three public functions calls Library::ready before
 * its first query. Failures come back as an outcome with a Turkish message, and millReport turns a
 * run into the text report.
 */
#include "library/millprices.h"

#include "core/activeproblem.h"
#include "core/numeric.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "core/reporttext.h"
#include "exchange/importsource.h"
#include "exchange/reprice.h"
#include "library/reportlines.h"
#include "platform/dbf.h"
#include "platform/outputguard.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>

namespace zeva {

namespace {

const QString kNoMill = QStringLiteral("Kütüphanede \"%1\" adlı bir yem fabrikası yok.");

// The outcome of a failed statement.
LibraryOutcome millOutcomeOf(const PgResult& r)
{
    if (r.connectionLost())
        return LibraryOutcome::Lost;
    if (r.sqlState() == kPgInsufficientPrivilege)
        return LibraryOutcome::NoRight;
    return LibraryOutcome::Refused;
}

// The mill's id: > 0 found, 0 none, -1 a failure (told in `answer`).
long long millId(PgConnection& db, const QString& mill, LibraryAnswer& answer, const QString& doing)
{
    const PgResult r = db.exec(QStringLiteral("SELECT id FROM mills WHERE name = $1"), {PgParam(mill)});
    if (!r.ok()) {
        answer.outcome = millOutcomeOf(r);
        answer.message = PgConnection::message(doing, r);
        return -1;
    }
    if (r.rows() == 0) {
        answer.outcome = LibraryOutcome::NotFound;
        answer.message = kNoMill.arg(mill);
        return 0;
    }
    return r.integer(0, 0);
}

// Rounds with MROUND to kPriceDecimals and prints exactly that many decimals, so the text the SQL
// casts to numeric carries no binary floating-point tail.
QString millPriceText(double v)
{
    return QString::number(MROUND(v, kPriceDecimals), 'f', kPriceDecimals);
}

// The run's file of the problem `index` of the mill (its own folder, so a
// name the library holds never reaches the file system).
QString runFileName(int index)
{
    return QStringLiteral("P%1.ZVF").arg(index + 1, 4, 10, QLatin1Char('0'));
}

// Prints three decimals and the unit after MROUND to 3 places; when there is no optimum the number
// is not shown.
QString millCostText(bool optimum, double cost, const QString& unit)
{
    return optimum ? QString::number(MROUND(cost, 3), 'f', 3) + QLatin1Char(' ') + unit : QStringLiteral("Optimum yok");
}

// Prints a header with the sheet's source, the count written and the start date, then the sheet's
// notes, then one block per item, then a summary count.
report::ReportText millReport(const MillRepriceRun& run, const QString& mill, const QDate& validFrom,
                              const QDateTime& when)
{
    report::ReportText t;
    t.add(QStringLiteral("     YEM FABRİKASI FİYAT GÜNCELLEME RAPORU"));
    t.add(QStringLiteral("     Tarih: ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("     Yem fabrikası: ") + mill);
    addLibraryReportLines(t, QStringLiteral("     Fiyat listesi: "),
                          QStringLiteral("%1 (%2 fiyat, geçerlilik başlangıcı %3)")
                              .arg(run.import.source)
                              .arg(run.import.written)
                              .arg(validFrom.toString(QStringLiteral("dd.MM.yyyy"))));
    for (const QString& note : run.import.notes)
        addLibraryReportLines(t, QStringLiteral("       "), note);
    t.blank();
    int published = 0, unchanged = 0, failed = 0;
    for (const MillRepriceItem& item : run.items) {
        t.add(QStringLiteral("     § %1 sürüm %2").arg(item.name).arg(item.fromVersion));
        // The old/new cost line appears only for a problem that was fetched and has an optimum on
        // either side or changed prices; a problem that failed before pricing shows just its
        // result.
        if (item.fromVersion > 0 && (item.oldOptimum || item.newOptimum || !item.prices.isEmpty()))
            t.add(QStringLiteral("       Eski maliyet: %1   Yeni maliyet: %2")
                      .arg(millCostText(item.oldOptimum, item.oldCost, item.costUnit),
                           millCostText(item.newOptimum, item.newCost, item.costUnit)));
        for (const QString& p : item.prices)
            t.add(QStringLiteral("       Fiyat  ") + p);
        addLibraryReportLines(t, QStringLiteral("       Sonuç: "), item.result);
        t.blank();
        // An item with a new version counts as published; a stopped item is counted nowhere; Done
        // without a version counts as unchanged; anything else counts as failed.
        if (item.newVersion > 0)
            ++published;
        else if (item.stopped)
            continue;
        else if (item.outcome == LibraryOutcome::Done)
            ++unchanged;
        else
            ++failed;
    }
    t.add(QStringLiteral("     %1 problemin yeni sürümü kaydedildi; %2 problemde fiyat değişmedi; %3 problem "
                         "kaydedilemedi.")
              .arg(published)
              .arg(unchanged)
              .arg(failed));
    if (run.cancelled)
        t.add(QStringLiteral("     Çalışma kullanıcı tarafından durduruldu."));
    return t;
}

}  // namespace

// Checks run cheapest first: the date, then the sheet, then the schema, then the mill, and only
// then does it write. `source` is set before any check so every message and the report can name
// the sheet.
MillPriceImport importMillPrices(PgConnection& db, const QString& mill, const QString& sheetPath,
                                 const QDate& validFrom, const QString& sheet, const SupplierMapping& mapping,
                                 const KnownName& known, const SheetProgress& progress)
{
    MillPriceImport answer;
    answer.source = QFileInfo(sheetPath).fileName();
    if (!sheet.isEmpty())
        answer.source += QStringLiteral(" (sayfa: ") + sheet + QLatin1Char(')');
    const QString doing = QStringLiteral("Yem fabrikasının fiyatları yazılamadı");
    if (!validFrom.isValid()) {
        answer.outcome = LibraryOutcome::Refused;
        answer.message = QStringLiteral("Fiyatların geçerlilik tarihi geçersiz.");
        return answer;
    }
    // The sheet first: a sheet that cannot be read whole reaches no server.
    PriceList list;
    // `known` lets the reader recognise the caller's feed names; the reader's remarks land in
    // answer.notes even when the import succeeds.
    readSupplierPrices(sheetPath, sheet, mapping, &list, &answer.notes, std::nullopt, known, progress);
    if (!list.error.isEmpty()) {
        answer.outcome = LibraryOutcome::Refused;
        answer.message = list.error + QStringLiteral("\nFiyat listesi kaydedilmedi.");
        return answer;
    }
    // A sheet that reads without error but yields no price is still refused, so an empty list is
    // never stored.
    if (list.prices.isEmpty()) {
        answer.outcome = LibraryOutcome::Refused;
        answer.message = answer.source + QStringLiteral(": listede fiyat yok.");
        return answer;
    }
    // A schema this program knows, on a connection made again if it was lost.
    if (const LibraryAnswer ready = Library(db).ready(); !ready.ok()) {
        answer.outcome = ready.outcome;
        answer.message = ready.message;
        return answer;
    }
    // Returns on NotFound (id 0) and on a failed lookup (-1) alike; millId has already set outcome
    // and message.
    const long long id = millId(db, mill, answer, doing);
    if (id <= 0)
        return answer;
    // One statement writes the whole sheet: it is in the library whole or
    // not at all.
    QJsonArray rows;
    for (const PriceEntry& e : list.prices)
        rows.append(QJsonObject{{QStringLiteral("f"), e.name}, {QStringLiteral("p"), millPriceText(e.price)}});
    const PgResult r = db.exec(
        QStringLiteral("INSERT INTO prices (mill_id, feed, price, valid_from, source) "
                       "SELECT $1::bigint, e->>'f', (e->>'p')::numeric, $2::date, $3 "
                       "FROM jsonb_array_elements($4::jsonb) WITH ORDINALITY AS t(e, n) ORDER BY n"),
        {PgParam(id), PgParam(validFrom.toString(Qt::ISODate)), PgParam(answer.source),
         PgParam(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)))});
    if (!r.ok()) {
        answer.outcome = millOutcomeOf(r);
        answer.message = PgConnection::message(doing, r);
        // A missing right also names the mill, ahead of the server's own text.
        if (answer.outcome == LibraryOutcome::NoRight)
            answer.message = QStringLiteral("\"%1\" yem fabrikasının fiyatlarını girme yetkiniz yok.\n").arg(mill)
                             + answer.message;
        return answer;
    }
    // Counts every entry of the sheet, since the single INSERT either stored all of them or failed
    // above.
    answer.written = static_cast<int>(list.prices.size());
    answer.message = QStringLiteral("%1 fiyat \"%2\" yem fabrikası için %3 tarihinden geçerli olarak kaydedildi.")
                         .arg(answer.written)
                         .arg(mill, validFrom.toString(QStringLiteral("dd.MM.yyyy")));
    return answer;
}

// On failure `list.error` holds the message and `prices` is empty. `outcome` may be null; when
// given, it is set on every path.
PriceList latestMillPrices(PgConnection& db, const QString& mill, const QDate& asOf, LibraryOutcome* outcome)
{
    PriceList list;
    LibraryAnswer answer;
    const QString doing = QStringLiteral("Yem fabrikasının fiyatları okunamadı");
    auto fail = [&](const LibraryAnswer& a) {
        list.error = a.message;
        if (outcome)
            *outcome = a.outcome;
        return list;
    };
    if (const LibraryAnswer ready = Library(db).ready(); !ready.ok())
        return fail(ready);
    const long long id = millId(db, mill, answer, doing);
    if (id <= 0)
        return fail(answer);
    // DISTINCT ON keeps, for each exact feed text, the row with the latest valid_from, ties broken
    // by the highest id. An invalid `asOf` sends NULL, which lifts the date limit. The price comes
    // back as text so the numeric value is not converted on the wire.
    const PgResult r = db.exec(
        QStringLiteral("SELECT DISTINCT ON (feed) feed, price::text, valid_from, id FROM prices "
                       "WHERE mill_id = $1::bigint AND ($2::date IS NULL OR valid_from <= $2::date) "
                       "ORDER BY feed, valid_from DESC, id DESC"),
        {PgParam(id), asOf.isValid() ? PgParam(asOf.toString(Qt::ISODate)) : PgParam()});
    if (!r.ok()) {
        answer.outcome = millOutcomeOf(r);
        answer.message = PgConnection::message(doing, r);
        return fail(answer);
    }
    // One price per name by the Turkish name key: the newest.
    struct Newest {
        PriceEntry entry;
        QDate from;
        long long id = 0;
    };
    QHash<QString, Newest> byKey;
    for (int i = 0; i < r.rows(); ++i) {
        Newest n;
        n.entry.name = AllTrim(r.text(i, 0));
        n.entry.key = turkishNameKey(n.entry.name);
        n.entry.price = Round(r.text(i, 1).toDouble(), kPriceDecimals);
        n.from = QDate::fromString(r.text(i, 2), Qt::ISODate);
        n.id = r.integer(i, 3);
        auto it = byKey.find(n.entry.key);
        // The first row for a key always enters; a later row replaces it only when it is newer by
        // date or, on the same date, by id.
        if (it == byKey.end() || n.from > it->from || (n.from == it->from && n.id > it->id))
            byKey.insert(n.entry.key, n);
    }
    // QHash iteration order is arbitrary, so entries are sorted by key and then numbered from 1 to
    // give a stable list.
    for (const Newest& n : byKey)
        list.prices << n.entry;
    std::sort(list.prices.begin(), list.prices.end(),
              [](const PriceEntry& a, const PriceEntry& b) { return a.key < b.key; });
    for (int i = 0; i < list.prices.size(); ++i)
        list.prices[i].line = i + 1;
    if (outcome)
        *outcome = LibraryOutcome::Done;
    return list;
}

// With no valid `validFrom`, today's date is used both as the imported prices' start date and as
// the as-of date for reading them back.
MillRepriceRun repriceMill(Library& library, const QString& mill, const QString& sheetPath,
                        const std::function<bool(int, int)>& progress, const QDate& validFrom, const QString& sheet,
                        const SupplierMapping& mapping)
{
    MillRepriceRun run;
    const QDate date = validFrom.isValid() ? validFrom : QDate::currentDate();
    const LibraryAnswer ready = library.ready();
    if (!ready.ok()) {
        run.outcome = ready.outcome;
        run.message = ready.message;
        return run;
    }
    PgConnection& db = library.connection();

    // The mill's problems, each at its newest version.
    const PgResult docs = db.exec(QStringLiteral("SELECT d.name FROM documents d JOIN mills m ON m.id = d.mill_id "
                                                 "WHERE m.name = $1 AND d.kind = 'problem' ORDER BY d.name"),
                                  {PgParam(mill)});
    if (!docs.ok()) {
        run.outcome = millOutcomeOf(docs);
        run.message = PgConnection::message(QStringLiteral("Yem fabrikasının problemleri okunamadı"), docs);
        return run;
    }
    // QTemporaryDir removes the folder and the fetched copies when the function returns.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zeva-fabrika-XXXXXX"));
    if (!folder.isValid()) {
        run.outcome = LibraryOutcome::Refused;
        run.message = QStringLiteral("Geçici klasör açılamadı: ") + folder.errorString();
        return run;
    }
    // `fetched` and `run.items` run in parallel by document index; `files` lists only the copies
    // actually written, and `itemOfFile[k]` maps file k back to its item.
    QList<LibraryFetched> fetched;
    QStringList files;
    QList<int> itemOfFile;
    QStringList feeds;  // the header rule's names
    for (int i = 0; i < docs.rows(); ++i) {
        MillRepriceItem item;
        item.name = docs.text(i, 0);
        // Records the fetched version number even on failure, in which case it is 0 and the report
        // shows no cost line.
        const LibraryFetched f = library.fetch(item.name);
        item.fromVersion = f.version.number;
        if (f.ok()) {
            // The file's own name, kept with the version, goes with the next.
            const PgResult named = db.exec(
                QStringLiteral("SELECT v.file_name FROM versions v JOIN documents d ON d.id = v.document_id "
                               "WHERE d.kind = 'problem' AND d.name = $1 AND v.number = $2"),
                {PgParam(item.name), PgParam(f.version.number)});
            if (named.ok() && named.rows() == 1)
                item.fileName = named.text(0, 0);
        }
        if (!f.ok()) {
            item.outcome = f.outcome;
            item.result = QStringLiteral("alınamadı: ") + f.message;
        } else {
            // Uses the document index, not the library's name, so a stored name never becomes a
            // path.
            const QString path = QDir(folder.path()).filePath(runFileName(i));
            QString why;
            if (!writeOutputFile({QStringLiteral("kütüphaneden alınan problem"), path}, f.content, &why)) {
                item.outcome = LibraryOutcome::Refused;
                item.result = QStringLiteral("geçici klasöre yazılamadı: ") + why;
            } else {
                files << path;
                itemOfFile << static_cast<int>(run.items.size());
                DbfTable t;
                // Feed names are collected only from copies that parse as a problem table; other
                // copies are still repriced.
                if (DbfTable::fromBytes(f.content, &t) && isProblemTable(t))
                    feeds << feedNamesOfProblem(t);
            }
        }
        fetched << f;
        run.items << item;
    }

    // The sheet into the mill's prices.
    const FeedNameIndex index(feeds);
    run.import = importMillPrices(db, mill, sheetPath, date, sheet, mapping,
                                  [&index](const QString& name) { return index.knows(name); });
    // A failed import clears the items, because no problem has been priced yet and the run's
    // message carries the reason.
    if (!run.import.ok()) {
        run.outcome = run.import.outcome;
        run.message = run.import.message;
        run.items.clear();
        return run;
    }

    // The mill's newest prices through the worklist's engine.
    RepriceSource source;
    source.description = run.import.source;
    LibraryOutcome read = LibraryOutcome::Done;
    // Reads prices as of `date`, so a price stored with a later start date is not applied in this
    // run.
    source.prices = latestMillPrices(db, mill, date, &read);
    if (!source.prices.error.isEmpty()) {
        run.outcome = read;
        run.message = source.prices.error;
        run.items.clear();
        return run;
    }
    // The engine runs with an empty active problem and a quiet port, then saveReprice writes its
    // results into the temporary copies.
    const ActiveProblem none;
    RepriceRun priced = runReprice(files, source, none, progress);
    run.cancelled = priced.cancelled;
    QuietPort quiet;
    ActiveProblem noneOpen;
    saveReprice(priced, source, quiet, noneOpen);

    const QString comment = QStringLiteral("Fiyat güncelleme: ") + run.import.source;
    for (int k = 0; k < files.size(); ++k) {
        MillRepriceItem& item = run.items[itemOfFile.at(k)];
        const LibraryFetched& f = fetched.at(itemOfFile.at(k));
        // A cancelled run returns fewer results than files; each remaining file is marked stopped
        // instead of failed.
        if (k >= priced.items.size()) {
            item.stopped = true;
            item.result = QStringLiteral("çalışma durdurulduğundan fiyatlanmadı");
            continue;
        }
        const RepriceItem& r = priced.items.at(k);
        if (!r.error.isEmpty()) {
            item.outcome = LibraryOutcome::Refused;
            item.result = QStringLiteral("okunamadı: ") + r.error;
            continue;
        }
        if (!r.matchError.isEmpty()) {
            item.outcome = LibraryOutcome::Refused;
            item.result = QStringLiteral("fiyatlar uygulanamadı: ") + r.matchError;
            continue;
        }
        item.costUnit = r.costUnit;
        item.oldOptimum = r.oldOptimum;
        item.newOptimum = r.newOptimum;
        item.oldCost = r.oldCost;
        item.newCost = r.newCost;
        for (const RepricePrice& p : r.prices)
            item.prices << QStringLiteral("%1 %2 -> %3")
                               .arg(p.feed.leftJustified(kYmNameFileWidth),
                                    (p.oldText.isEmpty() ? QStringLiteral("-") : p.oldText).rightJustified(11),
                                    p.newText.rightJustified(11));
        if (r.prices.isEmpty()) {
            item.result = QStringLiteral("fiyat değişmedi; yeni sürüm yapılmadı");
            continue;
        }
        QByteArray bytes;
        QString why;
        // Re-reads the saved copy; a read failure or bytes identical to the fetched version mean
        // the new prices did not reach the file. With no read error, the engine's own outcome text
        // is shown.
        if (readRegularFile(files.at(k), &bytes, kMaxDataFileSize, &why) != FileRead::Read || bytes == f.content) {
            item.outcome = LibraryOutcome::Refused;
            item.result = QStringLiteral("yeni fiyatlar yazılamadı: ") + (why.isEmpty() ? r.outcome : why);
            continue;
        }
        LibraryPublish p;
        p.name = item.name;
        p.content = bytes;
        p.fileName = item.fileName.isEmpty() ? item.name + QStringLiteral(".ZVF") : item.fileName;
        p.comment = comment;
        // Publishing on the fetched version means that a version saved by someone else since the
        // fetch makes publish a Conflict, and nothing is written.
        p.base = f.version.number;
        p.mill = mill;
        // A cost is kept only when the new prices still reach an optimum; otherwise the version is
        // stored without one.
        if (r.newOptimum)
            p.cost = r.newCost;
        p.costUnit = r.costUnit;
        const LibraryPublished pub = library.publish(p);
        item.outcome = pub.outcome;
        if (pub.ok()) {
            item.newVersion = pub.number;
            item.result = QStringLiteral("sürüm %1 kaydedildi (onaysız)").arg(pub.number)
                          + (r.newOptimum ? QString() : QStringLiteral("; yeni fiyatlarla optimum yok"));
        } else {
            item.result = QStringLiteral("kaydedilmedi: ") + pub.message;
        }
    }

    // An item's outcome replaces the run's only while run.ok() holds, so the first failed item
    // decides the run's outcome.
    int published = 0;
    for (const MillRepriceItem& item : run.items) {
        published += item.newVersion > 0;
        if (item.outcome != LibraryOutcome::Done && run.ok()) {
            run.outcome = item.outcome;
        }
    }
    // Appends the number of new versions to the import's message; the report gives the detail for
    // each problem.
    run.message = run.import.message + QLatin1Char('\n')
                  + QStringLiteral("%1 problemin yeni sürümü kaydedildi.").arg(published);
    run.report = millReport(run, mill, date, QDateTime::currentDateTime()).lines().join(QLatin1Char('\n'));
    return run;
}

}  // namespace zeva
