#include "HandheldDocuments.h"
#include "MikroTestSupport.h"

namespace mikrotest {
std::vector<Generated> generatedStatements()
{
    std::vector<Generated> out;
    for (const bool guid : {true, false}) {
        Mikro k(settingsFor(guid ? "16" : "15"));
        k.dm->ConnectToDB();
        const QString mode = guid ? QStringLiteral("guid ") : QStringLiteral("code ");
        const auto take = [&](const QString &name) {
            for (const QString &s : k.sent())
                out.push_back({mode + name, s});
            k.db->statements.clear();
        };
        take(QStringLiteral("connection"));
        MemoryStream S;
        k.dm->CreateStokStream(S, QStringLiteral("0"));
        k.dm->CreateBirimStream(S, QStringLiteral("0"));
        k.dm->CreateCariStream(S, QStringLiteral("0"));
        k.dm->CreateDepoStream(S);
        k.dm->CreatePersonelStream(S);
        k.dm->CreateBankalarStream(S);
        k.dm->CreateKasalarStream(S);
        k.dm->CreateEnvanterStream(S);
        k.dm->CreateEkstreStream(5, S);
        k.dm->StartSend(S);
        take(QStringLiteral("export"));
        for (const QString &sql :
             {k.dm->SelectCariSQL(QStringLiteral("1,2"), true), k.dm->ReadCariSQL(QStringLiteral("3")),
              k.dm->ReadStokSQL(QString()), k.dm->SelectPersonelSQL(), k.dm->SelectDepoSQL(), k.dm->SelectKasaSQL(),
              k.dm->firmaNameSQL(), k.dm->talepBaslikSQL(), k.dm->talepDetaySQL(), k.dm->ziyaretSQL(),
              k.dm->GPSDataSQL(), k.dm->LOGDataSQL()})
            k.dm->openQ(sql, &k.dm->tempQ);
        take(QStringLiteral("list"));
    }
    // The imports of every layout.
    for (const QByteArray version : {"15", "16", "17"}) {
        Mikro k(settingsFor(version));
        k.dm->ConnectToDB();
        k.db->statements.clear();
        for (const TFaturaTip tip : {ftSatis, ftAlisIade, ftSatisIrsaliye, ftAlinanSiparis}) {
            MemoryStream S;
            testkit::documents::put(S, testkit::documents::faturaBaslik());
            for (int line = 1; line <= 2; ++line)
                testkit::documents::put(S, testkit::documents::faturaSatir(10 + line, 1, 2, 10));
            S.SetPosition(0);
            k.dm->ReadFatura(tip, S);
        }
        MemoryStream T;
        testkit::documents::put(T, testkit::documents::depoBaslik());
        testkit::documents::put(T, testkit::documents::depoSatir(21, 1, 3));
        T.SetPosition(0);
        k.dm->ReadDepoHareket(dhtDepoHareket, T);
        MemoryStream C;
        using K = CollectionLineKind;
        testkit::documents::put(C, testkit::documents::tahsilatBaslik(4, 100));
        for (const K kind : {K::Cash, K::Cheque, K::Note, K::Card})
            testkit::documents::put(C, testkit::documents::tahsilatSatir(kind, 25));
        testkit::documents::put(C, testkit::documents::cek(u"Ziraat", 25));
        testkit::documents::put(C, testkit::documents::senet(25));
        testkit::documents::put(C, testkit::documents::visa(25));
        C.SetPosition(0);
        k.dm->ReadCariIslem(0, C);
        for (const QString &s : k.sent())
            out.push_back({(version == "15" ? QStringLiteral("code import ") : QStringLiteral("guid import "))
                               + QString::fromLatin1(version),
                           s});
    }
    return out;
}
} // namespace mikrotest
