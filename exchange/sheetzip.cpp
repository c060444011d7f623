/*
 * Reads and writes the zip-based spreadsheet formats. Reading opens the bytes as a Zip, and each
 * XML part flows through a PartStream that bounds the part's unpacked size, each XML item and the
 * nesting depth, refuses declarations and NUL bytes, and keeps a CRC; a handler lambda given to
 * readXml pulls the events from a QXmlStreamReader. SheetBuilder is the one way cells enter a
 * Sheet and enforces the row, column, cell, grid and text limits. readXlsxSheet follows
 * relationships from the package to the workbook, the sheet list, the shared strings and the date
 * styles before the cells, while readOdsSheet streams content.xml once. Writing builds each part
 * in memory with QXmlStreamWriter and packs them with ZipWriter, whose empty result means failure.
 */
#include "exchange/sheetzip.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace zeva {

namespace {

// ---------------------------------------------------------------- reading

// A part of the container as the XML reader takes it: its unpacked bytes
// within the part's budget, each item of its XML (a tag, a text between
// tags, a comment, a CDATA section, a processing instruction) within the
// item's budget, so that the reader never holds more than that at once; a
// document type declaration stops it (no entity of a file's own, external
// ones least of all, is ever read), as does a NUL byte (a part in UTF-16 or
// UTF-32, which the scan could not follow), and elements nested deeper than
// the limit. The CRC of what went through is
// kept for the check at the end. `tick` is asked after each chunk whether to
// go on.
class PartStream : public QIODevice {
public:
    // The first reason the stream stopped. Once one is set, readData answers -1 for good, which
    // cuts the XML reader's input.
    enum class Stop { None, TooLarge, ItemTooLong, TooDeep, Declaration, NotUtf8, Cancelled };

