#pragma once
// Everything that differs between the server kinds, one object per kind:
// literals, the column types and DDL texts of table definitions, the limited
// select, the current time, the savepoint statements, the rules a script is
// split by, the catalog queries, the index statements and what a new
// connection is set up with.
// The literal routines, the table definitions, the script splitter, the
// catalog, the session and the extra-table check ask the dialect of their
// server instead of branching on the kind themselves. ServerDialect::of(ssNone)
// is the standard dialect: plain quoting, for text built before a connection
// exists (the settings' filters).
#include "ServerType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct TBaseField;

// The SQL flavour of literals and statements; one per server kind, plus the
// standard one.
enum class SqlDialect {
    Ansi,       // standard quoting only: the text of settings filters, built before a connection exists
    MSSQL,
    MySQL,      // MySQL and MariaDB
    Firebird,
    PostgreSQL,
    SQLite,
};

// The dialect of a server kind; ssNone gives Ansi.
SqlDialect SqlDialectFor(sserverType type);

// How a script is cut into statements (ScriptSplitter). Every dialect knows
// '…' with '' inside, "…", -- line comments and /* … */ comments.
struct ScriptRules {
    bool backslashEscapes = false;     // \ escapes inside '…' and "…" (MySQL)
    bool backtickNames = false;        // `…` names (MySQL)
    bool hashComments = false;         // # line comments (MySQL)
    bool dashCommentNeedsBlank = false; // "--" starts a comment only before a blank (MySQL)
    bool dollarQuotes = false;         // $tag$…$tag$ bodies and E'…' strings (PostgreSQL)
    bool setTerm = false;              // "SET TERM x ;" changes the terminator, as isql does (Firebird)
    bool bracketNames = false;         // […] names (SQL Server)
};

// The type names and clauses that table definitions are written with.
struct ColumnTypes {
    QString varChar = QStringLiteral("VARCHAR");
    QString nString;        // "N" before text literals
    QString concat = QStringLiteral("+");
    QString dateTime = QStringLiteral("DATETIME");
    QString decimal;
    QString boolean;
    // The server's own Boolean type, which a copied Boolean column keeps (its
    // values take no conversion to a number); empty where Booleans are numbers.
    QString serverBoolean;
    QString picture;
    QString text;           // long text
    QString collate;        // after text columns
    QString autoInc;        // the identity clause
    QString like = QStringLiteral("LIKE");
    QString dateFormat;     // the date pattern of values in generated statements
    QString newAutoInc;     // "Select …(Max(%s)…) + 1": the next key where the table draws none
    QString now;            // the server's current time, as a column default
    bool primaryKeyNeed = false;
};

// A date-time written with a pattern of "dd", "mm", "yyyy", "hh", "nn", "ss"
// letters; every other character is copied as it stands, so the result never
// depends on the locale.
QString FormatDatePattern(const QString &pattern, const QDateTime &dt);

class ServerDialect {
public:
    virtual ~ServerDialect() = default;
    ServerDialect(const ServerDialect &) = delete;
    ServerDialect &operator=(const ServerDialect &) = delete;

    static const ServerDialect &of(sserverType type);
    static const ServerDialect &of(SqlDialect dialect);

    sserverType serverType() const { return FType; }
    SqlDialect dialect() const { return FDialect; }
    // "MSSQL", "FB", "SQLite", "PG", "MySQL": the names statements branch on; empty for none.
    QString driverName() const { return FDriverName; }

    // --- literals
    // Quoted text: ' doubled; N'…' on SQL Server; backslashes doubled on MySQL/MariaDB.
    virtual QString text(const QString &value) const;
    // Date and date-time literals this server reads (see SqlLiteral).
    QString date(const QDate &value) const;
    QString dateTime(const QDateTime &value) const;
    // What a column read as a Boolean is compared with: TRUE and FALSE where
    // the server has a Boolean type of its own, else 1 and 0 (BIT, SQLite's
    // integers).
    QString boolean(bool value) const;
    // A checked identifier bracketed or quoted for the server.
    QString quotedIdentifier(const QString &name) const;
    // Quoted texts joined so that the server stores a carriage return between them.
    virtual QString joinedWithCR(const QStringList &quotedParts) const;
    // A value for a text column of the product's own tables, as the column
    // keeps it (to be quoted by text()): where those columns carry a code
    // page, a character the page lacks would make the server refuse the
    // whole statement.
    virtual QString ownTableText(const QString &value) const { return value; }

