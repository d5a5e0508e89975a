#pragma once
// The database session every statement of the system goes through. The real
// one (QtDbSession) talks to a server through QtSql; tests of the connectors
// substitute a recording session that implements the same operations.
#include "ServerType.h"
#include "DbResult.h"
#include "DbRow.h"
#include "KvError.h"
#include "SqlLiteral.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A column as the server's catalog describes it.
struct DbColumn {
    QString name;
    QString typeName;
    int charLength = -1; // characters (not bytes) for character columns, else -1
    bool nullable = true;
};

// An index with its columns in key order.
struct DbIndex {
    QString name;
    bool unique = false;
    bool primary = false;
    // False for an index the server keeps but does not use: inactive on
    // Firebird, disabled on SQL Server, invalid on PostgreSQL, ignored on
    // MariaDB.
    bool active = true;
    QStringList columns;
};

// A script failed: statement() is the text that went to the server as the
// script (on SQL Server the wrapped batch), failedStatement() the piece that
// failed when the script ran statement by statement.
class DbScriptError : public KvDatabaseError {
public:
    DbScriptError(const QString &message, const QString &script, const QString &failedStatement, int index)
        : KvDatabaseError(message, script), FFailedStatement(failedStatement), FIndex(index) {}
    const QString &failedStatement() const { return FFailedStatement; }
    int statementIndex() const { return FIndex; } // 0-based; -1 for a batch sent whole

private:
    QString FFailedStatement;
    int FIndex;
};

// A failure the server did not answer: the connection broke or the server
// went away. Nothing of the work in hand was committed, and nothing of it can
// be, unless it was its commit that failed, which may have gone through; the
// message is the one the work failed with. Such work is sent again (a
// document's duplicate log tells whether it went in), never filed as refused.
class KvConnectionLost : public KvDatabaseError {
public:
    using KvDatabaseError::KvDatabaseError;
};

// "MSSQL", "FB", "SQLite", "PG", "MySQL": the driver names statements branch on.
QString DbDriverName(sserverType type);

class DbSession {
public:
    virtual ~DbSession();

    virtual sserverType serverType() const = 0;
    // The driver name the statements branch on (see DbDriverName).
    virtual QString driverName() const = 0;
    SqlDialect dialect() const { return SqlDialectFor(serverType()); }
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // The session's own transaction flag; the servers and drivers do not all
    // report an open transaction reliably.
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Runs a query and fetches its first result completely.
    virtual DbResult select(const QString &sql) = 0;
    // Runs a query and hands the rows of its first result to `each` one at a
    // time as they are read, holding none: one DbRow whose values the next
    // row's replace once `each` returns. `each` runs no statement on this session, as a server
    // need not take one while a result is being read. A failure of the query
    // raises KvDatabaseError as select does; a failure of `each` ends the
    // reading and passes through. This one reads the result of select.
    virtual void forEachRow(const QString &sql, const std::function<void(const DbRow &)> &each);
    // Runs one statement (or one batch as given), reading every result it
    // produces; the first error raises KvDatabaseError.
    virtual void execute(const QString &sql) = 0;
    // Runs a script of several statements: whole inside the error-trapping
    // wrapper on SQL Server, statement by statement elsewhere. Outside a
    // transaction the script runs in one of its own, so a failure leaves
    // nothing of it committed; inside one the caller commits or rolls back.
    // The first error raises DbScriptError.
    virtual void executeScript(const QString &script) = 0;
    // A script its caller built statement by statement: `statements` are
    // what splitting the script gives (each trimmed, without its terminator),
    // so a session that runs a script statement by statement runs them as
    // they are instead of splitting it again. Otherwise as executeScript.
    virtual void executeStatements(const QString &script, const QStringList &statements)
    {
        (void)statements;
        executeScript(script);
    }

    // After a failed statement, outside a transaction: whether the server
    // still answers (it refused the statement) or the connection is lost.
    virtual bool stillAnswers();

    // The server's own version text, where a catalog query depends on it
    // (ServerDialect::serverVersionSql); empty elsewhere. Asked once.
    virtual QString serverVersion();

    // A savepoint of the open transaction, and going back to it: what ran
    // after it is undone, the transaction stays open. `name` is an
    // identifier (ServerDialect::savepoint).
    void savepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);

    // Catalog, through one catalog query per server kind (DbCatalog).
    QStringList tables();
    QList<DbColumn> columns(const QString &table);
    QList<DbIndex> indexes(const QString &table);
};
