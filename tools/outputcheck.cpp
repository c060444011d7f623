#include "tools/outputcheck.h"

#include "platform/atomicfile.h"
#include "platform/dbf.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace zeva {

namespace {

// What a path stands for: the device and inode of the file its links lead
// to, or, when none is there yet, the real folder and the name.
QString identity(const QString& path)
{
    QString target = linkedFilePath(path);
    // A name already there under another letter case is the file written.
    if (const QString existing = findExistingPath(target); !existing.isEmpty())
        target = existing;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return QStringLiteral("inode:%1:%2").arg(st.st_dev).arg(st.st_ino);
    const QFileInfo info(target);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    return QStringLiteral("path:") + folder + QLatin1Char('/') + info.fileName();
}

QString shown(const RunFile& f)
{
    return QStringLiteral("\"%1\" (%2)").arg(f.path, f.role);
}

}  // namespace

QString sameFileRefusal(const QList<RunFile>& inputs, const QList<RunFile>& outputs)
{
    QList<QString> inputIds;
    for (const RunFile& f : inputs)
        inputIds << identity(f.path);
    QList<QString> outputIds;
    for (const RunFile& f : outputs)
        outputIds << identity(f.path);
    for (qsizetype o = 0; o < outputs.size(); ++o) {
        for (qsizetype i = 0; i < inputs.size(); ++i)
            if (outputIds.at(o) == inputIds.at(i))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(inputs.at(i)));
        for (qsizetype other = 0; other < o; ++other)
            if (outputIds.at(o) == outputIds.at(other))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(outputs.at(other)));
    }
    return {};
}

}  // namespace zeva
