// The find form: its conditions per dialect as exact text, and a search on
// each real server in both modes.
#include "FindFrm.h"
#include "FormsTestSupport.h"
#include "GridTyping.h"
#include "KvError.h"
#include "SelectFrm.h"

#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

// Row turns one filter row into a complete condition, or into an empty text when the row has
// nothing to say. The exact text matters because it goes into the statement as it stands.
TEST(FindConditions, RowsPerDialectAsExactText)
{
    struct Case {
        SqlDialect dialect;
        // The pattern word is handed in and not derived from the dialect. PostgreSQL gets ILIKE,
        // since its LIKE distinguishes upper and lower case.
        const char *like;
        TFieldType type;
        TFindOperator op;
        const char *value;
        const char *expected;
    };
    using Op = TFindOperator;
    // Text gets an N prefix on SQL Server, and MySQL's backslash is doubled because it is an
    // escape character in its literals. Number columns reuse the pattern operators: BeginsWith
    // becomes <, EndsWith becomes > and Contains becomes =. An empty text value gives no
    // condition, while the two NULL operators ignore the value, as with "5" here. A blob column
    // gives none either.
    const Case cases[] = {
        {SqlDialect::MSSQL, "LIKE", ftString, Op::BeginsWith, "Ank", "ADI LIKE N'Ank%'"},
        {SqlDialect::PostgreSQL, "ILIKE", ftString, Op::Contains, "O'Brien", "ADI ILIKE '%O''Brien%'"},
        {SqlDialect::MySQL, "LIKE", ftMemo, Op::EndsWith, "a\\b", "ADI LIKE '%a\\\\b'"},
        {SqlDialect::Firebird, "LIKE", ftString, Op::NotContains, "x", "ADI Not LIKE '%x%'"},
        {SqlDialect::SQLite, "LIKE", ftDate, Op::Greater, "01.02.2024", "ADI > '01.02.2024'"},
        {SqlDialect::SQLite, "LIKE", ftString, Op::NotEqual, "b", "ADI <> 'b'"},
        {SqlDialect::SQLite, "LIKE", ftString, Op::Contains, "", ""},
        {SqlDialect::SQLite, "LIKE", ftString, Op::IsNull, "", "ADI IS NULL"},
        {SqlDialect::SQLite, "LIKE", ftInteger, Op::IsNotNull, "5", "ADI IS NOT NULL"},
        {SqlDialect::SQLite, "LIKE", ftInteger, Op::BeginsWith, "5", "ADI < 5"},
        {SqlDialect::SQLite, "LIKE", ftFloat, Op::EndsWith, "1.250,5", "ADI > 1250.5"},
        {SqlDialect::SQLite, "LIKE", ftFloat, Op::Contains, "-2.5", "ADI = -2.5"},
        {SqlDialect::SQLite, "LIKE", ftBoolean, Op::Equal, "Tamam", "ADI = 1"},
        {SqlDialect::SQLite, "LIKE", ftBoolean, Op::Equal, "tamam", "ADI = 1"},
        {SqlDialect::SQLite, "LIKE", ftBoolean, Op::Equal, "0", "ADI = 0"},
        // A column that reads as a Boolean is SQL Server's BIT, or the
        // server's own BOOLEAN, which takes no comparison with a number.
        {SqlDialect::MSSQL, "LIKE", ftBoolean, Op::Contains, "1", "ADI = 1"},
        {SqlDialect::MySQL, "LIKE", ftBoolean, Op::Contains, "f", "ADI = 0"},
        {SqlDialect::PostgreSQL, "ILIKE", ftBoolean, Op::Contains, "1", "ADI = TRUE"},
        {SqlDialect::PostgreSQL, "ILIKE", ftBoolean, Op::Contains, "0", "ADI = FALSE"},
        {SqlDialect::Firebird, "LIKE", ftBoolean, Op::Equal, "True", "ADI = TRUE"},
        {SqlDialect::Firebird, "LIKE", ftBoolean, Op::Equal, "Hayır", "ADI = FALSE"},
        {SqlDialect::SQLite, "LIKE", ftBlob, Op::Equal, "x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindCondition::Row(c.dialect, QLatin1String(c.like), QStringLiteral("ADI"), c.type, c.op,
                                     QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected))
            << c.value;
    // A number goes into the statement without quotes, so text after it would become part of the
    // SQL. Such a value must raise an error; an empty condition would quietly search without the
    // filter.
    EXPECT_THROW(FindCondition::Row(SqlDialect::SQLite, QStringLiteral("LIKE"), QStringLiteral("TUTAR"), ftInteger,
                                    Op::Equal, QStringLiteral("5 OR 1=1")),
                 KvConfigError);
    // Operators are stored as codes and shown by their captions.
    EXPECT_EQ(FindCondition::FromCode(FindCondition::Code(Op::NotContains)), Op::NotContains);
    // The caption is what the user sees and is not used as the stored form, so a changed caption
    // does not affect stored codes.
    EXPECT_EQ(FindCondition::Caption(Op::BeginsWith), QStringLiteral("Başlar"));
}

