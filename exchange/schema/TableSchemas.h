#pragma once
// The product's own tables: the extra tables kept inside the ERP database and
// the tables of the local store, as column lists that fill a table definition.
#include "DBTools.h"

#include <QString>
#include <QStringList>

#include <vector>

struct SchemaTable {
    QString name;    // without prefix
    QString columns; // "NAME:kind;..." (see TableSchemas.cpp)
};

struct SchemaIndex {
    QString name; // without prefix; a trailing blank is part of the name
    QString table;
    QString columns; // as written between the parentheses
};

// The extra tables of the ERP database, in the order of the check.
const std::vector<SchemaTable> &ExtraTables();
// Their indexes.
const std::vector<SchemaIndex> &ExtraIndexes();
// Indexes of the product's own naming that the check creates when they are
// missing and leaves alone when they are there with their columns: rebuilding
// one over a log of years at every check would cost more than it helps. Their
// columns differ where SQL Server compares a column through a conversion that
// no index seeks by.
struct SchemaSearchIndex {
    QString name; // without prefix
    QString table;
    QString columns;          // as written between the parentheses
    QString sqlServerColumns; // the same on SQL Server
    const QString &columnsFor(sserverType type) const
    {
        return type == ssMSSQL || type == ssNone ? sqlServerColumns : columns;
    }
};
const std::vector<SchemaSearchIndex> &ExtraSearchIndexes();
// The Firebird generators that the inserts into extra tables draw their keys
// from, with the table and key column each numbers.
struct SchemaGenerator {
    QString name; // without prefix
    QString table;
    QString key;
};
const std::vector<SchemaGenerator> &ExtraTableGenerators();
// The tables of the local store, in the order of the check.
const std::vector<SchemaTable> &LocalStoreTables();

// Resets the definition's columns and fills them from `table`; a column with
// the current-time default gets the definition's own NowString.
void FillTableDefinition(TBaseTable &definition, const SchemaTable &table);
const SchemaTable *FindSchemaTable(const std::vector<SchemaTable> &tables, const QString &name);
