// The grid's find box, filter row, filter conditions, quick search and sort
// on Turkish text, lookup columns filtered by the text they show, and the bar
// that tells a filtered grid from an empty one. Driven through the widgets.
#include "Grid.h"
#include "GridDelegates.h"
#include "GridFilterBar.h"
#include "KeptComponentTexts.h"
#include "TestSupport.h"
#include "TypeText.h"
#include "cxStrs.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// The sources are UTF-8, so the case tables can keep plain char pointers, decode them here for
// comparing and still print them in a failure message.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Customers with the salesman's key (PLASIYER) that a lookup column shows by name.
struct TurkishGrid {
    // Declared before view, because members are initialised in this order and view is taken out of
    // grid.
    TGrid grid{nullptr, QStringLiteral("listGrid")};
    TGridView *view = grid.View();
    std::shared_ptr<DbResult> rows = std::make_shared<DbResult>(QStringList{"KARTNO", "ADI", "PLASIYER", "TUTAR"});
    std::shared_ptr<DbResult> salesmen = std::make_shared<DbResult>(QStringList{"ID", "ADSOYAD"});

    // Builds the grid in a fixed order: typed rows, then the columns made from them, then the
    // changes to single columns. UpdateColumn needs the columns to exist, since ColumnOfField
    // looks each one up by its field name.
    TurkishGrid()
    {
        rows->setFieldTypes({QMetaType(QMetaType::Int), QMetaType(QMetaType::QString), QMetaType(QMetaType::Int),
                             QMetaType(QMetaType::Double)});
        const struct {
            int no;
            const char *name;
            int salesman;
            double amount;
        } data[] = {
            {1, "Şişli Şubesi", 7, 100}, {2, "Sarıyer Büfe", 8, 250},  {3, "IŞIKLAR Market", 7, 75},
            {4, "Işık Bakkal", 9, 10},   {5, "İnci Eczanesi", 8, 500}, {6, "Zeytin Evi", 7, 40},
            {7, "Çınar Kafe", 9, 60},    {8, "Cadde Kuaför", 8, 20},   {9, "Ödemiş Pazarı", 9, 30},
        };
        // KARTNO 1 to 9 become records 0 to 8 in this order. The expected lists of the filter
        // tests keep it, since filtering does not sort.
        for (const auto &d : data)
            rows->appendRow({d.no, u(d.name), d.salesman, d.amount});
        salesmen->appendRow({7, u("Ali Kaya")});
        salesmen->appendRow({8, u("Ümit Işık")});
        salesmen->appendRow({9, u("İsmail Şen")});
        grid.resize(700, 400);
        view->SetResult(rows);
        view->CreateColumnsFromResult();
        // From here the rows still hold the key while the column shows a name: the 7 in "Şişli
        // Şubesi" reads "Ali Kaya". The column shares the salesmen list, so both must be filled
        // with matching keys.
        view->UpdateColumn(view->ColumnOfField(QStringLiteral("PLASIYER")), [this](TGridColumn &c) {
            c.Caption = QStringLiteral("Plasiyer");
            c.Kind = TGridColumnKind::Lookup;
            c.Lookup.ListSource = salesmen;
            c.Lookup.KeyField = QStringLiteral("ID");
            c.Lookup.ListFields = {QStringLiteral("ADSOYAD")};
        });
        view->UpdateColumn(view->ColumnOfField(QStringLiteral("ADI")), [](TGridColumn &c) { c.Caption = u("Müşteri"); });
        grid.show();
    }
    // Takes the record numbers the filter lets through and reads ADI from the grid model under the
    // proxies, so a list tells which records passed, whatever a column displays.
    QStringList names() const
    {
        QStringList list;
        for (int r : view->FilteredRecords())
            list << view->GridModel()->FieldValue(r, QStringLiteral("ADI")).toString();
        return list;
    }
    // Names in the order the view shows them.
    QStringList shownNames() const
    {
        // Unlike names(), this reads the display text row by row from the model the view itself
        // uses, so it checks the order on screen.
        QStringList list;
        const int column = view->ColumnOfField(QStringLiteral("ADI"));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            list << view->model()->index(r, column).data().toString();
        return list;
    }
    TGridFilterBar *bar() const { return grid.FilterBar(); }
};

// Empties the edit before typing, so that a case in a loop does not carry on from the text of the
// one before.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    typeText(edit, text);
}

} // namespace

