/*
 * Fills, edits and looks up a result whose cells form one running sequence, row after row, cut
 * into blocks. A row exists only as FColumns cells in that sequence, so whatever adds or removes
 * cells has to do it by whole rows. Reading by name turns the name into a column number and then
 * goes through the range check of the read by number.
 */
#include "DbResult.h"
#include "DbRow.h"

#include "KvError.h"

DbResult::DbResult(const QStringList &fieldNames) : FNames(fieldNames), FColumns(int(fieldNames.size()))
{
    // Of two names equal without case, the first wins.
    for (int i = 0; i < FNames.size(); ++i) {
        const QString k = key(FNames.at(i));
        if (!FIndex.contains(k))
            FIndex.insert(k, i);
    }
}

DbResult DbResult::withoutRows() const
{
    DbResult r;
    r.FNames = FNames;
    r.FTypes = FTypes;
    r.FLengths = FLengths;
    r.FIndex = FIndex;
    r.FColumns = FColumns;
    return r;
}

int DbResult::fieldIndex(const QString &name) const
{
    return FIndex.value(key(name), -1);
}

void DbResult::noCell(int row, int column)
{
    throw KvError(QStringLiteral("Sonuçta böyle bir hücre yok: satır %1, sütun %2").arg(row).arg(column));
}

const QVariant &DbResult::value(int row, const QString &fieldName) const
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw KvError(QStringLiteral("Sonuçta \"%1\" alanı yok").arg(fieldName));
    return value(row, column);
}

void DbRow::noColumn(int column)
{
    throw KvError(QStringLiteral("Satırda böyle bir sütun yok: %1").arg(column));
}

void DbResult::appendRow(const QVariantList &row)
{
    // Checked before the first cell goes in: a row of another width would shift every later row.
    if (row.size() != FColumns)
        throw KvError(QStringLiteral("Satırın sütun sayısı %1, sonucunki %2").arg(row.size()).arg(FColumns));
    for (const QVariant &v : row)
        append(QVariant(v));
}

void DbResult::setValue(int row, int column, const QVariant &value)
{
    // The read does the range check and throws for a cell outside; the cast is allowed since this
    // object is not const here.
    const_cast<QVariant &>(this->value(row, column)) = value;
}

void DbResult::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        throw KvError(QStringLiteral("Sonuçta böyle bir satır yok: %1").arg(row));
    // The rows after it move up one place; the last row's cells fall away.
    const size_t columns = size_t(FColumns);
    // With 3 columns and 4 rows, removing row 1 moves cells 6 to 11 into 3 to 8, and the last
    // three are then dropped.
    for (size_t i = size_t(row) * columns; i + columns < FCount; ++i)
        FBlocks[i / BlockSize][i % BlockSize] = std::move(FBlocks[(i + columns) / BlockSize][(i + columns) % BlockSize]);
    for (size_t n = 0; n < columns; ++n) {
        FBlocks.back().pop_back();
        --FCount;
        // An emptied block goes at once, since the next pop_back needs a last block that holds a
        // cell.
        if (FBlocks.back().empty())
            FBlocks.pop_back();
    }
}
