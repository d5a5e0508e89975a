/*
 * Runs the life of a dialog that edits one record: showing it builds a temporary table shaped
 * after mainQ's record and opens mainQ, saving turns the current row into an INSERT or UPDATE, and
 * closing drops the table. FEditType decides both which buttons show and which statement
 * SaveRecord builds, while FIndexField and FIndexValue pick the row to update. FTable serves first
 * as the temporary table's description and later as the SQL builder for the real table. Both save
 * commands go through saveInTransaction, so a KvError rolls back and keeps the dialog open.
 */
#include "BaseEdit.h"

#include "BaseDataMod.h"
#include "BaseMain.h"
#include "DBTools.h"
#include "DbRecord.h"
#include "KvError.h"
#include "MessageSink.h"
#include "kvComp.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

TbaseEditDialog::TbaseEditDialog(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("baseEditDialog"));
    mainQ = new TFormQuery(this, QStringLiteral("mainQ"));
    exQ = new TFormQuery(this, QStringLiteral("exQ"));
    userFieldQ = new TFormQuery(this, QStringLiteral("userFieldQ"));
    userTableQ = new TFormQuery(this, QStringLiteral("userTableQ"));
    belgeQ = new TFormQuery(this, QStringLiteral("belgeQ"));
    cmdOK->setText(QStringLiteral("Kaydet && Çık"));
    cmdKaydetYeni = AddAction(QStringLiteral("cmdKaydetYeni"), QStringLiteral("Kaydet && Yeni"),
                              {QKeySequence(Qt::Key_F9)});
    cmdLoadOldRecord = AddAction(QStringLiteral("cmdLoadOldRecord"), QStringLiteral("Kayıt Yükle"),
                                 {QKeySequence(Qt::Key_F10)});
    connect(cmdKaydetYeni, &QAction::triggered, this, [this] { SaveAndNew(); });
    connect(cmdLoadOldRecord, &QAction::triggered, this, &TbaseEditDialog::LoadOldRecordExecute);
    saveAndNewBtn = new QPushButton(cmdKaydetYeni->text(), myPanel);
    saveAndNewBtn->setObjectName(QStringLiteral("saveAndNewBtn"));
    saveAndNewBtn->setAutoDefault(false);
    connect(saveAndNewBtn, &QPushButton::clicked, cmdKaydetYeni, &QAction::trigger);
    // The button has no state of its own; it copies the action's whenever that changes.
    connect(cmdKaydetYeni, &QAction::changed, saveAndNewBtn, [this] {
        saveAndNewBtn->setEnabled(cmdKaydetYeni->isEnabled());
        saveAndNewBtn->setVisible(cmdKaydetYeni->isVisible());
    });
    cancelButton->setText(QStringLiteral("Kapat"));
    rbPopup->addSeparator();
    rbPopup->addAction(QStringLiteral("Şablonlar"))->setMenu(templateMenu);
    rbPopup->addAction(QStringLiteral("Raporlar"))->setMenu(printMenu);
    myPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(myPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { rbPopup->popup(myPanel->mapToGlobal(p)); });
    // New documents and user fields belong to this record and module.
    auto stamp = [this](TFormQuery *q, bool modul) {
        // Runs when a row is appended and reads FModulID and FKartNo at that moment, so values set
        // after construction still count. Queries lacking one of the fields are left alone.
        connect(q, &TFormQuery::appended, this, [this, q, modul] {
            if (modul && q->HasField(QStringLiteral("MODULID")))
                q->SetFieldValue(QStringLiteral("MODULID"), FModulID);
            if (q->HasField(QStringLiteral("KARTNO")))
                q->SetFieldValue(QStringLiteral("KARTNO"), FKartNo);
        });
    };
    stamp(belgeQ, true);
    stamp(userFieldQ, true);
    stamp(userTableQ, false);
    // Needs the actions and saveAndNewBtn made above, because UpdateActions uses them. Called from
    // a constructor, it cannot reach a derived class's overrides.
    SetEditType(edUnknown);
    // Reaches just the queries that exist by now; one created later in a derived constructor needs
    // another SetQueryConnections call.
    if (GetDataModule())
        SetQueryConnections();
    AlignButtons();
}

TbaseEditDialog::~TbaseEditDialog()
{
    // A dialog freed without being closed still leaves no table behind.
    try {
        // An exception leaving a destructor would end the program. If FormClose has already
        // dropped the tables, the FTablesDropped flag makes this call return at once.
        dropTempTables();
    } catch (...) {
    }
}

