#pragma once
// Runtime helpers shared by every part of the program: number <-> text in the
// program's own fixed format (always with a point, whatever the locale says),
// padding, rounding, dates and the two string comparisons.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <cstring>

namespace zeva {

// Number as text right-aligned in `width` characters with `decimals` decimals.
// A number that does not fit is shown as `width` asterisks. Width 0: as many
// characters as the number needs (one asterisk for infinity and NaN).
QString Str(double value, int width, int decimals = 0);

// Text to number: leading blanks skipped, an optional sign, digits with at most
// one point; reading stops at the first other character. 0 when nothing numeric.
double Val(const QString& text);

// Pad with blanks (or cut) to exactly `width` characters. PadL aligns right,
// PadR aligns left, PadC centres. A text longer than `width` keeps its first
// `width` characters in all three.
QString PadL(const QString& text, int width, QChar fill = QLatin1Char(' '));
QString PadR(const QString& text, int width, QChar fill = QLatin1Char(' '));
QString PadC(const QString& text, int width, QChar fill = QLatin1Char(' '));

// Leading and trailing blanks removed (blanks only, not other white space).
QString AllTrim(const QString& text);

// The place of the first character from `from` on that is not a blank
// (U+0020, or the byte 0x20); the size when there is none. Blanks are passed
// over eight bytes at a time: fields and cells are mostly blanks.
template <typename Char>
qsizetype firstNonBlankOf(const Char* c, qsizetype n, qsizetype from)
{
    constexpr qsizetype step = sizeof(std::uint64_t) / sizeof(Char);
    constexpr std::uint64_t blanks = sizeof(Char) == 1 ? 0x2020202020202020ull : 0x0020002000200020ull;
    qsizetype i = from;
    for (; n - i >= step; i += step) {
        std::uint64_t word;
        std::memcpy(&word, c + i, sizeof word);
        if (word != blanks)
            break;
    }
    while (i < n && c[i] == Char(' '))
        ++i;
    return i;
}

inline qsizetype firstNonBlank(QStringView text, qsizetype from = 0)
{
    return firstNonBlankOf(text.utf16(), text.size(), from);
}

inline qsizetype firstNonBlank(QByteArrayView bytes, qsizetype from = 0)
{
    return firstNonBlankOf(bytes.data(), bytes.size(), from);
}

QString LTrim(const QString& text);
QString RTrim(const QString& text);

// Round half away from zero at `decimals` decimals.
double Round(double value, int decimals);

// Dates are written and read as dd.mm.yyyy.
QString DateText(const QDate& date);
QDate DateFromText(const QString& text);

// Exact comparison: same characters, same length.
bool ExactEqual(const QString& a, const QString& b);
// The non-exact comparison: TRUE when `a` begins with `b` (an empty `b` matches
// everything).
bool BeginsWith(const QString& a, const QString& b);

// The general conversion of any value to text: a text stays as it is, a
// logical reads ".T." or ".F.", a whole number its digits, a fractional number
// its digits with a point, a date dd.mm.yyyy, an absent value "NIL".
QString AsString(const QVariant& value);

// Whether a value holds a number (of any of the numeric types; not a logical).
bool isNumberValue(const QVariant& value);

// The runtime's deleted setting: TRUE (the program's setting) hides records
// marked deleted from table walks. Servers read it when they are built.
bool SetDeleted();
// Sets it and returns the setting it had before.
bool SetDeleted(bool hide);

}  // namespace zeva