// Parameter returns only the operator and the value; the column name is put before it by the
// caller. One typed line therefore has to be checked as a whole before it becomes SQL.
TEST(FindConditions, ParameterLinesAreValidated)
{
    const QString like = QStringLiteral("LIKE");
    // Text takes no operator of its own: the line becomes a "contains" pattern with its quote
    // doubled.
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftString, QStringLiteral("ab'c")), QStringLiteral("LIKE '%ab''c%'"));
    // A number may carry its own comparison, and the blanks around it are dropped. Without one, as
    // with "3,5" below, "=" is put in front.
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftInteger, QStringLiteral(" >= 12 ")), QStringLiteral(">= 12"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftFloat, QStringLiteral("3,5")), QStringLiteral("= 3.5"));
    // The Boolean form starts with a blank and the number form does not; the expected texts hold
    // that difference exactly.
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftBoolean, QStringLiteral(" t")), QStringLiteral(" = 1"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::MSSQL, like, ftBoolean, QStringLiteral("0")), QStringLiteral(" = 0"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::PostgreSQL, like, ftBoolean, QStringLiteral(" t")), QStringLiteral(" = TRUE"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::Firebird, like, ftBoolean, QStringLiteral("yok")), QStringLiteral(" = FALSE"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftBlob, QStringLiteral("x")), QString());
    // Refused are a second statement, an operator without a number, an unknown operator, and the
    // two values with a point and three digits, which could mean thousands or decimals.
    for (const char *bad : {"5; DELETE FROM X", "> ", "1 OR 1=1", "==", ">= 1.500", "12.345"})
        EXPECT_THROW(FindCondition::Parameter(SqlDialect::SQLite, like, ftInteger, QString::fromLatin1(bad)), KvConfigError)
            << bad;
    // The comma settles the question: "1.500,00" can only be 1500. In the next line a single digit
    // after the point can only be a decimal, so "1.5" is 1.5.
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftFloat, QStringLiteral("> 1.500,00")), QStringLiteral("> 1500"));
    EXPECT_EQ(FindCondition::Parameter(SqlDialect::SQLite, like, ftFloat, QStringLiteral("< 1.5")), QStringLiteral("< 1.5"));
}

namespace {
// The find form over a table's TUTAR column, shown and active, as a script's
// ReadSQLFilter opens it.
void showNumberFilter(TFindForm &form, const QString &table)
{
    // With ftWhere the form delivers only a condition, so no records are searched or picked. The
    // properties are set before show(), because the filter rows are expected to be there as soon
    // as the form is visible.
    form.FindType = ftWhere;
    form.TableName = table;
    form.FilteredFields = QStringLiteral("TUTAR");
    form.FilteredCaptions = QStringLiteral("Tutar");
    form.IndexField = QStringLiteral("KARTNO");
    form.show();
    // Keyboard focus, and with it QApplication::focusWidget(), belongs to the active window; the
    // typing helpers depend on that.
    QApplication::setActiveWindow(&form);
}
} // namespace

