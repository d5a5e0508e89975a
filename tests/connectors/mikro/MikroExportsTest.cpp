// The Mikro connection and exports: version settings and the firm database,
// the unit view, the one key of each mapping table, rows answered by the
// test -> record bytes, rewind rules, the send summary and the list texts.
#include "ConnectorRecords.h"
#include "KvError.h"
#include "MikroTestSupport.h"
#include "OutgoingRecords.h"
#include "RecordErrors.h"

#include <QRegularExpression>

#include <cstring>

using namespace mikrotest;
using MikroSql::Keys;
using MikroSql::Kind;

namespace {
using testkit::recordAt;
// An empty subclass of the shared fixture: it adds no state, only a suite name of its own. Tests
// written with TEST instead of TEST_F do without the fixture and build what they need as locals.
class MikroExports : public MikroTest {};

// EveryStatementReadsTheKeyItsModeFills builds its list of allowed key columns from this array. A
// Kind left out here would have its own, correct key column reported as a mismatch.
const Kind kKinds[] = {Kind::Cari, Kind::SatisPersoneli, Kind::Personel, Kind::Depo,
                       Kind::Stok, Kind::Kasa,           Kind::Banka};


// Rows for every field of record R (and `extra` columns): the values given
// by name, a zero, empty text or kNow for the rest.
template <class R>
void answerRecords(RecordingSession &db, const QString &sql, const QList<QVariantMap> &rows,
                   const QStringList &extra = {})
{
    // The column names come from the record description, in its order and without the gaps, so a
    // field added to R appears in every prepared answer without a change here. The extra columns
    // follow last.
    QStringList fields;
    for (const TRecordField &f : RecordFields<R>())
        if (f.kind != TRecordFieldKind::Gap)
            fields << QString::fromLatin1(f.name);
    fields << extra;
    QList<QVariantList> values;
    for (const QVariantMap &given : rows) {
        QVariantList row;
        // The outer walk is over the fields, so each value lands under its own column whatever
        // order the map has. A name in the map that is neither a field of R nor an extra column is
        // dropped without a message: a misspelt key shows up as a default value in the record.
        for (const QString &name : fields) {
            if (given.contains(name)) {
                row << given.value(name);
                continue;
            }
            // An extra column is not found in the record description, so it keeps Int32 and is
            // answered with 0 unless the test gives a value. ENVANTER in the product test is such
            // a column.
            TRecordFieldKind kind = TRecordFieldKind::Int32;
            for (const TRecordField &f : RecordFields<R>())
                if (QLatin1String(f.name) == name)
                    kind = f.kind;
            // The default has to suit the field's kind: empty text for the two text kinds, the
            // fixed test time for a date, zero for everything else.
            row << (kind == TRecordFieldKind::Wide || kind == TRecordFieldKind::Short ? QVariant(QString())
                    : kind == TRecordFieldKind::DateTime                               ? QVariant(kNow)
                                                                                       : QVariant(0));
        }
        values << row;
    }
    // The rows are tied to the exact SQL text. A statement that differs by one blank does not get
    // them, so each test builds its SQL with the same arguments the connector will use.
    db.answer(sql, fields, values);
}

// --- settings and the firm database

TEST(MikroSettings, VersionFlagsChooseTheFirmDatabaseAndTheMappingKeys)
{
    struct Case {
        QByteArray version;
        const char *database; // after setFirmaData("F01", "2026")
        bool guid;
    };
    const Case cases[] = {
        {"14", "MikroDB_V14_F01", false}, {"15", "MikroDB_V15_F01", false}, {"16", "MikroDB_V16_F01", true},
        {"17", "MikroDB_V16_F01", true},  // a version-17 firm sets MIKRO16 as well; the first set flag names it
        {"", "MikroDB_V16_FIRMA", false}, // no flag: the database stays as set
    };
    for (const Case &c : cases) {
        // Each case gets a fresh connector, because setFirmaData overwrites FDatabaseName and the
        // case without a flag must still see the name that came from the settings.
        Mikro k(settingsFor(c.version));
        k.dm->setFirmaData(QStringLiteral("F01"), QStringLiteral("2026"));
        EXPECT_EQ(k.dm->FDatabaseName, QLatin1String(c.database)) << c.version.constData();
        EXPECT_EQ(k.dm->keys().guid(), c.guid) << c.version.constData();
        EXPECT_EQ(k.dm->FFirma, "F01");
        EXPECT_EQ(k.dm->FFirmaAdi, "F01");
        EXPECT_EQ(k.dm->FDonem, "2026");
        EXPECT_EQ(k.dm->FDonemAdi, "2026");
    }
    // Three rules in one text: MIKRO17 alone names the database V17, USEGUID is a setting of its
    // own next to the version flags, and a flag with any value but 1, here MIKRO14=2, counts as
    // not set.
    Mikro only17("[DATABASE]\r\nMIKRO17=1\r\nUSEGUID=1\r\nMIKRO14=2\r\n");
    // An empty period is accepted, and the database name does not change with it: as in the cases
    // above, only the version and the firm are part of the name.
    only17.dm->setFirmaData(QStringLiteral("F02"), QString());
    EXPECT_EQ(only17.dm->FDatabaseName, "MikroDB_V17_F02");
    EXPECT_TRUE(only17.dm->Mikro17());
    EXPECT_TRUE(only17.dm->UseMikroGUID());
    EXPECT_FALSE(only17.dm->Mikro14()) << "only 1 sets a flag";
}

// --- connecting

TEST_F(MikroExports, ConnectCreatesTheUnitViewOnceWithFourUnitRows)
{
    Mikro k;
    k.dm->ConnectToDB();
    ASSERT_NE(k.db, nullptr);
    EXPECT_EQ(k.opened.serverType, ssMSSQL);
    EXPECT_EQ(k.opened.database, "MikroDB_V16_FIRMA");
    EXPECT_EQ(k.opened.server, "erp");
    const QString view = MikroSql::birimViewSql();
    // The whole list is compared, so connecting sends these two statements and no third. The
    // existence query gets no prepared row here, which the connector takes as "no view yet" and
    // goes on to create it.
    ASSERT_EQ(k.sent(), (QStringList{MikroSql::birimViewExistsSql(), view}));
    EXPECT_TRUE(view.startsWith(QLatin1String("CREATE VIEW KVBIRIMVIEW AS SELECT ((sto_plu_no - 1) * 4) + 1 AS KARTNO, "
                                              "CASE STOK.sto_toptan_vergi WHEN 1 Then 0 WHEN 2 Then 1 WHEN 3 Then 8 "
                                              "WHEN 4 Then 18 WHEN 5 Then 26 Else 0 END AS KDV, STOK.sto_plu_no AS "
                                              "STOKID, BKOD.bar_kodu AS BARKOD, STOK.sto_birim1_en AS EN,")));
    // Three joins mean four selects, one for each unit a product card can hold.
    EXPECT_EQ(view.count(QLatin1String(" UNION ALL ")), 3);
    // Unit N of product P is (P-1)*4+N; the fourth term is written with two blanks.
    for (const char *part :
         {"((sto_plu_no - 1) * 4) + 2 AS KARTNO", "((sto_plu_no - 1) * 4) + 3 AS KARTNO",
          "((sto_plu_no - 1) * 4) +  4 AS KARTNO", "ABS(STOK.sto_birim3_katsayi) AS CARPAN",
          "ISNULL((select TOP 1 sfiyat_fiyati FROM STOK_SATIS_FIYAT_LISTELERI WHERE sfiyat_fiyati <> 0 AND "
          "sfiyat_listesirano = 4 and sfiyat_birim_pntr = 2 and sfiyat_stokkod = STOK.sto_kod), 0) AS F4",
          "FROM STOKLAR STOK WITH(INDEX=NDX_STOKLAR_21) LEFT OUTER JOIN BARKOD_TANIMLARI BKOD ON bar_stokkodu = "
          "STOK.sto_kod AND BKOD.bar_birimpntr = 3 WHERE ISNULL(STOK.sto_birim3_ad, '') <> ''"})
        EXPECT_TRUE(view.contains(QLatin1String(part))) << part;

    Mikro again;
    // The opener must be replaced before ConnectToDB, which calls it. The session is prepared
    // inside the opener because the existence query is sent during the connect, before the test
    // could reach the session from outside.
    again.dm->setSessionOpener([&](const DbConnectionSettings &) {
        auto session = std::make_unique<RecordingSession>();
        viewExists(*session);
        // Ownership moves to the connector with the return value. again.db is a plain pointer,
        // kept for reading the sent statements, and is valid only while that session lives.
        again.db = session.get();
        return std::unique_ptr<DbSession>(std::move(session));
    });
    again.dm->ConnectToDB();
    EXPECT_EQ(again.sent(), QStringList{MikroSql::birimViewExistsSql()}) << "a view that is there stays as it is";
}

TEST_F(MikroExports, NoDatabaseNameStaysDisconnectedWithoutError)
{
    // Server and version are given and only the database name is missing. k.db staying null shows
    // that the opener was not even called, so no connection was tried.
    Mikro k("[DATABASE]\r\nSERVER=erp\r\nMIKRO16=1\r\n");
    EXPECT_NO_THROW(k.dm->ConnectToDB());
    EXPECT_EQ(k.dm->conn(), nullptr);
    EXPECT_EQ(k.db, nullptr);
}

TEST_F(MikroExports, AConnectionFailureIsLoggedAndRaisedNotSwallowed)
{
    // The server refuses the login; then a server that refuses the view.
    for (const bool atView : {false, true}) {
        Mikro k;
        QStringList logged;
        k.dm->setOnLOG([&](TkvUniversalDataMod *, const QString &line) { logged << line; });
        // The return type is written out because the lambda returns a unique_ptr to the derived
        // session, which has to convert to the base type the opener promises.
        k.dm->setSessionOpener([&](const DbConnectionSettings &) -> std::unique_ptr<DbSession> {
            if (!atView)
                throw KvDatabaseError(QStringLiteral("Login failed for user 'sa'."));
            auto session = std::make_unique<RecordingSession>();
            // The returned text is the error to raise, an empty one lets the statement pass. So
            // the existence query succeeds and the failure comes at CREATE VIEW, when a session is
            // already open.
            session->failWhen = [](const QString &sql) {
                return sql.startsWith(QLatin1String("CREATE VIEW")) ? QStringLiteral("CREATE VIEW permission denied")
                                                                      : QString();
            };
            k.db = session.get();
            return session;
        });
        try {
            k.dm->ConnectToDB();
            // ADD_FAILURE does not end the test, so the checks on the connection and the log below
            // still run when the error was swallowed.
            ADD_FAILURE() << "no error raised";
        } catch (const KvDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(atView ? "permission denied" : "Login failed")) << e.message().toStdString();
        }
        // In the second round a session had been opened before the failure; conn() must be null
        // all the same, or callers would go on working without the unit view. From here on the
        // test reads the connector and the log, not k.db.
        EXPECT_EQ(k.dm->conn(), nullptr) << atView;
        // Exactly one line is logged for a failure, although the error is raised to the caller as
        // well. ASSERT is needed because first() on an empty list is not allowed.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().startsWith(QString::fromUtf8("Mikro veritabanına bağlanılamadı (MikroDB_V16_FIRMA): ")))
            << logged.first().toStdString();
        EXPECT_FALSE(logged.first().contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive));
    }
}

