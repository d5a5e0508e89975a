// Dates of the run-time library. Dates are TDateTime values; spans and
// steps are counted in whole milliseconds, so that an hour is never 59
// minutes and 59.999 seconds through rounding.
#include "DateTime.h"
#include "ScriptRtl.h"

#include <cmath>

namespace {
// The type is 64-bit because whole day counts are multiplied by it: 2958465 days come to about
// 2.6e14 milliseconds, far past a 32-bit integer.
constexpr qint64 kMsPerDay = 86400000;
// 01.01.0001 and 31.12.9999 23:59:59.999, the dates Delphi's calendar covers
constexpr double kMinDate = -693593;
// Exclusive bound: this is the midnight just after the last covered day, so the checks use >= and
// every time of day on 31.12.9999 stays below it.
constexpr double kMaxDate = 2958466;

// Never returns, so the lines after a call to it can rely on the value having passed the check.
[[noreturn]] void invalidDate()
{
    throw EScriptError(QStringLiteral("Invalid argument to date encode"), QStringLiteral("EConvertError"));
}

double dateValue(const TScriptValueList &p, int i)
{
    const double v = p.at(i).toFloat();
    // The finiteness test has to stand beside the range test: NaN compares false with both bounds
    // and would otherwise slip through.
    if (!std::isfinite(v) || v < kMinDate || v >= kMaxDate)
        throw EScriptError(QStringLiteral("'%1' is not a valid date").arg(v), QStringLiteral("EConvertError"));
    return v;
}

QDateTime clockOf(const TScriptValueList &p, int i)
{
    return DateTimeConv::toDateTime(dateValue(p, i));
}

QDate dateOf(const TScriptValueList &p, int i)
{
    return clockOf(p, i).date();
}

// Clamps before narrowing. A plain cast would wrap a large script integer into a plausible part:
// 4294967297 would turn into 1 and pass as January, whereas here it becomes 1000000 and fails as a
// month.
int intArg(const TScriptValueList &p, int i)
{
    const qint64 v = p.at(i).toInt();
    return static_cast<int>(qBound<qint64>(qint64(-1000000), v, qint64(1000000))); // far outside any date: refused below
}

// The clock time as milliseconds on one line from the epoch, and back.
qint64 linearMs(const QDateTime &dt)
{
    return static_cast<qint64>(DateTimeConv::fromDate(dt.date())) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

TScriptValue fromLinearMs(qint64 ms)
{
    // Division in C++ truncates towards zero, so the negative branch rounds the magnitude up to
    // get the day the instant falls in. For -64800000 this gives day -1, leaving 21600000 ms, or
    // 0.25 of a day.
    const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const double fraction = static_cast<double>(ms - days * kMsPerDay) / kMsPerDay;
    // Before day zero the fraction is subtracted, since the sign covers the whole number: day -1
    // with 0.25 becomes -1.25, not -0.75, which would be 18:00 on the next day.
    const double v = days < 0 ? days - fraction : days + fraction;
    if (v < kMinDate || v >= kMaxDate)
        invalidDate();
    return TScriptValue::date(v);
}

// The common exit for results built from calendar parts. QDate and QTime do not throw on
// impossible parts such as 31.02., they become invalid, so that is tested here before any
// arithmetic. QDate also accepts years outside 1 to 9999, hence the separate year test. The
// default time is written QTime(0, 0) because an empty QTime() is invalid and would be refused.
TScriptValue dateValueOf(const QDate &d, const QTime &t = QTime(0, 0))
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999 || !t.isValid())
        invalidDate();
    return fromLinearMs(static_cast<qint64>(DateTimeConv::fromDate(d)) * kMsPerDay + t.msecsSinceStartOfDay());
}

TScriptValue encodeDate(TScriptValueList &p)
{
    return dateValueOf(QDate(intArg(p, 0), intArg(p, 1), intArg(p, 2)));
}

// The result has day part zero and is just the fraction of a day: 18:00 is 64800000 / 86400000 =
// 0.75. Hour 24 is refused, as QTime ends at 23:59:59.999.
TScriptValue encodeTime(TScriptValueList &p)
{
    const QTime t(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3));
    if (!t.isValid())
        throw EScriptError(QStringLiteral("Invalid argument to time encode"), QStringLiteral("EConvertError"));
    return TScriptValue::date(t.msecsSinceStartOfDay() / double(kMsPerDay));
}

