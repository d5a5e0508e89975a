// Letter case and alphabetical order the Turkish way, checked against lists
// written out by hand from the Turkish alphabet.
#include "TestSupport.h"
#include "TurkishText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {
QString u(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(TurkishText, CaseOfTheDottedAndDotlessI)
{
    const struct {
        const char *text, *upper, *lower;
    } cases[] = {
        {"İZMİR", "İZMİR", "izmir"},
        {"izmir", "İZMİR", "izmir"},
        {"ISPARTA", "ISPARTA", "ısparta"},
        {"ılık", "ILIK", "ılık"},
        {"Şişli", "ŞİŞLİ", "şişli"},
        {"ŞIŞLI", "ŞIŞLI", "şışlı"},
        {"çöğüş ÇÖĞÜŞ", "ÇÖĞÜŞ ÇÖĞÜŞ", "çöğüş çöğüş"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TurkishText::ToLower(u(c.text)), u(c.lower)) << c.text;
        EXPECT_EQ(TurkishText::ToUpper(u(c.text)), u(c.upper)) << c.text;
    }
    // Five letters, no combining dot; "ß" has no one-letter capital and stays.
    EXPECT_EQ(TurkishText::ToLower(u("İZMİR")).size(), 5);
    EXPECT_EQ(TurkishText::ToUpper(u("Straße")), u("STRAßE"));
    // A letter outside the basic plane keeps its pair of code units.
    EXPECT_EQ(TurkishText::ToLower(u("\xF0\x90\x90\x80")), u("\xF0\x90\x90\xA8")); // Deseret long I
}

TEST(TurkishText, CaseBlindSearches)
{
    EXPECT_TRUE(TurkishText::SameText(u("ŞİŞLİ"), u("Şişli")));
    EXPECT_FALSE(TurkishText::SameText(u("ŞIŞLI"), u("Şişli")));
    EXPECT_TRUE(TurkishText::ContainsText(u("İstanbul Şişli Şubesi"), u("ŞİŞLİ")));
    EXPECT_FALSE(TurkishText::ContainsText(u("İstanbul Şişli Şubesi"), u("ŞIŞLI")));
    EXPECT_TRUE(TurkishText::ContainsText(u("Sarıyer"), u("SARIYER")));
    EXPECT_FALSE(TurkishText::ContainsText(u("Sarıyer"), u("SARİYER")));
    EXPECT_TRUE(TurkishText::StartsText(u("ılgaz"), u("IL")));
    EXPECT_FALSE(TurkishText::StartsText(u("ilgaz"), u("IL")));
    EXPECT_TRUE(TurkishText::EndsText(u("Kadıköy"), u("KÖY")));
    EXPECT_TRUE(TurkishText::ContainsText(u("abc"), QString()));
}

TEST(TurkishText, AlphabeticalOrder)
{
    // Ç after C, Ğ after G, I/ı before İ/i, Ö after O, Ş after S, Ü after U;
    // letter case does not decide the order.
    const QStringList expected = {
        u("Ceyhan"), u("çanakkale"), u("Çorum"), u("Gebze"), u("Giresun"), u("Ğ harfi"), u("Hatay"),
        u("ılgaz"),  u("Irmak"),     u("İğdır"), u("izmir"), u("Jale"),    u("Ordu"),   u("Ödemiş"),
        u("Sarıyer"), u("Siirt"),    u("Şişli"), u("Uşak"),  u("Ümraniye"), u("Van"),   u("Zonguldak"),
    };
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[12]);
    std::stable_sort(shuffled.begin(), shuffled.end(), TurkishText::CollatesBefore);
    EXPECT_EQ(shuffled, expected);

    EXPECT_EQ(TurkishText::Collate(u("ALİ"), u("ali")), 0);
    EXPECT_NE(TurkishText::Collate(u("ALI"), u("ali")), 0);
    EXPECT_LT(TurkishText::Collate(u("ali"), u("Ali"), Qt::CaseSensitive), 0) << "lower case first";
    EXPECT_LT(TurkishText::Collate(u("Ali"), u("ALİ"), Qt::CaseSensitive), 0);
    EXPECT_LT(TurkishText::Collate(u("Ödemiş"), u("Pazar"), Qt::CaseSensitive), 0);
}

TEST(TurkishText, TheOrderDoesNotFollowTheUserLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_LT(TurkishText::Collate(u("ılık"), u("ilik")), 0);
    EXPECT_EQ(TurkishText::ToUpper(u("i")), u("İ"));
    QLocale::setDefault(before);
}
