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
