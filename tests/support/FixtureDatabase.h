#pragma once
// A fresh ERP database on the Firebird test server from the ERP's fixture
// script (tests/fixtures/<erp>/<erp>.sql), made with isql-fb and dropped again
// at the end. Each test process gets a database file of its own next to the
// server's test database.
#include "DbTestSupport.h"
#include "Isql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace testkit {

class FixtureDatabase {
public:
    explicit FixtureDatabase(const char *erp) : FErp(QLatin1String(erp)) {}
    // Records a failure and returns false when the database cannot be made.
    bool create()
    {
        DbConnectionSettings server;
        return serverSettings(ssFirebird, server) && create(server);
    }
    // The same on another Firebird server (a test's own), next to its `database`.
    bool create(const DbConnectionSettings &server)
    {
        FSettings = server;
        FPath = QFileInfo(FSettings.database).absolutePath()
                + QStringLiteral("/kv%1_%2_%3.fdb")
                      .arg(FErp)
                      .arg(QCoreApplication::applicationPid())
                      .arg(QRandomGenerator::global()->bounded(1u << 30), 0, 36);
        const QString script = QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT "
                                              "CHARACTER SET UTF8;\nINPUT %4;\n")
                                   .arg(quoted(target()), quoted(FSettings.user), quoted(FSettings.password),
                                        quoted(QStringLiteral(KV_TEST_FIXTURES "/") + FErp + u'/' + FErp
                                               + QStringLiteral(".sql")));
        QString output;
        if (!isql(script, output)) {
            ADD_FAILURE() << "isql-fb could not create the fixture database: " << output.toStdString();
            return false;
        }
        FCreated = true;
        return true;
    }
    ~FixtureDatabase() { drop(); }
    void drop()
    {
        if (!FCreated)
            return;
        FCreated = false;
        QString output;
        isql(QStringLiteral("SET NAMES UTF8;\nCONNECT %1 USER %2 PASSWORD %3;\nDROP DATABASE;\n")
                 .arg(quoted(target()), quoted(FSettings.user), quoted(FSettings.password)),
             output);
    }
    // Runs a script file on the database through isql-fb, as an operator runs
    // a copy the program filed; isql commits at the end of its input. False,
    // with isql's output, when a statement of it failed.
    bool runFile(const QString &file, QString &output) const
    {
        return isql(QStringLiteral("SET NAMES UTF8;\nCONNECT %1 USER %2 PASSWORD %3;\nINPUT %4;\n")
                        .arg(quoted(target()), quoted(FSettings.user), quoted(FSettings.password), quoted(file)),
                    output);
    }
    // The database as the connector's settings name it, and the server.
    QString path() const { return FPath; }
    const DbConnectionSettings &settings() const { return FSettings; }

private:
    QString target() const { return FSettings.server + u'/' + QString::number(FSettings.port) + u':' + FPath; }
    static QString quoted(const QString &s) { return isqlQuoted(s); }
    static bool isql(const QString &script, QString &output) { return runIsql(script, output); }

    QString FErp;
    DbConnectionSettings FSettings;
    QString FPath;
    bool FCreated = false;
};

} // namespace testkit
