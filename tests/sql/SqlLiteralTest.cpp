#include "KvError.h"
#include "SqlLiteral.h"
#include "TestSupport.h"

#include <cmath>

TEST(SqlLiteral, TextPerDialect)
{
    const QString v = QStringLiteral("O'Neil\\ Çağ");
    EXPECT_EQ(SqlLiteral::text(SqlDialect::MSSQL, v), QStringLiteral("N'O''Neil\\ Çağ'"));
    EXPECT_EQ(SqlLiteral::text(SqlDialect::MySQL, v), QStringLiteral("'O''Neil\\\\ Çağ'"));
    for (SqlDialect d : {SqlDialect::Ansi, SqlDialect::Firebird, SqlDialect::PostgreSQL, SqlDialect::SQLite})
        EXPECT_EQ(SqlLiteral::text(d, v), QStringLiteral("'O''Neil\\ Çağ'"));
    EXPECT_EQ(SqlLiteral::text(SqlDialect::Ansi, QString()), QStringLiteral("''"));
}

TEST(SqlLiteral, NumbersAndDates)
{
    EXPECT_EQ(SqlLiteral::integer(-9007199254740993LL), QStringLiteral("-9007199254740993"));
    EXPECT_EQ(SqlLiteral::number(1.5), QStringLiteral("1.5"));
    EXPECT_THROW(SqlLiteral::number(std::nan("")), KvSqlValueError);
    EXPECT_EQ(SqlLiteral::date(QDate(2026, 1, 2)), QStringLiteral("'02.01.2026'"));
    EXPECT_EQ(SqlLiteral::dateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("'02.01.2026 03:04:05'"));
}

// Amounts at a fixed number of decimals: exact decimal expansions rounded,
// a value exactly halfway away from zero, -0 as 0; the same text as
// QString::number gives, for values rounded up and down, halfway, tiny,
// negative and as large as a double goes.
TEST(SqlLiteral, NumbersAtFixedDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {0, 4, "0.0000"},
        {-0.0, 4, "0.0000"},
        {1.5, 4, "1.5000"},
        {-1.5, 4, "-1.5000"},
        {0.03125, 4, "0.0313"},      // halfway: away from zero
        {-0.03125, 4, "-0.0313"},
        {0.09375, 4, "0.0938"},
        {27393.40625, 4, "27393.4063"},
        {0.125, 2, "0.13"},
        {-0.375, 2, "-0.38"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {3.5, 0, "4"},
        {0.1, 4, "0.1000"},
        {-2.675, 2, "-2.67"},        // just below halfway as a double
        {0.00005, 4, "0.0001"},      // just above halfway as a double
        {-0.00004, 4, "-0.0000"},
        {-1e-10, 4, "-0.0000"},
        {4.9e-324, 4, "0.0000"},
        {0.99995, 4, "1.0000"},
        {118.0 * 1.18, 4, "139.2400"},
        {9007199254740993.0, 4, "9007199254740992.0000"},
        {123456789012345678.0, 4, "123456789012345680.0000"},
        {1e20, 2, "100000000000000000000.00"},
        {-1e22, 1, "-10000000000000000000000.0"},
        {1.0 / 3, 15, "0.333333333333333"},
        {1.0 / 3, 17, "0.33333333333333331"},
        // Whole numbers of the last place, the common amounts.
        {12.75, 4, "12.7500"},
        {-0.0005, 4, "-0.0005"},
        {0.0001, 4, "0.0001"},
        {-7, 0, "-7"},
        {1.0, 15, "1.000000000000000"},
        {1125899906842623.0, 0, "1125899906842623"},
        {-112589990684262.3, 1, "-112589990684262.3"},
        {1125899906842625.0, 0, "1125899906842625"},
        // Halfway at one decimal, where ten times the value is past 2^52
        // and rounds to even as a double: still away from zero.
        {450359962737050.25, 1, "450359962737050.3"},
        {-450359962737050.25, 1, "-450359962737050.3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SqlLiteral::number(c.value, c.decimals), QLatin1String(c.text));
        EXPECT_EQ(SqlLiteral::number(c.value, c.decimals), QString::number(c.value, 'f', c.decimals));
    }
    // The largest doubles, and a run of values of every kind, as QString
    // writes them.
    for (const double v : {1.7976931348623157e308, -1.7976931348623157e308, 1e300, 2.2250738585072014e-308})
        EXPECT_EQ(SqlLiteral::number(v, 4), QString::number(v, 'f', 4));
    for (int n = -20000; n <= 20000; ++n) {
        for (const double v : {n / 64.0, n / 10000.0, n * 1.18 / 100, n * 1234.5678}) {
            ASSERT_EQ(SqlLiteral::number(v, 4), QString::number(v, 'f', 4)) << v;
            ASSERT_EQ(SqlLiteral::number(v, 2), QString::number(v, 'f', 2)) << v;
        }
    }
    // Every number of decimals, around the point where the scaled value
    // reaches 2^50 and beyond it.
    quint64 seed = 12345;
    for (int d = 0; d <= 15; ++d) {
        for (const double v : {1.0, -1.0, 0.5, 12.75, -12.75, 100.0 / 3, 1e-4, 123456789.0, 1125899906842623.0,
                               1125899906842624.0, 1e15 / 7, 0.1, -0.3, 2.675})
            ASSERT_EQ(SqlLiteral::number(v, d), QString::number(v, 'f', d)) << v << " at " << d;
        for (int k = 0; k < 2000; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const qint64 whole = qint64(seed >> 14) % 2000000000000000LL - 1000000000000000LL;
            for (int places = 0; places <= d; ++places) {
                const double v = double(whole) / std::pow(10.0, places);
                ASSERT_EQ(SqlLiteral::number(v, d), QString::number(v, 'f', d)) << whole << "e-" << places << " at " << d;
            }
        }
    }
    EXPECT_THROW(SqlLiteral::number(std::nan(""), 4), KvSqlValueError);
    EXPECT_THROW(SqlLiteral::number(HUGE_VAL, 4), KvSqlValueError);
}

TEST(SqlLiteral, IdentifiersAreCheckedBeforeQuoting)
{
    EXPECT_EQ(SqlLiteral::identifier(QStringLiteral("LG_001_TBL")), QStringLiteral("LG_001_TBL"));
    EXPECT_EQ(SqlLiteral::quotedIdentifier(SqlDialect::MSSQL, QStringLiteral("A1")), QStringLiteral("[A1]"));
    EXPECT_EQ(SqlLiteral::quotedIdentifier(SqlDialect::MySQL, QStringLiteral("A1")), QStringLiteral("`A1`"));
    EXPECT_EQ(SqlLiteral::quotedIdentifier(SqlDialect::Firebird, QStringLiteral("A1")), QStringLiteral("\"A1\""));
    EXPECT_EQ(SqlLiteral::identifierPart(QString()), QString());
    for (const char *bad : {"", "a b", "x;DROP", "t]", "ş", "a.b", "a'--"})
        EXPECT_THROW(SqlLiteral::identifier(QString::fromUtf8(bad)), KvSqlValueError) << bad;
}
