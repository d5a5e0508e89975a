// The VEGA connection: settings, firm and period as table-name prefixes, the
// read filters' columns, the columns the connector adds to the salesman and
// branch tables, module numbers and the ERP-side duplicate lookup.
#include "IniFile.h"
#include "KvError.h"
#include "VegaTestSupport.h"

using namespace vegatest;

namespace {
// Drives the VEGA connector against a database whose answers the test supplies: each test builds a
// Vega from settings text, opens it, and checks the state it holds or the exact statements it
// sent. The firm and period ids read during ConnectToDB become the table prefixes, so connecting
// comes before any check that names a table. Rows and failures are tied to statement text and have
// to be set before the call that needs them. Sent statements pile up on the connection, so a test
// that checks two steps clears the list between them.
class VegaConnection : public VegaTest {};

TEST_F(VegaConnection, FirmAndPeriodIdsBecomeThePrefixesAndAreSaved)
{
    // The two numbers are the ids the firm lookup answers with. They are padded to four digits
    // behind F and D, so 1 gives F0001 and 3 gives D0003.
    Vega k(QByteArray(), 1, 3);
    k.dm->ConnectToDB();
    EXPECT_EQ(k.opened.serverType, ssMSSQL);
    EXPECT_EQ(k.opened.database, "VEGA");
    EXPECT_EQ(k.opened.server, "erp");
    // Comparing the whole list also pins the count: connecting costs one statement, the firm and
    // period lookup.
    EXPECT_EQ(k.db->statements, QStringList{kFirmaDonemSql});
    EXPECT_EQ(k.dm->FFirma, "F0001");
    EXPECT_EQ(k.dm->FDonem, "D0003");
    EXPECT_EQ(k.dm->FSatisModulID, 2);
    EXPECT_EQ(k.dm->FTahsilatModulID, 1);
    // The ids as the ERP gave them go back to the settings file.
    TIniFile ini(k.home.file(QStringLiteral("KORVANE.DAT")));
    // The file gets the plain ids, not the padded prefixes. "?" is the fallback for a missing key,
    // so reading it back would mean the key was not written.
    EXPECT_EQ(ini.ReadString("DATABASE", "FIRMA", "?"), "1");
    EXPECT_EQ(ini.ReadString("DATABASE", "DONEM", "?"), "3");

    // The first argument alone decides whether the period is part of the prefix; the four
    // combinations show that the second changes nothing here.
    EXPECT_EQ(k.dm->GetTablePrefix(true, false), "F0001D0003");
    EXPECT_EQ(k.dm->GetTablePrefix(true, true), "F0001D0003");
    EXPECT_EQ(k.dm->GetTablePrefix(false, true), "F0001");
    EXPECT_EQ(k.dm->GetTablePrefix(false, false), "F0001");
    EXPECT_EQ(k.dm->GetTablePrefixForAracYukleme(), "F0001D0003");
}

TEST_F(VegaConnection, LongIdsKeepFourDigitsAndNoMatchGivesZeros)
{
    // A long id is cut from the right, a short one padded from the left: 12345 becomes 1234 and 7
    // becomes 0007. The numeric part therefore stays four digits wide.
    Vega longIds(QByteArray(), 12345, 7);
    longIds.dm->ConnectToDB();
    EXPECT_EQ(longIds.dm->FFirma, "F1234");
    EXPECT_EQ(longIds.dm->FDonem, "D0007");

    // Braces are needed: with parentheses, C++ would read this line as the declaration of a
    // function named none. The null firm id plays the lookup that finds no match.
    Vega none{QByteArray(), QVariant()};
    none.dm->ConnectToDB();
    EXPECT_EQ(none.dm->FFirma, "F0000");
    EXPECT_EQ(none.dm->FDonem, "D0000");
    TIniFile ini(none.home.file(QStringLiteral("KORVANE.DAT")));
    // The keys are written even without a match, with an empty value. Were they missing, the
    // fallback "?" would come back.
    EXPECT_EQ(ini.ReadString("DATABASE", "FIRMA", "?"), "");
    EXPECT_EQ(ini.ReadString("DATABASE", "DONEM", "?"), "");
}

TEST_F(VegaConnection, ConnectorSettings)
{
    // One settings text and what the connector must hold after connecting with it.
    struct Case {
        QByteArray settings;
        QString belgeBaslik;
        bool autoBelgeNo;
        QString fiyatAdi;
        bool arctos;
    };
    // BELGENO and ARCTOS switch their option on for the value 1; the 2 in the last row leaves both
    // off, so they are not read as "anything but zero". The first row pins the defaults: title
    // "B", no price name, both options off.
    const Case cases[] = {
        {QByteArray(), "B", false, "", false},
        // Present but empty is empty: the default is for a missing key only.
        {"[DATABASE]\r\nBELGEBASLIK=\r\nBELGENO=1\r\nFIYATADI=Perakende\r\n[VEGA]\r\nARCTOS=1\r\n", "", true,
         "Perakende", true},
        {"[DATABASE]\r\nBELGEBASLIK=AX\r\nBELGENO=2\r\n[VEGA]\r\nARCTOS=2\r\n", "AX", false, "", false},
    };
    for (const Case &c : cases) {
        Vega k(c.settings);
        k.dm->ConnectToDB();
        EXPECT_EQ(k.dm->BelgeBaslik(), c.belgeBaslik) << c.settings.constData();
        EXPECT_EQ(k.dm->FAutoBelgeNo, c.autoBelgeNo) << c.settings.constData();
        EXPECT_EQ(k.dm->FFiyatAdi, c.fiyatAdi) << c.settings.constData();
        EXPECT_EQ(k.dm->Arctos(), c.arctos) << c.settings.constData();
    }
}

TEST_F(VegaConnection, PeriodNameMustBeANumber)
{
    // The edit is made on a copy of kDatabase. replace() changes nothing when the text is not
    // found, so kDatabase has to keep the exact "DONEMADI=2026" or this test would connect with
    // valid settings.
    QByteArray settings = kDatabase;
    settings.replace("DONEMADI=2026", "DONEMADI=2026 OR 1=1");
    Vega k(settings);
    // The check comes before the first statement: the error is raised and nothing has been sent.
    EXPECT_THROW(k.dm->ConnectToDB(), KvConfigError);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(VegaConnection, WithoutDatabaseTheFirmLookupFails)
{
    QByteArray settings = kDatabase;
    settings.replace("DATABASE=VEGA", "DATABASE=");
    Vega k(settings);
    // A missing database name surfaces as a database error, not as the KvConfigError a malformed
    // period gives. k.db is still null afterwards, so nothing may be read through it here.
    EXPECT_THROW(k.dm->ConnectToDB(), KvDatabaseError);
    EXPECT_EQ(k.db, nullptr);
}

TEST_F(VegaConnection, ReadFiltersGetTheirColumnAndAnUnknownFieldIsDroppedWithALogLine)
{
    // FIELD picks the column by number within its own section and OP picks the comparison. In
    // CARIFILTRE, 1 is FIRMAADI and OP 0 matches the start of the text; in BANKAFILTRE, 6 is KOD5
    // and OP 2 matches anywhere. STOKFILTRE has no field 9.
    Vega k("[CARIFILTRE]\r\nOP=0\r\nFIELD=1\r\nVALUE=Ak'\r\n[STOKFILTRE]\r\nOP=4\r\nFIELD=9\r\nVALUE=X\r\n"
           "[BANKAFILTRE]\r\nOP=2\r\nFIELD=6\r\nVALUE=Z\r\n");
    QStringList logged;
    // The log handler has to be in place before ConnectToDB, because the filters are read, and the
    // unknown field reported, while connecting.
    k.dm->setOnLOG([&](TkvUniversalDataMod *, const QString &line) { logged << line; });
    k.dm->ConnectToDB();
    // The quote in the value Ak' is doubled inside the SQL literal, and the % follows it: 'Ak''%'.
    EXPECT_EQ(k.dm->FReadCariFilter, "FIRMAADI  LIKE 'Ak''%'");
    EXPECT_EQ(k.dm->FReadStokFilter, "");
    EXPECT_EQ(k.dm->FReadBankaFilter, "KOD5  LIKE '%Z%'");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("STOKFILTRE")) << logged.first().toStdString();
}

// --- the connector's own columns

const QStringList kPersonelColumns = {"IND", "AD", "SOYAD", "SUBEID", "KULLANICIADI", "PASSWORD", "KASAKARTNO",
                                      "DEPO", "DEPOKARTNO"};

TEST_F(VegaConnection, SalesmanTableGetsOnlyTheColumnsItLacks)
{
    // The connector looks at a table with WHERE 1 = 0, which returns no rows but still names the
    // columns. What is missing from those names is what it has to add.
    Vega &k = make();
    const QString personel = QStringLiteral("SELECT * FROM F0001TBLPERSONEL WHERE 1 = 0");
    const QString sube = QStringLiteral("SELECT * FROM F0001TBLSUBELER WHERE 1 = 0");
    k.db->answer(sube, {"IND", "SUBEADI", "DATABASEADI", "DEPO", "PERSONEL", "KASA", "BANKA", "YONETICIKULLANICIADI",
                        "YONETICISIFRESI", "IPADRESI", "SQLUSER", "SQLPASS", "POSIP", "POSPORT"},
                 {});
    k.db->answer(personel, kPersonelColumns, {});
    k.dm->checkExtraFields();
    EXPECT_EQ(k.sent(), (QStringList{personel, sube}));

    // Clearing drops the sent statements, not the prepared answers: the branch table still reports
    // all its columns.
    k.db->statements.clear();
    // mid() leaves off the last name, DEPOKARTNO. Its ALTER goes out right after the look at the
    // salesman table and before the branch table is looked at.
    k.db->answer(personel, kPersonelColumns.mid(0, kPersonelColumns.size() - 1), {});
    k.dm->checkExtraFields();
    EXPECT_EQ(k.sent(), (QStringList{personel, "ALTER TABLE F0001TBLPERSONEL ADD DEPOKARTNO INT", sube}));
}

TEST_F(VegaConnection, BareTablesGetEveryColumnInOrder)
{
    // SUBETABLENAME replaces the branch table's name, and the firm prefix is still put in front of
    // it.
    Vega &k = make("[GENEL]\r\nSUBETABLENAME=MAGAZALAR\r\n");
    k.db->answer(QStringLiteral("SELECT * FROM F0001TBLPERSONEL WHERE 1 = 0"), {"IND"}, {});
    k.db->answer(QStringLiteral("SELECT * FROM F0001MAGAZALAR WHERE 1 = 0"), {"IND"}, {});
    k.dm->checkExtraFields();
    // AD and SOYAD are lacking in the answer too, yet no ALTER is expected for them: they belong
    // to the ERP, and the connector adds its own columns alone. The order and the types are part
    // of the contract, down to INTEGER for POSPORT.
    const QStringList expected = {
        "SELECT * FROM F0001TBLPERSONEL WHERE 1 = 0",
        "ALTER TABLE F0001TBLPERSONEL ADD SUBEID INT",
        "ALTER TABLE F0001TBLPERSONEL ADD KULLANICIADI VARCHAR(32)",
        "ALTER TABLE F0001TBLPERSONEL ADD PASSWORD VARCHAR(32)",
        "ALTER TABLE F0001TBLPERSONEL ADD KASAKARTNO INT",
        "ALTER TABLE F0001TBLPERSONEL ADD DEPO INT",
        "ALTER TABLE F0001TBLPERSONEL ADD DEPOKARTNO INT",
        "SELECT * FROM F0001MAGAZALAR WHERE 1 = 0",
        "ALTER TABLE F0001MAGAZALAR ADD SUBEADI VARCHAR(64)",
        "ALTER TABLE F0001MAGAZALAR ADD DATABASEADI VARCHAR(64)",
        "ALTER TABLE F0001MAGAZALAR ADD DEPO INT",
        "ALTER TABLE F0001MAGAZALAR ADD PERSONEL INT",
        "ALTER TABLE F0001MAGAZALAR ADD KASA INT",
        "ALTER TABLE F0001MAGAZALAR ADD BANKA INT",
        "ALTER TABLE F0001MAGAZALAR ADD YONETICIKULLANICIADI VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD YONETICISIFRESI VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD IPADRESI VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD SQLUSER VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD SQLPASS VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD POSIP VARCHAR(32)",
        "ALTER TABLE F0001MAGAZALAR ADD POSPORT INTEGER",
    };
    EXPECT_EQ(k.sent(), expected);
}

TEST_F(VegaConnection, FailingAlterStopsTheCheckAndABadBranchTableNameIsRefused)
{
    Vega &k = make();
    k.db->answer(QStringLiteral("SELECT * FROM F0001TBLPERSONEL WHERE 1 = 0"), {"IND"}, {});
    // Returning an empty string lets a statement pass; a text makes it fail.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("ADD KULLANICIADI")) ? QStringLiteral("permission denied") : QString();
    };
    // Each column is a statement of its own, so SUBEID has already gone out when KULLANICIADI
    // fails. Nothing follows the failure, and the branch table is not looked at.
    EXPECT_THROW(k.dm->checkExtraFields(), KvDatabaseError);
    EXPECT_EQ(k.sent().size(), 3); // the look, SUBEID, the failing one
    EXPECT_TRUE(k.files().contains("HATALI.SQL")) << k.files().join(u' ').toStdString();