TEST(FindFormNumbers, ANumberValueIsTypedWithTheProgramsSeparatorOrThePoint)
{
    FormsEnvironment env(ssSQLite);
    const QString table = env.table("fnum", QStringLiteral("KARTNO INTEGER, TUTAR REAL"));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, TUTAR) VALUES (1, 12.5)").arg(table));
    // An empty error text marks an accepted value. Each row therefore expects either a condition
    // or a message, and never both.
    const struct {
        const char *typed, *condition, *error;
    } cases[] = {{"12,5", "(TUTAR = 12.5)", ""},
                 {"12.5", "(TUTAR = 12.5)", ""},
                 {"1.250,75", "(TUTAR = 1250.75)", ""},
                 {"12;5", "", "\"12;5\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."},
                 // A point and three digits: one thousand five hundred or one and a half; not guessed.
                 {"1.500", "",
                  "\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                  "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."},
                 {"1.500,00", "(TUTAR = 1500)", ""},
                 {"1.5", "(TUTAR = 1.5)", ""},
                 {"1500", "(TUTAR = 1500)", ""}};
    for (const auto &c : cases) {
        // One environment serves the whole table, so messages from the row before must not count
        // for this one. The form is new in each round.
        env.sink.errors.clear();
        TFindForm form(env.main.get());
        showNumberFilter(form, table);
        typeIntoCell(form.filterGrid->View(), 0, QStringLiteral("RETVALUE"), QString::fromUtf8(c.typed));
        // No Enter is sent after the typing: the click itself has to bring the cell's text into
        // the condition, or have it refused.
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_EQ(form.GeneratedSQL(), QString::fromUtf8(c.condition)) << c.typed;
        EXPECT_EQ(form.isVisible(), *c.error != 0) << c.typed << ": a refused value keeps the form open";
        // Joining the list checks the number of messages too: no message gives an empty text, and
        // a second one would add a "|" and fail.
        EXPECT_EQ(env.sink.errors.join(u'|'), QString::fromUtf8(c.error)) << c.typed;
    }
}

