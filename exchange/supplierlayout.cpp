#include "exchange/supplierlayout.h"

#include "exchange/importsource.h"
#include "exchange/refimport.h"
#include "exchange/sheet.h"
#include "exchange/suppliermap.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "platform/turkishtext.h"

#include <QFileInfo>

#include <algorithm>

namespace zeva {

namespace {

const QString kLaySupplier = QStringLiteral("TEDARIKCI");
const QString kLayFile = QStringLiteral("DOSYA");
const QString kLaySheet = QStringLiteral("SAYFA");
const QString kLayHeader = QStringLiteral("BASLIK");
const QString kLayNameHeader = QStringLiteral("ADBASLIK");
const QString kLayNameColumn = QStringLiteral("ADKOLON");
const QString kLayPriceHeader = QStringLiteral("FIYBASLIK");
const QString kLayPriceColumn = QStringLiteral("FIYKOLON");

QList<DbfField> keptLayoutFields()
{
    return {{kLaySupplier, 'C', kSupplierNameWidth, 0}, {kLayFile, 'C', 60, 0},       {kLaySheet, 'C', 31, 0},
            {kLayHeader, 'C', 5, 0},                    {kLayNameHeader, 'C', 40, 0}, {kLayNameColumn, 'C', 3, 0},
            {kLayPriceHeader, 'C', 40, 0},              {kLayPriceColumn, 'C', 3, 0}};
}

// The words of a file's name that name no supplier.
bool keptWordNamesNoSupplier(const QString& foldedWord)
{
    static const QStringList words = {
        QStringLiteral("FIYAT"),  QStringLiteral("FIYATI"),   QStringLiteral("FIYATLARI"), QStringLiteral("FIYATLAR"),
        QStringLiteral("FIAT"),   QStringLiteral("LISTE"),    QStringLiteral("LISTESI"),   QStringLiteral("LISTELERI"),
        QStringLiteral("HAFTA"),  QStringLiteral("HAFTALIK"), QStringLiteral("GUNCEL"),    QStringLiteral("YENI"),
        QStringLiteral("TEKLIF"), QStringLiteral("KOPYA"),    QStringLiteral("KOPYASI"),   QStringLiteral("SON")};
    return words.contains(foldedWord);
}

bool keptWordHasDigit(const QString& word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

int keptColumnOfLetters(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty() || t.size() > 3)
        return -1;
    int c = 0;
    for (QChar ch : t) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            return -1;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

QString keptLayoutError(const QString& path, const QString& why)
{
    return path + QStringLiteral(": ") + why;
}

// The table at `path` as it stands (a missing file: an empty one of our
// fields). FALSE with `error` when it is there and cannot be read or lacks
// the supplier's field.
bool readKeptLayoutTable(const QString& path, DbfTable* t, QString* error)
{
    *t = DbfTable(keptLayoutFields());
    if (findExistingPath(path).isEmpty())
        return true;
    QString why;
    if (!readDbfFile(path, t, &why)) {
        if (error)
            *error = keptLayoutError(path, why);
        return false;
    }
    if (!t->hasField(kLaySupplier)) {
        if (error)
            *error = keptLayoutError(path, QStringLiteral("tabloda TEDARIKCI alanı yok."));
        return false;
    }
    return true;
}

KeptLayout keptRecordOf(const DbfTable& t, int rec)
{
    KeptLayout k;
    k.supplier = t.value(rec, kLaySupplier).trimmed();
    k.fileKey = t.value(rec, kLayFile).trimmed();
    k.sheet = t.value(rec, kLaySheet).trimmed();
    bool ok = false;
    const int header = t.value(rec, kLayHeader).trimmed().toInt(&ok);
    k.nameHeader = t.value(rec, kLayNameHeader).trimmed();
    k.priceHeader = t.value(rec, kLayPriceHeader).trimmed();
    k.nameColumn = keptColumnOfLetters(t.value(rec, kLayNameColumn));
    k.priceColumn = keptColumnOfLetters(t.value(rec, kLayPriceColumn));
    k.headerLine = ok && header >= 0 && k.nameColumn >= 0 && k.priceColumn >= 0 ? header : -1;
    return k;
}

void putKeptLayout(DbfTable& t, int rec, const KeptLayout& k)
{
    t.setValue(rec, kLaySheet, k.sheet);
    t.setValue(rec, kLayHeader, QString::number(k.headerLine));
    t.setValue(rec, kLayNameHeader, k.nameHeader);
    t.setValue(rec, kLayNameColumn, columnLetters(k.nameColumn));
    t.setValue(rec, kLayPriceHeader, k.priceHeader);
    t.setValue(rec, kLayPriceColumn, columnLetters(k.priceColumn));
}

bool writeKeptLayoutTable(const QString& path, const DbfTable& t, QString* error)
{
    QString why;
    if (!writeDbfFile(path, t, &why)) {
        if (error)
            *error = keptLayoutError(path, why);
        return false;
    }
    return true;
}

// A header's text as kept: trimmed, cut to the field, only when it can be
// written; else none (the column is kept by its letter).
QString keptHeaderText(const QString& text)
{
    const QString t = text.simplified();
    return t.size() <= 40 && cp1254::canEncode(t) ? t : QString();
}

}  // namespace

QString supplierLayoutPath(const QString& tablePath)
{
    return QFileInfo(tablePath).absolutePath() + QLatin1Char('/') + kSupplierLayoutFile;
}

QString supplierFileKey(const QString& fileName)
{
    QStringList words;
    for (const QString& w : foldedFeedName(QFileInfo(fileName).completeBaseName()).split(QLatin1Char(' '),
                                                                                       Qt::SkipEmptyParts))
        if (!keptWordHasDigit(w))
            words << w;
    return words.join(QLatin1Char(' '));
}

QString supplierFromFileName(const QString& fileName)
{
    // The words as the name writes them, those that name no supplier and
    // the numbers left out.
    QString base = QFileInfo(fileName).completeBaseName();
    for (QChar& c : base)
        if (!c.isLetterOrNumber())
            c = QLatin1Char(' ');
    QStringList kept;
    QStringList all;
    for (const QString& w : base.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (keptWordHasDigit(w))
            continue;
        all << w;
        if (!keptWordNamesNoSupplier(foldedFeedName(w)))
            kept << w;
    }
    QString name = (kept.isEmpty() ? all : kept).join(QLatin1Char(' '));
    QString fitted;
    for (QChar c : name)
        if (cp1254::canEncode(c))
            fitted += c;
    return fitted.left(kSupplierNameWidth).trimmed();
}

QString supplierKey(const QString& supplier)
{
    return turkishNameKey(supplier.simplified());
}

QString supplierNameRefusal(const QString& supplier)
{
    const QString s = supplier.simplified();
    if (s.size() > kSupplierNameWidth || !cp1254::canEncode(s))
        return QStringLiteral("\"%1\": tedarikçi adı en çok %2 karakter olur ve yalnız Türkçe Windows karakterleri "
                              "içerebilir.")
            .arg(s)
            .arg(kSupplierNameWidth);
    return QString();
}

QString columnLetters(int column)
{
    QString out;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        out.prepend(QChar('A' + (c - 1) % 26));
    return out;
}

bool readKeptLayouts(const QString& path, QList<KeptLayout>* layouts, QString* error)
{
    layouts->clear();
    DbfTable t;
    if (!readKeptLayoutTable(path, &t, error))
        return false;
    for (int rec : t.liveRecords()) {
        const KeptLayout k = keptRecordOf(t, rec);
        if (!k.supplier.isEmpty())
            layouts->append(k);
    }
    return true;
}

QString supplierForFile(const QList<KeptLayout>& layouts, const QString& fileName)
{
    const QString key = supplierFileKey(fileName);
    if (!key.isEmpty())
        for (auto it = layouts.crbegin(); it != layouts.crend(); ++it)
            if (it->fileKey == key)
                return it->supplier;
    return supplierFromFileName(fileName);
}

KeptLayout keptLayoutOf(const ListFile& rows, const ImportLayout& layout)
{
    KeptLayout k;
    k.sheet = rows.sheet;
    k.headerLine = layout.headerLine;
    k.nameColumn = layout.nameColumn;
    k.priceColumn = layout.valueColumns.value(0, 0);
    if (layout.headerLine > 0)
        for (const ListLine& l : rows.lines)
            if (l.number == layout.headerLine) {
                k.nameHeader = keptHeaderText(l.cells.value(k.nameColumn));
                k.priceHeader = keptHeaderText(l.cells.value(k.priceColumn));
                break;
            }
    return k;
}

std::optional<ImportLayout> fitKeptLayout(const KeptLayout& kept, const ListFile& rows, const KnownName& known)
{
    if (!kept.hasLayout())
        return std::nullopt;
    ImportLayout layout;
    layout.headerLine = kept.headerLine;
    layout.nameColumn = kept.nameColumn;
    layout.valueColumns = {kept.priceColumn};
    if (kept.headerLine > 0) {
        // The first row where the kept texts stand is the header; a text
        // not kept (a column without one) keeps its letter.
        const QString nameKey = turkishNameKey(kept.nameHeader.simplified());
        const QString priceKey = turkishNameKey(kept.priceHeader.simplified());
        bool found = false;
        for (const ListLine& l : rows.lines) {
            int name = nameKey.isEmpty() ? kept.nameColumn : -1;
            int price = priceKey.isEmpty() ? kept.priceColumn : -1;
            for (int c = 0; c < l.cells.size(); ++c) {
                const QString cell = turkishNameKey(l.cells.at(c).simplified());
                if (name < 0 && cell == nameKey)
                    name = c;
                else if (price < 0 && cell == priceKey)
                    price = c;
            }
            const bool anyText = !nameKey.isEmpty() || !priceKey.isEmpty();
            const bool textsHere = (nameKey.isEmpty() || name >= 0) && (priceKey.isEmpty() || price >= 0);
            if (anyText ? textsHere : l.number == kept.headerLine) {
                layout.headerLine = l.number;
                layout.nameColumn = name;
                layout.valueColumns = {price};
                found = true;
                break;
            }
        }
        if (!found || layout.nameColumn == layout.valueColumns.first())
            return std::nullopt;
    }
    LaidOutRows laid;
    const PriceList list = supplierPrices(rows, QString(), layout, SupplierMapping(), &laid, known);
    if (!list.error.isEmpty() || list.prices.isEmpty())
        return std::nullopt;
    return layout;
}

std::optional<KeptLayout> keptLayoutFor(const QList<KeptLayout>& layouts, const QString& supplier)
{
    const QString key = supplierKey(supplier);
    if (key.isEmpty())
        return std::nullopt;
    for (const KeptLayout& k : layouts)
        if (supplierKey(k.supplier) == key)
            return k;
    return std::nullopt;
}

SupplierLayoutChoice chooseSupplierLayout(const QList<KeptLayout>& layouts, const QString& supplier,
                                          const ListFile& rows, const KnownName& known)
{
    SupplierLayoutChoice choice;
    const std::optional<KeptLayout> kept = keptLayoutFor(layouts, supplier);
    if (!kept || !kept->hasLayout())
        return choice;
    choice.layout = fitKeptLayout(*kept, rows, known);
    if (choice.layout) {
        choice.from = SupplierLayoutChoice::From::Kept;
        choice.note = QStringLiteral("%1 tedarikçisinin kayıtlı düzeni kullanıldı.").arg(kept->supplier);
    } else {
        choice.from = SupplierLayoutChoice::From::Misfit;
        choice.note =
            QStringLiteral("%1 tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; düzen tahmin edildi.").arg(kept->supplier);
    }
    return choice;
}

QString keptSheetOf(const QList<KeptLayout>& layouts, const QString& supplier, const QStringList& sheetNames)
{
    const std::optional<KeptLayout> kept = keptLayoutFor(layouts, supplier);
    if (sheetNames.size() < 2 || !kept || kept->sheet.isEmpty())
        return QString();
    for (const QString& name : sheetNames)
        if (turkishNameKey(name) == turkishNameKey(kept->sheet))
            return name;
    return QString();
}

QString supplierSheetName(const QString& path, const QString& tablePath)
{
    const SheetFormat format = sheetFormatOf(path);
    if (tablePath.isEmpty() || (format != SheetFormat::Xlsx && format != SheetFormat::Ods))
        return QString();
    QList<KeptLayout> layouts;
    if (!readKeptLayouts(supplierLayoutPath(tablePath), &layouts) || layouts.isEmpty())
        return QString();
    const SheetRead names = readSheetNames(path);
    return names.ok() ? keptSheetOf(layouts, supplierForFile(layouts, QFileInfo(path).fileName()), names.sheetNames)
                      : QString();
}

SupplierSheet readSupplierSheet(const ListFile& rows, const QString& fileName, const QString& tablePath,
                                const QString& supplier, const KnownName& known)
{
    SupplierSheet s;
    QList<KeptLayout> layouts;
    QString error;
    if (!tablePath.isEmpty() && !readKeptLayouts(supplierLayoutPath(tablePath), &layouts, &error)) {
        s.layoutFault = error;
        layouts.clear();
    }
    s.supplier = supplier.simplified().isEmpty() ? supplierForFile(layouts, QFileInfo(fileName).fileName())
                                                 : supplier.simplified();
    s.choice = chooseSupplierLayout(layouts, s.supplier, rows, known);
    s.layout = s.choice.layout ? *s.choice.layout : guessImportLayout(ImportKind::Prices, rows, known);
    SupplierMapping mapping;
    error.clear();
    if (!tablePath.isEmpty() && !readSupplierMapping(supplierMappingPath(tablePath), &mapping, &error, s.supplier)) {
        s.mappingFault = error;
        mapping.clear();
    }
    s.list = supplierPrices(rows, fileName, s.layout, mapping, &s.laid, known);
    return s;
}

bool keepSupplierLayout(const QString& path, const KeptLayout& record, QString* error)
{
    const QString supplier = record.supplier.simplified();
    if (supplier.isEmpty())
        return true;
    if (const QString why = supplierNameRefusal(supplier); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    DbfTable t;
    if (!readKeptLayoutTable(path, &t, error))
        return false;
    const QString key = supplierKey(supplier);
    int rec = -1;
    for (int r : t.liveRecords()) {
        if (supplierKey(t.value(r, kLaySupplier)) == key) {
            if (rec < 0)
                rec = r;
            else
                t.setDeleted(r, true);  // one record a supplier
        } else if (!record.fileKey.isEmpty() && t.value(r, kLayFile).trimmed() == record.fileKey) {
            t.setValue(r, kLayFile, QString());  // the file's key goes to this supplier
        }
    }
    if (rec < 0) {
        rec = t.appendRecord();
        t.setValue(rec, kLaySupplier, supplier);
    }
    if (!record.fileKey.isEmpty())
        t.setValue(rec, kLayFile, record.fileKey.left(60));
    if (record.hasLayout())
        putKeptLayout(t, rec, record);
    return writeKeptLayoutTable(path, t, error);
}

bool forgetSupplierLayouts(const QString& path, const QSet<QString>& suppliers, QString* error)
{
    if (suppliers.isEmpty() || findExistingPath(path).isEmpty())
        return true;
    DbfTable t;
    if (!readKeptLayoutTable(path, &t, error))
        return false;
    bool changed = false;
    for (int r : t.liveRecords()) {
        if (!suppliers.contains(supplierKey(t.value(r, kLaySupplier))))
            continue;
        for (const QString& f : {kLaySheet, kLayHeader, kLayNameHeader, kLayNameColumn, kLayPriceHeader,
                                 kLayPriceColumn})
            t.setValue(r, f, QString());
        changed = true;
    }
    return !changed || writeKeptLayoutTable(path, t, error);
}

QStringList knownSuppliers(const QList<KeptLayout>& layouts, const QStringList& more)
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString& s) {
        const QString key = supplierKey(s);
        if (key.isEmpty() || seen.contains(key))
            return;
        seen.insert(key);
        out << s.simplified();
    };
    for (const KeptLayout& k : layouts)
        add(k.supplier);
    for (const QString& s : more)
        add(s);
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return turkishCompare(a, b) < 0; });
    return out;
}

}  // namespace zeva
