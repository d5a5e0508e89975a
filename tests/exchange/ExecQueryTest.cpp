// Statements through the engine: archive and error files, the transaction of
// a script on every server, the open-transaction wait, the log and the small
// query routines.
#include "ConnectorTestKit.h"
#include "DbTestSupport.h"
#include "MssqlScript.h"
#include "QtDbSession.h"
#include "RecordingSession.h"
#include "TestSupport.h"
#include "kvUniDM.h"

#include <QDirIterator>

namespace {
// Adds nothing to the base class but a constructor, so that Create<Engine>() has a type to build
// and the tests exercise the base's own behaviour with nothing overridden.
class Engine : public TkvUniversalDataMod {
public:
    explicit Engine(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
};

// The clock stands still at this moment for a whole test. It fixes every dated name and line
// checked below: the folder 20261217, the stamp 140509 in file names and "17.12.2026 14:05" in the
// log.
const QDateTime kNow(QDate(2026, 12, 17), QTime(14, 5, 9));

// The folder is declared before the engine, so it is made first and removed last: the engine is
// destroyed while its files still have a home. Keep the members in this order.
struct Fixture {
    TempProgramFolder home;
    std::unique_ptr<Engine> dm{TkvUniversalDataMod::Create<Engine>()};
    Fixture()
    {
        dm->setClock([] { return kNow; });
        // Waits return at once here. The test of the open-transaction wait puts its own counting
        // function in this place.
        dm->setSleep([](int) {});
    }
    // Connected to a real server; false after a recorded failure.
    bool onServer(const TestServer &server) { return testkit::connectToTestServer(*dm, home, server); }
    // Files below the program folder, relative, sorted.
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
        // The path is cut off by length and no separator is skipped after it, so home.path() has
        // to end in a slash; the expected names therefore begin with "SQL/" and not with "/SQL/".
        while (it.hasNext())
            found << it.next().mid(home.path().size());
        // A directory iterator promises no order, and the tests compare whole lists.
        found.sort();
        return found;
    }
};

using ServerCase = TestServer;

class ScriptOnServer : public ::testing::TestWithParam<ServerCase> {};
class BatchOnServer : public ::testing::TestWithParam<ServerCase> {};

// The servers that run a batch in one call, natively and through ODBC (the
// ODBC driver stands in for SQL Server's, which answers a row count for every
// statement that writes).
std::vector<ServerCase> batchServers()
{
    std::vector<ServerCase> all;
    for (const ServerCase &s : kTestServers)
        if (s.runsBatches())
            all.push_back(s);
    for (const ServerCase &s : kOdbcTestServers)
        if (s.runsBatches())
            all.push_back(s);
    return all;
}
} // namespace

// No session is set, so coming back without an exception shows that an empty text is turned away
// before a connection is asked for, in both modes.
TEST(ExecQuery, EmptyStatementTouchesNothing)
{
    Fixture f;
    f.dm->ExecQuery(QString(), false); // no connection needed either
    f.dm->ExecQuery(QString(), true);
    EXPECT_TRUE(f.files().isEmpty());
}

