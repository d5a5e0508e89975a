// The five dialects: each takes its type names from its server's dialect and
// keeps only the rules of record values that are its own.
#include "DBTools.h"

// --- SQL Server

TMSSQLTable::TMSSQLTable() : TBaseTable(ssMSSQL) {}

QString TMSSQLTable::DropTableTextWithName(const QString &S, bool isTempTable)
{
    return serverDialect().dropTable(isTempTable ? S.toUpper() : S, isTempTable);
}

QString TMSSQLTable::WithIndex(const QString &IndexName)
{
    return QStringLiteral("WITH(INDEX=") + IndexName + u')';
}

void TMSSQLTable::StartGen()
{
    if (FInsertDateFormat)
        Lines << QStringLiteral("Set DateFormat DMY\r");
}

// --- MySQL / MariaDB

TMYSQLTable::TMYSQLTable() : TBaseTable(ssMYSQL) {}

// --- Firebird

TFireBirdTable::TFireBirdTable() : TBaseTable(ssFirebird) {}

QString TFireBirdTable::DateToStr(const QDateTime &Dt, bool bShowTime)
{
    return bShowTime ? TBaseTable::DateToStr(Dt, true) : FormatDatePattern(SQLDateFormat, Dt);
}

// --- PostgreSQL

TPostgreTable::TPostgreTable() : TBaseTable(ssPostgre) {}

// --- SQLite

TSQLiteTable::TSQLiteTable() : TBaseTable(ssSQLite) {}

QString TSQLiteTable::BoolToStr(const TDataField &Fld)
{
    return Fld.AsString();
}

std::unique_ptr<TBaseTable> CreateDBToolsTable(sserverType serverType)
{
    switch (serverType) {
    case ssMYSQL: return std::make_unique<TMYSQLTable>();
    case ssSQLite: return std::make_unique<TSQLiteTable>();
    case ssFirebird: return std::make_unique<TFireBirdTable>();
    case ssPostgre: return std::make_unique<TPostgreTable>();
    case ssNone:
    case ssMSSQL: break;
    }
    return std::make_unique<TMSSQLTable>();
}
