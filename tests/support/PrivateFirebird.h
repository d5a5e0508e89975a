#pragma once
// A Firebird server of the test's own, for a test that kills its server and
// starts it again: its own root folder (engine, configuration, security
// database, lock folder) and its own loopback port, run through
// scripts/firebird-instance.sh. The shared test server is never touched.
#include "DbConnectionSettings.h"
#include "Isql.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

class PrivateFirebird {
public:
    PrivateFirebird() : FRoot(QStringLiteral("/tmp/kv-fb-XXXXXX")), FPort(freePort()) {}
    ~PrivateFirebird() { stop(); }
    PrivateFirebird(const PrivateFirebird &) = delete;
    PrivateFirebird &operator=(const PrivateFirebird &) = delete;

    // Starts the server, again after kill(); false with the reason.
    bool start(QString &output)
    {
        if (!FRoot.isValid() || FPort <= 0) {
            output = QStringLiteral("no folder or port for a Firebird server of the test's own");
            return false;
        }
        return script({QStringLiteral("start"), FRoot.path(), QString::number(FPort), password()}, output);
    }
    // Ends the server as a crash does: killed, every connection dropped
    // unanswered, its transactions never committed. Returns once it is gone.
    void kill()
    {
        const pid_t pid = serverPid();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return;
        for (int i = 0; i < 3000 && running(pid); ++i)
            QThread::msleep(10);
    }
    void stop()
    {
        QString output;
        if (FRoot.isValid())
            script({QStringLiteral("stop"), FRoot.path()}, output);
    }
    int port() const { return FPort; }
    // SYSDBA on this server, `file` in its data folder.
    DbConnectionSettings settings(const QString &file) const
    {
        DbConnectionSettings s;
        s.serverType = ssFirebird;
        s.server = QStringLiteral("127.0.0.1");
        s.port = FPort;
        s.database = FRoot.path() + QStringLiteral("/data/") + file;
        s.user = QStringLiteral("SYSDBA");
        s.password = password();
        s.loginTimeoutSeconds = 5;
        return s;
    }
    // An empty database `file` on the server; false with isql's output.
    bool createDatabase(const QString &file, QString &output) const
    {
        const DbConnectionSettings s = settings(file);
        return testkit::runIsql(QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
                                    .arg(testkit::isqlQuoted(s.server + u'/' + QString::number(s.port) + u':'
                                                             + s.database),
                                         testkit::isqlQuoted(s.user), testkit::isqlQuoted(s.password)),
                                output);
    }

private:
    static QString password() { return QStringLiteral("kvprivate"); }
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        int port = -1;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }
    pid_t serverPid() const
    {
        QFile f(FRoot.path() + QStringLiteral("/firebird.pid"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return pid_t(QString::fromLatin1(f.readLine()).trimmed().toInt());
    }
    // A process that has ended but is not collected yet counts as ended.
    static bool running(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() > 2 && fields.at(2) != "Z";
    }
    static bool script(const QStringList &arguments, QString &output)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(KV_FIREBIRD_INSTANCE)} + arguments);
        const bool ended = p.waitForStarted(10000) && p.waitForFinished(120000);
        output = QString::fromUtf8(p.readAll());
        return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir FRoot;
    int FPort;
};
