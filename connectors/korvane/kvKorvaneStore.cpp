// The Korvane side of the store front end (the ROLVA point of sale): branch
// setup, barcode lookup and prices, browsing, day-end reports, campaigns,
// invoice barcodes and package lists.
#include "KorvaneScript.h"
#include "KvError.h"
#include "kvKorvaneDM.h"

#include <QLocale>

namespace {
using KorvaneSql::callerTable;

QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}

// Amounts as the front end's statements write them: "." and no grouping.
QString amount(double v)
{
    return SqlLiteral::number(v);
}

// Starts with a space so that it can follow a column name directly. BETWEEN includes both ends.
QString between(TDateTime T1, TDateTime T2)
{
    return QStringLiteral(" BETWEEN ") + SqlLiteral::date(T1) + QStringLiteral(" AND ") + SqlLiteral::date(T2);
}

// The position is the meaning of FFilterFld, FGrupFld and FAltGrupFld: 0 is ETKENMADDE, 1 is
// GRUPADI and 2 to 6 are KOD1 to KOD5, so 3 selects KOD2. Reordering the array would change what
// existing settings point to.
const QString kBrowseColumns[] = {QStringLiteral("ETKENMADDE"), QStringLiteral("GRUPADI"), QStringLiteral("KOD1"),
                                  QStringLiteral("KOD2"),       QStringLiteral("KOD3"),    QStringLiteral("KOD4"),
                                  QStringLiteral("KOD5")};

// A column name cannot be passed as a quoted value, so it is picked from the fixed list and a
// number outside it stops the statement from being built. The text in what serves only the error
// message.
QString browseColumn(const char *what, int n)
{
    // 6 is the last index of kBrowseColumns; the limit and the array must change together.
    if (n < 0 || n > 6)
        throw KvConfigError(QStringLiteral("Ürün listesi %1 alanı geçersiz: %2").arg(QLatin1String(what)).arg(n));
    return kBrowseColumns[n];
}

// The columns of the point of sale's product row up to the colour and size.
QString rolvaColumns(int group, int mainGroup, int depo)
{
    // The group numbers become part of the column names: group 2 with mainGroup 1 reads
    // SATISFIYATI2 as FIYATI and SATISFIYATI1 as ANAFIYAT. The text ends in a comma, so the caller
    // must continue with the colour and size columns and then a FROM that defines the aliases S
    // and B.
    return QStringLiteral("Select  S.KARTNO AS STOKKARTNO, B.KARTNO AS BIRIMKARTNO, STOKKODU, CINSI, B.BIRIMADI, "
                          "S.KDV, B.BARKOD,  S.KDVDAHIL, S.MODELI,  ROUND(B.SATISFIYATI")
           + integer(group) + QStringLiteral(", 4) AS FIYATI, ROUND(B.SATISFIYATI") + integer(mainGroup)
           + QStringLiteral(", 4) AS ANAFIYAT, ") + QStringLiteral(" B.CARPAN, dbo.DEPOSTOKMIKTARI(S.KARTNO, ")
           + integer(depo) + QStringLiteral(") AS DEPO, SATISINDIRIM, ");
}

// A number the front end reads from text: a failure leaves the default.
bool number(const QString &s, double &out)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

// Ends in an open SELECT: whoever appends to it must supply nine values in exactly this column
// order, with ISLEM last. uygulmaKullan and uygulmaPuanKullan both depend on it.
const QString kHareketInsert = QStringLiteral(
    "INSERT INTO TBLMAGAZAUYGULAMAHAREKET(CARIID, TIP, SONKULLANMA, TUTAR, UYGULAMABELGENO, TARIH, BARKOD, ADET, "
    "ISLEM)  SELECT ");
} // namespace

// --- price group

void TkvKorvaneDataMod::clampFiyatGrubu()
{
    // The group is pasted into the names SATISFIYATI1 to SATISFIYATI4, so it is brought into that
    // range before a statement is built: 0 becomes 1 and 7 becomes 4.
    if (FFiyatGrubu <= 0)
        FFiyatGrubu = 1;
    else if (FFiyatGrubu > 4)
        FFiyatGrubu = 4;
    // Runs after the first group is corrected, so the fallback takes the corrected value: with 9
    // and 0 both groups end up as 4.
    if (FFiyatGrubu2 <= 0)
        FFiyatGrubu2 = FFiyatGrubu;
}

// --- branches

void TkvKorvaneDataMod::readSubeData(int ID, int &PersonelID, int &DepoID, int &KasaID)
{
    // -1 in all three means the branch was not found. A branch that exists but has a null column
    // gives 0 for it, because toInt turns null into 0.
    PersonelID = DepoID = KasaID = -1;
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("SELECT PERSONEL, DEPO, KASA FROM TBLSUBELER WHERE ID = ") + integer(ID), q.get());
    if (q->RecordCount() > 0) {
        PersonelID = q->Result.value(0, QStringLiteral("PERSONEL")).toInt();
        DepoID = q->Result.value(0, QStringLiteral("DEPO")).toInt();
        KasaID = q->Result.value(0, QStringLiteral("KASA")).toInt();
    }
    closeQ(q.get());
}

// The query starts from TBLSUBELER, so a branch with no row in TBLMAGAZASUBEAYAR still comes back,
// with the M columns null. The till is joined on K.ID, the warehouse and the bank on KARTNO.
QString TkvKorvaneDataMod::SelectSubeSQL(int ID)
{
    return QStringLiteral("SELECT    M.*, S.SUBEADI, S.DATABASEADI, S.SQLUSER, S.SQLPASS, YONETICIKULLANICIADI, IPADRESI, "
                          "YONETICISIFRESI,    D.KARTNO AS DEPOID, B.KARTNO AS BANKAID, K.ID AS KASAID, D.ACIKLAMA AS "
                          "DEPOADI, B.BANKAADI, K.KASAADI, POSIP, POSPORT  from TBLSUBELER S  LEFT OUTER JOIN "
                          "TBLMAGAZASUBEAYAR M ON M.SUBEID = S.ID LEFT OUTER JOIN TBLDEPOLAR D ON D.KARTNO = S.DEPO  LEFT "
                          "OUTER JOIN TBLBANKALAR B ON B.KARTNO = S.BANKA  LEFT OUTER JOIN TBLKASALAR K ON K.ID  = S.KASA  "
                          "WHERE S.ID = ")
           + integer(ID);
}

QString TkvKorvaneDataMod::SelectSubePersonelSQL()
{
    return QStringLiteral("SELECT P.KARTNO, AD + ' ' + SOYAD AS ADISOYADI, SUBEADI  FROM TBLPERSONEL P LEFT OUTER JOIN "
                          "TBLSUBELER S ON S.ID = P.SUBEID  WHERE COALESCE(P.DELETED, 0) = 0");
}

// A person with no row in TBLMAGAZAPERSONELAYAR is still returned, with the PA columns null, so
// the reader must allow for missing settings.
QString TkvKorvaneDataMod::SelectSubePersonelYetkiSQL(int pID)
{
    return QStringLiteral("SELECT    P.KARTNO, AD, SOYAD, SUBEID, PA.URUNFILTREFIELD, URUNFILTREVALUE, PA.GRUPADI, "
                          "PA.ALTGRUPADI,    PA.DEPO, PA.KASA, PA.BANKA, PA.YETKI, PA.FIYATGRUBU, PA.CARIFIYATGRUBU, "
                          "PA.ANAFIYAT, KULLANICIADI, PASSWORD  from TBLPERSONEL P  LEFT OUTER JOIN TBLMAGAZAPERSONELAYAR "
                          "PA ON PA.PERSONELID = P.KARTNO  WHERE P.KARTNO = ")
           + integer(pID);
}

