// The VEGA invoice import: the script for each document kind, numbering,
// customers, e-invoice columns, the duplicate guard and failures.
#include "FormatSettings.h"
#include "ImportScript.h"
#include "KvError.h"
#include "VegaTestSupport.h"

#include <QRegularExpression>

using namespace vegatest;

namespace {
// In this notation mm is the month and nn the minutes; writing mm for both would put the month
// into the time.
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");
// ISNULL turns an unset mark into 0, so a customer without a value counts as one without
// e-invoices.
const QString kEfatura = QStringLiteral("SELECT CAST(ISNULL(EFATURAKULLANICISI, 0) AS INT) FROM F0001TBLCARI WHERE IND = "
                                        "501");

// The two helpers cut the script into lines, so a test can compare a passage without the log row
// and without what surrounds it. Both read the fixture's c and so describe the connector it holds
// at that moment.
class VegaInvoice : public VegaTest {
protected:
    // The script run: the last statement sent, without the duplicate-log row after it.
    QStringList script() const
    {
        // With nothing sent, last() must not be called; the empty text then leads to an empty
        // list.
        const QString last = c->sent().isEmpty() ? QString() : c->sent().last();
        QStringList lines = last.split(QStringLiteral("\r\n"));
        // The loop works from the end and stops at the first other line. It takes off the log row
        // and the empty line breaks around it, while blank lines inside the script stay.
        while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last().contains("TBLKVONLINEDATA")))
            lines.removeLast();
        return lines;
    }
    // The lines from the one starting with `from` up to the one starting with `to` (excluded).
    QStringList between(const QString &from, const QString &to) const
    {
        // Returns an empty list if no line starts with `from`, and everything to the end if `to`
        // is empty or does not occur.
        const QStringList all = script();
        QStringList out;
        bool in = false;
        for (const QString &l : all) {
            // The first match opens the passage and is not compared with `to`. Later lines with
            // the same beginning are kept, which the numbering test needs because several of its
            // lines set @BelgeNo.
            if (!in && l.startsWith(from))
                in = true;
            else if (in && !to.isEmpty() && l.startsWith(to))
                break;
            if (in)
                out << l;
        }
        return out;
    }
};

