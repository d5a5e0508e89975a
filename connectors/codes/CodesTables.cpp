#include "CodesTables.h"

namespace {
// One table a line; a column that only one edition has names it.
const char16_t kTables[] = uR"(
# Invoices, waybills, orders and transfers share them.
FaturaBaslik: Id, EntegrasyonId [market], BesiId [market], Agirlik [market], KdvIskontosu [market], Durum, KasaId, KDVDahil, SubeId, Kur, PB, KullaniciId, AlinanPara, OlusturmaTarihi, Vade, Tarih, CariId, BelgeTipi, BelgeNo, Aciklama, Iskonto1, Iskonto2, OzelKod1, OzelKod2, OzelKod3 [standard], Aciklama2 [standard], SonBelgeDurum, OnaylayanKullaniciId, Mustahsil_BagkurOrani [standard], TeslimatAdresi [standard], SonKullaniciId, SevkCariId [standard], AnakayitId [standard], Tevkifat_Pay [standard], Tevkifat_Payda [standard], Mustahsil_BorsaOrani [standard], Mustahsil_StopajOrani [standard], Mustahsil_MeraOrani [standard], Mustahsil_SSDFOrani [standard]
FaturaHareket: BaslikId, BirimId, BarkodId, StokAdi, Fiyat, ParaBirimi, Kur, Miktar, KDV, Iskonto1, Iskonto2, Iskonto3, Iskonto4, Opsiyon, Durum, Termin, Personel, TransferMiktari, SevkDeposu, Prim, SatisSekli, ProtokolId, SeriMalId, Aciklama, KayitliEnvanter [market], OnaylayanKullaniciId [market], BesiId [market], ParcaId [market], SatisMiktari [market], PromosyonTipi [market], RusumOrani [market], EkVergi [standard], Bandrol [standard], SonkullaniciId [standard], AnaHareketId [standard], EskiId [standard], Olcu [standard], LotNo [standard], TaksitSayisi [standard], secili [standard], Yazdirildi [standard], YazdirmaTarihi [standard]
OzelKodlar: Id, Kod, KodNo, Tip, Durum

# Collections.
OdemeBaslik: Id, BelgeNo, Tarih, CariId, Durum, KasaId, KullaniciId, BelgeTipi, Kur, OzelKod1, OzelKod2, OlusturmaTarihi, Aciklama, FaturaId
OdemeHareket: Durum, BaslikId, OdemeTipi, BelgeId, Vade, ParaBirimi, Kur, Tutar, Aciklama, Komisyon, IslemTipi, Yansima, VcKur [standard]
Cekler: Id, BankaId, Sube, HesapNumarasi, BelgeNo, KesideEden, KesideYeri, KesideTarihi
Senetler: Id, BelgeNo, KesideEden, KesideYeri, KesideTarihi, VergiDairesi, VergiNumarasi, Adres
Visalar: Id, BelgeNo, IslemTarihi, KartNumarasi, OnayKodu, KartAnlasmaId, IslemTipi, AktarimNo, EntegrasyonId [market], Aciklama [market]

# The shared catalog: banks are created on demand.
vtmaster.dbo.Bankalar: Id, Kodu, Adi, Telefon
)";
} // namespace

namespace CodesTables {

const ColumnCatalogue &catalogue()
{
    static const ColumnCatalogue c =
        ColumnCatalogue::parse(QString::fromUtf16(kTables), {QStringLiteral("market"), QStringLiteral("standard")});
    return c;
}

Editions edition(bool market)
{
    return catalogue().edition(market ? QStringLiteral("market") : QStringLiteral("standard"));
}

const CatalogueTable &table(const char *name)
{
    return catalogue().table(QLatin1String(name));
}

} // namespace CodesTables
