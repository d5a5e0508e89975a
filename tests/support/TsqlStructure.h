#pragma once
// A structural check of the T-SQL scripts the SQL Server connectors generate,
// independent of the parser step: no SQL Server runs here, so what a server
// would refuse for its shape is caught before a customer's server does.
//  - quotes, parentheses and BEGIN/END (and CASE/END) balanced;
//  - every @variable declared once and used with exactly its declared
//    spelling (variable names follow the server's collation, which may be
//    case-sensitive or Turkish);
//  - every INSERT with as many values as columns, in every VALUES row and
//    every SELECT of a UNION;
//  - with a schema: every table and column an INSERT writes exists in it;
//    with a schema that checks reads, also every table a FROM or JOIN names,
//    every column read through such a table's alias (Alias.COLUMN) and every
//    column named alone: a column of exactly one table of its query (or of
//    a query around it), as the server resolves it.
//  - every cursor declared, opened, fetched, closed and deallocated in order.
#include "ColumnCatalogue.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The tables and columns of an ERP: the schema fixture of the tests, written
// from the ERP's own table lists (every table and column the connector reads
// or writes) and independent of the connector's column catalogue, which is
// checked against it. In the catalogue's text form: one table per line,
// "Table: Column, Column, …"; "#" starts a comment. Names compare without
// regard to case, as the ERPs' collations do; "db.dbo.Table" and
// "db..Table" name the same table, "dbo.Table" the default database's.
class TsqlSchema {
public:
    // KvError or KvIOError when the fixture cannot be read.
    static TsqlSchema load(const QString &fileName);
    // Adds every edition's columns of a column catalogue.
    TsqlSchema &add(const ColumnCatalogue &catalogue);
    // The columns of the catalogue, in any edition, that this schema does not
    // have, as "Table.Column" (a table it does not have as "Table").
    QStringList lacking(const ColumnCatalogue &catalogue) const;
    bool hasTable(const QString &table) const;
    bool hasColumn(const QString &table, const QString &column) const;
    static QString key(const QString &table);
    // Tables whose names begin with a match of `pattern` (the firm and period
    // of an ERP that puts them in every name, "F0001D0001TBLCARI") are looked
    // up without it as well.
    TsqlSchema &tablePrefixes(const QString &pattern);
    // Whether what the statements read is checked too (off unless asked for:
    // the check's own tests use schemas of a few tables).
    TsqlSchema &checkingReads(bool on = true)
    {
        FReads = on;
        return *this;
    }
    bool checksReads() const { return FReads; }
    int tableCount() const { return int(FTables.size()); }

private:
    QHash<QString, QSet<QString>>::const_iterator find(const QString &table) const;
    QHash<QString, QSet<QString>> FTables;
    QString FPrefixPattern;
    bool FReads = false;
};

// One INSERT of a script: its columns and the values of each row as the
// script writes them (blanks and line breaks as one blank, comments kept out).
struct TsqlInsert {
    QString table;
    QStringList columns;
    QList<QStringList> rows;
    int line = 0;
};

namespace TsqlStructure {
// Every problem found, each naming the line; empty when the script is sound.
QStringList problems(const QString &script, const TsqlSchema *schema = nullptr);
// The INSERTs of a script, in order, so that a test can read a wide row
// column by column.
QList<TsqlInsert> inserts(const QString &script);
} // namespace TsqlStructure