// --- the id mapping: one key per table

TEST(MikroMapping, FillStatementsWriteTheKeyTheyCompare)
{
    // The key written and the key compared have to be the same column: NOT IN then leaves out
    // customers already mapped, and the fill can run before every export. Version flags choose
    // between cari_Guid and cari_kod.
    EXPECT_EQ(Keys(true).fill(Kind::Cari), "INSERT INTO TBLKVCARIDATA(DATA) Select cari_Guid from CARI_HESAPLAR Where "
                                           "cari_Guid not in(SELECT DATA FROM TBLKVCARIDATA)");
    EXPECT_EQ(Keys(false).fill(Kind::Cari), "INSERT INTO TBLKVCARIDATA(DATA) Select cari_kod from CARI_HESAPLAR Where "
                                            "cari_kod not in(SELECT DATA FROM TBLKVCARIDATA)");
    // The bank fill compared GUIDs with the codes it wrote, and so added every bank again at every export.
    EXPECT_EQ(Keys(true).fill(Kind::Banka), "INSERT INTO TBLKVBANKADATA(DATA) Select ban_Guid from BANKALAR Where "
                                            "ban_Guid not in(SELECT DATA FROM TBLKVBANKADATA)");
    EXPECT_EQ(Keys(false).fill(Kind::Depo), "INSERT INTO TBLKVDEPODATA(DATA) Select dep_no from DEPOLAR Where "
                                            "dep_no not in(SELECT DATA FROM TBLKVDEPODATA)");
    // Products keep their codes in both modes; their id is the PLU number.
    EXPECT_EQ(Keys(true).fill(Kind::Stok), Keys(false).fill(Kind::Stok));
    // keyOf is the way back from a handheld id to the key in the ERP. The id goes in as given:
    // 1000007 is not reduced by the million that marks staff, so a caller holding such a number
    // has to take it off first.
    EXPECT_EQ(Keys::keyOf(Kind::Personel, 1000007), "(SELECT DATA FROM TBLKVPERSONELDATA WHERE ID = 1000007)");
    // Staff and sales representatives share one table.
    EXPECT_EQ(Keys::table(Kind::Personel), Keys::table(Kind::SatisPersoneli));
}

