#include "CodesTestSupport.h"
#include "GeneratedStatements.h"

namespace codestest {
std::vector<Generated> generatedScripts()
{
    std::vector<Generated> out;
    testkit::GeneratedTable<Codes> table;
    table
        .row(QStringLiteral("invoice"),
             [](Codes &k) {
                 MemoryStream fatura;
                 put(fatura, faturaBaslik());
                 put(fatura, faturaSatir(30, 31, 1, 100));
                 put(fatura, faturaSatir(40, 41, 2, 3.5));
                 k.dm->ReadFatura(ftSatis, fatura);
             })
        .row(QStringLiteral("transfer"),
             [](Codes &k) {
                 MemoryStream depo;
                 put(depo, depoBaslik());
                 put(depo, depoSatir(30, 31, 4));
                 k.dm->ReadDepoHareket(dhtDepoHareket, depo);
             })
        .collection([] {
            MemoryStream tahsilat;
            put(tahsilat, tahsilatBaslik(4, 400));
            put(tahsilat, tahsilatSatir(CollectionLineKind::Cash, 10));
            put(tahsilat, tahsilatSatir(CollectionLineKind::Cheque, 250));
            put(tahsilat, tahsilatSatir(CollectionLineKind::Note, 60));
            put(tahsilat, tahsilatSatir(CollectionLineKind::Card, 80));
            put(tahsilat, cek(u"Garanti", 250));
            put(tahsilat, senet(60));
            put(tahsilat, visa(80));
            return tahsilat;
        })
        .exports([](Codes &k, TStream &S) {
            testkit::masterDataExports(*k.dm, S);
            k.dm->CreatePictureStream(S, QStringLiteral("0"));
            k.dm->CreateVISAKartStream(S);
            k.dm->CreateFaturaDetayStream(0, 5, S);
        });
    for (const bool market : {true, false}) {
        Codes k(market ? "[CODES]\r\nUSER=7\r\n" : "[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
        k.connect();
        table.run(k, out, market ? QStringLiteral("market %1") : QStringLiteral("standard %1"));
    }
    return out;
}
} // namespace codestest
