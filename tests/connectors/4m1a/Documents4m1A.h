#pragma once
// The handheld documents the 4M1A import tests send: an invoice, a collection
// with its cheques and cards, an incoming bank transfer and a warehouse
// transfer, for customer 1 and salesman 5 of the fixture.
#include "ConnectorRecords.h"
#include "FixedText.h"
#include "IncomingRecords.h"
#include "StreamTestSupport.h"

#include <QDateTime>

#include <vector>

namespace fourm1atest {

using streamtest::dt;

// The day of every document.
inline const QDate kDay(2026, 12, 16);

// Documents a minute apart: the duplicate log takes copies within one minute
// for the same document.
inline TFaturaBaslikRec invoiceHeader(int minute = 4)
{
    TFaturaBaslikRec h{};
    h.CARIID = 1;
    h.TUTARI = 171;
    StrToWideArray(u"F-100", h.BELGENO);
    StrToWideArray(u"Test 'satış'", h.ACIKLAMA);
    h.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    h.ALTISKONTO1Y = 10;
    h.ALTISKONTO1 = 17.1;
    StrToWideArray(u"OK1", h.OZELKOD1);
    StrToWideArray(u"OK2", h.OZELKOD2);
    StrToWideArray(u"OK5", h.OZELKOD5);
    h.DEPOID = 2;
    h.PERSONELID = 5;
    h.KDV = 27.7;
    h.KAYITTARIHI = dt(QDateTime(kDay, QTime(15, minute, 5)));
    return h;
}

// The duplicate log's count of rows of the sales invoice `invoiceHeader(minute)`.
inline QString invoiceLogRowCount(int minute)
{
    return QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 12 AND PERSONEL = 5 AND TARIH = "
                          "'2026-12-16 15:%1:05'")
        .arg(minute);
}

inline TFaturaSatirRec invoiceLine(const char16_t *unit = u"ADET")
{
    TFaturaSatirRec l{};
    l.STOKID = 1;
    l.BIRIMID = 1;
    l.MIKTARI = 2;
    l.KDV = 18;
    l.ISKONTO1 = 10;
    l.ISKONTO2 = 5;
    l.FIYATI = 100;
    l.SIRANO = 1;
    StrToShortWideArray(unit, l.BIRIM);
    return l;
}

inline TStream invoice(const TFaturaBaslikRec &h, const std::vector<TFaturaSatirRec> &lines)
{
    TStream s;
    s.WriteRecord(h);
    for (const TFaturaSatirRec &l : lines)
        s.WriteRecord(l);
    s.SetPosition(0);
    return s;
}

inline TCariIslemBaslikRec collectionHeader(int lines, double total, int minute = 10)
{
    TCariIslemBaslikRec h{};
    h.lineCount = lines;
    StrToWideArray(u"Tahsilat notu", h.ACIKLAMA);
    StrToWideArray(u"T-7", h.BELGENO);
    h.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    h.CARIID = 1;
    h.PERSONELID = 5;
    h.TUTAR = total;
    StrToWideArray(u"handheld name", h.OZELKOD1);
    StrToWideArray(u"OK2", h.OZELKOD2);
    StrToWideArray(u"OK3", h.OZELKOD3);
    StrToWideArray(u"OK4", h.OZELKOD4);
    StrToWideArray(u"OK5", h.ISLEMOZELKOD);
    h.KAYITTARIHI = dt(QDateTime(kDay, QTime(9, minute, 30)));
    h.KASAID = 1;
    return h;
}

inline TCariIslemSatirRec payment(int kind, double amount)
{
    TCariIslemSatirRec l{};
    l.lineKind = kind;
    l.TUTAR = amount;
    return l;
}

inline TCekRec cheque(const char16_t *no, double amount)
{
    TCekRec c{};
    StrToWideArray(u"Ziraat", c.BANKA);
    StrToWideArray(u"Şişli", c.SUBE);
    StrToWideArray(u"HS-1", c.HESAPNO);
    StrToWideArray(no, c.BELGENO);
    c.TUTARI = amount;
    c.VADE = dt(QDateTime(QDate(2027, 2, 1), QTime(0, 0)));
    return c;
}

inline TVisaTahsilatRec card(const char16_t *bank, double amount)
{
    TVisaTahsilatRec v{};
    StrToWideArray(bank, v.BANKAKODU);
    v.TUTARI = amount;
    return v;
}

inline TGelenHavaleRec bankTransfer(int minute, double amount)
{
    TGelenHavaleRec t{};
    t.CARIID = 1;
    t.PERSONELID = 5;
    t.BANKA = 1;
    t.TARIH = dt(QDateTime(kDay, QTime(11, minute, 0)));
    StrToWideArray(u"Fatura ödemesi", t.ACIKLAMA);
    t.TUTAR = amount;
    return t;
}

// From warehouse 1 to warehouse 2.
inline TDepoHareketBaslikRec transferHeader()
{
    TDepoHareketBaslikRec h{};
    h.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    h.DEPOID = 1;
    h.GIRDEPOID = 2;
    h.PERSONELID = 5;
    h.KAYITTARIHI = dt(QDateTime(kDay, QTime(16, 0, 0)));
    return h;
}

inline TDepoHareketSatirRec transferLine(int stok, int unit, double quantity)
{
    TDepoHareketSatirRec l{};
    l.STOKID = stok;
    l.BIRIMID = unit;
    l.MIKTAR = quantity;
    l.KDV = 18;
    StrToShortWideArray(u"ADET", l.BIRIM);
    return l;
}
// A visit, a GPS point and an activity-log entry of salesman 5 at customer 1.
inline TZiyaretRec visitAt(const QDateTime &at, const QString &note)
{
    TZiyaretRec r{};
    r.PERSONEL = 5;
    r.CARIID = 1;
    r.TARIH = dt(at);
    StrToWideArray(note, r.ACIKLAMA);
    return r;
}

inline TGPSDataRec gpsPoint(const QDateTime &at, const QString &address)
{
    TGPSDataRec g{};
    g.TARIH = dt(at);
    g.PLASIYER = 5;
    g.CARIID = 1;
    g.LONGITUDE = 29.0123456;
    g.LATITUDE = 41.25;
    StrToWideArray(address, g.ADRES);
    return g;
}

// A visit (operation 2 of module 14) of 12.50.
inline TLOGRec logEntry(const QDateTime &at)
{
    TLOGRec l{};
    l.TARIH = dt(at);
    l.ISLEM = 2;
    l.MODUL = 14;
    l.PLASIYER = 5;
    l.CARIID = 1;
    l.ISLEMTUTARI = 12.5;
    l.LONGITUDE = 29.5;
    l.LATITUDE = 41.25;
    return l;
}

} // namespace fourm1atest