// The whole script of a sales invoice to an e-invoice customer. Its header
// carries the two document discounts both as rates (5 and 2.5) and as
// amounts (4 and 3.25): the header's ALT1 and ALT2 take the amounts.
const QStringList kSatis = {
    "Set DateFormat DMY",
    "Declare",
    "  @IND Int, @IIND Int, @Depo Int, @OdemeOpsiyon Int, @UserNo Int, @CariID Int, @Tarih DateTime, @Giris Int,",
    "  @Kod1 nVarChar(30), @Kod2 nVarChar(30), @Kod3 nVarChar(30), @Kod4 nVarChar(30), @Kod5 nVarChar(30), @Alt1 "
    "decimal(18, 4), @KayitTarihi DateTime,",
    "  @Alt2 decimal(18, 4),  @Tutar DEcimal(18, 4), @AraToplam Decimal(18, 4), @BelgeNo nVarChar(30), @Personel Int,",
    "  @StokID Int, @BirimID Int, @KDV smallint, @Prim decimal(18, 4), @Aciklama nVarChar(50), @Isk1 decimal(18, 4), ",
    "  @Isk2 decimal(18, 4), @Isk3 decimal(18, 4), @Isk4 decimal(18, 4), @SatirNet decimal(18, 8), @BelgeTipi Int,",
    "  @AlisFiyati decimal(18, 4), @Fiyati decimal(18, 4), @Miktar decimal(18, 4), @Carpan decimal(18, 4), @Iade Int,",
    "  @BN Decimal(18, 0)",
    "",
    "Set @Iade = 0",
    "Set @Giris = 0",
    "Set @BelgeTipi = 21",
    "Set @UserNo = 1",
    "Set @CariID = 501",
    "Set @Tarih = '16.12.2026'",
    "Set @KayitTarihi = '16.12.2026 09:30:15'",
    "Set @Tutar = 118.5000",
    "Set @AraToplam = 100.0000",
    "Set @Alt1 = 4.0000",
    "Set @Alt2 = 3.2500",
    "Set @BelgeNo = N'FT-0042'",
    "Set @Kod1 = ISNULL((SELECT SUBE FROM F0001D0001TBLPERSONELHELPER WHERE PERSONEL = 12), (Select DEPOADI From "
    "F0001TBLDEPOLAR WHERE IND = 1))",
    "Set @Kod2 = ISNULL((SELECT FATURAKASA FROM F0001D0001TBLPERSONELHELPER WHERE PERSONEL = 12), (Select KASAADI From "
    "F0001TBLKRDKASALAR WHERE IND = 1))",
    "Set @Kod3 = ISNULL((Select AD From F0001TBLPERSONEL WHERE IND = 12), '')",
    "Set @Kod4 = N'SATFAT'",
    "Set @Kod5 = N'KAMPANYA'",
    "Set @Aciklama = N'O''Brien teslim'",
    "Set @Personel = 12",
    "Set @OdemeOpsiyon = 10",
    "",
    "INSERT INTO F0001D0001TBLSATFATBASLIK(",
    "  MASRAFKDV1, MASRAFKDV2, MASRAFKDV3, MASRAFKDV4, BELGETIPI, EKBELGETIPI, HAREKETDEPOSU, KONSOLIDE, ",
    "  ODEMEOPSIYONU, STATUS, ENTEGRE, USERNO, SATISSEKLI, FIRMANO, OZELKOD, DEPO, ",
    "  TARIH, CREDATE, LADATE, ODEMETARIHI, ALTBELGETARIHI, ALTNOT, KDV, AK, ",
    "  YURTDISI, MUHASEBELESMEYECEK, GIRIS, SELECTED, ALLOWYUVARLAMA, IADE, IPTAL, CONVERTED, ",
    "  SUCCESS, ENVANTERUPDATE, ODMODIFIED, TUTAR, TEVKIFATORAN, KDVISK, ARATOPLAM, MASRAF3, ",
    "  MASRAF4, MASRAF1, MASRAF2, KUR, YUVARLAMA, ODENEN, KALEM4, KALEM1, ",
    "  KALEM2, KALEM3, ALT2, ALT3, ALT4, ALT1, FIRMAADI, BELGENO, ",
    "  OZELKOD3, OZELKOD4, OZELKOD6, PARABIRIMI, OZELKOD1, OZELKOD2, ALTBELGENO, EFATURA, ",
    "  EFATURAALIAS)",
    "SELECT",
    "  0, 0, 0, 0, @BelgeTipi, 0, 3, NULL, NULL, 0, 0, @UserNo, 0, @CariID, NULL, @Depo, @Tarih, '16.12.2026 "
    "09:30:15', GetDate(), @Tarih + @OdemeOpsiyon, NULL, @Aciklama, 0, 0, 0, 0, @Giris, NULL, 0, @Iade, 0, 0, NULL, "
    "NULL, 0, @Tutar, NULL, NULL, @AraToplam, 0, 0, 0, 0, 1, 0, 0, NULL, NULL, NULL, NULL, @Alt2, 0, 0, @Alt1, NULL, "
    "@BelgeNo, @Kod3, @Kod4, @Kod5, 'TL', @Kod1, @Kod2, N'SATFAT', 1, (SELECT ALIAS FROM F0001TBLCARI WHERE IND = 501)",
    "Set @IND = SCOPE_IDENTITY()",
    "",
    "INSERT INTO F0001D0001TBLCARIHAREKETLERI(",
    "  FIRMANO, LN, LN2, CONVNUM, CONVSTYLE, TARIH, ODEMETARIHI, ISLEMTARIHI, ",
    "  SIRALAMATARIHI, IADE, BORC, ALACAK, SIRALAMATARIHIEX, KUR, BAKIYE, IZAHAT, ",
    "  EVRAKNO, PARABIRIMI, OZELKOD)",
    "SELECT",
    "  @CariID, @IND, NULL, NULL, NULL, @Tarih, @Tarih + @OdemeOpsiyon, GETDATE(), @KayitTarihi, NULL, @Tutar, 0, "
    "CAST(@KayitTarihi AS decimal(18, 8)), 1, NULL, @BelgeTipi, @BelgeNo, 'TL', ''",
    "Set @IIND = SCOPE_IDENTITY()",
    "",
    "INSERT INTO F0001D0001TBLCARIGENELHAREKET(",
    "  FIRMANO, BELGEIND, ISLEMIND, BELGEIZAHAT, TAHSILLINK, ISLEMIZAHAT, BELGELINK, TARIH, ",
    "  VADE, SIRALAMATARIHI, CONVERTED, IPTAL, GECIKMEHESAPLA, KUR, BASLIKKURU, SIRALAMATARIHIEX, ",
    "  BORC, ALACAK, AYLIKVADE, PARABIRIMI, BASLIKPARABIRIMI, ACIKLAMA, ISLEMNO, BELGENO)",
    "SELECT",
    "  @CariID, @IND, @IND, @BelgeTipi, NULL, @BelgeTipi, NULL, @Tarih, @Tarih + @OdemeOpsiyon, @KayitTarihi, 0, 0, "
    "NULL, 1, 1, CAST(@KayitTarihi AS decimal(18, 8)), @Tutar, 0, 0, 'TL', 'TL', @Aciklama, @BelgeNo, @BelgeNo",
    "UPDATE F0001TBLCARI SET BAKIYE = (ISNULL((Select SUM(BORC - ALACAK) FROM F0001D0001TBLCARIHAREKETLERI  WHERE "
    "FIRMANO = @CariID), 0)) WHERE IND = @CariID",
    "",
    "Set @KDV = 18",
    "Set @StokID = 30",
    "Set @BirimID = 31",
    "Set @Fiyati = 2.5000",
    "Set @SatirNet = 16.6250",
    "Set @Miktar = 7.2500",
    "Set @Aciklama = N'satır'",
    "SET @Prim = (SELECT PRIM FROM F0001TBLPERSONEL WHERE IND = 12)",
    "Set @Depo = 3",
    "Set @Personel = 12",
    "Set @Isk1 = 10.0000",
    "Set @Isk2 = 0.0000",
    "Set @Isk3 = 0.0000",
    "Set @Isk4 = 0.0000",
    "Set @AlisFiyati = (Select ALISFIYATI From F0001TBLSTOKLAR WHERE IND = @StokID)",
    "Set @Carpan = (Select CARPAN From F0001TBLBIRIMLEREX WHERE IND = @BirimID)",
    "",
    "INSERT INTO F0001D0001TBLSATFATHAREKET(",
    "  KDV, DETAY, EVRAKNO, FIRMANO, STOKNO, TAKSIT, OPSIYON, PROMOSYON, ",
    "  SATISKOSULU, DEPO, PERSONEL, BIRIMEX, STOKTIPI, TARIH, TERMIN, PACIKLAMA, ",
    "  SELECTED, GRUPMIKTAR, OIV, INDIRIM, OTV, HURDAINDIRIMI, GUMRUKVERGISI, DIGERVERGILER, ",
    "  PESINAT, MASRAF, MASRAFKDV, KUR, PIRIM, SERIMIKTAR, ENVANTER, ISK4, ",
    "  AFIYATI, FIYATI, GERCEKTOPLAM, KDVTUTARI, ISK1, ISK2, ISK3, MIKTAR, ",
    "  BIRIMMIKTAR, MIKTARSTR, BARKOD, ACIKLAMA, KARSISTOKKODU, KARSIBARKOD, PARABIRIMI, MALINCINSI, ",
    "  STOKKODU, BIRIM)",
    "SELECT",
    "  @KDV, 0, @IND, @CariID, @StokID, NULL, @OdemeOpsiyon, 0, 0, @Depo, @Personel, @BirimID, 0, @Tarih, NULL, NULL, "
    "NULL, 1, 0, 0, 0, NULL, NULL, NULL, NULL, 0, NULL, 1, @Prim, 1, @Miktar * @Carpan, @Isk4, @AlisFiyati, @Fiyati, "
    "@SatirNet, NULL, @Isk1, @Isk2, @Isk3, @Miktar, @Carpan, NULL, (Select BARCODE From F0001TBLBIRIMLEREX WHERE IND = "
    "@BirimID), @Aciklama, '', NULL, 'TL', (Select MALINCINSI From F0001TBLSTOKLAR WHERE IND = @StokID), (Select "
    "STOKKODU From F0001TBLSTOKLAR WHERE IND = @StokID), CONVERT(nVarChar(5), (Select BIRIMADI From F0001TBLBIRIMLEREX "
    "WHERE IND = @BirimID))",
    "Set @IIND = SCOPE_IDENTITY()",
    "",
    "INSERT INTO F0001D0001TBLSTOKHAREKETLERI(",
    "  STOKTIPI, BIRIMEX, KDV, SERINO, PERSONEL, OPSIYON, FIRMANO, STOKNO, ",
    "  BELGENO, LN, DEPO, TARIH, SIRALAMATARIHI, IADE, GIREN, CIKAN, ",
    "  KALAN, SIRALAMATARIHIEX, BIRIMMALIYET, KUR, BIRIMFIYAT, TUTAR, EVRAKNO, IZAHAT, ",
    "  PARABIRIMI, ACIKLAMA)",
    "SELECT",
    "  0, @BirimID, @KDV, NULL, @Personel, @OdemeOpsiyon, @CariID, @StokID, @IND, @IIND, @Depo, @Tarih, @KayitTarihi, "
    "0, 0, @Miktar * @Carpan, NULL, CAST(@KayitTarihi AS decimal(18, 8)), CASE WHEN @Miktar = 0 THEN 0 ELSE @SatirNet "
    "/ @Miktar END, 1, @Fiyati, @SatirNet, @BelgeNo, @BelgeTipi, 'TL', @Aciklama",
    "",
    "INSERT INTO F0001D0001TBLDEPOENVANTER(",
    "  BELGETIPI, STOKNO, DEPO, BELGEIND, HAREKETIND, TARIH, SIRALAMATARIHI, ENVANTER, ",
    "  SIRALAMATARIHIEX)",
    "SELECT",
    "  @BelgeTipi, @StokID, @Depo, @IND, @IIND, @Tarih, @KayitTarihi, -1 * @Miktar * @Carpan, CAST(@KayitTarihi AS "
    "decimal(18, 8))",
};

