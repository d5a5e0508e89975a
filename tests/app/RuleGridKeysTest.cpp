// The three rule grids (helper data, commissions, restrictions) driven by the
// keys on a SQLite connector: Escape undoes the open cell, then the row, and
// only then reaches the dialog; a refused number's message returns the user to
// the cell, is shown whole, and never comes back by itself. Every case ends by
// opening the form again and reading what the table holds.
#include "ConnectorForms.h"
#include "DialogMessageSink.h"
#include "FeatureFormsSupport.h"
#include "GridTyping.h"
#include "KeptComponentTexts.h"
#include "TestScope.h"
#include "TestSupport.h"
#include "helperGrids.h"
#include "cxStrs.h"
#include "kvComp.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// One of the three forms: its table, a text cell and a number cell of a row,
// and the stored row every case starts from.
struct RuleForm {
    const char *name;
    std::function<TminiDialog *()> make;
    QString table;
    QString textField;
    QString numberField;
    QString storedRow; // the INSERT of the stored row
    QString storedText, storedNumber; // its values as the SELECT below reads them
    // Escape reaching the dialog runs "Tamam" (the commission form hides it:
    // there Escape closes the dialog as its "KAPAT" does).
    bool escapeConfirms;
};

void PrintTo(const RuleForm &form, std::ostream *os)
{
    *os << form.name;
}

const RuleForm kForms[] = {
    {"Helper", [] { return static_cast<TminiDialog *>(new TaracKapasiteFrm); }, QStringLiteral("TBLPERSONELHELPER"),
     QStringLiteral("SUBE"), QStringLiteral("KAPASITE"),
     QStringLiteral("INSERT INTO TBLPERSONELHELPER (PERSONEL, SUBE, KAPASITE) VALUES (5, 'MERKEZ', 20)"),
     QStringLiteral("MERKEZ"), QStringLiteral("20"), true},
    {"Commission", [] { return static_cast<TminiDialog *>(new TodemeKomisyonFrm); },
     QStringLiteral("TBLODEMEKOMISYON"), QStringLiteral("URUNGRUBU"), QStringLiteral("KOMISYON"),
     QStringLiteral("INSERT INTO TBLODEMEKOMISYON (ODEMETIPI, FIELDNAME, URUNGRUBU, KOMISYON) VALUES (0, 0, 'GIDA', 2.5)"),
     QStringLiteral("GIDA"), QStringLiteral("2.5"), false},
    {"Restriction", [] { return static_cast<TminiDialog *>(new TurunKisitlamaForm); },
     QStringLiteral("TBLURUNKISITLAMA"), QStringLiteral("FILTREDEGERI"), QStringLiteral("MAXIMUMMIKTAR"),
     QStringLiteral("INSERT INTO TBLURUNKISITLAMA (FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR) VALUES (0, 'ÇAY', 20)"),
     QStringLiteral("ÇAY"), QStringLiteral("20"), true},
};

// The program's real message dialog, closed by its last button as soon as it
// shows; every message is counted, and the remark line is read as the panel
// draws it.
// It shows the test's messages while it lives.
class ClosingDialogSink : public DialogMessageSink {
public:
    ClosingDialogSink() : FBefore(MessageSink::install(this)) {}
    ~ClosingDialogSink() override { MessageSink::install(FBefore); }
    ClosingDialogSink(const ClosingDialogSink &) = delete;
    ClosingDialogSink &operator=(const ClosingDialogSink &) = delete;
    int Show(const TaskMessage &message) override
    {
        ++shown;
        QTimer::singleShot(0, TestScope::object(), [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("KVTaskDialogForm") || !w->isVisible())
                    continue;
                if (auto *panel = w->findChild<TTaskPanelEx *>(QStringLiteral("TASKPANELEX")))
                    remarks << panel->ShownRemark();
                QList<QPushButton *> buttons = w->findChildren<QPushButton *>();
                if (!buttons.isEmpty())
                    buttons.constLast()->click();
                else
                    w->close();
            }
        });
        contents << message.Content;
        return DialogMessageSink::Show(message);
    }
    int shown = 0;
    QStringList remarks;  // as drawn
    QStringList contents;

