#include "DbSession.h"

#include "DbCatalog.h"

DbSession::~DbSession() = default;

QString DbDriverName(sserverType type)
{
    return ServerDialect::of(type).driverName();
}

bool DbSession::stillAnswers()
{
    if (!isOpen())
        return false;
    try {
        select(ServerDialect::of(serverType()).pingSql());
        return true;
    } catch (const KvError &) {
        return false;
    }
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
