// The list texts the office forms and the handheld transport open, and the
// single-value lookups of the Korvane connector.
#include "kvKorvaneDM.h"

#include "HandheldKeys.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "SqlLiteral.h"

namespace {
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}
} // namespace

// The restrictions are appended at the end and so bind to the second SELECT only: the fixed
// 'PEŞİN' row with KARTNO 0 comes back whatever EID and the filter say. Both halves must keep the
// same column order, because UNION ALL matches by position and takes names from the first half, so
// TELEFON1 is read as TELEFON.
QString TkvKorvaneDataMod::SelectCariSQL(const QString &EID, bool isNot)
{
    QString sql = QStringLiteral(
        "SELECT 0 AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, 'PEŞİN' AS FIRMAKODU, 'PEŞİN' AS FIRMAADI, 'PEŞİN' AS "
        "FIRMAUNVANI,  '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5, ROUND(0.000, 2) AS BAKIYE, '' AS "
        "TELEFON  UNION ALL  SELECT KARTNO, CAST(0 AS SMALLINT) AS ISSEL, FIRMAKODU, FIRMAADI, FIRMAUNVANI, KOD1, KOD2, "
        "KOD3, KOD4, KOD5, ROUND(BAKIYE, 2) AS BAKIYE, TELEFON1  FROM TBLCARI WHERE COALESCE(DELETED, 0) = 0");
    // A blank EID adds no condition, as an empty IN() is not valid SQL; isNot then has no effect.
    // With the keys 5 and 9, isNot decides between leaving those two cards out and returning only
    // them.
    if (!EID.trimmed().isEmpty())
        sql += (isNot ? QStringLiteral(" AND KARTNO NOT IN(") : QStringLiteral(" AND KARTNO IN(")) + IntegerListSql(EID)
               + u')';
    // The card filter applies only when FTumCariler is off and a field is chosen; a negative
    // FCarifilterField means none. COALESCE turns a null column into '' so that it compares as
    // empty text instead of dropping out of the comparison.
    if (!FTumCariler && FCarifilterField >= 0)
        sql += QStringLiteral(" AND ") + QStringLiteral(" COALESCE(")
               + filterColumn("CARIFILTRE", FCarifilterField, {"GRUPADI", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5"})
               + QStringLiteral(", '') = ") + text(FCariFilterFldValue);
    return sql;
}

// A null DELETED counts as 0 here and in the other lists, so rows where the flag was not filled in
// are still listed.
QString TkvKorvaneDataMod::SelectPersonelSQL()
{
    return QStringLiteral("SELECT KARTNO, AD + ' ' + SOYAD AS ADSOYAD FROM TBLPERSONEL WHERE COALESCE(DELETED, 0) = 0");
}

// The two amounts are constant zeros that only give the result its columns; nothing is calculated
// from the person's records.
QString TkvKorvaneDataMod::SelectPersonelPrimSQL()
{
    return QStringLiteral("SELECT KARTNO, AD + ' ' + SOYAD AS ADSOYAD, 0.00 AS PRIMTUTARI, 0.00 AS PRIMODENEN FROM "
                          "TBLPERSONEL WHERE COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectDepoSQL()
{
    return QStringLiteral("SELECT KARTNO AS IND, ACIKLAMA AS DEPOADI, KOD AS DEPOKODU FROM TBLDEPOLAR WHERE "
                          "COALESCE(DELETED, 0) = 0");
}

// IND is taken from ID here, while the warehouse and bank lists take it from KARTNO. kasaAdiSQL
// searches by the same ID, so the two must change together.
QString TkvKorvaneDataMod::SelectKasaSQL()
{
    return QStringLiteral("SELECT ID AS IND, ACIKLAMA AS SUBEADI, KASAADI, ACIKLAMA FROM TBLKASALAR WHERE "
                          "COALESCE(DELETED, 0) = 0");
}

QString TkvKorvaneDataMod::SelectBankaSQL()
{
    return QStringLiteral("SELECT KARTNO AS IND, BANKAKODU AS KOD, BANKAADI AS ADI FROM TBLBANKALAR WHERE "
                          "COALESCE(DELETED, 0) = 0");
}

// DepoID -1 asks for the total on the product card, GIREN - CIKAN. Another value reads
// DEPOSTOKDURUMU for that warehouse: it must hold at most one row per product and warehouse, as
// the server rejects a subquery used as a value that returns more, and with no row DEPO is null.
QString TkvKorvaneDataMod::SelectStokSQL(int DepoID)
{
    if (DepoID == -1)
        return QStringLiteral("SELECT KARTNO, ANABIRIM, STOKKODU, CINSI, GIREN - CIKAN AS DEPO FROM TBLSTOKLAR WHERE "
                              "COALESCE(DELETED, 0) = 0");
    return QStringLiteral("SELECT KARTNO, ANABIRIM, STOKKODU, CINSI,  (SELECT DEPO From DEPOSTOKDURUMU WHERE STOKID = "
                          "S.KARTNO AND DEPOID = ")
           + integer(DepoID) + QStringLiteral(") AS DEPO ")
           + QStringLiteral(" FROM TBLSTOKLAR S WHERE COALESCE(DELETED, 0) = 0");
}

// KNO tells the reader which column a KOD came from: 1 to 5 for KOD1 to KOD5, 97 for BIRIMADI, 98
// for ETKENMADDE and 99 for GRUPADI. DISTINCT works inside each branch only, so the same text can
// come back under two KNO values.
QString TkvKorvaneDataMod::SelectDistinctStokSQL()
{
    return QStringLiteral(
        "Select DISTINCT(ETKENMADDE) AS KOD, 98 AS KNO FROM TBLSTOKLAR  UNION ALL Select DISTINCT(BIRIMADI) AS KOD, 97 "
        "AS KNO FROM TBLBIRIMLEREX  UNION ALL Select DISTINCT(GRUPADI) AS KOD, 99 AS KNO FROM TBLSTOKLAR  UNION ALL "
        "Select DISTINCT(KOD1) AS KOD, 1 AS KNO FROM TBLSTOKLAR  UNION ALL Select DISTINCT(KOD2) AS KOD, 2 AS KNO FROM "
        "TBLSTOKLAR  UNION ALL Select DISTINCT(KOD3) AS KOD, 3 AS KNO FROM TBLSTOKLAR  UNION ALL Select DISTINCT(KOD4) "
        "AS KOD, 4 AS KNO FROM TBLSTOKLAR  UNION ALL Select DISTINCT(KOD5) AS KOD, 5 AS KNO FROM TBLSTOKLAR ");
}

// Unlike SelectCariSQL this adds no 'PEŞİN' row and ignores the card filter; a blank EID returns
// all cards that are not deleted.
QString TkvKorvaneDataMod::ReadCariSQL(const QString &EID)
{
    QString sql = QStringLiteral("SELECT KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGINO FROM TBLCARI WHERE "
                                 "COALESCE(DELETED, 0) = 0");
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" AND KARTNO IN(") + IntegerListSql(EID) + u')';
    return sql;
}

QString TkvKorvaneDataMod::ReadStokSQL(const QString &EID)
{
    QString sql = QStringLiteral("SELECT KARTNO, STOKKODU, CINSI FROM TBLSTOKLAR WHERE COALESCE(DELETED, 0) = 0");
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" AND KARTNO IN(") + IntegerListSql(EID) + u')';
    return sql;
}

// Style 104 writes the date as dd.mm.yyyy and the cast reads it back, so the batch must set DMY
// first: otherwise 03.04 could be read as March 4. Style 108 keeps only the time, which as
// DATETIME falls on 1900-01-01. The sort uses Z.TARIH, the stored value with its time. The server
// refuses the statement if the index named in the hint does not exist.
QString TkvKorvaneDataMod::ziyaretSQL()
{
    return QStringLiteral(
        "SET DATEFORMAT DMY  Select    Z.ID, PERSONEL, AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, ACIKLAMA,    "
        "CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT  "
        "from TBLKVZIYARET Z  LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = Z.PERSONEL  LEFT OUTER JOIN TBLCARI C "
        "WITH(INDEX=TBLCARI_KARTNO) ON C.KARTNO = Z.CARIID  ORDER BY Z.TARIH");
}

// The left joins keep a position whose person or customer is not found, with null names.
QString TkvKorvaneDataMod::GPSDataSQL()
{
    return QStringLiteral(
        "SET DATEFORMAT DMY  Select    AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE,    CAST(TARIH AS "
        "DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT  from TBLGPSDATA Z  LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = "
        "Z.PLASIYER  LEFT OUTER JOIN TBLCARI C WITH(INDEX=TBLCARI_KARTNO) ON C.KARTNO = Z.CARIID  ORDER BY Z.TARIH");
}

// The CASE text that turns Z.MODUL into a readable name is spliced in as the first column, so it
// has to be a complete expression for the AS ISLEMADI that follows it.
QString TkvKorvaneDataMod::LOGDataSQL()
{
    return QStringLiteral("SET DATEFORMAT DMY  Select  ")
           + HandheldModulCaseSql(SqlDialect::MSSQL, QStringLiteral("Z.MODUL"))
           + QStringLiteral(" AS ISLEMADI, Z.ID, AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE, TOPLAMMIKTAR,   "
                            "CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT, CAST(ISLEMTUTARI AS DECIMAL(18, "
                            "4)) AS ISLEMTUTARI  from TBLLOG Z  LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = Z.PLASIYER  "
                            "LEFT OUTER JOIN TBLCARI C WITH(INDEX=TBLCARI_KARTNO) ON C.KARTNO = Z.CARIID  ORDER BY "
                            "Z.TARIH");
}

QString TkvKorvaneDataMod::talepBaslikSQL()
{
    return QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, AD + ' ' + SOYAD AS ADSOYAD  from TBLTALEPBASLIK B  "
                          "LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = B.PLASIYER");
}

// A request line holds only the unit, so the product is reached through it: D.BIRIMID to B.KARTNO,
// then B.STOKID to S.KARTNO. The unit join must therefore stay before the product join.
QString TkvKorvaneDataMod::talepDetaySQL()
{
    return QStringLiteral(
        "Select    CINSI, BIRIMADI, MIKTAR  from TBLTALEPDETAY D  LEFT OUTER JOIN TBLBIRIMLEREX B "
        "WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON B.KARTNO = D.BIRIMID  LEFT OUTER JOIN TBLSTOKLAR S "
        "WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = B.STOKID ");
}

// The negative KARTNO alone selects these cards; DELETED is not tested.
QString TkvKorvaneDataMod::YeniCariKartSQL()
{
    return QStringLiteral("SELECT    KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGIDAIRESI, VERGINO, TELEFON1, ADRES, "
                          "ILCE, SEHIR, KOD1, KOD2  from TBLCARI  WHERE KARTNO < 0 ");
}

QString TkvKorvaneDataMod::FindCariSQL(const QVariant &K)
{
    bool ok = false;
    const qint64 key = K.toLongLong(&ok);
    // Without this check a text such as "12a" would convert to 0 and the query would quietly look
    // for card 0.
    if (!ok)
        throw KvSqlValueError(QStringLiteral("Cari anahtarı bir tamsayı değil: '%1'").arg(K.toString()));
    // Both dates are null when the customer has no matching entry. The first is the latest
    // CARIDOKUM row of type 2 or 157, the second the newest TBLCARIGIRIS row that is not deleted.
    return QStringLiteral(
               "SELECT FIRMAKODU, FIRMAADI, FIRMAUNVANI, KOD1, KOD2, KOD3, KOD4, KOD5, COALESCE(BAKIYE, 0) AS BAKIYE, "
               "RISKLIMITI, FIYATGRUBU,  (SELECT MAX(TARIH) from CARIDOKUM WHERE ISLEMTIPI IN(2, 157) AND CARIID = "
               "C.KARTNO) AS SONFATURATARIHI,  (SELECT TOP 1 TARIH FROM TBLCARIGIRIS WITH(INDEX=TBLCARIGIRIS_CARIID) "
               "WHERE COALESCE(DELETED, 0) = 0 AND CARIID = C.KARTNO ORDER BY TARIH DESC) AS SONODEMETARIHI  FROM "
               "TBLCARI C WHERE COALESCE(DELETED, 0) = 0 AND KARTNO = ")
           + integer(key);
}

QString TkvKorvaneDataMod::KasaIslemlerSQL()
{
    return QStringLiteral("SELECT ID, ISLEMADI, ISLEMADI AS ISLEM From TBLKASAISLEMLER WHERE COALESCE(DELETED, 0) = 0");
}

// Returns the statement for the caller to open, while BankaAdi runs its own query and returns the
// value.
QString TkvKorvaneDataMod::kasaAdiSQL(int ID)
{
    return QStringLiteral("SELECT KASAADI FROM TBLKASALAR WHERE ID = ") + integer(ID);
}

// Ignores its argument and yields one row with a null, so a caller can open it like the other
// lookups.
QString TkvKorvaneDataMod::kasaSubeAdiSQL(int)
{
    return QStringLiteral("Select NULL");
}

// --- lookups with a default

QString TkvKorvaneDataMod::BankaAdi(int ID)
{
    // DELETED is not tested, so a record that refers to a deleted bank still gets its name;
    // BankaKodu works the same way.
    return GetDBValue(QStringLiteral("Select BANKAADI FROM TBLBANKALAR WHERE KARTNO = ") + integer(ID), QString())
        .toString();
}

QString TkvKorvaneDataMod::BankaKodu(int ID)
{
    return GetDBValue(QStringLiteral("Select BANKAKODU FROM TBLBANKALAR WHERE KARTNO = ") + integer(ID), QString())
        .toString();
}

// Returns 0 when nothing is found and also matches deleted cards, whereas
// FindCariKartWithFirmaKodu skips deleted cards and returns -1. A caller that swaps one for the
// other must change its test too; 0 is also the KARTNO of the 'PEŞİN' row in SelectCariSQL.
int TkvKorvaneDataMod::findCariID(const QString &FK)
{
    return GetDBValue(QStringLiteral("SELECT TOP 1 KARTNO FROM TBLCARI WHERE FIRMAKODU  = ") + text(FK), 0).toInt();
}

int TkvKorvaneDataMod::FindCariKartWithFirmaKodu(const QString &FKodu)
{
    return GetDBValue(QStringLiteral("Select    KARTNO  from TBLCARI  WHERE COALESCE(DELETED, 0) = 0 AND  FIRMAKODU = ")
                          + text(FKodu),
                      -1)
        .toInt();
}

int TkvKorvaneDataMod::FindCariKartWithTel(const QString &TelNo)
{
    const QString n = text(TelNo);
    // The brackets around the four comparisons matter: AND binds tighter than OR, so without them
    // a deleted card could match on TELEFON2, TELEFON3 or FAKS.
    return GetDBValue(QStringLiteral("Select    KARTNO  from TBLCARI  WHERE COALESCE(DELETED, 0) = 0 AND  (TELEFON1 = ")
                          + n + QStringLiteral(" or ") + QStringLiteral("  TELEFON2 = ") + n + QStringLiteral(" or ")
                          + QStringLiteral("  TELEFON3 = ") + n + QStringLiteral(" or ") + QStringLiteral("  FAKS = ")
                          + n + u')',
                      -1)
        .toInt();
}

void TkvKorvaneDataMod::readCariData(int KN, TCariKart &K)
{
    // Clears K first, so an unknown KN leaves a default card and not the fields of the one read
    // before.
    K = TCariKart();
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select    KARTNO, TELEFON1, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGIDAIRESI, VERGINO, ADRES, "
                         "SEHIR, ILCE  from TBLCARI  WHERE KARTNO =  ")
              + integer(KN),
          q.get());
    if (q->RecordCount() > 0) {
        const auto v = [&](const char *name) { return q->Result.value(0, QLatin1String(name)).toString(); };
        K.FFirmaKodu = v("FIRMAKODU");
        K.FFirmaAdi = v("FIRMAADI");
        K.FFirmaUnvani = v("FIRMAUNVANI");
        K.FVergiDairesi = v("VERGIDAIRESI");
        K.FVergiNosu = v("VERGINO");
        K.FIlce = v("ILCE");
        K.FSehir = v("SEHIR");
        K.FAdres = v("ADRES");
        K.FTelefon = v("TELEFON1");
    }
    closeQ(q.get());
}

// SID arrives as text and has to parse as a key before it enters the statement; STOKID names the
// field for the parser. The unit is found by product and BIRIMADI together, with 0 as the default.
QVariant TkvKorvaneDataMod::FindBirimID(const QString &SID, const QString &PK)
{
    return GetDBValue(QStringLiteral("SELECT KARTNO FROM TBLBIRIMLEREX WHERE STOKID = ")
                          + integer(ParseHandheldKey(SID.trimmed(), QStringLiteral("STOKID")))
                          + QStringLiteral(" AND BIRIMADI = ") + text(PK),
                      0);
}

// Goes the other way from FindBirimID, from a unit to its product, and uses -1 as its default.
int TkvKorvaneDataMod::FindStokKartNo(int BirimID)
{
    return GetDBValue(QStringLiteral("Select STOKID From TBLBIRIMLEREX WHERE KARTNO = ") + integer(BirimID), -1).toInt();
}
