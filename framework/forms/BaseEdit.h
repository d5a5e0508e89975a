#pragma once
// TbaseEditDialog: a dialog that adds, copies, edits or views one record of
// one table. The record is held in mainQ and saved with a generated INSERT or
// UPDATE inside a transaction; "Kaydet && Yeni" saves and starts a new
// record; the temporary tables it creates are dropped when it closes.
#include "MiniDialog.h"

#include <QStringList>
#include <QVariant>

enum TEditType { edUnknown = 0, edAdd = 1, edCopy = 2, edEdit = 3, edView = 4 };

class TbaseEditDialog : public TminiDialog {
    Q_OBJECT
    Q_PROPERTY(int ModulID READ ModulID WRITE SetModulID)
public:
    Q_INVOKABLE explicit TbaseEditDialog(QWidget *owner = nullptr);
    ~TbaseEditDialog() override;

    bool NewRecordButtonEnable() const { return FNewRecordButtonEnable; }
    void SetNewRecordButtonEnable(bool value) { FNewRecordButtonEnable = value; }
    bool LoadOldRecord() const { return FLoadOldRecord; }
    void SetLoadOldRecord(bool value) { FLoadOldRecord = value; }
    int ModulID() const { return FModulID; }
    void SetModulID(int value) { FModulID = value; }
    int KartNo() const { return FKartNo; }
    void SetKartNo(int value) { FKartNo = value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &value) { FTableName = value; }
    QString IndexField() const { return FIndexField; }
    void SetIndexField(const QString &value) { FIndexField = value; }
    TEditType EditType() const { return FEditType; }
    // Switches editors and save buttons by the kind.
    void SetEditType(TEditType value);
    QVariant IndexValue() const { return FIndexValue; }
    void SetIndexValue(const QVariant &value) { FIndexValue = value; }
    int SaveAndNewButtonImageIndex() const { return FSaveAndNewButtonImageIndex; }
    void SetSaveAndNewButtonImageIndex(int value) { FSaveAndNewButtonImageIndex = value; }
    QStringList TempTableNames() const { return FTempTableNames; }
    // The statement the last save generated (for the record history and tests).
    QString LastSaveSQL() const { return FLastSaveSQL; }

    QPushButton *saveAndNewBtn = nullptr;
    QAction *cmdKaydetYeni = nullptr;
    QAction *cmdLoadOldRecord = nullptr;
    TFormQuery *mainQ = nullptr;
    TFormQuery *exQ = nullptr;
    TFormQuery *userFieldQ = nullptr;
    TFormQuery *userTableQ = nullptr;
    TFormQuery *belgeQ = nullptr;

    // --- the operations a derived dialog may replace
    void ShowLog() override;
    virtual DbSession *GetConnection() const;
    virtual void SaveEditLog();
    virtual void AlignButtons();
    virtual void SetEditorsEnabled(bool Value);
    virtual void SetEditorEnabled(QObject *Component, bool Value);
    virtual sserverType GetServerType() const;
    virtual std::unique_ptr<TBaseTable> CreateDBTable() const;
    virtual void PrepareEditTable();
    virtual void CreateEditTempTable();
    virtual void OpenMainQuery();
    virtual void SetQueryConnections();
    // Generates and runs the record's INSERT or UPDATE; errors reach the caller.
    virtual void SaveRecord();
    virtual bool CheckRecord();
    virtual int NextRecordNumber(const QString &Field, const QString &ReserveTable, const QString &DocTable,
                                 int ModulID);
    virtual void AfterSaveAndNew();
    virtual bool SelectOldRecord(QVariant &Key);

    // "Kaydet && Çık" and "Kaydet && Yeni": true when the record was saved.
    bool SaveAndClose();
    bool SaveAndNew();
    void LoadOldRecordExecute();

    void PlaceButtons() override;

protected:
    void OnOK() override;
    void FormShow() override;
    void FormClose() override;
    void UpdateActions();

private:
    void dropTempTables();
    // Runs the save in a transaction of its own; shows "Kayıt Saklanamadı" on failure.
    bool saveInTransaction();

    bool FNewRecordButtonEnable = false;
    bool FLoadOldRecord = false;
    int FSaveAndNewButtonImageIndex = 0;
    int FModulID = 0;
    int FKartNo = -1;
    QString FTableName;
    QString FIndexField = QStringLiteral("KARTNO");
    QStringList FTempTableNames;
    QStringList FTempTables; // the same tables by their bare names, for dropping
    TEditType FEditType = edUnknown;
    QVariant FIndexValue;
    QString FLastSaveSQL;
    bool FTablesDropped = false;
};
