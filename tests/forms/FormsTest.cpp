// The base form, the dialogs, the list form and the selection form against
// the real servers: the statements they run, the results they give and the
// rules of their buttons, menus and stored settings.
#include "BaseEdit.h"
#include "BaseMainList.h"
#include "FileDialogDriver.h"
#include "FormsTestSupport.h"
#include "GridFilterBar.h"
#include "KeptComponentTexts.h"
#include "KvError.h"
#include "MiniDialog.h"
#include "SelectFrm.h"
#include "cxStrs.h"
#include "kvComp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The parameter is the server to run against: the body below builds its own environment for that
// type, so no table or collected error passes from one server's run to the next.
class DocumentNumbers : public ::testing::TestWithParam<FormsTarget> {};

// A form with two edits and a memo, for the movement rules.
class EntryForm : public TminiForm {
public:
    // The object name and title have to be set here, in the derived constructor, and before
    // FinishCreate: the stored shortcuts are looked up under the object name and are already in
    // force when the constructor returns.
    explicit EntryForm(QWidget *owner) : TminiForm(owner)
    {
        setObjectName(QStringLiteral("entryForm"));
        setWindowTitle(QStringLiteral("Giriş"));
        auto *l = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(memo);
        FinishCreate();
    }
    // The edits and the memo are children of the form, which deletes them. They are created in the
    // order first, second, memo, and that is the order in which NextControl and PreviousControl
    // are expected to walk them.
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
};

} // namespace

// Reservations and used numbers live in two tables, and the next number has to clear both. The
// calls build up the state step by step, so their order matters: each expected number depends on
// the rows left by the lines before it.
TEST_P(DocumentNumbers, NextNumberIsTheLargerOfReservedAndUsedPlusOne)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString reserve = env.table("rsv", QStringLiteral("ISLEMNO INTEGER, MODULID INTEGER, BELGENO VARCHAR(20)"));
    const QString docs = env.table("doc", QStringLiteral("ISLEMNO INTEGER"));
    TminiForm form(env.main.get());
    // Both tables are still empty, so the largest number counts as zero and the first document
    // gets 1.
    EXPECT_EQ(form.NextDocumentNumber(docs, QStringLiteral("ISLEMNO"), reserve, 9), 1);
    ASSERT_TRUE(form.ReserveDocumentNumber(9, QStringLiteral("ISLEMNO"), QStringLiteral("MODULID"), reserve, 15,
                                           env.text(QStringLiteral("A-15"))));
    // Now module 9 has 15 reserved and 12 is the largest number used: the larger of the two is 15,
    // and the next number is 16.
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (ISLEMNO) VALUES (12)").arg(docs));
    EXPECT_EQ(form.NextDocumentNumber(docs, QStringLiteral("ISLEMNO"), reserve, 9), 16);
    // The last argument is the module. Module 12 has reserved nothing, so only the used 12 counts
    // and the answer is 13.
    EXPECT_EQ(form.NextDocumentNumber(docs, QStringLiteral("ISLEMNO"), reserve, 12), 13) << "another module's reservations do not count";
    // With the reservation of 15 gone, the used 12 is the largest again, so the number for module
    // 9 falls back from 16 to 13.
    ASSERT_TRUE(form.ReleaseDocumentNumber(15, 9, QStringLiteral("ISLEMNO"), QStringLiteral("MODULID"), reserve));
    EXPECT_EQ(form.NextDocumentNumber(docs, QStringLiteral("ISLEMNO"), reserve, 9), 13);
    // Checked before the failures below are provoked, because the sink keeps collecting and they
    // count its entries from zero.
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n');

    // A failed reservation tells its caller.
    EXPECT_FALSE(form.ReserveDocumentNumber(9, QStringLiteral("ISLEMNO"), QStringLiteral("MODULID"),
                                            reserve + QStringLiteral("_YOK"), 16, env.text(QStringLiteral("X"))));
    // An assertion that stops the test, since the next line indexes the list. The heading is
    // compared only as a prefix because what follows it is not fixed here.
    ASSERT_EQ(env.sink.errors.size(), 1);
    EXPECT_TRUE(env.sink.errors[0].startsWith(QStringLiteral("İşlem Nosu Reserve Edilemedi\r\n")));
    // Releasing from a table that does not exist fails as well, and adds the second entry to the
    // sink.
    EXPECT_FALSE(form.ReleaseDocumentNumber(16, 9, QStringLiteral("ISLEMNO"), QStringLiteral("MODULID"),
                                            reserve + QStringLiteral("_YOK")));
    // Here value(1) is used in place of an index: with no second error it gives an empty string,
    // and the comparison fails instead of the program stopping.
    EXPECT_EQ(env.sink.errors.value(1), QStringLiteral("Reserve Edilen İşlem Nosu Silinemedi"));
}

INSTANTIATE_TEST_SUITE_P(Servers, DocumentNumbers, ::testing::ValuesIn(kFormsTargets), formsTargetName);

// The two results differ in field order, in the case of one name and by an extra field, so a
// comparison by position would pair the wrong values.
TEST(MiniForm, FindDataChangesComparesFieldsByName)
{
    FormsEnvironment env(ssSQLite);
    TminiForm form(env.main.get());
    TFormQuery before(&form), after(&form);
    auto a = std::make_shared<DbResult>(QStringList{"KARTNO", "ADI", "TUTAR"});
    a->appendRow({1, "Ali", 10.5});
    auto b = std::make_shared<DbResult>(QStringList{"TUTAR", "YENI", "adi", "KARTNO"});
    // The number 1 is equal on both sides and is not reported; YENI exists only in the later
    // result and is passed over. ADI is matched with "adi", and the report keeps the earlier
    // spelling and the earlier field order: ADI first, then TUTAR.
    b->appendRow({12.5, "x", "Veli", 1});
    before.OpenWith(a);
    after.OpenWith(b);
    EXPECT_EQ(form.findDataChanges(before, after), QStringLiteral("ADI=Ali->Veli\r\nTUTAR=10.5->12.5"));
    // The same result on both sides has no differences, which gives an empty text and not a list
    // of equal fields.
    after.OpenWith(a);
    EXPECT_EQ(form.findDataChanges(before, after), QString());
    after.Close();
    EXPECT_EQ(form.findDataChanges(before, after), QString()) << "a closed dataset reports nothing";
}

