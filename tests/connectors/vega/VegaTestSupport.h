#pragma once
// The VEGA connector in a temporary program folder, connected to a recording
// session that resolves firm "001" and period 2026 to ids 1 and 1 (the
// prefixes F0001 and D0001): the tests give the rows the ERP answers and
// read the statements the connector sent. Every statement a test makes it
// send is put through the structural check against the VEGA schema fixture
// when the test ends.
#include "ConnectorTestKit.h"
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "VegaTables.h"
#include "kvVEGADM.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vegatest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s =
        testkit::erpSchema("vega", VegaTables::catalogue()).tablePrefixes(QStringLiteral("F[0-9]{4}(D[0-9]{4})?"));
    return s;
}

inline const QString kFirmaDonemSql = QStringLiteral(
    "Select F.IND AS FIRMA, D.IND AS DONEM from TBLFIRMA F  LEFT OUTER JOIN TBLDONEM D ON D.FIND = F.IND  WHERE F.KOD "
    "= N'001' AND D.FIND = F.IND  AND D.DONEM = 2026");

inline const QByteArray kDatabase = "[DATABASE]\r\nDATABASE=VEGA\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\n"
                                    "DONEMADI=2026\r\n";

// The settings-file text with the database above: added to a DATABASE
// section that names no database, or as a section of its own.
inline QByteArray withDatabase(QByteArray settings)
{
    if (settings.contains("\nDATABASE="))
        return settings;
    if (settings.contains("[DATABASE]\r\n"))
        return settings.replace("[DATABASE]\r\n", kDatabase);
    return settings + "\r\n" + kDatabase;
}

// A connector with the given settings-file text; `firma` and `donem` are the
// ids the ERP answers for the firm and the period.
struct Vega : testkit::ConnectorUnderTest<TkvVEGADataMod> {
    explicit Vega(const QByteArray &settings = QByteArray(), QVariant firma = 1, QVariant donem = 1)
        : ConnectorUnderTest(withDatabase(settings))
    {
        dm->setSessionOpener([this, firma, donem](const DbConnectionSettings &s) {
            opened = s;
            auto session = std::make_unique<RecordingSession>();
            if (firma.isValid())
                session->answer(kFirmaDonemSql, {"FIRMA", "DONEM"}, {{firma, donem}});
            db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
    // Whether a statement containing `part` was sent.
    bool sentContaining(const QString &part) const
    {
        for (const QString &s : sent())
            if (s.contains(part))
                return true;
        return false;
    }
};

// A test of the connector: its statements pass the structural check.
class VegaTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (c)
            c->expectSound();
    }
    Vega &make(const QByteArray &settings = QByteArray())
    {
        c.reset(); // its program folder is given up before the next one is taken
        c = std::make_unique<Vega>(settings);
        c->connect();
        return *c;
    }
    std::unique_ptr<Vega> c;
};

// --- records

template <class R>
void put(MemoryStream &S, const R &r)
{
    S.WriteRecord(r);
}

template <class R>
R recordAt(const MemoryStream &S, qint64 offset)
{
    R r;
    std::memcpy(&r, S.Memory() + offset, sizeof(R));
    return r;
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
    h.KDV = 18.5;
    StrToWideArray(u"FT-0042", h.BELGENO);
    StrToWideArray(u"O'Brien teslim", h.ACIKLAMA);
    h.TARIH = at(2026, 12, 16);
    h.VADE = at(2026, 12, 26, 6);
    h.ALTISKONTO1Y = 5;
    h.ALTISKONTO2Y = 2.5;
    StrToWideArray(u"KAMPANYA", h.OZELKOD3);
    h.DEPOID = 3;
    h.PERSONELID = 12;
    h.KAYITTARIHI = at(2026, 12, 16, 9, 30, 15);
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
    l.ISKONTO1 = 10;
    l.ISKONTOTOPLAMI = 1.5;
    l.DEPOID = 3;
    l.PERSONELID = 12;
    StrToWideArray(u"satır", l.ACIKLAMA);
    return l;
}

inline MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, TFaturaBaslikRec h = faturaBaslik())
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
    h.TUTARI = 40;
    StrToWideArray(u"DH-7", h.BELGENO);
    h.TARIH = at(2026, 12, 15);
    h.DEPOID = 3;
    h.GIRDEPOID = 5;
    h.PERSONELID = 12;
    h.KAYITTARIHI = at(2026, 12, 15, 8, 0, 0);
    return h;
}

