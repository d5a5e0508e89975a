// An editable grid of a dialog over a table, driven as a user drives it: keys
// typed into the cells, Insert, Escape, Ctrl+Delete, the dialog's buttons, and
// the table read back (reopening the dialog, or straight from the server).
#include "FormQuery.h"
#include "FormsTestSupport.h"
#include "Grid.h"
#include "GridTyping.h"
#include "KeptComponentTexts.h"
#include "MiniDialog.h"
#include "PrivateFirebird.h"
#include "cxStrs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog holding one grid over a table of commission rules.
class RuleDialog : public TminiDialog {
public:
    RuleDialog(DbSession &db, const QString &table)
    {
        auto *layout = new QVBoxLayout(Client());
        grid = new TGrid(Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
        layout->addWidget(grid);
        TGridView *v = grid->View();
        v->AddColumn(QStringLiteral("URUNGRUBU"), QStringLiteral("Alan Değeri"));
        v->AddColumn(QStringLiteral("KOMISYON"), QStringLiteral("Komisyon %"), TGridColumnKind::Number);
        v->SetEditable(true);
        v->SetAllowAppend(true);
        v->SetAllowDelete(true);
        query = new TFormQuery(this, QStringLiteral("baslikQ"));
        query->SetConnection(&db);
        query->SQL = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table);
        query->OnNewRecord = [](QVariantMap &values) { values.insert(QStringLiteral("ODEMETIPI"), 0); };
        query->BindView(v);
        query->SetUpdateTable(table, QStringLiteral("ID"));
        query->Open();
    }
    TGrid *grid;
    TFormQuery *query;
};

class EditingGrid {
public:
    explicit EditingGrid(sserverType type) : env(type) { fill(type); }
    explicit EditingGrid(const DbConnectionSettings &server) : env(server) { fill(server.serverType); }
    void fill(sserverType type)
    {
        cxStrs::SetTurkishStrings(); // as the program does at start
        if (!env.conn())
            return;
        table = env.table("edit", identityKeyColumn(type) + QStringLiteral(", ODEMETIPI INTEGER, URUNGRUBU VARCHAR(32), "
                                                                     "KOMISYON DECIMAL(18, 2) NOT NULL"));
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (ODEMETIPI, URUNGRUBU, KOMISYON) VALUES (1, 'GIDA', 2.5)").arg(table));
    }
    ~EditingGrid() { dialog.reset(); }

    KeptComponentTexts texts;

    // Opens the dialog anew, as the user does, with the grid in focus.
    void open()
    {
        dialog = std::make_unique<RuleDialog>(*env.conn(), table);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        view()->setFocus();
        QCoreApplication::processEvents();
    }
    TGridView *view() const { return dialog->grid->View(); }
    int rows() const { return view()->model()->rowCount(); }
    QString shown(int row, const char *field) const
    {
        return view()->GridModel()->DisplayText(row, view()->ColumnOfField(QLatin1String(field))).trimmed();
    }
    void type(int row, const char *field, const QString &text)
    {
        typeIntoCell(view(), row, QLatin1String(field), text);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(k, modifiers); }
    void click(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    DbResult stored() const
    {
        return env.conn()->select(QStringLiteral("SELECT URUNGRUBU, KOMISYON FROM %1 ORDER BY ID").arg(table));
    }
    QStringList storedTexts() const
    {
        const DbResult r = stored();
        QStringList texts;
        for (int i = 0; i < r.rowCount(); ++i)
            texts << r.value(i, 0).toString().trimmed() + u'=' + QString::number(r.value(i, 1).toDouble(), 'g', 15);
        return texts;
    }
    QStringList errors() const { return env.sink.errors; }

    FormsEnvironment env;
    QString table;
    std::unique_ptr<RuleDialog> dialog;
};

struct GridEditingSqlite : ::testing::Test {
    EditingGrid g{ssSQLite};
};

class GridEditingServers : public ::testing::TestWithParam<FormsTarget> {};

} // namespace

TEST_F(GridEditingSqlite, ARowTypedAndConfirmedWithTamamIsStoredAndShownAgain)
{
    g.open();
    g.key(Qt::Key_Insert);
    ASSERT_EQ(g.rows(), 2) << "Insert adds a row";
    g.type(1, "URUNGRUBU", QStringLiteral("İÇECEK"));
    g.key(Qt::Key_Tab);
    g.type(1, "KOMISYON", QStringLiteral("12,5"));
    // "Tamam" straight from the open editor.
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g.storedTexts(), (QStringList{"GIDA=2.5", "İÇECEK=12.5"}));
    EXPECT_TRUE(g.errors().isEmpty()) << g.errors().join(u'\n');

    g.open();
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.shown(1, "URUNGRUBU"), QStringLiteral("İÇECEK"));
    EXPECT_EQ(g.shown(1, "KOMISYON"), QStringLiteral("12,5"));
}

