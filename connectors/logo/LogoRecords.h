#pragma once
// The record only the LOGO connector writes: one open line of a received
// order, for the handhelds that deliver orders (GENEL/SENDSIPARIS).
#include "RecordLayout.h"

#define KV_FIELDS_TBekleyenSiparisRec(F, G) \
    F(Int32, SIPARISID, 0)                  \
    F(Int32, MUSTERIID, 4)                  \
    F(Int32, SATIRID, 8)                    \
    F(Int32, STOKID, 12)                    \
    F(Int32, BIRIMID, 16)                   \
    F(Int32, KDV, 20)                       \
    F(DateTime, TARIH, 24)                  \
    F(Short, BELGENO, 32)                   \
    G(reserved162, 162, 6)                  \
    F(Double, FIYAT, 168)                   \
    F(Double, KALAN, 176)
KV_RECORD(TBekleyenSiparisRec, 184, KV_FIELDS_TBekleyenSiparisRec)
