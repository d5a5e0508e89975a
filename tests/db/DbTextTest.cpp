// Texts the session layer produces, checked exactly: the SQL Server wrapper,
// ODBC connection strings, error-file text, dialect dates, result lookup and
// the open-transaction wait's counting.
#include "DbCatalog.h"
#include "DbResult.h"
#include "DbSession.h"
#include "ErrorFile.h"
#include "MssqlScript.h"
#include "OdbcConnectionString.h"
#include "OpenTransactionWait.h"
#include "SqlLiteral.h"
#include "TestSupport.h"

#include <vector>

TEST(DbMssqlScript, WrapsTheScriptInOneTransactionWithXactAbort)
{
    // Compared character by character, line ends included. The script goes in unchanged between
    // SET NOEXEC OFF and COMMIT, and a line end is added after it so that COMMIT starts its own
    // line. CATCH rolls back first and then raises the error again, so the caller still learns of
    // it.
    const QString expected = QStringLiteral(
        "SET XACT_ABORT ON\r\n"
        "SET NOCOUNT ON\r\n"
        "DECLARE @EC INT = 0 BEGIN TRANSACTION\r\n"
        "BEGIN TRY\r\n"
        "SET NOEXEC OFF\r\n"
        "INSERT INTO T VALUES (1)\r\nINSERT INTO T VALUES (2)\r\n"
        "COMMIT TRAN\r\n"
        "END TRY\r\n"
        "BEGIN CATCH\r\n"
        "ROLLBACK TRAN\r\n"
        "DECLARE @Message varchar(MAX) = ERROR_MESSAGE(), @Severity int = ERROR_SEVERITY(), @State smallint = "
        "ERROR_STATE()\r\n"
        "RAISERROR(@Message, @Severity, @State)\r\n"
        "END CATCH");
    EXPECT_EQ(MssqlScript::wrap(QStringLiteral("INSERT INTO T VALUES (1)\r\nINSERT INTO T VALUES (2)")), expected);
    // The count is asked first because ROLLBACK without an open transaction is itself an error in
    // SQL Server.
    EXPECT_EQ(MssqlScript::rollbackOpenTransaction(), QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRAN"));
    // Goes with the date literals of this dialect, which put the day first, such as 29.02.2024:
    // under another date order the server would misread or refuse them.
    EXPECT_EQ(MssqlScript::sessionSetup(), QStringLiteral("SET DATEFORMAT DMY"));
}

TEST(DbDriverName, NamesTheStatementsBranchOn)
{
    // Scripts compare these short names as text, so a changed spelling would silently send them
    // down another branch. No server gives an empty name.
    EXPECT_EQ(DbDriverName(ssMSSQL), QStringLiteral("MSSQL"));
    EXPECT_EQ(DbDriverName(ssFirebird), QStringLiteral("FB"));
    EXPECT_EQ(DbDriverName(ssSQLite), QStringLiteral("SQLite"));
    EXPECT_EQ(DbDriverName(ssPostgre), QStringLiteral("PG"));
    EXPECT_EQ(DbDriverName(ssMYSQL), QStringLiteral("MySQL"));
    EXPECT_EQ(DbDriverName(ssNone), QString());
}

TEST(DbOdbcConnectionString, BracesEveryValueForFreeTdsAndDoublesClosingBraces)
{
    DbConnectionSettings s;
    s.serverType = ssMSSQL;
    // The values hold the characters that matter in a connection string. A semicolon, an equals
    // sign or an opening brace needs nothing more than the braces around the value; a closing
    // brace is doubled, so a;b}c{d=e becomes {a;b}}c{d=e}.
    s.server = QStringLiteral("db.example\\SQL2019");
    s.port = 1433;
    s.database = QStringLiteral("LOGO;DB");
    s.user = QStringLiteral("sa");
    s.password = QStringLiteral("a;b}c{d=e");
    EXPECT_EQ(OdbcConnectionString::forSqlServer(s),
              QStringLiteral("Driver={FreeTDS};Server={db.example\\SQL2019};Port={1433};Database={LOGO;DB};UID={sa};"
                             "PWD={a;b}}c{d=e};TDS_Version={7.4};ClientCharset={UTF-8};"));
}

TEST(DbOdbcConnectionString, PasswordCannotAddAttributes)
{
    // A password trying to close its value and add a user of its own stays one value.
    DbConnectionSettings s;
    // The port is left unset on purpose, so the string must not name one.
    s.serverType = ssMSSQL;
    s.server = QStringLiteral("(local)");
    s.user = QStringLiteral("kv");
    s.password = QStringLiteral("x};UID={sa");
    const QString cs = OdbcConnectionString::forSqlServer(s);
    // The brace after x is doubled, so the value goes on to the last brace and the UID inside it
    // is only text of the password.
    EXPECT_TRUE(cs.contains(QStringLiteral(";PWD={x}};UID={sa};"))) << cs;
    // The name (local) is turned into the loopback address.
    EXPECT_TRUE(cs.contains(QStringLiteral("Server={127.0.0.1};"))) << cs;
    EXPECT_FALSE(cs.contains(QStringLiteral("Port="))) << cs;
}

TEST(DbOdbcConnectionString, PlainValuesThatWouldChangeTheStringAreRefused)
{
    DbConnectionSettings s;
    s.serverType = ssPostgre;
    s.server = QStringLiteral("127.0.0.1");
    s.port = 5432;
    s.database = QStringLiteral("citest");
    s.user = QStringLiteral("ci");
    // Only the password is put in braces for PostgreSQL. The other values are written plain, which
    // is why the ones below are refused instead of quoted.
    s.password = QStringLiteral("p;w}d");
    EXPECT_EQ(OdbcConnectionString::forPostgreSql(s),
              QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=citest;UID=ci;"
                             "PWD={p;w}}d};"));
    // A semicolon, braces in either place, a space in front and a line end: each would change how
    // a plain value is read. Every case starts from a copy of the good settings, so the user name
    // alone can cause the error.
    for (const QString &bad : {QStringLiteral("ci;UID=postgres"), QStringLiteral("{ci}"), QStringLiteral("ci}"),
                               QStringLiteral(" ci"), QStringLiteral("ci\n")}) {
        DbConnectionSettings b = s;
        b.user = bad;
        EXPECT_THROW(OdbcConnectionString::forPostgreSql(b), KvConfigError) << bad;
    }
    DbConnectionSettings lite;
    lite.serverType = ssSQLite;
    // The path follows the same rule: its semicolon would start a second Driver attribute.
    lite.database = QStringLiteral("/tmp/a;Driver=x.db");
    EXPECT_THROW(OdbcConnectionString::forSQLite(lite), KvConfigError);
    lite.database = QStringLiteral("/tmp/kv.db");
    EXPECT_EQ(OdbcConnectionString::forSQLite(lite), QStringLiteral("Driver={SQLite3};Database=/tmp/kv.db;"));
    DbConnectionSettings fb;
    // Firebird has no ODBC string here, so asking for one is a configuration error and not an
    // empty result.
    fb.serverType = ssFirebird;
    EXPECT_THROW(OdbcConnectionString::forSettings(fb), KvConfigError);
}

