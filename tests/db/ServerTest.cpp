// The session against the real servers: SQLite, PostgreSQL, MariaDB and
// Firebird through their QtSql drivers, and PostgreSQL and SQLite again
// through ODBC.
#include "DbQueries.h"
#include "DbTestSupport.h"
#include "OpenTransactionWait.h"
#include "QtDbSession.h"
#include "SqlLiteral.h"
#include "TestSupport.h"

#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <memory>
#include <optional>
#include <vector>

namespace {
using Target = TestServer;

// The four servers through their QtSql drivers, and PostgreSQL and SQLite
// again through ODBC.
std::vector<Target> targets()
{
    // Both arrays go into one vector, because a test suite instantiation takes a single range of
    // parameters.
    std::vector<Target> all(std::begin(kTestServers), std::end(kTestServers));
    all.insert(all.end(), std::begin(kOdbcTestServers), std::end(kOdbcTestServers));
    return all;
}

// Every test gets its own connection and its own temporary directory, and FTables collects the
// tables it made, so that tests do not depend on each other's rows or on their order.
class ServerTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may take an open
        // session for granted.
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(testServerSettings(GetParam(), FDir.filePath(QStringLiteral("test.sqlite")), FSettings));
        ASSERT_NO_THROW(FSession.open(FSettings));
    }

    void TearDown() override
    {
        // Without a connection no table was made through this session, so nothing is left to drop.
        if (!FSession.isOpen())
            return;
        // A test may end with its transaction still open, for instance after a failed ASSERT. It
        // is ended first, so the drops do not run inside it.
        if (FSession.inTransaction())
            FSession.rollback();
        for (const QString &t : FTables) {
            // Each drop has its own try, so one table that cannot be dropped is reported and the
            // others still go.
            try {
                ddl(QStringLiteral("DROP TABLE ") + t);
            } catch (const KvError &e) {
                ADD_FAILURE() << "could not drop " << t << ": " << e.message();
            }
        }
    }

    // kind() names the server, while dialect() gives the rules by which SqlLiteral writes values
    // for it. A server reached through ODBC has the same kind and dialect as through its own
    // driver.
    SqlDialect dialect() const { return SqlDialectFor(GetParam().type); }
    sserverType kind() const { return GetParam().type; }
    bool isFirebird() const { return kind() == ssFirebird; }

    void ddl(const QString &sql) { executeDdl(FSession, sql); }

    // Creates a table with a unique name; `columns` is the column list.
    QString createTable(const char *stem, const QString &columns)
    {
        const QString name = uniqueTableName(stem);
        ddl(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
        // The name is noted only after the CREATE succeeded; TearDown would otherwise try to drop
        // a table that was never made.
        FTables << name;
        return name;
    }
    // The primary key is what the tests use to make a server refuse a statement: a second insert
    // of the same ID fails on every one of them.
    QString keyTable() { return createTable("t", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40)")); }

    // Statements given one by one with their script, as a caller that built
    // them writes it; the error they raise, when they raise one.
    static QString scriptOf(const QStringList &statements)
    {
        // Each statement gets its terminator and line end, the last one too: {A, B} becomes
        // "A;\r\nB;\r\n".
        return statements.join(QStringLiteral(";\r\n")) + QStringLiteral(";\r\n");
    }
    // Hands back a copy of the error so that the test can look at it after the catch, or an empty
    // optional when everything ran. Only DbScriptError is caught; an error of another type passes
    // through and fails the test.
    std::optional<DbScriptError> failureOf(const QStringList &statements)
    {
        try {
            FSession.executeStatements(scriptOf(statements), statements);
        } catch (const DbScriptError &e) {
            return e;
        }
        return std::nullopt;
    }

    // A second connection, to see what is committed.
    std::unique_ptr<QtDbSession> other()
    {
        // It opens the same settings, for SQLite the same file, and so sees only what FSession has
        // committed. In count(*other(), t) the connection lives until that expression ends and is
        // then closed.
        auto s = std::make_unique<QtDbSession>();
        s->open(FSettings);
        return s;
    }
    // The condition is given without the word WHERE and goes into the statement as it stands; an
    // empty one counts the whole table.
    qint64 count(DbSession &s, const QString &table, const QString &where = QString())
    {
        return s.select(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .value(0, 0)
            .toLongLong();
    }
    // One value through a SELECT without a table.
    QVariant selectValue(const QString &expression)
    {
        // Firebird's SELECT needs a FROM, and RDB$DATABASE is its system table with exactly one
        // row, so the expression is answered once.
        const QString from = isFirebird() ? QStringLiteral(" FROM RDB$DATABASE") : QString();
        return FSession.select(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS V") + from).value(0, 0);
    }

    // The directory is declared before the session and so destroyed after it: the connection to
    // the SQLite file is closed before the file is removed.
    QTemporaryDir FDir;
    DbConnectionSettings FSettings;
    QtDbSession FSession;
    QStringList FTables;
};

} // namespace

TEST_P(ServerTest, ReportsKindAndDriverName)
{
    EXPECT_TRUE(FSession.isOpen());
    EXPECT_EQ(FSession.serverType(), kind());
    EXPECT_EQ(FSession.driverName(), DbDriverName(kind()));
    EXPECT_EQ(FSession.dialect(), SqlDialectFor(kind()));
    EXPECT_FALSE(FSession.inTransaction());
}

TEST_P(ServerTest, ConnectsAndWorksUnderTurkishLocale)
{
    // The program runs with the user's locale; the client libraries must not
    // read their keywords and configuration by its case rules ("i" and "I").
    TurkishLocale turkish;
    // FSession was opened in SetUp, before the locale changed. Only a connection opened here takes
    // the client library through its start-up under the Turkish rules.
    QtDbSession session;
    ASSERT_NO_THROW(session.open(FSettings));
    const QString from = isFirebird() ? QStringLiteral(" FROM RDB$DATABASE") : QString();
    // The text holds both Turkish pairs, dotted and dotless, so case mapping or a lost character
    // on the way would change it. trimmed leaves out any blanks the server adds to a literal.
    EXPECT_EQ(session.select(QStringLiteral("SELECT 'Iı İi' AS V") + from).value(0, QStringLiteral("v")).toString().trimmed(),
              QStringLiteral("Iı İi"));
    session.close();
    EXPECT_FALSE(session.isOpen());
}

TEST_P(ServerTest, ScriptWhoseSecondStatementFailsRaisesAndCommitsNothing)
{
    const QString t = keyTable();
    // The first and the third insert are valid; only the second repeats a key. This separates a
    // script that is rolled back whole from one that stops at the error or goes on past it.
    const QString script = QStringLiteral("INSERT INTO %1 VALUES (1, 'a');\r\nINSERT INTO %1 VALUES (1, 'dup');\r\n"
                                          "INSERT INTO %1 VALUES (2, 'b');\r\n")
                               .arg(t);
    try {
        FSession.executeScript(script);
        ADD_FAILURE() << "the script did not raise";
    } catch (const DbScriptError &e) {
        // The index counts from 0, so 1 is the second statement. failedStatement is that statement
        // alone, without its ";", while statement() is the script exactly as passed in.
        EXPECT_EQ(e.statementIndex(), 1);
        EXPECT_EQ(e.failedStatement(), QStringLiteral("INSERT INTO %1 VALUES (1, 'dup')").arg(t));
        EXPECT_EQ(e.statement(), script);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(FSession.inTransaction());
    // The session's own view shows that the rows were undone, and a second connection shows that
    // none had been committed.
    EXPECT_EQ(count(FSession, t), 0);
    EXPECT_EQ(count(*other(), t), 0);
}

TEST_P(ServerTest, ScriptInsideTheCallersTransactionIsLeftToTheCaller)
{
    const QString t = keyTable();
    FSession.startTransaction();
    EXPECT_THROW(FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (1, 'a'); INSERT INTO %1 VALUES (1, 'b')").arg(t)),
                 DbScriptError);
    // Outside a transaction a failing script is rolled back by the session. Here the caller began
    // the transaction, so it stays open after the error, and it is the caller's rollback that
    // removes the first row.
    EXPECT_TRUE(FSession.inTransaction());
    FSession.rollback();
    EXPECT_EQ(count(FSession, t), 0);
}

// A script its caller built statement by statement: the statements run as
// given, with what a split script's failure reports.
TEST_P(ServerTest, StatementsGivenOneByOneRunAsTheScriptWould)
{
    // One text holds a ";" and the other a doubled quote, so statements cut or altered on the way
    // would store something else or fail.
    const QString t = keyTable();
    const QStringList statements{QStringLiteral("INSERT INTO %1 VALUES (1, 'a;b')").arg(t),
                                 QStringLiteral("INSERT INTO %1 VALUES (2, 'it''s')").arg(t)};
    FSession.executeStatements(scriptOf(statements), statements);
    EXPECT_FALSE(FSession.inTransaction());
    EXPECT_EQ(count(*other(), t), 2);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'a;b'")), 1);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'it''s'")), 1);

    // IDs 1 and 2 are already committed, so the second statement is the one refused. IDs 3 and 4
    // would go in by themselves; a count still at 2 shows that neither stayed.
    const QStringList failing{QStringLiteral("INSERT INTO %1 VALUES (3, 'c')").arg(t),
                              QStringLiteral("INSERT INTO %1 VALUES (1, 'dup')").arg(t),
                              QStringLiteral("INSERT INTO %1 VALUES (4, 'd')").arg(t)};
    const std::optional<DbScriptError> e = failureOf(failing);
    ASSERT_TRUE(e) << "the statements did not raise";
    EXPECT_EQ(e->statementIndex(), 1);
    EXPECT_EQ(e->failedStatement(), failing.at(1));
    EXPECT_EQ(e->statement(), scriptOf(failing));
    EXPECT_FALSE(FSession.inTransaction());
    EXPECT_EQ(count(*other(), t), 2) << "nothing of the failed statements committed";

    // Inside the caller's transaction they are left to the caller.
    FSession.startTransaction();
    // The script is the statement with its ";" added, matching the one-entry list beside it.
    const QString fifth = QStringLiteral("INSERT INTO %1 VALUES (5, 'e')").arg(t);
    FSession.executeStatements(fifth + u';', {fifth});
    // Two committed rows and the new one make 3 while the transaction is open; after the rollback
    // there are 2 again.
    EXPECT_EQ(count(FSession, t), 3);
    EXPECT_TRUE(FSession.inTransaction());
    FSession.rollback();
    EXPECT_EQ(count(FSession, t), 2);
}

