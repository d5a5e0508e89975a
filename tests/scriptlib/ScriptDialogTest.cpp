// The script dialog: table, card and pivot grids built by its script from SQL.
#include "Grid.h"
#include "GridFilterDialog.h"
#include "GridCards.h"
#include "GridPivot.h"
#include "RecordingSession.h"
#include "ScriptDlg.h"
#include "ScriptLibTestSupport.h"
#include "TestScope.h"
#include "cxStrs.h"
#include "kvComp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ScriptDialogs : public ::testing::Test {
protected:
    ScriptDialogs()
    {
        table = env.table("SDG", QStringLiteral("KOD VARCHAR(10), BOLGE VARCHAR(10), AY INTEGER, TUTAR DOUBLE PRECISION"));
        // The expected figures below rest on these rows: TUTAR adds up to 1040.5, Ege holds 1030.5
        // of it and Marmara 10, and Marmara has no row for AY 2. The 1000 makes the thousands
        // separator visible. Changing a row changes sums, averages and row counts in several
        // tests.
        const char *rows[] = {"('A1', 'Ege', 1, 10.5)", "('A2', 'Ege', 2, 20)", "('A3', 'Marmara', 1, 5.25)",
                              "('A4', 'Marmara', 1, 4.75)", "('A5', 'Ege', 1, 1000)"};
        for (const char *r : rows)
            executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES %2").arg(table, QString::fromLatin1(r)));
    }

    // Shows a dialog on a script whose Start procedure is `start`.
    std::unique_ptr<TScriptDialog> show(const QString &start, const QVariant &islemNo = QVariant())
    {
        const QString file = env.file(QStringLiteral("dlg.pas"), (QStringLiteral("procedure Start;\nbegin\n") + start
            + QStringLiteral("\nend;\nprocedure Execute; begin end;\nprocedure Finish; begin end;\nbegin end.\n")).toUtf8());
        auto d = std::make_unique<TScriptDialog>(env.main.get());
        // The script name and the number are set before show(), because the checks made right
        // after it already expect the results of Start.
        d->SetScriptName(file);
        d->SetIslemNo(islemNo);
        d->show();
        QCoreApplication::processEvents(); // the posted best fit
        return d;
    }
    // Returns the query with its single quotes, ready to stand as a string argument in the script,
    // so `fields` must not contain a quote. QString::arg replaces every %1 in the script at once,
    // which lets one call serve several CreateGrid lines. The ordering by KOD makes record 0 the
    // A1 row.
    QString sql(const char *fields) const { return QStringLiteral("'select %1 from %2 order by KOD'").arg(QString::fromLatin1(fields), table); }

    // Declared first, so it is built before the other members and destroyed after them; the
    // dialogs are locals of the test bodies and are gone before that.
    ScriptLibEnvironment env;
    // The script runs with ".": the dialog's grids still show the program's separators.
    ScriptSeparators sep{u'.', QChar()};
    QString table;
};

