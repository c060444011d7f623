#pragma once
// Turkish letter case and alphabetical order for what the user searches and
// reads in lists: "İ" is the capital of "i" and "I" that of "ı", and "ç", "ğ",
// "ı", "ö", "ş", "ü" have their own places in the alphabet ("Aç" before "Ağ"
// before "Az"). Also the query the help's full-text search is given for the
// words the user types.

#include <QString>

namespace zeva {

// Lower case by the Turkish rules: "I" -> "ı", "İ" -> "i", the rest as Unicode
// has it.
QString turkishLower(const QString& text);

// TRUE when `part` occurs in `text`, letter case aside by the Turkish rules.
bool turkishContains(const QString& text, const QString& part);

// Alphabetical order in Turkish, letter case aside (by the Turkish rules),
// with the same text in another case after it in a fixed order: below zero
// when `a` comes first, zero when both are the same text.
int turkishCompare(const QString& a, const QString& b);

// The query for the help's full-text search (an SQLite FTS5 expression) that
// finds the pages holding every word of `words`, each in any letter case by the
// Turkish rules and with any suffix after it ("inek" finds "İnek", "inekler" and
// "ineğin"). Empty when `words` holds no word.
QString helpSearchQuery(const QString& words);

// TRUE when `text` holds every word of `words` by the rules of the search
// above, read by the Turkish letter case: "ı" and "i" are other letters
// ("ısı" is not "isi"; "ISI" is "ısı", "İSİ" is "isi"); the marks of the
// other letters count as the index counts them, not at all ("golge" finds
// "gölge"). The full-text index folds "I" and "İ" alike, so the pages it finds
// are read again with this.
bool turkishTextHasWords(const QString& text, const QString& words);

}  // namespace zeva
