#include "ServerDialect.h"

#include "CodePage1254.h"
#include "DBTools.h"
#include "KvError.h"
#include "SqlFormat.h"
#include "SqlLiteral.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// Three-byte utf8 holds the first plane and nothing beyond it.
bool inFirstPlane(char32_t codePoint)
{
    return codePoint <= 0xFFFF;
}

QString quoteDoubled(QString value)
{
    value.replace(u'\'', QStringLiteral("''"));
    return u'\'' + value + u'\'';
}

const QString kCoalesceNext = QStringLiteral("Select COALESCE(Max(%s), 0) + 1");

// --- the standard dialect: quoting only

class StandardDialect final : public ServerDialect {
public:
    StandardDialect() : ServerDialect(ssNone, SqlDialect::Ansi) {}
    QString dropTable(const QString &, bool) const override
    {
        throw KvConfigError(QStringLiteral("Sunucu türü belirsiz: tablo silinemez"));
    }
};

// --- SQL Server

QString msDrop(const QString &name, bool temporary)
{
    const QString object = temporary ? QStringLiteral("tempdb..") + name : name;
    return QStringLiteral("IF OBJECT_ID('") + object + QStringLiteral("') IS NOT NULL DROP TABLE ") + name
           + QStringLiteral(" \r\n");
}

class MssqlDialect final : public ServerDialect {
public:
    MssqlDialect() : ServerDialect(ssMSSQL, SqlDialect::MSSQL)
    {
        FTypes.nString = QStringLiteral("N");
        FTypes.newAutoInc = QStringLiteral("Select IsNull(Max(%s), 1) + 1");
        FTypes.picture = QStringLiteral("IMAGE");
        FTypes.now = QStringLiteral("GETDATE()");
        FTypes.collate = QStringLiteral("COLLATE DATABASE_DEFAULT");
        FTypes.dateFormat = QStringLiteral("dd.mm.yyyy");
        FTypes.autoInc = QStringLiteral("IDENTITY(1, 1)");
        FTypes.text = QStringLiteral("NTEXT");
        FTypes.decimal = QStringLiteral("DECIMAL");
        FTypes.boolean = QStringLiteral("SMALLINT");
        FTypes.varChar = QStringLiteral("NVARCHAR");
        FTypes.dateTime = QStringLiteral("DATETIME");
        FRules.bracketNames = true;
        FDriverName = QStringLiteral("MSSQL");
        FLastKeySql = QStringLiteral("SELECT @@IDENTITY");
        FQtDriver = QStringLiteral("QODBC");
        FTimeoutOption = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=");
        // 'dd.mm.yyyy' literals read day first.
        FSessionSetup = {QStringLiteral("SET DATEFORMAT DMY")};
        FLocalNow = QStringLiteral("GETDATE()");
        FCrJoin = QStringLiteral(" + Char(13) + ");
        FQuoteOpen = u'[';
        FQuoteClose = u']';
        FLimitWord = QStringLiteral("TOP");
        FTempCreate = QStringLiteral("Create Table ");
        FTableSuffix = QStringLiteral(" On [PRIMARY]");
        FIndexOnTable = true;
        FTablesSql = QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' "
                                    "ORDER BY TABLE_NAME");
        FColumnsSql = QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                                     "FROM INFORMATION_SCHEMA.COLUMNS WHERE UPPER(TABLE_NAME) = UPPER(%1) "
                                     "ORDER BY ORDINAL_POSITION");
        FIndexesSql = QStringLiteral(
            "SELECT i.name AS INDEX_NAME, i.is_unique AS IS_UNIQUE, i.is_primary_key AS IS_PRIMARY, "
            "CASE WHEN i.is_disabled = 1 THEN 0 ELSE 1 END AS IS_ACTIVE, "
            "c.name AS COLUMN_NAME FROM sys.indexes i "
            "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
            "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
            "WHERE i.object_id = OBJECT_ID(%1) AND ic.is_included_column = 0 "
            "ORDER BY i.name, ic.key_ordinal");
        // A disabled index is enabled by rebuilding it.
        FActivateIndex = QStringLiteral("ALTER INDEX %1 ON %2 REBUILD");
        // T-SQL's own words for the standard SAVEPOINT statements.
        FSavepoint = QStringLiteral("SAVE TRANSACTION %1");
        FRollbackToSavepoint = QStringLiteral("ROLLBACK TRANSACTION %1");
    }
    QString text(const QString &value) const override { return u'N' + quoteDoubled(value); }
    QString withIsNull(const QString &expression, const QString &fallback) const override
    {
        return QStringLiteral("ISNULL(") + expression + QStringLiteral(", ") + fallback + u')';
    }
    QString tableName(const QString &name, bool temporary) const override
    {
        return temporary ? u'#' + name.toUpper() : name;
    }
    QString dropTable(const QString &fullName, bool temporary) const override { return msDrop(fullName, temporary); }
    QString dropTemporaryTable(const QString &name) const override
    {
        return name.isEmpty() ? QString() : msDrop(tableName(name, true).toUpper(), true);
    }
    QString alterIdentityType(bool) const override { return QStringLiteral("INTEGER NOT NULL ") + FTypes.autoInc; }
};

