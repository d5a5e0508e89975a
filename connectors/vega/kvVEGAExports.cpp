// The master-data exports of the VEGA connector: the handheld records of
// customers, products, units, warehouses, salesmen, banks, cash desks, card
// agreements, currencies, stock, statements and invoices. Firm-level cards
// ids 1 to 99 are VEGA's own and are never sent.
#include "kvVEGADM.h"

#include "ConnectorRecords.h"
#include "ExportColumns.h"
#include "ExportDriver.h"
#include "KvError.h"
#include "SqlLiteral.h"
#include "VegaRecords.h"

namespace {
// " AND " + a read filter, when one is set.
QString andFilter(const QString &filter, const QString &column = QString())
{
    // An unset filter yields an empty string, so callers append the result without testing it. The
    // column prefix is glued straight onto the filter and so qualifies its first name only: with
    // "S." the filter "KOD1 = 'A'" becomes " AND S.KOD1 = 'A'". A filter therefore has to begin
    // with a bare column name.
    return filter.isEmpty() ? QString() : QStringLiteral(" AND ") + column + filter;
}

// An integer setting that goes into a statement ([GENEL] DEPOID, KASAID).
QString integerSetting(const QString &value, const char *key)
{
    // Surrounding blanks are tolerated, so " 5 " passes as 5, while an empty value or one such as
    // "12a" leaves ok false and throws. Stopping here names the setting in the error instead of
    // letting a malformed value reach the server inside a statement.
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    if (!ok)
        throw KvConfigError(QStringLiteral("GENEL/%1 ayarı bir tamsayı değil: '%2'").arg(QLatin1String(key), value));
    return SqlLiteral::integer(n);
}

// A movement of the detailed statement that is money, not a document.
const QString kMoneyMovement = QStringLiteral("A.ISLEMIZAHAT IN (1, 2, 3, 4, 5, 6, 9, 10, 11, 13)");
} // namespace

// --- the send summary

void TkvVEGADataMod::StartSend(TStream &S)
{
    // The card agreement table may be absent from a database, and SQL Server rejects a statement
    // that names a missing table. Its existence is therefore asked in a query of its own before
    // the big count is built.
    const QString agreements = F("TBLBNKKARTANLASMABASLIK");
    const bool haveAgreements =
        GetDBValue(QStringLiteral("Select Count(*) AS SAYAC From SYSOBJECTS WHERE NAME = ") + text(agreements), 0)
            .toLongLong()
        >= 1;
    // Both branches deliver a column called KARTANLASMA, the name handed to startSendCounts below,
    // so the shape of the result does not depend on whether the table exists.
    const QString kartAnlasma = haveAgreements
                                    ? QStringLiteral("(Select Count(*) From ") + agreements + QStringLiteral(") AS KARTANLASMA ")
                                    : QStringLiteral("0 AS KARTANLASMA ");
    // Scalar subqueries bring all the counts back in a single row. For customers, products and
    // pictures a null STATUS counts as active, through ISNULL(STATUS, 1). The read filters go in
    // unqualified, which works because each subquery has only one table in its FROM.
    const QString sql =
        QStringLiteral("Select   (Select Count(*) From ") + F("TBLCARI")
        + QStringLiteral(" Where IND > 99 AND ISNULL(STATUS, 1) = 1 ") + andFilter(FReadCariFilter)
        + QStringLiteral(") AS CARI,   (Select Count(*) From ") + F("TBLSTOKLAR")
        + QStringLiteral(" Where IND > 99 AND ISNULL(STATUS, 1) = 1 ") + andFilter(FReadStokFilter)
        + QStringLiteral(") AS STOK,   (Select Count(*) From ") + F("TBLSTOKLAR")
        + QStringLiteral(" Where IND > 0 AND ISNULL(STATUS, 1) = 1 AND RESIM IS NOT NULL) AS PICTURE,   (Select "
                         "Count(*) From ")
        + F("TBLBIRIMLEREX") + QStringLiteral(" Where IND > 99 AND STOKNO IN(Select IND FROM ") + F("TBLSTOKLAR")
        + QStringLiteral(" WHERE IND > 99 AND STATUS = 1 ") + andFilter(FReadStokFilter)
        + QStringLiteral(")) AS BIRIM,   (Select Count(*) From ") + F("TBLPERSONEL")
        + QStringLiteral(" Where IND > 99) AS PERSONEL,   (Select Count(*) From ") + F("TBLDEPOLAR")
        + QStringLiteral(" Where IND > 99) AS DEPO,   (Select Count(*) From ") + F("TBLKRDKASALAR")
        + QStringLiteral(" Where IND > 99) AS KASA,   (Select Count(*) From ") + F("TBLBANKALAR")
        + QStringLiteral(" Where IND > 99) AS BANKA,   ") + kartAnlasma;
    // The driver hands back a record holding the counts; the assignments that follow add what
    // comes from settings and from the connector itself. They have to stay ahead of WriteRecord,
    // since a field set after it would not be in the stream.
    TStartSendRec r = ExportDriver(*this).startSendCounts(sql, "KARTANLASMA");
    r.connectorFlag = 1;
    r.cardCommission = KrediKartKomisyonOrani();
    r.cardPriceChange = FKrediKartTahsilatFiyatDegistir ? 1 : 0;
    r.cardPriceGroup = FKrediKartTahsilatFiyatGrubu;
    r.gpsCheck = FGPSDogrulama;
    r.designs = readDizaynCount();
    r.flagCodes = bayrakKodCount();
    S.WriteRecord(r);
}

// --- paged exports

