/*
 * Fixes the byte layout of what an export fills and writes to the stream, using the same F, G and
 * KV_RECORD scheme as the incoming records. Fields are set by name, and the whole record then goes
 * out as one block, reserved spans included; filling it through WriteRecordInPlace starts from
 * zeros, so whatever is not set is sent as zero. Sizes decide where the next record starts: ten
 * TPersonelRec take 276480 bytes. Most sizes are multiples of 8, but TBayrakKodRec has 516 bytes,
 * so an odd number of them leaves the position off such a multiple and can send the next in-place
 * write through its scratch copy.
 */
#pragma once
// The master-data records the exports write for the handhelds, common to the
// engine and every connector. Sizes and offsets are what the handhelds read.
#include "RecordLayout.h"

// The send header that StartSend writes once; counts use the exports' filters.
#define KV_FIELDS_TStartSendRec(F, G) \
    F(Int32, CARI, 0)                 \
    F(Int32, STOK, 4)                 \
    F(Int32, PICTURE, 8)              \
    F(Int32, BIRIM, 12)               \
    F(Int32, PERSONEL, 16)            \
    F(Int32, DEPO, 20)                \
    F(Int32, flagCodes, 24)           \
    F(Int32, KASA, 28)                \
    F(Int32, designs, 32)             \
    F(Int32, BANKA, 36)               \
    F(Int32, cardAgreements, 40)      \
    F(Int32, connectorFlag, 44)       \
    F(Int32, cardPriceChange, 48)     \
    F(Int32, cardPriceGroup, 52)      \
    F(Int32, gpsCheck, 56)            \
    F(Int32, dueDateCheck, 60)        \
    F(Int32, dueDateDays, 64)         \
    G(reserved68, 68, 4)              \
    F(Double, cardCommission, 72)
// Seventeen Int32 fields fill bytes 0 to 67, the reserved 4 bytes lift the next offset to 72, a
// multiple of 8, and the Double cardCommission ends the record at 80. Counts and settings share
// the same kind and width, so exchanging two neighbours such as dueDateCheck and dueDateDays would
// keep the size at 80 while the handheld read each value as the other. A new field moves the
// offsets behind it and the start of the records that follow, so it can only be added together
// with a matching change on the handheld.
KV_RECORD(TStartSendRec, 80, KV_FIELDS_TStartSendRec)

// Customer.
#define KV_FIELDS_TCariRec(F, G)  \
    F(Short, FIRMAKODU, 0)        \
    F(Wide, FIRMAADI, 130)        \
    F(Wide, FIRMAUNVANI, 642)     \
    F(Short, YETKILI, 1154)       \
    F(Int32, FIRMATIPI, 1284)     \
    F(DateTime, KAYITTARIHI, 1288) \
    F(Int32, DELETED, 1296)       \
    G(reserved1300, 1300, 4)      \
    F(Double, BAKIYE, 1304)       \
    F(Short, VERGIDAIRESI, 1312)  \
    F(Short, VERGINO, 1442)       \
    F(Short, KOD1, 1572)          \
    F(Short, KOD2, 1702)          \
    F(Short, KOD3, 1832)          \
    F(Short, KOD4, 1962)          \
    F(Short, KOD5, 2092)          \
    F(Short, EMAIL, 2222)         \
    F(Short, URL, 2352)           \
    F(Short, TELEFON1, 2482)      \
    F(Short, TELEFON2, 2612)      \
    F(Short, TELEFON3, 2742)      \
    F(Short, FAKS, 2872)          \
    G(reserved3002, 3002, 6)      \
    F(Double, RISKLIMITI, 3008)   \
    F(Int32, DOVIZID, 3016)       \
    F(Short, SATISISKONTO, 3020)  \
    G(reserved3150, 3150, 2)      \
    F(Double, TLBAKIYE, 3152)     \
    F(Double, VADEFARKI, 3160)    \
    F(Int32, SATISYAPILMASIN, 3168) \
    F(Int32, KARTNO, 3172)        \
    F(Int32, OPSIYONGUN, 3176)    \
    F(Short, SEHIR, 3180)         \
    F(Short, GRUPADI, 3310)       \
    F(Short, ILCE, 3440)          \
    G(reserved3570, 3570, 2)      \
    F(Int32, ANAHESAP, 3572)      \
    F(Short, BARKOD, 3576)        \
    G(reserved3706, 3706, 2)      \
    F(Int32, FIYATGRUBU, 3708)    \
    F(Short, ALISISKONTO, 3712)   \
    F(Short, ULKE, 3842)          \
    F(Short, POSTAKODU, 3972)     \
    F(Short, ADRES, 4102)         \
    F(Int32, EFATURACARI, 4232)   \
    G(reserved4236, 4236, 4)
