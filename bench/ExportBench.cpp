// The paged export driver against a bare fetch of the same pages, on SQLite
// and on Firebird. SQLite: 100,000 customers exported page by page into
// customer records (the engine's query, the row adapter, the 4M1A connector's
// customer filler and the stream) and the same page statements run on a
// forward-only QSqlQuery that reads every value of every row and keeps none.
// Firebird: the 4M1A connector's own customer export on a database this
// program creates from the connector's fixture (then drops), page by page
// against the same pages read bare, the two taking turns. Each page goes into
// a stream of its own, as the transport hands one to each call. Prints both
// times, their ratio (the driver should cost at most 1.1 times the bare
// fetch) and the minor page faults of each side, which a busy machine does
// not change.
//
//   source /tmp/ci-db/env.sh; build/bench/export_bench [customers] [page size]
// Figures mean something only from an optimised build (Release).
#include "FirebirdCustomerPages.h"
#include "ExportDriver.h"
#include "FixedText.h"
#include "ProgramFolder.h"
#include "QtDbSession.h"
#include "kv4m1ADM.h"
#include "kvUniDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

namespace {
class BenchConnector : public TkvUniversalDataMod {
public:
    explicit BenchConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
};

QString pageSql(int pageSize, const QString &afterKey)
{
    return QStringLiteral(
               "SELECT IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, FIRMAADI, FIRMAADI AS FIRMAUNVANI, YETKILI1 AS "
               "YETKILI, BAKIYE, BAKIYE AS TLBAKIYE, VERGIDAIRESI, VERGINO, OZELKOD1 AS KOD1, OZELKOD2 AS KOD2, "
               "OZELKOD3 AS KOD3, OZELKOD4 AS KOD4, EMAIL, WEB AS URL, TEL1 AS TELEFON1, TEL2 AS TELEFON2, CEPTEL1 AS "
               "TELEFON3, FAX AS FAKS, RISKLIMITI, SATISISKONDO AS SATISISKONTO, ALISISKONDO AS ALISISKONTO, "
               "VADEGUNSAYISI AS OPSIYONGUN, ADRESI AS ADRES, IL AS SEHIR, ILCE, FIYATGRUBU, KAYITTARIHI FROM FIRMALAR "
               "WHERE IDFIRMALAR > ")
           + afterKey + QStringLiteral(" ORDER BY IDFIRMALAR LIMIT ") + QString::number(pageSize);
}

void fill(QtDbSession &db, int customers)
{
    db.execute(QStringLiteral(
        "CREATE TABLE FIRMALAR (IDFIRMALAR INTEGER NOT NULL PRIMARY KEY, CARIKODU VARCHAR(30), FIRMAADI VARCHAR(200), "
        "YETKILI1 VARCHAR(60), BAKIYE DOUBLE PRECISION, VERGIDAIRESI VARCHAR(60), VERGINO VARCHAR(30), OZELKOD1 "
        "VARCHAR(100), OZELKOD2 VARCHAR(100), OZELKOD3 VARCHAR(100), OZELKOD4 VARCHAR(100), EMAIL VARCHAR(100), WEB "
        "VARCHAR(100), TEL1 VARCHAR(30), TEL2 VARCHAR(30), CEPTEL1 VARCHAR(30), FAX VARCHAR(30), RISKLIMITI DOUBLE "
        "PRECISION, SATISISKONDO VARCHAR(10), ALISISKONDO VARCHAR(10), VADEGUNSAYISI INTEGER, ADRESI VARCHAR(200), IL "
        "VARCHAR(40), ILCE VARCHAR(40), FIYATGRUBU INTEGER, KAYITTARIHI DATE)"));
    db.startTransaction();
    db.execute(QStringLiteral(
                   "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                   "INSERT INTO FIRMALAR SELECT g, 'C' || g, 'Müşteri Gıda Ticaret ' || g, 'Yetkili ' || g, g * 1.5, "
                   "'Şişli', '123' || g, 'BÖLGE', 'MARKET', NULL, NULL, 'c' || g || '@example.com', NULL, "
                   "'0212 555 00 00', NULL, NULL, NULL, 1000, '2', '0', 30, 'Cadde ' || g, 'İstanbul', 'Şişli', 2, "
                   "'2026-12-17' FROM s")
                   .arg(customers));
    db.commit();
}

// The SQLite figures; 0 when the driver wrote every customer the bare side read.
int sqliteFigures(int customers, int pageSize)
{
    QTemporaryDir home;
    ProgramFolder::setOverride(home.path());
    std::unique_ptr<BenchConnector> dm(TkvUniversalDataMod::Create<BenchConnector>());
    dm->MAXSENDRECCOUNT = pageSize;
    auto owned = std::make_unique<QtDbSession>();
    QtDbSession &db = *owned;
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = home.filePath(QStringLiteral("bench.sqlite"));
    db.open(s);
    dm->setConn(std::move(owned));
    fill(db, customers);

    // The fastest of nine rounds each, taken in turns and in both orders,
    // so that neither side profits from a cache the other warmed and a
    // busy machine disturbs the figures least.
    const int rounds = 9;
    double driverMs = 1e300, bareMs = 1e300, driverFaults = 0, bareFaults = 0;
    qint64 exported = 0, fetched = 0;
    QElapsedTimer t;
    const auto driver = [&] {
        const long faults = minorPageFaults();
        t.start();
        exported = 0;
        QString key = QStringLiteral("0");
        for (;;) {
            TStream page;
            const int n = ExportDriver(*dm).page<TCariRec>(key, pageSql, page, Tkv4m1ADM::fillCari);
            if (n == 0)
                break;
            exported += n;
            page.SetPosition((n - 1) * qint64(sizeof(TCariRec)));
            key = QString::number(page.ReadRecord<TCariRec>().KARTNO);
        }
        driverMs = std::min(driverMs, t.nsecsElapsed() / 1e6);
        driverFaults += double(minorPageFaults() - faults) / rounds;
    };
    QSqlDatabase connection = db.database();
    qint64 read = 0;
    const auto bare = [&] {
        const long faults = minorPageFaults();
        t.start();
        const BarePages pages = readBarePages(connection, [&](qint64 last) {
            return pageSql(pageSize, QString::number(last));
        });
        if (!pages.error.isEmpty())
            throw KvDatabaseError(pages.error);
        fetched = pages.rows;
        read = pages.values;
        bareMs = std::min(bareMs, t.nsecsElapsed() / 1e6);
        bareFaults += double(minorPageFaults() - faults) / rounds;
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            driver();
            bare();
        } else {
            bare();
            driver();
        }
    }
    std::printf("SQLite customers: %lld exported in pages of %d through the export driver: %.1f ms; the same pages "
                "read bare on a forward-only query (%lld rows): %.1f ms; ratio %.2f (goal <= 1.1)\n"
                "  minor page faults a round: %.0f exporting, %.0f reading bare\n",
                exported, pageSize, driverMs, fetched, bareMs, driverMs / bareMs, driverFaults, bareFaults);
    connection = QSqlDatabase();
    dm.reset();
    ProgramFolder::setOverride(QString());
    return exported == fetched && exported == customers && read > 0 ? 0 : 1;
}