// More statements than go together on a server that joins them: every one
// runs once, as written, and a failure anywhere leaves none of them.
TEST_P(ServerTest, ManyStatementsGivenOneByOneGoInWholeOrNotAtAll)
{
    const QString t = keyTable();
    const QString from = isFirebird() ? QStringLiteral(" FROM RDB$DATABASE") : QString();
    QStringList statements;
    // Each text looks like syntax to something that reads statements carelessly: a separator,
    // colons as in a named placeholder, both kinds of comment, letters outside ASCII and a doubled
    // quote. All of them must arrive as plain data.
    const QStringList names{QStringLiteral("a;b"), QStringLiteral("12:30:00"), QStringLiteral("--"),
                            QStringLiteral("/* x */"), QStringLiteral("Şişli İğdır"), QStringLiteral("it''s")};
    for (int n = 1; n <= 30; ++n)
        statements << QStringLiteral("INSERT INTO %1 (ID, NAME) SELECT %2, '%3'%4").arg(t).arg(n).arg(names.at(n % names.size()), from);
    // One ending in a comment, one that no block may hold (a SELECT that
    // keeps its rows), one in VALUES form.
    statements[4] += QStringLiteral(" -- the fifth");
    // It goes in at position 12, between the inserts of IDs 12 and 13, so statements that can be
    // joined stand on both sides of it. Since it is inserted after the comment was added at
    // position 4, that one is still the insert of ID 5.
    statements.insert(12, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    statements << QStringLiteral("INSERT INTO %1 VALUES (31, NULL)").arg(t);
    FSession.executeStatements(scriptOf(statements), statements);
    EXPECT_FALSE(FSession.inTransaction());
    // 32 statements ran: 30 built in the loop, the SELECT, which adds no row, and the last insert
    // with ID 31.
    EXPECT_EQ(count(*other(), t), 31);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'a;b'")), 5);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'Şişli İğdır'")), 5);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = '12:30:00'")), 5);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'it''s'")), 5);
    // Comment marks inside a text would cut off the rest of the statement if they were read as a
    // comment, so the stored values are read back.
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(t)).value(0, 0).toString(),
              QStringLiteral("--"));
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 3").arg(t)).value(0, 0).toString(),
              QStringLiteral("/* x */"));

    // A failure in a late statement: the error is that statement's, and
    // nothing of the earlier ones stays.
    const QString u = keyTable();
    // A table of its own, so the 31 rows above play no part in the counts and keys here.
    QStringList failing;
    for (int n = 1; n <= 20; ++n)
        failing << QStringLiteral("INSERT INTO %1 VALUES (%2, 'x')").arg(u).arg(n);
    // Position 17 held the insert of ID 18. It now repeats ID 3, which position 2 has already put
    // in, so the failure comes late, with 17 good statements before it and two after.
    failing[17] = QStringLiteral("INSERT INTO %1 VALUES (3, 'twice')").arg(u);
    const std::optional<DbScriptError> e = failureOf(failing);
    ASSERT_TRUE(e) << "the statements did not raise";
    // The position is that in the caller's list, wherever the statement stood in what was sent to
    // the server.
    EXPECT_EQ(e->statementIndex(), 17);
    EXPECT_EQ(e->failedStatement(), failing.at(17));
    EXPECT_EQ(e->statement(), scriptOf(failing));
    EXPECT_FALSE(FSession.inTransaction());
    // The server's own words about the statement alone.
    try {
        // This insert goes in only because the failed run left no row with ID 3. It is committed
        // on its own, and the next one then meets the same refusal as the script did.
        FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (3, 'x')").arg(u));
        FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (3, 'twice')").arg(u));
        ADD_FAILURE() << "the second insert of one key went in";
    } catch (const KvDatabaseError &alone) {
        // Only the first line of each message is compared; whatever either error adds on later
        // lines is left out.
        EXPECT_EQ(e->message().section(u'\n', 0, 0), alone.message().section(u'\n', 0, 0));
    }
    EXPECT_EQ(count(*other(), u), 1) << "only the row put in to compare the messages";
}

