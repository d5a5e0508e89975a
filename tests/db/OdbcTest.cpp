// SQL Server through FreeTDS, and ODBC strings against real ODBC drivers.
#include "DbTestSupport.h"
#include "MssqlScript.h"
#include "OdbcConnectionString.h"
#include "QtDbSession.h"
#include "SqlLiteral.h"
#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A loopback port that nothing listens on: bound once by us, then released.
int closedLoopbackPort()
{
    // The descriptor serves only to reserve a port number. Nothing ever calls listen on it, so
    // once it is closed a connection to that port finds nobody there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port. bind leaves this structure as it was, so
    // getsockname has to read the chosen number back into it.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The order matters: the short circuit keeps bind from running on a failed descriptor, and
    // getsockname from running on a socket that was not bound.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // socket itself may be what failed, and then there is no descriptor to give back.
        if (fd >= 0)
            ::close(fd);
        // 0 stands for failure, since it is never a port the system hands out; the test checks for
        // a number above 0 before using it.
        return 0;
    }
    // sin_port is in network byte order. Without ntohs, port 50000 (0xC350) would read as 20675
    // (0x50C3) on a little-endian machine.
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
} // namespace

TEST(DbSqlServerThroughFreeTds, ClosedPortGivesACleanConnectionErrorWithoutThePassword)
{
    const int port = closedLoopbackPort();
    ASSERT_GT(port, 0);
    DbConnectionSettings s;
    s.serverType = ssMSSQL;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.database = QStringLiteral("LOGODB");
    s.user = QStringLiteral("sa");
    // The password holds ";" and "}", which have a meaning in an ODBC connection string. Its first
    // word is plain letters, so the checks below find it in a message however the rest was quoted.
    s.password = QStringLiteral("Gizli;Parola}42");
    s.loginTimeoutSeconds = 3;
    QtDbSession session;
    try {
        session.open(s);
        // ADD_FAILURE records the failure without leaving the test, so the checks after the catch
        // still run.
        ADD_FAILURE() << "opened a connection to a closed port";
    } catch (const KvDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Unable to connect"))) << e.message();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Gizli"))) << e.message();
        EXPECT_FALSE(e.statement().contains(QStringLiteral("Gizli")));
    }
    // After a failed open the session is closed but still knows its kind and driver name, and a
    // query on it raises a KvDatabaseError.
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.serverType(), ssMSSQL);
    EXPECT_EQ(session.driverName(), QStringLiteral("MSSQL"));
    EXPECT_THROW(session.select(QStringLiteral("SELECT 1")), KvDatabaseError);
}

// psqlODBC reads the password in braces: a password holding ";", "}", "{" and
// "=" logs in as itself, and one that tries to add its own user does not.
TEST(DbOdbcPostgreSql, PasswordWithSeparatorsStaysOneValue)
{
    DbConnectionSettings admin;
    ASSERT_TRUE(serverSettings(ssPostgre, admin));
    QtDbSession adminSession;
    adminSession.open(admin);
    const QString role = uniqueTableName("role");
    const QString password = QStringLiteral("p;w}d{x=y}");
    // The password goes into the statement as a PostgreSQL text literal, so the server stores
    // exactly the characters that the ODBC login sends later.
    adminSession.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                             .arg(role, SqlLiteral::text(SqlDialect::PostgreSQL, password)));
    // Drops the role on every way out of the test, a failed ASSERT included. It is declared after
    // adminSession and so destroyed before it, while that connection is still open.
    struct DropRole {
        QtDbSession &s;
        QString role;
        ~DropRole()
        {
            // A destructor is noexcept by default, so an exception leaving it would end the whole
            // test program; the failure is recorded instead.
            try {
                s.execute(QStringLiteral("DROP ROLE ") + role);
            } catch (const KvError &e) {
                ADD_FAILURE() << "could not drop role: " << e.message();
            }
        }
    } dropRole{adminSession, role};

    // Server, port and database stay those of the admin settings; only the driver and the login
    // change.
    DbConnectionSettings s = admin;
    s.odbcDriver = QStringLiteral("PostgreSQL Unicode");
    s.user = role;
    s.password = password;
    {
        QtDbSession session;
        ASSERT_NO_THROW(session.open(s));
        // The server itself names the user it let in, which tells a login as the role from a login
        // as anyone else.
        EXPECT_EQ(session.select(QStringLiteral("SELECT current_user")).value(0, 0).toString(), role);
    }
    // A password closing its braces and naming the admin user and password.
    s.password = QStringLiteral("x};UID=%1;PWD={%2").arg(admin.user, admin.password);
    {
        QtDbSession session;
        try {
            session.open(s);
            ADD_FAILURE() << "logged in as " << session.select(QStringLiteral("SELECT current_user")).value(0, 0).toString();
        } catch (const KvDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(role)) << e.message(); // refused for the role, not another user
            EXPECT_FALSE(e.message().contains(s.password));
        }
    }
}

