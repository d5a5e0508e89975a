#pragma once
// INSERT statements built from column/value pairs, so that a column and the
// value written to it are always named together and the two lists can never
// drift apart, whatever an edition adds or leaves out.
#include <QString>
#include <QStringList>

#include <vector>

class InsertRow {
public:
    // `value` is SQL text already (a literal from SqlLiteral, a variable or
    // an expression).
    InsertRow &add(const QString &column, const QString &value)
    {
        FColumns << column;
        FValues << value;
        return *this;
    }
    // Only when `when` holds: the columns of one edition.
    InsertRow &addIf(bool when, const QString &column, const QString &value)
    {
        return when ? add(column, value) : *this;
    }
    const QStringList &columns() const { return FColumns; }
    const QStringList &values() const { return FValues; }

private:
    QStringList FColumns;
    QStringList FValues;
};

// "INSERT INTO table(columns)" and one "SELECT values" line per row, the rows
// after the first as "UNION ALL SELECT …". Every row must have the first
// row's columns (KvError otherwise); nothing for no rows.
QStringList InsertSelect(const QString &table, const std::vector<InsertRow> &rows);
