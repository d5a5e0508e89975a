#pragma once
// A session for the servers that do not run here (SQL Server): it answers
// queries with rows the test gives and records every statement in order, so
// that the generated SQL can be checked as exact text. Never reported as a
// server test. On SQL Server every statement also goes to the corpus folder
// named by KORVANE_TSQL_CORPUS, which an independent T-SQL parser reads.
#include "DbSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <functional>
#include <optional>

class RecordingSession : public DbSession {
public:
    explicit RecordingSession(sserverType type = ssMSSQL) : FType(type) {}

    sserverType serverType() const override { return FType; }
    QString driverName() const override { return DbDriverName(FType); }
    bool isOpen() const override { return true; }
    void close() override {}
    void startTransaction() override
    {
        statements << QStringLiteral("<start transaction>");
        FInTransaction = true;
    }
    void commit() override
    {
        statements << QStringLiteral("<commit>");
        FInTransaction = false;
    }
    void rollback() override
    {
        statements << QStringLiteral("<rollback>");
        FInTransaction = false;
    }
    bool inTransaction() const override { return FInTransaction; }
    bool stillAnswers() override { return !connectionLost; }

    DbResult select(const QString &sql) override
    {
        record(sql);
        failIfTold(sql);
        if (answerWhen)
            if (const std::optional<DbResult> r = answerWhen(sql))
                return *r;
        return answers.value(sql);
    }
    void execute(const QString &sql) override
    {
        record(sql);
        failIfTold(sql);
    }
    void executeScript(const QString &script) override
    {
        record(script);
        failIfTold(script);
    }

    // Rows for one exact query text.
    void answer(const QString &sql, const QStringList &fields, const QList<QVariantList> &rows)
    {
        DbResult r(fields);
        for (const QVariantList &row : rows)
            r.appendRow(row);
        answers.insert(sql, r);
    }

    QStringList statements;
    QHash<QString, DbResult> answers;
    // Rows for every query it answers (a kind of query rather than one text);
    // the exact answers above stand for the others.
    std::function<std::optional<DbResult>(const QString &sql)> answerWhen;
    // Statements for which this returns a message fail with it.
    std::function<QString(const QString &sql)> failWhen;
    // After a failure the session reports the connection lost.
    bool connectionLost = false;

private:
    void record(const QString &sql)
    {
        statements << sql;
        const QString folder = qEnvironmentVariable("KORVANE_TSQL_CORPUS");
        if (FType != ssMSSQL || folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QFile corpus(folder + QStringLiteral("/%1.sql").arg(QCoreApplication::applicationPid()));
        if (corpus.open(QIODevice::Append))
            corpus.write("-- <statement>\n" + sql.toUtf8() + "\n");
    }
    void failIfTold(const QString &sql)
    {
        if (failWhen) {
            const QString message = failWhen(sql);
            if (!message.isEmpty())
                throw KvDatabaseError(message, sql);
        }
    }
    sserverType FType;
    bool FInTransaction = false;
};