// A live SQL Server, when KORVANE_TEST_MSSQL holds an ODBC connection string.
class DbLiveSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset variable and an empty one both skip the test. googletest still calls TearDown
        // after a skip in SetUp.
        const QString cs = qEnvironmentVariable("KORVANE_TEST_MSSQL");
        if (cs.isEmpty())
            GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set";
        ASSERT_NO_THROW(FSession.openOdbc(ssMSSQL, cs));
        // The name is set only once the connection is open, so an empty FTable tells TearDown that
        // there is nothing to drop.
        FTable = uniqueTableName("ms");
        FSession.execute(QStringLiteral("CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, NAME NVARCHAR(40), D DATETIME)").arg(FTable));
    }
    void TearDown() override
    {
        if (!FTable.isEmpty())
            FSession.execute(QStringLiteral("DROP TABLE ") + FTable);
    }
    QtDbSession FSession;
    QString FTable;
};

TEST_F(DbLiveSqlServer, FailingScriptRollsBackWholeAndLeavesNoTransaction)
{
    // The second insert repeats key 1, while the first and the third are valid by themselves. A
    // count of 0 afterwards therefore shows that the first was undone and the third did not stay
    // either.
    const QString script = QStringLiteral("INSERT INTO %1 VALUES (1, N'a', NULL)\r\nINSERT INTO %1 VALUES (1, N'dup', NULL)\r\n"
                                          "INSERT INTO %1 VALUES (2, N'b', NULL)")
                               .arg(FTable);
    try {
        FSession.executeScript(script);
        ADD_FAILURE() << "no error";
    } catch (const DbScriptError &e) {
        // The error carries the wrapped script, not the text the caller passed in.
        EXPECT_EQ(e.statement(), MssqlScript::wrap(script));
    }
    // @@TRANCOUNT is the server's own count of open transactions on this connection, so the check
    // does not rest on the session's flag.
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT @@TRANCOUNT")).value(0, 0).toInt(), 0);
    EXPECT_EQ(FSession.select(QStringLiteral("SELECT COUNT(*) FROM ") + FTable).value(0, 0).toInt(), 0);
}

TEST_F(DbLiveSqlServer, LiteralsAndDayFirstDates)
{
    // The text joins Turkish letters, a quote and a backslash. In the date, 29 cannot be a month,
    // so reading day and month the wrong way round cannot give the expected value.
    const QString text = QStringLiteral("Çağrı O'Neil\\ İı");
    FSession.executeScript(QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3)")
                               .arg(FTable, SqlLiteral::text(SqlDialect::MSSQL, text),
                                    SqlLiteral::dateTime(SqlDialect::MSSQL, QDateTime(QDate(2024, 2, 29), QTime(8, 0)))));
    const DbResult r = FSession.select(QStringLiteral("SELECT NAME, D FROM ") + FTable);
    EXPECT_EQ(r.value(0, QStringLiteral("name")).toString(), text);
    EXPECT_EQ(r.value(0, QStringLiteral("d")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
}