// Adding, copying and editing enable the editors and show the save actions; other modes, such as
// edView, leave the user with "Kapat". UpdateActions has to come last, since it may hide
// cmdKaydetYeni again and carries the actions' state over to the buttons.
void TbaseEditDialog::SetEditType(TEditType value)
{
    FEditType = value;
    const bool editing = value == edAdd || value == edCopy || value == edEdit;
    SetEditorsEnabled(editing);
    cmdOK->setVisible(editing);
    cmdKaydetYeni->setVisible(editing);
    cancelButton->setText(QStringLiteral("Kapat"));
    UpdateActions();
}

void TbaseEditDialog::UpdateActions()
{
    // "Kaydet && Yeni" follows "Kaydet && Çık" and is hidden unless offered.
    cmdKaydetYeni->setEnabled(FNewRecordButtonEnable && cmdOK->isEnabled());
    // This method hides the action but does not show it again; SetEditType does that.
    if (!FNewRecordButtonEnable)
        cmdKaydetYeni->setVisible(false);
    saveAndNewBtn->setVisible(cmdKaydetYeni->isVisible());
    okButton->setVisible(cmdOK->isVisible());
    AlignButtons();
}

void TbaseEditDialog::ShowLog() {}

// Null without a data module, so callers check the result before using it.
DbSession *TbaseEditDialog::GetConnection() const
{
    TBaseDataModule *dm = GetDataModule();
    return dm ? dm->conn() : nullptr;
}

void TbaseEditDialog::SaveEditLog()
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        return;
    // Adding and copying are logged as 1, editing as 2, anything else as 0. SaveRecord calls this
    // before the commit, so a KvError thrown here also undoes the record.
    const int tip = FEditType == edAdd || FEditType == edCopy ? 1 : FEditType == edEdit ? 2 : 0;
    dm->SaveLog(FModulID, FKartNo, tip);
}

void TbaseEditDialog::PlaceButtons()
{
    AlignButtons();
}

// Lays the buttons out from the right edge leftwards. With a width of 800 and buttons 100, 120 and
// 150 wide, cancel starts at 800-100-25 = 675, OK at 675-15-120 = 540 and "Kaydet && Yeni" at
// 540-15-150 = 375.
void TbaseEditDialog::AlignButtons()
{
    if (!saveAndNewBtn)
        return;
    // Fitting comes first because the positions below are worked out from the final widths.
    for (QPushButton *b : {okButton, cancelButton, saveAndNewBtn})
        FitButton(b);
    const int strip = myPanel->ButtonPanelHeight();
    const int panel = myPanel->height();
    // Centres a button in the strip at the panel's bottom: panel 400, strip 40 and height 26 give
    // 400+7-40 = 367.
    auto top = [&](const QPushButton *b) { return panel + (strip - b->height()) / 2 - strip; };
    const int w = width();
    const int cancelLeft = w - cancelButton->width() - 25;
    cancelButton->move(cancelLeft, top(cancelButton));
    // Without a save action the two remaining buttons are hidden and need no place.
    if (!cmdOK->isVisible())
        return;
    const int okLeft = cancelLeft - 15 - okButton->width();
    okButton->move(okLeft, top(okButton));
    saveAndNewBtn->move(okLeft - 15 - saveAndNewBtn->width(), top(saveAndNewBtn));
}

// Offers every descendant, nested ones and non-widgets included, to SetEditorEnabled, which does
// nothing in this class. Without a data module the editors keep their state.
void TbaseEditDialog::SetEditorsEnabled(bool Value)
{
    if (!GetDataModule())
        return;
    for (QObject *o : findChildren<QObject *>())
        SetEditorEnabled(o, Value);
}

void TbaseEditDialog::SetEditorEnabled(QObject *, bool) {}

sserverType TbaseEditDialog::GetServerType() const
{
    TBaseMainForm *main = GetMainForm();
    return main ? main->Options().ServerType() : ssNone;
}

// The caller owns the result. Without a main form the table is made for ssNone.
std::unique_ptr<TBaseTable> TbaseEditDialog::CreateDBTable() const
{
    TBaseMainForm *main = GetMainForm();
    return main ? main->CreateDBToolsTable() : ::CreateDBToolsTable(ssNone);
}

// FTable must be set by now. The name given here is provisional: CreateEditTempTable replaces it
// with a unique one, unless mainQ has no SQL and no table is made.
void TbaseEditDialog::PrepareEditTable()
{
    FTable->TableName = QStringLiteral("EditTempTable");
    FTable->TempTable = true;
    CreateEditTempTable();
}

