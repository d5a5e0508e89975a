#pragma once
// Runs a benchmark on SQLite (a temporary file) and on the PostgreSQL test
// server of the environment (source /tmp/ci-db/env.sh), in that order.
#include "QtDbSession.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// Runs `run` with the settings of each server, each session its own to keep.
// The process's exit code: 0 when every run succeeded, 1 after a failure or
// an error, 2 when the PostgreSQL settings are missing.
inline int benchOnServerSessions(const std::function<bool(const char *label, std::unique_ptr<QtDbSession> session)> &run)
{
    bool ok = true;
    try {
        QTemporaryDir dir;
        DbConnectionSettings lite;
        lite.serverType = ssSQLite;
        lite.database = dir.filePath(QStringLiteral("bench.sqlite"));
        auto sqlite = std::make_unique<QtDbSession>();
        sqlite->open(lite);
        ok = run("SQLite", std::move(sqlite)) && ok;

        DbConnectionSettings pg;
        pg.serverType = ssPostgre;
        pg.server = qEnvironmentVariable("PG_HOST");
        pg.port = qEnvironmentVariableIntValue("PG_PORT");
        pg.database = qEnvironmentVariable("PG_DB");
        pg.user = qEnvironmentVariable("PG_USER");
        pg.password = qEnvironmentVariable("PG_PASS");
        if (pg.server.isEmpty() || pg.database.isEmpty()) {
            std::fprintf(stderr, "PostgreSQL: PG_HOST/PG_PORT/PG_DB/PG_USER/PG_PASS not set (source /tmp/ci-db/env.sh)\n");
            return 2;
        }
        auto postgres = std::make_unique<QtDbSession>();
        postgres->open(pg);
        ok = run("PostgreSQL", std::move(postgres)) && ok;
    } catch (const KvError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return ok ? 0 : 1;
}

// The same with a session the run only borrows.
inline int benchOnServers(const std::function<bool(const char *label, QtDbSession &session)> &run)
{
    return benchOnServerSessions(
        [&run](const char *label, std::unique_ptr<QtDbSession> session) { return run(label, *session); });
}

inline double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
