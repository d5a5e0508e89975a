#include "DbCatalog.h"

#include "KvError.h"

#include <QRegularExpression>

namespace {
QString lit(sserverType type, const QString &value)
{
    return SqlLiteral::text(SqlDialectFor(type), value);
}

void requireKind(sserverType type)
{
    if (type == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirsiz: katalog okunamaz"));
}

// "VARCHAR(50)" and the like: SQLite keeps the declared type as text.
int lengthFromDeclaredType(const QString &type)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(N?VARCHAR|N?CHAR|CHARACTER(\\s+VARYING)?|VARYING\\s+"
                                                      "CHARACTER|NATIVE\\s+CHARACTER|NVARCHAR2?|TEXT)\\s*\\(\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(3).toInt() : -1;
}

QString firebirdTypeName(int type, int subType, int precision, int scale)
{
    if ((type == 7 || type == 8 || type == 16) && (subType == 1 || subType == 2))
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
            .arg(precision)
            .arg(-scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR");
    case 16: return QStringLiteral("BIGINT");
    case 23: return QStringLiteral("BOOLEAN");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR");
    case 261: return QStringLiteral("BLOB");
    default: return QStringLiteral("TYPE %1").arg(type);
    }
}

int intOr(const QVariant &v, int fallback)
{
    return v.isNull() ? fallback : v.toInt();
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
    requireKind(type);
    switch (type) {
    case ssMSSQL:
        return QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' "
                              "ORDER BY TABLE_NAME");
    case ssMYSQL:
        return QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                              "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME");
    case ssSQLite:
        return QStringLiteral("SELECT name AS TABLE_NAME FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    case ssFirebird:
        return QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABLE_NAME FROM RDB$RELATIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                              "ORDER BY RDB$RELATION_NAME");
    case ssPostgre:
        return QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND table_type = 'BASE TABLE' ORDER BY table_name");
    case ssNone: break;
    }
    return QString();
}

QString columnsSql(sserverType type, const QString &table)
{
    requireKind(type);
    const QString t = lit(type, table);
    switch (type) {
    case ssMSSQL:
        return QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                              "FROM INFORMATION_SCHEMA.COLUMNS WHERE UPPER(TABLE_NAME) = UPPER(%1) "
                              "ORDER BY ORDINAL_POSITION")
            .arg(t);
    case ssMYSQL:
        return QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE AS DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                              "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                              "AND LOWER(TABLE_NAME) = LOWER(%1) ORDER BY ORDINAL_POSITION")
            .arg(t);
    case ssSQLite:
        // pragma_table_info matches the table name without regard to case.
        return QStringLiteral("SELECT name AS COLUMN_NAME, type AS DATA_TYPE, NULL AS CHARACTER_MAXIMUM_LENGTH, "
                              "CASE WHEN \"notnull\" = 0 AND pk = 0 THEN 'YES' ELSE 'NO' END AS IS_NULLABLE "
                              "FROM pragma_table_info(%1) ORDER BY cid")
            .arg(t);
    case ssFirebird:
        // RDB$FIELD_LENGTH counts bytes (four per character in UTF8);
        // RDB$CHARACTER_LENGTH counts characters.
        return QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, f.RDB$FIELD_TYPE AS FIELD_TYPE, "
                              "f.RDB$FIELD_SUB_TYPE AS FIELD_SUB_TYPE, f.RDB$FIELD_PRECISION AS FIELD_PRECISION, "
                              "f.RDB$FIELD_SCALE AS FIELD_SCALE, f.RDB$CHARACTER_LENGTH AS CHARACTER_MAXIMUM_LENGTH, "
                              "CASE WHEN COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 0 THEN 'YES' ELSE 'NO' END "
                              "AS IS_NULLABLE "
                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "WHERE UPPER(TRIM(rf.RDB$RELATION_NAME)) = UPPER(%1) ORDER BY rf.RDB$FIELD_POSITION")
            .arg(t);
    case ssPostgre:
        return QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_nullable "
                              "FROM information_schema.columns WHERE table_schema = current_schema() "
                              "AND lower(table_name) = lower(%1) ORDER BY ordinal_position")
            .arg(t);
    case ssNone: break;
    }
    return QString();
}

