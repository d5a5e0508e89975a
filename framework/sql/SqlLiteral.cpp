#include "SqlLiteral.h"

#include "KvError.h"
#include "SqlFormat.h"

namespace {
bool isIdentifierChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}
} // namespace

namespace SqlLiteral {

QString text(SqlDialect dialect, const QString &value)
{
    return ServerDialect::of(dialect).text(value);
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

QString boolean(SqlDialect dialect, bool value)
{
    return ServerDialect::of(dialect).boolean(value);
}

QString date(SqlDialect dialect, const QDate &value)
{
    return ServerDialect::of(dialect).date(value);
}

QString dateTime(SqlDialect dialect, const QDateTime &value)
{
    return ServerDialect::of(dialect).dateTime(value);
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
    return ServerDialect::of(dialect).quotedIdentifier(name);
}

} // namespace SqlLiteral