// Fields and captions are two parallel lists separated by semicolons. A field may carry ":0" for a
// hidden column or ":1" for a visible one; without a flag the column is visible.
TEST(MiniForm, AddGridColumnsFlagsForceAndCaptions)
{
    FormsEnvironment env(ssSQLite);
    TminiForm form(env.main.get());
    TGrid grid(&form, QStringLiteral("g"));
    TGridView *v = grid.View();
    // The caption holds a backslash followed by the letter n, two characters, because the
    // backslash is doubled in the source. AddGridColumns has to turn the pair into a real line
    // break, which the caption check below looks for.
    form.AddGridColumns(v, QStringLiteral("KARTNO:0;ADI;TUTAR:1"), false, QStringLiteral("No;Müşteri\\nAdı;Tutar"));
    ASSERT_EQ(v->ColumnCount(), 3);
    EXPECT_FALSE(v->Column(0).Visible);
    EXPECT_TRUE(v->Column(1).Visible);
    EXPECT_TRUE(v->Column(2).Visible);
    EXPECT_EQ(v->Column(1).Caption, QStringLiteral("Müşteri\nAdı"));
    // ADI already has a column, so without Force the call leaves the count at 3; the same call
    // with Force adds a second ADI column and makes it 4.
    form.AddGridColumns(v, QStringLiteral("ADI"), false, QStringLiteral("Ad"));
    EXPECT_EQ(v->ColumnCount(), 3) << "no second column without Force";
    form.AddGridColumns(v, QStringLiteral("ADI"), true, QStringLiteral("Ad"));
    EXPECT_EQ(v->ColumnCount(), 4);
    // Two fields with one caption cannot be paired up, so the call throws rather than leave the
    // second column without its caption.
    EXPECT_THROW(form.AddGridColumns(v, QStringLiteral("A;B"), true, QStringLiteral("a")), KvConfigError);

    // Setting a summary on a column also has to show the footer, which is a property of the whole
    // view. Column 2 is TUTAR, the third field of the first call.
    form.SetFooterSummary(v, QStringLiteral("TUTAR"), skCount);
    EXPECT_TRUE(v->FooterVisible());
    EXPECT_EQ(v->Column(2).FooterFormat, QStringLiteral("#,#0"));
    // The view holds two ADI columns by now; the check is on the first of them, at index 1.
    form.SetColumnReadOnly(v, QStringLiteral("ADI"));
    EXPECT_TRUE(v->Column(1).ReadOnly);
}

// The report variables are asked for by kind, 0 to 3. With no record source set, each of the four
// answers 1, so the caller gets a usable number instead of an empty value.
TEST(MiniForm, ReportVariablesComeFromTheRecordSourceOrAreOne)
{
    FormsEnvironment env(ssSQLite);
    TminiForm form(env.main.get());
    for (int kind = 0; kind < 4; ++kind) {
        QVariant v;
        form.GetReportVariable(kind, v);
        EXPECT_EQ(v.toInt(), 1) << kind;
    }
    TFormQuery q(&form), d(&form);
    // The row has an ID but no KARTNO, so kind 0 has to fall back to ID and give 44, while kind 1
    // takes CARIID and gives 7.
    auto rows = std::make_shared<DbResult>(QStringList{"ID", "CARIID", "TARIH"});
    rows->appendRow({44, 7, QDate(2024, 5, 1)});
    q.OpenWith(rows);
    form.FRaporMenuQ = &q;
    QVariant v;
    form.GetReportVariable(0, v);
    EXPECT_EQ(v.toInt(), 44) << "ID when there is no KARTNO";
    form.GetReportVariable(1, v);
    EXPECT_EQ(v.toInt(), 7);
    // Only the main source is set. Kind 3 looks at the detail source, finds none and keeps the
    // default 1.
    form.GetReportVariable(3, v);
    EXPECT_EQ(v.toInt(), 1) << "no detail source";
}

// The settings are written first, then a form is created, shown, changed and closed, and at the
// end the same sections are read back. The section names are the form's object name followed by
// _SHORTCUTS or _POSDATA.
TEST(MiniForm, ShortcutsAndPositionGoToTheSettingsFile)
{
    FormsEnvironment env(ssSQLite);
    TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
    // These values must be in the store before the form exists, since its shortcuts are read while
    // it is being created.
    rw.WriteString(QStringLiteral("entryForm_SHORTCUTS"), QStringLiteral("cmdShowLog"), QStringLiteral("Ctrl+J"));
    rw.WriteString(QStringLiteral("entryForm_SHORTCUTS"), QStringLiteral("cmdHelp"), QStringLiteral("   "));
    rw.WriteInteger(QStringLiteral("entryForm_POSDATA"), QStringLiteral("WIDTH"), 432);
    {
        // The form lives in its own block so that it is closed and destroyed before its stored
        // values are read back.
        EntryForm form(env.main.get());
        EXPECT_EQ(form.cmdShowLog->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
        EXPECT_EQ(form.cmdHelp->shortcut(), QKeySequence(Qt::Key_F1)) << "a blank value keeps the designed key";
        form.show();
        // The restore is called directly after show, so the stored width 432 is in force before
        // the resize below replaces it.
        form.RestoreFormLayout();
        EXPECT_EQ(form.width(), 432);
        // A width unlike the stored 432: finding 500 afterwards shows that closing the form wrote
        // the position, and that the old value was not just left in place.
        form.resize(500, 300);
        form.cmdEditRaporList->setShortcut(QKeySequence());
        form.reject();
    }
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("entryForm_POSDATA"), QStringLiteral("WIDTH"), 0), 500);
    // Nobody assigned this shortcut; it is the designed one. Closing the form therefore writes the
    // keys in force, not only those that were changed.
    EXPECT_EQ(rw.ReadString(QStringLiteral("entryForm_SHORTCUTS"), QStringLiteral("cmdOnceki"), QString()),
              QStringLiteral("Shift+Return"));

    // A dialog's border is not sizeable: its position is neither saved nor restored.
    TminiDialog dialog(env.main.get());
    dialog.setObjectName(QStringLiteral("fixedDialog"));
    dialog.show();
    dialog.accept();
    // The default -1 is no possible width, so getting it back means that nothing was stored for
    // the dialog.
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("fixedDialog_POSDATA"), QStringLiteral("WIDTH"), -1), -1);
}

