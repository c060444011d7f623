#include "exchange/importsource.h"

#include "platform/regularfile.h"

#include <QFileInfo>

namespace zeva {

QStringList importFileFilters()
{
    return {QStringLiteral("Liste dosyaları (*.csv *.CSV *.txt *.TXT)"), QStringLiteral("Tüm dosyalar (*)")};
}

bool readImportRows(const QString& path, ListFile* rows, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods")) {
        if (error)
            *error = path + QStringLiteral(": hesap tablosu dosyaları bu sürümde okunamıyor; dosyayı CSV olarak "
                                           "kaydedip onu seçiniz.");
        return false;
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