// The duplicate log, asked first whether it holds the invoice's row.
const QString kLogCheck = QStringLiteral(
    "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' Select Count(*) from F0001TBLKVONLINEDATA "
    "WHERE  MODUL = 2 AND  PERSONEL = 12 AND  CARIID = 501 AND  CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, "
    "100) AND  TUTAR = 118.5000");

// Pins the four statements of a checked sales invoice in their order: the customer's e-invoice
// mark, the log, the ERP's own documents, then the script. The log row travels in the same batch
// as the invoice, and the archive gets the script without that row.
TEST_F(VegaInvoice, SalesInvoiceIsTheExactScriptWithItsLogRow)
{
    Vega &k = make();
    // The mark 1 makes the script end in the flag 1 and the query for the alias; without it the
    // two columns would be 0 and NULL.
    k.db->answer(kEfatura, {"E"}, {{1}});
    TFaturaBaslikRec h = faturaBaslik();
    // These are the discounts as amounts. They differ from the header's rates, so a script that
    // took the rates for @Alt1 and @Alt2 would fail the comparison.
    h.ALTISKONTO1 = 4;
    h.ALTISKONTO2 = 3.25;
    MemoryStream S = fatura({faturaSatir(30, 31, 7.25, 2.5)}, h);
    k.dm->ReadFatura(ftSatis, S);
    // Read with a size test because the ASSERT on the count comes after it; too few statements
    // then give a readable failure and not an access past the end.
    const QString erpLookup = k.sent().size() > 2 ? k.sent()[2] : QString();
    ASSERT_EQ(k.sent().size(), 4) << k.sent().join("\n----\n").toStdString();
    EXPECT_EQ(k.sent()[0], kEfatura);
    EXPECT_EQ(k.sent()[1], kLogCheck);
    EXPECT_TRUE(erpLookup.contains(" SELECT COUNT(*) FROM F0001D0001TBLSATFATBASLIK WHERE ")) << erpLookup.toStdString();
    // The expected row is built by the connector itself with the values that kLogCheck asks for:
    // module 2, salesman 12, customer 501 and amount 118.5. If the two drifted apart, a logged
    // invoice would not be found again.
    const QString row = k.dm->saveKVDataSQL(2, 12, 501, h.KAYITTARIHI, 118.5, 0, true, kLogFormat);
    EXPECT_EQ(k.sent()[3], ScriptText(kSatis) + QStringLiteral("\r\n") + row + QStringLiteral("\r\n"));
    // An empty row would still fit the comparison above if the import also left it out, so the
    // text is checked for a real INSERT.
    EXPECT_TRUE(row.contains("INSERT INTO F0001TBLKVONLINEDATA"));
    // The archive holds the script as run.
    const QString archived = k.file(QStringLiteral("/12_140509.SQL"));
    // The name must be known before the file is read, hence ASSERT.
    ASSERT_FALSE(archived.isEmpty()) << k.files().join(u' ').toStdString();
    EXPECT_EQ(k.text(archived), ScriptText(kSatis) + QStringLiteral("\r\n"));
}

