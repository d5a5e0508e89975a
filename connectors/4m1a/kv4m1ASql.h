#pragma once
// Small pieces the 4M1A statements and exports are built from: columns of a
// result read by position, Firebird literals, and single-row inserts.
#include "DateTime.h"
#include "DbResult.h"
#include "ImportScript.h"
#include "KvError.h"
#include "RecordRow.h"
#include "SqlLiteral.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace fourm1a {

// The columns of a result looked up once by name; values read by position.
class Cols {
public:
    explicit Cols(const DbResult &r) : FR(r) {}
    int at(const char *name) const
    {
        const int i = FR.fieldIndex(QLatin1String(name));
        if (i < 0)
            throw KvError(QStringLiteral("Sorguda %1 alanı yok").arg(QLatin1String(name)));
        return i;
    }
    // A null is an empty text (a null number would otherwise read "0").
    QString s(int row, int col) const
    {
        const QVariant &v = FR.value(row, col);
        return v.isNull() ? QString() : v.toString();
    }
    double d(int row, int col) const { return FR.value(row, col).toDouble(); }
    int i(int row, int col) const
    {
        const QVariant &v = FR.value(row, col);
        return v.isNull() ? 0 : int(qRound64(v.toDouble()));
    }
    int i(int row, const char *name) const { return i(row, at(name)); }
    TDateTime dt(int row, int col) const
    {
        const QVariant &v = FR.value(row, col);
        if (v.isNull())
            return 0;
        if (v.typeId() == QMetaType::QDate)
            return DateTimeConv::fromDateTime(QDateTime(v.toDate(), QTime(0, 0)));
        return DateTimeConv::fromDateTime(v.toDateTime());
    }

private:
    const DbResult &FR;
};

// One row of a result as the record fillers read it.
class ResultRow final : public RecordRow {
public:
    ResultRow(const DbResult &r, int row) : FR(r), FRow(row) {}
    int indexOf(const QString &name) const override { return FR.fieldIndex(name); }
    QVariant value(int index) const override { return FR.value(FRow, index); }

private:
    const DbResult &FR;
    int FRow;
};

// Firebird literals.
inline QString q(const QString &s)
{
    return SqlLiteral::text(SqlDialect::Firebird, s);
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
class Insert {
public:
    explicit Insert(QString table) : FTable(std::move(table)) {}
    Insert &operator()(const char *column, const QString &value)
    {
        FColumns << QLatin1String(column);
        FValues << value;
        return *this;
    }
    // A column only when its name is not empty (the optional bonus column).
    Insert &optional(const QString &column, const QString &value)
    {
        if (!column.isEmpty()) {
            FColumns << column;
            FValues << value;
        }
        return *this;
    }
    QString sql(const QString &tail = QStringLiteral("FROM rdb$database")) const
    {
        return QStringLiteral("INSERT INTO ") + FTable + u'(' + FColumns.join(QStringLiteral(", "))
               + QStringLiteral(")\r\nSELECT ") + FValues.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + tail;
    }

private:
    QString FTable;
    QStringList FColumns, FValues;
};

inline const QString kNull = QStringLiteral("NULL");
inline const QString kNow = QStringLiteral("cast('Now' as timestamp)");

} // namespace fourm1a