TEST_P(ServerTest, SuccessfulScriptIsCommitted)
{
    const QString t = keyTable();
    // Semicolons stand here inside a text and inside a comment, and the last statement has none.
    // The script must still come out as exactly three inserts.
    FSession.executeScript(QStringLiteral("-- three rows\nINSERT INTO %1 VALUES (1, 'a;b');\n/* ; */\n"
                                          "INSERT INTO %1 VALUES (2, 'it''s');INSERT INTO %1 VALUES (3, NULL)")
                               .arg(t));
    EXPECT_FALSE(FSession.inTransaction());
    EXPECT_EQ(count(*other(), t), 3);
    EXPECT_EQ(count(FSession, t, QStringLiteral("NAME = 'a;b'")), 1);
}

TEST_P(ServerTest, WholeBatchReadsEveryResult)
{
    // Only drivers that run several statements in one call take a whole batch.
    if (!GetParam().runsBatches())
        GTEST_SKIP() << "this driver runs one statement per call; scripts are split";
    const QString t = keyTable();
    // The script now goes to the driver as one batch instead of being split. The setting belongs
    // to this test's own session, so it need not be set back.
    FSession.setScriptMode(QtDbSession::ScriptMode::Whole);
    // The first result is fine; the failure comes with a later one.
    EXPECT_THROW(FSession.executeScript(QStringLiteral("SELECT 1; INSERT INTO %1 VALUES (1, 'a'); "
                                                       "INSERT INTO %1 VALUES (1, 'dup'); INSERT INTO %1 VALUES (3, 'c')")
                                            .arg(t)),
                 DbScriptError);
    // The batch put in ID 1 before it failed on the repeat; the second connection must not find
    // that row.
    EXPECT_EQ(count(*other(), t), 0);
    // execute has to find such a late failure as well: the first insert is fine and only the
    // second repeats the key.
    EXPECT_THROW(FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (5, 'x'); INSERT INTO %1 VALUES (5, 'y')").arg(t)),
                 KvDatabaseError);
    FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (7, 'a'); INSERT INTO %1 VALUES (8, 'b')").arg(t));
    EXPECT_EQ(count(*other(), t, QStringLiteral("ID IN (7, 8)")), 2);
}

