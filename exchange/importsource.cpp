#include "exchange/importsource.h"

#include "exchange/importlayout.h"
#include "exchange/refimport.h"
#include "exchange/sheet.h"
#include "platform/regularfile.h"

#include <QFileInfo>
#include <QSet>

namespace zeva {

QStringList importFileFilters()
{
    return {QStringLiteral("Hesap tabloları ve listeler (*.xlsx *.XLSX *.ods *.ODS *.csv *.CSV *.txt *.TXT)"),
            QStringLiteral("Tüm dosyalar (*)")};
}

bool readImportRows(const QString& path, ListFile* rows, QString* error, const QString& sheet,
                    const SheetProgress& progress)
{
    return readListSource(path, QFileInfo(path).fileName(), rows, error, sheet, progress);
}

bool readListSource(const QString& path, const QString& shownName, ListFile* rows, QString* error,
                    const QString& sheet, const SheetProgress& progress)
{
    const SheetFormat format = sheetFormatOf(path);
    if (format == SheetFormat::Xlsx || format == SheetFormat::Ods) {
        // The sheet asked for (the first by default), its numbers as text
        // with a point.
        const SheetRead read = readSheetFile(path, sheet, SheetLimits(), progress);
        if (!read.ok()) {
            if (error)
                *error = read.error;
            return false;
        }
        *rows = sheetAsListFile(read.sheet);
        rows->workbook = true;
        return true;
    }
    QByteArray bytes;
    QString why;
    if (readRegularFile(path, &bytes, kMaxListFileSize, &why) != FileRead::Read) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    *rows = readListFile(bytes, shownName);
    if (!rows->error.isEmpty()) {
        if (error)
            *error = rows->error;
        return false;
    }
    return true;
}

PriceList supplierPrices(const ListFile& rows, const QString& fileName, const ImportLayout& layout,
                         const SupplierMapping& mapping, LaidOutRows* laid, const KnownName& known)
{
    const LaidOutRows out = layOutImport(ImportKind::Prices, rows, layout, fileName, known);
    if (laid)
        *laid = out;
    PriceList list;
    if (!out.error.isEmpty()) {
        list.error = out.error;
        return list;
    }
    list = readPriceList(out.list, fileName, known);
    if (list.error.isEmpty())
        applySupplierMapping(list, mapping);
    return list;
}

void applySupplierMapping(PriceList& list, const SupplierMapping& mapping)
{
    QSet<QString> named;
    for (const PriceEntry& e : list.prices)
        named.insert(e.key);
    for (PriceEntry& e : list.prices) {
        const auto to = mapping.constFind(e.key);
        if (to == mapping.constEnd() || named.contains(turkishNameKey(*to)))
            continue;
        e.listName = e.name;
        e.name = *to;
        e.key = turkishNameKey(*to);
    }
}

bool readSupplierPrices(const QString& path, const QString& sheet, const SupplierMapping& mapping, PriceList* list,
                        QStringList* notes, const std::optional<ImportLayout>& layout,
                        const KnownName& known, const SheetProgress& progress)
{
    *list = PriceList();
    ListFile rows;
    if (!readImportRows(path, &rows, &list->error, sheet, progress))
        return false;
    LaidOutRows laid;
    *list = supplierPrices(rows, QFileInfo(path).fileName(),
                           layout ? *layout : guessImportLayout(ImportKind::Prices, rows, known), mapping, &laid,
                           known);
    if (notes)
        *notes = laid.notes();
    return list->error.isEmpty();
}

}  // namespace zeva
