#include "TablolarDatabase.h"

#include "KvError.h"
#include "SqlLiteral.h"
#include "TerminationSignals.h"

#include <QFile>

namespace {
// What kind of data a column holds, as far as the check compares them:
// the servers name the same kind differently.
enum class Kind { Text, Integer, Decimal, DateTime, Large, Other };

Kind kindOf(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return Kind::Text;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftLongWord: case ftByte: case ftAutoInc:
    case ftBoolean:
        return Kind::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle: return Kind::Decimal;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return Kind::DateTime;
    case ftMemo: case ftFmtMemo: case ftWideMemo: case ftBlob: case ftGraphic: case ftVarBytes: return Kind::Large;
    default: return Kind::Other;
    }
}

Kind kindOf(const QString &serverTypeName)
{
    const QString t = serverTypeName.toLower();
    if (t.contains(QLatin1String("text")) || t.contains(QLatin1String("blob")) || t.contains(QLatin1String("image"))
        || t.contains(QLatin1String("bytea")) || t.contains(QLatin1String("binary")) || t.contains(QLatin1String("clob")))
        return Kind::Large;
    if (t.contains(QLatin1String("char")) || t == QLatin1String("string"))
        return Kind::Text;
    if (t.contains(QLatin1String("int")) || t == QLatin1String("bit") || t == QLatin1String("boolean"))
        return Kind::Integer;
    if (t.contains(QLatin1String("dec")) || t.contains(QLatin1String("numeric")) || t.contains(QLatin1String("float"))
        || t.contains(QLatin1String("double")) || t.contains(QLatin1String("real")) || t.contains(QLatin1String("money")))
        return Kind::Decimal;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return Kind::DateTime;
    return Kind::Other;
}

const QString kCheckStep = QStringLiteral("Eksik tablo kontrolü");

QString withoutTerminator(QString statement)
{
    statement = statement.trimmed();
    while (statement.endsWith(u';'))
        statement.chop(1);
    return statement.trimmed();
}
} // namespace

TTablolarDatabase::TTablolarDatabase() = default;

void TTablolarDatabase::Message(const QString &text)
{
    if (OnMessage)
        OnMessage(this, text);
}

void TTablolarDatabase::ReadSchemaName(DbSession &)
{
    FSchemaName.clear();
}

void TTablolarDatabase::DropIndex(DbSession &, const QString &, const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("DropIndex"));
}

void TTablolarDatabase::CheckIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &fld)
{
    Message(tblName + QStringLiteral(" Tablosu İçin ") + ixName + QStringLiteral(" İndexi Kontrol Ediliyor..."));
    DropIndex(Conn, ixName, tblName, fld);
    Conn.execute(QStringLiteral("Create Index ") + ixName + QStringLiteral(" ON ") + tblName + u'(' + fld + u')');
}

void TTablolarDatabase::DropDatabase(DbSession &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("DropDatabase"));
}

void TTablolarDatabase::CreateDatabase(DbSession &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateDatabase"));
}

void TTablolarDatabase::DropIndexes(DbSession &Conn)
{
    // Indexes of an older naming carried no prefix.
    for (const SchemaIndex &ix : ExtraIndexes())
        DropIndex(Conn, ix.name, FTablePrefix + ix.table, ix.columns);
}

void TTablolarDatabase::CreateIndex(DbSession &Conn)
{
    for (const SchemaIndex &ix : ExtraIndexes()) {
        TerminationSignals::stopPoint(kCheckStep);
        CheckIndex(Conn, FTablePrefix + ix.name, FTablePrefix + ix.table, ix.columns);
    }
    for (const SchemaSearchIndex &ix : ExtraSearchIndexes()) {
        TerminationSignals::stopPoint(kCheckStep);
        CheckSearchIndex(Conn, ix);
    }
}

