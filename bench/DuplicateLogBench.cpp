// The duplicate log on Firebird, on two databases this program creates from
// the 4M1A connector's fixture (then drops), both with the extra tables of
// the "-U" check: one with an empty log, one whose log holds a million rows
// (salesmen, customers, modules, times and amounts spread as years of
// documents give them).
// - Invoices of ten lines imported through the import runner into each, and
//   into a third database whose empty log has no index, the same documents
//   in turns of 10, the order turning from one turn to the next: the time a
//   document with the full log against the empty one, at most 1.2 times; and
//   with the empty log against the empty log without the index, what the
//   index costs a document. The median of the turns' own ratios is printed
//   too.
// - The duplicate test's SELECT alone on each, inside an open transaction
//   as in a document, for reference.
// - The log row's INSERT into the full log against the same rows into a copy
//   of the log with its key and without the duplicate log's index, a
//   transaction a row as in an import, in turns of 25 rows each: what the
//   index costs an insert.
// The machine's load before and after is printed with the figures.
//
//   source /tmp/ci-db/env.sh; build-rel/bench/duplog_bench [log rows] [invoices]
// Figures mean something only from an optimised build (Release).
#include "BenchInvoice.h"
#include "FirebirdIsql.h"

#include "FixedText.h"
#include "IncomingRecords.h"
#include "MachineLoad.h"
#include "ModuleNumbers.h"
#include "ProgramFolder.h"
#include "kv4m1ADM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <clocale>
#include <cstdio>

using benchfb::env;
using benchfb::isql;
using benchfb::quoted;

