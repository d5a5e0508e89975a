/*
 * Turns what the user enters into a search over a SELECT statement and hands back either the key
 * of one record or just the condition. FormShow calls prepare once; it fills a temporary table
 * with one row per filter field, which the grid edits, copies the searched data into a second one
 * for the value lists, and sets FSearchSQL. RunOK then has BuildStatement make a statement from
 * the current tab and, unless only the condition is wanted, runs it through TselectForm. Nothing
 * can be built from the first two tabs before prepare has succeeded. Both tables are dropped on
 * closing or, failing that, in the destructor.
 */
#include "FindFrm.h"

#include "BaseDataMod.h"
#include "BaseMain.h"
#include "DbRecord.h"
#include "GridDelegates.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "SelectFrm.h"
#include "UiTools.h"
#include "kvComp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {

// A check box that tells whether the user set it: an unset Boolean row adds
// no condition, so passing through the row must not give it a value.
const char kUserSet[] = "kvUserSet";
// The value editor of a number row, which takes only what reads as a number.
const char kNumberEntry[] = "kvNumberEntry";

// Takes "1", "True" and "t" as true; "0", an empty text and anything else are false.
bool findTrue(const QString &value)
{
    return value == QLatin1String("1") || value.startsWith(u'T') || value.startsWith(u't');
}

// The value cell's editor follows the row's FIELDTYPE: the column's values
// for text, a number edit, a date edit or a check box.
class FindValueDelegate : public TGridDelegate {
public:
    FindValueDelegate(TGridView *view, TFindForm *form) : TGridDelegate(view), FForm(form) {}

    // The kinds are the numbers prepare stores in FIELDTYPE: 0 gives the list of values, 2 a
    // right-aligned number edit, 3 a date, 4 a check box. Any other number, and the -1 of an
    // untyped row, gets a plain text edit.
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int kind = kindOf(index);
        switch (kind) {
        case 0: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr); // what is typed is the value
            combo->addItems(FForm->DistinctValues(fieldOf(index)));
            return combo;
        }
        case 3: {
            auto *date = new QDateEdit(parent);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            return date;
        }
        case 4: {
            auto *box = new QCheckBox(parent);
            // QCheckBox emits clicked for the user's action but not for setChecked, so loading the
            // value in setEditorData does not mark the box as set.
            QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setProperty(kUserSet, true); });
            return box;
        }
        default: {
            auto *edit = new QLineEdit(parent);
            if (kind == 2) {
                edit->setAlignment(Qt::AlignRight);
                edit->setProperty(kNumberEntry, true);
            }
            return edit;
        }
        }
    }
    // Reads the stored value, not the text the grid displays. QDateEdit cannot be empty, so an
    // empty value opens on the current date.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString v = index.data(TGridModel::RawValueRole).toString();
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentText(v);
        else if (auto *d = qobject_cast<QDateEdit *>(editor))
            d->setDate(v.isEmpty() ? QDate::currentDate() : QDate::fromString(v, QStringLiteral("dd.MM.yyyy")));
        else if (auto *b = qobject_cast<QCheckBox *>(editor))
            b->setChecked(findTrue(v)); // as the condition reads it
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(v);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString v;
        if (auto *c = qobject_cast<QComboBox *>(editor))
            v = c->currentText();
        else if (auto *d = qobject_cast<QDateEdit *>(editor))
            v = d->date().toString(QStringLiteral("dd.MM.yyyy"));
        else if (auto *b = qobject_cast<QCheckBox *>(editor)) {
            if (!b->property(kUserSet).toBool())
                return; // the value stays as it was: none, or the one given by code
            v = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        }
        else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            v = e->text();
            // Refused in the cell, as in every grid: the editor stays open
            // with the text, and Escape gives the cell its value back. The
            // value is kept as typed, as the condition writes it.
            double number = 0;
            // Blank text skips the number test, so a number row can be emptied again and then adds
            // no condition.
            if (e->property(kNumberEntry).toBool() && !v.trimmed().isEmpty() && !takeTypedNumber(v, number))
                return;
        }
        model->setData(index, v, Qt::EditRole);
    }

