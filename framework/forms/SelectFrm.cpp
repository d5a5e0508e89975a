/*
 * Shows a list of rows taken from a query and keeps the key of the row, or the keys of the marked
 * rows, that the user picks. On showing, the source query is copied into a temporary table, the
 * grid columns are built from the field lists, and the grid then reads the copy rather than the
 * source. Marks, quick search and newly added records all work on that copy, whose existence is
 * tracked by FCreated. The caller has to set the query, key field and lists before the form is
 * shown, and OnOk must run before the result reflects the user's choice. The table is dropped on
 * closing, or by the destructor if closing did not do it.
 */
#include "SelectFrm.h"

#include "BaseDataMod.h"
#include "BaseEdit.h"
#include "BaseMain.h"
#include "DbRecord.h"
#include "KvError.h"
#include "MessageSink.h"
#include "UiTools.h"
#include "XMLIniFile.h"
#include "kvComp.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Name of the mark column in multiple selection. The temporary table, the grid column and the code
// that reads the marks must all use this same name.
const QString kSelect = QStringLiteral("SelectEkle");
} // namespace

// One flag for the whole process, returned by reference so that callers can set it. FormShow reads
// it, so a change does not affect a form already showing.
bool &TselectForm::ShowKeyboardButton()
{
    static bool show = false;
    return show;
}

