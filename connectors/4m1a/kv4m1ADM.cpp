// The 4M1A connection, its master-data exports and list statements.
#include "kv4m1ADM.h"
#include "kv4m1ASql.h"

#include "FixedText.h"
#include "HandheldKeys.h"
#include "KvError.h"
#include "OutgoingRecords.h"
#include "ConnectorRecords.h"
#include "ModuleNumbers.h"
#include "RecordFillers.h"

#include <QDateTime>

using namespace fourm1a;

Tkv4m1ADM::Tkv4m1ADM(QObject *owner) : TkvUniversalDataMod(owner) {}

void Tkv4m1ADM::readExtraOptions(TIniFile &ini)
{
    TkvUniversalDataMod::readExtraOptions(ini);
    FVendorLib = ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("VENDORLIB"), QString());
}

void Tkv4m1ADM::ConnectToDB()
{
    FUseAsyncExec = false;
    if (DbSession *old = conn())
        old->close();
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    // QtSql's Firebird driver is linked to the client library it was built
    // with; another library cannot be swapped in at run time.
    if (!FVendorLib.isEmpty())
        addLog(QStringLiteral("[GENEL] VENDORLIB (%1) kullanılmıyor: Firebird istemci kitaplığı veritabanı "
                              "sürücüsünün kendi kitaplığıdır.")
                   .arg(FVendorLib));
    DbConnectionSettings s = databaseSettings(ssFirebird);
    // Always through a server: a bare path would open the file embedded and
    // lock the ERP's own server out.
    if (s.server.isEmpty())
        s.server = QStringLiteral("localhost");
    openConnection(s);
}

qint64 Tkv4m1ADM::nextKey(const QString &generator)
{
    return GetDBValue(QStringLiteral("Select  GEN_ID(") + SqlLiteral::identifier(generator)
                          + QStringLiteral(", 1) From rdb$database"),
                      0)
        .toLongLong();
}

// --- StartSend

void Tkv4m1ADM::StartSend(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral(
              "Select    (Select Count(*) From FIRMALAR F WHERE COALESCE(F.DURUMU, 0) = 0 AND "
              "COALESCE(IDPERSONEL, -1) < 1) AS CARI,    (Select Count(*) From STOKLAR S WHERE "
              "COALESCE(S.AKTIFSTOK, 1) = 1) AS STOK,    0 AS PICTURE,    (Select Count(*) From STOKBIRIMLERI) AS "
              "BIRIM,    (Select Count(*) From KULLANICILAR WHERE PLASIYER = 1) AS PERSONEL,    (Select Count(*) "
              "From DEPO) AS DEPO,    (Select Count(*) From KASALAR) AS KASA,    (Select Count(*) From BANKA) AS "
              "BANKA  From rdb$database "),
          q.get());
    const Cols c(q->Result);
    TStartSendRec rec{};
    rec.CARI = c.i(0, "CARI");
    rec.STOK = c.i(0, "STOK");
    rec.PICTURE = c.i(0, "PICTURE");
    rec.BIRIM = c.i(0, "BIRIM");
    rec.PERSONEL = c.i(0, "PERSONEL");
    rec.DEPO = c.i(0, "DEPO");
    rec.KASA = c.i(0, "KASA");
    rec.BANKA = c.i(0, "BANKA");
    closeQ(q.get());
    rec.cardAgreements = 0;
    rec.connectorFlag = 1;
    rec.designs = readDizaynCount();
    rec.flagCodes = bayrakKodCount();
    S.WriteRecord(rec);
}

// --- paged exports