KV_RECORD(TCariRec, 4240, KV_FIELDS_TCariRec)

// Product.
#define KV_FIELDS_TStokRec(F, G)   \
    F(Wide, CINSI, 0)              \
    F(Short, STOKKODU, 512)        \
    G(reserved642, 642, 6)         \
    F(Double, GIREN, 648)          \
    F(Double, CIKAN, 656)          \
    F(DateTime, KAYITTARIHI, 664)  \
    F(Int32, DELETED, 672)         \
    F(Short, KOD1, 676)            \
    F(Short, KOD2, 806)            \
    F(Short, KOD3, 936)            \
    F(Short, KOD4, 1066)           \
    F(Short, KOD5, 1196)           \
    G(reserved1326, 1326, 2)       \
    F(Int32, ANABIRIM, 1328)       \
    F(Int32, KDV, 1332)            \
    F(Int32, KDVDAHIL, 1336)       \
    F(Int32, STOKTIPI, 1340)       \
    F(Int32, KARTNO, 1344)         \
    G(reserved1348, 1348, 4)       \
    F(DateTime, SATF1DTARIH, 1352) \
    F(DateTime, SATF2DTARIH, 1360) \
    F(DateTime, SATF3DTARIH, 1368) \
    F(DateTime, SATF4DTARIH, 1376) \
    F(Short, ETKENMADDE, 1384)     \
    F(Short, GRUPADI, 1514)        \
    F(Int32, IKRAM, 1644)          \
    F(Double, OTVYUZDE, 1648)      \
    F(Double, MALIYET, 1656)
KV_RECORD(TStokRec, 1664, KV_FIELDS_TStokRec)

// One unit of a product with its barcode and prices.
#define KV_FIELDS_TBirimRec(F, G)     \
    F(Int32, STOKID, 0)               \
    G(reserved4, 4, 4)                \
    F(DateTime, KAYITTARIHI, 8)       \
    F(Short, BARKOD, 16)              \
    F(Short, BIRIMADI, 146)           \
    G(reserved276, 276, 4)            \
    F(Double, SATISFIYATI1, 280)      \
    F(Double, SATISFIYATI2, 288)      \
    F(Double, SATISFIYATI3, 296)      \
    F(Double, SATISFIYATI4, 304)      \
    F(Double, SATISFIYATI5, 312)      \
    F(Int32, SATISFIYATIPB1, 320)     \
    F(Int32, SATISFIYATIPB2, 324)     \
    F(Int32, SATISFIYATIPB3, 328)     \
    F(Int32, SATISFIYATIPB4, 332)     \
    F(Int32, SATISFIYATIPB5, 336)     \
    G(reserved340, 340, 4)            \
    F(Double, ALISFIYATI1, 344)       \
    F(Double, ALISFIYATI2, 352)       \
    F(Double, ALISFIYATI3, 360)       \
    F(Double, ALISFIYATI4, 368)       \
    F(Double, ALISFIYATI5, 376)       \
    F(Int32, ALISFIYATIPB1, 384)      \
    F(Int32, ALISFIYATIPB2, 388)      \
    F(Int32, ALISFIYATIPB3, 392)      \
    F(Int32, ALISFIYATIPB4, 396)      \
    F(Int32, ALISFIYATIPB5, 400)      \
    G(reserved404, 404, 4)            \
    F(Double, CARPAN, 408)            \
    F(Int32, KARTNO, 416)             \
    G(reserved420, 420, 4)            \
    F(Double, EN, 424)                \
    F(Double, BOY, 432)               \
    F(Double, YUKSEKLIK, 440)         \
    F(Int32, PLUNO, 448)              \
    G(reserved452, 452, 4)            \
    F(Double, MINUMUMFIYAT, 456)      \
    F(Int32, MINUMUMFIYATPB, 464)     \
    G(reserved468, 468, 4)            \
    F(Double, MAXIMUMFIYAT, 472)      \
    F(Int32, MAXIMUMFIYATPB, 480)     \
    F(Int32, EXTERNALDBIND, 484)      \
    F(Double, SATISINDIRIM, 488)
