#pragma once
// The kinds of database server the system talks to. The settings file keeps
// the kind as a number (SERVERTYPE); everything that differs between the
// kinds is asked of that kind's dialect (ServerDialect).
enum sserverType { ssNone, ssMSSQL, ssMYSQL, ssSQLite, ssFirebird, ssPostgre };

// SERVERTYPE numbers: 0 MSSQL, 1 MySQL, 2 SQLite, 3 Firebird, 4 PostgreSQL; others none.
sserverType ServerTypeFromNumber(int number);
int ServerTypeToNumber(sserverType type); // -1 for ssNone