    // --- statements
    // At most recCount rows of a SELECT.
    QString limitedSelect(const QString &sql, int recCount) const;
    // The local current time as a value after SELECT (with selectTail()).
    QString localNow() const { return FLocalNow; }
    // What follows the value list of "INSERT … SELECT <values>": Firebird selects from a table.
    QString selectTail() const { return FSelectTail; }
    // Expression with a default for NULL.
    virtual QString withIsNull(const QString &expression, const QString &fallback) const;
    // The query that answers the key the server gave the last row this
    // session inserted; empty where the server has none (Firebird: the key is
    // drawn from the identity's generator before the row is written).
    QString lastInsertKeySql() const { return FLastKeySql; }

    // --- transactions
    // A savepoint of the open transaction, and going back to it: what ran
    // after it is undone, the transaction stays open. `name` is a checked
    // identifier.
    QString savepoint(const QString &name) const;
    QString rollbackToSavepoint(const QString &name) const;

    // --- table definitions (TBaseTable)
    const ColumnTypes &types() const { return FTypes; }
    // The current time as a column default (empty: none) and as a value.
    virtual QString nowDefault() const { return FTypes.now; }
    virtual QString nowValue() const { return FTypes.now; }
    // A text default of a column.
    virtual QString defaultText(const QString &value) const;
    // The name a table is created under; a temporary one in capitals (and "#…" on SQL Server).
    virtual QString tableName(const QString &name, bool temporary) const;
    QString createTableHead(const QString &fullName, bool temporary) const;
    virtual QString dropTable(const QString &fullName, bool temporary) const = 0;
    // What drops the temporary table `name` before it is created again; empty where nothing is needed.
    virtual QString dropTemporaryTable(const QString &name) const;
    // The column clause of a CREATE TABLE in the given type names (a
    // definition may have changed its own); empty for a column kind that is
    // not created. The first identity column names the key (keyName); later
    // ones are left out.
    QString columnDefinition(const TBaseField &field, const ColumnTypes &types, bool withIdentity,
                             QString &keyName) const;
    // What closes the last column line: the key clause and the server's suffix.
    QString tableTail(const QString &keyName) const;
    // Lines after the CREATE TABLE.
    virtual QStringList afterCreateTable(bool temporary) const;
    // Whether INSERT writes a value into an identity column (drawn by newAutoInc).
    bool writesIdentity() const { return FTypes.primaryKeyNeed; }

    // --- changing tables (the extra-table check)
    // "name TYPE" where the server changes a column's type with that word, else "name".
    QString alterColumnHead(const QString &column, bool adding) const;
    // The type of an identity column added or changed by the check.
    virtual QString alterIdentityType(bool adding) const;
    // Whether a created text or date column, and any added column, may carry
    // a DEFAULT, and whether the extra tables' text columns carry the collation.
    bool textDefaults() const { return FPlainColumns == false; }
    bool addedColumnDefaults() const { return FPlainColumns == false; }
    bool collateExtraTables() const { return FPlainColumns == false; }
    // The statement that changes a column; empty where the server cannot.
    QString alterColumn(const QString &table, const QString &columnText) const;
    // Dropping an index; indexExists is asked first where it is not empty.
    QString dropIndex(const QString &index, const QString &table) const;
    virtual QString indexExists(const QString &index) const;
    // The statement that makes an index the catalog reports inactive
    // (IS_ACTIVE of indexesSql) active again; empty where no index is ever
    // inactive (SQLite).
    QString activateIndex(const QString &index, const QString &table) const;

    // --- scripts
    const ScriptRules &scriptRules() const { return FRules; }

