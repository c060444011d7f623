#include "exchange/suppliermap.h"

#include "core/pricelist.h"
#include "platform/codec.h"
#include "platform/dbf.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace zeva {

namespace {

const QString kMapListField = QStringLiteral("LISTEADI");
const QString kMapFeedField = QStringLiteral("YM_ADI");
const QString kMapSupplierField = QStringLiteral("TEDARIKCI");
constexpr int kMapListWidth = 60;
constexpr int kMapSupplierWidth = 40;
constexpr int kMapFeedWidth = 25;

int supplierMapDistance(const QString& a, const QString& b)
{
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

QString foldedFeedName(const QString& name)
{
    const QString key = turkishNameKey(name);
    static const QString from = QStringLiteral("ÇĞİÖŞÜÂÎÛI");
    static const QString to = QStringLiteral("CGIOSUAIUI");
    QString out;
    out.reserve(key.size());
    bool space = false;
    for (QChar c : key) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
        if (c.isLetterOrNumber()) {
            if (space && !out.isEmpty())
                out += QLatin1Char(' ');
            space = false;
            out += c;
        } else {
            space = true;
        }
    }
    return out;
}

QStringList nearestNames(const QString& name, const QStringList& names, int most)
{
    const QString folded = foldedFeedName(name);
    if (folded.isEmpty())
        return {};
    const int limit = std::max(2, static_cast<int>(folded.size()) / 3);
    struct Near {
        int distance;
        int at;
    };
    QList<Near> near;
    for (int i = 0; i < names.size(); ++i) {
        const QString other = foldedFeedName(names.at(i));
        if (other.isEmpty() || std::abs(other.size() - folded.size()) > limit)
            continue;
        const int d = supplierMapDistance(folded, other);
        if (d <= limit)
            near << Near{d, i};
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    QStringList out;
    for (const Near& n : near) {
        const QString candidate = names.at(n.at).trimmed();
        if (!out.contains(candidate))
            out << candidate;
        if (out.size() >= most)
            break;
    }
    return out;
}

QString supplierMappingPath(const QString& tablePath)
{
    return QFileInfo(tablePath).absolutePath() + QLatin1Char('/') + kSupplierMappingFile;
}

namespace {

// Every kept pair of the table at `path` with both names, in file order (a
// missing file: none). FALSE with `error` when the file is there and cannot
// be read.
bool readMappingPairs(const QString& path, QList<SupplierMappingEntry>* pairs, QString* error)
{
    pairs->clear();
    if (findExistingPath(path).isEmpty())
        return true;
    DbfTable t;
    QString why;
    if (!readDbfFile(path, &t, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    const int list = t.fieldIndex(kMapListField);
    const int feed = t.fieldIndex(kMapFeedField);
    if (list < 0 || feed < 0) {
        if (error)
            *error = path + QStringLiteral(": tabloda LISTEADI ya da YM_ADI alanı yok.");
        return false;
    }
    const int supplier = t.fieldIndex(kMapSupplierField);
    for (int rec : t.liveRecords()) {
        const QString from = t.value(rec, list).trimmed();
        const QString to = t.value(rec, feed).trimmed();
        if (!from.isEmpty() && !to.isEmpty())
            pairs->append({from, to, supplier < 0 ? QString() : t.value(rec, supplier).trimmed()});
    }
    return true;
}

QString mappingSupplierKey(const QString& supplier)
{
    return turkishNameKey(supplier.simplified());
}

}  // namespace

QString supplierMappingKey(const QString& supplier, const QString& listName)
{
    return mappingSupplierKey(supplier) + QChar(0x1f) + turkishNameKey(listName);
}

bool readSupplierMapping(const QString& path, SupplierMapping* mapping, QString* error, const QString& supplier)
{
    mapping->clear();
    QList<SupplierMappingEntry> pairs;
    if (!readMappingPairs(path, &pairs, error))
        return false;
    *mapping = supplierMappingOf(pairs, supplier);
    return true;
}

SupplierMapping supplierMappingOf(const QList<SupplierMappingEntry>& entries, const QString& supplier)
{
    // Those kept for every supplier, then the supplier's own over them.
    SupplierMapping mapping;
    for (const SupplierMappingEntry& e : entries)
        if (e.supplier.isEmpty())
            mapping.insert(turkishNameKey(e.listName), e.feed);
    const QString own = mappingSupplierKey(supplier);
    if (!own.isEmpty())
        for (const SupplierMappingEntry& e : entries)
            if (!e.supplier.isEmpty() && mappingSupplierKey(e.supplier) == own)
                mapping.insert(turkishNameKey(e.listName), e.feed);
    return mapping;
}

bool saveSupplierMapping(const QString& path, const QHash<QString, QString>& choices, QString* error, int* kept,
                         const QString& supplier)
{
    if (kept)
        *kept = 0;
    const QString owner = supplier.simplified();
    if (owner.size() > kMapSupplierWidth || !cp1254::canEncode(owner)) {
        if (error)
            *error = QStringLiteral("\"%1\": tedarikçi adı en çok %2 karakter olur ve yalnız Türkçe Windows "
                                    "karakterleri içerebilir.")
                         .arg(owner)
                         .arg(kMapSupplierWidth);
        return false;
    }
    DbfTable t({{kMapListField, 'C', kMapListWidth, 0}, {kMapFeedField, 'C', kMapFeedWidth, 0}});
    if (!findExistingPath(path).isEmpty()) {
        QString why;
        if (!readDbfFile(path, &t, &why)) {
            if (error)
                *error = path + QStringLiteral(": ") + why;
            return false;
        }
        if (!t.hasField(kMapListField) || !t.hasField(kMapFeedField)) {
            if (error)
                *error = path + QStringLiteral(": tabloda LISTEADI ya da YM_ADI alanı yok.");
            return false;
        }
    }
    if (!owner.isEmpty() && !t.hasField(kMapSupplierField)) {
        // A file written before the supplier's field gains it; its entries
        // stay, kept for every supplier.
        std::optional<DbfTable> wider =
            t.withColumnChanged(t.fieldCount(), DbfField{kMapSupplierField, 'C', kMapSupplierWidth, 0});
        if (!wider) {
            if (error)
                *error = path + QStringLiteral(": tabloya TEDARIKCI alanı eklenemedi.");
            return false;
        }
        t = *wider;
    }
    const int list = t.fieldIndex(kMapListField);
    const int feed = t.fieldIndex(kMapFeedField);
    const int supplierField = t.fieldIndex(kMapSupplierField);
    const int listWidth = t.fields().at(list).length;
    const int feedWidth = t.fields().at(feed).length;
    QHash<QString, int> recordOf;
    for (int rec : t.liveRecords())
        recordOf.insert(supplierMappingKey(supplierField < 0 ? QString() : t.value(rec, supplierField),
                                           t.value(rec, list)),
                        rec);
    QStringList names = choices.keys();
    names.sort();  // the same choices give the same file
    int added = 0;
    for (const QString& from : names) {
        const QString name = from.trimmed();
        const QString to = choices.value(from).trimmed();
        if (name.isEmpty() || to.isEmpty() || name.size() > listWidth || to.size() > feedWidth
            || !cp1254::canEncode(name) || !cp1254::canEncode(to))
            continue;
        const QString key = supplierMappingKey(owner, name);
        int rec = recordOf.value(key, -1);
        if (rec < 0) {
            rec = t.appendRecord();
            recordOf.insert(key, rec);
            t.setValue(rec, list, name);
            if (supplierField >= 0)
                t.setValue(rec, supplierField, owner);
        }
        t.setValue(rec, feed, to);
        ++added;
    }
    if (kept)
        *kept = added;
    if (added == 0)
        return true;
    QString why;
    if (!writeDbfFile(path, t, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

bool readSupplierMappingEntries(const QString& path, QList<SupplierMappingEntry>* entries, QString* error)
{
    entries->clear();
    QList<SupplierMappingEntry> pairs;
    if (!readMappingPairs(path, &pairs, error))
        return false;
    QSet<QString> seen;
    for (const SupplierMappingEntry& e : pairs) {
        const QString key = supplierMappingKey(e.supplier, e.listName);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries->append(e);
    }
    return true;
}

bool editSupplierMapping(const QString& path, const QHash<QString, QString>& feedOf, const QSet<QString>& forgotten,
                         QString* error)
{
    if (findExistingPath(path).isEmpty())
        return true;  // nothing kept: nothing to change
    DbfTable t;
    QString why;
    if (!readDbfFile(path, &t, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    const int list = t.fieldIndex(kMapListField);
    const int feed = t.fieldIndex(kMapFeedField);
    if (list < 0 || feed < 0) {
        if (error)
            *error = path + QStringLiteral(": tabloda LISTEADI ya da YM_ADI alanı yok.");
        return false;
    }
    const int feedWidth = t.fields().at(feed).length;
    for (auto it = feedOf.cbegin(); it != feedOf.cend(); ++it) {
        const QString to = it.value().trimmed();
        if (to.isEmpty() || to.size() > feedWidth || !cp1254::canEncode(to)) {
            if (error)
                *error = QStringLiteral("\"%1\": yem maddesi adı boş olamaz, en çok %2 karakter olur ve "
                                        "yalnız Türkçe Windows karakterleri içerebilir.")
                             .arg(to)
                             .arg(feedWidth);
            return false;
        }
    }
    const int supplierField = t.fieldIndex(kMapSupplierField);
    bool changed = false;
    for (int rec : t.liveRecords()) {
        const QString key =
            supplierMappingKey(supplierField < 0 ? QString() : t.value(rec, supplierField), t.value(rec, list));
        if (forgotten.contains(key)) {
            t.setDeleted(rec, true);
            changed = true;
        } else if (const auto to = feedOf.constFind(key);
                   to != feedOf.cend() && t.value(rec, feed).trimmed() != to->trimmed()) {
            t.setValue(rec, feed, to->trimmed());
            changed = true;
        }
    }
    if (!changed)
        return true;
    if (!writeDbfFile(path, t, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

}  // namespace zeva
