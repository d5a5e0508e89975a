// A query read row by row (DbSession::forEachRow) against the real servers:
// each row's values as the server stored them, the caller's locale inside the
// caller's work, failures of the query raised and failures of the caller's
// work passed through, the session usable and without a transaction after.
#include "DbTestSupport.h"
#include "QtDbSession.h"
#include "SqlLiteral.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <clocale>
#include <cstring>
#include <vector>

namespace {

// Each test starts from the same three rows: row 1 has every column filled, row 2 has nulls in all
// but its key, and row 3 has an empty text and negative numbers. The expected counts and positions
// below rest on them.
class RowReading : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(testServerSettings(GetParam(), FDir.filePath(QStringLiteral("rows.sqlite")), FSettings));
        ASSERT_NO_THROW(FSession.open(FSettings));
        FTable = uniqueTableName("r");
        // NAME is varying and CODE fixed-length text, so one row shows both ways a server hands
        // back text. AMOUNT is an exact decimal, RATE a binary floating-point number.
        executeDdl(FSession, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                            "CODE CHAR(8), AMOUNT NUMERIC(12,2), RATE DOUBLE PRECISION)")
                                 .arg(FTable));
        const SqlDialect d = SqlDialectFor(GetParam().type);
        // All five values go into one arg call, which replaces the markers in a single pass, so
        // nothing inside an inserted text is taken for a marker. RATE gets 2.5 and -0.125, which a
        // double holds exactly.
        FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3, 1234.56, 2.5);"
                                              "INSERT INTO %1 VALUES (2, NULL, NULL, NULL, NULL);"
                                              "INSERT INTO %1 VALUES (3, %4, %5, -0.13, -0.125)")
                                   .arg(FTable, SqlLiteral::text(d, QStringLiteral("Şişli Gıda")),
                                        SqlLiteral::text(d, QStringLiteral("C1")), SqlLiteral::text(d, QString()),
                                        SqlLiteral::text(d, QStringLiteral("İ"))));
    }
    void TearDown() override
    {
        // SetUp may have stopped before the connection or the table name existed; then there is
        // nothing to clean up.
        if (!FSession.isOpen() || FTable.isEmpty())
            return;
        // A test that stopped halfway may have left its transaction open; it is ended before the
        // table is dropped.
        if (FSession.inTransaction())
            FSession.rollback();
        // Also shows that no reading left the table in use.
        EXPECT_NO_THROW(executeDdl(FSession, QStringLiteral("DROP TABLE ") + FTable));
    }
    // ORDER BY ID fixes the order: row numbers 0, 1 and 2 are the IDs 1, 2 and 3.
    QString all() const { return QStringLiteral("SELECT ID, NAME, CODE, AMOUNT, RATE FROM %1 ORDER BY ID").arg(FTable); }

    QTemporaryDir FDir;
    DbConnectionSettings FSettings;
    QtDbSession FSession;
    QString FTable;
};

// Not one of the system's errors: it must arrive as it was thrown.
struct Stop {};

// Keeps what a callback saw for checks after the reading, since the DbRow is only lent to the
// callback by reference.
struct Seen {
    int number;
    QVariantList values;
};

