// The SQL texts the VEGA connector hands to the office forms and the store
// front end: cards, branches, requests, invoices, visits, GPS points and the
// activity log. The product's own tables carry the firm and period prefix.
#include "kvVEGADM.h"

#include "HandheldKeys.h"
#include "ModuleNumbers.h"
#include "SqlLiteral.h"

namespace {
// Builds the select items KOD1 to KOD5, each cut to width characters and kept under its own name.
// For alias S and width 50 the first item is "Convert(VarChar(50), S.KOD1) AS KOD1". The text has
// no leading or trailing comma, so the caller must supply both.
QString kodColumns(const char *alias, int width)
{
    QStringList out;
    // Chained arg() calls fill the lowest numbered marker left, so the order width, alias, column
    // number must match %1, %2, %3.
    for (int i = 1; i <= 5; ++i)
        out << QStringLiteral("Convert(VarChar(%1), %2.KOD%3) AS KOD%3").arg(width).arg(QLatin1String(alias)).arg(i);
    return out.join(QStringLiteral(", "));
}
} // namespace

// Lists the customer cards a user can pick from. EID is a list of card numbers that narrows the
// result, and isNot turns it from "only these" into "all but these".
QString TkvVEGADataMod::SelectCariSQL(const QString &EID, bool isNot)
{
    // Numbers up to 99 are left out, so 100 is the first card listed. A NULL STATUS counts as
    // active and a NULL DELETED as not deleted. ISSEL is a constant 0, so every row arrives
    // unselected.
    QString sql = QStringLiteral("SELECT IND AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, FIRMAKODU, FIRMAADI, UNVAN As "
                                 "FIRMAUNVANI, KOD1, KOD2, KOD3, KOD4, KOD5  FROM ")
                  + F("TBLCARI")
                  + QStringLiteral(" WHERE IND > 99 AND ISNULL(STATUS, 1) = 1 AND FIRMAKODU IS NOT NULL AND "
                                   "ISNULL(DELETED, 0) = 0");
    // A blank list must add nothing, since "IN()" is not valid SQL. With no numbers given, isNot
    // therefore has no effect and every active card is listed.
    if (!EID.trimmed().isEmpty())
        sql += (isNot ? QStringLiteral(" AND IND NOT IN(") : QStringLiteral(" AND IND IN(")) + IntegerListSql(EID) + u')';
    return sql;
}

