#pragma once
// The conditions of the find form, per dialect: one filter row (a field, an
// operator, a typed value) and one free parameter line become the text of a
// WHERE condition. Values enter only as literals of the dialect; numbers are
// checked to be numbers. Operators are kept as codes; the form shows their
// Turkish captions.
#include "DBTools.h"
#include "SqlLiteral.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TFindOperator { BeginsWith, EndsWith, Contains, NotContains, Equal, NotEqual, IsNull, IsNotNull, Greater, Less };

// The kinds of FIELDTYPE: 0 text, 1 memo, 2 number, 3 date, 4 Boolean, -1 other.
int FindFieldKind(TFieldType type);

namespace FindCondition {
// "BEGINS", "ENDS", ... as stored in the filter rows, and back (unknown: Equal).
QString Code(TFindOperator op);
TFindOperator FromCode(const QString &code);
// "Başlar", "Biter", "İçerir", "İçermez", "Eşittir", "Farklıdır", "Boş", "Dolu", "Büyük", "Küçük".
QString Caption(TFindOperator op);
QList<TFindOperator> Operators();

// A number as the user may type it ("1.250,5" with display separators, or
// "1250.5") as SQL text; false when it is no number.
bool NumberLiteral(const QString &typed, QString &sql);

// The condition of one filter row; empty for none. Throws KvConfigError for
// a value that a number column cannot take. `like` is the dialect's pattern
// operator ("LIKE", PostgreSQL "ILIKE").
QString Row(SqlDialect dialect, const QString &like, const QString &field, TFieldType type, TFindOperator op,
            const QString &value);
// The expression of one parameter line for a field of that type (without the
// field in front): a pattern for text, an optional comparison operator and a
// number for numbers, " = " and the dialect's true or false for
// Booleans; empty for other types.
// Throws KvConfigError for a line that a number column cannot take.
QString Parameter(SqlDialect dialect, const QString &like, TFieldType type, const QString &line);
} // namespace FindCondition
