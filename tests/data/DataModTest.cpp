// The base data module against the real servers: the error file and messages
// of both query modes, single values with the empty value of the column's
// kind, the distinct-value lists and the commit.
#include "BaseDataMod.h"
#include "DbTestSupport.h"
#include "MessageSink.h"
#include "QtDbSession.h"
#include "TestSupport.h"

#include <QDate>
#include <QTemporaryDir>

namespace {
// Gives each test an open connection to the server named by its parameter, a table of its own and
// a sink that records the messages. Tests look for the error file in FHome and for messages in
// FSink.
class DataModTest : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override
    {
        DbConnectionSettings settings;
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs and
        // must cope with a half-built fixture.
        ASSERT_TRUE(testServerSettings(GetParam(), FDir.filePath(QStringLiteral("test.sqlite")), settings));
        auto session = std::make_unique<QtDbSession>();
        ASSERT_NO_THROW(session->open(settings));
        // The module takes over ownership of the session, so from here on the connection is
        // reached through FModule.conn().
        FModule.setConn(std::move(session));
        FModule.setServerType(kind());
        FTable = uniqueTableName("dm");
        // The servers name a double precision column differently.
        const QString real = kind() == ssMYSQL    ? QStringLiteral("DOUBLE")
                             : kind() == ssSQLite ? QStringLiteral("REAL")
                                                  : QStringLiteral("DOUBLE PRECISION");
        executeDdl(*FModule.conn(), QStringLiteral("CREATE TABLE %1 (ID INTEGER, AD VARCHAR(20), TUTAR %2, "
                                                   "TARIH DATE, AKTIF BOOLEAN)")
                                        .arg(FTable, real));
    }
    void TearDown() override
    {
        // SetUp may have stopped before the session was opened or the table named; then there is
        // nothing to drop.
        if (FModule.conn() && FModule.conn()->isOpen() && !FTable.isEmpty()) {
            // A test that failed midway may leave a transaction open, which could block the DROP
            // or make the server refuse it.
            if (FModule.conn()->inTransaction())
                FModule.conn()->rollback();
            executeDdl(*FModule.conn(), QStringLiteral("DROP TABLE %1").arg(FTable));
        }
    }
    sserverType kind() const { return GetParam().type; }
    // Leaves TUTAR, TARIH and AKTIF null. The text is quoted for the server's dialect and passed
    // to the last arg(), so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    void insert(int id, const QString &ad)
    {
        FModule.conn()->execute(
            QStringLiteral("INSERT INTO %1 (ID, AD) VALUES (%2, %3)").arg(FTable).arg(id).arg(SqlLiteral::text(FModule.conn()->dialect(), ad)));
    }

    // The order of these members matters, as they are destroyed from the last to the first.
    // FSinkInstalled points to FSink and must come after it, and FModule goes before FDir, the
    // folder of the SQLite file.
    TempProgramFolder FHome;
    QTemporaryDir FDir;
    RecordingMessageSink FSink;
    ScopedMessageSink FSinkInstalled{&FSink};
    TDataMod FModule;
    QString FTable;
};
} // namespace

TEST_P(DataModTest, FailingSelectIsSavedShownAndRaised)
{
    const QString sql = QStringLiteral("SELECT NO_SUCH_COLUMN FROM %1").arg(FTable);
    EXPECT_THROW(FModule.openQuery(sql, nullptr), KvError);
    // For a failing select the file holds the bare statement and nothing else.
    EXPECT_EQ(QString::fromUtf8(FHome.read(QStringLiteral("HATALI.SQL"))), sql);
    ASSERT_EQ(FSink.messages.size(), 1);
    const TaskMessage &m = FSink.messages[0];
    EXPECT_EQ(m.kind, TaskMessage::ErrorMessage);
    EXPECT_EQ(m.Remark, QStringLiteral("Hatalı SQL Cümlesi"));
    // Only the start is compared, because the text after "Hata:" comes from the server and differs
    // between them.
    EXPECT_TRUE(m.Content.startsWith(sql + QStringLiteral("\r\n\r\nSQL Cümlesinde Hata\r\n\r\nSQL Dosyası ")
                                     + FHome.file(QStringLiteral("HATALI.SQL"))
                                     + QStringLiteral(" Olarak Saklanacak\r\n\r\nHata:")))
        << m.Content;
    EXPECT_EQ(FModule.tempQuery.SQL, sql) << "the work query keeps the failing statement";
    EXPECT_FALSE(FModule.tempQuery.Active);
}

