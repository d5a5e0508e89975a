/*
 * Runs one VEGA connector through a table of sample jobs and returns the list that run fills. The
 * connector k is built from settings text and connected first; the table then gets invoices,
 * transfers, a collection, one named extra row, stream exports and list queries. The builders for
 * invoices, transfers and the collection make their stream inside a lambda, so no read position is
 * shared between them. Nothing is checked here: out is handed to run by reference and goes back to
 * the caller as it stands.
 */
#include "GeneratedStatements.h"
#include "VegaTestSupport.h"

namespace vegatest {
std::vector<Generated> generatedScripts()
{
    std::vector<Generated> out;
    Vega k("[DATABASE]\r\nBELGENO=1\r\nFIYATADI=Perakende\r\n[VEGA]\r\nARCTOS=1\r\n[GENEL]\r\nSENDDOVIZ=1\r\n"
           "[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=A\r\n[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n"
           "[CARIFILTRE]\r\nOP=2\r\nFIELD=1\r\nVALUE=Bakkal\r\n");
    k.connect();
    testkit::GeneratedTable<Vega>()
        .invoices({ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye, ftAlinanSiparis,
                   ftVerilenSiparis, ftStokCikis},
                  [] { return fatura({faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 0, 3.5)}); })
        .transfers({dhtDepoHareket, dhtDepoKabul},
                   [] { return transfer({depoSatir(30, 31, 4), depoSatir(40, 41, 1)}); })
        .collection([] {
            using K = CollectionLineKind;
            // The five payment lines add up to the header's total: 100 + 250 + 60 + 80 + 50 = 540.
            // Cheque, note and card also need a detail record of the same amount after the lines;
            // cash and the other payment have none. Change an amount in both places and in the
            // header.
            return stream(tahsilatBaslikKodlu(5, 540), tahsilatSatir(K::Cash, 100), tahsilatSatir(K::Cheque, 250),
                          tahsilatSatir(K::Note, 60), tahsilatSatir(K::Card, 80), tahsilatSatir(K::Other, 50),
                          cek(u"GAR", 250), senet(60), visa(80));
        })
        .row(QStringLiteral("cash desk and cards"),
             [](Vega &k) {
                 // The braces zero the record, so fields not set here reach the script as zeros
                 // and not as stray memory.
                 TKasaIslemRec kasa{};
                 kasa.KASA = 2;
                 kasa.TUTAR = 10;
                 MemoryStream K;
                 put(K, kasa);
                 k.dm->ReadKasaIslem(K);
                 TCariKart kart;
                 // The same code C1 is looked up again by FindCariKartWithFirmaKodu in the
                 // exports.
                 kart.FFirmaKodu = QStringLiteral("C1");
                 k.dm->addNewCari(kart, false);
             })
        .exports([](Vega &k, TStream &S) {
            testkit::masterDataExports(*k.dm, S);
            k.dm->CreatePictureStream(S, QStringLiteral("0"));
            k.dm->CreateDovizStream(S);
            k.dm->CreateMuadilKodStream(S);
            k.dm->CreateDetayEkstreStream(5, S);
            k.dm->CreateFaturaDetayStream(1, 5, S);
            k.dm->createStokSatisFiyatlariStream(5, 6, S);
            k.dm->CreateFaturaStream(S, QStringLiteral("F1"));
            k.dm->FindCariKartWithFirmaKodu(QStringLiteral("C1"));
        })
        .lists([](Vega &k) {
            // These calls return SQL text, and the order of this list is the order in which the
            // texts are handed over.
            return QStringList{k.dm->CreateAracYuklemeListSQL(), k.dm->SelectCariSQL(QStringLiteral("1,2"), false),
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
                               k.dm->LOGDataSQL()};
        })
        .run(k, out);
    return out;
}
} // namespace vegatest