    // partLeft_ starts at maxPartSize and counts down as bytes pass, so it bounds what is actually
    // unpacked, whatever size the entry's header states.
    PartStream(QIODevice* source, const SheetLimits& limits, std::function<bool()> tick)
        : source_(source), partLeft_(limits.maxPartSize), maxItem_(limits.maxItemSize), maxDepth_(limits.maxDepth),
          tick_(std::move(tick))
    {
    }
    // Sequential: the part is read front to back and never sought.
    bool isSequential() const override { return true; }
    Stop stop() const { return stop_; }
    quint32 crc() const { return crc_; }
    // Reads what the XML reader left of the part, so that the CRC covers it.
    bool drain()
    {
        // Pulls the rest of the part through readData, so the size, scan, tick and CRC steps also
        // cover bytes the XML reader never asked for. The result is true only when the source
        // reached its end (0) with no stop (-1).
        char chunk[16384];
        qint64 n;
        while ((n = readData(chunk, sizeof chunk)) > 0) {
        }
        return n == 0;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (stop_ != Stop::None)
            return -1;
        // At most 16 KiB per call, whatever the reader asks for, so the size check, the scan and
        // the cancel tick come at least that often.
        const qint64 n = source_->read(data, qMin<qint64>(maxSize, 16384));
        // 0 is the source's end and a negative value its error; both pass on unchanged.
        if (n <= 0)
            return n;
        // Refused before the bytes count, so partLeft_ never goes below zero; the chunk that would
        // cross the limit stops the part.
        if (n > partLeft_) {
            stop_ = Stop::TooLarge;
            return -1;
        }
        partLeft_ -= n;
        // The CRC runs over the unpacked bytes in order, so after drain it can match the CRC the
        // zip directory records only if every byte came through.
        crc_ = quint32(::crc32(crc_, reinterpret_cast<const Bytef*>(data), uInt(n)));
        if (!scan(data, n))
            return -1;
        // Cancellation is asked after each chunk; a false answer stops the part like any limit.
        if (tick_ && !tick_()) {
            stop_ = Stop::Cancelled;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Text lies between items; Open follows '<'; Bang follows "<!" and BangDash "<!-"; the rest
    // are the insides of a tag, a comment, a CDATA section and a processing instruction.
    enum class State { Text, Open, Bang, BangDash, Tag, Comment, CData, Pi };

    // A byte-level scan that runs on each chunk before the XML reader sees it. It only bounds
    // sizes and depth and spots declarations; it does not validate. Its state carries across chunk
    // boundaries.
    bool scan(const char* data, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const char c = data[i];
            // UTF-8 XML holds no NUL byte, while UTF-16 or UTF-32 text has one in every ASCII
            // character, so the first NUL stops the part.
            if (c == '\0') {
                stop_ = Stop::NotUtf8;
                return false;
            }
            // item_ counts the bytes of the current item, a run of text included; a '<' restarts
            // it at 1 for the new item.
            ++item_;
            switch (state_) {
            case State::Text:
                if (c == '<') {
                    state_ = State::Open;
                    // The text run before the '<' ends here, and the tag's own count begins with
                    // its '<'.
                    item_ = 1;
                }
                break;
            case State::Open:
                // The byte after '<' picks the kind. A '/' marks a closing tag, whose '>' lowers
                // the depth.
                state_ = c == '!' ? State::Bang : c == '?' ? State::Pi : State::Tag;
                closing_ = c == '/';
                quote_ = 0;
                break;
            case State::Bang:
                if (c == '-') {
                    state_ = State::BangDash;
                } else if (c == '[') {
                    // "<![" is taken as a CDATA section. Any other byte after "<!", such as the D
                    // of DOCTYPE, is a declaration.
                    state_ = State::CData;
                } else {
                    // <!DOCTYPE, <!ENTITY, ...
                    stop_ = Stop::Declaration;
                    // Stopping here, before the XML reader gets the chunk, keeps any declaration
                    // from reaching it.
                    return false;
                }
                break;
            case State::BangDash:
                // "<!-" with a single dash is scanned on as an ordinary tag.
                state_ = c == '-' ? State::Comment : State::Tag;
                break;
            case State::Tag:
                // A '>' inside an attribute's quotes ends nothing.
                if (quote_ != 0) {
                    // A quote of the other kind inside an attribute is plain text until the
                    // matching quote closes it.
                    if (c == quote_)
                        quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '>') {
                    // A closing tag lowers the depth. An opening tag raises it unless the byte
                    // before its '>' was '/', as in <c/>, which opens and closes at once. With
                    // maxDepth 256, the 257th open tag nested inside the others stops the part.
                    if (closing_)
                        --depth_;
                    else if (tail_[1] != '/' && ++depth_ > maxDepth_) {
                        stop_ = Stop::TooDeep;
                        return false;
                    }
                    endItem();
                }
                break;
            case State::Comment:
                // A comment ends only at "-->"; a lone '>' inside it ends nothing.
                if (c == '>' && tail_[0] == '-' && tail_[1] == '-')
                    endItem();
                break;
            case State::CData:
                // A CDATA section ends only at "]]>".
                if (c == '>' && tail_[0] == ']' && tail_[1] == ']')
                    endItem();
                break;
            case State::Pi:
                // A processing instruction ends at "?>".
                if (c == '>' && tail_[1] == '?')
                    endItem();
                break;
            }
            // tail_ keeps the last two bytes, across chunk boundaries too, for the two-byte
            // endings above.
            tail_[0] = tail_[1];
            tail_[1] = c;
            // Checked after every byte, so an item is refused as soon as it passes maxItemSize (4
            // MiB by default), whether it is a tag, a comment or a run of text.
            if (item_ > maxItem_) {
                stop_ = Stop::ItemTooLong;
                return false;
            }
        }
        return true;
    }
    void endItem()
    {
        state_ = State::Text;
        item_ = 0;
    }

    QIODevice* source_;
    qint64 partLeft_;
    qint64 maxItem_;
    qint64 maxDepth_;
    std::function<bool()> tick_;
    Stop stop_ = Stop::None;
    State state_ = State::Text;
    qint64 item_ = 0;
    qint64 depth_ = 0;
    bool closing_ = false;
    char quote_ = 0;
    char tail_[2] = {0, 0};
    // crc32(0, Z_NULL, 0) gives zlib's starting CRC value.
    quint32 crc_ = quint32(::crc32(0L, Z_NULL, 0));
};

// A size as a message gives it: "96 MB'tan", "4096 bayttan".
QString sizeFrom(qint64 bytes)
{
    // Whole mebibytes are given in MB, so 1073741824 gives "1024 MB'tan"; any other size is given
    // in bytes.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB'tan").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 bayttan").arg(bytes);
}

QString tooLarge(const QString& file, const QString& part, const SheetLimits& limits)
{
    return QStringLiteral("%1: dosyanın \"%2\" bölümü açıldığında %3 büyük; dosya okunmadı")
        .arg(file, part, sizeFrom(limits.maxPartSize));
}

QString brokenXml(const QString& file, const QString& part, const QXmlStreamReader& xml)
{
    return QStringLiteral("%1: dosyanın \"%2\" bölümü bozuk (XML hatası, satır %3, sütun %4)")
        .arg(file, part)
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

QString cancelledText(const QString& file)
{
    return QStringLiteral("%1: okuma durduruldu").arg(file);
}

// One opened container.
class Zip {
public:
    Zip(const QByteArray& bytes, const QString& fileName, const SheetLimits& limits, const SheetProgress& progress)
        : buffer_(), zip_(&buffer_), file_(fileName), limits_(limits), progress_(progress)
    {
        // buffer_ is declared before zip_, so it exists when zip_ is built on it. Its bytes are
        // set and it is opened before the zip itself is opened.
        buffer_.setData(bytes);
        buffer_.open(QIODevice::ReadOnly);
        // A failed open leaves opened_ false; has() then answers false, and the callers report
        // openError.
        opened_ = zip_.open(QuaZip::mdUnzip);
    }
    bool opened() const { return opened_; }
    bool cancelled() const { return cancelled_; }
    QString openError() const
    {
        return QStringLiteral("%1: dosya bozuk ya da bu türden değil (zip kabı açılamadı)").arg(file_);
    }
    // Part names match without regard to case. has() also makes the part current in the zip.
    bool has(const QString& part) { return opened_ && zip_.setCurrentFile(part, QuaZip::csInsensitive); }

    // Streams `part` through `handle(QXmlStreamReader&)`, which answers an
    // error text or an empty string. Answers the error of the whole read;
    // an empty answer also means the part's CRC held.
    template <typename Handle>
    QString readXml(const QString& part, Handle handle)
    {
        // setCurrentFile also selects the entry that getCurrentFileInfo and QuaZipFile below work
        // on, so the three calls must come in this order.
        if (!zip_.setCurrentFile(part, QuaZip::csInsensitive))
            return QStringLiteral("%1: dosyada \"%2\" bölümü yok; dosya bozuk ya da bu türden değil").arg(file_, part);
        QuaZipFileInfo64 info;
        if (!zip_.getCurrentFileInfo(&info))
            return QStringLiteral("%1: dosyanın \"%2\" bölümü açılamadı; dosya bozuk").arg(file_, part);
        // The header's unpacked size is checked before anything is inflated. PartStream still
        // counts the bytes that really come out, in case the header states less.
        if (info.uncompressedSize > quint64(limits_.maxPartSize))
            return tooLarge(file_, part, limits_);
        QuaZipFile entry(&zip_);
        // The open fails on a compression method or an encryption that QuaZipFile cannot handle.
        if (!entry.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: dosyanın \"%2\" bölümü açılamadı (desteklenmeyen sıkıştırma ya da şifre)")
                .arg(file_, part);
        std::function<bool()> tick;
        if (progress_) {
            // Progress is the farthest position reached in the packed buffer, in thousandths of
            // its size, so progress_ is called at most about a thousand times per file however
            // many chunks pass. qMax(1, ...) keeps an empty buffer from dividing by zero.
            tick = [this] {
                // Told when a thousandth more of the file is behind (the
                // parts lie anywhere in it: the farthest point read).
                const qint64 total = qMax<qint64>(1, buffer_.size());
                // done_ never moves back, since the parts can be read in any order of their places
                // in the file.
                done_ = qMax(done_, qBound<qint64>(0, buffer_.pos(), total));
                // A 2 MB file at position 1 MB gives step 500; ticks that stay at step 500 return
                // true without calling progress_.
                const qint64 step = done_ * 1000 / total;
                if (step == lastStep_)
                    return true;
                lastStep_ = step;
                return progress_(done_, total);
            };
        }
        PartStream stream(&entry, limits_, tick);
        // Unbuffered, so each read reaches readData and no bytes of the part wait in a QIODevice
        // buffer beyond what the reader itself holds.
        stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QXmlStreamReader xml(&stream);
        // The handler runs the whole XML read. A stop cuts the reader's input, which the reader
        // sees as a broken document, so the stop's own cause is reported first.
        QString error = handle(xml);
        // Only the first stop is reported; readData answers -1 from then on.
        switch (stream.stop()) {
        case PartStream::Stop::None:
            break;
        case PartStream::Stop::TooLarge:
            return tooLarge(file_, part, limits_);
        case PartStream::Stop::ItemTooLong:
            return QStringLiteral("%1: dosyanın \"%2\" bölümünde %3 uzun bir XML öğesi var; dosya okunmadı")
                .arg(file_, part, sizeFrom(limits_.maxItemSize));
        case PartStream::Stop::TooDeep:
            return QStringLiteral("%1: dosyanın \"%2\" bölümünde XML öğeleri %3 kattan derin iç içe; dosya okunmadı")
                .arg(file_, part)
                .arg(limits_.maxDepth);
        case PartStream::Stop::Declaration:
            return QStringLiteral("%1: dosyanın \"%2\" bölümünde belge türü bildirimi (DOCTYPE, ENTITY) var; "
                                  "böyle bir dosya okunmaz")
                .arg(file_, part);
        case PartStream::Stop::NotUtf8:
            return QStringLiteral("%1: dosyanın \"%2\" bölümü UTF-8 değil ya da NUL karakteri içeriyor; "
                                  "dosya okunmadı")
                .arg(file_, part);
        case PartStream::Stop::Cancelled:
            cancelled_ = true;
            return cancelledText(file_);
        }
        // A handler's error, such as a limit from SheetBuilder, is reported before the reader's
        // own XML error.
        if (!error.isEmpty())
            return error;
        if (xml.hasError())
            return brokenXml(file_, part, xml);
        // Nothing read from the part counts before its CRC holds.
        const bool drained = stream.drain();
        if (stream.stop() == PartStream::Stop::Cancelled) {
            cancelled_ = true;
            return cancelledText(file_);
        }
        if (stream.stop() == PartStream::Stop::TooLarge)
            return tooLarge(file_, part, limits_);
        // Any of these makes the whole read an error, and the callers then return no cells from
        // the part.
        if (!drained || entry.getZipError() != 0 || stream.crc() != info.crc)
            return QStringLiteral("%1: dosyanın \"%2\" bölümü bozuk (denetim toplamı, CRC, tutmuyor)").arg(file_, part);
        return QString();
    }

private:
    QBuffer buffer_;
    QuaZip zip_;
    QString file_;
    SheetLimits limits_;
    SheetProgress progress_;
    bool opened_ = false;
    bool cancelled_ = false;
    // -1 so that the first tick, at step 0, is reported.
    qint64 lastStep_ = -1;
    qint64 done_ = 0;
};

// Collects the cells of the sheet within the limits.
class SheetBuilder {
public:
    SheetBuilder(Sheet* sheet, const QString& file, const SheetLimits& limits)
        : sheet_(sheet), file_(file), limits_(limits)
    {
    }

    // Puts a cell at the 0-based `row`, `column`; an empty cell only moves on.
    // Answers an error text, or an empty string.
    QString put(qint64 row, qint64 column, const SheetCell& cell)
    {
        // An empty cell takes no place. Rows and columns grow only when a later cell lands past
        // them, which keeps rows free of trailing empties.
        if (cell.isEmpty())
            return QString();
        // The row and the column are checked before anything grows, so a position near
        // kFarPosition never makes a list allocate.
        if (row >= limits_.maxRows)
            return QStringLiteral("%1: sayfada %2 satırdan fazlası var; bu kadar büyük bir sayfa okunmaz")
                .arg(file_)
                .arg(limits_.maxRows);
        if (column >= limits_.maxColumns)
            return QStringLiteral("%1: sayfada %2 sütundan fazlası var; bu kadar geniş bir sayfa okunmaz")
                .arg(file_)
                .arg(limits_.maxColumns);
        // cells_ counts every filled cell put, one that replaces an earlier cell at the same place
        // included.
        if (++cells_ > limits_.maxCells)
            return tooManyCells();
        if (cell.kind == SheetCell::Kind::Text) {
            // Only text counts toward maxTextChars here; readSharedStrings counts its strings
            // through countText.
            chars_ += cell.text.size();
            if (chars_ > limits_.maxTextChars)
                return textTooLong();
        }
        QList<SheetRow>& rows = sheet_->rows;
        // The rows before this one are added empty. They hold no cells, so the grid bound does not
        // count them.
        while (rows.size() <= row)
            rows.append(SheetRow());
        SheetRow& r = rows[row];
        // The grid the row spans grows up to this cell: bounded before any
        // empty cell is made.
        if (column >= r.size()) {
            // grid_ grows only by the columns newly spanned: column 9 in a row of 3 cells adds 7
            // (indices 3 to 9), so the padding below never makes more than maxGridCells cells in
            // all.
            grid_ += column + 1 - r.size();
            if (grid_ > limits_.maxGridCells)
                return QStringLiteral("%1: sayfanın dolu hücreleri, aralarındaki boş hücrelerle birlikte %2 "
                                      "hücreden geniş bir alana yayılıyor; bu kadar büyük bir sayfa okunmaz")
                    .arg(file_,
                         limits_.maxGridCells % 1000000 == 0
                             ? QStringLiteral("%1 milyon").arg(limits_.maxGridCells / 1000000)
                             : QString::number(limits_.maxGridCells));
        }
        // Pads with Empty cells up to the column, then appends the cell, or replaces what already
        // stands there when the row is longer.
        while (r.size() < column)
            r.append(SheetCell());
        if (r.size() == column)
            r.append(cell);
        else
            r[column] = cell;
        return QString();
    }

    // Marks the 0-based `row` hidden, once it holds a cell.
    void hide(qint64 row)
    {
        // A row that holds no cell is not recorded, as Sheet's hiddenRows lists only rows that
        // hold one; a row's cells must be put before hide marks it.
        if (row >= 0 && row < sheet_->rows.size() && !sheet_->rows.at(row).isEmpty())
            sheet_->hiddenRows.insert(int(row));
    }

    // Exposed so that readSharedStrings can bound the number of strings by the cell limit.
    qint64 maxCells() const { return limits_.maxCells; }
    QString tooManyCells() const
    {
        return QStringLiteral("%1: sayfada %2 hücreden fazlası dolu; bu kadar büyük bir sayfa okunmaz")
            .arg(file_)
            .arg(limits_.maxCells);
    }

    // Adds n to the same character total that put counts, so both draw on one budget. A huge n
    // forces the refusal.
    QString countText(qint64 n)
    {
        chars_ += n;
        return chars_ > limits_.maxTextChars ? textTooLong() : QString();
    }

private:
    QString textTooLong() const
    {
        return QStringLiteral("%1: sayfanın yazıları %2 milyon karakterden uzun; bu kadar büyük bir sayfa okunmaz")
            .arg(file_)
            .arg(limits_.maxTextChars / (1024 * 1024));
    }

    Sheet* sheet_;
    QString file_;
    SheetLimits limits_;
    qint64 cells_ = 0;
    qint64 chars_ = 0;
    qint64 grid_ = 0;
};

// Row and column positions past every limit stay there: sums saturate
// instead of overflowing, and the builder refuses what lands there.
constexpr qint64 kFarPosition = qint64(1) << 40;

// 2^40 lies far past every limit, yet small enough that n*10+9 and col*26+26 stay within qint64.
// nextPosition(-1, 1) gives 0, the first row or column when no number is given.
qint64 nextPosition(qint64 at, qint64 step)
{
    return qMin(kFarPosition, at + step);
}

// A row number as an attribute gives it: decimal digits only, from 1.
// Answers the 0-based row (kFarPosition for one past every limit), or -1.
qint64 parseRowNumber(QStringView text)
{
    // Digits only: "", "+1" and " 1" answer -1, and so does "0", since rows count from 1; "12"
    // answers 11.
    if (text.isEmpty())
        return -1;
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = qMin(kFarPosition, n * 10 + (c.unicode() - '0'));
    }
    return n < 1 ? -1 : n - 1;
}

QString noSheet(const QString& file, const QString& name)
{
    return QStringLiteral("%1: \"%2\" adlı bir sayfa yok").arg(file, name);
}

// ---- .xlsx

const QLatin1String kRelNs("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString resolveTarget(const QString& base, const QString& target)
{
    // A leading '/' makes the target absolute in the package; otherwise it is relative to the
    // source part's folder. Base "xl/workbook.xml" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml"; cleanPath folds "..".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : base.left(slash + 1);
    return QDir::cleanPath(dir + target);
}

QString relsOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part gives "_rels/.rels",
    // the package's own relationships.
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

// How many relationships, sheets, number formats or styles a file may list:
// more than any workbook has, few enough that their lists stay small.
constexpr int kMaxListed = 65536;

QString tooManyListed(const QString& file, const QString& part, const QString& what)
{
    return QStringLiteral("%1: dosyanın \"%2\" bölümünde %3 %4'dan fazla; dosya bozuk")
        .arg(file, part, what)
        .arg(kMaxListed);
}

QString readRels(Zip& zip, const QString& file, const QString& part, QHash<QString, Relationship>* rels)
{
    const QString relsPart = relsOf(part);
    // A part with no relationships file simply has none; that is no error.
    if (!zip.has(relsPart))
        return QString();
    return zip.readXml(relsPart, [&](QXmlStreamReader& xml) -> QString {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                // Checked before each insert, so the hash never holds more than kMaxListed
                // entries.
                if (rels->size() >= kMaxListed)
                    return tooManyListed(file, relsPart, QStringLiteral("ilişki sayısı"));
                const auto a = xml.attributes();
                // An Id given twice keeps the later entry. Every target is resolved against the
                // part the relationships belong to.
                rels->insert(a.value(QLatin1String("Id")).toString(),
                             {a.value(QLatin1String("Type")).toString(),
                              resolveTarget(part, a.value(QLatin1String("Target")).toString())});
            }
        }
        return QString();
    });
}

// Built-in number formats that show a date or a time.
bool builtInDateFormat(int id)
{
    // Used only for ids that the file's own numFmt elements do not define.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A format code shows a date or a time when a date or time letter stands
// outside its quoted texts, escapes and bracketed parts.
bool dateFormatCode(const QString& code)
{
    // "dd.mm.yyyy" answers true at its first d; "#,##0.00" and "General" hold no date letter and
    // answer false; "0 \"days\"" keeps its d inside quotes and answers false; "[Red]0.0" passes
    // over the bracket and answers false; "[h]:mm" answers true.
    bool inQuote = false;
    bool inBracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inQuote) {
            inQuote = c != QLatin1Char('"');
        } else if (inBracket) {
            inBracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            inQuote = true;
        } else if (c == QLatin1Char('[')) {
            // [h], [mm], [ss]: an elapsed time.
            const int close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = close < 0 ? QString() : code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') || inside[0] == QLatin1Char('s')))
                return true;
            inBracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // A backslash, '_' or '*' each takes the next character literally, which is skipped
            // unread.
            ++i;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
                l == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

// The styles whose cells hold dates (by their index in cellXfs).
QString readDateStyles(Zip& zip, const QString& file, const QString& part, QSet<int>* dateStyles)
{
    // Each number format judged once, when it is read: a style names its
    // format by number, however many styles name one long format.
    QHash<int, bool> codes;
    // Each numFmt's code is judged once, as it is read. At an xf the lookup sees only the numFmt
    // elements read before it.
    return zip.readXml(part, [&](QXmlStreamReader& xml) -> QString {
        bool inCellXfs = false;
        int xf = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                const auto a = xml.attributes();
                if (name == QLatin1String("numFmt")) {
                    if (codes.size() >= kMaxListed)
                        return tooManyListed(file, part, QStringLiteral("sayı biçimi sayısı"));
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                 dateFormatCode(a.value(QLatin1String("formatCode")).toString()));
                } else if (name == QLatin1String("cellXfs")) {
                    // xf elements appear outside cellXfs too; only those inside it are counted,
                    // since a cell's s attribute is an index into cellXfs.
                    inCellXfs = true;
                } else if (name == QLatin1String("xf") && inCellXfs) {
                    if (xf >= kMaxListed)
                        return tooManyListed(file, part, QStringLiteral("hücre biçimi sayısı"));
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    // A code of the file's own decides over the built-in list for the same id.
                    const auto custom = codes.constFind(id);
                    if (custom != codes.constEnd() ? *custom : builtInDateFormat(id))
                        dateStyles->insert(xf);
                    // The index counts every xf inside cellXfs, date style or not, so it matches
                    // the s attribute's numbering.
                    ++xf;
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        return QString();
    });
}

QString readSharedStrings(Zip& zip, const QString& part, SheetBuilder& builder, QStringList* strings)
{
    return zip.readXml(part, [&](QXmlStreamReader& xml) -> QString {
        QString current;
        // Text inside rPh is left out. A counter rather than a flag keeps nested rPh elements
        // balanced.
        int phonetic = 0;
        bool inT = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                // Each si starts a fresh string, and its t runs are joined, so rich text made of
                // several runs becomes one string.
                if (name == QLatin1String("si"))
                    current.clear();
                else if (name == QLatin1String("rPh"))
                    ++phonetic;
                else if (name == QLatin1String("t"))
                    inT = true;
            } else if (xml.isEndElement()) {
                const auto name = xml.name();
                if (name == QLatin1String("si")) {
                    // No more texts than a sheet may fill cells, twice over
                    // for the workbook's other sheets.
                    if (strings->size() >= 2 * builder.maxCells())
                        return builder.tooManyCells();
                    // The strings' characters count once here, on the builder readXlsxSheet sets
                    // aside for them.
                    const QString error = builder.countText(current.size());
                    if (!error.isEmpty())
                        return error;
                    strings->append(current);
                } else if (name == QLatin1String("rPh")) {
                    --phonetic;
                } else if (name == QLatin1String("t")) {
                    inT = false;
                }
            } else if (xml.isCharacters() && inT && phonetic == 0) {
                current += xml.text();
                // One string may not grow past 32767*4 characters while it is built; past that,
                // counting 2^40 characters forces the text limit's refusal.
                if (current.size() > 32767 * 4)
                    return builder.countText(qint64(1) << 40);
            }
        }
        return QString();
    });
}

// "AB12" -> column 27, row 11 (0-based); false when it is no cell reference
// (letters, then digits, nothing else: "A+5", "A 1", "1A" are none). A row or
// column past every limit answers kFarPosition, for the limits to refuse.
bool parseCellRef(QStringView ref, qint64* row, qint64* column)
{
    // "AB12": A gives 1, B gives 1*26+2 = 28, so column 27; "12" gives row 11.
    qint64 col = 0;
    int i = 0;
    while (i < ref.size() && ((ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z')) ||
                              (ref[i] >= QLatin1Char('a') && ref[i] <= QLatin1Char('z')))) {
        // Saturating at kFarPosition keeps a long run of letters from overflowing; the builder
        // then refuses the column.
        col = qMin(kFarPosition, col * 26 + (ref[i].toUpper().unicode() - 'A' + 1));
        ++i;
    }
    // A reference must start with a letter.
    if (i == 0)
        return false;
    const qint64 r = parseRowNumber(ref.mid(i));
    if (r < 0)
        return false;
    *row = r;
    *column = col - 1;
    return true;
}

QString readXlsxCells(Zip& zip, const QString& part, const QString& file, const QStringList& shared,
                      const QSet<int>& dateStyles, SheetBuilder& builder)
{
    return zip.readXml(part, [&](QXmlStreamReader& xml) -> QString {
        qint64 row = -1;
        qint64 column = -1;
        bool rowHidden = false;  // the row element holds hidden="1"
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const auto hidden = xml.attributes().value(QLatin1String("hidden"));
                // Only "1" and "true" mark a row hidden; the flag holds for every cell until the
                // next row element.
                rowHidden = hidden == QLatin1String("1") || hidden == QLatin1String("true");
                const auto r = xml.attributes().value(QLatin1String("r"));
                // A row without r follows the previous one; before any row that is row 0.
                if (r.isEmpty()) {
                    row = nextPosition(row, 1);
                } else {
                    row = parseRowNumber(r);
                    if (row < 0)
                        return QStringLiteral("%1: \"%2\" satır numarası okunamadı; dosya bozuk")
                            .arg(file, r.left(40).toString());
                }
                // Each row restarts the column count, so its cells without r land in columns 0, 1,
                // 2 and on.
                column = -1;
                continue;
            }
            if (name != QLatin1String("c"))
                continue;
            const auto a = xml.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing or unreadable s is style 0.
            const int style = a.value(QLatin1String("s")).toInt();
            // Defaults for a cell without r: the current row (0 when no row element came) and the
            // column after the previous cell.
            qint64 r = row < 0 ? 0 : row;
            qint64 c = nextPosition(column, 1);
            if (!ref.isEmpty() && !parseCellRef(ref, &r, &c))
                return QStringLiteral("%1: \"%2\" hücre adresi okunamadı; dosya bozuk").arg(file, ref.left(40));
            // An explicit r moves both the row and the column, so later cells without r go on from
            // it.
            row = r;
            column = c;
            // The cell's value: <v>, or the text of <is>.
            QString value;
            // The value and inline text are gathered while the reader walks the c element's
            // children.
            QString inlineText;
            bool hasValue = false;
            // depth counts from the c element itself; the inner loop ends at c's end, having read
            // its v, is/t and rPh.
            int depth = 1;
            int phonetic = 0;
            bool inT = false;
            bool inV = false;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    ++depth;
                    const auto n = xml.name();
                    if (n == QLatin1String("v")) {
                        inV = true;
                        hasValue = true;
                    } else if (n == QLatin1String("t")) {
                        inT = true;
                        hasValue = true;
                    } else if (n == QLatin1String("rPh")) {
                        ++phonetic;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                    const auto n = xml.name();
                    if (n == QLatin1String("v"))
                        inV = false;
                    else if (n == QLatin1String("t"))
                        inT = false;
                    else if (n == QLatin1String("rPh"))
                        --phonetic;
                } else if (xml.isCharacters()) {
                    if (inV)
                        value += xml.text();
                    else if (inT && phonetic == 0)
                        inlineText += xml.text();
                    // The same per-value cap as for shared strings.
                    if (value.size() + inlineText.size() > 32767 * 4)
                        return builder.countText(qint64(1) << 40);
                }
            }
            // On an XML error the handler answers empty, so readXml reports the broken XML with
            // its line and column.
            if (xml.hasError())
                return QString();
            // A cell with neither v nor t puts nothing, nor does one (not inline) whose v is
            // blank. An inline string may be empty and then becomes Empty through ofText.
            if (!hasValue || (type != QLatin1String("inlineStr") && value.trimmed().isEmpty()))
                continue;  // a formula never computed, or no value at all
            SheetCell cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // With t="s", v is an index into the shared strings; v="5" with five strings is
                // out of range and refuses the file.
                const qint64 i = value.trimmed().toLongLong(&ok);
                if (!ok || i < 0 || i >= shared.size())
                    return QStringLiteral("%1: %2 hücresi olmayan bir yazıyı gösteriyor; dosya bozuk")
                        .arg(file, ref);
                cell = SheetCell::ofText(shared[int(i)]);
            } else if (type == QLatin1String("inlineStr")) {
                cell = SheetCell::ofText(inlineText);
            } else if (type == QLatin1String("str")) {
                cell = SheetCell::ofText(value);
            } else if (type == QLatin1String("e")) {
                // The error text is kept to its first 40 characters.
                cell = SheetCell::ofRefused(QStringLiteral("hata hücresi (%1)").arg(value.trimmed().left(40)));
            } else if (type == QLatin1String("d")) {
                cell = SheetCell::ofRefused(QStringLiteral("tarih hücresi"));
            } else if (type == QLatin1String("b")) {
                // True only for "1"; "0" or any other value gives false.
                cell = SheetCell::ofBoolean(value.trimmed() == QLatin1String("1"));
            } else {
                if (dateStyles.contains(style)) {
                    cell = SheetCell::ofRefused(QStringLiteral("tarih hücresi"));
                } else {
                    bool ok = false;
                    const double d = value.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(d))
                        return QStringLiteral("%1: %2 hücresindeki sayı okunamadı: \"%3\"")
                            .arg(file, ref, value.left(40));
                    cell = SheetCell::ofNumber(d);
                }
            }
            // Refused cells are put too, so they count toward the cell and grid limits and keep
            // their places.
            const QString error = builder.put(r, c, cell);
            if (!error.isEmpty())
                return error;
            // hide comes after put, so the row already holds the cell.
            if (rowHidden)
                builder.hide(r);
        }
        return QString();
    });
}

