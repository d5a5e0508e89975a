#include "LogoRows.h"

#include "KvError.h"
#include "LogoTables.h"

namespace LogoRows {

SqlInsert wideRow(const LogoNames &n, const QString &table, const Values &values, const QStringList &empty,
                  QStringList order, const QStringList &leaveOut, const QString &keyVar)
{
    if (order.isEmpty()) {
        order = LogoTables::table(table).columns(Editions(0));
        order.removeAll(QStringLiteral("LOGICALREF"));
        for (const QString &c : leaveOut)
            order.removeAll(c);
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!order.contains(it.key()))
            throw KvError(QStringLiteral("LOGO %1: %2 bu satırda yok").arg(table, it.key()));
    for (const QString &c : empty)
        if (!order.contains(c))
            throw KvError(QStringLiteral("LOGO %1: %2 bu satırda yok").arg(table, c));
    SqlInsert r = n.insert(table);
    r.addIf(n.olderLayout() && !keyVar.isEmpty(), QStringLiteral("LOGICALREF"), keyVar);
    for (const QString &c : order)
        r.add(c, values.contains(c) ? values.value(c) : empty.contains(c) ? kEmpty : QStringLiteral("0"));
    return r;
}

void set(Values &v, const char *columns, const QString &value)
{
    for (const QString &c : columnNames(columns))
        v.insert(c, value);
}

QStringList columnNames(const char *columns)
{
    return QString::fromLatin1(columns).split(u' ', Qt::SkipEmptyParts);
}

void insertKeyed(QStringList &lines, const LogoNames &n, const QString &table, const SqlInsert &row,
                 const QString &refVar, const QString &keyVar)
{
    if (n.olderLayout())
        lines << QStringLiteral("Set ") + keyVar + QStringLiteral(" = ISNULL((SELECT MAX(LOGICALREF) FROM ")
                     + n.period(table) + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)), 0) + 1");
    lines << row.valuesLines();
    if (!refVar.isEmpty())
        lines << QStringLiteral("Set ") + refVar + QStringLiteral(" = ")
                     + (n.olderLayout() ? keyVar : QStringLiteral("SCOPE_IDENTITY()"));
}

} // namespace LogoRows