TEST(GridTurkishText, FindBoxFindsTheLettersTheTurkishWay)
{
    TurkishGrid g;
    g.grid.SetFindPanelVisible(true);
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"ŞİŞLİ", {u("Şişli Şubesi")}},
        {"ŞIŞLI", {}},
        {"şişli", {u("Şişli Şubesi")}},
        // in the name, or in the salesman's name the lookup column shows
        {"ışık", {u("Sarıyer Büfe"), u("IŞIKLAR Market"), u("Işık Bakkal"), u("İnci Eczanesi"), u("Cadde Kuaför")}},
        {"ISIK", {}},
        {"İNCİ", {u("İnci Eczanesi")}},
        {"inci", {u("İnci Eczanesi")}},
        {"INCI", {}},
        {"SARIYER", {u("Sarıyer Büfe")}},
        {"ÇINAR", {u("Çınar Kafe")}},
        {"ödemiş", {u("Ödemiş Pazarı")}},
    };
    // The find text is replaced on each round and no other filter is set, so names() shows the
    // effect of the find box alone.
    for (const auto &c : cases) {
        typeInto(g.grid.FindEdit(), u(c.typed));
        EXPECT_EQ(g.names(), c.expected) << c.typed;
    }
    // The find box looks at the text shown, a lookup's name too.
    typeInto(g.grid.FindEdit(), u("ÜMİT IŞIK"));
    // These three records hold the key 8 and do not have the typed words in their own names. They
    // are found only through the name the lookup column shows for 8.
    EXPECT_EQ(g.names(), (QStringList{u("Sarıyer Büfe"), u("İnci Eczanesi"), u("Cadde Kuaför")}));
    EXPECT_TRUE(g.bar()->isHidden()) << "the find box shows its own text; it is no filter of the bar";
}

// Runs the same folding rules through three separate ways of filtering. Each one is emptied before
// the next starts, because filters left in place would go on narrowing the result.
TEST(GridTurkishText, FilterRowConditionsAndQuickSearchFoldCaseTheTurkishWay)
{
    TurkishGrid g;
    using Op = TGridFilterOperator;
    // The comparisons go by whole text, so a longer name follows its own first letter. "Cadde
    // Kuaför" lies between "c" and "ç", but "Çınar Kafe" is already greater than "ç" and falls
    // out; in the same way "Sarıyer Büfe" is greater than "s".
    const struct {
        TGridFilterCondition condition;
        QStringList expected;
    } cases[] = {
        {{"ADI", Op::Equal, u("ŞİŞLİ ŞUBESİ")}, {u("Şişli Şubesi")}},
        {{"ADI", Op::Equal, u("ŞIŞLI ŞUBESI")}, {}},
        {{"ADI", Op::BeginsWith, u("ış")}, {u("IŞIKLAR Market"), u("Işık Bakkal")}},
        {{"ADI", Op::BeginsWith, u("iş")}, {}},
        {{"ADI", Op::EndsWith, u("ESİ")}, {u("Şişli Şubesi"), u("İnci Eczanesi")}},
        {{"ADI", Op::Contains, u("ARI")}, {u("Sarıyer Büfe"), u("Ödemiş Pazarı")}},
        {{"ADI", Op::NotContains, u("I")}, {u("Şişli Şubesi"), u("İnci Eczanesi"), u("Zeytin Evi"), u("Cadde Kuaför")}},
        {{"ADI", Op::Like, u("%IŞIK%")}, {u("IŞIKLAR Market"), u("Işık Bakkal")}},
        // Turkish order: Ç after C, I before İ, Ö after O, Ş after S
        {{"ADI", Op::Between, u("c"), u("ç")}, {u("Cadde Kuaför")}},
        {{"ADI", Op::Less, u("İ")}, {u("IŞIKLAR Market"), u("Işık Bakkal"), u("Çınar Kafe"), u("Cadde Kuaför")}},
        {{"ADI", Op::Greater, u("s")}, {u("Şişli Şubesi"), u("Sarıyer Büfe"), u("Zeytin Evi")}},
    };
    // SetFilterConditions replaces the earlier list, so each case stands alone. The second
    // argument is the OR join, which makes no difference to a single condition.
    for (const auto &c : cases) {
        g.view->SetFilterConditions({c.condition}, false);
        EXPECT_EQ(g.names(), c.expected) << c.condition.Value.toStdString();
    }
    g.view->SetFilterConditions({}, false);

    // The percent signs stand for any run of characters, so the pattern matches inside the name.
    // Folded, "ŞİŞ" is "şiş" and occurs in "Şişli"; the "şış" of the next pattern occurs in no
    // name.
    g.view->SetQuickSearch({QStringLiteral("ADI")}, u("%ŞİŞ%"));
    EXPECT_EQ(g.names(), QStringList{u("Şişli Şubesi")});
    g.view->SetQuickSearch({QStringLiteral("ADI")}, u("%ŞIŞ%"));
    EXPECT_EQ(g.names(), QStringList());
    // Ends the quick search. With "%ŞIŞ%" still in force no record would be left for the filter
    // row to find.
    g.view->SetQuickSearch({QStringLiteral("ADI")}, QString());

    g.view->SetFilterRowVisible(true);
    QLineEdit *row = g.grid.FilterRow()->Editor(g.view->ColumnOfField(QStringLiteral("ADI")));
    typeInto(row, u("İNCİ"));
    EXPECT_EQ(g.names(), QStringList{u("İnci Eczanesi")});
    typeInto(row, u("INCI"));
    EXPECT_EQ(g.names(), QStringList());
}