// ---- .ods

const QLatin1String kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QLatin1String kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String kTextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1String kCalcExtNs("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// A missing, unreadable or zero count counts as 1; a huge one is capped at kFarPosition, which the
// limits then refuse.
qint64 repeatOf(const QXmlStreamAttributes& a, QLatin1String name)
{
    bool ok = false;
    const qint64 n = a.value(kTableNs, name).toLongLong(&ok);
    return ok && n >= 1 ? qMin<qint64>(n, kFarPosition) : 1;
}

// The text of a text:p (or any text element), spaces and tabs as ODF marks them.
QString readOdsText(QXmlStreamReader& xml, qint64 budget)
{
    // Stops as soon as the text is past budget; the caller sees it longer than budget and refuses
    // it.
    QString text;
    bool collapsed = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (text.size() > budget)
            return text;
        if (xml.isStartElement()) {
            ++depth;
            if (xml.namespaceUri() == kTextNs) {
                const auto n = xml.name();
                if (n == QLatin1String("s")) {
                    bool ok = false;
                    const qint64 c = xml.attributes().value(kTextNs, QLatin1String("c")).toLongLong(&ok);
                    const qint64 count = ok && c >= 1 ? c : 1;
                    // A text:s adds c spaces. One that would cross the budget returns a text just
                    // one past it instead of building a large string: budget 10, text 8, c 1000000
                    // gives 8+3 = 11 characters.
                    if (text.size() + count > budget)  // past the limit: the caller refuses it
                        return text + QString(int(qMax<qint64>(1, budget + 1 - text.size())), QLatin1Char(' '));
                    text += QString(int(count), QLatin1Char(' '));
                    collapsed = false;
                } else if (n == QLatin1String("tab")) {
                    text += QLatin1Char('\t');
                    collapsed = false;
                } else if (n == QLatin1String("line-break")) {
                    text += QLatin1Char('\n');
                    collapsed = false;
                } else if (n == QLatin1String("note")) {
                    // A note is skipped whole; skipCurrentElement consumes its end element, so
                    // depth is lowered here.
                    xml.skipCurrentElement();
                    --depth;
                }
            } else if (xml.namespaceUri() == kOfficeNs && xml.name() == QLatin1String("annotation")) {
                // An annotation is skipped the same way as a note.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            // White space in the XML counts as one space, none at the
            // paragraph's start or after another such space.
            for (const QChar c : xml.text()) {
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                    c == QLatin1Char('\r')) {
                    // "  a \n b" gives "a b": the leading spaces add nothing, and the run between
                    // a and b adds one space.
                    if (!text.isEmpty() && !collapsed)
                        text += QLatin1Char(' ');
                    collapsed = true;
                } else {
                    text += c;
                    collapsed = false;
                }
            }
        }
    }
    return text;
}

