// The input dialogs (answered through their show hook, never modally) and
// the file-name lists in the settings file.
#include "FormsTestSupport.h"
#include "InputDialogs.h"
#include "cxCustomDataTools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace {
using Answer = InputDialogs::ScopedAnswer;
} // namespace

// Both runs share one hook that sets 29 February 2024 and checks document kinds 0 and 2. The flag
// after the date arguments decides whether those kinds reach the text: with false it stays "önce",
// with true it is replaced.
TEST(InputDialogs, DatesStartTodayOrAtTheGivenDateAndReturnTheDocumentKinds)
{
    FormsEnvironment env(ssSQLite);
    QDate shown;
    // Runs in place of the modal loop, so it has to do what a user would and return the dialog's
    // result. The starting date is read before it is overwritten, otherwise the check on today's
    // date would only see 2024.
    Answer answer([&](TminiDialog *d) {
        auto *f = static_cast<TgetDateForm *>(d);
        f->show();
        shown = f->date1->date();
        f->date1->setDate(QDate(2024, 2, 29));
        f->evrakCB->Button(0)->setChecked(true);
        f->evrakCB->Button(2)->setChecked(true);
        // Goes through the dialog's own OK action rather than returning Accepted outright, so
        // whatever that action does before closing is exercised too.
        f->cmdOK->trigger();
        return f->result();
    });
    TDateTime date = 0;
    QString evrak = QStringLiteral("önce");
    ASSERT_TRUE(InputDate(QStringLiteral("Tarih"), date, false, evrak, false));
    EXPECT_EQ(shown, QDate::currentDate()) << "a date of 0 starts at today";
    EXPECT_EQ(DateTimeConv::toDateTime(date).date(), QDate(2024, 2, 29));
    EXPECT_EQ(evrak, QStringLiteral("önce")) << "without document kinds the text stays";
    date = DateTimeConv::fromDate(QDate(2023, 7, 14));
    TDateTime end = 0;
    ASSERT_TRUE(Input2Date(QStringLiteral("Aralık"), date, end, true, evrak, false));
    EXPECT_EQ(shown, QDate(2023, 7, 14));
    // Kinds are numbered from 1 and joined with a comma: buttons 0 and 2 give "1,3".
    EXPECT_EQ(evrak, QStringLiteral("1,3"));
}

TEST(InputDialogs, HeightsByInputType)
{
    FormsEnvironment env(ssSQLite);
    TgetDateForm f(env.main.get());
    // Indexed by the input type's own value, so the types must stay consecutive and in this order;
    // a type added in between shifts every height after it.
    const int heights[] = {270, 310, 342, 422};
    for (int t = diSingleDate; t <= diMultipleEvrak; ++t) {
        f.SetInputType(TDateInputType(t));
        EXPECT_EQ(f.height(), heights[t]);
        // The form is not shown here, so isVisible would be false for every control. isHidden
        // reports what SetInputType asked for.
        EXPECT_EQ(f.date2->isHidden(), t == diSingleDate);
        EXPECT_EQ(f.evrakCB->isHidden(), t < diSingleEvrak);
    }
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tarihleri giriniz"));
}

// A refused dialog does not treat its outputs alike. The date keeps the caller's value, the text
// is emptied even though it held "eski", and the radio and check results become -1, so a caller
// must look at the return value before using them.
TEST(InputDialogs, CancelLeavesValuesAsTheRulesSay)
{
    FormsEnvironment env(ssSQLite);
    Answer answer([](TminiDialog *) { return int(QDialog::Rejected); });
    TDateTime date = 45000;
    QString evrak;
    EXPECT_FALSE(InputDate(QStringLiteral("x"), date, true, evrak, true));
    EXPECT_EQ(date, 45000);
    QString text = QStringLiteral("eski");
    EXPECT_FALSE(InputText(QStringLiteral("varsayılan"), QStringLiteral("x"), QString(), QString(), text));
    EXPECT_EQ(text, QString());
    int choice = 2;
    EXPECT_FALSE(InputRadio(QStringLiteral("a;b;c"), QStringLiteral("x"), QString(), QString(), choice, 117));
    EXPECT_EQ(choice, -1);
    qint64 checks = 10;
    EXPECT_FALSE(InputCheck(QStringLiteral("a;b"), QStringLiteral("x"), QString(), QString(), checks));
    EXPECT_EQ(checks, -1);
}

