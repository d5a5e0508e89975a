// The 4M1A activity imports (visits, GPS points, the activity log), cards
// created on the handheld, new unit prices and the salesmen's bonus.
#include "kv4m1ACari.h"
#include "kv4m1ADM.h"
#include "kv4m1ASql.h"

#include "ConnectorRecords.h"
#include "FixedText.h"
#include "ImportRunner.h"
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
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = WideArrayToStr(r.ACIKLAMA).split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QStringList quoted;
    for (const QString &line : lines)
        quoted << qOwn(line);
    // An empty note is one empty text, never a missing value.
    const QString note = quoted.join(QStringLiteral(" || ascii_char(13) || "));
    const QString tarih = clockText(r.TARIH, "yyyy-MM-dd HH:mm:ss", "TARIH");
    ImportRunner(*this).run(
        statementByStatement(ImportPresets::activity(KVModul::Ziyaret, r.PERSONEL, r.CARIID, r.TARIH, sizeof(r))),
        [&](QStringList &statements) {
            // The next number is asked in the transaction that writes it.
            const qint64 id = GetDBValue(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ") + table, 0).toLongLong() + 1;
            SqlInsert visit(table);
            visit("ID", i(id))("TARIH", tarih)("PERSONEL", i(r.PERSONEL))("CARIID", i(r.CARIID))("ACIKLAMA", note);
            statements << visit.values();
        });
}

void Tkv4m1ADM::ReadGPSData(TStream &S)
{
    if (S.Size() < qint64(sizeof(TGPSDataRec)))
        return;
    S.SetPosition(0);
    const TGPSDataRec r = S.ReadRecord<TGPSDataRec>();
    SqlInsert point(QStringLiteral("TBLGPSDATA"));
    point("ID", QStringLiteral("GEN_ID(TBLGPSDATA_GEN, 1)"))(
        "TARIH", clockText(r.TARIH, "yyyy-MM-dd HH:mm:ss", "TARIH"))("PLASIYER", i(r.PLASIYER))("CARIID", i(r.CARIID))(
        "LONGITUDE", SqlLiteral::number(r.LONGITUDE, 6))("LATITUDE", SqlLiteral::number(r.LATITUDE, 6))(
        "ADRES", qOwn(WideArrayToStr(r.ADRES)));
    ImportRunner(*this).run(
        statementByStatement(ImportPresets::activity(KVModul::GPS, r.PLASIYER, r.CARIID, r.TARIH, sizeof(r))),
        [&](QStringList &statements) { statements << fromRdb(point); });
}

void Tkv4m1ADM::ReadLOG(TStream &S)
{
    if (S.Size() < qint64(sizeof(TLOGRec)))
        return;
    S.SetPosition(0);
    const TLOGRec r = S.ReadRecord<TLOGRec>();
    SqlInsert entry(QStringLiteral("TBLLOG"));
    entry("ID", QStringLiteral("GEN_ID(TBLLOG_ID, 1)"))("ISLEM", i(r.ISLEM))("MODUL", i(r.MODUL))(
        "TARIH", clockText(r.TARIH, "dd.MM.yyyy  HH:mm", "TARIH"))("PLASIYER", i(r.PLASIYER))("CARIID", i(r.CARIID))(
        "ISLEMTUTARI", SqlLiteral::number(r.ISLEMTUTARI, 2))("LONGITUDE", SqlLiteral::number(r.LONGITUDE, 6))(
        "LATITUDE", SqlLiteral::number(r.LATITUDE, 6));
    ImportRunner(*this).run(
        statementByStatement(ImportPresets::activity(KVModul::LOG, r.PLASIYER, r.CARIID, r.TARIH, sizeof(r))),
        [&](QStringList &statements) { statements << entry.values(); });
}

// --- new cards