// Reads one table:table-cell (the reader stands on its start) into `cell`.
void readOdsCell(QXmlStreamReader& xml, SheetCell* cell, qint64 budget)
{
    // Attributes are taken at the start element, before the reader moves into the cell's children.
    const auto a = xml.attributes();
    const QString type = a.value(kOfficeNs, QLatin1String("value-type")).toString();
    const QString calcType = a.value(kCalcExtNs, QLatin1String("value-type")).toString();
    QString text;
    bool hasText = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.namespaceUri() == kTextNs && xml.name() == QLatin1String("p")) {
                // Several text:p elements become lines joined by '\n'.
                if (hasText)
                    text += QLatin1Char('\n');
                hasText = true;
                // Each paragraph gets only the budget that is left.
                text += readOdsText(xml, budget - text.size());
                if (text.size() > budget)
                    break;
            } else {
                xml.skipCurrentElement();  // annotations, drawings, nested tables
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    *cell = SheetCell();
    // A calcext error type wins over office:value-type. The numeric types read office:value and
    // ignore the shown text; a value that does not read as a finite double refuses the cell, not
    // the file. A string or untyped cell is Text only when it had a paragraph, else Empty.
    if (calcType == QLatin1String("error")) {
        // A formula's error: LibreOffice writes its text ("#N/A", "Err:502").
        *cell = SheetCell::ofRefused(QStringLiteral("hata hücresi (%1)").arg(text.trimmed().left(40)));
    } else if (type == QLatin1String("float") || type == QLatin1String("percentage")
               || type == QLatin1String("currency")) {
        bool ok = false;
        const QString v = a.value(kOfficeNs, QLatin1String("value")).toString();
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d))
            *cell = SheetCell::ofNumber(d);
        else
            *cell = SheetCell::ofRefused(QStringLiteral("sayı okunamadı (\"%1\")").arg(v.left(40)));
    } else if (type == QLatin1String("boolean")) {
        *cell = SheetCell::ofBoolean(a.value(kOfficeNs, QLatin1String("boolean-value")) == QLatin1String("true"));
    } else if (type == QLatin1String("date")) {
        *cell = SheetCell::ofRefused(QStringLiteral("tarih hücresi"));
    } else if (type == QLatin1String("time")) {
        *cell = SheetCell::ofRefused(QStringLiteral("saat hücresi"));
    } else if (hasText) {
        *cell = SheetCell::ofText(text);
    }
}