    // A table name goes into the statement as it is and cannot be quoted like a value, so a name
    // with a space and a semicolon raises an error. The salesman table is complete here, which
    // leaves its look as the one statement sent.
    Vega bad("[GENEL]\r\nSUBETABLENAME=TBLSUBELER; DROP TABLE X\r\n");
    bad.connect();
    bad.db->answer(QStringLiteral("SELECT * FROM F0001TBLPERSONEL WHERE 1 = 0"), kPersonelColumns, {});
    EXPECT_THROW(bad.dm->checkExtraFields(), KvSqlValueError);
    EXPECT_EQ(bad.sent().size(), 1);
}

// --- module numbers and the duplicate lookup

TEST_F(VegaConnection, EndOfDayTypesAndDocumentKindsMapToVegaModules)
{
    Vega &k = make();
    // The index is the end-of-day type. 0 and 11 lie outside the known range and give -1; 4 and 5
    // both give module 3, so the mapping cannot be turned around.
    const int modules[] = {-1, 2, 4, 157, 3, 3, 158, 6, 7, 1, 9996, -1};
    for (int g = 0; g <= 11; ++g)
        EXPECT_EQ(k.dm->GunSOnuToModul(g), modules[g]) << g;
    // ModulOf answers 0 for a kind without a module, where GunSOnuToModul answers -1. The
    // duplicate lookup treats both numbers as unknown.
    const std::pair<TFaturaTip, int> kinds[] = {
        {ftAlis, 3},         {ftSatis, 2},         {ftAlisIade, 5},          {ftSatisIade, 4},
        {ftAlisIrsaliye, 158}, {ftSatisIrsaliye, 157}, {ftAlinanSiparis, 6},  {ftVerilenSiparis, 7},
        {ftStokCikis, 9996}, {ftGelir, 0},         {ftGider, 0},             {ftAlisIadeIrsaliye, 0},
        {ftSatisIadeIrsaliye, 0}};
    for (const auto &[tip, modul] : kinds)
        EXPECT_EQ(TkvVEGADataMod::ModulOf(tip), modul) << int(tip);
}