// Copies the structure of mainQ's record into FTable and runs the resulting CREATE script. A
// KvError ends in a message, not an exception, so the dialog carries on without the table.
void TbaseEditDialog::CreateEditTempTable()
{
    if (!FTable || mainQ->SQL.isEmpty())
        return;
    try {
        if (!mainQ->Active())
            mainQ->Open();
        FTable->CopyFrom(DataRecordOf(*mainQ->Rows(), -1));
        // Unique within the process: a dialog opened from another dialog
        // must not drop or refill its opener's table.
        FTable->TableName = UniqueTempTableName(QStringLiteral("EDITTEMPTABLE"));
        FTable->TempTable = true;
        FTable->CreateTableSQL(true);
        DbSession *session = GetConnection();
        if (!session)
            throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
        session->executeScript(FTable->Text());
        // Noted only after the script has run, so dropTempTables never tries to drop a table that
        // was not created.
        FTempTableNames << FTable->FullTableName();
        FTempTables << FTable->TableName;
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Hata"), QStringLiteral("Geçici Tablo Oluşturulamadı\r\n") + e.message(),
                                     this);
    }
}

void TbaseEditDialog::OpenMainQuery()
{
    if (!mainQ->SQL.isEmpty())
        mainQ->Open();
}

void TbaseEditDialog::SetQueryConnections()
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        return;
    // Queries that already have a connection keep it, which makes repeated calls harmless.
    for (TFormQuery *q : findChildren<TFormQuery *>())
        if (!q->Connection())
            q->SetConnection(dm->conn());
}

// Writes mainQ's current row to FTableName and logs it. It opens no transaction and lets errors
// through; saveInTransaction provides both the transaction and the error message.
void TbaseEditDialog::SaveRecord()
{
    // Leaving here is not an error: saveInTransaction still commits and reports success. A copy
    // needs a key value too, although it is inserted; only edAdd goes without.
    if (FIndexField.isEmpty() || (FEditType != edAdd && FIndexValue.isNull()) || FEditType == edUnknown
        || FEditType == edView)
        return;
    // FTable still carries the temporary table's name from FormShow. Changing it does not affect
    // the cleanup, which works from the names in FTempTables.
    FTable->TableName = FTableName;
    FTable->TempTable = false;
    const TDataRecord record = mainQ->CurrentRecord();
    if (FEditType == edAdd || FEditType == edCopy) {
        FTable->InsertSQL(record, QString(), QString());
    } else {
        FTable->UpdateSQL(record, QString());
        // A text key is a literal of the dialect, never pasted in as it stands.
        const QString key = FIndexValue.typeId() == QMetaType::QString
                                ? SqlLiteral::text(FTable->Dialect(), FIndexValue.toString())
                                : FIndexValue.toString();
        // If UpdateSQL produced no lines, a lone Where would be executed as a broken statement.
        // For field ID and key 42 the added line is "Where ID = 42".
        if (!FTable->Lines.isEmpty())
            FTable->Lines << QStringLiteral("Where ") + FIndexField + QStringLiteral(" = ") + key;
    }
    FLastSaveSQL = FTable->Text();
    // With nothing to execute the connection is not needed, but the log entry is still written.
    if (!FLastSaveSQL.trimmed().isEmpty()) {
        DbSession *session = GetConnection();
        if (!session)
            throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
        // Run here rather than through the data module's execute mode, which
        // would swallow the error and let the dialog close as if saved.
        session->execute(FLastSaveSQL);
    }
    SaveEditLog();
}

// Accepts everything here. Both save paths ask it before a transaction starts, so false keeps the
// dialog open with nothing written.
bool TbaseEditDialog::CheckRecord()
{
    return true;
}

// An empty DocTable stands for FTableName and a ModulID of -1 for the dialog's own FModulID.
int TbaseEditDialog::NextRecordNumber(const QString &Field, const QString &ReserveTable, const QString &DocTable,
                                      int ModulID)
{
    return NextDocumentNumber(DocTable.isEmpty() ? FTableName : DocTable, Field, ReserveTable,
                              ModulID == -1 ? FModulID : ModulID);
}

void TbaseEditDialog::AfterSaveAndNew() {}

// Returning false makes LoadOldRecordExecute stop before it touches the current record; an
// override returning true must fill in the key.
bool TbaseEditDialog::SelectOldRecord(QVariant &)
{
    return false;
}

// Returns true only after the commit. A KvError from any step is shown to the user and becomes
// false; without a connection the result is false with no message.
bool TbaseEditDialog::saveInTransaction()
{
    DbSession *session = GetConnection();
    if (!session)
        return false;
    try {
        session->startTransaction();
        SaveRecord();
        session->commit();
    } catch (const KvError &e) {
        try {
            // If startTransaction itself failed there is nothing to roll back. An error from the
            // rollback is swallowed so that the message below still tells the original cause.
            if (session->inTransaction())
                session->rollback();
        } catch (const KvError &) {
        }
        MessageSink::current().Error(QStringLiteral("Hata"), QStringLiteral("Kayıt Saklanamadı\r\n") + e.message(), this);
        return false;
    }
    return true;
}

