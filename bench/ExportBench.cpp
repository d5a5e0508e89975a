// The paged export driver against a bare fetch of the same pages, on SQLite:
// 100,000 customers exported page by page into customer records (the engine's
// query, the row adapter, the 4M1A connector's customer filler and the
// stream) and the same page statements run on a forward-only QSqlQuery that
// reads every value of every row and keeps none. Prints both times and their
// ratio; the driver should cost at most 1.1 times the bare fetch. The
// Firebird figure is fourm1a_bench's, on the 4M1A connector's own export.
//
//   build/bench/export_bench [customers] [page size]
// Figures mean something only from an optimised build (Release).
#include "BarePages.h"
#include "ExportDriver.h"
#include "FixedText.h"
#include "ProgramFolder.h"
#include "QtDbSession.h"
#include "kv4m1ADM.h"
#include "kvUniDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pageSize = argc > 2 ? std::atoi(argv[2]) : 128; // the settings' MAXSENDRECORD
    QTemporaryDir home;
    ProgramFolder::setOverride(home.path());
    try {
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
        double driverMs = 1e300, bareMs = 1e300;
        qint64 exported = 0, fetched = 0;
        QElapsedTimer t;
        const auto driver = [&] {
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
        };
        QSqlDatabase connection = db.database();
        qint64 read = 0;
        const auto bare = [&] {
            t.start();
            const BarePages pages = readBarePages(connection, [&](qint64 last) {
                return pageSql(pageSize, QString::number(last));
            });
            if (!pages.error.isEmpty())
                throw KvDatabaseError(pages.error);
            fetched = pages.rows;
            read = pages.values;
            bareMs = std::min(bareMs, t.nsecsElapsed() / 1e6);
        };
        for (int round = 0; round < 9; ++round) {
            if (round % 2 == 0) {
                driver();
                bare();
            } else {
                bare();
                driver();
            }
        }
        std::printf("SQLite customers: %lld exported in pages of %d through the export driver: %.1f ms; the same pages "
                    "read bare on a forward-only query (%lld rows): %.1f ms; ratio %.2f (goal <= 1.1)\n",
                    exported, pageSize, driverMs, fetched, bareMs, driverMs / bareMs);
        connection = QSqlDatabase();
        dm.reset();
        ProgramFolder::setOverride(QString());
        return exported == fetched && exported == customers && read > 0 ? 0 : 1;
    } catch (const KvError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
