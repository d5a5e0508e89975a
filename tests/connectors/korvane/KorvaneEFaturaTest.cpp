// The Korvane side of the e-document component: the call sequences the
// component makes (outgoing invoice, incoming invoice) replayed against the
// recording session, the number series and the checks of the caller's names.
#include "ImportScript.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"

using namespace korvanetest;

namespace {
class KorvaneEFatura : public KorvaneTest {};

TDateTime day(int y, int m, int d)
{
    return DateTimeConv::fromDate(QDate(y, m, d));
}

// Finds the highest number of one series by cutting off the prefix's own length: EFA202600000041
// loses 7 characters and leaves 00000041, read as 41. An empty series gives 0, so numbering starts
// at 1.
QString highestSql(const QString &prefix)
{
    const QString cut = QStringLiteral("RIGHT(BELGENO, LEN(BELGENO) - %1)").arg(prefix.size());
    return QStringLiteral("Select COALESCE(MAX(CAST(%1 AS INT)), 0) AS BELGENNO FROM TBLSATFATBASLIK  WHERE "
                          "ISNUMERIC(%1) = 1 AND BELGENO LIKE N'%2%'")
        .arg(cut, prefix);
}

// Documents already in either series are left out, so repeating the run does not number them
// again. Deleted documents and those whose customer has no name are skipped too, and DATEFORMAT
// DMY makes the server read the bounds day first.
const QString kRenumberList = QStringLiteral(
    "SET DATEFORMAT DMY  Select   B.KARTNO, B.BELGENO, B.OZELKOD4 AS EFATNO, EFATURACARI  from TBLSATFATBASLIK B  "
    "LEFT OUTER JOIN TBLCARI C ON C.KARTNO = B.CARIID  WHERE COALESCE(B.DELETED, 0) = 0 AND COALESCE(C.FIRMAUNVANI, "
    "'') <> '' AND   NOT B.BELGENO LIKE N'EFA2026%' AND NOT B.BELGENO LIKE N'ARS%' AND  B.TARIH BETWEEN '01.12.2026' "
    "AND '31.12.2026'");

// Two e-invoice customers and one e-archive customer on an empty history;
// the prefixes are not eight characters long, so the number is cut after
// each prefix's own length.
TEST_F(KorvaneEFatura, RenumberingFollowsEachSeriesFromItsOwnPrefix)
{
    Korvane &k = make();
    // EFATURACARI decides the series: 1 takes EFA2026, 0 takes ARS.
    k.db->answer(kRenumberList, {"KARTNO", "BELGENO", "EFATNO", "EFATURACARI"},
                 {{7, "A1", "", 1}, {8, "A2", "", 0}, {9, "A3", "", 1}});
    k.dm->reNumberFatura(day(2026, 12, 1), day(2026, 12, 31), "EFA2026", "ARS");
    // Both highest numbers are read once, before the list, and then counted on separately. That is
    // why document 9 gets EFA number 2 although the ARS document 8 lies between the two. The
    // number part has eight digits.
    EXPECT_EQ(k.sent(), (QStringList{highestSql("EFA2026"), highestSql("ARS"), kRenumberList,
                                     "UPDATE TBLSATFATBASLIK SET BELGENO = N'EFA202600000001' WHERE KARTNO = 7",
                                     "UPDATE TBLSATFATBASLIK SET BELGENO = N'ARS00000001' WHERE KARTNO = 8",
                                     "UPDATE TBLSATFATBASLIK SET BELGENO = N'EFA202600000002' WHERE KARTNO = 9"}));

    // A history continues where it stopped.
    Korvane &again = make();
    // A stored 41 makes 42 the next number.
    again.db->answer(highestSql("EFA2026"), {"BELGENNO"}, {{41}});
    again.db->answer(kRenumberList, {"KARTNO", "BELGENO", "EFATNO", "EFATURACARI"}, {{7, "A1", "", 1}});
    again.dm->reNumberFatura(day(2026, 12, 1), day(2026, 12, 31), "EFA2026", "ARS");
    EXPECT_EQ(again.sent().last(), "UPDATE TBLSATFATBASLIK SET BELGENO = N'EFA202600000042' WHERE KARTNO = 7");
}

// The outgoing sequence: the list, the five queries of one document, the
// integrator's ids logged.
TEST_F(KorvaneEFatura, OutgoingInvoiceOpensItsQueriesAndLogsTheIds)
{
    Korvane &k = make();
    // The list methods only return SQL text for the caller to run.
    const QString list = k.dm->EFaturaListSQL(day(2026, 12, 1), day(2026, 12, 31));
    EXPECT_TRUE(list.startsWith("Set DATEFORMAT DMY  Select    0 AS SEC, 'SATIS' AS FATURATIP, B.KARTNO"));
    // The subquery takes the newest log entry of the document, so one sent repeatedly shows its
    // latest id and one never sent an empty text.
    EXPECT_TRUE(list.contains("WHERE MODULID = 12        AND KARTNO = B.KARTNO ORDER BY TARIH DESC), '') AS OID  "
                              "from TBLSATFATBASLIK B  LEFT OUTER JOIN TBLCARI C"));
    EXPECT_TRUE(list.contains(" UNION ALL  Select    0, 'IADE' AS FATURATIP, B.KARTNO, B.CARIID, BELGENO, BELGENO,"));
    EXPECT_TRUE(list.contains("MODULID = 15 "));
    // Both halves of the UNION need the date range; with it in one half only, the other would list
    // documents of every period.
    EXPECT_EQ(list.count("B.TARIH BETWEEN '01.12.2026' AND '31.12.2026'"), 2);
    const QString waybills = k.dm->EIrsaliyeListSQL(day(2026, 12, 1), day(2026, 12, 31));
    EXPECT_EQ(waybills.count("AS OID,    B.NAKLIYECI, SOFORAD"), 2);
    EXPECT_TRUE(waybills.contains("from TBLALIRSIADEBASLIK B") && waybills.contains("MODULID = 111 "));
    k.db->statements << list << waybills; // through the structural check

    // @K is the exchange rate, with null, zero and negative rates replaced by 1. Amounts are
    // multiplied by it, hence the fixed TRY and KUR 1. For a total of 118 with 18 tax and 10
    // discount at rate 1, TUTAR is 110, ISKONTO 10 and MATRAH 100.
    const QString header = QStringLiteral(
        "DECLARE @K Decimal(18, 4)  SET @K = (SELECT CASE WHEN COALESCE(KUR, 1) <= 0 THEN 1 ELSE COALESCE(KUR, 1) END "
        "FROM TBLSATFATBASLIK  WHERE KARTNO = 55)  Select   N'SATIS' AS FATURATIPI, CARIID, KARTNO, BELGENO, TARIH, "
        "convert(varchar(8), KAYITTARIHI, 8)  AS SAAT, 'TRY' AS PARABIRIMI,  OZELKOD1 AS KOD1, OZELKOD2 AS KOD2, "
        "OZELKOD3 AS KOD3, OZELKOD4 AS KOD4, OZELKOD5 AS KOD5, 1 AS KUR,  ROUND(KDV * @K, 2) AS KDV, ROUND((TUTARI + "
        "ALTISKONTO1 + ALTISKONTO2 + SATIRISKONTOSU - KDV) * @K, 2) AS TUTAR,  ROUND((TUTARI - KDV) * @K, 2) AS MATRAH, "
        " ROUND(TUTARI * @K, 2) AS HARTUT,  ROUND((ALTISKONTO1 + ALTISKONTO2 + SATIRISKONTOSU) * @K, 2) AS ISKONTO  "
        "from TBLSATFATBASLIK WHERE KARTNO = 55");
    // CARIID from this row leads to the customer query, and KARTNO is used later when the ids are
    // logged.
    k.db->answer(header, {"CARIID", "KARTNO"}, {{501, 55}});
    TkvQuery satici, cari, baslik, detay, kdv;
    // One query starts out open, as after a previous document; its statement must still be sent
    // again.
    satici.Active = true;
    k.dm->createEFAtSQLS("SATIS", 55, &satici, &cari, &baslik, &detay, &kdv);
    // Skips the two list texts that were added to the statements above.
    const QStringList sent = k.sent().mid(2);
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0], "SELECT TOP 1 * from TBLEFATURAGONDERICI");
    EXPECT_EQ(sent[1], header);
    // A free line (no amount) gets no discount rate instead of a division by zero.
    EXPECT_TRUE(sent[2].contains("ISKONTOTOPLAMI <> 0 AND ROUND(MIKTARI * FIYATI, 4) <> 0 THEN"));
    EXPECT_TRUE(sent[2].endsWith(" LEFT OUTER JOIN TBLEFATURABIRIM EFB ON EFB.BIRIMADI = B.BIRIMADI  WHERE FATURAID = 55 "
                                 " AND COALESCE(H.STOKID, 0) > 0"));
    // One row per tax rate, with the base taken after discount: 2 pieces at 50 with a discount of
    // 10 add 90 at rate 1.
    EXPECT_EQ(sent[3], "SELECT    KDV,  COALESCE(SUM((MIKTARI * FIYATI - ISKONTOTOPLAMI) * KUR), 0) AS MATRAH, "
                       "SUM(KDVTUTARI * KUR) AS KDVTUTARI  FROM TBLSATFATHAREKET  WHERE FATURAID = 55 GROUP BY KDV");
    // The customer query comes after the header query because its key, 501, is read from the
    // header row.
    EXPECT_TRUE(sent[4].endsWith("from TBLCARI  WHERE KARTNO = 501"));

    // The key 55 is taken from the open header query. Kind and type together choose the module: a
    // sale is logged as 12, a returned waybill below as 111.
    k.dm->saveEFaturaOID(ftSatis, "SATIS", "ettn-1", "oid'1", &baslik);
    EXPECT_EQ(k.sent().last(), "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(12,55,N'ettn-1',"
                               "GETDATE(),N'oid''1')");
    k.dm->saveEFaturaOID(ftSatisIrsaliye, "IADE", "e", "o", &baslik);
    EXPECT_TRUE(k.sent().last().contains("VALUES(111,55,"));

    // A document key is a number, whatever the caller passes.
    EXPECT_THROW(k.dm->createEFAtSQLS("SATIS", "55; DROP TABLE TBLCARI", &satici, &cari, &baslik, &detay, &kdv),
                 KvSqlValueError);
}

