/*
 * Drives the connector through its document imports, card changes, exports and e-document calls
 * and gathers the SQL it issues as a list of named scripts. A table of scenarios is built up by
 * chained calls, and run() at the end plays them on one connected Korvane object and fills the
 * result. The scenarios supply small fixed documents and leave return values and written streams
 * unchecked, since the statements are what counts. The connection has to be made before the table
 * runs.
 */
#include "GeneratedStatements.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"

namespace korvanetest {
std::vector<testkit::GeneratedScript> generatedScripts()
{
    std::vector<testkit::GeneratedScript> out;
    // SENDDOVIZ=1 is needed for the currency export below to send anything. BIRIMDONUSTUR belongs
    // to whichever section is open at the end of kDatabase, so the order of these pieces matters.
    Korvane k("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nPRIMTIPI=2\r\nSENDDOVIZ=1\r\n"
              + kDatabase + "BIRIMDONUSTUR=1\r\n");
    k.connect();
    testkit::GeneratedTable<Korvane>()
        .invoices({ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye, ftAlinanSiparis,
                   ftVerilenSiparis, ftStokCikis},
                  [] { return fatura({faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 2, 3.5)}); })
        .transfers({dhtDepoHareket, dhtDepoKabul, dhtStokHareket},
                   [] { return depo({depoSatir(30, 31, 4), depoSatir(50, 51, 1.5)}); })
        .collection([] {
            using K = CollectionLineKind;
            // The lines add up to the header: 10 + 250 + 60 + 80 + 150 = 550. The cheque, note and
            // card lines are each followed by a detail record of the same amount, so a changed
            // line amount must be changed in three places.
            return testkit::documents::stream(tahsilatBaslik(5, 550), tahsilatSatir(K::Cash, 10),
                                              tahsilatSatir(K::Cheque, 250), tahsilatSatir(K::Note, 60),
                                              tahsilatSatir(K::Card, 80), tahsilatSatir(K::Other, 150), cek(250),
                                              senet(60), visa(80));
        })
        .row(QStringLiteral("bank transfer"),
             [](Korvane &k) {
                 MemoryStream havaleS;
                 put(havaleS, havale(75));
                 k.dm->ReadGelenHavale(havaleS);
             })
        .row(QStringLiteral("cards"),
             [](Korvane &k) {
                 MemoryStream reply;
                 // The braces zero the record, so no undefined bytes enter the stream and the
                 // scripts come out the same on each run.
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
                     // Statements issued before the exception stay in the log. Each import has its
                     // own try block, so that a failure in the first does not skip the second;
                     // errors other than KvError still end the run.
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
             })
        .exports([](Korvane &k, TStream &S) {
            testkit::masterDataExports(*k.dm, S);
            // Key 0 asks for the first picture, as the export looks for keys greater than the one
            // given.
            k.dm->CreatePictureStream(S, QStringLiteral("0"));
            k.dm->CreateDovizStream(S);
            k.dm->CreateDetayEkstreStream(5, S);
            k.dm->CreateFaturaDetayStream(0, 5, S);
            k.dm->createVadesiGecenFaturaStream(5, S);
            k.dm->BorcVadesiStream(S);
            k.dm->createTalepFatura(1, 12, S);
            // Called for the lookups they send; the numbers they return are dropped.
            k.dm->YeniSatisBelgeNo();
            k.dm->SonBelgeKartNo(72, 5);
            k.dm->siraNo();
        })
        .row(QStringLiteral("e-document"),
             [](Korvane &k) {
                 // The e-document component's calls, with its tables as the tests name them.
                 const TDateTime from = DateTimeConv::fromDate(QDate(2026, 12, 1));
                 const TDateTime to = DateTimeConv::fromDate(QDate(2026, 12, 31));
                 // These functions return SQL text without running it, so the text is put into the
                 // log by hand to become part of the script.
                 k.db->statements << k.dm->EFaturaListSQL(from, to) << k.dm->EIrsaliyeListSQL(from, to)
                                  << k.dm->EFatCariListQ() << k.dm->checkEFaturaEmptySQL(QStringLiteral("EFBASLIK"),
                                                                                         QStringLiteral("EFDETAY"));
                 // The invoice call fills five queries and the dispatch note call six; the second
                 // call reuses the first five, as their contents are not needed afterwards.
                 TkvQuery q[6];
                 k.dm->createEFAtSQLS(QStringLiteral("SATIS"), 5, &q[0], &q[1], &q[2], &q[3], &q[4]);
                 k.dm->createEIrsaliyeSQLS(QStringLiteral("IADE"), 5, &q[0], &q[1], &q[2], &q[3], &q[4], &q[5]);
                 k.dm->reNumberFatura(from, to, QStringLiteral("EFA2026"), QStringLiteral("ARS"));
                 k.dm->updateCariVergiDairesi(5, QStringLiteral("Kızılay"), QStringLiteral("123"));
                 k.dm->updateEFatura(true, QStringLiteral("EFBASLIK"), QStringLiteral("EFDETAY"),
                                     QStringLiteral("C1"), QStringLiteral("S0"), QStringLiteral("S1"),
                                     QStringLiteral("S8"), QStringLiteral("S10"), QStringLiteral("S18"),
                                     QStringLiteral("S20"), {}, {}, {}, {}, {}, {});
                 k.dm->appendCari(QStringLiteral("123"));
                 k.dm->saveStok(QStringLiteral("EFDETAY"));
                 k.dm->EFaturaExists(13, 5, QStringLiteral("GIB2026"));
             })
        .run(k, out);
    // Filled by run() through the reference passed to it.
    return out;
}
} // namespace korvanetest
