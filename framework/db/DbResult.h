#pragma once
// A SELECT result held completely in memory. SQL Server over FreeTDS has no
// multiple active result sets, so every result is fetched before the next
// statement runs; callers then walk rows freely.
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class DbResult {
public:
    DbResult() = default;
    explicit DbResult(const QStringList &fieldNames);

    int rowCount() const { return FColumns ? int(FCount / size_t(FColumns)) : 0; }
    int columnCount() const { return FColumns; }
    bool isEmpty() const { return FCount == 0; }

    QStringList fieldNames() const { return FNames; }
    // The same columns (names, kinds, lengths) without any row.
    DbResult withoutRows() const;
    QString fieldName(int column) const { return FNames.value(column); }
    // The column's kind as the driver reports it (an invalid type when unknown),
    // so that a caller can give the empty value of that kind when there is no row.
    QMetaType fieldType(int column) const { return FTypes.value(column); }
    void setFieldTypes(const QList<QMetaType> &types) { FTypes = types; }
    // The column's length as the driver reports it (characters or bytes,
    // depending on the driver); -1 when unknown.
    int fieldLength(int column) const { return FLengths.value(column, -1); }
    void setFieldLengths(const QList<int> &lengths) { FLengths = lengths; }
    // Field names are matched without regard to case: Firebird answers in upper
    // case, PostgreSQL in lower, the statements are written in either. -1 when absent.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // A null of the database is a null QVariant (isNull() is true); an empty
    // text or a zero is not.
    const QVariant &value(int row, int column) const
    {
        // Checked against the number of values rather than of rows, and
        // inline: an export reads every value of every row.
        const size_t index = size_t(row) * size_t(FColumns) + size_t(column);
        if (row < 0 || column < 0 || column >= FColumns || index >= FCount)
            noCell(row, column);
        return FBlocks[index / BlockSize][index % BlockSize];
    }
    // Throws KvError when the result has no such field.
    const QVariant &value(int row, const QString &fieldName) const;
    bool isNull(int row, int column) const { return value(row, column).isNull(); }
    bool isNull(int row, const QString &fieldName) const { return value(row, fieldName).isNull(); }

    // Filling, used by the sessions.
    void append(QVariant &&value)
    {
        if (FBlocks.empty() || FBlocks.back().size() == BlockSize) {
            FBlocks.emplace_back();
            FBlocks.back().reserve(BlockSize);
        }
        FBlocks.back().push_back(std::move(value));
        ++FCount;
    }
    void appendRow(const QVariantList &row);
    // Editing in place (the grids post an edited row here once the database
    // took it); throws KvError for a cell or row outside the result.
    void setValue(int row, int column, const QVariant &value);
    void removeRow(int row);

private:
    static QString key(const QString &name) { return name.toCaseFolded(); }
    [[noreturn]] static void noCell(int row, int column);

    QStringList FNames;
    QList<QMetaType> FTypes;
    QList<int> FLengths;
    QHash<QString, int> FIndex;
    int FColumns = 0;
    // Values row after row, in fixed blocks: a large result never moves
    // what it already holds, and the blocks come from the heap the next
    // result reuses rather than from fresh pages of one huge allocation.
    static constexpr size_t BlockSize = 4096;
    std::vector<std::vector<QVariant>> FBlocks;
    size_t FCount = 0;
};
