// The insert builder and the column catalogue: the forms of the statement,
// the pairs kept together, the columns checked against the catalogue and an
// edition's columns left out.
#include "ColumnCatalogue.h"
#include "KvError.h"
#include "SqlInsert.h"
#include "TestSupport.h"

namespace {
const QStringList kEditions{QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("market")};

const ColumnCatalogue &catalogue()
{
    static const ColumnCatalogue c = ColumnCatalogue::parse(QStringLiteral(
        "# a header line\n"
        "Fatura: Id, Tarih, Tutar, Aciklama2 [new market], Kasa [market]  # wide tables go on one line\n"
        "\n"
        "vtmaster.dbo.Bankalar: Kodu,  # a wide table goes on\n"
        "   Adi\n"
        "Kasa: Id\n"),
        kEditions);
    return c;
}
} // namespace

TEST(SqlInsert, SelectRowsValuesAndTail)
{
    SqlInsert i(QStringLiteral("T"));
    i.add(QStringLiteral("A"), QStringLiteral("1")).add(QStringLiteral("B"), QStringLiteral("N'x'"));
    EXPECT_EQ(i.selectLines(), (QStringList{"INSERT INTO T(A, B)", "SELECT 1, N'x'"}));
    EXPECT_EQ(i.values(), QStringLiteral("INSERT INTO T(A, B)\r\nVALUES(1, N'x')"));
    i.nextRow().add(QStringLiteral("A"), QStringLiteral("2")).add(QStringLiteral("B"), QStringLiteral("NULL"));
    EXPECT_EQ(i.rowCount(), 2);
    EXPECT_EQ(i.selectLines(QStringLiteral("FROM rdb$database")),
              (QStringList{"INSERT INTO T(A, B)", "SELECT 1, N'x'", "UNION ALL SELECT 2, NULL", "FROM rdb$database"}));
    EXPECT_THROW(i.values(), KvError) << "VALUES holds one row";
    EXPECT_TRUE(SqlInsert(QStringLiteral("T")).selectLines().isEmpty()) << "no pairs, no statement";
}

