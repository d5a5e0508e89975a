#pragma once
// The pieces the VEGA imports build their scripts from: literals in the fixed
// formats of the scripts (never the display separators or the system's date
// format) and INSERTs on the connector's catalogue of VEGA tables.
#include "DateTime.h"
#include "ImportScript.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"
#include "VegaTables.h"

namespace VegaSql {
// 'dd.mm.yyyy' and 'dd.mm.yyyy hh:nn:ss' of a handheld date; a date no
// calendar holds raises KvSqlValueError naming What.
inline QString date(TDateTime value, const char *what)
{
    return ImportSql::checkedDay(value, QLatin1String(what));
}
inline QString dateTime(TDateTime value, const char *what)
{
    return SqlLiteral::dateTime(ImportSql::checkedDateTime(value, QLatin1String(what)));
}
// A number with exactly `decimals` decimals and "." ("0.0000" by default).
inline QString number(double value, int decimals = 4)
{
    return SqlLiteral::number(value, decimals);
}
inline QString integer(qint64 value)
{
    return SqlLiteral::integer(value);
}
inline QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// An INSERT into a VEGA table of the catalogue, with the table's prefix.
inline SqlInsert insert(const QString &prefix, const char *table)
{
    return SqlInsert(VegaTables::table(QLatin1String(table)), AllEditions, prefix);
}
// Its text: the columns eight to a line, then "SELECT" or "VALUES(" and the
// values on one line.
inline QString lines(const SqlInsert &r, InsertLayout::Form form)
{
    InsertLayout l;
    l.form = form;
    l.open = QStringLiteral("(\r\n  ");
    l.columnsPerLine = 8;
    l.columnLineBreak = QStringLiteral("\r\n  ");
    l.select = QStringLiteral("\r\nSELECT\r\n  ");
    l.values = QStringLiteral("\r\nVALUES(");
    return r.text(l);
}
inline QString selectLines(const SqlInsert &r)
{
    return lines(r, InsertLayout::Form::Select);
}
inline QString valuesLines(const SqlInsert &r)
{
    return lines(r, InsertLayout::Form::Values);
}
} // namespace VegaSql