private:
    MessageSink *FBefore;
};

// The program on the SQLite forms database as it starts for a user: Turkish
// texts, "-U" given and the extra tables made.
struct SqliteFormsProgram {
    void start()
    {
        cxStrs::SetTurkishStrings(); // as the program does at start
        dm.reset(TkvUniversalDataMod::Create<SqliteFormsConnector>());
        dm->ConnectToDB();
        dm->setCommandLineArguments({QStringLiteral("-U")});
        dm->checkExtraTable();
        program = std::make_unique<ProgramConnector>(dm.get());
    }

    TempProgramFolder home;
    DisplaySeparators separators;
    KeptComponentTexts texts;
    std::unique_ptr<SqliteFormsConnector> dm;
    std::unique_ptr<ProgramConnector> program;
};

TGridView *gridView(const QWidget *form) { return form->findChild<TGrid *>(QStringLiteral("cxGrid1"))->View(); }

// The form shown and active, as the user opens it, with its grid in focus.
void showWithGridInFocus(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    settle();
    gridView(form)->setFocus();
    settle();
}

class RuleGridKeys : public ::testing::TestWithParam<RuleForm>, protected SqliteFormsProgram {
protected:
    void SetUp() override
    {
        start();
        dm->conn()->execute(GetParam().storedRow);
    }
    void TearDown() override
    {
        form.reset();
        program.reset();
    }

    // Opens the form anew, as the user does, with the grid in focus.
    void open()
    {
        form.reset(GetParam().make());
        showWithGridInFocus(form.get());
    }
    TGridView *view() const { return gridView(form.get()); }
    int rows() const { return view()->model()->rowCount(); }
    QString shown(int row, const QString &field) const
    {
        return view()->GridModel()->DisplayText(row, view()->ColumnOfField(field)).trimmed();
    }
    QStringList rowTexts(int row) const { return {shown(row, GetParam().textField), shown(row, GetParam().numberField)}; }
    // The table as the server holds it: "text=number" a row.
    QStringList stored() const
    {
        const RuleForm &f = GetParam();
        const DbResult r = dm->conn()->select(
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY ID").arg(f.textField, f.numberField, f.table));
        QStringList texts;
        for (int i = 0; i < r.rowCount(); ++i)
            texts << r.value(i, 0).toString().trimmed() + u'='
                         + (r.isNull(i, 1) ? QStringLiteral("null") : QString::number(r.value(i, 1).toDouble()));
        return texts;
    }
    QStringList storedAtStart() const { return {GetParam().storedText + u'=' + GetParam().storedNumber}; }
    // The number cell's editor, when it is the widget in focus.
    QLineEdit *focusedEditor() const
    {
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return edit && view()->isAncestorOf(edit) ? edit : nullptr;
    }
    void escape() { pressKey(Qt::Key_Escape); }

    std::unique_ptr<TminiDialog> form;
};

} // namespace

// A new row: the open cell, then the row, then the dialog.
TEST_P(RuleGridKeys, EscapeUndoesTheCellThenTheNewRowThenReachesTheDialog)
{
    RecordingMessages messages;
    const RuleForm &f = GetParam();
    open();
    ASSERT_EQ(rows(), 1);
    const QStringList before = rowTexts(0);
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(rows(), 2);
    typeIntoCell(view(), 1, f.textField, QStringLiteral("YENİ"));
    pressKey(Qt::Key_Tab);
    typeIntoCell(view(), 1, f.numberField, QStringLiteral("7"));
    ASSERT_NE(focusedEditor(), nullptr) << "the number cell's editor is open";

    escape();
    EXPECT_EQ(focusedEditor(), nullptr) << "the first Escape closes the cell's editor";
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(rows(), 2) << "the row stays with its other typed cells";
    EXPECT_EQ(rowTexts(1), (QStringList{QStringLiteral("YENİ"), QString()})) << "the cell alone is undone";

    escape();
    EXPECT_TRUE(form->isVisible()) << "the second Escape belongs to the row";
    EXPECT_EQ(rows(), 1) << "the new row disappears";

    escape();
    EXPECT_FALSE(form->isVisible()) << "the third Escape reaches the dialog";
    if (f.escapeConfirms) {
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(), storedAtStart());
    EXPECT_TRUE(messages.sink.messages.isEmpty()) << messages.sink.errors.join(u'\n');

    open();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rowTexts(0), before);
}

