/*
 * Holds a dBASE table in memory and converts it to and from a file's bytes. fromBytes checks the
 * header, reads the 32-byte field descriptors up to the terminator, and splits each fixed-width
 * record into one QString per field plus a deleted flag. It also keeps the header bytes, so
 * toBytes writes that header back with only the date and record count renewed; for a table made in
 * memory, toBytes builds a header of its own. The free functions at the end find a path's spelling
 * on disk and read or write a whole table through it.
 */
#include "platform/dbf.h"

#include "platform/regularfile.h"

#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "platform/turkishtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zeva {

namespace {

constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr unsigned char kVersion = 0x03;
constexpr unsigned char kTurkishWindows = 0xCA;

// Reads the little-endian 16-bit value at `at`, with the lower address as the low byte; le32 below
// joins two of these in the same order.
quint16 le16(const QByteArray& b, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(b.at(at))
                                | (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

quint32 le32(const QByteArray& b, int at)
{
    return static_cast<quint32>(le16(b, at)) | (static_cast<quint32>(le16(b, at + 2)) << 16);
}

void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A field's name as the header stores it: upper case, Windows-1254 like
// every text of the file, and trimmed after the cut, so a name read back is
// the name written.
QByteArray storedName(const QString& name)
{
    return cp1254::encode(name.toUpper().left(10).trimmed());
}

// The 32-byte descriptor this writer makes for a field.
QByteArray descriptorOf(const DbfField& f)
{
    // Bytes not set here stay zero. The name takes at most 10 bytes, because storedName cuts it at
    // 10 one-byte characters, so byte 10 always stays a NUL.
    QByteArray d(kDescriptorSize, '\0');
    const QByteArray name = storedName(f.name);
    d.replace(0, name.size(), name);
    d[11] = f.type;
    // Only the low byte of the width goes here. For a C field of width 300 (0x12C), byte 16 gets
    // 0x2C and byte 17 below gets 0x01, which fromBytes joins back into 300.
    d[16] = static_cast<char>(f.length & 0xFF);
    // A character field's width goes on in the decimals byte.
    d[17] = static_cast<char>((f.type == 'C' ? f.length >> 8 : f.decimals) & 0xFF);
    return d;
}

}  // namespace

DbfTable::DbfTable(QList<DbfField> fields) : fields_(std::move(fields))
{
    for (DbfField& f : fields_) {
        // The type is upper-cased so the 'C' and 'N' tests elsewhere see one spelling. Decimals
        // are dropped for every type but N, so only numeric descriptors carry them.
        f.type = static_cast<char>(QChar::fromLatin1(f.type).toUpper().toLatin1());
        if (f.type != 'N')
            f.decimals = 0;
    }
}

int DbfTable::fieldIndex(const QString& name) const
{
    // The first name that matches, ignoring letter case, wins. A result of -1 is out of range for
    // value and setValue, which then give empty text and change nothing.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfTable::recordLength() const
{
    return static_cast<int>(recordLengthOf(fields_));
}

qint64 DbfTable::recordLengthOf(const QList<DbfField>& fields)
{
    // The count starts at one for the byte that marks a record deleted; fields of widths 10 and 5
    // give 16. qint64 keeps a sum over many wide fields exact when layoutRefusal compares it with
    // the limit.
    qint64 length = 1;
    for (const DbfField& f : fields)
        length += f.length;
    return length;
}

QString DbfTable::layoutRefusal(const QList<DbfField>& fields)
{
    if (fields.size() > kDbfMaxFields)
        return QStringLiteral("tabloda %1 alan var; bir dBASE tablosunun başlığı en fazla %2 alan tutabilir")
            .arg(fields.size())
            .arg(kDbfMaxFields);
    const qint64 length = recordLengthOf(fields);
    if (length > kDbfMaxRecordLength)
        return QStringLiteral("bir kaydın uzunluğu %1 bayt; bir dBASE tablosunda en fazla %2 bayt olabilir")
            .arg(length)
            .arg(kDbfMaxRecordLength);
    return QString();
}

int DbfTable::headerLength() const
{
    // A header read from a file keeps its own size, which may exceed the computed one by a gap. A
    // built header is 32 bytes of table header, 32 per field, and the terminator, so three fields
    // give 129.
    if (!header_.isEmpty())
        return static_cast<int>(header_.size());
    return kDescriptorSize + kDescriptorSize * fieldCount() + 1;
}

unsigned char DbfTable::codePageMark() const
{
    return header_.isEmpty() ? kTurkishWindows : static_cast<unsigned char>(header_.at(29));
}

bool DbfTable::windowsTurkishText() const
{
    const unsigned char mark = codePageMark();
    // A mark of zero counts as Windows-1254 as well.
    return mark == kTurkishWindows || mark == 0x00;
}

QList<int> DbfTable::liveRecords() const
{
    QList<int> live;
    for (int i = 0; i < records_.size(); ++i)
        if (!records_.at(i).deleted)
            live << i;
    return live;
}

bool DbfTable::isDeleted(int record) const
{
    return record >= 0 && record < records_.size() && records_.at(record).deleted;
}

void DbfTable::setDeleted(int record, bool deleted)
{
    if (record >= 0 && record < records_.size())
        records_[record].deleted = deleted;
}

QString DbfTable::value(int record, int field) const
{
    if (record < 0 || record >= records_.size() || field < 0 || field >= fields_.size())
        return QString();
    return records_.at(record).cells.value(field);
}

QString DbfTable::value(int record, const QString& fieldName) const
{
    return value(record, fieldIndex(fieldName));
}

QString DbfTable::fitted(int field, const QString& text) const
{
    const DbfField& f = fields_.at(field);
    // Numbers are right-aligned and never cut, because a cut number would read as another value.
    // With width 5, "42" becomes "   42" and "123456" becomes "*****". Every other type is
    // left-aligned and cut at the width.
    if (f.type == 'N') {
        if (text.size() > f.length)
            return QString(f.length, QLatin1Char('*'));
        return text.rightJustified(f.length, QLatin1Char(' '));
    }
    return text.leftJustified(f.length, QLatin1Char(' '), true);
}

void DbfTable::setValue(int record, int field, const QString& text)
{
    if (record < 0 || record >= records_.size() || field < 0 || field >= fields_.size())
        return;
    records_[record].cells[field] = fitted(field, text);
}

void DbfTable::setValue(int record, const QString& fieldName, const QString& text)
{
    setValue(record, fieldIndex(fieldName), text);
}

int DbfTable::appendRecord()
{
    Record r;
    for (const DbfField& f : fields_)
        r.cells << QString(f.length, QLatin1Char(' '));
    records_.append(r);
    return static_cast<int>(records_.size()) - 1;
}

std::optional<DbfTable> DbfTable::withColumnChanged(int position, const std::optional<DbfField>& field) const
{
    // With a field, inserts it before `position`, or appends it when position equals the field
    // count. Without one, removes the column at `position`. Positions outside 0..n, and a removal
    // at n, give nullopt.
    const int n = fieldCount();
    if (position < 0 || position > n || (!field && position == n))
        return std::nullopt;

    DbfTable result;
    result.lastUpdate_ = lastUpdate_;
    result.foreignLayout_ = foreignLayout_;
    // Where the new table's columns come from: a position in this one, or -1
    // for the new column.
    QList<int> source;
    // For widths 10 and 5 with a new column at position 1, source becomes 0, -1, 1. Removing
    // position 0 instead gives just 1.
    for (int i = 0; i < n; ++i) {
        if (field && i == position)
            source << -1;
        if (field || i != position)
            source << i;
    }
    if (field && position == n)
        source << -1;

    DbfField added;
    if (field) {
        // Passing the field through the constructor normalizes its type and decimals. Its name
        // takes the stored form, so the table holds what reading the written file back would give.
        added = DbfTable({*field}).fields_.first();
        added.name = cp1254::decode(storedName(added.name));
    }
    for (int s : source)
        result.fields_ << (s < 0 ? added : fields_.at(s));

    if (!header_.isEmpty()) {
        // Some writers keep each field's place in the record in bytes 12-15
        // of its descriptor; where every one of them does, the places are
        // set anew, elsewhere those bytes are kept.
        bool places = true;
        quint32 place = 1;
        for (int i = 0; i < n; ++i) {
            // The expected places start at 1, after the deleted-flag byte; for widths 10 and 5
            // they are 1 and 11.
            places = places && le32(header_, kDescriptorSize * (i + 1) + 12) == place;
            place += static_cast<quint32>(fields_.at(i).length);
        }
        QByteArray header = header_.left(kDescriptorSize);
        place = 1;
        for (int s : source) {
            // Kept columns keep their own descriptor bytes; only the new column gets this writer's
            // descriptor.
            QByteArray d = s < 0 ? descriptorOf(added) : header_.mid(kDescriptorSize * (s + 1), kDescriptorSize);
            if (places)
                put32(d, 12, place);
            place += static_cast<quint32>(s < 0 ? added.length : fields_.at(s).length);
            header += d;
        }
        header += kTerminator;
        // Whatever followed the old terminator, such as a NUL gap byte, is carried over after the
        // new one.
        header += header_.mid(kDescriptorSize * (n + 1) + 1);
        // The header size must fit the 16 bits at bytes 8 and 9. The record length is only capped
        // here; writeDbfFile refuses an oversize layout before writing.
        if (header.size() > 0xFFFF)
            return std::nullopt;
        put16(header, 8, static_cast<quint32>(header.size()));
        put16(header, 10, static_cast<quint32>(qMin<qint64>(recordLengthOf(result.fields_), 0xFFFF)));
        result.header_ = header;
    }

    for (const Record& r : records_) {
        Record copy;
        copy.deleted = r.deleted;
        for (int s : source)
            copy.cells << (s < 0 ? QString(added.length, QLatin1Char(' ')) : r.cells.value(s));
        result.records_.append(copy);
    }
    return result;
}

QByteArray DbfTable::toBytes() const
{
    const int headerLen = headerLength();
    const int recordLen = recordLength();
    // An invalid date, such as one read from a damaged header, falls back to today.
    const QDate date = lastUpdate_.isValid() ? lastUpdate_ : QDate::currentDate();
    // A table read from a file keeps the header it had; its fields are the
    // same, so its lengths are too.
    const bool made = header_.isEmpty();
    QByteArray out = made ? QByteArray(headerLen, '\0') : header_;
    // The year is stored as years since 1900 in one byte, clamped: 2024 gives 124, and years after
    // 2155 give 255.
    out[1] = static_cast<char>(qBound(0, date.year() - 1900, 255));
    out[2] = static_cast<char>(date.month());
    out[3] = static_cast<char>(date.day());
    // A kept header is refreshed only in its date and record count; its version, lengths, code
    // page and descriptors stay as read.
    put32(out, 4, static_cast<quint32>(records_.size()));

    for (int i = 0; made && i < fields_.size(); ++i)
        out.replace(kDescriptorSize * (i + 1), kDescriptorSize, descriptorOf(fields_.at(i)));
    if (made) {
        out[0] = static_cast<char>(kVersion);
        put16(out, 8, static_cast<quint32>(headerLen));
        put16(out, 10, static_cast<quint32>(recordLen));
        out[29] = static_cast<char>(kTurkishWindows);
        out[headerLen - 1] = kTerminator;
    }

    out.reserve(headerLen + recordLen * records_.size() + 1);
    for (const Record& r : records_) {
        out.append(r.deleted ? '*' : ' ');
        for (int i = 0; i < fields_.size(); ++i) {
            // encode gives one byte per character, unencodable ones included, so the cell already
            // has the field's width. leftJustified then pads or cuts it to exactly that length.
            QByteArray cell = cp1254::encode(fitted(i, r.cells.value(i)));
            cell = cell.leftJustified(fields_.at(i).length, ' ', true);
            out.append(cell);
        }
    }
    out.append(kEndOfFile);
    return out;
}

bool DbfTable::foreignLayout() const
{
    return foreignLayout_;
}

// Nothing is stored into *table until every check has passed, so a failed read leaves the caller's
// table as it was.
bool DbfTable::fromBytes(const QByteArray& bytes, DbfTable* table, QString* error)
{
    if (bytes.size() < kDescriptorSize + 1) {
        setError(error, QStringLiteral("dosya bir dBASE tablosu değil (çok kısa)"));
        return false;
    }
    const int headerLen = le16(bytes, 8);
    const int recordLen = le16(bytes, 10);
    const qint64 declared = le32(bytes, 4);
    // The header must hold at least the table header and terminator, and must lie inside the file.
    // A record needs at least its flag byte.
    if (headerLen < kDescriptorSize + 1 || headerLen > bytes.size() || recordLen < 1) {
        setError(error, QStringLiteral("dosya bir dBASE tablosu değil (başlık)"));
        return false;
    }

    QList<DbfField> fields;
    bool terminated = false;
    // A descriptor that would run past headerLen ends the loop with no terminator seen, which is
    // rejected below as a bad field list.
    for (int at = kDescriptorSize; at < headerLen; at += kDescriptorSize) {
        if (bytes.at(at) == kTerminator) {
            terminated = true;
            break;
        }
        if (at + kDescriptorSize > headerLen) {
            break;
        }
        QByteArray rawName = bytes.mid(at, 11);
        const int nul = rawName.indexOf('\0');
        if (nul >= 0)
            rawName.truncate(nul);
        DbfField f;
        f.name = cp1254::decode(rawName).trimmed();
        f.type = static_cast<char>(QChar::fromLatin1(bytes.at(at + 11)).toUpper().toLatin1());
        const int lengthByte = static_cast<unsigned char>(bytes.at(at + 16));
        const int decimalByte = static_cast<unsigned char>(bytes.at(at + 17));
        // As in descriptorOf, a C field's width is 16 bits, with byte 17 as the high half: bytes
        // 0x2C and 0x01 give 300. Other types read byte 17 as decimals.
        if (f.type == 'C') {
            f.length = lengthByte | (decimalByte << 8);
            f.decimals = 0;
        } else {
            f.length = lengthByte;
            f.decimals = decimalByte;
        }
        // A field has at least one character; fields of none would make every
        // record byte a row of empty cells.
        if (f.length < 1) {
            setError(error, QStringLiteral("dosya bir dBASE tablosu değil (alan genişliği)"));
            return false;
        }
        fields << f;
    }
    if (!terminated || fields.isEmpty()) {
        setError(error, QStringLiteral("dosya bir dBASE tablosu değil (alanlar)"));
        return false;
    }

    DbfTable result;
    result.fields_ = fields;
    // The declared record length must equal one flag byte plus the field widths, or the cells
    // could not be sliced.
    if (result.recordLength() != recordLen) {
        setError(error, QStringLiteral("dosya bir dBASE tablosu değil (kayıt uzunluğu)"));
        return false;
    }
    // A kind of table this writer does not make.
    const int gap = headerLen - result.headerLength();
    // A single NUL byte between the terminator and the records still counts as plain. Any other
    // gap, another version byte, or a type outside C, N, D and L marks the layout as foreign; the
    // table is read all the same.
    const bool plainGap = gap == 0 || (gap == 1 && bytes.at(headerLen - 1) == '\0');
    bool plainTypes = true;
    for (const DbfField& f : fields)
        plainTypes = plainTypes && (f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L');
    result.foreignLayout_ = static_cast<unsigned char>(bytes.at(0)) != kVersion || !plainGap || !plainTypes;

    result.header_ = bytes.left(headerLen);

    const int year = static_cast<unsigned char>(bytes.at(1)) + 1900;
    result.lastUpdate_ = QDate(year, static_cast<unsigned char>(bytes.at(2)), static_cast<unsigned char>(bytes.at(3)));

    // The records the header counts. A file cut short inside them is
    // damaged, not a smaller table. What follows them (records the count
    // does not reach yet, a partial record, bytes after the end-of-file
    // byte) is not part of the table, as for any dBASE reader.
    const qint64 available = (bytes.size() - headerLen) / recordLen;
    // Only whole records count. With a 129-byte header, 19-byte records and 187 bytes in all, (187
    // - 129) / 19 = 3 are available, and the trailing end-of-file byte drops out.
    if (available < declared) {
        setError(error, QStringLiteral("dosya bozuk (kayıt sayısı tutmuyor)"));
        return false;
    }
    result.records_.reserve(qsizetype(declared));
    const QByteArrayView whole(bytes);
    // A field of blanks only is one text, shared by every record that has
    // it so (most records leave most fields blank).
    QList<QString> blankOf;
    blankOf.reserve(fields.size());
    for (const DbfField& f : fields)
        blankOf << QString(f.length, QLatin1Char(' '));
    for (qint64 r = 0; r < declared; ++r) {
        const qint64 at = headerLen + r * recordLen;
        Record rec;
        rec.deleted = bytes.at(at) == '*';
        rec.cells.reserve(fields.size());
        qint64 offset = at + 1;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QByteArrayView raw = whole.sliced(offset, fields.at(k).length);
            // When firstNonBlank reaches the end of the slice, the cell reuses the prebuilt blank
            // QString. Qt shares its data implicitly instead of decoding a new string.
            rec.cells << (firstNonBlank(raw) == raw.size() ? blankOf.at(k) : cp1254::decode(raw));
            offset += raw.size();
        }
        result.records_.append(std::move(rec));
    }
    *table = std::move(result);
    return true;
}

QString DbfTable::numberText(double value, int length, int decimals)
{
    return Str(value, length, decimals);
}

DbfTable::Number DbfTable::numberValue(const QString& text, double* value)
{
    // Accepts an optional sign, digits, and at most one point, with at least one digit. "-.5" is
    // Value; "+", "1.2.3" and "1e5" are Bad. *value is set only for Value, and "-0" is stored as
    // plain zero.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Number::Blank;
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))
        ++i;
    bool digits = false, point = false;
    for (qsizetype k = i; k < t.size(); ++k) {
        const QChar c = t.at(k);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return Number::Bad;
    }
    if (!digits)
        return Number::Bad;
    bool ok = false;
    const double v = t.toDouble(&ok);  // the C locale's point
    if (!ok || !std::isfinite(v))
        return Number::Bad;
    *value = v == 0.0 ? 0.0 : v;
    return Number::Value;
}

QString DbfTable::dateText(const QDate& date)
{
    // An invalid date is written as eight blanks, the width of the yyyyMMdd text.
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
}

QDate DbfTable::dateValue(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
}

QString DbfTable::logicalText(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

bool DbfTable::logicalValue(const QString& text)
{
    // Only T and Y, in either letter case, count as true; blank and any other text are false.
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("Y");
}

// Returns the path unchanged when it exists as given. Otherwise it walks the cleaned absolute path
// from the root, one component at a time, taking the exact name, else the first entry in name
// order that matches ignoring case, else one that matches under turkishLower. The result is empty
// when any component has no match. Hidden and system entries are listed, so dot-files can match
// too.
QString findExistingPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = QDir(found).filePath(part);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QStringList entries = QDir(found).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // Letter case aside, first as Unicode folds it ("I" and "i"), then
        // by the Turkish rules ("İ" and "i", "I" and "ı").
        QString match;
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        if (match.isEmpty()) {
            const QString key = turkishLower(part);
            for (const QString& e : entries)
                if (turkishLower(e) == key) {
                    match = e;
                    break;
                }
        }
        if (match.isEmpty())
            return QString();
        found = QDir(found).filePath(match);
    }
    return found;
}

