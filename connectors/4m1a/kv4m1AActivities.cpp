// The 4M1A activity imports (visits, GPS points, the activity log), cards
// created on the handheld, new unit prices and the salesmen's bonus.
#include "kv4m1ACari.h"
#include "kv4m1ADM.h"
#include "kv4m1ASql.h"

#include "FixedText.h"
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "ModuleNumbers.h"

#include <QRegularExpression>

using namespace fourm1a;

namespace {
QString clockText(TDateTime t, const char *format, const char *what)
{
    return q(ImportSql::checkedDateTime(t, QLatin1String(what)).toString(QLatin1String(format)));
}

// "#0.#0": at least one decimal and at most two.
QString oneOrTwoDecimals(double v)
{
    QString s = SqlLiteral::number(v, 2);
    if (s.endsWith(u'0'))
        s.chop(1);
    return s;
}
} // namespace

// --- activities

void Tkv4m1ADM::ReadZiyaret(TStream &S)
{
    if (S.Size() < qint64(sizeof(TZiyaretRec)))
        return;
    S.SetPosition(0);
    const TZiyaretRec r = S.ReadRecord<TZiyaretRec>();
    const QString table = SqlLiteral::identifierPart(GetTablePrefix(true, false)) + QStringLiteral("TBLKVZIYARET");
    const qint64 id = GetDBValue(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ") + table, 0).toLongLong() + 1;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = WideArrayToStr(r.ACIKLAMA).split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QStringList quoted;
    for (const QString &line : lines)
        quoted << q(line);
    // An empty note is one empty text, never a missing value.
    const QString note = quoted.join(QStringLiteral(" || ascii_char(13) || "));
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral("(ID, TARIH, PERSONEL, CARIID, ACIKLAMA) ")
                        + QStringLiteral(" VALUES( ") + i(id) + QStringLiteral(", ")
                        + clockText(r.TARIH, "yyyy-MM-dd HH:mm:ss", "TARIH") + u',' + i(r.PERSONEL) + u','
                        + i(r.CARIID) + u',' + note + u')';
    const LogRow log{KVModul::Ziyaret, r.PERSONEL, r.CARIID, r.TARIH, 0, 0};
    runDocument(QString::number(r.PERSONEL), {sql}, &log);
}

void Tkv4m1ADM::ReadGPSData(TStream &S)
{
    if (S.Size() < qint64(sizeof(TGPSDataRec)))
        return;
    S.SetPosition(0);
    const TGPSDataRec r = S.ReadRecord<TGPSDataRec>();
    const QString sql =
        QStringLiteral("INSERT INTO TBLGPSDATA(ID, TARIH, PLASIYER, CARIID, LONGITUDE, LATITUDE, ADRES)  SELECT  "
                       "GEN_ID(TBLGPSDATA_GEN, 1), ")
        + clockText(r.TARIH, "yyyy-MM-dd HH:mm:ss", "TARIH") + u',' + i(r.PLASIYER) + u',' + i(r.CARIID) + u','
        + SqlLiteral::number(r.LONGITUDE, 6) + QStringLiteral(", ") + SqlLiteral::number(r.LATITUDE, 6) + u','
        + q(WideArrayToStr(r.ADRES)) + QStringLiteral(" from rdb$database");
    const LogRow log{KVModul::GPS, r.PLASIYER, r.CARIID, r.TARIH, 0, 0};
    runDocument(QString::number(r.PLASIYER), {sql}, &log);
}

void Tkv4m1ADM::ReadLOG(TStream &S)
{
    if (S.Size() < qint64(sizeof(TLOGRec)))
        return;
    S.SetPosition(0);
    const TLOGRec r = S.ReadRecord<TLOGRec>();
    const QString sql =
        QStringLiteral("INSERT INTO TBLLOG(ID, ISLEM, MODUL, TARIH, PLASIYER, CARIID, ISLEMTUTARI, LONGITUDE, LATITUDE)  "
                       "VALUES(GEN_ID(TBLLOG_ID, 1), ")
        + i(r.ISLEM) + u',' + i(r.MODUL) + u',' + clockText(r.TARIH, "dd.MM.yyyy  HH:mm", "TARIH") + u','
        + i(r.PLASIYER) + u',' + i(r.CARIID) + u',' + SqlLiteral::number(r.ISLEMTUTARI, 2) + QStringLiteral(", ")
        + SqlLiteral::number(r.LONGITUDE, 6) + QStringLiteral(", ") + SqlLiteral::number(r.LATITUDE, 6) + u')';
    const LogRow log{KVModul::LOG, r.PLASIYER, r.CARIID, r.TARIH, 0, 0};
    runDocument(QString::number(r.PLASIYER), {sql}, &log);
}

// --- new cards

void Tkv4m1ADM::ReadYeniCari(TStream &S, TStream &OStream)
{
    if (S.Size() < qint64(sizeof(TYeniCariRec)))
        return;
    S.SetPosition(0);
    const TYeniCariRec r = S.ReadRecord<TYeniCariRec>();
    const qint64 k = nextKey(QStringLiteral("FIRMALAR_GEN"));
    QStringList texts;
    for (const TShortWideArray *f : {&r.FIRMAKODU, &r.FIRMAADI, &r.VERGIDAIRESI, &r.VERGINO, &r.SEHIR, &r.ILCE,
                                     &r.TELEFON1, &r.ADRES, &r.KOD1, &r.KOD2, &r.KOD3, &r.KOD4})
        texts << q(ShortWideArrayToStr(*f));
    const QString sql =
        QStringLiteral("INSERT INTO FIRMALAR(IDFIRMALAR, CARIKODU, FIRMAADI, VERGIDAIRESI, VERGINO, IL, ILCE, TEL1,   "
                       "ADRESI, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, INSDATE, DURUMU, IDPARABIRIM, KULLANILANFIYAT,  "
                       "VADEGUNSAYISI, ALISISKONDO, SATISISKONDO, IDCARIPB, IDPERSONEL)   VALUES( ")
        + i(k) + u',' + texts.join(u',') + u',' + q(currentTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        + QStringLiteral(", 0, 0, 1, 0, 0, 0, 0, -1)");
    ExecQuery(sql, false, nullptr);
    OStream.Clear();
    OStream.Write(&k, sizeof k);
}

void Tkv4m1ADM::ReadYeniStok(TStream &S, TStream &OStream)
{
    if (S.Size() < qint64(sizeof(TYeniStokRec)))
        return;
    S.SetPosition(0);
    const TYeniStokRec r = S.ReadRecord<TYeniStokRec>();
    const QString price = SqlLiteral::number(r.SATISFIYATI);
    const QString kdvFlag = r.KDVDAHIL ? QStringLiteral("1") : QStringLiteral("0");
    const QDateTime t = currentTime();
    const qint64 s = nextKey(QStringLiteral("STOKLAR_GEN"));
    const QString product =
        QStringLiteral("INSERT INTO STOKLAR(IDSTOK, URUNKODU, URUNADI, BARKODU, BIRIMI, SATISFIYATI,  OZELKODU1, "
                       "OZELKODU2, OZELKODU3, OZELKODU4, KDV, KDVDURUM,  DEVIR, ALISFIYATI, STOKURET, IDPARABIRIMI, "
                       "STOKTIPI, ISK2, ISK3, ISK4, INSDATE, AKTIFSTOK, ISKONTO, ISKONTOORANI,  IDURETICIFIRMA, "
                       "YASLANDIRMASURESI, YASLANDIRMAGUNAY, YASKULLANILACAKUCRETYUZDE, YASTUTARYUZDE, INDIRIMYAPILAMAZ,  "
                       "KALANSTOKMALIYET, TAVSIYEEDILENFIYAT, ELTERMINALINDEGOSTER) VALUES(")
        + i(s) + u',' + q(ShortWideArrayToStr(r.STOKKODU)) + u',' + q(ShortWideArrayToStr(r.CINSI)) + u','
        + q(ShortWideArrayToStr(r.BARKOD)) + u',' + q(ShortWideArrayToStr(r.BIRIMADI)) + u',' + price + u','
        + q(ShortWideArrayToStr(r.KOD1)) + u',' + q(ShortWideArrayToStr(r.KOD2)) + u',' + q(ShortWideArrayToStr(r.KOD3))
        + u',' + q(ShortWideArrayToStr(r.KOD4)) + u',' + i(r.KDV) + u',' + kdvFlag + QStringLiteral(", 0, 0, 0, 0, 0, 0, 0, 0, ")
        + q(t.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) + QStringLiteral(", 1, 0, 0, ")
        + QStringLiteral("-1, 0, 0, 0, 0, 0, ") + QStringLiteral("0, 0, 1)");
    const qint64 u = nextKey(QStringLiteral("STOKBIRIMLERI_GEN"));
    const QString unit =
        QStringLiteral("INSERT INTO STOKBIRIMLERI(IDSTOKBIRIMLERI, BIRIM, IDSTOK, SATISFIYATI,  CARPANI, STOKTAN, "
                       "ALISFIYATI, SATISFIYATI2, SATISFIYATI3, SATISFIYATI4, TAVSIYEEDILENFIYAT, ETTARIHSAAT, TONAJ) "
                       "VALUES(")
        + i(u) + u',' + q(ShortWideArrayToStr(r.BIRIMADI)) + u',' + i(s) + u',' + price
        + QStringLiteral(", 1, 1, 0, 0, 0, 0, 0, ") + SqlLiteral::number(DateTimeConv::fromDateTime(t), 6)
        + QStringLiteral(", 0)");
    // The product and its unit go in together: a product without its unit
    // would be a card the handheld cannot sell.
    ExecQuery(ScriptText({product + u';', unit + u';'}), false, nullptr);
    OStream.Clear();
    OStream.Write(&s, sizeof s);
    OStream.Write(&u, sizeof u);
}

// --- prices

void Tkv4m1ADM::stokFiyatDegistir(int StokID, int BirimID, TStream &OStream)
{
    if (OStream.Size() <= 63)
        return;
    OStream.SetPosition(0);
    const TStokFiyatDegistirRec r = OStream.ReadRecord<TStokFiyatDegistirRec>();
    const QString assignments = QStringLiteral(" SATISFIYATI  = ROUND(") + SqlLiteral::number(r.SATISFIYATI1)
                                + QStringLiteral(", 4), ") + QStringLiteral(" SATISFIYATI2 = ROUND( ")
                                + SqlLiteral::number(r.SATISFIYATI2) + QStringLiteral(", 4), ")
                                + QStringLiteral(" SATISFIYATI3 = ROUND( ") + SqlLiteral::number(r.SATISFIYATI3)
                                + QStringLiteral(", 4), ") + QStringLiteral(" SATISFIYATI4 = ROUND( ")
                                + SqlLiteral::number(r.SATISFIYATI4) + QStringLiteral(", 4) ");
    DbSession &db = connection();
    db.executeScript(ScriptText({QStringLiteral("UPDATE STOKLAR SET ") + assignments + QStringLiteral(" WHERE IDSTOK = ")
                                     + i(StokID) + u';',
                                 QStringLiteral("UPDATE STOKBIRIMLERI SET ") + assignments
                                     + QStringLiteral(" WHERE IDSTOKBIRIMLERI = ") + i(BirimID) + u';'}));
}

// --- bonus

QString Tkv4m1ADM::primListSQL(int Ay, int Yil)
{
    return QStringLiteral(
               "SELECT \r\n   IK.ISLEMADI AS ISLEM, BELGENO, TARIH, F.carikodu AS FIRMAKODU, F.firmaadi AS FIRMAADI, "
               "ALACAK + BORC AS TUTAR, PRIM, \r\n   PRIM * (ALACAK + BORC) / 100.00 AS PRIMTUTARI \r\n FROM "
               "CARIHAREKETLER CH \r\n LEFT OUTER JOIN ISLEMKAYIT IK ON CH.IDISLEM = IK.IDISLEM and CH.IDCARIHAREKET > "
               "0 AND CH.KASAHAREKET = 0 \r\n LEFT OUTER JOIN FIRMALAR F ON CH.IDFIRMA = F.idfirmalar \r\n WHERE \r\n  "
               " IDPLASIYER = :KARTNO \r\n   AND COALESCE(PRIM, 0) <> 0.000 \r\n   AND EXTRACT(YEAR FROM TARIH) = ")
           + i(Yil) + QStringLiteral("\r\n") + QStringLiteral("   AND EXTRACT(MONTH FROM TARIH) = ") + i(Ay);
}

QString Tkv4m1ADM::SelectPersonelPrimSQL()
{
    return QStringLiteral(
        "Select    IDKUL AS KARTNO, ADI || ' ' || SOYADI AS ADSOYAD,    (SELECT SUM(COALESCE(PRIM, 0) * "
        "(COALESCE(ALACAK, 0) + COALESCE(BORC, 0)) / 100.00) FROM CARIHAREKETLER WHERE IDPLASIYER = K.IDKUL) AS "
        "PRIMTUTARI,    (SELECT SUM(COALESCE(ODEME, 0)) FROM TBLPRIMODEME WHERE PLASIYER = K.IDKUL) AS PRIMODENEN  "
        "from KULLANICILAR K  WHERE PLASIYER = 1");
}

void Tkv4m1ADM::primOdeme(int Plasiyer, int ay, int yil, double Tutar)
{
    const QString payment = QStringLiteral("INSERT INTO TBLPRIMODEME(ID,  TARIH, PLASIYER, AY, YIL, ODEME) SELECT "
                                           "GEN_ID(TBLPRIMODEME_GEN, 1), cast('Now' as timestamp), ")
                            + i(Plasiyer) + u',' + i(ay) + u',' + i(yil) + u',' + oneOrTwoDecimals(Tutar)
                            + QStringLiteral(" from rdb$database");
    const QDateTime now = currentTime();
    CariHareket c;
    c.firma = i(-1);
    c.belgeNo = kNull;
    c.islem = i(1);
    c.alacak = n4(0);
    c.borc = n4(Tutar);
    c.ozelkod1 = q(QStringLiteral("PRİM ÖDEME"));
    c.ozelkod2 = QStringLiteral("(SELECT ADI || ' ' || SOYADI from KULLANICILAR K WHERE IDKUL = ") + i(Plasiyer) + u')';
    c.aciklama = kNull;
    c.tarih = qDate(now);
    c.vadeTarihi = qDate(now);
    c.kasaHareket = i(1);
    c.plasiyer = i(Plasiyer);
    c.ozelkod3 = q(QString());
    c.ozelkod4 = q(QString());
    c.ozelkod5 = q(QStringLiteral("KORVANE PRİM"));
    c.saat = q(now.toString(QStringLiteral("HH:mm")));
    // The payment and its account row go in together.
    ExecQuery(ScriptText({payment + u';', c.sql() + u';'}), false, nullptr);
}