TEST(ExecQuery, OpenModeFailureLeavesOnlyTheDatedErrorFile)
{
    Fixture f;
    auto db = std::make_unique<RecordingSession>(ssMSSQL);
    // Every statement fails with a message of two lines. The second line matters: each line of the
    // message needs its own comment mark in the error file, or "Second line" would stand there as
    // a statement.
    db->failWhen = [](const QString &) { return QStringLiteral("Invalid object name 'YOK'.\nSecond line"); };
    f.dm->setConn(std::move(db));
    EXPECT_THROW(f.dm->ExecQuery(QStringLiteral("SELECT * FROM YOK"), true), KvDatabaseError);
    // The whole list is compared, so this also shows that the open mode writes no HATALI.SQL,
    // which the execute mode does write in the next test.
    EXPECT_EQ(f.files(), QStringList{QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL")});
    EXPECT_EQ(f.home.read(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL")),
              QByteArray("-- Invalid object name 'YOK'.\r\n-- Second line\r\n-- SELECT * FROM YOK\r\n"));
    // A second failure in the same second keeps the first file.
    EXPECT_THROW(f.dm->ExecQuery(QStringLiteral("SELECT 2"), true), KvDatabaseError);
    // The clock has not moved, so both failures ask for EXEC_140509.SQL; the later one gets the
    // suffix _1.
    EXPECT_EQ(f.files(), (QStringList{QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL"),
                                      QStringLiteral("SQL/HATA/20261217/EXEC_140509_1.SQL")}));
}

TEST(ExecQuery, ExecuteFailureOnSqlServerFilesTheWrappedScript)
{
    Fixture f;
    auto owned = std::make_unique<RecordingSession>(ssMSSQL);
    // The pointer is taken before the move, since the engine owns the session from setConn() on.
    // It stays good as long as the engine keeps that session.
    RecordingSession *db = owned.get();
    db->failWhen = [](const QString &) { return QStringLiteral("Cannot insert NULL"); };
    f.dm->setConn(std::move(owned));
    const QString sql = QStringLiteral("INSERT INTO A VALUES (1)\r\nINSERT INTO B VALUES (NULL)");
    EXPECT_THROW(f.dm->ExecQuery(sql, false), KvDatabaseError);
    // The message, then the wrapped script as a record: whoever called, the
    // engine's file books nothing when the files of "HATA" are run.
    QString record = QStringLiteral("-- Cannot insert NULL\r\n");
    // The expected record is made from the wrapper's own output, line by line, so a change in the
    // wrapping needs no change here; a line that lost its comment mark would still show.
    for (const QString &line : MssqlScript::wrap(sql).split(QStringLiteral("\r\n")))
        record += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
    EXPECT_EQ(QString::fromUtf8(f.home.read(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL"))), record);
    // HATALI.SQL holds the script as the caller gave it, without the wrapping and without comment
    // marks, unlike the dated record.
    EXPECT_EQ(QString::fromUtf8(f.home.read(QStringLiteral("HATALI.SQL"))), sql);
    // Scripts can hold card numbers: nobody but the owner reads the files.
    for (const char *file : {"HATALI.SQL", "SQL/HATA/20261217/EXEC_140509.SQL"})
        EXPECT_EQ(QFileInfo(f.home.file(QLatin1String(file))).permissions()
                      & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  0)
            << file;
    // The query object also keeps the caller's text, not the wrapped one.
    EXPECT_EQ(f.dm->tempQ.SQL, sql);
    EXPECT_EQ(db->statements.count(sql), 1) << "the session wraps the script itself";
}

TEST(ExecQuery, OpenTransactionWaitGivesUpAfterElevenCommits)
{
    class StuckSession : public RecordingSession {
    public:
        // No commit ever ends this transaction, so the wait can end only by its own limit.
        bool inTransaction() const override { return true; }
    };
    Fixture f;
    auto owned = std::make_unique<StuckSession>();
    RecordingSession *db = owned.get();
    f.dm->setConn(std::move(owned));
    int sleeps = 0;
    // Replaces the fixture's empty sleep, to count the pauses and check their length.
    f.dm->setSleep([&](int ms) {
        EXPECT_EQ(ms, 50);
        ++sleeps;
    });
    f.dm->ExecQuery(QStringLiteral("SELECT 1"), true);
    EXPECT_EQ(db->statements.count(QStringLiteral("<commit>")), 22) << "eleven before and eleven after";
    // Eleven commits have ten pauses between them, with none after the last. The wait runs before
    // and after the statement, which gives 22 commits and 20 pauses.
    EXPECT_EQ(sleeps, 20);
    EXPECT_TRUE(db->statements.contains(QStringLiteral("SELECT 1"))) << "the statement runs anyway";
}

TEST(ExecQuery, LogLinesAndTheLogEvent)
{
    Fixture f;
    QStringList seen;
    f.dm->setOnLOG([&](TkvUniversalDataMod *sender, const QString &line) {
        EXPECT_EQ(sender, f.dm.get());
        seen << line;
    });
    f.dm->addLog(QString());
    EXPECT_TRUE(f.files().isEmpty()) << "an empty line is reported but not written";
    f.dm->addLog(QStringLiteral("Aktarım başladı"));
    f.dm->addLog(QStringLiteral("Bitti"));
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("Aktarım başladı"), QStringLiteral("Bitti")}));
    ASSERT_EQ(f.files().size(), 1);
    // Both lines land in one file with a single byte order mark at its start. Each line ends in a
    // lone carriage return, and the time goes down to the minute.
    EXPECT_EQ(f.home.read(f.files().first()),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("17.12.2026 14:05 > Aktarım başladı\r17.12.2026 14:05 > Bitti\r").toUtf8());
    // The name comes back without an extension, and asking for it already creates the dated
    // folder, as the next check shows.
    EXPECT_EQ(f.dm->getSaveFileName(QStringLiteral("12"), false), f.home.path() + QStringLiteral("SQL/RUN/20261217/12_140509"));
    EXPECT_TRUE(QFileInfo(f.home.path() + QStringLiteral("SQL/RUN/20261217")).isDir());
}

TEST_P(ScriptOnServer, FailingScriptLeavesNothingCommitted)
{
    Fixture f;
    if (!f.onServer(GetParam()))
        return;
    const QString t = uniqueTableName("exec");
    f.dm->ExecQuery(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, ADI VARCHAR(40))").arg(t), false);
    // An apostrophe would end a plain literal, a backslash is an escape character on some servers,
    // and the Turkish letters show up a wrong character set. The text must come back unchanged
    // further down.
    const QString text = QStringLiteral("O'Neil\\ Çağrı ğüşİ");
    const QString lit = SqlLiteral::text(f.dm->connection().dialect(), text);

    // The first insert is valid and the second breaks NOT NULL, so the first has already been
    // carried out when the script fails. A count of 0 afterwards means it was rolled back.
    const QString bad = QStringLiteral("INSERT INTO %1 (ID, ADI) VALUES (1, %2);\nINSERT INTO %1 (ID, ADI) VALUES (NULL, 'x');")
                            .arg(t, lit);
    EXPECT_THROW(f.dm->ExecQuery(bad, false), KvDatabaseError);
    // The default of -1 differs from the expected 0, so a lookup that found no row could not pass
    // for an empty table.
    EXPECT_EQ(f.dm->GetDBValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t), -1).toInt(), 0);
    EXPECT_FALSE(f.dm->connection().inTransaction());
    EXPECT_EQ(QString::fromUtf8(f.home.read(QStringLiteral("HATALI.SQL"))), bad);
    const QString record = QString::fromUtf8(f.home.read(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL")));
    EXPECT_TRUE(record.contains(QStringLiteral("-- INSERT INTO %1 (ID, ADI) VALUES (NULL, 'x');").arg(t))) << record;
    // Nothing in the record may be left to run: the message and the script are comments
    // throughout.
    EXPECT_EQ(testkit::runnableLines(record), QStringList()) << record;

    f.dm->ExecQuery(QStringLiteral("INSERT INTO %1 (ID, ADI) VALUES (1, %2);\nINSERT INTO %1 (ID, ADI) VALUES (2, NULL)").arg(t, lit),
                    false);
    EXPECT_EQ(f.dm->GetDBValue(QStringLiteral("SELECT ADI FROM %1 WHERE ID = 1").arg(t), QString()).toString(), text);
    EXPECT_EQ(f.dm->GetDBValue(QStringLiteral("SELECT ADI FROM %1 WHERE ID = 2").arg(t), QStringLiteral("yok")).toString(),
              QStringLiteral("yok"))
        << "a null gives the default";
    EXPECT_EQ(f.dm->GetDBValue(QStringLiteral("SELECT ADI FROM %1 WHERE ID = 3").arg(t), 7).toInt(), 7) << "no row";

    TStrings list;
    // Row 3 repeats the text of row 1, so the three rows hold two distinct values, the text and a
    // null. The null arrives in the list as an empty string.
    f.dm->ExecQuery(QStringLiteral("INSERT INTO %1 (ID, ADI) VALUES (3, %2)").arg(t, lit), false);
    f.dm->ReadAndFill(t, QStringLiteral("ADI"), list, QStringLiteral("ID < 10"), true, false, QString());
    list.Strings.sort();
    EXPECT_EQ(list.Strings, (QStringList{QString(), text})) << "distinct values";
    // The same list is filled again and ends with one entry, so the two earlier entries are gone.
    // The column named last, ID, supplies the object beside each text.
    f.dm->ReadAndFill(t, QStringLiteral("ADI"), list, QStringLiteral("ID = 1"), true, true, QStringLiteral("ID"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Objects.first().toInt(), 1);
    // The shared query must be closed by now, since an open one can keep the table in use when it
    // is dropped.
    EXPECT_FALSE(f.dm->tempQ.Active);
    f.dm->ExecQuery(QStringLiteral("DROP TABLE %1").arg(t), false);
}

INSTANTIATE_TEST_SUITE_P(Servers, ScriptOnServer,
                         ::testing::ValuesIn(kTestServers), testServerName);

// The shapes of our batches that read after they write: a new card's keys
// after its inserts, a voucher's number after its insert, the region control's
// list after it refilled its work table. The lookups answer the rows of the
// SELECT, not the row counts of the writes before it.
TEST_P(BatchOnServer, LookupsAnswerTheRowsOfABatchThatWritesFirst)
{
    Fixture f;
    if (!f.onServer(GetParam()))
        return;
    const QString t = uniqueTableName("batch");
    f.dm->ExecQuery(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, ADI VARCHAR(40), TUTAR NUMERIC(12,2))").arg(t),
                    false);
    // Drops the table even when an ASSERT leaves the test early. It is declared after the fixture
    // and so destroyed before it, while the engine still exists. Errors are swallowed because an
    // exception must not leave a destructor.
    struct Drop {
        Engine &dm;
        QString table;
        ~Drop()
        {
            try {
                dm.ExecQuery(QStringLiteral("DROP TABLE ") + table, false);
            } catch (const KvError &) {
            }
        }
    } drop{*f.dm, t};

    // A new card: two inserts, then the key it drew.
    EXPECT_EQ(f.dm->GetDBValue(QStringLiteral("INSERT INTO %1 (ID, ADI) VALUES (1, 'Çay'); "
                                              "INSERT INTO %1 (ID, ADI) VALUES (2, 'Şeker'); "
                                              "SELECT MAX(ID) AS KARTNO FROM %1")
                                   .arg(t),
                               -1)
                  .toInt(),
              2);
    // The region control: the work table emptied, refilled and updated, then listed.
    const std::unique_ptr<TkvQuery> q = f.dm->CreateQ();
    // From the IDs 1 and 2 the delete leaves 2, the insert adds 2 + 10 = 12, and the update sets
    // the amount of 12. The SELECT then has the rows 2 and 12, while each write before it touched
    // just one row.
    f.dm->openQ(QStringLiteral("DELETE FROM %1 WHERE ID = 1; "
                               "INSERT INTO %1 (ID, ADI) SELECT ID + 10, ADI FROM %1; "
                               "UPDATE %1 SET TUTAR = 12.5 WHERE ID = 12; "
                               "SELECT ID, ADI, TUTAR FROM %1 ORDER BY ID")
                    .arg(t),
                q.get());
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->Result.value(0, QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(q->Result.value(1, QStringLiteral("ADI")).toString(), QStringLiteral("Şeker"));
    EXPECT_DOUBLE_EQ(q->Result.value(1, QStringLiteral("TUTAR")).toDouble(), 12.5);
    f.dm->closeQ(q.get());
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchOnServer, ::testing::ValuesIn(batchServers()), testServerName);