TEST_P(DataModTest, FailingStatementIsSavedWithItsMessageAndReportedToTheCaller)
{
    const QString sql = QStringLiteral("UPDATE %1 SET NO_SUCH_COLUMN = 1").arg(FTable);
    // Starts as true, so the false checked below can only come from ExecQuery.
    bool ok = true;
    EXPECT_NO_THROW(ok = FModule.ExecQuery(sql, false));
    EXPECT_FALSE(ok) << "a failed save must not look like success to the dialog that asked for it";
    const QString file = QString::fromUtf8(FHome.read(QStringLiteral("HATALI.SQL")));
    // Here the error is written ahead of the statement as an SQL comment. The statement itself
    // comes last in the file.
    EXPECT_TRUE(file.startsWith(QStringLiteral("-- "))) << file;
    EXPECT_TRUE(file.trimmed().endsWith(sql)) << file;
    ASSERT_EQ(FSink.messages.size(), 1);
    EXPECT_EQ(FSink.messages[0].Remark, QStringLiteral("Hatalı SQL Cümlesi"));
    // Unlike the message of a failing select, this one does not begin with the statement.
    EXPECT_TRUE(FSink.messages[0].Content.startsWith(QStringLiteral("SQL Cümlesinde Hata\r\n\r\nSQL Dosyası ")));

    // A statement that runs reports success and leaves no message.
    FSink.messages.clear();
    EXPECT_TRUE(FModule.ExecQuery(QStringLiteral("INSERT INTO %1 (ID, AD) VALUES (1, 'x')").arg(FTable), false));
    EXPECT_TRUE(FSink.messages.isEmpty());
    EXPECT_EQ(FModule.GetDBValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(FTable)).toInt(), 1);
}

TEST_P(DataModTest, SingleValueFallsBackToTheEmptyValueOfTheColumnsKind)
{
    // The expected variants fix the type as well as the value. Numbers and dates fall back to the
    // integer 0, text to an empty string and Booleans to false.
    const struct {
        const char *column;
        QVariant expected;
    } cases[] = {{"ID", 0}, {"TUTAR", 0}, {"TARIH", 0}, {"AD", QString()}, {"AKTIF", false}};
    for (const auto &c : cases) {
        const QString col = QString::fromLatin1(c.column);
        if (col == QLatin1String("AKTIF") && kind() == ssMYSQL)
            continue; // MariaDB keeps Booleans as numbers: their empty value is 0
        if (col == QLatin1String("TARIH") && kind() == ssSQLite)
            continue; // SQLite keeps dates as text
        // No row at all, then a row whose value is null (the key stays set).
        for (bool withRow : {false, true}) {
            // With a row present the key would read 7 and not null, so ID is checked only without
            // a row.
            if (withRow && col == QLatin1String("ID"))
                continue;
            if (withRow)
                FModule.conn()->execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (7)").arg(FTable));
            const QVariant v =
                FModule.GetDBValue(QStringLiteral("SELECT %1 FROM %2 WHERE ID = 7").arg(col, FTable));
            // The type needs its own check: an integer 0 and a double 0 both read "0" as text.
            EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.column << " row " << withRow << " " << v.typeName();
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.column << " row " << withRow;
            // Empties the table again, so the next column starts without a row.
            FModule.conn()->execute(QStringLiteral("DELETE FROM %1").arg(FTable));
        }
    }
    insert(8, QStringLiteral("Değer"));
    EXPECT_EQ(FModule.GetDBValue(QStringLiteral("SELECT AD FROM %1 WHERE ID = 8").arg(FTable)).toString(),
              QStringLiteral("Değer"));
    EXPECT_TRUE(FModule.tempQuery.SQL.isEmpty()) << "the query is closed and cleared afterwards";
    EXPECT_TRUE(FSink.messages.isEmpty());
}

