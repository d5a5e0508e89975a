// The toolkit on Firebird, on a database this program creates from the 4M1A
// connector's fixture and fills itself (then drops):
// - the customer export through the paged export driver against the same
//   page statements on a forward-only QSqlQuery that reads every value and
//   keeps none, the two taking turns page by page: at most 1.1 times;
// - invoices of ten lines imported through the import runner against the
//   same statements sent bare, one statement a round trip on the same
//   connection, a transaction a document, in turns of 10 documents: at most
//   1.3 times. The bare side is
//   the document's own rows written and nothing else; the import adds the
//   duplicate test, the price and key look-ups, the archive copies, the log
//   row, the savepoint a refused statement goes back to, and the engine's
//   error handling. The ratio is of the sums; the
//   median of the turns' own ratios is printed too. Printed beside it, for a document
//   of each side: the commits (from the server's transaction numbers), the
//   round trips (counted by a relay on the loopback) and the pages written.
//
//   source /tmp/ci-db/env.sh; build/bench/fourm1a_bench [customers] [invoices] [page size]
// Figures mean something only from an optimised build (Release).
#include "BenchInvoice.h"
#include "FirebirdCustomerPages.h"
#include "IncomingRecords.h"
#include "LoopbackRelay.h"
#include "FixedText.h"
#include "ProgramFolder.h"
#include "QtDbSession.h"
#include "kv4m1ADM.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <cstdio>


namespace {
// The columns of the export, without paging: what a bare fetch reads.
const char *const kBareSql =
    "Select IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, LEFT(F.FIRMAADI, 64) AS FIRMAADI, FIRMAADI AS FIRMAUNVANI, "
    "YETKILI1 AS YETKILI, (SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR)) AS BAKIYE, (SELECT BAKIYE FROM "
    "FIRMABAKIYE(F.IDFIRMALAR)) AS TLBAKIYE, VERGIDAIRESI, VERGINO, LEFT(OZELKOD1, 64) AS KOD1, LEFT(OZELKOD2, 64) "
    "AS KOD2, LEFT(OZELKOD3, 64) AS KOD3, LEFT(OZELKOD4, 64) AS KOD4, EMAIL, WEB AS URL, TEL1 AS TELEFON1, TEL2 AS "
    "TELEFON2, CEPTEL1 AS TELEFON3, FAX AS FAKS, RISKLIMITI, SATISISKONDO AS SATISISKONTO, ALISISKONDO AS "
    "ALISISKONTO, VADEGUNSAYISI AS OPSIYONGUN, COALESCE(ADRESI, ' ') || COALESCE(ILCE, ' ') || COALESCE(IL, ' ') AS "
    "ADRES, IL AS SEHIR, ILCE, CASE KULLANILANFIYAT WHEN '0' THEN 1 WHEN '1' THEN 1 WHEN '2' THEN 2 WHEN '3' THEN 3 "
    "WHEN '4' THEN 4 ELSE 1 END AS FIYATGRUBU, (Select cast('Now' as date) from rdb$database) AS KAYITTARIHI FROM "
    "FIRMALAR F WHERE COALESCE(IDPERSONEL, -1) < 1 AND COALESCE(F.DURUMU, 0) = 0 ORDER BY IDFIRMALAR";
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int invoices = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int pageSize = argc > 3 ? std::atoi(argv[3]) : 128; // the settings' MAXSENDRECORD
    const benchfb::Server s = benchfb::Server::fromEnvironment();
    const QString path = s.folder + QStringLiteral("/kv4m1a_bench_%1.fdb").arg(QCoreApplication::applicationPid());
    if (!s.create(path, QStringLiteral(KV_4M1A_FIXTURE)))
        return 1;
    int rc = 0;
    {
        QTemporaryDir home;
        ProgramFolder::setOverride(home.path());
        std::unique_ptr<Tkv4m1ADM> dm = benchfb::connector(s, home.path(), path, pageSize);
        dm->setCommandLineArguments({QStringLiteral("-U")});
        dm->checkExtraTable();
        DbSession &db = *dm->conn();
        if (!benchfb::fillCustomers(s, path, customers))
            return 1;

        // The customer export page by page against the same pages read bare,
        // the fastest of three rounds; for reference, all rows in one query.
        QElapsedTimer t;
        const benchfb::CustomerPages pages = benchfb::customerPages(*dm, 3);
        if (!pages.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(pages.error));
            rc = 1;
        }
        const qint64 exported = pages.exported, read = pages.read;
        int bareRows = 0;
        double bareMs = 1e300;
        for (int round = 0; round < 3; ++round) {
            t.start();
            bareRows = db.select(QLatin1String(kBareSql)).rowCount();
            bareMs = std::min(bareMs, t.nsecsElapsed() / 1e6);
        }
        std::printf("Firebird customers: %lld exported in pages of %d through the export driver: %.1f ms; the same "
                    "pages read bare on a forward-only query: %.1f ms; ratio %.2f (goal <= 1.1)\n",
                    exported, dm->MAXSENDRECCOUNT, pages.exportMs, pages.bareMs, pages.exportMs / pages.bareMs);
        std::printf("  for reference, all %d rows fetched bare in one query: %.1f ms\n", bareRows, bareMs);
        if (exported != bareRows || read == 0)
            rc = 1;