TEST_F(ScriptDialogs, TableWithCaptionsHiddenColumnsAndSummaries)
{
    // The field list pairs by position with the caption list, and ":0" hides a column while ":1"
    // keeps it shown. The last line asks for a sum of an unknown field and a row field without a
    // pivot; both must pass without a message.
    auto d = show(QStringLiteral(
        "SetPanelCaption('Satışlar'); SetPanelRemarks('Bölgelere göre');\n"
        "CreateGrid('', %1, 'KOD;BOLGE:0;TUTAR:1', 'Kod;Bölge', 0);\n"
        "CreateSummary('TUTAR', skSum); CreateSummary('YOK', skSum); AddRowField('KOD');")
                      .arg(sql("KOD, BOLGE, TUTAR")));
    ASSERT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
    EXPECT_EQ(d->myPanel->Header(), QStringLiteral("Satışlar"));
    EXPECT_EQ(d->myPanel->Remark(), QStringLiteral("Bölgelere göre"));
    // SetPanelCaption changes the panel's header, not the title of the window.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("ScriptDialog"));
    EXPECT_EQ(d->okButton->text(), QStringLiteral("Kapat"));
    TGrid *grid = d->TableGrid();
    ASSERT_TRUE(grid);
    TGridView *view = grid->View();
    ASSERT_EQ(view->ColumnCount(), 3);
    EXPECT_EQ(view->Column(0).Caption, QStringLiteral("Kod"));
    EXPECT_EQ(view->Column(1).Caption, QStringLiteral("Bölge"));
    // A hidden column keeps its index and its caption, so TUTAR is still column 2.
    EXPECT_FALSE(view->IsColumnVisible(1));
    EXPECT_EQ(view->Column(2).Caption, QStringLiteral("TUTAR")); // no caption left: the field's name
    EXPECT_EQ(view->RecordCount(), 5);
    EXPECT_TRUE(view->FooterVisible());
    // 10.5 + 20 + 5.25 + 4.75 + 1000 = 1040.5, written with the program's separators although the
    // script itself runs with a decimal point.
    EXPECT_EQ(view->FooterText(2), QStringLiteral("1.040,50"));
    EXPECT_EQ(view->FooterText(0), QString());
    // the grid fills the panel inside the dialog's margins
    EXPECT_EQ(grid->geometry(), d->myPanel->rect().adjusted(25, 80, -25, -75));
}

TEST_F(ScriptDialogs, CardsAndKindsThatShowNothing)
{
    auto d = show(QStringLiteral("CreateGrid('', %1, 'KOD;BOLGE:0;AY', 'Kod', 1); CreateSummary('KOD', skCount);").arg(sql("KOD, BOLGE, AY")));
    TGridCardView *cards = d->CardGrid();
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->RecordCount(), 5);
    // The hidden BOLGE gives no line on the card, and AY, having no caption of its own, falls back
    // to its field name.
    EXPECT_EQ(cards->CardLines(0), (QStringList{QStringLiteral("Kod: A1"), QStringLiteral("AY: 1")}));
    EXPECT_FALSE(d->TableGrid());

    // Kinds 3 and -1 build no widget, yet the query still runs and its rows stay available through
    // Rows().
    auto none = show(QStringLiteral("CreateGrid('', %1, 'KOD', '', 3); CreateGrid('', %1, 'KOD', '', -1);").arg(sql("KOD")));
    EXPECT_FALSE(none->GridWidget());
    EXPECT_FALSE(none->PivotGrid());
    ASSERT_TRUE(none->Rows());
    EXPECT_EQ(none->Rows()->rowCount(), 5); // the query ran
    EXPECT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
}

TEST_F(ScriptDialogs, AKindThatShowsNothingLeavesNoTargetForSummariesOrPivotFields)
{
    // Each kind that shows nothing comes right after one that builds a widget. Kind 3 makes the
    // dialog forget the table, so the sum has nowhere to go; kind 7 does the same to the pivot
    // before the two fields are added.
    auto d = show(QStringLiteral(
        "CreateGrid('', %1, 'KOD;TUTAR', '', 0);\n"
        "CreateGrid('', %1, 'KOD;TUTAR', '', 3);\n"
        "CreateSummary('TUTAR', skSum);\n"
        "CreateGrid('', %1, '', '', 2);\n"
        "CreateGrid('', %1, '', '', 7);\n"
        "AddRowField('BOLGE'); AddDataField('TUTAR');")
                      .arg(sql("KOD, BOLGE, TUTAR")));
    ASSERT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
    EXPECT_FALSE(d->TableGrid());
    EXPECT_FALSE(d->PivotGrid());
    // The accessors return null by now although the widgets still exist as children, so the search
    // through findChildren is the way to reach them.
    const QList<TGrid *> grids = d->findChildren<TGrid *>();
    ASSERT_EQ(grids.size(), 1) << "the grid built first stays";
    EXPECT_FALSE(grids[0]->View()->FooterVisible()) << "no summary reached it";
    EXPECT_EQ(grids[0]->View()->FooterText(1), QString());
    const QList<TPivotGrid *> pivots = d->findChildren<TPivotGrid *>();
    ASSERT_EQ(pivots.size(), 1);
    EXPECT_TRUE(pivots[0]->AreaFields(TPivotArea::Row).isEmpty()) << "no field reached the pivot built before";
    EXPECT_TRUE(pivots[0]->AreaFields(TPivotArea::Data).isEmpty());
}