// A stored row: the open cell goes back to what the row held, then the row
// gets its stored values back.
TEST_P(RuleGridKeys, EscapeUndoesTheCellThenGivesAStoredRowItsValuesBack)
{
    RecordingMessages messages;
    const RuleForm &f = GetParam();
    open();
    const QStringList before = rowTexts(0);
    ASSERT_EQ(before[0], f.storedText);
    typeIntoCell(view(), 0, f.textField, QStringLiteral("DEĞİŞTİ"));
    pressKey(Qt::Key_Return);
    typeIntoCell(view(), 0, f.numberField, QStringLiteral("99"));

    escape();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rowTexts(0), (QStringList{QStringLiteral("DEĞİŞTİ"), before[1]})) << "the number cell alone is undone";
    EXPECT_EQ(view()->GridModel()->PendingRow(), 0) << "the row still holds its typed cell";

    escape();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rowTexts(0), before) << "the row has its stored values back";
    EXPECT_EQ(view()->GridModel()->PendingRow(), -1);

    escape();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(), storedAtStart());
    EXPECT_TRUE(messages.sink.messages.isEmpty()) << messages.sink.errors.join(u'\n');
}

// One Escape over a typed row loses the open cell only: what was taken into
// the row is saved when the dialog closes the confirming way.
TEST_P(RuleGridKeys, OneEscapeKeepsWhatTheRowWouldSave)
{
    RecordingMessages messages;
    const RuleForm &f = GetParam();
    open();
    pressKey(Qt::Key_Insert);
    typeIntoCell(view(), 1, f.textField, QStringLiteral("KALSIN"));
    pressKey(Qt::Key_Tab);
    typeIntoCell(view(), 1, f.numberField, QStringLiteral("8"));
    escape();
    ASSERT_EQ(rows(), 2);
    if (f.escapeConfirms) {
        QTest::mouseClick(form->okButton, Qt::LeftButton);
    } else {
        // The commission form's only way out asks; "Evet" keeps the row.
        messages.sink.answers = {2};
        QTest::mouseClick(form->cancelButton, Qt::LeftButton);
    }
    settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(), storedAtStart() + QStringList{QStringLiteral("KALSIN=null")});

    open();
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(rowTexts(1), (QStringList{QStringLiteral("KALSIN"), QString()}));
}

