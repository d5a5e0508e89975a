#pragma once
// TDateTime: days since 1899-12-30 as a double, the time of day as the fraction.
// This is the form of every date in the handheld records and in the ERP's own
// arithmetic, so conversions round to the millisecond the same way everywhere.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

using TDateTime = double;

namespace DateTimeConv {
TDateTime fromDate(const QDate &date);
TDateTime fromDateTime(const QDateTime &dateTime); // local clock time as written
TDateTime fromDateTime(const QDate &date, const QTime &time);
// The same from a date and a clock time as numbers, without building a QDate
// (exports read a date on every row); nothing when QDate or QTime would not
// take them.
std::optional<TDateTime> fromParts(int year, int month, int day, int hour, int minute, int second);
QDate toDate(TDateTime value);
// The clock time, rounded to the nearest millisecond.
QDateTime toDateTime(TDateTime value);
int yearOf(TDateTime value);
int monthOf(TDateTime value);
} // namespace DateTimeConv