// The section is named RAPOR followed by the window title, here "Giriş", so changing a form's
// title makes it read another section.
TEST(MiniForm, ReportMenuFromTheSettingsFile)
{
    FormsEnvironment env(ssSQLite);
    EntryForm form(env.main.get());
    form.FUseRaporMenu = true;
    form.BuildReportMenu();
    EXPECT_TRUE(form.printMenu->actions().isEmpty()) << "a section without COUNT adds nothing";
    TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
    // COUNT decides how many items are read, and the numbered keys start at 0: with 2, the items
    // are CAPTION0 and CAPTION1. The second has no file name and still gets its menu item.
    rw.WriteInteger(QStringLiteral("RAPORGiriş"), QStringLiteral("COUNT"), 2);
    rw.WriteString(QStringLiteral("RAPORGiriş"), QStringLiteral("CAPTION0"), QStringLiteral("Fatura"));
    rw.WriteString(QStringLiteral("RAPORGiriş"), QStringLiteral("FILENAME0"), QStringLiteral("fatura.fr3"));
    rw.WriteString(QStringLiteral("RAPORGiriş"), QStringLiteral("CAPTION1"), QStringLiteral("İrsaliye"));
    // Building twice must give 2 items, not 4: the menu is emptied before it is filled.
    form.BuildReportMenu();
    form.BuildReportMenu(); // built again: the items of before are replaced
    ASSERT_EQ(form.printMenu->actions().size(), 2);
    EXPECT_EQ(form.printMenu->actions()[0]->text(), QStringLiteral("Fatura"));
    EXPECT_EQ(form.printMenu->actions()[0]->toolTip(), QStringLiteral("fatura.fr3"));
}

// NextControl does two things, depending on which control has the focus: from a line edit it moves
// on, in a memo it breaks the line.
TEST(MiniForm, EnterMovesToTheNextControlAndBreaksLinesInAMemo)
{
    FormsEnvironment env(ssSQLite);
    EntryForm form(env.main.get());
    form.show();
    // Qt gives the keyboard focus only to widgets of the active window. Without this call the
    // hasFocus checks would fail whatever NextControl does.
    QApplication::setActiveWindow(&form);
    form.first->setFocus();
    form.NextControl();
    EXPECT_TRUE(form.second->hasFocus());
    form.memo->setFocus();
    form.memo->setPlainText(QStringLiteral("a"));
    // Setting the text leaves the cursor at its start, and the break goes in at the cursor:
    // without this move the result would be a break before the "a" instead of after it.
    form.memo->moveCursor(QTextCursor::End);
    form.NextControl();
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\n"));
    EXPECT_TRUE(form.memo->hasFocus());
    // Going back is not bound by the memo's rule: the focus leaves the memo for the edit before
    // it.
    form.PreviousControl();
    EXPECT_TRUE(form.second->hasFocus());
}

namespace {
// A form "gridForm" with one grid of customers, made as a form's creation makes it.
struct CustomerGridForm {
    // FinishCreate runs last, when the form has its name and a grid with columns. The rows are
    // numbered from 1 in the order of the names given, so the first name gets KARTNO 1.
    CustomerGridForm(TBaseMainForm *main, const QString &gridName, const QStringList &names)
        : form(main), grid(new TGrid(&form, gridName)), rows(std::make_shared<DbResult>(QStringList{"KARTNO", "ADI"}))
    {
        form.setObjectName(QStringLiteral("gridForm"));
        int number = 0;
        for (const QString &name : names)
            rows->appendRow({++number, name});
        grid->View()->SetResult(rows);
        grid->View()->CreateColumnsFromResult();
        form.FinishCreate();
    }
    // The declaration order matters: members are built in this order, and the grid takes the form
    // as its parent, so the form has to come first.
    TminiForm form;
    TGrid *grid;
    std::shared_ptr<DbResult> rows;
};
} // namespace

// The menu comes from the grid's view but must hold the form's items too. The test triggers three
// of them in turn: the search box, saving the layout and the export, whose submenu is found on the
// way.
TEST(MiniForm, GridMenusGetTheFormsCommandsLayoutsAndExports)
{
    FormsEnvironment env(ssSQLite);
    CustomerGridForm made(env.main.get(), QStringLiteral("liste"), {QStringLiteral("Ali"), QStringLiteral("Ayşe")});
    TminiForm &form = made.form;
    TGrid *grid = made.grid;
    const std::shared_ptr<DbResult> &rows = made.rows;
    // The menu is handed over as a plain pointer and belongs to the caller, so it is kept in a
    // unique_ptr. Column 1 is ADI.
    std::unique_ptr<QMenu> menu(grid->View()->CreateHeaderMenu(1));
    QStringList captions;
    QMenu *save = nullptr;
    for (QAction *a : menu->actions()) {
        captions << a->text();
        if (a->menu() && a->text() == QStringLiteral("... Olarak Kaydet"))
            save = a->menu();
    }
    for (const char *item : {"Filtrele", "Arama Kutusu", "Kolonları Ekrana Sığdır", "Görünümü Kaydet", "Yazdır"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(item))) << item;
    // The submenu's pointer is used from here on, so a missing one ends the test at this line.
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->actions().size(), 4);
    EXPECT_EQ(save->actions()[0]->text(), QStringLiteral("Excel Dosyası Olarak Kaydet"));

    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Arama Kutusu"))
            a->trigger();
    EXPECT_TRUE(grid->FindPanelVisible());
    // The layout is saved after the search box was opened, so the stored layout has to carry the
    // open box. That is what the second grid below is checked for.
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Görünümü Kaydet"))
            a->trigger();
    // A second QSettings on the same file reads what the form stored. A top group named Software
    // shows that the key's backslashes were taken as levels and not as part of one long group
    // name.
    QSettings stored(env.main->RegistryFileName(), QSettings::IniFormat);
    EXPECT_TRUE(stored.childGroups().contains(QStringLiteral("Software")));
    EXPECT_EQ(form.GridLayoutKey(grid), QStringLiteral("Software\\Korvane\\GRID\\gridForm\\liste"));
    // A fresh grid with the same name and no form: its search box can only be visible because the
    // stored layout was read into it.
    TGrid again(nullptr, QStringLiteral("liste"));
    again.View()->SetResult(rows);
    again.View()->CreateColumnsFromResult();
    EXPECT_TRUE(again.View()->RestoreLayout(stored, form.GridLayoutKey(grid)));
    EXPECT_TRUE(again.FindPanelVisible());

    QTemporaryDir dir;
    {
        // The hook stands in for the save dialog, which would otherwise wait for a user. It also
        // checks what the form asks for: the extension and the filter's name.
        ScopedValue chooser(TminiForm::hooks().SelectSaveFile, [&dir](QString &name, const QString &ext, const QString &filter) {
            EXPECT_EQ(ext, QStringLiteral("xlsx"));
            EXPECT_EQ(filter, QStringLiteral("XLS"));
            // The name is given back without an extension; the export has to add it, and the file
            // looked for below is liste.xlsx.
            name = dir.filePath(QStringLiteral("liste"));
            return true;
        });
        save->actions()[0]->trigger();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("liste.xlsx"))));
}

