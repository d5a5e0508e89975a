#pragma once
// TlistBaseForm: a form that lists the records of one module, opens a record
// edit dialog to add, copy, edit or view one, deletes after confirmation, and
// enables its commands by the user's rights on the module. Its grid shows
// mainQ; derived forms give the SQL, the dialog class and the key.
#include "MiniForm.h"

#include <QVariant>

class QToolBar;
class TbaseEditDialog;

// The rights bits of a module: 2 add (and copy), 4 edit, 8 delete.
enum TListRight { lrAdd = 2, lrEdit = 4, lrDelete = 8 };

class TlistBaseForm : public TminiForm {
    Q_OBJECT
    Q_PROPERTY(int ModulID READ ModulID WRITE SetModulID)
public:
    Q_INVOKABLE explicit TlistBaseForm(QWidget *owner = nullptr);

    bool PasifEnabled() const { return FPasifEnabled; }
    void SetPasifEnabled(bool value);
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &value) { FTableName = value; }
    QString ActionCaption() const { return FActionCaption; }
    void SetActionCaption(const QString &value) { FActionCaption = value; }
    int ModulID() const { return FModulID; }
    void SetModulID(int value);
    int ModulRight() const { return FModulRight; }
    QString IndexField() const { return FIndexField; }
    void SetIndexField(const QString &value) { FIndexField = value; }
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString &value) { FKeyField = value; }
    const QMetaObject *EditDialogClass() const { return FEditDialogClass; }
    void SetEditDialogClass(const QMetaObject *value) { FEditDialogClass = value; }

    TFormQuery *masterQ = nullptr;
    TFormQuery *mainQ = nullptr;
    TFormQuery *detailQ = nullptr;
    TGrid *mainGrid = nullptr;
    QToolBar *toolBar = nullptr;

    QAction *cmdNew = nullptr;
    QAction *cmdEdit = nullptr;
    QAction *cmdDelete = nullptr;
    QAction *cmdView = nullptr;
    QAction *cmdCopy = nullptr;
    QAction *cmdBelgeIncele = nullptr;
    QAction *cmdBelgeIptal = nullptr;
    QAction *cmdKullaniciAlanlar = nullptr;
    QAction *cmdKullaniciTable = nullptr;
    QAction *cmdModulIslemleri = nullptr;
    QAction *cmdOK = nullptr;
    QAction *cmdPasifeAl = nullptr;

    // --- the operations a derived form may replace
    virtual void PasifeAl();
    virtual bool CanDelete();
    virtual void NewRecord();
    virtual void CopyRecord();
    virtual void EditRecord();
    virtual void ViewRecord();
    virtual void DeleteRecord();
    virtual void SaveRecordLog(const QVariant &RecID, int Tip);
    virtual QDialog *CreateEditDialog(const QMetaObject *DialogClass, int EditType, const QString &KeyField);
    virtual void LocateNewRecord();
    virtual void DoDeleteRecord(const QVariant &Key);
    virtual void AfterDeleteRecord(const QVariant &Key);
    virtual void ReFreshTables();
    void RunTemplateFile(const QString &FileName) override;

    // The record command of the five record actions (tag 0 new .. 4 copy).
    void RecordCommand(int tag);
    // The enabling of the commands by rows, rights and dialog class.
    void UpdateCommands();

protected:
    void FormShow() override;
    // Opens the dialog of a kind (TEditType) on the current key; its result.
    int OpenEditDialog(int EditType);

private:
    bool FPasifEnabled = false;
    QString FTableName;
    QString FActionCaption = QStringLiteral("Kayıt");
    int FModulID = -1;
    int FModulRight = -1;
    QString FIndexField = QStringLiteral("KARTNO");
    QString FKeyField;
    const QMetaObject *FEditDialogClass = nullptr;
};