TEST_F(KorvaneEFatura, WaybillQueriesNameTheBranchAndTheShipment)
{
    Korvane &k = make();
    TkvQuery satici, cari, baslik, detay, kdv, nakliyeci;
    nakliyeci.Active = true;
    k.dm->createEIrsaliyeSQLS("IADE", 9, &satici, &cari, &baslik, &detay, &kdv, &nakliyeci);
    // The shipment query was open before the call and must end up closed, so that no rows of an
    // earlier waybill remain visible.
    EXPECT_FALSE(nakliyeci.Active);
    const QStringList sent = k.sent();
    ASSERT_EQ(sent.size(), 4); // no header row, so no customer query
    // The branch is attached by an outer join, so a waybill without a branch still returns its
    // header.
    EXPECT_TRUE(sent[1].endsWith(" B.ILCE AS SEVKILCE, B.SEHIR AS SEVKIL, CS.SUBEADI  FROM TBLALIRSIADEBASLIK B   LEFT "
                                 "OUTER JOIN TBLCARISUBELER CS ON CS.ID = B.SUBEID  WHERE KARTNO = 9"));
    EXPECT_TRUE(sent[2].contains("FROM TBLALIRSIADEHAREKET H "));
}

// The incoming sequence: counts, matching, new customer, stock matches, import.
TEST_F(KorvaneEFatura, IncomingInvoiceIsMatchedWithTheCallersTables)
{
    Korvane &k = make();
    // The leading # of a temporary table is accepted and kept inside the brackets. Senders and
    // item codes are counted once each, however many rows repeat them.
    EXPECT_EQ(k.dm->checkEFaturaEmptySQL("#EFBASLIK", "EFDETAY"),
              "Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM [#EFBASLIK] WHERE FIRMAID IS NULL OR FIRMAID "
              "= '') AS A) AS CARIID,  (Select Count(*) from(Select DISTINCT(KODU) from [EFDETAY] WHERE COALESCE(STOKID, "
              "0) < 1) AS A) AS STOKID");
    // STK18 is the fallback stock for lines taxed at 18 percent. The fallbacks left empty produce
    // no statement, and the X arguments do not appear in the SQL at all.
    k.dm->updateEFatura(true, "EFBASLIK", "EFDETAY", "", "", "", "", "", "STK18", "", "X", "X", "X", "X", "X", "X");
    // The order matters. Stored matches come first, and the later steps fill only rows whose id is
    // still below 1, so a fallback cannot replace a better match. Names are copied once the ids
    // are settled, and a unit without a translation keeps its own text.
    EXPECT_EQ(k.sent(),
              (QStringList{
                  "UPDATE [EFBASLIK] SET FIRMAID = (SELECT TOP 1 CARIID FROM TBLEFATURACARI WHERE VERGINO = "
                  "[EFBASLIK].VERGINO) WHERE COALESCE(FIRMAID, 0) < 1",
                  "UPDATE [EFBASLIK] SET FIRMAID = (SELECT TOP 1 KARTNO FROM TBLCARI WHERE VERGINO = [EFBASLIK].VERGINO) "
                  "WHERE COALESCE(FIRMAID, 0) < 1",
                  "UPDATE [EFBASLIK] SET UNVAN = (SELECT FIRMAUNVANI FROM TBLCARI WHERE KARTNO = [EFBASLIK].FIRMAID)",
                  "UPDATE [EFDETAY] SET STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLEFATURASTOK WHERE CINSI = "
                  "[EFDETAY].KODU), -1)",
                  "UPDATE [EFDETAY] SET  STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLSTOKLAR WHERE CINSI = "
                  "[EFDETAY].KODU), -1)  WHERE COALESCE(STOKID, 0) < 1",
                  "UPDATE [EFDETAY] SET STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLSTOKLAR WHERE STOKKODU = "
                  "N'STK18'), 0) WHERE KDVYUZDE = 18 AND COALESCE(STOKID, 0) < 1",
                  "UPDATE [EFDETAY] SET CINSI = (SELECT TOP 1 CINSI FROM TBLSTOKLAR WHERE KARTNO = [EFDETAY].STOKID)",
                  "UPDATE [EFDETAY] SET BIRIMI = COALESCE((SELECT TOP 1 BIRIMADI FROM TBLEFATURABIRIM WHERE "
                  "EFATURABIRIMADI = [EFDETAY].BIRIMI), [EFDETAY].BIRIMI)"}));

    // A name that is no table name stops the call before anything is sent.
    k.db->statements.clear();
    for (const char *bad : {"EFBASLIK]; DROP TABLE TBLCARI --", "EF BASLIK", ""}) {
        EXPECT_THROW(k.dm->updateEFatura(true, bad, "EFDETAY", "", "", "", "", "", "", "", "", "", "", "", "", ""),
                     KvSqlValueError);
        EXPECT_THROW(k.dm->saveStok(bad), KvSqlValueError);
    }
    EXPECT_TRUE(k.sent().isEmpty());

    // A sender already known is not added again; an unknown one is.
    k.db->answer("SELECT COUNT(*) FROM TBLCARI WHERE VERGINO = N'111'", {"C"}, {{1}});
    // The count finds the sender, so it remains the only statement.
    k.dm->appendCari("111");
    EXPECT_EQ(k.sent().size(), 1);
    // No count is prepared for 222, which reads as unknown. The new customer is then filled from
    // the sender's row in #FATURABASLIK.
    k.dm->appendCari("222");
    EXPECT_TRUE(k.sent().last().startsWith("INSERT INTO TBLCARI(   KAYITTARIHI,DELETED,"));
    EXPECT_TRUE(k.sent().last().endsWith("FROM #FATURABASLIK  WHERE VERGINO = N'222'"));
}

