// The LOGO e-invoice functions, replayed as the e-document component calls
// them against the recording session: the list and the five queries of an
// outgoing invoice, the id log, the existence check, the matching of an
// incoming e-invoice and its import with its log row.
#include "ImportRunner.h"
#include "KvError.h"
#include "LogoEFaturaSql.h"
#include "LogoTestSupport.h"
#include "RecordErrors.h"

using namespace logotest;

namespace {
// The LOGO schema fixture with what the e-invoice functions add to it.
const TsqlSchema &efaturaSchema()
{
    // Loaded once, on the first call, and kept for the whole run, so the returned reference stays
    // valid. The additions go onto a copy, leaving the shared LOGO fixture without the e-invoice
    // tables for the other tests.
    static const TsqlSchema s = TsqlSchema(schema()).add(
        ColumnCatalogue::load(QStringLiteral(KV_TEST_FIXTURES "/logo/logo-efatura-schema.txt")));
    return s;
}

// A stand-in for the invoice import under the e-invoice import: like the
// real one it runs one script through the import runner, handed to the
// program's handler when one is set, its failures filed and not raised, its
// keys in @FaturaRef and @FisRef; kinds without LOGO codes are refused.
class WithImport : public TkvLOGODataMod {
public:
    explicit WithImport(QObject *owner = nullptr) : TkvLOGODataMod(owner) {}
    void ReadFatura(TFaturaTip tip, TStream &S) override
    {
        ImportPolicy policy;
        // A failed script makes run() return normally. ReadEFatura() depends on that: it carries
        // on after a refused document and writes a log row without a key.
        policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
        // Lets the finished lines go to the OnExecuteSQL handler, which is how the log row can be
        // added to the same script before it runs.
        policy.toExecuteHandler = true;
        ImportRunner(*this).run(S, policy, [&](QStringList &lines) {
            // The comparison relies on the order of the enum: kinds after ftSatisIrsaliye are
            // refused. Thrown inside the callback, the error is handled by the runner under the
            // policy above, so nothing is sent and the caller sees no exception.
            if (tip > ftSatisIrsaliye)
                throw KvConfigError(QStringLiteral("LOGO'da bu belge türünün karşılığı yok"));
            // T-SQL variables live for one batch, so a log row that names them works only inside
            // this script. The fixed 41 also lets a test below pick this script out by its text
            // and make it fail.
            lines << QStringLiteral("Declare @FaturaRef Int, @FisRef Int") << QStringLiteral("Set @FaturaRef = 41")
                  << QStringLiteral("Set @FisRef = 42");
        });
    }
};

// A connector under test built on WithImport in place of the plain module. It is no fixture, so
// its tests create it, connect it and ask for the schema check themselves.
struct LogoImport : testkit::ConnectorUnderTest<WithImport> {
    LogoImport() : ConnectorUnderTest(withDatabase(QByteArray()))
    {
        // Runs when the connector connects. It supplies a recording session that already knows the
        // firm lookup: firm 1 and period 3 lead to the LG_001_03_ names expected below.
        dm->setSessionOpener([this](const DbConnectionSettings &) {
            auto session = std::make_unique<RecordingSession>();
            session->answer(firmaDonemSql(), {"FIRMA", "DONEM", "FIRMAID", "DONEMID"},
                            {{QStringLiteral("ACME"), QStringLiteral("2026"), 1, 3}});
            // The plain pointer is taken before ownership moves to the connector. It serves to
            // read statements and set failures, and is valid only while the connector keeps that
            // session.
            db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
};

class LogoEFatura : public LogoTest {
protected:
    // Checks the recorded statements against the extended schema, since these tests send
    // statements to tables the plain one lacks. A test that never called make() leaves c null. The
    // connector is released after the check, which still needs its records.
    void TearDown() override
    {
        if (c)
            c->ConnectorUnderTest::expectSound(efaturaSchema());
        c.reset();
    }
};

TEST_F(LogoEFatura, ListOfDocumentsToSendKeepsTheSecondSelect)
{
    Logo &k = make();
    const QString sql = k.dm->EFaturaListSQL(0, 0);
    // The line breaks carry meaning here, because a "--" comment runs to the end of its line; the
    // text is therefore checked line by line.
    const QStringList lines = sql.split(QStringLiteral("\r\n"));
    // One line sets the date format, then each of the two selects takes four: columns, source,
    // condition and the commented date range. That makes 1 + 4 + 4.
    ASSERT_EQ(lines.size(), 9) << sql.toStdString();
    EXPECT_EQ(lines[0], "Set DATEFORMAT DMY");
    // The inner select brings the newest logged id of the same invoice, or '' when it was never
    // sent. Module 12 marks sales and 15, in the second select, returns. SENARYO1 reads EARSIV for
    // code 7 and EFATURA for code 8.
    EXPECT_EQ(lines[1],
              "Select GRPCODE, TRCODE, 0 AS SEC, 'SATIS' AS FATURATIP, B.LOGICALREF AS KARTNO, B.CLIENTREF AS CARIID, "
              "B.FICHENO AS BELGENO, B.FICHENO AS EFATNO, B.DATE_ AS TARIH, C.CODE AS FIRMAKODU, C.DEFINITION_ AS "
              "FIRMAUNVANI, NETTOTAL AS TUTARI, B.SPECODE AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5, CASE "
              "TRCODE WHEN 7 THEN 'EARSIV' ELSE 'EFATURA' END AS SENARYO1, 'EFATURA' AS SENARYO, C.EMAILADDR AS EMAIL, "
              "COALESCE((SELECT TOP 1 OID FROM LG_001_03_TBLEFATURALOG WHERE MODULID =  12 AND KARTNO = B.LOGICALREF "
              "ORDER BY TARIH DESC), '') AS OID");
    EXPECT_EQ(lines[2], " from LG_001_03_INVOICE B LEFT OUTER JOIN LG_001_CLCARD C ON C.LOGICALREF = B.CLIENTREF");
    // The join keeps invoices without a customer, but their DEFINITION_ is null and COALESCE turns
    // it into '', so this condition drops them together with customers that have no name.
    EXPECT_EQ(lines[3], " WHERE GRPCODE = 2 AND TRCODE IN(7, 8) AND COALESCE(C.DEFINITION_, '') <> ''");
    // The date comment ends its line: the returns are not commented out with it.
    EXPECT_EQ(lines[4], "-- AND  B.TARIH BETWEEN");
    EXPECT_TRUE(lines[5].startsWith(QLatin1String(" UNION ALL Select GRPCODE, TRCODE, 0 AS SEC, 'IADE' AS FATURATIP, ")));
    // No alias follows END here: a UNION takes its column names from the first select, so only the
    // position has to agree.
    EXPECT_TRUE(lines[5].contains(QLatin1String("ELSE 'EFATURA' END, 'EFATURA' AS SENARYO")));
    EXPECT_TRUE(lines[5].contains(QLatin1String("WHERE MODULID =  15 AND KARTNO = B.LOGICALREF")));
    EXPECT_EQ(lines[6], lines[2]);
    EXPECT_EQ(lines[7], " WHERE GRPCODE = 1 AND TRCODE = 6 AND COALESCE(C.DEFINITION_, '') <> ''");
    EXPECT_EQ(lines[8], "-- AND  B.TARIH BETWEEN");
    // EFaturaListSQL() only builds text. Running it on the session records it, and so brings it
    // under the schema check in TearDown().
    k.db->select(sql);
}

TEST_F(LogoEFatura, OutgoingInvoiceOpensItsFiveQueriesInOrder)
{
    Logo &k = make();
    // Built from the connector's own names, so the expected texts carry the same firm and period
    // as the ones it sends.
    const LogoEFaturaSql sql(k.dm->names());
    // The customer query depends on this answer: CARIID 7 is the key it is built with. Answers are
    // matched by exact text, so the header has to be registered under the very statement the
    // connector builds.
    k.db->answer(sql.baslik(QStringLiteral("SATIS"), 55), {"FATURATIPI", "CARIID", "KARTNO"},
                 {{QStringLiteral("SATIS"), 7, 55}});
    k.db->answer(sql.detay(55), {"CINSI", "ISKONTOORANI"}, {{QStringLiteral("Çay"), 0}});
    TkvQuery satici, cari, baslik, detay, kdv;
    // A leftover result from an earlier invoice, which the call must replace.
    detay.Result = DbResult(QStringList{"OLD"});
    k.dm->createEFAtSQLS(QStringLiteral("SATIS"), 55, &satici, &cari, &baslik, &detay, &kdv);

    // The customer comes last because its key is known only once the header has been read. Opening
    // it earlier would leave nothing to ask for.
    EXPECT_EQ(k.sent(), (QStringList{sql.satici(), sql.baslik(QStringLiteral("SATIS"), 55), sql.detay(55),
                                     sql.kdv(55), sql.cari(7)}));
    EXPECT_EQ(sql.satici(), "SELECT TOP 1 * from LG_001_TBLEFATURAGONDERICI");
    EXPECT_EQ(sql.baslik(QStringLiteral("SATIS"), 55),
              "Set DATEFORMAT DMY\r\n Select \r\nN'SATIS' AS FATURATIPI, B.CLIENTREF AS CARIID, B.LOGICALREF AS KARTNO, "
              "B.FICHENO AS BELGENO, \r\nB.FICHENO AS EFATNO, B.DATE_ AS TARIH, dbo.LG_INTTOTIME(B.TIME_) AS SAAT,  "
              "'TRY' AS PARABIRIMI, \r\nROUND(TOTALVAT, 2) AS KDV, ROUND(TOTALDISCOUNTED, 2) AS TUTAR,  "
              "ROUND(GROSSTOTAL, 2) AS MATRAH, \r\nROUND(NETTOTAL, 2) AS HARTUT,  ROUND(TOTALDISCOUNTS, 2) AS ISKONTO, 0 "
              "AS OTVTUTARI, \r\nB.SPECODE AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5\r\n from "
              "LG_001_03_INVOICE B\r\n LEFT OUTER JOIN LG_001_CLCARD C ON C.LOGICALREF = B.CLIENTREF\r\n WHERE "
              "B.LOGICALREF = 55");
    // A free line (price 0) asks for no division by zero.
    EXPECT_TRUE(sql.detay(55).contains(QLatin1String(
        "CASE WHEN PRICE * AMOUNT = 0 THEN 0 ELSE ROUND((100.00 * DISTDISC) / (PRICE * AMOUNT), 2) END AS ISKONTOORANI")));
    // The unit table is joined from the left, so an invoice line whose unit has no entry there is
    // still sent. LINETYPE = 0 also stands in the VAT query, which keeps both on the same set of
    // lines.
    EXPECT_TRUE(sql.detay(55).endsWith(QLatin1String(
        " LEFT OUTER JOIN LG_001_TBLEFATURABIRIM EFB ON EFB.BIRIMADI = BR.CODE\r\n WHERE S.LINETYPE = 0 AND "
        "S.INVOICEREF = 55")));
    // One row per VAT rate: two lines at 20 and one at 10 give two rows, each with its summed base
    // and tax.
    EXPECT_EQ(sql.kdv(55), "Set DATEFORMAT DMY\r\n Select \r\nS.VAT AS KDV, SUM(S.VATMATRAH) AS MATRAH, SUM(S.VATAMNT) "
                           "AS KDVTUTARI\r\n from LG_001_03_STLINE S\r\n WHERE S.LINETYPE = 0 AND S.INVOICEREF = 55 "
                           "GROUP BY S.VAT");
    EXPECT_TRUE(sql.cari(7).endsWith(QLatin1String(" from LG_001_CLCARD S\r\n WHERE LOGICALREF = 7")));
    EXPECT_TRUE(baslik.Active && detay.Active && kdv.Active && satici.Active && cari.Active);
    EXPECT_EQ(detay.Result.value(0, QStringLiteral("CINSI")).toString(), "Çay") << "the old rows were closed";

    // A key that is no number reaches no statement; an invoice LOGO does not
    // hold has no customer to ask for.
    k.db->statements.clear();
    // The key is checked before the first query is opened, so not even the seller, which does not
    // depend on it, is read.
    EXPECT_THROW(k.dm->createEFAtSQLS(QString(), QStringLiteral("55 OR 1=1"), &satici, &cari, &baslik, &detay, &kdv),
                 KvHandheldKeyError);
    EXPECT_TRUE(k.sent().isEmpty());
    // No answer is registered for invoice 56, so its header comes back empty. Seller, header,
    // lines and VAT have been asked for by then, hence the four statements; the customer query is
    // not sent and the call throws.
    EXPECT_THROW(k.dm->createEFAtSQLS(QStringLiteral("IADE"), 56, &satici, &cari, &baslik, &detay, &kdv), KvError);
    EXPECT_EQ(k.sent().size(), 4);
    EXPECT_THROW(k.dm->createEFAtSQLS(QString(), 56, &satici, nullptr, &baslik, &detay, &kdv), KvError);
}

TEST_F(LogoEFatura, IdLogModulesByKindAndSalesOrNot)
{
    Logo &k = make();
    // Kind and text decide together: a sales invoice logs under 12 as SATIS but 15 as IADE, a
    // sales waybill under 72 or 111. Other kinds are not refused; their row is written with module
    // 0.
    struct Case {
        TFaturaTip ft;
        const char *tip;
        int modul;
    } cases[] = {{ftSatis, "SATIS", 12},         {ftSatis, "IADE", 15},          {ftSatisIrsaliye, "SATIS", 72},
                 {ftSatisIrsaliye, "IADE", 111}, {ftAlis, "SATIS", 0},           {ftSatisIade, "IADE", 0}};
    // The log row's key is read from the KARTNO column of the query passed in. Result and Active
    // are set by hand because no statement opens this query.
    TkvQuery q;
    q.Result = DbResult(QStringList{"KARTNO"});
    q.Result.appendRow({42});
    q.Active = true;
    for (const Case &c : cases) {
        k.db->statements.clear();
        // The two ids sit in different places: the first becomes ETTN, the second OID behind the
        // date. The apostrophe shows that they are written as quoted text, o'id turning into
        // N'o''id'.
        k.dm->saveEFaturaOID(c.ft, QLatin1String(c.tip), QStringLiteral("G-1"), QStringLiteral("o'id"), &q);
        EXPECT_EQ(k.sent(), QStringList{QStringLiteral("INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, "
                                                       "TARIH, OID) VALUES(%1,42,N'G-1',GETDATE(),N'o''id')")
                                            .arg(c.modul)})
            << c.tip << " " << c.modul;
    }
    k.db->statements.clear();
    TkvQuery none;
    // A query that was never opened has no row to take a key from, which is an error and not a log
    // row with key 0.
    EXPECT_THROW(k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QString(), QString(), &none), KvError);
    q.Result = DbResult(QStringList{"KARTNO"});
    // The key goes into the statement unquoted, so a value that is not a number has to be refused
    // even though it comes from a query's row and not from the caller.
    q.Result.appendRow({QStringLiteral("1);DROP TABLE X--")});
    EXPECT_THROW(k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QString(), QString(), &q), KvHandheldKeyError);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(LogoEFatura, ExistenceAsksTheModulesTableForTheNumber)
{
    Logo &k = make();
    // Module 72 leads to the waybill table with TRCODE 8 and GRPCODE 2, module 13 to INVOICE with
    // 1 and 1. The number alone would not do, as both conditions narrow it to one kind of
    // document.
    const QString waybill = QStringLiteral("Select COUNT(*) FROM LG_001_03_STFICHE WHERE  FICHENO = N'A1' AND  TRCODE = 8 "
                                           "AND  GRPCODE = 2");
    // A count of 1 makes the answer true. The two calls that follow have no registered answer and
    // must read as "not there".
    k.db->answer(waybill, {"C"}, {{1}});
    EXPECT_TRUE(k.dm->EFaturaExists(72, 0, QStringLiteral("A1")));
    EXPECT_FALSE(k.dm->EFaturaExists(13, 0, QStringLiteral("O'Brien")));
    // A module outside the table asks for TRCODE and GRPCODE 0 and finds nothing.
    EXPECT_FALSE(k.dm->EFaturaExists(5, 0, QStringLiteral("A1")));
    EXPECT_EQ(k.sent(), (QStringList{waybill,
                                     "Select COUNT(*) FROM LG_001_03_INVOICE WHERE  FICHENO = N'O''Brien' AND  TRCODE "
                                     "= 1 AND  GRPCODE = 1",
                                     "Select COUNT(*) FROM LG_001_03_INVOICE WHERE  FICHENO = N'A1' AND  TRCODE = 0 "
                                     "AND  GRPCODE = 0"}));
    // The lookup behind the statement is static and can be asked without a connector: it yields
    // the table and the codes for a module.
    EXPECT_EQ(LogoEFaturaSql::documentOf(14).trcode, 3);
    EXPECT_EQ(LogoEFaturaSql::documentOf(73).table, "STFICHE");
}

TEST(LogoEFaturaImport, LogsTheKeyItsImportWroteInTheSameScript)
{
    // Which variable holds the new key depends on the kind: invoices leave it in @FaturaRef,
    // waybills in @FisRef. The module follows the kind alone here, so a purchase logs under 13.
    struct Case {
        TFaturaTip tip;
        int modul;
        const char *key;
    } cases[] = {{ftAlis, 13, "@FaturaRef"}, {ftSatis, 12, "@FaturaRef"}, {ftSatisIade, 14, "@FaturaRef"},
                 {ftAlisIrsaliye, 73, "@FisRef"}, {ftSatisIrsaliye, 72, "@FisRef"}};
    for (const Case &c : cases) {
        LogoImport k;
        k.connect();
        MemoryStream S;
        // The bytes are arbitrary: the import used here writes fixed lines and never looks at
        // them.
        S.Write("document", 8);
        k.dm->ReadEFatura(c.tip, S, QStringLiteral("ETTN-1"));
        // One script: the document, then its log row; no MAX() of any table.
        ASSERT_EQ(k.sent().size(), 1) << c.modul;
        // The log row closes the script and names the variable instead of a number, so it gets the
        // key this very import wrote, whatever other users insert meanwhile.
        EXPECT_TRUE(k.sent()[0].endsWith(QStringLiteral("INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, "
                                                        "TARIH) VALUES(%1,%2,N'ETTN-1',GETDATE())\r\n")
                                             .arg(c.modul)
                                             .arg(QLatin1String(c.key))))
            << k.sent()[0].toStdString();
        EXPECT_FALSE(k.sent()[0].contains(QLatin1String("MAX(")));
        EXPECT_FALSE(k.dm->OnExecuteSQL()) << "the import's handler is given back";
        k.expectSound(efaturaSchema());
    }
}

TEST(LogoEFaturaImport, ADocumentNotImportedIsLoggedWithoutAKey)
{
    // Income (998): LOGO's import takes no such document.
    LogoImport k;
    k.connect();
    MemoryStream S;
    S.Write("document", 8);
    // The import refuses this kind without raising, and no script goes out. ReadEFatura() then
    // writes the log row by itself, with 998 as module and 0 as key.
    k.dm->ReadEFatura(ftGelir, S, QStringLiteral("E-2"));
    EXPECT_EQ(k.sent(), QStringList{QStringLiteral(
                            "INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(998,0,N'E-2',GETDATE())")});

    // A script LOGO refuses is filed with its log row and rolled back with
    // it; the e-invoice is then logged without a key.
    LogoImport f;
    f.connect();
    // An empty text lets a statement pass, any other is its error. The match is on the import
    // script alone, so the separate log row sent after it succeeds.
    f.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("@FaturaRef = 41")) ? QStringLiteral("refused") : QString();
    };
    f.dm->ReadEFatura(ftAlis, S, QStringLiteral("E-3"));
    // The recorder keeps refused statements too: first the script that failed, then the log row
    // with key 0.
    ASSERT_EQ(f.sent().size(), 2);
    EXPECT_EQ(f.sent()[1],
              "INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(13,0,N'E-3',GETDATE())");
    EXPECT_FALSE(f.dm->OnExecuteSQL());

