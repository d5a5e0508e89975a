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

// One page statement: its rows, the values read and the last row's key.
struct BarePage {
    int rows = 0;
    qint64 values = 0;
    qint64 lastKey = 0;
    QString error;
};

inline BarePage readBarePage(const QSqlDatabase &db, const QString &sql)
{
    BarePage read;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        read.error = q.lastError().text();
        return read;
    }
    const int columns = q.record().count();
    while (q.next()) {
        read.lastKey = q.value(0).toLongLong();
        for (int i = 1; i < columns; ++i)
            read.values += q.value(i).isNull() ? 0 : 1;
        ++read.rows;
    }
    return read;
}

// `page(lastKey)` gives the statement of the page after the key, 0 first.
inline BarePages readBarePages(const QSqlDatabase &db, const std::function<QString(qint64 lastKey)> &page)
{
    BarePages read;
    for (qint64 last = 0;;) {
        const BarePage one = readBarePage(db, page(last));
        if (!one.error.isEmpty()) {
            read.error = one.error;
            return read;
        }
        if (one.rows == 0)
            return read;
        read.rows += one.rows;
        read.values += one.values;
        last = one.lastKey;
    }
}
