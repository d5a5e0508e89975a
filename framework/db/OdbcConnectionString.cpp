/*
 * Assembles "key=value;" attributes into a connection string for the driver of the settings'
 * server type. Each text value passes through one of two gates before it is joined: braced()
 * accepts any text and escapes it, plain() refuses what it could not carry unchanged. forSettings
 * picks the builder, and a configured driver name takes the place of the built-in one in all
 * three.
 */
#include "OdbcConnectionString.h"

#include "KvError.h"

namespace {
QString driverOr(const DbConnectionSettings &s, const QString &fallback)
{
    return s.odbcDriver.isEmpty() ? fallback : s.odbcDriver;
}

QString attribute(const QString &key, const QString &value)
{
    // Nothing is escaped here: the value has to come from braced() or plain(), or be plain digits.
    return key + u'=' + value + u';';
}
} // namespace

namespace OdbcConnectionString {

QString braced(const QString &value)
{
    QString v = value;
    // Doubled before the outer braces are added, so that the closing one stays single: a}b;c
    // becomes {a}}b;c}.
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

QString plain(const QString &key, const QString &value)
{
    for (QChar c : value) {
        // The error names the key and not the value, so the setting's content does not get into
        // messages.
        if (c == u';' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n' || c == QChar(0))
            throw KvConfigError(QStringLiteral("ODBC bağlantı değeri %1 geçersiz karakter içeriyor").arg(key));
    }
    // The empty test comes first, as front() and back() need at least one character; an empty
    // value is accepted.
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
        throw KvConfigError(QStringLiteral("ODBC bağlantı değeri %1 boşlukla başlayamaz ya da bitemez").arg(key));
    return value;
}

QString forSqlServer(const DbConnectionSettings &s)
{
    // "(local)" and "." name the local default instance on Windows; FreeTDS
    // needs an address.
    QString server = s.server.trimmed();
    if (server.isEmpty() || server == QLatin1String("(local)") || server == QLatin1String("."))
        server = QStringLiteral("127.0.0.1");
    QString result = attribute(QStringLiteral("Driver"), braced(driverOr(s, QStringLiteral("FreeTDS"))))
                     + attribute(QStringLiteral("Server"), braced(server));
    // A port of zero or less means none was set; the attribute is left out and the choice is the
    // driver's.
    if (s.port > 0)
        result += attribute(QStringLiteral("Port"), braced(QString::number(s.port)));
    result += attribute(QStringLiteral("Database"), braced(s.database))
              + attribute(QStringLiteral("UID"), braced(s.user)) + attribute(QStringLiteral("PWD"), braced(s.password))
              + attribute(QStringLiteral("TDS_Version"), braced(QStringLiteral("7.4")))
              + attribute(QStringLiteral("ClientCharset"), braced(QStringLiteral("UTF-8")));
    return result;
}

QString forPostgreSql(const DbConnectionSettings &s)
{
    // The server is not trimmed as it is for SQL Server: a blank at either end makes plain()
    // throw, and only an empty name becomes the local address.
    QString result = attribute(QStringLiteral("Driver"), braced(driverOr(s, QStringLiteral("PostgreSQL Unicode"))))
                     + attribute(QStringLiteral("Server"),
                                 plain(QStringLiteral("Server"), s.server.isEmpty() ? QStringLiteral("127.0.0.1")
                                                                                    : s.server));
    if (s.port > 0)
        result += attribute(QStringLiteral("Port"), QString::number(s.port));
    result += attribute(QStringLiteral("Database"), plain(QStringLiteral("Database"), s.database))
              + attribute(QStringLiteral("UID"), plain(QStringLiteral("UID"), s.user))
              + attribute(QStringLiteral("PWD"), braced(s.password));
    return result;
}

QString forSQLite(const DbConnectionSettings &s)
{
    // SQLite opens a file, so server, port, user and password of the settings are not used.
    return attribute(QStringLiteral("Driver"), braced(driverOr(s, QStringLiteral("SQLite3"))))
           + attribute(QStringLiteral("Database"), plain(QStringLiteral("Database"), s.database));
}

QString forSettings(const DbConnectionSettings &s)
{
    // Without a default label a compiler can warn when a new server type is not listed; the kinds
    // that break out reach the throw below.
    switch (s.serverType) {
    case ssMSSQL: return forSqlServer(s);
    case ssPostgre: return forPostgreSql(s);
    case ssSQLite: return forSQLite(s);
    case ssMYSQL:
    case ssFirebird:
    case ssNone: break;
    }
    throw KvConfigError(QStringLiteral("Bu sunucu türüne ODBC ile bağlanılmaz"));
}

} // namespace OdbcConnectionString
