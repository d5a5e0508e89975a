#include "DbCatalog.h"

#include "KvError.h"

namespace {
const ServerDialect &dialectOf(sserverType type)
{
    if (type == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirsiz: katalog okunamaz"));
    return ServerDialect::of(type);
}

bool truthy(const QVariant &v)
{
    if (v.isNull())
        return false;
    const QString text = v.toString().trimmed().toUpper();
    return text == QLatin1String("1") || text == QLatin1String("T") || text == QLatin1String("TRUE")
           || text == QLatin1String("YES") || text == QLatin1String("Y");
}
} // namespace

namespace DbCatalog {

QString tablesSql(sserverType type)
{
    return dialectOf(type).tablesSql();
}

QString columnsSql(sserverType type, const QString &table)
{
    return dialectOf(type).columnsSql(table);
}

QString indexesSql(sserverType type, const QString &table)
{
    return dialectOf(type).indexesSql(table);
}

QStringList tables(DbSession &session)
{
    const DbResult r = session.select(tablesSql(session.serverType()));
    QStringList names;
    for (int row = 0; row < r.rowCount(); ++row)
        names << r.value(row, 0).toString().trimmed();
    return names;
}

QList<DbColumn> columns(DbSession &session, const QString &table)
{
    const ServerDialect &d = dialectOf(session.serverType());
    const DbResult r = session.select(d.columnsSql(table));
    QList<DbColumn> result;
    for (int row = 0; row < r.rowCount(); ++row) {
        DbColumn c;
        c.name = r.value(row, QStringLiteral("COLUMN_NAME")).toString().trimmed();
        c.typeName = d.columnTypeName([&](const char *field) { return r.value(row, QLatin1String(field)); });
        c.charLength = d.characterLength(c.typeName, r.value(row, QStringLiteral("CHARACTER_MAXIMUM_LENGTH")));
        c.nullable = r.value(row, QStringLiteral("IS_NULLABLE")).toString().trimmed().compare(
                         QLatin1String("YES"), Qt::CaseInsensitive)
                     == 0;
        result << c;
    }
    return result;
}

QList<DbIndex> indexes(DbSession &session, const QString &table)
{
    const DbResult r = session.select(dialectOf(session.serverType()).indexesSql(table, session.serverVersion()));
    QList<DbIndex> result;
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString name = r.value(row, QStringLiteral("INDEX_NAME")).toString().trimmed();
        if (result.isEmpty() || result.back().name != name) {
            DbIndex index;
            index.name = name;
            index.unique = truthy(r.value(row, QStringLiteral("IS_UNIQUE")));
            index.primary = truthy(r.value(row, QStringLiteral("IS_PRIMARY")));
            index.active =
                !r.hasField(QStringLiteral("IS_ACTIVE")) || truthy(r.value(row, QStringLiteral("IS_ACTIVE")));
            result << index;
        }
        result.back().columns << r.value(row, QStringLiteral("COLUMN_NAME")).toString().trimmed();
    }
    return result;
}

} // namespace DbCatalog
