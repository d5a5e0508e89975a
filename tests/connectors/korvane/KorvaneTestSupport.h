#pragma once
// The Korvane connector in a temporary program folder, connected (directly,
// to the period database "KRV2026") to a recording session: the tests give
// the rows the ERP answers and read the statements the connector sent. Every
// statement a test makes it send is put through the structural check against
// the Korvane schema fixture when the test ends.
#include "ConnectorRecords.h"
#include "ConnectorTestKit.h"
#include "IncomingRecords.h"
#include "KorvaneTables.h"
#include "kvKorvaneDM.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvanetest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s = testkit::erpSchema("korvane", KorvaneTables::catalogue());
    return s;
}

inline const QByteArray kDatabase =
    "[DATABASE]\r\nDATABASE=KORVANE\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\nDONEMADI=2026\r\n";
inline const QByteArray kDirect = "[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\n" + kDatabase;

struct Korvane : testkit::ConnectorUnderTest<TkvKorvaneDataMod> {
    explicit Korvane(const QByteArray &settings = kDirect) : ConnectorUnderTest(settings) {}
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
    // The script statements sent (those with more than one line).
    QStringList scripts() const
    {
        QStringList out;
        for (const QString &s : sent())
            if (s.contains(QLatin1String("\r\n")))
                out << s;
        return out;
    }
};

class KorvaneTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (c)
            c->expectSound();
    }
    Korvane &make(const QByteArray &settings = kDirect)
    {
        c.reset();
        c = std::make_unique<Korvane>(settings);
        c->connect();
        return *c;
    }
    std::unique_ptr<Korvane> c;
};

inline bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && (p & QFileDevice::ReadOwner) && !(p & others);
}

// --- the key reservation every keyed import makes

inline QString kartNoSql(int modul, const QString &table)
{
    return QStringLiteral("Select  (Select Coalesce(MAX(KARTNO), 0) From IDRESERV WHERE MODULID = %1) AS K1,   "
                          "(Select Coalesce(MAX(KARTNO), 0) From %2) AS K2")
        .arg(modul)
        .arg(table);
}
inline QString reserveSql(int key, int modul)
{
    return QStringLiteral("INSERT INTO IDRESERV(KARTNO,MODULID) VALUES(%1,%2)").arg(key).arg(modul);
}
inline QString releaseSql(int key, int modul)
{
    return QStringLiteral("DELETE FROM IDRESERV WHERE KARTNO = %1 AND MODULID = %2").arg(key).arg(modul);
}
// The ERP-side duplicate lookup of a document.
inline QString belgeExistSql(const QString &table, int cari, const QString &time)
{
    return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '%1' SELECT COUNT(*) FROM %2 WHERE  "
                          "COALESCE(DELETED, 0) = 0 AND  CARIID = %3 AND  CONVERT(VARCHAR, KAYITTARIHI, 120) = "
                          "CONVERT(VARCHAR, @T, 120)")
        .arg(time, table)
        .arg(cari);
}
// The keys the next import draws: header maximum `header`, reservations `reserved`.
inline void answerKartNo(RecordingSession &db, int modul, const QString &table, int reserved, int header)
{
    db.answer(kartNoSql(modul, table), {QStringLiteral("K1"), QStringLiteral("K2")}, {{reserved, header}});
}

// A row that answers every field of record R: 0, an empty text or a zero
// date, with `values` given by name.
template <class R>
void answerRecords(RecordingSession &db, const QString &sql, const QList<QVariantMap> &rows)
{
    QStringList fields;
    for (const TRecordField &f : RecordFields<R>())
        if (f.kind != TRecordFieldKind::Gap)
            fields << QString::fromLatin1(f.name);
    QList<QVariantList> out;
    for (const QVariantMap &values : rows) {
        QVariantList row;
        for (const TRecordField &f : RecordFields<R>()) {
            if (f.kind == TRecordFieldKind::Gap)
                continue;
            const QString name = QString::fromLatin1(f.name);
            if (values.contains(name))
                row << values.value(name);
            else if (f.kind == TRecordFieldKind::Wide || f.kind == TRecordFieldKind::Short)
                row << QString();
            else if (f.kind == TRecordFieldKind::DateTime)
                row << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
            else
                row << 0;
        }
        out << row;
    }
    db.answer(sql, fields, out);
}

// --- records of the handhelds

template <class R>
void put(MemoryStream &S, const R &r)
{
    S.WriteRecord(r);
}

inline TDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateTimeConv::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s)));
}

inline TFaturaBaslikRec faturaBaslik()
{
    TFaturaBaslikRec h{};
    h.CARIID = 501;
    h.TUTARI = 118.5;
    StrToWideArray(u"FT-0042", h.BELGENO);
    StrToWideArray(u"O'Brien teslim", h.ACIKLAMA);
    h.TARIH = at(2026, 12, 16);
    h.ALTISKONTO1Y = 5;
    h.ALTISKONTO1 = 6.25;
    h.SATIRISKONTOSU = 1.5;
    StrToWideArray(u"BÖLGE1", h.OZELKOD1);
    h.DEPOID = 3;
    h.PERSONELID = 12;
    h.KDV = 18.08;
    h.AY = 12;
    h.YIL = 2026;
    h.KAYITTARIHI = at(2026, 12, 16, 9, 30, 15);
    h.VADE = at(2027, 1, 15);
    h.SUBEID = 4;
    StrToShortWideArray(u"Aras", h.NAKLIYECI);
    StrToShortWideArray(u"Ali", h.SOFORAD);
    StrToShortWideArray(u"06 ABC 12", h.PLAKA);
    StrToShortWideArray(u"Kızılay", h.ILCE);
    return h;
}