KV_RECORD(TBirimRec, 496, KV_FIELDS_TBirimRec)

// Warehouse.
#define KV_FIELDS_TDepoRec(F, G)   \
    F(Wide, KOD, 0)                \
    F(Wide, ACIKLAMA, 512)         \
    F(Int32, DELETED, 1024)        \
    G(reserved1028, 1028, 4)       \
    F(DateTime, KAYITTARIHI, 1032) \
    F(Int32, KARTNO, 1040)         \
    G(reserved1044, 1044, 4)
KV_RECORD(TDepoRec, 1048, KV_FIELDS_TDepoRec)

// Salesman with his handheld settings.
#define KV_FIELDS_TPersonelRec(F, G)       \
    F(Wide, AD, 0)                         \
    F(Wide, SOYAD, 512)                    \
    F(Wide, ADRES, 1024)                   \
    F(Wide, TELEFON1, 1536)                \
    F(Wide, TELEFON2, 2048)                \
    F(Wide, SICILNO, 2560)                 \
    F(Wide, KIMLIKNO, 3072)                \
    F(Wide, UYRUGU, 3584)                  \
    F(Wide, KANGRUBU, 4096)                \
    F(Wide, MESLEGI, 4608)                 \
    F(Wide, TAHSILI, 5120)                 \
    F(Wide, EHLIYETSINIFI, 5632)           \
    F(Wide, EHLIYETNO, 6144)               \
    F(Wide, BANKA, 6656)                   \
    F(Wide, BANKASUBE, 7168)               \
    F(Wide, BANKAHESAPNO, 7680)            \
    F(DateTime, ISEGIRISTARIHI, 8192)      \
    F(Wide, GOREVI, 8200)                  \
    F(Wide, SSKSICILNO, 8712)              \
    F(Wide, CINSIYET, 9224)                \
    F(Wide, MEDENIHAL, 9736)               \
    F(Int32, COCUKSAYISI, 10248)           \
    G(reserved10252, 10252, 4)             \
    F(DateTime, ISTENCIKISTARIHI, 10256)   \
    F(Wide, CIKISNEDENI, 10264)            \
    F(Wide, BABAADI, 10776)                \
    F(Wide, ANAADI, 11288)                 \
    F(DateTime, DOGUMTARIHI, 11800)        \
    F(Wide, DOGUMYERI, 11808)              \
    F(Wide, NUFUSSERINO, 12320)            \
    F(Wide, NUFUSIL, 12832)                \
    F(Wide, NUFUSILCE, 13344)              \
    F(Wide, NUFUSMAHKOY, 13856)            \
    F(Wide, NUFUSCILTNO, 14368)            \
    F(Wide, NUFUSAILESIRANO, 14880)        \
    F(Wide, NUFUSSIRANO, 15392)            \
    F(Wide, DINI, 15904)                   \
    F(Wide, VERYER, 16416)                 \
    F(DateTime, VERTARIH, 16928)           \
    F(Wide, EMAIL, 16936)                  \
    F(Wide, WEB, 17448)                    \
    F(Int32, ASKERLIKYAPTI, 17960)         \
    F(Wide, ILKSOYADI, 17964)              \
    F(Wide, ONISUNVANI, 18476)             \
    F(Wide, ONISADRESI, 18988)             \
    F(Wide, ONISTEL, 19500)                \
    F(Int32, BOY, 20012)                   \
    F(Int32, KILO, 20016)                  \
    G(reserved20020, 20020, 4)             \
    F(DateTime, KAYITTARIHI, 20024)        \
    F(Int32, DELETED, 20032)               \
    F(Int32, AKTIF, 20036)                 \
    F(Wide, KOD1, 20040)                   \
    F(Wide, KOD2, 20552)                   \
    F(Wide, KOD3, 21064)                   \
    F(Wide, KOD4, 21576)                   \
    F(Wide, KOD5, 22088)                   \
    F(Wide, DEPARTMAN, 22600)              \
    F(Int32, KARTNO, 23112)                \
    F(Int32, PERSONELTIP, 23116)           \
    F(Int32, DEPOKARTNO, 23120)            \
    F(Int32, FIATGRUBU, 23124)             \
    F(Int32, SILME, 23128)                 \
    F(Int32, PRINTER, 23132)               \
    F(Int32, TURKCEPRINTER, 23136)         \
    F(Int32, BAUDRATE, 23140)              \
    F(Wide, TERMINALDIZINI, 23144)         \
    F(Int32, ISKONTOYAPAR, 23656)          \
    F(Int32, FIATDEGISTIRIR, 23660)        \
    F(Int32, EKSISATISYAPAR, 23664)        \
    F(Int32, OPSIYONDEGISTIRIR, 23668)     \
    F(Int32, ROOTAUY, 23672)               \
    F(Int32, ROOTDISITAHSILAT, 23676)      \
    F(Int32, ROOTDISISIPARIS, 23680)       \
    F(Int32, RAFKONTROL, 23684)            \
    F(Wide, COMPORT, 23688)                \
    F(Wide, MUSTERISIRALAMA, 24200)        \
    F(Int32, MUSTERIDOLDUR, 24712)         \
    F(Int32, STOKDOLDUR, 24716)            \
    F(Int32, ILKFATURANO, 24720)           \
    F(Int32, ILKIRSALIYENO, 24724)         \
    F(Wide, UYARIACIKLAMA, 24728)          \
    F(Wide, ISLEMUYARISI, 25240)           \
    F(Double, MAAS, 25752)                 \
    F(Int32, MAASTIPI, 25760)              \
    F(Wide, KULLANICIADI, 25764)           \
    F(Wide, PASSWORD, 26276)               \
    F(Int32, PRIMORANI, 26788)             \
    F(Int32, KASAKARTNO, 26792)            \
    F(Int32, IADEDEPOKARTNO, 26796)        \
    F(Int32, DEPO, 26800)                  \
    F(Int32, ENTEGRE, 26804)               \
    F(Double, AILEGECIMINDIRIMI, 26808)    \
    F(Double, MAXISKONTO, 26816)           \
    F(Double, KAPASITE, 26824)             \
    F(Short, BELGEBASLIK, 26832)           \
    F(Short, EARSIVBELGEBASLIK, 26962)     \
    F(Int32, FATURANO, 27092)              \
    F(Int32, EARSIVFATURANO, 27096)        \
    F(Int32, THSILATNO, 27100)             \
    F(Double, SATISLIMITI, 27104)          \
    F(Int32, FIYATAKKKOMISYONEKLE, 27112)  \
    F(Int32, KKKOMISYONKULLAN, 27116)      \
    F(Short, NAKLIYECI, 27120)             \
    F(Short, PLAKA, 27250)                 \
    F(Short, DORSEPLAKA, 27380)            \
    F(Short, EIRSALIYEBELGEBASLIK, 27510)  \
    F(Int32, EIRSALIYENO, 27640)           \
    G(reserved27644, 27644, 4)
