#include "exchange/refimport.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "editing/browserrules.h"
#include "exchange/importsource.h"
#include "exchange/suppliermap.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "refmatrix/nutrientcolumns.h"
#include "refmatrix/refmatrixedit.h"
#include "refmatrix/reftables.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace zeva {

namespace {

const QString kNameField = QStringLiteral("YM_ADI");
const QString kPriceField = QStringLiteral("FIATI");

QString where(const QString& fileName, int line)
{
    return fileName + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ");
}

// A number as the reference cell rules write it into field `col` (from 1) of
// a feed record: a price with 3 decimals, any other value with 4. Empty when
// it does not fit the 11-character cell.
QString cellText(int col, double value)
{
    const QString t = referenceCellText(2, col, QString::number(value, 'f', 6));
    if (t.contains(QLatin1Char('*')) || AllTrim(t).isEmpty())
        return QString();
    return t;
}

// The feeds of the table by name key: record position in `rows` (the unit
// row is 0). Two feeds with one key make the key ambiguous.
struct FeedIndex {
    QHash<QString, int> byKey;
    QHash<QString, int> secondOf;  // a second record with the key
};

FeedIndex indexFeeds(const ImportTable& table, int nameCol)
{
    FeedIndex index;
    for (int r = 1; r < table.rows.size(); ++r) {
        const QString name = table.rows.at(r).value(nameCol);
        if (AllTrim(name).isEmpty())
            continue;
        const QString key = turkishNameKey(name);
        if (index.byKey.contains(key)) {
            if (!index.secondOf.contains(key))
                index.secondOf.insert(key, r);
        } else {
            index.byKey.insert(key, r);
        }
    }
    return index;
}

int fieldByKey(const QList<DbfField>& fields, const QString& header)
{
    const QString key = turkishNameKey(header);
    for (int f = 0; f < fields.size(); ++f)
        if (turkishNameKey(fields.at(f).name) == key)
            return f;
    return -1;
}

// What a new feed's name would be, and why it cannot be one.
QString newFeedRefusal(const QString& name, int width)
{
    if (name.size() > width)
        return QStringLiteral("adı %1 karakterden uzun").arg(width);
    if (!cp1254::canEncode(name))
        return QStringLiteral("adında Windows-1254 kod sayfasında olmayan bir karakter var");
    if (name == kUnitRowName)
        return QStringLiteral("birim satırının adı yem maddesi adı olamaz");
    return QString();
}

// One value of the file for one feed: where it goes.
struct Value {
    int line = 0;
    QString feedName;  // the file's
    int field = -1;    // field of the table, or
    int newColumn = -1;  // a new column
    QString text;      // the cell text as written
};

// What the values of one preview share: the names chosen for the file's
// names, and the cells already given (a chosen name may reach a feed that
// another line of the file names too).
struct PreviewContext {
    const ImportChoices& choices;
    QHash<QString, int> newFeedOf;
    QHash<QString, int> cellLine;  // "feed key|field" -> line
};

// The table's key a name of the file reaches: its own, or the chosen feed's
// when the table lacks it.
QString reachedKey(const FeedIndex& index, const ImportChoices& choices, const QString& key)
{
    if (index.byKey.contains(key))
        return key;
    const auto chosen = choices.feedOf.constFind(key);
    if (chosen != choices.feedOf.constEnd()) {
        const QString to = turkishNameKey(*chosen);
        if (index.byKey.contains(to))
            return to;
    }
    if (key.size() > kYmNameFileWidth) {
        // A name longer than a problem keeps reaches the one feed stored
        // under its first 15 characters (FeedNameIndex's rule).
        const QString cut = turkishNameKey(key.left(kYmNameFileWidth));
        if (!index.secondOf.contains(cut) && index.byKey.contains(cut))
            return cut;
    }
    return key;
}

// FALSE (with the preview's error) when a value would be the second for its cell.
bool addValue(ImportPreview& p, const ImportTable& table, const FeedIndex& index, int nameCol,
              PreviewContext& ctx, const Value& v)
{
    const QString ownKey = turkishNameKey(v.feedName);
    const QString key = reachedKey(index, ctx.choices, ownKey);
    const QString fieldName = v.field >= 0 ? table.fields.at(v.field).name : p.newColumns.at(v.newColumn).field;
    const QString cellKey = key + QLatin1Char('|') + fieldName;
    if (ctx.cellLine.contains(cellKey)) {
        p.error = where(p.fileName, v.line)
                  + QStringLiteral("\"%1\" yem maddesinin %2 değeri dosyada iki kez var (%3. ve %4. satır).")
                        .arg(v.feedName, fieldName)
                        .arg(ctx.cellLine.value(cellKey))
                        .arg(v.line);
        return false;
    }
    ctx.cellLine.insert(cellKey, v.line);
    const auto it = index.byKey.constFind(key);
    if (it != index.byKey.constEnd()) {
        const QStringList& row = table.rows.at(*it);
        const QString oldText = v.field >= 0 ? AllTrim(row.value(v.field)) : QString();
        const QString newText = AllTrim(v.text);
        if (key != ownKey && ctx.choices.feedOf.contains(ownKey))
            p.chosenNames.insert(ownKey, AllTrim(v.feedName));
        if (v.field >= 0 && oldText == newText) {
            ++p.unchanged;
            return true;
        }
        ImportChange c;
        c.line = v.line;
        c.feed = AllTrim(row.value(nameCol));
        c.field = v.field >= 0 ? table.fields.at(v.field).name : p.newColumns.at(v.newColumn).field;
        c.oldText = oldText;
        c.newText = newText;
        c.newColumn = v.newColumn;
        if (key != ownKey)
            c.listName = AllTrim(v.feedName);
        p.changes << c;
        return true;
    }
    int at = ctx.newFeedOf.value(key, -1);
    if (at < 0) {
        ImportNewFeed f;
        f.line = v.line;
        f.name = key;
        f.refusal = newFeedRefusal(key, nameCol >= 0 ? table.fields.at(nameCol).length : 25);
        f.take = f.refusal.isEmpty() && ctx.choices.takenFeeds.contains(key);
        at = static_cast<int>(p.newFeeds.size());
        p.newFeeds << f;
        ctx.newFeedOf.insert(key, at);
    }
    p.newFeeds[at].cells << ImportNewFeed::Cell{fieldName, AllTrim(v.text), v.newColumn};
    return true;
}

QString ambiguity(const QString& fileName, int line, const ImportTable& table, const FeedIndex& index, int nameCol,
                  const QString& key)
{
    return where(fileName, line) + QStringLiteral("\"%1\" adı tabloda iki yem maddesine uyuyor (%2. ve %3. kayıt).")
        .arg(AllTrim(table.rows.at(index.byKey.value(key)).value(nameCol)))
        .arg(index.byKey.value(key) + 1)
        .arg(index.secondOf.value(key) + 1);
}

// The table's feeds: the names the lists' header rule knows.
FeedNameIndex tableFeedIndex(const ImportTable& table, int nameCol)
{
    QStringList names;
    for (int r = 1; r < table.rows.size(); ++r)
        names << table.rows.at(r).value(nameCol);
    return FeedNameIndex(names);
}

void previewPrices(ImportPreview& p, const ListFile& file, const ImportTable& table, int nameCol,
                   PreviewContext& ctx)
{
    const int priceCol = fieldByKey(table.fields, kPriceField);
    if (priceCol < 0) {
        p.error = table.name + QStringLiteral(": tabloda fiyat (FIATI) alanı yok.");
        return;
    }
    const FeedNameIndex known = tableFeedIndex(table, nameCol);
    const PriceList list = readPriceList(file, p.fileName, [&](const QString& n) { return known.knows(n); });
    if (!list.error.isEmpty()) {
        p.error = list.error;
        return;
    }
    const FeedIndex index = indexFeeds(table, nameCol);
    for (const PriceEntry& e : list.prices) {
        const QString key = reachedKey(index, ctx.choices, e.key);
        if (index.secondOf.contains(key)) {
            p.error = ambiguity(p.fileName, e.line, table, index, nameCol, key);
            return;
        }
        const QString text = cellText(priceCol + 1, e.price);
        if (text.isEmpty()) {
            p.error = where(p.fileName, e.line) + QStringLiteral("fiyat hücreye sığmıyor.");
            return;
        }
        if (!addValue(p, table, index, nameCol, ctx, {e.line, e.name, priceCol, -1, text}))
            return;
    }
}

void previewAnalysis(ImportPreview& p, const ListFile& file, const ImportTable& table, int nameCol,
                     PreviewContext& ctx)
{
    if (file.lines.isEmpty()) {
        p.error = p.fileName + QStringLiteral(": dosya boş.");
        return;
    }
    const ListLine& head = file.lines.first();
    // The header: a nutrient per column from the second on.
    QList<int> fieldOf;      // per file column: the table's field, or -1
    QList<int> newColumnOf;  // per file column: the new column, or -1
    QHash<QString, int> headerAt;
    QList<DbfField> fieldsSoFar = table.fields;
    const QStringList standard = STDFLDARR(table.name);
    fieldOf << -1;
    newColumnOf << -1;
    for (int c = 1; c < head.cells.size(); ++c) {
        const QString header = AllTrim(head.cells.at(c));
        fieldOf << -1;
        newColumnOf << -1;
        if (header.isEmpty())
            continue;
        const QString key = turkishNameKey(header);
        if (headerAt.contains(key)) {
            p.error = where(p.fileName, head.number)
                      + QStringLiteral("\"%1\" besin maddesi başlıkta iki kez var (%2. ve %3. kolon).")
                            .arg(header)
                            .arg(headerAt.value(key) + 1)
                            .arg(c + 1);
            return;
        }
        headerAt.insert(key, c);
        const int f = fieldByKey(table.fields, header);
        if (f == nameCol) {
            p.error = where(p.fileName, head.number)
                      + QStringLiteral("yem maddesi adları yalnız ilk kolonda olabilir (%1. kolon).").arg(c + 1);
            return;
        }
        if (f >= 0) {
            fieldOf[c] = f;
            continue;
        }
        ImportNewColumn n;
        n.header = header;
        n.field = newColumnName(header);
        NutrientColumnAnswer a;
        a.operation = 1;
        a.name = header;
        n.refusal = checkNutrientColumn(a, fieldsSoFar, standard);
        n.take = n.refusal.isEmpty() && !ctx.choices.leftColumns.contains(key);
        if (n.take)
            fieldsSoFar << DbfField{n.field, 'C', kCellWidth, 0};
        newColumnOf[c] = static_cast<int>(p.newColumns.size());
        p.newColumns << n;
    }
    if (headerAt.isEmpty()) {
        p.error = where(p.fileName, head.number) + QStringLiteral("başlık satırında besin maddesi adı yok.");
        return;
    }

    const FeedIndex index = indexFeeds(table, nameCol);
    QHash<QString, int> lineOf;
    for (int l = 1; l < file.lines.size(); ++l) {
        const ListLine& line = file.lines.at(l);
        // An error or a date cell of a workbook: refused where it stands.
        if (const QString refused = refusedCellOf(file, line, p.fileName); !refused.isEmpty()) {
            p.error = refused;
            return;
        }
        const QString name = AllTrim(line.cells.value(0));
        bool anyValue = false;
        for (int c = 1; c < line.cells.size(); ++c)
            anyValue = anyValue || !AllTrim(line.cells.at(c)).isEmpty();
        if (name.isEmpty()) {
            if (!anyValue)
                continue;
            p.error = where(p.fileName, line.number) + QStringLiteral("yem maddesi adı yok: ") + line.text;
            return;
        }
        const QString key = turkishNameKey(name);
        if (lineOf.contains(key)) {
            p.error = where(p.fileName, line.number)
                      + QStringLiteral("\"%1\" yem maddesi dosyada iki kez var (%2. ve %3. satır).")
                            .arg(name)
                            .arg(lineOf.value(key))
                            .arg(line.number);
            return;
        }
        lineOf.insert(key, line.number);
        const QString reached = reachedKey(index, ctx.choices, key);
        if (index.secondOf.contains(reached)) {
            p.error = ambiguity(p.fileName, line.number, table, index, nameCol, reached);
            return;
        }
        for (int c = 1; c < line.cells.size(); ++c) {
            const QString cell = AllTrim(line.cells.at(c));
            if (cell.isEmpty())
                continue;  // no value given: the table keeps its own
            if (c >= fieldOf.size() || (fieldOf.at(c) < 0 && newColumnOf.at(c) < 0)) {
                p.error = where(p.fileName, line.number)
                          + QStringLiteral("%1. kolonun başlıkta besin maddesi adı yok: ").arg(c + 1) + line.text;
                return;
            }
            double v = 0.0;
            switch (listCellNumber(file, line, c, &v)) {
            case ListNumber::Ok:
                break;
            case ListNumber::Ambiguous:
                p.error = where(p.fileName, line.number)
                          + QStringLiteral("\"%1\" belirsiz: binlik ayracı mı, ondalık nokta mı? ").arg(cell) + line.text;
                return;
            default:
                p.error = where(p.fileName, line.number) + QStringLiteral("\"%1\" sayı değil: ").arg(cell) + line.text;
                return;
            }
            const int f = fieldOf.at(c);
            // A new nutrient refused or unticked takes no value: none is listed.
            if (f < 0 && !p.newColumns.at(newColumnOf.at(c)).take)
                continue;
            const QString text = cellText(f >= 0 ? f + 1 : 3, v);
            if (text.isEmpty()) {
                p.error = where(p.fileName, line.number) + QStringLiteral("\"%1\" hücreye sığmıyor: ").arg(cell)
                          + line.text;
                return;
            }
            if (!addValue(p, table, index, nameCol, ctx, {line.number, name, f, newColumnOf.at(c), text}))
                return;
        }
    }
}

QString kindWord(ImportKind k)
{
    return k == ImportKind::Prices ? QStringLiteral("Fiyat listesi") : QStringLiteral("Analiz");
}

}  // namespace

