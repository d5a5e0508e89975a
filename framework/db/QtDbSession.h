#pragma once
// The session over a QtSql connection for the five server kinds: SQL Server
// through QODBC and FreeTDS, Firebird through QIBASE (always with a host: a bare
// path opens the file embedded and locks the server out), SQLite, PostgreSQL
// and MariaDB (QMYSQL over TCP). Each session owns its own named connection.
#include "DbConnectionSettings.h"
#include "DbSession.h"

#include <QSqlDatabase>

class QSqlError;
class QSqlQuery;

class QtDbSession : public DbSession {
public:
    // How executeScript sends a script: Auto is whole on SQL Server and
    // statement by statement elsewhere; Whole sends the text as one batch
    // (MariaDB and PostgreSQL run it) and still reads every result.
    enum class ScriptMode { Auto, Whole, Split };

    QtDbSession();
    ~QtDbSession() override;
    QtDbSession(const QtDbSession &) = delete;
    QtDbSession &operator=(const QtDbSession &) = delete;

    // Connects and sets the session up for the kind (date order, character
    // set). Throws KvDatabaseError with the driver's message (never the
    // password) when the connection fails, KvConfigError on unusable settings.
    // Once open, a connection found lost (the server went away, the network
    // broke) is opened again with the same settings before the next piece of
    // work; while that fails the work raises KvConnectionLost with the
    // driver's message, and the session stays open, to try again the next
    // time.
    void open(const DbConnectionSettings &settings);
    // Through QODBC with a connection string as given (the live SQL Server
    // tests take theirs from the environment); `type` names the server kind.
    void openOdbc(sserverType type, const QString &connectionString, int loginTimeoutSeconds = 15);

    sserverType serverType() const override { return FType; }
    QString driverName() const override { return DbDriverName(FType); }
    // Opened and not closed since: also while its connection is lost.
    bool isOpen() const override;
    void close() override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return FInTransaction; }

    DbResult select(const QString &sql) override;
    // Reads on a forward-only query, a row at a time.
    void forEachRow(const QString &sql, const std::function<void(const DbRow &)> &each) override;
    void execute(const QString &sql) override;
    void executeScript(const QString &script) override;
    void executeStatements(const QString &script, const QStringList &statements) override;

    // Asks the server on this connection, never on one opened anew: a
    // connection that does not answer is lost, and the next piece of work
    // opens it again.
    bool stillAnswers() override;
    QString serverVersion() override;

    ScriptMode scriptMode() const { return FScriptMode; }
    void setScriptMode(ScriptMode mode) { FScriptMode = mode; }
    // The statements a script is sent as, in this session's mode.
    QStringList scriptStatements(const QString &script) const;

    // The underlying connection (the benchmark compares a bare QSqlQuery on it).
    QSqlDatabase database() const { return FDb; }

private:
    // A connection of its own, made from what the session was opened with.
    void connectAnew();
    void dropConnection();
    void releaseAbandonedTransaction(const QSqlError &error);
    void setUpSession();
    // Before a piece of work: whether it is one of its own (outside the
    // caller's transaction), a lost connection opened again first. Inside a
    // transaction that the lost connection took with it, raises
    // KvConnectionLost.
    bool beginWork();
    // Opens the lost connection again; KvConnectionLost while it cannot.
    void reconnect();
    // Whether the server answers this connection; only outside a
    // transaction, where a refused statement leaves nothing in the way.
    bool answers();
    void markLost(const QSqlError &error);
    // The failure of a statement: KvConnectionLost when the connection is
    // known lost or, for a piece of work of its own (`alone`), the server
    // does not answer any more; else KvDatabaseError.
    [[noreturn]] void failStatement(const QSqlError &error, const QString &sql, bool alone);
    bool runBatch(QSqlQuery &query, const QString &sql, QSqlError &error);
    // Whether a script goes to the server as it stands (SQL Server's wrapper,
    // or the Whole mode) rather than statement by statement.
    bool sendsWhole() const;
    // A script's statements, in a transaction of their own outside one: one
    // by one, or with `inBlocks` several at a time (Firebird).
    void runStatements(const QString &script, const QStringList &statements, bool inBlocks = false);
    // Where the block of statements starting at `from` ends.
    static qsizetype blockEnd(const QStringList &statements, qsizetype from);
    // Runs statements [from, to) as one EXECUTE BLOCK; false when the server
    // did not take or run it, which leaves nothing of it done.
    bool runBlock(const QStringList &statements, qsizetype from, qsizetype to);
    // Runs sql and hands each row of its first result with columns to `each`;
    // `row` has the columns before the first row. False with the error when
    // the query, the reading or a later statement of the batch fails.
    bool readRows(const QString &sql, DbRow &row, const std::function<void(DbRow &)> &each, QSqlError &error);
    bool beginStatementTransaction();
    // Whether the server answered the end of the statement's own transaction.
    bool endStatementTransaction(bool own, bool ok);
    // After the query of a piece of work failed: whether it is to be asked
    // again, on the connection opened anew.
    bool askedAgain(const QSqlError &error, bool alone, bool own, int attempt);
    [[noreturn]] void fail(const QSqlError &error, const QString &sql, const QString &what = QString()) const;
    QString clean(const QString &text) const;

    QString FConnectionName;
    QSqlDatabase FDb;
    sserverType FType = ssNone;
    bool FInTransaction = false;
    ScriptMode FScriptMode = ScriptMode::Auto;
    QString FPassword; // only to keep it out of messages
    // What the connection is opened with, again after it was lost.
    DbConnectionSettings FSettings;
    QString FOdbcConnectionString;
    int FOdbcLoginTimeout = 15;
    bool FOpen = false;
    QString FServerVersion; // null until asked, on each connection
    bool FLost = false;
    QString FLostMessage;
    qint64 FAttachmentId = 0; // Firebird's number of this connection
    // The columns of the last query read, without rows: an export asks for
    // page after page of the same columns, whose index of names is then
    // built once.
    DbResult FLastColumns;
};