// An existing file keeps its spelling on disk. Otherwise only the folder is looked up, and when
// even the folder is not found, the path is returned unchanged.
QString pathForWriting(const QString& path)
{
    const QString existing = findExistingPath(path);
    if (!existing.isEmpty())
        return existing;
    // A new file goes into the existing spelling of its folder.
    const QFileInfo info(path);
    const QString folder = findExistingPath(info.absolutePath());
    return folder.isEmpty() ? path : QDir(folder).filePath(info.fileName());
}

bool readDbfFile(const QString& path, DbfTable* table, QString* error)
{
    const QString existing = findExistingPath(path);
    if (existing.isEmpty()) {
        setError(error, path + QStringLiteral(": dosya yok"));
        return false;
    }
    QByteArray bytes;
    if (readRegularFile(existing, &bytes, kMaxDataFileSize, error) != FileRead::Read)
        return false;
    return DbfTable::fromBytes(bytes, table, error);
}

bool writeDbfFile(const QString& path, const DbfTable& table, QString* error)
{
    // A header whose lengths would not fit their 16 bits makes a file no
    // reader can open.
    const QString refusal = DbfTable::layoutRefusal(table.fields());
    if (!refusal.isEmpty()) {
        setError(error, path + QStringLiteral(": ") + refusal);
        return false;
    }
    // The spelling found on disk is written, so an existing file is replaced rather than a second
    // one being made under another letter case.
    return writeFileAtomically(pathForWriting(path), table.toBytes(), error);
}

}  // namespace zeva
