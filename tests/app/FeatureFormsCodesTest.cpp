// The staff requests form and the region control on the Codes connector over
// a recording session: the exact statements, their order, and what a failure
// leaves. SQL Server does not run here; the texts are also parsed by the T-SQL
// parser step.
#include "../connectors/codes/CodesTestSupport.h"
#include "FeatureFormsSupport.h"
#include "ImportScript.h"
#include "GridDelegates.h"
#include "bolgeKontrol.h"
#include "sqliteDataMod.h"
#include "talepler.h"

#include <QDateEdit>
#include <QPushButton>

using namespace codestest;

namespace {

// The expected statements serve twice: the fixture registers its answers under these exact texts,
// and the tests compare them with what the form sent. If the form's SQL changes by a single space,
// the text here must change too, or the answer is no longer found and the comparison fails.
const QString kBaslik = QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, Adi + ' ' + SoyAdi AS ADSOYAD  from "
                                       "TBLTALEPBASLIK B  LEFT OUTER JOIN Personel P ON P.Id = B.PLASIYER");
// It ends just before the request number, so a test appends the one it needs: kDetay + u'9' asks
// for the lines of request 9.
const QString kDetay = QStringLiteral("Select    StokAdi AS CINSI, B.Adi As BIRIMADI, MIKTAR  from TBLTALEPDETAY D  "
                                      "LEFT OUTER JOIN Birimler B ON B.Id = D.BIRIMID  LEFT OUTER JOIN Stoklar S  ON "
                                      "S.Id = B.StokID WHERE BASLIKID = ");
// The request number is fixed in the text. The test that converts request 10 replaces "B.ID = 9"
// in it, which works because that piece stands only once, at the end.
const QString kTransferHead = QStringLiteral(
    "Select  B.ID, TARIH, B.PLASIYER, P.SubeId AS DEPO,  (Select SUM(T.MIKTAR * BX.Fiyat1) from TBLTALEPDETAY T     "
    "LEFT OUTER JOIN Birimler BX ON BX.Id = T.BIRIMID WHERE T.BASLIKID = B.ID) AS TUTAR  from TBLTALEPBASLIK B  LEFT "
    "OUTER JOIN Personel P ON P.Id = B.PLASIYER  WHERE B.ID = 9");
// T.* already brings a STOKID of the line itself; STOKID2 is the product that the line's unit
// belongs to. The answer below uses 30 for both.
const QString kTransferLines = QStringLiteral("Select T.*, B.StokId AS STOKID2  from TBLTALEPDETAY T  LEFT OUTER JOIN "
                                              "Birimler B ON B.ID = T.BIRIMID  WHERE BASLIKID = 9");

// Members are destroyed in reverse order, so program, which holds a plain pointer to the data
// module, goes before k, which keeps that module alive. Each test declares its form inside the
// test body, so the form is gone before any of them.
struct CodesForms : ::testing::Test {
    RecordingMessages messages;
    DisplaySeparators separators;
    Codes k;
    std::unique_ptr<ProgramConnector> program;
    void SetUp() override
    {
        k.connect();
        program = std::make_unique<ProgramConnector>(k.dm.get());
        // Two requests in a fixed order: row 0 is request 9, not sent yet, and row 1 is request
        // 10, already sent. The tests choose between the two cases by moving to the row.
        k.db->answer(kBaslik, {"ID", "SENDSERVER", "TARIH", "ADSOYAD"},
                     {{9, 0, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), QStringLiteral("Ayşe Kaya")},
                      {10, 1, QDateTime(QDate(2026, 12, 16), QTime(9, 0)), QStringLiteral("Ali Veli")}});
        k.db->answer(kDetay + u'9', {"CINSI", "BIRIMADI", "MIKTAR"}, {{QStringLiteral("Çay"), QStringLiteral("KOLİ"), 4.0}});
        k.db->answer(kTransferHead, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 40.0}});
        k.db->answer(kTransferLines, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR", "STOKID2"}, {{1, 9, 30, 31, 4.0, 30}});
    }
    // Take the size of sent() before an action and pass it here to get only what that action sent.
    // If nothing was sent, the position equals the size and the list is empty.
    QStringList sentSince(int from) const { return k.sent().mid(from); }
};

