// The LOGO connection and naming: settings, firm and period resolution and
// padding, the table names of both layouts, the filter tails and the small
// lookups the other LOGO operations share.
#include "KvError.h"
#include "LogoNames.h"
#include "LogoTestSupport.h"
#include "RecordErrors.h"

using namespace logotest;

namespace {
// An empty fixture: it adds nothing to LogoTest and exists so that the tests which need a
// connector report under one suite name. Tests of pure text and lookups below use plain TEST and
// need no fixture.
class LogoConnection : public LogoTest {};

TEST(LogoNames, PrefixesAndTablesOfBothLayouts)
{
    // The last argument picks the layout. With false, view() puts totals under LV_, as in
    // LV_001_03_GNTOTCL; with true, as for the names built further down, the same method answers
    // with LG_.
    const LogoNames n(QStringLiteral("001"), QStringLiteral("03"), false);
    // The first flag puts the period in, the second adds the LG_ frame with its closing
    // underscore. (true, true) gives LG_001_03_, while (false, false) leaves the bare firm, 001.
    EXPECT_EQ(n.prefix(true, true), "LG_001_03_");
    EXPECT_EQ(n.prefix(false, true), "LG_001_");
    EXPECT_EQ(n.prefix(true, false), "001_03");
    EXPECT_EQ(n.prefix(false, false), "001");
    // table() decides by itself whether a period belongs in the name: customers are kept per firm,
    // so CLCARD gets 001 alone, while INVOICE gets 001_03. Callers pass the bare name and never
    // the prefix.
    EXPECT_EQ(n.table(QStringLiteral("CLCARD")), "LG_001_CLCARD");
    EXPECT_EQ(n.table(QStringLiteral("INVOICE")), "LG_001_03_INVOICE");
    EXPECT_EQ(n.view(QStringLiteral("GNTOTCL")), "LV_001_03_GNTOTCL");
    // For names table() cannot place, the caller states the level by the method chosen: extra()
    // writes firm and period, firmExtra() the firm alone.
    EXPECT_EQ(n.extra(QStringLiteral("TBLTALEPBASLIK")), "LG_001_03_TBLTALEPBASLIK");
    EXPECT_EQ(n.firmExtra(QStringLiteral("TBLEFATURAGONDERICI")), "LG_001_TBLEFATURAGONDERICI");
    EXPECT_THROW(n.table(QStringLiteral("TBLLOG")), KvError) << "not a LOGO table: no guess at firm or period";

    const LogoNames older(QStringLiteral("001"), QStringLiteral("03"), true);
    EXPECT_EQ(older.view(QStringLiteral("STINVTOT")), "LG_001_03_STINVTOT");

    // A firm or period that is not a number never becomes part of a name.
    EXPECT_THROW(LogoNames(QStringLiteral("001_X"), QStringLiteral("03"), false), KvConfigError);
    // The refusal comes from the constructor, so no object exists whose names would carry the
    // semicolon into a statement.
    EXPECT_THROW(LogoNames(QStringLiteral("001"), QStringLiteral("0;3"), false), KvConfigError);
}

TEST(LogoNames, InsertsGoToTheFirmsCataloguedTable)
{
    const LogoNames n(QStringLiteral("001"), QStringLiteral("03"), false);
    // add() takes the value as finished SQL text: the quotes around 'A' are the caller's, and the
    // 7 below goes in bare. select() then joins columns and values into one INSERT ... SELECT over
    // two lines.
    EXPECT_EQ(n.insert(QStringLiteral("UNITSETF")).add(QStringLiteral("CODE"), QStringLiteral("'A'")).select(),
              QStringLiteral("INSERT INTO LG_001_UNITSETF(CODE)\r\nSELECT 'A'"));
    EXPECT_EQ(n.insert(QStringLiteral("UNITSETL")).add(QStringLiteral("LOGICALREF"), QStringLiteral("7")).select(),
              QStringLiteral("INSERT INTO LG_001_UNITSETL(LOGICALREF)\r\nSELECT 7"));
    // An unknown column is refused in add(), before any text is asked for. The next check shows
    // that a name table() resolves, CLCARD, may still be refused by insert().
    EXPECT_THROW(n.insert(QStringLiteral("UNITSETL")).add(QStringLiteral("NOSUCH"), QStringLiteral("1")), KvError);
    EXPECT_THROW(n.insert(QStringLiteral("CLCARD")), KvError) << "not a table the connector writes";
}

TEST_F(LogoConnection, ConnectReadsTheSettingsAndResolvesFirmAndPeriod)
{
    Logo k("[DATABASE]\r\nLOGOGO2=1\r\nBELGENO=1\r\n");
    // Both module numbers are set to other values first, so that the 2 and 9 expected below can
    // only come from ConnectToDB() overwriting them.
    k.dm->FSatisModulID = 12;
    k.dm->FTahsilatModulID = 4;
    k.dm->ConnectToDB();
    EXPECT_EQ(k.opened.serverType, ssMSSQL);
    EXPECT_EQ(k.opened.database, "LOGODB");
    EXPECT_EQ(k.opened.server, "erp");
    // The whole list is compared, so order and number count: the firm and period lookup first,
    // then the session option, and nothing else on connecting.
    EXPECT_EQ(k.db->statements, (QStringList{firmaDonemSql(), QStringLiteral("SET ARITHABORT ON")}));
    EXPECT_EQ(k.dm->FFirma, "001");
    EXPECT_EQ(k.dm->FDonem, "03");
    EXPECT_EQ(k.dm->GetTablePrefix(true, true), "LG_001_03_");
    EXPECT_EQ(k.dm->GetTablePrefix(false, true), "LG_001_");
    EXPECT_EQ(k.dm->FSatisModulID, 2);
    EXPECT_EQ(k.dm->FTahsilatModulID, 9);
    EXPECT_EQ(k.dm->FSiparisModulID, 43);
    EXPECT_TRUE(k.dm->LogoGO2());
    EXPECT_TRUE(k.dm->AutoBelgeNo());
    k.expectSound();

    // With neither switch in the settings, both read as off.
    Logo plain;
    plain.connect();
    EXPECT_FALSE(plain.dm->LogoGO2());
    EXPECT_FALSE(plain.dm->AutoBelgeNo());
}

// The apostrophe is doubled inside the literal, O'Neil becoming N'O''Neil A.Ş.', and the N prefix
// keeps the Turkish letters. For 2026 the start date is put together on the server as
// '01.01.2026'.
TEST(LogoConnectionText, PeriodLookupTakesTheFirstPeriodOfTheYearAndQuotesTheNames)
{
    // Once next year's period exists two periods begin after 1 January: the
    // earliest of them is this year's, and the lookup must not fail on two rows.
    EXPECT_EQ(LogoSql::firmaDonem(QStringLiteral("O'Neil A.Ş."), QStringLiteral("2026")),
              QStringLiteral("Set DateFormat DMY  Declare @Firma VarChar(256), @Donem VarChar(8), @FirmaID Int, "
                             "@DonemID Int  Set @Firma = N'O''Neil A.Ş.' Set @Donem = N'2026' Set @FirmaID = (Select "
                             "NR From L_CAPIFIRM WHERE NAME = @Firma)  Set @DonemID = (Select TOP 1 NR From "
                             "L_CAPIPERIOD WHERE FIRMNR = @FirmaID AND BEGDATE >= '01.01.' + @Donem ORDER BY BEGDATE) "
                             " Select @Firma As FIRMA, @Donem AS DONEM, @FirmaID AS FIRMAID, @DonemID AS DONEMID"));
}

TEST_F(LogoConnection, FirmAndPeriodNumbersAreFittedAndPadded)
{
    // A row holds the two numbers the lookup answers with and the texts that must end up in FFirma
    // and FDonem.
    struct Case {
        QVariant firma, donem;
        const char *wantFirma, *wantDonem;
    };
    // The firm is brought to three characters and the period to two. 12 gains a zero and becomes
    // 012; 12345 is cut to 123 and period 123 to 12; a null answer ends as all zeros.
    const Case cases[] = {
        {12, 1, "012", "01"},
        {QVariant(), QVariant(), "000", "00"}, // a firm or year LOGO does not know
        {12345, 123, "123", "12"},             // fitted: the first characters stay
        {7, 10, "007", "10"},
    };
    for (const Case &t : cases) {
        // A new connector for each row, since the firm and period are resolved while connecting.
        Logo k(QByteArray(), t.firma, t.donem);
        k.connect();
        EXPECT_EQ(k.dm->FFirma, t.wantFirma) << t.firma.toString().toStdString();
        EXPECT_EQ(k.dm->FDonem, t.wantDonem) << t.donem.toString().toStdString();
    }

    // setFirmaDonem pads without cutting and changes no connection.
    Logo k;
    k.connect();
    // Here 12 and 1 are padded as on connecting, but the later 1234 stays four characters long,
    // where the lookup's answer would have been cut to 123.
    k.dm->setFirmaDonem(12, 1);
    EXPECT_EQ(k.dm->GetTablePrefix(true, false), "012_01");
    k.dm->setFirmaDonem(1234, QStringLiteral("123"));
    EXPECT_EQ(k.dm->GetTablePrefix(true, true), "LG_1234_123_");
    EXPECT_THROW(k.dm->setFirmaDonem(QStringLiteral("1; DROP TABLE X"), 1), KvError);
    // The firm is valid and the period is not. That the prefix still reads 1234_123 afterwards
    // shows both numbers are checked before either is stored.
    EXPECT_THROW(k.dm->setFirmaDonem(1, -2), KvError);
    EXPECT_EQ(k.dm->GetTablePrefix(true, false), "1234_123") << "a refused number changes nothing";
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(LogoConnection, WithoutAFirmNameOrDatabase)
{
    // A firm name of blanks counts as none: the lookup is not sent, leaving the session option as
    // the one statement.
    Logo k("[DATABASE]\r\nDATABASE=LOGODB\r\nSERVER=erp\r\nFIRMAADI=  \r\n");
    k.dm->ConnectToDB();
    ASSERT_NE(k.dm->conn(), nullptr) << "the connection stays open";
    EXPECT_EQ(k.db->statements, QStringList{QStringLiteral("SET ARITHABORT ON")});
    // A single "0" means no lookup took place; a lookup that found nothing gives the padded 000
    // and 00 instead.
    EXPECT_EQ(k.dm->FFirma, "0");
    EXPECT_EQ(k.dm->FDonem, "0");

    Logo none("[DATABASE]\r\nDATABASE=\r\nSERVER=erp\r\n");
    none.dm->ConnectToDB();
    EXPECT_EQ(none.dm->conn(), nullptr);
    EXPECT_EQ(none.db, nullptr) << "no session is opened without a database";
    // LOGO's module numbers are set even when no session is opened, so callers may read them
    // without a connection.
    EXPECT_EQ(none.dm->FSatisModulID, 2);
}

TEST_F(LogoConnection, FilterTailsGetTheirLogoColumnOnce)
{
    // OP picks the comparison: 0 is "starts with", 2 "contains", 4 "equals". FIELD is numbered per
    // section, so 1 means NAME for products but DEFINITION_ for banks.
    Logo &k = make("[CARIFILTRE]\r\nOP=0\r\nFIELD=12\r\nVALUE=IST\r\n[STOKFILTRE]\r\nOP=4\r\nFIELD=1\r\nVALUE=Çay\r\n"
                   "[BANKAFILTRE]\r\nOP=2\r\nFIELD=3\r\nVALUE=GAR\r\n");
    EXPECT_EQ(k.dm->FReadCariFilter, "CITY LIKE 'IST%'");
    EXPECT_EQ(k.dm->FReadStokFilter, "NAME = 'Çay'");
    EXPECT_EQ(k.dm->FReadBankaFilter, "SPECODE LIKE '%GAR%'");
    // make() has connected already, so these are reconnects. The tail must be built from the
    // settings again and not from its previous text, or CITY LIKE would stand there twice.
    k.dm->ConnectToDB();
    k.dm->ConnectToDB();
    EXPECT_EQ(k.dm->FReadCariFilter, "CITY LIKE 'IST%'") << "a reconnect does not prefix again";
    EXPECT_EQ(k.dm->FReadBankaFilter, "SPECODE LIKE '%GAR%'");

    // The export puts the tail on the customer table's alias.
    k.db->statements.clear();
    MemoryStream S;
    k.dm->CreateCariStream(S, QStringLiteral("0"));
    ASSERT_EQ(k.sent().size(), 1);
    EXPECT_TRUE(k.sent()[0].contains(QStringLiteral(" AND C.LOGICALREF > 0 AND C.CITY LIKE 'IST%' ORDER BY C.LOGICALREF")))
        << k.sent()[0].toStdString();

    // Other columns by FIELD, one case each of the three tables.
    struct Case {
        const char *section;
        int field;
        const char *want;
    };
    // The numbers follow no column order: customer field 8 is SPECODE5 and field 10 is SPECODE2.
    // The mapping has to be looked up and cannot be computed from the number.
    const Case cases[] = {{"CARIFILTRE", 0, "CODE"},     {"CARIFILTRE", 2, "DEFINITION_"}, {"CARIFILTRE", 8, "SPECODE5"},
                          {"CARIFILTRE", 10, "SPECODE2"}, {"STOKFILTRE", 2, "SPECODE"},     {"STOKFILTRE", 7, "SPECODE4"},
                          {"BANKAFILTRE", 1, "DEFINITION_"}};
    for (const Case &t : cases) {
        Logo &f = make(QStringLiteral("[%1]\r\nOP=4\r\nFIELD=%2\r\nVALUE=X\r\n").arg(t.section).arg(t.field).toUtf8());
        // The three tails live in separate members, so the section name decides which one to read.
        const QString tail = QString::fromLatin1(t.section) == "CARIFILTRE"   ? f.dm->FReadCariFilter
                             : QString::fromLatin1(t.section) == "STOKFILTRE" ? f.dm->FReadStokFilter
                                                                              : f.dm->FReadBankaFilter;
        EXPECT_EQ(tail, QString::fromLatin1(t.want) + QStringLiteral(" = 'X'")) << t.section << t.field;
    }
}

TEST_F(LogoConnection, AFilterFieldLogoDoesNotOfferIsASettingsError)
{
    // Built directly and not through make(), because the connect itself is what has to throw. The
    // try block is there to read the message, which must name the section and key to correct.
    Logo k("[STOKFILTRE]\r\nOP=0\r\nFIELD=9\r\nVALUE=A\r\n");
    try {
        k.dm->ConnectToDB();
        FAIL() << "FIELD 9 of the product filter has no LOGO column";
    } catch (const KvConfigError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("STOKFILTRE/FIELD"))) << e.message().toStdString();
    }
    // Without a value there is no tail, and no column is needed.
    Logo quiet("[STOKFILTRE]\r\nOP=0\r\nFIELD=9\r\n");
    EXPECT_NO_THROW(quiet.connect());
}