// Entered with the reader on table:table's start; reads up to that table's end element and
// returns.
QString readOdsTable(QXmlStreamReader& xml, const QString& file, SheetBuilder& builder, const SheetLimits& limits)
{
    qint64 row = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.namespaceUri() == kTableNs && xml.name() == QLatin1String("table"))
                return QString();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        const bool tableNs = xml.namespaceUri() == kTableNs;
        // Grouping elements are entered, not skipped, so the rows inside them count in their
        // order.
        if (tableNs && (n == QLatin1String("table-row-group") || n == QLatin1String("table-header-rows") ||
                        n == QLatin1String("table-rows")))
            continue;  // rows inside
        if (!tableNs || n != QLatin1String("table-row")) {
            // Anything else, table-column included, is skipped whole.
            xml.skipCurrentElement();
            continue;
        }
        const qint64 rowRepeat = repeatOf(xml.attributes(), QLatin1String("number-rows-repeated"));
        const auto visibility = xml.attributes().value(kTableNs, QLatin1String("visibility"));
        // Only "collapse" and "filter" hide a row.
        const bool hidden = visibility == QLatin1String("collapse") || visibility == QLatin1String("filter");
        QList<QPair<qint64, SheetCell>> cells;  // column, cell of this row
        qint64 column = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // Cells are read whole by readOdsCell and other children skipped, so the first end
            // element here is the row's own.
            if (xml.isEndElement())
                break;  // the row's end
            if (!xml.isStartElement())
                continue;
            const bool cellElement = xml.namespaceUri() == kTableNs &&
                                     (xml.name() == QLatin1String("table-cell") ||
                                      xml.name() == QLatin1String("covered-table-cell"));
            if (!cellElement) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeat = repeatOf(xml.attributes(), QLatin1String("number-columns-repeated"));
            SheetCell cell;
            // A budget one past maxTextChars lets an over-long text show as such.
            readOdsCell(xml, &cell, limits.maxTextChars + 1);
            if (cell.kind == SheetCell::Kind::Text && cell.text.size() > limits.maxTextChars)
                return builder.countText(cell.text.size());
            if (!cell.isEmpty()) {
                // A repeat crossing maxColumns calls put at column maxColumns only to get its
                // refusal, before any copy is made. An empty cell repeated a million times only
                // moves the column.
                if (column + repeat > limits.maxColumns)
                    return builder.put(0, limits.maxColumns, cell);
                for (qint64 k = 0; k < repeat; ++k)
                    cells.append({column + k, cell});
            }
            column = nextPosition(column, repeat);
        }
        if (!cells.isEmpty()) {
            // The same for rows: a row with cells repeated past maxRows is refused by a put at row
            // maxRows before any copy.
            if (row + rowRepeat > limits.maxRows)
                return builder.put(limits.maxRows, 0, cells.first().second);
            for (qint64 k = 0; k < rowRepeat; ++k) {
                // Each repetition puts every cell, so the cell and grid limits stop a repeat of a
                // wide row.
                for (const auto& c : cells) {
                    const QString error = builder.put(row + k, c.first, c.second);
                    if (!error.isEmpty())
                        return error;
                }
                // Each repeated row is marked after its cells are put.
                if (hidden)
                    builder.hide(row + k);
            }
        }
        // A row without cells only advances the count by its repeat, so a large run of empty rows
        // costs just this addition.
        row = nextPosition(row, rowRepeat);
    }
    (void)file;
    return QString();
}

