#include "DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

TDateTime combine(qint64 days, qint64 msecsOfDay)
{
    const double whole = static_cast<double>(days);
    const double fraction = static_cast<double>(msecsOfDay) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight: -1.25
    // is 29.12.1899 06:00, so the time part carries the sign of the day part.
    return whole < 0 ? whole - fraction : whole + fraction;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar with a
// year from 1 on (the civil-from-days count, in integers).
constexpr qint64 civilDays(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}
constexpr qint64 kEpochCivilDays = civilDays(1899, 12, 30);
static_assert(civilDays(1970, 1, 1) == 0 && kEpochCivilDays == -25569);

constexpr int monthLength(int year, int month)
{
    if (month == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}
} // namespace

namespace DateTimeConv {
TDateTime fromDate(const QDate &date)
{
    return static_cast<double>(kEpoch.daysTo(date));
}

TDateTime fromDateTime(const QDateTime &dateTime)
{
    return fromDateTime(dateTime.date(), dateTime.time());
}

TDateTime fromDateTime(const QDate &date, const QTime &time)
{
    return combine(kEpoch.daysTo(date), time.msecsSinceStartOfDay());
}

std::optional<TDateTime> fromParts(int year, int month, int day, int hour, int minute, int second)
{
    // QDate has no year 0, and counts years before 1 otherwise than civilDays.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthLength(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return combine(civilDays(year, month, day) - kEpochCivilDays, ((hour * 60 + minute) * 60 + second) * qint64(1000));
}

QDateTime toDateTime(TDateTime value)
{
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    if (ms >= kMsPerDay) {
        // Rounding reached the next midnight.
        ms -= kMsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate toDate(TDateTime value)
{
    return toDateTime(value).date();
}

int yearOf(TDateTime value)
{
    return toDate(value).year();
}

int monthOf(TDateTime value)
{
    return toDate(value).month();
}
} // namespace DateTimeConv
