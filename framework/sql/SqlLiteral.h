#pragma once
// The one place where values become SQL text. Scripts stay text because they
// are archived and run again as files, so every literal goes through these
// routines, whose rules per server are its ServerDialect's; nothing outside (handheld records, form
// fields, settings) is concatenated into SQL any other way.
#include "DateTime.h"
#include "ServerDialect.h"

#include <QString>
#include <QVariant>

namespace SqlLiteral {
// Quoted text: ' doubled; N'…' on SQL Server; backslashes doubled on MySQL/MariaDB.
QString text(SqlDialect dialect, const QString &value);
QString integer(qint64 value);
// "." decimal separator whatever the locale; NaN and infinity throw KvSqlValueError.
QString number(double value);
QString number(double value, int decimals);
// 'dd.mm.yyyy' and 'dd.mm.yyyy hh:nn:ss', as the statements write dates.
QString date(const QDate &value);
QString dateTime(const QDateTime &value);
QString date(TDateTime value);
QString dateTime(TDateTime value);
// Dates for a given server. 'dd.mm.yyyy' reads day first on SQL Server (the
// session sets DATEFORMAT DMY), on Firebird, and on PostgreSQL (the session sets
// DateStyle DMY). MariaDB reads every date literal year first and turns
// '29.02.2024' into NULL, and SQLite keeps dates as text that only its date
// functions and ordering understand in ISO form: both get 'yyyy-mm-dd' and
// 'yyyy-mm-dd hh:nn:ss'.
QString date(SqlDialect dialect, const QDate &value);
QString dateTime(SqlDialect dialect, const QDateTime &value);
QString date(SqlDialect dialect, TDateTime value);
QString dateTime(SqlDialect dialect, TDateTime value);
// The value a column read as a Boolean is compared with (see ServerDialect::boolean).
QString boolean(SqlDialect dialect, bool value);
// A value of a result or an editor by its kind: NULL, an integer (Booleans
// as 1 and 0), a number, a date or date-time of the dialect, else text.
QString value(SqlDialect dialect, const QVariant &value);
// A name from settings or callers (table prefixes, column names): throws
// KvSqlValueError unless it is made of [A-Za-z0-9_] only; returned as it is.
QString identifier(const QString &name);
// identifier() bracketed or quoted for the dialect.
QString quotedIdentifier(SqlDialect dialect, const QString &name);
// An identifier part that may be empty (an empty table prefix).
QString identifierPart(const QString &name);
} // namespace SqlLiteral