protected:
    // refusedNumberEvent answers with a value when it has dealt with the event, and that value is
    // the filter's result. Without one the event goes on to the base class, which a delegate needs
    // for its usual Enter, Tab and Escape handling.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && edit->property(kNumberEntry).toBool())
            if (const std::optional<bool> taken = refusedNumberEvent(edit, event))
                return *taken;
        return TGridDelegate::eventFilter(object, event);
    }

private:
    // A row of the view need not be the record of the same number, so the view translates it
    // before the model is asked for a field.
    int record(const QModelIndex &index) const { return FView->RecordOfRow(index.row()); }
    int kindOf(const QModelIndex &index) const
    {
        const QVariant k = FView->GridModel()->FieldValue(record(index), QStringLiteral("FIELDTYPE"));
        // A null would read as 0 through toInt and bring up the list of values, so it is told
        // apart as -1.
        return k.isNull() ? -1 : k.toInt();
    }
    QString fieldOf(const QModelIndex &index) const
    {
        return FView->GridModel()->FieldValue(record(index), QStringLiteral("FIELDNAME")).toString();
    }
    TFindForm *FForm;
};

// Text values for the filter table's INSERT and UPDATE statements pass through here, so that a
// quote in a caption or a typed value does not end the literal early.
QString literal(const TBaseTable &t, const QString &text)
{
    return SqlLiteral::text(t.Dialect(), text);
}

// The type a column is searched as. SQLite's driver reports a DECIMAL as
// text while its values are numbers: such a column is a number column, or
// its conditions would compare the amount as a pattern of text and find
// nothing. The first row decides; when it holds no value there, the first
// row that does.
TFieldType searchedType(DbSession &session, TBaseTable &table, const QString &dataSQL, const DbResult &probe, int column)
{
    const TFieldType reported = FieldTypeOf(probe, column);
    const QMetaType type = probe.fieldType(column);
    // A column the driver reports as anything but text is taken at its word; the look at the
    // values below is only for text and unknown types.
    if (type.isValid() && type.id() != QMetaType::QString)
        return reported;
    QMetaType valued = GridFieldType(probe, column);
    if (probe.rowCount() > 0 && probe.isNull(0, column)) {
        // Only a help in deciding: a name the look-up cannot take, or a
        // server that refuses it, leaves the type the driver reported.
        try {
            // identifier can throw for a column name it does not accept, which is why it stands
            // inside the try. For a column AMOUNT the statement asks for one row of AMOUNT from
            // the wrapped data SQL where AMOUNT is not null.
            const QString field = SqlLiteral::identifier(probe.fieldName(column));
            const DbResult first = session.select(table.LimitedSelect(QStringLiteral("Select ") + field
                                                                          + QStringLiteral(" from (") + dataSQL
                                                                          + QStringLiteral(") AS FINDDB Where ") + field
                                                                          + QStringLiteral(" IS NOT NULL"),
                                                                      1));
            if (first.columnCount() > 0)
                valued = GridFieldType(first, 0);
        } catch (const KvError &e) {
            LogFile::diagnostic(e.message());
        }
    }
    // Only values that turn out to be numbers override the reported type; a text column with text
    // values keeps it.
    switch (valued.id()) {
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::LongLong:
        return ftLargeint;
    default:
        return reported;
    }
}

} // namespace

