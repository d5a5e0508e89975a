#pragma once
// The grid's table model: a read-through of a session result (the rows are
// not copied) under the view's columns, each bound to a field by name. Edits
// wait on their row until the row is posted: the post handler writes them to
// the database and only then are they put into the result; a refused post
// keeps them on the row.
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>

// The edits of one row handed to the post handler. Values holds the new value
// of every changed field (by the field's name as the column names it); the
// handler may add fields (a new key) that the result should take.
struct TGridRowChange {
    int Row = -1;      // row of the result; for a new row the index it will get
    bool IsNew = false;
    QVariantMap Values;
    const DbResult *Result = nullptr;
    // The row's value of a field before the edit (null for a new row).
    QVariant OldValue(const QString &field) const;
};

class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { RawValueRole = Qt::UserRole + 1 };

    explicit TGridModel(QObject *parent = nullptr);

    // The rows shown; shared with whoever fetched them, never copied.
    void SetResult(std::shared_ptr<DbResult> result);
    // A result owned elsewhere that outlives the model's use of it.
    void SetResultView(DbResult *result);
    DbResult *Result() const { return FResult.get(); }
    int ResultRowCount() const { return FResult ? FResult->rowCount() : 0; }

    // --- columns
    int AddColumn(const TGridColumn &column);
    void RemoveColumn(int column);
    void ClearColumns();
    int ColumnCount() const { return int(FColumns.size()); }
    const TGridColumn &Column(int column) const { return FColumns.at(column); }
    // Changes a column in place and tells the views.
    void UpdateColumn(int column, const std::function<void(TGridColumn &)> &change);
    // The column bound to a field (without regard to case); -1 when none.
    int ColumnOfField(const QString &field) const;
    // The result's column of a view column; -1 when the field is not in the result.
    int FieldIndex(int column) const { return FFieldIndex.value(column, -1); }

    // --- values (pending edits included)
    QVariant Value(int row, int column) const;
    QVariant FieldValue(int row, const QString &field) const;
    QString DisplayText(int row, int column) const;

    // --- editing
    bool Editable() const { return FEditable; }
    void SetEditable(bool value) { FEditable = value; }
    // Writes the row's edits to the database; throws (KvError) to refuse them.
    std::function<void(TGridRowChange &change)> OnPostRow;
    // Deletes the row in the database; throws to refuse.
    std::function<void(int row)> OnDeleteRow;
    // The row holding unposted edits (or the new row), -1 when none.
    int PendingRow() const { return FPendingRow; }
    bool IsNewRow(int row) const { return FHasNewRow && row == ResultRowCount(); }
    // The new row holds nothing but its first values: the user typed nothing
    // into it, or cleared again what was typed.
    bool NewRowUntouched() const;
    // Posts the pending row; false with the message when the handler refused
    // it (the edits stay).
    bool PostPending(QString *error = nullptr);
    void CancelPending();
    // Starts a new row at the end; its index. OnNewRow gives its first
    // values by field name (also fields without a column, such as a key).
    int AppendRow();
    std::function<void(QVariantMap &values)> OnNewRow;
    // Writes a value straight into the result (values the form keeps for
    // itself, such as selection marks), without posting.
    void SetStoredValue(int row, int column, const QVariant &value);
    // Deletes a row through OnDeleteRow; false with the message when refused.
    bool DeleteRow(int row, QString *error = nullptr);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void rowPosted(int row);

private:
    void resolveFields();
    QString lookupText(int column, const QVariant &key) const;

    std::shared_ptr<DbResult> FResult;
    QList<TGridColumn> FColumns;
    QList<int> FFieldIndex;
    mutable QHash<int, QHash<QString, QString>> FLookupCache; // column -> key text -> shown text
    bool FEditable = false;
    int FPendingRow = -1;
    bool FHasNewRow = false;
    QHash<int, QVariant> FPending; // view column -> new value
    QVariantMap FPendingFields;    // a new row's values of fields without a column
    QHash<int, QVariant> FNewRowDefaults; // view column -> the new row's first value
};