TEST_F(ScriptDialogs, PivotRowsColumnsAndSums)
{
    // 'bolge' must find BOLGE regardless of case, while the unknown YOK and the CreateSummary call
    // leave the pivot as it is, without a message.
    auto d = show(QStringLiteral(
        "AddRowField('BOLGE');\n" // no pivot yet: nothing happens
        "CreateGrid('', %1, '', '', 2);\n"
        "AddRowField('bolge'); AddColumnField('AY'); AddDataField('TUTAR'); AddDataField('YOK');\n"
        "CreateSummary('TUTAR', skSum);")
                      .arg(sql("KOD, BOLGE, AY, TUTAR")));
    ASSERT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
    TPivotGrid *pivot = d->PivotGrid();
    ASSERT_TRUE(pivot);
    EXPECT_FALSE(d->GridWidget());
    // All four selected fields are known to the pivot, though only three were placed in an area.
    EXPECT_EQ(pivot->FieldCount(), 4);
    EXPECT_EQ(pivot->geometry().topLeft(), QPoint(56, 78));
    EXPECT_EQ(pivot->width(), 362);
    // Two regions and the grand total make three rows; months 1 and 2 and the grand total make
    // three columns.
    ASSERT_EQ(pivot->RowCount(), 3);
    ASSERT_EQ(pivot->ColumnCount(), 3);
    EXPECT_EQ(pivot->RowHeader(0), QStringLiteral("Ege"));
    EXPECT_EQ(pivot->RowHeader(1), QStringLiteral("Marmara"));
    EXPECT_EQ(pivot->RowHeader(2), QStringLiteral("Genel Toplam"));
    EXPECT_EQ(pivot->ColumnHeader(0), QStringLiteral("1"));
    EXPECT_EQ(pivot->ColumnHeader(1), QStringLiteral("2"));
    EXPECT_EQ(pivot->ColumnHeader(2), QStringLiteral("Genel Toplam"));
    // Ege in month 1 is A1 and A5: 10.5 + 1000 = 1010.5.
    EXPECT_EQ(pivot->CellText(0, 0), QStringLiteral("1.010,50"));
    EXPECT_EQ(pivot->CellText(0, 1), QStringLiteral("20,00"));
    EXPECT_EQ(pivot->CellText(1, 1), QString()); // Marmara had nothing in month 2
    EXPECT_EQ(pivot->CellText(1, 2), QStringLiteral("10,00"));
    EXPECT_EQ(pivot->CellText(2, 0), QStringLiteral("1.020,50"));
    EXPECT_EQ(pivot->CellText(2, 2), QStringLiteral("1.040,50"));

    // the other summaries over the same areas
    const int tutar = pivot->FieldOfName(QStringLiteral("TUTAR"));
    const struct {
        int kind;
        // `ege` is the grand total column of the Ege row, `total` the corner cell. Totals are
        // worked out from the records, not from other cells: the average is 1040.5 / 5 = 208.10,
        // whereas averaging Ege's 343.50 and Marmara's 5.00 would give 174.25. Counts show no
        // decimals.
        const char *ege, *total;
    } kinds[] = {{skCount, "3", "5"}, {skAverage, "343,50", "208,10"}, {skMin, "10,50", "4,75"}, {skMax, "1.000,00", "1.000,00"}};
    for (const auto &k : kinds) {
        pivot->SetSummaryKind(tutar, k.kind);
        EXPECT_EQ(pivot->CellText(0, 2), QString::fromLatin1(k.ege)) << k.kind;
        EXPECT_EQ(pivot->CellText(2, 2), QString::fromLatin1(k.total)) << k.kind;
    }
}

