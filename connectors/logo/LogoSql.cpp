/*
 * Composes the T-SQL text the LOGO connector sends; nothing is executed here. Table names come
 * from the LogoNames member n, and values pass through text or num to become literals, while
 * filters, id lists and column names are spliced in as the SQL text they are. The larger queries
 * are put together from shared pieces (netPrice, priceJoin, cariJoins, onHand) that refer to fixed
 * aliases such as C, Stok and Birim, so a query using a piece must define its alias. Paged exports
 * take the last key already received and return the rows after it.
 */
#include "LogoSql.h"

#include "ExportColumns.h"
#include "ModuleNumbers.h"
#include "OutgoingRecords.h"
#include "SqlLiteral.h"

namespace {
QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

QString num(qint64 value)
{
    return SqlLiteral::integer(value);
}

// The alias is glued straight onto the filter, so a filter has to begin with a column name: "C."
// and "SPECODE = 'A'" give " AND C.SPECODE = 'A'". Further columns inside the same filter get no
// alias from here. An empty filter adds nothing, which keeps the statement valid without one.
QString andFilter(const QString &alias, const QString &filter)
{
    return filter.isEmpty() ? QString() : QStringLiteral(" AND ") + alias + filter;
}

// The numeric tail of the document numbers of `table` that begin with the
// salesman's document prefix (TBLPERSONELHELPER, 'B' when he has none). A
// number whose tail is no plain integer (or too long for one) is passed
// over instead of failing the whole export.
QString lastNumber(const LogoNames &n, const QString &table)
{
    // What follows the prefix in a document number. With the prefix "AB" and the number "AB000123"
    // it is SUBSTRING(…, 3, 6), that is "000123", which the CASE below casts to 123.
    const QString tail = QStringLiteral(
        "SUBSTRING(B.FICHENO, LEN(PH2.BELGEBASLIK) + 1, LEN(B.FICHENO) - LEN(PH2.BELGEBASLIK))");
    // ISNUMERIC also accepts text such as '.', '$' or '1e5', and SQL Server does not promise to
    // test WHERE conditions before it evaluates the select list, so the CASE makes its own checks
    // right at the cast. Nine digits at most keep the value within an INT (999999999 is below
    // 2147483647). A rejected tail becomes NULL, which MAX passes over; with no usable number left
    // the result is 0. PH is the alias of the surrounding query, so this piece works only inside a
    // select that defines it.
    return QStringLiteral("ISNULL((Select    MAX(CASE WHEN ") + tail + QStringLiteral(" NOT LIKE '%[^0-9]%' AND LEN(")
           + tail + QStringLiteral(") BETWEEN 1 AND 9 THEN CAST(") + tail + QStringLiteral(" AS INT) END)  FROM ")
           + n.extra(table) + QStringLiteral(" B ") + QStringLiteral(" INNER JOIN ")
           + n.extra(QStringLiteral("TBLPERSONELHELPER")) + QStringLiteral(" PH2 ON PH2.ID = PH.ID ")
           + QStringLiteral(" WHERE CHARINDEX(ISNULL(PH2.BELGEBASLIK, 'B'), B.FICHENO) = 1 AND ")
           + QStringLiteral("LEN(B.FICHENO) >= LEN(PH2.BELGEBASLIK)") + QStringLiteral(" AND ") + QStringLiteral("ISNUMERIC(")
           + tail + QStringLiteral(") = 1), 0)");
}

// The account-line kinds of the statement: (MODULENR * 100) + TRCODE, its
// text and the handheld's kind.
struct EkstreKind {
    // Module 4 with TRCODE 31 gives 431, and module 61 with TRCODE 3 gives 6103. The pairs stay
    // distinct as long as TRCODE is below 100.
    int key;
    // UTF-16 text, so the Turkish letters reach QString::fromUtf16 unharmed whatever narrow
    // encoding the compiler uses.
    const char16_t *name;
    int kind;
};
// ekstre turns each row into one WHEN of two CASE expressions. A CASE takes its first match, so a
// repeated key would leave the later row without effect. A movement whose key is not listed still
// appears in the statement, with NULL as its text and its kind.
const EkstreKind kEkstreKinds[] = {
    {381, u"Satış Siparişi", -1},
    {382, u"Satınalma Siparişi", -1},
    {431, u"Satın Alma Faturası", 3},
    {432, u"Perakende Satış İade Faturası", 4},
    {433, u"Toptan Satış İade Faturası", 4},
    {434, u"Alınan Hizmet Faturası", 3},
    {435, u"Alınan Proforma Faturası", -1},
    {436, u"Alım İade Faturası", 5},
    {437, u"Perakende Satış Faturası", 2},
    {438, u"Toptan Satış Faturası", 2},
    {439, u"Verilen Hizmet Faturası", 2},
    {440, u"Verilen Proforma Faturası", -1},
    {441, u"Verilen Vade Farkı Faturası", 3},
    {442, u"Alınan Vade Farkı Faturası", 2},
    {443, u"Alınan Fiyat Farkı Faturası", 2},
    {444, u"Verilen Fiyat Farkı Faturası", 3},
    {456, u"Müstahsil Makbuzu", 3},
    {501, u"Nakit Tahsilat", 1},
    {502, u"Nakit Ödeme", 2},
    {503, u"Borç Dekontu", 0},
    {504, u"Alacak Dekontu", 1},
    {505, u"Virman İşlemi", 167},
    {506, u"Kur Farkı İşlemi", 1},
    {512, u"Özel İşlem", 1},
    {514, u"Açılış Fişi", 1},
    {570, u"Kredi Kartı Fişi", 1},
    {661, u"Çek Girişi", 1},
    {662, u"Senet Girişi", 1},
    {663, u"Çek Çıkış Cari Hesaba", 0},
    {664, u"Senet Çıkış Cari Hesaba", 0},
    {720, u"Gelen Havaleler", 20},
    {721, u"Gönderilen Havaleler", 21},
    {728, u"Banka Alınan Hizmet", 3},
    {729, u"Banka Verilen Hizmet", 2},
    {1001, u"Nakit Tahsilat", 1},
    {1002, u"Nakit Ödeme", 0},
    {6103, u"Borç Dekontu (Çek)", 1},
    {6104, u"Alacak Dekontu (Çek)", 0},
};
} // namespace

// --- connection

QString LogoSql::firmaDonem(const QString &firmaAdi, const QString &donemAdi)
{
    // The period that begins first on or after 1 January of the year: next
    // year's period, once opened, begins after it too.
    return QStringLiteral("Set DateFormat DMY  Declare @Firma VarChar(256), @Donem VarChar(8), @FirmaID Int, @DonemID "
                          "Int  Set @Firma = ")
           + text(firmaAdi) + QStringLiteral(" Set @Donem = ") + text(donemAdi)
           + QStringLiteral(" Set @FirmaID = (Select NR From L_CAPIFIRM WHERE NAME = @Firma) ")
           + QStringLiteral(" Set @DonemID = (Select TOP 1 NR From L_CAPIPERIOD WHERE FIRMNR = @FirmaID AND BEGDATE >= "
                            "'01.01.' + @Donem ORDER BY BEGDATE) ")
           + QStringLiteral(" Select @Firma As FIRMA, @Donem AS DONEM, @FirmaID AS FIRMAID, @DonemID AS DONEMID");
}

// The ID handed out is NR, the firm number that the period, warehouse and salesman tables refer to
// as FIRMNR.
QString LogoSql::firmaNames()
{
    return QStringLiteral("Select NR AS ID, NAME AS FIRMAADI from L_CAPIFIRM");
}

// Style 104 writes dd.mm.yyyy, so a period reads like "01.01.2024 - 31.12.2024". The periods of
// all firms are returned together; FIRMANO tells the caller which firm one belongs to.
QString LogoSql::donemNames()
{
    return QStringLiteral("Select   NR AS ID, FIRMNR AS FIRMANO, Convert(VarChar, BEGDATE, 104) + ' - ' + "
                          "Convert(VarChar, ENDDATE, 104) AS DONEMADI  from L_CAPIPERIOD");
}

QString LogoSql::firmaName(qint64 id)
{
    return QStringLiteral("Select NAME From L_CAPIFIRM WHERE NR = ") + num(id);
}

// ACTIVE is 0 for a card in use, here as in the customer and item exports, so this leaves the
// retired accounts out.
QString LogoSql::hesapPlani() const
{
    return QStringLiteral("Select CODE AS Kod, DEFINITION_ AS Aciklama  from ") + n.firm(QStringLiteral("EMUHACC"))
           + QStringLiteral(" WHERE ACTIVE = 0");
}

QString LogoSql::bankaKodu(int id) const
{
    return QStringLiteral("Select CODE FROM ") + n.firm(QStringLiteral("BNCARD")) + QStringLiteral(" WHERE LOGICALREF = ")
           + num(id);
}

// --- shared pieces

QString LogoSql::netPrice(const QString &alias)
{
    // A price that includes VAT is brought down to its net value: 118 at 18 per cent is 118 / (118
    // / 100.0) = 100.00. The 100.0 keeps the division from being done in integers. A missing price
    // row leaves INCVAT NULL, so the ELSE branch answers 0; an item without a VAT rate is reckoned
    // at 1 per cent. The query must have the item table as Stok, whatever the price alias is.
    return QStringLiteral("CASE WHEN %1.INCVAT = 1 THEN Round(ISNULL(%1.PRICE, 0) / ((100 + ISNULL(Stok.VAT, 1)) / "
                          "100.0), 2) ELSE Round(ISNULL(%1.PRICE, 0), 2) END")
        .arg(alias);
}

