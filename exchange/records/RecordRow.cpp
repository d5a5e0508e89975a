#include "RecordRow.h"

#include "RecordErrors.h"

#include <atomic>

quint64 RecordRow::newColumnsId()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

RowColumns::RowColumns(const QStringList &names) : FId(RecordRow::newColumnsId()), FNames(names)
{
    for (int i = 0; i < FNames.size(); ++i) {
        // The first of two columns of one name wins, as a query's field lookup does.
        const QString key = FNames[i].toUpper();
        if (!FIndex.contains(key))
            FIndex.insert(key, i);
    }
}

int RowColumns::indexOf(const QString &name) const
{
    // The fillers ask with upper-case names; try those without converting.
    auto it = FIndex.constFind(name);
    if (it == FIndex.constEnd())
        it = FIndex.constFind(name.toUpper());
    return it == FIndex.constEnd() ? -1 : it.value();
}

VariantRow::VariantRow(std::shared_ptr<const RowColumns> columns, QList<QVariant> values)
    : FColumns(std::move(columns)), FValues(std::move(values))
{
    if (FValues.size() != FColumns->count())
        throw KvRecordFieldError(QStringLiteral("Satırda %1 değer var, %2 sütun bekleniyor")
                                     .arg(FValues.size())
                                     .arg(FColumns->count()));
}