// Builds the expected duplicate lookup from the parts that vary. Amounts are compared after
// rounding to two decimals, and CONVERT style 100 cuts both times to the minute. Rows with IPTAL
// set do not count.
QString lookup(const QString &table, const QString &iade, int cari, const QString &amount)
{
    return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' SELECT COUNT(*) FROM ")
           + table + QStringLiteral(" WHERE  ISNULL(IPTAL, 0) = 0 ") + iade
           + QStringLiteral(" AND  ISNULL(FIRMANO, 0) = %1 AND  ROUND(TUTAR, 2) = ROUND(").arg(cari) + amount
           + QStringLiteral(", 2) AND  CONVERT(VARCHAR, CREDATE, 100) = CONVERT(VARCHAR, @T, 100)");
}

TEST_F(VegaConnection, ErpLookupOfAnImportedDocument)
{
    Vega &k = make();
    // The 15 seconds do not appear in the statement, whose time reads 09:30.
    const TDateTime t = at(2026, 12, 16, 9, 30, 15);
    struct Case {
        int modul, cari;
        QString table, iade;
        int cariAsked;
    };
    // Modules 2 and 5 share a table and are told apart by IADE 0 or 1. cariAsked is the number
    // that reaches the SQL: 0 and -4 are replaced by 1, and module 18 asks for 0 although 77 was
    // passed.
    const Case cases[] = {
        {2, 501, "F0001D0001TBLSATFATBASLIK", " AND ISNULL(IADE, 0) = 0", 501},
        {5, 501, "F0001D0001TBLSATFATBASLIK", " AND ISNULL(IADE, 0) = 1", 501},
        {4, 0, "F0001D0001TBLALFATBASLIK", " AND ISNULL(IADE, 0) = 1", 1},
        {1, -4, "F0001D0001TBLCARGIRBASLIK", "", 1},
        {18, 77, "F0001D0001TBLDEPOHARBASLIK", "", 0},
        {9996, 3, "F0001D0001TBLSTKCIKBASLIK", " AND ISNULL(IADE, 0) = 0", 3},
        {157, 3, "F0001D0001TBLSATIRSBASLIK", "", 3},
    };
    for (const Case &c : cases) {
        k.db->statements.clear();
        const QString sql = lookup(c.table, c.iade, c.cariAsked, QStringLiteral("1234.5"));
        // Module 2 alone gets a count of 1, so the loop sees both outcomes: a document found, and
        // a count of 0 read as not found.
        k.db->answer(sql, {"N"}, {{c.modul == 2 ? 1 : 0}});
        EXPECT_EQ(k.dm->checkKVBelgeExist(c.modul, 12, c.cari, t, 1234.5, QStringLiteral("X")), c.modul == 2)
            << c.modul;
        EXPECT_EQ(k.sent(), QStringList{sql}) << c.modul;
    }
    // A number VEGA does not know has no document table: nothing is asked
    // of a table the ERP lacks, and no document of that kind is there.
    for (const int modul : {-1, 0, 13, 9997}) {
        k.db->statements.clear();
        EXPECT_FALSE(k.dm->checkKVBelgeExist(modul, 12, 3, t, 1234.5, QStringLiteral("X"))) << modul;
        EXPECT_TRUE(k.sent().isEmpty()) << modul;
    }
}

TEST_F(VegaConnection, OperationsVegaDoesNotHaveRaiseTheContractError)
{
    Vega &k = make();
    // The calls run on a connected instance, so the error comes from the operation itself and not
    // from a connection that was never opened.
    EXPECT_THROW(k.dm->ReadStokSQL(QString()), KvAbstractCallError);
    EXPECT_THROW(k.dm->YeniSatisBelgeNo(), KvAbstractCallError);
    EXPECT_THROW(k.dm->FindStokID(QStringLiteral("1")), KvAbstractCallError);
    QString stok, barkod, birim;
    EXPECT_THROW(k.dm->teraziSQL(QString(), 0, stok, barkod, birim), KvAbstractCallError);
}
} // namespace
