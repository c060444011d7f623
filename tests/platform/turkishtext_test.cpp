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

}  // namespace
}  // namespace zeva