// Old and new matches go in one script; a stock added for an unmatched line
// is the one its own match names, not the newest stock of the table.
TEST_F(KorvaneEFatura, StockMatchesReplaceTheOldOnesInOneScript)
{
    Korvane &k = make();
    QStringList fields{"KODU", "STOKID", "BIRIMI", "KDV"};
    QVariantList coded{"TDK-9", -1, "ADET", 18};
    QVariantList plain{"TDK-10", -1, "KG", QVariant()};
    // The e-document line table's tax-code columns, as the component names
    // them for every ERP.
    const char *const sources[] = {"GIRISKDVKODU", "CIKISKDVKODU", "GIRISKODU", "CIKISKODU", "GIRISTEVKIFATKDVKODU",
                                   "CIKISTEVKIFATKDVKODU", "GIRISTEVKIFATKODU", "CIKISTEVKIFATKODU",
                                   "GIRISIADEKDVKODU", "CIKISIADEKDVKODU", "GIRISIADEKODU", "CIKISIADEKODU",
                                   "GIRISIADETEVKIFATKDVKODU", "CIKISIADETEVKIFATKDVKODU", "GIRISIADETEVKIFATKODU",
                                   "CIKISIADETEVKIFATKODU"};
    // Names and values are appended in the same pass, so each value stays under its own column.
    for (const char *s : sources) {
        fields << s;
        const QByteArray name(s);
        // Only the seventh and the last of the sixteen codes are filled, with different values. A
        // column that slipped to another position would show up in the VALUES check below.
        coded << (name == "GIRISTEVKIFATKODU" ? "624" : name == "CIKISIADETEVKIFATKODU" ? "701" : "");
        plain << "";
    }
    k.db->answer("SELECT * FROM [EFDETAY] WHERE COALESCE(STOKID, 0) < 1", fields, {coded, plain});
    k.dm->saveStok("EFDETAY");
    const QStringList sent = k.sent();
    // The replacement of stored matches, the query for unmatched lines, and one script for each of
    // the two lines.
    ASSERT_EQ(sent.size(), 4);
    // Deleting comes first in the script; otherwise a code matched again would have its old row
    // beside the new one.
    EXPECT_EQ(sent[0].split("\r\n").first(), "DELETE FROM TBLEFATURASTOK WHERE CINSI IN(SELECT KODU FROM [EFDETAY])");
    EXPECT_TRUE(sent[0].contains("TEVKIFATGIRISKODU, TEVKIFATCIKISKODU, GIRISIADEKDVKODU"));
    // The target names the withholding columns differently, TEVKIFATGIRISKODU against
    // GIRISTEVKIFATKODU here. INSERT pairs columns by position, so both lists must keep the same
    // order.
    EXPECT_TRUE(sent[0].contains("  )  SELECT STOKID, KODU, GIRISKDVKODU, CIKISKDVKODU, GIRISKODU, CIKISKODU, "
                                 "GIRISTEVKIFATKDVKODU, CIKISTEVKIFATKDVKODU, GIRISTEVKIFATKODU, CIKISTEVKIFATKODU, "
                                 "GIRISIADEKDVKODU, CIKISIADEKDVKODU, GIRISIADEKODU, CIKISIADEKODU, "
                                 "GIRISIADETEVKIFATKDVKODU, CIKISIADETEVKIFATKDVKODU, GIRISIADETEVKIFATKODU, "
                                 "CIKISIADETEVKIFATKODU  FROM [EFDETAY]"))
        << sent[0].toStdString();
    // The coded line: its stock and its match in one script, keyed by @SK.
    EXPECT_TRUE(sent[2].contains("N'TDK-9'"));
    // The match is the last statement of the script because it uses @SK, the key of the stock
    // added before it.
    const QString match = sent[2].split("\r\n", Qt::SkipEmptyParts).last();
    EXPECT_TRUE(match.startsWith("INSERT INTO TBLEFATURASTOK(KARTNO, CINSI, GIRISKDVKODU,"));
    EXPECT_TRUE(match.contains("VALUES(@SK, N'TDK-9', N'', N'', N'', N'', N'', N'', N'624', N'', N'', N'', N'', "
                               "N'', N'', N'', N'', N'701')"))
        << match.toStdString();
    EXPECT_FALSE(sent[3].contains("TBLEFATURASTOK")); // no tax code, no match row
    EXPECT_TRUE(sent[3].contains("N'TDK-10'"));
}