// A batch that writes before its final SELECT answers row counts first (on
// SQL Server unless NOCOUNT is on); the rows the caller asked for come in the
// first result that has columns.
TEST_P(ServerTest, SelectAnswersTheFirstResultWithColumnsAfterRowCounts)
{
    if (!GetParam().runsBatches())
        GTEST_SKIP() << "this driver runs one statement per call: no batch reaches select";
    const QString t = keyTable();
    // The expected column names are in upper case because servers differ in how they return an
    // unquoted name; the names that come back are raised to upper case too.
    struct Case {
        const char *name;
        QString batch;
        QStringList columns; // upper case
        QList<QVariantList> rows;
    };
    // The cases run in order on one table and build on each other. The first leaves (1, 'a') and
    // (2, 'c'), the second deletes nothing and counts 2, the third changes row 1 to 'd', and the
    // fourth changes row 2 to 'e', which is checked after the loop. Moving a case changes what the
    // others must expect.
    const Case cases[] = {
        {"insert, update, then select",
         QStringLiteral("INSERT INTO %1 VALUES (1, 'a'); INSERT INTO %1 VALUES (2, 'b'); "
                        "UPDATE %1 SET NAME = 'c' WHERE ID = 2; SELECT ID, NAME FROM %1 ORDER BY ID")
             .arg(t),
         {QStringLiteral("ID"), QStringLiteral("NAME")},
         {{1, QStringLiteral("a")}, {2, QStringLiteral("c")}}},
        {"a delete that touches nothing, then a count",
         QStringLiteral("DELETE FROM %1 WHERE ID = 99; SELECT COUNT(*) AS N FROM %1").arg(t),
         {QStringLiteral("N")},
         {{2}}},
        {"the first of two selects",
         QStringLiteral("UPDATE %1 SET NAME = 'd' WHERE ID = 1; SELECT NAME FROM %1 WHERE ID = 1; "
                        "SELECT ID FROM %1")
             .arg(t),
         {QStringLiteral("NAME")},
         {{QStringLiteral("d")}}},
        {"a select with no row after a write",
         QStringLiteral("UPDATE %1 SET NAME = 'e' WHERE ID = 2; SELECT ID FROM %1 WHERE ID < 0").arg(t),
         {QStringLiteral("ID")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbResult r;
        ASSERT_NO_THROW(r = FSession.select(c.batch));
        QStringList names;
        for (const QString &n : r.fieldNames())
            names << n.toUpper();
        EXPECT_EQ(names, c.columns);
        // Fatal, because the loops below read as many rows as are expected.
        ASSERT_EQ(r.rowCount(), c.rows.size());
        // Values are compared as text, since a number may come back in another type than the int
        // written in the table of cases.
        for (int row = 0; row < c.rows.size(); ++row)
            for (int col = 0; col < c.rows[row].size(); ++col)
                EXPECT_EQ(r.value(row, col).toString(), c.rows[row][col].toString()) << row << "," << col;
    }
    // What the batch wrote stays written.
    EXPECT_EQ(count(*other(), t, QStringLiteral("NAME = 'e'")), 1);

    // A statement that fails, before the rows or after them, fails the select.
    EXPECT_THROW(FSession.select(QStringLiteral("INSERT INTO %1 VALUES (1, 'dup'); SELECT ID FROM %1").arg(t)),
                 KvDatabaseError);
    // Here the rows are already there when the last statement fails, so select has to read the
    // batch to its end before it can answer.
    EXPECT_THROW(FSession.select(QStringLiteral("UPDATE %1 SET NAME = 'f' WHERE ID = 1; SELECT ID FROM %1; "
                                                "INSERT INTO %1 VALUES (1, 'dup')")
                                     .arg(t)),
                 KvDatabaseError);
    // A batch without any result that has columns answers no columns and no rows.
    const DbResult none = FSession.select(QStringLiteral("UPDATE %1 SET NAME = 'g' WHERE ID = 2; "
                                                         "DELETE FROM %1 WHERE ID = 98")
                                              .arg(t));
    // Only row counts came back. That is an empty result, not an error, and both of its counts are
    // 0.
    EXPECT_EQ(none.columnCount(), 0);
    EXPECT_EQ(none.rowCount(), 0);
}

TEST_P(ServerTest, SelectFetchesEveryRowAndKeepsNullsApart)
{
    const QString t = createTable("n", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), AMOUNT NUMERIC(12,2)"));
    // Row 1 has nulls where row 2 has an empty text and a zero. These turn into the same string
    // and number when converted, so only isNull tells them apart.
    FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (1, NULL, NULL); INSERT INTO %1 VALUES (2, '', 0);"
                                          "INSERT INTO %1 VALUES (3, 'x', 12.5)")
                               .arg(t));
    const DbResult r = FSession.select(QStringLiteral("SELECT ID, NAME, AMOUNT FROM %1 ORDER BY ID").arg(t));
    ASSERT_EQ(r.rowCount(), 3);
    ASSERT_EQ(r.columnCount(), 3);
    EXPECT_TRUE(r.isNull(0, QStringLiteral("name")));
    EXPECT_TRUE(r.isNull(0, QStringLiteral("amount")));
    EXPECT_FALSE(r.isNull(1, QStringLiteral("name")));
    EXPECT_FALSE(r.isNull(1, QStringLiteral("amount")));
    EXPECT_EQ(r.value(1, QStringLiteral("name")).toString(), QString());
    EXPECT_EQ(r.value(1, QStringLiteral("amount")).toDouble(), 0.0);
    EXPECT_EQ(r.value(2, QStringLiteral("Amount")).toDouble(), 12.5);
    EXPECT_EQ(r.value(2, 0).toInt(), 3);

    const DbResult none = FSession.select(QStringLiteral("SELECT ID FROM %1 WHERE ID < 0").arg(t));
    // A query without rows still describes its columns, so a caller can ask for a field before
    // looking at the row count.
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(none.hasField(QStringLiteral("id")));
}