TEST(LogoLookups, EndOfDayKindsToLogoModules)
{
    // Never connected: the mapping needs neither session nor settings.
    Logo k;
    // The index is the kind passed in: 1 gives 2, 3 gives 157, 10 gives 9996. Entries 0 and 11 lie
    // just outside the known range and give -1, as does a negative kind.
    const int want[] = {-1, 2, 4, 157, 3, 5, 158, 6, 7, 9, 9996, -1};
    for (int g = 0; g <= 11; ++g)
        EXPECT_EQ(k.dm->GunSOnuToModul(g), want[g]) << g;
    EXPECT_EQ(k.dm->GunSOnuToModul(-5), -1);
}

TEST_F(LogoConnection, FirmPeriodAndAccountTexts)
{
    Logo &k = make();
    EXPECT_EQ(k.dm->firmaNamesSQL(), "Select NR AS ID, NAME AS FIRMAADI from L_CAPIFIRM");
    EXPECT_EQ(k.dm->firmaNameSQL(), k.dm->firmaNamesSQL());
    EXPECT_EQ(k.dm->donemNamesSQL(), "Select   NR AS ID, FIRMNR AS FIRMANO, Convert(VarChar, BEGDATE, 104) + ' - ' + "
                                     "Convert(VarChar, ENDDATE, 104) AS DONEMADI  from L_CAPIPERIOD");
    // The account plan belongs to the firm, so its table carries 001 and no period.
    EXPECT_EQ(k.dm->hesapPlaniSQL(),
              "Select CODE AS Kod, DEFINITION_ AS Aciklama  from LG_001_EMUHACC WHERE ACTIVE = 0");

    const QString firm = QStringLiteral("Select NAME From L_CAPIFIRM WHERE NR = 4");
    // The recorded session answers by exact statement text. Firm 4 is therefore found only if the
    // connector builds this very text; firm 5 has no answer and stands for a missing row.
    k.db->answer(firm, {"NAME"}, {{QStringLiteral("ACME")}});
    EXPECT_EQ(k.dm->getFirmaName(4), "ACME");
    EXPECT_EQ(k.dm->getFirmaName(QStringLiteral("5")), "BİLİNMİUOR") << "the system's own text for no row";
    // Text is accepted as a key when it is a number, like "5" above. This one is refused before
    // sending, as the statement list at the end of the test shows.
    EXPECT_THROW(k.dm->getFirmaName(QStringLiteral("5 OR 1=1")), KvError);

    const QString bank = QStringLiteral("Select CODE FROM LG_001_BNCARD WHERE LOGICALREF = 8");
    k.db->answer(bank, {"CODE"}, {{QStringLiteral("GAR")}});
    EXPECT_EQ(k.dm->BankaKodu(8), "GAR");
    // A missing bank gives an empty code, unlike a missing firm, which gives a fixed text.
    EXPECT_EQ(k.dm->BankaKodu(9), "");
    EXPECT_EQ(k.sent(), (QStringList{firm, QStringLiteral("Select NAME From L_CAPIFIRM WHERE NR = 5"), bank,
                                     QStringLiteral("Select CODE FROM LG_001_BNCARD WHERE LOGICALREF = 9")}));
}

