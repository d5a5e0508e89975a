/*
 * Describes the columns of each Korvane table as lines of text and has them parsed into one
 * catalogue. Column lists that several tables share are kept as constants, and text() puts them
 * together with the columns special to a table. The catalogue is parsed at the first call and then
 * kept, so later lookups through table() go to the same object. The constants are globals of this
 * file, so the catalogue must not be asked for while the globals of another file are still being
 * constructed.
 */
#include "KorvaneTables.h"

#include <QStringList>

namespace {
// Invoices, returns, waybills and orders share their header and line
// columns; waybills add the carrier and delivery columns, the sales kinds the
// branch, and the kinds linked to pending orders the order of each line.
const QString kBaslik = QStringLiteral(
    "CARIID, TUTARI, BELGENO, ACIKLAMA, TARIH, ISKONTOTIP, ALTISKONTO1Y, ALTISKONTO2Y, ALTISKONTO1, ALTISKONTO2, "
    "SATIRISKONTOSU, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, DOVIZID, KUR, DEPOID, PERSONELID, "
    "CARIDOVIZTUTARI, KDV, AY, YIL, DELETED, KAYITTARIHI, KARTNO, VADE, MASRAF, ENTEGRE, OTVTUTARI");
// Starts with a comma because it is appended to kBaslik, which ends without one. The same holds
// for each ", COLUMN" added in text().
const QString kIrsaliye = QStringLiteral(
    ", FATURALASTI, NAKLIYECI, SOFORAD, SOFORSOYAD, SOFORTC, PLAKA, DORSEPLAKA, SEVKADRESI, POSTAKODU, ILCE, SEHIR");
// Line columns of the invoice family. FATURAID comes first whatever the kind of document;
// SIPARISID is not here because only four of the tables have it.
const QString kHareket = QStringLiteral(
    "FATURAID, STOKID, BIRIMID, MIKTARI, KDV, KDVTUTARI, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, FIYATI, DOVIZID, "
    "KUR, ISKONTOTOPLAMI, SIRANO, SERINO, DEPOID, PERSONEL, MALIYET, RENKID, DESEN, BEDENID, OTVYUZDE, OTVTUTARI, "
    "PRIM");

// Transfers, acceptances and stock movements.
const QString kDepoBaslik = QStringLiteral(
    "CARIID, TUTARI, BELGENO, ACIKLAMA, TARIH, ISKONTOTIP, ALTISKONTO1Y, ALTISKONTO2Y, ALTISKONTO1, ALTISKONTO2, "
    "SATIRISKONTOSU, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, DOVIZID, KUR, DEPOID, GIRDEPOID, PERSONELID, "
    "CARIDOVIZTUTARI, KDV, AY, YIL, DELETED, KAYITTARIHI, KARTNO, VADE, MASRAF, KAPANDI, ENTEGRE");
// Unlike kHareket it has TESLIMALINAN, and it lacks DEPOID, PERSONEL, MALIYET, OTVYUZDE, OTVTUTARI
// and PRIM. A line insert written for one family therefore does not fit the other.
const QString kDepoHareket = QStringLiteral(
    "FATURAID, STOKID, BIRIMID, MIKTARI, KDV, KDVTUTARI, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, FIYATI, DOVIZID, "
    "KUR, ISKONTOTOPLAMI, SIRANO, SERINO, TESLIMALINAN, RENKID, DESEN, BEDENID");

// Sixteen names: the four of GIRIS or CIKIS with KDVKODU or KODU, each with and without the
// TEVKIFAT prefix and with and without IADE. It has no leading comma, because the text it is
// appended to already ends with one.
const QString kTaxCodes = QStringLiteral(
    "GIRISKDVKODU, CIKISKDVKODU, GIRISKODU, CIKISKODU, TEVKIFATGIRISKDVKODU, TEVKIFATCIKISKDVKODU, "
    "TEVKIFATGIRISKODU, TEVKIFATCIKISKODU, GIRISIADEKDVKODU, CIKISIADEKDVKODU, GIRISIADEKODU, CIKISIADEKODU, "
    "TEVKIFATGIRISIADEKDVKODU, TEVKIFATCIKISIADEKDVKODU, TEVKIFATGIRISIADEKODU, TEVKIFATCIKISIADEKODU");

// Every list item becomes one line, either a remark starting with "#" or "TABLE: column, column".
// A table's columns must therefore stay within one item, however many literals it is put together
// from.
QString text()
{
    QStringList t;
    t << QStringLiteral("# Reserved document keys and numbers, while an import runs.")
      << QStringLiteral("IDRESERV: KARTNO, MODULID, BELGENO");
    // The pieces add up from left to right: TBLSATIRSBASLIK is the common header, then the carrier
    // and delivery columns, then SUBEID. TBLSATFATBASLIK takes SUBEID and BARKOD straight after
    // the common header.
    t << QStringLiteral("TBLSATFATBASLIK: ") + kBaslik + QStringLiteral(", SUBEID, BARKOD")
      << QStringLiteral("TBLALFATBASLIK: ") + kBaslik
      << QStringLiteral("TBLSATFATIADEBASLIK: ") + kBaslik
      << QStringLiteral("TBLALFATIADEBASLIK: ") + kBaslik
      << QStringLiteral("TBLSATIRSBASLIK: ") + kBaslik + kIrsaliye + QStringLiteral(", SUBEID")
      << QStringLiteral("TBLALIRSBASLIK: ") + kBaslik + kIrsaliye
      << QStringLiteral("TBLALIRSIADEBASLIK: ") + kBaslik + kIrsaliye
      << QStringLiteral("TBLALSIPBASLIK: ") + kBaslik
      << QStringLiteral("TBLVERSIPBASLIK: ") + kBaslik;
    // These four kinds carry SIPARISID on their lines; the loop after this one writes the kinds
    // without it. An infix belongs in one of the two loops, or its line table would be described
    // twice.
    for (const char *infix : {"SATFAT", "ALFAT", "SATIRS", "ALIRS"})
        t << QStringLiteral("TBL%1HAREKET: ").arg(QLatin1String(infix)) + kHareket + QStringLiteral(", SIPARISID");
    for (const char *infix : {"SATFATIADE", "ALFATIADE", "ALIRSIADE", "ALSIP", "VERSIP"})
        t << QStringLiteral("TBL%1HAREKET: ").arg(QLatin1String(infix)) + kHareket;
    // The three headers share their columns except for ISLEMTIPI, which only TBLSTOKHAREKETBASLIK
    // has.
    t << QStringLiteral("TBLDEPOHAREKETBASLIK: ") + kDepoBaslik
      << QStringLiteral("TBLDEPOKABULBASLIK: ") + kDepoBaslik
      << QStringLiteral("TBLSTOKHAREKETBASLIK: ") + kDepoBaslik + QStringLiteral(", ISLEMTIPI");
    // The infix already ends in HAREKET for two of these, so the names come out as
    // TBLDEPOHAREKETHAREKET and TBLSTOKHAREKETHAREKET. This agrees with
    // KorvaneDocument::hareket().
    for (const char *infix : {"DEPOHAREKET", "DEPOKABUL", "STOKHAREKET"})
        t << QStringLiteral("TBL%1HAREKET: ").arg(QLatin1String(infix)) + kDepoHareket;

    // A column listed here need not be filled by each insert: the customer insert leaves out EMAIL
    // and FAKS, and the unit insert leaves out the fourth sales price for some cards.
    t << QStringLiteral("# New cards.")
      << QStringLiteral(
             "TBLCARI: KAYITTARIHI, DELETED, BAKIYE, TLBAKIYE, SATISYAPILMASIN, KARTNO, DOVIZID, FIRMAKODU, FIRMAADI, "
             "FIRMAUNVANI, YETKILI, FIRMATIPI, VERGIDAIRESI, VERGINO, KOD1, KOD2, KOD3, KOD4, KOD5, URL, EMAIL, "
             "TELEFON1, FAKS, TELEFON2, ADRES, RISKLIMITI, SATISISKONTO, ALISISKONTO, FIYATGRUBU, VADEFARKI, "
             "OPSIYONGUN, SEHIR, ILCE, GRUPADI")
      << QStringLiteral(
             "TBLSTOKLAR: CINSI, STOKKODU, KOD1, KOD2, KOD3, KOD4, KOD5, KDV, KDVDAHIL, ANABIRIM, KARTNO, ALTSEVIYE, "
             "USTSEVIYE, GIREN, CIKAN, ISTIHBARAT, KAYITTARIHI, DELETED, RESIM, STOKTIPI, SATF1DTARIH, SATF2DTARIH, "
             "SATF3DTARIH, SATF4DTARIH, ETKENMADDE, TEDARIKCI, MALIYET, GRUPADI, ISLEMUYARISI, UYARIACIKLAMA, "
             "KDVGRUBU")
      << QStringLiteral(
             "TBLBIRIMLEREX: KARTNO, STOKID, KAYITTARIHI, BARKOD, BIRIMADI, CARPAN, EN, BOY, YUKSEKLIK, SATISFIYATI1, "
             "SATISFIYATI2, SATISFIYATI3, SATISFIYATI4, SATISFIYATIPB1, SATISFIYATIPB2, SATISFIYATIPB3, "
             "SATISFIYATIPB4, ALISFIYATI1, ALISFIYATI2, ALISFIYATI3, ALISFIYATI4, ALISFIYATIPB1, ALISFIYATIPB2, "
             "ALISFIYATIPB3, ALISFIYATIPB4");

    // The detail, cheque, note and card tables point to their collection through BASLIKID, which
    // the collection script fills with the KARTNO of the header.
    t << QStringLiteral("# Collections, incoming bank transfers and cash-desk movements.")
      << QStringLiteral("TBLCARIGIRIS: KARTNO, KASA, ACIKLAMA, BELGENO, TARIH, CARIID, PERSONELID, DOVIZID, KUR, "
                        "TUTARI, CARIDOVIZTUTARI, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, KAYITTARIHI, "
                        "DELETED, YIL, AY, ENTEGRE")
      << QStringLiteral(
             "TBLCARIGIRISDETAY: BASLIKID, ISLEM, PORTFOYNO, ACIKLAMA, VADE, TUTAR, DOVIZID, KUR, SIRANO, PRIM")
      << QStringLiteral("TBLCEKGIRIS: BANKA, SUBE, HESAPNO, BELGENO, PORTFOYNO, KESIDEYERI, KESIDEEDEN, KESIDETARIHI, "
                        "CIROEDEN, TUTARI, VADE, KUR, DOVIZID, BASLIKID, STATUS, KAYITTARIHI, SIRANO, ODENEN")
      << QStringLiteral("TBLSENETGIRIS: KESIDEYERI, KESIDEEDEN, KESIDETARIHI, SEHIR, VERGIDAIRESI, VERGINOSU, "
                        "CIROEDEN, BELGENO, PORTFOYNO, ADRES1, ADRES2, TUTARI, VADE, KUR, DOVIZID, BASLIKID, STATUS, "
                        "KAYITTARIHI, SIRANO, ODENEN")
      << QStringLiteral("TBLVISAGIRIS: PORTFOYNO, BANKA, KARTADI, KARTNOSU, BELGENO, ONAYKODU, SONKULLANMATARIHI, "
                        "ISLEMTARIHI, TUTARI, TAKSITSAYISI, BASLIKID, STATUS, KAYITTARIHI, SIRANO")
      << QStringLiteral("TBLBANKAGELENHAVALE: ACIKLAMA, BELGENO, TARIH, BANKAID, TUTARI, OZELKOD1, OZELKOD2, OZELKOD3, "
                        "OZELKOD4, OZELKOD5, KAYITTARIHI, DELETED, YIL, AY, KARTNO, NOTLAR, BASLIKKURU, ENTEGRE")
      << QStringLiteral("TBLBANKAGELENHAVALEDETAY: BASLIKID, CARIID, TUTAR, ACIKLAMA, KUR")
      << QStringLiteral("TBLKASAHAREKET: PARABIRIMI, TARIH, KASA, ISLEM, TUTAR, ACIKLAMA, ENTEGRE");

    t << QStringLiteral("# The store, the point of sale and the e-documents.")
      << QStringLiteral("TBLDELETELOG: TARIH, PERSONEL, TIP, TUTAR")
      << QStringLiteral("TBLMAGAZAUYGULAMAHAREKET: ISLEM, CARIID, TIP, ADET, BARKOD, SONKULLANMA, TUTAR, "
                        "UYGULAMABELGENO, TARIH")
      << QStringLiteral("TBLMAGAZAUYGULAMALINK: TARIH, SUBE, PERSONEL, CARIID, KAMPANYAINDIRIM, PUANADET, PUANTUTAR, "
                        "INDIRIMCEKIADET, INDIRIMCEKITUTAR, HEDIYECEKIADET")
      << QStringLiteral("TBLEFATURALOG: MODULID, KARTNO, ETTN, TARIH, OID")
      << QStringLiteral("TBLEFATURASTOK: KARTNO, CINSI, ") + kTaxCodes;
    return t.join(u'\n');
}
} // namespace

namespace KorvaneTables {

// The local static is built once, at the first call, and C++ guarantees this even when several
// threads arrive together. A mistake in the text therefore shows at the first use of the catalogue
// and not at program start.
const ColumnCatalogue &catalogue()
{
    static const ColumnCatalogue c = ColumnCatalogue::parse(text());
    return c;
}

const CatalogueTable &table(const QString &name)
{
    return catalogue().table(name);
}

} // namespace KorvaneTables