KV_RECORD(TPersonelRec, 27648, KV_FIELDS_TPersonelRec)

// Bank account.
#define KV_FIELDS_TBankaRec(F, G)  \
    F(Wide, BANKAKODU, 0)          \
    F(Wide, BANKAADI, 512)         \
    F(Wide, MUDUR, 1024)           \
    F(Wide, MUDURCEPTEL, 1536)     \
    F(Wide, YETKILI, 2048)         \
    F(Wide, TELEFON, 2560)         \
    F(Wide, FAX, 3072)             \
    F(Wide, HESAPNO, 3584)         \
    F(Int32, DOVIZID, 4096)        \
    F(Wide, KOD1, 4100)            \
    F(Wide, KOD2, 4612)            \
    F(Wide, KOD3, 5124)            \
    F(Wide, KOD4, 5636)            \
    F(Wide, KOD5, 6148)            \
    F(Int32, KOMISYON, 6660)       \
    F(Wide, ADRES, 6664)           \
    F(Wide, SUBE, 7176)            \
    F(Int32, DELETED, 7688)        \
    G(reserved7692, 7692, 4)       \
    F(DateTime, KAYITTARIHI, 7696) \
    F(Int32, KARTNO, 7704)         \
    F(Wide, ISLEMUYARISI, 7708)    \
    F(Wide, UYARIACIKLAMA, 8220)   \
    F(Wide, IBANNO, 8732)          \
    G(reserved9244, 9244, 4)
KV_RECORD(TBankaRec, 9248, KV_FIELDS_TBankaRec)