TEST_P(ServerTest, FirstValueFallsBackOnNoRowAndOnNull)
{
    const QString t = keyTable();
    FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (1, NULL); INSERT INTO %1 VALUES (2, 'İki')").arg(t));
    const QVariant fallback(QStringLiteral("yok"));
    // The three conditions are the three ways through firstValueOr: ID 1 has a row holding null,
    // ID 3 has no row, and ID 2 has a value. The first two give the fallback.
    const auto first = [&](const QString &where) {
        return DbQueries::firstValueOr(FSession, QStringLiteral("SELECT NAME FROM %1 WHERE %2").arg(t, where), fallback);
    };
    EXPECT_EQ(first(QStringLiteral("ID = 1")), fallback);
    EXPECT_EQ(first(QStringLiteral("ID = 3")), fallback);
    EXPECT_EQ(first(QStringLiteral("ID = 2")).toString(), QStringLiteral("İki"));
    // COUNT(*) always answers one row that is not null, so -1 must not appear here.
    EXPECT_EQ(DbQueries::firstValueOr(FSession, QStringLiteral("SELECT COUNT(*) FROM ") + t, -1).toInt(), 2);
}

TEST_P(ServerTest, FieldNamesAnswerWithoutRegardToCase)
{
    const QString t = keyTable();
    FSession.execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (1, 'a')").arg(t));
    // The names are written in another case than in the CREATE TABLE, so a server that repeats the
    // query's spelling gives different names from one that folds them.
    const DbResult r = FSession.select(QStringLiteral("SELECT id, Name FROM %1").arg(t));
    // Unquoted names are folded to upper case by Firebird and to lower case by PostgreSQL.
    // fieldNames passes them on as the server gave them; only the lookup by name ignores case.
    if (kind() == ssFirebird) {
        EXPECT_EQ(r.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
    }
    if (kind() == ssPostgre) {
        EXPECT_EQ(r.fieldNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    }
    for (const QString &n : {QStringLiteral("ID"), QStringLiteral("id"), QStringLiteral("Id")})
        EXPECT_EQ(r.value(0, n).toInt(), 1) << n;
    for (const QString &n : {QStringLiteral("NAME"), QStringLiteral("name"), QStringLiteral("nAmE")})
        EXPECT_EQ(r.value(0, n).toString(), QStringLiteral("a")) << n;
}

TEST_P(ServerTest, ErrorsCarryTheServerMessageAndTheStatement)
{
    // The made-up table name serves as the mark to look for in the server's message. Case is
    // ignored in the search, because Firebird reports the name in upper case.
    const QString sql = QStringLiteral("SELECT * FROM kvdb_no_such_table_x");
    try {
        FSession.select(sql);
        ADD_FAILURE() << "no error";
    } catch (const KvDatabaseError &e) {
        EXPECT_EQ(e.statement(), sql);
        EXPECT_TRUE(e.message().contains(QStringLiteral("kvdb_no_such_table_x"), Qt::CaseInsensitive)) << e.message();
    }
    try {
        // The same check for execute, which answers no rows, so an error there must reach the
        // caller just as it does from select.
        FSession.execute(QStringLiteral("UPDATE kvdb_no_such_table_x SET A = 1"));
        ADD_FAILURE() << "no error";
    } catch (const KvDatabaseError &e) {
        EXPECT_EQ(e.statement(), QStringLiteral("UPDATE kvdb_no_such_table_x SET A = 1"));
    }
    // the session is still usable
    EXPECT_EQ(selectValue(QStringLiteral("1")).toInt(), 1);
}

TEST_P(ServerTest, TransactionFlagFollowsStartCommitAndRollback)
{
    const QString t = keyTable();
    FSession.startTransaction();
    EXPECT_TRUE(FSession.inTransaction());
    // A second start is refused but does not end the first transaction: the insert and the
    // rollback that follow still belong to it.
    EXPECT_THROW(FSession.startTransaction(), KvDatabaseError);
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'a')").arg(t));
    FSession.rollback();
    EXPECT_FALSE(FSession.inTransaction());
    EXPECT_EQ(count(FSession, t), 0);
    FSession.startTransaction();
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (2, 'b')").arg(t));
    FSession.commit();
    EXPECT_FALSE(FSession.inTransaction());
    // Counted from another connection: the row that was rolled back is missing and the committed
    // one is there.
    EXPECT_EQ(count(*other(), t), 1);
}

TEST_P(ServerTest, OpenTransactionWaitCommitsTheOpenTransaction)
{
    const QString t = keyTable();
    FSession.startTransaction();
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'a')").arg(t));
    // The callback notes the length of each pause instead of sleeping, so the test takes no time
    // and can check how often and how long the run would have waited.
    std::vector<int> pauses;
    // With a transaction open, the run reports 1 after a single pause of 50 milliseconds, and the
    // transaction is then committed, not rolled back.
    EXPECT_EQ(OpenTransactionWait::run(FSession, [&](int ms) { pauses.push_back(ms); }), 1);
    EXPECT_EQ(pauses, std::vector<int>{50});
    EXPECT_FALSE(FSession.inTransaction());
    EXPECT_EQ(count(*other(), t), 1);
    pauses.clear();
    // With nothing open, the second run answers 0 at once and never asks for a pause.
    EXPECT_EQ(OpenTransactionWait::run(FSession, [&](int ms) { pauses.push_back(ms); }), 0);
    EXPECT_TRUE(pauses.empty());
}