// The import is logged under the key it wrote; a duplicate set aside is
// logged with 0, never under another document's key.
TEST_F(KorvaneEFatura, IncomingImportLogsTheKeyItWrote)
{
    Korvane &k = make();
    // The answers 12 and 10 make 13 the key of the new document. In the log row the first 13 is
    // therefore the module and the second the key.
    answerKartNo(*k.db, 13, "TBLALFATBASLIK", 12, 10);
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    k.dm->ReadEFatura(ftAlis, S, "ETTN-1");
    EXPECT_EQ(k.sent().last(), "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(13,13,N'ETTN-1',GETDATE())");

    Korvane &dup = make();
    answerKartNo(*dup.db, 13, "TBLALFATBASLIK", 12, 10);
    // A hit for the same customer and the same second marks the incoming document as already
    // present.
    dup.db->answer(belgeExistSql("TBLALFATBASLIK", 501, "16.12.2026 09:30:15"), {"C"}, {{1}});
    MemoryStream D = fatura({faturaSatir(30, 31, 2, 120)});
    dup.dm->ReadEFatura(ftAlis, D, "ETTN-2");
    EXPECT_EQ(dup.sent().last(), "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(13,0,N'ETTN-2',GETDATE())");
    // Reading the highest key of the table after a skipped import would return some other
    // document's key, so no such statement may be sent.
    for (const QString &s : dup.sent())
        EXPECT_FALSE(s.contains("MAX(KARTNO), 0) FROM TBLALFATBASLIK"));
}