TEST_F(GridEditingSqlite, ARefusedRowKeepsTheDialogOpenWithTheError)
{
    g.open();
    g.key(Qt::Key_Insert);
    g.type(1, "URUNGRUBU", QStringLiteral("TEMİZLİK"));
    // The commission may not be empty: the server refuses the row.
    g.click(g.dialog->okButton);
    EXPECT_TRUE(g.dialog->isVisible()) << "the refused row keeps the dialog open";
    ASSERT_EQ(g.env.sink.messages.size(), 1);
    EXPECT_EQ(g.env.sink.messages[0].Remark, cxStrs::GetResourceString(QStringLiteral("cxSEditPostError")));
    EXPECT_EQ(g.shown(1, "URUNGRUBU"), QStringLiteral("TEMİZLİK")) << "nothing typed is lost";
    g.type(1, "KOMISYON", QStringLiteral("3"));
    g.key(Qt::Key_Return);
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.storedTexts(), (QStringList{"GIDA=2.5", "TEMİZLİK=3"}));
}

TEST_F(GridEditingSqlite, EscapeUndoesTheCellThenTheRowBeforeItConfirmsTheDialog)
{
    g.open();
    // In the open editor of a row holding no other change: the cell, and
    // with it everything the row held.
    g.type(0, "URUNGRUBU", QStringLiteral("YENİ"));
    g.key(Qt::Key_Escape);
    EXPECT_TRUE(g.dialog->isVisible()) << "this Escape belonged to the cell";
    EXPECT_EQ(g.shown(0, "URUNGRUBU"), QStringLiteral("GIDA"));
    EXPECT_EQ(g.view()->GridModel()->PendingRow(), -1);
    // A cell taken into the row, another one open: the open one alone goes.
    g.type(0, "URUNGRUBU", QStringLiteral("YENİ"));
    g.key(Qt::Key_Return);
    g.type(0, "KOMISYON", QStringLiteral("9"));
    g.key(Qt::Key_Escape);
    EXPECT_TRUE(g.dialog->isVisible());
    EXPECT_EQ(g.shown(0, "URUNGRUBU"), QStringLiteral("YENİ"));
    EXPECT_EQ(g.shown(0, "KOMISYON"), QStringLiteral("2,5"));
    ASSERT_EQ(g.view()->GridModel()->PendingRow(), 0);
    // Then the row gets its stored values back.
    g.key(Qt::Key_Escape);
    EXPECT_TRUE(g.dialog->isVisible());
    EXPECT_EQ(g.shown(0, "URUNGRUBU"), QStringLiteral("GIDA"));
    EXPECT_EQ(g.shown(0, "KOMISYON"), QStringLiteral("2,5"));
    EXPECT_EQ(g.view()->GridModel()->PendingRow(), -1);
    // A new row half typed: its open cell first, then the row disappears.
    g.key(Qt::Key_Insert);
    g.type(1, "URUNGRUBU", QStringLiteral("YARIM"));
    g.key(Qt::Key_Tab);
    g.type(1, "KOMISYON", QStringLiteral("4"));
    g.key(Qt::Key_Escape);
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.shown(1, "URUNGRUBU"), QStringLiteral("YARIM"));
    EXPECT_EQ(g.shown(1, "KOMISYON"), QString());
    g.key(Qt::Key_Escape);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_TRUE(g.dialog->isVisible());
    // Nothing left to undo: Escape confirms the dialog, as everywhere.
    g.key(Qt::Key_Escape);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=2.5"});
    EXPECT_TRUE(g.env.sink.messages.isEmpty());
}

