#pragma once
// Ordered (caption, file name) lists kept in one section of the settings file
// ("COUNT", "CAPTION" + i, "FILENAME" + i) and shown in an editable grid
// without a database: the report and template menus are such lists.
#include "AppOptions.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

class TFileNameObject {
public:
    QString FCaption;
    QString FFileName;
};

class TFileNameList {
public:
    TFileNameObject *AddNewItem();
    TFileNameObject *InsertNewItem(int aPos);
    void DeleteItem(int aPos);
    void Reset();
    int Count() const { return int(FItems.size()); }
    TFileNameObject *Item(int index) const { return FItems.at(size_t(index)).get(); }
    // A missing section (no COUNT) gives an empty list.
    void Load(TAppOptions &O, const QString &grpName);
    // Keys of a longer earlier list stay in the file; COUNT decides what is read.
    void Save(TAppOptions &O, const QString &grpName);

private:
    std::vector<std::unique_ptr<TFileNameObject>> FItems;
};

// The grid's data source over a list: column 0 the caption, 1 the file name.
class TFileNameDataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFileNameDataSource(QObject *parent = nullptr);
    TFileNameList &FileNameList() { return FFileNameList; }
    // Reloads the views after the list was changed directly.
    void DataChanged();

    int AppendRecord();
    int InsertRecord(int row);
    void DeleteRecord(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TFileNameList FFileNameList;
};