// Meant to follow directly after "FROM … C", the customer card. Both joins are outer ones, so a
// customer without totals or a risk record stays in the list with NULLs, which the balance
// formulas turn into 0 through ISNULL. A query that selects CLRNUM.ACCRISKLIMIT has to ask for
// withRisk, or the alias is unknown.
QString LogoSql::cariJoins(bool view, bool withRisk) const
{
    const QString totals = view ? n.view(QStringLiteral("GNTOTCL")) : n.period(QStringLiteral("GNTOTCL"));
    // TOTTYP = 1 settles on one kind of total; a customer with totals of several kinds would
    // otherwise come out once for each.
    QString joins = QStringLiteral(" LEFT OUTER JOIN ") + totals
                    + QStringLiteral(" BAKIYE ON BAKIYE.CARDREF = C.LOGICALREF and BAKIYE.TOTTYP = 1 ");
    if (withRisk)
        joins += QStringLiteral(" LEFT OUTER JOIN ") + n.period(QStringLiteral("CLRNUMS"))
                 + QStringLiteral(" CLRNUM ON CLRNUM.CLCARDREF = C.LOGICALREF ");
    return joins;
}

// The callers use ptype 2 for sales prices and 1 for purchase prices, and the priority picks one
// price out of an item's list. The join matches both item and unit, since an item can have a
// different price in each unit. Being an outer join, it keeps items that have no such price.
QString LogoSql::priceJoin(const QString &alias, int ptype, const QString &priority) const
{
    // The arg calls belong to the last literal alone, as a member call binds tighter than "+".
    // Each call fills every occurrence of its marker, so one alias serves all the %1.
    return QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("PRCLIST")) + u' ' + alias
           + QStringLiteral(" ON (Stok.LOGICALREF = %1.CARDREF and %1.UOMREF = Birim.LOGICALREF and %1.PTYPE = %2  And "
                            "%1.PRIORITY = %3) ")
                 .arg(alias)
                 .arg(ptype)
                 .arg(priority);
}

// `warehouse` is an operator with its operand, not a number: "< 0" reads the rows kept under
// negative warehouse numbers, "= 3" those of warehouse 3. An item without such a row has a NULL
// sum, which becomes 0. The subquery is tied to the outer query through Stok.LOGICALREF.
QString LogoSql::onHand(const QString &table, const QString &warehouse) const
{
    return QStringLiteral("ISNULL((SELECT SUM(ONHAND) from ") + table
           + QStringLiteral(" WHERE STOCKREF = Stok.LOGICALREF AND INVENNO ") + warehouse + QStringLiteral("), 0)");
}

// --- exports

QString LogoSql::cari(int pageSize, const QString &afterKey, const QString &cariFilter) const
{
    // Debit less credit, so a positive figure is what the customer owes: 1500.50 against 200.25
    // gives 1300.25. One expression serves two columns, which therefore cannot disagree.
    const QString balance = QStringLiteral("ROUND((ISNULL(BAKIYE.DEBIT, 0) - ISNULL(BAKIYE.CREDIT, 0)), 2)");
    ExportColumns c;
    c.add(QStringLiteral("DEFINITION_"), QStringLiteral("FIRMAADI"))
        .add(QStringLiteral("DEFINITION_"), QStringLiteral("FIRMAUNVANI"))
        .add(QStringLiteral("CODE"), QStringLiteral("FIRMAKODU"))
        .add(QStringLiteral("INCHARGE"), QStringLiteral("YETKILI"))
        .add(QStringLiteral("2"), QStringLiteral("FIRMATIPI"))
        .add(QStringLiteral("GETDATE()"), QStringLiteral("KAYITTARIHI"))
        .add(balance, QStringLiteral("BAKIYE"))
        .add(balance, QStringLiteral("TLBAKIYE"))
        .add(QStringLiteral("TAXOFFICE"), QStringLiteral("VERGIDAIRESI"))
        .add(QStringLiteral("TAXNR"), QStringLiteral("VERGINO"))
        .add(QStringLiteral("SPECODE"), QStringLiteral("KOD1"));
    // LOGO's first special code has no number in its name (SPECODE, then SPECODE2 to SPECODE5), so
    // KOD1 is added by itself and the loop starts at 2.
    for (int i = 2; i <= 5; ++i)
        c.add(QStringLiteral("SPECODE%1").arg(i), QStringLiteral("KOD%1").arg(i));
    c.add(QStringLiteral("EMAILADDR"), QStringLiteral("EMAIL"))
        .add(QStringLiteral("WEBADDR"), QStringLiteral("URL"))
        .add(QStringLiteral("TELNRS1"), QStringLiteral("TELEFON1"))
        .add(QStringLiteral("TELNRS2"), QStringLiteral("TELEFON2"))
        .add(QStringLiteral("FAXNR"), QStringLiteral("FAKS"))
        .add(QStringLiteral("CONVERT(VARCHAR(125), ADDR1) + Char(13) + CONVERT(VARCHAR(125), ADDR2)"),
             QStringLiteral("ADRES"))
        .add(QStringLiteral("CLRNUM.ACCRISKLIMIT"), QStringLiteral("RISKLIMITI"))
        .add(QStringLiteral("DISCRATE"), QStringLiteral("SATISISKONTO"))
        .add(QStringLiteral("DISCRATE"), QStringLiteral("ALISISKONTO"))
        .add(QStringLiteral("C.LOGICALREF"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("CITY"), QStringLiteral("SEHIR"))
        .add(QStringLiteral("POSTCODE"), QStringLiteral("POSTAKODU"))
        // The last character of the special code when it is a digit; any
        // other character (also '.', '+' or '$') gives price group 1.
        .add(QStringLiteral("CASE WHEN RIGHT(SPECODE, 1) LIKE '[0-9]' THEN RIGHT(SPECODE, 1) ELSE 1 END"),
             QStringLiteral("FIYATGRUBU"));
    // A page is the first pageSize customers above afterKey in key order. If the last record of a
    // page has KARTNO 812, the next call passes 812 and goes on from there; without the ORDER BY,
    // TOP could pick arbitrary rows and customers would be skipped. The page size is filled in
    // before the filter is appended, so a "%" in a LIKE filter is not mistaken for a marker.
    return QStringLiteral("Select  TOP %1 ").arg(pageSize) + c.withConstants<TCariRec>() + QStringLiteral(" from ")
           + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ") + cariJoins(true, true)
           + QStringLiteral(" WHERE C.CARDTYPE <> 22 AND C.ACTIVE = 0 AND C.LOGICALREF > ") + afterKey
           + andFilter(QStringLiteral("C."), cariFilter) + QStringLiteral(" ORDER BY C.LOGICALREF");
}

// Builds a page of items in an inner select and derives the incoming and outgoing quantities
// around it. The nesting is needed because SQL Server does not let a select list refer to an alias
// defined in the same list, and GIREN and CIKAN are both computed from ENVANTER.
QString LogoSql::stok(int pageSize, const QString &afterKey, const QString &stokFilter) const
{
    ExportColumns c;
    c.add(QStringLiteral("0"), QStringLiteral("IKRAM"))
        .add(QStringLiteral("Stok.CODE"), QStringLiteral("STOKKODU"))
        .add(QStringLiteral("Stok.NAME"), QStringLiteral("CINSI"))
        .add(QStringLiteral("0"), QStringLiteral("ALTSEVIYE"))
        .add(QStringLiteral("0"), QStringLiteral("USTSEVIYE"))
        .add(onHand(n.period(QStringLiteral("STINVTOT")), QStringLiteral("< 0")), QStringLiteral("ENVANTER"))
        .add(QStringLiteral("''"), QStringLiteral("ISTIHBARAT"))
        .add(QStringLiteral("GETDATE()"), QStringLiteral("KAYITTARIHI"))
        .add(QStringLiteral("0"), QStringLiteral("DELETED"))
        .add(QStringLiteral("ISNULL(Stok.SPECODE, '')"), QStringLiteral("KOD1"));
    for (int i = 2; i <= 5; ++i)
        c.add(QStringLiteral("ISNULL(Stok.SPECODE%1, '')").arg(i), QStringLiteral("KOD%1").arg(i));
    c.add(QStringLiteral("Birim.LOGICALREF"), QStringLiteral("ANABIRIM"))
        .add(QStringLiteral("STOK.VAT"), QStringLiteral("KDV"))
        .add(QStringLiteral("0"), QStringLiteral("KDVDAHIL"))
        .add(QStringLiteral("0"), QStringLiteral("STOKTIPI"))
        .add(QStringLiteral("Stok.LOGICALREF"), QStringLiteral("KARTNO"));
    // The four price dates are the moment of the export, not dates read from the price list.
    for (int i = 1; i <= 4; ++i)
        c.add(QStringLiteral("GETDATE()"), QStringLiteral("SATF%1DTARIH").arg(i));
    c.add(QStringLiteral("STGRPCODE"), QStringLiteral("ETKENMADDE"))
        .add(QStringLiteral("STGRPCODE"), QStringLiteral("GRUPADI"))
        .add(QStringLiteral("0"), QStringLiteral("TEDARIKCI"))
        .add(QStringLiteral("0"), QStringLiteral("MALIYET"))
        .add(QStringLiteral("''"), QStringLiteral("ISLEMUYARISI"))
        .add(QStringLiteral("''"), QStringLiteral("UYARIACIKLAMA"))
        .add(QStringLiteral("0"), QStringLiteral("KARORANI"));
    // GIREN, CIKAN and OTVYUZDE come from the outer select. The outer one
    // keeps the page in key order: the handheld asks on after its last record.
    c.elsewhere(QStringLiteral("GIREN")).elsewhere(QStringLiteral("CIKAN")).elsewhere(QStringLiteral("OTVYUZDE"));
    // A stock of 7 gives GIREN 7 and CIKAN 0; a stock of -5 gives GIREN 0 and CIKAN -5, the sign
    // kept. The inner ORDER BY decides which items TOP takes. MAINUNIT = 1 ties an item to the
    // main unit of its set, so that it does not come once per unit.
    return QStringLiteral("Select   A.*,   CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,   CASE WHEN "
                          "A.ENVANTER < 0 THEN A.ENVANTER ELSE 0 END AS CIKAN,   0.00 AS OTVYUZDE FROM(   Select TOP %1 ")
               .arg(pageSize)
           + c.withConstants<TStokRec>() + QStringLiteral(" From ") + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok  ")
           + QStringLiteral("Left Outer Join  ") + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" Birim ON (Stok.UNITSETREF = Birim.UNITSETREF AND MAINUNIT = 1) ")
           + QStringLiteral("WHERE Stok.CLASSTYPE = 0 AND Stok.ACTIVE = 0 AND Stok.LOGICALREF > ") + afterKey
           + andFilter(QStringLiteral("Stok."), stokFilter) + QStringLiteral(" ORDER BY Stok.LOGICALREF")
           + QStringLiteral(") AS A ORDER BY A.KARTNO");
}