// The Firebird figures, on a database of the 4M1A fixture with `customers`
// customers more; 0 when both sides agreed on every page.
int firebirdFigures(int customers, int pageSize)
{
    const benchfb::Server s = benchfb::Server::fromEnvironment();
    const QString path = s.folder + QStringLiteral("/kvexport_bench_%1.fdb").arg(QCoreApplication::applicationPid());
    if (!s.create(path, QStringLiteral(KV_4M1A_FIXTURE)))
        return 1;
    int rc = 0;
    {
        QTemporaryDir home;
        ProgramFolder::setOverride(home.path());
        std::unique_ptr<Tkv4m1ADM> dm = benchfb::connector(s, home.path(), path, pageSize);
        if (!benchfb::fillCustomers(s, path, customers))
            rc = 1;
        const qint64 all =
            dm->conn()
                ->select(QStringLiteral("SELECT COUNT(*) FROM FIRMALAR F WHERE COALESCE(IDPERSONEL, -1) < 1 AND "
                                        "COALESCE(F.DURUMU, 0) = 0"))
                .value(0, 0)
                .toLongLong();
        const benchfb::CustomerPages pages = rc == 0 ? benchfb::customerPages(*dm, 3) : benchfb::CustomerPages{};
        if (!pages.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(pages.error));
            rc = 1;
        }
        std::printf("Firebird customers: %lld exported in pages of %d through the 4M1A connector's export: %.1f ms; "
                    "the same pages read bare on a forward-only query: %.1f ms; ratio %.2f (goal <= 1.1)\n"
                    "  minor page faults a round: %.0f exporting, %.0f reading bare\n",
                    pages.exported, dm->MAXSENDRECCOUNT, pages.exportMs, pages.bareMs, pages.exportMs / pages.bareMs,
                    pages.exportFaults, pages.bareFaults);
        if (pages.exported != all || pages.read == 0)
            rc = 1;
        dm.reset();
        ProgramFolder::setOverride(QString());
    }
    s.drop(path);
    return rc;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point under any locale
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pageSize = argc > 2 ? std::atoi(argv[2]) : 128; // the settings' MAXSENDRECORD
    std::printf("machine: %s at the start\n", qPrintable(machineLoad()));
    int rc = 0;
    try {
        rc |= sqliteFigures(customers, pageSize);
        rc |= firebirdFigures(customers, pageSize);
    } catch (const KvError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        rc = 1;
    }
    std::printf("machine load at the end: %s\n", qPrintable(loadAverage()));
    return rc;
}