TEST_F(GridEditingSqlite, ACancellingCloseAsksWhetherToKeepTheRow)
{
    g.open();
    g.type(0, "KOMISYON", QStringLiteral("4,75"));
    // The question closed without an answer: the dialog and the row stay.
    g.click(g.dialog->cancelButton);
    ASSERT_EQ(g.env.sink.messages.size(), 1);
    const TaskMessage &question = g.env.sink.messages[0];
    EXPECT_EQ(question.kind, TaskMessage::Question);
    EXPECT_EQ(question.Buttons, (QStringList{"İptal", "Hayır", "Evet"}));
    EXPECT_TRUE(question.Content.contains(QStringLiteral("Kaydedilsin mi?"))) << question.Content;
    EXPECT_TRUE(g.dialog->isVisible());
    EXPECT_EQ(g.shown(0, "KOMISYON"), QStringLiteral("4,75"));
    // "Hayır": closed, nothing written.
    g.env.sink.answers = {1};
    g.click(g.dialog->cancelButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=2.5"});

    // "Evet": written, then closed as cancelled.
    g.open();
    g.type(0, "KOMISYON", QStringLiteral("4,75"));
    g.env.sink.answers = {2};
    g.dialog->close();
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=4.75"});
    // Nothing typed: no question.
    g.open();
    g.click(g.dialog->cancelButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.env.sink.messages.size(), 3);
}

TEST_F(GridEditingSqlite, AnEmptyNewRowLeftBehindDisappears)
{
    g.open();
    // Its first value (the payment kind) is no typing of the user's.
    g.key(Qt::Key_Insert);
    ASSERT_EQ(g.rows(), 2);
    g.key(Qt::Key_Up);
    EXPECT_EQ(g.rows(), 1) << "left behind empty: gone";
    EXPECT_EQ(g.view()->FocusedRecord(), 0);
    g.key(Qt::Key_Insert);
    g.type(1, "URUNGRUBU", QStringLiteral("X"));
    g.key(Qt::Key_Backspace);
    g.key(Qt::Key_Return);
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible()) << "a new row typed into and cleared again is empty too";
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=2.5"});
    EXPECT_TRUE(g.env.sink.messages.isEmpty()) << g.errors().join(u'\n');
}

TEST_F(GridEditingSqlite, NumberCellsTakeTheProgramsSeparatorOrThePointAndRefuseTheRest)
{
    // Whatever pair the connector or a script switched the process to.
    DisplaySeparators connector{u'.', QChar()};
    g.open();
    EXPECT_EQ(g.shown(0, "KOMISYON"), QStringLiteral("2,5"));
    g.type(0, "KOMISYON", QStringLiteral("7.25"));
    g.key(Qt::Key_Return);
    g.key(Qt::Key_Down);
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=7.25"});
    EXPECT_EQ(g.shown(0, "KOMISYON"), QStringLiteral("7,25"));

    g.type(0, "KOMISYON", QStringLiteral("12;5"));
    g.key(Qt::Key_Return);
    ASSERT_EQ(g.errors().size(), 1);
    EXPECT_EQ(g.errors()[0], QString::fromUtf8("\"12;5\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
    EXPECT_EQ(g.env.sink.messages[0].Remark, cxStrs::GetResourceString(QStringLiteral("cxSEditValidateErrorText")));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the editor stays open with the text";
    EXPECT_EQ(editor->text(), QStringLiteral("12;5"));
    g.click(g.dialog->okButton);
    EXPECT_TRUE(g.dialog->isVisible()) << "Tamam does not drop the text either";
    ASSERT_EQ(g.errors().size(), 2);
    EXPECT_EQ(g.errors()[1], QString::fromUtf8("\"12;5\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=7.25"}) << "never read as 0";

    // Mended in the editor that stayed open.
    editor->selectAll();
    typeText(editor, QStringLiteral("12,5"));
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=12.5"});
}

TEST_F(GridEditingSqlite, ANumberCellRefusesWhatReadsAsTwoAmountsAndReadsTheRestOneWay)
{
    g.open();
    const struct {
        const char *typed;
        const char *stored; // empty: refused, the stored rule unchanged
    } cases[] = {
        {"1.500", ""},           {"12.345", ""},          {"-1.500", ""},
        {"1.500,00", "GIDA=1500"}, {"1.234,5", "GIDA=1234.5"}, {"1.5", "GIDA=1.5"},
        {"1.25", "GIDA=1.25"},   {"12,5", "GIDA=12.5"},   {"1500", "GIDA=1500"},
        // Grouped as the forms show amounts, two groups or more: one whole amount.
        {"1.234.567", "GIDA=1234567"}, {"1.000.000", "GIDA=1000000"},
    };
    QString before = g.storedTexts().join(u'|');
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        g.env.sink.errors.clear();
        g.type(0, "KOMISYON", typed);
        g.key(Qt::Key_Return);
        if (*c.stored == 0) {
            ASSERT_EQ(g.errors().size(), 1) << c.typed;
            EXPECT_TRUE(g.errors()[0].startsWith(u'"' + typed + QStringLiteral("\" iki ayrı tutar olarak okunabilir: ")))
                << g.errors()[0].toStdString();
            // Back to the value the cell had, as the message tells.
            g.key(Qt::Key_Escape);
        } else {
            EXPECT_TRUE(g.errors().isEmpty()) << c.typed << ": " << g.errors().join(u'\n').toStdString();
            g.key(Qt::Key_Down);
        }
        EXPECT_EQ(g.storedTexts().join(u'|'), *c.stored ? QString::fromUtf8(c.stored) : before) << c.typed;
        before = g.storedTexts().join(u'|');
    }
    // The message as the user reads it, for the first case.
    g.type(0, "KOMISYON", QStringLiteral("1.500"));
    g.key(Qt::Key_Return);
    ASSERT_EQ(g.errors().size(), 1);
    EXPECT_EQ(g.errors()[0], QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                               "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."));
}