// Exports the pairs of a unit and an item that uses its unit set. Neither key identifies a pair,
// so the pages run on a row number, and afterKey is the last EXTERNALDBIND received, not a
// LOGICALREF. Because the numbers are dealt out anew in each call, the filter has to stay the same
// from the first page to the last.
QString LogoSql::birim(int pageSize, const QString &afterKey, const QString &stokFilter) const
{
    ExportColumns c;
    c.add(QStringLiteral("ROW_NUMBER() OVER(ORDER BY Birim.LOGICALREF)"), QStringLiteral("EXTERNALDBIND"))
        .add(QStringLiteral("Birim.LOGICALREF"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("Stok.LOGICALREF"), QStringLiteral("STOKID"))
        .add(QStringLiteral("GETDATE()"), QStringLiteral("KAYITTARIHI"))
        .add(QStringLiteral("Barkod.BARCODE"), QStringLiteral("BARKOD"))
        .add(QStringLiteral("Birim.CODE"), QStringLiteral("BIRIMADI"));
    // Sales prices 1 to 4 come from the aliases Fiat1 to Fiat4, purchase prices from AFiat1 to
    // AFiat4. The joins for these names are added further down, so a change in the number of
    // prices has to be made in both places.
    for (int i = 1; i <= 4; ++i)
        c.add(netPrice(QStringLiteral("Fiat%1").arg(i)), QStringLiteral("SATISFIYATI%1").arg(i));
    // The currency is sent as the key of its L_CURRENCYLIST row; 0 stands for a unit without a
    // price or a price whose currency is not found.
    for (int i = 1; i <= 4; ++i)
        c.add(QStringLiteral("ISNULL(PB%1.LOGICALREF, 0)").arg(i), QStringLiteral("SATISFIYATIPB%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        c.add(netPrice(QStringLiteral("AFiat%1").arg(i)), QStringLiteral("ALISFIYATI%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        c.add(QStringLiteral("ISNULL(APB%1.LOGICALREF, 0)").arg(i), QStringLiteral("ALISFIYATIPB%1").arg(i));
    // How many of the main unit one of this unit holds: CONVFACT1 = 1 and CONVFACT2 = 12 give 12.
    // Without a conversion row for the item and unit the result is NULL.
    c.add(QStringLiteral("CARPAN.CONVFACT2 / CARPAN.CONVFACT1"), QStringLiteral("CARPAN"))
        .add(QStringLiteral("Stok.VAT"), QStringLiteral("KDV"))
        .add(QStringLiteral("CARPAN.WIDTH"), QStringLiteral("EN"))
        .add(QStringLiteral("CARPAN.LENGTH"), QStringLiteral("BOY"))
        .add(QStringLiteral("CARPAN.HEIGHT"), QStringLiteral("YUKSEKLIK"));
    for (const char *zero : {"PLUNO", "MINUMUMFIYAT", "MINUMUMFIYATPB", "MAXIMUMFIYAT", "MAXIMUMFIYATPB", "SATISINDIRIM"})
        c.add(QStringLiteral("0"), QLatin1String(zero));
    // A unit line is shared by the items of its set, so the conversion and the barcode are joined
    // on unit and item together; on the unit alone they would mix the data of different items.
    // LINENR = 1 takes the first barcode, where several would repeat the pair.
    QString joins = QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("ITEMS"))
                    + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ") + QStringLiteral(" LEFT OUTER JOIN ")
                    + n.firm(QStringLiteral("ITMUNITA"))
                    + QStringLiteral(" CARPAN ON (CARPAN.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = "
                                     "CARPAN.ITEMREF) ")
                    + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("UNITBARCODE"))
                    + QStringLiteral(" Barkod On (Barkod.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = "
                                     "Barkod.ITEMREF AND Barkod.LINENR = 1) ");
    // Price list priorities count from 0: Fiat1 reads priority 0 and Fiat4 priority 3. The
    // purchase loop below follows the same rule with PTYPE 1.
    for (int i = 1; i <= 4; ++i)
        joins += priceJoin(QStringLiteral("Fiat%1").arg(i), 2, QString::number(i - 1));
    for (int i = 1; i <= 4; ++i)
        joins += priceJoin(QStringLiteral("AFiat%1").arg(i), 1, QString::number(i - 1));
    // A currency is looked up by its type within the firm, since the list is kept per firm and the
    // same type can occur under another one. @FirmaNo is declared at the head of the statement
    // returned below.
    for (int i = 1; i <= 4; ++i)
        joins += QStringLiteral(" LEFT OUTER JOIN L_CURRENCYLIST PB%1 ON (Fiat%1.CURRENCY = PB%1.CURTYPE and PB%1.FIRMNR "
                                "= @FirmaNo) ")
                     .arg(i);
    for (int i = 1; i <= 4; ++i)
        joins += QStringLiteral(" LEFT OUTER JOIN L_CURRENCYLIST APB%1 ON (AFiat%1.CURRENCY = APB%1.CURTYPE and "
                                "APB%1.FIRMNR = @FirmaNo) ")
                     .arg(i);
    // The inner select has no condition of its own, so the filter opens the WHERE itself instead
    // of going through andFilter.
    const QString where = stokFilter.isEmpty() ? QString() : QStringLiteral(" WHERE Stok.") + stokFilter;
    // The firm number is declared as text; compared with the numeric FIRMNR it is converted, so
    // '001' equals 1. TOP and the page condition stand outside because ROW_NUMBER cannot be tested
    // in the WHERE of the select that computes it. Units without an item are numbered inside and
    // dropped outside, so EXTERNALDBIND may have gaps, which the "greater than" paging tolerates.
    return QStringLiteral("Declare @FirmaNo VarChar(16) Set @FirmaNo = ") + text(n.firma())
           + QStringLiteral(" Select TOP %1 * FROM(  ").arg(pageSize) + QStringLiteral(" Select ")
           + c.withConstants<TBirimRec>() + QStringLiteral(" From ") + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" Birim  ") + joins + where + QStringLiteral(" )   ") + QStringLiteral(" AS A  ")
           + QStringLiteral(" WHERE STOKID IS NOT NULL AND A.EXTERNALDBIND > ") + afterKey
           + QStringLiteral(" ORDER BY A.EXTERNALDBIND");
}

// KARTNO is the warehouse number NR, not a LOGICALREF. It is the number that the stock totals hold
// in INVENNO and invoices in SOURCEINDEX, so the depot ids of the other queries match it.
QString LogoSql::depo() const
{
    return QStringLiteral("Declare @FirmaNo VarChar(16) Set @FirmaNo = ") + text(n.firma())
           + QStringLiteral(" Select NR AS KARTNO, NAME AS KOD, NAME AS ACIKLAMA, 0 AS DELETED, GETDATE() AS KAYITTARIHI ")
           + QStringLiteral(" from L_CAPIWHOUSE WHERE FIRMNR = @FirmaNo");
}

