#pragma once
// Connection settings of the real test servers, read from the environment
// (source /tmp/ci-db/env.sh). A missing variable fails the test with a message
// naming it: CI always sets them.
#include "DbConnectionSettings.h"
#include "DbSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>

// Reads a variable; records a failure and returns false when it is not set.
inline bool readEnv(const char *name, QString &value)
{
    value = qEnvironmentVariable(name);
    if (value.isEmpty()) {
        ADD_FAILURE() << "environment variable " << name
                      << " is not set; the database tests need the test servers (source /tmp/ci-db/env.sh)";
        return false;
    }
    return true;
}

// Tests run in parallel processes; on Firebird their schema changes meet on
// the system tables ("update conflicts with concurrent update"). The tests of
// one process that use a Firebird server hold this lock for the process's
// life, so they run one process at a time on that server. The lock is named
// after the server's host and port, in the machine's one temporary folder:
// runs against different servers never wait for each other, and runs
// against the same server always take turns, whatever TMPDIR each one has.
inline void holdFirebirdTestLock(const QString &host, int port)
{
    static QLockFile *lock = [&] {
        QString key = host + u'_' + QString::number(port);
        for (QChar &c : key)
            if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
                c = u'_';
        const QString folder = QDir(QStringLiteral("/tmp")).exists() ? QStringLiteral("/tmp") : QDir::tempPath();
        auto *file = new QLockFile(folder + QStringLiteral("/korvane-firebird-tests-") + key + QStringLiteral(".lock"));
        file->setStaleLockTime(0); // a lock whose process is gone is taken over at once
        if (!file->tryLock(600000))
            ADD_FAILURE() << "the Firebird test lock stayed taken for ten minutes";
        return file;
    }();
    (void)lock;
}

// The server of a kind (PostgreSQL, MariaDB, Firebird); false after a recorded failure.
inline bool serverSettings(sserverType type, DbConnectionSettings &s)
{
    const char *prefix = type == ssPostgre ? "PG" : type == ssMYSQL ? "MY" : "FB";
    QString host, port, db, user, pass;
    const QByteArray p(prefix);
    if (!readEnv((p + "_HOST").constData(), host) || !readEnv((p + "_PORT").constData(), port)
        || !readEnv((p + "_DB").constData(), db) || !readEnv((p + "_USER").constData(), user)
        || !readEnv((p + "_PASS").constData(), pass))
        return false;
    s.serverType = type;
    s.server = host;
    s.port = port.toInt();
    s.database = db;
    s.user = user;
    s.password = pass;
    s.loginTimeoutSeconds = 5;
    if (type == ssFirebird)
        holdFirebirdTestLock(s.server, s.port);
    return true;
}

// A table name no other test process uses at the same time on the shared servers.
inline QString uniqueTableName(const char *stem)
{
    static std::atomic<int> counter{0};
    // The process id and a random part: a table left behind by a crashed run
    // never meets a later run's name.
    static const quint32 run = QRandomGenerator::global()->bounded(1u << 20);
    return QStringLiteral("kvdb_%1_%2_%3_%4")
        .arg(QLatin1String(stem))
        .arg(QCoreApplication::applicationPid())
        .arg(run, 0, 36)
        .arg(++counter);
}

// A schema change. Firebird refuses one that meets another process's schema
// change on its system tables ("update conflicts with concurrent update"); the
// test servers are shared by parallel tests, so such a change is tried again.
inline void executeDdl(DbSession &session, const QString &sql)
{
    for (int attempt = 1;; ++attempt) {
        try {
            session.execute(sql);
            return;
        } catch (const KvDatabaseError &e) {
            const bool conflict = session.serverType() == ssFirebird
                                  && (e.message().contains(QStringLiteral("update conflicts"))
                                      || e.message().contains(QStringLiteral("lock conflict")));
            if (!conflict || attempt >= 20)
                throw;
            QThread::msleep(20 * attempt);
        }
    }
}
