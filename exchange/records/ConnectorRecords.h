/*
 * Describes records as lists of fields at fixed byte offsets, which KV_RECORD receives with the
 * record's name and total size. An F entry gives a type, a name and an offset; a G entry gives a
 * gap's name, offset and length. The entries leave no holes: each starts where the one before it
 * ends and the last ends at the total size, with Short taking 130 bytes and Wide 512. Some gaps
 * are there for alignment: in TStokSatisFiyatRec the text ends at 138, and six bytes bring the
 * next double to 144. Resizing or inserting a field therefore shifts every later offset and the
 * total.
 */
#pragma once
// The handheld records that only some connectors write or read, and the
// replies of the new-card imports.
#include "RecordLayout.h"

// One colour or pattern code.
#define KV_FIELDS_TRenkDesenRec(F, G) \
    F(Int32, ID, 0)                   \
    F(Short, KOD, 4)                  \
    F(Short, ACIKLAMA, 134)
// The numbers can be checked by adding: ID takes bytes 0 to 3, KOD the 130 bytes from 4, ACIKLAMA
// the 130 bytes from 134, and 134 + 130 gives the 264 passed here. No gap is listed because UTF-16
// text needs only even offsets, and 264 is already a multiple of the four bytes that ID aligns to.
// TMuadilKodRec shows the other case: its text ends at 146, so a two-byte G entry rounds the
// record up to 148. Widening KOD would move ACIKLAMA and the total as well, so these numbers
// change together.
KV_RECORD(TRenkDesenRec, 264, KV_FIELDS_TRenkDesenRec)

// One currency.
#define KV_FIELDS_TDovizRec(F, G) \
    F(Int32, ID, 0)               \
    F(Short, SEMBOL, 4)           \
    F(Short, ACIKLAMA, 134)       \
    F(Double, ALISKURU, 264)      \
    F(Double, SATISKURU, 272)
KV_RECORD(TDovizRec, 280, KV_FIELDS_TDovizRec)

// One customer with an open balance.
#define KV_FIELDS_TBorcVadesiRec(F, G) \
    F(Int32, KARTNO, 0)                \
    G(reserved4, 4, 4)                 \
    F(DateTime, ORTALAMAVADE, 8)       \
    F(Double, BAKIYE, 16)
KV_RECORD(TBorcVadesiRec, 24, KV_FIELDS_TBorcVadesiRec)

// One line of a detailed customer statement.
#define KV_FIELDS_TDetayEkstreRec(F, G) \
    F(DateTime, TARIH, 0)               \
    F(Short, ISLEM, 8)                  \
    F(Short, ISLEMADI, 138)             \
    F(Short, BELGENO, 268)              \
    F(Short, BIRIMADI, 398)             \
    F(Wide, MALINCINSI, 528)            \
    F(Wide, STOKKODU, 1040)             \
    F(Double, ALACAK, 1552)             \
    F(Double, BORC, 1560)               \
    F(Double, MIKTAR, 1568)             \
    F(Double, BIRIMFIYATI, 1576)
KV_RECORD(TDetayEkstreRec, 1584, KV_FIELDS_TDetayEkstreRec)

// One line of an ERP document; the first 512 bytes stay zero.
#define KV_FIELDS_TFaturaDetayRec(F, G) \
    G(reserved0, 0, 512)                \
    F(Wide, STOKKODU, 512)              \
    F(Wide, CINSI, 1024)                \
    F(Short, BIRIMADI, 1536)            \
    G(reserved1666, 1666, 6)            \
    F(Double, ISKONTO1, 1672)           \
    F(Double, ISKONTO2, 1680)           \
    F(Double, ISKONTO3, 1688)           \
    F(Double, ISKONTO4, 1696)           \
    F(Double, FIYATI, 1704)             \
    F(Double, TUTARI, 1712)             \
    F(Double, MIKTARI, 1720)
KV_RECORD(TFaturaDetayRec, 1728, KV_FIELDS_TFaturaDetayRec)

// One alternative barcode of a unit.
#define KV_FIELDS_TMuadilKodRec(F, G) \
    F(Int32, RENK, 0)                 \
    F(Int32, DESEN, 4)                \
    F(Int32, BEDEN, 8)                \
    F(Int32, BIRIMKARTNO, 12)         \
    F(Short, BARKOD, 16)              \
    G(reserved146, 146, 2)
KV_RECORD(TMuadilKodRec, 148, KV_FIELDS_TMuadilKodRec)

// One stock-movement kind.
#define KV_FIELDS_TStokHareketTanimRec(F, G) \
    F(Int32, ID, 0)                          \
    F(Short, ACIKLAMA, 4)                    \
    G(reserved134, 134, 2)                   \
    F(Int32, GIRIS, 136)
KV_RECORD(TStokHareketTanimRec, 140, KV_FIELDS_TStokHareketTanimRec)

