// Turkish letter case and alphabetical order, as the help's index and search
// use them.
#include "platform/turkishtext.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace zeva {
namespace {

TEST(TurkishText, LowerCaseFollowsTheTurkishRules)
{
    EXPECT_EQ(turkishLower(QStringLiteral("İNEK SINIR ILIK İÇ Ğ Ş Ö Ü Ç")), QStringLiteral("inek sınır ılık iç ğ ş ö ü ç"));
    EXPECT_TRUE(turkishContains(QStringLiteral("Işık"), QStringLiteral("IŞI")));
    EXPECT_TRUE(turkishContains(QStringLiteral("İnek"), QStringLiteral("inek")));
    EXPECT_FALSE(turkishContains(QStringLiteral("Işık"), QStringLiteral("işik")));
    EXPECT_FALSE(turkishContains(QStringLiteral("İnek"), QStringLiteral("ınek")));
}

TEST(TurkishText, WordsSortInTheOrderOfTheTurkishAlphabet)
{
    const QStringList sorted{"Aç...", "Ağırlık birimi", "Azami Fiyat", "cadde", "Çözüm", "Gölge", "gölge", "ğ",
                             "ılık", "Işık", "iç", "İnek", "Ökse", "Özet", "pazar", "Şerit", "Üre", "Zeytin"};
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [](const QString& a, const QString& b) { return turkishCompare(a, b) < 0; });
    EXPECT_EQ(shuffled, sorted);
    EXPECT_EQ(turkishCompare(QStringLiteral("Aç"), QStringLiteral("Aç")), 0);
    EXPECT_NE(turkishCompare(QStringLiteral("gölge"), QStringLiteral("Gölge")), 0);
}

// A page the full-text index found is kept only when it holds every word by
// the Turkish letter case: "ı" and "i" are other letters, a capital "I" is
// "ı" and "İ" is "i", the marks of the other letters do not count (as in the
// index: "golge" finds "gölge"), and a word of three letters or more goes on
// with a suffix (its last consonant softened too).
TEST(TurkishText, APageHoldsTheWordsByTheTurkishLetterCase)
{
    const struct {
        const char* text;
        const char* words;
        bool holds;
    } cases[] = {
        {"Aynı isimde iki kullanıcı olamaz.", "ısı", false},
        {"Aynı isimde iki kullanıcı olamaz.", "isi", true},
        {"YEMİN ISI DEĞERİ", "ısı", true},
        {"YEMİN ISI DEĞERİ", "isi", false},
        {"İSİM", "isim", true},
        {"İSİM", "ısım", false},
        {"Örnek: INEK1.ZVF", "INEK", true},
        {"Örnek: INEK1.ZVF", "inek", false},
        {"Gebe ve süt veren inek", "INEK", false},
        {"Gebe ve süt veren inek", "İNEK", true},
        {"ineğin ihtiyacı", "inek", true},
        {"kitabı", "kitap", true},
        {"Sınırların gölge fiyatı", "SINIR gölge", true},
        {"Sınırların gölge fiyatı", "sinir gölge", false},
        {"Sınırların gölge fiyatı", "sınır fiyatlar", false},
        {"Gölge fiyatı", "golge", true},
        {"ÇÖZÜM RAPORU", "cozum", true},
        {"Çözüm raporu", "ÇÖZÜM", true},
        {"YEMİN ISI DEĞERİ", "ISI", true},
        {"YEMİN ISI DEĞERİ", "İSİ", false},
        {"Ca ve P", "ca", true},
        {"Cam", "ca", false},  // two letters: the word itself only
        {"bir metin", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turkishTextHasWords(QString::fromUtf8(c.text), QString::fromUtf8(c.words)), c.holds)
            << c.text << " / " << c.words;
}

}  // namespace
}  // namespace zeva
