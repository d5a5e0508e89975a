#pragma once
// The one export driver: the shape of every master-data export. The query
// runs on a query of its own (CreateQ, openQ, closeQ: the engine's error
// files on a failure), each row in the order the query returns them becomes
// one record through a filler, and the query is freed. A paged export asks
// for at most the settings' page size (MAXSENDRECORD) of rows whose key is
// above the last key the transport received (uS, checked to be an integer
// before it enters the statement), so that the transport asks again until
// a page comes back empty. Paged streams are rewound after writing; whole
// exports say whether theirs is (the rewind rule of each export).
#include "MemoryStream.h"
#include "OutgoingRecords.h"
#include "RecordFillers.h"
#include "RecordLayout.h"
#include "ResultRow.h"

#include <QString>

#include <functional>

class TkvUniversalDataMod;

enum class Rewind { No, Yes };

class ExportDriver {
public:
    explicit ExportDriver(TkvUniversalDataMod &dm) : FDm(dm) {}

    // Rows per page: the settings' MAXSENDRECORD.
    int pageSize() const;
    // The paging key as the integer text a statement compares the key with.
    static QString afterKey(const QString &uS);

    // Every row of `sql` as one record R, filled by fill(row, record) from a
    // zeroed record (the record's own filler, FillRecord, when none is given).
    // Returns the number of records written.
    template <HandheldRecord R, class Fill>
    int rows(const QString &sql, TStream &S, Rewind rewind, Fill fill)
    {
        int written = 0;
        forEachRow(sql, [&](const ResultRow &row) {
            if (written == 0)
                S.Reserve(S.Size() + qint64(row.result().rowCount()) * qint64(sizeof(R)));
            S.template WriteRecordInPlace<R>([&](R &rec) { fill(row, rec); });
            ++written;
        });
        if (rewind == Rewind::Yes)
            S.SetPosition(0);
        return written;
    }
    template <HandheldRecord R>
    int rows(const QString &sql, TStream &S, Rewind rewind)
    {
        return rows<R>(sql, S, rewind, [](const ResultRow &row, R &rec) { FillRecord(row, rec); });
    }

    // One page: sql(pageSize(), afterKey(uS)) gives the statement; the
    // stream is rewound.
    template <HandheldRecord R, class Sql, class Fill>
    int page(const QString &uS, Sql sql, TStream &S, Fill fill)
    {
        return rows<R>(sql(pageSize(), afterKey(uS)), S, Rewind::Yes, fill);
    }
    template <HandheldRecord R, class Sql>
    int page(const QString &uS, Sql sql, TStream &S)
    {
        return rows<R>(sql(pageSize(), afterKey(uS)), S, Rewind::Yes);
    }

    // The next picture: the first row's key as a 32-bit integer, then the
    // picture's bytes as stored; nothing when the query finds none. Returns
    // whether one was written.
    bool picture(const QString &sql, TStream &S, const char *keyColumn, const char *pictureColumn);

    // The counts of the start record from the first row of `sql`: columns
    // CARI, STOK, PICTURE, BIRIM, PERSONEL, DEPO, KASA and BANKA, and the
    // card agreements in `agreementsColumn` (none when null: the ERP has no
    // agreements). The connector sets the rest.
    TStartSendRec startSendCounts(const QString &sql, const char *agreementsColumn = nullptr);

    // The query on a query of its own, each row handed to `each`, the query
    // freed (also when `each` raises).
    void forEachRow(const QString &sql, const std::function<void(const ResultRow &)> &each);

private:
    TkvUniversalDataMod &FDm;
};