bool ImportPreview::nothingToDo() const
{
    for (const ImportChange& c : changes)
        if (c.newColumn < 0 || newColumns.at(c.newColumn).take)
            return false;
    for (const ImportNewFeed& f : newFeeds)
        if (f.take)
            return false;
    return true;
}

QStringList ImportPreview::lines() const
{
    QStringList out;
    out << kindWord(kind) + QStringLiteral(": ") + fileName + QStringLiteral(" -> ") + tableName;
    out << skippedNotes;
    out << QStringLiteral("Değişecek değerler (eski -> yeni): %1").arg(changes.size());
    for (const ImportChange& c : changes)
        out << QStringLiteral("  %1 / %2: %3 -> %4")
                   .arg(c.feed, c.field, c.oldText.isEmpty() ? QStringLiteral("(boş)") : c.oldText, c.newText)
                   + (c.listName.isEmpty() ? QString() : QStringLiteral(" (dosyada: %1)").arg(c.listName));
    out << QStringLiteral("Aynı kalan değerler: %1").arg(unchanged);
    out << QStringLiteral("Tabloda olmayan yem maddeleri: %1").arg(newFeeds.size());
    for (const ImportNewFeed& f : newFeeds)
        out << QStringLiteral("  %1 (%2. satır)").arg(f.name).arg(f.line)
                   + (f.refusal.isEmpty() ? QString() : QStringLiteral(": eklenemez, ") + f.refusal);
    out << QStringLiteral("Tabloda olmayan besin maddeleri: %1").arg(newColumns.size());
    for (const ImportNewColumn& n : newColumns)
        out << QStringLiteral("  %1 -> %2").arg(n.header, n.field)
                   + (n.refusal.isEmpty() ? QString() : QStringLiteral(": eklenemez, ") + QString(n.refusal).replace(
                                                            QLatin1Char('\n'), QLatin1Char(' ')));
    return out;
}

