/*
 * Builds records with fixed field values and writes them one after another into a memory stream
 * that stands for a handheld's upload. The record functions return independent values and share no
 * state, so a test can change a field before writing the record. Stream order is argument order,
 * and nothing here reconciles a header with its lines: counts and totals are whatever the caller
 * passes.
 */
#pragma once
// Handheld documents for the connectors' import tests: one invoice, transfer
// and collection with every field an importer reads, so that each connector
// is shown the same documents.
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "MemoryStream.h"

#include <QDateTime>

#include <initializer_list>

namespace testkit::documents {

template <class R>
void put(MemoryStream &S, const R &r)
{
    S.WriteRecord(r);
}

// A document as the handheld streams it: its header, then its lines.
template <class H, class L>
MemoryStream document(const H &header, std::initializer_list<L> lines)
{
    // The lines share one type L, so records of mixed types go through stream() instead. A bare {}
    // gives the compiler no L to deduce; a document without lines must name its template
    // arguments.
    MemoryStream S;
    put(S, header);
    for (const L &l : lines)
        put(S, l);
    return S;
}

// Records one after another in a stream, as the handheld writes them.
template <class... R>
MemoryStream stream(const R &...records)
{
    // The comma fold writes strictly left to right; with no arguments the stream stays empty.
    MemoryStream S;
    (put(S, records), ...);
    return S;
}

// Leaving out the time gives midnight, so at(2026, 12, 26, 6) is 06:00 that day. The date must
// exist, as QDateTime is invalid otherwise.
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
    // The apostrophe would end a SQL literal early unless it is doubled or bound.
    StrToWideArray(u"O'Brien teslim", h.ACIKLAMA);
    h.TARIH = at(2026, 12, 16);
    // Unlike TARIH, this value carries a time of day.
    h.VADE = at(2026, 12, 26, 6);
    h.ALTISKONTO1Y = 5;
    h.ALTISKONTO2Y = 2.5;
    StrToWideArray(u"BÖLGE1", h.OZELKOD1);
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
    // The same DEPOID and PERSONELID as in faturaBaslik(); change them together.
    l.DEPOID = 3;
    l.PERSONELID = 12;
    StrToWideArray(u"satır", l.ACIKLAMA);
    return l;
}

// A transfer from warehouse `from` to warehouse `to`.
inline TDepoHareketBaslikRec depoBaslik(int from = 1, int to = 4)
{
    TDepoHareketBaslikRec h{};
    h.TUTARI = 40;
    StrToWideArray(u"DH-7", h.BELGENO);
    h.TARIH = at(2026, 12, 15);
    h.DEPOID = from;
    h.GIRDEPOID = to;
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
    // Fixed whatever miktar is, and not derived from the header's TUTARI of 40.
    l.KDVTUTARI = 1234.6;
    return l;
}

inline TCariIslemSatirRec tahsilatSatir(CollectionLineKind kind, double tutar)
{
    TCariIslemSatirRec l{};
    l.TUTAR = tutar;
    l.lineKind = int(kind);
    return l;
}

// Two lines of 10 and 15 need tahsilatBaslik(2, 25).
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
    // İ and ş lie outside Latin-1, so a narrowing conversion would lose them.
    StrToWideArray(u"İzmir", n.KESIDEYERI);
    StrToWideArray(u"Ayşe", n.KESIDEEDEN);
    n.KESIDETARIHI = at(2026, 12, 2);
    StrToWideArray(u"İzmir", n.SEHIR);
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
    v.SONKULLANMATARIHI = at(2028, 5, 31);
    // TUTARI is not divided by this: visa(300) stores 300 beside 3.
    v.TAKSITSAYISI = 3;
    v.TUTARI = tutar;
    return v;
}

} // namespace testkit::documents
