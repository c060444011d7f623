/*
 * Re-prices problem files as a worklist. Each chosen problem is solved at its own prices, then
 * `applyPrices` writes the source's prices into its feed table and it is solved again; cost, share
 * shifts and optimum status go into a `RepriceItem`. `saveReprice` later runs `applyPrices` again
 * on what it saves: the open problem itself, or a problem rebuilt by `problemOf` from the table
 * and fingerprint the run kept. The expected order is: build a source, `runReprice`, let the user
 * set `save`, `saveReprice`, then `repriceReport` or `writeRepriceReport`.
 */
#include "exchange/reprice.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "exchange/importsource.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "refmatrix/refmatrixedit.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>

namespace zeva {

namespace {

// Shares (% of the mix) that differ by less than this are the same.
constexpr double kShareTolerance = 1e-4;

// Shown by `writeRepriceReport` through `ERRMESS` when the report file cannot be written.
const QString kWriteFailed = QStringLiteral("Rapor dosyası oluşturmada hata!\nSonra tekrar deneyin..");

}  // namespace

// The choice of optimizer follows the problem's `PRM_TYPE`: "G" gets `GR_OPTIMIZER`, any other
// value gets `KY_OPTIMIZER`. `QuietPort` collects the optimizer's messages, so the first one can
// serve as the refusal text.
RepriceSolved solveForReprice(const ActiveProblem& p)
{
    RepriceSolved s;
    const bool daily = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    QuietPort port;
    OptimizerOptions options;
    options.reportStep = [](Optimizer&) { return true; };
    std::unique_ptr<Optimizer> o = daily ? std::unique_ptr<Optimizer>(std::make_unique<GR_OPTIMIZER>(port, p, options))
                                         : std::unique_ptr<Optimizer>(std::make_unique<KY_OPTIMIZER>(port, p, options));
    // Sized to the feed table before solving, so every row reads 0 unless an optimum fills it.
    s.amountByRow.assign(p.AYMTABLE.size(), 0.0);
    // `optimum` implies `solved`, and `refusal` is only taken when the solve did not run at all.
    s.solved = o->stopReason != StopReason::NotRun;
    s.optimum = s.solved && o->optimumFound;
    if (!s.solved)
        s.refusal = port.firstText;
    // Cost is the sum over feed columns of price times amount. For example, costs [2, 3] and
    // amounts [10, 5] give 35. A column whose `feedTableRow` falls outside the table adds to the
    // cost but sets no row's amount.
    if (s.optimum) {
        const std::vector<double>& c = o->simplexCost();
        const std::vector<double> x = o->feedAmounts();
        for (int col = 0; col < o->NFEEDCOLS; ++col) {
            s.cost += c[col] * x[col];
            const int row = o->feedTableRow(col);
            if (row >= 0 && row < static_cast<int>(s.amountByRow.size()))
                s.amountByRow[row] = x[col];
        }
    }
    // Called once the cost and amounts have been copied out of the optimizer.
    o->DESTROY_OLDS();
    return s;
}

// Amounts [30, 10] sum to 40 and give [75, 25]. A sum of 0 or less gives all zeros, and an empty
// input gives an empty output.
std::vector<double> sharesOfMix(const std::vector<double>& amounts)
{
    double total = 0.0;
    for (double a : amounts)
        total += a;
    std::vector<double> out(amounts.size(), 0.0);
    for (size_t i = 0; i < amounts.size(); ++i)
        out[i] = total > 0.0 ? amounts[i] / total * 100.0 : 0.0;
    return out;
}

namespace {

// Puts the source's prices into the problem's feed table; answers the feeds
// whose price text changes. `error`: two feeds answer one name. `reached`
// gets the source's names that reached a feed.
QList<RepricePrice> applyPrices(ActiveProblem& p, const RepriceSource& source, QString* error,
                                QSet<QString>* reached = nullptr)
{
    // Names are taken in row order, so a take's `feed` is a row index into `AYMTABLE`.
    QStringList names;
    for (const Row& r : p.AYMTABLE)
        names << r.value(YMNAME);
    const PriceMatch match = matchPriceList(source.prices, names, source.description);
    QList<RepricePrice> changed;
    // On a match error no row is touched and the returned list is empty.
    if (!match.error.isEmpty()) {
        *error = match.error;
        return changed;
    }
    // `reached` collects across calls, so a name counts as reached once it reaches any problem.
    const QSet<QString> missing(match.missing.cbegin(), match.missing.cend());
    if (reached)
        for (const PriceEntry& e : source.prices.prices)
            if (!missing.contains(e.name))
                reached->insert(e.name);
    // The takes follow the list's lines that reached a feed, in list order.
    QStringList listNames;
    for (const PriceEntry& e : source.prices.prices)
        if (!missing.contains(e.name))
            listNames << e.listName;
    // Takes pair with `listNames` by position. A take without a partner gets an empty list name
    // from `value(i)`.
    for (int i = 0; i < match.takes.size(); ++i) {
        const PriceMatch::Take& t = match.takes.at(i);
        Row& r = p.AYMTABLE[t.feed];
        // Short rows are padded with blank cells, so the price column exists before it is read or
        // written.
        while (r.size() <= YMPRICE)
            r << blankCell();
        // The new price is formatted the way the table stores it and compared trimmed. A price
        // whose text would not change is neither reported nor rewritten.
        const QString text = Str(t.price, kNumWidth, kPriceDecimals);
        if (AllTrim(r.at(YMPRICE)) == AllTrim(text))
            continue;
        changed << RepricePrice{AllTrim(r.at(YMNAME)), AllTrim(r.at(YMPRICE)), AllTrim(text), listNames.value(i)};
        r[YMPRICE] = text;
    }
    return changed;
}

// An empty path is never the same as anything. `canonicalFilePath` is empty for a file that does
// not exist, so a missing file never matches either.
bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The problem of the table an item's file held when the run read it, with
// that file open and nothing changed.
ActiveProblem problemOf(const RepriceItem& item)
{
    // Built from the table the run read, not from the disk. `ProblemServer` carries the path,
    // table and fingerprint that the save step checks against.
    ActiveProblem p;
    AKTPRODIZOLUSTUR(item.table, p);
    p.OPROBSERVER = std::make_shared<ProblemServer>(item.path, item.table, item.fingerprint);
    // Building the problem sets none of these flags as a user edit, so they are all cleared to
    // leave the problem reading as unchanged.
    p.LPARAMCHANGED = p.LYMCHANGED = p.LBMCHANGED = p.LBMOCHANGED = p.LMATCHANGED = false;
    return p;
}

// Reads the item's problem file into `p` with its file (the table read and
// the fingerprint of what was read), as the save step wants it.
bool loadProblem(RepriceItem& item, ActiveProblem* p)
{
    QByteArray bytes;
    QString why;
    // The bytes and the fingerprint come from one read, so the fingerprint describes exactly the
    // table that was parsed.
    if (!FileFingerprint::read(item.path, &bytes, &item.fingerprint, &why)) {
        item.error = why;
        return false;
    }
    // Any failure leaves `item.error` set, which makes `runReprice` skip the solve and the report
    // print "Okunamadı".
    if (!DbfTable::fromBytes(bytes, &item.table) || !isProblemTable(item.table)) {
        item.error = QStringLiteral("problem dosyası olarak okunamadı");
        return false;
    }
    *p = problemOf(item);
    return true;
}

// Rounds with `MROUND` first, then prints exactly `decimals` digits after the point.
QString number(double v, int decimals)
{
    return QString::number(MROUND(v, decimals), 'f', decimals);
}

}  // namespace

RepriceSource repriceSourceFromFile(const QString& path, const QString& dataPath, const QString& sheet,
                                    const SupplierMapping& mapping,
                                    const std::optional<ImportLayout>& layout, const SheetProgress& progress)
{
    RepriceSource s;
    s.description = QFileInfo(path).fileName();
    if (!sheet.isEmpty())
        s.description += QStringLiteral(" (sayfa: ") + sheet + QLatin1Char(')');
    // A supplier's sheet as it arrives: laid out by the chosen layout or the
    // guess, its names through the supplier mapping.
    s.isList = true;
    bool stopped = false;
    // Wraps the caller's callback so the read can tell afterwards whether the callback stopped it.
    // Without a callback the read never stops.
    const SheetProgress told = [&](qint64 done, qint64 total) {
        stopped = progress && !progress(done, total);
        return !stopped;
    };
    readSupplierPrices(path, sheet, mapping, &s.prices, &s.notes, layout, repriceKnownFeeds(dataPath), told);
    s.cancelled = stopped;
    s.error = s.prices.error;
    // An empty list with no error is turned into an error, so callers need only check `error`.
    if (s.error.isEmpty() && s.prices.prices.isEmpty())
        s.error = s.description + QStringLiteral(": listede fiyat yok.");
    return s;
}

KnownName repriceKnownFeeds(const QString& dataPath)
{
    // The optional lives behind a `shared_ptr`, so every copy of the returned function shares one
    // index. The first call to ask builds it; later calls reuse it, even if the folder has changed
    // since.
    auto feeds = std::make_shared<std::optional<FeedNameIndex>>();
    return [feeds, dataPath](const QString& name) {
        if (!*feeds) {
            QStringList names;
            // Files that cannot be read as a problem table are skipped silently.
            for (const QString& file : problemFilesIn(QDir(dataPath).filePath(QStringLiteral("Data")))) {
                DbfTable t;
                if (readDbfFile(file, &t) && isProblemTable(t))
                    names << feedNamesOfProblem(t);
            }
            feeds->emplace(names);
        }
        return (*feeds)->knows(name);
    };
}

RepriceSource repriceSourceFromTable(const QString& path, QStringList* ambiguous)
{
    RepriceSource s;
    s.description = QFileInfo(path).fileName();
    DbfTable table;
    QByteArray bytes;
    FileFingerprint unused;
    const QString existing = findExistingPath(path);
    // The read is capped at `kMaxReferenceTableSize`. Every failure message is prefixed with the
    // path given, not the one found.
    if (existing.isEmpty() || !FileFingerprint::read(existing, &bytes, &unused, &s.error, kMaxReferenceTableSize)
        || !DbfTable::fromBytes(bytes, &table)) {
        if (s.error.isEmpty())
            s.error = kReferenceOpenError;
        s.error = path + QStringLiteral(": ") + s.error;
        return s;
    }
    // Both fields must exist, or the whole source is refused.
    const int nameCol = table.fieldIndex(QStringLiteral("YM_ADI"));
    const int priceCol = table.fieldIndex(QStringLiteral("FIATI"));
    if (nameCol < 0 || priceCol < 0) {
        s.error = path + QStringLiteral(": tabloda YM_ADI ya da FIATI alanı yok.");
        return s;
    }
    QHash<QString, int> at;
    QSet<QString> twice;
    const QList<int> live = table.liveRecords();
    for (int i = 1; i < live.size(); ++i) {  // the unit row first
        // The name is cut to the width a problem file keeps, and then trimmed. That way its key
        // matches the stored feed names.
        const QString name = AllTrim(table.value(live.at(i), nameCol).left(kYmNameFileWidth));
        const QString price = AllTrim(table.value(live.at(i), priceCol));
        if (name.isEmpty() || price.isEmpty())
            continue;
        const QString key = turkishNameKey(name);
        // On a duplicate, only the first entry is kept here, and its key is marked. The loop below
        // then drops every entry with that key, the first one included.
        if (at.contains(key)) {
            twice.insert(key);
            continue;
        }
        PriceEntry e;
        e.name = name;
        e.key = key;
        // The tables' one rule for a number cell; a price the cell does not
        // hold as a number refuses the source rather than reading as 0 or a
        // part of itself.
        if (DbfTable::numberValue(price, &e.price) != DbfTable::Number::Value || e.price < 0) {
            s.error = path + QStringLiteral(": %1. kayıttaki fiyat bir sayı değil: \"%2\" (%3)")
                                 .arg(live.at(i) + 1)
                                 .arg(price, name);
            s.prices.prices.clear();
            return s;
        }
        // `line` is the 1-based record number within the table, not the position among live
        // records.
        e.price = Round(e.price, kPriceDecimals);
        e.line = live.at(i) + 1;
        at.insert(key, static_cast<int>(s.prices.prices.size()));
        s.prices.prices << e;
    }
    // With `ambiguous` null, duplicates are still dropped, just not named.
    QList<PriceEntry> kept;
    for (const PriceEntry& e : s.prices.prices) {
        if (twice.contains(e.key)) {
            if (ambiguous)
                *ambiguous << e.name;
            continue;
        }
        kept << e;
    }
    s.prices.prices = kept;
    return s;
}

// Only readable regular files are listed, in name order. The ".ZVF" check ignores letter case.
QStringList problemFilesIn(const QString& folder)
{
    QDir dir(folder);
    QStringList out;
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& n : names)
        if (n.endsWith(QLatin1String(".ZVF"), Qt::CaseInsensitive))
            out << dir.filePath(n);
    return out;
}

