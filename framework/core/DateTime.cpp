#include "DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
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
    const double days = fromDate(date);
    const double fraction = static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight: -1.25
    // is 29.12.1899 06:00, so the time part carries the sign of the day part.
    return days < 0 ? days - fraction : days + fraction;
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