TEST_F(ScriptDialogs, NumbersErrorsAndTheDateFormatOfSqlServer)
{
    auto d = show(QStringLiteral("SetPanelCaption(VarToStr(FIslemNo) + '/' + VarToStr(FDetayIslemNo));"));
    // Without a number given to the dialog, both script variables read -1.
    EXPECT_EQ(d->myPanel->Header(), QStringLiteral("-1/-1"));
    auto given = show(QStringLiteral("SetPanelCaption(VarToStr(FIslemNo));"), 77);
    EXPECT_EQ(given->myPanel->Header(), QStringLiteral("77"));

    auto broken = show(QStringLiteral("x := ;"));
    // A count of one also shows that the two dialogs before this one raised no message.
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Hatalı Kod"));
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("3:1") + QChar(0x2026) + QStringLiteral("\nUndeclared identifier: 'x'"));
    env.sink.messages.clear();
    env.sink.errors.clear();
    auto failing = show(QStringLiteral("CreateGrid('', 'select * from NO_SUCH_TABLE', '', '', 0);"));
    ASSERT_EQ(env.sink.errors.size(), 1);
    EXPECT_TRUE(env.sink.errors[0].contains(QStringLiteral("NO_SUCH_TABLE"))) << env.sink.errors[0];
    EXPECT_FALSE(failing->GridWidget());

    // on SQL Server the day-first date format goes before the query, elsewhere
    // never (SQLite above would have refused it)
    auto session = std::make_unique<RecordingSession>(ssMSSQL);
    // The plain pointer is taken before the session is moved into the data module, since the
    // unique_ptr is empty afterwards. Dialogs opened from here on use this session instead of
    // SQLite.
    RecordingSession *recording = session.get();
    recording->answer(QStringLiteral("select 1 as X"), {QStringLiteral("X")}, {{1}});
    env.main->DataMod()->setConn(std::move(session));
    // Drops whatever was recorded while the session was being set, so the comparison below sees
    // just the dialog's own statements, in order.
    recording->statements.clear();
    auto mssql = show(QStringLiteral("CreateGrid('', 'select 1 as X', 'X', '', 0);"));
    EXPECT_EQ(recording->statements, (QStringList{QStringLiteral("Set DATEFORMAT DMY"), QStringLiteral("select 1 as X")}));
}