// Builds the expected text with the same ImportScript class and dialect the connector side uses.
// The tests therefore fix which statements share one script and in what order, not how the script
// wraps them.
QString script(const QStringList &statements)
{
    ImportScript s(SqlDialect::MSSQL);
    for (const QString &st : statements)
        s.statement(st);
    return ScriptText(s.lines());
}

} // namespace

// The order is the point: header and lines are read, the transfer is written, and only then is the
// request marked. Marking earlier would leave a request flagged as sent with no transfer behind it
// if the write failed.
TEST_F(CodesForms, RequestBecomesATransferAndIsMarkedSent)
{
    TtaleplerFrm form;
    form.show();
    ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
    EXPECT_EQ(k.sent(), (QStringList{kBaslik, kDetay + u'9'})) << "the lines follow the current request";
    EXPECT_EQ(columnTexts(form.cxGrid2, QStringLiteral("CINSI")), QStringList{"Çay"});
    EXPECT_EQ(form.cxGrid1->View()->Column(2).Caption, QStringLiteral("Depo H."));
    // Row 1 is request 10, whose SENDSERVER is 1, so its cell in the third column must show as a
    // ticked box.
    EXPECT_EQ(form.cxGrid1->View()->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Counted after the form has opened, so the two statements of the opening stay out of the six
    // expected below.
    const int before = int(k.sent().size());
    form.cxButton1->click();
    const QStringList sent = sentSince(before);
    // No duplicate test: the request's own "sent" flag guards it.
    ASSERT_EQ(sent.size(), 6) << sent.join(QStringLiteral("\n---\n"));
    EXPECT_EQ(sent[0], kTransferHead);
    EXPECT_EQ(sent[1], kTransferLines);
    // Only the start of the script is compared. What matters here is its place between the reading
    // of the lines and the mark.
    EXPECT_TRUE(sent[2].startsWith(QStringLiteral("Set DateFormat"))) << "the transfer script";
    EXPECT_EQ(sent[3], QStringLiteral("UPDATE TBLTALEPBASLIK SET SENDSERVER = 1 WHERE ID = 9")) << "marked after it";
    EXPECT_EQ(sent[4], kBaslik) << "and the list refreshed";
    EXPECT_EQ(sent[5], kDetay + u'9') << "with the lines of the current request";
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

TEST_F(CodesForms, AFailedConversionLeavesTheRequestUnsentAndASentOneAsksFirst)
{
    TtaleplerFrm form;
    form.show();
    // A text returned from here makes the statement fail with that message; an empty string lets
    // it through. Only the transfer script matches, so the header and the lines are still read and
    // the failure comes at the write.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Transfer yazılamadı") : QString();
    };
    int before = int(k.sent().size());
    form.cxButton1->click();
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("Transfer yazılamadı")));
    // The list query also names SENDSERVER, but without "= 1", so this search finds the mark and
    // not a refresh.
    for (const QString &s : sentSince(before))
        EXPECT_FALSE(s.contains(QStringLiteral("SENDSERVER = 1"))) << s;

    // The second request was sent already: "Hayır" converts nothing.
    k.db->failWhen = nullptr;
    // Record numbers start at 0 here, so 1 is the second row, request 10.
    form.baslikQ->SetRecNo(1);
    before = int(k.sent().size());
    // The prepared answer to the next question: 0 stands for "Hayır", and 1 further down for
    // "Evet".
    messages.sink.answers = {0};
    form.cxButton1->click();
    ASSERT_EQ(messages.sink.messages.last().kind, TaskMessage::Question);
    EXPECT_EQ(messages.sink.messages.last().Remark, QStringLiteral("Depo Hareket Olarak Kaydet"));
    // Not even the transfer's header is read: the question comes before any statement.
    EXPECT_TRUE(sentSince(before).isEmpty());
    // "Evet": converted again (the connector's duplicate check decides for the ERP).
    k.db->answer(QString(kTransferHead).replace(QStringLiteral("B.ID = 9"), QStringLiteral("B.ID = 10")),
                 {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"}, {});
    messages.sink.answers = {1};
    form.cxButton1->click();
    // The count still dates from before the "Hayır" click. That click sent nothing, so everything
    // found here belongs to the second one.
    EXPECT_TRUE(sentSince(before).contains(QStringLiteral("UPDATE TBLTALEPBASLIK SET SENDSERVER = 1 WHERE ID = 10")));
}

// Each button sends its two deletes as one script and then reloads the list and the current lines.
// The session's answers are fixed and no delete changes them, so request 9 is the current one
// again after every click.
TEST_F(CodesForms, DeletesNameTheirRequestsAndRunLinesAndHeadersTogether)
{
    TtaleplerFrm form;
    form.show();
    int before = int(k.sent().size());
    form.cxButton2->click();
    EXPECT_EQ(sentSince(before),
              (QStringList{script({"DELETE FROM TBLTALEPDETAY WHERE BASLIKID  = 9", "DELETE FROM TBLTALEPBASLIK WHERE ID  = 9"}),
                           kBaslik, kDetay + u'9'}));
    before = int(k.sent().size());
    form.cxButton3->click();
    // The lines must go first: their delete finds the sent requests through TBLTALEPBASLIK. With
    // the headers already gone the subquery would return nothing and the lines would remain.
    EXPECT_EQ(sentSince(before),
              (QStringList{script({"DELETE FROM TBLTALEPDETAY WHERE BASLIKID IN (SELECT ID FROM TBLTALEPBASLIK WHERE "
                                   "SENDSERVER = 1)",
                                   "DELETE FROM TBLTALEPBASLIK WHERE ID IN (SELECT ID FROM TBLTALEPBASLIK WHERE "
                                   "SENDSERVER = 1)"}),
                           kBaslik, kDetay + u'9'}));
    before = int(k.sent().size());
    form.cxButton4->click();
    EXPECT_EQ(sentSince(before),
              (QStringList{script({"DELETE FROM TBLTALEPDETAY", "DELETE FROM TBLTALEPBASLIK"}), kBaslik, kDetay + u'9'}));

    // With no request listed, "Seçileni Sil" deletes nothing at all.
    k.db->answers.insert(kBaslik, DbResult(QStringList{"ID", "SENDSERVER", "TARIH", "ADSOYAD"}));
    // The refresh makes the form take over the empty list. It runs before the count is taken, so
    // its own query is not mistaken for something a button sent.
    form.baslikQ->Refresh();
    before = int(k.sent().size());
    form.cxButton2->click();
    // The transfer button is held to the same rule: with no current request it sends nothing and
    // shows no error.
    form.cxButton1->click();
    EXPECT_TRUE(sentSince(before).isEmpty()) << sentSince(before).join(u'\n');
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

namespace {
// The local store of regions in the program folder.
void writeRegions(const TempProgramFolder &home, const QList<QVariantList> &regions, const QList<QVariantList> &days)
{
    // The file starts out empty, so the tables the inserts below rely on have to come from
    // ConnectToDB.
    home.write(QStringLiteral("KORVANE.DB"), QByteArray());
    TsqliteDM store;
    store.ConnectToDB(home.file(QStringLiteral("KORVANE.DB")));
    // A null value is written as the word NULL, so {2, QVariant()} becomes VALUES (2, NULL) and a
    // test can store a region without a salesman.
    for (const QVariantList &r : regions)
        store.conn().execute(QStringLiteral("INSERT INTO TBLBOLGELER (ID, PERSONEL) VALUES (%1, %2)")
                                 .arg(r[0].isNull() ? QStringLiteral("NULL") : r[0].toString(),
                                      r[1].isNull() ? QStringLiteral("NULL") : r[1].toString()));
    // No null is handled here: it would leave a gap between the commas and break the statement, so
    // each day row needs all three numbers.
    for (const QVariantList &d : days)
        store.conn().execute(QStringLiteral("INSERT INTO TBLBOLGELERDETAY (BOLGEID, CARIID, GUN) VALUES (%1, %2, %3)")
                                 .arg(d[0].toString(), d[1].toString(), d[2].toString()));
}

// Sent both when the form opens and when it closes. The OBJECT_ID test lets them run whether or
// not the tables exist, so an opening also clears what the same SQL Server session still holds.
const QStringList kDrops = {"IF OBJECT_ID('tempdb..#BOLGELER') IS NOT NULL DROP TABLE #BOLGELER",
                            "IF OBJECT_ID('tempdb..#BOLGELERDETAY') IS NOT NULL DROP TABLE #BOLGELERDETAY",
                            "IF OBJECT_ID('tempdb..#BOLGELEROZET') IS NOT NULL DROP TABLE #BOLGELEROZET"};
// ID is numbered by the server, while BOLGEID carries the region's number from the local store.
// The two need not match, and the script joins regions and days through BOLGEID.
const QStringList kCreates = {
    "CREATE TABLE #BOLGELEROZET(  ID INTEGER IDENTITY(1,1),  FIRMAID INTEGER,  FIRMAKODU VARCHAR(255),  FIRMAADI "
    "VARCHAR(255),  FIRMAUNVANI VARCHAR(255),  SATIS DECIMAL(18, 2),  TAHSILAT DECIMAL(18, 2),  SIPARIS DECIMAL(18, 2),  "
    "BOLGECARISI INT,  ZIYARET INT )",
    "CREATE TABLE #BOLGELER(  ID INTEGER IDENTITY(1,1),  BOLGEID INTEGER,  PERSONELID INTEGER )",
    "CREATE TABLE #BOLGELERDETAY(  ID INTEGER IDENTITY(1,1),  CARIID INTEGER,  BOLGEID INTEGER,  GUN INTEGER )"};
// Only staff who appear in TBLKVONLINEDATA are offered, so a salesman with no record there cannot
// be chosen.
const QString kSalesmen = QStringLiteral("Select * from (SELECT Id AS KARTNO, Adi + ' ' + Soyadi AS ADSOYAD FROM "
                                         "Personel) AS A  WHERE KARTNO IN(SELECT PERSONEL FROM TBLKVONLINEDATA)");
} // namespace

// Follows the form through its life: opening, a click with no salesman, a failing run, a good run
// and closing. Each stage compares only the statements sent since the last count.
TEST_F(CodesForms, RegionControlFillsItsTemporaryTablesAndRunsOneScript)
{
    writeRegions(k.home, {{1, 12}, {2, 13}}, {{1, 501, 2}, {2, 502, 3}});
    k.db->answer(kSalesmen, {"KARTNO", "ADSOYAD"}, {{12, QStringLiteral("Ayşe Kaya")}});
    int before = int(k.sent().size());
    {
        // The form lives in a block of its own so that its end, and the drops it sends, come
        // before the last check of the test.
        TbolgeKontrolFrm form;
        form.show();
        ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
        EXPECT_EQ(form.tarih->date(), QDate::currentDate());
        // Order matters: old tables are dropped before the new ones are created, the rows from the
        // store follow, and the salesmen are read last.
        QStringList expected = kDrops + kCreates;
        // Each insert runs as a script of its own, as the engine's execute mode does.
        expected << "INSERT INTO #BOLGELER(BOLGEID, PERSONELID) VALUES(1,12)"
                 << "INSERT INTO #BOLGELER(BOLGEID, PERSONELID) VALUES(2,13)"
                 << "INSERT INTO #BOLGELERDETAY(BOLGEID, CARIID, GUN) VALUES(1,501,2)"
                 << "INSERT INTO #BOLGELERDETAY(BOLGEID, CARIID, GUN) VALUES(2,502,3)" << kSalesmen;
        EXPECT_EQ(sentSince(before), expected);

        form.cxButton1->click();
        EXPECT_EQ(k.sent().size(), before + expected.size()) << "no salesman chosen: nothing";
        // Index 0 is the only salesman in the answer, number 12, which the script must carry as
        // SET @PERSONEL = 12.
        form.personel->setCurrentIndex(0);
        // A Wednesday. Where the server's week begins on Sunday, DATEPART gives 4 and @GUN becomes
        // 3, the day stored for customer 502. The result depends on the server's DATEFIRST
        // setting.
        form.tarih->setDate(QDate(2026, 12, 16));
        bool allWhileRunning = false;
        // The check runs for each statement and notes the flag at that moment, so the value left
        // is that of the last statement of the click. The long prefix makes only the control's own
        // script fail.
        k.db->failWhen = [&](const QString &sql) {
            allWhileRunning = k.dm->FTumCariler;
            return sql.startsWith(QLatin1String("SET NOCOUNT ON\r\nSET DATEFORMAT DMY \r\n")) ? QStringLiteral("Geçersiz nesne")
                                                                                              : QString();
        };
        form.cxButton1->click();
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("Geçersiz nesne")));
        EXPECT_TRUE(allWhileRunning);
        EXPECT_FALSE(k.dm->FTumCariler) << "put back after the failure";

        // This must be cleared before the block ends. The lambda refers to allWhileRunning, which
        // is destroyed before the form, and the form still sends its drops while closing.
        k.db->failWhen = nullptr;
        // The customer query comes from the connector itself, so this test does not fix its text.
        // It stands twice in the script: once for the customers of the salesman's regions on that
        // day, once for customers outside them who have records that day.
        const QString C = k.dm->SelectCariSQL(QString(), true);
        const QString NL = QStringLiteral("\r\n");
        // The list comes after the writes: SQL Server answers it first only
        // without their row counts.
        const QString expectedScript =
            "SET NOCOUNT ON" + NL + "SET DATEFORMAT DMY \r\n DECLARE @TARIH DATETIME, @GUN INTEGER, @PERSONEL INT \r\n SET @TARIH = '16.12.2026'" + NL
            + " SET @PERSONEL = 12" + NL + " SET @GUN = (Select  DATEPART(dw, @TARIH)) - 1 " + NL
            + " TRUNCATE TABLE #BOLGELEROZET " + NL
            + " INSERT INTO #BOLGELEROZET (FIRMAID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, BOLGECARISI)  " + NL + "   Select  "
            + NL + "   CARIID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, 1 " + NL + "   from #BOLGELERDETAY D " + NL
            + "   LEFT OUTER JOIN (" + C + ") C ON C.KARTNO = D.CARIID " + NL
            + "   WHERE  GUN = @GUN AND BOLGEID IN(SELECT BOLGEID FROM #BOLGELER WHERE PERSONELID = @PERSONEL) " + NL
            + " INSERT INTO #BOLGELEROZET (FIRMAID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, BOLGECARISI)  " + NL
            + "   Select C.KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, 0 " + NL + "  FROM( " + C + ") AS C " + NL
            + " WHERE  " + NL + "   KARTNO NOT IN (SELECT FIRMAID FROM #BOLGELEROZET) AND " + NL
            + "   KARTNO IN (SELECT CARIID FROM TBLKVONLINEDATA WHERE CONVERT(VARCHAR, TARIH, 104) = @TARIH AND  " + NL
            + "     PERSONEL = @PERSONEL) " + NL
            + " UPDATE #BOLGELEROZET SET SATIS = (Select SUM(TUTAR) from TBLKVONLINEDATA WHERE CARIID = "
              "[#BOLGELEROZET].FIRMAID AND      MODUL = 12 AND CONVERT(VARCHAR, TARIH, 104) = @TARIH AND PERSONEL = "
              "@PERSONEL) "
            + NL
            + " UPDATE #BOLGELEROZET SET TAHSILAT = (Select SUM(TUTAR) from TBLKVONLINEDATA WHERE CARIID = "
              "[#BOLGELEROZET].FIRMAID AND      MODUL = 9 AND CONVERT(VARCHAR, TARIH, 104) = @TARIH AND PERSONEL = "
              "@PERSONEL) "
            + NL
            + " UPDATE #BOLGELEROZET SET SIPARIS = (Select SUM(TUTAR) from TBLKVONLINEDATA WHERE CARIID = "
              "[#BOLGELEROZET].FIRMAID AND      MODUL = 43 AND CONVERT(VARCHAR, TARIH, 104) = @TARIH AND PERSONEL = "
              "@PERSONEL) "
            + NL
            + " UPDATE #BOLGELEROZET SET ZIYARET = (Select COUNT(*) from TBLKVONLINEDATA WHERE CARIID = "
              "[#BOLGELEROZET].FIRMAID AND CONVERT(VARCHAR, TARIH, 104) = @TARIH AND PERSONEL = @PERSONEL) "
            + NL + " Select  " + NL + "   FIRMAKODU, FIRMAADI, FIRMAUNVANI, SATIS, TAHSILAT, SIPARIS, " + NL
            + "   CASE WHEN ISNULL(BOLGECARISI, 0) = 0 THEN 'HAYIR' ELSE 'EVET' END AS BOLGECARISI, " + NL
            + "   CASE WHEN ISNULL(SATIS, 0) + ISNULL(TAHSILAT, 0) + ISNULL(SIPARIS, 0) +  ISNULL(ZIYARET, 0) = 0 THEN "
              "'ZİYARET EDİLMEDİ' ELSE 'ZİYARET EDİLDİ' END AS DURUM "
            + NL + " from #BOLGELEROZET ";
        // The rows are registered under the whole expected script, so they reach the grid only if
        // the form sends exactly this text.
        k.db->answer(expectedScript, {"FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "SATIS", "TAHSILAT", "SIPARIS", "BOLGECARISI", "DURUM"},
                     {{"C1", "Bakkal", "Bakkal Ltd", 1250.5, QVariant(), QVariant(), "EVET", "ZİYARET EDİLDİ"},
                      {"C2", "Market", "Market AŞ", QVariant(), 100.0, QVariant(), "HAYIR", "ZİYARET EDİLDİ"}});
        before = int(k.sent().size());
        form.cxButton1->click();
        // An ASSERT, because the grid checks below mean nothing if another text was sent and no
        // rows came back.
        ASSERT_EQ(sentSince(before), QStringList{expectedScript});
        EXPECT_FALSE(k.dm->FTumCariler);
        // The program's separators, whatever pair the connector set for the process.
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, u'.');
        // The second row has no SATIS value and adds nothing, so the total is 1250.5, shown with
        // two decimals and the display separators.
        EXPECT_EQ(footer(form.cxGrid1, QStringLiteral("SATIS")), QStringLiteral("1.250,50"));
        EXPECT_EQ(columnTexts(form.cxGrid1, QStringLiteral("DURUM")), (QStringList{"ZİYARET EDİLDİ", "ZİYARET EDİLDİ"}));
        // Counted as the last step inside the block, so that only the statements of the closing
        // follow.
        before = int(k.sent().size());
    }
    EXPECT_EQ(sentSince(before), kDrops) << "closing drops the temporary tables";
}

// The bad value stops the loading and is shown as one error; it is neither replaced by a default
// nor skipped.
TEST_F(CodesForms, RegionControlStopsAtAStoreValueThatIsNoInteger)
{
    // Region 2 has no salesman. Region 3 is valid and stands after it, to show that the loading
    // does not carry on past the bad row.
    writeRegions(k.home, {{1, 12}, {2, QVariant()}, {3, 14}}, {});
    const int before = int(k.sent().size());
    TbolgeKontrolFrm form;
    form.show();
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("PERSONEL"))) << messages.sink.errors[0];
    const QStringList sent = sentSince(before);
    EXPECT_TRUE(sent.contains(QStringLiteral("INSERT INTO #BOLGELER(BOLGEID, PERSONELID) VALUES(1,12)")));
    // Reading the null as 0 would send VALUES(2,0), and skipping the row would send VALUES(3,14);
    // both are ruled out here.
    for (const QString &s : sent)
        EXPECT_FALSE(s.contains(QStringLiteral("VALUES(2,")) || s.contains(QStringLiteral("VALUES(3,"))) << s;
}