    // A handler the program set still runs the script, log row included.
    LogoImport h;
    h.connect();
    QStringList handed;
    // This handler keeps the lines without running them, which is why nothing reaches the session.
    // It has to receive them after the log row was added, or its last line would be the import's
    // own.
    h.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &lines) { handed = lines; });
    h.dm->ReadEFatura(ftSatis, S, QStringLiteral("E-4"));
    EXPECT_TRUE(h.sent().isEmpty());
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(handed.last(), "INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) "
                             "VALUES(12,@FaturaRef,N'E-4',GETDATE())");
    EXPECT_TRUE(h.dm->OnExecuteSQL()) << "and stays the program's";
}

TEST_F(LogoEFatura, MatchingAnIncomingInvoiceRunsFourteenStatementsInOrder)
{
    Logo &k = make();
    // The customer code is the last resort for the header; S0 to S20 are product codes by VAT
    // rate. The six "x" arguments appear in none of the statements compared below.
    k.dm->updateEFatura(true, QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR"), QStringLiteral("C'1"),
                        QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S8"), QStringLiteral("S10"),
                        QStringLiteral("S18"), QStringLiteral("S20"), QStringLiteral("x"), QStringLiteral("x"),
                        QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"));
    const QStringList s = k.sent();
    ASSERT_EQ(s.size(), 14);
    // The first three statements try a remembered match, then the tax number, then the given
    // customer code. Each touches only rows still without a firm, so the earlier source wins: a
    // row set to 7 by the first is passed over by the other two.
    EXPECT_EQ(s[0], "UPDATE EFATBASLIK SET FIRMAID = (SELECT TOP 1 CARIID FROM LG_001_03_TBLEFATURACARI WHERE VERGINO = "
                    "[EFATBASLIK].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1");
    EXPECT_EQ(s[1], "UPDATE EFATBASLIK SET FIRMAID = (SELECT TOP 1 LOGICALREF FROM LG_001_CLCARD WHERE TAXNR = "
                    "[EFATBASLIK].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1");
    EXPECT_EQ(s[2], "UPDATE EFATBASLIK SET FIRMAID = (SELECT TOP 1 LOGICALREF FROM LG_001_CLCARD WHERE CODE  = N'C''1') "
                    "WHERE ISNULL(FIRMAID, 0) < 1");
    // Runs once the firm is settled, because the title is read through FIRMAID.
    EXPECT_EQ(s[3], "UPDATE EFATBASLIK SET UNVAN = (SELECT DEFINITION_ FROM LG_001_CLCARD WHERE LOGICALREF = "
                    "[EFATBASLIK].FIRMAID)");
    // Has no condition, so it resets STOKID on all lines to the remembered product or 0. The
    // default products must come after it, or they would be overwritten.
    EXPECT_EQ(s[4], "UPDATE EFATSATIR SET STOKID = ISNULL((SELECT TOP 1 KARTNO FROM LG_001_03_TBLEFATURASTOK WHERE "
                    "CINSI = [EFATSATIR].KODU), 0)");
    const char *rates[] = {"0", "1", "8", "10", "18", "20"};
    // One statement per VAT rate, filling only lines still without a product. For i = 2 the rate
    // is 8: s[7] looks up code S8 for lines with KDVYUZDE = 8. The doubled blank at 18 is part of
    // the exact text.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s[5 + i], QStringLiteral("UPDATE EFATSATIR SET STOKID = ISNULL((SELECT TOP 1 LOGICALREF FROM "
                                           "LG_001_ITEMS WHERE CODE%1= N'S%2'), 0) WHERE ISNULL(STOKID, 0) = 0 AND "
                                           "KDVYUZDE = %2")
                                .arg(i == 4 ? QStringLiteral("  ") : QStringLiteral(" "), QLatin1String(rates[i])));
    // Needs the product settled by the statements before it, since the name is read through
    // STOKID.
    EXPECT_EQ(s[11], "UPDATE EFATSATIR SET  CINSI = (SELECT NAME FROM LG_001_ITEMS WHERE LOGICALREF = EFATSATIR.STOKID)");
    // The unit is translated first from the firm's table; the statement after it then fills only
    // lines whose unit is null or empty, from the table that also carries the period.
    EXPECT_EQ(s[12], "UPDATE EFATSATIR SET BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM LG_001_TBLEFATURABIRIM WHERE "
                     "EFATURABIRIMADI = [EFATSATIR].BIRIMI), NULL)");
    EXPECT_EQ(s[13], "UPDATE EFATSATIR SET BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM LG_001_03_TBLEFATURABIRIM WHERE "
                     "EFATURABIRIMADI = [EFATSATIR].BIRIMI), [EFATSATIR].BIRIMI)  WHERE ISNULL(BIRIMI, '') = '' ");

    // Without a firm-level unit table statement 13 fails: it reaches the
    // caller and statement 14 does not run; what ran before stays done.
    k.db->statements.clear();
    // The match hits statement 13 alone: the table in statement 14 has 03 between the firm and the
    // name, so it does not contain this text.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("LG_001_TBLEFATURABIRIM")) ? QStringLiteral("Invalid object name") : QString();
    };
    EXPECT_THROW(k.dm->updateEFatura(false, QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR"), QString(),
                                     QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                     QString(), QString(), QString(), QString(), QString()),
                 KvDatabaseError);
    // The failing statement is recorded as well, so 13 means twelve done and one refused.
    EXPECT_EQ(k.sent().size(), 13);
    k.db->failWhen = nullptr;
}

