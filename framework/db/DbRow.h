#pragma once
// The current row of a query read front to back (DbSession::forEachRow):
// one row's values, replaced by the next row's, and the columns as a result
// without rows describes them. A caller that turns each row into something of
// its own reads it so, and no result is held.
#include "DbResult.h"

#include <QVariant>

#include <vector>

class DbRow {
public:
    DbRow() = default;
    explicit DbRow(DbResult columns) : FColumns(std::move(columns)), FValues(size_t(FColumns.columnCount())) {}

    // Names (found without regard to case), kinds and lengths; no rows.
    const DbResult &columns() const { return FColumns; }
    int columnCount() const { return FColumns.columnCount(); }
    int fieldIndex(const QString &name) const { return FColumns.fieldIndex(name); }
    // The row's place in its result, from 0; -1 before the first row.
    int number() const { return FNumber; }

    // A null of the database is a null QVariant. Throws KvError for a column
    // the row does not have.
    const QVariant &value(int column) const
    {
        if (column < 0 || size_t(column) >= FValues.size())
            noColumn(column);
        return FValues[size_t(column)];
    }
    bool isNull(int column) const { return value(column).isNull(); }
    // The values side by side in column order.
    const QVariant *values() const { return FValues.data(); }

    // Filling, used by the sessions: the next row's values take the place of
    // the last one's.
    // The last row's value comes back in `value`.
    void swapValue(int column, QVariant &value) { FValues[size_t(column)].swap(value); }
    void setValue(int column, QVariant &&value) { FValues[size_t(column)] = std::move(value); }
    QVariant takeValue(int column) { return std::move(FValues[size_t(column)]); }
    void setNumber(int number) { FNumber = number; }

private:
    [[noreturn]] static void noColumn(int column);

    DbResult FColumns;
    std::vector<QVariant> FValues;
    int FNumber = -1;
};