// Every statement of both modes that reads a mapping table compares DATA
// with the column the fill of that mode writes, and with nothing else.
TEST(MikroMapping, EveryStatementReadsTheKeyItsModeFills)
{
    // Matches the joins. In "D.DATA = CARD.cari_Guid" the groups are D, CARD and cari_Guid, so
    // group 3 is the column to check.
    static const QRegularExpression compared(QStringLiteral("\\b(\\w+)\\.DATA = (\\w+)\\.(\\w+)"));
    // Matches a column compared with a key lookup, such as "cari_Guid = (SELECT DATA FROM
    // TBLKVCARIDATA WHERE ID", with the column in group 1. The look-behind keeps SQL variables
    // out: it bars the @ before the name, and the \w in it stops a match from starting inside the
    // name, as "ari" in "@Cari".
    static const QRegularExpression keyOf(QStringLiteral("(?<![@\\w])(\\w+) = \\(SELECT DATA FROM (\\w+) WHERE ID"));
    int checked = 0;
    for (const Generated &g : generatedStatements()) {
        // The name of a generated statement tells its mode: those starting with "guid" are checked
        // against the GUID keys, the others against the codes.
        const Keys keys(g.name.startsWith(QLatin1String("guid")));
        QStringList allowed;
        // The list holds the columns of every kind in this mode, so what is checked is the mode of
        // the key, not which kind belongs to which mapping table.
        for (const Kind kind : kKinds)
            allowed << keys.column(kind);
        // The loop header counts each match in its step expression, so checked grows by one per
        // comparison found and not per statement.
        for (auto it = compared.globalMatch(g.sql); it.hasNext(); ++checked) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_TRUE(allowed.contains(m.captured(3))) << g.name.toStdString() << ": " << m.captured(0).toStdString();
        }
        for (auto it = keyOf.globalMatch(g.sql); it.hasNext(); ++checked) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_TRUE(allowed.contains(m.captured(1))) << g.name.toStdString() << ": " << m.captured(0).toStdString();
        }
    }
    // Without a lower bound the test would pass when the patterns match nothing, for example after
    // a change in how the statements write their blanks or aliases.
    EXPECT_GT(checked, 40);
}

TEST_F(MikroExports, TheTableCheckFillsEveryMappingInItsOrder)
{
    Mikro &k = make();
    // The table check sends more than the fills, so the loop below keeps only the INSERTs into
    // mapping tables, in the order they were sent.
    k.dm->createExtraTables(false);
    QStringList fills;
    for (const QString &s : k.sent())
        if (s.startsWith(QLatin1String("INSERT INTO TBLKV")))
            fills << s;
    const Keys keys(true);
    // Staff come before sales representatives, the same order as in the salesman export. Both
    // fills write the same table, so swapping them changes the order in which new rows enter it.
    EXPECT_EQ(fills, (QStringList{keys.fill(Kind::Stok), keys.fill(Kind::Personel), keys.fill(Kind::SatisPersoneli),
                                  keys.fill(Kind::Depo), keys.fill(Kind::Cari), keys.fill(Kind::Kasa),
                                  keys.fill(Kind::Banka)}));
    c.reset(); // the table check's own statements are the engine's, checked there
}

// --- paged exports

TEST_F(MikroExports, ProductsArePagedByPluNumber)
{
    Mikro &k = make();
    k.dm->MAXSENDRECCOUNT = 2;
    // The text argument is the last KARTNO the handheld already has. The condition is "greater
    // than" and the rows are ordered by KARTNO, so the highest number of one page is the key for
    // the next, with no row sent twice.
    const QString sql = MikroSql::stokSql(2, QStringLiteral("10"));
    // The outer select splits the stock by its sign: 12.5 becomes GIREN 12.5 and CIKAN 0, while -3
    // becomes GIREN 0 and CIKAN -3. CIKAN keeps the minus sign, which the second record below
    // checks.
    EXPECT_TRUE(sql.startsWith(QLatin1String("Select TOP 2  A.*, CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END "
                                             "AS GIREN,  CASE WHEN A.ENVANTER > 0 THEN 0 ELSE A.ENVANTER END AS CIKAN "
                                             "FROM(Select STOK.sto_plu_no AS KARTNO, STOK.sto_plu_no AS ANABIRIM,")));
    for (const char *part : {"dbo.fn_DepodakiMiktar(STOK.sto_kod, 0, NULL) AS ENVANTER", "2 AS STOKTIPI",
                             "NULL AS RESIM", "' ' AS ETKENMADDE", "' ' AS UYARIACIKLAMA", "'' AS KOD2",
                             "GETDATE() AS SATF4DTARIH", "0 AS OTVYUZDE",
                             " FROM STOKLAR STOK) AS A WHERE A.KARTNO > 10 ORDER BY KARTNO"})
        EXPECT_TRUE(sql.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(sql.contains(QLatin1String("0 AS GIREN"))) << "the outer select answers them";
    // A.* passes the inner ENVANTER on beside GIREN and CIKAN, so the answer carries it as an
    // extra column that the export has to tolerate.
    answerRecords<TStokRec>(*k.db, sql,
                            {{{"KARTNO", 11}, {"CINSI", "Çay 1 kg"}, {"GIREN", 12.5}, {"KDV", 18}},
                             {{"KARTNO", 12}, {"CINSI", "Şeker"}, {"CIKAN", -3}, {"KDV", 26}}},
                            {QStringLiteral("ENVANTER")});
    MemoryStream S;
    k.dm->CreateStokStream(S, QStringLiteral("10"));
    // One statement only: products are numbered by their PLU, so no mapping table has to be filled
    // before they are read.
    EXPECT_EQ(k.sent(), QStringList{sql});
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TStokRec)));
    // The product stream is handed over rewound, ready to be read from its start. Other exports
    // below leave the position at the end, and the tests pin down which does what.
    EXPECT_EQ(S.Position(), 0);
    EXPECT_EQ(recordAt<TStokRec>(S, 0).KARTNO, 11);
    EXPECT_EQ(WideArrayToStr(recordAt<TStokRec>(S, 1).CINSI), "Şeker");
    EXPECT_EQ(recordAt<TStokRec>(S, 1).CIKAN, -3);
    // The key is put into the SQL text itself, so anything that is not a number must raise the
    // error and must not become part of the statement.
    EXPECT_THROW(k.dm->CreateStokStream(S, QStringLiteral("0 OR 1=1")), KvHandheldKeyError);
}

