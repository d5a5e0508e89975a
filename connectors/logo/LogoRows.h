#pragma once
// The wide rows of the LOGO document imports, and the declarations their
// scripts share. A LOGO insert names nearly
// every column of its table: the value a document gives, '' for the text
// columns LOGO wants empty and 0 for the rest. The rows are built from
// (column, value) pairs on the catalogue (LogoTables), so no value can
// drift from its column, and the older layout leaves its missing columns out.
#include "LogoNames.h"
#include "SqlInsert.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace LogoRows {

using Values = QHash<QString, QString>;

inline const QString kEmpty = QStringLiteral("''");

// One row: every column of `order` (when empty, the catalogue's columns but
// LOGICALREF and `leaveOut`), with its value from `values`, '' for the
// `empty` ones and 0 for the rest; the older layout writes LOGICALREF as
// `keyVar` first (an empty `keyVar`: the table draws its keys in both). A value for a column outside the row raises KvError.
SqlInsert wideRow(const LogoNames &n, const QString &table, const Values &values, const QStringList &empty,
                  QStringList order = {}, const QStringList &leaveOut = {},
                  const QString &keyVar = QStringLiteral("@LR"));

// Every column of a table but LOGICALREF, in the catalogue's order: as the
// `empty` of a row, the columns given no value are all ''.
QStringList allColumns(const QString &table);

// Several columns (space-separated) with one value.
void set(Values &v, const char *columns, const QString &value);
QStringList columnNames(const char *columns);

// The first lines of an invoice's and an order's script: the date format and
// the variables both declare; each script goes on with its own.
QStringList documentScriptHead();

// The statements that insert a row into a period table and, with a
// `refVar`, keep the row's key in it: the key LOGO drew (SCOPE_IDENTITY())
// in the current layout; in the older one, whose writer draws the keys, the
// next key taken under a lock held to the end of the script's transaction
// into `keyVar`.
void insertKeyed(QStringList &lines, const LogoNames &n, const QString &table, const SqlInsert &row,
                 const QString &refVar = QString(), const QString &keyVar = QStringLiteral("@LR"));

} // namespace LogoRows
