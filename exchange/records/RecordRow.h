#pragma once
// One row of a query as the record fillers see it: columns found by name
// without regard to case. Database rows come in through RowAdapter (QSqlRecord
// has the shape it needs); VariantRow holds rows built in memory.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A value's kind and nullness without QVariant's calls out of line: the
// exports read every field of every row. Database values are never pointer
// types, the one case QVariant::isNull adds.
namespace RecordValue {
inline int typeId(const QVariant &v)
{
    return v.data_ptr().typeId();
}
inline bool isNull(const QVariant &v)
{
    const QVariant::DataPtr &d = v.data_ptr();
    return d.is_null || d.typeInterface() == nullptr;
}
} // namespace RecordValue

class RecordRow {
public:
    virtual ~RecordRow() = default;
    // The column's index, or -1 when the row has no such column.
    virtual int indexOf(const QString &name) const = 0;
    virtual QVariant value(int index) const = 0;
    // The row's values side by side in column order where the row keeps them
    // so, or nullptr when each has to be copied out through value(); spares
    // the fillers a copy and a call per field.
    virtual const QVariant *peekValues() const { return nullptr; }
    // Rows that answer the same non-zero id have the same columns in the same
    // order, so a filler looks the names up once for all of them. 0: unknown.
    virtual quint64 columnsId() const { return 0; }

    // A fresh id, never handed out before, for the rows of one result.
    static quint64 newColumnsId();
};

// Any row type with indexOf(name) and value(index), such as QSqlRecord, whose
// name lookup already ignores case. Rows of one query may share a columns id
// from RecordRow::newColumnsId().
template <class Row>
class RowAdapter final : public RecordRow {
public:
    explicit RowAdapter(const Row &row, quint64 columnsId = 0) : FRow(row), FColumnsId(columnsId) {}
    int indexOf(const QString &name) const override { return FRow.indexOf(name); }
    QVariant value(int index) const override { return FRow.value(index); }
    quint64 columnsId() const override { return FColumnsId; }

private:
    const Row &FRow;
    quint64 FColumnsId;
};

// The column names of a result, shared by all of its rows.
class RowColumns {
public:
    explicit RowColumns(const QStringList &names);
    int indexOf(const QString &name) const;
    int count() const { return static_cast<int>(FNames.size()); }
    const QStringList &names() const { return FNames; }
    quint64 id() const { return FId; }

private:
    quint64 FId;
    QStringList FNames;
    QHash<QString, int> FIndex; // upper-case name -> index
};

class VariantRow final : public RecordRow {
public:
    VariantRow(std::shared_ptr<const RowColumns> columns, QList<QVariant> values);
    int indexOf(const QString &name) const override { return FColumns->indexOf(name); }
    QVariant value(int index) const override { return FValues.value(index); }
    const QVariant *peekValues() const override { return FValues.constData(); }
    quint64 columnsId() const override { return FColumns->id(); }
    void setValue(int index, const QVariant &v) { FValues[index] = v; }

private:
    std::shared_ptr<const RowColumns> FColumns;
    QList<QVariant> FValues;
};