// Builds the tabs in the order filter, parameters, SQL; BuildStatement, RunOK and FormShow refer
// to them by the indexes 0, 1 and 2. The filter table is created here already, while its rows and
// the data table wait for prepare, because the caller sets the field lists and SelectSQL after
// construction.
TFindForm::TFindForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Kayıt Bul"));
    myPanel->SetHeader(QStringLiteral("Kayıt Bul"));
    myPanel->SetRemark(QStringLiteral("Aramak İstediğiniz Kayıt İçin Uygun Değerleri Girin"));
    SetHeaderImageIndex(63);
    resize(620, 480);
    TBaseDataModule *dm = GetDataModule();
    selectQuery = new TFormQuery(this, QStringLiteral("selectQuery"));
    filterQuery = new TFormQuery(this, QStringLiteral("filterQuery"));
    // Without a data module the queries have no connection; prepare then stops early, FSearchSQL
    // stays empty and OK on the first two tabs ends as a cancel.
    selectQuery->SetConnection(dm ? dm->conn() : nullptr);
    filterQuery->SetConnection(dm ? dm->conn() : nullptr);

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 4, 8, 4);
    optionsPage = new QTabWidget(Client());
    optionsPage->setObjectName(QStringLiteral("optionsPage"));
    layout->addWidget(optionsPage);

    auto *filterTab = new QWidget(optionsPage);
    auto *fl = new QVBoxLayout(filterTab);
    filterGrid = new TGrid(filterTab, QStringLiteral("filterGrid"), QStringLiteral("filterDBView"));
    fl->addWidget(filterGrid, 1);
    auto *fjoin = new QHBoxLayout;
    fjoin->addStretch(1);
    fjoin->addWidget(new QLabel(QStringLiteral("ile bağla"), filterTab));
    fopCombo = new QComboBox(filterTab);
    fopCombo->setObjectName(QStringLiteral("fopCombo"));
    fopCombo->addItems({QStringLiteral("VE"), QStringLiteral("VEYA")});
    // Index 0 joins with AND and index 1 with OR; buildFilter goes by the index, not the caption.
    fopCombo->setCurrentIndex(0);
    fjoin->addWidget(fopCombo);
    fl->addLayout(fjoin);
    optionsPage->addTab(filterTab, QStringLiteral("Filtre"));

    auto *advancedTab = new QWidget(optionsPage);
    auto *al = new QVBoxLayout(advancedTab);
    al->addWidget(new QLabel(QStringLiteral("Parametreler"), advancedTab));
    paramMemo = new QPlainTextEdit(advancedTab);
    paramMemo->setObjectName(QStringLiteral("paramMemo"));
    al->addWidget(paramMemo, 1);
    auto *ajoin = new QHBoxLayout;
    ajoin->addStretch(1);
    ajoin->addWidget(new QLabel(QStringLiteral("ile bağla"), advancedTab));
    opCombo = new QComboBox(advancedTab);
    opCombo->setObjectName(QStringLiteral("opCombo"));
    opCombo->addItems({QStringLiteral("VE"), QStringLiteral("VEYA")});
    // Starts on OR, unlike the filter tab, because the same parameter lines are tried on several
    // fields and a match in one of them is then enough.
    opCombo->setCurrentIndex(1);
    ajoin->addWidget(opCombo);
    al->addLayout(ajoin);
    optionsPage->addTab(advancedTab, QStringLiteral("Gelişmiş Arama"));

    auto *editor = new QsciScintilla(optionsPage);
    editor->setObjectName(QStringLiteral("sqlMemo"));
    auto *lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    editor->setLexer(lexer);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginWidth(0, QStringLiteral("0000"));
    editor->setMarginLineNumbers(0, true);
    editor->setUtf8(true);
    // SqlText and SetSqlText cast sqlMemo back to QsciScintilla without a check, so no other kind
    // of widget may be put in it.
    sqlMemo = editor;
    optionsPage->addTab(sqlMemo, QStringLiteral("SQL"));

    // The operators are kept as codes and shown by their captions.
    auto operators = std::make_shared<DbResult>(QStringList{QStringLiteral("CODE"), QStringLiteral("CAPTION")});
    for (TFindOperator op : FindCondition::Operators())
        operators->appendRow({FindCondition::Code(op), FindCondition::Caption(op)});
    TGridView *view = filterGrid->View();
    TGridColumn caption;
    caption.FieldName = QStringLiteral("CAPTION");
    caption.Caption = QStringLiteral("Alan");
    caption.ReadOnly = true;
    caption.Focusable = false;
    caption.Width = 160;
    view->AddColumn(caption);
    TGridColumn value;
    value.FieldName = QStringLiteral("RETVALUE");
    value.Caption = QStringLiteral("Değer");
    value.Width = 220;
    const int valueColumn = view->AddColumn(value);
    TGridColumn operand;
    operand.FieldName = QStringLiteral("OPERAND");
    operand.Caption = QStringLiteral("Koşul");
    operand.Kind = TGridColumnKind::Lookup;
    operand.Lookup.ListSource = operators;
    operand.Lookup.KeyField = QStringLiteral("CODE");
    operand.Lookup.ListFields = {QStringLiteral("CAPTION")};
    operand.Width = 120;
    view->AddColumn(operand);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setItemDelegateForColumn(valueColumn, new FindValueDelegate(view, this));
    view->SetEditable(true);
    view->SetEntryMode(true);
    filterQuery->BindView(view);
    // Writes an edited row back to the filter table, setting only the columns in change.Values.
    // Typing 5 in the row of AMOUNT gives Set RETVALUE = '5' Where FIELDNAME = 'AMOUNT'. FIELDNAME
    // serves as the row's key, so it has to be unique in the table. dbt is read when the handler
    // runs, which is why it may be created further down.
    view->GridModel()->OnPostRow = [this](TGridRowChange &change) {
        DbSession *s = filterQuery->Connection();
        if (!s)
            return;
        QStringList sets;
        for (auto it = change.Values.cbegin(); it != change.Values.cend(); ++it)
            sets << it.key() + QStringLiteral(" = ") + literal(*dbt, it.value().toString());
        // With no changed column the UPDATE would have an empty Set list and fail.
        if (sets.isEmpty())
            return;
        s->execute(QStringLiteral("Update ") + dbt->FullTableName() + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                   + QStringLiteral(" Where FIELDNAME = ")
                   + literal(*dbt, change.Result->value(change.Row, QStringLiteral("FIELDNAME")).toString()));
    };

    dbt = GetMainForm() ? GetMainForm()->CreateDBToolsTable() : ::CreateDBToolsTable(ssNone);
    ddbt = GetMainForm() ? GetMainForm()->CreateDBToolsTable() : ::CreateDBToolsTable(ssNone);
    // The generated name gives this form a table of its own, so that two find forms on one
    // connection do not share filter rows.
    dbt->TableName = UniqueTempTableName(QStringLiteral("FINDTABLE"));
    dbt->TempTable = true;
    dbt->FieldList().AddField(QStringLiteral("FIELDNAME"), ftString, fkData, 32, 0, QString(), true, true, false);
    dbt->FieldList().AddField(QStringLiteral("FIELDTYPE"), ftInteger, fkData, 0, 0, QString(), true, true, false);
    dbt->FieldList().AddField(QStringLiteral("CAPTION"), ftString, fkData, 32, 0, QString(), true, true, false);
    dbt->FieldList().AddField(QStringLiteral("RETVALUE"), ftString, fkData, 128, 0, QString(), true, true, false);
    dbt->FieldList().AddField(QStringLiteral("OPERAND"), ftString, fkData, 32, 0, QString(), true, true, false);
    dbt->CreateTableSQL(false);
    // The flag is set only when the CREATE succeeded; dropTables relies on it to leave alone a
    // table that was never made.
    if (dm && dm->conn())
        FFilterCreated = ExecuteSQL(dbt->Text());
}