TEST_F(LogoEFatura, CallerTablesAreCheckedNames)
{
    Logo &k = make();
    // Table names cannot be passed as values, and some statements write them inside square
    // brackets. This one would close the bracket and start a statement of its own, so names are
    // checked before any text is used.
    const QString bad = QStringLiteral("X];DROP TABLE LG_001_CLCARD--");
    EXPECT_THROW(k.dm->updateEFatura(true, bad, QStringLiteral("EFATSATIR"), QString(), QString(), QString(), QString(),
                                     QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                     QString(), QString()),
                 KvSqlValueError);
    // The first name is good and the second is not. Both have to be checked up front, or the
    // header statements would already have changed rows when the line table is refused.
    EXPECT_THROW(k.dm->updateEFatura(true, QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR X"), QString(),
                                     QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                     QString(), QString(), QString(), QString(), QString()),
                 KvSqlValueError);
    EXPECT_THROW(k.dm->saveStok(bad), KvSqlValueError);
    EXPECT_THROW(k.dm->checkEFaturaEmptySQL(QStringLiteral("EFATBASLIK"), bad), KvSqlValueError);
    // An empty name is refused, and so is a "#" with nothing behind it.
    EXPECT_THROW(k.dm->updateTahsilatCari(QString()), KvSqlValueError);
    EXPECT_THROW(k.dm->updateTahsilatCari(QStringLiteral("#")), KvSqlValueError);
    EXPECT_TRUE(k.sent().isEmpty()) << "nothing ran before the names were checked";
    // SQL Server's temporary tables keep their "#".
    EXPECT_EQ(LogoEFaturaSql::callerTable(QStringLiteral("#EFAT_1")), "#EFAT_1");
    EXPECT_EQ(LogoEFaturaSql::callerTable(QStringLiteral("##EFAT")), "##EFAT");
}

