#include "KorvaneTestSupport.h"
#include "KvError.h"

namespace korvanetest {
std::vector<testkit::GeneratedScript> generatedScripts()
{
    std::vector<testkit::GeneratedScript> out;
    Korvane k("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nPRIMTIPI=2\r\nSENDDOVIZ=1\r\n"
              + kDatabase + "BIRIMDONUSTUR=1\r\n");
    k.connect();
    const auto take = [&](const QString &name) {
        for (const QString &s : k.sent())
            out.push_back({name, s});
        k.db->statements.clear();
    };
    for (const TFaturaTip tip : {ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye,
                                 ftAlinanSiparis, ftVerilenSiparis, ftStokCikis}) {
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 2, 3.5)});
        k.dm->ReadFatura(tip, S);
        take(QStringLiteral("invoice %1").arg(int(tip)));
    }
    for (const TDepoHareketTip tip : {dhtDepoHareket, dhtDepoKabul, dhtStokHareket}) {
        MemoryStream S = depo({depoSatir(30, 31, 4), depoSatir(50, 51, 1.5)});
        k.dm->ReadDepoHareket(tip, S);
        take(QStringLiteral("transfer %1").arg(int(tip)));
    }
    MemoryStream tahsilat;
    put(tahsilat, tahsilatBaslik(5, 550));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Cash, 10));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Note, 60));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Card, 80));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Other, 150));
    put(tahsilat, cek(250));
    put(tahsilat, senet(60));
    put(tahsilat, visa(80));
    k.dm->ReadCariIslem(0, tahsilat);
    take(QStringLiteral("collection"));
    MemoryStream havaleS;
    put(havaleS, havale(75));
    k.dm->ReadGelenHavale(havaleS);
    take(QStringLiteral("bank transfer"));

    MemoryStream reply;
    TYeniCariRec cari{};
    MemoryStream cariS;
    put(cariS, cari);
    TYeniStokRec stok{};
    MemoryStream stokS;
    put(stokS, stok);
    TStokFiyatDegistirRec fiyat{};
    MemoryStream fiyatS;
    put(fiyatS, fiyat);
    TKasaIslemRec kasa{};
    kasa.TARIH = at(2026, 12, 3);
    MemoryStream kasaS;
    put(kasaS, kasa);
    // The new cards answer no keys here: their batches are what counts.
    try {
        k.dm->ReadYeniCari(cariS, reply);
    } catch (const KvError &) {
    }
    try {
        k.dm->ReadYeniStok(stokS, reply);
    } catch (const KvError &) {
    }
    k.dm->addNewCari(TCariKart(), true);
    k.dm->addNewStok(TStokKart());
    k.dm->stokFiyatDegistir(1, 2, fiyatS);
    k.dm->changeBirimFiyat(2, 3.5);
    k.dm->ReadKasaIslem(kasaS);
    take(QStringLiteral("cards"));

    MemoryStream S;
    k.dm->CreateStokStream(S, QStringLiteral("0"));
    k.dm->CreateBirimStream(S, QStringLiteral("0"));
    k.dm->CreateCariStream(S, QStringLiteral("0"));
    k.dm->CreateDepoStream(S);
    k.dm->CreatePersonelStream(S);
    k.dm->CreatePictureStream(S, QStringLiteral("0"));
    k.dm->CreateBankalarStream(S);
    k.dm->CreateKasalarStream(S);
    k.dm->CreateDovizStream(S);
    k.dm->CreateEnvanterStream(S);
    k.dm->CreateEkstreStream(5, S);
    k.dm->CreateDetayEkstreStream(5, S);
    k.dm->CreateFaturaDetayStream(0, 5, S);
    k.dm->createVadesiGecenFaturaStream(5, S);
    k.dm->BorcVadesiStream(S);
    k.dm->StartSend(S);
    k.dm->createTalepFatura(1, 12, S);
    k.dm->YeniSatisBelgeNo();
    k.dm->SonBelgeKartNo(72, 5);
    k.dm->siraNo();
    take(QStringLiteral("export"));
    return out;
}
} // namespace korvanetest