// Joins LOGO's salesman card (P) with the product's own settings for him (PH). Fields that neither
// of them holds are sent as constants, among them the dates, which are the moment of the export.
QString LogoSql::personel() const
{
    ExportColumns c;
    c.add(QStringLiteral("CODE"), QStringLiteral("AD"))
        .add(QStringLiteral("DEFINITION_"), QStringLiteral("SOYAD"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"))
        .add(text(QStringLiteral("TC")), QStringLiteral("UYRUGU"))
        .add(text(QStringLiteral("İSLAM")), QStringLiteral("DINI"));
    for (const char *date : {"ISEGIRISTARIHI", "ISTENCIKISTARIHI", "DOGUMTARIHI", "VERTARIH", "KAYITTARIHI"})
        c.add(QStringLiteral("GETDATE()"), QLatin1String(date));
    for (const char *one : {"ASKERLIKYAPTI", "AKTIF", "FIATGRUBU"})
        c.add(QStringLiteral("1"), QLatin1String(one));
    c.add(QStringLiteral("LOGICALREF"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("PH.DEPO"), QStringLiteral("DEPOKARTNO"))
        .add(QStringLiteral("PH.DEPO"), QStringLiteral("DEPO"))
        .add(QStringLiteral("SPECODE"), QStringLiteral("KULLANICIADI"))
        .add(QStringLiteral("CYPHCODE"), QStringLiteral("PASSWORD"))
        .add(QStringLiteral("PH.FINANSMANKASA"), QStringLiteral("KASAKARTNO"));
    // These settings have the same name in the helper table and in the record, so one string
    // serves as both source and alias.
    for (const char *same : {"FIYATAKKKOMISYONEKLE", "KKKOMISYONKULLAN", "SATISLIMITI", "KAPASITE"})
        c.add(QStringLiteral("PH.") + QLatin1String(same), QLatin1String(same));
    // Both subqueries refer to PH, defined in the FROM clause below. They give the highest number
    // used under the salesman's prefix, from the invoices for FATURANO and from the stock slips
    // for THSILATNO, and 0 when there is none yet.
    c.add(QStringLiteral("0.00"), QStringLiteral("MAXISKONTO"))
        .add(QStringLiteral("ISNULL(PH.BELGEBASLIK, 'B')"), QStringLiteral("BELGEBASLIK"))
        .add(lastNumber(n, QStringLiteral("INVOICE")), QStringLiteral("FATURANO"))
        .add(lastNumber(n, QStringLiteral("STFICHE")), QStringLiteral("THSILATNO"));
    // The inner join means that a salesman without a row in the helper table is not exported. The
    // firm number stands unquoted, which works because LogoNames holds digits: 001 is read as the
    // number 1.
    return QStringLiteral("SELECT ") + c.withConstants<TPersonelRec>() + QStringLiteral(" From LG_SLSMAN P ")
           + QStringLiteral(" INNER JOIN ") + n.extra(QStringLiteral("TBLPERSONELHELPER"))
           + QStringLiteral(" PH ON PH.PERSONEL = P.LOGICALREF ") + QStringLiteral(" WHERE FIRMNR = ") + n.firma();
}

QString LogoSql::bankalar(const QString &bankaFilter) const
{
    QString where;
    // The CARDTYPE condition is written for the current layout alone. There the filter is added to
    // it with AND; in the older layout nothing precedes the filter, so it needs its own WHERE, and
    // an empty one must leave no WHERE behind.
    if (!n.olderLayout())
        where = QStringLiteral("  WHERE CARDTYPE = 5") + andFilter(QString(), bankaFilter);
    else if (!bankaFilter.isEmpty())
        where = QStringLiteral(" WHERE ") + bankaFilter;
    return QStringLiteral("Select * from ") + n.firm(QStringLiteral("BANKACC")) + u' ' + where;
}

QString LogoSql::kasalar() const
{
    return QStringLiteral("Select * from ") + n.firm(QStringLiteral("KSCARD"));
}

// Sums the stock per item and warehouse number. INVENNO is not restricted, so the rows under
// negative numbers, which onHand reads with "< 0", come out as warehouses of their own beside the
// real ones; adding up an item's rows would mix the two.
QString LogoSql::envanter() const
{
    return QStringLiteral("Select D.STOCKREF AS STOKID, D.INVENNO AS DEPOID, SUM(D.ONHAND) AS DEPO from ")
           + n.view(QStringLiteral("STINVTOT")) + QStringLiteral(" D GROUP BY STOCKREF, INVENNO");
}

// Lists a customer's account movements, the oldest first. The text and the kind of a movement are
// two CASE expressions built in one pass over kEkstreKinds, so a new kind needs a row in that
// table and nothing here.
QString LogoSql::ekstre(int cariId) const
{
    QString names = QStringLiteral(" CASE (MODULENR * 100) + TRCODE");
    QString kinds = QStringLiteral(" CASE (MODULENR * 100) + TRCODE");
    for (const EkstreKind &k : kEkstreKinds) {
        names += QStringLiteral(" WHEN %1 THEN ").arg(k.key) + text(QString::fromUtf16(k.name));
        kinds += QStringLiteral(" WHEN %1 THEN %2").arg(k.key).arg(k.kind);
    }
    // SIGN decides the side: an AMOUNT of 250 with SIGN 0 gives BORC 250 and ALACAK 0, with SIGN 1
    // the reverse. Sorting by FTIME after the date puts the movements of one day in order too.
    return QStringLiteral("Select    DATE_ AS TARIH,") + names + QStringLiteral(" END AS ISLEM,") + kinds
           + QStringLiteral(" END AS ISLEMTIPI,")
           + QStringLiteral("    CASE SIGN WHEN 0 THEN  ROUND(AMOUNT, 2) ELSE 0 END BORC,    CASE SIGN WHEN 1 THEN  "
                            "ROUND(AMOUNT, 2) ELSE 0 END ALACAK,    LOGICALREF AS KARTNO  from ")
           + n.period(QStringLiteral("CLFLINE")) + QStringLiteral(" ") + QStringLiteral(" WHERE CLIENTREF = ") + num(cariId)
           + QStringLiteral(" ORDER BY DATE_, FTIME");
}

// STOCKREF points into SRVCARD for a service line (LINETYPE 4) and into ITEMS for goods, so both
// cards are joined and the CASE picks by line type. The two tables number their rows
// independently, and a goods line may well find an unrelated service, so neither name can be taken
// without that test. Discount lines (LINETYPE 2) get fixed texts and price 0.
QString LogoSql::faturaSatirlari(int islemNo) const
{
    // The quantity is converted with the line's own factors: AMOUNT 5 with UINFO1 = 1 and UINFO2 =
    // 12 gives 60. UINFO1 = 0 would divide by zero, so the amount is then taken as it stands. If a
    // factor is NULL the product is NULL as well, and COALESCE falls back on AMOUNT / 1000.
    return QStringLiteral("SELECT    CASE WHEN STLINE.LINETYPE = 4 THEN SRV.CODE WHEN STLINE.LINETYPE = 2 THEN "
                          "'İNDİRİM' ELSE INV.CODE END AS STOKKODU,    CASE WHEN STLINE.LINETYPE = 4 THEN "
                          "SRV.DEFINITION_ WHEN STLINE.LINETYPE = 2 THEN 'İNDİRİM' ELSE INV.NAME END AS CINSI,    "
                          "CASE WHEN STLINE.LINETYPE = 2 THEN 'ADET' ELSE UNT.CODE END AS BIRIMADI,    COALESCE( "
                          "CASE STLINE.UINFO1 WHEN 0 THEN STLINE.AMOUNT ELSE STLINE.AMOUNT * STLINE.UINFO2 / "
                          "STLINE.UINFO1 END, STLINE.AMOUNT / 1000) AS MIKTARI,    CASE WHEN LINETYPE = 2 THEN 0 ELSE "
                          "STLINE.PRICE END FIYATI,    TOTAL AS TUTARI  FROM ")
           + n.period(QStringLiteral("INVOICE")) + QStringLiteral(" AS INVOICE WITH (NOLOCK) ")
           + QStringLiteral(" LEFT OUTER JOIN ") + n.period(QStringLiteral("STLINE"))
           + QStringLiteral(" AS STLINE ON INVOICE.LOGICALREF = STLINE.INVOICEREF ") + QStringLiteral(" LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" INV ON INV.LOGICALREF=STLINE.STOCKREF ")
           + QStringLiteral(" LEFT JOIN ") + n.firm(QStringLiteral("SRVCARD"))
           + QStringLiteral(" SRV ON SRV.LOGICALREF=STLINE.STOCKREF ") + QStringLiteral(" LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" UNT ON UNT.UNITSETREF=INV.UNITSETREF AND LINENR=1 ")
           + QStringLiteral(" WHERE INVOICE.LOGICALREF = ") + num(islemNo);
}

// Returns ordered and shipped quantities side by side (MIKTAR, GIDEN); what is still open is left
// for the reader to subtract. CLOSED = 0 and the status conditions pick the lines, and the fixed
// lists limit them to branch 0 and warehouses 0 and 1, so orders placed elsewhere do not appear.
QString LogoSql::bekleyenSiparis() const
{
    // The price is made net to four decimals, two more than netPrice keeps: 110 including 10 per
    // cent VAT gives 100.0000. In the FROM list ORFLINE has to stay last of the comma-separated
    // tables, since the outer joins after it attach to it alone and their ON conditions could not
    // see OTRNS otherwise.
    return QStringLiteral("SELECT    ORFIC.LOGICALREF AS SIPARISID, CLNTC.LOGICALREF AS MUSTERIID, ORFIC.DATE_ AS TARIH, "
                          "ORFIC.FICHENO AS BELGENO,    OTRNS.LOGICALREF AS SATIRID,  OTRNS.STOCKREF AS STOKID,    "
                          "ROUND(CASE ISNULL(OTRNS.VATINC, 0) WHEN 0 THEN OTRNS.PRICE ELSE OTRNS.PRICE / ((100.00 + "
                          "OTRNS.VAT) / 100.00) END, 4) AS FIYAT,    OTRNS.AMOUNT AS MIKTAR, OTRNS.SHIPPEDAMOUNT AS GIDEN, "
                          "OTRNS.VAT AS KDV,  OTRNS.UOMREF AS BIRIMID  FROM ")
           + n.period(QStringLiteral("ORFICHE")) + QStringLiteral(" ORFIC, ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" ITMSC, ") + n.period(QStringLiteral("ORFLINE")) + QStringLiteral(" OTRNS ")
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("CLCARD"))
           + QStringLiteral(" CLNTC WITH(NOLOCK) ON (OTRNS.CLIENTREF = CLNTC.LOGICALREF) ") + QStringLiteral(" LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" USLINE WITH(NOLOCK) ON (OTRNS.UOMREF = USLINE.LOGICALREF) ") + QStringLiteral("  WHERE ")
           + QStringLiteral("   (ITMSC.CARDTYPE <> 22) AND (OTRNS.ORDFICHEREF = ORFIC.LOGICALREF) AND (OTRNS.STOCKREF = "
                            "ITMSC.LOGICALREF) AND (OTRNS.DETLINE <> 1) ")
           + QStringLiteral("   AND (OTRNS.CPSTFLAG <> 1) AND (OTRNS.STATUS = 4) AND (ORFIC.WITHPAYTRANS IN (1,0)) AND "
                            "(ORFIC.BRANCH IN (0)) ")
           + QStringLiteral("   AND (OTRNS.SOURCEINDEX IN (0,1)) AND ORFIC.TRCODE IN(1)  AND (NOT OTRNS.LINETYPE IN "
                            "(2,3,4)) AND OTRNS.CLOSED = 0 ");
}

// Gives the record counts of an export in one row, a column for each kind. The customer and item
// filters are added without an alias because each of those counts reads a single table; the bank
// count has no condition of its own, so its filter brings the WHERE.
QString LogoSql::startSend(const QString &cariFilter, const QString &stokFilter, const QString &bankaFilter) const
{
    return QStringLiteral("Declare @FirmNr Int  Set @FirmNr = ") + n.firma() + QStringLiteral(" Select ")
           + QStringLiteral("   (Select COUNT(*) from ") + n.firm(QStringLiteral("CLCARD"))
           + QStringLiteral(" WHERE CARDTYPE <> 22") + andFilter(QString(), cariFilter) + QStringLiteral(") AS CARI, ")
           + QStringLiteral("   0 AS PICTURE, ") + QStringLiteral("   (Select COUNT(*) from ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" WHERE CLASSTYPE = 0") + andFilter(QString(), stokFilter) + QStringLiteral(") AS STOK, ")
           + QStringLiteral("   (Select COUNT(*) from ") + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" Birim  Left Outer Join ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) WHERE ISNULL(Stok.LOGICALREF, 0) > 0) AS "
                            "BIRIM, ")
           + QStringLiteral("   (Select COUNT(*) from LG_SLSMAN WHERE FIRMNR = @FirmNr) AS PERSONEL, ")
           + QStringLiteral("   (Select COUNT(*) from L_CAPIWHOUSE WHERE FIRMNR = @FirmNr) AS DEPO, ")
           + QStringLiteral("   (Select COUNT(*) from ") + n.firm(QStringLiteral("KSCARD")) + QStringLiteral(") AS KASA, ")
           + QStringLiteral("   (Select COUNT(*) from ") + n.firm(QStringLiteral("BNCARD")) + u' '
           + (bankaFilter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bankaFilter) + QStringLiteral(") AS BANKA");
}

// --- lists

QString LogoSql::selectCari(const QString &idList, bool isNot, const QString &filterColumn,
                            const QString &filterValue) const
{
    // ISSEL is a constant 0 cast to SMALLINT so that the caller gets a typed column, with no
    // customer marked. The balance comes from the period table, not from the summary view that the
    // export uses.
    QString sql = QStringLiteral("SELECT C.LOGICALREF AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, CODE AS FIRMAKODU, "
                                 "DEFINITION_ AS FIRMAUNVANI,  DEFINITION_ FIRMAADI, SPECODE AS KOD1, SPECODE2 AS KOD2, "
                                 "SPECODE3 AS KOD3,  SPECODE4 AS  KOD4, SPECODE5 AS KOD5, ROUND((ISNULL(BAKIYE.DEBIT, 0) "
                                 "- ISNULL(BAKIYE.CREDIT, 0)), 2) AS BAKIYE  from ")
                  + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ") + cariJoins(false, false)
                  + QStringLiteral(" WHERE C.CARDTYPE <> 22 AND C.ACTIVE = 0 AND C.LOGICALREF > 1");
    // idList is a ready comma-separated list of keys. It is tested first because "IN()" is a
    // syntax error; an empty list therefore means no restriction, also when isNot is set.
    if (!idList.isEmpty())
        sql += (isNot ? QStringLiteral(" AND C.LOGICALREF NOT IN(") : QStringLiteral(" AND C.LOGICALREF IN(")) + idList
               + u')';
    // ISNULL makes an empty filterValue find the customers whose column is NULL as well as those
    // where it is ''. Without it the NULL ones would never match.
    if (!filterColumn.isEmpty())
        sql += QStringLiteral(" AND ") + QStringLiteral(" ISNULL(") + filterColumn + QStringLiteral(", '') = ")
               + text(filterValue);
    return sql;
}

// The same customers and balance as selectCari, with fewer columns and no exclusion. An empty
// idList returns the whole list, so a caller that wants nothing must not run it.
QString LogoSql::readCari(const QString &idList) const
{
    QString sql = QStringLiteral("SELECT C.LOGICALREF AS KARTNO, CODE AS FIRMAKODU, DEFINITION_ FIRMAADI, DEFINITION_ "
                                 "FIRMAUNVANI,  ROUND((ISNULL(BAKIYE.DEBIT, 0) - ISNULL(BAKIYE.CREDIT, 0)), 2) AS BAKIYE  "
                                 "from ")
                  + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ") + cariJoins(false, false)
                  + QStringLiteral(" WHERE C.CARDTYPE <> 22 AND C.ACTIVE = 0 AND C.LOGICALREF > 1");
    if (!idList.isEmpty())
        sql += QStringLiteral(" AND C.LOGICALREF IN(") + idList + u')';
    return sql;
}

// No condition on the card is set, so an item asked for by key is found even if it is no longer in
// use. For the same reason the id list opens the WHERE here, where readCari continues one.
QString LogoSql::readStok(const QString &idList) const
{
    QString sql = QStringLiteral("SELECT    LOGICALREF AS KARTNO, CODE AS STOKKODU, NAME AS CINSI,    ")
                  + onHand(n.period(QStringLiteral("STINVTOT")), QStringLiteral("< 0")) + QStringLiteral(" AS DEPO ")
                  + QStringLiteral(" FROM ") + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok");
    if (!idList.isEmpty())
        sql += QStringLiteral(" WHERE LOGICALREF IN(") + idList + u')';
    return sql;
}

QString LogoSql::selectStok() const
{
    return QStringLiteral("SELECT LOGICALREF AS KARTNO, CODE AS STOKKODU, NAME AS CINSI,  ")
           + onHand(n.period(QStringLiteral("STINVTOT")), QStringLiteral("< 0")) + QStringLiteral(" AS ENVANTER ")
           + QStringLiteral(" From ") + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok WHERE CARDTYPE <> 22 ");
}

QString LogoSql::selectDepo() const
{
    return QStringLiteral("SELECT NR AS IND, NAME AS DEPOADI, NAME AS DEPOKODU FROM L_CAPIWHOUSE WHERE FIRMNR = ")
           + n.firma();
}

QString LogoSql::selectKasa() const
{
    return QStringLiteral("SELECT LOGICALREF AS IND, CODE AS SUBEADI, NAME AS KASAADI, NAME AS ACIKLAMA FROM ")
           + n.firm(QStringLiteral("KSCARD"));
}

QString LogoSql::selectPersonel() const
{
    return QStringLiteral("SELECT LOGICALREF AS KARTNO, DEFINITION_ AS ADSOYAD from LG_SLSMAN WHERE FIRMNR = ") + n.firma();
}

QString LogoSql::selectBanka() const
{
    return QStringLiteral("SELECT LOGICALREF AS IND, CODE AS KOD, DEFINITION_ AS ADI FROM ") + n.firm(QStringLiteral("BNCARD"));
}

// One row per pair of item and unit. DEPO is the stock of the item and is repeated on each of its
// units, so it must not be added up over the rows. It is read from the summary view, unlike in the
// item lists.
QString LogoSql::selectBirim() const
{
    return QStringLiteral("SELECT  Birim.LOGICALREF AS BIRIMKARTNO, Stok.LOGICALREF AS STOKKARTNO,  Stok.CODE AS STOKKODU, "
                          "Stok.NAME AS CINSI, Birim.CODE AS BIRIMADI,  ")
           + onHand(n.view(QStringLiteral("STINVTOT")), QStringLiteral("< 0")) + QStringLiteral(" AS DEPO ")
           + QStringLiteral(" FROM ") + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" Birim ")
           + QStringLiteral(" INNER Join ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF)");
}

// The units are selected through IN rather than a join, so a unit is listed once however many
// items share its set.
QString LogoSql::tumBirim() const
{
    return QStringLiteral("Select LOGICALREF AS KARTNO, CODE AS BIRIMKODU, NAME AS BIRIMADI from ")
           + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" ")
           + QStringLiteral(" WHERE UNITSETREF IN(SELECT UNITSETREF FROM ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" WHERE CARDTYPE <> 22)");
}

// Neither the unit nor the barcode is narrowed down, so the result can have several rows: an item
// with two units and three barcodes on each gives six.
QString LogoSql::stokData(int stokId) const
{
    return QStringLiteral("Select    Stok.CODE AS STOKKODU, Stok.NAME AS CINSI, Birim.NAME AS BIRIMADI, Barkod.BARCODE AS "
                          "BARKOD, NAME2 AS ACIKLAMA2, NAME3 AS ACIKLAMA3  From ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok ") + QStringLiteral(" Left Outer Join  ")
           + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" Birim ON (Stok.UNITSETREF = Birim.UNITSETREF) ")
           + QStringLiteral(" Left Outer Join  ") + n.firm(QStringLiteral("UNITBARCODE"))
           + QStringLiteral(" Barkod ON (Barkod.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = Barkod.ITEMREF) ")
           + QStringLiteral(" WHERE Stok.LOGICALREF = ") + num(stokId);
}

// The two date subqueries take the newest DATE_ of the customer in the invoices and in the account
// lines, without a test of TRCODE. A customer who has no row there gets NULL. withRisk is set
// because the risk limit is selected.
QString LogoSql::findCari(qint64 cariId) const
{
    return QStringLiteral("SELECT CODE AS FIRMAKODU, DEFINITION_ AS  FIRMAADI, SPECODE AS KOD1,   SPECODE2 AS KOD2, "
                          "SPECODE3 AS KOD3, SPECODE4 AS KOD4, SPECODE5 AS KOD5,   ROUND((ISNULL(BAKIYE.DEBIT, 0) - "
                          "ISNULL(BAKIYE.CREDIT, 0)), 2) AS BAKIYE,   CLRNUM.ACCRISKLIMIT AS RISKLIMITI,   (SELECT TOP "
                          "1 DATE_ FROM ")
           + n.period(QStringLiteral("INVOICE"))
           + QStringLiteral(" WHERE CLIENTREF = C.LOGICALREF ORDER BY DATE_ DESC) AS SONFATURATARIHI, ")
           + QStringLiteral("  (SELECT TOP 1 DATE_ FROM ") + n.period(QStringLiteral("CLFLINE"))
           + QStringLiteral(" WHERE CLIENTREF = C.LOGICALREF ORDER BY DATE_ DESC) AS SONODEMETARIHI ")
           + QStringLiteral(" FROM ") + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ") + cariJoins(false, true)
           + QStringLiteral(" where C.LOGICALREF = ") + num(cariId);
}

// The item and unit are tested outside the inner select so that the conditions can use its
// aliases. The stock is that of the single warehouse depoId, where the other queries here read the
// negative numbers, and both prices are those of priority 0.
QString LogoSql::fiyatGor(int birimId, int stokId, int depoId) const
{
    return QStringLiteral("SELECT * FROM (  SELECT      Stok.LOGICALREF AS STOKKARTNO, Birim.LOGICALREF AS BIRIMKARTNO, '' "
                          "AS GRUPADI, '' AS ALTGRUP,  \tStok.CODE AS STOKKODU, Stok.NAME AS CINSI, Birim.CODE AS "
                          "BIRIMADI,  \t")
           + netPrice(QStringLiteral("SFiat")) + QStringLiteral(" As FIYATI, ") + netPrice(QStringLiteral("AFiat1"))
           + QStringLiteral(" As ALISFIYATI, ")
           + QStringLiteral("  \tStok.SPECODE AS KOD1, Stok.SPECODE2 AS KOD2, Stok.SPECODE3 AS KOD3, Stok.SPECODE4 AS KOD4, "
                            "Stok.SPECODE5 AS KOD5,  \t")
           + onHand(n.period(QStringLiteral("STINVTOT")), QStringLiteral("= ") + num(depoId)) + QStringLiteral(" AS DEPO ")
           + QStringLiteral(" FROM ") + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" Birim ")
           + QStringLiteral(" INNER Join ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ")
           + priceJoin(QStringLiteral("SFiat"), 2, QStringLiteral("0")) + priceJoin(QStringLiteral("AFiat1"), 1, QStringLiteral("0"))
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("ITMUNITA"))
           + QStringLiteral(" CARPAN ON (CARPAN.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = CARPAN.ITEMREF) ")
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("UNITBARCODE"))
           + QStringLiteral(" Barkod On (Barkod.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = Barkod.ITEMREF AND "
                            "Barkod.LINENR = 1) ")
           + QStringLiteral(" ) AS A  WHERE BIRIMKARTNO = ") + num(birimId) + QStringLiteral(" AND STOKKARTNO = ")
           + num(stokId);
}

