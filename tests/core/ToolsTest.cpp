/*
 * Checks the helpers that spell out amounts in English and Turkish, round numbers, add barcode
 * check digits, split dates and cut tokens, and the rights list of a user. Several tests walk a
 * table of inputs and expected texts, turning the UTF-8 literals into QString before comparing.
 * The rights test builds up one list step by step, so there the order of the calls matters.
 */
#include "KvError.h"
#include "TestSupport.h"
#include "Tools.h"
#include "UserRights.h"

#include <cstdint>
#include <limits>

using namespace Tools;

namespace {
struct IntWords {
    int32_t n;
    const char *words;
};
// The amount is a double because the cases need fractions and values far beyond 32 bits.
struct AmountWords {
    double amount;
    const char *words;
};
} // namespace

TEST(NumberToWords, EnglishWordsOfIntegers)
{
    const IntWords cases[] = {
        {0, "zero"},
        {7, "seven"},
        {13, "thirteen"},
        {20, "twenty"},
        {21, "twenty one"},
        {100, "one hundred"},
        {110, "one hundred ten"},
        {999, "nine hundred ninety nine"},
        {2005, "two thousand five"},
        {-12, "minus twelve"},
        {1000000, "one million"},
        {2147483647, "two billion one hundred forty seven million four hundred eighty three thousand six hundred forty seven"},
        // The magnitude of the smallest 32-bit integer does not fit 32 bits.
        {std::numeric_limits<int32_t>::min(),
         "minus two billion one hundred forty seven million four hundred eighty three thousand six hundred forty eight"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberToWords(c.n), QString::fromUtf8(c.words)) << c.n;
}

TEST(NumberToWords, MoneyToStrSplitsAfterRoundingToCents)
{
    EXPECT_EQ(MoneyToStr(12.5, QStringLiteral("Dollar")), QStringLiteral("twelve Dollar %50 Cent"));
    EXPECT_EQ(MoneyToStr(3, QStringLiteral("Euro")), QStringLiteral("three Euro %0 Cent"));
    EXPECT_EQ(MoneyToStr(0.29, QStringLiteral("Dollar")), QStringLiteral("zero Dollar %29 Cent"));
    // Rounding the cents alone would give "zero Dollar %100 Cent".
    EXPECT_EQ(MoneyToStr(0.999, QStringLiteral("Dollar")), QStringLiteral("one Dollar %0 Cent"));
    // The cents round up to 100 and carry into the whole part, so 1.995 becomes 2.00.
    EXPECT_EQ(MoneyToStr(1.995, QStringLiteral("Dollar")), QStringLiteral("two Dollar %0 Cent"));
    // The whole part must fit a 32-bit integer; 5e9 is above 2147483647 and is refused.
    EXPECT_THROW(MoneyToStr(5e9, QStringLiteral("Dollar")), KvConfigError);
}

TEST(SayiYaziIle, TurkishWordsOfAmounts)
{
    // Words are joined without spaces, the sign is dropped, and an amount that rounds to zero
    // gives an empty text. A leading one is not spoken before Yüz or Bin: 201001 splits into 201
    // and 1, giving İkiYüzBir, Bin, Bir.
    const AmountWords cases[] = {
        {0, ""},
        {1, "Bir"},
        {9, "Dokuz"},
        {15, "OnBeş"},
        {40, "Kırk"},
        {100, "Yüz"},
        {101, "YüzBir"},
        {345, "ÜçYüzKırkBeş"},
        {1000, "Bin"},
        {1250, "BinİkiYüzElli"},
        {2000, "İkiBin"},
        {11000, "OnBirBin"},
        {100000, "YüzBin"},
        {201001, "İkiYüzBirBinBir"},
        {1000000, "BirMilyon"},
        // Every thousands group of one reads "Bin", also inside larger amounts.
        {1001000, "BirMilyonBin"},
        {2001001, "İkiMilyonBinBir"},
        {1000001000, "BirMilyarBin"},
        {1001000000, "BirMilyarBirMilyon"},
        {5000000000000.0, "BeşTrilyon"},
        {-15, "OnBeş"},
        {2.5, "Üç"},     // half away from zero
        {-2.5, "Üç"},
        {0.4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SayiYaziIle(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(SayiYaziIle, RefusesAmountsBeyondTheScaleTable)
{
    // Fifteen digits fill five groups of three, up to Trilyon, and a double still holds the final
    // 1 exactly. 1e16 needs a sixth group, for which there is no word.
    EXPECT_EQ(SayiYaziIle(900000000000001.0), QStringLiteral("DokuzYüzTrilyonBir"));
    EXPECT_THROW(SayiYaziIle(1e16), KvConfigError);
}

TEST(SayiYaziIle, AmountsWithUnits)
{
    const QString TL = QStringLiteral("TL"), KR = QStringLiteral("KR");
    // The amount is split into 1250 and 75, and each part is spelled with its own unit. A part
    // that is zero is left out together with its unit, but the space after the first unit stays,
    // as in "Üç TL ".
    EXPECT_EQ(TLYaziIle(1250.75, TL, KR), QStringLiteral("BinİkiYüzElli TL YetmişBeş KR"));
    EXPECT_EQ(TLYaziIle(0.5, TL, KR), QStringLiteral("Elli KR"));
    EXPECT_EQ(TLYaziIle(3, TL, KR), QStringLiteral("Üç TL "));
    EXPECT_EQ(TLYaziIle(0, TL, KR), QString());
    // Exact decimals: 0.29 is not 0.28999...
    EXPECT_EQ(TLYaziIle(0.29, TL, KR), QStringLiteral("YirmiDokuz KR"));
    // As a double, 1.005 lies slightly below its decimal value, and multiplying by 100 gives
    // 100.4999..., which would lose the kuruş. Rounding the decimal digits gives 1.01.
    EXPECT_EQ(TLYaziIle(1.005, TL, KR), QStringLiteral("Bir TL Bir KR"));
    EXPECT_EQ(TLYaziIle(0.999, TL, KR), QStringLiteral("Bir TL "));
    EXPECT_EQ(TLYaziIle(1001000.10, TL, KR), QStringLiteral("BirMilyonBin TL On KR"));
    EXPECT_EQ(EURYaziIle(12.34), QStringLiteral("Onİki Avro OtuzDört Sent"));
    EXPECT_EQ(USDYaziIle(1000.01), QStringLiteral("Bin Dolar Bir Sent"));
    EXPECT_EQ(USDYaziIle(0), QString());
}

TEST(RoundToDecimals, OnlyTheNextDigitDecides)
{
    struct Case {
        int n;
        double x, expected;
    };
    // The first number is the count of decimals kept. With two decimals 1.2349 has 4 as its next
    // digit and stays 1.23; the 9 behind it does not count. 9.96 with one decimal carries through
    // to 10. The negative case expects -1.23, not -1.24.
    const Case cases[] = {
        {2, 0.999, 1}, {2, 1.2349, 1.23}, {2, 2.5, 2.5}, {0, 7.5, 8}, {2, -1.239, -1.23},
        {2, 4.0, 4.0}, {2, 1.236, 1.24}, {1, 9.96, 10}, {3, 0.1235, 0.124},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.n, c.x), c.expected) << c.n << " " << c.x;
}

TEST(EanCheckDigit, Ean13AndEan8)
{
    // The weights 1 and 3 alternate from the left: 20 + 3 * 23 = 89, and 1 is missing to the next
    // ten.
    EXPECT_EQ(AddEAN13CheckDigit(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    EXPECT_EQ(AddEAN13CheckDigit(QStringLiteral("869000000001")), QStringLiteral("8690000000012"));
    EXPECT_EQ(AddEAN13CheckDigit(QStringLiteral("590123412345")), QStringLiteral("5901234123457"));
    // With seven digits the weights start with 3: 27 + 6 + 9 + 8 + 15 + 0 + 21 = 86, so the check
    // digit is 4.
    EXPECT_EQ(AddEAN8CheckDigit(QStringLiteral("9638507")), QStringLiteral("96385074"));
    EXPECT_EQ(AddEAN8CheckDigit(QStringLiteral("5512345")), QStringLiteral("55123457"));
    EXPECT_THROW(AddEAN13CheckDigit(QStringLiteral("40063813339X")), KvConfigError);
    EXPECT_THROW(AddEAN8CheckDigit(QStringLiteral("96 8507")), KvConfigError);
}

TEST(DateParts, CalendarDayOfADateTime)
{
    // The last second of a February shows that the time of day does not push the date on;
    // otherwise both month and day would change.
    const TDateTime d = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
    EXPECT_EQ(YearOfDate(d), 2026);
    EXPECT_EQ(MonthOfDate(d), 2);
    EXPECT_EQ(DayOfDate(d), 28);
    // Day zero of a TDateTime is 30 December 1899.
    EXPECT_EQ(YearOfDate(0), 1899);
    EXPECT_EQ(DayOfDate(0), 30);
}

TEST(CutToken, CutsAndTrims)
{
    struct Case {
        const char *s, *sep, *token, *rest;
    };
    // Only the first separator cuts, so the rest may still hold others. After a cut both parts are
    // trimmed. An empty separator counts as not found: the whole text becomes the token and the
    // rest is empty.
    const Case cases[] = {
        {"a; b", ";", "a", "b"},
        {"abc", ";", "abc", ""},
        {" abc ", ";", " abc ", ""},          // no separator: the token stays untrimmed
        {"  x  ;; y ", ";", "x", "; y"},
        {"k=v=w", "=", "k", "v=w"},
        {"a<>b", "<>", "a", "b"},
        {"", ";", "", ""},
        {"a;b", "", "a;b", ""},
    };
    for (const auto &c : cases) {
        // The token starts with old content, so a call that failed to set it would show.
        QString s = QString::fromUtf8(c.s), token = QStringLiteral("old");
        CutToken(s, QString::fromUtf8(c.sep), token);
        EXPECT_EQ(token, QString::fromUtf8(c.token)) << c.s;
        EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.s;
    }
}

TEST(CutToken, TrailingSeparator)
{
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/opt/kv")), QStringLiteral("/opt/kv/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/opt/kv/")), QStringLiteral("/opt/kv/"));
    // An empty path stays empty; a slash added to it would name the root folder.
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
}

TEST(UserRights, ModuleRights)
{
    TActiveUser user;
    EXPECT_TRUE(user.GeriyeDonukIslem);
    EXPECT_EQ(user.ModulRight(7), 15) << "an empty list allows everything";
    TUserRightList &list = user.RightList();
    list.Add(7, 0);
    list.Add(8, 1);
    list.Add(7, 3);  // the last entry of a module wins
    list.Add(-1, 0); // never consulted
    EXPECT_EQ(list.ModulRight(7), 3);
    EXPECT_EQ(list.ModulRight(8), 1);
    // The entry of 0 added for -1 has no effect; the answer is the same 15 as for a module without
    // an entry.
    EXPECT_EQ(list.ModulRight(-1), 15);
    EXPECT_EQ(list.ModulRight(99), 15);
    EXPECT_TRUE(list.CanOpen(7));
    list.Add(8, 14);
    // 14 is larger than 3 yet does not allow opening, so the size of the value does not decide. 3
    // has its lowest bit set, 14 has not.
    EXPECT_FALSE(list.CanOpen(8));
    list.Reset();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ModulRight(8), 15);
}

TEST(UserRights, BaseHooksHandleNothing)
{
    struct Handled : TIslemler {
        bool YeniIslem(int islemNo) override { return islemNo == 3; }
    } derived;
    TIslemler base;
    // The call goes through a base reference, so it reaches the override only because the hook is
    // virtual. Hooks that are not overridden still return false.
    TIslemler &asBase = derived;
    EXPECT_FALSE(base.YeniIslem(3));
    EXPECT_FALSE(base.IslemDuzelt(3, 1, 2));
    EXPECT_FALSE(base.IslemSil(3, 1));
    EXPECT_TRUE(asBase.YeniIslem(3));
    EXPECT_FALSE(asBase.IslemSil(3, 1));
}