TEST_P(ServerTest, CatalogListsTablesColumnsInCharactersAndIndexes)
{
    // The columns cover what the catalog has to tell apart: text with a length and numbers without
    // one, and columns that do or do not take null.
    const QString t = createTable("c", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(10) NOT NULL, "
                                                      "ACIKLAMA VARCHAR(25), TUTAR NUMERIC(12,2)"));
    const QString index = uniqueTableName("ix");
    ddl(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (KOD, ACIKLAMA)").arg(index, t));

    bool listed = false;
    // Case is ignored, because servers keep an unquoted name in different cases.
    for (const QString &name : FSession.tables())
        listed = listed || name.compare(t, Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(listed) << t;

    // asked in another case than the server keeps the name
    const QList<DbColumn> columns = FSession.columns(kind() == ssFirebird ? t.toLower() : t.toUpper());
    // Fatal, because the loop and the checks below read positions 0 to 3.
    ASSERT_EQ(columns.size(), 4);
    const char *names[] = {"ID", "KOD", "ACIKLAMA", "TUTAR"};
    // Matches the names above by position. Columns that are not text report -1 as their length,
    // including NUMERIC(12,2), whose 12 counts digits, not characters.
    const int lengths[] = {-1, 10, 25, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].name.toUpper(), QLatin1String(names[i]));
        EXPECT_EQ(columns[i].charLength, lengths[i]) << names[i] << " " << columns[i].typeName;
    }
    EXPECT_FALSE(columns[1].nullable);
    EXPECT_TRUE(columns[2].nullable);

    // Ten Turkish letters fill a VARCHAR(10) exactly: the length counts characters.
    const QString turkish = QStringLiteral("ÇĞİÖŞÜçğış");
    FSession.execute(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (1, %2)").arg(t, SqlLiteral::text(dialect(), turkish)));
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT KOD FROM %1").arg(t)).value(0, 0).toString(), turkish);

    const QList<DbIndex> indexes = FSession.indexes(t);
    // Both pointers refer to entries of the indexes list, so they hold only while that list lives
    // and stays unchanged. A null pointer means the index was not found.
    const DbIndex *unique = nullptr;
    const DbIndex *primary = nullptr;
    for (const DbIndex &i : indexes) {
        if (i.name.compare(index, Qt::CaseInsensitive) == 0)
            unique = &i;
        if (i.primary)
            primary = &i;
    }
    ASSERT_NE(unique, nullptr);
    EXPECT_TRUE(unique->unique);
    EXPECT_FALSE(unique->primary);
    // The order of the columns is part of the check: they must come as in the CREATE INDEX, not
    // sorted by name or by their place in the table.
    EXPECT_EQ(unique->columns.join(u',').toUpper(), QStringLiteral("KOD,ACIKLAMA"));
    if (kind() != ssSQLite) { // an INTEGER PRIMARY KEY is SQLite's row id, not an index
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->columns.join(u',').toUpper(), QStringLiteral("ID"));
    }
    // A table the server does not know gives an empty list, not an error.
    EXPECT_TRUE(FSession.columns(QStringLiteral("kvdb_no_such_table_x")).isEmpty());
    EXPECT_TRUE(FSession.indexes(QStringLiteral("kvdb_no_such_table_x")).isEmpty());
}