ImportPreview previewImport(ImportKind kind, const ListFile& file, const QString& fileName, const ImportTable& table,
                            const ImportChoices& choices)
{
    ImportPreview p;
    p.kind = kind;
    p.fileName = fileName;
    p.tableName = table.name;
    p.choices = choices;
    const int nameCol = fieldByKey(table.fields, kNameField);
    if (nameCol < 0) {
        p.error = table.name + QStringLiteral(": tabloda yem maddesi adı (YM_ADI) alanı yok.");
        return p;
    }
    PreviewContext ctx{choices, {}, {}};
    if (kind == ImportKind::Prices)
        previewPrices(p, file, table, nameCol, ctx);
    else
        previewAnalysis(p, file, table, nameCol, ctx);
    if (!p.error.isEmpty()) {
        p.changes.clear();
        p.newFeeds.clear();
        p.newColumns.clear();
        p.chosenNames.clear();
        p.unchanged = 0;
        return p;
    }
    // The table's nearest names for each name it lacks.
    QStringList names;
    for (int r = 1; r < table.rows.size(); ++r)
        if (!AllTrim(table.rows.at(r).value(nameCol)).isEmpty())
            names << AllTrim(table.rows.at(r).value(nameCol));
    for (ImportNewFeed& f : p.newFeeds)
        f.nearest = nearestNames(f.name, names);
    p.tableFeeds = names;
    return p;
}