// The refused number's message, on the real message dialog: after its button
// the refused cell has the focus with its editor open, so the Escape the
// message asks for restores the old value, and nothing shows the message again.
TEST_P(RuleGridKeys, TheRefusedNumbersMessageReturnsToTheCellAndNeverLoops)
{
    ClosingDialogSink sink;
    const RuleForm &f = GetParam();
    open();
    pressKey(Qt::Key_Insert);
    typeIntoCell(view(), 1, f.textField, QStringLiteral("YARIM"));
    pressKey(Qt::Key_Tab);
    typeIntoCell(view(), 1, f.numberField, QStringLiteral("12x"));
    // The user leaves with the dialog's button, the editor still open.
    QTest::mouseClick(f.escapeConfirms ? form->okButton : form->cancelButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(sink.shown, 1);
    EXPECT_EQ(sink.contents[0], QString::fromUtf8("\"12x\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
    ASSERT_EQ(sink.remarks.size(), 1);
    EXPECT_EQ(sink.remarks[0], QStringLiteral("Geçersiz değer. Eski değerler için ESC' ye basın"))
        << "the remark is drawn whole, not as \"" << sink.remarks[0].toStdString() << '"';
    EXPECT_TRUE(form->isVisible());
    // The window manager gives the form back its activation.
    QApplication::setActiveWindow(form.get());
    settle();
    QLineEdit *editor = focusedEditor();
    ASSERT_NE(editor, nullptr) << "the focus is back in the refused cell, "
                               << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                               : QStringLiteral("nowhere"));
    EXPECT_EQ(editor->text(), QStringLiteral("12x"));

    escape();
    EXPECT_EQ(sink.shown, 1) << "Escape does not run the dialog's button and its message again";
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(rowTexts(1), (QStringList{QStringLiteral("YARIM"), QString()})) << "the old value is back";
    escape();
    EXPECT_EQ(rows(), 1);
    escape();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(stored(), storedAtStart());
}

// Enter on a refused number: the same message once, and the editor keeps the focus.
TEST_P(RuleGridKeys, EnterOnARefusedNumberShowsTheMessageOnceAndStaysInTheCell)
{
    ClosingDialogSink sink;
    const RuleForm &f = GetParam();
    open();
    typeIntoCell(view(), 0, f.numberField, QStringLiteral("on iki"));
    pressKey(Qt::Key_Return);
    settle();
    ASSERT_EQ(sink.shown, 1);
    QApplication::setActiveWindow(form.get());
    settle();
    QLineEdit *editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("on iki"));
    escape();
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(shown(0, f.textField), f.storedText);
    EXPECT_EQ(view()->GridModel()->PendingRow(), -1) << "nothing of the row was changed";
    escape();
    EXPECT_FALSE(form->isVisible()) << "nothing left to undo: Escape reaches the dialog";
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(stored(), storedAtStart());
}

INSTANTIATE_TEST_SUITE_P(Forms, RuleGridKeys, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<RuleForm> &info) { return std::string(info.param.name); });

// The list editors undo their cell alike: the salesman's lookup of the helper
// grid, and the search field's choice of the restriction grid.
TEST(RuleGridListEditors, EscapeInALookupOrAChoiceUndoesThatCellAlone)
{
    struct Case {
        std::function<TminiDialog *()> make;
        QString textField, listField, typed;
    };
    const Case cases[] = {
        {[] { return static_cast<TminiDialog *>(new TaracKapasiteFrm); }, QStringLiteral("SUBE"),
         QStringLiteral("PERSONEL"), QStringLiteral("Ali")},
        {[] { return static_cast<TminiDialog *>(new TurunKisitlamaForm); }, QStringLiteral("FILTREDEGERI"),
         QStringLiteral("FILTREALANI"), QStringLiteral("Alt")},
    };
    KeptComponentTexts texts;
    cxStrs::SetTurkishStrings();
    TempProgramFolder home;
    RecordingMessages messages;
    std::unique_ptr<SqliteFormsConnector> dm(TkvUniversalDataMod::Create<SqliteFormsConnector>());
    dm->ConnectToDB();
    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    ProgramConnector program(dm.get());
    for (const Case &c : cases) {
        std::unique_ptr<TminiDialog> form(c.make());
        form->show();
        QApplication::setActiveWindow(form.get());
        settle();
        TGridView *v = form->findChild<TGrid *>(QStringLiteral("cxGrid1"))->View();
        v->setFocus();
        pressKey(Qt::Key_Insert);
        ASSERT_EQ(v->model()->rowCount(), 1);
        typeIntoCell(v, 0, c.textField, QStringLiteral("KALIR"));
        pressKey(Qt::Key_Return);
        typeIntoCell(v, 0, c.listField, c.typed);
        ASSERT_NE(QApplication::focusWidget(), v) << "the list cell's editor is open";
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), v) << c.listField.toStdString();
        ASSERT_EQ(v->model()->rowCount(), 1) << c.listField.toStdString();
        EXPECT_EQ(v->GridModel()->DisplayText(0, v->ColumnOfField(c.textField)).trimmed(), QStringLiteral("KALIR"));
        EXPECT_EQ(v->GridModel()->DisplayText(0, v->ColumnOfField(c.listField)).trimmed(), QString());
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(v->model()->rowCount(), 0);
        EXPECT_TRUE(form->isVisible());
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_TRUE(messages.sink.messages.isEmpty()) << messages.sink.errors.join(u'\n');
}