// Serves both DecodeDate and DecodeDateTime. The number of arguments decides how many parts are
// written, so DecodeDate with four arguments gets year, month and day only.
TScriptValue decodeDateTime(TScriptValueList &p)
{
    const QDateTime dt = clockOf(p, 0);
    const int parts[] = {dt.date().year(), dt.date().month(), dt.date().day(),
                         dt.time().hour(), dt.time().minute(), dt.time().second(), dt.time().msec()};
    // Argument 0 is the date, so output i takes part i - 1. The array holds seven parts; a
    // declaration with more than seven outputs would read past its end.
    for (qsizetype i = 1; i < p.size(); ++i)
        p[i] = TScriptValue(qint64(parts[i - 1]));
    return TScriptValue();
}

// Cannot share decodeDateTime, whose outputs start at the year; here the first output is the hour.
TScriptValue decodeTime(TScriptValueList &p)
{
    const QTime t = clockOf(p, 0).time();
    p[1] = TScriptValue(qint64(t.hour()));
    p[2] = TScriptValue(qint64(t.minute()));
    p[3] = TScriptValue(qint64(t.second()));
    p[4] = TScriptValue(qint64(t.msec()));
    return TScriptValue();
}

// Steps by calendar months, not by a fixed length. QDate::addMonths shortens the day where the
// target month lacks it: 31.01.2023 plus one month is 28.02.2023. The time of day is carried over
// unchanged.
TScriptValue incMonths(const TScriptValueList &p, qint64 monthsPerStep)
{
    const QDateTime dt = clockOf(p, 0);
    // With the largest factor used, 12, the product is at most 2400000 and fits the int cast
    // below. The clamp cannot turn a refused step into an accepted one: 200000 months are over
    // 16000 years, so the result still leaves the years 1 to 9999 and dateValueOf raises the
    // error.
    const qint64 months = qBound<qint64>(qint64(-200000), p.at(1).toInt(), qint64(200000)) * monthsPerStep;
    return dateValueOf(dt.date().addMonths(static_cast<int>(months)), dt.time());
}

// Steps of fixed length, added on the millisecond line and converted back. Twelve hours after
// -1.25 is -64800000 + 43200000 = -21600000, which becomes -1.75, 18:00 on the same day; adding
// 0.5 to the raw value would give -0.75, a day too late.
TScriptValue incBy(const TScriptValueList &p, qint64 msPerStep)
{
    const qint64 steps = p.at(1).toInt();
    qint64 delta = 0, ms = 0;
    // Product and sum are each checked as they are formed, so a huge step count cannot wrap round
    // into a believable date.
    if (__builtin_mul_overflow(steps, msPerStep, &delta) || __builtin_add_overflow(linearMs(clockOf(p, 0)), delta, &ms))
        invalidDate();
    return fromLinearMs(ms);
}

// Whole units between two dates, whichever comes first.
TScriptValue between(const TScriptValueList &p, qint64 msPerUnit)
{
    const qint64 span = std::llabs(linearMs(clockOf(p, 0)) - linearMs(clockOf(p, 1)));
    // Integer division drops the started unit: 47 hours are 1 day.
    return TScriptValue(span / msPerUnit);
}

// Months and years between count as Delphi's do: by their average length.
TScriptValue approxBetween(const TScriptValueList &p, double daysPerUnit)
{
    const double days = std::llabs(linearMs(clockOf(p, 0)) - linearMs(clockOf(p, 1))) / double(kMsPerDay);
    return TScriptValue(static_cast<qint64>(std::trunc(days / daysPerUnit + 1e-12)));
}

TScriptValue compareValues(double a, double b)
{
    return TScriptValue(qint64(a < b ? -1 : (a > b ? 1 : 0)));
}

QDate startOfWeek(const QDate &d)
{
    // Qt numbers the days 1 for Monday to 7 for Sunday, so Monday moves by 0, Wednesday by -2 and
    // Sunday by -6.
    return d.addDays(1 - d.dayOfWeek()); // weeks start on Monday
}