// The separators belong to a global object that other code may change while the connector lives. A
// comma in a number would split it into two SQL values, so scripts must not depend on the display
// settings.
TEST_F(VegaInvoice, NumbersAreWrittenTheSameWhateverTheDisplaySeparators)
{
    FormatSettings &fs = FormatSettings::global();
    // Kept so that the later tests in this program find the global settings as they were.
    const QChar decimal = fs.DecimalSeparator, thousand = fs.ThousandSeparator;
    // Made before the switch, so that the connector cannot merely pick up the changed separators
    // at its start.
    Vega &k = make();
    // Another form switches the display separators while the connector lives.
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    MemoryStream S = fatura({faturaSatir(30, 31, 2.5, 1234.5)});
    k.dm->ReadFatura(ftAlis, S);
    // Put back directly after the import and before the checks, which do not need the changed
    // settings.
    fs.DecimalSeparator = decimal;
    fs.ThousandSeparator = thousand;
    EXPECT_TRUE(script().contains("Set @Miktar = 2.5000"));
    // 1234.5 is large enough to show both faults: a decimal comma and a point between the
    // thousands.
    EXPECT_TRUE(script().contains("Set @Fiyati = 1234.5000"));
    EXPECT_TRUE(script().contains("Set @Tarih = '16.12.2026'"));
}