inline TDepoHareketSatirRec depoSatir(int stok, int birim, double miktar)
{
    TDepoHareketSatirRec l{};
    l.STOKID = stok;
    l.BIRIMID = birim;
    l.MIKTAR = miktar;
    l.KDVTUTARI = 1234.6;
    return l;
}

inline MemoryStream transfer(std::initializer_list<TDepoHareketSatirRec> lines, TDepoHareketBaslikRec h = depoBaslik())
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
    h.TARIH = at(2026, 12, 14);
    h.CARIID = 77;
    h.PERSONELID = 12;
    h.TUTAR = total;
    h.KASAID = 2;
    StrToWideArray(u"BÖLGE1", h.OZELKOD1);
    StrToWideArray(u"K2", h.OZELKOD2);
    StrToWideArray(u"K3", h.OZELKOD3);
    h.KAYITTARIHI = at(2026, 12, 14, 10, 0, 0);
    return h;
}

inline TCariIslemSatirRec tahsilatSatir(CollectionLineKind kind, double tutar)
{
    TCariIslemSatirRec l{};
    l.TUTAR = tutar;
    l.lineKind = int(kind);
    return l;
}

inline TCekRec cek(const char16_t *banka, double tutar)
{
    TCekRec c{};
    StrToWideArray(banka, c.BANKA);
    StrToWideArray(u"Merkez", c.SUBE);
    StrToWideArray(u"123-4", c.HESAPNO);
    StrToWideArray(u"C-99", c.BELGENO);
    StrToWideArray(u"Ankara", c.KESIDEYERI);
    StrToWideArray(u"Ali Veli", c.KESIDEEDEN);
    c.TUTARI = tutar;
    c.VADE = at(2027, 1, 31);
    c.KESIDETARIHI = at(2026, 12, 1);
    return c;
}

inline TSenetRec senet(double tutar)
{
    TSenetRec n{};
    StrToWideArray(u"Konak", n.KESIDEYERI);
    StrToWideArray(u"Ayşe", n.KESIDEEDEN);
    n.KESIDETARIHI = at(2026, 12, 2);
    StrToWideArray(u"İzmir", n.SEHIR);
    StrToWideArray(u"Konak VD", n.VERGIDAIRESI);
    StrToWideArray(u"1234567890", n.VERGINOSU);
    StrToWideArray(u"S-5", n.BELGENO);
    StrToWideArray(u"Cad. 1", n.ADRES1);
    StrToWideArray(u"No 2", n.ADRES2);
    n.TUTARI = tutar;
    n.VADE = at(2027, 2, 28);
    return n;
}

inline TVisaTahsilatRec visa(double tutar)
{
    TVisaTahsilatRec v{};
    StrToWideArray(u"GAR", v.BANKAKODU);
    StrToWideArray(u"Bonus", v.KARTADI);
    StrToWideArray(u"4111********1111", v.KARTNOSU);
    StrToWideArray(u"ONAY1", v.BELGENO);
    StrToWideArray(u"778899", v.ONAYKODU);
    v.SONKULLANMATARIHI = at(2028, 5, 31);
    v.TAKSITSAYISI = 3;
    v.TUTARI = tutar;
    return v;
}

// A script the connector generated, named for the live layer.
struct Generated {
    QString name;
    QString sql;
};
// Every import kind and every export and list query, as a recording
// session received them.
std::vector<Generated> generatedScripts();

} // namespace vegatest