void TTablolarDatabase::CheckSearchIndex(DbSession &Conn, const SchemaSearchIndex &ix)
{
    const QString name = FTablePrefix + ix.name;
    const QString table = FTablePrefix + ix.table;
    Message(table + QStringLiteral(" Tablosu İçin ") + name + QStringLiteral(" İndexi Kontrol Ediliyor..."));
    const QString &columns = ix.columnsFor(FserverType);
    const QStringList wanted = columns.split(QStringLiteral(", "));
    for (const DbIndex &have : Conn.indexes(table)) {
        if (have.name.trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        bool same = have.columns.size() == wanted.size();
        for (qsizetype i = 0; same && i < wanted.size(); ++i)
            same = have.columns[i].trimmed().compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (same && have.active)
            return;
        // An index over other columns, or one the server keeps out of use
        // (a log scanned in full again), is made to serve again.
        if (same) {
            const QString activate = ServerDialect::of(FserverType).activateIndex(name, table);
            if (!activate.isEmpty()) {
                Conn.execute(activate);
                return;
            }
        }
        DropIndexIfThere(Conn, name, table);
        break;
    }
    Conn.execute(QStringLiteral("Create Index ") + name + QStringLiteral(" ON ") + table + u'(' + columns + u')');
}

void TTablolarDatabase::CreateView(DbSession &) {}

void TTablolarDatabase::CheckTables(DbSession &Conn, TBaseTable &DBBaseTable)
{
    SqlLiteral::identifierPart(FTablePrefix); // a prefix from the settings must stay a name
    FailedStatements.clear();
    Message(QStringLiteral("Eksik Tablolar Kontrol Ediliyor..."));
    // A stop asked during the check ends it between two steps; what was done
    // up to there stays, and the caller learns that the check did not finish.
    TerminationSignals::stopPoint(kCheckStep);
    DropIndexes(Conn);
    FTableNames = Conn.tables();
    for (const SchemaTable &table : Tables()) {
        TerminationSignals::stopPoint(kCheckStep);
        CheckTable(Conn, DBBaseTable, table);
    }
    TerminationSignals::stopPoint(kCheckStep);
    CreateGenerators(Conn);
    CreateView(Conn);
    CreateIndex(Conn);
    FTableNames.clear();
}

void TTablolarDatabase::CheckTable(DbSession &Conn, TBaseTable &DBBaseTable, const SchemaTable &table)
{
    Message(table.name + QStringLiteral(" Tablosu Kontrol Ediliyor..."));
    FillTableDefinition(DBBaseTable, table);
    const QString name = FTablePrefix + table.name;
    DBBaseTable.TableName = name;
    DBBaseTable.TempTable = false;
    DBBaseTable.Lines.clear();
    bool exists = false;
    for (const QString &t : std::as_const(FTableNames))
        exists = exists || t.compare(name, Qt::CaseInsensitive) == 0;
    if (!exists) {
        DBBaseTable.CreateTableSQL(true);
        Conn.execute(DBBaseTable.Text());
        return;
    }
    const QStringList changes = ColumnChanges(Conn, DBBaseTable, name);
    if (!changes.isEmpty())
        RunChanges(Conn, changes);
}

QString TTablolarDatabase::ColumnText(const TBaseTable &def, const TBaseField &c, bool adding) const
{
    const ServerDialect &d = def.serverDialect();
    const QString head = d.alterColumnHead(c.fName, adding);
    const QString collate =
        IsExtraTables() && d.collateExtraTables() && !def.CollateString.isEmpty() ? u' ' + def.CollateString : QString();
    QString text;
    switch (c.fType) {
    case ftString: case ftFixedChar: case ftWideString:
        // The type the table was created with: VARCHAR would turn an NVARCHAR
        // column of SQL Server into code-page text on widening.
        text = head + def.VarCharString + u'(' + QString::number(c.fSize) + QStringLiteral(") ") + collate;
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint:
        text = head + QStringLiteral("INTEGER");
        break;
    case ftBoolean:
        text = head + def.BooleanStr;
        break;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        text = head + def.DecimalText + QStringLiteral("(18, ") + QString::number(c.fDecimal) + u')';
        break;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        text = head + def.DateTimeStr + u' ';
        break;
    case ftAutoInc:
        text = head + d.alterIdentityType(adding);
        break;
    case ftBlob:
        text = head + def.PictureString;
        break;
    case ftMemo: case ftFmtMemo: case ftWideMemo:
        text = head + def.TextString + collate;
        break;
    default:
        return QString();
    }
    if (adding && d.addedColumnDefaults() && !c.fDefValue.trimmed().isEmpty()) {
        const bool quoted = c.fType == ftString || c.fType == ftFixedChar || c.fType == ftWideString;
        text += QStringLiteral(" DEFAULT ") + (quoted ? d.defaultText(c.fDefValue) : c.fDefValue);
    }
    return text + (IsExtraTables() ? QStringLiteral(";\r\n") : QStringLiteral(";"));
}

QStringList TTablolarDatabase::ColumnChanges(DbSession &Conn, TBaseTable &def, const QString &name)
{
    const QList<DbColumn> existing = Conn.columns(name);
    auto alter = [&](const TBaseField &c) -> QString {
        const QString text = ColumnText(def, c, false);
        return text.isEmpty() ? QString() : def.serverDialect().alterColumn(name, text);
    };
    QStringList statements;
    for (int i = 0; i < def.FieldList().Count(); ++i) {
        const TBaseField &c = *def.FieldList()[i];
        const DbColumn *q = nullptr;
        for (const DbColumn &col : existing) {
            if (col.name.compare(c.fName, Qt::CaseInsensitive) == 0) {
                q = &col;
                break;
            }
        }
        QString statement;
        if (!q) {
            const QString text = ColumnText(def, c, true);
            if (!text.isEmpty())
                statement = QStringLiteral(" ALTER TABLE ") + name + QStringLiteral(" ADD ") + text;
        } else if ((c.fType == ftString || c.fType == ftWideString) && q->charLength >= 0 && q->charLength < c.fSize) {
            statement = alter(c);
        } else if ((c.fType != ftAutoInc || !IsExtraTables()) && kindOf(c.fType) != kindOf(q->typeName)) {
            statement = alter(c);
        } else if (c.fType == ftString) {
            statement = alter(c); // the original rule: 8-bit text columns are rewritten on every check
        }
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

void TTablolarDatabase::RunChanges(DbSession &Conn, const QStringList &statements)
{
    // One statement at a time: a change the server refuses is recorded and
    // the others still run; a connection that no longer answers ends the check.
    for (const QString &statement : statements) {
        try {
            Conn.execute(withoutTerminator(statement));
        } catch (const KvDatabaseError &e) {
            if (!Conn.stillAnswers())
                throw;
            FailedStatements << withoutTerminator(statement) + QStringLiteral(" -- ") + e.message();
            Message(e.message());
        }
    }
}

void TTablolarDatabase::DropIndexIfThere(DbSession &Conn, const QString &ixName, const QString &tblName)
{
    Message(tblName + QStringLiteral(" Tablosu İçin ") + ixName + QStringLiteral(" Siliniyor..."));
    const ServerDialect &d = ServerDialect::of(FserverType);
    try {
        const QString exists = d.indexExists(ixName);
        if (!exists.isEmpty()) {
            const DbResult r = Conn.select(exists);
            if (r.rowCount() == 0 || r.value(0, 0).toInt() == 0)
                return;
        }
        Conn.execute(d.dropIndex(ixName, tblName));
    } catch (const KvDatabaseError &) {
        // An index that is not there leaves nothing to drop; a connection
        // that no longer answers is no such case.
        if (!Conn.stillAnswers())
            throw;
    }
}

// --- SQL Server

void TMSSQLTables::ReadSchemaName(DbSession &Conn)
{
    const DbResult r = Conn.select(
        QStringLiteral("Select Distinct(SCHEMA_NAME(1))  AS SCHEMANAME From master.dbo.sysobjects"));
    FSchemaName = r.rowCount() > 0 ? r.value(0, QStringLiteral("SCHEMANAME")).toString() : QString();
}

void TMSSQLTables::DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &)
{
    DropIndexIfThere(Conn, ixName, tblName);
}

void TMSSQLTables::DropDatabase(DbSession &Conn, const QString &DBName)
{
    const DbResult r = Conn.select(QStringLiteral("SELECT name FROM master.sys.databases WHERE name = ")
                                   + SqlLiteral::text(SqlDialect::MSSQL, DBName));
    if (r.rowCount() > 0)
        Conn.execute(QStringLiteral("DROP DATABASE ") + SqlLiteral::quotedIdentifier(SqlDialect::MSSQL, DBName));
}

void TMSSQLTables::CreateDatabase(DbSession &Conn, const QString &DBName)
{
    Conn.execute(QStringLiteral("CREATE DATABASE ") + SqlLiteral::quotedIdentifier(SqlDialect::MSSQL, DBName));
}

// --- Firebird

void TFireBirdTables::DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &)
{
    DropIndexIfThere(Conn, ixName, tblName);
}

void TFireBirdTables::DropDatabase(DbSession &, const QString &DBName)
{
    if (QFile::exists(DBName))
        QFile::remove(DBName);
}

void TFireBirdTables::CreateGenerators(DbSession &Conn)
{
    for (const SchemaGenerator &g : ExtraTableGenerators()) {
        const QString name = FTablePrefix + g.name;
        const DbResult found = Conn.select(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ")
                                           + SqlLiteral::text(SqlDialect::Firebird, name.toUpper()));
        if (found.value(0, 0).toLongLong() > 0)
            continue;
        Message(name + QStringLiteral(" Oluşturuluyor..."));
        const qint64 largest =
            Conn.select(QStringLiteral("SELECT COALESCE(MAX(") + g.key + QStringLiteral("), 0) FROM ") + FTablePrefix
                        + g.table)
                .value(0, 0)
                .toLongLong();
        Conn.execute(QStringLiteral("CREATE SEQUENCE ") + name);
        // A new generator stands at 0 on every server version: adding the
        // largest key leaves the next GEN_ID(…, 1) one past it.
        if (largest > 0)
            Conn.select(QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(", ") + SqlLiteral::integer(largest)
                        + QStringLiteral(") FROM RDB$DATABASE"));
    }
}

// --- PostgreSQL, MariaDB, SQLite

void TGenericTables::DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &)
{
    DropIndexIfThere(Conn, ixName, tblName);
}

void TSQLiteTables::DropIndex(DbSession &Conn, const QString &ixName, const QString &tblName, const QString &)
{
    DropIndexIfThere(Conn, ixName, tblName);
}

void TSQLiteTables::DropDatabase(DbSession &, const QString &DBName)
{
    if (QFile::exists(DBName))
        QFile::remove(DBName);
}

std::unique_ptr<TTablolarDatabase> CreateExtraTablesSchema(sserverType type)
{
    switch (type) {
    case ssFirebird: return std::make_unique<TFireBirdTables>();
    case ssMSSQL:
    case ssNone: return std::make_unique<TMSSQLTables>();
    default: return std::make_unique<TGenericTables>(type);
    }
}
