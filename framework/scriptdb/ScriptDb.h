#pragma once
// Query, field and parameter classes for scripts over the database session:
// TADOQuery (ancestor TDataSet) with SQL, Parameters/ParamByName, Open,
// ExecSQL and navigation; TField values by name or position. Parameters are
// written into the SQL text as literals of the session's dialect through
// SqlLiteral, so a value never changes what the statement does.
#include "DbSession.h"
#include "ScriptEngine.h"

#include <functional>

// The session a query created by a script talks to (the main data module's
// connection in the program); none makes Open and ExecSQL script errors.
using TScriptSessionProvider = std::function<DbSession *()>;

// Registers TDataSet, TADOQuery, TField, TParameters and TParameter.
void scriptInstallDbClasses(TScriptEngine &engine, TScriptSessionProvider session);

// `sql` with every :name placeholder outside literals, quoted names and
// comments replaced by the literal of `values[name]` (names without regard
// to case; a name without a value becomes NULL). "::" stays as it is.
QString scriptBindParameters(const QString &sql, SqlDialect dialect, const QHash<QString, TScriptValue> &values);
// Database values as script values (a null is Null, a date a TDateTime) and back
// (Empty is an invalid QVariant, Null a null text, a date without time a QDate).
TScriptValue scriptValueFromVariant(const QVariant &v);
QVariant scriptValueToVariant(const TScriptValue &v);

// The rows of the script query (TADOQuery) of a handle, opening it when it is
// closed; EScriptError when the handle is no query.
const DbResult &scriptQueryResult(qint64 handle);
void scriptCloseQuery(qint64 handle);

// The placeholder names of `sql` in order of first appearance.
QStringList scriptParameterNames(const QString &sql);
