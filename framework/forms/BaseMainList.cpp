/*
 * Keeps a grid of records in step with the commands that act on it. A command, a double click or a
 * shortcut reaches RecordCommand, which calls the matching record method; adding, copying, editing
 * and viewing then share OpenEditDialog, while deleting goes through its own hooks. The commands
 * are enabled from shared state: the rows of mainQ, the rights bits, the dialog class and the key
 * field. A derived form sets these, and the SQL, before FormShow opens the queries, and anything
 * that changes them later needs UpdateCommands to run again.
 */
#include "BaseMainList.h"

#include "BaseDataMod.h"
#include "BaseEdit.h"
#include "BaseMain.h"
#include "KvError.h"
#include "MessageSink.h"
#include "UiTools.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TlistBaseForm::TlistBaseForm(QWidget *owner) : TminiForm(owner)
{
    setObjectName(QStringLiteral("listBaseForm"));
    resize(900, 600);
    masterQ = new TFormQuery(this, QStringLiteral("masterQ"));
    mainQ = new TFormQuery(this, QStringLiteral("mainQ"));
    detailQ = new TFormQuery(this, QStringLiteral("detailQ"));

    const struct {
        QAction **target;
        const char *name, *caption;
        QKeySequence key;
        int image;
    } actions[] = {
        {&cmdNew, "cmdNew", "Kayıt Ekle", QKeySequence(Qt::CTRL | Qt::Key_N), 9},
        {&cmdEdit, "cmdEdit", "Kayıt Düzelt", QKeySequence(Qt::CTRL | Qt::Key_E), 10},
        {&cmdDelete, "cmdDelete", "Kayıt Sil", QKeySequence(Qt::CTRL | Qt::Key_Delete), 12},
        {&cmdView, "cmdView", "Kayıt İncele", QKeySequence(Qt::CTRL | Qt::Key_V), 13},
        {&cmdCopy, "cmdCopy", "Kayıt Kopyala", QKeySequence(Qt::CTRL | Qt::Key_K), 27},
        {&cmdBelgeIncele, "cmdBelgeIncele", "Belge Detayları", QKeySequence(), 193},
        {&cmdBelgeIptal, "cmdBelgeIptal", "Belge İptal", QKeySequence(), 190},
        {&cmdKullaniciAlanlar, "cmdKullaniciAlanlar", "Kullanıcı Tanımlı Alanlar", QKeySequence(Qt::CTRL | Qt::Key_A), 115},
        {&cmdKullaniciTable, "cmdKullaniciTable", "Kullanıcı Tabloları", QKeySequence(Qt::CTRL | Qt::Key_T), 125},
        {&cmdModulIslemleri, "cmdModulIslemleri", "İşlemler Geçmişi", QKeySequence(Qt::CTRL | Qt::Key_S), 119},
        {&cmdPasifeAl, "cmdPasifeAl", "PASİFE AL", QKeySequence(), -1},
    };
    // An empty key sequence becomes an empty shortcut list, so actions such as cmdBelgeIptal get
    // no shortcut at all rather than a blank one.
    for (const auto &a : actions)
        *a.target = AddAction(QString::fromLatin1(a.name), QString::fromUtf8(a.caption),
                              a.key.isEmpty() ? QList<QKeySequence>{} : QList<QKeySequence>{a.key}, a.image);
    cmdOK = AddAction(QStringLiteral("cmdOK"), QStringLiteral("Tamam"),
                      {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Escape)}, 10);
    connect(cmdOK, &QAction::triggered, this, &QDialog::accept);
    int tag = 0;
    // The order gives the tags: cmdNew is 0, cmdDelete 2, cmdCopy 4. RecordCommand switches on
    // these numbers and FormShow lists its captions in the same order, so all three must change
    // together.
    for (QAction *a : {cmdNew, cmdEdit, cmdDelete, cmdView, cmdCopy}) {
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { RecordCommand(tag); });
        ++tag;
    }
    connect(cmdPasifeAl, &QAction::triggered, this, &TlistBaseForm::PasifeAl);
    connect(cmdModulIslemleri, &QAction::triggered, this, [this] {
        if (TBaseMainForm *main = GetMainForm())
            main->ShowIslemlerLogForm(FModulID, FModulID);
    });
    SetPasifEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({cmdNew, cmdEdit, cmdDelete, cmdView, cmdCopy});
    layout->addWidget(toolBar);
    mainGrid = new TGrid(this, QStringLiteral("mainGrid"), QStringLiteral("mainGridDBTableView1"));
    layout->addWidget(mainGrid, 1);
    mainQ->BindView(mainGrid->View());
    // The enabling depends on the row count, so it is worked out again whenever mainQ opens or
    // closes, also when derived code does it directly.
    connect(mainQ, &TFormQuery::opened, this, &TlistBaseForm::UpdateCommands);
    connect(mainQ, &TFormQuery::closed, this, &TlistBaseForm::UpdateCommands);
    // Double click and Enter on a record edit it (or view it without the right).
    connect(mainGrid->View(), &TGridView::RecordActivated, this, [this] {
        if (cmdEdit->isEnabled())
            cmdEdit->trigger();
        else if (cmdView->isEnabled())
            cmdView->trigger();
    });

    if (TBaseDataModule *dm = GetDataModule())
        for (TFormQuery *q : {masterQ, mainQ, detailQ})
            q->SetConnection(dm->conn());
    FRaporMenuQ = FTemplateMenuQ = mainQ;
    FRaporMenuDetailQ = FTemplateMenuDetailQ = detailQ;
    // Comes last because it uses mainQ and the actions, which must exist by now.
    UpdateCommands();
}

