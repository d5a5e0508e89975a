#include "GridModel.h"

#include "FloatFormat.h"
#include "FormatSettings.h"
#include "DBTools.h"
#include "KvError.h"

#include <QDate>
#include <QDateTime>

TGridColumnKind GridColumnKindFor(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return TGridColumnKind::Check;
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return TGridColumnKind::Number;
    case QMetaType::QDate:
        return TGridColumnKind::Date;
    case QMetaType::QDateTime:
        return TGridColumnKind::DateTime;
    default:
        return TGridColumnKind::Text;
    }
}

QMetaType GridFieldType(const DbResult &result, int column)
{
    const QMetaType reported = result.fieldType(column);
    if (reported.isValid() && reported.id() != QMetaType::QString)
        return reported;
    bool any = false, fraction = false;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QVariant &v = result.value(r, column);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Double: case QMetaType::Float:
            fraction = true;
            break;
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
            break;
        default:
            return reported;
        }
        any = true;
    }
    if (!any)
        return reported;
    return QMetaType(fraction ? QMetaType::Double : QMetaType::LongLong);
}

int GridComboIndex(const TGridColumn &column, const QVariant &value)
{
    if (value.isNull())
        return -1;
    if (column.ComboValues.isEmpty())
        return int(column.ComboItems.indexOf(value.toString()));
    // Values are compared as text: a server answers an integer column as
    // int, long long or text, by driver.
    const QString text = value.toString();
    for (int i = 0; i < column.ComboValues.size(); ++i)
        if (column.ComboValues[i].toString() == text)
            return i;
    return -1;
}

QString GridValueText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    default: return v.toString();
    }
}

QVariant TGridRowChange::OldValue(const QString &field) const
{
    if (IsNew || !Result || Row < 0 || Row >= Result->rowCount())
        return QVariant();
    const int c = Result->fieldIndex(field);
    return c < 0 ? QVariant() : Result->value(Row, c);
}

TGridModel::TGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void TGridModel::SetResult(std::shared_ptr<DbResult> result)
{
    beginResetModel();
    FResult = std::move(result);
    FPending.clear();
    FPendingFields.clear();
    FPendingRow = -1;
    FHasNewRow = false;
    resolveFields();
    endResetModel();
}

void TGridModel::SetResultView(DbResult *result)
{
    SetResult(std::shared_ptr<DbResult>(result, [](DbResult *) {}));
}

void TGridModel::resolveFields()
{
    FFieldIndex.clear();
    for (const TGridColumn &c : FColumns)
        FFieldIndex << (FResult ? FResult->fieldIndex(c.FieldName) : -1);
    FLookupCache.clear();
}

int TGridModel::AddColumn(const TGridColumn &column)
{
    const int at = int(FColumns.size());
    beginInsertColumns(QModelIndex(), at, at);
    FColumns << column;
    FFieldIndex << (FResult ? FResult->fieldIndex(column.FieldName) : -1);
    endInsertColumns();
    return at;
}

void TGridModel::RemoveColumn(int column)
{
    if (column < 0 || column >= FColumns.size())
        return;
    beginRemoveColumns(QModelIndex(), column, column);
    FColumns.removeAt(column);
    FFieldIndex.removeAt(column);
    FPending.clear();
    FLookupCache.clear();
    endRemoveColumns();
}

void TGridModel::ClearColumns()
{
    beginResetModel();
    FColumns.clear();
    FFieldIndex.clear();
    FPending.clear();
    FLookupCache.clear();
    endResetModel();
}