TEST(DbResult, FieldNamesWithoutRegardToCaseAndNullsApart)
{
    // ID and Id are equal once case is ignored, and ŞUBE needs a comparison that also folds
    // letters outside ASCII.
    DbResult r({QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("ŞUBE"), QStringLiteral("Id")});
    // Row 0 holds a null name and row 1 an empty one. Both read as empty text, so isNull is the
    // only way to tell them apart.
    r.appendRow({1, QVariant(QMetaType(QMetaType::QString)), QString(), 4});
    r.appendRow({2, QStringLiteral(""), QStringLiteral("Ç"), 5});
    EXPECT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.columnCount(), 4);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("id")), 0); // the first of two equal names
    EXPECT_EQ(r.fieldIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("şube")), 2);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("nope")), -1);
    EXPECT_TRUE(r.isNull(0, QStringLiteral("Name")));
    EXPECT_FALSE(r.isNull(1, QStringLiteral("Name")));
    EXPECT_EQ(r.value(1, QStringLiteral("name")).toString(), QString());
    EXPECT_EQ(r.value(1, QStringLiteral("şUBE")).toString(), QStringLiteral("Ç"));
    // A missing field raises here, while fieldIndex answers -1 for it: a caller unsure of a name
    // asks for the index first.
    EXPECT_THROW(r.value(0, QStringLiteral("missing")), KvError);
    // Rows count from 0, so with two rows the index 2 is just past the end. A row with fewer
    // values than there are columns is refused as well.
    EXPECT_THROW(r.value(2, 0), KvError);
    EXPECT_THROW(r.appendRow({1}), KvError);
}

