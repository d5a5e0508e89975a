#pragma once
// What the Firebird benches need outside the toolkit: the test server's
// settings from the environment and isql-fb for the scripts that QtSql's
// Firebird driver does not run (CREATE DATABASE, an EXECUTE BLOCK without
// output).
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace benchfb {

// A variable of /tmp/ci-db/env.sh; the program ends when it is not set.
inline QString env(const char *name)
{
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty()) {
        std::fprintf(stderr, "%s is not set (source /tmp/ci-db/env.sh)\n", name);
        std::exit(2);
    }
    return v;
}

inline QString quoted(QString s)
{
    return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Runs the script through isql-fb; false, with isql's output on stderr, when
// it failed.
inline bool isql(const QString &script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The client reads its configuration with the locale's case rules.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!p.waitForStarted(10000))
        return false;
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(900000);
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitCode() != 0 || out.contains(QLatin1String("SQLSTATE"))) {
        std::fprintf(stderr, "isql-fb: %s\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace benchfb