// Customer branch (delivery address).
#define KV_FIELDS_TCariSubeRec(F, G) \
    F(Int32, CARIID, 0)              \
    F(Int32, ID, 4)                  \
    F(Short, SUBEADI, 8)             \
    F(Wide, ADRESI, 138)             \
    G(reserved650, 650, 2)           \
    F(Int32, FIYATGRUBU, 652)        \
    F(Short, POSTAKODU, 656)         \
    F(Short, ILCE, 786)              \
    F(Short, SEHIR, 916)             \
    G(reserved1046, 1046, 2)
KV_RECORD(TCariSubeRec, 1048, KV_FIELDS_TCariSubeRec)

// Scale flag code with its unit name.
#define KV_FIELDS_TBayrakKodRec(F, G) \
    F(Int32, KOD, 0)                  \
    F(Wide, BIRIMADI, 4)
KV_RECORD(TBayrakKodRec, 516, KV_FIELDS_TBayrakKodRec)

// Cash desk.
#define KV_FIELDS_TKasaRec(F, G) \
    F(Int32, KARTNO, 0)          \
    F(Wide, KASAADI, 4)          \
    F(Wide, ACIKLAMA, 516)       \
    F(Int32, DELETED, 1028)      \
    F(DateTime, KAYITTARIHI, 1032)
KV_RECORD(TKasaRec, 1040, KV_FIELDS_TKasaRec)

// Credit-card kind of a bank's card agreement.
#define KV_FIELDS_TVISAKartRec(F, G) \
    F(Int32, BASLIKID, 0)            \
    F(Int32, KARTNO, 4)              \
    F(Wide, BANKA, 8)                \
    F(Wide, ANLASMANO, 520)          \
    F(Wide, KARTADI, 1032)           \
    F(Int32, DELETED, 1544)          \
    G(reserved1548, 1548, 4)         \
    F(DateTime, KAYITTARIHI, 1552)
KV_RECORD(TVISAKartRec, 1560, KV_FIELDS_TVISAKartRec)

// One line of a customer's account statement.
#define KV_FIELDS_TEkstreRec(F, G) \
    F(DateTime, TARIH, 0)          \
    F(Int32, ISLEMTIPI, 8)         \
    F(Int32, KARTNO, 12)           \
    F(Single, BORC, 16)            \
    F(Single, ALACAK, 20)          \
    F(Wide, ISLEM, 24)
KV_RECORD(TEkstreRec, 536, KV_FIELDS_TEkstreRec)

// Stock on hand of one product in one warehouse.
#define KV_FIELDS_TEnvanterRec(F, G) \
    F(Int32, DEPOID, 0)              \
    F(Int32, STOKID, 4)              \
    F(Double, DEPO, 8)
KV_RECORD(TEnvanterRec, 16, KV_FIELDS_TEnvanterRec)

// Payment commission rule.
#define KV_FIELDS_TOdemeKomisyonRec(F, G) \
    F(Int32, FIELDNAME, 0)                \
    F(Int32, ODEMETIPI, 4)                \
    F(Double, KOMISYON, 8)                \
    F(Short, URUNGRUBU, 16)               \
    G(reserved146, 146, 6)
KV_RECORD(TOdemeKomisyonRec, 152, KV_FIELDS_TOdemeKomisyonRec)

// Product quantity restriction.
#define KV_FIELDS_TUrunKisitlamaRec(F, G) \
    F(Int32, FILTREALANI, 0)              \
    F(Short, FILTREDEGERI, 4)             \
    G(reserved134, 134, 2)                \
    F(Double, MAXIMUMMIKTAR, 136)
KV_RECORD(TUrunKisitlamaRec, 144, KV_FIELDS_TUrunKisitlamaRec)

// A product quantity; also the line of a staff request.
#define KV_FIELDS_TStokMiktarRec(F, G) \
    F(Int32, STOKID, 0)                \
    F(Int32, BIRIMID, 4)               \
    F(Double, MIKTAR, 8)
KV_RECORD(TStokMiktarRec, 16, KV_FIELDS_TStokMiktarRec)

// One document of the handheld's day; bytes 8 to 15 are the handheld's own and
// go back unchanged.
#define KV_FIELDS_TGunSonuRec(F, G) \
    F(Int32, documentKind, 0)       \
    F(Int32, CARIID, 4)             \
    G(unread8, 8, 8)                \
    F(Double, TUTAR, 16)            \
    F(DateTime, TARIH, 24)
KV_RECORD(TGunSonuRec, 32, KV_FIELDS_TGunSonuRec)
