/*
 * Collects print output in a private temporary file and sends it to a printer when the job is
 * printed. The constructor creates the buffer file, and QQOUT, SKIPLINES, EJECTPAGE and
 * RESETPRINTER append encoded bytes to it, with error_ keeping the last failure. PRINTIT closes
 * the buffer, resolves the port name and passes the whole contents to the lp command, to a device
 * or pipe, or to a regular file. After PRINTIT, or if the buffer could not be created, output is
 * ignored, and the destructor removes any buffer still open.
 */
#include "utility/printquick.h"

#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeva {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Loops because write may accept fewer bytes than asked. It retries after EINTR and reports any
// other errno through error.
bool writeAll(int fd, const QByteArray& bytes, int* error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        done += r;
    }
    return true;
}

}  // namespace

// LPT1 to LPT3 and PRN, in any case and with or without a trailing colon, are looked up in the
// settings store and replaced by the trimmed stored value; a missing or blank entry maps them to
// "lp". An empty port means LPT1, so "lpt2:" uses the LPT2 entry, while other names pass through
// unchanged.
QString resolvePrinterPort(const QString& port)
{
    QString name = port.isEmpty() ? QStringLiteral("LPT1") : port;
    QString key = name.toUpper();
    if (key.endsWith(QLatin1Char(':')))
        key.chop(1);
    if (key == QLatin1String("LPT1") || key == QLatin1String("LPT2") || key == QLatin1String("LPT3") ||
        key == QLatin1String("PRN")) {
        quint32 type = 0;
        SettingsValue value;
        if (settingsStore()->queryValue(HKEY_CURRENT_USER, kPrinterPortsKey, key, 1 << 16, &type, &value) ==
                SETTINGS_OK &&
            value.isString() && !value.text.trimmed().isEmpty())
            return value.text.trimmed();
        return QStringLiteral("lp");
    }
    return name;
}

PRINTQUICK::PRINTQUICK()
{
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/Printer.Buf.XXXXXX"));
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);  // a fresh file, mode 0600, never an existing name
    if (fd_ < 0) {
        // fd_ stays negative, so every later write and PRINTIT do nothing, and error_ keeps the
        // reason.
        error_ = systemError(errno);
        return;
    }
    path_ = QFile::decodeName(name);
}

PRINTQUICK::~PRINTQUICK()
{
    discardBuffer();
}

void PRINTQUICK::discardBuffer()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    QFile::remove(path_);
}

void PRINTQUICK::write(const QByteArray& bytes)
{
    if (fd_ < 0)
        return;  // the job has ended
    int error = 0;
    // Only the latest error is kept. The buffer stays open, so later output follows any bytes
    // already written.
    if (!writeAll(fd_, bytes, &error))
        error_ = systemError(error);
}

PRINTQUICK& PRINTQUICK::MARGIN(int margin)
{
    // Stored as 16 bits. Each later QQOUT call puts that many spaces before its text.
    margin_ = quint16(margin);
    return *this;
}

PRINTQUICK& PRINTQUICK::SKIPLINES(int count)
{
    // Negative counts print nothing. Because this goes through QQOUT, the margin's spaces come
    // once before the line breaks.
    return QQOUT(QString(QStringLiteral("\r\n")).repeated(qMax(count, 0)));
}

PRINTQUICK& PRINTQUICK::RESETPRINTER()
{
    write(QByteArray("\x1b" "E"));
    return *this;
}

PRINTQUICK& PRINTQUICK::QQOUT(const QVariant& value, bool lineEnd)
{
    // Values that are not strings are converted by AsString. The margin goes before the text and
    // the optional CRLF after, then the whole is encoded.
    QString text = value.typeId() == QMetaType::QString ? value.toString() : AsString(value);
    if (margin_ > 0)
        text.prepend(QString(margin_, QLatin1Char(' ')));
    if (lineEnd)
        text += QStringLiteral("\r\n");
    write(cp1254::encode(text));
    return *this;
}

PRINTQUICK& PRINTQUICK::EJECTPAGE(bool carriageReturn)
{
    write(carriageReturn ? QByteArray("\f\r") : QByteArray("\f"));
    return *this;
}

// Runs once: the optional eject is written first, then fd_ is set to -1, so further output or a
// second call is ignored. The buffer file is removed whether or not sending worked, and failures
// appear only in error_.
PRINTQUICK& PRINTQUICK::PRINTIT(const QString& port, bool eject)
{
    if (fd_ < 0)
        return *this;
    if (eject)
        EJECTPAGE();
    ::close(fd_);
    fd_ = -1;
    QFile buffer(path_);
    if (buffer.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = buffer.readAll();
        buffer.close();
        sendToPort(resolvePrinterPort(port), bytes);
    } else {
        error_ = buffer.errorString();
    }
    QFile::remove(path_);
    return *this;
}

bool PRINTQUICK::sendToPort(const QString& port, const QByteArray& bytes)
{
    // "lp" alone uses the default printer, and "lp:NAME" passes NAME with -d. lp reads the buffer
    // file itself in raw mode, which is why PRINTIT removes that file only after this returns.
    if (port == QLatin1String("lp") || port.startsWith(QLatin1String("lp:"))) {
        QStringList args;
        if (port.size() > 3)
            args << QStringLiteral("-d") << port.mid(3);
        args << QStringLiteral("-o") << QStringLiteral("raw");
        QProcess lp;
        lp.setStandardInputFile(path_);
        lp.setProcessChannelMode(QProcess::MergedChannels);
        lp.start(QStringLiteral("lp"), args);
        if (!lp.waitForStarted(30000)) {
            error_ = QStringLiteral("lp: ") + lp.errorString();
            return false;
        }
        // A job still running after two minutes is killed and counted as a failure.
        if (!lp.waitForFinished(120000)) {
            lp.kill();
            lp.waitForFinished();
            error_ = QStringLiteral("lp: ") + lp.errorString();
            return false;
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            // For a nonzero exit, the report is lp's merged output, or the exit code if lp printed
            // nothing.
            const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
            error_ = QStringLiteral("lp: ") + (said.isEmpty() ? QString::number(lp.exitCode()) : said);
            return false;
        }
        return true;
    }
    const QByteArray path = QFile::encodeName(port);
    struct stat st {};
    // A path that does not exist, or is a regular file, falls through to the whole-file write
    // below.
    if (::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device (or a pipe): the bytes go to it as they are. A pipe with
        // no reader fails at once instead of blocking.
        const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error_ = systemError(errno);
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        int error = 0;
        const bool ok = writeAll(fd, bytes, &error);
        ::close(fd);
        if (!ok)
            error_ = systemError(error);
        return ok;
    }
    // A file: replaced whole, or left as it was.
    QString why;
    if (!writeOutputFile({QStringLiteral("yazıcı dosyası"), port}, bytes, &why)) {
        error_ = why;
        return false;
    }
    return true;
}

}  // namespace zeva
