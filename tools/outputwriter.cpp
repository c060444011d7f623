#include "tools/outputwriter.h"

#include "exchange/tablesheet.h"
#include "platform/outputguard.h"

#include <cstdio>

namespace zeva {

namespace {

bool toolCannotWrite(const QString& path, const QString& error)
{
    const QByteArray text = (path + QStringLiteral(": yazılamadı: ") + error + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    return false;
}

}  // namespace

bool writeToolFile(const QString& path, const QByteArray& bytes)
{
    QString error;
    return writeOutputFile({QStringLiteral("çıktı dosyası"), path}, bytes, &error) || toolCannotWrite(path, error);
}

bool writeToolTable(const QString& path, CsvForm form, const QString& sheetName, const TableCsv& csv)
{
    // A workbook is made from the plain form; a CSV file takes the asked one.
    if (isWorkbookPath(path)) {
        QString error;
        const Sheet sheet = tableSheet(csv(CsvForm::Plain), sheetName, &error);
        if (!error.isEmpty())
            return toolCannotWrite(path, error);  // never a workbook short of rows
        return writeToolFile(path, sheetFileBytes(sheet, sheetFormatOf(path)));
    }
    return writeToolFile(path, csv(form));
}

}  // namespace zeva