// --- MySQL and MariaDB

class MysqlDialect final : public ServerDialect {
public:
    MysqlDialect() : ServerDialect(ssMYSQL, SqlDialect::MySQL)
    {
        FTypes.newAutoInc = kCoalesceNext;
        FTypes.picture = QStringLiteral("LONGBLOB");
        FTypes.now = QStringLiteral("NOW()");
        FTypes.collate = QStringLiteral("CHARACTER SET utf8 COLLATE utf8_turkish_ci");
        FTypes.dateFormat = QStringLiteral("yyyy/mm/dd");
        FTypes.autoInc = QStringLiteral("AUTO_INCREMENT");
        FTypes.text = QStringLiteral("MEDIUMTEXT");
        FTypes.decimal = QStringLiteral("DECIMAL");
        FTypes.boolean = QStringLiteral("SMALLINT");
        FRules.backslashEscapes = true;
        FRules.backtickNames = true;
        FRules.hashComments = true;
        FRules.dashCommentNeedsBlank = true;
        FDriverName = QStringLiteral("MySQL");
        FLastKeySql = QStringLiteral("SELECT LAST_INSERT_ID()");
        FQtDriver = QStringLiteral("QMYSQL");
        FTimeoutOption = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=");
        // The text literals double backslashes, which only means one backslash
        // while NO_BACKSLASH_ESCAPES is off: the session takes it out of its mode.
        FSessionSetup = {QStringLiteral("SET NAMES utf8mb4"),
                         QStringLiteral("SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', "
                                        "@@SESSION.sql_mode, ','), ',NO_BACKSLASH_ESCAPES,', ','))")};
        FLocalNow = QStringLiteral("NOW()");
        FQuoteOpen = FQuoteClose = u'`';
        // MariaDB reads every date literal year first and turns '29.02.2024' into NULL.
        FIsoDates = true;
        FTempCreate = QStringLiteral("Create Temporary Table ");
        FAlterWord = QStringLiteral(" MODIFY ");
        FIndexOnTable = true;
        FTablesSql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                    "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME");
        FColumnsSql = QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE AS DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                                     "IS_NULLABLE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                     "AND LOWER(TABLE_NAME) = LOWER(%1) ORDER BY ORDINAL_POSITION");
        // An ignored index (MariaDB 10.6 and later) is kept up to date but
        // never read; see indexesSql for the servers without the column.
        FIndexesSql = QStringLiteral("SELECT INDEX_NAME, CASE WHEN NON_UNIQUE = 0 THEN 1 ELSE 0 END AS IS_UNIQUE, "
                                     "CASE WHEN INDEX_NAME = 'PRIMARY' THEN 1 ELSE 0 END AS IS_PRIMARY, "
                                     "CASE WHEN IGNORED = 'YES' THEN 0 ELSE 1 END AS IS_ACTIVE, COLUMN_NAME "
                                     "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                     "AND LOWER(TABLE_NAME) = LOWER(%1) ORDER BY INDEX_NAME, SEQ_IN_INDEX");
        FServerVersionSql = QStringLiteral("SELECT VERSION()");
        FActivateIndex = QStringLiteral("ALTER TABLE %2 ALTER INDEX %1 NOT IGNORED");
    }
    QString text(const QString &value) const override
    {
        QString v = value;
        v.replace(u'\\', QStringLiteral("\\\\"));
        return quoteDoubled(v);
    }
    // The product's own text columns are utf8 of three bytes (the collation
    // clause), which the server refuses a character beyond the first plane
    // for: it is written as "?", so that the row goes in.
    QString ownTableText(const QString &value) const override { return FittedToCharacterSet(value, inFirstPlane); }
    QString joinedWithCR(const QStringList &parts) const override
    {
        return parts.size() == 1 ? parts.first()
                                 : QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", CHAR(13 USING utf8mb4), "))
                                       + u')';
    }
    QString dropTable(const QString &fullName, bool temporary) const override
    {
        return (temporary ? QStringLiteral("Drop Temporary Table if Exists ") : QStringLiteral("Drop Table if Exists "))
               + fullName + u';';
    }
    QString dropTemporaryTable(const QString &name) const override
    {
        return QStringLiteral("Drop Temporary Table if Exists ") + tableName(name, true) + u';';
    }
    QString defaultText(const QString &value) const override { return text(value); }
    // The column IGNORED came with MariaDB 10.6; older MariaDB and MySQL,
    // which the same kind serves, have none, and every index is in use there.
    QString indexesSql(const QString &table, const QString &serverVersion) const override
    {
        const QString sql = ServerDialect::indexesSql(table, serverVersion);
        if (MariaDbIgnoresIndexes(serverVersion))
            return sql;
        return QString(sql).replace(QStringLiteral("CASE WHEN IGNORED = 'YES' THEN 0 ELSE 1 END AS IS_ACTIVE"),
                                    QStringLiteral("1 AS IS_ACTIVE"));
    }
    // "localhost" means the local socket to the MariaDB client library.
    QString host(const QString &configured) const override
    {
        const QString h = configured.trimmed();
        return h.isEmpty() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1")
                                                                                                : h;
    }
};

