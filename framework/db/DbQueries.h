#pragma once
// Small query helpers the engine and the connectors share over any session.
#include "DbSession.h"

#include <QVariant>

namespace DbQueries {
// The first column of the first row, or `fallback` when the query returns no
// row or a null there (single-value lookups: counts, ids, names).
QVariant firstValueOr(DbSession &session, const QString &sql, const QVariant &fallback);
} // namespace DbQueries