TEST_F(MikroExports, UnitsComeAllAtOnceAfterTheLastKey)
{
    Mikro &k = make();
    // A page size of one would cut the answer to a single record, so the three records found in
    // the stream below prove that this export does not use it.
    k.dm->MAXSENDRECCOUNT = 1;
    // 8 is the last possible unit id of product 2, (2 - 1) * 4 + 4, so the rows after it begin
    // with product 3.
    const QString sql = MikroSql::birimSql(QStringLiteral("8"));
    EXPECT_TRUE(sql.startsWith(QLatin1String("Select KARTNO AS EXTERNALDBIND, KARTNO AS KARTNO, STOKID AS STOKID,")));
    // Units without a name are filtered out, so the ids have holes: product 3 has no fourth unit
    // here and 12 is not sent. Code that reads units cannot expect consecutive numbers.
    EXPECT_TRUE(sql.endsWith(QLatin1String(" from KVBIRIMVIEW WHERE KARTNO > 8 AND ISNULL(BIRIMADI, '') <> ''  Order "
                                           "By KARTNO")));
    for (const char *part : {"ROUND(F1, 4) AS SATISFIYATI1", "ROUND(F4, 4) AS SATISFIYATI4", "0 AS ALISFIYATI4",
                             "0 AS MAXIMUMFIYATPB", "GETDATE() AS KAYITTARIHI"})
        EXPECT_TRUE(sql.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(sql.contains(QLatin1String("TOP"))) << "the page size does not limit the units";
    // Product 3 with three named units: ids 9, 10, 11.
    answerRecords<TBirimRec>(*k.db, sql,
                             {{{"KARTNO", 9}, {"STOKID", 3}, {"BIRIMADI", "ADET"}, {"SATISFIYATI1", 2.5}},
                              {{"KARTNO", 10}, {"STOKID", 3}, {"BIRIMADI", "KOLİ"}, {"CARPAN", 12}},
                              {{"KARTNO", 11}, {"STOKID", 3}, {"BIRIMADI", "PALET"}, {"CARPAN", 480}}});
    MemoryStream S;
    k.dm->CreateBirimStream(S, QStringLiteral("8"));
    ASSERT_EQ(S.Size(), qint64(3 * sizeof(TBirimRec)));
    EXPECT_EQ(S.Position(), 0);
    EXPECT_EQ(recordAt<TBirimRec>(S, 2).KARTNO, 11);
    EXPECT_EQ(recordAt<TBirimRec>(S, 1).CARPAN, 12);
    EXPECT_EQ(recordAt<TBirimRec>(S, 0).SATISFIYATI1, 2.5);
}

TEST_F(MikroExports, CustomersAreMappedBeforeTheyArePaged)
{
    // Both key modes run through the same checks: version 16 maps customers by cari_Guid, version
    // 15 by cari_kod, and the rest of the statement stays the same.
    for (const QByteArray &version : {QByteArray("16"), QByteArray("15")}) {
        Mikro &k = make(settingsFor(version));
        k.dm->MAXSENDRECCOUNT = 50;
        const Keys keys = k.dm->keys();
        // "0" as the last key asks for the first page.
        const QString sql = MikroSql::cariSql(keys, 50, QStringLiteral("0"));
        EXPECT_TRUE(sql.startsWith(QLatin1String("Select TOP 50 * FROM (Select D.ID AS KARTNO, CARD.cari_kod AS "
                                                 "FIRMAKODU, CARD.cari_unvan1 AS FIRMAADI,")));
        // %1 is the key column of the mode. The outer join leaves KARTNO null for a customer who
        // has no mapping row, and "KARTNO > 0" then drops that customer.
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" FROM CARI_HESAPLAR CARD Left Outer Join TBLKVCARIDATA D On (D.DATA = "
                                                "CARD.%1)) AS A WHERE KARTNO > 0 ORDER BY KARTNO")
                                     .arg(keys.column(Kind::Cari))))
            << version.constData();
        for (const char *part :
             {"(Select TOP 1 adr_cadde + ' ' + ' ' +  adr_sokak + Char(13) + adr_posta_kodu + ' ' + adr_ilce From "
              "CARI_HESAP_ADRESLERI a WHERE a.adr_cari_kod = CARD.cari_kod) AS ADRES",
              "ISNULL((Select TOP 1 ct_tutari from CARI_HESAP_TEMINATLARI WHERE ct_carikodu = CARD.cari_kod and "
              "ct_Aciklama_no = 1), 0) AS RISKLIMITI",
              "2 AS FIRMATIPI", "1 AS FIYATGRUBU", "NULL AS KOD4", "0 AS BAKIYE", "'' AS FAKS"})
            EXPECT_TRUE(sql.contains(QString::fromUtf8(part))) << part;
        answerRecords<TCariRec>(*k.db, sql, {{{"KARTNO", 1}, {"FIRMAADI", "O'Brien Ltd."}, {"RISKLIMITI", 5000}}});
        MemoryStream S;
        k.dm->CreateCariStream(S, QStringLiteral("0"));
        // The fill has to come first: a customer added to the ERP since the last export gets an id
        // there, and would otherwise be missing from the page without any error.
        EXPECT_EQ(k.sent(), (QStringList{keys.fill(Kind::Cari), sql}));
        ASSERT_EQ(S.Size(), qint64(sizeof(TCariRec)));
        EXPECT_EQ(WideArrayToStr(recordAt<TCariRec>(S, 0).FIRMAADI), "O'Brien Ltd.");
    }
}

// --- whole exports

TEST_F(MikroExports, SalesmenOfBothKindsInOneStreamStaffAboveAMillion)
{
    Mikro &k = make();
    const Keys keys = k.dm->keys();
    // One statement reads both kinds of salesmen. Both take their id from the same mapping table,
    // and staff get 1000000 added: mapping id 2 becomes KARTNO 1000002, which tells the handheld
    // number's origin.
    const QString sql = MikroSql::personelSql(keys);
    for (const char *part :
         {"FROM CARI_PERSONEL_TANIMLARI P LEFT OUTER JOIN TBLKVPERSONELDATA PD ON PD.DATA = P.cari_per_Guid LEFT "
          "OUTER JOIN TBLPERSONELHELPER PH ON PH.PERSONEL = PD.ID UNION ALL Select per_adi AS AD",
          "PD.ID  + 1000000 AS KARTNO", "FROM PERSONELLER P LEFT OUTER JOIN TBLKVPERSONELDATA PD ON PD.DATA = P.per_Guid",
          "ISNULL(PH.DEPO, 1) AS DEPO", "PH.FINANSMANKASA AS KASAKARTNO", "X.DEPO AS DEPOKARTNO",
          "X.TAHSILATNO AS THSILATNO", "0 AS IADEDEPOKARTNO", "N'İSLAM' AS DINI", "1 AS FIATGRUBU",
          "B.cha_evrak_tip = 63 AND cha_tip = 0 AND cha_cinsi = 6",
          "B.cha_fileid = 51 AND cha_tip = 1 AND cha_cinsi IN(0, 1, 2, 19)",
          "CHARINDEX(ISNULL(PH2.BELGEBASLIK, 'B'), (B.cha_evrakno_seri collate TURKISH_CI_AS)) = 1"})
        EXPECT_TRUE(sql.contains(QString::fromUtf8(part))) << part;
    // THSILATNO is the record's own spelling. The query aliases TAHSILATNO to it, and the answer
    // must use the same name to reach the field.
    answerRecords<TPersonelRec>(*k.db, sql,
                                {{{"AD", "Ali"}, {"KARTNO", 3}, {"FATURANO", 41}},
                                 {{"AD", "Ayşe"}, {"KARTNO", 1000002}, {"THSILATNO", 7}, {"DEPO", 1}}});
    MemoryStream S;
    k.dm->CreatePersonelStream(S);
    // Both fills run before the single select, since its two halves join the one table the fills
    // share.
    EXPECT_EQ(k.sent(), (QStringList{keys.fill(Kind::Personel), keys.fill(Kind::SatisPersoneli), sql}));
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TPersonelRec)));
    EXPECT_EQ(S.Position(), 0);
    EXPECT_EQ(recordAt<TPersonelRec>(S, 0).FATURANO, 41);
    EXPECT_EQ(recordAt<TPersonelRec>(S, 1).KARTNO, 1000002);
    EXPECT_EQ(recordAt<TPersonelRec>(S, 1).THSILATNO, 7);
}

