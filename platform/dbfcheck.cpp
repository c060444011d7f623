/*
 * Looks at a dBASE table's raw bytes without parsing it as a table. It takes the record count and
 * the header and record lengths from the header, and finds each character field's offset and width
 * from the descriptors. It counts the whole records that follow, stopping at an end-of-file byte.
 * It then scans each held record's character fields for UTF-8 sequences. dbfCheckWarnings turns
 * the result into Turkish messages.
 */
#include "platform/dbfcheck.h"

#include "platform/codec.h"
#include "platform/regularfile.h"

#include <QFileInfo>

namespace zeva {

namespace {

// Little-endian 16-bit value; callers read only offsets 8 and 10, inside the 32 bytes checked
// first.
int dbfCheckLe16(const QByteArray& b, int at)
{
    return static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8);
}

// Assembles from the highest byte down, so bytes 01 00 00 00 give 1.
qint64 dbfCheckLe32(const QByteArray& b, int at)
{
    qint64 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

}  // namespace

bool holdsUtf8Sequence(QByteArrayView bytes)
{
    // A sequence begins with a byte of 0xC2 or more: the ASCII before the
    // first high byte is passed over at once.
    for (qsizetype i = cp1254::firstHighByte(bytes); i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        int follow = 0;
        if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            continue;
        // A lead byte whose continuation bytes would run past the end is passed over, not counted.
        if (i + follow >= bytes.size())
            continue;
        bool ok = true;
        for (int k = 1; k <= follow && ok; ++k) {
            const unsigned char n = static_cast<unsigned char>(bytes.at(i + k));
            ok = n >= 0x80 && n <= 0xBF;
        }
        // Overlong and surrogate forms are no UTF-8.
        const unsigned char second = static_cast<unsigned char>(bytes.at(i + 1));
        // E0 80 80 would be an overlong encoding.
        if (ok && c == 0xE0 && second < 0xA0)
            ok = false;
        if (ok && c == 0xED && second > 0x9F)
            ok = false;
        if (ok && c == 0xF0 && second < 0x90)
            ok = false;
        if (ok && c == 0xF4 && second > 0x8F)
            ok = false;
        if (ok)
            return true;
    }
    return false;
}

DbfCheck checkDbfBytes(const QByteArray& bytes)
{
    DbfCheck check;
    if (bytes.size() < 32)
        return check;
    const qint64 counted = dbfCheckLe32(bytes, 4);
    const int headerLength = dbfCheckLe16(bytes, 8);
    const int recordLength = dbfCheckLe16(bytes, 10);
    // 33 is the 32-byte table header plus the terminator.
    if (headerLength < 33 || recordLength < 1 || headerLength > bytes.size() || counted < 0)
        return check;
    // The character fields: offset in the record, width.
    struct Field {
        int offset;
        int width;
    };
    QList<Field> text;
    int offset = 1;  // the deletion flag first
    // Descriptors end at the 0x0D terminator or where the header length ends, whichever comes
    // first.
    for (int at = 32; at + 32 <= headerLength && bytes.at(at) != '\r'; at += 32) {
        const char type = bytes.at(at + 11);
        int width = static_cast<unsigned char>(bytes.at(at + 16));
        // Only a C field takes the high byte from the decimals byte; other types keep just the
        // length byte.
        if (type == 'C')
            width += static_cast<unsigned char>(bytes.at(at + 17)) << 8;  // wide character fields
        if (type == 'C')
            text.append({offset, width});
        offset += width;
    }
    qint64 body = bytes.size() - headerLength;
    // Body 250 with record length 100 gives 2 whole records; the partial third is ignored.
    const qint64 whole = body / recordLength;
    qint64 held = whole;
    // An end-of-file byte where a record would start ends the records.
    for (qint64 r = 0; r < whole; ++r) {
        if (bytes.at(headerLength + r * recordLength) == '\x1A') {
            held = r;
            break;
        }
    }
    // Clamped to 1 << 30 so that the int casts cannot overflow.
    check.countedRecords = static_cast<int>(qMin<qint64>(counted, 1 << 30));
    check.heldRecords = static_cast<int>(qMin<qint64>(held, 1 << 30));
    for (qint64 r = 0; r < held; ++r) {
        const qint64 start = headerLength + r * recordLength;
        for (const Field& f : text) {
            // A field reaching past the record length is skipped, since descriptors need not agree
            // with the header's record length.
            if (f.offset + f.width > recordLength)
                continue;
            if (holdsUtf8Sequence(QByteArrayView(bytes).sliced(start + f.offset, f.width))) {
                // Stored 1-based; one hit is enough to mark the record, so the remaining fields
                // are not scanned.
                check.utf8Records << static_cast<int>(r + 1);
                break;
            }
        }
    }
    return check;
}

DbfCheck checkDbfFile(const QString& path)
{
    QByteArray bytes;
    QString why;
    // Any failure to read, including a file over 2^31 bytes, gives an empty check.
    if (readRegularFile(path, &bytes, 1LL << 31, &why) != FileRead::Read)
        return DbfCheck();
    return checkDbfBytes(bytes);
}

QStringList dbfCheckWarnings(const DbfCheck& check, const QString& tableName)
{
    QStringList out;
    if (check.uncounted() > 0)
        out << QStringLiteral("%1: dosya başlığı %2 kayıt sayıyor, dosyada %3 kayıt var; sayılmayan %4 kayıt "
                              "okunmadı ve tablo kaydedilirse kaybolur.")
                   .arg(tableName)
                   .arg(check.countedRecords)
                   .arg(check.heldRecords)
                   .arg(check.uncounted());
    if (!check.utf8Records.isEmpty()) {
        QStringList records;
        // At most ten record numbers are named, followed by "..." when there are more.
        for (int i = 0; i < check.utf8Records.size() && i < 10; ++i)
            records << QString::number(check.utf8Records.at(i));
        if (check.utf8Records.size() > 10)
            records << QStringLiteral("...");
        out << QStringLiteral("%1: %2. kayıtta UTF-8 ile yazılmış ad var; Windows-1254 tabloda bozuk görünür "
                              "(dosya kaydedilmedikçe değiştirilmez).")
                   .arg(tableName, records.join(QStringLiteral(", ")));
    }
    return out;
}

}  // namespace zeva