// The two tables are not related to each other: each is fixed by its own key, and the one settings
// row is put beside the chosen branch, whichever branch the person belongs to. If either key is
// missing the result is empty.
QString TkvKorvaneDataMod::SubePersonelAyarSQL(int P, int S)
{
    return QStringLiteral("Select A.*, S.* from TBLMAGAZAPERSONELAYAR A, TBLSUBELER S WHERE A.PERSONELID = ")
           + integer(P) + QStringLiteral(" AND S.ID = ") + integer(S);
}

QString TkvKorvaneDataMod::SubeUserNamesSQL(const QString &SAdi)
{
    QString sql = QStringLiteral("Select KARTNO AS ID, KULLANICIADI AS USERNAME, PASSWORD AS PASS, AD +  ' ' + SOYAD AS "
                                 "FULLNAME  From TBLPERSONEL P WHERE COALESCE(DELETED, 0) = 0");
    // An empty name lists the users of all branches. IN rather than = allows for several branches
    // with the same SUBEADI.
    if (!SAdi.isEmpty())
        sql += QStringLiteral(" AND  SUBEID IN (SELECT ID FROM TBLSUBELER WHERE SUBEADI = ") + text(SAdi) + u')';
    return sql;
}

QString TkvKorvaneDataMod::SelectSubeStokSQL()
{
    // The group names shift by one level on the way out: ETKENMADDE is sent as GRUPADI, and
    // GRUPADI as ALTGRUPADI. FiyatGorSQL shifts them in a similar way. Each side of the stock
    // figure has its own COALESCE, so a null GIREN with CIKAN 3 gives -3 instead of null.
    return QStringLiteral("Select    S.KARTNO AS IND, STOKKODU, Convert(VarChar(50), CINSI) AS CINSI, KOD1, KOD2, KOD3, "
                          "KOD4, KOD5, S.KDV, S.ANABIRIM, KDVDAHIL,    COALESCE(GIREN, 0) - COALESCE(CIKAN, 0) AS DEPO, "
                          "ETKENMADDE AS GRUPADI, GRUPADI AS ALTGRUPADI  from TBLSTOKLAR S  LEFT OUTER JOIN TBLBIRIMLEREX "
                          "B ON S.ANABIRIM = B.KARTNO  WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectSubeBirimSQL()
{
    QString sql = QStringLiteral(
        "Select    B.KARTNO AS IND, STOKID AS STOKNO, BARKOD, BIRIMADI, COALESCE(SATISFIYATI1, 0) AS SATISFIYATI1, "
        "COALESCE(SATISFIYATI2, 0) AS  SATISFIYATI2, COALESCE(SATISFIYATI3, 0) AS SATISFIYATI3,    "
        "COALESCE(SATISFIYATI4, 0) AS SATISFIYATI4, D1.SEMBOL AS PB1, D2.SEMBOL AS PB2, D3.SEMBOL AS PB3, D4.SEMBOL AS "
        "PB4, COALESCE(EN, 0) AS EN, COALESCE(BOY, 0) AS BOY, COALESCE(YUKSEKLIK, 0) AS YUKSEKLIK,     COALESCE(CARPAN, "
        "0) AS CARPAN, B.SATISINDIRIM  from TBLBIRIMLEREX B");
    // Adds the joins behind D1 to D4, which the column list above already refers to, so the count
    // must match PB1 to PB4. arg replaces all the %1 marks at once: for 2 the text joins D2 on
    // SATISFIYATIPB2.
    for (int i = 1; i <= 4; ++i)
        sql += QStringLiteral(" LEFT OUTER JOIN TBLDOVIZLER D%1 ON D%1.KARTNO = B.SATISFIYATIPB%1").arg(i);
    // Units with a null or zero STOKID are left out, and so are units of deleted products. The
    // condition has to come after the joins from the loop.
    return sql + QStringLiteral("  WHERE COALESCE(STOKID, 0) > 0 AND STOKID IN(SELECT KARTNO FROM TBLSTOKLAR WHERE "
                                "COALESCE(DELETED, 0) = 0)");
}

QString TkvKorvaneDataMod::SelectSubeCariSQL()
{
    // Some columns are shaped for the receiver: GECIKMEFAIZI is a constant 0, a null RISKLIMITI
    // becomes 0, and EMAIL is cut to 30 characters.
    return QStringLiteral(
        "Select KARTNO AS IND, FIRMAKODU,FIRMAADI,FIRMAUNVANI AS UNVAN,YETKILI,  BAKIYE, VERGIDAIRESI,VERGINO,  "
        "KOD1,KOD2,KOD3,KOD4,KOD5, Convert(Text, ISTIHBARAT) AS ISTIHBARAT,Convert(VarChar(30), EMAIL) AS EMAIL,URL,   "
        "TELEFON1,TELEFON2,TELEFON3,FAKS, Convert(Text,ADRES) AS ADRESFATURA, COALESCE(Convert(decimal(18, 4), "
        "RISKLIMITI), 0) AS RISKLIMITI,    DOVIZID AS PARABIRIMI, SATISISKONTO AS ISKONTO, 0 AS GECIKMEFAIZI, OPSIYONGUN "
        "AS OPSIYON, FIYATGRUBU   from TBLCARI  WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectSubeMuadilKodSQL()
{
    // An alternative barcode knows only its unit, so the deleted test goes up two levels, from
    // BIRIMKARTNO to the unit and from its STOKID to the product.
    return QStringLiteral("SELECT * FROM TBLBIRIMMUADILKOD WHERE BIRIMKARTNO IN(SELECT KARTNO FROM TBLBIRIMLEREX WHERE "
                          "STOKID IN(SELECT KARTNO FROM TBLSTOKLAR WHERE COALESCE(DELETED, 0) = 0))");
}

QString TkvKorvaneDataMod::SelectSubeSendPersonelSQL()
{
    // Keys that are not filled in go out as 0, so the receiver sees 0 and not null for "none".
    return QStringLiteral("Select KARTNO AS IND, AD, SOYAD, COALESCE(SUBEID, 0) AS SUBEID, KULLANICIADI, PASSWORD,  "
                          "COALESCE(KASAKARTNO, 0) AS KASAKARTNO, COALESCE(DEPO, 0) AS DEPO, COALESCE(DEPOKARTNO, 0) AS "
                          "DEPOKARTNO from TBLPERSONEL WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectSubeSendBankaSQL()
{
    return QStringLiteral("Select KARTNO AS IND, Convert(VarChar(32), BANKAADI) AS ADI, Convert(VarChar(16), BANKAKODU) "
                          "AS KOD  from TBLBANKALAR WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectSubeSendKasaSQL()
{
    // DELETED is not tested here, so this list can hold more rows than SelectKasaSQL and
    // ROLVAKasaSQL.
    return QStringLiteral("Select ID AS IND, KASAADI, ACIKLAMA from TBLKASALAR");
}

// --- product lookup and prices

int TkvKorvaneDataMod::FindBirimKartNo(const QString &Barkod, int &stokID, double &Miktar)
{
    // Works on a copy, because a scale barcode is cut down to its product part before the search.
    // Miktar is written only when a weight is read, and stokID only when a unit is found, so the
    // caller must set both beforehand.
    QString barkod = Barkod;
    bool flagNumeric = false;
    // Only the success flag of the conversion is wanted: "27" may be a flag, "AB" cannot be one. A
    // code of two characters or fewer is not tested, since nothing would remain after the flag.
    if (barkod.size() > 2)
        barkod.left(2).toInt(&flagNumeric);
    // The numeric test comes first, so the query on TBLBAYRAKKODLARI is skipped for other codes.
    // The default of -1 counts as no flag, and the code is then searched whole.
    if (flagNumeric
        && GetDBValue(QStringLiteral("Select COUNT(*) AS ADET from TBLBAYRAKKODLARI WHERE KOD = ") + text(barkod.left(2)),
                      -1)
                   .toInt()
               > 0) {
        // A scale barcode: flag, product, then the weight with three decimals.
        barkod = barkod.mid(2);
        // The weight must be taken before barkod is cut to five characters. For 2712345012508 the
        // flag 27 is already gone, the weight is 01250, the product code is 12345 and the final 8
        // is not used.
        const QString weight = barkod.mid(5, 5);
        barkod = barkod.left(5);
        double w = 0;
        // Puts the point after two digits, so 01250 becomes "01.250" and Miktar 1.25. If the code
        // is too short to hold a weight the conversion fails and Miktar keeps the caller's value,
        // but the product search still goes on.
        if (number(weight.left(2) + u'.' + weight.mid(2), w))
            Miktar = w;
    }
    const std::unique_ptr<TkvQuery> q = CreateQ();
    // Searches the units' own barcodes and the alternative ones in one statement, with the same
    // shortened code in both halves. Because of the left join, a unit with no product row also
    // passes the DELETED test; its STOKID is null and is read as 0.
    openQ(QStringLiteral("Select B.KARTNO, S.KARTNO AS STOKID FROM TBLBIRIMLEREX B  LEFT OUTER JOIN TBLSTOKLAR S "
                         "WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID  WHERE COALESCE(S.DELETED, 0) = 0 AND "
                         "B.BARKOD = ")
              + text(barkod) + QStringLiteral(" UNION ALL ") + QStringLiteral(" Select ")
              + QStringLiteral("   B.KARTNO, S.KARTNO AS STOKID FROM TBLBIRIMMUADILKOD M ")
              + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON M.BIRIMKARTNO = "
                               "B.KARTNO ")
              + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ")
              + QStringLiteral(" WHERE COALESCE(S.DELETED, 0) = 0 AND M.BARKOD = ") + text(barkod),
          q.get());
    // -1 tells the caller that neither half found the barcode.
    int result = -1;
    if (q->RecordCount() > 0) {
        result = q->Result.value(0, QStringLiteral("KARTNO")).toInt();
        stokID = q->Result.value(0, QStringLiteral("STOKID")).toInt();
    }
    closeQ(q.get());
    return result;
}

QString TkvKorvaneDataMod::FindROLVAStokSQL(int BirimKNo, int, int DepoNo)
{
    // Has to run before the column text is built, because the group numbers become part of column
    // names.
    clampFiyatGrubu();
    return rolvaColumns(FFiyatGrubu, FFiyatGrubu2, DepoNo)
           + QStringLiteral(" -1 AS RENKID, '' AS RENK, -1 AS BEDENID, '' AS BEDEN ")
           + QStringLiteral(" FROM TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ")
           + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ")
           + QStringLiteral(" WHERE COALESCE(S.DELETED, 0) = 0 AND B.KARTNO = ") + integer(BirimKNo);
}

QString TkvKorvaneDataMod::FindROLVAMuadilStokSQL(const QString &B, int DepoNo)
{
    clampFiyatGrubu();
    return rolvaColumns(FFiyatGrubu, FFiyatGrubu2, DepoNo)
           + QStringLiteral(" COALESCE(R.ID, 0) AS RENKID, R.KOD AS RENK, COALESCE(BD.ID, 0) AS BEDENID, BD.KOD AS BEDEN ")
           + QStringLiteral(" FROM TBLBIRIMMUADILKOD BM ") + QStringLiteral(" LEFT OUTER JOIN TBLRENKLER R ON R.ID = BM.RENK ")
           + QStringLiteral(" LEFT OUTER JOIN TBLBEDENLER BD ON BD.ID = BM.BEDEN ")
           + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B ON B.KARTNO = BM.BIRIMKARTNO ")
           + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S ON S.KARTNO = B.STOKID ")
           + QStringLiteral(" WHERE COALESCE(S.DELETED, 0) = 0 AND BM.BARKOD = ") + text(B);
}

bool TkvKorvaneDataMod::isMuadilBarkod(const QString &B)
{
    // Counts rows in the barcode table alone. FindROLVAMuadilStokSQL also tests DELETED on the
    // product, so a true result here does not promise a row there.
    return GetDBValue(QStringLiteral("Select COUNT(*) FROM TBLBIRIMMUADILKOD  WHERE BARKOD = ") + text(B), 0).toInt() > 0;
}

QString TkvKorvaneDataMod::FiyatGorSQL(int BirimID, int, int DepoID)
{
    // The number is pasted into both the sale and the purchase price column names, so FFiyatGrubu
    // must already hold a valid group when this is called. The unnamed argument has no influence
    // on it.
    const QString g = integer(FFiyatGrubu);
    return QStringLiteral("SELECT    S.KARTNO AS STOKKARTNO, B.KARTNO AS BIRIMKARTNO, ETKENMADDE AS GRUPADI, GRUPADI AS "
                          "ALTGRUP,    STOKKODU, CINSI, BIRIMADI, SATISFIYATI")
           + g + QStringLiteral(" AS FIYATI, ALISFIYATI") + g + QStringLiteral(" AS ALISFIYATI,")
           + QStringLiteral("   KOD1, KOD2, KOD3, KOD4, KOD5, ")
           + QStringLiteral("   CAST(ROUND((SELECT SUM(DEPO) From DEPOSTOKDURUMU WHERE STOKID = S.KARTNO AND DEPOID = ")
           + integer(DepoID) + QStringLiteral("), 2) AS DECIMAL(18, 4)) AS DEPO ") + QStringLiteral(" FROM TBLBIRIMLEREX B ")
           + QStringLiteral(" LEfT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ")
           + QStringLiteral(" WHERE B.KARTNO = ") + integer(BirimID);
}

double TkvKorvaneDataMod::stokBirimFiyat(int BirimID, int fiyatGrubu)
{
    const QString g = integer(fiyatGrubu);
    // Returns the price without tax. When KDVDAHIL is 0 the stored price is already net; otherwise
    // the tax is divided out, so 118 with a KDV of 18 gives 118 / 1.18 = 100. The decimals in
    // 100.000 keep the division from being done in whole numbers if KDV is an integer column.
    return GetDBValue(QStringLiteral("Select    CASE WHEN COALESCE(KDVDAHIL, 0) = 0 THEN SATISFIYATI") + g
                          + QStringLiteral("  ELSE SATISFIYATI") + g + QStringLiteral("  / ((100 + KDV) / 100.000) END ")
                          + QStringLiteral(" from TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ")
                          + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = "
                                           "B.STOKID ")
                          + QStringLiteral(" WHERE B.KARTNO = ") + integer(BirimID),
                      0)
        .toDouble();
}

QString TkvKorvaneDataMod::selectBirimSQL()
{
    // Gives one row per unit, so a product with three units appears three times, each time with
    // the same DEPO from the product card.
    return QStringLiteral("SELECT    B.KARTNO AS BIRIMKARTNO, S.KARTNO AS STOKKARTNO, STOKKODU, CINSI, GIREN - CIKAN AS "
                          "DEPO, BIRIMADI  FROM TBLBIRIMLEREX B  LEFT OUTER JOIN TBLSTOKLAR S "
                          "WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID  WHERE COALESCE(S.DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::hizliMenuSQL()
{
    clampFiyatGrubu();
    // The menu shows only entries whose product matches the browse filter: with FFilterFld 2 the
    // condition is on KOD1. A field number out of range throws in browseColumn before a statement
    // is returned.
    return QStringLiteral("Select    M.ID, BIRIMID AS BIRIMKARTNO, S.KDV, S.KDVDAHIL, S.KARTNO AS STOKKARTNO, STOKKODU, "
                          "CINSI,    BIRIMADI, ROUND(SATISFIYATI")
           + integer(FFiyatGrubu) + QStringLiteral(", 4) AS FIYATI, S.RESIM ")
           + QStringLiteral(" from TBLROLVAHIZLIMENU M ")
           + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON B.KARTNO = M.BIRIMID ")
           + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ")
           + QStringLiteral(" WHERE ") + browseColumn("filtre", FFilterFld) + QStringLiteral(" = ")
           + text(FFilterFldValue);
}

QString TkvKorvaneDataMod::CreateStokListSQL()
{
    // First level of browsing. The result column is called GRUPADI whichever field is chosen, so
    // the reader needs only one name. Sorting uses the same column as DISTINCT because the server
    // requires sort columns of a DISTINCT query to be in its select list.
    const QString G = browseColumn("grup", FGrupFld);
    return QStringLiteral("Select DISTINCT(") + G + QStringLiteral(") AS GRUPADI FROM TBLSTOKLAR WHERE ")
           + browseColumn("filtre", FFilterFld) + QStringLiteral(" = ") + text(FFilterFldValue)
           + QStringLiteral(" ORDER BY ") + G;
}

QString TkvKorvaneDataMod::CreateStokAltGrupSQL(const QString &G)
{
    // Second level: G is a value picked from the CreateStokListSQL result, and the subgroups are
    // limited to it within the same filter. They too come back as GRUPADI.
    const QString A = browseColumn("alt grup", FAltGrupFld);
    return QStringLiteral("Select DISTINCT(") + A + QStringLiteral(") AS GRUPADI FROM TBLSTOKLAR WHERE ")
           + browseColumn("filtre", FFilterFld) + QStringLiteral(" = ") + text(FFilterFldValue) + QStringLiteral(" AND ")
           + browseColumn("grup", FGrupFld) + QStringLiteral(" = ") + text(G) + QStringLiteral(" ORDER BY ") + A;
}

QString TkvKorvaneDataMod::CreateStoklarSQL(const QString &G)
{
    const QString A = browseColumn("alt grup", FAltGrupFld);
    QString where;
    // FAllList drops both the browse filter and the barcode test; the subgroup condition below
    // still applies in either case.
    if (FAllList)
        where = QStringLiteral(" WHERE COALESCE(S.DELETED, 0) = 0");
    else {
        where = QStringLiteral(" WHERE COALESCE(S.DELETED, 0) = 0 AND ") + browseColumn("filtre", FFilterFld)
                + QStringLiteral(" = ") + text(FFilterFldValue);
        // Null and '' both count as having no barcode.
        if (FBarkodsuzStok)
            where += QStringLiteral(" AND COALESCE(B.BARKOD, '') = '' ");
    }
    // G is compared with the subgroup field here, so it must be a value from CreateStokAltGrupSQL,
    // not a group from the first level. An empty G leaves the condition out.
    if (!G.isEmpty())
        where += QStringLiteral(" AND ") + A + QStringLiteral(" = ") + text(G);
    return QStringLiteral("Select  S.KARTNO AS STOKKARTNO, B.KARTNO AS BIRIMKARTNO, CINSI, B.BIRIMADI, GIREN - CIKAN AS "
                          "DEPO, S.KDVDAHIL, S.KDV, ROUND(B.SATISFIYATI")
           + integer(FFiyatGrubu) + QStringLiteral(", 4) AS FIYATI, S.RESIM ") + QStringLiteral(" FROM TBLBIRIMLEREX B ")
           + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ") + where
           + QStringLiteral(" ORDER BY ") + A;
}

void TkvKorvaneDataMod::FindCariIskonto(int KNo, double &Isk1, double &Isk2)
{
    // Both discounts start at 0, so an unknown or deleted customer, or a text that is not a
    // number, gives no discount.
    Isk1 = Isk2 = 0;
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select SATISISKONTO FROM TBLCARI C WHERE COALESCE(DELETED, 0) = 0 AND KARTNO = ") + integer(KNo),
          q.get());
    if (q->RecordCount() > 0) {
        // The discount is stored as text with "+" between the steps: "10+5" gives Isk1 10 and Isk2
        // 5, while "10" leaves Isk2 at 0. Further steps are not read.
        const QStringList parts = q->Result.value(0, QStringLiteral("SATISISKONTO")).toString().split(u'+');
        number(parts.value(0), Isk1);
        if (parts.size() > 1)
            number(parts.value(1), Isk2);
    }
    closeQ(q.get());
}

// --- point-of-sale lists and reports

QString TkvKorvaneDataMod::ROLVAPersonelSQL()
{
    // The lists for the point of sale keep the table's own column names, unlike the SelectSube
    // lists, which send the key as IND.
    return QStringLiteral("Select ID, AD, SOYAD, KULLANICIADI, PASSWORD, DELETED,  KAYITTARIHI, KARTNO, AKTIF, "
                          "PERSONELTIP  from TBLPERSONEL  WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::ROLVABankaSQL()
{
    return QStringLiteral("Select ID, BANKAKODU, BANKAADI, DELETED, KAYITTARIHI, KARTNO from TBLBANKALAR  WHERE "
                          "COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::ROLVAKasaSQL()
{
    return QStringLiteral("Select ID, KASAADI, ACIKLAMA, DELETED, KAYITTARIHI from TBLKASALAR  WHERE COALESCE(DELETED, "
                          "0) = 0");
}

void TkvKorvaneDataMod::ROLVAVISAFiyatDegistir(const QString &TName, int FG)
{
    // A table name cannot be passed as a quoted value, so it goes through callerTable before it is
    // pasted into the statements.
    const QString T = callerTable(TName);
    const QString g = integer(FG);
    // The four updates must run in this order, since each reads what an earlier one wrote: net
    // price, price with tax, line totals, then the tax as their difference. With a tax-inclusive
    // price of 118, KDV 18 and MIKTARI 2 they give 100, 118, 200 and 236, and 36. There is no
    // WHERE, so the whole table is repriced; a row whose BIRIMID has no unit gets a null price.
    // The second update uses the table's own KDV column.
    ExecQuery(QStringLiteral("UPDATE ") + T + QStringLiteral(" SET FIYATI = ( ") + QStringLiteral(" Select ")
                  + QStringLiteral("   ROUND(CASE WHEN COALESCE(S.KDVDAHIL, 0) = 0 THEN SATISFIYATI") + g
                  + QStringLiteral(" ELSE SATISFIYATI") + g
                  + QStringLiteral(" / ((100 + KDV) / 100.000) END, 4) AS KDVHARIC ")
                  + QStringLiteral(" from TBLBIRIMLEREX B ") + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S ON S.KARTNO = B.STOKID ")
                  + QStringLiteral(" WHERE B.KARTNO = ") + T + QStringLiteral(".BIRIMID)")
                  + QStringLiteral("\r\nUPDATE ") + T
                  + QStringLiteral(" SET KDVDAHILFIYATI = ROUND(FIYATI * ((100 + KDV) / 100.000), 4)")
                  + QStringLiteral("\r\nUPDATE ") + T
                  + QStringLiteral(" SET TUTARI = MIKTARI * FIYATI, KDVDAHILTUTARI = MIKTARI * KDVDAHILFIYATI")
                  + QStringLiteral("\r\nUPDATE ") + T + QStringLiteral(" SET KDVTUTARI = KDVDAHILTUTARI - TUTARI"),
              false, nullptr);
}

TDateTime TkvKorvaneDataMod::XDate()
{
    const QVariant v = GetDBValue(QStringLiteral("SELECT MAX(TARIH) AS TARIH FROM TBLGUNSONU"), QVariant());
    // MAX over an empty table still returns a row, holding null, so the null test is what
    // recognises that no day end exists yet.
    return v.isNull() ? TDateTime(0) : DateTimeConv::fromDateTime(v.toDateTime());
}

TDateTime TkvKorvaneDataMod::prevZDate(int I)
{
    // Finds the latest day end before the one with this ID. For the first one, or an ID that does
    // not exist, the comparison matches nothing and MAX is null, so the result falls back to
    // 1900-01-01, early enough to start a range that takes in all earlier records.
    const QVariant v = GetDBValue(QStringLiteral("SELECT MAX(TARIH) AS TARIH FROM TBLGUNSONU  WHERE TARIH < (SELECT "
                                                 "TARIH FROM TBLGUNSONU WHERE ID = ")
                                      + integer(I) + u')',
                                  QVariant());
    return v.isNull() ? DateTimeConv::fromDate(QDate(1900, 1, 1)) : DateTimeConv::fromDateTime(v.toDateTime());
}

void TkvKorvaneDataMod::XZRaporuSQL(QString &SatQ, QString &TahsilQ, QString &, QString &, QString &,
                                    QString &islemYokQ, QString &FaturaIptalQ)
{
    // Joins text in the dialect of the connected database. Only the cancellation query below uses
    // it.
    const QString c = isMSSQL() ? QStringLiteral("+") : QStringLiteral("||");
    // The net line is quantity times price less the discount: 2 x 50 - 10 = 90 makes NETFIYAT 45,
    // and with a KDVTUTARI of 16.20 TUTARI is 106.20. A null MALIYET is replaced by the net unit
    // price, so such a line shows no profit. None of the texts built here has a WHERE, so they
    // carry no date range; the unnamed outputs are left untouched.
    SatQ = QStringLiteral(
        "Select \r\n   COALESCE(C.FIRMAADI, 'PEŞİN') AS FIRMA, \r\n   B.KAYITTARIHI, B.TARIH, CAST(B.KAYITTARIHI AS "
        "TIME) AS SAAT, BELGENO, \r\n   CINSI, MIKTARI, FIYATI, KDVTUTARI, \r\n   COALESCE(H.MALIYET, ((H.MIKTARI * "
        "H.FIYATI) - H.ISKONTOTOPLAMI) / H.MIKTARI) AS MALIYET, \r\n   ((H.MIKTARI * H.FIYATI) - H.ISKONTOTOPLAMI) / "
        "H.MIKTARI AS NETFIYAT, \r\n   (H.MIKTARI * H.FIYATI) + H.KDVTUTARI - H.ISKONTOTOPLAMI AS TUTARI \r\n from "
        "TBLSATFATHAREKET H \r\n LEFT OUTER JOIN TBLSATFATBASLIK B ON B.KARTNO = H.FATURAID \r\n LEFT OUTER JOIN TBLCARI "
        "C ON C.KARTNO = B.CARIID \r\n LEFT OUTER JOIN TBLSTOKLAR S ON S.KARTNO = H.STOKID");
    // ISLEM decides the column: 0 goes to NAKIT and 3 to VISA. A row with another ISLEM is still
    // listed, with both amounts null.
    TahsilQ = QStringLiteral(
        "Select \r\n   B.KAYITTARIHI, B.TARIH, CAST(B.KAYITTARIHI AS TIME) AS SAAT, \r\n   COALESCE(C.FIRMAADI, "
        "'PEŞİN') AS FIRMA, B.BELGENO, \r\n   CASE ISLEM WHEN 0 THEN TUTAR ELSE NULL END AS NAKIT, \r\n   CASE ISLEM WHEN "
        "3 THEN TUTAR ELSE NULL END AS VISA \r\n FROM TBLCARIGIRISDETAY D \r\n LEFT OUTER JOIN TBLCARIGIRIS B ON B.KARTNO "
        "= D.BASLIKID \r\n LEFT OUTER JOIN TBLCARI C ON C.KARTNO = B.CARIID \r\n");
    // The names are wrapped in COALESCE because joining text with a null gives null, which would
    // lose the whole name. TIP comes from SaveDeleteLog: 0 is a cancelled line, and other values
    // are shown as a cancelled document.
    FaturaIptalQ = QStringLiteral("Select \r\n   TARIH AS KAYITTARIHI, CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) "
                                  "AS SAAT, TUTAR, \r\n   COALESCE(P.AD, '') ")
                   + c + QStringLiteral(" ' ' ") + c + QStringLiteral(" COALESCE(P.SOYAD, '') AS PERSONEL, TIP, \r\n")
                   + QStringLiteral("   CASE WHEN TIP = 0 THEN 'SATIR İPTAL'  ELSE 'BELGE İPTAL' END AS ISLEMTIPI \r\n")
                   + QStringLiteral(" from TBLDELETELOG L \r\n")
                   + QStringLiteral(" LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = L.PERSONEL \r\n");
    // A null STOKID is returned as 0, as a single null in the list would make a NOT IN against it
    // match nothing.
    islemYokQ = QStringLiteral("SELECT DISTINCT(COALESCE(STOKID, 0)) from TBLSATFATHAREKET H \r\n      LEFT OUTER JOIN "
                               "TBLSATFATBASLIK B ON B.KARTNO = H.FATURAID \r\n");
}

QString TkvKorvaneDataMod::ROLVASatisChartSQL(TDateTime T1, TDateTime T2)
{
    // The range is tested on TARIH, but the hour comes from KAYITTARIHI, so entries saved at 14:05
    // and 14:50 both count under 14. An hour without sales has no row, and the chart has to fill
    // the gap itself.
    return QStringLiteral("SELECT \r\n   DATEPART(Hour, KAYITTARIHI) AS SAAT, SUM(TUTARI) AS TUTAR \r\n from "
                          "TBLSATFATBASLIK \r\n WHERE TARIH ")
           + between(T1, T2) + QStringLiteral("\r\n") + QStringLiteral(" GROUP BY DATEPART(Hour, KAYITTARIHI) \r\n");
}

QString TkvKorvaneDataMod::ROLVATahsilatChartSQL(TDateTime T1, TDateTime T2)
{
    // Same shape as ROLVASatisChartSQL, but over TBLCARIGIRIS, so the two results can be read by
    // the same column names.
    return QStringLiteral("SELECT \r\n   DATEPART(Hour, KAYITTARIHI) AS SAAT, SUM(TUTARI) AS TUTAR \r\n from "
                          "TBLCARIGIRIS \r\n WHERE TARIH ")
           + between(T1, T2) + QStringLiteral("\r\n") + QStringLiteral(" GROUP BY DATEPART(Hour, KAYITTARIHI) \r\n");
}

QString TkvKorvaneDataMod::ROLVAOzetSQL(TDateTime T1, TDateTime T2)
{
    // Shared by all the subqueries, so that the four figures cover the same range.
    const QString b = between(T1, T2);
    // Returns one row of four totals, each null when its range is empty. In KAR a missing or zero
    // MALIYET is replaced by FIYATI, so the margin is 0 and not the full price: price 50, cost 30,
    // quantity 2 and discount 5 give 35, but with cost 0 they give -5.
    return (isMSSQL() ? QStringLiteral("SET DATEFORMAT DMY\r\n") : QString()) + QStringLiteral("\r\nSELECT \r\n")
           + QStringLiteral("   (Select SUM(TUTARI) FROM TBLSATFATBASLIK WHERE TARIH ") + b + QStringLiteral(") AS SATIS, \r\n")
           + QStringLiteral("   (Select SUM((COALESCE(FIYATI, 0) - CASE WHEN COALESCE(MALIYET, 0) = 0 THEN FIYATI ELSE "
                            "MALIYET END) * MIKTARI - ISKONTOTOPLAMI) ")
           + QStringLiteral("     FROM TBLSATFATHAREKET WHERE FATURAID IN(SELECT KARTNO FROM TBLSATFATBASLIK WHERE TARIH ")
           + b + QStringLiteral(")) AS KAR, \r\n") + QStringLiteral("   (Select SUM(TUTAR) FROM TBLCARIGIRISDETAY WHERE \r\n")
           + QStringLiteral("      ISLEM = 0 AND BASLIKID IN (SELECT KARTNO FROM TBLCARIGIRIS WHERE TARIH ") + b
           + QStringLiteral(")) AS NAKIT, \r\n") + QStringLiteral("   (Select SUM(TUTAR) FROM TBLCARIGIRISDETAY WHERE \r\n")
           + QStringLiteral("      ISLEM = 3 AND BASLIKID IN (SELECT KARTNO FROM TBLCARIGIRIS WHERE TARIH ") + b
           + QStringLiteral(")) AS VISA \r\n");
}

void TkvKorvaneDataMod::SaveDeleteLog(int Personel, int Tip, double Tutar)
{
    // QString::number writes "." whatever the locale, so the amount cannot be split by a decimal
    // comma in the VALUES list; it is rounded to two decimals. TARIH is the server's clock, not
    // the till's.
    ExecQuery(QStringLiteral("INSERT INTO TBLDELETELOG(TARIH, PERSONEL, TIP, TUTAR) VALUES(GETDATE(), ") + integer(Personel)
                  + u',' + integer(Tip) + u',' + QString::number(Tutar, 'f', 2) + u')',
              false, nullptr);
}

// --- campaigns

QString TkvKorvaneDataMod::uygulamaQuery(int Sube)
{
    // Style 104 reduces the current moment to a dd.mm.yyyy text, so with date columns a campaign
    // still applies throughout its BITIS day. DMY must be set for that text to be read back
    // correctly. The condition on S.SUBE drops campaigns that have no row for the branch, despite
    // the outer join.
    return QStringLiteral("SET DATEFORMAT DMY  Select    U.ID, U.MINSATISTUTARI, TIP, UYGULAMATIPI, ONCELIK, "
                          "MINIMUMTUTAR, DEGER, UYGULAMATLDEGERI, BASLAMA, BITIS  from TBLMAGAZAUYGULAMA U  LEFT OUTER "
                          "JOIN TBLMAGAZAUYGULAMASUBE S ON S.BASLIKID = U.ID  WHERE S.SUBE = ")
           + integer(Sube) + QStringLiteral(" AND CONVERT(VARCHAR, GETDATE(), 104) BETWEEN U.BASLAMA AND U.BITIS ")
           + QStringLiteral(" ORDER BY ONCELIK");
}

QString TkvKorvaneDataMod::saveuygulama(int Tip, int CariID, int Adet, const QString &BArkod, double FTutar,
                                        TDateTime FSonKullanma)
{
    // Written as a negation so that NaN is refused too; FTutar <= 0 would let it through. The
    // empty result means that nothing was saved.
    if (!(FTutar > 0))
        return QString();
    // The number is drawn and written in the one statement, under a lock on
    // the kind's rows, so two tills never hand out the same voucher number;
    // it is read back from the row just written (without the insert's row
    // count, that SELECT is the batch's first result).
    const std::unique_ptr<TkvQuery> q = CreateQ();
    // ISLEM 0 marks the row as issued, which is what uygulamaKalanSQL counts as GIREN. Numbers run
    // separately for each TIP: with none yet COALESCE gives 0 + 1 = 1, and after 41 comes 42.
    // SCOPE_IDENTITY looks only at this batch's own insert, so rows added by a trigger do not
    // change which number is read.
    ExecQuery(QStringLiteral("SET NOCOUNT ON\r\nSET DATEFORMAT DMY  INSERT INTO TBLMAGAZAUYGULAMAHAREKET(ISLEM, CARIID, TIP, ADET, BARKOD, "
                             "SONKULLANMA, TUTAR, UYGULAMABELGENO, TARIH)  SELECT 0,")
                  + integer(CariID) + u',' + integer(Tip) + u',' + integer(Adet) + u',' + text(BArkod) + u','
                  + SqlLiteral::date(FSonKullanma) + u',' + amount(FTutar) + u','
                  + QStringLiteral("COALESCE((SELECT MAX(UYGULAMABELGENO) FROM TBLMAGAZAUYGULAMAHAREKET "
                                   "WITH(UPDLOCK, HOLDLOCK) WHERE TIP = ")
                  + integer(Tip) + QStringLiteral("), 0) + 1,") + QStringLiteral("GETDATE()")
                  + QStringLiteral("\r\nSELECT UYGULAMABELGENO FROM TBLMAGAZAUYGULAMAHAREKET WHERE ID = SCOPE_IDENTITY()"),
              true, q.get());
    // Throws instead of returning an empty text, because empty already means that there was no
    // amount to save.
    if (q->RecordCount() < 1)
        throw KvError(QStringLiteral("Uygulama belge numarası alınamadı."));
    const QString number = q->Result.value(0, 0).toString();
    closeQ(q.get());
    return number;
}

void TkvKorvaneDataMod::saveuygulamaLink(int Sube, int Personel, int CariID, double KampanyaIndirim, int PuanAdet,
                                         double PuanTutar, int IndirimCekiAdet, double IndirimCekiTutar,
                                         int HediyeCekiAdet)
{
    // The joined values follow the column list by position, after GETDATE() for TARIH, so a new
    // column has to be added at the same place in both. Amounts go through amount and keep "." as
    // the decimal sign, since a comma would shift the values after it.
    ExecQuery(QStringLiteral("INSERT INTO TBLMAGAZAUYGULAMALINK(TARIH, SUBE, PERSONEL, CARIID, KAMPANYAINDIRIM, PUANADET, "
                             "PUANTUTAR, INDIRIMCEKIADET, INDIRIMCEKITUTAR, HEDIYECEKIADET)  SELECT GETDATE(), ")
                  + QStringList{integer(Sube),         integer(Personel),        integer(CariID),
                                amount(KampanyaIndirim), integer(PuanAdet),        amount(PuanTutar),
                                integer(IndirimCekiAdet), amount(IndirimCekiTutar), integer(HediyeCekiAdet)}
                        .join(QStringLiteral(", ")),
              false, nullptr);
}

QString TkvKorvaneDataMod::uygulamaKalanSQL(int cariID, int Tip, const QString &W, bool isToplam, double ExtraToplam)
{
    // Splits each movement into GIREN or CIKAN by ISLEM, so the balance is the difference of two
    // sums. It closes the bracket that both callers below open with FROM(. A null SONKULLANMA
    // counts as not expired, and a voucher that runs out today is still valid.
    const QString inner = QStringLiteral("   Select ")
                          + QStringLiteral("     UYGULAMABELGENO, BARKOD, SONKULLANMA, CASE ISLEM WHEN 0 THEN TUTAR ELSE "
                                           "0.00 END AS GIREN, ")
                          + QStringLiteral("         CASE ISLEM WHEN 0 THEN 0 ELSE TUTAR END AS CIKAN ")
                          + QStringLiteral(" from TBLMAGAZAUYGULAMAHAREKET ")
                          + QStringLiteral(" WHERE COALESCE(SONKULLANMA, GETDATE()) >= CONVERT(VARCHAR, GETDATE(), 104) "
                                           "AND TIP = ")
                          + integer(Tip) + QStringLiteral(" AND CARIID =  ") + integer(cariID) + QStringLiteral(" ) AS A ");
    // W is added after the derived table, so it can use only that table's columns:
    // UYGULAMABELGENO, BARKOD, SONKULLANMA, GIREN and CIKAN. It is passed without the word WHERE.
    const QString condition = W.isEmpty() ? QString() : QStringLiteral(" WHERE ") + W;
    // HAVING tests the balance before ExtraToplam is taken off: a balance of 50 with ExtraToplam
    // 80 returns -30, while a balance of 0 returns no row, so the caller must handle both.
    if (isToplam)
        return QStringLiteral("Set DateFormat DMY  Select    SUM(GIREN) - SUM(CIKAN) - ") + amount(ExtraToplam)
               + QStringLiteral(" AS KALAN ") + QStringLiteral(" FROM( ") + inner + condition
               + QStringLiteral(" HAVING SUM(GIREN) - SUM(CIKAN) > 0");
    // One row per voucher: issued for 100 and used for 40 it shows 60, and a fully used one drops
    // out. This works because uygulmaKullan copies all three grouped columns into the row that
    // records the use.
    return QStringLiteral("Set DateFormat DMY  Select    UYGULAMABELGENO, BARKOD, SONKULLANMA, SUM(GIREN) - SUM(CIKAN) AS "
                          "KALAN  FROM( ")
           + inner + condition + QStringLiteral(" GROUP BY UYGULAMABELGENO, BARKOD, SONKULLANMA ")
           + QStringLiteral(" HAVING SUM(GIREN) - SUM(CIKAN) > 0");
}

double TkvKorvaneDataMod::uygulamaTutar(const QString &W)
{
    // Adds up issued amounts only; uses are not taken off, so this is not a balance. W follows an
    // AND, so a condition containing OR must come in its own brackets.
    return GetDBValue(QStringLiteral("Select SUM(TUTAR) AS TUTAR from TBLMAGAZAUYGULAMAHAREKET WHERE ISLEM = 0 ")
                          + (W.isEmpty() ? QString() : QStringLiteral(" AND ") + W),
                      0)
        .toDouble();
}

QString TkvKorvaneDataMod::readUygulamaID(int, const QString &W)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select ID from TBLMAGAZAUYGULAMAHAREKET ") + (W.isEmpty() ? QString() : QStringLiteral(" WHERE ") + W),
          q.get());
    QStringList ids;
    // Builds the comma-separated list that uygulmaKullan accepts. With no matching rows the text
    // is empty, which uygulmaKullan takes as nothing to do.
    for (int r = 0; r < q->RecordCount(); ++r)
        ids << q->Result.value(r, QStringLiteral("ID")).toString();
    closeQ(q.get());
    return ids.join(u',');
}

void TkvKorvaneDataMod::uygulmaKullan(const QString &W)
{
    // Here W is a list of IDs, not a condition as in uygulamaKalanSQL. An empty list would produce
    // IN(), which is not valid SQL.
    if (W.trimmed().isEmpty())
        return;
    // The list is of voucher ids only: each one must be a whole number.
    QStringList ids;
    // The whole list is checked before anything is written, so one bad entry leaves no voucher
    // used. Spaces are allowed, as in "12, 15", but a trailing comma leaves an empty entry and
    // throws.
    for (const QString &id : W.split(u',')) {
        bool ok = false;
        const qint64 v = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw KvSqlValueError(QStringLiteral("Geçersiz uygulama numarası: \"%1\"").arg(id));
        ids << integer(v);
    }
    // A use is recorded by copying the issued row with ISLEM 1; the original stays as it was. The
    // copy carries the same number and full amount, so the voucher's balance in uygulamaKalanSQL
    // falls to zero.
    ExecQuery(kHareketInsert
                  + QStringLiteral("CARIID, TIP, SONKULLANMA, TUTAR, UYGULAMABELGENO, TARIH, BARKOD, ADET, 1 FROM "
                                   "TBLMAGAZAUYGULAMAHAREKET  WHERE ID IN(")
                  + ids.join(u',') + u')',
              false, nullptr);
}

void TkvKorvaneDataMod::uygulmaPuanKullan(int CariID, double PuanTutari, int PuanAdet)
{
    if (!(PuanTutari > 0))
        return;
    // Fills the columns of kHareketInsert in order: TIP is 1, ISLEM is 1, and SONKULLANMA, number
    // and barcode are null. The null date matters: it keeps the row out of the first half of the
    // query in uygulamaKalanPuan, so the use is counted once, in the second half.
    ExecQuery(kHareketInsert + integer(CariID) + QStringLiteral(", 1, NULL, ") + amount(PuanTutari)
                  + QStringLiteral(", NULL, GETDATE(), NULL, ") + integer(PuanAdet) + QStringLiteral(", 1 "),
              false, nullptr);
}

void TkvKorvaneDataMod::uygulamaKalanPuan(int cariID, int &puanToplam, double &TutarToplam)
{
    // Set first, because HAVING returns no row when nothing is left, and the caller must then read
    // zero.
    puanToplam = 0;
    TutarToplam = 0;
    const QString cari = integer(cariID);
    const std::unique_ptr<TkvQuery> q = CreateQ();
    // The first half takes points that have not expired, the second all uses whatever their date.
    // With 100 earned and 30 used through uygulmaPuanKullan, 100 comes in from the first, 30 goes
    // out in the second and 70 remains. The halves match by position, so their four columns must
    // stay in the same order. If there are no uses the second half returns nulls, which the outer
    // sums ignore.
    openQ(QStringLiteral("Set DateFormat DMY  Select    SUM(GIREN) - SUM(CIKAN) AS KALANTUTAR, SUM(GIRENADET) - "
                         "SUM(CIKANADET) AS KALANADET  FROM(  Select    CASE ISLEM WHEN 0 THEN TUTAR ELSE 0.00 END AS "
                         "GIREN,    CASE ISLEM WHEN 0 THEN 0 ELSE TUTAR END AS CIKAN,    CASE ISLEM WHEN 0 THEN ADET "
                         "ELSE 0.00 END AS GIRENADET,    CASE ISLEM WHEN 0 THEN 0 ELSE ADET END AS CIKANADET  from "
                         "TBLMAGAZAUYGULAMAHAREKET  WHERE SONKULLANMA >= CONVERT(VARCHAR, GETDATE(), 104) AND TIP = 1 AND "
                         "CARIID = ")
              + cari + QStringLiteral(" ") + QStringLiteral(" UNION ALL ") + QStringLiteral(" SELECT ")
              + QStringLiteral("   0, SUM(COALESCE(TUTAR, 0)), 0, SUM(COALESCE(ADET, 0)) ")
              + QStringLiteral(" from TBLMAGAZAUYGULAMAHAREKET ")
              + QStringLiteral(" WHERE ISLEM = 1 AND TIP = 1 AND CARIID = ") + cari + QStringLiteral(" ")
              + QStringLiteral(" ) AS A ") + QStringLiteral(" HAVING SUM(GIREN) - SUM(CIKAN) > 0"),
          q.get());
    if (q->RecordCount() > 0) {
        puanToplam = q->Result.value(0, QStringLiteral("KALANADET")).toInt();
        TutarToplam = q->Result.value(0, QStringLiteral("KALANTUTAR")).toDouble();
    }
    closeQ(q.get());
}

// --- invoice barcodes

QString TkvKorvaneDataMod::generateFaturaBarkod(const QString &Baslama)
{
    // Takes the running number out of a stored barcode by cutting off the prefix, and one more
    // character at the end if the barcode is not purely numeric. SUBSTRING is left open on purpose
    // for its two users: the MAX closes it after taking off one further character, the ISNUMERIC
    // test closes it directly.
    const QString cut = QStringLiteral("SUBSTRING(BARKOD, LEN(@Baslama) + 1, LEN(BARKOD) - LEN(@Baslama) - (CASE WHEN "
                                       "ISNUMERIC(BARKOD) = 1 THEN 0 ELSE 1 END)");
    // With the prefix 20, a stored 20000417 gives 00041 once its last character is dropped, so the
    // next number is 42. The ISNUMERIC condition keeps texts that would make the CAST fail out of
    // the maximum. With no earlier barcode the value is 0 and numbering starts at 1.
    const qint64 n = GetDBValue(QStringLiteral("Declare @Baslama VarChar(64)  Set @Baslama = ") + text(Baslama)
                                    + QStringLiteral(" Select ") + QStringLiteral("   MAX(CAST(") + cut
                                    + QStringLiteral(" - 1) AS DECIMAL)) ")
                                    + QStringLiteral(" From TBLSATFATBASLIK WHERE BARKOD LIKE (@Baslama + '%') AND "
                                                     "ISNUMERIC(")
                                    + cut + QStringLiteral(")) = 1 "),
                                0)
                         .toLongLong()
                     + 1;
    const QString number = QString::number(n);
    // Pads prefix and number to seven characters: 20 and 42 need three zeros and give 2000042.
    // When they are already longer the count is negative, so it is limited to 0 below and the text
    // simply grows.
    const qsizetype zeros = 7 - number.size() - Baslama.size();
    return Baslama + QString(std::max<qsizetype>(zeros, 0), u'0') + number;
}

void TkvKorvaneDataMod::setFaturaBarkod(int K, const QString &B)
{
    // generateFaturaBarkod only calculates; a number counts as taken once this has written it to
    // an invoice. Until then another call with the same prefix returns the same text.
    ExecQuery(QStringLiteral("UPDATE TBLSATFATBASLIK SET BARKOD = ") + text(B) + QStringLiteral(" WHERE KARTNO = ")
                  + integer(K),
              false, nullptr);
}

// --- packages

QString TkvKorvaneDataMod::listFaturaBaslikSQL(TDateTime T)
{
    QString sql = QStringLiteral(" SET DATEFORMAT DMY  Select  B.KARTNO, BELGENO, FIRMAADI  From TBLSATFATBASLIK B "
                                 "WITH(INDEX=TBLSATFATBASLIK_TARIH)  LEFT OUTER JOIN TBLCARI C WITH(INDEX=TBLCARI_KARTNO) "
                                 "ON C.KARTNO = B.CARIID");
    // Very small dates, such as the 0 that XDate returns for none, mean no date, and all invoices
    // are listed. Style 104 leaves the time out of B.TARIH, so the hour of an invoice does not
    // affect the match.
    if (T > 100)
        sql += QStringLiteral(" WHERE CONVERT(VarChar, B.TARIH, 104) = ") + SqlLiteral::date(T);
    return sql;
}

QString TkvKorvaneDataMod::listFaturaDetaySQL(int ID, int kodID)
{
    // kodID completes a column name, so 3 reads S.KOD3 as KOLIADI; it must be one of the KOD
    // columns of TBLSTOKLAR, 1 to 5.
    QString sql = QStringLiteral("Select    FATURAID, H.STOKID, CINSI, MIKTARI, BIRIMADI, S.KOD") + integer(kodID)
                  + QStringLiteral(" AS KOLIADI ")
                  + QStringLiteral(" from TBLSATFATHAREKET H WITH(INDEX=TBLSATFATHAREKET_FATURAID) ")
                  + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = H.STOKID ")
                  + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON B.KARTNO = "
                                   "H.BIRIMID ");
    // An ID of 0 or less leaves the condition out, and the lines of all invoices are returned.
    if (ID > 0)
        sql += QStringLiteral(" WHERE FATURAID = ") + integer(ID);
    return sql;
}

void TkvKorvaneDataMod::addKoliListSQL(QStringList &FSQL, int KN)
{
    // Only adds the closing SELECT to a batch the caller has begun. @KoliTable is a table variable
    // and lives just as long as its batch, so FSQL must already declare and fill it, including
    // STOKID for the join. The entries have no space at the end and must be joined with a line
    // break or a space. KN completes the column name as kodID does in listFaturaDetaySQL.
    FSQL << QStringLiteral("Select") << QStringLiteral(" KOLINO, S.KOD") + integer(KN) + QStringLiteral(" AS KOLIADI, CINSI, SIRANO, ADET")
         << QStringLiteral("from @KoliTable K")
         << QStringLiteral("LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = K.STOKID");
}