TEST(SqlInsert, PairsStayTogether)
{
    SqlInsert twice(QStringLiteral("T"));
    twice.add(QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_THROW(twice.add(QStringLiteral("a"), QStringLiteral("2")), KvError);

    SqlInsert drift(QStringLiteral("T"));
    drift.add(QStringLiteral("A"), QStringLiteral("1")).nextRow().add(QStringLiteral("B"), QStringLiteral("2"));
    EXPECT_THROW(drift.selectLines(), KvError) << "every row names the first row's columns";

    SqlInsert some(QStringLiteral("T"));
    some.add(QStringLiteral("A"), QStringLiteral("1")).addIf(false, QStringLiteral("B"), QStringLiteral("2"));
    EXPECT_EQ(some.columns(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(some.rowValues(), QStringList{QStringLiteral("1")});
}

// A column named twice is found as a case-blind comparison with every name
// before it finds it, whatever the letters: ASCII, Turkish, letters whose
// case pair is ASCII (the Kelvin sign, the long s) and characters 32 apart
// that are not letters.
TEST(SqlInsert, AColumnNamedTwiceIsFoundAsACaseBlindComparisonFindsIt)
{
    struct Case {
        QStringList before;
        QString column;
        bool twice;
    };
    QStringList hundred;
    for (int n = 0; n < 100; ++n)
        hundred << QStringLiteral("COLUMN_%1").arg(n);
    const Case cases[] = {
        {{"A"}, "a", true},
        {{"IDSTOK", "IDSTOKHAREKET"}, "idStokHareket", true},
        {{"AB", "BA"}, "ab", true},
        {{"AB"}, "ABC", false},
        {{"A1"}, "A_1", false},
        {{""}, "", true},
        {{"\"Ad\""}, "\"AD\"", true},
        {{"[Ad]"}, "[aD]", true},
        {{"@A"}, "`a", false},   // '@' and '`' are 32 apart but no letters
        {{"[X]"}, "{x}", false}, // nor are '[' and '{'
        {{"ŞUBE"}, "şube", true},
        {{"ŞUBE"}, "SUBE", false},
        {{"ISIM"}, "ısım", false}, // dotless ı is not the pair of I
        {{"İD"}, "id", false},     // nor is İ the pair of i
        {{"İD"}, "İd", true},
        {{"K"}, "\u212A", true}, // the Kelvin sign folds to k
        {{"\u212A"}, "k", true},
        {{"X", "\u212A", "Y"}, "y", true},
        {{"ſ"}, "S", true}, // the long s folds to s
        {{"Ğ"}, "ğ", true},
        {hundred, "column_99", true},
        {hundred, "column_100", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        // The expectation agrees with the general case-blind look-up.
        EXPECT_EQ(c.before.contains(c.column, Qt::CaseInsensitive), c.twice);
        SqlInsert i(QStringLiteral("T"));
        for (const QString &b : c.before)
            i.add(b, QStringLiteral("1"));
        if (c.twice)
            EXPECT_THROW(i.add(c.column, QStringLiteral("2")), KvError);
        else
            EXPECT_NO_THROW(i.add(c.column, QStringLiteral("2")));
    }
}

TEST(SqlInsert, AnEditionLeavesOutWhatItLacks)
{
    const CatalogueTable &fatura = catalogue().table(QStringLiteral("FATURA"));
    const auto build = [&](const char *edition) {
        SqlInsert i(fatura, catalogue().edition(QLatin1String(edition)));
        i.add(QStringLiteral("Tarih"), QStringLiteral("'01.01.2026'"))
            .add(QStringLiteral("Aciklama2"), QStringLiteral("N''"))
            .add(QStringLiteral("Kasa"), QStringLiteral("@KasaId"))
            .add(QStringLiteral("Tutar"), QStringLiteral("1.0000"));
        return i;
    };
    EXPECT_EQ(build("old").select(), QStringLiteral("INSERT INTO Fatura(Tarih, Tutar)\r\nSELECT '01.01.2026', 1.0000"));
    EXPECT_EQ(build("new").select(),
              QStringLiteral("INSERT INTO Fatura(Tarih, Aciklama2, Tutar)\r\nSELECT '01.01.2026', N'', 1.0000"));
    EXPECT_EQ(build("market").columns(), (QStringList{"Tarih", "Aciklama2", "Kasa", "Tutar"}));
    EXPECT_EQ(build("old").unwritten(), QStringList{QStringLiteral("Id")});
    EXPECT_EQ(fatura.columns(catalogue().edition(QStringLiteral("new"))), (QStringList{"Id", "Tarih", "Tutar", "Aciklama2"}));

    // One catalogued table written under a firm's own prefix, checked the same.
    SqlInsert named(fatura, catalogue().edition(QStringLiteral("old")), QStringLiteral("LG_001_01_"));
    named.add(QStringLiteral("Kasa"), QStringLiteral("1")).add(QStringLiteral("Tutar"), QStringLiteral("2"));
    EXPECT_EQ(named.select(), QStringLiteral("INSERT INTO LG_001_01_Fatura(Tutar)\r\nSELECT 2"));
    EXPECT_THROW(named.add(QStringLiteral("Yok"), QStringLiteral("1")), KvError);

    SqlInsert slip(fatura, catalogue().edition(QStringLiteral("new")));
    EXPECT_THROW(slip.add(QStringLiteral("Tutarr"), QStringLiteral("1")), KvError) << "a column the table does not have";
    EXPECT_NE(catalogue().find(QStringLiteral("VTMASTER.DBO.BANKALAR")), nullptr);
    EXPECT_EQ(catalogue().table(QStringLiteral("vtmaster.dbo.Bankalar")).columns(), (QStringList{"Kodu", "Adi"}));
    EXPECT_EQ(catalogue().tableNames().size(), 3);
    EXPECT_EQ(catalogue().find(QStringLiteral("Bankalar")), nullptr);
    EXPECT_THROW(catalogue().table(QStringLiteral("Yok")), KvError);
    EXPECT_THROW(catalogue().edition(QStringLiteral("v9")), KvError);
}

TEST(SqlInsert, CataloguesThatCannotBeRead)
{
    const struct {
        const char *text;
        const char *says;
    } cases[] = {
        {"Fatura Id, Tarih", "satır 1"},
        {"Fatura: Id\n\nFatura: Tarih", "iki kez"},
        {"Fatura: Id, Id", "iki kez"},
        {"Fatura: Id,\n Id", "satır 1: Fatura.Id iki kez"},
        {"Fatura: Id [v9]", "bilinmeyen sürüm: v9"},
        {"Fatura: Id []", "sürümü yok"},
        {"Fatura: Id Tarih", "sütun geçersiz"},
        {"Fa'tura: Id", "tablo adı geçersiz"},
    };
    for (const auto &c : cases) {
        try {
            ColumnCatalogue::parse(QString::fromUtf8(c.text), kEditions);
            ADD_FAILURE() << c.text << " was read";
        } catch (const KvError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.text << ": " << e.message();
        }
    }
}

TEST(SqlInsert, LayoutsOfTheirOwn)
{
    SqlInsert i(QStringLiteral("TBLX"));
    for (int n = 1; n <= 7; ++n)
        i.add(QStringLiteral("C%1").arg(n), QString::number(n));
    InsertLayout layout;
    layout.open = QStringLiteral("(\r\n   ");
    layout.columnsPerLine = 5;
    layout.columnLineBreak = QStringLiteral("\r\n   ");
    layout.close = QStringLiteral(") \r\n");
    layout.select = QStringLiteral(" SELECT \r\n");
    layout.valueSeparator = QStringLiteral(",\r\n");
    EXPECT_EQ(i.text(layout, QStringLiteral(" FROM RDB$DATABASE")),
              QStringLiteral("INSERT INTO TBLX(\r\n   C1, C2, C3, C4, C5, \r\n   C6, C7) \r\n SELECT \r\n1,\r\n2,\r\n3,\r\n4,"
                             "\r\n5,\r\n6,\r\n7 FROM RDB$DATABASE"));
    InsertLayout values = InsertLayout::valuesForm();
    values.values = QStringLiteral("  VALUES(");
    values.valueSeparator = QStringLiteral(",");
    EXPECT_EQ(SqlInsert(QStringLiteral("T")).add(QStringLiteral("A"), QStringLiteral("1")).text(values),
              QStringLiteral("INSERT INTO T(A)  VALUES(1)"));
}

// A run of statements on one builder (a document's lines): each statement is
// written as a builder of its own would write it, whatever it repeats of the
// last one's columns, and the checks still hold for what it does not repeat.
TEST(SqlInsert, AStatementBuiltAgainIsWrittenAsAFreshOne)
{
    SqlInsert i(QStringLiteral("T"));
    i("A", QStringLiteral("1"))("B", QStringLiteral("2"))("C", QStringLiteral("3"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(A, B, C)\r\nSELECT 1, 2, 3"));

    // The same columns, other values.
    i.again()("A", QStringLiteral("4"))("B", QStringLiteral("'x'"))("C", QStringLiteral("NULL"));
    EXPECT_EQ(i.select(QStringLiteral("FROM rdb$database")),
              QStringLiteral("INSERT INTO T(A, B, C)\r\nSELECT 4, 'x', NULL\r\nFROM rdb$database"));
    EXPECT_EQ(i.rowValues(), (QStringList{"4", "'x'", "NULL"}));

    // Fewer columns: the list ends where the statement does.
    i.again()("A", QStringLiteral("5"))("B", QStringLiteral("6"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(A, B)\r\nSELECT 5, 6"));
    EXPECT_EQ(i.columns(), (QStringList{"A", "B"}));

    // More, and in another order.
    i.again()("B", QStringLiteral("7"))("A", QStringLiteral("8"))("D", QStringLiteral("9"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(B, A, D)\r\nSELECT 7, 8, 9"));
    i.again()("B", QStringLiteral("1"))("A", QStringLiteral("2"))("D", QStringLiteral("3"))("E", QStringLiteral("4"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(B, A, D, E)\r\nSELECT 1, 2, 3, 4"));

    // A name spelt in another case is written as spelt.
    i.again()("B", QStringLiteral("1"))("a", QStringLiteral("2"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(B, a)\r\nSELECT 1, 2"));

    // Nothing named: no statement.
    i.again();
    EXPECT_TRUE(i.isEmpty());
    EXPECT_TRUE(i.select().isEmpty());

    // Names as strings and as text in the code meet each other.
    SqlInsert mixed(QStringLiteral("T"));
    mixed("ŞUBE", QStringLiteral("1")).add(QStringLiteral("İL"), QStringLiteral("2"));
    mixed.again().add(QStringLiteral("ŞUBE"), QStringLiteral("3"))("İL", QStringLiteral("4"));
    EXPECT_EQ(mixed.select(), QStringLiteral("INSERT INTO T(ŞUBE, İL)\r\nSELECT 3, 4"));
    mixed.again()("ŞUBE", QStringLiteral("5"))("IL", QStringLiteral("6"));
    EXPECT_EQ(mixed.select(), QStringLiteral("INSERT INTO T(ŞUBE, IL)\r\nSELECT 5, 6"));
}

TEST(SqlInsert, AStatementBuiltAgainStillRefusesAColumnNamedTwice)
{
    const struct {
        const char *name;
        QStringList first, again; // the second statement's last column is the second value of one before it
    } cases[] = {
        {"the repeated prefix then a name of it", {"A", "B", "C"}, {"A", "B", "A"}},
        {"the repeated prefix then a name of it in another case", {"A", "B", "C"}, {"A", "B", "b"}},
        {"after leaving the repeated columns", {"A", "B", "C"}, {"A", "X", "A"}},
        {"the last statement's next column, named twice", {"A", "B", "C"}, {"B", "A", "B"}},
        {"Turkish letters", {"ŞUBE", "IL"}, {"ŞUBE", "şube"}},
    };
    for (const auto &c : cases) {
        SqlInsert i(QStringLiteral("T"));
        for (const QString &column : c.first)
            i.add(column, QStringLiteral("1"));
        i.again();
        for (qsizetype n = 0; n + 1 < c.again.size(); ++n)
            EXPECT_NO_THROW(i.add(c.again.at(n), QStringLiteral("1"))) << c.name;
        EXPECT_THROW(i.add(c.again.last(), QStringLiteral("2")), KvError) << c.name;
    }
    // The same through names in the code.
    SqlInsert i(QStringLiteral("T"));
    i("A", QStringLiteral("1"))("B", QStringLiteral("2"));
    i.again()("A", QStringLiteral("1"));
    EXPECT_THROW(i("a", QStringLiteral("2")), KvError);
}

TEST(SqlInsert, AStatementBuiltAgainKeepsTheCatalogueChecks)
{
    const CatalogueTable &fatura = catalogue().table(QStringLiteral("FATURA"));
    SqlInsert i(fatura, catalogue().edition(QStringLiteral("old")));
    const auto line = [&](const QString &tutar) {
        i.again()("Tarih", QStringLiteral("'01.01.2026'"))("Aciklama2", QStringLiteral("N''"))("Tutar", tutar);
    };
    line(QStringLiteral("1.0000"));
    line(QStringLiteral("2.0000"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO Fatura(Tarih, Tutar)\r\nSELECT '01.01.2026', 2.0000"))
        << "a column the edition lacks is left out of every statement";
    i.again()("Tarih", QStringLiteral("1"));
    EXPECT_THROW(i("Tutarr", QStringLiteral("1")), KvError) << "a column the table does not have";

    // A statement of several rows leaves nothing to repeat: its rows are
    // checked against each other when it is written.
    SqlInsert rows(QStringLiteral("T"));
    rows("A", QStringLiteral("1"))("B", QStringLiteral("2")).nextRow()("A", QStringLiteral("3"))("B", QStringLiteral("4"));
    rows.again()("A", QStringLiteral("5"))("B", QStringLiteral("6"));
    EXPECT_EQ(rows.select(), QStringLiteral("INSERT INTO T(A, B)\r\nSELECT 5, 6"));
    rows.nextRow()("A", QStringLiteral("7"));
    EXPECT_THROW(rows.select(), KvError) << "the second row names other columns";
    // A next row's names are its own, even where they would continue the
    // last statement's columns.
    SqlInsert odd(QStringLiteral("T"));
    odd("A", QStringLiteral("1"))("B", QStringLiteral("2"));
    odd.again()("A", QStringLiteral("3")).nextRow()("B", QStringLiteral("4"));
    EXPECT_EQ(odd.columns(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(odd.rowValues(1), QStringList{QStringLiteral("4")});
}

TEST(SqlInsert, AStatementBuiltAgainInAnotherLayout)
{
    SqlInsert i(QStringLiteral("T"));
    for (int n = 1; n <= 4; ++n)
        i.add(QStringLiteral("C%1").arg(n), QString::number(n));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(C1, C2, C3, C4)\r\nSELECT 1, 2, 3, 4"));
    InsertLayout lines;
    lines.columnsPerLine = 2;
    lines.columnLineBreak = QStringLiteral("\r\n ");
    lines.columnSeparator = QStringLiteral(",");
    EXPECT_EQ(i.text(lines), QStringLiteral("INSERT INTO T(C1,C2,\r\n C3,C4)\r\nSELECT 1, 2, 3, 4"));
    EXPECT_EQ(i.values(), QStringLiteral("INSERT INTO T(C1, C2, C3, C4)\r\nVALUES(1, 2, 3, 4)"));
    i.again();
    for (int n = 1; n <= 4; ++n)
        i.add(QStringLiteral("C%1").arg(n), QString::number(n * 10));
    EXPECT_EQ(i.text(lines), QStringLiteral("INSERT INTO T(C1,C2,\r\n C3,C4)\r\nSELECT 10, 20, 30, 40"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(C1, C2, C3, C4)\r\nSELECT 10, 20, 30, 40"));
    // A copy writes its own columns, not those its original last wrote.
    SqlInsert copy = i;
    copy.again()("C1", QStringLiteral("1"));
    EXPECT_EQ(copy.select(), QStringLiteral("INSERT INTO T(C1)\r\nSELECT 1"));
    EXPECT_EQ(i.select(), QStringLiteral("INSERT INTO T(C1, C2, C3, C4)\r\nSELECT 10, 20, 30, 40"));
}