// SQLite's driver reports a DECIMAL column as text and hands its values over
// as numbers: the dialog's grid shows, sums and filters them as amounts. The
// filter dialog, opened as the grid opens it and filled through its widgets,
// refuses what does not read as one number, with the message, instead of
// showing no row.
TEST_F(ScriptDialogs, AnAmountColumnSQLiteReportsAsTextIsShownSummedAndFilteredAsAmounts)
{
    const QString amounts = env.table("SDA", QStringLiteral("KOD VARCHAR(10), TUTAR DECIMAL(18, 4)"));
    for (const char *r : {"('A1', 1250.5)", "('A2', 10000)", "('A3', 0)"})
        executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES %2").arg(amounts, QString::fromLatin1(r)));
    auto d = show(QStringLiteral("CreateGrid('', 'select KOD, TUTAR from %1 order by KOD', 'KOD;TUTAR', 'Kod;Tutar', 0);"
                                 "CreateSummary('TUTAR', skSum);")
                      .arg(amounts));
    ASSERT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
    TGridView *view = d->TableGrid()->View();
    const int tutar = view->ColumnOfField(QStringLiteral("TUTAR"));
    ASSERT_GE(tutar, 0);
    // Reads the cells as displayed, for the records that pass the current filter, so it can be
    // called again after each change.
    auto shown = [view, tutar] {
        QStringList cells;
        for (int r : view->FilteredRecords())
            cells << view->GridModel()->DisplayText(r, tutar);
        return cells;
    };
    EXPECT_EQ(view->Column(tutar).Kind, TGridColumnKind::Number);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1.250,50"), QStringLiteral("10.000,00"), QStringLiteral("0,00")}));
    EXPECT_EQ(view->FooterText(tutar), QStringLiteral("11.250,50"));

    // "Tutar büyüktür <typed>" through the grid's filter dialog; false when it was refused.
    auto filter = [&](const QString &typed) {
        // ShowFilterDialog does not return until the dialog closes, so the work is queued
        // beforehand and runs inside the dialog's event loop. `typed` is captured by reference,
        // which holds because the call is still waiting at that time.
        QTimer::singleShot(0, TestScope::object(), [&] {
            auto *dialog = view->findChild<TGridFilterDialog *>();
            ASSERT_NE(dialog, nullptr);
            // Starts with no conditions, so nothing from an earlier case combines with this one.
            dialog->ClearAll();
            const int row = dialog->AddCondition();
            dialog->FieldCombo(row)->setCurrentIndex(dialog->FieldCombo(row)->findData(QStringLiteral("TUTAR")));
            dialog->OperatorCombo(row)->setCurrentIndex(
                dialog->OperatorCombo(row)->findData(int(TGridFilterOperator::Greater)));
            QTest::keyClicks(dialog->ValueEdit(row), typed);
            const QString ok = cxStrs::GetResourceString(QStringLiteral("cxSFilterControlDialogActionOkCaption"));
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == ok)
                    QTest::mouseClick(b, Qt::LeftButton);
            // A refused value leaves the dialog open; without this reject the call would keep
            // waiting and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        return view->ShowFilterDialog();
    };
    // A single dot followed by three digits can be a thousands separator or a decimal point, so
    // the text is refused with both readings spelled out.
    const QString twoWays = QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                              "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın.");
    // The rows hold 1250.5, 10000 and 0. In "1.250,5" the comma settles that the dot groups
    // thousands, and as the comparison is strict, 1250.5 itself drops out and 10000 remains. The
    // last case brings two rows back, which shows that each filter replaces the one before.
    const struct {
        const char *typed;
        QStringList cells; // empty: refused with the message
        const char *footer;
        QString message;
    } cases[] = {
        {"1.500", {}, "", twoWays},
        {"abc", {}, "", QString::fromUtf8("\"abc\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın.")},
        {"", {}, "", QString::fromUtf8("\"\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın.")},
        {"1000", {QStringLiteral("1.250,50"), QStringLiteral("10.000,00")}, "11.250,50", QString()},
        {"1.250,5", {QStringLiteral("10.000,00")}, "10.000,00", QString()},
        {"1,5", {QStringLiteral("1.250,50"), QStringLiteral("10.000,00")}, "11.250,50", QString()},
    };
    for (const auto &c : cases) {
        env.sink.errors.clear();
        // Taken before the dialog opens, to prove that a refusal leaves the filter in force
        // untouched.
        const QStringList before = shown();
        const bool applied = filter(QString::fromUtf8(c.typed));
        if (c.cells.isEmpty()) {
            EXPECT_FALSE(applied) << c.typed;
            EXPECT_EQ(env.sink.errors, QStringList{c.message}) << c.typed;
            EXPECT_EQ(shown(), before) << c.typed << ": the rows stay as they were";
            continue;
        }
        EXPECT_TRUE(applied) << c.typed;
        EXPECT_TRUE(env.sink.errors.isEmpty()) << c.typed << ": " << env.sink.errors.join(u'\n');
        EXPECT_EQ(shown(), c.cells) << c.typed;
        // The footer sums the filtered rows alone: 1250.5 + 10000 = 11250.5 for "1000".
        EXPECT_EQ(view->FooterText(tutar), QString::fromLatin1(c.footer)) << c.typed;
    }
}

} // namespace
