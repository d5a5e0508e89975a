// The Korvane connection: settings, the central lookup of the period
// database, the filters; numbering, key reservation, firm and period SQL,
// the duplicate lookup and the fixed answers.
#include "KorvaneTestSupport.h"
#include "KvError.h"

#include <list>

using namespace korvanetest;

namespace {
// Compared character for character with what the connector sends, so the double space before Where
// counts. The setting 0'1 from kCentral appears as N'0''1', its quote doubled for the SQL literal.
const QString kByCode = QStringLiteral("SELECT DATABASEADI FROM TBLDONEMLER  Where FIRMAID = (Select ID From "
                                       "TBLFIRMALAR Where FIRMAKODU = N'0''1' AND DONEMADI = N'2026')");
// The second attempt: the same FIRMAADI setting is compared with the firm's name instead of its
// code. It is expected only after kByCode brought no usable database name.
const QString kByName = QStringLiteral("SELECT DATABASEADI FROM TBLDONEMLER  Where FIRMAID = (Select ID From "
                                       "TBLFIRMALAR Where FIRMAADI = N'0''1' AND DONEMADI = N'2026')");

// A session that also writes what it is asked into a list of its opener's:
// the connector drops the central session once it has looked the period up.
struct LoggedSession : RecordingSession {
    explicit LoggedSession(QStringList &log) : log(log) {}
    DbResult select(const QString &sql) override
    {
        // Logged before the base class answers, so a statement is on record even if answering it
        // throws.
        log << sql;
        return RecordingSession::select(sql);
    }
    // Refers to an entry of Central::logs, which is how the statements stay readable after the
    // session itself is gone.
    QStringList &log;
};

// A connector whose sessions answer the period lookups; `opened` lists the
// databases it connected to, with the port it used, `logs` what each session
// was asked.
struct Central {
    Korvane k;
    QStringList opened;
    QList<int> ports;
    // A std::list because its elements stay where they are when more are added. Each session keeps
    // a reference to its entry, and a container that moves its elements on growth would leave the
    // first session's reference dangling.
    std::list<QStringList> logs;