// --- Firebird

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

class FirebirdDialect final : public ServerDialect {
public:
    FirebirdDialect() : ServerDialect(ssFirebird, SqlDialect::Firebird)
    {
        FTypes.newAutoInc = kCoalesceNext;
        FTypes.primaryKeyNeed = true;
        FTypes.picture = QStringLiteral("BLOB SUB_TYPE BINARY SEGMENT SIZE 5");
        FTypes.now = QStringLiteral("current_timestamp");
        FTypes.collate = QStringLiteral("CHARACTER SET WIN1254 COLLATE PXW_TURK");
        FTypes.dateFormat = QStringLiteral("dd.mm.yyyy");
        FTypes.autoInc = QStringLiteral("GENERATED BY DEFAULT AS IDENTITY");
        FTypes.text = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 5");
        FTypes.decimal = QStringLiteral("DECIMAL");
        FTypes.boolean = QStringLiteral("SMALLINT");
        FTypes.serverBoolean = QStringLiteral("BOOLEAN");
        FTypes.dateTime = QStringLiteral("TIMESTAMP");
        FTypes.concat = QStringLiteral("||");
        FRules.setTerm = true;
        FDriverName = QStringLiteral("FB");
        FQtDriver = QStringLiteral("QIBASE");
        FFixedOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
        FSelectTail = QStringLiteral(" FROM RDB$DATABASE");
        FCrJoin = QStringLiteral(" || ASCII_CHAR(13) || ");
        FLimitWord = QStringLiteral("FIRST");
        FTempCreate = QStringLiteral("ReCreate Global Temporary Table ");
        FKeyClause = false;
        FPlainColumns = true;
        FTypeWord = QStringLiteral("TYPE");
        // QIBASE runs a statement outside a transaction in one of its own that
        // it neither rolls back when the statement fails nor releases when the
        // commit fails; a connection is ended through the monitoring tables.
        FConnectionIdSql = QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        FEndConnectionSql = QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1");
        FTablesSql = QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABLE_NAME FROM RDB$RELATIONS "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                    "ORDER BY RDB$RELATION_NAME");
        // RDB$FIELD_LENGTH counts bytes (four per character in UTF8);
        // RDB$CHARACTER_LENGTH counts characters.
        FColumnsSql = QStringLiteral(
            "SELECT TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, f.RDB$FIELD_TYPE AS FIELD_TYPE, "
            "f.RDB$FIELD_SUB_TYPE AS FIELD_SUB_TYPE, f.RDB$FIELD_PRECISION AS FIELD_PRECISION, "
            "f.RDB$FIELD_SCALE AS FIELD_SCALE, f.RDB$CHARACTER_LENGTH AS CHARACTER_MAXIMUM_LENGTH, "
            "CASE WHEN COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 0 THEN 'YES' ELSE 'NO' END "
            "AS IS_NULLABLE "
            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE UPPER(TRIM(rf.RDB$RELATION_NAME)) = UPPER(%1) ORDER BY rf.RDB$FIELD_POSITION");
        FIndexesSql = QStringLiteral(
            "SELECT TRIM(i.RDB$INDEX_NAME) AS INDEX_NAME, COALESCE(i.RDB$UNIQUE_FLAG, 0) AS IS_UNIQUE, "
            "CASE WHEN rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' THEN 1 ELSE 0 END AS IS_PRIMARY, "
            "CASE WHEN COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0 THEN 1 ELSE 0 END AS IS_ACTIVE, "
            "TRIM(s.RDB$FIELD_NAME) AS COLUMN_NAME FROM RDB$INDICES i "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "LEFT JOIN RDB$RELATION_CONSTRAINTS rc ON rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "WHERE UPPER(TRIM(i.RDB$RELATION_NAME)) = UPPER(%1) "
            "ORDER BY i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
        // An inactive index is kept out of every plan and of every write
        // until it is made active, which builds it again.
        FActivateIndex = QStringLiteral("ALTER INDEX %1 ACTIVE");
    }
    QString dropTable(const QString &fullName, bool) const override
    {
        return QStringLiteral("Drop Table ") + fullName + u';';
    }
    QStringList afterCreateTable(bool temporary) const override
    {
        return temporary ? QStringList{QStringLiteral("ON COMMIT PRESERVE ROWS;")} : QStringList();
    }
    // The product's own text columns are WIN1254 (the collation clause): a
    // character the code page lacks is written as "?", as the platform's
    // conversion through the code page did, so that the row goes in.
    QString ownTableText(const QString &value) const override { return CodePage1254::fitted(value); }
    // Firebird keeps unquoted names in capitals.
    QString indexExists(const QString &index) const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME  = ")
               + text(index.trimmed().toUpper());
    }
    QString columnTypeName(const std::function<QVariant(const char *)> &field) const override
    {
        return firebirdTypeName(intOr(field("FIELD_TYPE"), 0), intOr(field("FIELD_SUB_TYPE"), 0),
                                intOr(field("FIELD_PRECISION"), 0), intOr(field("FIELD_SCALE"), 0));
    }
    // Always through a server: a bare path opens the file embedded and locks the server out.
    QString host(const QString &configured) const override
    {
        return configured.isEmpty() ? QStringLiteral("localhost") : configured;
    }

protected:
    QString identityColumn(const QString &name, const ColumnTypes &types) const override
    {
        return ServerDialect::identityColumn(name, types) + QStringLiteral(" PRIMARY KEY ");
    }
    QString identityOn(const QString &, const QString &column, const ColumnTypes &types) const override
    {
        return column + u' ' + types.autoInc + QStringLiteral(" PRIMARY KEY ");
    }
};

// --- PostgreSQL

class PostgresDialect final : public ServerDialect {
public:
    PostgresDialect() : ServerDialect(ssPostgre, SqlDialect::PostgreSQL)
    {
        FTypes.newAutoInc = kCoalesceNext;
        FTypes.primaryKeyNeed = true;
        FTypes.picture = QStringLiteral("BYTEA");
        FTypes.now = QStringLiteral("current_timestamp");
        FTypes.dateFormat = QStringLiteral("dd.mm.yyyy");
        FTypes.autoInc = QStringLiteral(" SERIAL ");
        FTypes.text = QStringLiteral("TEXT");
        FTypes.decimal = QStringLiteral("NUMERIC");
        FTypes.boolean = QStringLiteral("SMALLINT");
        FTypes.serverBoolean = QStringLiteral("BOOLEAN");
        FTypes.dateTime = QStringLiteral("TIMESTAMP");
        FTypes.like = QStringLiteral("ILIKE");
        FRules.dollarQuotes = true;
        FDriverName = QStringLiteral("PG");
        FLastKeySql = QStringLiteral("SELECT lastval()");
        FQtDriver = QStringLiteral("QPSQL");
        FTimeoutOption = QStringLiteral("connect_timeout=");
        // 'dd.mm.yyyy' literals read day first; the text literals leave
        // backslashes plain, as standard strings read them.
        FSessionSetup = {QStringLiteral("SET DateStyle TO 'ISO, DMY'"),
                         QStringLiteral("SET standard_conforming_strings TO on")};
        FCrJoin = QStringLiteral(" || chr(13) || ");
        FTempCreate = QStringLiteral("Create local Temporary Table ");
        FTypeWord = QStringLiteral("TYPE");
        FTablesSql = QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                    "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
        FColumnsSql = QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_nullable "
                                     "FROM information_schema.columns WHERE table_schema = current_schema() "
                                     "AND lower(table_name) = lower(%1) ORDER BY ordinal_position");
        FIndexesSql = QStringLiteral(
            "SELECT ci.relname AS index_name, CASE WHEN ix.indisunique THEN 1 ELSE 0 END AS is_unique, "
            "CASE WHEN ix.indisprimary THEN 1 ELSE 0 END AS is_primary, "
            "CASE WHEN ix.indisvalid AND ix.indisready THEN 1 ELSE 0 END AS is_active, a.attname AS column_name "
            "FROM pg_class ct JOIN pg_index ix ON ix.indrelid = ct.oid "
            "JOIN pg_class ci ON ci.oid = ix.indexrelid "
            "CROSS JOIN LATERAL unnest(ix.indkey) WITH ORDINALITY AS k(attnum, ord) "
            "JOIN pg_attribute a ON a.attrelid = ct.oid AND a.attnum = k.attnum "
            "WHERE ct.relnamespace = current_schema()::regnamespace AND lower(ct.relname) = lower(%1) "
            "ORDER BY ci.relname, k.ord");
        // An invalid index (a concurrent build that failed) is never read;
        // building it again makes it valid.
        FActivateIndex = QStringLiteral("REINDEX INDEX %1");
    }
    QString tableName(const QString &name, bool temporary) const override
    {
        return temporary ? name.toUpper() : name.toLower();
    }
    QString dropTable(const QString &fullName, bool) const override
    {
        return QStringLiteral("Drop Table If Exists ") + fullName + u';';
    }
    QStringList afterCreateTable(bool) const override { return {QStringLiteral(";")}; }
    QString alterIdentityType(bool adding) const override
    {
        return adding ? QStringLiteral("SERIAL") : ServerDialect::alterIdentityType(false);
    }

protected:
    // "BIGINT SERIAL" is no PostgreSQL type.
    QString identityColumn(const QString &name, const ColumnTypes &) const override
    {
        return name + QStringLiteral(" BIGSERIAL");
    }
    QString identityOn(const QString &name, const QString &, const ColumnTypes &) const override
    {
        return name + QStringLiteral(" SERIAL");
    }
};

