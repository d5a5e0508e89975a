// Searching in the forms, driven with the keys: the find form's Boolean rows
// add a condition only when the user sets their value (a value given by code
// stays as given, Enter moves on from the check box as from any other cell);
// the selection form's quick search folds case the Turkish way.
#include "FindFrm.h"
#include "FormsTestSupport.h"
#include "Grid.h"
#include "SelectFrm.h"
#include "TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
class SelectQuickSearch : public ::testing::TestWithParam<FormsTarget> {};

// The check box the form has open in the focused value cell.
QCheckBox *openCheckBox()
{
    return qobject_cast<QCheckBox *>(QApplication::focusWidget());
}
} // namespace

// What the form does with the keys does not depend on the server. The ERPs'
// flags are SQL Server's BIT, which reads as a Boolean and compares with 1
// and 0; SQLite reads a column declared BOOLEAN the same way (PostgreSQL's
// and Firebird's own BOOLEAN type takes no comparison with a number).
TEST(FindBooleanRows, AddAConditionOnlyWhenTheUserSetsTheValue)
{
    FormsEnvironment env(ssSQLite);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("fbo", QStringLiteral("KARTNO INTEGER, AKTIF BOOLEAN, ADI VARCHAR(30)"));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, AKTIF, ADI) VALUES (1, 1, 'Ali')").arg(table));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, AKTIF, ADI) VALUES (2, 0, 'Veli')").arg(table));
    ASSERT_EQ(env.conn()->select(QStringLiteral("SELECT AKTIF FROM ") + table).fieldType(0).id(), QMetaType::Bool);

    TFindForm form(env.main.get());
    form.FindType = ftWhere;
    form.TableName = table;
    form.FilteredFields = QStringLiteral("AKTIF;ADI"); // the Boolean row first, where the focus goes
    form.FilteredCaptions = QStringLiteral("Aktif;Adı");
    form.SelectListFields = QStringLiteral("ADI");
    form.IndexField = QStringLiteral("KARTNO");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
    ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    TGridView *view = form.filterGrid->View();
    const int value = view->ColumnOfField(QStringLiteral("RETVALUE"));
    const int operand = view->ColumnOfField(QStringLiteral("OPERAND"));
    ASSERT_EQ(view->FocusedRecord(), 0);
    ASSERT_EQ(view->currentIndex().column(), value);

    // Enter passes through the untouched check box to the operator cell.
    QCheckBox *box = openCheckBox();
    ASSERT_TRUE(box) << "the value cell of a Boolean row edits with a check box";
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().column(), operand) << "Enter moves on from the check box";
    EXPECT_EQ(view->FocusedRecord(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(view->FocusedRecord(), 1) << "and on to the next row";
    form.BuildStatement();
    EXPECT_EQ(form.GeneratedSQL(), QString()) << "passing through the row adds nothing";

    // The user ticks it: true; ticks it again: false.
    view->setCurrentIndex(view->model()->index(0, value));
    box = openCheckBox();
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Return);
    form.BuildStatement();
    EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(AKTIF = 1)"));
    view->setCurrentIndex(view->model()->index(0, value));
    box = openCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked()) << "the check box shows the value set";
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    form.BuildStatement();
    EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(AKTIF = 0)"));

    // A value given by code, as a script's filter may hold it, stays as given.
    form.SetFilterValue(QStringLiteral("AKTIF"), TFindOperator::Equal, QStringLiteral("True"));
    view->setCurrentIndex(view->model()->index(0, value));
    box = openCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Return);
    form.BuildStatement();
    EXPECT_EQ(view->GridModel()->FieldValue(0, QStringLiteral("RETVALUE")).toString(), QStringLiteral("True"));
    EXPECT_EQ(form.GeneratedSQL(), QStringLiteral("(AKTIF = 1)"));
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
}


// Outside a grid too: Enter moves on from a check box and leaves it as it is;
// a push button is still pressed.
TEST(FormEnter, MovesOnFromACheckBoxAndPressesAButton)
{
    FormsEnvironment env(ssSQLite);
    TminiForm form(env.main.get());
    auto *layout = new QVBoxLayout(&form);
    auto *box = new QCheckBox(QStringLiteral("Aktif"), &form);
    auto *edit = new QLineEdit(&form);
    auto *button = new QPushButton(QStringLiteral("Hesapla"), &form);
    layout->addWidget(box);
    layout->addWidget(edit);
    layout->addWidget(button);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(form.isVisible());
}

TEST_P(SelectQuickSearch, TypedTextFindsTheLettersTheTurkishWay)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString table = env.table("sqs", QStringLiteral("KARTNO INTEGER, ADI VARCHAR(30)"));
    int no = 0;
    for (const char *name : {"Şişli Şubesi", "Sisli Depo", "IŞIK Market", "İnci Büfe"})
        env.conn()->execute(QStringLiteral("INSERT INTO %1 (KARTNO, ADI) VALUES (%2, %3)")
                                .arg(table)
                                .arg(++no)
                                .arg(env.text(QString::fromUtf8(name))));
    TselectForm form(env.main.get());
    form.SelectSQL = QStringLiteral("Select KARTNO, ADI From %1").arg(table);
    form.IndexField = QStringLiteral("KARTNO");
    form.SelectListFields = QStringLiteral("ADI");
    form.SelectListCaptions = QString::fromUtf8("Adı");
    form.QuickSearch = true;
    form.QuickSearchFields = QStringLiteral("ADI");
    form.show();
    ASSERT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    TGridView *view = form.selectGrid->View();
    const struct {
        const char *typed;
        int found;
    } cases[] = {{"ŞİŞLİ", 1}, {"ŞIŞLI", 0}, {"şiş*şube", 1}, {"ışık", 1}, {"ISIK", 0}, {"inci", 1}, {"INCI", 0}, {"", 4}};
    for (const auto &c : cases) {
        form.quickSearchEdit->clear();
        typeText(form.quickSearchEdit, QString::fromUtf8(c.typed));
        EXPECT_EQ(view->RecordCount(), c.found) << c.typed;
    }
    form.reject();
}

INSTANTIATE_TEST_SUITE_P(Servers, SelectQuickSearch, ::testing::ValuesIn(kFormsTargets), formsTargetName);