TEST_F(LogoEFatura, ProductMatchesAreReplacedInOneScript)
{
    Logo &k = make();
    k.dm->saveStok(QStringLiteral("EFATSATIR"));
    // Columns are paired by position, and the two lists name them differently:
    // GIRISTEVKIFATKDVKODU is read into TEVKIFATGIRISKDVKODU. A column added to one list must be
    // added at the same place in the other. The delete comes first so that a code matched anew
    // does not end up with two rows.
    EXPECT_EQ(k.sent(),
              QStringList{QStringLiteral(
                  "DELETE FROM LG_001_03_TBLEFATURASTOK WHERE CINSI IN(SELECT KODU FROM EFATSATIR)\r\n INSERT INTO "
                  "LG_001_03_TBLEFATURASTOK(KARTNO, CINSI, GIRISKDVKODU, CIKISKDVKODU, GIRISKODU, CIKISKODU, "
                  "TEVKIFATGIRISKDVKODU, TEVKIFATCIKISKDVKODU, TEVKIFATGIRISKODU, TEVKIFATCIKISKODU, GIRISIADEKDVKODU, "
                  "CIKISIADEKDVKODU, GIRISIADEKODU, CIKISIADEKODU, TEVKIFATGIRISIADEKDVKODU, TEVKIFATCIKISIADEKDVKODU, "
                  "TEVKIFATGIRISIADEKODU, TEVKIFATCIKISIADEKODU )  SELECT STOKID, KODU, GIRISKDVKODU, CIKISKDVKODU, "
                  "GIRISKODU, CIKISKODU, GIRISTEVKIFATKDVKODU, CIKISTEVKIFATKDVKODU, GIRISTEVKIFATKODU, "
                  "CIKISTEVKIFATKODU, GIRISIADEKDVKODU, CIKISIADEKDVKODU, GIRISIADEKODU, CIKISIADEKODU, "
                  "GIRISIADETEVKIFATKDVKODU, CIKISIADETEVKIFATKDVKODU, GIRISIADETEVKIFATKODU, CIKISIADETEVKIFATKODU "
                  "FROM EFATSATIR WHERE ISNULL(STOKID, 0) <> 0 OR  GIRISKDVKODU <> '' OR CIKISKDVKODU <> '' OR "
                  "GIRISKODU <> '' OR CIKISKODU <> '' OR  GIRISTEVKIFATKDVKODU <> '' OR CIKISTEVKIFATKDVKODU <> '' OR "
                  "GIRISTEVKIFATKODU <> '' OR CIKISTEVKIFATKODU <> '' ")});
    // The insert failing takes the delete back with it: the old matches stay.
    k.db->statements.clear();
    // Fails whatever is sent. Were the delete a statement of its own, the order of calls would
    // show it here as a separate entry.
    k.db->failWhen = [](const QString &) { return QStringLiteral("String or binary data would be truncated"); };
    EXPECT_THROW(k.dm->saveStok(QStringLiteral("EFATSATIR")), KvDatabaseError);
    EXPECT_EQ(k.sent().size(), 1) << "the delete never ran on its own";
    k.db->failWhen = nullptr;
}