// An exception leaving a destructor would end the program, so a failing drop is swallowed. After a
// normal FormClose the flags are already off and no table is dropped twice.
TFindForm::~TFindForm()
{
    try {
        dropTables();
    } catch (...) {
    }
}

QString TFindForm::FilterTableName() const
{
    return dbt->FullTableName();
}

QString TFindForm::DataTableName() const
{
    return ddbt->FullTableName();
}

QString TFindForm::SqlText() const
{
    return static_cast<QsciScintilla *>(sqlMemo)->text();
}

void TFindForm::SetSqlText(const QString &text)
{
    static_cast<QsciScintilla *>(sqlMemo)->setText(text);
}

// Keeps the result for the last field asked, so opening the same cell again runs no query.
// FListedField is set before the query runs: a field that failed is not tried again until another
// one has been asked for. The values come from the copied data, so the search statement itself is
// not run again for them.
QStringList TFindForm::DistinctValues(const QString &field)
{
    if (!FDataCreated || field.isEmpty())
        return {};
    if (field != FListedField) {
        FListedField = field;
        try {
            const QString f = SqlLiteral::identifier(field);
            selectQuery->SQL = QStringLiteral("Select Distinct(") + f + QStringLiteral(") As SrcValue from ")
                               + ddbt->FullTableName() + QStringLiteral(" Order By ") + f;
            selectQuery->Open();
        } catch (const KvError &e) {
            // The list only helps typing: without it the cell takes any text.
            selectQuery->Close();
            LogFile::diagnostic(e.message());
        }
    }
    QStringList values;
    for (int r = 0; r < selectQuery->RecordCount(); ++r)
        values << selectQuery->Value(r, QStringLiteral("SrcValue")).toString();
    return values;
}

