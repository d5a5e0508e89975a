#pragma once
// The records of the VEGA vehicle loading: one sales invoice offered for
// loading, and each of its lines with the quantity still to load.
#include "RecordLayout.h"

#define KV_FIELDS_TYuklemeFaturaBaslikRec(F, G) \
    F(Int32, BASLIKID, 0)                       \
    F(Wide, FIRMAADI, 4)
KV_RECORD(TYuklemeFaturaBaslikRec, 516, KV_FIELDS_TYuklemeFaturaBaslikRec)

#define KV_FIELDS_TYuklemeFaturaSatirRec(F, G) \
    F(Int32, DETAYID, 0)                       \
    F(Wide, STOKKODU, 4)                       \
    F(Wide, CINSI, 516)                        \
    F(Short, BARKOD, 1028)                     \
    F(Short, BIRIMADI, 1158)                   \
    F(Double, MIKTAR, 1288)
KV_RECORD(TYuklemeFaturaSatirRec, 1296, KV_FIELDS_TYuklemeFaturaSatirRec)