// The number message returns to the refused cell, its editor open: typing
// goes on there, and the Escape the message asks for gives the cell its old
// value back instead of pressing "Tamam" again. All through the keys.
TEST(FindFormNumbers, TheNumbersMessageReturnsToTheCellAndEscapeGivesItsValueBack)
{
    FormsEnvironment env(ssSQLite);
    const QString table = env.table("fesc", QStringLiteral("KARTNO INTEGER, TUTAR REAL"));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, TUTAR) VALUES (1, 12.5)").arg(table));
    // The expected message for "1.500", shared by both blocks: it offers 1500 and 1,5 as readings
    // and says how to type each.
    const QString twoWays = QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                              "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın.");
    // Gives null when the focus is not in a line edit, so the assertions below fail if the editor
    // was closed or the focus stayed on the button.
    auto cellEditor = [] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
    const QString value = QStringLiteral("RETVALUE");
    {
        // "100" taken, then "1.500" typed over it and "Tamam" clicked.
        TFindForm form(env.main.get());
        showNumberFilter(form, table);
        TGridView *view = form.filterGrid->View();
        typeIntoCell(view, 0, value, QStringLiteral("100"));
        // Enter makes 100 the cell's accepted value. Without it Escape would have no earlier value
        // to go back to.
        pressKey(Qt::Key_Return);
        typeIntoCell(view, 0, value, QStringLiteral("1.500"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(env.sink.errors, QStringList{twoWays});
        ASSERT_NE(cellEditor(), nullptr) << "the focus is back in the refused cell's editor";
        // The refused text is still in the editor, so the user corrects it instead of typing it
        // again.
        EXPECT_EQ(cellEditor()->text(), QStringLiteral("1.500"));
        // Escape, as the message asks: the old value, and no "Tamam".
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible()) << "Escape undid the cell, it did not confirm the form";
        EXPECT_EQ(env.sink.errors.size(), 1) << env.sink.errors.join(u'\n').toStdString();
        // Reads the grid's model and not the editor: the refused 1.500 must not have been stored
        // there.
        EXPECT_EQ(view->GridModel()->FieldValue(view->FocusedRecord(), value).toString(), QStringLiteral("100"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(TUTAR = 100)"));
    }
    // The sink belongs to the environment and outlives the first form, so its message has to be
    // removed before the next count.
    env.sink.errors.clear();
    {
        // After the message the keys go on in the cell; Enter on a refused
        // text shows the message once and stays.
        TFindForm form(env.main.get());
        showNumberFilter(form, table);
        TGridView *view = form.filterGrid->View();
        typeIntoCell(view, 0, value, QStringLiteral("1.500"));
        pressKey(Qt::Key_Return);
        // Exactly one message: Enter must not report the text once as a key press and again when
        // the cell would be left.
        EXPECT_EQ(env.sink.errors, QStringList{twoWays});
        ASSERT_NE(cellEditor(), nullptr);
        // Typed straight after the message, without a click or a cursor key. The caret has to
        // stand at the end with nothing selected, otherwise the comma would replace or split the
        // text.
        pressKey(Qt::Key_Comma);
        typeText(QApplication::focusWidget(), QStringLiteral("25"));
        // "1.500" with ",25" added is no longer ambiguous: the comma makes the point a thousands
        // separator, which gives 1500.25 in the condition below.
        EXPECT_EQ(cellEditor()->text(), QStringLiteral("1.500,25"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(TUTAR = 1500.25)"));
        EXPECT_EQ(env.sink.errors.size(), 1);
    }
}

namespace {
// Its parameter names the server, so the cases written with TEST_P run against each target given
// at the instantiation further down.
class FindFormTest : public ::testing::TestWithParam<FormsTarget> {};

// Stands in for the dialog in which the user picks a record: it counts the requests and answers as
// if cancelled, so no case waits for a user.
class PickingFindForm : public TFindForm {
public:
    using TFindForm::TFindForm;
    int ShowSelection(TselectForm *) override
    {
        ++shown;
        return QDialog::Rejected;
    }
    int shown = 0;
};
} // namespace

// Goes through the condition-only mode: the statement with AND, then with OR, a refused number,
// and the free parameter lines. The conditions are compared as text, and the AND statement is also
// run on the server.
TEST_P(FindFormTest, FilterAndAdvancedConditionsSearchTheServer)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("fnd", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30), TUTAR INTEGER"));
    const QString like = GetParam().type == ssPostgre ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    int no = 0;
    // Numbers the rows 1 to 4 with TUTAR 10 to 40. "An" begins the first two names and TUTAR > 10
    // holds for the last three, so only the second row, Ankara Büfe, meets both conditions.
    for (const char *name : {"Anadolu Gıda", "Ankara Büfe", "Bakkal", "Market anı"}) {
        ++no;
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI, TUTAR) VALUES (%2, %3, %4)")
                                .arg(table)
                                .arg(no)
                                .arg(env.text(QString::fromUtf8(name)))
                                .arg(no * 10));
    }
    // Kept outside the block, because the table is looked for again once the form is gone.
    QString filterTable;
    {
        PickingFindForm form(env.main.get());
        form.FindType = ftWhere;
        form.TableName = table;
        form.FilteredFields = QStringLiteral("ADI;TUTAR");
        form.FilteredCaptions = QStringLiteral("Adı;Tutar");
        form.SelectListFields = QStringLiteral("ADI");
        form.IndexField = QStringLiteral("KARTNO");
        form.show();
        ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
        // The form keeps its filter rows in a database table of its own, so the name has to be
        // fetched while the form exists.
        filterTable = form.FilterTableName();
        EXPECT_FALSE(form.optionsPage->isTabVisible(2)) << "no SQL tab when only the condition is asked for";
        EXPECT_EQ(form.filterGrid->View()->RecordCount(), 2);
        EXPECT_EQ(form.BuildStatement(), form.SearchStatement()) << "every row starts as İçerir with no value";
        EXPECT_EQ(form.GeneratedSQL(), QString());

        form.SetFilterValue(QStringLiteral("ADI"), TFindOperator::BeginsWith, QStringLiteral("An"));
        form.SetFilterValue(QStringLiteral("TUTAR"), TFindOperator::Greater, QStringLiteral("10"));
        // BuildStatement comes before GeneratedSQL here and in the steps below: the condition is
        // read only after it has been built from the present filter rows.
        const QString statement = form.BuildStatement();
        // The percent sign in 'An%' survives arg(), since only a percent sign followed by a digit
        // is a placeholder.
        EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(ADI %1 'An%') AND (TUTAR > 10)").arg(like));
        // arg() applies to the literal alone and the condition is appended afterwards, so nothing
        // in the condition can be taken for a placeholder.
        EXPECT_EQ(statement, QStringLiteral("Select * from (Select ADI, TUTAR From %1) AS FINDDB Where ").arg(table)
                                 + form.GeneratedSQL());
        const DbResult found = env.conn()->select(statement);
        ASSERT_EQ(found.rowCount(), 1);
        EXPECT_EQ(found.value(0, QStringLiteral("ADI")).toString(), QStringLiteral("Ankara Büfe"));

        // The second entry joins the rows with OR instead of AND. The statement must be built
        // again before the new condition can be read.
        form.fopCombo->setCurrentIndex(1);
        form.BuildStatement();
        EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(ADI %1 'An%') OR (TUTAR > 10)").arg(like));

        // A word for a number column. RunOK has to turn the refusal into one message and leave the
        // form open, not let the exception out.
        form.SetFilterValue(QStringLiteral("TUTAR"), TFindOperator::Equal, QStringLiteral("on"));
        form.RunOK();
        EXPECT_TRUE(form.isVisible()) << "a number column refuses text";
        ASSERT_EQ(env.sink.errors.size(), 1) << env.sink.errors.join(u'|').toStdString();

        // The refused "on" still stands in the TUTAR row. With this page in front the memo
        // supplies the condition, so the filter row is no longer consulted and the form can be
        // accepted.
        form.optionsPage->setCurrentIndex(1);
        // Each line with text becomes a pattern and the patterns are joined with OR; the blank
        // line between them adds nothing. An empty pattern would match every name.
        form.paramMemo->setPlainText(QStringLiteral("bak\n\nmarket"));
        form.BuildStatement();
        // The search statement's own field names: PostgreSQL answers in lower case.
        const QString adi = GetParam().type == ssPostgre ? QStringLiteral("adi") : QStringLiteral("ADI");
        EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("((%2 %1 '%bak%') OR (%2 %1 '%market%'))").arg(like, adi));
        form.RunOK();
        // Accepted without any record being picked, because the condition alone is the result in
        // this mode.
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The query must fail: if it succeeded, the table would have been left behind on the server.
    EXPECT_THROW(env.conn()->select(QStringLiteral("Select * From ") + filterTable), KvDatabaseError)
        << "the filter table is dropped";
}

// Covers the three outcomes of a search with SelectSQL: no record gives a message, several ask for
// a choice, and a single one is taken at once.
TEST_P(FindFormTest, SearchAndPickARecord)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("fpk", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30)"));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI) VALUES (7, 'Yedi')").arg(table));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI) VALUES (8, 'Sekiz')").arg(table));
    // Neither FindType nor TableName is set here; the search runs over SelectSQL, and the SQL page
    // that the condition-only mode hides is visible.
    PickingFindForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select KARTNO, ADI From %1").arg(table);
    form.FilteredFields = QStringLiteral("ADI");
    form.FilteredCaptions = QStringLiteral("Adı");
    form.SelectListFields = QStringLiteral("KARTNO;ADI");
    form.SelectListCaptions = QStringLiteral("No;Adı");
    form.IndexField = QStringLiteral("KARTNO");
    form.show();
    EXPECT_TRUE(form.optionsPage->isTabVisible(2));
    EXPECT_EQ(form.SqlText(), form.SelectSQL);

    // No such name exists. The form says so and stays open, so the criteria can be changed on the
    // same form, as the next steps do.
    form.SetFilterValue(QStringLiteral("ADI"), TFindOperator::Equal, QStringLiteral("Yok"));
    form.RunOK();
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("Kriterlere Uygun Kayıt Bulunamadı\r\n\r\nTekrar Deneyin"));
    EXPECT_TRUE(form.isVisible());

    // An empty value removes the condition, so both rows are found and the choice goes to
    // ShowSelection.
    form.SetFilterValue(QStringLiteral("ADI"), TFindOperator::Contains, QString());
    form.RunOK();
    EXPECT_EQ(form.shown, 1) << "two records: the selection form is shown";
    EXPECT_TRUE(form.isVisible()) << "and cancelled there, the find form stays";

    // One match needs no choice: the form closes as accepted, and Result() holds the IndexField
    // value of that record, KARTNO 8, not its name.
    form.SetFilterValue(QStringLiteral("ADI"), TFindOperator::Equal, QStringLiteral("Sekiz"));
    form.RunOK();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Result().toInt(), 8);
}