// --- SQLite

// "VARCHAR(50)" and the like: SQLite keeps the declared type as text.
int lengthFromDeclaredType(const QString &type)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(N?VARCHAR|N?CHAR|CHARACTER(\\s+VARYING)?|VARYING\\s+"
                                                      "CHARACTER|NATIVE\\s+CHARACTER|NVARCHAR2?|TEXT)\\s*\\(\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(3).toInt() : -1;
}

class SqliteDialect final : public ServerDialect {
public:
    SqliteDialect() : ServerDialect(ssSQLite, SqlDialect::SQLite)
    {
        FTypes.newAutoInc = kCoalesceNext;
        FTypes.picture = QStringLiteral("BLOB");
        FTypes.now = QStringLiteral("datetime('now')");
        FTypes.dateFormat = QStringLiteral("yyyy-mm-dd");
        FTypes.autoInc = QStringLiteral("PRIMARY KEY AUTOINCREMENT");
        FTypes.text = QStringLiteral("TEXT");
        FTypes.decimal = QStringLiteral("DECIMAL");
        FTypes.boolean = QStringLiteral("SMALLINT");
        FTypes.concat = QStringLiteral("||");
        FDriverName = QStringLiteral("SQLite");
        FLastKeySql = QStringLiteral("SELECT last_insert_rowid()");
        FQtDriver = QStringLiteral("QSQLITE");
        FLocalNow = QStringLiteral("datetime('now', 'localtime')");
        // Dates are text that only SQLite's date functions and ordering understand in ISO form.
        FIsoDates = true;
        FTempCreate = QStringLiteral("Create Temp Table ");
        FKeyClause = false;
        // SQLite cannot change a column; its types do not limit the values anyway.
        FAlterWord.clear();
        FTablesSql = QStringLiteral("SELECT name AS TABLE_NAME FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
        // pragma_table_info matches the table name without regard to case.
        FColumnsSql = QStringLiteral("SELECT name AS COLUMN_NAME, type AS DATA_TYPE, NULL AS CHARACTER_MAXIMUM_LENGTH, "
                                     "CASE WHEN \"notnull\" = 0 AND pk = 0 THEN 'YES' ELSE 'NO' END AS IS_NULLABLE "
                                     "FROM pragma_table_info(%1) ORDER BY cid");
        FIndexesSql = QStringLiteral("SELECT il.name AS INDEX_NAME, il.\"unique\" AS IS_UNIQUE, "
                                     "CASE WHEN il.origin = 'pk' THEN 1 ELSE 0 END AS IS_PRIMARY, 1 AS IS_ACTIVE, "
                                     "ii.name AS COLUMN_NAME "
                                     "FROM pragma_index_list(%1) il, pragma_index_info(il.name) ii "
                                     "ORDER BY il.name, ii.seqno");
    }
    QString nowDefault() const override { return QString(); } // SQLite columns get no current-time default
    QString nowValue() const override
    {
        return u'\'' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    }
    QString dropTable(const QString &fullName, bool) const override
    {
        return QStringLiteral("Drop Table if Exists ") + fullName;
    }
    QString dropTemporaryTable(const QString &name) const override
    {
        return QStringLiteral("Drop Table if Exists ") + tableName(name, true).toUpper() + u';';
    }
    int characterLength(const QString &typeName, const QVariant &) const override
    {
        return lengthFromDeclaredType(typeName);
    }

protected:
    // SQLite numbers rows only through a column declared exactly INTEGER.
    QString identityColumn(const QString &name, const ColumnTypes &types) const override
    {
        return name + QStringLiteral(" INTEGER ") + types.autoInc;
    }
    QString identityOn(const QString &name, const QString &, const ColumnTypes &types) const override
    {
        return name + QStringLiteral(" INTEGER NOT NULL ") + types.autoInc;
    }
};

[[noreturn]] void noServer()
{
    throw KvConfigError(QStringLiteral("Sunucu türü belirsiz: katalog okunamaz"));
}
} // namespace