// UpdateCommands leaves this command alone, so its state stays as set here whatever the rows and
// rights are.
void TlistBaseForm::SetPasifEnabled(bool value)
{
    FPasifEnabled = value;
    cmdPasifeAl->setEnabled(value);
    cmdPasifeAl->setVisible(value);
}

// FModulRight starts as -1, which has all bits set, so until a module's rights are read every
// right counts as given. Setting the same number again returns early and does not read the rights
// anew.
void TlistBaseForm::SetModulID(int value)
{
    if (value == FModulID)
        return;
    FModulID = value;
    if (TBaseDataModule *dm = GetDataModule())
        FModulRight = dm->ReadModulRight(value);
    UpdateCommands();
}

// The rights are tested bit by bit: a value of 6 (2 + 4) allows adding, copying and editing but
// not deleting. Viewing asks for no right, only for rows and a dialog class. Deleting needs no
// dialog class but does need a key field.
void TlistBaseForm::UpdateCommands()
{
    const bool rows = mainQ->RecordCount() > 0;
    const bool dialog = FEditDialogClass != nullptr;
    auto right = [this](int bit) { return (FModulRight & bit) != 0; };
    cmdNew->setEnabled(right(lrAdd) && dialog);
    cmdEdit->setEnabled(rows && right(lrEdit) && dialog);
    cmdCopy->setEnabled(rows && right(lrAdd) && dialog);
    cmdView->setEnabled(rows && dialog);
    cmdDelete->setEnabled(!FKeyField.isEmpty() && rows && right(lrDelete));
    TBaseMainForm *main = GetMainForm();
    const bool fields = main && main->HaveUserFields && !main->UserFieldsTableName.isEmpty();
    const bool tables = main && main->HaveUserTables;
    cmdKullaniciAlanlar->setEnabled(fields);
    cmdKullaniciAlanlar->setVisible(fields);
    cmdKullaniciTable->setEnabled(tables);
    cmdKullaniciTable->setVisible(tables);
}

void TlistBaseForm::FormShow()
{
    const QString ac = FActionCaption;
    const QString captions[] = {QStringLiteral("Yeni ") + ac, ac + QStringLiteral("  Düzelt"), ac + QStringLiteral(" Sil"),
                                ac + QStringLiteral("  İncele"), ac + QStringLiteral("  Kopyala")};
    QAction *record[] = {cmdNew, cmdEdit, cmdDelete, cmdView, cmdCopy};
    for (int i = 0; i < 5; ++i) {
        record[i]->setText(captions[i]);
        record[i]->setToolTip(captions[i]);
    }
    // The module number stands in for an empty caption, so module 12 gives "12". It is set before
    // the base class's FormShow runs so that the value is already there for it.
    if (FIniCaption.trimmed().isEmpty() && FModulID != -1)
        FIniCaption = QString::number(FModulID);
    TminiForm::FormShow();
    // A query without SQL is passed over, and one that a derived form has already opened is not
    // run a second time.
    for (TFormQuery *q : {mainQ, masterQ, detailQ})
        if (!q->SQL.trimmed().isEmpty() && !q->Active())
            q->Open();
    UpdateCommands();
}

// The enabling is worked out afresh and tested here because this method is public and can be
// called without going through an action. The tables are read again after each command but
// viewing, even when the dialog was cancelled; ReFreshTables keeps the row number, so a record
// found by LocateNewRecord stays current.
void TlistBaseForm::RecordCommand(int tag)
{
    UpdateCommands();
    switch (tag) {
    case 0:
        if (cmdNew->isEnabled())
            NewRecord();
        break;
    case 1:
        if (cmdEdit->isEnabled())
            EditRecord();
        break;
    case 2:
        if (cmdDelete->isEnabled())
            DeleteRecord();
        break;
    case 3:
        if (cmdView->isEnabled())
            ViewRecord();
        break;
    case 4:
        if (cmdCopy->isEnabled())
            CopyRecord();
        break;
    default:
        return;
    }
    if (tag != 3)
        ReFreshTables();
    Tools::FlushKeyboardMessages(this);
    UpdateCommands();
}

