/*
 * Runs export queries in two ways. Record exports go through readRows, which hands over rows while
 * the query is being read and can undo the stream; pictures and start counts go through
 * forEachRow, which holds the whole result. Paging keeps its last row count in the data module, so
 * it outlives a single driver object.
 */
#include "ExportDriver.h"

#include "HandheldKeys.h"
#include "kvUniDM.h"

#include <algorithm>
#include <optional>

int ExportDriver::pageSize() const
{
    return FDm.MAXSENDRECCOUNT;
}

QString ExportDriver::afterKey(const QString &uS)
{
    return PagingKeySql(uS);
}

qint64 ExportDriver::roomForPage() const
{
    // A negative page size counts as 0, so the reserve never shrinks below the stream position.
    // With 500 rows last time and a page size of 200, room is made for 200.
    return std::min(FDm.lastPageRows(), qint64(std::max(pageSize(), 0)));
}

void ExportDriver::pageReturned(int rows)
{
    FDm.setLastPageRows(rows);
}

void ExportDriver::forEachRow(const QString &sql, const std::function<void(const ResultRow &)> &each)
{
    const std::unique_ptr<TkvQuery> q = FDm.CreateQ();
    FDm.openQ(sql, q.get());
    // Declared after q and so destroyed before it: closeQ still gets a live query, also when a row
    // callback throws.
    struct Close {
        TkvUniversalDataMod &dm;
        TkvQuery *q;
        ~Close() { dm.closeQ(q); }
    } close{FDm, q.get()};
    ResultRow row(q->Result);
    for (int i = 0; i < q->Result.rowCount(); ++i)
        each(row.at(i));
}

void ExportDriver::readRows(const QString &sql, TStream &S, const std::function<void(const ResultRow &)> &each)
{
    const qint64 size = S.Size(), position = S.Position();
    // Stays true if the callback throws, which tells the catch block a filler's failure from the
    // query's own.
    bool inRow = false;
    // One adapter for the rows of the query, so that the fillers look each
    // name up once.
    std::optional<ResultRow> row;
    const DbRow *reading = nullptr;
    try {
        FDm.readRowsQ(sql, [&](const DbRow &current) {
            inRow = true;
            // The adapter is rebuilt only when the row object's address changes; a reused object
            // keeps the column lookups already made.
            if (reading != &current) {
                row.emplace(current);
                reading = &current;
            }
            each(*row);
            inRow = false;
        });
    } catch (...) {
        // Records of a query that failed halfway are not handed on as if
        // they were all there were.
        if (!inRow) {
            // Only a query failure rolls back; after a filler's failure the records already
            // written stay.
            S.SetSize(size);
            S.SetPosition(position);
        }
        throw;
    }
}

TStartSendRec ExportDriver::startSendCounts(const QString &sql, const char *agreementsColumn)
{
    TStartSendRec r{};
    bool read = false;
    forEachRow(sql, [&](const ResultRow &row) {
        // Later rows are skipped, and without any row every count stays 0.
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
        // The key goes out as four raw bytes with no length after it, so the picture is whatever
        // follows.
        S.Write(&id, sizeof id);
        S.Write(bytes.constData(), bytes.size());
        written = true;
    });
    return written;
}
