// The fixed text fields: what fits is kept with a zero after it, what does
// not fit leaves the field empty (never cut), and the rest is always zero.
#include "FixedText.h"
#include "KvError.h"
#include "RecordTestBytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, two code units

struct TextCase {
    const char *what;
    QString text;
    bool kept;
};

QString repeat(const QString &unit, int n)
{
    return unit.repeated(n);
}

void fillWithGarbage(void *p, std::size_t n)
{
    std::memset(p, 0xA5, n);
}
} // namespace

TEST(FixedText, WideArrayKeepsUpTo254CodeUnits)
{
    const std::vector<TextCase> cases = {
        {"empty", QString(), true},
        {"253 units", repeat(QStringLiteral("a"), 253), true},
        {"254 units", repeat(QStringLiteral("b"), 254), true},
        {"255 units", repeat(QStringLiteral("c"), 255), false},
        {"256 units", repeat(QStringLiteral("d"), 256), false},
        {"300 units", repeat(QStringLiteral("e"), 300), false},
        {"Turkish, 254 units", repeat(QStringLiteral("ĞüŞiİıÖç"), 32).left(254), true},
        {"Turkish, 255 units", repeat(QStringLiteral("ĞüŞiİıÖç"), 32).left(255), false},
        // A character outside the basic plane takes two code units.
        {"252 + surrogate pair = 254 units", repeat(QStringLiteral("x"), 252) + kClef, true},
        {"253 + surrogate pair = 255 units", repeat(QStringLiteral("x"), 253) + kClef, false},
    };
    for (const TextCase &c : cases) {
        ASSERT_EQ(c.text.size() <= 254, c.kept) << c.what; // the case table itself
        TWideArray field;
        fillWithGarbage(field.data(), sizeof field);
        StrToWideArray(c.text, field);
        const QByteArray bytes = testbytes::bytesOf(field);
        const qsizetype stored = c.kept ? c.text.size() : 0;
        EXPECT_EQ(testbytes::textAt(bytes, 0, 256), c.kept ? c.text : QString()) << c.what;
        for (qsizetype i = 0; i < stored; ++i)
            ASSERT_EQ(field[i], c.text.at(i).unicode()) << c.what << " unit " << i;
        EXPECT_TRUE(testbytes::allZero(bytes, stored * 2, 512 - stored * 2)) << c.what;
        EXPECT_EQ(WideArrayToStr(field), c.kept ? c.text : QString()) << c.what;
    }
}

TEST(FixedText, ShortWideArrayKeepsUpTo63CodeUnits)
{
    const std::vector<TextCase> cases = {
        {"empty", QString(), true},
        {"62 units", repeat(QStringLiteral("a"), 62), true},
        {"63 units", repeat(QStringLiteral("b"), 63), true},
        // The 63-unit limit holds also where one table lets 64 through.
        {"64 units", repeat(QStringLiteral("c"), 64), false},
        {"65 units", repeat(QStringLiteral("d"), 65), false},
        {"Turkish, 63 units", repeat(QStringLiteral("İstanbul Çağ"), 5) + QStringLiteral("ış!"), true},
        {"61 + surrogate pair = 63 units", repeat(QStringLiteral("y"), 61) + kClef, true},
        {"62 + surrogate pair = 64 units", repeat(QStringLiteral("y"), 62) + kClef, false},
    };
    for (const TextCase &c : cases) {
        ASSERT_EQ(c.text.size() <= 63, c.kept) << c.what; // the case table itself
        TShortWideArray field;
        fillWithGarbage(field.data(), sizeof field);
        StrToShortWideArray(c.text, field);
        const QByteArray bytes = testbytes::bytesOf(field);
        const qsizetype stored = c.kept ? c.text.size() : 0;
        EXPECT_EQ(testbytes::textAt(bytes, 0, 65), c.kept ? c.text : QString()) << c.what;
        EXPECT_TRUE(testbytes::allZero(bytes, stored * 2, 130 - stored * 2)) << c.what;
        EXPECT_EQ(ShortWideArrayToStr(field), c.kept ? c.text : QString()) << c.what;
    }
}

