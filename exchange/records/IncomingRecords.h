/*
 * Lays the bytes a handheld sends over typed fields, so that an import can take a whole record
 * from the stream and use its members by name. In each list an F entry gives a field's kind, name
 * and byte offset, a G entry gives a span's name, offset and length, and KV_RECORD joins the list
 * to the total size. No record here names a type tag, so the reader has to know which one comes
 * next. Similar headers are not interchangeable: PERSONELID is at 3676 in TFaturaBaslikRec but at
 * 3680 in TDepoHareketBaslikRec, where 3676 holds GIRDEPOID.
 */
#pragma once
// The document records the handhelds send: headers with their lines and the
// single-record imports. Bytes the system does not read are named "unread…";
// their content is the handheld's.
#include "OutgoingRecords.h" // TStokMiktarRec is also the line of a staff request

// Header of an invoice, return, waybill, order or stock issue.
#define KV_FIELDS_TFaturaBaslikRec(F, G) \
    F(Int32, CARIID, 0)                  \
    G(unread4, 4, 4)                     \
    F(Double, TUTARI, 8)                 \
    F(Wide, BELGENO, 16)                 \
    F(Wide, ACIKLAMA, 528)               \
    F(DateTime, TARIH, 1040)             \
    F(Int32, ISKONTOTIP, 1048)           \
    G(unread1052, 1052, 4)               \
    F(Double, ALTISKONTO1Y, 1056)        \
    F(Double, ALTISKONTO2Y, 1064)        \
    F(Double, ALTISKONTO1, 1072)         \
    F(Double, ALTISKONTO2, 1080)         \
    F(Double, SATIRISKONTOSU, 1088)      \
    F(Wide, OZELKOD1, 1096)              \
    F(Wide, OZELKOD2, 1608)              \
    F(Wide, OZELKOD3, 2120)              \
    F(Wide, OZELKOD4, 2632)              \
    F(Wide, OZELKOD5, 3144)              \
    G(unread3656, 3656, 16)              \
    F(Int32, DEPOID, 3672)               \
    F(Int32, PERSONELID, 3676)           \
    F(Double, unread3680, 3680)          \
    F(Double, KDV, 3688)                 \
    F(Int32, AY, 3696)                   \
    F(Int32, YIL, 3700)                  \
    G(unread3704, 3704, 8)               \
    F(DateTime, KAYITTARIHI, 3712)       \
    G(unread3720, 3720, 8)               \
    F(DateTime, VADE, 3728)              \
    G(unread3736, 3736, 536)             \
    F(Double, OTVTUTARI, 4272)           \
    F(Int32, SUBEID, 4280)               \
    F(Int32, ISTIYOR, 4284)              \
    G(unread4288, 4288, 512)             \
    F(Int32, SIPARISNO, 4800)            \
    F(Wide, KAMPANYA, 4804)              \
    F(Wide, SEVKADRESI, 5316)            \
    F(Short, NAKLIYECI, 5828)            \
    F(Short, SOFORAD, 5958)              \
    F(Short, SOFORSOYAD, 6088)           \
    F(Short, SOFORTC, 6218)              \
    F(Short, PLAKA, 6348)                \
    F(Short, DORSEPLAKA, 6478)           \
    F(Short, POSTAKODU, 6608)            \
    F(Short, ILCE, 6738)                 \
    F(Short, SEHIR, 6868)                \
    G(unread6998, 6998, 10)
// The offsets must tile all 7008 bytes, because a record read from the stream moves the position
// by its full size and an error here shifts every line after it. The tail shows the sum: nine
// Short fields of 130 bytes start at 5828 and end at 6998, and the 10 unread bytes bring the total
// to 7008, a multiple of 8. The 4-byte span at 1052 puts ALTISKONTO1Y on 1056, also a multiple of
// 8. Not every unread part is a G span: unread3680 is declared as a Double, so it can be addressed
// like a normal field although the system does not use it.
KV_RECORD(TFaturaBaslikRec, 7008, KV_FIELDS_TFaturaBaslikRec)