TEST(DbSqlLiteralDialect, ServerKindsMapToDialects)
{
    EXPECT_EQ(SqlDialectFor(ssMSSQL), SqlDialect::MSSQL);
    EXPECT_EQ(SqlDialectFor(ssMYSQL), SqlDialect::MySQL);
    EXPECT_EQ(SqlDialectFor(ssSQLite), SqlDialect::SQLite);
    EXPECT_EQ(SqlDialectFor(ssFirebird), SqlDialect::Firebird);
    EXPECT_EQ(SqlDialectFor(ssPostgre), SqlDialect::PostgreSQL);
    // Without a server there is still a dialect to write literals in, the plain ANSI one.
    EXPECT_EQ(SqlDialectFor(ssNone), SqlDialect::Ansi);
}

TEST(DbSqlLiteralDialect, DatesAsEachServerReadsThem)
{
    // A leap day with 29 as its day cannot be read with day and month swapped, and the time of
    // single digits shows the padding: 07:05:09.
    const QDate d(2024, 2, 29);
    const QDateTime dt(d, QTime(7, 5, 9));
    struct Case {
        SqlDialect dialect;
        const char *date;
        const char *dateTime;
    };
    // Two forms: the day first with points for SQL Server, Firebird and PostgreSQL, the year first
    // with hyphens for MySQL and SQLite.
    const Case cases[] = {
        {SqlDialect::MSSQL, "'29.02.2024'", "'29.02.2024 07:05:09'"},
        {SqlDialect::Firebird, "'29.02.2024'", "'29.02.2024 07:05:09'"},
        {SqlDialect::PostgreSQL, "'29.02.2024'", "'29.02.2024 07:05:09'"},
        {SqlDialect::MySQL, "'2024-02-29'", "'2024-02-29 07:05:09'"},
        {SqlDialect::SQLite, "'2024-02-29'", "'2024-02-29 07:05:09'"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SqlLiteral::date(c.dialect, d), QString::fromLatin1(c.date));
        EXPECT_EQ(SqlLiteral::dateTime(c.dialect, dt), QString::fromLatin1(c.dateTime));
        // A date given as a DateTimeConv value has to come out the same as the QDate, without a
        // time.
        EXPECT_EQ(SqlLiteral::date(c.dialect, DateTimeConv::fromDate(d)), QString::fromLatin1(c.date));
    }
}

TEST(DbCatalog, TableNamesEnterTheCatalogQueriesAsLiterals)
{
    // Each quote in the name is doubled inside the literal, so the whole text stays one table name
    // that matches nothing.
    const QString hostile = QStringLiteral("T' OR '1'='1");
    EXPECT_TRUE(DbCatalog::columnsSql(ssMSSQL, hostile).contains(QStringLiteral("N'T'' OR ''1''=''1'")));
    EXPECT_TRUE(DbCatalog::indexesSql(ssMSSQL, hostile).contains(QStringLiteral("OBJECT_ID(N'T'' OR ''1''=''1')")));
    // The name is the letter a and one backslash. MySQL would read a single backslash as escaping
    // the closing quote, so it is doubled.
    EXPECT_TRUE(DbCatalog::columnsSql(ssMYSQL, QStringLiteral("a\\")).contains(QStringLiteral("LOWER('a\\\\')")));
    EXPECT_THROW(DbCatalog::tablesSql(ssNone), KvConfigError);
}

