#include "platform/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

namespace zeva {

namespace {

void say(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString regularFileSystemText(const QString& path, int code)
{
    return path + QStringLiteral(": ") + systemErrorText(code);
}

// A name whose look fails for another reason than "nothing there": a chain
// of symbolic links that never ends at a file, a folder that may not be
// entered.
QString unreachableText(const QString& path, int code)
{
    if (code == ELOOP)
        return path + QStringLiteral(" dosyasına ulaşılamıyor: bağlantı zinciri bir döngü ya da çok uzun...");
    if (code == EACCES)
        return path + QStringLiteral(" dosyasına ulaşılamıyor: klasörüne erişim izni yok...");
    return regularFileSystemText(path, code);
}

QString notRegularFileText(const QString& path)
{
    return path + QStringLiteral(" normal bir dosya değil...");
}

QString fileTooLargeText(const QString& path)
{
    return path + QStringLiteral(" dosyası çok büyük...");
}

// Sorts a look at the name (before it is opened) or at the open file.
FileRead judge(const struct stat& st, const QString& path, qint64 maxSize, QString* error)
{
    if (!S_ISREG(st.st_mode)) {
        say(error, notRegularFileText(path));
        return FileRead::NotRegular;
    }
    if (qint64(st.st_size) > maxSize) {
        say(error, fileTooLargeText(path));
        return FileRead::TooLarge;
    }
    return FileRead::Read;
}

}  // namespace

QString systemErrorText(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("erişim izni yok");
    case ENOENT:
        return QStringLiteral("böyle bir dosya ya da klasör yok");
    case ENOTDIR:
        return QStringLiteral("yoldaki bir ad klasör değil");
    case EISDIR:
        return QStringLiteral("bu ad bir klasörün");
    case ENAMETOOLONG:
        return QStringLiteral("dosya adı çok uzun");
    case ELOOP:
        return QStringLiteral("bağlantı zinciri bir döngü ya da çok uzun");
    case EIO:
        return QStringLiteral("giriş/çıkış hatası (disk ya da ağ)");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("aygıt yok");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("açık dosya sayısı sınırda");
    case ENOMEM:
        return QStringLiteral("bellek yetmedi");
    case EROFS:
        return QStringLiteral("dosya sistemi salt okunur");
    case ENOSPC:
        return QStringLiteral("diskte yer kalmadı");
    case EDQUOT:
        return QStringLiteral("disk kotası doldu");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("dosya çok büyük");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("dosya kullanımda");
    case EAGAIN:
        return QStringLiteral("dosya şu an kullanılamıyor, yeniden deneyin");
    case EXDEV:
        return QStringLiteral("dosya başka bir diske taşınamaz");
    case ESTALE:
        return QStringLiteral("ağ dosyası artık geçerli değil");
    case EINTR:
        return QStringLiteral("işlem kesildi");
    case EINVAL:
        return QStringLiteral("geçersiz işlem");
    default:
        break;
    }
    return QStringLiteral("sistem hatası %1").arg(code);
}

QString plainFileRefusal(const QString& path, qint64 maxSize)
{
    struct stat st {};
    if (path.isEmpty())
        return QString();
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Nothing there is no refusal; a name that leads nowhere is.
        const int code = errno;
        return code == ENOENT || code == ENOTDIR ? QString() : unreachableText(path, code);
    }
    QString reason;
    judge(st, path, maxSize, &reason);
    return reason;
}

namespace {

// Reads the file, or only its first `head` bytes when `head` >= 0 (then its
// size does not matter: `maxSize` is not looked at).
FileRead readPlainFile(const QString& path, QByteArray* bytes, qint64 maxSize, qint64 head, QString* error,
                       struct stat* opened)
{
    if (head >= 0)
        maxSize = std::numeric_limits<qint64>::max();
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
        const int code = path.isEmpty() ? ENOENT : errno;
        say(error, code == ENOENT || code == ENOTDIR ? path + QStringLiteral(" dosyası bulunamıyor...")
                                                     : unreachableText(path, code));
        return code == ENOENT || code == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    // A pipe or a device is never opened: some answer an open by waiting.
    if (const FileRead r = judge(st, path, maxSize, error); r != FileRead::Read)
        return r;
    // The name may be given to something else between the look and the open:
    // the open does not wait (a pipe would make it), and the file opened is
    // judged again.
    int fd;
    while ((fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
        const int code = errno;
        say(error, code == ENOENT ? path + QStringLiteral(" dosyası bulunamıyor...") : regularFileSystemText(path, code));
        return code == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    auto fail = [&](FileRead r) {
        ::close(fd);
        bytes->clear();
        return r;
    };
    if (::fstat(fd, &st) != 0) {
        say(error, regularFileSystemText(path, errno));
        return fail(FileRead::Failed);
    }
    if (const FileRead r = judge(st, path, maxSize, error); r != FileRead::Read)
        return fail(r);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // Read to the end, which may lie beyond the size seen if the file grows
    // meanwhile, but never past the limit; or the head alone. The bytes go
    // straight into their array, sized to the file (or the head) and grown by
    // a chunk when the file grows; without a head, one byte beyond the limit
    // is room enough to tell a file that grew past it.
    constexpr qint64 kChunk = 65536;
    const qint64 cap = head >= 0 ? head : maxSize < std::numeric_limits<qint64>::max() ? maxSize + 1 : maxSize;
    qint64 have = 0;
    bytes->resize(qsizetype(std::min<qint64>(cap, st.st_size)));
    for (;;) {
        if (have == qint64(bytes->size())) {
            const qint64 room = std::min<qint64>(kChunk, cap - have);
            if (room <= 0)
                break;
            bytes->resize(qsizetype(have + room));
        }
        const ssize_t n = ::read(fd, bytes->data() + have, size_t(qint64(bytes->size()) - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            say(error, regularFileSystemText(path, errno));
            return fail(FileRead::Failed);
        }
        if (n == 0)
            break;
        if (have + n > maxSize) {
            say(error, fileTooLargeText(path));
            return fail(FileRead::TooLarge);
        }
        have += n;
    }
    bytes->resize(qsizetype(have));
    ::close(fd);
    if (opened)
        *opened = st;
    return FileRead::Read;
}

}  // namespace

FileRead readRegularFile(const QString& path, QByteArray* bytes, qint64 maxSize, QString* error,
                         struct stat* opened)
{
    return readPlainFile(path, bytes, maxSize, -1, error, opened);
}

FileRead readRegularFileHead(const QString& path, QByteArray* bytes, qint64 count, QString* error)
{
    return readPlainFile(path, bytes, 0, std::max<qint64>(count, 0), error, nullptr);
}

}  // namespace zeva
