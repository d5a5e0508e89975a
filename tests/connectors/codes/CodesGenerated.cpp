#include "CodesTestSupport.h"

namespace codestest {
std::vector<Generated> generatedScripts()
{
    std::vector<Generated> out;
    for (const bool market : {true, false}) {
        Codes k(market ? "[CODES]\r\nUSER=7\r\n" : "[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
        k.connect();
        const QString edition = market ? QStringLiteral("market ") : QStringLiteral("standard ");
        const auto take = [&](const QString &name) {
            for (const QString &s : k.sent())
                out.push_back({edition + name, s});
            k.db->statements.clear();
        };
        MemoryStream fatura;
        put(fatura, faturaBaslik());
        put(fatura, faturaSatir(30, 31, 1, 100));
        put(fatura, faturaSatir(40, 41, 2, 3.5));
        k.dm->ReadFatura(ftSatis, fatura);
        take(QStringLiteral("invoice"));
        MemoryStream depo;
        put(depo, depoBaslik());
        put(depo, depoSatir(30, 31, 4));
        k.dm->ReadDepoHareket(dhtDepoHareket, depo);
        take(QStringLiteral("transfer"));
        MemoryStream tahsilat;
        put(tahsilat, tahsilatBaslik(4, 400));
        put(tahsilat, tahsilatSatir(CollectionLineKind::Cash, 10));
        put(tahsilat, tahsilatSatir(CollectionLineKind::Cheque, 250));
        put(tahsilat, tahsilatSatir(CollectionLineKind::Note, 60));
        put(tahsilat, tahsilatSatir(CollectionLineKind::Card, 80));
        put(tahsilat, cek(u"Garanti", 250));
        put(tahsilat, senet(60));
        put(tahsilat, visa(80));
        k.dm->ReadCariIslem(0, tahsilat);
        take(QStringLiteral("collection"));
        MemoryStream S;
        k.dm->CreateStokStream(S, QStringLiteral("0"));
        k.dm->CreateBirimStream(S, QStringLiteral("0"));
        k.dm->CreateCariStream(S, QStringLiteral("0"));
        k.dm->CreateDepoStream(S);
        k.dm->CreatePersonelStream(S);
        k.dm->CreatePictureStream(S, QStringLiteral("0"));
        k.dm->CreateBankalarStream(S);
        k.dm->CreateKasalarStream(S);
        k.dm->CreateVISAKartStream(S);
        k.dm->CreateEnvanterStream(S);
        k.dm->CreateEkstreStream(5, S);
        k.dm->CreateFaturaDetayStream(0, 5, S);
        k.dm->StartSend(S);
        take(QStringLiteral("export"));
    }
    return out;
}
} // namespace codestest
