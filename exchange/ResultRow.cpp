#include "ResultRow.h"

#include "KvError.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

ResultRow::ResultRow(const DbResult &result) : FResult(result), FColumnsId(newColumnsId()) {}

int ResultRow::column(const char *name) const
{
    // A filler reads the same names in the same order on every row: the
    // next name is nearly always the one after the last.
    if (FNext < FLookedUp.size() && FLookedUp[FNext].first == name)
        return FLookedUp[FNext++].second;
    for (std::size_t i = 0; i < FLookedUp.size(); ++i)
        if (FLookedUp[i].first == name) {
            FNext = i + 1;
            return FLookedUp[i].second;
        }
    for (std::size_t i = 0; i < FLookedUp.size(); ++i)
        if (std::strcmp(FLookedUp[i].first, name) == 0) {
            FNext = i + 1;
            return FLookedUp[i].second;
        }
    const int index = FResult.fieldIndex(QLatin1String(name));
    if (index < 0)
        throw KvError(QStringLiteral("Sorguda %1 alanı yok").arg(QLatin1String(name)));
    FLookedUp.emplace_back(name, index);
    FNext = FLookedUp.size();
    return index;
}

QString ResultRow::text(int column) const
{
    const QVariant &v = FResult.value(FRow, column);
    return v.isNull() ? QString() : v.toString();
}

double ResultRow::number(int column) const
{
    return FResult.value(FRow, column).toDouble();
}

int ResultRow::integer(int column) const
{
    const QVariant &v = FResult.value(FRow, column);
    return v.isNull() ? 0 : int(qRound64(v.toDouble()));
}

TDateTime ResultRow::dateTime(int column) const
{
    const QVariant &v = FResult.value(FRow, column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDate)
        return DateTimeConv::fromDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    return DateTimeConv::fromDateTime(v.toDateTime());
}