// One line of that document.
#define KV_FIELDS_TFaturaSatirRec(F, G) \
    F(Int32, KARTNO, 0)                 \
    F(Int32, STOKID, 4)                 \
    F(Int32, BIRIMID, 8)                \
    G(unread12, 12, 4)                  \
    F(Double, MIKTARI, 16)              \
    F(Int32, KDV, 24)                   \
    G(unread28, 28, 4)                  \
    F(Double, KDVTUTARI, 32)            \
    F(Double, ISKONTO1, 40)             \
    F(Double, ISKONTO2, 48)             \
    F(Double, ISKONTO3, 56)             \
    F(Double, ISKONTO4, 64)             \
    F(Double, FIYATI, 72)               \
    F(Int32, DOVIZID, 80)               \
    G(unread84, 84, 12)                 \
    F(Double, ISKONTOTOPLAMI, 96)       \
    F(Int32, SIRANO, 104)               \
    G(unread108, 108, 2560)             \
    F(Wide, STOKGUID, 2668)             \
    F(Int32, DEPOID, 3180)              \
    F(Int32, PERSONELID, 3184)          \
    F(Wide, ACIKLAMA, 3188)             \
    F(Short, BIRIM, 3700)               \
    G(unread3830, 3830, 2)              \
    F(Int32, RENKID, 3832)              \
    F(Int32, DESEN, 3836)               \
    F(Int32, BEDENID, 3840)             \
    G(unread3844, 3844, 4)              \
    F(Double, OTVYUZDE, 3848)           \
    F(Double, OTVTUTARI, 3856)          \
    G(unread3864, 3864, 4)              \
    F(Int32, SIPARISSATIRNO, 3868)      \
    F(Int32, TEVKIFAT, 3872)            \
    G(unread3876, 3876, 4)              \
    F(Double, TEVKIFATTUTARI, 3880)     \
    G(unread3888, 3888, 648)
KV_RECORD(TFaturaSatirRec, 4536, KV_FIELDS_TFaturaSatirRec)

// Header of a warehouse transfer, acceptance or stock movement.
#define KV_FIELDS_TDepoHareketBaslikRec(F, G) \
    F(Int32, ISLEMTIPI, 0)                    \
    G(unread4, 4, 4)                          \
    F(Double, TUTARI, 8)                      \
    F(Wide, BELGENO, 16)                      \
    G(unread528, 528, 512)                    \
    F(DateTime, TARIH, 1040)                  \
    F(Int32, ISKONTOTIP, 1048)                \
    G(unread1052, 1052, 2620)                 \
    F(Int32, DEPOID, 3672)                    \
    F(Int32, GIRDEPOID, 3676)                 \
    F(Int32, PERSONELID, 3680)                \
    G(unread3684, 3684, 20)                   \
    F(Int32, AY, 3704)                        \
    F(Int32, YIL, 3708)                       \
    G(unread3712, 3712, 8)                    \
    F(DateTime, KAYITTARIHI, 3720)            \
    F(Int32, KARTNO, 3728)                    \
    G(unread3732, 3732, 4)                    \
    F(DateTime, VADE, 3736)                   \
    G(unread3744, 3744, 528)
KV_RECORD(TDepoHareketBaslikRec, 4272, KV_FIELDS_TDepoHareketBaslikRec)

// One line of a transfer.
#define KV_FIELDS_TDepoHareketSatirRec(F, G) \
    G(unread0, 0, 4)                         \
    F(Int32, STOKID, 4)                      \
    F(Int32, BIRIMID, 8)                     \
    G(unread12, 12, 4)                       \
    F(Double, MIKTAR, 16)                    \
    F(Int32, KDV, 24)                        \
    G(unread28, 28, 4)                       \
    F(Double, KDVTUTARI, 32)                 \
    F(Double, ISKONTO1, 40)                  \
    F(Double, ISKONTO2, 48)                  \
    F(Double, ISKONTO3, 56)                  \
    F(Double, ISKONTO4, 64)                  \
    F(Double, FIYATI, 72)                    \
    G(unread80, 80, 2600)                    \
    F(Wide, STOKGUID, 2680)                  \
    G(unread3192, 3192, 520)                 \
    F(Short, BIRIM, 3712)                    \
    G(unread3842, 3842, 2)                   \
    F(Int32, RENKID, 3844)                   \
    F(Int32, DESEN, 3848)                    \
    F(Int32, BEDENID, 3852)
KV_RECORD(TDepoHareketSatirRec, 3856, KV_FIELDS_TDepoHareketSatirRec)

// Header of a collection; lineCount TCariIslemSatirRec records follow.
#define KV_FIELDS_TCariIslemBaslikRec(F, G) \
    F(Int32, lineCount, 0)                  \
    F(Wide, ACIKLAMA, 4)                    \
    F(Wide, BELGENO, 516)                   \
    G(unread1028, 1028, 4)                  \
    F(DateTime, TARIH, 1032)                \
    F(Int32, CARIID, 1040)                  \
    F(Int32, PERSONELID, 1044)              \
    G(unread1048, 1048, 16)                 \
    F(Double, TUTAR, 1064)                  \
    G(unread1072, 1072, 8)                  \
    F(Wide, OZELKOD1, 1080)                 \
    F(Wide, OZELKOD2, 1592)                 \
    F(Wide, OZELKOD3, 2104)                 \
    F(Wide, OZELKOD4, 2616)                 \
    F(Wide, ISLEMOZELKOD, 3128)             \
    F(DateTime, KAYITTARIHI, 3640)          \
    G(unread3648, 3648, 16)                 \
    F(Int32, KASAID, 3664)                  \
    G(unread3668, 3668, 516)