// fiyatGrubu counts from 1 and the price list from 0, so group 1 reads priority 0. KDVDAHIL can be
// a constant 0 because netPrice has already taken the VAT out.
QString LogoSql::findROLVAStok(int birimKartNo, int stokId, int fiyatGrubu) const
{
    return QStringLiteral("SELECT * FROM (SELECT    Birim.LOGICALREF AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS KDV, "
                          "Barkod.BARCODE AS BARKOD,    Stok.LOGICALREF AS STOKKARTNO, Stok.CODE AS STOKKODU, Stok.NAME "
                          "AS CINSI, Birim.CODE AS BIRIMADI, CARPAN.CONVFACT2 / CARPAN.CONVFACT1 AS CARPAN,    ")
           + onHand(n.period(QStringLiteral("STINVTOT")), QStringLiteral("< 0"))
           + QStringLiteral(" AS DEPO, 0 AS SATISINDIRIM, ") + netPrice(QStringLiteral("SFiat"))
           + QStringLiteral(" As FIYATI ") + QStringLiteral(" FROM ") + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" Birim ") + QStringLiteral(" INNER Join ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ")
           + priceJoin(QStringLiteral("SFiat"), 2, num(fiyatGrubu - 1)) + QStringLiteral(" LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("ITMUNITA"))
           + QStringLiteral(" CARPAN ON (CARPAN.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = CARPAN.ITEMREF) ")
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("UNITBARCODE"))
           + QStringLiteral(" Barkod On (Barkod.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = Barkod.ITEMREF AND "
                            "Barkod.LINENR = 1) ")
           + QStringLiteral(") AS A ") + QStringLiteral(" WHERE BIRIMKARTNO = ") + num(birimKartNo)
           + QStringLiteral(" AND STOKKARTNO = ") + num(stokId);
}

