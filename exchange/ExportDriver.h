#pragma once
// The one export driver: the shape of every master-data export. Each row of
// the query, in the order the query returns them, becomes one record through
// a filler, filled straight from the query's current row as the query is
// read: no page of rows is held. The query goes through the engine
// (readRowsQ: the open-transaction waits, the error files on a failure). A
// paged export asks for at most the settings' page size (MAXSENDRECORD) of
// rows whose key is above the last key the transport received (uS, checked
// to be an integer before it enters the statement), so that the transport
// asks again until a page comes back empty. Paged streams are rewound after
// writing; whole exports say whether theirs is (the rewind rule of each
// export).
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
    // The filler runs no statement. Returns the number of records written.
    // When the query fails the stream is left as it was; a failing filler
    // ends the export.
    template <HandheldRecord R, class Fill>
    int rows(const QString &sql, TStream &S, Rewind rewind, Fill fill)
    {
        int written = 0;
        readRows(sql, S, [&](const ResultRow &row) {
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
        // The transport hands each page a stream of its own. Grown from empty
        // record by record, it doubled its buffer eight times a page of
        // customers, and the allocator gave the freed megabyte back to the
        // system after each page, to map it afresh for the next: the export
        // took seven times the fetch. Room for the rows the last page
        // returned, taken at once, is reused page after page. Never room for
        // the page size itself: that is a setting, and a large one must not
        // take its memory for a short page.
        S.Reserve(S.Position() + roomForPage() * qint64(sizeof(R)));
        const int written = rows<R>(sql(pageSize(), afterKey(uS)), S, Rewind::Yes, fill);
        pageReturned(written);
        return written;
    }
    template <HandheldRecord R, class Sql>
    int page(const QString &uS, Sql sql, TStream &S)
    {
        return page<R>(uS, sql, S, [](const ResultRow &row, R &rec) { FillRecord(row, rec); });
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

    // The query on a query of its own (CreateQ, openQ, closeQ), its result
    // held whole, each row handed to `each`, the query freed (also when `each`
    // raises). `each` may run statements of its own.
    void forEachRow(const QString &sql, const std::function<void(const ResultRow &)> &each);

private:
    // Records of room a page takes before its first row: as many as the last
    // page returned, never more than a page.
    qint64 roomForPage() const;
    void pageReturned(int rows);
    // Each row of `sql` handed to `each` as the query is read; the stream
    // back to its size and position of before when the query fails.
    void readRows(const QString &sql, TStream &S, const std::function<void(const ResultRow &)> &each);

    TkvUniversalDataMod &FDm;
};