TEST_F(MikroExports, WarehousesCashDesksAndBanksAfterTheirMapping)
{
    // Version 14 is used to cover the code keys: dep_no, kas_kod and ban_kod appear in the joins
    // where later versions have the GUID columns.
    Mikro &k = make(settingsFor("14"));
    const Keys keys = k.dm->keys();
    const QString depo = MikroSql::depoSql(keys);
    EXPECT_EQ(depo, "Select DD.ID AS KARTNO, dep_no AS KOD, dep_adi AS ACIKLAMA, 0 AS DELETED, GETDATE() AS "
                    "KAYITTARIHI  From DEPOLAR  D LEFT OUTER JOIN TBLKVDEPODATA DD ON DD.DATA = D.dep_no");
    const QString kasa = MikroSql::kasaSql(keys);
    EXPECT_EQ(kasa, "Select DD.ID AS ID, kas_kod AS KASAKODU, kas_isim AS KASAADI from KASALAR  K LEFT OUTER JOIN "
                    "TBLKVKASADATA DD ON DD.DATA = K.kas_kod");
    const QString banka = MikroSql::bankaSql(keys);
    EXPECT_TRUE(banka.endsWith(QLatin1String("FROM BANKALAR B  LEFT OUTER JOIN TBLKVBANKADATA DD ON DD.DATA = B.ban_kod")));
    answerRecords<TDepoRec>(*k.db, depo, {{{"KARTNO", 4}, {"KOD", "1"}, {"ACIKLAMA", "Merkez"}}});
    // The cash desk query does not use the record's field names, so its three columns are answered
    // by hand and not through answerRecords.
    k.db->answer(kasa, {"ID", "KASAKODU", "KASAADI"}, {{2, "K01", "Ana Kasa"}});
    answerRecords<TBankaRec>(*k.db, banka, {{{"KARTNO", 6}, {"BANKAADI", "Ziraat Kızılay"}}}, {QStringLiteral("ID")});

    MemoryStream d, c, b;
    k.dm->CreateDepoStream(d);
    k.dm->CreateKasalarStream(c);
    k.dm->CreateBankalarStream(b);
    // Each export runs its own fill directly before its own select, so any of them can be called
    // alone and in any order.
    EXPECT_EQ(k.sent(), (QStringList{keys.fill(Kind::Depo), depo, keys.fill(Kind::Kasa), kasa, keys.fill(Kind::Banka),
                                     banka}));
    // The end position differs from export to export and is part of what callers get. A caller
    // that reads the cash desks or banks from the current position has to rewind first; recordAt
    // picks records by index.
    EXPECT_EQ(d.Position(), 0) << "warehouses are rewound";
    EXPECT_EQ(c.Position(), c.Size()) << "cash desks are not";
    EXPECT_EQ(b.Position(), b.Size()) << "banks are not";
    // The columns are moved by hand: ID goes to KARTNO and the code KASAKODU goes to ACIKLAMA, not
    // to a code field.
    const TKasaRec kr = recordAt<TKasaRec>(c, 0);
    EXPECT_EQ(kr.KARTNO, 2);
    EXPECT_EQ(WideArrayToStr(kr.KASAADI), "Ana Kasa");
    EXPECT_EQ(WideArrayToStr(kr.ACIKLAMA), "K01");
    EXPECT_EQ(kr.DELETED, 0);
    // The query has no date column, so the connector supplies the time itself, and the test
    // expects the fixed kNow.
    EXPECT_EQ(kr.KAYITTARIHI, DateTimeConv::fromDateTime(kNow));
    EXPECT_EQ(recordAt<TDepoRec>(d, 0).KARTNO, 4);
    EXPECT_EQ(WideArrayToStr(recordAt<TBankaRec>(b, 0).BANKAADI), "Ziraat Kızılay");
}

TEST_F(MikroExports, FlagCodesAreMikrosOwnThree)
{
    Mikro &k = make();
    // The file offers other codes, 21 and 22, to show that this connector does not take its list
    // from there.
    k.home.write(QStringLiteral("BAYRAKKOD.TXT"), "21\r\n22\r\n");
    MemoryStream S;
    k.dm->CreateBayrakKodStream(S);
    ASSERT_EQ(S.Size(), qint64(3 * sizeof(TBayrakKodRec)));
    EXPECT_EQ(S.Position(), 0);
    for (int i = 0; i < 3; ++i) {
        // The codes are 27, 28 and 29, all with the unit name ADET. The send summary announces the
        // same number of flag codes, so the two have to change together.
        EXPECT_EQ(recordAt<TBayrakKodRec>(S, i).KOD, 27 + i);
        EXPECT_EQ(WideArrayToStr(recordAt<TBayrakKodRec>(S, i).BIRIMADI), "ADET");
    }
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(MikroExports, StockOnHandOfTwentyYearsByWarehouseAndProduct)
{
    Mikro &k = make();
    // The range runs from 1 January twenty years before the given date's year to 31 December of
    // that year: with a date in 2026 it is 20060101 to 20261231.
    const QString sql = MikroSql::envanterSql(k.dm->keys(), kNow.date());
    EXPECT_EQ(sql, "Select [msg_S_1587\\T] AS ENVANTER, DD.ID AS DEPO, sto_plu_no AS STOKID FROM "
                   "dbo.StokEnvanterYonetimi(N'20060101',N'20261231',0,N'',0,0) Y  LEFT OUTER JOIN DEPOLAR D ON "
                   "D.dep_no = Y.[#msg_S_0873]  LEFT OUTER JOIN STOKLAR S ON S.sto_kod = Y.[msg_S_0001]  LEFT OUTER "
                   "JOIN TBLKVDEPODATA DD ON DD.DATA = D.dep_Guid");
    // The column names mislead here: DEPO in the answer is the warehouse's mapping id and ends up
    // in DEPOID, while ENVANTER, the quantity, ends up in the record field DEPO.
    k.db->answer(sql, {"ENVANTER", "DEPO", "STOKID"}, {{12.75, 2, 31}, {-1, 3, 31}});
    MemoryStream S;
    k.dm->CreateEnvanterStream(S);
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TEnvanterRec)));
    // This stream is not rewound, unlike products and units.
    EXPECT_EQ(S.Position(), S.Size());
    const TEnvanterRec r = recordAt<TEnvanterRec>(S, 0);
    EXPECT_EQ(r.DEPOID, 2);
    EXPECT_EQ(r.STOKID, 31);
    EXPECT_EQ(r.DEPO, 12.75);
}

