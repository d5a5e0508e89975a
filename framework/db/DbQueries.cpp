#include "DbQueries.h"

namespace DbQueries {
QVariant firstValueOr(DbSession &session, const QString &sql, const QVariant &fallback)
{
    const DbResult result = session.select(sql);
    if (result.rowCount() == 0 || result.columnCount() == 0 || result.isNull(0, 0))
        return fallback;
    return result.value(0, 0);
}
} // namespace DbQueries