// A header with customer 0 is booked to customer 1. For a sale and a sales return the document
// type is then set a second time, to 25 and 87, while a purchase keeps the type of its kind.
TEST_F(VegaInvoice, DocumentWithoutCustomerIsTheFirstCustomers)
{
    // The empty string stands for a kind whose type is not set again.
    for (const auto &[tip, belgeTipi] :
         {std::pair{ftSatis, QStringLiteral("25")}, {ftSatisIade, QStringLiteral("87")}, {ftAlis, QString()}}) {
        Vega &k = make();
        TFaturaBaslikRec h = faturaBaslik();
        h.CARIID = 0;
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 1)}, h);
        k.dm->ReadFatura(tip, S);
        // The passage begins after the first Set @BelgeTipi, which writes 21 for a sale. A line
        // found here is therefore the second one, and as the server runs the lines in order, 25
        // replaces 21.
        const QStringList lines = between(QStringLiteral("Set @UserNo"), QStringLiteral("Set @Tarih"));
        QStringList expected{"Set @UserNo = 1", "Set @CariID = 1"};
        if (!belgeTipi.isEmpty())
            expected << QStringLiteral("Set @BelgeTipi = ") + belgeTipi;
        EXPECT_EQ(lines, expected) << int(tip);
    }
}

// With BELGENO=1 the number FT-0042 from the handheld is not used; the script empties it and has
// the server work out the next one.
TEST_F(VegaInvoice, ErpNumberingWithThePrefixOfTheSettings)
{
    Vega &k = make("[DATABASE]\r\nBELGENO=1\r\n");
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 1)});
    k.dm->ReadFatura(ftSatis, S);
    // The highest number behind the prefix is raised by one and filled up to nine digits. After
    // B000000041 comes 42, and seven zeros make B000000042. Without earlier documents ISNULL gives
    // 1. Longer numbers take the first branch, since Replicate with a negative count gives NULL
    // and would wipe out the whole number.
    EXPECT_EQ(between(QStringLiteral("Set @BelgeNo"), QStringLiteral("Set @Kod1")),
              (QStringList{"Set @BelgeNo = N''",
                           "Set @BN = ISNULL((Select CAST(MAX(CAST(RIGHT(BELGENO, LEN(BELGENO) - 1) AS DECIMAL)) + 1 AS "
                           "VARCHAR) AS NO from F0001D0001TBLSATFATBASLIK WHERE BELGENO LIKE N'B%' AND LEN(BELGENO) > 1 "
                           "AND RIGHT(BELGENO, LEN(BELGENO) - 1) NOT LIKE '%[^0-9]%'), 1)",
                           "if LEN(CAST(@BN AS VARCHAR)) > 9",
                           "  Set @BelgeNo = N'B' + CAST(@BN AS VARCHAR)",
                           "Else",
                           "  Set @BelgeNo = N'B' + Replicate('0', 9 - LEN(CAST(@BN AS VARCHAR))) + CAST(@BN AS VARCHAR)"}));
}