void Tkv4m1ADM::ReadYeniCari(TStream &S, TStream &OStream)
{
    if (S.Size() < qint64(sizeof(TYeniCariRec)))
        return;
    S.SetPosition(0);
    const TYeniCariRec r = S.ReadRecord<TYeniCariRec>();
    const qint64 k = nextKey(QStringLiteral("FIRMALAR_GEN"));
    const auto text = [](const TShortWideArray &f) { return q(ShortWideArrayToStr(f)); };
    SqlInsert card(QStringLiteral("FIRMALAR"));
    card("IDFIRMALAR", i(k))("CARIKODU", text(r.FIRMAKODU))("FIRMAADI", text(r.FIRMAADI))(
        "VERGIDAIRESI", text(r.VERGIDAIRESI))("VERGINO", text(r.VERGINO))("IL", text(r.SEHIR))("ILCE", text(r.ILCE))(
        "TEL1", text(r.TELEFON1))("ADRESI", text(r.ADRES))("OZELKOD1", text(r.KOD1))("OZELKOD2", text(r.KOD2))(
        "OZELKOD3", text(r.KOD3))("OZELKOD4", text(r.KOD4))(
        "INSDATE", q(currentTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))))("DURUMU", i(0))(
        "IDPARABIRIM", i(0))("KULLANILANFIYAT", i(1))("VADEGUNSAYISI", i(0))("ALISISKONDO", i(0))(
        "SATISISKONDO", i(0))("IDCARIPB", i(0))("IDPERSONEL", i(-1));
    ExecQuery(card.values(), false, nullptr);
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
    const auto text = [](const TShortWideArray &f) { return q(ShortWideArrayToStr(f)); };
    SqlInsert product(QStringLiteral("STOKLAR"));
    product("IDSTOK", i(s))("URUNKODU", text(r.STOKKODU))("URUNADI", text(r.CINSI))("BARKODU", text(r.BARKOD))(
        "BIRIMI", text(r.BIRIMADI))("SATISFIYATI", price)("OZELKODU1", text(r.KOD1))("OZELKODU2", text(r.KOD2))(
        "OZELKODU3", text(r.KOD3))("OZELKODU4", text(r.KOD4))("KDV", i(r.KDV))("KDVDURUM", kdvFlag);
    for (const char *zero : {"DEVIR", "ALISFIYATI", "STOKURET", "IDPARABIRIMI", "STOKTIPI", "ISK2", "ISK3", "ISK4"})
        product(QLatin1String(zero), i(0));
    product("INSDATE", q(t.toString(QStringLiteral("yyyy-MM-dd HH:mm"))))("AKTIFSTOK", i(1))("ISKONTO", i(0))(
        "ISKONTOORANI", i(0))("IDURETICIFIRMA", i(-1));
    for (const char *zero : {"YASLANDIRMASURESI", "YASLANDIRMAGUNAY", "YASKULLANILACAKUCRETYUZDE", "YASTUTARYUZDE",
                             "INDIRIMYAPILAMAZ", "KALANSTOKMALIYET", "TAVSIYEEDILENFIYAT"})
        product(QLatin1String(zero), i(0));
    product("ELTERMINALINDEGOSTER", i(1));
    const qint64 u = nextKey(QStringLiteral("STOKBIRIMLERI_GEN"));
    SqlInsert unit(QStringLiteral("STOKBIRIMLERI"));
    unit("IDSTOKBIRIMLERI", i(u))("BIRIM", text(r.BIRIMADI))("IDSTOK", i(s))("SATISFIYATI", price)("CARPANI", i(1))(
        "STOKTAN", i(1));
    for (const char *zero : {"ALISFIYATI", "SATISFIYATI2", "SATISFIYATI3", "SATISFIYATI4", "TAVSIYEEDILENFIYAT"})
        unit(QLatin1String(zero), i(0));
    unit("ETTARIHSAAT", SqlLiteral::number(DateTimeConv::fromDateTime(t), 6))("TONAJ", i(0));
    // The product and its unit go in together: a product without its unit
    // would be a card the handheld cannot sell.
    ExecQuery(ScriptText({product.values() + u';', unit.values() + u';'}), false, nullptr);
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
    SqlInsert payment(QStringLiteral("TBLPRIMODEME"));
    payment("ID", QStringLiteral("GEN_ID(TBLPRIMODEME_GEN, 1)"))("TARIH", kNow)("PLASIYER", i(Plasiyer))("AY", i(ay))(
        "YIL", i(yil))("ODEME", oneOrTwoDecimals(Tutar));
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
    ExecQuery(ScriptText({fromRdb(payment) + u';', c.sql() + u';'}), false, nullptr);
}
