#include "SqlLiteral.h"

#include "KvError.h"
#include "SqlFormat.h"

namespace {
bool isIdentifierChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

QString quoteDoubled(QString value)
{
    value.replace(u'\'', QStringLiteral("''"));
    return u'\'' + value + u'\'';
}
} // namespace

SqlDialect SqlDialectFor(sserverType type)
{
    switch (type) {
    case ssMSSQL: return SqlDialect::MSSQL;
    case ssMYSQL: return SqlDialect::MySQL;
    case ssSQLite: return SqlDialect::SQLite;
    case ssFirebird: return SqlDialect::Firebird;
    case ssPostgre: return SqlDialect::PostgreSQL;
    case ssNone: break;
    }
    return SqlDialect::Ansi;
}

namespace {
bool readsIsoDates(SqlDialect dialect)
{
    return dialect == SqlDialect::MySQL || dialect == SqlDialect::SQLite;
}
} // namespace

namespace SqlLiteral {

QString text(SqlDialect dialect, const QString &value)
{
    switch (dialect) {
    case SqlDialect::MSSQL:
        return u'N' + quoteDoubled(value);
    case SqlDialect::MySQL: {
        QString v = value;
        v.replace(u'\\', QStringLiteral("\\\\"));
        return quoteDoubled(v);
    }
    case SqlDialect::Ansi:
    case SqlDialect::Firebird:
    case SqlDialect::PostgreSQL: // standard_conforming_strings is on: backslashes are plain
    case SqlDialect::SQLite:
        break;
    }
    return quoteDoubled(value);
}

QString integer(qint64 value)
{
    return SqlFormat::integer(value);
}

QString number(double value)
{
    return SqlFormat::number(value);
}

QString number(double value, int decimals)
{
    return SqlFormat::number(value, decimals);
}

QString date(const QDate &value)
{
    return u'\'' + SqlFormat::date(value) + u'\'';
}

QString dateTime(const QDateTime &value)
{
    return u'\'' + SqlFormat::dateTime(value) + u'\'';
}

QString date(TDateTime value)
{
    return u'\'' + SqlFormat::date(value) + u'\'';
}

QString dateTime(TDateTime value)
{
    return u'\'' + SqlFormat::dateTime(value) + u'\'';
}

QString date(SqlDialect dialect, const QDate &value)
{
    if (readsIsoDates(dialect))
        return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    return date(value);
}

QString dateTime(SqlDialect dialect, const QDateTime &value)
{
    if (readsIsoDates(dialect))
        return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    return dateTime(value);
}

QString date(SqlDialect dialect, TDateTime value)
{
    return date(dialect, DateTimeConv::toDate(value));
}

QString dateTime(SqlDialect dialect, TDateTime value)
{
    return dateTime(dialect, DateTimeConv::toDateTime(value));
}

QString value(SqlDialect dialect, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return integer(value.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::QDate:
        return date(dialect, value.toDate());
    case QMetaType::QDateTime:
        return dateTime(dialect, value.toDateTime());
    default:
        return text(dialect, value.toString());
    }
}

QString identifierPart(const QString &name)
{
    for (QChar c : name) {
        if (!isIdentifierChar(c))
            throw KvSqlValueError(QStringLiteral("Geçersiz SQL adı: \"%1\"").arg(name));
    }
    return name;
}

QString identifier(const QString &name)
{
    if (name.isEmpty())
        throw KvSqlValueError(QStringLiteral("Boş SQL adı"));
    return identifierPart(name);
}

QString quotedIdentifier(SqlDialect dialect, const QString &name)
{
    const QString id = identifier(name);
    switch (dialect) {
    case SqlDialect::MSSQL: return u'[' + id + u']';
    case SqlDialect::MySQL: return u'`' + id + u'`';
    default: return u'"' + id + u'"';
    }
}

} // namespace SqlLiteral
