#include "platform/turkishtext.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace zeva {

namespace {

constexpr char16_t kDottedCapitalI = 0x0130;  // İ
constexpr char16_t kDotlessSmallI = 0x0131;   // ı

// The letters in Turkish order, with the three that Turkish words borrow
// (q, w, x) where the alphabets that hold them put them.
const QString& alphabet()
{
    static const QString letters = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
    return letters;
}

// The place of one character (already lower case) in the order: blanks and
// punctuation first, then digits, then the letters of the alphabet; a letter
// with a mark the alphabet does not have ("â") goes with its base letter.
int rank(QChar c)
{
    const int at = static_cast<int>(alphabet().indexOf(c));
    if (at >= 0)
        return 2000 + at * 4;
    if (c.isDigit())
        return 1000 + c.digitValue();
    if (c.isLetter()) {
        const QString base = c.decomposition();
        if (!base.isEmpty() && c.decompositionTag() == QChar::Canonical) {
            const int b = static_cast<int>(alphabet().indexOf(base.at(0)));
            if (b >= 0)
                return 2000 + b * 4 + 1;
        }
        return 3000 + c.unicode();
    }
    return c.unicode() < 1000 ? static_cast<int>(c.unicode()) : 999;
}

// An FTS5 string: in double quotes, a quote inside doubled.
QString quoted(const QString& word)
{
    QString q = word;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

QString turkishLower(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('I'))
            out += QChar(kDotlessSmallI);
        else if (c == QChar(kDottedCapitalI))
            out += QLatin1Char('i');
        else
            out += c.toLower();
    }
    return out;
}

bool turkishContains(const QString& text, const QString& part)
{
    return turkishLower(text).contains(turkishLower(part));
}

int turkishCompare(const QString& a, const QString& b)
{
    const QString la = turkishLower(a);
    const QString lb = turkishLower(b);
    const qsizetype n = std::min(la.size(), lb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ra = rank(la.at(i));
        const int rb = rank(lb.at(i));
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    if (la.size() != lb.size())
        return la.size() < lb.size() ? -1 : 1;
    // The same letters: a fixed order for the cases, then the marks.
    const int byCase = a.compare(b);
    return byCase < 0 ? -1 : (byCase > 0 ? 1 : 0);
}

QString helpSearchQuery(const QString& words)
{
    // The words are the runs of letters and digits; everything else (hyphens,
    // quotes, the search syntax's own signs) only parts them.
    QStringList found;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            found << std::exchange(word, QString());
    };
    for (const QChar c : words) {
        if (c.isLetterOrNumber() || c.isMark())
            word += c;
        else
            flush();
    }
    flush();

    QStringList groups;
    for (const QString& w : std::as_const(found)) {
        // The search folds letter case itself as the other alphabets do: "I"
        // and "İ" both become "i". So the word goes as Turkish writes it in
        // lower case ("sınır" for "SINIR"), and with "ı" as "i" too for a page
        // that writes it in capitals ("SINIR" is kept as "sinir").
        const QString lower = turkishLower(w);
        QStringList forms{lower};
        QString dotted = lower;
        dotted.replace(QChar(kDotlessSmallI), QLatin1Char('i'));
        forms << dotted;
        // A word of three letters or more finds its suffixed forms, also
        // where the suffix softens its last consonant ("inek" -> "ineği",
        // "kitap" -> "kitabı", "ağaç" -> "ağacı", "kanat" -> "kanadı").
        const bool stem = lower.size() >= 3;
        if (stem) {
            static const QList<QPair<QChar, QChar>> softened = {
                {QLatin1Char('k'), QChar(0x011F)},  // ğ
                {QLatin1Char('p'), QLatin1Char('b')},
                {QChar(0x00E7), QLatin1Char('c')},  // ç
                {QLatin1Char('t'), QLatin1Char('d')},
            };
            for (const auto& [hard, soft] : softened)
                if (lower.endsWith(hard))
                    for (const QString& f : QStringList(forms))
                        forms << f.left(f.size() - 1) + soft;
        }
        forms.removeDuplicates();
        QStringList terms;
        for (const QString& f : std::as_const(forms))
            terms << quoted(f) + (stem ? QStringLiteral("*") : QString());
        groups << (terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    return groups.join(QStringLiteral(" AND "));
}

}  // namespace zeva
