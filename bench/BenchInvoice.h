#pragma once
// The sales invoice the 4M1A benches import: ten lines, one customer,
// salesman and warehouse, its number n a minute after the one before, so that
// the duplicate log takes none of them for a copy of another.
#include "DateTime.h"
#include "FixedText.h"
#include "IncomingRecords.h"
#include "MemoryStream.h"

#include <QDateTime>

namespace benchfb {

inline TStream tenLineInvoice(int n)
{
    TFaturaBaslikRec h{};
    h.CARIID = 1;
    h.PERSONELID = 5;
    h.DEPOID = 1;
    h.TARIH = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    h.KAYITTARIHI = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(60LL * n));
    h.TUTARI = 2000 + n;
    TFaturaSatirRec l{};
    l.STOKID = 1;
    l.BIRIMID = 1;
    l.MIKTARI = 2;
    l.KDV = 18;
    l.FIYATI = 100;
    StrToShortWideArray(u"ADET", l.BIRIM);
    TStream s;
    s.WriteRecord(h);
    for (int k = 1; k <= 10; ++k) {
        l.SIRANO = k;
        s.WriteRecord(l);
    }
    return s;
}

} // namespace benchfb
