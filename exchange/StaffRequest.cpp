#include "StaffRequest.h"

#include "IncomingRecords.h"
#include "KvError.h"
#include "ResultRow.h"
#include "kvUniDM.h"

namespace StaffRequest {

void toTransfer(TkvUniversalDataMod &dm, int id, const Road &road, const std::function<void(TStream &)> &import)
{
    const std::unique_ptr<TkvQuery> q = dm.CreateQ();
    dm.openQ(road.requestSql, q.get());
    if (q->RecordCount() == 0) {
        dm.closeQ(q.get());
        // A conversion the form would mark done must not book nothing quietly.
        if (!road.notFound.isEmpty())
            throw KvError(road.notFound.arg(id));
        return;
    }
    const QDateTime now = dm.currentTime();
    TDepoHareketBaslikRec h{};
    {
        const ResultRow row(q->Result);
        h.DEPOID = road.fromDepo;
        h.GIRDEPOID = row.integer("DEPO");
        h.TARIH = row.dateTime("TARIH");
        h.TUTARI = row.number("TUTAR");
        h.PERSONELID = row.integer("PLASIYER");
    }
    h.KAYITTARIHI = DateTimeConv::fromDateTime(now);
    h.YIL = now.date().year();
    h.AY = now.date().month();
    h.VADE = DateTimeConv::fromDate(now.date());
    MemoryStream M;
    M.WriteRecord(h);
    dm.closeQ(q.get());

    dm.openQ(road.linesSql, q.get());
    const int lines = q->RecordCount();
    {
        ResultRow row(q->Result);
        for (int i = 0; i < lines; ++i) {
            row.at(i);
            TDepoHareketSatirRec l{};
            l.STOKID = row.integer("STOKID");
            l.BIRIMID = row.integer("BIRIMID");
            l.MIKTAR = row.number("MIKTAR");
            M.WriteRecord(l);
        }
    }
    dm.closeQ(q.get());
    if (lines == 0 && !road.withoutLines.isEmpty())
        throw KvError(road.withoutLines.arg(id));
    M.SetPosition(0);
    import(M);
}

} // namespace StaffRequest