namespace {
// Keeps the keys of the records the selection form was given.
class ListingFindForm : public TFindForm {
public:
    using TFindForm::TFindForm;
    int ShowSelection(TselectForm *form) override
    {
        // Starts afresh, so found holds the records of the latest selection and not a sum over
        // several searches.
        found.clear();
        for (int r = 0; r < form->selectQuery->RecordCount(); ++r)
            found << form->selectQuery->Value(r, QStringLiteral("KARTNO")).toInt();
        // The searched statement has no ORDER BY, so a server may return the rows in any order;
        // sorting makes the comparison independent of it.
        std::sort(found.begin(), found.end());
        // Counts as a cancelled choice, which keeps the find form open for the next search in the
        // same case.
        return QDialog::Rejected;
    }
    QList<int> found;
};
} // namespace

// Each server's Boolean column (PostgreSQL's and Firebird's own type, a column
// SQLite reads as Boolean): the form opens on it, the ticked check box finds
// the true rows, the unticked one the false rows, and a NULL is neither.
// MariaDB's BOOLEAN is a TINYINT(1) and reads as a number: its row takes a
// typed 1 or 0 to the same rows.
TEST_P(FindFormTest, ABooleanColumnOpensAndItsCheckBoxFindsTheRows)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("fbl", QStringLiteral("KARTNO INTEGER, AKTIF BOOLEAN, ADI VARCHAR(30)"));
    // Two true rows, one false and one NULL. The true search therefore needs a selection, the
    // false one does not, and a NULL counted as false would make two false rows and change the
    // second result.
    const char *rows[] = {"1, TRUE, 'Ali'", "2, FALSE, 'Veli'", "3, NULL, 'Can'", "4, TRUE, 'Ayse'"};
    for (const char *row : rows)
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, AKTIF, ADI) VALUES (%2)").arg(table, QLatin1String(row)));

    ListingFindForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select KARTNO, AKTIF, ADI From %1").arg(table);
    form.FilteredFields = QStringLiteral("AKTIF;ADI");
    form.FilteredCaptions = QStringLiteral("Aktif;Adı");
    form.SelectListFields = QStringLiteral("KARTNO;ADI");
    form.SelectListCaptions = QStringLiteral("No;Adı");
    form.IndexField = QStringLiteral("KARTNO");
    form.show();
    form.activateWindow();
    // The case reads the focused widget, which is reliable only once the window is really active,
    // so it waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    TGridView *view = form.filterGrid->View();
    const int value = view->ColumnOfField(QStringLiteral("RETVALUE"));
    // The form has to open in the first row's value cell; the first setValue call relies on that
    // and does not move there itself.
    ASSERT_EQ(view->FocusedRecord(), 0);
    ASSERT_EQ(view->currentIndex().column(), value);

    // On this server the column reads as a number, so its row has a text editor and takes 1 or 0
    // in place of the check box.
    const bool number = GetParam().type == ssMYSQL;
    // Ticks or unticks the row's check box, or types the number.
    auto setValue = [&](bool on) {
        // Returns to the value cell if the previous Enter or click moved the current cell away.
        // When it is already there, the editor is left as it is.
        if (view->currentIndex() != view->model()->index(0, value)) {
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, value));
        }
        if (number) {
            typeIntoCell(view, 0, QStringLiteral("RETVALUE"), on ? QStringLiteral("1") : QStringLiteral("0"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return;
        }
        auto *box = qobject_cast<QCheckBox *>(QApplication::focusWidget());
        // An ASSERT inside the lambda leaves only the lambda, not the test; the checks after the
        // call still run.
        ASSERT_TRUE(box) << "the Boolean row edits with a check box";
        // Space flips the box, so it must not already be in the wanted state; otherwise the key
        // would set the opposite value.
        ASSERT_NE(box->isChecked(), on);
        QTest::keyClick(box, Qt::Key_Space);
        // Enter hands the box's state to the grid before OK is clicked.
        QTest::keyClick(box, Qt::Key_Return);
    };
    setValue(true);
    QTest::mouseClick(form.okButton, Qt::LeftButton);
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    // Rows 1 and 4 are the true ones. Two matches bring up the selection, whose rejection leaves
    // the form open for the second search.
    EXPECT_EQ(form.found, (QList<int>{1, 4})) << form.GeneratedSQL().toStdString();
    ASSERT_TRUE(form.isVisible());

    // An unticked box has to search for false. Were it treated as an empty value, all four rows
    // would come back and the form would not be accepted.
    setValue(false);
    QTest::mouseClick(form.okButton, Qt::LeftButton);
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "one false row: it is the one found";
    EXPECT_EQ(form.Result().toInt(), 2) << form.GeneratedSQL().toStdString();
}