SqlDialect SqlDialectFor(sserverType type)
{
    return ServerDialect::of(type).dialect();
}

QString FormatDatePattern(const QString &pattern, const QDateTime &dt)
{
    QString out;
    bool afterHour = false;
    const QString lower = pattern.toLower();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(lower).mid(i);
        if (rest.startsWith(u"yyyy")) {
            out += QStringLiteral("%1").arg(dt.date().year(), 4, 10, QLatin1Char('0'));
            i += 4;
            afterHour = false;
        } else if (rest.startsWith(u"dd")) {
            out += two(dt.date().day());
            i += 2;
            afterHour = false;
        } else if (rest.startsWith(u"mm")) {
            out += afterHour ? two(dt.time().minute()) : two(dt.date().month());
            i += 2;
            afterHour = false;
        } else if (rest.startsWith(u"hh")) {
            out += two(dt.time().hour());
            i += 2;
            afterHour = true;
        } else if (rest.startsWith(u"nn")) {
            out += two(dt.time().minute());
            i += 2;
            afterHour = false;
        } else if (rest.startsWith(u"ss")) {
            out += two(dt.time().second());
            i += 2;
            afterHour = false;
        } else {
            out += pattern.at(i++);
        }
    }
    return out;
}

const ServerDialect &ServerDialect::of(sserverType type)
{
    static const StandardDialect standard;
    static const MssqlDialect mssql;
    static const MysqlDialect mysql;
    static const FirebirdDialect firebird;
    static const PostgresDialect postgres;
    static const SqliteDialect sqlite;
    switch (type) {
    case ssMSSQL: return mssql;
    case ssMYSQL: return mysql;
    case ssFirebird: return firebird;
    case ssPostgre: return postgres;
    case ssSQLite: return sqlite;
    case ssNone: break;
    }
    return standard;
}

