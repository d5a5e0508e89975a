#pragma once
// The real test servers: their list, each one's quirks declared once, and
// their connection settings, read from the environment (source
// /tmp/ci-db/env.sh). A missing variable fails the test with a message naming
// it: CI always sets them.
#include "DbConnectionSettings.h"
#include "DbSession.h"
#include "ServerDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <ostream>
#include <string>

// Switches the C and Qt locales to Turkish for one scope ("," decimals).
class TurkishLocale {
public:
    TurkishLocale() : FOldC(std::setlocale(LC_ALL, nullptr)), FOldQt(QLocale())
    {
        std::setlocale(LC_ALL, "tr_TR.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    ~TurkishLocale()
    {
        std::setlocale(LC_ALL, FOldC.c_str());
        QLocale::setDefault(FOldQt);
    }
    TurkishLocale(const TurkishLocale &) = delete;
    TurkishLocale &operator=(const TurkishLocale &) = delete;

private:
    std::string FOldC;
    QLocale FOldQt;
};

// Reads a variable; records a failure and returns false when it is not set.
inline bool readEnv(const char *name, QString &value)
{
    value = qEnvironmentVariable(name);
    if (value.isEmpty()) {
        ADD_FAILURE() << "environment variable " << name
                      << " is not set; the database tests need the test servers (source /tmp/ci-db/env.sh)";
        return false;
    }
    return true;
}

// Tests run in parallel processes; on Firebird their schema changes meet on
// the system tables ("update conflicts with concurrent update"). The tests of
// one process that use a Firebird server hold this lock for the process's
// life, so they run one process at a time on that server. The lock is named
// after the server's host and port, in the machine's one temporary folder:
// runs against different servers never wait for each other, and runs
// against the same server always take turns, whatever TMPDIR each one has.
inline void holdFirebirdTestLock(const QString &host, int port)
{
    static QLockFile *lock = [&] {
        QString key = host + u'_' + QString::number(port);
        for (QChar &c : key)
            if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
                c = u'_';
        const QString folder = QDir(QStringLiteral("/tmp")).exists() ? QStringLiteral("/tmp") : QDir::tempPath();
        auto *file = new QLockFile(folder + QStringLiteral("/korvane-firebird-tests-") + key + QStringLiteral(".lock"));
        file->setStaleLockTime(0); // a lock whose process is gone is taken over at once
        // Taking turns is not fair: on a loaded machine one process can wait
        // while many others pass, so the wait is long and the test's own
        // time limit is set above it.
        if (!file->tryLock(1500000))
            ADD_FAILURE() << "the Firebird test lock stayed taken for twenty-five minutes";
        return file;
    }();
    (void)lock;
}

// The server of a kind (PostgreSQL, MariaDB, Firebird); false after a recorded failure.
inline bool serverSettings(sserverType type, DbConnectionSettings &s)
{
    const char *prefix = type == ssPostgre ? "PG" : type == ssMYSQL ? "MY" : "FB";
    QString host, port, db, user, pass;
    const QByteArray p(prefix);
    if (!readEnv((p + "_HOST").constData(), host) || !readEnv((p + "_PORT").constData(), port)
        || !readEnv((p + "_DB").constData(), db) || !readEnv((p + "_USER").constData(), user)
        || !readEnv((p + "_PASS").constData(), pass))
        return false;
    s.serverType = type;
    s.server = host;
    s.port = port.toInt();
    s.database = db;
    s.user = user;
    s.password = pass;
    s.loginTimeoutSeconds = 5;
    if (type == ssFirebird)
        holdFirebirdTestLock(s.server, s.port);
    return true;
}

// Whether this run is a continuous-integration run (CI set, as CI services
// set it), where the test servers always run.
inline bool continuousIntegration()
{
    const QString ci = qEnvironmentVariable("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != QLatin1String("0") && ci != QLatin1String("false");
}

// Why a test that needs the server of a kind cannot have it here: the first of
// its variables that is not set, named; empty when all are. Under CI a test
// does not skip for this: it asks serverSettings, which fails naming the
// variable.
inline QString serverNotConfigured(sserverType type)
{
    if (continuousIntegration())
        return QString();
    const char *prefix = type == ssPostgre ? "PG" : type == ssMYSQL ? "MY" : "FB";
    for (const char *suffix : {"_HOST", "_PORT", "_DB", "_USER", "_PASS"}) {
        const QByteArray name = QByteArray(prefix) + suffix;
        if (qEnvironmentVariable(name.constData()).isEmpty())
            return QStringLiteral("environment variable %1 is not set: no test server of this kind here "
                                  "(source /tmp/ci-db/env.sh)")
                .arg(QLatin1String(name));
    }
    return QString();
}

// A server the database tests run against.
struct TestServer {
    const char *name;           // the test-name suffix
    sserverType type;
    const char *odbcDriver = ""; // empty: the native QtSql driver

    // Quirks, declared here once:
    // SQLite runs in a file of the test's own rather than from the environment.
    bool embedded() const { return type == ssSQLite; }
    // Firebird meets parallel schema changes on its system tables: its tests
    // take turns (holdFirebirdTestLock) and retry refused DDL (executeDdl).
    bool takesTurns() const { return type == ssFirebird; }
    // SQLite (through ODBC too: "only one SQL statement allowed") and
    // Firebird run one statement per call; the others take a whole batch and
    // answer a result for each of its statements.
    bool runsBatches() const { return type != ssSQLite && type != ssFirebird; }
    // Names come back in capitals from Firebird, in lower case from PostgreSQL.
    QString foldedName(const QString &name) const
    {
        return type == ssFirebird ? name.toUpper() : type == ssPostgre ? name.toLower() : name;
    }
    // CHAR is padded to its length: SQLite has no fixed-length text and keeps
    // a value as given, blanks and all.
    bool padsChar() const { return type != ssSQLite; }
    // A division by zero is an error; SQLite and MariaDB answer a null.
    bool divisionByZeroRaises() const { return type != ssSQLite && type != ssMYSQL; }
    // Everything else that differs between them (literals, a SELECT without
    // a table, catalog queries) is the dialect's.
    const ServerDialect &dialect() const { return ServerDialect::of(type); }
};

inline void PrintTo(const TestServer &server, std::ostream *os)
{
    *os << server.name;
}

inline std::string testServerName(const ::testing::TestParamInfo<TestServer> &info)
{
    return info.param.name;
}

// The four servers every database test runs on, and the same reached through ODBC.
inline const TestServer kTestServers[] = {
    {"SQLite", ssSQLite}, {"PostgreSQL", ssPostgre}, {"MariaDB", ssMYSQL}, {"Firebird", ssFirebird}};
inline const TestServer kOdbcTestServers[] = {{"PostgreSQL_ODBC", ssPostgre, "PostgreSQL Unicode"},
                                              {"SQLite_ODBC", ssSQLite, "SQLite3"}};

// The settings of a server: SQLite in `sqliteFile`, the others from the
// environment; false after a recorded failure.
inline bool testServerSettings(const TestServer &server, const QString &sqliteFile, DbConnectionSettings &s)
{
    if (server.embedded()) {
        s = DbConnectionSettings();
        s.serverType = ssSQLite;
        s.database = sqliteFile;
    } else if (!serverSettings(server.type, s)) {
        return false;
    }
    s.odbcDriver = QString::fromLatin1(server.odbcDriver);
    return true;
}

// A table name no other test process uses at the same time on the shared servers.
inline QString uniqueTableName(const char *stem)
{
    static std::atomic<int> counter{0};
    // The process id and a random part: a table left behind by a crashed run
    // never meets a later run's name.
    static const quint32 run = QRandomGenerator::global()->bounded(1u << 20);
    return QStringLiteral("kvdb_%1_%2_%3_%4")
        .arg(QLatin1String(stem))
        .arg(QCoreApplication::applicationPid())
        .arg(run, 0, 36)
        .arg(++counter);
}

// A schema change. Firebird refuses one that meets another process's schema
// change on its system tables ("update conflicts with concurrent update"); the
// test servers are shared by parallel tests, so such a change is tried again.
inline void executeDdl(DbSession &session, const QString &sql)
{
    for (int attempt = 1;; ++attempt) {
        try {
            session.execute(sql);
            return;
        } catch (const KvDatabaseError &e) {
            const bool conflict = session.serverType() == ssFirebird
                                  && (e.message().contains(QStringLiteral("update conflicts"))
                                      || e.message().contains(QStringLiteral("lock conflict")));
            if (!conflict || attempt >= 20)
                throw;
            QThread::msleep(20 * attempt);
        }
    }
}