// ---------------------------------------------------------------- writing

QString columnName(int column)
{
    // Same bijective base 26 as on reading: column 0 is "A", 26 is "AA".
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
    return s;
}

// XML 1.0 holds no control character but tab and line ends.
QString xmlSafe(const QString& text)
{
    // Drops the C0 controls other than tab, LF and CR, and U+FFFE and U+FFFF, none of which XML
    // 1.0 allows.
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            if (u != 0xFFFE && u != 0xFFFF)
                s += c;
    }
    return s;
}

QString numberText(double v)
{
    // 'g' with shortest precision: the fewest digits that read back to the same double, with an
    // exponent for very large or small values.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

class ZipWriter {
public:
    // buffer_ is declared before zip_, so it exists when zip_ is built on it.
    ZipWriter() : zip_(&buffer_)
    {
        buffer_.open(QIODevice::WriteOnly);
        ok_ = zip_.open(QuaZip::mdCreate);
    }
    void add(const QString& name, const QByteArray& data, bool stored = false)
    {
        if (!ok_)
            return;
        QuaZipFile f(&zip_);
        QuaZipNewInfo info(name);
        // A fixed timestamp, so the output does not depend on when it was written.
        info.dateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        // A stored entry uses method 0 and level 0, others deflate at level 6. A failed add leaves
        // ok_ false, and every later add then does nothing.
        ok_ = f.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED, stored ? 0 : 6) &&
              f.write(data) == data.size();
        f.close();
        ok_ = ok_ && f.getZipError() == 0;
    }
    QByteArray finish()
    {
        if (!ok_)
            return QByteArray();
        // Closing writes the zip's central directory; only then does the buffer hold a whole file.
        zip_.close();
        if (zip_.getZipError() != 0)
            return QByteArray();
        return buffer_.data();
    }

private:
    QBuffer buffer_;
    QuaZip zip_;
    bool ok_ = false;
};

QString sheetTitle(const Sheet& sheet, bool xlsx)
{
    QString name = sheet.name.trimmed();
    if (xlsx) {
        // Characters a workbook's sheet name may not hold, and its length.
        for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
            name.replace(bad, QLatin1Char(' '));
        name = xmlSafe(name).left(31).trimmed();
    }
    return name.isEmpty() ? QStringLiteral("Sayfa1") : xmlSafe(name);
}

}  // namespace

