/*
 * Drives the grid against a small result held in memory, partly by direct calls and partly by
 * keys, clicks and dialogs. A fixture hands the result to the view, which makes columns from it;
 * records then pass through filter, sorting and grouping to the rows on screen, the footer and the
 * exports. Edits run the other way: they are held by the grid model, offered to the OnPostRow
 * handler and written into the result once it accepts them. Layouts travel through an ini file
 * into a fresh grid. Component texts and number separators are process-wide, so tests that rely on
 * them set them first.
 */
#include "FormatSettings.h"
#include "Grid.h"
#include "GridDelegates.h"
#include "GridFilterDialog.h"
#include "KeptComponentTexts.h"
#include "KvError.h"
#include "MessageSink.h"
#include "TestSupport.h"
#include "XlsxReader.h"
#include "cxStrs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

namespace {


// Four records made for the edge cases: one null amount, one null date, and two records in each of
// the groups A and B. The amounts add up to 11349.5. Many expected values below are worked out
// from these rows, so a change here reaches most tests.
std::shared_ptr<DbResult> sample()
{
    auto r = std::make_shared<DbResult>(QStringList{"KARTNO", "ADI", "TUTAR", "TARIH", "AKTIF", "GRUP"});
    // The column kinds follow from these types: the double becomes a number column and the bool a
    // check column.
    r->setFieldTypes({QMetaType(QMetaType::Int), QMetaType(QMetaType::QString), QMetaType(QMetaType::Double),
                      QMetaType(QMetaType::QDate), QMetaType(QMetaType::Bool), QMetaType(QMetaType::QString)});
    r->appendRow({1, "Ayşe Market", 1250.5, QDate(2024, 3, 1), true, "B"});
    r->appendRow({2, "Bakkal İsmet", 99.0, QDate(2024, 1, 15), false, "A"});
    r->appendRow({3, "Çiçekçi", QVariant(), QDate(2023, 12, 31), true, "B"});
    r->appendRow({4, "Depo 12", 10000.0, QVariant(), true, "A"});
    return r;
}

// A grid of its own for each test, filled by a new call of sample(), so an edit posted in one test
// does not show up in another.
struct GridFixture {
    // The decimal comma comes first, then the thousands point. As the first member it is set
    // before the grid is built and goes after it, since members are destroyed in reverse order.
    DisplaySeparators separators{u',', u'.'}; // as the main window sets them
    TGrid grid{nullptr, QStringLiteral("listGrid")};
    TGridView *view = grid.View();
    std::shared_ptr<DbResult> rows = sample();
    GridFixture()
    {
        grid.resize(600, 300);
        view->SetResult(rows);
        view->CreateColumnsFromResult();
    }
    // Lists ADI for the records in the order FilteredRecords gives them, which is also the sorted
    // order once a sort is on. The text comes from the grid model, pending edits and proxies
    // aside.
    QStringList names()
    {
        QStringList list;
        for (int r : view->FilteredRecords())
            list << view->GridModel()->FieldValue(r, QStringLiteral("ADI")).toString();
        return list;
    }
};

// The layout file of a grid whose filter held `conditions`, saved under `key`.
struct FilteredLayout {
    // Must stay above settings: the ini path is taken from it, and on destruction settings writes
    // out and closes before the folder is removed.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat};
    // Sets the conditions straight on the view, without the filter dialog, so values the dialog
    // would refuse, such as "12x", get into the file. The grid is gone when the constructor ends
    // and only the settings remain.
    FilteredLayout(const QString &key, const QList<TGridFilterCondition> &conditions)
    {
        GridFixture f;
        f.view->SetFilterConditions(conditions, false);
        f.view->StoreLayout(settings, key);
    }
};

} // namespace