TEST_P(ServerTest, TextLiteralsRoundTrip)
{
    const QString t = createTable("l", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(60)"));
    // The backslash texts matter most: MySQL by default treats a backslash in a literal as an
    // escape, the others as a plain character. "O'Neil\" ends in one, which would swallow the
    // closing quote if it were not written by the dialect's rules. The last value is an empty
    // text.
    const QString values[] = {
        QStringLiteral("Çağrı İşçi ĞÜŞİÖÇ ğüşıöç"), QStringLiteral("O'Neil\\"), QStringLiteral("\\'"),
        QStringLiteral("a''b"),  QStringLiteral("back\\\\slash\\n"), QStringLiteral("--;/*"),
        QStringLiteral("İIıi €"), QString(),
    };
    int id = 0;
    for (const QString &v : values) {
        ++id;
        const QString lit = SqlLiteral::text(dialect(), v);
        // Every value gets a row of its own, so the literal can be read back and compared apart
        // from the others.
        FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)").arg(t, SqlLiteral::integer(id), lit));
        const DbResult r = FSession.select(QStringLiteral("SELECT V FROM %1 WHERE ID = %2").arg(t).arg(id));
        EXPECT_EQ(r.value(0, 0).toString(), v) << lit;
        // the server compares the literal with what it stored
        EXPECT_EQ(count(FSession, t, QStringLiteral("ID = %1 AND V = %2").arg(id).arg(lit)), 1) << lit;
    }
}

TEST_P(ServerTest, FixedLengthTextComesWithoutItsPaddingAndVaryingTextAsStored)
{
    // C and V take the same kind of text, one padded to 12 characters by the servers that pad and
    // the other kept as given, so a trim applied to every text column would show in V.
    const QString t = createTable("pad", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, C CHAR(12), V VARCHAR(12)"));
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3)")
                         .arg(t, SqlLiteral::text(dialect(), QStringLiteral("Şişli")),
                              SqlLiteral::text(dialect(), QStringLiteral("Şişli  "))));
    // The one literal fills both columns with blanks only, the case where padding and content
    // cannot be told apart by looking.
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (2, %2, %2)").arg(t, SqlLiteral::text(dialect(), QStringLiteral("  "))));
    // A CASE of text literals is a CHAR as long as its longest literal.
    const DbResult r = FSession.select(
        QStringLiteral("SELECT C, V, CASE ID WHEN 1 THEN %2 ELSE %3 END AS ISLEMADI FROM %1 ORDER BY ID")
            .arg(t, SqlLiteral::text(dialect(), QStringLiteral("SATIŞ")),
                 SqlLiteral::text(dialect(), QStringLiteral("SATIŞ İRSALİYESİ"))));
    ASSERT_EQ(r.rowCount(), 2);
    // "Şişli" has 5 letters, so a server that pads CHAR(12) sends 7 blanks after it; these must be
    // gone.
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Şişli"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Şişli  ")) << "blanks stored in a VARCHAR are the user's";
    // The longer literal has 16 characters, so where the CASE is a CHAR this 5-letter text arrives
    // with 11 blanks that are no part of it.
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("SATIŞ"));
    EXPECT_EQ(r.value(1, 2).toString(), QStringLiteral("SATIŞ İRSALİYESİ"));
    // blanks alone in a CHAR are its padding; SQLite keeps them as given
    EXPECT_EQ(r.value(1, 0).toString(), GetParam().padsChar() ? QString() : QStringLiteral("  "));
    // A value that is empty once its padding is removed is still a text and must not turn into a
    // null.
    EXPECT_FALSE(r.value(1, 0).isNull());
    EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("  "));
}

TEST_P(ServerTest, NumbersUnderTurkishLocaleRoundTrip)
{
    TurkishLocale turkish;
    // QString::number does not follow the locale: it writes "1.5", three characters.
    ASSERT_EQ(QString::number(1.5).size(), 3);
    ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5")); // the locale really is Turkish
    const QString t = createTable("d", QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, D DOUBLE PRECISION, N NUMERIC(14,2)"));
    // The values include ones without an exact binary form, a very small one, and ones with more
    // than two decimals, so both the digits written and the rounding are put to the test.
    const double values[] = {1234.5, -0.125, 0.1, 12345678.9, 1e-7, -98765.4321};
    int id = 0;
    for (double v : values) {
        ++id;
        FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4)")
                             .arg(t, SqlLiteral::integer(id), SqlLiteral::number(v), SqlLiteral::number(v, 2)));
        const DbResult r = FSession.select(QStringLiteral("SELECT D, N FROM %1 WHERE ID = %2").arg(t).arg(id));
        // Compared exactly: the literal must carry enough digits for the server to arrive at the
        // very same double.
        EXPECT_EQ(r.value(0, 0).toDouble(), v) << SqlLiteral::number(v);
        // Measured against the two-decimal literal and not against v, since the column keeps two
        // decimals: -98765.4321 is stored as -98765.43.
        EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), SqlLiteral::number(v, 2).toDouble()) << SqlLiteral::number(v, 2);
    }
    // With a decimal comma this would read "SELECT 2,5 * 2", two columns of which the first is 2.
    // The answer 5 shows that the point was written.
    EXPECT_EQ(selectValue(SqlLiteral::number(2.5) + QStringLiteral(" * 2")).toDouble(), 5.0);
}