// Clicking another cell of the row, or another row, with a refused number in
// the editor: the message, then the refused cell with its text, as after Enter.
TEST_P(RuleGridKeys, AClickElsewhereLeavesARefusedNumbersCellOpenToo)
{
    ClosingDialogSink sink;
    const RuleForm &f = GetParam();
    open();
    const QStringList before = rowTexts(0);
    pressKey(Qt::Key_Insert);
    typeIntoCell(view(), 1, f.textField, QStringLiteral("YENİ"));
    pressKey(Qt::Key_Tab);
    for (const int targetRow : {1, 0}) {
        typeIntoCell(view(), 1, f.numberField, QStringLiteral("12x"));
        const QModelIndex target = view()->model()->index(targetRow, view()->ColumnOfField(f.textField));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(target).center());
        settle();
        QApplication::setActiveWindow(form.get());
        settle();
        EXPECT_EQ(sink.shown, 1) << "row " << targetRow;
        QLineEdit *editor = focusedEditor();
        ASSERT_NE(editor, nullptr) << "row " << targetRow;
        EXPECT_EQ(editor->text(), QStringLiteral("12x"));
        EXPECT_EQ(view()->currentIndex().row(), 1);
        EXPECT_EQ(view()->currentIndex().column(), view()->ColumnOfField(f.numberField));
        escape();
        EXPECT_EQ(rowTexts(1), (QStringList{QStringLiteral("YENİ"), QString()}));
        sink.shown = 0;
    }
    escape();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rowTexts(0), before);
    escape();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sink.shown, 0);
    EXPECT_EQ(stored(), storedAtStart());
}