void TFindForm::FormShow()
{
    TminiDialog::FormShow();
    SetSqlText(SelectSQL);
    // Has to come before the focus is set, since it opens filterQuery and so brings the rows.
    // Column 1 below is RETVALUE, the first cell the user can fill in.
    prepare();
    optionsPage->setTabVisible(2, FindType == ftAll);
    filterGrid->View()->setFocus();
    if (filterQuery->RecordCount() > 0)
        filterGrid->View()->setCurrentIndex(filterGrid->View()->model()->index(0, 1));
}

// The order of steps matters: the filter rows are inserted first, then given their types from a
// probe of the data, and filterQuery is opened last so that the grid sees them complete.
void TFindForm::prepare()
{
    if (FPrepared)
        return;
    // Set before anything can return or throw, so that a second showing does not insert the same
    // fields again.
    FPrepared = true;
    if (FilteredFields.isEmpty() || FilteredCaptions.isEmpty())
        return;
    DbSession *s = filterQuery->Connection();
    if (!s)
        return;
    ddbt->TableName = UniqueTempTableName(QStringLiteral("FINDTABLEDATA"));
    ddbt->TempTable = true;
    const QStringList fields = FilteredFields.split(u';');
    const QStringList captions = FilteredCaptions.split(u';');
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i) {
        const QString f = fields[i].trimmed();
        // The list ends at the first empty name instead of skipping it: "KOD;AD;;TUTAR" gives rows
        // for KOD and AD only. A missing caption is no error, as value(i) returns an empty text
        // past the end.
        if (f.isEmpty())
            break;
        columns << f;
        ExecuteSQL(QStringLiteral("Insert Into ") + dbt->FullTableName() + QStringLiteral("(FIELDNAME, CAPTION, OPERAND)Values(")
                   + literal(*dbt, f) + QStringLiteral(", ") + literal(*dbt, captions.value(i)) + QStringLiteral(", ")
                   + literal(*dbt, FindCondition::Code(TFindOperator::Contains)) + u')');
    }
    // SelectSQL wins when it is given; TableName and the field list are used only without it. In
    // either case the statement should return the filter fields, as the types are found by column
    // name.
    FDataSQL = !SelectSQL.isEmpty() ? SelectSQL : QStringLiteral("Select ") + columns.join(QStringLiteral(", "))
                                                     + QStringLiteral(" From ") + TableName;
    // One row is enough: the names and types come from the result's columns, and the row lets
    // searchedType look at a value.
    const DbResult probe = s->select(dbt->LimitedSelect(FDataSQL, 1));
    QStringList names;
    TDataRecord dataColumns = DataRecordOf(probe, -1);
    for (int c = 0; c < probe.columnCount(); ++c) {
        const QString name = probe.fieldName(c);
        const TFieldType type = searchedType(*s, *dbt, FDataSQL, probe, c);
        // When the type is replaced, the size reported for the text type no longer applies and is
        // cleared before the data table is created from these columns.
        if (type != dataColumns.Fields[c].DataType) {
            dataColumns.Fields[c].DataType = type;
            dataColumns.Fields[c].Size = 0;
        }
        // FTypes is looked up by upper-case name, while FSearchFields and FSearchTypes run in
        // parallel, entry i of one belonging to entry i of the other.
        FTypes.insert(name.toUpper(), type);
        FSearchFields << name;
        FSearchTypes << type;
        names << name;
        // The filter row's name as the caller wrote it (the server may answer in another case).
        QString listed = name;
        for (const QString &f : columns)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                listed = f;
        // A column that is no filter field matches no row, so this UPDATE then changes nothing.
        ExecuteSQL(QStringLiteral("Update ") + dbt->FullTableName() + QStringLiteral(" Set FIELDTYPE = ")
                   + QString::number(FindFieldKind(type)) + QStringLiteral(" Where FIELDNAME = ") + literal(*dbt, listed));
    }
    ddbt->CopyFrom(dataColumns);
    ddbt->CreateTableSQL(true);
    FDataCreated = ExecuteSQL(ddbt->Text());
    // The column names are listed in the order the probe returned them, which is the order
    // FDataSQL delivers its values in.
    if (FDataCreated)
        ExecuteSQL(QStringLiteral("INSERT INTO ") + ddbt->FullTableName() + u'(' + names.join(QStringLiteral(", ")) + u')'
                   + FDataSQL);
    // Wrapping the statement lets a condition follow as a plain Where even if the inner statement
    // has a Where or grouping of its own. The conditions can then name only the columns it
    // returns.
    FSearchSQL = QStringLiteral("Select * from (") + FDataSQL + QStringLiteral(") AS FINDDB");
    filterQuery->SQL = QStringLiteral("Select * from ") + dbt->FullTableName();
    filterQuery->Open();
}

