#pragma once
// Firebird's isql-fb run on a script, as an operator or a set-up runs it:
// under the C.UTF-8 locale, whose case rules the client needs to read its
// configuration (under a Turkish locale "i" is not the lower case of "I").
#include <QProcess>
#include <QString>

namespace testkit {

// False, with isql's output, when it did not run or a statement failed.
inline bool runIsql(const QString &script, QString &output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!p.waitForStarted(10000)) {
        output = QStringLiteral("isql-fb did not start");
        return false;
    }
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !output.contains(QLatin1String("SQLSTATE"))
           && !output.contains(QLatin1String("failed"));
}

// A literal of isql's scripts.
inline QString isqlQuoted(QString s)
{
    return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace testkit