// Clicks the header first, which leaves the direction to the grid, then sorts the lookup column by
// a direct call with a given direction.
TEST(GridTurkishText, SortingFollowsTheTurkishAlphabet)
{
    TurkishGrid g;
    const int column = g.view->ColumnOfField(QStringLiteral("ADI"));
    // A click on the header sorts, as the user does it.
    const QHeaderView *h = g.view->horizontalHeader();
    // The click goes to the viewport, where a header receives its mouse events. Five pixels in
    // from the section's left edge and half way down the header is a point inside the ADI section.
    QTest::mouseClick(g.view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    // "Işık Bakkal" stands before "IŞIKLAR Market" because, with case folded, both begin with
    // "ışık" and then a space comes before l. Comparing character codes would put the capital Ş
    // first and swap the two.
    const QStringList alphabetical = {u("Cadde Kuaför"),  u("Çınar Kafe"),   u("Işık Bakkal"),    u("IŞIKLAR Market"),
                                      u("İnci Eczanesi"), u("Ödemiş Pazarı"), u("Sarıyer Büfe"),   u("Şişli Şubesi"),
                                      u("Zeytin Evi")};
    QStringList shown = g.shownNames();
    // The first click may sort either way. A descending list is turned round, so the check is
    // about the alphabet and not the direction.
    if (h->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(shown.begin(), shown.end());
    EXPECT_EQ(shown, alphabetical);
    // A lookup column sorts by the name it shows (Ali, İsmail, Ümit), not by its key (7, 8, 9).
    const int salesman = g.view->ColumnOfField(QStringLiteral("PLASIYER"));
    // By key the order would be 7, 8, 9, so Ümit before İsmail. By name İ comes before Ü, and the
    // records with key 9 move ahead of those with key 8.
    g.view->SortByColumn(salesman, Qt::AscendingOrder);
    QStringList shownSalesmen;
    for (int r = 0; r < g.view->model()->rowCount(); ++r)
        shownSalesmen << g.view->model()->index(r, salesman).data().toString();
    EXPECT_EQ(shownSalesmen, (QStringList{u("Ali Kaya"), u("Ali Kaya"), u("Ali Kaya"), u("İsmail Şen"), u("İsmail Şen"),
                                          u("İsmail Şen"), u("Ümit Işık"), u("Ümit Işık"), u("Ümit Işık")}));
}

// The rows store 7, 8 and 9 in PLASIYER, so a condition can match a name only if the key is first
// turned into the text of its list row. The lookup editor is then tried with the same list.
TEST(GridTurkishText, LookupColumnConditionsCompareTheNameTheUserSees)
{
    TurkishGrid g;
    using Op = TGridFilterOperator;
    g.view->SetFilterConditions({{"PLASIYER", Op::Equal, u("Ali Kaya")}}, false);
    EXPECT_EQ(g.names(), (QStringList{u("Şişli Şubesi"), u("IŞIKLAR Market"), u("Zeytin Evi")}));
    // "ALİ KAYA" has the dotted İ and folds to "ali kaya", so the same three records pass.
    g.view->SetFilterConditions({{"PLASIYER", Op::Equal, u("ALİ KAYA")}}, false);
    EXPECT_EQ(g.names().size(), 3);
    g.view->SetFilterConditions({{"PLASIYER", Op::Contains, u("ışık")}}, false);
    EXPECT_EQ(g.names(), (QStringList{u("Sarıyer Büfe"), u("İnci Eczanesi"), u("Cadde Kuaför")}));
    // Each salesman has three of the nine records, so leaving out one of them keeps six.
    g.view->SetFilterConditions({{"PLASIYER", Op::NotEqual, u("İsmail Şen")}}, false);
    EXPECT_EQ(g.names().size(), 6);
    g.view->SetFilterConditions({{"PLASIYER", Op::Less, u("B")}}, false);
    EXPECT_EQ(g.names().size(), 3) << "only Ali Kaya comes before B";

    // The lookup editor's list narrows the Turkish way while the user types.
    TLookupComboBox combo(g.view->Column(g.view->ColumnOfField(QStringLiteral("PLASIYER"))).Lookup);
    combo.show();
    // "IŞ" folds to "ış", which only "Ümit Işık" contains, and the combo's key moves to that
    // single row left in the list.
    typeText(combo.lineEdit(), u("IŞ"));
    EXPECT_EQ(combo.VisibleCount(), 1);
    EXPECT_EQ(combo.Key().toInt(), 8);
    // Without this the new letters would follow "IŞ" in the edit and match no salesman.
    combo.lineEdit()->clear();
    typeText(combo.lineEdit(), u("İS"));
    EXPECT_EQ(combo.VisibleCount(), 1);
    EXPECT_EQ(combo.Key().toInt(), 9);
}

// Follows the bar through its states: hidden with no filter, a sentence for joined conditions, the
// filter row's text added, hidden again after the clear button, and back for a new filter.
TEST(GridTurkishText, AFilteredGridShowsItsFilterAndClearsIt)
{
    KeptComponentTexts kept;
    // The sentences expected below are Turkish, so the Turkish component texts are loaded before
    // the grid is built.
    cxStrs::SetTurkishStrings();
    TurkishGrid g;
    EXPECT_TRUE(g.bar()->isHidden());
    using Op = TGridFilterOperator;
    // Ali Kaya has the amounts 100, 75 and 40. The AND join with "greater than 50" drops the last,
    // "Zeytin Evi".
    g.view->SetFilterConditions({{"PLASIYER", Op::Equal, u("Ali Kaya")}, {"TUTAR", Op::Greater, u("50")}}, false);
    EXPECT_FALSE(g.bar()->isHidden());
    // The bar names a column by its caption. TUTAR was given none of its own here and shows its
    // field name.
    EXPECT_EQ(g.bar()->TextLabel()->text(), u("Plasiyer eşittir Ali Kaya ve TUTAR büyüktür 50"));
    EXPECT_EQ(g.names(), (QStringList{u("Şişli Şubesi"), u("IŞIKLAR Market")}));

    // A filter that holds back every row: the grid says why it is empty.
    g.view->SetFilterConditions({{"TUTAR", Op::Between, u("1000"), u("2000")}, {"ADI", Op::IsNull, QString()}}, true);
    // The largest amount is 500 and no name is null, so neither side of the OR lets a record
    // through.
    EXPECT_EQ(g.view->RecordCount(), 0);
    EXPECT_EQ(g.bar()->TextLabel()->text(), u("TUTAR arasında 1000 ve 2000 veya Müşteri boş"));

    g.view->SetFilterRowVisible(true);
    QLineEdit *row = g.grid.FilterRow()->Editor(g.view->ColumnOfField(QStringLiteral("ADI")));
    typeText(row, u("ş"));
    // The filter row is joined to the conditions with AND. The brackets keep the OR together, as
    // without them the sentence would read as a different filter.
    EXPECT_EQ(g.bar()->TextLabel()->text(),
              u("Müşteri içinde geçer ş ve (TUTAR arasında 1000 ve 2000 veya Müşteri boş)"));

    // One click has to empty both sources, the conditions and the filter row. The checks below
    // look at the proxy and at the edit as well as the record count, since text left in the edit
    // would no longer match what is filtered.
    QTest::mouseClick(g.bar()->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(g.bar()->isHidden());
    EXPECT_EQ(g.view->RecordCount(), 9);
    EXPECT_TRUE(g.view->FilterProxy()->Conditions().isEmpty());
    EXPECT_EQ(row->text(), QString()) << "the filter row's text goes too";
    EXPECT_EQ(g.view->FilterProxy()->ColumnFilter(g.view->ColumnOfField(QStringLiteral("ADI"))), QString());

    // Types into the same editor after the clear, to show that the filter row still works and that
    // the old conditions do not come back in the bar's text.
    typeText(row, u("büfe"));
    EXPECT_EQ(g.bar()->TextLabel()->text(), u("Müşteri içinde geçer büfe"));
    EXPECT_EQ(g.names(), QStringList{u("Sarıyer Büfe")});
}