TEST_F(LogoEFatura, UnmatchedCountsAndCollectionCustomers)
{
    Logo &k = make();
    const QString count = k.dm->checkEFaturaEmptySQL(QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR"));
    // Both counts come back in one row and count distinct values: three unmatched lines with the
    // same KODU count as one product still to be matched, and several invoices from one VERGINO as
    // one customer.
    EXPECT_EQ(count, "Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM EFATBASLIK WHERE COALESCE(FIRMAID, 0) "
                     "< 1 OR FIRMAID = '') AS A) AS CARIID,  (Select COUNT(DISTINCT(KODU)) from EFATSATIR WHERE "
                     "ISNULL(STOKID, 0) = 0) AS STOKID");
    // The connector only returns this text; running it here puts it among the records that
    // TearDown() checks.
    k.db->select(count);
    k.db->statements.clear();
    k.dm->updateTahsilatCari(QStringLiteral("EFATTAHSILAT"));
    // The same first two sources as for invoice headers, but without a default customer code, so
    // an unknown tax number stays unmatched. The title goes into UNVAN2 and is again read last,
    // through FIRMAID.
    EXPECT_EQ(k.sent(),
              (QStringList{"UPDATE EFATTAHSILAT SET FIRMAID = (SELECT TOP 1 CARIID FROM LG_001_03_TBLEFATURACARI WHERE "
                           "VERGINO = [EFATTAHSILAT].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1",
                           "UPDATE EFATTAHSILAT SET FIRMAID = (SELECT TOP 1 LOGICALREF FROM LG_001_CLCARD WHERE TAXNR = "
                           "[EFATTAHSILAT].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1",
                           "UPDATE EFATTAHSILAT SET UNVAN2 = (SELECT DEFINITION_ FROM LG_001_CLCARD WHERE LOGICALREF = "
                           "[EFATTAHSILAT].FIRMAID)"}));
}

// The e-document component's whole round for one incoming and one outgoing
// invoice, as it calls the connector.
TEST_F(LogoEFatura, ReplayOfTheComponentsRound)
{
    Logo &k = make();
    const LogoEFaturaSql sql(k.dm->names());
    // The expected text is built from module and number alone. The 9 passed as second argument
    // below therefore has no part in the statement.
    const QString exists = sql.exists(13, QStringLiteral("GIB2026000000001"));
    // Incoming: not in LOGO yet; match, count what is left, remember the products.
    EXPECT_FALSE(k.dm->EFaturaExists(13, 9, QStringLiteral("GIB2026000000001")));
    k.dm->updateEFatura(false, QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR"), QStringLiteral("120.01"),
                        QStringLiteral("H0"), QStringLiteral("H1"), QStringLiteral("H8"), QStringLiteral("H10"),
                        QStringLiteral("H18"), QStringLiteral("H20"), QString(), QString(), QString(), QString(),
                        QString(), QString());
    const QString empty = k.dm->checkEFaturaEmptySQL(QStringLiteral("EFATBASLIK"), QStringLiteral("EFATSATIR"));
    // Opened through the connector as the component does it, so the count takes its place in the
    // recorded order.
    k.dm->openQ(empty, &k.dm->tempQ);
    k.dm->saveStok(QStringLiteral("EFATSATIR"));
    // Outgoing: the list, one invoice's queries, its ids.
    TkvQuery list, satici, cari, baslik, detay, kdv;
    // EFaturaListSQL() gives the same text for the same arguments, so the answer registered here
    // meets the query opened next.
    k.db->answer(k.dm->EFaturaListSQL(0, 0), {"KARTNO"}, {{55}});
    k.dm->openQ(k.dm->EFaturaListSQL(0, 0), &list);
    k.db->answer(sql.baslik(QStringLiteral("SATIS"), 55), {"CARIID"}, {{7}});
    // The key travels on from the list: row 0 holds KARTNO 55, which selects the invoice here and,
    // read from the same open query, becomes the key of the log row afterwards.
    k.dm->createEFAtSQLS(QStringLiteral("SATIS"), list.Result.value(0, QStringLiteral("KARTNO")), &satici, &cari,
                         &baslik, &detay, &kdv);
    k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QStringLiteral("ETTN-9"), QStringLiteral("OID-9"), &list);

    const QStringList s = k.sent();
    // Check for the number, fourteen matching statements, unmatched count, product matches, list,
    // five invoice queries, log row: 24 in all. The indexes below follow from it: the count is at
    // 15, the product script at 16, and the log row is last, at 23.
    ASSERT_EQ(s.size(), 1 + 14 + 1 + 1 + 1 + 5 + 1);
    EXPECT_EQ(s.first(), exists);
    EXPECT_EQ(s[15], empty);
    EXPECT_TRUE(s[16].startsWith(QLatin1String("DELETE FROM LG_001_03_TBLEFATURASTOK")));
    EXPECT_EQ(s[23], "INSERT INTO LG_001_03_TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) "
                     "VALUES(12,55,N'ETTN-9',GETDATE(),N'OID-9')");
}
} // namespace
