// The structural check itself: each fault it exists for is caught, and a
// sound script passes.
#include "CodesTestSupport.h"
#include "TsqlStructure.h"

#include <gtest/gtest.h>

namespace {
// The fixture's tables and the ones the connector writes, from its catalogue.
const TsqlSchema &codesSchema()
{
    // The fixture is read on the first call and kept as a static, so the cases here and the
    // connector tests check against the same tables and columns.
    return codestest::schema();
}

// One script and what the check must say of it. The name also becomes part of the test's name, so
// two cases may not differ only in spaces or punctuation: "a b" and "a-b" would both turn into
// a_b, and GoogleTest refuses duplicate names.
struct Case {
    const char *name;
    // Goes through the checker as text and never reaches a server, so it needs the right structure
    // but no sensible meaning.
    const char *script;
    const char *problem; // a part of the one problem expected; nullptr: sound
};

// A faulty script carries a single fault, because the test wants exactly one problem back. The
// first sound script gathers what could mislead a simple scan: the doubled quote in N'it''s', the
// END of a CASE that closes no BEGIN, the comma inside (Select 1, 2), which leaves the UNION row
// at two values for two columns, and the apostrophe in the closing comment, which opens no string.
const Case kCases[] = {
    {"sound", "Set DateFormat DMY\nDECLARE @OK1 Int, @BaslikID Int\nSet @OK1 = ISNULL((Select Id From OzelKodlar "
              "Where Kod = N'it''s'), -1)\nif @OK1 = -1\nBegin\n  Insert Into OzelKodlar(Durum, KodNo, Tip, Kod) "
              "Values(0, 1, 23,N'A')\nEnd\nINSERT INTO FaturaHareket(BaslikId, BirimId)\nSELECT @BaslikID, "
              "CASE WHEN 1 = 1 THEN 2 ELSE 3 END\nUNION ALL SELECT @BaslikID, (Select 1, 2)\n-- it's a comment",
     nullptr},
    {"open quote", "SELECT N'abc", "quote not closed"},
    {"open parenthesis", "SELECT (1 + (2)", "'(' not closed"},
    {"closing parenthesis", "SELECT 1)", "')' without '('"},
    {"BEGIN without END", "IF 1 = 1\nBEGIN\nSELECT 1", "BEGIN without END"},
    {"END without BEGIN", "SELECT 1\nEND", "END without BEGIN"},
    {"spelling of a variable", "DECLARE @KasaId Int\nSet @KasaID = 1", "@KasaID is declared as @KasaId"},
    {"undeclared variable", "DECLARE @A Int\nSet @B = 1", "@B is not declared"},
    {"declared twice", "DECLARE @A Int, @B VarChar(10)\nDECLARE @a Int", "@a declared again"},
    {"fewer values", "INSERT INTO OzelKodlar(Durum, KodNo, Tip, Kod) Values(0, 1, 23)", "4 columns and 3 values"},
    {"UNION row with more values",
     "INSERT INTO FaturaHareket(BaslikId, BirimId)\nSELECT 1, 2\nUNION ALL SELECT 1, 2, 3", "2 columns and 3 values"},
    {"unknown table", "INSERT INTO FaturaBasliklar(Durum) SELECT 0", "table FaturaBasliklar is not in the schema"},
    {"unknown column", "INSERT INTO vtmaster.dbo.Bankalar(Kodu, Ad) VALUES('1', 'x')", "Bankalar.Ad is not in"},
    // What a statement reads.
    {"reads sound",
     "Select  B.ID, TARIH, B.PLASIYER, P.SubeId AS DEPO,  (Select SUM(T.MIKTAR * BX.Fiyat1) from TBLTALEPDETAY T "
     "LEFT OUTER JOIN Birimler BX ON BX.Id = T.BIRIMID WHERE T.BASLIKID = B.ID) AS TUTAR  from TBLTALEPBASLIK B  "
     "LEFT OUTER JOIN Personel P ON P.Id = B.PLASIYER  WHERE B.ID = 9 ORDER BY TUTAR",
     nullptr},
    {"unknown table read", "SELECT Id FROM Carilerim", "table Carilerim is not in the schema"},
    {"unknown column through an alias", "SELECT C.Kod FROM Cariler C", "column Cariler.Kod is not in the schema"},
    {"unknown column alone", "SELECT Kod FROM Cariler WHERE Durum = 0", "column Kod is not in the schema"},
    {"column of two joined tables",
     "Select T.*, StokId AS STOKID2  from TBLTALEPDETAY T  LEFT OUTER JOIN Birimler B ON B.ID = T.BIRIMID  "
     "WHERE BASLIKID = 9",
     "column StokId is ambiguous: TBLTALEPDETAY, Birimler"},
    {"the same column named with its table",
     "Select T.*, B.StokId AS STOKID2  from TBLTALEPDETAY T  LEFT OUTER JOIN Birimler B ON B.ID = T.BIRIMID  "
     "WHERE BASLIKID = 9",
     nullptr},
    // An ON sees only the tables joined so far; a subquery's column is
    // looked up in its own tables first, then in those around it.
    {"ON sees the tables joined so far",
     "SELECT S.StokAdi FROM Stoklar S JOIN Birimler B ON B.StokId = S.Id AND Carpan = 1 JOIN StokHareketleri H ON "
     "H.StokId = S.Id",
     nullptr},
    {"ON of the second table", "SELECT S.StokAdi FROM Stoklar S JOIN Birimler B ON B.StokId = S.Id JOIN "
                               "StokHareketleri H ON H.StokId = S.Id AND Carpan = 1",
     "column Carpan is ambiguous: Birimler, StokHareketleri"},
    {"correlated subquery",
     "SELECT Kodu, (SELECT Bakiye FROM CariHesapListesiOzet O WHERE O.Id = Kodu) AS B FROM Cariler", nullptr},
    {"output names, keywords, types and date parts",
     "SELECT TOP 1 CASE Durum WHEN 0 THEN Kodu ELSE '' END KOD, Convert(varchar, GetDate(), 104) TARIH, "
     "DATEPART(year, GetDate()) AS YIL, CAST(Id AS VarChar(10)) ID FROM Cariler WITH (NOLOCK) "
     "WHERE Adi COLLATE Turkish_CI_AS LIKE N'A%' AND Unvani IS NOT NULL",
     nullptr},
    {"a cursor is no table",
     "DECLARE @B1 VarChar(32)\nDECLARE C CURSOR FOR SELECT Adi FROM Birimler\nOPEN C\nFETCH NEXT FROM C INTO @B1\n"
     "CLOSE C\nDEALLOCATE C",
     nullptr},
    {"UPDATE of a known table", "UPDATE Cariler SET Kodux = 1 WHERE Id = 2", "column Kodux is not in the schema"},
};

class StructureCase : public ::testing::TestWithParam<Case> {};

TEST_P(StructureCase, FindsExactlyTheFault)
{
    const QStringList problems = TsqlStructure::problems(QString::fromUtf8(GetParam().script), &codesSchema());
    if (!GetParam().problem) {
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        return;
    }
    // The assertion ends the test here when the list is empty, since first() below needs an
    // element. A second problem fails too: one fault must not set off follow-on reports, as if
    // @KasaID were called both misspelled and undeclared.
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.first().contains(QString::fromUtf8(GetParam().problem))) << problems.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, StructureCase, ::testing::ValuesIn(kCases),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so "open quote" becomes open_quote. The cast
                             // matters because isalnum is undefined for a negative char other than
                             // EOF.
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// A catalogue that misspells a column of the ERP, or names a table the ERP
// lacks, is found against the fixture; the connector's own is sound.
TEST(CodesSchema, ACatalogueColumnTheErpLacksIsFound)
{
    // Each line names a table and, after the colon, its columns. The first has one known and one
    // unknown column, the second is sound and the third names an unknown table.
    const ColumnCatalogue misspelled = ColumnCatalogue::parse(
        QStringLiteral("FaturaBaslik: Durum, TeslimatAdr\nvtmaster.dbo.Bankalar: Kodu\nFaturaBasliklar: Id"));
    // A missing column is reported as table and column, a missing table by its name alone, without
    // a further entry for its Id.
    EXPECT_EQ(codesSchema().lacking(misspelled), (QStringList{"FaturaBaslik.TeslimatAdr", "FaturaBasliklar"}));
    EXPECT_TRUE(codesSchema().lacking(CodesTables::catalogue()).isEmpty());
}

TEST(CodesSchema, NamesCatalogTablesWithOrWithoutDbo)
{
    const TsqlSchema &s = codesSchema();
    // Case makes no difference: the catalog is found as VTMASTER here and as vtmaster below.
    EXPECT_TRUE(s.hasColumn(QStringLiteral("VTMASTER.dbo.Bankalar"), QStringLiteral("adi")));
    // Two dots leave the owner out, which SQL Server resolves to the default schema; the lookup
    // treats it like dbo.
    EXPECT_TRUE(s.hasColumn(QStringLiteral("vtmaster..Bankalar"), QStringLiteral("Kodu")));
    EXPECT_TRUE(s.hasColumn(QStringLiteral("dbo.FaturaBaslik"), QStringLiteral("SonKullaniciId")));
    // The firm database's tables are not the catalog's.
    EXPECT_FALSE(s.hasTable(QStringLiteral("Bankalar")));
    EXPECT_FALSE(s.hasColumn(QStringLiteral("Cekler"), QStringLiteral("Tutar")));
}
} // namespace