// An empty prefix has a different meaning for the two sides: the purchase and the order given out
// fall back to C00, while the sale searches all numbers.
TEST_F(VegaInvoice, EmptyPrefixNumbersPurchasesWithC00AndSalesWithout)
{
    // The length test asks for at least one character after the prefix: more than 3 for C00, more
    // than 0 for the empty one. The table changes with the kind, so each kind counts its own
    // documents.
    for (const auto &[tip, like, table] :
         {std::tuple{ftAlis, "LIKE N'C00%' AND LEN(BELGENO) > 3", "TBLALFATBASLIK"},
          std::tuple{ftSatis, "LIKE N'%' AND LEN(BELGENO) > 0", "TBLSATFATBASLIK"},
          std::tuple{ftVerilenSiparis, "LIKE N'C00%' AND LEN(BELGENO) > 3", "TBLVERSIPBASLIK"}}) {
        Vega &k = make("[DATABASE]\r\nBELGEBASLIK=\r\n");
        TFaturaBaslikRec h = faturaBaslik();
        // BELGENO is not switched on in these settings; the missing number alone makes the script
        // ask the ERP for one.
        h.BELGENO = {}; // the handheld sent no number
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 1)}, h);
        k.dm->ReadFatura(tip, S);
        // value(0) gives an empty string if there is no such line, so the test fails with a
        // message and does not read past the end of the list.
        const QString numbering = between(QStringLiteral("Set @BN"), QString()).value(0);
        EXPECT_TRUE(numbering.contains(QLatin1String(like))) << numbering.toStdString();
        EXPECT_TRUE(numbering.contains(QLatin1String(table))) << numbering.toStdString();
    }
}

// The customer's mark is asked for a sales invoice alone. Without an answer it counts as 0, and
// the columns are still written, with 0 and NULL.
TEST_F(VegaInvoice, OnlySalesInvoicesCarryTheEInvoiceColumns)
{
    Vega &k = make();
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 1)});
    k.dm->ReadFatura(ftSatis, S); // the customer uses no e-invoices
    EXPECT_TRUE(k.sentContaining(kEfatura));
    EXPECT_TRUE(script().join(u'\n').contains("N'SATFAT', 0, NULL\n"));

    Vega &a = make();
    // This customer does use e-invoices, so the missing question below is due to the kind of
    // document and not to the customer.
    a.db->answer(kEfatura, {"E"}, {{1}});
    S = fatura({faturaSatir(30, 31, 1, 1)});
    a.dm->ReadFatura(ftAlis, S);
    EXPECT_FALSE(a.sentContaining(kEfatura));
    // For a purchase the columns must be absent altogether, not just empty.
    EXPECT_FALSE(script().join(u'\n').contains("EFATURA"));
}

// One row for each kind with the tables, the three numbers, the sides of the movements and the
// source of price and bonus. The table follows the way the goods go: a purchase return leaves the
// house and is written to SATFAT, a sales return comes in and is written to ALFAT.
TEST_F(VegaInvoice, KindsTakeTheirTablesSidesAndPrices)
{
    struct Case {
        TFaturaTip tip;
        // iadeGiris holds the values of @Iade, @Giris and @BelgeTipi, separated by blanks. cari
        // names the ALACAK side first, the reverse of the column order BORC, ALACAK in the INSERT;
        // the check below turns it round.
        const char *infix, *iadeGiris, *cari, *stock, *alisFiyati, *prim;
    };
    const Case cases[] = {
        {ftAlis, "ALFAT", "0 1 20", "@Tutar, 0", "@Miktar * @Carpan, 0", "= @Fiyati", "= 0"},
        {ftAlisIade, "SATFAT", "1 0 23", "0, @Tutar", "0, @Miktar * @Carpan", "= @Fiyati", "= 0"},
        {ftSatisIade, "ALFAT", "1 1 22", "@Tutar, 0", "@Miktar * @Carpan, 0", "= @Fiyati", "= 0"},
        {ftAlisIrsaliye, "ALIRS", "0 1 26", "@Tutar, 0", "@Miktar * @Carpan, 0", "= @Fiyati", "= 0"},
        {ftSatisIrsaliye, "SATIRS", "0 0 27", "0, @Tutar", "0, @Miktar * @Carpan", "= (Select", "= 0"},
        {ftStokCikis, "STKCIK", "0 0 33", "0, @Tutar", "0, @Miktar * @Carpan", "= (Select", "= (SELECT PRIM"},
    };
    for (const Case &c : cases) {
        Vega &k = make();
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 1)});
        k.dm->ReadFatura(c.tip, S);
        const QString text = script().join(u'\n');
        const QString infix = QLatin1String(c.infix);
        SCOPED_TRACE(int(c.tip));
        // The parenthesis belongs to the search text: it ties the match to the INSERT's column
        // list and to the full table name.
        EXPECT_TRUE(text.contains("INSERT INTO F0001D0001TBL" + infix + "BASLIK("));
        EXPECT_TRUE(text.contains("INSERT INTO F0001D0001TBL" + infix + "HAREKET("));
        const QStringList ig = QString::fromLatin1(c.iadeGiris).split(u' ');
        EXPECT_TRUE(text.contains("Set @Iade = " + ig[0] + "\nSet @Giris = " + ig[1] + "\nSet @BelgeTipi = " + ig[2]));
        // The account movement: credit (ALACAK) for the incoming side, debit otherwise.
        EXPECT_TRUE(text.contains(QStringLiteral("@KayitTarihi, NULL, ") + (QString::fromLatin1(c.cari) == "@Tutar, 0"
                                                                              ? "0, @Tutar"
                                                                              : "@Tutar, 0")));
        // The pair stands for GIREN and CIKAN. Goods that come in fill the first, goods that go
        // out the second, and the other one is 0.
        EXPECT_TRUE(text.contains(QStringLiteral("@KayitTarihi, 0, ") + QLatin1String(c.stock) + ", NULL, CAST("));
        // The incoming kinds and the purchase return take the line's own price as the purchase
        // price; delivery notes of a sale and stock issues read it from the item's card.
        EXPECT_TRUE(text.contains(QStringLiteral("Set @AlisFiyati ") + QLatin1String(c.alisFiyati)));
        EXPECT_TRUE(text.contains(QStringLiteral("Prim ") + QLatin1String(c.prim)));
        // The stock table takes one signed quantity, so a minus must appear exactly when the goods
        // go out. Comparing the two truth values tests both directions.
        EXPECT_EQ(text.contains("-1 * @Miktar * @Carpan"), QString::fromLatin1(c.stock).startsWith("0,"));
    }
}