    // --- catalog (one query per kind, never QtSql's metadata: it reports bytes on some drivers)
    QString tablesSql() const;
    QString columnsSql(const QString &table) const;
    // `serverVersion`: the server's own version text (DbSession::serverVersion),
    // where the catalog differs between versions of one kind; empty when not known.
    virtual QString indexesSql(const QString &table, const QString &serverVersion = QString()) const;
    // The query of the server's version text; empty where no catalog query
    // depends on it.
    QString serverVersionSql() const { return FServerVersionSql; }
    // A column's type name from a row of columnsSql, read through `field`.
    virtual QString columnTypeName(const std::function<QVariant(const char *)> &field) const;
    // A column's length in characters from its type name and the length the
    // catalog reported (-1 when none).
    virtual int characterLength(const QString &typeName, const QVariant &reported) const;

    // --- connections (QtDbSession)
    // The QtSql driver, the host connected to for the one configured and the
    // connect options.
    QString qtDriver() const;
    virtual QString host(const QString &configured) const;
    QString connectOptions(int timeoutSeconds) const;
    // Whether the connection takes a host, port, user and password (not a file).
    bool serverConnection() const { return FType != ssSQLite; }
    // Statements run once after connecting.
    QStringList sessionSetup() const { return FSessionSetup; }
    // The server runs a statement outside a transaction in one the driver
    // leaves open when the statement fails: the session wraps each itself.
    bool ownStatementTransactions() const { return !FConnectionIdSql.isEmpty(); }
    // The number of this connection, and the statement that ends another
    // connection by its number; empty where not needed.
    QString connectionIdSql() const { return FConnectionIdSql; }
    QString endConnectionSql(qint64 id) const;
    // A cheap query that tells whether the connection still answers.
    QString pingSql() const { return QStringLiteral("SELECT 1") + FSelectTail; }

protected:
    ServerDialect(sserverType type, SqlDialect dialect) : FType(type), FDialect(dialect) {}
    // The identity column of a definition (a field of kind ftAutoInc), and a
    // column of another kind that carries the identity.
    virtual QString identityColumn(const QString &name, const ColumnTypes &types) const;
    virtual QString identityOn(const QString &name, const QString &column, const ColumnTypes &types) const;

    ColumnTypes FTypes;
    ScriptRules FRules;
    // What the dialects differ in as plain text, set by each one.
    QString FDriverName, FQtDriver;
    QString FTimeoutOption;  // followed by the login timeout in seconds
    QString FFixedOptions;   // connect options without a timeout
    QStringList FSessionSetup;
    QString FLocalNow = QStringLiteral("LOCALTIMESTAMP");
    QString FSelectTail;
    QString FCrJoin = QStringLiteral(" || char(13) || ");
    QChar FQuoteOpen = u'"', FQuoteClose = u'"';
    bool FIsoDates = false;       // reads date literals year first
    QString FLimitWord;           // "TOP", "FIRST": after SELECT; empty: " Limit n" at the end
    QString FTempCreate;          // the head of a temporary table's CREATE
    bool FKeyClause = true;       // ", Primary Key (…)" after the columns
    QString FTableSuffix;         // after the closing parenthesis of a table with a key
    bool FPlainColumns = false;   // no defaults on text, date and added columns, no collation
    QString FTypeWord;            // "TYPE" where a column's type is changed with it
    QString FAlterWord = QStringLiteral(" ALTER COLUMN "); // empty: columns cannot be changed
    bool FIndexOnTable = false;   // "Drop Index ix ON table"
    QString FTablesSql, FColumnsSql, FIndexesSql; // %1: the table name as a literal
    QString FServerVersionSql;
    QString FActivateIndex;                         // %1: the index, %2: its table
    QString FConnectionIdSql, FEndConnectionSql;  // %1: the connection's number
    QString FLastKeySql;
    QString FSavepoint = QStringLiteral("SAVEPOINT %1");                       // %1: the name
    QString FRollbackToSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT %1"); // %1: the name

private:
    sserverType FType;
    SqlDialect FDialect;
};

// Whether a server of the MySQL kind, told by its version text, can ignore an
// index it keeps (MariaDB 10.6 and later), which its catalog's IGNORED column
// tells.
bool MariaDbIgnoresIndexes(const QString &serverVersion);