const ServerDialect &ServerDialect::of(SqlDialect dialect)
{
    switch (dialect) {
    case SqlDialect::MSSQL: return of(ssMSSQL);
    case SqlDialect::MySQL: return of(ssMYSQL);
    case SqlDialect::Firebird: return of(ssFirebird);
    case SqlDialect::PostgreSQL: return of(ssPostgre);
    case SqlDialect::SQLite: return of(ssSQLite);
    case SqlDialect::Ansi: break;
    }
    return of(ssNone);
}

QString ServerDialect::text(const QString &value) const
{
    return quoteDoubled(value);
}

QString ServerDialect::boolean(bool value) const
{
    if (!FTypes.serverBoolean.isEmpty())
        return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString ServerDialect::date(const QDate &value) const
{
    if (FIsoDates)
        return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    return u'\'' + SqlFormat::date(value) + u'\'';
}

QString ServerDialect::dateTime(const QDateTime &value) const
{
    if (FIsoDates)
        return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    return u'\'' + SqlFormat::dateTime(value) + u'\'';
}

QString ServerDialect::quotedIdentifier(const QString &name) const
{
    return FQuoteOpen + SqlLiteral::identifier(name) + FQuoteClose;
}

QString ServerDialect::joinedWithCR(const QStringList &quotedParts) const
{
    return quotedParts.join(FCrJoin);
}

QString ServerDialect::limitedSelect(const QString &sql, int recCount) const
{
    if (FLimitWord.isEmpty())
        return sql + QStringLiteral(" Limit ") + QString::number(recCount);
    // The clause goes in after the keyword and the one character that follows it.
    const qsizetype pos = sql.toUpper().indexOf(QLatin1String("SELECT"));
    if (pos < 0)
        return sql;
    QString result = sql;
    result.insert(std::min<qsizetype>(pos + 7, result.size()),
                  u' ' + FLimitWord + u' ' + QString::number(recCount) + u' ');
    return result;
}

QString ServerDialect::withIsNull(const QString &expression, const QString &fallback) const
{
    return QStringLiteral("Coalesce(") + expression + u',' + fallback + u')';
}

QString ServerDialect::defaultText(const QString &value) const
{
    return quoteDoubled(value);
}

QString ServerDialect::tableName(const QString &name, bool temporary) const
{
    return temporary ? name.toUpper() : name;
}

QString ServerDialect::createTableHead(const QString &fullName, bool temporary) const
{
    return (temporary && !FTempCreate.isEmpty() ? FTempCreate : QStringLiteral("Create Table ")) + fullName + u'(';
}

QString ServerDialect::dropTemporaryTable(const QString &) const
{
    return QString();
}

QString ServerDialect::identityColumn(const QString &name, const ColumnTypes &types) const
{
    return name + QStringLiteral(" BIGINT ") + types.autoInc;
}

QString ServerDialect::identityOn(const QString &, const QString &column, const ColumnTypes &types) const
{
    return column + QStringLiteral(" NOT NULL ") + types.autoInc;
}

QString ServerDialect::columnDefinition(const TBaseField &f, const ColumnTypes &types, bool withIdentity,
                                        QString &keyName) const
{
    const QString &name = f.fName;
    QString text;
    switch (f.fType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        text = name + u' ' + types.varChar + QStringLiteral(" (") + QString::number(f.fSize) + QStringLiteral(") ")
               + types.collate;
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLongWord:
    case ftByte:
        text = name + QStringLiteral(" INTEGER");
        break;
    case ftBoolean:
        text = name + u' ' + (f.fServerBoolean && !types.serverBoolean.isEmpty() ? types.serverBoolean : types.boolean);
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        text = name + u' ' + types.decimal + QStringLiteral("(18, ") + QString::number(f.fDecimal) + QStringLiteral(") ");
        break;
    case ftExtended:
    case ftSingle:
        text = name + u' ' + types.decimal + QStringLiteral("(18, ") + QString::number(f.fDecimal) + u')';
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        text = name + u' ' + types.dateTime + u' ';
        break;
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        text = name + u' ' + types.picture;
        break;
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        text = name + u' ' + types.text + u' ' + types.collate;
        break;
    case ftLargeint:
        text = name + QStringLiteral(" BIGINT");
        break;
    case ftAutoInc:
        if (!keyName.isEmpty())
            return QString(); // one identity column per table
        keyName = name;
        text = withIdentity ? identityColumn(name, types) : name + QStringLiteral(" BIGINT ");
        break;
    default:
        return QString();
    }
    if (f.fAutoInc && f.fType != ftAutoInc) {
        keyName = name;
        if (withIdentity)
            text = identityOn(name, text, types);
    }
    if (!f.fDefValue.isEmpty()) {
        switch (f.fType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            if (textDefaults())
                text += QStringLiteral(" DEFAULT ") + defaultText(f.fDefValue);
            break;
        case ftDate:
        case ftDateTime:
        case ftTimeStamp:
            if (textDefaults())
                text += QStringLiteral(" DEFAULT ") + f.fDefValue;
            break;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftBoolean:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftLargeint:
        case ftFMTBcd:
        case ftLongWord:
        case ftByte:
        case ftExtended:
            text += QStringLiteral(" DEFAULT ") + f.fDefValue;
            break;
        default:
            break;
        }
    }
    return text;
}

QString ServerDialect::tableTail(const QString &keyName) const
{
    if (keyName.isEmpty())
        return QStringLiteral(")");
    return (FKeyClause ? QStringLiteral(", Primary Key (") + keyName + u')' : QString()) + u')' + FTableSuffix;
}

QStringList ServerDialect::afterCreateTable(bool) const
{
    return {};
}

QString ServerDialect::alterColumnHead(const QString &column, bool adding) const
{
    return column + (adding || FTypeWord.isEmpty() ? QStringLiteral(" ") : u' ' + FTypeWord + u' ');
}

QString ServerDialect::alterIdentityType(bool) const
{
    return QStringLiteral("INTEGER ");
}

QString ServerDialect::alterColumn(const QString &table, const QString &columnText) const
{
    return FAlterWord.isEmpty() ? QString() : QStringLiteral(" ALTER TABLE ") + table + FAlterWord + columnText;
}

QString ServerDialect::dropIndex(const QString &index, const QString &table) const
{
    return QStringLiteral("Drop Index ") + index + (FIndexOnTable ? QStringLiteral(" ON ") + table : QString());
}

QString ServerDialect::indexExists(const QString &) const
{
    return QString();
}

QString ServerDialect::activateIndex(const QString &index, const QString &table) const
{
    if (FActivateIndex.isEmpty())
        return QString();
    // Firebird and PostgreSQL name the index alone: a table given to a text
    // without its place would be an argument too many.
    return FActivateIndex.contains(QLatin1String("%2")) ? FActivateIndex.arg(index, table) : FActivateIndex.arg(index);
}

QString ServerDialect::tablesSql() const
{
    if (FTablesSql.isEmpty())
        noServer();
    return FTablesSql;
}

QString ServerDialect::columnsSql(const QString &table) const
{
    if (FColumnsSql.isEmpty())
        noServer();
    return FColumnsSql.arg(text(table));
}

bool MariaDbIgnoresIndexes(const QString &serverVersion)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = number.match(serverVersion.trimmed());
    if (!m.hasMatch() || !serverVersion.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
        return false;
    const int major = m.captured(1).toInt(), minor = m.captured(2).toInt();
    return major > 10 || (major == 10 && minor >= 6);
}

QString ServerDialect::indexesSql(const QString &table, const QString &) const
{
    if (FIndexesSql.isEmpty())
        noServer();
    return FIndexesSql.arg(text(table));
}

QString ServerDialect::columnTypeName(const std::function<QVariant(const char *)> &field) const
{
    return field("DATA_TYPE").toString().trimmed();
}

int ServerDialect::characterLength(const QString &, const QVariant &reported) const
{
    return reported.isNull() ? -1 : reported.toInt();
}

QString ServerDialect::qtDriver() const
{
    if (FQtDriver.isEmpty())
        noServer();
    return FQtDriver;
}

QString ServerDialect::host(const QString &configured) const
{
    return configured.isEmpty() ? QStringLiteral("127.0.0.1") : configured;
}

QString ServerDialect::connectOptions(int timeoutSeconds) const
{
    return FTimeoutOption.isEmpty() ? FFixedOptions : FTimeoutOption + QString::number(timeoutSeconds);
}

QString ServerDialect::savepoint(const QString &name) const
{
    return FSavepoint.arg(SqlLiteral::identifier(name));
}

QString ServerDialect::rollbackToSavepoint(const QString &name) const
{
    return FRollbackToSavepoint.arg(SqlLiteral::identifier(name));
}

QString ServerDialect::endConnectionSql(qint64 id) const
{
    return FEndConnectionSql.isEmpty() ? QString() : FEndConnectionSql.arg(SqlLiteral::integer(id));
}
