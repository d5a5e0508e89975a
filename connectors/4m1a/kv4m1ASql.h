#pragma once
// Small pieces the 4M1A statements are built from: Firebird literals and the
// ERP's form of a single-row insert.
#include "DateTime.h"
#include "ImportScript.h"
#include "ServerDialect.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

#include <QDateTime>
#include <QString>

namespace fourm1a {

// Firebird literals.
inline QString q(const QString &s)
{
    return SqlLiteral::text(SqlDialect::Firebird, s);
}
// A text for a text column of the product's own tables (WIN1254 here): a
// character the code page lacks is written as "?".
inline QString qOwn(const QString &s)
{
    return q(ServerDialect::of(SqlDialect::Firebird).ownTableText(s));
}
inline QString n4(double v)
{
    return SqlLiteral::number(v, 4);
}
inline QString i(qint64 v)
{
    return SqlLiteral::integer(v);
}
// A handheld date-time as a quoted date, time or time to the minute.
inline QString qDate(TDateTime t, const char *what)
{
    return q(ImportSql::checkedDateTime(t, QLatin1String(what)).toString(QStringLiteral("yyyy-MM-dd")));
}
inline QString qTime(TDateTime t, const char *what)
{
    return q(ImportSql::checkedDateTime(t, QLatin1String(what)).toString(QStringLiteral("HH:mm:ss")));
}
inline QString qDate(const QDateTime &t)
{
    return q(t.toString(QStringLiteral("yyyy-MM-dd")));
}
inline QString qTime(const QDateTime &t)
{
    return q(t.toString(QStringLiteral("HH:mm:ss")));
}

// "INSERT INTO T(columns) SELECT values FROM rdb$database": the ERP's own
// form, which lets values be sub-selects.
inline QString fromRdb(const SqlInsert &insert)
{
    return insert.select(QStringLiteral("FROM rdb$database"));
}

inline const QString kNull = QStringLiteral("NULL");
inline const QString kNow = QStringLiteral("cast('Now' as timestamp)");

} // namespace fourm1a
