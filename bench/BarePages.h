#pragma once
// The bare side of the export benchmarks: page statements, keyed on their
// first column, each run on a forward-only QSqlQuery that reads every value
// of every row and keeps none, until a page comes back empty.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <functional>

struct BarePages {
    qint64 rows = 0;
    qint64 values = 0; // the values that were not null, so that none goes unread
    QString error;     // the driver's message when a statement failed
};

// `page(lastKey)` gives the statement of the page after the key, 0 first.
inline BarePages readBarePages(const QSqlDatabase &db, const std::function<QString(qint64 lastKey)> &page)
{
    BarePages read;
    for (qint64 last = 0;;) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(page(last))) {
            read.error = q.lastError().text();
            return read;
        }
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            last = q.value(0).toLongLong();
            for (int i = 1; i < columns; ++i)
                read.values += q.value(i).isNull() ? 0 : 1;
            ++rows;
        }
        if (rows == 0)
            return read;
        read.rows += rows;
    }
}