// Runs the three TEST_P cases above once for each entry of kFormsTargets, with formsTargetName
// giving the name of each run.
INSTANTIATE_TEST_SUITE_P(Servers, FindFormTest, ::testing::ValuesIn(kFormsTargets), formsTargetName);

namespace {
// Keeps how the selection list shows the amounts of the records it was given.
class AmountListingFindForm : public TFindForm {
public:
    using TFindForm::TFindForm;
    int ShowSelection(TselectForm *form) override
    {
        // The selection form is really shown, so that its grid has its columns and records before
        // they are read.
        form->show();
        TGridView *view = form->selectGrid->View();
        const int column = view->ColumnOfField(QStringLiteral("TUTAR"));
        // A missing column gives -1, which must not be used as an index; Text then makes the check
        // for Number fail.
        kind = column >= 0 ? view->Column(column).Kind : TGridColumnKind::Text;
        // Takes the formatted text a user would see and not the stored value, because the display
        // is what is being tested.
        for (int r : view->FilteredRecords())
            amounts << view->GridModel()->DisplayText(r, column);
        // It was opened with show(), so it has to be closed here before the rejection is reported
        // to the find form.
        form->reject();
        return QDialog::Rejected;
    }
    // Starts as Text so that the case also fails if ShowSelection is never called.
    TGridColumnKind kind = TGridColumnKind::Text;
    QStringList amounts;
};
} // namespace