RepriceRun runReprice(const QStringList& files, const RepriceSource& source, const ActiveProblem& open,
                      const std::function<bool(int, int)>& progress)
{
    const EngineScope engine("runReprice");
    RepriceRun run;
    run.source = source.description;
    // Without an observer `openPath` is empty, so no file is treated as the open one.
    const QString openPath = open.OPROBSERVER ? open.OPROBSERVER->path() : QString();
    QSet<QString> reached;
    bool anyMatched = false;
    for (int i = 0; i < files.size(); ++i) {
        RepriceItem item;
        item.path = files.at(i);
        item.isOpen = samePath(item.path, openPath);
        ActiveProblem p;
        bool loaded = true;
        // The open problem's file is not re-read, so unsaved edits take part in both solves. Its
        // item keeps no table or fingerprint, because `saveReprice` saves it from `open`.
        if (item.isOpen) {
            p = open;  // as the program holds it
        } else {
            loaded = loadProblem(item, &p);
        }
        if (loaded) {
            item.dailyRation = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
            item.costUnit = AllTrim(p.APARAMS.value(PRM_CURRENCY)) + QLatin1Char('/')
                            + (item.dailyRation ? QStringLiteral("HB") : AllTrim(p.APARAMS.value(PRM_WEIGHT)));
            // The first solve runs before `applyPrices` changes the feed table, so it reflects the
            // problem's own prices.
            const RepriceSolved before = solveForReprice(p);
            item.prices = applyPrices(p, source, &item.matchError, &reached);
            anyMatched = anyMatched || item.matchError.isEmpty();
            // On a match error the old result stands in for the new one, so the costs match and no
            // share is listed.
            const RepriceSolved after = item.matchError.isEmpty() ? solveForReprice(p) : before;
            item.oldOptimum = before.optimum;
            item.newOptimum = after.optimum;
            item.oldRefusal = before.refusal;
            item.newRefusal = after.refusal;
            item.oldCost = before.cost;
            item.newCost = after.cost;
            const std::vector<double> a = sharesOfMix(before.amountByRow);
            const std::vector<double> b = sharesOfMix(after.amountByRow);
            // Rows are compared by index. A share that moves by no more than `kShareTolerance`
            // percentage points is not listed.
            for (size_t r = 0; r < a.size() && r < b.size(); ++r)
                if (std::fabs(a[r] - b[r]) > kShareTolerance)
                    item.shares << RepriceShare{AllTrim(p.AYMTABLE.at(static_cast<int>(r)).value(YMNAME)), a[r],
                                                b[r]};
            // Ticked by default only when a price actually changed and matching succeeded.
            item.save = !item.prices.isEmpty() && item.matchError.isEmpty();
        }
        run.items << item;
        // A stop asked for after the last file is ignored, so a run that finished is never marked
        // cancelled.
        if (progress && !progress(i + 1, static_cast<int>(files.size())) && i + 1 < files.size()) {
            run.cancelled = true;
            break;
        }
    }
    // Unreached names are listed only for a price list file, and only if at least one problem
    // accepted its prices. Otherwise every name would be listed.
    if (source.isList && anyMatched)
        for (const PriceEntry& e : source.prices.prices)
            if (!reached.contains(e.name))
                run.unreached << e.name;
    return run;
}