KV_RECORD(TCariIslemBaslikRec, 4184, KV_FIELDS_TCariIslemBaslikRec)

// Kinds of a collection's payment line (TCariIslemSatirRec::lineKind).
enum class CollectionLineKind : std::int32_t {
    // Zero is also what a zero-filled line holds, so a record that was cleared and never given a
    // kind counts as cash with a TUTAR of 0. The numbers in this enum are wire values: lineKind
    // arrives as a plain Int32 and is matched by number, so renumbering an entry changes how
    // payments already coded by the handhelds are understood.
    Cash = 0,
    // The payment line names only an amount and a kind, so a cheque's bank, account number and
    // VADE cannot be had from it; fields of that sort are laid out in TCekRec. The two also differ
    // in size and in where the amount lies: TUTAR is at 1040 of a 1080-byte line, TUTARI at 3592
    // of a 4176-byte cheque.
    Cheque = 1,
    // Kept apart from Cheque because the two papers have different layouts. TSenetRec is 5704
    // bytes with TUTARI at 4624 and VADE at 4632, while TCekRec is 4176 bytes with the same names
    // at 3592 and 3600. Reading one as the other would take amounts and due dates from the wrong
    // bytes and leave the stream 1528 bytes away from the next record.
    Note = 2,
    // Card details such as TAKSITSAYISI and ONAYKODU have their place in TVisaTahsilatRec, not in
    // the payment line. There BANKA is an Int32 at 516, with the text in BANKAKODU at 520, whereas
    // BANKA in TCekRec is a Wide text at 4, so code written for a cheque's bank cannot be reused
    // for a card by changing the record type alone.
    Card = 3,
    // The values 4 to 6 have no enumerator. As the underlying type is std::int32_t, casting such a
    // lineKind still gives a valid CollectionLineKind that equals none of the names, so a switch
    // over the kinds needs a default branch if those lines are not to pass through silently. A
    // line of kind 7 with 250 in TUTAR stands for an amount of 250, just as it would with kind 0.
    Other = 7, // carries its amount like a cash line
};

// One payment line of a collection.
#define KV_FIELDS_TCariIslemSatirRec(F, G) \
    G(unread0, 0, 1040)                    \
    F(Double, TUTAR, 1040)                 \
    G(unread1048, 1048, 24)                \
    F(Int32, lineKind, 1072)               \
    G(unread1076, 1076, 4)
// The size fixes where the next payment line begins, since the lines follow their header without a
// separator. A collection whose lineCount is 3 takes 4184 + 3 × 1080 = 7424 bytes, and reading one
// line too few or too many leaves the position inside the wrong record. Only 12 of the 1080 bytes
// are used, the Double at 1040 and the Int32 at 1072; the rest must still be counted. The last 4
// bytes round 1076 up to a multiple of 8, which keeps TUTAR on such a multiple in each following
// line when the first one starts on one.
KV_RECORD(TCariIslemSatirRec, 1080, KV_FIELDS_TCariIslemSatirRec)

// A cheque.
#define KV_FIELDS_TCekRec(F, G)     \
    G(unread0, 0, 4)                \
    F(Wide, BANKA, 4)               \
    F(Wide, SUBE, 516)              \
    F(Wide, HESAPNO, 1028)          \
    F(Wide, BELGENO, 1540)          \
    G(unread2052, 2052, 512)        \
    F(Wide, KESIDEYERI, 2564)       \
    F(Wide, KESIDEEDEN, 3076)       \
    G(unread3588, 3588, 4)          \
    F(Double, TUTARI, 3592)         \
    F(DateTime, VADE, 3600)         \
    F(DateTime, KESIDETARIHI, 3608) \
    G(unread3616, 3616, 44)         \
    F(Wide, CIROEDEN, 3660)         \
    G(unread4172, 4172, 4)
KV_RECORD(TCekRec, 4176, KV_FIELDS_TCekRec)

// A promissory note.
#define KV_FIELDS_TSenetRec(F, G)   \
    G(unread0, 0, 4)                \
    F(Wide, KESIDEYERI, 4)          \
    F(Wide, KESIDEEDEN, 516)        \
    G(unread1028, 1028, 4)          \
    F(DateTime, KESIDETARIHI, 1032) \
    F(Wide, SEHIR, 1040)            \
    F(Wide, VERGIDAIRESI, 1552)     \
    F(Wide, VERGINOSU, 2064)        \
    F(Wide, BELGENO, 2576)          \
    G(unread3088, 3088, 512)        \
    F(Wide, ADRES1, 3600)           \
    F(Wide, ADRES2, 4112)           \
    F(Double, TUTARI, 4624)         \
    F(DateTime, VADE, 4632)         \
    G(unread4640, 4640, 552)        \
    F(Wide, CIROEDEN, 5192)
