#include "HandheldDocuments.h"
#include "LogoTestSupport.h"

namespace logotest {
std::vector<Generated> generatedScripts()
{
    std::vector<Generated> out;
    for (const bool older : {false, true}) {
        const QString layout = older ? QStringLiteral(" (older layout)") : QString();
        Logo k(QByteArray(older ? "[DATABASE]\r\nLOGOGO2=1\r\n" : "[DATABASE]\r\n")
               + "[GENEL]\r\nSENDSIPARIS=1\r\n[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=A\r\n"
                 "[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n[CARIFILTRE]\r\nOP=2\r\nFIELD=12\r\nVALUE=IST\r\n");
        k.connect();
        k.dm->FCarifilterField = 1;
        k.dm->FCariFilterFldValue = QStringLiteral("A");
        k.dm->FFilterFldValue = QStringLiteral("MARKET");
        k.dm->FFiyatGrubu = 2;
        const auto take = [&](const QString &name) {
            for (const QString &s : k.sent())
                out.push_back({name + layout, s});
            k.db->statements.clear();
        };
        MemoryStream S;
        k.dm->StartSend(S);
        k.dm->CreateCariStream(S, QStringLiteral("0"));
        k.dm->CreateStokStream(S, QStringLiteral("0"));
        k.dm->CreateBirimStream(S, QStringLiteral("0"));
        k.dm->CreateDepoStream(S);
        k.dm->CreatePersonelStream(S);
        k.dm->CreateBankalarStream(S);
        k.dm->CreateKasalarStream(S);
        k.dm->CreateEnvanterStream(S);
        k.dm->CreateEkstreStream(5, S);
        k.dm->CreateFaturaDetayStream(1, 5, S);
        k.dm->createBekleyenSiparis(S);
        k.dm->createTalepFatura(1, 12, S);
        k.dm->createSatisRaporu(DateTimeConv::fromDate(QDate(2026, 12, 1)), DateTimeConv::fromDate(QDate(2026, 12, 15)),
                                1, 12, S);
        take(QStringLiteral("export"));

        int stok = 0, birim = 0;
        double miktar = 0;
        k.dm->getFirmaName(1);
        k.dm->BankaKodu(1);
        k.dm->FindBirimKartNo(QStringLiteral("2712345012340"), stok, miktar);
        k.dm->findCariID(QStringLiteral("C1"));
        k.dm->findStokBirimID(QStringLiteral("'869', 870"), QStringLiteral("ADET"), stok, birim);
        k.dm->FindPersonelID(QStringLiteral("P1"));
        k.dm->FindDepoID(QStringLiteral("Merkez"));
        k.dm->FindStokID(QStringLiteral("S1"));
        k.dm->FindBirimID(QStringLiteral("3"), QStringLiteral("ADET"));
        k.dm->SonBelgeKartNo(9, 0);
        k.dm->SonBelgeKartNo(12, 0);
        take(QStringLiteral("lookup"));
        k.dm->checkBarkod(QStringLiteral("869"), QStringLiteral("KOLİ"), QStringLiteral("S1"), QString(), 1, true);
        take(QStringLiteral("barcode check"));

        // Every invoice kind with a discounted line and a document discount;
        // the sales invoice also as an e-invoice and an e-archive invoice.
        k.dm->FSigara = true;
        for (const TFaturaTip tip :
             {ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye}) {
            for (const int eFatura : {0, 1, 2}) {
                if (eFatura && tip != ftSatis)
                    continue;
                k.dm->FEFatura = eFatura != 0;
                if (eFatura == 1)
                    k.db->answer(QStringLiteral("SELECT ACCEPTEINV FROM LG_001_CLCARD WHERE LOGICALREF = 501"),
                                 {"ACCEPTEINV"}, {{1}});
                else
                    k.db->answers.remove(QStringLiteral("SELECT ACCEPTEINV FROM LG_001_CLCARD WHERE LOGICALREF = 501"));
                TFaturaBaslikRec h = testkit::documents::faturaBaslik();
                h.ALTISKONTO1 = 2;
                MemoryStream D;
                testkit::documents::put(D, h);
                testkit::documents::put(D, testkit::documents::faturaSatir(30, 31, 2, 10));
                k.dm->ReadFatura(tip, D);
            }
        }
        k.dm->FEFatura = false;
        k.dm->FSigara = false;
        k.dm->checkKVBelgeExist(9, 12, 501, testkit::documents::faturaBaslik().KAYITTARIHI, 0, QString());
        take(QStringLiteral("invoice"));

        MemoryStream T;
        testkit::documents::put(T, testkit::documents::depoBaslik());
        testkit::documents::put(T, testkit::documents::depoSatir(30, 31, 4));
        testkit::documents::put(T, testkit::documents::depoSatir(40, 41, 2));
        k.dm->ReadDepoHareket(dhtDepoHareket, T);
        take(QStringLiteral("transfer"));

        for (const TFaturaTip tip : {ftAlinanSiparis, ftVerilenSiparis}) {
            MemoryStream O;
            testkit::documents::put(O, testkit::documents::faturaBaslik());
            testkit::documents::put(O, testkit::documents::faturaSatir(30, 31, 2, 10));
            k.dm->ReadFatura(tip, O);
        }
        take(QStringLiteral("order"));

        {
            using namespace testkit::documents;
            MemoryStream C;
            put(C, tahsilatBaslik(4, 100));
            for (const CollectionLineKind kind :
                 {CollectionLineKind::Card, CollectionLineKind::Note, CollectionLineKind::Cheque, CollectionLineKind::Cash})
                put(C, tahsilatSatir(kind, 25));
            put(C, cek(u"Garanti", 25));
            put(C, senet(25));
            put(C, visa(25));
            k.dm->ReadCariIslem(0, C);
            take(QStringLiteral("collection"));
        }

        for (const QString &sql :
             {k.dm->firmaNamesSQL(), k.dm->donemNamesSQL(), k.dm->hesapPlaniSQL(),
              k.dm->SelectCariSQL(QStringLiteral("1,2"), true), k.dm->ReadCariSQL(QStringLiteral("3")),
              k.dm->ReadStokSQL(QStringLiteral("3")), k.dm->SelectStokSQL(0), k.dm->SelectDepoSQL(),
              k.dm->SelectKasaSQL(), k.dm->SelectPersonelSQL(), k.dm->SelectBankaSQL(), k.dm->selectBirimSQL(),
              k.dm->tumBirimSQL(), k.dm->stokDataSQL(3), k.dm->FindCariSQL(3), k.dm->FiyatGorSQL(1, 2, 3),
              k.dm->miniStokSQL(0, false), k.dm->miniStokSQL(0, true), k.dm->miniStokSQL(7, true),
              k.dm->CreateStokListSQL(), k.dm->CreateStokAltGrupSQL(QStringLiteral("G")),
              k.dm->CreateStoklarSQL(QStringLiteral("G")), k.dm->CreateStoklarSQL(QString()),
              k.dm->FindROLVAStokSQL(1, 2, 3), k.dm->UserNamesSQL(), k.dm->faturaBaslikSQL(ftAlis, 1, 3),
              k.dm->faturaBaslikSQL(ftSatis, 1, 3), k.dm->faturaBaslikSQL(ftAlisIade, 1, 3),
              k.dm->faturaDetaySQL(ftAlis, 1, 3), k.dm->faturaDetaySQL(ftSatis, 1, 3), k.dm->ziyaretSQL(),
              k.dm->GPSDataSQL(), k.dm->LOGDataSQL()})
            out.push_back({QStringLiteral("list") + layout, sql});
        // The forms run them as queries: they belong in the parser's corpus too.
        for (const Generated &g : out)
            if (g.name == QStringLiteral("list") + layout)
                k.db->select(g.sql);
        k.db->statements.clear();
    }
    return out;
}
} // namespace logotest
