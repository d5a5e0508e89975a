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
    void open(const DbConnectionSettings &settings);
    // Through QODBC with a connection string as given (the live SQL Server
    // tests take theirs from the environment); `type` names the server kind.
    void openOdbc(sserverType type, const QString &connectionString, int loginTimeoutSeconds = 15);

    sserverType serverType() const override { return FType; }
    QString driverName() const override { return DbDriverName(FType); }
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

    ScriptMode scriptMode() const { return FScriptMode; }
    void setScriptMode(ScriptMode mode) { FScriptMode = mode; }
    // The statements a script is sent as, in this session's mode.
    QStringList scriptStatements(const QString &script) const;

    // The underlying connection (the benchmark compares a bare QSqlQuery on it).
    QSqlDatabase database() const { return FDb; }

private:
    void openPrepared(const QString &password);
    void releaseAbandonedTransaction(const QSqlError &error);
    void setUpSession();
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
    void endStatementTransaction(bool own, bool ok);
    [[noreturn]] void fail(const QSqlError &error, const QString &sql, const QString &what = QString()) const;
    QString clean(const QString &text) const;

    QString FConnectionName;
    QSqlDatabase FDb;
    sserverType FType = ssNone;
    bool FInTransaction = false;
    ScriptMode FScriptMode = ScriptMode::Auto;
    QString FPassword; // only to keep it out of messages
    DbConnectionSettings FSettings;
    bool FFromSettings = false;
    qint64 FAttachmentId = 0; // Firebird's number of this connection
    // The columns of the last query read, without rows: an export asks for
    // page after page of the same columns, whose index of names is then
    // built once.
    DbResult FLastColumns;
};
