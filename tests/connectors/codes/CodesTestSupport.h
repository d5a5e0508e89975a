#pragma once
// The Codes connector in a temporary program folder, connected to a recording
// session: the tests give the rows the ERP answers and read the statements
// the connector sent. Every statement a test makes it send is put through the
// structural check against the Codes schema fixture when the test ends.
#include "CodesTables.h"
#include "ConnectorTestKit.h"
#include "IncomingRecords.h"
#include "kvCodesDM.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace codestest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s = testkit::erpSchema("codes", CodesTables::catalogue());
    return s;
}

// A connector with the given settings-file text (the DATABASE section names
// the firm database unless the text has one of its own).
struct Codes : testkit::ConnectorUnderTest<TkvCodesDataMod> {
    explicit Codes(const QByteArray &settings = "[CODES]\r\nUSER=7\r\n")
        : ConnectorUnderTest(settings.contains("[DATABASE]")
                                 ? settings
                                 : settings + "\r\n[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\nUSER=sa\r\n"
                                              "FIRMAADI=001\r\nDONEMADI=2026\r\n")
    {
    }
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
};

// Readable and writable by the file's owner, by nobody else.
inline bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && (p & QFileDevice::ReadOwner) && !(p & others);
}

// A test of the connector: its statements pass the structural check.
class CodesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (c)
            c->expectSound();
    }
    Codes &make(const QByteArray &settings = "[CODES]\r\nUSER=7\r\n")
    {
        c.reset(); // its program folder is given up before the next one is taken
        c = std::make_unique<Codes>(settings);
        c->connect();
        return *c;
    }
    std::unique_ptr<Codes> c;
};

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
    h.ALTISKONTO2Y = 2.5;
    StrToWideArray(u"BÖLGE1", h.OZELKOD1);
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
    return l;
}

inline TDepoHareketBaslikRec depoBaslik()
{
    TDepoHareketBaslikRec h{};
    h.TUTARI = 40;
    StrToWideArray(u"DH-7", h.BELGENO);
    h.TARIH = at(2026, 12, 15);
    h.DEPOID = 1;
    h.GIRDEPOID = 4;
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
    return l;
}

inline TCariIslemSatirRec tahsilatSatir(CollectionLineKind kind, double tutar)
{
    TCariIslemSatirRec l{};
    l.TUTAR = tutar;
    l.lineKind = int(kind);
    return l;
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
    h.KAYITTARIHI = at(2026, 12, 14, 10, 0, 0);
    return h;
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

inline TVisaTahsilatRec visa(double tutar)
{
    TVisaTahsilatRec v{};
    StrToWideArray(u"POS-1", v.BANKAKODU);
    StrToWideArray(u"Bonus", v.KARTADI);
    StrToWideArray(u"4111********1111", v.KARTNOSU);
    StrToWideArray(u"ONAY1", v.BELGENO);
    StrToWideArray(u"778899", v.ONAYKODU);
    v.TUTARI = tutar;
    return v;
}

// A script the connector generated, named for the live layer.
struct Generated {
    QString name;
    QString sql;
};
// The import scripts of both editions and the export queries, as a
// recording session received them.
std::vector<Generated> generatedScripts();

} // namespace codestest