bool TbaseEditDialog::SaveAndClose()
{
    if (!GetConnection() || !CheckRecord())
        return false;
    if (!saveInTransaction())
        return false;
    // Reached only after the commit, so a failed save leaves the dialog open with the user's
    // input.
    accept();
    return true;
}

void TbaseEditDialog::OnOK()
{
    SaveAndClose();
}

bool TbaseEditDialog::SaveAndNew()
{
    if (!GetDataModule() || !CheckRecord())
        return false;
    if (!saveInTransaction())
        return false;
    // The next save will insert, and edAdd does not need a key. AfterSaveAndNew runs last and
    // finds the dialog already in add mode with key -1.
    SetEditType(edAdd);
    FIndexValue = -1;
    AfterSaveAndNew();
    return true;
}

void TbaseEditDialog::LoadOldRecordExecute()
{
    QVariant key;
    if (!FLoadOldRecord || !SelectOldRecord(key))
        return;
    // Nothing is dropped until a key has been chosen, so backing out leaves the current record as
    // it was.
    dropTempTables();
    for (TFormQuery *q : findChildren<TFormQuery *>())
        q->Close();
    // Reset for the table about to be made; left true, it would keep dropTempTables from ever
    // removing that table.
    FTablesDropped = false;
    FIndexValue = key;
    FEditType = edEdit;
    // The loop above closed mainQ, so this opens it again, provided it has SQL.
    CreateEditTempTable();
}

void TbaseEditDialog::FormShow()
{
    UpdateActions();
    ApplyHeaderGlyph(HeaderImageIndex());
    ApplyButtonImage(saveAndNewBtn, FSaveAndNewButtonImageIndex);
    // A dialog with no caption key gets one from its module: FModulID 12 gives "EDIT12".
    if (FIniCaption.trimmed().isEmpty() && FModulID != -1)
        FIniCaption = QStringLiteral("EDIT") + QString::number(FModulID);
    // Both menus need a module; with FModulID -1 they are off and their queries null.
    FUseRaporMenu = FUseTemplateMenu = FModulID != -1;
    FRaporMenuQ = FTemplateMenuQ = FUseRaporMenu ? mainQ : nullptr;
    FRaporMenuDetailQ = FTemplateMenuDetailQ = nullptr;
    // OK and Cancel end with the base dialog's pictures (10 and 12), which its show applies.
    TminiDialog::FormShow();
    // value(0) gives null for an empty menu, where first() would fail.
    if (QAction *save = rbPopup->actions().value(0))
        save->setVisible(false); // no export submenu on a record
    AlignButtons();
    if (GetDataModule()) {
        PrepareEditTable();
        OpenMainQuery();
    } else {
        // Without a data module nothing can be saved, and edUnknown hides the save buttons.
        SetEditType(edUnknown);
    }
    // Has to follow PrepareEditTable, which reloads FTable from mainQ's record.
    if (GetServerType() == ssFirebird)
        for (int i = 0; i < FTable->FieldList().Count(); ++i) {
            FTable->FieldList()[i]->fVisibleInInsert = true;
            FTable->FieldList()[i]->fVisibleInUpdate = true;
        }
}

void TbaseEditDialog::FormClose()
{
    TminiDialog::FormClose();
    dropTempTables();
    // With the key null, SaveRecord writes nothing in edit or copy mode until a new one is set.
    FIndexValue = QVariant();
    for (TFormQuery *q : findChildren<TFormQuery *>())
        q->Close();
}

void TbaseEditDialog::dropTempTables()
{
    if (FTablesDropped)
        return;
    // Set before the work, so if a drop throws here, the destructor does not try again.
    FTablesDropped = true;
    TBaseDataModule *dm = GetDataModule();
    if (dm && dm->conn() && dm->conn()->isOpen()) {
        for (const QString &name : FTempTables) {
            // A fresh table object builds each DROP, which leaves FTable's name and fields
            // untouched.
            std::unique_ptr<TBaseTable> t = CreateDBTable();
            t->TableName = name;
            t->TempTable = true;
            (void)dm->ExecQuery(t->DropTableText(), false);
        }
    }
    // The lists are emptied even when the connection is closed and no DROP could run.
    FTempTableNames.clear();
    FTempTables.clear();
}
