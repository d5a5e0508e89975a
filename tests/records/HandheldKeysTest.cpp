// Keys from the handheld transport reach SQL only as integers.
#include "HandheldKeys.h"
#include "RecordErrors.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

// Checks how key text becomes a number and then SQL text. Accepted strings, up to both ends of the
// 64-bit range, must parse to the exact value, and PagingKeySql must print that value, so 0042
// becomes 42. Refused strings must throw from both functions, and the error must carry the field
// name passed in.
TEST(HandheldKeys, DecimalIntegersAreTaken)
{
    const std::vector<std::pair<QString, qint64>> cases = {
        {QStringLiteral("0"), 0},
        {QStringLiteral("128"), 128},
        {QStringLiteral("0042"), 42},
        {QStringLiteral("-1"), -1},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseHandheldKey(text), value) << text.toStdString();
    EXPECT_EQ(PagingKeySql(QStringLiteral("0042")), QStringLiteral("42"));
}

TEST(HandheldKeys, AnythingElseIsRefusedBeforeItReachesSql)
{
    // The out-of-range entries start one step outside qint64: 9223372036854775807 parses, while
    // the same number ending in 808 throws. Text after a leading digit is refused too, not cut
    // down to 0.
    const QStringList refused = {
        QString(),
        QStringLiteral("-"),
        QStringLiteral(" 1"),
        QStringLiteral("1 "),
        QStringLiteral("+1"),
        QStringLiteral("--1"),
        QStringLiteral("1.0"),
        QStringLiteral("1,5"),
        QStringLiteral("1e3"),
        QStringLiteral("0x10"),
        QStringLiteral("١٢"), // Arabic-Indic digits
        QStringLiteral("0 OR 1=1"),
        QStringLiteral("0; DROP TABLE CARI"),
        QStringLiteral("9223372036854775808"),
        QStringLiteral("-9223372036854775809"),
        QStringLiteral("123456789012345678901234"),
    };
    for (const QString &text : refused) {
        EXPECT_THROW(ParseHandheldKey(text), KvHandheldKeyError) << text.toStdString();
        EXPECT_THROW(PagingKeySql(text), KvHandheldKeyError) << text.toStdString();
    }
    try {
        ParseHandheldKey(QStringLiteral("x"), QStringLiteral("BelgeNo"));
        FAIL();
    } catch (const KvHandheldKeyError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("BelgeNo")));
    }
}