// The last millisecond that still belongs to the day, so the EndOf functions return a value inside
// their period and not the next midnight.
const QTime kEndOfDay(23, 59, 59, 999);
} // namespace

// Pairs each script declaration with its C++ body. The order of parameters in the text fixes the
// indexes the body reads and writes in p, so the two must change together. A var parameter is
// returned by assigning its element of p.
void scriptInstallRtlDates(TScriptEngine &e)
{
    scriptRtl(e, "function Date: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDate(QDate::currentDate()));
    });
    scriptRtl(e, "function Time: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(QTime::currentTime().msecsSinceStartOfDay() / double(kMsPerDay));
    });
    // Takes date and time from a single clock reading; Date and Time read the clock separately, so
    // their sum can be a day off around midnight.
    scriptRtl(e, "function Now: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDateTime(QDateTime::currentDateTime()));
    });
    scriptRtl(e, "function Yesterday: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDate(QDate::currentDate()) - 1);
    });
    scriptRtl(e, "function Tomorrow: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDate(QDate::currentDate()) + 1);
    });
    scriptRtl(e, "function IsToday(Date: TDateTime): Boolean",
              [](TScriptValueList &p) { return TScriptValue(dateOf(p, 0) == QDate::currentDate()); });
    scriptRtl(e, "function EncodeDate(Year, Month, Day: Integer): TDateTime", encodeDate);
    scriptRtl(e, "function EncodeTime(Hour, Min, Sec, MSec: Integer): TDateTime", encodeTime);
    // A bad time is refused here too, but by dateValueOf, so it carries the date message and not
    // the one from encodeTime.
    scriptRtl(e, "function EncodeDateTime(Year, Month, Day, Hour, Min, Sec, MSec: Integer): TDateTime",
              [](TScriptValueList &p) {
                  return dateValueOf(QDate(intArg(p, 0), intArg(p, 1), intArg(p, 2)),
                                     QTime(intArg(p, 3), intArg(p, 4), intArg(p, 5), intArg(p, 6)));
              });
    scriptRtl(e, "function TryEncodeDate(Year, Month, Day: Integer; var Date: TDateTime): Boolean", [](TScriptValueList &p) {
        const QDate d(intArg(p, 0), intArg(p, 1), intArg(p, 2));
        // The same conditions as in dateValueOf, tested first so that a bad date yields False
        // instead of an exception. On failure the var argument keeps its old value.
        const bool ok = d.isValid() && d.year() >= 1 && d.year() <= 9999;
        if (ok)
            p[3] = dateValueOf(d);
        return TScriptValue(ok);
    });
    scriptRtl(e, "function TryEncodeTime(Hour, Min, Sec, MSec: Integer; var Time: TDateTime): Boolean", [](TScriptValueList &p) {
        const QTime t(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3));
        if (t.isValid())
            p[4] = TScriptValue::date(t.msecsSinceStartOfDay() / double(kMsPerDay));
        return TScriptValue(t.isValid());
    });
    scriptRtl(e, "function IsValidDate(Year, Month, Day: Integer): Boolean", [](TScriptValueList &p) {
        const QDate d(intArg(p, 0), intArg(p, 1), intArg(p, 2));
        return TScriptValue(d.isValid() && d.year() >= 1 && d.year() <= 9999);
    });
    scriptRtl(e, "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Integer)", decodeDateTime);
    scriptRtl(e, "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Integer)", decodeTime);
    scriptRtl(e, "procedure DecodeDateTime(DateTime: TDateTime; var Year, Month, Day, Hour, Min, Sec, MSec: Integer)",
              decodeDateTime);
    scriptRtl(e, "function DayOfWeek(Date: TDateTime): Integer", [](TScriptValueList &p) {
        // Moves Qt's Sunday from 7 to 1 and the others up by one: 7 % 7 + 1 = 1, Monday 1 becomes
        // 2, Saturday 6 becomes 7.
        return TScriptValue(qint64(dateOf(p, 0).dayOfWeek() % 7 + 1)); // Sunday = 1
    });
    scriptRtl(e, "function DayOfTheWeek(Date: TDateTime): Integer", [](TScriptValueList &p) {
        return TScriptValue(qint64(dateOf(p, 0).dayOfWeek())); // Monday = 1
    });
    scriptRtl(e, "function DayOfTheYear(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).dayOfYear())); });
    // QDate::weekNumber follows ISO 8601, so the first days of January can belong to the last week
    // of the year before: 01.01.2023, a Sunday, is in week 52.
    scriptRtl(e, "function WeekOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).weekNumber())); });
    scriptRtl(e, "function WeekOfTheYear(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).weekNumber())); });
    scriptRtl(e, "function IsLeapYear(Year: Integer): Boolean",
              [](TScriptValueList &p) { return TScriptValue(QDate::isLeapYear(intArg(p, 0))); });
    scriptRtl(e, "function DaysInMonth(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).daysInMonth())); });
    scriptRtl(e, "function DaysInAMonth(Year, Month: Integer): Integer", [](TScriptValueList &p) {
        // Day 1 exists in every month, so validity depends on the year and month alone; month 13
        // is refused.
        const QDate d(intArg(p, 0), intArg(p, 1), 1);
        if (!d.isValid())
            invalidDate();
        return TScriptValue(qint64(d.daysInMonth()));
    });
    scriptRtl(e, "function DaysInYear(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).daysInYear())); });
    scriptRtl(e, "function DaysInAYear(Year: Integer): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(QDate::isLeapYear(intArg(p, 0)) ? 366 : 365)); });
    scriptRtl(e, "function IncMonth(Date: TDateTime; NumberOfMonths: Integer = 1): TDateTime",
              [](TScriptValueList &p) { return incMonths(p, 1); });
    // A year is twelve calendar months, so 29.02.2024 plus one year is 28.02.2025.
    scriptRtl(e, "function IncYear(Date: TDateTime; NumberOfYears: Integer = 1): TDateTime",
              [](TScriptValueList &p) { return incMonths(p, 12); });
    scriptRtl(e, "function IncWeek(Date: TDateTime; NumberOfWeeks: Integer = 1): TDateTime",
              [](TScriptValueList &p) { return incBy(p, 7 * kMsPerDay); });
    scriptRtl(e, "function IncDay(Date: TDateTime; NumberOfDays: Integer = 1): TDateTime",
              [](TScriptValueList &p) { return incBy(p, kMsPerDay); });
    scriptRtl(e, "function IncHour(Date: TDateTime; NumberOfHours: Int64 = 1): TDateTime",
              [](TScriptValueList &p) { return incBy(p, 3600000); });
    scriptRtl(e, "function IncMinute(Date: TDateTime; NumberOfMinutes: Int64 = 1): TDateTime",
              [](TScriptValueList &p) { return incBy(p, 60000); });
    scriptRtl(e, "function IncSecond(Date: TDateTime; NumberOfSeconds: Int64 = 1): TDateTime",
              [](TScriptValueList &p) { return incBy(p, 1000); });
    scriptRtl(e, "function YearOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).year())); });
    scriptRtl(e, "function MonthOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).month())); });
    scriptRtl(e, "function DayOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).day())); });
    scriptRtl(e, "function HourOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(clockOf(p, 0).time().hour())); });
    scriptRtl(e, "function MinuteOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(clockOf(p, 0).time().minute())); });
    scriptRtl(e, "function SecondOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(clockOf(p, 0).time().second())); });
    scriptRtl(e, "function MilliSecondOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(clockOf(p, 0).time().msec())); });
    // Rebuilds the value from the calendar day instead of cutting off the fraction, and so gives
    // the same result as StartOfTheDay.
    scriptRtl(e, "function DateOf(Date: TDateTime): TDateTime", [](TScriptValueList &p) { return dateValueOf(dateOf(p, 0)); });
    // The day part is dropped together with its sign: -1.25 gives 0.25.
    scriptRtl(e, "function TimeOf(Date: TDateTime): TDateTime", [](TScriptValueList &p) {
        return TScriptValue::date(clockOf(p, 0).time().msecsSinceStartOfDay() / double(kMsPerDay));
    });
    scriptRtl(e, "function StartOfTheDay(Date: TDateTime): TDateTime", [](TScriptValueList &p) { return dateValueOf(dateOf(p, 0)); });
    scriptRtl(e, "function EndOfTheDay(Date: TDateTime): TDateTime",
              [](TScriptValueList &p) { return dateValueOf(dateOf(p, 0), kEndOfDay); });
    scriptRtl(e, "function StartOfTheWeek(Date: TDateTime): TDateTime",
              [](TScriptValueList &p) { return dateValueOf(startOfWeek(dateOf(p, 0))); });
    // The Sunday can fall outside the covered range: 31.12.9999 is a Friday, so its week ends in
    // the year 10000 and dateValueOf raises the error.
    scriptRtl(e, "function EndOfTheWeek(Date: TDateTime): TDateTime",
              [](TScriptValueList &p) { return dateValueOf(startOfWeek(dateOf(p, 0)).addDays(6), kEndOfDay); });
    scriptRtl(e, "function StartOfTheMonth(Date: TDateTime): TDateTime", [](TScriptValueList &p) {
        const QDate d = dateOf(p, 0);
        return dateValueOf(QDate(d.year(), d.month(), 1));
    });
    scriptRtl(e, "function EndOfTheMonth(Date: TDateTime): TDateTime", [](TScriptValueList &p) {
        // The date is read once and all three parts come from it; daysInMonth takes leap years
        // into account, so February 2024 ends on the 29th.
        const QDate d = dateOf(p, 0);
        return dateValueOf(QDate(d.year(), d.month(), d.daysInMonth()), kEndOfDay);
    });
    scriptRtl(e, "function StartOfTheYear(Date: TDateTime): TDateTime",
              [](TScriptValueList &p) { return dateValueOf(QDate(dateOf(p, 0).year(), 1, 1)); });
    scriptRtl(e, "function EndOfTheYear(Date: TDateTime): TDateTime",
              [](TScriptValueList &p) { return dateValueOf(QDate(dateOf(p, 0).year(), 12, 31), kEndOfDay); });
    // Counts full spans of 24 hours, not changes of date: 23:00 to 01:00 the next day is 0 days,
    // although SameDate is False for the pair.
    scriptRtl(e, "function DaysBetween(ANow, AThen: TDateTime): Integer", [](TScriptValueList &p) { return between(p, kMsPerDay); });
    scriptRtl(e, "function WeeksBetween(ANow, AThen: TDateTime): Integer",
              [](TScriptValueList &p) { return between(p, 7 * kMsPerDay); });
    scriptRtl(e, "function HoursBetween(ANow, AThen: TDateTime): Int64", [](TScriptValueList &p) { return between(p, 3600000); });
    scriptRtl(e, "function MinutesBetween(ANow, AThen: TDateTime): Int64", [](TScriptValueList &p) { return between(p, 60000); });
    scriptRtl(e, "function SecondsBetween(ANow, AThen: TDateTime): Int64", [](TScriptValueList &p) { return between(p, 1000); });
    scriptRtl(e, "function MonthsBetween(ANow, AThen: TDateTime): Integer",
              [](TScriptValueList &p) { return approxBetween(p, 30.4375); });
    scriptRtl(e, "function YearsBetween(ANow, AThen: TDateTime): Integer",
              [](TScriptValueList &p) { return approxBetween(p, 365.25); });
    scriptRtl(e, "function CompareDate(A, B: TDateTime): Integer", [](TScriptValueList &p) {
        return compareValues(DateTimeConv::fromDate(dateOf(p, 0)), DateTimeConv::fromDate(dateOf(p, 1)));
    });
    scriptRtl(e, "function CompareDateTime(A, B: TDateTime): Integer", [](TScriptValueList &p) {
        // Compares positions on the millisecond line, because raw values before 30.12.1899 sort
        // wrongly within a day: -1.75 is later than -1.25. The conversion to double is exact, as
        // the counts stay far below 2^53.
        return compareValues(double(linearMs(clockOf(p, 0))), double(linearMs(clockOf(p, 1))));
    });
    scriptRtl(e, "function SameDate(A, B: TDateTime): Boolean",
              [](TScriptValueList &p) { return TScriptValue(dateOf(p, 0) == dateOf(p, 1)); });
    scriptRtl(e, "function SameDateTime(A, B: TDateTime): Boolean",
              [](TScriptValueList &p) { return TScriptValue(linearMs(clockOf(p, 0)) == linearMs(clockOf(p, 1))); });
}