namespace {
struct Server {
    QString host, port, user, pass, folder;
    QString target(const QString &path) const { return host + u'/' + port + u':' + path; }
    QString connect(const QString &path) const
    {
        return QStringLiteral("SET NAMES UTF8;\nCONNECT %1 USER %2 PASSWORD %3;\n")
            .arg(quoted(target(path)), quoted(user), quoted(pass));
    }
};

// A connector on the database at `path`, its extra tables checked.
std::unique_ptr<Tkv4m1ADM> connector(const Server &s, const QString &home, const QString &path)
{
    QFile settings(home + QStringLiteral("/Korvane.Dat"));
    settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
    settings.write(QStringLiteral("[GENEL]\r\nERPTIPI=4M1A\r\n\r\n[DATABASE]\r\nSERVER=%1\r\nPORT=%2\r\nDATABASE=%3\r\n"
                                  "USER=%4\r\nPASSWORD=%5\r\n")
                       .arg(s.host, s.port, path, s.user, s.pass)
                       .toUtf8());
    settings.close();
    std::unique_ptr<Tkv4m1ADM> dm(TkvUniversalDataMod::Create<Tkv4m1ADM>());
    dm->ConnectToDB();
    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    return dm;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point under any locale
    const int logRows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int invoices = argc > 2 ? std::atoi(argv[2]) : 400;
    Server s{env("FB_HOST"), env("FB_PORT"), env("FB_USER"), env("FB_PASS"), QFileInfo(env("FB_DB")).absolutePath()};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString emptyPath = s.folder + QStringLiteral("/kvduplog_empty_%1.fdb").arg(pid);
    const QString fullPath = s.folder + QStringLiteral("/kvduplog_full_%1.fdb").arg(pid);
    const QString unindexedPath = s.folder + QStringLiteral("/kvduplog_unindexed_%1.fdb").arg(pid);
    std::printf("machine: %s at the start\n", qPrintable(machineLoad()));
    for (const QString &path : {emptyPath, fullPath, unindexedPath}) {
        if (!isql(QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET "
                                 "UTF8;\nINPUT %4;\n")
                      .arg(quoted(s.target(path)), quoted(s.user), quoted(s.pass),
                           quoted(QStringLiteral(KV_4M1A_FIXTURE)))))
            return 1;
    }
    int rc = 0;
    {
        QTemporaryDir home;
        ProgramFolder::setOverride(home.path());
        std::unique_ptr<Tkv4m1ADM> empty = connector(s, home.path(), emptyPath);
        // An empty log as it was before the index: what the index costs a
        // document where the log has nothing to find.
        std::unique_ptr<Tkv4m1ADM> unindexed = connector(s, home.path(), unindexedPath);
        unindexed->conn()->execute(QStringLiteral("DROP INDEX KVIX_TBLKVONLINEDATA"));
        // The full database's tables are made by a check of their own, and its
        // connector let go while the log is filled.
        connector(s, home.path(), fullPath).reset();

        // The million rows, and the same rows in a copy of the log that has
        // its key and not the index. The index is built once after the fill,
        // as it would be on a customer's filled log by the check.
        QElapsedTimer t;
        t.start();
        const QString values =
            QStringLiteral("(DECODE(MOD(:I, 6), 0, 12, 1, 9, 2, 43, 3, 9999, 4, 9998, 14), MOD(:I, 20) + 1, MOD(:I / 20, 5000) + 1, "
                           "DATEADD(MINUTE, :I, TIMESTAMP '2023-01-01 08:00:00'), MOD(:I, 100000) * 0.01, 0)");
        const QString columns = QStringLiteral("(MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR)");
        if (!isql(s.connect(fullPath)
                  + QStringLiteral("CREATE TABLE TBLKVONLINEDATA_BARE (ID BIGINT GENERATED BY DEFAULT AS IDENTITY "
                                   "PRIMARY KEY, MODUL INTEGER, PERSONEL INTEGER, CARIID INTEGER, TARIH TIMESTAMP, "
                                   "TUTAR DECIMAL(18, 4), ISTIYOR INTEGER);\nCOMMIT;\n"
                                   "ALTER INDEX KVIX_TBLKVONLINEDATA INACTIVE;\nCOMMIT;\nSET TERM ^ ;\n"
                                   "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                   "INSERT INTO TBLKVONLINEDATA %2 VALUES %3; INSERT INTO TBLKVONLINEDATA_BARE %2 "
                                   "VALUES %3; I = I + 1; END END^\nSET TERM ; ^\nCOMMIT;\n"
                                   "ALTER INDEX KVIX_TBLKVONLINEDATA ACTIVE;\nCOMMIT;\n")
                        .arg(logRows)
                        .arg(columns, values))) {
            std::fprintf(stderr, "the log could not be filled\n");
            return 1;
        }
        const double fillS = t.nsecsElapsed() / 1e9;
        std::unique_ptr<Tkv4m1ADM> full = connector(s, home.path(), fullPath);
        const qint64 logged =
            full->conn()->select(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA")).value(0, 0).toLongLong();
        const qint64 active =
            full->conn()
                ->select(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'KVIX_TBLKVONLINEDATA' "
                                        "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"))
                .value(0, 0)
                .toLongLong();
        std::printf("log filled: %lld rows (and as many in the copy without the index) in %.1f s; index active: %s\n",
                    logged, fillS, active == 1 ? "yes" : "NO");
        if (logged != logRows || active != 1)
            return 1;

        const auto importInto = [&](Tkv4m1ADM &dm, int from, int to) {
            QElapsedTimer c;
            c.start();
            for (int n = from; n < to; ++n) {
                TStream S = benchfb::tenLineInvoice(n);
                dm.ReadFatura(ftSatis, S);
            }
            return c.nsecsElapsed() / 1e6;
        };
        // Turns of 10 documents, the same ones into each database, the order
        // of the three turning from one turn to the next.
        const int chunk = 10;
        Tkv4m1ADM *const sides[] = {empty.get(), full.get(), unindexed.get()};
        double ms[3] = {0, 0, 0};
        std::vector<double> fullRatios, indexRatios;
        for (int from = 0, turn = 0; from < invoices; from += chunk, ++turn) {
            const int to = std::min(invoices, from + chunk);
            double turnMs[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const int side = (turn + k) % 3;
                turnMs[side] = importInto(*sides[side], from, to);
                ms[side] += turnMs[side];
            }
            fullRatios.push_back(turnMs[1] / turnMs[0]);
            indexRatios.push_back(turnMs[0] / turnMs[2]);
        }
        const auto quartiles = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return QStringLiteral("median %1 (quartiles %2 and %3)")
                .arg(v[v.size() / 2], 0, 'f', 2)
                .arg(v[v.size() / 4], 0, 'f', 2)
                .arg(v[v.size() * 3 / 4], 0, 'f', 2);
        };
        std::printf("Firebird invoices of 10 lines through the import runner, %d into each database in turns of %d:\n"
                    "  log of %d rows: %.2f ms a document; empty log: %.2f ms a document; ratio %.2f (goal <= 1.2)\n"
                    "    the %zu turns' own ratios: %s\n",
                    invoices, chunk, logRows, ms[1] / invoices, ms[0] / invoices, ms[1] / ms[0], fullRatios.size(),
                    qPrintable(quartiles(fullRatios)));
        std::printf("  empty log with the index: %.2f ms a document; empty log without it: %.2f ms a document; "
                    "ratio %.2f\n    the turns' own ratios: %s\n",
                    ms[0] / invoices, ms[2] / invoices, ms[0] / ms[2], qPrintable(quartiles(indexRatios)));
        const QString docs = QStringLiteral("SELECT COUNT(*) FROM ALISSATIS");
        const QString ours = QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE PERSONEL = 5 AND CARIID = 1 "
                                            "AND TARIH >= '2026-01-01'");
        for (Tkv4m1ADM *dm : sides) {
            const qint64 booked = dm->conn()->select(docs).value(0, 0).toLongLong();
            const qint64 logged = dm->conn()->select(ours).value(0, 0).toLongLong();
            if (booked != invoices || logged != invoices) {
                std::fprintf(stderr, "documents booked: %lld, logged: %lld, of %d\n", booked, logged, invoices);
                rc = 1;
            }
        }

        // The duplicate test's SELECT alone, for a document of the log's
        // own salesman and customer, inside a transaction open already as
        // the document's is: outside one, the session wraps the statement in
        // a transaction of its own, whose start and commit would be most of
        // the time measured.
        const TDateTime probe = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 2, 1), QTime(9, 30)));
        const QString test = full->checkKVDataSQL(KVModul::SatisFatura, 5, 1, probe, 2500, false, QString());
        double emptyTestMs = 0, fullTestMs = 0, ownTransactionMs = 0;
        const int probes = 200;
        for (int k = 0; k < probes; ++k) {
            for (int side = 0; side < 2; ++side) {
                Tkv4m1ADM &dm = (side + k) % 2 == 0 ? *empty : *full;
                DbSession &session = *dm.conn();
                session.startTransaction();
                t.restart();
                session.select(test);
                ((&dm == empty.get()) ? emptyTestMs : fullTestMs) += t.nsecsElapsed() / 1e6;
                session.commit();
            }
            // For reference: the same SELECT on the full log in a
            // transaction of its own, started and committed around it.
            t.restart();
            full->conn()->select(test);
            ownTransactionMs += t.nsecsElapsed() / 1e6;
        }
        std::printf("  the duplicate test's SELECT alone, in an open transaction, %d times each: %.3f ms with the "
                    "full log, %.3f ms with the empty one\n"
                    "    the same SELECT with the full log in a transaction of its own: %.3f ms\n",
                    probes, fullTestMs / probes, emptyTestMs / probes, ownTransactionMs / probes);

        // The log row's INSERT, into the indexed log and into the copy
        // without the index, on the same connection, a transaction a row as
        // in an import, in turns of 25 rows.
        DbSession &db = *full->conn();
        const int insertTurns = 40, perTurn = 25;
        double indexedMs = 0, bareMs = 0;
        int row = 0;
        for (int turn = 0; turn < insertTurns; ++turn) {
            for (int side = 0; side < 2; ++side) {
                const bool indexed = (side + turn) % 2 == 0;
                t.restart();
                for (int k = 0; k < perTurn; ++k, ++row) {
                    const TDateTime at =
                        DateTimeConv::fromDateTime(QDateTime(QDate(2027, 1, 1), QTime(8, 0)).addSecs(60LL * row));
                    QString sql = full->saveKVDataSQL(1 + row % 6, 1 + row % 20, 1 + (row * 7919) % 5000, at,
                                                      100 + row % 997, 0, false, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
                    if (!indexed)
                        sql.replace(QStringLiteral("TBLKVONLINEDATA"), QStringLiteral("TBLKVONLINEDATA_BARE"));
                    db.startTransaction();
                    db.execute(sql);
                    db.commit();
                }
                (indexed ? indexedMs : bareMs) += t.nsecsElapsed() / 1e6;
            }
        }
        const int inserted = insertTurns * perTurn;
        std::printf("  the log row's INSERT at %d rows, %d rows each way, a transaction a row: %.3f ms a row with "
                    "the index, %.3f ms without it; ratio %.2f\n",
                    logRows, inserted, indexedMs / inserted, bareMs / inserted, indexedMs / bareMs);
        std::printf("machine load at the end: %s\n", qPrintable(loadAverage()));
        empty.reset();
        full.reset();
        unindexed.reset();
        ProgramFolder::setOverride(QString());
    }
    for (const QString &path : {emptyPath, fullPath, unindexedPath})
        isql(s.connect(path) + QStringLiteral("DROP DATABASE;\n"));
    return rc;
}
