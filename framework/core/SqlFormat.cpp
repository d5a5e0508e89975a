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
    // Most amounts are a whole number of their last decimal place: they are
    // written from that whole number, far cheaper than the general
    // conversion and with its very digits. Below 2^50 the scaled value is
    // within an eighth of the whole number it rounded to, so that number is
    // also the exact value's nearest, never a halfway case; the scale itself
    // (10^15 at most) is exact.
    static constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= 0 && decimals <= 15) {
        const double scaled = value * kScale[decimals];
        if (std::fabs(scaled) < 1125899906842624.0 && scaled == std::trunc(scaled)) {
            const qint64 whole = qint64(scaled);
            quint64 rest = whole < 0 ? quint64(-whole) : quint64(whole);
            char buffer[40];
            char *const end = buffer + sizeof buffer;
            char *p = end;
            int written = 0;
            do {
                if (written == decimals && decimals > 0)
                    *--p = '.';
                *--p = char('0' + rest % 10);
                rest /= 10;
                ++written;
            } while (rest != 0 || written <= decimals);
            if (whole < 0)
                *--p = '-';
            return QString::fromLatin1(p, end - p);
        }
    }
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