int saveReprice(RepriceRun& run, const RepriceSource& source, UserPort& port, ActiveProblem& open)
{
    int written = 0;
    for (RepriceItem& item : run.items) {
        // Items that could not be read or matched are skipped, even when ticked.
        if (!item.save || !item.error.isEmpty() || !item.matchError.isEmpty())
            continue;
        // A file deleted or renamed since the run read it is not made again
        // (a renamed problem would exist twice, at two prices).
        const bool gone = !QFileInfo(item.path).isFile();
        if (item.isOpen) {
            // The open problem takes the prices in memory, so that the program
            // shows them and a later save keeps them.
            ActiveProblem& p = open;
            // The open problem must still be the file the run solved. If another problem was
            // opened meanwhile, nothing is touched.
            if (!p.OPROBSERVER || !samePath(p.OPROBSERVER->path(), item.path)) {
                item.outcome = QStringLiteral("kaydedilmedi: problem artık açık değil");
                continue;
            }
            // Read before `applyPrices`, so the price change itself does not count as an unsaved
            // edit.
            const bool unsaved = p.anyChanged();
            QString error;
            // Matched again against the open problem as it is now, not copied from the run. Feeds
            // edited since the run get prices by their current names.
            const QList<RepricePrice> changed = applyPrices(p, source, &error);
            if (!error.isEmpty()) {
                item.outcome = QStringLiteral("kaydedilmedi: ") + error;
                continue;
            }
            // The flag is raised only when a price text changed, so an unchanged problem does not
            // turn dirty.
            if (!changed.isEmpty())
                p.LYMCHANGED = true;
            if (unsaved) {
                item.outcome = QStringLiteral("yeni fiyatlar açık probleme girdi; problemde kaydedilmemiş başka "
                                              "değişiklikler de olduğundan dosya yazılmadı (Dosya > Kaydet)");
                continue;
            }
            if (gone) {
                item.outcome = QStringLiteral("yeni fiyatlar açık probleme girdi; dosya artık yok (silinmiş ya da adı "
                                              "değiştirilmiş), yazılmadı");
                continue;
            }
            // Any result other than Saved or Declined leaves the new prices in memory, and the
            // file unwritten.
            switch (saveProblem(port, p)) {
            case SaveResult::Saved:
                item.outcome = QStringLiteral("kaydedildi (açık problem)");
                ++written;
                break;
            case SaveResult::Declined:
                item.outcome = QStringLiteral("kaydedilmedi: dosya diskte değişmiş, üzerine yazılmadı; yeni fiyatlar "
                                              "açık problemde");
                break;
            default:
                item.outcome = QStringLiteral("kaydedilemedi; yeni fiyatlar açık problemde");
                break;
            }
            continue;
        }
        if (gone) {
            item.outcome = QStringLiteral("kaydedilmedi: dosya artık yok (silinmiş ya da adı değiştirilmiş)");
            continue;
        }
        // Any other file: its problem as the run read it, saved as a value.
        const EngineScope engine("saveReprice");
        // Rebuilt from the table and fingerprint kept by the run, so edits made on disk since then
        // are not read in. The save step sees the fingerprint of the read.
        ActiveProblem p = problemOf(item);
        QString error;
        applyPrices(p, source, &error);
        if (!error.isEmpty()) {
            item.outcome = QStringLiteral("kaydedilmedi: ") + error;
            continue;
        }
        // Set without checking `changed`, because `item.save` was only ticked when the run found a
        // changed price.
        p.LYMCHANGED = true;
        switch (saveProblem(port, p)) {
        case SaveResult::Saved:
            item.outcome = QStringLiteral("kaydedildi");
            ++written;
            break;
        case SaveResult::Declined:
            item.outcome = QStringLiteral("kaydedilmedi: dosya diskte değişmiş, üzerine yazılmadı");
            break;
        case SaveResult::Refused:
            item.outcome = QStringLiteral("kaydedilmedi: problem kaydedilemez");
            break;
        case SaveResult::NotWritten:
            item.outcome = QStringLiteral("kaydedilemedi: dosya yazılamadı");
            break;
        }
    }
    return written;
}

