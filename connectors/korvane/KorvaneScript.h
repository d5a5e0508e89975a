#pragma once
// The pieces the Korvane imports write their scripts with: every value
// becomes T-SQL text here, through the one literal routine of SQL Server,
// and every INSERT is laid out by one of the layouts below.
#include "ImportScript.h"
#include "KorvaneTables.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

namespace KorvaneSql {
inline QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}
// Amounts, quantities and rates: "0.0000" with ".".
inline QString amount(double v)
{
    return SqlLiteral::number(v, 4);
}
inline QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}
// 'dd.mm.yyyy' and 'dd.mm.yyyy hh:nn:ss' whatever the locale; a handheld
// date that is no date raises, naming the field.
inline QString date(TDateTime v, const char *what)
{
    return SqlLiteral::date(ImportSql::checkedDateTime(v, QString::fromLatin1(what)).date());
}
inline QString dateTime(TDateTime v, const char *what)
{
    return SqlLiteral::dateTime(ImportSql::checkedDateTime(v, QString::fromLatin1(what)));
}
// An INSERT on a table of the catalogue.
inline SqlInsert insert(const QString &table)
{
    return SqlInsert(KorvaneTables::table(table), AllEditions);
}
// The headers of the document imports:
//   INSERT INTO T(
//     a, b, … (seven columns a line)
//   )
//   VALUES(
//     1, 2, …
//   )
inline InsertLayout documentLayout()
{
    InsertLayout l = InsertLayout::valuesForm();
    l.open = QStringLiteral("(\r\n  ");
    l.columnsPerLine = 7;
    l.columnLineBreak = QStringLiteral("\r\n  ");
    l.close = QStringLiteral("\r\n)");
    l.values = QStringLiteral("\r\nVALUES(\r\n  ");
    l.valuesClose = QStringLiteral("\r\n)");
    return l;
}
// The lines and the collection rows: one "  SELECT" block per row,
// "UNION ALL" between them.
inline InsertLayout linesLayout()
{
    InsertLayout l;
    l.open = QStringLiteral("(\r\n  ");
    l.columnsPerLine = 8;
    l.columnLineBreak = QStringLiteral("\r\n  ");
    l.close = QStringLiteral(")");
    l.select = QStringLiteral("\r\n  SELECT ");
    l.unionAll = QStringLiteral("\r\nUNION ALL\r\n  SELECT ");
    return l;
}
// The statement as script lines.
inline QStringList lines(const SqlInsert &insert, const InsertLayout &layout)
{
    return insert.text(layout).split(QStringLiteral("\r\n"));
}
} // namespace KorvaneSql