// SQLite's driver reports a DECIMAL column as text while its values are
// numbers; the first row holds none. Its filter row takes a typed amount
// and the condition compares the number, "field = value" as for every number
// column (not a text pattern that finds nothing), and the selection list
// shows the amounts found as amounts.
TEST(FindFormNumbers, AnAmountColumnSQLiteReportsAsTextIsSearchedAsANumber)
{
    FormsEnvironment env(ssSQLite);
    const QString table = env.table("fdec", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30), TUTAR DECIMAL(18, 4)"));
    // The NULL in the first row means its value cannot tell the column's type. 1250.5 appears
    // twice on purpose: a single match would be accepted at once, and the selection list would not
    // be shown.
    for (const char *row : {"1, 'Ali', NULL", "2, 'Ayşe', 1250.5", "3, 'Can', 10000", "4, 'Deniz', 1250.5"})
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI, TUTAR) VALUES (%2)").arg(table, QString::fromUtf8(row)));
    AmountListingFindForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select KARTNO, ADI, TUTAR From %1").arg(table);
    form.FilteredFields = QStringLiteral("ADI;TUTAR");
    form.FilteredCaptions = QStringLiteral("Adı;Tutar");
    form.SelectListFields = QStringLiteral("KARTNO;ADI;TUTAR");
    form.SelectListCaptions = QStringLiteral("No;Adı;Tutar");
    form.IndexField = QStringLiteral("KARTNO");
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    TGridView *view = form.filterGrid->View();
    // Row 1 is the second of the filtered fields, TUTAR. The amount is typed with the program's
    // decimal comma and reaches the condition with a point.
    typeIntoCell(view, 1, QStringLiteral("RETVALUE"), QStringLiteral("1250,5"));
    QTest::mouseClick(form.okButton, Qt::LeftButton);
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(TUTAR = 1250.5)"));
    EXPECT_EQ(form.kind, TGridColumnKind::Number);
    // Both matches appear with a thousands point and two decimals, although the column is declared
    // with four.
    EXPECT_EQ(form.amounts, (QStringList{QStringLiteral("1.250,50"), QStringLiteral("1.250,50")}));
}
