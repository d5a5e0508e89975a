#pragma once
// ODBC connection strings built so that no value can change the string: a
// password holding ";" or "}" stays one value. FreeTDS reads every value in
// braces with "}" doubled. psqlODBC and the SQLite3 driver take braces for the
// password only (psqlODBC) or not at all (SQLite3), so their other values are
// refused when they hold a character that would end or open an attribute.
#include "DbConnectionSettings.h"

#include <QString>

namespace OdbcConnectionString {
// "{" + value with "}" doubled + "}".
QString braced(const QString &value);
// The value as it stands; throws KvConfigError when it holds ';', '{', '}',
// a line break or a NUL, or begins or ends with a blank.
QString plain(const QString &key, const QString &value);

// SQL Server through FreeTDS (TDS 7.4, UTF-8 client character set).
QString forSqlServer(const DbConnectionSettings &settings);
// PostgreSQL through psqlODBC.
QString forPostgreSql(const DbConnectionSettings &settings);
// SQLite through the SQLite3 ODBC driver.
QString forSQLite(const DbConnectionSettings &settings);
// The string for the settings' kind; throws KvConfigError for a kind that is
// not reached through ODBC.
QString forSettings(const DbConnectionSettings &settings);
} // namespace OdbcConnectionString