// Chooses between three sources of prices: LOGO's price list, the product's general price table,
// or that table overridden by the customer's own prices. fiyatGrubu matters for the first alone
// and cariId for the other two.
QString LogoSql::miniStok(int cariId, bool kvStokFiyat, int fiyatGrubu) const
{
    const QString items = n.firm(QStringLiteral("ITEMS"));
    const QString units = n.firm(QStringLiteral("UNITSETL"));
    if (!kvStokFiyat) {
        // LOGO keeps no second price: the column is there for the handheld.
        return QStringLiteral("SELECT    Birim.LOGICALREF AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS KDV,   "
                              "Stok.LOGICALREF AS STOKKARTNO, Stok.NAME AS CINSI, Birim.NAME AS BIRIMADI,    ")
               + netPrice(QStringLiteral("SFiat")) + QStringLiteral(" As FIYATI,    0 AS FIYAT2, NULL AS RESIM  FROM ")
               + units + QStringLiteral(" Birim ") + QStringLiteral(" INNER Join ") + items
               + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ") + QStringLiteral(" Left Outer Join ")
               + n.firm(QStringLiteral("PRCLIST"))
               + QStringLiteral(" SFiat ON (Stok.LOGICALREF = SFiat.CARDREF and SFiat.UOMREF = Birim.LOGICALREF and "
                                "SFiat.PTYPE = 2 And SFiat.PRIORITY = ")
               + num(fiyatGrubu - 1) + QStringLiteral(")") + QStringLiteral(" WHERE CARDTYPE <> 22 ");
    }
    const QString general = n.extra(QStringLiteral("TBLKVSTOKFIYATLAR"));
    const QString own = n.extra(QStringLiteral("TBLKVFIRMASTOKFIYATLAR"));
    // Both price tables have STOKID and BIRIMID and are read under the alias F, so one join text
    // fits either. The inner joins drop prices whose item or unit no longer exists in LOGO.
    const QString joins = QStringLiteral(" INNER Join ") + items + QStringLiteral(" Stok ON Stok.LOGICALREF = F.STOKID ")
                          + QStringLiteral(" INNER Join ") + units + QStringLiteral(" Birim  On Birim.LOGICALREF = F.BIRIMID ");
    // Without a customer there can be no prices of his own, so the general table is read by
    // itself.
    if (cariId <= 0)
        return QStringLiteral("  SELECT    BIRIMID AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS KDV, Stok.SPECODE2 AS OK2,    "
                              "STOKID AS STOKKARTNO, Stok.NAME AS CINSI, Birim.NAME AS BIRIMADI,    FIYAT AS FIYATI, "
                              "FIYAT2, NULL AS RESIM  FROM ")
               + general + QStringLiteral(" F ") + joins + QStringLiteral(" WHERE Stok.LOGICALREF IN (SELECT STOKID FROM ")
               + general + u')';
    const QString cari = num(cariId);
    // The customer's own prices come first, then the general ones of the items he has none for. If
    // he has a price for item 10 but not for 11, item 10 comes from the first half and 11 from the
    // second. The exclusion goes by item, not by unit: one own price hides the general prices of
    // that item's other units too. STOKID must not be NULL among his prices, as NOT IN would then
    // reject every general price.
    return QStringLiteral("  SELECT    BIRIMID AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS KDV1,    0 AS KDV,    "
                          "Stok.SPECODE2 AS OK2,    STOKID AS STOKKARTNO, Stok.NAME AS CINSI, Birim.NAME AS BIRIMADI,    "
                          "FIYAT AS FIYATI, FIYAT2, NULL AS RESIM  FROM ")
           + own + QStringLiteral(" F ") + joins + QStringLiteral(" WHERE CARIID = ") + cari
           + QStringLiteral(" UNION ALL ") + QStringLiteral("SELECT")
           + QStringLiteral("   BIRIMID AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS KDV, 0, Stok.SPECODE2 AS OK2, ")
           + QStringLiteral("   STOKID AS STOKKARTNO, Stok.NAME AS CINSI, Birim.NAME AS BIRIMADI, ")
           + QStringLiteral("   FIYAT AS FIYATI, FIYAT2, NULL AS RESIM ") + QStringLiteral(" FROM ") + general
           + QStringLiteral(" F ") + joins + QStringLiteral(" WHERE Stok.LOGICALREF IN ( ")
           + QStringLiteral("  SELECT STOKID FROM ") + general + QStringLiteral(" ")
           + QStringLiteral("     WHERE NOT STOKID IN(SELECT STOKID FROM ") + own + QStringLiteral(" ")
           + QStringLiteral("         WHERE CARIID = ") + cari + QStringLiteral(")") + QStringLiteral(" ) ");
}