// Returns Rejected, without opening anything, when the dialog class or a field name is missing or
// mainQ is closed, so callers can treat that like a cancel.
int TlistBaseForm::OpenEditDialog(int EditType)
{
    if (!FEditDialogClass || FIndexField.isEmpty() || FKeyField.isEmpty() || !mainQ->Active())
        return QDialog::Rejected;
    const QVariant key = mainQ->FieldValue(FKeyField);
    // The dialog has this form as its Qt parent but is owned by the unique_ptr; deleting it takes
    // it off the parent's child list, so it is not deleted twice.
    std::unique_ptr<QDialog> dialog(CreateEditDialog(FEditDialogClass, EditType, FKeyField));
    if (!dialog)
        return QDialog::Rejected;
    // Only a dialog derived from TbaseEditDialog gets the kind and the key. Another QDialog is run
    // as it was made, and must get what it needs in an override of CreateEditDialog.
    if (auto *edit = qobject_cast<TbaseEditDialog *>(dialog.get())) {
        edit->SetModulID(FModulID);
        edit->SetEditType(TEditType(EditType));
        edit->SetIndexField(FKeyField);
        edit->SetIndexValue(key);
    }
    const int result = dialog->exec();
    dialog.reset();
    // The new record is looked for only after the refresh, since the old result does not hold it
    // yet.
    if (result == QDialog::Accepted && EditType != edView) {
        ReFreshTables();
        if (EditType == edAdd || EditType == edCopy)
            LocateNewRecord();
    }
    return result;
}

void TlistBaseForm::NewRecord()
{
    OpenEditDialog(edAdd);
}

void TlistBaseForm::CopyRecord()
{
    OpenEditDialog(edCopy);
}

void TlistBaseForm::EditRecord()
{
    OpenEditDialog(edEdit);
}

void TlistBaseForm::ViewRecord()
{
    OpenEditDialog(edView);
}

// newInstance needs a Q_INVOKABLE constructor taking a QWidget pointer and gives null without one.
// Null and an object that is no QDialog both end in the exception; deleting null does nothing.
QDialog *TlistBaseForm::CreateEditDialog(const QMetaObject *DialogClass, int, const QString &)
{
    QObject *created = DialogClass->newInstance(Q_ARG(QWidget *, this));
    auto *dialog = qobject_cast<QDialog *>(created);
    if (!dialog) {
        delete created;
        throw KvError(QStringLiteral("%1 bir pencere formu değil").arg(QLatin1String(DialogClass->className())));
    }
    return dialog;
}

// Takes the last row as the new record, which fits a query whose order puts new records at the
// end. A list sorted otherwise can override this.
void TlistBaseForm::LocateNewRecord()
{
    mainQ->Last();
}

void TlistBaseForm::PasifeAl() {}

bool TlistBaseForm::CanDelete()
{
    return true;
}

// CanDelete is asked before the user is, so a refused record brings up no question. The key is
// read and the log written while the row is still in the result; with mainQ closed the hooks
// receive a null key.
void TlistBaseForm::DeleteRecord()
{
    if (FKeyField.isEmpty() || !CanDelete())
        return;
    if (!mainQ) {
        MessageSink::current().Error(QStringLiteral("Hata"), QStringLiteral("Ana Tablo Atanmamış"), this);
        return;
    }
    TBaseMainForm *main = GetMainForm();
    if (!(main ? main->AskForDelete() : MessageSink::current().AskForDelete(this)))
        return;
    QVariant key;
    if (mainQ->Active()) {
        key = mainQ->FieldValue(FKeyField);
        if (main && main->isSaveLog())
            SaveRecordLog(key, 3);
    }
    DoDeleteRecord(key);
    AfterDeleteRecord(key);
    ReFreshTables();
}

void TlistBaseForm::SaveRecordLog(const QVariant &RecID, int Tip)
{
    if (TBaseDataModule *dm = GetDataModule())
        dm->SaveLog(FModulID, RecID.toInt(), Tip);
}

// The deletion itself is left to the derived form; the base only supplies the steps around it.
void TlistBaseForm::DoDeleteRecord(const QVariant &) {}

void TlistBaseForm::AfterDeleteRecord(const QVariant &) {}

// Reopens mainQ and goes back to the same row number, not the same key. With row 4 deleted, the
// record that followed it becomes current; with row 9 of 10 deleted, 9 is no longer below the
// count and the query keeps the position it opened with. Painting is held back so that the grid
// does not show itself empty in between.
void TlistBaseForm::ReFreshTables()
{
    if (mainQ->Active()) {
        const int row = mainQ->RecNo();
        mainGrid->View()->setUpdatesEnabled(false);
        mainQ->Close();
        mainQ->Open();
        mainGrid->View()->setUpdatesEnabled(true);
        if (row >= 0 && row < mainQ->RecordCount())
            mainQ->SetRecNo(row);
    } else if (!mainQ->SQL.trimmed().isEmpty()) {
        mainQ->Open();
    }
    UpdateCommands();
}

void TlistBaseForm::RunTemplateFile(const QString &FileName)
{
    TminiForm::RunTemplateFile(FileName);
    ReFreshTables();
}