TEST(FixedText, TextIsStoredAsLittleEndianUtf16)
{
    TShortWideArray field;
    StrToShortWideArray(QStringLiteral("Şı") + kClef, field);
    const QByteArray bytes = testbytes::bytesOf(field);
    // Ş U+015E, ı U+0131, then the surrogate pair D834 DD1E, then zero.
    const unsigned char expected[] = {0x5E, 0x01, 0x31, 0x01, 0x34, 0xD8, 0x1E, 0xDD, 0x00, 0x00};
    ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(expected), sizeof expected),
              bytes.left(sizeof expected));
}

TEST(FixedText, ReadingAFieldWithoutZeroTakesAllOfIt)
{
    TShortWideArray shortField;
    shortField.fill(u'K');
    EXPECT_EQ(ShortWideArrayToStr(shortField), repeat(QStringLiteral("K"), 65));

    TWideArray wideField;
    wideField.fill(u'ç');
    EXPECT_EQ(WideArrayToStr(wideField), repeat(QStringLiteral("ç"), 256));

    // Reading stops at the first zero even when more follows.
    wideField[3] = 0;
    EXPECT_EQ(WideArrayToStr(wideField), QStringLiteral("ççç"));
}

TEST(FixedText, EveryCharacterAFieldHoldsIsReadBackAsItStands)
{
    // A field is no file: U+FEFF at its start is a character of the text
    // (a zero-width no-break space), not a byte-order mark to drop, and
    // U+FFFE is no reversed one either.
    const QChar bom(0xFEFF), reversed(0xFFFE);
    const std::vector<std::pair<const char *, QString>> cases = {
        {"U+FEFF first", QString(bom) + QStringLiteral("Kapı kapalı")},
        {"U+FEFF alone", QString(bom)},
        {"U+FEFF twice", QString(bom) + QString(bom) + QStringLiteral("x")},
        {"U+FEFF inside", QStringLiteral("a") + QString(bom) + QStringLiteral("b")},
        {"U+FFFE first", QString(reversed) + QStringLiteral("Şişli")},
        {"U+FEFF first, 63 units", QString(bom) + repeat(QStringLiteral("ğ"), 62)},
    };
    for (const auto &[what, text] : cases) {
        TShortWideArray shortField;
        StrToShortWideArray(text, shortField);
        EXPECT_EQ(shortField[0], text.at(0).unicode()) << what;
        EXPECT_EQ(ShortWideArrayToStr(shortField), text) << what;
        EXPECT_EQ(ShortWideArrayToStr(shortField).size(), text.size()) << what;

        TWideArray wideField;
        StrToWideArray(text, wideField);
        EXPECT_EQ(WideArrayToStr(wideField), text) << what;
        EXPECT_EQ(WideArrayToStr(wideField).size(), text.size()) << what;
    }
    // A field filled to its last unit with U+FEFF at its start.
    TShortWideArray full;
    full.fill(u'k');
    full[0] = 0xFEFF;
    EXPECT_EQ(ShortWideArrayToStr(full), QString(bom) + repeat(QStringLiteral("k"), 64));
}

TEST(FixedText, FloatToDotStrWritesFourDecimalsWithADot)
{
    // The suite also runs under tr_TR.UTF-8, whose decimal separator is ",".
    EXPECT_EQ(FloatToDotStr(1234.5), QStringLiteral("1234.5000"));
    EXPECT_EQ(FloatToDotStr(-3), QStringLiteral("-3.0000"));
    EXPECT_EQ(FloatToDotStr(0.00005), QStringLiteral("0.0001"));
    EXPECT_EQ(FloatToDotStr(1234567.89123), QStringLiteral("1234567.8912"));
    EXPECT_THROW(FloatToDotStr(std::numeric_limits<double>::quiet_NaN()), KvError);
    EXPECT_THROW(FloatToDotStr(std::numeric_limits<double>::infinity()), KvError);
}