// Checks that the model serves the very DbResult it was given, and how a cell's raw value turns
// into text, check state and alignment.
TEST(GridKit, ModelReadsTheSessionResultInPlace)
{
    GridFixture f;
    EXPECT_EQ(f.view->Result(), f.rows.get()) << "the rows are not copied";
    EXPECT_EQ(f.view->RecordCount(), 4);
    const TGridModel *m = f.view->GridModel();
    EXPECT_EQ(m->Column(2).Kind, TGridColumnKind::Number);
    EXPECT_EQ(m->Column(4).Kind, TGridColumnKind::Check);
    // In the pattern the comma stands for grouping and the point for the decimals, whatever signs
    // are shown. 1250.5 therefore comes out as "1.250,50" with the fixture's separators.
    f.view->UpdateColumn(2, [](TGridColumn &c) { c.DisplayFormat = QStringLiteral("#,#0.#0"); });
    EXPECT_EQ(m->DisplayText(0, 2), QStringLiteral("1.250,50"));
    EXPECT_EQ(m->DisplayText(2, 2), QString()) << "a null stays empty";
    EXPECT_EQ(m->DisplayText(1, 3), QStringLiteral("15.01.2024"));
    EXPECT_EQ(m->data(m->index(0, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
    // The role may carry a vertical flag as well, so only the right-align bit is compared.
    EXPECT_EQ(m->data(m->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
}

// Takes the four ways of filtering in turn. Each is switched off before the next, as they would
// otherwise narrow the result together.
TEST(GridKit, ConditionsFindBoxQuickSearchAndFilterRowFilterOnTheClient)
{
    GridFixture f;
    struct Case {
        QList<TGridFilterCondition> conditions;
        bool orJoin;
        QStringList expected;
    };
    // Between includes both ends, so 99 and 1250,5 themselves pass. A null satisfies neither
    // Greater, Between nor Less: "Çiçekçi" is missing from the amount cases and "Depo 12", which
    // has no date, from the date case. Typed amounts and dates are written the way the program
    // shows them.
    const Case cases[] = {
        {{{"TUTAR", TGridFilterOperator::Greater, "100"}}, false, {"Ayşe Market", "Depo 12"}},
        {{{"TUTAR", TGridFilterOperator::Between, "99", "1250,5"}}, false, {"Ayşe Market", "Bakkal İsmet"}},
        {{{"TUTAR", TGridFilterOperator::IsNull, ""}}, false, {"Çiçekçi"}},
        {{{"TARIH", TGridFilterOperator::Less, "01.01.2024"}}, false, {"Çiçekçi"}},
        {{{"ADI", TGridFilterOperator::BeginsWith, "bak"}, {"GRUP", TGridFilterOperator::Equal, "B"}}, true,
         {"Ayşe Market", "Bakkal İsmet", "Çiçekçi"}},
        {{{"ADI", TGridFilterOperator::Like, "%e%"}, {"GRUP", TGridFilterOperator::Equal, "A"}}, false,
         {"Bakkal İsmet", "Depo 12"}},
    };
    for (const Case &c : cases) {
        f.view->SetFilterConditions(c.conditions, c.orJoin);
        EXPECT_EQ(f.names(), c.expected);
    }
    f.view->SetFilterConditions({}, false);

    f.grid.SetFindPanelVisible(true);
    f.grid.FindEdit()->setText(QStringLiteral("MARKET"));
    EXPECT_EQ(f.names(), QStringList{"Ayşe Market"});
    // Hiding the panel must also drop its text, or the grid would stay filtered with nothing on
    // screen to explain it.
    f.grid.SetFindPanelVisible(false);
    EXPECT_EQ(f.view->RecordCount(), 4) << "closing the find box drops its text";

    // The parts between percent signs must appear in this order with anything between them: "Ba"
    // and then "et" are found in "Bakkal İsmet".
    f.view->SetQuickSearch({QStringLiteral("ADI"), QStringLiteral("GRUP")}, QStringLiteral("%Ba%et%"));
    EXPECT_EQ(f.names(), QStringList{"Bakkal İsmet"});
    f.view->SetQuickSearch({QStringLiteral("ADI")}, QString());

    f.view->SetFilterRowVisible(true);
    // Column 5 is GRUP, so "a" finds the group A without regard to case.
    f.grid.FilterRow()->Editor(5)->setText(QStringLiteral("a"));
    EXPECT_EQ(f.names(), (QStringList{"Bakkal İsmet", "Depo 12"}));
}

// A summary covers the records the filter lets through, so the same column gives a new figure
// after each filter. The second half checks where the footer cell is drawn.
TEST(GridKit, FooterSumsWhatTheFilterShowsAndFollowsItsColumn)
{
    GridFixture f;
    f.grid.show();
    f.view->SetFooterVisible(true);
    f.view->SetColumnSummary(2, skSum, QString());
    f.view->SetColumnSummary(0, skCount, QString());
    // 1250.5 + 99 + 10000; the null amount of "Çiçekçi" adds nothing.
    EXPECT_EQ(f.view->FooterText(2), QStringLiteral("11.349,50"));
    EXPECT_EQ(f.view->FooterText(0), QStringLiteral("4"));
    f.view->SetFilterConditions({{"GRUP", TGridFilterOperator::Equal, "A"}}, false);
    EXPECT_EQ(f.view->FooterText(2), QStringLiteral("10.099,00"));
    // Group A holds 99 and 10000, so the sum is 10099 and the average over two records 5049.5.
    f.view->SetColumnSummary(2, skAverage, QString());
    EXPECT_EQ(f.view->FooterText(2), QStringLiteral("5.049,50"));

    // The footer cell sits under its column, also after the column moves.
    QHeaderView *h = f.view->horizontalHeader();
    // The header counts positions from its own viewport, the footer from the grid. This offset,
    // the left edge of the view's viewport, turns one into the other.
    const int x = f.view->viewport()->geometry().x();
    EXPECT_EQ(f.grid.Footer()->CellRect(2).left(), x + h->sectionViewportPosition(2));
    // moveSection takes visual places, so column 2 is translated first. Its logical number stays 2
    // after the move, which is why CellRect is asked with the same number.
    h->moveSection(h->visualIndex(2), 0);
    EXPECT_EQ(f.grid.Footer()->CellRect(2).left(), x);
    EXPECT_EQ(f.grid.Footer()->CellRect(2).width(), h->sectionSize(2));
}

// The grid shows numbers with the display pair set by the fixture and must not fall back on the
// process-wide FormatSettings, which other code may change at run time.
TEST(GridKit, NumbersShowWithTheProgramsSeparatorsWhateverTheProcessWidePair)
{
    // Both process-wide pairs use a decimal point, the first without a thousands sign. If the grid
    // read them, 10000 would show as "10000.00" or "10,000.00".
    for (const FormatSettings &process : {FormatSettings{u'.', QChar()}, FormatSettings{u'.', u','}}) {
        GridFixture f;
        // As the connector, a script run or an older form leaves the process.
        FormatSettings::global() = process;
        const TGridModel *m = f.view->GridModel();
        // Without a pattern the value gets the display comma but no thousands point and no padding
        // to two decimals.
        EXPECT_EQ(m->DisplayText(0, 2), QStringLiteral("1250,5")) << "no pattern: the value as typed";
        f.view->UpdateColumn(2, [](TGridColumn &c) { c.DisplayFormat = QStringLiteral("#,#0.#0"); });
        EXPECT_EQ(m->DisplayText(3, 2), QStringLiteral("10.000,00"));
        f.view->SetFooterVisible(true);
        f.view->SetColumnSummary(2, skSum, QString());
        EXPECT_EQ(f.view->FooterText(2), QStringLiteral("11.349,50"));
    }
}

// The group proxy adds rows of its own, so a row number on screen is no longer a record number.
// RecordOfRow translates between them.
TEST(GridKit, GroupingShowsGroupRowsAndGroupFooters)
{
    GridFixture f;
    f.view->SetColumnSummary(2, skSum, QString());
    f.view->SetGroupColumn(5);
    TGridGroupProxy *g = f.view->GroupProxy();
    // Collapsed, each group takes one header row, and its caption carries the number of records in
    // brackets.
    ASSERT_EQ(g->rowCount(), 2) << "two collapsed groups";
    EXPECT_EQ(g->index(0, 0).data().toString(), QStringLiteral("GRUP : A (2)"));
    f.view->SetShowGroupFooters(true);
    g->ExpandAll(true);
    // Two headers, four records and two group footers. Group A takes rows 0 to 3: its header,
    // records 1 and 3, and its footer, so row 3 is the first footer and shows 99 + 10000.
    ASSERT_EQ(g->rowCount(), 2 + 4 + 2);
    EXPECT_EQ(g->KindOf(3), TGridGroupProxy::GroupFooterRow);
    EXPECT_EQ(g->index(3, 2).data().toString(), QStringLiteral("10.099,00"));
    EXPECT_EQ(f.view->RecordOfRow(1), 1) << "group A starts with Bakkal İsmet";
    // Minus one means no grouping; the proxy then has just the four records again.
    f.view->SetGroupColumn(-1);
    EXPECT_EQ(g->rowCount(), 4);
}

// Focus is kept by record number, an index into the result, and so does not depend on where
// sorting puts the row.
TEST(GridKit, SortingByRawValuesKeepsTheFocusedRecord)
{
    GridFixture f;
    f.view->SetFocusedRecord(3);
    // Compared as text, "10000" would come before "1250.5" and "99" last. Sorting by raw value
    // puts 99 first among the amounts and the null before it.
    f.view->SortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(f.names(), (QStringList{"Çiçekçi", "Bakkal İsmet", "Ayşe Market", "Depo 12"})) << "nulls first, numbers by value";
    EXPECT_EQ(f.view->FocusedRecord(), 3);
    // Clearing the sort goes back to the order of the result, where "Ayşe Market" is record 0.
    f.view->ClearSorting();
    EXPECT_EQ(f.names().first(), QStringLiteral("Ayşe Market"));
}

// Captions are read when a menu is built, so a text changed at run time shows in the next menu and
// not in one that already exists.
TEST(GridKit, MenusAndEmptyTextComeFromTheComponentTexts)
{
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings();
    GridFixture f;
    // The caller owns the menu CreateHeaderMenu returns, so each one is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(f.view->CreateHeaderMenu(1));
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions.value(0), QStringLiteral("A-Z Sıralaması"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Bu alana göre grupla")));
    EXPECT_EQ(TGridView::NoDataText(), QStringLiteral("<Gösterilecek bilgi yok>"));

    // The language file's text replaces the table's by identifier.
    *cxStrs::ResourceStringAddress(QStringLiteral("cxSGridSortColumnAsc")) = QStringLiteral("Artan");
    std::unique_ptr<QMenu> again(f.view->CreateHeaderMenu(1));
    EXPECT_EQ(again->actions().value(0)->text(), QStringLiteral("Artan"));
    cxStrs::SetTurkishStrings();

    bool extended = false;
    // The signal comes after the grid has added its own entries, which the count above five shows.
    // A listener can therefore add to the end of a full menu. The lambda refers to the local flag,
    // so the menu has to be built while this test runs.
    QObject::connect(f.view, &TGridView::HeaderMenuBuilding, [&](QMenu *m, int column) {
        extended = column == 2 && m->actions().size() > 5;
    });
    std::unique_ptr<QMenu> third(f.view->CreateHeaderMenu(2));
    EXPECT_TRUE(extended);
}

// Changes one grid in each respect a layout covers, stores it and restores it into a second grid
// that starts from the defaults.
TEST(GridKit, StoredLayoutRestoresOrderWidthsFilterSummariesAndGroup)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
    {
        // This grid is destroyed before the restore, so the settings alone can carry its state
        // over.
        GridFixture f;
        f.view->horizontalHeader()->moveSection(f.view->horizontalHeader()->visualIndex(1), 0);
        f.view->setColumnWidth(1, 177);
        f.view->SetColumnVisible(3, false);
        f.view->SetColumnSummary(2, skMax, QString());
        f.view->SetFooterVisible(true);
        f.view->SetFilterConditions({{"GRUP", TGridFilterOperator::NotEqual, "A"}}, false);
        f.view->SetGroupColumn(5);
        f.view->StoreLayout(settings, QStringLiteral("Software\\Korvane\\GRID\\listForm\\listGrid"));
    }
    GridFixture g;
    // A key with nothing stored under it returns false, which lets a caller tell a missing layout
    // from a restored one.
    EXPECT_FALSE(g.view->RestoreLayout(settings, QStringLiteral("GRID\\other")));
    ASSERT_TRUE(g.view->RestoreLayout(settings, QStringLiteral("Software\\Korvane\\GRID\\listForm\\listGrid")));
    // The list holds logical column numbers in visual order, so the moved column 1 now comes
    // first.
    EXPECT_EQ(g.view->VisibleColumnsInOrder().value(0), 1);
    EXPECT_EQ(g.view->columnWidth(1), 177);
    EXPECT_FALSE(g.view->IsColumnVisible(3));
    EXPECT_EQ(g.view->Column(2).FooterKind, skMax);
    EXPECT_TRUE(g.view->FooterVisible());
    // The stored filter leaves the two records of group B. The view is grouped as well, so this
    // counts records and not the rows on screen.
    EXPECT_EQ(g.view->RecordCount(), 2);
    EXPECT_EQ(g.view->GroupColumn(), 5);
}

// An export follows the view: hidden columns are left out, and filter and sorting apply. Here that
// leaves the records with KARTNO 3 and 1, in that order.
TEST(GridKit, ExportWritesWhatTheUserSees)
{
    GridFixture f;
    QTemporaryDir dir;
    f.view->SetColumnVisible(4, false);
    f.view->SetFilterConditions({{"GRUP", TGridFilterOperator::Equal, "B"}}, false);
    f.view->SortByColumn(0, Qt::DescendingOrder);
    const QString xlsx = dir.filePath(QStringLiteral("liste.xlsx"));
    f.view->Export(TGridExportKind::Xlsx, xlsx);
    const QList<QStringList> sheet = XlsxReader::readSheet(xlsx);
    // One header row and the two records of group B.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0], (QStringList{"KARTNO", "ADI", "TUTAR", "TARIH", "GRUP"}));
    EXPECT_EQ(sheet[1].value(1), QStringLiteral("Çiçekçi"));
    EXPECT_EQ(sheet[2].value(0), QStringLiteral("1"));
    EXPECT_EQ(sheet[2].value(2).toDouble(), 1250.5) << "numbers stay numbers: " << sheet[2].join(u'|');

    const QString text = dir.filePath(QStringLiteral("liste.txt"));
    f.view->Export(TGridExportKind::Text, text);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // Lines end in CR LF and cells are parted by tabs. Part 2 is the second record, after the
    // header and KARTNO 3. Unlike the xlsx cell, the amount is written as shown text, with the
    // decimal comma.
    EXPECT_EQ(QString::fromUtf8(t.readAll()).split(QStringLiteral("\r\n")).value(2),
              QStringLiteral("1\tAyşe Market\t1250,5\t01.03.2024\tB"));

    const QString html = dir.filePath(QStringLiteral("liste.html"));
    f.view->Export(TGridExportKind::Html, html);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    // Compares bytes: the file and the literal are both UTF-8.
    EXPECT_TRUE(h.readAll().contains("<td>Ayşe Market</td>"));
    // The folder "yok" was not made, so the file cannot be opened, and the export throws instead
    // of ending quietly.
    EXPECT_THROW(f.view->Export(TGridExportKind::Xml, dir.filePath(QStringLiteral("yok/liste.xml"))), KvIOError);
}

// An edit is pending in the grid model until the row is left. The handler then accepts it by
// returning or refuses it by throwing, and a refusal must lose neither the typed text nor the
// user's place.
TEST(GridKit, EditedRowIsPostedOnLeavingAndARefusalKeepsTheRow)
{
    RecordingMessages messages;
    GridFixture f;
    f.view->SetEditable(true);
    QStringList posted;
    bool refuse = true;
    // The throw comes before the row is noted, so posted lists accepted rows only. refuse is
    // captured by reference and lets the same handler accept later.
    f.view->GridModel()->OnPostRow = [&](TGridRowChange &c) {
        if (refuse)
            throw KvDatabaseError(QStringLiteral("UNIQUE constraint failed"));
        posted << QStringLiteral("%1:%2").arg(c.Row).arg(c.Values.value(QStringLiteral("ADI")).toString());
    };
    QAbstractItemModel *m = f.view->model();
    f.view->setCurrentIndex(m->index(0, 1));
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("Yeni Ad")));
    EXPECT_EQ(f.rows->value(0, 1).toString(), QStringLiteral("Ayşe Market")) << "not in the result before it posts";

    // Moving to another row is what posts the edit. The handler's exception does not reach this
    // call: it ends as one message in the sink, and the focus goes back to record 0.
    f.view->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(f.view->FocusedRecord(), 0) << "the refused row stays current";
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors.first().contains(QStringLiteral("UNIQUE constraint failed")));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("Yeni Ad")) << "the edit is kept";

    refuse = false;
    // The same move again, now accepted. The pending text survived the refusal, so it is posted
    // without being typed a second time.
    f.view->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(f.view->FocusedRecord(), 2);
    EXPECT_EQ(posted, QStringList{"0:Yeni Ad"});
    EXPECT_EQ(f.rows->value(0, 1).toString(), QStringLiteral("Yeni Ad"));

    // AppendRow returns the number of the new row. It has no record in the result until
    // PostEditedRow succeeds, after which the result has five.
    const int added = f.view->GridModel()->AppendRow();
    ASSERT_TRUE(m->setData(m->index(added, 1), QStringLiteral("Eklenen")));
    ASSERT_TRUE(f.view->PostEditedRow());
    EXPECT_EQ(f.rows->rowCount(), 5);
    EXPECT_EQ(f.rows->value(4, 1).toString(), QStringLiteral("Eklenen"));
}

// The cell holds the code and shows the first list field, while the combo's list is searched in
// both fields.
TEST(GridKit, LookupColumnShowsListTextAndFiltersWhileTyping)
{
    GridFixture f;
    auto list = std::make_shared<DbResult>(QStringList{"KOD", "ACIKLAMA", "SEHIR"});
    list->appendRow({"A", "Toptan", "İzmir"});
    list->appendRow({"B", "Perakende", "Ankara"});
    list->appendRow({"C", "Zincir", "İstanbul"});
    f.view->UpdateColumn(5, [&](TGridColumn &c) {
        c.Kind = TGridColumnKind::Lookup;
        c.Lookup.ListSource = list;
        c.Lookup.KeyField = QStringLiteral("KOD");
        c.Lookup.ListFields = {QStringLiteral("ACIKLAMA"), QStringLiteral("SEHIR")};
    });
    // Record 0 has GRUP "B", whose list row reads "Perakende".
    EXPECT_EQ(f.view->GridModel()->DisplayText(0, 5), QStringLiteral("Perakende"));
    TLookupComboBox combo(f.view->Column(5).Lookup);
    // Each call narrows the full list anew and not what the last call left: after "ANK" leaves
    // only Ankara, "İST" still finds İstanbul.
    combo.FilterList(QStringLiteral("an"));
    EXPECT_EQ(combo.VisibleCount(), 3) << "Toptan, Ankara and İstanbul: any list column matches";
    combo.FilterList(QStringLiteral("ANK"));
    EXPECT_EQ(combo.VisibleCount(), 1);
    EXPECT_EQ(combo.Key().toString(), QStringLiteral("B")) << "the selection follows the list";
    combo.FilterList(QStringLiteral("İST"));
    EXPECT_EQ(combo.Key().toString(), QStringLiteral("C"));
}

// Conditions set on the dialog come back from it as they were, without the dialog being shown or
// accepted.
TEST(GridKit, FilterDialogRoundTripsItsConditions)
{
    GridFixture f;
    TGridFilterDialog dialog(f.view);
    dialog.SetConditions({{"TUTAR", TGridFilterOperator::Between, "1", "5"}, {"ADI", TGridFilterOperator::Contains, "x"}},
                         true);
    EXPECT_EQ(dialog.ConditionCount(), 2);
    // The second value field is needed for Between. isHidden is asked because isVisible would be
    // false for any child of a dialog that is not shown.
    EXPECT_FALSE(dialog.Value2Edit(0)->isHidden());
    dialog.RemoveCondition(1);
    const auto c = dialog.Conditions();
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].FieldName, QStringLiteral("TUTAR"));
    EXPECT_EQ(c[0].Operator, TGridFilterOperator::Between);
    EXPECT_EQ(c[0].Value2, QStringLiteral("5"));
    // The OR choice is kept even with one condition left, where it has no effect on the result.
    EXPECT_TRUE(dialog.JoinWithOr());
}

