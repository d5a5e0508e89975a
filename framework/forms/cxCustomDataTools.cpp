/*
 * Keeps a list of caption and file name pairs, moves it to and from a settings section, and offers
 * it to Qt views as an editable table of two columns. The model owns its list and answers every
 * view request from it directly, with no copy in between. Changes of the row count go through the
 * list first and are then announced as a full model reset, while a cell edit announces only its
 * own cell.
 */
#include "cxCustomDataTools.h"

TFileNameObject *TFileNameList::AddNewItem()
{
    FItems.push_back(std::make_unique<TFileNameObject>());
    return FItems.back().get();
}

TFileNameObject *TFileNameList::InsertNewItem(int aPos)
{
    aPos = qBound(0, aPos, Count());
    // The list owns the object and the caller gets a plain pointer. It stays good when other items
    // are added, since only the owning pointers move, and ends when the item is deleted or the
    // list is reset.
    return FItems.insert(FItems.begin() + aPos, std::make_unique<TFileNameObject>())->get();
}

void TFileNameList::DeleteItem(int aPos)
{
    if (aPos >= 0 && aPos < Count())
        FItems.erase(FItems.begin() + aPos);
}

void TFileNameList::Reset()
{
    FItems.clear();
}

void TFileNameList::Load(TAppOptions &O, const QString &grpName)
{
    Reset();
    TBaseReaderWriter &rw = O.ReaderWriter();
    // The default of -1 makes the loop below run zero times, as does a stored 0.
    const int count = rw.ReadInteger(grpName, QStringLiteral("COUNT"), -1);
    for (int i = 0; i < count; ++i) {
        TFileNameObject *item = AddNewItem();
        item->FCaption = rw.ReadString(grpName, QStringLiteral("CAPTION") + QString::number(i), QString());
        item->FFileName = rw.ReadString(grpName, QStringLiteral("FILENAME") + QString::number(i), QString());
    }
}

void TFileNameList::Save(TAppOptions &O, const QString &grpName)
{
    TBaseReaderWriter &rw = O.ReaderWriter();
    rw.WriteInteger(grpName, QStringLiteral("COUNT"), Count());
    for (int i = 0; i < Count(); ++i) {
        rw.WriteString(grpName, QStringLiteral("CAPTION") + QString::number(i), Item(i)->FCaption);
        rw.WriteString(grpName, QStringLiteral("FILENAME") + QString::number(i), Item(i)->FFileName);
    }
}

TFileNameDataSource::TFileNameDataSource(QObject *parent) : QAbstractTableModel(parent) {}

void TFileNameDataSource::DataChanged()
{
    // The list has already changed when this runs. An empty reset makes the views drop their
    // indexes and ask for all rows again, so selection and current cell are lost too.
    beginResetModel();
    endResetModel();
}

int TFileNameDataSource::AppendRecord()
{
    FFileNameList.AddNewItem();
    DataChanged();
    return FFileNameList.Count() - 1;
}

int TFileNameDataSource::InsertRecord(int row)
{
    // Clamped here as well as in the list, so that the returned row is the one really used: row 99
    // in a list of three gives 3.
    row = qBound(0, row, FFileNameList.Count());
    FFileNameList.InsertNewItem(row);
    DataChanged();
    return row;
}

void TFileNameDataSource::DeleteRecord(int row)
{
    // A row outside the list deletes nothing, but the views are still reset.
    FFileNameList.DeleteItem(row);
    DataChanged();
}

int TFileNameDataSource::rowCount(const QModelIndex &parent) const
{
    // A table is flat: a valid parent is a cell, and cells have no child rows.
    return parent.isValid() ? 0 : FFileNameList.Count();
}

int TFileNameDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TFileNameDataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const TFileNameObject *item = FFileNameList.Item(index.row());
    return index.column() == 0 ? item->FCaption : item->FFileName;
}

bool TFileNameDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Item checks its range and throws on a row beyond the list, so an index from before a
    // deletion must not be used here.
    TFileNameObject *item = FFileNameList.Item(index.row());
    (index.column() == 0 ? item->FCaption : item->FFileName) = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TFileNameDataSource::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant TFileNameDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Başlık") : QStringLiteral("Dosya Adı");
    return QVariant();
}
