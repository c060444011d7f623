/*
 * Converts between Windows-1254 bytes and QString. Bytes below 0x80 pass through as themselves in
 * both directions. Higher bytes are looked up in the 128-entry kHigh table: directly by index when
 * decoding, and by searching for the character in byteOf when encoding. Every character becomes
 * exactly one byte and every byte one character, so input and output always have the same length.
 */
#include "platform/codec.h"

#include <array>
#include <cstring>

namespace zeva::cp1254 {
namespace {

// Unicode of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,  // F8
};

// Gives the byte for c, or -1 when no entry of kHigh holds it. The first matching entry wins, and
// a high character costs up to 128 comparisons.
int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    // The bytes below 0x80 are Latin-1's (Qt widens them fast); only the
    // high ones are looked up.
    QString out = QString::fromLatin1(bytes);
    qsizetype i = firstHighByte(bytes);
    if (i == bytes.size())
        return out;
    // Latin-1 widening gives one QChar per byte, so place i in bytes is place i in out. The high
    // bytes can therefore be overwritten in place, starting from the first one found.
    QChar* d = out.data();
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b >= 0x80)
            d[i] = QChar(kHigh[b - 0x80]);
    }
    return out;
}

qsizetype firstHighByte(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Eight bytes at a time while none has its top bit set.
    for (; i + 8 <= n; i += 8) {
        // memcpy reads the eight bytes without needing an aligned load. The mask tests the top bit
        // of every byte, so byte order does not matter. A hit only stops the fast loop; the byte
        // loop below then finds which of the eight it was.
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return i;
    return n;
}

QByteArray encode(const QString& text, char replacement, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar c : text) {
        const int b = byteOf(c);
        // A surrogate pair is two QChars, and the table holds neither half, so a character outside
        // the BMP becomes two replacement bytes.
        if (b < 0) {
            all = false;
            out.append(replacement);
        } else {
            out.append(static_cast<char>(b));
        }
    }
    if (ok)
        *ok = all;
    return out;
}

bool canEncode(QChar c)
{
    return byteOf(c) >= 0;
}

bool canEncode(const QString& text)
{
    for (QChar c : text)
        if (!canEncode(c))
            return false;
    return true;
}

}  // namespace zeva::cp1254