// Looks up cards by number without the status, deletion and number range tests of SelectCariSQL,
// so a card chosen earlier is still found after it becomes passive. A blank EID reads the whole
// table.
QString TkvVEGADataMod::ReadCariSQL(const QString &EID)
{
    QString sql = QStringLiteral("SELECT IND AS KARTNO, FIRMAKODU, FIRMAADI, UNVAN AS FIRMAUNVANI FROM ") + F("TBLCARI");
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE IND IN(") + IntegerListSql(EID) + u')';
    return sql;
}

QString TkvVEGADataMod::SelectPersonelSQL()
{
    return QStringLiteral("SELECT P.IND AS KARTNO, AD + ' ' + SOYAD AS ADSOYAD FROM ") + F("TBLPERSONEL")
           + QStringLiteral(" P");
}

// The left join keeps staff who have no branch, with SUBEADI NULL. F("") yields the prefix alone,
// because the branch table's name comes from subeTable(). The full name is called ADISOYADI here
// but ADSOYAD in SelectPersonelSQL, so the two results are not interchangeable by column name.
QString TkvVEGADataMod::SelectSubePersonelSQL()
{
    return QStringLiteral("SELECT P.IND AS KARTNO, AD + ' ' + SOYAD AS ADISOYADI, SUBEADI  FROM ") + F("TBLPERSONEL")
           + QStringLiteral(" P LEFT OUTER JOIN ") + F("") + subeTable() + QStringLiteral(" S ON S.IND = P.SUBEID");
}

// Reads one person together with their settings row. Someone without a row in
// TBLMAGAZAPERSONELAYAR still comes back, with the PA columns NULL, so the reader must handle
// missing rights.
QString TkvVEGADataMod::SelectSubePersonelYetkiSQL(int pID)
{
    return QStringLiteral("SELECT    P.IND AS KARTNO, AD, SOYAD, SUBEID, PA.URUNFILTREFIELD, URUNFILTREVALUE, "
                          "PA.GRUPADI, PA.ALTGRUPADI,    PA.DEPO, PA.KASA, PA.BANKA, PA.YETKI, PA.FIYATGRUBU, "
                          "PA.ANAFIYAT, KULLANICIADI, PASSWORD, CARIFIYATGRUBU  from ")
           + F("TBLPERSONEL") + QStringLiteral(" P  LEFT OUTER JOIN ") + F("TBLMAGAZAPERSONELAYAR")
           + QStringLiteral(" PA ON PA.PERSONELID = P.IND  WHERE P.IND = ") + SqlLiteral::integer(pID);
}

QString TkvVEGADataMod::SelectDepoSQL()
{
    return QStringLiteral("SELECT IND, DEPOADI, DEPOKODU FROM ") + F("TBLDEPOLAR");
}

QString TkvVEGADataMod::SelectKasaSQL()
{
    return QStringLiteral("SELECT IND, SUBEADI, KASAADI, ACIKLAMA FROM ") + F("TBLKRDKASALAR");
}

// This table is named without F() or FD(), so the same operations are listed whichever firm is
// active.
QString TkvVEGADataMod::KasaIslemlerSQL()
{
    return QStringLiteral("Select IND AS ID, ACIKLAMA AS ISLEMADI From TBLKASATANIMLARI");
}

QString TkvVEGADataMod::kasaAdiSQL(int ID)
{
    return QStringLiteral("SELECT KASAADI FROM ") + F("TBLKRDKASALAR") + QStringLiteral(" WHERE IND = ")
           + SqlLiteral::integer(ID);
}

QString TkvVEGADataMod::kasaSubeAdiSQL(int ID)
{
    return QStringLiteral("SELECT SUBEADI FROM ") + F("TBLKRDKASALAR") + QStringLiteral(" WHERE IND = ")
           + SqlLiteral::integer(ID);
}

QString TkvVEGADataMod::SelectBankaSQL()
{
    return QStringLiteral("Select IND, KOD, ADI FROM ") + F("TBLBANKALAR");
}

// DEPO is a constant 0 that keeps the column present; the real stock level is worked out in
// SelectSubeStokSQL.
QString TkvVEGADataMod::SelectStokSQL(int)
{
    return QStringLiteral("SELECT IND AS KARTNO, STOKKODU, MALINCINSI AS CINSI, 0 AS DEPO FROM ") + F("TBLSTOKLAR")
           + QStringLiteral(" WHERE ISNULL(DELETED, 0) = 0");
}

QString TkvVEGADataMod::subeSQL()
{
    return QStringLiteral("SELECT IND AS ID, SUBEADI FROM ") + F("") + subeTable();
}

// Starts from the branch row and attaches its settings, depot, bank and till by left joins, so a
// branch with any of these unset still yields a row. DEPOID, BANKAID and KASAID come from the
// joined cards, and are NULL when the number stored on the branch matches no card.
QString TkvVEGADataMod::SelectSubeSQL(int ID)
{
    return QStringLiteral("SELECT    M.*, S.SUBEADI, S.DATABASEADI, S.SQLUSER, S.SQLPASS, YONETICIKULLANICIADI, "
                          "IPADRESI, YONETICISIFRESI, D.IND AS DEPOID,    B.IND AS BANKAID, K.IND AS KASAID, D.DEPOADI, "
                          "B.ADI AS BANKAADI, K.KASAADI, POSIP, POSPORT   from ")
           + F("") + subeTable() + QStringLiteral(" S  LEFT OUTER JOIN ") + F("TBLMAGAZASUBEAYAR")
           + QStringLiteral(" M ON M.SUBEID = S.IND LEFT OUTER JOIN ") + F("TBLDEPOLAR")
           + QStringLiteral(" D ON D.IND = S.DEPO  LEFT OUTER JOIN ") + F("TBLBANKALAR")
           + QStringLiteral(" B ON B.IND = S.BANKA  LEFT OUTER JOIN ") + F("TBLKRDKASALAR")
           + QStringLiteral(" K ON K.IND  = S.KASA  WHERE S.IND = ") + SqlLiteral::integer(ID);
}

// DEPO adds up the stock of all depots and multiplies it by the main unit's CARPAN: quantities 5
// and 3 with CARPAN 2 give 16. An item with no inventory rows gives 0. KDVDAHIL is 0 only when the
// unit stores 0; a NULL or any other value becomes 1.
QString TkvVEGADataMod::SelectSubeStokSQL()
{
    return QStringLiteral("SELECT    S.IND, Convert(VarChar(50), S.STOKKODU) AS STOKKODU, Convert(VarChar(100), "
                          "S.MALINCINSI) AS MALINCINSI, ")
           + kodColumns("S", 50)
           + QStringLiteral(", K.KDV, S.ANABIRIM, CASE B.KDVDAHIL WHEN 0 THEN 0 ELSE 1 END AS KDVDAHIL, '' AS GRUPADI, "
                            "'' AS ALTGRUPADI,    ISNULL((SELECT SUM(ISNULL(ENVANTER, 0)) FROM ")
           + FD("TBLDEPOENVANTER") + QStringLiteral(" WHERE STOKNO = S.IND), 0) * B.CARPAN AS DEPO  from ")
           + F("TBLSTOKLAR") + QStringLiteral(" S  LEFT OUTER JOIN ") + F("TBLKDVGRUPLARI")
           + QStringLiteral(" K ON K.IND = S.KDVGRUBU  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
           + QStringLiteral(" B ON S.ANABIRIM = B.IND  WHERE S.IND > 99 AND ISNULL(STATUS, 1) = 1");
}

// BAKIYE is the sum of BORC minus ALACAK over the card's movements: 500 owed with 200 paid gives
// 300, and a negative result means credit. A card with no movements shows 0. The long text columns
// are converted to at most 4000 characters, and a NULL ZIMFIYAT selects price group 1.
QString TkvVEGADataMod::SelectSubeCariSQL()
{
    return QStringLiteral("SELECT    IND, FIRMAKODU, FIRMAADI, UNVAN, YETKILI,    ISNULL((Select SUM(BORC - ALACAK) "
                          "FROM ")
           + FD("TBLCARIHAREKETLERI")
           + QStringLiteral(" WHERE FIRMANO = C.IND), 0) AS BAKIYE, VERGIDAIRESI, VERGINO, KOD1, KOD2, KOD3, KOD4, "
                            "KOD5,    Convert(nVarChar(4000), ISTIHBARAT) AS ISTIHBARAT, Convert(VarChar(30), EMAIL) AS "
                            "EMAIL, URL, TELEFON1, TELEFON2, TELEFON3, FAKS,    Convert(nVarChar(4000), ADRESFATURA) AS "
                            "ADRESFATURA, RISKLIMITI, PARABIRIMI, Convert(Int, ISKONTO) AS ISKONTO, GECIKMEFAIZI, "
                            "OPSIYON, ISNULL(ZIMFIYAT, 1) AS FIYATGRUBU  from ")
           + F("TBLCARI")
           + QStringLiteral(" C  WHERE IND > 99 AND ISNULL(STATUS, 1) = 1 AND FIRMATIPI <> 12 AND ISNULL(DELETED, 0) = "
                            "0");
}

// Lists the units with their barcodes and prices, three read from the table and a fourth fixed at
// 0 in TL so that the result has four price slots. Missing prices become 0 and missing currencies
// TL. S.ISK is named only when FArctos is set, so the column need not exist otherwise.
QString TkvVEGADataMod::SelectSubeBirimSQL()
{
    QString sql = QStringLiteral("Select    B.IND, B.STOKNO, BARCODE AS BARKOD, BIRIMADI, ISNULL(SATISFIYATI1, 0) AS "
                                 "SATISFIYATI1, ISNULL(SATISFIYATI2, 0) AS  SATISFIYATI2, ISNULL(SATISFIYATI3, 0) AS "
                                 "SATISFIYATI3, 0 AS SATISFIYATI4,   ISNULL(PB1, 'TL') AS PB1, ISNULL(PB2, 'TL') AS PB2, "
                                 "ISNULL(PB3, 'TL') AS PB3, 'TL' AS PB4, ISNULL(EN, 0) AS EN, ISNULL(BOY, 0) AS BOY, "
                                 "ISNULL(0, 0) AS YUKSEKLIK,    ISNULL(CARPAN, 0) AS CARPAN, B.ACIKLAMA AS FIYATADI, ")
                  + (FArctos ? QStringLiteral("S.ISK AS SATISINDIRIM") : QStringLiteral("0 AS SATISINDIRIM"))
                  + QStringLiteral(" from ") + F("TBLBIRIMLEREX") + QStringLiteral(" B  LEFT OUTER JOIN ")
                  + F("TBLSTOKLAR")
                  + QStringLiteral(" S ON S.IND = B.STOKNO  WHERE ISNULL(B.STOKNO, 0) > 0 AND ISNULL(S.STATUS, 1) = 1 ");
    // The base query already ends in a WHERE clause, so each optional filter can simply be
    // appended with AND. The same FFiyatAdi also narrows SelectSubeMuadilKodSQL, which keeps units
    // and alternative codes on one price name.
    if (!FFiyatAdi.isEmpty())
        sql += QStringLiteral(" AND B.ACIKLAMA = ") + text(FFiyatAdi);
    // The filter is raw SQL that must start with a TBLSTOKLAR column, because "S." is put directly
    // in front of it. Only that first column gets the alias; later ones must carry their own.
    if (!FReadStokFilter.isEmpty())
        sql += QStringLiteral(" AND S.") + FReadStokFilter;
    return sql;
}

// Ties each alternative stock code to a unit. The result's columns depend on FFiyatAdi: STOKID is
// present only when no price name is set.
QString TkvVEGADataMod::SelectSubeMuadilKodSQL()
{
    // With a price name set, the code points to the item's unit of that name rather than to its
    // main unit. The test on B.ACIKLAMA also drops codes whose item has no such unit, despite the
    // left join.
    if (!FFiyatAdi.isEmpty())
        return QStringLiteral("Select    K.IND AS ID, K.KOD AS BARKOD,ISNULL(B.IND, S.ANABIRIM) AS BIRIMKARTNO  from ")
               + F("TBLMUASTOKKODU") + QStringLiteral(" K  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
               + QStringLiteral(" S ON S.IND = K.STOKNO  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
               + QStringLiteral(" B ON B.STOKNO = K.STOKNO  WHERE B.ACIKLAMA = ") + text(FFiyatAdi);
    // Without a price name, every code is kept and points to the item's main unit, or to 0 when
    // the item or its main unit is missing.
    return QStringLiteral("Select    K.IND AS ID, S.IND AS STOKID, K.IND AS ID, K.KOD AS BARKOD, ISNULL(S.ANABIRIM, 0) AS "
                          "BIRIMKARTNO  from ")
           + F("TBLMUASTOKKODU") + QStringLiteral(" K  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
           + QStringLiteral(" S ON S.IND = K.STOKNO");
}

// Branch, till and depot numbers that are NULL go out as 0, so the receiver sees 0 for "not
// assigned".
QString TkvVEGADataMod::SelectSubeSendPersonelSQL()
{
    return QStringLiteral("Select IND, AD, SOYAD, ISNULL(SUBEID, 0) AS SUBEID, KULLANICIADI, PASSWORD,  "
                          "ISNULL(KASAKARTNO, 0) AS KASAKARTNO, ISNULL(DEPO, 0) AS DEPO, ISNULL(DEPOKARTNO, 0) AS "
                          "DEPOKARTNO from ")
           + F("TBLPERSONEL") + QStringLiteral(" WHERE IND > 99");
}

QString TkvVEGADataMod::SelectSubeSendBankaSQL()
{
    // The conversions cut names to 32 characters and codes to 16.
    QString sql = QStringLiteral("Select IND, Convert(VarChar(32), ADI) AS ADI, Convert(VarChar(16), KOD) AS KOD  from ")
                  + F("TBLBANKALAR") + QStringLiteral(" WHERE IND > 99 ");
    // Only one table is read here, so this filter is appended without an alias, unlike the stock
    // filter in SelectSubeBirimSQL.
    if (!FReadBankaFilter.isEmpty())
        sql += QStringLiteral(" AND ") + FReadBankaFilter;
    return sql;
}

// SUBEADI goes out as KOD, the column name the bank list also uses.
QString TkvVEGADataMod::SelectSubeSendKasaSQL()
{
    return QStringLiteral("Select IND, SUBEADI AS KOD, KASAADI, ACIKLAMA from ") + F("TBLKRDKASALAR");
}

// Gives one row per loading line and follows it back to the invoice: EXTERNALID finds the invoice
// line, EVRAKNO its header, and FIRMANO the customer. Each join uses an alias from an earlier one,
// so their order matters. FATURAMIKTAR and YUKLENEN can differ, for example 10 invoiced and 6
// loaded.
QString TkvVEGADataMod::CreateAracYuklemeListSQL()
{
    return QStringLiteral("Select    D.ID AS INDEXID, C.IND AS CARIIND, C.FIRMAKODU, C.FIRMAADI, B.CIKISTARIHI, B.PLAKA, "
                          "   B.SOFOR, B.CEPTEL, SFB.TARIH AS FATURATARIHI, SFB.BELGENO AS FATURANO,    S.STOKKODU, "
                          "S.MALINCINSI, SFH.MIKTAR AS FATURAMIKTAR, D.MIKTAR AS YUKLENEN,    D.TESLIMTARIHI, "
                          "D.TESLIMALAN, D.ACIKLAMA  from ")
           + FD("TBLARACYUKLEMEDETAY") + QStringLiteral(" D  LEFT OUTER JOIN ") + FD("TBLARACYUKLEMEBASLIK")
           + QStringLiteral(" B ON B.ID = D.BASLIKID  LEFT OUTER JOIN ") + FD("TBLSATFATHAREKET")
           + QStringLiteral(" SFH ON SFH.IND = D.EXTERNALID  LEFT OUTER JOIN ") + FD("TBLSATFATBASLIK")
           + QStringLiteral(" SFB ON SFB.IND = SFH.EVRAKNO  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
           + QStringLiteral(" S ON S.IND = SFH.STOKNO  LEFT OUTER JOIN ") + F("TBLCARI")
           + QStringLiteral(" C ON C.IND = SFB.FIRMANO");
}

QString TkvVEGADataMod::talepBaslikSQL()
{
    return QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, AD + ' ' + SOYAD AS ADSOYAD  from ")
           + FD("TBLTALEPBASLIK") + QStringLiteral(" B  LEFT OUTER JOIN ") + F("TBLPERSONEL")
           + QStringLiteral(" P ON P.IND = B.PLASIYER");
}

// A request line stores only its unit, so the item is reached through B.STOKNO and the unit table
// must be joined before the stock table.
QString TkvVEGADataMod::talepDetaySQL()
{
    return QStringLiteral("Select    MALINCINSI AS CINSI, BIRIMADI, MIKTAR  from ") + FD("TBLTALEPDETAY")
           + QStringLiteral(" D  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
           + QStringLiteral(" B ON B.IND = D.BIRIMID  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
           + QStringLiteral(" S  ON S.IND = B.STOKNO ");
}

// Style 104 turns the invoice date into dd.mm.yyyy text without a time, so an invoice made at any
// hour of the chosen day matches.
QString TkvVEGADataMod::listFaturaBaslikSQL(TDateTime T)
{
    QString sql = QStringLiteral(" SET DATEFORMAT DMY  Select  B.IND AS KARTNO, BELGENO, C.FIRMAADI  From ")
                  + FD("TBLSATFATBASLIK") + QStringLiteral(" B   LEFT OUTER JOIN ") + F("TBLCARI")
                  + QStringLiteral(" C ON C.IND = B.FIRMANO");
    // A day count above 100 is a real date; anything below lists every date.
    if (T > 100)
        sql += QStringLiteral(" WHERE CONVERT(VarChar, B.TARIH, 104) = ") + SqlLiteral::date(T);
    return sql;
}

// kodID becomes part of a column name: 3 selects S.KOD3 as KOLIADI. It must name a KOD column that
// exists in TBLSTOKLAR, or the server rejects the query.
QString TkvVEGADataMod::listFaturaDetaySQL(int ID, int kodID)
{
    QString sql = QStringLiteral("Select    EVRAKNO AS FATURAID, H.STOKNO AS STOKID, S.MALINCINSI AS CINSI, MIKTAR AS "
                                 "MIKTARI, BIRIMADI, S.KOD")
                  + SqlLiteral::integer(kodID) + QStringLiteral(" AS KOLIADI  from ") + FD("TBLSATFATHAREKET")
                  + QStringLiteral(" H  LEFT OUTER JOIN ") + F("TBLSTOKLAR")
                  + QStringLiteral(" S ON S.IND = H.STOKNO  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
                  + QStringLiteral(" B ON B.IND = H.BIRIMEX ");
    // Zero or a negative ID lists the lines of all invoices.
    if (ID > 0)
        sql += QStringLiteral(" WHERE EVRAKNO = ") + SqlLiteral::integer(ID);
    return sql;
}

// Appends to FSQL without clearing it. @KoliTable is a table variable and lives only within its
// batch, so the caller must declare and fill it in the same batch, ahead of these lines. KN picks
// the KOD column as kodID does in listFaturaDetaySQL.
void TkvVEGADataMod::addKoliListSQL(QStringList &FSQL, int KN)
{
    FSQL << QStringLiteral("Select")
         << QStringLiteral(" KOLINO, S.KOD") + SqlLiteral::integer(KN)
                + QStringLiteral(" AS KOLIADI, MALINCINSI AS CINSI, SIRANO, ADET")
         << QStringLiteral("from @KoliTable K")
         << QStringLiteral("LEFT OUTER JOIN ") + F("TBLSTOKLAR") + QStringLiteral(" S ON S.IND = K.STOKID");
}

// The date passes through dd.mm.yyyy text, which is why DATEFORMAT is set to DMY first: 05.03 must
// be read as 5 March, not 3 May. SAAT is a DATETIME holding only the time, on the base date
// 1900-01-01. Sorting by Z.TARIH uses the stored column, so visits of one day stay in time order.
QString TkvVEGADataMod::ziyaretSQL()
{
    // The visit's ID is selected so that the form can delete the row it shows.
    return QStringLiteral("SET DATEFORMAT DMY  Select    Z.ID, PERSONEL, AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, "
                          "ACIKLAMA,    CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, CAST(CONVERT(VARCHAR, "
                          "TARIH, 108) AS DATETIME) AS SAAT  from ")
           + FD("TBLKVZIYARET") + QStringLiteral(" Z  LEFT OUTER JOIN ") + F("TBLPERSONEL")
           + QStringLiteral(" P ON P.IND = Z.PERSONEL  LEFT OUTER JOIN ") + F("TBLCARI")
           + QStringLiteral(" C ON C.IND = Z.CARIID  ORDER BY Z.TARIH");
}

// Casts TARIH directly, so SAAT is a TIME value here and not a DATETIME as in ziyaretSQL. Points
// without a matching customer or salesperson are still listed.
QString TkvVEGADataMod::GPSDataSQL()
{
    return QStringLiteral("SET DATEFORMAT DMY  Select    Z.ID, AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, LONGITUDE, "
                          "LATITUDE,    CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT  from ")
           + FD("TBLGPSDATA") + QStringLiteral(" Z  LEFT OUTER JOIN ") + F("TBLPERSONEL")
           + QStringLiteral(" P ON P.IND = Z.PLASIYER  LEFT OUTER JOIN ") + F("TBLCARI")
           + QStringLiteral(" C ON C.IND = Z.CARIID  ORDER BY Z.TARIH");
}

// ISLEMADI is worked out by the server, from a CASE expression over Z.MODUL that
// HandheldModulCaseSql builds for this SQL dialect. The amount is cast to four decimals, which
// leaves room for 14 digits before the point; a larger value makes the query fail.
QString TkvVEGADataMod::LOGDataSQL()
{
    return QStringLiteral("SET DATEFORMAT DMY  Select    ")
           + HandheldModulCaseSql(SqlDialect::MSSQL, QStringLiteral("Z.MODUL"))
           + QStringLiteral(" AS ISLEMADI,   Z.ID, AD + ' ' + SOYAD AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE, "
                            "TOPLAMMIKTAR,   CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT, "
                            "CAST(ISLEMTUTARI AS DECIMAL(18, 4)) AS ISLEMTUTARI  from ")
           + FD("TBLLOG") + QStringLiteral(" Z  LEFT OUTER JOIN ") + F("TBLPERSONEL")
           + QStringLiteral(" P ON P.IND = Z.PLASIYER  LEFT OUTER JOIN ") + F("TBLCARI")
           + QStringLiteral(" C ON C.IND = Z.CARIID  ORDER BY Z.TARIH");
}
