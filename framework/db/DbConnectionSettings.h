#pragma once
// What a session needs to open a connection, as the connectors pass it from
// the settings file.
#include "AppOptions.h"

#include <QString>

struct DbConnectionSettings {
    sserverType serverType = ssNone;
    QString server;   // host; SQL Server also "host\instance"; unused for SQLite
    int port = -1;    // -1 or 0: the driver's default
    QString database; // database name; Firebird: the file path on the server; SQLite: the file
    QString user;
    QString password;
    // ODBC driver as registered in odbcinst.ini. SQL Server always goes through
    // ODBC ("FreeTDS" when empty); PostgreSQL ("PostgreSQL Unicode") and SQLite
    // ("SQLite3") may; the other kinds use their native QtSql driver.
    QString odbcDriver;
    int loginTimeoutSeconds = 15;

    // From the application settings (SERVER section of the settings file).
    static DbConnectionSettings fromAppOptions(const TAppOptions &options);
};