// An order moves neither goods nor money, so the account, stock and warehouse rows must be
// missing. What it adds is one open-order row for each line.
TEST_F(VegaInvoice, OrdersWriteOpenOrderRowsAndNoMovementsButTheBalance)
{
    for (TFaturaTip tip : {ftAlinanSiparis, ftVerilenSiparis}) {
        Vega &k = make();
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 1), faturaSatir(40, 41, 2, 1)});
        k.dm->ReadFatura(tip, S);
        const QString text = script().join(u'\n');
        const QString infix = tip == ftAlinanSiparis ? QStringLiteral("ALSIP") : QStringLiteral("VERSIP");
        // The parenthesis matters here: the balance update reads the same table without one, and a
        // search without it would find that update and fail.
        EXPECT_FALSE(text.contains("TBLCARIHAREKETLERI(")) << int(tip);
        EXPECT_FALSE(text.contains("TBLSTOKHAREKETLERI")) << int(tip);
        EXPECT_FALSE(text.contains("TBLDEPOENVANTER")) << int(tip);
        EXPECT_TRUE(text.contains("UPDATE F0001TBLCARI SET BAKIYE")) << int(tip);
        // KALAN starts with the full quantity ordered, as nothing has been delivered, and REZERV
        // with 0. Two lines in the stream must give two rows, each with the key of its own line in
        // @IIND.
        EXPECT_EQ(text.count("INSERT INTO F0001D0001TBL" + infix
                             + "LIST(\n  BELGENO, SATIRNO, KALAN, REZERV)\nVALUES(@IND, @IIND, @Miktar, 0)"),
                  2)
            << text.toStdString();
    }
}

// Two reasons to do nothing: a stream shorter than one header and one line, and a kind without a
// table. Both return without an error, before even the e-invoice question is sent.
TEST_F(VegaInvoice, ShortStreamsAndKindsWithoutATableLeaveNoTrace)
{
    Vega &k = make();
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    // Fixes the length of a header with one line, so that the next size is known to be exactly one
    // byte short.
    ASSERT_EQ(S.Size(), 11544);
    S.SetSize(11543);
    k.dm->ReadFatura(ftSatis, S);
    for (TFaturaTip tip : {ftGelir, ftGider, ftAlisIadeIrsaliye, ftSatisIadeIrsaliye}) {
        MemoryStream W = fatura({faturaSatir(30, 31, 1, 100)});
        k.dm->ReadFatura(tip, W);
    }
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty()) << k.files().join(u' ').toStdString();
}

