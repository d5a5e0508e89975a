#include "CodesSql.h"

#include "ExportColumns.h"
#include "HandheldKeys.h"
#include "ModuleNumbers.h"
#include "OutgoingRecords.h"
#include "SqlLiteral.h"

namespace CodesSql {
namespace {
QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// The stock kinds the stock figures leave out (orders, quotations, …).
const QString kExcludedKinds = QStringLiteral("12,13,26,27,30,31,42,45,46,53,60");

// Price without VAT: as stored unless the unit's prices include VAT.
QString netPrice(const QString &column)
{
    return QStringLiteral("CASE KDVDahil WHEN 0 THEN %1 Else %1 / (CASE When ISNULL(K.Orani, 0) = 0 Then 1 Else "
                          "((100 + K.Orani) / 100.00) End)  END")
        .arg(column);
}
} // namespace

QString firmaDonemSql(const QString &firmaKodu, const QString &donemKodu)
{
    return QStringLiteral("SELECT Id, FirmaId FROM vtmaster.dbo.Donemler  Where FirmaId = (Select Id From "
                          "vtmaster.dbo.Firmalar Where Kodu = ")
           + text(firmaKodu) + QStringLiteral(") And Kodu = ") + text(donemKodu);
}

QString stokSql(int pageSize, const QString &afterKey)
{
    ExportColumns c;
    c.add(QStringLiteral("S.StokKodu"), QStringLiteral("STOKKODU"))
        .add(QStringLiteral("S.StokAdi"), QStringLiteral("CINSI"))
        .add(QStringLiteral("CASE WHEN ISNULL(H.Bakiye, 0) > 0 THEN H.Bakiye ELSE 0 END"), QStringLiteral("GIREN"))
        .add(QStringLiteral("CASE WHEN ISNULL(H.Bakiye, 0) < 0 THEN H.Bakiye ELSE 0 END"), QStringLiteral("CIKAN"));
    for (int i = 1; i <= 5; ++i)
        c.add(QStringLiteral("O%1.Kod").arg(i), QStringLiteral("KOD%1").arg(i));
    c.add(QStringLiteral("S.AnaBirim"), QStringLiteral("ANABIRIM"))
        .add(QStringLiteral("K.Orani"), QStringLiteral("KDV"))
        .add(QStringLiteral("S.Id"), QStringLiteral("KARTNO"));
    QString joins;
    for (int i = 1; i <= 5; ++i)
        joins += QStringLiteral(" LEFT OUTER JOIN OzelKodlar O%1 ON O%1.Id = S.OzelKod%1").arg(i);
    // The balance in the main unit; products without a counted movement get
    // 0 (the left join keeps also those whose movements are all left out).
    return QStringLiteral("SELECT TOP %1 * FROM (SELECT ").arg(pageSize) + c.withConstants<TStokRec>()
           + QStringLiteral(" FROM Stoklar S LEFT OUTER JOIN (SELECT StokID, SUM(Miktar) AS Bakiye FROM (SELECT "
                            "(Giren - Cikan) * Carpan AS Miktar, StokId AS StokID FROM StokHareketleri WHERE "
                            "BelgeTipi NOT IN(")
           + kExcludedKinds
           + QStringLiteral(") AND ((Giren>0 AND BelgeTipi=41) OR (Cikan>0 AND BelgeTipi=41) OR (BelgeTipi<>41)) "
                            "UNION ALL SELECT 0, Id FROM Stoklar Where Id not In (Select StokId From "
                            "dbo.StokHareketleri)) AS M GROUP BY StokID) AS H ON H.StokID = S.Id LEFT OUTER JOIN "
                            "Birimler B ON S.AnaBirim = B.Id LEFT OUTER JOIN Barkodlar Bk ON Bk.Id = B.BarkodId LEFT "
                            "OUTER JOIN KDVGruplari K ON B.KDVGrubu = K.Id")
           + joins + QStringLiteral(" WHERE S.Durum = 0 AND S.Id > ") + afterKey
           + QStringLiteral(") AS X Order By KARTNO");
}

QString birimSql(int pageSize, const QString &afterKey)
{
    ExportColumns c;
    c.add(QStringLiteral("B.Id"), QStringLiteral("EXTERNALDBIND"))
        .add(QStringLiteral("B.Id"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("B.StokId"), QStringLiteral("STOKID"))
        .add(QStringLiteral("Bk.Barkodu"), QStringLiteral("BARKOD"))
        .add(QStringLiteral("B.Adi"), QStringLiteral("BIRIMADI"));
    for (int i = 1; i <= 4; ++i)
        c.add(netPrice(QStringLiteral("Fiyat%1").arg(i)), QStringLiteral("SATISFIYATI%1").arg(i));
    c.add(QStringLiteral("B.AlisFiyati"), QStringLiteral("ALISFIYATI1"))
        .add(QStringLiteral("B.Carpan"), QStringLiteral("CARPAN"))
        .add(QStringLiteral("K.Orani"), QStringLiteral("KDV"));
    return QStringLiteral("SELECT TOP %1 ").arg(pageSize) + c.withConstants<TBirimRec>()
           + QStringLiteral(" FROM Birimler B LEFT OUTER JOIN Barkodlar Bk On Bk.Id = B.BarkodId LEFT OUTER JOIN "
                            "KDVGruplari K On B.KDVGrubu = K.Id WHERE B.Id > ")
           + afterKey + QStringLiteral(" ORDER BY B.Id");
}

QString cariSql(int pageSize, const QString &afterKey)
{
    ExportColumns c;
    const QString bakiye = QStringLiteral("(Select Bakiye From CariHesapListesiOzet Where Id = C.Id)");
    c.add(QStringLiteral("C.Id"), QStringLiteral("KARTNO"))
        .add(bakiye, QStringLiteral("BAKIYE"))
        .add(bakiye, QStringLiteral("TLBAKIYE"))
        .add(QStringLiteral("C.Kodu"), QStringLiteral("FIRMAKODU"))
        .add(QStringLiteral("C.Adi"), QStringLiteral("FIRMAADI"))
        .add(QStringLiteral("C.Unvani"), QStringLiteral("FIRMAUNVANI"))
        .add(QStringLiteral("C.Yetkili"), QStringLiteral("YETKILI"))
        .add(QStringLiteral("C.VergiDairesi"), QStringLiteral("VERGIDAIRESI"))
        .add(QStringLiteral("C.VergiNumarasi"), QStringLiteral("VERGINO"))
        .add(QStringLiteral("K1.Kod"), QStringLiteral("KOD1"))
        .add(QStringLiteral("K2.Kod"), QStringLiteral("KOD2"))
        .add(QStringLiteral("K3.Kod"), QStringLiteral("KOD3"))
        .add(QStringLiteral("Convert(VarChar(60), C.EMail)"), QStringLiteral("EMAIL"))
        .add(QStringLiteral("C.WebAdresi"), QStringLiteral("URL"))
        .add(QStringLiteral("C.Telefon1"), QStringLiteral("TELEFON1"))
        .add(QStringLiteral("C.Telefon2"), QStringLiteral("TELEFON2"))
        .add(QStringLiteral("C.GSM"), QStringLiteral("TELEFON3"))
        .add(QStringLiteral("C.Faks"), QStringLiteral("FAKS"))
        .add(QStringLiteral("C.FaturaAdresi"), QStringLiteral("ADRES"))
        .add(QStringLiteral("Convert(Text, ISNULL(C.SevkAdresi, ''))"), QStringLiteral("SEVKADRES"))
        .add(QStringLiteral("ISNULL(Convert(decimal(18, 4), C.KrediLimiti), 0)"), QStringLiteral("RISKLIMITI"))
        .add(QStringLiteral("ISNULL(Convert(decimal(18, 4), C.GecikmeFaizi), 0)"), QStringLiteral("VADEFARKI"))
        .add(QStringLiteral("ISNULL(Convert(Integer, C.Iskonto), 0)"), QStringLiteral("SATISISKONTO"))
        .add(QStringLiteral("C.Opsiyon"), QStringLiteral("OPSIYONGUN"))
        .add(QStringLiteral("2"), QStringLiteral("FIRMATIPI"))
        .add(QStringLiteral("1"), QStringLiteral("FIYATGRUBU"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"));
    return QStringLiteral("SELECT TOP %1 ").arg(pageSize) + c.withConstants<TCariRec>()
           + QStringLiteral(" FROM Cariler C LEFT OUTER JOIN OzelKodlar K1 On K1.Id = C.OzelKod1 LEFT OUTER JOIN "
                            "OzelKodlar K2 On K2.Id = C.OzelKod2 LEFT OUTER JOIN OzelKodlar K3 On K3.Id = C.OzelKod3 "
                            "Where C.Durum = 0 AND C.Id > ")
           + afterKey + QStringLiteral(" ORDER BY KARTNO");
}

QString pictureSql(const QString &afterKey)
{
    return QStringLiteral("Select TOP 1 Id AS KARTNO, resim AS RESIM FROM Stoklar WHERE Id > ") + afterKey
           + QStringLiteral(" AND Resim IS NOT NULL ORDER BY Id");
}

QString depoSql()
{
    return QStringLiteral(
        "Select Id As KARTNO, Adi AS ACIKLAMA, Kodu AS KOD, 0 AS DELETED, GETDATE() AS KAYITTARIHI From "
        "vtmaster.dbo.Subeler");
}

QString personelSql()
{
    ExportColumns c;
    c.add(QStringLiteral("P.Adi"), QStringLiteral("AD"))
        .add(QStringLiteral("P.Adi"), QStringLiteral("KULLANICIADI"))
        .add(QStringLiteral("P.Soyadi"), QStringLiteral("SOYAD"))
        .add(QStringLiteral("P.Soyadi"), QStringLiteral("PASSWORD"))
        .add(QStringLiteral("P.Id"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("P.SubeID"), QStringLiteral("DEPOKARTNO"))
        .add(QStringLiteral("P.SubeID"), QStringLiteral("IADEDEPOKARTNO"))
        .add(QStringLiteral("P.SubeID"), QStringLiteral("DEPO"))
        .add(QStringLiteral("k.VarsayilanKasaId"), QStringLiteral("KASAKARTNO"))
        .add(text(QStringLiteral("TC")), QStringLiteral("UYRUGU"))
        .add(text(QStringLiteral("İSLAM")), QStringLiteral("DINI"))
        .add(text(QStringLiteral("B")), QStringLiteral("BELGEBASLIK"))
        .add(QStringLiteral("1"), QStringLiteral("FIATGRUBU"))
        .add(QStringLiteral("1"), QStringLiteral("AKTIF"))
        .add(QStringLiteral("1"), QStringLiteral("ASKERLIKYAPTI"))
        .add(QStringLiteral("0.00"), QStringLiteral("MAXISKONTO"))
        .add(QStringLiteral("0.00"), QStringLiteral("KAPASITE"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"));
    return QStringLiteral("SELECT ") + c.withConstants<TPersonelRec>()
           + QStringLiteral(" FROM Personel P LEFT OUTER JOIN VTMASTER.dbo.Kullanicilar k ON k.Id = P.PersonelKullaniciId");
}

QString bankaSql()
{
    return QStringLiteral(
        "SELECT Kodu AS BANKAKODU, Adi AS BANKAADI, '' AS MUDUR, '' AS MUDURCEPTEL,    '' AS YETKILI, Telefon AS "
        "TELEFON, '' AS FAX, '' AS HESAPNO, 0 AS DOVIZID,    '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS "
        "KOD5,    0 AS KOMISYON, 0 AS DELETED, '' AS ADRES, '' AS SUBE, GetDate() AS KAYITTARIHI, Id AS KARTNO, '' AS "
        "ISLEMUYARISI,  '' AS UYARIACIKLAMA, '' AS IBANNO   FROM vtmaster.dbo.Bankalar");
}

QString kasaSql()
{
    return QStringLiteral("Select Id AS IND, Kodu + ' - ' + Adi AS KASAADI from vtMaster.dbo.Kasalar");
}

QString visaKartSql()
{
    return QStringLiteral(
        "Select    A.Id AS BASLIKID, H.Id AS KARTNO, P.Aciklama As BANKA, H.Aciklama As KARTADI, A.AnlasmaNo AS "
        "ANLASMANO  from KartAnlasmaHareket H  Left Outer Join KartAnlasmaBaslik A On A.Id = H.BaslikId  Left Outer "
        "Join vtmaster.dbo.BankaPoslari P On A.BankaPosId = P.Id");
}

QString envanterSql()
{
    return QStringLiteral(
        "SELECT * FROM(SELECT SubeId AS DEPOID, StokId AS STOKID, ISNULL(ROUND(SUM(AnaMiktar), 2), 0) AS DEPO  FROM ( "
        "SELECT (Giren-Cikan)*Carpan AS AnaMiktar, SH.Miktar, StokId,  CASE WHEN Giren>0 AND BelgeTipi=41 THEN CariId "
        "ELSE SubeId END AS SubeId  FROM dbo.StokHareketleri AS SH  WHERE  BelgeTipi NOT "
        "IN(12,13,26,27,30,31,42,45,46,53,60)) AS A GROUP BY StokId,SubeId  ) AS B Where DEPO <> 0");
}

QString ekstreSql(int cariId)
{
    const QString id = SqlLiteral::integer(cariId);
    struct Kind {
        int belgeTipi;
        const char16_t *name;
        int islem;
    };
    static const Kind kinds[] = {
        {22, u"ALIŞ FATURASI", 3},   {23, u"SATIŞ FATURASI", 2},      {28, u"ALIŞ İADE FATURASI", 5},
        {29, u"SATIŞ İADE FATURASI", 4}, {101, u"CARİ GİRİŞ", 1},     {102, u"CARİ ÇIKIŞ", 0},
        {103, u"CARİ GİRİŞ İADE", 12}, {104, u"CARİ ÇIKIŞ İADE", 11},
    };
    QString names = QStringLiteral("CASE BelgeTipi");
    QString codes = QStringLiteral("CASE BelgeTipi");
    for (const Kind &k : kinds) {
        names += QStringLiteral(" WHEN %1 THEN ").arg(k.belgeTipi) + text(QString::fromUtf16(k.name));
        codes += QStringLiteral(" WHEN %1 THEN %2").arg(k.belgeTipi).arg(k.islem);
    }
    names += QStringLiteral(" ELSE ") + text(QStringLiteral("BİLİNMİYOR")) + QStringLiteral(" END");
    codes += QStringLiteral(" ELSE -1 END");
    const QString transfer = QStringLiteral(
        "UNION ALL SELECT OB.Tarih AS TARIH, OH.BelgeId AS BELGEID, %1 AS ISLEMADI, %2 AS ISLEM, %3 AS BORC, %4 AS "
        "ALACAK FROM OdemeHareket AS OH  INNER JOIN OdemeBaslik AS OB ON OH.BaslikId = OB.Id  WHERE OH.OdemeTipi = 6 "
        "AND OH.BelgeId = %5 AND OB.BelgeTipi = %6 ");
    return QStringLiteral("SELECT * FROM (SELECT Tarih AS TARIH, BelgeId AS BELGEID, ") + names
           + QStringLiteral(" AS ISLEMADI, ") + codes
           + QStringLiteral(" AS ISLEM, BORC, ALACAK FROM TumFaaliyetler WHERE CariId = ") + id + u'\r'
           + transfer.arg(text(QStringLiteral("GELEN HAVALE")), QStringLiteral("20"), QStringLiteral("0"),
                          QStringLiteral("OH.Tutar"), id, QStringLiteral("111"))
           + u'\r'
           + transfer.arg(text(QStringLiteral("GİDEN HAVALE")), QStringLiteral("21"), QStringLiteral("OH.Tutar"),
                          QStringLiteral("0"), id, QStringLiteral("112"))
           + QStringLiteral(") AS E ORDER BY TARIH");
}

QString faturaDetaySql(int baslikId)
{
    return QStringLiteral(
               "SELECT    BirimId, StokKodu AS STOKKODU, H.StokAdi AS CINSI, B.Adi AS BIRIMADI, ISKONTO1, ISKONTO2, "
               "ISKONTO3, ISKONTO4,    Fiyat AS FIYATI,  Miktar AS MIKTARI, Miktar * Fiyat As TUTARI  from FaturaHareket "
               "H  Left Outer Join Birimler B On B.Id = H.BirimId  Left Outer Join Stoklar S On S.Id = B.StokId  Where "
               "BaslikId = ")
           + SqlLiteral::integer(baslikId);
}

QString startSendSql(bool market)
{
    const QString pictures = market ? QStringLiteral(" 0 ")
                                    : QStringLiteral(" (Select Count(*) From Stoklar WHERE Durum = 0 AND Resim IS NOT "
                                                     "NULL) ");
    return QStringLiteral("SELECT (Select Count(*) From Cariler c WHERE C.Durum = 0) AS CARI,  (Select Count(*) From "
                          "Stoklar s WHERE S.Durum = 0) AS STOK, ")
           + pictures
           + QStringLiteral("AS PICTURE,   (Select Count(*) From Birimler) AS BIRIM,   (Select Count(*) From Personel ) "
                            "PERSONEL,   (Select Count(*) From KartAnlasmaBaslik kab) AS ANLASMA,   (Select Count(*) "
                            "From vtmaster.dbo.Subeler) AS DEPO,   (Select Count(*) From vtMaster.dbo.Kasalar) KASA,   "
                            "(Select Count(*) From vtmaster.dbo.Bankalar) AS BANKA ");
}

QString selectCariSql(const QString &EID, bool isNot)
{
    QString sql = QStringLiteral(
        "SELECT    C.Id AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, Kodu AS FIRMAKODU, Adi AS FIRMAADI, Unvani AS "
        "FIRMAUNVANI,    K1.Kod AS KOD1, K2.Kod AS KOD2, K3.Kod AS KOD3, '' AS KOD4, '' AS KOD5  FROM Cariler c  LEFT "
        "OUTER JOIN OzelKodlar K1 On K1.Id = C.OzelKod1  LEFT OUTER JOIN OzelKodlar K2 On K2.Id = C.OzelKod2  LEFT OUTER "
        "JOIN OzelKodlar K3 On K3.Id = C.OzelKod3  WHERE C.Durum = 0 ");
    if (!EID.trimmed().isEmpty())
        sql += (isNot ? QStringLiteral(" AND C.Id NOT IN(") : QStringLiteral(" AND C.Id IN(")) + IntegerListSql(EID)
               + u')';
    return sql + QStringLiteral(" ORDER BY Adi");
}

QString readCariSql(const QString &EID)
{
    QString sql = QStringLiteral("Select Id As KARTNO, Kodu As FIRMAKODU, Adi As FIRMAADI, Unvani AS FIRMAUNVANI from "
                                 "Cariler");
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE Id IN(") + IntegerListSql(EID) + u')';
    return sql;
}

QString logDataSql()
{
    QString sql = QStringLiteral("SET DATEFORMAT DMY  Select  ") + HandheldModulCaseSql(SqlDialect::MSSQL, QStringLiteral("Z.MODUL"))
           + QStringLiteral(" AS ISLEMADI, Z.ID, P.Adi + ' ' + P.Soyadi AS ADSOYAD, C.Adi AS FIRMAADI, LONGITUDE, "
                            "LATITUDE, TOPLAMMIKTAR, CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT, "
                            "CAST(ISLEMTUTARI AS DECIMAL(18, 4)) AS ISLEMTUTARI  from TBLLOG Z  LEFT OUTER JOIN "
                            "Personel P ON P.Id = Z.PLASIYER  LEFT OUTER JOIN Cariler C ON C.Id = Z.CARIID  ORDER BY "
                            "Z.TARIH");
    return sql;
}
} // namespace CodesSql
