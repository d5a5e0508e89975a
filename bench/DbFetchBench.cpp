// Fetch cost of the session against a bare QSqlQuery on the same connection:
// 100,000 rows of 31 columns (1 key, 14 texts, 16 numbers), on SQLite and
// PostgreSQL, in one run. Prints both times and their ratio; the session
// should cost at most 1.1 times the bare fetch.
//
//   source /tmp/ci-db/env.sh; build/bench/db_fetch_bench [rows] [rounds]
// Figures mean something only from an optimised build (Release).
#include "BenchServers.h"
#include "BenchTable.h"
#include "QtDbSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString tableName()
{
    return QStringLiteral("kvbench_%1").arg(QCoreApplication::applicationPid());
}

void createAndFill(QtDbSession &session, int rows)
{
    const QString table = tableName();
    const BenchTable t = benchTable();
    const QStringList &columns = t.Columns;
    const QStringList &values = t.Values;
    try {
        session.execute(QStringLiteral("DROP TABLE ") + table);
    } catch (const KvError &) {
        // not there yet
    }
    session.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    const QString series = session.serverType() == ssPostgre
                               ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(rows)
                               : QStringLiteral("s");
    const QString with = session.serverType() == ssPostgre
                             ? QString()
                             : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s "
                                              "WHERE g < %1) ")
                                   .arg(rows);
    session.startTransaction();
    session.execute(QStringLiteral("%1INSERT INTO %2 SELECT %3 FROM %4")
                        .arg(session.serverType() == ssPostgre ? QString() : with, table, values.join(u','), series));
    session.commit();
    if (session.serverType() == ssPostgre)
        session.execute(QStringLiteral("ANALYZE ") + table);
}

// Reads every value as the session does, without keeping them.
qint64 bareFetch(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        qFatal("bare fetch failed");
    const int columns = q.record().count();
    qint64 nonNull = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            nonNull += q.value(i).isNull() ? 0 : 1;
    }
    return nonNull;
}

// Reads every value and keeps it, as any fetch that holds a whole result must:
// the part of the session's cost that holding the rows takes by itself.
qint64 bareKeepFetch(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        qFatal("bare fetch failed");
    const int columns = q.record().count();
    std::vector<QVariant> kept;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            kept.push_back(q.value(i));
    }
    return qint64(kept.size());
}

qint64 sessionFetch(QtDbSession &session, const QString &sql)
{
    const DbResult r = session.select(sql);
    return qint64(r.rowCount()) * r.columnCount();
}

bool run(const char *label, QtDbSession &session, int rows, int rounds)
{
    createAndFill(session, rows);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY K").arg(tableName());
    // warm the caches once each
    const qint64 expected = qint64(rows) * (1 + BenchTable::Texts + BenchTable::Numbers);
    if (bareFetch(session.database(), sql) != expected || sessionFetch(session, sql) != expected) {
        std::fprintf(stderr, "%s: unexpected row count\n", label);
        return false;
    }
    std::vector<double> bare, keep, mine;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        bareFetch(session.database(), sql);
        bare.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        bareKeepFetch(session.database(), sql);
        keep.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        sessionFetch(session, sql);
        mine.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The median, and the fastest round, which a busy machine disturbs least.
    const double b = benchMedian(bare), s = benchMedian(mine);
    const double bMin = *std::min_element(bare.begin(), bare.end()), sMin = *std::min_element(mine.begin(), mine.end());
    std::printf("%-10s %d rows x 31 columns, %d rounds: median bare QSqlQuery %7.1f ms, session %7.1f ms, ratio %.3f;"
                " fastest %7.1f ms, %7.1f ms, ratio %.3f\n",
                label, rows, rounds, b, s, s / b, bMin, sMin, sMin / bMin);
    const double k = benchMedian(keep);
    std::printf("%-10s reference: bare QSqlQuery keeping every value in one vector %7.1f ms (ratio to bare %.3f);"
                " session to it %.3f\n",
                label, k, k / b, s / k);
    session.execute(QStringLiteral("DROP TABLE ") + tableName());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    return benchOnServers([&](const char *label, QtDbSession &session) { return run(label, session, rows, rounds); });
}
