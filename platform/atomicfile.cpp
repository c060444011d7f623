#include "platform/atomicfile.h"

#include "platform/regularfile.h"
#include "platform/storewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeva {

namespace {

struct PendingFault {
    testhooks::WriteFault stage = testhooks::WriteFault::None;
    int skip = 0;
};

PendingFault& pending()
{
    static PendingFault fault;
    return fault;
}

// The fault that strikes this call, if any; counts down the skipped calls.
testhooks::WriteFault takeFault()
{
    PendingFault& f = pending();
    if (f.stage == testhooks::WriteFault::None)
        return testhooks::WriteFault::None;
    if (f.skip > 0) {
        --f.skip;
        return testhooks::WriteFault::None;
    }
    const testhooks::WriteFault stage = f.stage;
    f.stage = testhooks::WriteFault::None;
    return stage;
}

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The most links followed before a chain counts as a loop (the kernel's own
// limit).
constexpr int kMaxLinks = 40;

// What stands between the target's name and the random part of a temporary
// file's name.
const QString kTemporaryMarker = QStringLiteral(".zeva-");

bool isLink(const QString& path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// The random part is six letters or digits after a marker of the writer's
// own, so that the start's clean-up never takes a user's file beside the
// target (a ".NAME.yedek1" of theirs) for a leftover. The folder's file system
// limits the length of a name (255 bytes on most); a target whose name is
// near that limit gets a temporary name cut short at a character, so that
// whenever the target's name fits, the temporary one fits too. The random
// part keeps it unique, and it stays in the target's folder for the rename.
QString atomicTemporaryTemplate(const QString& folder, const QString& name)
{
    const QString suffix = kTemporaryMarker + QStringLiteral("XXXXXX");
    long limit = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    QString stem = name;
    while (!stem.isEmpty() && encoded(QLatin1Char('.') + stem + suffix).size() > limit) {
        const qsizetype n = stem.size();
        stem.chop(n >= 2 && stem.at(n - 1).isLowSurrogate() && stem.at(n - 2).isHighSurrogate() ? 2 : 1);
    }
    return folder + QStringLiteral("/.") + stem + suffix;
}

bool atomicTemporaryOf(const QString& folder, const QString& name, const QString& target)
{
    const QString pattern = QFileInfo(atomicTemporaryTemplate(folder, target)).fileName();
    const qsizetype fixed = pattern.size() - 6;
    if (name.size() != pattern.size() || !name.startsWith(QStringView(pattern).left(fixed)))
        return false;
    for (qsizetype i = fixed; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

QString linkedFilePath(const QString& path)
{
    QString file = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinks && isLink(file); ++hops) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(encoded(file).constData(), buffer, sizeof buffer);
        if (n <= 0 || n >= ssize_t(sizeof buffer))
            break;
        const QString next = QFile::decodeName(QByteArray(buffer, int(n)));
        // A relative link counts from the folder that holds the link.
        file = next.startsWith(QLatin1Char('/')) ? next : QFileInfo(file).absolutePath() + QLatin1Char('/') + next;
    }
    return file;
}

bool writeProtected(const QString& path)
{
    const QByteArray file = encoded(linkedFilePath(path));
    struct stat st;
    if (::stat(file.constData(), &st) != 0)
        return false;  // not there: nothing to protect
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0;
}

QString replaceRefusal(const QString& path)
{
    const QString file = linkedFilePath(path);
    if (isLink(file))
        return QStringLiteral("bağlantı zinciri çözülemedi (bir döngü ya da çok uzun bir zincir)");
    struct stat st;
    if (::stat(encoded(file).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("bu adda bir klasör var");
        // A rename would put the file in place of a pipe or a device node.
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("normal bir dosya değil");
        if (writeProtected(file))
            return QStringLiteral("dosya yazmaya karşı korumalı");
    } else if (errno == ELOOP) {
        return QStringLiteral("bağlantı zinciri çözülemedi (bir döngü ya da çok uzun bir zincir)");
    }
    // The temporary file is made in the target's folder and renamed there.
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray folderName = encoded(folder);
    struct stat fst;
    if (::stat(folderName.constData(), &fst) != 0 || !S_ISDIR(fst.st_mode))
        return QStringLiteral("bulunduğu klasör yok (") + folder + QStringLiteral(")");
    if (::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("bulunduğu klasöre yazılamıyor (") + folder + QStringLiteral(")");
    return QString();
}

bool stageFileAtomically(const QString& path, const QByteArray& bytes, StagedFile* staged, QString* error)
{
    *staged = StagedFile();
    const testhooks::WriteFault fault = takeFault();
    const QString file = linkedFilePath(path);
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    if (const QString refusal = replaceRefusal(file); !refusal.isEmpty()) {
        fail(error, path + QStringLiteral(": ") + refusal);
        return false;
    }

    QTemporaryFile temp(atomicTemporaryTemplate(folder, target.fileName()));
    temp.setAutoRemove(true);
    // The system's reason in the program's words, not the C library's.
    const auto systemReason = [&temp](int code) { return code != 0 ? systemErrorText(code) : temp.errorString(); };
    errno = 0;
    if (!temp.open()) {
        fail(error, systemReason(errno));
        return false;
    }
    if (fault == testhooks::WriteFault::Write) {
        fail(error, QStringLiteral("yazma hatası (deneme)"));
        return false;
    }
    errno = 0;
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        fail(error, systemReason(errno));
        return false;
    }
    if (::fsync(temp.handle()) != 0) {
        fail(error, QStringLiteral("fsync: ") + systemErrorText(errno));
        return false;
    }
    if (target.exists())
        temp.setPermissions(QFile::permissions(file));
    else
        temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    staged->target = file;
    staged->temporary = temp.fileName();
    staged->failRename = fault == testhooks::WriteFault::Rename;
    temp.close();
    temp.setAutoRemove(false);  // the staged file owns it now
    return true;
}

bool commitStagedFile(StagedFile* staged, QString* error)
{
    if (staged->temporary.isEmpty())
        return false;
    if (staged->failRename) {
        fail(error, QStringLiteral("yeniden adlandırma hatası (deneme)"));
        return false;
    }
    if (std::rename(encoded(staged->temporary).constData(), encoded(staged->target).constData()) != 0) {
        fail(error, systemErrorText(errno));
        return false;
    }
    staged->temporary.clear();  // it is the target now
    syncFolder(QFileInfo(staged->target).absolutePath());
    return true;
}

void dropStagedFile(StagedFile* staged)
{
    if (!staged->temporary.isEmpty())
        ::unlink(encoded(staged->temporary).constData());
    staged->temporary.clear();
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    StagedFile staged;
    if (!stageFileAtomically(path, bytes, &staged, error))
        return false;
    if (!commitStagedFile(&staged, error)) {
        dropStagedFile(&staged);
        return false;
    }
    return true;
}

namespace testhooks {

void failAtomicWrite(WriteFault stage, int skip)
{
    pending() = {stage, skip < 0 ? 0 : skip};
}

void clearAtomicWriteFault()
{
    pending() = {};
}

bool atomicWriteFaultPending()
{
    return pending().stage != WriteFault::None;
}

}  // namespace testhooks
}  // namespace zeva