TEST_F(MikroExports, StatementOfACustomerByItsMappingId)
{
    Mikro &k = make();
    const QString sql = MikroSql::ekstreSql(k.dm->keys(), 42);
    // The id is resolved in two steps, from mapping id to GUID and from GUID to cari_kod, because
    // the movements are filtered by the customer's code.
    const QString customer = QStringLiteral("msg_S_0200 = (SELECT cari_kod FROM CARI_HESAPLAR WHERE cari_Guid = "
                                            "(SELECT DATA FROM TBLKVCARIDATA WHERE ID = 42))");
    // Each half of the union fills one side and puts a literal 0 in the other: kinds beginning
    // with 'A' give ALACAK, those with 'B' give BORC. The customer condition stands in both
    // halves, or one side would take in the movements of all customers.
    EXPECT_EQ(sql, "Select * FROM (Select msg_S_0089 AS TARIH, msg_S_0157 AS ISLEMNO, msg_S_0555 AS ACIKLAMA, "
                   "msg_S_0293 AS ALACAK, 0 AS BORC FROM CARI_HESAP_HAREKETLERI_CHOOSE_20 WHERE LEFT(msg_S_0077, 1) = "
                   "'A' AND "
                       + customer
                       + " UNION ALL Select msg_S_0089 AS TARIH, msg_S_0157 AS ISLEMNO, msg_S_0555 AS ACIKLAMA, 0 AS "
                         "ALACAK, msg_S_0293 AS BORC FROM CARI_HESAP_HAREKETLERI_CHOOSE_20 WHERE LEFT(msg_S_0077, 1) = "
                         "'B' AND "
                       + customer + " ) AS A  ORDER BY TARIH, ISLEMNO ");
    k.db->answer(sql, {"TARIH", "ISLEMNO", "ACIKLAMA", "ALACAK", "BORC"},
                 {{QDateTime(QDate(2026, 11, 2), QTime()), 7, "Tahsilat", 150.5, 0},
                  {QDateTime(QDate(2026, 11, 3), QTime()), 8, "Fatura", 0, 99.25}});
    MemoryStream S;
    k.dm->CreateEkstreStream(42, S);
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TEkstreRec)));
    EXPECT_EQ(S.Position(), 0);
    const TEkstreRec a = recordAt<TEkstreRec>(S, 0), b = recordAt<TEkstreRec>(S, 1);
    // 150.5 and 99.25 have exact binary forms, so they can be compared with EXPECT_EQ. An amount
    // such as 0.1 would depend on the width of the field.
    EXPECT_EQ(a.ALACAK, 150.5f);
    EXPECT_EQ(a.BORC, 0.0f);
    EXPECT_EQ(a.ISLEMTIPI, 0);
    // ISLEMNO is stored as KARTNO and the description as ISLEM. ISLEMTIPI has no column in the
    // query and stays 0.
    EXPECT_EQ(a.KARTNO, 7);
    EXPECT_EQ(WideArrayToStr(a.ISLEM), "Tahsilat");
    EXPECT_EQ(b.BORC, 99.25f);
    EXPECT_EQ(b.TARIH, DateTimeConv::fromDateTime(QDateTime(QDate(2026, 11, 3), QTime())));
}

TEST_F(MikroExports, SendSummaryCountsAndCardSettings)
{
    // The commission is written with a decimal comma, "2,5", and has to arrive as 2.5.
    Mikro &k = make(settingsFor("16", "[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=2,5\r\nKREDIKARTTAHSILATFIYATDEGISTIR=1\r\n"
                                      "KREDIKARTTAHSILATFIYATGRUBU=3\r\nGPSDOGRULAMA=1\r\n"));
    const QString sql = MikroSql::startSendSql();
    // The units are counted through KVBIRIMVIEW, so the summary needs the view that ConnectToDB
    // creates. Pictures are a literal 0, in line with the picture export, which writes nothing.
    EXPECT_EQ(sql, "Select  (Select Count(*) From CARI_HESAPLAR) AS CARI,  (Select Count(*) From STOKLAR) AS STOK,  0 "
                   "AS PICTURE,  (Select Count(*) From KVBIRIMVIEW) AS BIRIM,  (Select Count(*) From PERSONELLER) "
                   "PERSONEL,  (Select Count(*) From DEPOLAR) AS DEPO,  (Select Count(*) From KASALAR) KASA,  (Select "
                   "Count(*) From BANKALAR) AS BANKA");
    k.db->answer(sql, {"CARI", "STOK", "PICTURE", "BIRIM", "PERSONEL", "DEPO", "KASA", "BANKA"},
                 {{120, 300, 0, 650, 4, 2, 3, 5}});
    MemoryStream S;
    k.dm->StartSend(S);
    ASSERT_EQ(S.Size(), qint64(sizeof(TStartSendRec)));
    const TStartSendRec r = recordAt<TStartSendRec>(S, 0);
    EXPECT_EQ(r.CARI, 120);
    EXPECT_EQ(r.STOK, 300);
    EXPECT_EQ(r.BIRIM, 650);
    EXPECT_EQ(r.PERSONEL, 4);
    EXPECT_EQ(r.DEPO, 2);
    EXPECT_EQ(r.KASA, 3);
    EXPECT_EQ(r.BANKA, 5);
    // This value and the two after it have no column in the query; the connector sets them itself.
    EXPECT_EQ(r.flagCodes, 3);
    EXPECT_EQ(r.cardAgreements, 0);
    EXPECT_EQ(r.connectorFlag, 0);
    EXPECT_EQ(r.cardPriceChange, 1);
    EXPECT_EQ(r.cardPriceGroup, 3);
    EXPECT_EQ(r.gpsCheck, 1);
    EXPECT_EQ(r.cardCommission, 2.5);

    // A rate kept with "." decimals, as the settings are kept: one and a half per cent.
    k.dm->FKrediKartKomisyon = QStringLiteral("1.500");
    MemoryStream again;
    k.dm->StartSend(again);
    ASSERT_EQ(again.Size(), qint64(sizeof(TStartSendRec)));
    // If the dot were taken for a thousands separator, "1.500" would become 1500 here.
    EXPECT_EQ(recordAt<TStartSendRec>(again, 0).cardCommission, 1.5);
}

// --- the ERP duplicate lookup