// groupColumn stands in the select list and in the ORDER BY alike, as SQL Server demands for a
// DISTINCT query. Column names are written as given and must be real columns of ITEMS; the value
// becomes a literal.
QString LogoSql::stokList(const QString &filterColumn, const QString &filterValue, const QString &groupColumn) const
{
    return QStringLiteral("Select DISTINCT(") + groupColumn + QStringLiteral(") AS GRUPADI FROM ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" WHERE ") + filterColumn + QStringLiteral(" = ")
           + text(filterValue) + QStringLiteral(" ORDER BY ") + groupColumn;
}

// The next level below stokList: the distinct subgroups within one group, under the same rules for
// column names.
QString LogoSql::stokAltGrup(const QString &filterColumn, const QString &filterValue, const QString &groupColumn,
                             const QString &group, const QString &subGroupColumn) const
{
    return QStringLiteral("Select DISTINCT(") + subGroupColumn + QStringLiteral(") AS GRUPADI FROM ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral("  WHERE ") + filterColumn + QStringLiteral(" = ")
           + text(filterValue) + QStringLiteral(" AND ") + groupColumn + QStringLiteral(" = ") + text(group)
           + QStringLiteral(" ORDER BY ") + subGroupColumn;
}

// The WHERE and ORDER BY stand outside the inner select, so the column arguments must be names it
// puts out; the five special codes are selected for that purpose. The price is that of fiyatGrubu,
// counted from 1 as in findROLVAStok.
QString LogoSql::stoklar(const QString &filterColumn, const QString &filterValue, const QString &subGroupColumn,
                         const QString &group, int fiyatGrubu) const
{
    QString sql = QStringLiteral("SELECT * FROM ( SELECT    Birim.LOGICALREF AS BIRIMKARTNO, 0 AS KDVDAHIL, Stok.VAT AS "
                                 "KDV,   Stok.LOGICALREF AS STOKKARTNO, Stok.NAME AS CINSI, Birim.CODE AS BIRIMADI,    "
                                 "SPECODE, SPECODE2, SPECODE3, SPECODE4, SPECODE5,    ")
                  + netPrice(QStringLiteral("SFiat")) + QStringLiteral(" As FIYATI,    NULL AS RESIM  FROM ")
                  + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" Birim ") + QStringLiteral(" INNER Join ")
                  + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ")
                  + priceJoin(QStringLiteral("SFiat"), 2, num(fiyatGrubu - 1)) + QStringLiteral(") AS A ")
                  + QStringLiteral(" WHERE ") + filterColumn + QStringLiteral(" = ") + text(filterValue);
    // An empty group lists the items of all subgroups. subGroupColumn is still needed then,
    // because the result is sorted by it.
    if (!group.isEmpty())
        sql += QStringLiteral(" AND ") + subGroupColumn + QStringLiteral(" = ") + text(group);
    return sql + QStringLiteral(" ORDER BY ") + subGroupColumn;
}

// Static, so it knows no firm and sets no FIRMNR condition: salesmen of different firms appear in
// one list.
QString LogoSql::userNames()
{
    return QStringLiteral("SELECT LOGICALREF AS ID, SPECODE AS USERNAME, CYPHCODE AS PASS, SPECODE AS FULLNAME FROM "
                          "LG_SLSMAN");
}

// The total is the discounted amount plus VAT: 1000 and 200 give 1200. `firma` serves the
// warehouse and salesman lookups while the table names carry the firm held in n, so the two have
// to be the same firm. The firm conditions belong to the joins, not to a WHERE, so an invoice
// without a salesman or a known warehouse is still listed.
QString LogoSql::faturaBaslik(int tip, qint64 firma) const
{
    QString sql = QStringLiteral("Select    F.LOGICALREF AS ID, DATE_ AS TARIH, FICHENO AS BELGENO, F.SPECODE AS KOD1, "
                                 "TOTALVAT AS KDVTUTARI, TOTALDISCOUNTED + TOTALVAT AS TUTARI,    F.CAPIBLOCK_CREADEDDATE "
                                 "AS KAYITTARIHI, P.CODE AS PERSONEL, D.NAME AS DEPO, SOURCEINDEX AS DEPOID,    "
                                 "C.LOGICALREF AS FIRMAID, C.CODE AS FIRMAKODU, C.DEFINITION_ AS FIRMAADI  from ")
                  + n.period(QStringLiteral("INVOICE")) + QStringLiteral(" F ") + QStringLiteral(" LEFT OUTER JOIN ")
                  + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ON C.LOGICALREF = F.CLIENTREF ")
                  + QStringLiteral(" LEFT OUTER JOIN L_CAPIWHOUSE D ON D.NR = F.SOURCEINDEX AND FIRMNR = ") + num(firma)
                  + QStringLiteral(" LEFT OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = F.SALESMANREF AND P.FIRMNR = ")
                  + num(firma);
    // Other kinds list every invoice: no condition, and no WHERE without one.
    if (tip == 0)
        sql += QStringLiteral(" WHERE ") + QStringLiteral("TRCODE = 1");
    else if (tip == 1)
        sql += QStringLiteral(" WHERE ") + QStringLiteral("TRCODE IN(8)");
    return sql;
}


// BASLIKID is the invoice key that faturaBaslik returns as ID. The lines are not limited to one
// invoice, so the caller has to match them by it. The kind is tested on the TRCODE of the line
// itself, without a join to the invoice.
QString LogoSql::faturaDetay(int tip) const
{
    QString sql = QStringLiteral("Select    L.INVOICEREF AS BASLIKID, S.LOGICALREF AS STOKID, B.LOGICALREF AS BIRIMID, "
                                 "S.CODE AS STOKKODU, S.NAME AS CINSI,    L.AMOUNT AS MIKTARI, B.CODE AS BIRIMADI, L.VAT AS "
                                 "KDV, L.VATAMNT AS KDVTUTARI, L.PRICE AS FIYATI  from ")
                  + n.period(QStringLiteral("STLINE")) + QStringLiteral(" L ") + QStringLiteral(" LEFT OUTER JOIN ")
                  + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" S ON S.LOGICALREF = L.STOCKREF ")
                  + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("UNITSETL"))
                  + QStringLiteral(" B ON B.UNITSETREF = S.UNITSETREF ");
    if (tip == 0)
        sql += QStringLiteral(" WHERE ") + QStringLiteral("TRCODE = 1");
    else if (tip == 1)
        sql += QStringLiteral(" WHERE ") + QStringLiteral("TRCODE IN(7, 8)");
    return sql;
}

// Closes the visit, position and log queries. The piece ends with the ORDER BY, so nothing can be
// appended after it, not even a condition. It expects the main table as Z with CARIID and TARIH,
// and takes the salesman column as an argument because those tables name it differently.
QString LogoSql::salesmanAndCustomer(const QString &salesmanColumn) const
{
    return QStringLiteral(" LEFT OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = Z.") + salesmanColumn + u' '
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("CLCARD"))
           + QStringLiteral(" C ON C.LOGICALREF = Z.CARIID ") + QStringLiteral(" ORDER BY Z.TARIH");
}

// The time stamp is split by way of text: style 104 gives the date, style 108 the time. Reading
// "25.03.2024" back as a date depends on the DMY setting at the head. SAAT, cast from a bare time,
// is a DATETIME on 1 January 1900. The sort uses Z.TARIH, the full time stamp, and not the
// shortened alias.
QString LogoSql::ziyaret() const
{
    return QStringLiteral("SET DATEFORMAT DMY  Select    Z.ID, PERSONEL, P.CODE + ' ' + P.DEFINITION_ AS ADSOYAD, "
                          "C.DEFINITION_ AS FIRMAADI,    CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, "
                          "CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT   from ")
           + n.extra(QStringLiteral("TBLKVZIYARET")) + QStringLiteral(" Z ") + salesmanAndCustomer(QStringLiteral("PERSONEL"));
}

// Built like ziyaret, with the coordinates added; in this table the salesman is in PLASIYER. The
// outer joins keep a position whose salesman or customer is not found, with a NULL name.
QString LogoSql::gpsData() const
{
    return QStringLiteral("SET DATEFORMAT DMY  Select    P.CODE + ' ' + P.DEFINITION_ AS ADSOYAD, C.DEFINITION_ AS "
                          "FIRMAADI,  Z.LONGITUDE, Z.LATITUDE,    CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, "
                          "CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT   from ")
           + n.extra(QStringLiteral("TBLGPSDATA")) + QStringLiteral(" Z ") + salesmanAndCustomer(QStringLiteral("PLASIYER"));
}

// HandheldModulCaseSql supplies the expression that names the module, so the module texts are not
// repeated here. SAAT is cast to TIME in this query, not to the DATETIME of ziyaret and gpsData.
QString LogoSql::logData() const
{
    return QStringLiteral("SET DATEFORMAT DMY  Select  ") + HandheldModulCaseSql(SqlDialect::MSSQL, QStringLiteral("Z.MODUL"))
           + QStringLiteral(" AS ISLEMADI,   P.CODE + ' ' + P.DEFINITION_ AS ADSOYAD, C.DEFINITION_ AS FIRMAADI, "
                            "Z.LONGITUDE, Z.LATITUDE, TOPLAMMIKTAR,   CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) "
                            "AS SAAT, CAST(ISLEMTUTARI AS DECIMAL(18, 4)) AS ISLEMTUTARI  from ")
           + n.extra(QStringLiteral("TBLLOG")) + QStringLiteral(" Z ") + salesmanAndCustomer(QStringLiteral("PLASIYER"));
}

// --- lookups

QString LogoSql::birimByBarkod(const QString &barkod) const
{
    // Barcodes are not limited to LINENR = 1 as in the exports, so a unit is also found by its
    // further barcodes. The outer condition on BARKOD discards the pairs that have none.
    return QStringLiteral("SELECT * FROM( SELECT    Birim.LOGICALREF AS BIRIMKARTNO, Barkod.BARCODE AS BARKOD, "
                          "Barkod.ITEMREF  FROM ")
           + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" Birim ") + QStringLiteral(" INNER Join ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Stok ON (Stok.UNITSETREF = Birim.UNITSETREF) ")
           + QStringLiteral(" Left Outer Join ") + n.firm(QStringLiteral("UNITBARCODE"))
           + QStringLiteral(" Barkod On (Barkod.UNITLINEREF = Birim.LOGICALREF and Stok.LOGICALREF = Barkod.ITEMREF) ")
           + QStringLiteral(") AS A ") + QStringLiteral(" WHERE BARKOD = ") + text(barkod);
}