report::ReportText repriceReport(const RepriceRun& run, const QString& shownFile, const QDateTime& when)
{
    report::ReportText t;
    t.add(QStringLiteral("     FİYAT GÜNCELLEME RAPORU"));
    t.add(QStringLiteral("     Tarih: ") + when.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    t.add(QStringLiteral("     Fiyat kaynağı: ") + run.source);
    t.add(QStringLiteral("     Rapor dosyası: ") + shownFile);
    t.blank();
    int noOptimum = 0;
    for (const RepriceItem& item : run.items) {
        t.add(QStringLiteral("     § ") + QFileInfo(item.path).fileName()
              + (item.isOpen ? QStringLiteral(" (açık problem)") : QString()));
        if (!item.error.isEmpty()) {
            t.add(QStringLiteral("       Okunamadı: ") + item.error);
            t.blank();
            continue;
        }
        if (!item.matchError.isEmpty()) {
            t.add(QStringLiteral("       Fiyatlar uygulanamadı: ") + item.matchError);
            t.blank();
            continue;
        }
        // With an optimum, shows the cost to 3 decimals and its unit. Without one, an empty
        // refusal means the solve ran but found no optimum ("Optimum yok"), and a refusal means it
        // did not run ("Çözülemedi").
        auto cost = [&](bool optimum, const QString& refusal, double c) {
            if (optimum)
                return number(c, 3) + QLatin1Char(' ') + item.costUnit;
            return refusal.isEmpty() ? QStringLiteral("Optimum yok") : QStringLiteral("Çözülemedi");
        };
        t.add(QStringLiteral("       Eski maliyet: %1   Yeni maliyet: %2")
                  .arg(cost(item.oldOptimum, item.oldRefusal, item.oldCost),
                       cost(item.newOptimum, item.newRefusal, item.newCost)));
        // Counts only the problems that had an optimum at the old prices and lost it at the new
        // ones.
        if (item.oldOptimum && !item.newOptimum) {
            ++noOptimum;
            t.add(QStringLiteral("       * Yeni fiyatlarla optimum çözüm bulunamadı."));
        }
        if (item.prices.isEmpty())
            t.add(QStringLiteral("       Değişen fiyat yok."));
        for (const RepricePrice& pr : item.prices)
            t.add(QStringLiteral("       Fiyat  %1 %2 -> %3")
                      .arg(pr.feed.leftJustified(kYmNameFileWidth),
                           (pr.oldText.isEmpty() ? QStringLiteral("-") : pr.oldText).rightJustified(11),
                           pr.newText.rightJustified(11))
                  + (pr.listName.isEmpty() ? QString() : QStringLiteral(" (tedarikçide: %1)").arg(pr.listName)));
        for (const RepriceShare& s : item.shares)
            t.add(QStringLiteral("       Pay %  %1 %2 -> %3")
                      .arg(s.feed.leftJustified(kYmNameFileWidth), number(s.oldShare, 3).rightJustified(11),
                           number(s.newShare, 3).rightJustified(11)));
        t.add(QStringLiteral("       Sonuç: ")
              + (item.outcome.isEmpty() ? QStringLiteral("kaydedilmedi") : item.outcome));
        t.blank();
    }
    if (!run.unreached.isEmpty()) {
        t.add(QStringLiteral("     Listede olup hiçbir problemin yem maddesine ulaşmayan adlar (%1):")
                  .arg(run.unreached.size()));
        for (const QString& name : run.unreached)
            t.add(QStringLiteral("       ") + name);
        t.blank();
    }
    // Only the problems whose solve at the new prices ran count as solved;
    // a file not read, prices not applied or a solve refused do not.
    int solved = 0;
    // Each qualifying item adds 1 (a bool counts as 0 or 1). For example, 5 items with one
    // unreadable and one refused give 3 solved and 2 unsolved.
    for (const RepriceItem& item : run.items)
        solved += item.error.isEmpty() && item.matchError.isEmpty() && item.newRefusal.isEmpty();
    t.add(QStringLiteral("     %1 problem çözüldü; %2 problem yeni fiyatlarla optimum bulamadı.")
              .arg(solved)
              .arg(noOptimum));
    if (const qsizetype unsolved = run.items.size() - solved; unsolved > 0)
        t.add(QStringLiteral("     %1 problem okunamadı ya da çözülemedi.").arg(unsolved));
    if (run.cancelled)
        t.add(QStringLiteral("     Çalışma kullanıcı tarafından durduruldu."));
    return t;
}

QString repriceReportFile(const QString& dataPath)
{
    const QString folder = pathForWriting(QDir(dataPath).filePath(QStringLiteral("Data")));
    return QDir(folder).filePath(QStringLiteral("FIYATGUNCEL.TXT"));
}

QString writeRepriceReport(UserPort& port, const RepriceRun& run, const QDateTime& when, ActiveProblem& active)
{
    // When `findExistingPath` answers a path, that path is used for the write, the report's own
    // header and `CREPORTFILE`.
    QString file = repriceReportFile(active.CDATAPATH);
    if (const QString existing = findExistingPath(file); !existing.isEmpty())
        file = existing;
    // The report is built after the final name is known, so it names the file it is written to.
    const QByteArray bytes = repriceReport(run, file, when).bytes();
    if (!writeOutputFile({QStringLiteral("fiyat güncelleme raporu"), file}, bytes)) {
        ERRMESS(port, kWriteFailed);
        return {};
    }
    // Set only after a successful write. A failure leaves the previous report file current.
    active.CREPORTFILE = file;
    return file;
}

}  // namespace zeva
