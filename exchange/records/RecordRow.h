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

class RecordRow {
public:
    virtual ~RecordRow() = default;
    // The column's index, or -1 when the row has no such column.
    virtual int indexOf(const QString &name) const = 0;
    virtual QVariant value(int index) const = 0;
};

// Any row type with indexOf(name) and value(index), such as QSqlRecord, whose
// name lookup already ignores case.
template <class Row>
class RowAdapter final : public RecordRow {
public:
    explicit RowAdapter(const Row &row) : FRow(row) {}
    int indexOf(const QString &name) const override { return FRow.indexOf(name); }
    QVariant value(int index) const override { return FRow.value(index); }

private:
    const Row &FRow;
};

// The column names of a result, shared by all of its rows.
class RowColumns {
public:
    explicit RowColumns(const QStringList &names);
    int indexOf(const QString &name) const;
    int count() const { return static_cast<int>(FNames.size()); }
    const QStringList &names() const { return FNames; }

private:
    QStringList FNames;
    QHash<QString, int> FIndex; // upper-case name -> index
};

class VariantRow final : public RecordRow {
public:
    VariantRow(std::shared_ptr<const RowColumns> columns, QList<QVariant> values);
    int indexOf(const QString &name) const override { return FColumns->indexOf(name); }
    QVariant value(int index) const override { return FValues.value(index); }
    void setValue(int index, const QVariant &v) { FValues[index] = v; }

private:
    std::shared_ptr<const RowColumns> FColumns;
    QList<QVariant> FValues;
};
