#include "VegaTestSupport.h"

namespace vegatest {
std::vector<Generated> generatedScripts()
{
    std::vector<Generated> out;
    Vega k("[DATABASE]\r\nBELGENO=1\r\nFIYATADI=Perakende\r\n[VEGA]\r\nARCTOS=1\r\n[GENEL]\r\nSENDDOVIZ=1\r\n"
           "[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=A\r\n[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n"
           "[CARIFILTRE]\r\nOP=2\r\nFIELD=1\r\nVALUE=Bakkal\r\n");
    k.connect();
    const auto take = [&](const QString &name) {
        for (const QString &s : k.sent())
            out.push_back({name, s});
        k.db->statements.clear();
    };
    for (TFaturaTip tip : {ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye, ftAlinanSiparis,
                           ftVerilenSiparis, ftStokCikis}) {
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 0, 3.5)});
        k.dm->ReadFatura(tip, S);
        take(QStringLiteral("invoice %1").arg(int(tip)));
    }
    for (TDepoHareketTip tip : {dhtDepoHareket, dhtDepoKabul}) {
        MemoryStream S = transfer({depoSatir(30, 31, 4), depoSatir(40, 41, 1)});
        k.dm->ReadDepoHareket(tip, S);
        take(QStringLiteral("transfer %1").arg(int(tip)));
    }
    MemoryStream tahsilat;
    put(tahsilat, tahsilatBaslikKodlu(5, 540));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Cash, 100));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Note, 60));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Card, 80));
    put(tahsilat, tahsilatSatir(CollectionLineKind::Other, 50));
    put(tahsilat, cek(u"GAR", 250));
    put(tahsilat, senet(60));
    put(tahsilat, visa(80));
    k.dm->ReadCariIslem(0, tahsilat);
    take(QStringLiteral("collection"));
    TKasaIslemRec kasa{};
    kasa.KASA = 2;
    kasa.TUTAR = 10;
    MemoryStream K;
    put(K, kasa);
    k.dm->ReadKasaIslem(K);
    TCariKart kart;
    kart.FFirmaKodu = QStringLiteral("C1");
    k.dm->addNewCari(kart, false);
    take(QStringLiteral("cash desk and cards"));

    MemoryStream S;
    k.dm->StartSend(S);
    k.dm->CreateCariStream(S, QStringLiteral("0"));
    k.dm->CreateStokStream(S, QStringLiteral("0"));
    k.dm->CreateBirimStream(S, QStringLiteral("0"));
    k.dm->CreateDepoStream(S);
    k.dm->CreatePersonelStream(S);
    k.dm->CreatePictureStream(S, QStringLiteral("0"));
    k.dm->CreateBankalarStream(S);
    k.dm->CreateKasalarStream(S);
    k.dm->CreateDovizStream(S);
    k.dm->CreateMuadilKodStream(S);
    k.dm->CreateEnvanterStream(S);
    k.dm->CreateEkstreStream(5, S);
    k.dm->CreateDetayEkstreStream(5, S);
    k.dm->CreateFaturaDetayStream(1, 5, S);
    k.dm->createStokSatisFiyatlariStream(5, 6, S);
    k.dm->CreateFaturaStream(S, QStringLiteral("F1"));
    k.dm->FindCariKartWithFirmaKodu(QStringLiteral("C1"));
    take(QStringLiteral("export"));

    for (const QString &sql : {k.dm->CreateAracYuklemeListSQL(), k.dm->SelectCariSQL(QStringLiteral("1,2"), false),
                               k.dm->ReadCariSQL(QStringLiteral("3")), k.dm->SelectPersonelSQL(),
                               k.dm->SelectSubePersonelSQL(), k.dm->SelectSubePersonelYetkiSQL(4),
                               k.dm->SelectDepoSQL(), k.dm->SelectKasaSQL(), k.dm->KasaIslemlerSQL(),
                               k.dm->kasaAdiSQL(1), k.dm->kasaSubeAdiSQL(1), k.dm->SelectBankaSQL(),
                               k.dm->SelectStokSQL(0), k.dm->subeSQL(), k.dm->SelectSubeSQL(1),
                               k.dm->SelectSubeStokSQL(), k.dm->SelectSubeCariSQL(), k.dm->SelectSubeBirimSQL(),
                               k.dm->SelectSubeMuadilKodSQL(), k.dm->SelectSubeSendPersonelSQL(),
                               k.dm->SelectSubeSendBankaSQL(), k.dm->SelectSubeSendKasaSQL(), k.dm->talepBaslikSQL(),
                               k.dm->talepDetaySQL(), k.dm->listFaturaBaslikSQL(46000),
                               k.dm->listFaturaDetaySQL(5, 1), k.dm->ziyaretSQL(), k.dm->GPSDataSQL(),
                               k.dm->LOGDataSQL()})
        out.push_back({QStringLiteral("list"), sql});
    // The form runs them as queries: they belong in the parser's corpus too.
    for (const Generated &g : out)
        if (g.name == QLatin1String("list"))
            k.db->select(g.sql);
    k.db->statements.clear();
    return out;
}
} // namespace vegatest