// A form opens over the grid layout saved before typed amounts were refused:
// "TUTAR > 1.000" filters as that program read it, one; a filter whose value
// is no number is left out with a message naming it. Never every row hidden
// without a word.
TEST(MiniForm, AStoredFilterOpensAsItWasReadWhenSavedOrIsLeftOutWithAMessage)
{
    FormsEnvironment env(ssSQLite);
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings(); // as the program does at start
    auto rows = std::make_shared<DbResult>(QStringList{"KARTNO", "ADI", "TUTAR"});
    // The types are stated because a result built by hand comes from no server; with them TUTAR is
    // a column of doubles.
    rows->setFieldTypes({QMetaType(QMetaType::Int), QMetaType(QMetaType::QString), QMetaType(QMetaType::Double)});
    rows->appendRow({1, "Ali", 0.5});
    rows->appendRow({2, "Ayşe", 1500.0});
    rows->appendRow({3, "Can", 2.0});
    // Against the amounts 0.5, 1500 and 2, "1.000" read as one leaves the last two. "1.500,00" is
    // 1500, and no amount is greater than itself, so a readable filter may hide every row without
    // a message. "1,5x" cannot be read: all rows stay and the message names the filter.
    const struct {
        const char *stored;
        const char *names;
        const char *filter; // the filter bar's words
        const char *message;
    } cases[] = {
        {"1.000", "Ayşe|Can", "TUTAR büyüktür 1", ""},
        {"1.500,00", "", "TUTAR büyüktür 1.500,00", ""},
        {"1,5x", "Ali|Ayşe|Can", "",
         "Kayıtlı görünümün \"TUTAR büyüktür 1,5x\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
    };
    for (const auto &c : cases) {
        // The sink outlives the rounds, so it is emptied for each case; otherwise the message of
        // one case would be counted in another.
        env.sink.messages.clear();
        {
            // The layout is written by a separate grid under the key that the form works out for a
            // grid "liste" on a form "gridForm". The block ends before the form is made, so the
            // QSettings object is gone and its data written by then.
            TGrid saved(nullptr, QStringLiteral("liste"));
            saved.View()->SetResult(rows);
            saved.View()->CreateColumnsFromResult();
            saved.View()->SetFilterConditions({{"TUTAR", TGridFilterOperator::Greater, QString::fromUtf8(c.stored)}}, false);
            QSettings stored(env.main->RegistryFileName(), QSettings::IniFormat);
            saved.View()->StoreLayout(stored, QStringLiteral("Software\\Korvane\\GRID\\gridForm\\liste"));
        }
        TminiForm form(env.main.get());
        // The object name is part of the layout's key, so it has to be set before the form is
        // shown; under another name the stored filter would not be found.
        form.setObjectName(QStringLiteral("gridForm"));
        auto *grid = new TGrid(&form, QStringLiteral("liste"));
        grid->View()->SetResult(rows);
        grid->View()->CreateColumnsFromResult();
        form.show();
        QStringList names;
        // FilteredRecords gives row numbers of the model, so the names are read from the model and
        // not by their place on the screen.
        for (int r : grid->View()->FilteredRecords())
            names << grid->View()->GridModel()->FieldValue(r, QStringLiteral("ADI")).toString();
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(c.names)) << c.stored;
        EXPECT_EQ(grid->FilterBar()->FilterText(), QString::fromUtf8(c.filter)) << c.stored;
        // The bar is expected to be visible exactly when it has words to show; a filter that was
        // left out must not leave an empty bar behind.
        EXPECT_EQ(grid->FilterBar()->isVisible(), *c.filter != 0) << c.stored;
        if (*c.message) {
            ASSERT_EQ(env.sink.messages.size(), 1) << c.stored;
            EXPECT_EQ(env.sink.messages[0].Content, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(env.sink.messages.isEmpty()) << c.stored;
        }
        form.close();
    }
}

// SQLite's driver reports a DECIMAL column as text and hands its values
// over as numbers: the columns AddGridColumns makes show them as numbers,
// and a layout saved with "TUTAR > 1.000" opens as that program read it,
// one. A saved filter that could only hide every row (a value that is no
// number, a column the view no longer has) is left out with a message.
TEST(MiniForm, AnAmountColumnSQLiteReportsAsTextTakesItsSavedFiltersAsNumbers)
{
    FormsEnvironment env(ssSQLite);
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings(); // as the program does at start
    const QString table = env.table("famt", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30), TUTAR DECIMAL(18, 4)"));
    for (const char *row : {"1, 'Ali', 0.5", "2, 'Ayşe', 1500", "3, 'Can', 2"})
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI, TUTAR) VALUES (%2)").arg(table, QString::fromUtf8(row)));
    auto rows = std::make_shared<DbResult>(env.conn()->select(QStringLiteral("SELECT KARTNO, ADI, TUTAR FROM %1 ORDER BY KARTNO").arg(table)));
    using Op = TGridFilterOperator;
    // For the amounts 0.5, 1500 and 2, "at most 1.500,00" keeps all three, because 1500 equals the
    // limit. The words use the caption "Tutar" that the form gives the column; ESKI has no column,
    // so its message can only use the field's name.
    const struct {
        TGridFilterCondition stored;
        const char *names;
        const char *filter; // the filter bar's words
        const char *message;
    } cases[] = {
        {{"TUTAR", Op::Greater, "1.000"}, "Ayşe|Can", "Tutar büyüktür 1", ""},
        {{"TUTAR", Op::LessEqual, "1.500,00"}, "Ali|Ayşe|Can", "Tutar küçük veya eşittir 1.500,00", ""},
        {{"TUTAR", Op::Greater, "abc"}, "Ali|Ayşe|Can", "",
         "Kayıtlı görünümün \"Tutar büyüktür abc\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
        {{"ESKI", Op::Greater, "5"}, "Ali|Ayşe|Can", "",
         "Kayıtlı görünümün \"ESKI büyüktür 5\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.FieldName.toStdString() + " " + c.stored.Value.toStdString());
        env.sink.messages.clear();
        {
            TGrid saved(nullptr, QStringLiteral("liste"));
            saved.View()->SetResult(rows);
            saved.View()->CreateColumnsFromResult();
            // The condition is set on a view without an ESKI column as well, which gives a stored
            // layout naming a field that the opening form does not know.
            saved.View()->SetFilterConditions({c.stored}, false);
            QSettings stored(env.main->RegistryFileName(), QSettings::IniFormat);
            saved.View()->StoreLayout(stored, QStringLiteral("Software\\Korvane\\GRID\\gridForm\\liste"));
        }
        TminiForm form(env.main.get());
        form.setObjectName(QStringLiteral("gridForm"));
        auto *grid = new TGrid(&form, QStringLiteral("liste"));
        TGridView *v = grid->View();
        v->SetResult(rows);
        // The columns are made by AddGridColumns and not from the result, as a real form does it,
        // because the decision that TUTAR is a number is made there.
        form.AddGridColumns(v, QStringLiteral("KARTNO;ADI;TUTAR"), false, QStringLiteral("No;Adı;Tutar"));
        const int tutar = v->ColumnOfField(QStringLiteral("TUTAR"));
        EXPECT_EQ(v->Column(tutar).Kind, TGridColumnKind::Number);
        // The number kind also shows in the text: 0.5 is displayed with a decimal comma.
        EXPECT_EQ(v->GridModel()->DisplayText(0, tutar), QStringLiteral("0,5"));
        form.show();
        QStringList names;
        for (int r : v->FilteredRecords())
            names << v->GridModel()->FieldValue(r, QStringLiteral("ADI")).toString();
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(c.names));
        EXPECT_EQ(grid->FilterBar()->FilterText(), QString::fromUtf8(c.filter));
        if (*c.message) {
            ASSERT_EQ(env.sink.messages.size(), 1);
            EXPECT_EQ(env.sink.messages[0].Content, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(env.sink.messages.isEmpty());
        }
        form.close();
    }
}

// An exported page or document is titled with the form's caption, as the
// user knows the list, not with the grid's inner name.
TEST(MiniForm, GridExportsAreTitledWithTheFormsCaption)
{
    FormsEnvironment env(ssSQLite);
    CustomerGridForm made(env.main.get(), QStringLiteral("cxGrid1"), {QStringLiteral("Ali")});
    made.form.setWindowTitle(QStringLiteral("Ziyaret Notları"));
    std::unique_ptr<QMenu> menu(made.grid->View()->CreateHeaderMenu(1));
    QTemporaryDir dir;
    // The names carry their extensions already. The title is searched for in the form each format
    // writes it: an element in HTML, an attribute in XML.
    const struct {
        const char *item, *file, *title;
    } cases[] = {
        {"HTML Dosyası Olarak Kaydet", "liste.html", "<title>Ziyaret Notları</title>"},
        {"XML Dosyası Olarak Kaydet", "liste.xml", "TITLE=\"Ziyaret Notları\""},
    };
    for (const auto &c : cases) {
        // The hook belongs to the class and not to this form. It takes in the round's file name by
        // reference, so it must not outlive the round.
        TminiForm::hooks().SelectSaveFile = [&](QString &name, const QString &, const QString &) {
            name = dir.filePath(QString::fromUtf8(c.file));
            return true;
        };
        for (QAction *a : menu->actions())
            if (a->menu())
                for (QAction *item : a->menu()->actions())
                    if (item->text() == QString::fromUtf8(c.item))
                        item->trigger();
        // Cleared again before the next round: a hook left behind would also answer for later
        // tests, among them the one that needs the real save dialog.
        TminiForm::hooks().SelectSaveFile = nullptr;
        QFile f(dir.filePath(QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.item;
        const QString written = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(written.contains(QString::fromUtf8(c.title))) << c.item << "\n" << written.left(400).toStdString();
        // The inner name may not appear anywhere in the file, not just not in the title.
        EXPECT_FALSE(written.contains(QStringLiteral("cxGrid1"))) << c.item;
    }
}

// The grid's export asks for a file in the program's save dialog, which opens
// at home (not in the working folder) and puts the extension on a bare name
// before it asks about an existing file. A name typed with another extension
// gets the export's after the dialog: the question is asked again for that
// name, and "Hayır" leaves the file as it was.
TEST(MiniForm, GridExportsAskBeforeReplacingAFile)
{
    FormsEnvironment env(ssSQLite);
    DialogFolders folders;
    CustomerGridForm made(env.main.get(), QStringLiteral("liste"), {QStringLiteral("Ali")});
    std::unique_ptr<QMenu> menu(made.grid->View()->CreateHeaderMenu(1));
    QAction *asText = nullptr;
    for (QAction *a : menu->actions())
        if (a->menu())
            for (QAction *item : a->menu()->actions())
                if (item->text() == QStringLiteral("Text Dosyası Olarak Kaydet"))
                    asText = item;
    ASSERT_NE(asText, nullptr);
    // A content the export would not write, so an untouched file can be told from a replaced one.
    const QByteArray old = "eski";
    auto existing = [&](const QString &name) {
        QFile f(folders.home() + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    };
    // A file that cannot be opened gives empty contents, which differ from the old text: a file
    // that was lost does not pass as unchanged.
    auto contents = [&](const QString &name) {
        QFile f(folders.home() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    existing(QStringLiteral("liste.txt"));
    existing(QStringLiteral("liste.2024.txt"));

    // A bare name: the dialog's own question, answered "No"; then cancelled.
    SaveDialogAnswer bare;
    // The answers have to be prepared before the export is triggered, because the trigger does not
    // return until the modal dialog has closed.
    answerSaveDialog(bare, QStringLiteral("liste"), QMessageBox::No);
    asText->trigger();
    EXPECT_EQ(bare.shownFolder, folders.home()) << "working folder: " << folders.work().toStdString();
    EXPECT_TRUE(bare.question.contains(QStringLiteral("liste.txt"))) << bare.question.toStdString();
    EXPECT_TRUE(bare.stillOpen) << "after No the dialog stays for another name";
    EXPECT_EQ(contents(QStringLiteral("liste.txt")), old);

    // Another extension: asked again for the name written; "Hayır", then "Evet".
    for (int answer : {0, 1}) {
        env.sink.messages.clear();
        // The answer queued for the program's own question: 0 is "Hayır" and must keep the old
        // file, 1 is "Evet" and must replace it.
        env.sink.answers = {answer};
        whenModal<QFileDialog>([](QFileDialog *d) {
            // The part after the dot passes for an extension, so the dialog adds none and finds no
            // file of that name to ask about. The export then makes it liste.2024.txt, which does
            // exist.
            typeFileName(d, QStringLiteral("liste.2024"));
            // If the dialog did not take the name it is closed here; otherwise the trigger would
            // wait for ever.
            if (d->isVisible())
                d->reject();
        });
        asText->trigger();
        ASSERT_EQ(env.sink.messages.size(), 1) << answer;
        EXPECT_TRUE(env.sink.messages[0].Content.contains(QStringLiteral("liste.2024.txt")))
            << env.sink.messages[0].Content.toStdString();
        // Both sides are truth values: the file still has its old content exactly when the answer
        // was 0.
        EXPECT_EQ(contents(QStringLiteral("liste.2024.txt")) == old, answer == 0) << answer;
    }
    EXPECT_TRUE(contents(QStringLiteral("liste.2024.txt")).contains("Ali"));
    // Nothing may be written under the name as typed, without the export's extension.
    EXPECT_FALSE(QFile::exists(folders.home() + QStringLiteral("/liste.2024")));
}

TEST(MiniDialog, ButtonsArePlacedByTheFormulasAndEscapeConfirms)
{
    FormsEnvironment env(ssSQLite);
    TminiDialog d(env.main.get());
    d.resize(500, 300);
    d.show();
    const int strip = d.myPanel->ButtonPanelHeight();
    // Counted from the right edge, the margin is 32 and so is the gap: the second button's 64 is
    // the margin and the gap together, with both button widths taken off.
    EXPECT_EQ(d.cancelButton->x(), 500 - d.cancelButton->width() - 32);
    EXPECT_EQ(d.okButton->x(), 500 - d.okButton->width() - d.cancelButton->width() - 64);
    // The button is centred in the strip at the bottom. With a strip of 50 and a button of 30, y
    // is 300 + 10 - 50 = 260, which leaves 10 above and 10 below.
    EXPECT_EQ(d.okButton->y(), 300 + (strip - d.okButton->height()) / 2 - strip);
    // Without the cancel button, the OK button takes the place at the right margin instead of
    // leaving a gap.
    d.cancelButton->hide();
    d.PlaceButtons();
    EXPECT_EQ(d.okButton->x(), 500 - d.okButton->width() - 32);
    EXPECT_TRUE(d.cmdOK->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    // Shortcuts are delivered only in the active window. Escape on a plain QDialog would reject
    // it, so an accepted result shows that the key went to cmdOK.
    QApplication::setActiveWindow(&d);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Accepted) << "Escape runs Tamam";
}

// ------------------------------------------------------------ record dialog

namespace {
class EditDialogTest : public ::testing::TestWithParam<FormsTarget> {};
} // namespace

// Two dialogs are run: one whose save succeeds and is read back from the server, and one whose
// target table does not exist.
TEST_P(EditDialogTest, SavesTheRecordAndKeepsTheDialogOpenWhenTheSaveFails)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("edt", QStringLiteral("KARTNO INTEGER, KOD VARCHAR(10), ADI VARCHAR(30)"));
    // The key has an apostrophe, so it must be written as a proper text literal both here and in
    // the statement the dialog builds.
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, KOD, ADI) VALUES (5, %2, %3)")
                            .arg(table, env.text(QStringLiteral("O'B")), env.text(QStringLiteral("Eski"))));
    {
        // The statement, edit type and key are set before show, because showing the dialog opens
        // the query and makes the temporary table.
        TbaseEditDialog d(env.main.get());
        d.SetTableName(table);
        d.SetModulID(-1);
        d.mainQ->SQL = QStringLiteral("Select * From %1 Where KARTNO = 5").arg(table);
        d.SetEditType(edEdit);
        d.SetIndexField(QStringLiteral("KOD"));
        // The value is passed plain, not quoted: turning it into a literal is the work of the
        // save, which is checked on LastSaveSQL.
        d.SetIndexValue(QStringLiteral("O'B"));
        d.show();
        ASSERT_TRUE(d.mainQ->Active());
        ASSERT_EQ(d.TempTableNames().size(), 1) << env.sink.errors.join(u'\n').toStdString();
        EXPECT_TRUE(d.TempTableNames()[0].contains(QStringLiteral("EDITTEMPTABLE"), Qt::CaseInsensitive));
        // The change is made in the dialog's query; the server's own table has it only after
        // SaveAndClose, and is read again after the block.
        d.mainQ->SetFieldValue(QStringLiteral("ADI"), QStringLiteral("Yeni"));
        ASSERT_TRUE(d.SaveAndClose()) << env.sink.errors.join(u'\n').toStdString();
        EXPECT_TRUE(d.LastSaveSQL().contains(QStringLiteral("Where KOD = ") + env.text(QStringLiteral("O'B"))))
            << d.LastSaveSQL().toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(env.conn()->select(QStringLiteral("Select ADI From %1 Where KARTNO = 5").arg(table)).value(0, 0).toString(),
              QStringLiteral("Yeni"));

    // A numeric key is written as a number; a refused save rolls back, says so and stays open.
    TbaseEditDialog d(env.main.get());
    // Only the table to save into is wrong. The query still reads the real one, so the dialog
    // opens normally and the failure comes from the save alone.
    d.SetTableName(table + QStringLiteral("_YOK"));
    d.mainQ->SQL = QStringLiteral("Select * From %1").arg(table);
    d.SetEditType(edEdit);
    // No index field was set for this dialog, so the statement falls back to KARTNO, and the
    // number 5 stands in it without quotes.
    d.SetIndexValue(5);
    d.show();
    env.sink.errors.clear();
    EXPECT_FALSE(d.SaveAndClose());
    EXPECT_TRUE(d.LastSaveSQL().endsWith(QStringLiteral("Where KARTNO = 5\r\n"))) << d.LastSaveSQL().toStdString();
    ASSERT_EQ(env.sink.errors.size(), 1);
    EXPECT_TRUE(env.sink.errors[0].startsWith(QStringLiteral("Kayıt Saklanamadı\r\n")));
    // A transaction left open would keep the connection from being used cleanly by whatever comes
    // next, so the failed save has to have ended it.
    EXPECT_FALSE(env.conn()->inTransaction());
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Servers, EditDialogTest, ::testing::ValuesIn(kFormsTargets), formsTargetName);

// One dialog is taken from adding to viewing while it is on screen, so the buttons have to follow
// the type and not only be set when it opens.
TEST(EditDialog, ViewHidesTheSaveButtonsAndButtonsAreAligned)
{
    FormsEnvironment env(ssSQLite);
    TbaseEditDialog d(env.main.get());
    d.SetNewRecordButtonEnable(true);
    d.SetEditType(edAdd);
    d.resize(600, 400);
    d.show();
    EXPECT_TRUE(d.cmdKaydetYeni->isVisible());
    EXPECT_EQ(d.cancelButton->text(), QStringLiteral("Kapat"));
    // The buttons are set from the right with a margin of 25 and gaps of 15. If each were 80 wide
    // in the 600 wide dialog, they would stand at 495, 400 and 305.
    EXPECT_EQ(d.cancelButton->x(), 600 - d.cancelButton->width() - 25);
    EXPECT_EQ(d.okButton->x(), d.cancelButton->x() - 15 - d.okButton->width());
    EXPECT_EQ(d.saveAndNewBtn->x(), d.okButton->x() - 15 - d.saveAndNewBtn->width());
    d.SetEditType(edView);
    EXPECT_FALSE(d.cmdOK->isVisible());
    EXPECT_FALSE(d.cmdKaydetYeni->isVisible());
    EXPECT_EQ(d.cancelButton->text(), QStringLiteral("Kapat"));
}

TEST(EditDialog, NewDocumentAndUserFieldRowsBelongToTheRecord)
{
    FormsEnvironment env(ssSQLite);
    TbaseEditDialog d(env.main.get());
    d.SetModulID(12);
    d.SetKartNo(77);
    // Each call makes a new result, so a row appended to one query cannot turn up in the other.
    auto rows = [] { return std::make_shared<DbResult>(QStringList{"MODULID", "KARTNO", "ACIKLAMA"}); };
    d.belgeQ->OpenWith(rows());
    d.userTableQ->OpenWith(rows());
    // Append alone has to fill in the keys from the dialog's module and record; no field is set by
    // hand here.
    d.belgeQ->Append();
    d.userTableQ->Append();
    EXPECT_EQ(d.belgeQ->FieldValue(QStringLiteral("MODULID")).toInt(), 12);
    EXPECT_EQ(d.belgeQ->FieldValue(QStringLiteral("KARTNO")).toInt(), 77);
    EXPECT_TRUE(d.userTableQ->FieldValue(QStringLiteral("MODULID")).isNull()) << "user tables get the record only";
    EXPECT_EQ(d.userTableQ->FieldValue(QStringLiteral("KARTNO")).toInt(), 77);
}

// Both dialogs are open at once on one connection and read the same table, so a temporary name
// made from the table alone would clash.
TEST(EditDialog, NestedDialogsGetTheirOwnTemporaryTables)
{
    FormsEnvironment env(ssSQLite);
    const QString table = env.table("nst", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30)"));
    TbaseEditDialog outer(env.main.get());
    outer.mainQ->SQL = QStringLiteral("Select * From %1").arg(table);
    outer.show();
    TbaseEditDialog inner(&outer);
    inner.mainQ->SQL = QStringLiteral("Select * From %1").arg(table);
    inner.show();
    ASSERT_EQ(outer.TempTableNames().size(), 1);
    ASSERT_EQ(inner.TempTableNames().size(), 1);
    EXPECT_NE(outer.TempTableNames()[0], inner.TempTableNames()[0]);
    // The name is copied before the dialog closes, because reject empties the list it is read
    // from.
    const QString innerName = inner.TempTableNames()[0];
    inner.reject();
    EXPECT_TRUE(inner.TempTableNames().isEmpty());
    EXPECT_NO_THROW(env.conn()->select(QStringLiteral("Select * From ") + outer.TempTableNames()[0]))
        << "the outer dialog's table outlives the inner one";
    EXPECT_THROW(env.conn()->select(QStringLiteral("Select * From ") + innerName), KvDatabaseError);
}

// ---------------------------------------------------------------- list form

namespace {
// Gives one fixed right for every module, so a test can choose what the user may do without any
// rights stored in a database.
class RightsDataMod : public TDataMod {
public:
    using TDataMod::TDataMod;
    int ReadModulRight(int) override { return Right; }
    int Right = 15;
};

class RecordDialog : public TbaseEditDialog {
    Q_OBJECT
public:
    // The form is given only the class's meta-object, and creating an object through that works
    // only with an invokable constructor.
    Q_INVOKABLE explicit RecordDialog(QWidget *owner) : TbaseEditDialog(owner) {}
    // Replaces the modal loop: it notes what the form passed in and returns at once, as if the
    // user had cancelled.
    int exec() override
    {
        ++opened;
        lastKind = EditType();
        lastKey = IndexValue();
        return QDialog::Rejected;
    }
    // Static because the form creates the dialog itself and the test never gets hold of the
    // object.
    static inline int opened = 0;
    static inline int lastKind = -1;
    static inline QVariant lastKey;
};
} // namespace

// The rights module brings its own connection to a small SQLite file, and the list form has to
// take its rows and its rights from there.
TEST(ListForm, CaptionsRightsAndTheEditDialog)
{
    FormsEnvironment env(ssSQLite);
    auto *dm = new RightsDataMod(env.main.get());
    auto session = std::make_unique<QtDbSession>();
    QTemporaryDir dir;
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = dir.filePath(QStringLiteral("l.sqlite"));
    session->open(s);
    session->execute(QStringLiteral("CREATE TABLE CARI (KARTNO INTEGER, ADI VARCHAR(20))"));
    session->execute(QStringLiteral("INSERT INTO CARI VALUES (3, 'Ali')"));
    // The session is filled before it is moved: after this line the test's pointer is empty and
    // the connection belongs to the data module.
    dm->setConn(std::move(session));
    // The right and the data module are in place before the form is made and shown, since its
    // buttons are set from them.
    dm->Right = lrAdd;
    env.main->SetDataMod(dm);

    TlistBaseForm form(env.main.get());
    form.SetActionCaption(QStringLiteral("Cari"));
    form.SetEditDialogClass(&RecordDialog::staticMetaObject);
    form.SetKeyField(QStringLiteral("KARTNO"));
    form.mainQ->SQL = QStringLiteral("Select * From CARI");
    form.SetModulID(12);
    form.show();
    EXPECT_EQ(form.cmdNew->text(), QStringLiteral("Yeni Cari"));
    EXPECT_EQ(form.cmdEdit->text(), QStringLiteral("Cari  Düzelt"));
    EXPECT_EQ(form.cmdDelete->text(), QStringLiteral("Cari Sil"));
    EXPECT_EQ(form.cmdView->toolTip(), QStringLiteral("Cari  İncele"));
    EXPECT_EQ(form.cmdCopy->text(), QStringLiteral("Cari  Kopyala"));
    EXPECT_EQ(form.FIniCaption, QStringLiteral("12")) << "an untitled form's menus are named by its module";
    // The add right covers new and copy, because a copy is a new record too; editing and deleting
    // stay off.
    EXPECT_TRUE(form.cmdNew->isEnabled());
    EXPECT_TRUE(form.cmdCopy->isEnabled());
    EXPECT_FALSE(form.cmdEdit->isEnabled());
    EXPECT_FALSE(form.cmdDelete->isEnabled());
    EXPECT_TRUE(form.cmdView->isEnabled()) << "viewing needs no right";

    // The dialog's count is the process's: this run counts from nothing.
    RecordDialog::opened = 0;
    RecordDialog::lastKind = -1;
    RecordDialog::lastKey = QVariant();
    // The list has one row, so the dialog must be opened for viewing with that row's KARTNO, 3.
    form.cmdView->trigger();
    EXPECT_EQ(RecordDialog::opened, 1);
    EXPECT_EQ(RecordDialog::lastKind, int(edView));
    EXPECT_EQ(RecordDialog::lastKey.toInt(), 3);
    form.cmdEdit->trigger();
    EXPECT_EQ(RecordDialog::opened, 1) << "a disabled command does nothing";
    // The cancelled dialog must leave the list as it was, with its single row.
    EXPECT_EQ(form.mainGrid->View()->RecordCount(), 1);
}

// -------------------------------------------------------------- select form

namespace {
class SelectFormTest : public ::testing::TestWithParam<FormsTarget> {};

// Plays a user who adds a record: exec inserts the row directly into the source table and reports
// that the dialog was accepted.
class AddingDialog : public TbaseEditDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit AddingDialog(QWidget *owner) : TbaseEditDialog(owner) {}
    int exec() override
    {
        session->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI) VALUES (9, 'Yeni')").arg(table));
        return QDialog::Accepted;
    }
    // The form makes the dialog through its meta-object, so the test can pass the connection and
    // the table only through statics. The session is borrowed, and both have to be set before
    // AddNewRecord.
    static inline DbSession *session = nullptr;
    static inline QString table;
};
} // namespace

// The form copies its rows into a temporary table and works on that. The steps build on each
// other: the marks made first, then the search, then the record added, then the closing.
TEST_P(SelectFormTest, MarksQuickSearchOrderAndAddedRecords)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("sel", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30), TUTAR DECIMAL(18, 2)"));
    for (const auto &[no, name] : {std::pair{3, "Çelik Ticaret"}, std::pair{5, "Anadolu Gıda"}, std::pair{7, "Bakkal*Ekspres"}})
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI, TUTAR) VALUES (%2, %3, 1.5)")
                                .arg(table)
                                .arg(no)
                                .arg(env.text(QString::fromUtf8(name))));
    TselectForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select t.KARTNO, t.ADI, t.TUTAR From %1 t").arg(table);
    // The alias belongs to the source statement and is unknown to the temporary table, so the
    // order has to lose its "t." there. By ADI the keys come as 5, 7, 3, unlike the order of
    // insertion.
    form.OrderBy = QStringLiteral("t.ADI");
    form.IndexField = QStringLiteral("KARTNO");
    form.SelectListFields = QStringLiteral("ADI;TUTAR");
    // The second caption is left empty on purpose; the column then shows its field's name.
    form.SelectListCaptions = QStringLiteral("Adı;");
    form.MultiSelect = true;
    form.QuickSearch = true;
    form.QuickSearchFields = QStringLiteral("ADI");
    form.AddNewValue = true;
    form.EditFormClass = &AddingDialog::staticMetaObject;
    form.InsertIndexName = QStringLiteral("KARTNO");
    form.show();
    ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    TGridView *view = form.selectGrid->View();
    ASSERT_EQ(view->RecordCount(), 3);
    EXPECT_EQ(form.Result().toInt(), 5) << "the first row by ADI without the alias";
    EXPECT_EQ(view->Column(3).Caption, QStringLiteral("TUTAR")) << "an empty caption shows the field";
    EXPECT_FALSE(form.addnewBtn->isHidden());

    // Before OnOk the result was the focused row's key; with MultiSelect, OnOk makes it the list
    // of marked keys, which is empty here.
    form.OnOk();
    EXPECT_EQ(form.Result().toString(), QString()) << "nothing marked: empty, not null";
    EXPECT_FALSE(form.Result().isNull());
    // All three rows are marked, then the focus goes to the first, key 5, and its mark is taken
    // off. That leaves 7 and 3.
    form.SelectAll(true);
    form.selectQuery->SetRecNo(0);
    form.ToggleFocused();
    form.OnOk();
    EXPECT_EQ(form.Result().toString(), QStringLiteral("7, 3")) << "in the rows' order, by ADI";

    // The star stands for any characters and case does not count: the typed text is no literal
    // part of "Bakkal*Ekspres", yet it finds that row.
    form.quickSearchEdit->setText(QStringLiteral("bak*eks"));
    EXPECT_EQ(view->RecordCount(), 1);
    // Blanks alone are no search, so all the rows come back.
    form.quickSearchEdit->setText(QStringLiteral("  "));
    EXPECT_EQ(view->RecordCount(), 3);

    AddingDialog::session = env.conn();
    AddingDialog::table = table;
    form.AddNewRecord();
    // The source has 4 rows now, 3 of them already copied. Copying them all again would give 7.
    EXPECT_EQ(form.selectQuery->RecordCount(), 4) << "only the new source row joins";
    // The name is taken while the form is open; after reject the table must be gone, and the
    // select on it has to fail.
    const QString temp = form.TempTableName();
    form.reject();
    EXPECT_THROW(env.conn()->select(QStringLiteral("Select * From ") + temp), KvDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Servers, SelectFormTest, ::testing::ValuesIn(kFormsTargets), formsTargetName);

TEST(SelectForm, SingleSelectionAndOrderWithoutAliases)
{
    // All that stands before the last dot of a field goes, so "s.db.KOD" becomes KOD. DESC stays,
    // and the parts are joined with a comma and one space however they were written.
    EXPECT_EQ(TselectForm::OrderWithoutAliases(QStringLiteral("c.ADI DESC, s.db.KOD,TARIH")),
              QStringLiteral("ADI DESC, KOD, TARIH"));
    FormsEnvironment env(ssSQLite);
    const QString table = env.table("one", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30)"));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'A'), (2, 'B')").arg(table));
    TselectForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select KARTNO, ADI From %1").arg(table);
    form.IndexField = QStringLiteral("KARTNO");
    form.SelectListFields = QStringLiteral("ADI");
    // The second row is asked for, not the first, because a form that ignored the value would
    // stand on row 1 and return 1.
    form.IndexValue = 2;
    form.show();
    // Neither MultiSelect nor QuickSearch was set, so the controls for them must be hidden and
    // OnOk returns the focused row's key itself.
    EXPECT_TRUE(form.selAllBtn->isHidden());
    EXPECT_TRUE(form.quickSearchEdit->isHidden());
    form.OnOk();
    EXPECT_EQ(form.Result().toInt(), 2) << "positioned on IndexValue";
}

#include "FormsTest.moc"
