#pragma once
// The 4M1A connector's customer export on Firebird, page by page, against the
// same page statements read bare: the customers filled, and the two sides
// timed in turns.
#include "BarePages.h"
#include "FourM1ADatabase.h"
#include "MachineLoad.h"
#include "MemoryStream.h"
#include "QtDbSession.h"

#include <QElapsedTimer>

#include <algorithm>

namespace benchfb {

// `customers` customers with keys from 1000 on in the database at `path`,
// filled through isql: QtSql's Firebird driver does not run an EXECUTE BLOCK
// without output.
inline bool fillCustomers(const Server &s, const QString &path, int customers)
{
    return isql(s.connect(path)
                + QStringLiteral("SET TERM ^ ;\n"
                                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < %1) DO BEGIN "
                                 "INSERT INTO FIRMALAR (IDFIRMALAR, CARIKODU, FIRMAADI, YETKILI1, VERGIDAIRESI, VERGINO, "
                                 "OZELKOD1, OZELKOD2, EMAIL, TEL1, RISKLIMITI, SATISISKONDO, VADEGUNSAYISI, ADRESI, "
                                 "ILCE, IL, KULLANILANFIYAT) VALUES (:I, 'C' || :I, 'Müşteri Gıda Ticaret ' || :I, "
                                 "'Yetkili ' || :I, 'Şişli', '123' || :I, 'BÖLGE', 'MARKET', 'c' || :I || "
                                 "'@example.com', '0212 555 00 00', 1000, 2, 30, 'Cadde ' || :I, 'Şişli', 'İstanbul', "
                                 "'2'); I = I + 1; END END^\nSET TERM ; ^\nCOMMIT;\n")
                      .arg(1000 + customers));
}

struct CustomerPages {
    qint64 exported = 0;            // records the export wrote, in the last round
    qint64 read = 0;                // values the bare side read, in the last round
    double exportMs = 1e300;        // the fastest round's sum over its pages
    double bareMs = 1e300;
    double exportFaults = 0;        // minor page faults a round, on average
    double bareFaults = 0;
    QString error;                  // a page where the two sides disagree
};

// The send path as the transport takes it: the start record (StartSend, not
// timed), then page by page the export's page (CreateCariStream into a stream
// of its own, as the transport hands one to each call) and the same page read
// bare, taking turns in both orders from one page to the next, so that the
// load of a shared machine falls on both sides alike.
inline CustomerPages customerPages(Tkv4m1ADM &dm, int rounds)
{
    CustomerPages r;
    const QSqlDatabase connection = static_cast<QtDbSession &>(*dm.conn()).database();
    QElapsedTimer t;
    for (int round = 0; round < rounds && r.error.isEmpty(); ++round) {
        double exportSum = 0, bareSum = 0;
        r.exported = 0;
        r.read = 0;
        {
            TStream start;
            dm.StartSend(start);
        }
        QString key = QStringLiteral("0");
        for (int pageNo = 0;; ++pageNo) {
            TStream page;
            BarePage bare;
            const auto readBare = [&] {
                const long faults = minorPageFaults();
                t.start();
                bare = readBarePage(connection, Tkv4m1ADM::cariPageSql(dm.MAXSENDRECCOUNT, key));
                bareSum += t.nsecsElapsed() / 1e6;
                r.bareFaults += double(minorPageFaults() - faults) / rounds;
            };
            const auto exportPage = [&] {
                const long faults = minorPageFaults();
                t.start();
                dm.CreateCariStream(page, key);
                exportSum += t.nsecsElapsed() / 1e6;
                r.exportFaults += double(minorPageFaults() - faults) / rounds;
            };
            if (pageNo % 2 == 0) {
                exportPage();
                readBare();
            } else {
                readBare();
                exportPage();
            }
            const qint64 n = page.Size() / qint64(sizeof(TCariRec));
            if (!bare.error.isEmpty() || bare.rows != n) {
                r.error = QStringLiteral("the bare page after %1: %2 rows, the export's %3. %4")
                              .arg(key)
                              .arg(bare.rows)
                              .arg(n)
                              .arg(bare.error);
                break;
            }
            if (n == 0)
                break;
            r.exported += n;
            r.read += bare.values;
            page.SetPosition((n - 1) * qint64(sizeof(TCariRec)));
            key = QString::number(page.ReadRecord<TCariRec>().KARTNO);
        }
        r.exportMs = std::min(r.exportMs, exportSum);
        r.bareMs = std::min(r.bareMs, bareSum);
    }
    return r;
}

} // namespace benchfb
