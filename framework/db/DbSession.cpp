/*
 * Gives sessions their default behaviour, built on the select and execute that a concrete session
 * supplies. The SQL text comes from the ServerDialect of the session's server type, and catalog
 * questions are handed to DbCatalog together with the session itself.
 */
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
    // Only a KvError counts as no answer; any other exception passes through.
    try {
        select(ServerDialect::of(serverType()).pingSql());
        return true;
    } catch (const KvError &) {
        return false;
    }
}

QString DbSession::serverVersion()
{
    return QString();
}

void DbSession::savepoint(const QString &name)
{
    execute(ServerDialect::of(serverType()).savepoint(name));
}

void DbSession::rollbackToSavepoint(const QString &name)
{
    execute(ServerDialect::of(serverType()).rollbackToSavepoint(name));
}

void DbSession::forEachRow(const QString &sql, const std::function<void(const DbRow &)> &each)
{
    const DbResult result = select(sql);
    DbRow row(result.withoutRows());
    for (int r = 0; r < result.rowCount(); ++r) {
        // The result is const, so its cells are copied; each column is overwritten, so nothing of
        // the previous row remains.
        for (int c = 0; c < result.columnCount(); ++c)
            row.setValue(c, QVariant(result.value(r, c)));
        row.setNumber(r);
        each(row);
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