void TkvVEGADataMod::CreateCariStream(TStream &S, const QString &uS)
{
    // BAKIYE is computed from the period's movements as debits minus credits: 500 debit and 200
    // credit give 300, and a customer without movements gets 0. TLBAKIYE is the balance stored on
    // the card, so the two come from different sources and may differ.
    ExportColumns c;
    c.add(QStringLiteral("D.IND"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("ISNULL((Select SUM(BORC - ALACAK) FROM ") + FD("TBLCARIHAREKETLERI")
                 + QStringLiteral(" WHERE FIRMANO = D.IND), 0)"),
             QStringLiteral("BAKIYE"))
        .add(QStringLiteral("D.BAKIYE"), QStringLiteral("TLBAKIYE"));
    // These columns bear the same name in the ERP and in the handheld record, so one list serves
    // as both source and alias. A column whose name differs belongs in the explicit add calls.
    for (const char *same : {"FIRMAKODU", "FIRMAADI", "YETKILI", "VERGIDAIRESI", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5",
                             "URL", "TELEFON1", "TELEFON2", "TELEFON3", "FAKS", "KAYITTARIHI"})
        c.add(QStringLiteral("D.") + QLatin1String(same), QLatin1String(same));
    // A blank or null tax number is replaced by the TCKIMLIKNO of the joined TBLKREMUSCUZDAN row,
    // and stays null when the customer has no such row. The price group is held at 1 or above:
    // null, 0 and -1 all become 1, while 3 stays 3.
    c.add(QStringLiteral("D.UNVAN"), QStringLiteral("FIRMAUNVANI"))
        .add(QStringLiteral("CASE WHEN ISNULL(VERGINO,'') = '' THEN C.TCKIMLIKNO ELSE VERGINO END"),
             QStringLiteral("VERGINO"))
        .add(QStringLiteral("CONVERT(nVarChar(4000), D.ISTIHBARAT)"), QStringLiteral("ISTIHBARAT"))
        .add(QStringLiteral("Convert(VarChar(60), EMAIL)"), QStringLiteral("EMAIL"))
        .add(QStringLiteral("ISNULL(CONVERT(nVarChar(4000), D.ADRESFATURA), '')"), QStringLiteral("ADRES"))
        .add(QStringLiteral("ISNULL(CONVERT(nVarChar(4000), D.ADRESSEVK), '')"), QStringLiteral("SEVKADRES"))
        .add(QStringLiteral("ISNULL(CAST(D.RISKLIMITI AS DECIMAL(18, 4)), 0)"), QStringLiteral("RISKLIMITI"))
        .add(QStringLiteral("ISNULL(CAST(D.ISKONTO AS DECIMAL(18, 4)), 0)"), QStringLiteral("SATISISKONTO"))
        .add(QStringLiteral("ISNULL(CAST(D.GECIKMEFAIZI AS DECIMAL(18, 4)), 0)"), QStringLiteral("VADEFARKI"))
        .add(QStringLiteral("D.PARABIRIMI"), QStringLiteral("PB"))
        .add(QStringLiteral("D.OPSIYON"), QStringLiteral("OPSIYONGUN"))
        .add(QStringLiteral("CASE WHEN ISNULL(ZIMFIYAT, 1) < 1 THEN 1 ELSE ISNULL(ZIMFIYAT, 1) END"),
             QStringLiteral("FIYATGRUBU"))
        .add(QStringLiteral("C.TCKIMLIKNO"), QStringLiteral("TCKIMLIKNO"))
        .add(QStringLiteral("CAST(EFATURAKULLANICISI AS INT)"), QStringLiteral("EFATURACARI"))
        .add(QStringLiteral("2"), QStringLiteral("FIRMATIPI"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"))
        .add(QStringLiteral("0"), QStringLiteral("DELETED"))
        .add(QStringLiteral("0"), QStringLiteral("DOVIZID"));
    // The select is built once as a derived table, so that paging can test and sort on the alias
    // KARTNO. TBLKREMUSCUZDAN is outer joined, which keeps customers without a row there. The read
    // filter applies inside, before TOP cuts the page, so a page holds only matching customers.
    const QString inner = QStringLiteral("Select ") + c.withConstants<TCariRec>() + QStringLiteral(" FROM ")
                          + F("TBLCARI") + QStringLiteral(" D LEFT OUTER JOIN ") + F("TBLKREMUSCUZDAN")
                          + QStringLiteral(" C ON C.MUSTERINO = D.IND  WHERE D.IND > 99 AND ISNULL(STATUS, 1) = 1 AND "
                                           "FIRMAKODU IS NOT NULL AND ISNULL(DELETED, 0) = 0 ")
                          + andFilter(FReadCariFilter);
    // Paging goes by key, not by offset: with n = 100 and a last key of 250 the statement takes
    // the 100 lowest ids above 250. Rows added or removed below that key between two pages cannot
    // shift the next one.
    ExportDriver(*this).page<TCariRec>(
        uS,
        [&](int n, const QString &after) {
            // The row limit is put into the literal before the inner text is appended. Calling arg
            // on the finished string would also replace a %1 that happened to stand in a read
            // filter, for instance in a LIKE pattern. The ORDER BY is essential too: without it
            // TOP could pick arbitrary rows and the key would jump over cards.
            return QStringLiteral("Select TOP %1 A.* FROM(").arg(n) + inner
                   + QStringLiteral(") AS A WHERE A.KARTNO > ") + after + QStringLiteral(" ORDER BY A.KARTNO");
        },
        S, FillCariRec);
}

// Products are paged by key like the customers. The inner select joins the VAT group for the rate
// and the unit named by ANABIRIM for the price dates; the outer one adds the two columns derived
// from the stock figure.
void TkvVEGADataMod::CreateStokStream(TStream &S, const QString &uS)
{
    ExportColumns c;
    c.add(QStringLiteral("S.IND"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("S.MALINCINSI"), QStringLiteral("CINSI"));
    // Same name on both sides, so the source column and the alias come from one entry.
    for (const char *same : {"STOKKODU", "ALTSEVIYE", "USTSEVIYE", "ISTIHBARAT", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5",
                             "ANABIRIM", "RESIM", "STOKTIPI", "KARORANI"})
        c.add(QStringLiteral("S.") + QLatin1String(same), QLatin1String(same));
    // The cost sent is the card's purchase price. The constants fill record fields for which this
    // query reads no ERP column. GIREN and CIKAN are marked as supplied elsewhere because the page
    // statement computes them; the inner select must not produce them as well, or A.* would
    // deliver them twice.
    c.add(QStringLiteral("S.ALISFIYATI"), QStringLiteral("MALIYET"))
        .add(QStringLiteral("K.KDV"), QStringLiteral("KDV"))
        .add(QStringLiteral("B.FIYATDEGISMETARIHI1"), QStringLiteral("SATF1DTARIH"))
        .add(QStringLiteral("B.FIYATDEGISMETARIHI2"), QStringLiteral("SATF2DTARIH"))
        .add(QStringLiteral("B.FIYATDEGISMETARIHI3"), QStringLiteral("SATF3DTARIH"))
        .add(QStringLiteral("B.FIYATDEGISMETARIHI3"), QStringLiteral("SATF4DTARIH"))
        .add(QStringLiteral("ISNULL((SELECT SUM(ISNULL(ENVANTER, 0)) FROM ") + FD("TBLDEPOENVANTER")
                 + QStringLiteral(" WHERE STOKNO=S.IND), 0) * B.CARPAN"),
             QStringLiteral("ENVANTER"))
        .add(QStringLiteral("0"), QStringLiteral("OTVYUZDE"))
        .add(QStringLiteral("0"), QStringLiteral("IKRAM"))
        .add(QStringLiteral("0"), QStringLiteral("KDVDAHIL"))
        .add(QStringLiteral("GETDATE()"), QStringLiteral("KAYITTARIHI"))
        .add(QStringLiteral("0"), QStringLiteral("DELETED"))
        .add(QStringLiteral("''"), QStringLiteral("ETKENMADDE"))
        .add(QStringLiteral("''"), QStringLiteral("GRUPADI"))
        .add(QStringLiteral("''"), QStringLiteral("ISLEMUYARISI"))
        .add(QStringLiteral("''"), QStringLiteral("UYARIACIKLAMA"))
        .add(QStringLiteral("0"), QStringLiteral("TEDARIKCI"))
        .elsewhere(QStringLiteral("GIREN"))
        .elsewhere(QStringLiteral("CIKAN"));
    // Both joins are outer joins, so a product without a VAT group or main unit is still sent,
    // with nulls in the columns those tables would supply. Only the WHERE clause decides which
    // products go out.
    const QString inner = QStringLiteral("Select ") + c.withConstants<TStokRec>() + QStringLiteral(" FROM ")
                          + F("TBLSTOKLAR") + QStringLiteral(" S LEFT OUTER JOIN ") + F("TBLKDVGRUPLARI")
                          + QStringLiteral(" K ON K.IND = S.KDVGRUBU  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
                          + QStringLiteral(" B ON S.ANABIRIM = B.IND  WHERE S.IND > 99 AND ISNULL(STATUS, 1) = 1 ")
                          + andFilter(FReadStokFilter);
    ExportDriver(*this).page<TStokRec>(
        uS,
        [&](int n, const QString &after) {
            // GIREN and CIKAN are worked out at this level because SQL cannot refer to the alias
            // ENVANTER in the select that defines it. A stock of 12 gives GIREN 12 and CIKAN 0;
            // when the stock is not above zero, GIREN is 0 and CIKAN takes the figure with its
            // sign.
            return QStringLiteral("Select TOP %1 A.*, CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,  "
                                  "CASE WHEN A.ENVANTER > 0 THEN 0 ELSE A.ENVANTER END AS CIKAN FROM( ")
                       .arg(n)
                   + inner + QStringLiteral(") AS A  WHERE A.KARTNO > ") + after + QStringLiteral(" ORDER BY A.KARTNO");
        },
        S, FillStokRec);
}

// Units are read in two layers: the inner select gathers prices, VAT rate and currency ids from
// the joined tables, and the outer one turns them into the record's fields. The outer expressions
// rely on the inner aliases KDV, KDVDAHIL and CARPAN, so these must keep their names.
void TkvVEGADataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    // Prices that include VAT are sent without it.
    const auto net = [](const QString &price) {
        // A gross price of 118 at 18 % VAT becomes 118 / 1.18 = 100.0000, and with KDVDAHIL 0 the
        // price passes unchanged apart from the rounding to four places. A null KDVDAHIL matches
        // no WHEN and is divided too. The literal 100.00 keeps the division decimal, and arg fills
        // both places where %1 stands.
        return QStringLiteral("ROUND(CASE KDVDAHIL WHEN 0 THEN %1 ELSE %1 / ((100.00 + KDV) / 100) END, 4)").arg(price);
    };
    // The VAT rate comes from a subquery wrapped in ISNULL, so a product without a VAT group
    // counts as 0 % and its price is divided by 1 instead of turning null.
    QString inner = QStringLiteral("Select B.IND AS KARTNO, B.STOKNO, B.BARCODE, B.BIRIMADI, B.CARPAN, B.EN, B.BOY, "
                                   "B.YUKSEKLIK, B.KDVDAHIL, B.SATISFIYATI1, B.SATISFIYATI2, B.SATISFIYATI3, "
                                   "ISNULL((Select KDV From ")
                    + F("TBLKDVGRUPLARI")
                    + QStringLiteral(" WHERE IND = S.KDVGRUBU), 0) AS KDV, S.ALISFIYATI AS ALISFIYATI1");
    // Currencies are stored as symbols in the ERP but sent as ids. A symbol that finds no row in
    // TBLDOVIZLER is sent as 0.
    for (int i = 1; i <= 4; ++i)
        inner += QStringLiteral(", ISNULL(SD%1.IND, 0) AS SATISPB%1, ISNULL(AD%1.IND, 0) AS ALISPB%1").arg(i);
    // S.ISK is named only when the ARCTOS setting is on, since a statement naming a column the
    // product table lacks would fail as a whole. The other branch supplies the same alias with 0,
    // which lets the outer select stay the same for both.
    inner += FArctos ? QStringLiteral(", S.ISK AS SATISINDIRIM") : QStringLiteral(", 0 AS SATISINDIRIM");
    inner += QStringLiteral(" FROM ") + F("TBLBIRIMLEREX") + QStringLiteral(" B LEFT OUTER JOIN ") + F("TBLSTOKLAR")
             + QStringLiteral(" S ON S.IND = B.STOKNO ");
    // Each of the unit's sale prices has its own currency symbol, PB1 to PB4, hence four joins to
    // the same table under different aliases. Symbols need to be unique in TBLDOVIZLER, because a
    // second match would repeat the unit's row.
    for (int i = 1; i <= 4; ++i)
        inner += QStringLiteral(" LEFT OUTER JOIN TBLDOVIZLER SD%1 ON B.PB%1 = SD%1.DOVIZSEMBOLU").arg(i);
    // The product has a single purchase currency, APB, so the four joins share one condition and
    // the four purchase currency ids are equal. A null APB is looked up as 'TL'.
    for (int i = 1; i <= 4; ++i)
        inner += QStringLiteral(" LEFT OUTER JOIN TBLDOVIZLER AD%1 ON AD%1.DOVIZSEMBOLU = ISNULL(S.APB, 'TL')").arg(i);
    // The conditions on S apply to the joined product, so a unit whose product is missing fails
    // S.IND > 99 and is not sent, despite the outer join.
    inner += QStringLiteral(" WHERE B.IND > 99 AND ISNULL(S.STATUS, 1) = 1 AND S.IND > 99 ");
    // With a price name set, only the units carrying it in ACIKLAMA are exported.
    // CreateMuadilKodStream looks up its units by the same setting, so a change here has to be
    // matched there, or barcodes would point to units the handheld never received.
    if (!FFiyatAdi.isEmpty())
        inner += QStringLiteral(" AND B.ACIKLAMA = ") + text(FFiyatAdi);
    // The filter is written for product columns, and the unit table is in this query as well; the
    // "S." prefix ties its leading column to the product.
    inner += andFilter(FReadStokFilter, QStringLiteral("S."));

    ExportColumns c;
    // The unit's own id fills three fields of the record, while STOKID links the unit to the
    // product that CreateStokStream sends under the same number.
    c.add(QStringLiteral("A.KARTNO"), QStringLiteral("EXTERNALID"))
        .add(QStringLiteral("A.KARTNO"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("A.KARTNO"), QStringLiteral("EXTERNALDBIND"))
        .add(QStringLiteral("A.STOKNO"), QStringLiteral("STOKID"))
        .add(QStringLiteral("A.BARCODE"), QStringLiteral("BARKOD"));
    for (const char *same : {"BIRIMADI", "CARPAN", "EN", "BOY", "YUKSEKLIK"})
        c.add(QStringLiteral("A.") + QLatin1String(same), QLatin1String(same));
    // The inner select reads three sale prices but the record has four, so the fourth repeats the
    // third. Every one of them passes through net, which means the handheld receives prices
    // without VAT.
    for (int i = 1; i <= 4; ++i)
        c.add(net(QStringLiteral("SATISFIYATI%1").arg(i == 4 ? 3 : i)), QStringLiteral("SATISFIYATI%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        c.add(QStringLiteral("A.SATISPB%1").arg(i), QStringLiteral("SATISFIYATIPB%1").arg(i));
    // The purchase price belongs to the product, so it is scaled by the unit's factor: 2.50 with a
    // CARPAN of 12 gives 30.00.
    c.add(QStringLiteral("ALISFIYATI1 * CARPAN"), QStringLiteral("ALISFIYATI1"));
    for (int i = 2; i <= 4; ++i)
        c.add(QStringLiteral("A.ALISFIYATI1"), QStringLiteral("ALISFIYATI%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        c.add(QStringLiteral("A.ALISPB%1").arg(i), QStringLiteral("ALISFIYATIPB%1").arg(i));
    c.add(QStringLiteral("A.SATISINDIRIM"), QStringLiteral("SATISINDIRIM"))
        .add(QStringLiteral("GETDATE()"), QStringLiteral("KAYITTARIHI"));
    const QString fields = c.withConstants<TBirimRec>();
    ExportDriver(*this).page<TBirimRec>(
        uS,
        [&](int n, const QString &after) {
            // The outer select works on the inner one as table A, which is why the price
            // expressions can use column names such as KDV without a qualifier.
            return QStringLiteral("Select  TOP %1 ").arg(n) + fields + QStringLiteral(" From(  ") + inner
                   + QStringLiteral(") AS A    WHERE A.KARTNO > ") + after + QStringLiteral(" ORDER BY KARTNO");
        },
        S, FillBirimRec);
}

// Each call fetches at most one picture, which keeps a single large image per answer. No product
// filter is applied, and the PICTURE count of StartSend applies none either; the conditions of the
// two should change together so that the announced number matches what is sent.
void TkvVEGADataMod::CreatePictureStream(TStream &S, const QString &uS)
{
    // The next product with a picture after the last one sent, in key order,
    // so that the transport's paging visits every picture once.
    const QString sql = QStringLiteral("Select TOP 1 IND, RESIM FROM ") + F("TBLSTOKLAR") + QStringLiteral(" WHERE IND > ")
                        + ExportDriver::afterKey(uS)
                        + QStringLiteral(" AND RESIM IS NOT NULL AND ISNULL(STATUS, 1) = 1 ORDER BY IND");
    ExportDriver(*this).picture(sql, S, "IND", "RESIM");
}

// --- whole exports

void TkvVEGADataMod::CreateDepoStream(TStream &S)
{
    // The ERP columns are renamed to the record's names in the statement itself. The table is read
    // whole, without paging or filter, and DELETED is a constant 0 because only existing rows can
    // be listed.
    ExportDriver(*this).rows<TDepoRec>(QStringLiteral("Select IND AS KARTNO, DEPOADI AS ACIKLAMA, DEPOKODU AS KOD, 0 AS "
                                                      "DELETED, GETDATE() AS KAYITTARIHI  from ")
                                           + F("TBLDEPOLAR"),
                                       S, Rewind::Yes, FillDepoRec);
}

// Salesmen are joined with the period's helper table, which holds their document prefix, capacity
// and sales limit. It is an outer join, so a salesman without a helper row is still exported, with
// prefix 'B' and last numbers of 0.
void TkvVEGADataMod::CreatePersonelStream(TStream &S)
{
    const auto lastNumber = [this](const char *table) {
        // Finds the highest number already used behind the salesman's prefix: with prefix "B" and
        // documents "B000009" and "B000123" the result is 123. The part after the prefix is
        // compared as an integer, so 10 ranks above 9. Documents with text or nothing after the
        // prefix fail ISNUMERIC and are ignored, and no match at all gives 0. The table is a
        // period-level one, so numbers used in other periods are not seen.
        return QStringLiteral("ISNULL((Select      MAX(CAST(SUBSTRING(B.BELGENO, LEN(PH2.BELGEBASLIK) + 1, "
                              "LEN(B.BELGENO) - LEN(PH2.BELGEBASLIK)) AS INT))  FROM ")
               + FD(table) + QStringLiteral(" B  LEFT OUTER JOIN ") + FD("TBLPERSONELHELPER")
               + QStringLiteral(" PH2 ON PH2.ID = PH.ID  WHERE CHARINDEX(ISNULL(PH2.BELGEBASLIK, 'B'), B.BELGENO) = 1 "
                                "AND LEN(B.BELGENO) >= LEN(PH2.BELGEBASLIK) AND ISNUMERIC(SUBSTRING(B.BELGENO, "
                                "LEN(PH2.BELGEBASLIK) + 1, LEN(B.BELGENO) - LEN(PH2.BELGEBASLIK))) = 1), 0)");
    };
    ExportColumns c;
    for (const char *same : {"AD", "BABAADI", "ANAADI", "DOGUMTARIHI", "DOGUMYERI"})
        c.add(QStringLiteral("P.") + QLatin1String(same), QLatin1String(same));
    // A DEPOID of -1 means that each salesman works from the warehouse on his own card; any other
    // integer becomes one fixed warehouse for everybody. The cash desk goes the other way round:
    // the helper row's FINANSMANKASA wins and KASAID is the fallback. That subquery may return one
    // row per salesman at most, as SQL Server raises an error on a second. A KASAID that is not an
    // integer stops the export even if no salesman needs the fallback.
    c.add(QStringLiteral("P.IND"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("P.KODU"), QStringLiteral("KULLANICIADI"))
        // The handhelds sign in with the salesman's surname.
        .add(QStringLiteral("P.SOYAD"), QStringLiteral("PASSWORD"))
        .add(QStringLiteral("P.DEPOIND"), QStringLiteral("DEPO"))
        .add(FDepoID.trimmed() == QLatin1String("-1") ? QStringLiteral("P.DEPOIND")
                                                      : integerSetting(FDepoID, "DEPOID"),
             QStringLiteral("DEPOKARTNO"))
        .add(QStringLiteral("ISNULL((SELECT FINANSMANKASA FROM ") + FD("TBLPERSONELHELPER")
                 + QStringLiteral(" WHERE PERSONEL = P.IND), ") + integerSetting(FKasaID, "KASAID") + u')',
             QStringLiteral("KASAKARTNO"))
        .add(QStringLiteral("PH.KAPASITE"), QStringLiteral("KAPASITE"))
        .add(QStringLiteral("PH.SATISLIMITI"), QStringLiteral("SATISLIMITI"))
        .add(QStringLiteral("ISNULL(BELGEBASLIK, 'B')"), QStringLiteral("BELGEBASLIK"))
        .add(lastNumber("TBLSATFATBASLIK"), QStringLiteral("FATURANO"))
        .add(lastNumber("TBLCARGIRBASLIK"), QStringLiteral("THSILATNO"))
        .add(text(QStringLiteral("TC")), QStringLiteral("UYRUGU"))
        .add(text(QStringLiteral("İSLAM")), QStringLiteral("DINI"))
        .add(QStringLiteral("1"), QStringLiteral("ASKERLIKYAPTI"))
        .add(QStringLiteral("1"), QStringLiteral("AKTIF"))
        .add(QStringLiteral("1"), QStringLiteral("FIATGRUBU"))
        .add(QStringLiteral("0.00"), QStringLiteral("MAXISKONTO"));
    // The e-archive and e-waybill fields take the filler's own values.
    for (const char *own : {"EARSIVBELGEBASLIK", "EARSIVFATURANO", "NAKLIYECI", "PLAKA", "DORSEPLAKA",
                            "EIRSALIYEBELGEBASLIK", "EIRSALIYENO"})
        c.elsewhere(QLatin1String(own));
    ExportDriver(*this).rows<TPersonelRec>(QStringLiteral("Select ") + c.withConstants<TPersonelRec>()
                                               + QStringLiteral("  from ") + F("TBLPERSONEL")
                                               + QStringLiteral(" P  LEFT OUTER JOIN ") + FD("TBLPERSONELHELPER")
                                               + QStringLiteral(" PH ON PH.PERSONEL = P.IND "),
                                           S, Rewind::Yes, FillPersonelRec);
}

// Only banks with MUSBANKA 0 and STATUS 1 are sent, and a null in either column excludes the bank,
// since neither test is wrapped in ISNULL. YETKILI and TEL each feed two fields, because the
// record has separate places for the manager and the bank's contact.
void TkvVEGADataMod::CreateBankalarStream(TStream &S)
{
    ExportDriver(*this).rows<TBankaRec>(
        QStringLiteral("Select KOD AS BANKAKODU, ADI AS BANKAADI, YETKILI AS MUDUR, TEL AS MUDURCEPTEL,  YETKILI, TEL AS "
                       "TELEFON, FAX, HESAPNO, 0 AS DOVIZID, KOD1, KOD2, KOD3, KOD4, KOD5,  KOMISYON, 0 AS DELETED, '' "
                       "AS ADRES, SUBE, GetDate() AS KAYITTARIHI, IND AS KARTNO, '' AS ISLEMUYARISI,  '' AS "
                       "UYARIACIKLAMA, IBAN AS IBANNO FROM ")
            + F("TBLBANKALAR") + QStringLiteral(" WHERE MUSBANKA = 0 AND STATUS = 1 ") + andFilter(FReadBankaFilter),
        S, Rewind::No, FillBankaRec);
}

// Branch and desk name are joined into one text, for example "Merkez - Ana Kasa", so that desks of
// the same name in different branches can be told apart. With SQL Server's default settings a null
// in either part makes the whole text null.
void TkvVEGADataMod::CreateKasalarStream(TStream &S)
{
    // The date is taken once before the rows are read and without a time part, so all records of
    // one export carry the same value even when it runs past midnight.
    const TDateTime today = DateTimeConv::fromDate(currentTime().date());
    ExportDriver(*this).rows<TKasaRec>(QStringLiteral("Select IND, SUBEADI + ' - ' + KASAADI AS KASAADI from ")
                                           + F("TBLKRDKASALAR"),
                                       S, Rewind::No, [&](const ResultRow &row, TKasaRec &r) {
                                           r.KARTNO = row.integer("IND");
                                           row.textInto("KASAADI", r.KASAADI);
                                           r.DELETED = 0;
                                           r.KAYITTARIHI = today;
                                       });
}

// Sends one record for each card line of the bank agreements. If the agreement header table does
// not exist, nothing is written, in line with the 0 that StartSend announces in that case.
void TkvVEGADataMod::CreateVISAKartStream(TStream &S)
{
    const QString baslik = F("TBLBNKKARTANLASMABASLIK");
    if (GetDBValue(QStringLiteral("Select Count(*) AS SAYAC From SYSOBJECTS WHERE NAME = ") + text(baslik), 0)
            .toLongLong()
        <= 0)
        return;
    QString sql = QStringLiteral("Select B.IND AS BASLIKID, H.IND AS KARTNO, BN.KOD AS BANKA, B.ANLASMANO, H.KARTADI  "
                                 "from ")
                  + F("TBLBNKKARTANLASMAHAREKET") + QStringLiteral(" H  LEFT OUTER JOIN ") + baslik
                  + QStringLiteral(" B ON H.BASLIKNO = B.IND  LEFT OUTER JOIN ") + F("TBLBANKALAR")
                  + QStringLiteral(" BN ON B.BANKANO = BN.IND ");
    // The bank filter has to be qualified here because the header and line tables are in the query
    // too. Once it is set, a line whose bank is not found has only nulls to compare, so an
    // ordinary comparison drops it although the join is an outer one.
    if (!FReadBankaFilter.isEmpty())
        sql += QStringLiteral(" WHERE BN.") + FReadBankaFilter;
    ExportDriver(*this).rows<TVISAKartRec>(sql, S, Rewind::No, [](const ResultRow &row, TVISAKartRec &r) {
        r.KARTNO = row.integer("KARTNO");
        r.BASLIKID = row.integer("BASLIKID");
        row.textInto("BANKA", r.BANKA);
        row.textInto("ANLASMANO", r.ANLASMANO);
        row.textInto("KARTADI", r.KARTADI);
    });
}

// For each currency the newest rate dated today or earlier is sent, and 1 when there is none. With
// rates for the 1st, 3rd and 6th, an export on the 4th takes that of the 3rd. Both sides are cast
// to DATE so that a rate entered with a later hour today still counts. The currency tables carry
// no firm or period prefix. When FSendDoviz is off, not even an empty set is written.
void TkvVEGADataMod::CreateDovizStream(TStream &S)
{
    if (!FSendDoviz)
        return;
    ExportDriver(*this).rows<TDovizRec>(
        QStringLiteral("Select    IND AS ID, DOVIZCINSI AS SEMBOL, DOVIZSEMBOLU AS ACIKLAMA,    ISNULL((SELECT TOP 1 "
                       "SATISFIYATI FROM TBLDOVIZKURU WHERE DOVIZ = D.IND AND CAST(TARIH AS DATE) <= CAST(GETDATE() AS "
                       "DATE) ORDER BY TARIH DESC), 1) AS SATISKURU,    ISNULL((SELECT TOP 1 ALISFIYATI FROM "
                       "TBLDOVIZKURU WHERE DOVIZ = D.IND AND CAST(TARIH AS DATE) <= CAST(GETDATE() AS DATE)  ORDER BY "
                       "TARIH DESC), 1) AS ALISKURU    from TBLDOVIZLER D"),
        S, Rewind::No);
}

// Alternative barcodes are sent with the unit they stand for. With a price name set, that is the
// product's unit of this name, otherwise the main unit: if ANABIRIM is 205 and the named unit is
// 310, the code points to 310, and to 205 when the product has no unit of that name. The test on
// ACIKLAMA has to stay in the ON clause, since in WHERE it would drop those products instead of
// falling back.
void TkvVEGADataMod::CreateMuadilKodStream(TStream &S)
{
    QString sql;
    if (!FFiyatAdi.isEmpty())
        sql = QStringLiteral("Select    K.KOD AS BARKOD,ISNULL(B.IND, S.ANABIRIM) AS BIRIMKARTNO  from ")
              + F("TBLMUASTOKKODU") + QStringLiteral(" K  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
              + QStringLiteral(" S ON S.IND = K.STOKNO  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
              + QStringLiteral(" B ON B.STOKNO = K.STOKNO AND B.ACIKLAMA = ") + text(FFiyatAdi);
    else
        sql = QStringLiteral("Select    K.KOD AS BARKOD,ISNULL(S.ANABIRIM, 0) AS BIRIMKARTNO  from ")
              + F("TBLMUASTOKKODU") + QStringLiteral(" K  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
              + QStringLiteral(" S ON S.IND = K.STOKNO");
    ExportDriver(*this).rows<TMuadilKodRec>(sql, S, Rewind::Yes, [](const ResultRow &row, TMuadilKodRec &r) {
        r.BIRIMKARTNO = row.integer("BIRIMKARTNO");
        row.textInto("BARKOD", r.BARKOD);
    });
}

// Stock is totalled per product and warehouse. Pairs that cancel out, such as +5 and -5, are left
// out by HAVING, whereas negative totals are sent. The condition on S.IND also removes stock rows
// whose product card no longer exists.
void TkvVEGADataMod::CreateEnvanterStream(TStream &S)
{
    ExportDriver(*this).rows<TEnvanterRec>(
        QStringLiteral("Select E.STOKNO AS STOKID, E.DEPO, SUM(ENVANTER) AS ENVANTER  from ") + FD("TBLDEPOENVANTER")
            + QStringLiteral(" E  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
            + QStringLiteral(" S ON S.IND = E.STOKNO  WHERE S.IND > 99 AND ISNULL(S.STATUS, 1) = 1  GROUP BY E.STOKNO, "
                             "E.DEPO  HAVING SUM(ENVANTER) <> 0"),
        S, Rewind::No, [](const ResultRow &row, TEnvanterRec &r) {
            // The record's names are easily confused with the query's: the warehouse number goes
            // to DEPOID, and the field called DEPO receives the quantity.
            r.DEPOID = row.integer("DEPO");
            r.STOKID = row.integer("STOKID");
            r.DEPO = row.number("ENVANTER");
        });
}

// --- statements and documents of one customer

void TkvVEGADataMod::CreateEkstreStream(int CariID, TStream &S)
{
    // VEGA's movement kinds as the handheld's operation numbers.
    static const std::pair<int, int> kinds[] = {{10, 167}, {11, 0},  {12, 11},  {13, 1},  {14, 12},
                                                {20, 3},   {21, 2},  {22, 5},   {23, 4},  {25, 31},
                                                {26, 158}, {27, 157}, {83, 20}, {84, 21}};
    // Builds one WHEN for each pair, so that IZAHAT 21 comes out as 2. There is no ELSE, which
    // means a movement kind missing from the table yields a null ISLEMINT; a new kind needs its
    // pair added above.
    QString islem = QStringLiteral("CASE IZAHAT    ");
    for (const auto &[izahat, islemInt] : kinds)
        islem += QStringLiteral("  WHEN %1 THEN %2").arg(izahat).arg(islemInt);
    ExportDriver(*this).rows<TEkstreRec>(
        QStringLiteral("Select TARIH, LN AS ISLEMNO,    ") + islem
            + QStringLiteral(" END AS ISLEMINT,  dbo.IZAHATTOSTR(IZAHAT) AS ACIKLAMA, BORC, ALACAK  from ")
            + FD("TBLCARIHAREKETLERI") + QStringLiteral(" WHERE FIRMANO = ") + SqlLiteral::integer(CariID),
        S, Rewind::No, [](const ResultRow &row, TEkstreRec &r) {
            r.TARIH = row.dateTime("TARIH");
            // The line number LN of the movement serves as the record's key here, not the
            // customer's number.
            r.KARTNO = row.integer("ISLEMNO");
            r.ISLEMTIPI = row.integer("ISLEMINT");
            r.BORC = static_cast<float>(row.number("BORC"));
            r.ALACAK = static_cast<float>(row.number("ALACAK"));
            row.textInto("ACIKLAMA", r.ISLEM);
        });
}

// Produces the customer's statement with documents broken down into their stock lines. A money
// movement gives one row with its full amount, a document gives one row per line, each with an
// amount computed by lineAmount, since the movement itself only knows the document's total.
void TkvVEGADataMod::CreateDetayEkstreStream(int CariID, TStream &S)
{
    // One stock line's share of its document movement, with VAT, in the
    // ERP's own rounding. Q is the line's quantity on the movement's side.
    const auto lineAmount = [](const char *q, bool credit) {
        // The quantity column is CIKAN for the debit side and GIREN for the credit side, so the
        // same formula serves goods sold and goods received.
        const QString qty = QLatin1String(q);
        // Turns the VAT rate into a factor: 18 gives 1.18 and null gives 1. Dividing by 100.0
        // keeps the decimals that an integer division would cut off.
        const QString kdv = QStringLiteral("((100 + ISNULL(SH.KDV, 0)) / 100.0)");
        // Price times quantity, plus OTV per piece, less HURDAINDIRIMI for the line: a price of
        // 10, quantity 3, OTV 1 and a deduction of 2 give 30 + 3 - 2 = 31. The outer brackets are
        // needed because the text is multiplied by factors further down.
        const QString net = QStringLiteral("(SH.BIRIMFIYAT * SH.") + qty + QStringLiteral(" + ISNULL(VH.OTV, 0) * SH.")
                            + qty + QStringLiteral(" - ISNULL(VH.HURDAINDIRIMI, 0))");
        // The header's VAT discount is shared in proportion to the movement.
        const QString movement = credit ? QStringLiteral("A.ALACAK") : QStringLiteral("A.BORC");
        // With a KDVISK of 10 and a movement of 90 the part taken off is 10 * 90 / (90 + 10) = 9.
        // NULLIF turns a zero divisor into null, so the statement does not abort with a division
        // error; a movement of 0 is already answered by the CASE around this expression.
        QString gross = net + QStringLiteral(" * ") + kdv + QStringLiteral(" - ISNULL(VB.KDVISK, 0) * ") + movement
                        + QStringLiteral(" / NULLIF(") + movement + QStringLiteral(" + ISNULL(VB.KDVISK, 0), 0)")
                        + QStringLiteral(" + ISNULL(VH.OIV, 0) + ISNULL(VH.GUMRUKVERGISI, 0) + ISNULL(VH.DIGERVERGILER, 0)");
        // Credit lines also carry MASRAF, INDIRIM and the producer deductions. BORSA is taken from
        // what the other rates leave: with a net of 1000, BAGKUR 1, STOPAJ 2 and BORSA 1, first 30
        // goes off, then 1 % of 970, which is 9.70. The rates come from MO, joined only for
        // BELGEIZAHAT 108, so for other documents ISNULL makes them 0.
        if (credit)
            gross += QStringLiteral(" - ISNULL(VH.MASRAF, 0) * ") + kdv + QStringLiteral(" + ISNULL(VH.INDIRIM, 0) * ")
                     + kdv + QStringLiteral(" - ") + net
                     + QStringLiteral(" * (ISNULL(MO.BAGKUR, 0) + ISNULL(MO.STOPAJ, 0) + ISNULL(MO.EKORAN1, 0)) / 100.0")
                     + QStringLiteral(" - ") + net
                     + QStringLiteral(" * (100 - ISNULL(MO.BAGKUR, 0) - ISNULL(MO.STOPAJ, 0) - ISNULL(MO.EKORAN1, 0)) "
                                      "/ 100.0 * ISNULL(MO.BORSA, 0) / 100.0");
        // Stock type decides what a line contributes. Type 14 counts as 0, and so does type 13
        // when the document's prices include VAT; otherwise type 13 brings only the VAT on its
        // net, so a net of 200 at 18 % gives 36. All other lines give the full gross. Rounding
        // happens per line, through the ERP's own function.
        return QStringLiteral("DBO.ROUNDYTL(CASE WHEN SH.STOKTIPI = 14 OR (SH.STOKTIPI = 13 AND ISNULL(VB.KDVDAHIL, 0) "
                              "<> 0) THEN 0 WHEN SH.STOKTIPI = 13 THEN ")
               + net + QStringLiteral(" * ISNULL(SH.KDV, 0) / 100.0 ELSE ") + gross + QStringLiteral(" END)");
    };
    // The condition refers to the movement by the alias A, so the statement below must keep that
    // alias for TBLCARIGENELHAREKET.
    const QString money = kMoneyMovement;
    // Each output column repeats the money test, since a money row has no stock line to read from.
    // Quantities are converted to the line's unit: 24 pieces with a CARPAN of 12 show as 2, and a
    // factor of 0 gives null. The unit price is scaled up by the same factor. In WHERE, a document
    // movement needs a stock line of an allowed type: without any line STOKTIPI is null, NOT IN is
    // not true and the row drops out. Rows are sorted by SIRALAMATARIHI.
    const QString sql =
        QStringLiteral("Select A.TARIH,   dbo.IZAHATTOSTR(A.BELGEIZAHAT) AS ISLEMADI,   CASE WHEN ") + money
        + QStringLiteral(" THEN dbo.ISLEMIZAHATTOSTR(A.ISLEMIZAHAT) ELSE '' END AS HAREKETADI,   CASE WHEN ") + money
        + QStringLiteral(" THEN A.BELGENO ELSE SH.EVRAKNO END AS BELGENO,   CASE WHEN ") + money
        + QStringLiteral(" THEN CASE WHEN A.BORC = 0 THEN 0 ELSE DBO.ROUNDYTL(A.BORC) END ELSE CASE WHEN A.BORC = 0 "
                         "THEN 0 ELSE ")
        + lineAmount("CIKAN", false) + QStringLiteral(" END END AS BORC,   CASE WHEN ") + money
        + QStringLiteral(" THEN CASE WHEN A.ALACAK = 0 THEN 0 ELSE DBO.ROUNDYTL(A.ALACAK) END ELSE CASE WHEN A.ALACAK = "
                         "0 THEN 0 ELSE ")
        + lineAmount("GIREN", true) + QStringLiteral(" END END AS ALACAK,   CASE WHEN ") + money
        + QStringLiteral(" THEN 0 ELSE ABS(SH.GIREN - SH.CIKAN) / NULLIF(BR.CARPAN, 0) END AS MIKTAR,   BR.BIRIMADI,   "
                         "CASE WHEN ")
        + money
        + QStringLiteral(" OR SH.STOKTIPI IN (7, 9) THEN 0 WHEN ISNULL(VB.KDVDAHIL, 0) <> 0 THEN (SH.BIRIMMALIYET + "
                         "((SH.BIRIMFIYAT * SH.KDV) / 100)) * BR.CARPAN ELSE SH.BIRIMMALIYET * BR.CARPAN END AS "
                         "BIRIMFIYATI,   CASE WHEN ")
        + money + QStringLiteral(" THEN '' ELSE ST.STOKKODU END AS STOKKODU,   CASE WHEN ") + money
        + QStringLiteral(" THEN '' ELSE ST.MALINCINSI END AS MALINCINSI  from ") + FD("TBLCARIGENELHAREKET")
        + QStringLiteral(" A  INNER JOIN ") + F("TBLCARI") + QStringLiteral(" AS TBLCARI ON TBLCARI.IND = A.FIRMANO  "
                                                                           "INNER JOIN ")
        + FD("TBLCARIGENELHAREKET")
        + QStringLiteral(" B ON B.FIRMANO = A.FIRMANO AND B.SIRALAMATARIHI <= A.SIRALAMATARIHI AND B.IND = A.IND  LEFT "
                         "OUTER JOIN ")
        + FD("TBLSTOKHAREKETLERI")
        + QStringLiteral(" SH ON SH.BELGENO = A.BELGEIND AND SH.BELGENO = B.BELGEIND AND SH.FIRMANO = TBLCARI.IND AND "
                         "SH.IZAHAT = A.BELGEIZAHAT  LEFT OUTER JOIN ")
        + F("TBLSTOKLAR") + QStringLiteral(" ST ON ST.IND = SH.STOKNO  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
        + QStringLiteral(" BR ON BR.IND = SH.BIRIMEX  LEFT OUTER JOIN ") + FD("TBLMUSORANLARI")
        + QStringLiteral(" MO ON MO.EVRAKNO = A.BELGEIND AND A.BELGEIZAHAT = 108  LEFT OUTER JOIN ") + FD("VBASLIKLAR")
        + QStringLiteral(" VB ON VB.IND = A.BELGEIND AND VB.IZAHAT = A.BELGEIZAHAT  LEFT OUTER JOIN ")
        + FD("VFATURAHAREKETLER")
        + QStringLiteral(" VH ON VH.IND = SH.LN AND VH.IZAHAT = SH.IZAHAT  WHERE (") + money
        + QStringLiteral(" OR (NOT (") + money
        + QStringLiteral(") AND SH.STOKTIPI NOT IN (12, 7, 9)))  AND A.BELGEIZAHAT NOT IN (15, 16, 17, 18, 19, 57)  AND "
                         "TBLCARI.IND >= 100  AND TBLCARI.FIRMATIPI NOT IN (11, 12)  AND A.FIRMANO = ")
        + SqlLiteral::integer(CariID) + QStringLiteral(" ORDER BY A.SIRALAMATARIHI ");
    ExportDriver(*this).rows<TDetayEkstreRec>(sql, S, Rewind::No, [](const ResultRow &row, TDetayEkstreRec &r) {
        r.TARIH = row.dateTime("TARIH");
        // The names are shifted between query and record: the document kind selected as ISLEMADI
        // goes to ISLEM, and the movement text HAREKETADI goes to ISLEMADI.
        row.textInto("ISLEMADI", r.ISLEM);
        row.textInto("HAREKETADI", r.ISLEMADI);
        row.textInto("BELGENO", r.BELGENO);
        row.textInto("BIRIMADI", r.BIRIMADI);
        row.textInto("MALINCINSI", r.MALINCINSI);
        row.textInto("STOKKODU", r.STOKKODU);
        r.BORC = row.number("BORC");
        r.ALACAK = row.number("ALACAK");
        r.MIKTAR = row.number("MIKTAR");
        r.BIRIMFIYATI = row.number("BIRIMFIYATI");
    });
}

// Lists the lines of one document. T selects the table by its position in the infix list, so 0
// reads F0001D0001TBLSATFATHAREKET for firm F0001 and period D0001, and 3 reads the ALFATIADE
// table; the order of the list is part of the contract with the caller.
void TkvVEGADataMod::CreateFaturaDetayStream(int T, int IslemNo, TStream &S)
{
    static const char *const infixes[] = {"SATFAT", "SATFATIADE", "ALFAT", "ALFATIADE"};
    // The range test protects the array access, as T arrives from the caller; outside 0 to 3 the
    // infix stays empty.
    const QString infix = T >= 0 && T < 4 ? QLatin1String(infixes[T]) : QString();
    ExportDriver(*this).rows<TFaturaDetayRec>(
        QStringLiteral("SELECT   STOKKODU, MALINCINSI, MIKTAR, BIRIM, FIYATI, GERCEKTOPLAM AS TUTARI,   ISK1, ISK2, ISK3, "
                       "ISK4  FROM ")
            + FD("TBL") + infix + QStringLiteral("HAREKET  WHERE EVRAKNO = ") + SqlLiteral::integer(IslemNo),
        S, Rewind::No, [](const ResultRow &row, TFaturaDetayRec &r) {
            row.textInto("STOKKODU", r.STOKKODU);
            row.textInto("MALINCINSI", r.CINSI);
            row.textInto("BIRIM", r.BIRIMADI);
            r.ISKONTO1 = row.number("ISK1");
            r.ISKONTO2 = row.number("ISK2");
            r.ISKONTO3 = row.number("ISK3");
            r.ISKONTO4 = row.number("ISK4");
            r.FIYATI = row.number("FIYATI");
            r.TUTARI = row.number("TUTARI");
            r.MIKTARI = row.number("MIKTAR");
        });
}

// Lists the earlier sales of one unit to one customer, so the handheld can show what was charged
// before. Cancelled and returned invoices are skipped, with a null flag read as 0. The unit is
// matched, not the product, so sales of the same product in another unit do not appear.
void TkvVEGADataMod::createStokSatisFiyatlariStream(int CariID, int BirimID, TStream &S)
{
    ExportDriver(*this).rows<TStokSatisFiyatRec>(
        QStringLiteral("Select    B.TARIH, B.BELGENO, MIKTAR, FIYATI  from ") + FD("TBLSATFATBASLIK")
            + QStringLiteral(" B  LEFT OUTER JOIN ") + FD("TBLSATFATHAREKET")
            + QStringLiteral(" H ON H.EVRAKNO = B.IND  WHERE ISNULL(IPTAL, 0) = 0 AND ISNULL(IADE, 0) = 0 AND B.FIRMANO "
                             "= ")
            + SqlLiteral::integer(CariID) + QStringLiteral(" AND H.BIRIMEX = ") + SqlLiteral::integer(BirimID),
        S, Rewind::No, [](const ResultRow &row, TStokSatisFiyatRec &r) {
            r.TARIH = row.dateTime("TARIH");
            row.textInto("BELGENO", r.BELGENO);
            r.MIKTARI = row.number("MIKTAR");
            r.FIYATI = row.number("FIYATI");
        });
}

// Sends what is still to be loaded from a sales invoice: the sold quantity of each line less
// everything the vehicle loading table already holds for it. A line of 10 with loadings of 4 and 3
// is sent with 3, and a fully loaded one is left out.
void TkvVEGADataMod::CreateFaturaStream(TStream &S, const QString &BelgeNo)
{
    // This name is used twice below, for the table and as the start of its index name, so both
    // follow the vehicle loading prefix together.
    const QString detay = GetTablePrefixForAracYukleme() + QStringLiteral("TBLARACYUKLEMEDETAY");
    // The remaining quantity is tested in an outer select because WHERE cannot use an alias of its
    // own level; inside, MIKTAR would mean the sold quantity. Both index hints are binding: SQL
    // Server refuses the query if an index of that name does not exist, so renaming one means
    // changing it here as well.
    const QString sql =
        QStringLiteral("Select * from (  Select B.IND AS BASLIKID, H.IND AS DETAYID, C.FIRMAADI, STOKKODU, MALINCINSI "
                       "AS CINSI,  MIKTAR - ISNULL((Select SUM(MIKTAR) from ")
        + SqlLiteral::identifier(detay) + QStringLiteral(" WITH(INDEX=") + detay
        // The index by the name the extra tables are created with.
        + QStringLiteral("_EXTERNALIDY)        WHERE EXTERNALID = H.IND), 0) AS MIKTAR, BR.BIRIMADI, BR.BARCODE AS "
                         "BARKOD  from ")
        + FD("TBLSATFATHAREKET") + QStringLiteral(" H WITH(INDEX=INDEVRAKNO)  LEFT OUTER JOIN ") + FD("TBLSATFATBASLIK")
        + QStringLiteral(" B ON B.IND = H.EVRAKNO  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
        + QStringLiteral(" BR ON BR.IND = H.BIRIMEX  LEFT OUTER JOIN ") + F("TBLCARI")
        + QStringLiteral(" C ON C.IND = B.FIRMANO  WHERE B.BELGENO = ") + text(BelgeNo)
        + QStringLiteral(") AS A  WHERE MIKTAR > 0.000");
    // If the invoice is unknown or has nothing left to load, the query returns no row and the
    // stream gets neither header nor lines.
    ExportDriver(*this).forEachRow(sql, [&](const ResultRow &row) {
        // The header once, before the first line still to load.
        if (row.row() == 0)
            S.WriteRecordInPlace<TYuklemeFaturaBaslikRec>([&](TYuklemeFaturaBaslikRec &h) {
                h.BASLIKID = row.integer("BASLIKID");
                row.textInto("FIRMAADI", h.FIRMAADI);
            });
        // Every row is written as a line, the first included, so the header is always followed by
        // at least one line. DETAYID is the invoice line's id, the same value the loading table
        // keeps in EXTERNALID and by which the remaining quantity is worked out.
        S.WriteRecordInPlace<TYuklemeFaturaSatirRec>([&](TYuklemeFaturaSatirRec &l) {
            l.DETAYID = row.integer("DETAYID");
            row.textInto("STOKKODU", l.STOKKODU);
            row.textInto("CINSI", l.CINSI);
            row.textInto("BIRIMADI", l.BIRIMADI);
            row.textInto("BARKOD", l.BARKOD);
            l.MIKTAR = row.number("MIKTAR");
        });
    });
}