    // A null byCode or byName means that the lookup gets no prepared answer; an empty but non-null
    // string means a row whose DATABASEADI is empty. The tests use both, so QString() and
    // QString("") are not interchangeable here.
    Central(const QByteArray &settings, const QString &byCode, const QString &byName)
        : k(settings)
    {
        // The two names are captured by copy because the opener runs after the constructor has
        // returned. It also holds this, so a Central must stay at its address while its connector
        // can still open sessions.
        k.dm->setSessionOpener([=, this](const DbConnectionSettings &s) {
            opened << s.database;
            ports << s.port;
            auto session = std::make_unique<LoggedSession>(logs.emplace_back());
            const QStringList field{QStringLiteral("DATABASEADI")};
            if (!byCode.isNull())
                session->answer(kByCode, field, {{byCode}});
            if (!byName.isNull())
                session->answer(kByName, field, {{byName}});
            // The raw pointer is taken before the move hands the session to the connector, which
            // then owns it. With two connections k.db ends up at the second one, the period
            // database.
            k.db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
    // The first session opened is the central one when the lookup runs; in direct mode it is the
    // target database itself. Without any session the list is empty.
    QStringList centralStatements() const { return logs.empty() ? QStringList() : logs.front(); }
};

// The DATABASE section appears twice. The second part carries FIRMA and DONEM, so the tests can
// see that connecting leaves both fields empty although the settings file has values for them.
const QByteArray kCentral = "[DATABASE]\r\nDATABASE=KORVANE\r\nSERVER=erp\r\nPORT=1435\r\nUSER=sa\r\nFIRMAADI=0'1\r\n"
                            "DONEMADI=2026\r\n[CARIFILTRE]\r\nOP=0\r\nFIELD=4\r\nVALUE=A'B\r\n[STOKFILTRE]\r\nOP=4\r\n"
                            "FIELD=2\r\nVALUE=Ağrı\r\n[DATABASE]\r\nFIRMA=9\r\nDONEM=8\r\n";

// The answer has a blank on each side, and the connector must trim it: " KRV2026 " is opened as
// KRV2026. The firm is found by code, so the lookup by name must not be sent.
TEST(KorvaneConnection, CentralLookupByCodeConnectsToThePeriodAndCompletesTheFilters)
{
    Central c(kCentral, QStringLiteral(" KRV2026 "), QString());
    c.k.dm->ConnectToDB();
    EXPECT_EQ(c.opened, (QStringList{"KORVANE", "KRV2026"}));
    EXPECT_EQ(c.ports, (QList<int>{1435, 1435}));
    EXPECT_EQ(c.centralStatements(), QStringList{kByCode});
    // FIELD=4 selects the column KOD1 and OP=0 the "begins with" comparison, so VALUE=A'B becomes
    // LIKE 'A''B%'. In the stock filter below, FIELD=2 gives ETKENMADDE and OP=4 a plain equals.
    EXPECT_EQ(c.k.dm->FReadCariFilter, QStringLiteral("KOD1  LIKE 'A''B%'"));
    EXPECT_EQ(c.k.dm->FReadStokFilter, QStringLiteral("ETKENMADDE  = 'Ağrı'"));
    // Korvane has no firm or period numbers of the engine's kind.
    EXPECT_TRUE(c.k.dm->FFirma.isEmpty());
    EXPECT_TRUE(c.k.dm->FDonem.isEmpty());
    c.k.expectSound();
}

TEST(KorvaneConnection, FirmFoundOnlyByNameConnectsToItsPeriod)
{
    // The code lookup does return a row here, but with an empty name. That has to count as not
    // found, otherwise the connector would try to open a database without a name.
    Central c(kCentral, QString(""), QStringLiteral("KRV_B"));
    c.k.dm->ConnectToDB();
    EXPECT_EQ(c.opened, (QStringList{"KORVANE", "KRV_B"}));
    EXPECT_EQ(c.centralStatements(), (QStringList{kByCode, kByName}));
}

TEST(KorvaneConnection, NoPeriodDatabaseIsAFailureNotTheCentralDatabase)
{
    // Neither lookup has an answer, so both must be tried, code before name, ahead of the failure.
    Central c(kCentral, QString(), QString());
    try {
        c.k.dm->ConnectToDB();
        FAIL() << "connected without a period database";
    } catch (const KvDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("dönem veritabanı bulunamadı"))) << e.message().toStdString();
    }
    EXPECT_EQ(c.centralStatements(), (QStringList{kByCode, kByName}));
    // The central session was open during the lookup but must not be left as the connection, or
    // later statements would run against the wrong database.
    EXPECT_EQ(c.k.dm->conn(), nullptr);
    // The filters keep no column: nothing may use them unconnected.
    EXPECT_EQ(c.k.dm->FReadCariFilter, QStringLiteral(" LIKE 'A''B%'"));
    EXPECT_TRUE(c.k.dm->FFirma.isEmpty());
}

TEST(KorvaneConnection, DirectModeSkipsTheLookupAndThePort)
{
    // The central settings stay in the file behind the direct ones, so the test shows that they
    // are ignored: only D is opened, and the opener gets port -1 instead of 1435.
    Central c("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=D\r\n" + kCentral, QString(), QString());
    EXPECT_TRUE(c.k.dm->ConnectDirect());
    c.k.dm->ConnectToDB();
    EXPECT_EQ(c.opened, QStringList{"D"});
    EXPECT_EQ(c.ports, QList<int>{-1});
    EXPECT_TRUE(c.centralStatements().isEmpty());

    // Direct mode without a database name must not fall back to KORVANE from the central settings.
    // It throws before the opener is called, so nothing has been opened.
    Central empty("[GENEL]\r\nCONNECTDIRECT=1\r\n" + kCentral, QString(), QString());
    EXPECT_THROW(empty.k.dm->ConnectToDB(), KvConfigError);
    EXPECT_TRUE(empty.opened.isEmpty());
}

TEST(KorvaneConnection, APortThatIsNoNumberIsRefusedWhereThePortIsUsed)
{
    QByteArray settings = kCentral;
    settings.replace("PORT=1435", "PORT=14x5");
    Central central(settings, QStringLiteral("KRV2026"), QString());
    try {
        central.k.dm->ConnectToDB();
        FAIL() << "connected on the default port";
    } catch (const KvConfigError &e) {
        // The message names section and key and quotes the value as written, 14x5, so the user can
        // find it in the settings. Only the beginning is compared; more text may follow.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("DATABASE/PORT ayarı bir sayı değil: '14x5'")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(central.opened.isEmpty()) << "nothing is connected to";

    // Direct mode connects without the port.
    Central direct("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=D\r\n" + settings, QString(), QString());
    // The settings still hold PORT=14x5. The connection succeeds because the port is checked only
    // on the path that uses it.
    direct.k.dm->ConnectToDB();
    EXPECT_EQ(direct.opened, QStringList{"D"});
    EXPECT_EQ(direct.ports, QList<int>{-1});
}

TEST(KorvaneConnection, SettingsOfTheConnector)
{
    // The database of direct mode is read only in direct mode.
    Korvane off("[GENEL]\r\nCONNECTDIRECT=2\r\nDIRECTCONNECTDATABASE=D\r\n[SAYIM]\r\nSEPERATOR=,\r\n");
    EXPECT_FALSE(off.dm->ConnectDirect());
    EXPECT_TRUE(off.dm->DirectDBName().isEmpty());
    // Stock counts always separate barcode and quantity with ";".
    EXPECT_EQ(off.dm->BarkodSeperatorForSayim(), QStringLiteral(";"));
    EXPECT_TRUE(off.dm->GetTablePrefix(true, true).isEmpty());
}

TEST(KorvaneConnection, EmptyCentralDatabaseStaysUnconnected)
{
    // FIRMA and DONEM are already read when the connector is built, and ConnectToDB then clears
    // them. Without a DATABASE entry it returns quietly: no exception and no session.
    Korvane k("[DATABASE]\r\nSERVER=erp\r\nFIRMA=9\r\nDONEM=8\r\n");
    EXPECT_EQ(k.dm->FFirma, QStringLiteral("9"));
    EXPECT_NO_THROW(k.dm->ConnectToDB());
    EXPECT_EQ(k.db, nullptr);
    EXPECT_TRUE(k.dm->FFirma.isEmpty());
    EXPECT_TRUE(k.dm->FDonem.isEmpty());
}

TEST(KorvaneConnection, FilterFieldOutsideItsListIsRefused)
{
    // OP=4 is valid, as the central lookup test shows, so the field number alone causes the
    // refusal. It comes out of ConnectToDB, where the filters get their columns.
    Korvane k(kDirect + "[STOKFILTRE]\r\nOP=4\r\nFIELD=9\r\nVALUE=x\r\n");
    EXPECT_THROW(k.dm->ConnectToDB(), KvConfigError);
}

// --- numbering and keys

class KorvaneNumbers : public KorvaneTest {};

// Two fallbacks lead to 'B': the inner COALESCE covers a row whose BASLIK is null, the outer one a
// module without a row.
QString prefixSql(int modul)
{
    return QStringLiteral("SELECT COALESCE((Select COALESCE(BASLIK, 'B') from TBLBELGEBASLIKLARI WHERE MODULID = %1), "
                          "'B') AS BASLIK")
        .arg(modul);
}

// Takes the higher of two candidates, the next number of the table and that of IDRESERV. With
// B0000041 stored, RIGHT(..., 8 - 1) gives 0000041 and the table proposes 42; with B0000042
// reserved the second half proposes 43, which wins.
QString numberSql(const QString &table, const QString &prefix, int modul)
{
    const QString tail = QStringLiteral("COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), LEN(BELGENO) - %1), "
                                        "0) AS DECIMAL)), 0) + 1")
                             .arg(prefix.size());
    // The three strings go in with one arg call, so a percent sign inside an inserted text is not
    // taken for a placeholder. The pattern asks for two zeros after the prefix, such as B00%.
    return QStringLiteral("Select MAX(ID) AS ID FROM(Select %1 AS ID FROM %2 WHERE BELGENO LIKE N'%3' UNION ALL  "
                          "Select    COALESCE((Select %1  FROM IDRESERV WHERE BELGENO LIKE N'%3' AND MODULID = %4), 1) "
                          ") AS A ")
        .arg(tail, table, prefix + QStringLiteral("00%"))
        .arg(modul);
}

TEST_F(KorvaneNumbers, NewDocumentNumberOfEachModule)
{
    Korvane &k = make();
    // Nothing is answered, so the prefix falls back to B and the number to 1, padded to seven
    // digits. The result carries its own quotes and goes into a statement as it is.
    EXPECT_EQ(k.dm->YeniSatisBelgeNo(), QStringLiteral("'B0000001'"));
    // The prefix must be read first because the number query cuts by its length and searches by
    // it.
    EXPECT_EQ(k.sent(), (QStringList{prefixSql(12), numberSql(QStringLiteral("TBLSATFATBASLIK"), "B", 12)}));

    // B0000041 in the table and B0000042 reserved: the server answers 43.
    k.db->answer(numberSql(QStringLiteral("TBLALFATBASLIK"), "B", 13), {"ID"}, {{43.0}});
    EXPECT_EQ(k.dm->YeniAlisBelgeNo(), QStringLiteral("'B0000043'"));
    k.db->answer(prefixSql(14), {"BASLIK"}, {{"FTR"}});
    k.db->answer(numberSql(QStringLiteral("TBLSATFATIADEBASLIK"), "FTR", 14), {"ID"}, {{42}});
    EXPECT_EQ(k.dm->YeniSatisIadeBelgeNo(), QStringLiteral("'FTR0000042'"));
    // An empty prefix is "B"; a number of eight digits is not cut.
    k.db->answer(prefixSql(9), {"BASLIK"}, {{""}});
    k.db->answer(numberSql(QStringLiteral("TBLCARIGIRIS"), "B", 9), {"ID"}, {{12345678}});
    EXPECT_EQ(k.dm->YeniCariGirisBelgeNo(), QStringLiteral("'B12345678'"));
}

TEST_F(KorvaneNumbers, ModulesWithoutATableAreRefusedBeforeAnySql)
{
    Korvane &k = make();
    // The accepted modules differ from method to method. 72 is refused here but has a table in
    // SonBelgeKartNo, and 18 is refused by both although checkKVBelgeExist accepts it.
    for (const int modul : {0, 18, 72, 111})
        EXPECT_THROW(k.dm->YeniBelgeNo(modul), KvError) << modul;
    for (const int modul : {18, 73, 39})
        EXPECT_THROW(k.dm->SonBelgeKartNo(modul, 1), KvError) << modul;
    EXPECT_THROW(k.dm->checkKVBelgeExist(39, 1, 1, at(2026, 1, 1), 0, QString()), KvError);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(KorvaneNumbers, NextKeyStepsOverReservations)
{
    Korvane &k = make();
    EXPECT_EQ(k.dm->YeniKartNo("KARTNO", "IDRESERV", 12, "TBLSATFATBASLIK"), 1);
    EXPECT_EQ(k.sent(), QStringList{kartNoSql(12, "TBLSATFATBASLIK")});
    // The new key is one above the higher of the two answers: 12 and 10 give 13, while 3 and 10
    // below give 11. Without any answer it starts at 1.
    answerKartNo(*k.db, 12, "TBLSATFATBASLIK", 12, 10);
    EXPECT_EQ(k.dm->YeniKartNo("KARTNO", "IDRESERV", 12, "TBLSATFATBASLIK"), 13);
    answerKartNo(*k.db, 12, "TBLSATFATBASLIK", 3, 10);
    EXPECT_EQ(k.dm->YeniKartNo("KARTNO", "IDRESERV", 12, "TBLSATFATBASLIK"), 11);
    // A table name cannot be quoted like a value, so a text that is no plain name must raise an
    // error instead of reaching the SQL.
    EXPECT_THROW(k.dm->YeniKartNo("KARTNO", "IDRESERV; DROP TABLE X", 12, "T"), KvSqlValueError);
}

TEST_F(KorvaneNumbers, NewestDocumentWithAnAmountComparesAtTwoDecimals)
{
    Korvane &k = make();
    // The amount is written with two decimals, 12.345 as 12.35 and 5 as 5.00, and the column is
    // rounded the same way. Otherwise further decimals in the table would prevent a match.
    const QString sql = QStringLiteral(
        "SELECT COALESCE(MAX(KARTNO), 0) FROM TBLSATFATBASLIK  WHERE ROUND(TUTARI, 2) = ROUND(12.35, 2)");
    k.db->answer(sql, {"K"}, {{88}});
    EXPECT_EQ(k.dm->SonBelgeKartNo(12, 12.345), 88);
    EXPECT_EQ(k.dm->SonBelgeKartNo(72, 5), 0);
    EXPECT_EQ(k.sent().last(), QStringLiteral("SELECT COALESCE(MAX(KARTNO), 0) FROM TBLSATIRSBASLIK  WHERE "
                                              "ROUND(TUTARI, 2) = ROUND(5.00, 2)"));
}

TEST_F(KorvaneNumbers, SequenceNumberOfTheDay)
{
    Korvane &k = make();
    EXPECT_EQ(k.dm->siraNo(), 1);
    ASSERT_EQ(k.sent().size(), 1);
    for (const char *part : {"FROM TBLSATFATBASLIK WHERE ISNUMERIC(OZELKOD5) = 1", "FROM TBLSATIRSBASLIK WHERE",
                             "Select SIRANO FROM TBLPBSROLVABASLIK WHERE CONVERT(varchar, TARIH, 104)"})
        EXPECT_TRUE(k.sent()[0].contains(QLatin1String(part))) << part;
    // The statement just sent serves as the key of the answer, so its full text need not be
    // repeated here; the loop above checks its important parts.
    k.db->answer(k.sent()[0], {"N"}, {{7}});
    EXPECT_EQ(k.dm->siraNo(), 7);
}

// The registration time goes to the lookup with its seconds: a document sent
// again is found whatever second it was saved in.
TEST_F(KorvaneNumbers, DuplicateLookupComparesTheRegistrationTimeToTheSecond)
{
    Korvane &k = make();
    const QString sql = belgeExistSql("TBLSATFATBASLIK", 501, "16.12.2026 09:30:15");
    EXPECT_FALSE(k.dm->checkKVBelgeExist(12, 12, 501, at(2026, 12, 16, 9, 30, 15), 118.5, "FT-1"));
    EXPECT_EQ(k.sent(), QStringList{sql});
    k.db->answer(sql, {"N"}, {{1}});
    // Amount and document number differ from the first call, yet the same statement is expected.
    // The lookup depends on table, customer and registration time only.
    EXPECT_TRUE(k.dm->checkKVBelgeExist(12, 12, 501, at(2026, 12, 16, 9, 30, 15), 0, QString()));
    // Each kind in its own table; acceptances and stock movements included.
    const std::pair<int, const char *> tables[] = {
        {9, "TBLCARIGIRIS"},         {13, "TBLALFATBASLIK"},     {14, "TBLSATFATIADEBASLIK"},
        {15, "TBLALFATIADEBASLIK"},  {18, "TBLDEPOHAREKETBASLIK"}, {43, "TBLALSIPBASLIK"},
        {44, "TBLVERSIPBASLIK"},     {70, "TBLDEPOKABULBASLIK"}, {72, "TBLSATIRSBASLIK"},
        {73, "TBLALIRSBASLIK"},      {110, "TBLSTOKHAREKETBASLIK"}};
    for (const auto &[modul, table] : tables) {
        // The result is ignored because only the statement matters. The single-digit parts of the
        // time show that each is padded to two places.
        k.dm->checkKVBelgeExist(modul, 1, 0, at(2026, 1, 2, 3, 4, 5), 0, QString());
        EXPECT_EQ(k.sent().last(), belgeExistSql(QLatin1String(table), 0, "02.01.2026 03:04:05")) << modul;
    }
}

// --- firm, period, branch and users

TEST_F(KorvaneNumbers, CentralDatabaseIsBracketedInThreePartNames)
{
    Korvane &k = make();
    EXPECT_EQ(k.dm->firmaNameSQL(), QStringLiteral("Select ID, FIRMAADI from [KORVANE].dbo.TBLFIRMALAR"));
    EXPECT_EQ(k.dm->donemNameSQL(4), QStringLiteral("Select ID, DONEMADI from [KORVANE].dbo.TBLDONEMLER Where FIRMAID = 4"));
    EXPECT_EQ(k.dm->UserNamesSQL(), QStringLiteral("Select ID, USERNAME, PASS, FULLNAME From [KORVANE].dbo.TBLKULLANICILAR"));
    // Branches are read without the central prefix, so they come from the database the connector
    // is connected to.
    EXPECT_EQ(k.dm->subeSQL(), QStringLiteral("SELECT ID, SUBEADI FROM TBLSUBELER"));
    const QString dbName = QStringLiteral("Select DATABASEADI from [KORVANE].dbo.TBLDONEMLER WHERE ID = 8");
    k.db->answer(dbName, {"DATABASEADI"}, {{"KRV_8"}});
    // The firm 99 does not appear in the statement; the period's ID alone selects the database.
    // Period 9 has no row and gives an empty name.
    EXPECT_EQ(k.dm->firmaDBName(99, 8), QStringLiteral("KRV_8"));
    EXPECT_EQ(k.dm->firmaDBName(99, 9), QString());

    // The lists read the settings file again.
    k.home.write(QStringLiteral("KORVANE.DAT"), "[DATABASE]\r\nSERVER=erp\r\n");
    EXPECT_EQ(k.dm->firmaNameSQL(), QStringLiteral("Select ID, FIRMAADI from TBLFIRMALAR"));
    EXPECT_EQ(k.dm->donemNameSQL(4), QStringLiteral("Select ID, DONEMADI from TBLDONEMLER Where FIRMAID = 4"));
    // The closing bracket in this name would end the bracketed identifier early, so building the
    // list throws.
    k.home.write(QStringLiteral("KORVANE.DAT"), "[DATABASE]\r\nDATABASE=K]; DROP TABLE X--\r\n");
    EXPECT_THROW(k.dm->firmaNameSQL(), KvSqlValueError);
}

TEST_F(KorvaneNumbers, FixedAnswers)
{
    Korvane &k = make();
    EXPECT_TRUE(k.dm->HaveLogin());
    EXPECT_FALSE(k.dm->Login());
    EXPECT_TRUE(k.dm->HaveSube());
    EXPECT_TRUE(k.dm->haveNewCari());
    EXPECT_TRUE(k.dm->haveNewStok());
    EXPECT_TRUE(k.dm->HaveKasaIslem());
    EXPECT_TRUE(k.dm->CreateAracYuklemeListSQL().isEmpty());
    MemoryStream S;
    // The stream must stay at size 0, so a caller gets no partial document.
    k.dm->CreateFaturaStream(S, QStringLiteral("B1"));
    EXPECT_EQ(S.Size(), 0);
    // Operations Korvane does not supply.
    EXPECT_THROW(k.dm->FindPersonelID(QStringLiteral("1")), KvAbstractCallError);
    EXPECT_THROW(k.dm->FindDepoID(QStringLiteral("1")), KvAbstractCallError);
    EXPECT_THROW(k.dm->FindStokID(QStringLiteral("1")), KvAbstractCallError);
    EXPECT_THROW(k.dm->miniStokSQL(1, false), KvAbstractCallError);
    EXPECT_THROW(k.dm->tumBirimSQL(), KvAbstractCallError);
    EXPECT_THROW(k.dm->updateTahsilatCari(QStringLiteral("T")), KvAbstractCallError);
    // Covers the whole test: neither the fixed answers nor the refused operations may touch the
    // database.
    EXPECT_TRUE(k.sent().isEmpty());
}
} // namespace