ImportPreview previewSheetImport(const std::shared_ptr<const ImportSource>& source, const ImportChoices& choices)
{
    // The table's feeds: a line naming one is data (the lists' header rule).
    const int nameCol = fieldByKey(source->table.fields, kNameField);
    const FeedNameIndex feeds = tableFeedIndex(source->table, std::max(nameCol, 0));
    const KnownName known = [&feeds, nameCol](const QString& n) { return nameCol >= 0 && feeds.knows(n); };
    const ImportLayout layout =
        choices.layout ? *choices.layout : guessImportLayout(source->kind, source->rows, known);
    const LaidOutRows laid =
        layOutImport(source->kind, source->rows, layout, source->fileName, known, choices.leftOut);
    ImportPreview p;
    if (laid.error.isEmpty()) {
        p = previewImport(source->kind, laid.list, source->fileName, source->table, choices);
    } else {
        p.kind = source->kind;
        p.fileName = source->fileName;
        p.tableName = source->table.name;
        p.error = laid.error;
    }
    p.source = source;
    p.choices = choices;
    p.choices.layout = layout;
    p.layout = layout;
    p.skipped = laid.skipped;
    p.skippedNotes = laid.notes();
    p.supplier = source->supplier;
    QStringList named;
    for (const SupplierMappingEntry& e : source->mappingEntries)
        named << e.supplier;
    named << source->supplier;
    p.suppliers = knownSuppliers(source->layouts, named);
    p.layoutNote = source->layoutNote;
    return p;
}

