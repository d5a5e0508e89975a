#include "SqlFormat.h"

#include "KvError.h"

#include <charconv>

#include <cmath>

namespace {
void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw KvSqlValueError(QStringLiteral("Sayı SQL metnine çevrilemez: %1").arg(value));
}
} // namespace

namespace SqlFormat {
QString number(double value)
{
    requireFinite(value);
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Shortest text that reads back as the same value, in fixed notation:
    // the scripts never carried exponents. to_chars ignores the locale.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString number(double value, int decimals)
{
    requireFinite(value);
    return QString::number(value, 'f', decimals);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString date(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString dateTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString date(TDateTime value)
{
    return date(DateTimeConv::toDate(value));
}

QString dateTime(TDateTime value)
{
    return dateTime(DateTimeConv::toDateTime(value));
}
} // namespace SqlFormat
