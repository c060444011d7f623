#include "tools/outputwriter.h"

#include "exchange/tablesheet.h"
#include "platform/atomicfile.h"

#include <cstdio>

namespace zeva {

bool writeToolFile(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    const QByteArray text = (path + QStringLiteral(": yazılamadı: ") + error + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    return false;
}

bool writeToolTable(const QString& path, CsvForm form, const QString& sheetName, const TableCsv& csv)
{
    // A workbook is made from the plain form; a CSV file takes the asked one.
    if (isWorkbookPath(path))
        return writeToolFile(path, tableFileBytes(path, csv(CsvForm::Plain), {}, sheetName));
    return writeToolFile(path, csv(form));
}

}  // namespace zeva