inline TFaturaSatirRec faturaSatir(int stok, int birim, double miktar, double fiyat)
{
    TFaturaSatirRec l{};
    l.STOKID = stok;
    l.BIRIMID = birim;
    l.MIKTARI = miktar;
    l.FIYATI = fiyat;
    l.KDV = 18;
    l.KDVTUTARI = 18;
    l.ISKONTO1 = 10;
    l.ISKONTOTOPLAMI = 10;
    l.RENKID = 2;
    l.DESEN = 3;
    l.BEDENID = 4;
    return l;
}

inline MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, const TFaturaBaslikRec &h = faturaBaslik())
{
    MemoryStream S;
    put(S, h);
    for (const TFaturaSatirRec &l : lines)
        put(S, l);
    return S;
}

inline TDepoHareketBaslikRec depoBaslik()
{
    TDepoHareketBaslikRec h{};
    h.ISLEMTIPI = 5;
    h.TUTARI = 40;
    StrToWideArray(u"DH-7", h.BELGENO);
    h.TARIH = at(2026, 12, 15);
    h.DEPOID = 1;
    h.GIRDEPOID = 4;
    h.PERSONELID = 12;
    h.AY = 12;
    h.YIL = 2026;
    h.KAYITTARIHI = at(2026, 12, 15, 8, 0, 7);
    h.VADE = at(2026, 12, 15);
    return h;
}

inline TDepoHareketSatirRec depoSatir(int stok, int birim, double miktar)
{
    TDepoHareketSatirRec l{};
    l.STOKID = stok;
    l.BIRIMID = birim;
    l.MIKTAR = miktar;
    return l;
}

inline MemoryStream depo(std::initializer_list<TDepoHareketSatirRec> lines, const TDepoHareketBaslikRec &h = depoBaslik())
{
    MemoryStream S;
    put(S, h);
    for (const TDepoHareketSatirRec &l : lines)
        put(S, l);
    return S;
}

inline TCariIslemBaslikRec tahsilatBaslik(int lines, double total)
{
    TCariIslemBaslikRec h{};
    h.lineCount = lines;
    StrToWideArray(u"Tahsilat", h.ACIKLAMA);
    h.TARIH = at(2026, 12, 14);
    h.CARIID = 77;
    h.PERSONELID = 12;
    h.TUTAR = total;
    StrToWideArray(u"K1", h.OZELKOD1);
    h.KASAID = 2;
    h.KAYITTARIHI = at(2026, 12, 14, 10, 0, 33);
    return h;
}

inline TCariIslemSatirRec tahsilatSatir(CollectionLineKind kind, double tutar)
{
    TCariIslemSatirRec l{};
    l.TUTAR = tutar;
    l.lineKind = int(kind);
    return l;
}

inline TCekRec cek(double tutar)
{
    TCekRec c{};
    StrToWideArray(u"Garanti", c.BANKA);
    StrToWideArray(u"Merkez", c.SUBE);
    StrToWideArray(u"123-4", c.HESAPNO);
    StrToWideArray(u"C-99", c.BELGENO);
    StrToWideArray(u"Ankara", c.KESIDEYERI);
    StrToWideArray(u"Ali Veli", c.KESIDEEDEN);
    StrToWideArray(u"Ciro", c.CIROEDEN);
    c.TUTARI = tutar;
    c.VADE = at(2027, 1, 31);
    c.KESIDETARIHI = at(2026, 12, 1);
    return c;
}

inline TSenetRec senet(double tutar)
{
    TSenetRec n{};
    StrToWideArray(u"İzmir", n.KESIDEYERI);
    StrToWideArray(u"Ayşe", n.KESIDEEDEN);
    n.KESIDETARIHI = at(2026, 12, 2);
    StrToWideArray(u"Konak", n.VERGIDAIRESI);
    StrToWideArray(u"1234567890", n.VERGINOSU);
    StrToWideArray(u"S-5", n.BELGENO);
    StrToWideArray(u"Cad. 1", n.ADRES1);
    StrToWideArray(u"No 2", n.ADRES2);
    n.TUTARI = tutar;
    n.VADE = at(2027, 2, 28);
    return n;
}

inline TVisaTahsilatRec visa(double tutar, int banka = 0)
{
    TVisaTahsilatRec v{};
    v.BANKA = banka;
    StrToWideArray(u"POS-1", v.BANKAKODU);
    StrToWideArray(u"Bonus", v.KARTADI);
    StrToWideArray(u"4111********1111", v.KARTNOSU);
    StrToWideArray(u"ONAY1", v.BELGENO);
    StrToWideArray(u"778899", v.ONAYKODU);
    v.SONKULLANMATARIHI = at(2028, 5, 31);
    v.ISLEMTARIHI = at(2026, 12, 14);
    v.TUTARI = tutar;
    v.TAKSITSAYISI = 3;
    return v;
}

inline TGelenHavaleRec havale(double tutar)
{
    TGelenHavaleRec t{};
    t.CARIID = 77;
    t.PERSONELID = 12;
    t.BANKA = 6;
    t.TARIH = at(2026, 12, 13);
    StrToWideArray(u"EFT O'Neil", t.ACIKLAMA);
    t.TUTAR = tutar;
    return t;
}

// A script the connector generated, named for the live layer.
struct Generated {
    QString name;
    QString sql;
};
// Every import script and export query, as a recording session received them.
std::vector<Generated> generatedScripts();

} // namespace korvanetest