// buildFilter asks for the type of each row, even one without a value, so a filter field that the
// data statement does not return raises this error whatever the user typed.
TFieldType TFindForm::typeOf(const QString &field) const
{
    const auto it = FTypes.constFind(field.toUpper());
    if (it == FTypes.cend())
        throw KvError(QStringLiteral("Field '%1' not found").arg(field));
    return *it;
}

// Fills a filter row from code as if the user had typed it; a field that is not in the list is
// ignored. The record has to be focused before the cells are set, because PostEditedRow posts the
// row being edited.
void TFindForm::SetFilterValue(const QString &field, TFindOperator op, const QString &value)
{
    TGridModel *m = filterGrid->View()->GridModel();
    for (int r = 0; r < m->ResultRowCount(); ++r)
        if (m->FieldValue(r, QStringLiteral("FIELDNAME")).toString().compare(field, Qt::CaseInsensitive) == 0) {
            const int retValue = m->ColumnOfField(QStringLiteral("RETVALUE"));
            const int operand = m->ColumnOfField(QStringLiteral("OPERAND"));
            filterGrid->View()->SetFocusedRecord(r);
            // The value is the caller's, not the open editor's to take again.
            filterGrid->View()->Editing()->CancelEditedCell();
            m->setData(m->index(r, retValue), value);
            m->setData(m->index(r, operand), FindCondition::Code(op));
            filterGrid->View()->PostEditedRow();
            return;
        }
}