TEST_P(ServerTest, DateLiteralsReadDayFirst)
{
    const bool textDates = kind() == ssSQLite;
    // The type for a date with a time differs by server: SQLite keeps it as text here, MySQL takes
    // DATETIME and the others TIMESTAMP.
    const QString t = createTable("dt", textDates ? QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, D TEXT, TS TEXT")
                                                  : kind() == ssMYSQL
                                                        ? QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, D DATE, TS DATETIME")
                                                        : QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, D DATE, TS TIMESTAMP"));
    // The two dates complement each other. 29 February has no valid reading with day and month
    // swapped, so a swap there cannot go through; 1 March has one, 3 January, which would be
    // stored without complaint and shows only in the value read back.
    const QDate d(2024, 2, 29);
    const QDateTime dt(QDate(2024, 3, 1), QTime(13, 45, 10));
    FSession.execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3)")
                         .arg(t, SqlLiteral::date(dialect(), d), SqlLiteral::dateTime(dialect(), dt)));
    const DbResult r = FSession.select(QStringLiteral("SELECT D, TS FROM %1").arg(t));
    if (textDates) {
        // SQLite hands back the stored text, so this also fixes the form of the literal: year
        // first, each part with its leading zeros.
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("2024-02-29"));
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("2024-03-01 13:45:10"));
        // SQLite's own date function must understand the literal too. One day after 29 February
        // 2024 is 1 March, so it was read as a day in a leap year.
        EXPECT_EQ(selectValue(QStringLiteral("date(%1, '+1 day')").arg(SqlLiteral::date(dialect(), d))).toString(),
                  QStringLiteral("2024-03-01"));
    } else {
        EXPECT_EQ(r.value(0, 0).toDate(), d);
        EXPECT_EQ(r.value(0, 1).toDateTime(), dt);
        // the comparison happens on the server, as the statements use dates
        EXPECT_EQ(count(FSession, t, QStringLiteral("D = %1").arg(SqlLiteral::date(dialect(), d))), 1);
        // If the server took this literal for 3 January, the row of 29 February would not be below
        // it and the count would be 0.
        EXPECT_EQ(count(FSession, t, QStringLiteral("D < %1").arg(SqlLiteral::date(dialect(), QDate(2024, 3, 1)))), 1);
    }
}

// The list is built by targets() and testServerName gives each server its part of the test's name,
// so a failure shows which server it happened on.
INSTANTIATE_TEST_SUITE_P(DbServers, ServerTest, ::testing::ValuesIn(targets()), testServerName);

// Firebird builds an index when its transaction commits: a unique index over
// duplicate values fails in the commit. QIBASE then forgets the transaction
// without rolling it back; the session must not leave it open on the server,
// where its locks would make the next statement on the table wait for ever.
TEST(DbFirebirdSession, RefusedCommitLeavesNoTransactionBehind)
{
    DbConnectionSettings settings;
    ASSERT_TRUE(serverSettings(ssFirebird, settings));
    QtDbSession session;
    session.open(settings);
    const QString table = uniqueTableName("fc");
    executeDdl(session, QStringLiteral("CREATE TABLE %1 (A INTEGER)").arg(table));
    // Two equal values, each committed by its own statement, so the data the unique index has to
    // refuse is already in the table.
    session.execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table));
    session.execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table));
    // No transaction was started by the caller, so the session commits the statement itself and
    // the refusal in that commit comes out of execute.
    EXPECT_THROW(session.execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (A)").arg(uniqueTableName("fx"), table)),
                 KvDatabaseError);
    // The session may not get rid of the transaction by simply giving up: it must still be
    // connected and report no transaction.
    EXPECT_TRUE(session.isOpen());
    EXPECT_FALSE(session.inTransaction());
    // This process keeps exactly one attachment, holding no transaction but
    // the one reading the monitoring tables.
    const QString pid = SqlLiteral::integer(QCoreApplication::applicationPid());
    // The server is asked, not the session. A second attachment of this process would mean that
    // the session had connected again and left the old connection behind.
    EXPECT_EQ(session.select(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = ") + pid)
                  .value(0, 0)
                  .toInt(),
              1);
    // The one transaction counted is that of this very SELECT. A count of 2 would mean that the
    // refused one is still open on the server.
    EXPECT_EQ(session.select(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS t JOIN MON$ATTACHMENTS a "
                                            "ON a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID WHERE a.MON$REMOTE_PID = ")
                             + pid)
                  .value(0, 0)
                  .toInt(),
              1);
    // The drop also needs the table free of other transactions, so it ends the test with a use of
    // the table that a leftover one could block.
    executeDdl(session, QStringLiteral("DROP TABLE ") + table);
}
