/*
 * Gathers into one list the SQL the Mikro connector sends while connecting, exporting, listing and
 * importing. Two tables of named steps are built first: the read steps run on versions 16 and 15,
 * the import steps on versions 15, 16 and 17. Every run appends to the same vector under a name
 * that carries the key mode, so the order of the loops fixes the order of the result.
 */
#include "GeneratedStatements.h"
#include "HandheldDocuments.h"
#include "MikroTestSupport.h"

namespace mikrotest {
std::vector<Generated> generatedStatements()
{
    using namespace testkit::documents;
    std::vector<Generated> out;
    // What connecting sent, the exports and the lists of both key modes.
    testkit::GeneratedTable<Mikro> reads;
    // The step does nothing itself: the connector has already connected when the table runs, so
    // this row stands for the statements that connecting left behind.
    reads.row(QStringLiteral("connection"), [](Mikro &) {})
        .exports([](Mikro &k, TStream &S) { testkit::masterDataExports(*k.dm, S); })
        .row(QStringLiteral("list"), [](Mikro &k) {
            for (const QString &sql :
                 {k.dm->SelectCariSQL(QStringLiteral("1,2"), true), k.dm->ReadCariSQL(QStringLiteral("3")),
                  k.dm->ReadStokSQL(QString()), k.dm->SelectPersonelSQL(), k.dm->SelectDepoSQL(), k.dm->SelectKasaSQL(),
                  k.dm->firmaNameSQL(), k.dm->talepBaslikSQL(), k.dm->talepDetaySQL(), k.dm->ziyaretSQL(),
                  k.dm->GPSDataSQL(), k.dm->LOGDataSQL()})
                k.dm->openQ(sql, &k.dm->tempQ);
        });
    for (const bool guid : {true, false}) {
        Mikro k(settingsFor(guid ? "16" : "15"));
        k.dm->ConnectToDB();
        reads.run(k, out, guid ? QStringLiteral("guid %1") : QStringLiteral("code %1"));
    }

    // The imports of every layout.
    testkit::GeneratedTable<Mikro> imports;
    imports.row(QStringLiteral("import"), [](Mikro &k) {
        for (const TFaturaTip tip : {ftSatis, ftAlisIade, ftSatisIrsaliye, ftAlinanSiparis}) {
            MemoryStream S;
            put(S, faturaBaslik());
            for (int line = 1; line <= 2; ++line)
                put(S, faturaSatir(10 + line, 1, 2, 10));
            // Writing leaves the stream at its end, so it is rewound before the import reads it
            // from the header on.
            S.SetPosition(0);
            k.dm->ReadFatura(tip, S);
        }
        MemoryStream T;
        put(T, depoBaslik());
        put(T, depoSatir(21, 1, 3));
        T.SetPosition(0);
        k.dm->ReadDepoHareket(dhtDepoHareket, T);
        MemoryStream C;
        using K = CollectionLineKind;
        // The header announces 4 lines and a total of 100, which is 4 times 25. The detail blocks
        // follow the lines in the order cheque, note, card; cash has none.
        put(C, tahsilatBaslik(4, 100));
        for (const K kind : {K::Cash, K::Cheque, K::Note, K::Card})
            put(C, tahsilatSatir(kind, 25));
        put(C, cek(u"Ziraat", 25));
        put(C, senet(25));
        put(C, visa(25));
        C.SetPosition(0);
        k.dm->ReadCariIslem(0, C);
    });
    for (const QByteArray version : {"15", "16", "17"}) {
        Mikro k(settingsFor(version));
        k.dm->ConnectToDB();
        // Drops what connecting sent, so that the import entries start clean. The read loop above
        // must not do this, because its first row wants those statements.
        k.db->statements.clear();
        // The version is appended and not passed to arg, so the %1 stays open for the table to
        // fill. Version 15 gives "code %1 15", version 17 "guid %1 17".
        const QString mode = version == "15" ? QStringLiteral("code %1 ") : QStringLiteral("guid %1 ");
        imports.run(k, out, mode + QString::fromLatin1(version));
    }
    return out;
}
} // namespace mikrotest