// Three connectors show who decides. A match in the ERP sets the invoice aside, a match in the log
// alone does not, and with CHECKBELGE=0 neither is asked.
TEST_F(VegaInvoice, DuplicateIsDecidedByTheErpAlone)
{
    // Cancelled documents and returns do not count as duplicates. Amounts are rounded to two
    // decimals, and style 100 drops the seconds, so 09:30:15 matches another document of 09:30.
    const QString erpLookup = QStringLiteral(
        "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' SELECT COUNT(*) FROM "
        "F0001D0001TBLSATFATBASLIK WHERE  ISNULL(IPTAL, 0) = 0  AND ISNULL(IADE, 0) = 0 AND  ISNULL(FIRMANO, 0) = 501 "
        "AND  ROUND(TUTAR, 2) = ROUND(118.5, 2) AND  CONVERT(VARCHAR, CREDATE, 100) = CONVERT(VARCHAR, @T, 100)");
    Vega &k = make();
    k.db->answer(erpLookup, {"N"}, {{1}});
    // In the duplicate log or not, only the ERP's own document counts.
    k.db->answer(kLogCheck, {"N"}, {{0}});
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftSatis, S);
    // The third question ends the import: no script follows, and the text goes to a file marked
    // MUKERRER.
    EXPECT_EQ(k.sent(), (QStringList{kEfatura, kLogCheck, erpLookup}));
    EXPECT_FALSE(k.file(QStringLiteral("/12_140509_MUKERRER_FATURA.SQL")).isEmpty()) << k.files().join(u' ').toStdString();

    // In the log but not in the ERP: booked again, without a second row.
    Vega &logged = make();
    // The log says yes and the ERP has no such document, as after a document was removed there.
    // The invoice is booked again, but a second log row would count it twice.
    logged.db->answer(kLogCheck, {"N"}, {{1}});
    S = fatura({faturaSatir(30, 31, 1, 100)});
    logged.dm->ReadFatura(ftSatis, S);
    ASSERT_EQ(logged.sent().size(), 4) << logged.sent().join("\n----\n").toStdString();
    EXPECT_TRUE(logged.sent().last().startsWith("Set DateFormat DMY"));
    EXPECT_FALSE(logged.sent().last().contains(QLatin1String("TBLKVONLINEDATA"))) << "logged once";
    EXPECT_TRUE(logged.files().filter(QStringLiteral("_MUKERRER_")).isEmpty());

    Vega &off = make("[DATABASE]\r\nCHECKBELGE=0\r\n");
    // The answer would be a match if the question were asked; the script is sent all the same.
    off.db->answer(erpLookup, {"N"}, {{1}});
    S = fatura({faturaSatir(30, 31, 1, 100)});
    off.dm->ReadFatura(ftSatis, S);
    EXPECT_EQ(off.sent().size(), 2); // the e-invoice look and the script: never a duplicate
    EXPECT_TRUE(off.sent().last().startsWith("Set DateFormat DMY"));
    EXPECT_FALSE(off.sent().last().contains(QLatin1String("TBLKVONLINEDATA"))) << "and never logged";
}

// A refused invoice is filed with the time and the server's message as SQL comments above the
// script, and the caller sees no error.
TEST_F(VegaInvoice, FailureIsFiledWithMessageAndTimeAndNotRaised)
{
    Vega &k = make();
    // The case of the letters again separates the script from the upper-case log and ERP
    // questions, which have to succeed for the script to be reached.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Invalid column name 'X'") : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    EXPECT_NO_THROW(k.dm->ReadFatura(ftSatis, S));
    EXPECT_TRUE(k.text(QStringLiteral("SQL/HATA/20261217/12_140509.SQL"))
                    .startsWith("-- Tarih: 17.12.2026 14:05\r\n-- Invalid column name 'X'\r\nSet DateFormat DMY\r\n"));
}

// Two limits in one invoice: a due date with a part of a day, and a line with quantity 0, which
// the unit cost must not divide by.
TEST_F(VegaInvoice, DueDateGivesWholeDaysAndQuantityZeroHasNoDivision)
{
    Vega &k = make();
    TFaturaBaslikRec h = faturaBaslik();
    // Dates count in days, so 10.25 is ten days and six hours; the script must write the whole
    // number 10.
    h.VADE = h.TARIH + 10.25;
    MemoryStream S = fatura({faturaSatir(30, 31, 0, 5)}, h);
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_TRUE(script().contains("Set @OdemeOpsiyon = 10"));
    EXPECT_TRUE(script().contains("Set @Miktar = 0.0000"));
    // The guarded form reads ELSE @SatirNet / @Miktar, with an E before the blank. The pattern
    // asks for another letter there and so finds just a division outside the CASE, which would
    // stop the script with an error at quantity 0.
    EXPECT_FALSE(script().join(u'\n').contains(QRegularExpression(QStringLiteral("[^E] @SatirNet / @Miktar"))));
}
} // namespace