// Builds the controls and prepares the table object, but runs no query: the public settings such
// as SelectSQL and MultiSelect are still unset here and are read later.
TselectForm::TselectForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("selectForm"));
    SetSizeable(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowTitle(QStringLiteral("Seçim"));
    myPanel->SetHeader(QStringLiteral("Uygun Kaydı Seçin"));
    myPanel->SetRemark(QStringLiteral("Listeden Uygun Kaydı Seçin"));
    SetHeaderImageIndex(14);
    resize(640, 480);
    selectQuery = new TFormQuery(this, QStringLiteral("selectQuery"));
    // Without a data module the query stays unconnected, and FillTempTable then raises a database
    // error.
    if (TBaseDataModule *dm = GetDataModule())
        selectQuery->SetConnection(dm->conn());

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 4, 8, 4);
    auto *quick = new QHBoxLayout;
    quickSearchLabel = new QLabel(Client());
    quickSearchLabel->setObjectName(QStringLiteral("quickSearchLabel"));
    quickSearchEdit = new QLineEdit(Client());
    quickSearchEdit->setObjectName(QStringLiteral("quickSearchEdit"));
    quickSearchEdit->installEventFilter(this);
    quick->addWidget(quickSearchLabel);
    quick->addWidget(quickSearchEdit, 1);
    layout->addLayout(quick);
    selectGrid = new TGrid(Client(), QStringLiteral("selectGrid"), QStringLiteral("selectGridDBTableView1"));
    layout->addWidget(selectGrid, 1);
    selectQuery->BindView(selectGrid->View());
    selectGrid->View()->installEventFilter(this);
    // Activating a row chooses it in single selection. In multiple selection it does nothing,
    // because the result comes from the marks and not from the focused row. MultiSelect is tested
    // at the time of the event since it is set after construction.
    connect(selectGrid->View(), &TGridView::RecordActivated, this, [this] {
        if (MultiSelect)
            return;
        OnOk();
        accept();
    });

    // The buttons sit on a panel at the bottom, OK and Cancel right-aligned.
    buttonPanel = new QWidget(myPanel);
    buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    auto *buttons = new QHBoxLayout(buttonPanel);
    addnewBtn = new QPushButton(QStringLiteral("Kayıt Ekle"), buttonPanel);
    addnewBtn->setObjectName(QStringLiteral("addnewBtn"));
    keybButton = new QPushButton(QStringLiteral("Klavye"), buttonPanel);
    keybButton->setObjectName(QStringLiteral("keybButton"));
    selAllBtn = new QPushButton(QStringLiteral("Hepsini Seç"), buttonPanel);
    selAllBtn->setObjectName(QStringLiteral("selAllBtn"));
    SelNoneBtn = new QPushButton(QStringLiteral("Hepsini Çıkart"), buttonPanel);
    SelNoneBtn->setObjectName(QStringLiteral("SelNoneBtn"));
    for (QPushButton *b : {addnewBtn, keybButton, selAllBtn, SelNoneBtn}) {
        // Push buttons in a dialog are auto-default by default, so Enter could press one of these
        // instead of confirming the choice.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // Both buttons are made by the base dialog; they move to the new panel so that its layout can
    // place them with the others.
    okButton->setParent(buttonPanel);
    cancelButton->setParent(buttonPanel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    connect(addnewBtn, &QPushButton::clicked, this, &TselectForm::AddNewRecord);
    connect(keybButton, &QPushButton::clicked, this, [] { Tools::ShowOnScreenKeyboard(); });
    connect(selAllBtn, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(SelNoneBtn, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // Escape is listed by "İptal" too, but the first action that lists it,
    // "Tamam", takes it: it is left off here so that the key is not ambiguous.
    cmdCancel = AddAction(QStringLiteral("cmdCancel"), QStringLiteral("İptal"));
    connect(cmdCancel, &QAction::triggered, this, &QDialog::reject);
    connect(quickSearchEdit, &QLineEdit::textChanged, this, &TselectForm::ApplyQuickSearch);

    dbt = GetMainForm() ? GetMainForm()->CreateDBToolsTable() : ::CreateDBToolsTable(ssNone);
    // Several selection forms can be open at once, for example one opened from the edit dialog
    // this form starts, so a fixed table name would collide.
    dbt->TableName = UniqueTempTableName(QStringLiteral("SELECTTEMPTABLE"));
    dbt->TempTable = true;
}

// Covers a form destroyed without having been closed. An exception leaving a destructor would end
// the program, so a failed drop is swallowed.
TselectForm::~TselectForm()
{
    try {
        dropTempTable();
    } catch (...) {
    }
}

// The name is fixed from construction on, but the table behind it exists only between
// FillTempTable and the drop on closing.
QString TselectForm::TempTableName() const
{
    return dbt->FullTableName();
}

// Strips table aliases from a sort list, because the temporary table has only bare column names.
// Each item is cut at its first space, then the part before it at its last dot: "A.NAME DESC,
// B.ID" gives "NAME" plus " DESC" and "ID", joined as "NAME DESC, ID".
QString TselectForm::OrderWithoutAliases(const QString &orderBy)
{
    QStringList items;
    for (QString item : orderBy.split(u',')) {
        item = item.trimmed();
        const qsizetype space = item.indexOf(u' ');
        QString column = space < 0 ? item : item.left(space);
        const QString rest = space < 0 ? QString() : item.mid(space);
        const qsizetype dot = column.lastIndexOf(u'.');
        if (dot >= 0)
            column = column.mid(dot + 1);
        items << column + rest;
    }
    return items.join(QStringLiteral(", "));
}

// Copies the source rows in two passes: SelectSQL is first opened to learn its columns, then run
// again inside the insert that fills the new table. It runs once per form; later calls return at
// once.
void TselectForm::FillTempTable()
{
    if (FFilled)
        return;
    FFilled = true;
    DbSession *session = selectQuery->Connection();
    if (!session)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."), SelectSQL);
    selectQuery->SQL = SelectSQL;
    selectQuery->Open();
    const DbResult &rows = *selectQuery->Rows();
    // Taken before the mark and INDEXID columns are added, so that the insert names exactly the
    // columns SelectSQL delivers. AddNewRecord uses the same list again.
    FInsertColumns = rows.fieldNames().join(QStringLiteral(", "));
    // A column of numbers stays one in the copy, whatever type the driver
    // reported for it (SQLite's reports a DECIMAL as text): a text column
    // would turn the amounts into text the list shows and sorts as text.
    TDataRecord columns = DataRecordOf(rows, -1);
    for (int c = 0; c < rows.columnCount(); ++c)
        if (const QMetaType t = GridFieldType(rows, c); t != rows.fieldType(c)) {
            columns.Fields[c].DataType = t.id() == QMetaType::Double ? ftFloat : ftLargeint;
            columns.Fields[c].Size = 0;
        }
    dbt->CopyFrom(columns);
    // The read above may have left a transaction open; it is ended before the table is created.
    // The column definitions have already been copied, so the result is no longer needed.
    if (session->inTransaction())
        session->commit();
    selectQuery->Close();
    if (MultiSelect)
        dbt->FieldList().AddField(kSelect, ftBoolean, fkData, 0, 0, QStringLiteral("0"), true, true, false);
    // The ID values come from the source rows, so the copy must take them as plain integers
    // instead of numbering them itself.
    if (PBaseField id = dbt->FieldList().FieldByName(QStringLiteral("ID"))) {
        id->fAutoInc = false;
        id->fType = ftInteger;
    }
    dbt->FieldList().AddField(QStringLiteral("INDEXID"), ftInteger, fkData, 0, 0, QString(), false, false, true);
    dbt->CreateTableSQL(true);
    session->executeScript(dbt->Text());
    // Set before the insert, so that the table is still dropped when filling it fails.
    FCreated = true;
    QString insert = QStringLiteral("Insert Into ") + dbt->FullTableName() + u'(' + FInsertColumns + QStringLiteral(") ")
                     + SelectSQL;
    if (!OrderBy.isEmpty())
        insert += QStringLiteral(" ORDER BY ") + OrderBy;
    session->execute(insert);
    QString reopen = QStringLiteral("Select * from ") + dbt->FullTableName();
    if (!OrderBy.isEmpty())
        reopen += QStringLiteral(" ORDER BY ") + OrderWithoutAliases(OrderBy);
    // From here on the grid shows the copy. The sort is repeated because a select without ORDER BY
    // promises no order, whatever order the rows were inserted in.
    selectQuery->SQL = reopen;
    selectQuery->Open();
    // Until OnOk runs, the result is the first row's key, or null when there are no rows or no key
    // field.
    FResult = selectQuery->RecordCount() > 0 && !IndexField.isEmpty() ? selectQuery->Value(0, IndexField) : QVariant();
}

// Adds the hidden key, then the mark column if there is one, then the listed fields. It needs the
// query open on the temporary table, since column kinds are taken from its result.
void TselectForm::BuildColumns()
{
    TGridView *view = selectGrid->View();
    view->ClearColumns();
    if (!IndexField.isEmpty()) {
        TGridColumn key;
        key.FieldName = IndexField;
        key.Caption = IndexField;
        key.Visible = false;
        key.ReadOnly = true;
        view->AddColumn(key);
    }
    if (MultiSelect) {
        TGridColumn mark;
        mark.FieldName = kSelect;
        mark.Caption = Translate(QStringLiteral("Seç"));
        mark.Kind = TGridColumnKind::Check;
        mark.CheckedValue = 1;
        mark.UncheckedValue = 0;
        view->AddColumn(mark);
        // This opens the whole view for editing for the sake of the marks, which is why the other
        // columns are each set read-only.
        view->SetEditable(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The marks belong to this form alone: they stay in the rows.
        view->GridModel()->OnPostRow = [](TGridRowChange &) {};
    }
    // Fields and captions are parallel lists split at semicolons. "CODE;NAME:0" gives a visible
    // CODE and a hidden NAME, as the suffix 0 after the colon hides a column.
    const QStringList fields = SelectListFields.split(u';');
    const QStringList captions = SelectListCaptions.split(u';');
    const DbResult *rows = selectQuery->Rows().get();
    for (int i = 0; i < fields.size(); ++i) {
        const QString item = fields[i].trimmed();
        // The first empty item ends the list, so a trailing semicolon is harmless but "CODE;;NAME"
        // shows CODE only.
        if (item.isEmpty())
            break;
        const qsizetype colon = item.indexOf(u':');
        TGridColumn c;
        c.FieldName = colon < 0 ? item : item.left(colon);
        c.Visible = !(colon >= 0 && item.mid(colon + 1).trimmed() == QLatin1String("0"));
        // A caption list shorter than the field list yields empty text here, and the field name is
        // shown instead.
        const QString caption = captions.value(i).trimmed();
        c.Caption = Translate(caption.isEmpty() ? c.FieldName : caption);
        c.ReadOnly = true;
        if (rows && rows->fieldIndex(c.FieldName) >= 0) {
            const QMetaType t = GridFieldType(*rows, rows->fieldIndex(c.FieldName));
            c.Kind = GridColumnKindFor(t);
            if (c.Kind == TGridColumnKind::Number)
                c.DisplayFormat = t.id() == QMetaType::Double || t.id() == QMetaType::Float ? QStringLiteral("#,#0.#0")
                                                                                            : QStringLiteral("#,#0");
            // Check boxes are kept for the mark column; a yes/no field of the source is shown as
            // text.
            if (c.Kind == TGridColumnKind::Check)
                c.Kind = TGridColumnKind::Text;
        }
        view->AddColumn(c);
    }
    view->BestFit();
    if (OnCheckColumns)
        OnCheckColumns(view);
}

// The order matters: the table is filled before the columns are built, and both come before the OK
// state and the starting row, which depend on the loaded rows.
void TselectForm::FormShow()
{
    TminiDialog::FormShow();
    // The highest image index used below is 11, so the list must hold at least 12 images.
    if (TBaseMainForm *main = GetMainForm(); main && main->tbSmall.Count() > 11) {
        ApplyButtonImage(addnewBtn, 4);
        ApplyButtonImage(selAllBtn, 6);
        ApplyButtonImage(SelNoneBtn, 5);
        ApplyButtonImage(keybButton, 11);
    }
    addnewBtn->setVisible(AddNewValue && EditFormClass && !InsertIndexName.isEmpty());
    selAllBtn->setVisible(MultiSelect);
    SelNoneBtn->setVisible(MultiSelect);
    keybButton->setVisible(ShowKeyboardButton());
    if (!SelectSQL.isEmpty()) {
        FillTempTable();
        BuildColumns();
    }
    // With no SelectSQL the query is never opened, and with an empty list there is nothing to
    // choose; OK is disabled in both cases.
    cmdOK->setEnabled(selectQuery->Active() && selectQuery->RecordCount() > 0);
    okButton->setEnabled(cmdOK->isEnabled());
    selectGrid->View()->setFocus();
    if (!IndexValue.isNull())
        selectQuery->LocatePrefix(IndexField, IndexValue);
    quickSearchLabel->setVisible(QuickSearch);
    quickSearchEdit->setVisible(QuickSearch);
    if (QuickSearch) {
        quickSearchLabel->setText(QuickSearchCaption);
        // Takes the focus from the grid, which received it above, so that the user can type a
        // search at once.
        quickSearchEdit->setFocus();
    }
    // Deferred until the event loop runs again, when the layouts have their sizes: column fitting
    // and the button strip both depend on them.
    QTimer::singleShot(0, this, [this] {
        selectGrid->View()->BestFit();
        PlaceButtons();
    });
}

// The panel lies outside any layout, so its place is computed: with a panel 400 high and a strip
// of 40, it starts at 360 and spans the full width.
void TselectForm::PlaceButtons()
{
    if (!buttonPanel)
        return;
    const int strip = myPanel->ButtonPanelHeight();
    buttonPanel->setGeometry(0, myPanel->height() - strip, myPanel->width(), strip);
}

// Only stores the result and leaves the form open. Multiple selection gives the marked keys as one
// text, such as "3, 7", or an empty text when nothing is marked; single selection gives the
// current row's key.
void TselectForm::OnOk()
{
    if (IndexField.isEmpty()) {
        FResult = QVariant();
        return;
    }
    TGridView *view = selectGrid->View();
    if (MultiSelect) {
        // A mark just changed may still be in the row being edited; without posting it first, the
        // loop would miss it.
        view->PostEditedRow();
        QStringList keys;
        const TGridModel *m = view->GridModel();
        const int mark = m->ColumnOfField(kSelect);
        for (int r = 0; r < m->ResultRowCount(); ++r)
            if (m->Value(r, mark).toInt() == 1)
                keys << m->FieldValue(r, IndexField).toString();
        FResult = keys.join(QStringLiteral(", "));
        return;
    }
    FResult = selectQuery->FieldValue(IndexField);
}

// Differs from OnOk only in the case of its name: this one also closes the form as accepted.
void TselectForm::OnOK()
{
    OnOk();
    accept();
}

// Touches only the records that pass the current filter, so a user can search, mark the matches,
// then search again and keep the earlier marks.
void TselectForm::SelectAll(bool selected)
{
    TGridView *view = selectGrid->View();
    TGridModel *m = view->GridModel();
    const int mark = m->ColumnOfField(kSelect);
    if (mark < 0)
        return;
    for (int r : view->FilteredRecords())
        m->SetStoredValue(r, mark, selected ? 1 : 0);
}

// Flips the mark of the focused record. Outside multiple selection there is no mark column, and
// with no focused row there is no record, so both indexes are checked.
void TselectForm::ToggleFocused()
{
    TGridView *view = selectGrid->View();
    TGridModel *m = view->GridModel();
    const int mark = m->ColumnOfField(kSelect);
    const int r = view->FocusedRecord();
    if (mark < 0 || r < 0)
        return;
    m->SetStoredValue(r, mark, m->Value(r, mark).toInt() == 1 ? 0 : 1);
}

void TselectForm::ApplyQuickSearch(const QString &text)
{
    if (QuickSearchFields.isEmpty())
        return;
    const QString t = text.trimmed();
    const QStringList fields = QuickSearchFields.split(u';', Qt::SkipEmptyParts);
    // Blank text sends an empty pattern instead of "%%". Otherwise stars become percent signs and
    // the text is wrapped in them: "ab*c" becomes "%ab%c%", which matches anywhere in the field.
    if (t.isEmpty())
        selectGrid->View()->SetQuickSearch(fields, QString());
    else
        selectGrid->View()->SetQuickSearch(fields, u'%' + QString(t).replace(u'*', u'%') + u'%');
}

// Returning true keeps a handled key from the watched widget. Down moves from the search box into
// the list, and Space toggles the mark only in multiple selection; other keys go on to the base
// class.
bool TselectForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == quickSearchEdit) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                OnOk();
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                selectGrid->View()->setFocus();
                return true;
            }
        } else if (watched == selectGrid->View() && key->key() == Qt::Key_Space && MultiSelect) {
            ToggleFocused();
            return true;
        }
    }
    return TminiDialog::eventFilter(watched, event);
}