TEST_P(RowReading, HandsEachRowInOrderWithItsValuesAsStored)
{
    std::vector<Seen> seen;
    // -2 is no column position, so a callback that never ran cannot pass for one that found its
    // column.
    int idColumn = -2, nameColumn = -2;
    FSession.forEachRow(all(), [&](const DbRow &row) {
        idColumn = row.fieldIndex(QStringLiteral("id"));
        nameColumn = row.fieldIndex(QStringLiteral("Name"));
        // Inside the lambda an ASSERT leaves only this call, not the test. The row is then missing
        // from seen, and the size check after the reading stops the test.
        ASSERT_EQ(row.columnCount(), 5);
        QVariantList values;
        for (int c = 0; c < row.columnCount(); ++c)
            values << row.value(c);
        seen.push_back({row.number(), values});
    });
    EXPECT_EQ(idColumn, 0) << "names without regard to case";
    EXPECT_EQ(nameColumn, 1);
    // This has to be fatal, because the checks below index seen without looking at its size.
    ASSERT_EQ(seen.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(seen[size_t(r)].number, r);
        EXPECT_EQ(seen[size_t(r)].values.at(0).toInt(), r + 1);
    }
    EXPECT_EQ(seen[0].values.at(1).toString(), QStringLiteral("Şişli Gıda"));
    EXPECT_EQ(seen[0].values.at(2).toString(), QStringLiteral("C1")) << "a CHAR comes without its padding";
    // 1234.56 has no exact binary form, so it is compared within a few units in the last place;
    // 2.5 has one and is compared exactly.
    EXPECT_DOUBLE_EQ(seen[0].values.at(3).toDouble(), 1234.56);
    EXPECT_EQ(seen[0].values.at(4).toDouble(), 2.5);
    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(seen[1].values.at(c).isNull()) << "column " << c << ": a null stays a null";
    EXPECT_FALSE(seen[2].values.at(1).isNull()) << "an empty text is no null";
    EXPECT_EQ(seen[2].values.at(1).toString(), QString());
    EXPECT_EQ(seen[2].values.at(2).toString(), QStringLiteral("İ"));
    EXPECT_DOUBLE_EQ(seen[2].values.at(3).toDouble(), -0.13);
    EXPECT_EQ(seen[2].values.at(4).toDouble(), -0.125);

    // A row's values are read again as often as asked; a column it does not
    // have is an error, not a crash.
    FSession.forEachRow(all(), [&](const DbRow &row) {
        EXPECT_EQ(row.value(0), row.value(0));
        // The columns are 0 to 4, so 5 and -1 are the nearest positions outside on either side.
        EXPECT_THROW(row.value(5), KvError);
        EXPECT_THROW(row.value(-1), KvError);
    });

    int calls = 0;
    // The replacement puts the condition before the ordering, giving "... WHERE ID < 0 ORDER BY
    // ID". It changes only the string this call of all() returned. No ID is negative, so the
    // callback must not run.
    FSession.forEachRow(all().replace(QStringLiteral("ORDER BY"), QStringLiteral("WHERE ID < 0 ORDER BY")),
                        [&](const DbRow &) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(FSession.inTransaction());
}

// Queries one after another on one session with the same column names, but
// of other kinds or in another order (as an export's pages come, and as they
// must not be mistaken for): each row is described by its own query.
TEST_P(RowReading, EachQueryDescribesItsOwnColumns)
{
    // Everything starts at a value that no found column gives, so a query without a row fails the
    // checks.
    struct First {
        int id = -2, name = -2, code = -2;
        int idKind = 0;
        QVariant idValue;
        QString codeText;
    };
    // Reads row 1 through the given column list and looks the fields up by name, so the same three
    // names can be asked of differently built queries. The results are copied out before the row
    // goes away.
    const auto first = [&](const QString &columns) {
        First f;
        FSession.forEachRow(QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1").arg(columns, FTable),
                            [&](const DbRow &row) {
                                f.id = row.fieldIndex(QStringLiteral("ID"));
                                f.name = row.fieldIndex(QStringLiteral("NAME"));
                                f.code = row.fieldIndex(QStringLiteral("CODE"));
                                f.idKind = row.columns().fieldType(f.id).id();
                                f.idValue = row.value(f.id);
                                f.codeText = row.value(f.code).toString();
                            });
        return f;
    };
    const First plain = first(QStringLiteral("ID, NAME, CODE"));
    EXPECT_EQ(plain.id, 0);
    EXPECT_EQ(plain.name, 1);
    EXPECT_EQ(plain.code, 2);
    EXPECT_NE(plain.idKind, int(QMetaType::QString));
    EXPECT_EQ(plain.idValue.toInt(), 1);
    EXPECT_EQ(plain.codeText, QStringLiteral("C1"));

    // The names and positions are those of the query before, but the aliases are crossed: "ID" now
    // holds the text of NAME. A description kept from the last query and matched by name alone
    // would still call it a number.
    const First otherKinds = first(QStringLiteral("NAME AS ID, ID AS NAME, CODE"));
    EXPECT_EQ(otherKinds.id, 0);
    EXPECT_EQ(otherKinds.idKind, int(QMetaType::QString)) << "the kinds of this query, not of the last";
    EXPECT_EQ(otherKinds.idValue.toString(), QStringLiteral("Şişli Gıda"));

    // Here the names are the same but the positions move: ID goes from 0 to 2 and CODE from 2 to
    // 0, while NAME stays at 1.
    const First otherOrder = first(QStringLiteral("CODE, NAME, ID"));
    EXPECT_EQ(otherOrder.id, 2) << "the order of this query, not of the last";
    EXPECT_EQ(otherOrder.name, 1);
    EXPECT_EQ(otherOrder.code, 0);
    EXPECT_EQ(otherOrder.idValue.toInt(), 1);
    EXPECT_EQ(otherOrder.codeText, QStringLiteral("C1")) << "a CHAR comes without its padding";

    // Back to the first shape after two others, so a description left over from either of them
    // would show.
    const First again = first(QStringLiteral("ID, NAME, CODE"));
    EXPECT_EQ(again.id, 0);
    EXPECT_EQ(again.code, 2);
    EXPECT_EQ(again.idValue.toInt(), 1);
}

TEST_P(RowReading, TheCallersWorkRunsUnderTheCallersLocale)
{
    TurkishLocale turkish;
    // Makes sure the locale really took effect; with a "." here the checks below would show
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // The points are kept as strings, because localeconv returns a pointer to static data that
    // later calls may overwrite.
    std::vector<std::string> points;
    FSession.forEachRow(all(), [&](const DbRow &) { points.push_back(std::localeconv()->decimal_point); });
    // One entry for each of the three rows, so a locale switched back only for the first row would
    // be noticed.
    EXPECT_EQ(points, std::vector<std::string>(3, ","));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "given back after the reading";
}

TEST_P(RowReading, AFailingQueryRaisesWithItsStatementAndLeavesNoTransaction)
{
    const QString sql = QStringLiteral("SELECT ID FROM kvdb_no_such_table_rows");
    int calls = 0;
    try {
        FSession.forEachRow(sql, [&](const DbRow &) { ++calls; });
        ADD_FAILURE() << "no error";
    } catch (const KvDatabaseError &e) {
        EXPECT_EQ(e.statement(), sql);
        EXPECT_TRUE(e.message().contains(QStringLiteral("kvdb_no_such_table_rows"), Qt::CaseInsensitive)) << e.message();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(FSession.inTransaction());
    // The session answers after the error, and the three rows of SetUp are untouched.
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT COUNT(*) FROM ") + FTable).value(0, 0).toInt(), 3);
}

TEST_P(RowReading, AFailureOfTheCallersWorkEndsTheReadingAndPassesThrough)
{
    int calls = 0;
    // Row numbers start at 0, so number 1 is the second row and the callback has run twice when it
    // throws. The expected type is Stop itself: a failure wrapped in one of the system's errors
    // would not match.
    EXPECT_THROW(FSession.forEachRow(all(),
                                     [&](const DbRow &row) {
                                         ++calls;
                                         if (row.number() == 1)
                                             throw Stop{};
                                     }),
                 Stop);
    EXPECT_EQ(calls, 2) << "no row after the failure";
    EXPECT_FALSE(FSession.inTransaction());
    // The query is freed: the session goes on, writes and reads.
    FSession.execute(QStringLiteral("UPDATE %1 SET NAME = 'x' WHERE ID = 2").arg(FTable));
    // A full second reading gives all three rows again, so the broken one left no position or
    // half-read result behind.
    int read = 0;
    FSession.forEachRow(all(), [&](const DbRow &) { ++read; });
    EXPECT_EQ(read, 3);
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(FTable)).value(0, 0).toString(),
              QStringLiteral("x"));
}

TEST_P(RowReading, InsideTheCallersTransactionTheRowsAreItsOwnAndItStaysOpen)
{
    FSession.startTransaction();
    // The row is not committed when the reading starts, so it is seen only if the reading runs
    // inside this transaction. With ID 4 it comes last.
    FSession.execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (4, 'dört')").arg(FTable));
    QStringList names;
    FSession.forEachRow(all(), [&](const DbRow &row) { names << row.value(1).toString(); });
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(names.last(), QStringLiteral("dört"));
    EXPECT_TRUE(FSession.inTransaction()) << "the caller's transaction is the caller's to end";
    // The rollback takes the fourth row away again, which shows that the reading did not commit
    // it.
    FSession.rollback();
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT COUNT(*) FROM ") + FTable).value(0, 0).toInt(), 3);
}

// Joins the servers reached through their own drivers with those reached through ODBC, so every
// test of the fixture runs on both kinds of path.
std::vector<TestServer> targets()
{
    std::vector<TestServer> all(std::begin(kTestServers), std::end(kTestServers));
    all.insert(all.end(), std::begin(kOdbcTestServers), std::end(kOdbcTestServers));
    return all;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(DbServers, RowReading, ::testing::ValuesIn(targets()), testServerName);
