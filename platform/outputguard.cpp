#include "platform/outputguard.h"

#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/turkishtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zeva {

namespace {

// What a path stands for: the device and inode of the file its links lead
// to, or, when none is there yet, its real folder and its name.
struct OutputGuardIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    QString folder;
    QString name;
};

OutputGuardIdentity outputGuardIdentity(const QString& path)
{
    QString target = linkedFilePath(path);
    // A name already there under another letter case is that file.
    if (const QString existing = findExistingPath(target); !existing.isEmpty())
        target = linkedFilePath(existing);
    OutputGuardIdentity id;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        return id;
    }
    const QFileInfo info(target);
    const QString existingFolder = findExistingPath(info.absolutePath());
    id.folder = QFileInfo(existingFolder.isEmpty() ? info.absolutePath() : existingFolder).canonicalFilePath();
    if (id.folder.isEmpty())
        id.folder = QDir::cleanPath(info.absolutePath());
    id.name = info.fileName();
    return id;
}

bool sameIdentity(const OutputGuardIdentity& a, const OutputGuardIdentity& b)
{
    if (a.exists || b.exists)
        return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
    return a.folder == b.folder && fileNameKey(a.name) == fileNameKey(b.name);
}

QString shown(const RunFile& f)
{
    return QStringLiteral("\"%1\" (%2)").arg(f.path, f.role);
}

}  // namespace

QString fileNameKey(const QString& name)
{
    QString key = turkishLower(name).toCaseFolded();
    key.replace(QChar(0x0131), QLatin1Char('i'));
    return key;
}

bool sameRunFile(const QString& a, const QString& b)
{
    return sameIdentity(outputGuardIdentity(a), outputGuardIdentity(b));
}

QString sameFileRefusal(const QList<RunFile>& inputs, const QList<RunFile>& outputs)
{
    QList<OutputGuardIdentity> inputIds;
    for (const RunFile& f : inputs)
        inputIds << outputGuardIdentity(f.path);
    QList<OutputGuardIdentity> outputIds;
    for (const RunFile& f : outputs)
        outputIds << outputGuardIdentity(f.path);
    for (qsizetype o = 0; o < outputs.size(); ++o) {
        for (qsizetype i = 0; i < inputs.size(); ++i)
            if (sameIdentity(outputIds.at(o), inputIds.at(i)))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(inputs.at(i)));
        for (qsizetype other = 0; other < o; ++other)
            if (sameIdentity(outputIds.at(o), outputIds.at(other)))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(outputs.at(other)));
    }
    return {};
}

}  // namespace zeva