void TselectForm::AddNewRecord()
{
    if (!EditFormClass)
        return;
    TBaseMainForm *main = GetMainForm();
    // The class is created through its meta-object, so it needs an invokable constructor taking a
    // QWidget pointer; without one the call returns null and the function ends below.
    QObject *created = EditFormClass->newInstance(Q_ARG(QWidget *, main ? static_cast<QWidget *>(main) : this));
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(created));
    if (!dialog) {
        // The object was created but is not a dialog, so the smart pointer did not take it over
        // and it must be deleted here.
        delete created;
        return;
    }
    // Add mode is set before the hook, so the hook can still adjust the dialog before it is shown.
    if (auto *edit = qobject_cast<TbaseEditDialog *>(dialog.get()))
        edit->SetEditType(edAdd);
    if (OnCreateEditDialog)
        OnCreateEditDialog(dialog.get());
    if (dialog->exec() != QDialog::Accepted || FInsertColumns.isEmpty())
        return;
    DbSession *session = selectQuery->Connection();
    if (!session)
        return;
    // The source as a derived table: whatever its text, the condition applies
    // to its rows (no guessing of WHERE or AND from a substring).
    const QString key = SqlLiteral::identifier(IndexField);
    // Copies only rows whose key is not yet in the list: with keys 1 and 2 present and 1, 2 and 3
    // in the source, just row 3 is inserted. A new record that SelectSQL does not return therefore
    // does not appear.
    session->execute(QStringLiteral("Insert Into ") + dbt->FullTableName() + u'(' + FInsertColumns
                     + QStringLiteral(") Select ") + FInsertColumns + QStringLiteral(" From (") + SelectSQL
                     + QStringLiteral(") KVSRC Where KVSRC.") + key + QStringLiteral(" NOT IN (Select ") + key
                     + QStringLiteral(" From ") + dbt->FullTableName() + u')');
    selectQuery->Refresh();
}

void TselectForm::FormClose()
{
    TminiDialog::FormClose();
    dropTempTable();
}

// The query reads from this table, so it is closed first. Clearing the flag before the drop makes
// a second call, from the destructor after closing, do nothing more.
void TselectForm::dropTempTable()
{
    selectQuery->Close();
    if (!FCreated)
        return;
    FCreated = false;
    if (DbSession *session = selectQuery->Connection(); session && session->isOpen())
        session->executeScript(dbt->DropTableText());
}