TEST_F(MikroExports, DuplicateLookupFindsTheMovementOfTheSameKindCustomerMinuteAndNumber)
{
    Mikro &k = make();
    const TDateTime created = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15)));
    const QString invoice = MikroSql::belgeExistsSql(k.dm->keys(), 12, 501, DateTimeConv::toDateTime(created),
                                                     QStringLiteral("O'Brien-2026-000042-X"));
    // Style 104 compares the day and the first five characters of style 24 the hour and minute, so
    // 09:30:15 matches any movement of 09:30. DateFormat DMY is needed for '16.12.2026' to be read
    // with the day first. The document number is cut to its first 17 characters and its quote is
    // doubled. ISNULL turns an unmapped customer into an empty code.
    EXPECT_EQ(invoice, "Set DateFormat DMY\r\n"
                       "Declare @KayitTarihi DateTime, @Cari VarChar(256)\r\n"
                       "Set @KayitTarihi = N'16.12.2026 09:30:15'\r\n"
                       "Set @Cari = ISNULL((SELECT cari_kod FROM CARI_HESAPLAR WHERE cari_Guid = (SELECT DATA FROM "
                       "TBLKVCARIDATA WHERE ID = 501)), '')\r\n"
                       "Select COUNT(*) from CARI_HESAP_HAREKETLERI\r\n"
                       "WHERE\r\n"
                       "  cha_kod = @Cari AND\r\n"
                       "  Convert(varchar, cha_create_date, 104) = Convert(varchar, @KayitTarihi, 104) AND\r\n"
                       "  LEFT(Convert(varchar, cha_create_date, 24), 5) = LEFT(Convert(varchar, @KayitTarihi, 24), 5)\r\n"
                       "   AND (cha_evrak_tip=63) AND (cha_tip=0) AND cha_belge_no = N'O''Brien-2026-0000'");
    k.db->answer(invoice, {"N"}, {{1}});
    // 7 and 99.5 do not appear in the statement: the lookup goes by module, customer, time and
    // document number only.
    EXPECT_TRUE(k.dm->checkKVBelgeExist(12, 7, 501, created, 99.5, QStringLiteral("O'Brien-2026-000042-X")));
    // Customer 502 makes a different SQL text, for which nothing was prepared. An answer without
    // rows has to count as "not there".
    EXPECT_FALSE(k.dm->checkKVBelgeExist(12, 7, 502, created, 99.5, QStringLiteral("O'Brien-2026-000042-X")))
        << "another customer's lookup finds no row";

    struct Case {
        int modul;
        const char *line; // the last line; empty: none added
    };
    // The module decides the last condition. Module 9 compares no document number, 13 and 15 look
    // for cha_tip 1, while 14, 72 and 73 look for cha_tip 0. A module without a rule, here 43,
    // adds no line, and the lookup rests on customer and minute alone.
    const Case cases[] = {
        {9, "   AND (cha_evrak_tip=1) AND (cha_tip=1)"},
        {13, "   AND (cha_evrak_tip=0)  AND (cha_tip=1) AND cha_belge_no = N'F1'"},
        {15, "   AND (cha_evrak_tip=0)  AND (cha_tip=1) AND cha_belge_no = N'F1'"},
        {14, "   AND (cha_evrak_tip=0)  AND (cha_tip=0) AND cha_belge_no = N'F1'"},
        {72, "   AND (cha_evrak_tip=0)  AND (cha_tip=0) AND cha_belge_no = N'F1'"},
        {73, "   AND (cha_evrak_tip=0)  AND (cha_tip=0) AND cha_belge_no = N'F1'"},
        {43, ""},
    };
    for (const Case &c : cases) {
        // Line ends are folded to one character, so that the last section is the text after the
        // final line end.
        const QString sql =
            MikroSql::belgeExistsSql(k.dm->keys(), c.modul, 3, kNow, QStringLiteral("F1")).replace("\r\n", "\n");
        const QString last = sql.section(u'\n', -1);
        // The first character is tested: for an empty string it is the terminating zero, and the
        // statement must then end with the comparison of the minute.
        if (*c.line)
            EXPECT_EQ(last, QLatin1String(c.line)) << c.modul;
        else
            EXPECT_TRUE(last.startsWith(QLatin1String("  LEFT(Convert"))) << c.modul;
    }
    // The older versions map the customer by its code.
    EXPECT_TRUE(MikroSql::belgeExistsSql(Keys(false), 12, 3, kNow, QStringLiteral("F1"))
                    .contains(QLatin1String("Set @Cari = ISNULL((SELECT DATA FROM TBLKVCARIDATA WHERE ID = 3), '')")));
}

// --- list texts

TEST_F(MikroExports, CustomerListHasOneAliasAndIntegerIds)
{
    Mikro &k = make();
    // An empty list means no filter, and the flag then has no effect on the text.
    const QString all = k.dm->SelectCariSQL(QString(), false);
    EXPECT_EQ(all, "Select    D.ID AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, cari_kod AS FIRMAKODU, cari_unvan1 AS "
                   "FIRMAADI, cari_unvan2 AS FIRMAUNVANI,\r   cari_special1 AS KOD1, cari_special2 AS KOD2, "
                   "cari_special3 AS KOD3, '' AS KOD4, '' AS KOD5, \r (Select A - B FROM dbo.fn_CariHesapDurum ( "
                   "N'0',0,H.cari_kod,0,NULL,NULL,N'',N'',0 )) AS BAKIYE \r from CARI_HESAPLAR H\r Left Outer Join "
                   "TBLKVCARIDATA D On (D.DATA = H.cari_Guid)");
    EXPECT_FALSE(all.contains(QLatin1String("CARD")));
    // The flag turns the list round: true leaves the given customers out, false keeps only them.
    // The list is rebuilt from its numbers and not copied, which is why "3, 5" comes back without
    // its blank.
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("3, 5"), true), all + " WHERE D.ID NOT IN(3,5)");
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("7"), false), all + " WHERE D.ID IN(7)");
    // The ids become part of the SQL text, so a list with anything but numbers is refused with an
    // error in both customer texts.
    EXPECT_THROW(k.dm->SelectCariSQL(QStringLiteral("1) OR (1=1"), false), KvHandheldKeyError);
    EXPECT_THROW(k.dm->ReadCariSQL(QStringLiteral("'x'")), KvHandheldKeyError);
    EXPECT_EQ(k.dm->ReadCariSQL(QStringLiteral("4,9")),
              "Select D.ID AS KARTNO, D.ID AS CARIID, cari_kod AS FIRMAKODU,    cari_unvan1 AS FIRMAADI, cari_unvan1 AS "
              "FIRMAUNVANI  FROM CARI_HESAPLAR H  LEFT OUTER JOIN TBLKVCARIDATA D On (D.DATA = H.cari_Guid) WHERE "
              "D.ID IN(4,9)");
    for (const QString &sql : {all, k.dm->ReadCariSQL(QString())}) {
        k.db->answer(sql, {"KARTNO"}, {});
        k.dm->openQ(sql, &k.dm->tempQ); // sent, so the structural check reads it
    }
}