KV_RECORD(TSenetRec, 5704, KV_FIELDS_TSenetRec)

// A credit-card receipt.
#define KV_FIELDS_TVisaTahsilatRec(F, G)     \
    G(unread0, 0, 516)                       \
    F(Int32, BANKA, 516)                     \
    F(Wide, BANKAKODU, 520)                  \
    F(Wide, KARTADI, 1032)                   \
    F(Wide, KARTNOSU, 1544)                  \
    F(Wide, BELGENO, 2056)                   \
    F(Wide, ONAYKODU, 2568)                  \
    F(DateTime, SONKULLANMATARIHI, 3080)     \
    F(DateTime, ISLEMTARIHI, 3088)           \
    F(Double, TUTARI, 3096)                  \
    F(Int32, TAKSITSAYISI, 3104)             \
    G(unread3108, 3108, 20)
KV_RECORD(TVisaTahsilatRec, 3128, KV_FIELDS_TVisaTahsilatRec)

// One stock-count line.
#define KV_FIELDS_TSayimRec(F, G) \
    G(unread0, 0, 8)              \
    F(Wide, BARKOD, 8)            \
    F(Double, MIKTAR, 520)
KV_RECORD(TSayimRec, 528, KV_FIELDS_TSayimRec)

// Header of a staff request; its lines are TStokMiktarRec.
#define KV_FIELDS_TTalepBaslikRec(F, G) \
    F(DateTime, TARIH, 0)               \
    F(Int32, PLASIYER, 8)               \
    G(unread12, 12, 4)
KV_RECORD(TTalepBaslikRec, 16, KV_FIELDS_TTalepBaslikRec)

// A customer visit.
#define KV_FIELDS_TZiyaretRec(F, G) \
    F(Int32, PERSONEL, 0)           \
    F(Int32, CARIID, 4)             \
    F(DateTime, TARIH, 8)           \
    F(Wide, ACIKLAMA, 16)
KV_RECORD(TZiyaretRec, 528, KV_FIELDS_TZiyaretRec)

// A GPS point.
#define KV_FIELDS_TGPSDataRec(F, G) \
    F(DateTime, TARIH, 0)           \
    F(Int32, PLASIYER, 8)           \
    F(Int32, CARIID, 12)            \
    F(Double, LONGITUDE, 16)        \
    F(Double, LATITUDE, 24)         \
    F(Wide, ADRES, 32)
KV_RECORD(TGPSDataRec, 544, KV_FIELDS_TGPSDataRec)

// An activity log entry.
#define KV_FIELDS_TLOGRec(F, G)   \
    F(DateTime, TARIH, 0)         \
    F(Int32, ISLEM, 8)            \
    F(Int32, MODUL, 12)           \
    F(Int32, PLASIYER, 16)        \
    F(Int32, CARIID, 20)          \
    F(Double, ISLEMTUTARI, 24)    \
    F(Double, LONGITUDE, 32)      \
    F(Double, LATITUDE, 40)       \
    F(Double, TOPLAMMIKTAR, 48)
KV_RECORD(TLOGRec, 56, KV_FIELDS_TLOGRec)

// The payment commission of one document.
#define KV_FIELDS_TFaturaOdemeKomisyonRec(F, G) \
    F(Short, BELGENO, 0)                        \
    G(unread130, 130, 6)                        \
    F(DateTime, TARIH, 136)                     \
    F(Int32, CARIID, 144)                       \
    F(Int32, BELGETIPI, 148)                    \
    F(Int32, PLASIYER, 152)                     \
    F(Int32, KOMISYONTIPI, 156)                 \
    F(Double, KOMISYONTUTARI, 160)
KV_RECORD(TFaturaOdemeKomisyonRec, 168, KV_FIELDS_TFaturaOdemeKomisyonRec)

// Header of a vehicle loading; its lines are TAracYuklemeSatirRec.
#define KV_FIELDS_TAracYuklemeBaslikRec(F, G) \
    F(Wide, SOFOR, 0)                         \
    F(Wide, PLAKA, 512)                       \
    F(Short, CEPTEL, 1024)                    \
    G(unread1154, 1154, 6)                    \
    F(DateTime, CIKISTARIHI, 1160)
KV_RECORD(TAracYuklemeBaslikRec, 1168, KV_FIELDS_TAracYuklemeBaslikRec)

#define KV_FIELDS_TAracYuklemeSatirRec(F, G) \
    F(Int32, EXTERNALID, 0)                  \
    G(unread4, 4, 4)                         \
    F(Double, MIKTAR, 8)
KV_RECORD(TAracYuklemeSatirRec, 16, KV_FIELDS_TAracYuklemeSatirRec)
