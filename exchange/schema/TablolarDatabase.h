#pragma once
// Brings a database in line with the product's table definitions: a missing
// table is created, a missing column added, a column whose kind differs or
// whose text is too short altered, and the indexes dropped and created again.
// One object serves one check.
#include "DBTools.h"
#include "DbSession.h"
#include "TableSchemas.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TTablolarDatabase {
public:
    using TOnMessageEvent = std::function<void(TTablolarDatabase *Sender, const QString &Msg)>;
    using TOnFinishEvent = std::function<void(TTablolarDatabase *Sender)>;
    using TOnStartEvent = std::function<void(TTablolarDatabase *Sender)>;

    TTablolarDatabase();
    virtual ~TTablolarDatabase() = default;

    TOnMessageEvent OnMessage;
    TOnFinishEvent OnFinish;
    TOnStartEvent OnStart;
    QString FDBName;
    QString FSubeTableName;
    QString FSchemaName;
    QString FTablePrefix;
    sserverType FserverType = ssNone;

    virtual void ReadSchemaName(DbSession &Conn);
    virtual void DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld);
    virtual void CheckIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld);
    virtual void DropDatabase(DbSession &Conn, const QString &DBName);
    virtual void CreateDatabase(DbSession &Conn, const QString &DBName);

    // The whole check; DBBaseTable is the caller's definition of the server's
    // dialect, reused for every table. An error while creating a missing table
    // or an index ends the check and reaches the caller.
    void CheckTables(DbSession &Conn, TBaseTable &DBBaseTable);
    virtual void DropIndexes(DbSession &Conn);
    // The indexes of ExtraIndexes made again, then those of
    // ExtraSearchIndexes made where they are missing.
    virtual void CreateIndex(DbSession &Conn);
    virtual void CreateView(DbSession &Conn);
    // The key generators that inserts into the extra tables name; only
    // Firebird has them.
    virtual void CreateGenerators(DbSession &) {}

    // Fills the definition of one table (name without prefix) and checks it.
    void CheckTable(DbSession &Conn, TBaseTable &DBBaseTable, const SchemaTable &table);

    // Column changes that the server refused during the last check, with the
    // server's message: recorded, and the check goes on.
    QStringList FailedStatements;

protected:
    // The tables of this schema, in the order of the check.
    virtual const std::vector<SchemaTable> &Tables() const { return ExtraTables(); }
    // The extra tables carry the collation clause and CR LF after each change.
    virtual bool IsExtraTables() const { return true; }
    // Runs the column changes of one table; a change the server refuses is
    // recorded, not raised; a lost connection is raised.
    virtual void RunChanges(DbSession &Conn, const QStringList &statements);
    // Drops an index in this server's form; one that is not there is no
    // error, a lost connection is.
    void DropIndexIfThere(DbSession &Conn, const QString &ixName, const QString &tblName);
    // Creates the index when the table has none of its name; one of its name
    // over other columns is dropped and made again, one the server keeps
    // inactive is made active again.
    void CheckSearchIndex(DbSession &Conn, const SchemaSearchIndex &ix);
    void Message(const QString &text);
    // "ALTER TABLE … ADD/ALTER" text of one column, empty for none.
    QString ColumnText(const TBaseTable &def, const TBaseField &c, bool withDefault) const;
    QStringList ColumnChanges(DbSession &Conn, TBaseTable &def, const QString &name);

    QStringList FTableNames;
};

class TMSSQLTables : public TTablolarDatabase {
public:
    TMSSQLTables() { FserverType = ssMSSQL; }
    void ReadSchemaName(DbSession &Conn) override;
    void DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld) override;
    void DropDatabase(DbSession &Conn, const QString &DBName) override;
    void CreateDatabase(DbSession &Conn, const QString &DBName) override;
};

class TFireBirdTables : public TTablolarDatabase {
public:
    TFireBirdTables() { FserverType = ssFirebird; }
    void DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld) override;
    void DropDatabase(DbSession &Conn, const QString &DBName) override;
    void CreateDatabase(DbSession &, const QString &) override {}
    // A missing generator is created and moved past the largest key its
    // table already holds, so that the next key drawn is free.
    void CreateGenerators(DbSession &Conn) override;
};

// The extra tables on the servers the ERPs do not use (PostgreSQL, MariaDB,
// SQLite): the same check with each server's own index statements.
class TGenericTables : public TTablolarDatabase {
public:
    explicit TGenericTables(sserverType type) { FserverType = type; }
    void DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld) override;
    void DropDatabase(DbSession &, const QString &) override {}
    void CreateDatabase(DbSession &, const QString &) override {}
};

// The schema of the local store: no prefix, no indexes, no views.
class TserverTablolarDatabase : public TTablolarDatabase {
public:
    void DropIndexes(DbSession &) override {}
    void CreateIndex(DbSession &) override {}

protected:
    const std::vector<SchemaTable> &Tables() const override { return LocalStoreTables(); }
    bool IsExtraTables() const override { return false; }
};

class TSQLiteTables : public TserverTablolarDatabase {
public:
    TSQLiteTables() { FserverType = ssSQLite; }
    void DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld) override;
    void DropDatabase(DbSession &Conn, const QString &DBName) override;
    void CreateDatabase(DbSession &, const QString &) override {}
};

// The schema object for the extra tables on the session's server.
std::unique_ptr<TTablolarDatabase> CreateExtraTablesSchema(sserverType type);