// Posts the open row first, or the value still being typed would be missing from the condition.
// Rows without a condition are left out, so with three rows of which two are filled the text is
// "(c1) AND (c2)". FGeneratedSQL keeps this text alone, without Where and without the ORDER BY
// that goes into the statement.
QString TFindForm::buildFilter()
{
    filterGrid->View()->PostEditedRow();
    const TGridModel *m = filterGrid->View()->GridModel();
    const QString join = fopCombo->currentIndex() == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    QString text;
    for (int r = 0; r < m->ResultRowCount(); ++r) {
        const QString field = m->FieldValue(r, QStringLiteral("FIELDNAME")).toString();
        const QString condition = FindCondition::Row(dbt->Dialect(), dbt->LikeString, field, typeOf(field),
                                                     FindCondition::FromCode(m->FieldValue(r, QStringLiteral("OPERAND")).toString()),
                                                     m->FieldValue(r, QStringLiteral("RETVALUE")).toString());
        if (condition.isEmpty())
            continue;
        text += (text.isEmpty() ? QString() : join) + u'(' + condition + u')';
    }
    FGeneratedSQL = text;
    QString statement = FSearchSQL;
    if (!text.isEmpty())
        statement += QStringLiteral(" Where ") + text;
    if (!SearchOrderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + SearchOrderBy;
    return statement;
}

// Tries each line that is not blank on each column whose name is found in SelectListFields. A
// field's lines are always joined by OR, while opCombo decides how the fields are joined: two
// lines over KOD and AD give "((KOD e1) OR (KOD e2)) OR ((AD e1) OR (AD e2))" at the starting
// setting.
QString TFindForm::buildAdvanced()
{
    const QString join = opCombo->currentIndex() == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    QStringList lines;
    for (const QString &line : paramMemo->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    QString text;
    for (int i = 0; i < FSearchFields.size(); ++i) {
        const QString &field = FSearchFields[i];
        if (!SelectListFields.contains(field, Qt::CaseInsensitive))
            continue;
        QStringList parts;
        for (const QString &line : lines) {
            // A line may yield no expression for this field's type; it is then left out for this
            // field only, and a field left with no parts adds nothing.
            const QString expression = FindCondition::Parameter(dbt->Dialect(), dbt->LikeString, FSearchTypes[i], line);
            if (!expression.isEmpty())
                parts << u'(' + field + u' ' + expression + u')';
        }
        const QString fieldText = parts.join(QStringLiteral(" OR "));
        if (!fieldText.isEmpty())
            text += (text.isEmpty() ? QString() : join) + u'(' + fieldText + u')';
    }
    FGeneratedSQL = text;
    return text.isEmpty() ? FSearchSQL : FSearchSQL + QStringLiteral(" Where ") + text;
}

// An empty result means there is nothing to search, which RunOK treats as a cancel. The SQL tab's
// text is returned as it stands, so no separate condition exists and FGeneratedSQL is emptied to
// drop the one from an earlier attempt.
QString TFindForm::BuildStatement()
{
    switch (optionsPage->currentIndex()) {
    case 0:
        return FSearchSQL.isEmpty() ? QString() : buildFilter();
    case 1:
        return FSearchSQL.isEmpty() ? QString() : buildAdvanced();
    default:
        FGeneratedSQL.clear();
        return FindType == ftAll ? SqlText() : QString();
    }
}

int TFindForm::ShowSelection(TselectForm *form)
{
    return form->exec();
}

void TFindForm::OnOK()
{
    RunOK();
}

void TFindForm::RunOK()
{
    // A value the filter grid refused stays in its cell, the message shown there.
    if (optionsPage->currentIndex() == 0 && !filterGrid->View()->PostEditedRow())
        return;
    QString statement;
    try {
        // A value that cannot be turned into a condition raises KvConfigError; the message is
        // shown and the form stays open for a correction.
        statement = BuildStatement();
    } catch (const KvConfigError &e) {
        MessageSink::current().Error(QStringLiteral("Hatalı Değer"), e.message(), this);
        return;
    }
    if (statement.trimmed().isEmpty()) {
        reject();
        return;
    }
    // The caller wants only the condition, which BuildStatement has just left in FGeneratedSQL, so
    // the search is not run.
    if (FindType == ftWhere) {
        accept();
        return;
    }
    TselectForm select(this);
    select.SelectSQL = statement;
    select.SelectListFields = SelectListFields;
    select.SelectListCaptions = SelectListCaptions;
    select.IndexField = IndexField;
    select.MultiSelect = false;
    select.QuickSearch = !SelectListFields.isEmpty();
    select.QuickSearchFields = SelectListFields;
    // The replace works on a copy, because SelectListCaptions must keep its semicolons as a list:
    // "Kod;Ad" is shown as "Kod / Ad".
    select.QuickSearchCaption = QString(SelectListCaptions).replace(u';', QStringLiteral(" / "));
    // Has to follow the settings above, and the count below depends on the rows it brings in.
    select.FillTempTable();
    const int count = select.selectQuery->RecordCount();
    // With two or more hits the user picks one, and cancelling the pick returns to this form with
    // the values kept. A single hit is taken at once by its IndexField value. With none, the
    // message appears and the form stays open.
    if (count >= 2) {
        if (ShowSelection(&select) == QDialog::Accepted) {
            FResult = select.Result();
            accept();
        }
    } else if (count == 1) {
        FResult = select.selectQuery->Value(0, IndexField);
        accept();
    } else {
        MessageSink::current().ShowMessageBox(QStringLiteral("Hatalı Seçim"), QString(),
                                              QStringLiteral("Kriterlere Uygun Kayıt Bulunamadı\r\n\r\nTekrar Deneyin"),
                                              -1, this);
    }
}

void TFindForm::FormClose()
{
    TminiDialog::FormClose();
    dropTables();
}

// Can be called repeatedly. The queries are closed first because they read from the tables about
// to go, and each flag is cleared before its DROP, so a drop that fails is not attempted again by
// the destructor. With the connection closed nothing is sent.
void TFindForm::dropTables()
{
    selectQuery->Close();
    filterQuery->Close();
    TBaseDataModule *dm = GetDataModule();
    if (!dm || !dm->conn() || !dm->conn()->isOpen())
        return;
    if (FFilterCreated) {
        FFilterCreated = false;
        (void)dm->ExecQuery(dbt->DropTableText(), false);
    }
    if (FDataCreated) {
        FDataCreated = false;
        (void)dm->ExecQuery(ddbt->DropTableText(), false);
    }
}

// Runs the form just to get a condition; the two unnamed parameters are not used. Filter is
// emptied on a cancel but is also empty when the user confirms without any value, so the caller
// has to tell the two apart by the returned bool.
bool ReadSQLFilter(const QString &TableName, const QString &SQL, const QString &SearchFilter, const QString &,
                   const QString &, const QString &SelectListFields, const QString &FilteredFields,
                   const QString &FilteredCaptions, const QString &OrderBy, const QString &IndexField, QString &Filter)
{
    TFindForm form(Tools::ApplicationMainWindow());
    form.FindType = ftWhere;
    form.TableName = TableName;
    form.SelectSQL = SQL;
    form.SearchFilter = SearchFilter;
    form.FilteredFields = FilteredFields;
    form.FilteredCaptions = FilteredCaptions;
    form.SelectListFields = SelectListFields;
    form.IndexField = IndexField;
    form.SearchOrderBy = OrderBy;
    const bool ok = form.exec() == QDialog::Accepted;
    Filter = ok ? form.GeneratedSQL() : QString();
    return ok;
}