// With a decimal comma, "1.500" may mean 1500 or one and a half, and the two filter differently.
// The dialog refuses such a value and stays open, and accepts the spellings that have one reading.
TEST(GridKit, AFilterValueThatReadsAsTwoAmountsIsRefusedAndTheRestFilterOneWay)
{
    GridFixture f;
    RecordingMessages messages;
    // TUTAR holds 1250,5, 99, an empty cell and 10000.
    TGridFilterDialog dialog(f.view);
    dialog.show();
    const int row = dialog.AddCondition();
    // Fields and operators are found by the data behind each item, so the test depends neither on
    // their order nor on their captions.
    dialog.FieldCombo(row)->setCurrentIndex(dialog.FieldCombo(row)->findData(QStringLiteral("TUTAR")));
    dialog.OperatorCombo(row)->setCurrentIndex(dialog.OperatorCombo(row)->findData(int(TGridFilterOperator::Greater)));
    QPushButton *ok = nullptr;
    // The button is recognised by the same component text the dialog shows, so this works in
    // whichever language is loaded.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == cxStrs::GetResourceString(QStringLiteral("cxSFilterControlDialogActionOkCaption")))
            ok = b;
    ASSERT_NE(ok, nullptr);
    // A point followed by exactly three digits is the doubtful form. "1.5" can only be a decimal,
    // so 99 passes; "1.500,00" has its decimal comma and means 1500, which only 10000 exceeds;
    // "1.250,25" lies just below the 1250.5 of "Ayşe Market".
    const struct {
        const char *typed;
        QStringList names; // empty: refused, the dialog stays open
    } cases[] = {
        {"1.500", {}},
        {"12.345", {}},
        {"1.500,00", {"Depo 12"}},
        {"1.5", {"Ayşe Market", "Bakkal İsmet", "Depo 12"}},
        {"1.250", {}},
        {"1.250,25", {"Ayşe Market", "Depo 12"}},
        {"100", {"Ayşe Market", "Depo 12"}},
    };
    for (const auto &c : cases) {
        messages.sink.errors.clear();
        // An accepted case closes the dialog, so it is shown again for each round. The errors are
        // cleared for the same reason: one message is expected per refusal.
        dialog.show();
        dialog.ValueEdit(row)->clear();
        QTest::keyClicks(dialog.ValueEdit(row), QString::fromUtf8(c.typed));
        QTest::mouseClick(ok, Qt::LeftButton);
        if (c.names.isEmpty()) {
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            ASSERT_EQ(messages.sink.errors.size(), 1) << c.typed;
            EXPECT_TRUE(messages.sink.errors[0].startsWith(u'"' + QString::fromUtf8(c.typed)
                                                           + QString::fromUtf8("\" iki ayrı tutar olarak okunabilir: ")))
                << messages.sink.errors[0].toStdString();
            continue;
        }
        EXPECT_FALSE(dialog.isVisible()) << c.typed;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_TRUE(messages.sink.errors.isEmpty()) << c.typed;
        // The dialog only hands its conditions over; they filter nothing until they are set on the
        // view.
        f.view->SetFilterConditions(dialog.Conditions(), dialog.JoinWithOr());
        EXPECT_EQ(f.names(), c.names) << c.typed;
    }
    // A text column compares text: "1.500" there is no amount at all.
    dialog.show();
    dialog.FieldCombo(row)->setCurrentIndex(dialog.FieldCombo(row)->findData(QStringLiteral("ADI")));
    dialog.ValueEdit(row)->setText(QStringLiteral("1.500"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages.sink.errors.isEmpty());
}

// A layout saved before typed amounts were refused may hold "TUTAR > 1.000",
// which that program read as one. Read as it was then, or, when a value is
// no number at all, left out with a message naming the filter: a stored
// filter never hides every row without a word.
TEST(GridKit, AStoredFilterIsReadAsItWasSavedOrLeftOutWithAMessage)
{
    using Op = TGridFilterOperator;
    // The expected messages contain Turkish operator words such as "büyüktür", so the texts are
    // loaded before the first layout is restored.
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings(); // as the program does at start
    const QString key = QStringLiteral("Software\\Korvane\\GRID\\listForm\\listGrid");
    // Here a lone point before three digits is read as a decimal: "1.000" is 1 and "99.500" is
    // 99.5, so the 99 of "Bakkal İsmet" passes "at most". Two points can only be grouping, so
    // "1.000.000" stays a million. A null restoredValue marks a condition that is left out, and
    // then all four records show, the null amount too.
    const struct {
        const char *name;
        TGridFilterCondition stored;
        const char *names;        // TUTAR holds 1250,5, 99, an empty cell and 10000
        const char *restoredValue; // as the filter dialog now shows it
        const char *message;      // empty: none
    } cases[] = {
        {"a point and three digits, read as one", {"TUTAR", Op::Greater, "1.000"}, "Ayşe Market|Bakkal İsmet|Depo 12", "1", ""},
        {"one and a half", {"TUTAR", Op::LessEqual, "99.500"}, "Bakkal İsmet", "99,5", ""},
        {"between two such", {"TUTAR", Op::Between, "1.000", "1.250,5"}, "Ayşe Market|Bakkal İsmet", "1", ""},
        {"the program's own separator", {"TUTAR", Op::Greater, "1.250,00"}, "Ayşe Market|Depo 12", "1.250,00", ""},
        {"grouped whole", {"TUTAR", Op::Less, "1.000.000"}, "Ayşe Market|Bakkal İsmet|Depo 12", "1.000.000", ""},
        {"a text column compares text", {"ADI", Op::Equal, "1.000"}, "", "1.000", ""},
        {"no number at all", {"TUTAR", Op::Greater, "12x"}, "Ayşe Market|Bakkal İsmet|Çiçekçi|Depo 12", nullptr,
         "Kayıtlı görünümün \"TUTAR büyüktür 12x\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
        {"an empty second value", {"TUTAR", Op::Between, "1", ""}, "Ayşe Market|Bakkal İsmet|Çiçekçi|Depo 12", nullptr,
         "Kayıtlı görünümün \"TUTAR arasında 1 ve\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
    };
    for (const auto &c : cases) {
        // Saved as the program saved it then, with a second condition it reads alike.
        FilteredLayout layout(key, {c.stored, {"GRUP", Op::NotEqual, "X"}});
        // Created after the layout has been stored, so it holds only what restoring reports.
        RecordingMessages messages;
        GridFixture g;
        ASSERT_TRUE(g.view->RestoreLayout(layout.settings, key)) << c.name;
        // No record has the group "X", so the second condition lets all pass and the names show
        // what became of the first.
        EXPECT_EQ(g.names().join(u'|'), QString::fromUtf8(c.names)) << c.name;
        const QList<TGridFilterCondition> restored = g.view->FilterProxy()->Conditions();
        if (c.restoredValue) {
            ASSERT_EQ(restored.size(), 2) << c.name;
            // The value is rewritten in a form with one reading, "1.000" as "1". Otherwise the
            // dialog would refuse the restored filter as soon as the user confirmed it.
            EXPECT_EQ(restored[0].Value, QString::fromUtf8(c.restoredValue)) << c.name;
            EXPECT_TRUE(messages.sink.messages.isEmpty()) << c.name;
            // Confirmed unchanged in the filter dialog: nothing refused.
            TGridFilterDialog dialog(g.view);
            dialog.SetConditions(restored, false);
            dialog.show();
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
            EXPECT_TRUE(messages.sink.errors.isEmpty()) << c.name << ": " << messages.sink.errors.join(u'\n').toStdString();
        } else {
            // Only the unreadable condition is dropped, and a single message quotes it in the
            // words of the filter bar.
            ASSERT_EQ(restored.size(), 1) << c.name << ": the other condition stays";
            EXPECT_EQ(restored[0].FieldName, QStringLiteral("GRUP"));
            ASSERT_EQ(messages.sink.messages.size(), 1) << c.name;
            EXPECT_EQ(messages.sink.messages[0].Content, QString::fromUtf8(c.message)) << c.name;
        }
    }
}

// A date column compares dates: a typed value that is no date is refused in
// the filter dialog with the message, and a saved one is left out with the
// layout's message, as a field the view no longer has is; neither hides
// every row without a word.
TEST(GridKit, AFilterValueThatIsNoDateOrOnAFieldNoLongerShownNeverHidesEveryRowInSilence)
{
    using Op = TGridFilterOperator;
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings(); // as the program does at start
    {
        GridFixture f;
        RecordingMessages messages;
        TGridFilterDialog dialog(f.view);
        dialog.show();
        const int row = dialog.AddCondition();
        dialog.FieldCombo(row)->setCurrentIndex(dialog.FieldCombo(row)->findData(QStringLiteral("TARIH")));
        dialog.OperatorCombo(row)->setCurrentIndex(dialog.OperatorCombo(row)->findData(int(Op::Less)));
        // The day 32 does not exist and an empty value is no date either, so both are refused like
        // "abc".
        const struct {
            const char *typed;
            const char *error; // empty: taken
        } cases[] = {
            {"abc", "\"abc\" bir tarih değil. Tarihi \"31.12.2024\" gibi yazın."},
            {"32.01.2024", "\"32.01.2024\" bir tarih değil. Tarihi \"31.12.2024\" gibi yazın."},
            {"", "\"\" bir tarih değil. Tarihi \"31.12.2024\" gibi yazın."},
            {"01.01.2024", ""},
        };
        for (const auto &c : cases) {
            messages.sink.errors.clear();
            dialog.show();
            dialog.ValueEdit(row)->clear();
            QTest::keyClicks(dialog.ValueEdit(row), QString::fromUtf8(c.typed));
            dialog.accept();
            // The first character of the expected error decides: with a text the dialog must still
            // be open, without one it must have closed.
            EXPECT_EQ(dialog.isVisible(), *c.error != 0) << c.typed;
            EXPECT_EQ(messages.sink.errors.join(u'|'), QString::fromUtf8(c.error)) << c.typed;
        }
        // The last case was accepted, so the dialog now holds "before 01.01.2024". That leaves
        // 31.12.2023; the null date of "Depo 12" does not count as earlier.
        f.view->SetFilterConditions(dialog.Conditions(), false);
        EXPECT_EQ(f.names(), QStringList{QString::fromUtf8("Çiçekçi")});
    }
    const QString key = QStringLiteral("Software\\Korvane\\GRID\\listForm\\listGrid");
    // Two ways for a stored condition to become useless: the value is no date, or the field, here
    // ESKI, is not among the columns of the result.
    const struct {
        TGridFilterCondition stored;
        const char *message;
    } saved[] = {
        {{"TARIH", Op::Less, "abc"}, "Kayıtlı görünümün \"TARIH küçüktür abc\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
        {{"ESKI", Op::Greater, "5"}, "Kayıtlı görünümün \"ESKI büyüktür 5\" filtresi okunamadı; görünüm bu filtre olmadan açıldı."},
    };
    for (const auto &c : saved) {
        FilteredLayout layout(key, {c.stored, {"GRUP", Op::Equal, "A"}});
        RecordingMessages messages;
        GridFixture g;
        ASSERT_TRUE(g.view->RestoreLayout(layout.settings, key));
        // The condition on group A still applies and gives records 1 and 3, so dropping one
        // condition does not drop the whole filter.
        EXPECT_EQ(g.names(), (QStringList{QString::fromUtf8("Bakkal İsmet"), QStringLiteral("Depo 12")}))
            << c.message << ": the other condition stays";
        ASSERT_EQ(messages.sink.messages.size(), 1) << c.message;
        EXPECT_EQ(messages.sink.messages[0].Content, QString::fromUtf8(c.message));
    }
}

// Calls the column's delegate step by step, as the view does while editing, to follow a value from
// the cell into the combo and back.
TEST(GridKit, ValueComboShowsItsItemAndWritesItsValue)
{
    GridFixture f;
    f.view->SetEditable(true);
    QVariantMap posted;
    f.view->GridModel()->OnPostRow = [&](TGridRowChange &c) { posted = c.Values; };
    // KARTNO 1..4 read as the items of a value combo: 0 "Nakit", 1 "VİSA", 2 "Havale".
    f.view->UpdateColumn(0, [](TGridColumn &c) {
        // Items and values belong together by position: the value 1 is shown by the second item.
        // Both lists need the same length and order.
        c.Kind = TGridColumnKind::Combo;
        c.ComboItems = {QStringLiteral("Nakit"), QStringLiteral("VİSA"), QStringLiteral("Havale")};
        c.ComboValues = {0, 1, 2};
    });
    EXPECT_EQ(f.view->GridModel()->DisplayText(0, 0), QStringLiteral("VİSA"));
    // Record 3 holds 4, which is not among the values 0, 1 and 2.
    EXPECT_EQ(f.view->GridModel()->DisplayText(3, 0), QString()) << "a value no item carries shows nothing";
    QAbstractItemModel *m = f.view->model();
    f.view->setCurrentIndex(m->index(0, 0));
    QWidget *editor = f.view->itemDelegateForColumn(0)->createEditor(f.view->viewport(), {}, m->index(0, 0));
    auto *combo = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(combo, nullptr);
    // The stored 1 is looked up among the values and selects the item at index 1.
    f.view->itemDelegateForColumn(0)->setEditorData(combo, m->index(0, 0));
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(2);
    f.view->itemDelegateForColumn(0)->setModelData(combo, m, m->index(0, 0));
    // The test asked the delegate for this editor itself, outside the view's own editing, so it
    // also deletes it.
    delete editor;
    ASSERT_TRUE(f.view->PostEditedRow());
    EXPECT_EQ(posted.value(QStringLiteral("KARTNO")), QVariant(2)) << "the value, not the text";
}

// Follows new rows from the key press to the result: OnNewRow fills in the first values, OnPostRow
// sees them together with what was typed, and what that handler adds flows back into the result.
TEST(GridKit, NewRowsTakeTheirFirstValuesAndComeFromInsertOrDownOnTheLastRow)
{
    GridFixture f;
    f.view->SetEditable(true);
    f.view->SetAllowAppend(true);
    QList<QVariantMap> posted;
    // The change is passed by reference, so the inserted key reaches the result. The values are
    // noted before that, and the first posted row gets 90 + 1 = 91.
    f.view->GridModel()->OnPostRow = [&](TGridRowChange &c) {
        posted << c.Values;
        c.Values.insert(QStringLiteral("KARTNO"), 90 + int(posted.size())); // the key the database gave
    };
    int defaults = 0;
    f.view->GridModel()->OnNewRow = [&](QVariantMap &v) {
        ++defaults;
        v.insert(QStringLiteral("GRUP"), QStringLiteral("Z"));
        v.insert(QStringLiteral("GIZLI"), 7); // a field without a column still goes with the row
    };
    // With KARTNO hidden, the first visible editable column is ADI, where the cursor should land
    // in a new row.
    f.view->SetColumnVisible(0, false);
    QAbstractItemModel *m = f.view->model();
    f.view->setCurrentIndex(m->index(1, 1));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent returns once the event is handled, so one event object on the stack can be sent
    // several times.
    QCoreApplication::sendEvent(f.view, &down);
    EXPECT_EQ(defaults, 0) << "Down moves on while rows are left";
    f.view->setCurrentIndex(m->index(3, 1));
    // Record 3 is the last row, so there is nowhere further down and the key starts a new row
    // instead.
    QCoreApplication::sendEvent(f.view, &down);
    ASSERT_EQ(defaults, 1);
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(f.view->FocusedRecord(), 4);
    EXPECT_EQ(f.view->currentIndex().column(), 1) << "the first visible editable column";
    EXPECT_EQ(f.view->GridModel()->FieldValue(4, QStringLiteral("GRUP")).toString(), QStringLiteral("Z"));
    EXPECT_EQ(f.view->GridModel()->FieldValue(4, QStringLiteral("GIZLI")).toInt(), 7);
    ASSERT_TRUE(m->setData(m->index(4, 1), QStringLiteral("Yeni")));
    QCoreApplication::sendEvent(f.view, &down);
    EXPECT_EQ(defaults, 1) << "Down on the new row itself adds no second one";
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Insert on a pending new row first posts it and then starts another, so posted has one entry
    // while the defaults have been asked for twice.
    QCoreApplication::sendEvent(f.view, &insert);
    ASSERT_EQ(posted.size(), 1) << "the new row is posted before the next one starts";
    EXPECT_EQ(posted[0].value(QStringLiteral("GIZLI")).toInt(), 7);
    EXPECT_EQ(posted[0].value(QStringLiteral("ADI")).toString(), QStringLiteral("Yeni"));
    EXPECT_EQ(f.rows->value(4, 0).toInt(), 91) << "the result takes the key the post handler added";
    EXPECT_EQ(defaults, 2);
    // Drops the second new row, which was never posted; the four original records and the posted
    // one remain.
    f.view->GridModel()->CancelPending();
    EXPECT_EQ(m->rowCount(), 5) << "a cancelled new row goes";
}

// Hours, minutes and seconds differ in both values, so a pattern that mixed them up would show. In
// these patterns "nn" stands for the minutes.
TEST(GridKit, TimesAndDatesShowByTheColumnsPattern)
{
    auto r = std::make_shared<DbResult>(QStringList{"SAAT", "ANI"});
    // One cell is a plain time and the other a date with a time. The pattern names no date parts,
    // so the 1900 date does not appear in the text.
    r->appendRow({QTime(15, 4, 5), QDateTime(QDate(1900, 1, 1), QTime(9, 8, 7))});
    TGrid grid(nullptr, QStringLiteral("g"));
    grid.View()->SetResult(r);
    grid.View()->AddColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"), TGridColumnKind::DateTime,
                           QStringLiteral("hh:nn:ss"));
    grid.View()->AddColumn(QStringLiteral("ANI"), QStringLiteral("Anı"), TGridColumnKind::DateTime,
                           QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(grid.View()->GridModel()->DisplayText(0, 0), QStringLiteral("15:04:05"));
    EXPECT_EQ(grid.View()->GridModel()->DisplayText(0, 1), QStringLiteral("09:08:07"));
}