void Tkv4m1ADM::CreateCariStream(TStream &S, const QString &uS)
{
    const QString sql =
        QStringLiteral(" Select First ") + SqlLiteral::integer(MAXSENDRECCOUNT)
        + QStringLiteral(
            "   IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, LEFT(F.FIRMAADI, 64) AS FIRMAADI, "
            "FIRMAADI AS FIRMAUNVANI, YETKILI1 AS YETKILI, "
            "(SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR)) AS BAKIYE, "
            "(SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR)) AS TLBAKIYE, VERGIDAIRESI, VERGINO, "
            "LEFT(OZELKOD1, 64) AS KOD1, LEFT(OZELKOD2, 64) AS KOD2, LEFT(OZELKOD3, 64) AS KOD3, "
            "LEFT(OZELKOD4, 64) AS KOD4, EMAIL, WEB AS URL, TEL1 AS TELEFON1, TEL2 AS TELEFON2, "
            "CEPTEL1 AS TELEFON3, FAX AS FAKS, RISKLIMITI, SATISISKONDO AS SATISISKONTO, "
            "ALISISKONDO AS ALISISKONTO, VADEGUNSAYISI AS OPSIYONGUN, "
            "COALESCE(ADRESI, ' ') || COALESCE(ILCE, ' ') || COALESCE(IL, ' ') AS ADRES, IL AS SEHIR, ILCE, "
            "CASE KULLANILANFIYAT WHEN '0' THEN 1 WHEN '1' THEN 1 WHEN '2' THEN 2 WHEN '3' THEN 3 WHEN '4' THEN 4 "
            "ELSE 1 END AS FIYATGRUBU, (Select cast('Now' as date) from rdb$database) AS KAYITTARIHI ")
        + QStringLiteral(" FROM FIRMALAR F ")
        + QStringLiteral(" WHERE COALESCE(IDPERSONEL, -1) < 1 AND COALESCE(F.DURUMU, 0) = 0 AND IDFIRMALAR >  ")
        + PagingKeySql(uS) + QStringLiteral(" ORDER BY IDFIRMALAR");
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(sql, q.get());
    const Cols c(q->Result);
    const int kartno = c.at("KARTNO"), kodu = c.at("FIRMAKODU"), adi = c.at("FIRMAADI"),
              unvani = c.at("FIRMAUNVANI"), yetkili = c.at("YETKILI"), bakiye = c.at("BAKIYE"),
              tlbakiye = c.at("TLBAKIYE"), vd = c.at("VERGIDAIRESI"), vn = c.at("VERGINO"), k1 = c.at("KOD1"),
              k2 = c.at("KOD2"), k3 = c.at("KOD3"), k4 = c.at("KOD4"), email = c.at("EMAIL"), url = c.at("URL"),
              t1 = c.at("TELEFON1"), t2 = c.at("TELEFON2"), t3 = c.at("TELEFON3"), faks = c.at("FAKS"),
              risk = c.at("RISKLIMITI"), sisk = c.at("SATISISKONTO"), aisk = c.at("ALISISKONTO"),
              opsiyon = c.at("OPSIYONGUN"), adres = c.at("ADRES"), sehir = c.at("SEHIR"), ilce = c.at("ILCE"),
              fiyat = c.at("FIYATGRUBU"), kayit = c.at("KAYITTARIHI");
    const int n = q->Result.rowCount();
    S.Reserve(S.Size() + qint64(n) * qint64(sizeof(TCariRec)));
    for (int r = 0; r < n; ++r) {
        TCariRec rec{};
        rec.KARTNO = c.i(r, kartno);
        StrToShortWideArray(c.s(r, kodu), rec.FIRMAKODU);
        StrToWideArray(c.s(r, adi), rec.FIRMAADI);
        StrToWideArray(c.s(r, unvani), rec.FIRMAUNVANI);
        StrToShortWideArray(c.s(r, yetkili), rec.YETKILI);
        rec.FIRMATIPI = 2;
        rec.KAYITTARIHI = c.dt(r, kayit);
        rec.BAKIYE = c.d(r, bakiye);
        rec.TLBAKIYE = c.d(r, tlbakiye);
        StrToShortWideArray(c.s(r, vd), rec.VERGIDAIRESI);
        StrToShortWideArray(c.s(r, vn), rec.VERGINO);
        StrToShortWideArray(c.s(r, k1), rec.KOD1);
        StrToShortWideArray(c.s(r, k2), rec.KOD2);
        StrToShortWideArray(c.s(r, k3), rec.KOD3);
        StrToShortWideArray(c.s(r, k4), rec.KOD4);
        StrToShortWideArray(c.s(r, email), rec.EMAIL);
        StrToShortWideArray(c.s(r, url), rec.URL);
        StrToShortWideArray(c.s(r, t1), rec.TELEFON1);
        StrToShortWideArray(c.s(r, t2), rec.TELEFON2);
        StrToShortWideArray(c.s(r, t3), rec.TELEFON3);
        StrToShortWideArray(c.s(r, faks), rec.FAKS);
        rec.RISKLIMITI = c.d(r, risk);
        StrToShortWideArray(c.s(r, sisk), rec.SATISISKONTO);
        StrToShortWideArray(c.s(r, aisk), rec.ALISISKONTO);
        rec.OPSIYONGUN = c.i(r, opsiyon);
        StrToShortWideArray(c.s(r, adres), rec.ADRES);
        StrToShortWideArray(c.s(r, sehir), rec.SEHIR);
        StrToShortWideArray(c.s(r, ilce), rec.ILCE);
        rec.FIYATGRUBU = c.i(r, fiyat);
        rec.EFATURACARI = 0;
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

void Tkv4m1ADM::CreateStokStream(TStream &S, const QString &uS)
{
    const QString sql =
        QStringLiteral(" Select A.*,      CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,      CASE "
                       "WHEN A.ENVANTER < 0 THEN -1 * A.ENVANTER ELSE 0 END AS CIKAN, "
                       "(Select cast('Now' as date) from rdb$database) AS KAYITTARIHI ")
        + QStringLiteral("  from(  Select First ") + SqlLiteral::integer(MAXSENDRECCOUNT)
        + QStringLiteral(
            "   URUNKODU AS STOKKODU, URUNADI AS CINSI, ASGARISTOKSEVIYESI AS ALTSEVIYE, 0 AS USTSEVIYE, "
            "(SELECT STOKBAKIYE FROM STOKBAKIYE(S.IDSTOK)) AS ENVANTER, OZELKODU1 AS KOD1, OZELKODU2 AS KOD2, "
            "OZELKODU3 AS KOD3, OZELKODU4 AS KOD4, OZELKODU5 AS KOD5, "
            "(SELECT FIRST 1 IDSTOKBIRIMLERI FROM STOKBIRIMLERI WHERE IDSTOK = S.IDSTOK AND BIRIM = S.BIRIMI "
            "ORDER BY IDSTOKBIRIMLERI) AS ANABIRIM, KDV, KDVDURUM AS KDVDAHIL, 0 AS STOKTIPI, IDSTOK AS KARTNO, "
            "KALANSTOKMALIYET AS MALIYET ")
        + QStringLiteral(" from STOKLAR S ") + QStringLiteral(" WHERE COALESCE(S.AKTIFSTOK, 1) = 1 AND IDSTOK > ")
        + PagingKeySql(uS) + QStringLiteral(" ORDER BY IDSTOK ") + QStringLiteral(" ) AS A ");
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(sql, q.get());
    const Cols c(q->Result);
    const int kodu = c.at("STOKKODU"), cinsi = c.at("CINSI"), giren = c.at("GIREN"), cikan = c.at("CIKAN"),
              kayit = c.at("KAYITTARIHI"), k1 = c.at("KOD1"), k2 = c.at("KOD2"), k3 = c.at("KOD3"),
              k4 = c.at("KOD4"), k5 = c.at("KOD5"), anabirim = c.at("ANABIRIM"), kdv = c.at("KDV"),
              kdvdahil = c.at("KDVDAHIL"), kartno = c.at("KARTNO"), maliyet = c.at("MALIYET");
    const int n = q->Result.rowCount();
    for (int r = 0; r < n; ++r) {
        TStokRec rec{};
        StrToWideArray(c.s(r, cinsi), rec.CINSI);
        StrToShortWideArray(c.s(r, kodu), rec.STOKKODU);
        rec.GIREN = c.d(r, giren);
        rec.CIKAN = c.d(r, cikan);
        const TDateTime today = c.dt(r, kayit);
        rec.KAYITTARIHI = today;
        rec.DELETED = 0;
        StrToShortWideArray(c.s(r, k1), rec.KOD1);
        StrToShortWideArray(c.s(r, k2), rec.KOD2);
        StrToShortWideArray(c.s(r, k3), rec.KOD3);
        StrToShortWideArray(c.s(r, k4), rec.KOD4);
        StrToShortWideArray(c.s(r, k5), rec.KOD5);
        rec.ANABIRIM = c.i(r, anabirim);
        rec.KDV = c.i(r, kdv);
        rec.KDVDAHIL = c.i(r, kdvdahil);
        rec.STOKTIPI = 0;
        rec.KARTNO = c.i(r, kartno);
        rec.SATF1DTARIH = rec.SATF2DTARIH = rec.SATF3DTARIH = rec.SATF4DTARIH = today;
        rec.IKRAM = 0;
        rec.OTVYUZDE = 0;
        rec.MALIYET = c.d(r, maliyet);
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

void Tkv4m1ADM::CreateBirimStream(TStream &S, const QString &uS)
{
    const QString sql =
        QStringLiteral("Select First ") + SqlLiteral::integer(MAXSENDRECCOUNT)
        + QStringLiteral("   S.IDSTOK as STOKID, (Select cast('Now' as date) from rdb$database) as KAYITTARIHI, ")
        + QStringLiteral("   (SELECT FIRST 1 BARKOD FROM STOKBARKOD WHERE IDSTOK = B.IDSTOK and BIRIMI = B.BIRIM "
                         "ORDER BY IDSTOKBARKOD) AS BARKOD, ")
        + QStringLiteral("   BIRIM AS BIRIMADI, B.SATISFIYATI AS SATISFIYATI1, B.SATISFIYATI2, B.SATISFIYATI3, "
                         "B.SATISFIYATI4,")
        + QStringLiteral("   B.ALISFIYATI AS ALISFIYATI1, 0 AS ALISFIYATI2, 0 AS ALISFIYATI3, 0 AS ALISFIYATI4, ")
        + QStringLiteral("   0 AS SATISFIYATIPB1, 0 AS SATISFIYATIPB2, 0 AS SATISFIYATIPB3, 0 AS SATISFIYATIPB4, "
                         "0 AS ALISFIYATIPB1, 0 AS ALISFIYATIPB2, 0 AS ALISFIYATIPB3, 0 AS ALISFIYATIPB4, ")
        + QStringLiteral("   CARPANI AS CARPAN, 0 AS EN, 0 AS BOY, 0 AS YUKSEKLIK, 0 AS PLUNO, 0 MINUMUMFIYAT, 0 AS "
                         "MINUMUMFIYATPB, ")
        + QStringLiteral("   0 AS MAXIMUMFIYAT, 0 AS MAXIMUMFIYATPB, IDSTOKBIRIMLERI AS EXTERNALDBIND, "
                         "IDSTOKBIRIMLERI AS KARTNO, 0 AS SATISINDIRIM ")
        + QStringLiteral(" from STOKBIRIMLERI B ") + QStringLiteral(" left outer join STOKLAR S ON S.IDSTOK = B.IDSTOK ")
        + QStringLiteral(" WHERE COALESCE(S.AKTIFSTOK, 1) = 1 and IDSTOKBIRIMLERI > ") + PagingKeySql(uS)
        + QStringLiteral(" ORDER BY IDSTOKBIRIMLERI");
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(sql, q.get());
    const Cols c(q->Result);
    const int stokid = c.at("STOKID"), kayit = c.at("KAYITTARIHI"), barkod = c.at("BARKOD"),
              birim = c.at("BIRIMADI"), s1 = c.at("SATISFIYATI1"), s2 = c.at("SATISFIYATI2"),
              s3 = c.at("SATISFIYATI3"), s4 = c.at("SATISFIYATI4"), a1 = c.at("ALISFIYATI1"),
              carpan = c.at("CARPAN"), ext = c.at("EXTERNALDBIND"), kartno = c.at("KARTNO");
    const int n = q->Result.rowCount();
    for (int r = 0; r < n; ++r) {
        TBirimRec rec{};
        rec.STOKID = c.i(r, stokid);
        rec.KAYITTARIHI = c.dt(r, kayit);
        StrToShortWideArray(c.s(r, barkod), rec.BARKOD);
        StrToShortWideArray(c.s(r, birim), rec.BIRIMADI);
        rec.SATISFIYATI1 = c.d(r, s1);
        rec.SATISFIYATI2 = c.d(r, s2);
        rec.SATISFIYATI3 = c.d(r, s3);
        rec.SATISFIYATI4 = c.d(r, s4);
        rec.ALISFIYATI1 = c.d(r, a1);
        rec.CARPAN = c.d(r, carpan);
        rec.EXTERNALDBIND = c.i(r, ext);
        rec.KARTNO = c.i(r, kartno);
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

// --- whole exports

void Tkv4m1ADM::CreateDepoStream(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select    DEPOADI AS KOD, ACIKLAMA, 0 AS DELETED, (Select cast('Now' as date) from "
                         "rdb$database) AS KAYITTARIHI,  IDDEPO AS KARTNO from DEPO"),
          q.get());
    const Cols c(q->Result);
    for (int r = 0; r < q->Result.rowCount(); ++r) {
        TDepoRec rec{};
        StrToWideArray(c.s(r, c.at("KOD")), rec.KOD);
        StrToWideArray(c.s(r, c.at("ACIKLAMA")), rec.ACIKLAMA);
        rec.DELETED = 0;
        rec.KAYITTARIHI = c.dt(r, c.at("KAYITTARIHI"));
        rec.KARTNO = c.i(r, c.at("KARTNO"));
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

void Tkv4m1ADM::CreatePersonelStream(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select IDKUL, KULNAME, PASS, IDDEPO, IDIADEDEPO, IDKASA, "
                         "(Select cast('Now' as date) from rdb$database) AS KAYITTARIHI from KULLANICILAR "
                         " WHERE PLASIYER = 1 "),
          q.get());
    const Cols c(q->Result);
    for (int r = 0; r < q->Result.rowCount(); ++r) {
        TPersonelRec rec{};
        const TDateTime today = c.dt(r, c.at("KAYITTARIHI"));
        const QString user = c.s(r, c.at("KULNAME"));
        StrToWideArray(user, rec.AD);
        StrToWideArray(QStringLiteral("TC"), rec.UYRUGU);
        StrToWideArray(QStringLiteral("İSLAM"), rec.DINI);
        rec.ISEGIRISTARIHI = rec.ISTENCIKISTARIHI = rec.DOGUMTARIHI = rec.VERTARIH = rec.KAYITTARIHI = today;
        rec.ASKERLIKYAPTI = 1;
        rec.AKTIF = 1;
        rec.KARTNO = c.i(r, c.at("IDKUL"));
        rec.DEPOKARTNO = c.i(r, c.at("IDDEPO"));
        rec.DEPO = rec.DEPOKARTNO;
        rec.IADEDEPOKARTNO = c.i(r, c.at("IDIADEDEPO"));
        rec.KASAKARTNO = c.i(r, c.at("IDKASA"));
        rec.FIATGRUBU = 1;
        StrToWideArray(user, rec.KULLANICIADI);
        StrToWideArray(c.s(r, c.at("PASS")), rec.PASSWORD);
        // Without a series of their own the e-archive fields copy the invoice ones.
        rec.EARSIVBELGEBASLIK = rec.BELGEBASLIK;
        rec.EARSIVFATURANO = rec.FATURANO;
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

void Tkv4m1ADM::CreateBankalarStream(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral(" Select    BANKAKODU, BANKAADI, '' AS MUDUR, '' AS MUDURCEPTEL, YETKILI, BANKATEL AS "
                         "TELEFON,    '' AS FAX, HESAPNO, 0 AS DOVIZID, '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS "
                         "KOD4,    '' AS KOD5, 0 AS KOMISYON, '' AS ADRES, SUBE, 0 AS DELETED,    (Select "
                         "cast('Now' as date) from rdb$database) AS KAYITTARIHI, IDBANKA AS KARTNO,     '' AS "
                         "ISLEMUYARISI, '' AS UYARIACIKLAMA, '' AS IBANNO   FROM BANKA "),
          q.get());
    const DbResult &res = q->Result;
    for (int r = 0; r < res.rowCount(); ++r) {
        TBankaRec rec{};
        ResultRow row(res, r);
        FillBankaRec(row, rec);
        S.WriteRecord(rec);
    }
    closeQ(q.get());
}

void Tkv4m1ADM::CreateKasalarStream(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select * from KASALAR"), q.get());
    const Cols c(q->Result);
    const TDateTime now = DateTimeConv::fromDateTime(currentTime());
    for (int r = 0; r < q->Result.rowCount(); ++r) {
        TKasaRec rec{};
        rec.KARTNO = c.i(r, c.at("IDKASALAR"));
        StrToWideArray(c.s(r, c.at("KASAADI")), rec.KASAADI);
        StrToWideArray(c.s(r, c.at("KASAKODU")), rec.ACIKLAMA);
        rec.DELETED = 0;
        rec.KAYITTARIHI = now;
        S.WriteRecord(rec);
    }
    closeQ(q.get());
}

void Tkv4m1ADM::CreateMuadilKodStream(TStream &S)
{
    openQ(QStringLiteral("Select  B.idstokbirimleri AS BIRIMKARTNO, S.barkod AS BARKOD from stokbarkod S  LEFT "
                         "OUTER JOIN STOKBIRIMLERI B ON B.idstok = S.idstok and B.birim = S.birimi"),
          &tempQ);
    const Cols c(tempQ.Result);
    for (int r = 0; r < tempQ.Result.rowCount(); ++r) {
        TMuadilKodRec rec{};
        rec.BIRIMKARTNO = c.i(r, c.at("BIRIMKARTNO"));
        StrToShortWideArray(c.s(r, c.at("BARKOD")), rec.BARKOD);
        S.WriteRecord(rec);
    }
    closeQ(&tempQ);
    S.SetPosition(0);
}

void Tkv4m1ADM::CreateEnvanterStream(TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("Select S.IDSTOK AS STOKID, IDDEPO AS DEPOID, SUM(GIREN - CIKAN) AS DEPO  From STOKHAREKET "
                         "S  LEFT OUTER JOIN STOKLAR ST ON S.IDSTOK = ST.IDSTOK  WHERE COALESCE(ST.AKTIFSTOK, 1) = 1 "
                         " GROUP BY S.IDSTOK, S.IDDEPO"),
          q.get());
    const Cols c(q->Result);
    for (int r = 0; r < q->Result.rowCount(); ++r) {
        TEnvanterRec rec{};
        rec.DEPOID = c.i(r, c.at("DEPOID"));
        rec.STOKID = c.i(r, c.at("STOKID"));
        rec.DEPO = c.d(r, c.at("DEPO"));
        S.WriteRecord(rec);
    }
    closeQ(q.get());
}

namespace {
// The handheld's operation number for a 4M1A account operation.
int ekstreIslem(int islemTipi)
{
    switch (islemTipi) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 12: return 1;
    case 4: return 2;
    case 5: return 3;
    case 10: return 20;
    case 14: return 167;
    default: return -1;
    }
}
} // namespace

void Tkv4m1ADM::CreateEkstreStream(int CariID, TStream &S)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("SELECT \r\n   CH.IDCARIHAREKET AS KARTNO, CH.IDISLEM AS ISLEMTIPI, CH.tarih AS TARIH,    "
                         "IK.islemadi AS ISLEM, CH.alacak AS ALACAK, CH.borc AS BORC \r\n FROM CARIHAREKETLER CH \r\n "
                         "LEFT JOIN ISLEMKAYIT IK ON CH.IDISLEM = IK.IDISLEM and CH.IDCARIHAREKET >0 AND "
                         "CH.KASAHAREKET = 0 \r\n WHERE CH.idfirma =  ")
              + SqlLiteral::integer(CariID) + QStringLiteral("\r\n") + QStringLiteral(" ORDER BY CH.TARIH,CH.SAAT,CH.BELGENO"),
          q.get());
    const Cols c(q->Result);
    for (int r = 0; r < q->Result.rowCount(); ++r) {
        TEkstreRec rec{};
        rec.TARIH = c.dt(r, c.at("TARIH"));
        rec.KARTNO = c.i(r, c.at("KARTNO"));
        rec.ISLEMTIPI = ekstreIslem(c.i(r, c.at("ISLEMTIPI")));
        rec.BORC = float(c.d(r, c.at("BORC")));
        rec.ALACAK = float(c.d(r, c.at("ALACAK")));
        StrToWideArray(c.s(r, c.at("ISLEM")), rec.ISLEM);
        S.WriteRecord(rec);
    }
    closeQ(q.get());
    S.SetPosition(0);
}

void Tkv4m1ADM::CreatePictureStream(TStream &, const QString &) {}

// --- lists

QString Tkv4m1ADM::SelectCariSQL(const QString &, bool)
{
    return QStringLiteral(
        "Select IDFIRMALAR AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL,    CARIKODU AS FIRMAKODU, FIRMAADI, FIRMAADI AS "
        "FIRMAUNVANI, OZELKOD1 AS KOD1, OZELKOD2 AS KOD2, OZELKOD3 AS KOD3,    OZELKOD4 AS KOD4, '' AS KOD5, "
        "ROUND(((SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR))), 2) AS BAKIYE  from FIRMALAR F WHERE "
        "COALESCE(IDPERSONEL, -1) < 1 AND COALESCE(F.DURUMU, 0) = 0");
}

QString Tkv4m1ADM::ReadCariSQL(const QString &EID)
{
    QString sql = QStringLiteral("Select IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, FIRMAADI, FIRMAADI AS "
                                 "FIRMAUNVANI  from FIRMALAR F WHERE COALESCE(IDPERSONEL, -1) = -1");
    if (!EID.isEmpty()) {
        // The ids come from the caller's selection; each must be an integer.
        QStringList ids;
        for (const QString &id : EID.split(u',', Qt::SkipEmptyParts))
            ids << SqlLiteral::integer(ParseHandheldKey(id.trimmed(), QStringLiteral("EID")));
        sql += QStringLiteral(" AND IDFIRMALAR IN(") + ids.join(QStringLiteral(", ")) + u')';
    }
    return sql;
}

QString Tkv4m1ADM::SelectPersonelSQL()
{
    return QStringLiteral("Select IDKUL AS KARTNO, ADI || ' ' || SOYADI AS ADSOYAD from KULLANICILAR WHERE PLASIYER = 1");
}

QString Tkv4m1ADM::SelectDepoSQL()
{
    return QStringLiteral("SELECT IDDEPO AS IND, ACIKLAMA AS DEPOADI, DEPOADI AS DEPOKODU FROM DEPO");
}

QString Tkv4m1ADM::SelectKasaSQL()
{
    return QStringLiteral("SELECT IDKASALAR AS IND, KASAKODU AS SUBEADI, KASAADI, ACIKLAMA FROM KASALAR");
}

QString Tkv4m1ADM::SelectStokSQL(int)
{
    return QStringLiteral(
        "Select IDSTOK AS KARTNO,  URUNKODU AS STOKKODU, URUNADI AS CINSI,    (SELECT STOKBAKIYE FROM "
        "STOKBAKIYE(S.IDSTOK)) AS DEPO,    (SELECT FIRST 1 IDSTOKBIRIMLERI FROM STOKBIRIMLERI WHERE IDSTOK = S.IDSTOK "
        "AND BIRIM = S.BIRIMI ORDER BY IDSTOKBIRIMLERI) AS ANABIRIM  from STOKLAR S WHERE COALESCE(S.AKTIFSTOK, 1) = 1");
}

QString Tkv4m1ADM::ziyaretSQL()
{
    return QStringLiteral(
        "SELECT    Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, Z.ACIKLAMA,     CAST(TARIH AS DATE) AS TARIH, "
        "CAST(TARIH AS TIME) AS SAAT  FROM TBLKVZIYARET Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PERSONEL = K.IDKUL  "
        "LEFT OUTER JOIN FIRMALAR F ON Z.CARIID = F.idfirmalar  ORDER BY Z.TARIH");
}

QString Tkv4m1ADM::GPSDataSQL()
{
    return QStringLiteral(
        "SELECT    Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE,    CAST(TARIH AS DATE) AS "
        "TARIH, CAST(TARIH AS TIME) AS SAAT  FROM TBLGPSDATA Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PLASIYER = "
        "K.IDKUL  LEFT OUTER JOIN FIRMALAR F ON Z.CARIID = F.idfirmalar");
}

QString Tkv4m1ADM::LOGDataSQL()
{
    QString cases;
    for (int modul : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 998, 999}) {
        // This ERP's lists call a visit by its short name.
        const QString name = modul == 14 ? QStringLiteral("ZİYARET") : HandheldModulAdi(modul);
        cases += QStringLiteral(" WHEN ") + SqlLiteral::integer(modul) + QStringLiteral(" THEN ")
                 + SqlLiteral::text(SqlDialect::Firebird, name);
    }
    return QStringLiteral("SELECT    CASE Z.MODUL ") + cases + QStringLiteral(" ELSE ")
           + SqlLiteral::text(SqlDialect::Firebird, HandheldModulAdi(0))
           + QStringLiteral(" END AS ISLEMADI,   Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE, "
                            "TOPLAMMIKTAR,   CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT, ISLEMTUTARI  "
                            "FROM TBLLOG Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PLASIYER = K.IDKUL  LEFT OUTER JOIN "
                            "FIRMALAR F ON Z.CARIID = F.idfirmalar");
}
