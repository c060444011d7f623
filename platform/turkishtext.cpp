#include "platform/turkishtext.h"

#include <QList>
#include <QSet>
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

namespace {

// A word the user searches for: the forms it is found in, in lower case by
// the Turkish rules ("ı" and "i" kept apart), and whether a form may go on
// with a suffix.
struct SearchWord {
    QStringList forms;
    bool stem = false;
};

QList<SearchWord> searchWords(const QString& words)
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

    QList<SearchWord> out;
    for (const QString& w : std::as_const(found)) {
        SearchWord sw;
        const QString lower = turkishLower(w);
        sw.forms << lower;
        // A word of three letters or more finds its suffixed forms, also
        // where the suffix softens its last consonant ("inek" -> "ineği",
        // "kitap" -> "kitabı", "ağaç" -> "ağacı", "kanat" -> "kanadı").
        sw.stem = lower.size() >= 3;
        if (sw.stem) {
            static const QList<QPair<QChar, QChar>> softened = {
                {QLatin1Char('k'), QChar(0x011F)},  // ğ
                {QLatin1Char('p'), QLatin1Char('b')},
                {QChar(0x00E7), QLatin1Char('c')},  // ç
                {QLatin1Char('t'), QLatin1Char('d')},
            };
            for (const auto& [hard, soft] : softened)
                if (lower.endsWith(hard))
                    sw.forms << lower.left(lower.size() - 1) + soft;
        }
        out << sw;
    }
    return out;
}

}  // namespace

QString helpSearchQuery(const QString& words)
{
    QStringList groups;
    for (const SearchWord& w : searchWords(words)) {
        // The search folds letter case itself as the other alphabets do: "I"
        // and "İ" both become "i". So each form goes as Turkish writes it in
        // lower case ("sınır" for "SINIR"), and with "ı" as "i" too for a page
        // that writes it in capitals ("SINIR" is kept as "sinir"); the pages
        // found are then read by the Turkish rules (turkishTextHasWords).
        QStringList forms;
        for (const QString& f : w.forms) {
            QString dotted = f;
            dotted.replace(QChar(kDotlessSmallI), QLatin1Char('i'));
            forms << f << dotted;
        }
        forms.removeDuplicates();
        QStringList terms;
        for (const QString& f : std::as_const(forms))
            terms << quoted(f) + (w.stem ? QStringLiteral("*") : QString());
        groups << (terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    return groups.join(QStringLiteral(" AND "));
}

namespace {

// Without the marks over and under the letters, as the full-text index reads
// them ("gölge" is found by "golge"): "ı" has none and stays "ı".
QString withoutMarks(const QString& lower)
{
    QString out;
    for (const QChar c : lower.normalized(QString::NormalizationForm_D))
        if (!c.isMark())
            out += c;
    return out;
}

}  // namespace

bool turkishTextHasWords(const QString& text, const QString& words)
{
    QList<SearchWord> wanted = searchWords(words);
    if (wanted.isEmpty())
        return false;
    for (SearchWord& w : wanted)
        for (QString& f : w.forms)
            f = withoutMarks(f);
    // The text's words, in lower case by the Turkish rules.
    QSet<QString> tokens;
    QString token;
    for (const QChar c : withoutMarks(turkishLower(text))) {
        if (c.isLetterOrNumber() || c.isMark()) {
            token += c;
        } else if (!token.isEmpty()) {
            tokens.insert(std::exchange(token, QString()));
        }
    }
    if (!token.isEmpty())
        tokens.insert(token);
    for (const SearchWord& w : wanted) {
        bool found = false;
        for (const QString& t : std::as_const(tokens)) {
            for (const QString& f : w.forms)
                if (w.stem ? t.startsWith(f) : t == f) {
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        if (!found)
            return false;
    }
    return true;
}

}  // namespace zeva
