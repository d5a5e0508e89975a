#pragma once
// Tables, columns and indexes read from each server's own catalog with one
// query per kind. QtSql's metadata is not used: some drivers report column
// sizes in bytes, which for UTF-8 columns is up to four times the characters a
// column holds. Table names are matched without regard to case. The queries
// are the server's ServerDialect's.
#include "DbSession.h"

namespace DbCatalog {
// The catalog statements, exposed so that they can be checked as text.
QString tablesSql(sserverType type);
QString columnsSql(sserverType type, const QString &table);
QString indexesSql(sserverType type, const QString &table);

// Base tables of the current database or schema, system tables left out.
QStringList tables(DbSession &session);
// In column order; an unknown table gives an empty list.
QList<DbColumn> columns(DbSession &session, const QString &table);
// Sorted by name, the primary key included.
QList<DbIndex> indexes(DbSession &session, const QString &table);
} // namespace DbCatalog