namespace {
// The restriction grid as the user reported it: four rules without a search
// field and, first stored, "Alt Grup Adı" = A1500 for 1.234.567.
struct RestrictionGrid : SqliteFormsProgram {
    RestrictionGrid()
    {
        start();
        dm->conn()->execute(QStringLiteral("INSERT INTO TBLURUNKISITLAMA (FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR) "
                                           "VALUES (1, 'A1500', 1234567)"));
        for (const char *row : {"'ÇAY', 20", "'ŞEKER', 30", "'UN', 40", "'TUZ', 50"})
            dm->conn()->execute(QStringLiteral("INSERT INTO TBLURUNKISITLAMA (FILTREDEGERI, MAXIMUMMIKTAR) VALUES (")
                                + QString::fromUtf8(row) + u')');
        form = std::make_unique<TurunKisitlamaForm>();
        showWithGridInFocus(form.get());
    }
    TGridView *view() const { return gridView(form.get()); }
    int column(const char *field) const { return view()->ColumnOfField(QString::fromLatin1(field)); }
    // A command of the column's header menu, chosen by its caption.
    void headerCommand(const char *field, const char *textId)
    {
        std::unique_ptr<QMenu> menu(view()->CreateHeaderMenu(column(field)));
        const QString caption = cxStrs::GetResourceString(QString::fromLatin1(textId));
        for (QAction *a : menu->actions())
            if (a->text() == caption) {
                a->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no header command " << textId;
    }
    QStringList groupRows() const
    {
        QStringList list;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            if (view()->RecordOfRow(r) < 0)
                list << view()->model()->index(r, 0).data().toString();
        return list;
    }
    int viewRowOf(const QString &value) const
    {
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            if (const int record = view()->RecordOfRow(r);
                record >= 0 && view()->GridModel()->FieldValue(record, QStringLiteral("FILTREDEGERI")).toString() == value)
                return r;
        return -1;
    }
    void click(int viewRow, const char *field)
    {
        const QRect cell = view()->visualRect(view()->model()->index(viewRow, column(field)));
        ASSERT_TRUE(cell.isValid() && view()->viewport()->rect().contains(cell.center())) << "row " << viewRow;
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
    // The table as the server holds it, by ID.
    QStringList stored() const
    {
        const DbResult r = dm->conn()->select(QStringLiteral(
            "SELECT ID, FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR FROM TBLURUNKISITLAMA ORDER BY ID"));
        QStringList rows;
        for (int i = 0; i < r.rowCount(); ++i)
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(r.value(i, 0).toInt())
                        .arg(r.isNull(i, 1) ? QStringLiteral("null") : r.value(i, 1).toString(),
                             r.value(i, 2).toString(), QString::number(r.value(i, 3).toDouble(), 'f', 0));
        return rows;
    }

    std::unique_ptr<TurunKisitlamaForm> form;
};
} // namespace

// Insert gives a new row in sight whatever the grid's grouping, filter or
// sorting, and what is typed then goes into that row alone: grouped by
// "Arama Alanı" with the new row's group ("(4)", no search field) closed and
// the user on A1500 in the other group; with the filter row hiding every row
// but A1500; with the rows sorted. Closing with "Kapat" stores the new row
// and leaves the five stored rows as they were.
TEST(RuleGridInsert, InsertGivesANewRowInSightThatAloneTakesWhatIsTyped)
{
    const struct {
        const char *name;
        bool grouped;
        const char *filter; // typed into the filter row of "Alan Değeri"
        const char *sort;   // a header command of "Max. Miktar", or none
    } cases[] = {
        {"grouped, its group closed", true, "", nullptr},
        {"grouped and filtered", true, "A15", nullptr},
        {"filtered and sorted", false, "A15", "cxSGridSortColumnDesc"},
        {"grouped and sorted", true, "", "cxSGridSortColumnAsc"},
    };
    const QStringList before{QStringLiteral("1|1|A1500|1234567"), QString::fromUtf8("2|null|ÇAY|20"),
                             QString::fromUtf8("3|null|ŞEKER|30"), QStringLiteral("4|null|UN|40"),
                             QStringLiteral("5|null|TUZ|50")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessages messages;
        RestrictionGrid g;
        ASSERT_EQ(g.stored(), before);
        TGridView *v = g.view();
        if (c.sort)
            g.headerCommand("MAXIMUMMIKTAR", c.sort);
        if (*c.filter) {
            v->SetFilterRowVisible(true);
            QLineEdit *edit = v->Grid()->FilterRow()->Editor(g.column("FILTREDEGERI"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QString::fromLatin1(c.filter));
            settle();
            v->setFocus();
        }
        if (c.grouped) {
            g.headerCommand("FILTREALANI", "cxSGridGroupByThisField");
            const QString a1500Group = QString::fromUtf8("Arama Alanı : Alt Grup Adı (1)");
            const QStringList groups = g.groupRows();
            const QStringList expected = *c.filter ? QStringList{a1500Group}
                                                   : QStringList{QString::fromUtf8("Arama Alanı : (4)"), a1500Group};
            ASSERT_EQ(groups, expected);
            ASSERT_EQ(g.viewRowOf(QStringLiteral("A1500")), -1) << "the groups start closed";
            g.click(int(groups.size()) - 1, "FILTREALANI"); // opens A1500's group
        }
        const int a1500 = g.viewRowOf(QStringLiteral("A1500"));
        ASSERT_GE(a1500, 0);
        g.click(a1500, "FILTREDEGERI");
        ASSERT_EQ(v->FocusedRecord(), 0);

        pressKey(Qt::Key_Insert);
        const int added = v->FocusedRecord();
        ASSERT_TRUE(v->GridModel()->IsNewRow(added)) << "the focus is on a new row";
        EXPECT_EQ(v->currentIndex().column(), g.column("FILTREALANI")) << "its first cell";
        const QRect cell = v->visualRect(v->currentIndex());
        EXPECT_TRUE(cell.isValid() && v->viewport()->rect().contains(cell.center())) << "in sight";
        if (c.grouped && !*c.filter) {
            EXPECT_EQ(g.groupRows()[0], QString::fromUtf8("Arama Alanı : (5)")) << "its group opened";
        }

        // Each key where the focus is, as the keyboard sends it.
        auto type = [](const QString &text) {
            for (QChar ch : text)
                typeText(QApplication::focusWidget(), QString(ch));
        };
        pressKey(Qt::Key_Tab);
        type(QStringLiteral("GRP"));
        pressKey(Qt::Key_Tab);
        type(QStringLiteral("7"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(v->FocusedRecord(), added);
        EXPECT_EQ(v->GridModel()->DisplayText(added, g.column("FILTREDEGERI")), QStringLiteral("GRP"));
        EXPECT_EQ(v->GridModel()->DisplayText(added, g.column("MAXIMUMMIKTAR")), QStringLiteral("7,00"));
        EXPECT_EQ(v->GridModel()->DisplayText(0, g.column("FILTREDEGERI")), QStringLiteral("A1500"));
        EXPECT_EQ(g.stored(), before) << "nothing is written before the row is left";

        QTest::mouseClick(g.form->okButton, Qt::LeftButton);
        settle();
        EXPECT_FALSE(g.form->isVisible());
        EXPECT_EQ(g.stored(), before + QStringList{QStringLiteral("6|null|GRP|7")});
        EXPECT_TRUE(messages.sink.messages.isEmpty()) << messages.sink.errors.join(u'\n');
    }
}

// The grid's other edits under closed groups act on the row the user sees:
// Ctrl+Delete on a group row or a group's footer asks nothing and deletes
// nothing (the footer takes no typing either), on a row it
// deletes that row after the question; a row being typed into stays in
// sight, with the focus, while the filter row hides its values, and takes
// the rest of what is typed.
TEST(RuleGridInsert, CtrlDeleteAndTheFilterRowUnderClosedGroupsActOnTheRowInSight)
{
    RecordingMessages messages;
    RestrictionGrid g;
    TGridView *v = g.view();
    const QStringList before = g.stored();
    g.headerCommand("FILTREALANI", "cxSGridGroupByThisField");
    g.click(0, "FILTREALANI"); // opens "(4)"
    g.click(0, "FILTREALANI"); // and closes it, the focus on its group row
    ASSERT_EQ(v->FocusedRecord(), -1);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.sink.messages.isEmpty()) << "a group row is no record to delete";
    EXPECT_EQ(g.stored(), before);
    // A group's footer row neither takes keys nor is a record to delete.
    g.headerCommand("FILTREALANI", "cxSGridShowGroupFooter");
    g.click(0, "FILTREALANI"); // opens "(4)" with its footer
    int footer = -1;
    for (int r = 0; r < v->model()->rowCount() && footer < 0; ++r)
        if (v->GroupProxy()->KindOf(r) == TGridGroupProxy::GroupFooterRow)
            footer = r;
    ASSERT_GE(footer, 0);
    g.click(footer, "FILTREDEGERI");
    typeText(QApplication::focusWidget(), QStringLiteral("X"));
    EXPECT_EQ(QApplication::focusWidget(), v) << "no editor opens on a footer";
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.sink.messages.isEmpty());
    EXPECT_EQ(v->GridModel()->PendingRow(), -1);
    g.click(0, "FILTREALANI"); // closes "(4)" again
    EXPECT_EQ(g.stored(), before);

    g.click(1, "FILTREALANI"); // opens A1500's group
    const int a1500 = g.viewRowOf(QStringLiteral("A1500"));
    ASSERT_GE(a1500, 0);
    g.click(a1500, "FILTREDEGERI");
    messages.sink.answers = {1}; // "Evet"
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.sink.messages.size(), 1);
    EXPECT_EQ(messages.sink.messages[0].Content,
              cxStrs::GetResourceString(QStringLiteral("scxGridDeletingFocusedConfirmationText")));
    EXPECT_EQ(g.stored(), before.mid(1));

    ASSERT_EQ(g.groupRows(), QStringList{QString::fromUtf8("Arama Alanı : (4)")});
    g.click(0, "FILTREALANI");
    const int cay = g.viewRowOf(QString::fromUtf8("ÇAY"));
    ASSERT_GE(cay, 0);
    g.click(cay, "FILTREDEGERI");
    const int record = v->FocusedRecord();
    for (QChar ch : QStringLiteral("KAHVE"))
        typeText(QApplication::focusWidget(), QString(ch));
    pressKey(Qt::Key_Tab);
    v->SetFilterRowVisible(true);
    // The user clicks into the filter row and types there.
    QLineEdit *filterEdit = v->Grid()->FilterRow()->Editor(g.column("FILTREDEGERI"));
    QTest::mouseClick(filterEdit, Qt::LeftButton);
    settle();
    QTest::keyClicks(filterEdit, QStringLiteral("UN"));
    settle();
    EXPECT_EQ(g.viewRowOf(QStringLiteral("UN")) >= 0, true) << "the filter applies to the other rows";
    EXPECT_EQ(g.viewRowOf(QString::fromUtf8("ŞEKER")), -1);
    ASSERT_EQ(v->FocusedRecord(), record) << "the row typed into keeps the focus";
    const QRect cell = v->visualRect(v->currentIndex());
    EXPECT_TRUE(cell.isValid() && v->viewport()->rect().contains(cell.center())) << "in sight";
    EXPECT_EQ(v->currentIndex().column(), g.column("MAXIMUMMIKTAR"));
    v->setFocus();
    typeText(v, QStringLiteral("9"));
    pressKey(Qt::Key_Return);
    QTest::mouseClick(g.form->okButton, Qt::LeftButton);
    settle();
    EXPECT_FALSE(g.form->isVisible());
    QStringList after = before.mid(1);
    after[0] = QStringLiteral("2|null|KAHVE|9");
    EXPECT_EQ(g.stored(), after);
    EXPECT_EQ(messages.sink.errors, QStringList());
}

// The grouping column's own cell: the row typed into moves to its new group,
// which opens, and keeps the focus; Tab goes on to its next cell.
TEST(RuleGridInsert, ARowGivenAnotherGroupKeepsTheFocusInItsNewGroup)
{
    RecordingMessages messages;
    RestrictionGrid g;
    TGridView *v = g.view();
    const QStringList before = g.stored();
    g.headerCommand("FILTREALANI", "cxSGridGroupByThisField");
    g.click(0, "FILTREALANI"); // opens "(4)"
    const int cay = g.viewRowOf(QString::fromUtf8("ÇAY"));
    ASSERT_GE(cay, 0);
    g.click(cay, "FILTREALANI");
    const int record = v->FocusedRecord();
    for (QChar ch : QStringLiteral("Grup"))
        typeText(QApplication::focusWidget(), QString(ch));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(v->FocusedRecord(), record) << "the row typed into keeps the focus";
    EXPECT_EQ(v->currentIndex().column(), g.column("FILTREDEGERI"));
    const QRect cell = v->visualRect(v->currentIndex());
    EXPECT_TRUE(cell.isValid() && v->viewport()->rect().contains(cell.center())) << "in sight";
    EXPECT_TRUE(g.groupRows().contains(QString::fromUtf8("Arama Alanı : Grup Adı (1)"))) << g.groupRows().join(u'|');
    EXPECT_EQ(g.stored(), before) << "nothing is written before the row is left";
    QTest::mouseClick(g.form->okButton, Qt::LeftButton);
    settle();
    EXPECT_FALSE(g.form->isVisible());
    QStringList after = before;
    after[1] = QString::fromUtf8("2|0|ÇAY|20");
    EXPECT_EQ(g.stored(), after);
    EXPECT_EQ(messages.sink.errors, QStringList());
}