namespace {

// The kept layout of `supplier` for a price list, when it fits the rows.
SupplierLayoutChoice importLayoutChoice(const ImportSource& source, const QString& supplier)
{
    if (source.kind != ImportKind::Prices)
        return {};
    const int nameCol = fieldByKey(source.table.fields, kNameField);
    const FeedNameIndex feeds = tableFeedIndex(source.table, std::max(nameCol, 0));
    const KnownName known = [&feeds, nameCol](const QString& n) { return nameCol >= 0 && feeds.knows(n); };
    return chooseSupplierLayout(source.layouts, supplier, source.rows, known);
}

}  // namespace

ImportPreview previewForSupplier(const std::shared_ptr<const ImportSource>& source, const ImportChoices& choices,
                                 const QString& supplier)
{
    auto next = std::make_shared<ImportSource>(*source);
    next->supplier = supplier.simplified();
    next->kept = supplierMappingOf(source->mappingEntries, next->supplier);
    ImportChoices c = choices;
    // The user's own choices stay; the kept ones are the new supplier's.
    c.feedOf.clear();
    for (auto it = choices.feedOf.cbegin(); it != choices.feedOf.cend(); ++it)
        if (source->kept.value(it.key()) != it.value())
            c.feedOf.insert(it.key(), it.value());
    for (auto it = next->kept.cbegin(); it != next->kept.cend(); ++it)
        if (!c.feedOf.contains(it.key()))
            c.feedOf.insert(it.key(), it.value());
    c.forgotten.clear();
    const SupplierLayoutChoice layout = importLayoutChoice(*next, next->supplier);
    if (layout.layout)
        c.layout = layout.layout;
    next->layoutNote = layout.from == SupplierLayoutChoice::From::Misfit
                           ? QStringLiteral("%1 tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; gösterilen düzen "
                                            "kullanılacak.")
                                 .arg(next->supplier)
                           : layout.note;
    return previewSheetImport(next, c);
}