QString LogoSql::cariByCode(const QString &code) const
{
    return QStringLiteral("Select TOP 1 LOGICALREF from ") + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" WHERE CODE = ")
           + text(code);
}

// quotedBarkods is a finished list of SQL literals with at least one entry, since an empty list
// would leave "IN()". One match is returned, with its unit and its item; no order is set, so which
// of several it is stays open.
QString LogoSql::birimByBarkodList(const QString &quotedBarkods) const
{
    return QStringLiteral("Select TOP 1 UNITLINEREF, ITEMREF from ") + n.firm(QStringLiteral("UNITBARCODE"))
           + QStringLiteral(" WHERE BARCODE IN(") + quotedBarkods + u')';
}

// The same unit code can occur in several unit sets, and this returns one of them without regard
// to the item. Where the item is known, birimOfStok finds the unit within its own set.
QString LogoSql::birimByCode(const QString &code) const
{
    return QStringLiteral("SELECT TOP 1 LOGICALREF FROM ") + n.firm(QStringLiteral("UNITSETL"))
           + QStringLiteral(" WHERE CODE = ") + text(code);
}

// Limited to the firm because LG_SLSMAN holds the salesmen of several firms and a code may repeat
// among them.
QString LogoSql::personelByCode(const QString &code) const
{
    return QStringLiteral("Select LOGICALREF from LG_SLSMAN WHERE FIRMNR = ") + n.firma() + QStringLiteral(" AND CODE = ")
           + text(code);
}

// Returns the warehouse number NR, which documents and stock totals use, not a row key.
QString LogoSql::depoByName(const QString &name) const
{
    return QStringLiteral("Select NR from L_CAPIWHOUSE WHERE FIRMNR = ") + n.firma() + QStringLiteral(" AND NAME = ")
           + text(name);
}

QString LogoSql::stokByCode(const QString &code) const
{
    return QStringLiteral("Select LOGICALREF from ") + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" WHERE CODE = ")
           + text(code);
}

// Goes from the item to its unit set and from there to the unit with this code. The condition on S
// makes the outer join act as an inner one, so an unknown item or a code outside its set gives no
// row.
QString LogoSql::birimOfStok(qint64 stokId, const QString &code) const
{
    return QStringLiteral("Select B.LOGICALREF from ") + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" B ")
           + QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("ITEMS"))
           + QStringLiteral(" S ON S.UNITSETREF = B.UNITSETREF ") + QStringLiteral(" WHERE S.LOGICALREF = ") + num(stokId)
           + QStringLiteral(" AND B.CODE = ") + text(code);
}

// The highest key in the cash lines, whoever wrote the row. On an empty table MAX still returns
// one row, holding NULL, so the caller has to expect that. sonFatura behaves the same way.
QString LogoSql::sonKasaHareketi() const
{
    return QStringLiteral("SELECT MAX(LOGICALREF) FROM ") + n.period(QStringLiteral("KSLINES"));
}

QString LogoSql::sonFatura() const
{
    return QStringLiteral("SELECT MAX(LOGICALREF) FROM ") + n.period(QStringLiteral("INVOICE"));
}

QString LogoSql::stokKodu(int stokId) const
{
    return QStringLiteral("Select CODE from ") + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" WHERE LOGICALREF = ")
           + num(stokId);
}

// COUNT always returns one row, 0 when nothing matches, so callers need not handle an empty
// result. The name is built with n.firm, so this works for firm tables and not for period tables;
// table and column are expected as constants from the callers below.
QString LogoSql::countOf(const QString &table, const QString &column, const QString &value) const
{
    return QStringLiteral("Select COUNT(*) AS SAYAC from ") + n.firm(table) + QStringLiteral(" WHERE ") + column
           + QStringLiteral(" = ") + text(value);
}

QString LogoSql::barkodCount(const QString &barkod) const
{
    return countOf(QStringLiteral("UNITBARCODE"), QStringLiteral("BARCODE"), barkod);
}

QString LogoSql::birimCount(const QString &birimAdi) const
{
    return countOf(QStringLiteral("UNITSETL"), QStringLiteral("CODE"), birimAdi);
}

// Unit sets are looked up by NAME, units by CODE. For sets made by newBirimSeti this makes no
// difference, as it writes the same text into both columns.
QString LogoSql::birimSetiCount(const QString &birimAdi) const
{
    return countOf(QStringLiteral("UNITSETF"), QStringLiteral("NAME"), birimAdi);
}

QString LogoSql::stokCount(const QString &stokKodu) const
{
    return countOf(QStringLiteral("ITEMS"), QStringLiteral("CODE"), stokKodu);
}

QString LogoSql::newBirim(const QString &birimAdi, bool anaBirim) const
{
    const QString table = n.firm(QStringLiteral("UNITSETL"));
    // The older layout has no key of its own drawn by LOGO.
    SqlInsert i = n.insert(QStringLiteral("UNITSETL"));
    // With a highest key of 57 the new one is 58; an empty table gives 2, because the missing
    // maximum counts as 1. The unit is put into the set named 'M2', so that set has to exist:
    // without it UNITSETREF is NULL, and more than one of that name makes the scalar subquery
    // fail.
    i.addIf(n.olderLayout(), QStringLiteral("LOGICALREF"),
            QStringLiteral("(SELECT ISNULL(MAX(LOGICALREF), 1) + 1 FROM ") + table + u')')
        .add(QStringLiteral("CODE"), text(birimAdi))
        .add(QStringLiteral("NAME"), text(birimAdi))
        .add(QStringLiteral("UNITSETREF"),
             QStringLiteral("(SELECT LOGICALREF FROM ") + n.firm(QStringLiteral("UNITSETF")) + QStringLiteral(" WHERE NAME = 'M2')"))
        .add(QStringLiteral("LINENR"), anaBirim ? QStringLiteral("1") : QStringLiteral("0"));
    for (const char *one : {"MAINUNIT", "CONVFACT1", "CONVFACT2"})
        i.add(QLatin1String(one), QStringLiteral("1"));
    // Sizes and their unit references are written as 0 rather than left out, so the row holds no
    // NULL in these columns.
    for (const char *zero : {"WIDTH", "LENGTH", "HEIGHT", "AREA", "VOLUME_", "WEIGHT", "WIDTHREF", "LENGTHREF",
                             "HEIGHTREF", "AREAREF", "VOLUMEREF", "WEIGHTREF"})
        i.add(QLatin1String(zero), QStringLiteral("0"));
    i.add(QStringLiteral("DIVUNIT"), QStringLiteral("1"));
    return QStringLiteral("SET DATEFORMAT DMY\r\n") + i.select();
}

QString LogoSql::newBirimSeti(const QString &birimAdi) const
{
    SqlInsert i = n.insert(QStringLiteral("UNITSETF"));
    // The key follows the rule of newBirim and is written in the older layout alone; in the
    // current one the table draws it, and naming the column would conflict with that.
    i.addIf(n.olderLayout(), QStringLiteral("LOGICALREF"),
            QStringLiteral("(SELECT ISNULL(MAX(LOGICALREF), 1) + 1 FROM ") + n.firm(QStringLiteral("UNITSETF")) + u')')
        .add(QStringLiteral("CODE"), text(birimAdi))
        .add(QStringLiteral("NAME"), text(birimAdi))
        .add(QStringLiteral("CARDTYPE"), QStringLiteral("5"))
        .add(QStringLiteral("SPECITEM"), QStringLiteral("0"))
        .add(QStringLiteral("SPECODE"), QStringLiteral("''"))
        .add(QStringLiteral("CYPHCODE"), QStringLiteral("''"))
        .add(QStringLiteral("CAPIBLOCK_CREATEDBY"), QStringLiteral("1"))
        .add(QStringLiteral("CAPIBLOCK_CREADEDDATE"), QStringLiteral("CONVERT(VARCHAR, GETDATE(), 104)"))
        .add(QStringLiteral("CAPIBLOCK_CREATEDHOUR"), QStringLiteral("DATEPART(hh, GETDATE())"))
        .add(QStringLiteral("CAPIBLOCK_CREATEDMIN"), QStringLiteral("DATEPART(mi, GETDATE())"))
        .add(QStringLiteral("CAPIBLOCK_CREATEDSEC"), QStringLiteral("DATEPART(ss, GETDATE())"))
        .add(QStringLiteral("CAPIBLOCK_MODIFIEDBY"), QStringLiteral("0"))
        .add(QStringLiteral("CAPIBLOCK_MODIFIEDDATE"), QStringLiteral("NULL"));
    // A new record has not been modified yet: the modification date is NULL and the other
    // modification fields are 0.
    for (const char *zero : {"CAPIBLOCK_MODIFIEDHOUR", "CAPIBLOCK_MODIFIEDMIN", "CAPIBLOCK_MODIFIEDSEC"})
        i.add(QLatin1String(zero), QStringLiteral("0"));
    i.add(QStringLiteral("SITEID"), QStringLiteral("1"));
    for (const char *zero : {"RECSTATUS", "ORGLOGICREF", "WFSTATUS"})
        i.add(QLatin1String(zero), QStringLiteral("0"));
    // The creation date is written as dd.mm.yyyy text and read back under this setting. With
    // month-first reading 25.03 would fail and 05.04 would silently become 4 May, so the SET has
    // to stay in front of the insert.
    return QStringLiteral("SET DATEFORMAT DMY\r\n") + i.select();
}
