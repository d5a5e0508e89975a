#include "DbSession.h"

#include "DbCatalog.h"

DbSession::~DbSession() = default;

QString DbDriverName(sserverType type)
{
    switch (type) {
    case ssMSSQL: return QStringLiteral("MSSQL");
    case ssFirebird: return QStringLiteral("FB");
    case ssSQLite: return QStringLiteral("SQLite");
    case ssPostgre: return QStringLiteral("PG");
    case ssMYSQL: return QStringLiteral("MySQL");
    case ssNone: break;
    }
    return QString();
}

QStringList DbSession::tables()
{
    return DbCatalog::tables(*this);
}

QList<DbColumn> DbSession::columns(const QString &table)
{
    return DbCatalog::columns(*this, table);
}

QList<DbIndex> DbSession::indexes(const QString &table)
{
    return DbCatalog::indexes(*this, table);
}