// One overdue document of a customer.
#define KV_FIELDS_TVadesiGecenFaturaRec(F, G) \
    F(Short, BELGENO, 0)                      \
    F(Short, ACIKLAMA, 130)                   \
    F(Int32, KARTNO, 260)                     \
    F(Int32, GUN, 264)                        \
    G(reserved268, 268, 4)                    \
    F(Double, TUTARI, 272)                    \
    F(Double, ODENEN, 280)                    \
    F(Double, KALAN, 288)                     \
    F(DateTime, TARIH, 296)                   \
    F(DateTime, VADE, 304)
KV_RECORD(TVadesiGecenFaturaRec, 312, KV_FIELDS_TVadesiGecenFaturaRec)

// One past sale of a unit to a customer.
#define KV_FIELDS_TStokSatisFiyatRec(F, G) \
    F(DateTime, TARIH, 0)                  \
    F(Short, BELGENO, 8)                   \
    G(reserved138, 138, 6)                 \
    F(Double, MIKTARI, 144)                \
    F(Double, FIYATI, 152)
KV_RECORD(TStokSatisFiyatRec, 160, KV_FIELDS_TStokSatisFiyatRec)

// One incoming bank transfer.
#define KV_FIELDS_TGelenHavaleRec(F, G) \
    F(Int32, CARIID, 0)                 \
    F(Int32, PERSONELID, 4)             \
    F(Int32, BANKA, 8)                  \
    G(reserved12, 12, 4)                \
    F(DateTime, TARIH, 16)              \
    F(Wide, ACIKLAMA, 24)               \
    F(Double, TUTAR, 536)
KV_RECORD(TGelenHavaleRec, 544, KV_FIELDS_TGelenHavaleRec)

// A customer created on the handheld.
#define KV_FIELDS_TYeniCariRec(F, G) \
    F(Short, FIRMAKODU, 0)           \
    F(Short, FIRMAADI, 130)          \
    F(Short, FIRMAUNVANI, 260)       \
    F(Short, VERGIDAIRESI, 390)      \
    F(Short, VERGINO, 520)           \
    F(Short, SEHIR, 650)             \
    F(Short, ILCE, 780)              \
    F(Short, TELEFON1, 910)          \
    F(Short, ADRES, 1040)            \
    F(Short, KOD1, 1170)             \
    F(Short, KOD2, 1300)             \
    F(Short, KOD3, 1430)             \
    F(Short, KOD4, 1560)             \
    G(unread1690, 1690, 130)
KV_RECORD(TYeniCariRec, 1820, KV_FIELDS_TYeniCariRec)

// A stock created on the handheld.
#define KV_FIELDS_TYeniStokRec(F, G) \
    F(Short, STOKKODU, 0)            \
    F(Short, CINSI, 130)             \
    F(Short, BIRIMADI, 260)          \
    F(Short, BARKOD, 390)            \
    F(Short, ETKENMADDE, 520)        \
    F(Short, GRUPADI, 650)           \
    F(Short, KOD1, 780)              \
    F(Short, KOD2, 910)              \
    F(Short, KOD3, 1040)             \
    F(Short, KOD4, 1170)             \
    F(Short, KOD5, 1300)             \
    G(reserved1430, 1430, 2)         \
    F(Double, SATISFIYATI, 1432)     \
    F(Int32, KDV, 1440)              \
    F(Bool, KDVDAHIL, 1444)          \
    G(reserved1445, 1445, 3)
KV_RECORD(TYeniStokRec, 1448, KV_FIELDS_TYeniStokRec)

// A stock created locally on the handheld.
#define KV_FIELDS_TYeniStokLocalRec(F, G) \
    F(Int32, KDV, 0)                      \
    G(unread4, 4, 4)                      \
    F(Double, ALISFIYATI, 8)              \
    F(Double, SATISFIYATI, 16)            \
    F(Short, CINSI, 24)                   \
    F(Short, STOKKODU, 154)               \
    F(Short, BARKOD, 284)                 \
    F(Short, BIRIMADI, 414)               \
    F(Short, ETKENMADDE, 544)             \
    F(Short, GRUPADI, 674)                \
    F(Short, KOD1, 804)                   \
    G(reserved934, 934, 2)
KV_RECORD(TYeniStokLocalRec, 936, KV_FIELDS_TYeniStokLocalRec)

// New sales prices of one unit.
#define KV_FIELDS_TStokFiyatDegistirRec(F, G) \
    F(Double, SATISFIYATI1, 0)                \
    F(Double, SATISFIYATI2, 8)                \
    F(Double, SATISFIYATI3, 16)               \
    F(Double, SATISFIYATI4, 24)               \
    G(unread32, 32, 32)
KV_RECORD(TStokFiyatDegistirRec, 64, KV_FIELDS_TStokFiyatDegistirRec)

// One cash-desk transaction.
#define KV_FIELDS_TKasaIslemRec(F, G) \
    F(DateTime, TARIH, 0)             \
    F(Int32, KASA, 8)                 \
    F(Int32, ISLEM, 12)               \
    F(Int32, PARABIRIMI, 16)          \
    F(Short, ACIKLAMA, 20)            \
    G(reserved150, 150, 2)            \
    F(Double, TUTAR, 152)
KV_RECORD(TKasaIslemRec, 160, KV_FIELDS_TKasaIslemRec)
