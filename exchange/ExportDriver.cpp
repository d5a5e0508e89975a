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