void TGridModel::UpdateColumn(int column, const std::function<void(TGridColumn &)> &change)
{
    if (column < 0 || column >= FColumns.size())
        return;
    change(FColumns[column]);
    FFieldIndex[column] = FResult ? FResult->fieldIndex(FColumns[column].FieldName) : -1;
    FLookupCache.remove(column);
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int TGridModel::ColumnOfField(const QString &field) const
{
    for (int i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TGridModel::Value(int row, int column) const
{
    if (row == FPendingRow) {
        const auto it = FPending.constFind(column);
        if (it != FPending.cend())
            return *it;
    }
    if (IsNewRow(row))
        return QVariant();
    const int field = FieldIndex(column);
    if (field < 0 || !FResult || row < 0 || row >= FResult->rowCount())
        return QVariant();
    return FResult->value(row, field);
}

QVariant TGridModel::FieldValue(int row, const QString &field) const
{
    const int column = ColumnOfField(field);
    if (column >= 0)
        return Value(row, column);
    if (IsNewRow(row)) {
        for (auto it = FPendingFields.cbegin(); it != FPendingFields.cend(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return *it;
        return QVariant();
    }
    if (!FResult || row < 0 || row >= FResult->rowCount())
        return QVariant();
    const int f = FResult->fieldIndex(field);
    return f < 0 ? QVariant() : FResult->value(row, f);
}

QString TGridModel::lookupText(int column, const QVariant &key) const
{
    const TGridLookup &l = FColumns[column].Lookup;
    if (!l.ListSource || l.ListFields.isEmpty() || key.isNull())
        return key.toString();
    auto cache = FLookupCache.find(column);
    if (cache == FLookupCache.end()) {
        QHash<QString, QString> map;
        const DbResult &list = *l.ListSource;
        const int keyField = list.fieldIndex(l.KeyField);
        const int shown = list.fieldIndex(l.ListFields.constFirst());
        if (keyField >= 0 && shown >= 0)
            for (int r = 0; r < list.rowCount(); ++r) {
                const QString k = list.value(r, keyField).toString();
                if (!map.contains(k))
                    map.insert(k, list.value(r, shown).toString());
            }
        cache = FLookupCache.insert(column, map);
    }
    const QString k = key.toString();
    return cache->value(k, k);
}

QString TGridModel::DisplayText(int row, int column) const
{
    const QVariant v = Value(row, column);
    if (v.isNull())
        return QString();
    const TGridColumn &c = FColumns[column];
    switch (c.Kind) {
    case TGridColumnKind::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        if (!c.DisplayFormat.isEmpty())
            return FloatFormat::formatPattern(c.DisplayFormat, d, FormatSettings::display());
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return FormatSettings::display().entryText(d);
        return v.toString();
    }
    case TGridColumnKind::Date:
    case TGridColumnKind::DateTime: {
        const int type = v.typeId();
        if (type != QMetaType::QTime && type != QMetaType::QDate && type != QMetaType::QDateTime)
            return v.toString();
        // A time of day stands on the first day of the date scale.
        const QDateTime t = type == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : v.toDateTime();
        // A pattern of the forms' kind ("hh:nn:ss").
        if (!c.DisplayFormat.isEmpty())
            return TBaseTable::FormatDatePattern(c.DisplayFormat, t);
        if (c.Kind == TGridColumnKind::Date || type == QMetaType::QDate)
            return t.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (type == QMetaType::QTime)
            return t.time().toString(QStringLiteral("HH:mm:ss"));
        return t.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case TGridColumnKind::Check:
        return QString();
    case TGridColumnKind::Lookup:
        return lookupText(column, v);
    case TGridColumnKind::Combo: {
        const int item = GridComboIndex(c, v);
        return item >= 0 ? c.ComboItems.value(item) : c.ComboValues.isEmpty() ? v.toString() : QString();
    }
    default:
        return v.toString();
    }
}

int TGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return ResultRowCount() + (FHasNewRow ? 1 : 0);
}

int TGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

namespace {
bool isChecked(const TGridColumn &c, const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v == c.CheckedValue)
        return true;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t == c.CheckedValue.toString() || t.startsWith(u'T', Qt::CaseInsensitive) || t == QLatin1String("1");
    }
    return v.toBool();
}
} // namespace

QVariant TGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= FColumns.size())
        return QVariant();
    const TGridColumn &c = FColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::EditRole:
    case RawValueRole:
        return Value(index.row(), index.column());
    case Qt::CheckStateRole:
        if (c.Kind != TGridColumnKind::Check)
            return QVariant();
        return isChecked(c, Value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c.Alignment)
            return int(c.Alignment | Qt::AlignVCenter);
        if (c.Kind == TGridColumnKind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c.Kind == TGridColumnKind::Check)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool TGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !FEditable || index.column() >= FColumns.size())
        return false;
    const TGridColumn &c = FColumns[index.column()];
    if (c.ReadOnly)
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (c.Kind != TGridColumnKind::Check)
            return false;
        v = value.toInt() == Qt::Checked ? c.CheckedValue : c.UncheckedValue;
    } else if (role != Qt::EditRole) {
        return false;
    }
    const int row = index.row();
    if (FPendingRow >= 0 && FPendingRow != row)
        return false; // another row waits to be posted first
    const QVariant old = Value(row, index.column());
    // An editor that closes unchanged writes back what it showed: an empty
    // text for a null is no edit.
    const bool same = old.isNull() ? v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                                   : !v.isNull() && old == v;
    if (same)
        return true;
    FPendingRow = row;
    FPending.insert(index.column(), v);
    emit dataChanged(index, index);
    return true;
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FColumns.size())
        return FColumns[section].Caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags TGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TGridColumn &c = FColumns[index.column()];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (FEditable && !c.ReadOnly) {
        if (c.Kind == TGridColumnKind::Check)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TGridModel::PostPending(QString *error)
{
    if (FPendingRow < 0)
        return true;
    const int row = FPendingRow;
    TGridRowChange change;
    change.Row = row;
    change.IsNew = IsNewRow(row);
    change.Result = FResult.get();
    if (change.IsNew)
        change.Values = FPendingFields;
    for (auto it = FPending.cbegin(); it != FPending.cend(); ++it)
        change.Values.insert(FColumns[it.key()].FieldName, it.value());
    try {
        if (OnPostRow)
            OnPostRow(change);
    } catch (const KvError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    if (FResult) {
        if (change.IsNew) {
            QVariantList values;
            for (int f = 0; f < FResult->columnCount(); ++f) {
                QVariant v;
                for (auto it = change.Values.cbegin(); it != change.Values.cend(); ++it)
                    if (it.key().compare(FResult->fieldName(f), Qt::CaseInsensitive) == 0)
                        v = it.value();
                values << v;
            }
            FResult->appendRow(values);
            FHasNewRow = false;
            FPendingFields.clear();
        } else {
            for (auto it = change.Values.cbegin(); it != change.Values.cend(); ++it) {
                const int f = FResult->fieldIndex(it.key());
                if (f >= 0)
                    FResult->setValue(row, f, it.value());
            }
        }
    }
    FPending.clear();
    FPendingRow = -1;
    FLookupCache.clear();
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit rowPosted(row);
    return true;
}

void TGridModel::CancelPending()
{
    if (FPendingRow < 0)
        return;
    const int row = FPendingRow;
    FPending.clear();
    FPendingRow = -1;
    if (IsNewRow(row)) {
        beginRemoveRows(QModelIndex(), row, row);
        FHasNewRow = false;
        FPendingFields.clear();
        endRemoveRows();
    } else if (columnCount() > 0) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int TGridModel::AppendRow()
{
    if (FHasNewRow)
        return ResultRowCount();
    const int row = ResultRowCount();
    QVariantMap defaults;
    if (OnNewRow)
        OnNewRow(defaults);
    beginInsertRows(QModelIndex(), row, row);
    FHasNewRow = true;
    FPendingRow = row;
    FPendingFields.clear();
    FNewRowDefaults.clear();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const int column = ColumnOfField(it.key());
        if (column >= 0) {
            FPending.insert(column, *it);
            FNewRowDefaults.insert(column, *it);
        } else {
            FPendingFields.insert(it.key(), *it);
        }
    }
    endInsertRows();
    return row;
}

bool TGridModel::NewRowUntouched() const
{
    if (!FHasNewRow)
        return false;
    for (auto it = FPending.cbegin(); it != FPending.cend(); ++it) {
        const auto first = FNewRowDefaults.constFind(it.key());
        if (first != FNewRowDefaults.cend() ? *it != *first
                                            : !(it->isNull() || (it->typeId() == QMetaType::QString && it->toString().isEmpty())))
            return false;
    }
    return true;
}

bool TGridModel::DeleteRow(int row, QString *error)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (IsNewRow(row)) {
        CancelPending();
        return true;
    }
    try {
        if (OnDeleteRow)
            OnDeleteRow(row);
    } catch (const KvError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    if (FPendingRow == row) {
        FPending.clear();
        FPendingRow = -1;
    } else if (FPendingRow > row) {
        --FPendingRow;
    }
    FResult->removeRow(row);
    endRemoveRows();
    return true;
}

void TGridModel::SetStoredValue(int row, int column, const QVariant &value)
{
    const int field = FieldIndex(column);
    if (!FResult || field < 0 || row < 0 || row >= FResult->rowCount())
        return;
    FResult->setValue(row, field, value);
    if (row == FPendingRow)
        FPending.remove(column);
    emit dataChanged(index(row, column), index(row, column));
}
