#include "exchange/importsource.h"

#include "exchange/sheet.h"
#include "platform/regularfile.h"

#include <QFileInfo>

namespace zeva {

QStringList importFileFilters()
{
    return {QStringLiteral("Hesap tabloları ve listeler (*.xlsx *.XLSX *.ods *.ODS *.csv *.CSV *.txt *.TXT)"),
            QStringLiteral("Tüm dosyalar (*)")};
}

bool readImportRows(const QString& path, ListFile* rows, QString* error, const QString& sheet,
                    const SheetProgress& progress)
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
        return true;
    }
    QByteArray bytes;
    QString why;
    if (readRegularFile(path, &bytes, kMaxListFileSize, &why) != FileRead::Read) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    *rows = readListFile(bytes, QFileInfo(path).fileName());
    if (!rows->error.isEmpty()) {
        if (error)
            *error = rows->error;
        return false;
    }
    return true;
}

}  // namespace zeva