TEST_F(MikroExports, ListTextsOfTheOffice)
{
    Mikro &k = make();
    // STOKID carries the GUID in this mode while KARTNO stays the PLU number. The text is the same
    // whatever ids are passed: the whole product list.
    EXPECT_EQ(k.dm->ReadStokSQL(QStringLiteral("1,2")), "Select sto_plu_no AS KARTNO, sto_Guid AS STOKID, sto_kod AS "
                                                         "STOKKODU, sto_isim AS CINSI, 0 AS DEPO FROM STOKLAR");
    // The million is added to staff here too, so a salesman chosen from this list has the same
    // number as in the exported records.
    EXPECT_EQ(k.dm->SelectPersonelSQL(),
              "Select DD.ID AS KARTNO, cari_per_adi + ' ' + cari_per_soyadi AS ADSOYAD from CARI_PERSONEL_TANIMLARI C  "
              "LEFT OUTER JOIN TBLKVPERSONELDATA DD ON DD.DATA = C.cari_per_Guid  UNION ALL  Select DD.ID + 1000000 AS "
              "KARTNO, per_adi + ' ' + per_soyadi AS ADSOYAD FROM PERSONELLER C  LEFT OUTER JOIN TBLKVPERSONELDATA DD "
              "ON DD.DATA = C.per_Guid");
    EXPECT_EQ(k.dm->SelectDepoSQL(), "Select DD.ID AS IND, dep_Guid as DEPOID, dep_no AS DEPOKODU, dep_adi AS DEPOADI "
                                     "From DEPOLAR D LEFT OUTER JOIN TBLKVDEPODATA DD ON DD.DATA = D.dep_Guid");
    EXPECT_EQ(k.dm->SelectKasaSQL(), "Select DD.ID AS IND, kas_isim AS SUBEADI, kas_isim AS KASAADI, kas_isim AS "
                                     "ACIKLAMA from KASALAR K LEFT OUTER JOIN TBLKVKASADATA DD ON DD.DATA = K.kas_Guid");
    EXPECT_EQ(k.dm->firmaNameSQL(), "Select DB_kod AS FIRMAADI from VERI_TABANLARI");
    // The number in PLASIYER decides which name is shown, and the second join takes the million
    // off again: 1000002 looks up mapping id 2 in PERSONELLER. For a sales representative with id
    // 3 that join looks for -999997 and finds nothing, so the row survives only because the joins
    // are outer ones.
    EXPECT_EQ(k.dm->talepBaslikSQL(),
              "Select B.ID, B.SENDSERVER, TARIH, CASE WHEN B.PLASIYER > 1000000 THEN P.per_adi ELSE CP.cari_per_adi "
              "END AS ADSOYAD\rfrom TBLTALEPBASLIK B\rLEFT OUTER JOIN TBLKVPERSONELDATA CPD ON  CPD.ID = "
              "B.PLASIYER\rLEFT OUTER JOIN CARI_PERSONEL_TANIMLARI CP ON CPD.DATA = CP.cari_per_Guid\rLEFT OUTER JOIN "
              "TBLKVPERSONELDATA PD ON  PD.ID = B.PLASIYER - 1000000\rLEFT OUTER JOIN PERSONELLER P ON PD.DATA = "
              "P.per_Guid");
    EXPECT_EQ(k.dm->talepDetaySQL(), "Select S.sto_isim AS CINSI, B.BIRIMADI, D.MIKTAR\rfrom TBLTALEPDETAY D\rLEFT "
                                     "OUTER JOIN STOKLAR S ON S.sto_plu_no = D.STOKID\rLEFT OUTER JOIN KVBIRIMVIEW B ON "
                                     "B.KARTNO = D.BIRIMID");
    const QString ziyaret = k.dm->ziyaretSQL();
    // The visit time is one column in the table and is split into two for the list: style 104
    // gives the date part, style 108 the time of day.
    EXPECT_TRUE(ziyaret.startsWith(QLatin1String(
        "Select Z.ID, Z.PERSONEL, CASE WHEN Z.PERSONEL > 1000000 THEN P.per_adi ELSE CP.cari_per_adi END AS ADSOYAD, "
        "C.cari_unvan1 AS FIRMAADI, Z.ACIKLAMA, CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, "
        "CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT\rfrom TBLKVZIYARET Z\r")));
    EXPECT_TRUE(ziyaret.endsWith(QLatin1String("PD.ID = Z.PERSONEL - 1000000\rLEFT OUTER JOIN PERSONELLER P ON PD.DATA "
                                               "= P.per_Guid\rLEFT OUTER JOIN TBLKVCARIDATA CD ON CD.ID = "
                                               "Z.CARIID\rLEFT OUTER JOIN CARI_HESAPLAR C ON CD.DATA = C.cari_Guid")));
    EXPECT_TRUE(k.dm->GPSDataSQL().contains(QLatin1String("\rfrom TBLGPSDATA B\r")));
    EXPECT_TRUE(k.dm->GPSDataSQL().contains(QLatin1String("CD.ID = B.CARIID")));
    const QString log = k.dm->LOGDataSQL();
    // Months and days in the log are read in DMY order, so the date format is set in the same
    // text, ahead of the select.
    EXPECT_TRUE(log.startsWith(QString::fromUtf8("SET DATEFORMAT DMY\rSelect CASE B.MODUL WHEN 1 THEN N'SATIŞ' WHEN 2 THEN "
                                             "N'STOK ÇIKIŞ'")));
    // The CASE needs its ELSE: a module number without a name of its own is still listed, under
    // this text, and does not show an empty name.
    EXPECT_TRUE(log.contains(QString::fromUtf8("ELSE N'BİLİNMİYOR' END AS ISLEMADI, B.ID, CASE WHEN B.PLASIYER > 1000000")));
    EXPECT_TRUE(log.contains(QLatin1String("CAST(ISLEMTUTARI AS DECIMAL(18, 4)) AS ISLEMTUTARI\rfrom TBLLOG B\r")));
    EXPECT_TRUE(log.endsWith(QLatin1String("\rORDER BY B.TARIH")));
    // No answer was prepared for either lookup, so both show the result for something not found:
    // 0. FindBirimID is read through toInt(), which gives 0 for an empty value as well.
    EXPECT_EQ(k.dm->findCariID(QStringLiteral("120.01")), 0);
    EXPECT_EQ(k.dm->FindBirimID(QStringLiteral("3"), QStringLiteral("ADET")).toInt(), 0);
    // The older versions read the product list by PLU number as well.
    Mikro older(settingsFor("15"));
    EXPECT_EQ(older.dm->ReadStokSQL(QString()), "Select sto_plu_no AS KARTNO, sto_plu_no AS STOKID, sto_kod AS "
                                                "STOKKODU, sto_isim AS CINSI, 0 AS DEPO FROM STOKLAR");
}

TEST_F(MikroExports, OperationsMikroDoesNotHaveRaiseTheAbstractError)
{
    Mikro &k = make();
    // These two calls must raise an error and not return an empty text or a zero, which a caller
    // could take for a real result.
    EXPECT_THROW(k.dm->SelectStokSQL(1), KvAbstractCallError);
    EXPECT_THROW(k.dm->SonBelgeKartNo(12, 100.0), KvAbstractCallError);
    MemoryStream S;
    // Pictures are different from the two calls above: the export exists, raises nothing and
    // leaves the stream empty, so a full transfer can call it like the others.
    k.dm->CreatePictureStream(S, QStringLiteral("0"));
    EXPECT_EQ(S.Size(), 0) << "no pictures";
}

} // namespace