TEST(DbErrorFile, EveryMessageLineIsACommentThenTheStatement)
{
    // The message uses all three line ends, \n, \r\n and a lone \r; each starts a new comment line
    // and is written as \r\n. A line missed here would stand in the file as SQL. The statement
    // itself stays as it is.
    EXPECT_EQ(ErrorFile::text(QStringLiteral("ERROR:  duplicate key\nDETAIL:  Key (id)=(1) exists.\r\nthird\rfourth"),
                              QStringLiteral("INSERT INTO T\r\nVALUES (1)")),
              QStringLiteral("-- ERROR:  duplicate key\r\n-- DETAIL:  Key (id)=(1) exists.\r\n-- third\r\n-- fourth\r\n"
                             "INSERT INTO T\r\nVALUES (1)\r\n"));
    // The statement already ends its line, so no second line end is added.
    EXPECT_EQ(ErrorFile::text(QStringLiteral("one line"), QStringLiteral("SELECT 1\r\n")),
              QStringLiteral("-- one line\r\nSELECT 1\r\n"));
}

// The engine's own error file: every line of the statement, whatever ends
// it, commented under the message; a statement that ends its last line adds
// no line of its own.
TEST(DbErrorFile, ARecordCommentsTheStatementToo)
{
    // The empty line inside the quoted text gets its comment mark too, giving "-- " alone. Comment
    // marks go by line and take no notice of where a literal begins or ends.
    EXPECT_EQ(ErrorFile::record(QStringLiteral("ERROR:  refused\nDETAIL:  x"),
                                QStringLiteral("INSERT INTO T\r\nVALUES (1);\nINSERT INTO U\rVALUES ('a\r\n\r\nb');\r\n")),
              QStringLiteral("-- ERROR:  refused\r\n-- DETAIL:  x\r\n-- INSERT INTO T\r\n-- VALUES (1);\r\n-- INSERT INTO U\r\n"
                             "-- VALUES ('a\r\n-- \r\n-- b');\r\n"));
    // An empty statement adds no line at all, not even an empty comment.
    EXPECT_EQ(ErrorFile::record(QStringLiteral("gone"), QString()), QStringLiteral("-- gone\r\n"));
}

TEST(DbOpenTransactionWait, GivesUpAfterElevenCommitsAndTenPauses)
{
    int commits = 0;
    std::vector<int> pauses;
    // The transaction never ends, so only the limit stops the loop. The pause falls between
    // commits: after the eleventh there is no further try, hence ten pauses of 50 ms, half a
    // second in all.
    const int made = OpenTransactionWait::run([] { return true; }, [&] { ++commits; },
                                              [&](int ms) { pauses.push_back(ms); });
    EXPECT_EQ(made, 11);
    EXPECT_EQ(commits, 11);
    EXPECT_EQ(pauses, std::vector<int>(10, 50));
}

TEST(DbOpenTransactionWait, StopsAsSoonAsNoTransactionIsOpen)
{
    // Each commit takes one away: 3 to 2, 2 to 1, 1 to 0. A pause follows each of the three
    // commits, also the last, as the state is asked again only after it.
    int open = 3; // the transaction reappears twice after a commit
    int commits = 0;
    std::vector<int> pauses;
    const int made = OpenTransactionWait::run([&] { return open > 0; }, [&] { ++commits; --open; },
                                              [&](int ms) { pauses.push_back(ms); });
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pauses, std::vector<int>(3, 50));

    pauses.clear();
    // Nothing is open at the first look, so the run returns 0 without a commit or a pause. The
    // commit counter is not reset, so it still holds the 3 of the run before.
    EXPECT_EQ(OpenTransactionWait::run([] { return false; }, [&] { ++commits; }, [&](int ms) { pauses.push_back(ms); }),
              0);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(commits, 3);
}
