#pragma once
// The pieces the Korvane imports write their scripts with: every value
// becomes T-SQL text here, through the one literal routine of SQL Server.
// Document headers are written "INSERT … VALUES(…)", rows "INSERT … SELECT
// …", several of them joined by "UNION ALL SELECT".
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
    return ImportSql::checkedDay(v, QString::fromLatin1(what));
}
inline QString dateTime(TDateTime v, const char *what)
{
    return SqlLiteral::dateTime(ImportSql::checkedDateTime(v, QString::fromLatin1(what)));
}
// A table a caller names (an incoming e-invoice's tables, a basket): an
// ordinary or a temporary (#) table, checked and bracketed, so the name can
// only ever name a table.
inline QString callerTable(const QString &name)
{
    qsizetype hashes = 0;
    while (hashes < name.size() && name.at(hashes) == u'#')
        ++hashes;
    return u'[' + name.left(hashes) + SqlLiteral::identifier(name.mid(hashes)) + u']';
}
// An INSERT on a table of the catalogue.
inline SqlInsert insert(const QString &table)
{
    return SqlInsert(KorvaneTables::table(table), AllEditions);
}
} // namespace KorvaneSql