        const auto importInvoices = [&](int from, int to) {
            for (int n = from; n < to; ++n) {
                TStream s = benchfb::tenLineInvoice(n);
                dm->ReadFatura(ftSatis, s);
            }
        };
        const auto lastDocKey = [&] {
            return dm->conn()->select(QStringLiteral("SELECT GEN_ID(ALISSATIS_GEN, 0) FROM RDB$DATABASE")).value(0, 0).toLongLong();
        };
        // The documents' rows are taken out before their statements are sent
        // again bare, so that the statements find their keys free.
        const auto removeDocumentsAfter = [&](qint64 key) {
            DbSession &db = *dm->conn();
            db.startTransaction();
            for (const char *table : {"STOKHAREKET", "CARIHAREKETLER", "ALISSATIS"})
                db.execute(QStringLiteral("DELETE FROM %1 WHERE IDALISSATIS > %2").arg(QLatin1String(table)).arg(key));
            db.commit();
        };
        // The archive holds each statement as it ran, in order within every
        // second.
        const auto archivedStatements = [&] {
            QStringList archived;
            QDirIterator it(home.path() + QStringLiteral("/SQL/RUN"), {QStringLiteral("*.SQL")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                archived << it.next();
            static const QRegularExpression numbered(QStringLiteral("_(\\d{6})(?:_(\\d+))?\\.SQL$"));
            const auto order = [](const QString &name) {
                const QRegularExpressionMatch m = numbered.match(name);
                return std::pair<int, int>(m.captured(1).toInt(), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
            };
            std::sort(archived.begin(), archived.end(),
                      [&](const QString &a, const QString &b) { return order(a) < order(b); });
            return archived;
        };
        // The same statements sent bare on the connector's connection, one a
        // round trip, a transaction a document: the number sent, or -1.
        const auto sendBare = [&](const QStringList &files) {
            int sent = 0;
            // The connection itself, released again before the session closes.
            QSqlDatabase bare = static_cast<QtDbSession &>(*dm->conn()).database();
            bool inDocument = false;
            for (const QString &file : files) {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                const QString sql = QString::fromUtf8(f.readAll()).trimmed();
                // A document begins with its ALISSATIS row.
                if (sql.startsWith(QLatin1String("INSERT INTO ALISSATIS"))) {
                    if (inDocument)
                        bare.commit();
                    bare.transaction();
                    inDocument = true;
                }
                QSqlQuery q(bare);
                if (!q.exec(sql)) {
                    std::fprintf(stderr, "bare statement failed: %s\n", qPrintable(q.lastError().text()));
                    return -1;
                }
                ++sent;
            }
            if (inDocument)
                bare.commit();
            return sent;
        };
        // What the server counts on the connection: its transaction numbers
        // (each read is a transaction of its own) and the pages it wrote.
        struct ServerCounts {
            qint64 transaction, pageWrites;
        };
        const auto serverCounts = [&] {
            const DbResult r = dm->conn()->select(QStringLiteral(
                "SELECT CURRENT_TRANSACTION, (SELECT io.MON$PAGE_WRITES FROM MON$ATTACHMENTS a JOIN MON$IO_STATS io "
                "ON io.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION) FROM RDB$DATABASE"));
            return ServerCounts{r.value(0, 0).toLongLong(), r.value(0, 1).toLongLong()};
        };
        const auto commitsBetween = [](const ServerCounts &a, const ServerCounts &b) { return b.transaction - a.transaction - 1; };

        // Chunks of documents imported, then the same statements sent bare,
        // in turn, so that a change in the machine's load weighs on both sides
        // alike.
        const int chunk = 10;
        double importMs = 0, bareImportMs = 0;
        qint64 importCommits = 0, bareCommits = 0, importPageWrites = 0, barePageWrites = 0;
        int sent = 0;
        qsizetype archivedCount = 0;
        // Each turn's ratio: their median is less moved by a burst of load
        // that falls on one side of a turn only.
        std::vector<double> turnRatios;
        for (int from = 0; from < invoices; from += chunk) {
            const qint64 firstDoc = lastDocKey();
            const ServerCounts beforeImport = serverCounts();
            t.restart();
            importInvoices(from, std::min(invoices, from + chunk));
            const double turnImportMs = t.nsecsElapsed() / 1e6;
            importMs += turnImportMs;
            const ServerCounts afterImport = serverCounts();
            importCommits += commitsBetween(beforeImport, afterImport);
            importPageWrites += afterImport.pageWrites - beforeImport.pageWrites;
            const QStringList archived = archivedStatements();
            removeDocumentsAfter(firstDoc);
            const ServerCounts beforeBare = serverCounts();
            t.restart();
            const int chunkSent = sendBare(archived.mid(archivedCount));
            const double turnBareMs = t.nsecsElapsed() / 1e6;
            bareImportMs += turnBareMs;
            turnRatios.push_back(turnImportMs / turnBareMs);
            const ServerCounts afterBare = serverCounts();
            bareCommits += commitsBetween(beforeBare, afterBare);
            barePageWrites += afterBare.pageWrites - beforeBare.pageWrites;
            archivedCount = archived.size();
            if (chunkSent < 0) {
                rc = 1;
                break;
            }
            sent += chunkSent;
        }
        const qint64 docs = dm->conn()->select(QStringLiteral("SELECT COUNT(*) FROM ALISSATIS")).value(0, 0).toLongLong();
        if (docs != invoices || sent != invoices * 12)
            rc = 1;

        // Round trips, counted by a relay on another run of documents: the
        // relay's own hop would weigh on the times above.
        const int counted = std::min(invoices, 50);
        qint64 importTrips = 0, bareTrips = 0;
        {
            LoopbackRelay relay(s.host.toStdString(), s.port.toInt());
            dm->FPort = QString::number(relay.port());
            dm->ConnectToDB();
            const qint64 countedFirstDoc = lastDocKey();
            qint64 trips = relay.roundTrips();
            importInvoices(invoices, invoices + counted);
            importTrips = relay.roundTrips() - trips;
            const QStringList all = archivedStatements();
            removeDocumentsAfter(countedFirstDoc);
            trips = relay.roundTrips();
            if (sendBare(all.mid(archivedCount)) != counted * 12)
                rc = 1;
            bareTrips = relay.roundTrips() - trips;
            dm->FPort = s.port;
            dm->ConnectToDB();
        }
        const bool forcedWrites =
            dm->conn()->select(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).value(0, 0).toInt() == 1;
        std::printf("Firebird invoices: %d of 10 lines imported through the import runner in %.1f ms (%.2f ms each); "
                    "the same %d statements sent bare, one a round trip: %.1f ms (%.2f ms a document); ratio %.2f "
                    "(goal <= 1.3)\n",
                    invoices, importMs, importMs / invoices, sent, bareImportMs, bareImportMs / invoices,
                    importMs / bareImportMs);
        std::sort(turnRatios.begin(), turnRatios.end());
        if (!turnRatios.empty())
            std::printf("  the %zu turns of %d documents each: median ratio %.2f (quartiles %.2f and %.2f)\n",
                        turnRatios.size(), chunk, turnRatios[turnRatios.size() / 2], turnRatios[turnRatios.size() / 4],
                        turnRatios[turnRatios.size() * 3 / 4]);
        std::printf("  a document imported: %.2f commits, %.1f round trips, %.1f page writes; sent bare: %.2f commits, "
                    "%.1f round trips, %.1f page writes (forced writes %s; round trips of %d more documents)\n",
                    double(importCommits) / invoices, double(importTrips) / counted, double(importPageWrites) / invoices,
                    double(bareCommits) / invoices, double(bareTrips) / counted, double(barePageWrites) / invoices,
                    forcedWrites ? "on" : "off", counted);
        dm.reset();
        ProgramFolder::setOverride(QString());
    }
    s.drop(path);
    return rc;
}
