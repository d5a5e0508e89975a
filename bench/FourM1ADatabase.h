#pragma once
// The Firebird test server as the 4M1A benches use it: databases of the
// connector's fixture made and dropped for one run, and the connector on one
// of them through a settings file, as the program reads it.
#include "FirebirdIsql.h"
#include "kv4m1ADM.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace benchfb {

struct Server {
    QString host, port, user, pass, folder;

    // From /tmp/ci-db/env.sh; the program ends when a variable is not set.
    static Server fromEnvironment()
    {
        return Server{env("FB_HOST"), env("FB_PORT"), env("FB_USER"), env("FB_PASS"),
                      QFileInfo(env("FB_DB")).absolutePath()};
    }
    QString target(const QString &path) const { return host + u'/' + port + u':' + path; }
    QString connect(const QString &path) const
    {
        return QStringLiteral("SET NAMES UTF8;\nCONNECT %1 USER %2 PASSWORD %3;\n")
            .arg(quoted(target(path)), quoted(user), quoted(pass));
    }
    // A new database at `path` holding the tables of the isql script `fixture`.
    bool create(const QString &path, const QString &fixture) const
    {
        return isql(QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET "
                                   "UTF8;\nINPUT %4;\n")
                        .arg(quoted(target(path)), quoted(user), quoted(pass), quoted(fixture)));
    }
    void drop(const QString &path) const { isql(connect(path) + QStringLiteral("DROP DATABASE;\n")); }
};

// The connector on the database at `path`, connected, its settings file
// written into the program folder `home` with the page size given.
inline std::unique_ptr<Tkv4m1ADM> connector(const Server &s, const QString &home, const QString &path,
                                            int pageSize = 128)
{
    QFile settings(home + QStringLiteral("/Korvane.Dat"));
    settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
    settings.write(QStringLiteral("[GENEL]\r\nERPTIPI=4M1A\r\nMAXSENDRECORD=%6\r\n\r\n[DATABASE]\r\nSERVER=%1\r\n"
                                  "PORT=%2\r\nDATABASE=%3\r\nUSER=%4\r\nPASSWORD=%5\r\n")
                       .arg(s.host, s.port, path, s.user, s.pass)
                       .arg(pageSize)
                       .toUtf8());
    settings.close();
    std::unique_ptr<Tkv4m1ADM> dm(TkvUniversalDataMod::Create<Tkv4m1ADM>());
    dm->ConnectToDB();
    return dm;
}

} // namespace benchfb