SheetRead readXlsxSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                        const SheetLimits& limits, const SheetProgress& progress, bool namesOnly)
{
    SheetRead result;
    Zip zip(bytes, fileName, limits, progress);
    // Every exit goes through done, so cancelled reflects whether any readXml was cut by the
    // progress callback.
    const auto done = [&]() -> SheetRead& {
        result.cancelled = zip.cancelled();
        return result;
    };
    if (!zip.opened()) {
        result.error = zip.openError();
        return done();
    }
    // The workbook, named by the package's relationships.
    QString workbook = QStringLiteral("xl/workbook.xml");
    QHash<QString, Relationship> rootRels;
    // The package's relationships may place the workbook elsewhere; the default path stays if none
    // has an officeDocument type. On a read error the hash holds nothing that will be used, and
    // the error is checked after the loop.
    result.error = readRels(zip, fileName, QString(), &rootRels);
    for (const Relationship& r : std::as_const(rootRels))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbook = r.target;
    if (!result.error.isEmpty())
        return done();
    QHash<QString, Relationship> rels;
    result.error = readRels(zip, fileName, workbook, &rels);
    if (!result.error.isEmpty())
        return done();
    QList<QPair<QString, QString>> sheets;  // name, relationship id
    // The sheets in workbook order, each with the relationship id that finds its part.
    result.error = zip.readXml(workbook, [&](QXmlStreamReader& xml) -> QString {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                if (sheets.size() >= kMaxListed)
                    return tooManyListed(fileName, workbook, QStringLiteral("sayfa sayısı"));
                const auto a = xml.attributes();
                sheets.append({a.value(QLatin1String("name")).toString(), a.value(kRelNs, QLatin1String("id")).toString()});
            }
        }
        return QString();
    });
    if (!result.error.isEmpty())
        return done();
    for (const auto& s : sheets)
        result.sheetNames.append(s.first);
    // A names-only read ends after the workbook, reading no strings, styles or cells.
    if (namesOnly)
        return done();
    // indexOf finds the first sheet with exactly that name, -1 when none has it.
    int chosen = sheetName.isEmpty() ? 0 : int(result.sheetNames.indexOf(sheetName));
    if (sheets.isEmpty()) {
        result.error = QStringLiteral("%1: dosyada hiç sayfa yok").arg(fileName);
        return done();
    }
    if (chosen < 0) {
        result.error = noSheet(fileName, sheetName);
        return done();
    }
    // The sheet's r:id must name one of the workbook's relationships.
    const auto rel = rels.constFind(sheets[chosen].second);
    if (rel == rels.constEnd()) {
        result.error = QStringLiteral("%1: \"%2\" sayfasının bölümü bulunamadı; dosya bozuk").arg(fileName, sheets[chosen].first);
        return done();
    }
    result.sheet.name = sheets[chosen].first;
    SheetBuilder builder(&result.sheet, fileName, limits);
    QStringList shared;
    QSet<int> dateStyles;
    // One shared-strings part and one styles part, each the first by its
    // relationship's id: a workbook has one of each, and a file that names
    // thousands costs no more than one.
    QString sharedId;
    // One id per part type.
    QString stylesId;
    for (auto r = rels.constBegin(); r != rels.constEnd(); ++r) {
        QString* id = r->type.endsWith(QLatin1String("/sharedStrings")) ? &sharedId
                      : r->type.endsWith(QLatin1String("/styles"))      ? &stylesId
                                                                         : nullptr;
        // The id that is smallest as a string wins, so "rId10" sorts before "rId2".
        if (id && (id->isEmpty() || r.key() < *id))
            *id = r.key();
    }
    // A missing part is passed over, so a workbook without shared strings or styles still reads.
    if (!sharedId.isEmpty() && zip.has(rels.value(sharedId).target))
        result.error = readSharedStrings(zip, rels.value(sharedId).target, builder, &shared);
    if (result.error.isEmpty() && !stylesId.isEmpty() && zip.has(rels.value(stylesId).target))
        result.error = readDateStyles(zip, fileName, rels.value(stylesId).target, &dateStyles);
    if (!result.error.isEmpty())
        return done();
    // The shared strings counted once; the cells count their own texts.
    SheetBuilder cells(&result.sheet, fileName, limits);
    // A fresh builder starts the cell, grid and character counts at zero for the sheet's own
    // cells.
    result.error = readXlsxCells(zip, rel->target, fileName, shared, dateStyles, cells);
    // The sheet is cleared on any error, so no partial sheet is returned.
    if (!result.error.isEmpty())
        result.sheet = Sheet();
    return done();
}

SheetRead readOdsSheet(const QByteArray& bytes, const QString& fileName, const QString& sheetName,
                       const SheetLimits& limits, const SheetProgress& progress, bool namesOnly)
{
    SheetRead result;
    Zip zip(bytes, fileName, limits, progress);
    if (!zip.opened()) {
        result.error = zip.openError();
        return result;
    }
    bool found = false;
    SheetBuilder builder(&result.sheet, fileName, limits);
    // content.xml is streamed once: every table's name is listed, the chosen one is read in place
    // and the others are skipped.
    result.error = zip.readXml(QStringLiteral("content.xml"), [&](QXmlStreamReader& xml) -> QString {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.namespaceUri() != kTableNs || xml.name() != QLatin1String("table"))
                continue;
            if (result.sheetNames.size() >= kMaxListed)
                return tooManyListed(fileName, QStringLiteral("content.xml"), QStringLiteral("sayfa sayısı"));
            const QString name = xml.attributes().value(kTableNs, QLatin1String("name")).toString();
            result.sheetNames.append(name);
            // The first table with a matching name, or the first table when none is asked for;
            // later tables with the same name are only listed.
            if (!namesOnly && !found && (sheetName.isEmpty() || name == sheetName)) {
                found = true;
                result.sheet.name = name;
                const QString error = readOdsTable(xml, fileName, builder, limits);
                if (!error.isEmpty())
                    return error;
            } else {
                xml.skipCurrentElement();
            }
        }
        return QString();
    });
    // A names-only read of a file without a table is still an error.
    if (result.error.isEmpty() && namesOnly && result.sheetNames.isEmpty())
        result.error = QStringLiteral("%1: dosyada hiç sayfa yok").arg(fileName);
    // With a name asked for and tables present, a missing match gives noSheet; otherwise the file
    // has no sheet.
    if (result.error.isEmpty() && !found && !namesOnly)
        result.error = sheetName.isEmpty() || result.sheetNames.isEmpty()
                           ? QStringLiteral("%1: dosyada hiç sayfa yok").arg(fileName)
                           : noSheet(fileName, sheetName);
    if (!result.error.isEmpty())
        result.sheet = Sheet();
    // Set on every path after the zip opened, error or not.
    result.cancelled = zip.cancelled();
    return result;
}

QByteArray xlsxBytes(const Sheet& sheet)
{
    // A single sheet is written as a one-sheet workbook.
    return xlsxBytes(QList<Sheet>{sheet});
}

