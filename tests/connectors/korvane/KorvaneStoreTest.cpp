// The Korvane side of the store front end: barcode lookup, prices and
// re-pricing, campaigns and invoice barcodes, replayed against the recording
// session.
#include "KorvaneTestSupport.h"
#include "KvError.h"

using namespace korvanetest;

namespace {
// The cases share one pattern: make() gives a connector on a recording session, answer() supplies
// the rows for one exact SQL text, and sent() shows what the connector issued. Some methods only
// build SQL and return it. Their text is appended to db->statements so that the structural check
// at the end of the test covers it too.
class KorvaneStore : public KorvaneTest {};

// The first branch finds the barcode on the unit itself, the second through the alternative codes.
// The single arg() fills both %1 places. The result is compared whole with a sent statement, so
// even the doubled spaces have to stay.
QString unitLookup(const QString &barkod)
{
    return QStringLiteral("Select B.KARTNO, S.KARTNO AS STOKID FROM TBLBIRIMLEREX B  LEFT OUTER JOIN TBLSTOKLAR S "
                          "WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID  WHERE COALESCE(S.DELETED, 0) = 0 AND "
                          "B.BARKOD = N'%1' UNION ALL  Select    B.KARTNO, S.KARTNO AS STOKID FROM TBLBIRIMMUADILKOD M  "
                          "LEFT OUTER JOIN TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON M.BIRIMKARTNO = B.KARTNO  "
                          "LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID  WHERE "
                          "COALESCE(S.DELETED, 0) = 0 AND M.BARKOD = N'%1'")
        .arg(barkod);
}

// The point of sale reads a barcode: a scale barcode under flag 27 carries
// product 12345 and 1.234 of it; the unit barcode row comes before the
// alternative one.
TEST_F(KorvaneStore, ScaleBarcodeLooksUpTheProductAndTakesTheWeight)
{
    // 2712345012345 splits into flag 27, product 12345, weight 01234 and a last digit 5. The
    // weight counts thousandths, so 01234 becomes 1.234.
    Korvane &k = make();
    k.db->answer("Select COUNT(*) AS ADET from TBLBAYRAKKODLARI WHERE KOD = N'27'", {"ADET"}, {{1}});
    // The answer is keyed to 12345, not to the full barcode, so 31 comes back only if the product
    // part was cut out. The second row must lose to the first.
    k.db->answer(unitLookup("12345"), {"KARTNO", "STOKID"}, {{31, 30}, {99, 98}});
    int stok = 0;
    double miktar = 1;
    EXPECT_EQ(k.dm->FindBirimKartNo("2712345012345", stok, miktar), 31);
    EXPECT_EQ(stok, 30);
    EXPECT_DOUBLE_EQ(miktar, 1.234);

    // Not a flag: the whole barcode, the quantity as it was; nothing found is -1.
    Korvane &plain = make();
    stok = 0;
    // Starting from 2 rather than 1 shows that an ordinary barcode leaves the caller's quantity
    // alone instead of resetting it.
    miktar = 2;
    EXPECT_EQ(plain.dm->FindBirimKartNo("8690001", stok, miktar), -1);
    EXPECT_EQ(plain.sent().last(), unitLookup("8690001"));
    EXPECT_DOUBLE_EQ(miktar, 2);
    EXPECT_EQ(stok, 0);
}

// The point of sale re-prices its basket for a card payment and reads the
// product row of the current and the main price group.
TEST_F(KorvaneStore, PricesOfTheBasketAndTheProductRow)
{
    Korvane &k = make();
    // Zero lies below the first price group. The builder corrects the field itself, so the group
    // is read back after the call, and the SQL names SATISFIYATI1.
    k.dm->FFiyatGrubu = 0;
    k.dm->FFiyatGrubu2 = 0;
    const QString row = k.dm->FindROLVAStokSQL(31, 30, 3);
    EXPECT_EQ(k.dm->FFiyatGrubu, 1);
    EXPECT_TRUE(row.contains("ROUND(B.SATISFIYATI1, 4) AS FIYATI, ROUND(B.SATISFIYATI1, 4) AS ANAFIYAT,"));
    EXPECT_TRUE(row.endsWith("dbo.DEPOSTOKMIKTARI(S.KARTNO, 3) AS DEPO, SATISINDIRIM,  -1 AS RENKID, '' AS RENK, -1 AS "
                             "BEDENID, '' AS BEDEN  FROM TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO)  LEFT OUTER "
                             "JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID  WHERE "
                             "COALESCE(S.DELETED, 0) = 0 AND B.KARTNO = 31"));
    // From the other side, 9 is brought down to 4. The main group, left at 0 above, has become 1.
    k.dm->FFiyatGrubu = 9;
    EXPECT_TRUE(k.dm->FindROLVAMuadilStokSQL("A'1", 3).endsWith("BM.BARKOD = N'A''1'"));
    EXPECT_EQ(k.dm->FFiyatGrubu, 4);
    EXPECT_EQ(k.dm->FFiyatGrubu2, 1);
    // These calls return SQL without sending it, so it is added by hand for the structural check.
    k.db->statements << row << k.dm->FiyatGorSQL(31, 30, 3) << k.dm->hizliMenuSQL() << k.dm->CreateStoklarSQL("X");

    // The four updates depend on their order, since each later one reads columns an earlier one
    // wrote. With KDV 18, a tax-inclusive price of 118 and a quantity of 2, FIYATI becomes 100,
    // KDVDAHILFIYATI 118, the totals 200 and 236, and KDVTUTARI 36.
    k.dm->ROLVAVISAFiyatDegistir("#SEPET", 2);
    EXPECT_EQ(k.sent().last(),
              "UPDATE [#SEPET] SET FIYATI = (  Select    ROUND(CASE WHEN COALESCE(S.KDVDAHIL, 0) = 0 THEN SATISFIYATI2 "
              "ELSE SATISFIYATI2 / ((100 + KDV) / 100.000) END, 4) AS KDVHARIC  from TBLBIRIMLEREX B  LEFT OUTER JOIN "
              "TBLSTOKLAR S ON S.KARTNO = B.STOKID  WHERE B.KARTNO = [#SEPET].BIRIMID)\r\nUPDATE [#SEPET] SET "
              "KDVDAHILFIYATI = ROUND(FIYATI * ((100 + KDV) / 100.000), 4)\r\nUPDATE [#SEPET] SET TUTARI = MIKTARI * "
              "FIYATI, KDVDAHILTUTARI = MIKTARI * KDVDAHILFIYATI\r\nUPDATE [#SEPET] SET KDVTUTARI = KDVDAHILTUTARI - "
              "TUTARI");
    // The basket's name goes into the SQL text as an identifier, where quoting a value would not
    // help, so a name of this form is refused with an exception.
    EXPECT_THROW(k.dm->ROLVAVISAFiyatDegistir("SEPET; DROP TABLE TBLCARI", 2), KvSqlValueError);

    // A browsing column number outside the seven is a settings error.
    k.dm->FFilterFld = 7;
    EXPECT_THROW(k.dm->CreateStokListSQL(), KvConfigError);
}

// The text holds up to two rates joined by a plus sign. A part that is not a number counts as 0
// without spoiling the other, so "x+5" still gives 5 as the second rate.
TEST_F(KorvaneStore, CustomerDiscountsAreReadFromTheirText)
{
    struct Case {
        const char *text;
        double isk1, isk2;
    };
    for (const Case &c : {Case{"10+5", 10, 5}, Case{"10", 10, 0}, Case{"x+5", 0, 5}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.text);
        Korvane &k = make();
        k.db->answer("Select SATISISKONTO FROM TBLCARI C WHERE COALESCE(DELETED, 0) = 0 AND KARTNO = 501",
                     {"SATISISKONTO"}, {{c.text}});
        // Starting at -1 proves that both outputs are written, even for an empty text.
        double a = -1, b = -1;
        k.dm->FindCariIskonto(501, a, b);
        EXPECT_DOUBLE_EQ(a, c.isk1);
        EXPECT_DOUBLE_EQ(b, c.isk2);
    }
}

// Vouchers: the number is drawn and written in one statement; used vouchers
// are booked by id, and the ids are numbers only.
TEST_F(KorvaneStore, VouchersAreNumberedInTheStatementThatWritesThem)
{
    Korvane &k = make();
    // A voucher without an amount is not written: the number comes back empty and no statement is
    // sent.
    EXPECT_EQ(k.dm->saveuygulama(2, 501, 1, "B1", 0, DateTimeConv::fromDate(QDate(2027, 1, 31))), QString());
    EXPECT_TRUE(k.sent().isEmpty());

    // The update and hold locks keep a second till from reading the same maximum before this row
    // is in. A highest number of 7 gives 8, and a kind without vouchers starts at 1. NOCOUNT keeps
    // the insert's row count from arriving ahead of the number selected afterwards.
    const QString insert = QStringLiteral(
        "SET NOCOUNT ON\r\nSET DATEFORMAT DMY  INSERT INTO TBLMAGAZAUYGULAMAHAREKET(ISLEM, CARIID, TIP, ADET, BARKOD, SONKULLANMA, TUTAR, "
        "UYGULAMABELGENO, TARIH)  SELECT 0,501,2,1,N'B1','31.01.2027',12.5,"
        "COALESCE((SELECT MAX(UYGULAMABELGENO) FROM TBLMAGAZAUYGULAMAHAREKET WITH(UPDLOCK, HOLDLOCK) WHERE TIP = 2), 0) "
        "+ 1,GETDATE()\r\nSELECT UYGULAMABELGENO FROM TBLMAGAZAUYGULAMAHAREKET WHERE ID = SCOPE_IDENTITY()");
    k.db->answer(insert, {"UYGULAMABELGENO"}, {{8}});
    EXPECT_EQ(k.dm->saveuygulama(2, 501, 1, "B1", 12.5, DateTimeConv::fromDate(QDate(2027, 1, 31))), "8");
    EXPECT_EQ(k.sent(), QStringList{insert});

    k.dm->uygulmaKullan("4, 7");
    EXPECT_TRUE(k.sent().last().endsWith(" FROM TBLMAGAZAUYGULAMAHAREKET  WHERE ID IN(4,7)"));
    // The count is taken here because the next three calls, a malformed id list, an empty list and
    // a zero amount, must add no statement.
    const qsizetype before = k.sent().size();
    EXPECT_THROW(k.dm->uygulmaKullan("4) OR (1=1"), KvSqlValueError);
    k.dm->uygulmaKullan("");
    k.dm->uygulmaPuanKullan(501, 0, 3);
    EXPECT_EQ(k.sent().size(), before);
    k.dm->uygulmaPuanKullan(501, 7.5, 3);
    EXPECT_EQ(k.sent().last(), "INSERT INTO TBLMAGAZAUYGULAMAHAREKET(CARIID, TIP, SONKULLANMA, TUTAR, UYGULAMABELGENO, "
                               "TARIH, BARKOD, ADET, ISLEM)  SELECT 501, 1, NULL, 7.5, NULL, GETDATE(), NULL, 3, 1 ");
    k.dm->SaveDeleteLog(12, 0, 1234.5);
    EXPECT_EQ(k.sent().last(), "INSERT INTO TBLDELETELOG(TARIH, PERSONEL, TIP, TUTAR) VALUES(GETDATE(), 12,0,1234.50)");
    k.db->statements << k.dm->uygulamaKalanSQL(501, 2, "BARKOD = 'B1'", true, 5)
                     << k.dm->uygulamaKalanSQL(501, 2, QString(), false, 0) << k.dm->uygulamaQuery(3);
}

TEST_F(KorvaneStore, InvoiceBarcodeAndDayEnds)
{
    Korvane &k = make();
    // The SUBSTRING is left open on purpose. The MAX closes it with " - 1)", dropping one more
    // character, while the ISNUMERIC test closes it as it is. Under prefix 12 a stored 12000417 is
    // thus read as 00041, that is 41.
    const QString cut = QStringLiteral("SUBSTRING(BARKOD, LEN(@Baslama) + 1, LEN(BARKOD) - LEN(@Baslama) - (CASE WHEN "
                                       "ISNUMERIC(BARKOD) = 1 THEN 0 ELSE 1 END)");
    const QString highest = QStringLiteral("Declare @Baslama VarChar(64)  Set @Baslama = N'12' Select    MAX(CAST(") + cut
                            + QStringLiteral(" - 1) AS DECIMAL))  From TBLSATFATBASLIK WHERE BARKOD LIKE (@Baslama + "
                                             "'%') AND ISNUMERIC(")
                            + cut + QStringLiteral(")) = 1 ");
    k.db->answer(highest, {"N"}, {{41}});
    // The counter is padded so that prefix and counter make seven digits: 41 + 1 after 12 gives
    // 00042, while the longer prefix 12345 leaves room for 01.
    EXPECT_EQ(k.dm->generateFaturaBarkod("12"), "1200042");
    EXPECT_EQ(k.dm->generateFaturaBarkod("12345"), "1234501"); // empty history
    k.dm->setFaturaBarkod(55, "1200042");
    EXPECT_EQ(k.sent().last(), "UPDATE TBLSATFATBASLIK SET BARKOD = N'1200042' WHERE KARTNO = 55");

    // With no day end on record the two methods fall back differently: prevZDate to 1 January
    // 1900, XDate to zero.
    EXPECT_EQ(k.dm->prevZDate(1), DateTimeConv::fromDate(QDate(1900, 1, 1)));
    EXPECT_EQ(k.dm->XDate(), 0);
    k.db->answer("SELECT MAX(TARIH) AS TARIH FROM TBLGUNSONU", {"TARIH"}, {{QDateTime(QDate(2026, 12, 16), QTime(22, 0))}});
    EXPECT_EQ(k.dm->XDate(), DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(22, 0))));

    // The mark in harcama shows that the report leaves this text untouched.
    QString sat, tah, harcama = "h", cok, az, yok, iptal;
    k.dm->XZRaporuSQL(sat, tah, harcama, cok, az, yok, iptal);
    EXPECT_EQ(harcama, "h");
    // In T-SQL a NULL operand makes the whole concatenation NULL, so without COALESCE a missing
    // surname would blank the first name too.
    EXPECT_TRUE(iptal.contains("COALESCE(P.AD, '') + ' ' + COALESCE(P.SOYAD, '') AS PERSONEL"));
    const TDateTime from = DateTimeConv::fromDate(QDate(2026, 12, 1));
    const TDateTime to = DateTimeConv::fromDate(QDate(2026, 12, 31));
    // DATEFORMAT has to come first: under a month-first setting '01.12.2026' would be read as 12
    // January.
    EXPECT_TRUE(k.dm->ROLVAOzetSQL(from, to).startsWith("SET DATEFORMAT DMY\r\n\r\nSELECT \r\n   (Select SUM(TUTARI) FROM "
                                                        "TBLSATFATBASLIK WHERE TARIH  BETWEEN '01.12.2026' AND "
                                                        "'31.12.2026') AS SATIS, \r\n"));
    k.db->statements << sat << tah << yok << iptal << k.dm->ROLVASatisChartSQL(from, to)
                     << k.dm->ROLVATahsilatChartSQL(from, to) << k.dm->listFaturaBaslikSQL(from)
                     << k.dm->listFaturaDetaySQL(5, 2) << k.dm->SelectSubeBirimSQL() << k.dm->SelectSubeSQL(3);
}
} // namespace