TEST_P(GridEditingServers, CtrlDeleteDeletesTheFocusedRowAfterTheGridsQuestion)
{
    EditingGrid g(GetParam().type);
    ASSERT_NE(g.env.conn(), nullptr);
    g.env.conn()->execute(
        QStringLiteral("INSERT INTO %1 (ODEMETIPI, URUNGRUBU, KOMISYON) VALUES (0, 'SİGARA', 1)").arg(g.table));
    g.open();
    ASSERT_EQ(g.rows(), 2);
    g.view()->SetFocusedRecord(1);
    // Declined: the row stays.
    g.key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(g.env.sink.messages.size(), 1);
    EXPECT_EQ(g.env.sink.messages[0].kind, TaskMessage::Question);
    EXPECT_EQ(g.env.sink.messages[0].Remark, QStringLiteral("Kaydı sil"));
    EXPECT_EQ(g.env.sink.messages[0].Content, QStringLiteral("Kayıt silinsin mi?"));
    EXPECT_EQ(g.rows(), 2);
    // "Evet", with the row's editor open.
    g.type(1, "URUNGRUBU", QStringLiteral("TÜTÜN"));
    g.env.sink.answers = {1};
    g.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=2.5"});
    EXPECT_TRUE(g.dialog->isVisible());
    EXPECT_TRUE(g.errors().isEmpty()) << g.errors().join(u'\n');
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_EQ(g.storedTexts(), QStringList{"GIDA=2.5"});
}

INSTANTIATE_TEST_SUITE_P(Servers, GridEditingServers, ::testing::ValuesIn(kFormsTargets), formsTargetName);

// The forms' data module on a Firebird server of the test's own, killed as a
// crash kills it and started again while the program runs on: the dialog
// opened again shows its rows, and a row typed into it is saved, with no
// restart and no connecting by hand.
TEST(GridEditingServerBack, ADialogOpenedAgainAfterTheServerCameBackShowsItsRowsAndSavesATypedRow)
{
    PrivateFirebird server;
    QString output;
    ASSERT_TRUE(server.start(output)) << output.toStdString();
    ASSERT_TRUE(server.createDatabase(QStringLiteral("forms.fdb"), output)) << output.toStdString();
    EditingGrid g{server.settings(QStringLiteral("forms.fdb"))};
    ASSERT_NE(g.env.conn(), nullptr);
    g.open();
    ASSERT_EQ(g.rows(), 1);
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());

    server.kill();
    ASSERT_TRUE(server.start(output)) << output.toStdString();

    g.open();
    ASSERT_EQ(g.rows(), 1) << g.errors().join(u'\n').toStdString();
    EXPECT_EQ(g.shown(0, "URUNGRUBU"), QStringLiteral("GIDA"));
    g.key(Qt::Key_Insert);
    ASSERT_EQ(g.rows(), 2);
    g.type(1, "URUNGRUBU", QStringLiteral("İÇECEK"));
    g.key(Qt::Key_Tab);
    g.type(1, "KOMISYON", QStringLiteral("12,5"));
    g.click(g.dialog->okButton);
    EXPECT_FALSE(g.dialog->isVisible());
    EXPECT_TRUE(g.errors().isEmpty()) << g.errors().join(u'\n').toStdString();
    EXPECT_EQ(g.storedTexts(), (QStringList{"GIDA=2.5", "İÇECEK=12.5"}));
}