QByteArray xlsxBytes(const QList<Sheet>& sheets)
{
    QList<QByteArray> parts;
    for (const Sheet& sheet : sheets) {
        QByteArray data;
        QXmlStreamWriter w(&data);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("worksheet"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        w.writeStartElement(QStringLiteral("sheetData"));
        // Every row and cell carries an explicit r, so empty rows and cells left out keep the
        // others in place.
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const SheetRow& row = sheet.rows[r];
            bool any = false;
            for (int c = 0; c < row.size(); ++c) {
                const SheetCell& cell = row[c];
                if (cell.isEmpty())
                    continue;
                if (!any) {
                    w.writeStartElement(QStringLiteral("row"));
                    w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
                    any = true;
                }
                w.writeStartElement(QStringLiteral("c"));
                w.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
                // A number goes into v. Every other filled cell, a refused one included, becomes
                // an inline string of its text, with xml:space="preserve" so that edge spaces are
                // kept.
                if (cell.kind == SheetCell::Kind::Number) {
                    w.writeTextElement(QStringLiteral("v"), numberText(cell.number));
                } else {
                    w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                    w.writeStartElement(QStringLiteral("is"));
                    w.writeStartElement(QStringLiteral("t"));
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(xmlSafe(cell.text));
                    w.writeEndElement();
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            // A row with no filled cell gets no row element.
            if (any)
                w.writeEndElement();
        }
        w.writeEndDocument();
        parts << data;
    }
    QByteArray workbook;
    {
        QXmlStreamWriter w(&workbook);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("workbook"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        w.writeNamespace(kRelNs, QStringLiteral("r"));
        w.writeStartElement(QStringLiteral("sheets"));
        for (int i = 0; i < sheets.size(); ++i) {
            w.writeStartElement(QStringLiteral("sheet"));
            // The name is made fit for a workbook, or "Sayfa1".
            w.writeAttribute(QStringLiteral("name"), sheetTitle(sheets[i], true));
            w.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
            // Sheet i takes rId(i+1), and the styles relationship takes the next id, rId(n+1), so
            // the ids do not collide.
            w.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId") + QString::number(i + 1));
            w.writeEndElement();
        }
        w.writeEndDocument();
    }
    QByteArray sheetTypes, sheetRels;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheetTypes += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheetRels += "<Relationship Id=\"rId" + n + "\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    const QByteArray stylesId = "rId" + QByteArray::number(sheets.size() + 1);
    // Each worksheet part needs its own Override; the other xml parts take their types from these
    // entries.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        + sheetTypes +
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + sheetRels + "<Relationship Id=\"" + stylesId + "\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    // One cellXfs entry: the style that every written cell uses, since none carries an s
    // attribute.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "</styleSheet>";
    // A failed add makes finish answer an empty array.
    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), types);
    zip.add(QStringLiteral("_rels/.rels"), rootRels);
    zip.add(QStringLiteral("xl/workbook.xml"), workbook);
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels);
    zip.add(QStringLiteral("xl/styles.xml"), styles);
    for (int i = 0; i < parts.size(); ++i)
        zip.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), parts[i]);
    return zip.finish();
}

namespace {

// A paragraph's text with runs of spaces, tabs as ODF marks them.
void writeOdsParagraph(QXmlStreamWriter& w, const QString& line)
{
    // "a  b" writes "a ", then one text:s, then "b". A single inner space stays in the run; a
    // space at either end, or a run of two or more, is written as text:s, with c when there is
    // more than one.
    w.writeStartElement(kTextNs, QStringLiteral("p"));
    QString run;
    int i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == QLatin1Char('\t')) {
            w.writeCharacters(run);
            run.clear();
            w.writeEmptyElement(kTextNs, QStringLiteral("tab"));
            ++i;
        } else if (c == QLatin1Char(' ') && (i == 0 || i + 1 == line.size() || line[i + 1] == QLatin1Char(' '))) {
            // A space at either end, or a run of spaces: counted.
            int n = 0;
            // Counts the whole run of spaces starting at i.
            while (i + n < line.size() && line[i + n] == QLatin1Char(' '))
                ++n;
            // A run with text on both sides keeps one space as text and counts the rest; "x   y"
            // writes "x ", then a text:s with c="2".
            const bool inner = i > 0 && i + n < line.size();
            if (inner) {
                run += QLatin1Char(' ');
                --n;
            }
            w.writeCharacters(run);
            run.clear();
            if (n > 0) {
                w.writeEmptyElement(kTextNs, QStringLiteral("s"));
                // c defaults to 1, so it is written only when n is 2 or more.
                if (n > 1)
                    w.writeAttribute(kTextNs, QStringLiteral("c"), QString::number(n));
            }
            i += n + (inner ? 1 : 0);
        } else {
            run += c;
            ++i;
        }
    }
    w.writeCharacters(run);
    w.writeEndElement();
}

}  // namespace

QByteArray odsBytes(const Sheet& sheet)
{
    return odsBytes(QList<Sheet>{sheet});
}

QByteArray odsBytes(const QList<Sheet>& sheets)
{
    QByteArray content;
    {
        QXmlStreamWriter w(&content);
        // The namespaces are declared before the root, so it and every later element use the
        // office, table and text prefixes.
        w.writeStartDocument(QStringLiteral("1.0"));
        w.writeNamespace(kOfficeNs, QStringLiteral("office"));
        w.writeNamespace(kTableNs, QStringLiteral("table"));
        w.writeNamespace(kTextNs, QStringLiteral("text"));
        w.writeStartElement(kOfficeNs, QStringLiteral("document-content"));
        w.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
        w.writeStartElement(kOfficeNs, QStringLiteral("body"));
        w.writeStartElement(kOfficeNs, QStringLiteral("spreadsheet"));
        for (const Sheet& sheet : sheets) {
            // At least one column, even for a sheet with no rows.
            int columns = 1;
            for (const SheetRow& row : sheet.rows)
                columns = qMax(columns, int(row.size()));
            w.writeStartElement(kTableNs, QStringLiteral("table"));
            w.writeAttribute(kTableNs, QStringLiteral("name"), sheetTitle(sheet, false));
            // One table-column repeated over the widest row.
            w.writeEmptyElement(kTableNs, QStringLiteral("table-column"));
            w.writeAttribute(kTableNs, QStringLiteral("number-columns-repeated"), QString::number(columns));
            for (const SheetRow& row : sheet.rows) {
                w.writeStartElement(kTableNs, QStringLiteral("table-row"));
                // A row with no cells still gets one empty cell.
                if (row.isEmpty())
                    w.writeEmptyElement(kTableNs, QStringLiteral("table-cell"));
                for (const SheetCell& cell : row) {
                    // Empty cells are written as empty table-cells, so the cells after them keep
                    // their columns.
                    if (cell.isEmpty()) {
                        w.writeEmptyElement(kTableNs, QStringLiteral("table-cell"));
                        continue;
                    }
                    w.writeStartElement(kTableNs, QStringLiteral("table-cell"));
                    if (cell.kind == SheetCell::Kind::Number) {
                        // The number goes into office:value and is also shown as the paragraph
                        // text.
                        w.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("float"));
                        w.writeAttribute(kOfficeNs, QStringLiteral("value"), numberText(cell.number));
                        w.writeTextElement(kTextNs, QStringLiteral("p"), numberText(cell.number));
                    } else {
                        w.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
                        // Each line of the text becomes its own text:p.
                        for (const QString& line : xmlSafe(cell.text).split(QLatin1Char('\n')))
                            writeOdsParagraph(w, line);
                    }
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();  // table
        }
        w.writeEndDocument();
    }
    const QByteArray mime = "application/vnd.oasis.opendocument.spreadsheet";
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "office:version=\"1.2\"/>";
    ZipWriter zip;
    // The mimetype entry is added first and stored uncompressed, as ODF requires of that entry.
    zip.add(QStringLiteral("mimetype"), mime, true);
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest);
    zip.add(QStringLiteral("styles.xml"), styles);
    // content.xml is the one part readOdsSheet reads.
    zip.add(QStringLiteral("content.xml"), content);
    return zip.finish();
}

}  // namespace zeva
