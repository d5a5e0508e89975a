#pragma once
// Locale-independent texts of numbers and dates as SQL statements and files
// write them: "." as decimal separator, no grouping, whatever the locale or the
// display separators say.
#include "DateTime.h"

#include <QString>

namespace SqlFormat {
// Shortest text that reads back as the same double; throws KvSqlValueError on NaN or infinity.
QString number(double value);
// Fixed number of decimals; throws KvSqlValueError on NaN or infinity.
QString number(double value, int decimals);
QString integer(qint64 value);
// "dd.mm.yyyy"
QString date(const QDate &date);
// "dd.mm.yyyy hh:nn:ss"
QString dateTime(const QDateTime &dateTime);
QString date(TDateTime value);
QString dateTime(TDateTime value);
} // namespace SqlFormat