TEST_F(LogoConnection, OperationsWithoutALogoBody)
{
    Logo &k = make();
    // Two outcomes must be told apart by callers: these operations answer with nothing and send
    // nothing, while kasaAdiSQL() and BankaAdi() further down throw.
    EXPECT_EQ(k.dm->YeniSatisBelgeNo(), "");
    EXPECT_EQ(k.dm->YeniAlisBelgeNo(), "");
    EXPECT_EQ(k.dm->YeniSatisIadeBelgeNo(), "");
    EXPECT_EQ(k.dm->YeniCariGirisBelgeNo(), "");
    EXPECT_EQ(k.dm->hizliMenuSQL(), "");
    EXPECT_FALSE(k.dm->ExtraTablesWithCollation());
    MemoryStream O;
    k.dm->readSevkiyat(O);
    EXPECT_EQ(O.Size(), 0);
    EXPECT_THROW(k.dm->kasaAdiSQL(1), KvAbstractCallError);
    EXPECT_THROW(k.dm->BankaAdi(1), KvAbstractCallError);
    EXPECT_TRUE(k.sent().isEmpty());
}
} // namespace

namespace {
// The structural check of reads, as the LOGO schema asks for it: tables after
// FROM and JOIN, with or without firm and period, and columns read through
// an alias that names one table.
TEST(LogoSchema, ReadsAreCheckedAgainstTheFixture)
{
    struct Case {
        const char *sql;
        const char *problem; // nullptr: sound
    };
    // The sound rows cover a view, a table without firm, a derived table whose alias A names no
    // schema table, and a comma join. The others each hold one wrong name.
    const Case cases[] = {
        {"Select C.CODE, B.DEBIT from LG_001_CLCARD C LEFT OUTER JOIN LV_001_03_GNTOTCL B ON B.CARDREF = C.LOGICALREF",
         nullptr},
        {"Select NR From L_CAPIFIRM WHERE NAME = 'x'", nullptr},
        {"SELECT * FROM (SELECT S.CODE FROM LG_001_ITEMS S) AS A WHERE A.CODE = 'x'", nullptr},
        {"Select X.CODE from LG_001_ORFICHE O, LG_001_ITEMS X WHERE X.LOGICALREF = O.LOGICALREF", nullptr},
        {"Select C.CODE from LG_001_CLCARDS C", "table LG_001_CLCARDS is not in the schema"},
        {"Select C.KODU from LG_001_CLCARD C", "column LG_001_CLCARD.KODU is not in the schema"},
        {"Select 1 from LG_001_CLCARD C INNER JOIN LG_SLSMAN P ON P.NAME = C.CODE",
         "column LG_SLSMAN.NAME is not in the schema"},
        {"Select 1 from LG_001_03_TBLLOG Z WHERE Z.MODULE = 1", "column LG_001_03_TBLLOG.MODULE is not in the schema"},
    };
    for (const Case &t : cases) {
        const QStringList problems = TsqlStructure::problems(QString::fromUtf8(t.sql), &schema());
        if (!t.problem) {
            EXPECT_TRUE(problems.isEmpty()) << t.sql << ": " << problems.join(u'\n').toStdString();
        } else {
            // Exactly one problem: a correct name beside the wrong one must not be reported. The
            // text names the table and not the alias, so C.KODU appears as LG_001_CLCARD.KODU.
            ASSERT_EQ(problems.size(), 1) << t.sql << ": " << problems.join(u'\n').toStdString();
            EXPECT_TRUE(problems[0].contains(QLatin1String(t.problem))) << problems[0].toStdString();
        }
    }
}
} // namespace
