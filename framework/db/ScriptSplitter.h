#pragma once
// Splits a script into statements for the drivers that run one statement at a
// time (Firebird, SQLite; PostgreSQL and MariaDB likewise, so that every
// statement's result is checked). A ";" ends a statement only outside quotes,
// quoted names and comments; the quoting rules follow the dialect:
//   all:        '…' with '' inside, "…", -- line comments, /* … */ comments
//   MySQL:      backslash escapes inside '…' and "…", `…` names, # comments,
//               "--" starts a comment only when a blank follows
//   PostgreSQL: $tag$…$tag$ bodies, E'…' with backslash escapes
//   Firebird:   "SET TERM x ;" changes the terminator, as isql does, so that
//               procedure and trigger bodies keep their own ";"
//   SQL Server: […] names
// Statements come back trimmed and without the terminator; leading comments
// and pieces holding nothing but comments and blanks are dropped. The rules
// of each dialect are its ServerDialect's scriptRules().
#include "SqlLiteral.h"

#include <QStringList>

namespace ScriptSplitter {
QStringList split(const QString &script, SqlDialect dialect);
} // namespace ScriptSplitter