TEST_P(DataModTest, DistinctListsKeepFirstSeenOrderWithoutRegardToCase)
{
    insert(1, QStringLiteral("A"));
    insert(2, QStringLiteral("B"));
    insert(3, QStringLiteral("a"));
    insert(4, QStringLiteral("C"));
    TValueList list;
    // ORDER BY makes "first seen" definite. The rows arrive as A, B, a; the last equals A apart
    // from case and is dropped, while C is kept out by the condition.
    FModule.ReadAndFillQuery(QStringLiteral("SELECT AD, ID FROM %1 WHERE ID < 4 ORDER BY ID").arg(FTable),
                             QStringLiteral("AD"), list, QString(), true, true, QStringLiteral("ID"));
    EXPECT_EQ(list.Strings, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(list.Objects.size(), 2);
    // The object kept beside a text is the ID of its first row, so A keeps 1 and not the 3 of the
    // dropped row.
    EXPECT_EQ(list.Objects[0].toInt(), 1);
    EXPECT_EQ(list.Objects[1].toInt(), 2);

    // Without clearing: what the list holds is not added again.
    FModule.ReadAndFill(FTable, QStringLiteral("AD"), list, QStringLiteral("ID >= 2"), false, false, QString());
    QStringList sorted = list.Strings.mid(2);
    EXPECT_EQ(list.Strings.mid(0, 2), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(sorted, QStringList{QStringLiteral("C")});
    EXPECT_TRUE(FModule.tempQuery.SQL.isEmpty());

    // Their errors reach the caller unchanged, with no file and no message.
    EXPECT_THROW(FModule.ReadAndFill(FTable, QStringLiteral("NO_SUCH"), list, QString(), true, false, QString()),
                 KvError);
    EXPECT_TRUE(FSink.messages.isEmpty());
    EXPECT_TRUE(FHome.read(QStringLiteral("HATALI.SQL")).isEmpty());
}

TEST_P(DataModTest, CommitEndsAnOpenTransactionOnly)
{
    EXPECT_NO_THROW(FModule.CommitToDB()); // no transaction: nothing happens
    FModule.conn()->startTransaction();
    insert(1, QStringLiteral("x"));
    FModule.CommitToDB();
    EXPECT_FALSE(FModule.conn()->inTransaction());
    FModule.conn()->startTransaction();
    FModule.conn()->rollback();
    // The rollback of the second, empty transaction cannot undo the first, so a count of 1 shows
    // that CommitToDB stored the row.
    EXPECT_EQ(FModule.GetDBValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(FTable)).toInt(), 1);
}

// Runs every DataModTest case once for each entry of kTestServers, with testServerName naming the
// runs.
INSTANTIATE_TEST_SUITE_P(Servers, DataModTest, ::testing::ValuesIn(kTestServers), testServerName);

TEST(DataMod, ListsWalkTheirRowsOnce)
{
    // The rows are built in memory, so this test needs no server and no connection.
    DbResult rows(QStringList{QStringLiteral("AD"), QStringLiteral("ID")});
    rows.appendRow({QStringLiteral("A"), 1});
    rows.appendRow({QStringLiteral("B"), 2});
    rows.appendRow({QStringLiteral("A"), 3});
    TDataMod module;
    TValueList list;
    list.Strings << QStringLiteral("b");
    // Strings and Objects run in parallel, so an entry without an object still gets an empty
    // variant.
    list.Objects << QVariant();
    module.ReadAndFillDataSet(rows, QStringLiteral("AD"), list, false, false, QString());
    // The "b" already held keeps out the row B, and A is added once although two rows carry it.
    EXPECT_EQ(list.Strings, (QStringList{QStringLiteral("b"), QStringLiteral("A")}));
    module.ReadAndFillDataSet(rows, QStringLiteral("AD"), list, true, false, QString());
    // The same rows with clearing: the old "b" is gone, so B now comes in with its own spelling.
    EXPECT_EQ(list.Strings, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Without a connection there is no connection string to give, and the call throws. The checks
    // after it pin the values a new module starts with.
    EXPECT_THROW(module.ConnectionString(), KvError);
    EXPECT_EQ(module.ReadModulRight(42), 15);
    EXPECT_EQ(module.FPersonelID, -1);
    EXPECT_EQ(module.FSubeID, 0);
    EXPECT_EQ(module.GetServerType(), ssNone);
}
