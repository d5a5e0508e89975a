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
