#include "ExportDriver.h"

#include "HandheldKeys.h"
#include "kvUniDM.h"

int ExportDriver::pageSize() const
{
    return FDm.MAXSENDRECCOUNT;
}

QString ExportDriver::afterKey(const QString &uS)
{
    return PagingKeySql(uS);
}

void ExportDriver::forEachRow(const QString &sql, const std::function<void(const ResultRow &)> &each)
{
    const std::unique_ptr<TkvQuery> q = FDm.CreateQ();
    FDm.openQ(sql, q.get());
    struct Close {
        TkvUniversalDataMod &dm;
        TkvQuery *q;
        ~Close() { dm.closeQ(q); }
    } close{FDm, q.get()};
    ResultRow row(q->Result);
    for (int i = 0; i < q->Result.rowCount(); ++i)
        each(row.at(i));
}

TStartSendRec ExportDriver::startSendCounts(const QString &sql, const char *agreementsColumn)
{
    TStartSendRec r{};
    bool read = false;
    forEachRow(sql, [&](const ResultRow &row) {
        if (read)
            return;
        r.CARI = row.integer("CARI");
        r.STOK = row.integer("STOK");
        r.PICTURE = row.integer("PICTURE");
        r.BIRIM = row.integer("BIRIM");
        r.PERSONEL = row.integer("PERSONEL");
        r.DEPO = row.integer("DEPO");
        r.KASA = row.integer("KASA");
        r.BANKA = row.integer("BANKA");
        if (agreementsColumn)
            r.cardAgreements = row.integer(agreementsColumn);
        read = true;
    });
    return r;
}

bool ExportDriver::picture(const QString &sql, TStream &S, const char *keyColumn, const char *pictureColumn)
{
    bool written = false;
    forEachRow(sql, [&](const ResultRow &row) {
        if (written)
            return;
        const qint32 id = row.integer(keyColumn);
        const QByteArray bytes = row.value(row.column(pictureColumn)).toByteArray();
        S.Write(&id, sizeof id);
        S.Write(bytes.constData(), bytes.size());
        written = true;
    });
    return written;
}