TEST_F(KorvaneEFatura, CustomersAndDocumentLookups)
{
    Korvane &k = make();
    // The update begins by clearing the flag of every customer. A closed result must stop it
    // before that, or all customers would lose their e-invoice mark.
    k.dm->updateEfaturaField(DbResult()); // closed: nothing changes
    EXPECT_TRUE(k.sent().isEmpty());
    DbResult users({"VERGINO", "FTYPE"});
    users.appendRow({"111", "EFATURA"});
    users.appendRow({"222", "EARSIV"});
    users.appendRow({"3'3", "EFATURA"});
    k.dm->updateEfaturaField(users);
    // Clearing and setting travel in one script, so they reach the server together. 222 is listed
    // as EARSIV and gets no update of its own, which leaves its flag at 0.
    EXPECT_EQ(k.sent(), QStringList{ScriptText({"UPDATE TBLCARI SET EFATURACARI = 0",
                                                "UPDATE TBLCARI SET EFATURACARI = 1 WHERE VERGINO = N'111'",
                                                "UPDATE TBLCARI SET EFATURACARI = 1 WHERE VERGINO = N'3''3'"})});

    k.dm->updateCariVergiDairesi(501, "Kızılay", "123");
    EXPECT_EQ(k.sent().last(), "UPDATE TBLCARI SET VERGINO = N'123', VERGIDAIRESI = N'Kızılay' WHERE KARTNO = 501");

    // Deleted documents do not count as existing, so an invoice whose earlier copy was deleted can
    // be imported again.
    const QString exists = "SET DATEFORMAT DMY  SELECT COUNT(*) FROM TBLALFATBASLIK WHERE  COALESCE(DELETED, 0) = 0 AND  "
                           "CARIID = 501 AND  BELGENO = N'GIB2026'";
    EXPECT_FALSE(k.dm->EFaturaExists(13, 501, "GIB2026"));
    k.db->answer(exists, {"C"}, {{1}});
    EXPECT_TRUE(k.dm->EFaturaExists(13, 501, "GIB2026"));
    EXPECT_EQ(k.sent().last(), exists);
    k.db->statements << k.dm->EFatCariListQ();
}
} // namespace