// The check state travels as a bit mask in which item i is bit i + 1 and bit 0 belongs to no item.
// A start of 10 is 2 + 8, which checks items 0 and 2 of "a;b;c". The value -1 has two meanings:
// going in, all its bits are set and everything is checked; coming out, nothing was checked.
TEST(InputDialogs, CheckGroupStartSetColumnsAndResult)
{
    FormsEnvironment env(ssSQLite);
    struct Case {
        const char *items;
        int start;
        QList<bool> checked;
        int columns;
    };
    const Case cases[] = {
        {"a;b;c", 10, {true, false, true}, 1},
        {"a;b;c;d;e;f;g", -1, {true, true, true, true, true, true, true}, 1},
        {"1;2;3;4;5;6;7;8;9;10;11;12", 0, QList<bool>(12, false), 2},
    };
    for (const Case &c : cases) {
        Answer answer([&](TminiDialog *d) {
            auto *f = static_cast<TinputCheckBoxDlg *>(d);
            f->show();
            const int last = f->cxCheckGroup1->Count() - 1;
            // Columns count from 0, so the last item's column plus one is the number of columns in
            // use.
            EXPECT_EQ(f->cxCheckGroup1->ColumnOf(last) + 1, c.columns)
                << c.items << ": " << c.columns << " column(s)";
            for (int i = 0; i < c.checked.size(); ++i)
                EXPECT_EQ(f->cxCheckGroup1->Button(i)->isChecked(), c.checked[i]) << c.items << " " << i;
            // Clears whatever the start value had checked, so that each case must end in -1
            // whichever mask it began with.
            for (int i = 0; i < f->cxCheckGroup1->Count(); ++i)
                f->cxCheckGroup1->Button(i)->setChecked(false);
            return int(QDialog::Accepted);
        });
        qint64 t = c.start;
        ASSERT_TRUE(InputCheck(QString::fromLatin1(c.items), QStringLiteral("x"), QString(), QString(), t));
        EXPECT_EQ(t, -1) << "OK with nothing checked";
    }
    TinputCheckBoxDlg f(env.main.get());
    f.SetCheckItem(QStringLiteral("a;b;c"));
    f.show();
    EXPECT_EQ(f.cxCheckGroup1->ColumnOf(2), 0) << "fewer than six items: one column";
    // The first click checks all three items, giving 2 + 4 + 8 = 14; the second clears them again
    // and the result falls to -1, not 0.
    f.sCB->click();
    EXPECT_EQ(f.GetCheckResult(), 2 | 4 | 8);
    f.sCB->click();
    EXPECT_EQ(f.GetCheckResult(), -1);
}

TEST(InputDialogs, TextAndRadioAnswers)
{
    FormsEnvironment env(ssSQLite);
    // One hook answers both calls: qobject_cast gives null for the other dialog class, so only the
    // matching branch runs. Each branch first checks that the caller's starting value arrived,
    // then changes it.
    Answer answer([](TminiDialog *d) {
        if (auto *t = qobject_cast<TinputTextDlg *>(d)) {
            EXPECT_EQ(t->cxTextEdit1->text(), QStringLiteral("Liste 1"));
            t->cxTextEdit1->setText(QStringLiteral("Liste 2"));
        }
        if (auto *r = qobject_cast<TinputRadioBoxDlg *>(d)) {
            EXPECT_EQ(r->cxRadioGroup1->ItemIndex(), 1);
            r->cxRadioGroup1->SetItemIndex(3);
        }
        return int(QDialog::Accepted);
    });
    QString text;
    ASSERT_TRUE(InputText(QStringLiteral("Liste 1"), QStringLiteral("Fiyat Adı"), QString(), QString(), text));
    EXPECT_EQ(text, QStringLiteral("Liste 2"));
    int choice = 1;
    ASSERT_TRUE(InputRadio(QStringLiteral("a;b;c;d"), QStringLiteral("x"), QString(), QString(), choice, 117));
    // The choice is the zero-based item index, so 3 is "d".
    EXPECT_EQ(choice, 3);
}

TEST(FileNameLists, SectionsRoundTripAndShorterListsKeepOldKeys)
{
    FormsEnvironment env(ssSQLite);
    TAppOptions &o = env.main->Options();
    TFileNameList list;
    // Put in before loading so that the missing section has something to clear; an already empty
    // list would prove nothing.
    list.AddNewItem();
    list.Load(o, QStringLiteral("RAPORYOK"));
    EXPECT_EQ(list.Count(), 0) << "no COUNT: empty";

    for (int i = 0; i < 5; ++i) {
        TFileNameObject *item = list.AddNewItem();
        item->FCaption = QStringLiteral("Rapor %1").arg(i);
        item->FFileName = QStringLiteral("r%1.fr3").arg(i);
    }
    list.Save(o, QStringLiteral("RAPORTEST"));
    // Deleted from the end so that the lower indexes stay valid. Items 0 and 1 remain, "İlk" goes
    // in front of them, and deleting index 2 then drops "Rapor 1", leaving "İlk" and "Rapor 0".
    list.DeleteItem(4);
    list.DeleteItem(3);
    list.DeleteItem(2);
    list.InsertNewItem(0)->FCaption = QStringLiteral("İlk");
    list.DeleteItem(2);
    list.Save(o, QStringLiteral("RAPORTEST"));
    // Saving two items over five leaves the old higher keys in the section. The stored count alone
    // tells a reader where the list ends, which the reload below relies on.
    EXPECT_EQ(o.ReaderWriter().ReadString(QStringLiteral("RAPORTEST"), QStringLiteral("CAPTION4"), QString()),
              QStringLiteral("Rapor 4"));
    TFileNameList back;
    back.Load(o, QStringLiteral("RAPORTEST"));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(0)->FCaption, QStringLiteral("İlk"));
    EXPECT_EQ(back.Item(1)->FFileName, QStringLiteral("r0.fr3"));

    TFileNameDataSource source;
    source.FileNameList().Load(o, QStringLiteral("RAPORTEST"));
    // The list was filled directly, not through the model, so the model has to be told before its
    // rows are counted.
    source.DataChanged();
    EXPECT_EQ(source.rowCount(), 2);
    // The new record goes between the two loaded ones. With one appended there are four, and
    // deleting the first leaves three with "yeni.fr3" on top.
    const int row = source.InsertRecord(1);
    source.setData(source.index(row, 1), QStringLiteral("yeni.fr3"));
    EXPECT_EQ(source.FileNameList().Item(1)->FFileName, QStringLiteral("yeni.fr3"));
    source.AppendRecord();
    source.DeleteRecord(0);
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.index(0, 1).data().toString(), QStringLiteral("yeni.fr3"));
}