ImportResult importIntoReferenceTable(UserPort& port, ImportPort& ask, const QString& tablePath,
                                      const QString& tableName, ImportKind kind, const QString& sourcePath,
                                      const QString& sheet)
{
    // The window holds its own copy of the table: what went into the file
    // under it would be lost or overwritten at its Yes.
    if (ReferenceWindowRegistry::instance().isHeld(tablePath)) {
        UYARI(port, kReferenceWindowOpen);
        return ImportResult::Refused;
    }
    ListFile rows;
    QString error;
    bool stopped = false;
    const SheetProgress progress = [&](qint64 done, qint64 total) {
        stopped = !ask.readProgress(done, total);
        return !stopped;
    };
    const bool read = readImportRows(sourcePath, &rows, &error, sheet, progress);
    ask.readDone();
    if (!read) {
        if (stopped)
            return ImportResult::Cancelled;
        ERRMESS(port, error + QStringLiteral("\n\nNOT: Referans matris dosyasında hiçbir değişiklik yapılmadı."));
        return ImportResult::Refused;
    }
    std::unique_ptr<ReferenceMatrixEdit> edit = ReferenceMatrixEdit::open(tablePath, port);
    if (!edit)
        return ImportResult::Refused;
    BARRAYSERVER& s = edit->server();
    ImportTable table;
    table.name = tableName;
    for (int f = 1; f <= s.FCount(); ++f) {
        const FieldSpec column = s.fieldSpec(f);
        table.fields << DbfField{column.name, 'C', column.length, 0};
    }
    table.rows = s.Data();

    // The supplier: the one last used for a file of this name key. Its
    // mapping gives the first answers, its kept layout the layout when it
    // fits; a file that cannot be read is told, left as it is and not
    // written over.
    const QString mappingPath = supplierMappingPath(tablePath);
    const QString layoutPath = supplierLayoutPath(tablePath);
    QList<SupplierMappingEntry> entries;
    QString mappingError;
    const bool mappingRead = readSupplierMappingEntries(mappingPath, &entries, &mappingError);
    if (!mappingRead)
        UYARI(port, mappingError + QStringLiteral("\n\nEşleme tablosu bu aktarımda kullanılmayacak."));
    QList<KeptLayout> layouts;
    QString layoutError;
    const bool layoutsRead = readKeptLayouts(layoutPath, &layouts, &layoutError);
    if (!layoutsRead)
        UYARI(port, layoutError + QStringLiteral("\n\nKayıtlı düzenler bu aktarımda kullanılmayacak."));

    auto source = std::make_shared<ImportSource>();
    source->kind = kind;
    source->rows = rows;
    source->fileName = QFileInfo(sourcePath).fileName();
    source->table = table;
    source->supplier = supplierForFile(layouts, source->fileName);
    source->mappingEntries = entries;
    source->layouts = layouts;
    source->kept = supplierMappingOf(entries, source->supplier);
    const SupplierLayoutChoice keptLayout = importLayoutChoice(*source, source->supplier);
    source->layoutNote = keptLayout.note;
    ImportChoices first;
    first.feedOf = source->kept;
    first.layout = keptLayout.layout;
    ImportPreview preview = previewSheetImport(source, first);
    if (preview.error.isEmpty() && preview.changes.isEmpty() && preview.newFeeds.isEmpty()
        && preview.newColumns.isEmpty()) {
        MESS(port, kImportNothing);
        return ImportResult::Cancelled;
    }
    if (!ask.acceptImport(preview))
        return ImportResult::Cancelled;
    if (!preview.error.isEmpty()) {
        ERRMESS(port, preview.error + QStringLiteral("\n\nNOT: Referans matris dosyasında hiçbir değişiklik yapılmadı."));
        return ImportResult::Refused;
    }
    // The supplier the answer names (its kept choices are those the
    // preview applied).
    const std::shared_ptr<const ImportSource> answered = preview.source ? preview.source : source;
    const QString supplier = answered->supplier;
    SupplierMapping mapping = answered->kept;
    // The kept names the user chose to forget leave the mapping (read
    // again just before it is written: another session's choices stay):
    // the supplier's own choice where it has one, else the one kept for
    // every supplier.
    QSet<QString> forget;
    for (const QString& key : std::as_const(preview.choices.forgotten)) {
        if (!mapping.contains(key) || preview.choices.feedOf.contains(key))
            continue;
        const bool own = !supplier.isEmpty() && std::any_of(entries.cbegin(), entries.cend(), [&](const auto& e) {
            return supplierKey(e.supplier) == supplierKey(supplier) && turkishNameKey(e.listName) == key;
        });
        forget.insert(own ? supplierMappingKey(supplier, key) : supplierMappingKey(QString(), key));
    }
    if (mappingRead && !forget.isEmpty()) {
        QString forgetError;
        if (editSupplierMapping(mappingPath, {}, forget, &forgetError)) {
            for (const QString& key : std::as_const(preview.choices.forgotten))
                mapping.remove(key);
        } else {
            UYARI(port, forgetError + QStringLiteral("\n\nAd eşleştirmeleri unutulamadı."));
        }
    }
    // An answer never takes what the preview refused.
    for (ImportNewFeed& f : preview.newFeeds)
        f.take = f.take && f.refusal.isEmpty();
    for (ImportNewColumn& n : preview.newColumns)
        n.take = n.take && n.refusal.isEmpty();
    if (preview.nothingToDo())
        return ImportResult::Cancelled;

    for (const ImportNewColumn& n : preview.newColumns) {
        if (n.take && !edit->appendColumn(DbfField{n.field, 'C', kCellWidth, 0})) {
            ERRMESS(port, table.name + QStringLiteral(": dosya başlığı yeni alanı tutamıyor (") + n.field
                              + QStringLiteral(").\n\nNOT: Referans matris dosyasında hiçbir değişiklik yapılmadı."));
            return ImportResult::Refused;
        }
    }
    BARRAYSERVER& t = edit->server();  // a new column makes a new copy
    const int nameCol = t.FieldPos(kNameField);
    auto put = [&t](const QString& field, const QString& text) {
        const int col = t.FieldPos(field);
        if (col > 0)
            t.FieldPut(col, referenceCellText(t.RecNo(), col, text));
    };
    // Changes of feeds in the table: found again by name in the copy.
    QHash<QString, int> recOf;
    for (int r = 2; r <= t.LastRec(); ++r) {
        const QString key = turkishNameKey(t.cellAt(r, nameCol));
        if (!recOf.contains(key))
            recOf.insert(key, r);
    }
    for (const ImportChange& c : preview.changes) {
        if (c.newColumn >= 0 && !preview.newColumns.at(c.newColumn).take)
            continue;
        t.GoTo(recOf.value(turkishNameKey(c.feed)));
        put(c.field, c.newText);
    }
    for (const ImportNewFeed& f : preview.newFeeds) {
        if (!f.take)
            continue;
        t.Append();
        t.FieldPut(nameCol, f.name);
        for (const ImportNewFeed::Cell& cell : f.cells)
            if (cell.newColumn < 0 || preview.newColumns.at(cell.newColumn).take)
                put(cell.field, cell.text);
    }
    if (!edit->writeBack(port))
        return ImportResult::NotWritten;
    // The names the user chose go into the mapping for the next time.
    QHash<QString, QString> chosen;
    for (auto it = preview.chosenNames.cbegin(); it != preview.chosenNames.cend(); ++it)
        if (mapping.value(it.key()) != preview.choices.feedOf.value(it.key()))
            chosen.insert(it.value(), preview.choices.feedOf.value(it.key()));
    QString saveError;
    if (mappingRead && !chosen.isEmpty() && !saveSupplierMapping(mappingPath, chosen, &saveError, nullptr, supplier))
        UYARI(port, saveError + QStringLiteral("\n\nSeçilen ad eşlemeleri kaydedilemedi; tablo güncellendi."));
    // The supplier is kept for files of this name key, and of a price list
    // the layout taken.
    if (layoutsRead && !supplier.isEmpty()) {
        KeptLayout record;
        if (kind == ImportKind::Prices)
            record = keptLayoutOf(answered->rows, preview.layout);
        record.supplier = supplier;
        record.fileKey = supplierFileKey(answered->fileName);
        QString keepError;
        if (!keepSupplierLayout(layoutPath, record, &keepError))
            UYARI(port, keepError + QStringLiteral("\n\nTedarikçinin düzeni kaydedilemedi; tablo güncellendi."));
    }
    MESS(port, kImportDone + tablePath);
    return ImportResult::Written;
}

}  // namespace zeva
