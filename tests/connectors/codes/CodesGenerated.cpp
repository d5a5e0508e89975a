/*
 * Runs one table of scenarios (an invoice, a transfer, a collection and a set of export queries)
 * against a Codes fixture and returns the SQL gathered from two passes. The first pass leaves
 * MARKET out of the settings, which selects the market edition, and the second sets MARKET=0. Each
 * pass has its own name pattern, giving names such as "market invoice".
 */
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
                 MemoryStream fatura = stream(faturaBaslik(), faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 2, 3.5));
                 k.dm->ReadFatura(ftSatis, fatura);
             })
        .row(QStringLiteral("transfer"),
             [](Codes &k) {
                 MemoryStream depo = stream(depoBaslik(), depoSatir(30, 31, 4));
                 k.dm->ReadDepoHareket(dhtDepoHareket, depo);
             })
        .collection([] {
            using K = CollectionLineKind;
            // The header's 4 and 400 agree with the four lines: 10 + 250 + 60 + 80.
            return stream(tahsilatBaslik(4, 400), tahsilatSatir(K::Cash, 10), tahsilatSatir(K::Cheque, 250),
                          tahsilatSatir(K::Note, 60), tahsilatSatir(K::Card, 80), cek(u"Garanti", 250), senet(60),
                          visa(80));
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
