#include "core/libraryorigin.h"

#include "platform/outputguard.h"
#include "platform/regularfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zeva {

namespace {

// A note is a few lines; anything larger is no note of ours.
constexpr qint64 kMaxNoteSize = 64 * 1024;

QByteArray digestOf(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// A value on one line: line breaks would make a second key.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

QString libraryOriginPath(const QString& problemFile)
{
    const QFileInfo fi(problemFile);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_KUTUPHANE.TXT"));
}

QByteArray libraryOriginBytes(LibraryOrigin origin, const QByteArray& content)
{
    origin.sha256 = digestOf(content);
    QString text;
    text += QStringLiteral("AD=") + oneLine(origin.name) + QLatin1Char('\n');
    text += QStringLiteral("SURUM=") + QString::number(origin.number) + QLatin1Char('\n');
    text += QStringLiteral("ONAYLAYAN=") + oneLine(origin.approver) + QLatin1Char('\n');
    text += QStringLiteral("ONAYTARIHI=") +
            (origin.approvedOn.isValid() ? origin.approvedOn.toString(Qt::ISODate) : QString()) + QLatin1Char('\n');
    text += QStringLiteral("SHA256=") + QString::fromLatin1(origin.sha256) + QLatin1Char('\n');
    return text.toUtf8();
}

bool writeLibraryOrigin(const QString& problemFile, const LibraryOrigin& origin, const QByteArray& content,
                        QString* why)
{
    return writeOutputFile({QStringLiteral("kütüphane notu"), libraryOriginPath(problemFile)},
                           libraryOriginBytes(origin, content), why,
                           {{QStringLiteral("problem dosyası"), problemFile}});
}

std::optional<LibraryOrigin> libraryOriginOf(const QString& problemFile)
{
    QByteArray note;
    if (readRegularFile(libraryOriginPath(problemFile), &note, kMaxNoteSize) != FileRead::Read)
        return std::nullopt;
    LibraryOrigin o;
    bool haveNumber = false;
    for (const QString& line : QString::fromUtf8(note).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("AD"))
            o.name = value;
        else if (key == QLatin1String("SURUM"))
            o.number = value.toInt(&haveNumber);
        else if (key == QLatin1String("ONAYLAYAN"))
            o.approver = value;
        else if (key == QLatin1String("ONAYTARIHI"))
            o.approvedOn = QDate::fromString(value, Qt::ISODate);
        else if (key == QLatin1String("SHA256"))
            o.sha256 = value.toLatin1().toLower();
    }
    if (o.name.isEmpty() || !haveNumber || o.number <= 0 || o.sha256.size() != 64)
        return std::nullopt;
    QByteArray content;
    if (readRegularFile(problemFile, &content) != FileRead::Read || digestOf(content) != o.sha256)
        return std::nullopt;
    return o;
}

QString libraryVersionLabel(const LibraryOrigin& o)
{
    if (!o.approver.isEmpty()) {
        return QStringLiteral("%1 sürüm %2 (onaylı: %3, %4)")
            .arg(o.name)
            .arg(o.number)
            .arg(o.approver, o.approvedOn.toString(QStringLiteral("dd.MM.yyyy")));
    }
    return QStringLiteral("%1 sürüm %2 (onaysız)").arg(o.name).arg(o.number);
}

QString libraryOriginLabel(const QString& problemFile)
{
    const std::optional<LibraryOrigin> o = libraryOriginOf(problemFile);
    return o ? libraryVersionLabel(*o) : QString();
}

}  // namespace zeva