QString indexesSql(sserverType type, const QString &table)
{
    requireKind(type);
    const QString t = lit(type, table);
    switch (type) {
    case ssMSSQL:
        return QStringLiteral("SELECT i.name AS INDEX_NAME, i.is_unique AS IS_UNIQUE, i.is_primary_key AS IS_PRIMARY, "
                              "c.name AS COLUMN_NAME FROM sys.indexes i "
                              "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
                              "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
                              "WHERE i.object_id = OBJECT_ID(%1) AND ic.is_included_column = 0 "
                              "ORDER BY i.name, ic.key_ordinal")
            .arg(t);
    case ssMYSQL:
        return QStringLiteral("SELECT INDEX_NAME, CASE WHEN NON_UNIQUE = 0 THEN 1 ELSE 0 END AS IS_UNIQUE, "
                              "CASE WHEN INDEX_NAME = 'PRIMARY' THEN 1 ELSE 0 END AS IS_PRIMARY, COLUMN_NAME "
                              "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                              "AND LOWER(TABLE_NAME) = LOWER(%1) ORDER BY INDEX_NAME, SEQ_IN_INDEX")
            .arg(t);
    case ssSQLite:
        return QStringLiteral("SELECT il.name AS INDEX_NAME, il.\"unique\" AS IS_UNIQUE, "
                              "CASE WHEN il.origin = 'pk' THEN 1 ELSE 0 END AS IS_PRIMARY, ii.name AS COLUMN_NAME "
                              "FROM pragma_index_list(%1) il, pragma_index_info(il.name) ii "
                              "ORDER BY il.name, ii.seqno")
            .arg(t);
    case ssFirebird:
        return QStringLiteral("SELECT TRIM(i.RDB$INDEX_NAME) AS INDEX_NAME, COALESCE(i.RDB$UNIQUE_FLAG, 0) AS IS_UNIQUE, "
                              "CASE WHEN rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' THEN 1 ELSE 0 END AS IS_PRIMARY, "
                              "TRIM(s.RDB$FIELD_NAME) AS COLUMN_NAME FROM RDB$INDICES i "
                              "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "LEFT JOIN RDB$RELATION_CONSTRAINTS rc ON rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "WHERE UPPER(TRIM(i.RDB$RELATION_NAME)) = UPPER(%1) "
                              "ORDER BY i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION")
            .arg(t);
    case ssPostgre:
        return QStringLiteral("SELECT ci.relname AS index_name, CASE WHEN ix.indisunique THEN 1 ELSE 0 END AS is_unique, "
                              "CASE WHEN ix.indisprimary THEN 1 ELSE 0 END AS is_primary, a.attname AS column_name "
                              "FROM pg_class ct JOIN pg_index ix ON ix.indrelid = ct.oid "
                              "JOIN pg_class ci ON ci.oid = ix.indexrelid "
                              "CROSS JOIN LATERAL unnest(ix.indkey) WITH ORDINALITY AS k(attnum, ord) "
                              "JOIN pg_attribute a ON a.attrelid = ct.oid AND a.attnum = k.attnum "
                              "WHERE ct.relnamespace = current_schema()::regnamespace AND lower(ct.relname) = lower(%1) "
                              "ORDER BY ci.relname, k.ord")
            .arg(t);
    case ssNone: break;
    }
    return QString();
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
    const sserverType type = session.serverType();
    const DbResult r = session.select(columnsSql(type, table));
    QList<DbColumn> result;
    for (int row = 0; row < r.rowCount(); ++row) {
        DbColumn c;
        c.name = r.value(row, QStringLiteral("COLUMN_NAME")).toString().trimmed();
        if (type == ssFirebird) {
            c.typeName = firebirdTypeName(intOr(r.value(row, QStringLiteral("FIELD_TYPE")), 0),
                                          intOr(r.value(row, QStringLiteral("FIELD_SUB_TYPE")), 0),
                                          intOr(r.value(row, QStringLiteral("FIELD_PRECISION")), 0),
                                          intOr(r.value(row, QStringLiteral("FIELD_SCALE")), 0));
        } else {
            c.typeName = r.value(row, QStringLiteral("DATA_TYPE")).toString().trimmed();
        }
        c.charLength = type == ssSQLite ? lengthFromDeclaredType(c.typeName)
                                        : intOr(r.value(row, QStringLiteral("CHARACTER_MAXIMUM_LENGTH")), -1);
        c.nullable = r.value(row, QStringLiteral("IS_NULLABLE")).toString().trimmed().compare(
                         QLatin1String("YES"), Qt::CaseInsensitive)
                     == 0;
        result << c;
    }
    return result;
}

QList<DbIndex> indexes(DbSession &session, const QString &table)
{
    const DbResult r = session.select(indexesSql(session.serverType(), table));
    QList<DbIndex> result;
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString name = r.value(row, QStringLiteral("INDEX_NAME")).toString().trimmed();
        if (result.isEmpty() || result.back().name != name) {
            DbIndex index;
            index.name = name;
            index.unique = truthy(r.value(row, QStringLiteral("IS_UNIQUE")));
            index.primary = truthy(r.value(row, QStringLiteral("IS_PRIMARY")));
            result << index;
        }
        result.back().columns << r.value(row, QStringLiteral("COLUMN_NAME")).toString().trimmed();
    }
    return result;
}

} // namespace DbCatalog
